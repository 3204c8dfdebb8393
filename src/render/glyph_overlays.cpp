/*
 * Draws the helper marks around a glyph: hints, links, metric lines, anchors, guides, grid and
 * highlights. Values in font units are taken for the current layer or blended by weight, turned
 * into device coordinates by the DRAWPARAMS object, and then drawn through the AFXDC. Direction 1
 * means horizontal and 2 vertical throughout, and lists holding per-layer values are flat, with
 * one run of entries per item. DrawLink, DrawHintEdges and DrawLinkConnector change the pen and
 * drawing mode without saving them, so their caller must bracket them with SaveDC and RestoreDC,
 * as DrawGlyphLinks does.
 */
#include "render/glyph_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/view_map.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_drawing.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"

namespace {

COLORWORD Pref(const OPTIONCOLOR& c) { return RGB(c.red, c.green, c.blue); }

// Rounds to the nearest integer with exact halves going down, for either sign: 2.5 gives 2 and
// -2.5 gives -3.
int Round(double v) { return int(std::ceil(v - 0.5)); }

// The vertical origin for the layer, or the per-layer origins blended.
int VerticalOrigin(const GLYPH* g, const DRAWPARAMS* params) {
  // Without per-layer origins the result is 0, which DrawMetricLines takes as no origin line to
  // draw, while DrawVMetricsBox still places its box from it.
  if (!g->vsb) return 0;
  if (params->layer >= 0 && params->layer < g->layers) return g->vsb[params->layer];
  // A layer outside the glyph's range means a blended view; if there are no weights either, the
  // first layer's origin stands in.
  if (params->weights) return params->weights->BlendX(g->vsb, 2);
  return g->vsb[0];
}

// A hint counts as a ghost only if its width is -20 or -21 in every layer; one ordinary width in
// any layer makes it a normal two-edged hint.
bool IsGhost(const SHINT* values, int layers) {
  for (int l = 0; l < layers; ++l)
    if (values[l].width != -21 && values[l].width != -20) return false;
  return true;
}

}  // namespace

