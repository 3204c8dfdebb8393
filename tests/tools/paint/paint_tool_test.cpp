// The paint tool in a real glyph window, chosen by the window's commands and
// driven by injected drags on hand-made outlines: shapes (a Shift rectangle,
// the ellipse's nodes), a round-brush stroke against the pen engine, the
// automatic colour, the lasso, the pencil, the polygon, the subtool and
// preset commands, and the options' limits.
#include "tools/paint/paint_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/submenus.h"
#include "framework/window_services.h"
#include "geometry/stroking/pen_stroke.h"
#include "model/glyph/glyph.h"
#include "model/outline/outline_iterators.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_menu.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/outline_area.h"
#include "support/outline_builder.h"
#include "support/profile_popup_probe.h"
#include "support/toolbar_buttons.h"
#include "tools/edit_tool.h"
#include "tools/paint/paint_options.h"

namespace {

// Commands sent by number and injected mouse events drive the paint tool, and the results are read
// from the glyph's nodes, the tool's fields and the preferences. Open prepares the outline and
// makes the tool current; Command and the drag helpers run the event loop before they return, so a
// check after them sees finished work. Positions made with the mouse are compared within a pixel
// or two, whereas shapes built by calling a subtool directly are compared exactly. A command may
// replace the subtool, so its pointer is fetched after the command that chose it.
constexpr uint32_t kCmdPaintCommand = 32903;  // ID_TOOL_CONTOUR
// These are Mac virtual key codes. They number the places on the keyboard, not the characters.
enum : uint16_t { kReturn = 36, kEscape = 53, kRight = 124, kDown = 125 };
constexpr uint32_t kCmdBrushAuto = 40080, kCmdBrushContour = 40083, kCmdBrushBlack = 40097;
constexpr uint32_t kCmdPaintBrush = 40084, kCmdPaintLine = 40085, kCmdPaintRectangle = 40087, kCmdPaintEllipse = 40088;
constexpr uint32_t kCmdPaintPolygon = 40086, kCmdPaintSelect = 40082, kCmdPaintPencil = 40089;
constexpr uint32_t kCmdBrushFlat = 40098, kCmdBrushRound = 40099, kCmdStBrush3 = 40133, kCmdBrushWidthSet = 40092;

// The tool writes its settings to the program's options, so the fixture copies them before a test
// and restores them after it. Otherwise one test's width or subtool would be the next one's start.
class PaintToolTest : public EditToolWindow {
 protected:
  void SetUp() override {
    EditToolWindow::SetUp();
    if (OPTIONS* o = AfxGetOptions()) saved_ = *o;
  }
  void TearDown() override {
    if (OPTIONS* o = AfxGetOptions()) *o = saved_;
    EditToolWindow::TearDown();
  }
  // A glyph window whose outline the builder makes, with the paint tool
  // current; null when the font is missing.
  template <class Build>
  PAINTTOOL* Open(Build build) {
    if (!OpenGlyph("H")) return nullptr;
    // With snapping off, a point lands where the pointer is, to within the pixel rounding that the
    // tests allow.
    canvas->snapFlags = 0;
    Replace(build);
    Command(kCmdPaintCommand);
    auto* tool = dynamic_cast<PAINTTOOL*>(canvas->currentTool);
    // An ASSERT cannot stand in a function that returns a value. The failure recorded here still
    // counts when the caller then skips on the null pointer.
    EXPECT_NE(tool, nullptr) << "the command makes the paint tool";
    return tool;
  }
  void Command(uint32_t id) {
    window->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  // A drag whose moves each reach the tool before the next.
  void StepDrag(Point from, std::initializer_list<std::pair<int, int>> offsets, uint32_t modifiers = 0) {
    Down(from, modifiers);
    h.Run();
    Point last = from;
    for (auto [dx, dy] : offsets) {
      // Offsets count from the press point, not from the previous move, in screen pixels with v
      // growing downwards: {25, -12} is 25 to the right of the press and 12 above it. Point takes
      // v first.
      last = Point{int16_t(from.v + dy), int16_t(from.h + dx)};
      Move(last, modifiers);
      h.Run();
    }
    Up(last, modifiers);
    h.Run();
  }
  // A drag through font points, each move reaching the tool before the
  // next.
  void DragThrough(std::initializer_list<std::pair<int, int>> points) {
    // The list must hold at least one point. The first serves twice, for the press and for a first
    // move on the same spot.
    const auto first = *points.begin();
    Down(At(first.first, first.second));
    h.Run();
    for (auto [x, y] : points) {
      Move(At(x, y));
      h.Run();
    }
    const auto last = *(points.end() - 1);
    Up(At(last.first, last.second));
    h.Run();
  }
  // One screen pixel in font units: at a scale of 0.5 it is 2 units. The absolute value keeps it
  // positive whatever the sign of the scale.
  double Pixel() const { return 1.0 / std::abs(canvas->viewMap.scaleX); }
  // Whether the font point lies inside the glyph's outline (non-zero
  // winding of its flattened contours).
  bool Filled(double x, double y) const {
    // Counts the edges that cross a ray running right from the point, up as +1 and down as -1. For
    // (200, 200) in a square from 0 to 400, just the side at x = 400 lies to the right, so the sum
    // is 1 or -1 depending on the contour's direction.
    int winding = 0;
    for (const Polygon& p : FlattenOutline(*glyph))
      for (size_t i = 0; i < p.size(); ++i) {
        const DOUBLEPOINT a = p[i], b = p[(i + 1) % p.size()];
        // The comparison is half-open, so a corner exactly at height y belongs to one of its two
        // edges' sides and isn't counted twice. It also leaves out horizontal edges, for which the
        // division by b.y - a.y would be by zero.
        if ((a.y <= y) != (b.y <= y) && a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y) > x) winding += b.y > a.y ? 1 : -1;
      }
    return winding != 0;
  }

