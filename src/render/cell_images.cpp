/*
 * Renders a glyph into a small cell bitmap and stores it in the glyph as its cached preview.
 * MakeChartCellImage records the cell size and then either rasterises in black and white or passes
 * on to MakeChartCellGrey. The grey path fits a view to the cell, takes levels from the background
 * image or from the outline's coverage, and collects them as complements in three cleared planes
 * that are inverted at the end. Both paths finish in StorePreview, which hands the buffer to the
 * glyph.
 */
#include "render/cell_images.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/view_map.h"
#include "framework/settings/options.h"
#include "geometry/editing/glyph_view.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"

namespace {

// Bits are only ever set, so the planes must start cleared and a pixel must be written once. For x
// = 10 and level 5 the bit is 0x20 of byte 1 in the row, set in planes 0 and 2.
void SetLevel(uint8_t* planes, int planeBytes, int rowBytes, int x, int y, int level) {
  const size_t at = size_t(y) * size_t(rowBytes) + size_t(x / 8);
  const uint8_t bit = uint8_t(0x80 >> (x & 7));
  for (int k = 0; k < 3; ++k)
    if (level & (1 << k)) planes[size_t(k) * size_t(planeBytes) + at] |= bit;
}

// The cached preview of the glyph replaced by bytes (malloc'd, taken over).
void StorePreview(GLYPH* g, uint8_t* bytes, uint32_t n) {
  std::free(g->cellPixels);
  g->cellPixels = bytes;
  // A null buffer records a size of 0, so pointer and size agree.
  g->cellBytes = bytes ? n : 0;
}

// How much of a cell pixel, (fx0, fy0)-(fx1, fy1) in font units, the
// background image inks, as a grey value (255 = all ink); -1 when the pixel
// misses the image or the image rectangle has no area.
int ImageGrey(const GLYPH& g, double fx0, double fy0, double fx1, double fy1) {
  const IMAGE& im = g.image;
  const int16_t* r = g.image_rect;
  // The rectangle's corners may be stored in either order.
  const double rx0 = std::min(r[0], r[2]), rx1 = std::max(r[0], r[2]);
  const double ry0 = std::min(r[1], r[3]), ry1 = std::max(r[1], r[3]);
  const double wu = rx1 - rx0, hu = ry1 - ry0;
  if (wu <= 0 || hu <= 0) return -1;
  const double sx = im.width / wu, sy = im.height / hu;
  fx0 = std::max(fx0, rx0), fx1 = std::min(fx1, rx1);
  fy0 = std::max(fy0, ry0), fy1 = std::min(fy1, ry1);
  if (fx0 >= fx1 || fy0 >= fy1) return -1;
  const double x0 = (fx0 - rx0) * sx + 0.5, x1 = (fx1 - rx0) * sx + 0.5;
  const double y0 = (fy0 - ry0) * sy + 0.5, y1 = (fy1 - ry0) * sy + 0.5;
  const double area = (x1 - x0) * (y1 - y0);
  if (area <= 0) return -1;
  double sum = 0;
  for (int iy = int(std::floor(y0)); iy <= int(std::floor(y1)); ++iy) {
    // The height of image row iy that lies inside the cell pixel. For y0 = 1.25 and y1 = 2.5, row
    // 1 counts 0.75 and row 2 counts 0.5; the same is done for columns, and the product weights
    // each image pixel.
    const double cover_y = std::min(y1, iy + 1.0) - std::max(y0, double(iy));
    if (cover_y <= 0 || iy < 0 || iy >= im.height) continue;
    for (int ix = int(std::floor(x0)); ix <= int(std::floor(x1)); ++ix) {
      const double cover_x = std::min(x1, ix + 1.0) - std::max(x0, double(ix));
      if (cover_x <= 0 || ix < 0 || ix >= im.width) continue;
      // Image rows are counted from the bottom; a clear bit is ink.
      if (!im.GetPixel(ix, im.height - 1 - iy)) sum += cover_x * cover_y;
    }
  }
  // The minimum keeps rounding in the sum from pushing the result above 255. A pixel inked over a
  // quarter of its area gives 64.
  return int(std::lround(std::min(area, sum) * 255 / area));
}

}  // namespace

