// Which way contours run and how they nest: hand-made outlines whose areas
// were worked out by dense flattening, and every glyph of DejaVu Sans,
// DejaVu Serif and the URW base 35 Type 1 fonts, read through our readers
// and judged against FreeType's own reading of the same files.
#include "model/outline/contour_direction.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "base/poly_fill.h"
#include "formats/postscript/t1_font_import.h"
#include "formats/sfnt/tt_import.h"
#include "geometry/contours/contour_direction.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/freetype_font.h"
#include "support/outline_text.h"
#include "support/system_fonts.h"

namespace {

std::vector<double> ContourAreas(const CONTOUR& c, int layer) {
  std::vector<double> out;
  for (const CONTOURDIRECTION& d : GetContourDirections(&c, layer)) out.push_back(d.area2);
  return out;
}

// Twice the signed areas, from flattening every curve into 100,000 chords
// (a separate reading of the outline, done once when the cases were made).
struct AreaCase {
  const char* name;
  const char* outline;
  std::vector<double> area2;
};

TEST(ContourDirection, AreaOfEveryKindOfContour) {
  const AreaCase cases[] = {
      {"counter-clockwise square", "M 0 0 L 100 0 L 100 100 L 0 100", {20000}},
      {"clockwise square", "M 0 0 L 0 100 L 100 100 L 100 0", {-20000}},
      // The control polygon crosses itself and runs clockwise; the curve
      // it draws runs counter-clockwise.
      {"handles that cross", "M 0 0 L 100 0 C 180 290 320 280 0 0", {13080}},
      {"quadratic run closing on its move point", "M 0 0 Q 100 0 Q 100 100 Q 0 100", {15833.3333333}},
      {"implied midpoint between odd coordinates",
       "M 0 0 L 101 0 Q 151 1 Q 151 101 L 101 101 L 0 101",
       {28785.3333333}},
      {"open contour, closed by a line", "m 0 0 L 100 0 L 100 100", {10000}},
      {"line out and back", "M 0 0 L 100 0", {0}},
      {"points on one line", "M 0 0 L 50 50 L 100 100", {0}},
      {"loops that cancel", "M 0 0 L 100 100 L 100 0 L 0 100", {0}},
      {"single node, then a square", "M 5 5 M 0 0 L 0 10 L 10 10 L 10 0", {0, -200}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR outline(1);
    ReadOutline(outline, c.outline);
    const std::vector<double> got = ContourAreas(outline, 0);
    ASSERT_EQ(got.size(), c.area2.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k], c.area2[k], 1e-6 * (1 + std::abs(c.area2[k]))) << "contour " << k;
      // Every node of the contour answers for it; no area is not clockwise.
      const int start = GetContourDirections(&outline, 0)[k].startNode;
      for (int i = start; i <= outline.GetContourEnd(start); ++i) {
        EXPECT_EQ(ContourSignedArea2(&outline, i, 0), got[k]);
        EXPECT_EQ(outline.IsContourClockwise(i, 0), c.area2[k] < -1e-9 ? 1 : 0);
      }
    }
  }
  CONTOUR empty(1);
  EXPECT_TRUE(GetContourDirections(&empty, 0).empty());
  EXPECT_EQ(empty.IsContourClockwise(0, 0), 0);
  EXPECT_EQ(empty.IsOuterContourClockwise(0), 0);
  const LONGPOINT triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
  EXPECT_EQ(PolygonSignedArea2(triangle, 3), 100);
  EXPECT_EQ(PolygonSignedArea2(triangle, 2), 0);
}

TEST(ContourDirection, EachLayerHasItsOwnDirection) {
  std::unique_ptr<GLYPH> g(MakeLayeredGlyph({"M 0 0 L 100 0 L 100 100", "M 0 0 L 100 0 L 100 -100"}));
  EXPECT_EQ(g->IsContourClockwise(0, 0), 0);
  EXPECT_EQ(g->IsContourClockwise(0, 1), 1);
  EXPECT_EQ(g->IsContourClockwise(0, 5), 1);  // a layer past the last reads the last
  EXPECT_EQ(g->IsOuterContourClockwise(1), 1);
}

