/*
 * Keeps areas of whole pixels as bands of scan lines and combines, insets, tests and walks them.
 * Spans gathered in a RegionBuilder and slices cut by CombineRegions both pass through PushBand,
 * which drops empty rows and merges equal neighbours. That gives one area one band list, so
 * equality can compare the lists directly. CombineRegions cuts the y direction into slices where
 * neither input changes and leaves the x direction to CombineRows. Most QuickDraw calls at the end
 * only check their handles for null and pass the work on.
 */
#include "platform/qd/region.h"

#include <algorithm>
#include <limits>

#include "base/poly_fill.h"

namespace {

int32_t Clamp16(int32_t v) { return std::clamp(v, int32_t(-32768), int32_t(32767)); }

// Stops at the 32-bit limits, so an edge moved too far stays at the far end instead of wrapping
// round to the other side.
int32_t Sat(int64_t v) {
  return int32_t(
      std::clamp(v, int64_t(std::numeric_limits<int32_t>::min()), int64_t(std::numeric_limits<int32_t>::max())));
}

// Appends a band, merging it into the previous one when they touch and
// hold the same intervals.
void PushBand(std::vector<MacRegion::Band>& bands, int32_t top, int32_t bottom, std::vector<int32_t>&& xs) {
  // Bands must arrive from the top down, because only the last one is looked at for a merge. Rows
  // [0, 1) and [1, 2) that both hold {2, 5} become one band [0, 2).
  if (xs.empty() || bottom <= top) return;
  if (!bands.empty() && bands.back().bottom == top && bands.back().xs == xs) {
    bands.back().bottom = bottom;
    return;
  }
  bands.push_back(MacRegion::Band{top, bottom, std::move(xs)});
}

// Combines two sorted interval lists with a boolean operation.
std::vector<int32_t> CombineRows(const std::vector<int32_t>* a, const std::vector<int32_t>* b, RegionOp op) {
  static const std::vector<int32_t> kNone;
  const std::vector<int32_t>& ra = a ? *a : kNone;
  const std::vector<int32_t>& rb = b ? *b : kNone;
  std::vector<int32_t> out;
  size_t i = 0, j = 0;
  bool inA = false, inB = false, inside = false;
  auto keep = [op](bool x, bool y) {
    switch (op) {
      case RegionOp::kUnion:
        return x || y;
      case RegionOp::kSect:
        return x && y;
      case RegionOp::kDiff:
        return x && !y;
      case RegionOp::kXor:
        return x != y;
    }
    return false;
  };
  // Each boundary flips its own list between outside and inside, and one is written only where the
  // combined answer changes. For {0, 10} and {5, 15}, kUnion gives {0, 15} and kXor gives {0, 5,
  // 10, 15}.
  while (i < ra.size() || j < rb.size()) {
    int32_t x;
    if (j >= rb.size() || (i < ra.size() && ra[i] <= rb[j]))
      x = ra[i];
    else
      x = rb[j];
    // Both lists use up their boundaries at x before the answer is judged. In the union of {0, 5}
    // and {5, 10} the state at 5 therefore stays inside, and the result is {0, 10} without a seam.
    while (i < ra.size() && ra[i] == x) {
      inA = !inA;
      ++i;
    }
    while (j < rb.size() && rb[j] == x) {
      inB = !inB;
      ++j;
    }
    bool now = keep(inA, inB);
    if (now != inside) {
      if (!out.empty() && out.back() == x)
        out.pop_back();  // an interval ending where the next begins: join them
      else
        out.push_back(x);
      inside = now;
    }
  }
  return out;
}

}  // namespace

IRect ToIRect(const Rect& r) { return IRect{r.left, r.top, r.right, r.bottom}; }

Rect ToQDRect(const IRect& r) {
  return Rect{int16_t(Clamp16(r.top)), int16_t(Clamp16(r.left)), int16_t(Clamp16(r.bottom)), int16_t(Clamp16(r.right))};
}

IRect SectIRect(const IRect& a, const IRect& b) {
  IRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.IsEmpty()) return IRect{};
  return r;
}

// ---------------------------------------------------------------------------
// MacRegion

