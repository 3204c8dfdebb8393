/*
 * Turns cubics into quadratic runs, trying one, then two, then up to ten off-curve points until
 * every span passes the span test; ten are accepted unchecked. Curves with a retracted end handle
 * are usually halved first, and degenerate ones become a line. The single-layer converter
 * remembers the last on-curve point so that consecutive curves join without a repeated node. The
 * multi-layer one never emits the start point, which must already be in the output, and takes each
 * decision for all layers together so that their node counts agree.
 */
#include "model/outline/to_bspline.h"

#include <cmath>
#include <cstdlib>

#include "model/outline/contour.h"
#include "model/outline/curve_fitter.h"

namespace {

using DP = DOUBLEPOINT;
DP D(LONGPOINT p) { return DP::FromLong(p); }

// (A, B, C) of the inflection quadratic; all zero when the control points
// are collinear.
void Inflection(const CURVE& c, double k[3]) {
  // Both users only test for zero or compare the discriminant, so the sign of k[1] does not matter
  // to them.
  const DP d1 = D(c.p1) - D(c.p0), d2 = D(c.p2) - D(c.p1), d3 = D(c.p3) - D(c.p2);
  const DP e = d3 - d2 * 2.0 + d1;
  k[0] = Cross(d2 - d1, e);
  k[1] = Cross(e, d1);
  k[2] = Cross(d1, d2 - d1);
}
bool AllZero(const CURVE& c) {
  double k[3];
  Inflection(c, k);
  return k[0] == 0 && k[1] == 0 && k[2] == 0;
}
bool DoubleRoot(const CURVE& c) {
  double k[3];
  Inflection(c, k);
  // Also true when k[0] and k[1] are both zero, as for a cubic that is really a quadratic (e = 0).
  return k[1] * k[1] == 4 * k[0] * k[2];
}
bool Collapsed(const CURVE& c) { return c.p0 == c.p1 && c.p1 == c.p2 && c.p2 == c.p3; }
bool TooLarge(const CURVE& c) { return c.IsTooLarge(); }

constexpr int kMaxFit = 10;

}  // namespace

bool TO_BSPLINE::CheckSpan(const CURVE& c, double t0, double t1, DP s, LONGPOINT q, DP e) {
  return CURVE_FITTER::CheckSpan(c, t0, t1, s, q, e, 2.0);
}

// Puts the control point where the two end tangents meet. For (0,0) (0,60) (40,100) (100,100), s =
// 1 + 2400/3600 = 1.667 and the point is (100,100) - 1.667 * (60,0) = (0,100).
bool TO_BSPLINE::FitOnePoint(const CURVE& c, LONGPOINT* out) {
  const DP u = D(c.p1) - D(c.p0), v = D(c.p3) - D(c.p2);
  const double cr = Cross(u, v);
  // Parallel tangents, or a handle of zero length, give no intersection to divide for.
  if (std::fabs(cr) <= 0.01) return false;
  const double s = 1 + Cross(u, D(c.p2) - D(c.p1)) / cr;
  out[0] = (D(c.p3) - v * s).Round();
  return CheckSpan(c, 0, 1, D(c.p0), out[0], D(c.p3));
}

bool TO_BSPLINE::FitTwoPoints(const CURVE& c, LONGPOINT* out) {
  out[0] = LONGPOINT::Add(c.p0, LONGPOINT::Subtract(c.p1, c.p0).Scale(0.7546));
  out[1] = LONGPOINT::Add(c.p3, LONGPOINT::Subtract(c.p2, c.p3).Scale(0.7546));
  const DP m = (D(out[0]) + D(out[1])) * 0.5;
  return CheckSpan(c, 0, 0.5, D(c.p0), out[0], m) && CheckSpan(c, 0.5, 1, m, out[1], D(c.p3));
}

