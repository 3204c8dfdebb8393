// Family records and their style-mapping tables: the written resource read
// back field for field, the name rules, and damaged records.
#include <gtest/gtest.h>

#include "formats/mac/fond_style_table.h"
#include "formats/mac/mac_suit.h"
#include "formats/mac/vxx_mac_suit.h"
#include "platform/byte_order.h"
#include "platform/resources.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

struct Suitcases : ::testing::Test {
  void TearDown() override { ResetResourceFiles(); }
  TempDir dir;
};

CFONDStyleTable TimesTable() {
  CFONDStyleTable t;
  t.baseName = "Times";
  t.SetStyleName(0, "Times");
  t.SetStyleName(1, "Times-Bold");
  t.SetStyleName(2, "Times-Italic");
  t.SetStyleName(3, "Times-Bold Italic");  // white space is dropped
  return t;
}

TEST(FONDStyleTable, NamesBuildIndexesSuffixesAndComposeBack) {
  CFONDStyleTable t = TimesTable();
  ASSERT_EQ(t.BuildFromNames(false), 0);
  EXPECT_EQ(t.indexes[0], 1);
  EXPECT_EQ(t.indexes[1], 2);
  EXPECT_EQ(t.indexes[2], 3);
  EXPECT_EQ(t.indexes[3], 4);
  EXPECT_EQ(t.indexes[5], 2);  // bold and underline
  ASSERT_EQ(t.suffixes.size(), 6u);
  EXPECT_EQ(t.suffixes[3], "-Bold");
  EXPECT_EQ(t.suffixes[5], "-BoldItalic");
  t.BuildStyleMap();
  EXPECT_EQ(t.ComposeStyleName(3), "Times-BoldItalic");
  EXPECT_EQ(t.ComposeStyleName(7), "Times-BoldItalic");
  EXPECT_EQ(t.FindStyleByName("Times-Italic"), 2);

  // Written and read again: the same bytes, glyph names at an even offset.
  t.glyphNames = {{65, "A"}, {200, "guillemotright"}};
  t.Build(true);
  ASSERT_EQ(t.built.size() % 2, 0u);
  CFONDStyleTable back;
  ASSERT_TRUE(back.Read(t.built.data(), t.built.size()));
  back.Build(true);
  EXPECT_EQ(back.built, t.built);
  EXPECT_EQ(back.FindGlyphName(200, "x"), "guillemotright");
  EXPECT_EQ(back.FindGlyphName(7, "x"), "x");
  // A glyph-name list cut short is dropped whole; the names stay.
  CFONDStyleTable cut;
  EXPECT_TRUE(cut.Read(t.built.data(), t.built.size() - 4));
  EXPECT_TRUE(cut.glyphNames.empty());
  EXPECT_EQ(cut.ComposeStyleName(1), "Times-Bold");
}

TEST(FONDStyleTable, DerivingTheBaseNameAndRefusingNamesThatDoNotShareIt) {
  CFONDStyleTable one;
  one.SetStyleName(0, "Times-Bold");
  ASSERT_EQ(one.BuildFromNames(true), 0);
  one.BuildStyleMap();
  EXPECT_EQ(one.baseName, "Times");
  for (int s : {0, 1, 17, 47}) EXPECT_EQ(one.ComposeStyleName(s), "Times-Bold") << s;

  const struct {
    const char* base;
    const char* plain;
    const char* bold;
    bool derive;
    int result;
  } cases[] = {
      {"Times", "Times", "Helvetica-Bold", false, -4},  // does not begin with the base
      {"times", "times", "times-Bold", false, -4},      // base not at a word break
      {"Times", "Times", "bold", false, -3},            // style name not at a word break
      {"Tim", "Tim", "Times-Bold", false, -4},          // next word not right after the base
      {"X", "ABC-Bold", "XYZ-Bold", true, -4},          // no common part
  };
  for (const auto& c : cases) {
    CFONDStyleTable t;
    t.baseName = c.base;
    t.SetStyleName(0, c.plain);
    t.SetStyleName(1, c.bold);
    EXPECT_EQ(t.BuildFromNames(c.derive), c.result) << c.bold;
    EXPECT_EQ(t.indexes[1], 1);
  }
  CFONDStyleTable none;
  EXPECT_EQ(none.BuildFromNames(true), -1);
}