IRect MacRegion::Bounds() const {
  if (bands.empty()) return IRect{};
  IRect r{std::numeric_limits<int32_t>::max(), bands.front().top, std::numeric_limits<int32_t>::min(),
          bands.back().bottom};
  // The first and last band give top and bottom, but any band may reach furthest left or right.
  // Reading front and back relies on no band being empty.
  for (const Band& b : bands) {
    r.left = std::min(r.left, b.xs.front());
    r.right = std::max(r.right, b.xs.back());
  }
  return r;
}

const std::vector<int32_t>* MacRegion::RowAt(int32_t y) const {
  // Finds the first band that ends below y; y may still lie in the gap above it, which the next
  // test catches. The pointer returned leads into the band and lasts only until the bands change.
  auto it = std::upper_bound(bands.begin(), bands.end(), y, [](int32_t v, const Band& b) { return v < b.bottom; });
  if (it == bands.end() || y < it->top) return nullptr;
  return &it->xs;
}

bool MacRegion::Contains(int32_t x, int32_t y) const {
  const std::vector<int32_t>* row = RowAt(y);
  if (!row) return false;
  // The count of boundaries at or left of x is odd inside.
  size_t n = size_t(std::upper_bound(row->begin(), row->end(), x) - row->begin());
  // With {2, 5, 8, 10}, x = 5 has two boundaries at or before it and is outside, while x = 8 has
  // three and is inside.
  return (n & 1) != 0;
}

void MacRegion::SetRect(const IRect& r) {
  bands.clear();
  if (!r.IsEmpty()) bands.push_back(Band{r.top, r.bottom, {r.left, r.right}});
}

void MacRegion::Offset(int32_t dh, int32_t dv) {
  for (Band& b : bands) {
    b.top = Sat(int64_t(b.top) + dv);
    b.bottom = Sat(int64_t(b.bottom) + dv);
    for (int32_t& x : b.xs) x = Sat(int64_t(x) + dh);
  }
}

// Scaling comes before the move, so dh and dv count in scaled units. The scale must be positive: a
// negative one would reverse the order of bands and intervals.
void MacRegion::ScaleAndOffset(int32_t scale, int32_t dh, int32_t dv) {
  for (Band& b : bands) {
    b.top = Sat(int64_t(b.top) * scale + dv);
    b.bottom = Sat(int64_t(b.bottom) * scale + dv);
    for (int32_t& x : b.xs) x = Sat(int64_t(x) * scale + dh);
  }
}

bool operator==(const MacRegion& a, const MacRegion& b) {
  if (a.bands.size() != b.bands.size()) return false;
  for (size_t i = 0; i < a.bands.size(); ++i)
    if (a.bands[i].top != b.bands[i].top || a.bands[i].bottom != b.bands[i].bottom || a.bands[i].xs != b.bands[i].xs)
      return false;
  return true;
}

// ---------------------------------------------------------------------------
// Building and combining

void RegionBuilder::AddSpan(int32_t y, int32_t x0, int32_t x1) {
  if (x1 > x0) spans_.push_back(Span{y, x0, x1});
}

void RegionBuilder::AddRect(const IRect& r) {
  if (r.IsEmpty()) return;
  for (int32_t y = r.top; y < r.bottom; ++y) spans_.push_back(Span{y, r.left, r.right});
}