// The hints come from the argument, not from the glyph, which is only checked for being there. A
// given pen replaces the stock pens of both directions and also changes the first underlay colour
// from grey to white.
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
    for (int i = 0; i < list->count; ++i) {
      // The selected hint is left out here. The selection array holds hints at 0 and 1 and links
      // at 2 and 3, so the index is dir - 1 here and dir + 1 in DrawGlyphLinks.
      if (i == hints->selection[dir - 1]) continue;
      // Each hint owns L consecutive entries, one per layer: with 2 layers, hint 3 starts at entry
      // 6.
      const SHINT* values = list->data + size_t(i) * size_t(L);
      SHINT pair = values[0];
      params->GetLayerPair(&pair, values);
      int32_t e1 = 0, e2 = 0;
      params->HintToDevice(pair, &e1, &e2, dir);
      const bool ghost = dir == 1 && IsGhost(values, L);
      // For width -21 the edges trade places, so that the solid line falls on the edge
      // HintToDevice returned second, and the dashed line and the arrow head on the other. Width
      // -20 keeps the order as returned.
      if (ghost && pair.width == -21) std::swap(e1, e2);
      // Each edge is drawn twice at the same place, first with the underlay brush and then with
      // the edge pen, so the order of the two passes matters.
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
      // The inner save keeps the label's pen and colours from reaching the next hint; the continue
      // above must stay before it, or the save would have no matching restore.
      dc->SaveDC();
      if (ghost) {
        dc->SelectPen(StockPen(20));
        // The arrow runs from the ghost's solid edge to its dashed one, showing the side on which
        // the hint extends, in place of the numbers.
        dc->MoveTo(v.right - 5, e1);
        dc->LineToWithArrow(v.right - 5, e2, 6);
      } else {
        dc->SetColors(RGB(255, 255, 255), RGB(0, 128, 0));
        if (dir == 1) {
          // The width is written at the right end and the position at the left end, so the two
          // numbers stay apart even when the edges are close together.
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
  // The two brushes belong to this function and are deleted only after RestoreDC, when the context
  // no longer has them selected.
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

// Needs a valid ref and glyph, which it does not check. The hint edges are computed from the glyph
// in any case; a given contour only supplies the node points for the connector. The pen, mode and
// colours stay changed on return.
void DrawLink(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const HLINK& link, int direction, const LONGRECT& v,
              const CONTOUR* contour) {
  const GLYPH* g = ref->glyph;
  const CONTOUR* c = contour ? contour : g;
  // At least one entry is allocated, so reading values[0] is valid even for a layer count of 0.
  std::vector<SHINT> values(size_t(std::max(1, g->layers)), SHINT{0, 21});
  HLINK::ToHint(link, g, values.data(), direction);
  SHINT pair = values[0];
  params->GetLayerPair(&pair, values.data());
  // A negative second node marks a ghost link: its edges are drawn in ghost style, and the
  // connector below is skipped because point() rejects the index.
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

// The caller's penMode applies to both vertical edges, but only to the first horizontal one; the
// second horizontal edge and the ghost arrow use mode 10. The second edge is skipped where it
// falls on the first, so with selector 1 a hint whose edges meet in one pixel draws no edge at
// all.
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
  // The same edge swap as in DrawGlyphHints. It comes after the vertical case has returned, so the
  // ghost flag has no effect on vertical hints.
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

// Joins the points with an S-shaped cubic whose handles reach half the distance, vertically for
// direction 1 and horizontally for 2. For a = (10, 0), b = (50, 40) and direction 1 the handles
// are (10, 20) and (50, 20), so the curve meets the horizontal hint edges at right angles.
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
  // Each set bit hides one line: 0x1 the left origin, 0x2 the advance, 0x4 the baseline, 0x10 the
  // vertical advance and 0x20 the vertical origin.
  const int flags = ref->metricFlags;
  dc->SaveDC();
  dc->SetROP2(36);
  dc->SelectPen(StockPen(4));
  // The batch must be ended before RestoreDC, so no path may return between here and
  // EndPixMapBatch.
  dc->BeginPixMapBatch();
  auto vline = [&](int32_t x, int dash) {
    dc->MoveTo(x, v.top - 1);
    dc->DashedLineTo(x, v.bottom + 1, dash, 2);
  };
  auto hline = [&](int32_t y) {
    dc->MoveTo(v.left - 1, y);
    dc->DashedLineTo(v.right + 1, y, 10, 2);
  };
  // Advances of the other layers enabled in layerMask go first, with short dashes, so the current
  // layer's line is drawn after them where they coincide.
  for (int i = 0; i < g->layers; ++i)
    if (i != params->layer && (params->layerMask & (1u << i))) vline(params->ToDeviceX(g->metrics[i][0]), 3);
  dc->SelectPen(StockPen(5));
  const int32_t ox = params->ToDeviceX(0);
  if (!(flags & 0x1)) vline(ox, 10);
  // The first layer's advances are the fallback; a valid current layer replaces them, and
  // otherwise weights, when present, give blended ones.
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
  // A vertical advance of 0 counts as not set and gets neither line nor marker.
  if (!(flags & 0x10) && vadvance != 0) {
    const int32_t y = params->ToDeviceY(vadvance);
    hline(y);
    // The 7 by 7 marker is centred on the origin line, hence the offset of 3. Two cells of the
    // strip are drawn at the same place, one after the other; the vertical origin below does the
    // same with the next column.
    dc->DrawPixMap(markers, ox - 3, y - 3, 7, 7, 0, 7, 1);
    dc->DrawPixMap(markers, ox - 3, y - 3, 7, 7, 0, 0, 37);
  }
  const int vorigin = VerticalOrigin(g, params);
  if (!(flags & 0x20) && vorigin != 0) {
    const int32_t y = params->ToDeviceY(vorigin);
    hline(y);
    dc->DrawPixMap(markers, ox - 3, y - 3, 7, 7, 7, 7, 1);
    dc->DrawPixMap(markers, ox - 3, y - 3, 7, 7, 7, 0, 37);
  }
  // The reference point has no hiding bit in metricFlags: it is drawn whenever metric lines are.
  const LONGPOINT r = params->ToDeviceXY(g->rpoint[0], g->rpoint[1]);
  dc->DrawPixMapAligned(StockPixMap(6), r.x, r.y, 44, 0, 11, 11, 36, 0x22);
  dc->EndPixMapBatch();
  dc->RestoreDC();
}

void DrawAnchors(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !g->otdata || !(params->options & kDrawAnchors)) return;
  const OPTIONS& o = params->Preferences();
  dc->SaveDC();
  dc->BeginPixMapBatch();
  dc->SetTextMode(36);
  dc->SelectFont(StockFont(1));
  const CPixMap* cells = StockPixMap(14);
  const EXARRAY<OTANCHOR>& anchors = g->otdata->anchors;
  for (int i = 0; i < anchors.count; ++i) {
    // The anchor at skipAnchor is left out, marker and name alike.
    if (i == ref->skipAnchor) continue;
    const OTANCHOR& a = anchors.data[i];
    const LONGPOINT fp = params->GetLayerPoint(a.positions);
    const LONGPOINT p = params->ToDeviceXY(fp.x, fp.y);
    // The mark value picks the hue: mark 127 gives 0.5, while mark 255 would give slightly more
    // than 1 and is capped.
    const COLORWORD colour = HSLColour(std::min((a.mark + 0.5) / 255, 1.0), 0.45, 1.0);
    const COLORWORD fores[3] = {colour, RGB(128, 128, 128), RGB(192, 192, 192)};
    // Three 11 by 11 cells, at source columns 0, 11 and 22, are layered on one spot: the first in
    // the anchor's hue, the others in two greys.
    for (int k = 0; k < 3; ++k) {
      dc->SetColors(fores[k], RGB(255, 255, 255));
      dc->DrawPixMap(cells, p.x - 5, p.y - 5, 11, 11, 11 * k, 0, InPortColours(1));
    }
    if (o.EditShowAnchorNames && a.name[0]) {
      char text[80];
      // The trailing space is measured with the name, which leaves a gap at the right inside the
      // box. Longer names are cut to fit the buffer.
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
  const OPTIONS& o = params->Preferences();
  const COLORWORD colour = global ? Pref(o.ColorGlobalGuide) : Pref(o.ColorGuide);
  const bool labels = !(params->options & kDrawNoLabels);
  __RECT<long> font;
  // The view in font units lets a slanted guide be evaluated at both sides of the drawing area.
  params->DeviceRectToFont(&font, __RECT<long>(v.left, v.top, v.right, v.bottom));
  const int L = guides->layers;
  for (int dir = 1; dir <= 2; ++dir) {
    const int16_t pattern = dir == 1 ? 9 : 35;
    PixPatBrush* pen = CreateHatchBrush(pattern, colour);
    // A guide of its own colour gets a pen of that colour, kept while the
    // guides after it share the colour.
    PixPatBrush* own = nullptr;
    // All bits set means that a guide has no colour of its own, so this start value cannot match a
    // real one.
    uint32_t ownColour = 0xFFFFFFFF;
    const EXARRAY<SHINT>* list = guides->Guides(dir);
    const EXARRAY<GUIDENAME*>& names = dir == 1 ? guides->hnames : guides->vnames;
    for (int i = 0; list && i < list->count; ++i) {
      if (i == guides->selection[dir - 1]) continue;
      const GUIDENAME* name = i < names.count ? names.data[i] : nullptr;
      const uint32_t c = name ? uint32_t(name->number) : 0xFFFFFFFF;
      if (c != 0xFFFFFFFF) {
        // Only the latest own colour is kept: guides coloured A, A, B, A create three pens, not
        // four.
        if (!own || c != ownColour) {
          DeleteBrushObject(own);
          own = CreateHatchBrush(pattern, COLORWORD(c));
          ownColour = c;
        }
        dc->SelectPen(own);
      } else {
        dc->SelectPen(pen);
      }
      SHINT g = list->data[size_t(i) * size_t(L)];
      params->GetLayerPair(&g, list->data + size_t(i) * size_t(L));
      int32_t a = 0, b = 0;
      if (dir == 1) {
        // The two results are the guide's device positions at the opposite sides of the view; they
        // differ when the guide is slanted.
        params->HGuideToDevice(&a, &b, g, font);
        dc->MoveTo(v.left, a);
        dc->LineTo(v.right, b);
      } else {
        params->VGuideToDevice(&a, &b, g, font);
        dc->MoveTo(a, v.top);
        dc->LineTo(b, v.bottom);
      }
      if (!labels) continue;
      const bool named = name && name->name[0];
      // A guide's width field is its slope per 10000 units, so 10000 shows as 45 degrees and 1763
      // as 10.
      const int angle = Round(std::atan2(double(g.width), 10000.0) * 180 / M_PI);
      dc->SetColors(global ? RGB(128, 0, 0) : RGB(0, 0, 128), RGB(255, 255, 255));
      if (dir == 1)
        dc->DrawNumber(v.left + 1, a - 7, g.position, 0, 6);
      else
        dc->DrawNumber(a + 2, v.top + 1, g.position, 0, 6);
      // A name takes the place of the angle; an unnamed guide shows its angle only when it is
      // slanted.
      if (named) {
        dc->SaveDC();
        dc->SelectFont(StockFont(0));
        const LONGRECT box = dir == 1 ? RectLTRB(v.right - 38, b - 14, v.right - 1, b - 1)
                                      : RectLTRB(b + 2, v.bottom - 16, b + 38, v.bottom - 2);
        dc->DrawText(box, name->name, DT_RIGHT | DT_SINGLELINE, false, 1);
        dc->RestoreDC();
      } else if (g.width != 0) {
        if (dir == 1)
          dc->DrawNumber(v.right - 2, b - 7, angle, 1, 6);
        else
          dc->DrawNumber(b + 2, v.bottom - 7, angle, 0, 6);
      }
    }
    // Both pens are made anew for each direction, so they are deselected and deleted inside the
    // loop.
    dc->SelectPen(nullptr);
    DeleteBrushObject(pen);
    DeleteBrushObject(own);
  }
  dc->RestoreDC();
}

void DrawHintBand(GLYPHREF*, DRAWPARAMS*, AFXDC* dc, int direction, int32_t e1, int32_t e2, const LONGRECT& v) {
  dc->SaveDC();
  dc->SelectBrush(StockBrush(8));
  dc->SelectPen(StockPen(7));
  dc->SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
  dc->SetROP2(10);
  // Device y may run against font y, so the edges are sorted first. For edges 20 and 30 the lines
  // fall at 19 and 31, and the band rectangle runs from 21 to 31.
  if (e1 > e2) std::swap(e1, e2);
  LONGRECT band;
  if (direction == 1) {
    dc->HLine(v.left, v.right, e1 - 1);
    dc->HLine(v.left, v.right, e2 + 1);
    band = RectLTRB(v.left, e1 + 1, v.right, e2 + 1);
  } else {
    dc->VLine(v.top, v.bottom, e1 - 1);
    dc->VLine(v.top, v.bottom, e2 + 1);
    band = RectLTRB(e1 + 1, v.top, e2 + 1, v.bottom);
  }
  // The band is toggled by the pattern, with no frame.
  dc->SelectPen(nullptr);
  dc->Rectangle(band);
  dc->RestoreDC();
}

void DrawGlyphHighlight(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& v, const FONT* font) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g) return;
  const int kind = g->secondKind, index = g->secondNode, part = int16_t(g->secondValue);
  // Kind 23, a font metric line, needs a real layer and a font, because its values are read per
  // master; the other kinds need an index that is not negative. The test comes before SaveDC, so
  // this return leaves nothing to restore.
  if (kind == 23 ? (params->layer < 0 || !font) : index < 0) return;
  dc->SaveDC();
  // The lines lie one pixel to either side of the highlighted one, which stays visible between
  // them; separate end values allow for slanted guides.
  auto twoLines = [&](bool horizontal, int32_t a, int32_t b) {
    dc->SelectPen(StockPen(7));
    dc->SetROP2(10);
    for (int d : {-1, 1}) {
      if (horizontal) {
        dc->MoveTo(v.left, a + d);
        dc->LineTo(v.right, b + d);
      } else {
        dc->MoveTo(a + d, v.top);
        dc->LineTo(b + d, v.bottom);
      }
    }
  };
  auto band = [&](int dir, const SHINT* values) {
    SHINT pair = values[0];
    params->GetLayerPair(&pair, values);
    int32_t e1 = 0, e2 = 0;
    params->HintToDevice(pair, &e1, &e2, dir);
    DrawHintBand(ref, params, dc, dir, e1, e2, v);
  };
  // Kinds that come in pairs list horizontal before vertical: 2 and 3 are guides, 4 and 5 hints,
  // 12 and 13 links. An index may be out of date, so each list is checked for its length, and
  // cases leave by break to reach RestoreDC.
  switch (kind) {
    case 1:
    case 17:
      if (index < g->nodeCount) {
        uint32_t p = 0;
        if (kind == 1) {
          uint32_t pts[3];
          NODE::GetLayerPoints(g->GetNode(index), pts, g->layers, params->layer, params->weights);
          p = pts[0];
        } else {
          p = g->PointOnSegment(params->layer, params->weights, index, part, 1.0);
        }
        const LONGPOINT d = params->ToDeviceXY(PackedX(p), PackedY(p));
        dc->DrawSquareMarker(d.x, d.y, 4);
      }
      break;
    case 2:
    case 3: {
      const GLYPHGUIDES* guides = g->guides;
      const int dir = kind == 2 ? 1 : 2;
      const EXARRAY<SHINT>* list = guides ? guides->Guides(dir) : nullptr;
      if (!list || index >= list->count) break;
      SHINT guide = list->data[size_t(index) * size_t(guides->layers)];
      params->GetLayerPair(&guide, list->data + size_t(index) * size_t(guides->layers));
      __RECT<long> fontRect;
      params->DeviceRectToFont(&fontRect, __RECT<long>(v.left, v.top, v.right, v.bottom));
      int32_t a = 0, b = 0;
      if (dir == 1)
        params->HGuideToDevice(&a, &b, guide, fontRect);
      else
        params->VGuideToDevice(&a, &b, guide, fontRect);
      twoLines(dir == 1, a, b);
      break;
    }
    case 4:
    case 5: {
      const int dir = kind == 4 ? 1 : 2;
      const EXARRAY<SHINT>* list = g->hints ? g->hints->Hints(dir) : nullptr;
      if (list && index < list->count) band(dir, list->data + size_t(index) * size_t(g->hints->layers));
      break;
    }
    case 12:
    case 13: {
      const int dir = kind == 12 ? 1 : 2;
      const EXARRAY<HLINK>* links = g->hints ? g->hints->Links(dir) : nullptr;
      if (!links || index >= links->count) break;
      std::vector<SHINT> values(size_t(std::max(1, g->layers)), SHINT{0, 21});
      HLINK::ToHint(links->data[index], g, values.data(), dir);
      band(dir, values.data());
      break;
    }
    case 18: {
      if (index >= g->nodeCount) break;
      double normal[2] = {0, 0};
      const uint32_t p = g->PointOnSegment(params->layer, params->weights, index, part, 0.5, normal);
      const LONGPOINT c = params->ToDeviceXY(PackedX(p), PackedY(p));
      // The segment's direction in font units is the normal turned back;
      // on the device the view's scales (and its flipped y) apply.
      const double sx = params->viewmap ? params->viewmap->scaleX : 1.0;
      const double sy = params->viewmap ? params->viewmap->scaleY : 1.0;
      // Turning the normal (0, 1) back gives (-1, 0), a horizontal segment. Scaling comes after
      // the turn, since unequal or negative scales would otherwise tilt the result.
      double dx = -normal[1] * sx, dy = normal[0] * sy;
      const double len = std::hypot(dx, dy);
      if (len == 0) break;
      dx /= len, dy /= len;
      const double nx = -dy, ny = dx;
      dc->SelectPen(StockPen(7));
      dc->SetROP2(10);
      // Two short ticks are drawn parallel to the segment, 7 pixels to either side of the point
      // and 4 pixels long: for direction (1, 0) they run from x + 2 to x - 2 at y + 7 and y - 7.
      for (int side : {1, -1}) {
        dc->MoveTo(c.x + Round(side * 7 * nx + 2 * dx), c.y + Round(side * 7 * ny + 2 * dy));
        dc->LineTo(c.x + Round(side * 7 * nx - 2 * dx), c.y + Round(side * 7 * ny - 2 * dy));
      }
      break;
    }
    case 19:
      if (g->otdata && index < g->otdata->anchors.count) {
        const LONGPOINT fp = params->GetLayerPoint(g->otdata->anchors.data[index].positions);
        const LONGPOINT d = params->ToDeviceXY(fp.x, fp.y);
        dc->DrawRoundMarker(d.x, d.y, 7);
      }
      break;
    case 23: {
      // The layer is known to be at least 0 here, and the upper cap keeps the index inside the
      // masters array.
      const MASTERRECORD& m = font->masters.masters[std::min(params->layer, kMaxMasters - 1)];
      int y = 0;
      switch (index) {
        case 0:
          y = font->measurement;
          break;
        case 2:
          y = m.ascender;
          break;
        case 3:
          y = m.descender;
          break;
        case 4:
          y = m.x_height;
          break;
        case 5:
          y = m.cap_height;
          break;
        // Index 1 and any other index without a case keep y at 0, which highlights the baseline.
        default:
          break;
      }
      const int32_t d = params->ToDeviceY(y);
      twoLines(true, d, d);
      break;
    }
    default:
      break;
  }
  dc->RestoreDC();
}

void DrawGrid(GLYPHREF*, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& v) {
  const VIEWMAP* view = params->viewmap;
  // A zero scale must be refused here, because the step calculation divides by it.
  if (!(params->options & kDrawGrid) || !view || view->scaleX == 0 || view->scaleY == 0) return;
  // Grid lines fall about 10 pixels apart: the step grows by whole
  // multiples at small scales.
  auto step = [](int s, double scale) {
    // A grid below 2 counts as 1, so the step is at least 1 and the loops advance. With grid 50 at
    // scale 0.1 the factor is 2 and lines fall every 100 units, or 10 pixels; with grid 100 at
    // scale 1 it rounds to 0 and the step stays 100.
    s = s < 2 ? 1 : s;
    const int m = Round(10 / (s * std::fabs(scale)));
    return m > 0 ? s * m : s;
  };
  const int sx = step(params->gridX, view->scaleX), sy = step(params->gridY, view->scaleY);
  __RECT<long> font;
  params->DeviceRectToFont(&font, __RECT<long>(v.left, v.top, v.right, v.bottom));
  dc->SaveDC();
  PixPatBrush* pen = CreateHatchBrush(0, Pref(params->Preferences().ColorGrid));
  dc->SelectPen(pen);
  dc->SetROP2(8);
  // Rounds down to a multiple of the step and goes one step further, so lines begin outside the
  // view. Division truncates toward zero, hence the correction for negatives: from -25 with step
  // 10 gives -40, and from 25 gives 10.
  auto first = [](long from, int s) { return (from / s - (from % s < 0 ? 1 : 0)) * long(s) - s; };
  for (long x = first(font.left, sx); x <= font.right + sx; x += sx) {
    const int32_t d = params->ToDeviceX(int32_t(x));
    dc->MoveTo(d, v.top - 1);
    dc->LineTo(d, v.bottom + 1);
  }
  for (long y = first(font.top, sy); y <= font.bottom + sy; y += sy) {
    const int32_t d = params->ToDeviceY(int32_t(y));
    dc->MoveTo(v.left - 1, d);
    dc->LineTo(v.right + 1, d);
  }
  dc->SelectPen(nullptr);
  DeleteBrushObject(pen);
  dc->RestoreDC();
}

void DrawVMetricsBox(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& v, int unitsPerEm) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !(params->options & kDrawMetrics)) return;
  const int origin = VerticalOrigin(g, params);
  const int32_t x0 = params->ToDeviceX(0), x1 = params->ToDeviceX(unitsPerEm);
  // The em box reaches from 12 percent below the origin to 88 percent above it: with 1000 units
  // and origin 0, from -120 to 880.
  const int32_t ya = params->ToDeviceY(origin - Round(0.12 * unitsPerEm));
  const int32_t yb = params->ToDeviceY(origin + Round(0.88 * unitsPerEm));
  LONGRECT box = RectLTRB(std::min(x0, x1), std::min(ya, yb), std::max(x0, x1), std::max(ya, yb));
  const int32_t cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  dc->SaveDC();
  dc->SetROP2(8);
  dc->SetColors(RGB(210, 210, 210), RGB(255, 255, 255));
  dc->DrawHLine(v.left, v.right, box.bottom, 0);
  dc->DrawHLine(v.left, v.right, box.top, 0);
  dc->DrawVLine(v.top, v.bottom, box.right, 0);
  dc->DrawVLine(v.top, v.bottom, box.left, 0);
  dc->DrawHLine(v.left, v.right, cy, 0);
  dc->DrawVLine(v.top, v.bottom, cx, 0);
  dc->SelectPen(StockPen(30));
  dc->MoveTo(box.left, cy);
  dc->LineTo(box.right, cy);
  dc->MoveTo(cx, box.top);
  dc->LineTo(cx, box.bottom);
  box.right += 1;
  box.bottom += 1;
  dc->FrameRect(box, StockBrush(11));
  // Insets the current box, so the calls build on each other: a width of 210 loses 10 on each side
  // and becomes 190, then 27 on each side and becomes 136.
  auto shrink = [&](int part) {
    const int32_t dx = (box.right - box.left) / part, dy = (box.bottom - box.top) / part;
    box = RectLTRB(box.left + dx, box.top + dy, box.right - dx, box.bottom - dy);
  };
  shrink(21);
  dc->FrameRect(box, StockBrush(11));
  shrink(7);
  dc->SelectBrush(nullptr);
  dc->Ellipse(box);
  dc->RestoreDC();
}

