/*
 * Checks the default font information, its copying and comparison, and the per-master records that
 * are scaled to the units per em or blended from several masters. An information block holds its
 * texts through raw pointers, so the tests pair Init with Free. Expected numbers are mostly
 * fractions of the em or weighted sums, chosen so that rounding and the choice of weight show. The
 * last test covers the charset table and the conversion between Mac and Unix time.
 */
#include "model/font/font_info_block.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/text_utils.h"
#include "model/font/mac_time.h"

TEST(FontInfoBlock, Defaults) {
  FONTINFOBLOCK b;
  b.Init("ab");
  EXPECT_EQ(b.upm, 1000);
  EXPECT_EQ(b.unique_id, -1);
  EXPECT_EQ(b.version_major, 1);
  EXPECT_EQ(b.version_minor, 0);
  EXPECT_STREQ(b.width, "Normal");
  EXPECT_STREQ(b.pcl_chars_set, " 9U");
  EXPECT_EQ(b.font_style, 64);
  EXPECT_EQ(b.weight_code, -1);
  EXPECT_EQ(b.fond_id, 128);
  EXPECT_EQ(b.underline_position, -100);
  EXPECT_EQ(b.underline_thickness, 50);
  EXPECT_EQ(b.pcl_id, -1);
  EXPECT_EQ(b.vp_id, -1);
  // The vendor is four characters padded with spaces, so it is read by length and not as a
  // terminated string.
  EXPECT_EQ(std::string(b.vendor, 4), "ab  ");
  // pcl_chars_set is filled too but is not among the naming strings, so it does not add to this
  // count.
  int set = 0;
  for (auto field : FONTINFOBLOCK::kNamingStrings) set += b.*field != nullptr;
  EXPECT_EQ(set, 1);  // only width
  b.SetUnitsPerEm(2048);
  // Both values follow the em and round to nearest: -204.8 becomes -205 and 102.4 becomes 102.
  EXPECT_EQ(b.underline_position, -205);
  EXPECT_EQ(b.underline_thickness, 102);
  b.Free();
  EXPECT_EQ(b.width, nullptr);
  EXPECT_EQ(b.pcl_chars_set, nullptr);
}

TEST(FontInfoBlock, CopyAndCompare) {
  FONTINFOBLOCK a, b;
  a.Init();
  b.Init();
  EXPECT_TRUE(FONTINFOBLOCK::IsEqual(a, b));
  StrAssign(&a.font_name, "Test-Regular");
  a.xuid_num = 2;
  a.xuid[0] = 7, a.xuid[1] = 9, a.xuid[5] = 99;
  a.italic_angle = -12;
  a.panose[3] = 5;
  EXPECT_FALSE(FONTINFOBLOCK::IsEqual(a, b));
  b.AssignBlock(a);
  EXPECT_TRUE(FONTINFOBLOCK::IsEqual(a, b));
  EXPECT_NE(a.font_name, b.font_name);  // a copy, not the same text
  b.xuid[6] = 1;                        // beyond xuid_num: not compared
  EXPECT_TRUE(FONTINFOBLOCK::IsEqual(a, b));
  // NaN differs from itself, so even a block compared with itself is unequal; a shortcut for
  // identical addresses would break this.
  b.italic_angle = NAN;
  EXPECT_FALSE(FONTINFOBLOCK::IsEqual(b, b));
  a.Free();
  b.Free();
}

TEST(FontInfoBlock, StyleFromWeight) {
  // Weights up to 500, and the unset -1, count as regular (64); 501 is the first bold (32). A
  // slant adds 1 and drops the regular bit, so 501 at -12 gives 32 + 1 = 33.
  struct Case {
    int weight;
    double angle;
    int style;
  } cases[] = {{500, 0, 64}, {501, 0, 32}, {-1, 0, 64}, {500, -12, 1}, {501, -12, 33}, {-1, -12, 1}};
  for (const Case& c : cases) {
    FONTINFOBLOCK b;
    b.Init();
    b.weight_code = c.weight;
    b.italic_angle = c.angle;
    FontStyleFromWeight(&b);
    EXPECT_EQ(b.font_style, c.style) << c.weight << " " << c.angle;
    b.Free();
  }
}

