// The window manager of the window platform: windows in one z-ordered list
// kept in layers (help over modal over floating, utility and toolbar over
// documents), each shown by one layer of the screen that holds its frame
// (title bar with close and zoom boxes, grow box) and its content, whose
// port draws into the layer's pixels. Update regions collect what must be
// drawn; before each wait the manager sends update events, draws frames and
// presents the screen. Clicks go to the window under the mouse through its
// event target, where the standard behaviour drags, resizes, closes and
// zooms; while an application-modal window runs, clicks elsewhere beep.
#pragma once

#include <string>

#include "platform/carbon/carbon_events.h"
#include "platform/qd/port.h"
#include "platform/qd/quartz.h"

namespace vx::display {
class Backend;
}

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;
using WindowPtr = WindowRef;
using WindowClass = UInt32;
using WindowAttributes = UInt32;
using WindowRegionCode = UInt16;
using WindowPartCode = int16_t;
using HISize = CGSize;

enum : WindowClass {
  kAlertWindowClass = 1,
  kMovableAlertWindowClass = 2,
  kModalWindowClass = 3,
  kMovableModalWindowClass = 4,
  kFloatingWindowClass = 5,
  kDocumentWindowClass = 6,
  kUtilityWindowClass = 8,
  kHelpWindowClass = 10,
  kSheetWindowClass = 11,
  kToolbarWindowClass = 12,
  kPlainWindowClass = 13,
  kOverlayWindowClass = 14,
  kSheetAlertWindowClass = 15,
  kAltPlainWindowClass = 16,
  kDrawerWindowClass = 20,
  kAllWindowClasses = 0xFFFFFFFF,
};

enum : WindowAttributes {
  kWindowNoAttributes = 0,
  kWindowCloseBoxAttribute = 1u << 0,
  kWindowHorizontalZoomAttribute = 1u << 1,
  kWindowVerticalZoomAttribute = 1u << 2,
  kWindowFullZoomAttribute = kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute,
  kWindowCollapseBoxAttribute = 1u << 3,
  kWindowResizableAttribute = 1u << 4,
  kWindowNoTitleBarAttribute = 1u << 9,
  kWindowDoesNotCycleAttribute = 1u << 15,
  kWindowNoUpdatesAttribute = 1u << 16,
  kWindowNoActivatesAttribute = 1u << 17,
  kWindowCompositingAttribute = 1u << 19,
  kWindowNoShadowAttribute = 1u << 21,
  kWindowHideOnSuspendAttribute = 1u << 24,
  kWindowStandardHandlerAttribute = 1u << 25,
  kWindowInWindowMenuAttribute = 1u << 27,
  kWindowLiveResizeAttribute = 1u << 28,
  kWindowIgnoreClicksAttribute = 1u << 29,
  kWindowStandardDocumentAttributes =
      kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute | kWindowResizableAttribute,
  kWindowStandardFloatingAttributes = kWindowCloseBoxAttribute | kWindowCollapseBoxAttribute,
};

enum : WindowRegionCode {
  kWindowTitleBarRgn = 0,
  kWindowTitleTextRgn = 1,
  kWindowCloseBoxRgn = 2,
  kWindowZoomBoxRgn = 3,
  kWindowDragRgn = 5,
  kWindowGrowRgn = 6,
  kWindowCollapseBoxRgn = 7,
  kWindowStructureRgn = 32,
  kWindowContentRgn = 33,
  kWindowUpdateRgn = 34,
  kWindowOpaqueRgn = 35,
  kWindowGlobalPortRgn = 40,
};

// FindWindow's answers.
enum : WindowPartCode {
  inDesk = 0,
  inNoWindow = 0,
  inMenuBar = 1,
  inSysWindow = 2,
  inContent = 3,
  inDrag = 4,
  inGrow = 5,
  inGoAway = 6,
  inZoomIn = 7,
  inZoomOut = 8,
  inCollapseBox = 11,
  inStructure = 15,
};

// Window event kinds ('wind').
enum : EventKind {
  kEventWindowUpdate = 1,
  kEventWindowDrawContent = 2,
  kEventWindowActivated = 5,
  kEventWindowDeactivated = 6,
  kEventWindowShown = 24,
  kEventWindowHidden = 25,
  kEventWindowBoundsChanging = 26,
  kEventWindowBoundsChanged = 27,
  kEventWindowResizeStarted = 28,
  kEventWindowResizeCompleted = 29,
  kEventWindowDragStarted = 30,
  kEventWindowDragCompleted = 31,
  kEventWindowClickDragRgn = 32,
  kEventWindowClickResizeRgn = 33,
  kEventWindowClickCollapseRgn = 34,
  kEventWindowClickCloseRgn = 35,
  kEventWindowClickZoomRgn = 36,
  kEventWindowClickContentRgn = 37,
  kEventWindowCollapsed = 67,
  kEventWindowExpanded = 70,
  kEventWindowClose = 72,
  kEventWindowClosed = 73,
  kEventWindowZoom = 75,
  kEventWindowFocusAcquired = 200,
  kEventWindowFocusRelinquish = 201,
};

