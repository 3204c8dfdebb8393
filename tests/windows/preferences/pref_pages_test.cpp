// The Preferences pages' conversions without their windows: each page
// loads a record's values into its members and stores them back with its
// limits, inversions and bit packing, and keeps the bits it does not show.
#include "windows/preferences/pref_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/settings/options.h"
#include "support/temp_dir.h"

namespace {

// The fixture owns both a record and a page built with no parent, and points the page at its own
// record. The page holds the address of a member of the same object, so a copied On would have a
// page that still works on the original's record.
template <class Page>
struct On {
  OPTIONS o;
  Page page{nullptr};
  On() { page.options = &o; }
  void Load() { page.LoadFromOptions(); }
  void Store() { page.StoreToOptions(); }
};

TEST(PreferencesPages, NothingIsLoadedOrStoredWithoutARecord) {
  // Built directly and not through On, so options is never assigned. Load and Store have to notice
  // this themselves; the member must still hold 7 after both calls.
  CPref_Glyph_Dim page(nullptr);
  page.gridX = 7;
  page.LoadFromOptions();
  page.StoreToOptions();
  EXPECT_EQ(page.gridX, 7);
  CPref_TTImport rows(nullptr);
  rows.Value(1381) = 5;
  rows.LoadFromOptions();
  EXPECT_EQ(rows.Value(1381), 5);
}

TEST(PreferencesPages, DimensionsAreLimitedAndScaledWhenStored) {
  struct Case {
    int32_t grid, storedGrid, hit, storedHit, shift, storedShift;
  } cases[] = {{0, 1, 0, 1, -3, 0}, {1, 1, 51, 50, 10, 10}, {2, 2, 25, 25, 0, 0}};
  for (const Case& c : cases) {
    On<CPref_Glyph_Dim> p;
    p.Load();
    p.page.gridX = p.page.gridY = c.grid;
    p.page.hitDistance = c.hit;
    p.page.shift = c.shift;
    p.Store();
    EXPECT_EQ(p.o.EditGridX, c.storedGrid);
    EXPECT_EQ(p.o.EditGridY, c.storedGrid);
    EXPECT_EQ(p.o.EditHitDistance, c.storedHit);
    EXPECT_EQ(p.o.Shift10, c.storedShift);
  }
  On<CPref_Glyph_Dim> p;
  // The record holds ten times what the page shows. -405 loads as -40, cut toward zero where
  // rounding down would give -41, and goes back as -400, so the last digit does not survive a load
  // and store.
  p.o.FitDescender = -405;
  p.Load();
  EXPECT_EQ(p.page.fitDescender, -40);
  p.Store();
  EXPECT_EQ(p.o.FitDescender, -400);
}

TEST(PreferencesPages, GlyphOptionTreeConvertsItsItems) {
  On<CPref_Glyph> p;
  // An on/off item counts only 1 as ticked, so 2 loads as 0 and is then written back as 0, even
  // though nobody touched the item.
  p.o.EditBitmapStyle = 2;
  p.o.EditShowPosition = 2;
  p.o.ColorMaskPen = OPTIONCOLOR{0xFF, 0x12, 0x34, 0x56};
  p.o.VeltraxNodes = 0;
  p.o.EditNotFillOpen = 1;
  p.Load();
  EXPECT_EQ(p.page.states[9], 0);   // neither 0 nor 1: unticked
  EXPECT_EQ(p.page.states[10], 1);  // any position bit
  EXPECT_EQ(p.page.states[11], 1);
  EXPECT_EQ(p.page.states[8], 1);   // inverted
  EXPECT_EQ(p.page.states[24], 0);  // inverted
  // Unticking the position item leaves the 2 in EditShowPosition, as the check after the store
  // shows.
  p.page.states[10] = 0;
  p.page.states[17] = 1;
  p.Store();
  EXPECT_EQ(p.o.EditBitmapStyle, 0);
  EXPECT_EQ(p.o.EditShowPosition, 2);
  EXPECT_EQ(p.o.ColorMaskPen, (OPTIONCOLOR{1, 0x12, 0x34, 0x56}));
  EXPECT_EQ(p.o.VeltraxNodes, 0);
  EXPECT_EQ(p.o.EditNotFillOpen, 1);
  // The paint-style bits change one by one.
  p.o.PaintStyleEx = 0x0F;
  // Loading again refreshes the states from the new word before two of them change. Bit 6 is
  // already clear in 0x0F and bit 28 gets set, so the result is 0x10000000 | 0x0F, with the four
  // low bits untouched.
  p.Load();
  p.page.states[18] = 0;  // bit 6
  p.page.states[12] = 1;  // bit 28
  p.Store();
  EXPECT_EQ(p.o.PaintStyleEx, 0x1000000F);
}

TEST(PreferencesPages, ColoursKeepTheMaskFlagAndClampTheOpacity) {
  On<CPref_Glyph_Colors> p;
  p.o.ColorMaskPen = OPTIONCOLOR{1, 1, 2, 3};
  p.o.ColorClosepath = OPTIONCOLOR{0xFF, 9, 9, 9};
  p.Load();
  // The first component of the mask pen is a flag and not part of the colour. The new choice
  // brings 0xFF there, but the store keeps the record's 1 and takes only 40, 50, 60.
  // ColorClosepath has no such flag and keeps its 0xFF.
  p.page.colors[2] = OPTIONCOLOR{0xFF, 40, 50, 60};  // the mask pen, chosen anew
  p.page.opacity = 150;
  p.Store();
  EXPECT_EQ(p.o.ColorMaskPen, (OPTIONCOLOR{1, 40, 50, 60}));
  EXPECT_EQ(p.o.ColorClosepath, (OPTIONCOLOR{0xFF, 9, 9, 9}));
  EXPECT_EQ(p.o.EditBCVOpacity, 100);
  p.page.opacity = -5;
  p.Store();
  EXPECT_EQ(p.o.EditBCVOpacity, 0);
}

TEST(PreferencesPages, FontWindowAndCellsKeepTheBitsTheyDoNotShow) {
  On<CPref_FontWindow> w;
  // The value 2 loads as 1 in both members, so a plain load and store gives 1 | 2 = 3.
  w.o.ChartDoubleClick = 2;
  w.Load();
  EXPECT_EQ(w.page.doubleClick, 1);
  EXPECT_EQ(w.page.doubleClickBit, 1);
  w.Store();
  EXPECT_EQ(w.o.ChartDoubleClick, 3);

  On<CPref_FontCell> c;
  c.o.ChartStyle = 0x22;  // bits 1 and 5, neither shown
  // The size is shown divided by ten without its remainder, 95 as 9. An unchanged size must go
  // back as 95 and not as 90.
  c.o.ChartCaptionFontSize = 95;
  // A stored Mac name shows as the family that draws it; the name stays.
  std::strcpy(c.o.ChartCaptionFontName, "Geneva");
  c.Load();
  EXPECT_STREQ(c.page.display.c_str(), "DejaVu Sans, 9");
  EXPECT_STREQ(c.page.captionFace.c_str(), "Geneva");
  c.page.style[0] = 1;
  // A name of 90 characters is cut to 79 and stays terminated, which the strlen check below relies
  // on.
  c.page.captionFace = std::string(90, 'n').c_str();
  c.Store();
  EXPECT_EQ(c.o.ChartStyle, 0x23);
  EXPECT_EQ(c.o.ChartCaptionFontSize, 95);
  EXPECT_EQ(std::strlen(c.o.ChartCaptionFontName), 79u);
}

TEST(PreferencesPages, MetricsOptionsStoreOnlyATickAsOn) {
  On<CPref_MetricsOptions> p;
  // The member keeps the odd value 2 after loading; the store is what turns anything other than 1
  // into 0.
  p.o.PreviewAutoScroll = 2;
  p.Load();
  EXPECT_EQ(p.page.states[6], 2);
  p.Store();
  EXPECT_EQ(p.o.PreviewAutoScroll, 0);
}

TEST(PreferencesPages, RowsAndTheirSpecialCases) {
  On<CPref_EPS> eps;
  // The first pair is spelled out because the list's type is deduced from it; the other braces
  // then convert to that type. Sizes are held between 10 and 3000.
  for (auto [typed, stored] : {std::pair{5, 10}, {5000, 3000}, {200, 200}}) {
    eps.page.bitmapSize = typed;
    eps.Store();
    EXPECT_EQ(eps.o.BitmapSize, stored);
  }
  On<CPref_TTImport> tt;
  // The tick is written as 8, yet a record holding 1 also loads as ticked, so the stored number
  // changes while its meaning on the page does not.
  tt.o.OTReadMort = 1;
  tt.Load();
  EXPECT_EQ(tt.page.readMort, 1);
  tt.Store();
  EXPECT_EQ(tt.o.OTReadMort, 8);
  On<CPref_TTF_Export> ttf;
  // The page holds a choice and not the version itself: 4 loads as choice 1, and choice 1 is
  // stored as 2.
  ttf.o.TTEVersionOS2 = 4;
  ttf.Load();
  EXPECT_EQ(ttf.page.version, 1);
  ttf.Store();
  EXPECT_EQ(ttf.o.TTEVersionOS2, 2);
  On<CPref_TTExport> tte;
  tte.o.TTENoReorder = 0;
  // Bit 0 is inverted: set, it loads as unicodeNames 0, and ticking the row clears it. Bit 15
  // belongs to something else and must survive, hence 0x8000 after the store.
  tte.o.TTEExportUnicode = 0x8001;
  tte.Load();
  EXPECT_EQ(tte.page.reorder, 1);
  EXPECT_EQ(tte.page.unicodeNames, 0);
  tte.page.unicodeNames = 1;
  tte.Store();
  EXPECT_EQ(tte.o.TTENoReorder, 0);
  EXPECT_EQ(tte.o.TTEExportUnicode, 0x8000);
  On<CPref_Save> save;
  save.o.AutoSave = 1;
  // An interval of 0 counts as autosave off, whatever AutoSave says. The same holds when storing:
  // with interval 0 the record gets AutoSave 0 although the tick is still on. Large intervals are
  // limited to 1000.
  save.o.AutoSaveTick = 0;
  save.Load();
  EXPECT_EQ(save.page.autoSave, 0);
  save.page.autoSave = 1;
  save.page.interval = 5000;
  save.Store();
  EXPECT_EQ(save.o.AutoSaveTick, 1000);
  EXPECT_EQ(save.o.AutoSave, 1);
  save.page.interval = 0;
  save.Store();
  EXPECT_EQ(save.o.AutoSave, 0);
}

TEST(PreferencesPages, HintingKeepsTheAutohintersOtherBits) {
  On<CPref_TTHinting> p;
  // 15111 is 0x3B07. The low byte gives the number 7, and bits 8 to 13, 0x3B or 111011 in binary,
  // give the six switches from the lowest bit up, so only the third is off.
  p.Load();  // the default 15111
  EXPECT_EQ(p.page.switches, (std::array<int32_t, 6>{1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(p.page.number, 7);
  p.o.TTHHintingOptions |= 0x4000;
  // The number is masked to its byte, not limited: 300 - 256 = 44. Without the mask the overflow
  // would spill into the switch bits above it.
  p.page.number = 300;
  p.Store();
  EXPECT_EQ(p.o.TTHHintingOptions & 0xFF, 44);
  EXPECT_EQ(p.o.TTHHintingOptions & 0x4000, 0x4000);
  EXPECT_EQ(p.o.TTHHintingOptions & 0x3F00, 0x3B00);
}

TEST(PreferencesPages, TypeOneScalerAndAutohintBits) {
  On<CPref_T1Export> p;
  // An unknown code falls back to the first choice, and storing then writes that choice's code,
  // "free". This differs from "cool" below, which is recognised and kept.
  p.o.PreferredScaler = FourCC("xxxx");
  p.o.T1Autohint = 2;
  p.Load();
  EXPECT_EQ(p.page.scaler, 0);
  p.page.autohint = 1;
  p.Store();
  EXPECT_EQ(p.o.PreferredScaler, FourCC("free"));
  EXPECT_EQ(p.o.T1Autohint, 3);
  // A scaler this system lacks is kept while the person picks no other.
  p.o.PreferredScaler = FourCC("cool");
  p.Load();
  p.Store();
  EXPECT_EQ(p.o.PreferredScaler, FourCC("cool"));
  On<CPref_CFF> cff;
  // Both pages share T1Autohint but own different bits: the Type 1 page sets bit 0 (2 becomes 3),
  // this one sets bit 1 (1 becomes 3). Each must leave the other's bit alone.
  cff.o.T1Autohint = 1;
  cff.Load();
  cff.page.autohint = 1;
  cff.Store();
  EXPECT_EQ(cff.o.T1Autohint, 3);
}

TEST(PreferencesPages, CodePageNamesAndTheirCount) {
  // A leading tab is dropped. Any other tab pads the code to six columns: "1250" gets two spaces,
  // "a" gets five.
  EXPECT_EQ(CPref_TTF_Enc::ListName("\tLatin"), "Latin");
  EXPECT_EQ(CPref_TTF_Enc::ListName("1250\tCentral"), "1250  Central");
  EXPECT_EQ(CPref_TTF_Enc::ListName("a\tb"), "a     b");
  On<CPref_TTF_Enc> p;
  p.page.codePages = {0, 1, 2};
  p.page.names = {"a", "b", "c"};
  p.o.TTEExportUnicode = uint16_t(1 | 2 | (2 << 2) | 0x4000);
  p.o.TTECmap10 = 3;
  p.o.CodepagesCount = 3;
  p.Load();
  EXPECT_EQ(p.page.first, 3);
  EXPECT_EQ(p.page.second, 3);
  EXPECT_EQ(p.page.bit14, 1);
  p.Store();
  EXPECT_EQ(p.o.TTEExportUnicode, uint16_t(1 | 2 | (2 << 2) | 0x4000));
  // Another number of code pages than when stored: both at the first item.
  p.o.CodepagesCount = 4;
  // Stored choices are positions in a list, so they mean something only while the list has the
  // same length. The record says 4 and the page has 3 items, so both fall back to 0, and the store
  // records the page's own count.
  p.Load();
  EXPECT_EQ(p.page.first, 0);
  EXPECT_EQ(p.page.second, 0);
  p.Store();
  EXPECT_EQ(p.o.CodepagesCount, 3);
}

TEST(PreferencesPages, KerningExportKeepsFlagsItDoesNotShow) {
  On<CPref_KernExport> p;
  p.page.items = {"cmap", "window", "MS Windows 1250"};
  p.o.ExpandKernFlags = uint16_t(0x4000 | 0x20 | 1 | 2);
  // A stored name that is not in the list loads as choice -1. Storing with -1 must leave both the
  // name and the flags as they were, or opening the page would lose the setting.
  std::strcpy(p.o.ExpandKernCodepage, "Gone");
  p.Load();
  EXPECT_EQ(p.page.choice, -1);
  p.Store();
  EXPECT_STREQ(p.o.ExpandKernCodepage, "Gone");
  EXPECT_EQ(p.o.ExpandKernFlags, 0x4000 | 0x20 | 1 | 2);
  // The first item is stored as a flag, bit 2, with an empty name; the last item is found again by
  // its name once that bit is clear.
  p.page.choice = 0;
  p.Store();
  EXPECT_STREQ(p.o.ExpandKernCodepage, "");
  EXPECT_EQ(p.o.ExpandKernFlags & 4, 4);
  std::strcpy(p.o.ExpandKernCodepage, "MS Windows 1250");
  p.o.ExpandKernFlags = 1;
  p.Load();
  EXPECT_EQ(p.page.choice, 2);
}

TEST(PreferencesPages, OutlineCheckerRowsAndTheirBits) {
  On<CPref_ShapeProbe> p;
  p.Load();  // every bit set
  for (int32_t t : p.page.ticks) EXPECT_EQ(t, 1);
  p.o.ShapeProbe = 0;
  p.Load();
  for (int32_t t : p.page.ticks) EXPECT_EQ(t, 0);
  p.Store();
  // The expected word is built from the page's own bit table. Bits without a row come out set
  // after a store, even though the record held 0 before it.
  uint32_t rows = 0;
  for (int bit : CPref_ShapeProbe::kBits) rows |= 1u << bit;
  EXPECT_EQ(uint32_t(p.o.ShapeProbe), ~rows);
}

TEST(PreferencesPages, TracingPresetsAndTypedValues) {
  On<CPref_Trace> p;
  // With this preset the values come from the preset and not from the record, so the stored
  // tolerance of 9 is ignored and 1 is shown.
  p.o.TracerPresetMode = 2;
  p.o.TracerTolerance = 9;
  p.Load();
  EXPECT_EQ(p.page.tolerance, 1);
  EXPECT_EQ(p.page.angle, 1);
  EXPECT_STREQ(p.page.curveFitText.c_str(), "0.0");
  EXPECT_EQ(p.page.curves, 1);
  EXPECT_EQ(p.page.extremes, 1);
  // Curve fit is held in tenths. A comma works as the decimal sign ("2,5" gives 25), further
  // digits are cut ("0.55" gives 5), and the result stays within 1 to 100, so "0" gives 1 and "30"
  // gives 100.
  struct Case {
    const char* typed;
    int32_t curveFit;
  } fits[] = {{"2,5", 25}, {"0", 1}, {"30", 100}, {"0.55", 5}};
  for (const Case& c : fits) {
    p.page.ReadCurveFit(c.typed);
    EXPECT_EQ(p.page.curveFit, c.curveFit) << c.typed;
  }
  p.page.ReadTolerance("15");
  EXPECT_EQ(p.page.tolerance, 10);
  p.page.ReadTolerance("0");
  EXPECT_EQ(p.page.tolerance, 0);
  p.page.curveFit = 1;
  p.page.FormatTexts();
  EXPECT_STREQ(p.page.curveFitText.c_str(), "0.1");
  // Preset 0 keeps the page's own numbers: curveFit 1 is stored as 0.1.
  p.page.preset = 0;
  p.Store();
  EXPECT_DOUBLE_EQ(p.o.TracerCurveFit, 0.1);
  EXPECT_EQ(p.o.TracerPresetMode, 0);
}

TEST(PreferencesPages, TemplatePathsAndSource) {
  TempDir tmp;
  const std::string existing = (tmp.path() / "t.kzd").string();
  // The unnamed stream closes at the end of this statement, so the file exists before the store
  // looks for it. Of the two paths, only the one to an existing file is kept; the other is stored
  // empty.
  std::ofstream(existing) << "x";
  On<CPref_Template> p;
  p.Load();
  p.page.documentPath = (tmp.path() / "missing.kzd").c_str();
  p.page.dataPath = existing.c_str();
  p.page.cellTemplates = 1;
  p.page.source = 2;
  p.page.fontFace = "";
  p.Store();
  EXPECT_STREQ(p.o.Template_Path, "");
  EXPECT_EQ(p.o.Template_BDF, existing);
  EXPECT_EQ(p.o.ChartUseTemplate, 1);  // no face: not drawn from a font
  p.Load();
  EXPECT_EQ(p.page.source, 0);
  p.page.source = 1;
  p.Store();
  p.Load();
  EXPECT_EQ(p.page.source, 1);
}

TEST(PreferencesPages, SigningRemembersThePasswordOnlyInMemoryAndNeverShowsIt) {
  On<CPref_DSIG> p;
  p.Load();
  EXPECT_EQ(p.page.remember, 0);
  p.page.remember = 1;
  p.page.typedPassword = "s3cret";
  p.Store();
  EXPECT_STREQ(p.o.DSIG_Password, "s3cret");
  // Reloaded: remembered, but the field stays empty; storing without
  // typing keeps the password.
  p.Load();
  EXPECT_EQ(p.page.remember, 1);
  EXPECT_TRUE(p.page.typedPassword.IsEmpty());
  p.Store();
  EXPECT_STREQ(p.o.DSIG_Password, "s3cret");
  p.page.typedPassword = "other";
  p.Store();
  EXPECT_STREQ(p.o.DSIG_Password, "other");
  // The tick is not a setting of its own: loading derives it from whether a password is held.
  // Unticking therefore has to empty the password, and the next load shows 0.
  p.page.remember = 0;
  p.Store();
  EXPECT_EQ(p.o.DSIG_Password[0], 0);
  p.Load();
  EXPECT_EQ(p.page.remember, 0);
}

TEST(PreferencesPages, NameTableTitlesComeFromTheHeaderLine) {
  TempDir tmp;
  // The title is the text after the fixed header words, without leading blanks and up to the line
  // end, be it "\r\n" or "\n". A different header gives an empty title, as does a file that cannot
  // be found.
  struct Case {
    const char* firstLine;
    const char* title;
  } cases[] = {{"%%VELTRAX NAMETABLE", ""},
               {"%%VELTRAX NAMETABLE    ", ""},
               {"%%VELTRAX NAMETABLE My names\r\nrest", "My names"},
               {"%%VELTRAX NAMETABLE   Spaced\n", "Spaced"},
               {"%%OTHER NAMETABLE Nope", ""}};
  for (const Case& c : cases) {
    const auto path = tmp.path() / "t.nam";
    // Binary mode keeps "\r\n" and "\n" as written on every platform. The temporary stream closes
    // here, before the title is read, and opening it again replaces the previous case's text.
    std::ofstream(path, std::ios::binary) << c.firstLine;
    EXPECT_EQ(CPref_OpenType::NameTableTitle(path.string()), c.title) << c.firstLine;
  }
  EXPECT_EQ(CPref_OpenType::NameTableTitle((tmp.path() / "none.nam").string()), "");
}

TEST(PreferencesPages, GuardedSettingsAreListedAndKept) {
  OPTIONS before, after;
  std::strcpy(after.ExtPythonEditor, "/usr/bin/evil");
  after.EnableExtPythonEditor = 1;
  std::strcpy(after.CacheTTPath, "/tmp/cache");
  after.Shift10 = 3;
  const std::vector<GUARDEDSETTING> changes = GuardedSettingChanges(before, after);
  // An assertion that stops the test, since the lines below index into the list. Four fields
  // differ but only three are guarded, and they are listed in an order of their own, not in the
  // order they were set above.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].key, "EnableExtPythonEditor");
  EXPECT_EQ(changes[1].key, "ExtPythonEditor");
  EXPECT_EQ(changes[1].after, "/usr/bin/evil");
  // The first argument is the one changed: its guarded fields are put back from the second.
  KeepGuardedSettings(after, before);
  EXPECT_TRUE(GuardedSettingChanges(before, after).empty());
  EXPECT_EQ(after.Shift10, 3);  // the rest is imported
}

}  // namespace
