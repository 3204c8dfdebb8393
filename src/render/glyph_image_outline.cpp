// Background images from outlines and outlines from background images.
#include "render/glyph_image_outline.h"

#include <cmath>
#include <cstring>

#include "framework/settings/options.h"
#include "geometry/fitting/bitmap_tracer.h"
#include "geometry/fitting/pixel_tracer.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"

// Answers true once rendering was tried, also when the glyph had no outline to show.
bool RenderGlyphIntoImage(GLYPH* glyph, int layer, const FONT* font, int size, const OPTIONS* preferences) {
  if (!glyph || size <= 0) return false;
  // The copy is rendered, so that the glyph's own caches stay as they are.
  GLYPH copy(*glyph);
  DRAWPARAMS params(layer, nullptr);
  params.preferences = preferences;
  GLYPHREF ref;
  ref.glyph = &copy;
  ref.layers = copy.layers;
  // Without a font the em is taken as 1000 units.
  RasterizeGlyphToImage(&ref, &params, size, font, font ? font->UnitsPerEm() : 1000);
  copy.image.MoveTo(glyph->image);
  // The rectangle must travel with the image, since TraceGlyphImageCurves uses it to place pixels
  // in font units.
  std::memcpy(glyph->image_rect, copy.image_rect, sizeof glyph->image_rect);
  return true;
}

std::unique_ptr<CONTOUR> TraceGlyphImageCurves(GLYPH* glyph, const OPTIONS& options) {
  if (!glyph || !glyph->image.HasContent()) return nullptr;
  TRACEPARAMS request;
  request.curveMode = options.TracerCurves ? 3 : 1;
  request.extremePoints = options.TracerExtremePoints;
  request.tolerance = options.TracerTolerance;
  request.straightenAngle = options.TracerStraightenAngle;
  request.curveFit = float(options.TracerCurveFit);
  request.scale = 1.0f;
  request.image = &glyph->image;
  // A failed trace may still have left a result, so it is deleted here; on success the unique_ptr
  // below owns it.
  if (TraceImage(&request) != 0 || !request.result) {
    delete request.result;
    return nullptr;
  }
  std::unique_ptr<CONTOUR> traced(request.result);
  // Pixel centres to font units: the first and last pixel of a row or
  // column land on the covered rectangle's edges.
  const int16_t* r = glyph->image_rect;
  const int w = glyph->image.width, h = glyph->image.height;
  // 101 pixels over a rectangle 500 units wide give 500 / 100 = 5 units a pixel, so pixel 100
  // lands on 500. A single row or column divides by 1 instead of 0.
  const double sx = double(r[2] - r[0]) / (w > 1 ? w - 1 : 1), sy = double(r[3] - r[1]) / (h > 1 ? h - 1 : 1);
  // Rounds to the nearest unit, halves downward: 2.5 becomes 2 and 2.6 becomes 3.
  auto place = [](double v, double s, int origin) { return int32_t(std::ceil(v * s - 0.5)) + origin; };
  auto placed = std::make_unique<CONTOUR>(glyph->layers);
  placed->AssignAnyLayers(traced.get(), 0);
  const int L = placed->layers;
  for (int i = 0; i < placed->nodeCount; ++i) {
    NODE* n = placed->GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p) {
      const uint32_t q = n->GetPoint(p, 0, L);
      n->SetPoint(p, 0, L, PackShortPoint(int16_t(place(PackedX(q), sx, r[0])), int16_t(place(PackedY(q), sy, r[1]))));
    }
  }
  // These steps work from layer 0, the one the loop has just placed, so they must follow it.
  placed->MarkSmoothNodes(0);
  placed->ExpandLayer(0);
  placed->RemoveClosingLines();
  // Removing closing lines can change the node count, so emptiness is tested last.
  if (placed->nodeCount == 0) return nullptr;
  return placed;
}

std::unique_ptr<CONTOUR> TraceGlyphImagePixels(GLYPH* glyph) {
  if (!glyph || !glyph->image.HasContent()) return nullptr;
  // This overload takes the glyph itself, and its points are used as they come, without the
  // scaling of the curve tracer.
  std::unique_ptr<CONTOUR> traced(TraceImage(glyph));
  if (!traced || traced->nodeCount == 0) return nullptr;
  auto spread = std::make_unique<CONTOUR>(glyph->layers);
  spread->AssignAnyLayers(traced.get(), 0);
  return spread;
}
