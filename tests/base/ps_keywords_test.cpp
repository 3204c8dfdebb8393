/*
 * Checks the keyword table in both directions, from id to text and from text to id, along with the
 * length index that leads into its sorted rows. Both tests call InitKeywordTable before they read
 * the table, and a repeated call must leave its bytes as they were.
 */
#include "base/ps_keywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(Keywords, SortedTableAndIndexes) {
  InitKeywordTable();
  // -1 marks a length that no keyword has.
  EXPECT_EQ(KeywordLengthIndex[1], -1);
  EXPECT_EQ(KeywordLengthIndex[2], 0);
  // The text of a row starts at its second byte, hence the + 1.
  EXPECT_STREQ(reinterpret_cast<const char*>(KeywordTable[0] + 1), "/|");
  // Rows of one length are in byte order, so '-' comes before the letters and '|' after them.
  const char* firstOfThree[] = {"/-|", "/ND", "/NP", "/RD", "/|-", "def", "dup", "end", "put"};
  for (int i = 0; i < 9; ++i)
    EXPECT_STREQ(reinterpret_cast<const char*>(KeywordTable[KeywordLengthIndex[3] + i] + 1), firstOfThree[i]);
  EXPECT_STREQ(reinterpret_cast<const char*>(KeywordTable[KeywordLengthIndex[4]] + 1), "dict");
  EXPECT_STREQ(reinterpret_cast<const char*>(KeywordTable[KeywordLengthIndex[5]] + 1), "/XUID");
  // The texts are distinct even without regard to case.
  std::set<std::string> lowered;
  for (int id = 0; id < kKeywordCount; ++id) {
    std::string s = KeywordText(id);
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    lowered.insert(s);
    // KeywordPosition takes an id to its row and KeywordOrder takes the row back to the id.
    EXPECT_EQ(KeywordOrder[KeywordPosition[id]], id);
  }
  EXPECT_EQ(lowered.size(), size_t(kKeywordCount));
  EXPECT_EQ(std::strlen(KeywordText(48)), 21u);  // "/BlendDesignPositions"
}

TEST(Keywords, LookupBothWays) {
  InitKeywordTable();
  EXPECT_STREQ(KeywordText(0), "/Private");
  EXPECT_STREQ(KeywordText(89), "/FSType");
  EXPECT_STREQ(KeywordText(46), "eexec");
  EXPECT_EQ(KeywordText(90), nullptr);
  for (int id = 0; id < kKeywordCount; ++id) EXPECT_EQ(FindKeyword(KeywordText(id), std::strlen(KeywordText(id))), id);
  EXPECT_EQ(FindKeyword("/private", 8), -1);  // case-sensitive
  // A prefix of a keyword is no match.
  EXPECT_EQ(FindKeyword("/Privat", 7), -1);
  EXPECT_EQ(FindKeyword("x", 1), -1);
  // A second call changes nothing.
  unsigned char before[kKeywordCount][24];
  std::memcpy(before, KeywordTable, sizeof before);
  InitKeywordTable();
  EXPECT_EQ(std::memcmp(before, KeywordTable, sizeof before), 0);
}

}  // namespace
