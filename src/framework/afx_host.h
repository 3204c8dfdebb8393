// AFXHost: the framework object behind every window, dialog and control. A
// host wraps one kit pane, keeps a parent and children, and receives 32-bit
// message codes with two pointer-sized parameters through one virtual
// window procedure, in the manner of a Windows window. Messages are sent at
// once (SendMessage) or posted as a private Carbon event ('AfxS'/'pstm')
// that the application's handler delivers through the main window's host
// tree. This header also holds the command-state record CCmdUI, the host
// timers and the framework globals that hosts share (capture, modal counter,
// idle-pending flag, mouse-button state).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_attachment.h"
#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_pane.h"
#include "platform/kit/l_window.h"

class LView;
class AFXHost;
class AFXView;
struct SPaneInfo;
class AFXMessageSource;
class CDragDropMixIn;

// Message words: the message code is 32-bit; wParam, lParam and results are
// pointer-sized so that they can carry pointers on 64-bit Linux.
using WPARAM = intptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Framework messages (0xF0000000 plus a number) and the class prefixes.
enum : uint32_t {
  WM_CREATE = 0xF0000001,
  WM_DESTROY = 0xF0000002,
  WM_TIMER = 0xF0000003,
  WM_SIZE = 0xF0000005,
  WM_ACTIVATE = 0xF0000006,
  WM_SETFOCUS = 0xF0000007,
  WM_KILLFOCUS = 0xF0000008,
  WM_PAINT = 0xF000000E,
  WM_CLOSE = 0xF000000F,
  WM_ERASEBKGND = 0xF0000013,
  WM_SETCURSOR = 0xF0000025,
  WM_FINALDETACH = 0xF0000038,
  WM_KEYDOWN = 0xF0000048,
  WM_KEYUP = 0xF0000049,
  WM_CHAR = 0xF000004A,
  WM_INITDIALOG = 0xF0000051,
  WM_COMMAND = 0xF0000052,
  // A scroll bar's or a slider's notification to its parent: the code in
  // the low word of wParam, the thumb's value in the high word.
  WM_HSCROLL = 0xF0000054,
  WM_VSCROLL = 0xF0000055,
  WM_MOUSEWHEEL = 0xF000005B,
  WM_MOUSEMOVE = 0xF000005C,
  WM_LBUTTONDOWN = 0xF000005D,
  WM_LBUTTONUP = 0xF000005E,
  WM_LBUTTONDBLCLK = 0xF000005F,
  WM_RBUTTONDOWN = 0xF0000060,
  WM_RBUTTONUP = 0xF0000061,
  WM_RBUTTONDBLCLK = 0xF0000062,
  WM_MDIACTIVATE = 0xF0000069,
  WM_OPENDOCUMENTS = 0xF000008E,
  WM_IDLEUPDATE = 0xF0000094,
  WM_CONTROLNOTIFY = 0xF00000AF,
  WM_MAC_WINDOWSELECTED = 0xF00000B0,
  WM_RUN_BEFORE = 0xF00000B1,
  WM_SETFLOATING = 0xF00000B2,
  WM_LOOP_STARTED = 0xF00000B3,
  WM_IDLEREQUEST = 0xF00000B4,
  // A menu is about to show: wParam its command (a pop-up's ID).
  WM_MENUFONT = 0xF00000B6,
  WM_RUN_ENDED = 0xF00000B7,
  // Control notifications: the kind plus the control's ID (low 16 bits).
  kMsgControlNotify = 0xE0010000,
  kMsgTextChanged = 0xE0020000,
  // The second notification some buttons send after kMsgControlNotify.
  kMsgButtonNotify = 0xE0060000,
  kMsgReflected = 0xD0000000,
  kMsgCommand = 0xC0000000,
  kMsgCommandState = 0xB0000000,
  kMsgStateHandler = 0xA0000000,
  kMsgMouseEntered = 0xDFF80000,
  kMsgMouseLeft = 0xDFF70000,
};

// Kit commands that carry framework records through the commander chain.
inline constexpr CommandT kCmdPreTranslate = FourCC("PTr#");
inline constexpr CommandT kCmdMessage = FourCC("MG#d");
inline constexpr CommandT kCmdMessageAlt = FourCC("MsG#");
inline constexpr CommandT kCmdGetFocus = FourCC("GtFc");
inline constexpr CommandT kCmdMenuFont = CommandT(0xA54D6E46u);

// The framework throws this integer for a missing window, pane or item.
inline constexpr int32_t kErrNilP = 0x6E696C50;  // 'nilP'

