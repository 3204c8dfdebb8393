// Contour directions from exact signed areas, nesting from even-odd point
// tests on the flattened contours.
#include "model/outline/contour_direction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/curve.h"
#include "base/rounding.h"
#include "model/outline/contour.h"
#include "model/outline/contour_iterator.h"

namespace {

// Chords per curve at the most: within about a unit of curves of glyph
// size, which is all the nesting tests need.
constexpr int kNestingSteps = 16;

LONGPOINT Doubled(LONGPOINT p) { return {p.x * 2, p.y * 2}; }
// Rounded half up, as RoundToLong(v / 2.0) rounds: a whole v halves to
// floor(v / 2), an arithmetic shift (coordinates of doubled 16-bit units).
LONGPOINT Halved(LONGPOINT p) { return {p.x >> 1, p.y >> 1}; }

struct BOUNDS {
  int32_t left, bottom, right, top;
};

// What a walk finds: per contour the area it encloses (120 times twice the
// area) and the range of its polygon in one array shared by all contours
// (the first point is not repeated at the end). When asked for, also per
// contour its first point and the box of every point the walk gave it,
// control points included, which holds the polygon flattening would make.
struct SHAPES {
  std::vector<double> area;
  std::vector<size_t> first;  // per contour, and one past the last
  std::vector<LONGPOINT> points;
  std::vector<LONGPOINT> start;
  std::vector<BOUNDS> hull;

  double Area2(size_t k) const { return area[k] / 120.0; }
  const LONGPOINT* Points(size_t k) const { return points.data() + first[k]; }
  size_t PointCount(size_t k) const { return first[k + 1] - first[k]; }
};

// Walks an outline into SHAPES. The walk's quadratics come in doubled
// coordinates, so the area is summed in doubled coordinates throughout, as
// 30 times twice the area of the doubled outline: every term is then a
// whole number (a line adds 30 cross products, a cubic 3 times its
// weighted sum, a quadratic 10 times its own), and a contour that encloses
// nothing comes out exactly 0 rather than a rounding error.
class AREA_ITERATOR : public CONTOUR_ITERATOR {
 public:
  // only: when given, the contours (by their order) that are flattened;
  // the others get no points.
  AREA_ITERATOR(SHAPES* out, bool flatten, bool hulls = false, const char* only = nullptr, size_t onlyCount = 0)
      : out_(out), flatten_(flatten), hulls_(hulls), only_(only), onlyCount_(onlyCount), wanted_(flatten) {}

  void Begin() override {}
  void Move(LONGPOINT p, int) override {
    out_->area.push_back(0);
    out_->first.push_back(out_->points.size());
    if (only_) {
      const size_t k = out_->area.size() - 1;
      flatten_ = wanted_ && k < onlyCount_ && only_[k];
    }
    if (hulls_) {
      out_->start.push_back(p);
      out_->hull.push_back({p.x, p.y, p.x, p.y});
    }
    inContour_ = true;
    start_ = current_ = Doubled(p);
    AddPoint(p);
  }
  void Line(LONGPOINT p) override {
    StartAt(p);
    Hull(p);
    const LONGPOINT d = Doubled(p);
    out_->area.back() += 30.0 * double(Cross(current_, d));
    current_ = d;
    AddPoint(p);
  }
  void Segment(const LONGPOINT seg[2]) override { Line(seg[1]); }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override {
    StartAt(p0);
    for (LONGPOINT p : {p0, p1, p2, p3}) Hull(p);
    const LONGPOINT a = Doubled(p0), b = Doubled(p1), c = Doubled(p2), d = Doubled(p3);
    // The integral of x dy - y dx along the cubic, times 10.
    const int64_t s =
        6 * Cross(a, b) + 3 * Cross(a, c) + Cross(a, d) + 3 * Cross(b, c) + 3 * Cross(b, d) + 6 * Cross(c, d);
    out_->area.back() += 30.0 * double(Cross(current_, a)) + 3.0 * double(s);
    current_ = d;
    if (!flatten_) return;
    const CURVE curve(p0, p1, p2, p3);
    LONGPOINT pts[kMaxFlattenSteps + 1];
    const int n = curve.Flatten(pts, kNestingSteps);
    for (int k = 0; k + 1 < n; ++k) AddPoint(pts[k]);
    AddPoint(p3);
  }
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int) override {
    StartAt(Halved(a));
    // Halving keeps the order of coordinates: the halved corners bound
    // the halved polygon.
    for (LONGPOINT p : {a, b, c}) Hull(Halved(p));
    // The integral of x dy - y dx along the quadratic, times 3.
    const int64_t s = 2 * Cross(a, b) + 2 * Cross(b, c) + Cross(a, c);
    out_->area.back() += 30.0 * double(Cross(current_, a)) + 10.0 * double(s);
    current_ = c;
    if (!flatten_) return;
    // Flattened as its cubic in doubled coordinates, then halved.
    const CURVE curve(a, {a.x + RoundToLong((b.x - a.x) * 2.0 / 3), a.y + RoundToLong((b.y - a.y) * 2.0 / 3)},
                      {c.x + RoundToLong((b.x - c.x) * 2.0 / 3), c.y + RoundToLong((b.y - c.y) * 2.0 / 3)}, c);
    LONGPOINT pts[kMaxFlattenSteps + 1];
    const int n = curve.Flatten(pts, kNestingSteps);
    for (int k = 0; k + 1 < n; ++k) AddPoint(Halved(pts[k]));
    AddPoint(Halved(c));
  }
  void Close() override {
    if (!inContour_) return;
    out_->area.back() += 30.0 * double(Cross(current_, start_));
    std::vector<LONGPOINT>& p = out_->points;
    const size_t first = out_->first.back();
    while (p.size() > first + 1 && p.back() == p[first]) p.pop_back();
    inContour_ = false;
  }
  void End() override {}

