/*
 * Tests the reading of code page and Unicode range files, and the lookups built on them. Small
 * files written to a temporary folder give exact control over headers, bad lines and ordering,
 * while the shipped data files are compared with the built-in tables. Loaded pages and ranges live
 * in lists shared by the whole program, so loading changes what later lookups return until the
 * lists are freed.
 */
#include "model/encoding/code_page.h"

#include <gtest/gtest.h>

#include "support/model_test_util.h"
#include "support/temp_dir.h"

namespace {

class CodePages : public ::testing::Test {
 protected:
  // The shared lists outlive a test, so they are emptied here. Otherwise pages loaded by one test
  // would be served to the next in place of the built-in tables.
  void TearDown() override {
    FreeCodePages();
    FreeUnicodeRanges();
  }
};

}  // namespace

TEST_F(CodePages, FileFormat) {
  TempDir dir;
  std::string path = dir.Write("x.cpg",
                               "%%VELTRAX CODEPAGE: 7;  MS Windows Test\xE9\n"
                               "%%GROUP: Custom\n"
                               "# comment\n"
                               "\n"
                               "0x80 0x20AC\n"
                               "65 0101\n"
                               "0x8140 0x3000\n"
                               "-5 1\n");
  char name[80];
  // The two readers report success differently: ReadCodePageHeader gives 0 or an error such as
  // -50, Load gives 1 or 0.
  ASSERT_EQ(ReadCodePageHeader(path.c_str(), name), 0);
  CODEPAGE page;
  ASSERT_EQ(page.Load(path.c_str()), 1);
  // The byte 0xE9 that follows the name in the file does not become part of it.
  EXPECT_STREQ(page.name, "MS Windows Test");
  EXPECT_STREQ(page.group, "Custom");  // the group line replaces the guess
  EXPECT_EQ(page.identifier(), 7);
  EXPECT_EQ(page.Code(0x80), 0x20AC);
  // Octal 0101 is 65, so the code maps to itself; read as decimal it would have been 101.
  EXPECT_EQ(page.Code(65), 0101);  // octal, as C reads it
  EXPECT_EQ(page.Code(66), -1);
  // 0x8140 is split into lead byte 0x81 and second byte 0x40. The lead byte gets a table of its
  // own, here the first one, at index 0.
  ASSERT_EQ(page.FindPage(0x81), 0);
  // Element 0 of a table is not a character, so code c is found at 1 + c. Codes without an entry
  // hold -1.
  EXPECT_EQ(page.GetPage(0x81)[1 + 0x40], 0x3000);
  EXPECT_EQ(page.GetPage(0x81)[1 + 0x41], -1);
  // Lead bytes without a table of their own fall back to the main one.
  EXPECT_EQ(page.GetPage(0x82), page.table);
  EXPECT_EQ(page.GetPage(0), page.table);

  std::string wrong = dir.Write("y.cpg", "%%VELTRAX CODEPAGE: 7 no semicolon\n");
  EXPECT_EQ(ReadCodePageHeader(wrong.c_str(), name), -50);
  EXPECT_EQ(CODEPAGE().Load(wrong.c_str()), 0);
  // The header is well formed here; the file is refused for its extension.
  std::string txt = dir.Write("z.txt", "%%VELTRAX CODEPAGE: 7; Name\n");
  EXPECT_EQ(ReadCodePageHeader(txt.c_str(), name), -50);
  EXPECT_EQ(ReadCodePageHeader((dir / "none.cpg").c_str(), name), -50);
}

TEST_F(CodePages, ListOrderAndSlots) {
  TempDir dir;
  // All six pages share identifier 1 and are written in another order than expected, so neither
  // the number nor the file name can explain the sorted result.
  dir.Write("a.cpg", "%%VELTRAX CODEPAGE: 1; MacOS Cyrillic\n");
  dir.Write("b.cpg", "%%VELTRAX CODEPAGE: 1; MacOS Roman\n");
  dir.Write("c.cpg", "%%VELTRAX CODEPAGE: 1; MS Windows 1250 Eastern European\n0x41 0x42\n");
  dir.Write("d.cpg", "%%VELTRAX CODEPAGE: 1; MS Windows 1252 Latin 1\n");
  dir.Write("e.cpg", "%%VELTRAX CODEPAGE: 1; Private\n");
  dir.Write("f.cpg", "%%VELTRAX CODEPAGE: 1; MS Windows Symbol\n");
  ASSERT_EQ(LoadCodePagesFromFolders({dir.path()}), 1);
  ASSERT_EQ(CodePageCount(), 6);
  EXPECT_STREQ(CodePageAt(0)->name, "MacOS Roman");
  EXPECT_STREQ(CodePageAt(1)->name, "MacOS Cyrillic");
  EXPECT_STREQ(CodePageAt(2)->name, "MS Windows 1252 Latin 1");
  EXPECT_STREQ(CodePageAt(5)->name, "Private");  // no group: last
  EXPECT_EQ(MacRomanCodePageIndex(), 0);
  // With false the name must match in full, though upper and lower case are equal. With true, a
  // name that goes on differently after "MS Windows 1250" still finds that page.
  EXPECT_EQ(SymbolCodePageIndex(), FindCodePage("ms windows symbol", false));
  EXPECT_EQ(FindCodePage("MS Windows 1250 and more", true), FindCodePage("MS Windows 1250 Eastern European", false));
  EXPECT_EQ(CodePageGroupIndex("MacOS"), 5);
  EXPECT_EQ(CodePageAt(6), nullptr);

  // A loaded page of the slot's name serves the slot with the slot's bit.
  const int32_t* slot1 = CodePageByIndex(1);
  EXPECT_EQ(slot1[0], 1);
  EXPECT_EQ(slot1[1 + 0x41], 0x42);
  FreeCodePages();
  // The table is fetched again after the pages are freed. The built-in one now answers, and 0x41
  // maps to itself instead of the file's 0x42.
  const int32_t* builtIn = CodePageByIndex(1);
  EXPECT_EQ(builtIn[0], 1);
  EXPECT_EQ(builtIn[1 + 0x41], 0x41);
  EXPECT_EQ(builtIn[1 + 0xA5], 0x0104);  // A with ogonek in 1250
  EXPECT_EQ(CodePageByIndex(28), nullptr);
  // The symbol codes are placed in the private use area: 0xF000 + 0x41.
  EXPECT_EQ(CodePageByIndex(27)[1 + 0x41], 0xF041);
  EXPECT_EQ(CodePageByIndex(10)[1 + 0x99], 0x99);
}

