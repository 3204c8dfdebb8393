// The window list, the windows' layers and ports, update regions, frames,
// the routing of clicks and the standard window behaviour.
#include "platform/carbon/carbon_windows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/carbon/appearance.h"
#include "platform/display/backend.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "platform/text_encoding.h"

// Windows are records owned by one manager, and a separate front-to-back list decides stacking,
// hit testing and activation. The content rectangle is the master: frame, structure and layer
// placement are derived from it, and the window's port points into the layer's pixels just inside
// the frame. Changes mark the frame dirty or add to the update region, and UpdateAndPresent later
// draws them back to front. RouteEvent hands mouse events to a window's target, whose default
// handler turns clicks into window events and those into drags, resizes, zooms and closes.
// Handlers may dispose of windows, so references are looked up again after events.
struct OpaqueWindowPtr {
  WindowClass windowClass = kDocumentWindowClass;
  WindowAttributes attributes = 0;
  // At least one point wide and high: CreateNewWindow and SetWindowBounds widen anything smaller.
  IRect content;  // global
  std::string title;
  intptr_t refCon = 0;
  int16_t kind = 8;  // userKind
  bool visible = false;
  // Whether the window is drawn as active. HiliteWindow can change it without touching the
  // manager's active window, so the two can differ.
  bool hilited = false;
  bool modified = false;
  // Kept apart from visible, so that a window the program hid itself stays hidden when the
  // application becomes active again.
  bool hiddenForSuspend = false;
  bool collapsed = false;  // only the title bar shows, from barLayer
  // Asks the next UpdateAndPresent for a DrawFrame; setting it draws nothing by itself.
  bool frameDirty = true;
  // True between BeginUpdate and EndUpdate. It stops a nested BeginUpdate from saving the narrowed
  // visible region over savedVis.
  bool inUpdate = false;
  EventTargetRef target = nullptr;
  vx::display::LayerId layer = 0;
  vx::display::LayerId barLayer = 0;  // the title bar of a collapsed window
  // Shares the layer's pixels instead of owning any, so BindPort must run again whenever the layer
  // is resized or the frame's thickness changes.
  GrafPtr port = nullptr;
  MacRegion update;  // in port coordinates
  MacRegion savedVis;
  HISize minSize{64, 32};
  HISize maxSize{8000, 8000};
  // The content bounds that zooming in returns to. They start as the bounds at creation and are
  // saved again by the zoom out that leaves them.
  IRect userState;
  bool zoomedOut = false;
  bool hasStandardState = false;
  IRect standardState;                 // content, global; the largest size when not set
  WindowDefProcPtr defProc = nullptr;  // a custom definition, and the frame it gave
  int32_t defFrame[4] = {0, 0, 0, 0};  // left, top, right, bottom
};

namespace {

using vx::display::Screen;

// Frame widths around the content: left, top (with the title bar), right,
// bottom.
struct Frame {
  int32_t left, top, right, bottom;
  // Already contained in top, so it is not added a second time: a document window has top 22 and
  // title 22.
  int32_t title;  // height of the title bar (0 for none)
};

// The scope is a local of RunAppModalLoopForWindow, which removes its entry before returning, so
// the pointer lives as long as the entry does.
struct ModalRun {
  WindowRef window;
  EventLoopScope* scope;
};

struct Manager {
  vx::display::Backend* backend = nullptr;
  // Owns the records. The pointers in order, active, pressWindow and modals only borrow them, and
  // DropWindow clears the first three before a record is freed.
  std::vector<std::unique_ptr<OpaqueWindowPtr>> windows;
  std::vector<WindowRef> order;  // front to back
  // Layers that belong to no window. SyncLayers raises them after the windows, in the order they
  // were added, so the last one added ends up in front.
  std::vector<vx::display::LayerId> topLayers;
  std::vector<ModalRun> modals;
  WindowRef active = nullptr;
  // The window where the mouse button went down. Drags and the release go to it wherever the mouse
  // is by then; null after a press on the desktop.
  WindowRef pressWindow = nullptr;
  bool appActive = true;
  std::function<void(EventRef)> menuBarClick;
};

Manager& M() {
  // Allocated once and not deleted, so the manager is still usable while other static objects are
  // destroyed at exit.
  static Manager* m = new Manager;
  return *m;
}

Screen* TheScreen() { return M().backend ? &M().backend->GetScreen() : nullptr; }

// Compares addresses without reading through the reference, so null and references to disposed
// windows may be passed; both give null.
OpaqueWindowPtr* Valid(WindowRef w) {
  for (auto& p : M().windows)
    if (p.get() == w) return w;
  return nullptr;
}

// Layers front to back: help and overlay windows, utility windows (which
// float above modal panels too, so a palette made over a modal dialog can
// be used), modal windows, floating windows, documents.
int Rank(WindowClass c) {
  // The numbers are more than an order: IsFloating tests for 2 and 4, and FrontNonFloatingWindow
  // for 1 and 3. Renumbering a layer means changing those too.
  switch (c) {
    case kHelpWindowClass:
    case kOverlayWindowClass:
      return 5;
    case kUtilityWindowClass:
      return 4;
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
    case kSheetWindowClass:
    case kSheetAlertWindowClass:
      return 3;
    case kFloatingWindowClass:
    case kToolbarWindowClass:
      return 2;
    default:
      return 1;
  }
}

// The floating ranks lie on both sides of the modal rank 3, so a comparison such as "greater than
// 1" would not do.
bool IsFloating(WindowRef w) {
  const int rank = Rank(w->windowClass);
  return rank == 2 || rank == 4;
}
// Toolbar windows float but are not in this list; they stay on the screen unless they carry the
// attribute.
bool HidesOnSuspend(WindowRef w) {
  return w->windowClass == kFloatingWindowClass || w->windowClass == kUtilityWindowClass ||
         (w->attributes & kWindowHideOnSuspendAttribute);
}

// The frame the manager draws around a window of this class.
Frame StandardFrame(WindowClass windowClass, WindowAttributes attributes) {
  int32_t title = 0;
  switch (windowClass) {
    case kDocumentWindowClass:
    case kMovableModalWindowClass:
    case kMovableAlertWindowClass:
      title = 22;
      break;
    case kFloatingWindowClass:
    case kUtilityWindowClass:
      title = 16;
      break;
    case kAlertWindowClass:
    case kModalWindowClass:
      // Returns before the title bar attribute is looked at, since these classes have no title bar
      // to remove.
      return {2, 2, 2, 2, 0};
    case kPlainWindowClass:
    case kAltPlainWindowClass:
      return {1, 1, 1, 1, 0};
    default:
      return {0, 0, 0, 0, 0};
  }
  // Taking the title bar away leaves a one-point border on top: a document window goes from {1,
  // 22, 1, 1, 22} to {1, 1, 1, 1, 0}.
  if (attributes & kWindowNoTitleBarAttribute) title = 0;
  return {1, title ? title : 1, 1, 1, title};
}

Frame FrameOf(WindowRef w) {
  // A custom frame reports a title height of 0, which switches off the standard close and zoom
  // boxes and the title bar regions. The definition's own hit test answers for such parts.
  if (w->defProc) return {w->defFrame[0], w->defFrame[1], w->defFrame[2], w->defFrame[3], 0};
  return StandardFrame(w->windowClass, w->attributes);
}

IRect Structure(WindowRef w) {
  // A document window with content (100, 100)-(300, 250) has the structure (99, 78)-(301, 251).
  Frame f = FrameOf(w);
  return {w->content.left - f.left, w->content.top - f.top, w->content.right + f.right, w->content.bottom + f.bottom};
}

// Parts of the frame in structure coordinates.
IRect CloseBox(WindowRef w) {
  Frame f = FrameOf(w);
  if (!f.title || !(w->attributes & kWindowCloseBoxAttribute)) return {};
  // The box is ten points smaller than the bar and centred in its height. With a 22-point bar and
  // a left edge of 1 it is 12 points square at (8, 5)-(20, 17); with a 16-point bar it is 6 points
  // square at (8, 5)-(14, 11).
  int32_t s = f.title - 10, m = 5;
  return {f.left + m + 2, (f.title - s) / 2, f.left + m + 2 + s, (f.title - s) / 2 + s};
}

IRect ZoomBox(WindowRef w) {
  Frame f = FrameOf(w);
  if (!f.title || !(w->attributes & kWindowFullZoomAttribute)) return {};
  IRect s = Structure(w);
  // Measured from the right edge of the structure. A document window with content 200 wide has a
  // structure of 202, so right is 202 - 1 - 7 = 194 and the box spans 182 to 194.
  int32_t size = f.title - 10, right = s.right - s.left - f.right - 7;
  return {right - size, (f.title - size) / 2, right, (f.title - size) / 2 + size};
}

// The grow box lies in the content's bottom-right corner, in global
// coordinates.
IRect GrowBox(WindowRef w) {
  if (!(w->attributes & kWindowResizableAttribute)) return {};
  return {w->content.right - 15, w->content.bottom - 15, w->content.right, w->content.bottom};
}

// The right and bottom edges are outside, so adjoining rectangles do not share a point and an
// empty rectangle, as an absent box gives, contains none.
bool In(const IRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// What a collapsed window keeps on the screen: the top of its frame.
int32_t CollapseBarHeight(WindowRef w) { return std::max<int32_t>(1, FrameOf(w).top); }

bool WindowShows(WindowRef w) { return w->visible && !w->hiddenForSuspend; }

// Points the window's port at its pixels in the layer, keeping the port's
// origin.
void BindPort(WindowRef w) {
  Screen* screen = TheScreen();
  // Leaves the port as it is; for a new window it stays null, which CreateNewWindow takes as a
  // failure.
  if (!screen || !w->layer) return;
  GWorldPtr world = screen->LayerPort(w->layer);
  if (!world) return;
  Frame f = FrameOf(w);
  const int32_t scale = screen->Scale();
  // The top bit of rowBytes is a flag and not part of the row length. It is masked off for
  // arithmetic and set again when the port is updated below.
  int32_t rowBytes = world->portPixMap.rowBytes & 0x7FFF;
  int32_t width = std::max(1, w->content.right - w->content.left);
  int32_t height = std::max(1, w->content.bottom - w->content.top);
  // Skips the frame to reach the content's first pixel. With a frame of left 1 and top 22 at scale
  // 2 that is 44 rows down and 8 bytes in, at 4 bytes a pixel.
  uint8_t* base = world->portPixMap.baseAddr + ptrdiff_t(f.top) * scale * rowBytes + ptrdiff_t(f.left) * scale * 4;
  if (!w->port) {
    w->port = NewPortOnBuffer(base, width, height, rowBytes, scale);
    return;
  }
  // The same port object is updated in place, so ports handed out by GetWindowPort remain good
  // after a resize.
  GrafPort& port = *w->port;
  port.portPixMap.baseAddr = base;
  port.portPixMap.rowBytes = int16_t(rowBytes | 0x8000);
  // Only the far edges move. The top left corner holds the origin the program may have set, and
  // the pixmap's bounds must follow it for coordinates to land on the same pixels.
  port.portRect.bottom = int16_t(port.portRect.top + height);
  port.portRect.right = int16_t(port.portRect.left + width);
  port.portPixMap.bounds = port.portRect;
  port.visRgn->SetRect(ToIRect(port.portRect));
}

void SyncLayers() {
  Manager& m = M();
  Screen* screen = TheScreen();
  if (!screen) return;
  // Goes from back to front and raises each layer in turn, so the front-most window is raised last
  // and ends on top.
  for (auto it = m.order.rbegin(); it != m.order.rend(); ++it) {
    WindowRef w = *it;
    screen->BringToFront(w->layer);
    // A collapsed window swaps layers: the full one is hidden and the bar layer shown in its
    // place. The full layer keeps its pixels meanwhile.
    screen->SetLayerVisible(w->layer, WindowShows(w) && !w->collapsed);
    if (w->barLayer) {
      screen->BringToFront(w->barLayer);
      screen->SetLayerVisible(w->barLayer, WindowShows(w) && w->collapsed);
    }
  }
  for (auto layer : m.topLayers) screen->BringToFront(layer);
}

void PlaceLayer(WindowRef w) {
  Screen* screen = TheScreen();
  if (!screen) return;
  IRect s = Structure(w);
  IRect old = screen->LayerBounds(w->layer);
  // Only a change of size touches the buffer. A plain move keeps the pixels and the port's
  // address, so nothing has to be redrawn for it.
  if (old.right - old.left != s.right - s.left || old.bottom - old.top != s.bottom - s.top) {
    screen->ResizeLayer(w->layer, s.right - s.left, s.bottom - s.top);
    BindPort(w);
  }
  screen->MoveLayer(w->layer, s.left, s.top);
  if (w->barLayer) {
    IRect bar = screen->LayerBounds(w->barLayer);
    // The bar layer has to follow the window's width and the height of its frame top. After a
    // resize its pixels are stale, and the dirty frame makes DrawFrame copy them again.
    if (bar.right - bar.left != s.right - s.left || bar.bottom - bar.top != CollapseBarHeight(w)) {
      screen->ResizeLayer(w->barLayer, s.right - s.left, CollapseBarHeight(w));
      w->frameDirty = true;
    }
    screen->MoveLayer(w->barLayer, s.left, s.top);
  }
}

// Copies the top of the frame, as DrawFrame left it, into the bar layer.
void CopyCollapseBar(WindowRef w) {
  Screen* screen = TheScreen();
  if (!screen || !w->barLayer) return;
  GWorldPtr from = screen->LayerPort(w->layer), to = screen->LayerPort(w->barLayer);
  if (!from || !to) return;
  IRect s = Structure(w);
  // In pixels.
  const int32_t scale = screen->Scale();
  int32_t width = (s.right - s.left) * scale;
  int32_t fromRow = from->portPixMap.rowBytes & 0x7FFF, toRow = to->portPixMap.rowBytes & 0x7FFF;
  // A 22-point frame top at scale 2 gives 44 rows. The smaller of the two heights is taken, so the
  // copy does not read past the window's structure.
  int32_t rows = std::min(CollapseBarHeight(w), s.bottom - s.top) * scale;
  if (width <= 0 || rows <= 0) return;
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(to->portPixMap.baseAddr + ptrdiff_t(y) * toRow, from->portPixMap.baseAddr + ptrdiff_t(y) * fromRow,
                size_t(width) * 4);
  screen->InvalidateLayer(w->barLayer);
}

// The caller gets the event with its one reference and must release it after sending.
EventRef NewWindowEvent(WindowRef w, EventKind kind) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kind, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof w, &w);
  return e;
}