 private:
  SHAPES* out_;
  bool flatten_, hulls_;  // flatten_: this contour's
  const char* only_;
  size_t onlyCount_;
  bool wanted_;
  bool inContour_ = false;
  LONGPOINT start_, current_;  // doubled

  // An outline that does not open with a move node starts its first
  // contour where its first segment does.
  void StartAt(LONGPOINT p) {
    if (!inContour_) Move(p, 0);
  }
  void Hull(LONGPOINT p) {
    if (!hulls_) return;
    BOUNDS& b = out_->hull.back();
    b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
    b.bottom = std::min(b.bottom, p.y), b.top = std::max(b.top, p.y);
  }
  void AddPoint(LONGPOINT p) {
    if (!flatten_) return;
    std::vector<LONGPOINT>& pts = out_->points;
    if (pts.size() == out_->first.back() || pts.back() != p) pts.push_back(p);
  }
};

int ClampedLayer(const CONTOUR* outline, int layer) { return std::clamp(layer, 0, std::max(outline->layers - 1, 0)); }

// The move node of every contour, in order (node 0 always starts one).
std::vector<int> ContourStarts(const CONTOUR* outline) {
  std::vector<int> starts;
  for (int s = 0; s < outline->nodeCount; s = outline->GetContourEnd(s) + 1) starts.push_back(s);
  return starts;
}

// The shapes of every contour, as many as the outline has contours; with
// `only`, the polygons of only those contours.
SHAPES Measure(const CONTOUR* outline, int layer, bool flatten, size_t contours, const char* only = nullptr) {
  SHAPES shapes;
  if (flatten) shapes.points.reserve(size_t(outline->nodeCount) * 8);
  AREA_ITERATOR it(&shapes, flatten, false, only, only ? contours : 0);
  outline->Walk(&it, ClampedLayer(outline, layer), 0, 0);
  const size_t end = shapes.first.size() > contours ? shapes.first[contours] : shapes.points.size();
  shapes.area.resize(contours, 0.0);
  shapes.first.resize(contours, end);
  shapes.first.push_back(end);
  return shapes;
}

// What an edge a-b of a polygon is to point p in the even-odd test of
// NESTING::Side: p lies on it, or it crosses p's row at or left of p (as
// the filler steps it), or neither.
enum class EDGE { kOn, kCrossesLeft, kNone };

