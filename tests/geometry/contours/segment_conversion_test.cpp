/*
 * Converts single contour segments between lines, quadratics and cubics, and compares the whole
 * outline afterwards as text, so node types, order and coordinates are checked together. A segment
 * is named by the index of the node that ends it, a quadratic run by one of its off-curve nodes.
 * The later tests cover what has to stay in step with the nodes: the points of other masters and
 * the node numbers in hint links.
 */
#include "geometry/contours/segment_conversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/glyph/draw_params.h"
#include "support/outline_text.h"

namespace {

TEST(SegmentToCurve, StraightSegmentsBecomeCurves) {
  struct {
    const char* before;
    int node;
    // 0 puts the control points at thirds of the line, so 0 to 90 gives 30 and 60; 1 puts them on
    // the two ends.
    int flags;
    int result;
    // Compared only when node 0 was converted. That is the closing segment, whose end becomes a
    // curve node at the back of the contour, so the caller's index has to move from 0 to 3.
    int after_index;
    const char* after;
  } cases[] = {
      {"M 0 0 L 90 0 L 90 90", 1, 0, 1, 1, "M 0 0 C 30 0 60 0 90 0 L 90 90"},
      {"M 0 0 L 90 0 L 90 90", 1, 1, 1, 1, "M 0 0 C 0 0 90 0 90 0 L 90 90"},
      {"M 0 0 L 100 0 L 100 100 L 0 100", 0, 0, 1, 3, "M 100 0 L 100 100 L 0 100 C 0 67 0 33 0 0"},
      {"M 0 0 C 10 10 20 10 30 0 L 30 30", 0, 0, 1, 3, "M 0 0 C 10 10 20 10 30 0 L 30 30 C 20 20 10 10 0 0"},
      {"M 0 0 L 0 0 L 90 90", 1, 0, 0, 1, "M 0 0 L 0 0 L 90 90"},
      {"m 0 0 L 90 0", 0, 0, 0, 0, "m 0 0 L 90 0"},
      {"M 0 0 C 10 10 20 10 30 0", 1, 0, 0, 1, "M 0 0 C 10 10 20 10 30 0"},
      {"M 0 0 Q 150 300 L 300 0", 2, 0, 1, 2, "M 0 0 C 100 200 200 200 300 0"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
    DRAWPARAMS params;
    int i = c.node;
    EXPECT_EQ(SegmentToCurve(g.get(), &params, &i, c.flags), c.result) << c.before;
    EXPECT_EQ(WriteOutline(*g), c.after) << c.before;
    if (c.result && c.node == 0) {
      EXPECT_EQ(i, c.after_index) << c.before;
    }
  }
}

TEST(SegmentToCurve, CollectsTheTouchedNodes) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 90 0 L 90 90"));
  DRAWPARAMS params;
  int i = 2;
  ASSERT_EQ(SegmentToCurve(g.get(), &params, &i, 0), 1);
  // Both ends of this segment have x 90, so the collected bounds must take in that value.
  EXPECT_LE(params.bounds.left, 90);
  EXPECT_GE(params.bounds.right, 90);
}

TEST(QuadraticRunToCubic, ReplacesTheRun) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 Q 150 300 L 300 0 L 300 -50"));
  DRAWPARAMS params;
  EXPECT_EQ(QuadraticRunToCubic(g.get(), &params, 1), 1);
  EXPECT_EQ(WriteOutline(*g), "M 0 0 C 100 200 200 200 300 0 L 300 -50");
  EXPECT_EQ(QuadraticRunToCubic(g.get(), &params, 1), 0) << "not an off-curve node";
}

