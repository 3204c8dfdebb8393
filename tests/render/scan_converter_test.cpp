#include "render/scan_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ft_glyph_outline.h"

namespace {

class ScanConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScanConvReset();
    pool_.assign(65536 / 4, 0);
    ASSERT_EQ(ScanConvInit(pool_.data(), 65536), 1);
  }
  void TearDown() override { ScanConvReset(); }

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

  std::vector<int32_t> pool_;
};

// Differences against FreeType's bitmap: all of them, and those that are
// not on the oracle's edge (no neighbour, diagonals included, of the other
// colour).
struct Diff {
  int total = 0;
  int inner = 0;
};

Diff Compare(const FtGlyphRaster& g, const std::vector<uint8_t>& bytes, int bytesPerRow) {
  Diff d;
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
// here) fonts from 9 to 100 pixels per em.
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
    FtFace face(font.path);
    for (int ppem : {9, 12, 17, 24, 48, 100}) {
      for (const char32_t* p = font.text; *p; ++p) {
        FtGlyphRaster g;
        ASSERT_TRUE(face.Load(*p, ppem, g)) << font.path;
        Bitmap bm(g.width, g.rows);
        SCANOUTLINE outline = g.Outline();
        ScanConvSetPrecision(1);
        ASSERT_EQ(ScanConvRender(&outline, &bm.scan, 5), 1);
        Diff d = Compare(g, bm.bytes, bm.scan.bytesPerRow);
        // Pixels whose sample point lies within rounding distance of the
        // outline, and the choice of pixel for a drop-out (this converter
        // takes the one at the ceiling of the gap's middle, FreeType the
        // nearest), may differ; nothing inside or outside the shape may.
        EXPECT_EQ(d.inner, 0) << font.path << " " << ppem << " U+" << std::hex << uint32_t(*p);
        EXPECT_LE(d.total, kEdgePixelsPerGlyph) << font.path << " " << ppem << " U+" << std::hex << uint32_t(*p);
      }
    }
  }
}

}  // namespace
