#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/hinting/stem_finder.h"
#include "model/glyph/glyph.h"
#include "support/freetype_font.h"
#include "support/glyph_fixture.h"
#include "support/outline_builder.h"

namespace {

const AUTOHINTSETTINGS kSettings;
const char* kNimbusSans = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

void AddCurve(GLYPH& g, int x1, int y1, int x2, int y2, int x, int y) {
  NODE n;
  NODE::Init(&n, 1, nCURVE);
  n.SetXY(0, 0, 1, x, y);
  n.SetXY(1, 0, 1, x1, y1);
  n.SetXY(2, 0, 1, x2, y2);
  g.AppendNode(&n);
}

using Pairs = std::vector<std::pair<int, int>>;

TEST(StemFinderRun, RectangleGivesOneVerticalStemAndGhosts) {
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 700);
  STEMFINDER f(&g, 0, 0, nullptr, 0, &kSettings);
  f.unitsPerEm = 1000;
  f.Run();
  EXPECT_EQ(HintPairs(g, 2), (Pairs{{0, 100}}));
  // The horizontal edges are 700 apart: no stem, but the bottom and top
  // nodes lie in the box zones.
  EXPECT_EQ(HintPairs(g, 1), (Pairs{{21, -21}, {700, -20}}));
  EXPECT_EQ(f.hBuffer, nullptr);  // the run released its buffers
}

TEST(StemFinderRun, ExistingHintsRemovedAndStemsEnteredOnce) {
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 700);
  SHINT old{300, 40};
  g.GetHints()->AddHint(1, &old);
  for (int pass = 0; pass < 2; ++pass) {
    STEMFINDER f(&g, 0, 0, nullptr, 0, &kSettings);
    f.unitsPerEm = 1000;
    f.Run();
  }
  EXPECT_EQ(HintPairs(g, 2), (Pairs{{0, 100}}));
  EXPECT_EQ(HintPairs(g, 1).size(), 2u);
}

TEST(StemFinderRun, SegmentsNearlyStraightCountOthersNot) {
  GLYPH g(1);
  AddRect(g, 0, 0, 1000, 1000);
  STEMFINDER f(&g, 0, 0, nullptr, 0, &kSettings);
  const double deg = M_PI / 180;
  auto P = [](double x, double y) {
    return PackShortPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  };
  f.AddSegment(P(0, 100), P(500 * std::cos(20 * deg), 100 + 500 * std::sin(20 * deg)), 0, 0, false);
  EXPECT_EQ(f.hEdges->count, 0);
  EXPECT_EQ(f.vEdges->count, 0);
  f.AddSegment(P(0, 100), P(500 * std::cos(4 * deg), 100 + 500 * std::sin(4 * deg)), 0, 0, false);
  ASSERT_EQ(f.hEdges->count, 1);
  EXPECT_EQ(f.hEdges->data[0].position, 117);  // the middle of the two ends
  // A handle leg of an extremum is extended more than an ordinary one.
  f.AddSegment(P(0, 600), P(100, 600), 0, 1, true);
  f.AddSegment(P(0, 900), P(100, 900), 0, 1, false);
  ASSERT_EQ(f.hEdges->count, 3);
  EXPECT_EQ(f.hEdges->data[1].length, 230);
  EXPECT_EQ(f.hEdges->data[2].length, 130);
  // Spans near one position and of one direction merge into one edge.
  f.AddSegment(P(500, 905), P(700, 905), 0, 0, false);
  ASSERT_EQ(f.hEdges->count, 3);
  EXPECT_EQ(f.hEdges->data[2].length, 330);
  EXPECT_EQ(f.hEdges->data[2].position, 905);  // the longer span's position
  f.AddSegment(P(700, 905), P(500, 905), 0, 0, false);
  EXPECT_EQ(f.hEdges->count, 4);  // opposite direction: an edge of its own
}

