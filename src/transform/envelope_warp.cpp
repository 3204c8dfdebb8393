// The envelope warp: flattening, mapping and refitting of outlines, and the
// envelope presets of the envelope action.
#include "transform/envelope_warp.h"

#include <cmath>

#include "base/rounding.h"
#include "model/glyph/glyph.h"
#include "model/outline/outline_iterators.h"

namespace {
LONGPOINT Rounded(DOUBLEPOINT p) { return {RoundToLong(p.x), RoundToLong(p.y)}; }
LONGPOINT LP(long x, long y) { return {int32_t(x), int32_t(y)}; }
}  // namespace

// ---- CUBIC_LSQ_FITTER ----
void CUBIC_LSQ_FITTER::Start(DOUBLEPOINT first) {
  // The fitter is reused from run to run, so the points of the previous run have to go first.
  points_.clear();
  points_.push_back(first);
}

void CUBIC_LSQ_FITTER::AddPoint(DOUBLEPOINT p) { points_.push_back(p); }

// The ends are fixed on the first and last point and only the two inner control points are solved
// for; the tangent arguments are not read. Callers judge the result by count and error, which each
// call overwrites.
CURVE CUBIC_LSQ_FITTER::Fit(DOUBLEPOINT, DOUBLEPOINT) {
  const int n = int(points_.size());
  count = n;
  error = 0;
  if (n == 0) return CURVE();
  const DOUBLEPOINT a = points_.front(), d = points_.back();
  // Chord-length parameters.
  std::vector<double> t(size_t(n), 0.0);
  for (int i = 1; i < n; ++i)
    t[size_t(i)] = t[size_t(i - 1)] + std::hypot(points_[size_t(i)].x - points_[size_t(i - 1)].x,
                                                 points_[size_t(i)].y - points_[size_t(i - 1)].y);
  const double total = t.back();
  // Points that all coincide have a total length of 0. Their parameters become 0 instead of a
  // division by zero, and the determinant below then selects the fallback.
  for (double& v : t) v = total > 0 ? v / total : 0;
  // Normal equations for the two inner control points.
  double c11 = 0, c12 = 0, c22 = 0, rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0;
  for (int i = 0; i < n; ++i) {
    const double u = t[size_t(i)], v = 1 - u;
    const double b0 = v * v * v, b1 = 3 * u * v * v, b2 = 3 * u * u * v, b3 = u * u * u;
    // What remains of the point once the share of the two fixed ends is taken off; the inner
    // control points have to account for this rest.
    const double rx = points_[size_t(i)].x - b0 * a.x - b3 * d.x, ry = points_[size_t(i)].y - b0 * a.y - b3 * d.y;
    c11 += b1 * b1, c12 += b1 * b2, c22 += b2 * b2;
    rx1 += b1 * rx, ry1 += b1 * ry, rx2 += b2 * rx, ry2 += b2 * ry;
  }
  const double det = c11 * c22 - c12 * c12;
  // Used when the equations have no single solution: control points at the thirds of the chord,
  // which is a straight line. A run of two points has parameters 0 and 1, where b1 and b2 both
  // vanish, so the determinant is 0. Three points have only one inner parameter and end here too.
  DOUBLEPOINT p1{a.x + (d.x - a.x) / 3, a.y + (d.y - a.y) / 3},
      p2{a.x + (d.x - a.x) * 2 / 3, a.y + (d.y - a.y) * 2 / 3};
  if (std::fabs(det) > 1e-12) {
    p1 = {(rx1 * c22 - rx2 * c12) / det, (ry1 * c22 - ry2 * c12) / det};
    p2 = {(rx2 * c11 - rx1 * c12) / det, (ry2 * c11 - ry1 * c12) / det};
  }
  const CURVE c(Rounded(a), Rounded(p1), Rounded(p2), Rounded(d));
  // The deviation is taken from the rounded curve, the one that is handed out, at the same
  // parameters as the fit. It is a sum, so it grows with the number of points and must be compared
  // with count.
  for (int i = 0; i < n; ++i) {
    const DOUBLEPOINT q = c.PointAtDouble(t[size_t(i)]);
    const double dx = q.x - points_[size_t(i)].x, dy = q.y - points_[size_t(i)].y;
    error += dx * dx + dy * dy;
  }
  return c;
}