// EdgeAgainst for an edge that reaches p's row.
[[gnu::noinline]] EDGE EdgeAgainstRow(LONGPOINT a, LONGPOINT b, LONGPOINT p) {
  if (!(p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y)) &&
      Cross(LONGPOINT::Subtract(b, a), LONGPOINT::Subtract(p, a)) == 0)
    return EDGE::kOn;
  if (a.y == b.y) return EDGE::kNone;
  const LONGPOINT& top = b.y < a.y ? b : a;
  const LONGPOINT& bottom = b.y < a.y ? a : b;
  if (p.y < top.y || p.y >= bottom.y) return EDGE::kNone;
  // The crossing as the filler steps the edge (see EvenOddFillContains).
  const int64_t dy = int64_t(bottom.y) - top.y, dx = int64_t(bottom.x) - top.x;
  const int64_t adx = dx < 0 ? -dx : dx, rows = int64_t(p.y) - top.y;
  const int64_t start = dx < 0 ? -dy : -1;
  const int64_t carries = (start + rows * (adx % dy) + dy) / dy;
  const int64_t crossing = top.x + (dx < 0 ? -1 : 1) * (rows * (adx / dy) + carries);
  return crossing <= p.x ? EDGE::kCrossesLeft : EDGE::kNone;
}

// Most edges lie clear of p's row, above or below it: p is not on them and
// they do not cross it. Only the others take the full test.
[[gnu::always_inline]] inline EDGE EdgeAgainst(LONGPOINT a, LONGPOINT b, LONGPOINT p) {
  if (p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y)) return EDGE::kNone;
  return EdgeAgainstRow(a, b, p);
}

// Whether polygon j lies inside polygon i (see the header). A container
// needs three points; the bounds spare most polygons the fill test.
class NESTING {
 public:
  explicit NESTING(const SHAPES& shapes) : shapes_(shapes) {
    for (size_t k = 0; k + 1 < shapes.first.size(); ++k) {
      BOUNDS b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (size_t n = 0; n < shapes.PointCount(k); ++n) {
        const LONGPOINT& p = shapes.Points(k)[n];
        b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y), b.top = std::max(b.top, p.y);
      }
      bounds_.push_back(b);
    }
  }
  enum class SIDE { kEdge, kInside, kOutside };

  bool Inside(size_t j, size_t i) const {
    if (i == j || shapes_.PointCount(j) == 0 || shapes_.PointCount(i) < 3) return false;
    // Apart boxes: no point of j is within i's bounds.
    const BOUNDS& a = bounds_[i];
    const BOUNDS& b = bounds_[j];
    if (b.left > a.right || b.right < a.left || b.bottom > a.top || b.top < a.bottom) return false;
    return HoldsOffTheEdge(i, j, 0) && HoldsOffTheEdge(i, j, shapes_.PointCount(j) / 2);
  }

 private:
  const SHAPES& shapes_;
  std::vector<BOUNDS> bounds_;

  bool InBounds(size_t i, LONGPOINT p) const {
    const BOUNDS& b = bounds_[i];
    return p.x >= b.left && p.x <= b.right && p.y >= b.bottom && p.y <= b.top;
  }

 public:
  // Where p lies against polygon i, in one pass over its edges: on an edge,
  // or inside or outside by the filler's even-odd rule (base/poly_fill.h),
  // whose painted spans [left, right) pair the row's crossings in x order.
  // A closed polygon crosses a row an even number of times, so p is painted
  // exactly when an odd number of crossings lie at or left of it.
  SIDE Side(size_t i, LONGPOINT p) const {
    if (!InBounds(i, p)) return SIDE::kOutside;
    const LONGPOINT* poly = shapes_.Points(i);
    const size_t n = shapes_.PointCount(i);
    bool odd = false;
    for (size_t k = 0; k < n; ++k) {
      const EDGE edge = EdgeAgainst(poly[k], poly[k + 1 == n ? 0 : k + 1], p);
      if (edge == EDGE::kOn) return SIDE::kEdge;
      if (edge == EDGE::kCrossesLeft) odd = !odd;
    }
    return odd ? SIDE::kInside : SIDE::kOutside;
  }

 private:
  // Whether the first point of polygon j from index `from` on (around the
  // end) that is no point of polygon i's edges lies inside i: a point on
  // the edge of a contour that touches the container from inside (a
  // counter sharing a side with its body) says nothing about which side
  // the contour is on. False when every point lies on an edge.
  bool HoldsOffTheEdge(size_t i, size_t j, size_t from) const {
    const LONGPOINT* points = shapes_.Points(j);
    const size_t n = shapes_.PointCount(j);
    for (size_t k = 0; k < n; ++k) {
      const SIDE side = Side(i, points[(from + k) % n]);
      if (side != SIDE::kEdge) return side == SIDE::kInside;
    }
    return false;
  }
};

}  // namespace

