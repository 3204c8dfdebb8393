/*
 * Brings pixmaps to QuickDraw ports by two routes: ordinary pixmaps go through CopyBits, while
 * image pixmaps are turned into a Quartz image and drawn in a CGContext. DrawPixMapToPort picks
 * the route by the pixmap's dynamic type. DrawComposited builds a 32-bit pixmap of the visible
 * part and copies that to the current port. MakePicture draws in an offscreen world, records the
 * result and makes the caller's port current again before it returns the picture.
 */
#include "graphics/pixmap_port.h"

#include <algorithm>
#include <vector>

#include "graphics/ext_gworld.h"
#include "graphics/port_colors.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/quartz.h"

namespace {

CGrafPtr PortOrCurrent(CGrafPtr port) {
  if (port) return port;
  GrafPtr current;
  GetPort(&current);
  return current;
}

// The port's clip and visible regions together.
MacRegion VisibleClip(CGrafPtr port) { return CombineRegions(*port->clipRgn, *port->visRgn, RegionOp::kSect); }

void DrawImage(CGrafPtr port, int32_t x, int32_t y, int32_t w, int32_t h, const CPixMap& image) {
  IRect clip = VisibleClip(port).Bounds();
  if (clip.IsEmpty() || w <= 0 || h <= 0) return;
  int32_t height = port->portRect.bottom - port->portRect.top;
  std::vector<uint32_t> argb(size_t(image.GetWidth()) * size_t(image.GetHeight()));
  for (int r = 0; r < image.GetHeight(); ++r) {
    std::vector<COLORWORD> words(size_t(image.GetWidth()));
    image.ReadColors(0, r, image.GetWidth(), words.data());
    for (int c = 0; c < image.GetWidth(); ++c) {
      COLORWORD wd = words[size_t(c)];
      argb[size_t(r) * size_t(image.GetWidth()) + size_t(c)] = (uint32_t(ColorAlpha(wd)) << 24) |
                                                               (uint32_t(ColorRed(wd)) << 16) |
                                                               (uint32_t(ColorGreen(wd)) << 8) | ColorBlue(wd);
    }
  }
  CGImageRef cgImage = CGImageCreateFromARGB(argb.data(), image.GetWidth(), image.GetHeight());
  CGContextRef ctx = nullptr;
  // If either step fails, the image must still be released; CGImageRelease accepts null.
  if (!cgImage || QDBeginCGContext(port, &ctx) != noErr) {
    CGImageRelease(cgImage);
    return;
  }
  SyncCGContextOriginWithPort(ctx, port);
  CGContextSetInterpolationQuality(ctx, kCGInterpolationNone);
  CGContextSetShouldAntialias(ctx, false);
  // In this layer whole Quartz coordinates are pixel edges, so the image
  // and its clip sit on them to stay sharp.
  CGContextClipToRect(ctx, CGRectMake(clip.left, height - clip.bottom, clip.right - clip.left, clip.bottom - clip.top));
  // Quartz counts y upwards from the bottom, the port downwards from the top: in a port 200 high,
  // y = 30 and h = 50 put the lower edge at 120.
  CGContextDrawImage(ctx, CGRectMake(x, height - (y + h), w, h), cgImage);
  QDEndCGContext(port, &ctx);
  CGImageRelease(cgImage);
}

}  // namespace

void BlitPixMapToPort(CGrafPtr port, int32_t x, int32_t y, int32_t w, int32_t h, const CPixMap& pixmap, int32_t sx,
                      int32_t sy, int32_t sw, int32_t sh, int16_t mode) {
  CGrafPtr target = PortOrCurrent(port);
  if (!target || !pixmap.GetBaseAddress()) return;
  // LockPixels answers false when the pixels have been purged, and then there is nothing to draw
  // on. Only a port passed in is locked and unlocked here.
  if (port && !LockPixels(GetPortPixMap(port))) return;
  if (mode >= 0)
    ResetPortColors();
  else
    mode = int16_t(~mode);  // -1 is a copy in the port's colours
  Rect src = ToQDRect(IRect{sx, sy, sx + sw, sy + sh});
  Rect dst = ToQDRect(IRect{x, y, x + w, y + h});
  CopyBits(&pixmap.GetPixMapRecord(), GetPortBitMapForCopyBits(target), &src, &dst, mode, nullptr);
  if (port) UnlockPixels(GetPortPixMap(port));
}

