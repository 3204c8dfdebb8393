// The Font Info pages of the metrics, vertical metrics, units per em,
// export options, custom tables, zones and blue values, converting values
// without a window:
// limits and roundings, a scaled value stored back unedited, the font's own
// export record made and kept, and the rows of the custom tables page.
#include "windows/fontinfo/font_info_metrics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "framework/settings/options.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "support/model_test_util.h"
#include "windows/fontinfo/font_info_class.h"
#include "windows/fontinfo/font_info_export.h"
#include "windows/fontinfo/font_info_tables.h"
#include "windows/fontinfo/font_info_tt.h"
#include "windows/fontinfo/font_info_zones.h"

namespace {

// A small font of 1000 units whose TrueType values are kept for 2048.
void SetUpFont(FONT& font) {
  font.info.upm = 1000;
  font.ttInfo.head_units_per_em = 2048;
  font.masters.masters[0].ascender = 750;
  font.masters.masters[0].descender = -250;
}

void AddTable(FONT& font, const char tag[5], int bytes) {
  auto* table = new TT_CUSTOM_TABLE;
  table->tag = uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
               uint32_t(uint8_t(tag[3])) << 24;
  std::vector<uint8_t> data(size_t(bytes), 7);
  table->SetData(data.data(), bytes);
  *font.storedTables.GetAt(font.storedTables.count) = table;
}

std::vector<std::string> Tags(const CTTO_CustomTables& page) {
  std::vector<std::string> tags;
  for (const CTTO_CustomTables::ROW& r : page.rows) tags.push_back(r.tag);
  return tags;
}

}  // namespace

TEST(FontInfoMetricsPages, MetricsAreLimitedAndAnglesReadWithAComma) {
  FONT font(0);
  SetUpFont(font);
  CTTO_Dimensions page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_EQ(page.ascender, 750);
  struct Case {
    int32_t ascender, descender, thickness;
    int32_t storedAscender, storedDescender, storedThickness;
  };
  for (const Case& c : {Case{20000, -20000, -5, 16000, -16000, 0}, Case{700, -200, 60, 700, -200, 60}}) {
    page.ascender = c.ascender;
    page.descender = c.descender;
    page.underlineThickness = c.thickness;
    page.StoreToFont();
    EXPECT_EQ(font.masters.masters[0].ascender, c.storedAscender);
    EXPECT_EQ(font.masters.masters[0].descender, c.storedDescender);
    EXPECT_EQ(font.info.underline_thickness, c.storedThickness);
  }
  // The fixed pitch sets the monospaced PANOSE proportion and clearing it
  // clears only that one.
  for (auto [fixed, before, after] : {std::tuple{1, 3, 9}, {0, 9, 0}, {0, 3, 3}}) {
    font.info.panose[3] = uint8_t(before);
    page.fixedPitch = fixed;
    page.StoreToFont();
    EXPECT_EQ(font.info.panose[3], after) << fixed << " " << before;
  }
  // The typographic values in the TrueType units.
  DimensionsSetTypoMetrics() = 1;
  page.ascender = 750;
  page.StoreToFont();
  DimensionsSetTypoMetrics() = 0;
  EXPECT_EQ(font.ttInfo.os2_s_typo_ascender, 1536);
  for (auto [text, ok, value] : {std::tuple{"-12,5", true, -12.5}, {"-12.5", true, -12.5}, {"abc", false, 0.0}}) {
    double angle = 0;
    EXPECT_EQ(ReadTypedAngle(text, &angle), ok) << text;
    if (ok) {
      EXPECT_DOUBLE_EQ(angle, value);
    }
  }
  EXPECT_EQ(RoundHalfDown(2.5), 2);
  EXPECT_EQ(RoundHalfDown(-2.5), -3);
}

TEST(FontInfoMetricsPages, UnitsPerEmTextsBecomeThePendingValue) {
  FONT font(0);
  SetUpFont(font);
  font.upmBeforeEdit = 1000;
  CTTO_UPM page(nullptr);
  page.font = &font;
  struct Case {
    const char* text;
    int32_t pending;
  };
  for (const Case& c : {Case{"abc", 1000}, {"0", 16}, {"20000", 16000}, {"16", 16}, {"15", 16}, {" 2048", 2048}}) {
    font.upmBeforeEdit = 1000;
    page.LoadFromFont();
    page.upmText = c.text;
    page.StoreToFont();
    EXPECT_EQ(font.upmBeforeEdit, c.pending) << c.text;
  }
}

