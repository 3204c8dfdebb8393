#include "base/curve_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DP = DOUBLEPOINT;
using LP = LONGPOINT;

double MaxPointDistance(const CURVE& a, const CURVE& b) {
  return std::max(
      {LP::Distance(a.p0, b.p0), LP::Distance(a.p1, b.p1), LP::Distance(a.p2, b.p2), LP::Distance(a.p3, b.p3)});
}

// Largest distance from dense samples of `want` to the fitted curve.
double ShapeDeviation(const CURVE& want, const CURVE& got) {
  double worst = 0;
  for (int i = 0; i <= 400; ++i) {
    DP p = want.PointAtDouble(i / 400.0);
    double best = 1e300;
    for (int j = 0; j <= 2000; ++j) best = std::min(best, DP::Distance(p, got.PointAtDouble(j / 2000.0)));
    worst = std::max(worst, best);
  }
  return worst;
}

TEST(ArcFitter, StraightPathAndEmptyPath) {
  ARC_FITTER f;
  f.Start(LP(0, 0));
  f.AddPoint(DP(300, 0));
  EXPECT_EQ(f.FitCurve({0, 0}, {0, 0}), CURVE(LP(0, 0), LP(100, 0), LP(200, 0), LP(300, 0)));
  EXPECT_EQ(f.status, 1);
  ARC_FITTER g;
  g.Start(LP(7, 8));
  EXPECT_EQ(g.FitCurve({0, 0}, {0, 0}), CURVE(LP(7, 8), LP(7, 8), LP(7, 8), LP(7, 8)));
}

TEST(ArcFitter, SegmentMomentsMatchTheClosedRecurrence) {
  // The recurrence for a straight piece from s0 to s1 gives the factors of
  // P1 (c) and P0 (d) order by order; compare both ways of integrating.
  double s0 = 37.5, s1 = 412.25, h = s1 - s0;
  DP P0(3, -8), P1(250, 90);
  ARC_FITTER f;
  f.Start(DP(0, 0));
  f.AddSegmentTo(s0, P0);  // a first piece so that s0 > 0
  DP before[5];
  for (int m = 0; m < 5; ++m) before[m] = f.moments[m];
  f.AddSegmentTo(s1, P1);
  double a = s0 * h, b = a + h * s1, c = h * s1 + b, d = a + b;
  for (int m = 1; m <= 5; ++m) {
    if (m > 1) {
      a = a * s0;
      double e = s0 * d;
      b = s1 * b + a;
      d = b + e;
      c = b + s1 * c;
    }
    DP want = P1 * c + P0 * d;
    DP got = f.moments[m - 1] - before[m - 1];
    EXPECT_NEAR(got.x, want.x, std::fabs(want.x) * 1e-12) << m;
    EXPECT_NEAR(got.y, want.y, std::fabs(want.y) * 1e-12) << m;
  }
}

TEST(ArcFitter, OneCubicIsReproduced) {
  for (const CURVE& c : {CURVE(LP(0, 0), LP(100, 400), LP(500, 400), LP(600, 0)),
                         CURVE(LP(-50, 20), LP(300, 30), LP(310, 700), LP(320, 900))}) {
    ARC_FITTER f;
    f.Start(c.p0);
    f.AddCurve(c);
    EXPECT_LE(MaxPointDistance(f.FitCurve({0, 0}, {0, 0}), c), 1.0);
    // Given the true tangents the fit is the same curve.
    ARC_FITTER g;
    g.Start(c.p0);
    g.AddCurve(c);
    EXPECT_LE(MaxPointDistance(g.FitCurve(c.StartTangent(), c.EndTangent()), c), 1.0);
  }
}

TEST(ArcFitter, SampledCubicIsReproduced) {
  CURVE c(LP(0, 0), LP(150, 500), LP(650, 520), LP(800, 100));
  // Samples placed at their curve parameter: the plain fit reproduces it.
  ARC_FITTER f;
  f.Start(c.p0);
  for (int i = 1; i <= 200; ++i) f.AddSegmentTo(i / 200.0, c.PointAtDouble(i / 200.0));
  CURVE fit = f.FitCurve({0, 0}, {0, 0});
  EXPECT_EQ(fit.p0, c.p0);
  EXPECT_EQ(fit.p3, c.p3);
  EXPECT_LE(MaxPointDistance(fit, c), 2.0);
  // Samples placed by arc length (the usual case): the refinement
  // re-parametrises them against the fitted curve.
  ARC_FITTER g(c.p0);
  LP prev = c.p0;
  for (int i = 1; i <= 60; ++i) {
    LP p = c.PointAt(i / 60.0);
    LP third = LP::Divide(LP::Subtract(p, prev), 3);
    g.AddCurveRecorded(CURVE(prev, LP::Add(prev, third), LP::Subtract(p, third), p));
    prev = p;
  }
  CURVE refined = g.FitRefined({0, 0}, {0, 0}, 30);
  EXPECT_LE(ShapeDeviation(c, refined), 3.0);  // the samples themselves are rounded
}

