/*
 * Composites a glyph bitmap into a target by clipping in 64-bit coordinates and then running one
 * of three pixel loops. One-bit glyphs write the colour where a bit is set, grey glyphs on a grey
 * target go through two lookup tables, and grey glyphs on 16, 24 or 32-bit targets are blended
 * channel by channel. The lookup tables and the last error live in one static object that the
 * calls share without a lock. Validation comes first, because the row and pixel helpers below it
 * check nothing themselves.
 */
#include "windows/preview/glyph_bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// The tables of grey compositing: per target level count n a saturation
// table (identity up to n - 1, then 2n - 1 entries of n - 1), per pair of
// source and target level counts a conversion table. The limits keep the
// caches small; a request beyond them fails instead of evicting.
constexpr size_t kMaxSaturationTables = 8;
constexpr size_t kMaxConversionTables = 16;

// For n levels this has 3n - 1 entries, and the largest index used is 2(n - 1), two full levels
// added. With n = 4 the entries run 0, 1, 2, 3 and then stay at 3, so 2 + 3 = 5 reads 3.
struct SaturationTable {
  int levels;
  std::vector<uint8_t> entries;
};
struct ConversionTable {
  int from, to;
  std::vector<uint8_t> entries;
};

struct CompositeTables {
  std::vector<SaturationTable> saturation;
  std::vector<ConversionTable> conversion;
  size_t lastSaturation = 0, lastConversion = 0;
  int lastError = 0;
};

CompositeTables& Tables() {
  static CompositeTables tables;
  return tables;
}

int Fail(int code) {
  Tables().lastError = code;
  return code;
}

// Tries the table used last, then searches the others, then builds a new one. The count must be 2
// to 256 so that the top level fits a byte. The error is written only on failure, and the returned
// pointer is valid until ResetPreviewState.
const uint8_t* SaturationFor(int levels, int* error) {
  CompositeTables& t = Tables();
  if (t.lastSaturation < t.saturation.size() && t.saturation[t.lastSaturation].levels == levels)
    return t.saturation[t.lastSaturation].entries.data();
  for (size_t i = 0; i < t.saturation.size(); ++i)
    if (t.saturation[i].levels == levels) return t.saturation[t.lastSaturation = i].entries.data();
  if (t.saturation.size() >= kMaxSaturationTables) {
    *error = kBitmapTooManyLevels;
    return nullptr;
  }
  SaturationTable table{levels, std::vector<uint8_t>(size_t(3 * levels - 1), uint8_t(levels - 1))};
  for (int i = 0; i < levels; ++i) table.entries[size_t(i)] = uint8_t(i);
  t.saturation.push_back(std::move(table));
  t.lastSaturation = t.saturation.size() - 1;
  return t.saturation.back().entries.data();
}

// The pair is ordered, so 17 to 256 and 256 to 17 take two tables. The source count must be at
// least 2, since one less than it is the divisor.
const uint8_t* ConversionFor(int from, int to, int* error) {
  CompositeTables& t = Tables();
  auto same = [&](const ConversionTable& c) { return c.from == from && c.to == to; };
  if (t.lastConversion < t.conversion.size() && same(t.conversion[t.lastConversion]))
    return t.conversion[t.lastConversion].entries.data();
  for (size_t i = 0; i < t.conversion.size(); ++i)
    if (same(t.conversion[i])) return t.conversion[t.lastConversion = i].entries.data();
  if (t.conversion.size() >= kMaxConversionTables) {
    *error = kBitmapTooManyPairs;
    return nullptr;
  }
  ConversionTable table{from, to, std::vector<uint8_t>(size_t(from))};
  // Scales with truncation, keeping 0 at 0 and the top level at the top. From 256 to 17 levels,
  // 128 gives 128 * 16 / 255 = 8 and 255 gives 16.
  for (int i = 0; i < from; ++i) table.entries[size_t(i)] = uint8_t((i * (to - 1)) / (from - 1));
  t.conversion.push_back(std::move(table));
  t.lastConversion = t.conversion.size() - 1;
  return t.conversion.back().entries.data();
}

