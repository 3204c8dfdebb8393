/*
 * Turns contours into the outlines of strokes drawn along them with an elliptic pen. ExpandStroke
 * copies a contour into a one-layer piece, STROKEPATH flattens it to grid points that carry width
 * factors, and BuildOutline has BuildEnvelope trace the swept boundary and writes it as nodes in
 * font units. The boundary comes from walking the path forward and then backward, collecting the
 * side to the right of travel both times. Marks on the envelope points later decide where fitted
 * curves break and where a contour ends. Points must be loaded, and smoothed if wanted, before
 * width factors are applied, because those steps reset the factors to 1024.
 */
#include "geometry/stroking/pen_stroke.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/curve.h"
#include "base/curve_fitting.h"
#include "base/exarray.h"
#include "base/rounding.h"
#include "framework/settings/options.h"
#include "model/outline/contour.h"
#include "model/outline/contour_direction.h"
#include "model/outline/outline_iterators.h"

// A row is one profile, with its factors at 0, 25, 50, 75 and 100 percent of the path's length.
// Row 3, for example, starts at full width, is half as wide in the middle and tapers to nothing.
const double StrokeWidthProfiles[7][5] = {
    {1.0, 1.0, 1.0, 1.0, 1.0},    {1.0, 0.7, 0.5, 0.7, 1.0}, {1.0, 0.87, 0.75, 0.72, 0.5}, {1.0, 0.7, 0.5, 0.3, 0.0},
    {0.5, 0.72, 0.75, 0.87, 1.0}, {0.0, 0.3, 0.5, 0.7, 1.0}, {0.5, 0.85, 1.0, 0.85, 0.5},
};

namespace {

using DP = DOUBLEPOINT;

DP PenUnitOf(LONGPOINT a, LONGPOINT b) {
  // The differences are taken in double, so far-apart points cannot overflow the integer type.
  // Equal points yield DP() instead of a division by zero.
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double l = std::sqrt(dx * dx + dy * dy);
  return l > 0 ? DP(dx / l, dy / l) : DP();
}

LONGPOINT PenPlus(LONGPOINT a, LONGPOINT b) { return LONGPOINT::Add(a, b); }

void Push(std::vector<STROKEPOINT>& env, LONGPOINT p, int16_t mark) { env.push_back({p.x, p.y, mark}); }

LONGPOINT At(const std::vector<STROKEPOINT>& env, size_t i) { return {env[i].x, env[i].y}; }

// Twice the signed area of the loop env[first .. last] (positive:
// counter-clockwise).
double LoopArea2(const std::vector<STROKEPOINT>& env, size_t first, size_t last) {
  std::vector<LONGPOINT> loop;
  for (size_t k = first; k <= last; ++k) loop.push_back(At(env, k));
  return PolygonSignedArea2(loop.data(), loop.size());
}

// Cuts small loops out of the side env[first .. end): where a side segment
// crosses one of the few before it and the loop between them runs
// counter-clockwise, the crossing replaces the loop.
void RemoveLoops(std::vector<STROKEPOINT>& env, size_t first) {
  // Segment j is compared with segments i up to j - 2 only, since neighbours share an end point
  // and meet there anyway. That is why the first j worth testing is first + 3.
  for (size_t j = first + 3; j < env.size(); ++j) {
    const VECTOR sj(At(env, j - 1), At(env, j));
    // Looks back at most seven points: with first 0 and j 10, i runs from 3 to 8. Longer loops are
    // left in place. The test j >= 7 keeps the unsigned subtraction from wrapping.
    const size_t from = std::max(first + 1, j >= 7 ? j - 7 : first + 1);
    for (size_t i = from; i + 2 <= j; ++i) {
      const VECTOR si(At(env, i - 1), At(env, i));
      DP x;
      if (!VECTOR::Intersect(si, sj, &x, nullptr)) continue;
      if (LoopArea2(env, i, j) < 0) continue;
      const LONGPOINT r = x.Round();
      env[i] = {r.x, r.y, kEnvelopeCorner};
      // Drops points i + 1 to j - 1, so the old point j now follows the crossing. Setting j to i +
      // 1 lets the loop's increment move on to i + 2, the first segment after the shortened one;
      // without it the scan would skip points.
      env.erase(env.begin() + long(i + 1), env.begin() + long(j));
      j = i + 1;
      break;
    }
  }
}

// The points of an outline in grid units, curves flattened after scaling so
// that the path keeps the grid's precision, in chords fine enough to stay
// within a few hundredths of a unit of curves of glyph size (a chord bends
// off a curve by its radius times 1 - cos of half its angle); quadratic
// arcs are flattened as their exact cubics.
class GRIDFLATTENER : public CONTOUR_ITERATOR {
 public:
  GRIDFLATTENER(std::vector<STROKEPOINT>* out, int grid) : out_(out), grid_(grid) {}
  void Begin() override {}
  void Move(LONGPOINT p, int) override { Add(Grid(p)); }
  void Line(LONGPOINT p) override { Add(Grid(p)); }
  void Segment(const LONGPOINT seg[2]) override { Add(Grid(seg[1])); }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override {
    Flatten(CURVE(Grid(p0), Grid(p1), Grid(p2), Grid(p3)));
  }
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int) override {
    // Doubled coordinates.
    const DP A(a.x * grid_ / 2.0, a.y * grid_ / 2.0), B(b.x * grid_ / 2.0, b.y * grid_ / 2.0),
        C(c.x * grid_ / 2.0, c.y * grid_ / 2.0);
    // Raises the quadratic to a cubic: the inner controls lie two thirds of the way from each end
    // to B. With A at 0, B at 30 and C at 60 they fall on 20 and 40.
    Flatten(CURVE(A.Round(), (A + (B - A) * (2.0 / 3)).Round(), (C + (B - C) * (2.0 / 3)).Round(), C.Round()));
  }
  void Close() override {}
  void End() override {}

