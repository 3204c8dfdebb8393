// Window and view handlers, and the creation of plain host panes.
#include "framework/window_handlers.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "framework/application.h"
#include "framework/event_loop.h"
#include "framework/toolbar_services.h"
#include "platform/kit/controls.h"

namespace {

// Turns Carbon events and kit callbacks of windows and views into messages and calls for their
// host objects. Mouse events enter through AFXWindowEventHandlers, which sends them to a capturing
// host or passes them to the kit as classic event records; the kit then calls back into the pane's
// click and cursor methods. Commands and keys go to the host first, then from floating panels to
// the active document window, and last to the kit's own handling. A host may delete itself or its
// window during a message, so the code checks that it is alive before using it again. The
// variables here are shared by all windows.
bool gWindowListChanged = false;
AFXMouseEventState gMouseEvent;
// The pane that took the last press and is owed its release, wherever the pointer is by then. It
// isn't owned; the target's destructor clears the pointer.
AFXMouseUpTarget* gMouseUpTarget = nullptr;
// Whether the click or release that the routing hands to the kit now is a
// right click (-1 outside the routing): the Control bit alone cannot tell,
// since a release with Control while both buttons are down is none.
int gRoutedRight = -1;

// A press arrives as a window event (a click in the content), while releases and moves are mouse
// events; RouteMouse tells them apart by event class.
constexpr EventTypeSpec kMouseEvents[] = {{kEventClassWindow, kEventWindowClickContentRgn},
                                          {kEventClassMouse, kEventMouseUp},
                                          {kEventClassMouse, kEventMouseMoved},
                                          {kEventClassMouse, kEventMouseDragged}};
constexpr EventTypeSpec kWheelEvents[] = {{kEventClassMouse, kEventMouseWheelMoved}};
constexpr EventTypeSpec kFocusEvents[] = {{kEventClassWindow, kEventWindowFocusAcquired},
                                          {kEventClassWindow, kEventWindowFocusRelinquish}};
constexpr EventTypeSpec kDragRegionEvents[] = {{kEventClassWindow, kEventWindowClickDragRgn}};
constexpr EventTypeSpec kResizeRegionEvents[] = {{kEventClassWindow, kEventWindowClickResizeRgn}};
constexpr EventTypeSpec kZoomEvents[] = {{kEventClassWindow, kEventWindowZoom}};
constexpr EventTypeSpec kBoundsEvents[] = {{kEventClassWindow, kEventWindowBoundsChanged}};

// Control and right Control: a click with either is a right click.
constexpr uint32_t kControlKeys = 0x9000;
constexpr uint32_t kControlBit = 0x1000;
constexpr uint32_t kShiftBit = 0x0200;
constexpr uint32_t kCommandBit = 0x0100;
constexpr uint32_t kOptionBit = 0x0800;

template <class T>
T EventValue(EventRef event, EventParamName name, EventParamType type, T otherwise) {
  T value = otherwise;
  // A failed read returns the given default, even if the call had already written to value.
  if (GetEventParameter(event, name, type, nullptr, sizeof value, nullptr, &value) != noErr) return otherwise;
  return value;
}

Point EventPoint(EventRef event) {
  Point p;
  if (GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof p, nullptr, &p) != noErr)
    GetGlobalMouse(&p);
  return p;
}

// A host's point for a global one.
Point HostPoint(AFXHost* host, Point global) {
  host->ScreenToClient(&global);
  return global;
}

bool IsRightClick(const EventRecord& record) {
  return gRoutedRight >= 0 ? gRoutedRight != 0 : (record.modifiers & kControlBit) != 0;
}

void HostMouseUp(AFXHost* host, const EventRecord& record) {
  if (host) host->OnMouseUp(IsRightClick(record), HostPoint(host, record.where), record.modifiers);
}

// The mouse-down of the kit's click: the host's button-down; the pane then
// takes the mouse-up.
void HostClick(AFXHost* host, AFXMouseUpTarget* target, const SMouseDownEvent& event) {
  // The kit's event may carry no Carbon-era record; a null event record then supplies the position
  // and modifiers.
  EventRecord record;
  if (event.macEvent)
    record = *event.macEvent;
  else
    MakeNullEventRecord(&record);
  // Set before the host is called, because OnMouseDown may track the mouse, replace the target or
  // delete the pane, and the test below depends on what it left.
  AfxSetMouseUpTarget(target);
  host->OnMouseDown(IsRightClick(record), LPane::GetClickCount(), HostPoint(host, record.where), record.modifiers);
  // A host that tracked the mouse itself took the release too: it gets
  // its button-up now, not at some later release.
  if (AfxGetMouseUpTarget() == target && GetCurrentButtonState() == 0 && AfxIsLiveHost(host)) {
    // Cleared first, so the same release can't be delivered a second time. The position is then
    // read anew, since the pointer may have moved during tracking.
    AfxSetMouseUpTarget(nullptr);
    GetGlobalMouse(&record.where);
    HostMouseUp(host, record);
  }
}

