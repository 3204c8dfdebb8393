/*
 * Fits cubic curves to runs of points by least squares. Each fit places the points on 0..1 by
 * chord length, solves for the two handle lengths along given end directions, measures the worst
 * squared distance, and may then improve the parameters by Newton steps and solve again. The
 * recursive fitter splits a run that still misses and sends its pieces to a sink in path order;
 * merging two curves uses the same steps on their flattened points but does not split. The
 * functions at the end stand apart: they blend two curves and convert between text positions and
 * character counts.
 */
#include "base/curve_fitting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// All fitting is done in doubles; rounding happens here, once the result is final.
CURVE ToCurve(const DOUBLEPOINT c[4]) { return CURVE(c[0].Round(), c[1].Round(), c[2].Round(), c[3].Round()); }

double B0(double u) { return (1 - u) * (1 - u) * (1 - u); }
double B1(double u) { return 3 * u * (1 - u) * (1 - u); }
double B2(double u) { return 3 * u * u * (1 - u); }
double B3(double u) { return u * u * u; }

// Handles are a third of the chord long: for end points 30 apart, each handle is 10 times its
// direction vector. t2 points from the last point back into the run.
void StraightCurve(const DOUBLEPOINT* points, int first, int last, DOUBLEPOINT t1, DOUBLEPOINT t2, DOUBLEPOINT out[4]) {
  const double d = DOUBLEPOINT::Distance(points[last], points[first]) / 3.0;
  out[0] = points[first];
  out[1] = points[first] + t1 * d;
  out[2] = points[last] + t2 * d;
  out[3] = points[last];
}

}  // namespace

DOUBLEPOINT LeftTangent(const DOUBLEPOINT* points, int i) { return (points[i + 1] - points[i]).Normalize(); }

// Points backwards, from point i to the one before it, so i must be at least 1.
DOUBLEPOINT RightTangent(const DOUBLEPOINT* points, int i) { return (points[i - 1] - points[i]).Normalize(); }

DOUBLEPOINT ScaleToLength(DOUBLEPOINT v, double length) {
  const double l = v.Length();
  if (l == 0) return v;
  return v * (length / l);
}

// (3, 4) gives (0.6, 0.8); (0, 0) stays (0, 0) rather than dividing by zero.
DOUBLEPOINT NormalizeVector(long x, long y) {
  const int32_t sq = static_cast<int32_t>(static_cast<uint32_t>(x * x + y * y));
  if (sq == 0) return {0, 0};
  const double l = std::sqrt(static_cast<double>(sq));
  return {x / l, y / l};
}

// Running distances divided by the total: gaps of 30 and 10 give 0, 0.75 and 1. Needs last >
// first, since three coincident points get 0, 0.5 and 1 by dividing by the point count less one.
std::vector<double> ChordLengthParameters(const DOUBLEPOINT* points, int first, int last) {
  std::vector<double> u(static_cast<size_t>(last - first + 1), 0.0);
  for (int i = first + 1; i <= last; ++i)
    u[static_cast<size_t>(i - first)] =
        u[static_cast<size_t>(i - first - 1)] + DOUBLEPOINT::Distance(points[i], points[i - 1]);
  const double total = u.back();
  // All points on one spot: spread the parameters evenly instead.
  for (size_t i = 0; i < u.size(); ++i)
    u[i] = total > 0 ? u[i] / total : static_cast<double>(i) / static_cast<double>(u.size() - 1);
  return u;
}

// The end points and handle directions are fixed, so only the handle lengths alphaL and alphaR are
// unknown. The sums form the 2 by 2 normal equations for them. t1 and t2 should be unit vectors,
// because the solved factors are applied as lengths.
void GenerateBezier(const DOUBLEPOINT* points, int first, int last, const std::vector<double>& u, DOUBLEPOINT t1,
                    DOUBLEPOINT t2, DOUBLEPOINT out[4]) {
  const int n = last - first + 1;
  double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
  for (int i = 0; i < n; ++i) {
    const double ui = u[static_cast<size_t>(i)];
    const DOUBLEPOINT a1 = t1 * B1(ui), a2 = t2 * B2(ui);
    c11 += Dot(a1, a1);
    c12 += Dot(a1, a2);
    c22 += Dot(a2, a2);
    // What remains of the point once both handles are taken as zero; the handles have to account
    // for this difference.
    const DOUBLEPOINT tmp = points[first + i] - (points[first] * (B0(ui) + B1(ui)) + points[last] * (B2(ui) + B3(ui)));
    x1 += Dot(tmp, a1);
    x2 += Dot(tmp, a2);
  }
  // Cramer's rule. A zero determinant sets both lengths to 0, which leads into the fallback below.
  const double det = c11 * c22 - c12 * c12;
  const double alphaL = det == 0 ? 0 : (x1 * c22 - x2 * c12) / det;
  const double alphaR = det == 0 ? 0 : (c11 * x2 - c12 * x1) / det;
  const double seg = DOUBLEPOINT::Distance(points[last], points[first]);
  out[0] = points[first];
  out[3] = points[last];
  // Tiny or negative lengths would collapse a handle or turn it backwards, and three points
  // constrain the handles weakly, so there a length above 0.7 of the chord is refused too. Both
  // handles then become a third of the chord.
  if (alphaL < 1e-6 || alphaR < 1e-6 || (n == 3 && (alphaL > seg * 0.7 || alphaR > seg * 0.7))) {
    out[1] = points[first] + t1 * (seg / 3);
    out[2] = points[last] + t2 * (seg / 3);
  } else {
    out[1] = points[first] + ScaleToLength(t1, alphaL);
    out[2] = points[last] + ScaleToLength(t2, alphaR);
  }
}

