// Damaged fonts fail their reads with an error code and never read outside
// their bytes (the tests run under AddressSanitizer).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "formats/sfnt/bitmap_tables.h"
#include "formats/sfnt/glyf_table.h"
#include "sfnt_test_util.h"
#include "test_paths.h"

namespace vx {
namespace {

// Builds sfnt fonts in memory, damages their bytes and checks how the loader and writer cope. The
// helpers find tables and glyph records by reading offsets from the font itself, so a damage step
// can overwrite one chosen field. The table of cases pairs such a step with the expected outcome,
// and the loop loads a damaged copy and writes back what was read. Two further tests cover glyphs
// loaded on demand and seeded random byte changes.
std::vector<uint8_t> Small() { return ReadBytes(std::string(VX_FIXTURES_DIR) + "/formats/sfnt/small.ttf"); }

// Offset and length of a table in the directory (0, 0 when absent).
std::pair<uint32_t, uint32_t> Find(const std::vector<uint8_t>& b, const char (&tag)[5]) {
  // The table count is at byte 4 and the 16-byte records start at byte 12, so record 1 is at byte
  // 28. Within a record the tag comes first, the offset is at +8 and the length at +12. The first
  // matching tag wins.
  for (uint16_t i = 0; i < GetU16BE(b.data() + 4); ++i) {
    const uint8_t* rec = b.data() + 12 + 16 * i;
    if (GetU32BE(rec) == FourCC(tag)) return {GetU32BE(rec + 8), GetU32BE(rec + 12)};
  }
  return {0, 0};
}

// The small font with one bitmap strike, for the bitmap cases.
std::vector<uint8_t> SmallWithBitmaps() {
  auto f = test::LoadFont(Small());
  auto* ebdt = new ebdtTABLE(f.font.get());
  f.font->AddTable(ebdt);
  ebdt->Reset();
  auto* strike = ebdt->AddStrike(new TTBitmapTable());
  strike->ppem = 9;
  auto* g = new TTBitglyphTable();
  // Four rows of 2 bytes make the 8 bytes assigned to the bitmap below, so these values must
  // change together.
  g->glyphIndex = 2, g->width = 4, g->height = 4, g->rowBytes = 2;
  g->bitmap.assign(8, 0xF0);
  strike->AddChild(g);
  return test::WriteFont(*f.font);
}

// A write that would not fit is skipped silently, so a wrong offset can leave the font undamaged.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  if (at + 2 <= b.size()) PutU16BE(b.data() + at, v);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (at + 4 <= b.size()) PutU32BE(b.data() + at, v);
}

// Offset of the glyph record of glyph i.
uint32_t GlyphAt(const std::vector<uint8_t>& b, int i) {
  uint32_t loca = Find(b, "loca").first;
  // The 16-bit field at byte 50 of head selects the loca format. Long entries are byte offsets,
  // while short ones hold half the offset, so a stored 50 means byte 100 of glyf.
  bool longLoca = GetU16BE(b.data() + Find(b, "head").first + 50) != 0;
  uint32_t at = longLoca ? GetU32BE(b.data() + loca + 4 * i) : 2u * GetU16BE(b.data() + loca + 2 * i);
  return Find(b, "glyf").first + at;
}

struct Case {
  const char* what;
  // When false, the read may succeed or fail. The case then only requires that a font that did
  // load can be written again.
  bool mustFail;
  std::function<void(std::vector<uint8_t>&)> damage;
  bool bitmaps = false;
};

TEST(CorruptedFonts, FailCleanly) {
  const Case cases[] = {
      {"truncated in the header", true, [](auto& b) { b.resize(11); }},
      {"truncated in the directory", true, [](auto& b) { b.resize(40); }},
      {"truncated in the glyphs", true, [](auto& b) { b.resize(Find(b, "glyf").first + 100); }},
      {"truncated by one byte", true, [](auto& b) { b.pop_back(); }},
      {"too many tables", true, [](auto& b) { Put16(b, 4, 2000); }},
      {"table offset past the end", true, [](auto& b) { Put32(b, 12 + 8, 0x7FFFFFF0); }},
      {"table length past the end", true, [](auto& b) { Put32(b, 12 + 12, 0x00FFFFFF); }},
      {"cmap records past the table", true, [](auto& b) { Put16(b, Find(b, "cmap").first + 2, 200); }},
      {"cmap subtable offset out of range", true, [](auto& b) { Put32(b, Find(b, "cmap").first + 8, 0x00FFFFFF); }},
      {"cmap format 4 segments past the end", true,
       [](auto& b) {
         uint32_t c = Find(b, "cmap").first;
         // The first encoding record keeps its subtable offset at cmap + 8. Byte 6 of a format 4
         // subtable is twice the segment count, so 0xFFFE claims 32767 segments.
         Put16(b, c + GetU32BE(b.data() + c + 8) + 6, 0xFFFE);
       }},
      {"cmap format 12 groups past the end", true,
       [](auto& b) {
         uint32_t c = Find(b, "cmap").first, s = c + GetU32BE(b.data() + c + 8);
         Put16(b, s, 12);
         // At 12 bytes per group this count needs more than 32 bits for its total size, so a size
         // check done in 32 bits would wrap.
         Put32(b, s + 12, 0x7FFFFFFF);
       }},
      {"cmap format 6 entries past the end", true,
       [](auto& b) {
         uint32_t c = Find(b, "cmap").first, s = c + GetU32BE(b.data() + c + 8);
         Put16(b, s, 6);
         Put16(b, s + 6, 0xFF00);
         // First code 0xFF00 plus 0xFFFF entries runs beyond both the table and the 16-bit code
         // range.
         Put16(b, s + 8, 0xFFFF);
       }},
      {"kern subtable count past the table", false, [](auto& b) { Put16(b, Find(b, "kern").first + 2, 0xFFFF); }},
      {"kern pairs past the table", false, [](auto& b) { Put16(b, Find(b, "kern").first + 10, 0xFFFF); }},
      {"name records past the table", true, [](auto& b) { Put16(b, Find(b, "name").first + 2, 0xFFFF); }},
      {"name storage offset past the table", true, [](auto& b) { Put16(b, Find(b, "name").first + 4, 0xFFF0); }},
      {"name string past the storage", true, [](auto& b) { Put16(b, Find(b, "name").first + 6 + 10, 0xFFF0); }},
      {"post glyph count past the table", true, [](auto& b) { Put16(b, Find(b, "post").first + 32, 0xFFFF); }},
      {"post name index past the block", false, [](auto& b) { Put16(b, Find(b, "post").first + 34 + 4, 0x7FFF); }},
      {"loca past the glyf table", true, [](auto& b) { Put16(b, Find(b, "loca").first + 4, 0xFFF0); }},
      {"loca going backwards", false,
       [](auto& b) {
         uint32_t l = Find(b, "loca").first;
         // With short entries this zeroes entry 3, the end of glyph 2. The 32-bit write below sets
         // entry 3 when entries are long, so either loca format gets a damaged entry 3.
         Put16(b, l + 6, 0);
         Put32(b, l + 12, 4);
       }},
      {"too many glyphs for loca", true, [](auto& b) { Put16(b, Find(b, "maxp").first + 4, 0xFFFF); }},
      {"hmtx count past the glyphs", false, [](auto& b) { Put16(b, Find(b, "hhea").first + 34, 0xFFFF); }},
      {"glyph with too many contours", true, [](auto& b) { Put16(b, GlyphAt(b, 2), 0x7FFF); }},
      {"glyph with an inverted box", true, [](auto& b) { Put16(b, GlyphAt(b, 2) + 2, 0x7FFF); }},
      {"composites naming each other", false,
       [](auto& b) {
         // onehalf (9) and Adieresis (10) point at each other.
         Put16(b, GlyphAt(b, 9) + 12, 10);
         // The glyph header takes 10 bytes and the component flags 2, so +12 is the index of the
         // first component. Resolving 9 now leads to 10 and back to 9, which recurses forever
         // unless the loader stops it.
         Put16(b, GlyphAt(b, 10) + 12, 9);
       }},
      {"EBLC sizes past the table", true, [](auto& b) { Put32(b, Find(b, "EBLC").first + 4, 0x0FFFFFFF); }, true},
      {"EBLC subtables past the table", true, [](auto& b) { Put32(b, Find(b, "EBLC").first + 8 + 8, 0x0FFFFFFF); },
       true},
      {"EBLC range backwards", true,
       [](auto& b) {
         uint32_t e = Find(b, "EBLC").first, array = e + GetU32BE(b.data() + e + 8);
         // The first glyph of the range becomes 65535, above its last glyph.
         Put16(b, array, 0xFFFF);
       },
       true},
      {"EBDT image outside the table", true,
       [](auto& b) {
         uint32_t e = Find(b, "EBLC").first, array = e + GetU32BE(b.data() + e + 8);
         // The array entry holds its subtable's offset at +4, counted from the array. The image
         // data offset is again at +4 inside that subtable.
         Put32(b, array + GetU32BE(b.data() + array + 4) + 4, 0x00FFFFFF);
       },
       true},
  };
  const auto small = Small();
  const auto withBitmaps = SmallWithBitmaps();
  ASSERT_FALSE(withBitmaps.empty());
  for (const auto& c : cases) {
    // A fresh copy per case keeps one case's damage out of the next.
    auto bytes = c.bitmaps ? withBitmaps : small;
    c.damage(bytes);
    auto f = test::LoadFont(bytes);
    if (c.mustFail) {
      EXPECT_FALSE(f.ok) << c.what;
      // The font object is inspected even after a failed load, because it carries the error code.
      EXPECT_TRUE(f.font->error == tteShort || f.font->error == tteInvalid) << c.what << ": " << int(f.font->error);
    }
    // Whatever was read can still be written without harm.
    if (f.ok) {
      EXPECT_FALSE(test::WriteFont(*f.font).empty()) << c.what;
    }
  }
}

TEST(CorruptedFonts, OnDemandGlyphsToo) {
  auto bytes = Small();
  Put16(bytes, GlyphAt(bytes, 2), 0x7FFF);
  auto f = test::LoadFont(bytes, TTF::kLoadGlyphsOnDemand);
  ASSERT_TRUE(f.ok);  // only headers are read
  TTGLYPH* g = f.font->GetGlyph(2);
  // Glyph 2 claims 32767 contours, which goes unnoticed until its outline is parsed here.
  g->Load(false);
  EXPECT_EQ(g->error, tteInvalid);
  EXPECT_FALSE(g->outlineLoaded);
}

// Random damage: many single-byte changes, each read and written back.
TEST(CorruptedFonts, RandomDamage) {
  const auto small = Small();
  // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
  // Adding or removing an rng call changes all later rounds.
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round) {
    auto bytes = small;
    int changes = 1 + int(rng() % 8);
    // Between 1 and 8 writes are made, but positions can repeat and a new value can equal the old
    // one.
    for (int k = 0; k < changes; ++k) bytes[rng() % bytes.size()] = uint8_t(rng());
    auto f = test::LoadFont(bytes, round % 2 ? TTF::kLoadGlyphsOnDemand : 0);
    // The result is ignored and the font is written even if loading failed, so this also exercises
    // the writer on partly read fonts. The test has no expectations of its own and fails only
    // through a crash or a sanitizer report.
    test::WriteFont(*f.font);
  }
}

}  // namespace
}  // namespace vx