namespace {
// One fitter for all warps: one warp runs at a time.
CUBIC_LSQ_FITTER& Fitter() {
  // Sharing works because Emit has finished with the fit, curve and error included, before it
  // calls itself for the halves.
  static CUBIC_LSQ_FITTER fitter;
  return fitter;
}
}  // namespace

// ---- Envelope construction ----
__RECT<long> WarpRectFromBounds(const __RECT<short>& b) { return __RECT<long>(b.left, b.top, b.right, b.bottom); }

// The points start at (x0, y1), run along y1 to x1, along x1 to y0 and back around. Corners are 0,
// 6, 12 and 18, side middles 3, 9, 15 and 21. Points in the far half are counted from the far
// corner, so that integer division leaves the sides symmetric: a width of 100 gives 16 and 33 on
// one half, 67 and 84 on the other.
void DefaultEnvelope(long x0, long y0, long x1, long y1, LONGPOINT p[24]) {
  const long w = x1 - x0, h = y1 - y0;
  p[0] = LP(x0, y1), p[1] = LP(x0 + w / 6, y1), p[2] = LP(x0 + w / 3, y1), p[3] = LP(x0 + w / 2, y1);
  p[4] = LP(x1 - w / 3, y1), p[5] = LP(x1 - w / 6, y1), p[6] = LP(x1, y1);
  p[7] = LP(x1, y1 - h / 6), p[8] = LP(x1, y1 - h / 3), p[9] = LP(x1, y1 - h / 2);
  p[10] = LP(x1, y0 + h / 3), p[11] = LP(x1, y0 + h / 6), p[12] = LP(x1, y0);
  p[13] = LP(x1 - w / 6, y0), p[14] = LP(x1 - w / 3, y0), p[15] = LP(x1 - w / 2, y0);
  p[16] = LP(x0 + w / 3, y0), p[17] = LP(x0 + w / 6, y0), p[18] = LP(x0, y0);
  p[19] = LP(x0, y0 + h / 6), p[20] = LP(x0, y0 + h / 3), p[21] = LP(x0, y0 + h / 2);
  p[22] = LP(x0, y1 - h / 3), p[23] = LP(x0, y1 - h / 6);
}

// Neighbouring curves share their end point, and the remainder closes the ring: curve 7 takes
// points 21, 22, 23 and 0.
void EnvelopeCurves(CURVE curves[8], const LONGPOINT p[24]) {
  for (int k = 0; k < 8; ++k) curves[k] = CURVE(p[3 * k], p[3 * k + 1], p[3 * k + 2], p[(3 * k + 3) % 24]);
}

// ---- WARP_BASE ----
WARP_BASE::WARP_BASE(CONTOUR_ITERATOR* sink) : sink_(sink) {}

// mapped_ needs no clearing here, since End assigns it anew at the size of source_.
void WARP_BASE::Begin() {
  source_.clear();
  runStarts_.clear();
  contourStarts_.clear();
  openMarks_.clear();
  source_.reserve(2048);
  runStarts_.reserve(1024);
  contourStarts_.reserve(64);
}

// The start of a contour is kept as the index of the run that comes next. The point itself enters
// source_ only with the first segment.
void WARP_BASE::Move(LONGPOINT p, int open) {
  current_ = start_ = p;
  open_ = int16_t(open);
  contourStarts_.push_back(int(runStarts_.size()));
  openMarks_.push_back(int16_t(open));
}

void WARP_BASE::Line(LONGPOINT p) {
  const LONGPOINT seg[2] = {current_, p};
  Segment(seg);
}

