// The 32K text engine's layout, hit testing and editing on fixed widths
// (every character 10 pixels wide), so that each wrap can be worked out by
// hand; and random edits whose line table must always equal a full layout.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/text/clipboard_text.h"
#include "controls/text/te32k.h"
#include "platform/carbon/clipboard.h"
#include "platform/qd/qd_text.h"

namespace {

using EnginePtr = std::unique_ptr<TE32KRecord, decltype(&TE32KDispose)>;

// A record whose characters are all 10 pixels wide (the wide ones listed
// too), laid out between x = 0 and `right`; lines 12 pixels high.
EnginePtr FixedWidthEngine(int32_t right, const std::string& text) {
  InitQuickDrawFonts();
  TE32KHandle te = TE32KCreate({0, 0, 1000, right}, {0, 0, 1000, right});
  for (auto& w : te->theCharWidths) w = 10;
  for (char32_t c : {U'é', U'€', U'😀', U'ß'}) te->wideWidths[c] = 10;
  te->lineHeight = 12;
  te->fontAscent = 9;
  TE32KSetText(text.data(), int32_t(text.size()), te);
  return EnginePtr(te, TE32KDispose);
}

std::vector<int32_t> Starts(TE32KHandle te) {
  return std::vector<int32_t>(te->lineStarts.begin(), te->lineStarts.begin() + te->nLines + 1);
}

// The table a full layout of the same text gives.
std::vector<int32_t> FullLayout(TE32KHandle te) {
  TE32KRecord copy = *te;
  TE32KLayOutAll(&copy);
  return Starts(&copy);
}

bool OnBoundary(const std::string& text, int32_t offset) {
  return offset <= 0 || offset >= int32_t(text.size()) || (uint8_t(text[size_t(offset)]) & 0xC0) != 0x80;
}

TEST(TE32KLayout, WrapsByTheRuleOfTheLastSpace) {
  struct Case {
    const char* name;
    int32_t right;
    std::string text;
    std::vector<int32_t> starts;
  };
  // x starts at 1 and a byte that reaches the right edge breaks the line.
  const Case cases[] = {
      {"empty text: one empty line", 61, "", {0, 0}},
      {"a word that crosses moves down", 61, "abc def", {0, 4, 7}},
      {"a long word keeps a byte that ends at the edge", 61, "abcdefghij", {0, 6, 10}},
      {"a long word breaks before the byte that crosses", 56, "abcdefghij", {0, 5, 10}},
      {"spaces run past the edge; the return moves down", 61, "abcd      \rx", {0, 10, 11, 12}},
      {"CR LF makes a line of the line feed", 61, "a\r\nb", {0, 2, 3, 4}},
      {"a final return leaves an empty last line", 61, "ab\r", {0, 3, 3}},
      {"two-byte characters wrap whole", 61, "ééééé ééé", {0, 11, 17}},
      {"a long word of four-byte characters", 41, "😀😀😀😀😀", {0, 16, 20}},
      {"tabs go to stops 25 apart", 61, "a\tb\tcd", {0, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnginePtr owner = FixedWidthEngine(c.right, c.text);
    TE32KHandle te = owner.get();
    EXPECT_EQ(Starts(te), c.starts);
    for (int32_t s : Starts(te)) EXPECT_TRUE(OnBoundary(c.text, s)) << s;
  }
}

TEST(TE32KLayout, PointsAndOffsetsMapBothWays) {
  EnginePtr owner = FixedWidthEngine(61, "abc def\rxy");
  TE32KHandle te = owner.get();
  // Lines: "abc " [0,4), "def\r" [4,8), "xy" [8,10).
  TE32KPoint p;
  TE32KPointOfOffset(0, &p, te);
  EXPECT_EQ(p.h, 1);
  EXPECT_EQ(p.v, 9);
  TE32KPointOfOffset(6, &p, te);
  EXPECT_EQ(p.h, 21);
  EXPECT_EQ(p.v, 21);
  TE32KPointOfOffset(8, &p, te);  // after a line end: the left edge
  EXPECT_EQ(p.h, 1);
  EXPECT_EQ(p.v, 33);
  te->lineEndRequest = 1;  // a wrap point placed at the end of the line above
  TE32KPointOfOffset(4, &p, te);
  EXPECT_EQ(p.h, 41);
  EXPECT_EQ(p.v, 9);
  EXPECT_EQ(te->lineEndRequest, 0);

  struct Hit {
    int32_t h, v, offset;
  };
  const Hit hits[] = {
      {14, 5, 1},    // right half of "a"
      {12, 5, 1},    // left half of "b"
      {5, 5, 0},     // left half of "a"
      {38, 5, 4},    // the last byte of a line gives its end
      {38, 17, 7},   // ... before its line end
      {14, -5, 1},   // less than a line above the top: line 0
      {14, -13, 0},  // more: offset 0
      {14, 60, 10},  // below the last line: the text length
      {0, 17, 4},    // at the left edge: the line start
  };
  for (const Hit& hit : hits) EXPECT_EQ(TE32KOffsetOfPoint({hit.h, hit.v}, te), hit.offset) << hit.h << "," << hit.v;
  EXPECT_EQ(TE32KLineOfOffset(4, te), 1);
  EXPECT_EQ(TE32KLineOfOffset(10, te), 2);
}

TEST(TE32KLayout, FeatureBitsAndRectangleNarrowing) {
  EnginePtr owner = FixedWidthEngine(61, "");
  TE32KHandle te = owner.get();
  EXPECT_EQ(TE32KFeature(kTE32KOutlineHilite, -1, te), 0);
  EXPECT_EQ(TE32KFeature(kTE32KOutlineHilite, 1, te), 0);
  EXPECT_EQ(TE32KFeature(kTE32KOutlineHilite, -1, te), 1);
  EXPECT_EQ(TE32KFeature(kTE32KOutlineHilite, 2, te), 0);
  EXPECT_EQ(TE32KFeature(kTE32KOutlineHilite, -1, te), 1);
  Rect r;
  TE32KLongToRect({-40000, 0, 40000, 10}, &r);
  EXPECT_EQ(r.top, -32768);
  EXPECT_EQ(r.bottom, 32767);
  EXPECT_EQ(r.right, 10);
}

TEST(TE32KLayout, RewrapFallsBackToAFullLayoutOrStopsWhereTheOldBreaksResume) {
  // A paragraph of 40 lines of "abcd " (5 bytes a line at width 51).
  std::string text;
  for (int i = 0; i < 40; ++i) text += "abcd ";
  EnginePtr owner = FixedWidthEngine(51, text);
  TE32KHandle te = owner.get();
  ASSERT_EQ(te->nLines, 40);
  // One byte at the start changes every break: the window overflows.
  te->text.insert(0, "x");
  ++te->teLength;
  for (int32_t j = 1; j <= te->nLines; ++j) ++te->lineStarts[size_t(j)];
  int32_t m = 0, d = 0;
  TE32KRewrapFrom(0, te, &m, &d);
  EXPECT_GE(m, 32);
  EXPECT_EQ(Starts(te), FullLayout(te));

  // An edit whose breaks meet the old ones again after a few lines.
  owner = FixedWidthEngine(51, "ab cd ef gh ij kl mn op");
  te = owner.get();
  const std::vector<int32_t> before = Starts(te);
  te->selStart = te->selEnd = 1;
  ASSERT_TRUE(TE32KInsert("c", 1, te));
  EXPECT_EQ(Starts(te), FullLayout(te));
  EXPECT_NE(Starts(te), before);
}

TEST(TE32KEditing, RandomEditsKeepTheTableOfAFullLayout) {
  const std::vector<std::string> pieces = {"a", " ",     "\r",         "\n",     "\t",   "é", "€",
                                           "😀", "word ", "longerword", "x y z ", "\r\r", "  "};
  std::mt19937 random(29);
  for (int32_t right : {31, 61, 151}) {
    EnginePtr owner = FixedWidthEngine(right, "");
    TE32KHandle te = owner.get();
    for (int step = 0; step < 600; ++step) {
      const int32_t len = te->teLength;
      const int action = int(random() % 4);
      const int32_t a = TE32KSnapOffset(te, int32_t(random() % uint32_t(len + 1)));
      const int32_t b = TE32KSnapOffset(te, int32_t(random() % uint32_t(len + 1)));
      TE32KSetSelection(a, b, te);
      if (action == 0) {
        const std::string& piece = pieces[random() % pieces.size()];
        TE32KInsert(piece.data(), int32_t(piece.size()), te);
      } else if (action == 1) {
        TE32KDelete(te);
      } else if (action == 2) {
        TE32KTypeKey(8, te);
      } else {
        static const char* const typed[] = {"é", "😀", "€", "q", "\r"};
        TE32KTypeUTF8(typed[random() % 5], te);
      }
      ASSERT_EQ(Starts(te), FullLayout(te)) << "step " << step << " width " << right;
      ASSERT_EQ(int32_t(te->text.size()), te->teLength);
      ASSERT_TRUE(OnBoundary(te->text, te->selStart));
      ASSERT_TRUE(OnBoundary(te->text, te->selEnd));
    }
  }
}

TEST(TE32KEditing, SelectionsAreClampedIntoTheTextAndGrowthIsChecked) {
  EnginePtr owner = FixedWidthEngine(200, "abcdef");
  TE32KHandle te = owner.get();
  // A negative start once reached the deletion below the text.
  TE32KSetSelection(-1, 3, te);
  EXPECT_EQ(te->selStart, 0);
  EXPECT_EQ(te->selEnd, 3);
  TE32KDelete(te);
  EXPECT_EQ(te->text, "def");
  TE32KSetSelection(5, 2, te);
  EXPECT_EQ(te->selStart, 2);
  EXPECT_EQ(te->selEnd, 3);
  TE32KSetSelection(0, 0x7FFFFFFF, te);
  EXPECT_EQ(te->selEnd, 3);
  // A count that would take the length past 32 bits fails before anything
  // is read or moved.
  te->selStart = te->selEnd = 1;
  char one = 'x';
  EXPECT_FALSE(TE32KInsert(&one, 0x7FFFFFFF - 1, te));
  EXPECT_EQ(te->text, "def");
  EXPECT_EQ(te->teLength, 3);
  // An offset inside a character snaps to its start.
  TE32KSetText("a€b", 5, te);
  TE32KSetSelection(2, 3, te);
  EXPECT_EQ(te->selStart, 1);
  EXPECT_EQ(te->selEnd, 1);
  EXPECT_EQ(TE32KValidUTF8("a\xFF\xC3", 3), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TE32KEditing, ThePrivateScrapExportsToTheClipboard) {
  TE32KResetScrap();
  TE32KInitScrap();
  EXPECT_EQ(TE32KExportScrap(), -100);
  EnginePtr owner = FixedWidthEngine(200, "héllo world");
  TE32KHandle te = owner.get();
  TE32KSetSelection(0, 6, te);
  TE32KCopy(te);
  EXPECT_EQ(TE32KScrap(), "héllo");
  ResetClipboard();
  EXPECT_EQ(TE32KExportScrap(), 0);
  std::string clip;
  EXPECT_TRUE(ReadClipboardText(&clip));
  EXPECT_EQ(clip, "héllo");
  ResetClipboard();
  TE32KResetScrap();
}

}  // namespace
