// The antialiased half of the filled glyph: coverage buffers, previews
// blended into 32-bit pixmaps, icons, the background image made from the
// outline and the glyph as a Quartz path.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/view_map.h"
#include "base/weight_vector.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/ext_gworld.h"
#include "graphics/pixmap.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"

namespace {

const WEIGHTVECTOR* FontWeights(const FONT* font) { return font ? &font->info.weight_vector : nullptr; }

// The origin is scaled along with the scales, so that whole device coordinates grow by f. With f
// 64, pixel 10 becomes 640, which is 10.0 in 26.6.
void ScaleView(VIEWMAP* view, double f) {
  view->originX = int32_t(std::lround(view->originX * f));
  view->originY = int32_t(std::lround(view->originY * f));
  view->scaleX *= f;
  view->scaleY *= f;
}

}  // namespace

void RasterizeGlyphToImage(GLYPHREF* ref, DRAWPARAMS* layerAndWeights, int size, const FONT* font, int unitsPerEm) {
  if (!ref || !ref->glyph || unitsPerEm == 0) return;
  GLYPH* g = ref->glyph;
  // Cleared before rendering, so a glyph that yields no bits ends up without an image instead of
  // keeping the old one.
  g->ClearImage();
  VIEWMAP view;
  view.scaleX = double(size) / unitsPerEm;
  // Negative because font y grows upward and device y downward. With size 50 and 1000 units per em
  // a height of 700 units lands 35 pixels above the baseline.
  view.scaleY = -double(size) / unitsPerEm;
  DRAWPARAMS p(layerAndWeights ? layerAndWeights->layer : 0, layerAndWeights ? layerAndWeights->weights : nullptr, 0,
               &view);
  p.preferences = layerAndWeights ? layerAndWeights->preferences : nullptr;
  uint8_t* bits = nullptr;
  __RECT<short> box;
  const int32_t n = RenderGlyphToBits(ref, &p, &bits, &box, false, font, 0);
  if (n == 0) {
    std::free(bits);
    return;
  }
  const int w = box.right - box.left, h = box.bottom - box.top;
  // The image is one pixel larger than the bits; its rows are the bits'
  // rows, padded.
  g->image.Allocate(w + 1, h + 1);
  g->image.Clear(0);
  // Must be the row size RenderGlyphToPixMap gave its pixmap, which is CellRowBytes of the same
  // width. The image's own rows may differ in size, so each copy below is held to the shorter of
  // the two.
  const int rowBytes = CellRowBytes(w);
  for (int r = 0; r < h; ++r)
    std::memcpy(g->image.pixels + size_t(r) * size_t(g->image.rowBytes), bits + size_t(r) * size_t(rowBytes),
                size_t(std::min(rowBytes, g->image.rowBytes)));
  std::free(bits);
  // Follows the copy, so that the padding cleared above is inverted together with the background
  // around the ink and still matches it.
  g->image.Invert();
  // These parameters have no view, so the box measured with them is in font units and not in
  // pixels.
  DRAWPARAMS unit(p.layer, p.weights);
  unit.preferences = p.preferences;
  __RECT<short> fb;
  fb.SetEmpty();
  g->GetBlendedBoundingBox(&unit, &fb, font ? font->glyphs : nullptr, 0, 0);
  g->image_rect[0] = fb.left;
  g->image_rect[1] = fb.top;
  g->image_rect[2] = fb.right;
  g->image_rect[3] = fb.bottom;
}

// Fits the glyph into the cell, renders its coverage and hands the buffer to the glyph. The
// original is changed only in its cell fields; fitting and outlining work on the copy.
void RenderGlyphGrey(GLYPHREF* ref, uint32_t size, const FONT* font, int emSize, const WEIGHTVECTOR* weights,
                     const OPTIONS& preferences) {
  if (!ref || !ref->glyph) return;
  const int width = CellWidth(size), height = CellHeight(size);
  VIEWMAP view;
  // Layer -1 goes with a weight vector, the caller's or else the font's.
  DRAWPARAMS params(-1, weights ? weights : FontWeights(font), 0, &view);
  params.preferences = &preferences;
  GLYPH copy(*ref->glyph);
  PrepareGlyphForFill(ref, &params, &copy, font, true);
  {
    __RECT<long> device(0, 0, width, height);
    FitGlyphView(&copy, &params, 100, &device, font, 0, emSize);
  }
  // Has to follow FitGlyphView, which sets the view in whole pixels; the outline builder needs it
  // in 26.6.
  ScaleView(&view, 64);
  GLYPHFTOUTLINE outline;
  BuildGlyphFTOutline(&copy, &params, 0, nullptr, &outline);
  // Zeroed memory means no coverage, so a glyph without points is cached as a blank cell.
  auto* buffer = static_cast<uint8_t*>(std::calloc(size_t(std::max(width * height, 1)), 1));
  if (buffer && !outline.points.empty()) RenderCoverage(&outline, width, height, width, buffer);
  GLYPH* g = ref->glyph;
  // The glyph owns its cell buffer and gives it back with free, which is why the new one comes
  // from calloc. If that allocation failed, the pointer is null and cellBytes is 0.
  std::free(g->cellPixels);
  g->cellPixels = buffer;
  g->cellBytes = buffer ? uint32_t(width * height) : 0;
  g->cellWidth = uint16_t(width);
  g->cellHeight = uint16_t(height);
}

