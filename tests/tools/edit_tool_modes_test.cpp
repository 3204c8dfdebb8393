// The contour editing tool's modes in a real glyph window: adding nodes on
// NimbusSans "O", appending and drawing contours, the knife, the eraser,
// contour pick, and scale, rotate (about the zero point with Option) and
// slant by dragging.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/curve.h"
#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"
#include "support/outline_builder.h"
#include "tools/edit_tool.h"

namespace {

using EditModeTest = EditToolWindow;

// The distance from a point to a cubic curve, by dense sampling.
double DistanceToCurve(const double c[8], double x, double y) {
  double best = std::numeric_limits<double>::max();
  for (int k = 0; k <= 20000; ++k) {
    const double t = k / 20000.0, u = 1 - t;
    const double bx = u * u * u * c[0] + 3 * u * u * t * c[2] + 3 * u * t * t * c[4] + t * t * t * c[6];
    const double by = u * u * u * c[1] + 3 * u * u * t * c[3] + 3 * u * t * t * c[5] + t * t * t * c[7];
    best = std::min(best, std::hypot(bx - x, by - y));
  }
  return best;
}

TEST_F(EditModeTest, AddedNodesLieOnTheCurveOfO) {
  ASSERT_NE(OpenGlyph("O"), nullptr);
  struct Case {
    int32_t mode;
    int type;
    bool smooth;
  };
  for (const Case c : {Case{kEditModeAddCurve, nCURVE, true}, Case{kEditModeAddTangent, nCURVE, false},
                       Case{kEditModeAddCorner, nLINE, false}}) {
    canvas->editToolMode = c.mode;
    // A curve of the outer contour after its first, clicked at its middle.
    int i = 2;
    while (glyph->GetNode(i)->Type() != nCURVE) ++i;
    const NODE* prev = glyph->GetNode(i - 1);
    const NODE* n = glyph->GetNode(i);
    const double curve[8] = {double(prev->X(0, 0, 1)), double(prev->Y(0, 0, 1)), double(n->X(1, 0, 1)),
                             double(n->Y(1, 0, 1)),    double(n->X(2, 0, 1)),    double(n->Y(2, 0, 1)),
                             double(n->X(0, 0, 1)),    double(n->Y(0, 0, 1))};
    const uint32_t middle = glyph->PointOnSegment(0, nullptr, i, 0, 0.5);
    const int nodes = glyph->nodeCount;
    const Point p = At(PackedX(middle), PackedY(middle));
    h.Click(p.h, p.v);
    h.Run();
    ASSERT_EQ(glyph->nodeCount, nodes + 1) << c.mode;
    const NODE* added = glyph->GetNode(i);
    EXPECT_EQ(added->Type(), c.type) << c.mode;
    EXPECT_EQ((added->header & nALIGNMASK) == nSMOOTH, c.smooth) << c.mode;
    // The node lies on the curve to within its rounding to whole font units
    // (half the diagonal of a unit).
    EXPECT_LT(DistanceToCurve(curve, added->X(0, 0, 1), added->Y(0, 0, 1)), 0.71) << c.mode;
    EXPECT_EQ(UndoSteps(), 1) << c.mode;
    window->UndoGlyph();
    EXPECT_EQ(glyph->nodeCount, nodes);
  }
}

TEST_F(EditModeTest, ClicksOnEmptyCanvasStartAContourAndAppendToIt) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  canvas->editToolMode = kEditModeAddCorner;
  glyph->currentNode = 2;  // inside a closed contour: a new one begins
  const Point a = At(700, 100), b = At(900, 300);
  h.Click(a.h, a.v);
  h.Click(b.h, b.v);
  h.Run();
  ASSERT_EQ(CountContours(*glyph), 2);
  ASSERT_EQ(glyph->nodeCount, 6);
  EXPECT_EQ(glyph->GetNode(4)->header & (0xFF | nOPEN), nMOVE | nOPEN);
  EXPECT_EQ(glyph->GetNode(5)->Type(), nLINE);
  EXPECT_NEAR(PackedX(PointOf(5)), 900, 2);
  EXPECT_NEAR(PackedY(PointOf(5)), 300, 2);
  // In the curve mode the next node is a curve leaving in the line's way.
  canvas->editToolMode = kEditModeAddCurve;
  const Point c = At(900, 700);
  h.Click(c.h, c.v);
  h.Run();
  ASSERT_EQ(glyph->nodeCount, 7);
  const NODE* n = glyph->GetNode(6);
  ASSERT_EQ(n->Type(), nCURVE);
  EXPECT_NEAR(PackedX(PointOf(6)), 900, 2);
  EXPECT_NEAR(PackedY(PointOf(6)), 700, 2);
  EXPECT_NE(n->GetPoint(1, 0, 1), PointOf(5)) << "the curve leaves its start with a handle";
}