OSStatus SendWindowEvent(WindowRef w, EventKind kind) {
  EventRef e = NewWindowEvent(w, kind);
  // A handler may dispose of the window here, so nothing below reads w. Callers that go on using
  // the window must check it with Valid first.
  OSStatus r = SendEventToEventTarget(e, w->target);
  ReleaseEvent(e);
  return r;
}

// A click in a part of the window, with the mouse event's location,
// modifiers, button, click count and tablet data.
OSStatus SendWindowClick(WindowRef w, EventKind kind, EventRef mouse) {
  EventRef e = NewWindowEvent(w, kind);
  Point where;
  // Each parameter is copied only when the mouse event has it, so a handler can still tell a
  // missing value from a zero.
  if (GetEventParameter(mouse, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where) == noErr)
    SetEventParameter(e, kEventParamMouseLocation, typeQDPoint, sizeof where, &where);
  UInt32 value = 0;
  if (GetEventParameter(mouse, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof value, nullptr, &value) == noErr)
    SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof value, &value);
  if (GetEventParameter(mouse, kEventParamClickCount, typeUInt32, nullptr, sizeof value, nullptr, &value) == noErr)
    SetEventParameter(e, kEventParamClickCount, typeUInt32, sizeof value, &value);
  EventMouseButton button = 0;
  if (GetEventParameter(mouse, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button) ==
      noErr)
    SetEventParameter(e, kEventParamMouseButton, typeMouseButton, sizeof button, &button);
  if (GetEventParameter(mouse, kEventParamTabletEventType, typeUInt32, nullptr, sizeof value, nullptr, &value) ==
      noErr) {
    // The tablet records are looked for only when the event says it came from a tablet; either of
    // them may be missing on its own.
    SetEventParameter(e, kEventParamTabletEventType, typeUInt32, sizeof value, &value);
    TabletPointRec point;
    if (GetEventParameter(mouse, kEventParamTabletPointRec, typeTabletPointRec, nullptr, sizeof point, nullptr,
                          &point) == noErr)
      SetEventParameter(e, kEventParamTabletPointRec, typeTabletPointRec, sizeof point, &point);
    TabletProximityRec proximity;
    if (GetEventParameter(mouse, kEventParamTabletProximityRec, typeTabletProximityRec, nullptr, sizeof proximity,
                          nullptr, &proximity) == noErr)
      SetEventParameter(e, kEventParamTabletProximityRec, typeTabletProximityRec, sizeof proximity, &proximity);
  }
  OSStatus r = SendEventToEventTarget(e, w->target);
  ReleaseEvent(e);
  return r;
}

// Collapsing does not count against a window: a collapsed one can still be active and hold the
// keyboard focus.
bool Activates(WindowRef w) {
  return w->visible && !w->hiddenForSuspend && !IsFloating(w) && !(w->attributes & kWindowNoActivatesAttribute) &&
         w->windowClass != kHelpWindowClass && w->windowClass != kOverlayWindowClass;
}

