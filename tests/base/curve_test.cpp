/*
 * Checks cubic and quadratic curves, line segments and hit tests against values worked out
 * independently: a second evaluation formula, dense sampling and, for flattening, exact integer
 * arithmetic. Three shared sample curves serve several tests, while others use small curves whose
 * rounding can be followed by hand. Flattening gets the closest look, since its records also go
 * into the polyline hit test. Splits at extremes and crossings report their pieces as parameter
 * pairs through a callback, which the tests collect in order.
 */
#include "base/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using DP = DOUBLEPOINT;
using LP = LONGPOINT;

// Independent evaluation: the power basis, not the Bernstein form.
DP Eval(const CURVE& c, double t) {
  DP p0 = DP::FromLong(c.p0), p1 = DP::FromLong(c.p1), p2 = DP::FromLong(c.p2), p3 = DP::FromLong(c.p3);
  // Worked for kArch at t = 0.5: a is (0, 3000), b is (3000, -3000) and k is (-2000, 0), so the
  // point is (0, 1500) + (750, -750) + (-250, 0) = (500, 750).
  DP a = (p1 - p0) * 3, b = (p2 - p1 * 2 + p0) * 3, k = p3 - p2 * 3 + p1 * 3 - p0;
  return p0 + a * t + b * (t * t) + k * (t * t * t);
}

double DistToSegment(DP p, DP a, DP b) {
  DP d = b - a;
  double dd = d.x * d.x + d.y * d.y;
  // The clamp keeps the foot of the perpendicular on the segment; a segment of no length uses t =
  // 0, which measures to its single point and avoids a division by zero.
  double t = dd == 0 ? 0 : std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / dd, 0.0, 1.0);
  return DP::Distance(p, a + d * t);
}

const CURVE kArch(LP(0, 0), LP(0, 1000), LP(1000, 1000), LP(1000, 0));
const CURVE kS(LP(-300, 20), LP(400, 900), LP(-200, -700), LP(700, 150));
const CURVE kSmall(LP(10, 10), LP(12, 30), LP(40, 31), LP(44, 12));

TEST(Curve, FlattenEdgeCases) {
  LP pts[40];
  CURVE dot(LP(5, 5), LP(5, 5), LP(5, 5), LP(5, 5));
  EXPECT_EQ(dot.Flatten(pts, 40), 0);
  EXPECT_EQ(pts[0], LP(5, 5));
  CURVE tiny(LP(5, 5), LP(5, 6), LP(5, 6), LP(5, 6));
  EXPECT_EQ(tiny.Flatten(pts, 40), 1);
  EXPECT_EQ(pts[0], LP(5, 6));
  EXPECT_EQ(kArch.Flatten(pts, 0), 0);
  // d > 1, but every step rounds back onto the start pixel.
  EXPECT_EQ(CURVE(LP(0, 0), LP(1, 0), LP(-1, 0), LP(0, 0)).Flatten(pts, 40), 0);
  // Straight pieces along an axis or a diagonal round without wiggles.
  CURVE line(LP(0, 0), LP(0, 0), LP(100, 100), LP(100, 100));
  EXPECT_EQ(line.Flatten(pts, 40), 1);
  EXPECT_EQ(pts[0], LP(100, 100));
  CURVE flat(LP(0, 7), LP(0, 7), LP(-300, 7), LP(-300, 7));
  EXPECT_EQ(flat.Flatten(pts, 40), 1);
  EXPECT_EQ(pts[0], LP(-300, 7));
  // 3,000,000 lies beyond the 2,097,151 limit used further down; such a curve is replaced by its
  // end point.
  CURVE huge(LP(0, 0), LP(0, 3000000), LP(10, 10), LP(20, 0));
  EXPECT_EQ(huge.Flatten(pts, 40), 1);
  EXPECT_EQ(pts[0], LP(20, 0));
}

