/*
 * Copies pixels between pixmaps with scaling, transfer modes, clipping and masks, and builds
 * scrolling and colour icons on top of that. CopyBits sends a copy into the current port through
 * the port's bitsProc or StdBits, which also records it in an open picture; other destinations go
 * straight to CopyPixels. CopyMask adds a test for each pixel taken from a mask. Whether a pixmap
 * belongs to the port is decided by its address, and that choice settles which scale, origin and
 * clip apply. Icons end up in CopyMask by way of PlotCIcon.
 */
#include "platform/qd/copy_bits.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "platform/data_dir.h"
#include "platform/qd/picture.h"
#include "platform/qd/pixel_access.h"
#include "platform/qd/png_file.h"
#include "platform/qd/raster.h"
#include "platform/qd/shapes.h"
#include "platform/resources.h"

using qd_raster::CombineSource;
using qd_raster::ModeColors;
using qd_raster::PixelIO;

namespace {

// How a pixmap's coordinates meet its pixels: the current port's pixmap
// goes through the port's origin and scale, any other through its bounds.
struct Placement {
  int32_t scale = 1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;  // device pixels
  int32_t height = 0;
  // With left = -10 and scale 2, the coordinate 5 falls on device pixel 30. The 64-bit step keeps
  // the product from overflowing before it is narrowed.
  int32_t X(int32_t h) const { return int32_t((int64_t(h) - left) * scale); }
  int32_t Y(int32_t v) const { return int32_t((int64_t(v) - top) * scale); }
};

// A port is passed only for the port's own pixmap; with null, one coordinate is one pixel.
Placement PlacementOf(const PixMap& pm, const GrafPort* port) {
  Placement p;
  p.left = pm.bounds.left;
  p.top = pm.bounds.top;
  p.scale = port ? port->scale : 1;
  p.width = (pm.bounds.right - pm.bounds.left) * p.scale;
  p.height = (pm.bounds.bottom - pm.bounds.top) * p.scale;
  return p;
}

// True when an index means the same colour in both pixmaps, so that indexes can be copied without
// looking colours up.
bool SameIndexedFormat(const PixelIO& a, const PixelIO& b) {
  if (a.Depth() != b.Depth() || a.Depth() > 8) return false;
  const ColorTable* ta = a.Table();
  const ColorTable* tb = b.Table();
  // Also covers two pixmaps that both have no table.
  if (ta == tb) return true;
  if (!ta || !tb || ta->ctTable.size() != tb->ctTable.size()) return false;
  for (size_t i = 0; i < ta->ctTable.size(); ++i)
    if (qd_raster::RGBOf(ta->ctTable[i].rgb) != qd_raster::RGBOf(tb->ctTable[i].rgb)) return false;
  return true;
}

// The copy itself. `clip` (device pixels of the destination) limits it,
// `maskAt` (when given) says which destination pixels the mask allows.
// `srcScale` is the scale of the port whose own pixmap the source is (1 for
// any other pixmap): its rectangle is read at that many pixels a point.
template <class MaskFn>
void CopyPixels(const PixMap& src, int32_t srcScale, const PixMap& dst, const GrafPort* dstPort, const Rect& srcRect,
                const Rect& dstRect, int16_t mode, const MacRegion* clip, const ModeColors& colours, MaskFn maskAt) {
  if (!src.baseAddr || !dst.baseAddr) return;
  IRect sr0 = ToIRect(srcRect), dr0 = ToIRect(dstRect);
  if (sr0.IsEmpty() || dr0.IsEmpty()) return;
  Placement sp = PlacementOf(src, nullptr);
  // The source was placed without a port, at scale 1, so its size is still in points and is
  // multiplied here. This lets ScrollRect hand in a snapshot that isn't the port's pixmap but has
  // its scale.
  sp.scale = std::max<int32_t>(1, srcScale);
  sp.width *= sp.scale;
  sp.height *= sp.scale;
  IRect sr{sp.X(sr0.left), sp.Y(sr0.top), sp.X(sr0.right), sp.Y(sr0.bottom)};
  Placement dp = PlacementOf(dst, dstPort);
  IRect dr{dp.X(dr0.left), dp.Y(dr0.top), dp.X(dr0.right), dp.Y(dr0.bottom)};
  // Cutting the area to the destination's pixels keeps every write inside it. The source rectangle
  // isn't cut, as that would change the stretch; pixels outside the source are skipped one by one
  // in the loops.
  MacRegion area;
  area.SetRect(SectIRect(dr, IRect{0, 0, dp.width, dp.height}));
  if (clip) area = CombineRegions(area, *clip, RegionOp::kSect);
  if (area.IsEmpty()) return;

  PixelIO in(src), out(dst);
  // The source rectangle is in the source's device pixels already.
  const int32_t srcLeft = 0, srcTop = 0, srcW = sp.width, srcH = sp.height;
  int64_t sw = int64_t(sr.right) - sr.left, sh = int64_t(sr.bottom) - sr.top;
  int64_t dw = int64_t(dr.right) - dr.left, dh = int64_t(dr.bottom) - dr.top;
  // The dither bit is dropped, so a dithered copy is drawn like the plain mode.
  int plainMode = mode & ~ditherCopy;
  bool copy = plainMode == srcCopy && colours.plain;
  // A raw copy moves stored values without turning them into colours. It needs equal depths, and
  // for indexed pixmaps equal colour tables too.
  bool raw = copy && (SameIndexedFormat(in, out) || (in.Depth() == out.Depth() && in.Depth() >= 16));
  // Columns one to one between two 32-bit pixmaps: whole words, turned
  // round between a screen's word order and the colour-word order (on a
  // little-endian machine; elsewhere pixel by pixel).
  const bool swap = in.Native() != out.Native();
  const bool wordRun = raw && in.Depth() == 32 && sw == dw && (!swap || std::endian::native == std::endian::little);
  for (const MacRegion::Band& band : area.bands) {
    for (int32_t y = band.top; y < band.bottom; ++y) {
      // Picks the nearest source row at or before the exact position: stretching 10 rows to 20
      // sends destination row 5 to source row 2. The area lies within dr, so y - dr.top is never
      // negative and the division rounds down.
      int64_t sy = sr.top + (int64_t(y) - dr.top) * sh / dh - srcTop;
      if (sy < 0 || sy >= srcH) continue;
      const uint8_t* srow = in.Row(int32_t(sy));
      uint8_t* drow = out.Row(y);
      // A band's xs hold pairs of a left edge and a right edge, the right one excluded.
      for (size_t k = 0; k + 1 < band.xs.size(); k += 2) {
        if (wordRun) {
          // A screen's words are made opaque, as a pixel's copy makes them.
          const int64_t offset = sr.left - int64_t(dr.left) - srcLeft;
          // Limits x so that x + offset stays within the source row, in place of the test that the
          // pixel loop makes each time. With offset 5 and a source 100 wide, x runs from -5 to 94
          // at most.
          const int32_t x0 = int32_t(std::max<int64_t>(band.xs[k], -offset));
          const int32_t x1 = int32_t(std::min<int64_t>(band.xs[k + 1], srcW - offset));
          const uint32_t opaque = out.Native() ? 0xFF000000u : 0;
          for (int32_t x = x0; x < x1; ++x) {
            if (!maskAt(x, y)) continue;
            const uint32_t word = vx_pixels::Load32(srow + 4 * (x + offset));
            vx_pixels::Store32(drow + 4 * x, (swap ? __builtin_bswap32(word) : word) | opaque);
          }
          continue;
        }
        for (int32_t x = band.xs[k]; x < band.xs[k + 1]; ++x) {
          int64_t sx = sr.left + (int64_t(x) - dr.left) * sw / dw - srcLeft;
          if (sx < 0 || sx >= srcW || !maskAt(x, y)) continue;
          if (raw) {
            if (in.Depth() == 32) {
              // Alpha travels with a colour-word copy; a screen layout stays
              // opaque.
              uint32_t argb = in.Read32(srow, int32_t(sx));
              out.Write32(drow, x, out.Native() ? argb | 0xFF000000u : argb);
            } else {
              out.WriteRaw(drow, x, in.ReadRaw(srow, int32_t(sx)));
            }
            continue;
          }
          uint32_t s = in.Read(srow, int32_t(sx));
          if (copy) {
            out.Write(drow, x, s);
            continue;
          }
          // A source pixel of the background colour leaves the destination as it was.
          if (plainMode == transparent && s == colours.back) continue;
          // The remaining modes mix the source with what is already there, so the destination has
          // to be read first.
          out.Write(drow, x, CombineSource(plainMode, s, out.Read(drow, x), colours));
        }
      }
    }
  }
}

// Compares addresses, not contents: a copy of the port's pixmap struct doesn't count as the
// port's, even though it may share the same pixels.
bool IsPortPixMap(const PixMap* pm, GrafPort& port) { return pm == &port.portPixMap; }

// The current port's own pixmap is read through the port's scale.
int32_t SourceScale(const PixMap* pm, GrafPort& port) { return IsPortPixMap(pm, port) ? port.scale : 1; }

}  // namespace