double PolygonSignedArea2(const LONGPOINT* points, size_t count) {
  if (!points || count < 3) return 0;
  // In doubles: exact for coordinates below 2^26, and no overflow above.
  double sum = 0;
  for (size_t k = 0; k < count; ++k) {
    const LONGPOINT& a = points[k];
    const LONGPOINT& b = points[(k + 1) % count];
    sum += double(a.x) * b.y - double(a.y) * b.x;
  }
  return sum;
}

double ContourSignedArea2(const CONTOUR* outline, int i, int layer) {
  if (!outline || i < 0 || i >= outline->nodeCount) return 0;
  const std::vector<int> starts = ContourStarts(outline);
  const size_t k = size_t(std::upper_bound(starts.begin(), starts.end(), i) - starts.begin()) - 1;
  return Measure(outline, layer, false, starts.size()).Area2(k);
}

std::vector<FLATCONTOUR> FlattenContours(const CONTOUR* outline, int layer) {
  std::vector<FLATCONTOUR> out;
  if (!outline || outline->nodeCount <= 0) return out;
  const std::vector<int> starts = ContourStarts(outline);
  const SHAPES shapes = Measure(outline, layer, true, starts.size());
  for (size_t k = 0; k < starts.size(); ++k) {
    FLATCONTOUR& c = out.emplace_back();
    c.startNode = starts[k];
    c.open = (outline->GetNode(starts[k])->header & nOPEN) != 0;
    c.points.assign(shapes.Points(k), shapes.Points(k) + shapes.PointCount(k));
  }
  return out;
}

std::vector<CONTOURDIRECTION> GetContourDirections(const CONTOUR* outline, int layer) {
  std::vector<CONTOURDIRECTION> out;
  if (!outline || outline->nodeCount <= 0) return out;
  const std::vector<int> starts = ContourStarts(outline);
  const SHAPES shapes = Measure(outline, layer, true, starts.size());
  const NESTING nesting(shapes);
  for (size_t j = 0; j < starts.size(); ++j) {
    CONTOURDIRECTION& c = out.emplace_back();
    c.startNode = starts[j];
    c.open = (outline->GetNode(starts[j])->header & nOPEN) != 0;
    c.area2 = shapes.Area2(j);
    for (size_t i = 0; i < starts.size(); ++i)
      if (nesting.Inside(j, i)) c.inside.push_back(int(i));
  }
  return out;
}

int CONTOUR::IsContourClockwise(int i, int layer) const { return ContourSignedArea2(this, i, layer) < 0 ? 1 : 0; }

namespace {

// What the quick test of IsOuterContourClockwise needs of one contour: the
// same sums, first point and box a walk with AREA_ITERATOR gives.
struct QUICKCONTOUR {
  double area;
  LONGPOINT start;
  BOUNDS hull;
  // Where the contour starts once turned: at its last node's point, or
  // where it starts when that node is an off-curve point.
  LONGPOINT turnedStart;
};

// The box of the points of a contour, the node records' int16 pairs kept
// four times over in the eight lanes of a vector (any pair of lanes gives
// x and y), so that a curve's three points go in with two loads.
#if defined(__SSE2__)
struct HULL {
  __m128i lo, hi;
  void Start(const int16_t* xy) { lo = hi = _mm_shuffle_epi32(_mm_cvtsi32_si128(Pair(xy)), 0); }
  void One(const int16_t* xy) {
    const __m128i v = _mm_shuffle_epi32(_mm_cvtsi32_si128(Pair(xy)), 0);
    lo = _mm_min_epi16(lo, v);
    hi = _mm_max_epi16(hi, v);
  }
  // A one-layer curve record's points: its point, then its two controls
  // side by side, in two overlapping loads (the first control twice).
  void Curve(const int16_t* xy) {
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(xy)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(xy + 2)));
    lo = _mm_min_epi16(lo, v);
    hi = _mm_max_epi16(hi, v);
  }
  BOUNDS Box() const {
    __m128i l = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, 0x4E));
    l = _mm_min_epi16(l, _mm_shuffle_epi32(l, 0xB1));
    __m128i h = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, 0x4E));
    h = _mm_max_epi16(h, _mm_shuffle_epi32(h, 0xB1));
    const uint32_t a = uint32_t(_mm_cvtsi128_si32(l)), b = uint32_t(_mm_cvtsi128_si32(h));
    return {int16_t(a & 0xFFFF), int16_t(a >> 16), int16_t(b & 0xFFFF), int16_t(b >> 16)};
  }

 private:
  static int Pair(const int16_t* xy) {
    int v;
    std::memcpy(&v, xy, sizeof v);
    return v;
  }
};
#else
struct HULL {
  BOUNDS box;
  void Start(const int16_t* xy) { box = {xy[0], xy[1], xy[0], xy[1]}; }
  void One(const int16_t* xy) {
    box.left = std::min<int32_t>(box.left, xy[0]), box.right = std::max<int32_t>(box.right, xy[0]);
    box.bottom = std::min<int32_t>(box.bottom, xy[1]), box.top = std::max<int32_t>(box.top, xy[1]);
  }
  void Curve(const int16_t* xy) {
    for (int k = 0; k < 3; ++k) One(xy + 2 * k);
  }
  BOUNDS Box() const { return box; }
};
#endif

