#include "render/glyph_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/weight_vector.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/stock_objects.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_drawing.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"
#include "render/render_options.h"

namespace {

COLORWORD Pref(const OPTIONCOLOR& c) { return RGB(c.red, c.green, c.blue); }

bool IsGhost(const SHINT* values, int layers) {
  for (int l = 0; l < layers; ++l)
    if (values[l].width != -21 && values[l].width != -20) return false;
  return true;
}

}  // namespace

void DrawGlyphHints(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const GLYPHHINTS* hints, PixPatBrush* pen,
                    const LONGRECT& v) {
  if (!ref || !ref->glyph || !(params->options & kDrawHints) || !hints) return;
  const bool labels = !(params->options & kDrawNoLabels);
  dc->SaveDC();
  PixPatBrush* a = CreateSolidBrushCopy(pen ? RGB(255, 255, 255) : RGB(128, 128, 128));
  PixPatBrush* b = CreateSolidBrushCopy(RGB(200, 240, 200));
  const int L = hints->layers;
  for (int dir = 1; dir <= 2; ++dir) {
    PixPatBrush* edgePen = pen ? pen : StockPen(dir == 1 ? 3 : 37);
    dc->SetROP2(36);
    const EXARRAY<SHINT>* list = hints->Hints(dir);
    for (int i = 0; i * L < list->count; ++i) {
      if (i == hints->selection[dir - 1]) continue;
      const SHINT* values = list->data + size_t(i) * size_t(L);
      SHINT pair = values[0];
      params->GetLayerPair(&pair, values);
      int32_t e1 = 0, e2 = 0;
      params->HintToDevice(pair, &e1, &e2, dir);
      const bool ghost = dir == 1 && IsGhost(values, L);
      if (ghost && pair.width == -21) std::swap(e1, e2);
      auto line = [&](int32_t e, PixPatBrush* first) {
        for (PixPatBrush* p : {first, edgePen}) {
          dc->SelectPen(p);
          if (dir == 1)
            dc->HLine(v.left - 1, v.right + 1, e);
          else
            dc->VLine(v.top - 1, v.bottom + 1, e);
        }
      };
      line(e1, a);
      if (ghost) {
        dc->SelectPen(pen ? pen : StockPen(0));
        dc->MoveTo(v.left - 1, e2);
        dc->DashedLineTo(v.right + 1, e2, 1, 3);
      } else {
        line(e2, b);
      }
      if (!labels) continue;
      dc->SaveDC();
      if (ghost) {
        dc->SelectPen(StockPen(20));
        dc->MoveTo(v.right - 5, e1);
        dc->LineToWithArrow(v.right - 5, e2, 6);
      } else {
        dc->SetColors(RGB(255, 255, 255), RGB(0, 128, 0));
        if (dir == 1) {
          dc->DrawNumber(v.right - 1, std::min(e1, e2) + 2, pair.width, 1, 6);
          dc->DrawNumber(v.left + 1, std::max(e1, e2) - 7, pair.position, 0, 6);
        } else {
          dc->DrawNumber(std::min(e1, e2) + 2, v.bottom - 7, pair.width, 0, 6);
          dc->DrawNumber(std::max(e1, e2) - 2, v.top + 1, pair.position, 1, 6);
        }
      }
      dc->RestoreDC();
    }
  }
  dc->RestoreDC();
  DeleteBrushObject(a);
  DeleteBrushObject(b);
}

void DrawGlyphLinks(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& v) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !(params->options & kDrawHints) || (params->options & kDrawNoLinks) || !g->hints) return;
  dc->SaveDC();
  dc->SetROP2(14);
  dc->SelectPen(StockPen(1));
  for (int dir = 1; dir <= 2; ++dir) {
    const EXARRAY<HLINK>* links = g->hints->Links(dir);
    for (int i = 0; links && i < links->count; ++i)
      if (i != g->hints->selection[dir + 1]) DrawLink(ref, params, dc, links->data[i], dir, v, nullptr);
  }
  dc->RestoreDC();
}

void DrawLink(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const HLINK& link, int direction, const LONGRECT& v,
              const CONTOUR* contour) {
  const GLYPH* g = ref->glyph;
  const CONTOUR* c = contour ? contour : g;
  std::vector<SHINT> values(size_t(std::max(1, g->layers)), SHINT{0, 21});
  HLINK::ToHint(link, g, values.data(), direction);
  SHINT pair = values[0];
  params->GetLayerPair(&pair, values.data());
  DrawHintEdges(ref, params, dc, pair, direction, v, link.node2 < 0, 2, 2);
  auto point = [&](int index, LONGPOINT* out) {
    if (index < 0 || index >= c->nodeCount) return false;
    LONGPOINT d[3];
    params->NodeToDeviceLong(c->GetNode(index), d, c->layers, 0);
    *out = d[0];
    return true;
  };
  LONGPOINT a, b;
  if (point(link.node1, &a) && point(link.node2, &b)) DrawLinkConnector(ref, params, dc, a, b, direction);
}

