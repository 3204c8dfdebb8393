// Hosts: the object model, sending and posting, the default window
// procedure, pane binding, geometry, texts and values, capture, mouse
// messages and timers.
#include "framework/afx_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

#include "framework/application.h"
#include "framework/drag_drop_mixin.h"
#include "framework/event_loop.h"
#include "framework/message_source.h"
#include "framework/toolbar_services.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/cursors.h"
#include "platform/exception.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_view.h"
#include "platform/qd/copy_bits.h"
#include "platform/text_encoding.h"

// Joins AFXHost objects, which take numbered messages, to the kit's panes, windows and commanders.
// AttachPane binds a host and makes it listen to its pane; a broadcast then enters at
// ListenToMessage, passes through HearPane and leaves by SendToParent as a notice to the owner or
// parent, whose WindowProc deals with it. Posted messages take the main event queue instead and
// find their host again from the main host downwards, by address and serial. Handlers may delete
// hosts in the middle of a call, so code that goes on afterwards works from locals and asks the
// table of live hosts first. Capture, button state and modal depth are shared by all hosts through
// one global record.
const Rect rectDefault = {0, 0, 400, 600};

namespace {

struct HostGlobals {
  AFXHost* capture = nullptr;
  AFXHost* creating = nullptr;
  AFXHost* mainWnd = nullptr;
  // Depth of nested modal loops; above zero, focus and mouse moves are restricted.
  int32_t modal = 0;
  bool idlePending = false;
  // Bit 1 is the left button and bit 2 the right, kept by OnMouseDown and OnMouseUp.
  uint32_t buttons = 0;
  bool wasExpanded = false;
  // Rises with each new host, so a host allocated at the address of a deleted one can still be
  // told apart.
  uint64_t nextSerial = 1;
  std::unordered_map<const AFXHost*, uint64_t> live;
};

HostGlobals& G() {
  // Created on the first call, so a host constructed during static initialisation finds it ready.
  static HostGlobals g;
  return g;
}

// A radio of `page` turned on: the radios numbered next to it (the group
// DDX_Radio reads, consecutive IDs of the same kind) go off quietly before
// the page hears of the click, so the page reads one choice, the clicked
// one, whatever it does with the notice.
void TurnOffRadioNeighbours(AFXHost* page, LPane* radio) {
  if (!page || !dynamic_cast<LRadioButton*>(radio) || radio->GetValue() == 0) return;
  const int32_t id = radio->GetPaneID();
  // Goes down from the radio and then up, at most 256 numbers each way. With radios 10 to 13 and
  // 12 turned on, it clears 11 and 10 and stops at 9, then clears 13 and stops at 14.
  for (int32_t step : {-1, 1})
    for (int32_t k = id + step; k != id + step * 257; k += step) {
      LPane* other = page->FindChildPane(k);
      // The exact type is compared, so a gap in the numbers or a radio of another class ends the
      // group.
      if (!other || typeid(*other) != typeid(*radio)) break;
      StBroadcastingStopper quiet(other);
      other->SetValue(0);
    }
}

bool IsModalWindow(LWindow* w) {
  if (!w) return false;
  WindowClass c = GetWindowClass(w->GetMacWindow());
  return c == kModalWindowClass || c == kMovableModalWindowClass || c == kAlertWindowClass ||
         c == kMovableAlertWindowClass;
}

}  // namespace

AFXHost* AfxGetCreatingHost() { return G().creating; }
void AfxSetCreatingHost(AFXHost* host) { G().creating = host; }
// Writes the same field as SetCapture, so whichever of the two was called last decides who holds
// the capture.
void AfxSetCurrentHost(AFXHost* host) { G().capture = host; }
int32_t AfxModalCount() { return G().modal; }
void AfxEnterModal() { ++G().modal; }
void AfxLeaveModal() {
  // An unmatched leave stops at zero; a negative depth would swallow the next AfxEnterModal.
  if (G().modal > 0) --G().modal;
}
bool AfxIdlePending() { return G().idlePending; }
// Setting the flag also wakes the application's periodic idle, so the pass does not wait for
// another event; clearing it wakes nothing.
void AfxSetIdlePending(bool pending) {
  G().idlePending = pending;
  if (pending)
    if (AFXMainFrameWndHandler* app = AfxGetAppObject()) app->WakePeriodicIdle();
}
uint32_t AfxMouseButtonState() { return G().buttons; }
bool AfxWasExpanded() { return G().wasExpanded; }
AFXHost* AfxGetMainWnd() { return G().mainWnd; }
void AfxSetMainWnd(AFXHost* host) { G().mainWnd = host; }
// Looks the address up without following it, so a pointer to a deleted host may be passed. A new
// host at the same address also counts as live; callers that need the very same host compare
// serials too.
bool AfxIsLiveHost(const AFXHost* host) { return host && G().live.count(host) != 0; }
void BeginWaitCursor() { SetThemeCursor(kThemeWatchCursor); }
void EndWaitCursor() { SetThemeCursor(kThemeArrowCursor); }
bool IsLeftButtonDown() { return (G().buttons & 1) != 0; }
bool IsRightButtonDown() { return (G().buttons & 2) != 0; }
bool AreBothButtonsDown() { return (G().buttons & 3) == 3; }

// The live table and the serial counter are left alone: existing hosts stay known, and serials are
// not handed out twice.
void AfxResetHostGlobals() {
  HostGlobals& g = G();
  g.capture = g.creating = g.mainWnd = nullptr;
  g.modal = 0;
  g.idlePending = false;
  g.buttons = 0;
  g.wasExpanded = false;
}

void ShowHostWindow(AFXHost* host, bool flag) {
  if (host) host->ShowWindow(flag ? 5 : 0);
}

void AfxSendMessageCommand(uint32_t message, WPARAM wParam, LPARAM lParam, LCommander* commander) {
  // The record lives on this stack frame, so a commander may use it during ProcessCommand but must
  // not keep its address.
  MSG_RECORD record{message, wParam, lParam};
  if (!commander) commander = LCommander::GetTarget();
  if (!commander) return;
  commander->ProcessCommand(kCmdMessage, &record);
}

// CCmdUI ------------------------------------------------------------------

CCmdUI::CCmdUI(uint32_t id, bool* enabled, bool* usesMark, uint16_t* mark, unsigned char* text)
    : m_nID(id), m_nIDCopy(id), m_pEnabled(enabled), m_pUsesMark(usesMark), m_pMark(mark), m_pText(text) {
  // The outputs start as disabled and unmarked, so a command whose state nobody sets stays
  // disabled. Each pointer may be null when the asker has no interest in that part.
  if (m_pEnabled) *m_pEnabled = false;
  if (m_pUsesMark) *m_pUsesMark = false;
  if (m_pMark) *m_pMark = 0;
}

void CCmdUI::Enable(bool flag) {
  if (m_pEnabled) *m_pEnabled = flag;
}

void CCmdUI::SetCheck(int state) {
  if (m_pUsesMark) *m_pUsesMark = true;
  // State 1 alone sets the mark; any other state clears it, but the item is still reported as one
  // that uses marks.
  if (m_pMark) *m_pMark = state == 1 ? 18 : 0;
}

void CCmdUI::SetRadio(bool flag) {
  if (m_pUsesMark) *m_pUsesMark = true;
  if (m_pMark) *m_pMark = flag ? 18 : 0;
}

