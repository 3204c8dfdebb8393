/*
 * Checks two opposite conversions of outline curves: quadratic runs fitted with cubics, and cubics
 * turned into quadratic B-splines. Recording subclasses take the output callbacks, so each test
 * feeds points or curves in and then inspects the recorded vectors. Where the exact result isn't
 * fixed, both sides are sampled densely and the largest gap from the input to the output is held
 * under a limit in font units. The sampling helpers rely on correct ordering and end points, which
 * the randomized tests assert before measuring.
 */
#include "model/outline/curve_fitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "model/outline/contour.h"
#include "model/outline/contour_iterator.h"
#include "model/outline/to_bspline.h"

namespace {

struct Sink : CONTOUR_ITERATOR {
  std::vector<CURVE> curves;
  std::vector<LONGPOINT> lines;
  int moves = 0, closes = 0;
  LONGPOINT cur;
  void Begin() override {}
  void Move(LONGPOINT p, int) override {
    ++moves;
    cur = p;
  }
  void Line(LONGPOINT p) override {
    lines.push_back(p);
    cur = p;
  }
  // Forwarding only the end point puts both kinds of straight callback into lines, so one
  // emptiness check covers both.
  void Segment(const LONGPOINT s[2]) override { Line(s[1]); }
  void Curve(LONGPOINT a, LONGPOINT b, LONGPOINT c, LONGPOINT d) override {
    curves.emplace_back(a, b, c, d);
    cur = d;
  }
  void Quad(LONGPOINT, LONGPOINT, LONGPOINT, int) override {}
  void Close() override { ++closes; }
  void End() override {}
};

double Dist(DOUBLEPOINT a, DOUBLEPOINT b) { return DOUBLEPOINT::Distance(a, b); }

// Distance from p to the polyline through the samples.
double ToPolyline(DOUBLEPOINT p, const std::vector<DOUBLEPOINT>& s) {
  double best = 1e18;
  // Writing i + 1 < size keeps an empty vector from wrapping the unsigned count. With fewer than
  // two samples the result stays 1e18, which fails any tolerance.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    const DOUBLEPOINT d = s[i + 1] - s[i];
    const double len = d.x * d.x + d.y * d.y;
    // len is the squared length, so t is the projection of p as a fraction of the segment: for
    // (0,0) to (10,0) and p = (5,3), t = 50 / 100 = 0.5 and the distance is 3. Equal neighbouring
    // samples, which occur wherever two curves join, would divide by zero without the test.
    double t = len > 0 ? ((p.x - s[i].x) * d.x + (p.y - s[i].y) * d.y) / len : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, Dist(p, s[i] + d * t));
  }
  return best;
}

// Largest distance from samples of the quadratic arcs of a run to the
// nearest sample of the fitted curves.
double RunDeviation(const std::vector<LONGPOINT>& run, const std::vector<CURVE>& fitted) {
  std::vector<DOUBLEPOINT> samples;
  for (const CURVE& c : fitted)
    for (int i = 0; i <= 400; ++i) samples.push_back(c.PointAtDouble(i / 400.0));
  double worst = 0;
  // The first and last points of the run are on-curve and everything between is off-curve, one arc
  // each. An empty run would wrap n.
  const size_t n = run.size() - 1;
  for (size_t i = 1; i < n; ++i) {
    const DOUBLEPOINT q = DOUBLEPOINT::FromLong(run[i]);
    // Between two off-curve points the on-curve point is implied at their midpoint: (10,10) and
    // (20,10) meet at (15,10), which ends one arc and starts the next.
    const DOUBLEPOINT s = i == 1 ? DOUBLEPOINT::FromLong(run[0]) : (DOUBLEPOINT::FromLong(run[i - 1]) + q) * 0.5;
    const DOUBLEPOINT e = i == n - 1 ? DOUBLEPOINT::FromLong(run[n]) : (q + DOUBLEPOINT::FromLong(run[i + 1])) * 0.5;
    for (int k = 0; k <= 20; ++k) {
      const double t = k / 20.0;
      const DOUBLEPOINT p = s * ((1 - t) * (1 - t)) + q * (2 * t * (1 - t)) + e * (t * t);
      worst = std::max(worst, ToPolyline(p, samples));
    }
  }
  return worst;
}

}  // namespace