// Row r counted from the top, whichever way the rows are stored.
uint8_t* RowOf(const PREVIEWBITMAP& b, int32_t r) {
  // The buffer points at the lowest address whatever the sign of the pitch. With 10 rows and a
  // negative pitch, row 0 is found at stored row 9.
  const int32_t pitch = b.pitch < 0 ? -b.pitch : b.pitch;
  const int32_t stored = b.pitch < 0 ? b.rows - 1 - r : r;
  return b.buffer + size_t(stored) * size_t(pitch);
}

// Makes sure that a pixel inside the width also lies inside the pitch, which the loops rely on.
// The grey level count is not looked at here; the compositor tests it where it matters.
bool WellFormed(const PREVIEWBITMAP* b) {
  if (b == nullptr || b->buffer == nullptr || b->rows < 0 || b->width < 0) return false;
  if (b->pixelMode < kBitmapMono || b->pixelMode > kBitmap32) return false;
  const int64_t pitch = b->pitch < 0 ? -int64_t(b->pitch) : int64_t(b->pitch);
  return pitch >= BitmapMinimumPitch(b->pixelMode, b->width);
}

// The width that clipping counts: whole bytes of a 1-bit row, whole pairs
// of a 2-bit row (the padding is part of the row and inside the pitch).
int32_t ClipWidth(const PREVIEWBITMAP& b) {
  // A 1-bit row 10 pixels wide counts as 16, so any bits set in a glyph's padding are painted too.
  // A 2-bit row of 5 counts as 6, still within its second byte.
  if (b.pixelMode == kBitmapMono) return (b.width + 7) & ~7;
  if (b.pixelMode == kBitmapGrey2) return (b.width + 1) & ~1;
  return b.width;
}

// Writes byte by byte, so the stored order does not depend on the machine and the address need not
// be even.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

// On a 1-bit target the colour is ignored and bits are only ever set: x = 10 sets 0x20 in byte 1.
// On a 2-bit target x = 5 replaces the two bits at shift 4 of byte 1 and keeps its neighbours.
void PaintMono(uint8_t* row, int32_t x, uint8_t mode, uint32_t colour) {
  switch (mode) {
    case kBitmapMono:
      row[x >> 3] |= uint8_t(0x80 >> (x & 7));
      break;
    case kBitmapGrey2: {
      const int shift = 6 - 2 * (x & 3);
      row[x >> 2] = uint8_t((row[x >> 2] & ~(3 << shift)) | ((colour & 3) << shift));
      break;
    }
    case kBitmap8:
    case kBitmapGrey:
      // The byte is stored as given, even above the target's top grey level; the grey loop limits
      // such values when it reads them back.
      row[x] = uint8_t(colour);
      break;
    case kBitmap555:
    case kBitmap565:
      Put16(row + 2 * x, colour);
      break;
    case kBitmap24:
      for (int i = 0; i < 3; ++i) row[3 * x + i] = uint8_t(colour >> (8 * i));
      break;
    case kBitmap32:
      for (int i = 0; i < 4; ++i) row[4 * x + i] = uint8_t(colour >> (8 * i));
      break;
  }
}

// c' = c + ((colour - c) * a + m / 2) / m, in C's division; the full level
// writes the colour itself.
int BlendChannel(int c, int colour, int a, int m) { return a >= m ? colour : c + ((colour - c) * a + m / 2) / m; }

// Each field is taken out, blended and put back by itself, so no channel can carry into the next.
// Starting from the old pixel keeps the bits outside the fields, such as bit 15 of a 5-5-5 pixel.
uint32_t BlendPacked(uint32_t pixel, uint32_t colour, int a, int m, const int (&shift)[3], const int (&bits)[3]) {
  uint32_t out = pixel;
  for (int i = 0; i < 3; ++i) {
    const uint32_t mask = (1u << bits[i]) - 1;
    const int c = int((pixel >> shift[i]) & mask), k = int((colour >> shift[i]) & mask);
    out = (out & ~(mask << shift[i])) | (uint32_t(BlendChannel(c, k, a, m)) & mask) << shift[i];
  }
  return out;
}

