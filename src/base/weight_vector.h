// WEIGHTVECTOR: the weights with which the master layers of a
// multiple-master glyph are blended into one instance; x values and
// horizontal metrics use the horizontal weights, y values and vertical
// metrics the vertical ones. Only the first `count` weights take part.
#pragma once

#include <cstdint>

#include "base/point.h"

class PACKSTREAM;

class WEIGHTVECTOR {
 public:
  static constexpr int kMaxMasters = 16;

  int32_t count = 1;              // masters taking part (1 to 16)
  double h[kMaxMasters] = {1.0};  // horizontal weights
  double v[kMaxMasters] = {1.0};  // vertical weights

  WEIGHTVECTOR() = default;
  explicit WEIGHTVECTOR(int32_t n) { Init(n); }

  // n masters, all weight on master 0.
  void Init(int32_t n);
  // All 32 weights 0, then master i at 1.0; the count stays.
  void SetSingleMaster(int32_t i);
  // 1 / count for every master below count.
  void SetEqual();
  void Copy(const WEIGHTVECTOR* source);
  bool IsEqual(const WEIGHTVECTOR& other) const;
  // False when some horizontal weight lies strictly between 0 and 1.
  bool IsPure() const;

  // Sums of weight * value over the masters, the values lying `stride`
  // bytes apart from `first`. The integer forms round with ceil(v - 0.5);
  // the 16-bit forms cut the result to 16 bits.
  int16_t BlendX(const void* first, int32_t stride = 2) const;
  int16_t BlendY(const void* first, int32_t stride = 2) const;
  int32_t BlendIntX(const void* first, int32_t stride = 4) const;
  int32_t BlendIntY(const void* first, int32_t stride = 4) const;
  double BlendDoubleX(const void* first, int32_t stride = 8) const;
  double BlendDoubleY(const void* first, int32_t stride = 8) const;
  // Per-master packed 16-bit points -> one packed point (x horizontal, y vertical).
  uint32_t BlendShortPoint(const void* points, int32_t stride = 4) const;
  LONGPOINT BlendIntPoint(const void* points, int32_t stride = 8) const;

  // Native form: count, then each horizontal weight times 100,000,000
  // truncated, as packed numbers. Reading sets both directions. A stored
  // count outside 1..16 is read in full but only 16 weights are kept and
  // the count is clamped; Read then returns false.
  void Write(PACKSTREAM* stream) const;
  bool Read(PACKSTREAM* stream);
};