struct NestingCase {
  const char* name;
  const char* outline;
  std::vector<std::vector<int>> inside;  // per contour, the contours holding it
};

TEST(ContourDirection, NestingByFirstAndMiddlePoints) {
  const NestingCase cases[] = {
      {"B: two counters in one body",
       "M 0 0 L 100 0 L 100 200 L 0 200 M 20 20 L 20 90 L 80 90 L 80 20 M 20 110 L 20 180 L 80 180 L 80 110",
       {{}, {0}, {0}}},
      {"island in a counter",
       "M 0 0 L 100 0 L 100 100 L 0 100 M 10 10 L 10 90 L 90 90 L 90 10 M 30 30 L 70 30 L 70 70 L 30 70",
       {{}, {0}, {0, 1}}},
      {"overlapping, not nested", "M 0 0 L 100 0 L 100 100 L 0 100 M 50 50 L 150 50 L 150 150 L 50 150", {{}, {}}},
      // Its first point lies inside the square, its middle point does not.
      {"first point only", "M 0 0 L 100 0 L 100 100 L 0 100 M 50 50 L 150 50 L 150 60 L 50 60", {{}, {}}},
      {"sharing an edge", "M 0 0 L 100 0 L 100 100 L 0 100 M 100 0 L 200 0 L 200 100 L 100 100", {{}, {}}},
      // Its middle point lies on the body's right side (the URW fonts' white
      // square brackets have such counters).
      {"counter sharing a side with its body", "M 0 0 L 12 0 L 12 12 L 0 12 M 1 1 L 1 11 L 12 11 L 12 1", {{}, {0}}},
      {"one contour twice", "M 0 0 L 10 0 L 10 10 L 0 10 M 0 0 L 10 0 L 10 10 L 0 10", {{}, {}}},
      // Inside the bulge of the curve, outside the polygon of its nodes.
      {"inside a curve's bulge",
       "M 0 0 L 100 0 C 150 30 150 70 100 100 L 0 100 M 105 45 L 110 45 L 110 55 L 105 55",
       {{}, {0}}},
      {"inside a quadratic run",
       "M 0 0 L 100 0 Q 160 50 L 100 100 L 0 100 M 105 45 L 110 45 L 110 55 L 105 55",
       {{}, {0}}},
      {"an open contour holds too", "m 0 0 L 100 0 L 100 100 L 0 100 M 40 40 L 40 60 L 60 60 L 60 40", {{}, {0}}},
      {"a lone node inside", "M 0 0 L 100 0 L 100 100 L 0 100 M 50 50", {{}, {0}}},
  };
  for (const NestingCase& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR outline(1);
    ReadOutline(outline, c.outline);
    const std::vector<CONTOURDIRECTION> got = GetContourDirections(&outline, 0);
    ASSERT_EQ(got.size(), c.inside.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].inside, c.inside[k]) << "contour " << k;
      EXPECT_EQ(got[k].Outer(), c.inside[k].size() % 2 == 0);
    }
  }
}

// The nesting rule read straight off the filler: polygon j lies inside
// polygon i when the first point of j off i's edges, from its first and
// from its middle point on, is painted by the even-odd fill of i.
bool InsideByFiller(const FLATCONTOUR& i, const FLATCONTOUR& j) {
  const std::vector<LONGPOINT>& poly = i.points;
  if (poly.size() < 3 || j.points.empty()) return false;
  auto onEdge = [&](LONGPOINT p) {
    for (size_t k = 0; k < poly.size(); ++k) {
      const LONGPOINT a = poly[k], b = poly[(k + 1) % poly.size()];
      if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y))
        continue;
      if (Cross(LONGPOINT::Subtract(b, a), LONGPOINT::Subtract(p, a)) == 0) return true;
    }
    return false;
  };
  auto holdsFrom = [&](size_t from) {
    for (size_t k = 0; k < j.points.size(); ++k) {
      const LONGPOINT p = j.points[(from + k) % j.points.size()];
      if (!onEdge(p)) return EvenOddFillContains(poly.data(), int32_t(poly.size()), p.x, p.y);
    }
    return false;
  };
  return holdsFrom(0) && holdsFrom(j.points.size() / 2);
}

