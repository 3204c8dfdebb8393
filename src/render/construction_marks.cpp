/*
 * Draws the working lines of a glyph on a device context: its control polygon, node markers and
 * coordinate labels, and separately the dashed metric and hint lines. DrawGlyphConstruction
 * handles the components first by calling itself, then walks a working copy of the glyph's own
 * contour once for the lines and twice for the markers. Option bits in the parameters choose what
 * appears. Both public functions save and restore the device context and put the pen back to
 * normal, so a caller's drawing state is not left changed by the colours, fonts or brushes set
 * here.
 */
#include "render/construction_marks.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "graphics/afxdc.h"
#include "graphics/gdi_objects.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "platform/qd/port.h"
#include "render/glyph_drawing.h"
#include "render/glyph_ref.h"

namespace {

// Works in reverse: components are drawn while this bit is clear.
constexpr uint32_t kConstructionComponentsOff = 0x400;

// For a curve node, k = 0 is its end point, 1 the handle beside the previous point and 2 the
// handle beside the end point.
LONGPOINT At(const DRAWPARAMS* view, const NODE* n, int k) { return view->ToDeviceXY(n->X(k, 0, 1), n->Y(k, 0, 1)); }

void Line(AFXDC* dc, LONGPOINT a, LONGPOINT b) {
  dc->MoveTo(a.x, a.y);
  dc->LineTo(b.x, b.y);
}

// Returns the point a third of the way from n to c, so a line drawn from c covers two thirds of
// the handle and stops short of the node. For c = (90, 30) and n = (0, 0) it is (30, 10).
LONGPOINT Third(LONGPOINT c, LONGPOINT n) { return {n.x + (c.x - n.x) / 3, n.y + (c.y - n.y) / 3}; }

}  // namespace

void DrawGlyphConstruction(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int32_t size, const FONT* font,
                           int32_t resolution) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !dc) return;
  const uint32_t opt = params->options;
  // Components of components are not expanded: their calls get no font.
  if (!(opt & kConstructionComponentsOff))
    ForEachComponent(g, params, font, opt & kDrawMasterWeights,
                     [&](GLYPHREF* r, DRAWPARAMS* cp) { DrawGlyphConstruction(r, cp, dc, size, nullptr, resolution); });

  // Saved after the component calls, each of which has already restored its own state.
  dc->SaveDC();
  std::unique_ptr<CONTOUR> copy(MakeWorkingCopy(g, params, 0));
  // The working copy is read as layer 0 without weights, while the view map and layer mask stay
  // those of the caller.
  DRAWPARAMS view(0, nullptr, 0, params->viewmap, params->layerMask);
  view.preferences = params->preferences;
  dc->SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
  dc->SetTextMode(0);
  CFont labelFont;
  // The size follows the resolution, so labels keep their printed size: 72 gives 60 and 144 gives
  // 120.
  labelFont.CreatePointFont(int32_t(resolution / 72.0 * 60), "sans-serif");
  dc->SelectFont(labelFont.GetFontRecord());
  dc->SetTextAlign(0);

  // The control polygon: off-curve runs joined to their neighbours, curve
  // handles to a third of the way towards their on-curve points.
  if (opt & kDrawHandles) {
    dc->SaveDC();
    PenSize(3, 3);
    dc->RestartPath(0, 0);
    bool inRun = false;
    for (int i = 0; i < copy->nodeCount; ++i) {
      const NODE* n = copy->GetNode(i);
      const LONGPOINT p0 = dc->GetPenPosition(), p1 = At(&view, n, 0);
      switch (n->Type()) {
        case nMOVE:
          // An off-curve run at the end of a contour is closed to that contour's start. This must
          // precede RestartPath, which sets a new start.
          if (inRun) Line(dc, p0, dc->GetFigureStart());
          dc->RestartPath(p1.x, p1.y);
          inRun = false;
          break;
        case nLINE:
          // Draws just the leg that ends an off-curve run; a line between two on-curve points adds
          // nothing to the polygon.
          if (inRun) Line(dc, p0, p1);
          inRun = false;
          break;
        case nCURVE: {
          if (inRun) Line(dc, p0, p1);
          const LONGPOINT p2 = At(&view, n, 1), p3 = At(&view, n, 2);
          Line(dc, p2, Third(p2, p0));
          Line(dc, p3, Third(p3, p1));
          inRun = false;
          break;
        }
        case nOFF:
          Line(dc, p0, p1);
          inRun = true;
          break;
        default:
          break;
      }
      // Drawing a handle leaves the pen away from the node. The next pass reads the pen position
      // as the previous point, so it is put back on this one.
      dc->MoveTo(p1.x, p1.y);
    }
    // No move node follows the last contour, so its open run is closed here.
    if (inRun) Line(dc, dc->GetPenPosition(), dc->GetFigureStart());
    dc->RestoreDC();
  }

  // Markers at nodes (square on the curve, round off it) and control
  // points: filled white, then framed in black with their labels.
  if (opt & kDrawNodes) {
    // A size of 40 gives markers of 10, and anything below 20 gives the minimum of 4.
    const int s = std::max(size / 4, 4);
    PenSize(2, 2);
    PixPatBrush* white = CreateSolidBrushCopy(RGB(255, 255, 255));
    // All markers are filled before any is framed, so the white of a later marker cannot cover an
    // earlier frame or label.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0) {
        dc->SelectBrush(white);
      } else {
        dc->SelectPen(StockPen(0));
        dc->SelectBrush(nullptr);
      }
      for (int i = 0; i < copy->nodeCount; ++i) {
        const NODE* n = copy->GetNode(i);
        // The two handle points get markers just when the handles themselves are drawn.
        const int points = n->Type() == nCURVE && (opt & kDrawHandles) ? 3 : 1;
        for (int k = 0; k < points; ++k) {
          const LONGPOINT d = At(&view, n, k);
          dc->DrawPoint(d.x, d.y, s, k == 0 && n->Type() != nOFF);
          if (pass == 0 || !(opt & kDrawLabels)) continue;
          char text[32];
          // The label shows the coordinates before conversion to the device. Two 32-bit numbers
          // need at most 25 characters with separator and terminator, so the buffer is large
          // enough.
          const int len = std::snprintf(text, sizeof text, "%d, %d", n->X(k, 0, 1), n->Y(k, 0, 1));
          SIZE extent;
          dc->GetTextExtentPacked(text, len, &extent);
          const LONGRECT box = RectLTRB(d.x + s, d.y + s, d.x + s + extent.cx + 2, d.y + s + extent.cy);
          dc->ExtTextOut(d.x + s, d.y + s, k == 0 ? ETO_OPAQUE | ETO_CLIPPED : ETO_OPAQUE, &box, text, len);
        }
      }
    }
    dc->SelectBrush(nullptr);
    DeleteBrushObject(white);
  }
  PenNormal();
  // The label font is destroyed when the function returns, so the context lets go of it first.
  dc->SelectFont(nullptr);
  dc->RestoreDC();
}

