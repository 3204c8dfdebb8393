/*
 * Checks the text form of a line of glyphs in both directions: parsing it into indices, and
 * writing or editing it so that it reads back as meant. The tests share one DejaVu Sans font, read
 * anew for each test, and look up glyphs by name instead of relying on fixed indices. The main
 * rule is that a name or hex escape must be closed before a character that could continue it, by a
 * space where nothing else ends it. The last test joins both directions with random lists.
 */
#include "model/font/glyph_line_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "support/font_fixture.h"
#include "support/system_fonts.h"

namespace {

class GlyphLineTextTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    int code = 0;
    font.reset(TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the font
    // without a check.
    ASSERT_TRUE(font);
  }
  int G(const char* name) const {
    // The start value makes an unknown name come out as -1.
    int g = -1;
    font->FindGlyphByName(name, &g, 1);
    return g;
  }
  // Line breaks are on by default here, and a text may give up to 4096 items.
  std::vector<int> Parse(const std::u32string& text, int at = -1, unsigned flags = 1) const {
    std::vector<int> out(4096);
    out.resize(size_t(font->ParseGlyphText(out.data(), 4096, text.c_str(), nullptr, at, flags)));
    return out;
  }
  std::vector<int> Names(std::initializer_list<const char*> names) const {
    std::vector<int> out;
    // Null in a list stands for a line break, which the parser reports as -2.
    for (const char* n : names) out.push_back(n ? G(n) : -2);
    return out;
  }
  std::unique_ptr<FONT> font;
};

}  // namespace

// The syntax, case by case, against DejaVu Sans (null stands for a line
// break).
TEST_F(GlyphLineTextTest, TheTextsParseAsTheSyntaxSays) {
  struct Case {
    std::u32string text;
    std::vector<const char*> glyphs;
  };
  // A name runs on until a space, a slash or a similar end, so "/Aacutea" is one unknown name and
  // gives nothing. An escape takes the hex digits that follow: "\0041B" is U+041B, while "\0041 B"
  // is A and B. The space that ends a token is used up and adds no glyph.
  const Case cases[] = {
      {U"/A/B", {"A", "B"}},
      {U"/A /B", {"A", "B"}},
      {U"/Aacute a", {"Aacute", "a"}},
      {U"/Aacutea", {}},
      {U"\\0041B", {"uni041B"}},
      {U"\\0041 B", {"A", "B"}},
      {U"\\u0041", {"A"}},
      {U"\\n", {nullptr}},
      {U"A\\nB", {"A", nullptr, "B"}},
      {U"\\\\n", {"backslash", "n"}},
      {U"//", {"slash"}},
      {U"A/", {"A"}},
      {U"/65", {"A"}},
      {U"/#41", {"A"}},
      {U"/#C1/Aacute", {"Aacute", "Aacute"}},
      {U"A@B", {"A", "at", "B"}},
      {U"a\tb", {"a", "b"}},
      {U"\u0416", {"uni0416"}},
      {U"/nosuchglyph/A", {"A"}},
  };
  for (const Case& c : cases) {
    std::vector<int> expected;
    for (const char* n : c.glyphs) expected.push_back(n ? G(n) : -2);
    EXPECT_EQ(Parse(c.text), expected) << std::string(c.text.begin(), c.text.end());
  }
  // Without the line-break flag "\n" is a hex escape that finds nothing.
  EXPECT_EQ(Parse(U"A\\nB", -1, 0), Names({"A"}));
  // The substitution: "@" is the current glyph, "@@" the character.
  EXPECT_EQ(Parse(U"A@B@@", G("V")), Names({"A", "V", "B", "at"}));
  // A name is looked up by its first 39 characters.
  const std::string long39(39, 'x');
  GLYPH* renamed = font->GetGlyph(G("Z"));
  renamed->SetName(long39.c_str(), false);
  // The name was changed on the glyph itself, so the font must be told to drop its old index
  // before the next lookup.
  font->InvalidateNameIndex();
  const std::u32string longer = U"/" + std::u32string(long39.begin(), long39.end()) + U"yyy/A";
  EXPECT_EQ(Parse(longer), (std::vector<int>{G(long39.c_str()), G("A")}));
  // Token positions: each glyph's token start, then the text length.
  int out[8], positions[9];
  ASSERT_EQ(font->ParseGlyphText(out, 8, U"/A b\\0041", positions, -1, 1), 3);
  // The space after "/A" belongs to that token, so b starts at 3, the escape at 4, and the text
  // ends at 9.
  EXPECT_EQ(std::vector<int>(positions, positions + 4), (std::vector<int>{0, 3, 4, 9}));
  // The 8-bit twin reads the same syntax.
  int eight[8];
  ASSERT_EQ(font->ParseGlyphText8(eight, 8, "A/V\\0041 T", nullptr, -1), 4);
  EXPECT_EQ(std::vector<int>(eight, eight + 4), Names({"A", "V", "A", "T"}));
}

