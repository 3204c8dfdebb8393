/*
 * Checks how font metrics pass into a Macintosh family record and back. CVXXMacSuit writes widths,
 * kerning and family extents into a CMacFOND from a FONTINFO or a FONT, then imports them into
 * another one. Values in the family are 4096ths of an em, so each direction scales and rounds.
 * Flags choose the tables that a call touches, and the tables belong to a style index.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/text_utils.h"
#include "formats/mac/mac_suit.h"
#include "formats/mac/vxx_mac_suit.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "support/type1_font.h"

namespace {

// A record of 1000 units whose codes c0..c255 name characters c0..c255
// of the given widths (no ".notdef" unless asked).
std::unique_ptr<FONTINFO> CodeRecord(int count, int width, bool notdef) {
  auto r = std::make_unique<FONTINFO>();
  // The encoding is emptied first, so the codes have no names other than those set below.
  r->encoding.Clear();
  char name[16];
  for (int c = 0; c < count; ++c) {
    std::snprintf(name, sizeof name, "c%d", c);
    r->encoding.SetName(c, name);
    CHARMETRICRECORD* ch = r->AddChar();
    StrAssign(&ch->name, name);
    ch->width = width;
  }
  if (notdef) {
    CHARMETRICRECORD* ch = r->AddChar();
    StrAssign(&ch->name, ".notdef");
    ch->width = 250;
  }
  return r;
}

// Gives the kerning of two glyphs looked up by name. A missing glyph and a missing pair both yield
// 0, so a caller comparing two fonts should first make sure that the source has a value, as the
// Type 1 test does for A V.
int PairValue(const FONT& font, const char* left, const char* right) {
  int l = -1, r = -1;
  if (!font.FindGlyphByName(left, &l, 0) || !font.FindGlyphByName(right, &r, 0)) return 0;
  const GLYPH* g = font.GetGlyph(l);
  const int pair = g->FindKerningPair(r);
  return pair < 0 ? 0 : g->GetKerningValue(pair, 0, nullptr);
}

}  // namespace

TEST(FamilyMetrics, WidthTablesAndTheirReadingBack) {
  CVXXMacSuit suit(vx::ForkContainer::kDataFork);
  CMacFOND family(&suit);
  family.firstChar = 32, family.lastChar = 126;
  // The record ends at c99 while the family runs to code 126, so codes 100 to 126 have no
  // character and must take the missing width.
  auto record = CodeRecord(100, 667, false);
  ASSERT_EQ(suit.SetFONDMetrics(&family, *record, 0, kFondWidths), 0);
  const CFONDWidthItem* w = family.FindWidth(0);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->widths.size(), 97u);             // 95 codes, the missing character and 0
  // 667 * 4096 / 1000 is 2732.03, stored as 2732. Index 0 is code 32, the first character of the
  // family.
  EXPECT_EQ(w->widths[0], 2732);                // 667 thousandths
  // The index works out to 69, which is code 32 + 69 = 101.
  EXPECT_EQ(w->widths[126 - 32 - 25], 0x0800);  // c101 has no record: missing width
  EXPECT_EQ(w->widths[95], 0x0800);             // no .notdef: half an em
  EXPECT_EQ(w->widths[96], 0);

  // Read back into records of 1000 and of 2048 units.
  for (int upm : {1000, 2048}) {
    auto back = CodeRecord(128, 0, false);
    back->upm = uint16_t(upm);
    EXPECT_EQ(suit.ImportFONDMetrics(family, back.get(), 0, 0, kFondWidths), 0);
    // Import scales to the units of the receiving record: 2732 / 4096 of 1000 rounds to 667, and
    // of 2048 is 1366 exactly.
    EXPECT_EQ(back->characters.data[32]->width, upm == 1000 ? 667 : 1366);
    // The missing width is imported like any other: 0x0800 is half an em, so c101 receives 500 or
    // 1024 although the source had no such character.
    EXPECT_EQ(back->characters.data[101]->width, upm == 1000 ? 500 : 1024);
  }
}

TEST(FamilyMetrics, KerningLimitAndImportFlags) {
  CVXXMacSuit suit(vx::ForkContainer::kDataFork);
  // The last count that fits a signed 16-bit number, and the first that does not.
  for (int pairs : {32767, 32768}) {
    CMacFOND family(&suit);
    family.firstChar = 0, family.lastChar = 255;
    auto record = CodeRecord(256, 500, true);
    // Each character takes 256 pairs before the next begins. 32768 pairs fill characters 0 to 127
    // completely; 32767 leave the last one a pair short.
    for (int i = 0; i < pairs; ++i) record->characters.data[i / 256]->SetKern(i % 256, -10);
    const int16_t result = suit.SetFONDMetrics(&family, *record, 0, kFondWidths | kFondKerning);
    // Too many pairs give an error and no kerning table at all, not a shortened one.
    EXPECT_EQ(result, pairs > 32767 ? -6 : 0) << pairs;
    EXPECT_EQ(family.FindKern(0) != nullptr, pairs <= 32767) << pairs;
    EXPECT_NE(family.FindWidth(0), nullptr);  // widths are written before
    if (pairs > 32767) continue;
    auto back = CodeRecord(256, 0, false);
    // Without a kerning flag the pairs in the family must stay out of the record.
    EXPECT_EQ(suit.ImportFONDMetrics(family, back.get(), 0, 0, kFondWidths), 0);
    EXPECT_EQ(back->characters.data[0]->kerning.count, 0);
    // The imports below share one record, so their order matters: the results 16 and 32 come from
    // a first and a repeated import.
    EXPECT_EQ(suit.ImportFONDMetrics(family, back.get(), 0, 0, kFondKerning | kFondKerningAdded), 16);
    EXPECT_EQ(suit.ImportFONDMetrics(family, back.get(), 0, 0, kFondKerningAdded), 32);
    // A style without a kerning table is no error and changes nothing.
    EXPECT_EQ(suit.ImportFONDMetrics(family, back.get(), 1, 0, kFondKerning), 0);  // style 1 has none
    // Still 256 pairs after repeated imports: existing pairs are not entered twice.
    EXPECT_EQ(back->characters.data[1]->kerning.count, 256);
    EXPECT_EQ(back->characters.data[1]->kerning.data[0].value, -10);
  }
}

TEST(FamilyMetrics, AJoiningFontOnlyWidensTheFamily) {
  CVXXMacSuit suit(vx::ForkContainer::kDataFork);
  CMacFOND family(&suit);
  auto tall = CodeRecord(1, 500, false);
  tall->master.ascender = 900, tall->master.descender = -300, tall->master.max_width = 1200;
  // The first font sets the extents outright; the fonts after it use the widening flags, which may
  // only move them outward.
  ASSERT_EQ(suit.SetFONDMetrics(&family, *tall, 0, kFondSetFamily), 0);
  const int16_t ascent = family.ascent, descent = family.descent, widMax = family.widMax;
  // 900 of 1000 units is about 3686 in 4096ths.
  EXPECT_EQ(ascent, FixRatio412(900, 1000));
  auto small = CodeRecord(1, 500, false);
  small->master.ascender = 700, small->master.descender = -100, small->master.max_width = 800;
  // The smaller font lies inside the first in all three measures, so none of them may change.
  ASSERT_EQ(suit.SetFONDMetrics(&family, *small, 1, kFondWidenFamily | kFondWidenLeading), 0);
  EXPECT_EQ(family.ascent, ascent);
  EXPECT_EQ(family.descent, descent);
  EXPECT_EQ(family.widMax, widMax);
  // Now the descender reaches below the family's -300, so this one value has to follow.
  small->master.descender = -400;
  ASSERT_EQ(suit.SetFONDMetrics(&family, *small, 1, kFondWidenFamily), 0);
  EXPECT_EQ(family.descent, FixRatio412(-400, 1000));
}

// NimbusSans's kerning written into a family record from the font model and
// read back into a copy of the font without kerning.
TEST(FamilyMetrics, Type1FontKerningSurvivesTheFamilyRecord) {
  // The font is loaded twice, so that changes to the target cannot reach the values it is compared
  // with.
  std::unique_ptr<FONT> source = LoadType1Font("NimbusSans-Regular");
  std::unique_ptr<FONT> target = LoadType1Font("NimbusSans-Regular");
  ASSERT_TRUE(source && target);
  // Codes named by the standard encoding, as the font's own file has them.
  ENCODINGLIBRARY::GetStandardEncoding(*source->encoding);
  ENCODINGLIBRARY::GetStandardEncoding(*target->encoding);
  // Without this the comparison at the end could pass with 0 on both sides.
  ASSERT_NE(PairValue(*source, "A", "V"), 0);
  CVXXMacSuit suit(vx::ForkContainer::kDataFork);
  CMacFOND family(&suit);
  // Kerning in a family record refers to character codes, so the full range is opened and only
  // glyphs with a code in the encoding can take part.
  family.firstChar = 0, family.lastChar = 255;
  ASSERT_EQ(suit.FillFONDFromFont(&family, source.get(), 0, 0, nullptr,
                                  kFondWidths | kFondKerning | kFondBBox | kFondSetFamily | kFondSetLeading),
            0);
  ASSERT_NE(family.FindKern(0), nullptr);
  EXPECT_GT(family.FindKern(0)->pairs.size(), 100u);
  EXPECT_GT(family.ascent, 0);
  EXPECT_LT(family.descent, 0);
  ASSERT_NE(family.FindBBox(0), nullptr);

  // Replace every pair of the target by an obviously wrong value, then import.
  int l = -1, r = -1;
  ASSERT_TRUE(target->FindGlyphByName("A", &l, 0) && target->FindGlyphByName("V", &r, 0));
  // The value 999 is far outside the tolerance below, so A V passes only if the import replaces
  // it.
  target->GetGlyph(l)->SetKerningPair(r, 999, 0, false, nullptr);
  ASSERT_EQ(suit.ImportFamilyForType1(family, target.get(), 0, -1, kFondWidths | kFondKerning | kFondSetFamily), 0);
  // Each value was rounded to 4096ths and back, so it may differ by one unit.
  for (auto [a, b] : {std::pair{"A", "V"}, std::pair{"T", "o"}, std::pair{"L", "T"}, std::pair{"quoteright", "s"}})
    EXPECT_NEAR(PairValue(*target, a, b), PairValue(*source, a, b), 1) << a << " " << b;
  // The ascender comes from the family because kFondSetFamily was among the import flags.
  EXPECT_NEAR(target->masters.masters[0].ascender, Thousandths412(family.ascent), 1);
}
