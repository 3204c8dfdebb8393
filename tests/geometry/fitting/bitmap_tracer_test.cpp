#include "geometry/fitting/bitmap_tracer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/outline/contour.h"
#include "support/cairo_outline.h"
#include "support/freetype_raster.h"
#include "support/outline_builder.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// An image from rows drawn top row first: '#' is ink (a clear, 0 bit),
// anything else paper (a set bit).
IMAGE Picture(const std::vector<std::string>& rows) {
  IMAGE im;
  im.Allocate(int(rows[0].size()), int(rows.size()));
  im.Clear(1);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') im.SetPixel(int(x), int(y), 0);
  return im;
}

struct Traced {
  int code = -1;
  std::unique_ptr<CONTOUR> contour;
  std::list<RECORD> records;
};

Traced Trace(IMAGE& im, int mode, int tolerance = 1, float scale = 1) {
  TRACEPARAMS p;
  p.image = &im;
  p.curveMode = mode;
  p.tolerance = tolerance;
  p.scale = scale;
  Traced t;
  t.code = TraceImage(&p);
  t.contour.reset(p.result);
  BITMAPTRACER tracer;
  tracer.SetParameters(p);
  tracer.SetStep(p.tolerance);
  tracer.Run(&im);
  t.records = tracer.result;
  return t;
}

TEST(BitmapTracer, EmptyAndFullImagesGiveNothing) {
  IMAGE full = Picture({"....", "....", "...."});
  Traced t = Trace(full, 3);
  EXPECT_EQ(t.code, 0);
  ASSERT_TRUE(t.contour);
  EXPECT_EQ(t.contour->nodeCount, 0);

  TRACEPARAMS p;
  EXPECT_EQ(TraceImage(&p), 0);
  EXPECT_EQ(p.result, nullptr);
  EXPECT_EQ(TraceImage(nullptr), 0);
}

TEST(BitmapTracer, SinglePixelIsADotInCurveModesOnly) {
  IMAGE im = Picture({".....", ".....", "..#..", ".....", "....."});
  Traced t = Trace(im, 3);
  // On-curve points one pixel above and below (2, 2), the upper one
  // repeated at the end, four control points between; the boundary's first
  // sample is clear, so the dot comes out in reverse order.
  EXPECT_EQ(Dump(*t.contour), (Rows{{nMOVE, 2, 3}, {nCURVE, 2, 1, 1, 3, 1, 1}, {nCURVE, 2, 3, 3, 1, 3, 3}}));
  EXPECT_EQ(t.records.front().code, 1);
  EXPECT_EQ(Trace(im, 1).contour->nodeCount, 0);
}

TEST(BitmapTracer, RectangleInPolygonModeIsOneClosedPolygon) {
  IMAGE im = Picture({"........", ".#####..", ".#####..", ".#####..", "........"});
  Traced t = Trace(im, 1);
  ASSERT_GE(t.records.size(), 5u);
  EXPECT_EQ(t.records.front().code, 1);
  EXPECT_EQ(t.records.back().x, t.records.front().x);
  EXPECT_EQ(t.records.back().y, t.records.front().y);
  for (const RECORD& r : t.records) EXPECT_NE(r.code, 14);
  EXPECT_EQ(CountContours(*t.contour), 1);
  for (int i = 1; i < t.contour->nodeCount; ++i) EXPECT_EQ(t.contour->GetNode(i)->Type(), nLINE);
  // The polygon lies on the ink's boundary: columns 1 to 5, rows 1 to 3
  // (counted from the bottom).
  int16_t box[4];
  t.contour->GetBoundingBox(box, 0);
  EXPECT_EQ(box[0], 1);
  EXPECT_EQ(box[2], 5);
  EXPECT_EQ(box[1], 1);
  EXPECT_EQ(box[3], 3);
}

TEST(BitmapTracer, InkTouchingTheBorderIsClosedAlongIt) {
  IMAGE im = Picture({"####....", "####....", "####....", "........"});
  Traced t = Trace(im, 1);
  ASSERT_EQ(CountContours(*t.contour), 1);
  int16_t box[4];
  t.contour->GetBoundingBox(box, 0);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[3], 3);
}