// De Casteljau's scheme: neighbours are mixed repeatedly until one point is left. It works on a
// copy, so controls stays unchanged; degree can be at most 3.
DOUBLEPOINT BezierPoint(int degree, const DOUBLEPOINT* controls, double t) {
  DOUBLEPOINT tmp[4];
  for (int i = 0; i <= degree && i < 4; ++i) tmp[i] = controls[i];
  for (int k = 1; k <= degree; ++k)
    for (int i = 0; i <= degree - k; ++i) tmp[i] = tmp[i] * (1 - t) + tmp[i + 1] * t;
  return tmp[0];
}

// Returns a squared distance, so callers' limits are in squared units. The end points are skipped
// because the curve passes through them.
double MaxError(const DOUBLEPOINT* points, int first, int last, const DOUBLEPOINT curve[4],
                const std::vector<double>& u, int* split) {
  *split = (last - first + 1) / 2;
  double maxDist = 0;
  for (int i = first + 1; i < last; ++i) {
    const double d = DOUBLEPOINT::SquaredDistance(BezierPoint(3, curve, u[static_cast<size_t>(i - first)]), points[i]);
    // On a tie the later point wins.
    if (d >= maxDist) {
      maxDist = d;
      *split = i;
    }
  }
  return maxDist;
}

// One Newton step per point towards the parameter where the curve's offset from the point is
// perpendicular to its tangent. d1 and d2 are the control points of the first and second
// derivatives.
std::vector<double> Reparameterize(const DOUBLEPOINT* points, int first, int last, const std::vector<double>& u,
                                   const DOUBLEPOINT curve[4]) {
  DOUBLEPOINT d1[3], d2[2];
  for (int k = 0; k < 3; ++k) d1[k] = (curve[k + 1] - curve[k]) * 3.0;
  for (int k = 0; k < 2; ++k) d2[k] = (d1[k + 1] - d1[k]) * 2.0;
  std::vector<double> out(u.size());
  for (int i = first; i <= last; ++i) {
    const double t = u[static_cast<size_t>(i - first)];
    const DOUBLEPOINT q = BezierPoint(3, curve, t);
    const DOUBLEPOINT q1 = BezierPoint(2, d1, t);
    const DOUBLEPOINT q2 = BezierPoint(1, d2, t);
    const DOUBLEPOINT diff = q - points[i];
    const double num = Dot(diff, q1);
    const double den = Dot(q1, q1) + Dot(diff, q2);
    // With a zero denominator the step is undefined, so the old parameter is kept.
    out[static_cast<size_t>(i - first)] = den == 0 ? t : t - num / den;
  }
  return out;
}

// Each half is shorter than its run and two points end the recursion, so it terminates.
void FitCubicRecursive(const DOUBLEPOINT* points, int first, int last, DOUBLEPOINT t1, DOUBLEPOINT t2, double error,
                       const CURVE_SINK& sink) {
  DOUBLEPOINT curve[4];
  const double iterationError = error * error;
  if (last == first + 1) {
    StraightCurve(points, first, last, t1, t2, curve);
    sink(ToCurve(curve));
    return;
  }
  std::vector<double> u = ChordLengthParameters(points, first, last);
  GenerateBezier(points, first, last, u, t1, t2, curve);
  int split = 0;
  double maxError = MaxError(points, first, last, curve, u, &split);
  if (maxError < error) {
    sink(ToCurve(curve));
    return;
  }
  // Only a near miss is worth iterating: with error 4, a squared distance from 4 up to 16 is
  // retried and a larger one splits at once. For an error of 1 or less this band is empty.
  if (maxError < iterationError) {
    for (int k = 0; k < 4; ++k) {
      const std::vector<double> u2 = Reparameterize(points, first, last, u, curve);
      GenerateBezier(points, first, last, u2, t1, t2, curve);
      maxError = MaxError(points, first, last, curve, u2, &split);
      if (maxError < error) {
        sink(ToCurve(curve));
        return;
      }
      u = u2;
    }
  }
  // The split point must lie strictly inside the run.
  split = std::clamp(split, first + 1, last - 1);
  // The sum reduces to half of previous minus next point, a direction pointing back along the
  // path. It ends the left half as is and starts the right half negated, so the two pieces share a
  // tangent line at the split.
  const DOUBLEPOINT centre =
      (((points[split - 1] - points[split]) + (points[split] - points[split + 1])) * 0.5).Normalize();
  FitCubicRecursive(points, first, split, t1, centre, error, sink);
  FitCubicRecursive(points, split, last, centre * -1.0, t2, error, sink);
}