TEST(Curve, FlattenFollowsTheCurve) {
  for (const CURVE& c : {kArch, kS, kSmall}) {
    FLATTENRECORD rec[41];
    // FlattenSteps does not write the start point, so it is put in by hand to make entries 0 to k
    // a complete polyline.
    rec[0] = {c.p0.x, c.p0.y, 0};
    int k = c.FlattenSteps(rec + 1, 40);
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 40);
    EXPECT_EQ(LP(rec[k].x, rec[k].y), c.p3);
    // Each written point is the curve at its step's parameter, rounded.
    int n = rec[k].step;
    // The last step number is the number of steps taken, so dividing by it gives the parameter. k
    // may be smaller than n, because a step that rounds onto the point before can be left out.
    for (int i = 1; i <= k; ++i) {
      DP exact = Eval(c, double(rec[i].step) / n);
      // Rounding both coordinates moves a point by at most sqrt(0.5), about 0.71, so 0.75 leaves
      // little room for any other error.
      EXPECT_LE(DP::Distance(exact, DP(rec[i].x, rec[i].y)), 0.75) << i;
      EXPECT_GT(rec[i].step, rec[i - 1].step);
    }
    // Dense samples of the curve all lie near the polyline.
    double worst = 0;
    for (int s = 0; s <= 2000; ++s) {
      DP p = Eval(c, s / 2000.0);
      double best = 1e300;
      for (int i = 1; i <= k; ++i)
        best = std::min(best, DistToSegment(p, DP(rec[i - 1].x, rec[i - 1].y), DP(rec[i].x, rec[i].y)));
      worst = std::max(worst, best);
    }
    EXPECT_LE(worst, 2.0);
    LP pts[40];
    EXPECT_EQ(c.Flatten(pts, 40), k);
  }
}

TEST(Curve, FlattenFarFromTheStart) {
  // Coordinates far beyond 32,767 units from p0 (within the accepted range)
  // still give points on the curve.
  CURVE big(LP(-900000, 5), LP(-900000, 400000), LP(900000, 400000), LP(900000, 5));
  FLATTENRECORD rec[40];
  int k = big.FlattenSteps(rec, 40);
  ASSERT_EQ(k, 40);
  for (int i = 0; i < k; ++i) EXPECT_LE(DP::Distance(Eval(big, rec[i].step / 40.0), DP(rec[i].x, rec[i].y)), 0.75) << i;
  EXPECT_EQ(LP(rec[k - 1].x, rec[k - 1].y), big.p3);
}

