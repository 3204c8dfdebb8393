// Read-only and whole-glyph geometry: bounding boxes, measuring, points on
// segments, contour direction, point functions and the flattener.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/curve.h"
#include "base/rounding.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/flattener.h"
#include "model/glyph/glyph.h"
#include "model/glyph/point_functions.h"
#include "model/outline/outline_iterators.h"

namespace {

using SP = __POINT<short, short>;
using DP = DOUBLEPOINT;

LONGPOINT Long(uint32_t p) { return {PackedX(p), PackedY(p)}; }

// Min/max accumulation in 32 bits, turned into a 16-bit box at the end.
struct BoxAcc {
  int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
  // Set by the walks of BoxOfLayer when a curve's extremes were solved:
  // only a box made of the points alone moves exactly with them.
  bool solved = false;
  // Set by the cubic walks when they read the whole outline, and where
  // they met a point drawn with nothing (a contour of a lone move) or a
  // node of no kind they know: a box of the points alone, without such,
  // has the least x of what the outline draws for its left.
  bool cubic = false, stray = false;
  void Add(LONGPOINT p) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  void Add(const __RECT<long>& x) {
    Add(LONGPOINT(x.left, x.top));
    Add(LONGPOINT(x.right, x.bottom));
  }
  void Add(const __RECT<short>& x) {
    if (x.IsEmpty()) return;
    Add(LONGPOINT(x.left, x.top));
    Add(LONGPOINT(x.right, x.bottom));
  }
  __RECT<short> Box() const {
    __RECT<short> box;
    box.SetEmpty();
    if (l > r) return box;
    box.left = Wrap16(l);
    box.top = Wrap16(t);
    box.right = Wrap16(r);
    box.bottom = Wrap16(b);
    if (box.left > box.right) box.SetEmpty();
    return box;
  }
};

// floor and ceil of coordinates as whole numbers: by truncation within the
// range of 32-bit values (the same results, without the library calls).
int32_t FloorOf(double v) {
  if (!(v > -1e9 && v < 1e9)) return int32_t(std::floor(v));
  const int32_t i = int32_t(v);
  return double(i) > v ? i - 1 : i;
}
int32_t CeilOf(double v) {
  if (!(v > -1e9 && v < 1e9)) return int32_t(std::ceil(v));
  const int32_t i = int32_t(v);
  return double(i) < v ? i + 1 : i;
}

// The extremes of the quadratic (s, q, e) strictly inside the piece,
// rounded outwards.
__attribute__((noinline)) void AddQuadraticExtremes(BoxAcc& acc, DP s, DP q, DP e) {
  const double dx = s.x - 2 * q.x + e.x, dy = s.y - 2 * q.y + e.y;
  for (double t : {dx != 0 ? (s.x - q.x) / dx : -1.0, dy != 0 ? (s.y - q.y) / dy : -1.0})
    if (t > 0 && t < 1) {
      const DP p = s * ((1 - t) * (1 - t)) + q * (2 * t * (1 - t)) + e * (t * t);
      acc.Add(LONGPOINT(FloorOf(p.x), FloorOf(p.y)));
      acc.Add(LONGPOINT(CeilOf(p.x), CeilOf(p.y)));
    }
}

// A control point within the box of the ends puts neither extreme
// strictly inside the piece (t comes out 0, 1 or beyond them).
bool WithinEnds(DP s, DP q, DP e) {
  return q.x >= std::min(s.x, e.x) && q.x <= std::max(s.x, e.x) && q.y >= std::min(s.y, e.y) &&
         q.y <= std::max(s.y, e.y);
}

// The exact extremes of the quadratic (s, q, e), rounded outwards.
void AddQuadraticBounds(BoxAcc& acc, DP s, DP q, DP e) {
  auto add = [&](DP p) {
    acc.Add(LONGPOINT(FloorOf(p.x), FloorOf(p.y)));
    acc.Add(LONGPOINT(CeilOf(p.x), CeilOf(p.y)));
  };
  add(s);
  add(e);
  if (!WithinEnds(s, q, e)) AddQuadraticExtremes(acc, s, q, e);
}

// The exact box of a cubic curve. Its extremes, rounded outwards, never
// pass the box of its four points (each lies at least a quarter of a unit
// inside it): control points within the box so far, its ends added, leave
// that box as it is.
__attribute__((noinline)) void AddCurveExtremes(BoxAcc& acc, LONGPOINT p0, LONGPOINT c1, LONGPOINT c2, LONGPOINT p3) {
  acc.Add(CURVE(p0, c1, c2, p3).Bounds());
}
__attribute__((always_inline)) inline void AddCubicBounds(BoxAcc& acc, LONGPOINT p0, LONGPOINT c1, LONGPOINT c2,
                                                          LONGPOINT p3) {
  acc.Add(p0);
  acc.Add(p3);
  if (c1.x >= acc.l && c1.x <= acc.r && c2.x >= acc.l && c2.x <= acc.r && c1.y >= acc.t && c1.y <= acc.b &&
      c2.y >= acc.t && c2.y <= acc.b)
    return;
  AddCurveExtremes(acc, p0, c1, c2, p3);
}

// Exact box of an outline whose node points come from `points(node, out)`
// (three packed points at most). Cubic curves and quadratic runs count with
// their extremes, not their control points.
template <class Points>
void BoxOfNodes(const CONTOUR* c, BoxAcc& acc, Points points) {
  // One pass through the records in order: a quadratic piece needs its
  // neighbours, the node before it and the one after it in its contour
  // (the contour's first after its last).
  const int n = c->nodeCount;
  const int L = c->layers;
  const uint16_t* at = c->buffer;
  auto nodeAfter = [L](const NODE* node) {
    return reinterpret_cast<const NODE*>(reinterpret_cast<const uint16_t*>(node) + node->Size(L) / 2);
  };
  uint32_t pts[3 * kMaxLayers], startPts[3 * kMaxLayers], nextPts[3 * kMaxLayers];
  const NODE* start = nullptr;
  int lastType = 0;  // the node before, whatever its type
  LONGPOINT last, prev;
  for (int i = 0; i < n && at; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(at);
    const NODE* next = i + 1 < n ? nodeAfter(node) : nullptr;
    at = reinterpret_cast<const uint16_t*>(next);
    const int type = node->Type();
    points(node, pts);
    if (i == 0 || type == nMOVE) {
      start = node;
      std::copy(pts, pts + 3, startPts);
    }
    const LONGPOINT p = Long(pts[0]);
    const LONGPOINT before = last;
    const int beforeType = lastType;
    last = p;
    lastType = type;
    if (type != nMOVE && type != nLINE && type != nOFF && type != nCURVE) continue;
    if (type == nCURVE) {
      AddCubicBounds(acc, prev, Long(pts[1]), Long(pts[2]), p);
    } else if (type == nOFF && i > 0) {
      const bool closing = !next || next->Type() == nMOVE;
      const NODE* after = closing ? start : next;
      if (!closing) points(next, nextPts);
      const LONGPOINT afterPoint = Long(closing ? startPts[0] : nextPts[0]);
      const DP dp = DP::FromLong(p);
      const DP from = beforeType == nOFF ? (DP::FromLong(before) + dp) * 0.5 : DP::FromLong(before);
      const DP to = after->Type() == nOFF ? (DP::FromLong(afterPoint) + dp) * 0.5 : DP::FromLong(afterPoint);
      AddQuadraticBounds(acc, from, dp, to);
    } else {
      acc.Add(p);
    }
    prev = p;
  }
}

// BoxOfNodes for one unslanted layer of an outline whose points are placed
// by `place(x, y)` (a LONGPOINT), in fewer steps: the records read at fixed
// places, the box kept in registers, the ends of quadratic pieces in half
// units (a point doubled, or the sum of two: floor and ceil of half of one
// are shifts) and their extremes solved only where the control point leaves
// the box of the ends. False, with `acc` left as it was, for an outline with
// a node that is none of move, line, curve and off-curve point: those take
// BoxOfNodes.
template <int kLayers, class Place>
bool BoxOfLayerOf(const CONTOUR* c, int layer, BoxAcc& acc, Place place) {
  const int L = kLayers ? kLayers : c->layers;
  if (kLayers) layer = 0;
  const int n = c->nodeCount;
  const uint16_t* at = c->buffer;
  auto point = [&](const NODE* node, int p) { return place(node->X(p, layer, L), node->Y(p, layer, L)); };
  int32_t l = acc.l, t = acc.t, r = acc.r, b = acc.b;
  auto add = [&](LONGPOINT p) {
    l = std::min(l, p.x), t = std::min(t, p.y);
    r = std::max(r, p.x), b = std::max(b, p.y);
  };
  // Half of a doubled coordinate, rounded down and up.
  auto addHalves = [&](LONGPOINT p2) {
    l = std::min(l, p2.x >> 1), t = std::min(t, p2.y >> 1);
    r = std::max(r, (p2.x + 1) >> 1), b = std::max(b, (p2.y + 1) >> 1);
  };
  // The contour's first node, the node before (its point and type) and
  // the point a curve starts from (not yet in the box before the first
  // node, or after an off-curve point).
  LONGPOINT start, last, prev;
  int startType = 0, lastType = 0;
  bool prevIn = false, solved = false;
  for (int i = 0; i < n && at; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(at);
    at += node->Size(L) / 2;
    const int type = node->Type();
    if (type != nMOVE && type != nLINE && type != nCURVE && type != nOFF) return false;
    const LONGPOINT p = point(node, 0);
    if (i == 0 || type == nMOVE) start = p, startType = type;
    if (type == nCURVE) {
      const LONGPOINT c1 = point(node, 1), c2 = point(node, 2);
      if (!prevIn) add(prev);
      add(p);
      if (!(c1.x >= l && c1.x <= r && c2.x >= l && c2.x <= r && c1.y >= t && c1.y <= b && c2.y >= t && c2.y <= b)) {
        BoxAcc box{l, t, r, b};
        AddCurveExtremes(box, prev, c1, c2, p);
        l = box.l, t = box.t, r = box.r, b = box.b;
        solved = true;
      }
      prevIn = true;
    } else if (type == nOFF && i > 0) {
      const NODE* next = i + 1 < n ? reinterpret_cast<const NODE*>(at) : nullptr;
      const bool closing = !next || next->Type() == nMOVE;
      const LONGPOINT after = closing ? start : point(next, 0);
      const int afterType = closing ? startType : next->Type();
      const LONGPOINT s2 = lastType == nOFF ? LONGPOINT(last.x + p.x, last.y + p.y) : LONGPOINT(2 * last.x, 2 * last.y);
      const LONGPOINT e2 =
          afterType == nOFF ? LONGPOINT(after.x + p.x, after.y + p.y) : LONGPOINT(2 * after.x, 2 * after.y);
      // The piece's start is in the box already: the node before's point,
      // or the end of the piece before (a run's implied point), but after
      // an off-curve point that opens the outline. So is an end on the
      // curve, or will be: the node after's point, or the contour's first.
      if (lastType == nOFF && i == 1) addHalves(s2);
      if (afterType == nOFF) addHalves(e2);
      if (!(2 * p.x >= std::min(s2.x, e2.x) && 2 * p.x <= std::max(s2.x, e2.x) && 2 * p.y >= std::min(s2.y, e2.y) &&
            2 * p.y <= std::max(s2.y, e2.y))) {
        BoxAcc box{l, t, r, b};
        AddQuadraticExtremes(box, DP(s2.x * 0.5, s2.y * 0.5), DP::FromLong(p), DP(e2.x * 0.5, e2.y * 0.5));
        l = box.l, t = box.t, r = box.r, b = box.b;
        solved = true;
      }
      prevIn = false;
    } else {
      add(p);
      prevIn = true;
    }
    last = prev = p;
    lastType = type;
  }
  acc.l = l, acc.t = t, acc.r = r, acc.b = b;
  acc.solved |= solved;
  return true;
}

// BoxOfLayerOf for an outline of moves, lines and cubic curves alone (most
// PostScript outlines), in fewer steps still. False, with `acc` left as it
// was (but for `solved`), at the first off-curve point.
//
// The point a curve starts from is the one of the node before, in the box
// already, but for a curve that comes first: it starts from (0, 0), put in
// the box before the walk. A curve's end then goes in alone, and only the
// rare curve whose controls leave the box reads its points again to find
// its extremes.
template <int kLayers, class Place>
bool BoxOfCubicLayerOf(const CONTOUR* c, int layer, BoxAcc& acc, Place place) {
  const int L = kLayers ? kLayers : c->layers;
  if (kLayers) layer = 0;
  const uint16_t* at = c->buffer;
  auto point = [layer, L, place](const NODE* node, int p) { return place(node->X(p, layer, L), node->Y(p, layer, L)); };
  int32_t l = acc.l, t = acc.t, r = acc.r, b = acc.b;
  const int n = c->nodeCount;
  {
    const uint16_t* first = at;
    for (int i = 0; i < n && first; ++i) {
      const NODE* node = reinterpret_cast<const NODE*>(first);
      const int type = node->Type();
      if (type == nCURVE) {
        l = std::min(l, 0), t = std::min(t, 0), r = std::max(r, 0), b = std::max(b, 0);
        break;
      }
      if (type == nMOVE || type == nLINE || type == nOFF) break;
      first += node->Size(L) / 2;
    }
  }
  // Where a control leaves the box: the curve's extremes, from the point
  // it starts from.
  auto extremes = [point](const NODE* node, LONGPOINT from, BoxAcc& box) __attribute__((noinline)) {
    AddCurveExtremes(box, from, point(node, 1), point(node, 2), point(node, 0));
  };
  int32_t px = 0, py = 0;  // the point a curve starts from
  for (int i = 0; i < n && at; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(at);
    at += node->Size(L) / 2;
    const int type = node->Type();
    if (type == nCURVE) {
      const LONGPOINT p = point(node, 0);
      l = std::min(l, p.x), t = std::min(t, p.y);
      r = std::max(r, p.x), b = std::max(b, p.y);
      const LONGPOINT c1 = point(node, 1), c2 = point(node, 2);
      // Within [l, r] as one unsigned comparison of the distance from l,
      // modulo 2^32 (exact for any l <= r: the end is in the box).
      const uint32_t w = uint32_t(r) - uint32_t(l), h = uint32_t(b) - uint32_t(t);
      if (__builtin_expect((uint32_t(c1.x) - uint32_t(l) > w) | (uint32_t(c2.x) - uint32_t(l) > w) |
                               (uint32_t(c1.y) - uint32_t(t) > h) | (uint32_t(c2.y) - uint32_t(t) > h),
                           0)) {
        BoxAcc box{l, t, r, b};
        extremes(node, LONGPOINT(px, py), box);
        l = box.l, t = box.t, r = box.r, b = box.b;
        acc.solved = true;  // told even where the walk stops at an off-curve point
      }
      px = p.x, py = p.y;
    } else if (type == nMOVE || type == nLINE) {
      const LONGPOINT p = point(node, 0);
      l = std::min(l, p.x), t = std::min(t, p.y);
      r = std::max(r, p.x), b = std::max(b, p.y);
      px = p.x, py = p.y;
      if (type == nMOVE && (i + 1 == n || reinterpret_cast<const NODE*>(at)->Type() == nMOVE)) acc.stray = true;
    } else if (type == nOFF) {
      return false;
    } else {
      acc.stray = true;
    }
  }
  acc.l = l, acc.t = t, acc.r = r, acc.b = b;
  acc.cubic = true;
  return true;
}

// The points where they are.
struct UNPLACED {
  LONGPOINT operator()(int16_t x, int16_t y) const { return LONGPOINT(x, y); }
};

#if defined(__SSE2__)
// BoxOfCubicLayerOf for the unplaced points of a one-layer outline (what
// measuring a font's glyphs reads most), the box kept as 16-bit lanes in
// one vector: x and y of its high corner in turn in the low half, and of
// its low corner, inverted (~v, which orders the other way round without
// overflow), in the high half. A point goes in with one max, and a curve's
// two controls, side by side and inverted alike, are tested against the
// box with one comparison. The points are 16-bit numbers: a box from `acc`
// beyond them is clamped to their range, which tests them and adds them
// alike, and merged back at the end.
bool BoxOfCubicRecords(const CONTOUR* c, BoxAcc& acc) {
  const uint16_t* at = c->buffer;
  const int n = c->nodeCount;
  bool any = false;  // (0, 0) went in: a curve comes first, which starts there
  {
    const uint16_t* first = at;
    for (int i = 0; i < n && first; ++i) {
      const int type = *first & 0xFF;
      if (type == nCURVE) {
        any = true;
        break;
      }
      if (type == nMOVE || type == nLINE || type == nOFF) break;
      first += 1 + 2 * (*first & 0x0F);
    }
  }
  auto clamp16 = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  // The high half inverted.
  const __m128i invert = _mm_set_epi32(-1, -1, 0, 0);
  auto corners = [invert](int16_t l, int16_t t, int16_t r, int16_t b) {
    return _mm_xor_si128(_mm_setr_epi16(r, b, r, b, l, t, l, t), invert);
  };
  auto point = [invert](const int16_t* xy) {
    int v;
    std::memcpy(&v, xy, sizeof v);
    return _mm_xor_si128(_mm_shuffle_epi32(_mm_cvtsi32_si128(v), 0), invert);
  };
  __m128i box = corners(clamp16(acc.l), clamp16(acc.t), clamp16(acc.r), clamp16(acc.b));
  if (any) box = _mm_max_epi16(box, invert);  // (0, 0) inverted high
  auto minX = [&] { return int16_t(~_mm_extract_epi16(box, 4)); };
  auto minY = [&] { return int16_t(~_mm_extract_epi16(box, 5)); };
  auto maxX = [&] { return int16_t(_mm_extract_epi16(box, 0)); };
  auto maxY = [&] { return int16_t(_mm_extract_epi16(box, 1)); };
  const int16_t* from = nullptr;  // the point a curve starts from, (0, 0) when none
  for (int i = 0; i < n && at; ++i) {
    const uint16_t header = *at;
    const int16_t* xy = reinterpret_cast<const int16_t*>(at + 1);
    at += 1 + 2 * (header & 0x0F);
    const int type = header & 0xFF;
    if (type == nCURVE) {
      box = _mm_max_epi16(box, point(xy));
      // The controls twice, the second time inverted, tested against the box.
      const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(xy + 2));
      const __m128i controls = _mm_xor_si128(_mm_unpacklo_epi64(two, two), invert);
      if (__builtin_expect(_mm_movemask_epi8(_mm_cmpgt_epi16(controls, box)) != 0, 0)) {
        BoxAcc solved{minX(), minY(), maxX(), maxY()};
        AddCurveExtremes(solved, from ? LONGPOINT(from[0], from[1]) : LONGPOINT(0, 0), LONGPOINT(xy[2], xy[3]),
                         LONGPOINT(xy[4], xy[5]), LONGPOINT(xy[0], xy[1]));
        box = corners(clamp16(solved.l), clamp16(solved.t), clamp16(solved.r), clamp16(solved.b));
        acc.solved = true;  // told even where the walk stops at an off-curve point
      }
      from = xy;
    } else if (type == nMOVE || type == nLINE) {
      // A move that draws nothing: the node before this move (a record of
      // one point, just before it) a move too.
      if (type == nMOVE && from == xy - 3 && (uint16_t(from[-1]) & 0xFF) == nMOVE) acc.stray = true;
      box = _mm_max_epi16(box, point(xy));
      from = xy;
    } else if (type == nOFF) {
      return false;
    } else {
      acc.stray = true;
    }
  }
  // So is a move that comes last: the last point read, in a record of one.
  if (from && from + 2 == reinterpret_cast<const int16_t*>(at) && (uint16_t(from[-1]) & 0xFF) == nMOVE)
    acc.stray = true;
  acc.cubic = true;
  // A point went in where one was read (`from` is set with each, a curve
  // that comes first among them).
  if (from) {
    acc.l = std::min<int32_t>(acc.l, minX());
    acc.t = std::min<int32_t>(acc.t, minY());
    acc.r = std::max<int32_t>(acc.r, maxX());
    acc.b = std::max<int32_t>(acc.b, maxY());
  }
  return true;
}
#endif