void StdBits(const PixMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn) {
  if (!srcBits || !srcRect || !dstRect) return;
  GrafPort& port = CurrentPort();
  // Recording doesn't replace drawing. It comes before the pnVis test so that a port whose drawing
  // is hidden still records the copy.
  if (port.picSave) {
    PicOp op;
    op.kind = PicOp::kBits;
    op.bits = CopyPicBits(*srcBits);
    op.srcRect = *srcRect;
    op.dstRect = *dstRect;
    op.mode = mode;
    if (maskRgn) {
      op.hasMask = true;
      op.region = *maskRgn;
    }
    RecordPicOp(port, std::move(op));
  }
  if (port.pnVis < 0) return;
  MacRegion clip = qd_raster::DeviceClip(port);
  // The mask comes in the port's coordinates and must be turned into device pixels before it can
  // meet the clip.
  if (maskRgn) clip = CombineRegions(clip, qd_raster::ToDevice(port, *maskRgn), RegionOp::kSect);
  CopyPixels(*srcBits, SourceScale(srcBits, port), port.portPixMap, &port, *srcRect, *dstRect, mode, &clip,
             qd_raster::ColorsOf(port), [](int32_t, int32_t) { return true; });
}

void CopyBits(const PixMap* srcBits, const PixMap* dstBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle maskRgn) {
  if (!srcBits || !dstBits || !srcRect || !dstRect) return;
  GrafPort& port = CurrentPort();
  // The port's pixmap is passed on by neither branch: StdBits draws to the current port by
  // definition, and a bitsProc is given no destination.
  if (IsPortPixMap(dstBits, port)) {
    if (port.grafProcs && port.grafProcs->bitsProc)
      port.grafProcs->bitsProc(srcBits, srcRect, dstRect, mode, maskRgn);
    else
      StdBits(srcBits, srcRect, dstRect, mode, maskRgn);
    return;
  }
  // Another pixmap: only the mask limits the copy.
  MacRegion mask;
  if (maskRgn) {
    // Works on a copy so that the caller's region isn't moved. CopyPixels wants the clip counted
    // from the pixmap's first pixel, so with bounds.left = 20 a mask edge at 25 becomes 5.
    mask = *maskRgn;
    mask.Offset(-dstBits->bounds.left, -dstBits->bounds.top);
  }
  CopyPixels(*srcBits, SourceScale(srcBits, port), *dstBits, nullptr, *srcRect, *dstRect, mode,
             maskRgn ? &mask : nullptr, qd_raster::ColorsOf(port), [](int32_t, int32_t) { return true; });
}

