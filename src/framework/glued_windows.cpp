// Glued window groups: the glue test, group moves, snapping and the handler
// of glued palettes.
#include "framework/glued_windows.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "framework/settings/options.h"
#include "framework/toolbar_services.h"
#include "platform/carbon/cursors.h"
#include "platform/display/backend.h"

namespace {

// Keeps floating panels that touch each other together: a moved or resized panel snaps to the
// desktop and its neighbours, and the panels glued to it follow. The geometry works on plain
// copies of the window frames. RunGlueGesture takes a snapshot of all registered panels, lets a
// GlueGroup compute new rectangles and then changes only the windows whose rectangle differs. The
// window handler feeds it from system drag and resize events and from its own edge tracking. Each
// gesture needs the frame from before it, because that old frame tells which panels were glued.
constexpr int kSnap = 11;

bool Meet(const Rect& a, const Rect& b) { return RectsMeet(a, b); }

Rect Strip(int top, int left, int bottom, int right) {
  return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

// B hangs below A by the strip test with the given side tolerance.
bool HangsBelow(const Rect& a, const Rect& b, int tolerance) {
  // The two strips reach 2 pixels to either side of A's bottom and B's top, so an offset of 3
  // pixels still counts as touching. B may be narrower than A but may stick out at either side by
  // no more than the tolerance.
  return Meet(Strip(a.bottom - 2, a.left, a.bottom + 2, a.right), Strip(b.top - 2, b.left, b.top + 2, b.right)) &&
         b.left + tolerance >= a.left && a.right >= b.right - tolerance;
}

// Panels sit kGlueGap apart. Extending right and bottom by that gap makes properly spaced
// neighbours share an edge, so the tests can compare edges directly.
Rect WithGap(Rect r) {
  r.bottom = int16_t(r.bottom + kGlueGap);
  r.right = int16_t(r.right + kGlueGap);
  return r;
}

bool Near(int a, int b) { return std::abs(a - b) <= kSnap; }

}  // namespace

// Tells how B is attached to A: 1 for below, 2 for to the right, 5 for merely near (loose test), 0
// for not at all. Results 1 and 2 have a direction: swapping the arguments asks another question,
// which is why a moved panel carries those below and to the right of it but not those above or to
// the left.
int TestGlue(const Rect& A, const Rect& B, bool loose, bool ignoreColumns, const std::vector<Rect>& visible) {
  if (SameRect(A, B)) return 0;
  Rect a = WithGap(A), b = WithGap(B);
  int result = 0;
  if (loose) {
    Rect la = a, lb = b;
    // A negative inset enlarges. Each rectangle grows by 6 on every side, so the loose test
    // bridges about 12 pixels beyond the normal gap, in any direction.
    InsetRectBy(&la, -6, -6);
    InsetRectBy(&lb, -6, -6);
    result = Meet(la, lb) ? 5 : 0;
  } else if (HangsBelow(a, b, 4)) {
    result = 1;
  } else if (Meet(Strip(a.top, a.right - 2, a.bottom, a.right + 2), Strip(b.top, b.left - 2, b.bottom, b.left + 2)) &&
             a.top <= b.top + 4 && b.bottom - 4 <= a.bottom) {
    result = 2;
  }
  if (result == 2 && !ignoreColumns)
    for (const Rect& w : visible)
      if (!SameRect(w, B) && HangsBelow(WithGap(w), b, 12)) {
        result = 0;  // B belongs to the column of the panel above it
        break;
      }
  // Panels whose top left corners nearly coincide lie on top of each other and do not count as
  // glued, whatever the tests above found.
  if (std::abs(A.left - B.left) <= 3 && std::abs(A.top - B.top) <= 3) result = 0;
  return result;
}

// Moves the rectangle without changing its size. Each line sees the shift of the one before, so
// when both opposite edges are near, right wins over left and bottom over top. With the desktop's
// left at 0, a left of 5 shifts everything by -5, while a left of 12 is beyond kSnap and stays.
void SnapToDesktop(Rect* r, const Rect& d) {
  if (Near(r->left, d.left)) OffsetRect(r, int16_t(d.left - r->left), 0);
  if (Near(r->right, d.right)) OffsetRect(r, int16_t(d.right - r->right), 0);
  if (Near(r->top, d.top)) OffsetRect(r, 0, int16_t(d.top - r->top));
  if (Near(r->bottom, d.bottom)) OffsetRect(r, 0, int16_t(d.bottom - r->bottom));
}

// Here w is the neighbour that stays and r the panel being placed. The loose test comes first, so
// edges that happen to line up with a distant panel have no effect.
void SnapToNeighbour(const GluePanel& w, Rect* r, const std::vector<Rect>& visible) {
  if (!TestGlue(w.rect, *r, true, false, visible)) return;
  const Rect& W = w.rect;
  // Edge of R, target: a resizable neighbour moves only that edge,
  // otherwise the whole rectangle follows.
  auto snapH = [&](int16_t Rect::*edge, int target) {
    if (!Near(r->*edge, target)) return;
    if (w.resizable)
      r->*edge = int16_t(target);
    else
      OffsetRect(r, int16_t(target - r->*edge), 0);
  };
  auto snapV = [&](int16_t Rect::*edge, int target) {
    if (!Near(r->*edge, target)) return;
    if (w.resizable)
      r->*edge = int16_t(target);
    else
      OffsetRect(r, 0, int16_t(target - r->*edge));
  };
  // The order counts, as each step works on the result of the one before: first the positions
  // beside the neighbour with the gap between, then lining up equal edges.
  snapH(&Rect::left, W.right + kGlueGap);
  snapH(&Rect::right, W.left - kGlueGap);
  snapH(&Rect::right, W.right);
  snapH(&Rect::left, W.left);
  snapV(&Rect::top, W.bottom + kGlueGap);
  snapV(&Rect::bottom, W.top - kGlueGap);
  // Beside a neighbour of fixed size the rectangle is shifted as a whole, so it lines up by the
  // top only and is not moved to match the bottoms.
  if (w.resizable) snapV(&Rect::bottom, W.bottom);
  snapV(&Rect::top, W.top);
}

// Only the right and bottom edges are adjusted, so left and top stay where the resize put them.
void SnapResizedEdges(const GluePanel& w, Rect* r, const std::vector<Rect>& visible) {
  if (!TestGlue(w.rect, *r, true, false, visible)) return;
  const Rect& W = w.rect;
  if (Near(r->right, W.left - kGlueGap)) r->right = int16_t(W.left - kGlueGap);
  if (Near(r->right, W.right)) r->right = W.right;
  if (Near(r->bottom, W.top - kGlueGap)) r->bottom = int16_t(W.top - kGlueGap);
  if (Near(r->bottom, W.bottom)) r->bottom = W.bottom;
}

// Zones: 0 none, 2 bottom, 4 bottom right, 5 either side, 6 bottom left. In a frame 200 wide and
// 300 high at the origin, h 198, v 150 gives 5, h 195, v 295 gives 4 and h 100, v 298 gives 2. The
// point is not checked for lying inside the frame; AdjustCursor asks only when the panel is the
// window under the mouse.
int HitZone(const Rect& r, Point p) {
  // The top edge is not a cursor zone; clicks there go through ClickTopEdge.
  if (p.v - r.top < 4) return 0;
  if (p.h >= r.right - 8 && p.h < r.right && p.v >= r.bottom - 8 && p.v < r.bottom) return 4;
  bool bottom = r.bottom - p.v < 4;
  if (p.h - r.left < 4) return bottom ? 6 : 5;
  if (r.right - p.h < 4) return bottom ? 4 : 5;
  return bottom ? 2 : 0;
}

// GlueGroup ---------------------------------------------------------------------

std::vector<Rect> GlueGroup::VisibleRects() const {
  std::vector<Rect> v;
  for (const GluePanel& p : panels)
    if (p.visible) v.push_back(p.rect);
  return v;
}

bool GlueGroup::Visited(size_t i) const { return std::find(visited.begin(), visited.end(), i) != visited.end(); }

// Walks the glue depth first: when A moves 30 to the right, B below it moves 30, then C to the
// right of B. With useGiven the panel at index has already been placed and `given` is its old
// frame; otherwise the panel is moved here. Either way neighbours are tested against the old
// frame, since they have not moved yet.
void GlueGroup::MoveGroup(size_t index, const Rect& bounds, int dh, int dv, bool useGiven, const Rect& given) {
  // Marked before anything else, so panels that are reachable by two paths move only once and the
  // recursion ends.
  visited.push_back(index);
  if (dh == 0 && dv == 0) return;
  Rect r = given;
  if (!useGiven) {
    r = panels[index].rect;
    Rect moved = r;
    OffsetRect(&moved, int16_t(dh), int16_t(dv));
    // A panel that would leave the bounds stays put, and the panels behind it are not reached
    // through it.
    if (!Meet(moved, bounds)) return;
    panels[index].rect = moved;
  }
  for (size_t i = 0; i < panels.size(); ++i)
    if (panels[i].visible && !Visited(i) && TestGlue(r, panels[i].rect, false, false, VisibleRects()))
      MoveGroup(i, bounds, dh, dv, false, Rect{});
}

void GlueGroup::SnapAndCarry(size_t index, const Rect& old, const Rect& desktop) {
  visited.clear();
  Rect r = panels[index].rect;
  SnapToDesktop(&r, desktop);
  const Rect& d = desktop;
  if (panels[index].resizable) {
    // A resizable panel that overshoots the desktop by less than 36 is trimmed instead of moved.
    // With the desktop's right at 1000, a right of 1030 is too far to snap but is cut to 1000,
    // while 1040 is left alone.
    if (r.left < d.left && d.left - r.left < 36) r.left = d.left;
    if (r.top < d.top && d.top - r.top < 36) r.top = d.top;
    if (r.right > d.right && r.right - d.right < 36) r.right = d.right;
    if (r.bottom > d.bottom && r.bottom - d.bottom < 36) r.bottom = d.bottom;
  }
  std::vector<Rect> visible = VisibleRects();
  // Panels glued to the old frame are skipped as snap targets: they are about to be carried along,
  // and snapping to the place they are leaving would pull the panel back.
  for (size_t i = 0; i < panels.size(); ++i)
    if (i != index && panels[i].visible && !TestGlue(old, panels[i].rect, false, true, visible))
      SnapToNeighbour(panels[i], &r, visible);
  panels[index].rect = r;
  visited.push_back(index);
  if (!SameRect(r, old)) {
    Rect bounds = desktop;
    // Followers must still meet the desktop shrunk by 100 on each side, so none is carried almost
    // out of view.
    InsetRectBy(&bounds, 100, 100);
    MoveGroup(index, bounds, r.left - old.left, r.top - old.top, true, old);
  }
}

// Expects the new frame already in panels[index] and `visited` cleared by the caller. Column
// membership is ignored here, so a panel to the right counts even if it also hangs below another
// one.
void GlueGroup::FollowResize(size_t index, const Rect& old, const Rect& desktop) {
  Rect bounds = desktop;
  InsetRectBy(&bounds, 100, 100);
  const Rect n = panels[index].rect;
  visited.push_back(index);
  for (size_t i = 0; i < panels.size(); ++i) {
    if (!panels[i].visible || Visited(i)) continue;
    int t = TestGlue(old, panels[i].rect, false, true, VisibleRects());
    if (!t) continue;
    // A fixed-size panel cannot absorb the change, so it is shifted by the travel of the edge it
    // hangs on and takes its own glued panels along.
    if (!panels[i].resizable) {
      if (t == 1) MoveGroup(i, bounds, 0, n.bottom - old.bottom, false, Rect{});
      if (t == 2) MoveGroup(i, bounds, n.right - old.right, 0, false, Rect{});
      continue;
    }
    Rect w = panels[i].rect;
    const Rect before = w;
    // Each edge that lined up with an old edge goes to the new one. If the right edge goes from
    // 200 to 230, a panel to the right has its left edge moved by 30 and becomes narrower, while
    // one below whose right was 200 gets wider.
    if (std::abs(old.right + kGlueGap - w.left) <= kSnap) w.left = int16_t(n.right + kGlueGap);
    if (std::abs(old.bottom + kGlueGap - w.top) <= kSnap) w.top = int16_t(n.bottom + kGlueGap);
    if (std::abs(old.bottom - w.bottom) <= kSnap) w.bottom = n.bottom;
    if (std::abs(old.right - w.right) <= kSnap) w.right = n.right;
    if (std::abs(old.top - w.top) <= kSnap) w.top = n.top;
    if (std::abs(old.left - w.left) <= kSnap) w.left = n.left;
    if (!SameRect(w, before)) {
      visited.push_back(i);
      panels[i].rect = w;
    }
  }
}

void GlueGroup::AfterResize(size_t index, const Rect& old, const Rect& desktop) {
  visited.clear();
  Rect r = panels[index].rect;
  std::vector<Rect> visible = VisibleRects();
  for (size_t i = 0; i < panels.size(); ++i)
    if (i != index && panels[i].visible) SnapResizedEdges(panels[i], &r, visible);
  // Stored before FollowResize, which reads the snapped frame from here to work out how far the
  // neighbours go.
  panels[index].rect = r;
  FollowResize(index, old, desktop);
}

// The handler -------------------------------------------------------------------------

namespace {

std::vector<AFXGluedWindowHandler*>& GluedList() {
  static std::vector<AFXGluedWindowHandler*> list;
  return list;
}

constexpr EventTypeSpec kGlueEvents[] = {{kEventClassWindow, kEventWindowDragStarted},
                                         {kEventClassWindow, kEventWindowDragCompleted},
                                         {kEventClassWindow, kEventWindowResizeStarted},
                                         {kEventClassWindow, kEventWindowResizeCompleted},
                                         {kEventClassWindow, kEventWindowClickDragRgn}};

// The panel whose resize cursor is shown: it alone puts the arrow back.
AFXGluedWindowHandler* gZoneCursorOwner = nullptr;

// The resize cursors ('CURS' resources) of the zones 2, 4, 5 and 6.
int16_t ZoneCursor(int zone) {
  switch (zone) {
    case 2:
      return 9000;
    case 5:
      return 9001;
    case 6:
      return 9002;
    case 4:
      return 9003;
    default:
      return 0;
  }
}

// Uses the structure region, the window with its frame, so gaps are measured between the visible
// outlines.
GluePanel PanelOf(AFXGluedWindowHandler* h) {
  GluePanel p;
  GetWindowBounds(h->GetMacWindow(), kWindowStructureRgn, &p.rect);
  p.visible = IsWindowVisible(h->GetMacWindow());
  p.resizable = h->IsResizable();
  return p;
}

Rect StructureOf(const AFXGluedWindowHandler* h) {
  Rect r;
  GetWindowBounds(h->GetMacWindow(), kWindowStructureRgn, &r);
  return r;
}

// Content bounds of a structure rectangle, with the window's own insets.
void SetStructure(AFXGluedWindowHandler* h, const Rect& s) {
  int16_t left, top, right, bottom;
  h->GetFrameInsets(&left, &top, &right, &bottom);
  Rect c{int16_t(s.top + top), int16_t(s.left + left), int16_t(s.bottom - bottom), int16_t(s.right - right)};
  Rect now;
  GetWindowBounds(h->GetMacWindow(), kWindowContentRgn, &now);
  // A window that is already in place is not touched.
  if (!SameRect(c, now)) SetWindowBounds(h->GetMacWindow(), kWindowContentRgn, &c);
}

// The window's smallest and largest content sizes, within 16 bits.
void SizeLimits(WindowRef w, int* minW, int* minH, int* maxW, int* maxH) {
  // These defaults stand if the window reports no limits. The maximum is clamped to at least the
  // minimum because the callers hand both to std::clamp, which requires that order.
  HISize minimum{0, 0}, maximum{32767, 32767};
  GetWindowResizeLimits(w, &minimum, &maximum);
  *minW = int(std::clamp(minimum.width, 1.0, 32767.0));
  *minH = int(std::clamp(minimum.height, 1.0, 32767.0));
  *maxW = int(std::clamp(maximum.width, double(*minW), 32767.0));
  *maxH = int(std::clamp(maximum.height, double(*minH), 32767.0));
}

Point ClickPoint(EventRef event) {
  Point p;
  if (GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof p, nullptr, &p) != noErr)
    GetGlobalMouse(&p);
  return p;
}

uint32_t ClickModifiers(EventRef event) {
  UInt32 modifiers = 0;
  if (GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers) !=
      noErr)
    modifiers = GetCurrentKeyModifiers();
  return modifiers;
}

}  // namespace

