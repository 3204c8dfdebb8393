// Stand-alone font information, zones from blue values, stored tables and
// font comparisons.
#include "model/font/font_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>

#include "base/text_utils.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "support/outline_builder.h"
#include "support/type1_font.h"

namespace {

void AddTable(FONT& f, const char* tag) {
  auto* t = new TT_CUSTOM_TABLE();
  // The first character goes into the lowest byte, so "GDEF" becomes 0x46454447. Going through
  // uint8_t keeps a character above 0x7F from spreading its sign into the other bytes. Four
  // characters are read, so shorter tags must be padded, as in "cvt ".
  t->tag = uint8_t(tag[0]) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
           uint32_t(uint8_t(tag[3])) << 24;
  t->SetData(reinterpret_cast<const uint8_t*>("x"), 1);
  t->length = 1;
  // The list stores the pointer itself, and nothing here frees the table afterwards.
  f.storedTables.Append(&t, 1);
}

}  // namespace

TEST(FontInfo, ZonesFromBlueValues) {
  FONT font(0);
  MASTERRECORD& m = font.masters.masters[0];
  font.info.blue_values_num = 4;
  // The first pair, -15 and 0, becomes a bottom zone and the next pair a top zone; pairs from
  // other_blues become further bottom zones. A bottom zone's position is its upper value and a top
  // zone's its lower one, so the position is the flat edge and the height the overshoot. Names are
  // numbered separately for each side.
  const int blues[4] = {-15, 0, 500, 512};
  std::memcpy(m.blue_values, blues, sizeof blues);
  font.info.other_blues_num = 2;
  m.other_blues[0] = -250;
  m.other_blues[1] = -240;
  ZonesFromBlueValues(font);
  ASSERT_EQ(font.ttInfo.bottom_zones.count, 2);
  ASSERT_EQ(font.ttInfo.top_zones.count, 1);
  const TTZONE& b0 = font.ttInfo.bottom_zones.data[0];
  EXPECT_STREQ(b0.name, "b: 0");
  EXPECT_EQ(b0.position, 0);
  EXPECT_EQ(b0.height, 15);
  const TTZONE& t0 = font.ttInfo.top_zones.data[0];
  EXPECT_STREQ(t0.name, "t: 0");
  EXPECT_EQ(t0.position, 500);
  EXPECT_EQ(t0.height, 12);
  const TTZONE& b1 = font.ttInfo.bottom_zones.data[1];
  EXPECT_STREQ(b1.name, "b: 1");
  EXPECT_EQ(b1.position, -240);
  EXPECT_EQ(b1.height, 10);

  // GetZones reports the outer edge and a signed height leading back to the flat edge: 512 with
  // -12 ends at 500. Twelve rows hold the Type 1 maximum of seven blue pairs and five other pairs.
  int16_t zones[12][2];
  int count = 0;
  GetZones(font, zones, &count, 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(zones[0][0], -15);
  EXPECT_EQ(zones[0][1], 15);
  EXPECT_EQ(zones[1][0], 512);
  EXPECT_EQ(zones[1][1], -12);
  EXPECT_EQ(zones[2][0], -250);
  EXPECT_EQ(zones[2][1], 10);
  // The index runs through the four blue values and then the other blues, so 5 is other_blues[1].
  // An index past the end, or a negative master, reads as 0.
  EXPECT_EQ(GetZoneValue(font, 0, 5), -240);
  EXPECT_EQ(GetZoneValue(font, 0, 6), 0);
  EXPECT_EQ(GetZoneValue(font, -1, 0), 0);
  EXPECT_EQ(GetMetricLine(font, 0, 2), m.ascender);
  EXPECT_EQ(GetMetricLine(font, 0, 6), 0);
  m.ascender = 700;
  m.x_height = 500;
  DRAWPARAMS params(0, nullptr, DRAWPARAMS::kMetrics);
  // A point hits a line when it is close enough: 703 is 3 units from the ascender and 496 is 4
  // from the x-height, while 600 is 100 from either.
  EXPECT_EQ(FindMetricLine(font, params, PackShortPoint(0, 703)), 2);
  EXPECT_EQ(FindMetricLine(font, params, PackShortPoint(0, 496)), 4);
  EXPECT_EQ(FindMetricLine(font, params, PackShortPoint(0, 600)), -1);
  // Without the kMetrics flag the lines cannot be hit, even by a point exactly on one.
  DRAWPARAMS hidden(0, nullptr, 0);
  EXPECT_EQ(FindMetricLine(font, hidden, PackShortPoint(0, 700)), -1);
}

TEST(FontInfo, ZoneHeightsOfFarApartBlueValuesWrapTo16Bits) {
  // A damaged font may store blue values anywhere in 32 bits; the zones
  // keep the low 16 bits of their difference, as of any other.
  FONT font(0);
  MASTERRECORD& m = font.masters.masters[0];
  font.info.blue_values_num = 2;
  // The difference is 2147483922, more than a signed 32-bit int can hold. Since 2^31 is a multiple
  // of 65536, the low 16 bits are just 274.
  m.blue_values[0] = INT32_MIN + 3;
  m.blue_values[1] = 277;
  font.info.other_blues_num = 2;
  m.other_blues[0] = INT32_MAX;
  m.other_blues[1] = -1;
  ZonesFromBlueValues(font);
  ASSERT_EQ(font.ttInfo.bottom_zones.count, 2);
  EXPECT_EQ(font.ttInfo.bottom_zones.data[0].height, 274);  // 277 - (-2^31 + 3), low 16 bits
  EXPECT_EQ(font.ttInfo.bottom_zones.data[1].height, 0);    // -1 - (2^31 - 1)
  int16_t zones[12][2];
  int count = 0;
  GetZones(font, zones, &count, 0);
  // A zone whose height wraps to 0 is still listed.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(zones[0][1], 274);
  EXPECT_EQ(zones[1][1], 0);
}

TEST(FontInfo, StoredLayoutTables) {
  FONT font(0);
  EXPECT_EQ(font.RemoveBinaryLayoutTables(true), 0);
  AddTable(font, "GDEF");
  AddTable(font, "cvt ");
  AddTable(font, "GPOS");
  // A three-letter name matches the stored "cvt " tag, so the search treats the missing character
  // as a space.
  EXPECT_EQ(font.FindStoredTable("cvt"), 1);
  EXPECT_EQ(font.FindStoredTable("GSUB"), -1);
  // Passing true merely reports whether there is something to remove: the count stays 3. Passing
  // false removes GDEF and GPOS together, yet the result is 1, a yes or no and not a number of
  // tables.
  EXPECT_EQ(font.RemoveBinaryLayoutTables(true), 1);
  EXPECT_EQ(font.storedTables.count, 3);
  EXPECT_EQ(font.RemoveBinaryLayoutTables(false), 1);
  ASSERT_EQ(font.storedTables.count, 1);
  EXPECT_EQ(font.FindStoredTable("cvt "), 0);
  EXPECT_EQ(font.RemoveBinaryLayoutTables(false), 0);
}

TEST(FontInfo, HintingValuesAndFontInfoEquality) {
  FONT a(0), b(0);
  a.info.blue_values_num = b.info.blue_values_num = 2;
  a.masters.masters[0].blue_values[1] = b.masters.masters[0].blue_values[1] = 10;
  EXPECT_EQ(FONT::HasSameHintingValues(&a, &b), 1);
  b.masters.masters[0].blue_values[1] = 11;
  EXPECT_EQ(FONT::HasSameHintingValues(&a, &b), 0);
  EXPECT_EQ(FONT::HasSameHintingValues(&a, nullptr), 0);
  a.info.blue_values_num = 0;  // a's zero count does not look at b
  EXPECT_EQ(FONT::HasSameHintingValues(&a, &b), 1);

  EXPECT_EQ(FONT::HasSameFontInfo(&a, &a), 1);
  FONT c(0), d(0);
  EXPECT_EQ(FONT::HasSameFontInfo(&c, &d), 1);
  StrAssign(&d.customData, "x");
  EXPECT_EQ(FONT::HasSameFontInfo(&c, &d), 0);
  // The TrueType values, the masters' hinting values, the PCL flag and the
  // blue values' option each make a difference of their own.
  const std::function<void(FONT&)> changes[] = {
      [](FONT& x) { x.ttInfo.os2_fs_type = 8; },
      [](FONT& x) { x.ttInfo.head_lowest_rec_ppem = 12; },
      [](FONT& x) { x.masters.masters[0].blue_fuzz = 3; },
      [](FONT& x) { x.masters.forceBoldThreshold = 0.25; },
      [](FONT& x) { x.auxWord = 1; },
      [](FONT& x) { x.bluesOptionValue = 7; },
  };
  // Each change is made to a fresh pair, so a single difference has to be enough to make the fonts
  // unequal. The index in the message tells which field the comparison overlooked.
  for (size_t i = 0; i < std::size(changes); ++i) {
    FONT x(0), y(0);
    EXPECT_EQ(FONT::HasSameFontInfo(&x, &y), 1) << i;
    changes[i](y);
    EXPECT_EQ(FONT::HasSameFontInfo(&x, &y), 0) << i;
  }

  // Fonts whose guides carry the same names are the same, wherever the
  // name records live.
  FONT e(0), f(0);
  for (FONT* font : {&e, &f}) {
    // Each font gets its own guides and its own name record, so comparing addresses instead of
    // names would fail here.
    font->guides = new GLYPHGUIDES(1);
    SHINT guide{500, 0};
    font->guides->AddGuide(1, &guide);
    *font->guides->hnames.GetAt(0) = new GUIDENAME{"x-height", -1};
  }
  EXPECT_EQ(FONT::HasSameFontInfo(&e, &f), 1);
  std::snprintf(f.guides->hnames.data[0]->name, sizeof f.guides->hnames.data[0]->name, "%s", "cap");
  EXPECT_EQ(FONT::HasSameFontInfo(&e, &f), 0);
}

TEST(FontInfo, CharacterRecordsFromARealFont) {
  auto font = LoadType1Font("NimbusSans-Regular", 120);
  ASSERT_TRUE(font);
  // Without a glyph list every glyph of the font gets a record.
  FONTINFO record(font.get(), nullptr, false);
  EXPECT_STREQ(record.font_name, "NimbusSans-Regular");
  ASSERT_EQ(record.characters.count, font->GlyphCount());
  int a = -1, v = -1;
  ASSERT_TRUE(record.FindChar("A", &a));
  ASSERT_TRUE(record.FindChar("V", &v));
  EXPECT_EQ(record.characters.data[a]->width, 667);
  // The AFM box of A: B 17 0 653 729; its pair with V: -71.
  EXPECT_EQ(record.characters.data[a]->bbox[0], 17);
  EXPECT_EQ(record.characters.data[a]->bbox[3], 729);
  bool found = false;
  for (int k = 0; k < record.characters.data[a]->kerning.count; ++k)
    if (record.characters.data[a]->kerning.data[k].right == v) {
      found = true;
      EXPECT_EQ(record.characters.data[a]->kerning.data[k].value, -71);
    }
  EXPECT_TRUE(found);
  // A failed search overwrites the index with -1, so the earlier value of a is lost from here on.
  EXPECT_FALSE(record.FindChar("no such glyph", &a));
  EXPECT_EQ(a, -1);

  CHARMETRICRECORD r;
  // Setting a pair again replaces its value instead of adding a second entry. A zero value is not
  // stored for a new pair and removes an existing one.
  r.SetKern(3, -20);
  r.SetKern(3, -25);
  r.SetKern(4, 0);
  ASSERT_EQ(r.kerning.count, 1);
  EXPECT_EQ(r.kerning.data[0].value, -25);
  r.SetKern(3, 0);
  EXPECT_EQ(r.kerning.count, 0);
}

TEST(FontInfo, CharacterRecordsFromAGlyphList) {
  auto font = LoadType1Font("NimbusSans-Regular", 60);
  ASSERT_TRUE(font);
  int a = -1;
  ASSERT_TRUE(font->FindGlyphByName("A", &a, 1));
  EXARRAY<int> list;
  for (int g : {0, 1, 100000, a}) list.Append(&g, 1);  // one index out of range
  FONTINFO record(font.get(), nullptr, &list);
  // The invalid index is skipped without leaving a gap, so the fourth list entry, A, becomes
  // record 2.
  ASSERT_EQ(record.characters.count, 3);
  EXPECT_STREQ(record.characters.data[0]->name, ".notdef");
  EXPECT_EQ(record.characters.data[0]->width, 500);
  // Entry 3 is named after code 65 of the standard encoding.
  EXPECT_STREQ(record.characters.data[2]->name, "A");
  EXPECT_EQ(record.characters.data[2]->width, 667);
  EXPECT_EQ(record.characters.data[2]->kerning.count, 0);
}
