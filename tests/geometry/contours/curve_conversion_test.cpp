#include "geometry/contours/curve_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/curve.h"
#include "model/outline/contour_iterator.h"
#include "model/outline/to_bspline.h"
#include "support/freetype_font.h"
#include "support/outline_distance.h"
#include "support/outline_text.h"

namespace {

using Poly = std::vector<DOUBLEPOINT>;

// Flattens every contour of one layer into a closed polyline.
class Sampler : public CONTOUR_ITERATOR {
 public:
  std::vector<Poly> contours;
  static constexpr int kSteps = 12;

  void Begin() override {}
  void Move(LONGPOINT p, int) override {
    contours.emplace_back();
    start = p;
    Add(p);
  }
  void Line(LONGPOINT p) override { Add(p); }
  void Segment(const LONGPOINT seg[2]) override { Add(seg[1]); }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override {
    const CURVE c(p0, p1, p2, p3);
    for (int k = 1; k <= kSteps; ++k) contours.back().push_back(c.PointAtDouble(double(k) / kSteps));
  }
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int) override {
    const SHORTSPLINE s(a, b, c);
    for (int k = 1; k <= kSteps; ++k) {
      const DOUBLEPOINT p = s.PointAtDouble(double(k) / kSteps);
      contours.back().push_back({p.x / 2, p.y / 2});
    }
  }
  void Close() override {
    if (!contours.empty()) Add(start);
  }
  void End() override {}

 private:
  void Add(LONGPOINT p) { contours.back().push_back(DOUBLEPOINT::FromLong(p)); }
  LONGPOINT start;
};

// Contours of one point (which the outline builder drops) are left out.
std::vector<Poly> Sample(const CONTOUR& c, int layer) {
  Sampler s;
  c.Walk(&s, layer, 0, 0);
  std::vector<Poly> out;
  for (Poly& p : s.contours)
    if (std::any_of(p.begin(), p.end(), [&](DOUBLEPOINT q) { return q != p[0]; })) out.push_back(std::move(p));
  return out;
}

// The largest distance, either way, between matching contours of two
// outlines (the conversions keep contours and their order); -1 when the
// contour counts differ.
double OutlineDistance(const CONTOUR& a, int la, const CONTOUR& b, int lb) {
  const auto pa = Sample(a, la), pb = Sample(b, lb);
  if (pa.size() != pb.size()) return -1;
  double worst = 0;
  for (size_t c = 0; c < pa.size(); ++c) {
    for (const DOUBLEPOINT& p : pa[c]) worst = std::max(worst, DistanceToPolyline(p, pb[c]));
    for (const DOUBLEPOINT& p : pb[c]) worst = std::max(worst, DistanceToPolyline(p, pa[c]));
  }
  return worst;
}

int Count(const CONTOUR& c, int type) {
  int n = 0;
  for (int k = 0; k < c.nodeCount; ++k) n += c.GetNode(k)->Type() == type;
  return n;
}

constexpr const char* kUrw = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
constexpr const char* kUrwItalic = "/usr/share/fonts/type1/urw-base35/C059-BdIta.t1";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Cubic -> quadratic -> cubic stays within this many font units of the
// original outline (sampled, both ways).
constexpr double kRoundTrip = 3.0;