TEST(MacNames, ShortFileNamesScriptsAndSizes) {
  const struct {
    const char* name;
    bool dropUnderscore;
    const char* shortName;
  } names[] = {{"Times-BoldItalic", true, "TimesBolIta"},
               {"Helvetica-Narrow-BoldOblique", true, "HelveNarBolObl"},
               {"my font_x", false, "myfon"},
               {"../../etc", true, "../.."}};
  for (const auto& n : names) EXPECT_EQ(MakePSFileName(n.name, n.dropUnderscore), n.shortName) << n.name;
  // Names made from font names are refused unless they are plain file names.
  for (const char* bad : {"", ".", "..", "a/b", "x\ny", "../.."}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  EXPECT_TRUE(IsPlainFileName("..etc"));

  EXPECT_EQ(MacScriptFromFondID(16383), 0);
  EXPECT_EQ(MacScriptFromFondID(16384), 1);
  EXPECT_EQ(MacScriptFromFondID(16896), 2);
  for (int i = 0; i < 200; ++i) {
    const int roman = MacRandomFondID(0, false);
    EXPECT_TRUE(roman >= 1024 && roman < 16384) << roman;
    const int greek = MacRandomFondID(1, true);
    EXPECT_TRUE(greek >= 16400 && greek < 16832) << greek;
  }

  const struct {
    const char* text;
    std::vector<int16_t> sizes;
  } lists[] = {{"10, 12", {10, 12}}, {"12 10 12 0 300", {1, 10, 12, 128}}, {"10.5", {5, 10}}, {"", {}}};
  for (const auto& l : lists) {
    int16_t sizes[48];
    const int n = ParseSizeList(l.text, sizes);
    EXPECT_EQ(std::vector<int16_t>(sizes, sizes + n), l.sizes) << l.text;
  }
  const int16_t thirteen = 13, two[] = {10, 12};
  EXPECT_EQ(FormatSizeList(1, &thirteen), "13");
  EXPECT_EQ(FormatSizeList(2, two), "10, 12");
  EXPECT_EQ(FixRatio412(667, 1000), 2732);
  EXPECT_EQ(Thousandths412(2732), 667);
}

// A family with every table, written into a .dfont and read back.
TEST_F(Suitcases, FamilyRecordsSurviveWriteAndRead) {
  CMacOSXSuitcase out(vx::ForkContainer::kDataFork);
  auto f = std::make_unique<CMacFOND>(&out);
  f->familyId = 1234;
  f->name = "Test Sans";
  f->flags = 0x8000;
  f->firstChar = 32;
  f->lastChar = 35;
  f->ascent = 3000;
  f->descent = -800;
  f->leading = 100;
  f->widMax = 4000;
  for (int i = 0; i < 18; ++i) f->properties[i] = uint8_t(i + 1);
  f->AddWidthEntry(0, {1, 2, 3, 4, 5, 6});
  f->AddWidthEntry(1, {7, 8});  // short: padded with zeros
  f->AddKernEntry(0, {{'B', 'A', -100}, {'A', 'V', -200}});
  f->AddKernEntry(0, {{'T', 'o', -50}});  // replaces the pairs of style 0
  f->AddBBoxEntry(0, -1, -2, 3, 4);
  CFONDAssocItem* outline = f->AddAssocEntry(0, 3, 300);
  outline->data = {'t', 'r', 'u', 'e'};
  outline->state = kAssocSfnt | kAssocDataLoaded;
  CFONDAssocItem* strike = f->AddAssocEntry(12, 0, 1300);
  strike->data = {1, 2, 3};
  strike->state = kAssocDataLoaded;
  f->AddAssocEntry(10, 0, 1299);  // names a strike that is not in the file
  f->NewStyleTable("Test Sans");
  out.AddFOND(std::move(f));
  const std::string path = dir / "t.dfont";
  ASSERT_EQ(out.CreateAtPath(path, false), 0);

  CMacOSXSuitcase in(path, fsRdPerm);
  ASSERT_EQ(in.status, 0);
  ASSERT_EQ(in.GetFamilyCount(), 1);
  const CMacFOND* r = in.GetFOND(0);
  EXPECT_EQ(r->name, "Test Sans");
  EXPECT_EQ(r->familyId, 1234);
  EXPECT_EQ(r->flags, 0x8000);
  EXPECT_EQ(r->ascent, 3000);
  EXPECT_EQ(r->descent, -800);
  EXPECT_EQ(r->leading, 100);
  EXPECT_EQ(r->widMax, 4000);
  EXPECT_EQ(r->version, 2);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(r->properties[i], i + 1);
  ASSERT_NE(r->FindWidth(1), nullptr);
  EXPECT_EQ(r->FindWidth(1)->widths, (std::vector<int16_t>{7, 8, 0, 0, 0, 0}));
  ASSERT_NE(r->FindKern(0), nullptr);
  ASSERT_EQ(r->FindKern(0)->pairs.size(), 1u);
  EXPECT_EQ(r->FindKern(0)->pairs[0].second, 'o');
  ASSERT_NE(r->FindBBox(0), nullptr);
  EXPECT_EQ(r->FindBBox(0)->b2, -2);
  EXPECT_EQ(r->FindBBox(0)->b4, 4);
  EXPECT_EQ(r->GetAssocCount(), 3);
  ASSERT_NE(r->FindAssoc(0, 10), nullptr);  // written although its strike is missing
  ASSERT_EQ(r->GetFontCount(), 1);
  // An unnamed outline of style 3 is named after the family and its style.
  EXPECT_EQ(r->GetFontEntry(0)->fontName, "Test Sans (bold, italic)");
  EXPECT_EQ(r->GetStyleTable()->baseName, "TestSans");
  std::vector<uint8_t> data;
  ASSERT_EQ(in.GetResourceData(FourCC("sfnt"), 300, &data), 0);
  EXPECT_EQ(data, (std::vector<uint8_t>{'t', 'r', 'u', 'e'}));

  // Without bounding boxes: version 1 and eight zero bytes after the
  // association table.
  CMacOSXSuitcase plain(vx::ForkContainer::kDataFork);
  auto g = std::make_unique<CMacFOND>(&plain);
  g->familyId = 1000;
  g->version = 2;
  g->AddAssocEntry(0, 0, 400);
  plain.AddFOND(std::move(g));
  ASSERT_EQ(plain.CreateAtPath(path, false), 0);
  vx::ResourceMap map;
  ASSERT_EQ(vx::ReadResourceFork(path, vx::ForkContainer::kDataFork, &map), noErr);
  const vx::ResourceEntry* fond = map.Find(FourCC("FOND"), 1000);
  ASSERT_NE(fond, nullptr);
  ASSERT_EQ(fond->data.size(), 68u);
  EXPECT_EQ(vx::GetU16BE(&fond->data[50]), 1);
  EXPECT_EQ(std::vector<uint8_t>(fond->data.begin() + 60, fond->data.end()), std::vector<uint8_t>(8, 0));
}

// Export writes absolute character codes; reading them names the same
// glyphs even for a family whose first character is not 0.
TEST(FamilyKerning, CodesAreReadTheWayTheyAreWritten) {
  CMacFOND f(nullptr);
  f.firstChar = 32;
  f.lastChar = 126;
  f.AddKernEntry(0, {{'A', 'V', FixRatio412(-80, 1000)}});
  std::vector<std::string> names(256);
  names['A'] = "A";
  names['V'] = "V";
  const auto pairs = CVXXMacSuit::KerningByName(f, 0, names);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first.first, "A");
  EXPECT_EQ(pairs[0].first.second, "V");
  EXPECT_EQ(Thousandths412(int16_t(pairs[0].second)), -80);
}