 private:
  std::vector<STROKEPOINT>* out_;
  int grid_;

  LONGPOINT Grid(LONGPOINT p) const { return {p.x * grid_, p.y * grid_}; }
  void Add(LONGPOINT p) {
    // Consecutive equal points are dropped, because a segment of no length has no direction for
    // the pen to follow.
    if (!out_->empty() && out_->back().x == p.x && out_->back().y == p.y) return;
    out_->push_back({p.x, p.y, 1024});
  }
  void Flatten(const CURVE& c) {
    LONGPOINT pts[kMaxFlattenSteps + 1];
    const int n = c.Flatten(pts, kMaxFlattenSteps);
    for (int i = 0; i + 1 < n; ++i) Add(pts[i]);
    // The end point is taken from the curve itself and not from the flattened points, so that the
    // next segment starts on exactly the same grid point.
    Add(c.p3);
  }
};

// A closed path's two sides are not joined where the path starts and
// ends: starting it in the middle of its longest segment puts that seam on
// a straight piece, so that no corner of the contour loses its join.
void StartAtLongestSegment(STROKEPATH& path) {
  std::vector<STROKEPOINT>& p = path.points;
  if (p.size() < 3) return;
  // A repeated closing point would count as a segment of length zero; the modulo below supplies
  // the closing segment instead.
  if (p.back().x == p.front().x && p.back().y == p.front().y) p.pop_back();
  const size_t n = p.size();
  size_t best = 0;
  double longest = -1;
  for (size_t i = 0; i < n; ++i) {
    const STROKEPOINT &a = p[i], &b = p[(i + 1) % n];
    const double l = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    if (l > longest) {
      longest = l;
      best = i;
    }
  }
  const STROKEPOINT &a = p[best], &b = p[(best + 1) % n];
  // The sum is formed in 64 bits, since two large 32-bit coordinates could overflow before the
  // halving.
  const STROKEPOINT mid{int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2), a.value};
  std::vector<STROKEPOINT> rotated;
  rotated.push_back(mid);
  // With four points and the longest segment starting at p[1], the result is mid, p[2], p[3],
  // p[0], p[1], mid. The path gains two points and both its ends lie on the same spot.
  for (size_t k = 1; k <= n; ++k) rotated.push_back(p[(best + k) % n]);
  rotated.push_back(mid);
  p = rotated;
}

}  // namespace

