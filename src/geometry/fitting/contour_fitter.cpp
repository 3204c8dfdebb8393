// The contour fitter: a contour is sampled, its joints classified as
// corners or smooth, extremes marked, and the spans between break points
// fitted by least squares with cubic curves, split where one cubic cannot
// follow the samples within the tolerance.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/fitting/fit_path.h"

namespace {

// Limit on the sample buffer, checked in FitContour before anything is allocated. With a 32-byte
// SAMPLE this allows 32768 samples; a contour that needs more is copied over unfitted.
constexpr size_t kMaxSampleBytes = 1048576;

// The first three are alternatives: ClassifyJoint gives a joint exactly one of them. Samples
// inside a line keep flags 0, which lets Tangent look past them, while samples inside a curve
// carry kSampleSmooth without kJoint.
enum : uint32_t {
  kSampleCorner = 0x01,
  kSampleSmooth = 0x02,
  kSmoothLonger = 0x04,
  kJoint = 0x10,
  kVertical = 0x20,
  kHorizontal = 0x40,
  kExtreme = 0x80,
};

struct SAMPLE {
  double x, y, u;
  uint32_t flags;
};

struct PIECE {
  FITPOINT p0, c1, c2, p3;
  // The comparison is exact, so a handle that is merely close to its node still makes a curve.
  // Prepare therefore snaps short handles first and tests again afterwards.
  bool Straight() const {
    return c2.x == p3.x && c2.y == p3.y && ((c1.x == c2.x && c1.y == c2.y) || (c1.x == p0.x && c1.y == p0.y));
  }
};

FITPOINT Sub(FITPOINT a, FITPOINT b) { return {a.x - b.x, a.y - b.y}; }
FITPOINT Add(FITPOINT a, FITPOINT b) { return {a.x + b.x, a.y + b.y}; }
FITPOINT Scale(FITPOINT a, double s) { return {a.x * s, a.y * s}; }
double Dot(FITPOINT a, FITPOINT b) { return a.x * b.x + a.y * b.y; }
double Len(FITPOINT a) { return std::hypot(a.x, a.y); }
double Dist(FITPOINT a, FITPOINT b) { return Len(Sub(a, b)); }
// A zero vector stays zero instead of dividing by zero, so callers can test the length of the
// result to see whether there was a direction.
FITPOINT Unit(FITPOINT a) {
  const double l = Len(a);
  return l > 0 ? Scale(a, 1 / l) : FITPOINT{0, 0};
}
FITPOINT FitterLerp(FITPOINT a, FITPOINT b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
// The leg estimate: the larger coordinate difference plus half the smaller.
double Leg(FITPOINT a, FITPOINT b) {
  // For the difference (3, 4) this gives 4 + 1.5 = 5.5 against a true 5. It is never below the
  // true length.
  const double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
  return std::max(dx, dy) + std::min(dx, dy) / 2;
}
bool FitterNear(FITPOINT a, FITPOINT b) { return Dist(a, b) < kFitEpsilon; }

FITPOINT Bezier(const FITPOINT* p, double t) {
  const double s = 1 - t;
  return {s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x,
          s * s * s * p[0].y + 3 * s * s * t * p[1].y + 3 * s * t * t * p[2].y + t * t * t * p[3].y};
}
FITPOINT Derivative(const FITPOINT* p, double t) {
  const double s = 1 - t;
  return {3 * (s * s * (p[1].x - p[0].x) + 2 * s * t * (p[2].x - p[1].x) + t * t * (p[3].x - p[2].x)),
          3 * (s * s * (p[1].y - p[0].y) + 2 * s * t * (p[2].y - p[1].y) + t * t * (p[3].y - p[2].y))};
}
FITPOINT Second(const FITPOINT* p, double t) {
  return {6 * ((1 - t) * (p[2].x - 2 * p[1].x + p[0].x) + t * (p[3].x - 2 * p[2].x + p[1].x)),
          6 * ((1 - t) * (p[2].y - 2 * p[1].y + p[0].y) + t * (p[3].y - 2 * p[2].y + p[1].y))};
}

// The parameters in (0.006, 0.994) where one coordinate of the curve turns.
int ExtremeParameters(double v0, double v1, double v2, double v3, double* out) {
  // Coefficients of the derivative divided by 3, as a*t^2 + b*t + c. For the values 0, 1, 1, 0
  // they are 0, -2 and 1, so the linear branch finds the turn at t = 0.5.
  const double a = v3 - 3 * v2 + 3 * v1 - v0, b = 2 * (v2 - 2 * v1 + v0), c = v1 - v0;
  double r[2];
  int n = 0;
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) r[n++] = -c / b;
  } else {
    const double d = b * b - 4 * a * c;
    // A zero discriminant stores the same root twice; SplitPiece drops the repeat. The caller's
    // array needs room for two values.
    if (d >= 0) {
      r[n++] = (-b - std::sqrt(d)) / (2 * a);
      r[n++] = (-b + std::sqrt(d)) / (2 * a);
    }
  }
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (r[i] > 0.006 && r[i] < 0.994) out[k++] = r[i];
  return k;
}