void CCmdUI::SetText(const char* text) {
  if (!m_pText) return;
  // The buffer is a Pascal string: a length byte and up to 254 bytes of text with no terminator,
  // so it needs room for 255 bytes. A text of 300 bytes is stored as 254, and null as length 0.
  size_t n = text ? std::min<size_t>(std::strlen(text), 254) : 0;
  m_pText[0] = static_cast<unsigned char>(n);
  if (n) std::memcpy(m_pText + 1, text, n);
}

void CCmdUI::SetMark(uint16_t mark) {
  if (m_pMark) *m_pMark = mark;
}

// Timers and the pretranslation attachment ---------------------------------

AFXHostTimer::AFXHostTimer(AFXHost* h, uint32_t timerId, uint32_t milliseconds)
    : host(h), id(timerId), interval(milliseconds) {
  // Used as both first delay and period: 250 milliseconds become 0.25 seconds, and 0 becomes one
  // full second.
  double seconds = milliseconds == 0 ? 1.0 : milliseconds / 1000.0;
  InstallEventLoopTimer(GetMainEventLoop(), seconds, seconds, Fire, this, &timer_);
}

AFXHostTimer::~AFXHostTimer() {
  // The event loop holds this object's address, so the timer has to be gone before the memory is.
  if (timer_) RemoveEventLoopTimer(timer_);
}

void AFXHostTimer::Fire(EventLoopTimerRef, void* data) {
  auto* t = static_cast<AFXHostTimer*>(data);
  // The last use of the timer object: the handler may call KillTimer for this identifier and so
  // delete it.
  t->host->SendMessage(WM_TIMER, WPARAM(t->id), 0);
}

bool CCmdPretranslateAttachment::Execute(MessageT message, void* ioParam) {
  if (message != kCmdPreTranslate) return true;
  // The answer is reversed: by the kit's convention false stops the commander from acting on the
  // message itself, which is wanted when a host has consumed the record.
  return !host_->PreTranslateMessage(static_cast<MSG_RECORD*>(ioParam));
}

// Life ----------------------------------------------------------------------

AFXHost::AFXHost(AFXHost* parent) : serial_(G().nextSerial++) {
  G().live[this] = serial_;
  if (parent) SetParent(parent);
}

AFXHost::~AFXHost() {
  // Taken out first, so that anything run by the steps below already finds this host no longer
  // live.
  G().live.erase(this);
  DropTargetGone();
  while (!timers_.empty()) {
    delete timers_.back();
    timers_.pop_back();
  }
  std::vector<AFXHost*> wrappers;
  // A wrapper's destructor erases the wrapper from its parent's list. The list is emptied into a
  // local first, so the loop does not run over a vector that shrinks under it.
  wrappers.swap(wrappers_);
  for (AFXHost* w : wrappers) delete w;
  if (ownsPane_ && pane_) {
    LPane* pane = pane_;
    // Unbinding before the deletion stops this host from listening, so broadcasts from the dying
    // pane do not reach a half-destroyed host.
    Detach();
    delete pane;
  }
  // Children are not owned; they live on without a parent. The wrappers deleted above have already
  // left this list.
  for (AFXHost* child : children_) child->parent_ = nullptr;
  children_.clear();
  if (parent_) {
    // A wrapper stands in both of its parent's lists, so both are searched.
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    auto& w = parent_->wrappers_;
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
  }
  // The shared pointers must not outlive the host.
  ForgetMouseOverHost(this);
  if (G().capture == this) G().capture = nullptr;
  if (G().mainWnd == this) G().mainWnd = nullptr;
  if (G().creating == this) G().creating = nullptr;
}

void AFXHost::SetParent(AFXHost* parent) {
  // Leaving here keeps a host from being listed twice under the same parent and keeps its place
  // among the children.
  if (parent == parent_) return;
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

// Messages -------------------------------------------------------------------

LRESULT AFXHost::SendMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A host that was never attached, or that went through its final detach, drops messages and
  // answers 0. Detach alone does not clear attached_, so a host that merely lost its pane still
  // gets them.
  if (!attached_) return 0;
  // Assumed handled until the default branch of WindowProc or OnKeyDown says otherwise.
  handled_ = true;
  return WindowProc(message, wParam, lParam);
}

int AFXHost::PostMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassAfx, kEventAfxPostMessage, 0, 0, &event) != noErr) return 0;
  // Address and serial travel as plain numbers, so the host may be deleted while the event waits
  // in the queue.
  MSGd record{intptr_t(message), wParam, lParam, reinterpret_cast<intptr_t>(this), intptr_t(serial_)};
  OSStatus err = SetEventParameter(event, kEventParamDirectObject, typeMSGd, sizeof record, &record);
  if (err == noErr) err = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  // The queue holds its own reference to the event, so this one is given up whether posting worked
  // or not.
  ReleaseEvent(event);
  return err == noErr ? 1 : 0;
}

int AFXHost::DispatchPostedMessage(const MSGd& record) {
  // Compared by address and serial only: a destroyed target is no longer in
  // the tree and is never followed.
  if (record.target == reinterpret_cast<intptr_t>(this) && uint64_t(record.serial) == serial_) {
    SendMessage(uint32_t(record.message), record.wParam, record.lParam);
    // 1 means the target was found, not that it did anything; it ends the search in the callers
    // above.
    return 1;
  }
  std::vector<AFXHost*> children = children_;
  for (AFXHost* child : children)
    if (AfxIsLiveHost(child) && child->DispatchPostedMessage(record)) return 1;
  return 0;
}

OSStatus OnPostedMessageEvent(EventHandlerCallRef, EventRef event, void*) {
  MSGd record{};
  OSStatus err = GetEventParameter(event, kEventParamDirectObject, typeMSGd, nullptr, sizeof record, nullptr, &record);
  if (err != noErr) return err;
  AFXHost* main = AfxGetMainWnd();
  // The search starts at the main host, so a posted message reaches hosts in its tree; with no
  // main host, or a target that is gone, the event is reported as not handled.
  if (!main || !main->DispatchPostedMessage(record)) return eventNotHandledErr;
  return noErr;
}

LRESULT AFXHost::SendToParent(uint32_t message, WPARAM wParam, LPARAM lParam) {
  AFXHost* receiver = owner_ ? owner_ : parent_;
  // An owner goes before the parent. Nothing is sent while the receiver is paused or while this
  // host is already inside such a send, which keeps a handler that changes the control from
  // starting the notice over again.
  if (!receiver || receiver->pauseCount > 0 || reentry_ > 0) return 0;
  // Passing on a broadcast the receiver's own listening gave way with: a
  // notice of this host's that is the receiver's own notice stands for it;
  // any other goes after the receiver's own, as it did when both listened.
  OwnNotice* own = ownNotice_ && !ownNotice_->delivered && ownNotice_->receiver == receiver ? ownNotice_ : nullptr;
  const bool same = own && message == own->code;
  if (own && !same) {
    // Delivering the receiver's own notice runs foreign code that may delete either host, and a
    // new host may take this address; hence both live tests and the serial.
    const uint64_t serial = serial_;
    DeliverOwnNotice(*own);
    if (!AfxIsLiveHost(this) || serial_ != serial || !AfxIsLiveHost(receiver)) return 0;
  }
  // Set before the send, so that neither a nested call nor the end of ListenToMessage delivers the
  // same notice again.
  if (same) own->delivered = true;
  ++reentry_;
  LRESULT r = receiver->SendMessage(message, wParam, lParam);
  --reentry_;
  // A notice nothing took still runs the receiver's exchange.
  if (same && r == 0 && AfxIsLiveHost(receiver)) receiver->OnUnhandledNotify(own->word & 0xFFFF, own->word, lParam);
  AfxSetIdlePending();
  return r;
}

