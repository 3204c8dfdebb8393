/*
 * Turns a glyph into a 1-bit cell bitmap. RasteriseGlyph works on a private copy:
 * PrepareGlyphForFill reduces it to plain contours, FitGlyphView sets the view, CollectFillPoints
 * maps the outline to device points and the scan converter sets the bits. The pool and the
 * FreeType library are file-wide state made on first use, and the converter writes into that one
 * pool, so renders must not overlap.
 */
#include "render/glyph_raster.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/curve.h"
#include "base/view_map.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/editing/glyph_view.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_ref.h"
#include "render/scan_converter.h"

// A null glyph counts as one layer, so a reference can be built before the glyph is checked.
GLYPHREF::GLYPHREF(GLYPH* g) : glyph(g), layers(g ? g->layers : 1) {}

namespace {

// The pool of both rasterisers: 65,536 words. FreeType allocates its own
// working memory here, so only the scan converter draws from it.
constexpr int kPoolWords = 65536;
uint32_t* g_pool = nullptr;
FT_Library g_freetype = nullptr;

void EnsurePools() {
  if (!g_pool) RasterPoolsInit();
}

}  // namespace

int RasterPoolsInit() {
  if (!g_pool) g_pool = static_cast<uint32_t*>(std::calloc(kPoolWords, sizeof(uint32_t)));
  // A failed start leaves a null library, so RasterPoolsDone does not release it and
  // RasterFreeType answers null.
  if (!g_freetype && FT_Init_FreeType(&g_freetype)) g_freetype = nullptr;
  // The converter is handed the word count as its byte size, so it works in
  // the first quarter of the pool, as it always has.
  return g_pool ? ScanConvInit(g_pool, kPoolWords) : 0;
}

void RasterPoolsDone() {
  // The converter lets go of the pool before it is freed; a render after this reports that it is
  // not initialised.
  ScanConvReset();
  std::free(g_pool);
  g_pool = nullptr;
  if (g_freetype) FT_Done_FreeType(g_freetype);
  g_freetype = nullptr;
}

FT_Library RasterFreeType() {
  EnsurePools();
  return g_freetype;
}

void PrepareGlyphForFill(GLYPHREF*, DRAWPARAMS* params, GLYPH* copy, const FONT* font, bool useMask) {
  delete copy->hints;
  copy->hints = nullptr;
  copy->InvalidateCaches();
  // A shown mask has changed places with the outline, which is copied back here. Clearing
  // maskShown also makes CollectFillPoints read the copy itself.
  if (copy->maskShown) {
    if (copy->mask) copy->CONTOUR::Assign(static_cast<const CONTOUR*>(copy->mask));
    delete copy->mask;
    copy->mask = nullptr;
    copy->maskShown = 0;
  }
  if (font && font->glyphs) copy->Decompose(font->glyphs, 1);
  // Tested after decomposing, so a glyph built from components alone does not count as empty.
  if (useMask && copy->nodeCount == 0 && copy->mask && copy->mask->nodeCount > 0) {
    copy->CONTOUR::Assign(static_cast<const CONTOUR*>(copy->mask));
    delete copy->mask;
    copy->mask = nullptr;
  }
  if (!DRAWPARAMS::PreferencesOf(params).EditNotFillOpen) JoinAll(copy, params, 0);
}