// The contours of an outline of move, line, cubic and off-curve nodes read
// straight from the records, with the sums the walk with AREA_ITERATOR
// makes, as whole numbers: the walk adds 30 cross products of doubled
// points a line (120 of the points), 3 weighted sums of doubled points a
// cubic (12 of the points; its 30 cross products of the pen and the
// curve's start are 0) and 10 weighted sums of a quadratic in doubled
// coordinates, its runs split at their implied midpoints as the walk
// splits them. Every such term is a whole number well inside 2^53, so the
// walk's double sums are these exactly. -1 for an outline that does not
// open with a move or has more than `room` contours: those take the walk.
template <int kLayers>
int QuickContoursOf(const CONTOUR* outline, int layer, QUICKCONTOUR* out, int room) {
  const int L = kLayers ? kLayers : outline->layers;
  if (kLayers) layer = 0;
  const uint16_t* at = outline->buffer;
  int k = -1;
  LONGPOINT start, current;  // the contour's first point, the pen
  LONGPOINT last;            // the previous node's point
  bool lastOff = false;      // the previous node is an off-curve point
  LONGPOINT qStart, qCtrl;   // a pending quadratic: doubled start, control
  bool pending = false;
  // The open contour's sum and box, kept here until it ends.
  int64_t area = 0;
  HULL hull;
  BOUNDS box{};
  auto point = [&](const NODE* n, int p) -> const int16_t* { return &n->xy[(p * L + layer) * 2]; };
  // Where the box is kept in the multi-layer walk, whose points lie apart.
  auto grow = [&](LONGPOINT p) {
    box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
    box.bottom = std::min(box.bottom, p.y), box.top = std::max(box.top, p.y);
  };
  // One quadratic in doubled coordinates; it starts at the pen.
  auto quad = [&](LONGPOINT a, LONGPOINT b, LONGPOINT c) {
    area += 10 * (2 * Cross(a, b) + 2 * Cross(b, c) + Cross(a, c));
  };
  // The pending run ends at `end` (a point of the grid).
  auto finishRun = [&](LONGPOINT end) {
    if (!pending) return;
    quad(qStart, Doubled(qCtrl), Doubled(end));
    current = end;
    pending = false;
  };
  auto close = [&] {
    finishRun(start);
    area += 120 * Cross(current, start);
    out[k].area = double(area);
    out[k].hull = kLayers == 1 ? hull.Box() : box;
    out[k].turnedStart = lastOff ? start : last;
  };
  int i = 0;
  // One layer of moves, lines and cubic curves (CFF and Type 1 outlines,
  // TrueType ones once made cubic): no quadratic run is pending, and the
  // loop below takes over at the first off-curve node.
  if (kLayers == 1 && at && outline->nodeCount > 0) {
    // An outline that does not open with a move takes the walk.
    if ((*at & 0xFF) != nMOVE) return -1;
    // The contour's sums and box in locals, which the compiler keeps in
    // registers; the loop below and close() get them back. The sums are
    // kept apart by their factors (a curve's two terms times 12 and 36, a
    // line's cross product times 120) and put together where the contour
    // ends: whole numbers, the same in any order.
    int64_t penX = 0, penY = 0, ends = 0, thirds = 0, lines = 0;
    HULL box1{};
    auto handBack = [&] {
      current = last = {int32_t(penX), int32_t(penY)};
      area = 12 * (ends + 3 * thirds) + 120 * lines;
      hull = box1;
    };
    for (; i < outline->nodeCount; ++i) {
      const int type = *at & 0xFF;
      const int16_t* xy = reinterpret_cast<const int16_t*>(at + 1);
      const int64_t px = xy[0], py = xy[1];
      if (type == nCURVE) {
        const int64_t bx = xy[2], by = xy[3], cx = xy[4], cy = xy[5];
        box1.Curve(xy);
        // 6 ab + 3 ac + ad + 3 bc + 3 bd + 6 cd as two cross products:
        // a (6b + 3c + d) + 3 (b + 2c)(c + d).
        const int64_t tx = 2 * bx + cx, ty = 2 * by + cy;
        const int64_t mx = 3 * tx + px, my = 3 * ty + py;
        const int64_t ux = bx + 2 * cx, uy = by + 2 * cy, sx = cx + px, sy = cy + py;
        ends += penX * my - penY * mx;
        thirds += ux * sy - uy * sx;
      } else if (type == nLINE) {
        box1.One(xy);
        lines += penX * py - penY * px;
      } else if (type == nMOVE) {
        // The previous contour closes as close() would close it: nothing
        // pending, its last node on the curve.
        if (k >= 0) {
          lines += penX * start.y - penY * start.x;
          out[k].area = double(12 * (ends + 3 * thirds) + 120 * lines);
          out[k].hull = box1.Box();
          out[k].turnedStart = {int32_t(penX), int32_t(penY)};
        }
        if (++k >= room) return -1;
        out[k].start = start = {int32_t(px), int32_t(py)};
        ends = thirds = lines = 0;
        box1.Start(xy);
      } else if (type == nOFF) {
        break;
      } else {
        return -1;
      }
      at += 1 + 2 * (*at & 0x0F);
      penX = px;
      penY = py;
    }
    handBack();
  }
  for (; i < outline->nodeCount; ++i) {
    if (!at) return -1;
    const NODE* n = reinterpret_cast<const NODE*>(at);
    at += n->Size(L) / 2;
    const int type = n->Type();
    const int16_t* xy = point(n, 0);
    const LONGPOINT p{xy[0], xy[1]};
    if (type == nMOVE) {
      if (k >= 0) close();
      if (++k >= room) return -1;
      out[k].start = p;
      area = 0;
      if (kLayers == 1)
        hull.Start(xy);
      else
        box = {p.x, p.y, p.x, p.y};
      start = current = p;
    } else if (k < 0) {
      return -1;
    } else if (type == nLINE) {
      if (kLayers == 1)
        hull.One(xy);
      else
        grow(p);
      if (pending) {
        finishRun(p);
      } else {
        area += 120 * Cross(current, p);
        current = p;
      }
    } else if (type == nCURVE) {
      // A cubic right after an off-curve point: the run ends on that point.
      finishRun(qCtrl);
      const int16_t* c1 = point(n, 1);
      const int16_t* c2 = point(n, 2);
      const LONGPOINT b{c1[0], c1[1]}, c{c2[0], c2[1]};
      if (kLayers == 1) {
        hull.Curve(xy);
      } else {
        grow(b);
        grow(c);
        grow(p);
      }
      // 6 ab + 3 ac + ad + 3 bc + 3 bd + 6 cd as two cross products (see above).
      const LONGPOINT m{6 * b.x + 3 * c.x + p.x, 6 * b.y + 3 * c.y + p.y}, cp{c.x + p.x, c.y + p.y};
      area += 12 * (Cross(current, m) + 3 * Cross(LONGPOINT{b.x + 2 * c.x, b.y + 2 * c.y}, cp));
      current = p;
    } else if (type == nOFF) {
      if (kLayers == 1)
        hull.One(xy);
      else
        grow(p);
      if (!pending) {
        qStart = Doubled(last);
      } else {
        const LONGPOINT mid = LONGPOINT::Add(qCtrl, p);
        quad(qStart, Doubled(qCtrl), mid);
        qStart = mid;
      }
      qCtrl = p;
      pending = true;
    } else {
      return -1;
    }
    last = p;
    lastOff = type == nOFF;
  }
  if (k >= 0) close();
  return k + 1;
}

