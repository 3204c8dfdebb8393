// Bitmap strikes: built from glyph images, read back, rendered through
// FreeType, and damaged strikes.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>

#include "formats/mac/mac_nfnt.h"
#include "formats/mac/vxx_mac_suit.h"
#include "platform/byte_order.h"
#include "support/file_contents.h"

namespace {

std::unique_ptr<CMacNFNTGlyph> Box(int16_t code, int w, int top, int bottom, int16_t offset, int16_t advance) {
  auto g = std::make_unique<CMacNFNTGlyph>(code);
  g->right = int16_t(w);
  g->top = int16_t(top);
  g->bottom = int16_t(bottom);
  g->rowBytes = ((w + 31) >> 5) * 4;
  g->bits.assign(g->ImageSize(), 0);
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < w; ++x) g->SetPixel(x, y, (x + y) % 3 == 0);
  g->offset = offset;
  g->width = advance;
  return g;
}

TEST(NFNT, BuiltStrikesReadBackPixelForPixel) {
  CMacNFNT strike;
  strike.AddGlyph(Box('A', 7, -9, 0, 0, 8));
  strike.AddGlyph(Box('g', 5, -6, 3, -1, 6));
  strike.AddGlyph(Box('B', 40, -2, -1, 2, 41));  // wider than one 32-bit row, above the baseline
  strike.AddGlyph(std::make_unique<CMacNFNTGlyph>(int16_t(' ')));
  strike.FindGlyph(' ')->width = 3;
  strike.AddGlyph(Box(-1, 6, -8, 0, 0, 7));
  std::vector<uint8_t> bytes;
  ASSERT_EQ(strike.BuildStrike(&bytes), 0);
  EXPECT_EQ(strike.ascent, 9);
  EXPECT_EQ(strike.descent, 3);

  CMacNFNT back(bytes.data(), bytes.size());
  ASSERT_EQ(back.status, 0);
  EXPECT_EQ(back.firstChar, ' ');
  EXPECT_EQ(back.lastChar, 'g');
  for (int code : {-1, int(' '), int('A'), int('B'), int('g')}) {
    SCOPED_TRACE(code);
    const CMacNFNTGlyph* a = strike.FindGlyph(code);
    const CMacNFNTGlyph* b = back.FindGlyph(code);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->offset, b->offset);
    EXPECT_EQ(a->width, b->width);
    EXPECT_EQ(a->right, b->right);
    for (int y = -9; y < 3; ++y)
      for (int x = 0; x < a->right; ++x) EXPECT_EQ(a->Pixel(x, y), b->Pixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(back.FindGlyph('C'), nullptr);
  EXPECT_TRUE(back.FindGlyph(' ')->bits.empty());

  // A larger ascent adds empty rows on top; the pixels keep their baseline.
  back.SetAscentDescent(12, 3);
  EXPECT_EQ(back.FindGlyph('A')->top, -12);
  EXPECT_EQ(back.FindGlyph('A')->Pixel(0, -9), strike.FindGlyph('A')->Pixel(0, -9));

  CMacNFNT empty;
  EXPECT_NE(empty.BuildStrike(&bytes), 0);
}

TEST(NFNT, DamagedStrikesFailCleanly) {
  CMacNFNT strike;
  strike.AddGlyph(Box('A', 7, -9, 0, 0, 8));
  strike.AddGlyph(Box('Z', 9, -9, 2, 0, 10));
  std::vector<uint8_t> good;
  ASSERT_EQ(strike.BuildStrike(&good), 0);
  for (size_t cut = 0; cut < good.size(); ++cut) {
    CMacNFNT r(good.data(), cut);
    EXPECT_NE(r.status, 0) << cut;
  }
  const struct {
    size_t at;
    uint16_t value;
    int16_t result;
  } damage[] = {{0, 0x9004, -1},  // two bits deep
                {2, 200, -2},     // first character after the last
                {4, 0x7FFF, -2}, {10, 1, -2}, {14, 0x7FFF, -2}, {16, 0xFFFF, -2}, {24, 0x7FFF, -2}};
  for (const auto& d : damage) {
    std::vector<uint8_t> bad = good;
    vx::PutU16BE(&bad[d.at], d.value);
    CMacNFNT r(bad.data(), bad.size());
    EXPECT_EQ(r.status, d.result) << d.at;
  }
  // Location entries that point outside the strip give empty images.
  std::vector<uint8_t> bad = good;
  const size_t loc = 26 + 2 * size_t(vx::GetU16BE(&good[14])) * size_t(vx::GetU16BE(&good[24]));
  vx::PutU16BE(&bad[loc + 2], 0xFFF0);
  CMacNFNT r(bad.data(), bad.size());
  EXPECT_EQ(r.status, 0);
}

// A rendered strike holds FreeType's own monochrome images of the codes.
TEST(NFNT, RenderedStrikesMatchFreeType) {
  const std::vector<uint8_t> font = ReadBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(font.empty());
  std::vector<uint8_t> bytes;
  ASSERT_EQ(CVXXMacSuit::RenderStrike(font, 12, &bytes), 0);
  CMacNFNT strike(bytes.data(), bytes.size());
  ASSERT_EQ(strike.status, 0);
  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Memory_Face(lib, font.data(), FT_Long(font.size()), 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, 12);
  for (int c : {int('A'), int('g'), int('W'), 0xE9 /* é, 0x8E in Mac Roman */}) {
    const int code = c == 0xE9 ? 0x8E : c;
    SCOPED_TRACE(code);
    ASSERT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME), 0);
    const FT_Bitmap& b = face->glyph->bitmap;
    const CMacNFNTGlyph* g = strike.FindGlyph(code);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->offset, face->glyph->bitmap_left);
    EXPECT_EQ(g->width, (face->glyph->advance.x + 32) >> 6);
    for (int y = 0; y < int(b.rows); ++y)
      for (int x = 0; x < int(b.width); ++x) {
        const bool on = (b.buffer[y * b.pitch + (x >> 3)] >> (7 - (x & 7))) & 1;
        EXPECT_EQ(g->Pixel(x, y - face->glyph->bitmap_top), on);
      }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace
