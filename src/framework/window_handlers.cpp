// Window and view handlers, and the creation of plain host panes.
#include "framework/window_handlers.h"

#include <algorithm>
#include <iterator>

#include "framework/application.h"
#include "framework/event_loop.h"
#include "framework/toolbar_services.h"
#include "platform/kit/controls.h"

namespace {

bool gWindowListChanged = false;

constexpr EventTypeSpec kHandlerEvents[] = {{kEventClassWindow, kEventWindowClickContentRgn},
                                            {kEventClassWindow, kEventWindowClickDragRgn},
                                            {kEventClassWindow, kEventWindowZoom}};

// What window and view handlers share: the private commands and the
// commands below 0x10000 go to the host; true when handled.
bool HostCommand(AFXHost* host, CommandT command, void* ioParam, bool* handled) {
  *handled = true;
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
  if (command == kCmdPreTranslate) return host->PreTranslateMessage(static_cast<MSG_RECORD*>(ioParam)) != 0;
  if (command == kCmdMenuFont) {
    host->SendMessage(WM_MENUFONT, reinterpret_cast<WPARAM>(ioParam), 0);
    return true;
  }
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
  CCmdUI ui(uint32_t(command), &enabled, &usesMark, &mark, name);
  return (host->SendMessage(kMsgCommandState + uint32_t(command), WPARAM(command), reinterpret_cast<LPARAM>(&ui)) &
          0xFF) != 0;
}

// WM_KEYDOWN, then WM_CHAR; true when the host took either.
bool HostKey(AFXHost* host, const EventRecord& event) {
  if (!host || event.what == keyUp) return false;
  uint32_t code = (event.message & keyCodeMask) >> 8;
  host->SendMessage(WM_KEYDOWN, WPARAM(code & 0xFF), LPARAM(uint32_t(event.modifiers) << 16));
  if (host->Handled() && AfxIsLiveHost(host)) return true;
  if (!AfxIsLiveHost(host)) return true;
  host->SendMessage(WM_CHAR, WPARAM(event.message & charCodeMask), LPARAM(code << 8));
  return AfxIsLiveHost(host) ? host->Handled() : true;
}

}  // namespace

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
  if (!(kit & windAttr_TitleBar)) a |= kWindowNoTitleBarAttribute;
  *attributes = a;
}

AFXHost* AFXHostLink::Host() const { return AfxIsLiveHost(host_) && host_->Serial() == serial_ ? host_ : nullptr; }

void AFXHostLink::PaneGone(LPane* pane) {
  AFXHost* host = Host();
  if (!host || host->GetPane() != pane) return;
  host->DisownPane();
  host->SendMessage(WM_FINALDETACH, 0, 0);
  if ((host = Host()) && host->GetPane() == pane) host->Detach();
}

// AFXWindowHandler ---------------------------------------------------------------

