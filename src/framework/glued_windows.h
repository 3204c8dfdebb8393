// Glued window groups: floating panels that touch the bottom or right edge
// of another panel are glued to it. Dragging a panel carries the panels
// glued below and to the right of it; resizing moves or stretches its
// neighbours so that they stay glued; moved and resized panels snap to the
// free desktop's edges and to other panels within 11 pixels. Command held,
// or the preference EnableStickPanels off, makes a panel act alone.
//
// The algorithms work on plain panel records (a structure rectangle in
// global coordinates, visibility, the resizable bit), so that the window
// handler and the tests share them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/window_handlers.h"

struct GluePanel {
  Rect rect{0, 0, 0, 0};
  bool visible = true;
  bool resizable = false;
};

inline constexpr int kGlueGap = 1;

// 0 not glued, 1 B hangs below A, 2 B sits to the right of A, 5 loose
// overlap. `visible` are the rectangles of the visible glued panels (for
// the column rule).
int TestGlue(const Rect& a, const Rect& b, bool loose, bool ignoreColumns, const std::vector<Rect>& visible);

class GlueGroup {
 public:
  explicit GlueGroup(std::vector<GluePanel> panels) : panels(std::move(panels)) {}
  std::vector<GluePanel> panels;
  std::vector<size_t> visited;

  // Moves panel `index` by (dh, dv) and, recursively, every visible panel
  // glued to its old place; stops at a panel whose moved rectangle misses
  // `bounds`.
  void MoveGroup(size_t index, const Rect& bounds, int dh, int dv, bool useGiven, const Rect& given);
  // Snaps and carries after a drag or resize from `old`.
  void SnapAndCarry(size_t index, const Rect& old, const Rect& desktop);
  // Keeps neighbours glued after panel `index` was resized from `old`.
  void FollowResize(size_t index, const Rect& old, const Rect& desktop);
  void AfterResize(size_t index, const Rect& old, const Rect& desktop);

 private:
  std::vector<Rect> VisibleRects() const;
  bool Visited(size_t i) const;
};

// Moves R's edges onto the desktop's within 11 pixels (left, right, top,
// bottom in that order).
void SnapToDesktop(Rect* r, const Rect& desktop);
void SnapToNeighbour(const GluePanel& w, Rect* r, const std::vector<Rect>& visible);
void SnapResizedEdges(const GluePanel& w, Rect* r, const std::vector<Rect>& visible);
// The resize zone of a point: 0 none (or the top strip), 2 bottom edge, 4
// bottom-right corner, 5 left or right edge, 6 bottom-left corner.
int HitZone(const Rect& r, Point p);

// The handler of glued palette windows: after a drag by the window
// manager the group snaps and follows. The system window has no size box:
// a resizable panel resizes itself from its frame edges (left, right and
// bottom edges and the bottom-right corner in its content, the top edge
// and corners in its title bar), and the group then follows.
class AFXGluedWindowHandler : public AFXWindowHandler {
 public:
  AFXGluedWindowHandler(AFXHost* host, uint32_t kitAttributes, const Rect& bounds, LCommander* super);
  ~AFXGluedWindowHandler() override;
  static const std::vector<AFXGluedWindowHandler*>& All();
  bool IsResizable() const { return (KitAttributes() & windAttr_Resizable) != 0; }
  // A content click on a frame edge resizes; false when the click is not
  // on one (or the panel is not resizable).
  bool ClickFrame(Point p, uint32_t modifiers);
  // A click in the top strip of the title bar resizes the top edge (and
  // a top corner's side); false when it is not there.
  bool ClickTopEdge(Point p, uint32_t modifiers);
  // The cursor of the resize zone under a global point; false outside the
  // zones (or for a panel that is not resizable).
  bool AdjustCursor(Point p);
  void ClickInContent(const EventRecord& record, UInt16 clickCount) override;

 private:
  static OSStatus HandleEvent(EventHandlerCallRef call, EventRef event, void* data);
  static OSStatus HandleMouseMoved(EventHandlerCallRef call, EventRef event, void* data);
  // Follows the mouse with the left edge (and the bottom when `vertical`)
  // until the button goes up, or lets the window manager resize the right
  // side.
  void TrackEdgeResize(Point start, bool leftEdge, bool growBox, bool vertical);
  // The glue steps after the panel's own resize from `old`.
  void GlueAfterResize(const Rect& old, uint32_t modifiers);
  EventHandlerRef glueHandler_ = nullptr;
  EventHandlerRef mouseHandler_ = nullptr;
  Rect before_{0, 0, 0, 0};
  bool tracking_ = false;
};

// Runs one glue gesture of a panel over every glued panel and moves the
// windows that changed: kind 1 snap and carry after a drag, 2 follow a
// resize, 3 both (a resize from the frame).
void RunGlueGesture(AFXGluedWindowHandler* panel, const Rect& old, int kind);

// Whether glue is on (the preference, 1 until preferences are loaded).
bool AfxGlueEnabled();