// Names the right flag for the kit's handling of one routed event.
class StRoutedRight {
 public:
  // Keeps the previous value and puts it back, so an event routed inside another one doesn't
  // disturb the outer one's answer.
  explicit StRoutedRight(bool right) : saved_(gRoutedRight) { gRoutedRight = right ? 1 : 0; }
  ~StRoutedRight() { gRoutedRight = saved_; }
  StRoutedRight(const StRoutedRight&) = delete;
  StRoutedRight& operator=(const StRoutedRight&) = delete;

 private:
  int saved_;
};

// WM_SETCURSOR to the host, then its mouse move.
void HostCursor(AFXMessageSource* source, AFXHost* host, const EventRecord& record) {
  source->SendToTarget(WM_SETCURSOR, reinterpret_cast<WPARAM>(host), 1);
  // The host may have been deleted while it handled WM_SETCURSOR, so it is checked before the
  // move.
  if (AfxIsLiveHost(host)) host->OnMouseMove(HostPoint(host, record.where), record.modifiers);
}

// What window and view handlers share: the private commands and the
// commands below 0x10000 go to the host; true when handled.
bool HostCommand(AFXHost* host, CommandT command, void* ioParam, bool* handled) {
  *handled = true;
  // Answered before the test for a host, so a pane without one reports a null pointer.
  if (command == kCmdGetFocus) {
    if (ioParam) *static_cast<intptr_t*>(ioParam) = reinterpret_cast<intptr_t>(host);
    return true;
  }
  if (!host) {
    *handled = false;
    return false;
  }
  if (command == kCmdMessage) {
    if (auto* r = static_cast<MSG_RECORD*>(ioParam)) host->SendMessage(r->message, r->wParam, r->lParam);
    return true;
  }
  // Here handled stays true and the result is the host's answer, so false means that the host
  // declined, not that the search goes on.
  if (command == kCmdPreTranslate) return host->PreTranslateMessage(static_cast<MSG_RECORD*>(ioParam)) != 0;
  if (command == kCmdMenuFont) {
    host->SendMessage(WM_MENUFONT, ioParam ? WPARAM(*static_cast<const int32_t*>(ioParam)) : 0, 0);
    return true;
  }
  // Only 0 to 0xFFFF reach OnCommand. If the host refuses, handled becomes false and the caller
  // tries the next place in the chain.
  if (command >= 0 && command < 0x10000 && host->OnCommand(uint32_t(command), -1)) {
    AfxSetIdlePending();
    return true;
  }
  *handled = false;
  return false;
}

bool HostCommandStatus(AFXHost* host, CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                       unsigned char* name) {
  if (!host || command < 0 || command >= 0x10000) return false;
  // The CCmdUI gets the addresses of the caller's own status variables, so what the host sets
  // through it arrives there directly. It is valid only during the message.
  CCmdUI ui(uint32_t(command), &enabled, &usesMark, &mark, name);
  // The command number is part of the message number as well as the first parameter. Only the low
  // byte of the answer says whether the host dealt with it.
  return (host->SendMessage(kMsgCommandState + uint32_t(command), WPARAM(command), reinterpret_cast<LPARAM>(&ui)) &
          0xFF) != 0;
}

// WM_KEYDOWN, then WM_CHAR; true when the host took either. A key pressed
// with Ctrl (the Command bit) is a shortcut, never a typed character: a
// shortcut whose command is greyed must not type its letter into a field
// or a glyph lookup.
bool HostKey(AFXHost* host, const EventRecord& event) {
  if (!host || event.what == keyUp) return false;
  // The message holds the key code in bits 8 to 15 and the character in bits 0 to 7: 0x2461 is key
  // 0x24 with character 0x61.
  uint32_t code = (event.message & keyCodeMask) >> 8;
  // The modifiers travel in the upper half of the last parameter, so the Command bit 0x0100
  // arrives as 0x01000000.
  host->SendMessage(WM_KEYDOWN, WPARAM(code & 0xFF), LPARAM(uint32_t(event.modifiers) << 16));
  if (host->Handled() && AfxIsLiveHost(host)) return true;
  // A host that died on the key counts as having taken it, so the caller stops there.
  if (!AfxIsLiveHost(host)) return true;
  if (event.modifiers & kCommandBit) return false;
  host->SendMessage(WM_CHAR, WPARAM(event.message & charCodeMask), LPARAM(code << 8));
  return AfxIsLiveHost(host) ? host->Handled() : true;
}

}  // namespace

const AFXMouseEventState& AfxCurrentMouseEvent() { return gMouseEvent; }

AFXMouseUpTarget::~AFXMouseUpTarget() {
  if (gMouseUpTarget == this) gMouseUpTarget = nullptr;
}
void AfxSetMouseUpTarget(AFXMouseUpTarget* target) { gMouseUpTarget = target; }
AFXMouseUpTarget* AfxGetMouseUpTarget() { return gMouseUpTarget; }

bool AfxWindowListChanged() { return gWindowListChanged; }
void AfxSetWindowListChanged(bool changed) { gWindowListChanged = changed; }