// Appends to the vertices, so a pen that is built again must be cleared first, as InitAndBuild
// does. Half width 20 at grid 16 gives a first half axis of 320 cells. The unrounded axes are kept
// for Touch and the arguments for AtGrid.
void PENPOLYGON::Build(double halfWidth, double ratio, double angleDegrees) {
  const double r = halfWidth * grid;
  const double a = angleDegrees * M_PI / 180;
  const double ca = std::cos(a), sa = std::sin(a);
  axisX_ = r, axisY_ = r * ratio, cos_ = ca, sin_ = sa;
  halfWidth_ = halfWidth, ratio_ = ratio, angle_ = angleDegrees;
  for (int k = 0; k < kVertices; ++k) {
    const double t = k * 2 * M_PI / kVertices;
    const double x = r * std::cos(t), y = r * ratio * std::sin(t);
    vertices.push_back({RoundToLong(x * ca - y * sa), RoundToLong(x * sa + y * ca)});
  }
}

LONGPOINT PENPOLYGON::Scaled(int k, double f) const {
  const LONGPOINT v = vertices[size_t(k)];
  return {RoundToLong(v.x * f), RoundToLong(v.y * f)};
}

// Rebuilds the pen from the stored arguments instead of scaling its vertices, which are already
// rounded. A half width of 20 has a radius of 320 cells at grid 16 and of 40 cells at grid 2.
PENPOLYGON PENPOLYGON::AtGrid(int32_t cells) const {
  if (cells == grid || Count() == 0) return *this;
  PENPOLYGON p;
  p.grid = cells;
  p.Build(halfWidth_, ratio_, angle_);
  return p;
}

LONGPOINT PENPOLYGON::Touch(LONGPOINT a, LONGPOINT b, double f) const { return Touch(PenUnitOf(a, b), f); }

LONGPOINT PENPOLYGON::Touch(DOUBLEPOINT d, double f) const {
  // The right-hand normal of the direction, turned into the pen's frame;
  // the ellipse's support point for it is (A² n.x, B² n.y) / |(A n.x, B n.y)|.
  const double nx = d.y, ny = -d.x;
  // For the direction (1, 0) the normal is (0, -1), and an unrotated pen gives the point (0, -B),
  // below the path. Right of travel therefore means downward for a path running to the right.
  const double u = nx * cos_ + ny * sin_, v = -nx * sin_ + ny * cos_;
  const double A = axisX_, B = axisY_;
  const double len = std::sqrt(A * A * u * u + B * B * v * v);
  // A null direction or a pen without extent leaves nothing to divide by, so a polygon vertex
  // stands in. The factor 1e6 keeps a unit vector's direction when it is rounded to integers. For
  // a null direction all measures are equal and vertex 0 is returned.
  if (!(len > 0) || Count() == 0)
    return Count() ? Scaled(FindSupportVertex({0, 0}, {RoundToLong(d.x * 1e6), RoundToLong(d.y * 1e6)}, f, 0), f)
                   : LONGPOINT();
  const double x = A * A * u / len, y = B * B * v / len;
  return {RoundToLong(f * (x * cos_ - y * sin_)), RoundToLong(f * (x * sin_ + y * cos_))};
}

