/*
 * Converts coordinates between font units and device pixels, and works out the mapping for a given
 * pair of rectangles. Fit sets the scales first and then the origin, since the origin depends on
 * the final signed scales. The conversions read those four fields, going to the device by scaling
 * and then adding the origin, and back in the reverse order.
 */
#include "base/view_map.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"

// Halves go down: with origin 0 and scale 4, device 10 gives 2.5 and so 2.
int32_t VIEWMAP::ToFontX(int32_t d) const { return RoundToLong(Wrap32(int64_t(d) - originX) / scaleX); }
int32_t VIEWMAP::ToFontY(int32_t d) const { return RoundToLong(Wrap32(int64_t(d) - originY) / scaleY); }

uint32_t VIEWMAP::ToDevicePoint(uint32_t p) const {
  auto s = __POINT<short, short>::FromPacked(p);
  return __POINT<short, short>(Wrap16(ToDeviceX(s.x)), Wrap16(ToDeviceY(s.y))).Get();
}

uint32_t VIEWMAP::ToFontPoint(uint32_t p) const {
  auto s = __POINT<short, short>::FromPacked(p);
  return __POINT<short, short>(Wrap16(ToFontX(s.x)), Wrap16(ToFontY(s.y))).Get();
}

void VIEWMAP::ToDevicePoints(uint32_t* points, uint16_t n) const {
  for (uint16_t i = 0; i < n; ++i) points[i] = ToDevicePoint(points[i]);
}

namespace {
// The limits apply to the signed value, so a negative ratio becomes 0.001.
double LimitScale(double s, int32_t flags) {
  if (flags & VIEWMAP::kNoScaleLimits) return s;
  return std::clamp(s, 0.001, 7.0);
}
// A device extent over a font extent; 7.0 when the font extent is 0.
double ScaleOf(int64_t device, int64_t font, int32_t flags) {
  if (font == 0) return 7.0;
  return LimitScale(double(device) / double(font), flags);
}
}  // namespace

void VIEWMAP::Fit(const __RECT<long>& device, const __RECT<long>& font, bool sameScale, int32_t flags, bool flipY,
                  bool sharedScale, double zoom) {
  int64_t dw = int64_t(device.right) - device.left, dh = int64_t(device.bottom) - device.top;
  int64_t fw = int64_t(font.right) - font.left, fh = int64_t(font.bottom) - font.top;
  scaleY = ScaleOf(dh, fh, flags);
  if (sharedScale) {
    scaleX = scaleY;
  } else {
    scaleX = ScaleOf(dw, fw, flags);
    if (sameScale) {
      if (std::fabs(scaleY) < std::fabs(scaleX))
        scaleX = scaleY;
      else
        scaleY = scaleX;
    }
  }
  // Zoom comes after the limits, so the final scale may lie outside 0.001 to 7.0.
  scaleX *= zoom;
  scaleY *= zoom;
  int32_t anchor = device.bottom;
  // With a negative y scale, font.bottom must land on the device top: for device 0 to 100 and font
  // 0 to 1000, the scale is -0.1 and originY 100, so y 1000 maps to 0.
  if (flipY) {
    scaleY = -scaleY;
    anchor = device.top;
  }
  originX = Wrap32(int64_t(device.left) - RoundToLong(font.left * scaleX));
  originY = Wrap32(int64_t(anchor) - RoundToLong(font.bottom * scaleY));
  switch (flags & 15) {
    case kAlignRight:
      originX = Wrap32(int64_t(device.right) - RoundToLong(font.right * scaleX));
      break;
    // Centres by the sums of the edges: device 0 to 200 and font 0 to 1000 at 0.1 give (200 - 100)
    // / 2 = 50.
    case kCenterX:
      originX =
          Wrap32((int64_t(device.left) + device.right - RoundToLong((int64_t(font.left) + font.right) * scaleX)) / 2);
      break;
    default:
      break;
  }
  if ((flags & 240) == kCenterY)
    originY =
        Wrap32((int64_t(device.top) + device.bottom - RoundToLong((int64_t(font.top) + font.bottom) * scaleY)) / 2);
}