TEST(CurveFitter, SingleOffCurvePointIsExact) {
  Sink s;
  CURVE_FITTER f(&s);
  f.StartContour({0, 0});
  f.AddPoint({3, 3}, 0);
  f.AddPoint({6, 0}, 1);
  // Finish isn't called here, so the on-curve point alone must make the fitter deliver the curve.
  ASSERT_EQ(s.curves.size(), 1u);
  // Raising the degree puts each handle two thirds of the way from its end point to (3,3): 2/3 of
  // 3 gives (2,2), and from (6,0) it gives (4,2).
  EXPECT_EQ(s.curves[0], CURVE({0, 0}, {2, 2}, {4, 2}, {6, 0}));
}

TEST(CurveFitter, DegenerateContours) {
  Sink s;
  CURVE_FITTER f(&s);
  f.StartContour({5, 5});
  f.AddPoint({5, 5}, 1);  // zero-length line: dropped
  f.Finish();
  EXPECT_EQ(s.moves, 1);
  EXPECT_EQ(s.closes, 1);
  EXPECT_TRUE(s.lines.empty());
  EXPECT_TRUE(s.curves.empty());
}

TEST(CurveFitter, RunsStayWithinToleranceOfTheArcs) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> d(-400, 400);
  for (int trial = 0; trial < 60; ++trial) {
    // Gives 2 to 10 off-curve points, so the single-point case with its exact answer stays out.
    const int offs = 2 + trial % 9;
    std::vector<LONGPOINT> run{{0, 0}};
    // A wavy run: off-curve points along a rough circle plus noise.
    for (int i = 1; i <= offs; ++i) {
      const double a = i * 0.5;
      run.push_back({int(1000 * std::cos(a)) + d(rng) / 8, int(1000 * std::sin(a)) + d(rng) / 8});
    }
    run.push_back({d(rng), d(rng)});
    Sink s;
    CURVE_FITTER f(&s);
    f.StartContour(run[0]);
    for (size_t i = 1; i + 1 < run.size(); ++i) f.AddPoint(run[i], 0);
    f.AddPoint(run.back(), 1);
    // Must stop the test here, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(s.curves.empty());
    EXPECT_EQ(s.curves.front().p0, run.front());
    EXPECT_EQ(s.curves.back().p3, run.back());
    for (size_t i = 1; i < s.curves.size(); ++i) EXPECT_EQ(s.curves[i].p0, s.curves[i - 1].p3);
    EXPECT_LT(RunDeviation(run, s.curves), 3.0) << "trial " << trial;
  }
}

TEST(CurveFitter, LongRunShrinksBufferAtFinish) {
  Sink s;
  CURVE_FITTER f(&s);
  f.StartContour({0, 0});
  // No on-curve point interrupts these 300, so the fitter has to hold them all as one run until
  // Finish closes it back to the start point.
  for (int i = 1; i <= 300; ++i) f.AddPoint({i * 10, (i % 2) * 10}, 0);
  EXPECT_GT(f.capacity, 256);
  f.Finish();
  EXPECT_EQ(f.capacity, 256);
  EXPECT_EQ(s.closes, 1);
  EXPECT_EQ(s.curves.back().p3, LONGPOINT(0, 0));
}

