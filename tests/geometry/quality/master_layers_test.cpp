// Master compatibility: contours reordered and restarted to match a
// reference, layers matched to a master, and one-layer outlines put into a
// master node by node or kept as the mask.
#include "geometry/quality/master_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/outline_area.h"
#include "support/outline_text.h"

namespace {

// Two squares, each a move and three lines; in layer 1 the contours are
// stored the other way round and the first one starts at another corner.
GLYPH* ScrambledMasters() {
  GLYPH* g = GlyphFromText("M 0 0 L 100 0 L 100 100 L 0 100 M 300 0 L 400 0 L 400 100 L 300 100", 2);
  const int xy[8][2] = {{430, 120}, {310, 120}, {310, 0}, {430, 0}, {0, 0}, {120, 0}, {120, 120}, {0, 120}};
  for (int i = 0; i < 8; ++i) g->GetNode(i)->SetXY(0, 1, 2, xy[i][0], xy[i][1]);
  return g;
}

TEST(MasterLayers, StartPointsFollowTheReference) {
  // The contours in the other order, the curved one started after its
  // curve, the square at another corner.
  GLYPH g(1);
  ReadOutline(g, "M 400 100 L 300 100 L 300 0 L 400 0 M 100 0 C 100 50 50 100 0 100 L 0 0");
  CONTOUR ref(1);
  ReadOutline(ref, "M 0 0 L 100 0 C 100 50 50 100 0 100 M 300 0 L 400 0 L 400 100 L 300 100");
  ASSERT_EQ(MatchStartPoints(&g, &ref, 0, 3), 1);
  // Segments of one direction pair up too, so the square starts where the
  // reference's does.
  EXPECT_EQ(WriteOutline(g), "M 0 0 L 100 0 C 100 50 50 100 0 100 M 300 0 L 400 0 L 400 100 L 300 100");

  // A contour whose structure matches at no start node fails and changes
  // nothing.
  GLYPH c(1);
  ReadOutline(c, "M 0 0 C 30 0 100 30 100 100 L 0 100 M 300 0 L 400 0 L 400 100 L 300 100");
  const std::string before = WriteOutline(c);
  EXPECT_EQ(MatchStartPoints(&c, &ref, 0, 3), 0);
  EXPECT_EQ(WriteOutline(c), before);
}

TEST(MasterLayers, LayersAreMatchedToTheMaster) {
  std::unique_ptr<GLYPH> g(ScrambledMasters());
  const std::string master = WriteOutline(*g, 0);
  ASSERT_EQ(MatchLayersToMaster(g.get(), 0), 1);
  EXPECT_EQ(WriteOutline(*g, 0), master);
  EXPECT_EQ(WriteOutline(*g, 1), "M 0 0 L 120 0 L 120 120 L 0 120 M 310 0 L 430 0 L 430 120 L 310 120");
  EXPECT_EQ(MatchLayersToMaster(g.get(), 0), 2);
  GLYPH one(1);
  ReadOutline(one, "M 0 0 L 10 0 L 10 10");
  EXPECT_EQ(MatchLayersToMaster(&one, 0), 2);

  // Layers that cannot be matched (layer 1 runs the other way round) are
  // left exactly as they were, their null segment too.
  std::unique_ptr<GLYPH> odd(GlyphFromText("M 0 0 L 100 0 L 100 0 L 100 100 L 0 100", 2));
  const int reversed[5][2] = {{0, 0}, {0, 100}, {0, 100}, {100, 100}, {100, 0}};
  for (int i = 0; i < 5; ++i) odd->GetNode(i)->SetXY(0, 1, 2, reversed[i][0], reversed[i][1]);
  const std::string layer0 = WriteOutline(*odd, 0), layer1 = WriteOutline(*odd, 1);
  EXPECT_EQ(MatchLayersToMaster(odd.get(), 0), 0);
  EXPECT_EQ(odd->nodeCount, 5);
  EXPECT_EQ(WriteOutline(*odd, 0), layer0);
  EXPECT_EQ(WriteOutline(*odd, 1), layer1);
}

class SetLayer : public testing::Test {};

TEST_F(SetLayer, PutsACompatibleOutlineNodeByNode) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 L 100 100 L 0 100", 2));
  g->SetAdvance(1, 500, 0);
  CONTOUR src(1);
  ReadOutline(src, "M 0 0 L 120 0 L 120 130 L 0 130");
  EXPECT_EQ(SetLayerOutline(g.get(), &src, PackShortPoint(640, 0), 1, kLayerNoBlend | kLayerMarkOutcome), 1);
  EXPECT_EQ(WriteOutline(*g, 1), "M 0 0 L 120 0 L 120 130 L 0 130");
  EXPECT_EQ(WriteOutline(*g, 0), "M 0 0 L 100 0 L 100 100 L 0 100");
  EXPECT_EQ(g->metrics[1][0], 640);
  EXPECT_EQ(g->mark, kMarkLayerSet);
  // An unset advance leaves the metrics alone.
  EXPECT_EQ(SetLayerOutline(g.get(), &src, PackShortPoint(GLYPH::kMaskMetricsUnset, 0), 1, kLayerNoBlend), 1);
  EXPECT_EQ(g->metrics[1][0], 640);
}