// Crossing, touching and nested polygons on a coarse grid (many points on
// edges, many shared rows and columns), with a curve now and then: the
// nesting found agrees with the filler's own containment test.
TEST(ContourDirection, NestingAgreesWithTheEvenOddFiller) {
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % uint32_t(n));
  };
  int nested = 0;
  for (int round = 0; round < 400; ++round) {
    std::ostringstream text;
    const int contours = 2 + next(4);
    for (int c = 0; c < contours; ++c) {
      const int points = 3 + next(5);
      for (int k = 0; k < points; ++k) {
        const int x = next(9) * 10, y = next(9) * 10;
        if (k == 0)
          text << "M " << x << ' ' << y << ' ';
        else if (next(5) == 0)
          text << "C " << next(9) * 10 << ' ' << next(9) * 10 << ' ' << next(9) * 10 << ' ' << next(9) * 10 << ' ' << x
               << ' ' << y << ' ';
        else
          text << "L " << x << ' ' << y << ' ';
      }
    }
    SCOPED_TRACE(text.str());
    CONTOUR outline(1);
    ReadOutline(outline, text.str());
    const std::vector<CONTOURDIRECTION> got = GetContourDirections(&outline, 0);
    const std::vector<FLATCONTOUR> flat = FlattenContours(&outline, 0);
    ASSERT_EQ(got.size(), flat.size());
    for (size_t j = 0; j < flat.size(); ++j) {
      std::vector<int> want;
      for (size_t i = 0; i < flat.size(); ++i)
        if (i != j && InsideByFiller(flat[i], flat[j])) want.push_back(int(i));
      EXPECT_EQ(got[j].inside, want) << "contour " << j;
      nested += int(want.size());
    }
  }
  EXPECT_GT(nested, 100);  // the cases do nest
}

// The outer direction from every contour's area and nesting: the largest
// contour that lies inside an even number of others decides.
int OuterByNesting(const std::vector<CONTOURDIRECTION>& contours) {
  std::vector<size_t> order(contours.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return std::abs(contours[a].area2) > std::abs(contours[b].area2); });
  for (size_t j : order) {
    if (contours[j].area2 == 0) break;
    if (contours[j].inside.size() % 2 == 0) return contours[j].Clockwise() ? 1 : 0;
  }
  return 0;
}

