// The shape primitives: the outlines they build, their handle drags (the
// star's twist limit, corners dragged across the centre), the values their
// dialogs hand back (grid counts limited, counts below 1 taken as 1) and
// the registry's order.
#include "geometry/editing/shape_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A dialog host that answers with fixed values (or declines).
struct FakeDialogs : PRIM_DIALOGS {
  bool accept = true;
  std::vector<int32_t> values;  // what the user typed, in the order of the call's fields
  int32_t resource = 0;
  std::vector<int32_t> shown;
  bool Give(std::vector<int32_t*> fields) {
    for (int32_t* f : fields) shown.push_back(f ? *f : -1);
    if (!accept) return false;
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
      if (fields[i]) *fields[i] = values[i];
    return true;
  }
  bool EditSize(int32_t* w, int32_t* h) override { return Give({w, h}); }
  bool EditStar(int32_t res, int32_t* n, int32_t* r2, int32_t* r1) override {
    resource = res;
    return Give({n, r2, r1});
  }
  bool EditGrid(int32_t* w, int32_t* h, int32_t* cg, int32_t* rg, int32_t* c, int32_t* r) override {
    return Give({w, h, cg, rg, c, r});
  }
  bool EditArc(int32_t* dx, int32_t* dy, int32_t* closed) override { return Give({dx, dy, closed}); }
};

std::vector<std::pair<int, int>> OnCurvePoints(const CONTOUR& c) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < c.nodeCount; ++i) out.push_back({c.GetNode(i)->X(0, 0, 1), c.GetNode(i)->Y(0, 0, 1)});
  return out;
}

TEST(ShapePrimitives, EachKindBuildsItsOutlineAtItsDefaults) {
  struct Case {
    PRIM_BASE* primitive;
    int nodes;
    int contours;
  };
  PRIM_TEST rect;
  PRIM_RECT turned;
  PRIM_ELLIPSE ellipse;
  PRIM_STAR star;
  PRIM_POLYGON polygon;
  PRIM_GRID grid;
  PRIM_ARC arc;
  for (const Case& c : {Case{&rect, 4, 1}, Case{&turned, 4, 1}, Case{&ellipse, 5, 1}, Case{&star, 11, 1},
                        Case{&polygon, 6, 1}, Case{&grid, 36, 9}, Case{&arc, 2, 1}}) {
    c.primitive->Place({100, 50});
    CONTOUR out(1);
    EXPECT_EQ(c.primitive->GetOutline(&out), c.nodes) << c.primitive->NameKey();
    EXPECT_EQ(out.nodeCount, c.nodes) << c.primitive->NameKey();
    int moves = 0;
    for (int i = 0; i < out.nodeCount; ++i) moves += out.GetNode(i)->Type() == nMOVE;
    EXPECT_EQ(moves, c.contours) << c.primitive->NameKey();
  }
  // The rectangle runs counter-clockwise from its top-left corner.
  CONTOUR out(1);
  rect.GetOutline(&out);
  EXPECT_EQ(OnCurvePoints(out), (std::vector<std::pair<int, int>>{{-100, 250}, {-100, -150}, {300, -150}, {300, 250}}));
  // The polygon closes on its first point, at radius 200 and angle 0.
  polygon.GetOutline(&out);
  EXPECT_EQ(OnCurvePoints(out).front(), (std::pair<int, int>{300, 50}));
  EXPECT_EQ(OnCurvePoints(out).back(), (std::pair<int, int>{300, 50}));
}

TEST(ShapePrimitives, TheEllipseUsesItsOwnCircleFactorAndSmoothCurves) {
  PRIM_ELLIPSE e;
  e.Place({0, 0});
  CONTOUR out(1);
  ASSERT_EQ(e.GetOutline(&out), 5);
  const NODE* first = out.GetNode(0);
  EXPECT_EQ(first->header, nMOVE);
  EXPECT_EQ(first->X(0, 0, 1), -200);
  EXPECT_EQ(first->Y(0, 0, 1), 0);
  // The first curve goes down to the bottom middle, its handles
  // round(0.55197 x 200) = 110 from its ends.
  const NODE* c = out.GetNode(1);
  EXPECT_EQ(c->header, nCURVE | nFIXED);
  EXPECT_EQ(c->X(0, 0, 1), 0);
  EXPECT_EQ(c->Y(0, 0, 1), -200);
  EXPECT_EQ(c->X(1, 0, 1), -200);
  EXPECT_EQ(c->Y(1, 0, 1), -110);
  EXPECT_EQ(c->X(2, 0, 1), -110);
  EXPECT_EQ(c->Y(2, 0, 1), -200);
}