void DrawPrintGuideLines(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int32_t size, int32_t x0, int32_t y0, int32_t x1,
                         int32_t y1) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !dc) return;
  dc->SaveDC();
  dc->SetTextMode(36);
  PenSize(2, 2);
  // A size of 40 gives dashes of 20 with gaps of 10; hint lines use the gap length for both and so
  // look finer.
  const int32_t dash = size / 2, gap = size / 4;
  auto horizontal = [&](int32_t y, int32_t d, int32_t gp) {
    dc->MoveTo(x0, y);
    dc->DashedLineTo(x1, y, d, gp);
  };
  auto vertical = [&](int32_t x, int32_t d, int32_t gp) {
    dc->MoveTo(x, y0);
    dc->DashedLineTo(x, y1, d, gp);
  };
  if (params->options & kDrawMetrics) {
    // A blend has no advance of its own: the masters' advances blended.
    const uint32_t advance = g->GetAdvance(params->layer, params->weights);
    // Each metric line is drawn twice, one device unit apart, for example at 500 and 501.
    for (int k = 0; k < 2; ++k) horizontal(params->ToDeviceY(0) + k, dash, gap);
    // With a vertical advance of 0 this line would fall on the baseline just drawn.
    if (PackedY(advance) != 0)
      for (int k = 0; k < 2; ++k) horizontal(params->ToDeviceY(PackedY(advance)) + k, dash, gap);
    for (int k = 0; k < 2; ++k) vertical(params->ToDeviceX(0) + k, dash, gap);
    for (int k = 0; k < 2; ++k) vertical(params->ToDeviceX(PackedX(advance)) + k, dash, gap);
  }
  if ((params->options & kDrawHints) && g->hints) {
    const int L = g->hints->layers;
    for (int dir = 1; dir <= 2; ++dir) {
      const EXARRAY<SHINT>* list = g->hints->Hints(dir);
      for (int i = 0; list && i < list->count; ++i) {
        // Hints lie in one flat array with one value per layer: with four layers, hint 2 starts at
        // element 8.
        const SHINT* values = list->data + size_t(i) * size_t(L);
        SHINT pair = values[0];
        params->GetLayerPair(&pair, values);
        int32_t e1 = 0, e2 = 0;
        params->HintToDevice(pair, &e1, &e2, dir);
        // Every hint yields two lines, one for each edge: horizontal ones in direction 1, vertical
        // ones in direction 2.
        for (const int32_t e : {e1, e2}) {
          if (dir == 1)
            horizontal(e, gap, gap);
          else
            vertical(e, gap, gap);
        }
      }
    }
  }
  dc->RestoreDC();
  PenNormal();
}