// A Windows ascent of 1854 shown at 1000 units reads 905; stored unedited
// it stays 1854 with the font's vdmx records. A typed value is converted
// and drops them.
TEST(FontInfoMetricsPages, AnUneditedScaledValueKeepsItsStoredValue) {
  FONT font(0);
  SetUpFont(font);
  font.upmBeforeEdit = 1000;
  TTINFO& tt = font.ttInfo;
  tt.head_flags |= 0x10000;  // custom mode
  tt.os2_us_win_ascent = 1854;
  tt.os2_us_win_descent = 434;
  tt.hhea_ascender = 1901;
  tt.os2_y_strikeout_size = 102;
  tt.vdmx = new TTINFO_VDMXRECORD[2]();
  tt.vdmx_count = 2;
  VMetricsScaled() = 1;
  CTTO_VMetrics page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_DOUBLE_EQ(page.scale, 1000.0 / 2048);
  EXPECT_EQ(page.values[CTTO_VMetrics::kWinAscent], 905);
  EXPECT_EQ(page.values[CTTO_VMetrics::kWinDescent], -212);
  EXPECT_EQ(page.mode, 1);
  page.StoreToFont();
  EXPECT_EQ(tt.os2_us_win_ascent, 1854);
  EXPECT_EQ(tt.os2_us_win_descent, 434);
  EXPECT_EQ(tt.hhea_ascender, 1901);
  EXPECT_EQ(tt.os2_y_strikeout_size, 102);
  EXPECT_EQ(tt.vdmx_count, 2);
  page.values[CTTO_VMetrics::kHheaAscender] = 900;
  page.StoreToFont();
  EXPECT_EQ(tt.hhea_ascender, 1843);  // 900 x 2.048, halves down
  EXPECT_EQ(tt.vdmx_count, 2);
  page.values[CTTO_VMetrics::kWinAscent] = 906;
  page.StoreToFont();
  EXPECT_EQ(tt.os2_us_win_ascent, 1855);
  EXPECT_EQ(tt.os2_us_win_descent, 434);
  EXPECT_EQ(tt.vdmx_count, 0);
  EXPECT_EQ(tt.vdmx, nullptr);
  // The automatic mode keeps the hhea, typo and Windows values and writes
  // the strikeout.
  page.mode = 0;
  page.values[CTTO_VMetrics::kHheaAscender] = 10;
  page.OnAutoStrikeout();
  EXPECT_EQ(page.values[CTTO_VMetrics::kStrikeoutSize], 50);
  EXPECT_EQ(page.values[CTTO_VMetrics::kStrikeoutPosition], 250);
  page.StoreToFont();
  EXPECT_EQ(tt.hhea_ascender, 1843);
  EXPECT_EQ(tt.head_flags & 0x10000, 0u);
  EXPECT_EQ(tt.os2_y_strikeout_size, 102);  // 50 x 2.048 = 102.4
  EXPECT_EQ(tt.os2_y_strikeout_position, 512);
  // Without a new units per em the values show as stored.
  font.upmBeforeEdit = 2048;
  page.LoadFromFont();
  EXPECT_DOUBLE_EQ(page.scale, 1.0);
  EXPECT_EQ(page.values[CTTO_VMetrics::kWinAscent], 1855);
}

TEST(FontInfoMetricsPages, ExportPagesMakeAndKeepTheFontsOwnRecord) {
  OPTIONS options;
  options.SetDefaults();
  options.TTEHint = 1;
  options.AutohintingMaxHWidth = 321;
  OPTIONS* previous = AfxGetOptions();
  AfxSetOptions(&options);
  FONT font(0);
  SetUpFont(font);
  CTTO_TTExport tt(nullptr);
  tt.font = &font;
  tt.LoadFromFont();
  EXPECT_EQ(tt.useProgramOptions, 1);
  tt.StoreToFont();
  EXPECT_EQ(font.exportOptions, nullptr);
  // Switched to the font's own options: a record from the program's.
  tt.useProgramOptions = 0;
  tt.OnUseProgramOptionsToggled();
  ASSERT_NE(font.exportOptions, nullptr);
  EXPECT_EQ(font.exportFlags & 1, 1);
  EXPECT_EQ(tt.hint, 1);
  tt.hint = 0;
  tt.reorder = 0;
  tt.StoreToFont();
  EXPECT_EQ(font.exportOptions->TTEHint, 0);
  EXPECT_EQ(font.exportOptions->TTENoReorder, 1);
  // Back to the program's options: the bit goes, the record stays, and
  // its values come back with the bit.
  tt.useProgramOptions = 1;
  tt.StoreToFont();
  EXPECT_EQ(font.exportFlags & 1, 0);
  ASSERT_NE(font.exportOptions, nullptr);
  tt.useProgramOptions = 0;
  tt.OnUseProgramOptionsToggled();
  EXPECT_EQ(tt.hint, 0);
  // A code-page choice made for a list of another length shows as item 0.
  font.exportOptions->TTECmap10 = 5;
  tt.listedCodePages = options.CodepagesCount + 3;
  tt.LoadFromFont();
  EXPECT_EQ(tt.codePageChoice, 0);
  // The Type 1 page uses its own bit.
  CTTO_T1Export t1(nullptr);
  t1.font = &font;
  t1.LoadFromFont();
  EXPECT_EQ(t1.useProgramOptions, 1);
  // The autohinting page: the program's values, then the font's record and
  // the program's options alike; the export bits stay as they are.
  FONT other(0);
  CTTO_T1Autohinting hinting(nullptr);
  hinting.font = &other;
  hinting.LoadFromFont();
  EXPECT_EQ(hinting.maxHWidth, 321);
  hinting.maxHWidth = 400;
  hinting.StoreToFont();
  ASSERT_NE(other.exportOptions, nullptr);
  EXPECT_EQ(other.exportOptions->AutohintingMaxHWidth, 400);
  EXPECT_EQ(other.exportFlags, 0);
  EXPECT_EQ(options.AutohintingMaxHWidth, 400);
  AfxSetOptions(previous);
}