// Gluing counts as enabled when there are no options to ask.
bool AfxGlueEnabled() {
  OPTIONS* options = AfxGetOptions();
  return !options || options->EnableStickPanels != 0;
}

AFXGluedWindowHandler::AFXGluedWindowHandler(AFXHost* host, uint32_t kitAttributes, const Rect& bounds,
                                             LCommander* super)
    : AFXWindowHandler(
          host,
          (kitAttributes & ~(uint32_t(windAttr_SizeBox) | uint32_t(windAttr_Resizable))) | uint32_t(windAttr_Floating),
          bounds, super) {
  forwardCommands = true;
  // The panel keeps its size box and resizable bits for itself.
  AddKitAttributes(kitAttributes & (uint32_t(windAttr_SizeBox) | uint32_t(windAttr_Resizable)));
  GluedList().push_back(this);
  InstallEventHandler(GetWindowEventTarget(GetMacWindow()), HandleEvent, uint32_t(std::size(kGlueEvents)), kGlueEvents,
                      this, &glueHandler_);
  static constexpr EventTypeSpec kMoved[] = {{kEventClassMouse, kEventMouseMoved}};
  // Installed on the application, not on the window, so the panel also hears of moves outside
  // itself and can put the arrow back once the mouse has left its edge.
  InstallApplicationEventHandler(HandleMouseMoved, 1, kMoved, this, &mouseHandler_);
}