// A straight segment becomes a cubic with its control points at the thirds, so that it is sampled
// like a curve and can bend under the mapping. From (0, 0) to (300, 0) the control points are at
// 100 and 200.
void WARP_BASE::Segment(const LONGPOINT seg[2]) {
  const LONGPOINT a = seg[0], b = seg[1];
  const double dx = double(b.x - a.x) * 0.33333, dy = double(b.y - a.y) * 0.33333;
  Curve(a, LP(a.x + RoundToLong(dx), a.y + RoundToLong(dy)), LP(b.x - RoundToLong(dx), b.y - RoundToLong(dy)), b);
}

// Each segment makes one run, which holds at least its two end points. The run repeats the end
// point of the segment before it, and End relies on that.
void WARP_BASE::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  const CURVE c(p0, p1, p2, p3);
  runStarts_.push_back(int(source_.size()));
  source_.push_back(p0);
  for (int i = 1; i <= 62; ++i) {
    const LONGPOINT q = c.PointAt(i / 64.0);
    const LONGPOINT& last = source_.back();
    const double dx = double(q.x - last.x), dy = double(q.y - last.y);
    // A sample is kept only when it lies more than 10 units from the last one kept. On a straight
    // segment of 300 units the samples are about 4.7 apart, so every third one stays and the run
    // has 22 points.
    if (dx * dx + dy * dy > 100) source_.push_back(q);
  }
  source_.push_back(p3);
  current_ = p3;
}

// Callers convert quadratic segments to cubic ones in front of the warp.
void WARP_BASE::Quad(LONGPOINT, LONGPOINT, LONGPOINT, int) {}

void WARP_BASE::Close() {
  // A negative open mark leaves the contour open. Otherwise the missing edge is added as a run of
  // its own, so that it is warped like the others.
  if (open_ >= 0 && current_ != start_) Line(start_);
}

DOUBLEPOINT WARP_BASE::Map(LONGPOINT p) { return {double(p.x), double(p.y)}; }

// Nothing reaches the sink before this point: the walk only collects runs, and here they are
// mapped, fitted and sent on contour by contour.
void WARP_BASE::End() {
  mapped_.assign(source_.size(), DOUBLEPOINT{0, 0});
  for (size_t i = source_.size(); i-- > 0;) mapped_[i] = Map(source_[i]);
  // An end mark after the last run, so that each run j ends where run j + 1 starts.
  runStarts_.push_back(int(source_.size()));
  sink_->Begin();
  size_t k = 0;
  for (size_t j = 0; j + 1 < runStarts_.size(); ++j) {
    const int from = runStarts_[j], to = runStarts_[j + 1];
    while (k < contourStarts_.size() && size_t(contourStarts_[k]) == j) {
      // The previous contour is closed only when the next one begins, which is why the last one is
      // closed after the loop.
      if (k > 0) sink_->Close();
      sink_->Move(Rounded(mapped_[size_t(from)]), openMarks_[k]);
      ++k;
    }
    // A run starts at its segment's start, which the previous run ended on.
    Emit(from + 1, to);
  }
  sink_->Close();
  sink_->End();
}

void WARP_BASE::Emit(int a, int b) {
  // The range a..b-1 follows the point a - 1, where the sink stands.
  if (a >= b) return;
  // A single point after the start leaves nothing to fit, which also ends the halving.
  if (b - a == 1) {
    sink_->Line(Rounded(mapped_[size_t(a)]));
    return;
  }
  CUBIC_LSQ_FITTER& f = Fitter();
  f.Start(mapped_[size_t(a - 1)]);
  for (int i = a; i < b; ++i) f.AddPoint(mapped_[size_t(i)]);
  const CURVE c = f.Fit({0, 0}, {0, 0});
  // Accepts a mean squared deviation of up to 9, that is 3 units root mean square. The count
  // includes the start point: a run of 10 points may have an error of up to 90.
  if (f.error <= 9.0 * f.count) {
    sink_->Curve(c.p0, c.p1, c.p2, c.p3);
    return;
  }
  // Both halves are non-empty because the range holds at least two points. For 5..8 the halves are
  // 5..6 and 7..8, and the second fit starts from point 6, where the first one ended.
  const int m = (a + b) / 2;
  Emit(a, m);
  Emit(m, b);
}

