/*
 * Combines a rectangle of one 1-bit image into another, with the leftmost pixel in the highest bit
 * of each byte. The request is checked and clipped first, then the source rows are copied aside,
 * and only then is the destination written. Rows that start on a byte boundary in both images go
 * byte by byte, others bit by bit, and both ways end in the same masked combine step.
 */
#include "windows/preview/block_transfer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/glyph/image.h"

namespace {

// An image whose rows all lie inside its block.
bool UsableImage(const IMAGE* m) {
  // The products are taken in 64 bits, so large dimensions cannot overflow and slip past the size
  // test.
  return m != nullptr && m->pixels != nullptr && m->width > 0 && m->height > 0 &&
         int64_t(m->rowBytes) * 8 >= m->width && int64_t(m->rowBytes) * m->height <= int64_t(m->size);
}

// Bits outside the mask keep their destination value, whatever the mode.
uint8_t Combine(uint8_t d, uint8_t s, uint8_t mask, int mode) {
  uint8_t v = s;
  switch (mode) {
    case kBltXor:
      v = uint8_t(d ^ s);
      break;
    case kBltAnd:
      v = uint8_t(d & s);
      break;
    case kBltOr:
      v = uint8_t(d | s);
      break;
  }
  return uint8_t((d & ~mask) | (v & mask));
}

}  // namespace

void BlockTransfer(IMAGE* destination, int dx, int dy, int64_t width, int64_t height, const IMAGE* source, int sx,
                   int sy, int mode) {
  if (!UsableImage(destination) || !UsableImage(source)) return;
  if (mode != kBltCopy && mode != kBltXor && mode != kBltAnd && mode != kBltOr) return;
  int64_t x0 = sx, y0 = sy, x1 = dx, y1 = dy, w = width, h = height;
  // With sx = -3, dx = 5 and width 10, the block becomes 7 wide, read from 0 and written at 8.
  if (x0 < 0) w += x0, x1 -= x0, x0 = 0;
  if (y0 < 0) h += y0, y1 -= y0, y0 = 0;
  if (x1 < 0) w += x1, x0 -= x1, x1 = 0;
  if (y1 < 0) h += y1, y0 -= y1, y1 = 0;
  // Runs after the negative positions are shifted, since it needs the final starts.
  w = std::min({w, int64_t(source->width) - x0, int64_t(destination->width) - x1});
  h = std::min({h, int64_t(source->height) - y0, int64_t(destination->height) - y1});
  if (w <= 0 || h <= 0) return;
  // The source rows are read before anything is written: the two images
  // may be one.
  std::vector<uint8_t> rows(size_t(h) * size_t(source->rowBytes));
  for (int64_t r = 0; r < h; ++r)
    std::copy_n(source->pixels + (y0 + r) * source->rowBytes, source->rowBytes, rows.begin() + r * source->rowBytes);
  for (int64_t r = 0; r < h; ++r) {
    const uint8_t* src = rows.data() + r * source->rowBytes;
    uint8_t* dst = destination->pixels + (y1 + r) * destination->rowBytes;
    if ((x0 & 7) == 0 && (x1 & 7) == 0) {
      // Whole bytes, and the last partial byte under a left-aligned mask.
      int64_t n = 0;
      for (; n + 8 <= w; n += 8) dst[(x1 + n) >> 3] = Combine(dst[(x1 + n) >> 3], src[(x0 + n) >> 3], 0xFF, mode);
      if (n < w) {
        // For 3 remaining pixels, 0xFF00 >> 3 is 0x1FE0, whose low byte 0xE0 selects the top three
        // bits.
        const uint8_t mask = uint8_t(0xFF00 >> (w - n));
        dst[(x1 + n) >> 3] = Combine(dst[(x1 + n) >> 3], src[(x0 + n) >> 3], mask, mode);
      }
      continue;
    }
    // Bit by bit across byte boundaries.
    for (int64_t i = 0; i < w; ++i) {
      const int64_t s = x0 + i, d = x1 + i;
      // The source bit is widened to a full byte, so the mask alone picks the destination bit.
      const uint8_t bit = (src[s >> 3] >> (7 - (s & 7))) & 1;
      const uint8_t mask = uint8_t(0x80 >> (d & 7));
      dst[d >> 3] = Combine(dst[d >> 3], bit ? 0xFF : 0x00, mask, mode);
    }
  }
}
