// The kit objects that show framework windows and views on screen. A
// handler owns nothing of the program's logic: it turns the kit's calls
// (activation, closing, drawing, keys, commands and their states) into
// framework messages for its host and tells the host when it goes away.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/afx_host.h"
#include "framework/message_source.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"

// The kit's window attribute words (PowerPlant's bits).
enum : uint32_t {
  windAttr_Modal = 0x80000000u,
  windAttr_Floating = 0x40000000u,
  windAttr_Regular = 0x20000000u,
  windAttr_CloseBox = 0x10000000u,
  windAttr_TitleBar = 0x08000000u,
  windAttr_Resizable = 0x04000000u,
  windAttr_SizeBox = 0x02000000u,
  windAttr_Zoomable = 0x01000000u,
  windAttr_ShowNew = 0x00800000u,
  windAttr_Enabled = 0x00400000u,
  windAttr_Targetable = 0x00200000u,
};

// The window class and manager attributes of a kit attribute word.
void KitWindowKind(uint32_t kitAttributes, WindowClass* windowClass, WindowAttributes* attributes);

// Tells a live host that its pane is going away (the final detach).
class AFXHostLink {
 public:
  explicit AFXHostLink(AFXHost* host) : host_(host), serial_(host ? host->Serial() : 0) {}
  AFXHost* Host() const;
  void PaneGone(LPane* pane);

 private:
  AFXHost* host_;
  uint64_t serial_;
};

// What the mouse routing keeps of the mouse event being handled: written
// before anything else, so that hosts can read the button, the click count,
// the modifiers as the event had them and the tablet's pen state.
struct AFXMouseEventState {
  EventRef event = nullptr;  // only while the event is being handled
  uint16_t button = 0;       // 2 the secondary button
  uint32_t clickCount = 0;
  uint32_t modifiers = 0;
  uint16_t tabletPressure = 0;  // of the last tablet point
  uint8_t tabletProximity = 0;  // 1 while the pen is near; 0 for events without tablet data
};
const AFXMouseEventState& AfxCurrentMouseEvent();

// The object that receives mouse-ups after the click it took (a window or
// view whose host got the button-down): one at a time, until another click
// or its end.
class AFXMouseUpTarget {
 public:
  virtual ~AFXMouseUpTarget();
  // The record's point is global; a right click has the Control bit.
  virtual void EventMouseUp(const EventRecord& record) = 0;
};
void AfxSetMouseUpTarget(AFXMouseUpTarget* target);
AFXMouseUpTarget* AfxGetMouseUpTarget();

// A kit window that knows the free desktop left by docked bars.
class LToolbarWindow : public LWindow {
 public:
  using LWindow::LWindow;
  // Sets every window's bounds again to its current bounds (the toolbar
  // manager calls it when docked bars change), front to back.
  static void ReapplyBoundsOfAllWindows();
  // Commands of a floating panel go on to the front document window.
  bool forwardCommands = false;

 protected:
  // The window moved or changed size: the toolbar manager repositions the
  // bars it owns.
  virtual void WindowMoved();
};

class AFXWindowHandler;

// The Carbon event handlers of a framework window: mouse routing (content
// clicks, mouse up, moved and dragged), wheel routing, focus changes, drag
// and resize region clicks, zoom and bounds changes.
class AFXWindowEventHandlers {
 public:
  explicit AFXWindowEventHandlers(AFXWindowHandler* owner);
  ~AFXWindowEventHandlers();
  AFXWindowEventHandlers(const AFXWindowEventHandlers&) = delete;
  AFXWindowEventHandlers& operator=(const AFXWindowEventHandlers&) = delete;

 private:
  static OSStatus OnMouse(EventHandlerCallRef call, EventRef event, void* data);
  static OSStatus OnWheel(EventHandlerCallRef call, EventRef event, void* data);
  static OSStatus OnFocus(EventHandlerCallRef call, EventRef event, void* data);
  static OSStatus OnDragRegion(EventHandlerCallRef call, EventRef event, void* data);
  static OSStatus OnResizeRegion(EventHandlerCallRef call, EventRef event, void* data);
  static OSStatus OnZoom(EventHandlerCallRef call, EventRef event, void* data);
  static OSStatus OnBoundsChanged(EventHandlerCallRef call, EventRef event, void* data);
  static OSStatus OnDragCompleted(EventHandlerCallRef call, EventRef event, void* data);
  OSStatus RouteMouse(EventRef event);
  AFXWindowHandler* owner_;
  EventHandlerRef handlers_[8] = {};
};