  OPTIONS saved_;
};

TEST_F(PaintToolTest, ShiftRectangleIsSquareWithTheLongerSide) {
  PAINTTOOL* tool = Open([](GLYPH&) {});
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdBrushContour);
  Command(kCmdPaintRectangle);
  ASSERT_EQ(tool->subtoolKind, kPaintRectangle);
  const Point from = At(0, 0), to = At(100, 40);
  // The press carries no modifier; Shift comes with the moves and the release, and that must be
  // enough for a square.
  Down(from);
  Move(Point{int16_t((from.v + to.v) / 2), int16_t((from.h + to.h) / 2)}, kModShift);
  Move(to, kModShift);
  Up(to, kModShift);
  h.Run();
  ASSERT_EQ(glyph->nodeCount, 4);
  // The box starts inside out, so the first node sets all four limits. Which corner the contour
  // begins at doesn't matter to the checks.
  int32_t x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
  for (int i = 0; i < 4; ++i) {
    const NODE* n = glyph->GetNode(i);
    // The closing side is not stored, so a rectangle is a move and three lines.
    EXPECT_EQ(n->Type(), i == 0 ? nMOVE : nLINE);
    EXPECT_TRUE(n->IsSelected()) << "contour mode selects the new contour";
    x0 = std::min<int32_t>(x0, n->X(0, 0, 1));
    x1 = std::max<int32_t>(x1, n->X(0, 0, 1));
    y0 = std::min<int32_t>(y0, n->Y(0, 0, 1));
    y1 = std::max<int32_t>(y1, n->Y(0, 0, 1));
  }
  // The sides must be exactly equal, while their length is checked within two pixels, because the
  // press and the release are both rounded to pixels.
  EXPECT_EQ(x1 - x0, y1 - y0) << "Shift makes a square";
  EXPECT_NEAR(x1 - x0, 100, 2 * Pixel()) << "the longer side wins";
  EXPECT_NEAR(x0, 0, 2 * Pixel());
  EXPECT_NEAR(y0, 0, 2 * Pixel());
  EXPECT_EQ(UndoSteps(), 1);

  // A press and release on one point adds nothing.
  Down(At(300, 300));
  Up(At(300, 300));
  h.Run();
  EXPECT_EQ(glyph->nodeCount, 4);
}

TEST_F(PaintToolTest, EllipseIsFourCurvesWithTheProgramsHandleFactor) {
  // The ellipse of the box (0, 0)-(100, 100) and of a wide box.
  struct Case {
    int32_t x0, y0, x1, y1;
    // k is the length of the handles in whole units, about 0.55 of the half-axis: 50 gives 28, 100
    // gives 55 and 20 gives 11.
    int32_t left[2], k[2];
  } cases[] = {{0, 0, 100, 100, {0, 50}, {28, 28}}, {-40, 10, 160, 50, {-40, 30}, {55, 11}}};
  PAINTTOOL* tool = Open([](GLYPH&) {});
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdPaintEllipse);
  auto* circle = dynamic_cast<CIRCLESUBTOOL*>(tool->subtool.get());
  ASSERT_NE(circle, nullptr);
  for (const Case& c : cases) {
    CONTOUR shape(1);
    // The fields are set by hand and no mouse is involved, so no pixel rounding enters and the
    // nodes can be compared exactly.
    circle->start = LONGPOINT(c.x0, c.y0);
    circle->end = LONGPOINT(c.x1, c.y1);
    circle->fromCentre = 0;
    circle->BuildShape(&shape);
    ASSERT_EQ(shape.nodeCount, 5) << "a move and four curves";
    // For the wide box the centre is (60, 30). The first curve runs from (-40, 30) to (60, 10),
    // with its first control point at y = 30 - 11 = 19 and its second at x = 60 - 55 = 5.
    const int32_t cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    EXPECT_EQ(shape.GetNode(0)->X(0, 0, 1), c.left[0]);
    EXPECT_EQ(shape.GetNode(0)->Y(0, 0, 1), c.left[1]);
    const NODE* first = shape.GetNode(1);
    ASSERT_EQ(first->Type(), nCURVE);
    // Point 0 of a curve node is its end; points 1 and 2 are the control points in the order of
    // the path.
    EXPECT_EQ(first->X(0, 0, 1), cx);
    EXPECT_EQ(first->Y(0, 0, 1), c.y0);
    EXPECT_EQ(first->Y(1, 0, 1), cy - c.k[1]) << "first control point above the left node";
    EXPECT_EQ(first->X(2, 0, 1), cx - c.k[0]);
  }
  // From the centre: the press point is the middle of the shape.
  CONTOUR centred(1);
  // The half-axes are 100 - 50 = 50 and 80 - 50 = 30, so the box is (0, 20)-(100, 80) and its left
  // node (0, 50).
  circle->start = LONGPOINT(50, 50);
  circle->end = LONGPOINT(100, 80);
  circle->fromCentre = 1;
  circle->BuildShape(&centred);
  EXPECT_EQ(centred.GetNode(0)->X(0, 0, 1), 0);
  EXPECT_EQ(centred.GetNode(0)->Y(0, 0, 1), 50);
}

