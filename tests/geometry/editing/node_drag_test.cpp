#include "geometry/editing/node_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "framework/settings/options.h"
#include "model/glyph/draw_params.h"
#include "support/freetype_font.h"
#include "support/outline_text.h"

namespace {

constexpr int kAny = -99999;

// One scripted drag: the grab (node, point, t, options), the rule it must
// choose, the cursor, and the outline after the move. Expected points are
// worked out by hand from the rules (rnd = ceil(v - 0.5)).
struct DragCase {
  const char* name;
  const char* outline;
  int node, point;
  double t;
  uint16_t options;
  int rule;
  int cx, cy;
  const char* expected;
  int rx = kAny, ry = kAny;  // the position the move answers, when constrained
};

const DragCase kDrags[] = {
    // Plain moves: the point alone; handles following their node.
    {"R1Point", "M 0 0 L 100 0 L 100 100", 1, 0, 1.0, 0, 1, 110, 10, "M 0 0 L 110 10 L 100 100"},
    {"R1IndependentHandleTurnsOpposite", "M 0 0 C 0 50 50 100 100 100 C 150 100 200 50 200 0", 2, 1, 1.0, 1, 1, 150,
     150, "M 0 0 C 0 50 65 65 100 100 C 150 150 200 50 200 0"},
    {"R10BothHandlesFollow", "M 0 0 C 0 50 50 100 100 100 C 150 100 200 50 200 0", 1, 0, 1.0, 0, 10, 110, 120,
     "M 0 0 C 0 50 60 120 110 120 C 160 120 200 50 200 0"},
    {"R10IndependentMovesPointOnly", "M 0 0 C 0 50 50 100 100 100 C 150 100 200 50 200 0", 1, 0, 1.0, 1, 10, 110, 120,
     "M 0 0 C 0 50 50 100 110 120 C 150 100 200 50 200 0"},
    {"R11InHandleFollows", "M 0 0 C 0 50 50 100 100 100 L 200 100", 1, 0, 1.0, 0, 11, 110, 120,
     "M 0 0 C 0 50 60 120 110 120 L 200 100"},
    {"R12OutHandleFollows", "M 0 0 L 100 0 C 150 0 200 50 200 100", 1, 0, 1.0, 0, 12, 110, 20,
     "M 0 0 L 110 20 C 160 20 200 50 200 100"},
    // A node next to smooth nodes turns their far handles.
    {"R13FarPrevHandle", "M 0 0 C~ 0 50 50 100 100 100 L 200 100 L 200 0", 2, 0, 1.0, 0, 13, 200, 200,
     "M 0 0 C 0 50 65 65 100 100 L 200 200 L 200 0"},
    {"R14OutHandleAndFarPrev", "M 0 0 C~ 0 50 50 100 100 100 L 200 100 C 250 100 300 50 300 0", 2, 0, 1.0, 0, 14, 200,
     200, "M 0 0 C 0 50 65 65 100 100 L 200 200 C 250 200 300 50 300 0"},
    {"R15OwnOutHandleContinuesLine", "M 0 0 L~ 100 0 C 150 0 200 50 200 100", 1, 0, 1.0, 0, 15, 100, 100,
     "M 0 0 L 100 100 C 135 135 200 50 200 100"},
    {"R16OwnOutAndFarPrev", "M 0 0 C~ 0 50 50 100 100 100 L~ 200 100 C 250 100 300 50 300 0", 2, 0, 1.0, 0, 16, 200,
     200, "M 0 0 C 0 50 65 65 100 100 L 200 200 C 235 235 300 50 300 0"},
    {"R17OwnInHandleContinuesLine", "M 0 0 C~ 0 50 0 100 100 100 L 200 100", 1, 0, 1.0, 0, 17, 100, 150,
     "M 0 0 C 0 50 11 195 100 150 L 200 100"},
    {"R18FarNextHandle", "M 0 0 L 100 0 L~ 200 0 C 300 0 300 100 300 200", 1, 0, 1.0, 0, 18, 100, 100,
     "M 0 0 L 100 100 L 200 0 C 271 -71 300 100 300 200"},
    {"R19InHandleAndFarNext", "M 0 0 C 0 50 50 100 100 100 L~ 200 100 C 300 100 300 0 300 -100", 1, 0, 1.0, 0, 19, 100,
     200, "M 0 0 C 0 50 50 200 100 200 L 200 100 C 271 29 300 0 300 -100"},
    {"R20FarNextAndFarPrev", "M 0 0 C~ 0 50 50 100 100 100 L 200 100 L~ 300 100 C 400 100 400 0 400 -100", 2, 0, 1.0, 0,
     20, 200, 200, "M 0 0 C 0 50 65 65 100 100 L 200 200 L 300 100 C 371 29 400 0 400 -100"},
    {"R21FarNextAndOwnIn", "M 0 0 C~ 0 50 0 100 100 100 L~ 200 100 C 300 100 300 0 300 -100", 1, 0, 1.0, 0, 21, 100,
     150, "M 0 0 C 0 50 11 195 100 150 L 200 100 C 289 55 300 0 300 -100"},
    // Constrained moves land on their line and answer that position.
    {"R22NodeSlidesTowardsNext", "M 0 0 C~ 0 50 0 100 100 100 L 200 100", 1, 0, 1.0, 2, 22, 150, 130,
     "M 0 0 C 0 50 0 100 150 100 L 200 100", 150, 100},
    {"R22HandleOnLineExtension", "M 0 0 C~ 0 50 0 0 100 100 L 200 100", 1, 2, 1.0, 0, 22, 40, 60,
     "M 0 0 C 0 50 40 100 100 100 L 200 100", 40, 100},
    {"R22ShortSlantedLineKeepsHandleDirection", "M 0 0 C~ 0 50 0 0 100 100 L 102 102", 1, 2, 1.0, 0, 22, 40, 60,
     "M 0 0 C 0 50 50 50 100 100 L 102 102", 50, 50},
    {"R23AlignsNextHandle", "M 0 0 C~ 0 50 50 100 100 100 C 150 100 200 50 200 0", 1, 2, 1.0, 0, 23, 50, 150,
     "M 0 0 C 0 50 50 150 100 100 C 135 65 200 50 200 0"},
    {"R24AlignsPrevHandle", "M 0 0 C~ 0 50 50 100 100 100 C 150 100 200 50 200 0", 2, 1, 1.0, 0, 24, 150, 50,
     "M 0 0 C 0 50 65 135 100 100 C 150 50 200 50 200 0"},
    {"R27MirrorsPrevHandle", "M 0 0 C~ 0 50 50 100 100 100 C 150 100 200 50 200 0", 2, 1, 1.0, 1, 27, 150, 50,
     "M 0 0 C 0 50 50 150 100 100 C 150 50 200 50 200 0"},
    {"R28MirrorsNextHandle", "M 0 0 C~ 0 50 50 100 100 100 C 150 100 200 50 200 0", 1, 2, 1.0, 1, 28, 50, 150,
     "M 0 0 C 0 50 50 150 100 100 C 150 50 200 50 200 0"},
    {"R26SlidesBetweenHandles", "M 0 0 C~ 0 50 50 100 100 100 C 150 100 200 50 200 0", 1, 0, 1.0, 2, 26, 130, 120,
     "M 0 0 C 0 50 50 100 130 100 C 150 100 200 50 200 0", 130, 100},
    {"R26StopsAtHandle", "M 0 0 C~ 0 50 50 100 100 100 C 150 100 200 50 200 0", 1, 0, 1.0, 2, 26, 400, 100,
     "M 0 0 C 0 50 50 100 150 100 C 150 100 200 50 200 0", 150, 100},
    {"R37HandleSlidesAndAlignsPrev", "M 0 0 C~ 0 50 60 130 100 100 C 150 100 200 50 200 0", 2, 1, 1.0, 2, 37, 170, 130,
     "M 0 0 C 0 50 50 100 100 100 C 170 100 200 50 200 0", 170, 100},
    {"R38HandleSlidesAndAlignsNext", "M 0 0 C~ 0 50 50 100 100 100 C 140 130 200 50 200 0", 1, 2, 1.0, 2, 38, 30, 140,
     "M 0 0 C 0 50 30 100 100 100 C 150 100 200 50 200 0", 30, 100},
    // Curves grabbed inside bend so that the grabbed point follows exactly.
    {"R2BendsBothHandles", "M 0 0 C 0 100 100 100 100 0", 1, 0, 0.5, 0, 2, 62, 75, "M 0 0 C 16 100 116 100 100 0"},
    {"R3EndHandleLocked", "M 0 0 C~ 0 100 100 100 100 0 L 100 -100", 1, 0, 0.5, 0, 3, 62, 75,
     "M 0 0 C 32 100 100 100 100 0 L 100 -100"},
    {"R4StartHandleLockedToLine", "M 0 -100 L~ 0 0 C 0 100 100 100 100 0", 2, 0, 0.5, 0, 4, 62, 75,
     "M 0 -100 L 0 0 C 0 100 132 100 100 0"},
    {"R5BendAndAlignPrev", "M -100 -100 C~ -100 -50 0 -50 0 0 C 0 50 100 100 100 0", 2, 0, 0.5, 0, 5, 62, 56,
     "M -100 -100 C -100 -50 -15 -48 0 0 C 16 50 116 100 100 0"},
    {"R6EndLockedAndAlignPrev", "M -100 -100 C~ -100 -50 0 -50 0 0 C~ 0 50 100 100 100 0 L 100 -100", 2, 0, 0.5, 0, 6,
     62, 56, "M -100 -100 C -100 -50 -27 -42 0 0 C 32 50 100 100 100 0 L 100 -100"},
    {"R7KeepsParallelHandleDirections", "M 0 0 C 0 100 100 100 100 0", 1, 0, 0.5, 2, 7, 62, 87,
     "M 0 0 C 0 116 100 116 100 0"},
    {"R7KeepsCrossingHandleDirections", "M 0 0 C 0 100 100 200 200 200", 1, 0, 0.5, 2, 7, 74, 149,
     "M 0 0 C 0 132 132 200 200 200"},
    {"R8StartLockedAndAlignNext", "M 0 -100 L~ 0 0 C~ 0 100 100 100 100 0 C 100 -100 200 -100 200 0", 2, 0, 0.5, 0, 8,
     62, 75, "M 0 -100 L 0 0 C 0 100 132 100 100 0 C 70 -95 200 -100 200 0"},
    {"R9BendAndAlignBoth", "M -100 -100 C~ -100 -50 0 -50 0 0 C~ 0 50 100 100 100 0 C 100 -100 200 -100 200 0", 2, 0,
     0.5, 0, 9, 62, 56, "M -100 -100 C -100 -50 -15 -48 0 0 C 16 50 116 100 100 0 C 84 -99 200 -100 200 0"},
    {"R25BendAndAlignNext", "M 0 0 C~ 0 100 100 100 100 0 C 100 -100 0 -100 0 -200", 1, 0, 0.5, 0, 25, 62, 75,
     "M 0 0 C 16 100 116 100 100 0 C 84 -99 0 -100 0 -200"},
    // Segments: a line follows the cursor at the grabbed point; a whole
    // segment translates.
    {"LineGrabbedNearStartDragsStart", "M 0 0 L 100 0 L 100 100", 1, 0, 0.25, 0, 1, 25, 30, "M 0 40 L 100 0 L 100 100"},
    {"LineGrabbedInMiddleDragsEnd", "M 0 0 L 100 0 L 100 100", 1, 0, 0.5, 0, 1, 50, 30, "M 0 0 L 100 60 L 100 100"},
    {"CurveGrabbedNearEndDragsEndNode", "M 0 0 C 0 100 100 100 100 0 L 200 0", 1, 0, 0.95, 0, 11, 110, 20,
     "M 0 0 C 0 100 111 106 111 6 L 200 0"},
    {"R29TranslatesSegment", "M 0 0 L 100 0 L 100 100", 1, 0, 0.5, 4, 29, 60, 20, "M 10 20 L 110 20 L 100 100"},
    // Arcs: handles along the circle through the neighbours.
    {"R30ArcHandles", "M -100 0 C~ -100 55 -55 100 0 100 C 55 100 100 55 100 0", 1, 0, 1.0, 1, 30, 0, 120,
     "M -100 0 C -100 55 -61 120 0 120 C 61 120 100 55 100 0"},
    {"R30CollinearNeighbours", "M -100 0 C~ -100 55 -55 100 0 100 C 55 100 100 55 100 0", 1, 0, 1.0, 1, 30, 0, 0,
     "M -100 0 C -100 55 -39 0 0 0 C 39 0 100 55 100 0"},
    // The start of a closed contour and its coinciding closing curve move
    // together, whichever of the two is dragged.
    {"R32StartMovesClosingNode",
     "M 0 0 C 0 -50 50 -100 100 -100 C 150 -100 200 -50 200 0 C 200 50 150 100 100 100 C 50 100 0 50 0 0", 0, 0, 1.0, 0,
     32, 10, 20,
     "M 10 20 C 10 -30 50 -100 100 -100 C 150 -100 200 -50 200 0 C 200 50 150 100 100 100 C 50 100 10 70 10 20"},
    {"R33ClosingNodeMovesStart",
     "M 0 0 C 0 -50 50 -100 100 -100 C 150 -100 200 -50 200 0 C 200 50 150 100 100 100 C 50 100 0 50 0 0", 4, 0, 1.0, 0,
     33, 10, 20,
     "M 10 20 C 10 -30 50 -100 100 -100 C 150 -100 200 -50 200 0 C 200 50 150 100 100 100 C 50 100 10 70 10 20"},
    {"R35SmoothStartSlidesBetweenHandles",
     "M~ 0 0 C 0 -50 50 -100 100 -100 C 150 -100 200 -50 200 0 C 200 50 150 100 100 100 C 50 100 0 50 0 0", 0, 0, 1.0,
     2, 35, 30, 20,
     "M 0 20 C 0 -50 50 -100 100 -100 C 150 -100 200 -50 200 0 C 200 50 150 100 100 100 C 50 100 0 50 0 20", 0, 20},
    {"R36SmoothStartArcHandles",
     "M~ 0 0 C 0 -50 50 -100 100 -100 C 150 -100 200 -50 200 0 C 200 50 150 100 100 100 C 50 100 0 50 0 0", 0, 0, 1.0,
     1, 36, 0, 0, "M 0 0 C 0 -55 50 -100 100 -100 C 150 -100 200 -50 200 0 C 200 50 150 100 100 100 C 50 100 0 55 0 0"},
    // Drawing a new curve: handles at 0.39 of the chord, or along the
    // circle through the previous piece.
    {"R34NewCurveAfterLine", "m 0 0 L 100 0 C 100 0 200 0 200 0", 2, 0, 1.0, 0x1000, 34, 200, 100,
     "m 0 0 L 100 0 C 139 39 161 61 200 100"},
    {"R34NewCurveAfterCurve", "m 0 0 C 0 50 50 100 100 100 C 100 100 200 100 200 100", 2, 0, 1.0, 0x1000, 34, 200, 0,
     "m 0 0 C 0 55 45 100 100 100 C 155 100 161 39 200 0"},
};

std::string Name(const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; }

// The glyph of a case with a link, a replacement point and a current node
// that all refer to nodes by index.
std::unique_ptr<GLYPH> CaseGlyph(const char* outline, int layers) {
  std::unique_ptr<GLYPH> g(GlyphFromText(outline, layers));
  g->hints = new GLYPHHINTS(layers);
  g->hints->AddLink(1, HLINK{0, 1});
  REPLACERECORD r{255, 1};
  g->hints->replace.Append(&r, 1);
  g->currentNode = 1;
  return g;
}

void ExpectReferencesKept(const GLYPH& g) {
  ASSERT_NE(g.hints->hlinks, nullptr);
  ASSERT_EQ(g.hints->LinkCount(1), 1);
  EXPECT_EQ(g.hints->hlinks->data[0].node1, 0);
  EXPECT_EQ(g.hints->hlinks->data[0].node2, 1);
  ASSERT_EQ(g.hints->replace.count, 1);
  EXPECT_EQ(g.hints->replace.data[0].index, 1);
  EXPECT_EQ(g.currentNode, 1);
}

class NodeDragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(NodeDragTest, OneLayer) {
  const DragCase& c = GetParam();
  auto g = CaseGlyph(c.outline, 1);
  DRAWPARAMS params(0);
  MoveNode(g.get(), &params, c.node, c.point, c.t, c.options);
  ASSERT_NE(g->drag, nullptr);
  EXPECT_EQ(g->drag->rule, c.rule);
  const uint32_t back = MoveNodeTo(g.get(), &params, PackShortPoint(c.cx, c.cy));
  EXPECT_EQ(WriteOutline(*g), c.expected);
  if (c.rx != kAny) {
    EXPECT_EQ(back, PackShortPoint(c.rx, c.ry));
  }
  ExpectReferencesKept(*g);
  EXPECT_FALSE(params.bounds.IsEmpty());
  // Each move starts again from the saved values: the last position alone
  // decides the result.
  MoveNodeTo(g.get(), &params, PackShortPoint(c.cx + 37, c.cy - 23));
  MoveNodeTo(g.get(), &params, PackShortPoint(c.cx, c.cy));
  EXPECT_EQ(WriteOutline(*g), c.expected);
}

// The same drags in the second master of a two-master glyph whose second
// master is the first shifted: the first master stays, the second moves as
// the one-layer glyph did, shifted.
TEST_P(NodeDragTest, SecondMaster) {
  const DragCase& c = GetParam();
  constexpr int dx = 1000, dy = 500;
  auto g = CaseGlyph(c.outline, 2);
  g->ShiftNodes(1, PackShortPoint(dx, dy), 0, g->nodeCount - 1);
  DRAWPARAMS params(1);
  MoveNode(g.get(), &params, c.node, c.point, c.t, c.options);
  ASSERT_NE(g->drag, nullptr);
  EXPECT_EQ(g->drag->rule, c.rule);
  MoveNodeTo(g.get(), &params, PackShortPoint(c.cx + dx, c.cy + dy));
  std::unique_ptr<GLYPH> want(GlyphFromText(c.expected));
  want->ShiftNodes(0, PackShortPoint(dx, dy), 0, want->nodeCount - 1);
  EXPECT_EQ(WriteOutline(*g, 1), WriteOutline(*want));
  EXPECT_EQ(WriteOutline(*g, 0), WriteOutline(*std::unique_ptr<GLYPH>(GlyphFromText(c.outline))));
  ExpectReferencesKept(*g);
}

INSTANTIATE_TEST_SUITE_P(Rules, NodeDragTest, ::testing::ValuesIn(kDrags), Name);

TEST(NodeDrag, Rule31RunsTheCodeOfRule10) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 C 0 50 50 100 100 100 C 150 100 200 50 200 0"));
  DRAWPARAMS params(0);
  MoveNode(g.get(), &params, 1, 0, 1.0, 0);
  g->drag->rule = 31;
  MoveNodeTo(g.get(), &params, PackShortPoint(110, 120));
  EXPECT_EQ(WriteOutline(*g), "M 0 0 C 0 50 60 120 110 120 C 160 120 200 50 200 0");
}