TEST(ConvertToQuadratic, RoundTripOfEveryUrwGlyphStaysNearTheOutline) {
  for (const char* path : {kUrw, kUrwItalic}) {
    FreeTypeFont font(path);
    ASSERT_TRUE(font.ok()) << path;
    int converted = 0;
    double worstQuad = 0, worstBack = 0;
    for (int gid = 0; gid < font.GlyphCount(); ++gid) {
      GLYPH original(1);
      if (!font.Load(gid, &original) || original.nodeCount == 0) continue;
      GLYPH g(1);
      g.CopyNodes(&original);
      ConvertToQuadratic(&g);
      ASSERT_FALSE(g.HasCurves()) << font.Name(gid);
      const double dq = OutlineDistance(original, 0, g, 0);
      ConvertToCubic(&g);
      EXPECT_FALSE(g.HasOffCurvePoints()) << font.Name(gid);
      const double db = OutlineDistance(original, 0, g, 0);
      ASSERT_GE(dq, 0) << font.Name(gid);
      ASSERT_GE(db, 0) << font.Name(gid);
      EXPECT_LE(dq, 2.5) << path << " " << font.Name(gid);
      EXPECT_LE(db, kRoundTrip) << path << " " << font.Name(gid);
      worstQuad = std::max(worstQuad, dq);
      worstBack = std::max(worstBack, db);
      ++converted;
    }
    EXPECT_GT(converted, 300) << path;
    RecordProperty(std::string("worst_") + (path == kUrw ? "sans" : "italic"),
                   std::to_string(worstQuad) + " / " + std::to_string(worstBack));
  }
}

TEST(ConvertToCubic, DejaVuRunsBecomeCurvesOnTheQuadraticOutline) {
  FreeTypeFont font(kDejaVu);
  ASSERT_TRUE(font.ok());
  int converted = 0, exactPieces = 0;
  for (int gid = 0; gid < std::min(font.GlyphCount(), 1500); ++gid) {
    GLYPH original(1);
    if (!font.LoadPoints(gid, &original) || original.nodeCount == 0) continue;
    GLYPH g(1);
    g.CopyNodes(&original);
    ConvertToCubic(&g);
    EXPECT_FALSE(g.HasOffCurvePoints()) << font.Name(gid);
    const double d = OutlineDistance(original, 0, g, 0);
    ASSERT_GE(d, 0) << font.Name(gid);
    EXPECT_LE(d, 4.0) << font.Name(gid);  // the fitter's tolerance of 3 units, plus rounding
    ++converted;
    // A run of one off-curve point is one exact cubic (up to rounding
    // of its control points).
    if (Count(original, nOFF) == 0) {
      EXPECT_EQ(d, 0) << font.Name(gid);
    }
    if (d <= 1.0) ++exactPieces;
  }
  EXPECT_GT(converted, 1000);
  EXPECT_GT(exactPieces, converted / 4);
}

// The cubics the conversion makes of DejaVu Sans's glyphs, to the unit:
// the curves of every generated OpenType font and the autohinter's stems
// come from them, so a change of speed must not move a single point. The
// key is an FNV-1a hash of every node's type and points.
TEST(ConvertToCubic, DejaVuCubicsStayAsTheyWere) {
  FreeTypeFont font(kDejaVu);
  ASSERT_TRUE(font.ok());
  uint64_t key = 0xcbf29ce484222325ULL;
  auto mix = [&key](int32_t v) {
    for (int b = 0; b < 4; ++b) {
      key ^= (uint32_t(v) >> (8 * b)) & 0xFF;
      key *= 0x100000001b3ULL;
    }
  };
  int nodes = 0;
  for (int gid = 0; gid < font.GlyphCount(); ++gid) {
    GLYPH g(1);
    if (!font.LoadPoints(gid, &g) || g.nodeCount == 0) continue;
    ConvertToCubic(&g);
    for (int k = 0; k < g.nodeCount; ++k) {
      const NODE* n = g.GetNode(k);
      mix(n->Type());
      for (int p = 0; p < n->PointCount(); ++p) {
        mix(n->X(p, 0, 1));
        mix(n->Y(p, 0, 1));
      }
    }
    nodes += g.nodeCount;
  }
  EXPECT_EQ(nodes, 144714);
  EXPECT_EQ(key, 18060569306034414792ULL);
}