// A message triple, as pretranslation and the 'MG#d' command carry it.
struct MSG_RECORD {
  uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// The parameter of a posted message: the triple and its target host. The
// host's serial number travels with it, so that a message whose host died
// and whose address was reused by a new host is still dropped.
struct MSGd {
  intptr_t message;
  intptr_t wParam;
  intptr_t lParam;
  intptr_t target;
  intptr_t serial;
};
inline constexpr EventClass kEventClassAfx = FourCC("AfxS");
inline constexpr EventKind kEventAfxPostMessage = FourCC("pstm");
inline constexpr EventParamType typeMSGd = FourCC("MSGd");

// The record of a command-state query, over the asking code's flags.
class CCmdUI {
 public:
  CCmdUI(uint32_t id, bool* enabled, bool* usesMark, uint16_t* mark, unsigned char* text);
  virtual ~CCmdUI() = default;
  virtual void Enable(bool flag);
  virtual void SetCheck(int state);
  virtual void SetRadio(bool flag);
  // A zero-terminated text, cut to 254 bytes; null stores an empty text.
  virtual void SetText(const char* text);
  virtual void SetMark(uint16_t mark);

  uint32_t m_nID;
  uint32_t m_nIDCopy;
  bool* m_pEnabled;
  bool* m_pUsesMark;
  uint16_t* m_pMark;
  unsigned char* m_pText;
};

// Answers a state query (the record may be null) from a window's command
// rules: enabled or not, and checked unless check is -1 (no mark).
inline void AnswerCommandState(CCmdUI* ui, bool enabled, int check) {
  if (!ui) return;
  ui->Enable(enabled);
  if (check >= 0) ui->SetCheck(check);
}

// Routes a window's command messages: kMsgCommand + id runs `run(id)`, which
// says whether it took the command; kMsgCommandState + id asks
// `state(id, check)`, which gives -1 for a command the window does not
// know, else whether it is enabled (check set, or left -1 for no mark).
// A click of a button whose ID is an enabled command of the window (a
// page's command buttons, IDs from 0x8000) runs that command too.
// True when the message was taken or answered.
template <typename Run, typename State>
bool RouteCommandMessage(uint32_t message, LPARAM lParam, Run&& run, State&& state) {
  if (message >= kMsgCommand && message < kMsgCommand + 0x10000) return run(message - kMsgCommand);
  if (message >= kMsgControlNotify + 0x8000 && message < kMsgControlNotify + 0x10000) {
    int check = -1;
    const uint32_t id = message - kMsgControlNotify;
    return state(id, check) > 0 && run(id);
  }
  if (message >= kMsgCommandState && message < kMsgCommandState + 0x10000) {
    int check = -1;
    const int enabled = state(message - kMsgCommandState, check);
    if (enabled < 0) return false;
    AnswerCommandState(reinterpret_cast<CCmdUI*>(lParam), enabled != 0, check);
    return true;
  }
  return false;
}

// A numbered timer of a host: sends WM_TIMER (id, 0) on every firing.
class AFXHostTimer {
 public:
  AFXHostTimer(AFXHost* host, uint32_t id, uint32_t milliseconds);
  ~AFXHostTimer();
  AFXHostTimer(const AFXHostTimer&) = delete;
  AFXHostTimer& operator=(const AFXHostTimer&) = delete;
  AFXHost* host;
  uint32_t id;
  uint32_t interval;

 private:
  static void Fire(EventLoopTimerRef, void* data);
  EventLoopTimerRef timer_ = nullptr;
};

// Lets a host see the 'PTr#' command before its pane's own handling.
class CCmdPretranslateAttachment : public LAttachment {
 public:
  explicit CCmdPretranslateAttachment(AFXHost* host) : LAttachment(kCmdPreTranslate, true), host_(host) {}
  bool Execute(MessageT message, void* ioParam) override;

 protected:
  void ExecuteSelf(MessageT, void*) override {}

 private:
  AFXHost* host_;
};

class AFXHost : public LListener {
 public:
  explicit AFXHost(AFXHost* parent = nullptr);
  ~AFXHost() override;
  AFXHost(const AFXHost&) = delete;
  AFXHost& operator=(const AFXHost&) = delete;