void KitWindowKind(uint32_t kit, WindowClass* windowClass, WindowAttributes* attributes) {
  *windowClass = (kit & windAttr_Modal)      ? kMovableModalWindowClass
                 : (kit & windAttr_Floating) ? kFloatingWindowClass
                                             : kDocumentWindowClass;
  WindowAttributes a = 0;
  if (kit & windAttr_CloseBox) a |= kWindowCloseBoxAttribute;
  if (kit & windAttr_Zoomable) a |= kWindowFullZoomAttribute;
  if (kit & windAttr_Resizable) a |= kWindowResizableAttribute;
  // The sense is reversed here: the kit flags a title bar that is present, the Carbon attribute
  // one that is absent.
  if (!(kit & windAttr_TitleBar)) a |= kWindowNoTitleBarAttribute;
  *attributes = a;
}

// Being alive is tested before the host is touched. The serial number then tells it from a newer
// host that was created at the same address.
AFXHost* AFXHostLink::Host() const { return AfxIsLiveHost(host_) && host_->Serial() == serial_ ? host_ : nullptr; }

void AFXHostLink::PaneGone(LPane* pane) {
  AFXHost* host = Host();
  if (!host || host->GetPane() != pane) return;
  // The pane is already being destroyed, so the host gives up ownership before it hears anything;
  // otherwise it could delete the pane again.
  host->DisownPane();
  host->SendMessage(WM_FINALDETACH, 0, 0);
  // The message may have deleted the host or given it another pane, so both are checked again
  // before detaching.
  if ((host = Host()) && host->GetPane() == pane) host->Detach();
}

// AFXWindowHandler ---------------------------------------------------------------

namespace {

// This and AttributesOf each return one half of KitWindowKind's answer, so the constructor can use
// them in its initializer list.
WindowClass ClassOf(uint32_t kit) {
  WindowClass c;
  WindowAttributes a;
  KitWindowKind(kit, &c, &a);
  return c;
}

WindowAttributes AttributesOf(uint32_t kit) {
  WindowClass c;
  WindowAttributes a;
  KitWindowKind(kit, &c, &a);
  return a;
}

}  // namespace

// LToolbarWindow ---------------------------------------------------------------------

void LToolbarWindow::ReapplyBoundsOfAllWindows() {
  // The windows are collected first, because setting bounds can reorder or close windows and break
  // a walk along the live list.
  std::vector<WindowRef> windows;
  for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) windows.push_back(w);
  for (WindowRef w : windows) {
    LWindow* kit = LWindow::FetchWindowObject(w);  // null once a window went meanwhile
    if (!kit) continue;
    Rect bounds;
    GetWindowBounds(w, kWindowContentRgn, &bounds);
    kit->DoSetBounds(bounds);
  }
}

void LToolbarWindow::WindowMoved() {
  if (AFXToolbarServices* bars = AfxGetToolbarServices()) bars->RepositionOwnedBars(this);
}

// AFXWindowEventHandlers -----------------------------------------------------------

AFXWindowEventHandlers::AFXWindowEventHandlers(AFXWindowHandler* owner) : owner_(owner) {
  // Each handler gets this object as its data pointer, so every one must be removed before the
  // object goes away; the destructor does that from the stored references.
  EventTargetRef target = GetWindowEventTarget(owner->GetMacWindow());
  InstallEventHandler(target, OnMouse, uint32_t(std::size(kMouseEvents)), kMouseEvents, this, &handlers_[0]);
  InstallEventHandler(target, OnWheel, uint32_t(std::size(kWheelEvents)), kWheelEvents, this, &handlers_[1]);
  InstallEventHandler(target, OnDragRegion, uint32_t(std::size(kDragRegionEvents)), kDragRegionEvents, this,
                      &handlers_[2]);
  InstallEventHandler(target, OnZoom, uint32_t(std::size(kZoomEvents)), kZoomEvents, this, &handlers_[3]);
  InstallEventHandler(target, OnBoundsChanged, uint32_t(std::size(kBoundsEvents)), kBoundsEvents, this, &handlers_[4]);
  InstallEventHandler(target, OnFocus, uint32_t(std::size(kFocusEvents)), kFocusEvents, this, &handlers_[5]);
  InstallEventHandler(target, OnResizeRegion, uint32_t(std::size(kResizeRegionEvents)), kResizeRegionEvents, this,
                      &handlers_[6]);
}

AFXWindowEventHandlers::~AFXWindowEventHandlers() {
  for (EventHandlerRef& h : handlers_)
    if (h) RemoveEventHandler(h);
}

OSStatus AFXWindowEventHandlers::OnMouse(EventHandlerCallRef, EventRef event, void* data) {
  // The state names the event only while it is handled; nested tracking
  // loops put theirs back.
  const AFXMouseEventState saved = gMouseEvent;
  OSStatus r = static_cast<AFXWindowEventHandlers*>(data)->RouteMouse(event);
  // Only the event reference is put back. The button, click count, modifiers and tablet values
  // stay as the latest event set them.
  gMouseEvent.event = saved.event;
  return r;
}

