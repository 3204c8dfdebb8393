// Sketch strokes: links and tangents of hand-made strokes checked against
// their closed forms, segment handles, contours built from strokes, and
// real NimbusSans glyphs turned into strokes and back, compared with
// FreeType's rasterisation of the source.
#include "geometry/fitting/sketch_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/outline/contour.h"
#include "support/ft_render_outline.h"
#include "support/outline_builder.h"
#include "support/type1_font.h"

namespace {

struct P {
  int32_t x, y;
  uint16_t flags;
};

SKETCHPOINTS Strokes(std::initializer_list<P> list, bool solve = true) {
  SKETCHPOINTS points;
  for (const P& p : list) {
    SKETCHPOINT s;
    s.x = p.x;
    s.y = p.y;
    s.flags = p.flags;
    points.Append(&s, 1);
  }
  if (solve) {
    SketchRebuildLinks(points);
    SketchSolveTangents(points, false);
  }
  return points;
}

constexpr uint16_t kStartCorner = kSketchStart | kSketchCorner;

TEST(SketchCurves, LinksAreCyclicPerStrokeAndOnePointLinksToItself) {
  SKETCHPOINTS s = Strokes({{0, 0, kStartCorner},
                            {160, 0, kSketchCorner},
                            {160, 0, kSketchCorner},  // coincides with the one before
                            {500, 500, kStartCorner}});
  EXPECT_EQ(s.data[0].prev, 2);
  EXPECT_EQ(s.data[2].next, 0);
  EXPECT_EQ(s.data[1].next, 2);
  EXPECT_DOUBLE_EQ(s.data[0].chord, 160.0);
  EXPECT_DOUBLE_EQ(s.data[0].chordDir.x, 1.0);
  // Coincident points: no direction, and nothing divides by zero.
  EXPECT_EQ(s.data[1].chordDir.x, 0.0);
  EXPECT_EQ(s.data[1].chordDir.y, 0.0);
  for (int i = 0; i < s.count; ++i) {
    EXPECT_FALSE(std::isnan(s.data[i].tangentOut.x)) << i;
    EXPECT_FALSE(std::isnan(s.data[i].tangentIn.y)) << i;
  }
  EXPECT_EQ(s.data[3].next, 3);
  EXPECT_EQ(s.data[3].prev, 3);
}

TEST(SketchCurves, TangentsOfRuns) {
  // A run of two points: straight-line tangents along the chord.
  SKETCHPOINTS two = Strokes({{0, 0, kStartCorner | kSketchOpen}, {300, 400, kSketchCurve}});
  EXPECT_NEAR(two.data[0].tangentOut.x, 0.6, 1e-9);
  EXPECT_NEAR(two.data[0].tangentOut.y, 0.8, 1e-9);
  EXPECT_NEAR(two.data[1].tangentIn.x, 0.6, 1e-9);
  // A symmetric arc of curve points: the middle tangent is horizontal and
  // the spline is symmetric.
  SKETCHPOINTS arc = Strokes({{0, 0, kStartCorner | kSketchOpen}, {200, 300, kSketchCurve}, {400, 0, kSketchCorner}});
  EXPECT_NEAR(arc.data[1].tangentOut.y, 0.0, 1e-9);
  EXPECT_NEAR(arc.data[1].tangentOut.x, 1.0, 1e-9);
  EXPECT_NEAR(arc.data[0].tangentOut.x, arc.data[2].tangentIn.x, 1e-9);
  EXPECT_NEAR(arc.data[0].tangentOut.y, -arc.data[2].tangentIn.y, 1e-9);
  // A tangent point continues the straight segment before it.
  SKETCHPOINTS tangent = Strokes({{0, 0, kStartCorner | kSketchOpen},
                                  {400, 0, kSketchTangent},
                                  {700, 300, kSketchCurve},
                                  {700, 800, kSketchCorner}});
  EXPECT_NEAR(tangent.data[1].tangentOut.x, 1.0, 1e-9);
  EXPECT_NEAR(tangent.data[1].tangentOut.y, 0.0, 1e-9);
}

TEST(SketchCurves, AClosedCurveStrokeSharesOneTangentWhereItCloses) {
  // A rough circle of curve points whose last point lies on its first.
  const int r = 1600;
  SKETCHPOINTS c = Strokes({{r, 0, kSketchStart | kSketchCurve},
                            {0, r, kSketchCurve},
                            {-r, 0, kSketchCurve},
                            {0, -r - 200, kSketchCurve},
                            {r, 0, kSketchCurve}});
  EXPECT_NEAR(c.data[4].tangentOut.x, c.data[0].tangentOut.x, 1e-12);
  EXPECT_NEAR(c.data[4].tangentOut.y, c.data[0].tangentOut.y, 1e-12);
  EXPECT_NEAR(std::hypot(c.data[0].tangentOut.x, c.data[0].tangentOut.y), 1.0, 1e-12);
}

TEST(SketchCurves, SegmentHandles) {
  // Parallel tangents along the chord: handles of exactly 0.29 of it.
  SKETCHPOINTS straight = Strokes({{0, 0, kStartCorner | kSketchOpen}, {1000, 0, kSketchCurve}});
  CURVE c = SketchSegmentCurve(straight, 0, 1);
  EXPECT_EQ(c.p1.x, 290);
  EXPECT_EQ(c.p2.x, 710);
  EXPECT_EQ(c.p1.y, 0);
  // A quarter circle: tangents at right angles, chord at 45 degrees.
  SKETCHPOINTS quarter = Strokes({{0, 0, kStartCorner | kSketchOpen}, {1000, 1000, kSketchCorner}}, false);
  SketchRebuildLinks(quarter);
  quarter.data[0].tangentOut = DOUBLEPOINT{1, 0};
  quarter.data[1].tangentIn = DOUBLEPOINT{0, 1};
  c = SketchSegmentCurve(quarter, 0, 1);
  const double L = std::hypot(1000.0, 1000.0);
  EXPECT_NEAR(c.p1.x / L, 0.39, 0.005);
  EXPECT_NEAR((1000 - c.p2.y) / L, 0.39, 0.005);
}

TEST(SketchCurves, ContoursFromStrokes) {
  // A closed stroke: a corner, a straight line, a tangent point into a short
  // curve run (below the fitting threshold), and an open stroke.
  SKETCHPOINTS s = Strokes({{0, 0, kStartCorner},
                            {1600, 0, kSketchTangent},
                            {1620, 16, kSketchCurve},
                            {1632, 32, kSketchCorner},
                            {3200, 3200, kSketchStart | kSketchTangent | kSketchOpen},
                            {4800, 3200, kSketchCorner}});
  std::unique_ptr<CONTOUR> c(SketchBuildContours(s, 2));
  ASSERT_EQ(c->nodeCount, 5);
  EXPECT_EQ(c->layers, 2);
  const uint16_t headers[] = {nMOVE, uint16_t(nLINE | nSMOOTH), nCURVE, uint16_t(nMOVE | nSMOOTH | nOPEN), nLINE};
  const int16_t xs[] = {0, 100, 102, 200, 300};
  for (int i = 0; i < 5; ++i) {
    const NODE* n = c->GetNode(i);
    EXPECT_EQ(n->header & (0xFF | nALIGNMASK | nOPEN), headers[i]) << i;
    EXPECT_EQ(n->X(0, 0, 2), xs[i]) << i;
    EXPECT_EQ(n->X(0, 1, 2), xs[i]) << i;  // the same in every layer
  }
}

// Source outline, its round trip through strokes, and the measures of the
// comparison.
struct RoundTrip {
  std::unique_ptr<GLYPH> source;
  std::unique_ptr<CONTOUR> back;
};

RoundTrip ThroughStrokes(const GLYPH& g) {
  RoundTrip r;
  r.source = std::make_unique<GLYPH>(g, 0, nullptr);
  SKETCHPOINTS strokes;
  SketchOutlineToStrokes(*r.source, 0, strokes);
  EXPECT_TRUE(SketchPointsValid(strokes));
  SketchRebuildLinks(strokes);
  SketchSolveTangents(strokes, false);
  r.back.reset(SketchBuildContours(strokes, 1));
  return r;
}

TEST(SketchCurves, NimbusSansGlyphsThroughStrokesKeepTheirShape) {
  auto font = LoadType1Font("NimbusSans-Regular");
  if (!font) GTEST_SKIP() << "no NimbusSans";
  FtRasterizer raster;
  for (const char* name : {"O", "g", "R"}) {
    SCOPED_TRACE(name);
    GLYPH* g = font->GetGlyphByName(name);
    ASSERT_NE(g, nullptr);
    g->MarkSmoothNodes(0);
    RoundTrip r = ThroughStrokes(*g);
    ASSERT_GT(r.back->nodeCount, 0);
    // Ink: at most 1 % of the source's pixels differ, at 4 units a pixel.
    RasterFrame frame;
    frame.left = -100;
    frame.bottom = -300;
    frame.pixelsPerUnit = 0.25;
    frame.width = 300;
    frame.rows = 400;
    const auto a = raster.Render(*r.source, 0, frame), b = raster.Render(*r.back, 0, frame);
    int ink = 0, differ = 0;
    for (size_t k = 0; k < a.size(); ++k) {
      ink += a[k];
      differ += a[k] != b[k];
    }
    ASSERT_GT(ink, 1000);
    EXPECT_LE(differ, ink / 100) << differ << " of " << ink;
    // Corners stay corners and smooth nodes stay smooth: every node of the
    // source that is not smooth has a corner node built on it, and a node
    // built on a source node is smooth exactly when that one is. Nodes the
    // fit moves elsewhere are smooth.
    const GLYPH& src = *r.source;
    auto near = [](const NODE* a, const NODE* b) {
      return std::abs(a->X(0, 0, 1) - b->X(0, 0, 1)) <= 1 && std::abs(a->Y(0, 0, 1) - b->Y(0, 0, 1)) <= 1;
    };
    for (int i = 0; i < src.nodeCount; ++i) {
      const NODE* n = src.GetNode(i);
      const bool smooth = (n->header & nALIGNMASK) != 0;
      bool found = false;
      for (int j = 0; j < r.back->nodeCount; ++j) {
        const NODE* m = r.back->GetNode(j);
        if (!near(m, n)) continue;
        found = true;
        EXPECT_EQ((m->header & nALIGNMASK) != 0, smooth) << "source node " << i << ", built node " << j;
      }
      EXPECT_TRUE(found || smooth) << "corner " << i << " lost";
    }
    for (int j = 0; j < r.back->nodeCount; ++j) {
      const NODE* m = r.back->GetNode(j);
      bool onSource = false;
      for (int i = 0; i < src.nodeCount && !onSource; ++i) onSource = near(m, src.GetNode(i));
      EXPECT_TRUE(onSource || (m->header & nALIGNMASK)) << "new corner " << j;
    }
  }
}

TEST(SketchCurves, DamagedStrokeSetsAreRejected) {
  struct Case {
    const char* what;
    P point;
  };
  const Case cases[] = {
      {"no type", {0, 0, kSketchStart}},
      {"two types", {0, 0, kSketchStart | kSketchCorner | kSketchCurve}},
      {"unknown bit", {0, 0, kStartCorner | 0x40}},
      {"beyond the font range", {40000 * 16, 0, kStartCorner}},
  };
  for (const Case& c : cases) {
    SKETCHPOINTS s = Strokes({c.point}, false);
    EXPECT_FALSE(SketchPointsValid(s)) << c.what;
  }
  EXPECT_FALSE(SketchPointsValid(Strokes({{0, 0, kSketchCorner}}, false))) << "no start first";
  EXPECT_TRUE(SketchPointsValid(Strokes({{0, 0, kStartCorner | kSketchOpen}, {5, 5, kSketchCurve}}, false)));
}

}  // namespace