// Sorting brings the spans of a row together from left to right, which the merge below relies on.
// The spans are cleared at the end, so the builder can start another region.
MacRegion RegionBuilder::Finish() {
  std::sort(spans_.begin(), spans_.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  MacRegion region;
  size_t i = 0;
  while (i < spans_.size()) {
    int32_t y = spans_[i].y;
    std::vector<int32_t> xs;
    for (; i < spans_.size() && spans_[i].y == y; ++i) {
      const Span& s = spans_[i];
      // Touching spans join as well as overlapping ones. The maximum is needed because a span may
      // lie within the one before: [0, 10) followed by [2, 4) must still end at 10.
      if (!xs.empty() && s.x0 <= xs.back())
        xs.back() = std::max(xs.back(), s.x1);
      else {
        xs.push_back(s.x0);
        xs.push_back(s.x1);
      }
    }
    PushBand(region.bands, y, y + 1, std::move(xs));
  }
  spans_.clear();
  return region;
}

MacRegion CombineRegions(const MacRegion& a, const MacRegion& b, RegionOp op) {
  // The result is built apart from both inputs, so calls such as SectRgn may name a source as
  // their destination.
  MacRegion out;
  size_t i = 0, j = 0;
  // Sweep every band edge of both regions from the top down.
  int32_t y = std::numeric_limits<int32_t>::max();
  if (!a.bands.empty()) y = a.bands[0].top;
  if (!b.bands.empty()) y = std::min(y, b.bands[0].top);
  while (i < a.bands.size() || j < b.bands.size()) {
    while (i < a.bands.size() && a.bands[i].bottom <= y) ++i;
    while (j < b.bands.size() && b.bands[j].bottom <= y) ++j;
    if (i >= a.bands.size() && j >= b.bands.size()) break;
    const MacRegion::Band* ba = i < a.bands.size() && a.bands[i].top <= y ? &a.bands[i] : nullptr;
    const MacRegion::Band* bb = j < b.bands.size() && b.bands[j].top <= y ? &b.bands[j] : nullptr;
    int32_t next = std::numeric_limits<int32_t>::max();
    // A band that covers y ends the slice at its bottom, one still ahead ends it at its top. Bands
    // [0, 10) and [5, 15) are cut into [0, 5), [5, 10) and [10, 15).
    if (i < a.bands.size()) next = std::min(next, ba ? a.bands[i].bottom : a.bands[i].top);
    if (j < b.bands.size()) next = std::min(next, bb ? b.bands[j].bottom : b.bands[j].top);
    if (ba || bb) PushBand(out.bands, y, next, CombineRows(ba ? &ba->xs : nullptr, bb ? &bb->xs : nullptr, op));
    y = next;
  }
  return out;
}

MacRegion InsetRegion(const MacRegion& r, int32_t dh, int32_t dv) {
  MacRegion out;
  // Horizontally: each interval loses (or gains) dh on both sides.
  for (const MacRegion::Band& b : r.bands) {
    std::vector<int32_t> xs;
    for (size_t k = 0; k + 1 < b.xs.size(); k += 2) {
      int32_t x0 = Sat(int64_t(b.xs[k]) + dh), x1 = Sat(int64_t(b.xs[k + 1]) - dh);
      if (x1 <= x0) continue;
      // With a negative dh neighbours can grow together: {0, 4, 6, 10} and dh = -1 give the single
      // interval [-1, 11).
      if (!xs.empty() && x0 <= xs.back())
        xs.back() = std::max(xs.back(), x1);
      else {
        xs.push_back(x0);
        xs.push_back(x1);
      }
    }
    PushBand(out.bands, b.top, b.bottom, std::move(xs));
  }
  // Vertically: the intersection (or union) of the copies moved up and down.
  if (dv != 0) {
    RegionOp op = dv > 0 ? RegionOp::kSect : RegionOp::kUnion;
    int32_t n = dv > 0 ? dv : -dv;
    MacRegion result = out;
    // Each distance up to n has to be tried. For bands [0, 5) and [6, 11) and dv = 3, row 3 finds
    // rows 0 and 6 inside, and only the copies moved by 2 show that row 5 is missing.
    for (int32_t k = 1; k <= n; ++k) {
      MacRegion up = out, down = out;
      up.Offset(0, -k);
      down.Offset(0, k);
      result = CombineRegions(CombineRegions(result, up, op), down, op);
    }
    out = std::move(result);
  }
  return out;
}

MacRegion PolygonRegion(const std::vector<std::vector<LONGPOINT>>& contours) {
  std::vector<LONGPOINT> points;
  std::vector<int32_t> counts;
  for (const auto& c : contours) {
    if (c.size() < 2) continue;
    points.insert(points.end(), c.begin(), c.end());
    counts.push_back(int32_t(c.size()));
  }
  RegionBuilder builder;
  // The contours are filled in one call, so one inside another can cut a hole. The callback's x1
  // is taken as the last column inside, hence x1 + 1 for the half-open span.
  FillPolyPolygon32(points.data(), counts.data(), int32_t(counts.size()), 1,
                    [&](int32_t x0, int32_t y, int32_t x1) { builder.AddSpan(y, x0, x1 + 1); });
  return builder.Finish();
}

// ---------------------------------------------------------------------------
// QuickDraw's calls

RgnHandle NewRgn() { return new MacRegion(); }

void DisposeRgn(RgnHandle rgn) { delete rgn; }

void CopyRgn(RgnHandle src, RgnHandle dst) {
  if (src && dst && src != dst) *dst = *src;
}

void SetEmptyRgn(RgnHandle rgn) {
  if (rgn) rgn->bands.clear();
}

void SetRectRgn(RgnHandle rgn, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (rgn) rgn->SetRect(IRect{left, top, right, bottom});
}

void RectRgn(RgnHandle rgn, const Rect* r) {
  if (rgn && r) rgn->SetRect(ToIRect(*r));
}

void OffsetRgn(RgnHandle rgn, int32_t dh, int32_t dv) {
  if (rgn) rgn->Offset(dh, dv);
}

void InsetRgn(RgnHandle rgn, int32_t dh, int32_t dv) {
  if (rgn) *rgn = InsetRegion(*rgn, dh, dv);
}

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (a && b && dst) *dst = CombineRegions(*a, *b, RegionOp::kSect);
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (a && b && dst) *dst = CombineRegions(*a, *b, RegionOp::kUnion);
}

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (a && b && dst) *dst = CombineRegions(*a, *b, RegionOp::kDiff);
}