// Fits k quadratics of equal parameter length. An odd k is possible only with a retracted end
// handle; out must hold k points.
bool TO_BSPLINE::FitPoints(const CURVE& c, int k, LONGPOINT* out) {
  LONGPOINT h;
  double f;
  if (k % 2 == 0) {
    h = c.p1;
    f = 1.5 / k;
  } else if (c.p1 == c.p0) {
    h = c.p2;
    f = 1.0 / (double(k) * k * k);
  } else if (c.p3 == c.p2) {
    h = c.p1;
    f = (3.0 * k * k - 1) / (2.0 * k * k * k);
  } else {
    return false;
  }
  out[0] = (D(c.p0) + (D(h) - D(c.p0)) * f).Round();
  // Reflecting the previous control point puts the implied midpoint on the curve at i/k. With k =
  // 4 and (0,0) (80,0) (100,60) (140,100), out[0] is (30,0), the curve at 0.25 is (50,10), so
  // out[1] is (70,20).
  for (int i = 1; i < k; ++i) out[i] = (c.PointAtDouble(double(i) / k) * 2.0 - D(out[i - 1])).Round();
  // Accepting the largest count untested guarantees that the callers' search ends with a result.
  if (k >= kMaxFit) return true;
  for (int i = 1; i <= k; ++i) {
    const DP s = i == 1 ? D(c.p0) : (D(out[i - 2]) + D(out[i - 1])) * 0.5;
    const DP e = i == k ? D(c.p3) : (D(out[i - 1]) + D(out[i])) * 0.5;
    if (!CheckSpan(c, double(i - 1) / k, double(i) / k, s, out[i - 1], e)) return false;
  }
  return true;
}

// ---- CURVE_TO_BSPLINE ----------------------------------------------------

void CURVE_TO_BSPLINE::OutputPoint(LONGPOINT p, int onCurve) {
  if (!target) return;
  NODE n;
  NODE::Init(&n, target->layers, onCurve ? nLINE : nOFF);
  for (int l = 0; l < target->layers; ++l) n.SetXY(0, l, target->layers, p.x, p.y);
  target->AppendNode(&n);
}

void CURVE_TO_BSPLINE::Start(LONGPOINT p) {
  current = p;
  OutputPoint(p, 1);
}

void CURVE_TO_BSPLINE::MoveTo(LONGPOINT p) {
  if (p == current) return;
  current = p;
  OutputPoint(p, 1);
}

void CURVE_TO_BSPLINE::Convert(const CURVE& c) {
  MoveTo(c.p0);
  // Unlike MoveTo, this emits the point even when it equals current, so a converted curve always
  // gets its closing node.
  auto onCurve = [this](LONGPOINT p) {
    current = p;
    OutputPoint(p, 1);
  };
  if ((c.p1 == c.p0 && c.p3 == c.p2) || TooLarge(c) || AllZero(c)) {
    onCurve(c.p3);
    return;
  }
  if (c.p1 == c.p0) {
    // Curves this small stop here instead of being halved again.
    if (IsNear(c.p0, c.p2, 1) && IsNear(c.p2, c.p3, 1)) {
      OutputPoint(c.p2, 0);
      onCurve(c.p3);
      return;
    }
    const CURVE left = c.LeftPart(0.5), right = c.RightPart(0.5);
    if (!Collapsed(left)) {
      // The control point lies on the end handle of the half: from (100,100) with its handle at
      // (50,100), it is (56,100). A collinear half gets none and stays a line.
      if (!AllZero(left)) OutputPoint(LONGPOINT::Add(left.p3, LONGPOINT::Subtract(left.p2, left.p3).Scale(0.88)), 0);
      onCurve(left.p3);
    }
    Convert(right);
    return;
  }
  if (c.p3 == c.p2) {
    if (IsNear(c.p0, c.p1, 1) && IsNear(c.p1, c.p3, 1)) {
      OutputPoint(c.p1, 0);
      onCurve(c.p3);
      return;
    }
    const CURVE left = c.LeftPart(0.5), right = c.RightPart(0.5);
    // The left half must go out first, because nodes are appended in curve order.
    Convert(left);
    if (!Collapsed(right)) {
      if (!AllZero(right))
        OutputPoint(LONGPOINT::Add(right.p0, LONGPOINT::Subtract(right.p1, right.p0).Scale(0.88)), 0);
      onCurve(right.p3);
    }
    return;
  }
  LONGPOINT pts[kMaxFit];
  int n = 0;
  if (FitOnePoint(c, pts)) {
    n = 1;
  } else if (FitTwoPoints(c, pts)) {
    n = 2;
  } else {
    const bool every = DoubleRoot(c);
    for (int k = 2; k <= kMaxFit; k += every ? 1 : 2)
      if (FitPoints(c, k, pts)) {
        n = k;
        break;
      }
  }
  for (int i = 0; i < n; ++i) OutputPoint(pts[i], 0);
  onCurve(c.p3);
}

// ---- TO_BSPLINE_MM ---------------------------------------------------------

