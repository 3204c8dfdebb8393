/*
 * Checks three neighbouring services: small helpers for characters, text encodings and memory
 * figures, the registry that turns macro files into table records, and the guard that turns a
 * fatal signal into a return value. The macro scan finds its folders through the global shared
 * files manager, so its test installs one and takes it out again. The state flag is shared by the
 * process too and is set back to 0 after use.
 */
#include "framework/settings/system_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/settings/crash_guard.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/shared_files.h"
#include "support/temp_dir.h"
#include "test_support.h"

using namespace vxtest;

TEST(SystemHelpers, CharacterClasses) {
  const struct {
    UniChar c;
    bool upper, lower, digit;
  } cases[] = {
      {'A', true, false, false},    {'z', false, true, false},
      {'5', false, false, true},    {0xC9, true, false, false},  // É
      {0x3B1, false, true, false},                               // α
      {0x416, true, false, false},                               // Ж
      {0x663, false, false, true},                               // Arabic-Indic three
      {0xFF19, false, false, true},                              // full-width nine
      {'-', false, false, false},   {0xD800, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCharUpper(c.c), c.upper) << std::hex << c.c;
    EXPECT_EQ(IsCharLower(c.c), c.lower) << std::hex << c.c;
    EXPECT_EQ(IsCharDigit(c.c), c.digit) << std::hex << c.c;
  }
  EXPECT_TRUE(IsCharClass('a', kCharClassAlpha));
  // Several classes may be combined, and one match is enough: a space passes for space or digit.
  EXPECT_TRUE(IsCharClass(' ', kCharClassSpace | kCharClassDigit));
  EXPECT_FALSE(IsCharClass('a', kCharClassDigit | kCharClassUpper));
  // é is not alpha here, although IsCharUpper accepts É above, so the two functions are not
  // interchangeable.
  EXPECT_FALSE(IsCharClass(0xE9, kCharClassAlpha));
}

TEST(SystemHelpers, Conversions) {
  // Without a buffer the result is allocated with new[] and the caller frees it. é has a Mac Roman
  // byte, 0x8E; Ж has none and becomes "?".
  char* mac = ConvertUtf8ToAppEncoding("Caf\xC3\xA9 \xD0\x96", nullptr, 0);
  ASSERT_NE(mac, nullptr);
  EXPECT_STREQ(mac, "Caf\x8E ?");
  delete[] mac;
  char small[3];
  EXPECT_EQ(ConvertUtf8ToAppEncoding("abcd", small, sizeof small), nullptr);
  char given[8] = "keep";
  // Text that is not UTF-8 leaves the buffer as it was and still returns it, so the return value
  // does not reveal the failure. Only a buffer that is too small gives null.
  EXPECT_EQ(ConvertUtf8ToAppEncoding("\xFF", given, sizeof given), given);  // not UTF-8
  EXPECT_STREQ(given, "keep");
  char32_t* wide = ConvertUtf8ToWide("a\xF0\x9F\x98\x80", nullptr, 0);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide[1], char32_t(0x1F600));
  EXPECT_EQ(wide[2], 0u);
  char back[16];
  EXPECT_EQ(ConvertWideToUtf8(wide, back, sizeof back), back);
  EXPECT_STREQ(back, "a\xF0\x9F\x98\x80");
  delete[] wide;
  // 0x110000 is one past the last code point, 0x10FFFF. It becomes "?" and the conversion goes on
  // with the next character.
  const char32_t bad[] = {0x110000, U'x', 0};
  EXPECT_STREQ(ConvertWideToUtf8(bad, back, sizeof back), "?x");
}

TEST(SystemHelpers, FlagCreatorAndMemory) {
  EXPECT_EQ(GetCreatorCode(), FourCC("Vltx"));
  WriteStateFlag(1);
  EXPECT_EQ(ReadStateFlag(), 1);
  EXPECT_EQ(*GetStateFlagAddress(), 1);
  WriteStateFlag(0);
  EXPECT_EQ(ReadStateFlag(), 0);
  EXPECT_GT(GetFreePhysicalMemory(), 0u);
}

// The memory a program can have is MemAvailable, not the free pages; a
// missing or garbled reading is unknown (0).
TEST(SystemHelpers, MemAvailableOfMeminfo) {
  const std::string meminfo =
      "MemTotal:       16000000 kB\nMemFree:          200000 kB\nMemAvailable:    9000000 kB\nBuffers: 1 kB\n";
  // The reading is in units of 1024 bytes. The result, 9216000000, does not fit in 32 bits, hence
  // the ull.
  EXPECT_EQ(ParseMemAvailable(meminfo), 9000000ull * 1024);
  EXPECT_EQ(ParseMemAvailable("MemTotal: 1 kB\nMemFree: 2 kB\n"), 0u);
  EXPECT_EQ(ParseMemAvailable("MemAvailable: lots\n"), 0u);
  EXPECT_EQ(ParseMemAvailable("XMemAvailable: 5 kB\n"), 0u);
}

