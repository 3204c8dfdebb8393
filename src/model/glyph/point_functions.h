// Per-point functions applied to glyphs and node selections. Each takes a
// packed 16-bit point, two parameters and a reference point, and returns the
// new packed point. The reference point is handed over doubled (for example
// the sum of a box's two corners); the functions use half of it as centre.
#pragma once

#include <cstdint>

// (round(cx + (x - cx) * sx), round(cy + (y - cy) * sy)).
uint32_t ScalePointCallback(uint32_t point, const double* scale, uint32_t reference);
// (x + (y - cy) * kx, y + (x - cx) * ky), truncated toward zero.
uint32_t SkewPointCallback(uint32_t point, const double* factors, uint32_t reference);
// Rotation by (sine, cosine) about the centre.
uint32_t RotatePointCallback(uint32_t point, const double* rotation, uint32_t reference);
// The point plus the reference point (16-bit sums).
uint32_t OffsetPointCallback(uint32_t point, const double* unused, uint32_t reference);

// The unit vector when the length exceeds 0.1, else unchanged.
void NormalizeDoubleVector(double v[2]);
// 1 when the closed intervals [a1, a2] and [b1, b2] (either order) share a point.
int IntervalsOverlap(int a1, int a2, int b1, int b2);
