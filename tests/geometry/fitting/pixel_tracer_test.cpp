// The pixel tracer: contours of small bitmaps corner by corner, the bounds
// it refuses, the background image of a glyph, and glyphs rendered by
// FreeType at 200 pixels per em traced back and rendered again.
#include "geometry/fitting/pixel_tracer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/outline/contour.h"
#include "support/freetype_raster.h"
#include "support/ft_render_outline.h"

namespace {

// A bitmap from rows of '#' (set) and '.' (clear), rows padded to 16 bits;
// the padding bits are set, so that reading them would show.
struct Bitmap {
  int width = 0, height = 0, rowBytes = 0;
  std::vector<uint8_t> bits;
  explicit Bitmap(const std::vector<std::string>& rows) {
    height = int(rows.size());
    width = height ? int(rows[0].size()) : 0;
    rowBytes = (width + 15) / 16 * 2;
    bits.assign(size_t(rowBytes * std::max(height, 1)), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < rowBytes * 8; ++x)
        if (x >= width || rows[y][x] == '#') bits[size_t(y * rowBytes + x / 8)] |= uint8_t(0x80 >> (x % 8));
  }
};

// Records the contours as "M x y L x y ... | M ...".
class TraceRecorder : public CPixelTracer {
 public:
  using CPixelTracer::CPixelTracer;
  std::string text;
  int begins = 0;
  void Begin(int) override { ++begins; }
  void MoveTo(int32_t x, int32_t y) override {
    text += (text.empty() ? "M " : " | M ") + std::to_string(x) + " " + std::to_string(y);
  }
  void LineTo(int32_t x, int32_t y) override { text += " L " + std::to_string(x) + " " + std::to_string(y); }
};

std::string TraceText(const std::vector<std::string>& rows) {
  Bitmap b(rows);
  TraceRecorder r(b.bits.data(), b.width, b.height, b.rowBytes);
  EXPECT_EQ(r.Trace(1, 1, 0, 0), CPixelTracer::kOk);
  EXPECT_EQ(r.begins, r.text.empty() ? 0 : 1);
  return r.text;
}

TEST(PixelTracer, FollowsThePixelEdgesCornerByCorner) {
  struct Case {
    std::vector<std::string> rows;
    const char* contours;
  };
  for (const Case& c : std::vector<Case>{
           {{"#"}, "M 0 0 L 1 0 L 1 1 L 0 1 L 0 0"},
           {{"##"}, "M 0 0 L 2 0 L 2 1 L 0 1 L 0 0"},
           {{"#", "#"}, "M 0 0 L 1 0 L 1 2 L 0 2 L 0 0"},
           // Pixels touching at a corner make one contour through it twice,
           // turning left there.
           {{"#.", ".#"}, "M 0 0 L 1 0 L 1 1 L 2 1 L 2 2 L 1 2 L 1 1 L 0 1 L 0 0"},
           {{".#", "#."}, "M 1 0 L 2 0 L 2 1 L 1 1 L 1 2 L 0 2 L 0 1 L 1 1 L 1 0"},
           // A hole runs the other way.
           {{"###", "#.#", "###"}, "M 0 0 L 3 0 L 3 3 L 0 3 L 0 0 | M 2 1 L 1 1 L 1 2 L 2 2 L 2 1"},
           // Steps; the last column of a 10-pixel row; nothing at all.
           {{"##.", "###"}, "M 0 0 L 2 0 L 2 1 L 3 1 L 3 2 L 0 2 L 0 0"},
           {{".........#"}, "M 9 0 L 10 0 L 10 1 L 9 1 L 9 0"},
           {{"....", "...."}, ""},
       }) {
    EXPECT_EQ(TraceText(c.rows), c.contours) << c.rows[0];
  }
}

TEST(PixelTracer, MapsGridPointsToFontUnits) {
  Bitmap b({"#"});
  TraceRecorder r(b.bits.data(), b.width, b.height, b.rowBytes);
  // Row 0 on top: y flipped about the bitmap's height.
  EXPECT_EQ(r.Trace(10, -10, 5, -1), CPixelTracer::kOk);
  EXPECT_EQ(r.text, "M 50 10 L 60 10 L 60 0 L 50 0 L 50 10");
}

TEST(PixelTracer, RefusesBitmapsOutsideItsBounds) {
  std::vector<uint8_t> row(8192, 0xFF);
  struct Case {
    const uint8_t* bits;
    int width, height, rowBytes, error;
  };
  for (const Case& c :
       {Case{nullptr, 8, 1, 2, CPixelTracer::kBadBitmap}, Case{row.data(), 17, 1, 2, CPixelTracer::kBadBitmap},
        Case{row.data(), 40000, 1, 8192, CPixelTracer::kTooLarge},
        Case{row.data(), 8, 40000, 0, CPixelTracer::kBadBitmap}}) {
    TraceRecorder r(c.bits, c.width, c.height, c.rowBytes);
    EXPECT_EQ(r.Trace(1, 1, 0, 0), c.error) << c.width << "x" << c.height;
    EXPECT_EQ(r.begins, 0);
    EXPECT_EQ(r.text, "");
  }
  // A checkerboard with more edges than the tracer takes on.
  const int side = 4096;
  std::vector<uint8_t> board(size_t(side / 8 * side));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side / 8; ++x) board[size_t(y * side / 8 + x)] = y % 2 ? 0x55 : 0xAA;
  TraceRecorder r(board.data(), side, side, side / 8);
  EXPECT_EQ(r.Trace(1, 1, 0, 0), CPixelTracer::kTooLarge);
  EXPECT_EQ(r.begins, 0);
}

