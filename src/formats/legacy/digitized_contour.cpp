// Digitised points to a contour: spline tangents, biarcs, samples with the
// extremes marked, and cubic curves fitted through the samples.
#include <cmath>
#include <cstdlib>

#include "base/curve_fitting.h"
#include "base/rounding.h"
#include "formats/legacy/digitized.h"
#include "model/outline/contour.h"

namespace {

int32_t Round(double v) { return RoundToLong(v); }

DOUBLEPOINT Normal(DOUBLEPOINT v) { return {-v.y, v.x}; }
int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The local array holds three packed points, so n must not exceed 3: one for a move or line, three
// for a curve.
void Append(CONTOUR* c, uint16_t header, const LONGPOINT* pts, int n) {
  uint32_t packed[3];
  for (int i = 0; i < n; ++i) packed[i] = PackShortPoint(int(pts[i].x), int(pts[i].y));
  NODE node;
  NODE::Init(&node, 1, header, packed);
  c->AppendNode(&node);
}

// Where the span's arc bulges to a horizontal or vertical extreme between
// A and B: found (1) with the extreme and its marker, else 0 with the
// marker for B.
int FindExtreme(DOUBLEPOINT a, DOUBLEPOINT b, DOUBLEPOINT c, double r, DOUBLEPOINT* extreme, int* marker) {
  // Offsets from the centre: if x keeps its sign while y changes it, the arc crosses the centre's
  // height and bulges sideways there. Going from (9, -4) to (9, 4) with radius about 9.85 gives
  // the extreme (c.x + 9.85, c.y) and marker 1, for upward travel. Markers of 2 and -2 mean travel
  // to the right and left. An A already on the axis is skipped, so an extreme is not marked twice.
  const DOUBLEPOINT da = a - c, db = b - c;
  *marker = 0;
  if (Sign(da.x) == Sign(db.x) && Sign(da.y) != Sign(db.y) && da.y != 0) {
    if (db.y != 0) {
      *extreme = {c.x + std::fabs(r) * Sign(da.x), c.y};
      *marker = Sign(db.y);
      return 1;
    }
    *marker = -Sign(da.y);
    return 0;
  }
  if (Sign(da.x) != Sign(db.x) && Sign(da.y) == Sign(db.y) && da.x != 0) {
    if (db.x != 0) {
      *extreme = {c.x, c.y + std::fabs(r) * Sign(da.y)};
      *marker = 2 * Sign(db.x);
      return 1;
    }
    *marker = -2 * Sign(da.x);
  }
  return 0;
}

}  // namespace

// The cross products are the sines of the tangents against the chord. A simple bow leaves the
// chord on one side and returns from it, so they must differ in sign. The result is -1 for a
// clockwise turn and 1 for a counterclockwise one; the arrays stay untouched when it is 0.
int TurnTest(DOUBLEPOINT u, DOUBLEPOINT t0, DOUBLEPOINT t1, double start[2], double end[2]) {
  const double c0 = t0.y * u.x - t0.x * u.y, c1 = t1.y * u.x - t1.x * u.y;
  if (c0 * c1 > 0 || std::fabs(c0) < 0.0015 || std::fabs(c1) < 0.0015 || Dot(t0, u) < 0.1 || Dot(t1, u) < 0.1) return 0;
  start[0] = Dot(t0, u);
  start[1] = std::fabs(c0);
  end[0] = Dot(t1, u);
  end[1] = std::fabs(c1);
  return c0 > 0 ? -1 : 1;
}

// Closes each contour into a ring, the last point leading back to its start and a lone start point
// to itself. The tangent solver reads these links and chords, so this must run first.
void DIGITIZEDREADER::LinkPoints() {
  const int n = int(points.size());
  int start = 0;
  for (int i = 0; i < n; ++i) {
    DIGITIZEDPOINT& p = points[size_t(i)];
    if (p.flags & dpStart) start = i;
    if (i + 1 < n && !(points[size_t(i) + 1].flags & dpStart)) {
      p.next = i + 1;
      points[size_t(i) + 1].prev = i;
    } else if (p.flags & dpStart) {
      p.prev = p.next = i;
    } else {
      p.next = start;
      points[size_t(start)].prev = i;
    }
  }
  for (int i = 0; i < n; ++i) {
    DIGITIZEDPOINT& p = points[size_t(i)];
    const DIGITIZEDPOINT& q = points[size_t(p.next)];
    const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    p.distance = std::sqrt(dx * dx + dy * dy);
    p.direction = DOUBLEPOINT(dx, dy).Normalize();
  }
}

