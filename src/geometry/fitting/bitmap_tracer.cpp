/*
 * Turns a two-class bitmap into closed outlines of lines, quadratic curves or cubic curves.
 * TraceImage sets up a tracer, runs it and converts the emitted records into contour nodes. Run
 * scans for class changes, walks the boundary at each new one, thins the samples to polygon
 * corners and has ProcessContour join these by edges, fit curves and emit records. Edges hold
 * iterators into the point list, so an edge must be redirected before its point is erased, and
 * both lists rely on iterators that survive changes elsewhere in them. Parameters and step have to
 * be set before Run.
 */
#include "geometry/fitting/bitmap_tracer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "model/outline/contour.h"

namespace {

using DP = DOUBLEPOINT;

// Bound for treating cross products, determinants and coordinate differences as zero. It is
// absolute, not relative to the length of the vectors.
constexpr double kEps = 0.001;

DP Pt(const RECORD& r) { return {double(r.x), double(r.y)}; }
DP ScaleTo(DP v, double length) {
  const double l = v.Length();
  return l > 0 ? v * (length / l) : v;
}
bool IsCorner(const RECORD& r) { return r.code == 2; }

// Points and edges share these numbers: 3 on a point means high curvature, 3 on an edge means that
// the outline changes its turning direction there. Besides these, 1 marks the first record of an
// emitted contour, and 41 to 44 mark the top, right, bottom and left extremes.
enum : int { kCorner = 2, kHighCurvature = 3, kSmooth = 4, kControl = 14, kLine = 5, kInflection = 3 };

}  // namespace

// Any curve mode other than 2 or 3 becomes 0, which gives plain polygons. The corner threshold is
// compared with the cosine of the turn at a point: 2.0 is above every cosine, so in mode 0 each
// point is a corner, while 0.1 makes a corner of a turn of about 84 degrees or more.
void BITMAPTRACER::SetParameters(const TRACEPARAMS& p) {
  progress_ = p.progress;
  curveFit_ = p.curveFit;
  // A tolerance below 1 would never advance the scan.
  tolerance_ = p.tolerance < 1 ? 1 : p.tolerance;
  extremePoints_ = p.extremePoints;
  straightenSine_ = std::sin(p.straightenAngle * M_PI / 180);
  mode_ = (p.curveMode == 2 || p.curveMode == 3) ? p.curveMode : 0;
  cornerThreshold_ = mode_ < 2 ? 2.0 : 0.1;
}

// Reads a pixel with y counted upwards from the bottom row. Everything outside the image reads as
// 1, so a shape of 0 pixels that touches the border still has a boundary to walk along.
int BITMAPTRACER::PixelUp(int x, int y) const {
  if (!image_ || x < 0 || y < 0 || x >= image_->width || y >= image_->height) return 1;
  return image_->GetPixel(x, image_->height - 1 - y);
}

// The boundary walk steps outside the image along its border, so positions without a cell in
// visited_ are ignored here and read as unmarked in Marked.
void BITMAPTRACER::Mark(int x, int y) {
  if (x < 0 || y < 0 || x >= image_->width || y >= image_->height) return;
  visited_[size_t(y) * size_t(image_->width) + size_t(x)] = 1;
}

bool BITMAPTRACER::Marked(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_->width || y >= image_->height) return false;
  return visited_[size_t(y) * size_t(image_->width) + size_t(x)] != 0;
}

// Scans a row for the awaited class, 0 first, and flips the awaited class at each match, so both
// ends of a run are found. In the row 1 1 0 0 1 with step 1 it stops at x = 2 and x = 4, unless a
// walk has already marked them. The position is not advanced on success: the next call resumes at
// the same pixel, which no longer matches the flipped state.
bool BITMAPTRACER::FindStart(int* x, int* y) {
  while (scanY_ < image_->height) {
    const int p = PixelUp(scanX_, scanY_);
    if (p == scanState_) {
      scanState_ ^= 1;
      if (!Marked(scanX_, scanY_)) {
        *x = scanX_;
        *y = scanY_;
        return true;
      }
    }
    scanX_ += step_;
    if (scanX_ >= image_->width) {
      scanX_ = 0;
      scanState_ = 0;
      scanY_ += step_;
    }
  }
  return false;
}

// Previous results are dropped even when the image is null or empty. The image is only borrowed
// and must outlive the call.
void BITMAPTRACER::Run(const IMAGE* image) {
  result.clear();
  image_ = image;
  if (!image || !image->HasContent()) return;
  visited_.assign(size_t(image->width) * size_t(image->height), 0);
  scanX_ = scanY_ = scanState_ = 0;
  int x, y;
  while (FindStart(&x, &y)) {
    if (progress_) {
      // A nonzero answer from the callback cancels the trace by throwing that int; TraceImage
      // catches it and returns it, and any other caller must be ready for it.
      const int code = progress_(0, 0);
      if (code) throw code;
    }
    int same = 0;
    Follow(x, y, &same);
    Straighten(same);
    CollectPoints();
    ProcessContour();
    points_.clear();
  }
}

