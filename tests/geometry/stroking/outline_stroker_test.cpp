#include "geometry/stroking/outline_stroker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/stroking/offset_paths.h"
#include "model/glyph/glyph.h"
#include "support/outline_builder.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// A square of side 200 with its lower-left corner at the origin, given as a
// move and three lines (the fourth edge is the closing line).
void Square(CONTOUR& c, bool counterClockwise) {
  if (counterClockwise) {
    AddSquare(c, 0, 0, 200);
  } else {
    Add(c, Pt(nMOVE, 0, 0));
    Add(c, Pt(nLINE, 0, 200));
    Add(c, Pt(nLINE, 200, 200));
    Add(c, Pt(nLINE, 200, 0));
  }
}

// The stroked nodes; an open contour's move node shows its open bit.
Rows StrokeRows(const CONTOUR& src, double wx, double wy, int join, int close = 1) {
  OUTLINE_STROKER s(&src, 0);
  s.widthX = wx;
  s.widthY = wy;
  s.joinStyle = join;
  s.closeFlag = close;
  s.Run(0);
  Rows rows = Dump(*s.Result());
  for (int i = 0; i < s.Result()->nodeCount; ++i)
    if (s.Result()->GetNode(i)->header & nOPEN) rows[size_t(i)][0] |= nOPEN;
  return rows;
}

// On-curve points of every node, sorted, for shape comparisons that do not
// depend on where the output contour starts.
[[maybe_unused]] std::vector<std::pair<int, int>> Corners(const Rows& rows) {
  std::vector<std::pair<int, int>> out;
  for (const auto& r : rows) out.push_back({r[1], r[2]});
  std::sort(out.begin(), out.end());
  return out;
}

TEST(OutlineStroker, SquaresGrowAndShrinkByTheWidthPerJoinStyle) {
  const Rows round = {{nMOVE, -20, 0},   {nCURVE, 0, -20, -20, -11, -11, -20},
                      {nLINE, 200, -20}, {nCURVE, 220, 0, 211, -20, 220, -11},
                      {nLINE, 220, 200}, {nCURVE, 200, 220, 220, 211, 211, 220},
                      {nLINE, 0, 220},   {nCURVE, -20, 200, -11, 220, -20, 211}};
  const Rows sharp = {{nMOVE, -20, -20}, {nLINE, 220, -20}, {nLINE, 220, 220}, {nLINE, -20, 220}};
  const Rows inner = {{nMOVE, 20, 20}, {nLINE, 20, 180}, {nLINE, 180, 180}, {nLINE, 180, 20}};
  struct {
    bool ccw;
    int join;
    const Rows& want;
  } cases[] = {{true, 1, round},  {true, 2, sharp},  {true, 3, sharp},
               {false, 1, inner}, {false, 2, inner}, {false, 3, inner}};
  for (const auto& c : cases) {
    CONTOUR sq(1);
    Square(sq, c.ccw);
    EXPECT_EQ(StrokeRows(sq, 20, 20, c.join), c.want) << "ccw " << c.ccw << " join " << c.join;
  }
}

TEST(OutlineStroker, NegativeWidthsOffsetTheOtherSide) {
  CONTOUR sq(1);
  Square(sq, true);
  // Both negative: inward, the result still counter-clockwise.
  const Rows both = StrokeRows(sq, -20, -20, 1);
  EXPECT_EQ(Corners(both), (std::vector<std::pair<int, int>>{{20, 20}, {20, 180}, {180, 20}, {180, 180}}));
  CONTOUR back(1);
  for (const auto& r : both) Add(back, Pt(uint16_t(r[0]), r[1], r[2]));
  EXPECT_EQ(back.IsContourClockwise(0, 0), sq.IsContourClockwise(0, 0));
  // One negative: the stroke takes mitred joins (no round corner) and is
  // not reversed, so the x offset goes the other way.
  const Rows one = StrokeRows(sq, -20, 20, 1);
  for (const auto& r : one) EXPECT_NE(r[0], nCURVE);
  EXPECT_EQ(Corners(one), (std::vector<std::pair<int, int>>{{20, -20}, {20, 220}, {180, -20}, {180, 220}}));
}