// Splits a piece at the sorted parameters.
void SplitPiece(const PIECE& p, std::vector<double> ts, std::vector<PIECE>* out) {
  std::sort(ts.begin(), ts.end());
  PIECE rest = p;
  double done = 0;
  for (double t : ts) {
    // Skips repeated parameters and those at the start, which would otherwise produce pieces of no
    // length.
    if (t <= done + 1e-9) continue;
    // Maps t from the whole piece to what is left of it. Splitting at 0.25 and 0.75 cuts the
    // remainder at (0.75 - 0.25) / 0.75 = 2/3 the second time.
    const double u = (t - done) / (1 - done);
    // De Casteljau's construction: repeated interpolation yields the handles of both halves, so
    // the pieces together trace the same curve as before.
    const FITPOINT a = FitterLerp(rest.p0, rest.c1, u), b = FitterLerp(rest.c1, rest.c2, u),
                   c = FitterLerp(rest.c2, rest.p3, u);
    const FITPOINT ab = FitterLerp(a, b, u), bc = FitterLerp(b, c, u), m = FitterLerp(ab, bc, u);
    out->push_back({rest.p0, a, ab, m});
    rest = {m, bc, c, rest.p3};
    done = t;
  }
  out->push_back(rest);
}

// Working state for one contour. FitContour fills output, n and modeBits, then runs Prepare,
// Sample, MarkExtremes and FitSpans in that order, as each step reads what the one before left in
// pieces, samples or flags. Sample indices may run below 0 or past the end, because At and Flags
// wrap them.
class FITTER {
 public:
  FITPATH* output;
  std::vector<PIECE> pieces;
  std::vector<SAMPLE> samples;
  FITPOINT start{0, 0};
  double E = 0, twiceDiagonal = 0, handleCap = 0, tenthWidth = 0, tenthHeight = 0;
  double cornerThreshold = 0, density = 0, twiceStraight = 0;
  // n is the number of parts an average curve is sampled in. In modeBits, 0x01 and 0x02 split
  // pieces at x and y extremes, while 0x04 and 0x08 mark extremes among the samples.
  int straightCount = 0, curvedCount = 0, n = 1, modeBits = 0;
  // pendingMove stays true until Emit writes the first piece; split records that some span did not
  // fit one cubic.
  bool closed = false, pendingMove = true, split = false;

  FITPOINT At(int i) const {
    const SAMPLE& s = samples[Index(i)];
    return {s.x, s.y};
  }
  uint32_t& Flags(int i) { return samples[Index(i)].flags; }
  int Index(int i) const {
    const int N = static_cast<int>(samples.size());
    // The second modulo brings negative indices into range: with 10 samples, -1 becomes 9 and 12
    // becomes 2. There must be at least one sample.
    return ((i % N) + N) % N;
  }
  bool Prepare(const FITCONTOUR* contour, double tolerance);
  void Sample();
  void ClassifyJoint(int at, const PIECE* before, const PIECE* after);
  void MarkExtremes(bool x);
  void FitSpans();
  void FitRange(int first, int last);
  bool FitCubic(int first, int last, FITPOINT t1, FITPOINT t2, FITPOINT* curve, int* splitAt);
  FITPOINT Tangent(int i, int towards);
  void Emit(const FITPOINT* c);
};

