#include "model/font/tt_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> Wide(const char* ascii) {
  std::vector<uint32_t> w;
  for (const char* p = ascii; *p; ++p) w.push_back(uint8_t(*p));
  w.push_back(0);
  return w;
}

std::vector<uint32_t> TextOf(const FONTNAMERECORD& r) {
  std::vector<uint32_t> w;
  if (r.text)
    for (const uint32_t* p = r.text; *p; ++p) w.push_back(*p);
  return w;
}

}  // namespace

TEST(TTInfo, DefaultsFor2048UnitsPerEm) {
  TTINFO t;
  t.Reset(2048);
  EXPECT_EQ(t.hhea_line_gap, 18);
  EXPECT_EQ(t.os2_y_subscript_x_size, 1433);
  EXPECT_EQ(t.os2_y_subscript_y_size, 1331);
  EXPECT_EQ(t.os2_y_subscript_y_offset, 286);
  EXPECT_EQ(t.os2_y_superscript_y_offset, 976);
  EXPECT_EQ(t.os2_y_strikeout_size, 102);
  EXPECT_EQ(t.os2_y_strikeout_position, 512);
  EXPECT_EQ(t.os2_s_typo_ascender, 1536);
  EXPECT_EQ(t.os2_s_typo_descender, -512);
  EXPECT_EQ(t.hhea_ascender, 1536);
  EXPECT_EQ(t.hhea_descender, -512);
  EXPECT_EQ(t.os2_us_weight_class, 400);
  EXPECT_EQ(t.os2_us_width_class, 5);
  EXPECT_EQ(t.zoneppm, 48);
  EXPECT_EQ(t.dropoutppm, 255);
  EXPECT_EQ(t.head_lowest_rec_ppem, 9u);
  EXPECT_EQ(t.head_font_direction_hint, 2u);
  EXPECT_EQ(t.head_flags, 0x20000u);
  const uint8_t expected[23] = {9,  10, 11, 12, 13, 15, 16, 17, 19, 21, 24, 27,
                                29, 32, 33, 37, 42, 46, 50, 54, 58, 67, 75};
  ASSERT_EQ(t.hdmx_count, 23);
  ASSERT_EQ(t.ppem_list2_count, 23);
  EXPECT_EQ(std::memcmp(t.hdmx, expected, 23), 0);
  EXPECT_EQ(std::memcmp(t.ppem_list2, expected, 23), 0);
  EXPECT_NE(t.head_creation[0], 0u);

  TTINFODEFAULTS prefs;
  prefs.addCharacters = true;
  prefs.embeddingType = 8;
  t.Reset(1000, prefs);
  EXPECT_EQ(t.head_flags, 0x60000u);
  EXPECT_EQ(t.os2_fs_type, 8u);
}

TEST(TTInfo, StemThresholds) {
  TTINFO_STEMRECORD stem(100, 1000);
  EXPECT_EQ(stem.ppm2, 15);
  EXPECT_EQ(stem.ppm3, 25);
  EXPECT_EQ(stem.ppm4, 35);
  EXPECT_EQ(stem.ppm5, 45);
  EXPECT_EQ(stem.ppm6, 55);
  stem.ppm4 = 0;
  stem.SetWidth(50, 1000);  // only the cleared threshold is computed anew
  EXPECT_EQ(stem.ppm2, 15);
  EXPECT_EQ(stem.ppm4, 70);
  EXPECT_EQ(stem.width, 50);
  TTINFO_STEMRECORD zero(0, 1000);
  EXPECT_EQ(zero.ppm2 + zero.ppm3 + zero.ppm4 + zero.ppm5 + zero.ppm6, 0);
}