void AFXHost::DeliverOwnNotice(OwnNotice& notice) {
  // Marked before sending, so a handler that leads back here finds it done.
  notice.delivered = true;
  if (AfxIsLiveHost(notice.receiver))
    notice.receiver->SendMessage(WM_CONTROLNOTIFY, notice.word, reinterpret_cast<LPARAM>(notice.param));
}

// The word is the message number, except for 203, where it is the second integer of the parameter:
// {5, 7} gives 7. Its low 16 bits select the notice handler.
WPARAM AFXHost::ControlNoticeWord(MessageT message, void* ioParam) {
  WPARAM w = message;
  if (message == 203 && ioParam) w = WPARAM(static_cast<int32_t*>(ioParam)[1]);
  return w;
}

// Finds the child that both listens to the broadcaster and would pass its notices to this host. A
// child with another owner does not count, since its notices go elsewhere.
AFXHost* AFXHost::HostHearing(const LBroadcaster* broadcaster) const {
  if (!broadcaster) return nullptr;
  for (AFXHost* h : children_)
    if (h->source_ == broadcaster && h->attached_ && broadcaster->HasListener(h) &&
        (h->owner_ ? h->owner_ : h->parent_) == this)
      return h;
  return nullptr;
}

// True when the message source of this host's pane can leave a broadcast to a child host.
// ListenToMessage makes the matching checks from the child's side and delivers the notice in its
// place; the two must agree, or the notice comes twice or not at all.
bool AFXHost::GivesWayFor(const LBroadcaster* broadcaster, const AFXMessageSource* own) const {
  return own && dynamic_cast<const AFXMessageSource*>(pane_) == own && HostHearing(broadcaster);
}

LRESULT AFXHost::ReflectNotify(uint32_t code, WPARAM wParam, LPARAM lParam) {
  // The low 12 bits of the code go above bit 16: code 5 gives kMsgReflected + 0x50000. The
  // control's own host is asked first; if it answers 0, the receiver gets the same number plus the
  // pane number, for pane 130 plus 0x82.
  uint32_t message = kMsgReflected + ((code & 0xFFF) << 16);
  if (LRESULT r = SendMessage(message, wParam, lParam)) return r;
  return SendToParent(message + (uint32_t(paneID_) & 0xFFFF), wParam, lParam);
}

void AFXHost::SendMessageToDescendants(uint32_t message, WPARAM wParam, LPARAM lParam, bool deep) {
  // A copy, because handlers may add or remove children during the loop; the live test below
  // passes over those deleted meanwhile.
  std::vector<AFXHost*> children = children_;
  for (AFXHost* child : children) {
    if (!AfxIsLiveHost(child)) continue;
    if (deep) child->SendMessageToDescendants(message, wParam, lParam, true);
    child->SendMessage(message, wParam, lParam);
  }
}

LRESULT AFXHost::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // With a host in lParam it is a child's notice of its own end (sent
      // by DestroyWindow), not this host's.
      if (lParam == 0 || lParam == reinterpret_cast<LPARAM>(this)) OnDestroy();
      return 1;
    case WM_CLOSE:
      OnClose();
      return 1;
    case WM_FINALDETACH:
      OnFinalDetach();
      return 1;
    case WM_CONTROLNOTIFY:
      OnControlNotify(uint32_t(wParam), lParam);
      return 1;
    case WM_KEYDOWN:
      // The low half of lParam becomes the second argument and the high half the third: 0x001E0001
      // arrives as 1 and 30.
      OnKeyDown(uint32_t(wParam), uint32_t(lParam) & 0xFFFF, uint32_t(lParam) >> 16);
      return 1;
    case WM_SETCURSOR:
      return OnSetCursor(wParam, lParam, 0);
    case WM_COMMAND:
      return OnCommand(uint32_t(wParam), lParam);
    default:
      // Tells the sender that nothing took the message, which a result of 0 alone would not show.
      handled_ = false;
      return 0;
  }
}

LRESULT AFXHost::OnCommand(uint32_t id, LPARAM lParam) {
  // Identifiers up to 0xFFFF are moved into the command range, 100 becoming kMsgCommand + 100.
  // Larger ones are sent as message numbers of their own, and wParam carries the original in both
  // cases.
  uint32_t message = id <= 0xFFFF ? kMsgCommand + id : id;
  return SendMessage(message, WPARAM(id), lParam);
}

void AFXHost::OnControlNotify(uint32_t id, LPARAM lParam) {
  // Done before the handler runs, so a page that reads its radios there finds one choice.
  TurnOffRadioNeighbours(this, FindChildPane(int32_t(id & 0xFFFF)));
  // Goes straight to WindowProc with the control number in the message. A result of 0 counts as
  // not taken and runs the exchange for the control.
  if (!WindowProc(kMsgControlNotify + (id & 0xFFFF), WPARAM(id), lParam)) OnUnhandledNotify(id & 0xFFFF, id, lParam);
  AfxSetIdlePending();
}

void AFXHost::OnKeyDown(uint32_t, uint32_t, uint32_t) { handled_ = false; }

LRESULT AFXHost::OnSetCursor(WPARAM, LPARAM, int) {
  SetThemeCursor(kThemeArrowCursor);
  return 1;
}

// Climbs the parent chain until a host with its own version answers; at the top 0 means the record
// was not consumed.
int AFXHost::PreTranslateMessage(MSG_RECORD* record) { return parent_ ? parent_->PreTranslateMessage(record) : 0; }

void AFXHost::HearPane(MessageT message, void* ioParam) {
  if (OnNotifyUnhandled(message, ioParam)) return;
  if (message == MessageT(FourCC("DirM"))) {
    // The pane sends a ready message record: 'DirM' is meant for this host itself, and 'PDrM'
    // below for its owner or parent.
    auto* r = static_cast<MSG_RECORD*>(ioParam);
    if (r) SendMessage(r->message, r->wParam, r->lParam);
    return;
  }
  if (message == MessageT(FourCC("PDrM"))) {
    auto* r = static_cast<MSG_RECORD*>(ioParam);
    if (r && reentry_ == 0) SendToParent(r->message, r->wParam, r->lParam);
    return;
  }
  if (message == msg_PopupMenuOpening) {
    // The owner fills the menu of a pop-up about to open.
    SendToParent(WM_MENUFONT, WPARAM(pane_ ? uint32_t(pane_->GetPaneID()) & 0xFFFF : 0), 0);
    return;
  }
  // While a notice of this host is being handled, further ordinary broadcasts of the pane are
  // dropped, for instance those caused by the handler setting the control.
  if (reentry_ > 0) return;
  if (parent_ && parent_->pauseCount > 0) return;
  OnControlMessage(message, ioParam);
}

void AFXHost::ListenToMessage(MessageT message, void* ioParam) {
  // The pane's broadcast as the receiver's own listening would have told
  // it, unless this host's notice stands for that.
  AFXHost* receiver = owner_ ? owner_ : parent_;
  // The broadcaster whose message is being told right now. The special path is taken when it is
  // this host's own source, the receiver's message source listens to it as well, and this is the
  // child that source gives way to; otherwise the message is simply heard.
  LBroadcaster* telling = LBroadcaster::Telling();
  auto* own = receiver ? dynamic_cast<AFXMessageSource*>(receiver->pane_) : nullptr;
  if (message == msg_PopupMenuOpening || !telling || telling != source_ || !own || own->GetTargetHost() != receiver ||
      !own->IsEnabled() || !telling->HasListener(own) || receiver->HostHearing(telling) != this) {
    HearPane(message, ioParam);
    return;
  }
  const WPARAM word = ControlNoticeWord(message, ioParam);
  // Lives on this stack frame; SendToParent reaches it through ownNotice_ and marks it when it has
  // been sent.
  OwnNotice notice{receiver, kMsgControlNotify + (uint32_t(word) & 0xFFFF), word, ioParam, false};
  // A broadcast can arrive inside another, so the outer notice is put back afterwards.
  OwnNotice* outer = ownNotice_;
  const uint64_t serial = serial_;
  ownNotice_ = &notice;
  HearPane(message, ioParam);
  // HearPane may have deleted this host, so the member is touched after the live and serial tests
  // alone.
  if (AfxIsLiveHost(this) && serial_ == serial) ownNotice_ = outer;
  // If nothing passed the notice on, the receiver gets it now, as it would from its own listening.
  if (!notice.delivered) DeliverOwnNotice(notice);
}