TEST_F(PaintToolTest, RoundBrushStrokeIsThePenEnginesOutlineOfItsPoints) {
  PAINTTOOL* tool = Open([](GLYPH&) {});
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdBrushContour);
  Command(kCmdBrushRound);
  Command(kCmdPaintBrush);
  ASSERT_EQ(tool->subtoolKind, kPaintRoundBrush);
  StepDrag(At(100, 100), {{10, -5}, {25, -12}, {40, -10}, {60, 0}, {80, 10}});
  auto* brush = dynamic_cast<ROUNDBRUSHSUBTOOL*>(tool->subtool.get());
  ASSERT_NE(brush, nullptr);
  ASSERT_GE(brush->points.size(), 5u);

  // The engine run by hand with the tool's settings.
  PENPOLYGON pen;
  pen.Init();
  // The engine takes half the width and an angle in degrees, while the tool keeps the nib's
  // direction as a vector.
  pen.Build(tool->width / 2.0, tool->roundness, std::atan2(tool->nibY, tool->nibX) * 180 / std::numbers::pi);
  STROKEPATH path;
  path.grid = 2;
  path.cell = 0.5;
  path.SetLongPoints(brush->points.data(), int(brush->points.size()));
  // The tolerance depends on the zoom, so it is worked out from the current view: at a scale of
  // 0.5 it is 4 / 0.5 = 8, doubled to 16 and stored squared as 256. Below a scale of 1/15 the
  // limit of 60 takes over.
  const double t = std::min(60.0, std::trunc(4.0 / std::abs(canvas->viewMap.scaleX))) * 2;
  path.smoothingTolerance = t * t;
  // The order counts: smoothing works on the points, the width profile is then laid over the
  // result, and the limits are set before the outline is built.
  path.Smooth();
  path.ApplyWidthProfile(kPaintBodyProfiles[tool->body], 5);
  path.leftTurnLimit = 0.7;
  path.rightTurnLimit = 0.85;
  path.fitTolerance = 16;
  // The cap index runs backwards, 0 to 7 and 3 to 4, and a join other than 1 adds 8. Cap 1 with
  // join 1 gives 6, and with join 3 it gives 14.
  const int caps[4] = {7, 6, 5, 4};
  CONTOUR expected(1);
  path.BuildOutline(&expected, pen, 0, 0, caps[tool->cap] | (tool->join != 1 ? 8 : 0));
  // Two empty outlines would agree as well, so the expected one must first prove to have a shape.
  ASSERT_GT(expected.nodeCount, 3);
  // Equal counts are required before the loop, which uses one index for both outlines.
  ASSERT_EQ(glyph->nodeCount, expected.nodeCount);
  for (int i = 0; i < expected.nodeCount; ++i) {
    const NODE* a = glyph->GetNode(i);
    const NODE* b = expected.GetNode(i);
    ASSERT_EQ(a->Type(), b->Type()) << i;
    for (int p = 0; p < a->PointCount(); ++p) EXPECT_EQ(a->GetPoint(p, 0, 1), b->GetPoint(p, 0, 1)) << i;
  }
}

TEST_F(PaintToolTest, AutomaticColourAddsFromInsideAndCutsFromOutside) {
  PAINTTOOL* tool = Open([](GLYPH&) {});
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdBrushAuto);
  Command(kCmdPaintLine);
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "plain");
    // A fresh square for each round, so the strokes of the plain round don't stay for the reversed
    // one.
    Replace([](GLYPH& g) { AddRect(g, 0, 0, 400, 400); });
    // The option is changed with the tool already current, and the next stroke has to follow it.
    AfxGetOptions()->PaintReverseBrushAutoColor = reverse ? 1 : 0;
    // From inside out: black (white when reversed).
    Drag(At(200, 200), {{int(300 / Pixel()), 0}});
    // The drag runs 300 units right, from (200, 200) to (500, 200). Added ink covers (450, 200)
    // outside the square; a cut leaves that point empty, as it was.
    EXPECT_EQ(Filled(450, 200), !reverse) << "the stroke outside the square";
    // From outside in: white (black when reversed).
    Drag(At(200, 600), {{0, int(500 / Pixel())}});
    // Downwards is positive on the screen, so this drag goes from (200, 600) to (200, 100) and
    // crosses (200, 300). That point is filled to begin with, so it stays filled when the stroke
    // adds and is emptied when it cuts.
    EXPECT_EQ(Filled(200, 300), reverse) << "the stroke inside the square";
    EXPECT_TRUE(Filled(50, 50)) << "the rest of the square stays";
  }
}

TEST_F(PaintToolTest, LassoCutsTheOutlineAndSelectsTheInside) {
  PAINTTOOL* tool = Open([](GLYPH& g) { AddRect(g, 0, 0, 400, 400); });
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdPaintSelect);
  ASSERT_EQ(tool->subtoolKind, kPaintLasso);
  // Corners of a loop around the right half, clicked one by one.
  for (auto [x, y] : {std::pair{200, -100}, {600, -100}, {600, 500}, {200, 500}}) {
    Down(At(x, y));
    Up(At(x, y));
  }
  // The loop is ended by pressing its last corner again, with 2 as the third argument.
  Down(At(200, 500), 0, 2);
  Up(At(200, 500), 0, 2);
  h.Run();
  // Three sides of the loop pass outside the square, so just the one at x = 200 cuts it, into two
  // rectangles of four nodes each.
  EXPECT_EQ(CountContours(*glyph), 2);
  int selected = 0;
  for (int i = 0; i < glyph->nodeCount; ++i) {
    const NODE* n = glyph->GetNode(i);
    if (n->IsSelected()) {
      ++selected;
      EXPECT_GE(n->X(0, 0, 1), 200 - 2 * Pixel()) << "only the inside part is selected";
    }
  }
  EXPECT_EQ(selected, 4);
  // Cutting moves no ink: both parts together still cover 400 * 400 = 160000. The sign is dropped
  // because it tells the direction, and the allowance is one pixel along the square's whole
  // perimeter.
  EXPECT_NEAR(ExactSignedArea(*glyph) * (ExactSignedArea(*glyph) < 0 ? -1 : 1), 160000, 400 * 4 * Pixel());
}