// Both handlers carry this object as their data pointer, so they must be gone before it is, as
// must its entries in the list and in gZoneCursorOwner.
AFXGluedWindowHandler::~AFXGluedWindowHandler() {
  auto& list = GluedList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (glueHandler_) RemoveEventHandler(glueHandler_);
  if (mouseHandler_) RemoveEventHandler(mouseHandler_);
  if (gZoneCursorOwner == this) gZoneCursorOwner = nullptr;
}

const std::vector<AFXGluedWindowHandler*>& AFXGluedWindowHandler::All() { return GluedList(); }

// `old` is the frame before the gesture. Kind 1 follows a drag, kind 2 a system resize, and kind 3
// the panel's own edge tracking: resize handling first, then snapping. The panel must be
// registered, since its place in the list is also its index in the group.
void RunGlueGesture(AFXGluedWindowHandler* panel, const Rect& old, int kind) {
  auto& list = GluedList();
  std::vector<GluePanel> panels;
  size_t index = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    panels.push_back(PanelOf(list[i]));
    if (list[i] == panel) index = i;
  }
  GlueGroup group(panels);
  Rect desktop;
  AfxGetFreeDesktopRect(nullptr, &desktop, &old);
  if (kind == 1) group.SnapAndCarry(index, old, desktop);
  if (kind & 2) group.AfterResize(index, old, desktop);
  // The explicit Rect makes a copy. SnapAndCarry takes `old` by reference and overwrites this very
  // element, which would make old and new look equal and leave the followers behind.
  if (kind == 3) group.SnapAndCarry(index, Rect(group.panels[index].rect), desktop);
  // Compared with the snapshot from the start, so only windows that the group really changed are
  // set.
  for (size_t i = 0; i < list.size(); ++i)
    if (!SameRect(group.panels[i].rect, panels[i].rect)) SetStructure(list[i], group.panels[i].rect);
}

