// Sketch strokes: tangents, segment curves, contours and back.
#include "geometry/fitting/sketch_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/curve_fit.h"
#include "geometry/contours/curve_conversion.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"

namespace {

// Coordinates beyond this many sketch units do not fit a font unit.
constexpr int32_t kSkSketchLimit = 32767 * kSketchScale;

// For unit vectors this is the sine of the angle from u to v: 0 when they are parallel, and the
// sign tells the side.
double SkCross(DOUBLEPOINT u, DOUBLEPOINT v) { return u.x * v.y - u.y * v.x; }

// A zero vector stays (0, 0) instead of dividing by zero. A handle built from such a tangent has
// no length and falls on its own point.
DOUBLEPOINT SkUnit(double x, double y) {
  const double d = std::hypot(x, y);
  if (d <= 0.0) return DOUBLEPOINT{0.0, 0.0};
  return DOUBLEPOINT{x / d, y / d};
}
DOUBLEPOINT SkUnit(DOUBLEPOINT v) { return SkUnit(v.x, v.y); }

// Exact halves go towards minus infinity: 2.5 gives ceil(2.0) = 2 and -2.5 gives ceil(-3.0) = -3.
// Other values go to the nearest integer.
int32_t SkRoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

// Tests a square of half-width d, not a circle. The 64-bit difference cannot overflow for
// far-apart coordinates.
bool SkNear(const SKETCHPOINT& a, const SKETCHPOINT& b, int32_t d) {
  return std::abs(int64_t(a.x) - b.x) <= d && std::abs(int64_t(a.y) - b.y) <= d;
}

// The scratch arrays of fitting, reused from call to call.
struct SKETCHWORKSPACE {
  // The tag is the position along the group in sampling steps, 40 to a piece, so a nearest point
  // can be turned back into a place along the pieces.
  struct Sample {
    double x, y, tag;
  };
  std::vector<Sample> samples;
  std::vector<double> lengths;  // running sampled length after each piece
  std::vector<CURVE> pieces;
  std::vector<uint8_t> pieceFlags;
  std::vector<CURVE> fitted;
};
// One workspace serves every call. SkRunToCurves clears the piece and result arrays, while each
// SkFitPieces call that samples overwrites samples and lengths, so nothing may be read from those
// two after a recursive call.
SKETCHWORKSPACE& SkWorkspace() {
  static SKETCHWORKSPACE workspace;
  return workspace;
}

// Piece flags.
constexpr uint8_t kSkStartsSmooth = 1, kSkEndsSmooth = 2;
constexpr int kSkSampleSteps = 40;

// Starts at step 1 because the piece's start is already the last sample; the caller pushes the
// very first one. Step 10 of place 1 gets tag 50.
void SkAppendSamples(SKETCHWORKSPACE& w, const CURVE& c, int place) {
  for (int s = 1; s <= kSkSampleSteps; ++s) {
    const DOUBLEPOINT p = c.PointAtDouble(double(s) / kSkSampleSteps);
    w.samples.push_back({p.x, p.y, double(s + kSkSampleSteps * place)});
  }
}

// The smallest squared distance from (x, y) to the sample polyline and the
// tag of the nearest point.
double SkProbeSamples(const SKETCHWORKSPACE& w, double x, double y, double* tag) {
  double best = -1.0;
  for (size_t k = 1; k < w.samples.size(); ++k) {
    const auto& a = w.samples[k - 1];
    const auto& b = w.samples[k];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = dx * dx + dy * dy;
    // Projects the point on the sample segment; the clamp keeps the foot between the two samples.
    // Coinciding samples have no direction, so the first of them is used.
    double u = len > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len : 0.0;
    u = std::clamp(u, 0.0, 1.0);
    const double px = a.x + u * dx - x, py = a.y + u * dy - y;
    const double d = px * px + py * py;
    if (best < 0 || d < best) {
      best = d;
      *tag = a.tag + u * (b.tag - a.tag);
    }
  }
  return best < 0 ? 0.0 : best;
}

// Tries one curve for the whole range and, when it strays too far from the samples, cuts the range
// in two and recurses. The left part is always fitted before the right, because w.fitted must hold
// the curves in stroke order.
void SkFitPieces(SKETCHWORKSPACE& w, int i0, int i1, double t0, double t1, int depth);

// Fits pieces i0..i1 (piece i0 from t0, piece i1 up to t1) and appends the
// curves.
void SkFitPieces(SKETCHWORKSPACE& w, int i0, int i1, double t0, double t1, int depth) {
  if (i1 < i0) return;
  // A single piece, or a section of one, is already a cubic and is taken over without fitting.
  // This is where the recursion ends at the latest.
  if (i0 == i1) {
    w.fitted.push_back(w.pieces[size_t(i0)].Section(t0, t1));
    return;
  }
  const CURVE F = t0 > 0.0 ? w.pieces[size_t(i0)].RightPart(t0) : w.pieces[size_t(i0)];
  const CURVE G = t1 < 1.0 ? w.pieces[size_t(i1)].LeftPart(t1) : w.pieces[size_t(i1)];
  const double ex = double(G.p3.x) - F.p0.x, ey = double(G.p3.y) - F.p0.y;
  // Ends less than about 55 sketch units apart (3.5 font units) are not worth a fit: the first
  // handle of F and the last handle of G make the curve.
  if (ex * ex + ey * ey < 3072.0) {
    w.fitted.push_back(CURVE(F.p0, F.p1, G.p2, G.p3));
    return;
  }
  // A smooth end hands the fitter its handle direction, pointing into the curve at both ends, so
  // neighbouring curves meet without a kink. A zero vector marks an end with no tangent to keep.
  const LONGPOINT T0 = (w.pieceFlags[size_t(i0)] & kSkStartsSmooth) ? LONGPOINT::Subtract(F.p1, F.p0) : LONGPOINT(0, 0);
  const LONGPOINT T1 = (w.pieceFlags[size_t(i1)] & kSkEndsSmooth) ? LONGPOINT::Subtract(G.p2, G.p3) : LONGPOINT(0, 0);

  // Samples along F, the middle pieces and G; the running length after each.
  w.samples.clear();
  w.lengths.clear();
  w.samples.push_back({double(F.p0.x), double(F.p0.y), 0.0});
  ARC_FITTER fitter(F);
  double total = 0.0;
  const int count = i1 - i0 + 1;
  for (int k = 0; k < count; ++k) {
    const CURVE& c = k == 0 ? F : k == count - 1 ? G : w.pieces[size_t(i0 + k)];
    const size_t from = w.samples.size() - 1;
    SkAppendSamples(w, c, k);
    for (size_t s = from + 1; s < w.samples.size(); ++s)
      total += std::hypot(w.samples[s].x - w.samples[s - 1].x, w.samples[s].y - w.samples[s - 1].y);
    w.lengths.push_back(total);
    fitter.AddCurveRecorded(c);
  }
  const CURVE fit = fitter.FitRefined(T0, T1, 3);

  // Two pieces of which less than half each remains are accepted without measuring.
  bool accept = count == 2 && t0 > 0.5 && t1 < 0.5;
  double worstP = 0.0;
  if (!accept) {
    LONGPOINT flat[kMaxFlattenSteps + 1];
    const int n = fit.Flatten(flat + 1, kMaxFlattenSteps);
    flat[0] = fit.p0;
    const double tags = double(kSkSampleSteps * count);
    double worst = -1.0;
    bool rejected = false;
    for (int v = 0; v < n; ++v) {  // every vertex but the last
      double tag = 0.0;
      const double d = SkProbeSamples(w, flat[v].x, flat[v].y, &tag);
      // Squared distance: a vertex more than 60 sketch units from the samples ends the test at
      // once. Otherwise the worst vertex must stay below 25, about 1.6 font units.
      if (d > 3600.0) {
        rejected = true;
        break;
      }
      if (d > worst) {
        worst = d;
        worstP = tag / tags;
      }
    }
    accept = !rejected && std::sqrt(std::max(worst, 0.0)) < 25.0;
  }
  if (accept) {
    w.fitted.push_back(fit);
    return;
  }

  // Split between the worst place and the middle.
  const double target = (worstP * total + total / 2) / 2;
  // Finds the piece that holds the target length. With piece ends at 400 and 1000 and the worst
  // place at 0.8, the target is (800 + 500) / 2 = 650, so k = 1 and t = (650 - 400) / 600, about
  // 0.42.
  int k = -1;
  for (int j = 0; j < count; ++j)
    if (w.lengths[size_t(j)] > target) {
      k = j;
      break;
    }
  if (k < 0) k = (i1 - i0) / 2;
  const double before = k > 0 ? w.lengths[size_t(k - 1)] : 0.0;
  const double span = w.lengths[size_t(k)] - before;
  double t = span > 0 ? (target - before) / span : 0.5;
  t = std::clamp(t, 0.0, 1.0);
  // So far t is relative to the part in use; an end piece may be cut already, so t is mapped back
  // to the whole piece. With t0 = 0.4, t = 0.5 becomes 0.5 * 0.6 + 0.4 = 0.7.
  if (k == 0) t = t * (1 - t0) + t0;
  if (k == count - 1) t *= t1;
  // Avoids slivers by moving a cut near a piece end onto that end. It also means that a t0 or t1
  // passed down is 0, 1 or within 0.05 to 0.95, so a snapped cut cannot fall outside a piece
  // already cut.
  if (t < 0.05) t = 0.0;
  if (t > 0.95) t = 1.0;
  const int K = i0 + k;
  // A split that would hand back the same problem (a cut at the very start
  // or end) is replaced by a cut at the middle piece boundary, so that the
  // recursion always shrinks.
  const bool noProgress = depth > 64 || (t == 0.0 && K == i0 && t0 == 0.0) || (t == 1.0 && K == i1 && t1 == 1.0) ||
                          (t != 0.0 && t != 1.0 && ((K == i0 && t <= t0) || (K == i1 && t >= t1)));
  if (noProgress) {
    // For pieces 2 to 5, m is 3, giving 2..3 and 4..5; for two pieces, m is the first. Neither
    // side is ever empty.
    const int m = i0 + (i1 - i0 - 1) / 2;
    SkFitPieces(w, i0, m, t0, 1.0, depth + 1);
    SkFitPieces(w, m + 1, i1, 0.0, t1, depth + 1);
  } else if (t == 0.0) {
    SkFitPieces(w, i0, K - 1, t0, 1.0, depth + 1);
    SkFitPieces(w, K, i1, 0.0, t1, depth + 1);
  } else if (t == 1.0) {
    SkFitPieces(w, i0, K, t0, 1.0, depth + 1);
    SkFitPieces(w, K + 1, i1, 0.0, t1, depth + 1);
  } else {
    // The cut piece K goes to both sides, up to t on the left and from t on the right.
    SkFitPieces(w, i0, K, t0, t, depth + 1);
    SkFitPieces(w, K, i1, t, t1, depth + 1);
  }
}

void SkAppendNodeAt(CONTOUR* c, uint16_t header, const LONGPOINT* pts, int n) {
  NODE node;
  // Grouped by point, then by layer, with the same value in each layer. There is room for three
  // points, so n must not exceed 3 and the contour must not have more than kMaxLayers layers.
  uint32_t packed[3 * kMaxLayers];
  const int layers = c->layers;
  for (int p = 0; p < n; ++p)
    for (int l = 0; l < layers; ++l)
      packed[p * layers + l] = PackShortPoint(SketchToFont(pts[p].x), SketchToFont(pts[p].y));
  NODE::Init(&node, layers, header, packed);
  c->AppendNode(&node);
}

// The run a..b (a its start, b its end) as curve nodes.
void SkRunToCurves(const SKETCHPOINTS& points, int32_t a, int32_t b, CONTOUR* out) {
  if (b <= a) return;
  const SKETCHPOINT* p = points.data;
  SKETCHWORKSPACE& w = SkWorkspace();
  w.pieces.clear();
  w.pieceFlags.clear();
  w.fitted.clear();
  // Whether the run's last end has a tangent to keep: at a tangent point, or at a curve point that
  // lies on the run's start and so closes it smoothly.
  uint8_t e = 0;
  if (p[b].flags & kSketchTangent)
    e = kSkEndsSmooth;
  else if ((p[b].flags & kSketchCurve) && SkNear(p[b], p[a], 3))
    e = kSkEndsSmooth;
  for (int32_t k = a + 1; k <= b; ++k) {
    const CURVE segment = SketchSegmentCurve(points, k - 1, k);
    uint8_t flags = (p[k - 1].flags & kSketchCorner) ? 0 : kSkStartsSmooth;
    flags |= k < b ? kSkEndsSmooth : e;
    segment.SplitAtExtremes(
        [&](double t0, double t1) {
          // Cuts inside a segment are smooth by nature; only its outer ends take the flags of the
          // stroke points. A segment cut at t = 0.3 after a corner gives one piece with a free
          // start and one smooth at both ends.
          uint8_t f = 0;
          f |= t0 <= 0.0 ? (flags & kSkStartsSmooth) : kSkStartsSmooth;
          f |= t1 >= 1.0 ? (flags & kSkEndsSmooth) : kSkEndsSmooth;
          w.pieces.push_back(segment.Section(t0, t1));
          w.pieceFlags.push_back(f);
        },
        CURVE::kExtremesX | CURVE::kExtremesY);
  }
  // Groups of pieces heading into one quadrant are fitted together.
  int first = 0;
  double sx = 0, sy = 0;
  for (int i = 0; i < int(w.pieces.size()); ++i) {
    const CURVE& c = w.pieces[size_t(i)];
    const double dx = double(c.p3.x) - c.p0.x, dy = double(c.p3.y) - c.p0.y;
    // A sign change against the summed displacement starts a new group. After (100, 50), a piece
    // of (80, -20) gives 50 * -20 < 0 and is fitted apart, which keeps the extreme between them as
    // a node. A zero displacement breaks nothing.
    if (i > first && (dx * sx < 0 || dy * sy < 0)) {
      SkFitPieces(w, first, i - 1, 0.0, 1.0, 0);
      first = i;
      sx = sy = 0;
    }
    sx += dx;
    sy += dy;
  }
  if (!w.pieces.empty()) SkFitPieces(w, first, int(w.pieces.size()) - 1, 0.0, 1.0, 0);
  for (size_t i = 0; i < w.fitted.size(); ++i) {
    const CURVE& c = w.fitted[i];
    uint16_t header = nCURVE | nSMOOTH;
    // Only the last curve can end on a corner point; the ends of the others lie inside the run,
    // where it is smooth.
    if (i + 1 == w.fitted.size() && (p[b].flags & kSketchCorner)) header = nCURVE;
    // A curve node stores its end point first, then the two handles.
    const LONGPOINT pts[3] = {c.p3, c.p1, c.p2};
    SkAppendNodeAt(out, header, pts, 3);
  }
}

SKETCHPOINT SkMakePoint(int32_t x, int32_t y, uint16_t flags) {
  SKETCHPOINT p;
  p.x = x;
  p.y = y;
  p.flags = flags;
  return p;
}

}  // namespace

