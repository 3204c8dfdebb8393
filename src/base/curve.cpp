/*
 * Evaluates, splits, measures, flattens and probes single outline pieces: straight segments,
 * cubics and quadratics. Much of it rests on FlattenWith, which steps along a cubic in integers
 * and emits the corners of its rounded polyline, each with the step that reached it. Hit tests and
 * curve intersections put the start in front as record 0, work on that polyline, and turn steps
 * back into curve parameters by dividing by the last record's step. Quadratics take the same path
 * through their equivalent cubic. The caller's probe carries its fields from one test to the next.
 */
#include "base/curve.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"
#include "base/sys_utils.h"

namespace {

using DP = DOUBLEPOINT;

DP D(LONGPOINT p) { return DP::FromLong(p); }
LONGPOINT Sub(LONGPOINT a, LONGPOINT b) { return LONGPOINT::Subtract(a, b); }
LONGPOINT AddL(LONGPOINT a, LONGPOINT b) { return LONGPOINT::Add(a, b); }
DP Lerp(DP a, DP b, double t) { return {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y}; }

// ---- flattening -------------------------------------------------------------
//
// Forward differences in fixed point: positions are offsets from p0 scaled
// by N = n^3, with N / 2 added so that F / N rounds. The accumulators are
// 64-bit and carry a large positive offset, so the division floors and
// nothing wraps for any coordinates IsTooLarge lets through (32-bit
// accumulators would be exact only within 32,767 units of p0; within that
// range the results are the same). The output keeps the corners of the
// rounded polyline and its end point, dropping wiggles where rounding turns
// against the true curve.

struct Stepper {
  static constexpr int64_t kOffset = int64_t(1) << 23;
  int64_t N = 1;
  double Nd = 1;  // N as a double, for Position
  int64_t F[2], D1[2], D2[2], D3[2];

