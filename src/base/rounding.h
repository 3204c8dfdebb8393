// The one rounding rule of the model: a real coordinate or metric becomes an
// integer as ceil(v - 0.5). Halves therefore go DOWN (2.5 -> 2, -2.5 -> -3),
// whatever older comments call it. Conversions that truncate say so where
// they happen.
#pragma once

#include <cmath>
#include <cstdint>

// ceil(v - 0.5) as a 32-bit value. Values beyond the 32-bit range saturate
// and a NaN gives 0, so a wild input never becomes undefined behaviour.
inline int32_t RoundToLong(double v) {
  double r = std::ceil(v - 0.5);
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return int32_t(r);
}

// ceil(v - 0.5) cut to its low 16 bits, as a 16-bit coordinate is stored.
inline int16_t RoundToShort(double v) { return int16_t(uint16_t(uint32_t(RoundToLong(v)))); }

// Truncation toward zero with the same protection as RoundToLong.
inline int32_t TruncToLong(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// Wrapping arithmetic of the fixed-width coordinate types (the model's
// 16- and 32-bit points wrap on overflow rather than trap).
inline int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
inline int16_t Wrap16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

// A coordinate kept inside the 16-bit range instead of wrapping round: what
// an interactive edit writes when the cursor would carry a point beyond it.
inline int16_t Saturate16(int64_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