TEST_F(SetLayer, ALineFacingACurveKeepsItsShapeInTheOtherLayers) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 300 0 L 300 300", 2));
  CONTOUR src(1);
  ReadOutline(src, "M 0 0 C 100 -50 200 -50 300 0 L 300 300");
  EXPECT_EQ(SetLayerOutline(g.get(), &src, 0, 1, kLayerNoBlend), 1);
  EXPECT_EQ(WriteOutline(*g, 1), "M 0 0 C 100 -50 200 -50 300 0 L 300 300");
  // The handles of layer 0 lie on the line, spaced as the source's (the
  // handle arms are 112 of the curve's 324 units).
  EXPECT_EQ(WriteOutline(*g, 0), "M 0 0 C 104 0 196 0 300 0 L 300 300");
}

TEST_F(SetLayer, AnOutlineThatDoesNotFitBecomesTheMask) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 L 100 100 L 0 100", 2));
  const std::string before = WriteOutline(*g, 1);
  CONTOUR src(1);
  ReadOutline(src, "M 0 0 L 100 0 L 50 80");
  EXPECT_EQ(SetLayerOutline(g.get(), &src, PackShortPoint(700, 0), 1, kLayerNoBlend | kLayerMarkOutcome), 0);
  EXPECT_EQ(WriteOutline(*g, 1), before);
  ASSERT_NE(g->mask, nullptr);
  EXPECT_EQ(WriteOutline(*g->mask), "M 0 0 L 100 0 L 50 80");
  EXPECT_EQ(g->maskMetrics[5][0], 700);
  EXPECT_EQ(g->mark, kMarkKeptAsMask);
}

// Without kLayerNoBlend an outline of other nodes is blended in: the glyph
// gains the source's extra node in every layer (on its edge where the
// glyph has none), starts where the source starts, and layer 1 takes the
// source's shape. A successful blend leaves the colour mark at 0.
TEST_F(SetLayer, BlendsAnOutlineOfOtherNodesIntoTheLayer) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 L 100 100 L 0 100", 2));
  g->mark = 7;
  CONTOUR src(1);
  ReadOutline(src, "M 120 120 L 0 120 L 0 0 L 60 -20 L 120 0");
  EXPECT_EQ(SetLayerOutline(g.get(), &src, PackShortPoint(640, 0), 1, kLayerMarkOutcome), 1);
  EXPECT_EQ(WriteOutline(*g, 0), "M 100 100 L 0 100 L 0 0 L 50 0 L 100 0");
  EXPECT_EQ(WriteOutline(*g, 1), "M 120 120 L 0 120 L 0 0 L 60 -20 L 120 0");
  EXPECT_EQ(g->mark, 0);
  EXPECT_EQ(g->metrics[1][0], 640);
  EXPECT_EQ(g->mask, nullptr);

  // Outlines whose contours cannot be paired: the source becomes the mask.
  CONTOUR two(1);
  ReadOutline(two, "M 0 0 L 100 0 L 100 100 M 200 0 L 300 0 L 300 100");
  const std::string before = WriteOutline(*g, 1);
  EXPECT_EQ(SetLayerOutline(g.get(), &two, PackShortPoint(700, 0), 1, kLayerMarkOutcome), 0);
  EXPECT_EQ(WriteOutline(*g, 1), before);
  ASSERT_NE(g->mask, nullptr);
  EXPECT_EQ(WriteOutline(*g->mask), WriteOutline(two));
  EXPECT_EQ(g->mark, kMarkKeptAsMask);
}

TEST_F(SetLayer, AOneLayerGlyphTakesTheOutline) {
  GLYPH g(1);
  ReadOutline(g, "M 0 0 L 10 0 L 10 10");
  CONTOUR src(1);
  ReadOutline(src, "M 5 5 L 50 5 L 50 50 L 5 50");
  EXPECT_EQ(SetLayerOutline(&g, &src, PackShortPoint(333, 7), 0, 0), 1);
  EXPECT_EQ(WriteOutline(g), "M 5 5 L 50 5 L 50 50 L 5 50");
  EXPECT_EQ(g.GetAdvance(0, nullptr), PackShortPoint(333, 7));
}

