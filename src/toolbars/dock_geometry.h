// Docking geometry over a model of the desktop: where docked toolbar
// windows sit along the screen edges and stack, the free area they and the
// glued palettes leave, how document windows make room, the full-screen
// content size, the dock side under a dragged bar and its drag outline.
// All rectangles are global QuickDraw rectangles (top, left, bottom,
// right); the model is filled from the screens and windows by the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/mac_types.h"
#include "platform/qd/region.h"

// A toolbar window of the manager: its frame and dock side (1 floating,
// 2 top, 3 bottom, 4 left, 5 right). Hidden docked windows count too.
struct DockToolbarWindow {
  Rect frame = {};
  int32_t side = 1;
};

struct DockDesktop {
  std::vector<Rect> screens;   // device rectangles; the first is the main screen
  int16_t menuBarHeight = 22;  // taken off the main screen's top (there is no Dock)
  std::vector<DockToolbarWindow> toolbars;
  std::vector<Rect> gluedPalettes;  // structure bounds of visible glued palettes
};

// The screen with the largest intersection with `r`, the main one when
// none meets it; throws 'nilP' when there is no screen at all.
int32_t DockScreenOf(const DockDesktop& desk, const Rect& r);
// A screen less the menu bar on the main screen.
Rect AvailableScreenRect(const DockDesktop& desk, int32_t screen);
// The docked toolbar windows of a screen but `excluded`, grown by 1 pixel.
MacRegion DockedToolbarsRgn(const DockDesktop& desk, int32_t screen, int32_t excluded);
// The area given to the glued palettes of a screen within `free`.
MacRegion GluedPalettesRgn(const DockDesktop& desk, int32_t screen, const Rect& free);
// The free rectangle of the screen of toolbar window `toolbar` (-1: of
// `reference`, else of the main screen): the screen less the docked
// toolbar windows (less the glued palettes too when no toolbar window
// asks).
Rect FreeDesktopRect(const DockDesktop& desk, int32_t toolbar, const Rect* reference);
// Places toolbar window `toolbar` at a side: docked windows keep their
// thickness and take the whole free length of their edge.
void DockToolbarWindowAt(DockDesktop& desk, int32_t toolbar, int32_t side);
// Places every toolbar window again: top and bottom ones first, each edge
// stacking outward from the screen edge.
void RelayoutToolbarWindows(DockDesktop& desk);
// The order of toolbar windows: docked before floating, by side, then by
// position (descending for bottom and right).
bool ToolbarWindowBefore(const DockToolbarWindow& a, const DockToolbarWindow& b);
// Document windows (structure bounds) after docked toolbar window
// `toolbar` was shown or hidden; windows of other screens stay.
std::vector<Rect> AdjustDocumentWindows(const DockDesktop& desk, int32_t toolbar, bool shown,
                                        std::vector<Rect> windows);
// The main display less every toolbar window's thickness on both
// opposite edges.
Rect FullScreenContentRect(const DockDesktop& desk);
// The dock side for a bar of those type bits and frame at a point within
// the free rectangle: 2 to 5, else 1 when it may float, else 6.
int32_t HitTestDockSide(const Rect& free, uint32_t type, const Rect& bar, Point p);

// What the outline of a dragged bar depends on.
struct DockOutlineInput {
  Rect free = {};     // the free desktop of the bar's owner
  uint32_t type = 0;  // the bar's type bits
  Rect bar = {};      // the bar's rectangle where the mouse now puts it
  Point point = {};   // the mouse
  bool floatOnly = false;
  // The docked container under the mouse: its global frame and side.
  std::optional<Rect> container;
  int32_t containerSide = 0;
  // The bar's saved floating size, and its window's frame widths (structure
  // less content: left, top, right, bottom).
  std::optional<Point> savedSize;  // h width, v height
  Rect frameWidths = {};
};
Rect CalcDockOutline(const DockOutlineInput& in);

// Edge containers of a document window: bars docked along one edge inside
// it, their frames in the window's port coordinates.
struct EdgeContainer {
  int32_t side = 0;  // 2 top, 3 bottom, 4 left, 5 right
  Rect frame = {};
};
// The strip a new edge container of `side` takes: 30 pixels thick along
// that edge of `free` (the window's interior less its edge containers), so
// that it lies beside the containers already there; a top or bottom strip
// spans the whole width of `window`.
Rect EdgeStrip(const Rect& free, const Rect& window, int32_t side);
// The window's interior less its edge containers.
Rect EdgeFreeInterior(const Rect& window, const std::vector<EdgeContainer>& containers);
// Makes room for an edge container of `side` with frame `r` that arrives
// in a window (or gives its room back when it leaves): the window's other
// containers move or change their length.
void ShareEdges(std::vector<EdgeContainer>& others, int32_t side, const Rect& r, bool arriving);