void DrawPixMapToPort(CGrafPtr port, int32_t x, int32_t y, int32_t w, int32_t h, const CPixMap& pixmap, int32_t sx,
                      int32_t sy, int16_t mode) {
  if (const auto* image = dynamic_cast<const CPixMapImage*>(&pixmap)) {
    // Without an image nothing is drawn; sx, sy and mode play no part on this route.
    if (image->GetImage()) DrawImage(PortOrCurrent(port), x, y, w, h, *image->GetImage());
    return;
  }
  BlitPixMapToPort(port, x, y, w, h, pixmap, sx, sy, w, h, mode);
}

void CPixMap::DrawComposited(const Rect& srcRect, const Rect& dstRect, COLORWORD colour0, COLORWORD colour255) const {
  GrafPtr port;
  GetPort(&port);
  if (port->clipRgn->IsEmpty() && port->visRgn->IsEmpty()) return;
  MacRegion both = VisibleClip(port);
  // Only what can be seen is built. temp takes the box's port coordinates as its bounds, so one
  // rectangle serves as both source and destination of the final CopyBits.
  IRect box = SectIRect(ToIRect(dstRect), both.Bounds());
  if (box.IsEmpty()) return;
  Rect bounds = ToQDRect(box);
  CPixMap temp(bounds, 32);
  if (!temp.GetBaseAddress()) return;
  int32_t width = box.right - box.left;
  std::vector<uint8_t> values(static_cast<size_t>(width));
  std::vector<COLORWORD> row(static_cast<size_t>(width));
  for (int32_t y = box.top; y < box.bottom; ++y) {
    // The source's raw bytes at the same place in the source rectangle.
    int32_t sy = srcRect.top + (y - dstRect.top) - m_pixMap.bounds.top;
    int32_t sx = srcRect.left + (box.left - dstRect.left) - m_pixMap.bounds.left;
    ReadRowBytes(sx, sy, width, values.data());
    for (int32_t i = 0; i < width; ++i) {
      unsigned v = values[size_t(i)];
      if (v == 255) {
        row[size_t(i)] = colour255;
      } else if (v == 0) {
        row[size_t(i)] = colour0;
      } else {
        uint8_t c[4];
        // All four bytes are mixed, alpha included: v = 51 between 200 and 100 gives (204 * 200 +
        // 51 * 100) / 255 = 180.
        for (int k = 0; k < 4; ++k)
          c[k] = uint8_t(((255 - v) * ColorByte(colour0, k) + v * ColorByte(colour255, k)) / 255);
        row[size_t(i)] = MakeColorWord(c[0], c[1], c[2], c[3]);
      }
    }
    temp.WriteColors(0, y - box.top, width, row.data());
  }
  ResetPortColors();
  CopyBits(&temp.GetPixMapRecord(), GetPortBitMapForCopyBits(port), &bounds, &bounds, srcCopy, nullptr);
}

PicHandle CPixMap::MakePicture() const {
  Rect r = m_pixMap.bounds;
  OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
  std::unique_ptr<LExtGWorld> world;
  try {
    world = std::make_unique<LExtGWorld>(r, GetDepth(), GetColorTable());
  } catch (...) {
    return nullptr;
  }
  CGrafPtr savedPort;
  GDHandle savedDevice;
  GetGWorld(&savedPort, &savedDevice);
  if (!world->MakeCurrent()) return nullptr;
  GWorldPtr port = world->GetWorld();
  if (GetDepth() == 32) {
    // What lies under r, with the pixmap laid over it by its alpha.
    CPixMap under(r, 32);
    PenState pen;
    GetPenState(&pen);
    ResetPortColors();
    CopyBits(GetPortBitMapForCopyBits(port), &under.GetPixMapRecord(), &r, &r, srcCopy, nullptr);
    SetPenState(&pen);
    // Point holds v before h, so top comes first. As the source's own top left, it makes
    // DrawZoomedInto start at column 0, row 0.
    Point origin{m_pixMap.bounds.top, m_pixMap.bounds.left};
    CPixMap::DrawZoomedInto(*this, under, origin, 1, r, r, nullptr);
    CopyBits(&under.GetPixMapRecord(), GetPortBitMapForCopyBits(port), &r, &r, srcCopy, nullptr);
  } else {
    Rect src = m_pixMap.bounds;
    // srcOr lays down only the black bits and transparent skips pixels of the background colour,
    // so in both cases the world shows through elsewhere.
    CopyBits(&m_pixMap, GetPortBitMapForCopyBits(port), &src, &r, GetDepth() == 1 ? srcOr : transparent, nullptr);
  }
  PicHandle pic = OpenPicture(&r);
  // While the picture is open, CopyBits is recorded instead of drawn, so copying the port onto
  // itself stores the finished image.
  CopyBits(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(port), &r, &r, srcCopy, nullptr);
  ClosePicture();
  // The caller's port must be current again before world is destroyed on return.
  SetGWorld(savedPort, savedDevice);
  return pic;
}