TEST(NodeDrag, MirrorInEveryLayerThroughEachLayersNode) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 C~ 0 50 50 100 100 100 C 150 100 200 50 200 0", 2));
  g->ShiftNodes(1, PackShortPoint(1000, 0), 0, g->nodeCount - 1);
  DRAWPARAMS params(0);
  MoveNode(g.get(), &params, 2, 1, 1.0, kMoveAllLayers);
  EXPECT_EQ(g->drag->rule, 24);
  MoveNodeTo(g.get(), &params, PackShortPoint(150, 50));
  EXPECT_EQ(WriteOutline(*g, 0), "M 0 0 C 0 50 50 150 100 100 C 150 50 200 50 200 0");
  // The handle lands on the cursor in every layer; the opposite handle is
  // mirrored through that layer's node.
  EXPECT_EQ(WriteOutline(*g, 1), "M 1000 0 C 1000 50 2050 150 1100 100 C 150 50 1200 50 1200 0");
}

TEST(NodeDrag, ClassificationByPreferences) {
  // EditBCPsFixed swaps the meaning of the constrain option for curve
  // grabs; EditSmoothIsSmooth off gives the near test its tolerance.
  OPTIONS options;
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 C 0 100 100 100 100 0"));
  DRAWPARAMS params(0);
  params.preferences = &options;
  options.EditBCPsFixed = 1;
  MoveNode(g.get(), &params, 1, 0, 0.5, 0);
  EXPECT_EQ(g->drag->rule, 7);
  MoveNode(g.get(), &params, 1, 0, 0.5, kMoveConstrain);
  EXPECT_EQ(g->drag->rule, 2);
  EXPECT_EQ(g->drag->tolerance, 0);
  options.EditSmoothIsSmooth = 0;
  MoveNode(g.get(), &params, 1, 0, 1.0, kMoveWideNear);
  EXPECT_EQ(g->drag->tolerance, 2);
  MoveNode(g.get(), &params, 1, 0, 1.0, 0);
  EXPECT_EQ(g->drag->tolerance, 1);
}