// The active window is the front-most visible one that can be active;
// floating windows look active while the application is.
void UpdateActivation() {
  Manager& m = M();
  WindowRef next = nullptr;
  for (WindowRef w : m.order)
    if (Activates(w)) {
      next = w;
      break;
    }
  // Floating windows are told too, so that their contents look active
  // with them; they never take the keyboard by it.
  std::vector<WindowRef> floating;
  // The windows are gathered first and told afterwards, because a handler may reorder or close
  // windows, which would upset a walk over the live list.
  for (WindowRef w : m.order)
    if (IsFloating(w) && w->hilited != m.appActive) {
      w->hilited = m.appActive;
      w->frameDirty = true;
      floating.push_back(w);
    }
  // An earlier handler may have closed a window in the gathered list or changed its class, so each
  // is checked again just before its event.
  for (WindowRef w : floating)
    if (Valid(w) && IsFloating(w)) SendWindowEvent(w, w->hilited ? kEventWindowActivated : kEventWindowDeactivated);
  // Makes repeated calls harmless: without a change of active window no events are sent to either
  // side.
  if (next == m.active) return;
  WindowRef previous = m.active;
  // Set before any event goes out, so that a handler which selects or closes windows, and so comes
  // back into this function, starts from the new state.
  m.active = next;
  if (previous && Valid(previous)) {
    previous->hilited = false;
    previous->frameDirty = true;
    SendWindowEvent(previous, kEventWindowDeactivated);
    // The keyboard focus follows the active window; a handler of the
    // deactivation may have closed it.
    if (Valid(previous)) SendWindowEvent(previous, kEventWindowFocusRelinquish);
  }
  // The deactivation handlers may have made another window active or closed this one. The nested
  // call has then sent the right events, and this one stays silent.
  if (next && Valid(next) && m.active == next) {
    next->hilited = true;
    next->frameDirty = true;
    SendWindowEvent(next, kEventWindowActivated);
    // The full order of a switch is deactivated, focus relinquished, activated, focus acquired.
    // The last is skipped if the activation handler moved the activation elsewhere.
    if (Valid(next) && m.active == next) SendWindowEvent(next, kEventWindowFocusAcquired);
  }
}

void Reorder(WindowRef w, size_t index) {
  Manager& m = M();
  m.order.erase(std::remove(m.order.begin(), m.order.end(), w), m.order.end());
  // The index counts places in the list with the window taken out. A larger one is cut to the end,
  // so passing too much means the back.
  m.order.insert(m.order.begin() + std::min(index, m.order.size()), w);
  SyncLayers();
  // May send events whose handlers close windows, including this one.
  UpdateActivation();
}

size_t FrontOfRank(int rank) {
  const auto& order = M().order;
  // With ranks 5, 3, 1, 1 from the front, rank 3 gives place 1, and ranks 2 and 1 both give place
  // 2. A rank with no window yet gets the place where its layer would begin.
  size_t i = 0;
  while (i < order.size() && Rank(order[i]->windowClass) > rank) ++i;
  return i;
}

void DrawFrame(WindowRef w) {
  Screen* screen = TheScreen();
  if (!screen) return;
  GWorldPtr world = screen->LayerPort(w->layer);
  Frame f = FrameOf(w);
  // Cleared before the drawing, so that a definition which dirties the frame while it draws gets
  // another pass. Windows without a frame are marked done here too.
  w->frameDirty = false;
  if (world && w->defProc) {
    // The definition draws its own frame, in the structure's coordinates.
    GrafPtr saved;
    GetPort(&saved);
    SetPort(world);
    w->defProc(0, w, kWindowMsgDraw, 0);
    SetPort(saved);
    screen->InvalidateLayer(w->layer);
    CopyCollapseBar(w);
    return;
  }
  // Nothing to draw for a frameless window; its layer is all content.
  if (!world || (f.left == 0 && f.top == 0)) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(world);
  IRect s = Structure(w);
  int16_t width = int16_t(s.right - s.left), height = int16_t(s.bottom - s.top);
  RGBColor border{0x5555, 0x5555, 0x5555};
  RGBColor bar = w->hilited ? RGBColor{0xD6D6, 0xD6D6, 0xD6D6} : RGBColor{0xEEEE, 0xEEEE, 0xEEEE};
  RGBColor ink = w->hilited ? RGBColor{0, 0, 0} : RGBColor{0x8888, 0x8888, 0x8888};
  PenNormal();
  Rect whole{0, 0, height, width};
  RGBForeColor(&border);
  FrameRect(&whole);
  if (f.title) {
    Rect title{1, 1, int16_t(f.title), int16_t(width - 1)};
    RGBForeColor(&bar);
    PaintRect(&title);
    RGBForeColor(&border);
    MoveTo(1, f.title - 1);
    LineTo(width - 2, f.title - 1);
    RGBColor boxInk = w->hilited ? RGBColor{0xDDDD, 0x4444, 0x3333} : ink;
    for (IRect box : {CloseBox(w), ZoomBox(w)}) {
      if (box.IsEmpty()) continue;
      Rect r = ToQDRect(box);
      RGBForeColor(&boxInk);
      PaintOval(&r);
      boxInk = w->hilited ? RGBColor{0x3333, 0xAAAA, 0x3333} : ink;
    }
    int16_t size = f.title >= 20 ? 12 : 10;
    // The title sits between the close and zoom boxes, centred on the bar
    // while it fits there; a longer one is cut at a whole character and
    // ends with an ellipsis.
    const IRect close = CloseBox(w), zoom = ZoomBox(w);
    // Without a box the text may come within 4 points of the edge, with one within 6 points of the
    // box. A 202-point structure with both boxes leaves 26 to 176, which is 150 points for the
    // title.
    const int32_t left = close.IsEmpty() ? 4 : close.right + 6;
    const int32_t right = zoom.IsEmpty() ? width - 4 : zoom.left - 6;
    std::string text = w->title;
    int32_t tw = ThemeTextWidth(text, kFontSystem, size);
    if (tw > right - left) {
      // The longest cut that fits, found by halving.
      const std::string ellipsis = "\xE2\x80\xA6";
      auto cut = [&](size_t bytes) { return std::string(vx::Utf8Prefix(w->title, bytes)) + ellipsis; };
      // The loop keeps two marks: over is a length known to be too wide, at first the whole title,
      // and fits is one that fits, or 0. It ends when they are neighbours. At fits 0 the text is
      // the ellipsis alone, which may still be too wide.
      size_t fits = 0, over = w->title.size();
      while (over - fits > 1) {
        const size_t mid = (fits + over) / 2;
        (ThemeTextWidth(cut(mid), kFontSystem, size) <= right - left ? fits : over) = mid;
      }
      text = cut(fits);
      tw = ThemeTextWidth(text, kFontSystem, size);
    }
    // Centred on the whole bar, then pushed clear of the boxes. With only a close box in a width
    // of 202, a 170-point title would start at 16 and is moved to 26. The inner maximum keeps the
    // upper limit from falling below the lower one, which std::clamp does not allow.
    const int32_t h = std::clamp<int32_t>((width - tw) / 2, left, std::max(left, right - tw));
    // In a very narrow window even the ellipsis does not fit, and the bar stays without text.
    if (tw <= right - left) DrawThemeText(text, h, (f.title + size) / 2 - 1, ink, kFontSystem, size);
  }
  RGBColor black{0, 0, 0};
  RGBForeColor(&black);
  SetPort(saved);
  // Only the four edges are marked as changed; the content between them was not drawn here and is
  // flushed by its own updates.
  screen->InvalidateLayer(w->layer, IRect{0, 0, width, f.top});
  screen->InvalidateLayer(w->layer, IRect{0, 0, f.left, height});
  screen->InvalidateLayer(w->layer, IRect{width - f.right, 0, width, height});
  screen->InvalidateLayer(w->layer, IRect{0, height - f.bottom, width, height});
  CopyCollapseBar(w);
}

