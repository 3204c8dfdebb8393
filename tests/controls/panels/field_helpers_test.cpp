// Number ranges read and written (the reader's table, round trips that
// start at 0 and end at 255), the stored folders of the file dialogs, the
// clamp, the string ring and the name-escape test.
#include "controls/panels/field_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/name_chars.h"
#include "controls/lists/string_helpers.h"
#include "support/app_harness.h"

namespace {

// The count starts at -1 so that a parser that leaves it unset fails the check below. The caller
// owns the returned array, which is null exactly when no number was read.
std::vector<int> ParsedList(const char* text) {
  int32_t count = -1;
  std::unique_ptr<uint8_t[]> list(ParseNumberRanges(&count, text));
  EXPECT_EQ(list == nullptr, count == 0) << text;
  return std::vector<int>(list.get(), list.get() + count);
}

// The counter is an int because a uint8_t would wrap from 255 to 0 and never pass a last value of
// 255.
std::vector<int> RangeList(int first, int last) {
  std::vector<int> v;
  for (int n = first; n <= last; ++n) v.push_back(n);
  return v;
}

// Characters with no meaning here are dropped without ending a number, so a5b;7 reads as 57 and
// 5.5 as 55. A range that runs backwards or past 255 gives nothing at all rather than a clipped
// part, and the result is sorted without duplicates: 7, 3, 7 gives 3 and 7.
TEST(NumberRanges, ReadsTheTableOfInputs) {
  const struct {
    const char* text;
    std::vector<int> numbers;
  } cases[] = {
      {"1 2,3", {1, 2, 3}},
      {"8 - 12", RangeList(8, 12)},
      {"12-8", {}},
      {"250-300", {}},
      {"0, 7", {0, 7}},
      {"a5b;7", {57}},
      {"5.5", {55}},
      {"3-5-7", RangeList(3, 5)},
      {"", {}},
      {"-5", {}},
      {"5-", {}},
      {"7, 3, 7", {3, 7}},
      {"255", {255}},
      {"250-255", RangeList(250, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsedList(c.text), c.numbers) << c.text;
  int32_t count = 5;
  EXPECT_EQ(ParseNumberRanges(&count, nullptr), nullptr);
  EXPECT_EQ(count, 0);
  // A text past the buffer is cut: the number after it is not read.
  std::string longText(2046, ' ');
  // The 1 is character 2047 and the 2 is character 2048, so the expected 1 places the cut exactly
  // between them.
  longText += "12";
  EXPECT_EQ(ParsedList(longText.c_str()), std::vector<int>{1});
}

// Two neighbours already form a run, as in 254-255, while 0 and 255 stay separate.
TEST(NumberRanges, FormatsRunsAndRoundTripsBothEnds) {
  const struct {
    std::vector<uint8_t> numbers;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{3, 5, 6, 7, 9}, "3, 5-7, 9"},
      {{1, 2, 3, 10}, "1-3, 10"},
      {{0}, "0"},
      {{0, 1, 2, 5}, "0-2, 5"},
      {{254, 255}, "254-255"},
      {{0, 255}, "0, 255"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(FormatNumberRanges(c.numbers.data(), int32_t(c.numbers.size())), c.text);
    std::vector<int> expected(c.numbers.begin(), c.numbers.end());
    EXPECT_EQ(ParsedList(c.text), expected) << c.text;
  }
  // Every number alone and the whole set survive the round trip.
  std::vector<uint8_t> all;
  for (int n = 0; n < 256; ++n) {
    const uint8_t one = uint8_t(n);
    EXPECT_EQ(ParsedList(FormatNumberRanges(&one, 1)), std::vector<int>{n});
    all.push_back(one);
  }
  EXPECT_STREQ(FormatNumberRanges(all.data(), 256), "0-255");
  EXPECT_EQ(ParsedList("0-255"), RangeList(0, 255));
}

// With the limits swapped the maximum wins: for 10 and 0, both 5 and 20 become 0.
TEST(FieldHelpers, ClampToRange) {
  const struct {
    int32_t minimum, maximum, value, result, changed;
  } cases[] = {{0, 10, 12, 10, 1}, {0, 10, 5, 5, 0}, {0, 10, -3, 0, 1}, {10, 0, 5, 0, 1}, {10, 0, 20, 0, 1}};
  for (const auto& c : cases) {
    int32_t v = c.value;
    EXPECT_EQ(ClampToRange(c.minimum, c.maximum, &v), c.changed);
    EXPECT_EQ(v, c.result);
  }
}

TEST(StringHelpers, TheRingKeepsTenTextsAndTheEscapeTest) {
  const char* first = GetResString("IDSD_OK");
  EXPECT_STREQ(first, "OK");
  // The call above and these nine take ten buffers, so none has been reused yet.
  for (int i = 0; i < 9; ++i) GetResString("IDSD_CANCEL");
  EXPECT_STREQ(first, "OK");           // valid for ten further calls
  EXPECT_STREQ(GetResString(-1), "");  // the first buffer again, emptied

  // A slash or backslash opens an escape that a blank ends, and a doubled slash is complete in
  // itself. In A/// the first two slashes pair up and the third opens a new escape.
  const struct {
    const char* text;
    bool escape;
  } cases[] = {{"AV/A", true}, {"AV//", false}, {"/A B", false}, {"AB", false}, {"", false},
               {"A\\B", true}, {"A///", true},  {"A/ ", false},  {"/", true}};
  for (const auto& c : cases) EXPECT_EQ(EndsInNameEscape(c.text), c.escape) << c.text;

  CRefString name("a b_(c)\xC3\xA9");
  CRefString loose = name;
  // The strict form also removes the underscore and brackets; both forms drop the blank and the
  // two bytes of the accented letter.
  StripNameChars(name, true);
  StripNameChars(loose, false);
  EXPECT_STREQ(name, "abc");
  EXPECT_STREQ(loose, "ab_(c)");
}

class StoredDirectoryTest : public MainFrameTest {};

TEST_F(StoredDirectoryTest, FoldersPerKeyShareOneAnswerBuffer) {
  EXPECT_EQ(GetStoredDirectory("FontOpen"), nullptr);
  SetStoredDirectory("/fonts/open", "FontOpen");
  SetStoredDirectory("/fonts/save", "FontSave");
  const char* open = GetStoredDirectory("FontOpen");
  ASSERT_NE(open, nullptr);
  // This has to be checked before the next lookup, which overwrites the text that open points to.
  EXPECT_STREQ(open, "/fonts/open");
  const char* save = GetStoredDirectory("FontSave");
  EXPECT_EQ(save, open);  // one static string: the first answer is overwritten
  EXPECT_STREQ(open, "/fonts/save");
  // Storing an empty folder makes the key answer null again, as if it had never been set.
  SetStoredDirectory("", "FontOpen");
  EXPECT_EQ(GetStoredDirectory("FontOpen"), nullptr);
  h.Finish();
}

}  // namespace