int32_t SketchToFont(double v) { return SkRoundHalfUp(v / kSketchScale); }

// An empty set is valid. Comparing the masked type for equality rejects points with no type or
// with two.
bool SketchPointsValid(const SKETCHPOINTS& points) {
  for (int32_t i = 0; i < points.count; ++i) {
    const SKETCHPOINT& p = points.data[i];
    const uint16_t type = p.flags & kSketchTypeMask;
    if (p.flags & ~uint16_t(kSketchTypeMask | kSketchStart | kSketchOpen)) return false;
    if (type != kSketchCurve && type != kSketchCorner && type != kSketchTangent) return false;
    if (i == 0 && !(p.flags & kSketchStart)) return false;
    if ((p.flags & kSketchOpen) && !(p.flags & kSketchStart)) return false;
    // Widened first, since the absolute value of the smallest int32_t does not fit an int32_t.
    if (std::abs(int64_t(p.x)) > kSkSketchLimit || std::abs(int64_t(p.y)) > kSkSketchLimit) return false;
  }
  return true;
}

int32_t SketchStrokeStart(const SKETCHPOINTS& points, int32_t i) {
  while (i > 0 && !(points.data[i].flags & kSketchStart)) --i;
  return i;
}

int32_t SketchStrokeEnd(const SKETCHPOINTS& points, int32_t i) {
  while (i + 1 < points.count && !(points.data[i + 1].flags & kSketchStart)) ++i;
  return i;
}

