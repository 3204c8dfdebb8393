// Raw pixel access within one row of a pixmap, shared by the pixmap loops.
// 16- and 32-bit pixels are in the processor's byte order and may sit at
// any address (row bytes are the caller's choice), so they move by memcpy.
#pragma once

#include <cstdint>
#include <cstring>

namespace vx_pixels {

inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Sub-byte pixels: the leftmost pixel in the most significant bits.
inline uint32_t LoadSub(const uint8_t* row, int col, int depth) {
  switch (depth) {
    case 1:
      return (row[col >> 3] >> (7 - (col & 7))) & 1u;
    case 2:
      return (row[col >> 2] >> (6 - 2 * (col & 3))) & 3u;
    default:
      return (row[col >> 1] >> (4 - 4 * (col & 1))) & 15u;
  }
}
inline void StoreSub(uint8_t* row, int col, int depth, uint32_t value) {
  int index, shift;
  uint32_t mask;
  switch (depth) {
    case 1:
      index = col >> 3;
      shift = 7 - (col & 7);
      mask = 1;
      break;
    case 2:
      index = col >> 2;
      shift = 6 - 2 * (col & 3);
      mask = 3;
      break;
    default:
      index = col >> 1;
      shift = 4 - 4 * (col & 1);
      mask = 15;
      break;
  }
  row[index] = uint8_t((row[index] & ~(mask << shift)) | ((value & mask) << shift));
}

// The raw value of the pixel at `col` of a row of depth 1, 2, 4, 8, 16 or 32.
inline uint32_t LoadRaw(const uint8_t* row, int col, int depth) {
  switch (depth) {
    case 1:
    case 2:
    case 4:
      return LoadSub(row, col, depth);
    case 8:
      return row[col];
    case 16:
      return Load16(row + 2 * col);
    default:
      return Load32(row + 4 * col);
  }
}

}  // namespace vx_pixels