int AFXHost::OnNotifyUnhandled(MessageT message, void*) {
  // Message 202 unbinds the host, and the 1 ends HearPane there; other messages go on to the
  // control notice.
  if (message != 202) return 0;
  Detach();
  return 1;
}

void AFXHost::OnControlMessage(MessageT message, void* ioParam) {
  // A radio that goes off is not reported, so changing the choice in a group gives one notice,
  // from the radio that went on.
  if (dynamic_cast<LRadioButton*>(pane_) && ioParam && *static_cast<int32_t*>(ioParam) == 0) return;
  TurnOffRadioNeighbours(parent_, pane_);
  SendToParent(kMsgControlNotify + (uint32_t(message) & 0xFFFF), 0, reinterpret_cast<LPARAM>(ioParam));
}

void AFXHost::OnFinalDetach() {
  // Cleared first, so messages sent to this host during the rest of the teardown are dropped.
  attached_ = false;
  messageSource_ = nullptr;
  // Pane, ownership and window are copied because Detach clears the members and AfterFinalDetach
  // may delete the host.
  LPane* pane = pane_;
  bool owned = ownsPane_;
  LWindow* window = window_;
  if (window && HasOwnWindow())
    if (AFXToolbarServices* t = AfxGetToolbarServices()) t->CloseToolbarsOfWindow(window);
  Detach();
  if (window) DetachPanesInWindow(window);
  AfterFinalDetach();  // frame windows delete themselves here
  // Works on the locals alone, as the host may be gone. Detach has cleared ownsPane_, so the
  // host's destructor does not delete the pane as well.
  if (owned) delete pane;
}

// Unbinds the descendants bound to panes of this window and deletes none of them. It also goes
// down through children of other windows, since hosts of this window may sit below them.
void AFXHost::DetachPanesInWindow(LWindow* window) {
  for (AFXHost* child : children_) {
    if (child->window_ == window) child->Detach();
    child->DetachPanesInWindow(window);
  }
}

// Binding --------------------------------------------------------------------

void AFXHost::AttachPane(LPane* pane, bool owns) {
  // The drop target was made for the old pane and cannot serve the new one.
  if (pane != pane_) DropTargetGone();
  // The old broadcaster may have been destroyed without this host knowing, so its existence is
  // asked for before it is used.
  if (source_ && HasBroadcaster(source_)) source_->RemoveListener(this);
  pane_ = pane;
  ownsPane_ = pane && owns;
  source_ = dynamic_cast<LBroadcaster*>(pane);
  if (source_) source_->AddListener(this);
  commander_ = dynamic_cast<LCommander*>(pane);
  window_ = dynamic_cast<LWindow*>(pane);
  if (!window_ && pane) window_ = pane->GetWindow();
  // Set even for a null pane: such a host still takes messages.
  attached_ = true;
  paneID_ = pane ? pane->GetPaneID() : -1;
}

int AFXHost::AttachChild(LPane* pane) {
  if (!pane) return 0;
  if (parent_) {
    // Leaves the pane to this host by deleting the parent's wrappers around it. The loop runs over
    // a copy because each deletion shortens the original list.
    for (AFXHost* w : std::vector<AFXHost*>(parent_->wrappers_))
      if (w != this && w->pane_ == pane) delete w;
  }
  // Skipped when the pane is already bound, which preserves the ownership that Attach has just
  // set.
  if (pane_ != pane) AttachPane(pane, false);
  if (auto* c = dynamic_cast<LCommander*>(pane)) {
    bool has = false;
    for (LAttachment* a : c->GetAttachments()) has = has || dynamic_cast<CCmdPretranslateAttachment*>(a) != nullptr;
    // Added once per commander, so attaching again does not pass a record through the hosts twice.
    if (!has) c->AddAttachment(new CCmdPretranslateAttachment(this));
  }
  return 1;
}

void AFXHost::BindByID(int32_t id) {
  // A host that is already bound keeps its pane, whatever number is asked for.
  if (paneID_ != -1 && pane_) return;
  AttachPane(nullptr, false);
  // AttachPane has just set the number to -1, so it is put in after that call. When no such pane
  // exists it goes back to -1, which keeps FindOwnPane from searching.
  paneID_ = id;
  LPane* pane = parent_ ? parent_->FindChildPane(id) : nullptr;
  if (!pane) {
    paneID_ = -1;
    return;
  }
  AttachChild(pane);
}

void AFXHost::SubclassDlgItem(int32_t id, AFXHost* parent) {
  SetParent(parent);
  BindByID(id);
}

void AFXHost::Attach(LPane* pane, AFXHost* parent) {
  SetParent(parent);
  AttachPane(pane, true);
  AttachChild(pane);
}

LPane* AFXHost::FindOwnPane() {
  // Late binding for a host that knows its number but has no pane, because the pane did not exist
  // yet or was detached.
  if (!pane_ && paneID_ != -1 && parent_)
    if (LPane* p = parent_->FindChildPane(paneID_)) AttachPane(p, false);
  return pane_;
}

// Forgets the pane without deleting it and may be called repeatedly. The pane number and attached_
// stay, so FindOwnPane can bind the host again.
void AFXHost::Detach() {
  DropTargetGone();
  if (source_ && HasBroadcaster(source_)) source_->RemoveListener(this);
  source_ = nullptr;
  commander_ = nullptr;
  pane_ = nullptr;
  ownsPane_ = false;
  window_ = nullptr;
}

void AFXHost::ReleasePane() {
  LPane* pane = pane_;
  if (!ownsPane_) {
    Detach();
    return;
  }
  // A window handler tells its host of its end (the final detach), and a
  // frame window may delete itself there: nothing of this host is touched
  // after the pane is gone unless the host still lives.
  ownsPane_ = false;
  // Ownership is already given up, so a final detach set off by the deletion does not delete the
  // pane a second time. The serial is read now because the host may not survive it.
  uint64_t serial = serial_;
  AFXHost* self = this;
  delete pane;
  // Detaches if the host is live, is the same host by serial, and is still bound to the deleted
  // pane; a handler may have changed any of these.
  if (AfxIsLiveHost(self) && G().live[self] == serial && self->pane_ == pane) self->Detach();
}

void AFXHost::DestroyWindow() {
  // The parent hears first, with this host in lParam; the host's own message has 0 there, which is
  // how WindowProc tells a child's end from its own.
  SendToParent(WM_DESTROY, 0, reinterpret_cast<LPARAM>(this));
  SendMessage(WM_DESTROY, 0, 0);
  ReleasePane();
}

// Searches the descendants depth first; this host's own pane is not compared.
AFXHost* AFXHost::FindHostForPane(LPane* pane) {
  if (!pane) return nullptr;
  for (AFXHost* child : children_) {
    if (child->pane_ == pane) return child;
    if (AFXHost* h = child->FindHostForPane(pane)) return h;
  }
  return nullptr;
}