// The standard behaviour of a window's target.
OSStatus WindowDefault(EventHandlerCallRef, EventRef e, void* data) {
  auto* w = static_cast<WindowRef>(data);
  if (!Valid(w)) return eventNotHandledErr;
  EventClass cls = GetEventClass(e);
  EventKind kind = GetEventKind(e);
  if (cls == kEventClassMouse && kind == kEventMouseDown) {
    Point where;
    GetEventParameter(e, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where);
    WindowRef hit = nullptr;
    WindowPartCode part = FindWindow(where, &hit);
    // The part is found from the position again, so a press that lies over another window is left
    // alone.
    if (hit != w) return eventNotHandledErr;
    UInt32 mods = 0, clicks = 1;
    GetEventParameter(e, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof mods, nullptr, &mods);
    GetEventParameter(e, kEventParamClickCount, typeUInt32, nullptr, sizeof clicks, nullptr, &clicks);
    // A collapsed window shows only its title bar: its zoom box, or a
    // double click on the bar, brings the whole window back.
    if (w->collapsed && ((part == inDrag && clicks >= 2) || part == inZoomIn || part == inZoomOut)) {
      // Both ways back bring the window forward as well. The box waits for the release over it,
      // while the double click acts at once.
      if (part == inDrag || TrackBox(w, where, part)) {
        CollapseWindow(w, false);
        SelectWindow(w);
      }
      return noErr;
    }
    switch (part) {
      case inContent:
        // Floating windows take their first click directly, since they do not become the active
        // window.
        if (!IsFloating(w) && !w->hilited) {
          SelectWindow(w);
          return noErr;  // the first click only activates
        }
        return SendWindowClick(w, kEventWindowClickContentRgn, e);
      case inDrag:
        // Handlers of the window may drag it their own way.
        return SendWindowClick(w, kEventWindowClickDragRgn, e);
      case inGrow:
        return SendWindowClick(w, kEventWindowClickResizeRgn, e);
      case inGoAway:
        // Waits for the release and then sends an event instead of closing directly, so a handler
        // of the window can deal with the close itself.
        if (TrackBox(w, where, part)) SendWindowEvent(w, kEventWindowClose);
        return noErr;
      case inZoomIn:
      case inZoomOut:
        if (TrackBox(w, where, part)) SendWindowEvent(w, kEventWindowZoom);
        return noErr;
      default:
        return noErr;
    }
  }
  if (cls != kEventClassWindow) return eventNotHandledErr;
  switch (kind) {
    case kEventWindowUpdate:
      // The draw event is sent between the two calls, so that drawing is limited to the stale
      // area. EndUpdate checks the window again, as the drawing handler may have closed it.
      BeginUpdate(w);
      SendWindowEvent(w, kEventWindowDrawContent);
      EndUpdate(w);
      return noErr;
    case kEventWindowClose:
      // The window is gone after this; nothing may read w on the way out.
      DisposeWindow(w);
      return noErr;
    case kEventWindowZoom:
      // Toggles: a zoomed window goes back to its own bounds, another one goes to the standard
      // state.
      ZoomWindow(w, w->zoomedOut ? inZoomIn : inZoomOut, true);
      return noErr;
    case kEventWindowClickDragRgn:
    case kEventWindowClickResizeRgn: {
      Point where;
      // An event without a location still works: the drag then starts from where the mouse is now.
      if (GetEventParameter(e, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where) != noErr)
        GetGlobalMouse(&where);
      if (kind == kEventWindowClickDragRgn)
        DragWindow(w, where, nullptr);
      else
        ResizeWindow(w, where, nullptr, nullptr);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

WindowRef ModalBlocking(WindowRef hit) {
  Manager& m = M();
  if (m.modals.empty()) return nullptr;
  // Only the innermost modal loop counts; the windows of outer loops are blocked unless they lie
  // in front of its window.
  WindowRef modal = m.modals.back().window;
  if (hit == modal) return nullptr;
  // Windows in front of the modal one (help tags, a nested dialog) still
  // take clicks.
  for (WindowRef w : m.order) {
    if (w == modal) break;
    if (w == hit) return nullptr;
  }
  // Also reached with a null hit, so a press on the desktop during a modal loop is blocked like
  // one on a window behind.
  return modal;
}

OSStatus RouteEvent(EventRef e) {
  Manager& m = M();
  EventClass cls = GetEventClass(e);
  EventKind kind = GetEventKind(e);
  if (cls == kEventClassKeyboard || cls == kEventClassTextInput)
    return SendEventToEventTarget(e, GetUserFocusEventTarget());
  if (cls != kEventClassMouse) return SendEventToEventTarget(e, GetApplicationEventTarget());
  Point where;
  GetEventParameter(e, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where);
  WindowRef hit = nullptr;
  WindowPartCode part = FindWindow(where, &hit);
  if (kind == kEventMouseDown) {
    // Asked before the modal check, so the menu bar can be clicked while a modal window is up.
    if (part == inMenuBar && m.menuBarClick) {
      m.menuBarClick(e);
      return noErr;
    }
    if (ModalBlocking(hit)) {
      SysBeep(1);
      return noErr;
    }
    // Noted after the modal check, so a blocked press does not become the start of a drag.
    m.pressWindow = hit;
  } else if ((kind == kEventMouseDragged || kind == kEventMouseUp) && m.pressWindow && Valid(m.pressWindow)) {
    hit = m.pressWindow;
    // Forgotten before the event is sent; the local hit still leads to the window for this last
    // event.
    if (kind == kEventMouseUp) m.pressWindow = nullptr;
  }
  if (!hit) return SendEventToEventTarget(e, GetApplicationEventTarget());
  SetEventParameter(e, kEventParamWindowRef, typeWindowRef, sizeof hit, &hit);
  // Global to port coordinates, with the port's origin. For content at left 100, top 200 and an
  // origin of 0, the global point h 150, v 260 becomes h 50, v 60.
  Point local{int16_t(where.v - hit->content.top + hit->port->portRect.top),
              int16_t(where.h - hit->content.left + hit->port->portRect.left)};
  SetEventParameter(e, kEventParamWindowMouseLocation, typeQDPoint, sizeof local, &local);
  return SendEventToEventTarget(e, hit->target);
}

EventTargetRef FocusTarget() {
  // Null when no window is active; keyboard events then have no window to go to from here.
  WindowRef w = ActiveNonFloatingWindow();
  return w ? w->target : nullptr;
}

void DropWindow(WindowRef w) {
  Manager& m = M();
  // The modal loop runs further up the stack and owns its entry, so it is asked to end and removes
  // the entry itself.
  for (auto& run : m.modals)
    if (run.window == w) run.scope->RequestQuit();
  m.order.erase(std::remove(m.order.begin(), m.order.end(), w), m.order.end());
  // Cleared so that the UpdateActivation after the disposal sends no deactivation to a window that
  // has gone.
  if (m.active == w) m.active = nullptr;
  if (m.pressWindow == w) m.pressWindow = nullptr;
  if (Screen* screen = TheScreen()) {
    screen->RemoveLayer(w->layer);
    if (w->barLayer) screen->RemoveLayer(w->barLayer);
  }
  if (w->port) DisposePort(w->port);
  DisposeEventTarget(w->target);
}

}  // namespace

void InitWindowManager(vx::display::Backend* backend) {
  Manager& m = M();
  while (!m.windows.empty()) DisposeWindow(m.windows.back().get());
  // Runs after the loop above has disposed of the old windows with the old backend still in place,
  // which lets their layers be removed from the screen that held them.
  m.topLayers.clear();
  m.modals.clear();
  m.active = m.pressWindow = nullptr;
  m.appActive = true;
  m.menuBarClick = nullptr;
  m.backend = backend;
  SetEventSource(backend);
  // A null backend shuts the manager down: the hooks into the event system are taken out, so
  // events no longer come through here.
  if (!backend) {
    SetEventPresenter(nullptr);
    SetEventDispatchRouter(nullptr);
    SetUserFocusResolver(nullptr);
    return;
  }
  SetEventPresenter(UpdateAndPresent);
  SetEventDispatchRouter(RouteEvent);
  SetUserFocusResolver(FocusTarget);
}

vx::display::Backend* GetWindowManagerBackend() { return M().backend; }

OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* bounds,
                         WindowRef* outWindow) {
  Manager& m = M();
  if (!bounds || !outWindow) return paramErr;
  Screen* screen = TheScreen();
  if (!screen) return paramErr;
  auto w = std::make_unique<OpaqueWindowPtr>();
  w->windowClass = windowClass;
  w->attributes = attributes;
  w->content = ToIRect(*bounds);
  // Empty or reversed bounds are not an error; they become one point wide, and the next line does
  // the same for the height.
  if (w->content.right <= w->content.left) w->content.right = w->content.left + 1;
  if (w->content.bottom <= w->content.top) w->content.bottom = w->content.top + 1;
  w->userState = w->content;
  IRect s = Structure(w.get());
  w->layer = screen->AddLayer(s.right - s.left, s.bottom - s.top);
  if (!w->layer) return memFullErr;
  screen->MoveLayer(w->layer, s.left, s.top);
  BindPort(w.get());
  // Undoes the layer by hand, since freeing the record does not remove it from the screen.
  if (!w->port) {
    screen->RemoveLayer(w->layer);
    return memFullErr;
  }
  w->target = NewEventTarget(GetApplicationEventTarget());
  SetEventTargetDefaultHandler(w->target, WindowDefault, w.get());
  // Taken before the record moves into the list. Moving the unique_ptr leaves the record at its
  // address, so this reference and the handler's data stay good.
  WindowRef ref = w.get();
  m.windows.push_back(std::move(w));
  m.order.insert(m.order.begin() + FrontOfRank(Rank(windowClass)), ref);
  // Activation is left alone here: the window starts invisible and so cannot become active until
  // it is shown.
  SyncLayers();
  *outWindow = ref;
  return noErr;
}

void GetWindowClassStructureWidths(WindowClass windowClass, WindowAttributes attributes, Rect* widths) {
  if (!widths) return;
  // The answer holds four thicknesses in a rectangle's fields, not an area. A document window
  // gives top 22, left 1, bottom 1, right 1.
  Frame f = StandardFrame(windowClass, attributes);
  *widths = Rect{int16_t(f.top), int16_t(f.left), int16_t(f.bottom), int16_t(f.right)};
}

OSStatus CreateCustomWindow(const WindowDefSpec* def, WindowClass windowClass, WindowAttributes attributes,
                            const Rect* contentBounds, WindowRef* outWindow) {
  if (!def || def->defType != kWindowDefProcPtr || !def->u.defProc || !outWindow) return paramErr;
  WindowRef w = nullptr;
  // Missing bounds are refused in there. Until the definition is attached below, the window has
  // the standard frame of its class.
  if (OSStatus err = CreateNewWindow(windowClass, attributes, contentBounds, &w)) return err;
  // No frame while the definition is asked, so that its own questions about
  // the window's bounds see the content.
  w->defProc = def->u.defProc;
  w->defProc(0, w, kWindowMsgInitialize, 0);
  IRect regions[2];
  const WindowRegionCode codes[2] = {kWindowStructureRgn, kWindowContentRgn};
  for (int i = 0; i < 2; ++i) {
    GetWindowRegionRec rec{NewRgn(), codes[i]};
    Rect r;
    // The region starts as the content, so a definition that leaves it untouched ends up with no
    // frame on any side.
    RectRgn(rec.winRgn, &(r = ToQDRect(w->content)));
    w->defProc(0, w, kWindowMsgGetRegion, long(reinterpret_cast<intptr_t>(&rec)));
    GetRegionBounds(rec.winRgn, &r);
    regions[i] = ToIRect(r);
    DisposeRgn(rec.winRgn);
  }
  // The content is where the caller put it; the frame is what the
  // structure holds around it.
  const IRect& st = regions[0];
  const IRect& ct = regions[1];
  // With structure (90, 80)-(310, 260) and content (100, 100)-(300, 250) the frame is 10, 20, 10,
  // 10. A content that sticks out of the structure counts as 0 on that side.
  w->defFrame[0] = std::max(0, ct.left - st.left);
  w->defFrame[1] = std::max(0, ct.top - st.top);
  w->defFrame[2] = std::max(0, st.right - ct.right);
  w->defFrame[3] = std::max(0, st.bottom - ct.bottom);
  PlaceLayer(w);
  // PlaceLayer binds the port only when the total size changes. A frame with top 1 and bottom 22
  // is as high as the standard 22 and 1, yet the content begins on another row, so the port must
  // be bound in any case.
  BindPort(w);
  w->frameDirty = true;
  *outWindow = w;
  return noErr;
}

void DisposeWindow(WindowRef window) {
  Manager& m = M();
  if (!Valid(window)) return;
  // The definition cleans up while the window still has its layer, port and target.
  if (window->defProc) window->defProc(0, window, kWindowMsgCleanUp, 0);
  DropWindow(window);
  m.windows.erase(std::remove_if(m.windows.begin(), m.windows.end(), [&](auto& p) { return p.get() == window; }),
                  m.windows.end());
  // Last, when the window is out of both lists, so the next one in line becomes active.
  UpdateActivation();
}

bool IsValidWindowPtr(WindowRef window) { return Valid(window) != nullptr; }

WindowClass GetWindowClass(WindowRef window) { return Valid(window) ? window->windowClass : 0; }

OSStatus HIWindowChangeClass(WindowRef window, WindowClass windowClass) {
  if (!Valid(window)) return paramErr;
  window->windowClass = windowClass;
  window->frameDirty = true;
  PlaceLayer(window);
  Reorder(window, FrontOfRank(Rank(windowClass)));
  return noErr;
}

OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* attributes) {
  if (!Valid(window) || !attributes) return paramErr;
  *attributes = window->attributes;
  return noErr;
}

OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setThese, WindowAttributes clearThese) {
  if (!Valid(window)) return paramErr;
  // A bit named in both masks ends up cleared.
  window->attributes = (window->attributes | setThese) & ~clearThese;
  window->frameDirty = true;
  // The title bar attribute changes the frame's thickness: without it a document window's layer is
  // 21 points lower in height and the port begins on another row.
  PlaceLayer(window);
  return noErr;
}

int16_t GetWindowKind(WindowRef window) { return Valid(window) ? window->kind : 0; }
void SetWindowKind(WindowRef window, int16_t kind) {
  if (Valid(window)) window->kind = kind;
}
void SetWRefCon(WindowRef window, intptr_t data) {
  if (Valid(window)) window->refCon = data;
}
intptr_t GetWRefCon(WindowRef window) { return Valid(window) ? window->refCon : 0; }

OSStatus SetWindowTitle(WindowRef window, const std::string& title) {
  if (!Valid(window)) return paramErr;
  // Stored titles are meant to be UTF-8, so bytes that are not valid UTF-8 are read as Mac Roman.
  // Text valid in both is taken as UTF-8.
  window->title = vx::IsValidUtf8(title) ? title : vx::MacRomanToUtf8(title);
  window->frameDirty = true;
  return noErr;
}

std::string GetWindowTitle(WindowRef window) { return Valid(window) ? window->title : std::string(); }

OSStatus SetWindowModified(WindowRef window, Boolean modified) {
  if (!Valid(window)) return paramErr;
  window->modified = modified;
  window->frameDirty = true;
  return noErr;
}

Boolean IsWindowModified(WindowRef window) { return Valid(window) && window->modified; }

void ShowHide(WindowRef window, Boolean show) {
  // Showing a shown window does nothing: no new update region and no second event.
  if (!Valid(window) || window->visible == show) return;
  window->visible = show;
  if (show) {
    window->frameDirty = true;
    // All of the content is due for drawing, as nothing was drawn into it while it was hidden.
    window->update.SetRect(ToIRect(window->port->portRect));
  }
  SyncLayers();
  UpdateActivation();
  SendWindowEvent(window, show ? kEventWindowShown : kEventWindowHidden);
}

void ShowWindow(WindowRef window) { ShowHide(window, true); }
void HideWindow(WindowRef window) { ShowHide(window, false); }
Boolean IsWindowVisible(WindowRef window) { return Valid(window) && window->visible; }

void BringToFront(WindowRef window) {
  // The place may be counted with the window still in the list: it has this rank itself, so the
  // count stops at it at the latest and taking it out does not shift the result.
  if (Valid(window)) Reorder(window, FrontOfRank(Rank(window->windowClass)));
}

void SelectWindow(WindowRef window) { BringToFront(window); }

void SendBehind(WindowRef window, WindowRef behind) {
  Manager& m = M();
  if (!Valid(window)) return;
  int rank = Rank(window->windowClass);
  if (behind && Valid(behind) && Rank(behind->windowClass) == rank && behind != window) {
    // Taken out first so that the place found for the other window is right for the shorter list.
    // With A, B, C, sending A behind C leaves B, C, finds C at 1 and inserts at 2: B, C, A.
    m.order.erase(std::remove(m.order.begin(), m.order.end(), window), m.order.end());
    auto it = std::find(m.order.begin(), m.order.end(), behind);
    Reorder(window, size_t(it - m.order.begin()) + 1);
    return;
  }
  // To the back of its layer.
  m.order.erase(std::remove(m.order.begin(), m.order.end(), window), m.order.end());
  // Also the way for a null window or one of another layer: the walk passes all windows of the
  // same rank, so the window goes behind them but stays in its layer.
  size_t i = FrontOfRank(rank);
  while (i < m.order.size() && Rank(m.order[i]->windowClass) == rank) ++i;
  Reorder(window, i);
}

void SetApplicationActive(bool active) {
  Manager& m = M();
  if (m.appActive == active) return;
  m.appActive = active;
  // Rewrites the flag in both directions, so the windows hidden at suspension return at their old
  // places in the order.
  for (WindowRef w : m.order)
    if (HidesOnSuspend(w)) w->hiddenForSuspend = !active;
  SyncLayers();
  UpdateActivation();
}

WindowRef GetFrontWindowOfClass(WindowClass windowClass, Boolean mustBeVisible) {
  // Looks at the program's visible flag only, so a window hidden while the application is inactive
  // is still found.
  for (WindowRef w : M().order)
    if ((windowClass == kAllWindowClasses || w->windowClass == windowClass) && (!mustBeVisible || w->visible)) return w;
  return nullptr;
}

WindowRef GetNextWindowOfClass(WindowRef window, WindowClass windowClass, Boolean mustBeVisible) {
  const auto& order = M().order;
  auto it = std::find(order.begin(), order.end(), window);
  // A window not in the list has no successor; this also ends a walk whose window was closed on
  // the way.
  if (it == order.end()) return nullptr;
  for (++it; it != order.end(); ++it)
    if ((windowClass == kAllWindowClasses || (*it)->windowClass == windowClass) && (!mustBeVisible || (*it)->visible))
      return *it;
  return nullptr;
}