// Works in three steps: the outline is built at 64 times the view's scale, coverage is rendered
// for just the pixels that can show, and the colour is blended in through that coverage.
void DrawGlyphInPreview(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, COLORWORD colour, const FONT* font, double slant,
                        int opacity) {
  if (!ref || !ref->glyph || !dc || !params->viewmap) return;
  GLYPH copy(*ref->glyph);
  PrepareGlyphForFill(ref, params, &copy, font, false);
  if (copy.nodeCount == 0) return;
  __RECT<short> sb;
  sb.SetEmpty();
  copy.GetBlendedBoundingBox(params, &sb, nullptr, slant, 0);
  if (sb.IsEmpty()) return;
  __RECT<long> devBox(sb);
  devBox.Inflate(1);
  if (!dc->RectVisible(devBox)) return;
  CGrafPtr port = dc->GetDrawingWorld() ? dc->GetDrawingWorld() : dc->GetPort();
  __RECT<long> clip;
  GetPortClipBounds(port, &clip);
  // An empty port clip is replaced by the bounds of the context's own pixmap. If there is none,
  // the clip stays empty and the code below takes that as no limit.
  if (clip.IsEmpty() && dc->GetOwnPixMap()) {
    const Rect b = dc->GetOwnPixMap()->GetBounds();
    clip = __RECT<long>(b.left, b.top, b.right, b.bottom);
  }

  VIEWMAP* view = const_cast<VIEWMAP*>(params->viewmap);
  // The view belongs to the caller and is scaled only while the outline is built. It is restored
  // from a whole copy because the rounded origin could not be recovered exactly by dividing.
  const VIEWMAP saved = *view;
  ScaleView(view, 64);
  __RECT<long> clip64 = clip;
  if (!clip.IsEmpty()) clip64 = __RECT<long>(clip.left * 64, clip.top * 64, clip.right * 64, clip.bottom * 64);
  GLYPHFTOUTLINE outline;
  BuildGlyphFTOutline(&copy, params, slant, clip.IsEmpty() ? nullptr : &clip64, &outline);
  *view = saved;
  if (outline.points.size() <= 1 || outline.box.IsEmpty()) return;
  // The box in whole pixels, cut to what can show: a glyph zoomed far past
  // the window would otherwise need coverage for its whole device box. The
  // points move so that the box's lower corner is 0.
  int32_t x0 = outline.box.left >> 6, y0 = outline.box.top >> 6;
  // Adding 63 before the shift rounds up: a right edge of 130 gives pixel 3, while a left edge of
  // 130 gives pixel 2.
  int32_t x1 = (outline.box.right + 63) >> 6, y1 = (outline.box.bottom + 63) >> 6;
  if (!clip.IsEmpty()) {
    __RECT<long> shows = clip;
    // A port's clip is often wide open; its bounds are what it holds.
    Rect pb;
    if (port && GetPortBounds(port, &pb) && pb.right > pb.left && pb.bottom > pb.top)
      shows = __RECT<long>(std::max<long>(shows.left, pb.left), std::max<long>(shows.top, pb.top),
                           std::min<long>(shows.right, pb.right), std::min<long>(shows.bottom, pb.bottom));
    x0 = std::max<int32_t>(x0, int32_t(shows.left));
    y0 = std::max<int32_t>(y0, int32_t(shows.top));
    x1 = std::min<int32_t>(x1, int32_t(shows.right));
    y1 = std::min<int32_t>(y1, int32_t(shows.bottom));
    // Both ends are inclusive, so x1 equal to x0 still leaves one column; the width below adds one
    // for the same reason.
    if (x1 < x0 || y1 < y0) return;
  }
  // Coverage element 0 now stands for pixel x0, y0. Points cut away fall outside the buffer, where
  // FreeType clips them.
  for (FT_Vector& v : outline.points) {
    v.x -= FT_Pos(x0) * 64;
    v.y -= FT_Pos(y0) * 64;
  }
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  std::vector<uint8_t> coverage(size_t(w) * size_t(h), 0);
  if (!RenderCoverage(&outline, w, h, w, coverage.data())) return;

  // A clip wider than 4094 gets no offscreen pixmap here, and unless the context already has one
  // the glyph is blended pixel by pixel.
  if (!dc->GetOwnPixMap() && clip.Width() <= 4094) dc->BeginOffscreen();
  CPixMap* pm = dc->GetOwnPixMap();
  const int a0 = std::clamp(opacity, 0, 100);
  if (!pm) {
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j) {
        const int c = coverage[size_t(i) * size_t(w) + size_t(j)];
        if (c) dc->BlendPortPixel(x0 + j, y0 + i, c, colour, a0);
      }
    return;
  }
  const Rect b = pm->GetBounds();
  std::vector<COLORWORD> row(static_cast<size_t>(w));
  for (int i = 0; i < h; ++i) {
    const int y = y0 + i;
    if (y < b.top || y >= b.bottom) continue;
    // The row is cut to the pixmap's columns. ReadColors and WriteColors count from the pixmap's
    // corner, hence the subtraction of b.left and b.top.
    const int xs = std::max<int>(x0, b.left), xe = std::min<int>(x0 + w, b.right);
    if (xs >= xe) continue;
    pm->ReadColors(xs - b.left, y - b.top, xe - xs, row.data());
    bool changed = false;
    for (int x = xs; x < xe; ++x) {
      const int c = coverage[size_t(i) * size_t(w) + size_t(x - x0)];
      if (!c) continue;
      // Coverage 128 at opacity 50 gives a = 64. Black over a white channel then gives 255 * 191 /
      // 255 = 191.
      const int a = c * a0 / 100;
      COLORWORD& px = row[size_t(x - xs)];
      // The two weights add up to 255, so the result stays within a byte.
      auto mix = [a](int p, int q) { return uint8_t((p * (255 - a) + q * a) / 255); };
      px = MakeColorWord(ColorAlpha(px), mix(ColorRed(px), ColorRed(colour)), mix(ColorGreen(px), ColorGreen(colour)),
                         mix(ColorBlue(px), ColorBlue(colour)));
      changed = true;
    }
    if (changed) pm->WriteColors(xs - b.left, y - b.top, xe - xs, row.data());
  }
}

