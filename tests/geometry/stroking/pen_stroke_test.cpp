#include "geometry/stroking/pen_stroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "formats/fontlist/open_font_list.h"
#include "geometry/stroking/offset_paths.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/cairo_outline.h"
#include "support/outline_builder.h"
#include "support/type1_font.h"

namespace {

STROKEOPTIONS RoundPen(int width) {
  STROKEOPTIONS o;
  o.width = width;
  return o;
}

TEST(PenStroke, PenIsANineteenGonOfTheHalfWidth) {
  for (double angle : {0.0, 30.0, 77.0}) {
    PENPOLYGON pen;
    pen.InitAndBuild(10, 1.0, angle);
    ASSERT_EQ(pen.Count(), 19);
    for (const LONGPOINT& v : pen.vertices) EXPECT_NEAR(v.Length(), 160, 0.75) << angle;
  }
  // A flat pen: the second axis times the ratio.
  PENPOLYGON flat;
  flat.InitAndBuild(10, 0.25, 0);
  for (const LONGPOINT& v : flat.vertices) EXPECT_LE(std::abs(v.y), 40);
}

TEST(PenStroke, StraightStrokeHasRoundOrFlatEnds) {
  CONTOUR line(1);
  Add(line, Pt(nMOVE | nOPEN, 0, 0));
  Add(line, Pt(nLINE, 200, 0));
  // The ink's extent at one unit per pixel: round caps reach the pen's
  // radius beyond the ends, flat caps stop at them (the pen touches the
  // sides at the ends of its diameter across the path).
  struct {
    int cap;
    bool roundStart, roundEnd;
  } cases[] = {{3, true, true}, {0, false, false}, {1, true, false}, {2, false, true}};
  for (const auto& k : cases) {
    STROKEOPTIONS o = RoundPen(40);
    o.cap = k.cap;
    std::unique_ptr<CONTOUR> c(ExpandStroke(&line, 0, &o, 1));
    ASSERT_EQ(CountContours(*c), 1) << k.cap;
    CairoView v;
    v.unitsPerPixel = 1;
    v.left = -50;
    v.bottom = -50;
    v.width = 300;
    v.height = 100;
    const CairoRaster r = DrawContour(*c, 0, v);
    int left = 1000, right = -1000, top = -1000, bottom = 1000;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        if (r.pixels[size_t(y) * r.width + x]) {
          left = std::min(left, x - 50);
          right = std::max(right, x - 50 + 1);
          top = std::max(top, 50 - y);
          bottom = std::min(bottom, 50 - y - 1);
        }
    if (k.roundStart) {
      EXPECT_NEAR(left, -20, 1) << k.cap;
    } else {
      EXPECT_NEAR(left, 0, 1) << k.cap;
    }
    if (k.roundEnd) {
      EXPECT_NEAR(right, 220, 1) << k.cap;
    } else {
      EXPECT_NEAR(right, 200, 1) << k.cap;
    }
    EXPECT_NEAR(bottom, -20, 1) << k.cap;
    EXPECT_NEAR(top, 20, 1) << k.cap;
  }
}

// The round-brush sub-tool builds its pen first and then sets its path to 2
// cells per unit: the pen follows the path's grid, so the stroke keeps the
// brush's width whatever grid the pen was built for.
TEST(PenStroke, PenFollowsThePathGrid) {
  for (int grid : {16, 2}) {
    PENPOLYGON pen;
    pen.InitAndBuild(15, 1.0, 0);
    STROKEPATH path;
    path.grid = grid;
    path.cell = 1.0 / grid;
    const uint32_t mouse[] = {PackShortPoint(0, 0), PackShortPoint(100, 0), PackShortPoint(200, 0)};
    path.SetPoints(mouse, 3);
    CONTOUR out(1);
    path.BuildOutline(&out, pen, 0, 0, kStrokeFitCurves | kStrokeFlatStart | kStrokeFlatEnd);
    int16_t box[4];
    out.GetBoundingBox(box, 0);
    EXPECT_EQ(box[0], 0) << grid;
    EXPECT_EQ(box[2], 200) << grid;
    EXPECT_NEAR(box[1], -15, 1) << grid;
    EXPECT_NEAR(box[3], 15, 1) << grid;
  }
}

TEST(PenStroke, ClosedSquareGivesTwoContoursWithSharpCorners) {
  CONTOUR sq(1);
  AddSquare(sq, 0, 0, 400);
  STROKEOPTIONS o = RoundPen(40);
  o.join = 2;  // bevelled: the outer corners are cut, the inner ones meet
  std::unique_ptr<CONTOUR> c(ExpandStroke(&sq, 0, &o, 1));
  ASSERT_EQ(CountContours(*c), 2);
  // The inner contour's corners lie at (20, 20) .. (380, 380).
  bool inner[4] = {};
  for (int i = 0; i < c->nodeCount; ++i) {
    const NODE* n = c->GetNode(i);
    const int x = n->X(0, 0, 1), y = n->Y(0, 0, 1);
    for (int k = 0; k < 4; ++k) {
      const int cx = (k & 1) ? 380 : 20, cy = (k & 2) ? 380 : 20;
      inner[k] = inner[k] || (std::abs(x - cx) <= 1 && std::abs(y - cy) <= 1);
    }
  }
  for (bool b : inner) EXPECT_TRUE(b);
}

TEST(PenStroke, WidthProfilesTaperTheStroke) {
  STROKEPATH path;
  const LONGPOINT pts[] = {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}};
  path.SetLongPoints(pts, 5);
  path.ApplyWidthProfile(StrokeWidthProfiles[3], 5);
  EXPECT_EQ(path.points.front().value, 1024);
  EXPECT_EQ(path.points[2].value, 512);
  EXPECT_EQ(path.points.back().value, 0);
  path.ApplyWidthProfile(StrokeWidthProfiles[0], 5);
  for (const auto& p : path.points) EXPECT_EQ(p.value, 1024);

