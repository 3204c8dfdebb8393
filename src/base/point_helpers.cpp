#include "base/point_helpers.h"

#include <cmath>

#include "base/rounding.h"

namespace {

int RoundHalfDown(double v) { return RoundToLong(v); }

uint32_t Pack(int x, int y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}

int16_t X(uint32_t p) { return static_cast<int16_t>(p & 0xFFFF); }
int16_t Y(uint32_t p) { return static_cast<int16_t>(p >> 16); }

}  // namespace

uint32_t ScaleShortPoint(uint32_t point, double f) {
  return Pack(RoundHalfDown(X(point) * f), RoundHalfDown(Y(point) * f));
}

uint32_t ScaleShortPointAbout(uint32_t point, const double scale[2], const double centre[2]) {
  const double x = centre[0] + (X(point) - centre[0]) * scale[0];
  const double y = centre[1] + (Y(point) - centre[1]) * scale[1];
  return Pack(RoundHalfDown(x), RoundHalfDown(y));
}

uint32_t RotateShortPointAbout(uint32_t point, const double rotation[2], const double centre[2]) {
  const double dx = X(point) - centre[0], dy = Y(point) - centre[1];
  const double s = rotation[0], c = rotation[1];
  return Pack(RoundHalfDown(centre[0] + dx * c - dy * s), RoundHalfDown(centre[1] + dy * c + dx * s));
}

void RotatePointAbout(const int32_t point[2], const double rotation[2], const double centre[2], int32_t out[2]) {
  const double dx = point[0] - centre[0], dy = point[1] - centre[1];
  const double s = rotation[0], c = rotation[1];
  out[0] = RoundHalfDown(centre[0] + dx * c - dy * s);
  out[1] = RoundHalfDown(centre[1] + dy * c + dx * s);
}

uint32_t RoundToShortPoint(DOUBLEPOINT p) { return Pack(RoundHalfDown(p.x), RoundHalfDown(p.y)); }

__RECT<long> DeflateRect(__RECT<long> rect, int32_t n) {
  rect.left += n;
  rect.top += n;
  rect.right -= n;
  rect.bottom -= n;
  if (rect.left > rect.right || rect.top > rect.bottom) rect.SetEmpty();
  return rect;
}