int QuickContours(const CONTOUR* outline, int layer, QUICKCONTOUR* out, int room) {
  return outline->layers == 1 ? QuickContoursOf<1>(outline, layer, out, room)
                              : QuickContoursOf<0>(outline, layer, out, room);
}

// The largest contour is the outer one unless contours cross; only then
// does the next largest get asked. Mostly its first point lies outside the
// box of every other contour (which holds that contour's polygon): then it
// is inside none, and no curve needs flattening. The answer then (1 for
// clockwise), else -1.
// With `near`, the contours whose box holds that point are marked there
// (1) and the answer is -1 when there is any.
template <class Area, class Start, class Hull>
int LargestApart(size_t contours, Area area, Start start, Hull hull, size_t* largest = nullptr, char* near = nullptr) {
  size_t j = 0;
  for (size_t k = 1; k < contours; ++k)
    if (std::abs(area(k)) > std::abs(area(j))) j = k;
  if (largest) *largest = j;
  if (area(j) == 0) return 0;
  const LONGPOINT p = start(j);
  bool apart = true;
  if (near) std::fill(near, near + contours, char(0));
  for (size_t i = 0; i < contours; ++i) {
    const BOUNDS& b = hull(i);
    // A unit's margin, beyond the rounding of flattened points.
    if (i != j && !(p.x < b.left - 1 || p.x > b.right + 1 || p.y < b.bottom - 1 || p.y > b.top + 1)) {
      if (!near) return -1;
      near[i] = 1;
      apart = false;
    }
  }
  if (!apart) return -1;
  return area(j) < 0 ? 1 : 0;
}

