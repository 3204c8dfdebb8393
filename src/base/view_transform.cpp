/*
 * Maps a 16-bit rectangle to device pixels in double precision, converting to integers only after
 * ordering and rounding.
 */
#include "base/view_transform.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamping comes before the cast, because converting an out-of-range double to int32_t is
// undefined.
int32_t Clamped(double v) { return int32_t(std::clamp(v, -2147483647.0, 2147483647.0)); }

}  // namespace

__RECT<long> ViewTransform::MapRect(const __RECT<short>& r) const {
  const double x0 = MapX(r.left), x1 = MapX(r.right), y0 = MapY(r.top), y1 = MapY(r.bottom);
  __RECT<long> out;
  out.left = Clamped(std::floor(std::min(x0, x1)));
  out.right = Clamped(std::ceil(std::max(x0, x1)));
  out.top = Clamped(std::floor(std::min(y0, y1)));
  out.bottom = Clamped(std::ceil(std::max(y0, y1)));
  return out;
}
