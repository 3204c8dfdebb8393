// VIEWMAP: maps font units to device pixels and back. A negative y scale
// flips the y axis. Results round with ceil(v - 0.5).
#pragma once

#include <cstdint>

#include "base/point.h"
#include "base/rect.h"
#include "base/rounding.h"

class VIEWMAP {
 public:
  int32_t originX = 0;  // device units
  int32_t originY = 0;
  double scaleX = 1.0;  // device units per font unit
  double scaleY = 1.0;

  // Fit flags: horizontal placement in the low nibble, vertical in the next.
  enum : int32_t {
    kAlignRight = 1,
    kCenterX = 2,
    kCenterY = 32,
    kNoScaleLimits = 64,
  };

  int32_t ToDeviceX(int32_t x) const { return Wrap32(int64_t(RoundToLong(x * scaleX)) + originX); }
  int32_t ToDeviceY(int32_t y) const { return Wrap32(int64_t(RoundToLong(y * scaleY)) + originY); }
  int32_t ToFontX(int32_t d) const;
  int32_t ToFontY(int32_t d) const;
  LONGPOINT ToDeviceXY(int32_t x, int32_t y) const { return {ToDeviceX(x), ToDeviceY(y)}; }
  LONGPOINT ToFontXY(int32_t x, int32_t y) const { return {ToFontX(x), ToFontY(y)}; }
  // Packed 16-bit points (each result cut to 16 bits).
  uint32_t ToDevicePoint(uint32_t p) const;
  uint32_t ToFontPoint(uint32_t p) const;
  void ToDevicePoints(uint32_t* points, uint16_t n) const;

  // Chooses scales and origin so that the font-unit rectangle `font` fills
  // the device rectangle `device` (both ordered).
  void Fit(const __RECT<long>& device, const __RECT<long>& font, bool sameScale, int32_t flags, bool flipY,
           bool sharedScale, double zoom);
};