void DrawHintEdges(GLYPHREF*, DRAWPARAMS* params, AFXDC* dc, const SHINT& pair, int direction, const LONGRECT& v,
                   bool ghost, int edges, int16_t penMode) {
  dc->SetROP2(penMode);
  int32_t e1 = 0, e2 = 0;
  params->HintToDevice(pair, &e1, &e2, direction);
  const bool labels = !(params->options & kDrawNoLabels);
  if (direction == 2) {
    dc->SelectPen(StockPen(66));
    if (edges != 1) dc->VLine(v.top - 2, v.bottom + 2, e1);
    if (edges != 0 && e2 != e1) dc->VLine(v.top - 2, v.bottom + 2, e2);
    if (labels) {
      dc->DrawNumber(std::min(e1, e2) + 2, v.bottom - 6, pair.width, 0, 6);
      dc->DrawNumber(std::max(e1, e2) - 2, v.top + 1, pair.position, 1, 6);
    }
    return;
  }
  if (ghost && pair.width == -21) std::swap(e1, e2);
  if (edges != 1) dc->DrawPatternHLine(v.left - 2, v.right + 2, e1);
  dc->SelectPen(StockPen(ghost ? 64 : 66));
  dc->SetROP2(10);
  if (edges != 0 && e2 != e1) dc->HLine(v.left - 2, v.right + 2, e2);
  if (!labels) return;
  if (ghost) {
    dc->SelectPen(StockPen(20));
    dc->SetROP2(10);
    dc->MoveTo(v.right - 5, e1);
    dc->LineToWithArrow(v.right - 5, e2, 6);
  } else {
    dc->DrawNumber(v.right - 1, std::min(e1, e2) + 2, pair.width, 1, 6);
  }
  dc->DrawNumber(v.left + 1, std::max(e1, e2) - 7, pair.position, 0, 6);
}

void DrawLinkConnector(GLYPHREF*, DRAWPARAMS*, AFXDC* dc, LONGPOINT a, LONGPOINT b, int direction) {
  const int16_t dx = int16_t(b.x - a.x), dy = int16_t(b.y - a.y);
  dc->SelectPen(StockPen(7));
  dc->SetROP2(10);
  dc->MoveToEx(a.x, a.y);
  if (direction == 1)
    dc->CurveTo(a.x, a.y + dy / 2, b.x, b.y - dy / 2, b.x, b.y);
  else
    dc->CurveTo(a.x + dx / 2, a.y, b.x - dx / 2, b.y, b.x, b.y);
}

void DrawMetricLines(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& v) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !(params->options & kDrawMetrics) || !g->metrics) return;
  const int flags = ref->metricFlags;
  dc->SaveDC();
  dc->SetROP2(36);
  dc->SelectPen(StockPen(4));
  dc->BeginPixMapBatch();
  auto vline = [&](int32_t x, int dash) {
    dc->MoveTo(x, v.top - 1);
    dc->DashedLineTo(x, v.bottom + 1, dash, 2);
  };
  auto hline = [&](int32_t y) {
    dc->MoveTo(v.left - 1, y);
    dc->DashedLineTo(v.right + 1, y, 10, 2);
  };
  for (int i = 0; i < g->layers; ++i)
    if (i != params->layer && (params->layerMask & (1u << i))) vline(params->ToDeviceX(g->metrics[i][0]), 3);
  dc->SelectPen(StockPen(5));
  const int32_t ox = params->ToDeviceX(0);
  if (!(flags & 0x1)) vline(ox, 10);
  int advance = g->metrics[0][0], vadvance = g->metrics[0][1];
  if (params->layer >= 0 && params->layer < g->layers) {
    advance = g->metrics[params->layer][0];
    vadvance = g->metrics[params->layer][1];
  } else if (params->weights) {
    const uint32_t p = params->weights->BlendShortPoint(&g->metrics[0][0], 4);
    advance = PackedX(p);
    vadvance = PackedY(p);
  }
  if (!(flags & 0x2)) vline(params->ToDeviceX(advance), 10);
  if (!(flags & 0x4)) hline(params->ToDeviceY(0));
  const CPixMap* markers = StockPixMap(5);
  if (!(flags & 0x10) && vadvance != 0) {
    const int32_t y = params->ToDeviceY(vadvance);
    hline(y);
    dc->DrawPixMap(markers, ox - 3, y - 3, 7, 7, 0, 7, 1);
    dc->DrawPixMap(markers, ox - 3, y - 3, 7, 7, 0, 0, 37);
  }
  int vorigin = g->vsb ? g->vsb[0] : 0;
  if (g->vsb && params->layer >= 0 && params->layer < g->layers)
    vorigin = g->vsb[params->layer];
  else if (g->vsb && params->weights)
    vorigin = params->weights->BlendX(g->vsb, 2);
  if (!(flags & 0x20) && vorigin != 0) {
    const int32_t y = params->ToDeviceY(vorigin);
    hline(y);
    dc->DrawPixMap(markers, ox - 3, y - 3, 7, 7, 7, 7, 1);
    dc->DrawPixMap(markers, ox - 3, y - 3, 7, 7, 7, 0, 37);
  }
  const LONGPOINT r = params->ToDeviceXY(g->rpoint[0], g->rpoint[1]);
  dc->DrawPixMapAligned(StockPixMap(6), r.x, r.y, 44, 0, 11, 11, 36, 0x22);
  dc->EndPixMapBatch();
  dc->RestoreDC();
}

