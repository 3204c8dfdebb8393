/*
 * Collects off-curve points in a buffer until an on-curve point closes the run, then sends the run
 * to the sink as a line or as cubics. AddPoint picks the method by run length: a line, an exact
 * cubic for one arc, a closed formula for two, least squares beyond that, with a sampled fit as
 * the fallback. That fallback may split the run and feed both halves back through AddPoint. Slot 0
 * of the buffer holds the run's start, so StartContour has to precede the first AddPoint, and
 * Finish closes a run left open at the contour's end.
 */
#include "model/outline/curve_fitter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/curve_fit.h"
#include "model/outline/contour_iterator.h"

namespace {

using DP = DOUBLEPOINT;

DP D(LONGPOINT p) { return DP::FromLong(p); }

// The blossom of the cubic at (u1, u2, u3): de Casteljau with a different
// parameter on each level.
DP Blossom(const CURVE& c, double u1, double u2, double u3) {
  DP p[4] = {D(c.p0), D(c.p1), D(c.p2), D(c.p3)};
  const double u[3] = {u1, u2, u3};
  // Each level leaves one point fewer, so p[0] ends as the result. Equal parameters give the curve
  // point itself; (t0, t0, t1) gives the first control point of the piece over [t0, t1].
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3 - k; ++i) p[i] = p[i] + (p[i + 1] - p[i]) * u[k];
  return p[0];
}

double Sq(DP v) { return v.x * v.x + v.y * v.y; }

}  // namespace

// Overwrites the buffer pointer without freeing it, so the fitter must hold none. The Grow call
// gives StartContour its slot 0.
void CURVE_FITTER::Init() {
  buffer = nullptr;
  capacity = 0;
  count = 0;
  Grow();
}

void CURVE_FITTER::Free() {
  std::free(buffer);
  buffer = nullptr;
  capacity = 0;
  count = 0;
}

void CURVE_FITTER::Grow() {
  if (capacity >= kMaxPoints) throw kErrorTooLong;
  int32_t n = capacity + 256;
  if (n > kMaxPoints) n = kMaxPoints;
  void* p = std::realloc(buffer, static_cast<size_t>(n) * sizeof(LONGPOINT));
  if (!p) throw kErrorMemory;
  buffer = static_cast<LONGPOINT*>(p);
  capacity = n;
}

void CURVE_FITTER::StartContour(LONGPOINT p, int32_t flags) {
  buffer[0] = p;
  count = 1;
  start = p;
  if (sink) sink->Move(p, flags);
}

void CURVE_FITTER::Finish() {
  // A count above 1 means off-curve points are waiting; the contour's start serves as their
  // on-curve end.
  if (count > 1) AddPoint(start, 1);
  if (sink) sink->Close();
  if (capacity >= 257) {
    // Shrink an enlarged buffer back to one step.
    capacity = 0;
    Grow();
  }
}

void CURVE_FITTER::Emit(const CURVE& c) {
  if (sink) sink->Curve(c.p0, c.p1, c.p2, c.p3);
}

void CURVE_FITTER::AddPoint(LONGPOINT p, int32_t onCurve) {
  // Room is secured even for a point that closes the run, because the fit below stores it at
  // buffer[count].
  if (count >= capacity) Grow();
  if (!onCurve) {
    buffer[count++] = p;
    return;
  }
  const LONGPOINT p0 = buffer[0];
  if (count == 1) {
    if (p != p0 && sink) sink->Line(p);
  } else if (count == 2) {
    const LONGPOINT q2 = LONGPOINT::Multiply(buffer[1], 2);
    // Raises the quadratic to a cubic: points (0,0), (30,60), (60,0) give controls (20,40) and
    // (40,40).
    const CURVE c(p0, LONGPOINT::Add(p0, q2).Scale(1.0 / 3.0), LONGPOINT::Add(q2, p).Scale(1.0 / 3.0), p);
    Emit(c);
  } else {
    const int n = count;
    buffer[n] = p;
    const bool ok = n == 3 ? FitTwoArcs() : FitLeastSquares(n);
    if (!ok) FitBySamples(n);
  }
  buffer[0] = p;
  count = 1;
}

