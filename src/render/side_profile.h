// Raster side profiles: where the ink of every row of a 1-bit glyph bitmap
// starts and ends, condensed into short printable strings (one character
// per band of rows) that compare glyph sides as text.
#pragma once

#include <cstdint>

#include "base/point.h"
#include "base/rect.h"

// Per row: right margin, left margin and ink count.
struct SIDEPROFILEROW {
  int16_t rightMargin;
  int16_t leftMargin;
  int16_t inkCount;
};

struct SIDEPROFILE {
  // First and last column (left, right), first and last row (top, bottom);
  // empty after initialisation.
  __RECT<short> bounds = EmptyBounds();
  // Rows of ((right - left + 1 + 15) / 16) * 2 bytes; most significant bit leftmost; 1 is ink. Not owned.
  const uint8_t* bitmap = nullptr;
  SIDEPROFILEROW* rows = nullptr;  // malloc'ed, one per row top..bottom

  static __RECT<short> EmptyBounds() {
    __RECT<short> r;
    r.SetEmpty();
    return r;
  }
};

// The corners are the first (column, row) and the last.
SIDEPROFILEROW* SideProfileInit(SIDEPROFILE* record, const uint8_t* bitmap, __POINT<short, short> firstCorner,
                                __POINT<short, short> secondCorner);
SIDEPROFILEROW* SideProfileSetBitmap(SIDEPROFILE* record, const uint8_t* bitmap, __POINT<short, short> firstCorner,
                                     __POINT<short, short> secondCorner);
// Frees the row records (the bitmap stays the caller's).
void SideProfileFree(SIDEPROFILE* record);
void SideProfileScanRow(SIDEPROFILE* record, int r);
// Write one character per band of bandHeight rows from bottom to top (rows
// by their y) and a terminating zero into out; answer the band count.
int SideProfileLeftString(const SIDEPROFILE* record, char* out, int bandHeight, int divisor, int top, int bottom);
int SideProfileRightString(const SIDEPROFILE* record, char* out, int bandHeight, int divisor, int top, int bottom);
// |right - left| * |bottom - top|.
long RectArea16(const __RECT<short>& r);