OSStatus AFXWindowEventHandlers::RouteMouse(EventRef event) {
  const bool isWindow = GetEventClass(event) == kEventClassWindow;
  const EventKind kind = GetEventKind(event);
  const bool up = !isWindow && kind == kEventMouseUp;
  const bool moved = !isWindow && (kind == kEventMouseMoved || kind == kEventMouseDragged);
  AFXMouseEventState& state = gMouseEvent;
  state.event = event;
  // Events that lack a parameter leave its field at 0; a plain move, for example, has no button.
  state.button = EventValue<EventMouseButton>(event, kEventParamMouseButton, typeMouseButton, 0);
  state.clickCount = EventValue<UInt32>(event, kEventParamClickCount, typeUInt32, 0);
  state.modifiers = EventValue<UInt32>(event, kEventParamKeyModifiers, typeUInt32, 0);
  if (moved) {
    // Tablet data is read from moves only. A point event updates the pressure and leaves the
    // proximity alone, a proximity event does the opposite, and an ordinary move resets the
    // proximity.
    const UInt32 tablet = EventValue<UInt32>(event, kEventParamTabletEventType, typeUInt32, 0);
    if (tablet == kEventTabletPoint)
      state.tabletPressure =
          EventValue(event, kEventParamTabletPointRec, typeTabletPointRec, TabletPointRec()).pressure;
    else if (tablet == kEventTabletProximity)
      state.tabletProximity =
          EventValue(event, kEventParamTabletProximityRec, typeTabletProximityRec, TabletProximityRec()).enterProximity;
    else
      state.tabletProximity = 0;
  }
  // A right click: the secondary button, or Control held, except a release
  // with Control while both buttons are down (the other button's release).
  const bool right = state.button == 2 || ((state.modifiers & kControlKeys) != 0 && !(up && AreBothButtonsDown()));
  // Sets the plain Control bit for every kind of right click, so code that tests 0x1000 sees the
  // secondary button and the right Control key (0x8000) as well.
  const uint32_t modifiers = right ? state.modifiers | kControlBit : state.modifiers;
  const Point global = EventPoint(event);

  // A capturing host gets every press, release and move in its own coordinates, even outside its
  // pane, and the kit sees none of them.
  if (AFXHost* capture = AFXHost::GetCapture()) {
    const Point p = HostPoint(capture, global);
    if (up) {
      capture->OnMouseUp(right, p, modifiers);
      AfxSetIdlePending();
    } else if (moved) {
      capture->OnMouseMove(p, modifiers);
    } else {
      capture->OnMouseDown(right, int(state.clickCount), p, modifiers);
      AfxSetIdlePending();
    }
    return noErr;
  }

  EventRecord record;
  MakeNullEventRecord(&record);
  // The kit takes classic event kinds; a move has none, so it travels as a null event.
  record.what = up ? mouseUp : isWindow ? mouseDown : nullEvent;
  record.where = global;
  record.modifiers = UInt16(modifiers);
  // Stays in force until this method returns, so the kit's callbacks into HostClick and
  // HostMouseUp get the answer worked out above.
  StRoutedRight routed(right);
  if (up) {
    AFXMouseUpTarget* target = AfxGetMouseUpTarget();
    // With no pane waiting, the release is left to other handlers.
    if (!target) return eventNotHandledErr;
    target->EventMouseUp(record);
    AfxSetIdlePending();
    return noErr;
  }
  if (moved) {
    // The cursor, then the kit's mouse-moved step; the application's own
    // watchers (mouse-leave tracking, the glued panels' zones) still see the
    // move. A host may close the window meanwhile.
    AFXWindowHandler* owner = owner_;
    // The window reference is copied beforehand, because adjusting the cursor may destroy both the
    // owner and this object. Afterwards only the locals are used.
    const WindowRef window = owner->GetMacWindow();
    owner->AdjustCursorAt(global, record);
    // Looks the window up by its reference instead of touching owner, which may be gone.
    if (LWindow::FetchWindowObject(window) == owner) owner->MouseMoved(global, record);
    return eventNotHandledErr;
  }
  // A click count that is missing or 0 is raised to 1, so the kit always gets a real click.
  owner_->ClickInContent(record, UInt16(std::max<UInt32>(state.clickCount, 1)));
  AfxSetIdlePending();
  return noErr;
}