void CollectFillPoints(GLYPHREF*, DRAWPARAMS* params, const GLYPH* copy, EXARRAY<FILLPOINT>* points) {
  const CONTOUR* src = copy->maskShown && copy->mask ? copy->mask : copy;
  const int L = src->layers;
  const bool skipOpen = DRAWPARAMS::PreferencesOf(params).EditNotFillOpen != 0;
  LONGPOINT last{0, 0};
  auto add = [&](LONGPOINT p, uint16_t flags) {
    FILLPOINT f;
    f.x = p.x;
    f.y = p.y;
    f.flags = flags;
    points->Append(&f, 1);
  };
  for (int i = 0; i < src->nodeCount; ++i) {
    const NODE* n = src->GetNode(i);
    LONGPOINT d[3];
    params->NodeToDeviceLong(n, d, L, 0);
    switch (n->Type()) {
      case nMOVE:
        // The whole open contour is skipped; leaving its later nodes in would attach them to the
        // contour before.
        if (skipOpen && (n->header & nOPEN)) {
          while (i + 1 < src->nodeCount && src->GetNode(i + 1)->Type() != nMOVE) ++i;
          continue;
        }
        add(d[0], 0x11);
        last = d[0];
        break;
      case nCURVE: {
        // The node holds its end point first, then both controls.
        LONGPOINT flat[64];
        const int k = CURVE(last, d[1], d[2], d[0]).Flatten(flat, 30);
        // The last flattened point gives way to the node's own end point: with k = 5, flat[0] to
        // flat[3] are added, then d[0].
        for (int j = 0; j + 1 < k; ++j) add(flat[j], 0x01);
        add(d[0], 0x01);
        last = d[0];
        break;
      }
      case nOFF:
        add(d[0], 0x02);
        last = d[0];
        break;
      default:
        add(d[0], 0x01);
        last = d[0];
        break;
    }
  }
}

uint8_t* RasteriseGlyph(GLYPHREF* ref, uint32_t size, const FONT* font, int fit, const WEIGHTVECTOR* weights,
                        const OPTIONS& preferences) {
  const int width = CellWidth(size), height = CellHeight(size);
  const int rowBytes = CellRowBytes(width);
  // The extra byte keeps the request above zero for an empty cell.
  auto* bits = static_cast<uint8_t*>(std::calloc(size_t(rowBytes) * size_t(height) + 1, 1));
  if (!bits || !ref || !ref->glyph) return bits;
  EnsurePools();
  WEIGHTVECTOR equal(ref->glyph->layers);
  equal.SetEqual();
  VIEWMAP view;
  DRAWPARAMS params(-1, weights ? weights : &equal, 0, &view);
  params.preferences = &preferences;
  GLYPH copy(*ref->glyph);
  PrepareGlyphForFill(ref, &params, &copy, font, true);
  {
    __RECT<long> device(0, 0, width, height);
    FitGlyphView(&copy, &params, 100, &device, font, fit, font ? font->UnitsPerEm() : 1000);
  }
  // Fitting works in whole pixels, the fill points in 1/64 pixel, so the view is scaled
  // afterwards: pixel 10 becomes 640.
  view.originX *= 64;
  view.originY *= 64;
  view.scaleX *= 64.0;
  view.scaleY *= 64.0;
  if (copy.nodeCount > 0) {
    EXARRAY<FILLPOINT> points;
    points.Grow(1024);
    CollectFillPoints(ref, &params, &copy, &points);
    const int n = points.count;
    if (n > 0) {
      std::vector<int32_t> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
      std::vector<uint8_t> flags(static_cast<size_t>(n));
      std::vector<int16_t> ends;
      for (int i = 0; i < n; ++i) {
        const FILLPOINT& p = points.data[i];
        xs[size_t(i)] = p.x;
        ys[size_t(i)] = p.y;
        flags[size_t(i)] = uint8_t(p.flags & 1);
        // A contour ends just before the next start: with 9 points and starts at 0 and 4, the ends
        // are 3 and 8.
        if (i >= 1 && (p.flags & 0x10)) ends.push_back(int16_t(i - 1));
      }
      ends.push_back(int16_t(n - 1));
      SCANOUTLINE outline;
      outline.contourCount = int32_t(ends.size());
      outline.contourEnds = ends.data();
      outline.pointCount = n;
      outline.x = xs.data();
      outline.y = ys.data();
      outline.flags = flags.data();
      SCANBITMAP target;
      target.rows = height;
      target.bytesPerRow = rowBytes;
      target.width = width;
      target.rowOrder = -1;
      target.buffer = bits;
      target.size = rowBytes * height;
      // Has to follow EnsurePools, since ScanConvInit returns the precision to 0.
      ScanConvSetPrecision(1);
      ScanConvRender(&outline, &target, 5);
    }
  }
  return bits;
}