void AFXGluedWindowHandler::GlueAfterResize(const Rect& old, uint32_t modifiers) {
  // Modifier bit 0x0100 held during the click leaves the resize unglued.
  if (AfxGlueEnabled() && !(modifiers & 0x0100)) RunGlueGesture(this, old, 3);
}

// Returns false when the click is not on a resizing edge, and ClickInContent then treats it as an
// ordinary click. The grow box is the 8 by 8 corner at the bottom right and wins over the plain
// edges.
bool AFXGluedWindowHandler::ClickFrame(Point p, uint32_t modifiers) {
  if (!IsResizable()) return false;
  const Rect r = StructureOf(this);
  bool growBox = p.h >= r.right - 8 && p.h < r.right && p.v >= r.bottom - 8 && p.v < r.bottom;
  bool left = p.h - r.left < 4, right = r.right - p.h < 4;
  if (growBox || left || right) {
    TrackEdgeResize(p, left && !growBox, growBox, growBox || r.bottom - p.v < 4);
  } else if (r.bottom - p.v <= 3) {
    TrackEdgeResize(p, false, false, true);  // the bottom edge: the width stays
  } else {
    return false;
  }
  GlueAfterResize(r, modifiers);
  return true;
}

void AFXGluedWindowHandler::TrackEdgeResize(Point start, bool leftEdge, bool growBox, bool vertical) {
  WindowRef w = GetMacWindow();
  int minW, minH, maxW, maxH;
  SizeLimits(w, &minW, &minH, &maxW, &maxH);
  Rect content;
  GetWindowBounds(w, kWindowContentRgn, &content);
  // While this is set, HandleEvent ignores the resize events of this window, so the glue does not
  // run a second time for the same gesture.
  tracking_ = true;
  if (leftEdge) {
    // The system has no left-edge resizing: the left edge follows the
    // mouse's travel, within the window's size limits.
    const Rect from = content;
    for (;;) {
      bool down = WaitMouseUp();
      if (!IsValidWindowPtr(w)) return;
      Point m;
      GetGlobalMouse(&m);
      Rect c = from;
      // Computed from the starting frame on each pass, so clamping does not add up. With left 100
      // and right 300, a travel of 30 to the left gives a width of 230 and a left of 70; the right
      // edge never moves.
      int width = std::clamp(from.right - (from.left + m.h - start.h), minW, maxW);
      c.left = int16_t(from.right - width);
      if (vertical) c.bottom = int16_t(from.top + std::clamp(from.bottom - from.top + m.v - start.v, minH, maxH));
      Rect now;
      GetWindowBounds(w, kWindowContentRgn, &now);
      if (!SameRect(c, now)) SetWindowBounds(w, kWindowContentRgn, &c);
      // Tested after the bounds are set, so the position at release counts too.
      if (!down) break;
    }
  } else {
    // The system's live resizing, the width held for the bottom edge and
    // the height held unless the click was near the bottom.
    int width = content.right - content.left, height = content.bottom - content.top;
    bool horizontal = growBox || StructureOf(this).right - start.h < 4;
    // ResizeWindow reads this as smallest height, smallest width, largest height, largest width.
    // Giving the current size for both ends holds that dimension still.
    Rect limits{int16_t(vertical ? minH : height), int16_t(horizontal ? minW : width),
                int16_t(vertical ? maxH : height), int16_t(horizontal ? maxW : width)};
    ResizeWindow(w, start, &limits, nullptr);
  }
  tracking_ = false;
}

