/*
 * Chooses the scale and origin that place a glyph layer in a device rectangle, and reads kerning
 * in matching units. The fit gathers one box in font units from the outline, then widens it by the
 * advance, the image and the mask as the options ask, and the sign of the zoom picks how that box
 * becomes a mapping. The result is written into the VIEWMAP that the parameters point to. The
 * kerning lookup reads its scaleX from there, so the view has to be fitted before kerning is asked
 * for in device units.
 */
#include "geometry/editing/glyph_view.h"

#include <algorithm>
#include <cmath>

#include "base/point_helpers.h"
#include "base/rounding.h"
#include "base/view_map.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

void FitGlyphView(const GLYPH* g, DRAWPARAMS* params, double zoom, __RECT<long>* device, const FONT* font, int check,
                  int unitsPerEm) {
  if (!g || !params || !params->viewmap || !device) return;
  // The parameters hold the mapping they are drawn with; this is where it
  // is chosen.
  VIEWMAP* map = const_cast<VIEWMAP*>(params->viewmap);
  __RECT<short> box;
  box.SetEmpty();
  g->GetBoxWithComponents(params, &box, font ? font->glyphs : nullptr, 0, 0);
  const int advance = PackedX(g->GetAdvance(params->layer, params->weights));
  // An empty outline fitted to the window is shown with its advance, as a
  // zoomed view shows it, rather than mapped from an inside-out box.
  if (zoom != 0 || (params->options & 0x800) || box.IsEmpty()) {
    // The origin and the advance both count as part of the glyph: an outline from 50 to 450 with
    // an advance of 500 widens to 0..500.
    box.left = int16_t(std::min({int(box.left), advance, 0}));
    box.right = int16_t(std::max({int(box.right), advance, 0}));
    box.top = int16_t(std::min(int(box.top), 0));
    box.bottom = int16_t(std::max(int(box.bottom), 0));
  }
  if ((params->options & 0x80) && g->image.HasContent()) {
    const int16_t* r = g->image_rect;
    // Both x values are tested on each side because the image's corners may come in either order,
    // as with a mirrored image.
    box.left = std::min({box.left, r[0], r[2]});
    box.right = std::max({box.right, r[0], r[2]});
    box.top = std::min({box.top, r[1], r[3]});
    box.bottom = std::max({box.bottom, r[1], r[3]});
  }
  if (g->mask && (params->options & 0x100000) && params->layer >= 0 && params->layer < g->mask->layers) {
    int16_t m[4];
    g->mask->GetBoundingBox(m, params->layer);
    if (m[0] <= m[2] && m[1] <= m[3]) {
      box.left = std::min(box.left, m[0]);
      box.top = std::min(box.top, m[1]);
      box.right = std::max(box.right, m[2]);
      box.bottom = std::max(box.bottom, m[3]);
    }
  }
  const __RECT<long> boxRect(box.left, box.top, box.right, box.bottom);
  constexpr int32_t kCentred = VIEWMAP::kCenterX | VIEWMAP::kCenterY;
  if (zoom == 0) {
    *device = DeflateRect(*device, 15);
    map->Fit(*device, boxRect, true, kCentred, true, false, 1.0);
    return;
  }
  const OPTIONS& preferences = DRAWPARAMS::PreferencesOf(params);
  const int32_t ascender = preferences.FitAscender;
  const int32_t descender = preferences.FitDescender;
  // The products are taken in 64 bits before the division; 2048 units per em with a descender of
  // -200 gives -409.
  const __RECT<long> view(box.left, int32_t(int64_t(unitsPerEm) * descender / 1000), box.right,
                          int32_t(int64_t(unitsPerEm) * ascender / 1000));
  if (zoom < 0) {
    // A zoom of -500 gives 0.5. With a device from 0 to 800 and a view from 0 to 500, originX is
    // (800 - 250) / 2 = 275.
    const double s = -zoom / 1000;
    map->scaleX = s;
    map->scaleY = -s;
    map->originX =
        int32_t((int64_t(device->left) + device->right - RoundToLong((double(view.left) + view.right) * s)) / 2);
    map->originY =
        int32_t((int64_t(device->top) + device->bottom - RoundToLong((double(view.top) + view.bottom) * -s)) / 2);
    return;
  }
  map->Fit(*device, view, true, kCentred, true, true, zoom / 100);
  if (!check) return;
  // The scales may be negative, since y is flipped, so sizes are compared by magnitude.
  const double w = double(boxRect.right - boxRect.left) * map->scaleX;
  const double h = double(boxRect.bottom - boxRect.top) * map->scaleY;
  if (std::fabs(w) > std::fabs(double(device->right - device->left)) ||
      std::fabs(h) > std::fabs(double(device->bottom - device->top)))
    map->Fit(*device, boxRect, true, kCentred, true, false, 1.0);
}

int32_t GetViewKerning(const GLYPH* g, const DRAWPARAMS* params, int right) {
  if (!g || !g->kernValues) return kNoViewKerning;
  const int pair = g->FindKerningPair(right);
  if (pair < 0) return kNoViewKerning;
  const int value = g->GetKerningValue(pair, params ? params->layer : 0, params ? params->weights : nullptr);
  if (params && params->viewmap) return RoundToLong(value * params->viewmap->scaleX);
  return value;
}
