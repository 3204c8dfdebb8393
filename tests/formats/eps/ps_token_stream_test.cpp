/*
 * Feeds short PostScript fragments to ipsstream and checks which tokens come back. Each stream
 * reads from a std::stringbuf, which must outlive it, and GetToken, FindString and SkipTo all
 * advance the same read position, so a later call continues where the earlier one stopped. The
 * tests cover token kinds, number values, where words and comments end, cutting to the buffer, and
 * searching ahead.
 */
#include "formats/eps/ps_token_stream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Token {
  int kind;
  std::string text;
};

// Collects tokens up to the first kPsEnd, which malformed input such as "36#Z" also yields, so the
// result can stop before the data does. The limit of 100 rounds keeps a stream that never reports
// its end from hanging the test.
std::vector<Token> Tokens(const std::string& data, int size = 1024) {
  std::stringbuf buf(data);
  ipsstream ps(&buf);
  std::vector<Token> out;
  std::vector<char> text(static_cast<size_t>(size));
  for (int guard = 0; guard < 100; ++guard) {
    const int kind = ps.GetToken(text.data(), size);
    if (kind == kPsEnd) break;
    out.push_back({kind, text.data()});
  }
  return out;
}

struct FirstTokenCase {
  const char* data;
  int kind;
  const char* text;
};

TEST(PsTokenStream, FirstTokenOfEachKind) {
  const FirstTokenCase cases[] = {
      {"%%EndProlog\n", kPsDsc, "EndProlog"},
      {"%!PS-Adobe-3.0 EPSF-3.0\n", kPsComment, "!PS-Adobe-3.0 EPSF-3.0"},
      {"%   spaced\n", kPsComment, " spaced"},
      {"(a(b)c) x", kPsString, "a(b)c"},
      {"(line\nnext\r)", kPsString, "line\\nnext\\r"},
      {"/moveto", kPsLiteral, "moveto"},
      {"<48 65>", kPsHexString, "4865"},
      {"<4", kPsHexString, "4"},
      {"]", kPsCloseArray, ""},
      {">", kPsCloseArray, ""},
      {"[", kPsOpenArray, ""},
      {"{", kPsOpenProc, ""},
      {"}", kPsCloseProc, ""},
      {"-12", kPsInteger, "-12"},
      {"1.5e-3", kPsReal, "1.5e-3"},
      {".5", kPsReal, ".5"},
      {"8#17", kPsInteger, "8#17"},
      {"36#Z", kPsEnd, ""},
      {"1#0", kPsEnd, ""},
      {"+5", kPsName, "+5"},
      {"1e", kPsName, "1e"},
      {"e5", kPsName, "e5"},
      {"1-2", kPsName, "1-2"},
      {"moveto", kPsName, "moveto"},
      {")", kPsEnd, ""},
      {"   \t\n", kPsEnd, ""},
  };
  for (const auto& c : cases) {
    std::stringbuf buf(c.data);
    ipsstream ps(&buf);
    // Filled beforehand so that kinds without text, such as "]", pass only if GetToken really
    // writes an empty string.
    char text[1024] = "junk";
    EXPECT_EQ(ps.GetToken(text, sizeof text), c.kind) << c.data;
    if (c.kind != kPsEnd) {
      EXPECT_STREQ(text, c.text) << c.data;
    }
  }
}

TEST(PsTokenStream, NumberValues) {
  // The integer is the real value cut towards zero, so -2.75 gives -2 and 1.5e-3 gives 0.
  // 3000000000 does not fit 32 bits: intValue stops at INT32_MAX while realValue keeps 3e9. A
  // radix prefix sets the base, so 8#17 is 1 x 8 + 7 = 15.
  struct {
    const char* word;
    double real;
    int32_t integer;
  } cases[] = {{"-12", -12, -12},    {"1.5e-3", 0.0015, 0}, {"8#17", 15, 15},
               {"16#ff", 255, 255},  {"2#1010", 10, 10},    {"36", 36, 36},
               {"-2.75", -2.75, -2}, {"10#99", 99, 99},     {"3000000000", 3e9, INT32_MAX}};
  for (const auto& c : cases) {
    std::stringbuf buf(c.word);
    ipsstream ps(&buf);
    char text[64];
    // kPsNumber is tested as a mask because the table mixes integers and reals.
    EXPECT_TRUE(ps.GetToken(text, sizeof text) & kPsNumber) << c.word;
    EXPECT_DOUBLE_EQ(ps.realValue, c.real) << c.word;
    EXPECT_EQ(ps.intValue, c.integer) << c.word;
  }
}