// Every cut and a table of wrong counts and offsets: parsing stops inside
// the data (the sanitizer build watches) and answers -2 where it must.
TEST(FamilyRecord, DamagedRecordsAreBoundedByTheirBytes) {
  CMacOSXSuitcase out(vx::ForkContainer::kDataFork);
  CMacFOND f(&out);
  f.familyId = 500;
  f.firstChar = 0;
  f.lastChar = 3;
  f.AddAssocEntry(0, 0, 300);
  f.AddAssocEntry(12, 0, 301);
  f.AddWidthEntry(0, {1, 2, 3, 4, 5, 6});
  f.AddKernEntry(0, {{'A', 'V', -1}});
  f.AddBBoxEntry(0, 1, 2, 3, 4);
  f.NewStyleTable("Damaged");
  uint32_t w, s, k;
  const size_t size = f.ComputeLayout(&w, &s, &k);
  TempDir dir;
  ASSERT_EQ(out.CreateAtPath(dir / "x.dfont", false), 0);
  // The record's bytes, as written by Write into a real file.
  CMacOSXSuitcase holder(vx::ForkContainer::kDataFork);
  holder.AddFOND(std::make_unique<CMacFOND>(f, true, &holder));
  ASSERT_EQ(holder.CreateAtPath(dir / "y.dfont", false), 0);
  vx::ResourceMap map;
  ASSERT_EQ(vx::ReadResourceFork(dir / "y.dfont", vx::ForkContainer::kDataFork, &map), noErr);
  const std::vector<uint8_t> good = map.Find(FourCC("FOND"), 500)->data;
  ASSERT_EQ(good.size(), size);
  for (size_t cut = 0; cut < good.size(); ++cut) {
    CMacFOND r(nullptr);
    const int16_t result = r.Parse(good.data(), cut, 500);
    if (cut <= 54 + 12) {
      EXPECT_EQ(result, -2) << cut;
    }
  }
  const struct {
    size_t at;
    int width;
    uint32_t value;
  } damage[] = {{52, 2, 0x7FFF},
                {16, 4, 0xFFFFFFF0},
                {20, 4, 0x7FFFFFFF},
                {24, 4, 0xFFFFFFFE},
                {6, 2, 0x7FFF},
                {4, 2, 0x8000},
                {66, 2, 0x7FFF},
                {68, 4, 0xFFFFFFF0},
                {w, 2, 0x7FFF},
                {k, 2, 0x7FFF},
                {k + 4, 2, 0x7FFF},
                {s + 58, 2, 0x7FFF},
                // Offsets that wrap past 32 bits when the count's two bytes are added.
                {16, 4, 0xFFFFFFFF},
                {20, 4, 0xFFFFFFFE}};
  for (const auto& d : damage) {
    std::vector<uint8_t> bad = good;
    if (d.at + d.width > bad.size()) continue;
    if (d.width == 4) vx::PutU32BE(&bad[d.at], d.value);
    if (d.width == 2) vx::PutU16BE(&bad[d.at], uint16_t(d.value));
    CMacFOND r(nullptr);
    r.Parse(bad.data(), bad.size(), 500);
  }
  ResetResourceFiles();
}

}  // namespace

