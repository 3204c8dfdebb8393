/*
 * Turns a path with a half width at each point into closed outline contours, sent piece by piece
 * to a CONTOUR_ITERATOR. Begin and then AddPoint fill two parallel lists, the points and a profile
 * whose x is the length travelled and whose y is the half width; Stroke reads them afterwards. The
 * flat brush cuts the path into runs wherever it turns across the nib and draws each run as its
 * own contour. The round brush draws one contour: the right side forward, the end cap, the left
 * side backward and the start cap. Its side points gather in side_ until a corner or an end, where
 * FitSide sends them on as fitted curves.
 */
#include "geometry/stroking/brushes.h"

#include <algorithm>
#include <cmath>

#include "base/curve_fitting.h"
#include "base/exarray.h"
#include "base/rounding.h"
#include "geometry/fitting/curve_approximation.h"
#include "geometry/stroking/outline_stroker.h"
#include "model/outline/contour.h"
#include "model/outline/outline_iterators.h"

namespace {

using DP = DOUBLEPOINT;

// 2.5 x the quarter-circle handle: one cubic drawing a half circle cap.
constexpr double kCapHandle = 2.5 * kQuarterCircleHandle;

LONGPOINT Minus(LONGPOINT a, LONGPOINT b) { return LONGPOINT::Subtract(a, b); }
LONGPOINT Scaled(DP v, double f) { return {RoundToLong(v.x * f), RoundToLong(v.y * f)}; }
DP UnitOf(LONGPOINT a, LONGPOINT b) { return NormalizeVector(long(b.x) - a.x, long(b.y) - a.y); }

// The right side of the segment p0 -> p1 at half widths w0 and w1, and the
// left end at p1.
struct Offsets {
  LONGPOINT rightStart, rightEnd, leftEnd;
  // Direction of the centre line, not of the right edge, which leans away from it when the widths
  // differ.
  DP unit;
};
// Right of the travel direction u is (u.y, -u.x). From (0,0) to (100,0) with both half widths 10,
// rightStart is (0,-10), rightEnd (100,-10) and leftEnd (100,10).
Offsets OffsetSegment(LONGPOINT p0, LONGPOINT p1, int w0, int w1) {
  Offsets o;
  DP u = UnitOf(p0, p1);
  o.unit = u;
  o.rightStart = LONGPOINT::Add(p0, {RoundToLong(w0 * u.y), -RoundToLong(w0 * u.x)});
  o.rightEnd = LONGPOINT::Add(p1, {RoundToLong(w1 * u.y), -RoundToLong(w1 * u.x)});
  // The direction is taken again along the right edge, so on a tapering segment leftEnd is square
  // to that edge and not to the centre line.
  u = UnitOf(o.rightStart, o.rightEnd);
  o.leftEnd = Minus(p1, {RoundToLong(w1 * u.y), -RoundToLong(w1 * u.x)});
  return o;
}

// The crossing of the lines through a with direction d and through b with
// direction e; false when they are (nearly) parallel.
bool CrossLines(LONGPOINT a, DP d, LONGPOINT b, DP e, LONGPOINT* x) {
  // For unit directions this is the sine of the angle between them. With a = (0,0), d = (1,0), b =
  // (50,-20) and e = (0,1) it is 1, t is 50 and the crossing is (50,0). When false is returned, *x
  // is left as it was.
  const double cross = d.x * e.y - d.y * e.x;
  if (std::fabs(cross) < 1e-6) return false;
  const double t = ((double(b.x) - a.x) * e.y - (double(b.y) - a.y) * e.x) / cross;
  *x = {RoundToLong(a.x + d.x * t), RoundToLong(a.y + d.y * t)};
  return true;
}

}  // namespace

// An index past the end grows the list up to it. A negative one yields the scratch point, reset at
// each such call, so what is written there never reaches the list.
LONGPOINT& BRUSHPOINTS::At(int index) {
  if (index < 0) {
    scratch_ = LONGPOINT();
    return scratch_;
  }
  if (index >= Count()) items.resize(size_t(index) + 1);
  return items[size_t(index)];
}