// Turns the node list into pieces and derives the measures that the later steps share. The
// sampling density needs the totals over all pieces, so it is set last.
bool FITTER::Prepare(const FITCONTOUR* contour, double tolerance) {
  start = contour->start;
  FITPOINT p0 = start;
  // The first node only stands for the start point, which is taken from the contour itself, so the
  // walk begins at the second.
  for (const FITSEGMENT* s = contour->first ? contour->first->next : nullptr; s; s = s->next) {
    pieces.push_back({p0, s->c1, s->c2, s->end});
    p0 = s->end;
  }
  const double w = contour->right - contour->left, h = contour->top - contour->bottom, d = std::hypot(w, h);
  twiceDiagonal = 2 * d;
  // A negative tolerance counts as 0, and a large one is held to a quarter of the box diagonal. A
  // 300 by 400 box has a diagonal of 500, so E is at most 125.
  E = tolerance < 0 ? 0 : std::min(d / 4, tolerance);
  tenthWidth = w / 10;
  tenthHeight = h / 10;

  // Short handles go onto their nodes; curves are split at their extremes.
  std::vector<PIECE> split;
  double straightLength = 0, polygon = 0;
  for (PIECE p : pieces) {
    if (!p.Straight()) {
      const double l1 = Leg(p.c1, p.p0), l2 = Leg(p.c2, p.p3);
      // Moving both handles onto their nodes shifts a curve point by at most 3/4 of the longer
      // handle. Below 4E/3 that shift stays under E; with E = 3, handles shorter than 4 are
      // dropped.
      if (l1 > 0 && l1 < 4 * E / 3) p.c1 = p.p0;
      if (l2 > 0 && l2 < 4 * E / 3) p.c2 = p.p3;
      if (p.c1.x == p.p0.x && p.c1.y == p.p0.y && p.c2.x == p.p3.x && p.c2.y == p.p3.y) p.c1 = p.c2 = p.p3;
    }
    std::vector<double> ts;
    // Tested again because the snapping above may just have turned the curve into a line, which
    // has no extremes to split at.
    if (!p.Straight()) {
      double r[2];
      if (modeBits & 0x01) ts.insert(ts.end(), r, r + ExtremeParameters(p.p0.x, p.c1.x, p.c2.x, p.p3.x, r));
      if (modeBits & 0x02) ts.insert(ts.end(), r, r + ExtremeParameters(p.p0.y, p.c1.y, p.c2.y, p.p3.y, r));
    }
    const size_t before = split.size();
    SplitPiece(p, ts, &split);
    for (size_t k = before; k < split.size(); ++k) {
      const PIECE& q = split[k];
      if (q.Straight()) {
        ++straightCount;
        straightLength += Leg(q.p0, q.p3);
      } else {
        ++curvedCount;
        polygon += Leg(q.p0, q.c1) + Leg(q.c1, q.c2) + Leg(q.c2, q.p3);
      }
    }
  }
  pieces.swap(split);
  twiceStraight = straightCount ? 2 * straightLength / straightCount : 0;
  // Samples per unit of control polygon, chosen so that a curve of average length gets n parts.
  // With n = 8 and polygons of 100 and 300, the mean is 200, the density 0.04, and the curves get
  // 4 and 12 parts.
  density = curvedCount && polygon > 0 ? n / (polygon / curvedCount) : 0;
  return true;
}

// Decides from the directions on both sides of a node whether it is a corner, smooth, or smooth
// along its longer side. It overwrites the sample's flags, so extremes have to be marked
// afterwards.
void FITTER::ClassifyJoint(int at, const PIECE* before, const PIECE* after) {
  const FITPOINT P = At(at);
  const bool straightBefore = before && before->Straight(), straightAfter = after && after->Straight();
  FITPOINT a = P, b = P;
  // The direction comes from the far end of a line or the adjacent handle of a curve. A handle
  // lying on the node gives no direction, so the next control point takes its place.
  if (before) a = straightBefore ? before->p0 : (FitterNear(before->c2, P) ? before->c1 : before->c2);
  if (after) b = straightAfter ? after->p3 : (FitterNear(after->c1, P) ? after->c2 : after->c1);
  const double la = Dist(a, P), lb = Dist(b, P);
  uint32_t f = kSampleCorner;
  // If either side has practically no length there is no angle to measure, and the node remains a
  // corner.
  if (la >= kFitEpsilon && lb >= kFitEpsilon) {
    const FITPOINT u = Unit(Sub(a, P)), v = Unit(Sub(P, b));
    // Both unit vectors point backwards along the path, so they are equal when it runs straight
    // on. In general the difference is 2*sin(angle/2): 0 for no turn, about 1.41 for a right
    // angle.
    const double turn = Len(Sub(u, v));
    const bool below = turn < cornerThreshold;
    if (straightBefore && straightAfter) {
      // Between two lines, a gentle turn whose sides differ more than fourfold keeps the longer
      // side's direction. A sharp turn still counts as smooth when both sides are shorter than the
      // tolerance.
      f = below ? (la > 4 * lb || lb > 4 * la ? kSmoothLonger : kSampleSmooth)
                : (la < E && lb < E ? kSampleSmooth : kSampleCorner);
    } else if (!straightBefore && !straightAfter) {
      f = below ? kSampleSmooth : kSampleCorner;
    } else {
      // Where a line meets a curve, only the line can be the dominant side: it must be more than
      // four times as long as the distance to the curve's control point.
      const double ls = straightBefore ? la : lb, lc = straightBefore ? lb : la;
      f = below ? (ls > 4 * lc ? kSmoothLonger : kSampleSmooth) : (la < E && lb < E ? kSampleSmooth : kSampleCorner);
    }
    if (f == kSampleSmooth) {
      const FITPOINT s = Add(u, v);
      // A smooth direction within about 0.3 degrees of an axis is pinned to it, so Tangent later
      // returns exactly vertical or horizontal.
      if (std::fabs(s.y) > 200 * std::fabs(s.x)) f |= kVertical;
      if (std::fabs(s.x) > 200 * std::fabs(s.y)) f |= kHorizontal;
    }
  }
  Flags(at) = f | kJoint;
}

