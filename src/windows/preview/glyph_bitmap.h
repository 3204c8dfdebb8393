// Glyph bitmaps in memory and the compositor that paints a rendered glyph
// (one bit or grey levels) into a target bitmap of any of eight pixel
// formats, with no drawing context. Every rectangle is clipped to both
// bitmaps: nothing is read or written outside their rows and pitch. Errors
// are negative codes, also kept as the last error of the process.
#pragma once

#include <cstdint>

// Pixel modes of PREVIEWBITMAP.
enum : uint8_t {
  kBitmapMono = 1,   // 1 bit, most significant bit first
  kBitmapGrey2 = 2,  // 2 bits
  kBitmap8 = 3,      // 8 bits
  kBitmapGrey = 4,   // 8 bits, level 0 .. greyLevels - 1
  kBitmap555 = 5,    // 16 bits, 5-5-5 RGB, low byte first
  kBitmap565 = 6,    // 16 bits, 5-6-5 RGB, low byte first
  kBitmap24 = 7,     // 24 bits, low byte first
  kBitmap32 = 8,     // 32 bits, low byte first
};

// Error codes of the compositor.
enum : int {
  kBitmapNoMemory = -1,
  kBitmapBadArgument = -2,
  kBitmapUnsupported = -3,  // conversion not supported, or a table could not be had
  kBitmapBadSourceMode = -4,
  kBitmapTooManyLevels = -5,  // more than 8 saturation tables
  kBitmapTooManyPairs = -6,   // more than 16 conversion tables
};

// Rows top first; a negative pitch stores them bottom-up (the last stored
// row is the top one).
struct PREVIEWBITMAP {
  int32_t rows = 0;
  int32_t width = 0;
  int32_t pitch = 0;
  uint8_t pixelMode = 0;
  int32_t greyLevels = 0;
  uint8_t* buffer = nullptr;  // owned when made by BitmapCreate
};

// The smallest pitch of a row of `width` pixels in `mode` (0 for a bad mode).
int32_t BitmapMinimumPitch(int mode, int32_t width);
// A zeroed bitmap; 0, or -2 for a bad mode, level count or size, -1 when
// the buffer cannot be had.
int BitmapCreate(int mode, int levels, int width, int height, PREVIEWBITMAP* bitmap);
void BitmapFree(PREVIEWBITMAP* bitmap);
// Paints the glyph with its top-left pixel at (x, y) of the target in
// `colour` (a byte, a 16-bit colour or the low bytes of a colour word, as
// the target's mode takes it). Grey glyphs add up on grey targets and
// saturate at the darkest level.
int CompositeGlyphBitmap(PREVIEWBITMAP* target, const PREVIEWBITMAP* glyph, int x, int y, uint32_t colour);
// The last error of the compositor (0 after a success).
int CompositeLastError();
// Forgets the saturation and conversion tables, the preview library's only
// process-wide state (tests start clean).
void ResetPreviewState();