TEST_F(GlyphLineTextTest, ReplacingAGlyphKeepsEscapesClosed) {
  struct Case {
    std::u32string text;
    // Both ends are included and count items, not characters: 0 to 1 in "ABC" replaces A and B.
    int first, last;
    // A glyph of -1 removes the items and -2 puts in a line break.
    int glyph;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"/Aacute b", 1, 1, G("Aacute"), U"/Aacute /Aacute"},
      {U"/Aacute b c", 1, 1, G("c"), U"/Aacute c c"},
      {U"/Aacute c", 1, 1, G("x"), U"/Aacute x"},
      {U"/Aacute/b", 1, 1, G("c"), U"/Aacute c"},
      {U"/Aacute/b c", 1, 1, -1, U"/Aacute c"},
      {U"/Aacute/b/c", 1, 1, -1, U"/Aacute/c"},
      {U"AB", 0, 0, -2, U"\\nB"},
      {U"AB", 1, 1, G("slash"), U"A//"},
      {U"ABC", 0, 1, G("Aacute"), U"/Aacute C"},
      {U"ABC", 5, 5, G("A"), U"ABC"},
  };
  for (const Case& c : cases) {
    // Removing b from "/Aacute/b c" must leave a space, or the name would become "Aacutec". In
    // "/Aacute/b/c" the next slash already closes it, so no space is needed. A range past the last
    // item leaves the text unchanged.
    const std::u32string got = ReplaceLineItems(font.get(), c.text, c.first, c.last, c.glyph);
    EXPECT_EQ(got, c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

TEST_F(GlyphLineTextTest, DroppedGlyphsAndListsAsText) {
  Fill(*font, {MakeGlyph("a.alt"), MakeGlyph("b.alt"), MakeGlyph("c.alt")});
  EXPECT_EQ(DroppedGlyphTokens(font.get(), {G("a.alt"), G("b.alt"), G("c.alt")}), "/a.alt/b.alt/c.alt");
  // DejaVu's cells follow a byte encoding: what it holds is written as
  // characters, the rest by name; a font mapped by Unicode writes values.
  EXPECT_EQ(DroppedGlyphTokens(font.get(), {G("A"), G("uni0416"), G("slash")}), "A/uni0416 //");
  // The kind of cells alone decides the form: the same A that was written as a character is now an
  // escape.
  font->cellKind = FONT::ckUnicodeRange;
  EXPECT_EQ(DroppedGlyphTokens(font.get(), {G("A"), G("uni0416")}), "\\0041\\0416");
  // The old text ends in an open name, so a space goes before the escape. After "AB" or "//"
  // nothing is open and none is added.
  EXPECT_EQ(AppendDroppedGlyphs(font.get(), "/Aacute", {G("A")}, false), "/Aacute \\0041");
  EXPECT_EQ(AppendDroppedGlyphs(font.get(), "AB", {G("A")}, false), "AB\\0041");
  EXPECT_EQ(AppendDroppedGlyphs(font.get(), "//", {G("A")}, false), "//\\0041");
  // With true the dropped glyphs replace the old text instead of following it.
  EXPECT_EQ(AppendDroppedGlyphs(font.get(), "AB", {G("A")}, true), "\\0041");
  // The two bytes are U+0416 in UTF-8. The old text is rewritten with an escape, and a space keeps
  // it apart from the x.
  EXPECT_EQ(AppendDroppedGlyphs(font.get(), "\xD0\x96x", {G("A")}, false), "\\0416 x\\0041");

  std::vector<int> nine;
  for (const char* n : {"A", "B", "C", "D", "E", "F", "G", "H", "I"}) nine.push_back(G(n));
  // A list breaks after eight glyphs; the pairs below break after three, with a space glyph
  // between pairs on a line.
  EXPECT_EQ(GlyphListText(font.get(), nine), "/A/B/C/D/E/F/G/H\\n/I");
  EXPECT_EQ(PairListText(font.get(), {{G("A"), G("V")}, {G("T"), G("o")}, {G("V"), G("a")}, {G("L"), G("T")}}),
            "/A/V/space/T/o/space/V/a\\n/L/T");
  EXPECT_EQ(MemberPairsText(font.get(), {G("A"), G("B")}, {G("V")}), "/A/V/space/B/V");
  const std::string composites = CompositeListText(font.get(), G("A"));
  // Searching backwards from position 0 tests whether the text starts with the glyph itself.
  EXPECT_EQ(composites.rfind("/A/", 0), 0u);
  EXPECT_NE(composites.find("/Aacute"), std::string::npos);
  EXPECT_EQ(Parse(LineTextFromUtf8(composites))[0], G("A"));

  // Characters above 255 as escapes that a following letter does not
  // run into; those between 128 and 255 as UTF-8.
  EXPECT_EQ(LineTextTo8Bit(U"A\u00E9\u0416a\u0416/B"), "A\xC3\xA9\\0416 a\\0416/B");
}

// Random glyph lists of DejaVu Sans written as text (dropped tokens, and
// the line text through its 8-bit form) read back as the same glyphs.
TEST_F(GlyphLineTextTest, RandomGlyphListsReadBackAsTheSameList) {
  std::vector<int> pool;
  for (int g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    // A name can be read back if it has at most 39 characters, the part that a lookup uses, and if
    // it leads to this very glyph and not to another with the same name.
    if (!glyph || !glyph->name || !glyph->name[0] || std::strlen(glyph->name) > 39 || G(glyph->name) != g) continue;
    // A glyph may be written by its first code, so that code has to lead back to it as well.
    if (glyph->UnicodeCount() > 0 && font->FindGlyphByUnicode(glyph->GetUnicode(0)) != g) continue;
    pool.push_back(g);
  }
  // Guards against a filter that drops nearly everything and leaves the trials with little to
  // test.
  ASSERT_GT(pool.size(), 3000u);
  // The fixed seed gives the same lists in each run, so a failure can be repeated.
  std::mt19937 random(1959);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<int> list(1 + random() % 40);
    for (int& g : list) g = pool[random() % pool.size()];
    const std::string text = DroppedGlyphTokens(font.get(), list);
    EXPECT_EQ(Parse(LineTextFromUtf8(text)), list) << text;

    std::u32string wide;
    std::vector<int> expected;
    for (int k = 0; k < 20; ++k) {
      const GLYPH* glyph = font->GetGlyph(pool[random() % pool.size()]);
      if (glyph->UnicodeCount() == 0) continue;
      const char32_t c = glyph->GetUnicode(0);
      // Slash and backslash start tokens and would not stand for themselves in the text.
      if (c < 0x20 || c == '/' || c == '\\') continue;
      wide.push_back(c);
    }
    // The direct parse is the measure here, so the check is that the 8-bit form loses nothing,
    // whatever glyphs the characters give.
    EXPECT_EQ(Parse(LineTextFromUtf8(LineTextTo8Bit(wide))), Parse(wide));
  }
}