// Walks the boundary with a triangle of samples: a keeps the first class, b the other one, and c
// is the newest. If c differs from b it replaces a, otherwise it replaces b, and the next sample
// is mirrored across the new a-b side. With step 1, a (5,5), b (4,5) and c (5,6), a c of a's class
// leads to (4,6) and a c of b's class leads to (6,6).
void BITMAPTRACER::Follow(int x, int y, int* sameClass) {
  samples_.clear();
  const int s = step_;
  auto add = [&](int px, int py) {
    samples_.push_back({px, py, ClassAt(px, py)});
    Mark(px, py);
    return samples_.size() - 1;
  };
  // The start pixel and its left neighbour are the two sides of the class change that FindStart
  // met, which gives the walk its first straddling pair.
  size_t a = add(x, y), b = add(x - s, y), c = add(x, y + s);
  const int A = samples_[a].cls;
  // The sum of the three corners identifies the triangle whichever of its samples is a, b or c at
  // the moment, so the walk has closed when the sums match again. The example above starts with 14
  // and 16.
  const int64_t X0 = int64_t(samples_[a].x) + samples_[b].x + samples_[c].x;
  const int64_t Y0 = int64_t(samples_[a].y) + samples_[b].y + samples_[c].y;
  int same = 0;
  // The walk closes within a few samples per pixel of the image.
  const int64_t guard = 8 * (int64_t(image_->width) / s + 3) * (int64_t(image_->height) / s + 3);
  for (int64_t n = 0; n < guard; ++n) {
    // Copied by value, because add appends to samples_ and may move its storage.
    const OBPOINT pa = samples_[a], pb = samples_[b], pc = samples_[c];
    int nx, ny;
    if (pc.cls != pb.cls) {
      nx = pc.x + (pb.x - pa.x);
      ny = pc.y + (pb.y - pa.y);
      a = c;
    } else {
      nx = pc.x + (pa.x - pb.x);
      ny = pc.y + (pa.y - pb.y);
      b = c;
    }
    c = add(nx, ny);
    if (samples_[c].cls == A) ++same;
    const int64_t X = int64_t(samples_[a].x) + samples_[b].x + samples_[c].x;
    const int64_t Y = int64_t(samples_[a].y) + samples_[b].y + samples_[c].y;
    if (X == X0 && Y == Y0) break;
  }
  // On closing, the last sample repeats one of the first three, so it is dropped. It has still
  // been counted in same if it is of the first class.
  samples_.pop_back();
  *sameClass = same;
}

// Reduces the samples to the vertices of a polygon that runs between the two classes. Contours
// with fewer than 4 counted samples of the first class simply keep the distinct samples of that
// class; an isolated pixel thus ends as one point. Longer ones are cut by a narrowing wedge, and
// their vertices may come from either class.
void BITMAPTRACER::Straighten(int sameClass) {
  if (samples_.empty()) return;
  const int F = samples_[0].cls;
  const size_t n = samples_.size();
  std::vector<uint8_t> alive(n, 1);
  if (sameClass < 4) {
    for (size_t i = 1; i < n; ++i) {
      bool keep = samples_[i].cls == F;
      for (size_t j = 0; j < i && keep; ++j)
        keep = !(alive[j] && samples_[j].x == samples_[i].x && samples_[j].y == samples_[i].y);
      alive[i] = keep;
    }
  } else {
    auto next = [&](size_t i) {
      for (size_t k = 1; k <= n; ++k) {
        const size_t j = (i + k) % n;
        if (alive[j]) return j;
      }
      return i;
    };
    // Positive when p lies clockwise of r as seen from v, with y up. A sample is inside the wedge
    // when its product with R is at most 0 and its product with L at least 0.
    auto cross = [&](size_t p, size_t v, size_t r) {
      return int64_t(samples_[p].x - samples_[v].x) * (samples_[r].y - samples_[v].y) -
             int64_t(samples_[p].y - samples_[v].y) * (samples_[r].x - samples_[v].x);
    };
    auto killAfter = [&](size_t v) {
      for (size_t j = v + 1; j < n; ++j) alive[j] = 0;
    };
    size_t v = 0;
    for (size_t round = 0; round < n + 1; ++round) {
      // The right bound: the next sample of the first class; the left
      // bound: the last sample of the first run of the other class.
      size_t R = next(v);
      for (size_t k = 0; k < n && samples_[R].cls != F && R != v; ++k) R = next(R);
      size_t L = next(v);
      for (size_t k = 0; k < n && samples_[L].cls == F && L != v; ++k) L = next(L);
      for (size_t k = 0; k < n && samples_[next(L)].cls != F && next(L) != v; ++k) L = next(L);
      size_t p = n;
      for (size_t j = v + 1; j < n; ++j)
        if (alive[j] && cross(j, v, R) <= 0 && cross(j, v, L) >= 0) {
          p = j;
          break;
        }
      if (p == n) {
        killAfter(v);
        break;
      }
      size_t bound = n;
      bool examinedFirst = false;
      // Each sample inside the wedge pulls in the bound of its own class. With v (0,0), L (0,1)
      // and R (1,1), a first-class sample at (1,5) gives -4 against R and 1 against L, so R
      // becomes (1,5). A sample that falls beyond the opposite bound ends the straight stretch,
      // and that bound becomes the next vertex. The search stops once sample 0 has been examined.
      for (size_t q = p, k = 0; k < n && !examinedFirst; q = next(q), ++k) {
        if (q == 0) examinedFirst = true;
        if (samples_[q].cls != F) {
          if (cross(q, v, L) >= 0) {
            if (cross(q, v, R) <= 0) {
              L = q;
            } else {
              bound = R;
              break;
            }
          }
        } else if (cross(q, v, R) <= 0) {
          if (cross(q, v, L) >= 0) {
            R = q;
          } else {
            bound = L;
            break;
          }
        }
      }
      // No bound was crossed up to the start, so one straight side closes the polygon from v.
      if (bound == n) {
        killAfter(v);
        break;
      }
      for (size_t j = next(v); j != bound && j != v; j = next(j)) alive[j] = 0;
      if (bound <= v) break;  // wrapped round to the start: the polygon is closed
      v = bound;
    }
  }
  std::vector<OBPOINT> kept;
  for (size_t i = 0; i < n; ++i)
    if (alive[i]) kept.push_back(samples_[i]);
  // Such a tiny contour has not been through the wedge, so its order is checked here. The points
  // (0,0), (1,0), (0,1) give c = -1, and moving the second to the end yields (0,0), (0,1), (1,0),
  // which is clockwise with y up, as the walk runs around the first class.
  if (sameClass == 3 && kept.size() >= 3) {
    const int64_t c = int64_t(kept[2].x - kept[0].x) * (kept[1].y - kept[0].y) -
                      int64_t(kept[2].y - kept[0].y) * (kept[1].x - kept[0].x);
    if (c < 0) {
      const OBPOINT second = kept[1];
      kept.erase(kept.begin() + 1);
      kept.push_back(second);
    }
  }
  samples_ = kept;
}

