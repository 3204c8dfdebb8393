/*
 * Checks how text turns into glyph indices and how glyphs get names and Unicode values from each
 * other. Each test fills a small font in memory, makes one or a few calls and compares the names
 * or codes in glyph order, so the order of the MakeGlyph list is part of each expectation. Several
 * expectations rest on state left by an earlier call in the same test, such as names already given
 * out. Small integers passed to the calls select modes, and the expected results show what each
 * one changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/font_fixture.h"

using FontNames = FontTest;

namespace {

// Positions need one entry more than glyphs: the start of each item, then the end of the text.
// That is why 64 glyphs go with 65 positions and n + 1 values are copied out.
std::vector<int> Parse(const FONT& f, const std::u32string& text, int atGlyph = -1, std::vector<int>* pos = nullptr,
                       unsigned flags = 0) {
  int out[64];
  int positions[65];
  const int n = f.ParseGlyphText(out, 64, text.c_str(), positions, atGlyph, flags);
  if (pos) pos->assign(positions, positions + n + 1);
  return std::vector<int>(out, out + n);
}

}  // namespace

TEST_F(FontNames, GlyphTextEscapes) {
  FONT f;
  // 0 A (U+0041), 1 B, 2 slash, 3 at, 4 backslash, 5 x
  Fill(f, {MakeGlyph("A", {0x41}), MakeGlyph("B"), MakeGlyph("slash", {'/'}), MakeGlyph("at", {'@'}),
           MakeGlyph("backslash", {'\\'}), MakeGlyph("x", {'x'})});
  struct Case {
    std::u32string text;
    int atGlyph;
    std::vector<int> want;
  };
  // "A/B//\41" mixes the forms: a character, a name, a doubled slash for the slash itself, and a
  // hex code. B has no Unicode value here, so it is reached by name. An unknown name adds nothing:
  // "/nosuch/65" leaves just decimal 65, which is A. With atGlyph at 5 a single "@" gives glyph 5,
  // and with -1 it is the ordinary character.
  for (const Case& c : {
           Case{U"A/B//\\41", -1, {0, 1, 2, 0}},
           Case{U"/#0041 x", -1, {0, 5}},
           Case{U"@", 5, {5}},
           Case{U"@@", 5, {3}},
           Case{U"@", -1, {3}},
           Case{U"/nosuch/65", -1, {0}},
           Case{U"\\\\\\u78", -1, {4, 5}},
           Case{U"/B x", -1, {1, 5}},
       }) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Parse(f, c.text, c.atGlyph), c.want);
  }
  std::vector<int> pos;
  // Flag 1 turns "\n" into the item -2. It takes two characters, so B starts at 3 and the closing
  // position is 4.
  EXPECT_EQ(Parse(f, U"A\\nB", -1, &pos, 1), (std::vector<int>{0, -2, 1}));
  EXPECT_EQ(pos, (std::vector<int>{0, 1, 3, 4}));
  int out[2];
  // Four glyphs are in the text but the room is two: the call stops there and returns the number
  // stored, not the number needed.
  EXPECT_EQ(f.ParseGlyphText8(out, 2, "AxAx", nullptr, -1), 2);
  EXPECT_EQ(f.ParseGlyphText8(out, 2, "/slash", nullptr, -1), 1);
  EXPECT_EQ(out[0], 2);
}

TEST_F(FontNames, UniqueAndNewNames) {
  FONT f;
  Fill(f, {MakeGlyph("A"), MakeGlyph("A.001"), MakeGlyph("x.009")});
  char out[256];
  // A.001 is taken, so A goes on to A.002. A three-digit suffix is counted up, while "b12" is no
  // such suffix and gets ".001" added. A.007 becomes A.008 although the font has no A.007: the
  // name passed in counts as used.
  for (auto [in, want] : std::vector<std::pair<const char*, const char*>>{
           {"A", "A.002"}, {"a.b12", "a.b12.001"}, {"x.009", "x.010"}, {"A.007", "A.008"}}) {
    f.MakeUniqueName(in, out);
    EXPECT_STREQ(out, want);
  }
  FONT g;
  // The return value is the number at which a following search can go on: 1 after .notdef, then 2
  // once .notdef exists and NULL is handed out.
  EXPECT_EQ(g.MakeNewGlyphName(0, out, false), 1);
  EXPECT_STREQ(out, ".notdef");
  Fill(g, {MakeGlyph(".notdef"), MakeGlyph("_0")});
  const int next = g.MakeNewGlyphName(0, out, false);
  EXPECT_STREQ(out, "NULL");
  EXPECT_EQ(next, 2);
  // With true the number is written as four hex digits and an "h", so 10 gives 000A. With false
  // newNameFormat is used as a printf format.
  g.FormatNewGlyphName(10, out, true);
  EXPECT_STREQ(out, "_000Ah");
  std::strcpy(g.newNameFormat, "glyph%u");
  g.FormatNewGlyphName(12, out, false);
  EXPECT_STREQ(out, "glyph12");
}

TEST_F(FontNames, NewNameGivesUpWhenEveryCandidateExists) {
  FONT f;
  // A format whose every result is the same name: the search must end.
  std::strcpy(f.newNameFormat, "taken");
  Fill(f, {MakeGlyph(".notdef"), MakeGlyph("NULL"), MakeGlyph("CR"), MakeGlyph("taken")});
  char out[256];
  // Failure shows in two ways, -1 as the result and an empty name, so a caller can test either.
  EXPECT_EQ(f.MakeNewGlyphName(3, out, false), -1);
  EXPECT_STREQ(out, "");
}

TEST_F(FontNames, RenameDuplicates) {
  FONT f;
  // As fontTools names them: in glyph order, the first keeps the name, the
  // next become "#1", "#2"..., past a name the font already has.
  Fill(f, {MakeGlyph("a"), MakeGlyph("b"), MakeGlyph("a"), MakeGlyph("a#2"), MakeGlyph("a"), MakeGlyph("b")});
  EXPECT_EQ(f.RenameDuplicateNames(), 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"a", "b", "a#1", "a#2", "a#3", "b#1"}));
  int index = -1;
  // The lookup by name must already know the new names, so renaming may not leave an old name
  // index behind.
  EXPECT_TRUE(f.FindGlyphByName("a#3", &index, 1));
  EXPECT_EQ(index, 4);
  // The result tells whether a name was changed; a second run finds none to change.
  EXPECT_EQ(f.RenameDuplicateNames(), 0);
}

TEST_F(FontNames, RenameGlyphConflicts) {
  {
    FONT f;
    Fill(f, {MakeGlyph("g0"), MakeGlyph("N"), MakeGlyph("g2", {0x41, 0x42}), MakeGlyph("g3")});
    const uint32_t codes[] = {0x41};
    // With flags 0 the former owner of the name makes way and becomes N.001. The code 0x41 moves
    // too: g2 loses it but keeps 0x42, so no two glyphs share a code.
    f.RenameGlyph(3, "N", 1, codes, 0);
    EXPECT_EQ(Names(f), (std::vector<std::string>{"g0", "N.001", "g2", "N"}));
    EXPECT_EQ(f.GetGlyph(2)->UnicodeCount(), 1);
    EXPECT_EQ(f.GetGlyph(3)->GetUnicode(0), 0x41u);
  }
  {
    FONT f;
    Fill(f, {MakeGlyph("g0"), MakeGlyph("N"), MakeGlyph("g2"), MakeGlyph("g3")});
    std::vector<std::pair<int, int>> moves;
    // The callback is a plain function pointer, so its lambda can capture nothing and reaches the
    // local vector through a static.
    static std::vector<std::pair<int, int>>* log;
    log = &moves;
    f.glyphEvent = [](int code, FONT*, intptr_t data) {
      const int32_t* p = reinterpret_cast<const int32_t*>(data);
      if (code == FONT::geGlyphMoved) log->emplace_back(p[0], p[1]);
    };
    // Flag 8 removes the former owner instead of renaming it. Glyph 1 is reported with the new
    // index -1, then 2 and 3 each move down by one, and the renamed glyph ends at index 2.
    f.RenameGlyph(3, "N", 0, nullptr, 8);
    // The vector is destroyed before the font, so the callback has to be off before the block
    // ends.
    f.glyphEvent = nullptr;
    EXPECT_EQ(Names(f), (std::vector<std::string>{"g0", "g2", "N"}));
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, -1}, {2, 1}, {3, 2}}));
  }
}

TEST_F(FontNames, UnicodeFromNamesAndPrivateUse) {
  FONT f;
  Fill(f, {MakeGlyph("A"), MakeGlyph("uni0416"), MakeGlyph("foo1"), MakeGlyph("foo2"), MakeGlyph(".notdef"),
           MakeGlyph("Aalt")});
  // Names that stand for a character give its code. The others, foo1, foo2 and Aalt, get private
  // use values counted up from 0xE000 in glyph order, and .notdef gets none and uses up no value.
  f.GenerateUnicode(2, nullptr);
  EXPECT_EQ(f.GetGlyph(0)->GetUnicode(0), 0x41u);
  EXPECT_EQ(f.GetGlyph(1)->GetUnicode(0), 0x416u);
  EXPECT_EQ(f.GetGlyph(2)->GetUnicode(0), 0xE000u);
  EXPECT_EQ(f.GetGlyph(3)->GetUnicode(0), 0xE001u);
  EXPECT_EQ(f.GetGlyph(4)->UnicodeCount(), 0);
  EXPECT_EQ(f.GetGlyph(5)->GetUnicode(0), 0xE002u);

  // A selection leaves the others alone, and their codes are not reused.
  uint32_t selection[1] = {1u << 1};
  // The name now asks for 0x41, which glyph 0 outside the selection holds. Glyph 1 therefore loses
  // its old 0x416 and ends with no code.
  f.GetGlyph(1)->SetName("A", true);
  f.GenerateUnicode(0, selection);
  EXPECT_EQ(f.GetGlyph(1)->UnicodeCount(), 0);
  GLYPH g(1);
  g.SetName("Adieresis", false);
  f.AssignUnicodeFromName(&g);
  EXPECT_EQ(g.GetUnicode(0), 0xC4u);
}

TEST_F(FontNames, NamesFromUnicodeValues) {
  FONT f;
  Fill(f,
       {MakeGlyph("x1", {0x41}), MakeGlyph("x2", {0x42}), MakeGlyph("x3"), MakeGlyph("B", {0xF8FF0}), MakeGlyph("x5")});
  // Names come from the codes even where another glyph bears the name: x2 becomes B while the old
  // B turns into uF8FF0. Glyphs without a code take .notdef and NULL in order.
  f.GenerateNames(0, nullptr);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"A", "B", ".notdef", "uF8FF0", "NULL"}));

  FONT k;
  Fill(k, {MakeGlyph("A", {0x41}), MakeGlyph("A"), MakeGlyph("keep")});
  // Mode 4 leaves "keep" alone although it has no code; just the second A is changed, to be
  // unique.
  k.GenerateNames(4, nullptr);
  EXPECT_EQ(Names(k), (std::vector<std::string>{"A", "A.001", "keep"}));
}

TEST_F(FontNames, RenameByEncodingAndCodePageValues) {
  for (int keep : {1, 0}) {
    FONT f(1);
    Fill(f, {MakeGlyph("A"), MakeGlyph("B")});
    f.RebuildCellMap();
    EXPECT_EQ(f.RenameByEncoding(nullptr, keep), 0);
    EXARRAY<char*> names;
    names.SetSize(256);
    char wanted[] = "B";
    // Cell 65 shows glyph A, so this asks for A to be called B, a name that glyph 1 already has.
    names.data[65] = wanted;
    EXPECT_EQ(f.RenameByEncoding(&names, keep), 1);
    // With keep set the two glyphs trade names. Without it the old B gets a newly made name, here
    // NULL.
    EXPECT_EQ(Names(f), (std::vector<std::string>{"B", keep ? "A" : "NULL"}));
  }
  FONT f;
  Fill(f, {MakeGlyph("A", {0x41}), MakeGlyph("Alpha", {0x391, 0x392})});
  f.MapCellsByUnicode(0, 255, nullptr);
  uint32_t codes[256];
  for (uint32_t c = 0; c < 256; ++c) codes[c] = c;
  codes[0x41] = 0x391;
  // The table gives 0x391 at cell 0x41, so the glyph there takes that code. Alpha held it and must
  // give it up, keeping 0x392.
  EXPECT_EQ(f.ApplyCodePageUnicodes(codes, 0), 1);
  EXPECT_EQ(f.GetGlyph(0)->UnicodeCount(), 1);
  EXPECT_EQ(f.GetGlyph(0)->GetUnicode(0), 0x391u);
  EXPECT_EQ(f.GetGlyph(1)->UnicodeCount(), 1);
  EXPECT_EQ(f.GetGlyph(1)->GetUnicode(0), 0x392u);
}
