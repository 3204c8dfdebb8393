// Embedded bitmap strikes: rebuilt location tables and decoded images.
#include <gtest/gtest.h>

#include "formats/sfnt/bitmap_tables.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/ttf.h"
#include "sfnt_test_util.h"

namespace vx {
namespace {

// Builds small embedded-bitmap strikes in memory, writes them out as a font and checks the index
// tables made on the way and the images read back. A computed pixel pattern that shifts with the
// glyph index feeds a one-strike font, which the round-trip, failure and bit-aligned tests fill
// before writing. The size test needs no font and sets the index fields directly.
TTBitglyphTable* Glyph(uint16_t index, uint16_t width, uint16_t height) {
  auto* g = new TTBitglyphTable();
  g->glyphIndex = index;
  g->width = width;
  g->height = height;
  // Rows are padded to whole 16-bit words: 10 pixels take 2 bytes, 17 take 4.
  g->rowBytes = uint16_t(2 * ((width + 15) / 16));
  g->advance = int16_t(width + 1);
  g->bottom = -1;
  g->bitmap.assign(size_t(g->rowBytes) * height, 0);
  for (uint16_t y = 0; y < height; ++y)
    for (uint16_t x = 0; x < width; ++x)
      if ((x + y + index) % 3 == 0) g->bitmap[size_t(y) * g->rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
  return g;
}

struct BitmapFont {
  TTF font;
  ebdtTABLE* ebdt;
  TTBitmapTable* strike;
  BitmapFont() {
    // Valid glyph indices are therefore 0 to 11, the limit the failure test relies on.
    font.Get<glyfTABLE>(kglyf)->SetGlyphCount(12);
    ebdt = new ebdtTABLE(&font);
    font.AddTable(ebdt);
    ebdt->Reset();
    strike = ebdt->AddStrike(new TTBitmapTable());
    strike->ppem = 12;
    strike->ascender = 10;
    strike->descender = -3;
  }
};

TEST(EmbeddedBitmaps, StrikesRoundTrip) {
  BitmapFont f;
  // The gap between 5 and 9 splits the glyphs into two runs, 3-5 and 9-10, so two index subtables
  // are expected below.
  for (uint16_t g : {3, 4, 5, 9, 10}) f.strike->AddChild(Glyph(g, g == 10 ? 17 : 10, 6));
  auto bytes = test::WriteFont(f.font);
  ASSERT_FALSE(bytes.empty()) << int(f.font.error);
  auto* eblc = f.font.Get<eblcTABLE>(kEBLC);
  ASSERT_NE(eblc, nullptr);
  ASSERT_EQ(eblc->ChildCount(), 1);
  TTbitmapSizeTable* size = eblc->Size(0);
  ASSERT_EQ(size->ChildCount(), 2);
  EXPECT_EQ(size->Index(0)->firstGlyphIndex, 3);
  EXPECT_EQ(size->Index(0)->lastGlyphIndex, 5);
  EXPECT_EQ(size->Index(1)->firstGlyphIndex, 9);
  EXPECT_EQ(size->Index(0)->indexFormat, 3);
  EXPECT_EQ(size->Index(0)->imageFormat, 1);
  EXPECT_EQ(size->Index(0)->Size(), 8u + 2 * 4 + 0);  // 3 glyphs: 4 offsets, even

  auto back = test::LoadFont(bytes);
  ASSERT_TRUE(back.ok) << int(back.font->error);
  auto* ebdt = back.font->Get<ebdtTABLE>(kEBDT);
  ASSERT_EQ(ebdt->ChildCount(), 1);
  TTBitmapTable* s = ebdt->Strike(0);
  ASSERT_EQ(s->ChildCount(), 5);
  EXPECT_EQ(s->ppem, 12);
  EXPECT_EQ(s->ascender, 10);
  for (int i = 0; i < 5; ++i) {
    auto* a = f.strike->Glyph(i);
    auto* b = s->Glyph(i);
    EXPECT_EQ(b->glyphIndex, a->glyphIndex);
    EXPECT_EQ(b->rowBytes, a->rowBytes);
    EXPECT_EQ(b->bitmap, a->bitmap) << i;
    EXPECT_EQ(b->bottom, -1);
  }
  EXPECT_EQ(s->Glyph(4)->rowBytes, 4);  // 17 pixels: 3 bytes in the file, 4 in memory
}

TEST(EmbeddedBitmaps, RepeatedOrForeignGlyphFailsTheStrike) {
  // With glyph 4 already in the strike, the second 4 is a duplicate, while 40 lies outside the
  // font's 12 glyphs.
  for (uint16_t second : {4, 40}) {
    BitmapFont f;
    f.strike->AddChild(Glyph(4, 8, 8));
    f.strike->AddChild(Glyph(second, 8, 8));
    TTF_FILE_RAM out(4096);
    EXPECT_EQ(f.font.WriteTo(&out), 0);
    EXPECT_EQ(f.font.error, tteInvalid);
  }
}

TEST(EmbeddedBitmaps, IndexSubtableSizes) {
  IndexSubTableArray ix;
  ix.indexFormat = 3;
  ix.glyphCount = 4;
  // Four glyphs need five 2-byte offsets after the 8-byte header: 18 bytes, padded to 20.
  EXPECT_EQ(ix.Size(), 20u);
  ix.indexFormat = 5;
  ix.glyphCount = 3;
  // Format 5 has 24 fixed bytes and a 2-byte index per glyph: 30, padded to 32.
  EXPECT_EQ(ix.Size(), 32u);
  ix.indexFormat = 1;
  // Format 1 uses 4-byte offsets: 8 + 4 * 4 = 24, with no padding.
  EXPECT_EQ(ix.Size(), 24u);
}

// A bit-aligned image decodes to the same pixels as its byte-aligned form.
TEST(EmbeddedBitmaps, BitAlignedImages) {
  BitmapFont f;
  f.strike->AddChild(Glyph(2, 5, 3));
  auto bytes = test::WriteFont(f.font);
  ASSERT_FALSE(bytes.empty());
  // Rewrite the one image as format 2: 5-pixel rows packed into 15 bits.
  uint32_t ebdtOff = 0, eblcOff = 0;
  for (uint16_t i = 0; i < GetU16BE(bytes.data() + 4); ++i) {
    const uint8_t* rec = bytes.data() + 12 + 16 * i;
    if (GetU32BE(rec) == FourCC("EBDT")) ebdtOff = GetU32BE(rec + 8);
    if (GetU32BE(rec) == FourCC("EBLC")) eblcOff = GetU32BE(rec + 8);
  }
  // Skips the 4-byte table header and the 5 bytes of small metrics before the pixels.
  uint8_t* img = bytes.data() + ebdtOff + 4 + 5;
  uint8_t rows[3] = {img[0], img[1], img[2]};
  uint32_t bits = 0;
  // Each row's 5 pixels sit at the top of its byte; the shifts 27, 22 and 17 join them without
  // gaps from bit 31 down.
  for (int y = 0; y < 3; ++y) bits |= uint32_t(rows[y] >> 3) << (27 - 5 * y);
  // The image keeps its 3-byte length, so the stored offsets still hold.
  img[0] = uint8_t(bits >> 24), img[1] = uint8_t(bits >> 16), img[2] = 0;
  uint32_t array = eblcOff + GetU32BE(bytes.data() + eblcOff + 8);
  uint32_t sub = array + GetU32BE(bytes.data() + array + 4);
  // The image format follows the 2-byte index format in the subtable header.
  PutU16BE(bytes.data() + sub + 2, 2);
  auto back = test::LoadFont(bytes);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.font->Get<ebdtTABLE>(kEBDT)->Strike(0)->Glyph(0)->bitmap, f.strike->Glyph(0)->bitmap);
}

}  // namespace
}  // namespace vx