// Must run before the tangents are solved, which read prev, chord and chordDir. The last point of
// a stroke links back to its start, and its chord is the closing one, even for an open stroke.
void SketchRebuildLinks(SKETCHPOINTS& points) {
  SKETCHPOINT* p = points.data;
  const int32_t n = points.count;
  int32_t s = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (p[i].flags & kSketchStart) s = i;
    const SKETCHPOINT* neighbour;
    if (i + 1 < n && !(p[i + 1].flags & kSketchStart)) {
      p[i + 1].prev = i;
      p[i].next = i + 1;
      neighbour = &p[i + 1];
    } else if (s == i) {
      // A stroke of one point links to itself.
      p[i].next = p[i].prev = i;
      neighbour = &p[i];
    } else {
      p[s].prev = i;
      p[i].next = s;
      neighbour = &p[s];
    }
    const double dx = double(neighbour->x) - p[i].x, dy = double(neighbour->y) - p[i].y;
    p[i].chord = std::hypot(dx, dy);
    p[i].chordDir = SkUnit(dx, dy);
  }
}

// Solves the tridiagonal system of a cubic spline over the chords from a to b: elimination
// forwards, substitution backwards. Until its end, tangentOut holds intermediate right-hand sides,
// not tangents. An empty or out-of-range run is left alone.
void SketchSolveRun(SKETCHPOINTS& points, int32_t a, int32_t b, bool adding) {
  SKETCHPOINT* p = points.data;
  if (a < 0 || b >= points.count || b <= a) return;
  // The weight of a chord is its inverse length. A nearly empty chord gets weight 1, which avoids
  // a division by zero.
  auto h = [&](int32_t i) { return p[i].chord > 0.1 ? 1.0 / p[i].chord : 1.0; };
  auto r = [&](int32_t i) {
    const double f = 3.0 * h(i);
    return DOUBLEPOINT{f * p[i].chordDir.x, f * p[i].chordDir.y};
  };
  int32_t lower = a;
  // A tangent point fixes the start to the direction of the segment before it; coef 0 and the
  // raised lower bound keep the substitution from changing it. Any other start is free, with zero
  // curvature: 2 * T(a) + T(a+1) = 3 * chord direction, halved here.
  if (p[a].flags & kSketchTangent) {
    p[a].tangentOut = p[p[a].prev].chordDir;
    p[a].coef = 0.0;
    lower = a + 1;
  } else {
    p[a].coef = 0.5;
    p[a].tangentOut = DOUBLEPOINT{1.5 * p[a].chordDir.x, 1.5 * p[a].chordDir.y};
  }
  // Equal curvature on both sides of each inner point, with the unknown before it eliminated, so
  // the points must be taken in ascending order.
  for (int32_t i = a + 1; i <= b - 1; ++i) {
    const double hp = h(i - 1), hi = h(i);
    const double m = 1.0 / (2 * hp + 2 * hi - hp * p[i - 1].coef);
    p[i].coef = hi * m;
    const DOUBLEPOINT rp = r(i - 1), ri = r(i);
    p[i].tangentOut =
        DOUBLEPOINT{m * (rp.x + ri.x - hp * p[i - 1].tangentOut.x), m * (rp.y + ri.y - hp * p[i - 1].tangentOut.y)};
  }
  const bool fixedEnd = (p[b].flags & kSketchTangent) && !(adding && b == points.count - 1);
  if (fixedEnd) {
    p[b].tangentOut = p[b].chordDir;
  } else {
    // The free end mirrors the free start. For two points on a chord (1, 0), c = 0.5 and t = 1.5
    // give (3 - 1.5) / 1.5 = 1, and the substitution gives 1.5 - 0.5 * 1 = 1 at the start: a
    // straight line.
    const double c = p[b - 1].coef;
    const DOUBLEPOINT d = p[b - 1].chordDir, t = p[b - 1].tangentOut;
    p[b].tangentOut = DOUBLEPOINT{(3 * d.x - t.x) / (2 - c), (3 * d.y - t.y) / (2 - c)};
  }
  // Each tangent is made a unit vector only after the one before it has used its solved length;
  // doing so earlier would change the solution.
  for (int32_t i = b; i > lower; --i) {
    p[i - 1].tangentOut.x -= p[i - 1].coef * p[i].tangentOut.x;
    p[i - 1].tangentOut.y -= p[i - 1].coef * p[i].tangentOut.y;
    p[i].tangentOut = SkUnit(p[i].tangentOut);
  }
  p[lower].tangentOut = SkUnit(p[lower].tangentOut);
  p[a].tangentOut = SkUnit(p[a].tangentOut);

  // A run that closes its stroke shares one tangent at the join.
  const int32_t nb = p[b].next;
  if ((p[b].flags & kSketchCurve) && SkNear(p[b], p[nb], 3)) {
    const DOUBLEPOINT sum{p[nb].tangentOut.x + p[b].tangentOut.x, p[nb].tangentOut.y + p[b].tangentOut.y};
    p[nb].tangentOut = SkUnit(sum);
    p[b].tangentOut = p[nb].tangentOut;
  } else if ((p[b].flags & kSketchTangent) && (b == points.count - 1 || (p[b + 1].flags & kSketchStart)) &&
             SkNear(p[b], p[a], 3)) {
    p[b].tangentOut = p[nb].tangentOut;
  }
  // Kept apart because a run starting at b will overwrite tangentOut; at a corner the arriving
  // direction must survive that.
  p[b].tangentIn = p[b].tangentOut;
}