TEST(FontInfoMetricsPages, CustomTablesRowsAndRemovals) {
  const std::vector<TABLEDESCRIPTION> descriptions =
      ReadTableDescriptions((DataFolder("Data") + "/tables.dat").c_str());
  ASSERT_EQ(descriptions.size(), 85u);
  const int cff = FindTableDescription(descriptions, "CFF ");
  ASSERT_GE(cff, 0);
  EXPECT_EQ(descriptions[size_t(cff)].key, "IDSD_CFF_FONT_TABLE");
  EXPECT_EQ(descriptions[size_t(FindTableDescription(descriptions, "MMSD"))].key, "IDSD_MULTIPLE_MASTER_TABLE");
  EXPECT_EQ(FindTableDescription(descriptions, "ABCD"), -1);

  FONT font(0);
  CTTO_CustomTables page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0].data, CTTO_CustomTables::kEmptyRow);

  AddTable(font, "GSUB", 12);
  AddTable(font, "ABCD", 4);
  AddTable(font, "CFF ", 8);
  font.ttInfo.prep = new uint8_t[2]{0xB0, 0x01};
  font.ttInfo.prep_length = 2;
  page.LoadFromFont();
  EXPECT_EQ(Tags(page), (std::vector<std::string>{"--OT", "--TT", "ABCD", "CFF "}));
  EXPECT_EQ(page.rows[2].comment, "");  // an unknown tag
  // Only the custom table goes; the layout tables and the hinting stay.
  page.DeleteRows({2});
  page.StoreToFont();
  ASSERT_EQ(font.storedTables.count, 2);
  EXPECT_EQ(font.FindStoredTable("ABCD"), -1);
  EXPECT_GE(font.FindStoredTable("GSUB"), 0);
  EXPECT_GE(font.FindStoredTable("CFF "), 0);
  EXPECT_EQ(page.hintingRemovedFrom, nullptr);
  // The hinting row marks this font; a new page starts without a mark.
  page.DeleteRows({1});
  page.StoreToFont();
  EXPECT_EQ(page.hintingRemovedFrom, &font);
  EXPECT_EQ(Tags(page), (std::vector<std::string>{"--OT", "CFF "}));
  CTTO_CustomTables again(nullptr);
  EXPECT_EQ(again.hintingRemovedFrom, nullptr);
  // The layout row removes GSUB.
  page.DeleteRows({0});
  page.StoreToFont();
  EXPECT_EQ(font.FindStoredTable("GSUB"), -1);
  EXPECT_EQ(font.storedTables.count, 1);
}

TEST(FontInfoMetricsPages, TableDescriptionLinesAreBoundedAndBadOnesSkipped) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vx-tables-" + std::to_string(::getpid()) + ".dat");
  {
    std::ofstream out(path, std::ios::binary);
    out << "% comment\n"
        << "abcd\tIDSD_A\r\n"
        << "toolongtag\tIDSD_B\n"
        << "ab\tIDSD_C\n"
        << "wxyz\t\n"
        << "long\t" << std::string(400, 'K') << "\n"
        << "last\tIDSD_LAST";
  }
  const std::vector<TABLEDESCRIPTION> read = ReadTableDescriptions(path.string().c_str());
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].tag, "abcd");
  EXPECT_EQ(read[0].key, "IDSD_A");
  EXPECT_EQ(read[1].key.size(), 254u - 5u);
  EXPECT_EQ(read[2].key, "IDSD_LAST");
  EXPECT_TRUE(ReadTableDescriptions("/nonexistent/tables.dat").empty());
  std::filesystem::remove(path);
}

namespace {

std::vector<int32_t> Blues(const FONT& font, int master) {
  const int32_t* v = font.masters.masters[master].blue_values;
  return std::vector<int32_t>(v, v + font.info.blue_values_num);
}

void MakeMasters(FONT& font, int count) {
  if (!font.design) font.design = new MMDESIGN;
  font.design->masterCount = count;
}

}  // namespace