// The flattened points are the curve's points at their steps rounded half
// up, exactly: computed here in integers, n^3 P(i / n) in the Bernstein
// form, for curves spanning the whole accepted coordinate range, where the
// flattening's accumulators are largest.
TEST(Curve, FlattenRoundsExactlyAcrossTheWholeRange) {
  constexpr int32_t kLimit = 2097151;
  const int32_t corners[][8] = {
      {-kLimit, -kLimit, -kLimit, kLimit, kLimit, kLimit, kLimit, -kLimit},
      {kLimit, kLimit, -kLimit, kLimit, kLimit, -kLimit, -kLimit, -kLimit},
      {-kLimit, 0, kLimit, kLimit, -kLimit, -kLimit, kLimit, 1},
      {0, 0, 1048577, -2000001, -1999999, 2097150, 3, 5},
  };
  std::vector<CURVE> curves;
  for (const auto& q : corners) curves.emplace_back(LP(q[0], q[1]), LP(q[2], q[3]), LP(q[4], q[5]), LP(q[6], q[7]));
  uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 31 bits, from 0 to 2147483647. The remainder by 4194303 lies in 0 to
    // 4194302, and taking off the limit centres it on -2097151 to 2097151.
    return int32_t(int64_t(seed >> 33) % (2 * kLimit + 1)) - kLimit;
  };
  for (int i = 0; i < 200; ++i) {
    const LP a(next(), next()), b(next(), next()), c(next(), next()), d(next(), next());
    curves.emplace_back(a, b, c, d);
  }
  // C++ division cuts towards zero, so one is taken off when there is a remainder and the signs
  // differ: -7 / 2 gives -3, and the floor is -4.
  auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
  constexpr int n = 40;  // curves this long take the most steps
  constexpr int64_t N = int64_t(n) * n * n;
  for (const CURVE& c : curves) {
    FLATTENRECORD rec[kMaxFlattenSteps];
    const int k = c.FlattenSteps(rec, n);
    ASSERT_GE(k, 1);
    for (int r = 0; r < k; ++r) {
      const int64_t t = rec[r].step, u = n - t;
      // The weights sum to (u + t)^3 = n^3. For t = 10, u = 30 they are 27000, 27000, 9000 and
      // 1000, together 64000.
      const int64_t w[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
      const LP p[4] = {c.p0, c.p1, c.p2, c.p3};
      int64_t x = 0, y = 0;
      for (int j = 0; j < 4; ++j) {
        // Sums are taken relative to p0. A difference is at most 4194302, so a sum stays below
        // about 2.7e11, far inside 64 bits.
        x += w[j] * (int64_t(p[j].x) - c.p0.x);
        y += w[j] * (int64_t(p[j].y) - c.p0.y);
      }
      // Adding N / 2 before the floor rounds halves up on both sides of zero: for -0.5 the sum is
      // -32000, plus 32000 is 0, so the result is 0 and not -1.
      EXPECT_EQ(rec[r].x, c.p0.x + floorDiv(x + N / 2, N)) << r;
      EXPECT_EQ(rec[r].y, c.p0.y + floorDiv(y + N / 2, N)) << r;
    }
    EXPECT_EQ(LP(rec[k - 1].x, rec[k - 1].y), c.p3);
  }
}

TEST(Curve, SplittingKeepsHandlesLevel) {
  CURVE c(LP(0, 0), LP(0, 10), LP(10, 10), LP(10, 0));
  // The exact split point is (5, 7.5) and the handles beside it are (2.5, 7.5) and (7.5, 7.5).
  // Cutting each y down to 7 keeps the join horizontal.
  EXPECT_EQ(c.LeftPart(0.5), CURVE(LP(0, 0), LP(0, 5), LP(2, 7), LP(5, 7)));
  EXPECT_EQ(c.RightPart(0.5), CURVE(LP(5, 7), LP(7, 7), LP(10, 5), LP(10, 0)));
  // At or beyond an end the part shrinks to a point instead of running past the curve.
  EXPECT_EQ(c.LeftPart(0), CURVE(c.p0, c.p0, c.p0, c.p0));
  EXPECT_EQ(c.LeftPart(-1), CURVE(c.p0, c.p0, c.p0, c.p0));
  EXPECT_EQ(c.RightPart(1), CURVE(c.p3, c.p3, c.p3, c.p3));
  EXPECT_EQ(c.RightPart(2), CURVE(c.p3, c.p3, c.p3, c.p3));
  LP m = c.PointAt(0.3);
  EXPECT_EQ(c.Section(0.3, 0.3), CURVE(m, m, m, m));
}

TEST(Curve, PartsAgreeWithTheWhole) {
  for (double t : {0.2, 0.5, 0.77}) {
    CURVE l = kS.LeftPart(t), r = kS.RightPart(t), mid = kS.Section(t / 2, t);
    for (double u = 0; u <= 1.0; u += 0.125) {
      // The part's own u maps back to the whole curve: u * t on the left, t + u * (1 - t) on the
      // right. The tolerance covers control points rounded to whole units.
      EXPECT_LE(DP::Distance(l.PointAtDouble(u), Eval(kS, u * t)), 1.5);
      EXPECT_LE(DP::Distance(r.PointAtDouble(u), Eval(kS, t + u * (1 - t))), 1.5);
      EXPECT_LE(DP::Distance(mid.PointAtDouble(u), Eval(kS, t / 2 + u * t / 2)), 1.5);
    }
  }
  // A backward section runs from t2 to t1.
  CURVE back = kS.Section(0.8, 0.1);
  EXPECT_EQ(back.p0, kS.PointAt(0.8));
  EXPECT_EQ(back.p3, kS.PointAt(0.1));
}