namespace {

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

AFXWindowHandler::AFXWindowHandler(AFXHost* host, uint32_t kitAttributes, const Rect& bounds, LCommander* super)
    : LWindow(ClassOf(kitAttributes), AttributesOf(kitAttributes), bounds, "", super),
      link_(host),
      kitAttributes_(kitAttributes) {
  SetTarget(host);
  if (host) host->AttachPane(this, true);
  InstallEventHandler(GetWindowEventTarget(GetMacWindow()), HandleEvent, uint32_t(std::size(kHandlerEvents)),
                      kHandlerEvents, this, &handler_);
  gWindowListChanged = true;
}

AFXWindowHandler::~AFXWindowHandler() {
  if (handler_) RemoveEventHandler(handler_);
  gWindowListChanged = true;
  AfxForgetRememberedTarget(this);
  ClearTarget();
  link_.PaneGone(this);
}

void AFXWindowHandler::GetFrameInsets(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) const {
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

bool AFXWindowHandler::ObeyCommand(CommandT command, void* ioParam) {
  bool handled;
  bool r = HostCommand(GetHost(), command, ioParam, &handled);
  if (handled) return r;
  return LWindow::ObeyCommand(command, ioParam);
}

void AFXWindowHandler::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                         unsigned char* name) {
  if (HostCommandStatus(GetHost(), command, enabled, usesMark, mark, name)) return;
  LWindow::FindCommandStatus(command, enabled, usesMark, mark, name);
}

bool AFXWindowHandler::HandleKeyPress(const EventRecord& event) {
  if (HostKey(GetHost(), event)) return true;
  return LWindow::HandleKeyPress(event);
}

bool AFXWindowHandler::AllowBeTarget(LCommander* newTarget) {
  // While a modal loop runs, only commanders inside modal windows take keys.
  return LWindow::AllowBeTarget(newTarget);
}

void AFXWindowHandler::ActivateSelf() {
  LWindow::ActivateSelf();
  SendToTarget(WM_ACTIVATE, 1, 0);
  SendToTarget(WM_MAC_WINDOWSELECTED, 1, 0);
  gWindowListChanged = true;
}

void AFXWindowHandler::DeactivateSelf() {
  SendToTarget(WM_ACTIVATE, 0, 0);
  SendToTarget(WM_MAC_WINDOWSELECTED, 0, 0);
}

void AFXWindowHandler::DrawSelf() {
  SendToTarget(WM_ERASEBKGND, 0, 0);
  SendToTarget(WM_PAINT, 0, 0);
}

void AFXWindowHandler::BeTarget() { SendToTarget(WM_SETFOCUS, 0, reinterpret_cast<LPARAM>(AfxRememberedTarget())); }

void AFXWindowHandler::DontBeTarget() { SendToTarget(WM_KILLFOCUS, 0, 0); }

void PushOutFromDockedBars(const Rect& s, const Rect& r, const Rect& d, int* dh, int* dv) {
  *dh = r.left <= s.left && s.left <= d.left ? d.left - s.left : 0;
  *dv = r.top <= s.top && s.top <= d.top ? d.top - s.top : 0;
}

bool AFXWindowHandler::DragWithinFreeDesktop(Point start) {
  if (kitAttributes_ & (windAttr_Floating | windAttr_Modal)) return false;
  WindowRef w = GetMacWindow();
  Rect before, limit;
  GetWindowBounds(w, kWindowContentRgn, &before);
  AfxGetFreeDesktopRect(nullptr, &limit, &before);
  DragWindow(w, start, &limit);  // selects the window unless Command is held
  if (!IsValidWindowPtr(w)) return true;
  Rect s, r, d;
  GetWindowBounds(w, kWindowStructureRgn, &s);
  if (GetAvailableWindowPositioningBounds(nullptr, &r) != noErr) r = s;
  AfxGetFreeDesktopRect(nullptr, &d, &s);
  int dh, dv;
  PushOutFromDockedBars(s, r, d, &dh, &dv);
  Rect after;
  GetWindowBounds(w, kWindowContentRgn, &after);
  if (dh || dv) {
    OffsetRect(&after, int16_t(dh), int16_t(dv));
    SetWindowBounds(w, kWindowContentRgn, &after);
  }
  if (!SameRect(after, before))
    if (AFXToolbarServices* bars = AfxGetToolbarServices()) bars->RepositionOwnedBars(this);
  return true;
}

void AFXWindowHandler::SetZoomedStateToFreeDesktop() {
  WindowRef w = GetMacWindow();
  Rect content, zoomed;
  GetWindowBounds(w, kWindowContentRgn, &content);
  AfxGetFreeDesktopRect(nullptr, &zoomed, &content);
  int16_t left, top, right, bottom;
  GetFrameInsets(&left, &top, &right, &bottom);
  zoomed.left = int16_t(zoomed.left + left);
  zoomed.top = int16_t(zoomed.top + top);
  zoomed.right = int16_t(zoomed.right - right);
  zoomed.bottom = int16_t(zoomed.bottom - bottom);
  HISize minimum, maximum;
  if (GetWindowResizeLimits(w, &minimum, &maximum) == noErr) {
    zoomed.right = int16_t(std::min<double>(zoomed.right, zoomed.left + maximum.width));
    zoomed.bottom = int16_t(std::min<double>(zoomed.bottom, zoomed.top + maximum.height));
  }
  if (zoomed.right > zoomed.left && zoomed.bottom > zoomed.top) SetWindowStandardState(w, &zoomed);
}

OSStatus AFXWindowHandler::HandleEvent(EventHandlerCallRef, EventRef event, void* data) {
  auto* self = static_cast<AFXWindowHandler*>(data);
  if (GetEventKind(event) == kEventWindowZoom) {
    self->SetZoomedStateToFreeDesktop();
    return eventNotHandledErr;  // the window manager zooms to it
  }
  if (GetEventKind(event) == kEventWindowClickDragRgn) {
    Point start;
    if (GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof start, nullptr, &start) !=
        noErr)
      GetGlobalMouse(&start);
    return self->DragWithinFreeDesktop(start) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
  }
  AFXHost* capture = AFXHost::GetCapture();
  if (!capture) {
    AfxSetIdlePending();
    return eventNotHandledErr;  // the kit's click in the content
  }
  Point global;
  GetGlobalMouse(&global);
  Point p = global;
  capture->ScreenToClient(&p);
  UInt32 modifiers = GetCurrentEventKeyModifiers();
  UInt32 clicks = 1;
  GetEventParameter(event, kEventParamClickCount, typeUInt32, nullptr, sizeof clicks, nullptr, &clicks);
  capture->OnMouseDown(false, int(clicks), p, modifiers);
  (void)self;
  AfxSetIdlePending();
  return noErr;
}