WindowRef GetWindowList() { return M().order.empty() ? nullptr : M().order.front(); }
WindowRef GetNextWindow(WindowRef window) { return GetNextWindowOfClass(window, kAllWindowClasses, false); }
WindowRef FrontWindow() { return GetFrontWindowOfClass(kAllWindowClasses, true); }

WindowRef FrontNonFloatingWindow() {
  // Unlike ActiveNonFloatingWindow this goes by layer and visibility alone, so it can name a
  // window that is not allowed to become active.
  for (WindowRef w : M().order)
    if (w->visible && (Rank(w->windowClass) == 1 || Rank(w->windowClass) == 3)) return w;
  return nullptr;
}

WindowRef ActiveNonFloatingWindow() { return M().active; }
Boolean IsWindowActive(WindowRef window) { return Valid(window) && window->hilited; }
Boolean IsWindowHilited(WindowRef window) { return Valid(window) && window->hilited; }

void HiliteWindow(WindowRef window, Boolean hilite) {
  if (!Valid(window) || window->hilited == hilite) return;
  // Changes the look only: no events are sent, and the keyboard focus stays where it is.
  window->hilited = hilite;
  window->frameDirty = true;
}

OSStatus ActivateWindow(WindowRef window, Boolean activate) {
  if (!Valid(window)) return paramErr;
  if (activate)
    SelectWindow(window);
  else
    HiliteWindow(window, false);
  return noErr;
}

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* bounds) {
  if (!Valid(window) || !bounds) return paramErr;
  MacRegion r;
  OSStatus status = GetWindowRegion(window, region, &r);
  if (status != noErr) return status;
  *bounds = ToQDRect(r.Bounds());
  return noErr;
}

OSStatus SetWindowBounds(WindowRef window, WindowRegionCode region, const Rect* bounds) {
  if (!Valid(window) || !bounds) return paramErr;
  IRect b = ToIRect(*bounds);
  Frame f = FrameOf(window);
  // The structure is turned into content by taking the frame off, so the rest of the function
  // works on content alone.
  if (region == kWindowStructureRgn)
    b = {b.left + f.left, b.top + f.top, b.right - f.right, b.bottom - f.bottom};
  else if (region != kWindowContentRgn)
    return paramErr;
  IRect previous = window->content;
  if (b.right - b.left < 1) b.right = b.left + 1;
  if (b.bottom - b.top < 1) b.bottom = b.top + 1;
  bool sized =
      (b.right - b.left) != (previous.right - previous.left) || (b.bottom - b.top) != (previous.bottom - previous.top);
  // Must come before PlaceLayer, which works out the layer's place and size from it.
  window->content = b;
  PlaceLayer(window);
  // A new size gives the layer another buffer, so everything is drawn again. The port's rectangle
  // was already brought up to date by PlaceLayer.
  if (sized) {
    window->frameDirty = true;
    window->update.SetRect(ToIRect(window->port->portRect));
  }
  // Sent even when the bounds did not change; the attributes are then 0, and handlers can tell a
  // move from a resize by them.
  EventRef e = NewWindowEvent(window, kEventWindowBoundsChanged);
  UInt32 attributes =
      (sized ? UInt32(kWindowBoundsChangeSizeChanged) : 0u) |
      (b.left != previous.left || b.top != previous.top ? UInt32(kWindowBoundsChangeOriginChanged) : 0u);
  Rect current = ToQDRect(b), before = ToQDRect(previous);
  SetEventParameter(e, kEventParamAttributes, typeUInt32, sizeof attributes, &attributes);
  SetEventParameter(e, kEventParamCurrentBounds, typeQDRectangle, sizeof current, &current);
  SetEventParameter(e, kEventParamPreviousBounds, typeQDRectangle, sizeof before, &before);
  SendEventToEventTarget(e, window->target);
  ReleaseEvent(e);
  return noErr;
}

OSStatus GetWindowRegion(WindowRef window, WindowRegionCode region, RgnHandle rgn) {
  if (!Valid(window) || !rgn) return paramErr;
  IRect s = Structure(window);
  Frame f = FrameOf(window);
  // Turns the boxes, which are measured from the structure's corner, into global coordinates. An
  // absent box stays the empty rectangle instead of being moved.
  auto local = [&](IRect r) {
    if (r.IsEmpty()) return r;
    return IRect{r.left + s.left, r.top + s.top, r.right + s.left, r.bottom + s.top};
  };
  switch (region) {
    case kWindowStructureRgn:
      rgn->SetRect(s);
      return noErr;
    case kWindowContentRgn:
    case kWindowGlobalPortRgn:
      rgn->SetRect(window->content);
      return noErr;
    case kWindowTitleBarRgn:
    case kWindowDragRgn:
      rgn->SetRect(f.title ? IRect{s.left, s.top, s.right, s.top + f.title} : IRect{});
      return noErr;
    case kWindowTitleTextRgn:
      rgn->SetRect(f.title ? IRect{s.left + 40, s.top, s.right - 40, s.top + f.title} : IRect{});
      return noErr;
    case kWindowCloseBoxRgn:
      rgn->SetRect(local(CloseBox(window)));
      return noErr;
    case kWindowZoomBoxRgn:
      rgn->SetRect(local(ZoomBox(window)));
      return noErr;
    case kWindowGrowRgn:
      // Needs no conversion, unlike the two boxes above: it is already global.
      rgn->SetRect(GrowBox(window));
      return noErr;
    case kWindowCollapseBoxRgn:
      rgn->SetRect(IRect{});
      return noErr;
    case kWindowUpdateRgn: {
      *rgn = window->update;
      // The update region is kept in port coordinates. With content at (100, 100) and an origin of
      // 0, the area (10, 10)-(20, 20) is answered as (110, 110)-(120, 120).
      Rect pr = window->port->portRect;
      rgn->Offset(window->content.left - pr.left, window->content.top - pr.top);
      return noErr;
    }
    case kWindowOpaqueRgn:
      rgn->SetRect(s);
      return noErr;
    default:
      return paramErr;
  }
}

void MoveWindow(WindowRef window, int16_t h, int16_t v, Boolean front) {
  if (!Valid(window)) return;
  Rect r = ToQDRect(window->content);
  // The position given is that of the content's top left corner, not of the frame; the size is
  // kept.
  Rect moved{v, h, int16_t(v + (r.bottom - r.top)), int16_t(h + (r.right - r.left))};
  SetWindowBounds(window, kWindowContentRgn, &moved);
  if (front) SelectWindow(window);
}

void SizeWindow(WindowRef window, int16_t width, int16_t height, Boolean) {
  if (!Valid(window)) return;
  Rect r = ToQDRect(window->content);
  // The resize limits are not applied here; they bind ResizeWindow and the default zoom size. The
  // only floor is one point.
  Rect sized{r.top, r.left, int16_t(r.top + std::max<int16_t>(1, height)),
             int16_t(r.left + std::max<int16_t>(1, width))};
  SetWindowBounds(window, kWindowContentRgn, &sized);
}

OSStatus SetWindowResizeLimits(WindowRef window, const HISize* minimum, const HISize* maximum) {
  if (!Valid(window)) return paramErr;
  // A null limit leaves the present one as it is.
  if (minimum) window->minSize = *minimum;
  if (maximum) window->maxSize = *maximum;
  return noErr;
}

OSStatus GetWindowResizeLimits(WindowRef window, HISize* minimum, HISize* maximum) {
  if (!Valid(window)) return paramErr;
  if (minimum) *minimum = window->minSize;
  if (maximum) *maximum = window->maxSize;
  return noErr;
}

OSStatus GetAvailableWindowPositioningBounds(GDHandle, Rect* bounds) {
  if (!bounds) return paramErr;
  Screen* screen = TheScreen();
  if (!screen) return paramErr;
  *bounds = ToQDRect(IRect{0, kMenuBarHeight, screen->Width(), screen->Height()});
  return noErr;
}

CGrafPtr GetWindowPort(WindowRef window) { return Valid(window) ? window->port : nullptr; }

WindowRef GetWindowFromPort(CGrafPtr port) {
  if (!port) return nullptr;
  for (auto& w : M().windows)
    if (w->port == port) return w.get();
  return nullptr;
}

Rect* GetWindowPortBounds(WindowRef window, Rect* bounds) {
  // An unknown window gives an empty rectangle, so the caller's storage is filled either way.
  if (bounds) *bounds = Valid(window) ? window->port->portRect : Rect{};
  return bounds;
}

void SetPortWindowPort(WindowRef window) {
  if (Valid(window)) SetPort(window->port);
}

EventTargetRef GetWindowEventTarget(WindowRef window) { return Valid(window) ? window->target : nullptr; }

void GetMouse(Point* where) {
  if (!where) return;
  GetGlobalMouse(where);
  GrafPtr port;
  GetPort(&port);
  // When the current port is not a window's, the answer stays in global coordinates.
  if (WindowRef w = GetWindowFromPort(port)) {
    where->h = int16_t(where->h - w->content.left + port->portRect.left);
    where->v = int16_t(where->v - w->content.top + port->portRect.top);
  }
}