template <class Place>
bool BoxOfLayer(const CONTOUR* c, int layer, BoxAcc& acc, Place place) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Place, UNPLACED>)
    if (c->layers == 1) return BoxOfCubicRecords(c, acc) || BoxOfLayerOf<1>(c, layer, acc, place);
#endif
  if (c->layers == 1) return BoxOfCubicLayerOf<1>(c, layer, acc, place) || BoxOfLayerOf<1>(c, layer, acc, place);
  return BoxOfCubicLayerOf<0>(c, layer, acc, place) || BoxOfLayerOf<0>(c, layer, acc, place);
}

// Adds the box of each of the glyph's components, placed where the glyph
// puts it and measured by `box(component, out)`.
template <class ComponentBox>
void AddComponentBoxes(const GLYPH& glyph, const EXARRAY<GLYPH*>* glyphs, BoxAcc& acc, ComponentBox box) {
  if (!glyphs || !glyph.components) return;
  for (int i = 0; i < glyph.components->count; ++i) {
    std::unique_ptr<GLYPH> t(glyph.components->data[i].GetTransformedGlyph(glyphs));
    if (!t) continue;
    __RECT<short> b;
    box(*t, &b);
    acc.Add(b);
  }
}

uint32_t SlantPoint(uint32_t p, double slant) {
  if (slant == 0) return p;
  const SP s = SP::FromPacked(p);
  return SP(Wrap16(s.x + RoundToLong(s.y * slant)), s.y).Get();
}