namespace {

// A destination that refuses resources makes the write fail, with the
// Resource Manager's code, instead of reporting success.
TEST_F(Suitcases, WritesIntoAFileThatRefusesThemFail) {
  const std::string path = dir / "ro.dfont";
  ASSERT_EQ(CreateResourceFile(path, vx::ForkContainer::kDataFork), noErr);
  ResFileRefNum ro = -1;
  ASSERT_EQ(OpenResourceFile(path, vx::ForkContainer::kDataFork, fsRdPerm, &ro), noErr);
  CMacOSXSuitcase suit(vx::ForkContainer::kDataFork);
  CMacFOND f(&suit);
  f.familyId = 700;
  CFONDAssocItem* a = f.AddAssocEntry(0, 0, 300);
  a->data = {1, 2, 3};
  a->state = kAssocSfnt | kAssocDataLoaded;
  EXPECT_EQ(f.Write(ro), addResFailed);
  suit.SetRefNum(ro);
  EXPECT_EQ(suit.AddResourceData({1}, FourCC("TEST"), 1, ""), addResFailed);
  suit.SetRefNum(-1);
  CloseResFile(ro);
}

}  // namespace

// Bold, italic and bold italic members become families of their own,
// written and read back from a .dfont.
TEST_F(Suitcases, StyleMembersBecomeFamiliesOfTheirOwn) {
  for (bool shortNames : {false, true}) {
    SCOPED_TRACE(shortNames ? "short names" : "full names");
    CMacOSXSuitcase suitcase(vx::ForkContainer::kDataFork);
    auto f = std::make_unique<CMacFOND>(&suitcase);
    f->familyId = 400;
    f->name = "Times";
    f->ascent = 3000;
    f->SetStyleTable(std::make_unique<CFONDStyleTable>(TimesTable()));
    ASSERT_EQ(f->GetStyleTable()->BuildFromNames(false), 0);
    f->GetStyleTable()->BuildStyleMap();
    for (uint16_t s = 0; s < 4; ++s) {
      f->AddWidthEntry(s, {int16_t(100 + s)});
      f->AddKernEntry(s, {{'A', 'V', int16_t(-10 - s)}});
      f->AddBBoxEntry(s, 0, 0, int16_t(s), 0);
    }
    CFONDAssocItem* strike = f->AddAssocEntry(12, 3, 1300);
    strike->data = {1, 2, 3};
    strike->state = kAssocDataLoaded;
    f->AddAssocEntry(0, 1, 0)->state = kAssocDataLoaded;  // an outline: stays behind
    suitcase.AddFOND(std::move(f));
    ASSERT_EQ(suitcase.SplitStyleFamilies(shortNames), 0);

    ASSERT_EQ(suitcase.GetFamilyCount(), 4);
    const CMacFOND* plain = suitcase.GetFOND(0);
    const CMacFOND* bold = suitcase.GetFOND(1);
    const CMacFOND* italic = suitcase.GetFOND(2);
    const CMacFOND* boldItalic = suitcase.GetFOND(3);
    EXPECT_EQ(plain->name, shortNames ? "Times" : "Times");
    EXPECT_EQ(bold->name, shortNames ? "TimesBol" : "Times-Bold");
    EXPECT_EQ(boldItalic->name, shortNames ? "TimesBolIta" : "Times-BoldItalic");
    EXPECT_EQ(bold->familyId, 401);
    EXPECT_EQ(boldItalic->familyId, 403);
    EXPECT_EQ(bold->ascent, 3000);
    // The bold family: its plain style is the bold name, its italic the bold italic.
    EXPECT_EQ(bold->GetStyleTable()->ComposeStyleName(0), "Times-Bold");
    EXPECT_EQ(bold->GetStyleTable()->ComposeStyleName(2), "Times-BoldItalic");
    EXPECT_EQ(bold->FindWidth(0)->widths[0], 101);
    EXPECT_EQ(bold->FindWidth(2)->widths[0], 103);
    EXPECT_EQ(italic->FindKern(0)->pairs[0].value, -12);
    EXPECT_EQ(boldItalic->FindBBox(0)->b3, 3);
    // The strike of style 3 is shared by the bold (as italic) and the bold
    // italic (as plain) families; the outline stays in the first family.
    ASSERT_NE(bold->FindAssoc(2, 12), nullptr);
    EXPECT_EQ(bold->FindAssoc(2, 12)->id, 1300);
    ASSERT_NE(boldItalic->FindAssoc(0, 12), nullptr);
    EXPECT_EQ(bold->GetAssocCount(), 1);
    EXPECT_EQ(plain->GetAssocCount(), 2);

    // The split suitcase writes (strike resource once) and reads back.
    const std::string path = dir.path().string() + (shortNames ? "/short.dfont" : "/full.dfont");
    ASSERT_EQ(suitcase.CreateAtPath(path, false), 0);
    CMacOSXSuitcase back(path, fsRdPerm);
    ASSERT_EQ(back.status, 0);
    ASSERT_EQ(back.GetFamilyCount(), 4);
    const CMacFOND* readBold = back.FindFOND(401);
    ASSERT_NE(readBold, nullptr);
    EXPECT_EQ(readBold->GetStyleTable()->ComposeStyleName(2), "Times-BoldItalic");
    ASSERT_NE(readBold->FindAssoc(2, 12), nullptr);
  }
}