int PENPOLYGON::FindSupportVertex(LONGPOINT a, LONGPOINT b, double f, int start, double* measure) const {
  const int n = Count();
  if (n == 0) return 0;
  const DP d = PenUnitOf(a, b);
  // Brings the start into 0 .. n - 1 even when it is negative: -1 becomes 18 for a pen of 19
  // vertices.
  start = ((start % n) + n) % n;
  // The polygon is convex: the farthest vertex to the right of the
  // direction is its support point; ties go to the one nearest the start.
  int best = start;
  double bestMeasure = -1e300;
  // Visits start, start + 1, start - 1, start + 2 and so on. With the margin of 1e-9 in the
  // comparison, an equal vertex found later does not replace a nearer one. At factor 0 all
  // vertices tie, so the start itself is returned.
  for (int step = 0; step < n; ++step) {
    for (int sign : {1, -1}) {
      if (step == 0 && sign < 0) continue;
      const int k = ((start + sign * step) % n + n) % n;
      const DP v(vertices[size_t(k)].x * f, vertices[size_t(k)].y * f);
      const double m = v.x * d.y - v.y * d.x;
      if (m > bestMeasure + 1e-9) {
        bestMeasure = m;
        best = k;
      }
    }
  }
  if (measure) *measure = bestMeasure;
  return best;
}

void STROKEPATH::SetPoints(const uint32_t* packed, int count) {
  points.clear();
  for (int i = 0; i < count; ++i)
    points.push_back({int32_t(PackedX(packed[i])) * grid, int32_t(PackedY(packed[i])) * grid, 1024});
}

void STROKEPATH::SetLongPoints(const LONGPOINT* pts, int count) {
  points.clear();
  for (int i = 0; i < count; ++i) points.push_back({pts[i].x * grid, pts[i].y * grid, 1024});
}

void STROKEPATH::InitFromContour(const CONTOUR* contour) {
  *this = STROKEPATH();
  // The assignment above has already put tolerances, grid and turn limits back to their defaults,
  // so callers set their own values after this call. A null contour leaves the path empty.
  if (!contour) return;
  GRIDFLATTENER flat(&points, grid);
  contour->Walk(&flat, 0, 0, 0);
}

double STROKEPATH::Length() const {
  double l = 0;
  for (size_t i = 1; i < points.size(); ++i) l += LONGPOINT::Subtract(P(int(i)), P(int(i - 1))).Length();
  return l;
}

void STROKEPATH::Smooth() {
  if (points.size() <= 1) return;
  std::vector<DP> pts;
  pts.push_back({double(points[0].x), double(points[0].y)});
  for (size_t i = 1; i < points.size(); ++i) {
    const DP a = pts.back(), b(points[i].x, points[i].y);
    const double len = DP::Distance(a, b);
    // Long gaps get extra points so that the fit stays close to the recorded line. A gap of 1000
    // is cut into three parts by two new points; one of 400 rounds to a single part and stays
    // whole.
    if (len > 300) {
      const int parts = int(std::lround(len / 300));
      for (int k = 1; k < parts; ++k) pts.push_back(a + (b - a) * (double(k) / parts));
    }
    pts.push_back(b);
  }
  EXARRAY<LONGPOINT> flat;
  RENDER_ITERATOR it(&flat);
  it.steps = 8;
  it.Move(LONGPOINT(points[0].x, points[0].y), 0);
  FitCurve(pts.data(), int(pts.size()), smoothingTolerance, [&](const CURVE& c) { it.Curve(c.p0, c.p1, c.p2, c.p3); });
  std::vector<STROKEPOINT> kept;
  for (int i = 0; i < flat.count; ++i) {
    const LONGPOINT p = flat.data[i];
    const bool lastOne = i == flat.count - 1;
    // Points closer than about 5.1 grid units to the last kept one are thinned out. The end of the
    // path is kept regardless, and a neighbour that is too close gives way to it unless that
    // neighbour is the path's first point.
    if (kept.empty() || LONGPOINT::Subtract(p, LONGPOINT(kept.back().x, kept.back().y)).Length() >= std::sqrt(26.0) ||
        lastOne) {
      if (lastOne && kept.size() > 1 &&
          LONGPOINT::Subtract(p, LONGPOINT(kept.back().x, kept.back().y)).Length() < std::sqrt(26.0))
        kept.pop_back();
      kept.push_back({p.x, p.y, 1024});
    }
  }
  // The new points all carry factor 1, so a width profile has to be applied after smoothing.
  points = kept;
}

