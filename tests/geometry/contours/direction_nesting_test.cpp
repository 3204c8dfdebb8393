// Contour directions by nesting and the point-in-glyph test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "geometry/contours/contour_direction.h"
#include "geometry/contours/glyph_containment.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour_direction.h"
#include "support/freetype_font.h"

namespace {

// Axis-aligned rectangles as contours: clockwise when cw is set (y up).
void AddRect(GLYPH& g, int x0, int y0, int x1, int y1, bool cw, bool open = false) {
  // The corners run counter-clockwise from (x0, y0). Four nodes suffice because the side from the
  // last one back to the first is the implied closing one.
  const int pts[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int k = 0; k < 4; ++k) {
    // Clockwise visits corners 0, 3, 2, 1, so both directions begin at (x0, y0). The nesting cases
    // depend on knowing which point comes first.
    const int i = cw ? (4 - k) % 4 : k;
    NODE rec;
    NODE::Init(&rec, 1, static_cast<uint16_t>(k == 0 ? (nMOVE | (open ? nOPEN : 0)) : nLINE));
    rec.SetXY(0, 0, 1, pts[i][0], pts[i][1]);
    g.AppendNode(&rec);
  }
}

// Gives one flag per contour in contour order, true for clockwise, so the result compares directly
// with a list of wanted directions.
std::vector<bool> Directions(const GLYPH& g) {
  std::vector<bool> out;
  for (const CONTOURDIRECTION& c : GetContourDirections(&g, 0)) out.push_back(c.Clockwise());
  return out;
}

// The tests rely on the sign alone: positive is counter-clockwise, negative is clockwise, and zero
// means the contour has no direction.
double Area2(const FLATCONTOUR& c) { return PolygonSignedArea2(c.points.data(), c.points.size()); }

// A contour inside an even number of others gets the outermost direction, one inside an odd number
// the opposite. The island at 30 to 70 lies in two rectangles, so it turns like the outer one. In
// the first-point case (50, 50) is inside the square but the middle point (150, 60) is not, so the
// count stays zero.
TEST(ContourDirection, NestingAlternates) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 5>> rects;  // x0 y0 x1 y1 cw
    // 0 asks for counter-clockwise outermost contours, 1 for clockwise ones.
    int flag;
    std::vector<bool> want;
  } cases[] = {
      {"O both clockwise", {{0, 0, 100, 100, 1}, {20, 20, 80, 80, 1}}, 0, {false, true}},
      {"B", {{0, 0, 100, 200, 0}, {20, 20, 80, 90, 1}, {20, 110, 80, 180, 0}}, 1, {true, false, false}},
      {"island in counter", {{0, 0, 100, 100, 1}, {10, 10, 90, 90, 1}, {30, 30, 70, 70, 0}}, 0, {false, true, false}},
      {"overlapping, not nested", {{0, 0, 100, 100, 1}, {50, 50, 150, 150, 1}}, 0, {false, false}},
      // First point inside, middle point outside: not nested.
      {"first point only", {{0, 0, 100, 100, 0}, {50, 50, 150, 60, 0}}, 0, {false, false}},
      {"single contour", {{0, 0, 100, 100, 1}}, 0, {false}},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    for (const auto& r : c.rects) AddRect(g, r[0], r[1], r[2], r[3], r[4] != 0);
    CorrectDirections(&g, c.flag);
    EXPECT_EQ(Directions(g), c.want) << c.name;
  }
}

TEST(ContourDirection, OpenAndSingleNodeContoursKeepThePairing) {
  GLYPH g(1);
  NODE rec;
  NODE::Init(&rec, 1, nMOVE);  // a lone node first
  rec.SetXY(0, 0, 1, 500, 500);
  g.AppendNode(&rec);
  AddRect(g, 0, 0, 100, 100, true);
  AddRect(g, 20, 20, 80, 80, true);
  // Two closed contours surround this one, so nesting alone would turn it counter-clockwise.
  // Staying clockwise shows that an open contour is left out of the correction.
  AddRect(g, 30, 30, 40, 40, true, true);  // open, inside the counter
  CorrectDirections(&g, 0);
  const std::vector<FLATCONTOUR> c = FlattenContours(&g, 0);
  // The lone node counts as a contour of its own. If it were dropped, every later index would name
  // the wrong contour, so the test stops here on a mismatch.
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].points.size(), 1u);
  EXPECT_GT(Area2(c[1]), 0);  // outer: counter-clockwise
  EXPECT_LT(Area2(c[2]), 0);  // counter: clockwise
  EXPECT_LT(Area2(c[3]), 0);  // open: as drawn
}