  // With t = i / n, the offset from p0 times n^3 is 3n^2 a i + 3n b i^2 + A i^3; D1, D2 and D3 are
  // its differences at i = 0. For one axis with values 0, 0, 0, 8 and n = 2 they are 8, 48 and 48,
  // so the positions come out as 1 and then 8, the exact end.
  void Init(const CURVE& c, int n) {
    N = int64_t(n) * n * n;
    Nd = double(N);
    LONGPOINT a = Sub(c.p1, c.p0);
    LONGPOINT b = Sub(Sub(c.p2, c.p1), a);
    LONGPOINT A = AddL(Sub(Sub(c.p3, c.p2), LONGPOINT::Multiply(Sub(c.p2, c.p1), 2)), a);
    int64_t av[2] = {a.x, a.y}, bv[2] = {b.x, b.y}, Av[2] = {A.x, A.y};
    for (int k = 0; k < 2; ++k) {
      F[k] = N * kOffset + N / 2;
      D1[k] = 3 * n * n * av[k] + 3 * n * bv[k] + Av[k];
      D2[k] = 6 * n * bv[k] + 6 * Av[k];
      D3[k] = 6 * Av[k];
    }
  }
  void Step() {
    // Each accumulator takes the next one's old value, so F must move before D1, and D1 before D2.
    for (int k = 0; k < 2; ++k) {
      F[k] += D1[k];
      D1[k] += D2[k];
      D2[k] += D3[k];
    }
  }
  // The rounded offset from p0: F / N, floored. F is positive and below
  // 2^41 (N at most 40^3, positions within 2^23 of p0), so it is exact as
  // a double, and a quotient F / N that is no integer lies at least 1 / N
  // from one, far more than the rounding of the division can move it: the
  // truncated double quotient is the integer one, at half the cost of a
  // 64-bit integer division.
  LONGPOINT Position() const {
    return {int32_t(int64_t(double(F[0]) / Nd) - kOffset), int32_t(int64_t(double(F[1]) / Nd) - kOffset)};
  }
  // The unrounded offset, scaled by N: integer differences of these are
  // exact, so the turn of a straight piece comes out exactly 0.
  DP Exact() const { return {double(F[0] - N * kOffset), double(F[1] - N * kOffset)}; }
};

template <class Emit>
int FlattenWith(const CURVE& c, int steps, Emit emit) {
  // The end is emitted even when the count returned is 0 (p3 equal to p0), so the buffer needs
  // room for it and must be read by the count.
  auto endOnly = [&]() {
    emit(c.p3, 1);
    return c.p3 == c.p0 ? 0 : 1;
  };
  if (c.IsTooLarge()) return endOnly();
  LONGPOINT a = Sub(c.p1, c.p0), b = Sub(c.p2, c.p1), e = Sub(c.p3, c.p2);
  int64_t d = Dot(a, a) + Dot(b, b) + Dot(e, e);
  if (d <= 1) return endOnly();
  int64_t m = steps < 0 ? 0 : steps;
  int n;
  // The test is 0.75 sqrt(d) <= m, squared, so a count taken from the size stays within the
  // caller's limit. Three legs of length 10 give d = 300 and n = ceil(12.99 - 0.5) = 13; with
  // steps = 10 the bound is 177, so n = 10. For the smallest d the formula would give 1, hence the
  // fixed 2.
  if (d <= 16 * m * m / 9)
    n = d < 12 ? 2 : int(std::ceil(0.75 * std::sqrt(double(d)) - 0.5));
  else
    n = int(m);
  n = std::min(n, kMaxFlattenSteps);
  // A limit of 0 or less writes nothing here, not even the end point.
  if (n <= 0) return 0;

  Stepper st;
  st.Init(c, n);
  const LONGPOINT S(0, 0);  // the start, as an offset from p0
  const DP startExact = st.Exact();
  auto toPoint = [&](LONGPOINT pos) { return AddL(pos, c.p0); };
  int written = 0;
  auto put = [&](LONGPOINT pos, int step) {
    emit(toPoint(pos), step);
    ++written;
  };

  // Leave the start position.
  int i = 0;
  LONGPOINT P1;
  // Steps that still round to the start give no direction to measure a turn from. If all n of them
  // do, the piece ends where it began and leaves no entries.
  do {
    st.Step();
    ++i;
    P1 = st.Position();
  } while (P1 == S && i < n);
  if (P1 == S) return 0;
  int P1step = i;
  DP P1exact = st.Exact();
  // C is the latest corner, held back until the next one is known; Cstep 0 means it is still the
  // start, which is not written. P1 is the newest distinct position.
  LONGPOINT C = S;
  int Cstep = 0;
  DP Cexact = startExact;

  for (++i; i <= n; ++i) {
    st.Step();
    LONGPOINT P2 = st.Position();
    if (P2 == P1) continue;
    DP P2exact = st.Exact();
    LONGPOINT u = Sub(P1, C), v = Sub(P2, P1);
    int64_t cr = Cross(u, v);
    double ex = Cross(P1exact - Cexact, P2exact - P1exact);
    // The turn at P1 counts when the rounded and unrounded paths agree on its direction, or when
    // the path doubles back.
    bool corner = (cr > 0 && ex >= 0) || (cr < 0 && ex <= 0) || Dot(u, v) < 0;
    if (corner) {
      // The held corner is left out if the start, C and P1 lie on one line.
      if (Cstep != 0 && Cross(Sub(C, S), Sub(P1, C)) != 0) put(C, Cstep);
      C = P1;
      Cstep = P1step;
      Cexact = P1exact;
    }
    P1 = P2;
    P1step = i;
    P1exact = P2exact;
  }
  // After n steps F / N is exactly p3 - p0, so L is the end point even if the last steps did not
  // move. Its step can then be below n, which is why users of the records take the last record's
  // step as t = 1.
  LONGPOINT L = P1;
  if (Cstep != 0 && (Cross(Sub(L, C), Sub(C, S)) != 0 || Dot(Sub(L, C), Sub(C, S)) < 0)) put(C, Cstep);
  put(L, P1step);
  return written;
}

// Touching edges count, so the flat box of a horizontal or vertical segment can still meet
// another.
bool Overlap(const __RECT<long>& a, const __RECT<long>& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Walks the flattening records (record 0 the start, k < 0 when the piece
// cannot meet the segment) and calls back over the parameter intervals
// between the crossings; paramOf turns a crossing into the piece's t.
template <class ParamOf>
int CrossRecords(const FLATTENRECORD* rec, int k, const VECTOR& segment, ParamSpanFn callback, ParamOf paramOf) {
  if (k < 0) {
    callback(0.0, 1.0);
    return 0;
  }
  // With k = 0 the loop is skipped and the closing call reports (0, 1), the same outcome as for k
  // < 0.
  double n = k > 0 ? rec[k].step : 1;
  double prev = 0.0;
  bool found = false;
  for (int i = 1; i <= k; ++i) {
    VECTOR piece(LONGPOINT(rec[i - 1].x, rec[i - 1].y), LONGPOINT(rec[i].x, rec[i].y));
    DP X;
    double along;
    if (!VECTOR::Intersect(piece, segment, &X, &along)) continue;
    // A crossing through a polyline vertex meets both pieces at it: count
    // it once, at the end of the earlier piece.
    if (along == 0 && i > 1) continue;
    found = true;
    double t = paramOf(piece, i, X, n);
    callback(prev, t);
    prev = t;
  }
  if (prev < 1.0) callback(prev, 1.0);
  return found ? 1 : 0;
}

// Steps 3 to 6 of a hit test over flattening records (record 0 the start).
// Returns the parameter found through *t (in [0, 1]) when any.
bool NearestOnRecords(const FLATTENRECORD* rec, int k, TOLERANCETEST* probe, bool storeIndex, double* t) {
  // The largest 32-bit value marks that nothing was found.
  probe->distanceSquared = 2147483647.0;
  probe->t = 0;
  int32_t z = 0;
  for (int i = 1; i <= k; ++i) {
    // d runs from the piece's end back to its start, so s / dd is a fraction counted from the end,
    // and probe->t holds steps back from z until the final division. For records (0, 0) at step 0
    // and (10, 0) at step 4 with the probe at (3, 2): s = 70, dd = 100, squared distance 400 / 100
    // = 4, 2.8 steps back, result (4 - 2.8) / 4 = 0.3.
    LONGPOINT d(rec[i - 1].x - rec[i].x, rec[i - 1].y - rec[i].y);
    LONGPOINT w(probe->x - rec[i].x, probe->y - rec[i].y);
    int64_t s = Dot(d, w), dd = Dot(d, d);
    if (s > 0 && s < dd) {
      double cr = double(Cross(d, w));
      double dist = RoundToLong(cr * cr / double(dd));
      if (dist < probe->distanceSquared) {
        probe->distanceSquared = dist;
        z = rec[i].step;
        probe->t = (double(s) / double(dd)) * (rec[i].step - rec[i - 1].step);
        if (storeIndex) probe->count = i - 1;
      }
    } else if (s <= 0) {
      // The foot lies past the piece's end, so the vertex itself is the candidate. The last vertex
      // is excluded and the first is not tried, so a probe beyond either end of the polyline may
      // find nothing.
      double dist = double(Dot(w, w));
      if (i < k && dist < probe->distanceSquared) {
        probe->distanceSquared = dist;
        z = rec[i].step;
        probe->t = 0;
        if (storeIndex) probe->count = i - 1;
      }
    }
  }
  if (probe->distanceSquared < 2147483647.0 && k >= 1 && rec[k].step != 0) {
    probe->t = (z - probe->t) / rec[k].step;
    *t = probe->t;
    return true;
  }
  return false;
}

bool InflatedContains(__RECT<long> r, int32_t tol, int32_t x, int32_t y) {
  // The edges are widened in 64 bits so that adding the tolerance cannot wrap.
  return int64_t(r.left) - tol <= x && x <= int64_t(r.right) + tol && int64_t(r.top) - tol <= y &&
         y <= int64_t(r.bottom) + tol;
}

}  // namespace

// ---- TOLERANCETEST -----------------------------------------------------------

bool TOLERANCETEST::TestPolyline(const FLATTENRECORD* rec, int k) {
  double found;
  // The answer is read from distanceSquared, which the search resets first, so a probe can be used
  // again.
  NearestOnRecords(rec, k, this, true, &found);
  return distanceSquared <= toleranceSquared;
}

// ---- VECTOR -----------------------------------------------------------------

DOUBLEPOINT VECTOR::PointAt(double t) const { return Lerp(D(p0), D(p1), t); }

DOUBLEPOINT VECTOR::UnitNormal() const {
  LONGPOINT d = Sub(p1, p0);
  return DP(d.y, -d.x).Normalize();
}

bool VECTOR::Project(TOLERANCETEST* probe) const {
  LONGPOINT d = Sub(p1, p0);
  LONGPOINT w(probe->x - p0.x, probe->y - p0.y);
  ++probe->count;
  int64_t s = Dot(d, w), dd = Dot(d, d);
  // A foot outside the segment, or on an end of it, changes nothing but count. A foot inside but
  // too far away fills the result fields and still returns false.
  if (!(s > 0 && s < dd)) return false;
  probe->t = double(s) / double(dd);
  probe->projected = PointAt(probe->t);
  probe->distanceSquared = DP::SquaredDistance(probe->projected, probe->Point());
  return probe->distanceSquared <= probe->toleranceSquared;
}

int VECTOR::XAtY(int32_t y, int32_t* x) const {
  if (p0.y == y) {
    *x = p0.x;
    return 1;
  }
  if (p1.y == y) {
    *x = p1.x;
    return 1;
  }
  if (p0.y == p1.y || y < std::min(p0.y, p1.y) || y > std::max(p0.y, p1.y)) return 0;
  // Interpolating from the end with the smaller y gives a segment and its reverse the same x
  // between their ends.
  const LONGPOINT& a = p0.y < p1.y ? p0 : p1;
  const LONGPOINT& b = p0.y < p1.y ? p1 : p0;
  *x = Wrap32(int64_t(a.x) +
              RoundToLong(double(int64_t(b.x) - a.x) * double(int64_t(y) - a.y) / double(int64_t(b.y) - a.y)));
  return 1;
}

int VECTOR::Intersect(const VECTOR& a, const VECTOR& b, DOUBLEPOINT* point, double* t) {
  if (!Overlap(a.Bounds(), b.Bounds())) return 0;
  LONGPOINT d = Sub(a.p1, a.p0), e = Sub(b.p0, b.p1), w = Sub(b.p0, a.p0);
  // Solves ta * d + s * e = w by Cramer's rule. For a from (0, 0) to (4, 0) and b from (1, -1) to
  // (1, 1), det = 8, s = 4 / 8 and ta = 2 / 8, so they meet at (1, 0). Collinear segments have det
  // 0 too and give no intersection even where they overlap.
  int64_t det = int64_t(e.x) * d.y - int64_t(e.y) * d.x;
  if (det == 0) return 0;
  double s = double(int64_t(d.y) * w.x - int64_t(d.x) * w.y) / double(det);
  double ta = double(int64_t(e.x) * w.y - int64_t(e.y) * w.x) / double(det);
  if (!(s >= 0 && s <= 1 && ta >= 0 && ta <= 1)) return 0;
  if (point) *point = D(a.p0) + DP::FromLong(d) * ta;
  if (t) *t = ta;
  return 1;
}

double VECTOR::DistanceRatio(DOUBLEPOINT p) const {
  double len = DP::SquaredDistance(D(p1), D(p0));
  if (len == 0) return 0.0;
  return std::sqrt(DP::SquaredDistance(p, D(p0)) / len);
}

// ---- CURVE: evaluation and shape --------------------------------------------

DOUBLEPOINT CURVE::PointAtDouble(double t) const {
  double s = 1 - t;
  double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
  return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
}

DOUBLEPOINT CURVE::UnitNormalAt(double t) const {
  double s = 1 - t;
  // These are the weights of the derivative divided by 3; the factor drops out because the normal
  // is scaled to unit length.
  double c0 = -s * s, c1 = s * (1 - 3 * t), c2 = t * (2 - 3 * t), c3 = t * t;
  DP d(c0 * p0.x + c1 * p1.x + c2 * p2.x + c3 * p3.x, c0 * p0.y + c1 * p1.y + c2 * p2.y + c3 * p3.y);
  return DP(d.y, -d.x).Normalize();
}

LONGPOINT CURVE::StartTangent() const {
  // Control points lying on p0 give no direction and are passed over; if all four points coincide,
  // the tangent is zero.
  for (const LONGPOINT* p : {&p1, &p2, &p3})
    if (*p != p0) return Sub(*p, p0);
  return Sub(p3, p0);
}

LONGPOINT CURVE::EndTangent() const {
  for (const LONGPOINT* p : {&p2, &p1, &p0})
    if (*p != p3) return Sub(*p, p3);
  return Sub(p0, p3);
}

std::array<double, 3> CURVE::InflectionCoefficients() const {
  DP a = D(p1) - D(p0), b = D(p2) - D(p1), c = D(p3) - D(p2);
  // Up to constant factors the velocity is a + 2Bt + At^2 and the acceleration B + At; their cross
  // product, collected by powers of t, yields the three coefficients.
  DP B = b - a, A = c - b * 2 + a;
  return {Cross(B, A), Cross(A, a), Cross(a, B)};
}

__RECT<long> CURVE::ControlBounds() const { return __RECT<long>::Union(__RECT<long>(p1, p2), __RECT<long>(p0, p3)); }

__RECT<long> CURVE::Bounds() const {
  __RECT<long> r(p0, p3);
  const int32_t xs[4] = {p0.x, p1.x, p2.x, p3.x}, ys[4] = {p0.y, p1.y, p2.y, p3.y};
  auto extend = [](const int32_t* v, int32_t& lo, int32_t& hi) {
    // A Bezier curve stays within the range of its control values, so an axis whose inner values
    // lie between the ends needs no roots. Otherwise the derivative's roots are tried: for 0, 4,
    // 4, 0 the root is 0.5, the value there 3, and hi becomes 3, not 4.
    if (v[1] >= lo && v[1] <= hi && v[2] >= lo && v[2] <= hi) return;
    double a = double(v[3]) - 3.0 * v[2] + 3.0 * v[1] - v[0];
    double b = 2.0 * (double(v[2]) - 2.0 * v[1] + v[0]);
    double c = double(v[1]) - v[0];
    double roots[2];
    int n = SolveQuadraticUnit(a, b, c, roots);
    for (int i = 0; i < n; ++i) {
      double t = roots[i], s = 1 - t;
      double x = s * s * s * v[0] + 3 * t * s * s * v[1] + 3 * t * t * s * v[2] + t * t * t * v[3];
      if (x < lo) lo = TruncToLong(std::floor(x));
      if (x > hi) hi = TruncToLong(std::ceil(x));
    }
  };
  extend(xs, r.left, r.right);
  extend(ys, r.top, r.bottom);
  return r;
}

double CURVE::ControlPolygonLength() const {
  return LONGPOINT::Distance(p0, p1) + LONGPOINT::Distance(p1, p2) + LONGPOINT::Distance(p2, p3);
}

double CURVE::ArcLength(int steps) const {
  int n = steps < 1 ? 2 : steps + (steps & 1);
  double h = 1.0 / n;
  DP a = D(p1) - D(p0);
  DP B = D(p2) - D(p1) - a;
  DP A = D(p3) - D(p2) - (D(p2) - D(p1)) * 2 + a;
  DP f = a;
  // f is a third of the derivative, advanced by differences. That 3 cancels the 3 in Simpson's h /
  // 3, so the result is plain h * sum. An evenly spaced line of length 9 with n = 2 gives 0.5 * (3
  // + 4 * 3 + 3) = 9.
  DP d1 = B * (2 * h) + A * (h * h);
  DP d2 = A * (2 * h * h);
  double sum = f.Length();
  for (int i = 1; i <= n; ++i) {
    f = f + d1;
    d1 = d1 + d2;
    double w = i == n ? 1 : (i & 1 ? 4 : 2);
    sum += w * f.Length();
  }
  return h * sum;
}

bool CURVE::IsStraight() const {
  if (p3 == p0) return false;
  // Doubling the coordinates makes the integer tolerance of 1 mean half a unit. Project also
  // demands feet strictly inside the chord, so a control point lying on an end makes the test
  // fail.
  VECTOR chord(LONGPOINT::Multiply(p0, 2), LONGPOINT::Multiply(p3, 2));
  LONGPOINT q1 = LONGPOINT::Multiply(p1, 2), q2 = LONGPOINT::Multiply(p2, 2);
  TOLERANCETEST t1(q1.x, q1.y, 1), t2(q2.x, q2.y, 1);
  if (!chord.Project(&t1) || !chord.Project(&t2)) return false;
  // Along the chord's minor axis, a curve that leaves or arrives exactly parallel to the major
  // axis is straight only if it is parallel throughout. So (0, 0), (0, 5), (1, 10), (1, 15) fails
  // although both controls lie within half a unit of the chord.
  if (std::llabs(int64_t(p3.x) - p0.x) <= std::llabs(int64_t(p3.y) - p0.y)) {
    if (p1.x != p0.x) return p2.x != p3.x;
    return p2.x == p3.x && p3.x == p0.x;
  }
  if (p1.y != p0.y) return p2.y != p3.y;
  return p2.y == p3.y && p3.y == p0.y;
}

int CURVE::MakeCircular() {
  LONGPOINT T0 = StartTangent(), T1 = EndTangent(), c = Sub(p3, p0);
  double det = double(T0.x) * T1.y - double(T0.y) * T1.x;
  if (det == 0) return 0;
  // Without the factor, u and v reach the point where the two tangent lines meet, so each control
  // goes 0.55197 of the way there. From (0, 0) to (100, 100) with tangents meeting at (100, 0),
  // the controls become (55, 0) and (100, 45).
  double u = 0.55197 * (double(T1.y) * c.x - double(T1.x) * c.y) / det;
  double v = 0.55197 * (double(T0.y) * c.x - double(T0.x) * c.y) / det;
  if (!(u > 0 && v > 0)) return 0;
  DP H1 = D(p0) + D(T0) * u, H2 = D(p3) + D(T1) * v;
  DP move = D(p1) + D(p2) - (H1 + H2);
  // The curve's middle moves by 3/8 of this sum; the limit of two thirds of the chord therefore
  // keeps that shift within a quarter of the chord. A refusal leaves the curve unchanged.
  if (2.25 * Dot(move, move) > double(Dot(c, c))) return 0;
  p1 = H1.Round();
  p2 = H2.Round();
  return 1;
}

// ---- CURVE: splitting ---------------------------------------------------------

CURVE CURVE::LeftPart(double t) const {
  if (t <= 0) return CURVE(p0, p0, p0, p0);
  DP Q0 = Lerp(D(p0), D(p1), t), Q1 = Lerp(D(p1), D(p2), t), Q2 = Lerp(D(p2), D(p3), t);
  DP R0 = Lerp(Q0, Q1, t), R1 = Lerp(Q1, Q2, t), S = Lerp(R0, R1, t);
  // The control next to the cut is rounded as an offset from it: with S = 10.4 and R0 = 7.6 the
  // offset -2.8 becomes -3 and the control 10 - 3 = 7, where rounding it alone would give 8.
  LONGPOINT Sr = S.Round();
  return CURVE(p0, Q0.Round(), AddL(Sr, (R0 - S).Round()), Sr);
}

CURVE CURVE::RightPart(double t) const {
  if (t >= 1) return CURVE(p3, p3, p3, p3);
  DP Q0 = Lerp(D(p0), D(p1), t), Q1 = Lerp(D(p1), D(p2), t), Q2 = Lerp(D(p2), D(p3), t);
  DP R0 = Lerp(Q0, Q1, t), R1 = Lerp(Q1, Q2, t), S = Lerp(R0, R1, t);
  LONGPOINT Sr = S.Round();
  return CURVE(Sr, AddL(Sr, (R1 - S).Round()), Q2.Round(), p3);
}

CURVE CURVE::Section(double a, double b) const {
  if (a == b) {
    LONGPOINT p = PointAt(a);
    return CURVE(p, p, p, p);
  }
  DP E1 = PointAtDouble(a), E2 = PointAtDouble(b);
  DP P0 = D(p0), P1 = D(p1), P2 = D(p2), P3 = D(p3);
  double ua = 1 - a, ub = 1 - b;
  // H1 and H2 are the inner controls computed straight from the original points, so nothing is
  // rounded between two cuts. With a > b the same formulas give the section reversed.
  DP H1 = (P0 * (ua * ub) + P1 * (2 * a * ub + b * ua)) * ua + (P2 * (a * ub + 2 * b * ua) + P3 * (a * b)) * a;
  DP H2 = (P0 * (ua * ub) + P1 * (a * ub + 2 * b * ua)) * ub + (P2 * (2 * a * ub + b * ua) + P3 * (a * b)) * b;
  LONGPOINT e1 = E1.Round(), e2 = E2.Round();
  return CURVE(e1, AddL(e1, (H1 - E1).Round()), AddL(e2, (H2 - E2).Round()), e2);
}

void CURVE::SplitAtExtremes(ParamSpanFn callback, int flags) const {
  double roots[4];
  int count = 0;
  auto addRoots = [&](int32_t v0, int32_t v1, int32_t v2, int32_t v3) {
    double a = double(v3) - 3.0 * v2 + 3.0 * v1 - v0;
    double b = 2.0 * (double(v2) - 2.0 * v1 + v0);
    double c = double(v1) - v0;
    count += SolveQuadraticUnit(a, b, c, roots + count);
  };
  if (flags & kExtremesX) addRoots(p0.x, p1.x, p2.x, p3.x);
  if (flags & kExtremesY) addRoots(p0.y, p1.y, p2.y, p3.y);
  if (count == 0) {
    callback(0.0, 1.0);
    return;
  }
  // At most four roots (two per axis): a plain insertion sort, which also
  // keeps the compiler from reasoning about std::sort's larger blocks.
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && roots[j] < roots[j - 1]; --j) std::swap(roots[j], roots[j - 1]);
  while (count > 0 && PointAt(roots[count - 1]) == p3) --count;
  // Index m stands for the end, t = 1, so the loop also closes the last interval.
  const int m = count;
  auto param = [&](int i) { return i < m ? roots[i] : 1.0; };
  double prevT = 0.0;
  LONGPOINT prevP = p0;
  for (int i = 0; i <= m; ++i) {
    double t = param(i);
    LONGPOINT P = PointAt(t);
    if (P == prevP) continue;
    if ((flags & kMergeShort) && t < 1) {
      // A cut too near the previous one is skipped. Otherwise a run of extremes each close to the
      // next collapses onto its last, which may be the curve's end.
      if (LONGPOINT::SquaredDistance(P, prevP) < 800) continue;
      LONGPOINT Q = PointAt(param(i + 1));
      while (i < m && LONGPOINT::SquaredDistance(Q, P) <= 799) {
        ++i;
        P = Q;
        t = param(i);
        Q = PointAt(param(i + 1));
      }
    }
    callback(prevT, t);
    prevT = t;
    prevP = P;
  }
}

// ---- CURVE: flattening and hit testing ----------------------------------------

int CURVE::Flatten(LONGPOINT* points, int steps) const {
  int k = 0;
  return FlattenWith(*this, steps, [&](LONGPOINT p, int) { points[k++] = p; });
}

int CURVE::FlattenSteps(FLATTENRECORD* records, int steps) const {
  int k = 0;
  return FlattenWith(*this, steps, [&](LONGPOINT p, int step) { records[k++] = {p.x, p.y, step}; });
}

bool CURVE::HitTest(TOLERANCETEST* probe, int steps) const {
  ++probe->count;
  // The curve lies inside its control box, so a probe outside the widened box is out of reach.
  // This exit leaves the distance and projection of an earlier test in the probe.
  if (!InflatedContains(ControlBounds(), probe->tolerance, probe->x, probe->y)) return false;
  FLATTENRECORD rec[kMaxFlattenSteps + 1];
  rec[0] = {p0.x, p0.y, 0};
  int k = FlattenSteps(rec + 1, steps);
  double t;
  // The distance is measured to the polyline, but the projected point is evaluated on the curve
  // itself.
  if (NearestOnRecords(rec, k, probe, true, &t)) probe->projected = PointAtDouble(t);
  return probe->distanceSquared <= probe->toleranceSquared;
}

int CURVE::IntersectVector(ParamSpanFn callback, const VECTOR& segment, int steps) const {
  FLATTENRECORD rec[kMaxFlattenSteps + 1];
  rec[0] = {p0.x, p0.y, 0};
  int k = Overlap(segment.Bounds(), ControlBounds()) ? FlattenSteps(rec + 1, steps) : -1;
  // Each crossing is refined by bisection on the curve itself.
  return CrossRecords(rec, k, segment, callback, [&](const VECTOR& piece, int i, DP X, double n) {
    LONGPOINT Xr = X.Round();
    double ta = rec[i - 1].step / n, tb = rec[i].step / n;
    LONGPOINT Pa = piece.p0, Pb = piece.p1;
    int64_t da = LONGPOINT::SquaredDistance(Xr, Pa), db = LONGPOINT::SquaredDistance(Xr, Pb);
    // Each round halves the parameter interval and keeps the end nearer to the crossing; ten
    // rounds narrow it by a factor of 1024.
    for (int b = 0; b < 10 && da != 0 && db != 0; ++b) {
      if (da < db) {
        tb = ta + (tb - ta) / 2;
        Pb = PointAt(tb);
        db = LONGPOINT::SquaredDistance(Xr, Pb);
      } else {
        ta = ta + (tb - ta) / 2;
        Pa = PointAt(ta);
        da = LONGPOINT::SquaredDistance(Xr, Pa);
      }
    }
    return (ta + tb) / 2;
  });
}

// ---- SHORTSPLINE ----------------------------------------------------------------

DOUBLEPOINT SHORTSPLINE::PointAtDouble(double t) const {
  double s = 1 - t;
  return D(p0) * (s * s) + D(p1) * (2 * t * s) + D(p2) * (t * t);
}

DOUBLEPOINT SHORTSPLINE::UnitNormalAt(double t) const {
  DP Q0 = Lerp(D(p0), D(p1), t), Q1 = Lerp(D(p1), D(p2), t);
  DP d = Q1 - Q0;
  return DP(d.y, -d.x).Normalize();
}

__RECT<long> SHORTSPLINE::ControlBounds() const {
  __RECT<long> r(p0, p2);
  r.IncludePoint(p1);
  return r;
}

SHORTSPLINE SHORTSPLINE::LeftPart(double t) const {
  DP Q0 = Lerp(D(p0), D(p1), t), Q1 = Lerp(D(p1), D(p2), t), S = Lerp(Q0, Q1, t);
  return SHORTSPLINE(p0, Q0.Round(), S.Round());
}

SHORTSPLINE SHORTSPLINE::RightPart(double t) const {
  DP Q0 = Lerp(D(p0), D(p1), t), Q1 = Lerp(D(p1), D(p2), t), S = Lerp(Q0, Q1, t);
  return SHORTSPLINE(S.Round(), Q1.Round(), p2);
}

SHORTSPLINE SHORTSPLINE::Section(double t1, double t2) const {
  double lo = std::min(t1, t2), hi = std::max(t1, t2);
  SHORTSPLINE r = LeftPart(hi);
  // The second cut works on the left part, whose own parameter 1 is hi, so lo is rescaled: 0.25 to
  // 0.5 cuts at 0.5 twice. With hi = 0 the left part is already the single point p0.
  if (hi != 0) r = r.RightPart(lo / hi);
  if (t1 > t2) std::swap(r.p0, r.p2);
  return r;
}

CURVE SHORTSPLINE::EquivalentCubic() const {
  LONGPOINT c1 = LONGPOINT::Divide(AddL(p0, LONGPOINT::Multiply(p1, 2)), 3);
  LONGPOINT c2 = LONGPOINT::Divide(AddL(p2, LONGPOINT::Multiply(p1, 2)), 3);
  return CURVE(p0, c1, c2, p2);
}

int SHORTSPLINE::FlattenDoubled(LONGPOINT* points, int steps) const {
  SHORTSPLINE half(LONGPOINT::Divide(p0, 2), LONGPOINT::Divide(p1, 2), LONGPOINT::Divide(p2, 2));
  return half.Flatten(points, steps);
}

bool SHORTSPLINE::HitTest(TOLERANCETEST* probe, int steps) const {
  ++probe->count;
  CURVE c = EquivalentCubic();
  if (!InflatedContains(c.ControlBounds(), probe->tolerance, probe->x, probe->y)) return false;
  FLATTENRECORD rec[kMaxFlattenSteps + 1];
  rec[0] = {p0.x, p0.y, 0};
  int k = c.FlattenSteps(rec + 1, steps);
  double t;
  // Passing false keeps count as the number of tests, where the cubic's hit test replaces it with
  // a segment index.
  if (NearestOnRecords(rec, k, probe, false, &t)) probe->projected = PointAtDouble(t);
  return probe->distanceSquared <= probe->toleranceSquared;
}

int SHORTSPLINE::IntersectVector(ParamSpanFn callback, const VECTOR& segment, int steps) const {
  VECTOR doubled(LONGPOINT::Multiply(segment.p0, 2), LONGPOINT::Multiply(segment.p1, 2));
  FLATTENRECORD rec[kMaxFlattenSteps + 1];
  rec[0] = {p0.x, p0.y, 0};
  int k = Overlap(doubled.Bounds(), ControlBounds()) ? FlattenSteps(rec + 1, steps) : -1;
  return CrossRecords(rec, k, doubled, callback, [&](const VECTOR& piece, int i, DP X, double n) {
    double r = piece.DistanceRatio(X);
    // The parameter is interpolated between the two steps without refinement: halfway between
    // steps 2 and 4 of 8 gives 3 / 8.
    return (rec[i - 1].step + (rec[i].step - rec[i - 1].step) * r) / n;
  });
}

// ---- StraddleSide -----------------------------------------------------------------

int StraddleSide(DOUBLEPOINT r, DOUBLEPOINT u, DOUBLEPOINT w, DOUBLEPOINT* su, DOUBLEPOINT* sw) {
  double cu = Cross(r, u), cw = Cross(r, w);
  su->y = cu;
  sw->y = cw;
  // The negated comparisons also reject NaN. The thresholds apply to raw products, so the lengths
  // of the vectors matter, and an early return leaves the x fields unset.
  if (!(cu * cw <= 0)) return 0;
  su->y = std::fabs(cu);
  sw->y = std::fabs(cw);
  if (!(su->y >= 0.0015 && sw->y >= 0.0015)) return 0;
  su->x = Dot(r, u);
  sw->x = Dot(r, w);
  if (!(su->x >= 0.1 && sw->x >= 0.1)) return 0;
  return cu < 0 ? 1 : -1;
}
