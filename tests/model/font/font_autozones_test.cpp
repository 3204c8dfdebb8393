#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "geometry/hinting/font_stems.h"
#include "model/font/font_naming.h"
#include "support/font_fixture.h"
#include "support/freetype_font.h"
#include "support/progress_probe.h"
#include "support/rect_glyph.h"

namespace {

const char* kUrw = "/usr/share/fonts/type1/urw-base35/";

// Every glyph of a Type 1 font (outline, name, advance) in a one-master font.
void LoadType1(FONT& font, const std::string& path) {
  FreeTypeFont face(path);
  ASSERT_TRUE(face.ok()) << path;
  font.info.SetUnitsPerEm(face.UnitsPerEm());
  for (int i = 0; i < face.GlyphCount(); ++i) {
    const std::string name = face.Name(i);
    GLYPH* g = MakeGlyph(name.c_str());
    face.LoadPoints(face.Index(name), g);
    g->SetAdvance(0, face.Advance());
    Fill(font, {g});
  }
}

// A numeric array of the font's private dictionary, read with t1disasm.
std::vector<int> PrivateArray(const std::string& path, const std::string& key) {
  std::string out;
  std::string command = "/usr/bin/t1disasm '" + path + "'";
  if (FILE* f = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    pclose(f);
  }
  std::vector<int> values;
  const size_t at = out.find("/" + key + " [");
  if (at != std::string::npos) {
    const size_t open = out.find('[', at), close = out.find(']', at);
    std::istringstream in(out.substr(open + 1, close - open - 1));
    int v;
    while (in >> v) values.push_back(v);
  }
  return values;
}

// A zone (bottom, top) lies within `slack` of one of the font's own pairs.
bool NearPair(const std::vector<int>& pairs, int bottom, int top, int slack) {
  for (size_t i = 0; i + 1 < pairs.size(); i += 2)
    if (std::abs(pairs[i] - bottom) <= slack && std::abs(pairs[i + 1] - top) <= slack) return true;
  return false;
}

class AutoZonesTest : public FontTest {};

TEST_F(AutoZonesTest, UrwFontsAgreeWithTheirOwnHintingValues) {
  // (The serif fonts carry Greek glyphs whose kappa stands above the
  // x-height, which the flat x-height set then follows.)
  for (const char* file : {"NimbusSans-Regular.t1", "NimbusSans-Bold.t1"}) {
    const std::string path = std::string(kUrw) + file;
    FONT font;
    LoadType1(font, path);
    ASSERT_GT(font.GlyphCount(), 100) << file;
    const MASTERRECORD& m = font.masters.masters[0];

    font.AutoZones();
    const std::vector<int> blues = PrivateArray(path, "BlueValues");
    ASSERT_FALSE(blues.empty());
    EXPECT_EQ(font.info.blue_values_num, 6) << file;
    for (int k = 0; k < font.info.blue_values_num; k += 2)
      EXPECT_TRUE(NearPair(blues, m.blue_values[k], m.blue_values[k + 1], 3))
          << file << " zone " << m.blue_values[k] << " " << m.blue_values[k + 1];
    EXPECT_EQ(font.info.other_blues_num, 2);
    EXPECT_LE(m.other_blues[0], m.other_blues[1]);
    EXPECT_LT(m.other_blues[1], 0);

    AutoStems(&font, 0, 12, 12, true);
    const int stdhw = PrivateArray(path, "StdHW").at(0), stdvw = PrivateArray(path, "StdVW").at(0);
    EXPECT_NEAR(m.stem_value_h, stdhw, 6) << file;
    EXPECT_NEAR(m.stem_value_v, stdvw, 6) << file;
    EXPECT_GT(font.info.stem_snap_h_num, 1);
    EXPECT_GT(font.info.stem_snap_v_num, 1);
    for (int k = 2; k < font.info.stem_snap_v_num; ++k) EXPECT_LT(m.stem_snap_v[k - 1], m.stem_snap_v[k]);
    // TrueType stems follow, one per stem-snap value, named by their width.
    ASSERT_EQ(font.ttInfo.vstem_data.count, font.info.stem_snap_v_num);
    EXPECT_EQ(std::string(font.ttInfo.vstem_data.data[0].name), "X: " + std::to_string(m.stem_snap_v[0]));
    // The glyphs hinted for the measurement keep no hints.
    EXPECT_EQ(font.GetGlyphByName("H")->hints, nullptr);

    font.MeasureVerticalMetrics(0, 15);
    EXPECT_NEAR(m.x_height, m.blue_values[2], 15);
    EXPECT_GT(m.ascender, m.cap_height - 50);
    EXPECT_LT(m.descender, -150);
  }
}

TEST_F(AutoZonesTest, ExistingZonesAndMissingGlyphsLeaveValues) {
  FONT font;
  font.info.blue_values_num = 2;
  font.masters.masters[0].blue_values[0] = -10;
  font.SetModified(0);
  font.AutoZones();
  EXPECT_EQ(font.info.blue_values_num, 2);
  EXPECT_EQ(font.info.other_blues_num, 0);
  EXPECT_EQ(font.modified, 0);

  font.masters.masters[0].ascender = 777;
  font.MeasureVerticalMetrics(0, 15);  // no glyph to measure
  EXPECT_EQ(font.masters.masters[0].ascender, 777);
  EXPECT_EQ(font.modified, 0);
}

// Rectangle glyphs with given bottoms and tops.
GLYPH* Box(const char* name, int bottom, int top, int advance = 500) {
  return RectGlyph(name, 50, bottom, 400, top, advance);
}

TEST_F(AutoZonesTest, OvershootLimitsAndZoneLayout) {
  FONT font;
  font.info.SetUnitsPerEm(1000);
  Fill(font, {Box("x", 0, 500), Box("o", -12, 512), Box("H", 0, 700), Box("O", -50, 712), Box("C", -12, 700),
              Box("p", -200, 500), Box("g", -212, 500)});
  font.AutoZones();
  const MASTERRECORD& m = font.masters.masters[0];
  // O reaches 5 % below the baseline: not an overshoot, the C is.
  ASSERT_EQ(font.info.blue_values_num, 6);
  EXPECT_EQ(std::vector<int>(m.blue_values, m.blue_values + 6), (std::vector<int>{-12, 0, 500, 512, 700, 712}));
  EXPECT_EQ(m.other_blues[0], -212);
  EXPECT_EQ(m.other_blues[1], -200);
  EXPECT_EQ(font.modified, 1);

  // Without x-height overshoot glyphs the cap height takes entry 2.
  FONT caps;
  caps.info.SetUnitsPerEm(1000);
  Fill(caps, {Box("x", 0, 500), Box("H", 0, 700), Box("O", -10, 710)});
  caps.AutoZones();
  const MASTERRECORD& c = caps.masters.masters[0];
  ASSERT_EQ(caps.info.blue_values_num, 4);
  EXPECT_EQ(std::vector<int>(c.blue_values, c.blue_values + 4), (std::vector<int>{-10, 0, 700, 710}));
}

// A glyph with vertical hints of the given widths.
GLYPH* VStems(const char* name, const std::vector<int>& widths) {
  GLYPH* g = MakeGlyph(name);
  for (int w : widths) {
    SHINT h{100, static_cast<int16_t>(w)};
    g->GetHints()->AddHint(2, &h);
  }
  return g;
}

TEST_F(AutoZonesTest, StemSnapsNeedMoreThanSixteenMeasurements) {
  FONT font;
  font.info.SetUnitsPerEm(1000);
  // Ten distinct widths, 80 the most frequent, 83 the next.
  Fill(font, {VStems("a", {80, 80, 80, 80, 80, 80, 83, 83, 83, 83}), VStems("b", {20, 30, 40, 50, 60, 70, 90, 100})});
  AutoStems(&font, 0, 12, 12, false);
  EXPECT_EQ(font.info.stem_snap_v_num, 1);
  EXPECT_EQ(font.masters.masters[0].stem_snap_v[0], 80);
  EXPECT_EQ(font.masters.masters[0].stem_value_v, 80);
  EXPECT_EQ(font.info.stem_snap_h_num, 0);

  FONT few;
  Fill(few, {VStems("a", {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80})});
  AutoStems(&few, 0, 12, 12, false);
  EXPECT_EQ(few.info.stem_snap_v_num, 0);
  EXPECT_EQ(few.ttInfo.vstem_data.count, 0);
}

// Interactive measuring reports every fifth glyph; a cancel keeps what was
// counted before it, and the dialog still ends at its end position.
TEST_F(AutoZonesTest, CancelledStemMeasurementKeepsWhatWasCounted) {
  // Glyphs 0-4 favour 80 (with five other widths); glyphs 5-11 outnumber
  // them with 120.
  auto build = [&](FONT& font) {
    font.info.SetUnitsPerEm(1000);
    for (int i = 0; i < 5; ++i) Fill(font, {VStems(("a" + std::to_string(i)).c_str(), {80, 80, 80, 80, 10 * (i + 1)})});
    for (int i = 0; i < 7; ++i) Fill(font, {VStems(("b" + std::to_string(i)).c_str(), {120, 120, 120, 120, 120})});
  };
  {
    FONT font;
    build(font);
    ProgressProbe probe;
    AutoStems(&font, 0, 12, 12, true);
    EXPECT_EQ(probe.opened, 1);
    EXPECT_EQ(probe.pumps, 3);  // glyphs 0, 5 and 10
    EXPECT_EQ(ProgressProbe::Levels(), 0);
    ASSERT_EQ(font.info.stem_snap_v_num, 1);
    EXPECT_EQ(font.masters.masters[0].stem_snap_v[0], 120);
  }
  {
    FONT font;
    build(font);
    ProgressProbe probe(2);  // Cancel while glyph 5 is reported
    AutoStems(&font, 0, 12, 12, true);
    EXPECT_EQ(probe.pumps, 2);
    EXPECT_EQ(ProgressProbe::Levels(), 0);
    ASSERT_FALSE(probe.percents.empty());
    EXPECT_EQ(probe.percents.back(), 100);
    ASSERT_EQ(font.info.stem_snap_v_num, 1);
    EXPECT_EQ(font.masters.masters[0].stem_snap_v[0], 80);
    // The glyphs are left as they were, reached or not.
    for (int i = 0; i < font.GlyphCount(); ++i) EXPECT_EQ(font.GetGlyph(i)->hints->HintCount(2), 5) << i;
  }
}

TEST_F(AutoZonesTest, Panose) {
  struct Case {
    const char* weight;
    uint16_t style;
    uint8_t digit;
  } cases[] = {{"Regular", 0, 5}, {"Medium", 0, 6}, {"Light", 0, 5},
               {"Bold", 32, 8},   {"Black", 32, 9}, {nullptr, 0, 5}};
  for (const Case& c : cases) {
    FONT font;
    StrAssign(&font.info.weight, c.weight);
    font.info.font_style = c.style;
    font.AutoPanose();
    EXPECT_EQ(font.info.panose[2], c.digit) << (c.weight ? c.weight : "null");
    EXPECT_EQ(font.info.panose[3], 9);  // no glyphs: monospaced
    EXPECT_EQ(font.info.is_fixed_pitch, 1u);
    EXPECT_EQ(font.info.panose[0], 2);
  }
  FONT font;
  font.info.SetUnitsPerEm(1000);
  font.info.font_style = 1;
  Fill(font, {Box("M", 0, 700, 830), Box("H", 0, 700, 760)});
  font.info.stem_snap_h_num = font.info.stem_snap_v_num = 1;
  font.masters.masters[0].stem_snap_h[0] = 30;
  font.masters.masters[0].stem_snap_v[0] = 100;
  font.masters.masters[0].x_height = 500;
  font.masters.masters[0].cap_height = 700;
  font.AutoPanose();
  EXPECT_EQ(font.info.panose[3], 4);  // 830, H within 10 %
  EXPECT_EQ(font.info.panose[4], 8);  // contrast 0.3
  EXPECT_EQ(font.info.panose[7], 9);  // italic
  EXPECT_EQ(font.info.panose[9], 4);  // 500 / 700
  EXPECT_EQ(WeightClassFromName("allegro"), 0);
  EXPECT_EQ(WeightClassFromName("DEMIBOLD"), 600);
  EXPECT_EQ(WeightClassFromName("Wide"), -1);
}

}  // namespace