TEST(ConvertToCubic, SingleQuadraticPieceIsOneCubic) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 Q 150 300 L 300 0"));
  ConvertToCubic(g.get());
  EXPECT_EQ(WriteOutline(*g), "M 0 0 C 100 200 200 200 300 0");
  std::unique_ptr<GLYPH> lines(GlyphFromText("M 0 0 L 100 0 L 100 100"));
  ConvertToCubic(lines.get());
  EXPECT_EQ(WriteOutline(*lines), "M 0 0 L 100 0 L 100 100");
}

// A two-master glyph: layer 1 is layer 0 stretched and bent, so the masters
// differ in shape but share one node structure.
std::unique_ptr<GLYPH> TwoMasters(const GLYPH& source) {
  auto g = std::make_unique<GLYPH>(2);
  for (int k = 0; k < source.nodeCount; ++k) {
    const NODE* n = source.GetNode(k);
    NODE rec;
    NODE::Init(&rec, 2, n->header);
    for (int p = 0; p < n->PointCount(); ++p) {
      const int x = n->X(p, 0, 1), y = n->Y(p, 0, 1);
      rec.SetXY(p, 0, 2, x, y);
      rec.SetXY(p, 1, 2, int(x * 1.3 + 20), int(y + 0.0004 * x * x));
    }
    g->AppendNode(&rec);
  }
  return g;
}

TEST(ConvertToQuadratic, MastersStayCompatibleAndKeepTheirOwnShapes) {
  FreeTypeFont font(kUrw);
  ASSERT_TRUE(font.ok());
  int converted = 0;
  for (int gid = 0; gid < font.GlyphCount(); gid += 7) {
    GLYPH original(1);
    if (!font.Load(gid, &original) || original.nodeCount == 0) continue;
    std::unique_ptr<GLYPH> masters = TwoMasters(original);
    std::unique_ptr<GLYPH> g = TwoMasters(original);
    ConvertToQuadratic(g.get());
    ASSERT_FALSE(g->HasCurves());
    for (int l = 0; l < 2; ++l) EXPECT_LE(OutlineDistance(*masters, l, *g, l), 3.0) << font.Name(gid) << " " << l;
    ConvertToCubic(g.get());
    ASSERT_FALSE(g->HasOffCurvePoints());
    for (int l = 0; l < 2; ++l)
      EXPECT_LE(OutlineDistance(*masters, l, *g, l), kRoundTrip + 1) << font.Name(gid) << " " << l;
    ++converted;
  }
  EXPECT_GT(converted, 40);
}

TEST(ConvertToCubic, MastersWhoseRunsFitDifferentlyShareExactPieces) {
  // Layer 0 is an arch (one cubic), layer 1 an S (two cubics): every
  // quadratic piece becomes its own cubic in both layers.
  GLYPH g(2);
  ReadOutline(g, "M 0 0 Q 100 100 Q 200 100 L 300 0 L 300 -300");
  g.GetNode(1)->SetXY(0, 1, 2, 100, 300);
  g.GetNode(2)->SetXY(0, 1, 2, 200, -300);
  std::unique_ptr<GLYPH> original(new GLYPH(2));
  original->CopyNodes(&g);
  ConvertToCubic(&g);
  EXPECT_FALSE(g.HasOffCurvePoints());
  EXPECT_EQ(Count(g, nCURVE), 2);
  for (int l = 0; l < 2; ++l) EXPECT_LE(OutlineDistance(*original, l, g, l), 1.0) << l;
}

TEST(ConvertToQuadratic, StraightMultiMasterCurveBecomesItsEndPoint) {
  GLYPH g(2);
  ReadOutline(g, "M 0 0 C 0 0 100 0 100 0 L 100 100");
  g.GetNode(1)->SetXY(0, 1, 2, 200, 0);
  g.GetNode(1)->SetXY(2, 1, 2, 200, 0);
  ConvertToQuadratic(&g);
  EXPECT_EQ(WriteOutline(g, 0), "M 0 0 L 100 0 L 100 100");
  EXPECT_EQ(WriteOutline(g, 1), "M 0 0 L 200 0 L 100 100");
}

