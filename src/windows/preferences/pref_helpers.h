// Small conversions the Preferences pages share: bits of option words and
// texts copied into the record's fixed fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/afx_host.h"

namespace pref {

inline constexpr int32_t kClick = int32_t(kMsgControlNotify);

inline int32_t Bit(int32_t word, int bit) { return int32_t((uint32_t(word) >> bit) & 1u); }
inline int32_t SetBit(int32_t word, int bit, bool on) {
  return on ? int32_t(uint32_t(word) | (1u << bit)) : int32_t(uint32_t(word) & ~(1u << bit));
}

// Copies a text into a fixed field: at most capacity - 1 bytes, the rest
// of the field cleared.
inline void CopyField(char* field, size_t capacity, const char* text) {
  std::memset(field, 0, capacity);
  if (text) std::strncpy(field, text, capacity - 1);
}
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  CopyField(field, N, text);
}

}  // namespace pref
