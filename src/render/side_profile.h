// Raster side profiles: where the ink of every row of a 1-bit glyph bitmap
// starts and ends, condensed into short printable strings (one character
// per band of rows) that compare glyph sides as text.
#pragma once

#include <cstdint>

// Per row: right margin, left margin and ink count.
struct SIDEPROFILEROW {
  int16_t rightMargin;
  int16_t leftMargin;
  int16_t inkCount;
};

struct SIDEPROFILE {
  // First and last column, first and last row; empty: (32767, 32767, -32767, -32767).
  int16_t x0 = 32767;
  int16_t y0 = 32767;
  int16_t x1 = -32767;
  int16_t y1 = -32767;
  // Rows of ((x1 - x0 + 1 + 15) / 16) * 2 bytes; most significant bit leftmost; 1 is ink. Not owned.
  const uint8_t* bitmap = nullptr;
  SIDEPROFILEROW* rows = nullptr;  // malloc'ed, one per row y0..y1
};

// Corners are packed 16-bit pairs, x in the low half.
SIDEPROFILEROW* SideProfileInit(SIDEPROFILE* record, const uint8_t* bitmap, uint32_t firstCorner,
                                uint32_t secondCorner);
SIDEPROFILEROW* SideProfileSetBitmap(SIDEPROFILE* record, const uint8_t* bitmap, uint32_t firstCorner,
                                     uint32_t secondCorner);
// Frees the row records (the bitmap stays the caller's).
void SideProfileFree(SIDEPROFILE* record);
void SideProfileScanRow(SIDEPROFILE* record, int r);
// Write one character per band of bandHeight rows from bottom to top (rows
// by their y) and a terminating zero into out; answer the band count.
int SideProfileLeftString(const SIDEPROFILE* record, char* out, int bandHeight, int divisor, int top, int bottom);
int SideProfileRightString(const SIDEPROFILE* record, char* out, int bandHeight, int divisor, int top,
                           int bottom);