// The bounds-changed attributes.
enum : UInt32 {
  kWindowBoundsChangeUserDrag = 1u << 0,
  kWindowBoundsChangeUserResize = 1u << 1,
  kWindowBoundsChangeSizeChanged = 1u << 2,
  kWindowBoundsChangeOriginChanged = 1u << 3
};
inline constexpr EventParamName kEventParamAttributes = FourCC("attr");
inline constexpr EventParamName kEventParamCurrentBounds = FourCC("crct");
inline constexpr EventParamName kEventParamPreviousBounds = FourCC("prct");

inline constexpr int16_t kMenuBarHeight = 22;

// Sets up the manager on a back end: it becomes the event source, the
// presenter and the router of the dispatcher. None tears it down (every
// window is disposed).
void InitWindowManager(vx::display::Backend* backend);
vx::display::Backend* GetWindowManagerBackend();

// `bounds` is the content rectangle in global coordinates.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* bounds,
                         WindowRef* outWindow);
void DisposeWindow(WindowRef window);
// The widths of the frame around the content of a window of this class and
// these attributes made by CreateNewWindow (top, left, bottom and right in
// the rectangle's fields): a window can be made at the content that a
// structure rectangle leaves.
void GetWindowClassStructureWidths(WindowClass windowClass, WindowAttributes attributes, Rect* widths);

// Custom window definitions: a procedure that the manager asks for the
// window's features, its structure and content regions (which fix the
// frame around the content), what a point hits, and to draw the frame.
using WindowDefProcPtr = long (*)(int16_t varCode, WindowRef window, int16_t message, long param);
using WindowDefUPP = WindowDefProcPtr;
inline WindowDefUPP NewWindowDefUPP(WindowDefProcPtr p) { return p; }
inline void DisposeWindowDefUPP(WindowDefUPP) {}
enum : UInt32 { kWindowDefProcPtr = 1 };
struct WindowDefSpec {
  UInt32 defType = kWindowDefProcPtr;
  struct {
    WindowDefUPP defProc = nullptr;
  } u;
};
// The messages, and the answers of the hit test (its param: the global
// point, v in the high half, h in the low).
enum : int16_t {
  kWindowMsgDraw = 0,
  kWindowMsgHitTest = 1,
  kWindowMsgInitialize = 3,
  kWindowMsgCleanUp = 4,
  kWindowMsgGetFeatures = 7,
  kWindowMsgGetRegion = 8,
};
enum : long { wNoHit = 0, wInContent = 1, wInDrag = 2, wInGrow = 3, wInGoAway = 4, wInZoomIn = 5, wInZoomOut = 6 };
// kWindowMsgGetRegion's param: the region to fill (global coordinates).
struct GetWindowRegionRec {
  RgnHandle winRgn;
  WindowRegionCode regionCode;
};
// A window of the class's layer whose frame the definition gives; the
// regions are asked once, when it is made.
OSStatus CreateCustomWindow(const WindowDefSpec* def, WindowClass windowClass, WindowAttributes attributes,
                            const Rect* contentBounds, WindowRef* outWindow);
bool IsValidWindowPtr(WindowRef window);

WindowClass GetWindowClass(WindowRef window);
OSStatus HIWindowChangeClass(WindowRef window, WindowClass windowClass);
OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* attributes);
OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setThese, WindowAttributes clearThese);
int16_t GetWindowKind(WindowRef window);
void SetWindowKind(WindowRef window, int16_t kind);
void SetWRefCon(WindowRef window, intptr_t data);
intptr_t GetWRefCon(WindowRef window);
// Titles are UTF-8.
OSStatus SetWindowTitle(WindowRef window, const std::string& title);
std::string GetWindowTitle(WindowRef window);
OSStatus SetWindowModified(WindowRef window, Boolean modified);
Boolean IsWindowModified(WindowRef window);

void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
void ShowHide(WindowRef window, Boolean show);
Boolean IsWindowVisible(WindowRef window);
// A collapsed window shows only its title bar: its content is neither
// drawn on the screen nor hit by clicks, and keeps its size and pixels for
// when it is expanded. Each change sends 'wind' 67 (collapsed) or 70
// (expanded) to the window.
OSStatus CollapseWindow(WindowRef window, Boolean collapse);
Boolean IsWindowCollapsed(WindowRef window);
// Brings the window to the front of its layer and activates it.
void SelectWindow(WindowRef window);
void BringToFront(WindowRef window);
// Behind another window of the same layer (to the back of its layer for none).
void SendBehind(WindowRef window, WindowRef behind);
// Whether the application is the person's front one: floating and utility
// windows hide while it is not.
void SetApplicationActive(bool active);