TEST(NodeDrag, GrabKindsAndDraggedNodes) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 C 100 100 200 100 200 0"));
  DRAWPARAMS params(0);
  struct {
    int node;
    double t;
    uint16_t options;
    int kind, index, scaled, offset, curve;
  } cases[] = {
      {1, 0.25, 0, 0, 0, 1, 0, 0}, {1, 0.5, 0, 0, 1, 1, 0, 0}, {2, 0.05, 0, 2, 1, 0, 1, 0}, {2, 0.95, 0, 2, 2, 0, 1, 0},
      {2, 0.5, 0, 1, 2, 0, 0, 1},  {2, 0.5, 4, 2, 2, 1, 0, 0}, {1, 0.5, 4, 0, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    MoveNode(g.get(), &params, c.node, 0, c.t, c.options);
    ASSERT_NE(g->drag, nullptr);
    EXPECT_EQ(g->drag->grabKind, c.kind) << c.node << " " << c.t;
    EXPECT_EQ(g->drag->index, c.index) << c.node << " " << c.t;
    EXPECT_EQ(g->drag->scaled, c.scaled) << c.node << " " << c.t;
    EXPECT_EQ(g->drag->offsetMode, c.offset) << c.node << " " << c.t;
    EXPECT_EQ(g->drag->curveGrab, c.curve) << c.node << " " << c.t;
  }
}