// The instance halfway between layers 0 and 1 of a glyph, as one layer.
std::unique_ptr<CONTOUR> HalfwayInstance(const CONTOUR& g) {
  auto half = std::make_unique<CONTOUR>(1);
  for (int k = 0; k < g.nodeCount; ++k) {
    const NODE* n = g.GetNode(k);
    NODE rec;
    NODE::Init(&rec, 1, n->header);
    for (int p = 0; p < n->PointCount(); ++p)
      rec.SetXY(p, 0, 1, (n->X(p, 0, g.layers) + n->X(p, 1, g.layers)) / 2,
                (n->Y(p, 0, g.layers) + n->Y(p, 1, g.layers)) / 2);
    half->AppendNode(&rec);
  }
  return half;
}

// The Regular glyph in both layers of a two-master glyph, then the Bold one
// put into layer 1 as the font operation does (start points first, blend
// matching where they fail).
class NimbusMasters : public testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    const std::string folder = "/usr/share/fonts/type1/urw-base35/";
    regular_.reset(ReadType1File((folder + "NimbusSans-Regular.t1").c_str()));
    bold_.reset(ReadType1File((folder + "NimbusSans-Bold.t1").c_str()));
  }
  static void TearDownTestSuite() {
    regular_.reset();
    bold_.reset();
  }
  void SetUp() override {
    if (!regular_ || !bold_) GTEST_SKIP() << "the URW fonts are not installed";
  }
  static int BoldIntoRegular(const GLYPH* a, const GLYPH* b, GLYPH* g) {
    g->AssignAnyLayers(a, 0);
    return SetLayerOutline(g, b, b->GetAdvance(0, nullptr), 1, kLayerMatchStarts);
  }
  // The pairs of glyphs of one name whose masters have the same number of
  // contours.
  static std::vector<std::pair<const GLYPH*, const GLYPH*>> EqualContourCounts() {
    std::vector<std::pair<const GLYPH*, const GLYPH*>> pairs;
    for (int i = 0; i < regular_->GlyphCount(); ++i) {
      const GLYPH* a = regular_->GetGlyph(i);
      const GLYPH* b = bold_->GetGlyphByName(a->name);
      if (b && a->nodeCount > 0 && a->GetContourIndex(-1) == b->GetContourIndex(-1)) pairs.emplace_back(a, b);
    }
    return pairs;
  }
  static std::unique_ptr<FONT> regular_, bold_;
};
std::unique_ptr<FONT> NimbusMasters::regular_, NimbusMasters::bold_;

