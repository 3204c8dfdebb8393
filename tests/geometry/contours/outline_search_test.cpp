// The outline search: a pattern is found wherever a glyph has the same
// node types with the same steps, after the selection, round the font from
// the current glyph; Mark All marks only glyphs with outlines that hold it.
#include "geometry/contours/outline_search.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/contours/outline_signature.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/outline_text.h"

namespace {

// The pattern: a line, then a curve, as copied from an "n"'s shoulder.
const char* kSearchPattern = "M 0 0 L 40 0 C 40 30 20 60 0 60";

std::unique_ptr<CONTOUR> SearchOutline(const char* text) {
  auto c = std::make_unique<CONTOUR>(1);
  ReadOutline(*c, text);
  return c;
}

std::string SearchSelection(const CONTOUR& c) {
  std::string out;
  for (int i = 0; i < c.nodeCount; ++i) out += c.GetNode(i)->IsSelected() ? '*' : '.';
  return out;
}

TEST(OutlineSearch, MapsSignaturePositionsToNodes) {
  const std::string s = "m5,10!l10,0!c0,5!-4,5!-4,0!";
  EXPECT_EQ(SignatureNodeIndex(s, 0), 0);
  EXPECT_EQ(SignatureNodeIndex(s, 6), 1);
  EXPECT_EQ(SignatureNodeIndex(s, 13), 2);
  EXPECT_EQ(SignatureNodeIndex(s, s.size()), -1);
  EXPECT_EQ(SignatureNodePosition(s, 2), 12u);
  EXPECT_EQ(SignatureNodePosition(s, 3), std::string::npos);
}

TEST(OutlineSearch, FindsThePatternWhereverTheGlyphHasIt) {
  const auto pattern = SearchOutline(kSearchPattern);
  struct Case {
    const char* name;
    const char* glyph;
    int contains;
  } cases[] = {
      {"shifted copy", "M 500 500 L 700 -300 L 740 -300 C 740 -270 720 -240 700 -240 L 600 600", 1},
      {"within the grid of 2", "M 0 0 L 300 0 L 339 0 C 339 30 319 60 299 60", 1},
      {"a step off by 4", "M 0 0 L 300 0 L 344 0 C 344 30 324 60 304 60", 0},
      {"a line in place of the curve", "M 0 0 L 300 0 L 340 0 L 300 60", 0},
      {"second contour", "M 0 0 L 10 0 L 10 10 M 900 0 L 940 0 C 940 30 920 60 900 60", 1},
      {"no nodes", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(1);
    ReadOutline(g, c.glyph);
    EXPECT_EQ(GlyphContainsPattern(&g, pattern.get()), c.contains);
  }
  GLYPH g(1);
  ReadOutline(g, kSearchPattern);
  EXPECT_EQ(GlyphContainsPattern(&g, nullptr), -1);
  EXPECT_EQ(GlyphContainsPattern(&g, SearchOutline("M 0 0").get()), -1);
}

TEST(OutlineSearch, FindNextSelectsTheMatchAfterTheSelection) {
  const auto pattern = SearchOutline(kSearchPattern);
  // Two places of the pattern; node 0 and 5 stand before them.
  GLYPH g(1);
  ReadOutline(g, "M 0 0 L 100 0 L 140 0 C 140 30 120 60 100 60 L 0 200 L 300 200 L 340 200 C 340 230 320 260 300 260");
  ASSERT_EQ(FindPatternInGlyph(&g, pattern.get(), false), 1);
  EXPECT_EQ(SearchSelection(g), ".***....");
  ASSERT_EQ(FindPatternInGlyph(&g, pattern.get(), false), 1);
  EXPECT_EQ(SearchSelection(g), ".....***");
  // Nothing follows: without wrap the selection stays, with wrap the first
  // place is found again.
  EXPECT_EQ(FindPatternInGlyph(&g, pattern.get(), false), 0);
  EXPECT_EQ(SearchSelection(g), ".....***");
  EXPECT_EQ(FindPatternInGlyph(&g, pattern.get(), true), 1);
  EXPECT_EQ(SearchSelection(g), ".***....");
  EXPECT_EQ(FindPatternInGlyph(&g, nullptr, true), -1);
}

class OutlineSearchFont : public ::testing::Test {
 protected:
  void SetUp() override {
    font = std::make_unique<FONT>(1);
    // 0 holds the pattern before its selection, 1 nothing, 2 the pattern,
    // 3 no nodes at all.
    Add("M 0 0 L 100 0 L 140 0 C 140 30 120 60 100 60 L* 0 300 L* 10 310");
    Add("M 0 0 L 10 0 L 10 10");
    Add("M 50 50 L 70 50 L 110 50 C 110 80 90 110 70 110");
    Add("");
    pattern = SearchOutline(kSearchPattern);
  }
  void Add(const char* text) {
    auto* g = new GLYPH(1);
    ReadOutline(*g, text);
    font->AddGlyph(g, 0);
  }
  std::unique_ptr<FONT> font;
  std::unique_ptr<CONTOUR> pattern;
};

TEST_F(OutlineSearchFont, TheWalkGoesRoundTheFontFromTheCurrentGlyph) {
  // The match before glyph 0's selection comes only after glyph 2's.
  EXPECT_EQ(FindPatternInFont(font.get(), pattern.get(), 0, false), 2);
  EXPECT_EQ(SearchSelection(*font->GetGlyph(2)), ".***");
  EXPECT_EQ(FindPatternInFont(font.get(), pattern.get(), 2, false), 0);
  EXPECT_EQ(SearchSelection(*font->GetGlyph(0)), ".***..");
  // The current glyph only: the search wraps inside it at once.
  font->GetGlyph(0)->UnselectAll();
  font->GetGlyph(0)->GetNode(4)->SetSelected(true);
  EXPECT_EQ(FindPatternInFont(font.get(), pattern.get(), 0, true), 0);
  EXPECT_EQ(FindPatternInFont(font.get(), pattern.get(), 1, true), -1);
  // Without a current glyph every glyph is tried once.
  EXPECT_EQ(FindPatternInFont(font.get(), pattern.get(), -1, false), 0);
  EXPECT_EQ(FindPatternInFont(font.get(), nullptr, 0, false), -1);
}

TEST_F(OutlineSearchFont, MarkAllMarksOnlyGlyphsThatHoldThePattern) {
  EXPECT_EQ(MarkGlyphsWithPattern(font.get(), pattern.get()), 2);
  const uint16_t marks[] = {kOutlineSearchMark, 0, kOutlineSearchMark, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(font->GetGlyph(i)->mark, marks[i]) << i;
  EXPECT_EQ(MarkGlyphsWithPattern(font.get(), SearchOutline("M 0 0").get()), 0);
}

}  // namespace