TEST_F(EditModeTest, DrawingClosesOnTheFirstNode) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH&) {});
  canvas->editToolMode = kEditModeDraw;
  for (auto [x, y] : {std::pair{200, 200}, {600, 200}, {600, 600}}) {
    const Point p = At(x, y);
    h.Click(p.h, p.v);
  }
  h.Run();
  ASSERT_EQ(glyph->nodeCount, 3);
  EXPECT_NE(glyph->GetNode(0)->header & nOPEN, 0);
  // A click on another node of the drawn contour deletes it; one on the
  // first node closes the contour.
  const Point first = AtNode(0);
  h.Click(first.h, first.v);
  h.Run();
  EXPECT_EQ(CountContours(*glyph), 1);
  EXPECT_EQ(glyph->GetNode(0)->header & nOPEN, 0);
  EXPECT_TRUE(glyph->EndMeetsStart(0, glyph->nodeCount - 1) || glyph->nodeCount == 3);
  EXPECT_GE(UndoSteps(), 1);
}

TEST_F(EditModeTest, TheKnifeCutsOIntoOpenContours) {
  ASSERT_NE(OpenGlyph("O"), nullptr);
  const std::vector<uint32_t> before = AllPoints();
  auto* tool = dynamic_cast<EDITTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  __RECT<short> box;
  glyph->GetBoundingBox(0, &box);
  const int16_t y = int16_t((box.top + box.bottom) / 2);
  const VECTOR line(LONGPOINT{box.left - 50, y}, LONGPOINT{box.right + 50, y});
  // With Command the cuts open the contours where the line crosses them.
  // (The loop reports modifier keys from the second change on.)
  h.Modifiers(kModShift);
  h.Modifiers(0);
  h.Modifiers(kModCommand);
  h.Run();
  tool->OnChildReport(201, &line);
  h.Modifiers(0);
  h.Run();
  ASSERT_GE(CountContours(*glyph), 2);
  for (int s = 0; s < glyph->nodeCount; s = glyph->GetContourEnd(s) + 1)
    EXPECT_NE(glyph->GetNode(s)->header & nOPEN, 0) << "contour at " << s;
  EXPECT_EQ(UndoSteps(), 1);
  window->UndoGlyph();
  EXPECT_EQ(AllPoints(), before);
  // A knife click exactly on a node opens its contour there.
  canvas->editToolMode = kEditModeKnife;
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  const Point p = AtNode(2);
  h.Click(p.h, p.v);
  h.Run();
  EXPECT_NE(glyph->GetNode(0)->header & nOPEN, 0);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(EditModeTest, TheEraserTakesTheNodesItPassesInOneUndoStep) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) {
    AddSquare(g, 100, 100, 400);
    AddSquare(g, 700, 100, 200);
  });
  const std::vector<uint32_t> before = AllPoints();
  canvas->editToolMode = kEditModeEraser;
  const Point a = AtNode(1), b = AtNode(2);
  Down(a);
  Move(Point{int16_t((a.v + b.v) / 2), int16_t((a.h + b.h) / 2)});
  Move(b);
  Up(b);
  h.Run();
  EXPECT_EQ(glyph->nodeCount, 6);
  EXPECT_EQ(UndoSteps(), 1);
  window->UndoGlyph();
  EXPECT_EQ(AllPoints(), before);
}

