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
