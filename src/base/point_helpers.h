// Small point helpers of the outline algorithms. Packed 16-bit points carry x
// in the low half and y in the high half of a 32-bit word; every rounding is
// ceil(v - 0.5).
#pragma once

#include <cstdint>

#include "base/curve.h"
#include "base/rect.h"

// The packed point with both coordinates multiplied by f.
uint32_t ScaleShortPoint(uint32_t point, double f);
// (cx + (x - cx) * sx, cy + (y - cy) * sy), rounded and packed.
uint32_t ScaleShortPointAbout(uint32_t point, const double scale[2], const double centre[2]);
// Rotation given as (sine, cosine) about a centre, rounded and packed.
uint32_t RotateShortPointAbout(uint32_t point, const double rotation[2], const double centre[2]);
// The same rotation for a point of two 32-bit coordinates.
void RotatePointAbout(const int32_t point[2], const double rotation[2], const double centre[2], int32_t out[2]);
// The double point rounded and packed.
uint32_t RoundToShortPoint(DOUBLEPOINT p);
// Each side moved inwards by n; a rectangle that turns inside out in either
// direction becomes the empty rectangle.
__RECT<long> DeflateRect(__RECT<long> rect, int32_t n);