void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (a && b && dst) *dst = CombineRegions(*a, *b, RegionOp::kXor);
}

bool EmptyRgn(RgnHandle rgn) { return !rgn || rgn->IsEmpty(); }

// A null handle equals nothing, not even another null.
bool EqualRgn(RgnHandle a, RgnHandle b) { return a && b && *a == *b; }

bool PtInRgn(Point pt, RgnHandle rgn) { return rgn && rgn->Contains(pt.h, pt.v); }

bool RectInRgn32(const IRect& r, RgnHandle rgn) {
  if (!rgn || r.IsEmpty()) return false;
  for (const MacRegion::Band& b : rgn->bands) {
    if (b.bottom <= r.top) continue;
    if (b.top >= r.bottom) break;
    // Edges that only touch do not count: the interval [0, 5) misses a rectangle whose left is 5.
    for (size_t k = 0; k + 1 < b.xs.size(); k += 2)
      if (b.xs[k] < r.right && b.xs[k + 1] > r.left) return true;
  }
  return false;
}

bool RectInRgn(const Rect* r, RgnHandle rgn) { return r && RectInRgn32(ToIRect(*r), rgn); }

Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds) {
  if (bounds) *bounds = rgn ? ToQDRect(rgn->Bounds()) : Rect{};
  return bounds;
}

bool IsRegionRectangular(RgnHandle rgn) { return rgn && rgn->IsRectangular(); }

OSStatus QDRegionToRects(RgnHandle rgn, int32_t direction, RegionToRectsUPP proc, void* refCon) {
  if (!rgn || !proc) return paramErr;
  OSStatus status = proc(kQDRegionToRectsMsgInit, rgn, nullptr, refCon);
  if (status != noErr) return status;
  // The rectangles are copied out before the first parse message, so a callback that changes the
  // region then does not disturb the walk. As gathered they run from the top down and from left to
  // right.
  std::vector<Rect> rects;
  for (const MacRegion::Band& b : rgn->bands)
    for (size_t k = 0; k + 1 < b.xs.size(); k += 2)
      rects.push_back(ToQDRect(IRect{b.xs[k], b.top, b.xs[k + 1], b.bottom}));
  if (direction & kQDParseRegionFromBottom) {
    // Bands from the bottom; within a band the order of the x direction.
    std::stable_sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.top > b.top; });
  }
  if (direction & kQDParseRegionFromRight) {
    std::stable_sort(rects.begin(), rects.end(), [&](const Rect& a, const Rect& b) {
      // The vertical order is compared first, so only the order within a band is reversed.
      if (a.top != b.top) return (direction & kQDParseRegionFromBottom) ? a.top > b.top : a.top < b.top;
      return a.left > b.left;
    });
  }
  for (const Rect& r : rects) {
    status = proc(kQDRegionToRectsMsgParse, rgn, &r, refCon);
    // A callback that stops the walk gets no terminate message.
    if (status != noErr) return status;
  }
  return proc(kQDRegionToRectsMsgTerminate, rgn, nullptr, refCon);
}
