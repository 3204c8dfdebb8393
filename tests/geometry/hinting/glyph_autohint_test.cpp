#include "geometry/hinting/glyph_autohint.h"

#include <gtest/gtest.h>

#include <memory>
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

namespace {

// The stems a letter of DejaVu Sans gets from each hinter, as the font
// stores it (quadratic, outer contours clockwise).
struct DEJAVU_HINTS {
  std::vector<std::pair<int, int>> autoHint[3], quadratic[3];
};

DEJAVU_HINTS HintDejaVu(const FreeTypeFont& face, const char* name) {
  DEJAVU_HINTS out;
  GLYPH a(1), q(1);
  EXPECT_TRUE(face.LoadPoints(face.Index(name), &a)) << name;
  q.CopyNodes(&a);
  GLYPH before(1);
  before.CopyNodes(&q);
  AutoHint(&a, 0, nullptr, 0, 0, face.UnitsPerEm(), nullptr);
  QUADRATIC_STEM_HINTER hinter;
  hinter.Hint(&q, nullptr, 0, face.UnitsPerEm(), nullptr);
  EXPECT_TRUE(q.IsEqual(&before, -1, -1)) << name;  // the outline stays
  for (int kind : {1, 2}) {
    out.autoHint[kind] = HintPairs(a, kind);
    out.quadratic[kind] = HintPairs(q, kind);
  }
  return out;
}

}  // namespace

TEST(QuadraticStemHinter, HintsLinesAsAutoHintButBuildsNoReplacementTable) {
  // The overlapping stems of ConflictingHintsGetAReplacementTable.
  GLYPH g(1), a(1);
  const std::vector<std::pair<int, int>> p = {{0, 0},     {100, 0},  {100, 300}, {160, 300},
                                              {160, 700}, {60, 700}, {60, 400},  {0, 400}};
  for (size_t k = 0; k < p.size(); ++k) AddPoint(g, k ? nLINE : nMOVE, p[k].first, p[k].second);
  a.Assign(&g);
  QUADRATIC_STEM_HINTER hinter;
  hinter.Hint(&g, nullptr, 0, 1000, nullptr);
  AutoHint(&a, 0, nullptr, 0, 0, 1000, nullptr);
  EXPECT_EQ(HintPairs(g, 2), HintPairs(a, 2));
  EXPECT_EQ(HintPairs(g, 1), HintPairs(a, 1));
  EXPECT_EQ(g.hints->replace.count, 0);
  EXPECT_EQ(g.flags & (GLYPH::gfHintConflict | GLYPH::gfHintReplace), 0u);
  // The same object serves the next glyph: the clockwise H.
  GLYPH h(1);
  BuildH(h, true);
  hinter.Hint(&h, nullptr, 0, 1000, nullptr);
  EXPECT_EQ(HintPairs(h, 2), (std::vector<std::pair<int, int>>{{0, 100}, {400, 100}}));
}

TEST(QuadraticStemHinter, DejaVuLettersGetTheirStems) {
  FreeTypeFont face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_TRUE(face.ok());
  // Straight stems: the same hints as AutoHint's.
  for (const char* name : {"H", "E", "l"}) {
    const DEJAVU_HINTS h = HintDejaVu(face, name);
    EXPECT_EQ(h.quadratic[1], h.autoHint[1]) << name;
    EXPECT_EQ(h.quadratic[2], h.autoHint[2]) << name;
  }
  // Bowls: the stems at their extremes are found from the exact pieces.
  for (const char* name : {"o", "n", "b", "e"}) {
    const DEJAVU_HINTS h = HintDejaVu(face, name);
    int stems = 0;
    for (const auto& s : h.quadratic[2]) stems += s.second >= 170 && s.second <= 200;  // DejaVu's 184
    EXPECT_EQ(stems, 2) << name;
  }
}

// Hints become links on the nodes of one layer by the nodes sorted along
// the axis; the search of an outline of several layers walks the nodes in
// order. Both must pick the same nodes: every autohinted glyph of DejaVu
// Sans, as one layer and as two equal layers.
TEST(GlyphHintLinks, OneLayerSearchPicksTheNodesOfTheWalk) {
  FreeTypeFont face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_TRUE(face.ok());
  int linked = 0;
  for (int gid = 0; gid < face.GlyphCount(); gid += 3) {
    GLYPH one(1);
    if (!face.LoadPoints(gid, &one) || one.nodeCount < 2) continue;
    QUADRATIC_STEM_HINTER().Hint(&one, nullptr, 0, face.UnitsPerEm(), nullptr);
    if (!one.hints) continue;
    std::unique_ptr<GLYPH> two(one.DoubleLayers());
    ASSERT_EQ(two->layers, 2);
    one.hints->ConvertHintsToLinks(&one, 0, 0, 0);
    two->hints->ConvertHintsToLinks(two.get(), 0, 0, 0);
    for (int kind : {1, 2}) {
      ASSERT_EQ(one.hints->LinkCount(kind), two->hints->LinkCount(kind)) << face.Name(gid);
      for (int i = 0; i < one.hints->LinkCount(kind); ++i) {
        const HLINK& a = one.hints->Links(kind)->data[i];
        const HLINK& b = two->hints->Links(kind)->data[i];
        EXPECT_EQ(std::make_pair(a.node1, a.node2), std::make_pair(b.node1, b.node2)) << face.Name(gid);
        ++linked;
      }
    }
  }
  EXPECT_GT(linked, 5000);
}