TEST(NodeDrag, InvalidGrabsDoNothing) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 L 100 100"));
  DRAWPARAMS params(0);
  // Without a record the position comes back unchanged.
  EXPECT_EQ(MoveNodeTo(g.get(), &params, PackShortPoint(5, 6)), PackShortPoint(5, 6));
  MoveNode(g.get(), &params, 7, 0, 1.0, 0);
  EXPECT_EQ(g->drag, nullptr);
  MoveNode(g.get(), &params, 1, 0, 1.0, 0);
  ASSERT_NE(g->drag, nullptr);
  // A handle of a line node, or a blend, is no move: the old record goes
  // so that it drives nothing.
  MoveNode(g.get(), &params, 1, 2, 1.0, 0);
  EXPECT_EQ(g->drag, nullptr);
  DRAWPARAMS blend(-1);
  MoveNode(g.get(), &blend, 1, 0, 1.0, 0);
  EXPECT_EQ(g->drag, nullptr);
  MoveNodeTo(g.get(), &params, PackShortPoint(5, 6));
  EXPECT_EQ(WriteOutline(*g), "M 0 0 L 100 0 L 100 100");
}

TEST(NodeDrag, CoordinatesStopAtTheRangeInsteadOfWrapping) {
  struct {
    const char* outline;
    int node;
    double t;
    uint16_t options;
    int cx, cy;
    const char* expected;
  } cases[] = {
      // A line grabbed in its middle drags its end twice as far.
      {"M 0 0 L 30000 0 L 100 100", 1, 0.5, 0, 20000, -20000, "M 0 0 L 32767 -32768 L 100 100"},
      // A bent curve's handles move 4/3 as far as the cursor.
      {"M 0 0 C 0 30000 100 30000 100 0", 1, 0.5, 0, 50, 32000, "M 0 0 C 0 32767 100 32767 100 0"},
      // A translated segment stops where its first point reaches the edge.
      {"M 0 0 L 32000 0 L 100 100", 1, 0.5, 4, 32000, 0, "M 767 0 L 32767 0 L 100 100"},
      {"M 0 0 L 100 0 L 100 100", 1, 1.0, 0, 32767, -32768, "M 0 0 L 32767 -32768 L 100 100"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.outline));
    DRAWPARAMS params(0);
    MoveNode(g.get(), &params, c.node, 0, c.t, c.options);
    MoveNodeTo(g.get(), &params, PackShortPoint(c.cx, c.cy));
    EXPECT_EQ(WriteOutline(*g), c.expected) << c.outline;
  }
}