// Moves the samples into points_, dropping a sample at the same position as its predecessor. The
// loop ends with sample 0, so the list starts at the second sample. The class of the first sample
// sets the output direction: contours begun on class 1 are emitted backwards and so run opposite
// to those begun on class 0.
void BITMAPTRACER::CollectPoints() {
  points_.clear();
  if (samples_.empty()) return;
  forward_ = samples_[0].cls == 0 ? 1 : 0;
  const size_t n = samples_.size();
  const OBPOINT* before = &samples_[0];
  for (size_t k = 1; k <= n; ++k) {
    const OBPOINT& s = samples_[k % n];
    if (s.x != before->x || s.y != before->y) points_.push_back({float(s.x), float(s.y), 0, s.cls});
    before = &s;
  }
  // When all samples share one position the loop adds nothing; the single point is kept so that
  // the contour can still become a dot.
  if (points_.empty()) points_.push_back({float(samples_[0].x), float(samples_[0].y), 0, samples_[0].cls});
  samples_.clear();
}

// The neighbour helpers treat both lists as rings and need a list that is not empty.
BITMAPTRACER::PointIt BITMAPTRACER::NextPoint(PointIt p) {
  ++p;
  return p == points_.end() ? points_.begin() : p;
}

BITMAPTRACER::PointIt BITMAPTRACER::PrevPoint(PointIt p) {
  if (p == points_.begin()) p = points_.end();
  return --p;
}

BITMAPTRACER::EdgeIt BITMAPTRACER::NextEdge(EdgeIt e) {
  ++e;
  return e == edges_.end() ? edges_.begin() : e;
}

BITMAPTRACER::EdgeIt BITMAPTRACER::PrevEdge(EdgeIt e) {
  if (e == edges_.begin()) e = edges_.end();
  return --e;
}

// Judges the side p to q by the directions before, along and after it. The answer 1 means that p
// can go, 2 that q can go, 3 that the turn changes sign, 41 to 44 that the side is a flat top,
// right, bottom or left extreme, and 0 none of these. The order of the tests matters: redundant
// points are reported before anything else.
int BITMAPTRACER::ClassifyPair(PointIt p, PointIt q) {
  const DP d1 = Pt(*p) - Pt(*PrevPoint(p)), d2 = Pt(*q) - Pt(*p), d3 = Pt(*NextPoint(q)) - Pt(*q);
  const double c12 = Cross(d1, d2), c23 = Cross(d2, d3);
  if (std::fabs(c12) < kEps && Dot(d1, d2) > 0) return 1;
  if (std::fabs(c23) < kEps && Dot(d2, d3) > 0) return 2;
  // Merges two slanted directions of the same quadrant if the sine of the angle between them is
  // small enough. Directions (10,1) and (10,2) give 10 / 102.5, about 0.098, which passes for a
  // limit of 6 degrees (0.105). Axis-parallel sides are excluded, so a horizontal or vertical side
  // is not bent into a slanted neighbour.
  auto nearlyStraight = [&](DP a, DP b) {
    return Dot(a, b) > 0 && a.x * b.x > 0 && a.y * b.y > 0 && std::fabs(a.x) > kEps && std::fabs(a.y) > kEps &&
           std::fabs(b.x) > kEps && std::fabs(b.y) > kEps &&
           std::fabs(Cross(a, b)) / (a.Length() * b.Length()) < straightenSine_;
  };
  if (nearlyStraight(d1, d2)) return 1;
  if (nearlyStraight(d2, d3)) return 2;
  if (c12 != 0 && c23 != 0 && (c12 < 0) != (c23 < 0)) return 3;
  // Fresh points (0) and corners (2) get no extreme codes, so RemoveCollinearPoints, which runs
  // before the points are classified, sees only 0 to 3.
  if (p->code < 3 && q->code < 3) return 0;
  if (std::fabs(d2.y) < kEps) {
    if (d1.y > 0 && d3.y < 0) return 41;
    if (d1.y < 0 && d3.y > 0) return 43;
  }
  if (std::fabs(d2.x) < kEps) {
    if (d1.x > 0 && d3.x < 0) return 42;
    if (d1.x < 0 && d3.x > 0) return 44;
  }
  return 0;
}

// A removal changes the directions at the neighbouring points, so the scan steps back and judges
// them again instead of moving on. It stops at two points, which ProcessContour handles as a lens,
// and the guard bounds the number of rounds.
void BITMAPTRACER::RemoveCollinearPoints() {
  PointIt p = points_.begin();
  size_t guard = 4 * points_.size() * points_.size() + 16;
  while (p != points_.end() && points_.size() >= 3 && guard-- > 0) {
    const PointIt q = NextPoint(p);
    const int r = ClassifyPair(p, q);
    if (r == 1) {
      PointIt back = points_.end();
      if (p != points_.begin()) {
        const PointIt b1 = std::prev(p);
        if (b1 != points_.begin()) back = std::prev(b1);
      }
      points_.erase(p);
      p = back != points_.end() ? back : points_.begin();
    } else if (r == 2) {
      const PointIt back = p != points_.begin() ? std::prev(p) : points_.end();
      const bool pWasFirst = back == points_.end();
      points_.erase(q);
      p = pWasFirst ? points_.begin() : back;
    } else {
      ++p;
    }
  }
}

// Grades each point by its turn, then by the circle through it and its two neighbours. A point is
// of high curvature if an arc of that circle would rise above one of its sides by more than the
// tolerance. For sides (10,0) and (8,6) the radius is 15.81 and the rise 0.81, smooth at tolerance
// 1; sides twice as long rise 1.62 and are not.
void BITMAPTRACER::ClassifyPoints() {
  for (PointIt p = points_.begin(); p != points_.end(); ++p) {
    const DP prev = Pt(*PrevPoint(p)), next = Pt(*NextPoint(p)), here = Pt(*p);
    const DP din = here - prev, dout = next - here;
    p->code = kSmooth;
    const double lengths = din.Length() * dout.Length();
    const double c = lengths > 0 ? Dot(din, dout) / lengths : Dot(din, dout);
    if (c <= cornerThreshold_) {
      p->code = kCorner;
      continue;
    }
    const double cr = std::fabs(Cross(din, dout));
    if (cr > kEps) {
      const double R = din.Length() * dout.Length() * (next - prev).Length() / (2 * cr);
      const double a = din.Length(), b = dout.Length();
      // Rounding can push the root's argument slightly below zero when the side is close to a
      // diameter; the clamp prevents a NaN.
      const double s1 = R - std::sqrt(std::max(0.0, R * R - a * a / 4));
      const double s2 = R - std::sqrt(std::max(0.0, R * R - b * b / 4));
      if (s1 > tolerance_ || s2 > tolerance_) p->code = kHighCurvature;
    }
  }
}