TEST(ConvertToQuadratic, LinksFollowInEveryLayerCount) {
  for (int layers : {1, 2}) {
    GLYPH g(layers);
    ReadOutline(g, "M 0 0 L 100 0 C 150 0 200 50 200 100 L 0 100");
    HLINK link;
    link.node1 = 0;
    link.node2 = 3;  // y 0 and 100
    g.GetHints()->AddLink(1, link);
    ConvertToQuadratic(&g);
    ASSERT_EQ(g.hints->LinkCount(1), 1) << layers;
    const HLINK& after = g.hints->Links(1)->data[0];
    EXPECT_EQ(g.GetNode(after.node1)->Y(0, 0, layers), 0);
    EXPECT_EQ(g.GetNode(after.node2)->Y(0, 0, layers), 100);
    ConvertToCubic(&g);
    ASSERT_EQ(g.hints->LinkCount(1), 1) << layers;
    const HLINK& back = g.hints->Links(1)->data[0];
    EXPECT_EQ(g.GetNode(back.node1)->Y(0, 0, layers), 0);
    EXPECT_EQ(g.GetNode(back.node2)->Y(0, 0, layers), 100);
  }
}

// A curve that becomes several quadratic pieces, where two neighbouring
// off-curve points have an odd coordinate sum so that their implied midpoint
// is not on the integer grid.
constexpr const char* kOddPieces = "M 0 0 C 0 553 447 1001 1001 1001 L 1001 1200 L 0 1200";

TEST(ConvertToQuadratic, NodeReferencesFollowTheMapInEveryLayerCount) {
  for (int layers : {1, 2}) {
    GLYPH g(layers);
    ReadOutline(g, kOddPieces);
    g.currentNode = 2;  // the line node at (1001, 1200)
    ConvertToQuadratic(&g);
    ASSERT_GE(g.currentNode, 0) << layers;
    EXPECT_EQ(g.GetNode(g.currentNode)->X(0, 0, layers), 1001) << layers;
    EXPECT_EQ(g.GetNode(g.currentNode)->Y(0, 0, layers), 1200) << layers;
  }
}

// The one-layer conversion writes exactly the points of the quadratic
// approximation: every implied midpoint stays implied, odd sums included.
TEST(ConvertToQuadratic, ImpliedMidpointsStayImpliedForOddSums) {
  auto OnePoint = [](const NODE* n) { return LONGPOINT(n->X(0, 0, 1), n->Y(0, 0, 1)); };
  GLYPH g(1);
  ReadOutline(g, kOddPieces);
  CONTOUR expected(1);
  CURVE_TO_BSPLINE approximation(&expected);
  approximation.Start({0, 0});
  approximation.Convert(CURVE({0, 0}, {0, 553}, {447, 1001}, {1001, 1001}));
  std::vector<LONGPOINT> offCurve;
  for (int k = 0; k < expected.nodeCount; ++k)
    if (expected.GetNode(k)->Type() == nOFF) offCurve.push_back(OnePoint(expected.GetNode(k)));
  ASSERT_GE(offCurve.size(), 3u);
  bool odd = false;
  for (size_t k = 0; k + 1 < offCurve.size(); ++k)
    odd = odd || (offCurve[k].x + offCurve[k + 1].x) % 2 != 0 || (offCurve[k].y + offCurve[k + 1].y) % 2 != 0;
  ASSERT_TRUE(odd) << "the fixture no longer has an odd midpoint";

  ConvertToQuadratic(&g);
  // Move, the off-curve points, the curve's end and the two lines.
  ASSERT_EQ(g.nodeCount, static_cast<int>(offCurve.size()) + 4) << WriteOutline(g);
  for (size_t k = 0; k < offCurve.size(); ++k) {
    const NODE* n = g.GetNode(static_cast<int>(k) + 1);
    EXPECT_EQ(n->Type(), nOFF) << k;
    EXPECT_EQ(OnePoint(n), offCurve[k]) << k;
  }
  const std::string text = WriteOutline(g);
  EXPECT_EQ(text.substr(text.rfind(" L 1001 1001")), " L 1001 1001 L 1001 1200 L 0 1200");
}

