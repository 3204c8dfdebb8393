#include "geometry/editing/node_operations.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/glyph/draw_params.h"
#include "support/outline_text.h"

namespace {

struct SmoothCase {
  const char* name;
  const char* before;
  int axis, result;
  const char* after;
  bool fixed;
};

TEST(SmoothNode, AlignsTheHandlesOfASmoothNode) {
  const SmoothCase cases[] = {
      // Incoming at 80 degrees, outgoing at 100: both along 90 degrees at
      // their old lengths (99.46 units).
      {"Bisector", "M 200 0 C~ 200 50 183 102 200 200 C 183 298 300 400 400 400", 0, 1,
       "M 200 0 C 200 50 200 101 200 200 C 200 299 300 400 400 400", false},
      {"VerticalAxisMakesFixed", "M 200 0 C~ 200 50 183 102 200 200 C 183 298 300 400 400 400", 1, 1,
       "M 200 0 C 200 50 200 101 200 200 C 200 299 300 400 400 400", true},
      // An exactly horizontal incoming handle wins over one 20 degrees off.
      {"HorizontalIncomingWins", "M 0 200 C~ 50 200 100 200 200 200 C 294 234 400 300 400 400", 0, 1,
       "M 0 200 C 50 200 100 200 200 200 C 300 200 400 300 400 400", false},
      // A handle of 3 units or less: nothing changes, the node was handled.
      {"ShortHandle", "M 200 0 C~ 200 50 198 198 200 200 C 183 298 300 400 400 400", 0, 1,
       "M 200 0 C 200 50 198 198 200 200 C 183 298 300 400 400 400", false},
      // A curve followed by a line: the incoming handle continues the line.
      {"CurveThenLine", "M 0 0 C~ 0 50 60 130 100 100 L 200 100", 0, 1, "M 0 0 C 0 50 50 100 100 100 L 200 100", false},
      // A line followed by a curve: the outgoing handle continues the line.
      {"LineThenCurve", "M 0 0 L~ 100 0 C 130 40 200 50 200 100", 0, 1, "M 0 0 L 100 0 C 150 0 200 50 200 100", false},
      {"SharpLine", "M 0 0 L 100 0 L 200 100", 0, 0, "M 0 0 L 100 0 L 200 100", false},
  };
  for (const SmoothCase& c : cases) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
    DRAWPARAMS p(0);
    EXPECT_EQ(SmoothNode(g.get(), &p, 1, c.axis), c.result) << c.name;
    EXPECT_EQ(WriteOutline(*g), c.after) << c.name;
    EXPECT_EQ((g->GetNode(1)->header & 0x2000) != 0, c.fixed) << c.name;
  }
}

TEST(SmoothNode, ClosingNodeTakesTheStartsAlignmentInEveryLayer) {
  // The start of a closed contour with a closing curve on it: the closing
  // node gets the start's alignment and the two handles around the start
  // are aligned, in each layer.
  std::unique_ptr<GLYPH> g(
      GlyphFromText("M~ 0 0 C 0 -50 50 -100 100 -100 C 150 -100 200 -50 200 0 C 200 50 50 100 0 0", 2));
  g->ShiftNodes(1, PackShortPoint(500, 0), 0, g->nodeCount - 1);
  DRAWPARAMS p(1);
  EXPECT_EQ(SmoothNodeAllLayers(g.get(), &p, 0, 0), 1);
  EXPECT_EQ(p.layer, 1);
  EXPECT_TRUE(g->GetNode(3)->header & nSMOOTH);
  for (int l = 0; l < 2; ++l) {
    const NODE* e = g->GetNode(3);
    const NODE* f = g->GetNode(1);
    const int x = 500 * l;
    // Incoming (50, 100) - (0, 0) and outgoing (0, 0) - (0, -50) meet on
    // one line through the start.
    const double cross = double(e->X(2, l, 2) - x) * (f->Y(1, l, 2)) - double(e->Y(2, l, 2)) * (f->X(1, l, 2) - x);
    EXPECT_NEAR(cross, 0, 200) << l;
  }
}

TEST(SquareCorner, TurnsTheOutgoingLegToARightAngle) {
  struct {
    const char* before;
    int apply, result;
    const char* after;
  } cases[] = {
      // 85 degrees becomes 90, the leg keeping its length.
      {"M -100 0 L 0 0 L -9 100", 1, 1, "M -100 0 L 0 0 L 0 100"},
      {"M -100 0 L 0 0 L -9 100", 0, 1, "M -100 0 L 0 0 L -9 100"},
      // 175 degrees is nearly straight: nothing.
      {"M -100 0 L 0 0 L 100 9", 1, 0, "M -100 0 L 0 0 L 100 9"},
      // A right angle already.
      {"M -100 0 L 0 0 L 0 100", 1, 0, "M -100 0 L 0 0 L 0 100"},
      // A curve's first handle is the leg; its node stays.
      {"M -100 0 L 0 0 C 20 80 100 100 100 200", 1, 1, "M -100 0 L 0 0 C 0 82 100 100 100 200"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
    DRAWPARAMS p(0);
    EXPECT_EQ(SquareCorner(g.get(), &p, 1, c.apply), c.result) << c.before;
    EXPECT_EQ(WriteOutline(*g), c.after) << c.before;
  }
}

TEST(SnapNodes, GridHintsAndGuidesWithinTheTolerance) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 203 96 L 210 96 L 50 347 L 417 600"));
  g->hints = new GLYPHHINTS(1);
  SHINT h{300, 50};
  g->hints->AddHint(1, &h);
  g->guides = new GLYPHGUIDES(1);
  SHINT guide{420, 0};
  g->guides->AddGuide(2, &guide);
  DRAWPARAMS p(0, nullptr, 0x80000 | 0x10000 | 0x40000);
  p.value1 = 8 | 1 | 2;
  SnapNodes(g.get(), &p, 5);
  EXPECT_EQ(WriteOutline(*g), "M 200 100 L 210 100 L 50 350 L 420 600");
  EXPECT_EQ(g->drag, nullptr);
  // Without the snap word's bits nothing snaps.
  std::unique_ptr<GLYPH> k(GlyphFromText("M 203 96 L 210 96"));
  DRAWPARAMS off(0, nullptr, 0x80000);
  SnapNodes(k.get(), &off, 5);
  EXPECT_EQ(WriteOutline(*k), "M 203 96 L 210 96");
}