// The tests run from light to dark, so the first match decides: 128 gives 4, 127 gives 3, and 18
// or less gives 0.
int GreyCellLevel(int g) {
  if (g >= 237) return 7;
  if (g > 200) return 6;
  if (g > 163) return 5;
  if (g >= 128) return 4;
  if (g > 90) return 3;
  if (g > 54) return 2;
  if (g > 18) return 1;
  return 0;
}

void MakeChartCellImage(GLYPHREF* ref, uint32_t size, const FONT* font, int emSize, const WEIGHTVECTOR* weights,
                        const OPTIONS& preferences) {
  if (!ref || !ref->glyph) return;
  GLYPH* g = ref->glyph;
  g->ResetBoundsCache();
  g->cellWidth = uint16_t(CellWidth(size));
  g->cellHeight = uint16_t(CellHeight(size));
  if (preferences.ChartStyle & 0x800) {
    MakeChartCellGrey(ref, size, font, emSize, weights, preferences);
    return;
  }
  uint8_t* bits = RasteriseGlyph(ref, size, font, 0, weights, preferences);
  StorePreview(g, bits, uint32_t(CellRowBytes(CellWidth(size)) * CellHeight(size)));
}

void MakeChartCellGrey(GLYPHREF* ref, uint32_t size, const FONT* font, int emSize, const WEIGHTVECTOR* weights,
                       const OPTIONS& preferences) {
  if (!ref || !ref->glyph) return;
  GLYPH* g = ref->glyph;
  const int width = CellWidth(size), height = CellHeight(size);
  const int rowBytes = CellRowBytes(width), planeBytes = rowBytes * height;
  VIEWMAP view;
  DRAWPARAMS params(-1, weights ? weights : font ? &font->info.weight_vector : nullptr, 0, &view);
  params.preferences = &preferences;
  // Preparation and fitting are given this copy, while the background image is read from g and the
  // preview is stored there.
  GLYPH copy(*g);
  PrepareGlyphForFill(ref, &params, &copy, font, true);
  // The image is used just when the prepared copy has no nodes, so an outline takes precedence
  // over it.
  const bool image = copy.nodeCount == 0 && g->image.HasContent();
  if (image) params.options |= 0x80;
  {
    // The fit reaches view through params, so it has to come before the conversions and the
    // scaling below that use view.
    __RECT<long> device(0, 0, width, height);
    FitGlyphView(&copy, &params, 100, &device, font, 0, emSize);
  }
  // The cleared memory is what SetLevel needs, and the minimum of 1 avoids a zero-size request,
  // which may return null.
  auto* planes = static_cast<uint8_t*>(std::calloc(size_t(std::max(planeBytes * 3, 1)), 1));
  if (!planes) return;
  if (image) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Opposite corners of the cell pixel; they are sorted below because y can run the other
        // way in font units.
        const LONGPOINT a = view.ToFontXY(x, y), b = view.ToFontXY(x + 1, y + 1);
        const int ink = ImageGrey(*g, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        // A pixel off the image keeps clear bits and so becomes paper after the inversion.
        if (ink >= 0) SetLevel(planes, planeBytes, rowBytes, x, y, GreyCellLevel(ink));
      }
  } else {
    // FreeType outlines use 26.6 fixed point, 64 units to a pixel, so origin and scale must both
    // grow by 64.
    view.originX *= 64;
    view.originY *= 64;
    view.scaleX *= 64;
    view.scaleY *= 64;
    GLYPHFTOUTLINE outline;
    BuildGlyphFTOutline(&copy, &params, 0, nullptr, &outline);
    if (outline.contours.empty()) {
      std::memset(planes, 0, size_t(planeBytes) * 3);
    } else {
      std::vector<uint8_t> coverage(size_t(width) * size_t(height), 0);
      RenderCoverage(&outline, width, height, width, coverage.data());
      // Full coverage, 255, gives 7 - 0 = 7, which the inversion below turns into 0, full ink;
      // zero coverage gives 0 and ends as 7, paper.
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          SetLevel(planes, planeBytes, rowBytes, x, y,
                   7 - GreyCellLevel(255 - coverage[size_t(y) * size_t(width) + size_t(x)]));
    }
  }
  // Both paths collect the complement of each paper level (the image's ink
  // level is just that), so that a cleared plane is white once inverted.
  for (int i = 0; i < planeBytes * 3; ++i) planes[i] = uint8_t(~planes[i]);
  StorePreview(g, planes, uint32_t(planeBytes * 3));
}