bool CURVE_FITTER::CheckSpan(const CURVE& c, double t0, double t1, DP s, LONGPOINT q, DP e, double tolerance) {
  const DP d0p = Blossom(c, t0, t0, t0);
  const DP d1p = Blossom(c, t0, t0, t1);
  const DP d2p = Blossom(c, t0, t1, t1);
  const DP d3p = Blossom(c, t1, t1, t1);
  const DP qd = D(q);
  const DP k1 = (s + qd * 2.0) * (1.0 / 3.0);
  const DP k2 = (e + qd * 2.0) * (1.0 / 3.0);
  const DP d0 = d0p - s;
  const DP d3 = d3p - e;
  if (Sq(d0) > tolerance) return false;
  if (Sq(d3) > tolerance) return false;
  // The inner control points can move the curve by at most 3t(1 - t), which peaks at 0.75. The
  // tolerance is a squared distance: with matching ends, controls 2 units off count as 1.5, and
  // 2.25 passes the default 3.0.
  if (Sq(d0 + ((d1p - k1) - d0) * 0.75) > tolerance) return false;
  if (Sq(d3 + ((d2p - k2) - d3) * 0.75) > tolerance) return false;
  return true;
}

// Run P0 .. PN in the buffer (N = n): N - 1 arcs with uniform parameters.
bool CURVE_FITTER::CheckCurve(const CURVE& c, int n) const {
  const int arcs = n - 1;
  for (int i = 1; i <= arcs; ++i) {
    // Inner arcs start and end at midpoints of neighbouring off-curve points. With n = 4 there are
    // three arcs, each matched to a third of the cubic; buffer[n] must already hold the end point.
    const DP s = i == 1 ? D(c.p0) : (D(buffer[i - 1]) + D(buffer[i])) * 0.5;
    const DP e = i == arcs ? D(c.p3) : (D(buffer[i]) + D(buffer[i + 1])) * 0.5;
    if (!CheckSpan(c, double(i - 1) / arcs, double(i) / arcs, s, buffer[i], e)) return false;
  }
  return true;
}

bool CURVE_FITTER::FitTwoArcs() {
  const LONGPOINT* P = buffer;
  // The factor 4/3 makes the cubic pass, before rounding, through (P1 + P2) / 2 at t = 0.5, which
  // is where the two arcs join.
  const CURVE c(P[0], LONGPOINT::Add(P[0], LONGPOINT::Subtract(P[1], P[0]).Scale(4.0 / 3.0)),
                LONGPOINT::Add(P[3], LONGPOINT::Subtract(P[2], P[3]).Scale(4.0 / 3.0)), P[3]);
  const DP m = (D(P[1]) + D(P[2])) * 0.5;
  if (!CheckSpan(c, 0.0, 0.5, D(P[0]), P[1], m) || !CheckSpan(c, 0.5, 1.0, m, P[2], D(P[3]))) return false;
  Emit(c);
  return true;
}