const CONTOUR* RealOutline(const GLYPH* g, int flags) { return ((flags & 1) && g->maskShown && g->mask) ? g->mask : g; }

// The walk's filter of the measures: open contours stay out of them while
// the editor does not fill them.
int OpenContourFilter(const OPTIONS& preferences) { return preferences.EditNotFillOpen ? 1 : 0; }

const GLYPH* ComponentBase(const EXARRAY<GLYPH*>* glyphs, const SEACDATA& d) {
  return d.index < 0 || d.index >= glyphs->count ? nullptr : glyphs->data[d.index];
}

// Whether the outline decomposing `base` gives (its real outline, then its
// components' as far as decomposing follows them, from `depth` on) can be
// measured part by part: every part of `layers` layers, starting with a
// move, so that no contour runs from one part into the next.
bool MeasuredByParts(const GLYPH* base, const EXARRAY<GLYPH*>* glyphs, int layers, int depth) {
  const CONTOUR* src = RealOutline(base, 1);
  if (src->layers != layers || (src->nodeCount > 0 && (!src->buffer || src->GetNode(0)->Type() != nMOVE))) return false;
  if (!base->components || depth >= kNestedComponentDepth) return true;
  if (base->error || src->error) return false;  // the copy would take no parts in
  for (int i = 0; i < base->components->count; ++i)
    if (const GLYPH* inner = ComponentBase(glyphs, base->components->data[i]))
      if (!MeasuredByParts(inner, glyphs, layers, depth + 1)) return false;
  return true;
}