  // Messages.
  LRESULT SendMessage(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queues the message for this host; 1 when it was posted.
  int PostMessage(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Delivers a posted record when it is for this host or one below it.
  int DispatchPostedMessage(const MSGd& record);
  LRESULT SendToParent(uint32_t message, WPARAM wParam, LPARAM lParam);
  LRESULT ReflectNotify(uint32_t code, WPARAM wParam, LPARAM lParam);
  void SendMessageToDescendants(uint32_t message, WPARAM wParam, LPARAM lParam, bool deep);
  virtual LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCommand(uint32_t id, LPARAM lParam);
  virtual int PreTranslateMessage(MSG_RECORD* record);
  void ListenToMessage(MessageT message, void* ioParam) override;
  virtual int OnNotifyUnhandled(MessageT message, void* ioParam);
  virtual void OnControlMessage(MessageT message, void* ioParam);
  // The host below this one that is bound to the broadcaster and notifies
  // this host: this host's own listening (its pane as message source) gives
  // way to it, so that one broadcast makes one notice, and a wrapper that
  // stops listening for a while (a change made without notice) silences
  // both.
  AFXHost* HostHearing(const LBroadcaster* broadcaster) const;
  // Whether `own`, this host's pane as message source, gives way to such a
  // host for the broadcaster.
  bool GivesWayFor(const LBroadcaster* broadcaster, const AFXMessageSource* own) const;
  // The first word of the control notice a message source gives for a kit
  // message (for 203 the second word of the record).
  static WPARAM ControlNoticeWord(MessageT message, void* ioParam);

  // Handlers of the default window procedure.
  virtual int OnCreate(LPARAM) { return 0; }
  virtual void OnDestroy() {}
  virtual void OnClose() { DestroyWindow(); }
  virtual void OnFinalDetach();
  virtual void OnControlNotify(uint32_t id, LPARAM lParam);
  virtual void OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers);
  virtual void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) {}
  virtual LRESULT OnSetCursor(WPARAM, LPARAM, int);
  virtual void OnUnhandledKey() { handled_ = false; }
  // After the final detach (frame windows delete themselves there).
  virtual void AfterFinalDetach() {}

  // Binding and creation.
  void AttachPane(LPane* pane, bool owns);
  virtual int AttachChild(LPane* pane);
  void SubclassDlgItem(int32_t id, AFXHost* parent);
  void BindByID(int32_t id);
  void Attach(LPane* pane, AFXHost* parent);
  // The pane stays bound but is no longer deleted with the host.
  void DisownPane() { ownsPane_ = false; }
  // Forgets the panes of the window in this host and the hosts below it.
  void DetachPanesInWindow(LWindow* window);
  LPane* FindOwnPane();
  virtual void SetParent(AFXHost* parent);
  virtual int Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
  // The pane Create makes for this host; a host whose pane must take part in
  // events itself (typed text, say) makes a view of its own kind here.
  virtual AFXView* MakeCreatedPane(const SPaneInfo& info, LCommander* super);
  virtual void DestroyWindow();
  virtual void Detach();
  AFXHost* GetDlgItem(int32_t id);
  AFXHost* WrapPane(LPane* pane);
  AFXHost* FindHostForPane(LPane* pane);
  void DeleteWrapper(LPane* pane);
  AFXHost* GetNextDlgTabItem(AFXHost* host);
  static AFXHost* HostFromPoint(Point global);

  // Geometry.
  virtual void GetWindowRect(Rect* rect);
  virtual void GetClientRect(Rect* rect);
  void ScreenToClient(Point* p);
  void ClientToScreen(Point* p);
  // A content rectangle grown by the window's frame insets.
  virtual void CalcWindowRect(Rect* rect);
  void ScreenToClientRect(Rect* rect);
  void ClientToScreenRect(Rect* rect);
  // A child item's rectangle in this window's client coordinates; empty
  // when the window has no item of that number.
  Rect DlgItemClientRect(int32_t id);
  // Both false: the window is not resizable; otherwise the other dimension
  // is fixed at its current size.
  void SetResizable(bool horizontal, bool vertical);
  bool IsInScroller() const;
  // Kind 1 with a rectangle: the client rectangle.
  void AnswerClientRect(int32_t kind, Rect* rect);
  void SetWindowPos(int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags);
  // Places the control (its frame, in the parent's coordinates) or the
  // window; controls made of several panes place them all.
  virtual void MoveWindow(const Rect& rect);
  // Moves the pane's pixels inside `rect` (client coordinates; the whole
  // pane for none, limited to `clip` when given) by (dx, dy): a pending
  // update there moves with them and what the move uncovers is redrawn.
  virtual void ScrollWindow(int32_t dx, int32_t dy, const Rect* rect = nullptr, const Rect* clip = nullptr);
  bool IsWindowOnScreen();
  void FillPlacement(int32_t* record);

