// The pixel engine under every QuickDraw call: reading and writing pixel
// colours of any depth, mapping a port's local coordinates to its device
// pixels, the port's clip in device pixels, and painting areas and single
// pixels in the transfer modes. Colours travel as 0xRRGGBB numbers.
//
// Modes count black as 1, the way QuickDraw's Boolean modes work on
// colours: or = dest AND src, xor = dest XOR NOT src, bic = dest OR NOT src
// (on the red, green and blue bytes); patXor inverts the destination under
// the pattern's set bits. A source or pattern is first coloured by the
// port: (src AND fore) OR (NOT src AND back), black becoming the
// foreground and white the background colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qd/port.h"

namespace qd_raster {

inline uint32_t RGBOf(const RGBColor& c) {
  return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | uint32_t(c.blue >> 8);
}
inline RGBColor ColorOf(uint32_t rgb) {
  return RGBColor{uint16_t(((rgb >> 16) & 255) * 257), uint16_t(((rgb >> 8) & 255) * 257), uint16_t((rgb & 255) * 257)};
}

// The standard colour table of an indexed depth (1, 2, 4 or 8 bits).
CTabHandle StandardTable(int depth);
// The index of the table's entry nearest to rgb (cached per table).
uint32_t NearestIndex(const ColorTable& table, uint32_t rgb);

// Pixel access for one pixmap.
class PixelIO {
 public:
  explicit PixelIO(const PixMap& pm);
  int Depth() const { return depth_; }
  uint8_t* Row(int32_t y) const { return base_ + ptrdiff_t(rowBytes_) * y; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  uint32_t Read(const uint8_t* row, int32_t x) const;
  void Write(uint8_t* row, int32_t x, uint32_t rgb) const;
  // Raw pixel values (indices, 555 words, 32-bit words in the pixmap's
  // own layout).
  uint32_t ReadRaw(const uint8_t* row, int32_t x) const;
  void WriteRaw(uint8_t* row, int32_t x, uint32_t value) const;
  // A 32-bit pixel as 0xAARRGGBB whatever its layout, and back.
  uint32_t Read32(const uint8_t* row, int32_t x) const;
  void Write32(uint8_t* row, int32_t x, uint32_t argb) const;
  // Write32 of one value to the pixels x0 to x1 - 1 of a row.
  void Fill32(uint8_t* row, int32_t x0, int32_t x1, uint32_t argb) const;
  bool Native() const { return native_; }
  const ColorTable* Table() const { return table_; }

 private:
  uint8_t* base_;
  int32_t rowBytes_;
  int32_t width_, height_;
  int depth_;
  bool native_;
  const ColorTable* table_;
};

// Device pixels of local coordinates: (local - portRect top-left) x scale.
struct DeviceMap {
  int32_t scale = 1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t X(int32_t h) const { return int32_t((int64_t(h) - left) * scale); }
  int32_t Y(int32_t v) const { return int32_t((int64_t(v) - top) * scale); }
  IRect Map(const IRect& r) const { return IRect{X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }
};
DeviceMap MapOf(const GrafPort& port);
// The device pixels that drawing may touch: visible ∩ clip region, within
// the pixel buffer.
MacRegion DeviceClip(const GrafPort& port);
MacRegion ToDevice(const GrafPort& port, const MacRegion& local);

// What fills an area: a pattern in a mode, the inversion of the pixels, or
// a pattern ignoring the mode (erasing).
struct PaintFill {
  enum Kind { kPattern, kInvert };
  Kind kind = kPattern;
  const PixPat* pattern = nullptr;
  int16_t mode = patCopy;
};
// Paints a device-pixel area of the port, clipped to `clip`.
void PaintArea(GrafPort& port, const MacRegion& area, const MacRegion& clip, const PaintFill& fill);
// Paints a device-pixel rectangle of the port clipped as DeviceClip clips,
// without building a region: the path of lines, which are drawn often.
void PaintDeviceRect(GrafPort& port, const IRect& r, const PaintFill& fill);

// The colours a combination needs.
struct ModeColors {
  uint32_t fore = 0;
  uint32_t back = 0xFFFFFF;
  uint32_t op = 0x808080;
  uint32_t hilite = 0xFFFF99;
  bool plain = true;  // fore is black and back white: nothing to colour
};
ModeColors ColorsOf(const GrafPort& port);
// Source modes (0 to 7, the arithmetic modes, transparent and hilite):
// the new colour of a pixel under a source pixel.
uint32_t CombineSource(int mode, uint32_t src, uint32_t dst, const ModeColors& c);
// Pattern modes (8 to 15, and the others for a pattern): pat is the
// pattern pixel's colour, ink whether it is a set bit.
uint32_t CombinePattern(int mode, uint32_t pat, bool ink, uint32_t dst, const ModeColors& c);

}  // namespace qd_raster