// A box of points moved by `dx`, `dy`, where none of them saturates: the
// moved box stays in range.
bool MovedBox(__RECT<short>& box, int64_t dx, int64_t dy) {
  if (box.left + dx < INT16_MIN || box.right + dx > INT16_MAX || box.top + dy < INT16_MIN ||
      box.bottom + dy > INT16_MAX)
    return false;
  box.left = int16_t(box.left + dx), box.right = int16_t(box.right + dx);
  box.top = int16_t(box.top + dy), box.bottom = int16_t(box.bottom + dy);
  return true;
}

// The points of that outline, placed as the decomposed copy places them:
// through each component's transform in turn, innermost first
// (`chain[depth]` places `base`), rounding at each. An outline whose box
// was measured before (see AddComponentLayerBoxes) and that each
// transform only shifts takes that box, shifted in turn.
void AddPlacedParts(const GLYPH* base, const EXARRAY<GLYPH*>* glyphs, const SEACDATA* const* chain, int depth,
                    int layer, double slant, BoxAcc& acc, const GLYPH::MEASUREDBOXES* measured) {
  const CONTOUR* src = RealOutline(base, 1);
  const int L = src->layers;
  const bool known = measured && slant == 0 && L == 1 && !(base->components && base->components->count > 0) &&
                     measured->movesWithShift[chain[depth]->index];
  if (known) {
    __RECT<short> box = measured->box[size_t(chain[depth]->index) * measured->stride];
    bool moved = true;
    for (int k = depth; k >= 0 && moved && !box.IsEmpty(); --k) {
      int64_t dx, dy;
      moved = PlacementShift(*chain[k], 0, &dx, &dy) && MovedBox(box, dx, dy);
    }
    if (moved) {
      acc.Add(box);
      return;
    }
  }
  auto placed = [&](int16_t x, int16_t y) {
    for (int k = depth; k >= 0; --k) PlacedPoint(*chain[k], layer, x, y, &x, &y);
    return LONGPOINT(x, y);
  };
  if (slant != 0 || !BoxOfLayer(src, layer, acc, placed))
    BoxOfNodes(src, acc, [&](const NODE* n, uint32_t* pts) {
      for (int p = 0; p < n->PointCount(); ++p) {
        const LONGPOINT q = placed(n->X(p, layer, L), n->Y(p, layer, L));
        pts[p] = SlantPoint(SP(int16_t(q.x), int16_t(q.y)).Get(), slant);
      }
    });
  if (!base->components || depth >= kNestedComponentDepth) return;
  const SEACDATA* inner[kNestedComponentDepth + 1];
  std::copy(chain, chain + depth + 1, inner);
  for (int i = 0; i < base->components->count; ++i) {
    const SEACDATA& d = base->components->data[i];
    if (const GLYPH* next = ComponentBase(glyphs, d)) {
      inner[depth + 1] = &d;
      AddPlacedParts(next, glyphs, inner, depth + 1, layer, slant, acc, measured);
    }
  }
}