TEST(NodeDrag, RemovedNodesBeforeTheDragRenumberIt) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 10 0 L 20 0 L 100 0 C 150 0 200 50 200 100"));
  DRAWPARAMS params(0);
  MoveNode(g.get(), &params, 3, 0, 1.0, 0);
  ASSERT_EQ(g->drag->rule, 12);
  g->RemoveNodeRefs(nullptr, 1, 2);
  g->DeleteNodes(1, 2);
  EXPECT_EQ(g->drag->index, 1);
  MoveNodeTo(g.get(), &params, PackShortPoint(110, 20));
  EXPECT_EQ(WriteOutline(*g), "M 0 0 L 110 20 C 160 20 200 50 200 100");
  DeleteNodeDrag(g.get());
  EXPECT_EQ(g->drag, nullptr);
}

TEST(PullHandle, ChoosesTheSideTheDragPointsAlong) {
  struct {
    const char* outline;
    int node;
    double a, b;
    int result;
    const char* expected;
  } cases[] = {
      // Along the outgoing line: it becomes a curve and its first handle
      // follows the cursor.
      {"M 0 0 L 100 0 L 100 100 L 0 100", 1, 0, 10, 1, "M 0 0 L 100 0 C 100 30 100 100 100 100 L 0 100"},
      // Along the incoming line: the second handle of the new curve.
      {"M 0 0 L 100 0 L 100 100 L 0 100", 1, -10, 0, 1, "M 0 0 C 0 0 70 0 100 0 L 100 100 L 0 100"},
      // Perpendicular to both lines: nothing to pull.
      {"M 0 0 L 100 0 L 100 100 L 0 100", 1, 10, -10, 0, "M 0 0 L 100 0 L 100 100 L 0 100"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.outline));
    DRAWPARAMS params(0);
    ASSERT_EQ(PullHandle(g.get(), &params, c.node, c.a, c.b), c.result) << c.outline;
    if (c.result) {
      const int j = g->drag->index, k = g->drag->point;
      const NODE* n = g->GetNode(j);
      const LONGPOINT h(n->X(k, 0, 1), n->Y(k, 0, 1));
      MoveNodeTo(g.get(), &params, PackShortPoint(h.x + int(c.a) * 3, h.y + int(c.b) * 3));
    }
    EXPECT_EQ(WriteOutline(*g), c.expected) << c.outline;
  }
}