// Expects fresh links. A run starts at the point before its first curve point and ends at the next
// point that is not a curve, or at the stroke's end.
void SketchSolveTangents(SKETCHPOINTS& points, bool adding) {
  SKETCHPOINT* p = points.data;
  int32_t r = -1;
  for (int32_t i = 0; i < points.count; ++i) {
    // Default for points outside runs. It is set as the loop arrives, and a run is solved only
    // once its points have been reached, so solved tangents are not overwritten.
    p[i].tangentOut = p[i].tangentIn = p[p[i].prev].chordDir;
    if (p[i].flags & kSketchStart) {
      if (r >= 0) SketchSolveRun(points, r, i - 1, adding);
      r = -1;
    } else if (p[i].flags & kSketchCurve) {
      if (r < 0) r = i - 1;
    } else {
      if (r >= 0) SketchSolveRun(points, r, i, adding);
      r = -1;
    }
  }
  if (r >= 0) SketchSolveRun(points, r, points.count - 1, adding);
}

CURVE SketchSegmentCurve(const SKETCHPOINTS& points, int32_t i, int32_t j) {
  const SKETCHPOINT& a = points.data[i];
  const SKETCHPOINT& b = points.data[j];
  const DOUBLEPOINT T0 = a.tangentOut;
  // Inside a run the solver writes only tangentOut; tangentIn is right only where a run ends.
  const DOUBLEPOINT T1 = (b.flags & kSketchCurve) ? b.tangentOut : b.tangentIn;
  const DOUBLEPOINT D = SkUnit(double(b.x) - a.x, double(b.y) - a.y);
  // The stored chord runs to the next point in the stroke, so j must be that point.
  const double L = a.chord;
  const double s = std::abs(SkCross(T0, T1));
  // Handle lengths grow from 0.29 of the chord with the turn. For a quarter circle s = 1 and both
  // sines are 0.7071, so k = 0.3903 - 0.29 and each handle is 0.3903 of the chord, or 0.552 of the
  // radius.
  const double k1 = std::max(0.0, std::abs(SkCross(D, T1)) * 0.55197 - 0.29);
  const double k0 = std::max(0.0, std::abs(SkCross(T0, D)) * 0.55197 - 0.29);
  const double f0 = (s * k1 + 0.29) * L, f1 = (s * k0 + 0.29) * L;
  const LONGPOINT P0(a.x, a.y), P3(b.x, b.y);
  const LONGPOINT P1(SkRoundHalfUp(a.x + T0.x * f0), SkRoundHalfUp(a.y + T0.y * f0));
  const LONGPOINT P2(SkRoundHalfUp(b.x - T1.x * f1), SkRoundHalfUp(b.y - T1.y * f1));
  return CURVE(P0, P1, P2, P3);
}