TEST(MakeExtremeNodes, SplitsCurvesAtTheirExtremes) {
  // A quarter-circle-like bulge with its x extreme inside the curve.
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 C 200 0 200 100 100 100 L 0 100"));
  EXPECT_EQ(MakeExtremeNodes(g.get(), 0, 0.0), 1);
  EXPECT_EQ(g->nodeCount, 5);
  EXPECT_EQ(g->GetNode(2)->X(0, 0, 1), 175);
  EXPECT_EQ(g->GetNode(2)->Y(0, 0, 1), 50);
  std::unique_ptr<GLYPH> lines(GlyphFromText("M 0 0 L 100 0 L 100 100"));
  EXPECT_EQ(MakeExtremeNodes(lines.get(), 0, 0.2), 0);
  EXPECT_EQ(lines->nodeCount, 3);
}

TEST(MakeExtremeNodes, EveryMasterSplitsAtTheSameParameters) {
  GLYPH g(2);
  ReadOutline(g, "M 0 0 L 100 0 C 200 0 200 100 100 100 L 0 100");
  NODE* c = g.GetNode(2);
  c->SetXY(1, 1, 2, 300, 0);
  c->SetXY(2, 1, 2, 300, 200);
  c->SetXY(0, 1, 2, 100, 200);
  EXPECT_EQ(MakeExtremeNodes(&g, 0, 0.0), 1);
  ASSERT_EQ(g.nodeCount, 5);
  EXPECT_EQ(WriteOutline(g, 0), "M 0 0 L 100 0 C 150 0 175 25 175 50 C 175 75 150 100 100 100 L 0 100");
  EXPECT_EQ(WriteOutline(g, 1), "M 0 0 L 100 0 C 200 0 250 50 250 100 C 250 150 200 200 100 200 L 0 100");
}

}  // namespace

// Exact cubics of quadratic outlines, the stem finder's view of TrueType
// glyphs: the outline of every DejaVu Sans glyph, within the rounding of the
// control points and implied on-curve points; the reversed copy is the
// forward one as ReverseContours reverses it.
TEST(AppendExactCubics, DejaVuGlyphsKeepTheirShapeAndReverseAsReverseContoursDoes) {
  FreeTypeFont font(kDejaVu);
  ASSERT_TRUE(font.ok());
  int compared = 0;
  for (int gid = 0; gid < font.GlyphCount(); ++gid) {
    GLYPH original(1);
    if (!font.LoadPoints(gid, &original) || original.nodeCount == 0) continue;
    CONTOUR forward(1), reversed(1);
    AppendExactCubics(original, false, &forward);
    AppendExactCubics(original, true, &reversed);
    EXPECT_FALSE(forward.HasOffCurvePoints()) << font.Name(gid);
    if (gid < 1500) {  // the sampled distance is the slow part
      const double d = OutlineDistance(original, 0, forward, 0);
      ASSERT_GE(d, 0) << font.Name(gid);
      EXPECT_LE(d, 1.0) << font.Name(gid);
    }
    forward.ReverseContours(nullptr);
    EXPECT_EQ(WriteOutline(reversed), WriteOutline(forward)) << font.Name(gid);
    ++compared;
  }
  EXPECT_GT(compared, 5000);
}