// Lays the samples along the pieces: the start, the inner points of each piece, then its end node.
// A line gets two inner points at its thirds, a curve m - 1 at even parameters.
void FITTER::Sample() {
  samples.push_back({start.x, start.y, 0, 0});
  // Bounds on the parts per curve. For n = 8 a curve gets 3 to 15, so short curves keep some shape
  // and long ones do not swamp the buffer.
  const int lo = std::min(n, 3), hi = 2 * n - 1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const PIECE& p = pieces[i];
    // A node can be classified only once the piece after it is known. At this point the last
    // sample is still the end of the previous piece.
    if (i > 0) ClassifyJoint(static_cast<int>(samples.size()) - 1, &pieces[i - 1], &p);
    if (p.Straight()) {
      const FITPOINT a = FitterLerp(p.p0, p.p3, 1.0 / 3), b = FitterLerp(p.p0, p.p3, 2.0 / 3);
      samples.push_back({a.x, a.y, 0, 0});
      samples.push_back({b.x, b.y, 0, 0});
    } else {
      const double polygon = Leg(p.p0, p.c1) + Leg(p.c1, p.c2) + Leg(p.c2, p.p3);
      const int m = std::clamp(static_cast<int>(polygon * density), lo, std::max(lo, hi));
      const FITPOINT c[4] = {p.p0, p.c1, p.c2, p.p3};
      for (int k = 1; k < m; ++k) {
        const FITPOINT q = Bezier(c, double(k) / m);
        samples.push_back({q.x, q.y, 0, kSampleSmooth});
      }
    }
    samples.push_back({p.p3.x, p.p3.y, 0, 0});
  }
  const SAMPLE& first = samples.front();
  const SAMPLE& last = samples.back();
  // When the end repeats the start, the duplicate is removed and sample 0 becomes the joint
  // between the last and first pieces. Otherwise both ends are corners and so break points for
  // FitSpans.
  closed = samples.size() > 2 && first.x == last.x && first.y == last.y;
  if (closed) {
    samples.pop_back();
    ClassifyJoint(0, &pieces.back(), &pieces.front());
  } else {
    samples.front().flags = kSampleCorner | kJoint;
    samples.back().flags = kSampleCorner | kJoint;
  }
}

// Finds where x or y turns back. Steps below E/16 count as level, and a reversal counts only once
// it exceeds E, so small ripples leave no mark. With E = 16 and a peak at 100, a drop to 95 is
// ignored and a drop to 80 marks the peak.
void FITTER::MarkExtremes(bool x) {
  const int N = static_cast<int>(samples.size());
  if (N < 3) return;
  auto coord = [&](int i) { return x ? At(i).x : At(i).y; };
  const double calm = E / 16;
  auto mark = [&](int a, int b) {  // the run a..b (indices may pass N)
    // Where x is extreme the outline runs vertically, and where y is extreme horizontally, hence
    // the paired direction flag.
    const uint32_t f = kExtreme | (x ? kVertical : kHorizontal);
    const double length = Leg(At(a), At(b));
    // A level run of at least a tenth of the box is a flat side, and both its ends become break
    // points. A shorter run gets one mark, on the joint nearest its middle or, without a joint, on
    // the middle sample.
    if (b > a && length >= (x ? tenthHeight : tenthWidth)) {
      Flags(a) |= f;
      Flags(b) |= f;
      return;
    }
    int m = a + (b - a) / 2;
    for (int k = 0; k <= (b - a) / 2 + 1; ++k) {
      if (m - k >= a && (Flags(m - k) & kJoint)) {
        m = m - k;
        break;
      }
      if (m + k <= b && (Flags(m + k) & kJoint)) {
        m = m + k;
        break;
      }
    }
    Flags(m) |= f;
  };
  // A closed contour is followed from its lowest value, twice round, so
  // that extremes across its start are seen too.
  int from = 0, to = N - 1;
  if (closed) {
    for (int i = 1; i < N; ++i)
      if (coord(i) < coord(from)) from = i;
    to = from + 2 * N;
  }
  // The first run has no direction to reverse, so the starting value is not marked at once. On a
  // closed contour the second time round catches it; marking a sample twice changes nothing.
  int dir = 0, runStart = from, runEnd = from;
  double value = coord(from);
  for (int i = from + 1; i <= to; ++i) {
    const double c = coord(i), delta = c - value;
    if (std::fabs(delta) < calm) {
      runEnd = i;
      continue;
    }
    const int d = delta > 0 ? 1 : -1;
    if (dir == 0 || d == dir) {
      dir = d;
      value = c;
      runStart = runEnd = i;
      continue;
    }
    if (std::fabs(delta) > E) {
      mark(runStart, runEnd);
      dir = d;
      value = c;
      runStart = runEnd = i;
    }
  }
}

