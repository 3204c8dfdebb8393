// Type 1 reader: tokens, values, eexec forms and PFB segments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/postscript/t1_crypt.h"
#include "formats/postscript/t1_import.h"
#include "t1_test_util.h"

namespace {

// Drains the whole text through a fresh importer until ReadToken returns false, so an empty list
// means that the end came before a token. The importer is given a pointer and a length, and the
// text outlives it here.
std::vector<std::string> Tokens(const std::string& text) {
  T1IMPORT t(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::vector<std::string> out;
  char buf[T1IMPORT::kTokenSize];
  while (t.ReadToken(buf)) out.emplace_back(buf);
  return out;
}

TEST(T1Reader, TokenizerSplitsDelimitersAndComments) {
  EXPECT_EQ(Tokens("/FontName/Times"), (std::vector<std::string>{"/FontName", "/Times"}));
  EXPECT_EQ(Tokens("[1 2]"), (std::vector<std::string>{"[", "1", "2", "]"}));
  // A comment comes back as one token up to its line end, inner space included, while braces split
  // off even with no white space around them.
  EXPECT_EQ(Tokens("%!PS-AdobeFont 1.0\r\n{dup}def"),
            (std::vector<std::string>{"%!PS-AdobeFont 1.0", "{", "dup", "}", "def"}));
  EXPECT_EQ(Tokens("  \t\n"), std::vector<std::string>{});
}

TEST(T1Reader, NumbersBooleansAndStrings) {
  // One importer walks this line, so each read starts where the last one ended and the order of
  // the checks is the order of the text. The doubled backslashes reach the reader as single ones:
  // \051 is octal for 41, the closing parenthesis.
  const std::string text = "256#10 16#FF 8#17 -42 3.25 true FALSE maybe (A\\051B) (\\(x\\)) (a(b)c\\n)";
  T1IMPORT t(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // With radix 256 the digits stay decimal, so 256#10 gives 10 and not 256; the others are true
  // radix numbers: 15 * 16 + 15 = 255 and 8 + 7 = 15.
  EXPECT_EQ(t.ReadInt(), 10);
  EXPECT_EQ(t.ReadInt(), 255);
  EXPECT_EQ(t.ReadInt(), 15);
  EXPECT_EQ(t.ReadInt(), -42);
  EXPECT_DOUBLE_EQ(t.ReadReal(), 3.25);
  EXPECT_EQ(t.ReadBool(), 1);
  EXPECT_EQ(t.ReadBool(), 0);
  // ReadBool gives 0 both for FALSE and for a word it does not know, so only the error field tells
  // them apart; it has to be checked between the two.
  EXPECT_EQ(t.error, 0);
  EXPECT_EQ(t.ReadBool(), 0);
  EXPECT_EQ(t.error, T1IMPORT::errBool);
  t.error = 0;
  char s[64];
  ASSERT_TRUE(t.ReadString(s, sizeof(s)));
  EXPECT_STREQ(s, "A)B");
  ASSERT_TRUE(t.ReadString(s, sizeof(s)));
  EXPECT_STREQ(s, "(x)");
  // The size counts the terminator: 5 leaves room for four characters. Balanced inner parentheses
  // are part of the text.
  ASSERT_TRUE(t.ReadString(s, 5));  // cut to the buffer
  EXPECT_STREQ(s, "a(b)");
  EXPECT_FALSE(t.ReadString(s, sizeof(s)));
}

TEST(T1Reader, ArraysCountNesting) {
  const std::string text = "[ -15 0 480 495 ] [[0 1][2 3 4]] {1 2} x [[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]";
  T1IMPORT t(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  int32_t v[16];
  int32_t c[16];
  ASSERT_TRUE(t.ReadIntArray(v, 16, c));
  EXPECT_EQ(c[0], 4);
  EXPECT_EQ(v[0], -15);
  EXPECT_EQ(v[3], 495);
  double d[16];
  ASSERT_TRUE(t.ReadRealArray(d, 16, c));
  // The counts go by depth, the outer array first: two elements, then 3 for the inner level, whose
  // arrays hold two and three numbers. The values lie flat with no padding, so the fifth one is 4.
  EXPECT_EQ(c[0], 2);
  EXPECT_EQ(c[1], 3);
  EXPECT_DOUBLE_EQ(d[4], 4.0);
  // A capacity smaller than the array is refused, not overrun.
  t.ReadIntArray(v, 1, c);
  EXPECT_EQ(t.error, T1IMPORT::errArrayCapacity);
  t.error = 0;
  EXPECT_EQ(t.ReadIntArray(v, 16, c), 0);  // "x" is not an array
  EXPECT_EQ(t.ReadIntArray(v, 16, c), 0);
  EXPECT_EQ(t.error, T1IMPORT::errArrayNesting);
}

TEST(T1Reader, KeywordIdsCountFromOne) {
  // Zero is kept for "no keyword", and case counts. The ids are fixed numbers here, so a keyword
  // put in ahead of these would shift them.
  EXPECT_EQ(T1IMPORT::LookupKeyword("/Private"), 1);
  EXPECT_EQ(T1IMPORT::LookupKeyword("/CharStrings"), 3);
  EXPECT_EQ(T1IMPORT::LookupKeyword("def"), 48);
  EXPECT_EQ(T1IMPORT::LookupKeyword("/FSType"), 90);
  EXPECT_EQ(T1IMPORT::LookupKeyword("/private"), 0);
  EXPECT_EQ(T1IMPORT::LookupKeyword("/ThisIsAVeryLongTokenThatIsNoKey"), 0);
}

TEST(T1Reader, SkippingOperations) {
  const std::string text = "{ def } /x def /OtherSubrs [ {a} { [b] } ] ND after";
  T1IMPORT t(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // The def inside the braces does not end the definition; the one after /x does.
  t.SkipDefinition();
  char tok[T1IMPORT::kTokenSize];
  ASSERT_TRUE(t.ReadToken(tok));
  EXPECT_STREQ(tok, "/OtherSubrs");
  // Brackets nested in a procedure must not close the outer array, and the ND behind it is skipped
  // too.
  t.SkipOtherSubrs();
  ASSERT_TRUE(t.ReadToken(tok));
  EXPECT_STREQ(tok, "after");
  EXPECT_FALSE(t.SkipTo("never"));
}

// The same private part as PFB, as PFA with hex lines of any length and
// line ends, and as text with binary eexec data reads the same.
TEST(T1Reader, EexecFormsReadAlike) {
  const std::string clear = "%!PS-AdobeFont-1.0: Test 001\r/FontName /Test def\rcurrentfile eexec\r";
  const std::string priv = "dup /Private 8 dict dup begin /BlueValues [ -10 0 ] def (secret\\(1\\)) end";
  for (int form = 0; form < 4; ++form) {
    const std::vector<uint8_t> file = MakeType1File(clear, priv, form);
    T1IMPORT t(file.data(), file.size());
    EXPECT_EQ(t.textForm, form == 0 ? 0 : 1) << form;
    char tok[T1IMPORT::kTokenSize];
    // StartEexec works from the current position, so the eexec token must be the last thing read
    // before it.
    while (t.ReadToken(tok) && std::strcmp(tok, "eexec") != 0) {
    }
    t.StartEexec();
    std::vector<std::string> toks;
    while (t.ReadToken(tok) && std::strcmp(tok, "(") != 0) toks.emplace_back(tok);
    ASSERT_GE(toks.size(), 8u) << form;
    // Places count from the dup at 0, and the opening bracket takes place 7, ahead of -10.
    EXPECT_EQ(toks[1], "/Private") << form;
    EXPECT_EQ(toks[6], "/BlueValues") << form;
    EXPECT_EQ(toks[8], "-10") << form;
    EXPECT_EQ(t.error, 0) << form;
  }
}

TEST(T1Reader, AdbeLeadInMeansPlainText) {
  const std::string text = "currentfile eexec\r" + std::string(EexecText("adbe")) + "rest of line\r/Private next";
  T1IMPORT t(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  char tok[T1IMPORT::kTokenSize];
  t.ReadToken(tok);
  t.ReadToken(tok);
  // Besides leaving decryption off, this drops the remainder of the lead-in's line, so /Private is
  // the next token.
  t.StartEexec();
  EXPECT_EQ(t.decrypting, 0);
  ASSERT_TRUE(t.ReadToken(tok));
  EXPECT_STREQ(tok, "/Private");
}

TEST(T1Reader, DamagedSegmentsAreReported) {
  std::vector<uint8_t> file = MakeType1File("%!PS-AdobeFont-1.0\r", "/Private", 0);
  std::vector<uint8_t> cut(file.begin(), file.end() - 12);
  T1IMPORT a(cut.data(), cut.size());
  // The constructor already walks the segments, so the error is there before a read.
  EXPECT_EQ(a.error, T1IMPORT::errSegment);
  // 6 bytes of segment header and 19 of clear text put the second segment's marker at offset 25.
  file[6 + 19] = 0x7F;  // the binary segment's marker byte
  T1IMPORT b(file.data(), file.size());
  EXPECT_EQ(b.error, T1IMPORT::errSegment);
}

TEST(T1Reader, HexDigitWithHighBitIsAnError) {
  std::string text = "eexec\r";
  // 0xD6 is negative where char is signed, so it must be refused as a digit before it can serve as
  // a table index. The z also ends the \x39 escape, being no hex digit.
  text += "\xd6\x39zz";
  T1IMPORT t(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  char tok[T1IMPORT::kTokenSize];
  t.ReadToken(tok);
  // Setting both flags by hand bypasses the form detection in StartEexec, so ReadByte meets the
  // bad digit directly.
  t.hex = 1;
  t.decrypting = 1;
  t.ReadByte();
  EXPECT_EQ(t.error, T1IMPORT::errHexDigit);
}

TEST(T1Reader, FontNameFromHeader) {
  const std::string text =
      "%!PS-AdobeFont-1.0: X\r/FontInfo 2 dict dup begin /FullName (no) def end\r"
      "/FontName /Nimbus-Test def /Private";
  T1IMPORT t(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  char name[8];
  // The name loses its slash and is cut to seven characters plus the terminator, yet the call
  // still reports success.
  ASSERT_EQ(t.ReadFontName(name, sizeof(name)), 1);
  EXPECT_STREQ(name, "Nimbus-");
  const std::string bad = "garbage /FontName /X def";
  T1IMPORT u(reinterpret_cast<const uint8_t*>(bad.data()), bad.size());
  // A /FontName alone is not enough: text that does not open with the %! header gives 0.
  EXPECT_EQ(u.ReadFontName(name, sizeof(name)), 0);
}

}  // namespace