// Half width at a travelled length, by binary search and linear interpolation; the entries must be
// sorted by x. Outside the profile the first or last width holds, and an empty profile gives 0.
// Between (0,10) and (100,30), length 25 gives 10 + 20 * 25 / 100 = 15.
int WidthAt(const BRUSHPOINTS& profile, int length) {
  const int n = profile.Count();
  if (n == 0) return 0;
  if (length <= profile.items.front().x) return profile.items.front().y;
  if (length >= profile.items.back().x) return profile.items.back().y;
  int lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (profile.items[size_t(mid)].x == length) return profile.items[size_t(mid)].y;
    (profile.items[size_t(mid)].x < length ? lo : hi) = mid;
  }
  const LONGPOINT a = profile.items[size_t(lo)], b = profile.items[size_t(hi)];
  if (a.x == length) return a.y;
  if (b.x == a.x) return a.y;
  return int(a.y + int64_t(b.y - a.y) * (length - a.x) / (b.x - a.x));
}

BASE_BRUSH::BASE_BRUSH() {
  points.items.reserve(1000);
  profile.items.reserve(1000);
}

void BASE_BRUSH::Begin(LONGPOINT p, int halfWidth) {
  points.Init();
  profile.Init();
  points.Append(p);
  profile.Append({0, halfWidth});
}

void BASE_BRUSH::AddPoint(LONGPOINT p, int halfWidth) {
  const LONGPOINT prev = points.Get(points.Count() - 1);
  // Each step is rounded before it is added, so the profile's x stays a whole number and never
  // decreases: (0,0), (30,40), (30,50) give 0, 50, 60.
  const int length = profile.Count() ? profile.items.back().x : 0;
  points.Append(p);
  profile.Append({length + RoundToLong(Minus(p, prev).Length()), halfWidth});
}

// ---- FLAT_BRUSH -------------------------------------------------------------

void FLAT_BRUSH::NibPoints(int i, int side, LONGPOINT* a, LONGPOINT* b) const {
  double w = profile.Get(i).y;
  // Swapping the two edges for side 1 keeps the contour turning the same way whichever way the
  // path crosses the nib, since DrawRun goes forward along a and back along b.
  if (side == 1) w = -w;
  const LONGPOINT o = {RoundToLong(w * nibX), RoundToLong(w * nibY)};
  const LONGPOINT p = points.Get(i);
  *a = LONGPOINT::Add(p, o);
  *b = Minus(p, o);
}

void FLAT_BRUSH::DrawRun(CONTOUR_ITERATOR* sink, int first, int last, int side) const {
  LONGPOINT a0, b0;
  NibPoints(first, side, &a0, &b0);
  if (polygonal || last - first < 1) {
    sink->Move(a0, 0);
    for (int i = first + 1; i <= last; ++i) {
      LONGPOINT a, b;
      NibPoints(i, side, &a, &b);
      sink->Line(a);
    }
    for (int i = last; i >= first; --i) {
      LONGPOINT a, b;
      NibPoints(i, side, &a, &b);
      sink->Line(b);
    }
    sink->Close();
    return;
  }
  // The run's points, smoothed with the nib offset of its first point as
  // the one layer offset; the other edge is the same curve moved across the
  // nib.
  CONTOUR run(1);
  for (int i = first; i <= last; ++i) {
    NODE rec;
    const LONGPOINT p = points.Get(i);
    NODE::Init(&rec, 1, i == first ? nMOVE : nLINE);
    rec.SetXY(0, 0, 1, p.x, p.y);
    run.AppendNode(&rec);
  }
  // Only the first point's offset is used, so a smoothed run has one width throughout, while the
  // polygonal branch above follows the profile point by point.
  const LONGPOINT o = Minus(a0, points.Get(first));
  const uint32_t offset = PackShortPoint(o.x, o.y);
  APPROX_ITERATOR::ApproximateNodes(&run, 0, &offset, 0, run.nodeCount - 1, nullptr, nullptr, 20.0);
  // The way back ends at node 0 moved across the nib, so node 0 has to lie exactly on the first
  // edge.
  run.GetNode(0)->SetXY(0, 0, 1, a0.x, a0.y);
  auto pt = [&](const NODE* n, int k) { return LONGPOINT(n->X(k, 0, 1), n->Y(k, 0, 1)); };
  sink->Move(a0, 0);
  LONGPOINT pen = a0;
  for (int i = 1; i < run.nodeCount; ++i) {
    const NODE* n = run.GetNode(i);
    if (n->Type() == nCURVE) {
      sink->Curve(pen, pt(n, 1), pt(n, 2), pt(n, 0));
    } else {
      sink->Line(pt(n, 0));
    }
    pen = pt(n, 0);
  }
  // The first edge is path + o and the other path - o, hence the step of -2 * o: with o = (0,-10),
  // the edge point (50,-10) goes to (50,10).
  const LONGPOINT across = {-2 * o.x, -2 * o.y};
  pen = LONGPOINT::Add(pt(run.GetNode(run.nodeCount - 1), 0), across);
  sink->Line(pen);
  // A node holds the segment that ends at it, so going backward the target is the node before, and
  // a curve's two handles change places.
  for (int i = run.nodeCount - 1; i >= 1; --i) {
    const NODE* from = run.GetNode(i);
    const LONGPOINT to = LONGPOINT::Add(pt(run.GetNode(i - 1), 0), across);
    if (from->Type() == nCURVE) {
      sink->Curve(pen, LONGPOINT::Add(pt(from, 2), across), LONGPOINT::Add(pt(from, 1), across), to);
    } else {
      sink->Line(to);
    }
    pen = to;
  }
  sink->Close();
}