AFXHost* AFXHost::WrapPane(LPane* pane) {
  if (AFXHost* h = FindHostForPane(pane)) return h;
  // The constructor enters the wrapper among the children, so the next request for the pane finds
  // it instead of making another. This host deletes it at the end, but the wrapper does not own
  // the pane.
  auto* w = new AFXHost(this);
  w->AttachPane(pane, false);
  wrappers_.push_back(w);
  return w;
}

AFXHost* AFXHost::GetDlgItem(int32_t id) {
  LPane* pane = FindChildPane(id);
  // A missing control is an exception here, so callers that can do without it ask FindChildPane
  // first, as DlgItemClientRect does.
  if (!pane) throw kErrNilP;
  return WrapPane(pane);
}

void AFXHost::DeleteWrapper(LPane* pane) {
  for (AFXHost* w : std::vector<AFXHost*>(wrappers_))
    if (w->pane_ == pane) delete w;
}

// Follows the order of the direct subpanes: null gives the first, and the last gives null, with no
// return to the start. A host whose pane is not among them also gives null.
AFXHost* AFXHost::GetNextDlgTabItem(AFXHost* host) {
  auto* view = dynamic_cast<LView*>(pane_);
  if (!view) return nullptr;
  const auto& subs = view->GetSubPanes();
  if (subs.empty()) return nullptr;
  if (!host) return WrapPane(subs.front());
  auto it = std::find(subs.begin(), subs.end(), host->pane_);
  if (it == subs.end() || ++it == subs.end()) return nullptr;
  return WrapPane(*it);
}

AFXHost* AFXHost::HostFromPoint(Point global) {
  WindowRef w = nullptr;
  if (FindWindow(global, &w) != inContent) return nullptr;
  LWindow* window = LWindow::FetchWindowObject(w);
  if (!window) return nullptr;
  Point port = global;
  window->GlobalToPortPoint(port);
  // Starts at the deepest pane under the point and climbs until one has a host, so a click on a
  // bare label inside a hosted view finds the view's host. A pane without a host may still name
  // one through its message source.
  for (LPane* p = window->FindDeepSubPaneContaining(port.h, port.v); p; p = p->GetSuperView()) {
    for (const auto& [host, serial] : G().live)
      if (host->pane_ == p) return const_cast<AFXHost*>(host);
    if (auto* source = dynamic_cast<AFXMessageSource*>(p); source && source->GetTargetHost())
      return source->GetTargetHost();
  }
  return nullptr;
}

LPane* AFXHost::FindChildPane(int32_t id) {
  if (id == -1 || !pane_) return nullptr;
  return pane_->FindPaneByID(id);
}

LPane* AFXHost::FindSiblingPane(int32_t id) {
  if (id == -1 || !parent_ || !parent_->pane_) return nullptr;
  return parent_->pane_->FindPaneByID(id);
}

void AFXHost::SetPaneID(int32_t id) {
  paneID_ = id;
  if (pane_) pane_->SetPaneID(id);
}

void AFXHost::SetMessageSource(AFXMessageSource* source, LCommander* commander) {
  // Replaces the commander found by AttachPane, and GetSuperCommander then answers with this one.
  messageSource_ = source;
  commander_ = commander;
}

// The host's own commander comes first, then the nearest enclosing view that is one, then the
// window, then the top commander.
LCommander* AFXHost::GetSuperCommander() {
  if (commander_) return commander_;
  if (pane_) {
    for (LView* v = pane_->GetSuperView(); v; v = v->GetSuperView())
      if (auto* c = dynamic_cast<LCommander*>(v)) return c;
    if (auto* c = dynamic_cast<LCommander*>(pane_->GetWindow())) return c;
  }
  return LCommander::GetTopCommander();
}

// Geometry ---------------------------------------------------------------------

void AFXHost::GetWindowRect(Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  // Without a pane the caller gets an empty rectangle, not an unset one.
  if (!pane_) return;
  if (HasOwnWindow()) {
    // The structure region includes title bar and borders, in global coordinates.
    GetWindowBounds(window_->GetMacWindow(), kWindowStructureRgn, rect);
    return;
  }
  Rect frame;
  pane_->CalcPortFrameRect(frame);
  // Point holds the vertical coordinate first, hence top before left.
  Point tl{frame.top, frame.left}, br{frame.bottom, frame.right};
  pane_->PortToGlobalPoint(tl);
  pane_->PortToGlobalPoint(br);
  *rect = Rect{tl.v, tl.h, br.v, br.h};
}

void AFXHost::GetClientRect(Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  if (!pane_) return;
  if (HasOwnWindow()) {
    GetWindowPortBounds(window_->GetMacWindow(), rect);
    // The insets are in the order top, left, bottom, right. A port of 300 by 400 with a top inset
    // of 20 gives a client area from 20 to 300, so for windows it need not begin at 0.
    rect->top = int16_t(rect->top + insets[0]);
    rect->left = int16_t(rect->left + insets[1]);
    rect->bottom = int16_t(rect->bottom - insets[2]);
    rect->right = int16_t(rect->right - insets[3]);
    // An edge that crosses its opposite stops at it: never a negative size.
    if (rect->bottom < rect->top) rect->bottom = rect->top;
    if (rect->right < rect->left) rect->right = rect->left;
    return;
  }
  SDimension16 size;
  pane_->GetFrameSize(size);
  *rect = Rect{0, 0, size.height, size.width};
}

void AFXHost::ScreenToClient(Point* p) {
  if (!pane_) return;
  pane_->GlobalToPortPoint(*p);
  // For a pane the client origin is its top left corner; for a window it stays that of the port,
  // which matches GetClientRect, where the insets are part of the coordinates.
  if (!HasOwnWindow()) {
    Rect frame;
    pane_->CalcPortFrameRect(frame);
    p->h = int16_t(p->h - frame.left);
    p->v = int16_t(p->v - frame.top);
  }
}

void AFXHost::ClientToScreen(Point* p) {
  if (!pane_) return;
  // The steps of ScreenToClient in reverse: the pane's offset must be added while the point is
  // still in port coordinates.
  if (!HasOwnWindow()) {
    Rect frame;
    pane_->CalcPortFrameRect(frame);
    p->h = int16_t(p->h + frame.left);
    p->v = int16_t(p->v + frame.top);
  }
  pane_->PortToGlobalPoint(*p);
}

// Widens a content rectangle by the window's present borders: with a title bar of 22, a top of 100
// becomes 78. For hosts of plain panes it stays unchanged.
void AFXHost::CalcWindowRect(Rect* rect) {
  if (!HasOwnWindow()) return;
  Rect s, c;
  GetWindowBounds(window_->GetMacWindow(), kWindowStructureRgn, &s);
  GetWindowBounds(window_->GetMacWindow(), kWindowContentRgn, &c);
  rect->left = int16_t(rect->left - (c.left - s.left));
  rect->top = int16_t(rect->top - (c.top - s.top));
  rect->right = int16_t(rect->right + (s.right - c.right));
  rect->bottom = int16_t(rect->bottom + (s.bottom - c.bottom));
}

void AFXHost::ScreenToClientRect(Rect* rect) {
  Point tl{rect->top, rect->left}, br{rect->bottom, rect->right};
  ScreenToClient(&tl);
  ScreenToClient(&br);
  *rect = Rect{tl.v, tl.h, br.v, br.h};
}

