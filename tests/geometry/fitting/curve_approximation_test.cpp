#include "geometry/fitting/curve_approximation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/outline_builder.h"
#include "support/recording_iterator.h"

namespace {

using Rows = std::vector<std::vector<int>>;

TEST(CurveApproximation, CollinearLinesBecomeOneStraightCurve) {
  CONTOUR c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Pt(nLINE, 50, 50));
  Add(c, Pt(nLINE, 100, 100));
  Add(c, Pt(nLINE, 150, 150));
  const Rows before = Dump(c);
  EXPECT_EQ(APPROX_ITERATOR::ApproximateNodes(&c, 0, nullptr, 1, 1, nullptr, nullptr, 20.0), 1);
  EXPECT_EQ(Dump(c), before);  // first == last: nothing
  EXPECT_EQ(APPROX_ITERATOR::ApproximateNodes(&c, 0, nullptr, 1, 3, nullptr, nullptr, 20.0), 1);
  const Rows after = Dump(c);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2][0], nCURVE);
  EXPECT_EQ(after[2][1], 150);
  EXPECT_EQ(after[2][2], 150);
  EXPECT_EQ(after[2][3], after[2][4]);  // controls on the diagonal
  EXPECT_EQ(after[2][5], after[2][6]);
}

TEST(CurveApproximation, LayerOffsetsShiftEveryLayer) {
  // A quarter circle of line nodes fits into curves within the tolerance,
  // each layer moved by its offset.
  CONTOUR c(2);
  Add(c, Pt(nMOVE, 0, 0, 2));
  for (int k = 0; k <= 16; ++k) {
    const double a = k * M_PI / 32;
    Add(c, Pt(nLINE, int(std::lround(200 * std::cos(a))), int(std::lround(200 * std::sin(a))), 2));
  }
  const uint32_t offsets[2] = {0, PackShortPoint(10, -5)};
  APPROX_ITERATOR::ApproximateNodes(&c, 0, offsets, 1, c.nodeCount - 1, nullptr, nullptr, 4.0);
  ASSERT_LT(c.nodeCount, 6);
  const Rows l0 = Dump(c, 0), l1 = Dump(c, 1);
  EXPECT_EQ(l0.back()[1], 0);
  EXPECT_EQ(l0.back()[2], 200);
  for (size_t i = 2; i < l0.size(); ++i) {
    EXPECT_EQ(l1[i][1], l0[i][1] + 10);
    EXPECT_EQ(l1[i][2], l0[i][2] - 5);
  }
}

TEST(CurveApproximation, JointsOfParallelCurvesBecomeSmooth) {
  struct {
    LONGPOINT c2, next1;
    uint16_t align;
  } cases[] = {
      {{50, 50}, {150, 150}, nSMOOTH},  // diagonal tangent
      {{50, 100}, {150, 100}, nFIXED},  // horizontal tangent
      {{50, 100}, {150, 200}, 0},       // a corner
  };
  for (const auto& k : cases) {
    CONTOUR out(1);
    APPROX_ITERATOR it(&out, nullptr);
    it.Curve({0, 0}, {0, 50}, k.c2, {100, 100});
    it.Curve({100, 100}, k.next1, {200, 150}, {200, 200});
    EXPECT_EQ(out.GetNode(0)->header & nALIGNMASK, k.align);
  }
}

TEST(CurveApproximation, FitPointsKeepsTheClosingTangent) {
  // A closed contour: node 0 (the move) is the run's start, so its start
  // tangent comes from the closing segment (from the last node, straight
  // down the y axis); the fitted curve leaves along it.
  CONTOUR c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Pt(nLINE, 40, -30));
  Add(c, Pt(nLINE, 100, -20));
  Add(c, Pt(nLINE, 100, 100));
  Add(c, Pt(nLINE, 0, 100));
  EXPECT_EQ(APPROX_ITERATOR::FitPoints(&c, 0, 2, 1, 0), 1);
  const Rows r = Dump(c);
  ASSERT_EQ(r.size(), 4u);
  ASSERT_EQ(r[1][0], nCURVE);
  EXPECT_EQ(r[1][1], 100);
  EXPECT_EQ(r[1][2], -20);
  EXPECT_EQ(r[1][3], 0);  // first control straight below the start
  EXPECT_LT(r[1][4], 0);
}

TEST(CurveApproximation, StraightStreamGivesOneCurveAtTheEnd) {
  RecordingIterator sink;
  CURVE_APPROXIMATOR a(&sink);
  a.Start({0, 0});
  for (int x = 10; x <= 300; x += 10) a.AddPoint({x, x / 2}, x == 300);
  ASSERT_EQ(sink.Count('C'), 1);
  EXPECT_EQ(sink.calls.back().substr(sink.calls.back().rfind(' ') + 1), "300,150");

  // A zigzag is too poor for one curve: several, each ending where the
  // next begins, the last at the final point.
  RecordingIterator zig;
  CURVE_APPROXIMATOR b(&zig);
  b.Start({0, 0});
  for (int i = 1; i <= 40; ++i) b.AddPoint({i * 10, (i % 2) * 40 + i * 5}, i == 40);
  EXPECT_GT(zig.Count('C'), 1);
  EXPECT_EQ(zig.calls.back().substr(zig.calls.back().rfind(' ') + 1), "400,200");
}

}  // namespace