// The caller owns the returned contour. Points become nodes directly, except for runs, which go
// through SkRunToCurves as a whole.
CONTOUR* SketchBuildContours(const SKETCHPOINTS& points, int32_t layers) {
  auto* out = new CONTOUR(std::clamp(layers, 1, int32_t(kMaxLayers)));
  const SKETCHPOINT* p = points.data;
  int32_t r = -1;
  for (int32_t i = 0; i < points.count; ++i) {
    const LONGPOINT at(p[i].x, p[i].y);
    if (p[i].flags & kSketchStart) {
      if (r >= 0) SkRunToCurves(points, r, i - 1, out);
      r = -1;
      uint16_t header = nMOVE;
      if (p[i].flags & kSketchTangent) header |= nSMOOTH;
      if (p[i].flags & kSketchOpen) header |= nOPEN;
      SkAppendNodeAt(out, header, &at, 1);
    } else if (p[i].flags & kSketchCurve) {
      // The point before has been appended as a node already, so the run needs to supply only what
      // follows it.
      if (r < 0) r = i - 1;
    } else if (r >= 0) {
      // The run's last curve ends on this corner or tangent point, so no line node is added for
      // it.
      SkRunToCurves(points, r, i, out);
      r = -1;
    } else {
      SkAppendNodeAt(out, uint16_t(nLINE | ((p[i].flags & kSketchTangent) ? nSMOOTH : 0)), &at, 1);
    }
  }
  if (r >= 0) SkRunToCurves(points, r, points.count - 1, out);
  return out;
}