// AddComponentBoxes for the box of one layer: each component's points are
// placed as SEACDATA::GetTransformedGlyph places them, without the copy of
// the whole glyph.
void AddComponentLayerBoxes(const GLYPH& glyph, const EXARRAY<GLYPH*>* glyphs, BoxAcc& acc, int layer, double slant,
                            const GLYPH::MEASUREDBOXES* measured) {
  if (!glyphs || !glyph.components) return;
  for (int i = 0; i < glyph.components->count; ++i) {
    const SEACDATA& d = glyph.components->data[i];
    if (d.index < 0 || d.index >= glyphs->count || !glyphs->data[d.index]) continue;
    // The transformed copy works on the real outline, which a shown mask
    // keeps.
    const GLYPH* base = glyphs->data[d.index];
    if (base->components && base->components->count > 0) {
      // A composite of composites: its decomposed copy's box, measured
      // from the parts in place where they allow it.
      const int L = RealOutline(base, 1)->layers;
      if (L <= kMaxLayers && MeasuredByParts(base, glyphs, L, 0)) {
        const SEACDATA* chain[1] = {&d};
        BoxAcc part;
        AddPlacedParts(base, glyphs, chain, 0, std::clamp(layer, 0, L - 1), slant, part, measured);
        acc.Add(part.Box());
        continue;
      }
      std::unique_ptr<GLYPH> t(d.GetTransformedGlyph(glyphs));
      if (!t) continue;
      __RECT<short> b;
      t->GetBoundingBox(std::clamp(layer, 0, t->layers - 1), &b, nullptr, slant, 0);
      acc.Add(b);
      continue;
    }
    const CONTOUR* src = RealOutline(base, 1);
    const int L = src->layers;
    const int l = std::clamp(layer, 0, L - 1);
    const int cl = std::min(l, 15);
    BoxAcc part;
    // Most components are only shifted: the shift is found once.
    int64_t dx, dy;
    const bool shifted = PlacementShift(d, cl, &dx, &dy);
    // A box measured before moves with the points while none of them
    // saturates, which none does while the moved box stays in range.
    if (measured && shifted && slant == 0 && L == 1 && measured->movesWithShift[d.index]) {
      __RECT<short> known = measured->box[size_t(d.index) * measured->stride];
      if (known.IsEmpty() || MovedBox(known, dx, dy)) {
        acc.Add(known);
        continue;
      }
    }
    auto shift = [dx, dy](int16_t x, int16_t y) {
      return LONGPOINT(Saturate16(int64_t(x) + dx), Saturate16(int64_t(y) + dy));
    };
    auto placed = [&](int16_t x, int16_t y) {
      int16_t px, py;
      PlacedPoint(d, cl, x, y, &px, &py);
      return LONGPOINT(px, py);
    };
    if (slant != 0 || !(shifted ? BoxOfLayer(src, l, part, shift) : BoxOfLayer(src, l, part, placed)))
      BoxOfNodes(src, part, [&](const NODE* n, uint32_t* pts) {
        for (int p = 0; p < n->PointCount(); ++p) {
          const LONGPOINT q = placed(n->X(p, l, L), n->Y(p, l, L));
          pts[p] = SlantPoint(SP(int16_t(q.x), int16_t(q.y)).Get(), slant);
        }
      });
    acc.Add(part.Box());
  }
}

}  // namespace

// ---- Point functions ---------------------------------------------------------

uint32_t ScalePointCallback(uint32_t point, const double* p, uint32_t reference) {
  const SP s = SP::FromPacked(point);
  const double cx = PackedX(reference) / 2.0, cy = PackedY(reference) / 2.0;
  return SP(RoundToShort(cx + (s.x - cx) * p[0]), RoundToShort(cy + (s.y - cy) * p[1])).Get();
}

uint32_t SkewPointCallback(uint32_t point, const double* p, uint32_t reference) {
  const SP s = SP::FromPacked(point);
  const double cx = PackedX(reference) / 2.0, cy = PackedY(reference) / 2.0;
  return SP(Wrap16(TruncToLong(s.x + (s.y - cy) * p[0])), Wrap16(TruncToLong(s.y + (s.x - cx) * p[1]))).Get();
}

uint32_t RotatePointCallback(uint32_t point, const double* p, uint32_t reference) {
  const SP s = SP::FromPacked(point);
  const double cx = PackedX(reference) / 2.0, cy = PackedY(reference) / 2.0;
  const double sn = p[0], k = p[1];
  return SP(RoundToShort(cx + (s.x - cx) * k - (s.y - cy) * sn), RoundToShort(cy + (s.y - cy) * k + (s.x - cx) * sn))
      .Get();
}

uint32_t OffsetPointCallback(uint32_t point, const double*, uint32_t reference) {
  return SP::Add(SP::FromPacked(point), SP::FromPacked(reference)).Get();
}

void NormalizeDoubleVector(double v[2]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (l > 0.1) {
    v[0] /= l;
    v[1] /= l;
  }
}

int IntervalsOverlap(int a1, int a2, int b1, int b2) {
  if (a1 > a2) std::swap(a1, a2);
  if (b1 > b2) std::swap(b1, b2);
  return a1 <= b2 && b1 <= a2 ? 1 : 0;
}

// ---- Boxes -------------------------------------------------------------------

void GLYPH::GetBoundingBox(int layer, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs, double slant,
                           int flags) const {
  GetBoundingBox(layer, box, glyphs, slant, flags, nullptr, nullptr);
}

void GLYPH::GetBoundingBox(int layer, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs, double slant, int flags,
                           const MEASUREDBOXES* measured, bool* movesWithShift, bool* leftIsLeastX) const {
  if (movesWithShift) *movesWithShift = false;
  if (leftIsLeastX) *leftIsLeastX = false;
  layer = std::clamp(layer, 0, layers - 1);
  BoxAcc acc;
  AddComponentLayerBoxes(*this, glyphs, acc, layer, slant, measured);
  const CONTOUR* src = RealOutline(this, flags);
  const int L = src->layers;
  const int sl = std::min(layer, L - 1);
  if (slant == 0 && BoxOfLayer(src, sl, acc, UNPLACED())) {
    *box = acc.Box();
    // The box a component of this outline gets (see AddComponentLayerBoxes).
    if (movesWithShift || leftIsLeastX) {
      const bool ofPoints = (flags & 1) && L == 1 && !(components && components->count > 0) && !acc.solved &&
                            (src->nodeCount == 0 || (src->buffer && (src->buffer[0] & 0xFF) == nMOVE));
      if (movesWithShift) *movesWithShift = ofPoints;
      if (leftIsLeastX) *leftIsLeastX = ofPoints && acc.cubic && !acc.stray && src->nodeCount > 0;
    }
    return;
  }
  BoxOfNodes(src, acc, [&](const NODE* n, uint32_t* pts) {
    for (int p = 0; p < n->PointCount(); ++p) pts[p] = SlantPoint(n->GetPoint(p, sl, L), slant);
  });
  *box = acc.Box();
}

void GLYPH::GetBlendedBoundingBox(const DRAWPARAMS* params, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs,
                                  double slant, int flags) const {
  BoxAcc acc;
  AddComponentBoxes(*this, glyphs, acc, [&](const GLYPH& t, __RECT<short>* b) {
    t.GetBlendedBoundingBox(params, b, nullptr, slant, flags);
  });
  const CONTOUR* src = RealOutline(this, flags);
  BoxOfNodes(src, acc, [&](const NODE* n, uint32_t* pts) { params->NodeToDevice(n, pts, src->layers, slant); });
  *box = acc.Box();
}