TEST(ArcFitter, RefinementImprovesAPoorlyParametrisedPath) {
  // The path: the cubic cut into pieces of very different arc lengths
  // whose speed differs from the arc-length parametrisation.
  CURVE c(LP(0, 0), LP(0, 600), LP(900, 600), LP(400, 0));
  const double cuts[] = {0, 0.05, 0.1, 0.5, 0.55, 0.9, 1.0};
  auto fitWith = [&](int iterations) {
    ARC_FITTER f(c.p0);
    for (int i = 1; i < 7; ++i) f.AddCurveRecorded(c.Section(cuts[i - 1], cuts[i]));
    CURVE out = f.FitRefined({0, 0}, {0, 0}, iterations);
    EXPECT_FALSE(f.IsRecording());
    EXPECT_EQ(f.items, nullptr);
    EXPECT_EQ(f.pool.blockCount, 0);
    return out;
  };
  CURVE plain = fitWith(0), refined = fitWith(20);
  EXPECT_LE(ShapeDeviation(c, refined), ShapeDeviation(c, plain));
  EXPECT_LE(ShapeDeviation(c, refined), 4.0);

  // One recorded item: the plain fit, pool freed.
  ARC_FITTER one(c.p0);
  one.AddCurveRecorded(c);
  CURVE single = one.FitRefined({0, 0}, {0, 0}, 5);
  EXPECT_LE(MaxPointDistance(single, c), 1.0);
  EXPECT_EQ(one.pool.blockCount, 0);
}

TEST(CurveMerge, KeepsEndsAndJoinsSplitHalves) {
  CURVE c(LP(0, 0), LP(120, 480), LP(560, 500), LP(700, 60));
  CURVE left = c.LeftPart(0.4), right = c.RightPart(0.4);
  CURVE merged = left;
  merged.Merge(right, 1, 1);
  EXPECT_EQ(merged.p0, c.p0);
  EXPECT_EQ(merged.p3, c.p3);
  // The halves keep their own parametrisations (no refinement runs), so
  // the join is close but not exact.
  EXPECT_LE(ShapeDeviation(c, merged), 10.0);
  CURVE free = left;
  free.Merge(right, 0, 0);
  EXPECT_EQ(free.p0, c.p0);
  EXPECT_EQ(free.p3, c.p3);
  EXPECT_LE(ShapeDeviation(c, free), 10.0);
}

TEST(ResidualFitter, ResidualMeasuresTheFit) {
  RESIDUAL_FITTER r;
  r.Start(LP(0, 0));
  for (int i = 1; i <= 10; ++i) r.AddPoint(LP(30 * i, 0));
  CURVE line = r.FitWithResidual({0, 0}, {0, 0});
  EXPECT_EQ(line, CURVE(LP(0, 0), LP(100, 0), LP(200, 0), LP(300, 0)));
  EXPECT_EQ(r.pointCount, 10);
  EXPECT_NEAR(r.residual, 0, 1e-3);
  EXPECT_EQ(r.fittedLength, 300);

  // A right angle cannot be one cubic: the residual is large.
  RESIDUAL_FITTER corner;
  corner.Start(LP(0, 0));
  corner.AddPoint(LP(0, 300));
  corner.AddPoint(LP(300, 300));
  corner.FitWithResidual({0, 0}, {0, 0});
  EXPECT_GT(corner.residual, 1e5);

  // A cubic fed as a curve fits with (almost) no residual.
  CURVE c(LP(0, 0), LP(100, 400), LP(500, 400), LP(600, 0));
  RESIDUAL_FITTER k;
  k.Start(c.p0);
  k.AddCurve(c);
  CURVE fit = k.FitWithResidual({0, 0}, {0, 0});
  EXPECT_LE(MaxPointDistance(fit, c), 1.0);
  EXPECT_LT(k.residual, corner.residual * 1e-3);
  EXPECT_GE(k.residual, -1.0);

  RESIDUAL_FITTER empty;
  empty.Start(LP(4, 5));
  EXPECT_EQ(empty.FitWithResidual({0, 0}, {0, 0}), CURVE(LP(4, 5), LP(4, 5), LP(4, 5), LP(4, 5)));
  EXPECT_EQ(empty.residual, 0);
}

}  // namespace