void CopyMask(const PixMap* srcBits, const PixMap* maskBits, const PixMap* dstBits, const Rect* srcRect,
              const Rect* maskRect, const Rect* dstRect) {
  if (!srcBits || !maskBits || !dstBits || !srcRect || !maskRect || !dstRect || !maskBits->baseAddr) return;
  GrafPort& port = CurrentPort();
  bool intoPort = IsPortPixMap(dstBits, port);
  // Only the port can hide drawing; a copy into another pixmap goes ahead whatever pnVis says.
  if (intoPort && port.pnVis < 0) return;
  Placement dp = PlacementOf(*dstBits, intoPort ? &port : nullptr);
  IRect dr{dp.X(dstRect->left), dp.Y(dstRect->top), dp.X(dstRect->right), dp.Y(dstRect->bottom)};
  IRect mr = ToIRect(*maskRect);
  PixelIO mask(*maskBits);
  int32_t mw = maskBits->bounds.right - maskBits->bounds.left, mh = maskBits->bounds.bottom - maskBits->bounds.top;
  // Takes a destination pixel back to the mask: its share of the way across dr is applied to
  // maskRect, then the mask's own bounds are subtracted. Pixels that land outside the mask are not
  // copied.
  auto maskAt = [&](int32_t x, int32_t y) {
    // An empty rectangle would make the divisions below divide by zero.
    if (dr.IsEmpty()) return false;
    int64_t mx = mr.left + (int64_t(x) - dr.left) * (int64_t(mr.right) - mr.left) / (int64_t(dr.right) - dr.left) -
                 maskBits->bounds.left;
    int64_t my = mr.top + (int64_t(y) - dr.top) * (int64_t(mr.bottom) - mr.top) / (int64_t(dr.bottom) - dr.top) -
                 maskBits->bounds.top;
    if (mx < 0 || my < 0 || mx >= mw || my >= mh) return false;
    // A pixel is let through when at least one of its red, green and blue parts is below 128:
    // 0x7F7F7F passes, 0x808080 and white do not.
    return (mask.Read(mask.Row(int32_t(my)), int32_t(mx)) & 0x808080) != 0x808080;  // dark enough
  };
  MacRegion clip;
  if (intoPort) clip = qd_raster::DeviceClip(port);
  CopyPixels(*srcBits, SourceScale(srcBits, port), *dstBits, intoPort ? &port : nullptr, *srcRect, *dstRect, srcCopy,
             intoPort ? &clip : nullptr, qd_raster::ColorsOf(port), maskAt);
}