TEST_F(PaintToolTest, PencilAwayFromTheOutlineMakesANewOpenSelectedContour) {
  PAINTTOOL* tool = Open([](GLYPH& g) { AddRect(g, 0, 0, 100, 100); });
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdPaintPencil);
  StepDrag(At(300, 300), {{20, -10}, {40, -30}, {60, -40}, {80, -30}, {100, -10}, {120, 0}});
  ASSERT_EQ(CountContours(*glyph), 2);
  EXPECT_EQ(glyph->GetNode(0)->header & nSELECTED, 0) << "the square is unselected";
  // The square holds nodes 0 to 3, so the new contour starts at node 4. Its move node carries the
  // flag for an open contour.
  const NODE* move = glyph->GetNode(4);
  EXPECT_EQ(move->Type(), nMOVE);
  EXPECT_NE(move->header & nOPEN, 0) << "the pencil's path stays open";
  EXPECT_TRUE(move->IsSelected());
  EXPECT_NEAR(move->X(0, 0, 1), 300, 2 * Pixel());
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PaintToolTest, PencilFromNodeToNodeReplacesTheOutlineBetweenThem) {
  PAINTTOOL* tool = Open([](GLYPH& g) { AddRect(g, 0, 0, 400, 400); });
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdPaintPencil);
  // From the corner (400, 0) out to the right and back to (400, 400).
  DragThrough({{400, 0}, {480, 60}, {540, 150}, {560, 200}, {540, 250}, {480, 340}, {400, 400}});
  ASSERT_EQ(CountContours(*glyph), 1) << "the square is continued, not joined by a new contour";
  double right = 0;
  bool corner = false;
  for (int i = 0; i < glyph->nodeCount; ++i) {
    const NODE* n = glyph->GetNode(i);
    // Looks at the nodes' end points and not at control points, which may lie outside the curve.
    right = std::max(right, double(n->X(0, 0, 1)));
    // The match is exact, with no pixel allowance: the path must end on the node itself and not
    // just near it.
    corner = corner || (n->X(0, 0, 1) == 400 && n->Y(0, 0, 1) == 400);
  }
  EXPECT_GT(right, 500) << "the bulge replaces the right side";
  EXPECT_TRUE(corner) << "the path ends on the end node";
  EXPECT_FALSE(Filled(450, 600));
  EXPECT_TRUE(Filled(500, 200)) << "the bulge is part of the outline";
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PaintToolTest, PolygonAddsItsClosedContourAndDeletingItsOnlyNodeEndsIt) {
  PAINTTOOL* tool = Open([](GLYPH&) {});
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdBrushContour);
  Command(kCmdPaintPolygon);
  for (auto [x, y] : {std::pair{0, 0}, {300, 0}, {300, 300}}) {
    Down(At(x, y));
    Up(At(x, y));
  }
  // Ending the polygon on its last corner must not add a node there, so the count below stays at
  // 3.
  Down(At(300, 300), 0, 2);
  Up(At(300, 300), 0, 2);
  h.Run();
  ASSERT_EQ(glyph->nodeCount, 3);
  EXPECT_EQ(glyph->GetNode(0)->header & nOPEN, 0) << "a filled polygon is closed";

  // A second polygon whose only placed node is deleted changes nothing.
  Down(At(500, 500));
  Up(At(500, 500));
  Down(At(600, 500));
  Up(At(600, 500));
  h.Run();
  auto* polygon = dynamic_cast<POLYGONSUBTOOL*>(tool->subtool.get());
  ASSERT_NE(polygon, nullptr);
  // Key 51 is Delete. Two presses take back the two clicks, after which the subtool is idle and
  // the glyph still holds the first polygon alone.
  EXPECT_TRUE(polygon->OnKeyDown(51, 0, 0));
  EXPECT_TRUE(polygon->OnKeyDown(51, 0, 0));
  EXPECT_EQ(polygon->busy, 0);
  EXPECT_EQ(glyph->nodeCount, 3);
}

// Begun on the outline and ended on it again, the polygon replaces the
// outline between the two nodes, whichever way the contour runs; the
// cursor tells where a polygon would begin on the outline.
TEST_F(PaintToolTest, PolygonFromTheOutlineBackToItReplacesThePartBetween) {
  struct Case {
    std::pair<int, int> from, to;
  };
  // The same two corners in both orders: one polygon runs along the contour's direction and the
  // other against it.
  for (const Case& c : {Case{{400, 0}, {400, 400}}, Case{{400, 400}, {400, 0}}}) {
    SCOPED_TRACE(c.from.second);
    // Opened anew for each case, so both start from an untouched square and the single undo step
    // belongs to that case.
    PAINTTOOL* tool = Open([](GLYPH& g) { AddRect(g, 0, 0, 400, 400); });
    if (!tool) GTEST_SKIP() << "no NimbusSans";
    Command(kCmdBrushContour);
    Command(kCmdPaintPolygon);
    auto* polygon = dynamic_cast<POLYGONSUBTOOL*>(tool->subtool.get());
    ASSERT_NE(polygon, nullptr);
    Move(At(400, 200));
    h.Run();
    // (400, 200) is the middle of the right side, with no node near it, so the outline itself
    // changes the cursor.
    EXPECT_EQ(polygon->cursorId, 212) << "over the outline";
    Move(At(200, 200));
    h.Run();
    EXPECT_EQ(polygon->cursorId, 207);
    // Orders the two outer corners so that the path doesn't cross itself: from (400, 0) it visits
    // (550, 100) and then (550, 300), and from (400, 400) the other way round.
    const int dir = c.from.second == 0 ? 1 : -1;
    for (auto [x, y] : {c.from, {550, 200 - 100 * dir}, {550, 200 + 100 * dir}, c.to}) {
      Down(At(x, y));
      Up(At(x, y));
      h.Run();
    }
    Down(At(c.to.first, c.to.second), 0, 2);
    Up(At(c.to.first, c.to.second), 0, 2);
    h.Run();
    ASSERT_EQ(CountContours(*glyph), 1) << "the square is changed, no contour added";
    // The square's four corners stay and the two outer points join them.
    EXPECT_EQ(glyph->nodeCount, 6);
    EXPECT_TRUE(Filled(500, 200)) << "the polygon's side replaces the square's";
    // The lower slanted side runs from (400, 0) to (550, 100) and is at a height of about 67 where
    // x is 500, so a point at height 50 lies just outside.
    EXPECT_FALSE(Filled(500, 50));
    bool corner = false;
    for (int i = 0; i < glyph->nodeCount; ++i)
      corner = corner || (glyph->GetNode(i)->X(0, 0, 1) == 400 && glyph->GetNode(i)->Y(0, 0, 1) == c.to.second);
    EXPECT_TRUE(corner) << "the polygon ends on the end node";
    EXPECT_EQ(UndoSteps(), 1);
  }
}