TEST(Curve, BoundsAndLengthAgreeWithSampling) {
  for (const CURVE& c : {kArch, kS, kSmall}) {
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300, length = 0;
    DP prev = Eval(c, 0);
    for (int s = 0; s <= 20000; ++s) {
      DP p = Eval(c, s / 20000.0);
      l = std::min(l, p.x);
      r = std::max(r, p.x);
      t = std::min(t, p.y);
      b = std::max(b, p.y);
      length += DP::Distance(prev, p);
      prev = p;
    }
    __RECT<long> box = c.Bounds();
    EXPECT_LE(box.left, l);
    // Together with the line above this demands the tightest whole-number box: it must hold the
    // samples but exceed them by less than one unit on each side.
    EXPECT_GT(box.left, l - 1);
    EXPECT_GE(box.right, r);
    EXPECT_LT(box.right, r + 1);
    EXPECT_LE(box.top, t);
    EXPECT_GT(box.top, t - 1);
    EXPECT_GE(box.bottom, b);
    EXPECT_LT(box.bottom, b + 1);
    EXPECT_NEAR(c.ArcLength(40), length, length * 1e-4);
    EXPECT_GE(c.ControlPolygonLength(), length);
  }
  // An odd step count is rounded up: 3 steps measure like 4.
  EXPECT_EQ(kS.ArcLength(3), kS.ArcLength(4));
}

TEST(Curve, Straightness) {
  EXPECT_TRUE(CURVE(LP(0, 0), LP(0, 10), LP(0, 20), LP(0, 30)).IsStraight());
  EXPECT_TRUE(CURVE(LP(0, 0), LP(1, 100), LP(9, 900), LP(10, 1000)).IsStraight());
  // The handles miss the line between the ends by only about 0.4 units, for instance x = 0 at y =
  // 40 where the line has 0.4, and still count as not straight.
  EXPECT_FALSE(CURVE(LP(0, 0), LP(0, 40), LP(10, 960), LP(10, 1000)).IsStraight());
  EXPECT_FALSE(CURVE(LP(0, 0), LP(10, 10), LP(20, 0), LP(0, 0)).IsStraight());
  EXPECT_FALSE(kArch.IsStraight());
}

TEST(Curve, TangentsNormalsAndInflections) {
  CURVE dot(LP(3, 3), LP(3, 3), LP(3, 3), LP(3, 3));
  EXPECT_EQ(dot.StartTangent(), LP(0, 0));
  EXPECT_EQ(dot.UnitNormalAt(0.5), DP(0, 0));
  CURVE c(LP(0, 0), LP(0, 0), LP(10, 10), LP(20, 0));
  EXPECT_EQ(c.StartTangent(), LP(10, 10));
  // The end tangent points back into the curve: p2 - p3 = (10 - 20, 10 - 0).
  EXPECT_EQ(c.EndTangent(), LP(-10, 10));
  DP n = kArch.UnitNormalAt(0.5);  // top of the arch, moving right
  EXPECT_NEAR(n.x, 0, 1e-12);
  EXPECT_NEAR(n.y, -1, 1e-12);
  // The S curve's inflection: a root of k0 t^2 - k1 t + k2 is where the
  // cross product of first and second derivative vanishes.
  auto k = kS.InflectionCoefficients();
  double disc = k[1] * k[1] - 4 * k[0] * k[2];
  ASSERT_GE(disc, 0);
  double root = (k[1] + std::sqrt(disc)) / (2 * k[0]);
  // The quadratic has two roots and just one need lie on the curve, so the other is tried when the
  // first falls outside 0 to 1.
  if (root < 0 || root > 1) root = (k[1] - std::sqrt(disc)) / (2 * k[0]);
  ASSERT_GE(root, 0);
  ASSERT_LE(root, 1);
  // Derivatives from the power basis: C' = a + 2bt + 3kt^2, C'' = 2b + 6kt.
  DP p0 = DP::FromLong(kS.p0), p1 = DP::FromLong(kS.p1), p2 = DP::FromLong(kS.p2), p3 = DP::FromLong(kS.p3);
  DP a = (p1 - p0) * 3, b = (p2 - p1 * 2 + p0) * 3, kk = p3 - p2 * 3 + p1 * 3 - p0;
  DP d1 = a + b * (2 * root) + kk * (3 * root * root), d2 = b * 2 + kk * (6 * root);
  // Dividing by both lengths makes this the sine of the angle between the derivatives, so the
  // tolerance does not depend on the curve's size.
  EXPECT_NEAR((d1.x * d2.y - d1.y * d2.x) / (d1.Length() * d2.Length()), 0, 1e-9);
  EXPECT_EQ(VECTOR(LP(1, 1), LP(1, 1)).UnitNormal(), DP(0, 0));
}