OSStatus InvalWindowRect(WindowRef window, const Rect* bounds) {
  if (!Valid(window) || !bounds) return paramErr;
  MacRegion r;
  // Cut to the port, so the region holds no area outside the content that drawing could not clear.
  // Nothing is drawn now; the area waits for UpdateAndPresent.
  r.SetRect(SectIRect(ToIRect(*bounds), ToIRect(window->port->portRect)));
  window->update = CombineRegions(window->update, r, RegionOp::kUnion);
  return noErr;
}

OSStatus InvalWindowRgn(WindowRef window, RgnHandle rgn) {
  if (!Valid(window) || !rgn) return paramErr;
  MacRegion port;
  port.SetRect(ToIRect(window->port->portRect));
  window->update = CombineRegions(window->update, CombineRegions(*rgn, port, RegionOp::kSect), RegionOp::kUnion);
  return noErr;
}

OSStatus ValidWindowRect(WindowRef window, const Rect* bounds) {
  if (!Valid(window) || !bounds) return paramErr;
  MacRegion r;
  r.SetRect(ToIRect(*bounds));
  // No cutting to the port is needed here, as taking away can only make the region smaller.
  window->update = CombineRegions(window->update, r, RegionOp::kDiff);
  return noErr;
}

OSStatus ValidWindowRgn(WindowRef window, RgnHandle rgn) {
  if (!Valid(window) || !rgn) return paramErr;
  window->update = CombineRegions(window->update, *rgn, RegionOp::kDiff);
  return noErr;
}

void BeginUpdate(WindowRef window) {
  if (!Valid(window) || window->inUpdate) return;
  window->inUpdate = true;
  GrafPort& port = *window->port;
  // Put back by EndUpdate. Without it the port would stay limited to the area of this update.
  window->savedVis = *port.visRgn;
  MacRegion drawn = window->update;
  *port.visRgn = CombineRegions(*port.visRgn, drawn, RegionOp::kSect);
  // Emptied before any drawing, so that areas invalidated while the handler draws are kept for the
  // next pass.
  window->update = MacRegion();
  // The area to draw starts white, the window's background: all of it,
  // whatever clip the last drawing into the port left (a pane's own).
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window->port);
  RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBColor fore;
  GetForeColor(&fore);
  RGBForeColor(&white);
  Rect all = port.portRect;
  // Saved and put back around the fill, since the clip belongs to the program. The fill itself
  // still stops at the narrowed visible region, so pixels that are up to date are not erased.
  const MacRegion clip = *port.clipRgn;
  ClipRect(&all);
  PaintRect(&all);
  *port.clipRgn = clip;
  RGBForeColor(&fore);
  SetPort(saved);
}

void EndUpdate(WindowRef window) {
  if (!Valid(window) || !window->inUpdate) return;
  window->inUpdate = false;
  // Copied before the saved region goes back, because the narrowed one is the record of what was
  // drawn.
  MacRegion drawn = *window->port->visRgn;
  *window->port->visRgn = window->savedVis;
  QDFlushPortBuffer(window->port, &drawn);
}

void QDFlushPortBuffer(CGrafPtr port, RgnHandle region) {
  WindowRef w = GetWindowFromPort(port);
  Screen* screen = TheScreen();
  if (!w || !screen) return;
  Frame f = FrameOf(w);
  // A null region means the whole port. Otherwise the region's bounding box is used, so scattered
  // pieces are flushed as one rectangle.
  IRect area = region ? region->Bounds() : ToIRect(port->portRect);
  area = SectIRect(area, ToIRect(port->portRect));
  if (area.IsEmpty()) return;
  // From port to layer coordinates: the origin comes off and the frame is added. With frame left
  // 1, top 22 and origin 0, (10, 10)-(20, 20) becomes (11, 32)-(21, 42).
  int32_t dx = f.left - port->portRect.left, dy = f.top - port->portRect.top;
  screen->InvalidateLayer(w->layer, IRect{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy});
}

void UpdateAndPresent() {
  Manager& m = M();
  // A copy, because the update handlers may open, close or reorder windows during the walk; the
  // check below skips those closed meanwhile.
  std::vector<WindowRef> backToFront(m.order.rbegin(), m.order.rend());
  for (WindowRef w : backToFront) {
    if (!Valid(w) || !w->visible) continue;
    if (w->frameDirty) DrawFrame(w);
    if (!w->update.IsEmpty() && !(w->attributes & kWindowNoUpdatesAttribute)) {
      // If the update fails, the region is dropped, or it would be asked for again on every pass.
      // A handler that answers noErr without BeginUpdate leaves it in place and is called again
      // next time.
      if (SendWindowEvent(w, kEventWindowUpdate) != noErr && Valid(w)) w->update = MacRegion();
    }
  }
  if (m.backend) m.backend->Present();
}

WindowPartCode FindWindow(Point where, WindowRef* window) {
  Manager& m = M();
  if (window) *window = nullptr;
  // Without a handler for the menu bar, the strip at the top is treated like any other part of the
  // screen.
  if (where.v >= 0 && where.v < kMenuBarHeight && m.menuBarClick) return inMenuBar;
  for (WindowRef w : m.order) {
    if (!w->visible || w->hiddenForSuspend) continue;
    IRect s = Structure(w);
    // Only the bar can be hit; clicks below it go to the windows behind.
    if (w->collapsed) s.bottom = s.top + CollapseBarHeight(w);
    if (!In(s, where.h, where.v)) continue;
    if (window) *window = w;
    if (w->defProc) {
      // The position is packed with the vertical part in the upper 16 bits: v 100 and h 50 give
      // 0x00640032.
      const long hit =
          w->defProc(0, w, kWindowMsgHitTest, long((uint32_t(uint16_t(where.v)) << 16) | uint16_t(where.h)));
      switch (hit) {
        case wInContent:
          return inContent;
        case wInDrag:
          return inDrag;
        case wInGrow:
          return inGrow;
        case wInGoAway:
          return inGoAway;
        case wInZoomIn:
          return inZoomIn;
        case wInZoomOut:
          return inZoomOut;
        default:
          return inStructure;
      }
    }
    int32_t x = where.h - s.left, y = where.v - s.top;
    // The boxes lie inside the title bar, so they are tested before it.
    if (In(CloseBox(w), x, y)) return inGoAway;
    // The answer names what a click would do: a window already zoomed out can only zoom in.
    if (In(ZoomBox(w), x, y)) return w->zoomedOut ? inZoomIn : inZoomOut;
    // The content is not on the screen, so the rest of the bar is for dragging and the tests below
    // do not apply.
    if (w->collapsed) return inDrag;
    // Comes before the content, which contains the grow box and would hide it.
    if (In(GrowBox(w), where.h, where.v)) return inGrow;
    if (In(w->content, where.h, where.v)) return inContent;
    Frame f = FrameOf(w);
    if (f.title && y < f.title) return inDrag;
    return inStructure;
  }
  return inDesk;
}

void DragWindow(WindowRef window, Point start, const Rect* limit) {
  if (!Valid(window)) return;
  // With this modifier bit held, the window is dragged where it is, without coming to the front.
  if (!(GetCurrentKeyModifiers() & 0x0100)) SelectWindow(window);
  IRect bounds = limit ? ToIRect(*limit) : IRect{0, kMenuBarHeight, 32767, 32767};
  if (!limit) {
    Rect avail;
    if (GetAvailableWindowPositioningBounds(nullptr, &avail) == noErr) bounds = ToIRect(avail);
  }
  SendWindowEvent(window, kEventWindowDragStarted);
  // Every position is worked out from this starting place and not from the last step, so no error
  // adds up when the mouse is held at the limit.
  IRect origin = window->content;
  Point mouse;
  for (;;) {
    bool down = WaitMouseUp();
    // Handlers can run while the mouse is waited for, and one may close the window; the drag then
    // ends without its completed event.
    if (!Valid(window)) return;
    GetGlobalMouse(&mouse);
    // The mouse is held inside the limit, so the title bar stays reachable.
    int32_t mx = std::clamp<int32_t>(mouse.h, bounds.left, bounds.right - 1);
    int32_t my = std::clamp<int32_t>(mouse.v, bounds.top, bounds.bottom - 1);
    // For content that began at left 100 and a press at 150, a mouse at 170 gives 120.
    int16_t h = int16_t(origin.left + mx - start.h), v = int16_t(origin.top + my - start.v);
    if (h != window->content.left || v != window->content.top) MoveWindow(window, h, v, false);
    // Tested after the move, so the place of the release still counts.
    if (!down) break;
  }
  SendWindowEvent(window, kEventWindowDragCompleted);
}

