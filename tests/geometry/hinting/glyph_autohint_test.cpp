#include "geometry/hinting/glyph_autohint.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "geometry/hinting/stem_finder.h"
#include "model/glyph/glyph.h"
#include "support/freetype_font.h"
#include "support/glyph_fixture.h"
#include "support/outline_builder.h"

namespace {

// An "H" of lines, counter-clockwise or clockwise.
void BuildH(GLYPH& g, bool clockwise) {
  std::vector<std::pair<int, int>> p = {{0, 0},     {100, 0},   {100, 300}, {400, 300}, {400, 0},   {500, 0},
                                        {500, 700}, {400, 700}, {400, 380}, {100, 380}, {100, 700}, {0, 700}};
  if (clockwise) std::reverse(p.begin() + 1, p.end());
  for (size_t k = 0; k < p.size(); ++k) AddPoint(g, k ? nLINE : nMOVE, p[k].first, p[k].second);
}

TEST(GlyphAutoHint, DirectionDoesNotChangeHintsOrOutline) {
  GLYPH ccw(1), cw(1);
  BuildH(ccw, false);
  BuildH(cw, true);
  GLYPH before(1);
  before.Assign(&cw);
  AutoHint(&ccw, 0, nullptr, 0, 0, 1000, nullptr);
  AutoHint(&cw, 0, nullptr, 0, 0, 1000, nullptr);
  EXPECT_EQ(HintPairs(ccw, 2), (std::vector<std::pair<int, int>>{{0, 100}, {400, 100}}));
  EXPECT_EQ(HintPairs(ccw, 1), (std::vector<std::pair<int, int>>{{300, 80}, {21, -21}, {700, -20}}));
  EXPECT_EQ(HintPairs(cw, 2), HintPairs(ccw, 2));
  EXPECT_EQ(HintPairs(cw, 1), HintPairs(ccw, 1));
  EXPECT_TRUE(cw.IsEqual(&before, -1, -1));  // its own outline is back
  EXPECT_EQ(cw.flags & (GLYPH::gfHintConflict | GLYPH::gfHintReplace), 0u);
}

TEST(GlyphAutoHint, QuadraticGlyphKeepsItsOutline) {
  GLYPH g(1);
  AddPoint(g, nMOVE, 0, 0);
  AddPoint(g, nLINE, 100, 0);
  AddPoint(g, nOFF, 100, 350);
  AddPoint(g, nLINE, 100, 700);
  AddPoint(g, nLINE, 0, 700);
  AddPoint(g, nOFF, 0, 350);
  GLYPH before(1);
  before.Assign(&g);
  AutoHint(&g, 0, nullptr, 0, 0, 1000, nullptr);
  EXPECT_TRUE(g.IsEqual(&before, -1, -1));
  EXPECT_EQ(g.nodeCount, 6);
  EXPECT_EQ(HintPairs(g, 2), (std::vector<std::pair<int, int>>{{0, 100}}));
}

TEST(GlyphAutoHint, LargeGlyphsAreLeftAlone) {
  GLYPH g(1);
  AddPoint(g, nMOVE, 0, 0);
  for (int k = 1; k < 1001; ++k) AddPoint(g, nLINE, k % 2 ? 100 : 0, k);
  g.flags |= GLYPH::gfHintReplace;
  AutoHint(&g, 0, nullptr, 0, 0, 1000, nullptr);
  EXPECT_EQ(g.hints, nullptr);
  EXPECT_NE(g.flags & GLYPH::gfHintReplace, 0u);
}

TEST(GlyphAutoHint, ConflictingHintsGetAReplacementTable) {
  // Two overlapping vertical stems at different heights: 0..100 below and
  // 60..160 above.
  GLYPH g(1);
  const std::vector<std::pair<int, int>> p = {{0, 0},     {100, 0},  {100, 300}, {160, 300},
                                              {160, 700}, {60, 700}, {60, 400},  {0, 400}};
  for (size_t k = 0; k < p.size(); ++k) AddPoint(g, k ? nLINE : nMOVE, p[k].first, p[k].second);
  AutoHint(&g, 0, nullptr, 0, 0, 1000, nullptr);
  ASSERT_EQ(HintPairs(g, 2).size(), 2u);
  EXPECT_GT(g.hints->replace.count, 0);
  EXPECT_NE(g.flags & GLYPH::gfHintReplace, 0u);
  EXPECT_EQ(g.flags & GLYPH::gfHintConflict, 0u);
}

TEST(GlyphAutoHint, NimbusSansLettersGetStemHints) {
  FreeTypeFont face("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  ASSERT_TRUE(face.ok());
  for (const char* name : {"H", "O", "n"}) {
    GLYPH g(1);
    ASSERT_TRUE(face.LoadPoints(face.Index(name), &g));
    AutoHint(&g, 0, nullptr, 0, 0, face.UnitsPerEm(), nullptr);
    int stems = 0;
    for (const auto& h : HintPairs(g, 2)) stems += h.second >= 80 && h.second <= 100;  // StdVW 93
    EXPECT_EQ(stems, 2) << name;
  }
}

}  // namespace