// The direction at sample i into the span: towards the nearest sample with
// flags on the side `towards` (+1 forward, -1 backward); smooth samples
// take both sides into account.
FITPOINT FITTER::Tangent(int i, int towards) {
  const int N = static_cast<int>(samples.size());
  auto side = [&](int dir, double* length) -> FITPOINT {
    int any = -1;
    for (int k = 1; k < N; ++k) {
      const int j = i + dir * k;
      if (!closed && (j < 0 || j >= N)) break;
      // Samples that coincide with i give no direction and are skipped. If no flagged sample
      // follows, the nearest distinct one is used.
      if (Dist(At(j), At(i)) <= 0) continue;
      if (any < 0) any = j;
      if (Flags(j)) {
        any = j;
        break;
      }
    }
    if (any < 0) {
      *length = 0;
      return {0, 0};
    }
    *length = Dist(At(any), At(i));
    return Unit(Sub(At(any), At(i)));
  };
  double lf = 0, lb = 0;
  const FITPOINT into = side(towards, &lf);
  const uint32_t f = Flags(i);
  // A corner looks only into its own span, so the spans on its two sides may leave it at any
  // angle.
  if (!(f & (kSampleSmooth | kSmoothLonger))) return into;
  const FITPOINT away = side(-towards, &lb);
  if (lb == 0) return into;
  // Subtracting the two outward directions gives the line through the node: into (1, 0) and away
  // (0, -1) give (0.71, 0.71). The neighbouring span sees the roles swapped and gets the opposite
  // vector, which keeps the join smooth.
  FITPOINT t = (f & kSmoothLonger) ? (lf >= lb ? into : Scale(away, -1)) : Unit(Sub(into, away));
  if (f & kHorizontal) t.y = 0;
  if (f & kVertical) t.x = 0;
  const FITPOINT u = Unit(t);
  // With both axis flags set, nothing is left of the vector, so the plain direction into the span
  // is used.
  return Len(u) > 0 ? u : into;
}

void FITTER::Emit(const FITPOINT* c) {
  // The move is delayed until there is something to draw. FitContour reads the same flag to decide
  // whether there is a contour to close.
  if (pendingMove) {
    FitPath_MoveTo(output, c[0].x, c[0].y);
    pendingMove = false;
  }
  // If both handles lie within a tenth of the tolerance of the line through the ends, the piece is
  // written as a line. When the ends coincide, the distance to that point is measured instead.
  const double lim = std::max(kFitEpsilon, E / 10);
  auto off = [&](FITPOINT p) {
    const FITPOINT d = Sub(c[3], c[0]);
    const double l = Len(d);
    if (l == 0) return Dist(p, c[0]);
    return std::fabs((p.x - c[0].x) * d.y - (p.y - c[0].y) * d.x) / l;
  };
  if (off(c[1]) <= lim && off(c[2]) <= lim)
    FitPath_LineTo(output, c[3].x, c[3].y);
  else
    FitPath_CurveTo(output, c[1], c[2], c[3]);
}

// Fits one cubic to the samples with both end tangents fixed, alternating between solving for the
// handle lengths and improving the parameters. On false, *splitAt holds the worst sample of the
// last measured pass, or the caller's value if no pass was measured.
bool FITTER::FitCubic(int first, int last, FITPOINT t1, FITPOINT t2, FITPOINT* curve, int* splitAt) {
  const int c = last - first + 1;
  std::vector<double> u(size_t(c), 0);
  double L = 0;
  for (int k = 1; k < c; ++k) {
    L += Dist(At(first + k), At(first + k - 1));
    u[size_t(k)] = L;
  }
  const FITPOINT P0 = At(first), P3 = At(last);
  if (L <= 0) {
    curve[0] = P0;
    curve[1] = P0;
    curve[2] = P3;
    curve[3] = P3;
    return true;
  }
  for (double& v : u) v /= L;
  const double cap = std::min(twiceDiagonal, L);
  double limit = std::max(2 * E, L / 8), reference = limit;
  for (int pass = 1; pass <= 15; ++pass) {
    if (pass > 1) {
      // One Newton step per inner sample towards the nearest curve point. The ends are left out so
      // that they stay at 0 and 1. A step of 1 or more, or one that leaves the range by over
      // 0.002, abandons the fit.
      for (int k = 1; k < c - 1; ++k) {
        const FITPOINT P = At(first + k);
        const FITPOINT q = Sub(Bezier(curve, u[size_t(k)]), P), d1 = Derivative(curve, u[size_t(k)]),
                       d2 = Second(curve, u[size_t(k)]);
        const double den = Dot(d1, d1) + Dot(q, d2);
        if (den == 0) continue;
        const double step = Dot(q, d1) / den;
        if (std::fabs(step) >= 1) return false;
        const double v = u[size_t(k)] - step;
        if (v < -0.002 || v > 1.002) return false;
        u[size_t(k)] = std::clamp(v, 0.0, 1.0);
      }
    }
    // Handle lengths along the end tangents by least squares.
    double C11 = 0, C12 = 0, C22 = 0, X1 = 0, X2 = 0;
    for (int k = 0; k < c; ++k) {
      const double t = u[size_t(k)], s = 1 - t;
      const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
      const FITPOINT A1 = Scale(t1, b1), A2 = Scale(t2, b2);
      // What the handles have to account for: the sample minus the curve as it would be with both
      // handles on their nodes.
      const FITPOINT rest = Sub(At(first + k), Add(Scale(P0, b0 + b1), Scale(P3, b2 + b3)));
      C11 += Dot(A1, A1);
      C12 += Dot(A1, A2);
      C22 += Dot(A2, A2);
      X1 += Dot(rest, A1);
      X2 += Dot(rest, A2);
    }
    const double det = C11 * C22 - C12 * C12;
    // With a near-zero determinant the two lengths cannot be told apart, and both stay at the cap.
    double a1 = cap, a2 = cap;
    if (std::fabs(det) >= 1e-11) {
      a1 = (X1 * C22 - X2 * C12) / det;
      a2 = (C11 * X2 - C12 * X1) / det;
    }
    auto tidy = [&](double& a) { a = std::fabs(a) < kFitEpsilon ? 0 : std::min(a, cap); };
    tidy(a1);
    tidy(a2);
    // A negative length would turn a handle against its tangent, so both are replaced by a third
    // of the chord.
    if (a1 < 0 || a2 < 0) a1 = a2 = Dist(P0, P3) / 3;
    curve[0] = P0;
    curve[1] = Add(P0, Scale(t1, a1));
    curve[2] = Add(P3, Scale(t2, a2));
    curve[3] = P3;
    double err = 0;
    for (int k = 0; k < c; ++k) {
      const double e = Dist(Bezier(curve, u[size_t(k)]), At(first + k));
      if (e > err) {
        err = e;
        *splitAt = first + k;
      }
    }
    if (err <= E / 10) return true;
    // As long as a pass cuts the error by more than a tenth, iteration goes on, even if the error
    // is already within E. The last two passes skip this and have to decide.
    if (err < 0.9 * reference && pass < 14) {
      reference = err;
      continue;
    }
    if (err <= E) return true;
    if (err > limit) return false;
    // Each stalled pass makes the next harder to survive. With E = 4, a limit of 10 and an error
    // of 9, the new limit is min(9, 26/3), about 8.67.
    limit = std::min(err, (4 * E + limit) / 3);
    reference = err;
  }
  return false;
}