void DrawAnchors(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !g->otdata || !(params->options & kDrawAnchors)) return;
  const OPTIONS& o = RenderOptions();
  dc->SaveDC();
  dc->BeginPixMapBatch();
  dc->SetTextMode(36);
  dc->SelectFont(StockFont(1));
  const CPixMap* cells = StockPixMap(14);
  const EXARRAY<OTANCHOR>& anchors = g->otdata->anchors;
  for (int i = 0; i < anchors.count; ++i) {
    if (i == ref->skipAnchor) continue;
    const OTANCHOR& a = anchors.data[i];
    const LONGPOINT fp = params->GetLayerPoint(a.positions);
    const LONGPOINT p = params->ToDeviceXY(fp.x, fp.y);
    const COLORWORD colour = HSLColour(std::min((a.mark + 0.5) / 255, 1.0), 0.45, 1.0);
    const COLORWORD fores[3] = {colour, RGB(128, 128, 128), RGB(192, 192, 192)};
    for (int k = 0; k < 3; ++k) {
      dc->SetColors(fores[k], RGB(255, 255, 255));
      dc->DrawPixMap(cells, p.x - 5, p.y - 5, 11, 11, 11 * k, 0, 1);
    }
    if (o.EditShowAnchorNames && a.name[0]) {
      char text[80];
      std::snprintf(text, sizeof text, "%s ", a.name);
      TEXTSIZE16 size;
      dc->MeasureText(text, -1, &size, false);
      const LONGRECT box = RectLTRB(p.x + 5, p.y + 5, p.x + 5 + size.width, p.y + 7 + size.height);
      dc->SelectBrush(StockBrush(9));
      dc->Rectangle(box);
      dc->SetColors(RGB(60, 40, 40), RGB(255, 255, 255));
      dc->DrawText(box, text, 0x120, true, 1);
    }
  }
  dc->EndPixMapBatch();
  dc->RestoreDC();
}

void DrawGuides(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const GLYPHGUIDES* guides, bool global,
                const LONGRECT& v) {
  if (!ref || !guides || !(params->options & kDrawGuides) || !params->viewmap) return;
  dc->SaveDC();
  dc->SetROP2(36);
  const OPTIONS& o = RenderOptions();
  const COLORWORD colour = global ? Pref(o.ColorGlobalGuide) : Pref(o.ColorGuide);
  __RECT<long> font;
  params->DeviceRectToFont(&font, __RECT<long>(v.left, v.top, v.right, v.bottom));
  const int L = guides->layers;
  for (int dir = 1; dir <= 2; ++dir) {
    PixPatBrush* pen = CreateHatchBrush(int16_t((dir == 1 ? 9 : 35)), colour);
    dc->SelectPen(pen);
    const EXARRAY<SHINT>* list = guides->Guides(dir);
    for (int i = 0; list && i * L < list->count; ++i) {
      if (i == guides->selection[dir - 1]) continue;
      SHINT g = list->data[size_t(i) * size_t(L)];
      params->GetLayerPair(&g, list->data + size_t(i) * size_t(L));
      int32_t a = 0, b = 0;
      if (dir == 1) {
        params->HGuideToDevice(&a, &b, g, font);
        dc->MoveTo(v.left, a);
        dc->LineTo(v.right, b);
      } else {
        params->VGuideToDevice(&a, &b, g, font);
        dc->MoveTo(a, v.top);
        dc->LineTo(b, v.bottom);
      }
      if (!(params->options & kDrawNoLabels)) {
        dc->SetColors(global ? RGB(128, 0, 0) : RGB(0, 0, 128), RGB(255, 255, 255));
        if (dir == 1)
          dc->DrawNumber(v.left + 1, a - 7, g.position, 0, 6);
        else
          dc->DrawNumber(a + 2, v.top + 1, g.position, 0, 6);
      }
    }
    dc->SelectPen(nullptr);
    DeleteBrushObject(pen);
  }
  dc->RestoreDC();
}