// A new pair goes into every master until another row is chosen; then an
// edit changes the shown master only.
TEST(FontInfoZonesPage, ANewPairGoesIntoEveryMasterUntilAnotherRowIsChosen) {
  FONT font(0);
  MakeMasters(font, 3);
  CTTO_Zones page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  page.AddPair(CTTO_Zones::kBlue);
  page.SetPair(CTTO_Zones::kBlue, 500, 520);
  for (int m = 0; m < 3; ++m) EXPECT_EQ(Blues(font, m), (std::vector<int32_t>{500, 520})) << m;
  page.AddPair(CTTO_Zones::kBlue);
  page.SetPair(CTTO_Zones::kBlue, -20, 0);
  page.SelectPair(CTTO_Zones::kBlue, 1);
  page.SelectPair(CTTO_Zones::kBlue, 0);
  page.SetPair(CTTO_Zones::kBlue, 510, 520);
  EXPECT_EQ(Blues(font, 0), (std::vector<int32_t>{510, 520, -20, 0}));
  EXPECT_EQ(Blues(font, 1), (std::vector<int32_t>{500, 520, -20, 0}));
  // Deleting the last row selects the new last; deleting the only one
  // leaves nothing selected.
  page.SelectPair(CTTO_Zones::kBlue, 1);
  page.DeletePair(CTTO_Zones::kBlue);
  EXPECT_EQ(page.selection[0], 0);
  EXPECT_EQ(font.info.blue_values_num, 2);
  page.DeletePair(CTTO_Zones::kBlue);
  EXPECT_EQ(page.selection[0], -1);
  EXPECT_EQ(page.low[0], 0);
  EXPECT_EQ(font.info.blue_values_num, 0);
  // Five secondary pairs at most.
  for (int i = 0; i < 7; ++i) page.AddPair(CTTO_Zones::kOther);
  EXPECT_EQ(font.info.other_blues_num, 10);
}

// Leaving the page orders the shown master's pairs by their bottoms and
// every master's pairs in that same order: overlapping pairs stay pairs.
TEST(FontInfoZonesPage, LeavingThePageSortsPairsInEveryMasterAlike) {
  FONT font(0);
  MakeMasters(font, 3);
  const int32_t values[3][6] = {
      {700, 720, -20, 0, 690, 710}, {705, 725, -15, 0, 680, 700}, {710, 730, -10, 0, 695, 750}};
  font.info.blue_values_num = 6;
  for (int m = 0; m < 3; ++m) std::copy(values[m], values[m] + 6, font.masters.masters[m].blue_values);
  CTTO_Zones page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  page.StoreToFont();
  EXPECT_EQ(Blues(font, 0), (std::vector<int32_t>{-20, 0, 690, 710, 700, 720}));
  EXPECT_EQ(Blues(font, 1), (std::vector<int32_t>{-15, 0, 680, 700, 705, 725}));
  EXPECT_EQ(Blues(font, 2), (std::vector<int32_t>{-10, 0, 695, 750, 710, 730}));
}

TEST(FontInfoZonesPage, FamilyZonesIntoOtherFonts) {
  for (auto [source, target, fits] : {std::tuple{1, 4, true}, {4, 1, true}, {2, 2, true}, {2, 4, false}})
    EXPECT_EQ(FamilyZonesFit(source, target), fits) << source << " " << target;
  FONT source(0), single(0);
  MakeMasters(source, 2);
  source.info.family_blues_num = 2;
  source.masters.masters[0].family_blues[0] = -10;
  source.masters.masters[0].family_blues[1] = 0;
  source.masters.masters[1].family_blues[0] = -30;
  source.masters.masters[1].family_blues[1] = 20;
  source.info.weight_vector.Init(2);
  source.info.weight_vector.h[0] = source.info.weight_vector.v[0] = 0.5;
  source.info.weight_vector.h[1] = source.info.weight_vector.v[1] = 0.5;
  CopyFamilyZones(source, single);
  EXPECT_EQ(single.info.family_blues_num, 2);
  EXPECT_EQ(single.masters.masters[0].family_blues[0], -20);
  EXPECT_EQ(single.masters.masters[0].family_blues[1], 10);
  // The font's own zones into its family zones.
  source.info.blue_values_num = 2;
  source.masters.masters[1].blue_values[0] = 600;
  source.masters.masters[1].blue_values[1] = 610;
  CTTO_Zones page(nullptr);
  page.font = &source;
  page.familyMode = 1;
  page.AutoOrCopyZones();
  EXPECT_EQ(source.masters.masters[1].family_blues[0], 600);
  EXPECT_EQ(source.info.family_blues_num, 2);
}

TEST(FontInfoZonesPage, BlueScaleUnits) {
  struct Case {
    int32_t unit;
    double shown;
  };
  for (const Case& c : {Case{0, 0.039625}, {1, 10.0}, {2, 33.33333}}) {
    EXPECT_NEAR(CTTO_Blues::ShownBlueScale(0.039625, c.unit), c.shown, 1e-9) << c.unit;
    EXPECT_NEAR(CTTO_Blues::StoredBlueScale(c.shown, c.unit), 0.039625, 1e-12) << c.unit;
  }
  FONT font(0);
  MakeMasters(font, 2);
  font.masters.masters[1].blue_scale = 0.039625;
  CTTO_Blues page(nullptr);
  page.font = &font;
  page.unit = 1;
  page.currentMaster = 1;
  page.LoadFromFont();
  EXPECT_EQ(page.optionValue, 128);  // a new font's
  page.blueFuzz = 3;
  page.optionValue = 64;
  page.StoreToFont();
  EXPECT_EQ(font.masters.masters[1].blue_fuzz, 3);
  EXPECT_EQ(font.masters.masters[1].blue_scale, 0.039625);  // unedited: exactly as stored
  EXPECT_EQ(font.bluesOptionValue, 64);
}