OSStatus AFXWindowEventHandlers::OnWheel(EventHandlerCallRef, EventRef event, void*) {
  const EventMouseWheelAxis axis = EventValue<EventMouseWheelAxis>(event, kEventParamMouseWheelAxis, typeMouseWheelAxis,
                                                                   EventMouseWheelAxis(0xFFFF));
  // Accepts the horizontal axis 0 and the vertical axis 1. The default 0xFFFF makes an event
  // without an axis fail here.
  if (axis != 0 && axis != 1) return eventNotHandledErr;
  const SInt32 delta = EventValue<SInt32>(event, kEventParamMouseWheelDelta, typeSInt32, 0);
  uint32_t modifiers = EventValue<UInt32>(event, kEventParamKeyModifiers, typeUInt32, 0);
  if (axis == 0) modifiers |= kShiftBit;  // a sideways wheel scrolls as Shift and the wheel do
  const Point global = EventPoint(event);
  AFXHost* host = AFXHost::HostFromPoint(global);
  // A list or scroller inside the host's pane scrolls itself; the host
  // hears of the wheel when none of them takes it.
  // (Command, Option and Control with the wheel mean something else: zoom.)
  if (!(modifiers & (kCommandBit | kOptionBit | kControlBit))) {
    WindowRef hit = nullptr;
    if (FindWindow(global, &hit) == inContent)
      if (LWindow* window = LWindow::FetchWindowObject(hit);
          window && window->WheelAt(global, delta, (modifiers & kShiftBit) != 0, host ? host->GetPane() : nullptr))
        return noErr;
  }
  if (!host) return eventNotHandledErr;
  // The delta fills the upper half of the first parameter and the modifiers the lower: delta -1
  // with Shift gives 0xFFFF0200. The point stays global.
  host->SendMessage(WM_MOUSEWHEEL, WPARAM((uint32_t(delta) << 16) | (modifiers & 0xFFFF)), MakePointParam(global));
  AfxSetIdlePending();
  return noErr;
}

OSStatus AFXWindowEventHandlers::OnDragRegion(EventHandlerCallRef, EventRef event, void* data) {
  auto* owner = static_cast<AFXWindowEventHandlers*>(data)->owner_;
  // When the owner declines, the event goes on to the standard window drag.
  return owner->DragWithinFreeDesktop(EventPoint(event)) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
}

OSStatus AFXWindowEventHandlers::OnFocus(EventHandlerCallRef, EventRef event, void* data) {
  AFXWindowHandler* owner = static_cast<AFXWindowEventHandlers*>(data)->owner_;
  const bool selected = GetEventKind(event) == kEventWindowFocusAcquired;
  WindowRef window = EventValue<WindowRef>(event, kEventParamDirectObject, typeWindowRef, nullptr);
  AFXWindowHandler* named = owner;
  // An event about another window goes to that window's host when it has
  // one; otherwise this window's host hears of it.
  if (window && window != owner->GetMacWindow())
    if (auto* other = dynamic_cast<AFXWindowHandler*>(LWindow::FetchWindowObject(window))) named = other;
  named->SendWindowSelected(selected);
  // Reported as not handled even though the host was told, so the system's own focus handling
  // still runs.
  return eventNotHandledErr;
}

OSStatus AFXWindowEventHandlers::OnResizeRegion(EventHandlerCallRef, EventRef event, void* data) {
  // ClickInGrow takes a classic mouse-down, so one is built from the event. Returning noErr keeps
  // the standard resizing from running as well.
  EventRecord record;
  MakeNullEventRecord(&record);
  record.what = mouseDown;
  record.where = EventPoint(event);
  record.modifiers = UInt16(EventValue<UInt32>(event, kEventParamKeyModifiers, typeUInt32, 0));
  static_cast<AFXWindowEventHandlers*>(data)->owner_->ClickInGrow(record);
  return noErr;
}

OSStatus AFXWindowEventHandlers::OnZoom(EventHandlerCallRef, EventRef, void* data) {
  static_cast<AFXWindowEventHandlers*>(data)->owner_->SetZoomedStateToFreeDesktop();
  return eventNotHandledErr;  // the window manager zooms to it
}

OSStatus AFXWindowEventHandlers::OnBoundsChanged(EventHandlerCallRef, EventRef, void* data) {
  static_cast<AFXWindowEventHandlers*>(data)->owner_->AdjustToWindowBounds();
  return noErr;
}

// AFXWindowHandler ---------------------------------------------------------------

AFXWindowHandler::AFXWindowHandler(AFXHost* host, uint32_t kitAttributes, const Rect& bounds, LCommander* super)
    : LToolbarWindow(ClassOf(kitAttributes), AttributesOf(kitAttributes), bounds, "", super),
      link_(host),
      kitAttributes_(kitAttributes) {
  SetTarget(host);
  if (host) host->AttachPane(this, true);
  // Installed once the host is attached, so the first event already finds it.
  events_ = std::make_unique<AFXWindowEventHandlers>(this);
  gWindowListChanged = true;
}

AFXWindowHandler::~AFXWindowHandler() {
  // The event handlers go first, so no Carbon event reaches a window that is half torn down.
  // PaneGone comes last, because it messages the host and may lead to the host's end.
  events_.reset();
  gWindowListChanged = true;
  AfxForgetRememberedTarget(this);
  ClearTarget();
  link_.PaneGone(this);
}

void AFXWindowHandler::GetFrameInsets(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) const {
  // The insets are the frame's thickness on each side: a structure top of 22 and a content top of
  // 44 give 22 for the top.
  Rect s, c;
  GetWindowBounds(GetMacWindow(), kWindowStructureRgn, &s);
  GetWindowBounds(GetMacWindow(), kWindowContentRgn, &c);
  *left = int16_t(c.left - s.left);
  *top = int16_t(c.top - s.top);
  *right = int16_t(s.right - c.right);
  *bottom = int16_t(s.bottom - c.bottom);
}