// Makes a long, nearly vertical or horizontal side exactly so by moving both ends to their mean:
// at tolerance 1, (10,0) to (11,20) gets x = 10.5 at both ends. It does nothing in polygon mode,
// for sides shorter than three tolerances, or if both ends come from the same pixel class. The
// points are shared, so the caller must refresh the stored lengths after a true result.
bool BITMAPTRACER::SnapSegment(EDGE& s) {
  if (cornerThreshold_ > 1.0 || s.length < 3 * tolerance_ || s.start->pixel == s.end->pixel) return false;
  RECORD &p = *s.start, &q = *s.end;
  if (std::fabs(p.x - q.x) < 1.05 * tolerance_) {
    const float m = (p.x + q.x) / 2;
    if (m != p.x && m != q.x) {
      p.x = q.x = m;
      return true;
    }
  } else if (std::fabs(p.y - q.y) < 1.05 * tolerance_) {
    const float m = (p.y + q.y) / 2;
    if (m != p.y && m != q.y) {
      p.y = q.y = m;
      return true;
    }
  }
  return false;
}

// Sets t0 and t1 as vectors from the two ends to the apex where the end tangents meet. A tangent
// is parallel to the line between the point's neighbours, or follows the adjoining side at a
// high-curvature point, and loses one component at an extreme. It reads the neighbours and codes
// of both ends, so it must be repeated when these change.
void BITMAPTRACER::ComputeTangents(EDGE& s) {
  const RECORD &P = *s.start, &Q = *s.end;
  const DP pp = Pt(*PrevPoint(s.start)), qq = Pt(*NextPoint(s.end));
  const DP p = Pt(P), q = Pt(Q), c = q - p;
  DP tP = P.code != kHighCurvature ? q - pp : p - pp;
  DP tQ = Q.code != kHighCurvature ? p - qq : q - qq;
  if (P.code == 41 || P.code == 43) tP.y = 0;
  if (P.code == 42 || P.code == 44) tP.x = 0;
  if (Q.code == 41 || Q.code == 43) tQ.y = 0;
  if (Q.code == 42 || Q.code == 44) tQ.x = 0;
  // Where a divisor is zero (parallel or perpendicular directions, zero
  // vectors) the tangent vectors stay as they are.
  if (s.code == kInflection && !IsCorner(P) && !IsCorner(Q)) {
    s.t0 = ScaleTo(tP, 0.33 * s.length);
    s.t1 = ScaleTo(tQ, 0.33 * s.length);
  } else if (!IsCorner(Q)) {
    if (!IsCorner(P)) {
      const double d = Cross(tP, tQ);
      if (d == 0) return;
      const DP X = p + tP * (Cross(c, tQ) / d);
      s.t0 = X - p;
      s.t1 = X - q;
    } else {
      const double d = std::fabs(2 * Dot(tQ, c));
      if (d == 0) return;
      // A corner has no tangent of its own, so the apex is put on the other end's tangent at equal
      // distance from both ends. For p (0,0), q (10,0) and tQ (-2,1) the factor is 100 / 40 = 2.5
      // and the apex (5,2.5), above the middle of the chord.
      const DP X = q + tQ * (Dot(c, c) / d);
      s.t0 = X - p;
      s.t1 = X - q;
    }
  } else {
    const double d = std::fabs(2 * Dot(tP, c));
    if (d == 0) return;
    const DP X = p + tP * (Dot(c, c) / d);
    s.t0 = X - p;
    s.t1 = X - q;
  }
}

// Builds one edge per point, then settles which points are corners. The passes depend on each
// other: lines are chosen from the first point codes, later passes turn high-curvature points into
// corners, and the tangents are computed afresh at the end because codes and positions have
// changed by then.
void BITMAPTRACER::BuildSegments() {
  edges_.clear();
  for (PointIt p = points_.begin(); p != points_.end(); ++p) {
    EDGE e;
    e.start = p;
    e.end = NextPoint(p);
    e.length = (Pt(*e.end) - Pt(*p)).Length();
    const bool lineEnds =
        (p->code == kCorner || p->code == kHighCurvature) && (e.end->code == kCorner || e.end->code == kHighCurvature);
    if (lineEnds) e.code = kLine;
    edges_.push_back(e);
    if (lineEnds && SnapSegment(edges_.back())) {
      EDGE& s = edges_.back();
      s.length = (Pt(*s.end) - Pt(*s.start)).Length();
      if (edges_.size() > 1) {
        EDGE& before = *std::prev(std::prev(edges_.end()));
        before.length = (Pt(*before.end) - Pt(*before.start)).Length();
      }
    }
  }
  for (PointIt p = points_.begin(); p != points_.end(); ++p)
    if (p->code == kHighCurvature && PrevPoint(p)->code == kSmooth && NextPoint(p)->code == kSmooth) p->code = kCorner;

  for (EdgeIt s = edges_.begin(); s != edges_.end(); ++s) {
    if (s->code == kLine) continue;
    s->code = ClassifyPair(s->start, s->end);
    // The shared point lies on a nearly straight stretch, so this edge takes over the next one.
    // The end is redirected first, then the edge and finally the point are erased, so no edge is
    // left with an iterator to an erased point.
    if (s->code == 2 && edges_.size() > 2) {
      const EdgeIt next = NextEdge(s);
      const PointIt oldEnd = s->end;
      s->end = next->end;
      edges_.erase(next);
      points_.erase(oldEnd);
      s->length = (Pt(*s->end) - Pt(*s->start)).Length();
      s->code = ClassifyPair(s->start, s->end);
    }
    ComputeTangents(*s);
    if (s->code != kInflection && (s->start->code == kHighCurvature || s->end->code == kHighCurvature)) {
      if (s->length <= 0) continue;
      const DP u = (Pt(*s->end) - Pt(*s->start)) * (1 / s->length);
      const double h0 = u.y * s->t0.x - u.x * s->t0.y;
      const double h1 = u.x * s->t1.y - u.y * s->t1.x;
      if (h1 == 0) continue;
      // Estimates how far the curve would rise over its chord. When both tangent vectors meet at
      // one apex, h0 = -h1, t is 0.5 and e is a quarter of the apex height: an apex 8 above the
      // chord gives 5 - 3 = 2. If that exceeds the tolerance, the high-curvature end becomes a
      // corner.
      const double t = h0 / (-2 * h1);
      const double e = std::fabs(h0 * t * (1 + t * (1 - t)) + h1 * t * t * (2 - t));
      if (e > tolerance_) {
        if (s->start->code != kHighCurvature) {
          s->end->code = kCorner;
        } else {
          s->start->code = kCorner;
        }
      }
    } else if (s->code == kInflection) {
      if (s->start->code == kHighCurvature) s->start->code = kCorner;
      if (s->end->code == kHighCurvature) s->end->code = kCorner;
    }
  }
  for (EdgeIt s = edges_.begin(); s != edges_.end(); ++s)
    if (s->code == kLine && PrevEdge(s)->code == kLine) s->start->code = kCorner;
  SharpenLineCorners();
  for (EDGE& s : edges_)
    if (s.code != kLine) ComputeTangents(s);
}