  // The tapered stroke ends in a point: no ink beyond the path's end.
  CONTOUR line(1);
  Add(line, Pt(nMOVE | nOPEN, 0, 0));
  Add(line, Pt(nLINE, 400, 0));
  STROKEOPTIONS o = RoundPen(40);
  o.profile = 3;
  std::unique_ptr<CONTOUR> c(ExpandStroke(&line, 0, &o, 1));
  int16_t box[4];
  c->GetBoundingBox(box, 0);
  EXPECT_LE(box[2], 401);
  // A profile index outside the table is taken as its last entry.
  o.profile = 99;
  std::unique_ptr<CONTOUR> clamped(ExpandStroke(&line, 0, &o, 1));
  o.profile = 6;
  std::unique_ptr<CONTOUR> six(ExpandStroke(&line, 0, &o, 1));
  EXPECT_EQ(Dump(*clamped), Dump(*six));
}

TEST(PenStroke, SelectionLimitsTheStrokedContours) {
  CONTOUR c(1);
  AddSquare(c, 0, 0, 100);
  AddSquare(c, 300, 0, 100);
  c.GetNode(5)->header |= nSELECTED;
  std::unique_ptr<CONTOUR> r(ExpandStroke(&c, 0, nullptr, 0));
  // The first square comes through unchanged, the second as two contours.
  ASSERT_EQ(CountContours(*r), 3);
  EXPECT_EQ(Dump(*r)[0], (std::vector<int>{nMOVE, 0, 0}));
  EXPECT_EQ(Dump(*r)[3], (std::vector<int>{nLINE, 0, 100}));
  std::unique_ptr<CONTOUR> all(ExpandStroke(&c, 0, nullptr, 1));
  EXPECT_EQ(CountContours(*all), 4);
}

// ExpandStroke with a round pen of width 40 against Cairo's round-joined,
// round-capped stroke of the same contours, both rasterised at 4 units per
// pixel: what differs lies on an edge and is at most 1 % of the ink (0.3 to
// 0.9 % measured; Cairo's own stroke keeps to 0.1 pixel).
void CompareWithCairo(const FONT& font, const char* names[], int count) {
  for (int k = 0; k < count; ++k) {
    const GLYPH* g = font.GetGlyphByName(names[k]);
    ASSERT_TRUE(g) << names[k];
    CONTOUR source(1);
    source.AssignAnyLayers(g, 0);
    STROKEOPTIONS o = RoundPen(40);
    std::unique_ptr<CONTOUR> stroked(ExpandStroke(&source, 0, &o, 1));
    int16_t box[4];
    source.GetBoundingBox(box, 0);
    CairoView v;
    v.left = box[0] - 60;
    v.bottom = box[1] - 60;
    v.width = int((box[2] - box[0] + 120) / 4);
    v.height = int((box[3] - box[1] + 120) / 4);
    const CairoRaster ours = DrawContour(*stroked, 0, v);
    const CairoRaster theirs = DrawContour(source, 0, v, 40);
    const RasterDifference d = CompareRasters(theirs, ours);
    EXPECT_EQ(d.awayFromEdges, 0) << names[k];
    EXPECT_LE(d.differing, theirs.Ink() / 100) << names[k] << ": " << d.differing << " of " << theirs.Ink();
  }
}

TEST(PenStroke, MatchesCairoStrokesOfUrwGlyphs) {
  std::unique_ptr<FONT> font = LoadType1Font("NimbusSans-Regular");
  if (!font) GTEST_SKIP() << "URW fonts missing";
  const char* names[] = {"o", "R", "g", "eight", "A", "S", "ampersand"};
  CompareWithCairo(*font, names, 7);
}

TEST(PenStroke, MatchesCairoStrokesOfDejaVuGlyphs) {
  int code = 0;
  std::unique_ptr<FONT> font(
      TheFontList().ReadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &code, 0, 0));
  if (!font) GTEST_SKIP() << "DejaVu Sans missing";
  const char* names[] = {"o", "R", "g", "eight", "a"};
  CompareWithCairo(*font, names, 5);
}

}  // namespace