void STROKEPATH::ApplyWidthProfile(const double* factors, int count) {
  if (!factors || count < 1 || points.empty()) return;
  const double total = Length();
  if (total <= 0) return;
  double run = 0;
  points[0].value = int16_t(TruncToLong(factors[0] * 1024));
  for (size_t i = 1; i < points.size(); ++i) {
    run += LONGPOINT::Subtract(P(int(i)), P(int(i - 1))).Length();
    const double t = run / total;
    double v;
    if (!(t > 0)) {
      v = factors[0];
    } else if (t >= 1 || count == 1) {
      v = factors[count - 1];
    } else {
      // With five factors and t = 0.6, s is 2.4 and j is 2. Row 1 of the profiles then gives 0.5 +
      // 0.2 * 0.4 = 0.58, stored as 593 of 1024.
      const double s = t * (count - 1);
      const int j = int(s);
      v = factors[j] + (factors[j + 1] - factors[j]) * (s - j);
    }
    points[i].value = int16_t(TruncToLong(v * 1024));
  }
}

void STROKEPATH::BuildSide(const PENPOLYGON& pen, std::vector<STROKEPOINT>& env, bool forward, int flags) const {
  // Covers only the interior points; BuildEnvelope adds what belongs to the two ends. It needs at
  // least two points in the path and a point already in env. Walking backward turns the path's
  // left side into the right side of travel, so one routine serves both.
  const int n = int(points.size());
  auto idx = [&](int j) { return forward ? j : n - 1 - j; };
  const bool bevel = (flags & kStrokeBevel) != 0;
  int prevK = pen.FindSupportVertex(P(idx(0)), P(idx(1)), Factor(idx(0)), 0);
  for (int j = 1; j + 1 < n; ++j) {
    const LONGPOINT a = P(idx(j - 1)), b = P(idx(j)), c = P(idx(j + 1));
    const double f = Factor(idx(j)), fn = Factor(idx(j + 1));
    const int k1 = pen.FindSupportVertex(a, b, f, prevK);
    const int k2 = pen.FindSupportVertex(b, c, f, k1);
    const DP d1 = PenUnitOf(a, b), d2 = PenUnitOf(b, c);
    // cr and dt are the sine and cosine of the turn at b. A negative cr is a right turn, which
    // makes this side the inner one; a positive cr makes it the outer one. The sine falls again
    // past 90 degrees, so corners are recognised by the cosine too.
    const double cr = d1.x * d2.y - d1.y * d2.x, dt = d1.x * d2.x + d1.y * d2.y;
    if (k1 == k2) {
      // The limits differ by side: a turn of 20 degrees has a sine of 0.34, a corner on the inner
      // side (limit 0.3) but smooth on the outer one (limit 0.7).
      const bool corner = (cr < 0 && -cr > leftTurnLimit) || cr > rightTurnLimit || dt <= 0;
      // The pen touches the side where the path's tangent runs between the
      // two segments' directions.
      const DP mid = d1 + d2;
      const double l = std::hypot(mid.x, mid.y);
      // Opposite directions cancel and leave no tangent between them, so the shared vertex is
      // used. This is reached, for instance, when the path reverses at a point of factor 0.
      const LONGPOINT touch = l > 1e-9 ? pen.Touch(DP(mid.x / l, mid.y / l), f) : pen.Scaled(k1, f);
      Push(env, PenPlus(b, touch), corner ? kEnvelopeCorner : kEnvelopeSmooth);
    } else if (cr < 0) {
      const bool corner = -cr > leftTurnLimit || dt < 0;
      const int16_t mark = corner ? kEnvelopeCorner : kEnvelopeSmooth;
      const LONGPOINT a0 = At(env, env.size() - 1), a1 = PenPlus(b, pen.Touch(d1, f));
      const LONGPOINT b0 = PenPlus(b, pen.Touch(d2, f)), b1 = PenPlus(c, pen.Touch(d2, fn));
      DP x;
      // On the inner side the offsets of the two segments normally cross before they reach b, and
      // the crossing replaces both ends. If they miss each other both ends stay, and RemoveLoops
      // may still cut the overlap.
      if (VECTOR::Intersect(VECTOR(a0, a1), VECTOR(b0, b1), &x, nullptr)) {
        Push(env, x.Round(), mark);
      } else {
        Push(env, a1, mark);
        Push(env, b0, mark);
      }
    } else {
      const bool cornerEnds = cr > rightTurnLimit || dt <= 0;
      const int16_t endMark = cornerEnds ? kEnvelopeCorner : kEnvelopeSmooth;
      Push(env, PenPlus(b, pen.Touch(d1, f)), endMark);
      // A round join follows the pen counter-clockwise through the vertices strictly between k1
      // and k2. A bevel leaves them out, so the two touching points are joined by a straight edge.
      if (!bevel)
        for (int k = (k1 + 1) % pen.Count(); k != k2; k = (k + 1) % pen.Count())
          Push(env, PenPlus(b, pen.Scaled(k, f)), kEnvelopeSmooth);
      Push(env, PenPlus(b, pen.Touch(d2, f)), endMark);
    }
    prevK = k2;
  }
}