// Key 7 makes the pending segment a curve fitted to the pointer's trail,
// leaving the last node the way the polygon arrived there.
TEST_F(PaintToolTest, PolygonFreehandCurveFollowsThePointersTrail) {
  PAINTTOOL* tool = Open([](GLYPH&) {});
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdBrushContour);
  Command(kCmdPaintPolygon);
  auto* polygon = dynamic_cast<POLYGONSUBTOOL*>(tool->subtool.get());
  ASSERT_NE(polygon, nullptr);
  for (auto [x, y] : {std::pair{0, 0}, {300, 0}}) {
    Down(At(x, y));
    Up(At(x, y));
    h.Run();
  }
  // The key goes straight to the subtool, which returns true for a key it has used.
  EXPECT_TRUE(polygon->OnKeyDown(26, 0, 0));
  EXPECT_EQ(polygon->freehand, 1);
  // The pointer follows a half circle of radius 150 around (300, 150) in 36 steps: it leaves the
  // last node to the right, passes (450, 150) at 90 degrees and ends at (300, 300).
  for (int a = 5; a <= 180; a += 5) {
    const double r = 150, t = a * std::numbers::pi / 180;
    Move(At(300 + int(std::lround(r * std::sin(t))), 150 - int(std::lround(r * std::cos(t)))));
    h.Run();
  }
  EXPECT_EQ(polygon->pending.type, nCURVE);
  // The line from (0, 0) to (300, 0) arrives horizontally, so a smooth departure keeps the first
  // control point at height 0 and to the right of the node.
  EXPECT_NEAR(polygon->pending.c1.y, 0, 2 * Pixel()) << "it leaves along the incoming line";
  EXPECT_GT(polygon->pending.c1.x, 300);
  EXPECT_GT(polygon->pending.c2.x, 400) << "it bulges with the trail";
  EXPECT_NEAR(polygon->pending.p.y, 300, 2 * Pixel());
  // The picture is taken when the variable names a folder; an empty value counts as unset.
  if (const char* folder = std::getenv("VX_TOOL_SHOTS"); folder && *folder)
    h.screen->Screenshot((std::filesystem::path(folder) / "polygon_freehand.png").string());
  // 8 ends the freehand mode.
  EXPECT_TRUE(polygon->OnKeyDown(28, 0, 0));
  EXPECT_EQ(polygon->freehand, 0);
  EXPECT_EQ(polygon->pending.type, nLINE);
}

TEST_F(PaintToolTest, CommandsChooseSubtoolsAndPresets) {
  PAINTTOOL* tool = Open([](GLYPH&) {});
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdBrushRound);
  Command(kCmdPaintBrush);
  EXPECT_EQ(tool->subtoolKind, kPaintRoundBrush);
  Command(kCmdBrushFlat);
  // Brush and line exist in a flat and a round form, so a change of shape swaps the running
  // subtool for its other form.
  EXPECT_EQ(tool->subtoolKind, kPaintFlatBrush) << "the round brush becomes flat";
  EXPECT_NE(dynamic_cast<FLATBRUSHSUBTOOL*>(tool->subtool.get()), nullptr);
  Command(kCmdPaintLine);
  EXPECT_EQ(tool->subtoolKind, kPaintFlatLine);
  Command(kCmdBrushRound);
  EXPECT_EQ(tool->subtoolKind, kPaintRoundLine) << "so does the line";
  Command(kCmdPaintRectangle);
  Command(kCmdBrushFlat);
  EXPECT_EQ(tool->subtoolKind, kPaintRectangle) << "other subtools keep going";
  // The shape is remembered although the rectangle has no use for it; 1 is flat and 2 is round.
  EXPECT_EQ(tool->brushShape, 1);

  Command(kCmdStBrush3);
  // A preset picks its own subtool: it leaves the rectangle for the round brush, although the flat
  // shape was chosen just before.
  EXPECT_EQ(tool->subtoolKind, kPaintRoundBrush);
  EXPECT_EQ(tool->body, 0);
  EXPECT_EQ(tool->cap, 0);
  auto* brush = dynamic_cast<ROUNDBRUSHSUBTOOL*>(tool->subtool.get());
  ASSERT_NE(brush, nullptr);
  // The subtool has a cap of its own beside the tool's, so setting the tool's alone would not be
  // enough.
  EXPECT_EQ(brush->cap, 0) << "the preset reaches the subtool";

  Command(kCmdBrushBlack);
  // The colour reaches the running subtool, so the pointer fetched above is still the one to ask.
  EXPECT_EQ(brush->paintMode, kPaintAdd);
  bool enabled = false, checked = false;
  tool->GetModeState(kCmdBrushBlack, &enabled, &checked);
  EXPECT_TRUE(enabled && checked);
  tool->GetModeState(40500, &enabled, &checked);
  // enabled is still true from the call before, so GetModeState has to clear it for an id that is
  // no paint command.
  EXPECT_FALSE(enabled);
  EXPECT_STREQ(tool->GetStatusKey(), "IDSTP_BRUSH");
}

TEST_F(PaintToolTest, PaintCommandFromTheEditToolStartsThePaintTool) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  Command(kCmdPaintEllipse);
  auto* tool = dynamic_cast<PAINTTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->subtoolKind, kPaintEllipse);
  EXPECT_EQ(canvas->mainToolKind, 3);
  // The settings outlive the tool.
  Command(32847);  // ID_TOOL_EDIT
  // The value is read from the preferences, because the edit tool has taken the place of the one
  // that tool points to.
  EXPECT_EQ(AfxGetOptionsOrDefaults().PaintTool, kPaintEllipse);
}

