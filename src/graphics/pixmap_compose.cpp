// Laying a pixmap with transparency over an opaque 32-bit pixmap.
#include <algorithm>
#include <vector>

#include "graphics/pixmap.h"
#include "platform/qd/pixel_access.h"

Rect CPixMap::DrawZoomedInto(const CPixMap& source, CPixMap& destination, Point origin, int /*zoom*/, const Rect& area,
                             const Rect& target, const void* /*tile*/) {
  // Only one source pixel per destination pixel is ever asked for.
  Rect r;
  // r ends up inside all three rectangles, in destination coordinates, so the pixel addresses
  // below need no further clipping. An empty Rect tells the caller that nothing was drawn.
  if (!SectRect(target, destination.GetBounds(), &r) || !SectRect(r, area, &r)) return Rect{};
  if (destination.GetDepth() != 32 || !destination.GetBaseAddress()) return Rect{};
  const Rect sb = source.GetBounds();
  const Rect db = destination.GetBounds();
  int width = r.right - r.left;
  std::vector<COLORWORD> row(static_cast<size_t>(width));
  // origin is the source point shown at area's top left. With origin.h 3, sb.left 0, area.left 10
  // and r.left 14, reading starts at column 7.
  int scol = (origin.h - sb.left) + (r.left - area.left);
  for (int y = r.top; y < r.bottom; ++y) {
    source.ReadColors(scol, (origin.v - sb.top) + (y - area.top), width, row.data());
    uint8_t* p = destination.GetRowAddressAt(y) + 4 * (r.left - db.left);
    for (int i = 0; i < width; ++i, p += 4) {
      COLORWORD w = row[size_t(i)];
      COLORWORD d = vx_pixels::Load32(p);
      unsigned a = ColorAlpha(w);
      if (a == 255) {
        d = w;
      } else if (a != 0) {
        uint8_t c[3];
        // k + 1 steps over the alpha byte. At a = 128, 200 over 100 gives (127 * 100 + 128 * 200)
        // / 255 = 150.
        for (int k = 0; k < 3; ++k) c[k] = uint8_t(((255 - a) * ColorByte(d, k + 1) + a * ColorByte(w, k + 1)) / 255);
        d = MakeColorWord(255, c[0], c[1], c[2]);
      }
      vx_pixels::Store32(p, d | kColorMaskAlpha);
    }
  }
  return r;
}