void STROKEPATH::BuildEnvelope(const PENPOLYGON& built, std::vector<STROKEPOINT>& env, int flags) const {
  env.clear();
  const PENPOLYGON pen = built.AtGrid(grid);
  const int n = int(points.size());
  if (n == 0 || pen.Count() == 0) return;
  if (n == 1) {
    const double f = Factor(0);
    // A single point has no side to close off flat: with both ends flat, or with width 0, it draws
    // nothing. Otherwise the whole pen is stamped, its first vertex repeated to close the ring.
    if (f == 0 || (flags & 3) == 3) return;
    for (int k = 0; k <= pen.Count(); ++k) Push(env, PenPlus(P(0), pen.Scaled(k % pen.Count(), f)), kEnvelopeSmooth);
    return;
  }
  const int N = pen.Count();
  // The pen arc around a path end between the touching points of two
  // directions, through the vertices that lie between them.
  auto arc = [&](LONGPOINT centre, int from, int to, DP dFrom, DP dTo, double f) {
    Push(env, PenPlus(centre, pen.Touch(dFrom, f)), kEnvelopeCorner);
    for (int k = (from + 1) % N; k != to; k = (k + 1) % N)
      Push(env, PenPlus(centre, pen.Scaled(k, f)), kEnvelopeSmooth);
    Push(env, PenPlus(centre, pen.Touch(dTo, f)), kEnvelopeCorner);
  };

  const double f0 = Factor(0), fl = Factor(n - 1);
  const DP dFirst = PenUnitOf(P(0), P(1)), dLast = PenUnitOf(P(n - 2), P(n - 1));
  const DP dFirstBack(-dFirst.x, -dFirst.y), dLastBack(-dLast.x, -dLast.y);
  const int kStart = pen.FindSupportVertex(P(0), P(1), f0, 0);
  // This point must come before BuildSide, which reads the last envelope point when it meets an
  // inner turn.
  Push(env, PenPlus(P(0), pen.Touch(dFirst, f0)), kEnvelopeSmooth);
  BuildSide(pen, env, true, flags);
  RemoveLoops(env, 0);

  const int ka = pen.FindSupportVertex(P(n - 2), P(n - 1), fl, 0);
  const int kb = pen.FindSupportVertex(P(n - 1), P(n - 2), fl, 0);
  size_t secondSide = env.size();
  // Closed is tested before the cap flags, so those have no effect on a closed path. The end mark
  // splits the envelope into two contours, one for each side.
  if (flags & kStrokeClosed) {
    Push(env, PenPlus(P(n - 1), pen.Touch(dLast, fl)), kEnvelopeContourEnd);
    secondSide = env.size();
    Push(env, PenPlus(P(n - 1), pen.Touch(dLastBack, fl)), kEnvelopeSmooth);
  } else if (flags & kStrokeFlatEnd) {
    Push(env, PenPlus(P(n - 1), pen.Touch(dLast, fl)), kEnvelopeCorner);
    secondSide = env.size();
    Push(env, PenPlus(P(n - 1), pen.Touch(dLastBack, fl)), kEnvelopeCorner);
  } else {
    arc(P(n - 1), ka, kb, dLast, dLastBack, fl);
    // The arc's last point is also where the return side begins, so loop removal starts from it
    // and leaves the cap alone.
    secondSide = env.size() - 1;
  }
  BuildSide(pen, env, false, flags);
  RemoveLoops(env, secondSide);

  const int kc = pen.FindSupportVertex(P(1), P(0), f0, 0);
  if (flags & kStrokeClosed) {
    Push(env, PenPlus(P(0), pen.Touch(dFirstBack, f0)), kEnvelopeContourEnd);
  } else if (flags & kStrokeFlatStart) {
    Push(env, PenPlus(P(0), pen.Touch(dFirstBack, f0)), kEnvelopeCorner);
    env[0].value = kEnvelopeCorner;
  } else {
    arc(P(0), kc, kStart, dFirstBack, dFirst, f0);
  }
}