__RECT<short> GLYPH::AccumulateComponentsBox(DRAWPARAMS* params, const EXARRAY<GLYPH*>* glyphs, double slant,
                                             int flags) const {
  params->EmptyRect();
  if (glyphs && components) {
    for (int c = 0; c < components->count; ++c) {
      const SEACDATA& s = components->data[c];
      if (s.index < 0 || s.index >= glyphs->count || !glyphs->data[s.index]) continue;
      const GLYPH* g = glyphs->data[s.index];
      const CONTOUR* src = RealOutline(g, flags);
      const int L = src->layers;
      for (int i = 0; i < src->nodeCount; ++i) {
        NODE n;
        NODE::Copy(&n, src->GetNode(i), L);
        for (int p = 0; p < n.PointCount(); ++p)
          for (int l = 0; l < L && l < 16; ++l) {
            int16_t x, y;
            PlacedPoint(s, l, n.X(p, l, L), n.Y(p, l, L), &x, &y);
            n.SetXY(p, l, L, x, y);
          }
        params->AddNodeToRect(&n, L, slant);
      }
    }
  }
  const CONTOUR* own = RealOutline(this, flags);
  for (int i = 0; i < own->nodeCount; ++i) params->AddNodeToRect(own->GetNode(i), own->layers, slant);
  return params->bounds;
}

void GLYPH::GetBoxWithComponents(const DRAWPARAMS* params, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs,
                                 double slant, int flags) const {
  BoxAcc acc;
  if (params->layer < 0) {
    DRAWPARAMS p(-1, params->weights, params->options, nullptr, params->layerMask);
    p.preferences = params->preferences;
    acc.Add(AccumulateComponentsBox(&p, glyphs, slant, flags));
  } else {
    for (int l = 0; l < layers; ++l) {
      if (l != params->layer && !(params->layerMask & (1u << l))) continue;
      DRAWPARAMS p(l, params->weights, params->options, nullptr, params->layerMask);
      p.preferences = params->preferences;
      acc.Add(AccumulateComponentsBox(&p, glyphs, slant, flags));
    }
  }
  *box = acc.Box();
}

// ---- Measuring ---------------------------------------------------------------

int GLYPH::MeasureExtremes(int layer, int height, int* minX, int* maxX, const EXARRAY<GLYPH*>* glyphs,
                           const OPTIONS& preferences) const {
  if (glyphs && components && components->count) {
    GLYPH copy(*this);
    copy.Decompose(glyphs, 0);
    return copy.MeasureExtremes(layer, height, minX, maxX, nullptr, preferences);
  }
  BAR_ITERATOR bar(height);
  RENDER_CONTOUR_ITERATOR render(&bar);
  Walk(&render, std::clamp(layer, 0, layers - 1), 0, OpenContourFilter(preferences));
  if (!bar.Found()) return 0;
  if (minX) *minX = bar.minimum;
  if (maxX) *maxX = bar.maximum;
  return 1;
}

void GLYPH::MeasureBand(int layer, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs, int h1, int h2, int flags,
                        const OPTIONS& preferences) const {
  box->SetEmpty();
  if (glyphs && components && components->count) {
    GLYPH copy(*this);
    copy.Decompose(glyphs, 0);
    copy.MeasureBand(layer, box, nullptr, h1, h2, flags, preferences);
    return;
  }
  const CONTOUR* src = RealOutline(this, flags);
  LIMIT_ITERATOR limit(h1, h2);
  RENDER_CONTOUR_ITERATOR render(&limit);
  src->Walk(&render, std::clamp(layer, 0, src->layers - 1), 0, OpenContourFilter(preferences));
  if (!limit.Found()) return;
  *box =
      __RECT<short>(Wrap16(limit.minimum), Wrap16(std::min(h1, h2)), Wrap16(limit.maximum), Wrap16(std::max(h1, h2)));
}

// ---- Points on segments ------------------------------------------------------

namespace {

// The quadratic around off-curve node i with points taken by `pt(node)`.
template <class Pt>
int QuadAround(const CONTOUR* c, int i, LONGPOINT out[3], Pt pt) {
  if (i <= 0 || i >= c->nodeCount) return 0;
  const NODE* n = c->GetNode(i);
  if (n->Type() != nOFF) return 0;
  int next = i + 1;
  if (i == c->nodeCount - 1 || c->GetNode(next)->Type() == nMOVE) next = c->GetContourStart(i);
  const NODE* pn = c->GetNode(i - 1);
  const NODE* nn = c->GetNode(next);
  if (nn->Type() == nCURVE) return 0;
  const LONGPOINT p = pt(n);
  auto mid = [&](LONGPOINT q) { return (DP::FromLong(LONGPOINT::Add(q, p)) * 0.5).Round(); };
  out[0] = pn->Type() == nOFF ? mid(pt(pn)) : pt(pn);
  out[1] = p;
  out[2] = nn->Type() == nOFF ? mid(pt(nn)) : pt(nn);
  return 1;
}

}  // namespace

int GLYPH::GetQuadraticSegment(LONGPOINT out[3], int i, int layer) const {
  const int l = std::clamp(layer, 0, layers - 1);
  return QuadAround(this, i, out, [&](const NODE* n) { return LONGPOINT(n->X(0, l, layers), n->Y(0, l, layers)); });
}

uint32_t GLYPH::PointOnSegment(int layer, const WEIGHTVECTOR* weights, int i, int pointNumber, double t,
                               double* normal) const {
  if (i < 0 || i >= nodeCount) return 0;
  auto pts = [&](const NODE* n, uint32_t* out) { NODE::GetLayerPoints(n, out, layers, layer, weights); };
  auto pt0 = [&](const NODE* n) {
    uint32_t o[3 * kMaxLayers];
    pts(n, o);
    return Long(o[0]);
  };
  const NODE* n = GetNode(i);
  uint32_t own[3 * kMaxLayers];
  pts(n, own);
  const LONGPOINT p0 = Long(own[0]);
  LONGPOINT prev = i > 0 ? pt0(GetNode(i - 1)) : p0;
  const int type = n->Type();
  auto lineAt = [&](LONGPOINT a, LONGPOINT b) {
    const VECTOR v(a, b);
    if (normal) {
      double d[2] = {double(b.y - a.y), double(a.x - b.x)};
      NormalizeDoubleVector(d);
      normal[0] = d[0];
      normal[1] = d[1];
    }
    return v.PointAtInt(t);
  };
  auto pack = [](LONGPOINT p) { return PackShortPoint(p.x, p.y); };
  if (type == nMOVE) prev = pt0(GetNode(GetContourEnd(i)));
  if (pointNumber == 3) return pack(lineAt(prev, p0));
  if (type == nMOVE || type == nLINE) {
    const LONGPOINT r = lineAt(prev, p0);
    return t == 1.0 ? own[std::clamp(pointNumber, 0, n->PointCount() - 1)] : pack(r);
  }
  if (type == nCURVE) {
    const CURVE c(prev, Long(own[1]), Long(own[2]), p0);
    if (normal) {
      const DP u = c.UnitNormalAt(t);
      normal[0] = u.x;
      normal[1] = u.y;
    }
    return t == 1.0 ? own[std::clamp(pointNumber, 0, 2)] : pack(c.PointAt(t));
  }
  if (type == nOFF) {
    LONGPOINT q[3];
    if (QuadAround(this, i, q, pt0)) {
      const SHORTSPLINE s(q[0], q[1], q[2]);
      if (normal) {
        const DP u = s.UnitNormalAt(t);
        normal[0] = u.x;
        normal[1] = u.y;
      }
      return t == 1.0 ? own[0] : pack(s.PointAt(t));
    }
  }
  return own[0];
}