TEST(FontInfoZonesPage, StemsAsTextAddedAndDeletedInEveryMaster) {
  FONT font(0);
  MakeMasters(font, 2);
  font.info.upm = 1000;
  font.info.stem_snap_h_num = 3;
  const int32_t h[3] = {80, 95, 110};
  for (int m = 0; m < 2; ++m) std::copy(h, h + 3, font.masters.masters[m].stem_snap_h);
  CTTO_Stems page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_STREQ(page.stemsText[0].c_str(), "80 95 110 ");
  EXPECT_EQ(page.stemEnds[0], (std::vector<int32_t>{2, 5, 9}));
  EXPECT_EQ(page.StemAtCaret(CTTO_Stems::kH, 5), 1);
  EXPECT_EQ(page.StemAtCaret(CTTO_Stems::kH, 10), 2);
  // An edit changes the shown master only.
  page.selected[0] = 1;
  page.SetStemValue(CTTO_Stems::kH, 100);
  EXPECT_EQ(font.masters.masters[0].stem_snap_h[1], 100);
  EXPECT_EQ(font.masters.masters[1].stem_snap_h[1], 95);
  EXPECT_STREQ(page.stemsText[0].c_str(), "80 100 110 ");
  // Adding copies the last value into every master; deleting the last
  // selects the one before.
  page.AddStem(CTTO_Stems::kH);
  EXPECT_EQ(font.info.stem_snap_h_num, 4);
  EXPECT_EQ(font.masters.masters[1].stem_snap_h[3], 110);
  page.DeleteStem(CTTO_Stems::kH);
  EXPECT_EQ(page.selected[0], 2);
  page.selected[0] = 0;
  page.DeleteStem(CTTO_Stems::kH);
  EXPECT_EQ(font.info.stem_snap_h_num, 2);
  EXPECT_EQ(font.masters.masters[1].stem_snap_h[0], 95);
  for (int i = 0; i < 20; ++i) page.AddStem(CTTO_Stems::kH);
  EXPECT_EQ(font.info.stem_snap_h_num, CTTO_Stems::kMaxStems);
  // TrueType stems are made once, from the shown master.
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.hstem_data.count, CTTO_Stems::kMaxStems);
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.hstem_data.count, CTTO_Stems::kMaxStems);
  EXPECT_EQ(font.ttInfo.vstem_data.count, 0);
}

TEST(FontInfoTrueTypePages, GaspRangesSplitMergeAndKeepEveryRange) {
  FONT font(0);
  CTTO_Gasp page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  std::vector<std::string> rows;
  for (int32_t i = 0; i < int32_t(page.ranges.size()); ++i)
    rows.push_back(GaspRangeText(page.FirstSize(i), page.ranges[size_t(i)]));
  EXPECT_EQ(rows, (std::vector<std::string>{"0\t-\t8 \t\tS", "9\t-\t16 \t\tG", "17\t-\t... \t\tSG"}));
  page.SelectRange(1);
  page.OnSplitRange();
  ASSERT_EQ(page.ranges.size(), 4u);
  EXPECT_EQ(page.ranges[1].ppm, 12);
  EXPECT_EQ(page.ranges[2].ppm, 16);
  EXPECT_EQ(page.ranges[1].behavior, page.ranges[2].behavior);
  page.SelectRange(3);
  page.OnSplitRange();
  EXPECT_EQ(page.ranges[3].ppm, 25);
  EXPECT_EQ(page.ranges[4].ppm, 65535);
  // A middle range's end stays between its neighbours.
  page.SelectRange(2);
  page.SetRangeEnd(100);
  EXPECT_EQ(page.ranges[2].ppm, 24);
  page.SetRangeEnd(1);
  EXPECT_EQ(page.ranges[2].ppm, 13);
  // A range of one size cannot be split; merging from the first does
  // nothing.
  EXPECT_FALSE(page.CanSplit());
  page.SelectRange(0);
  page.OnMergeRange();
  EXPECT_EQ(page.ranges.size(), 5u);
  page.SelectRange(1);
  page.OnMergeRange();
  EXPECT_EQ(page.ranges.size(), 4u);
  EXPECT_EQ(page.ranges[0].ppm, 12);
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.gasp_count, 4);
  // A font of 70 ranges keeps all 70 and none can be split.
  delete[] font.ttInfo.gasp;
  font.ttInfo.gasp = new TTINFO_GASPRECORD[70];
  for (int i = 0; i < 70; ++i) font.ttInfo.gasp[i] = {uint16_t(i == 69 ? 65535 : 2 * i + 2), uint16_t(i % 4)};
  font.ttInfo.gasp_count = 70;
  page.LoadFromFont();
  page.SelectRange(69);
  EXPECT_FALSE(page.CanSplit());
  page.OnSplitRange();
  page.StoreToFont();
  ASSERT_EQ(font.ttInfo.gasp_count, 70);
  EXPECT_EQ(font.ttInfo.gasp[68].ppm, 138);
  EXPECT_EQ(font.ttInfo.gasp[69].ppm, 65535);
}