TEST(ContourDirection, OuterDirectionIsThatOfTheLargestOuterContour) {
  struct Case {
    const char* name;
    const char* outline;
    int clockwise;
  } cases[] = {
      // A small contour drawn the other way lies higher than the body.
      {"stray mark above the body", "M 0 0 L 100 0 L 100 100 L 0 100 M 40 200 L 40 210 L 50 210 L 50 200", 0},
      {"clockwise body", "M 0 0 L 0 100 L 100 100 L 100 0 M 20 20 L 80 20 L 80 80 L 20 80", 1},
      // A counter larger than everything but its body still is a counter.
      {"counter drawn first", "M 10 10 L 10 90 L 90 90 L 90 10 M 0 0 L 100 0 L 100 100 L 0 100", 0},
      {"no area at all", "M 0 0 L 100 0 M 5 5", 0},
      // One contour: its own direction, curves counted exactly.
      {"lone counter-clockwise contour", "M 0 0 L 100 0 L 100 100 L 0 100", 0},
      {"lone clockwise curved contour", "M 0 0 C 0 60 40 100 100 100 L 100 0", 1},
      {"lone counter-clockwise curved contour", "M 0 0 L 100 0 C 100 60 60 100 0 100", 0},
      {"lone contour without area", "M 0 0 L 100 0", 0},
      // The body's first point lies on the triangle's side, inside its box.
      {"body starting on a stray triangle", "M 0 0 L 100 0 L 100 100 L 0 100 M -10 -10 L -10 10 L 10 -10", 0},
      // Inside the box of the bowl's curve, outside the curve.
      {"clockwise body starting in a curve's box",
       "M 60 60 L 60 200 L 200 200 L 200 60 M 0 0 L 100 0 C 100 60 60 100 0 100", 1},
      // The square is larger than the crossed contour's net area, yet lies
      // inside its left loop: the crossed contour is the outer one.
      {"counter inside a crossed contour of smaller area",
       "M 0 0 L 200 100 L 200 0 L 0 110 M 5 20 L 5 80 L 35 80 L 35 20", 0},
      // The body's first point lies in the box of an L, outside the L; and
      // inside a small square that the body is not inside.
      {"clockwise body starting in an L's box",
       "M 0 0 L 0 100 L 100 100 L 100 0 M -20 -20 L -20 50 L -10 50 L -10 -10 L 50 -10 L 50 -20", 1},
      {"clockwise body starting in a square", "M 0 0 L 0 100 L 100 100 L 100 0 M -10 -10 L 10 -10 L 10 10 L -10 10", 1},
      {"clockwise body inside a larger-boxed frame",
       "M 10 10 L 10 90 L 90 90 L 90 10 M 0 0 L 100 0 L 100 5 L 5 5 L 5 100 L 0 100", 1},
      // The body's first point lies in a C's opening, its row crossing the
      // C's curved side left of it and its straight side.
      {"clockwise body starting in a C's opening",
       "M 50 50 L 50 300 L 300 300 L 300 50 M 0 0 L 100 0 L 100 10 L 10 10 C 0 40 0 60 10 90 L 100 90 L 100 100 L 0 "
       "100",
       1},
      // The crossed contour above with a curved side left of the square's
      // first point, then with one right of it: the square still lies in
      // its left loop.
      {"counter inside a crossed contour curved left of it",
       "M 0 0 L 200 100 L 200 0 L 0 110 C -10 80 -10 30 0 0 M 5 20 L 5 80 L 35 80 L 35 20", 0},
      {"counter inside a crossed contour curved right of it",
       "M 0 0 L 200 100 C 210 70 210 30 200 0 L 0 110 M 5 20 L 5 80 L 35 80 L 35 20", 0},
      // Quadratic runs: implied midpoints, a run closing at the start, a
      // run ending in a cubic, and the same box test as the cubic above.
      {"lone clockwise quadratic contour", "M 0 0 Q 0 100 L 100 100 L 100 0", 1},
      {"quadratic run back to the start", "M 0 0 L 100 0 Q 100 100 Q 0 100", 0},
      {"quadratic run into a cubic", "M 0 0 L 100 0 Q 100 50 C 100 80 80 100 50 100 L 0 100", 0},
      {"clockwise quadratic ring, counter first", "M 20 20 Q 20 80 L 80 80 Q 80 20 M 0 0 Q 0 100 Q 100 100 Q 100 0", 1},
      {"clockwise body starting in a quadratic's box",
       "M 90 90 L 90 200 L 200 200 L 200 90 M 0 0 L 100 0 Q 100 100 L 0 100", 1},
      // Contours apart whose areas differ by a fraction of a percent: the
      // curve's exact area decides which is the largest (the quadratic
      // 13,333.3, the cubic 30,515, each against a clockwise rectangle).
      {"quadratic just larger", "M 0 0 L 200 0 Q 200 200 M 1000 0 L 1000 133 L 1100 133 L 1100 0", 0},
      {"quadratic just smaller", "M 0 0 L 200 0 Q 200 200 M 1000 0 L 1000 134 L 1100 134 L 1100 0", 1},
      {"cubic just larger", "M 0 0 L 200 0 C 200 110 90 200 0 200 M 1000 0 L 1000 305 L 1100 305 L 1100 0", 0},
      {"cubic just smaller", "M 0 0 L 200 0 C 200 110 90 200 0 200 M 1000 0 L 1000 306 L 1100 306 L 1100 0", 1},
      // The same two after a small quadratic contour, read by the walk
      // that takes over at the first off-curve point.
      {"cubic just larger after a quadratic",
       "M 2000 0 Q 2000 10 L 2010 10 M 0 0 L 200 0 C 200 110 90 200 0 200 M 1000 0 L 1000 305 L 1100 305 L 1100 0", 0},
      {"cubic just smaller after a quadratic",
       "M 2000 0 Q 2000 10 L 2010 10 M 0 0 L 200 0 C 200 110 90 200 0 200 M 1000 0 L 1000 306 L 1100 306 L 1100 0", 1},
  };
  for (const auto& c : cases) {
    CONTOUR outline(1);
    ReadOutline(outline, c.outline);
    EXPECT_EQ(outline.IsOuterContourClockwise(0), c.clockwise) << c.name;
    EXPECT_EQ(outline.IsOuterContourClockwise(0), OuterByNesting(GetContourDirections(&outline, 0))) << c.name;
  }
}