int FLAT_BRUSH::Stroke(CONTOUR_ITERATOR* sink) {
  const int n = points.Count();
  if (n < 2 || !sink) return 0;
  if (n == 2) {
    LONGPOINT a0, b0, a1, b1;
    NibPoints(0, 0, &a0, &b0);
    NibPoints(1, 0, &a1, &b1);
    sink->Move(b0, 0);
    sink->Line(b1);
    sink->Line(a1);
    sink->Line(a0);
    sink->Close();
    return 1;
  }
  // Runs end where the path turns across the nib's direction.
  const LONGPOINT v = {RoundToLong(nibX * 100), RoundToLong(nibY * 100)};
  // The sign of the cross product of nib and step. With the nib along (1,0), step (10,5) gives
  // side 0 and (10,-5) side 1; step (10,0) runs along the nib and gives -1, which never ends a
  // run.
  auto sideOf = [&](int i) {
    const LONGPOINT d = Minus(points.Get(i), points.Get(i - 1));
    const int64_t c = int64_t(v.x) * d.y - int64_t(v.y) * d.x;
    return c > 0 ? 0 : c < 0 ? 1 : -1;
  };
  int side = -1;
  for (int i = 1; i < n && side < 0; ++i) side = sideOf(i);
  if (side < 0) side = 0;
  int runStart = 0;
  for (int i = 1; i < n; ++i) {
    if (points.Get(i) == points.Get(i - 1)) continue;
    const int s = sideOf(i);
    if (s >= 0 && s != side) {
      DrawRun(sink, runStart, i - 1, side);
      // The new run starts at the point where the old one ended, so the two contours meet there.
      runStart = i - 1;
      side = s;
    }
  }
  DrawRun(sink, runStart, n - 1, side);
  return 1;
}

// ---- ROUND_BRUSH ------------------------------------------------------------

void ROUND_BRUSH::SmoothPath() {
  // The path and the width profile fitted with curves and flattened again;
  // the profile is then resampled at the new points.
  EXARRAY<LONGPOINT> flat;
  RENDER_ITERATOR render(&flat);
  render.Move(points.Get(0), 0);
  CURVE_APPROXIMATOR path(&render);
  path.Start(points.Get(0));
  for (int i = 1; i < points.Count(); ++i) path.AddPoint(points.Get(i), i == points.Count() - 1);
  EXARRAY<LONGPOINT> widths;
  RENDER_ITERATOR renderWidths(&widths);
  renderWidths.Move(profile.Get(0), 0);
  CURVE_APPROXIMATOR fit(&renderWidths);
  fit.Start(profile.Get(0));
  for (int i = 1; i < profile.Count(); ++i) fit.AddPoint(profile.Get(i), i == profile.Count() - 1);
  BRUSHPOINTS smoothProfile;
  // A fitted curve may double back in x; keeping only entries that advance gives WidthAt the
  // sorted profile its search needs.
  for (int i = 0; i < widths.count; ++i)
    if (!smoothProfile.Count() || widths.data[i].x > smoothProfile.items.back().x) smoothProfile.Append(widths.data[i]);

  // The old lists can be cleared only now, after both fits have read them.
  points.Init();
  profile.Init();
  int length = 0;
  for (int i = 0; i < flat.count; ++i) {
    if (i > 0) {
      if (flat.data[i] == flat.data[i - 1]) continue;
      // Lengths are measured afresh along the smoothed points, as smoothing can change the
      // distance between them.
      length += RoundToLong(Minus(flat.data[i], points.items.back()).Length());
    }
    points.Append(flat.data[i]);
    profile.Append({length, WidthAt(smoothProfile, length)});
  }
}

