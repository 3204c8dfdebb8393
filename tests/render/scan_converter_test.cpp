#include "render/scan_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/freetype_raster.h"

namespace {

struct Bitmap {
  SCANBITMAP scan;
  std::vector<uint8_t> bytes;
  Bitmap(int width, int rows) {
    scan.width = width;
    scan.rows = rows;
    scan.bytesPerRow = ((width + 15) >> 4) * 2;
    bytes.assign(size_t(scan.bytesPerRow * rows), 0);
    scan.buffer = bytes.data();
    scan.size = int32_t(bytes.size());
  }
  bool At(int c, int r) const { return (bytes[size_t(r * scan.bytesPerRow + c / 8)] >> (7 - c % 8)) & 1; }
  int Count() const {
    int n = 0;
    for (int r = 0; r < scan.rows; ++r)
      for (int c = 0; c < scan.width; ++c) n += At(c, r);
    return n;
  }
};

class ScanConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScanConvReset();
    pool_.assign(65536 / 4, 0);
    ASSERT_EQ(ScanConvInit(pool_.data(), 65536), 1);
  }
  void TearDown() override { ScanConvReset(); }

  std::vector<int32_t> pool_;
};

// Differences against FreeType's bitmap: all of them, and those that are
// not on the oracle's edge (no neighbour, diagonals included, of the other
// colour).
struct RasterDiff {
  int total = 0;
  int inner = 0;
};

RasterDiff Compare(const FtGlyphRaster& g, const std::vector<uint8_t>& bytes, int bytesPerRow) {
  RasterDiff d;
  auto oracle = [&](int c, int r) -> int {
    if (c < 0 || r < 0 || c >= g.width || r >= g.rows) return 0;
    return g.oracle[size_t(r * g.width + c)];
  };
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.width; ++c) {
      int ours = (bytes[size_t(r * bytesPerRow + c / 8)] >> (7 - c % 8)) & 1;
      int theirs = oracle(c, r);
      if (ours == theirs) continue;
      ++d.total;
      bool edge = false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) edge = edge || oracle(c + dc, r + dr) != theirs;
      if (!edge) ++d.inner;
    }
  return d;
}

// FreeType's monochrome rasteriser with smart drop-out control is the
// oracle: glyphs of TrueType (quadratic) and PostScript (cubic, flattened
// here) fonts from 9 to 100 pixels per em, at both precisions.
constexpr int kEdgePixelsPerGlyph = 20;