// The least x of every point, control points included, counted node by node.
int LeastX(const CONTOUR& c) {
  int x = INT32_MAX;
  for (int i = 0; i < c.nodeCount; ++i)
    for (int p = 0; p < c.GetNode(i)->PointCount(); ++p) x = std::min<int>(x, c.GetNode(i)->X(p, 0, c.layers));
  return x;
}

// The pass that decides most outlines tells their least x on the way; an
// outline it cannot read tells none.
TEST(ContourDirection, LeastXOfTheQuickPass) {
  std::string many;
  for (int k = 0; k < 40; ++k) many += " M " + std::to_string(k * 10) + " 0 L " + std::to_string(k * 10 + 5) + " 5";
  const struct {
    const char* name;
    std::string outline;
    int layers;
    int leastX;  // kUnknownLeastX: not told
  } cases[] = {
      {"a curve's control left of every node", "M 10 0 C -5 50 10 100 50 100 L 50 0", 1, -5},
      {"the second contour's line", "M 0 0 L 100 0 L 100 100 M 20 20 L -30 20 L -30 80", 1, -30},
      {"a quadratic run after lines and curves",
       "M 0 0 L 100 0 C 100 50 90 60 80 70 Q -12 90 Q 0 100 M 5 5 L 6 5 L 6 6", 1, -12},
      {"a cubic after a quadratic run", "M 0 0 Q 50 -10 C -8 20 30 30 40 40 L 0 40", 1, -8},
      {"one node", "M 7 9", 1, 7},
      {"no opening move", "L 0 0 L 100 0 L 100 100", 1, kUnknownLeastX},
      {"more contours than the pass holds", many, 1, kUnknownLeastX},
      {"two layers", "M 10 0 C -5 50 10 100 50 100 L 50 0", 2, kUnknownLeastX},
  };
  for (const auto& c : cases) {
    CONTOUR outline(c.layers);
    ReadOutline(outline, c.outline);
    int leastX = 0, turned = 0, plainTurned = 0;
    const int clockwise = OuterContourClockwise(&outline, 0, &turned, &leastX);
    EXPECT_EQ(leastX, c.leastX) << c.name;
    if (leastX != kUnknownLeastX) {
      EXPECT_EQ(leastX, LeastX(outline)) << c.name;
    }
    // The direction is what it is without being asked for the least x.
    EXPECT_EQ(clockwise, outline.IsOuterContourClockwise(0, &plainTurned)) << c.name;
    EXPECT_EQ(turned, plainTurned) << c.name;
  }
}

// What a clockwise outline tells of itself turned, where it tells it,
// is what the turned outline gives: each turned contour starts at its
// last node's point, or at its start where that node is off the curve.
TEST(ContourDirection, TurnedDirectionIsThatOfTheTurnedOutline) {
  const char* cases[] = {
      "M 0 0 L 0 100 L 100 100 L 100 0 M 20 20 L 80 20 L 80 80 L 20 80",
      "M 0 0 Q 0 100 Q 100 100 Q 100 0 M 300 0 L 300 10 L 310 10",
      // The largest contour lies in the left loop of a clockwise crossed
      // contour and ends off the curve, out of the crossed one's box: its
      // turned start, its first point, is not apart.
      "M 0 0 L 0 110 L 200 0 L 200 100 M 10 20 L 40 50 L 10 90 Q -4 55",
  };
  for (const char* text : cases) {
    GLYPH g(1);
    ReadOutline(g, text);
    int turned = -1;
    ASSERT_EQ(g.IsOuterContourClockwise(0, &turned), 1) << text;
    g.ReverseAllContours();
    if (turned >= 0) {
      EXPECT_EQ(turned, g.IsOuterContourClockwise(0)) << text;
    }
  }
}

// ---- Real fonts --------------------------------------------------------------

