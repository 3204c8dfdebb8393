// The program's own scan converter: fills closed quadratic outlines into a
// 1-bit bitmap, with drop-out control for features thinner than a pixel and
// banding when an outline does not fit the memory pool.
//
// Input coordinates are 1/64 pixel, y growing upward. Pixel (column c,
// row r) is set when its sample point (c, r) in whole pixels lies inside
// the outline, so pixel centres lie at whole device coordinates. Row 0 of
// the bitmap is the lowest scanline; within a row the most significant bit
// of a byte is the leftmost pixel. The converter only sets bits.
//
// One process-wide state: not reentrant, main thread only.
#pragma once

#include <cstdint>

struct SCANOUTLINE {
  int32_t contourCount = 0;
  const int16_t* contourEnds = nullptr;  // index of the last point of each contour
  int32_t pointCount = 0;                // when not 0, contour ends beyond it are refused
  const int32_t* x = nullptr;            // 1/64 pixel
  const int32_t* y = nullptr;            // 1/64 pixel, upward
  const uint8_t* flags = nullptr;        // bit 0: on-curve
};

struct SCANBITMAP {
  int32_t rows = 0;
  int32_t bytesPerRow = 0;  // at least (width + 7) / 8
  int32_t width = 0;
  int32_t rowOrder = -1;  // not read
  uint8_t* buffer = nullptr;
  int32_t size = 0;  // not read
};

// Last-error codes.
enum : int32_t {
  kScanErrNone = 0,
  kScanErrNotInitialised = 1,
  kScanErrOverflow = 2,
  kScanErrNegativeHeight = 3,
  kScanErrInvalid = 4,
};

// Keeps the caller's pool (which must stay valid for every later render);
// capacity poolBytes / 4 - 8 words. Drop-out mode 2, low precision.
// Answers 0 (changing nothing) for a null pool or a negative size, else 1.
int ScanConvInit(void* pool, int32_t poolBytes);
// Low (6 sub-pixel bits, rows only) or high precision (10 bits, with a
// second pass over the columns that keeps thin horizontal features).
void ScanConvSetPrecision(int32_t high);
// Renders into target (null: the previous call's target) with drop-out mode
// `mode` (0, 3: none; 1, 2: the pixel before the gap; 4, 5: the pixel at
// the ceiling of the gap's middle, which is the one after the gap; 2 and 5
// spare the ends of stubs). 1 on success, 0 on failure with the last error
// set; finished bands stay drawn. Contours of a single point draw nothing.
int ScanConvRender(const SCANOUTLINE* outline, const SCANBITMAP* target, int mode);
int32_t ScanConvGetLastError();
// Forgets the pool and every setting, as before the first ScanConvInit.
void ScanConvReset();