TEST(ShapePrimitives, TheStarsTwistStaysWithinPiOverN) {
  PRIM_STAR star;
  star.Place({0, 0});
  // The inner handle dragged far round: the twist stops at pi/5.
  const double far = kPi / 5 + 1.0;
  star.DragHandle(2, {int32_t(std::lround(100 * std::cos(far))), int32_t(std::lround(100 * std::sin(far)))}, 0);
  EXPECT_NEAR(star.t, kPi / 5, 1e-9);
  // A twist set beyond the limit is drawn with the limit.
  star.t = 2.0;
  star.Place({0, 0});
  EXPECT_NEAR(star.t, kPi / 5, 1e-9);
  // Across the angle's branch cut the twist is the short turn: an inner
  // handle just past the untwisted position turns a little, not to -pi/n.
  star.a = 3.0;
  star.t = 0;
  star.Place({0, 0});
  const double past = 3.0 + kPi / 5 + 0.05;
  star.DragHandle(2, {int32_t(std::lround(1000 * std::cos(past))), int32_t(std::lround(1000 * std::sin(past)))}, 0);
  EXPECT_NEAR(star.t, 0.05, 0.01);
  // Shift takes the twist away.
  star.DragHandle(2, {0, 100}, kPrimShiftKey);
  EXPECT_EQ(star.t, 0.0);
}

TEST(ShapePrimitives, DragsKeepSizesPositiveAndMoveTheWholeShapeByHandleZero) {
  PRIM_TEST rect;
  rect.Place({0, 0});
  // The top-left corner dragged across the centre to the bottom right.
  rect.DragHandle(1, {150, -60}, 0);
  EXPECT_EQ(rect.w, 150);
  EXPECT_EQ(rect.h, 60);
  rect.DragHandle(3, {-30, 90}, kPrimShiftKey);
  EXPECT_EQ(rect.w, 90);
  EXPECT_EQ(rect.h, 90);
  rect.DragHandle(0, {10, 20}, 0);
  EXPECT_EQ(rect.HandlePoint(4), (LONGPOINT{100, 110}));
  // The turned rectangle snaps its angle to 45 degrees with Shift.
  PRIM_RECT turned;
  turned.Place({0, 0});
  turned.DragHandle(1, {100, 90}, kPrimShiftKey);
  EXPECT_NEAR(turned.a, kPi / 4, 1e-9);
  // The arc's Shift drag makes it square, the other handle kept.
  PRIM_ARC arc;
  arc.Place({0, 0});
  arc.DragHandle(1, {300, -100}, kPrimShiftKey);
  EXPECT_EQ(arc.HandlePoint(1), (LONGPOINT{300, -300}));
  // Its start point carries the end along.
  arc.DragHandle(0, {200, -250}, kPrimShiftKey);
  EXPECT_EQ(arc.HandlePoint(1), (LONGPOINT{500, -550}));
}

TEST(ShapePrimitives, AClosedArcHasThreeNodesAndAnOpenOneAnOpenContour) {
  PRIM_ARC arc;
  arc.Place({0, 0});
  CONTOUR out(1);
  ASSERT_EQ(arc.GetOutline(&out), 2);
  EXPECT_EQ(out.GetNode(0)->header, nMOVE | nOPEN);
  const NODE* curve = out.GetNode(1);
  EXPECT_EQ(curve->GetPoint(0, 0, 1), PackShortPoint(400, 400));
  EXPECT_EQ(curve->GetPoint(1, 0, 1), PackShortPoint(221, 0));  // 0.55197 x 400 = 220.8
  EXPECT_EQ(curve->GetPoint(2, 0, 1), PackShortPoint(400, 179));
  FakeDialogs d;
  d.values = {400, 400, 1};
  ASSERT_TRUE(arc.EditProperties(&d));
  ASSERT_EQ(arc.GetOutline(&out), 3);
  EXPECT_EQ(out.GetNode(0)->header, nMOVE);
  EXPECT_EQ(out.GetNode(2)->GetPoint(0, 0, 1), PackShortPoint(0, 400));
}

