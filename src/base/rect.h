// Rectangles of 32-bit and 16-bit coordinates. A built rectangle is ordered
// (left <= right, top <= bottom; top is the smaller y whatever the y axis
// does). The empty state is inverted so that bounds accumulation can start
// from it: the first real rectangle or point replaces it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/point.h"

template <class T>
struct __RECT;

template <>
struct __RECT<short>;

template <>
struct __RECT<long> {
  static constexpr int32_t kEmptyMin = 0x7FFFFFFF;
  static constexpr int32_t kEmptyMax = -2147483647;  // 0x80000001

  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr __RECT() = default;
  __RECT(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
      : left(std::min(x1, x2)), top(std::min(y1, y2)), right(std::max(x1, x2)), bottom(std::max(y1, y2)) {}
  __RECT(LONGPOINT a, LONGPOINT b) : __RECT(a.x, a.y, b.x, b.y) {}
  explicit __RECT(const __RECT<short>& r);

  static __RECT FromPoints(LONGPOINT a, LONGPOINT b) { return __RECT(a, b); }
  static __RECT FromShortRect(const __RECT<short>& r) { return __RECT(r); }
  static __RECT Empty() {
    __RECT r;
    r.SetEmpty();
    return r;
  }

  __RECT Normalized() const { return __RECT(left, top, right, bottom); }
  void SetEmpty() {
    left = top = kEmptyMin;
    right = bottom = kEmptyMax;
  }
  // Inverted (the empty state included); a single point is not empty.
  bool IsEmpty() const { return left > right || top > bottom; }
  int32_t Width() const { return Wrap32(int64_t(right) - left); }
  int32_t Height() const { return Wrap32(int64_t(bottom) - top); }

  // Smallest rectangle holding both, without any test for empty ones.
  static __RECT Union(const __RECT& a, const __RECT& b) {
    __RECT r;
    r.left = std::min(a.left, b.left);
    r.top = std::min(a.top, b.top);
    r.right = std::max(a.right, b.right);
    r.bottom = std::max(a.bottom, b.bottom);
    return r;
  }
  void IncludePoint(LONGPOINT p) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  // Overlap in place; an inverted result becomes the empty state (touching
  // rectangles give a degenerate, non-empty one).
  void Intersect(const __RECT& o) {
    left = std::max(left, o.left);
    top = std::max(top, o.top);
    right = std::min(right, o.right);
    bottom = std::min(bottom, o.bottom);
    if (IsEmpty()) SetEmpty();
  }
  static __RECT IntersectOf(const __RECT& a, const __RECT& b) {
    __RECT r = a;
    r.Intersect(b);
    return r;
  }
  void Inflate(int32_t n) { InflateBy(n, n); }
  void InflateByOne() { Inflate(1); }
  // Left and right move outwards by dx, top and bottom by dy; an inverted
  // result becomes the empty state.
  void InflateBy(int32_t dx, int32_t dy) {
    int64_t l = int64_t(left) - dx, r = int64_t(right) + dx;
    int64_t t = int64_t(top) - dy, b = int64_t(bottom) + dy;
    if (l > r || t > b) {
      SetEmpty();
      return;
    }
    left = Wrap32(l);
    right = Wrap32(r);
    top = Wrap32(t);
    bottom = Wrap32(b);
  }
  void DeflateBy(int32_t dx, int32_t dy) { InflateBy(-dx, -dy); }
  // Borders included.
  bool Contains(LONGPOINT p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }

  friend bool operator==(const __RECT& a, const __RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend bool operator!=(const __RECT& a, const __RECT& b) { return !(a == b); }
};

template <>
struct __RECT<short> {
  static constexpr int16_t kEmptyMin = 32767;
  static constexpr int16_t kEmptyMax = -32767;

  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;

  constexpr __RECT() = default;
  __RECT(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
      : left(std::min(x1, x2)), top(std::min(y1, y2)), right(std::max(x1, x2)), bottom(std::max(y1, y2)) {}
  __RECT(__POINT<short, short> a, __POINT<short, short> b) : __RECT(a.x, a.y, b.x, b.y) {}
  // Both corners cut to 16 bits, then ordered.
  explicit __RECT(const __RECT<long>& r)
      : __RECT(__POINT<short, short>::FromLong({r.left, r.top}), __POINT<short, short>::FromLong({r.right, r.bottom})) {
  }

  void SetEmpty() {
    left = top = kEmptyMin;
    right = bottom = kEmptyMax;
  }
  bool IsEmpty() const { return left > right || top > bottom; }
  void Intersect(const __RECT& o) {
    left = std::max(left, o.left);
    top = std::max(top, o.top);
    right = std::min(right, o.right);
    bottom = std::min(bottom, o.bottom);
    if (IsEmpty()) SetEmpty();
  }
  // Overlap test; touching rectangles overlap.
  bool Intersects(const __RECT& b) const {
    return left <= b.right && top <= b.bottom && b.left <= right && b.top <= bottom;
  }
  static bool Intersects(const __RECT& a, const __RECT& b) { return a.Intersects(b); }
  bool Contains(__POINT<short, short> p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }

  friend bool operator==(const __RECT& a, const __RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend bool operator!=(const __RECT& a, const __RECT& b) { return !(a == b); }
};

inline __RECT<long>::__RECT(const __RECT<short>& r) : __RECT(r.left, r.top, r.right, r.bottom) {}

// Sets a 16-bit bounding box to the empty state (32767, 32767, -32767, -32767).
inline void SetEmptyBounds16(__RECT<short>* box) { box->SetEmpty(); }

// Clears a record of four 32-bit values (a rectangle or a segment).
inline void ZeroQuad(void* quad) { std::memset(quad, 0, 4 * sizeof(int32_t)); }