bool AFXGluedWindowHandler::ClickTopEdge(Point p, uint32_t modifiers) {
  if (!IsResizable()) return false;
  const Rect old = StructureOf(this);
  if (p.v - old.top > 3) return false;
  // 1 is the top left corner, 3 the top right corner and 2 the edge between them.
  int mode = p.h - old.left <= 3 ? 1 : old.right - p.h <= 3 ? 3 : 2;
  WindowRef w = GetMacWindow();
  int minW, minH, maxW, maxH;
  SizeLimits(w, &minW, &minH, &maxW, &maxH);
  Rect c;
  GetWindowBounds(w, kWindowContentRgn, &c);
  // The content after a travel of the mouse from the click: the top follows
  // it, and in a corner the left or right side too, within the size limits.
  auto resized = [&](Point m) {
    Rect r = c;
    // The bottom stays fixed and the height is clamped: with top 100 and bottom 300, 40 pixels
    // down gives a height of 160 and a top of 140.
    r.top = int16_t(r.bottom - std::clamp(r.bottom - (r.top + m.v - p.v), minH, maxH));
    if (mode == 1) r.left = int16_t(r.right - std::clamp(r.right - (r.left + m.h - p.h), minW, maxW));
    if (mode == 3) r.right = int16_t(r.left + std::clamp(r.right + m.h - p.h - r.left, minW, maxW));
    return r;
  };
  // While the button is down the frame's outline shows where it goes:
  // inverted screen pixels in the drag pattern, two pixels wide.
  vx::display::Backend* screen = GetWindowManagerBackend();
  Point m = p;
  while (WaitMouseUp()) {
    GetGlobalMouse(&m);
    if (!screen || !IsValidWindowPtr(w)) continue;
    const Rect r = resized(m);
    // The window keeps its bounds until release. The outline is the old frame with each side
    // shifted by as much as the content's side would be.
    screen->GetScreen().SetDragOutline(
        IRect{old.left + r.left - c.left, old.top + r.top - c.top, old.right + r.right - c.right, old.bottom}, 2);
  }
  if (screen) screen->GetScreen().SetDragOutline(IRect{}, 0);
  // The loop ends without reading the mouse once more, so the release position is fetched here.
  GetGlobalMouse(&m);
  if (!IsValidWindowPtr(w)) return true;
  c = resized(m);
  Rect now;
  GetWindowBounds(w, kWindowContentRgn, &now);
  if (!SameRect(c, now)) SetWindowBounds(w, kWindowContentRgn, &c);
  GlueAfterResize(old, modifiers);
  return true;
}