TEST(FontInfoTrueTypePages, HeadEmbeddingAndSuperscriptValues) {
  FONT font(0);
  CTTO_Head head(nullptr);
  head.font = &font;
  head.LoadFromFont();
  head.lowestRecPpem = 300;
  head.directionHintText = "left to right";
  head.StoreToFont();
  EXPECT_EQ(font.ttInfo.head_lowest_rec_ppem, 128u);
  EXPECT_EQ(font.ttInfo.head_font_direction_hint, 2u);
  head.directionHintText = "-1 right to left only";
  head.StoreToFont();
  EXPECT_EQ(int32_t(font.ttInfo.head_font_direction_hint), -1);

  CTTO_Embedding embedding(nullptr);
  embedding.font = &font;
  struct Case {
    uint32_t fsType;
    int32_t kind, subsetting, bitmaps;
    uint32_t stored;
  };
  // Stored unchanged, a value stays as it was: 12 names two kinds, 0x1000
  // a bit the page has no place for.
  for (const Case& c : {Case{0x000C, 1, 1, 0, 0x000C},
                        {0x0304, 0, 0, 1, 0x0304},
                        {0, 2, 1, 0, 0},
                        {2, 3, 1, 0, 2},
                        {0x1008, 1, 1, 0, 0x1008}}) {
    font.ttInfo.os2_fs_type = c.fsType;
    embedding.LoadFromFont();
    EXPECT_EQ(embedding.embeddingKind, c.kind) << c.fsType;
    EXPECT_EQ(embedding.allowSubsetting, c.subsetting) << c.fsType;
    EXPECT_EQ(embedding.bitmapOnly, c.bitmaps) << c.fsType;
    embedding.StoreToFont();
    EXPECT_EQ(font.ttInfo.os2_fs_type, c.stored) << c.fsType;
  }
  // A kind chosen on the page is written as that kind alone.
  font.ttInfo.os2_fs_type = 0x000C;
  embedding.LoadFromFont();
  embedding.embeddingKind = 0;
  embedding.StoreToFont();
  EXPECT_EQ(font.ttInfo.os2_fs_type, 0x0004u);

  font.info.upm = 1000;
  font.ttInfo.head_units_per_em = 2048;
  font.ttInfo.os2_y_subscript_y_size = 1434;
  font.ttInfo.os2_y_superscript_x_size = 1331;
  SuperscriptScaleToUpm() = 1;
  CTTO_Superscript sub(nullptr);
  sub.font = &font;
  sub.LoadFromFont();
  EXPECT_EQ(sub.values[3], 700);
  sub.values[6] = 650;  // typed: converted
  sub.StoreToFont();
  EXPECT_EQ(font.ttInfo.os2_y_subscript_y_size, 1434);
  EXPECT_EQ(font.ttInfo.os2_y_superscript_x_size, 1331);  // 650 x 2.048 = 1331.2
  font.ttInfo.head_units_per_em = 1000;
  sub.LoadFromFont();
  EXPECT_DOUBLE_EQ(sub.scale, 1.0);
  EXPECT_EQ(sub.values[3], 1434);
}

namespace {

void AddCodedGlyph(FONT& font, uint32_t unicode, uint32_t second = 0) {
  auto* g = new GLYPH(font.LayerCount());
  g->SetName(("u" + std::to_string(unicode) + "_" + std::to_string(font.GlyphCount())).c_str(), false);
  g->AddUnicode(unicode);
  if (second) g->AddUnicode(second);
  font.glyphs->Append(&g, 1);
  font.InvalidateNameIndex();
}

bool Checked(const CTTO_Ranges& page, int32_t bit) {
  for (const CTTO_Ranges::ROW& r : page.rows)
    if (r.bit == bit) return r.checked != 0;
  return false;
}

}  // namespace