// ---- Point functions over the whole glyph ------------------------------------

void GLYPH::ApplyPointFunction(int layer, PointFunction f, const double* params, uint32_t ref, int flags) {
  if (layer < 0) {
    for (int l = 0; l < layers; ++l) ApplyPointFunction(l, f, params, ref, flags);
    return;
  }
  if (layer >= layers) return;
  auto apply = [&](uint32_t p) { return f(p, params, ref); };
  auto applyContour = [&](CONTOUR* c) {
    for (int i = 0; i < c->nodeCount; ++i) {
      NODE* n = c->GetNode(i);
      for (int p = 0; p < n->PointCount(); ++p)
        n->SetPoint(p, layer, c->layers, apply(n->GetPoint(p, layer, c->layers)));
    }
  };
  applyContour(this);
  if (components)
    for (int c = 0; c < components->count; ++c)
      components->data[c].shift[layer] = apply(components->data[c].shift[layer]);
  if ((flags & 16) && image.HasContent()) {
    const uint32_t a = apply(PackShortPoint(image_rect[0], image_rect[1]));
    const uint32_t b = apply(PackShortPoint(image_rect[2], image_rect[3]));
    image_rect[0] = PackedX(a);
    image_rect[1] = PackedY(a);
    image_rect[2] = PackedX(b);
    image_rect[3] = PackedY(b);
  }
  if ((flags & 64) && mask && layer < mask->layers) applyContour(mask);
  const int16_t rx = PackedX(ref), ry = PackedY(ref);
  if ((flags & 1) && hints) {
    for (int kind = 1; kind <= 2; ++kind) {
      EXARRAY<SHINT>* arr = hints->Hints(kind);
      for (int i = 0; i < arr->count; ++i) {
        SHINT* all = arr->data + static_cast<size_t>(i) * hints->layers;
        bool ghost = true;
        for (int l = 0; l < hints->layers; ++l) ghost &= all[l].width == -20 || all[l].width == -21;
        SHINT& h = all[layer];
        const uint32_t a = kind == 1 ? apply(PackShortPoint(rx, h.position)) : apply(PackShortPoint(h.position, ry));
        const uint32_t b = kind == 1 ? apply(PackShortPoint(rx, h.position + h.width))
                                     : apply(PackShortPoint(h.position + h.width, ry));
        const int p1 = kind == 1 ? PackedY(a) : PackedX(a);
        const int p2 = kind == 1 ? PackedY(b) : PackedX(b);
        h.position = static_cast<int16_t>(p1);
        if (!ghost) h.width = static_cast<int16_t>(p2 - p1);
      }
    }
  }
  if ((flags & 4) && guides) {
    for (int kind = 1; kind <= 2; ++kind) {
      EXARRAY<SHINT>* arr = guides->Guides(kind);
      if (!arr) continue;
      for (int i = 0; i < arr->count; ++i) {
        SHINT& g = arr->data[static_cast<size_t>(i) * guides->layers + layer];
        g.position =
            kind == 1 ? PackedY(apply(PackShortPoint(rx, g.position))) : PackedX(apply(PackShortPoint(g.position, ry)));
      }
    }
  }
  if (flags & 2) {
    const uint32_t o = apply(0);
    const uint32_t a = apply(PackShortPoint(1000, 1000));
    const double factor = (PackedX(a) - PackedX(o)) / 1000.0;
    const uint32_t adv = apply(PackShortPoint(metrics[layer][0], metrics[layer][1]));
    metrics[layer][0] = static_cast<int16_t>(PackedX(adv) - PackedX(o));
    metrics[layer][1] = static_cast<int16_t>(PackedY(adv) - PackedY(o));
    if (kernValues)
      for (int k = 0; k < kernRight.count; ++k) {
        short* v = kernValues->data + static_cast<size_t>(k) * layers + layer;
        *v = static_cast<short>(RoundToLong(*v * factor));
      }
    const uint32_t r = apply(PackShortPoint(rpoint[0], rpoint[1]));
    rpoint[0] = PackedX(r);
    rpoint[1] = PackedY(r);
    if (otdata) {
      for (int k = 0; k < otdata->anchors.count; ++k) {
        OTANCHOR& an = otdata->anchors.data[k];
        const uint32_t p = apply(PackShortPoint(an.positions[layer][0], an.positions[layer][1]));
        an.positions[layer][0] = PackedX(p);
        an.positions[layer][1] = PackedY(p);
        an.x.value = static_cast<int16_t>(an.positions[0][0]);
        an.y.value = static_cast<int16_t>(an.positions[0][1]);
      }
      for (int k = 0; k < otdata->carets.count; ++k)
        otdata->carets.data[k].value = PackedX(apply(PackShortPoint(otdata->carets.data[k].value, 0)));
    }
    const SP so = SP::FromPacked(o);
    if (so.x || so.y) Shift(layer, SP(Wrap16(-so.x), Wrap16(-so.y)).Get(), (flags & 64) ? 0 : 1);
  }
}

void GLYPH::Transform(int layer, double sx, double sy, uint32_t ref, int flags) {
  if (!(flags & 32)) ClearTrueTypeCaches();
  const double p[2] = {sx, sy};
  ApplyPointFunction(layer, ScalePointCallback, p, ref, flags);
}

void GLYPH::Skew(int layer, double kx, double ky, uint32_t ref, int flags) {
  if (!(flags & 32)) ClearTrueTypeCaches();
  const double p[2] = {kx, ky};
  ApplyPointFunction(layer, SkewPointCallback, p, ref, flags);
}

void GLYPH::TransformRotate(int layer, double sine, double cosine, uint32_t ref, int flags) {
  if (!(flags & 32)) ClearTrueTypeCaches();
  const double p[2] = {sine, cosine};
  ApplyPointFunction(layer, RotatePointCallback, p, ref, flags);
}

// ---- FLATTENER ---------------------------------------------------------------