void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn) {
  // Done before any return, so the caller gets an empty region when there is nothing to scroll.
  if (updateRgn) SetEmptyRgn(updateRgn);
  if (!r || EmptyRect(*r)) return;
  GrafPort& port = CurrentPort();
  Rect moved = *r;
  OffsetRect(&moved, dh, dv);
  Rect kept{0, 0, 0, 0};
  const PixMap& pixels = port.portPixMap;
  // `kept` is the part of the rectangle that still shows old pixels after the move. For a
  // rectangle from 0 to 100 across and dh = 10, it runs from 10 to 100, is read from 0 to 90, and
  // leaves 0 to 10 uncovered.
  bool copy = pixels.baseAddr && SectRect(*r, moved, &kept);
  if (copy) {
    // Source and destination overlap: the copy reads from a snapshot (of
    // the port's device pixels, scale times its rows).
    int32_t rowBytes = pixels.rowBytes & 0x7FFF;
    // The bounds count points while the buffer holds scale times as many rows; the snapshot must
    // cover them all.
    int32_t rows = (pixels.bounds.bottom - pixels.bounds.top) * std::max<int32_t>(1, port.scale);
    std::vector<uint8_t> snapshot(pixels.baseAddr, pixels.baseAddr + size_t(rowBytes) * size_t(std::max(rows, 0)));
    PixMap source = pixels;
    source.baseAddr = snapshot.data();
    Rect from = kept;
    OffsetRect(&from, int16_t(-dh), int16_t(-dv));
    // `source` is a copy at another address, so CopyBits would read it at scale 1. That is right
    // only when the port's scale is 1; otherwise CopyPixels is called directly with the port's
    // scale, and the tests and clip that StdBits would apply are repeated here.
    if (port.scale == 1) {
      CopyBits(&source, &port.portPixMap, &from, &kept, srcCopy, nullptr);
    } else if (port.pnVis >= 0) {
      MacRegion clip = qd_raster::DeviceClip(port);
      CopyPixels(source, port.scale, port.portPixMap, &port, from, kept, srcCopy, &clip, qd_raster::ColorsOf(port),
                 [](int32_t, int32_t) { return true; });
    }
  } else {
    // With nothing to keep, the whole rectangle counts as uncovered and is erased.
    kept = Rect{0, 0, 0, 0};
  }
  RgnHandle uncovered = NewRgn();
  RgnHandle keptRgn = NewRgn();
  RectRgn(uncovered, r);
  RectRgn(keptRgn, &kept);
  DiffRgn(uncovered, keptRgn, uncovered);
  EraseRgn(uncovered);
  if (updateRgn) CopyRgn(uncovered, updateRgn);
  DisposeRgn(keptRgn);
  DisposeRgn(uncovered);
}