// A run includes the point before its first curve point and the corner or tangent point that ends
// it: start, curve, curve, corner gives f(0, 3). That end point gets no line node, because the
// curve already reaches it. A new start flushes an open run before its move node, keeping the
// nodes in contour order.
template <class F>
void DIGITIZEDREADER::ForEachRun(F f, CONTOUR* nodes) {
  const int n = int(points.size());
  int runStart = -1;
  for (int i = 0; i < n; ++i) {
    const DIGITIZEDPOINT& p = points[size_t(i)];
    const LONGPOINT at(Round(p.x * scale), Round(p.y * scale));
    if (p.flags & dpStart) {
      if (runStart >= 0) f(runStart, i - 1);
      runStart = -1;
      if (nodes) Append(nodes, uint16_t((p.flags & dpTangent) ? nMOVE | nSMOOTH : nMOVE), &at, 1);
    } else if ((p.flags & dpCurve) && i > 0) {
      if (runStart < 0) runStart = i - 1;
    } else if (runStart >= 0) {
      f(runStart, i);
      runStart = -1;
    } else if (nodes) {
      Append(nodes, uint16_t((p.flags & dpTangent) ? nLINE | nSMOOTH : nLINE), &at, 1);
    }
  }
  if (runStart >= 0) f(runStart, n - 1);
}

void DIGITIZEDREADER::SolveTangents() {
  // Preset to the incoming chord; a run that begins at a tangent point keeps this value as its
  // fixed start direction.
  for (DIGITIZEDPOINT& p : points) p.tangent = points[size_t(p.prev)].direction;
  ForEachRun([this](int a, int b) { SolveRunTangents(a, b); }, nullptr);
}

// Solves the spline's tridiagonal equations in place: the forward pass leaves tangent(i) = tangent
// - splineFactor * tangent(i + 1), and the backward pass substitutes. With free ends and one chord
// (1, 0), the start holds 1.5 and 0.5, the end becomes (3 - 1.5) / (2 - 0.5) = 1, and the start
// 1.5 - 0.5 = 1.
void DIGITIZEDREADER::SolveRunTangents(int a, int b) {
  if (b <= a) return;
  auto pt = [this](int i) -> DIGITIZEDPOINT& { return points[size_t(i)]; };
  // Weight 1 for nearly coincident points avoids a division by zero.
  auto w = [&](int i) { return pt(i).distance > 0.1 ? 1.0 / pt(i).distance : 1.0; };
  auto r = [&](int i) { return pt(i).direction * (3 * w(i)); };
  const bool fixedStart = pt(a).flags & dpTangent;
  int first = a;
  if (fixedStart) {
    pt(a).splineFactor = 0;
    first = a + 1;
  } else {
    pt(a).splineFactor = 0.5;
    pt(a).tangent = pt(a).direction * 1.5;
  }
  const bool fixedEnd = pt(b).flags & dpTangent;
  int backFrom = b;
  for (int i = a;; ++i) {
    if (i > a) {
      const double m = 1 / (2 * (w(i - 1) + w(i)) - w(i - 1) * pt(i - 1).splineFactor);
      pt(i).splineFactor = w(i) * m;
      pt(i).tangent = (r(i - 1) + r(i) - pt(i - 1).tangent * w(i - 1)) * m;
    }
    if (i >= b - 1 && fixedEnd) {
      // A tangent point at the end takes the direction of its outgoing chord, so the unknowns stop
      // at b - 1.
      pt(b).tangent = pt(b).direction;
      pt(b - 1).tangent = pt(b - 1).tangent - pt(b).tangent * pt(b - 1).splineFactor;
      backFrom = b - 1;
      break;
    }
    if (i + 1 >= b) {
      pt(b).tangent = (pt(b - 1).direction * 3 - pt(b - 1).tangent) * (1 / (2 - pt(b - 1).splineFactor));
      break;
    }
  }
  for (int i = backFrom; i >= first; --i) {
    // The substitution needs the full length; only the stored tangent is made a unit vector.
    const DOUBLEPOINT kept = pt(i).tangent;
    pt(i).tangent = kept.Normalize();
    if (i - 1 >= first) pt(i - 1).tangent = pt(i - 1).tangent - kept * pt(i - 1).splineFactor;
  }
  DIGITIZEDPOINT& last = pt(b);
  DIGITIZEDPOINT& after = pt(last.next);
  const bool near = std::abs(last.x - after.x) <= 3 && std::abs(last.y - after.y) <= 3;
  const bool lastOfContour = size_t(b) + 1 == points.size() || (pt(b + 1).flags & dpStart);
  // A curve that ends within 3 units of the next point in both x and y shares one averaged tangent
  // with it, so the closing join is smooth.
  if ((last.flags & dpCurve) && near) {
    after.tangent = (after.tangent + last.tangent).Normalize();
    last.tangent = after.tangent;
  } else if ((last.flags & dpTangent) && lastOfContour && std::abs(last.x - pt(a).x) <= 3 &&
             std::abs(last.y - pt(a).y) <= 3) {
    last.tangent = after.tangent;
  }
  // Saved because a following run that starts at this point overwrites its tangent.
  last.endTangent = last.tangent;
}