void BlendPixel(uint8_t* row, int32_t x, uint8_t mode, uint32_t colour, int a, int m) {
  switch (mode) {
    case kBitmap555:
      Put16(row + 2 * x, BlendPacked(Get16(row + 2 * x), colour, a, m, {10, 5, 0}, {5, 5, 5}));
      break;
    case kBitmap565:
      Put16(row + 2 * x, BlendPacked(Get16(row + 2 * x), colour, a, m, {11, 5, 0}, {5, 6, 5}));
      break;
    case kBitmap24:
    case kBitmap32: {
      const int bytes = mode == kBitmap24 ? 3 : 4;
      uint8_t* p = row + bytes * x;
      // Works in storage order, so the colour word must have the target's byte layout. The fourth
      // byte of a 32-bit pixel is blended like the others. Going from 200 to 0 at level 128 of 255
      // gives 200 + (-25600 + 127) / 255 = 101.
      for (int i = 0; i < bytes; ++i) p[i] = uint8_t(BlendChannel(p[i], int((colour >> (8 * i)) & 0xFF), a, m));
      break;
    }
  }
}

}  // namespace

// Rows are packed to whole bytes with no further alignment: 10 one-bit pixels need 2 bytes, 5
// two-bit pixels also 2. A negative width counts as 0.
int32_t BitmapMinimumPitch(int mode, int32_t width) {
  const int64_t w = width < 0 ? 0 : width;
  switch (mode) {
    case kBitmapMono:
      return int32_t((w + 7) / 8);
    case kBitmapGrey2:
      return int32_t((w + 3) / 4);
    case kBitmap8:
    case kBitmapGrey:
      return int32_t(w);
    case kBitmap555:
    case kBitmap565:
      return int32_t(2 * w);
    case kBitmap24:
      return int32_t(3 * w);
    case kBitmap32:
      return int32_t(4 * w);
  }
  return 0;
}

// The size limit keeps the widest 32-bit row at 4 * 2^24 bytes, well inside a 32-bit pitch. The
// level count matters only for kBitmapGrey and is stored as 0 otherwise. On failure the output is
// left as it was; on success it is overwritten without freeing an earlier buffer.
int BitmapCreate(int mode, int levels, int width, int height, PREVIEWBITMAP* bitmap) {
  if (bitmap == nullptr || mode < 1 || mode > 8 || (mode == kBitmapGrey && (levels < 2 || levels > 256)) || width < 0 ||
      height < 0 || width > (1 << 24) || height > (1 << 24))
    return kBitmapBadArgument;
  const int32_t pitch = BitmapMinimumPitch(mode, width);
  const size_t bytes = size_t(pitch) * size_t(height);
  // At least one byte is asked for, so an empty bitmap still has a buffer and passes WellFormed.
  uint8_t* buffer = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
  if (buffer == nullptr) return kBitmapNoMemory;
  *bitmap = PREVIEWBITMAP{height, width, pitch, uint8_t(mode), mode == kBitmapGrey ? levels : 0, buffer};
  return 0;
}

// Clearing the pointer makes a second call harmless and lets WellFormed refuse the bitmap,
// although its sizes stay.
void BitmapFree(PREVIEWBITMAP* bitmap) {
  if (bitmap == nullptr) return;
  std::free(bitmap->buffer);
  bitmap->buffer = nullptr;
}

int CompositeLastError() { return Tables().lastError; }

void ResetPreviewState() { Tables() = CompositeTables{}; }