TEST(Curve, SplitAtExtremes) {
  std::vector<std::pair<double, double>> got;
  auto collect = [&](double a, double b) { got.emplace_back(a, b); };
  CURVE rising(LP(0, 0), LP(10, 10), LP(20, 20), LP(30, 30));
  rising.SplitAtExtremes(collect, CURVE::kExtremesX | CURVE::kExtremesY);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::make_pair(0.0, 1.0));
  got.clear();
  kArch.SplitAtExtremes(collect, CURVE::kExtremesY);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_DOUBLE_EQ(got[0].second, 0.5);
  EXPECT_EQ(got[1], std::make_pair(0.5, 1.0));
  // A short piece joins its neighbour with the merge flag.
  got.clear();
  CURVE nub(LP(0, 0), LP(0, 15), LP(1000, 15), LP(1000, 0));
  nub.SplitAtExtremes(collect, CURVE::kExtremesY | CURVE::kMergeShort);
  EXPECT_EQ(got.size(), 2u);
}

TEST(Curve, HitTest) {
  DP on = Eval(kArch, 0.3);
  TOLERANCETEST probe(int32_t(on.x) + 1, int32_t(on.y), 3);
  EXPECT_TRUE(kArch.HitTest(&probe, 40));
  EXPECT_NEAR(probe.t, 0.3, 0.01);
  EXPECT_LE(DP::Distance(probe.projected, on), 6);
  TOLERANCETEST far(500, 500, 3);
  EXPECT_FALSE(kArch.HitTest(&far, 40));
  TOLERANCETEST outside(5000, 5000, 3);
  EXPECT_FALSE(kArch.HitTest(&outside, 40));
  EXPECT_EQ(outside.count, 1);
  EXPECT_EQ(outside.t, 0);  // nothing flattened
}

TEST(ToleranceTest, NearestOnAPolyline) {
  FLATTENRECORD rec[41];
  rec[0] = {kArch.p0.x, kArch.p0.y, 0};
  int k = kArch.FlattenSteps(rec + 1, 40);
  DP mid = Eval(kArch, 0.5);
  TOLERANCETEST near(int32_t(mid.x), int32_t(mid.y) + 2, 3), far(500, 100, 3);
  EXPECT_TRUE(near.TestPolyline(rec, k));
  EXPECT_NEAR(near.t, 0.5, 0.02);
  EXPECT_LE(near.distanceSquared, 9);
  EXPECT_FALSE(far.TestPolyline(rec, k));
  EXPECT_GT(far.distanceSquared, 9);
}

