/*
 * Reads, writes and paints the pixels of a port's pixmap at any depth. Painting intersects an area
 * with a clip, works out the fill once, then goes span by span: the pattern colour is found, the
 * old pixel read where the mode needs it, the two combined and the result written through PixelIO.
 * On pixmaps with a colour table of 8 bits or fewer, a write ends in a nearest-colour search whose
 * answers are kept per table. Those caches are shared and unlocked, so calls from several threads
 * must not overlap.
 */
#include "platform/qd/raster.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "platform/qd/pixel_access.h"
#include "platform/qd/system_color_tables.h"

namespace qd_raster {

namespace {

// Nearest entries already found, per colour table. A table is known by its
// address, seed and size; PixelIO checks the entries once per use, so a
// table rebuilt at the same address is noticed.
struct InverseCache {
  int32_t seed = 0;
  int16_t size = -1;
  std::vector<uint32_t> entries;
  std::unordered_map<uint32_t, uint8_t> nearest;
};

std::unordered_map<const ColorTable*, InverseCache>& Caches() {
  static std::unordered_map<const ColorTable*, InverseCache> caches;
  return caches;
}

// Rebuilds the cache when seed, size or count differ, or, with check set, when a colour differs.
// The full comparison is left to the PixelIO constructor, so a table's colours must not change,
// unless its seed does too, while a PixelIO on it is in use.
InverseCache& CacheFor(const ColorTable& table, bool check) {
  InverseCache& c = Caches()[&table];
  bool stale = c.seed != table.ctSeed || c.size != table.ctSize || c.entries.size() != table.ctTable.size();
  if (!stale && check)
    for (size_t i = 0; i < table.ctTable.size() && !stale; ++i) stale = c.entries[i] != RGBOf(table.ctTable[i].rgb);
  if (stale) {
    c.seed = table.ctSeed;
    c.size = table.ctSize;
    c.entries.clear();
    for (const ColorSpec& e : table.ctTable) c.entries.push_back(RGBOf(e.rgb));
    c.nearest.clear();
  }
  return c;
}

uint32_t Channel(uint32_t rgb, int shift) { return (rgb >> shift) & 255; }

template <class F>
uint32_t PerChannel(uint32_t s, uint32_t d, F f) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) out |= (uint32_t(f(Channel(s, shift), Channel(d, shift), shift)) & 255) << shift;
  return out;
}

}  // namespace

CTabHandle StandardTable(int depth) {
  LoadSystemColorTables();
  return GetSystemColorTable(depth, true);
}

uint32_t NearestIndex(const ColorTable& table, uint32_t rgb) {
  InverseCache& c = CacheFor(table, false);
  auto it = c.nearest.find(rgb);
  if (it != c.nearest.end()) return it->second;
  uint32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < c.entries.size(); ++i) {
    int64_t dr = int64_t(Channel(rgb, 16)) - Channel(c.entries[i], 16);
    int64_t dg = int64_t(Channel(rgb, 8)) - Channel(c.entries[i], 8);
    int64_t db = int64_t(Channel(rgb, 0)) - Channel(c.entries[i], 0);
    int64_t d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie. For 0x808080 in a table of white then
    // black the distances are 3 * 127 * 127 = 48387 and 3 * 128 * 128 = 49152, so index 0 wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = uint32_t(i);
    }
  }
  if (c.nearest.size() > 65536) c.nearest.clear();
  c.nearest.emplace(rgb, uint8_t(best));
  return best;
}

// ---------------------------------------------------------------------------
// PixelIO

PixelIO::PixelIO(const PixMap& pm)
    : base_(pm.baseAddr),
      rowBytes_(pm.rowBytes & 0x7FFF),
      width_(pm.bounds.right - pm.bounds.left),
      height_(pm.bounds.bottom - pm.bounds.top),
      depth_(pm.pixelSize),
      native_(IsNativeARGB(pm)),
      table_(pm.pmTable) {
  if (depth_ <= 8) {
    // Odd depths round up to the next table, so 3 uses the 4-bit one.
    if (!table_) table_ = StandardTable(depth_ <= 1 ? 1 : depth_ <= 2 ? 2 : depth_ <= 4 ? 4 : 8);
    if (table_) CacheFor(*table_, true);
  }
}