Rect AFXHost::DlgItemClientRect(int32_t id) {
  Rect r{0, 0, 0, 0};
  // Tests for the control first, because GetDlgItem throws; a missing one gives the empty
  // rectangle.
  if (AFXHost* item = FindChildPane(id) ? GetDlgItem(id) : nullptr) {
    item->GetWindowRect(&r);
    ScreenToClientRect(&r);
  }
  return r;
}

void AFXHost::ClientToScreenRect(Rect* rect) {
  Point tl{rect->top, rect->left}, br{rect->bottom, rect->right};
  ClientToScreen(&tl);
  ClientToScreen(&br);
  *rect = Rect{tl.v, tl.h, br.v, br.h};
}

void AFXHost::SetResizable(bool horizontal, bool vertical) {
  if (!HasOwnWindow()) return;
  WindowRef w = window_->GetMacWindow();
  if (!horizontal && !vertical) {
    ChangeWindowAttributes(w, 0, kWindowResizableAttribute);
    return;
  }
  ChangeWindowAttributes(w, kWindowResizableAttribute, 0);
  Rect content;
  GetWindowBounds(w, kWindowContentRgn, &content);
  HISize minimum, maximum;
  GetWindowResizeLimits(w, &minimum, &maximum);
  // A direction that must not change gets equal minimum and maximum, the present content size: at
  // 300 wide both become 300.
  if (!horizontal) minimum.width = maximum.width = content.right - content.left;
  if (!vertical) minimum.height = maximum.height = content.bottom - content.top;
  SetWindowResizeLimits(w, &minimum, &maximum);
}

bool AFXHost::IsInScroller() const { return pane_ && dynamic_cast<LScrollerView*>(pane_->GetSuperView()) != nullptr; }

void AFXHost::AnswerClientRect(int32_t kind, Rect* rect) {
  if (kind == 1 && rect) GetClientRect(rect);
}

void AFXHost::ListenToControl(int32_t id, LBroadcaster* broadcaster) {
  if (id == 0 || id == -1 || !broadcaster || !messageSource_) return;
  // A control bound to a child host is heard through that host; listening here too would report it
  // twice.
  for (AFXHost* child : children_)
    if (child->paneID_ == id && child->pane_) return;
  messageSource_->ListenTo(broadcaster);
}

void AFXHost::SetWindowPos(int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
  if (!pane_) return;
  if (HasOwnWindow()) {
    WindowRef w = window_->GetMacWindow();
    Rect structure, content;
    GetWindowBounds(w, kWindowStructureRgn, &structure);
    GetWindowBounds(w, kWindowContentRgn, &content);
    // Thickness of the borders on each side. Callers give the outer rectangle, but the window is
    // set by its content.
    int16_t l = int16_t(content.left - structure.left), t = int16_t(content.top - structure.top);
    int16_t r = int16_t(structure.right - content.right), b = int16_t(structure.bottom - content.bottom);
    // Flag 1 keeps the position and flag 2 the size. With a title bar of 22, y 50, cy 300 and no
    // lower border, the content runs from 72 to 350.
    if (flags & 1) x = structure.left, y = structure.top;
    if (flags & 2) cx = structure.right - structure.left, cy = structure.bottom - structure.top;
    Rect bounds{int16_t(y + t), int16_t(x + l), int16_t(y + cy - b), int16_t(x + cx - r)};
    window_->DoSetBounds(bounds);
    return;
  }
  if (!(flags & 1)) pane_->PlaceInSuperImageAt(x, y, true);
  if (!(flags & 2)) pane_->ResizeFrameTo(int16_t(cx), int16_t(cy), true);
}

void AFXHost::MoveWindow(const Rect& rect) {
  // A rectangle turned inside out is ignored; an empty one is accepted.
  if (!pane_ || rect.right < rect.left || rect.bottom < rect.top) return;
  if (HasOwnWindow()) {
    SetWindowPos(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0);
    return;
  }
  pane_->PlaceInSuperImageAt(rect.left, rect.top, true);
  pane_->ResizeFrameTo(int16_t(rect.right - rect.left), int16_t(rect.bottom - rect.top), true);
}

bool AFXHost::IsWindowOnScreen() {
  if (!HasOwnWindow()) return true;
  Rect r, free;
  GetWindowRect(&r);
  AfxGetFreeDesktopRect(nullptr, &free, &r);
  // Leaves out the outer 4 pixels, so a window that merely reaches the edge of the desktop does
  // not count as on screen.
  InsetRectBy(&free, 4, 4);
  return RectsMeet(r, free);
}

void AFXHost::FillPlacement(int32_t* record) {
  Rect r;
  GetWindowRect(&r);
  record[0] = 0;
  // The low 31 bits of the pane's address, useful as a mark but not as a pointer. The record needs
  // room for six integers.
  record[1] = int32_t(reinterpret_cast<intptr_t>(pane_) & 0x7FFFFFFF);
  record[2] = r.right - r.left;
  record[3] = r.bottom - r.top;
  record[4] = r.left;
  record[5] = r.top;
}

// Drawing and visibility --------------------------------------------------------

void AFXHost::Invalidate() {
  if (pane_) pane_->Refresh();
}

void AFXHost::InvalidateRect(const Rect* rect) {
  if (!pane_) return;
  if (!rect) {
    pane_->Refresh();
    return;
  }
  pane_->RefreshRect(*rect);
}

void AFXHost::InvalidateClientArea(const Rect& rect) {
  if (!pane_) return;
  Rect frame;
  pane_->CalcPortFrameRect(frame);
  Rect r = rect;
  // Client coordinates of a pane start at its corner, while the refresh expects port coordinates.
  OffsetRect(&r, frame.left, frame.top);
  InvalidateRect(&r);
}

void AFXHost::ValidateRect(const Rect* rect) {
  if (!window_) return;
  Rect r;
  if (!rect) {
    pane_->CalcPortFrameRect(r);
    rect = &r;
  }
  ValidWindowRect(window_->GetMacWindow(), rect);
}

void AFXHost::ScrollWindow(int32_t dx, int32_t dy, const Rect* rect, const Rect* clip) {
  if (!pane_ || !window_ || (dx == 0 && dy == 0) || !pane_->IsVisible()) return;
  WindowRef w = window_->GetMacWindow();
  // The area in port coordinates; client rectangles of pane hosts start
  // at the pane's top left.
  Rect frame;
  if (HasOwnWindow())
    GetWindowPortBounds(w, &frame);
  else
    pane_->CalcPortFrameRect(frame);
  auto toPort = [&](Rect r) {
    if (!HasOwnWindow()) OffsetRect(&r, frame.left, frame.top);
    return r;
  };
  Rect area = frame, common;
  for (const Rect* limit : {rect, clip}) {
    if (!limit) continue;
    // The area shrinks to what frame, rectangle and clip have in common; if nothing is left,
    // nothing is scrolled.
    if (!SectRect(area, toPort(*limit), &common)) return;
    area = common;
  }
  // QuickDraw takes 16-bit distances: 40000 would turn negative in the cast, so it is held at
  // 32767.
  int16_t h = int16_t(std::clamp<int32_t>(dx, -32767, 32767)), v = int16_t(std::clamp<int32_t>(dy, -32767, 32767));
  RgnHandle areaRgn = NewRgn();
  RectRgn(areaRgn, &area);
  // The part of the pending update inside the area moves with the pixels.
  RgnHandle pending = NewRgn();
  GetWindowRegion(w, kWindowUpdateRgn, pending);
  Rect content, port;
  GetWindowBounds(w, kWindowContentRgn, &content);
  GetWindowPortBounds(w, &port);
  // The update region comes in global coordinates and is moved into those of the port, where the
  // area is.
  OffsetRgn(pending, port.left - content.left, port.top - content.top);
  SectRgn(pending, areaRgn, pending);
  // The pending part is taken off its old place here and marked again at its new place after the
  // scroll. With v = -10, a strip waiting at 100 to 120 is redrawn at 90 to 110, where its stale
  // pixels have gone.
  ValidWindowRgn(w, pending);
  OffsetRgn(pending, h, v);
  SectRgn(pending, areaRgn, pending);
  RgnHandle uncovered = NewRgn();
  GrafPtr saved;
  GetPort(&saved);
  if (pane_->FocusDraw()) {
    ScrollRect(&area, h, v, uncovered);
    QDFlushPortBuffer(GetWindowPort(w), areaRgn);
  } else {
    // Without drawing focus no pixel moves, so the whole area is marked for redrawing.
    CopyRgn(areaRgn, uncovered);
  }
  SetPort(saved);
  InvalWindowRgn(w, pending);
  InvalWindowRgn(w, uncovered);
  DisposeRgn(uncovered);
  DisposeRgn(pending);
  DisposeRgn(areaRgn);
}