// ---- WARP_ENVELOPE ----
WARP_ENVELOPE::WARP_ENVELOPE(CONTOUR_ITERATOR* sink, const __RECT<long>& r, const CURVE* curves)
    : WARP_BASE(sink), curves_(curves), x0_(r.left), y0_(r.top), x1_(r.right), y1_(r.bottom) {}

// The point is moved by the sum of two displacements: one from the line between the left and right
// sides, one from the line between the lower and upper sides. In a box from 0 to 600 both ways
// whose top middle alone is raised by 60, the top middle moves to (300, 660) and the centre to
// (300, 330).
DOUBLEPOINT WARP_ENVELOPE::Map(LONGPOINT p) {
  const DOUBLEPOINT same{double(p.x), double(p.y)};
  if (p.x < x0_ || p.x > x1_ || p.y < y0_ || p.y > y1_) return same;
  // A box of no width or no height has no envelope to follow.
  if (x1_ == x0_ || y1_ == y0_) return same;
  const long cx = RoundToLong((x0_ + x1_) * 0.5), cy = RoundToLong((y0_ + y1_) * 0.5);
  const double hw = double(cx - x0_), hh = double(cy - y0_);
  // In a very narrow or low box the rounded middle can fall on the edge, and the divisions below
  // would then be by zero.
  if (hw == 0 || hh == 0) return same;
  LONGPOINT A, B, C, D;
  if (cx <= p.x) {
    const double u = (p.x - cx) / hw;
    // The curves run around the box, so opposite sides run in opposite directions; the far side
    // takes 1 - u to stay level with the near one.
    A = curves_[1].PointAt(u), C = curves_[4].PointAt(1 - u);
  } else {
    const double u = (p.x - x0_) / hw;
    A = curves_[0].PointAt(u), C = curves_[5].PointAt(1 - u);
  }
  if (p.y < cy) {
    const double v = (p.y - y0_) / hh;
    B = curves_[6].PointAt(v), D = curves_[3].PointAt(1 - v);
  } else {
    const double v = (p.y - cy) / hh;
    B = curves_[7].PointAt(v), D = curves_[2].PointAt(1 - v);
  }
  const double fx = double(p.x - x0_) / double(x1_ - x0_), fy = double(p.y - y0_) / double(y1_ - y0_);
  const double hx = B.x + (D.x - B.x) * fx, hy = B.y + (D.y - B.y) * fx;
  const double vx = C.x + (A.x - C.x) * fy, vy = C.y + (A.y - C.y) * fy;
  return {same.x + (hx - same.x) + (vx - same.x), same.y + (hy - same.y) + (vy - same.y)};
}

// The walk passes the outline through the conversion to cubics, then the warp, then the iterator
// that fills out. The warp keeps only a pointer to the curves, so the array has to live until the
// walk is done.
void WarpGlyphLayer(const GLYPH* g, int layer, const __RECT<long>& rect, const LONGPOINT points[24], CONTOUR* out) {
  CURVE curves[8];
  EnvelopeCurves(curves, points);
  SIMPLE_ITERATOR sink(out);
  WARP_ENVELOPE warp(&sink, rect, curves);
  TO_CURVES_ITERATOR toCurves(&warp, g);
  g->Walk(&toCurves, layer, 0, 0);
}