TEST_F(EditModeTest, ContourPickSelectsTheWholeContour) {
  ASSERT_NE(OpenGlyph("O"), nullptr);
  ASSERT_EQ(CountContours(*glyph), 2);
  canvas->editToolMode = kEditModePick;
  const uint32_t middle = glyph->PointOnSegment(0, nullptr, 2, 0, 0.5);
  const Point p = At(PackedX(middle), PackedY(middle));
  h.Click(p.h, p.v);
  h.Run();
  const int end = glyph->GetContourEnd(0);
  for (int i = 0; i < glyph->nodeCount; ++i) EXPECT_EQ(glyph->GetNode(i)->IsSelected(), i <= end) << i;
  // Command on empty space inside a contour picks it in plain editing too.
  canvas->editToolMode = kEditModeEdit;
  glyph->UnselectAll();
  const int inner = end + 1;
  __RECT<short> box;
  glyph->GetBoundingBox(0, &box);
  const Point ring = At(box.left + 20, (box.top + box.bottom) / 2);
  Down(ring, kModCommand);
  Up(ring, kModCommand);
  h.Run();
  EXPECT_TRUE(glyph->GetNode(0)->IsSelected());
  EXPECT_FALSE(glyph->GetNode(inner)->IsSelected());
}

TEST_F(EditModeTest, ScaleRotateAndSlantTheOutlineByDragging) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  const double s = canvas->viewMap.scaleX;
  const int upm = window->GetFont()->UnitsPerEm();
  // Scale about the press: 1 + d x 0.004 per axis.
  canvas->editToolMode = kEditModeScale;
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  Drag(At(100, 100), {{5, 0}, {int(std::lround(50 * s)), 0}});
  EXPECT_NEAR(PackedX(PointOf(0)), 100, 1);
  const double factor = double(PackedX(PointOf(1)) - 100) / 400.0;
  EXPECT_NEAR(factor, 1 + 50 * 0.004, 0.02);
  EXPECT_NEAR(PackedY(PointOf(2)), 500, 1);
  EXPECT_EQ(UndoSteps(), 1);
  // Rotate with Option about the zero point: a quarter turn.
  canvas->editToolMode = kEditModeRotate;
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  glyph->rpoint[0] = 300;
  glyph->rpoint[1] = 300;
  const Point from = At(500, 300), to = At(300, 500);
  // Shift keeps the turn on whole multiples of 45 degrees.
  Drag(from, {{-5, -5}, {to.h - from.h, to.v - from.v}}, kModOption | kModShift);
  // (The press itself sets the turn's start within a pixel.)
  EXPECT_NEAR(PackedX(PointOf(0)), 500, 2);
  EXPECT_NEAR(PackedY(PointOf(0)), 100, 2);
  for (int i = 0; i < glyph->nodeCount; ++i)
    EXPECT_NEAR(std::hypot(PackedX(PointOf(i)) - 300, PackedY(PointOf(i)) - 300), std::hypot(200, 200), 2) << i;
  // Slant: x moves by the height over a third of the em times the drag.
  canvas->editToolMode = kEditModeSlant;
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  Drag(At(100, 100), {{5, 0}, {int(std::lround(60 * s)), 0}});
  const double k = (PackedX(PointOf(3)) - 100) / 400.0;
  EXPECT_NEAR(k, 60.0 / (upm / 3.0), 0.02);
  EXPECT_EQ(PackedY(PointOf(3)), 500);
  EXPECT_NEAR(PackedX(PointOf(0)), 100, 1) << "the press's height stays";
}

// A slant or scale dragged far stops where the outline meets the 16-bit
// edge; nothing wraps round to the other side.
TEST_F(EditModeTest, TransformsStopAtTheSixteenBitEdge) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  const double s = canvas->viewMap.scaleX;
  struct Case {
    int32_t mode;
    int dx, dy;  // the drag, font units
  };
  // Slanting sideways moves the high node right; scaling up moves it up.
  for (const Case c : {Case{kEditModeSlant, 1500, 0}, Case{kEditModeScale, 0, 1500}}) {
    canvas->editToolMode = c.mode;
    Replace([](GLYPH& g) {
      AddPoint(g, nMOVE, 100, 100);
      AddPoint(g, nLINE, 200, 20000);
      AddPoint(g, nLINE, 300, 100);
    });
    Drag(At(100, 100), {{5, -5}, {int(std::lround(c.dx * s)), -int(std::lround(c.dy * s))}});
    const int moved = c.mode == kEditModeSlant ? PackedX(PointOf(1)) : PackedY(PointOf(1));
    EXPECT_GE(moved, 30000) << c.mode;
    EXPECT_GE(PackedX(PointOf(2)), 100) << c.mode;
    EXPECT_GE(PackedY(PointOf(1)), 20000) << c.mode;
  }
}

}  // namespace