// The controls and implied points in whole numbers match the rounding of
// the real values they stand for (ceil(v - 0.5) of s + (q - s) * 2 / 3 and
// of the mean), over random pieces of every sign up to the 16-bit limits.
TEST(AppendExactCubics, WholeNumberControlsMatchTheRoundedRealOnes) {
  auto rounded = [](double v) { return int32_t(std::ceil(v - 0.5)); };
  auto twoThirds = [&](int32_t s, int32_t q) { return rounded(s + (double(q) - s) * (2.0 / 3.0)); };
  uint32_t seed = 12345;
  auto next = [&](int32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return int32_t((seed >> 8) % uint32_t(2 * range + 1)) - range;
  };
  for (int round = 0; round < 4000; ++round) {
    const int32_t range = round % 3 == 0 ? 30 : (round % 3 == 1 ? 2000 : 32767);
    const LONGPOINT s(next(range), next(range)), q1(next(range), next(range)), q2(next(range), next(range)),
        e(next(range), next(range));
    // Two pieces: s q1 (implied mid) q2 e.
    GLYPH g(1);
    NODE rec;
    auto add = [&](uint16_t type, LONGPOINT p) {
      rec.header = type;
      rec.SetXY(0, 0, 1, p.x, p.y);
      g.AppendNode(&rec);
    };
    add(nMOVE, s);
    add(nOFF, q1);
    add(nOFF, q2);
    add(nLINE, e);
    CONTOUR out(1);
    AppendExactCubics(g, false, &out);
    const LONGPOINT mid(rounded((q1.x + double(q2.x)) / 2), rounded((q1.y + double(q2.y)) / 2));
    // The expected pieces, each a cubic unless it came out straight.
    std::vector<LONGPOINT> curves;
    for (const auto& [a, q, b] : {std::tuple{s, q1, mid}, std::tuple{mid, q2, e}}) {
      const CURVE c(a, LONGPOINT(twoThirds(a.x, q.x), twoThirds(a.y, q.y)),
                    LONGPOINT(twoThirds(b.x, q.x), twoThirds(b.y, q.y)), b);
      if (c.IsStraight() || (c.p1 == c.p0 && c.p2 == c.p0 && c.p3 == c.p0)) continue;
      curves.insert(curves.end(), {c.p1, c.p2, c.p3});
    }
    std::vector<LONGPOINT> got;
    for (int k = 0; k < out.nodeCount; ++k) {
      const NODE* n = out.GetNode(k);
      if (n->Type() != nCURVE) continue;
      for (int p : {1, 2, 0}) got.emplace_back(n->X(p, 0, 1), n->Y(p, 0, 1));
    }
    ASSERT_EQ(got, curves) << "round " << round;
  }
}

TEST(AppendExactCubics, EachPieceIsItsOwnCubic) {
  struct CASE {
    const char* quadratic;
    bool reverse;
    const char* cubic;
  } cases[] = {
      // One piece: controls 2/3 of the way to the off-curve point.
      {"M 0 0 Q 150 300 L 300 0", false, "M 0 0 C 100 200 200 200 300 0"},
      // Two pieces meet at the implied point (150 300), which becomes a node.
      {"M 0 0 Q 0 300 Q 300 300 L 300 0", false, "M 0 0 C 0 200 50 300 150 300 C 250 300 300 200 300 0"},
      // A run that closes the contour ends on the start point; a straight
      // piece becomes a line; lines stay.
      {"M 0 0 L 300 0 Q 300 300", false, "M 0 0 L 300 0 C 300 200 200 200 0 0"},
      {"M 0 0 Q 50 50 L 100 100 L 100 0", false, "M 0 0 L 100 100 L 100 0"},
      // Reversed: the last node starts the contour.
      {"M 0 0 Q 150 300 L 300 0", true, "M 300 0 C 200 200 100 200 0 0"},
      {"M 0 0 L 100 0 L 100 100", true, "M 100 100 L 100 0 L 0 0"},
      // Open contours are copied.
      {"m 0 0 Q 150 300 L 300 0", true, "m 0 0 Q 150 300 L 300 0"},
  };
  for (const CASE& c : cases) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.quadratic));
    CONTOUR out(1);
    AppendExactCubics(*g, c.reverse, &out);
    EXPECT_EQ(WriteOutline(out), c.cubic) << c.quadratic << (c.reverse ? " reversed" : "");
  }
}