void ROUND_BRUSH::EmitTo(LONGPOINT p) { sink_->Line(p); }

// Sends the gathered side points to the sink as curves and keeps only the last one, from which the
// next stretch continues. A single point draws nothing.
void ROUND_BRUSH::FitSide() {
  if (side_.Count() >= 2) {
    CURVE_APPROXIMATOR fit(sink_);
    fit.limit = 8.0;
    fit.Start(side_.Get(0));
    for (int i = 1; i < side_.Count(); ++i) fit.AddPoint(side_.Get(i), i == side_.Count() - 1);
  }
  const LONGPOINT reached = side_.Count() ? side_.items.back() : prevEnd_;
  side_.Init();
  side_.Append(reached);
}

void ROUND_BRUSH::StartSide(LONGPOINT from, LONGPOINT to, int w0, int w1) {
  const Offsets o = OffsetSegment(from, to, w0, w1);
  side_.Init();
  side_.Append(o.rightStart);
  current_ = to;
  currentWidth_ = w1;
  // The segment's right end is held back and not yet added to side_, because the join with the
  // next segment decides whether it is used, moved or replaced.
  prevEnd_ = o.rightEnd;
  direction_ = o.unit;
}

void ROUND_BRUSH::AddSidePoint(LONGPOINT next, int w, bool last) {
  // Steps shorter than 3 units are skipped without moving current_, so small steps add up until
  // they count. The last point is exempt, or the stroke would stop short.
  if (!last && LONGPOINT::SquaredDistance(current_, next) < 9) return;
  const Offsets o = OffsetSegment(current_, next, currentWidth_, w);
  const DP d = direction_, e = o.unit;
  // Cosine and sine of the turn. A positive sine is a left turn, which puts the right side on the
  // outside of the bend.
  const double dot = d.x * e.x + d.y * e.y, cross = d.x * e.y - d.y * e.x;
  const LONGPOINT S = o.rightStart;
  const int width = currentWidth_;
  LONGPOINT x;
  if (!polygonal && dot > 0 && std::fabs(cross) < 0.8) {
    // A bend of less than about 53 degrees is no corner: its point joins side_ without a FitSide,
    // so the fit runs smoothly through it.
    side_.Append(CrossLines(prevEnd_, d, S, e, &x) ? x : prevEnd_);
  } else if (cross >= 0) {
    if (joinStyle == 1) {
      side_.Append(prevEnd_);
      FitSide();
      // At a right angle dot is 0 and the handle is that of a quarter circle of radius width; it
      // grows with sharper turns, to twice that at a full reversal.
      const double h = (1 - dot) * width * kQuarterCircleHandle;
      sink_->Curve(prevEnd_, LONGPOINT::Add(prevEnd_, Scaled(d, h)), Minus(S, Scaled(e, h)), S);
      // The curve has moved the pen to S, so the point FitSide left behind must be replaced by it.
      side_.Init();
      side_.Append(S);
    } else if (dot > 0 || (joinStyle == 3 && cross > 0.5)) {
      // Mitre: the edges are extended to their crossing. Style 3 allows this beyond a right angle
      // too, up to a turn of 150 degrees.
      side_.Append(CrossLines(prevEnd_, d, S, e, &x) ? x : prevEnd_);
      FitSide();
    } else {
      // Blunt corner: both edges run on by cross * width and a straight line links them. At a
      // right angle the two ends coincide in the mitre corner; at a full reversal the extension is
      // 0 and the end is square.
      const LONGPOINT end = LONGPOINT::Add(prevEnd_, Scaled(d, cross * width));
      const LONGPOINT start = Minus(S, Scaled(e, cross * width));
      side_.Append(end);
      FitSide();
      EmitTo(start);
      side_.Init();
      side_.Append(start);
    }
  } else if (-cross >= 0.7 && CrossLines(prevEnd_, d, S, e, &x)) {
    // Inside of a sharp bend: the two edges cross before their ends, so both are cut back to the
    // crossing.
    side_.Append(x);
    FitSide();
  } else {
    side_.Append(prevEnd_);
    FitSide();
    EmitTo(S);
    side_.Init();
    side_.Append(S);
  }
  current_ = next;
  currentWidth_ = w;
  prevEnd_ = o.rightEnd;
  direction_ = e;
}