void TO_BSPLINE_MM::OutputPoints(const LONGPOINT* points, int onCurve, int layers) {
  if (!target) return;
  NODE n;
  const int L = target->layers;
  NODE::Init(&n, L, onCurve ? nLINE : nOFF);
  for (int l = 0; l < L; ++l) {
    // When the target has more layers than points, the last point fills the rest; layers must be
    // at least 1.
    const LONGPOINT& p = points[l < layers ? l : layers - 1];
    n.SetXY(0, l, L, p.x, p.y);
  }
  target->AppendNode(&n);
}

void TO_BSPLINE_MM::PassEnds(const CURVE* curves, int L) {
  LONGPOINT ends[16];
  for (int l = 0; l < L; ++l) ends[l] = curves[l].p3;
  OutputPoints(ends, 1, L);
}

void TO_BSPLINE_MM::Convert(const CURVE* curves, int L) {
  if (L < 1) return;
  // The fixed arrays here and in PassEnds hold 16 layers.
  if (L > 16) L = 16;
  bool allStraight = true, startRetracted = true, endRetracted = true, anyLarge = false, allZero = true;
  for (int l = 0; l < L; ++l) {
    const CURVE& c = curves[l];
    allStraight &= c.p1 == c.p0 && c.p3 == c.p2;
    startRetracted &= c.p1 == c.p0;
    endRetracted &= c.p3 == c.p2;
    // One oversized layer turns the curve into a line in all layers, while the straight and
    // collinear cases need every layer to agree.
    anyLarge |= TooLarge(c);
    allZero &= AllZero(c);
  }
  if (allStraight || anyLarge || allZero) {
    PassEnds(curves, L);
    return;
  }
  CURVE left[16], right[16];
  LONGPOINT pts[16];
  if (startRetracted) {
    bool anyLive = false, anyInflect = false;
    for (int l = 0; l < L; ++l) {
      left[l] = curves[l].LeftPart(0.5);
      right[l] = curves[l].RightPart(0.5);
      anyLive |= !Collapsed(left[l]);
      anyInflect |= !AllZero(left[l]);
    }
    if (anyLive) {
      // If one layer needs the control point, all get one, even those whose own half is collinear.
      if (anyInflect) {
        for (int l = 0; l < L; ++l)
          pts[l] = LONGPOINT::Add(left[l].p3, LONGPOINT::Subtract(left[l].p2, left[l].p3).Scale(0.88));
        OutputPoints(pts, 0, L);
      }
      PassEnds(left, L);
    }
    Convert(right, L);
    return;
  }
  if (!endRetracted) {
    LONGPOINT fit[16][kMaxFit];
    // Fails at the first layer that does not fit; entries left by a failed attempt are overwritten
    // by the one that succeeds.
    auto all = [&](auto fn) {
      for (int l = 0; l < L; ++l)
        if (!fn(curves[l], fit[l])) return false;
      return true;
    };
    int n = 0;
    if (all([](const CURVE& c, LONGPOINT* o) { return FitOnePoint(c, o); })) {
      n = 1;
    } else if (all([](const CURVE& c, LONGPOINT* o) { return FitTwoPoints(c, o); })) {
      n = 2;
    } else {
      bool every = false;
      for (int l = 0; l < L; ++l) every |= DoubleRoot(curves[l]);
      for (int k = 2; k <= kMaxFit; k += every ? 1 : 2)
        if (all([k](const CURVE& c, LONGPOINT* o) { return FitPoints(c, k, o); })) {
          n = k;
          break;
        }
    }
    for (int i = 0; i < n; ++i) {
      for (int l = 0; l < L; ++l) pts[l] = fit[l][i];
      OutputPoints(pts, 0, L);
    }
    PassEnds(curves, L);
    return;
  }
  bool anyLive = false, anyInflect = false;
  for (int l = 0; l < L; ++l) {
    left[l] = curves[l].LeftPart(0.5);
    right[l] = curves[l].RightPart(0.5);
    anyLive |= !Collapsed(right[l]);
    anyInflect |= !AllZero(right[l]);
  }
  Convert(left, L);
  // When the right half has shrunk to a point in every layer, the left half already ends the
  // curve.
  if (!anyLive) return;
  if (anyInflect) {
    for (int l = 0; l < L; ++l)
      pts[l] = LONGPOINT::Add(right[l].p0, LONGPOINT::Subtract(right[l].p1, right[l].p0).Scale(0.88));
    OutputPoints(pts, 0, L);
  }
  PassEnds(right, L);
}