// Draws the glyph in black on white offscreen, then recolours a copy pixel by pixel for the mark,
// the selection and the frame.
CPixMap* MakeGlyphIcon(GLYPHREF* ref, const FONT* font, int emSize, bool selected, int side,
                       const WEIGHTVECTOR* weights, const OPTIONS& preferences) {
  if (!ref || !ref->glyph || side <= 0) return nullptr;
  const Rect bounds{0, 0, int16_t(side), int16_t(side)};
  std::unique_ptr<LExtGWorld> world;
  try {
    world = std::make_unique<LExtGWorld>(bounds, 32, nullptr);
  } catch (...) {
    return nullptr;
  }
  VIEWMAP view;
  DRAWPARAMS params(weights ? -1 : 0, weights, 0, &view);
  params.preferences = &preferences;
  {
    // The ground must be white before drawing: the glyph is blended into it, and the tinting below
    // turns white into the mark colour.
    std::vector<COLORWORD> white(size_t(side), RGB(255, 255, 255));
    for (int r = 0; r < side; ++r) world->WriteColors(0, r, side, white.data());
  }
  world->BeginDrawing();
  {
    AFXDC dc(0);
    dc.BeginPaint();
    // This copy serves only to fit the view; DrawGlyphInPreview is given ref and prepares a copy
    // of its own.
    GLYPH copy(*ref->glyph);
    PrepareGlyphForFill(ref, &params, &copy, font, true);
    {
      __RECT<long> device(0, 0, side, side);
      FitGlyphView(&copy, &params, 100, &device, font, 0, emSize);
    }
    DrawGlyphInPreview(ref, &params, &dc, RGB(0, 0, 0), font, 0, 100);
    dc.EndPaint();
  }
  world->EndDrawing();
  // Copied after EndPaint and EndDrawing, once the drawing is finished.
  auto icon = std::make_unique<CPixMap>(*world, true);
  std::vector<COLORWORD> row(static_cast<size_t>(side));
  COLORWORD mark = 0;
  const uint16_t h = ref->glyph->mark;
  // A mark of 127 gives hue 127.5 / 255 = 0.5. The cap holds marks from 255 up at 1.0.
  if (h) mark = HSLColour(std::min(1.0, (h + 0.5) / 255), 0.9, 1.0);
  for (int r = 0; r < side; ++r) {
    icon->ReadColors(0, r, side, row.data());
    for (int x = 0; x < side; ++x) {
      COLORWORD& p = row[size_t(x)];
      uint8_t c[3] = {ColorRed(p), ColorGreen(p), ColorBlue(p)};
      if (h) {
        const uint8_t m[3] = {ColorRed(mark), ColorGreen(mark), ColorBlue(mark)};
        // White takes the mark colour and black stays black. With a mark channel of 230, 255 gives
        // 230, a grey of 128 gives 103 and 0 is held at 0.
        for (int k = 0; k < 3; ++k) c[k] = uint8_t(std::max(0, c[k] + m[k] - 255));
      }
      if (selected) c[2] = 128;
      // The frame comes last and overrides tint and selection. The dark right and bottom edges
      // follow the light ones, so they win the two corners they share.
      if (r == 0 || x == 0) c[0] = c[1] = c[2] = 192;
      if (r == side - 1 || x == side - 1) c[0] = c[1] = c[2] = 4;
      p = MakeColorWord(0xFF, c[0], c[1], c[2]);
    }
    icon->WriteColors(0, r, side, row.data());
  }
  return icon.release();
}