TEST(ContourDirection, CurvesAndQuadraticsAreFlattened) {
  GLYPH g(1);
  NODE rec;
  NODE::Init(&rec, 1, nMOVE);
  rec.SetXY(0, 0, 1, 0, 0);
  g.AppendNode(&rec);
  NODE::Init(&rec, 1, nCURVE);  // a clockwise lens: up and over to (100, 0)
  // Points 1 and 2 of a curve node are its control points and point 0 is its end.
  rec.SetXY(1, 0, 1, 0, 100);
  rec.SetXY(2, 0, 1, 100, 100);
  rec.SetXY(0, 0, 1, 100, 0);
  g.AppendNode(&rec);
  EXPECT_TRUE(g.IsOuterContourClockwise(0));
  CorrectDirections(&g, 0);
  EXPECT_FALSE(g.IsOuterContourClockwise(0));
  EXPECT_TRUE(GlyphContainsPoint(0, nullptr, &g, PackShortPoint(50, 50), nullptr));
  // The control points reach y 100, but the curve itself peaks at 3/4 of that, y 75. So (50, 90)
  // is outside the curve though inside its control polygon.
  EXPECT_FALSE(GlyphContainsPoint(0, nullptr, &g, PackShortPoint(50, 90), nullptr));
}

TEST(ContourDirection, ContainsPointIsEvenOddWithComponents) {
  auto o = std::make_unique<GLYPH>(1);
  AddRect(*o, 0, 0, 100, 100, false);
  AddRect(*o, 20, 20, 80, 80, true);
  EXPECT_TRUE(GlyphContainsPoint(0, nullptr, o.get(), PackShortPoint(10, 50), nullptr));
  EXPECT_FALSE(GlyphContainsPoint(0, nullptr, o.get(), PackShortPoint(50, 50), nullptr));
  GLYPH two(1);
  AddRect(two, 0, 0, 100, 100, false);
  AddRect(two, 50, 50, 150, 150, false);
  // (75, 75) is inside both squares, which turn the same way. Two enclosing contours make an even
  // count, so the point is outside; a rule that added up directions would call it inside.
  EXPECT_FALSE(GlyphContainsPoint(0, nullptr, &two, PackShortPoint(75, 75), nullptr));
  EXPECT_TRUE(GlyphContainsPoint(0, nullptr, &two, PackShortPoint(25, 25), nullptr));
  // A composite of the O shifted right by 200.
  EXARRAY<GLYPH*> glyphs;
  *glyphs.GetAt(0) = o.get();
  GLYPH comp(1);
  comp.components = new EXARRAY<SEACDATA>();
  SEACDATA s;
  s.index = 0;
  s.shift[0] = PackShortPoint(200, 0);
  *comp.components->GetAt(0) = s;
  // The component's shift is taken off before the test: (210, 50) becomes (10, 50) in the O's
  // ring, and (250, 50) below becomes (50, 50) in its counter. The unshifted (10, 50) hits
  // nothing, as the composite has no nodes of its own.
  EXPECT_TRUE(GlyphContainsPoint(0, nullptr, &comp, PackShortPoint(210, 50), &glyphs));
  EXPECT_FALSE(GlyphContainsPoint(0, nullptr, &comp, PackShortPoint(10, 50), &glyphs));
  EXPECT_FALSE(GlyphContainsPoint(0, nullptr, &comp, PackShortPoint(250, 50), &glyphs));
  GLYPH empty(1);
  EXPECT_FALSE(GlyphContainsPoint(0, nullptr, &empty, 0, nullptr));
}

// The directions of real glyphs (DejaVu Sans, quadratic outlines with
// nested counters, islands and overlapping parts) are those that testing
// every contour's first and middle points against every other contour
// gives.
TEST(ContourDirection, RealGlyphsNestAsPointTestsSay) {
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  FreeTypeFont font(path);
  if (!font.ok()) GTEST_SKIP() << "no DejaVu Sans";
  int compared = 0;
  for (int gid = 0; gid < std::min(font.GlyphCount(), 2500); ++gid) {
    GLYPH g(1);
    if (!font.Load(gid, &g)) continue;
    const std::vector<FLATCONTOUR> contours = FlattenContours(&g, 0);
    if (contours.size() < 2) continue;
    // All false stands for counter-clockwise, the outermost direction under flag 0. Each contour
    // found around contour j then flips its entry once.
    std::vector<bool> want(contours.size(), false);
    for (size_t i = 0; i < contours.size(); ++i)
      for (size_t j = 0; j < contours.size(); ++j) {
        const auto& pj = contours[j].points;
        // An empty contour has no first or middle point to read, so it is passed over before
        // front() is called.
        if (i == j || pj.empty()) continue;
        const std::vector<const std::vector<LONGPOINT>*> region{&contours[i].points};
        if (PointInPolygons(region, pj.front().x, pj.front().y) &&
            PointInPolygons(region, pj[pj.size() / 2].x, pj[pj.size() / 2].y))
          want[j] = !want[j];
      }
    // Open contours and those without area keep the direction they were drawn in, whatever the
    // nesting count said. The contours were flattened before the correction, so this reads the
    // original direction.
    for (size_t k = 0; k < contours.size(); ++k)
      if (contours[k].open || Area2(contours[k]) == 0) want[k] = Area2(contours[k]) < 0;
    CorrectDirections(&g, 0);
    EXPECT_EQ(Directions(g), want) << "glyph " << gid << " " << font.Name(gid);
    ++compared;
  }
  // Keeps the test from passing when glyphs fail to load or hardly any has two contours.
  EXPECT_GT(compared, 500);
}

}  // namespace