// Whether p lies plainly outside every `near` contour of an outline of
// moves, lines and cubic curves, told from its records without
// flattening a curve: each line (and each closing segment) is the edge the
// polygon has; the chords a curve flattens into lie within the box of its
// four points (flattening rounds points of the curve), so a curve whose
// box, a unit wider all round, lies clear of p's row or of p crosses that
// row at or left of p as often as its ends lie on the row's two sides, or
// never (box right of p). False when any curve comes near p, the test
// finds p inside or on an edge, or the outline holds off-curve points:
// LargestOutsideNear tells then.
bool NearPlainlyOutside(const CONTOUR* outline, int layer, const char* near, LONGPOINT p) {
  const int L = outline->layers;
  const uint16_t* at = outline->buffer;
  int k = -1;
  bool odd = false;
  LONGPOINT start{}, pen{};
  auto above = [&](LONGPOINT v) { return v.y > p.y; };
  auto line = [&](LONGPOINT a, LONGPOINT b) {
    const EDGE edge = EdgeAgainst(a, b, p);
    if (edge == EDGE::kCrossesLeft) odd = !odd;
    return edge != EDGE::kOn;
  };
  for (int i = 0; i < outline->nodeCount; ++i) {
    if (!at) return false;
    const NODE* n = reinterpret_cast<const NODE*>(at);
    at += n->Size(L) / 2;
    const int type = n->Type();
    if (type == nOFF) return false;
    const LONGPOINT q{n->X(0, layer, L), n->Y(0, layer, L)};
    if (type == nMOVE) {
      if (k >= 0 && near[k] && (!line(pen, start) || odd)) return false;
      ++k;
      odd = false;
      start = pen = q;
      continue;
    }
    if (k < 0 || !near[k]) continue;
    if (type == nLINE) {
      if (!line(pen, q)) return false;
    } else if (type == nCURVE) {
      int32_t left = std::min(pen.x, q.x), right = std::max(pen.x, q.x);
      int32_t bottom = std::min(pen.y, q.y), top = std::max(pen.y, q.y);
      for (int c = 1; c <= 2; ++c) {
        const int32_t x = n->X(c, layer, L), y = n->Y(c, layer, L);
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
      }
      if (p.y > top + 1 || p.y < bottom - 1 || p.x < left - 1) {
        // Clear of the row, or right of p: no crossing that counts.
      } else if (p.x > right + 1) {
        if (above(pen) != above(q)) odd = !odd;
      } else {
        return false;
      }
    } else {
      return false;
    }
    pen = q;
  }
  return !(k >= 0 && near[k] && (!line(pen, start) || odd));
}

// The largest contour j is inside a contour only when its first point, the
// move point p, is inside that contour's polygon or on its edge (see
// NESTING). Contours whose box does not hold p cannot hold it; the others
// (`near`) are flattened alone, and when p lies outside each of them, j is
// inside none: the answer by j's area. Else -1 (the full test decides).
int LargestOutsideNear(const CONTOUR* outline, int layer, size_t contours, double area, LONGPOINT p, const char* near) {
  const SHAPES shapes = Measure(outline, layer, true, contours, near);
  const NESTING nesting(shapes);
  for (size_t i = 0; i < contours; ++i) {
    if (!near[i]) continue;
    // Contours of fewer than three points hold nothing.
    if (shapes.PointCount(i) < 3) continue;
    if (nesting.Side(i, p) != NESTING::SIDE::kOutside) return -1;
  }
  return area < 0 ? 1 : 0;
}

}  // namespace