TEST(TTInfo, EscapedNameText) {
  struct Case {
    uint16_t pid;
    const char* text;
    std::vector<uint32_t> expected;
  } cases[] = {
      {3, "Caf\\00E9", {'C', 'a', 'f', 0xE9}},
      {1, "\\E9", {0xE9}},
      {3, "a\\\\b", {'a', '\\', 'b'}},
      {3, "A\\E9", {'A'}},  // an escape cut short is dropped
      {3, "\\", {}},
  };
  for (const Case& c : cases) {
    FONTNAMERECORD r;
    r.pid = c.pid;
    r.SetTextEscaped(Wide(c.text).data());
    EXPECT_EQ(TextOf(r), c.expected) << c.text;
    if (c.expected.empty()) {
      EXPECT_EQ(r.text, nullptr);
    }
  }
  FONTNAMERECORD utf;
  utf.SetText("Gr\xC3\xBC\xC3\x9F");  // UTF-8 decoded first
  EXPECT_EQ(TextOf(utf), (std::vector<uint32_t>{'G', 'r', 0xFC, 0xDF}));
  char buffer[16];
  utf.GetText(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Gr\xC3\xBC\xC3\x9F");
  // Not UTF-8: the text is freed. An overlong form and a surrogate are no
  // UTF-8 either, however well their bytes are shaped.
  for (const char* bad : {"\xC3", "a\xC0\xAF", "\xED\xA0\x80"}) {
    utf.SetText("x");
    utf.SetText(bad);
    EXPECT_EQ(utf.text, nullptr) << bad;
  }
}

TEST(TTInfo, UnescapeWideText) {
  uint32_t out[16];
  EXPECT_EQ(UnescapeWideText(Wide("a\\u00E9 b").data(), out, 16), 3);
  EXPECT_EQ(out[1], 0xE9u);
  EXPECT_EQ(out[2], uint32_t('b'));
  EXPECT_EQ(UnescapeWideText(Wide("\\\\x").data(), out, 16), 2);
  EXPECT_EQ(out[0], uint32_t('\\'));
  EXPECT_EQ(UnescapeWideText(Wide("\\uZZ/x").data(), out, 16), 2);  // bad digits dropped
  EXPECT_EQ(out[0], uint32_t('/'));
  EXPECT_EQ(UnescapeWideText(Wide("abcdef").data(), out, 3), 2);  // room for 2 and the end
  EXPECT_EQ(out[2], 0u);
}

TEST(TTInfo, ResetForUnitsPerEmScalesOnce) {
  TTINFO t;
  t.Reset(1000);
  t.os2_us_win_descent = 100;
  t.hhea_ascender = 750;
  t.ResetForUnitsPerEm(2000);
  EXPECT_EQ(t.os2_us_win_descent, 200);
  EXPECT_EQ(t.hhea_ascender, 1500);
  EXPECT_EQ(t.head_units_per_em, 2000);

  t.ScaleToUnitsPerEm(1000);
  EXPECT_EQ(t.os2_us_win_descent, 100);
  EXPECT_EQ(t.hhea_ascender, 1500);  // hhea values stay
}

TEST(TTInfo, NameRecordsAndDeltas) {
  TTINFO t;
  EXPECT_EQ(t.AddNameRecord(3, 1, 1033, 1, ""), -1);  // empty text adds nothing
  EXPECT_EQ(t.AddNameRecord(3, 1, 1033, 1, "Family"), 0);
  EXPECT_EQ(t.AddNameRecord(3, 1, 1033, 2, "Regular"), 1);
  EXPECT_EQ(t.AddNameRecord(3, 1, 1033, 1, "Other"), 0);  // replaced in place
  EXPECT_EQ(t.names.count, 2);
  EXPECT_EQ(t.FindNameRecord(-1, -1, -1, 2), 1);
  EXPECT_EQ(t.FindNameRecord(1, -1, -1, 2), -1);

  t.SetDelta(2, 12, 8);
  t.SetDelta(0, 9, -8);
  EXPECT_EQ(t.FindDelta(0, 9), 1);
  t.SetDelta(2, 12, 16);
  EXPECT_EQ(t.zone_deltas.data[0].delta, 16);
  t.SetDelta(2, 12, 0);
  EXPECT_EQ(t.FindDelta(2, 12), -1);
  EXPECT_EQ(t.zone_deltas.count, 1);
  EXPECT_EQ(t.zone_deltas.GetAt(-1)->zone, 0xFFFF);
}

TEST(TTInfo, EqualityComparesContents) {
  TTINFO a, b;
  b.Assign(a, kTTInfoAll);
  EXPECT_TRUE(TTINFO::IsEqual(a, b));
  // Separately made records with the same contents are equal.
  a.AddNameRecord(3, 1, 1033, 1, "Family");
  b.AddNameRecord(3, 1, 1033, 1, "Family");
  CMAPTABLERECORD* ca = new CMAPTABLERECORD();
  CMAPTABLERECORD* cb = new CMAPTABLERECORD();
  a.cmaps.Append(&ca, 1);
  b.cmaps.Append(&cb, 1);
  EXPECT_TRUE(TTINFO::IsEqual(a, b));
  b.AddNameRecord(3, 1, 1033, 1, "Famiyl");
  EXPECT_FALSE(TTINFO::IsEqual(a, b));
  b.AddNameRecord(3, 1, 1033, 1, "Family");
  // Zone deltas are compared with their values.
  a.SetDelta(1, 10, 8);
  b.SetDelta(1, 10, 16);
  EXPECT_FALSE(TTINFO::IsEqual(a, b));
  b.SetDelta(1, 10, 8);
  EXPECT_TRUE(TTINFO::IsEqual(a, b));
  // A zone given from its other edge is the same zone.
  TTZONE z1(0, 20), z2(20, 0);
  EXPECT_TRUE(TTZONE::IsEqual(z1, z2));
  a.top_zones.Append(&z1, 1);
  b.top_zones.Append(&z2, 1);
  EXPECT_TRUE(TTINFO::IsEqual(a, b));
  uint8_t prep[3] = {1, 2, 3};
  a.prep = new uint8_t[3];
  std::memcpy(a.prep, prep, 3);
  a.prep_length = 3;
  EXPECT_FALSE(TTINFO::IsEqual(a, b));
  EXPECT_TRUE(a.HasTrueTypeData());
  b.Assign(a, kTTInfoPrograms);
  EXPECT_TRUE(TTINFO::IsEqual(a, b));
  EXPECT_NE(a.prep, b.prep);
}

TEST(TTInfo, CmapPageNamesAndCustomTables) {
  CMAPTABLERECORD r;
  char buffer[64] = "unchanged";
  r.type = 7;
  r.GetPageName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "unchanged");
  r.type = 2;
  r.GetPageName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "[Font window]");
  r.type = 0;
  r.GetPageName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "[Unicode]");

  TT_CUSTOM_TABLE table;
  uint8_t bytes[2] = {7, 8};
  table.SetData(bytes, 2);
  ASSERT_NE(table.data, nullptr);
  EXPECT_EQ(table.length, 2u);
  delete[] table.data;
  table.SetData(bytes, 0);
  EXPECT_EQ(table.data, nullptr);
  EXPECT_EQ(table.length, 0u);
}