TEST_F(PaintToolTest, AcceptedOptionsAreKeptWithinTheirLimits) {
  PAINTTOOL* tool = Open([](GLYPH&) {});
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  // Widths are held between 1 and 1000. Roundness is entered in hundredths and held at 0 from
  // below, so -20 gives 0.0, but 250 passes as 2.5.
  struct Case {
    int32_t width, roundness, expectWidth;
    double expectRoundness;
  } cases[] = {{0, 50, 1, 0.5}, {5000, -20, 1000, 0.0}, {120, 250, 120, 2.5}};
  for (const Case& c : cases) {
    CPaintOptions d(nullptr);
    // The dialog object is filled from the tool first, so the fields not set below hand back the
    // tool's own values.
    tool->FillOptions(&d);
    d.width = c.width;
    d.roundness = c.roundness;
    d.angle = 90;
    d.join = 2;
    tool->TakeOptions(d);
    EXPECT_EQ(tool->width, c.expectWidth);
    EXPECT_DOUBLE_EQ(tool->roundness, c.expectRoundness);
    // The dialog's 90 degrees is the nib vector (1, 0), for which the pen engine's angle is 0; the
    // two scales must not be mixed.
    EXPECT_NEAR(tool->nibX, 1.0, 1e-12);
    EXPECT_NEAR(tool->nibY, 0.0, 1e-12);
    // The dialog's join is a list position and not the tool's value: 2 becomes 3 here, and
    // FillOptions turns it back into 2.
    EXPECT_EQ(tool->join, 3);
    EXPECT_EQ(AfxGetOptionsOrDefaults().PaintBrushWidth, c.expectWidth) << "written to the preferences";
  }
  // The dialog shows what the tool holds: the angle from the nib vector.
  CPaintOptions d(nullptr);
  tool->FillOptions(&d);
  EXPECT_EQ(d.angle, 90);
  EXPECT_EQ(d.join, 2);
}

// The options dialog's profile pop-up shows the pictures, and the profile
// chosen there ("Thick in the middle", preset 6) becomes the tool's.
TEST_F(PaintToolTest, TheOptionsChooseAProfileFromPictures) {
  PAINTTOOL* tool = Open([](GLYPH&) {});
  ASSERT_NE(tool, nullptr);
  Command(kCmdStBrush3);  // the even profile
  ProfilePopUpProbe probe{&h, 7, "paint_options_profiles.png"};
  // Armed before the command, which doesn't return until the modal dialog has closed.
  probe.Arm();
  Command(kCmdBrushWidthSet);
  probe.Disarm();
  ASSERT_TRUE(probe.opened);
  // The pop-up counts from 1 and the profiles from 0, so the even profile 0 is item 1, and item 7
  // becomes body 6.
  EXPECT_EQ(probe.current, 1);
  EXPECT_EQ(probe.faceStart, 14);
  EXPECT_EQ(probe.faceEnd, 14);
  // Thick in the middle: about half as thick at both ends.
  for (int32_t ink : {probe.start[7], probe.end[7]}) {
    // Half of the even profile's 14 is 7; the range leaves room for how the picture is drawn.
    EXPECT_GE(ink, 6);
    EXPECT_LE(ink, 10);
  }
  EXPECT_EQ(tool->body, 6);
  EXPECT_EQ(AfxGetOptionsOrDefaults().PaintBrushBody, 6);
}