TEST(FontInfoTrueTypePages, UnicodeRangesFromTheGlyphsAndBitsWithoutARowKept) {
  FONT font(0);
  font.ttInfo.os2_ul_unicode_range[0] = (1u << 8) | (1u << 1);
  CTTO_Ranges page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_TRUE(Checked(page, 1));
  AddCodedGlyph(font, 'A');
  page.OnAutoRanges(0);
  EXPECT_TRUE(Checked(page, 0));
  EXPECT_FALSE(Checked(page, 1));
  // Half of Basic Latin's 128 values: 64 check it, 63 do not.
  for (uint32_t u = 0x20; u < 0x20 + 63; ++u)
    if (u != 'A') AddCodedGlyph(font, u);
  page.OnAutoRanges(50);
  EXPECT_FALSE(Checked(page, 0));
  AddCodedGlyph(font, 0x7E);
  page.OnAutoRanges(50);
  EXPECT_TRUE(Checked(page, 0));
  // A CJK value beyond the BMP checks its bit but not the plane bit; Old
  // Italic checks both.
  AddCodedGlyph(font, 0x20000);
  page.OnAutoRanges(0);
  EXPECT_TRUE(Checked(page, 59));
  EXPECT_FALSE(Checked(page, 57));
  AddCodedGlyph(font, 0x10300);
  page.OnAutoRanges(0);
  EXPECT_TRUE(Checked(page, 85));
  EXPECT_TRUE(Checked(page, 57));
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.os2_ul_unicode_range[0] & (1u << 8), 1u << 8);  // no row: kept
  EXPECT_EQ(font.ttInfo.os2_ul_unicode_range[0] & 3u, 1u);
  EXPECT_NE(font.ttInfo.os2_ul_unicode_range[1] & (1u << (59 - 32)), 0u);
  page.OnClearRanges();
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.os2_ul_unicode_range[0], 1u << 8);
  EXPECT_EQ(font.ttInfo.os2_ul_unicode_range[1], 0u);
}

TEST(FontInfoClassPages, PanoseDigitsNamesAndFixedPitch) {
  const PANOSENAMES names = ReadPanoseNames((DataFolder("Data") + "/panose.dat").c_str());
  ASSERT_NE(names.Of(2, 2), nullptr);
  EXPECT_EQ(names.Of(2, 2)->size(), 14u);
  EXPECT_EQ(names.Of(2, 2)->front(), "Cove");
  EXPECT_EQ(names.Of(4, 6)->back(), "Script");
  EXPECT_TRUE(names.Of(5, 3)->empty());
  EXPECT_EQ(names.Of(1, 2), nullptr);

  FONT font(0);
  CTTO_IdentPanose page(nullptr);
  page.font = &font;
  struct Case {
    int32_t family, proportion, fixed;
  };
  for (const Case& c : {Case{2, 9, 1}, {3, 9, 0}, {3, 3, 1}, {4, 9, 1}, {5, 3, 1}, {0, 9, 0}, {6, 9, 0}}) {
    page.digits[0] = c.family;
    page.digits[3] = c.proportion;
    page.StoreToFont();
    EXPECT_EQ(font.info.is_fixed_pitch, uint32_t(c.fixed)) << c.family << " " << c.proportion;
  }
  page.digits[9] = 0x1FF;  // the low byte
  page.StoreToFont();
  EXPECT_EQ(font.info.panose[9], 0xFF);
  // Any or no fit: no names; a named family: "any", "no fit" and the names.
  page.digits[0] = 1;
  EXPECT_TRUE(page.ValueNames(0).empty());
  page.digits[0] = 5;
  EXPECT_EQ(page.ValueNames(1).size(), 2u);
  page.familyIndex = 2;
  page.ApplyFamily();
  page.OnValueChosen(3);
  EXPECT_EQ(page.digits[1], 3);
}

TEST(FontInfoClassPages, IbmClassAndLinkedTypefaces) {
  const std::vector<IBMCLASSROW> classes = ReadIbmClasses((DataFolder("Data") + "/ibmclass.dat").c_str());
  const std::vector<TYPEFACEROW> pcl = ReadTypefaces((DataFolder("Data") + "/pcltypefaces.dat").c_str());
  const std::vector<TYPEFACEROW> vp = ReadTypefaces((DataFolder("Data") + "/vptypefaces.dat").c_str());
  EXPECT_EQ(classes.size(), 69u);
  EXPECT_EQ(pcl.size(), 138u);
  EXPECT_EQ(vp.size(), 87u);
  ASSERT_EQ(IbmClasses().size(), classes.size());
  FONT font(0);
  font.ttInfo.os2_s_family_class = 0x0805;
  font.info.pcl_id = 4242;  // in no table: kept
  font.info.vp_id = 14;
  CTTO_IdentIBM page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_EQ(page.ibmClass, 8);
  EXPECT_EQ(page.ibmSubclass, 5);
  EXPECT_EQ(page.SubclassItem(), 5);  // "Neo-grotesque Gothic"
  EXPECT_EQ(page.pclRow, -1);
  EXPECT_EQ(page.pclId, 4242);
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.os2_s_family_class, 0x0805);
  EXPECT_EQ(font.info.pcl_id, 4242);
  // A class without a row shows the first item and stays as it is.
  font.ttInfo.os2_s_family_class = 0x0600;
  page.LoadFromFont();
  EXPECT_EQ(page.ClassItem(), 0);
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.os2_s_family_class, 0x0600);
  // Times with the link on: Dutch on the VP side and family 1.
  page.linkIds = 1;
  int32_t times = -1;
  for (size_t r = 0; r < PclTypefaces().size(); ++r)
    if (PclTypefaces()[r].name == "Times") times = int32_t(r);
  ASSERT_GE(times, 0);
  page.OnPclChosen(times);
  EXPECT_EQ(page.pclId, 5);
  EXPECT_EQ(page.vpId, 14);
  EXPECT_EQ(VpTypefaces()[size_t(page.vpRow)].name, "Dutch");
  EXPECT_EQ(page.msFamily, 1);
  // A number no row has empties the other side.
  page.OnPclIdEdited(4242);
  EXPECT_EQ(page.vpRow, -1);
  EXPECT_EQ(page.vpId, 0);
  EXPECT_EQ(page.msFamily, 0);
  // Undefined stores -1.
  page.OnVpChosen(0);
  EXPECT_EQ(page.vpId, -1);
  // Class 1's last subclass item is "Miscellaneous" (15).
  page.OnClassChosen(1);
  EXPECT_EQ(page.ibmClass, 1);
  page.OnSubclassChosen(9);
  EXPECT_EQ(page.ibmSubclass, 15);
}