// ---- Real glyphs ---------------------------------------------------------------

// Angle in degrees between the incoming and the outgoing tangent at node j
// (a curve node followed by a curve node).
double Kink(const GLYPH& g, int j) {
  const NODE* n = g.GetNode(j);
  const NODE* nx = g.GetNode(j + 1);
  const double ax = n->X(0, 0, 1) - n->X(2, 0, 1), ay = n->Y(0, 0, 1) - n->Y(2, 0, 1);
  const double bx = nx->X(1, 0, 1) - n->X(0, 0, 1), by = nx->Y(1, 0, 1) - n->Y(0, 0, 1);
  return std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) * 180 / M_PI;
}

double HandleLength(const NODE* n, int k) {
  return std::hypot(n->X(k, 0, 1) - n->X(0, 0, 1), n->Y(k, 0, 1) - n->Y(0, 0, 1));
}

TEST(NodeDrag, SmoothNodesOfRealGlyphsStaySmooth) {
  FreeTypeFont font("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1");
  ASSERT_TRUE(font.ok());
  int checked = 0;
  for (const char* name : {"o", "S", "g", "e", "C"}) {
    GLYPH src(1);
    ASSERT_TRUE(font.Load(font.Index(name), &src)) << name;
    src.MarkSmoothNodes(0);
    for (int j = 1; j + 1 < src.nodeCount; ++j) {
      const NODE* n = src.GetNode(j);
      const NODE* nx = src.GetNode(j + 1);
      if (n->Type() != nCURVE || nx->Type() != nCURVE || !(n->header & nSMOOTH)) continue;
      if (HandleLength(n, 2) < 1 || HandleLength(nx, 1) < 1 || Kink(src, j) >= 0.5) continue;
      // The node itself, dragged: both handles travel with it.
      GLYPH g(src);
      DRAWPARAMS params(0);
      MoveNode(&g, &params, j, 0, 1.0, kMoveWideNear);
      MoveNodeTo(&g, &params, PackShortPoint(n->X(0, 0, 1) + 23, n->Y(0, 0, 1) - 17));
      EXPECT_LT(Kink(g, j), 0.5) << name << " node " << j;
      // The curve after it grabbed in its middle: the handle at this node
      // bends and the opposite one turns with it, or (at a node with a
      // horizontal or vertical tangent) stays on its line; up to the
      // rounding of handles 100 units long or more.
      if (HandleLength(n, 2) >= 100 && HandleLength(nx, 1) >= 100) {
        GLYPH h(src);
        MoveNode(&h, &params, j + 1, 0, 0.5, kMoveWideNear);
        const __POINT<short, short> grab = h.drag->g;
        MoveNodeTo(&h, &params, PackShortPoint(grab.x + 31, grab.y + 19));
        EXPECT_LT(Kink(h, j), 0.5) << name << " node " << j << " rule " << h.drag->rule;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
}

}  // namespace