bool AFXGluedWindowHandler::AdjustCursor(Point p) {
  const Rect r = StructureOf(this);
  WindowRef hit = nullptr;
  FindWindow(p, &hit);  // the panel itself, not a window in front of it
  int zone = IsResizable() && hit == GetMacWindow() ? HitZone(r, p) : 0;
  if (!zone) {
    // Every panel runs this for every mouse move. Without the owner check, a panel away from the
    // mouse would replace the resize cursor another one has just set.
    if (gZoneCursorOwner == this) {
      SetThemeCursor(kThemeArrowCursor);
      gZoneCursorOwner = nullptr;
    }
    return false;
  }
  if (CursHandle cursor = GetCursor(ZoneCursor(zone)))
    SetCursor(*cursor);
  else
    SetThemeCursor(kThemeArrowCursor);
  gZoneCursorOwner = this;
  return true;
}

void AFXGluedWindowHandler::ClickInContent(const EventRecord& record, UInt16 clickCount) {
  if (!ClickFrame(record.where, record.modifiers)) AFXWindowHandler::ClickInContent(record, clickCount);
}

OSStatus AFXGluedWindowHandler::HandleMouseMoved(EventHandlerCallRef, EventRef, void* data) {
  Point mouse;
  GetGlobalMouse(&mouse);
  static_cast<AFXGluedWindowHandler*>(data)->AdjustCursor(mouse);
  // Reported as not handled so that the other panels' handlers, and the rest of the application,
  // see the move as well.
  return eventNotHandledErr;
}