class AFXWindowHandler : public LToolbarWindow, public AFXMessageSource, public AFXMouseUpTarget {
 public:
  AFXWindowHandler(AFXHost* host, uint32_t kitAttributes, const Rect& bounds, LCommander* super);
  ~AFXWindowHandler() override;

  AFXHost* GetHost() const { return link_.Host(); }
  void AttemptClose() override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  bool HandleKeyPress(const EventRecord& event) override;
  bool AllowBeTarget(LCommander* newTarget) override;
  // Where a floating panel's commands go when neither it nor what it holds
  // takes them: the commander of the front document window that would have
  // the keyboard (null for other windows, or with no document window).
  LCommander* DocumentCommander();
  uint32_t KitAttributes() const { return kitAttributes_; }
  // The window's frame insets: left, top, right, bottom.
  void GetFrameInsets(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) const;
  // A document window dragged by its title bar stays within the free
  // desktop and is then pushed out from under bars docked at the screen's
  // left and top edges; true when it was dragged this way (floating and
  // modal windows are left to the window manager).
  bool DragWithinFreeDesktop(Point start);
  // The zoomed state: the free desktop less the frame, within the
  // window's largest size.
  void SetZoomedStateToFreeDesktop();
  // Runs on every bounds change: the frame and image follow the port's
  // size, then the window's moved hook runs.
  void AdjustToWindowBounds();
  // The kit's click in the content (a glued panel first tries its frame
  // edges); the record's point is global.
  virtual void ClickInContent(const EventRecord& record, UInt16 clickCount);
  // The cursor for a global point: the pane under it adjusts it (a host's
  // pane sends WM_SETCURSOR and the host's mouse move).
  void AdjustCursorAt(Point global, const EventRecord& record);
  void EventMouseUp(const EventRecord& record) override;
  // The window gained (true) or lost the keyboard focus: WM_MAC_WINDOWSELECTED
  // to the host.
  void SendWindowSelected(bool selected);
  // A frame resized by a non-zero amount tells the host: WM_SIZE with the
  // refresh flag and the new frame.
  void ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) override;

 protected:
  void ActivateSelf() override;
  void DeactivateSelf() override;
  void DrawSelf() override;
  void BeTarget() override;
  void DontBeTarget() override;
  void ClickSelf(const SMouseDownEvent& event) override;
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;
  // Kit attribute bits that the system window was made without (a glued
  // panel resizes itself, with no size box of the system).
  void AddKitAttributes(uint32_t bits) { kitAttributes_ |= bits; }

 private:
  AFXHostLink link_;
  uint32_t kitAttributes_;
  std::unique_ptr<AFXWindowEventHandlers> events_;
};

// The content view of a host inside a window built by others: a kit view
// that can hold the keyboard target.
class AFXView : public LView, public LCommander, public AFXMessageSource, public AFXMouseUpTarget {
 public:
  AFXView(AFXHost* host, const SPaneInfo& pane, const SViewInfo& view, LCommander* super);
  ~AFXView() override;
  AFXHost* GetHost() const { return link_.Host(); }
  // The front document window's commander, for a view in a floating
  // panel whose commands do not pass through the panel's window.
  LCommander* DocumentCommander();
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  bool HandleKeyPress(const EventRecord& event) override;
  void EventMouseUp(const EventRecord& record) override;
  void ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) override;

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;

 private:
  AFXHostLink link_;
};

// Where a window dragged to `s` (its structure) moves so that it does not
// stay under docked bars: `r` is the screen's available area and `d` the
// free desktop; an edge between the two goes to the free desktop's edge.
void PushOutFromDockedBars(const Rect& s, const Rect& r, const Rect& d, int* dh, int* dv);

// The window-list-changed flag (the Window menu rebuilds when it is set).
bool AfxWindowListChanged();
void AfxSetWindowListChanged(bool changed);
