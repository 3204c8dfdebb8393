/*
 * These tests lay a metrics record over a font and check which glyph widths, kerning pairs, names
 * and font-wide values change. The first fixture builds the record in memory and passes it
 * straight to the font, with flag bits choosing what is taken. The second goes through real AFM
 * and PFM files located from a font's path. In both, glyphs are matched to records by name while
 * kerning partners are given by index, so the order in which characters are added matters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/text_utils.h"
#include "formats/metrics/metrics_files.h"
#include "model/font/font_info.h"
#include "support/font_fixture.h"
#include "support/model_test_util.h"
#include "support/rect_glyph.h"
#include "support/temp_dir.h"

namespace {

class ApplyMetricsTest : public FontTest {};

// Appends one character to the record and hands it back so that a SetKern call can be chained on.
// The box is 100 units wide and starts at xMin, which lets a test place the left edge on its own,
// apart from the width.
CHARMETRICRECORD* MetricChar(FONTINFO& r, const char* name, int width, int xMin = 0) {
  CHARMETRICRECORD* c = r.AddChar();
  StrAssign(&c->name, name);
  c->width = width;
  c->bbox[0] = static_cast<int16_t>(xMin);
  c->bbox[1] = 0;
  c->bbox[2] = static_cast<int16_t>(xMin + 100);
  c->bbox[3] = 700;
  return c;
}

// Reads the advance in the first master. The lookup result is used unchecked, so the name has to
// be a glyph of the font.
int Width(const FONT& f, const char* name) { return f.GetGlyphByName(name)->metrics[0][0]; }

TEST_F(ApplyMetricsTest, UnitsWidthRulesAndKerning) {
  FONT f;
  f.info.SetUnitsPerEm(1000);
  Fill(f, {RectGlyph("A", 50, 0, 150, 700, 500), RectGlyph("V", 50, 0, 150, 700, 500), MakeGlyph("space", {}, 0)});
  FONTINFO r;
  r.upm = 2048;
  // Index 1 is the second character added to the record, here V. Adding another character between
  // the two would turn this into a different pair.
  MetricChar(r, "A", 1229, 60)->SetKern(1, -161);
  MetricChar(r, "V", 1000);
  MetricChar(r, "space", 512);
  MetricChar(r, "nothere", 600);
  // With no flags set the call reports 0 and must not mark the font as modified.
  EXPECT_EQ(f.ApplyMetrics(r, 0, 0, 0), 0);
  EXPECT_EQ(f.modified, 0);
  // Record values are scaled from 2048 to 1000 units, so -161 / 2.048 = -78.6 is rounded to -79.
  // The record named "nothere" matches no glyph, and the call still reports 1.
  ASSERT_EQ(f.ApplyMetrics(r, 1 | 16, 0, 0), 1);
  EXPECT_EQ(Width(f, "A"), 600);  // 1229 / 2.048 = 600.1
  EXPECT_EQ(Width(f, "V"), 488);  // 488.3
  EXPECT_EQ(Width(f, "space"), 250);
  GLYPH* a = f.GetGlyphByName("A");
  ASSERT_EQ(a->KerningPairCount(), 1);
  EXPECT_EQ(a->GetKerningValue(0, 0, nullptr), -79);  // -78.6
  // The left edge follows the record's box (60 / 2.048 = 29.3).
  __RECT<short> box;
  a->GetBoundingBox(0, &box, nullptr);
  EXPECT_EQ(box.left, 29);
  EXPECT_EQ(f.modified, 1);

  // Flag 64 alone marks the pairs.
  FONT m;
  Fill(m, {MakeGlyph("A"), MakeGlyph("V")});
  m.ApplyMetrics(r, 64, 0, 0);
  EXPECT_EQ(m.GetGlyphByName("A")->GetKerningValue(0, 0, nullptr), 32767);
}

TEST_F(ApplyMetricsTest, ConditionalWidths) {
  struct Case {
    unsigned flags;
    int record, old, expected;
  } cases[] = {
      {2, 600, 500, 500}, {2, 400, 500, 400}, {4, 400, 500, 500}, {4, 600, 500, 600},
      {8, 540, 500, 540}, {8, 560, 500, 500}, {8, 40, 0, 0},      {8 | 1, 900, 0, 900},
  };
  // Flag 2 lets a width shrink but not grow, and flag 4 is the reverse. Flag 8 works with the 0.1
  // tolerance: 540 against 500 is 8% off and taken, 560 is 12% off and refused. An old width of 0
  // stays 0 under flag 8, but adding flag 1 takes the 900 anyway.
  for (const Case& c : cases) {
    FONT f;
    f.info.SetUnitsPerEm(1000);
    Fill(f, {MakeGlyph("x", {}, c.old)});
    FONTINFO r;
    MetricChar(r, "x", c.record);
    f.ApplyMetrics(r, c.flags, 0.1, 0);
    EXPECT_EQ(Width(f, "x"), c.expected) << c.flags << " " << c.record << " " << c.old;
  }
}

TEST_F(ApplyMetricsTest, NamesStyleAndVerticalMetrics) {
  FONT f;
  f.info.SetUnitsPerEm(1000);
  StrAssign(&f.info.weight, "Book");
  FONTINFO r;
  StrAssign(&r.weight, "Bold");
  StrAssign(&r.menu_name, "Menu");
  StrAssign(&r.font_name, "Record-Bold");
  r.font_style = 32;
  r.weight_code = -1;
  r.master.ascender = 800;
  r.master.descender = -200;
  r.master.bbox.yMax = 950;
  r.lineGap = 90;
  // Flag 256 fills in texts that are still empty, so "Book" survives. Flag 512 further down
  // replaces it with "Bold" and brings the font name as well.
  f.ApplyMetrics(r, 256, 0, 0);
  EXPECT_STREQ(f.info.weight, "Book");  // kept: not empty
  EXPECT_STREQ(f.info.menu_name, "Menu");
  EXPECT_EQ(f.info.font_name, nullptr);  // only with 512
  EXPECT_EQ(f.info.font_style, 32);
  EXPECT_EQ(f.masters.masters[0].ascender, 800);
  EXPECT_EQ(f.masters.masters[0].descender, -200);
  EXPECT_EQ(f.ttInfo.os2_us_win_ascent, 950);
  f.ApplyMetrics(r, 512, 0, 0);
  EXPECT_STREQ(f.info.font_name, "Record-Bold");
  EXPECT_STREQ(f.info.weight, "Bold");
}

TEST_F(ApplyMetricsTest, Comparison) {
  FONT f;
  f.info.SetUnitsPerEm(1000);
  Fill(f, {MakeGlyph("A", {}, 500), MakeGlyph("B", {}, 500), MakeGlyph("C", {}, 500), MakeGlyph("D", {}, 0)});
  FONTINFO r;
  MetricChar(r, "A", 520)->SetKern(1, -10);
  MetricChar(r, "B", 500)->SetKern(0, -20);
  MetricChar(r, "C", 480);
  MetricChar(r, "Z", 480);
  // The font already has the A B pair of the record but not B A, which gives two pairs with one
  // missing.
  f.GetGlyphByName("A")->SetKerningPair(1, -10, 0, true, nullptr);
  METRICSCOMPARISON st;
  f.CompareMetrics(r, 0, st);
  EXPECT_EQ(st.characters, 4);
  EXPECT_EQ(st.found, 3);
  EXPECT_EQ(st.wider, 1);
  EXPECT_EQ(st.narrower, 1);
  EXPECT_EQ(st.equal, 1);
  EXPECT_EQ(st.averageDifference, 0);
  // The widths differ by 20, 0 and -20. The signed average is therefore 0, while the similarity
  // uses the absolute sum, 40, over the total width of 1500.
  EXPECT_NEAR(st.similarity, 1.0 - 40.0 / 1500.0, 1e-9);
  EXPECT_EQ(st.pairs, 2);
  EXPECT_EQ(st.missingPairs, 1);
}

}  // namespace

namespace {

class ImportType1MetricsTest : public FontTest {};

void CopyFile(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// A font with the glyphs a metrics file names (no outlines needed).
void GlyphsOf(FONT& f, const char* afm) {
  FONTINFO r;
  ASSERT_EQ(ReadAFM(&r, afm), 0);
  for (int i = 0; i < r.characters.count; ++i) Fill(f, {MakeGlyph(r.characters.data[i]->name)});
}

TEST_F(ImportType1MetricsTest, FindsAfmBesideTheFontOrPfmInItsFolder) {
  const std::string urw = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular";
  TempDir tmp;
  CopyFile(urw + ".t1", (tmp / "a/NimbusSans-Regular.t1"));
  CopyFile(urw + ".afm", (tmp / "a/NimbusSans-Regular.afm"));
  FONT f;
  f.info.SetUnitsPerEm(1000);
  GlyphsOf(f, (urw + ".afm").c_str());
  StrAssign(&f.info.menu_name, "Old");
  // A flag value of -1 has all bits set, which also lets the old menu name be replaced.
  ASSERT_EQ(ImportType1Metrics(&f, (tmp / "a/NimbusSans-Regular.t1").c_str(), -1), 0);
  const GLYPH* a = f.GetGlyphByName("A");
  int vIndex = -1;
  // Pairs are stored by the index of the right glyph, so V has to be located before its pair with
  // A can be looked up.
  ASSERT_TRUE(f.FindGlyphByName("V", &vIndex, 1));
  const int pair = a->FindKerningPair(vIndex);
  ASSERT_GE(pair, 0);
  EXPECT_EQ(a->GetKerningValue(pair, 0, nullptr), -71);  // KPX A V -71 in the URW file
  EXPECT_EQ(f.masters.masters[0].cap_height, 729);
  EXPECT_STREQ(f.info.weight, "Regular");
  EXPECT_STREQ(f.info.menu_name, "Nimbus Sans");  // cleared, then taken from the file

  // Only a PFM, in the folder "pfm".
  FONTINFO r;
  ASSERT_EQ(ReadAFM(&r, (urw + ".afm").c_str()), 0);
  std::filesystem::create_directories((tmp / "b/pfm"));
  ASSERT_EQ(WritePFM(&r, (tmp / "b/pfm/NimbusSans-Regular.pfm").c_str(), 1), 0);
  FONT g;
  GlyphsOf(g, (urw + ".afm").c_str());
  // The .pfb named here does not exist; its folder and base name are enough to lead to
  // pfm/NimbusSans-Regular.pfm.
  ASSERT_EQ(ImportType1Metrics(&g, (tmp / "b/NimbusSans-Regular.pfb").c_str(), 0), 0);
  int gv = -1;
  ASSERT_TRUE(g.FindGlyphByName("V", &gv, 1));
  const GLYPH* ga = g.GetGlyphByName("A");
  ASSERT_GE(ga->FindKerningPair(gv), 0);
  EXPECT_EQ(ga->GetKerningValue(ga->FindKerningPair(gv), 0, nullptr), -71);
  EXPECT_STREQ(g.info.menu_name, "Nimbus Sans");  // the face name

  FONT none;
  EXPECT_EQ(ImportType1Metrics(&none, (tmp / "c/Nothing.t1").c_str(), 0), -1);
  EXPECT_EQ(ImportType1Metrics(&none, nullptr, 0), -1);
}

}  // namespace