// ---------------------------------------------------------------------------
// Colour icons

CIconHandle NewCIconFromARGB(const uint32_t* argb, int32_t width, int32_t height) {
  // The size limit also keeps width * 4 at 4096 or less, well below the 0x8000 flag that shares
  // rowBytes with it.
  if (!argb || width <= 0 || height <= 0 || width > 1024 || height > 1024) return nullptr;
  auto* icon = new CIcon();
  icon->pixels.resize(size_t(width) * size_t(height) * 4);
  // Mask rows are rounded up to whole 16-bit words: a width of 17 takes 4 bytes.
  int32_t maskRow = ((width + 15) / 16) * 2;
  icon->maskBits.assign(size_t(maskRow) * size_t(height), 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint32_t v = argb[size_t(y) * size_t(width) + size_t(x)];
      uint8_t* p = &icon->pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
      // Written byte by byte as alpha, red, green, blue, so the layout doesn't depend on the
      // machine's byte order.
      p[0] = uint8_t(v >> 24);
      p[1] = uint8_t(v >> 16);
      p[2] = uint8_t(v >> 8);
      p[3] = uint8_t(v);
      // Pixels at least half opaque go into the mask, the leftmost in the highest bit: x = 10 sets
      // 0x20 in the second byte.
      if ((v >> 24) >= 128) icon->maskBits[size_t(y * maskRow + x / 8)] |= uint8_t(0x80 >> (x & 7));
    }
  PixMap& pm = icon->iconPMap;
  // Points into the icon's own buffer, as the mask's does below, so neither vector may be resized
  // while the icon is in use.
  pm.baseAddr = icon->pixels.data();
  pm.rowBytes = int16_t((width * 4) | 0x8000);
  pm.bounds = Rect{0, 0, int16_t(height), int16_t(width)};
  pm.pixelType = 16;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  pm.pixelFormat = k32ARGBPixelFormat;
  PixMap& mask = icon->iconMask;
  mask.baseAddr = icon->maskBits.data();
  mask.rowBytes = int16_t(maskRow);
  mask.bounds = pm.bounds;
  mask.pixelSize = 1;
  mask.cmpCount = 1;
  mask.cmpSize = 1;
  return icon;
}

