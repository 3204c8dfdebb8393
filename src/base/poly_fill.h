// Scan-line filling of one or more closed polygons into horizontal spans,
// for the drawing layer's polygon operations and for region building.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/point.h"

// A span receiver: (x0, y, x1, value), x1 inclusive, all cut to 16 bits.
// Takes a plain function or any callable (borrowed for one call).
class SpanFn {
 public:
  using Plain = void (*)(int16_t x0, int16_t y, int16_t x1, int16_t value);

  SpanFn(Plain fn = nullptr) : plain_(fn) {}  // NOLINT: converts from functions
  template <class F,
            class = std::enable_if_t<!std::is_convertible_v<F, Plain> && !std::is_same_v<std::decay_t<F>, SpanFn>>>
  SpanFn(F&& f)  // NOLINT: converts from lambdas
      : context_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* c, int16_t x0, int16_t y, int16_t x1, int16_t v) {
          (*static_cast<std::remove_reference_t<F>*>(c))(x0, y, x1, v);
        }) {}

  explicit operator bool() const { return plain_ || call_; }
  void operator()(int16_t x0, int16_t y, int16_t x1, int16_t v) const {
    if (plain_)
      plain_(x0, y, x1, v);
    else if (call_)
      call_(context_, x0, y, x1, v);
  }

 private:
  Plain plain_ = nullptr;
  void* context_ = nullptr;
  void (*call_)(void*, int16_t, int16_t, int16_t, int16_t) = nullptr;
};

// A receiver of spans of 32-bit coordinates: (x0, y, x1), x1 inclusive.
class Span32Fn {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Span32Fn>>>
  Span32Fn(F&& f)  // NOLINT: converts from lambdas
      : context_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* c, int32_t x0, int32_t y, int32_t x1) {
          (*static_cast<std::remove_reference_t<F>*>(c))(x0, y, x1);
        }) {}
  void operator()(int32_t x0, int32_t y, int32_t x1) const { call_(context_, x0, y, x1); }

 private:
  void* context_;
  void (*call_)(void*, int32_t, int32_t, int32_t);
};

// Fills polygonCount closed polygons whose points follow each other in
// points (counts[i] points for polygon i). Every span of scan line y from
// x0 to x1 (inclusive) goes to spanCallback; with a null callback the
// default span painter set below is used (nothing when none is set).
// alternate non-zero: even-odd rule; zero: non-zero winding rule.
// Returns 1 when done (also when there is nothing to fill), 0 when the edge
// buffer could not be allocated. Rows run from a polygon's top y up to but
// not including its bottom y; on each row from the left x up to but not
// including the right x.
int FillPolyPolygon(const LONGPOINT* points, const int32_t* counts, int32_t polygonCount, int16_t value, int alternate,
                    SpanFn spanCallback);
// The same fill with the spans in 32-bit coordinates, for callers that clip
// rather than cut coordinates to 16 bits.
int FillPolyPolygon32(const LONGPOINT* points, const int32_t* counts, int32_t polygonCount, int alternate,
                      Span32Fn span);

// Whether filling the one polygon of `count` points by the even-odd rule
// (FillPolyPolygon32 with alternate set) paints pixel (x, y): the same
// answer, worked out from the edges that cross row y alone.
bool EvenOddFillContains(const LONGPOINT* points, int32_t count, int32_t x, int32_t y);

// The span painter used for a null callback (the drawing layer installs
// its line painter here); returns the previous one.
SpanFn::Plain SetDefaultSpanCallback(SpanFn::Plain painter);

// Preview pixel sizes: 16, 24, 32, 48, 64, 96, 128 for indices 0 to 6,
// 32 for any other index.
int32_t PixelSizeFromIndex(int32_t index);