// Replaces a short bevel between two lines by the point where the lines meet. Lines (0,0)-(9,0)
// and (10,1)-(10,10) meet at (10,0), with a and b both 1.11; this is 0.71 from the bevel, so at
// tolerance 1 the bevel goes. Factors above 1 mean that both lines are extended, not shortened.
void BITMAPTRACER::SharpenLineCorners() {
  for (EdgeIt s = edges_.begin(); s != edges_.end() && edges_.size() > 3;) {
    const EdgeIt P = PrevEdge(s), N = NextEdge(s);
    if (P->code != kLine || N->code != kLine || P == N || s->length <= 0) {
      ++s;
      continue;
    }
    const DP d1 = Pt(*P->end) - Pt(*P->start), d2 = Pt(*N->end) - Pt(*N->start);
    const DP w = Pt(*N->end) - Pt(*P->start);
    const double cr = Cross(d1, d2);
    if (std::fabs(cr) <= kEps) {
      ++s;
      continue;
    }
    const double a = Cross(w, d2) / cr, b = Cross(d1, w) / cr;
    if (!(a > 1.0 && b > 1.0)) {
      ++s;
      continue;
    }
    const DP X = Pt(*P->start) + d1 * a;
    const double dist = std::fabs(Cross(X - Pt(*s->start), Pt(*s->end) - Pt(*s->start))) / s->length;
    if (dist >= tolerance_) {
      ++s;
      continue;
    }
    s->start->x = float(X.x);
    s->start->y = float(X.y);
    // The next line is moved to the surviving start point before the bevel's end point and the
    // bevel itself are erased.
    N->start = s->start;
    points_.erase(s->end);
    const EdgeIt after = std::next(s);
    edges_.erase(s);
    P->length = (Pt(*P->end) - Pt(*P->start)).Length();
    N->length = (Pt(*N->end) - Pt(*N->start)).Length();
    s = after;
  }
}

// Recodes every point that is not a corner, so high-curvature marks are lost here. The comparisons
// are strict: a point at the end of a flat side is not an extreme, and such sides are left to
// InsertExtremes, which recognises them by the edge code.
void BITMAPTRACER::MarkExtremePoints() {
  for (PointIt p = points_.begin(); p != points_.end(); ++p) {
    if (IsCorner(*p)) continue;
    const RECORD &a = *PrevPoint(p), &b = *NextPoint(p);
    if (p->x > a.x && p->x > b.x) {
      p->code = 42;
    } else if (p->x < a.x && p->x < b.x) {
      p->code = 44;
    } else if (p->y > a.y && p->y > b.y) {
      p->code = 41;
    } else if (p->y < a.y && p->y < b.y) {
      p->code = 43;
    } else {
      p->code = kSmooth;
    }
  }
}

void BITMAPTRACER::AdjustAxisPair(EDGE& s, EDGE& n) {
  const DP V = Pt(*s.end);
  const double L1 = s.length, L2 = n.length;
  if (L1 <= 0 || L2 <= 0) return;
  const DP c1 = V - Pt(*s.start), c2 = V - Pt(*n.end), t0 = s.t0, t3 = n.t1;
  DP offset;
  if (!IsCorner(*s.start) && s.code != kLine) {
    const double cr = Cross(c1, t0), dt = Dot(c1, t0), lt = t0.Length();
    if (cr != 0 && dt != 0 && lt != 0) {
      const double sin1 = cr / (L1 * lt), tan1 = cr / dt;
      // The bracket equals the tangent of half the angle between the chord and its start tangent,
      // so the shared point shifts by L1 times that value along the line of the other edge. A
      // chord of 10 with an angle of 30 degrees gives about 2.68.
      offset = offset + c2 * ((L1 / L2) * (1 / sin1 - 1 / tan1));
      if (std::fabs(c1.x) < 0.01) {
        s.t1.x = 0;
      } else {
        s.t1.y = 0;
      }
    }
  }
  if (!IsCorner(*n.end) && n.code != kLine) {
    const double cr = Cross(c2, t3), dt = Dot(c2, t3), lt = t3.Length();
    if (cr != 0 && dt != 0 && lt != 0) {
      const double sin2 = cr / (L2 * lt), tan2 = cr / dt;
      offset = offset + c1 * (-(L2 / L1) * (1 / sin2 - 1 / tan2));
      if (std::fabs(c2.x) >= 0.01) {
        n.t0.y = 0;
      } else {
        n.t0.x = 0;
      }
    }
  }
  s.end->x = float(V.x + offset.x);
  s.end->y = float(V.y + offset.y);
  s.length = (Pt(*s.end) - Pt(*s.start)).Length();
  n.length = (Pt(*n.end) - Pt(*n.start)).Length();
  // With the codes reset, InsertExtremes does not split these edges as flat extremes as well; the
  // shared point already takes that role.
  if (s.code != kLine) s.code = 0;
  if (n.code != kLine) n.code = 0;
}