// Emits the samples first to last as one cubic, or splits at an inner sample and treats both parts
// in order. The parts share that sample, so the output stays connected.
void FITTER::FitRange(int first, int last) {
  const int c = last - first + 1;
  if (c < 2) return;
  if (c > 1000) {
    const int mid = first + c / 2;
    FitRange(first, mid);
    FitRange(mid, last);
    return;
  }
  const uint32_t smooth = kSampleSmooth | kSmoothLonger;
  const bool smooth1 = Flags(first) & smooth, smooth2 = Flags(last) & smooth;
  FITPOINT t1 = Tangent(first, 1), t2 = Tangent(last, -1);
  const FITPOINT P0 = At(first), P3 = At(last);
  FITPOINT curve[4] = {P0, P0, P3, P3};
  if (c == 2) {
    if (!smooth1 && !smooth2) {
      Emit(curve);
      return;
    }
    // A corner end mirrors the other end's direction about the chord.
    const FITPOINT k = Unit(Sub(P3, P0));
    if (!smooth1) {
      // Reflects the known direction about the chord to get a symmetric arc. With the chord along
      // x and t2 = (-0.6, 0.8), t1 becomes (0.6, 0.8), and both handles lie on the same side.
      const FITPOINT f = Scale(t2, -1);
      t1 = Sub(Scale(k, 2 * Dot(f, k)), f);
    } else if (!smooth2) {
      const FITPOINT f = Scale(t1, -1);
      t2 = Sub(Scale(k, 2 * Dot(f, k)), f);
    }
    const double chord = Dist(P0, P3);
    curve[1] = Add(P0, Scale(t1, 0.39 * chord));
    curve[2] = Add(P3, Scale(t2, 0.39 * chord));
    Emit(curve);
    return;
  }
  if ((c == 3 || c == 4) && !smooth1 && !smooth2) {
    bool flat = true;
    double chord = Dist(P0, P3);
    for (int k = first + 1; k < last && flat; ++k) {
      const FITPOINT P = At(k);
      const double d =
          chord > 0 ? std::fabs((P.x - P0.x) * (P3.y - P0.y) - (P.y - P0.y) * (P3.x - P0.x)) / chord : Dist(P, P0);
      // Three or four samples between corners become a line if the inner ones are within half the
      // tolerance of the chord.
      flat = d <= E / 2;
    }
    if (flat) {
      Emit(curve);
      return;
    }
    if (c == 3) {
      const FITPOINT M = At(first + 1), d = Sub(P3, P0);
      const double len2 = Dot(d, d);
      const FITPOINT foot = len2 > 0 ? Add(P0, Scale(d, Dot(Sub(M, P0), d) / len2)) : P0;
      // Placing the apex twice as far from the chord as M makes the curve reach M's height. For
      // ends (0, 0) and (6, 0) and M = (3, 2), the apex is (3, 4), the handles are at height 8/3,
      // and the middle at 3/4 of that, 2.
      const FITPOINT apex = Sub(Scale(M, 2), foot);
      curve[1] = FitterLerp(P0, apex, 2.0 / 3);
      curve[2] = FitterLerp(P3, apex, 2.0 / 3);
      Emit(curve);
      return;
    }
  }
  int splitAt = first + c / 2;
  if (FitCubic(first, last, t1, t2, curve, &splitAt)) {
    Emit(curve);
    return;
  }
  split = true;
  // The split moves to the nearest joint of the given outline (for a
  // contour of lines only: the nearest corner, longer-side or extreme).
  const uint32_t want = curvedCount ? kJoint : (kSampleCorner | kSmoothLonger | kExtreme);
  int at = -1;
  // Searches outwards from the worst sample, trying the earlier index first. Both ends are
  // excluded, so each part is shorter than the range and the recursion ends.
  for (int k = 0; k < c && at < 0; ++k) {
    if (splitAt - k > first && splitAt - k < last && (Flags(splitAt - k) & want))
      at = splitAt - k;
    else if (splitAt + k > first && splitAt + k < last && (Flags(splitAt + k) & want))
      at = splitAt + k;
  }
  if (at < 0) at = std::clamp(splitAt, first + 1, last - 1);
  FitRange(first, at);
  FitRange(at, last);
}