// An open two-segment path turning left at (200, 0): its right side is the
// outer side of the turn.
Rows Turn(int degrees, int join) {
  const double a = degrees * M_PI / 180;
  CONTOUR c(1);
  Add(c, Pt(nMOVE | nOPEN, 0, 0));
  Add(c, Pt(nLINE, 200, 0));
  Add(c, Pt(nLINE, int(std::lround(200 + 200 * std::cos(a))), int(std::lround(200 * std::sin(a)))));
  return StrokeRows(c, 20, 20, join, 0);
}

TEST(OutlineStroker, OuterTurnsAreSquaredOrMitred) {
  // 120 degrees: style 2 squares the corner (both pieces pushed 0.866 x 20
  // forward, a line between), style 3 mitres it at the crossing of the
  // offset lines.
  EXPECT_EQ(Turn(120, 2), (Rows{{nMOVE | nOPEN, 0, -20}, {nLINE, 217, -20}, {nLINE, 226, -5}, {nLINE, 117, 183}}));
  EXPECT_EQ(Turn(120, 3), (Rows{{nMOVE | nOPEN, 0, -20}, {nLINE, 234, -20}, {nLINE, 117, 183}}));
  // 160 degrees: both square it off.
  for (int join : {2, 3}) EXPECT_EQ(Turn(160, join).size(), 4u) << join;
  // 30 degrees: always mitred at the crossing, whatever the style.
  for (int join : {1, 2, 3}) {
    const Rows r = Turn(30, join);
    ASSERT_EQ(r.size(), 3u) << join;
    EXPECT_EQ(r[1], (std::vector<int>{nLINE, 205, -20})) << join;
  }
}

TEST(OutlineStroker, ContourStartsShortSegmentsAndOpenPaths) {
  // A closed contour ending on its start is not joined there: the output
  // begins at the first segment's own offset start.
  // (The last edge is a curve: a closing line onto the start is dropped
  // from the work copy.)
  CONTOUR sq(1);
  Square(sq, true);
  Add(sq, Curve(-50, 150, -50, 50, 0, 0));
  Rows r = StrokeRows(sq, 20, 20, 2);
  EXPECT_EQ(r.front(), (std::vector<int>{nMOVE, 0, -20}));
  EXPECT_EQ(r.back()[0], nCURVE);
  EXPECT_LT(r.back()[1], -10);  // ends left of the start, no join back to it

  // A node closer than about 3.16 units to the previous one adds nothing.
  CONTOUR near(1);
  Square(near, true);
  Add(near, Pt(nLINE, 0, 197));
  EXPECT_EQ(StrokeRows(near, 20, 20, 2), StrokeRows(
                                             [] {
                                               static CONTOUR s(1);
                                               if (!s.nodeCount) Square(s, true);
                                               return std::ref(s);
                                             }(),
                                             20, 20, 2));

  // Close flag 0: one open path starting with a move that carries the open bit.
  CONTOUR open(1);
  Square(open, true);
  r = StrokeRows(open, 20, 20, 2, 0);
  EXPECT_EQ(r, (Rows{{nMOVE | nOPEN, 0, -20}, {nLINE, 220, -20}, {nLINE, 220, 220}, {nLINE, 0, 220}}));
}

TEST(OutlineStroker, OpenContoursAreSkippedOnlyWhileThePreferenceSaysSo) {
  CONTOUR c(1);
  Square(c, true);
  c.GetNode(0)->header |= nOPEN;
  for (int pref : {0, 1}) {
    OUTLINE_STROKER s(&c, 0);
    s.notFillOpen = pref;
    s.Run(1);
    EXPECT_EQ(s.Result()->nodeCount == 0, pref == 1) << pref;
  }
}