// The paint bar (View > Toolbars > Paint) holds the subtools, the colours,
// the brush shapes and the draw mode, each clicked here; its two menu
// buttons open the widths with the options and the stroke presets, chosen
// with the keys; Glyph > Paint Tool names every paint command. What needs
// the paint tool is greyed until it runs, and the subtools while the
// outline is locked.
TEST_F(PaintToolTest, TheBarAndTheGlyphMenuReachEveryPaintCommand) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  // Beside the Standard and Panels bars, as at a first start: the bar
  // stands whole on the screen.
  frame->ToggleToolbar(IDR_MAINFRAME);
  frame->ToggleToolbar(IDR_PANELS);
  frame->SendMessage(kMsgCommand | ID_TOOLBARS_PAINT, 0, 0);
  h.Run();
  const auto button = [](uint32_t command) { return BarButton(IDR_DRAW_VP, command); };
  {
    CToolbarButtonPane* last = button(ID_PAINT_BRUSH_STROKES);
    ASSERT_NE(last, nullptr);
    const Rect screen = GetScreenBoundsAt(Point{100, 100});
    SDimension16 size;
    last->GetFrameSize(size);
    // The bottom right corner of the last button, in screen coordinates. If it is on the screen,
    // the end of the bar is too.
    const Point end = PaneGlobalPoint(last, size.width, size.height);
    EXPECT_LE(end.h, screen.right);
    EXPECT_LE(end.v, screen.bottom);
  }
  const auto refresh = [&] {
    // Button states are brought up to date when the program is idle. Without this request the
    // checks could read the states from before the change.
    AfxSetIdlePending();
    h.Run();
  };
  refresh();
  struct Grey {
    uint32_t command;
    bool enabled;
  };
  const auto expectEnabled = [&](std::initializer_list<Grey> rows, const char* when) {
    for (const Grey& row : rows) {
      CToolbarButtonPane* b = button(row.command);
      // An ASSERT in a lambda leaves the lambda alone, so the test goes on with its next step.
      ASSERT_NE(b, nullptr) << row.command;
      EXPECT_EQ(b->IsEnabled(), row.enabled) << when << ": " << row.command;
    }
  };
  expectEnabled({{ID_PAINT_PENCIL, true},
                 {ID_PAINT_TEXT, true},
                 {ID_IC_DRAW, true},
                 {ID_BRUSH_AUTO, false},
                 {ID_BRUSH_ROUND, false},
                 {ID_PAINT_BRUSH_MENU, false},
                 {ID_PAINT_BRUSH_STROKES, false}},
                "the edit tool");
  // The flag is set directly, not by a command, so the bar shows it after a refresh.
  canvas->lockFlags |= kLockOutline;
  refresh();
  expectEnabled({{ID_PAINT_PENCIL, false}, {ID_PAINT_ELLIPSE, false}}, "the outline locked");
  canvas->lockFlags &= ~kLockOutline;
  refresh();

  // The rows build on one another: the flat shape turns the brush of the row before into a flat
  // one, the line then starts flat, and the round shape changes that line. Reordering them changes
  // what is expected.
  struct Click {
    uint32_t command;
    bool (*done)(const PAINTTOOL&);
  } clicks[] = {
      {ID_PAINT_PENCIL, [](const PAINTTOOL& t) { return t.subtoolKind == kPaintPencil; }},
      {ID_PAINT_BRUSH, [](const PAINTTOOL& t) { return t.subtoolKind == kPaintRoundBrush; }},
      {ID_BRUSH_FLAT, [](const PAINTTOOL& t) { return t.brushShape == 1 && t.subtoolKind == kPaintFlatBrush; }},
      {ID_PAINT_LINE, [](const PAINTTOOL& t) { return t.subtoolKind == kPaintFlatLine; }},
      {ID_BRUSH_ROUND, [](const PAINTTOOL& t) { return t.brushShape == 2 && t.subtoolKind == kPaintRoundLine; }},
      {ID_PAINT_POLYGON, [](const PAINTTOOL& t) { return t.subtoolKind == kPaintPolygon; }},
      {ID_PAINT_RECTANGLE, [](const PAINTTOOL& t) { return t.subtoolKind == kPaintRectangle; }},
      {ID_PAINT_ELLIPSE, [](const PAINTTOOL& t) { return t.subtoolKind == kPaintEllipse; }},
      {ID_PAINT_SELECT, [](const PAINTTOOL& t) { return t.subtoolKind == kPaintLasso; }},
      {ID_PAINT_TEXT, [](const PAINTTOOL& t) { return t.subtoolKind == kPaintText; }},
      {ID_BRUSH_BLACK, [](const PAINTTOOL& t) { return t.colour == kPaintAdd; }},
      {ID_BRUSH_WHITE, [](const PAINTTOOL& t) { return t.colour == kPaintSubtract; }},
      {ID_BRUSH_AUTO, [](const PAINTTOOL& t) { return t.colour == kPaintAutomatic; }},
      {ID_BRUSH_CONTOUR, [](const PAINTTOOL& t) { return t.colour == kPaintContour; }},
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.command);
    CToolbarButtonPane* b = button(click.command);
    ASSERT_NE(b, nullptr);
    h.Click(ButtonMiddle(b).h, ButtonMiddle(b).v);
    h.Run();
    // Fetched again on each pass, since the first click replaces the edit tool and what the
    // pointer held before is out of date.
    const auto* tool = dynamic_cast<PAINTTOOL*>(canvas->currentTool);
    ASSERT_NE(tool, nullptr) << "a subtool starts the paint tool";
    EXPECT_TRUE(click.done(*tool));
    refresh();
    EXPECT_TRUE(button(click.command)->IsMarked()) << "the button shows what is chosen";
  }
  auto* tool = dynamic_cast<PAINTTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  expectEnabled(
      {{ID_BRUSH_AUTO, true}, {ID_PAINT_BRUSH_MENU, true}, {ID_PAINT_BRUSH_STROKES, true}, {ID_IC_DRAW, true}},
      "the paint tool");
  canvas->lockFlags |= kLockOutline;
  refresh();
  expectEnabled({{ID_IC_DRAW, false}}, "painting, the outline locked");
  canvas->lockFlags &= ~kLockOutline;
  refresh();

  // The menu buttons: the third width, the options (closed with Escape),
  // the seventh stroke (tapering to a point, round start).
  CToolbarButtonPane* widths = button(ID_PAINT_BRUSH_MENU);
  CToolbarButtonPane* strokes = button(ID_PAINT_BRUSH_STROKES);
  ASSERT_TRUE(widths && strokes);
  EXPECT_EQ(widths->MenuID(), 163);
  EXPECT_EQ(strokes->MenuID(), 165);
  bool optionsShown = false;
  {
    ModalAnswers answers{h};
    // The first Down marks the first item, so three of them reach the third width.
    answers.Answer("paint_bar_widths.png", {kDown, kDown, kDown, kReturn});
    h.Click(ButtonMiddle(widths).h, ButtonMiddle(widths).v);
    h.Run();
    EXPECT_EQ(tool->width, 80);
    // Four widths and then the options make five items that the arrow keys can stop at. The second
    // answer is for the dialog which this choice opens, and it notes that the dialog is there
    // before Escape closes it.
    answers.Answer("", {kDown, kDown, kDown, kDown, kDown, kReturn});
    answers.Answer("", {kEscape}, "", 0.3, [&] { optionsShown = OpenDialogOf<CPaintOptions>() != nullptr; });
    h.Click(ButtonMiddle(widths).h, ButtonMiddle(widths).v);
    h.Run();
    // The keys are split in two answers, so the menu is still open with its seventh item marked
    // when the picture is taken; Return then chooses it.
    answers.Answer("", {kDown, kDown, kDown, kDown, kDown, kDown, kDown});
    answers.Answer("paint_bar_strokes.png", {kReturn}, "", 0.4);
    h.Click(ButtonMiddle(strokes).h, ButtonMiddle(strokes).v);
    h.Run();
  }
  EXPECT_TRUE(optionsShown);
  MenuRef widthMenu = GetMenu(163);
  ASSERT_NE(widthMenu, nullptr);
  const auto ticked = [&](MenuItemIndex item) {
    CharParameter mark = 0;
    GetItemMark(widthMenu, item, &mark);
    return mark != 0;
  };
  EXPECT_TRUE(ticked(3)) << "the menu ticks the width in use";
  EXPECT_FALSE(ticked(2));
  EXPECT_EQ(tool->width, 80) << "the options closed unchanged";
  EXPECT_EQ(tool->body, 3);
  EXPECT_EQ(tool->cap, 1);
  EXPECT_EQ(tool->subtoolKind, kPaintRoundBrush);
  if (const char* folder = std::getenv("VX_TOOL_SHOTS"); folder && *folder)
    h.screen->Screenshot((std::filesystem::path(folder) / "paint_bar.png").string());

  // Glyph > Paint Tool: every command, enabled while painting, a choice
  // runs its command as the menu bar would.
  const auto menuItem = [](uint32_t command, MenuRef* menu, MenuItemIndex* item) {
    return AfxFindMenuItem(LMenuBar::GetCurrentMenuBar(), CommandT(command), menu, item);
  };
  const auto choose = [&](uint32_t command) {
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    ASSERT_TRUE(menuItem(command, &menu, &item));
    // Packed the way the Menu Manager reports a choice, with the menu's id in the high word and
    // the item in the low one: item 3 of menu 163 is 163 * 65536 + 3 = 10682371.
    SInt32 choice = (SInt32(GetMenuID(menu)) << 16) | item;
    const CommandT chosen = LMenuBar::GetCurrentMenuBar()->CommandFromChoice(choice);
    // Turning the choice back into a command shows that the item found carries this very command
    // before it is sent on.
    ASSERT_EQ(chosen, CommandT(command));
    LCommander::GetTarget()->ProcessCommand(chosen, &choice);
    h.Run();
  };
  refresh();
  for (uint32_t command :
       {ID_PAINT_PENCIL,    ID_PAINT_BRUSH, ID_PAINT_LINE,   ID_PAINT_POLYGON, ID_PAINT_RECTANGLE, ID_PAINT_ELLIPSE,
        ID_PAINT_SELECT,    ID_PAINT_TEXT,  ID_BRUSH_AUTO,   ID_BRUSH_BLACK,   ID_BRUSH_WHITE,     ID_BRUSH_CONTOUR,
        ID_BRUSH_ROUND,     ID_BRUSH_FLAT,  ID_BRUSH_WIDTH1, ID_BRUSH_WIDTH2,  ID_BRUSH_WIDTH3,    ID_BRUSH_WIDTH4,
        ID_BRUSH_WIDTH_SET, ID_ST_BRUSH1,   ID_ST_BRUSH2,    ID_ST_BRUSH3,     ID_ST_BRUSH4,       ID_ST_BRUSH5,
        ID_ST_BRUSH6,       ID_ST_BRUSH7,   ID_ST_BRUSH8}) {
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    ASSERT_TRUE(menuItem(command, &menu, &item)) << command;
    // Starts as false on each pass, so an item that nobody answers for can't pass as enabled.
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    Str255 name{};
    LCommander::GetTarget()->ProcessCommandStatus(CommandT(command), enabled, usesMark, mark, name);
    EXPECT_TRUE(enabled) << command;
  }
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder) {
    // The submenu as the person opens it: the Glyph menu's title, the keys
    // down to Paint Tool and into it.
    MenuRef glyphMenu = nullptr, paintMenu = nullptr;
    MenuItemIndex first = 0;
    ASSERT_TRUE(menuItem(ID_PAINT_PENCIL, &paintMenu, &first));
    std::vector<uint16_t> keys;
    LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
    for (LMenu* m = nullptr; bar->FindNextMenu(m);)
      for (MenuItemIndex i = 1; i <= CountMenuItems(m->GetMacMenuH()); ++i) {
        MenuRef sub = nullptr;
        // The Glyph menu is recognised by its contents and not by its title: it is the one with an
        // item whose submenu holds the pencil command.
        if (GetMenuItemHierarchicalMenu(m->GetMacMenuH(), i, &sub) == noErr && sub == paintMenu) {
          glyphMenu = m->GetMacMenuH();
          for (MenuItemIndex j = 1; j <= i; ++j)
            if (!IsMenuItemSeparator(glyphMenu, j) && IsMenuItemEnabled(glyphMenu, j)) keys.push_back(kDown);
        }
      }
    ASSERT_NE(glyphMenu, nullptr);
    Rect title{};
    ASSERT_TRUE(GetMenuTitleBounds(GetMenuID(glyphMenu), &title));
    {
      // Opened once first, so that its items stand as they will.
      ModalAnswers refreshed{h};
      refreshed.Answer("", {kEscape});
      h.Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
      h.Run();
    }
    // Counted after the menu has been open once, because the arrow keys pass over separators and
    // disabled items. One Down per item that can be chosen, up to and including Paint Tool, marks
    // it.
    keys.clear();
    for (MenuItemIndex j = 1; j <= CountMenuItems(glyphMenu); ++j) {
      MenuRef sub = nullptr;
      if (!IsMenuItemSeparator(glyphMenu, j) && IsMenuItemEnabled(glyphMenu, j)) keys.push_back(kDown);
      if (GetMenuItemHierarchicalMenu(glyphMenu, j, &sub) == noErr && sub == paintMenu) break;
    }
    // Right steps from the marked item into its submenu.
    keys.push_back(kRight);
    ModalAnswers answers{h};
    answers.Answer("", keys);
    answers.Answer("glyph_paint_tool_menu.png", {kEscape, kEscape, kEscape}, "", 0.4);
    h.Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
    h.Run();
  }
  choose(ID_BRUSH_WIDTH4);
  EXPECT_EQ(tool->width, 120);
  choose(ID_ST_BRUSH5);
  EXPECT_EQ(tool->body, 5);
  EXPECT_EQ(tool->cap, 2);
  choose(ID_PAINT_ELLIPSE);
  EXPECT_EQ(tool->subtoolKind, kPaintEllipse);

  // The draw mode is the edit tool's: from the paint tool its button makes
  // the edit tool current, drawing open contours node by node.
  CToolbarButtonPane* draw = button(ID_IC_DRAW);
  ASSERT_NE(draw, nullptr);
  h.Click(ButtonMiddle(draw).h, ButtonMiddle(draw).v);
  h.Run();
  // The paint tool is no longer current from here on, so tool must not be used any more.
  EXPECT_NE(dynamic_cast<EDITTOOL*>(canvas->currentTool), nullptr);
  EXPECT_EQ(canvas->editToolMode, kEditModeDraw);
  refresh();
  EXPECT_TRUE(button(ID_IC_DRAW)->IsMarked());
  expectEnabled({{ID_BRUSH_WHITE, false}, {ID_PAINT_BRUSH_STROKES, false}}, "back to the edit tool");
}

}  // namespace
