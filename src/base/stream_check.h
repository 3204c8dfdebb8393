// Checks that readers of packed records make before they trust a count or a
// number: a damaged record must fail its read, never run past its bytes or
// allocate what a wild count asks for.
#pragma once

#include <cstdint>

#include "base/pack_stream.h"

// Whether the next packed number lies wholly inside the stream.
inline bool NextNumberComplete(const PACKSTREAM& s) {
  int32_t left = s.Remaining();
  if (left < 1) return false;
  uint8_t b = s.start[s.position];
  int need = b <= 246 ? 1 : (b <= 254 ? 2 : 5);
  return left >= need;
}

// A count read from a stream is believable when each of its items needs at
// least `minBytes` bytes and that many remain. Counts are never negative.
inline bool CountFits(const PACKSTREAM& s, int32_t count, int32_t minBytes) {
  if (count < 0) return false;
  if (minBytes < 1) minBytes = 1;
  return int64_t(count) * minBytes <= s.Remaining();
}
