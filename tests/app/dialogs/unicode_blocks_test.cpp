// The Unicode block table against Debian's Blocks.txt (unicode-data), the
// script groups of a few values, and the orders of the class records.
#include "app/dialogs/unicode_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"

namespace {

// Only the range test reads this list, so the other two tests run even where it is not installed.
constexpr const char* kBlocksFile = "/usr/share/unicode/Blocks.txt";

// Loads the list into a map by block name, then walks the table and looks up each record there.
// The check runs one way: a block that only the list has is not reported.
TEST(UnicodeBlocks, RangesAreThoseOfTheUnicodeBlockList) {
  if (!std::filesystem::exists(kBlocksFile)) GTEST_SKIP() << kBlocksFile << " (unicode-data) is not installed";
  std::map<std::string, std::pair<uint32_t, uint32_t>> blocks;
  std::ifstream in(kBlocksFile);
  // Takes "0000..007F; Basic Latin" apart into first value, last value and name. Blank lines and
  // lines starting with # do not match and are passed over.
  const std::regex line("^([0-9A-F]+)\\.\\.([0-9A-F]+); (.+)$");
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    // The match points into `text`, which the next getline overwrites, so the name and both
    // numbers are copied out here.
    if (std::regex_match(text, m, line))
      blocks[m[3]] = {uint32_t(std::stoul(m[1], nullptr, 16)), uint32_t(std::stoul(m[2], nullptr, 16))};
  }
  ASSERT_GT(blocks.size(), 200u);
  // The table's names for blocks the list names otherwise.
  const std::map<std::string, std::string> listName = {
      {"Greek", "Greek and Coptic"},
      {"Combining Marks for Symbols", "Combining Diacritical Marks for Symbols"},
      {"Canadian Aboriginal Syllabics", "Unified Canadian Aboriginal Syllabics"},
  };
  // The records the table keeps apart from the list, with their ranges.
  const std::map<std::string, std::pair<uint32_t, uint32_t>> exceptions = {
      {"Non-Plane 0", {0xFFFF, 0xFFFF}},
      {"Private Use", {0xE000, 0xF8FF}},
      {"Specials", {0xFEFF, 0xFEFF}},
      {"Arabic Presentation Forms-B", {0xFE70, 0xFEFE}},
      {"Tagalog, Hanunoo, Buhid, Tagbanwa", {0x1700, 0x177F}},
      {"Byzantine Musical Symbols, Musical Symbols", {0x1D000, 0x1D0FF}},
      {"Private Use (plane 15 and 16)", {0xF0000, 0x10FFFD}},
      {"Tags", {0xE0000, 0xE007F}},
      {"Reserved", {0xFFFE, 0xFFFF}},
      {"CJK Unified Ideographs", {0x4E00, 0x9FFF}},
      {"CJK Unified Ideograph Extension A", {0x3400, 0x4DBF}},
  };
  int count = 0;
  for (int i = 0; const UNICODEBLOCK* b = GetUnicodeBlock(i); ++i, ++count) {
    const std::pair<uint32_t, uint32_t> range{b->first, b->last};
    // Exceptions come first, so a name that the list also has is still held to the range fixed
    // above.
    if (auto e = exceptions.find(b->name); e != exceptions.end()) {
      EXPECT_EQ(range, e->second) << b->name;
      continue;
    }
    auto alias = listName.find(b->name);
    const std::string name = alias == listName.end() ? b->name : alias->second;
    // Checked before the lookup below, because operator[] would add a missing name with the range
    // 0 to 0.
    ASSERT_EQ(blocks.count(name), 1u) << b->name;
    EXPECT_EQ(range, blocks[name]) << b->name;
  }
  // The loop sees only records that exist, so a dropped one would show up here alone.
  EXPECT_EQ(count, 95);
}

TEST(UnicodeBlocks, ScriptGroups) {
  // Groups can span blocks: 0x391 and 0x1F00 both give 7. Group 0 is a real answer, distinct from
  // the -1 given for 0x2190 and for 0xFFFFFFFF.
  const std::pair<uint32_t, int32_t> cases[] = {
      {0x41, 1}, {0x391, 7}, {0x2190, -1}, {0x20AC, 0}, {0x1F00, 7}, {0xFB50, 13}, {0xFFFF, -1}, {0xFFFFFFFF, -1},
  };
  for (const auto& [u, group] : cases) EXPECT_EQ(UnicodeScriptGroup(u), group) << std::hex << u;
  // With 95 records the last index is 94; the null at 95 is what ends the walk in the range test.
  EXPECT_EQ(GetUnicodeBlock(95), nullptr);
  EXPECT_STREQ(GetUnicodeBlock(0)->name, "Basic Latin");
}

TEST(UnicodeBlocks, ClassRecordOrders) {
  GLYPH a(1), aa(1), b(1);
  a.SetName("a", false);
  aa.SetName("aa", false);
  b.SetName("b", false);
  char same[] = "k", other[] = "m";
  auto record = [](GLYPH* g, char* left, char* right, int32_t group) {
    CLASSRECORD r;
    r.glyph = g;
    r.left = left;
    r.right = right;
    r.group = group;
    return r;
  };
  const CLASSRECORD ra = record(&a, same, same, 1), raa = record(&aa, same, same, 1);
  // Equal keys: the shorter name first, in all three orders.
  EXPECT_LT(CompareClassRecordsByLeft(&ra, &raa), 0);
  EXPECT_LT(CompareClassRecordsByRight(&ra, &raa), 0);
  EXPECT_LT(CompareClassRecordsByPair(&ra, &raa), 0);
  // Group -1 first; a record without a key before one with it.
  const CLASSRECORD none = record(&b, same, same, -1), keyless = record(&b, nullptr, nullptr, 1);
  // The keys are equal and "b" sorts after "a", so only the group can put this record first.
  EXPECT_LT(CompareClassRecordsByLeft(&none, &ra), 0);
  EXPECT_GT(CompareClassRecordsByLeft(&ra, &none), 0);
  EXPECT_LT(CompareClassRecordsByLeft(&keyless, &ra), 0);
  EXPECT_GT(CompareClassRecordsByLeft(&ra, &keyless), 0);
  // Groups before keys; keys before names.
  const CLASSRECORD greek = record(&a, same, same, 7), later = record(&a, other, same, 1);
  EXPECT_LT(CompareClassRecordsByLeft(&ra, &greek), 0);
  EXPECT_LT(CompareClassRecordsByLeft(&ra, &later), 0);
  // `later` differs from `ra` in its left key alone, which this order ignores; the pair order
  // below still sees "k" before "m".
  EXPECT_EQ(CompareClassRecordsByRight(&ra, &later), 0);
  EXPECT_LT(CompareClassRecordsByPair(&ra, &later), 0);
  const char* x = "x";
  const char* y = "y";
  // Takes the addresses of the string pointers, the form in which qsort hands over elements of a
  // string array.
  EXPECT_LT(CompareStrings(&x, &y), 0);
}

}  // namespace
