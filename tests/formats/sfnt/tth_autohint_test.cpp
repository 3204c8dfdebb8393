// The TrueType autohinter on small glyphs: zone alignments and stem links
// from the glyph's hints, thinning deltas, symmetric three-stem glyphs, and
// the glyphs it must leave alone.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "formats/sfnt/tth_hinting.h"
#include "formats/sfnt/tth_interpreter.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/outline_builder.h"

namespace vx {
namespace {

struct AutohintFixture {
  FONT font;
  AutohintFixture() {
    font.info.upm = 1000;
    TTINFO& tt = font.ttInfo;
    tt.bottom_zones.count = tt.top_zones.count = tt.hstem_data.count = tt.vstem_data.count = 0;
    tt.zone_deltas.count = 0;
    TTZONE bottom, top;
    bottom.position = 0;
    bottom.height = 15;
    top.position = 700;
    top.height = 15;
    *tt.bottom_zones.GetAt(0) = bottom;
    *tt.top_zones.GetAt(0) = top;
    *tt.hstem_data.GetAt(0) = TTINFO_STEMRECORD(480, 1000);
    *tt.vstem_data.GetAt(0) = TTINFO_STEMRECORD(90, 1000);
  }
};

void Hint(GLYPH& g, int kind, int position, int width) {
  const SHINT h{int16_t(position), int16_t(width)};
  g.GetHints()->AddHint(kind, &h);
}

// Which commands move each point, by axis.
std::set<int> Moved(const TTH_INTERPRETER& in, bool xAxis) {
  std::set<int> out;
  for (int i = 0; i < in.Count(); ++i)
    for (int p = 0; p < int(in.baseOutline.size()); ++p)
      if (in.Command(i)->GetDirection() == (xAxis ? 1 : 0) &&
          (in.Command(i)->MovesPoint(p) || (in.Command(i)->IsDelta() && in.Command(i)->params[0] == p)))
        out.insert(p);
  return out;
}

TEST(TthAutohint, AStemFromTheBaselineAlignsItsFootAndLinksItsTop) {
  AutohintFixture f;
  GLYPH g(1);
  g.SetAdvance(0, 500);
  // Two bars, 0 to 500 high: points 0-3 and 4-7.
  for (int x : {100, 300}) {
    Add(g, Pt(nMOVE, x, 0));
    Add(g, Pt(nLINE, x + 100, 0));
    Add(g, Pt(nLINE, x + 100, 500));
    Add(g, Pt(nLINE, x, 500));
  }
  Hint(g, 1, 0, 500);
  TTH_INTERPRETER in(&g, &f.font);
  in.SetPPM(48);
  in.AutohintGlyph(&g, 7);
  std::vector<std::vector<int>> aligned, links;
  for (int i = 0; i < in.Count(); ++i) {
    const TTH_BASIC_COMMAND& c = *in.Command(i);
    if (c.code == kTthAlignBottom) aligned.push_back({c.params[0], c.params[1]});
    if (c.code == kTthSingleLinkV) links.push_back({c.params[0], c.params[1], c.params[2]});
  }
  // The baseline nodes that are not neighbours of an aligned one.
  EXPECT_EQ(aligned, (std::vector<std::vector<int>>{{0, 0}, {4, 0}}));
  // The first top node on an edge gets the stem from the nearest aligned
  // node; the others are chained to it without a stem.
  ASSERT_GE(links.size(), 2u);
  EXPECT_EQ(links[0], (std::vector<int>{0, 2, 0}));
  for (size_t k = 1; k < links.size(); ++k) EXPECT_EQ(links[k][2], -1);
  for (int p : {0, 1, 2, 4, 5, 6}) {
    const bool touched = Moved(in, false).count(p) || in.FindMover(0, -1, p) >= 0;
    EXPECT_TRUE(touched || p == 1 || p == 5) << p;
  }
  // Hinted, the two tops are one pixel row at every size.
  for (int ppem = 9; ppem <= 30; ++ppem) {
    in.RunProgram(ppem, true);
    EXPECT_EQ(in.outline[2].y, in.outline[6].y) << ppem;
    EXPECT_EQ(in.outline[2].y % 64, 0) << ppem;
  }
}

TEST(TthAutohint, RoundTopsGetThinningDeltasUpToTheirTwoPixelSize) {
  struct Case {
    int twoPixels;
    std::vector<std::vector<int>> deltas;  // point, shift, first, last
  };
  const Case cases[] = {
      {12, {{3, -1, 9, 11}}},
      {20, {{3, -1, 9, 17}, {3, -2, 18, 19}}},
  };
  for (const Case& k : cases) {
    AutohintFixture f;
    f.font.ttInfo.hstem_data.data[0].ppm2 = uint16_t(k.twoPixels);
    GLYPH g(1);
    g.SetAdvance(0, 400);
    // A pointed arch: the top point 3 sits between two off-curve points.
    Add(g, Pt(nMOVE, 100, 0));
    Add(g, Pt(nLINE, 300, 0));
    Add(g, Pt(nOFF, 300, 500));
    Add(g, Pt(nLINE, 200, 500));
    Add(g, Pt(nOFF, 100, 500));
    Hint(g, 1, 0, 500);
    TTH_INTERPRETER in(&g, &f.font);
    in.SetPPM(48);
    in.AutohintGlyph(&g, kTthThinDeltas | 7);
    std::vector<std::vector<int>> deltas;
    for (int i = 0; i < in.Count(); ++i) {
      const TTH_BASIC_COMMAND& c = *in.Command(i);
      if (c.code == kTthMiddleDeltaV) deltas.push_back({c.params[0], c.params[1], c.params[2], c.params[3]});
    }
    EXPECT_EQ(deltas, k.deltas) << k.twoPixels;
    // Without the option: none.
    in.AutohintGlyph(&g, 7);
    for (int i = 0; i < in.Count(); ++i) EXPECT_FALSE(in.Command(i)->IsDelta());
  }
}

TEST(TthAutohint, ThreeEqualStemsAreSpacedEvenly) {
  AutohintFixture f;
  GLYPH g(1);
  g.SetAdvance(0, 760);
  for (int x : {50, 320, 590}) {
    Add(g, Pt(nMOVE, x, 0));
    Add(g, Pt(nLINE, x + 90, 0));
    Add(g, Pt(nLINE, x + 90, 500));
    Add(g, Pt(nLINE, x, 500));
  }
  for (int x : {50, 320, 590}) Hint(g, 2, x, 90);
  g.flags |= GLYPH::gfWriterOption1;
  TTH_INTERPRETER in(&g, &f.font);
  in.SetPPM(48);
  in.AutohintGlyph(&g, kTthDefaultOptions);
  int stemLinks = 0;
  for (int i = 0; i < in.Count(); ++i) {
    const TTH_BASIC_COMMAND& c = *in.Command(i);
    if (c.code == kTthSingleLinkH && c.params[2] == 0) ++stemLinks;
    EXPECT_NE(c.code, kTthDoubleLinkH);
  }
  EXPECT_EQ(stemLinks, 3);
  EXPECT_GE(in.FindAlign(true, 12), 0);  // the left phantom point
  for (int ppem = 9; ppem <= 24; ++ppem) {
    in.RunProgram(ppem, true);
    const auto x = [&](int p) { return in.outline[size_t(p)].x; };
    EXPECT_EQ(x(1) - x(0), x(9) - x(8)) << ppem;  // equal stems
    EXPECT_EQ(x(1) - x(0), x(5) - x(4)) << ppem;
    EXPECT_LE(std::abs((x(4) - x(0)) - (x(8) - x(4))), 64) << ppem;  // even gaps
  }
  // Without the glyph flag the stems are linked one by one instead.
  g.flags &= ~GLYPH::gfWriterOption1;
  in.AutohintGlyph(&g, kTthDefaultOptions);
  EXPECT_LT(in.FindAlign(true, 12), 0);
}

TEST(TthAutohint, GlyphsItCannotHintKeepTheirCommands) {
  AutohintFixture f;
  GLYPH open(1);
  open.SetAdvance(0, 400);
  NODE move = Pt(nMOVE, 0, 0);
  move.header |= nOPEN;
  Add(open, move);
  Add(open, Pt(nLINE, 100, 0));
  Add(open, Pt(nLINE, 100, 500));
  Hint(open, 1, 0, 500);
  GLYPH empty(1);
  Hint(empty, 1, 0, 500);
  GLYPH noHints(1);
  Add(noHints, Pt(nMOVE, 0, 0));
  Add(noHints, Pt(nLINE, 100, 0));
  Add(noHints, Pt(nLINE, 100, 100));
  for (GLYPH* g : {&open, &empty, &noHints}) {
    TTH_INTERPRETER in(g, &f.font);
    in.Append(new TTH_COMMAND_ALIGNV(0, 0));
    in.AutohintGlyph(g, kTthDefaultOptions);
    EXPECT_EQ(in.Count(), 1);
    EXPECT_FALSE(TthAutohintGlyph(&f.font, g, kTthDefaultOptions));
  }
  // Tolerance 0: only nodes exactly at the hint's edges.
  GLYPH g(1);
  g.SetAdvance(0, 500);
  Add(g, Pt(nMOVE, 100, 0));
  Add(g, Pt(nLINE, 200, 0));
  Add(g, Pt(nLINE, 200, 500));
  Add(g, Pt(nLINE, 100, 500));
  Add(g, Pt(nMOVE, 300, 3));  // 3 units above the baseline
  Add(g, Pt(nLINE, 400, 3));
  Add(g, Pt(nLINE, 400, 500));
  Add(g, Pt(nLINE, 300, 500));
  Hint(g, 1, 0, 500);
  TTH_INTERPRETER in(&g, &f.font);
  in.SetPPM(48);
  in.AutohintGlyph(&g, 0);
  for (int i = 0; i < in.Count(); ++i) EXPECT_NE(in.Command(i)->params[0], 4) << TthMnemonic(in.Command(i)->code);
  in.AutohintGlyph(&g, 7);
  EXPECT_GE(in.FindAlign(false, 4), 0);
}

}  // namespace
}  // namespace vx