void BITMAPTRACER::InsertExtremes() {
  // The edges are listed before any is split, so the second halves inserted below are not visited
  // themselves.
  std::vector<EdgeIt> order;
  for (EdgeIt e = edges_.begin(); e != edges_.end(); ++e) order.push_back(e);
  for (size_t i = 0; i < order.size(); ++i) {
    EDGE& s = *order[i];
    EDGE& n = *order[(i + 1) % order.size()];
    auto axisParallel = [](const EDGE& e) { return e.start->x == e.end->x || e.start->y == e.end->y; };
    if (&s != &n && axisParallel(s) && axisParallel(n)) AdjustAxisPair(s, n);
    if (s.code > 40) {
      const DP p = Pt(*s.start), q = Pt(*s.end);
      const DP a = s.t0 * 0.3, b = (q - p) + (s.t1 - s.t0) * 0.3, c = s.t1 * -0.3;
      // The point at t = 0.5 of the cubic whose handles are 0.3 of the tangent vectors, computed
      // from the differences of its control points. For p (0,0), q (10,0), t0 (5,4) and t1 (-5,4)
      // it is (5,0.9). It becomes a new point with the extreme's code.
      const DP m = p + (a * 7 + b * 4 + c) * (1.0 / 8);
      const PointIt mid = points_.insert(std::next(s.start), RECORD{float(m.x), float(m.y), s.code, s.start->pixel});
      EDGE second;
      second.start = mid;
      second.end = s.end;
      second.code = 0;
      const int code = s.code;
      s.end = mid;
      s.code = 0;
      s.length = (Pt(*s.end) - Pt(*s.start)).Length();
      second.length = (Pt(*second.end) - Pt(*second.start)).Length();
      const EdgeIt si = edges_.insert(std::next(order[i]), second);
      ComputeTangents(s);
      ComputeTangents(*si);
      if (code == 42 || code == 44) {
        s.t1.x = 0;
        si->t0.x = 0;
      } else {
        s.t1.y = 0;
        si->t0.y = 0;
      }
    }
  }
}

// Finds the last edge of a run that one curve may cover, starting from s. Any end point not coded
// as smooth stops it, so corners and extremes remain on-curve points. It also stops at the given
// record, after 50 further edges, and at the end of the list, which it does not wrap round.
BITMAPTRACER::EdgeIt BITMAPTRACER::ExtendRun(EdgeIt s, const RECORD* stop) {
  EdgeIt e = s;
  for (int passed = 0; passed < 50; ++passed) {
    if (e->end->code != kSmooth || e->code == kLine || &*e->end == stop) break;
    const EdgeIt next = std::next(e);
    if (next == edges_.end()) break;
    e = next;
  }
  return e;
}

// Places the handles at 0.3 of the tangent vectors and answers whether the middle of the curve
// stays within the tolerance of the chord. With a common apex the middle rises 0.225 of the apex
// height.
bool BITMAPTRACER::TangentCubic(DP p0, DP p3, DP v0, DP v3, DP* c1, DP* c2) const {
  *c1 = p0 + v0 * 0.3;
  *c2 = p3 + v3 * 0.3;
  const DP mid = (p0 + *c1 * 3 + *c2 * 3 + p3) * (1.0 / 8);
  const DP chord = p3 - p0;
  const double l = chord.Length();
  const double dist = l > 0 ? std::fabs(Cross(mid - p0, chord)) / l : (mid - p0).Length();
  return dist <= tolerance_;
}

// Fits one quadratic curve over the edges s to e, keeping the outer tangent directions. A single
// edge uses its apex and succeeds without a distance test, which guarantees that the caller's
// shortening ends. On failure worst names the point furthest off, or stays null if the tangents
// are parallel or meet on the wrong side.
bool BITMAPTRACER::FitQuadratic(EdgeIt s, EdgeIt e, DP* c, const RECORD** worst) {
  *worst = nullptr;
  const DP p0 = Pt(*s->start), p2 = Pt(*e->end);
  if (s == e) {
    *c = p0 + s->t0;
    return true;
  }
  const DP t0 = s->t0, t1 = e->t1, d = p2 - p0;
  const double det = t1.x * t0.y - t0.x * t1.y;
  if (std::fabs(det) < kEps) return false;
  // Solves p0 + alpha * t0 = p2 + beta * t1. With t0 (1,1), t1 (-1,1) and d (10,0) both factors
  // are 5 and the control point is (5,5). A negative factor would put the control point behind an
  // end.
  const double alpha = (t1.x * d.y - d.x * t1.y) / det, beta = (t0.x * d.y - t0.y * d.x) / det;
  if (alpha < 0 || beta < 0) return false;
  *c = p0 + t0 * alpha;
  double total = 0;
  for (EdgeIt k = s;; ++k) {
    total += k->length;
    if (k == e) break;
  }
  double run = 0, worstDistance = -1;
  for (EdgeIt k = s; k != e; ++k) {
    run += k->length;
    const double t = total > 0 ? run / total : 0;
    const DP b = p0 + (*c - p0) * ((2 - t) * t) + (p2 - *c) * (t * t);
    const double dist = (Pt(*k->end) - b).Length();
    if (dist > worstDistance) {
      worstDistance = dist;
      *worst = &*k->end;
    }
  }
  if (worstDistance < curveFit_) {
    *worst = nullptr;
    return true;
  }
  return false;
}