TEST(OutlineStroker, CurvesStayWithinOneUnitOfTheTrueOffset) {
  // A circle of radius 100 as four quarter cubics: offset by 20 outward,
  // every on-curve point lies at radius 120 and the curve between them
  // within a unit and a half of it.
  CONTOUR c(1);
  const int r = 100, h = 55;
  Add(c, Pt(nMOVE, r, 0));
  Add(c, Curve(r, h, h, r, 0, r));
  Add(c, Curve(-h, r, -r, h, -r, 0));
  Add(c, Curve(-r, -h, -h, -r, 0, -r));
  Add(c, Curve(h, -r, r, -h, r, 0));
  OUTLINE_STROKER s(&c, 0);
  s.Run(0);
  const CONTOUR* out = s.Result();
  ASSERT_GT(out->nodeCount, 3);
  LONGPOINT prev;
  for (int i = 0; i < out->nodeCount; ++i) {
    const NODE* n = out->GetNode(i);
    const LONGPOINT p(n->X(0, 0, 1), n->Y(0, 0, 1));
    EXPECT_NEAR(std::hypot(p.x, p.y), 120, 1.5) << i;
    if (n->Type() == nCURVE) {
      const CURVE k(prev, {n->X(1, 0, 1), n->Y(1, 0, 1)}, {n->X(2, 0, 1), n->Y(2, 0, 1)}, p);
      for (double t = 0.1; t < 1; t += 0.1) {
        const DOUBLEPOINT q = k.PointAtDouble(t);
        EXPECT_NEAR(std::hypot(q.x, q.y), 120, 1.5) << i << " t " << t;
      }
    }
    prev = p;
  }
}

TEST(OffsetPaths, ParallelPathIsTheSquareMovedSideways) {
  CONTOUR c(1);
  AddSquare(c, 0, 0, 100);
  struct {
    int flags;
    int side;
  } cases[] = {{0, 120}, {2, 80}, {6, 80}, {4, 120}};
  for (const auto& k : cases) {
    std::unique_ptr<CONTOUR> p(ParallelPath(&c, 0, 2, PackShortPoint(10, 10), k.flags));
    int16_t box[4];
    p->GetBoundingBox(box, 0);
    EXPECT_EQ(box[2] - box[0], k.side) << k.flags;
    EXPECT_EQ(box[3] - box[1], k.side) << k.flags;
  }
}

TEST(OffsetPaths, OffsetStrokeOutlinesOpenAndClosedContours) {
  // An open line of length 100: one closed contour around it.
  CONTOUR line(1);
  Add(line, Pt(nMOVE | nOPEN, 0, 0));
  Add(line, Pt(nLINE, 100, 0));
  std::unique_ptr<CONTOUR> o(OffsetStroke(&line, 0, PackShortPoint(10, 10), 1));
  EXPECT_EQ(Dump(*o), (Rows{{nMOVE, 0, -10}, {nLINE, 100, -10}, {nLINE, 100, 10}, {nLINE, 0, 10}}));

  // A closed circle: two concentric contours; a contour without a
  // selected node is copied unchanged when another one is selected; a
  // single node is kept.
  CONTOUR c(2);
  const int r = 100, h = 55;
  Add(c, Pt(nMOVE, r, 0, 2));
  Add(c, Curve(r, h, h, r, 0, r, 2));
  Add(c, Curve(-h, r, -r, h, -r, 0, 2));
  Add(c, Curve(-r, -h, -h, -r, 0, -r, 2));
  Add(c, Curve(h, -r, r, -h, r, 0, 2));
  Add(c, Pt(nMOVE, 500, 500, 2));
  AddSquare(c, 300, 0, 50);
  c.GetNode(1)->header |= nSELECTED;
  o.reset(OffsetStroke(&c, 1, PackShortPoint(10, 10), 0));
  std::vector<int> starts;
  for (int i = 0; i < o->nodeCount; ++i)
    if (o->GetNode(i)->Type() == nMOVE) starts.push_back(i);
  ASSERT_EQ(starts.size(), 4u);
  const auto rows = Dump(*o);
  EXPECT_NEAR(std::hypot(rows[starts[0]][1], rows[starts[0]][2]), 110, 1.5);
  EXPECT_NEAR(std::hypot(rows[starts[1]][1], rows[starts[1]][2]), 90, 1.5);
  EXPECT_EQ(Rows(rows.begin() + starts[2], rows.begin() + starts[3]),
            (Rows{{nMOVE, 300, 0}, {nLINE, 350, 0}, {nLINE, 350, 50}, {nLINE, 300, 50}}));
  EXPECT_EQ(Rows(rows.begin() + starts[3], rows.end()), (Rows{{nMOVE, 500, 500}}));
}

}  // namespace