TEST(MacroRegistry, CategoriesOfNames) {
  // The part before the first dot decides, without regard to case, and it has to match as a whole:
  // "GlyphX" is unknown although it starts with "Glyph". Unknown names give -1, while a name that
  // starts with a dot gives 0.
  const struct {
    const char* name;
    int32_t category;
  } cases[] = {{"Glyph.Tidy.py", 100}, {"Gl.py", 100},     {".hidden.py", 0}, {"Unknown.py", -1}, {"glyph", 100},
               {"Font.py", 150},       {"FontsList", 600}, {"GlyphX.py", -1}, {"TTH.py", 550},    {"preview", 2100}};
  for (const auto& c : cases) EXPECT_EQ(MacroCategoryOfName(c.name), c.category) << c.name;
}

TEST(MacroRegistry, ScanTheMacroFolders) {
  TempDir tmp;
  ScopedEnv data("XDG_DATA_HOME", (tmp.path() / "home").string());
  ScopedEnv app("VELTRAX_DATA", (tmp.path() / "app").string());
  fs::path user = tmp.path() / "home" / "veltrax" / "Macros" / "system";
  fs::path shipped = tmp.path() / "app" / "Macros" / "system";
  WriteAll(user / "Glyph.Tidy.py", "#VXM: Make Bold\r\nprint(1)\r\n\r\n  \n");
  WriteAll(user / "Unknown.py", "x");
  WriteAll(user / "notes.txt", "x");
  // In a subfolder the category comes from the folder's name, here Font (150), and the file name
  // gives the title. "Other" is no category, so its file is skipped.
  WriteAll(user / "Font" / "Names.py", "pass");
  WriteAll(user / "Other" / "Skipped.py", "pass");
  WriteAll(shipped / "Gl.py", "pass");
  auto mgr = std::make_unique<CSharedFilesMgr>("Veltrax", "Corvale 5", CSharedFilesMgr::kDefaultMask, nullptr, nullptr);
  mgr->RegisterDomain("Macros", 0x03000003);
  AfxSetSharedFilesMgr(mgr.get());
  EventMacroTable table;
  ScanMacros(&table);
  // The global holds a plain pointer while mgr keeps the ownership, so it is cleared before mgr is
  // destroyed.
  AfxSetSharedFilesMgr(nullptr);
  ASSERT_EQ(table.records.size(), 3u);
  const MACRORECORD& tidy = *table.records[0];
  EXPECT_EQ(tidy.category, 100);
  EXPECT_STREQ(tidy.title, "Make Bold");
  EXPECT_STREQ(tidy.baseName, "Glyph.Tidy");
  // CR LF becomes LF, and the blank lines at the end are cut down to one line end.
  EXPECT_STREQ(tidy.text.get(), "#VXM: Make Bold\nprint(1)\n");
  EXPECT_EQ(table.records[1]->category, 150);
  EXPECT_STREQ(table.records[1]->title, "Names");
  EXPECT_EQ(table.records[2]->category, 100);  // the shipped folder comes after the user's

  EXPECT_EQ(CountRecordsWithKey(&table, 100), 2);
  // The search remembers its position in the table: it finds records 0 and 2, then reports -1.
  // Passing true starts again from the top.
  EXPECT_EQ(FindNextRecordWithKey(&table, 100, false), 0);
  EXPECT_EQ(FindNextRecordWithKey(&table, 100, false), 2);
  EXPECT_EQ(FindNextRecordWithKey(&table, 100, false), -1);
  EXPECT_EQ(FindNextRecordWithKey(&table, 100, true), 0);
  EXPECT_EQ(FindNthRecordWithKey(&table, 100, 1), 2);
  EXPECT_EQ(FindNthRecordWithKey(&table, 100, 2), -1);
  // The inverse of FindNthRecordWithKey: record 2 is number 1 of its key, counted from 0.
  EXPECT_EQ(RankAmongRecordsWithKey(&table, 100, 2), 1);
  KEYTEXT pair;
  AddKeyText(&pair, 7, "text");
  EXPECT_STREQ(pair.text.get(), "text");
  AddKeyText(&pair, 8, nullptr);
  EXPECT_EQ(pair.text, nullptr);
  ClearMacroList(&table);
  EXPECT_TRUE(table.records.empty());
}

namespace {

int g_callbackSignal = 0;

}  // namespace

TEST(CrashGuard, TurnsAFaultIntoAnAnswer) {
  EXPECT_EQ(CrashGuardEnd(0), 0);  // no guard
  // Volatile because a fault brings control back by a jump, after which an ordinary local changed
  // since CrashGuardBegin could hold a wrong value.
  volatile int ran = 0;
  if (CrashGuardBegin(nullptr, nullptr) == 0) ran = 1;
  EXPECT_EQ(CrashGuardEnd(0), 1);
  EXPECT_EQ(ran, 1);

  volatile int answer = -1;
  // Begin can return twice: first 0, to run the guarded code, then the signal number after a
  // fault, once the callback has run.
  int r = CrashGuardBegin([](void*, int s) { g_callbackSignal = s; }, nullptr);
  if (r == 0) {
    std::raise(SIGBUS);
    answer = 0;  // not reached
  } else {
    answer = r;
  }
  EXPECT_EQ(answer, SIGBUS);
  EXPECT_EQ(g_callbackSignal, SIGBUS);
  // The guard stays in place when the signal does not match, so the next call can still end it.
  // After that there is none left and the answer is 0.
  EXPECT_EQ(CrashGuardEnd(SIGSEGV), 0);  // another signal
  EXPECT_EQ(CrashGuardEnd(SIGBUS), 1);
  EXPECT_EQ(CrashGuardEnd(0), 0);
}