namespace {

// The icon of a 'cicn' resource: a pixel map header, the mask and 1-bit
// bitmap headers, the icon data handle, then the mask's bits, the bitmap's
// bits, the colour table and the pixels (1, 2, 4 or 8 bits, indexed). The
// bytes come from files: every size and offset is checked first.
CIconHandle CIconFromResource(const uint8_t* d, size_t n) {
  // The fixed part is a 50-byte pixel map, two 14-byte bitmap headers and a 4-byte handle, 82
  // bytes together. Below this size none of the header reads would be in bounds.
  if (n < 82) return nullptr;
  auto rows = [&](size_t at, size_t& rowBytes, int& height) {
    rowBytes = vx::GetU16BE(d + at + 4) & 0x3FFF;
    height = vx::GetS16BE(d + at + 10) - vx::GetS16BE(d + at + 6);
  };
  size_t pixRow, maskRow, bmapRow;
  int height, maskHeight, bmapHeight;
  rows(0, pixRow, height);
  rows(50, maskRow, maskHeight);
  rows(64, bmapRow, bmapHeight);
  const int width = vx::GetS16BE(d + 12) - vx::GetS16BE(d + 8);
  const int depth = vx::GetU16BE(d + 32);
  // A negative height would turn into a huge size_t when the offsets are added up below.
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || maskHeight < 0 || bmapHeight < 0) return nullptr;
  // A row must hold all its pixels: 32 pixels of 4 bits need at least 16 bytes.
  if ((depth != 1 && depth != 2 && depth != 4 && depth != 8) || pixRow * 8 < size_t(width * depth)) return nullptr;
  size_t at = 82;
  const size_t mask = at;
  at += maskRow * size_t(maskHeight);
  at += bmapRow * size_t(bmapHeight);
  // The colour table's 8-byte header must be inside the data before its flags and count are read.
  if (at + 8 > n) return nullptr;
  const bool byPosition = (vx::GetU16BE(d + at + 4) & 0x8000) != 0;
  // The table stores its number of entries less one.
  const size_t entries = size_t(vx::GetU16BE(d + at + 6)) + 1;
  const size_t table = at + 8;
  at = table + entries * 8;
  const size_t pixels = at;
  at += pixRow * size_t(height);
  if (entries > 256 || at > n) return nullptr;
  // A mask smaller than the icon is left unused, and every pixel is then opaque.
  const bool masked = maskHeight >= height && maskRow * 8 >= size_t(width);
  std::vector<uint32_t> argb(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* row = d + pixels + size_t(y) * pixRow;
      const uint32_t index = depth == 8 ? row[x] : vx_pixels::LoadSub(row, x, depth);
      const uint8_t* colour = nullptr;
      // Entries are found by their place in the table or by the value stored in them, as the flag
      // says, and the first match wins. An index without an entry becomes black.
      for (size_t e = 0; e < entries && !colour; ++e) {
        const uint8_t* entry = d + table + e * 8;
        if (byPosition ? e == index : vx::GetU16BE(entry) == index) colour = entry;
      }
      const bool opaque = !masked || vx_pixels::LoadSub(d + mask + size_t(y) * maskRow, x, 1);
      // Each entry is a 16-bit value followed by 16-bit red, green and blue, high byte first, so
      // bytes 2, 4 and 6 give the 8-bit colour.
      const uint32_t rgb = colour ? (uint32_t(colour[2]) << 16) | (uint32_t(colour[4]) << 8) | colour[6] : 0;
      argb[size_t(y) * size_t(width) + size_t(x)] = (opaque ? 0xFF000000u : 0u) | rgb;
    }
  return NewCIconFromARGB(argb.data(), width, height);
}

}  // namespace

// A 'cicn' resource comes first; when there is none, or its data is refused, a PNG named after the
// id is tried. The result is null when both fail, and otherwise belongs to the caller, who frees
// it with DisposeCIcon.
CIconHandle GetCIcon(int16_t id) {
  if (Handle h = GetResource(FourCC("cicn"), id))
    if (CIconHandle icon = CIconFromResource(reinterpret_cast<const uint8_t*>(*h), size_t(GetHandleSize(h))))
      return icon;
  vx::ARGBImage image;
  std::string path = (vx::ApplicationDataDir() / "icons" / (std::to_string(id) + ".png")).string();
  if (!vx::ReadPNGImage(path, image, nullptr, 1024, 1024)) return nullptr;
  const std::vector<uint32_t> argb = vx::ARGBWords(image);
  return NewCIconFromARGB(argb.data(), image.width, image.height);
}

// Frees the pixels and mask bits along with the icon, so its pixmaps must not be used afterwards.
void DisposeCIcon(CIconHandle icon) { delete icon; }

void PlotCIcon(const Rect* r, CIconHandle icon) {
  if (!r || !icon) return;
  GrafPort& port = CurrentPort();
  // The icon's own colours, whatever the port's.
  RGBColor fore = port.rgbFgColor, back = port.rgbBkColor;
  port.rgbFgColor = RGBColor{0, 0, 0};
  port.rgbBkColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  CopyMask(&icon->iconPMap, &icon->iconMask, &port.portPixMap, &icon->iconPMap.bounds, &icon->iconMask.bounds, r);
  port.rgbFgColor = fore;
  port.rgbBkColor = back;
}