TEST_F(ScanConverterTest, MatchesFreeTypeOnRealGlyphs) {
  struct FontCase {
    const char* path;
    const char32_t* text;
  };
  const FontCase fonts[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U"aegkmosBRW&@%8"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf", U"afgjQSxz"},
      {"/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1", U"aegkmosBRW&8"},
      {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf", U"agQRS@"},
  };
  for (const FontCase& font : fonts) {
    FreeTypeFont face(font.path);
    ASSERT_TRUE(face.ok()) << font.path;
    for (int ppem : {9, 12, 17, 24, 48, 100}) {
      for (const char32_t* p = font.text; *p; ++p) {
        FtGlyphRaster g;
        ASSERT_TRUE(LoadRaster(face, *p, ppem, g)) << font.path;
        SCANOUTLINE outline = g.Outline();
        for (int high : {1, 0}) {
          Bitmap bm(g.width, g.rows);
          ScanConvSetPrecision(high);
          ASSERT_EQ(ScanConvRender(&outline, &bm.scan, 5), 1);
          RasterDiff d = Compare(g, bm.bytes, bm.scan.bytesPerRow);
          // Pixels whose sample point lies within rounding distance of the
          // outline, and the choice of pixel for a drop-out (this converter
          // takes the one at the ceiling of the gap's middle, FreeType the
          // nearest), may differ; nothing inside or outside the shape may.
          std::string where = std::string(font.path) + " " + std::to_string(ppem) + " U+" +
                              std::to_string(uint32_t(*p)) + (high ? " high" : " low");
          EXPECT_EQ(d.inner, 0) << where;
          EXPECT_LE(d.total, kEdgePixelsPerGlyph) << where;
        }
      }
    }
  }
}

// Distance in pixels from the sample point of pixel (c, r) to the outline,
// its arcs cut into 32 chords each.
double DistanceToOutline(const ScanPoints& g, int c, int r) {
  const double px = c, py = r;
  double best = 1e9;
  auto segment = [&](double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0, l = dx * dx + dy * dy;
    double t = l > 0 ? ((px - x0) * dx + (py - y0) * dy) / l : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    best = std::min(best, std::hypot(x0 + t * dx - px, y0 + t * dy - py));
  };
  size_t start = 0;
  for (int16_t end : g.ends) {
    const size_t n = size_t(end) + 1 - start;
    auto X = [&](size_t i) { return g.x[start + i % n] / 64.0; };
    auto Y = [&](size_t i) { return g.y[start + i % n] / 64.0; };
    auto on = [&](size_t i) { return i % n == 0 || (g.flags[start + i % n] & 1); };
    double x0 = X(0), y0 = Y(0);
    for (size_t i = 1; i <= n; ++i) {
      if (on(i)) {
        segment(x0, y0, X(i), Y(i));
        x0 = X(i), y0 = Y(i);
        continue;
      }
      const double cx = X(i), cy = Y(i);
      double ex = (cx + X(i + 1)) / 2, ey = (cy + Y(i + 1)) / 2;
      if (on(i + 1)) ex = X(i + 1), ey = Y(i + 1), ++i;
      double lx = x0, ly = y0;
      for (int k = 1; k <= 32; ++k) {
        const double t = k / 32.0, u = 1 - t;
        const double qx = u * u * x0 + 2 * u * t * cx + t * t * ex, qy = u * u * y0 + 2 * u * t * cy + t * t * ey;
        segment(lx, ly, qx, qy);
        lx = qx, ly = qy;
      }
      x0 = ex, y0 = ey;
    }
    start = size_t(end) + 1;
  }
  return best;
}

// Every outline of DejaVu Sans at 24 pixels per em, each setting against
// FreeType's rasteriser in the same setting: high precision against its
// high precision (both sweep rows and columns), low precision against its
// low precision sweeping rows only, which is what the low setting is.
// Pixels may differ where the two round differently or choose another
// drop-out pixel:
// - crossings come from truncating divisions, up to 2/64 pixel behind at
//   6 sub-pixel bits (FreeType rounds the first step of a line), and arcs
//   are cut into chords up to S high;
// - a drop-out sets the sample point after the gap, FreeType's the one
//   nearer its middle; a span one pixel wide between two sample points
//   sets only its left pixel.
// So every differing pixel lies within a pixel of the outline, and they
// are at most 0.5 % of the set pixels (measured: 0.33 % high, 0.40 % low,
// in 685 and 1,344 of the 6,190 glyphs). FreeType's own default at this
// size, low precision with a column sweep, differs from the low setting in
// 0.87 % of the pixels: the other half are the ends and thin horizontal
// strokes that only a column sweep keeps, which the low setting leaves to
// the high one by design.
TEST_F(ScanConverterTest, WholeFontWithinTheToleranceOfEachPrecision) {
  constexpr double kMaxDifferingShare = 0.005;
  FreeTypeFont face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_TRUE(face.ok());
  for (int high : {1, 0}) {
    SCOPED_TRACE(high ? "high precision" : "low precision");
    ScanConvSetPrecision(high);
    long set = 0, differing = 0, failed = 0;
    double farthest = 0;
    for (int index = 0; index < face.GlyphCount(); ++index) {
      FtGlyphRaster g;
      if (!LoadRasterIndex(face, FT_UInt(index), 24, g,
                           high ? RasterOracle::kHighPrecision : RasterOracle::kLowPrecisionRowsOnly))
        continue;
      SCANOUTLINE outline = g.Outline();
      Bitmap bm(g.width, g.rows);
      if (ScanConvRender(&outline, &bm.scan, 5) != 1) {
        ADD_FAILURE() << "glyph " << index << ": error " << ScanConvGetLastError();
        ++failed;
        continue;
      }
      for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.width; ++c) {
          const int theirs = g.oracle[size_t(r * g.width + c)];
          set += theirs;
          if (bm.At(c, r) == bool(theirs)) continue;
          ++differing;
          farthest = std::max(farthest, DistanceToOutline(g, c, r));
        }
    }
    EXPECT_EQ(failed, 0);
    EXPECT_GT(set, 500000);
    EXPECT_LE(double(differing) / double(set), kMaxDifferingShare) << differing << " of " << set;
    EXPECT_LT(farthest, 1.0);
  }
}