TEST(FontInfoTrueTypePages, CodePageBitsMoveBetweenTheListsAndReservedBitsStay) {
  FONT font(0);
  font.ttInfo.os2_ul_code_page_range2 = 1u << (40 - 32);
  font.info.ms_charset = 99;  // not in the table: kept
  CTTO_Codepages page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_EQ(page.charsetChoice, -1);
  ASSERT_EQ(page.setList.size(), 1u);
  EXPECT_EQ(CTTO_Codepages::BitAt(page.setList[0]), 40);
  EXPECT_EQ(CTTO_Codepages::BitAt(page.unsetList[0]), 0);  // the defined bits first
  EXPECT_EQ(CTTO_Codepages::BitText(63), "437\tUS");
  // Added in the order chosen; deleted back to its ordered place.
  page.AddEntry(3);  // 1253 Greek
  page.AddEntry(0);  // 1252 Latin 1
  EXPECT_EQ(CTTO_Codepages::BitAt(page.setList[1]), 3);
  EXPECT_EQ(CTTO_Codepages::BitAt(page.setList[2]), 0);
  page.DeleteEntry(1);
  EXPECT_EQ(CTTO_Codepages::BitAt(page.unsetList[2]), 3);
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.os2_ul_code_page_range1, 1u);
  EXPECT_EQ(font.ttInfo.os2_ul_code_page_range2, 1u << 8);
  EXPECT_EQ(font.info.ms_charset, 99);
  page.OnReset();
  EXPECT_TRUE(page.setList.empty());
  // Latin 1 partly covered: no bit.
  for (uint32_t u = 'A'; u <= 'Z'; ++u) AddCodedGlyph(font, u);
  page.OnAuto();
  EXPECT_TRUE(page.setList.empty());
}

TEST(FontInfoTrueTypePages, CmapRecordsDefaultsFormatsAndDeletion) {
  struct Case {
    int32_t format, item, stored;
  };
  for (const Case& c : {Case{0, 0, 0}, {1, 0, 0}, {3, 1, 2}, {4, 2, 4}, {8, 3, 6}, {12, 4, 12}, {13, -1, 0}}) {
    EXPECT_EQ(CTTO_CmapTables::FormatItem(c.format), c.item) << c.format;
    EXPECT_EQ(CTTO_CmapTables::ItemFormat(c.item), c.stored) << c.format;
  }
  FONT font(0);
  CTTO_CmapTables page(nullptr);
  page.font = &font;
  font.info.ms_charset = 2;
  AddCodedGlyph(font, 0x1F600);
  page.DefaultRecords();
  ASSERT_EQ(font.ttInfo.cmaps.count, 2);
  EXPECT_EQ(font.ttInfo.cmaps.data[1]->pid, 3);
  EXPECT_EQ(font.ttInfo.cmaps.data[1]->format, 0);
  font.info.ms_charset = 0;
  page.DefaultRecords();
  ASSERT_EQ(font.ttInfo.cmaps.count, 4);
  EXPECT_EQ(font.ttInfo.cmaps.data[3]->eid, 10);
  EXPECT_EQ(font.ttInfo.cmaps.data[3]->format, 12);
  page.SelectRow(3);
  page.DeleteRecord();
  EXPECT_EQ(page.currentRow, 2);
  for (int i = 0; i < 3; ++i) page.DeleteRecord();
  EXPECT_EQ(font.ttInfo.cmaps.count, 0);
  EXPECT_EQ(page.currentRow, -1);
  page.AddRecord();
  ASSERT_EQ(font.ttInfo.cmaps.count, 1);
  EXPECT_EQ(font.ttInfo.cmaps.data[0]->lid, 1033);
  page.useOwnCmaps = 1;
  page.StoreToFont();
  EXPECT_EQ(font.exportFlags & 4, 4);
}