void AFXWindowHandler::AttemptClose() {
  if (GetHost()) {
    SendToTarget(WM_CLOSE, 0, 0);  // may delete this handler
    return;
  }
  LWindow::AttemptClose();
}

LCommander* AFXWindowHandler::DocumentCommander() {
  // Only floating windows that aren't modal pass commands on. Modal and ordinary document windows
  // get null and keep to the kit's chain.
  if (!(kitAttributes_ & windAttr_Floating) || (kitAttributes_ & windAttr_Modal)) return nullptr;
  AFXHost* document = AfxGetActiveDocumentHost();
  LCommander* c = document && AfxIsLiveHost(document) ? document->GetWindow() : nullptr;
  // Returning null for the window itself keeps a command from being sent back to where it came
  // from.
  if (!c || c == this) return nullptr;
  // The commander that has the keyboard when the document window is in
  // front.
  while (c->GetLatentSub()) c = c->GetLatentSub();
  return c;
}

bool AFXWindowHandler::ObeyCommand(CommandT command, void* ioParam) {
  bool handled;
  bool r = HostCommand(GetHost(), command, ioParam, &handled);
  // The handled flag is tested and not the result, since a command can be settled with the answer
  // false.
  if (handled) return r;
  // A floating panel hands the commands it has no use for to the front
  // document window, whose chain ends at the application as the panel's
  // does.
  if (command >= 0 && command < 0x10000)
    if (LCommander* document = DocumentCommander()) return document->ProcessCommand(command, ioParam);
  return LWindow::ObeyCommand(command, ioParam);
}

void AFXWindowHandler::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                         unsigned char* name) {
  // Follows the same route as ObeyCommand (host, document, kit), so a panel's buttons and menu
  // items reflect the place where their command would go.
  if (HostCommandStatus(GetHost(), command, enabled, usesMark, mark, name)) return;
  if (command >= 0 && command < 0x10000)
    if (LCommander* document = DocumentCommander()) {
      document->ProcessCommandStatus(command, enabled, usesMark, mark, name);
      return;
    }
  LWindow::FindCommandStatus(command, enabled, usesMark, mark, name);
}

// The host sees the key first. The mask 0x1900 is Command (0x0100), Option (0x0800) and Control
// (0x1000); Tab with any of them skips LWindow's handling and goes to the plain commander's.
bool AFXWindowHandler::HandleKeyPress(const EventRecord& event) {
  if (HostKey(GetHost(), event)) return true;
  // Tab with Command, Option or Control held is a key, not field navigation.
  if (event.what != keyUp && (event.message & charCodeMask) == 0x09 && (event.modifiers & 0x1900))
    return LCommander::HandleKeyPress(event);
  return LWindow::HandleKeyPress(event);
}

bool AFXWindowHandler::AllowBeTarget(LCommander* newTarget) {
  // While a modal loop runs, only commanders inside modal windows take keys.
  return LWindow::AllowBeTarget(newTarget);
}

void AFXWindowHandler::ActivateSelf() {
  // The kit's activation runs first, so the host finds the window already active when it gets the
  // message.
  LWindow::ActivateSelf();
  SendToTarget(WM_ACTIVATE, 1, 0);
  gWindowListChanged = true;
}

void AFXWindowHandler::DeactivateSelf() { SendToTarget(WM_ACTIVATE, 0, 0); }

void AFXWindowHandler::SendWindowSelected(bool selected) { SendToTarget(WM_MAC_WINDOWSELECTED, selected ? 1 : 0, 0); }

namespace {
// WM_SIZE after a frame resize: w is the kit's refresh flag, l the new
// frame in port coordinates (valid during the call only).
void SendFrameSize(LPane* pane, AFXMessageSource* source, int16_t dw, int16_t dh, bool refresh) {
  // A resize by nothing sends no message.
  if (dw == 0 && dh == 0) return;
  Rect frame;
  pane->CalcPortFrameRect(frame);
  source->SendToTarget(WM_SIZE, refresh ? 1 : 0, reinterpret_cast<LPARAM>(&frame));
}
}  // namespace

void AFXWindowHandler::ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) {
  // The kit resizes first, because SendFrameSize reads the frame back from the pane and must
  // report the new one.
  LToolbarWindow::ResizeFrameBy(dw, dh, refresh);
  SendFrameSize(this, this, dw, dh, refresh);
}

void AFXView::ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) {
  LView::ResizeFrameBy(dw, dh, refresh);
  SendFrameSize(this, this, dw, dh, refresh);
}

void AFXWindowHandler::DrawSelf() {
  // The background message goes before the paint message, so the host's drawing lands on top of
  // it.
  SendToTarget(WM_ERASEBKGND, 0, 0);
  SendToTarget(WM_PAINT, 0, 0);
}

void AFXWindowHandler::BeTarget() { SendToTarget(WM_SETFOCUS, 0, reinterpret_cast<LPARAM>(AfxRememberedTarget())); }

void AFXWindowHandler::DontBeTarget() { SendToTarget(WM_KILLFOCUS, 0, 0); }