namespace {

// k 0 is the node's own point; 1 and 2 are control points and are requested only for nCURVE nodes.
// The array is not initialised, so ask only for points the node has.
LONGPOINT NodePoint(const GLYPH* g, const DRAWPARAMS* params, int i, int k) {
  LONGPOINT d[3];
  params->NodeToDeviceLong(g->GetNode(i), d, g->layers, 0);
  return d[k];
}

}  // namespace

void DrawNodeRange(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int first, int last, int32_t, int32_t,
                   PixPatBrush* pen) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || last < first || first < 0 || first >= g->nodeCount) return;
  last = std::min(last, g->nodeCount - 1);
  dc->SaveDC();
  dc->SelectPen(pen ? pen : StockPen(16));
  int start = g->GetContourStart(first);
  bool closed = !(g->GetNode(start)->header & nOPEN);
  // The contour's start is needed even when the range begins in mid-contour, since the closing
  // segment returns to it.
  LONGPOINT figure = NodePoint(g, params, start, 0);
  if (g->GetNode(first)->Type() == nMOVE) {
    figure = NodePoint(g, params, first, 0);
  } else {
    // A range that begins inside a contour starts the pen at the preceding node, so the segment
    // leading into the first node is drawn too.
    const LONGPOINT p = NodePoint(g, params, first - 1, 0);
    dc->MoveTo(p.x, p.y);
  }
  bool pending = false;
  LONGPOINT control{0, 0};
  // A waiting off-curve point always gets its curve back to the start, even in a contour marked
  // open; without one, a straight closing line is drawn only for closed contours.
  auto close = [&] {
    if (pending) {
      const LONGPOINT from = dc->GetPenPosition();
      dc->QuadTo(control.x, control.y, figure.x, figure.y);
      if (params->options & kDrawCloseArrows) {
        // The arrow routine takes the segment's start from the pen position, so the pen goes back
        // for it and then returns to the contour's start.
        dc->MoveTo(from.x, from.y);
        dc->DirectionArrowOnQuad(control.x, control.y, figure.x, figure.y, 8, false);
        dc->MoveTo(figure.x, figure.y);
      }
    } else if (closed) {
      dc->LineTo(figure.x, figure.y);
    }
    pending = false;
  };
  for (int i = first; i <= last; ++i) {
    const NODE* n = g->GetNode(i);
    const LONGPOINT p = NodePoint(g, params, i, 0);
    switch (n->Type()) {
      case nMOVE:
        if (i > first) close();
        start = i;
        closed = !(n->header & nOPEN);
        figure = p;
        dc->MoveTo(p.x, p.y);
        break;
      case nLINE:
        if (pending)
          dc->QuadTo(control.x, control.y, p.x, p.y);
        else
          dc->LineTo(p.x, p.y);
        pending = false;
        break;
      case nCURVE: {
        const LONGPOINT c1 = NodePoint(g, params, i, 1), c2 = NodePoint(g, params, i, 2);
        dc->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        break;
      }
      case nOFF:
        // Two off-curve points in a row imply an on-curve point halfway: (10, 0) and (20, 10) end
        // the curve at (15, 5), and the newer point then becomes the waiting control.
        if (pending) {
          const LONGPOINT mid{Round((control.x + p.x) * 0.5), Round((control.y + p.y) * 0.5)};
          dc->QuadTo(control.x, control.y, mid.x, mid.y);
        }
        control = p;
        pending = true;
        break;
      default:
        break;
    }
    if (i + 1 >= g->nodeCount || g->GetNode(i + 1)->Type() == nMOVE) {
      // The last contour is closed only if the range reaches its final node; a range ending in
      // mid-contour stays open. Earlier contours are closed when the next nMOVE arrives.
      if (i == last) close();
    }
  }
  dc->RestoreDC();
}