TEST(BitmapTracer, ToleranceStepsTheSamples) {
  std::vector<std::string> rows(20, std::string(20, '.'));
  for (int y = 3; y < 17; ++y)
    for (int x = 4; x < 15; ++x) rows[size_t(y)][size_t(x)] = '#';
  IMAGE im = Picture(rows);
  Traced t = Trace(im, 1, 2);
  ASSERT_GT(t.records.size(), 3u);
  for (const RECORD& r : t.records) {
    EXPECT_EQ(int(r.x) % 2, 0);
    EXPECT_EQ(int(r.y) % 2, 0);
  }
  // A tolerance below 1 is taken as 1 (it would never advance the scan).
  EXPECT_EQ(Trace(im, 1, 0).code, 0);
  EXPECT_EQ(Trace(im, 1, -3).code, 0);
}

TEST(BitmapTracer, CoordinatesBeyondSixteenBitsFail) {
  IMAGE im = Picture({"......", "..##..", "..##..", "......"});
  Traced t = Trace(im, 1, 1, 20000.0f);
  EXPECT_EQ(t.code, 5000);
  EXPECT_FALSE(t.contour);
  // A progress callback's answer stops the trace.
  TRACEPARAMS p;
  p.image = &im;
  p.progress = [](int, int) { return 77; };
  EXPECT_EQ(TraceImage(&p), 77);
  EXPECT_EQ(p.result, nullptr);
}

TEST(BitmapTracer, NoiseTracesInEveryModeWithClosedContours) {
  // Many tiny and ragged boundaries: every contour comes out closed.
  uint32_t seed = 12345;
  std::vector<std::string> rows(48, std::string(48, '.'));
  for (auto& row : rows)
    for (char& c : row) {
      seed = seed * 1103515245u + 12345u;
      c = (seed >> 16) % 3 == 0 ? '#' : '.';
    }
  IMAGE im = Picture(rows);
  for (int mode : {1, 2, 3})
    for (int tolerance : {1, 2, 3}) {
      Traced t = Trace(im, mode, tolerance);
      ASSERT_EQ(t.code, 0);
      auto r = t.records.begin();
      while (r != t.records.end()) {
        ASSERT_EQ(r->code, 1) << mode;
        const RECORD start = *r;
        auto e = std::next(r);
        while (e != t.records.end() && e->code != 1) ++e;
        const RECORD& last = *std::prev(e);
        EXPECT_EQ(last.x, start.x);
        EXPECT_EQ(last.y, start.y);
        r = e;
      }
    }
}

// FreeType's monochrome glyphs of DejaVu Sans at 200 pixels traced, the
// traced contours filled again at the same scale (pixel centres on the
// sample grid): they differ from the source only within 2 pixels of an
// edge. The traced outline runs through the centres of the boundary
// samples, so about half of the boundary pixels' centres lie on it and
// fall either way: 2.8 to 5.3 % of the ink differ (measured), hence the
// bound of 6 %.
TEST(BitmapTracer, TracedGlyphsFillLikeTheirBitmaps) {
  FreeTypeFont font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (!font.ok()) GTEST_SKIP() << "DejaVu Sans missing";
  for (char32_t ch : {U'g', U'R', U'8'}) {
    FtGlyphRaster r;
    ASSERT_TRUE(LoadRaster(font, ch, 200, r));
    IMAGE im;
    im.Allocate(r.width, r.rows);
    im.Clear(1);
    CairoRaster source;
    source.width = r.width;
    source.height = r.rows;
    source.pixels.assign(size_t(r.width) * r.rows, 0);
    for (int y = 0; y < r.rows; ++y)
      for (int x = 0; x < r.width; ++x)
        if (r.oracle[size_t(y) * r.width + x]) {
          im.SetPixel(x, r.rows - 1 - y, 0);
          source.pixels[size_t(r.rows - 1 - y) * r.width + x] = 1;
        }
    for (int mode : {3, 1}) {
      Traced t = Trace(im, mode);
      ASSERT_EQ(t.code, 0);
      CairoView v;
      v.unitsPerPixel = 1;
      v.left = -0.5;
      v.bottom = -0.5;
      v.width = r.width;
      v.height = r.rows;
      const CairoRaster traced = DrawContour(*t.contour, 0, v);
      const RasterDifference d = CompareRasters(source, traced, 2);
      EXPECT_EQ(d.awayFromEdges, 0) << char(ch) << " mode " << mode;
      EXPECT_LE(d.differing, source.Ink() * 6 / 100) << char(ch) << " mode " << mode << " ink " << source.Ink();
    }
  }
}

}  // namespace