// ---- The background image of a glyph ------------------------------------------

// An image of the rows ('#' ink, which the image holds as 0) in the rect.
void SetImage(GLYPH* g, const std::vector<std::string>& rows, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  const int h = int(rows.size()), w = int(rows[0].size());
  g->image.Allocate(w, h);
  g->image.Clear(1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '#') g->image.SetPixel(x, y, 0);
  const int16_t r[4] = {x0, y0, x1, y1};
  std::copy(r, r + 4, g->image_rect);
}

std::string ContourText(const CONTOUR& c) {
  std::string s;
  for (int i = 0; i < c.nodeCount; ++i) {
    const NODE* n = c.GetNode(i);
    s += (i ? " " : "") + std::string(n->Type() == nMOVE ? "M " : "L ") + std::to_string(n->X(0, 0, 1)) + " " +
         std::to_string(n->Y(0, 0, 1));
  }
  return s;
}

TEST(TraceImage, PlacesTheInkInTheImageRectangle) {
  GLYPH g;
  EXPECT_EQ(TraceImage(&g), nullptr) << "no image";
  SetImage(&g, {"..", ".#"}, 100, 200, 300, 400);
  const std::vector<uint8_t> before(g.image.pixels, g.image.pixels + g.image.size);
  std::unique_ptr<CONTOUR> c(TraceImage(&g));
  ASSERT_TRUE(c);
  // The bottom-right pixel: x 200..300, y 200..300.
  EXPECT_EQ(ContourText(*c), "M 200 300 L 300 300 L 300 200 L 200 200 L 200 300");
  EXPECT_EQ(std::vector<uint8_t>(g.image.pixels, g.image.pixels + g.image.size), before) << "image changed";
  const int16_t empty[4] = {32767, 32767, -32767, -32767};
  std::copy(empty, empty + 4, g.image_rect);
  EXPECT_EQ(TraceImage(&g), nullptr) << "empty rectangle";
}

TEST(TraceImage, SeparatesContoursThatMeetAfterScaling) {
  // A ring one pixel wide, 30 pixels in 10 units: inner corners round onto
  // outer ones.
  std::vector<std::string> rows(30, std::string(30, '.'));
  for (int i = 0; i < 30; ++i) rows[0][i] = rows[29][i] = rows[i][0] = rows[i][29] = '#';
  GLYPH g;
  SetImage(&g, rows, 0, 0, 10, 10);
  std::unique_ptr<CONTOUR> c(TraceImage(&g));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->GetContourStart(c->nodeCount - 1), 5);  // two contours of five nodes
  int moved = 0;
  for (int k = 5; k < 10; ++k) {
    for (int j = 0; j < 5; ++j) EXPECT_NE(c->GetNode(k)->GetPoint(0, 0, 1), c->GetNode(j)->GetPoint(0, 0, 1));
    const int x = c->GetNode(k)->X(0, 0, 1);
    moved += x == 1 || x == 9;
  }
  EXPECT_EQ(moved, 5) << ContourText(*c);
}

// ---- Real glyphs at 200 pixels per em --------------------------------------------

// FreeType's monochrome raster of a polygon given in pixel units.
std::vector<uint8_t> RenderPolygon(const CONTOUR& c, int width, int rows) {
  RasterFrame frame;
  frame.width = width;
  frame.rows = rows;
  return FtRasterizer().Render(c, 0, frame);
}

TEST(PixelTracer, RealGlyphsTraceBackToTheirRaster) {
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1"}) {
    const FreeTypeFont face(path);
    ASSERT_TRUE(face.ok()) << path;
    for (char32_t ch : {U'a', U'g', U'B', U'&', U'8', U'%', U'@'}) {
      FtGlyphRaster raster;
      ASSERT_TRUE(LoadRaster(face, ch, 200, raster)) << path << " " << char(ch);
      // The oracle's rows, bottom first, as a bitmap with row 0 on top.
      const int w = raster.width, h = raster.rows, rowBytes = (w + 7) / 8;
      std::vector<uint8_t> bits(size_t(rowBytes * h), 0);
      long ink = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (raster.oracle[size_t((h - 1 - y) * w + x)]) {
            bits[size_t(y * rowBytes + x / 8)] |= uint8_t(0x80 >> (x % 8));
            ++ink;
          }
      CONTOUR c(1);
      CContourPixelTracer tracer(&c, bits.data(), w, h, rowBytes);
      ASSERT_EQ(tracer.Trace(1, -1, 0, int16_t(-h)), CPixelTracer::kOk);
      const std::vector<uint8_t> again = RenderPolygon(c, w, h);
      long differ = 0;
      for (size_t i = 0; i < again.size(); ++i) differ += again[i] != raster.oracle[i];
      EXPECT_LE(differ * 100, ink) << path << " " << char(ch) << ": " << differ << " of " << ink;
      EXPECT_GT(ink, 1000);
    }
  }
}

}  // namespace