bool CURVE_FITTER::FitLeastSquares(int N) {
  const LONGPOINT* P = buffer;
  const int n = N - 1;
  const double m = double(n) * n;
  auto f = [n](int i) { return double(i) * i * (n - i); };
  DP S1, S2;
  for (int i = 1; i <= n; ++i) {
    const double w = f(i) + f(i - 1);
    S1 = S1 + D(P[N - i]) * w;
    S2 = S2 + D(P[i]) * w;
  }
  const double A = m * (10 * m - 25) + 10, B = m * (4 * m + 4) - 10, C = m * (3 * m + 3) + 10;
  const double k = 210 * m / (m - 1), a = 3 * B, b = 3 * C;
  const DP P0 = D(P[0]), PN = D(P[N]);
  const DP R1 = S1 * k - (P0 * A + PN * B);
  const DP R2 = S2 * k - (PN * A + P0 * B);

  const LONGPOINT d1i = LONGPOINT::Subtract(P[1], P[0]);
  const LONGPOINT d2i = LONGPOINT::Subtract(P[N - 1], P[N]);
  const DP d1 = D(d1i), d2 = D(d2i);
  const double e1 = Dot(R1, d1) - a * Dot(d1, P0) - b * Dot(d1, PN);
  const double e2 = Dot(R2, d2) - b * Dot(d2, P0) - a * Dot(d2, PN);
  const double m11 = a * Sq(d1), m12 = b * Dot(d1, d2), m22 = a * Sq(d2);
  const double det = m11 * m22 - m12 * m12;
  // First try: handles along the end tangents, with only their lengths alpha and beta solved for.
  // The determinant vanishes when an end tangent has zero length, as with P[1] equal to P[0].
  if (std::fabs(det) >= 0.01) {
    const double alpha = (m22 * e1 - m12 * e2) / det;
    const double beta = (m11 * e2 - m12 * e1) / det;
    const CURVE c(P[0], LONGPOINT::Add(P[0], d1i.Scale(alpha)), LONGPOINT::Add(P[N], d2i.Scale(beta)), P[N]);
    if (CheckCurve(c, N)) {
      Emit(c);
      return true;
    }
  }
  const double det2 = a * a - b * b;
  // Second try: both control points are free and the tangents aren't enforced. For N = 3, B and C
  // would both be 70 and the system singular; AddPoint gives that length to FitTwoArcs.
  if (det2 == 0) return false;
  const CURVE c(P[0], ((R1 * a - R2 * b) * (1.0 / det2)).Round(), ((R2 * a - R1 * b) * (1.0 / det2)).Round(), P[N]);
  if (!CheckCurve(c, N)) return false;
  Emit(c);
  return true;
}

void CURVE_FITTER::FitBySamples(int N) {
  const LONGPOINT* P = buffer;
  const LONGPOINT T0 = LONGPOINT::Subtract(P[1], P[0]);
  const LONGPOINT T1 = LONGPOINT::Subtract(P[N - 1], P[N]);
  ARC_FITTER fitter;
  fitter.Restart(D(LONGPOINT::Multiply(P[0], 6)));
  LONGPOINT prevEnd = LONGPOINT::Multiply(P[0], 6);
  for (int i = 1; i <= N - 1; ++i) {
    // Arcs are built at six times the size to keep their cubic points whole. One-coordinate points
    // 0, 3, 9 give before = -3 and the piece 0, 12, 24, 36, which is 0, 2, 4, 6 at normal size and
    // ends at the midpoint of 3 and 9.
    const LONGPOINT before = i == 1 ? LONGPOINT::Subtract(LONGPOINT::Multiply(P[0], 2), P[1]) : P[i - 1];
    const LONGPOINT after = i == N - 1 ? LONGPOINT::Subtract(LONGPOINT::Multiply(P[N], 2), P[N - 1]) : P[i + 1];
    const LONGPOINT five = LONGPOINT::Multiply(P[i], 5);
    const CURVE piece(prevEnd, LONGPOINT::Add(before, five), LONGPOINT::Add(five, after),
                      LONGPOINT::Multiply(LONGPOINT::Add(P[i], after), 3));
    fitter.AddCurveRecorded(piece);
    prevEnd = piece.p3;
  }
  const CURVE F = fitter.FitRefined(T0, T1, 7);
  const CURVE G(P[0], LONGPOINT::Add(P[0], (D(LONGPOINT::Subtract(F.p1, F.p0)) * (1.0 / 6.0)).Round()),
                LONGPOINT::Add(P[N], (D(LONGPOINT::Subtract(F.p2, F.p3)) * (1.0 / 6.0)).Round()), P[N]);
  if (N > 2 && !CheckCurve(G, N)) {
    // Split at an implied on-curve point in the middle of the run and fit
    // each half by itself.
    std::vector<LONGPOINT> run(P, P + N + 1);
    // The copy in run is needed because AddPoint overwrites the buffer P points to. Each half has
    // fewer off-curve points than the whole, so splitting ends at the latest with single arcs,
    // which AddPoint converts directly.
    const int h = (N + 1) / 2;
    const LONGPOINT J = LONGPOINT::Divide(LONGPOINT::Add(run[h - 1], run[h]), 2);
    count = 1;
    for (int i = 1; i <= h - 1; ++i) AddPoint(run[i], 0);
    AddPoint(J, 1);
    for (int i = h; i <= N - 1; ++i) AddPoint(run[i], 0);
    AddPoint(run[N], 1);
    return;
  }
  Emit(G);
}