// Factors of the 24 points: 24 horizontal, then 24 vertical. Presets 1, 2
// and 4 follow the program's classic shapes; 0 (arch), 3 (bulge),
// 5 (pinch), 6 (wave) and 7 (narrowing to the right) are our own.
const double kEnvelopePresets[8][48] = {
    // 0: arch, the top side raised toward its middle.
    {0, 0,    0,   0,    0,   0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     0, 0.25, 0.4, 0.45, 0.4, 0.25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    // 1: leaning to the right at the top, to the left at the bottom.
    {0.518,  0.518,  0.479,  0.479,  0.479,  0.395,  0.395,  0.236,  0.094,  -0.068, -0.220, -0.362,
     -0.528, -0.528, -0.498, -0.498, -0.498, -0.411, -0.411, -0.246, -0.094, 0.055,  0.220,  0.375,
     0.025,  0.020,  0.012,  0.004,  -0.004, -0.011, -0.011, -0.008, -0.004, 0.000,  0.004,  0.008,
     0.011,  0.011,  0.004,  -0.004, -0.011, 0.011,  0.020,  0.025,  0.012,  0.000,  -0.004, 0.004},
    // 2: preset 1 mirrored (horizontal factors negated).
    {-0.518, -0.518, -0.479, -0.479, -0.479, -0.395, -0.395, -0.236, -0.094, 0.068,  0.220,  0.362,
     0.528,  0.528,  0.498,  0.498,  0.498,  0.411,  0.411,  0.246,  0.094,  -0.055, -0.220, -0.375,
     0.025,  0.020,  0.012,  0.004,  -0.004, -0.011, -0.011, -0.008, -0.004, 0.000,  0.004,  0.008,
     0.011,  0.011,  0.004,  -0.004, -0.011, 0.011,  0.020,  0.025,  0.012,  0.000,  -0.004, 0.004},
    // 3: bulge, every side pushed out at its middle.
    {0, 0, 0, 0,     0,    0,     0,    0.15,  0.3,  0.35,  0.3, 0.15, 0,   0,    0, 0,
     0, 0, 0, -0.15, -0.3, -0.35, -0.3, -0.15, 0,    0.15,  0.3, 0.35, 0.3, 0.15, 0, 0,
     0, 0, 0, 0,     0,    -0.15, -0.3, -0.35, -0.3, -0.15, 0,   0,    0,   0,    0, 0},
    // 4: waist, the vertical sides drawn in below and above their middle.
    {0, 0, 0, 0, 0, 0, 0, -0.25,  -0.27,  0, -0.27,  -0.25,  0, 0, 0, 0, 0, 0, 0, 0.25,   0.27,   0, 0.27,   0.25,
     0, 0, 0, 0, 0, 0, 0, -0.003, -0.003, 0, -0.003, -0.003, 0, 0, 0, 0, 0, 0, 0, -0.003, -0.003, 0, -0.003, -0.003},
    // 5: pinch, every side drawn in at its middle.
    {0, 0, 0, 0,    0,   0,    0,   -0.15, -0.3, -0.35, -0.3, -0.15, 0,    0,     0, 0,
     0, 0, 0, 0.15, 0.3, 0.35, 0.3, 0.15,  0,    -0.15, -0.3, -0.35, -0.3, -0.15, 0, 0,
     0, 0, 0, 0,    0,   0.15, 0.3, 0.35,  0.3,  0.15,  0,    0,     0,    0,     0, 0},
    // 6: wave along the top and the bottom.
    {0, 0,   0,   0, 0,    0,    0, 0, 0, 0, 0, 0, 0, 0,   0,   0, 0,    0,    0, 0, 0, 0, 0, 0,
     0, 0.3, 0.3, 0, -0.3, -0.3, 0, 0, 0, 0, 0, 0, 0, 0.3, 0.3, 0, -0.3, -0.3, 0, 0, 0, 0, 0, 0},
    // 7: narrowing toward the right side.
    {0,     0, 0,    0,    0,   0,    0,   0,    0,   0,     0,    0,     0,    0,     0,    0,
     0,     0, 0,    0,    0,   0,    0,   0,    0,   -0.05, -0.1, -0.15, -0.2, -0.25, -0.3, -0.25,
     -0.15, 0, 0.15, 0.25, 0.3, 0.25, 0.2, 0.15, 0.1, 0.05,  0,    0,     0,    0,     0,    0},
};
