// Kit windows over the window manager's windows.
#include "platform/kit/l_window.h"

#include <algorithm>
#include <vector>

#include "platform/display/backend.h"
#include "platform/exception.h"

namespace {

// Ties a native window to the kit's tree of panes and chain of commanders. The constructor makes
// the window, leaves the object's address in its refcon and installs HandleWindowEvent for the
// events in this table; that handler turns each event into work on the object. Mouse points arrive
// global and are converted to port coordinates before a pane is looked up. frameSize_ holds the
// last size the panes were laid out for, and resizing works from the difference to it. Closing
// ends in deleting the object, so code that leads there must not touch it afterwards.
constexpr EventTypeSpec kWindowEvents[] = {
    {kEventClassWindow, kEventWindowDrawContent},   {kEventClassWindow, kEventWindowClickContentRgn},
    {kEventClassWindow, kEventWindowActivated},     {kEventClassWindow, kEventWindowDeactivated},
    {kEventClassWindow, kEventWindowBoundsChanged}, {kEventClassWindow, kEventWindowClose},
    {kEventClassMouse, kEventMouseWheelMoved},
};

}  // namespace

LWindow::LWindow(WindowClass windowClass, WindowAttributes attributes, const Rect& bounds, const std::string& title,
                 LCommander* super)
    : LCommander(super) {
  // Nothing else has been set up yet, so a failed creation can throw without a handler to remove
  // or a window to dispose of.
  if (CreateNewWindow(windowClass, attributes, &bounds, &window_) != noErr) throw LException(kQDErrNilPointer);
  // FetchWindowObject casts this value straight back to LWindow*, so it must be the LWindow
  // address itself and not that of the LCommander base.
  SetWRefCon(window_, reinterpret_cast<intptr_t>(this));
  SetWindowTitle(window_, title);
  frameSize_ = {int16_t(bounds.right - bounds.left), int16_t(bounds.bottom - bounds.top)};
  imageSize_ = {frameSize_.width, frameSize_.height};
  visible_ = triState_Off;
  enabled_ = triState_On;
  active_ = triState_Off;
  // Installed after frameSize_ is set, because a bounds change is measured against it.
  InstallEventHandler(GetWindowEventTarget(window_), HandleWindowEvent, uint32_t(std::size(kWindowEvents)),
                      kWindowEvents, this, &handler_);
}

// The loop relies on a deleted pane taking itself out of subPanes_. The handler goes before the
// window, so nothing sent while the window is disposed of reaches an object half destroyed.
LWindow::~LWindow() {
  // Panes go first: their destructors may still look at the window.
  while (!subPanes_.empty()) delete subPanes_.back();
  RemoveEventHandler(handler_);
  DisposeWindow(window_);
}

LWindow* LWindow::FetchWindowObject(WindowRef window) {
  if (!IsValidWindowPtr(window)) return nullptr;
  return reinterpret_cast<LWindow*>(GetWRefCon(window));
}

CGrafPtr LWindow::GetMacPort() const { return GetWindowPort(window_); }

bool LWindow::CalcPortFrameRect(Rect& frame) const {
  GetWindowPortBounds(window_, &frame);
  return true;
}

void LWindow::Show() {
  ShowWindow(window_);
  LView::Show();
}

void LWindow::Hide() {
  LView::Hide();
  HideWindow(window_);
}

void LWindow::Select() { SelectWindow(window_); }

// Moves or sizes only the native window; frameSize_ and the panes follow when the bounds-changed
// event comes in.
void LWindow::DoSetBounds(const Rect& bounds) { SetWindowBounds(window_, kWindowContentRgn, &bounds); }

void LWindow::SetDescriptor(const unsigned char* descriptor) { LPane::SetDescriptor(descriptor); }
void LWindow::SetText(const std::string& utf8) { SetWindowTitle(window_, utf8); }
std::string LWindow::GetText() const { return GetWindowTitle(window_); }