// Adds no sample for a, which must already be in the list. An extreme goes in before b to keep the
// order of travel.
void DIGITIZEDREADER::AddSample(DOUBLEPOINT a, DOUBLEPOINT b, DOUBLEPOINT c, double r) {
  DOUBLEPOINT extreme;
  int marker;
  if (FindExtreme(a, b, c, r, &extreme, &marker)) {
    samples.push_back(extreme);
    markers.push_back(uint16_t(marker));
    samples.push_back(b);
    markers.push_back(0);
  } else {
    samples.push_back(b);
    markers.push_back(uint16_t(marker));
  }
}

void DIGITIZEDREADER::SampleSpan(DOUBLEPOINT p0, DOUBLEPOINT j, DOUBLEPOINT p2, DOUBLEPOINT c1, DOUBLEPOINT c2,
                                 double r1, double r2) {
  // Chord midpoints are pushed out onto the circle, giving four pieces per arc. The radius may be
  // negative for clockwise turns, hence the absolute value.
  auto arc = [this](DOUBLEPOINT from, DOUBLEPOINT to, DOUBLEPOINT c, double r) {
    auto proj = [&](DOUBLEPOINT x) { return c + (x - c).Normalize() * std::fabs(r); };
    const DOUBLEPOINT m = proj((from + to) * 0.5), q1 = proj((from + m) * 0.5), q3 = proj((m + to) * 0.5);
    AddSample(from, q1, c, r);
    AddSample(q1, m, c, r);
    AddSample(m, q3, c, r);
    AddSample(q3, to, c, r);
  };
  arc(p0, j, c1, r1);
  arc(j, p2, c2, r2);
}