TEST_F(CodePages, Coverage) {
  const int32_t* t = CodePageByIndex(0);
  std::vector<int32_t> all;
  for (int c = 0; c < 256; ++c) all.push_back(t[1 + c]);
  EXPECT_EQ(CodePageCovered(0, all.data(), int(all.size()), 100), 1);
  // The last argument is the percentage required. An empty set meets 0 but not 1.
  EXPECT_EQ(CodePageCovered(0, nullptr, 0, 0), 1);
  EXPECT_EQ(CodePageCovered(0, nullptr, 0, 1), 0);
  // These are 96 values. The two thresholds place their share from 40 to below 60 percent,
  // although 96 of 256 would be only 37.5, so the total does not count every code.
  std::vector<int32_t> half(all.begin() + 32, all.begin() + 128);  // the ASCII half
  EXPECT_EQ(CodePageCovered(0, half.data(), int(half.size()), 40), 1);
  EXPECT_EQ(CodePageCovered(0, half.data(), int(half.size()), 60), 0);

  int32_t a[256], b[256];
  // The tables hold 0 to 3 and 2 to 4, so 2 and 3 occur in both. The merged list is sorted and
  // names each value once.
  for (int i = 0; i < 256; ++i) a[i] = i % 4, b[i] = 2 + i % 3;
  const int32_t* tables[2] = {a, b};
  EXPECT_EQ(MergeCodePageValues(2, tables), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(CodePages, ShippedFilesAgreeWithBuiltInTables) {
  ASSERT_EQ(LoadCodePages(), 1);  // the program's data folders
  EXPECT_GE(FindCodePage("MS DOS 866 Cyrillic", false), 0);
  ASSERT_EQ(LoadCodePagesFromFolders({DataFolder("Codepage")}), 1);
  EXPECT_GE(CodePageCount(), 28);
  EXPECT_GE(MacRomanCodePageIndex(), 0);
  EXPECT_GE(SymbolCodePageIndex(), 0);
  for (int slot = 0; slot < kCodePageSlotCount; ++slot) {
    const char* name = CodePageSlotName(slot);
    int i = name ? FindCodePage(name, false) : -1;
    // Slots without a name or without a loaded page have nothing to compare.
    if (i < 0) continue;
    const int32_t* builtIn = BuiltInCodePageTable(slot);
    for (int c = 0; c < 256; ++c) {
      int32_t loaded = CodePageAt(i)->Code(c);
      // A code the file leaves out reads as -1 and is taken as itself, which is what the built-in
      // table must hold there.
      EXPECT_EQ(loaded < 0 ? c : loaded, builtIn[1 + c]) << name << " code " << c;
    }
  }
  EXPECT_EQ(CodePageAt(FindCodePage("MacOS Roman", false))->Code(0xDB), 0x20AC);
}

TEST_F(CodePages, UnicodeRanges) {
  TempDir dir;
  std::string path = dir.Write("r.dat",
                               "%%VELTRAX UNICODE RANGES\n"
                               "% comment\n"
                               "0x0370,0x03FF,Greek and Coptic\n"
                               "0x0400\n"
                               "0x0500,0x0400,Backwards\n"
                               "-1,5,Negative\n"
                               "0x10000,0x1007F\n");
  ASSERT_EQ(LoadUnicodeRanges(path.c_str()), 1);
  // Two of the five lines survive. The one without an end, the one running backwards and the one
  // with a negative start are dropped, while a missing name is accepted.
  ASSERT_EQ(UnicodeRanges().count, 2);
  EXPECT_STREQ(UnicodeRanges().data[0].name, "Greek and Coptic");
  EXPECT_EQ(UnicodeRanges().data[0].first, 0x370);
  EXPECT_EQ(UnicodeRanges().data[0].last, 0x3FF);
  EXPECT_EQ(UnicodeRanges().data[1].first, 0x10000);
  // A wrong header makes the load fail and also empties the list, so the ranges loaded before are
  // gone.
  EXPECT_EQ(LoadUnicodeRanges(dir.Write("bad.dat", "%%VELTRAX RANGES\n0,1,x\n").c_str()), 0);
  EXPECT_EQ(UnicodeRanges().count, 0);

  ASSERT_EQ(LoadUnicodeRanges((DataFolder("Data") + "/uranges.dat").c_str()), 1);
  EXPECT_GT(UnicodeRanges().count, 300);
  EXPECT_STREQ(UnicodeRanges().data[0].name, "Basic Latin");
  EXPECT_EQ(UnicodeRanges().data[0].last, 0x7F);
}