// Fits one cubic over the edges s to e by least squares: the handle directions are fixed by the
// outer tangents and only the two handle lengths are solved for. Point parameters start as shares
// of the chord length and are refined between up to four passes. A degenerate system or a negative
// handle length fails at once.
bool BITMAPTRACER::FitCubic(EdgeIt s, EdgeIt e, DP* c1, DP* c2, bool* straight, const RECORD** worst) {
  *worst = nullptr;
  *straight = false;
  const DP p0 = Pt(*s->start), p3 = Pt(*e->end);
  if (s == e) {
    *straight = !TangentCubic(p0, p3, s->t0, s->t1, c1, c2);
    return true;
  }
  std::vector<DP> pts;
  std::vector<const RECORD*> recs;
  std::vector<double> ts;
  double total = 0;
  for (EdgeIt k = s;; ++k) {
    total += k->length;
    if (k == e) break;
  }
  double run = 0;
  for (EdgeIt k = s; k != e; ++k) {
    run += k->length;
    pts.push_back(Pt(*k->end));
    recs.push_back(&*k->end);
    ts.push_back(total > 0 ? run / total : 0);
  }
  const DP t0 = s->t0, t1 = e->t1;
  auto bez = [&](double t) {
    const double u = 1 - t;
    return p0 * (u * u * u) + *c1 * (3 * t * u * u) + *c2 * (3 * t * t * u) + p3 * (t * t * t);
  };
  for (int pass = 0; pass < 4; ++pass) {
    double s11 = 0, s22 = 0, s12 = 0, x1 = 0, x2 = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
      const double t = ts[k], u = 1 - t;
      const double B1 = 3 * t * u * u, B2 = 3 * t * t * u, B23 = t * t * (3 - 2 * t);
      const DP dk = pts[k] - p0;
      s11 += B1 * B1;
      s22 += B2 * B2;
      s12 += B1 * B2;
      x1 += B1 * Dot(t0, dk) - B1 * B23 * Dot(t0, p3 - p0);
      x2 += B2 * Dot(t1, dk) - B2 * B23 * Dot(t1, p3 - p0);
    }
    const double C11 = Dot(t0, t0) * s11, C22 = Dot(t1, t1) * s22, C12 = Dot(t0, t1) * s12;
    const double det = C11 * C22 - C12 * C12;
    if (det < kEps) return false;
    const double a1 = (C22 * x1 - C12 * x2) / det, a2 = (C11 * x2 - C12 * x1) / det;
    if (a1 < 0 || a2 < 0) return false;
    *c1 = p0 + t0 * a1;
    *c2 = p3 + t1 * a2;
    double worstDistance = -1;
    for (size_t k = 0; k < pts.size(); ++k) {
      const double d = (pts[k] - bez(ts[k])).Length();
      if (d > worstDistance) {
        worstDistance = d;
        *worst = recs[k];
      }
    }
    if (worstDistance < curveFit_) {
      // Also between the points: the curve at the mean parameter of each
      // pair of neighbours against their midpoint.
      double between = -1;
      const RECORD* betweenWorst = nullptr;
      for (size_t k = 0; k <= pts.size(); ++k) {
        const DP a = k == 0 ? p0 : pts[k - 1], b = k == pts.size() ? p3 : pts[k];
        const double ta = k == 0 ? 0 : ts[k - 1], tb = k == pts.size() ? 1 : ts[k];
        const double d = ((a + b) * 0.5 - bez((ta + tb) / 2)).Length();
        if (d > between) {
          between = d;
          betweenWorst = recs[std::min(k, pts.size() - 1)];
        }
      }
      if (between < curveFit_) {
        *worst = nullptr;
        return true;
      }
      *worst = betweenWorst;
    }
    if (pass == 3) return false;
    for (size_t k = 0; k < pts.size(); ++k) {
      const double t = ts[k], u = 1 - t;
      const DP d = (*c1 - p0) * (3 * u * u) + (*c2 - *c1) * (6 * t * u) + (p3 - *c2) * (3 * t * t);
      const double l2 = Dot(d, d);
      // One Newton-like step moves the parameter towards the curve point nearest to the sample;
      // the next pass then solves the handle lengths again with the better values.
      if (l2 > 0) ts[k] = t + Dot(pts[k] - bez(t), d) / l2;
    }
  }
  return false;
}

// Extreme codes are internal and leave as smooth. For a backward contour each new record is
// inserted before the last one, so the contour is reversed in place while it stays behind the
// contours already in result.
void BITMAPTRACER::Emit(float x, float y, int code) {
  if (code == 5 || code > 40) code = kSmooth;
  const RECORD r{x, y, code, 0};
  if (hasEmitted_ && forward_ == 0) {
    lastEmitted_ = result.insert(lastEmitted_, r);
  } else {
    lastEmitted_ = result.insert(result.end(), r);
  }
  if (!hasEmitted_) firstEmitted_ = lastEmitted_;
  hasEmitted_ = true;
}

// The start mark goes to the record that comes first in the list, which is the last one emitted
// when the contour runs backwards. TraceImage relies on this mark to separate contours.
void BITMAPTRACER::EndEmit() {
  if (!hasEmitted_) return;
  (forward_ ? firstEmitted_ : lastEmitted_)->code = 1;
  hasEmitted_ = false;
}

// Draws a single point as a small closed curve around it; polygon mode emits nothing. The
// quadratic controls lie 2 to the side because such a curve goes only halfway to its control,
// which gives a half width of 1.
void BITMAPTRACER::EmitDot() {
  if (mode_ == 0) return;
  const RECORD& p = points_.front();
  const float x = p.x, y = p.y;
  BeginEmit();
  Emit(x, y + 1, kSmooth);
  if (mode_ == 2) {
    Emit(x + 2, y, kControl);
    Emit(x, y - 1, kSmooth);
    Emit(x - 2, y, kControl);
  } else {
    Emit(x + 1, y + 1, kControl);
    Emit(x + 1, y - 1, kControl);
    Emit(x, y - 1, kSmooth);
    Emit(x - 1, y - 1, kControl);
    Emit(x - 1, y + 1, kControl);
  }
  Emit(x, y + 1, kSmooth);
  EndEmit();
}

// Gives a two-point contour some width, with an apex two tolerances to either side of its middle.
// The quadratic halves rise by one tolerance, the cubic ones by 0.45 of it. Polygon mode only goes
// to the other point and back.
void BITMAPTRACER::EmitLens() {
  const RECORD &A = points_.front(), &B = points_.back();
  const DP a = Pt(A), b = Pt(B);
  BeginEmit();
  Emit(A.x, A.y, kSmooth);
  if (mode_ != 0) {
    const DP m = (a + b) * 0.5;
    const double l = (b - a).Length();
    const DP n = l > 0 ? DP(-(b.y - a.y) / l, (b.x - a.x) / l) : DP();
    const DP x1 = m + n * (2 * tolerance_), x2 = m - n * (2 * tolerance_);
    auto half = [&](DP from, DP to, DP apex) {
      if (mode_ == 2) {
        Emit(float(apex.x), float(apex.y), kControl);
        return;
      }
      DP c1, c2;
      if (TangentCubic(from, to, apex - from, apex - to, &c1, &c2)) {
        Emit(float(c1.x), float(c1.y), kControl);
        Emit(float(c2.x), float(c2.y), kControl);
      }
    };
    half(a, b, x1);
    Emit(B.x, B.y, kSmooth);
    half(b, a, x2);
  } else {
    Emit(B.x, B.y, kSmooth);
  }
  Emit(A.x, A.y, kSmooth);
  EndEmit();
}