void DIGITIZEDREADER::SampleRun(int a, int b) {
  auto pt = [this](int i) -> DIGITIZEDPOINT& { return points[size_t(i)]; };
  const int n = int(points.size());
  double start[2] = {}, end[2] = {}, nextStart[2] = {}, nextEnd[2] = {};
  DOUBLEPOINT t0 = pt(a).tangent;
  int s = a + 1 < n ? TurnTest(pt(a).direction, t0, pt(a + 1).tangent, start, end) : 0;
  for (int i = a + 1; i <= b; ++i) {
    const int s2 = i + 1 < n ? TurnTest(pt(i).direction, pt(i).tangent, pt(i + 1).tangent, nextStart, nextEnd) : 0;
    DOUBLEPOINT t1 = pt(i).tangent;
    bool biarc = s != 0;
    // When the next span will be straight, this one must end along that chord to avoid a kink; the
    // changed tangent may rule out the biarc, so it is tested again.
    if (biarc && s2 == 0) {
      t1 = pt(i).direction;
      s = TurnTest(pt(i - 1).direction, t0, t1, start, end);
      biarc = s != 0;
    }
    if (!biarc) {
      samples.push_back(P(i));
      markers.push_back(0);
    } else {
      const DOUBLEPOINT p0 = P(i - 1), p2 = P(i), u = pt(i - 1).direction;
      // The two arcs meet where their tangent is parallel to the chord, which fixes the ratio of
      // the radii; their sum along the chord must equal its length. With 30 degrees at both ends
      // and a chord of 100, k is 1 and both radii are 100 / (0.5 + 0.5) = 100.
      const double k = (1 - end[0]) / (1 - start[0]);
      const double q = pt(i - 1).distance / (k * start[1] + end[1]);
      double r1 = k * q, r2 = q;
      // The limits apply to unscaled units, and the negated test also sends a NaN to the straight
      // case.
      if (!(q >= 10 && q <= 50000 && r1 >= 10 && r1 <= 50000)) {
        samples.push_back(p2);
        markers.push_back(0);
      } else {
        // Normal points left of the tangent, so a clockwise arc needs negative radii to put its
        // centres on the right.
        if (s == -1) {
          r1 = -r1;
          r2 = -r2;
        }
        const DOUBLEPOINT c1 = p0 + Normal(t0) * r1;
        const DOUBLEPOINT j = c1 - Normal(u) * r1;
        const DOUBLEPOINT c2 = p2 + Normal(t1) * r2;
        SampleSpan(p0, j, p2, c1, c2, r1, r2);
      }
    }
    t0 = t1;
    s = s2;
    start[0] = nextStart[0];
    start[1] = nextStart[1];
    end[0] = nextEnd[0];
    end[1] = nextEnd[1];
  }
}

void DIGITIZEDREADER::FitRun(int a, int b, CONTOUR* out) {
  samples.clear();
  markers.clear();
  samples.push_back(P(a));
  markers.push_back(0);
  SampleRun(a, b);
  // Scaling comes after the radius limits and before the fit, so the curves match the scaled move
  // and line nodes.
  for (DOUBLEPOINT& p : samples) p = p * scale;
  DOUBLEPOINT t1 = points[size_t(a)].tangent;
  const DIGITIZEDPOINT& last = points[size_t(b)];
  // Reversed to point back into the curve. A corner or tangent point uses the saved copy, since
  // its tangent may now belong to the next run.
  const DOUBLEPOINT t2 = ((last.flags & dpCurve) ? last.tangent : last.endTangent) * -1.0;
  const int n = int(samples.size());
  auto sink = [out](const CURVE& c) {
    const LONGPOINT pts[3] = {c.p3, c.p1, c.p2};
    Append(out, nCURVE, pts, 3);
  };
  int s = 0;
  for (int k = 0; k + 1 < n; ++k) {
    DOUBLEPOINT m;
    switch (markers[size_t(k)]) {
      case 1:
        m = {0, -1};
        break;
      case 2:
        m = {-1, 0};
        break;
      // Markers are stored unsigned: this is -2, and 0xFFFF is -1. Each m points against the
      // travel, as an end tangent does.
      case 0xFFFE:
        m = {1, 0};
        break;
      case 0xFFFF:
        m = {0, 1};
        break;
      default:
        continue;
    }
    // Splits at an extreme only with at least six intervals behind it and five ahead. With 17
    // samples and s = 0, k may be 6 to 11; other marks stay inside a longer curve.
    if (k - s > 5 && n - k >= 6) {
      FitCubicRecursive(samples.data(), s, k, t1, m, 3.5, sink);
      t1 = m * -1.0;
      s = k;
    }
  }
  FitCubicRecursive(samples.data(), s, n - 1, t1, t2, 3.5, sink);
}

CONTOUR* DIGITIZEDREADER::BuildContour() {
  auto* contour = new CONTOUR(1);
  if (points.empty()) return contour;
  LinkPoints();
  SolveTangents();
  // Fitting waits until all tangents are solved, because the run that closes a contour can still
  // change the tangent at its start.
  ForEachRun([this, contour](int a, int b) { FitRun(a, b, contour); }, contour);
  return contour;
}
