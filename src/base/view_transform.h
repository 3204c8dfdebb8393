// ViewTransform: the origin and scales of a view (device x = x origin +
// v x x scale, the same in y), with doubles out, for placing font-unit
// rectangles on the screen. MapRect takes the four sides of a 16-bit
// rectangle through it, orders each pair (a negative scale, the flipped y
// axis of a glyph view, swaps them) and rounds outward: the smaller values
// down, the larger up, so that the device rectangle covers every pixel the
// font-unit one touches.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "base/view_map.h"

struct ViewTransform {
  int32_t originX = 0;
  int32_t originY = 0;
  double scaleX = 1.0;
  double scaleY = 1.0;

  ViewTransform() = default;
  ViewTransform(int32_t x, int32_t y, double sx, double sy) : originX(x), originY(y), scaleX(sx), scaleY(sy) {}
  explicit ViewTransform(const VIEWMAP& map)
      : originX(map.originX), originY(map.originY), scaleX(map.scaleX), scaleY(map.scaleY) {}

  double MapX(double v) const { return originX + v * scaleX; }
  double MapY(double v) const { return originY + v * scaleY; }
  // Ordered and rounded outward; values beyond 32 bits are clamped.
  __RECT<long> MapRect(const __RECT<short>& r) const;
};