FLATTENER::FLATTENER(const GLYPH* g, const DRAWPARAMS* p, const __RECT<long>* c, int* out, double s, uint16_t f,
                     CurveFilter cf, void* ctx)
    : glyph(g), params(p), clip(c), pointCountOut(out), slant(s), flags(f), filter(cf), filterContext(ctx) {}

FLATTENER::~FLATTENER() { std::free(buffer); }

void FLATTENER::AddPoint(LONGPOINT p) {
  if (failed) return;
  if (points >= capacity) {
    void* b = std::realloc(buffer, sizeof(LONGPOINT) * static_cast<size_t>(capacity + 2048));
    if (!b) {
      failed = true;
      return;
    }
    buffer = static_cast<LONGPOINT*>(b);
    capacity += 2048;
  }
  buffer[points++] = p;
  ++contourPoints;
}

void FLATTENER::Subdivide(const DP c[4]) {
  const DP m01 = (c[0] + c[1]) * 0.5, m12 = (c[1] + c[2]) * 0.5, m23 = (c[2] + c[3]) * 0.5;
  const DP a = (m01 + m12) * 0.5, b = (m12 + m23) * 0.5, mid = (a + b) * 0.5;
  const DP chordMid = (c[0] + c[3]) * 0.5;
  if (DP::Distance(mid, chordMid) < 0.5 || splits >= 61) {
    AddPoint(c[3].Round());
    return;
  }
  ++splits;
  const DP r = DP::FromLong(mid.Round());
  const DP left[4] = {c[0], m01, a, r};
  const DP right[4] = {r, b, m23, c[3]};
  Subdivide(left);
  Subdivide(right);
}

void FLATTENER::AddCurve(const CURVE& c) {
  if (clip || filter) {
    __RECT<long> box = c.ControlBounds().Normalized();
    box.Inflate(1);
    if (clip && __RECT<long>::IntersectOf(box, *clip).IsEmpty()) {
      AddPoint(c.p3);
      return;
    }
    if (filter && !filter(box, filterContext)) {
      AddPoint(c.p3);
      return;
    }
  }
  if (flags & kAdaptive) {
    splits = 0;
    const DP d[4] = {DP::FromLong(c.p0), DP::FromLong(c.p1), DP::FromLong(c.p2), DP::FromLong(c.p3)};
    Subdivide(d);
    return;
  }
  LONGPOINT pts[kMaxFlattenSteps + 1];
  const int n = c.Flatten(pts, 30);
  for (int i = 0; i + 1 < n; ++i) AddPoint(pts[i]);
  AddPoint(c.p3);
}

void FLATTENER::AddQuadratic(LONGPOINT q0, LONGPOINT q1, LONGPOINT q2) {
  const LONGPOINT q12 = LONGPOINT::Multiply(q1, 2);
  AddCurve(CURVE(q0, LONGPOINT::Divide(LONGPOINT::Add(q0, q12), 3), LONGPOINT::Divide(LONGPOINT::Add(q12, q2), 3), q2));
}

int FLATTENER::Flatten(LONGPOINT** outPoints, int** outCounts) {
  if (outPoints) *outPoints = nullptr;
  if (outCounts) *outCounts = nullptr;
  if (!glyph || glyph->nodeCount == 0 || !params) return -1;
  const int L = glyph->layers;
  capacity = std::min(60 * glyph->nodeCount, 100000);
  buffer = static_cast<LONGPOINT*>(std::malloc(sizeof(LONGPOINT) * static_cast<size_t>(capacity)));
  int* counts = static_cast<int*>(std::malloc(sizeof(int) * 2048));
  if (!buffer || !counts) {
    std::free(buffer);
    std::free(counts);
    buffer = nullptr;
    capacity = 0;
    return -1;
  }
  int contours = 0;
  const int minimum = (flags & kKeepSinglePoints) ? 0 : 1;
  bool inContour = false, closed = false, pending = false;
  LONGPOINT first, prev, pend, onStart;
  auto endContour = [&]() {
    if (!inContour) return;
    if (contourPoints > minimum) {
      if (pending)
        AddQuadratic(onStart, pend, first);
      else if (closed && prev != first)
        AddPoint(first);
      counts[contours++] = contourPoints;
    } else {
      points -= contourPoints;
    }
    contourPoints = 0;
    inContour = false;
    pending = false;
  };
  uint32_t pts[3 * kMaxLayers];
  for (int i = 0; i < glyph->nodeCount && contours < 2047; ++i) {
    const NODE* n = glyph->GetNode(i);
    const int type = n->Type();
    if (type != nMOVE && type != nLINE && type != nCURVE && type != nOFF) continue;
    params->NodeToDevice(n, pts, L, slant);
    const LONGPOINT p = Long(pts[0]);
    if (type == nMOVE) {
      endContour();
      const bool open = (n->header & nOPEN) != 0;
      if (((flags & kSkipOpen) && open) || ((flags & kSkipClosed) && !open)) {
        i = glyph->GetContourEnd(i);
        continue;
      }
      contourPoints = 0;
      AddPoint(p);
      first = prev = onStart = p;
      closed = !open;
      inContour = true;
      continue;
    }
    if (!inContour) continue;
    if (type == nLINE) {
      if (pending) {
        AddQuadratic(onStart, pend, p);
        pending = false;
      } else if (p != prev) {
        AddPoint(p);
      }
      prev = onStart = p;
    } else if (type == nCURVE) {
      if (pending) {
        AddQuadratic(onStart, pend, pend);
        pending = false;
        prev = pend;
      }
      AddCurve(CURVE(prev, Long(pts[1]), Long(pts[2]), p));
      prev = onStart = p;
    } else {  // nOFF
      if (pending) {
        const LONGPOINT mid = (DP::FromLong(LONGPOINT::Add(pend, p)) * 0.5).Round();
        AddQuadratic(onStart, pend, mid);
        onStart = prev = mid;
      }
      pend = p;
      pending = true;
    }
  }
  endContour();
  if (failed || points == 0) {
    std::free(buffer);
    std::free(counts);
    buffer = nullptr;
    capacity = 0;
    if (pointCountOut) *pointCountOut = 0;
    return -1;
  }
  LONGPOINT* shrunk = static_cast<LONGPOINT*>(std::realloc(buffer, sizeof(LONGPOINT) * static_cast<size_t>(points)));
  if (shrunk) buffer = shrunk;
  if (pointCountOut) *pointCountOut = points;
  int result;
  if (contours >= 2) {
    int* c = static_cast<int*>(std::realloc(counts, sizeof(int) * static_cast<size_t>(contours)));
    if (c) counts = c;
    if (outCounts)
      *outCounts = counts;
    else
      std::free(counts);
    result = contours;
  } else {
    std::free(counts);
    result = points;
  }
  if (outPoints)
    *outPoints = buffer;
  else
    std::free(buffer);
  buffer = nullptr;
  capacity = 0;
  return result;
}