void LWindow::AttemptClose() { DoClose(); }
// The object must have been made with new, and callers may not use it once this returns.
void LWindow::DoClose() { delete this; }

bool LWindow::ObeyCommand(CommandT command, void* ioParam) {
  if (command == cmd_Close) {
    AttemptClose();
    return true;
  }
  return LCommander::ObeyCommand(command, ioParam);
}

namespace {

// Walks depth first, a pane before the panes inside it. A hidden or disabled view ends the walk
// there, so its contents are skipped even if they are visible themselves.
void CollectTabTargets(LPane* pane, std::vector<LCommander*>& out) {
  if (!pane->IsVisible() || !pane->IsEnabled()) return;
  if (auto* c = dynamic_cast<LCommander*>(pane); c && !dynamic_cast<LWindow*>(pane)) out.push_back(c);
  if (auto* view = dynamic_cast<LView*>(pane))
    for (LPane* sub : view->GetSubPanes()) CollectTabTargets(sub, out);
}

}  // namespace

bool LWindow::HandleKeyPress(const EventRecord& event) {
  if (event.what != keyUp && (event.message & charCodeMask) == 0x09 && !(event.modifiers & 0x0100)) {
    std::vector<LCommander*> targets;
    for (LPane* sub : subPanes_) CollectTabTargets(sub, targets);
    if (!targets.empty()) {
      auto it = std::find(targets.begin(), targets.end(), GetTarget());
      int n = int(targets.size());
      int at = it == targets.end() ? -1 : int(it - targets.begin());
      // With three targets, Tab at index 2 gives (2 + 1) % 3 = 0 and Shift-Tab at 0 gives 2. When
      // the current target is not in the list, at is -1, so Tab starts at 0 and Shift-Tab at 2.
      int next = (event.modifiers & 0x0200) ? (at <= 0 ? n - 1 : at - 1) : (at + 1) % n;
      SwitchTarget(targets[size_t(next)]);
      return true;
    }
  }
  return LCommander::HandleKeyPress(event);
}

void LWindow::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) {
  if (command == cmd_Close) {
    WindowAttributes attributes = 0;
    GetWindowAttributes(window_, &attributes);
    enabled = (attributes & kWindowCloseBoxAttribute) != 0;
    return;
  }
  LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
}

void LWindow::ActivateSelf() {
  // A floating window looks active while the program is, and leaves the
  // keyboard where it was.
  const WindowClass kind = GetWindowClass(window_);
  if (kind == kFloatingWindowClass || kind == kUtilityWindowClass || kind == kToolbarWindowClass) return;
  RestoreTarget();
}

void LWindow::ClickContent(const EventRecord& record, UInt16 clickCount) {
  // event.macEvent points at this local copy, so the event is good only until Click returns.
  EventRecord copy = record;
  SMouseDownEvent event;
  event.macEvent = &copy;
  event.wherePort = copy.where;
  GlobalToPortPoint(event.wherePort);
  event.whereLocal = event.wherePort;
  SetClickCount(clickCount ? clickCount : 1);
  Click(event);
}

void LWindow::ClickInGrow(const EventRecord& record) { ResizeWindow(window_, record.where, nullptr, nullptr); }

void LWindow::MouseMoved(Point global, const EventRecord& record) {
  Point port = global;
  GlobalToPortPoint(port);
  LPane* pane = FindDeepSubPaneContaining(port.h, port.v);
  if (!pane) {
    Rect frame;
    if (CalcPortFrameRect(frame) && port.h >= frame.left && port.h < frame.right && port.v >= frame.top &&
        port.v < frame.bottom)
      pane = this;
  }
  LPane* last = GetLastPaneMoused();
  if (pane == last) {
    if (pane) pane->MouseWithin(port, record);
    return;
  }
  // Recorded before MouseLeave runs, since that call may change the record; MouseEnter is sent
  // only if this pane is still the one recorded.
  SetLastPaneMoused(pane);
  if (last) last->MouseLeave();
  if (pane && GetLastPaneMoused() == pane) pane->MouseEnter(port, record);
}