void FITTER::FitSpans() {
  const int N = static_cast<int>(samples.size());
  std::vector<int> breaks;
  for (int i = 0; i < N; ++i)
    if (samples[size_t(i)].flags & (kSampleCorner | kExtreme)) breaks.push_back(i);
  if (!closed) {
    int prev = 0;
    for (int b : breaks)
      if (b > prev) {
        FitRange(prev, b);
        prev = b;
      }
    if (prev < N - 1) FitRange(prev, N - 1);
    return;
  }
  if (breaks.empty()) {
    // A closed contour without a break point: one span from the first
    // sample round to itself, split as the fit needs.
    FitRange(0, N / 2);
    FitRange(N / 2, N);
    return;
  }
  for (size_t k = 0; k < breaks.size(); ++k) {
    // The last span runs across the start by going past N. With 12 samples and breaks at 3 and 9,
    // the spans are 3 to 9 and 9 to 15, where 15 reads sample 3. A single break gives one span all
    // the way round.
    const int a = breaks[k], b = k + 1 < breaks.size() ? breaks[k + 1] : breaks[0] + N;
    FitRange(a, b);
  }
}

}  // namespace

// The result tells whether some span had to be split, not whether the call succeeded: false is
// also returned for bad input and for contours copied unchanged.
bool FitContour(FITPATH* output, const FITCONTOUR* contour, int samplesPerCurve, double cornerAngle, double tolerance,
                int modeBits) {
  if (FitPath_Error() || !output || !contour) return false;
  FITTER f;
  f.output = output;
  f.n = std::clamp(samplesPerCurve, 1, 32);
  f.modeBits = modeBits;
  f.Prepare(contour, tolerance);
  if (f.pieces.empty()) return false;
  if (f.pieces.size() == 1) {
    FitPath_AppendContour(output, contour);
    return false;
  }
  // An estimate used for the size check and the reservation; the vector can still grow beyond it.
  const size_t wanted = size_t(3 * f.straightCount + 1 + (f.n + 1) * f.curvedCount);
  if (wanted * sizeof(SAMPLE) > kMaxSampleBytes) {
    FitPath_AppendContour(output, contour);
    return false;
  }
  f.samples.reserve(wanted);
  const double a = std::clamp(cornerAngle, 0.0, 180.0) * M_PI / 180;
  // The same measure as in ClassifyJoint, the length of the difference of two unit vectors. An
  // angle of 60 degrees gives 2*sin(30) = 1.
  f.cornerThreshold = 2 * std::sin(a / 2);
  f.Sample();
  if (modeBits & 0x04) f.MarkExtremes(true);
  if (modeBits & 0x08) f.MarkExtremes(false);
  const int N = static_cast<int>(f.samples.size());
  for (int i = 0; i < N; ++i) {
    if (!(f.Flags(i) & kSmoothLonger)) continue;
    if (!f.closed && (i == 0 || i == N - 1)) continue;
    if ((f.Flags(i - 1) & 0xFF) == kSampleSmooth && (f.Flags(i + 1) & 0xFF) == kSampleSmooth)
      f.Flags(i) = (f.Flags(i) & ~uint32_t(kSmoothLonger)) | kSampleSmooth;
  }
  f.FitSpans();
  if (f.closed && !f.pendingMove) FitPath_Close(output);
  return f.split;
}