TEST(QuadraticRunToCubic, ARunThroughTheStartKeepsTheStartNode) {
  // The run is named by index 3, an off-curve node in its middle, and its last arc closes on the
  // start. The whole run from (100, 0) must be converted, with the final curve ending on (0, 0).
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 Q 200 0 Q 200 100 Q 100 200 Q 0 200"));
  EXPECT_EQ(QuadraticRunToCubic(g.get(), nullptr, 3), 1);
  EXPECT_FALSE(g->HasOffCurvePoints());
  EXPECT_EQ(WriteOutline(*g).substr(0, 16), "M 0 0 L 100 0 C ");
  const NODE* last = g->GetNode(g->nodeCount - 1);
  EXPECT_EQ(last->Type(), nCURVE);
  EXPECT_EQ(last->X(0, 0, 1), 0);
  EXPECT_EQ(last->Y(0, 0, 1), 0);
}

TEST(QuadraticRunToCubic, EveryMasterKeepsItsOwnPoints) {
  GLYPH g(2);
  ReadOutline(g, "M 0 0 Q 150 300 L 300 0");
  // The second master is the first one doubled, so its control points must come from its own
  // off-curve point: two thirds of (300, 600) is (200, 400).
  g.GetNode(1)->SetXY(0, 1, 2, 300, 600);
  g.GetNode(2)->SetXY(0, 1, 2, 600, 0);
  EXPECT_EQ(QuadraticRunToCubic(&g, nullptr, 1), 1);
  EXPECT_EQ(WriteOutline(g, 0), "M 0 0 C 100 200 200 200 300 0");
  EXPECT_EQ(WriteOutline(g, 1), "M 0 0 C 200 400 400 400 600 0");
}

TEST(SegmentToQuadratic, CubicBecomesQuadraticPiecesOnTheSameEnds) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 C 0 60 40 100 100 100 L 100 0"));
  HLINK link;
  link.node1 = 1;  // x 100 at the curve's end ...
  link.node2 = 0;  // ... and x 0
  g->GetHints()->AddLink(2, link);
  DRAWPARAMS params;
  EXPECT_EQ(SegmentToQuadratic(g.get(), &params, 1), 1);
  EXPECT_FALSE(g->HasCurves());
  EXPECT_EQ(WriteOutline(*g).substr(0, 7), "M 0 0 Q");
  // The number of quadratic pieces is not fixed here, so the curve's end is found from the back,
  // just before the closing line's node.
  const int end = g->nodeCount - 2;
  EXPECT_EQ(g->GetNode(end)->Type(), nLINE);
  EXPECT_EQ(g->GetNode(end)->X(0, 0, 1), 100);
  EXPECT_EQ(g->GetNode(end)->Y(0, 0, 1), 100);
  ASSERT_EQ(g->hints->LinkCount(2), 1);
  EXPECT_EQ(g->hints->Links(2)->data[0].node1, end) << "the link follows the curve's end";
  EXPECT_EQ(SegmentToQuadratic(g.get(), &params, 1), 0) << "not a curve";
}

// Masters share one list of nodes, so the curve has to be cut into the same pieces in both layers.
TEST(SegmentToQuadratic, MastersGetTheSamePieces) {
  GLYPH g(2);
  ReadOutline(g, "M 0 0 C 0 60 40 100 100 100");
  NODE* c = g.GetNode(1);
  c->SetXY(1, 1, 2, 0, 120);
  c->SetXY(2, 1, 2, 80, 200);
  c->SetXY(0, 1, 2, 200, 200);
  EXPECT_EQ(SegmentToQuadratic(&g, nullptr, 1), 1);
  EXPECT_FALSE(g.HasCurves());
  const NODE* end = g.GetNode(g.nodeCount - 1);
  EXPECT_EQ(end->X(0, 0, 2), 100);
  EXPECT_EQ(end->X(0, 1, 2), 200);
  // Layer 1 is layer 0 doubled: its pieces are the doubled pieces (each
  // layer rounded on its own).
  for (int k = 0; k < g.nodeCount; ++k) {
    const NODE* n = g.GetNode(k);
    EXPECT_NEAR(n->X(0, 1, 2), 2 * n->X(0, 0, 2), 2) << k;
    EXPECT_NEAR(n->Y(0, 1, 2), 2 * n->Y(0, 0, 2), 2) << k;
  }
}

}  // namespace