void STROKEPATH::BuildOutline(CONTOUR* out, const PENPOLYGON& pen, int, int, int flags) const {
  if (!out) return;
  std::vector<STROKEPOINT> env;
  BuildEnvelope(pen, env, flags);
  if (env.size() < 2) return;
  auto scaled = [&](LONGPOINT p) { return LONGPOINT(RoundToLong(p.x * cell), RoundToLong(p.y * cell)); };

  CONTOUR temp(out->layers);
  SIMPLE_ITERATOR it(&temp);
  it.Begin();
  size_t start = 0;
  while (start < env.size()) {
    size_t end = start;
    while (end + 1 < env.size() && env[end].value != kEnvelopeContourEnd) ++end;
    // One contour: its points without repeats, closed back to its start.
    std::vector<STROKEPOINT> c;
    for (size_t i = start; i <= end; ++i) {
      if (!c.empty() && c.back().x == env[i].x && c.back().y == env[i].y) {
        // A dropped repeat hands its corner mark to the point that stays; otherwise the curve fit
        // would run smoothly across the corner.
        if (env[i].value == kEnvelopeCorner) c.back().value = kEnvelopeCorner;
        continue;
      }
      c.push_back(env[i]);
    }
    start = end + 1;
    if (c.size() < 2) continue;
    if (c.back().x != c.front().x || c.back().y != c.front().y) c.push_back(c.front());
    it.Move(scaled(At(c, 0)), 0);
    if (!(flags & kStrokeFitCurves)) {
      for (size_t i = 1; i < c.size(); ++i) it.Line(scaled(At(c, i)));
    } else {
      size_t a = 0;
      while (a + 1 < c.size()) {
        // A run reaches from one corner to the next, or to the end of the contour, and is fitted
        // by itself, so corners stay sharp. Fitting works in grid units and rounds to font units
        // only afterwards. A run of two points is a plain line.
        size_t b = a + 1;
        while (b + 1 < c.size() && c[b].value != kEnvelopeCorner) ++b;
        std::vector<DP> run;
        for (size_t i = a; i <= b; ++i) run.push_back({double(c[i].x), double(c[i].y)});
        if (run.size() == 2) {
          it.Line(scaled(At(c, b)));
        } else {
          FitCurve(run.data(), int(run.size()), fitTolerance,
                   [&](const CURVE& k) { it.Curve(scaled(k.p0), scaled(k.p1), scaled(k.p2), scaled(k.p3)); });
        }
        a = b;
      }
    }
    it.Close();
  }
  it.End();
  out->AppendNodes(&temp, 0, temp.nodeCount);
}