  // Redrawing, visibility, activation.
  void Invalidate();
  // A rectangle in port coordinates, as the window marks it.
  void InvalidateRect(const Rect* rect);
  // A rectangle in this host's client coordinates (a child's corner is not
  // the port's).
  void InvalidateClientArea(const Rect& rect);
  void ValidateRect(const Rect* rect);
  void UpdateWindow();
  void ShowWindow(int code);
  bool IsWindowVisible() const;
  bool IsWindowEnabled() const;
  void EnableWindow(bool flag);
  bool IsIconic() const;
  void ActivateFrame();
  void SelectWindow();
  int SetFocus();

  // Text and values of the own pane and of child items (a missing child
  // answers 0 or an empty text and changes nothing).
  int32_t GetPaneValue();
  void SetPaneValue(int32_t value);
  void SetWindowText(const char* text);
  void SetWindowTextUTF8(const char* text);
  CRefString GetWindowText();
  int GetWindowText(char* buffer, int size);
  int GetWindowTextUTF8(char* buffer, int size);
  int GetDlgItemText(int32_t id, char* buffer, int size);
  CRefString GetDlgItemText(int32_t id);
  void SetDlgItemText(int32_t id, const char* text);
  int32_t GetDlgItemValue(int32_t id);
  void SetDlgItemValue(int32_t id, int32_t value);
  void EnableDlgItem(int32_t id, bool flag);
  void ShowDlgItem(int32_t id, int code);
  double GetDlgItemDouble(int32_t id);
  void SetDlgItemDouble(int32_t id, double value);
  LPane* FindChildPane(int32_t id);
  LPane* FindSiblingPane(int32_t id);
  void SetRange(int32_t minValue, int32_t maxValue);
  void SetFontSize(int16_t size);
  // A bevel button's content becomes the colour icon with that ID.
  void SetButtonIcon(int16_t iconId);
  // The pane's tooltip, from a text or from the string table; removed.
  void SetToolTipText(const char* text);
  void SetToolTipFromId(STRINGID id);
  void RemoveToolTip();
  // Makes the host's pane a drop target for files, on first use; the drop
  // target goes with the host or its pane.
  void EnableDropTarget();
  CDragDropMixIn* GetDropTarget() const { return dropTarget_; }
  // The drop target's pane is going: the drop target goes with it.
  void DropTargetGone();

  // Capture and mouse.
  static AFXHost* GetCapture();
  static void ReleaseCapture();
  bool HasCapture() const { return GetCapture() == this; }
  void SetCapture();
  LRESULT OnMouseDown(bool right, int clickCount, Point point, uint32_t modifiers);
  LRESULT OnMouseUp(bool right, Point point, uint32_t modifiers);
  LRESULT OnMouseMove(Point point, uint32_t modifiers);
  intptr_t GetKeyFocusValue();

  // Makes the host's message source hear a control, unless the ID is 0 or
  // -1 or a child host took the control already.
  void ListenToControl(int32_t id, LBroadcaster* broadcaster);

  // Timers.
  void SetTimer(uint32_t id, uint32_t milliseconds);
  void KillTimer(uint32_t id);

  void SetPaneID(int32_t id);
  int32_t GetPaneID() const { return paneID_; }
  void SetMessageSource(AFXMessageSource* source, LCommander* commander);
  LCommander* GetSuperCommander();
  LCommander* GetCommander() const { return commander_; }
  LPane* GetPane() const { return pane_; }
  LWindow* GetWindow() const { return window_; }
  AFXHost* GetParent() const { return parent_; }
  AFXHost* GetOwner() const { return owner_; }
  void SetOwner(AFXHost* owner) { owner_ = owner; }
  const std::vector<AFXHost*>& GetChildren() const { return children_; }
  bool IsAttached() const { return attached_; }
  bool Handled() const { return handled_; }
  void SetHandled(bool handled) { handled_ = handled; }
  uint64_t Serial() const { return serial_; }
  uint32_t GetStyle() const { return style_; }

  int16_t insets[4] = {0, 0, 0, 0};  // top, left, bottom, right
  int32_t pauseCount = 0;            // notifications from children dropped while above 0

 protected:
  // Whether the host's pane is a window of its own.
  bool HasOwnWindow() const { return window_ != nullptr && static_cast<LPane*>(window_) == pane_; }
  void ReleasePane();