void BITMAPTRACER::FitAndEmit() {
  if (edges_.empty()) return;
  // Rotates the edges so that the first one starts at a point that is not smooth. Runs do not wrap
  // round the list end, so a start in the middle of a smooth stretch would cut that stretch in
  // two.
  for (size_t k = 0; k < points_.size() && edges_.front().start->code == kSmooth; ++k)
    edges_.splice(edges_.end(), edges_, edges_.begin());
  BeginEmit();
  const RECORD& first = *edges_.front().start;
  Emit(first.x, first.y, first.code);
  for (EdgeIt s = edges_.begin(); s != edges_.end();) {
    EdgeIt e = ExtendRun(s, nullptr);
    if (s == e && s->code == kLine) {
      Emit(s->end->x, s->end->y, s->end->code);
      s = std::next(e);
      continue;
    }
    for (;;) {
      const RECORD* worst = nullptr;
      bool ok;
      DP c1, c2;
      bool straight = false;
      if (mode_ == 2) {
        ok = FitQuadratic(s, e, &c1, &worst);
      } else {
        ok = FitCubic(s, e, &c1, &c2, &straight, &worst);
      }
      if (ok) {
        if (mode_ == 2) {
          Emit(float(c1.x), float(c1.y), kControl);
        } else if (mode_ == 3 && !straight) {
          Emit(float(c1.x), float(c1.y), kControl);
          Emit(float(c2.x), float(c2.y), kControl);
        }
        Emit(e->end->x, e->end->y, e->end->code);
        break;
      }
      const EdgeIt shorter = worst ? ExtendRun(s, worst) : (e == s ? s : std::prev(e));
      // The run is cut at the worst point, or by one edge if there is none or the cut did not
      // shorten it. Each round is therefore shorter, down to the single edge that both fits
      // accept.
      e = shorter == e && e != s ? std::prev(e) : shorter;
    }
    s = std::next(e);
  }
  EndEmit();
}

void BITMAPTRACER::ProcessContour() {
  if (points_.empty()) return;
  RemoveCollinearPoints();
  if (points_.size() == 1) {
    EmitDot();
  } else if (points_.size() == 2) {
    EmitLens();
  } else {
    ClassifyPoints();
    BuildSegments();
    if (extremePoints_) {
      MarkExtremePoints();
      InsertExtremes();
    } else {
      // Without extremes a fully smooth contour would have no point to start from; this mark gives
      // FitAndEmit a fixed one.
      points_.front().code = kHighCurvature;
    }
    FitAndEmit();
    edges_.clear();
  }
  points_.clear();
}

// Traces params->image and leaves a new contour in params->result, which the caller then owns. It
// answers 0 on success and also for null parameters or a null image. On an error the result is
// null and the answer is the callback's code, 5000 for a coordinate out of range, or 2005 when
// memory runs out.
int TraceImage(TRACEPARAMS* params) {
  if (!params || !params->image) return 0;
  params->result = nullptr;
  try {
    BITMAPTRACER tracer;
    tracer.SetParameters(*params);
    tracer.SetStep(params->tolerance);
    tracer.Run(params->image);

    auto contour = std::make_unique<CONTOUR>(1);
    contour->ReserveBytes(int(std::min<size_t>(tracer.result.size() * 6, 1u << 30)));
    const float s = params->scale;
    const bool cubic = params->curveMode == 3;
    int32_t held[2][2] = {};
    int heldCount = 0;
    bool first = true;
    for (const RECORD& r : tracer.result) {
      // Rounds halves upwards: 7.5 becomes 8 and -7.5 becomes -7. The range test is written as a
      // negation so that a NaN is rejected too, before the conversion to int.
      const float X = std::floor(s * r.x + 0.5f), Y = std::floor(s * r.y + 0.5f);
      if (!(std::fabs(X) < 32767 && std::fabs(Y) < 32767)) throw 5000;
      const int x = int(X), y = int(Y);
      NODE rec;
      if (first || r.code == 1) {
        NODE::Init(&rec, 1, nMOVE);
        rec.SetXY(0, 0, 1, x, y);
        contour->AppendNode(&rec);
        heldCount = 0;
        first = false;
        continue;
      }
      // Cubic control points are held until their end point arrives, because a curve node stores
      // the end point first and the controls after it. A lone control serves as both, and any
      // beyond two are dropped. Quadratic controls become nodes of their own.
      if (r.code == 14) {
        if (cubic) {
          if (heldCount < 2) {
            held[heldCount][0] = x;
            held[heldCount][1] = y;
          }
          ++heldCount;
          continue;
        }
        NODE::Init(&rec, 1, nOFF);
        rec.SetXY(0, 0, 1, x, y);
        contour->AppendNode(&rec);
        continue;
      }
      if (cubic && heldCount > 0) {
        NODE::Init(&rec, 1, nCURVE);
        rec.SetXY(0, 0, 1, x, y);
        rec.SetXY(1, 0, 1, held[0][0], held[0][1]);
        const int k = heldCount >= 2 ? 1 : 0;
        rec.SetXY(2, 0, 1, held[k][0], held[k][1]);
        heldCount = 0;
      } else {
        NODE::Init(&rec, 1, nLINE);
        rec.SetXY(0, 0, 1, x, y);
      }
      contour->AppendNode(&rec);
    }
    contour->Compact(true);
    params->result = contour.release();
    return 0;
  } catch (int code) {
    params->result = nullptr;
    return code;
  } catch (const std::bad_alloc&) {
    params->result = nullptr;
    return 2005;
  }
}
