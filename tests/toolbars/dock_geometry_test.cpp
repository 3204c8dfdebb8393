// Docking geometry over a model screen of 1024 by 768 with its 22-pixel
// menu bar: stacking, free areas, room made by document windows, glued
// palettes, the full-screen size, dock sides and drag outlines.
#include "toolbars/dock_geometry.h"

#include <gtest/gtest.h>

#include "platform/exception.h"

namespace {

constexpr Rect kScreen{0, 0, 768, 1024};

bool Same(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
std::string Text(const Rect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right);
}

DockDesktop Desk(std::vector<DockToolbarWindow> toolbars = {}, std::vector<Rect> glued = {}) {
  DockDesktop desk;
  desk.screens = {kScreen};
  desk.toolbars = std::move(toolbars);
  desk.gluedPalettes = std::move(glued);
  return desk;
}

TEST(DockGeometryTest, TopWindowsStackAndSideWindowsFitBetween) {
  // Listed out of order: the one nearer the top goes against the edge.
  DockDesktop desk =
      Desk({{{60, 0, 90, 500}, 2}, {{30, 0, 60, 500}, 2}, {{100, 900, 300, 940}, 5}, {{700, 0, 730, 300}, 3}});
  RelayoutToolbarWindows(desk);
  EXPECT_PRED2(Same, desk.toolbars[1].frame, (Rect{22, 0, 52, 1024})) << Text(desk.toolbars[1].frame);
  EXPECT_PRED2(Same, desk.toolbars[0].frame, (Rect{53, 0, 83, 1024})) << Text(desk.toolbars[0].frame);
  EXPECT_PRED2(Same, desk.toolbars[3].frame, (Rect{738, 0, 768, 1024})) << Text(desk.toolbars[3].frame);
  EXPECT_PRED2(Same, desk.toolbars[2].frame, (Rect{84, 984, 737, 1024})) << Text(desk.toolbars[2].frame);
  // Everyone else sees the screen less all of them (a hidden bottom window
  // keeps its strip: it counts while it exists).
  EXPECT_PRED2(Same, FreeDesktopRect(desk, -1, nullptr), (Rect{84, 0, 737, 983}));
  // A toolbar window sees the screen less the others, as a bounding box:
  // below the right window the whole width is free.
  EXPECT_PRED2(Same, FreeDesktopRect(desk, 3, nullptr), (Rect{84, 0, 768, 1024}));
}

TEST(DockGeometryTest, DocumentWindowsMakeRoom) {
  struct Case {
    DockToolbarWindow toolbar;
    bool shown;
    Rect before, after;
  } cases[] = {
      // A top bar of 30 moves windows down; one ending near the free bottom
      // keeps its bottom edge.
      {{{22, 0, 52, 1024}, 2}, true, {100, 100, 300, 400}, {130, 100, 330, 400}},
      {{{22, 0, 52, 1024}, 2}, true, {200, 100, 750, 400}, {230, 100, 750, 400}},
      {{{22, 0, 52, 1024}, 2}, false, {130, 100, 330, 400}, {100, 100, 300, 400}},
      // A right bar of 30 narrows windows at the free right edge only.
      {{{22, 994, 768, 1024}, 5}, true, {100, 100, 300, 993}, {100, 100, 300, 963}},
      {{{22, 994, 768, 1024}, 5}, true, {100, 100, 300, 992}, {100, 100, 300, 962}},
      {{{22, 994, 768, 1024}, 5}, true, {100, 100, 300, 1020}, {100, 100, 300, 990}},
      {{{22, 994, 768, 1024}, 5}, true, {100, 100, 300, 990}, {100, 100, 300, 990}},
      // A hidden bottom bar gives its strip back.
      {{{738, 0, 768, 1024}, 3}, false, {100, 100, 737, 400}, {100, 100, 767, 400}},
      // A floating window moves nothing.
      {{{300, 300, 330, 500}, 1}, true, {100, 100, 300, 400}, {100, 100, 300, 400}},
  };
  for (const Case& c : cases) {
    const DockDesktop desk = Desk({c.toolbar});
    const Rect after = AdjustDocumentWindows(desk, 0, c.shown, {c.before})[0];
    EXPECT_PRED2(Same, after, c.after) << Text(c.before) << " -> " << Text(after);
  }
}

TEST(DockGeometryTest, GluedPalettesTakeAWholeSideOnlyWhenNearlyAsLong) {
  struct Case {
    Rect palette, free;
  } cases[] = {
      {{30, 0, 740, 100}, {22, 101, 768, 1024}},  // over 90 % of the height: the whole side
      {{300, 0, 400, 100}, {22, 0, 768, 1024}},   // a short one does not narrow it
      {{22, 0, 768, 1024}, {22, 0, 768, 1024}},   // nothing would be left: ignored
  };
  for (const Case& c : cases) {
    const Rect free = FreeDesktopRect(Desk({}, {c.palette}), -1, nullptr);
    EXPECT_PRED2(Same, free, c.free) << Text(c.palette) << " -> " << Text(free);
  }
}

TEST(DockGeometryTest, FullScreenContentLeavesDockedThicknessOnBothEdges) {
  DockDesktop desk = Desk({{{22, 0, 52, 1440}, 2}});
  desk.screens = {Rect{0, 0, 900, 1440}};
  const Rect r = FullScreenContentRect(desk);
  EXPECT_EQ(r.bottom - r.top, 840);
  EXPECT_EQ(r.right - r.left, 1440);
}

TEST(DockGeometryTest, NoMainScreenIsAnError) {
  DockDesktop desk;
  try {
    FreeDesktopRect(desk, -1, nullptr);
    FAIL() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), int32_t(FourCC("nilP")));
  }
}