int CompositeGlyphBitmap(PREVIEWBITMAP* target, const PREVIEWBITMAP* glyph, int x, int y, uint32_t colour) {
  if (!WellFormed(target) || !WellFormed(glyph)) return Fail(kBitmapBadArgument);
  // The glyph's rectangle clipped to the target's.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  // With x = -3, a grey glyph 10 wide and a target 8 wide, columns 0 to 6 are painted and column 0
  // reads glyph column 3.
  const int64_t right = std::min<int64_t>(int64_t(x) + ClipWidth(*glyph), ClipWidth(*target));
  const int64_t bottom = std::min<int64_t>(int64_t(y) + glyph->rows, target->rows);
  // Clipping to the rounded widths may reach the padding of a row, never
  // beyond its pitch; the pixel loops below stay inside both real widths
  // for the byte-addressed modes.
  const int64_t targetLimit = target->pixelMode <= kBitmapGrey2 ? ClipWidth(*target) : target->width;
  const int64_t glyphLimit = glyph->pixelMode <= kBitmapGrey2 ? ClipWidth(*glyph) : glyph->width;
  const int64_t r = std::min({right, targetLimit, int64_t(x) + glyphLimit});
  // A glyph wholly outside succeeds here, before its mode is examined.
  if (left >= r || top >= bottom) {
    Tables().lastError = 0;
    return 0;
  }
  if (glyph->pixelMode == kBitmapMono) {
    if (target->pixelMode < 1 || target->pixelMode > 8) return Fail(kBitmapBadSourceMode);
    for (int64_t ty = top; ty < bottom; ++ty) {
      const uint8_t* src = RowOf(*glyph, int32_t(ty - y));
      uint8_t* dst = RowOf(*target, int32_t(ty));
      for (int64_t tx = left; tx < r; ++tx) {
        const int64_t gx = tx - x;
        if (src[gx >> 3] & (0x80 >> (gx & 7))) PaintMono(dst, int32_t(tx), target->pixelMode, colour);
      }
    }
    Tables().lastError = 0;
    return 0;
  }
  // At least two levels are needed, because the count less one divides in both the conversion and
  // the blend.
  if (glyph->pixelMode != kBitmapGrey || glyph->greyLevels < 2) return Fail(kBitmapBadSourceMode);
  const int sourceLevels = glyph->greyLevels > 256 ? 256 : glyph->greyLevels;
  if (target->pixelMode == kBitmapGrey && target->greyLevels >= 2 && target->greyLevels <= 256) {
    int error = kBitmapUnsupported;
    const uint8_t* saturate = SaturationFor(target->greyLevels, &error);
    if (saturate == nullptr) return Fail(error);
    const uint8_t* convert = nullptr;
    if (sourceLevels != target->greyLevels &&
        (convert = ConversionFor(sourceLevels, target->greyLevels, &error)) == nullptr)
      return Fail(error);
    const int top_level = target->greyLevels - 1;
    for (int64_t ty = top; ty < bottom; ++ty) {
      const uint8_t* src = RowOf(*glyph, int32_t(ty - y));
      uint8_t* dst = RowOf(*target, int32_t(ty));
      for (int64_t tx = left; tx < r; ++tx) {
        // Levels beyond the declared count are taken as the darkest.
        const int a = std::min<int>(src[tx - x], sourceLevels - 1);
        const int add = convert ? convert[a] : a;
        // Both terms are at most the top level, which keeps the index inside the table. With 17
        // levels, 12 + 9 = 21 reads 16. The colour plays no part on grey targets.
        dst[tx] = saturate[std::min<int>(dst[tx], top_level) + add];
      }
    }
    Tables().lastError = 0;
    return 0;
  }
  // Also reached by a grey target whose level count is outside 2 to 256.
  if (target->pixelMode < kBitmap555 || target->pixelMode > kBitmap32) return Fail(kBitmapUnsupported);
  const int m = sourceLevels - 1;
  for (int64_t ty = top; ty < bottom; ++ty) {
    const uint8_t* src = RowOf(*glyph, int32_t(ty - y));
    uint8_t* dst = RowOf(*target, int32_t(ty));
    for (int64_t tx = left; tx < r; ++tx) {
      const int a = std::min<int>(src[tx - x], m);
      if (a) BlendPixel(dst, int32_t(tx), target->pixelMode, colour, a, m);
    }
  }
  Tables().lastError = 0;
  return 0;
}