namespace {

struct Collect : CURVE_TO_BSPLINE {
  std::vector<std::pair<LONGPOINT, int>> out;
  void OutputPoint(LONGPOINT p, int on) override { out.emplace_back(p, on); }
};

// Largest distance from the cubic to the quadratic B-spline (sampled).
double SplineDeviation(const CURVE& c, const std::vector<std::pair<LONGPOINT, int>>& pts) {
  std::vector<DOUBLEPOINT> samples;
  DOUBLEPOINT start = DOUBLEPOINT::FromLong(c.p0);
  for (size_t i = 0; i < pts.size(); ++i) {
    if (pts[i].second) {
      samples.push_back(DOUBLEPOINT::FromLong(pts[i].first));
      start = DOUBLEPOINT::FromLong(pts[i].first);
      continue;
    }
    const DOUBLEPOINT q = DOUBLEPOINT::FromLong(pts[i].first);
    // Reads one past the current point, so an off-curve point must never be last; callers assert
    // an on-curve end first.
    const DOUBLEPOINT nx = DOUBLEPOINT::FromLong(pts[i + 1].first);
    const DOUBLEPOINT e = pts[i + 1].second ? nx : (q + nx) * 0.5;
    for (int k = 0; k <= 50; ++k) {
      const double t = k / 50.0;
      samples.push_back(start * ((1 - t) * (1 - t)) + q * (2 * t * (1 - t)) + e * (t * t));
    }
    start = e;
  }
  double worst = 0;
  for (int k = 0; k <= 200; ++k) {
    const DOUBLEPOINT p = c.PointAtDouble(k / 200.0);
    worst = std::max(worst, ToPolyline(p, samples));
  }
  return worst;
}

}  // namespace

TEST(ToBSpline, RaisedQuadraticGivesOnePoint) {
  Collect c;
  c.Start({0, 0});
  // Both ends give the same q: (3 * p1 - p0) / 2 = (60, 120) / 2, and (3 * p2 - p3) / 2 = (60,
  // 120) / 2.
  c.Convert(CURVE({0, 0}, {20, 40}, {40, 40}, {60, 0}));  // q = (30, 60)
  ASSERT_EQ(c.out.size(), 3u);
  EXPECT_EQ(c.out[1], std::make_pair(LONGPOINT(30, 60), 0));
  EXPECT_EQ(c.out[2], std::make_pair(LONGPOINT(60, 0), 1));
}

TEST(ToBSpline, StraightCurveGivesNoOffCurvePoint) {
  Collect c;
  c.Start({0, 0});
  c.Convert(CURVE({0, 0}, {10, 10}, {20, 20}, {30, 30}));
  ASSERT_EQ(c.out.size(), 2u);
  EXPECT_EQ(c.out[1], std::make_pair(LONGPOINT(30, 30), 1));
}

TEST(ToBSpline, ConversionsFollowTheCurve) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> d(-1000, 1000);
  for (int trial = 0; trial < 200; ++trial) {
    CURVE cv({d(rng), d(rng)}, {d(rng), d(rng)}, {d(rng), d(rng)}, {d(rng), d(rng)});
    if (trial % 10 == 0) cv.p1 = cv.p0;  // retracted handles
    if (trial % 10 == 1) cv.p2 = cv.p3;
    Collect c;
    c.Start(cv.p0);
    c.Convert(cv);
    ASSERT_EQ(c.out.back(), std::make_pair(cv.p3, 1));
    int offs = 0;
    for (const auto& p : c.out) offs += !p.second;
    EXPECT_LE(offs, 11);
    // Results with 10 or 11 off-curve points get the looser limit, as the cap on points can leave
    // more error there.
    EXPECT_LT(SplineDeviation(cv, c.out), offs >= 10 ? 8.0 : 3.0) << "trial " << trial;
  }
}

TEST(ToBSpline, MastersGetTheSameCount) {
  CONTOUR target(2);
  TO_BSPLINE_MM mm(&target);
  const CURVE curves[2] = {CURVE({0, 0}, {20, 40}, {40, 40}, {60, 0}),       // one point fits
                           CURVE({0, 0}, {0, 300}, {300, -300}, {300, 0})};  // needs more
  // The 2 counts masters, not successive curves: both entries describe the same segment, and each
  // node holds a position for either master.
  mm.Convert(curves, 2);
  ASSERT_GE(target.nodeCount, 2);
  EXPECT_EQ(target.GetNode(target.nodeCount - 1)->Type(), nLINE);
  for (int i = 0; i + 1 < target.nodeCount; ++i) EXPECT_EQ(target.GetNode(i)->Type(), nOFF);
  const NODE* last = target.GetNode(target.nodeCount - 1);
  EXPECT_EQ(last->X(0, 1, 2), 300);
  EXPECT_EQ(last->X(0, 0, 2), 60);
}