// Front to back, visible or not.
WindowRef GetFrontWindowOfClass(WindowClass windowClass, Boolean mustBeVisible);
WindowRef GetNextWindowOfClass(WindowRef window, WindowClass windowClass, Boolean mustBeVisible);
WindowRef GetWindowList();
WindowRef GetNextWindow(WindowRef window);
WindowRef FrontWindow();  // the front visible window
WindowRef FrontNonFloatingWindow();
WindowRef ActiveNonFloatingWindow();
Boolean IsWindowActive(WindowRef window);
Boolean IsWindowHilited(WindowRef window);
void HiliteWindow(WindowRef window, Boolean hilite);
OSStatus ActivateWindow(WindowRef window, Boolean activate);

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* bounds);
OSStatus SetWindowBounds(WindowRef window, WindowRegionCode region, const Rect* bounds);
// The region in global coordinates (the update region too).
OSStatus GetWindowRegion(WindowRef window, WindowRegionCode region, RgnHandle rgn);
void MoveWindow(WindowRef window, int16_t h, int16_t v, Boolean front);
void SizeWindow(WindowRef window, int16_t width, int16_t height, Boolean update);
OSStatus SetWindowResizeLimits(WindowRef window, const HISize* minimum, const HISize* maximum);
OSStatus GetWindowResizeLimits(WindowRef window, HISize* minimum, HISize* maximum);
// The screen less the menu bar.
OSStatus GetAvailableWindowPositioningBounds(GDHandle device, Rect* bounds);

CGrafPtr GetWindowPort(WindowRef window);
WindowRef GetWindowFromPort(CGrafPtr port);
Rect* GetWindowPortBounds(WindowRef window, Rect* bounds);
void SetPortWindowPort(WindowRef window);
EventTargetRef GetWindowEventTarget(WindowRef window);
// The mouse in the current port's coordinates.
void GetMouse(Point* where);

// Update regions, in the window's port coordinates.
OSStatus InvalWindowRect(WindowRef window, const Rect* bounds);
OSStatus InvalWindowRgn(WindowRef window, RgnHandle rgn);
OSStatus ValidWindowRect(WindowRef window, const Rect* bounds);
OSStatus ValidWindowRgn(WindowRef window, RgnHandle rgn);
// Limits drawing to the update region and empties it; EndUpdate lifts the
// limit and marks what was drawn for the screen.
void BeginUpdate(WindowRef window);
void EndUpdate(WindowRef window);
// Marks drawing done outside an update (feedback, live drawing) for the
// screen: the region in port coordinates, the whole window for none.
void QDFlushPortBuffer(CGrafPtr port, RgnHandle region);
// Sends the pending update events, draws changed frames and shows the screen.
void UpdateAndPresent();

WindowPartCode FindWindow(Point where, WindowRef* window);
// A click in the drag region (title bar) is sent as 'wind' 32 and one in
// the grow box as 'wind' 33, with the click's location ('mloc'),
// modifiers and click count; the standard behaviour drags or resizes, so
// a handler of the window may do it its own way first.
// Moves the window with the mouse until the button goes up (within
// `limit`, the available bounds for none).
void DragWindow(WindowRef window, Point start, const Rect* limit);
// Resizes with the mouse, live, within the window's limits; answers
// whether the size changed, and the new content rectangle.
Boolean ResizeWindow(WindowRef window, Point start, const Rect* sizeConstraints, Rect* newContentRect);
// Tracks a click in the close, zoom or collapse box: true when released in it.
Boolean TrackBox(WindowRef window, Point start, WindowPartCode part);
// Toggles between the user's size and the standard one: the state set
// with SetWindowStandardState, else the largest size on the screen.
void ZoomWindow(WindowRef window, WindowPartCode part, Boolean front);
// The zoomed (standard) content bounds, global; none goes back to the
// largest size. Get answers paramErr when none is set.
OSStatus SetWindowStandardState(WindowRef window, const Rect* state);
OSStatus GetWindowStandardState(WindowRef window, Rect* state);
// Whether the content bounds are the standard (zoomed) state; that state
// is given back. The ideal size is not used.
Boolean IsWindowInStandardState(WindowRef window, const Point* idealSize, Rect* idealStandardState);

// Runs events until QuitAppModalLoopForWindow; clicks in other windows
// beep. Fails with eventLoopTooDeepErr when too many loops run already.
OSStatus RunAppModalLoopForWindow(WindowRef window);
OSStatus QuitAppModalLoopForWindow(WindowRef window);
// The window whose modal loop runs innermost, or none.
WindowRef GetModalWindow();
// Ends every modal loop that runs (each returns once the loops inside it
// have returned); the number of loops asked to end.
int32_t QuitAllAppModalLoops();

// The layer of the screen that shows the window.
int32_t GetWindowLayer(WindowRef window);
// Layers kept above every window (the menu bar and open menus).
void AddTopLayer(int32_t layer);
void RemoveTopLayer(int32_t layer);
// Where the menu manager takes clicks in the menu bar.
void SetMenuBarClickHandler(std::function<void(EventRef)> handler);