// Takes the window's structure s, the whole screen r and the free desktop d, and answers how far
// to move right and down. With a screen left of 0 and a free left of 60, a window at 20 moves by
// 40, while one at 80, or at -10 partly off the screen, stays. Only the left and top edges are
// looked at.
void PushOutFromDockedBars(const Rect& s, const Rect& r, const Rect& d, int* dh, int* dv) {
  *dh = r.left <= s.left && s.left <= d.left ? d.left - s.left : 0;
  *dv = r.top <= s.top && s.top <= d.top ? d.top - s.top : 0;
}

bool AFXWindowHandler::DragWithinFreeDesktop(Point start) {
  // Floating and modal windows are left to the standard drag.
  if (kitAttributes_ & (windAttr_Floating | windAttr_Modal)) return false;
  WindowRef w = GetMacWindow();
  Rect before, limit;
  GetWindowBounds(w, kWindowContentRgn, &before);
  AfxGetFreeDesktopRect(nullptr, &limit, &before);
  DragWindow(w, start, &limit);  // selects the window unless Command is held
  // The window may have been closed during the drag; nothing of it may be used then, and the event
  // counts as handled.
  if (!IsValidWindowPtr(w)) return true;
  Rect s, r, d;
  GetWindowBounds(w, kWindowStructureRgn, &s);
  // Without screen bounds the window's own rectangle stands in, so the test against the screen
  // edge always passes and only the free desktop decides.
  if (GetAvailableWindowPositioningBounds(nullptr, &r) != noErr) r = s;
  AfxGetFreeDesktopRect(nullptr, &d, &s);
  int dh, dv;
  PushOutFromDockedBars(s, r, d, &dh, &dv);
  Rect after;
  GetWindowBounds(w, kWindowContentRgn, &after);
  if (dh || dv) {
    // The offset was worked out from the structure but can be applied to the content, since the
    // two move together.
    OffsetRect(&after, int16_t(dh), int16_t(dv));
    SetWindowBounds(w, kWindowContentRgn, &after);
  }
  // A click that didn't move the window leaves its bars where they are.
  if (!SameRect(after, before))
    if (AFXToolbarServices* bars = AfxGetToolbarServices()) bars->RepositionOwnedBars(this);
  return true;
}

void AFXWindowHandler::SetZoomedStateToFreeDesktop() {
  WindowRef w = GetMacWindow();
  Rect content, zoomed;
  GetWindowBounds(w, kWindowContentRgn, &content);
  // The free desktop limits the whole window, while the standard state describes its content, so
  // the frame's insets are taken off each side: a free top of 22 and a title bar of 22 give a
  // content top of 44.
  AfxGetFreeDesktopRect(nullptr, &zoomed, &content);
  int16_t left, top, right, bottom;
  GetFrameInsets(&left, &top, &right, &bottom);
  zoomed.left = int16_t(zoomed.left + left);
  zoomed.top = int16_t(zoomed.top + top);
  zoomed.right = int16_t(zoomed.right - right);
  zoomed.bottom = int16_t(zoomed.bottom - bottom);
  HISize minimum, maximum;
  if (GetWindowResizeLimits(w, &minimum, &maximum) == noErr) {
    // Compared as doubles, because a maximum size can be far beyond 16 bits; the smaller value is
    // narrowed only afterwards.
    zoomed.right = int16_t(std::min<double>(zoomed.right, zoomed.left + maximum.width));
    zoomed.bottom = int16_t(std::min<double>(zoomed.bottom, zoomed.top + maximum.height));
  }
  // If the insets and limits leave no area, the previous standard state stays.
  if (zoomed.right > zoomed.left && zoomed.bottom > zoomed.top) SetWindowStandardState(w, &zoomed);
}

void AFXWindowHandler::AdjustToWindowBounds() {
  Rect port;
  GetWindowPortBounds(GetMacWindow(), &port);
  // Compares the window's real size with the frame the kit remembers: a port 500 wide against a
  // frame of 480 gives 20. A plain move gives 0 for both, and the resize is skipped.
  const int16_t dw = int16_t(port.right - port.left - frameSize_.width);
  const int16_t dh = int16_t(port.bottom - port.top - frameSize_.height);
  if (dw || dh) {
    ResizeFrameBy(dw, dh, true);  // tells the host (WM_SIZE)
    // Keeps the scrollable image as large as the frame after each resize.
    ResizeImageTo(frameSize_.width, frameSize_.height, true);
  }
  // Runs after moves and resizes alike, so owned bars follow the window in both cases.
  WindowMoved();
}

void AFXWindowHandler::ClickInContent(const EventRecord& record, UInt16 clickCount) {
  ClickContent(record, clickCount);
}

void AFXWindowHandler::AdjustCursorAt(Point global, const EventRecord& record) {
  Point port = global;
  GlobalToPortPoint(port);
  // When no pane lies under the pointer, the window itself adjusts the cursor.
  LPane* pane = FindDeepSubPaneContaining(port.h, port.v);
  (pane ? pane : this)->AdjustMouse(port, record, nullptr);
}

void AFXWindowHandler::ClickSelf(const SMouseDownEvent& event) {
  if (AFXHost* host = GetHost()) HostClick(host, this, event);
}

