// Glued panels as rectangles: the glue test, snapping to the desktop and to
// neighbours, group moves and the resize zones, each as a table of cases.
#include "framework/glued_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/toolbar_services.h"

namespace {

Rect R(int left, int top, int right, int bottom) {
  return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

std::string Show(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(GluedWindows, TestGlueTellsBelowRightLooseAndNotGlued) {
  const Rect a = R(100, 100, 300, 200);
  struct Case {
    const char* what;
    Rect b;
    bool loose;
    int expect;
  } cases[] = {
      {"the same rectangle", a, false, 0},
      {"right below, one gap", R(100, 201, 300, 300), false, 1},
      {"below, left edge 4 further left", R(96, 201, 300, 300), false, 1},
      {"below, left edge 5 further left", R(95, 201, 300, 300), false, 0},
      {"below, right edge 5 beyond", R(110, 201, 305, 300), false, 0},
      {"below with a gap of 3 pixels", R(110, 203, 300, 300), false, 1},
      {"below with a gap of 6 pixels", R(110, 206, 300, 300), false, 0},
      {"to the right", R(301, 120, 400, 200), false, 2},
      {"to the right but lower than A", R(301, 120, 400, 205), false, 0},
      {"corners within 3 pixels", R(102, 103, 250, 150), false, 0},
      {"loose: near but apart", R(310, 100, 400, 200), true, 5},
      {"loose: far apart", R(320, 100, 400, 200), true, 0},
      {"loose: on top of it", R(101, 101, 300, 200), true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TestGlue(a, c.b, c.loose, false, {}), c.expect) << c.what;
  // A short panel with one hanging right below it: glued by the strips, but
  // their top-left corners lie within 3 pixels, so not glued.
  EXPECT_EQ(TestGlue(R(100, 100, 300, 102), R(100, 103, 300, 200), false, false, {}), 0);
  EXPECT_EQ(TestGlue(R(100, 100, 300, 102), R(100, 104, 300, 200), false, false, {}), 1);
  // A panel to the right of A that hangs below another panel W spanning
  // its width within 12 pixels belongs to W's column, not to A.
  const Rect b = R(301, 120, 400, 200);
  const Rect w = R(290, 20, 410, 119);
  EXPECT_EQ(TestGlue(a, b, false, false, {a, b, w}), 0);
  EXPECT_EQ(TestGlue(a, b, false, true, {a, b, w}), 2);
  const Rect narrow = R(320, 20, 380, 119);
  EXPECT_EQ(TestGlue(a, b, false, false, {a, b, narrow}), 2);
}

TEST(GluedWindows, SnapToDesktopMovesEdgesWithinElevenPixels) {
  const Rect d = R(0, 22, 1000, 700);
  struct Case {
    Rect r, expect;
  } cases[] = {
      {R(11, 100, 211, 200), R(0, 100, 200, 200)},     // 11 from the left edge
      {R(12, 100, 212, 200), R(12, 100, 212, 200)},    // 12: stays
      {R(700, 33, 989, 133), R(711, 22, 1000, 122)},   // right and top
      {R(-5, 600, 295, 712), R(0, 600, 300, 712)},     // left only: the bottom is 12 beyond
      {R(300, 300, 400, 690), R(300, 310, 400, 700)},  // bottom
  };
  for (const Case& c : cases) {
    Rect r = c.r;
    SnapToDesktop(&r, d);
    EXPECT_TRUE(SameRect(r, c.expect)) << Show(c.r) << " -> " << Show(r);
  }
}

TEST(GluedWindows, AGroupMoveCarriesThePanelsGluedBelowAndToTheRight) {
  // 0 above 1 (glued below it), 2 right of 0, 3 apart, 4 glued below 1.
  const Rect bounds = R(-1000, -1000, 3000, 3000);
  struct Case {
    const char* what;
    size_t moved;
    int dh, dv;
    Rect boundsHere;
    std::vector<bool> expectMoved;
  } cases[] = {
      {"the top carries the column and its right neighbour", 0, 30, 40, bounds, {true, true, true, false, true}},
      {"a lower panel carries only what hangs below it", 1, 30, 40, bounds, {false, true, false, false, true}},
      {"nothing for no movement", 0, 0, 0, bounds, {false, false, false, false, false}},
      // A move that leaves the bounds stops there; what hangs on it stays.
      {"stopped by the bounds", 0, 0, 100, R(0, 0, 1000, 290), {true, false, true, false, false}},
  };
  for (const Case& c : cases) {
    GlueGroup group({{R(100, 100, 300, 200)},
                     {R(100, 201, 300, 300)},
                     {R(301, 110, 400, 200)},
                     {R(600, 600, 700, 700)},
                     {R(100, 301, 300, 400)}});
    std::vector<GluePanel> before = group.panels;
    group.MoveGroup(c.moved, c.boundsHere, c.dh, c.dv, false, Rect{});
    for (size_t i = 0; i < before.size(); ++i) {
      bool moved = !SameRect(before[i].rect, group.panels[i].rect);
      EXPECT_EQ(moved, c.expectMoved[i]) << c.what << ": panel " << i;
      if (moved) {
        EXPECT_EQ(group.panels[i].rect.left - before[i].rect.left, c.dh) << c.what;
        EXPECT_EQ(group.panels[i].rect.top - before[i].rect.top, c.dv) << c.what;
      }
    }
  }
  // A hidden panel is never carried.
  GlueGroup hidden({{R(100, 100, 300, 200)}, {R(100, 201, 300, 300), false}});
  hidden.MoveGroup(0, bounds, 10, 10, false, Rect{});
  EXPECT_EQ(hidden.panels[1].rect.left, 100);
}

TEST(GluedWindows, SnapAndCarryTrimsResizablePanelsAndSnapsToNeighbours) {
  const Rect d = R(0, 22, 1000, 700);
  struct Case {
    const char* what;
    Rect dropped;
    bool resizable;
    Rect expect;
  } cases[] = {
      {"35 beyond the left edge is trimmed", R(-35, 200, 200, 300), true, R(0, 200, 200, 300)},
      {"36 beyond is left alone", R(-36, 200, 200, 300), true, R(-36, 200, 200, 300)},
      {"a plain panel is not trimmed", R(-35, 200, 200, 300), false, R(-35, 200, 200, 300)},
      // 11 pixels right of the neighbour's right edge plus the gap: snaps.
      {"snaps to the neighbour's edge", R(512, 300, 600, 400), false, R(501, 300, 589, 400)},
      {"12 pixels does not snap", R(513, 300, 600, 400), false, R(513, 300, 600, 400)},
  };
  for (const Case& c : cases) {
    GlueGroup group({{c.dropped, true, c.resizable}, {R(400, 300, 500, 400)}});
    const Rect old = R(700, 500, 800, 600);
    group.SnapAndCarry(0, old, d);
    EXPECT_TRUE(SameRect(group.panels[0].rect, c.expect)) << c.what << ": " << Show(group.panels[0].rect);
  }
  // The panels glued to the old place come along.
  GlueGroup carried({{R(130, 150, 330, 250)}, {R(100, 201, 300, 300)}});
  carried.SnapAndCarry(0, R(100, 100, 300, 200), d);
  EXPECT_TRUE(SameRect(carried.panels[1].rect, R(130, 251, 330, 350))) << Show(carried.panels[1].rect);
}

TEST(GluedWindows, AResizeMovesThePanelsBelowAndStretchesResizableOnes) {
  const Rect d = R(0, 22, 1000, 700);
  GlueGroup group({{R(100, 300, 300, 400)},                // resized: bottom 400 -> 450
                   {R(100, 401, 300, 500)},                // below: moves down 50
                   {R(301, 300, 400, 400), true, true}});  // right, resizable: bottom follows
  const Rect old = group.panels[0].rect;
  group.panels[0].rect.bottom = 450;
  group.AfterResize(0, old, d);
  EXPECT_TRUE(SameRect(group.panels[1].rect, R(100, 451, 300, 550))) << Show(group.panels[1].rect);
  EXPECT_TRUE(SameRect(group.panels[2].rect, R(301, 300, 400, 450))) << Show(group.panels[2].rect);
}

TEST(GluedWindows, HitZonesOfTheFrameEdges) {
  const Rect r = R(100, 100, 300, 200);
  struct Case {
    int h, v, zone;
  } cases[] = {
      {150, 101, 0}, {150, 150, 0}, {150, 198, 2}, {295, 195, 4}, {101, 150, 5},
      {298, 150, 5}, {101, 198, 6}, {299, 199, 4}, {150, 197, 2}, {150, 196, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HitZone(r, Point{int16_t(c.v), int16_t(c.h)}), c.zone) << c.h << "," << c.v;
}

}  // namespace