int ROUND_BRUSH::Stroke(CONTOUR_ITERATOR* sink) {
  int n = points.Count();
  if (n == 0 || !sink) return 0;
  sink_ = sink;
  if (n == 1) {
    if (caps != 3) return 0;
    const LONGPOINT p = points.Get(0);
    const int w = profile.Get(0).y;
    const int h = RoundToLong(kCapHandle * w);
    sink->Move({p.x + w, p.y}, 0);
    sink->Curve({p.x + w, p.y}, {p.x + w, p.y + h}, {p.x - w, p.y + h}, {p.x - w, p.y});
    sink->Curve({p.x - w, p.y}, {p.x - w, p.y - h}, {p.x + w, p.y - h}, {p.x + w, p.y});
    sink->Close();
    return 1;
  }
  if (n == 2) {
    // A two-point stroke has one width, the mean of both: 10 and 20 give 15.
    const int w = (profile.Get(0).y + profile.Get(1).y) / 2;
    const LONGPOINT p0 = points.Get(0), p1 = points.Get(1);
    const Offsets o = OffsetSegment(p0, p1, w, w);
    const DP u = o.unit;
    const LONGPOINT leftStart = Minus(p0, {RoundToLong(w * u.y), -RoundToLong(w * u.x)});
    const LONGPOINT push = Scaled(u, kCapHandle * w);
    sink->Move(o.rightStart, 0);
    sink->Line(o.rightEnd);
    if (caps & 2) {
      sink->Curve(o.rightEnd, LONGPOINT::Add(o.rightEnd, push), LONGPOINT::Add(o.leftEnd, push), o.leftEnd);
    } else {
      sink->Line(o.leftEnd);
    }
    sink->Line(leftStart);
    if (caps & 1) sink->Curve(leftStart, Minus(leftStart, push), Minus(o.rightStart, push), o.rightStart);
    sink->Close();
    return 1;
  }
  if (!polygonal) {
    SmoothPath();
    // SmoothPath has rebuilt points and profile, so the count must be read again before either is
    // indexed.
    n = points.Count();
    if (n < 3) return n >= 1 ? 1 : 0;
  }
  auto width = [&](int i) { return profile.Get(i).y; };

  // Right side, forward.
  StartSide(points.Get(0), points.Get(1), width(0), width(1));
  // Start point and first direction are saved for the start cap, because the backward pass
  // overwrites side_ and direction_.
  const LONGPOINT contourStart = side_.Get(0);
  const DP firstDirection = direction_;
  sink->Move(contourStart, 0);
  for (int i = 2; i < n; ++i) AddSidePoint(points.Get(i), width(i), i == n - 1);
  side_.Append(prevEnd_);
  FitSide();

  // End cap.
  const Offsets last = OffsetSegment(points.Get(n - 2), points.Get(n - 1), width(n - 2), width(n - 1));
  if (caps & 2) {
    const LONGPOINT push = Scaled(last.unit, kCapHandle * width(n - 1));
    sink->Curve(prevEnd_, LONGPOINT::Add(prevEnd_, push), LONGPOINT::Add(last.leftEnd, push), last.leftEnd);
  } else {
    sink->Line(last.leftEnd);
  }

  // Left side, backward: again on the right of the direction of travel.
  StartSide(points.Get(n - 1), points.Get(n - 2), width(n - 1), width(n - 2));
  // The left side must begin exactly where the end cap stopped; the offset StartSide computes for
  // the reversed segment can differ from it on a tapering stroke.
  side_.items[0] = last.leftEnd;
  for (int i = n - 3; i >= 0; --i) AddSidePoint(points.Get(i), width(i), i == 0);
  side_.Append(prevEnd_);
  FitSide();

  // Start cap.
  if (caps & 1) {
    const LONGPOINT push = Scaled(firstDirection, kCapHandle * width(0));
    sink->Curve(prevEnd_, Minus(prevEnd_, push), Minus(contourStart, push), contourStart);
  }
  // Without a start cap, closing the contour draws the straight edge back to contourStart.
  sink->Close();
  return 1;
}