TEST(PsTokenStream, WordsAndCommentsEndWhereTheyShould) {
  // A comment mark alone at a line end is an empty comment; the colon ends
  // a word and stays with it; a delimiter ends a word and starts the next.
  const auto t = Tokens("%\n0 0 m\n%%Creator: Veltrax\nabc/def(x)");
  // The nine are the empty comment, 0, 0, m, "Creator:", "Veltrax", abc, /def and (x).
  ASSERT_EQ(t.size(), 9u);
  EXPECT_EQ(t[0].kind, kPsComment);
  EXPECT_EQ(t[0].text, "");
  EXPECT_EQ(t[1].kind, kPsInteger);
  EXPECT_EQ(t[3].kind, kPsName);
  EXPECT_EQ(t[4].kind, kPsDsc);
  EXPECT_EQ(t[4].text, "Creator:");
  EXPECT_EQ(t[5].text, "Veltrax");
  EXPECT_EQ(t[6].text, "abc");
  EXPECT_EQ(t[7].kind, kPsLiteral);
  EXPECT_EQ(t[7].text, "def");
  EXPECT_EQ(t[8].kind, kPsString);
}

TEST(PsTokenStream, LongTokensStayInsideTheirBuffers) {
  const std::string word(2000, 'a');
  auto t = Tokens(word + " next", 1024);
  ASSERT_EQ(t.size(), 2u);
  // Words stop at 512 characters even in a larger buffer, and the other 1488 are dropped: the next
  // token is "next", not more of the word.
  EXPECT_EQ(t[0].text.size(), 512u);
  EXPECT_EQ(t[1].text, "next");
  // A small buffer cuts to size - 1; hex strings and comments alike.
  t = Tokens("<" + std::string(100, 'f') + "> %" + std::string(900, 'c') + "\nend", 16);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].text, std::string(15, 'f'));
  EXPECT_EQ(t[1].text, std::string(15, 'c'));
  EXPECT_EQ(t[2].text, "end");
  t = Tokens("%" + std::string(900, 'c') + "\nend", 1024);
  // Comments hold one character less than words and strings, 511 against 512.
  EXPECT_EQ(t[0].text.size(), 511u);
  t = Tokens("(" + std::string(900, 's') + ") x", 1024);
  EXPECT_EQ(t[0].text.size(), 512u);
  EXPECT_EQ(t[1].text, "x");
}

TEST(PsTokenStream, FindStringRetriesTheMismatchingCharacter) {
  // "%%!PS": the second "%" must start the match after the first fails.
  std::stringbuf buf("xx%%!PS-Adobe");
  ipsstream ps(&buf);
  // A match leaves the stream at the start of the pattern, which is why the next token is a
  // comment that still has its "!PS".
  ASSERT_EQ(ps.FindString("%!PS", 64), 1);
  char text[64];
  EXPECT_EQ(ps.GetToken(text, sizeof text), kPsComment);
  EXPECT_STREQ(text, "!PS-Adobe");

  std::stringbuf far(std::string(70, ' ') + "%!PS");
  ipsstream ps2(&far);
  // The pattern starts after 70 spaces, beyond the limit of 64, so it counts as not found.
  EXPECT_EQ(ps2.FindString("%!PS", 64), 0);

  std::stringbuf none("no match here");
  ipsstream ps3(&none);
  EXPECT_EQ(ps3.FindString("%!PS", 0), 0);
  EXPECT_EQ(ps3.FindString(nullptr, 0), 1);
}

TEST(PsTokenStream, SkipToComparesKindAndTextWithoutCase) {
  std::stringbuf buf("endprolog %%Other %%ENDPROLOG 5");
  ipsstream ps(&buf);
  // The plain name "endprolog" fails on kind and "%%Other" on text. The matching comment is
  // consumed, so the next token is 5.
  ASSERT_EQ(ps.SkipTo(kPsDsc, "EndProlog"), 1);
  char text[64];
  EXPECT_EQ(ps.GetToken(text, sizeof text), kPsInteger);
  EXPECT_EQ(ps.SkipTo(kPsDsc, "Trailer"), 0);
}

}  // namespace