OSStatus LWindow::HandleWindowEvent(EventHandlerCallRef, EventRef event, void* data) {
  auto* self = static_cast<LWindow*>(data);
  switch (GetEventKind(event)) {
    case kEventWindowDrawContent:
      self->Draw(nullptr);
      return noErr;
    case kEventWindowClickContentRgn: {
      EventRecord record;
      MakeNullEventRecord(&record);
      record.what = mouseDown;
      GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof record.where, nullptr,
                        &record.where);
      UInt32 value = 0;
      if (GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof value, nullptr, &value) ==
          noErr)
        record.modifiers = UInt16(value);
      // The kit's panes read contextual clicks from the modifiers: a
      // secondary-button click counts as a Control-click.
      EventMouseButton button = 1;
      if (GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button) ==
              noErr &&
          button == kEventMouseButtonSecondary)
        record.modifiers |= vx::display::kControlKey;
      // value may still hold the modifiers here; the reset makes an event without a click count a
      // single click.
      value = 1;
      GetEventParameter(event, kEventParamClickCount, typeUInt32, nullptr, sizeof value, nullptr, &value);
      self->ClickContent(record, UInt16(value));
      return noErr;
    }
    case kEventWindowActivated:
      self->Activate();
      return eventNotHandledErr;
    case kEventWindowDeactivated:
      self->Deactivate();
      return eventNotHandledErr;
    case kEventWindowBoundsChanged: {
      Rect port;
      GetWindowPortBounds(self->window_, &port);
      // A port now 500 wide against a stored 400 gives dw = 100. A mere move gives 0 for both and
      // leaves the panes alone.
      int16_t dw = int16_t(port.right - port.left - self->frameSize_.width);
      int16_t dh = int16_t(port.bottom - port.top - self->frameSize_.height);
      if (dw || dh) {
        self->LView::ResizeFrameBy(dw, dh, false);
        self->imageSize_ = {self->frameSize_.width, self->frameSize_.height};
      }
      return eventNotHandledErr;
    }
    case kEventWindowClose:
      // self may be deleted by this call, so nothing after it reads the object.
      self->AttemptClose();
      return noErr;
    case kEventMouseWheelMoved: {
      // Event kinds are numbered within their class, so the class is checked before the mouse
      // parameters are read.
      if (GetEventClass(event) != kEventClassMouse) return eventNotHandledErr;
      Point where{};
      EventMouseWheelAxis axis = kEventMouseWheelAxisY;
      SInt32 delta = 0;
      GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where);
      GetEventParameter(event, kEventParamMouseWheelAxis, typeMouseWheelAxis, nullptr, sizeof axis, nullptr, &axis);
      GetEventParameter(event, kEventParamMouseWheelDelta, typeSInt32, nullptr, sizeof delta, nullptr, &delta);
      if (delta == 0 || (axis != kEventMouseWheelAxisX && axis != kEventMouseWheelAxisY)) return eventNotHandledErr;
      return self->WheelAt(where, delta, axis == kEventMouseWheelAxisX) ? OSStatus(noErr)
                                                                        : OSStatus(eventNotHandledErr);
    }
    default:
      return eventNotHandledErr;
  }
}

bool LWindow::WheelAt(Point global, int32_t notches, bool horizontal, const LPane* stopAt) {
  Point port = global;
  GlobalToPortPoint(port);
  // A hidden or disabled pane is passed over, but the walk goes on to its superview; the window
  // itself is never asked.
  for (LPane* p = FindDeepSubPaneContaining(port.h, port.v); p && p != stopAt && p != this; p = p->GetSuperView())
    if (p->IsVisible() && p->IsEnabled() && p->WheelSelf(notches, horizontal)) return true;
  return false;
}
