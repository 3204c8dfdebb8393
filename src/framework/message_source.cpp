// Message sources and mouse-over tracking.
#include "framework/message_source.h"

#include "platform/carbon/carbon_windows.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"

namespace {

// Forwards kit broadcasts to a target AFXHost as framework messages, and tells a host when the
// mouse enters or leaves one of its controls. A message source registers with broadcasters, singly
// or by walking a view, and ListenToMessage passes on what they send while a target is set and the
// source is enabled. Mouse tracking is separate: one shared record holds the last pane, host and
// ID, so a change sends the leaving message before the entering one.
struct MouseOver {
  LPane* pane = nullptr;  // compared only, never followed
  AFXHost* host = nullptr;
  int32_t id = 0;
};

MouseOver& Over() {
  static MouseOver m;
  return m;
}

}  // namespace

AFXMessageSource::AFXMessageSource(bool useDefault) {
  if (useDefault) {
    target_ = AfxGetMainWnd();
    targetSet_ = true;
  }
}

AFXMessageSource::~AFXMessageSource() = default;

void AFXMessageSource::ListenToMessage(MessageT message, void* ioParam) {
  // A pop-up merely opening tells the target nothing.
  if (!target_ || !enabled_ || message == msg_PopupMenuOpening) return;
  // A control bound to a host of the target tells the target through that
  // host (after the host's own work, once).
  if (target_->GivesWayFor(LBroadcaster::Telling(), this)) return;
  target_->SendMessage(WM_CONTROLNOTIFY, AFXHost::ControlNoticeWord(message, ioParam),
                       reinterpret_cast<LPARAM>(ioParam));
}

LRESULT AFXMessageSource::SendToTarget(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!target_ || !enabled_) return 0;
  return target_->SendMessage(message, wParam, lParam);
}

int AFXMessageSource::PostToTarget(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!target_ || !enabled_) return 0;
  return target_->PostMessage(message, wParam, lParam);
}

// The target only decides whether anything is sent; the message itself goes through
// AfxSendMessageCommand, not to target_.
void AFXMessageSource::SendToTargetCommander(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!target_ || !enabled_) return;
  AfxSendMessageCommand(message, wParam, lParam, nullptr);
}

// Null selects the main window, not "no target"; ClearTarget gives that.
void AFXMessageSource::SetTarget(AFXHost* host) {
  target_ = host ? host : AfxGetMainWnd();
  targetSet_ = true;
}

void AFXMessageSource::ClearTarget() {
  target_ = nullptr;
  targetSet_ = false;
}

void AFXMessageSource::ListenTo(LBroadcaster* source) {
  if (source && !HasBroadcaster(source)) source->AddListener(this);
}

void AFXMessageSource::StopListening(LBroadcaster* source) {
  if (source && HasBroadcaster(source)) source->RemoveListener(this);
}

void AFXMessageSource::AttachToView(LView* view) {
  if (!target_ || !view) return;
  Rect frame;
  view->CalcPortFrameRect(frame);
  // lParam points at a local, so a handler must not keep it. The controls are walked last, so that
  // those the target adds to the view while handling WM_CREATE are found too.
  target_->SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&frame));
  SPoint32 origin = view->PortImageOrigin();
  target_->SendMessage(WM_SIZE, 0, reinterpret_cast<LPARAM>(&origin));
  ListenToControls(view);
}

void AFXMessageSource::ListenToControls(LView* view) {
  if (!view) return;
  for (LPane* p : view->GetSubPanes()) {
    // Skips the whole subtree, so controls under another source do not also report here.
    if (dynamic_cast<AFXMessageSource*>(p)) continue;
    if (auto* c = dynamic_cast<LControl*>(p); c && p->GetPaneID() != 0 && p->GetPaneID() != -1) ListenTo(c);
    if (auto* v = dynamic_cast<LView*>(p)) ListenToControls(v);
  }
}

void TrackMouseOverPane(AFXHost* host, LPane* pane) {
  MouseOver& m = Over();
  if (pane == m.pane) return;
  m.pane = pane;
  if (m.host) {
    AFXHost* left = m.host;
    int32_t id = m.id;
    // Cleared before the send, so a handler that re-enters tracking cannot cause a second leaving
    // message.
    m.host = nullptr;
    m.id = 0;
    if (AfxIsLiveHost(left)) left->SendMessage(kMsgMouseLeft + uint32_t(id));
  }
  if (!pane || !dynamic_cast<LControl*>(pane) || !host) return;
  // Climbs past IDs that do not fit: a control with ID 70000 inside a view with ID 12 is reported
  // as 12.
  LPane* p = pane;
  while (p && (p->GetPaneID() >= 65536 || p->GetPaneID() < -1)) p = p->GetSuperView();
  if (!p) return;
  int32_t id = p->GetPaneID();
  // The limit keeps the two message ranges apart: 0xDFF70000 + 65535 is 0xDFF7FFFF, just below the
  // first entering message.
  if (id < 1 || id > 65535) return;
  m.host = host;
  m.id = id;
  host->SendMessage(kMsgMouseEntered + uint32_t(id));
}

void TrackMouseOver(AFXHost* host) {
  Point global;
  GetGlobalMouse(&global);
  WindowRef w = nullptr;
  LPane* pane = nullptr;
  if (FindWindow(global, &w) == inContent)
    if (LWindow* kit = LWindow::FetchWindowObject(w)) {
      Point port = global;
      kit->GlobalToPortPoint(port);
      pane = kit->FindDeepSubPaneContaining(port.h, port.v);
    }
  TrackMouseOverPane(host, pane);
}

void ForgetMouseOverHost(AFXHost* host) {
  // The pane is forgotten too, so the next track over the same pane reports an entry again.
  if (Over().host == host) Over() = MouseOver{};
}

void RegisterSkippedCommands(bool clearFirst) {
  if (clearFirst) LCommander::ClearCommandFilters();
  for (CommandT c : {kCmdPreTranslate, kCmdMessage, kCmdMessageAlt, kCmdGetFocus, kCmdMenuFont})
    if (!LCommander::IsCommandFiltered(c)) LCommander::AddCommandFilter(c);
}
