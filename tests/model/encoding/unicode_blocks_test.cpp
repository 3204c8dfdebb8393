// The Unicode block table against Debian's Blocks.txt (unicode-data), and the
// script groups of a few values.
#include "model/encoding/unicode_blocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

constexpr const char* kBlocksFile = "/usr/share/unicode/Blocks.txt";

TEST(UnicodeBlocks, RangesAreThoseOfTheUnicodeBlockList) {
  if (!std::filesystem::exists(kBlocksFile)) GTEST_SKIP() << kBlocksFile << " (unicode-data) is not installed";
  std::map<std::string, std::pair<uint32_t, uint32_t>> blocks;
  std::ifstream in(kBlocksFile);
  const std::regex line("^([0-9A-F]+)\\.\\.([0-9A-F]+); (.+)$");
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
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
      {"Byzantine Musical Symbols, Musical Symbols", {0x1D000, 0x1D1FF}},
      // With Yi Radicals, as its OS/2 bit counts them.
      {"Yi Syllables", {0xA000, 0xA4CF}},
      {"Private Use (plane 15 and 16)", {0xF0000, 0x10FFFD}},
      {"Tags", {0xE0000, 0xE007F}},
      {"Reserved", {0xFFFE, 0xFFFF}},
      {"CJK Unified Ideographs", {0x4E00, 0x9FFF}},
      {"CJK Unified Ideograph Extension A", {0x3400, 0x4DBF}},
  };
  int count = 0;
  for (int i = 0; const UNICODEBLOCK* b = GetUnicodeBlock(i); ++i, ++count) {
    const std::pair<uint32_t, uint32_t> range{b->first, b->last};
    if (auto e = exceptions.find(b->name); e != exceptions.end()) {
      EXPECT_EQ(range, e->second) << b->name;
      continue;
    }
    auto alias = listName.find(b->name);
    const std::string name = alias == listName.end() ? b->name : alias->second;
    ASSERT_EQ(blocks.count(name), 1u) << b->name;
    EXPECT_EQ(range, blocks[name]) << b->name;
  }
  EXPECT_EQ(count, 95);
}

TEST(UnicodeBlocks, ScriptGroups) {
  // 0xA4A0 (Yi Radicals) and 0x1D150 (Musical Symbols) lie in joined
  // records that take no part.
  const std::pair<uint32_t, int32_t> cases[] = {
      {0x41, 1},    {0x391, 7},   {0x2190, -1},     {0x20AC, 0},  {0x1F00, 7},
      {0xFB50, 13}, {0xFFFF, -1}, {0xFFFFFFFF, -1}, {0xA4A0, -1}, {0x1D150, -1},
  };
  for (const auto& [u, group] : cases) EXPECT_EQ(UnicodeScriptGroup(u), group) << std::hex << u;
  EXPECT_EQ(GetUnicodeBlock(95), nullptr);
  EXPECT_STREQ(GetUnicodeBlock(0)->name, "Basic Latin");
}

}  // namespace