  LPane* pane_ = nullptr;
  bool ownsPane_ = false;
  LBroadcaster* source_ = nullptr;
  LCommander* commander_ = nullptr;
  LWindow* window_ = nullptr;
  AFXHost* parent_ = nullptr;
  AFXHost* owner_ = nullptr;
  std::vector<AFXHost*> children_;
  std::vector<AFXHost*> wrappers_;
  std::vector<AFXHostTimer*> timers_;
  AFXMessageSource* messageSource_ = nullptr;
  CDragDropMixIn* dropTarget_ = nullptr;
  int32_t paneID_ = -1;
  bool attached_ = true;
  bool handled_ = false;
  int32_t reentry_ = 0;
  // While this host passes on the notice its receiver's own listening gave
  // way with (see ListenToMessage).
  struct OwnNotice {
    AFXHost* receiver;
    uint32_t code;  // 0xE0010000 plus the low half of the word
    WPARAM word;
    void* param;
    bool delivered;
  };
  OwnNotice* ownNotice_ = nullptr;
  void DeliverOwnNotice(OwnNotice& notice);
  // What the host does with a broadcast of its pane.
  void HearPane(MessageT message, void* ioParam);
  uint32_t style_ = 0;
  int16_t fontSize_ = 0;
  uint64_t serial_;
};

// The pane description a host's Create makes from a window style: place and
// size from the rectangle, visibility and bound edges from the style bits,
// inside the parent host's view. Throws kErrNilP when the parent has none.
SPaneInfo HostPaneInfo(uint32_t style, const Rect& rect, int32_t id, AFXHost* parent);

// Framework globals of the hosts.
AFXHost* AfxGetCreatingHost();
void AfxSetCreatingHost(AFXHost* host);
// The capture setter of the support routines (the same global GetCapture reads).
void AfxSetCurrentHost(AFXHost* host);
int32_t AfxModalCount();
void AfxEnterModal();
void AfxLeaveModal();
bool AfxIdlePending();
void AfxSetIdlePending(bool pending = true);
uint32_t AfxMouseButtonState();
bool AfxWasExpanded();
// The main window: the main frame's host, through which posted messages
// reach their targets.
AFXHost* AfxGetMainWnd();
void AfxSetMainWnd(AFXHost* host);
// Whether a host is alive (constructed and not yet destroyed).
bool AfxIsLiveHost(const AFXHost* host);
// The handler of posted framework messages ('AfxS'/'pstm').
OSStatus OnPostedMessageEvent(EventHandlerCallRef call, EventRef event, void* data);

// Packs the triple as a 'MG#d' command for the commander (the kit's target
// when null); dropped when there is none.
void AfxSendMessageCommand(uint32_t message, WPARAM wParam, LPARAM lParam, LCommander* commander);
// Command, Shift and Option of a modifier word (0xB00).
inline uint32_t AfxModifierKeyFlags(uint32_t modifiers) { return modifiers & 0xB00; }
inline LPARAM MakePointParam(Point p) { return LPARAM(uint32_t(uint16_t(p.h)) | (uint32_t(uint16_t(p.v)) << 16)); }
inline Point PointFromParam(LPARAM l) { return Point{int16_t(uint32_t(l) >> 16), int16_t(uint32_t(l) & 0xFFFF)}; }

// The tool tips live above the framework: their owner registers how a
// pane gets its tip (a text) or loses it (null). Without one the tooltip
// setters do nothing.
using AfxToolTipSetter = int (*)(LPane* pane, const char* utf8);
void AfxSetToolTipSetter(AfxToolTipSetter setter);
// Loads a colour icon resource (the caller disposes of it); the application
// argument is kept for the callers' sake.
struct CIcon* LoadColorIcon(void* application, int16_t iconId);

// Shows a host with code 5 (true) or hides it (false); nothing for null.
void ShowHostWindow(AFXHost* host, bool flag);
// The watch cursor while a long step runs, and the arrow again.
void BeginWaitCursor();
void EndWaitCursor();
bool IsLeftButtonDown();
bool IsRightButtonDown();
bool AreBothButtonsDown();

// Keeps a pane's broadcasts quiet while code sets its value or text.
class StBroadcastingStopper {
 public:
  explicit StBroadcastingStopper(LPane* pane);
  ~StBroadcastingStopper();
  StBroadcastingStopper(const StBroadcastingStopper&) = delete;
  StBroadcastingStopper& operator=(const StBroadcastingStopper&) = delete;

 private:
  LBroadcaster* broadcaster_;
  bool was_ = false;
};

// The default window rectangle: top 0, left 0, bottom 400, right 600.
extern const Rect rectDefault;

// Resets the framework's globals (tests).
void AfxResetHostGlobals();