STROKEOPTIONS STROKEOPTIONS::FromPreferences(const OPTIONS& preferences) {
  STROKEOPTIONS s;
  s.profile = preferences.StrokeProfile;
  s.cap = preferences.StrokeCap;
  s.join = preferences.StrokeJoin;
  s.width = preferences.StrokeWidth;
  s.ratio = preferences.StrokeRoundness;
  s.angleSin = preferences.StrokeAngleSin;
  s.angleCos = preferences.StrokeAngleCos;
  return s;
}

CONTOUR* ExpandStroke(const CONTOUR* glyph, int layer, const STROKEOPTIONS* options, int flags) {
  auto result = std::make_unique<CONTOUR>(1);
  // Nothing to stroke still gives an empty contour, never null, and the caller has to delete it.
  if (!glyph || glyph->nodeCount == 0) return result.release();
  if (layer < 0 || layer >= glyph->layers) layer = 0;
  const STROKEOPTIONS o = options ? *options : STROKEOPTIONS();
  int envelope = kStrokeFitCurves;
  // Cap 1, for example, keeps the start round and makes the end flat.
  if (!(o.cap & 1)) envelope |= kStrokeFlatStart;
  if (!(o.cap & 2)) envelope |= kStrokeFlatEnd;
  if (o.join != 1) envelope |= kStrokeBevel;
  PENPOLYGON pen;
  pen.InitAndBuild(o.width / 2.0, o.ratio / 1000.0, std::atan2(o.angleCos, o.angleSin) * 180 / M_PI);
  // A profile index read from the preferences or an action's record is
  // kept inside the table.
  const double* profile = StrokeWidthProfiles[std::clamp(o.profile, 0, 6)];

  const bool all = (flags & 1) || !glyph->IsAnySelected();
  const int L = glyph->layers;
  for (int s = 0; s < glyph->nodeCount;) {
    const int e = glyph->GetContourEnd(s);
    CONTOUR piece(1);
    bool selected = false;
    for (int i = s; i <= e; ++i) {
      const NODE* n = glyph->GetNode(i);
      selected = selected || n->IsSelected();
      // Only the chosen layer is copied, into layer 0 of a one-layer node, so the steps below need
      // not know how many layers the glyph has.
      NODE rec;
      NODE::Init(&rec, 1, n->header);
      for (int p = 0; p < n->PointCount(); ++p) rec.SetXY(p, 0, 1, n->X(p, layer, L), n->Y(p, layer, L));
      piece.AppendNode(&rec);
    }
    s = e + 1;
    if (!all && !selected) {
      result->AppendNodes(&piece, 0, piece.nodeCount);
      continue;
    }
    int f = envelope;
    const NODE* move = piece.GetNode(0);
    if (move->header & nOPEN) {
      f &= ~kStrokeClosed;
    } else {
      f |= kStrokeClosed;
      const NODE* last = piece.GetNode(piece.nodeCount - 1);
      // A closed contour may leave its last edge implied. A real line is added so that the
      // flattened path covers that edge as well.
      if (last->X(0, 0, 1) != move->X(0, 0, 1) || last->Y(0, 0, 1) != move->Y(0, 0, 1)) {
        NODE close;
        NODE::Init(&close, 1, nLINE);
        close.SetXY(0, 0, 1, move->X(0, 0, 1), move->Y(0, 0, 1));
        piece.AppendNode(&close);
      }
    }
    STROKEPATH path;
    path.InitFromContour(&piece);
    // This has to happen before the profile is applied: the points are reordered here, and the
    // factors must run along the path from its new start.
    if (f & kStrokeClosed) StartAtLongestSegment(path);
    // Set only now because InitFromContour resets it. The value is squared, so the fit may stray
    // by about 2.8 cells, or 0.18 of a font unit.
    path.fitTolerance = 8.0;
    path.ApplyWidthProfile(profile, 5);
    CONTOUR stroked(1);
    path.BuildOutline(&stroked, pen, 0, 0, f);
    result->AppendNodes(&stroked, 0, stroked.nodeCount);
  }
  return result.release();
}