// What FreeType makes of one contour of the glyph it loaded last: the
// orientation it reports, and the sign of the area from its own
// decomposition (implied midpoints and all) with every curve flattened
// into 64 chords.
struct FTCONTOUR {
  FT_Orientation orientation;
  double area2;
};

FTCONTOUR FreeTypeContour(const FT_Outline& glyph, int c) {
  using End = std::remove_pointer_t<decltype(FT_Outline::contours)>;
  const int first = c == 0 ? 0 : glyph.contours[c - 1] + 1;
  End last = End(glyph.contours[c] - first);
  FT_Outline one = glyph;
  one.n_contours = 1;
  one.n_points = decltype(one.n_points)(last + 1);
  one.points = glyph.points + first;
  one.tags = glyph.tags + first;
  one.contours = &last;
  FTCONTOUR out{FT_Outline_Get_Orientation(&one), 0};
  // Curves are sampled in doubles; the pen stays exact at on-curve points.
  struct Pen {
    double x = 0, y = 0, sum = 0;
    void To(double nx, double ny) {
      sum += x * ny - y * nx;
      x = nx, y = ny;
    }
  } pen;
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* u) {
    auto* p = static_cast<Pen*>(u);
    p->x = double(to->x), p->y = double(to->y);
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* u) {
    static_cast<Pen*>(u)->To(double(to->x), double(to->y));
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* c1, const FT_Vector* to, void* u) {
    auto* p = static_cast<Pen*>(u);
    const double x0 = p->x, y0 = p->y;
    for (int s = 1; s <= 64; ++s) {
      const double t = s / 64.0, v = 1 - t;
      p->To(v * v * x0 + 2 * v * t * c1->x + t * t * to->x, v * v * y0 + 2 * v * t * c1->y + t * t * to->y);
    }
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    auto* p = static_cast<Pen*>(u);
    const double x0 = p->x, y0 = p->y;
    for (int s = 1; s <= 64; ++s) {
      const double t = s / 64.0, v = 1 - t;
      const double a = v * v * v, b = 3 * v * v * t, d = 3 * v * t * t, e = t * t * t;
      p->To(a * x0 + b * c1->x + d * c2->x + e * to->x, a * y0 + b * c1->y + d * c2->y + e * to->y);
    }
    return 0;
  };
  FT_Outline_Decompose(&one, &funcs, &pen);
  out.area2 = pen.sum;
  return out;
}

struct RealFont {
  std::string file;
  bool trueType;  // outer contours clockwise; else counter-clockwise
};

// Glyphs that break their font's own convention: (file, glyph, how).
struct Exception {
  const char* file;
  const char* glyph;
  const char* how;
};
const Exception kExceptions[] = {
    {"DejaVuSerif.ttf", "uni2035.ssty1", "reversed prime drawn counter-clockwise"},
    {"DejaVuSerif.ttf", "uni2036.ssty1", "reversed double prime drawn counter-clockwise"},
    {"DejaVuSerif.ttf", "uni2037.ssty1", "reversed triple prime drawn counter-clockwise"},
};

class RealFontDirections : public ::testing::TestWithParam<RealFont> {};