Boolean ResizeWindow(WindowRef window, Point start, const Rect* sizeConstraints, Rect* newContentRect) {
  if (!Valid(window)) return false;
  IRect origin = window->content;
  double minW = window->minSize.width, minH = window->minSize.height;
  double maxW = window->maxSize.width, maxH = window->maxSize.height;
  if (sizeConstraints) {
    // The constraints hold two sizes, not an area: left and top are the least width and height,
    // right and bottom the greatest. The least must not exceed the greatest, as std::clamp
    // requires below.
    minW = sizeConstraints->left;
    minH = sizeConstraints->top;
    maxW = sizeConstraints->right;
    maxH = sizeConstraints->bottom;
  }
  SendWindowEvent(window, kEventWindowResizeStarted);
  Point mouse;
  for (;;) {
    bool down = WaitMouseUp();
    if (!Valid(window)) return false;
    GetGlobalMouse(&mouse);
    // A window 200 wide, dragged 30 points to the right, becomes 230, within the default limits of
    // 64 and 8000.
    int32_t w = std::clamp<int32_t>(origin.right - origin.left + mouse.h - start.h, int32_t(minW), int32_t(maxW));
    int32_t h = std::clamp<int32_t>(origin.bottom - origin.top + mouse.v - start.v, int32_t(minH), int32_t(maxH));
    if (w != window->content.right - window->content.left || h != window->content.bottom - window->content.top)
      SizeWindow(window, int16_t(w), int16_t(h), true);
    if (!down) break;
  }
  SendWindowEvent(window, kEventWindowResizeCompleted);
  if (newContentRect) *newContentRect = ToQDRect(window->content);
  // False when the window ends with the content it started with, even if its size changed on the
  // way.
  return window->content != origin;
}

Boolean TrackBox(WindowRef window, Point, WindowPartCode part) {
  if (!Valid(window)) return false;
  // Blocks until the button is released. What counts is where the mouse is then; leaving the box
  // and coming back is allowed.
  while (WaitMouseUp()) {
  }
  Point mouse;
  GetGlobalMouse(&mouse);
  WindowRef hit = nullptr;
  WindowPartCode now = FindWindow(mouse, &hit);
  // The two zoom parts are one box on the screen, and which of them FindWindow reports depends on
  // the window's state, so either one matches.
  bool zoom = part == inZoomIn || part == inZoomOut;
  return hit == window && (now == part || (zoom && (now == inZoomIn || now == inZoomOut)));
}

namespace {

// The content bounds a zoom out gives: the state set with
// SetWindowStandardState, else the largest size on the screen.
bool StandardStateOf(WindowRef window, Rect* standard) {
  if (window->hasStandardState) {
    *standard = ToQDRect(window->standardState);
    return true;
  }
  Rect avail;
  if (GetAvailableWindowPositioningBounds(nullptr, &avail) != noErr) return false;
  Frame f = FrameOf(window);
  IRect a = ToIRect(avail);
  // The frame must fit on the screen too: with an area 1024 wide and borders of 1 the content gets
  // at most 1022, or the window's own greatest width if that is smaller.
  int32_t w = std::min<int32_t>(a.right - a.left - f.left - f.right, int32_t(window->maxSize.width));
  int32_t h = std::min<int32_t>(a.bottom - a.top - f.top - f.bottom, int32_t(window->maxSize.height));
  *standard = ToQDRect(IRect{a.left + f.left, a.top + f.top, a.left + f.left + w, a.top + f.top + h});
  return true;
}

}  // namespace

void ZoomWindow(WindowRef window, WindowPartCode part, Boolean front) {
  if (!Valid(window)) return;
  if (part == inZoomOut) {
    // Saved only on the way out of the user's own state. A second zoom out would otherwise store
    // the zoomed bounds and lose the way back.
    if (!window->zoomedOut) window->userState = window->content;
    Rect zoomed;
    if (!StandardStateOf(window, &zoomed)) return;
    window->zoomedOut = true;
    SetWindowBounds(window, kWindowContentRgn, &zoomed);
  } else {
    Rect user = ToQDRect(window->userState);
    // A part other than inZoomOut lands here, so the window returns to the saved bounds even if it
    // was moved while zoomed.
    window->zoomedOut = false;
    SetWindowBounds(window, kWindowContentRgn, &user);
  }
  if (front) SelectWindow(window);
}

Boolean IsWindowInStandardState(WindowRef window, const Point* idealSize, Rect* idealStandardState) {
  (void)idealSize;
  Rect standard;
  if (!Valid(window) || !StandardStateOf(window, &standard)) return false;
  if (idealStandardState) *idealStandardState = standard;
  // Compares the real bounds and not the zoomed flag, so a window the user sized to the same place
  // counts, and a zoomed one that was moved does not.
  const IRect s = ToIRect(standard), c = window->content;
  return s.left == c.left && s.top == c.top && s.right == c.right && s.bottom == c.bottom;
}

OSStatus SetWindowStandardState(WindowRef window, const Rect* state) {
  if (!Valid(window)) return paramErr;
  // Null drops the stored state, and zooming goes back to the largest size on the screen.
  window->hasStandardState = state != nullptr;
  if (state) window->standardState = ToIRect(*state);
  return noErr;
}

OSStatus GetWindowStandardState(WindowRef window, Rect* state) {
  if (!Valid(window) || !state) return paramErr;
  if (!window->hasStandardState) return paramErr;
  *state = ToQDRect(window->standardState);
  return noErr;
}

OSStatus RunAppModalLoopForWindow(WindowRef window) {
  Manager& m = M();
  if (!Valid(window)) return paramErr;
  EventLoopScope scope;
  if (!scope.Ok()) return eventLoopTooDeepErr;
  // From here ModalBlocking holds back clicks on the windows behind this one.
  m.modals.push_back({window, &scope});
  while (!scope.QuitRequested()) {
    EventRef e = nullptr;
    OSStatus r = ReceiveNextEvent(0, nullptr, kEventDurationForever, true, &e);
    if (r == noErr) {
      // Goes through the dispatcher, so events in the loop are routed as usual and clicks meet the
      // modal check.
      SendEventToEventTarget(e, GetEventDispatcherTarget());
      ReleaseEvent(e);
    } else if (EventSourceStarved() || r == eventLoopTooDeepErr) {
      // No more events can come, so the loop ends instead of spinning. After other errors it tries
      // again.
      break;
    }
  }
  // Found by its own scope and not by the window, which may have been disposed of by now or be
  // running a second loop.
  m.modals.erase(std::remove_if(m.modals.begin(), m.modals.end(), [&](const ModalRun& r) { return r.scope == &scope; }),
                 m.modals.end());
  return noErr;
}

OSStatus QuitAppModalLoopForWindow(WindowRef window) {
  for (auto& run : M().modals)
    if (run.window == window) {
      // Only a request: the loop notices it once the event in hand has been dealt with.
      run.scope->RequestQuit();
      return noErr;
    }
  return paramErr;
}

WindowRef GetModalWindow() { return M().modals.empty() ? nullptr : M().modals.back().window; }

int32_t QuitAllAppModalLoops() {
  int32_t count = 0;
  // Counts the loops asked to end by this call; those already ending are left out, so a second
  // call at once gives 0.
  for (auto& run : M().modals)
    if (!run.scope->QuitRequested()) {
      run.scope->RequestQuit();
      ++count;
    }
  return count;
}

int32_t GetWindowLayer(WindowRef window) { return Valid(window) ? window->layer : 0; }

void AddTopLayer(int32_t layer) {
  M().topLayers.push_back(layer);
  SyncLayers();
}

void RemoveTopLayer(int32_t layer) {
  auto& layers = M().topLayers;
  // Only forgets the layer for stacking; the layer itself stays on the screen until its owner
  // removes it.
  layers.erase(std::remove(layers.begin(), layers.end(), layer), layers.end());
}

void SetMenuBarClickHandler(std::function<void(EventRef)> handler) { M().menuBarClick = std::move(handler); }

OSStatus CollapseWindow(WindowRef window, Boolean collapse) {
  if (!Valid(window)) return paramErr;
  if (window->collapsed == bool(collapse)) return noErr;
  Screen* screen = TheScreen();
  // The bar layer is made at the first collapse and kept for later ones, until the window is
  // disposed of.
  if (collapse && !window->barLayer && screen) {
    IRect s = Structure(window);
    window->barLayer = screen->AddLayer(std::max<int32_t>(1, s.right - s.left), CollapseBarHeight(window));
  }
  window->collapsed = collapse;
  // The bar layer has no picture of its own. The next DrawFrame draws the frame in the full layer
  // and copies its top across, also while that layer is hidden.
  window->frameDirty = true;
  // Moves a newly made bar layer over the window's title bar; it must happen before SyncLayers
  // makes the bar visible.
  PlaceLayer(window);
  SyncLayers();
  SendWindowEvent(window, collapse ? kEventWindowCollapsed : kEventWindowExpanded);
  return noErr;
}

Boolean IsWindowCollapsed(WindowRef window) { return Valid(window) && window->collapsed; }