TEST(Curve, MakeCircular) {
  // Handles too short for a quarter circle are lengthened to 0.55197 r.
  CURVE q(LP(0, 1000), LP(300, 1000), LP(1000, 300), LP(1000, 0));
  ASSERT_EQ(q.MakeCircular(), 1);
  // The radius is 1000, and 0.55197 * 1000 = 551.97 rounds to 552.
  EXPECT_EQ(q.p1, LP(552, 1000));
  EXPECT_EQ(q.p2, LP(1000, 552));
  // Parallel end tangents: nothing to do.
  CURVE s(LP(0, 0), LP(0, 10), LP(10, 10), LP(10, 20));
  EXPECT_EQ(s.MakeCircular(), 0);
}

TEST(Vector, ProjectIntersectAndXAtY) {
  VECTOR v(LP(0, 0), LP(100, 0));
  TOLERANCETEST p(30, 2, 2);
  EXPECT_TRUE(v.Project(&p));
  EXPECT_DOUBLE_EQ(p.t, 0.3);
  // The squared distance 4 equals the squared tolerance 2 * 2, so the limit itself is a hit.
  EXPECT_DOUBLE_EQ(p.distanceSquared, 4);
  TOLERANCETEST end(0, 0, 2), zero(1, 1, 2);
  // The point lies on the vector's start, and that is not taken as a hit. The attempt is still
  // counted.
  EXPECT_FALSE(v.Project(&end));
  EXPECT_FALSE(VECTOR(LP(1, 1), LP(1, 1)).Project(&zero));
  EXPECT_EQ(end.count, 1);

  DP x;
  double t;
  EXPECT_EQ(VECTOR::Intersect(v, VECTOR(LP(50, -10), LP(50, 10)), &x, &t), 1);
  EXPECT_EQ(x, DP(50, 0));
  EXPECT_DOUBLE_EQ(t, 0.5);
  // Touching at an end counts as an intersection, here with t = 1.
  EXPECT_EQ(VECTOR::Intersect(v, VECTOR(LP(100, 0), LP(100, 50)), &x, &t), 1);
  EXPECT_DOUBLE_EQ(t, 1.0);
  EXPECT_EQ(VECTOR::Intersect(v, VECTOR(LP(0, 5), LP(100, 5)), &x, &t), 0);
  EXPECT_EQ(VECTOR::Intersect(v, VECTOR(LP(50, 0), LP(150, 0)), &x, &t), 0);  // collinear
  EXPECT_EQ(VECTOR::Intersect(v, VECTOR(LP(50, 1), LP(60, 10)), &x, &t), 0);

  int32_t xs = 0;
  VECTOR slope(LP(0, 0), LP(10, 4));
  EXPECT_EQ(slope.XAtY(1, &xs), 1);
  EXPECT_EQ(xs, 2);  // 2.5 rounds down
  EXPECT_EQ(slope.XAtY(5, &xs), 0);
  // A level vector has no single x at its y; the x of its start is given.
  EXPECT_EQ(VECTOR(LP(0, 3), LP(9, 3)).XAtY(3, &xs), 1);
  EXPECT_EQ(xs, 0);
  EXPECT_DOUBLE_EQ(v.DistanceRatio(DP(25, 0)), 0.25);
  EXPECT_EQ(VECTOR().DistanceRatio(DP(1, 1)), 0.0);
}

TEST(Curve, IntersectionsWithSegments) {
  std::vector<std::pair<double, double>> got;
  auto collect = [&](double a, double b) { got.emplace_back(a, b); };
  // With no crossing the callback still gets the whole curve as one piece, so a caller can handle
  // both outcomes alike.
  EXPECT_EQ(kArch.IntersectVector(collect, VECTOR(LP(2000, 0), LP(3000, 0)), 40), 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::make_pair(0.0, 1.0));
  // A vertical line through x = 250 crosses the arch once.
  got.clear();
  EXPECT_EQ(kArch.IntersectVector(collect, VECTOR(LP(250, -100), LP(250, 2000)), 40), 1);
  ASSERT_EQ(got.size(), 2u);
  double t = got[0].second;
  EXPECT_EQ(got[0].first, 0.0);
  EXPECT_EQ(got[1], std::make_pair(t, 1.0));
  EXPECT_NEAR(Eval(kArch, t).x, 250, 1.0);
  // A horizontal line at 600 crosses it twice, symmetrically.
  got.clear();
  // The result says whether there was a crossing, not how many: two crossings also give 1, with
  // three pieces reported.
  EXPECT_EQ(kArch.IntersectVector(collect, VECTOR(LP(-50, 600), LP(1050, 600)), 40), 1);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(Eval(kArch, got[0].second).y, 600, 2.0);
  EXPECT_NEAR(Eval(kArch, got[1].second).y, 600, 2.0);
  EXPECT_NEAR(got[0].second + got[1].second, 1.0, 0.01);
}