TEST(MasterRecord, ResetFor2048) {
  // A new record has an inverted, empty box. Reset must leave the box alone, which the changed
  // xMin proves.
  MASTERRECORD r;
  EXPECT_EQ(r.bbox.xMin, 32767);
  EXPECT_EQ(r.bbox.yMax, -32767);
  r.bbox.xMin = 5;
  r.Reset(2048);
  EXPECT_EQ(r.bbox.xMin, 5);  // the box stays
  // Fractions of 2048, rounded to nearest: a tenth is 204.8, so 205, and seven tenths is 1433.6,
  // so 1434 for the capitals.
  EXPECT_EQ(r.stem_value_h, 205);
  EXPECT_EQ(r.stem_value_v, 102);
  EXPECT_EQ(r.default_width, 1024);
  EXPECT_EQ(r.ascender, 1536);
  EXPECT_EQ(r.descender, -512);
  EXPECT_EQ(r.x_height, 1024);
  EXPECT_EQ(r.cap_height, 1434);
  EXPECT_DOUBLE_EQ(r.blue_scale, 0.039625);
  EXPECT_EQ(r.blue_shift, 7);
  EXPECT_EQ(r.blue_fuzz, 1);
  const double matrix[6] = {0.001, 0, 0, 0.001, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(r.font_matrix[i], matrix[i]);
}

TEST(MasterRecord, ForceBoldAndBlend) {
  MASTERTABLE table;
  WEIGHTVECTOR w(2);
  w.h[0] = 0.3, w.h[1] = 0.7;
  w.v[0] = 0.5, w.v[1] = 0.5;
  // The vertical weights are equal, so the horizontal ones decide: master 1 alone carries 0.7 and
  // wins, master 0 alone carries 0.3 and does not.
  table.masters[1].force_bold = 1;
  EXPECT_EQ(IsForceBold(table, w), 1);
  table.masters[1].force_bold = 0;
  table.masters[0].force_bold = 1;
  EXPECT_EQ(IsForceBold(table, w), 0);

  table.masters[0].default_width = 400, table.masters[1].default_width = 600;  // horizontal
  table.masters[0].ascender = 700, table.masters[1].ascender = 801;            // vertical
  table.masters[0].blue_values[13] = 10, table.masters[1].blue_values[13] = 20;
  table.masters[0].bbox = {0, -100, 500, 700};
  table.masters[1].bbox = {10, -200, 600, 900};
  table.masters[0].blue_scale = 0.04, table.masters[1].blue_scale = 0.05;
  MASTERRECORD r;
  r.SetBlended(table, w);
  // Widths take the horizontal weights, 0.3 * 400 + 0.7 * 600 = 540, while heights take the
  // vertical ones.
  EXPECT_EQ(r.default_width, 540);
  EXPECT_EQ(r.ascender, 750);  // 750.5 rounds down
  EXPECT_EQ(r.blue_values[13], 15);
  EXPECT_EQ(r.bbox.xMin, 7);
  EXPECT_EQ(r.bbox.xMax, 570);
  EXPECT_EQ(r.bbox.yMin, -150);
  EXPECT_EQ(r.bbox.yMax, 800);
  // The horizontal weights apply here, 0.012 + 0.035; the vertical ones would give 0.045.
  EXPECT_DOUBLE_EQ(r.blue_scale, 0.047);
  EXPECT_EQ(r.force_bold, 0u);
}

TEST(FontInfoBlock, CharsetsAndDates) {
  EXPECT_EQ(MsCharsetCount(), 20);
  EXPECT_EQ(MsCharsetValue(0), 0);
  EXPECT_EQ(MsCharsetValue(16), 204);
  EXPECT_STREQ(MsCharsetName(19), "OEM/DOS");
  EXPECT_EQ(MsCharsetName(20), nullptr);
  uint32_t zero[2] = {0, 0};
  EXPECT_EQ(MacTimeToUnix(zero), 0u);
  uint32_t date[2];
  SetMacTimeNow(date, 1000000);
  // Mac time counts from 1904, 2082844800 seconds before the Unix epoch. The sum 2083844800 still
  // fits in 32 bits, so the second word stays zero.
  EXPECT_EQ(date[1], 0u);
  EXPECT_EQ(MacTimeToUnix(date), 1000000u);
}