// A null array or fewer than two points sends nothing to the sink.
void FitCurve(const DOUBLEPOINT* points, int count, double error, const CURVE_SINK& sink) {
  if (!points || count < 2) return;
  FitCubicRecursive(points, 0, count - 1, LeftTangent(points, 0), RightTangent(points, count - 1), error, sink);
}

// Returns 1 when one cubic fits closely enough. On 0 the last attempt is still stored in result,
// unless there were fewer than two points. Result is written after the last read of the inputs, so
// it may be one of them.
int MergeTwoCurves(const CURVE& curve1, const CURVE& curve2, CURVE* result, int keepTangent1, int keepTangent2) {
  std::vector<DOUBLEPOINT> pts;
  pts.push_back(DOUBLEPOINT::FromLong(curve1.p0));
  for (const CURVE* c : {&curve1, &curve2}) {
    // Flattening yields whole numbers, so working at ten times the size keeps tenths of a unit
    // after the division below.
    const CURVE big(LONGPOINT(c->p0.x * 10, c->p0.y * 10), LONGPOINT(c->p1.x * 10, c->p1.y * 10),
                    LONGPOINT(c->p2.x * 10, c->p2.y * 10), LONGPOINT(c->p3.x * 10, c->p3.y * 10));
    LONGPOINT flat[kMaxFlattenSteps + 1];
    const int n = big.Flatten(flat, kMaxFlattenSteps);
    for (int i = 0; i < n; ++i) pts.push_back({flat[i].x / 10.0, flat[i].y / 10.0});
  }
  const int count = static_cast<int>(pts.size());
  if (count < 2) return 0;
  const DOUBLEPOINT t1 =
      keepTangent1 ? NormalizeVector(curve1.p1.x - curve1.p0.x, curve1.p1.y - curve1.p0.y) : LeftTangent(pts.data(), 0);
  const DOUBLEPOINT t2 = keepTangent2 ? NormalizeVector(curve2.p2.x - curve2.p3.x, curve2.p2.y - curve2.p3.y)
                                      : RightTangent(pts.data(), count - 1);
  DOUBLEPOINT curve[4];
  if (count == 2) {
    StraightCurve(pts.data(), 0, 1, t1, t2, curve);
    *result = ToCurve(curve);
    return 1;
  }
  // Compared with squared distances, so it allows a deviation of about 3.16 units.
  const double error = 10;
  std::vector<double> u = ChordLengthParameters(pts.data(), 0, count - 1);
  GenerateBezier(pts.data(), 0, count - 1, u, t1, t2, curve);
  int split = 0;
  double maxError = MaxError(pts.data(), 0, count - 1, curve, u, &split);
  if (maxError < error) {
    *result = ToCurve(curve);
    return 1;
  }
  // Chord-length parameters alone leave even two halves of one cubic at
  // an error of well over 100, so a large first error does not end the
  // search: reparameterisation decides.
  for (int k = 0; k < 6; ++k) {
    u = Reparameterize(pts.data(), 0, count - 1, u, curve);
    GenerateBezier(pts.data(), 0, count - 1, u, t1, t2, curve);
    maxError = MaxError(pts.data(), 0, count - 1, curve, u, &split);
    if (maxError < error) break;
  }
  *result = ToCurve(curve);
  return maxError < error ? 1 : 0;
}

// Factor 0 gives a and 1 gives b, separately for x and y. The cast drops the fraction: halfway
// from 10 to 15 is 12.
CURVE BlendCurve(const CURVE& a, const CURVE& b, double fx, double fy) {
  auto mix = [](long p, long q, double f) { return static_cast<long>(p + (q - p) * f); };
  auto pt = [&](LONGPOINT p, LONGPOINT q) { return LONGPOINT(mix(p.x, q.x, fx), mix(p.y, q.y, fy)); };
  return CURVE(pt(a.p0, b.p0), pt(a.p1, b.p1), pt(a.p2, b.p2), pt(a.p3, b.p3));
}

// Counts characters with codes 97 to 127 before position, excluding position itself; bytes from
// 128 up are negative as signed char and don't count. In "aBc", position 2 gives 1.
int CountNodeChars(const char* text, int position) {
  if (!text || position < 0 || position >= static_cast<int>(std::strlen(text))) return -1;
  int n = 0;
  for (int i = 0; i < position; ++i)
    if (static_cast<signed char>(text[i]) >= 97) ++n;
  return n;
}

// The reverse lookup: the first index with k counted characters before it. In "aBc", k = 1 gives
// 1, the index just after the "a", whatever character stands there.
int NodeCharPosition(const char* text, int k) {
  if (!text || k < 0) return -1;
  const int len = static_cast<int>(std::strlen(text));
  int n = 0;
  for (int i = 0; i <= len; ++i) {
    // Reaching k only at the end of the text yields -1, as with k = 2 in "aBc"; k = 0 gives 0 even
    // for empty text.
    if (n == k) return i < len || k == 0 ? i : -1;
    if (i < len && static_cast<signed char>(text[i]) >= 97) ++n;
  }
  return -1;
}