// The revision read is written while the version is still the one it gives
// (fractions of no whole thousandths, 0 included); a changed version is
// written in thousandths.
TEST(TTInfo, FontRevisionToWrite) {
  struct Case {
    uint32_t read;
    int major, minor;
    uint32_t written;
  } cases[] = {
      {0x00010041, 1, 1, 0x00010041},    // Caladea's 1.001 (65/65536)
      {0x00021999, 2, 100, 0x00021999},  // Liberation's 2.1
      {0x00000000, 0, 0, 0x00000000},    // UnBatang's 0
      {0x00021999, 2, 101, 0x000219DB},  // changed: 2.101
      {0x00000000, 1, 0, 0x00010000},    // a new font's 1.000
  };
  for (const Case& c : cases) {
    TTINFO tt;
    tt.head_font_revision = c.read;
    EXPECT_EQ(FontRevisionToWrite(tt, c.major, c.minor), c.written) << std::hex << c.read;
    uint16_t major = 0, minor = 0;
    VersionOfFontRevision(c.read, &major, &minor);
    if (c.written == c.read) {
      EXPECT_EQ(major * 1000 + minor, c.major * 1000 + c.minor) << std::hex << c.read;
    }
  }
}

// The macStyle read stays while the style is the one read, even where it
// disagrees with fsSelection; a changed style, a font never read, or one
// given new units per em take bold and italic from the style.
TEST(TTInfo, MacStyleToWrite) {
  TTINFO tt;
  tt.head_mac_style = 0x21;                    // bold, condensed
  tt.os2_fs_selection = 0x40;                  // regular
  EXPECT_EQ(MacStyleToWrite(tt, 0x40), 0x20);  // not read: from the style
  tt.head_flags |= kTTOwnMacStyle;
  EXPECT_EQ(MacStyleToWrite(tt, 0x40), 0x21);
  EXPECT_EQ(MacStyleToWrite(tt, 0x01), 0x22);  // made italic
  tt.ResetForUnitsPerEm(2048);
  EXPECT_EQ(MacStyleToWrite(tt, 0x20), 0x01);
}

namespace {

// Stems 100 and 104 at 1000 units: 15, 25, 35, 45, 55 and 15, 25, 34, 44,
// 53 before; the close pairs of ppm4 and ppm5 take their quadratic means
// (34 and 44), ppm6 is left, and a stem alone in its run keeps its value.
TEST(TTInfoStemThresholds, CloseThresholdsTakeTheirQuadraticMean) {
  TTINFO tt;
  *tt.vstem_data.GetAt(0) = TTINFO_STEMRECORD(100, 1000);
  *tt.hstem_data.GetAt(0) = TTINFO_STEMRECORD(104, 1000);
  *tt.hstem_data.GetAt(1) = TTINFO_STEMRECORD(300, 1000);
  const TTINFO_STEMRECORD& a = tt.vstem_data.data[0];
  const TTINFO_STEMRECORD& b = tt.hstem_data.data[0];
  EXPECT_EQ((std::vector<int>{a.ppm2, a.ppm3, a.ppm4, a.ppm5, a.ppm6}), (std::vector<int>{15, 25, 35, 45, 55}));
  EXPECT_EQ((std::vector<int>{b.ppm2, b.ppm3, b.ppm4, b.ppm5, b.ppm6}), (std::vector<int>{15, 25, 34, 44, 53}));
  tt.OptimizeStemThresholds();
  EXPECT_EQ((std::vector<int>{a.ppm2, a.ppm3, a.ppm4, a.ppm5, a.ppm6}), (std::vector<int>{15, 25, 34, 44, 55}));
  EXPECT_EQ((std::vector<int>{b.ppm2, b.ppm3, b.ppm4, b.ppm5, b.ppm6}), (std::vector<int>{15, 25, 34, 44, 53}));
  const TTINFO_STEMRECORD& c = tt.hstem_data.data[1];
  EXPECT_EQ((std::vector<int>{c.ppm2, c.ppm3, c.ppm4, c.ppm5}), (std::vector<int>{5, 9, 12, 15}));
}

}  // namespace