// Polygon contours given in pixels, all points on-curve.
struct Poly : ScanPoints {
  void Contour(std::initializer_list<std::pair<double, double>> pts) {
    for (auto [px, py] : pts) {
      x.push_back(int32_t(px * 64));
      y.push_back(int32_t(py * 64));
      flags.push_back(1);
    }
    ends.push_back(int16_t(x.size() - 1));
  }
};

Poly Box(double x0, double y0, double x1, double y1) {
  Poly p;
  p.Contour({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  return p;
}

// The set pixels as "column,row" strings, for readable expectations.
std::vector<std::string> Pixels(const Bitmap& bm) {
  std::vector<std::string> out;
  for (int r = 0; r < bm.scan.rows; ++r)
    for (int c = 0; c < bm.scan.width; ++c)
      if (bm.At(c, r)) out.push_back(std::to_string(c) + "," + std::to_string(r));
  return out;
}

std::vector<std::string> Column(int c, int r0, int r1) {
  std::vector<std::string> out;
  for (int r = r0; r <= r1; ++r) out.push_back(std::to_string(c) + "," + std::to_string(r));
  return out;
}

TEST_F(ScanConverterTest, DropOutModesOnAThinStem) {
  // A stem 0.3 pixels wide between the sample columns 3 and 4, rows 1 to 10.
  Poly stem = Box(3.2, 0.5, 3.5, 10.5);
  SCANOUTLINE o = stem.Outline();
  struct Case {
    int mode;
    std::vector<std::string> pixels;
  };
  const Case cases[] = {
      {0, {}},  // no drop-out control: the stem vanishes
      {3, {}},
      {1, Column(3, 1, 10)},  // the pixel before the gap
      {2, Column(3, 2, 9)},   // ... sparing the stub ends
      {4, Column(4, 1, 10)},  // the ceiling of the gap's middle
      {5, Column(4, 2, 9)},
  };
  for (int high : {0, 1})
    for (const Case& c : cases) {
      Bitmap bm(8, 12);
      ScanConvSetPrecision(high);
      ASSERT_EQ(ScanConvRender(&o, &bm.scan, c.mode), 1);
      EXPECT_EQ(Pixels(bm), c.pixels) << "mode " << c.mode << " high " << high;
    }
}

TEST_F(ScanConverterTest, ThinHorizontalBarsNeedTheColumnPass) {
  Poly bar = Box(0.5, 3.2, 10.5, 3.5);
  SCANOUTLINE o = bar.Outline();
  Bitmap low(12, 8), high(12, 8);
  ScanConvSetPrecision(0);
  ASSERT_EQ(ScanConvRender(&o, &low.scan, 5), 1);
  EXPECT_EQ(low.Count(), 0);
  ScanConvSetPrecision(1);
  ASSERT_EQ(ScanConvRender(&o, &high.scan, 5), 1);
  std::vector<std::string> row;
  for (int c = 2; c <= 9; ++c) row.push_back(std::to_string(c) + ",4");
  EXPECT_EQ(Pixels(high), row);
}

TEST_F(ScanConverterTest, SpansTouchingSamplePoints) {
  // The row pass alone (the column pass would add the ends of the
  // horizontal edges that lie exactly on sample column 4).
  ScanConvSetPrecision(0);
  // Left end on a sample point, right end before the next: set in every mode.
  Poly narrow = Box(3.0, 0.5, 3.4, 3.5);
  SCANOUTLINE o1 = narrow.Outline();
  Bitmap a(8, 5);
  ASSERT_EQ(ScanConvRender(&o1, &a.scan, 0), 1);
  EXPECT_EQ(Pixels(a), Column(3, 1, 3));
  // Exactly one pixel wide with both ends on sample points: only the left pixel.
  Poly one = Box(3.0, 0.5, 4.0, 3.5);
  SCANOUTLINE o2 = one.Outline();
  Bitmap b(8, 5);
  ASSERT_EQ(ScanConvRender(&o2, &b.scan, 0), 1);
  EXPECT_EQ(Pixels(b), Column(3, 1, 3));
  // Two pixels wide: both.
  Poly two = Box(3.0, 0.5, 4.5, 1.5);
  SCANOUTLINE o3 = two.Outline();
  Bitmap c(8, 5);
  ASSERT_EQ(ScanConvRender(&o3, &c.scan, 0), 1);
  EXPECT_EQ(Pixels(c), (std::vector<std::string>{"3,1", "4,1"}));
}

// A contour of one point draws nothing and does not stop the glyph (DejaVu
// Sans' U+A781 is one beside a rectangle). The render before leaves its
// runs in the pool, where a stale run header once made the converter fail
// with a negative height.
TEST_F(ScanConverterTest, SinglePointContoursDrawNothing) {
  const std::pair<double, double> rect[] = {{2.5, 1.5}, {2.5, 9.5}, {5.5, 9.5}, {5.5, 1.5}};
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> extra;
    bool first;
  };
  const Case cases[] = {
      {"point first", {{4.2, 11.1}}, true},
      {"point last", {{4.2, 11.1}}, false},
      {"point on a sample point", {{4.0, 11.0}}, true},
  };
  for (int high : {0, 1}) {
    ScanConvSetPrecision(high);
    Poly alone;
    alone.Contour({rect[0], rect[1], rect[2], rect[3]});
    SCANOUTLINE o = alone.Outline();
    Bitmap expected(10, 12);
    ASSERT_EQ(ScanConvRender(&o, &expected.scan, 5), 1);
    ASSERT_EQ(expected.Count(), 3 * 8);
    for (const Case& c : cases) {
      Poly p;
      auto addExtra = [&] {
        for (auto pt : c.extra) {
          p.x.push_back(int32_t(pt.first * 64));
          p.y.push_back(int32_t(pt.second * 64));
          p.flags.push_back(1);
        }
        p.ends.push_back(int16_t(p.x.size() - 1));
      };
      if (c.first) addExtra();
      p.Contour({rect[0], rect[1], rect[2], rect[3]});
      if (!c.first) addExtra();
      SCANOUTLINE po = p.Outline();
      Bitmap bm(10, 12);
      EXPECT_EQ(ScanConvRender(&po, &bm.scan, 5), 1)
          << c.what << " high " << high << ": error " << ScanConvGetLastError();
      EXPECT_EQ(bm.bytes, expected.bytes) << c.what << " high " << high;
    }
  }
}

TEST_F(ScanConverterTest, HolesAndBothContourDirections) {
  // A square ring drawn counter-clockwise outside and clockwise inside,
  // then the same with both directions reversed.
  for (bool reversed : {false, true}) {
    Poly ring;
    if (!reversed) {
      ring.Contour({{0.5, 0.5}, {8.5, 0.5}, {8.5, 8.5}, {0.5, 8.5}});
      ring.Contour({{2.5, 2.5}, {2.5, 6.5}, {6.5, 6.5}, {6.5, 2.5}});
    } else {
      ring.Contour({{0.5, 0.5}, {0.5, 8.5}, {8.5, 8.5}, {8.5, 0.5}});
      ring.Contour({{2.5, 2.5}, {6.5, 2.5}, {6.5, 6.5}, {2.5, 6.5}});
    }
    SCANOUTLINE o = ring.Outline();
    Bitmap bm(10, 10);
    ScanConvSetPrecision(1);
    ASSERT_EQ(ScanConvRender(&o, &bm.scan, 5), 1);
    EXPECT_EQ(bm.Count(), 64 - 16) << reversed;
    EXPECT_FALSE(bm.At(4, 4));
    EXPECT_TRUE(bm.At(1, 1));
    EXPECT_TRUE(bm.At(8, 8));
  }
}

TEST_F(ScanConverterTest, EmptyInputsTargetsAndExistingBits) {
  Bitmap bm(16, 16);
  bm.bytes[0] = 0x80;  // a bit already set stays set
  SCANOUTLINE none;
  EXPECT_EQ(ScanConvRender(&none, &bm.scan, 5), 1);
  Poly flat;
  flat.Contour({{1, 3}, {9, 3}, {5, 3}});
  SCANOUTLINE o = flat.Outline();
  EXPECT_EQ(ScanConvRender(&o, &bm.scan, 5), 1);
  EXPECT_EQ(bm.Count(), 1);

  // A null target draws into the previous call's target.
  Poly box = Box(2.5, 2.5, 5.5, 4.5);
  SCANOUTLINE b = box.Outline();
  EXPECT_EQ(ScanConvRender(&b, nullptr, 5), 1);
  EXPECT_EQ(bm.Count(), 1 + 6);
  EXPECT_TRUE(bm.At(0, 0));

  // Contour ends beyond the points are refused.
  Poly bad = Box(1.5, 1.5, 3.5, 3.5);
  bad.ends[0] = 9;
  SCANOUTLINE ob = bad.Outline();
  EXPECT_EQ(ScanConvRender(&ob, &bm.scan, 5), 0);
  EXPECT_EQ(ScanConvGetLastError(), kScanErrInvalid);

  // Rows too short for the width are refused.
  Bitmap narrow(16, 4);
  narrow.scan.bytesPerRow = 1;
  EXPECT_EQ(ScanConvRender(&b, &narrow.scan, 5), 0);
  EXPECT_EQ(ScanConvGetLastError(), kScanErrInvalid);
}

TEST_F(ScanConverterTest, FirstOffCurvePointCountsAsOnCurve) {
  // A quadratic blob whose first point is off-curve renders as if it were on-curve.
  Poly blob;
  blob.Contour({{2, 2}, {10, 2}, {10, 10}, {6, 12}, {2, 10}});
  blob.flags = {1, 0, 1, 0, 1};
  Poly offFirst = blob;
  offFirst.flags[0] = 0;
  Bitmap a(14, 14), b(14, 14);
  ScanConvSetPrecision(1);
  SCANOUTLINE oa = blob.Outline(), ob = offFirst.Outline();
  ASSERT_EQ(ScanConvRender(&oa, &a.scan, 5), 1);
  ASSERT_EQ(ScanConvRender(&ob, &b.scan, 5), 1);
  EXPECT_GT(a.Count(), 40);
  EXPECT_EQ(a.bytes, b.bytes);
}

TEST_F(ScanConverterTest, SmallPoolsRenderInBands) {
  FreeTypeFont face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  FtGlyphRaster g;
  ASSERT_TRUE(LoadRaster(face, U'@', 100, g));
  SCANOUTLINE o = g.Outline();
  ScanConvSetPrecision(1);
  Bitmap whole(g.width, g.rows);
  ASSERT_EQ(ScanConvRender(&o, &whole.scan, 5), 1);

  std::vector<int32_t> small(300, 0);  // far less than the ~1000 values of one pass
  ASSERT_EQ(ScanConvInit(small.data(), int32_t(small.size() * 4)), 1);
  ScanConvSetPrecision(1);
  Bitmap banded(g.width, g.rows);
  ASSERT_EQ(ScanConvRender(&o, &banded.scan, 5), 1);
  EXPECT_EQ(banded.bytes, whole.bytes);

  // A pool too small for any band of one scanline gives up.
  std::vector<int32_t> tiny(12, 0);
  ASSERT_EQ(ScanConvInit(tiny.data(), 48), 1);
  ScanConvSetPrecision(1);
  Bitmap failed(g.width, g.rows);
  EXPECT_EQ(ScanConvRender(&o, &failed.scan, 5), 0);
  EXPECT_EQ(ScanConvGetLastError(), kScanErrInvalid);
}

TEST_F(ScanConverterTest, InitialisationRules) {
  ScanConvReset();
  Bitmap bm(8, 8);
  Poly box = Box(1.5, 1.5, 4.5, 4.5);
  SCANOUTLINE o = box.Outline();
  EXPECT_EQ(ScanConvRender(&o, &bm.scan, 5), 0);
  EXPECT_EQ(ScanConvGetLastError(), kScanErrNotInitialised);
  EXPECT_EQ(ScanConvInit(nullptr, 100), 0);
  EXPECT_EQ(ScanConvInit(pool_.data(), -4), 0);
  EXPECT_EQ(ScanConvRender(&o, &bm.scan, 5), 0);  // still refused
  ASSERT_EQ(ScanConvInit(pool_.data(), 65536), 1);
  EXPECT_EQ(ScanConvRender(&o, &bm.scan, 5), 1);
  EXPECT_EQ(bm.Count(), 9);
}

}  // namespace