TEST(DockGeometryTest, DockSidesAndOutlines) {
  const Rect free{22, 0, 768, 1024}, wide{100, 100, 130, 200}, tall{100, 100, 300, 130};
  const uint32_t all = 128 | 64 | 32 | 16 | 8;
  EXPECT_EQ(HitTestDockSide(free, 128, wide, Point{25, 5}), 1);  // may only float
  EXPECT_EQ(HitTestDockSide(free, 0, wide, Point{25, 5}), 6);    // may go nowhere
  EXPECT_EQ(HitTestDockSide(free, all, wide, Point{25, 5}), 2);  // wide: top first
  EXPECT_EQ(HitTestDockSide(free, all, tall, Point{25, 5}), 4);  // tall: left first
  EXPECT_EQ(HitTestDockSide(free, all, wide, Point{760, 500}), 3);
  EXPECT_EQ(HitTestDockSide(free, all, wide, Point{400, 500}), 1);

  DockOutlineInput in;
  in.free = free;
  in.type = all;
  in.bar = wide;
  in.point = Point{110, 20};
  in.container = Rect{22, 0, 768, 40};
  in.containerSide = 4;
  const Rect column = CalcDockOutline(in);
  EXPECT_EQ(column.right - column.left, 40);
  EXPECT_EQ(column.bottom - column.top, 75);
  // No container: the strip of the side under the mouse, or the bar's own
  // rectangle when it may go neither there nor float.
  in.container.reset();
  in.point = Point{30, 500};
  EXPECT_PRED2(Same, CalcDockOutline(in), (Rect{22, 0, 52, 1024}));
  in.type = 16;
  EXPECT_PRED2(Same, CalcDockOutline(in), wide);
  // Floating: the saved size and the window's frame around it.
  in.type = all;
  in.floatOnly = true;
  in.savedSize = Point{40, 150};
  in.frameWidths = Rect{16, 1, 1, 1};
  EXPECT_PRED2(Same, CalcDockOutline(in), (Rect{84, 99, 141, 251}));
}

TEST(DockGeometryTest, EdgeContainersOfADocumentWindowShareItsEdges) {
  const Rect window{0, 0, 300, 400};
  // A left container spans the window's height; a top one arriving takes
  // the top 30 pixels across the whole width, and the left one moves down
  // by 30 and becomes 30 shorter; when the top one leaves, it is restored.
  std::vector<EdgeContainer> edges = {{4, EdgeStrip(window, window, 4)}};
  EXPECT_TRUE(Same(edges[0].frame, Rect{0, 0, 300, 30})) << Text(edges[0].frame);
  const Rect top = EdgeStrip(EdgeFreeInterior(window, edges), window, 2);
  EXPECT_TRUE(Same(top, Rect{0, 0, 30, 400})) << Text(top);
  ShareEdges(edges, 2, top, true);
  EXPECT_TRUE(Same(edges[0].frame, Rect{30, 0, 300, 30})) << Text(edges[0].frame);
  ShareEdges(edges, 2, top, false);
  EXPECT_TRUE(Same(edges[0].frame, Rect{0, 0, 300, 30})) << Text(edges[0].frame);
  // Each side as the arriving one, over one container of every side whose
  // place it concerns.
  struct Case {
    int32_t side;
    Rect arriving;
    EdgeContainer other;
    Rect moved;
  } cases[] = {
      {2, {0, 0, 30, 400}, {2, {0, 0, 30, 400}}, {30, 0, 60, 400}},          // a top row at or below its top
      {3, {270, 0, 300, 400}, {3, {270, 0, 300, 400}}, {240, 0, 270, 400}},  // a bottom row
      {3, {270, 0, 300, 400}, {5, {0, 370, 300, 400}}, {0, 370, 270, 400}},  // a column: shorter
      {4, {0, 0, 300, 30}, {4, {0, 0, 300, 30}}, {0, 30, 300, 60}},          // a left column moves right
      {5, {0, 370, 300, 400}, {5, {0, 370, 300, 400}}, {0, 340, 300, 370}},  // a right column moves left
      {4, {0, 0, 300, 30}, {2, {0, 0, 30, 400}}, {0, 0, 30, 400}},           // a row stays for a column
  };
  for (const Case& c : cases) {
    std::vector<EdgeContainer> others = {c.other};
    ShareEdges(others, c.side, c.arriving, true);
    EXPECT_TRUE(Same(others[0].frame, c.moved)) << c.side << ": " << Text(others[0].frame);
    ShareEdges(others, c.side, c.arriving, false);
    EXPECT_TRUE(Same(others[0].frame, c.other.frame)) << c.side << " back: " << Text(others[0].frame);
  }
}

}  // namespace
