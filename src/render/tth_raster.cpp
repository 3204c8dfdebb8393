/*
 * Draws hinted outline points into a one-bit image through FreeType and reports the pixel-aligned
 * box they cover. The points are split into contours, shifted so the box starts at the origin,
 * rendered into a temporary bitmap and copied pixel by pixel. The image is freed and the box
 * zeroed first, so an early failure leaves both empty.
 */
#include "render/tth_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

#include "model/glyph/image.h"

namespace {

// One FreeType library for the calls of the main thread.
FT_Library Library() {
  // Initialised once on first use; a failure is remembered as null and not retried.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

}  // namespace

bool RenderTthPoints(const std::vector<TTH_POINT>& points, IMAGE* image, int32_t box[4]) {
  image->Free();
  std::fill(box, box + 4, 0);
  // The last two entries are not part of the outline and are left out.
  const int count = int(points.size()) >= 2 ? int(points.size()) - 2 : 0;
  if (count == 0 || !Library()) return false;
  std::vector<FT_Vector> xy(static_cast<size_t>(count));
  std::vector<char> tags(static_cast<size_t>(count));
  std::vector<short> ends;
  int32_t xMin = INT32_MAX, yMin = INT32_MAX, xMax = INT32_MIN, yMax = INT32_MIN;
  for (int i = 0; i < count; ++i) {
    const TTH_POINT& p = points[size_t(i)];
    // A point with bit 0x10 starts a contour and so ends the previous one: starts at 0 and 4 among
    // 8 points give ends 3 and 7.
    if ((p.type & 0x10) && i > 0) ends.push_back(short(i - 1));
    xy[size_t(i)] = FT_Vector{p.x, p.y};
    tags[size_t(i)] = (p.type & 1) ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC;
    xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
  }
  ends.push_back(short(count - 1));
  // Whole pixels around the points; a raster larger than any glyph a
  // hinting size makes is not drawn.
  const int32_t left = xMin & ~63, bottom = yMin & ~63;
  // The masks also round correctly below zero: a minimum of -10 becomes -64, and a maximum of 70
  // becomes 128.
  const int32_t right = (xMax + 63) & ~63, top = (yMax + 63) & ~63;
  const int32_t w = (right - left) / 64, h = (top - bottom) / 64;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
  for (FT_Vector& v : xy) v.x -= left, v.y -= bottom;
  FT_Outline outline{};
  outline.n_points = short(count);
  outline.n_contours = short(ends.size());
  outline.points = xy.data();
  outline.tags = tags.data();
  outline.contours = ends.data();
  outline.flags = FT_OUTLINE_NONE;
  const int pitch = (w + 7) / 8;
  // Must start zeroed, since FreeType only adds ink to the bitmap.
  std::vector<unsigned char> bits(size_t(pitch) * size_t(h), 0);
  FT_Bitmap bitmap{};
  bitmap.rows = unsigned(h);
  bitmap.width = unsigned(w);
  // A positive pitch puts the top row first, matching y = 0 at the top edge in the copy below.
  bitmap.pitch = pitch;
  bitmap.buffer = bits.data();
  bitmap.num_grays = 2;
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  if (FT_Outline_Get_Bitmap(Library(), &outline, &bitmap) != 0) return false;
  image->Allocate(w, h);
  image->Clear(0);
  bool any = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((bits[size_t(y * pitch + (x >> 3))] >> (7 - (x & 7))) & 1) {
        image->SetPixel(x, y, 1);
        any = true;
      }
  box[0] = left;
  box[1] = top;
  box[2] = right;
  box[3] = bottom;
  return any;
}