void AFXHost::UpdateWindow() {
  if (pane_) pane_->UpdatePort();
}

// Codes above 11 do nothing. For a window, 0 hides and 6 collapses; 4, 7, 8 and 10 show it without
// selecting it; the others show and select it.
void AFXHost::ShowWindow(int code) {
  if (!pane_ || code > 11) return;
  if (HasOwnWindow()) {
    WindowRef w = window_->GetMacWindow();
    bool visible = ::IsWindowVisible(w);
    // A window shown or hidden changes what the commands' states say (a
    // panel's toggle button): the next idle pass asks them again.
    switch (code) {
      case 0:
        if (visible) {
          window_->Hide();
          AfxSetIdlePending();
        }
        return;
      case 6:
        if (visible) CollapseWindow(w, true);
        return;
      case 4:
      case 7:
      case 8:
      case 10:
        if (!visible) {
          window_->Show();
          window_->Refresh();
          AfxSetIdlePending();
        }
        return;
      case 3:
      case 9:
      case 11:
        // A collapsed window is expanded and nothing more; in any other state these codes act like
        // a plain show.
        if (visible && IsWindowCollapsed(w)) {
          CollapseWindow(w, false);
          G().wasExpanded = true;
          return;
        }
        [[fallthrough]];
      default:  // 1, 2, 5
        if (visible) return;
        window_->Show();
        window_->Select();
        window_->Refresh();
        AfxSetIdlePending();
        return;
    }
  }
  switch (code) {
    case 0:
      pane_->Hide();
      break;
    case 1:
    case 2:
    case 3:
    case 5:
      pane_->Show();
      // 1, 2, 3 and 5 also activate the pane, while 4, 7, 8 and 10 below only show it. Codes 6, 9
      // and 11 have no effect on a pane.
      pane_->Activate();
      break;
    case 4:
    case 7:
    case 8:
    case 10:
      pane_->Show();
      break;
    default:
      return;
  }
  // The enclosing view has to redraw the ground that the pane covered or now covers.
  if (LView* super = pane_->GetSuperView()) super->Refresh();
}

bool AFXHost::IsWindowVisible() const { return pane_ && pane_->IsVisible(); }
bool AFXHost::IsWindowEnabled() const { return pane_ && pane_->IsEnabled() && pane_->IsVisible(); }
void AFXHost::EnableWindow(bool flag) {
  if (!pane_) return;
  flag ? pane_->Enable() : pane_->Disable();
}
bool AFXHost::IsIconic() const { return window_ && IsWindowCollapsed(window_->GetMacWindow()); }

void AFXHost::ActivateFrame() {
  if (!window_) return;
  WindowRef w = window_->GetMacWindow();
  if (IsWindowCollapsed(w)) {
    CollapseWindow(w, false);
    G().wasExpanded = true;
  }
  window_->Show();
  window_->Select();
}

void AFXHost::SelectWindow() {
  if (window_) window_->Select();
}

int AFXHost::SetFocus() {
  if (AfxModalCount() > 0) {
    LWindow* w = window_;
    // A host without a window takes that of its nearest ancestor that has one. During a modal loop
    // a host outside a modal window does not get the focus, yet the answer is 1.
    for (AFXHost* h = this; !w && h; h = h->parent_) w = h->window_;
    if (!IsModalWindow(w)) return 1;
  }
  if (!commander_) return 0;
  return LCommander::SwitchTarget(commander_) ? 1 : 0;
}

// Texts and values -----------------------------------------------------------------

StBroadcastingStopper::StBroadcastingStopper(LPane* pane) : broadcaster_(dynamic_cast<LBroadcaster*>(pane)) {
  if (broadcaster_) {
    // The earlier state is remembered so that stoppers can nest: an inner one finds broadcasting
    // off and leaves it off, and the outer one turns it on again. The pane must outlive the
    // stopper.
    was_ = broadcaster_->IsBroadcasting();
    broadcaster_->StopBroadcasting();
  }
}

StBroadcastingStopper::~StBroadcastingStopper() {
  if (broadcaster_ && was_) broadcaster_->StartBroadcasting();
}

int32_t AFXHost::GetPaneValue() { return pane_ ? pane_->GetValue() : 0; }

void AFXHost::SetPaneValue(int32_t value) {
  if (!pane_) return;
  // Values set by the program are not reported; the owner hears of changes made by the user.
  StBroadcastingStopper quiet(pane_);
  pane_->SetValue(value);
}

void AFXHost::SetWindowText(const char* text) {
  if (!pane_) return;
  // The pane keeps a descriptor of at most 255 bytes, cut on a character
  // boundary so that no half character is left at the end.
  std::string cut = text ? std::string(vx::Utf8Prefix(text, 255)) : std::string();
  StBroadcastingStopper quiet(pane_);
  pane_->SetText(cut);
}

void AFXHost::SetWindowTextUTF8(const char* text) {
  if (!pane_) return;
  StBroadcastingStopper quiet(pane_);
  // Passes the whole text, without the 255-byte limit of SetWindowText.
  pane_->SetText(text ? text : "");
}

CRefString AFXHost::GetWindowText() { return CRefString(pane_ ? pane_->GetText().c_str() : ""); }