FITPATH* FitPath(FITPATH* path, double tolerance, double cornerAngle, int samplesPerCurve, bool xExtremes,
                 bool yExtremes) {
  if (FitPath_Error() || !path || path->marker != kFitPathValid) return nullptr;
  FITPATH* out = FitPath_New();
  if (!out) return nullptr;
  FitPath_SetUser(out, path->user);
  // Each axis sets two bits: one splits the pieces at their extremes before sampling, the other
  // marks the extremes among the samples as break points.
  const int mode = (xExtremes ? 0x05 : 0) | (yExtremes ? 0x0A : 0);
  for (const FITCONTOUR* c = path->contours; c && !FitPath_Error(); c = c->next)
    FitContour(out, c, samplesPerCurve, cornerAngle, tolerance, mode);
  if (FitPath_Error()) return nullptr;
  return out;
}

// Fits each contour with growing tolerances and keeps the result of the last step tried. The
// source contours are only read; the result is a new path.
FITPATH* FitPath_Adaptive(FITPATH* path, bool xExtremes, bool yExtremes, bool allSteps) {
  if (FitPath_Error() || !path || path->marker != kFitPathValid) return nullptr;
  struct STEP {
    double factor, angle;
    int samples;
  };
  static const STEP steps[] = {{0.01, 30, 16}, {0.025, 30, 16}, {0.05, 45, 12}, {0.1, 60, 8}, {0.2, 60, 8}};
  FITPATH* out = FitPath_New();
  if (!out) return nullptr;
  FitPath_SetUser(out, path->user);
  const int mode = (xExtremes ? 0x05 : 0) | (yExtremes ? 0x0A : 0);
  for (const FITCONTOUR* c = path->contours; c && !FitPath_Error(); c = c->next) {
    const double d = std::hypot(c->right - c->left, c->top - c->bottom);
    const FITCONTOUR* kept = nullptr;
    FITPATH* scratch = nullptr;
    for (const STEP& s : steps) {
      if (scratch) FitPath_Free(scratch);
      scratch = FitPath_New();
      if (!scratch) break;
      // The tolerance follows the contour's size: for a diagonal of 500 the steps are 5, 12.5, 25,
      // 50 and 100, unless the fixed minimum is larger.
      const double tolerance = std::max(10 * kFitEpsilon, d * s.factor);
      const bool didSplit = FitContour(scratch, c, s.samples, s.angle, tolerance, mode);
      kept = scratch->contours;
      if (!kept) break;
      const int lost = c->count - kept->count;
      // A further step is tried only if allSteps is set, a span was split and the nodes saved are
      // still under a fifth. With a count of 21, losing 4 ends the search.
      if (!allSteps || !didSplit || tolerance >= d / 4 || lost >= (c->count - 1) / 5) break;
    }
    // kept points into scratch, so it has to be appended before scratch is freed.
    if (kept) FitPath_AppendContour(out, kept);
    if (scratch) FitPath_Free(scratch);
  }
  if (FitPath_Error()) return nullptr;
  return out;
}

// Returns true only if at least one curve was split; false covers both an error and a path that
// needed no change. After an error the path keeps its contours, because the swap comes last.
bool FitPath_SplitExtremes(FITPATH* path, bool xExtremes, bool yExtremes) {
  if (FitPath_Error() || !path || path->marker != kFitPathValid) return false;
  // Rebuilt into a scratch path, then the contours change places.
  FITPATH* scratch = FitPath_New();
  if (!scratch) return false;
  bool any = false;
  // The scratch path lists its contours newest first: walking the source
  // from its oldest keeps the order.
  std::vector<const FITCONTOUR*> order;
  for (const FITCONTOUR* c = path->contours; c; c = c->next) order.push_back(c);
  for (auto it = order.rbegin(); it != order.rend() && !FitPath_Error(); ++it) {
    const FITCONTOUR* c = *it;
    FitPath_MoveTo(scratch, c->start.x, c->start.y);
    FITPOINT p0 = c->start;
    for (const FITSEGMENT* s = c->first ? c->first->next : nullptr; s; s = s->next) {
      const PIECE p{p0, s->c1, s->c2, s->end};
      std::vector<double> ts;
      if (!p.Straight()) {
        double r[2];
        if (xExtremes) ts.insert(ts.end(), r, r + ExtremeParameters(p.p0.x, p.c1.x, p.c2.x, p.p3.x, r));
        if (yExtremes) ts.insert(ts.end(), r, r + ExtremeParameters(p.p0.y, p.c1.y, p.c2.y, p.p3.y, r));
      }
      std::vector<PIECE> parts;
      SplitPiece(p, ts, &parts);
      any |= parts.size() > 1;
      // Unsplit pieces and lines are written too, with their handles as they were, since the
      // scratch contour replaces the whole source contour.
      for (const PIECE& q : parts) FitPath_CurveTo(scratch, q.c1, q.c2, q.p3);
      p0 = s->end;
    }
  }
  if (FitPath_Error()) return false;
  // Contours and count have to change places together. The old contours then leave with the
  // scratch path.
  std::swap(path->contours, scratch->contours);
  std::swap(path->contourCount, scratch->contourCount);
  FitPath_Free(scratch);
  return any;
}
