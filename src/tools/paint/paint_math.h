// The small arithmetic the paint subtools share: the program's rounding,
// point sums and differences, and the angle steps of Shift.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/curve.h"

// ceil(v - 0.5): halves round up.
inline int32_t PaintRound(double v) { return int32_t(std::ceil(v - 0.5)); }
inline LONGPOINT PaintPlus(LONGPOINT a, LONGPOINT b) { return LONGPOINT::Add(a, b); }
inline LONGPOINT PaintMinus(LONGPOINT a, LONGPOINT b) { return LONGPOINT::Subtract(a, b); }
inline int64_t PaintSquaredDistance(LONGPOINT a, LONGPOINT b) {
  const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
  return dx * dx + dy * dy;
}
// 15 and 45 degrees in radians.
inline constexpr double kPaintStep15 = 0.2617993877991494;
inline constexpr double kPaintStep45 = 0.7853981633974483;
// The handle length of a quarter circle of radius 1 drawn as one cubic.
inline constexpr double kPaintHandle = 0.55197;