TEST(ShapePrimitives, DialogValuesGoBackLimitedAndCountsBelowOneCountAsOne) {
  PRIM_GRID grid;
  grid.Place({0, 0});
  FakeDialogs d;
  d.values = {600, 300, 20, 10, 80, 2};
  ASSERT_TRUE(grid.EditProperties(&d));
  // The dialog was shown the full sizes.
  EXPECT_EQ(d.shown, (std::vector<int32_t>{400, 400, 10, 10, 3, 3}));
  EXPECT_EQ(grid.columns, 50);
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.w, 300);
  EXPECT_EQ(grid.h, 150);
  CONTOUR out(1);
  EXPECT_EQ(grid.GetOutline(&out), 50 * 2 * 4);
  // Counts of 0 and below build one cell, point or side; nothing divides by 0.
  d.values = {600, 300, 20, 10, 0, -3};
  ASSERT_TRUE(grid.EditProperties(&d));
  EXPECT_EQ(grid.GetOutline(&out), 4);
  EXPECT_EQ(OnCurvePoints(out).front(), (std::pair<int, int>{-300, -150}));
  PRIM_STAR star;
  star.Place({0, 0});
  d.values = {0, 50, 120};
  ASSERT_TRUE(star.EditProperties(&d));
  EXPECT_EQ(d.resource, kPrimStarDialog);
  EXPECT_EQ(star.r2, 50);
  EXPECT_EQ(star.r1, 120);
  EXPECT_EQ(star.GetOutline(&out), 3);
  PRIM_POLYGON polygon;
  polygon.Place({0, 0});
  d.values = {-1, 70};
  ASSERT_TRUE(polygon.EditProperties(&d));
  EXPECT_EQ(d.resource, kPrimPolygonDialog);
  EXPECT_EQ(polygon.r, 70);
  EXPECT_EQ(polygon.GetOutline(&out), 2);
  // A declined dialog changes nothing.
  d.accept = false;
  PRIM_TEST rect;
  rect.Place({0, 0});
  EXPECT_FALSE(rect.EditProperties(&d));
  EXPECT_EQ(rect.w, 200);
}

TEST(ShapePrimitives, HandlesAreHitWithinThreePixelsAndTheRegistryKeepsItsOrder) {
  PRIM_TEST rect;
  rect.viewMap.scaleX = 0.5;
  rect.viewMap.scaleY = -0.5;
  rect.viewMap.originX = 100;
  rect.viewMap.originY = 300;
  rect.Place({0, 0});
  // Handle 1 at (-200, 200) is the device point (0, 200).
  EXPECT_EQ(rect.HitTestHandle({3, 197}), 1);
  EXPECT_EQ(rect.HitTestHandle({4, 200}), -1);
  EXPECT_EQ(rect.HitTestHandle({100, 300}), 0);
  __RECT<long> bounds;
  rect.GetBounds(&bounds);
  EXPECT_EQ(bounds, (__RECT<long>(0, 200, 200, 400)));
  std::vector<std::string> keys;
  for (const auto& p : PrimitiveRegistry()) {
    keys.push_back(p->NameKey());
    EXPECT_EQ(p->handleImageResource, 129);
    EXPECT_TRUE(p->HasProperties());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"IDSD_PRIM_NAME_RECT", "IDSD_PRIM_NAME_FREE", "IDSD_PRIM_NAME_ELLIPSE",
                                            "IDSD_PRIM_NAME_STAR", "IDSD_PRIM_NAME_POLYGON", "IDSD_PRIM_NAME_GRID",
                                            "IDSD_PRIM_NAME_ARC"}));
  EXPECT_EQ(PrimitiveAt(7), nullptr);
}

}  // namespace