void AFXWindowHandler::EventMouseUp(const EventRecord& record) { HostMouseUp(GetHost(), record); }

void AFXWindowHandler::AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) {
  if (AFXHost* host = GetHost())
    HostCursor(this, host, event);
  else
    LToolbarWindow::AdjustMouseSelf(portPt, event, mouseRgn);
}

// AFXView --------------------------------------------------------------------------

AFXView::AFXView(AFXHost* host, const SPaneInfo& pane, const SViewInfo& view, LCommander* super)
    : LView(pane, view), LCommander(super), link_(host) {
  // Unlike a window handler, a view doesn't attach itself to its host here; Create does that after
  // construction.
  SetTarget(host);
}

AFXView::~AFXView() {
  // The view drops out as remembered target and message source before PaneGone, which may end the
  // host's life.
  AfxForgetRememberedTarget(this);
  ClearTarget();
  link_.PaneGone(this);
}

LCommander* AFXView::DocumentCommander() {
  // A view whose commands pass through its window leaves them to it.
  auto* window = dynamic_cast<AFXWindowHandler*>(GetWindow());
  if (!window) return nullptr;
  // If the window is among this view's super commanders, a refused command reaches it anyway and
  // it asks the document. Null keeps the document from being asked twice.
  for (LCommander* c = GetSuperCommander(); c; c = c->GetSuperCommander())
    if (c == window) return nullptr;
  return window->DocumentCommander();
}

bool AFXView::ObeyCommand(CommandT command, void* ioParam) {
  bool handled;
  // The same order as in a window: the host, then the document for commands 0 to 0xFFFF, then the
  // commander chain.
  bool r = HostCommand(GetHost(), command, ioParam, &handled);
  if (handled) return r;
  if (command >= 0 && command < 0x10000)
    if (LCommander* document = DocumentCommander()) return document->ProcessCommand(command, ioParam);
  return LCommander::ObeyCommand(command, ioParam);
}

void AFXView::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) {
  if (HostCommandStatus(GetHost(), command, enabled, usesMark, mark, name)) return;
  if (command >= 0 && command < 0x10000)
    if (LCommander* document = DocumentCommander()) {
      document->ProcessCommandStatus(command, enabled, usesMark, mark, name);
      return;
    }
  LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
}

bool AFXView::HandleKeyPress(const EventRecord& event) {
  if (HostKey(GetHost(), event)) return true;
  return LCommander::HandleKeyPress(event);
}

void AFXView::DrawSelf() {
  SendToTarget(WM_ERASEBKGND, 0, 0);
  SendToTarget(WM_PAINT, 0, 0);
}

void AFXView::ClickSelf(const SMouseDownEvent& event) {
  if (AFXHost* host = GetHost()) HostClick(host, this, event);
}

void AFXView::EventMouseUp(const EventRecord& record) { HostMouseUp(GetHost(), record); }

void AFXView::AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) {
  if (AFXHost* host = GetHost())
    HostCursor(this, host, event);
  else
    LView::AdjustMouseSelf(portPt, event, mouseRgn);
}

// Plain host panes -------------------------------------------------------------------

SPaneInfo HostPaneInfo(uint32_t style, const Rect& rect, int32_t id, AFXHost* parent) {
  auto* view = parent ? dynamic_cast<LView*>(parent->GetPane()) : nullptr;
  // A pane needs a parent host whose own pane is a view. Anything else, a null parent included, is
  // an exception and not an error code.
  if (!view) throw kErrNilP;
  SPaneInfo info;
  info.paneID = id;
  info.width = int16_t(rect.right - rect.left);
  info.height = int16_t(rect.bottom - rect.top);
  info.left = rect.left;
  info.top = rect.top;
  // The visible bit is read here, and the four lowest style bits below fill the bindings in the
  // order 4, 1, 8, 2. A style ending in 5 sets the first two and leaves the others off.
  info.visible = (style & 0x10000000u) != 0;
  info.bindings = {(style & 0x4) != 0, (style & 0x1) != 0, (style & 0x8) != 0, (style & 0x2) != 0};
  info.superView = view;
  return info;
}

AFXView* AFXHost::MakeCreatedPane(const SPaneInfo& info, LCommander* super) {
  return new AFXView(this, info, SViewInfo{}, super);
}

int AFXHost::Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  SetParent(parent);
  // Must come before the parent is used below, because this call throws when the parent is null.
  SPaneInfo info = HostPaneInfo(style, rect, id, parent);
  // Names this host as the one being created just while its pane is constructed; the mark is
  // cleared before the pane is attached.
  AfxSetCreatingHost(this);
  AFXView* pane = MakeCreatedPane(info, parent->GetSuperCommander());
  AfxSetCreatingHost(nullptr);
  AttachPane(pane, true);
  // Comes after the attachment, so the host already has its pane when creation is finished.
  pane->FinishCreate();
  if (style & 0x08000000u)
    pane->Disable();
  else
    pane->Enable();
  if (style & 0x10u) EnableDropTarget();
  if (style & 0x10000000u) pane->Show();
  // Always 1 when it returns; an unusable parent leaves by exception instead.
  return 1;
}