int CONTOUR::IsOuterContourClockwise(int layer) const { return IsOuterContourClockwise(layer, nullptr); }

int CONTOUR::IsOuterContourClockwise(int layer, int* turned) const {
  return OuterContourClockwise(this, layer, turned, nullptr);
}

int OuterContourClockwise(const CONTOUR* outline, int layer, int* turned, int* leastX) {
  if (turned) *turned = -1;
  if (leastX) *leastX = kUnknownLeastX;
  if (outline->nodeCount <= 0) return 0;
  // Most outlines are answered from one pass over their records: a lone
  // contour by its area, else the largest when it lies apart (see below).
  // Room for the pass, left unset: it sets what it reads of each contour
  // (32 records of points would be cleared first otherwise).
  union ROOM {
    ROOM() {}
    QUICKCONTOUR contours[32];
  } room;
  QUICKCONTOUR* const direct = room.contours;
  const int read = QuickContours(outline, ClampedLayer(outline, layer), direct, 32);
  // The pass boxed every point of a one-layer outline, controls included.
  if (leastX && read > 0 && outline->layers == 1) {
    int x = direct[0].hull.left;
    for (int k = 1; k < read; ++k) x = std::min<int>(x, direct[k].hull.left);
    *leastX = x;
  }
  const int answer = [&]() -> int {
    if (read == 1) return direct[0].area < 0 ? 1 : 0;
    if (read > 1) {
      char near[32];
      size_t j = 0;
      const int apart = LargestApart(
          size_t(read), [&](size_t k) { return direct[k].area; }, [&](size_t k) { return direct[k].start; },
          [&](size_t k) -> const BOUNDS& { return direct[k].hull; }, &j, near);
      if (apart >= 0) return apart;
      if (direct[j].area != 0) {
        if (NearPlainlyOutside(outline, ClampedLayer(outline, layer), near, direct[j].start))
          return direct[j].area < 0 ? 1 : 0;
        const int outside = LargestOutsideNear(outline, layer, size_t(read), direct[j].area, direct[j].start, near);
        if (outside >= 0) return outside;
      }
    }
    const size_t contours = ContourStarts(outline).size();
    // A lone contour lies inside no other: its area alone decides, and the
    // flattening that the nesting tests need is spared.
    if (contours == 1) {
      const double area = Measure(outline, layer, false, 1).area[0];
      return area < 0 ? 1 : 0;
    }
    if (read < 0) {
      SHAPES quick;
      AREA_ITERATOR it(&quick, false, true);
      outline->Walk(&it, ClampedLayer(outline, layer), 0, 0);
      if (quick.area.size() == contours) {
        const int apart = LargestApart(
            contours, [&](size_t k) { return quick.area[k]; }, [&](size_t k) { return quick.start[k]; },
            [&](size_t k) -> const BOUNDS& { return quick.hull[k]; });
        if (apart >= 0) return apart;
      }
    }
    const SHAPES shapes = Measure(outline, layer, true, contours);
    const size_t n = shapes.area.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return std::abs(shapes.area[a]) > std::abs(shapes.area[b]); });
    const NESTING nesting(shapes);
    for (size_t j : order) {
      if (shapes.area[j] == 0) break;
      int depth = 0;
      for (size_t i = 0; i < n; ++i) depth += nesting.Inside(j, i) ? 1 : 0;
      if (depth % 2 == 0) return shapes.area[j] < 0 ? 1 : 0;
    }
    return 0;
  }();
  // A clockwise outline is the one turned. Turned, it has the same sums
  // negated (they are whole numbers, exact in any order) and the same
  // boxes; each of its contours starts at the old last node's point, or
  // where it started when that node is off-curve.
  if (turned && answer && read == 1) *turned = -direct[0].area < 0 ? 1 : 0;
  if (turned && answer && read > 1) {
    *turned = LargestApart(
        size_t(read), [&](size_t k) { return -direct[k].area; }, [&](size_t k) { return direct[k].turnedStart; },
        [&](size_t k) -> const BOUNDS& { return direct[k].hull; });
  }
  return answer;
}