uint32_t PixelIO::ReadRaw(const uint8_t* row, int32_t x) const { return vx_pixels::LoadRaw(row, int(x), depth_); }

void PixelIO::WriteRaw(uint8_t* row, int32_t x, uint32_t value) const {
  switch (depth_) {
    case 1:
    case 2:
    case 4:
      vx_pixels::StoreSub(row, int(x), depth_, value);
      break;
    case 8:
      row[x] = uint8_t(value);
      break;
    case 16:
      vx_pixels::Store16(row + 2 * x, uint16_t(value));
      break;
    default:
      vx_pixels::Store32(row + 4 * x, value);
      break;
  }
}

uint32_t PixelIO::Read32(const uint8_t* row, int32_t x) const {
  uint32_t v = vx_pixels::Load32(row + 4 * x);
  if (native_) return v;
  // Colour-word bytes: alpha, red, green, blue in memory.
  const uint8_t* p = row + 4 * x;
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void PixelIO::Write32(uint8_t* row, int32_t x, uint32_t argb) const {
  if (native_) {
    vx_pixels::Store32(row + 4 * x, argb);
    return;
  }
  uint8_t* p = row + 4 * x;
  p[0] = uint8_t(argb >> 24);
  p[1] = uint8_t(argb >> 16);
  p[2] = uint8_t(argb >> 8);
  p[3] = uint8_t(argb);
}

void PixelIO::Fill32(uint8_t* row, int32_t x0, int32_t x1, uint32_t argb) const {
  if (x1 <= x0) return;
  // The first pixel written as Write32 writes it, then the pixels written
  // so far copied along, doubling: a few block copies instead of a store
  // per pixel (each of which the address sanitizer checks).
  uint8_t* p = row + 4 * ptrdiff_t(x0);
  Write32(p, 0, argb);
  const size_t total = size_t(x1 - x0) * 4;
  for (size_t done = 4; done < total;) {
    // n never exceeds done, so source and target do not overlap, as memcpy requires. Five pixels
    // (20 bytes) go as 4, then copies of 4, 8 and the last 4.
    const size_t n = std::min(done, total - done);
    std::memcpy(p + done, p, n);
    done += n;
  }
}

uint32_t PixelIO::Read(const uint8_t* row, int32_t x) const {
  switch (depth_) {
    case 32:
      return Read32(row, x) & 0xFFFFFF;
    case 16: {
      uint32_t v = vx_pixels::Load16(row + 2 * x);
      // Repeating the top bits spreads 0 to 31 over the full 0 to 255: 31 gives 255 and 16 gives
      // 132. Write drops the low three bits again, so a pixel read and written back keeps its
      // colour.
      auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
      return (widen((v >> 10) & 31) << 16) | (widen((v >> 5) & 31) << 8) | widen(v & 31);
    }
    default: {
      uint32_t index = ReadRaw(row, x);
      if (table_ && index < table_->ctTable.size()) return RGBOf(table_->ctTable[index].rgb);
      // Without a matching entry 0 counts as white and any other index as black, the same sense
      // Write uses when there is no table.
      return index ? 0 : 0xFFFFFF;
    }
  }
}

void PixelIO::Write(uint8_t* row, int32_t x, uint32_t rgb) const {
  switch (depth_) {
    case 32:
      Write32(row, x, 0xFF000000u | (rgb & 0xFFFFFF));
      return;
    case 16:
      vx_pixels::Store16(row + 2 * x, uint16_t(((Channel(rgb, 16) >> 3) << 10) | ((Channel(rgb, 8) >> 3) << 5) |
                                               (Channel(rgb, 0) >> 3)));
      return;
    default:
      WriteRaw(row, x, table_ ? NearestIndex(*table_, rgb) : (rgb & 0x800000 ? 0 : 1));
      return;
  }
}

// ---------------------------------------------------------------------------
// Device geometry

DeviceMap MapOf(const GrafPort& port) { return DeviceMap{port.scale, port.portRect.left, port.portRect.top}; }

MacRegion ToDevice(const GrafPort& port, const MacRegion& local) {
  MacRegion r = local;
  DeviceMap m = MapOf(port);
  // x * scale - left * scale equals (x - left) * scale, the rule of DeviceMap; the products are
  // taken in 64 bits so a large origin does not overflow on the way.
  r.ScaleAndOffset(m.scale, int32_t(-int64_t(m.left) * m.scale), int32_t(-int64_t(m.top) * m.scale));
  return r;
}

MacRegion DeviceClip(const GrafPort& port) {
  MacRegion buffer;
  const PixMap& pm = port.portPixMap;
  if (!pm.baseAddr) return buffer;
  // The buffer of a scaled port is scale times its bounds.
  buffer.SetRect(
      IRect{0, 0, (pm.bounds.right - pm.bounds.left) * port.scale, (pm.bounds.bottom - pm.bounds.top) * port.scale});
  MacRegion vis = port.visRgn ? ToDevice(port, *port.visRgn) : buffer;
  MacRegion clip = port.clipRgn ? ToDevice(port, *port.clipRgn) : buffer;
  return CombineRegions(CombineRegions(vis, clip, RegionOp::kSect), buffer, RegionOp::kSect);
}

ModeColors ColorsOf(const GrafPort& port) {
  ModeColors c;
  c.fore = RGBOf(port.rgbFgColor);
  c.back = RGBOf(port.rgbBkColor);
  c.op = RGBOf(port.rgbOpColor);
  c.hilite = RGBOf(port.rgbHiliteColor);
  c.plain = c.fore == 0 && c.back == 0xFFFFFF;
  return c;
}

// ---------------------------------------------------------------------------
// Modes

uint32_t CombineSource(int mode, uint32_t src, uint32_t dst, const ModeColors& c) {
  mode &= ~ditherCopy;
  src &= 0xFFFFFF;
  dst &= 0xFFFFFF;
  if (mode >= 0 && mode < 8) {
    uint32_t s = (mode & 4) ? ~src & 0xFFFFFF : src;
    // White bits take the background and black bits the foreground: with foreground 0xFF0000 on a
    // white background, a black source becomes 0xFF0000 and white stays white. Colouring follows
    // the inversion, so a not-mode swaps which pixels receive the foreground.
    if (!c.plain) s = ((~s & c.fore) | (s & c.back)) & 0xFFFFFF;
    // In the three modes after copy a white s leaves the destination as it was; a black one gives
    // black, the inverse and white in turn.
    switch (mode & 3) {
      case 0:
        return s;
      case 1:
        return dst & s;
      case 2:
        return (dst ^ ~s) & 0xFFFFFF;
      default:
        return (dst | ~s) & 0xFFFFFF;
    }
  }
  switch (mode) {
    case blend:
      return PerChannel(src, dst, [&](uint32_t s, uint32_t d, int shift) {
        uint32_t w = Channel(c.op, shift);
        // The weight is taken per channel from the op colour: at 255 the source wins fully, at 128
        // a source of 255 over 0 gives 128.
        return (s * w + d * (255 - w)) / 255;
      });
    case addPin:
      return PerChannel(src, dst,
                        [&](uint32_t s, uint32_t d, int shift) { return std::min(s + d, Channel(c.op, shift)); });
    case addOver:
      return PerChannel(src, dst, [](uint32_t s, uint32_t d, int) { return (s + d) & 255; });
    case subPin:
      return PerChannel(src, dst, [&](uint32_t s, uint32_t d, int shift) {
        // Signed arithmetic is needed here: 10 - 30 must come out as -20 and be raised to the
        // floor in the op colour, not wrap to a large number.
        int v = int(d) - int(s);
        return uint32_t(std::max(v, int(Channel(c.op, shift))));
      });
    case transparent:
      return src == c.back ? dst : src;
    case addMax:
      return PerChannel(src, dst, [](uint32_t s, uint32_t d, int) { return std::max(s, d); });
    case subOver:
      return PerChannel(src, dst, [](uint32_t s, uint32_t d, int) { return (d - s) & 255; });
    case adMin:
      return PerChannel(src, dst, [](uint32_t s, uint32_t d, int) { return std::min(s, d); });
    case grayishTextOr:
      return CombineSource(srcOr, src, dst, c);
    case hilite:
      // Under the source's dark pixels the background and hilite colours
      // trade places.
      if (src == 0xFFFFFF) return dst;
      // Swapping is its own inverse, so the same drawing done twice restores the pixels; colours
      // other than these two are left alone.
      if (dst == c.back) return c.hilite;
      if (dst == c.hilite) return c.back;
      return dst;
    default:
      return CombineSource(srcCopy, src, dst, c);
  }
}

uint32_t CombinePattern(int mode, uint32_t pat, bool ink, uint32_t dst, const ModeColors& c) {
  mode &= ~ditherCopy;
  if (mode >= 0 && mode < 16) {
    dst &= 0xFFFFFF;
    // The not bit is ignored here because PatternPixel has already swapped the colours and the
    // ink.
    switch (mode & 3) {
      case 0:
        return pat & 0xFFFFFF;
      case 1:
        return dst & pat;
      case 2:
        return ink ? ~dst & 0xFFFFFF : dst;
      default:
        return (dst | ~pat) & 0xFFFFFF;
    }
  }
  ModeColors plain = c;
  // The pattern already carries the port's colours, so the copy is marked plain to stop
  // CombineSource from colouring it a second time.
  plain.plain = true;
  return CombineSource(mode, pat, dst, plain);
}

// ---------------------------------------------------------------------------
// Painting

namespace {

// The pattern pixel at local (lx, ly) for a mode: the not-modes swap the
// bits (and invert the colours of a full-colour pattern).
inline uint32_t PatternPixel(const PixPat& pp, int32_t lx, int32_t ly, int mode, const ModeColors& c, bool* ink) {
  bool notMode = mode >= 8 && mode < 16 ? (mode & 4) != 0 : mode < 8 && (mode & 4) != 0;
  uint32_t fore = c.fore, back = c.back;
  // Exchanging the two colours draws a one-bit pattern as if its bits were inverted. Other pattern
  // types are complemented as a whole further down.
  RGBColor f = ColorOf(notMode ? back : fore), b = ColorOf(notMode ? fore : back);
  bool bit = false;
  uint32_t colour = RGBOf(PixPatColor(pp, lx, ly, f, b, &bit));
  if (notMode) {
    bit = !bit;
    if (pp.patType != PixPat::kOldPattern) colour = ~colour & 0xFFFFFF;
  }
  *ink = bit;
  return colour;
}

}  // namespace

namespace {

// Paints spans of device pixels of one port with one fill: what the fill
// needs is worked out once, then each span is painted pixel by pixel.
class SpanPainter {
 public:
  SpanPainter(GrafPort& port, const PaintFill& fill)
      : fill_(fill), io_(port.portPixMap), colours_(ColorsOf(port)), mode_(fill.mode & ~ditherCopy) {
    static const PixPat kSolid;
    pattern_ = fill.pattern ? fill.pattern : &kSolid;
    scale_ = port.scale > 0 ? port.scale : 1;
    left_ = port.portRect.left;
    top_ = port.portRect.top;
    uniform_ = fill.kind == PaintFill::kPattern && IsUniformPixPat(*pattern_);
    uniformColour_ = uniform_ ? PatternPixel(*pattern_, 0, 0, mode_, colours_, &uniformInk_) : 0;
    // Both copy and not-copy ignore the old pixel. The range tests are needed because arithmetic
    // modes can have the same low two bits.
    copy_ = (mode_ >= 8 && mode_ < 16 && (mode_ & 3) == 0) || (mode_ < 8 && (mode_ & 3) == 0);
  }
  // Checks no bounds: the caller has to pass a row and span inside the pixmap.
  void Paint(int32_t y, int32_t x0, int32_t x1) const {
    uint8_t* row = io_.Row(y);
    if (fill_.kind == PaintFill::kInvert) {
      for (int32_t x = x0; x < x1; ++x) io_.Write(row, x, ~io_.Read(row, x) & 0xFFFFFF);
      return;
    }
    if (uniform_ && copy_ && io_.Depth() == 32) {
      io_.Fill32(row, x0, x1, 0xFF000000u | uniformColour_);
      return;
    }
    // Patterns are anchored to local coordinates, so at scale 2 with left 10 the device pixels 6
    // and 7 both show pattern column 13.
    const int32_t ly = y / scale_ + top_;
    for (int32_t x = x0; x < x1; ++x) {
      bool ink = uniformInk_;
      const uint32_t p =
          uniform_ ? uniformColour_ : PatternPixel(*pattern_, x / scale_ + left_, ly, mode_, colours_, &ink);
      const uint32_t d = copy_ ? 0 : io_.Read(row, x);
      io_.Write(row, x, CombinePattern(mode_ < 8 ? mode_ + 8 : mode_, p, ink, d, colours_));
    }
  }

 private:
  // Only referred to, so the PaintFill has to outlive the painter.
  const PaintFill& fill_;
  PixelIO io_;
  ModeColors colours_;
  int mode_;
  const PixPat* pattern_ = nullptr;
  int32_t scale_ = 1, left_ = 0, top_ = 0;
  bool uniform_ = false, uniformInk_ = false, copy_ = false;
  uint32_t uniformColour_ = 0;
};

}  // namespace

// The clip has to lie within the pixel buffer, as the result of DeviceClip does, since the spans
// go on unchecked.
void PaintArea(GrafPort& port, const MacRegion& area, const MacRegion& clip, const PaintFill& fill) {
  if (!port.portPixMap.baseAddr) return;
  MacRegion target = CombineRegions(area, clip, RegionOp::kSect);
  if (target.IsEmpty()) return;
  const SpanPainter painter(port, fill);
  for (const MacRegion::Band& band : target.bands)
    for (int32_t y = band.top; y < band.bottom; ++y)
      for (size_t k = 0; k + 1 < band.xs.size(); k += 2) painter.Paint(y, band.xs[k], band.xs[k + 1]);
}

void PaintDeviceRect(GrafPort& port, const IRect& r, const PaintFill& fill) {
  const PixMap& pm = port.portPixMap;
  if (!pm.baseAddr) return;
  const DeviceMap m = MapOf(port);
  const int32_t scale = m.scale > 0 ? m.scale : 1;
  const IRect area{std::max(r.left, 0), std::max(r.top, 0),
                   std::min(r.right, (pm.bounds.right - pm.bounds.left) * scale),
                   std::min(r.bottom, (pm.bounds.bottom - pm.bounds.top) * scale)};
  if (area.left >= area.right || area.top >= area.bottom) return;
  const SpanPainter painter(port, fill);
  // The intervals of a local region's row in device pixels; a missing
  // region is the whole row.
  auto deviceX = [&](int32_t h) {
    // Region edges may lie far outside the buffer, so the product is formed in 64 bits and held to
    // the int32_t range instead of wrapping.
    return int32_t(std::clamp<int64_t>((int64_t(h) - m.left) * scale, INT32_MIN, INT32_MAX));
  };
  static const std::vector<int32_t> kWholeRow{INT32_MIN, INT32_MAX};
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const int32_t ly = y / scale + m.top;
    const std::vector<int32_t>* vis = port.visRgn ? port.visRgn->RowAt(ly) : &kWholeRow;
    const std::vector<int32_t>* clip = port.clipRgn ? port.clipRgn->RowAt(ly) : &kWholeRow;
    if (!vis || !clip) continue;
    // The shared row is recognised by its address: its limits are already device values and bypass
    // deviceX.
    const bool visWhole = vis == &kWholeRow, clipWhole = clip == &kWholeRow;
    // Both lists are sorted and disjoint: walk them together.
    size_t i = 0, j = 0;
    while (i + 1 < vis->size() && j + 1 < clip->size()) {
      const int32_t a0 = visWhole ? (*vis)[i] : deviceX((*vis)[i]),
                    a1 = visWhole ? (*vis)[i + 1] : deviceX((*vis)[i + 1]);
      const int32_t b0 = clipWhole ? (*clip)[j] : deviceX((*clip)[j]),
                    b1 = clipWhole ? (*clip)[j + 1] : deviceX((*clip)[j + 1]);
      const int32_t x0 = std::max({a0, b0, area.left}), x1 = std::min({a1, b1, area.right});
      if (x0 < x1) painter.Paint(y, x0, x1);
      // The interval that ends first is finished with. Visible 0-10 and 20-30 against clip 5-25
      // paint 5-10, then 20-25, and the walk stops when the clip list runs out.
      if (a1 < b1)
        i += 2;
      else
        j += 2;
    }
  }
}

}  // namespace qd_raster
