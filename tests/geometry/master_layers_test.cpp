// Master compatibility: contours reordered and restarted to match a
// reference, layers matched to a master, and one-layer outlines put into a
// master node by node or kept as the mask.
#include "geometry/master_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/postscript/t1_font_import.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/outline_area.h"
#include "support/outline_text.h"

namespace {

// Two squares, each a move and three lines; in layer 1 the contours are
// stored the other way round and the first one starts at another corner.
GLYPH* ScrambledMasters() {
  GLYPH* g = MakeGlyph("M 0 0 L 100 0 L 100 100 L 0 100 M 300 0 L 400 0 L 400 100 L 300 100", 2);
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
}

class SetLayer : public testing::Test {
 protected:
  void SetUp() override { AfxSetOptions(&options); }
  void TearDown() override { AfxSetOptions(nullptr); }
  OPTIONS options;
};

TEST_F(SetLayer, PutsACompatibleOutlineNodeByNode) {
  std::unique_ptr<GLYPH> g(MakeGlyph("M 0 0 L 100 0 L 100 100 L 0 100", 2));
  g->SetAdvance(1, 500, 0);
  CONTOUR src(1);
  ReadOutline(src, "M 0 0 L 120 0 L 120 130 L 0 130");
  EXPECT_EQ(SetLayerOutline(g.get(), &src, PackShortPoint(640, 0), 1, kLayerMarkOutcome), 1);
  EXPECT_EQ(WriteOutline(*g, 1), "M 0 0 L 120 0 L 120 130 L 0 130");
  EXPECT_EQ(WriteOutline(*g, 0), "M 0 0 L 100 0 L 100 100 L 0 100");
  EXPECT_EQ(g->metrics[1][0], 640);
  EXPECT_EQ(g->mark, kMarkLayerSet);
  // An unset advance leaves the metrics alone.
  EXPECT_EQ(SetLayerOutline(g.get(), &src, PackShortPoint(GLYPH::kMaskMetricsUnset, 0), 1, 0), 1);
  EXPECT_EQ(g->metrics[1][0], 640);
}

TEST_F(SetLayer, ALineFacingACurveKeepsItsShapeInTheOtherLayers) {
  std::unique_ptr<GLYPH> g(MakeGlyph("M 0 0 L 300 0 L 300 300", 2));
  CONTOUR src(1);
  ReadOutline(src, "M 0 0 C 100 -50 200 -50 300 0 L 300 300");
  EXPECT_EQ(SetLayerOutline(g.get(), &src, 0, 1, 0), 1);
  EXPECT_EQ(WriteOutline(*g, 1), "M 0 0 C 100 -50 200 -50 300 0 L 300 300");
  // The handles of layer 0 lie on the line, spaced as the source's (the
  // handle arms are 112 of the curve's 324 units).
  EXPECT_EQ(WriteOutline(*g, 0), "M 0 0 C 104 0 196 0 300 0 L 300 300");
}

TEST_F(SetLayer, AnOutlineThatDoesNotFitBecomesTheMask) {
  std::unique_ptr<GLYPH> g(MakeGlyph("M 0 0 L 100 0 L 100 100 L 0 100", 2));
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

TEST_F(SetLayer, AOneLayerGlyphTakesTheOutline) {
  GLYPH g(1);
  ReadOutline(g, "M 0 0 L 10 0 L 10 10");
  CONTOUR src(1);
  ReadOutline(src, "M 5 5 L 50 5 L 50 50 L 5 50");
  EXPECT_EQ(SetLayerOutline(&g, &src, PackShortPoint(333, 7), 0, 0), 1);
  EXPECT_EQ(WriteOutline(g), "M 5 5 L 50 5 L 50 50 L 5 50");
  EXPECT_EQ(g.GetAdvance(0, nullptr), PackShortPoint(333, 7));
}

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
TEST(MasterLayers, NimbusRegularAndBoldBecomeCompatible) {
  const std::string folder = "/usr/share/fonts/type1/urw-base35/";
  std::unique_ptr<FONT> regular(ReadType1File((folder + "NimbusSans-Regular.t1").c_str()));
  std::unique_ptr<FONT> bold(ReadType1File((folder + "NimbusSans-Bold.t1").c_str()));
  if (!regular || !bold) GTEST_SKIP() << "the URW fonts are not installed";
  int sameCount = 0, matched = 0;
  std::string unmatched;
  for (int i = 0; i < regular->GlyphCount(); ++i) {
    const GLYPH* a = regular->GetGlyph(i);
    const GLYPH* b0 = bold->GetGlyphByName(a->name);
    if (!b0 || a->nodeCount == 0 || a->GetContourIndex(-1) != b0->GetContourIndex(-1)) continue;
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
  // 569 of the 765 glyphs of equal contour counts match. The others differ
  // in their nodes (the bold curves are split elsewhere, like J and c, or
  // have more nodes); only blend matching could make them compatible. The
  // list names those of equal node counts per contour.
  EXPECT_GT(sameCount, 700);
  EXPECT_GE(matched, 560) << "not matched, though of equal node counts per contour:" << unmatched;
}

}  // namespace
