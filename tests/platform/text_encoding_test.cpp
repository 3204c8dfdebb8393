#include "platform/text_encoding.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(TextEncoding, MacRomanRoundTripsAllBytes) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += char(c);
  std::string utf8 = MacRomanToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  std::string back;
  ASSERT_TRUE(Utf8ToMacRoman(utf8, back, false));
  EXPECT_EQ(back, all);
  EXPECT_EQ(MacRomanToUtf8("\x80\xA5\xDB"), "\xC3\x84\xE2\x80\xA2\xE2\x82\xAC");  // Ä • €
}

TEST(TextEncoding, LostCharactersFailOrBecomeQuestionMarks) {
  std::string out;
  EXPECT_FALSE(Utf8ToMacRoman("a\xD0\x96z", out, false));  // Cyrillic Zhe
  ASSERT_TRUE(Utf8ToMacRoman("a\xD0\x96z", out, true));
  EXPECT_EQ(out, "a?z");
  EXPECT_FALSE(Utf8ToMacRoman("\xFF", out, true));  // not UTF-8 at all
}

TEST(TextEncoding, Utf8Validation) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"caf\xC3\xA9", true},
      {"\xF0\x9F\x98\x80", true},   // U+1F600
      {"\xC3", false},              // cut short
      {"\xE2\x82", false},          // cut short
      {"\xC0\xAF", false},          // overlong slash
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\x80", false},              // lone continuation
      {"Mac \xA5 Roman", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  std::u32string cps;
  ASSERT_TRUE(DecodeUtf8("a\xC3\xA9\xF0\x9F\x98\x80", cps));
  EXPECT_EQ(cps, (std::u32string{U'a', 0xE9, 0x1F600}));
  std::string enc;
  for (char32_t c : cps) AppendUtf8(enc, c);
  EXPECT_EQ(enc, "a\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(TextEncoding, Utf8PrefixEndsOnACharacterBoundary) {
  // Characters of 1, 2, 3 and 4 bytes: boundaries at 0, 1, 3, 6 and 10.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const size_t boundaries[] = {0, 1, 3, 6, 10};
  for (size_t limit = 0; limit <= text.size() + 1; ++limit) {
    size_t expected = 0;
    for (size_t b : boundaries)
      if (b <= limit) expected = b;
    const std::string_view prefix = Utf8Prefix(text, limit);
    EXPECT_EQ(prefix.size(), expected) << limit;
    EXPECT_EQ(prefix.data(), text.data());
  }
  // Invalid text: only continuation bytes at the limit move the cut, and
  // the byte before them goes with them as their lead.
  const struct {
    const char* text;
    size_t limit;
    const char* prefix;
  } cases[] = {
      {"ab\x80\x80z", 3, "a"},           // a stray run at the limit, with the "lead" before it
      {"ab\x80\x80z", 4, "ab\x80\x80"},  // before the limit nothing is checked
      {"\x80\x80\x80", 2, ""},           // no lead at all
      {"a\xFF\xFEz", 3, "a\xFF\xFE"},    // bytes that never occur in UTF-8 count as boundaries
      {"\xE2\x82z", 2, "\xE2\x82"},      // a sequence cut short before the limit stays
      {"\xE2\x82\xAC\x80z", 3, ""},      // a character with a continuation too many
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(Utf8Prefix(c.text, c.limit)), std::string(c.prefix)) << c.text << " " << c.limit;
}

TEST(TextEncoding, DecodeUtf8CharTakesOneValidSequence) {
  const struct {
    std::string text;
    int length;
    char32_t c;
  } cases[] = {
      {"Az", 1, U'A'},
      {"\xC3\xA9z", 2, 0xE9},
      {"\xE2\x82\xAC", 3, 0x20AC},
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {std::string("\0z", 2), 1, 0},
      {"", 0, 0},
      {"\x80", 0, 0},              // a continuation byte first
      {"\xC3", 0, 0},              // cut short
      {"\xE2\x82z", 0, 0},         // a character where a continuation belongs
      {"\xC0\xAF", 0, 0},          // overlong slash
      {"\xE0\x80\xAF", 0, 0},      // overlong slash again
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", 0, 0},
  };
  for (const auto& c : cases) {
    char32_t got = 0x3F;
    EXPECT_EQ(DecodeUtf8Char(c.text, got), c.length) << c.text;
    EXPECT_EQ(got, c.length ? c.c : char32_t(0x3F)) << c.text;  // unchanged on failure
  }
}
