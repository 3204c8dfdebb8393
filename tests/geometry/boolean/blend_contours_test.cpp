// Blend matching: two outlines made point-compatible by cutting both
// contours at each other's nodes along the best correspondence, and the
// interpolation between them.
#include "geometry/boolean/blend_contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "support/outline_area.h"
#include "support/outline_text.h"

namespace {

// A diamond-like closed shape of four curves (a rounded square).
const char* kRound = "M 0 100 C 0 40 40 0 100 0 C 160 0 200 40 200 100 C 200 160 160 200 100 200 C 40 200 0 160 0 100";

struct StartCase {
  const char* name;
  const char* a;          // glyph A, one layer
  const char* b0;         // glyph B's layer 0: A's shape, started elsewhere
  const char* b1;         // glyph B's layer 1: a larger copy of layer 0
  const char* expected1;  // B's layer 1 after the blend, started where A is
};

class BlendStart : public testing::TestWithParam<StartCase> {};

// Two equal shapes with other start nodes: the start search picks the node
// that answers A's start, so the rebuilt B starts there in every layer and
// keeps its nodes; its layer 0 becomes A.
TEST_P(BlendStart, TheRebuiltContourStartsWhereAStarts) {
  const StartCase& c = GetParam();
  GLYPH a(1);
  ReadOutline(a, c.a);
  std::unique_ptr<GLYPH> b(MakeLayeredGlyph({c.b0, c.b1}));
  int ok = -1;
  EXPECT_EQ(BlendGlyphs(&ok, &a, b.get(), 0, 0, -1.0), nullptr);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(WriteOutline(*b, 0), WriteOutline(a));
  EXPECT_EQ(WriteOutline(*b, 1), c.expected1);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BlendStart,
    testing::Values(StartCase{"Square", "M 0 0 L 300 0 L 300 300 L 0 300", "M 300 300 L 0 300 L 0 0 L 300 0",
                              "M 390 390 L 0 390 L 0 0 L 390 0", "M 0 0 L 390 0 L 390 390 L 0 390"},
                    StartCase{"Round", kRound,
                              "M 200 100 C 200 160 160 200 100 200 C 40 200 0 160 0 100 C 0 40 40 0 100 0 C 160 0 "
                              "200 40 200 100",
                              "M 400 200 C 400 320 320 400 200 400 C 80 400 0 320 0 200 C 0 80 80 0 200 0 C 320 0 "
                              "400 80 400 200",
                              "M 0 200 C 0 80 80 0 200 0 C 320 0 400 80 400 200 C 400 320 320 400 200 400 C 80 400 "
                              "0 320 0 200"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Nodes of either contour become nodes of both: B's layer 0 (now A) is cut
// where B has its extra node, B's own layer is cut where A has its extra
// node, and both keep their shapes.
TEST(BlendContours, ExtraNodesOfEitherContourBecomeNodesOfBoth) {
  GLYPH a(1);
  ReadOutline(a, "M 0 0 L 300 0 L 300 300 L 150 300 L 0 300");
  std::unique_ptr<GLYPH> b(
      MakeLayeredGlyph({"M 0 0 L 150 0 L 300 0 L 300 300 L 0 300", "M 0 0 L 180 0 L 360 0 L 360 360 L 0 360"}));
  int ok = 0;
  BlendGlyphs(&ok, &a, b.get(), 0, 0, -1.0);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(WriteOutline(*b, 0), "M 0 0 L 150 0 L 300 0 L 300 300 L 150 300 L 0 300");
  EXPECT_EQ(WriteOutline(*b, 1), "M 0 0 L 180 0 L 360 0 L 360 360 L 180 360 L 0 360");
}

// Two nodes of A inside one curve of B: B's curve is cut twice, and every
// layer of B still follows its old outline between the cuts.
TEST(BlendContours, ACurveCutTwiceKeepsItsShapeInEveryLayer) {
  const CURVE first(LONGPOINT(0, 100), LONGPOINT(0, 40), LONGPOINT(40, 0), LONGPOINT(100, 0));
  std::string text = "M 0 100";
  for (const CURVE& c : {first.Section(0, 0.3), first.Section(0.3, 0.7), first.RightPart(0.7)})
    text += " C " + std::to_string(c.p1.x) + " " + std::to_string(c.p1.y) + " " + std::to_string(c.p2.x) + " " +
            std::to_string(c.p2.y) + " " + std::to_string(c.p3.x) + " " + std::to_string(c.p3.y);
  text += std::string(kRound).substr(std::string(kRound).find(" C 160"));
  GLYPH a(1);
  ReadOutline(a, text);
  const std::string big =
      "M 0 200 C 0 80 80 0 200 0 C 320 0 400 80 400 200 C 400 320 320 400 200 400 C 80 400 0 320 0 200";
  std::unique_ptr<GLYPH> b(MakeLayeredGlyph({kRound, big.c_str()}));
  const std::vector<Polygon> before1 = FlattenOutline(*b, 1);
  int ok = 0;
  BlendGlyphs(&ok, &a, b.get(), 0, 0, -1.0);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(b->nodeCount, a.nodeCount);
  const std::vector<Polygon> outlineA = FlattenOutline(a);
  for (int l = 0; l < 2; ++l)
    for (const Polygon& p : FlattenOutline(*b, l, 16))
      for (const DOUBLEPOINT& q : p)
        EXPECT_LE(DistanceToOutline(l == 0 ? outlineA : before1, q), 1.5)
            << "layer " << l << ": " << WriteOutline(*b, l);
}

// The interpolated outline: factor 0 gives A, 1 gives B's layer b (cut like
// the rest), 0.5 the shape halfway; x and y take their own factors.
TEST(BlendContours, FactorsInterpolateBetweenTheOutlines) {
  struct Case {
    double fx, fy;
    double area;
  } cases[] = {{0, 0, 100.0 * 100}, {1, 1, 200.0 * 300}, {0.5, 0.5, 150.0 * 200}, {1, 0, 200.0 * 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fx << ", " << c.fy);
    GLYPH a(1);
    ReadOutline(a, "M 0 0 L 100 0 L 100 100 L 0 100");
    GLYPH b(1);
    ReadOutline(b, "M 200 300 L 0 300 L 0 0 L 200 0");
    int ok = 0;
    std::unique_ptr<CONTOUR> mix = BlendContours(&ok, &a, &b, 0, 0, c.fx, c.fy);
    ASSERT_EQ(ok, 1);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->layers, 1);
    EXPECT_NEAR(std::fabs(ExactSignedArea(*mix)), c.area, 1e-9) << WriteOutline(*mix);
  }
}

// A blend that B cannot take part in: the flag is 0, B keeps its outline
// and the interpolated outline is empty.
void ExpectRefused(const GLYPH& a, GLYPH* b) {
  const std::string before = WriteOutline(*b);
  int ok = -1;
  std::unique_ptr<CONTOUR> mix = BlendGlyphs(&ok, &a, b, 0, 0, 0.5);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(WriteOutline(*b), before);
  ASSERT_NE(mix, nullptr);
  EXPECT_EQ(mix->nodeCount, 0);
}

// A glyph of two contours, one a single point: that pair has no length and
// is left as it is, the other is blended. Glyphs of different contour
// counts are not touched; the interpolated outline is then empty.
TEST(BlendContours, PairsWithoutLengthAndUnmatchedGlyphsAreLeftAlone) {
  GLYPH a(1);
  ReadOutline(a, "M 0 0 L 100 0 L 100 100 L 0 100 M 500 500");
  GLYPH b(1);
  ReadOutline(b, "M 100 100 L 0 100 L 0 0 L 100 0 M 520 500");
  int ok = 0;
  BlendGlyphs(&ok, &a, &b, 0, 0, -1.0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(WriteOutline(b), "M 0 0 L 100 0 L 100 100 L 0 100 M 520 500");

  GLYPH c(1);
  ReadOutline(c, "M 0 0 L 100 0 L 100 100 L 0 100 M 20 20 L 20 40 L 40 40 M 60 60 L 60 80 L 80 80");
  ExpectRefused(a, &c);
}

// A contour of a thousand nodes would need a grid of some 9 million cells
// for every one of its nodes as start: the blend refuses it and changes
// nothing, also in the pairs before it.
TEST(BlendContours, ContoursTooLargeToWarpLeaveTheGlyphUnchanged) {
  auto polygon = [](int count, int r) {
    std::string text = "M 0 0 L 100 0 L 100 100 L 0 100";
    for (int k = 0; k < count; ++k) {
      const double a = 2 * M_PI * k / count;
      text += std::string(k ? " L " : " M ") + std::to_string(int(1000 + r * std::cos(a))) + " " +
              std::to_string(int(1000 + r * std::sin(a)));
    }
    return text;
  };
  GLYPH a(1);
  ReadOutline(a, polygon(1000, 800));
  GLYPH b(1);
  ReadOutline(b, polygon(1000, 900));
  ExpectRefused(a, &b);
}

// Quadratic contours (off-curve runs with implied on-curve points) take
// part as cubics: the rebuilt outline has no off-curve node and every layer
// keeps its area.
TEST(BlendContours, QuadraticContoursAreBlendedAsCubics) {
  GLYPH a(1);
  ReadOutline(a, kRound);
  std::unique_ptr<GLYPH> b(
      MakeLayeredGlyph({"M 100 0 Q 200 0 Q 200 200 Q 0 200 Q 0 0", "M 150 0 Q 300 0 Q 300 300 Q 0 300 Q 0 0"}));
  const double before1 = ExactSignedArea(*b, 1);
  int ok = 0;
  BlendGlyphs(&ok, &a, b.get(), 0, 0, -1.0);
  ASSERT_EQ(ok, 1);
  EXPECT_FALSE(b->HasOffCurvePoints());
  EXPECT_NEAR(ExactSignedArea(*b, 0), ExactSignedArea(a), 0.005 * ExactSignedArea(a)) << WriteOutline(*b, 0);
  EXPECT_NEAR(ExactSignedArea(*b, 1), before1, 0.005 * before1) << WriteOutline(*b, 1);
}

// The warping reaches the far corner of every grid, taller or wider than
// square: each step moves by at most one cell on each axis.
TEST(BlendContours, WarpingPathsJoinTheCornersOfAnyGrid) {
  struct Diagonal : path_finder {
    double LocalCost(int i, int j) override { return std::fabs(double(i) / (n - 1) - double(j) / (m - 1)); }
  };
  for (auto [rows, columns] : {std::pair{12, 5}, {5, 12}, {40, 31}, {3, 3}}) {
    SCOPED_TRACE(testing::Message() << rows << " x " << columns);
    Diagonal d;
    d.SetSize(rows, columns);
    EXPECT_TRUE(std::isfinite(d.FindPath()));
    ASSERT_FALSE(d.path.empty());
    EXPECT_EQ(d.path.front(), std::make_pair(0, 0));
    EXPECT_EQ(d.path.back(), std::make_pair(rows - 1, columns - 1));
    for (size_t k = 1; k < d.path.size(); ++k) {
      const int di = d.path[k].first - d.path[k - 1].first, dj = d.path[k].second - d.path[k - 1].second;
      EXPECT_TRUE(di >= 0 && dj >= 0 && di <= 1 && dj <= 1 && di + dj > 0);
    }
  }
}

}  // namespace