// AFXView --------------------------------------------------------------------------

AFXView::AFXView(AFXHost* host, const SPaneInfo& pane, const SViewInfo& view, LCommander* super)
    : LView(pane, view), LCommander(super), link_(host) {
  SetTarget(host);
}

AFXView::~AFXView() {
  AfxForgetRememberedTarget(this);
  ClearTarget();
  link_.PaneGone(this);
}

bool AFXView::ObeyCommand(CommandT command, void* ioParam) {
  bool handled;
  bool r = HostCommand(GetHost(), command, ioParam, &handled);
  if (handled) return r;
  return LCommander::ObeyCommand(command, ioParam);
}

void AFXView::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) {
  if (HostCommandStatus(GetHost(), command, enabled, usesMark, mark, name)) return;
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
  AFXHost* host = GetHost();
  if (!host) return;
  Rect frame;
  CalcPortFrameRect(frame);
  Point p{int16_t(event.wherePort.v - frame.top), int16_t(event.wherePort.h - frame.left)};
  uint32_t modifiers = event.macEvent ? event.macEvent->modifiers : 0;
  host->OnMouseDown(false, 1, p, modifiers);
  host->OnMouseUp(false, p, modifiers);
}

// Plain host panes -------------------------------------------------------------------

int AFXHost::Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  SetParent(parent);
  auto* view = parent ? dynamic_cast<LView*>(parent->GetPane()) : nullptr;
  if (!view) throw kErrNilP;
  SPaneInfo info;
  info.paneID = id;
  info.width = int16_t(rect.right - rect.left);
  info.height = int16_t(rect.bottom - rect.top);
  info.left = rect.left;
  info.top = rect.top;
  info.visible = (style & 0x10000000u) != 0;
  info.bindings = {(style & 0x4) != 0, (style & 0x1) != 0, (style & 0x8) != 0, (style & 0x2) != 0};
  info.superView = view;
  AfxSetCreatingHost(this);
  auto* pane = new AFXView(this, info, SViewInfo{}, parent->GetSuperCommander());
  AfxSetCreatingHost(nullptr);
  AttachPane(pane, true);
  pane->FinishCreate();
  if (style & 0x08000000u)
    pane->Disable();
  else
    pane->Enable();
  if (style & 0x10000000u) pane->Show();
  return 1;
}