void SketchOutlineToStrokes(const GLYPH& glyph, int32_t layer, SKETCHPOINTS& points) {
  points.RemoveAt(0, points.count);
  layer = std::clamp(layer, 0, std::max(glyph.layers - 1, 0));
  // Works on a copy, so the conversion to cubic leaves the caller's glyph unchanged. Node count
  // and layers are read from the copy after it.
  GLYPH copy(glyph, layer, nullptr);
  if (copy.HasOffCurvePoints()) ConvertToCubic(&copy);
  const int L = copy.layers;
  auto pointOf = [&](int k, int q) {
    const NODE* n = copy.GetNode(k);
    return LONGPOINT(int32_t(n->X(q, 0, L)) * kSketchScale, int32_t(n->Y(q, 0, L)) * kSketchScale);
  };
  auto add = [&](LONGPOINT at, uint16_t flags) {
    const SKETCHPOINT s = SkMakePoint(at.x, at.y, flags);
    points.Append(&s, 1);
  };
  const int count = copy.nodeCount;
  int start = 0;
  LONGPOINT previous;
  for (int k = 0; k < count; ++k) {
    const NODE* n = copy.GetNode(k);
    const bool aligned = (n->header & nALIGNMASK) != 0;
    const int type = n->Type();
    if (type == nMOVE) {
      start = k;
      previous = pointOf(k, 0);
      uint16_t f = aligned ? uint16_t(kSketchStart | kSketchTangent) : uint16_t(kSketchStart | kSketchCorner);
      if (n->header & nOPEN) f |= kSketchOpen;
      add(previous, f);
      continue;
    }
    if (type != nCURVE) {
      previous = pointOf(k, 0);
      add(previous, aligned ? kSketchTangent : kSketchCorner);
      continue;
    }
    const LONGPOINT P0 = previous, P1 = pointOf(k, 1), P2 = pointOf(k, 2), P3 = pointOf(k, 0);
    const CURVE c(P0, P1, P2, P3);
    const double cx = double(P3.x) - P0.x, cy = double(P3.y) - P0.y;
    const double chord2 = cx * cx + cy * cy;
    const DOUBLEPOINT D = SkUnit(cx, cy);
    // Sines of the angles between the handles and the chord, the end handle taken backwards. Equal
    // signs mean both handles lie on one side; opposite signs mean an S shape.
    const double c0 = SkCross(SkUnit(double(P1.x) - P0.x, double(P1.y) - P0.y), D);
    const double c1 = SkCross(SkUnit(double(P2.x) - P3.x, double(P2.y) - P3.y), D);
    const bool straight = std::abs(c0) < 0.2 && std::abs(c1) < 0.2;
    const bool noInflection = c0 * c1 >= 0;
    // Nearly straight means both handles within about 11.5 degrees of the chord. Such a curve, if
    // not S-shaped and shorter than 1600 sketch units (100 font units), needs no inner point.
    if (straight && noInflection && chord2 <= 2559999.0) {
      // the end point alone
    } else if (!straight && chord2 > 255999.0) {
      LONGPOINT flat[kMaxFlattenSteps];
      const int m = c.Flatten(flat, chord2 < 23040000.0 ? 4 : 6);
      // Leaves out the last vertex: it is the end point, added below with its own type.
      for (int q = 0; q + 1 < m; ++q) add(flat[q], kSketchCurve);
    } else {
      add(c.PointAt(0.5), kSketchCurve);
    }
    // The end point's type.
    uint16_t f = kSketchCorner;
    // At the end of a contour there is no next node to judge by, so the type depends on whether
    // the curve returns to the start.
    const bool continues = k + 1 < count && copy.GetNode(k + 1)->Type() != nMOVE;
    if (continues) {
      const int nextType = copy.GetNode(k + 1)->Type();
      if (aligned && nextType == nCURVE)
        f = kSketchCurve;
      else if (aligned && nextType != nCURVE)
        f = kSketchTangent;
    } else {
      const LONGPOINT s = pointOf(start, 0);
      const bool closes =
          std::abs(int64_t(P3.x) - s.x) <= 3 * kSketchScale && std::abs(int64_t(P3.y) - s.y) <= 3 * kSketchScale;
      if (closes) {
        // Smooth when the curve comes in along the contour's first segment.
        const NODE* first = start + 1 < count ? copy.GetNode(start + 1) : nullptr;
        LONGPOINT out(0, 0);
        if (first && first->Type() != nMOVE)
          out = LONGPOINT::Subtract(pointOf(start + 1, first->Type() == nCURVE ? 1 : 0), s);
        const LONGPOINT in = LONGPOINT::Subtract(P3, P2);
        const __POINT<short, short> a(int16_t(in.x / kSketchScale), int16_t(in.y / kSketchScale));
        const __POINT<short, short> b(int16_t(out.x / kSketchScale), int16_t(out.y / kSketchScale));
        // Both directions must be longer than one font unit, since shorter ones are too coarse
        // after the division to compare.
        if (a.Length() > 1 && b.Length() > 1 && __POINT<short, short>::IsParallel(a, b)) f = kSketchCurve;
      } else if (aligned) {
        f = kSketchTangent;
      }
    }
    previous = P3;
    add(P3, f);
  }
}