// Walks the nodes as DrawNodeRange does, but only moves the pen: each arrow routine reads its
// segment's start from the pen, so the pen must be at the previous on-curve point before every
// call.
void DrawGlyphArrows(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g) return;
  dc->SaveDC();
  dc->SelectPen(pen ? pen : StockPen(7));
  LONGPOINT figure{0, 0}, control{0, 0};
  bool pending = false, closed = false, started = false;
  auto close = [&] {
    // The first nMOVE has no contour before it to close.
    if (!started) return;
    if (pending)
      dc->DirectionArrowOnQuad(control.x, control.y, figure.x, figure.y, 8, false);
    else if (closed)
      dc->DirectionArrowOnLine(figure.x, figure.y, 8, false);
    pending = false;
  };
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    const LONGPOINT p = NodePoint(g, params, i, 0);
    switch (n->Type()) {
      case nMOVE:
        // Closing must come before figure and closed are overwritten, as it still needs those of
        // the contour just finished.
        close();
        figure = p;
        closed = !(n->header & nOPEN);
        started = true;
        break;
      case nLINE:
        if (pending)
          dc->DirectionArrowOnQuad(control.x, control.y, p.x, p.y, 8, false);
        else
          dc->DirectionArrowOnLine(p.x, p.y, 8, false);
        pending = false;
        break;
      case nCURVE: {
        const LONGPOINT c1 = NodePoint(g, params, i, 1), c2 = NodePoint(g, params, i, 2);
        dc->DirectionArrowOnCubic(c1.x, c1.y, c2.x, c2.y, p.x, p.y, 8, false);
        break;
      }
      case nOFF:
        if (pending) {
          const LONGPOINT mid{Round((control.x + p.x) * 0.5), Round((control.y + p.y) * 0.5)};
          dc->DirectionArrowOnQuad(control.x, control.y, mid.x, mid.y, 8, false);
          // The implied midpoint is the start of the next curve in the run.
          dc->MoveTo(mid.x, mid.y);
        }
        control = p;
        pending = true;
        // The pen waits at the run's last on-curve point.
        continue;
      default:
        break;
    }
    // Arrows too short to draw leave the pen behind: it moves on here.
    dc->MoveTo(p.x, p.y);
  }
  // No nMOVE follows the last contour, so its closing arrow is drawn here; with no nodes at all,
  // the started flag makes this do nothing.
  close();
  dc->RestoreDC();
}
