/*
 * Works out the view for drawing a glyph into a device rectangle. The glyph's box is widened to
 * take in origin and advance, then Fit is run on the em's vertical range; with check set, a glyph
 * that overflows the device gets a second Fit on its own box.
 */
#include "render/raster_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/view_map.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/render_options.h"

const OPTIONS& RenderOptions() {
  static const OPTIONS defaults;
  const OPTIONS* o = AfxGetOptions();
  return o ? *o : defaults;
}

void FitRasterView(const GLYPH* glyph, DRAWPARAMS* params, const __RECT<long>& device, const FONT* font, int check,
                   int unitsPerEm) {
  VIEWMAP* view = const_cast<VIEWMAP*>(params->viewmap);
  if (!view || !glyph) return;
  __RECT<short> box;
  box.SetEmpty();
  glyph->GetBoxWithComponents(params, &box, font ? font->glyphs : nullptr, 0, 0);
  int advance = 0;
  if (glyph->metrics) {
    if (params->layer >= 0)
      advance = glyph->metrics[std::min(params->layer, glyph->layers - 1)][0];
    else if (params->weights)
      advance = params->weights->BlendX(&glyph->metrics[0][0], 4);
    else
      advance = glyph->metrics[0][0];
  }
  // An empty box becomes zeros first, so its empty-state values do not enter the min and max
  // below.
  __RECT<long> b = box.IsEmpty() ? __RECT<long>(0, 0, 0, 0) : __RECT<long>(box);
  // A box from 50 to 550 with advance 600 becomes 0 to 600.
  b.left = std::min<int32_t>({b.left, advance, 0});
  b.right = std::max<int32_t>({b.right, advance, 0});
  b.top = std::min<int32_t>(b.top, 0);
  b.bottom = std::max<int32_t>(b.bottom, 0);
  if ((params->options & 0x80) && glyph->image.HasContent()) {
    const int16_t* r = glyph->image_rect;
    b.IncludePoint({r[0], r[1]});
    b.IncludePoint({r[2], r[3]});
  }
  const OPTIONS& o = RenderOptions();
  // Per mille of the em: 2048 units with FitDescender -250 give -512.
  const __RECT<long> em(b.left, int32_t(int64_t(unitsPerEm) * o.FitDescender / 1000), b.right,
                        int32_t(int64_t(unitsPerEm) * o.FitAscender / 1000));
  view->Fit(device, em, true, VIEWMAP::kCenterX | VIEWMAP::kCenterY, true, true, 1.0);
  if (!check) return;
  const double w = std::fabs((double(b.right) - b.left) * view->scaleX);
  const double h = std::fabs((double(b.bottom) - b.top) * view->scaleY);
  if (w > std::abs(device.Width()) || h > std::abs(device.Height()))
    view->Fit(device, b, true, VIEWMAP::kCenterX | VIEWMAP::kCenterY, true, false, 1.0);
}