void AddGlyphPathToQuartz(CGContextRef context, const Rect& portBounds, const GLYPH* contour, const DRAWPARAMS* params,
                          uint32_t flags) {
  if (!context || !contour) return;
  const double height = portBounds.bottom - portBounds.top;
  auto X = [](int32_t x) { return double(x); };
  // Quartz counts y from the bottom: with a height of 100, device y 30 becomes 70.
  auto Y = [height](int32_t y) { return height - y; };
  const int L = contour->layers;
  CGContextBeginPath(context);
  bool inContour = false, closed = false, pending = false;
  LONGPOINT start{0, 0}, control{0, 0};
  // Ends the current contour. A control still pending curves back to the start point; otherwise a
  // closed contour gets a closing line and an open one is left open. It runs at each nMOVE and
  // once after the loop, or the last contour would miss its end.
  auto finish = [&] {
    if (!inContour) return;
    if (pending)
      CGContextAddQuadCurveToPoint(context, X(control.x), Y(control.y), X(start.x), Y(start.y));
    else if (closed)
      CGContextClosePath(context);
    inContour = pending = false;
  };
  for (int i = 0; i < contour->nodeCount; ++i) {
    const NODE* n = contour->GetNode(i);
    LONGPOINT d[3];
    params->NodeToDeviceLong(n, d, L, 0);
    if (n->Type() == nMOVE) {
      finish();
      closed = !(n->header & nOPEN);
      // A contour the flags exclude is passed over up to its last node, and inContour stays false.
      if (((flags & 0x1) && !closed) || ((flags & 0x2) && closed)) {
        while (i + 1 < contour->nodeCount && contour->GetNode(i + 1)->Type() != nMOVE) ++i;
        continue;
      }
      CGContextMoveToPoint(context, X(d[0].x), Y(d[0].y));
      start = d[0];
      inContour = true;
      continue;
    }
    if (!inContour) continue;
    switch (n->Type()) {
      case nCURVE:
        // A cubic cannot start from a conic control, so the pending quadratic first ends at the
        // midpoint to the cubic's first control.
        if (pending) {
          const LONGPOINT mid{(control.x + d[1].x) / 2, (control.y + d[1].y) / 2};
          CGContextAddQuadCurveToPoint(context, X(control.x), Y(control.y), X(mid.x), Y(mid.y));
          pending = false;
        }
        CGContextAddCurveToPoint(context, X(d[1].x), Y(d[1].y), X(d[2].x), Y(d[2].y), X(d[0].x), Y(d[0].y));
        break;
      case nOFF:
        // Two controls in a row imply an on-curve point halfway: controls at x 10 and 30 end the
        // first quadratic at 20. The new control then waits for its own end point.
        if (pending) {
          const LONGPOINT mid{(control.x + d[0].x) / 2, (control.y + d[0].y) / 2};
          CGContextAddQuadCurveToPoint(context, X(control.x), Y(control.y), X(mid.x), Y(mid.y));
        }
        control = d[0];
        pending = true;
        break;
      default:
        if (pending)
          CGContextAddQuadCurveToPoint(context, X(control.x), Y(control.y), X(d[0].x), Y(d[0].y));
        else
          CGContextAddLineToPoint(context, X(d[0].x), Y(d[0].y));
        pending = false;
        break;
    }
  }
  finish();
  const uint32_t mode = flags & 0x30000;
  CGContextDrawPath(context, mode == 0x10000 ? kCGPathFill : mode == 0x30000 ? kCGPathFillStroke : kCGPathStroke);
}