OSStatus AFXGluedWindowHandler::HandleEvent(EventHandlerCallRef, EventRef event, void* data) {
  auto* self = static_cast<AFXGluedWindowHandler*>(data);
  EventKind kind = GetEventKind(event);
  // noErr claims the click for resizing from the top edge; otherwise the event goes on and the
  // click can start a normal window drag.
  if (kind == kEventWindowClickDragRgn)
    return self->ClickTopEdge(ClickPoint(event), ClickModifiers(event)) ? OSStatus(noErr)
                                                                        : OSStatus(eventNotHandledErr);
  if (self->tracking_) return eventNotHandledErr;  // the panel's own resize runs the glue itself
  if (kind == kEventWindowDragStarted || kind == kEventWindowResizeStarted) {
    // Remembers the frame at the start; the matching completed event passes it on as the old
    // frame.
    GetWindowBounds(self->GetMacWindow(), kWindowStructureRgn, &self->before_);
    return eventNotHandledErr;
  }
  // The modifier is read when the gesture ends, so what counts is whether the key is down at
  // release.
  if (!AfxGlueEnabled() || (GetCurrentKeyModifiers() & 0x0100)) return eventNotHandledErr;
  RunGlueGesture(self, self->before_, kind == kEventWindowDragCompleted ? 1 : 2);
  return eventNotHandledErr;
}