namespace {

int CopyText(const std::string& text, char* buffer, int size, bool wholeOrNothing) {
  if (!buffer || size <= 0) return 0;
  // "Hello" needs a size of 6 here; with 5 the buffer becomes empty and the result 0. Without the
  // flag a size of 4 gives "Hel" and 3.
  if (wholeOrNothing && int(text.size()) >= size) {
    buffer[0] = 0;
    return 0;
  }
  size_t n = std::min(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return int(n);
}

}  // namespace

int AFXHost::GetWindowText(char* buffer, int size) {
  return CopyText(pane_ ? pane_->GetText() : std::string(), buffer, size, false);
}

int AFXHost::GetWindowTextUTF8(char* buffer, int size) {
  return CopyText(pane_ ? pane_->GetText() : std::string(), buffer, size, true);
}

int AFXHost::GetDlgItemText(int32_t id, char* buffer, int size) {
  LPane* p = FindChildPane(id);
  return CopyText(p ? p->GetText() : std::string(), buffer, size, false);
}

CRefString AFXHost::GetDlgItemText(int32_t id) {
  LPane* p = FindChildPane(id);
  return CRefString(p ? p->GetText().c_str() : "");
}

void AFXHost::SetDlgItemText(int32_t id, const char* text) {
  LPane* p = FindChildPane(id);
  if (!p) return;
  std::string t = text ? text : "";
  // An unchanged text is not set again, so the pane is left completely alone.
  if (p->GetText() == t) return;
  StBroadcastingStopper quiet(p);
  p->SetText(t);
}

int32_t AFXHost::GetDlgItemValue(int32_t id) {
  LPane* p = FindChildPane(id);
  return p ? p->GetValue() : 0;
}

void AFXHost::SetDlgItemValue(int32_t id, int32_t value) {
  LPane* p = FindChildPane(id);
  if (!p) return;
  StBroadcastingStopper quiet(p);
  p->SetValue(value);
}

void AFXHost::EnableDlgItem(int32_t id, bool flag) {
  if (LPane* p = FindChildPane(id)) flag ? p->Enable() : p->Disable();
}

void AFXHost::ShowDlgItem(int32_t id, int code) {
  LPane* p = FindChildPane(id);
  if (!p) return;
  switch (code) {
    case 0:
      p->Hide();
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 10:
      p->Show();
      break;
    // 6, 9 and 11 fall here and change nothing; unlike ShowWindow, no code activates the pane.
    default:
      break;
  }
}

double AFXHost::GetDlgItemDouble(int32_t id) {
  char text[64];
  GetDlgItemText(id, text, sizeof text);
  char* end = nullptr;
  double v = std::strtod(text, &end);
  // strtod reads as far as the text is a number: "12 pt" gives 12, while "abc" leaves end at the
  // start and gives 0.
  return end == text ? 0.0 : v;
}

void AFXHost::SetDlgItemDouble(int32_t id, double value) {
  char text[64];
  // Six decimals are written and the trailing zeros cut: 2.5 goes from "2.500000" to "2.5". For
  // 100 the point stops the cutting at "100.", and then the point goes too, so the zeros of the
  // whole number stay.
  std::snprintf(text, sizeof text, "%f", value);
  size_t n = std::strlen(text);
  while (n > 1 && text[n - 1] == '0') text[--n] = 0;
  if (n > 1 && text[n - 1] == '.') text[--n] = 0;
  SetDlgItemText(id, text);
}

void AFXHost::SetRange(int32_t minValue, int32_t maxValue) {
  if (auto* c = dynamic_cast<LControl*>(pane_)) {
    c->SetMinValue(minValue);
    c->SetMaxValue(maxValue);
  }
}

namespace {
AfxToolTipSetter gToolTipSetter = nullptr;
}  // namespace

// Tool tips are drawn elsewhere; until a setter is installed, the tool tip methods do nothing.
void AfxSetToolTipSetter(AfxToolTipSetter setter) { gToolTipSetter = setter; }

CIcon* LoadColorIcon(void*, int16_t iconId) { return GetCIcon(iconId); }

void AFXHost::SetButtonIcon(int16_t iconId) {
  if (auto* button = dynamic_cast<LBevelButton*>(pane_)) button->SetContentIcon(iconId);
}

void AFXHost::SetToolTipText(const char* text) {
  if (pane_ && gToolTipSetter) gToolTipSetter(pane_, text ? text : "");
}

void AFXHost::SetToolTipFromId(STRINGID id) {
  CRefString text;
  text.LoadString(id);
  SetToolTipText(text.c_str());
}

void AFXHost::RemoveToolTip() {
  // Null asks the setter to remove the tip, whereas SetToolTipText turns a null text into an empty
  // one.
  if (pane_ && gToolTipSetter) gToolTipSetter(pane_, nullptr);
}

void AFXHost::SetFontSize(int16_t size) {
  // Remembered even when the pane is not a control and nothing can be applied.
  fontSize_ = size;
  if (auto* c = dynamic_cast<LControlPane*>(pane_)) {
    c->SetDataTag(0, kControlSizeTag, sizeof size, &size);
    c->Refresh();
  }
}

// Drop target ----------------------------------------------------------------------------

void AFXHost::EnableDropTarget() {
  // Needs both pane and window, and makes one target at most; further calls keep the first.
  if (!dropTarget_ && pane_ && window_) dropTarget_ = new CDragDropMixIn(this);
}

void AFXHost::DropTargetGone() {
  CDragDropMixIn* target = dropTarget_;
  // Cleared before the deletion, so a call that comes back here finds nothing left to delete.
  dropTarget_ = nullptr;
  delete target;
}

// Capture and mouse ---------------------------------------------------------------------

AFXHost* AFXHost::GetCapture() { return G().capture; }
// Ends the capture of whichever host holds it, not just of this one.
void AFXHost::ReleaseCapture() { G().capture = nullptr; }
void AFXHost::SetCapture() { G().capture = this; }

LRESULT AFXHost::OnMouseDown(bool right, int clickCount, Point point, uint32_t modifiers) {
  uint32_t bit = right ? 2 : 1;
  uint32_t message =
      clickCount < 2 ? (right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN) : (right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK);
  // The flags describe the buttons held besides the one going down: with the right button held, a
  // left press reports 2, and the shared state then becomes 3.
  WPARAM w = WPARAM(AfxModifierKeyFlags(modifiers) | (G().buttons & ~bit));
  G().buttons |= bit;
  return SendMessage(message, w, MakePointParam(point));
}

LRESULT AFXHost::OnMouseUp(bool right, Point point, uint32_t modifiers) {
  uint32_t bit = right ? 2 : 1;
  bool synthetic = false;
  // A release without a recorded press. For the right button the missing press is sent first; a
  // left release while the right button is down counts as the right one's; with no button down it
  // is answered with 1 and goes no further.
  if (!(G().buttons & bit)) {
    if (right) {
      OnMouseDown(true, 1, point, modifiers);
      synthetic = true;
    } else if (G().buttons & 2) {
      right = true;
      bit = 2;
    } else {
      return 1;
    }
  }
  // Taken before the bit is cleared, so the released button is still among the flags, unlike in
  // OnMouseDown.
  WPARAM w = WPARAM(AfxModifierKeyFlags(modifiers) | G().buttons);
  G().buttons &= ~bit;
  LRESULT r = SendMessage(right ? WM_RBUTTONUP : WM_LBUTTONUP, w, MakePointParam(point));
  if (right && synthetic) {
    // After a made-up right click both buttons count as up, and a left release follows with the
    // two button bits removed from its flags.
    G().buttons = 0;
    SendMessage(WM_LBUTTONUP, w & ~WPARAM(3), MakePointParam(point));
  }
  return r;
}

LRESULT AFXHost::OnMouseMove(Point point, uint32_t modifiers) {
  // While a modal loop runs, hosts whose pane is not active do not hear of mouse moves.
  if (AfxModalCount() > 0 && (!pane_ || !pane_->IsActive())) return 0;
  return SendMessage(WM_MOUSEMOVE, WPARAM(AfxModifierKeyFlags(modifiers) | G().buttons), MakePointParam(point));
}

intptr_t AFXHost::GetKeyFocusValue() {
  LCommander* target = GetKeyTarget();
  intptr_t value = 0;
  // The target writes its answer into value; it stays 0 if there is no target or the target does
  // not answer.
  if (target) target->ProcessCommand(kCmdGetFocus, &value);
  return value;
}

// Timers -------------------------------------------------------------------------------------

void AFXHost::SetTimer(uint32_t id, uint32_t milliseconds) {
  // A second timer with an identifier already in use does not replace the first: both run until
  // KillTimer.
  timers_.push_back(new AFXHostTimer(this, id, milliseconds));
}

void AFXHost::KillTimer(uint32_t id) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if ((*it)->id == id) {
      delete *it;
      // erase gives the next position, so the loop goes on and removes the remaining timers of
      // that identifier as well.
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}
