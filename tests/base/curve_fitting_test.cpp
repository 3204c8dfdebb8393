/*
 * Checks the curve fitter by feeding it point runs and looking at the cubics it hands back: their
 * number, their joins and their distance from the input. A small helper collects the curves from
 * the callback in the order they are reported, so the tests can index them. The merge test cuts a
 * curve and puts it together again, and the last test works through small vector, blending and
 * node string functions with fixed values.
 */
#include "base/curve_fitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<CURVE> Fit(const std::vector<DOUBLEPOINT>& pts, double error) {
  std::vector<CURVE> out;
  FitCurve(pts.data(), static_cast<int>(pts.size()), error, [&](const CURVE& c) { out.push_back(c); });
  return out;
}

}  // namespace

TEST(CurveFitting, TwoAndThreePoints) {
  auto two = Fit({{0, 0}, {90, 0}}, 30);
  ASSERT_EQ(two.size(), 1u);
  // The handles sit at the thirds of the chord: 90 / 3 = 30 and 60.
  EXPECT_EQ(two[0].p1, LONGPOINT(30, 0));
  EXPECT_EQ(two[0].p2, LONGPOINT(60, 0));
  auto three = Fit({{0, 0}, {50, 50}, {100, 100}}, 30);
  ASSERT_EQ(three.size(), 1u);
  EXPECT_EQ(three[0].p1.x, three[0].p1.y);  // on the line
  EXPECT_EQ(three[0].p2.x, three[0].p2.y);
  // All points on one spot do not divide by zero.
  auto same = Fit({{5, 5}, {5, 5}, {5, 5}}, 30);
  EXPECT_EQ(same.size(), 1u);
}

TEST(CurveFitting, SamplesOfACubicAndACorner) {
  const CURVE c(LONGPOINT(0, 0), LONGPOINT(0, 400), LONGPOINT(600, 400), LONGPOINT(600, 0));
  std::vector<DOUBLEPOINT> pts;
  for (int i = 0; i <= 30; ++i) pts.push_back(c.PointAtDouble(i / 30.0));
  auto one = Fit(pts, 30);
  ASSERT_EQ(one.size(), 1u);
  // Every sample lies within the error (a squared distance of 30) of the
  // fitted curve.
  for (const DOUBLEPOINT& p : pts) {
    double best = 1e9;
    for (int k = 0; k <= 400; ++k)
      best = std::min(best, DOUBLEPOINT::SquaredDistance(p, one[0].PointAtDouble(k / 400.0)));
    EXPECT_LT(best, 30.0);
  }
  // A right-angled run is split; the pieces join where the run turns.
  std::vector<DOUBLEPOINT> corner;
  for (int i = 0; i <= 10; ++i) corner.push_back({i * 10.0, 0});
  for (int i = 1; i <= 10; ++i) corner.push_back({100, i * 10.0});
  auto pieces = Fit(corner, 4);
  ASSERT_GE(pieces.size(), 2u);
  // Each piece must start exactly where the one before ended, or the path would have gaps.
  for (size_t i = 1; i < pieces.size(); ++i) EXPECT_EQ(pieces[i].p0, pieces[i - 1].p3);
  EXPECT_EQ(pieces.back().p3, LONGPOINT(100, 100));
}

TEST(CurveFitting, MergeTwoHalvesOfACubic) {
  const CURVE c(LONGPOINT(0, 0), LONGPOINT(100, 300), LONGPOINT(400, 300), LONGPOINT(500, 0));
  const CURVE a = c.LeftPart(0.5), b = c.RightPart(0.5);
  CURVE merged;
  ASSERT_EQ(MergeTwoCurves(a, b, &merged, 1, 1), 1);
  EXPECT_EQ(merged.p0, c.p0);
  EXPECT_EQ(merged.p3, c.p3);
  EXPECT_NEAR(merged.p1.x, 100, 4);
  EXPECT_NEAR(merged.p1.y, 300, 4);
  EXPECT_NEAR(merged.p2.x, 400, 4);
  // Two curves that make a sharp S do not merge.
  const CURVE s1(LONGPOINT(0, 0), LONGPOINT(0, 300), LONGPOINT(300, 300), LONGPOINT(300, 0));
  const CURVE s2(LONGPOINT(300, 0), LONGPOINT(300, -300), LONGPOINT(600, -300), LONGPOINT(600, 0));
  EXPECT_EQ(MergeTwoCurves(s1, s2, &merged, 1, 1), 0);
}

TEST(CurveFitting, Helpers) {
  EXPECT_EQ(NormalizeVector(0, 0), DOUBLEPOINT(0, 0));
  EXPECT_EQ(ScaleToLength({0, 0}, 5), DOUBLEPOINT(0, 0));
  EXPECT_EQ(ScaleToLength({3, 4}, 10), DOUBLEPOINT(6, 8));
  const CURVE a(LONGPOINT(0, 0), LONGPOINT(10, 10), LONGPOINT(20, 20), LONGPOINT(30, 30));
  const CURVE b(LONGPOINT(10, -10), LONGPOINT(20, 0), LONGPOINT(30, 10), LONGPOINT(41, 41));
  // 0.5 weighs x and 0.25 weighs y: p3.x is 30 + 0.5 * 11 = 35.5, cut to 35, and p3.y is 30 + 0.25
  // * 11 = 32.75, cut to 32.
  const CURVE m = BlendCurve(a, b, 0.5, 0.25);
  EXPECT_EQ(m.p0, LONGPOINT(5, -2));  // -2.5 truncates towards zero
  EXPECT_EQ(m.p3, LONGPOINT(35, 32));
  // Index 3 gives the count 2, and the count 2 gives position 3 again, so the two functions undo
  // each other here. Arguments out of range give -1.
  EXPECT_EQ(CountNodeChars("AbcD", 3), 2);
  EXPECT_EQ(CountNodeChars("AbcD", 4), -1);
  EXPECT_EQ(NodeCharPosition("AbcD", 2), 3);
  EXPECT_EQ(NodeCharPosition("AbcD", -1), -1);
}
