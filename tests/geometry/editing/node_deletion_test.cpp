/*
 * Edits small glyph outlines in place and compares the result as text. GlyphFromText builds a
 * glyph from a string, the operation under test changes it, and WriteOutline turns it back into a
 * string. In the notation M starts a closed contour and m an open one, * marks a selected node and
 * ~ a smooth one. Deleting a node joins its neighbours, while cutting leaves a gap there, so a
 * closed contour opens and an open one can split in two.
 */
#include "geometry/editing/node_deletion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "support/outline_text.h"

namespace {

struct DeleteCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* before;
  int result;
  const char* after;
};

class DeleteSelectedNodesTest : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteSelectedNodesTest, RemovesSelectedNodes) {
  const DeleteCase& c = GetParam();
  std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
  EXPECT_EQ(DeleteSelectedNodes(g.get()), c.result);
  EXPECT_EQ(WriteOutline(*g), c.after);
}

// When the move node goes, the next node takes its place and keeps the contour's kind: M stays
// closed, m stays open.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteSelectedNodesTest,
    ::testing::Values(DeleteCase{"SquareToTriangle", "M 0 0 L* 100 0 L 100 100 L 0 100", 1, "M 0 0 L 100 100 L 0 100"},
                      DeleteCase{"ClosedMoveNode", "M* 0 0 L 100 0 L 100 100 L 0 100", 1, "M 100 0 L 100 100 L 0 100"},
                      DeleteCase{"OpenMoveNode", "m* 0 0 L 100 0 L 100 100", 1, "m 100 0 L 100 100"},
                      DeleteCase{"LastNode", "M 0 0 L 100 0 L 100 100 L* 0 100", 1, "M 0 0 L 100 0 L 100 100"},
                      DeleteCase{"NothingSelected", "M 0 0 L 100 0 L 100 100", 0, "M 0 0 L 100 0 L 100 100"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sine of the angle between two directions.
double Cross(int ax, int ay, int bx, int by) {
  // Zero for parallel and for opposite directions alike, so the sense needs its own check. A
  // zero-length vector gives 0/0, a NaN that fails EXPECT_NEAR.
  return (double(ax) * by - double(ay) * bx) / (std::hypot(ax, ay) * std::hypot(bx, by));
}

TEST(DeleteSelectedNodes, MergedCurveKeepsTheTangentsOfSmoothNeighbours) {
  // Three curves of a quarter-circle-like arc; the middle node goes.
  std::unique_ptr<GLYPH> g(
      GlyphFromText("m~ 0 0 C~ 0 30 10 60 30 80 C~* 50 100 80 110 110 110 C~ 140 110 170 100 190 80 L 300 0"));
  ASSERT_EQ(DeleteSelectedNodes(g.get()), 1);
  ASSERT_EQ(g->nodeCount, 4);
  const NODE* merged = g->GetNode(2);
  ASSERT_EQ(merged->Type(), nCURVE);
  EXPECT_EQ(merged->X(0, 0, 1), 190);
  EXPECT_EQ(merged->Y(0, 0, 1), 80);
  // Start tangent along (30,80)-(10,60); end tangent along (170,100)-(190,80).
  EXPECT_NEAR(Cross(merged->X(1, 0, 1) - 30, merged->Y(1, 0, 1) - 80, 20, 20), 0, 0.02);
  // 0.02 allows about 1.1 degrees, room for handles rounded to whole units.
  EXPECT_NEAR(Cross(merged->X(2, 0, 1) - 190, merged->Y(2, 0, 1) - 80, -20, 20), 0, 0.02);
  EXPECT_GT(merged->X(1, 0, 1), 30) << "the start handle points forwards";
}

TEST(CutSelectedNodes, ACornerOfAClosedSquareLeavesAnOpenPathBetweenItsNeighbours) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 L* 100 100 L 0 100"));
  EXPECT_EQ(CutSelectedNodes(g.get(), nullptr), 1);
  // The open path starts at the node after the cut and runs through the old start to the node
  // before it.
  EXPECT_EQ(WriteOutline(*g), "m 0 100 L 0 0 L 100 0");
  std::unique_ptr<GLYPH> start(GlyphFromText("M* 0 0 L 100 0 L 100 100 L 0 100"));
  EXPECT_EQ(CutSelectedNodes(start.get(), nullptr), 1);
  EXPECT_EQ(WriteOutline(*start), "m 100 0 L 100 100 L 0 100");
}

TEST(CutSelectedNodes, BetweenTwoQuadraticRunsBothEndsBecomeOnCurve) {
  std::unique_ptr<GLYPH> g(GlyphFromText("m 0 0 Q 50 50 Q 100 50 L* 150 0 Q 200 -50 Q 250 -50 L 300 0"));
  EXPECT_EQ(CutSelectedNodes(g.get(), nullptr), 1);
  // An off-curve node cannot end a path, so the midpoint of each outer pair does: (50,50) and
  // (100,50) give (75,50).
  EXPECT_EQ(WriteOutline(*g), "m 0 0 Q 50 50 L 75 50 m 225 -50 Q 250 -50 L 300 0");
}

TEST(CutSelectedNodes, OffCurveNodes) {
  std::unique_ptr<GLYPH> open(GlyphFromText("m 0 0 Q 50 50 Q* 100 50 Q 150 50 L 200 0"));
  EXPECT_EQ(CutSelectedNodes(open.get(), nullptr), 1);
  EXPECT_EQ(WriteOutline(*open), "m 0 0 Q 50 50 L 75 50 m 125 50 Q 150 50 L 200 0");
  std::unique_ptr<GLYPH> closed(GlyphFromText("M 0 0 L 100 0 Q* 150 50 L 100 100 L 0 100"));
  EXPECT_EQ(CutSelectedNodes(closed.get(), nullptr), 1);
  // Both neighbours are on-curve here, so they become the ends unchanged.
  EXPECT_EQ(WriteOutline(*closed), "m 100 100 L 0 100 L 0 0 L 100 0");
  EXPECT_EQ(CutSelectedNodes(std::unique_ptr<GLYPH>(GlyphFromText("M 0 0 L 1 0 L 1 1")).get(), nullptr), 0);
}

// The index names the node that ends the removed segment. A lone node left over is dropped, as is
// an old start that the closing curve already ends on.
TEST(CutSegmentBefore, LeavesTheContourOpenThere) {
  struct {
    const char* before;
    int node;
    const char* after;
  } cases[] = {
      {"m 0 0 L 10 0 L 20 0 L 30 0", 2, "m 0 0 L 10 0 m 20 0 L 30 0"},
      {"m 0 0 L 10 0 L 20 0 L 30 0", 1, "m 10 0 L 20 0 L 30 0"},
      {"m 0 0 L 10 0 L 20 0 L 30 0", 3, "m 0 0 L 10 0 L 20 0"},
      {"M 0 0 L 100 0 L 100 100 L 0 100", 2, "m 100 100 L 0 100 L 0 0 L 100 0"},
      {"M 0 0 L 100 0 L 100 100 L 0 100", 0, "m 0 0 L 100 0 L 100 100 L 0 100"},
      {"M 0 0 L 100 0 C 100 50 50 100 0 0", 1, "m 100 0 C 100 50 50 100 0 0"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
    CutSegmentBefore(g.get(), nullptr, c.node);
    EXPECT_EQ(WriteOutline(*g), c.after) << c.before << " at " << c.node;
  }
}

TEST(DeleteSelectedContours, RemovesContoursHoldingASelectedNode) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 1 1 M* 5 5 L 6 6 M 9 9 L* 8 8 M 3 3 L 4 4"));
  // Two contours go yet the result is 1, so it is a flag and not a count.
  EXPECT_EQ(DeleteSelectedContours(g.get()), 1);
  EXPECT_EQ(WriteOutline(*g), "M 0 0 L 1 1 M 3 3 L 4 4");
  EXPECT_EQ(DeleteSelectedContours(g.get()), 0);
}

}  // namespace