TEST(StemFinderRun, GhostHintOnlyWhereNoStemEdgeLies) {
  // A bar 0..80 high and 0..500 wide, plus a separate square whose bottom
  // lies in the given zone at -10..0 but at -5.
  GLYPH g(1);
  AddRect(g, 0, 0, 500, 80);
  AddRect(g, 600, -5, 700, 400);
  const SHINT zones[1] = {{-10, 10}};
  STEMFINDER f(&g, 0, 0, zones, 1, &kSettings);
  f.unitsPerEm = 1000;
  f.Run();
  const Pairs h = HintPairs(g, 1);
  // The bar is a horizontal stem 0..80; its nodes at y = 0 get no ghost;
  // the square's bottom at -5 does (a bottom zone: width -21).
  EXPECT_NE(std::find(h.begin(), h.end(), std::make_pair(0, 80)), h.end());
  EXPECT_NE(std::find(h.begin(), h.end(), std::make_pair(16, -21)), h.end());
  for (const auto& p : h) EXPECT_FALSE(p.second == -21 && p.first == 21) << "ghost on the stem's edge";
}

TEST(StemFinderRun, CurvedBowlIsOneStemOnItsExtrema) {
  // A ring: outer counter-clockwise circle of radius 300, inner clockwise
  // radius 220, around (300, 300): stems of 80 on all four sides.
  GLYPH g(1);
  const int k = 166;  // 0.5523 x 300
  AddPoint(g, nMOVE, 300, 0);
  AddCurve(g, 300 + k, 0, 600, 300 - k, 600, 300);
  AddCurve(g, 600, 300 + k, 300 + k, 600, 300, 600);
  AddCurve(g, 300 - k, 600, 0, 300 + k, 0, 300);
  AddCurve(g, 0, 300 - k, 300 - k, 0, 300, 0);
  const int j = 122;  // 0.5523 x 220
  AddPoint(g, nMOVE, 300, 80);
  AddCurve(g, 300 - j, 80, 80, 300 - j, 80, 300);
  AddCurve(g, 80, 300 + j, 300 - j, 520, 300, 520);
  AddCurve(g, 300 + j, 520, 520, 300 + j, 520, 300);
  AddCurve(g, 520, 300 - j, 300 + j, 80, 300, 80);
  STEMFINDER f(&g, 0, 0, nullptr, 0, &kSettings);
  f.unitsPerEm = 1000;
  f.Run();
  EXPECT_EQ(HintPairs(g, 2), (Pairs{{0, 80}, {520, 80}}));
  const Pairs h = HintPairs(g, 1);
  EXPECT_NE(std::find(h.begin(), h.end(), std::make_pair(0, 80)), h.end());
  EXPECT_NE(std::find(h.begin(), h.end(), std::make_pair(520, 80)), h.end());
}

// Hints of width near `stem` at the two x positions expected.
bool HasStemNear(const Pairs& hints, int position, int width, int slack) {
  for (const auto& p : hints)
    if (std::abs(p.first - position) <= slack && std::abs(p.second - width) <= slack) return true;
  return false;
}

TEST(StemFinderRun, NimbusSansStems) {
  FreeTypeFont face(kNimbusSans);
  ASSERT_TRUE(face.ok());
  // StdVW 93 and StdHW 81 in the font's private dictionary.
  struct Case {
    const char* name;
    int vstems, hstems;  // stems expected at least
  } cases[] = {{"H", 2, 1}, {"O", 2, 2}, {"n", 2, 0}};
  for (const Case& c : cases) {
    GLYPH g(1);
    ASSERT_TRUE(face.LoadPoints(face.Index(c.name), &g)) << c.name;
    STEMFINDER f(&g, 0, 0, nullptr, 0, &kSettings);
    f.unitsPerEm = face.UnitsPerEm();
    f.Run();
    int v = 0, h = 0;
    for (const auto& p : HintPairs(g, 2))
      if (p.second >= 70 && p.second <= 110) ++v;
    for (const auto& p : HintPairs(g, 1))
      if (p.second >= 70 && p.second <= 110) ++h;
    EXPECT_GE(v, c.vstems) << c.name;
    EXPECT_GE(h, c.hstems) << c.name;
    if (std::string(c.name) == "H") {
      int16_t box[4];
      g.GetBoundingBox(box, 0);
      EXPECT_TRUE(HasStemNear(HintPairs(g, 2), box[0], 93, 12)) << "left stem of H";
      EXPECT_TRUE(HasStemNear(HintPairs(g, 2), box[2] - 93, 93, 12)) << "right stem of H";
    }
  }
}

}  // namespace