TEST(ShortSpline, EvaluationSplitsAndTests) {
  SHORTSPLINE q(LP(0, 0), LP(100, 200), LP(200, 0));
  EXPECT_EQ(q.PointAtDouble(0.5), DP(100, 100));
  EXPECT_EQ(q.PointAt(0.25), LP(50, 75));
  EXPECT_EQ(q.LeftPart(0.5), SHORTSPLINE(LP(0, 0), LP(50, 100), LP(100, 100)));
  EXPECT_EQ(q.RightPart(0.5).p0, LP(100, 100));
  SHORTSPLINE back = q.Section(0.75, 0.25);
  EXPECT_EQ(back.p0, q.Section(0.25, 0.75).p2);
  // The cubic's handles lie two thirds of the way to the control point: 200 / 3 is cut to 66 and
  // 400 / 3 to 133.
  EXPECT_EQ(q.EquivalentCubic(), CURVE(LP(0, 0), LP(66, 133), LP(133, 133), LP(200, 0)));
  EXPECT_EQ(q.ControlBounds(), __RECT<long>(0, 0, 200, 200));
  DP n = q.UnitNormalAt(0.5);
  EXPECT_NEAR(n.y, -1, 1e-12);

  LP pts[40], half[40];
  int k = q.Flatten(pts, 40);
  SHORTSPLINE doubled(LP(0, 0), LP(200, 400), LP(400, 0));
  EXPECT_EQ(doubled.FlattenDoubled(half, 40), k);
  EXPECT_EQ(half[k - 1], LP(200, 0));

  TOLERANCETEST probe(100, 99, 2);
  EXPECT_TRUE(q.HitTest(&probe, 40));
  EXPECT_NEAR(probe.t, 0.5, 0.02);
  EXPECT_EQ(probe.count, 1);

  // Intersections: the segment is in ordinary coordinates, the spline doubled.
  std::vector<std::pair<double, double>> got;
  int found = doubled.IntersectVector([&](double a, double b) { got.emplace_back(a, b); },
                                      VECTOR(LP(50, -10), LP(50, 200)), 40);
  EXPECT_EQ(found, 1);
  ASSERT_EQ(got.size(), 2u);
  // x = 50 in ordinary coordinates is 100 on the doubled spline.
  EXPECT_NEAR(doubled.PointAtDouble(got[0].second).x, 100, 1.0);
}

TEST(StraddleSide, Cases) {
  DP su, sw;
  EXPECT_EQ(StraddleSide({1, 0}, {1, -1}, {1, 1}, &su, &sw), 1);
  EXPECT_EQ(su, DP(1, 1));
  // Exchanging the last two vectors flips the sign of the result.
  EXPECT_EQ(StraddleSide({1, 0}, {1, 1}, {1, -1}, &su, &sw), -1);
  EXPECT_EQ(StraddleSide({1, 0}, {1, 1}, {1, 2}, &su, &sw), 0);    // same side
  EXPECT_EQ(su.y, 1);                                              // the cross member is written
  EXPECT_EQ(StraddleSide({1, 0}, {-1, 1}, {1, -1}, &su, &sw), 0);  // behind
}

}  // namespace
