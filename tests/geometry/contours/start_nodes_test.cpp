/*
 * Moves the start of contours to another node and checks that the outline keeps its shape. One
 * group of cases names the new node directly, a second lets a corner of the contour choose it, and
 * the last tests take it from the selection. Outlines go in and come out as text, so the expected
 * strings show the rotated order and any node added or dropped. Open contours are a case of their
 * own: they are split or left alone.
 */
#include "geometry/contours/start_nodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/outline_text.h"

namespace {

struct StartNodeCase {
  const char* name;
  const char* before;
  int node;
  int result;
  // The change in the number of nodes. A closing curve already ends on the old start, so that
  // nMOVE is dropped, -1. A new start reached by a curve is needed both as nMOVE and as the
  // curve's end, +1. CurveIntoStart has both and comes to 0.
  int delta;
  const char* after;
};

class SetStartNodeTest : public ::testing::TestWithParam<StartNodeCase> {};

TEST_P(SetStartNodeTest, RotatesTheContourWithoutChangingItsShape) {
  const StartNodeCase& c = GetParam();
  std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
  // A value no case expects, which shows that the delta is written even when the call refuses and
  // returns 0.
  int delta = 99;
  EXPECT_EQ(SetStartNode(g.get(), c.node, &delta), c.result);
  EXPECT_EQ(delta, c.delta);
  EXPECT_EQ(WriteOutline(*g), c.after);
}

// Between two off-curve nodes the start is put on the implied point halfway: (150, 0) and (150,
// 101) give (150, 50), one node more. Splitting an open contour also adds one, because both parts
// need the node at the split.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetStartNodeTest,
    ::testing::Values(
        StartNodeCase{"CurveIntoStart", "M 0 0 C 30 -10 70 -10 100 0 L 100 100 C 50 150 0 50 0 0", 1, 1, 0,
                      "M 100 0 L 100 100 C 50 150 0 50 0 0 C 30 -10 70 -10 100 0"},
        StartNodeCase{"StraightClosing", "M 0 0 L 100 0 L 100 100 L 0 100", 2, 1, 0, "M 100 100 L 0 100 L 0 0 L 100 0"},
        StartNodeCase{"LineIntoCurveClosedStart", "M 0 0 L 100 0 L 100 100 C 50 150 0 50 0 0", 2, 1, -1,
                      "M 100 100 C 50 150 0 50 0 0 L 100 0"},
        StartNodeCase{"OffCurveAfterOnCurve", "M 0 0 L 100 0 Q 150 50 L 100 100 L 0 100", 2, 1, 0,
                      "M 100 0 Q 150 50 L 100 100 L 0 100 L 0 0"},
        StartNodeCase{"BetweenTwoOffCurves", "M 0 0 L 100 0 Q 150 0 Q 150 101 L 100 100", 3, 1, 1,
                      "M 150 50 Q 150 101 L 100 100 L 0 0 L 100 0 Q 150 0"},
        StartNodeCase{"AlreadyTheStart", "M 0 0 L 100 0 L 100 100", 0, 0, 0, "M 0 0 L 100 0 L 100 100"},
        StartNodeCase{"OffCurveAtIndexZeroRefused", "Q 5 5 L 0 0", 0, 0, 0, "Q 5 5 L 0 0"},
        StartNodeCase{"OpenContourSplits", "m 0 0 L 100 0 L 200 0", 1, 1, 1, "m 0 0 L 100 0 m 100 0 L 200 0"},
        StartNodeCase{"SecondContour", "M 0 0 L 10 0 L 10 10 M 50 50 L 60 50 L 60 60", 4, 1, 0,
                      "M 0 0 L 10 0 L 10 10 M 60 50 L 60 60 L 50 50"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetStartNode, TheNewStartKeepsTheSelectionOfItsNode) {
  std::unique_ptr<GLYPH> g(
      GlyphFromText("M~ 100 0 C~* 100 55 55 100 0 100 C~ -55 100 -100 55 -100 0 C~ -100 -55 -55 -100 0 -100 "
                    "C~ 55 -100 100 -55 100 0"));
  // Node 1 is the end of a curve, so its place is held by two nodes afterwards: the new nMOVE at 0
  // and the curve's end at 4. Both must be selected.
  ASSERT_EQ(SetStartNode(g.get(), 1), 1);
  EXPECT_TRUE(g->GetNode(0)->IsSelected());
  EXPECT_EQ(g->nodeCount, 5);
  EXPECT_TRUE(g->GetNode(4)->IsSelected()) << "the curve into the start keeps its own bits";
}

struct AutoCase {
  const char* name;
  const char* before;
  // 0 is the top left, 2 the bottom right, and 3 or more the bottom left.
  int corner;
  // 1 when a start moves, 0 when it is already in place or the contour is not eligible.
  int result;
  const char* after;
};

class AutoStartPointsTest : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoStartPointsTest, StartsNearTheChosenCorner) {
  const AutoCase& c = GetParam();
  std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
  std::unique_ptr<GLYPH> probe(GlyphFromText(c.before));
  // With the last argument set the call only reports. It runs on a separate copy, so that the real
  // call below still starts from the original outline.
  EXPECT_EQ(AutoStartPoints(probe.get(), 0, c.corner, 1, 1), c.result) << "test only";
  EXPECT_EQ(WriteOutline(*probe), WriteOutline(*g)) << "test only changes nothing";
  EXPECT_EQ(AutoStartPoints(g.get(), 0, c.corner, 1, 0), c.result);
  EXPECT_EQ(WriteOutline(*g), c.after);
}

// The on-curve points are (100, 0), (0, 100), (-100, 0) and (0, -100). From the corner (-100, 100)
// both (0, 100) and (-100, 0) are equally far, so the order of the nodes decides and (0, 100)
// becomes the start.
constexpr const char* kCircle =
    "M~ 100 0 C~ 100 55 55 100 0 100 C~ -55 100 -100 55 -100 0 C~ -100 -55 -55 -100 0 -100 "
    "C~ 55 -100 100 -55 100 0";

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoStartPointsTest,
    ::testing::Values(
        AutoCase{"RectangleBottomLeft", "M 100 0 L 100 100 L 0 100 L 0 0", 3, 1, "M 0 0 L 100 0 L 100 100 L 0 100"},
        AutoCase{"AnyCornerAboveTwoIsBottomLeft", "M 100 0 L 100 100 L 0 100 L 0 0", 7, 1,
                 "M 0 0 L 100 0 L 100 100 L 0 100"},
        AutoCase{"RectangleTopLeft", "M 100 0 L 100 100 L 0 100 L 0 0", 0, 1, "M 0 100 L 0 0 L 100 0 L 100 100"},
        AutoCase{"AlreadyThere", "M 100 0 L 100 100 L 0 100 L 0 0", 2, 0, "M 100 0 L 100 100 L 0 100 L 0 0"},
        AutoCase{"CircleTopLeftTieGoesToEarliest", kCircle, 0, 1,
                 "M 0 100 C -55 100 -100 55 -100 0 C -100 -55 -55 -100 0 -100 C 55 -100 100 -55 100 0 "
                 "C 100 55 55 100 0 100"},
        AutoCase{"CircleBottomLeft", kCircle, 3, 1,
                 "M -100 0 C -100 -55 -55 -100 0 -100 C 55 -100 100 -55 100 0 C 100 55 55 100 0 100 "
                 "C -55 100 -100 55 -100 0"},
        AutoCase{"CornerBetweenCurvesBeatsSmoothNodes",
                 "M~ 100 0 C~ 100 55 55 100 0 100 C -55 100 -100 55 -100 0 C -50 -50 -100 -100 0 -100 "
                 "C~ 55 -100 100 -55 100 0",
                 3, 1,
                 "M -100 0 C -50 -50 -100 -100 0 -100 C 55 -100 100 -55 100 0 C 100 55 55 100 0 100 "
                 "C -55 100 -100 55 -100 0"},
        AutoCase{"OpenContourUntouched", "m 100 0 L 100 100 L 0 100 L 0 0", 3, 0, "m 100 0 L 100 100 L 0 100 L 0 0"},
        AutoCase{"TwoNodesUntouched", "M 100 100 L 0 0", 3, 0, "M 100 100 L 0 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The selected node (110, 10) only picks its contour; the start still goes to the bottom left,
// (100, 0). With the fourth argument set the selection is ignored and both contours change.
TEST(AutoStartPoints, WithASelectionOnlyItsContoursUnlessAll) {
  const char* text = "M 10 0 L 10 10 L 0 10 L 0 0 M 110 0 L* 110 10 L 100 10 L 100 0";
  std::unique_ptr<GLYPH> g(GlyphFromText(text));
  EXPECT_EQ(AutoStartPoints(g.get(), 0, 3, 0, 0), 1);
  EXPECT_EQ(WriteOutline(*g), "M 10 0 L 10 10 L 0 10 L 0 0 M 100 0 L 110 0 L 110 10 L 100 10");
  std::unique_ptr<GLYPH> all(GlyphFromText(text));
  EXPECT_EQ(AutoStartPoints(all.get(), 0, 3, 1, 0), 1);
  EXPECT_EQ(WriteOutline(*all), "M 0 0 L 10 0 L 10 10 L 0 10 M 100 0 L 110 0 L 110 10 L 100 10");
}

// The open contour keeps its start despite its selected node, and the third contour already starts
// at its first selected node.
TEST(StartAtSelection, ModeZeroStartsAtTheFirstSelectedNode) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 L* 100 100 L 0 100 m 0 0 L* 5 5 M* 1 1 L* 2 2 L 3 3"));
  StartAtSelection(g.get(), 0);
  EXPECT_EQ(WriteOutline(*g, 0, true), "M* 100 100 L 0 100 L 0 0 L 100 0 m 0 0 L* 5 5 M* 1 1 L* 2 2 L 3 3");
}

// The selected run goes from (0, 100) through the start to (0, 0), so its true beginning is the
// last node and the start moves there. In the second contour every node is selected, so the run
// has no beginning and nothing moves.
TEST(StartAtSelection, ModeOneJoinsASelectedRunThroughTheStart) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M* 0 0 L 100 0 L 100 100 L* 0 100 M* 1 1 L* 2 2 L* 3 3"));
  StartAtSelection(g.get(), 1);
  EXPECT_EQ(WriteOutline(*g, 0, true), "M* 0 100 L* 0 0 L 100 0 L 100 100 M* 1 1 L* 2 2 L* 3 3");
}

}  // namespace