TEST_P(RealFontDirections, MatchFreeTypeAndTheFontsConvention) {
  const RealFont& rf = GetParam();
  const std::string file = std::filesystem::path(rf.file).filename().string();
  FreeTypeFont ft(rf.file);
  if (!ft.ok()) GTEST_SKIP() << "no " << rf.file;
  std::unique_ptr<FONT> font;
  if (rf.trueType) {
    FONT* f = nullptr;
    vx::TT_IMPORTER importer(rf.file.c_str());
    ASSERT_EQ(importer.ImportTrueTypeFont(f, nullptr, vx::kTTIDecompose), vx::kTTImportOk);
    font.reset(f);
  } else {
    int error = 0;
    font.reset(ReadType1File(rf.file.c_str(), &error));
  }
  ASSERT_TRUE(font) << rf.file;

  std::set<std::string> expected;
  for (const Exception& e : kExceptions)
    if (file == e.file) expected.insert(e.glyph);
  // The glyphs with a contour that runs against the convention, or that
  // FreeType's control polygon judges otherwise, and what is odd in each.
  std::set<std::string> odd;
  std::ostringstream details;
  int glyphs = 0, contours = 0;
  for (int gi = 0; gi < font->GlyphCount(); ++gi) {
    GLYPH* g = font->GetGlyph(gi);
    if (!g) continue;
    const std::string name = g->name ? g->name : "";
    const int gid = rf.trueType ? gi : ft.Index(name);
    ASSERT_GE(gid, 0) << name;
    ASSERT_EQ(FT_Load_Glyph(ft.face(), FT_UInt(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    const FT_Outline& o = ft.face()->glyph->outline;
    // Our readers keep no contour of a single point (DejaVu has a few);
    // FreeType does.
    std::vector<int> ftContours;
    for (int c = 0; c < o.n_contours; ++c)
      if (o.contours[c] != (c == 0 ? 0 : o.contours[c - 1] + 1)) ftContours.push_back(c);
    const std::vector<CONTOURDIRECTION> ours = GetContourDirections(g, 0);
    ASSERT_EQ(ours.size(), ftContours.size()) << name;
    ++glyphs;
    for (size_t c = 0; c < ours.size(); ++c) {
      const FTCONTOUR theirs = FreeTypeContour(o, ftContours[c]);
      // The curves' own direction: a plain fault when it differs.
      EXPECT_EQ(ours[c].Clockwise(), theirs.area2 < 0)
          << name << " #" << c << ": " << ours[c].area2 << " vs " << theirs.area2;
      const FT_Orientation way = theirs.orientation;
      const bool asFreeType =
          ours[c].area2 == 0 ? way == FT_ORIENTATION_NONE : (way == FT_ORIENTATION_TRUETYPE) == ours[c].Clockwise();
      const bool asConvention = ours[c].area2 != 0 && ours[c].Clockwise() == (ours[c].Outer() == rf.trueType);
      if (!asFreeType || !asConvention) {
        odd.insert(name);
        details << name << " #" << c << (asFreeType ? "" : " FreeType differs")
                << (asConvention ? "" : " against the convention") << " (area " << ours[c].area2 << ", depth "
                << ours[c].Depth() << ")\n";
      }
      ++contours;
    }
    EXPECT_EQ(g->IsOuterContourClockwise(0), OuterByNesting(ours)) << name;
    // A clockwise outline also tells what it gives once turned, where its
    // sums alone decide that.
    if (int turned = -1; g->IsOuterContourClockwise(0, &turned) && turned >= 0) {
      GLYPH copy(*g);
      copy.ReverseAllContours();
      EXPECT_EQ(turned, copy.IsOuterContourClockwise(0)) << name;
    }
    // The least x told on the way, where told, is every point's; turning
    // the contours keeps it (the writers keep it across their turning).
    if (int leastX = 0; OuterContourClockwise(g, 0, nullptr, &leastX) >= 0 && leastX != kUnknownLeastX) {
      EXPECT_EQ(leastX, LeastX(*g)) << name;
      GLYPH copy(*g);
      ReverseAllContours(&copy);
      int turnedLeastX = 0;
      OuterContourClockwise(&copy, 0, nullptr, &turnedLeastX);
      EXPECT_EQ(turnedLeastX, leastX) << name;
    }
    if (!ours.empty() && (g->IsOuterContourClockwise(0) != 0) != rf.trueType) {
      odd.insert(name);
      details << name << ": outer direction\n";
    }
  }
  EXPECT_EQ(odd, expected) << details.str();
  EXPECT_GT(glyphs, 0);
  RecordProperty("contours", contours);
}

std::vector<RealFont> RealFonts() {
  std::vector<RealFont> out;
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSerif.ttf"})
    out.push_back({std::string("/usr/share/fonts/truetype/dejavu/") + name, true});
  std::set<std::string> type1;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(kUrwBase35, ec))
    if (e.path().extension() == ".t1") type1.insert(e.path().string());
  for (const std::string& p : type1) out.push_back({p, false});
  return out;
}

INSTANTIATE_TEST_SUITE_P(System, RealFontDirections, ::testing::ValuesIn(RealFonts()), [](const auto& info) {
  std::string n = std::filesystem::path(info.param.file).stem().string();
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