// The node counts of a glyph's contours, in ascending order.
std::vector<int> ContourSizes(const CONTOUR& c) {
  std::vector<int> sizes;
  for (int s = 0; s < c.nodeCount; s = c.GetContourEnd(s) + 1) sizes.push_back(c.GetContourEnd(s) - s + 1);
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// Two masters from the Type 1 fonts NimbusSans-Regular and -Bold: where a
// glyph has the same contours in both, each contour of the bold master is
// paired with the regular one's and restarted where its structure matches,
// and the instance halfway between them crosses none of its contours.
TEST_F(NimbusMasters, RegularAndBoldBecomeCompatibleByStartPoints) {
  int sameCount = 0, matched = 0;
  std::string unmatched;
  for (const auto& [a, b0] : EqualContourCounts()) {
    ++sameCount;
    GLYPH b(*b0);
    if (MatchStartPoints(&b, a, 0, 3) != 1) {
      if (ContourSizes(*a) == ContourSizes(b)) unmatched += std::string(" ") + a->name;
      continue;
    }
    ++matched;
    SCOPED_TRACE(a->name);
    ASSERT_EQ(b.nodeCount, a->nodeCount);
    // Structures compare alike with a line against a curve: the line takes
    // handles at its thirds.
    auto points = [](const CONTOUR& c, int k, bool asCurve, LONGPOINT out[3]) {
      const NODE* n = c.GetNode(k);
      out[0] = LONGPOINT(n->X(0, 0, 1), n->Y(0, 0, 1));
      if (n->Type() == nCURVE) {
        for (int p = 1; p < 3; ++p) out[p] = LONGPOINT(n->X(p, 0, 1), n->Y(p, 0, 1));
      } else if (asCurve) {
        const NODE* m = c.GetNode(k - 1);
        const LONGPOINT s(m->X(0, 0, 1), m->Y(0, 0, 1));
        out[1] = LONGPOINT(s.x + (out[0].x - s.x) / 3, s.y + (out[0].y - s.y) / 3);
        out[2] = LONGPOINT(s.x + 2 * (out[0].x - s.x) / 3, s.y + 2 * (out[0].y - s.y) / 3);
      }
    };
    CONTOUR half(1);
    for (int k = 0; k < a->nodeCount; ++k) {
      const bool curve = a->GetNode(k)->Type() == nCURVE || b.GetNode(k)->Type() == nCURVE;
      LONGPOINT pa[3], pb[3];
      points(*a, k, curve, pa);
      points(b, k, curve, pb);
      NODE rec;
      NODE::Init(&rec, 1, curve ? nCURVE : a->GetNode(k)->Type());
      for (int p = 0; p < rec.PointCount(); ++p) rec.SetXY(p, 0, 1, (pa[p].x + pb[p].x) / 2, (pa[p].y + pb[p].y) / 2);
      half.AppendNode(&rec);
    }
    EXPECT_EQ(CountContourCrossings(FlattenOutline(half)), 0);
  }
  // 569 of the 850 glyphs of equal contour counts match. The others differ
  // in their nodes (the bold curves are split elsewhere, like J and c, or
  // have more nodes) and are left to blend matching (below). The list names
  // those of equal node counts per contour.
  EXPECT_GT(sameCount, 700);
  EXPECT_GE(matched, 560) << "not matched, though of equal node counts per contour:" << unmatched;
}

// Glyphs whose masters differ in their nodes (split elsewhere, more or fewer
// nodes, several contours): each layer keeps its own shape, every node lies
// on it, and the instance halfway crosses none of its contours, itself
// included.
TEST_P(NimbusMasters, BlendMatchingKeepsBothShapes) {
  const GLYPH* a = regular_->GetGlyphByName(GetParam());
  const GLYPH* b = bold_->GetGlyphByName(GetParam());
  ASSERT_TRUE(a && b);
  GLYPH starts(*b);
  EXPECT_EQ(MatchStartPoints(&starts, a, 0, 3), 0) << "start points alone would do";
  GLYPH g(2);
  ASSERT_EQ(BoldIntoRegular(a, b, &g), 1);
  const GLYPH* source[2] = {a, b};
  for (int l = 0; l < 2; ++l) {
    SCOPED_TRACE(l);
    const double area = std::fabs(ExactSignedArea(*source[l]));
    EXPECT_NEAR(std::fabs(ExactSignedArea(g, l)), area, 0.005 * area);
    const std::vector<Polygon> outline = FlattenOutline(*source[l]);
    for (int k = 0; k < g.nodeCount; ++k) {
      const NODE* n = g.GetNode(k);
      EXPECT_LE(DistanceToOutline(outline, DOUBLEPOINT(n->X(0, l, 2), n->Y(0, l, 2))), 1.5) << "node " << k;
    }
    // The pieces between the nodes follow it too, within the optimiser's
    // merge tolerance.
    double worst = 0;
    for (const Polygon& p : FlattenOutline(g, l, 8))
      for (const DOUBLEPOINT& q : p) worst = std::max(worst, DistanceToOutline(outline, q));
    EXPECT_LE(worst, 3.0);
  }
  EXPECT_EQ(CountContourCrossings(FlattenOutline(*HalfwayInstance(g)), true), 0);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, NimbusMasters,
                         testing::Values("J", "c", "S", "a", "g", "B", "zero", "eight", "ampersand", "at", "Euro",
                                         "threeeighths", "Scedilla", "OE"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Every glyph whose masters have the same number of contours becomes
// compatible: 569 of them by start points alone, all the others (281 with
// the Type 1 reader of today) by blend matching, and no instance halfway
// crosses its contours.
TEST_F(NimbusMasters, EveryGlyphOfEqualContourCountsPairs) {
  int same = 0, clean = 0;
  std::string failed;
  for (const auto& [a, b] : EqualContourCounts()) {
    ++same;
    GLYPH g(2);
    if (BoldIntoRegular(a, b, &g) == 1 && CountContourCrossings(FlattenOutline(*HalfwayInstance(g))) == 0)
      ++clean;
    else
      failed += std::string(" ") + a->name;
  }
  EXPECT_GT(same, 800);
  EXPECT_EQ(clean, same) << "not compatible:" << failed;
}

}  // namespace