TEST(MoveNodesOnGuide, CarriesTheNodesOnTheGuide) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 10 101 L 20 102 L 30 300"));
  DRAWPARAMS p(0);
  const SHINT oldGuide{100, 0}, newGuide{150, 0};
  EXPECT_EQ(MoveNodesOnGuide(g.get(), &p, oldGuide, newGuide, 1, 1000, 0), 1);
  EXPECT_EQ(WriteOutline(*g), "M 10 101 L 20 102 L 30 300");
  EXPECT_EQ(MoveNodesOnGuide(g.get(), &p, oldGuide, newGuide, 1, 1000, 1), 1);
  // One unit off the guide moves with it, two units off stays.
  EXPECT_EQ(WriteOutline(*g), "M 10 150 L 20 102 L 30 300");
  EXPECT_EQ(MoveNodesOnGuide(g.get(), &p, oldGuide, oldGuide, 1, 1000, 1), 0);
  EXPECT_EQ(MoveNodesOnGuide(g.get(), &p, SHINT{100, 20}, SHINT{120, -20}, 1, 1000, 1), 0);
}

TEST(AlignSelectedNodes, WideSelectionsGetTheLowestY) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L* 0 20 L* 150 60 L* 300 40 L 300 500"));
  DRAWPARAMS p(0);
  EXPECT_EQ(AlignSelectedNodes(g.get(), &p), 1);
  EXPECT_EQ(WriteOutline(*g), "M 0 0 L 0 20 L 150 20 L 300 20 L 300 500");
  std::unique_ptr<GLYPH> tall(GlyphFromText("M 0 0 L* 30 20 L* 10 300 L 300 500"));
  EXPECT_EQ(AlignSelectedNodes(tall.get(), &p), 1);
  EXPECT_EQ(WriteOutline(*tall), "M 0 0 L 10 20 L 10 300 L 300 500");
  std::unique_ptr<GLYPH> none(GlyphFromText("M 0 0 L 30 20"));
  EXPECT_EQ(AlignSelectedNodes(none.get(), &p), 0);
}

TEST(FitBackgroundToOutline, InkBoxLandsOnTheOutlineBox) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 100 0 L 300 0 L 300 100 L 100 100"));
  g->image.Allocate(101, 51);
  g->image.Clear(1);  // no ink: the whole image fits
  FitBackgroundToOutline(g.get(), 0, nullptr, 500);
  EXPECT_EQ(g->image_rect[0], 100);
  EXPECT_EQ(g->image_rect[1], 0);
  EXPECT_EQ(g->image_rect[2], 300);
  EXPECT_EQ(g->image_rect[3], 100);
  // Ink in columns 20..60 and rows 10..30 (from the top): its lower left
  // lands on the box's corner at scale 5.
  for (int y = 10; y <= 30; ++y)
    for (int x = 20; x <= 60; ++x) g->image.SetPixel(x, y, 0);
  FitBackgroundToOutline(g.get(), 0, nullptr, 500);
  EXPECT_EQ(g->image_rect[0], 0);
  EXPECT_EQ(g->image_rect[1], -100);
  EXPECT_EQ(g->image_rect[2], 500);
  EXPECT_EQ(g->image_rect[3], 150);
  // Without an outline the image is `height` units tall at the origin.
  std::unique_ptr<GLYPH> empty(GlyphFromText(""));
  empty->image.Allocate(101, 51);
  empty->image.Clear(1);
  FitBackgroundToOutline(empty.get(), 0, nullptr, 500);
  EXPECT_EQ(empty->image_rect[0], 0);
  EXPECT_EQ(empty->image_rect[1], 0);
  EXPECT_EQ(empty->image_rect[2], 1000);
  EXPECT_EQ(empty->image_rect[3], 500);
}

TEST(FindNearestContour, NearestEdgeWithin178Units) {
  std::unique_ptr<GLYPH> g(
      GlyphFromText("M 0 0 L 100 0 L 100 100 L 0 100 M 1000 0 L 1100 0 L 1100 100 L 1000 100 M 2000 2000"));
  DRAWPARAMS p(0);
  struct {
    int x, y, contour;
  } cases[] = {
      {278, 50, 0},     // 178 units: squared 31684
      {279, 50, -1},    // 179 units: squared 32041
      {830, 50, 1},     // nearer the second square
      {50, 50, 0},      // inside the first one
      {2100, 2000, 2},  // a single point
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindNearestContour(g.get(), &p, PackShortPoint(c.x, c.y)), c.contour) << c.x << "," << c.y;
  std::unique_ptr<GLYPH> empty(GlyphFromText(""));
  EXPECT_EQ(FindNearestContour(empty.get(), &p, 0), -1);
}

}  // namespace
