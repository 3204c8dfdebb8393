#include "render/glyph_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/rounding.h"
#include "base/weight_vector.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/pixmap.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_ref.h"
#include "render/render_options.h"

namespace {

COLORWORD Pref(const OPTIONCOLOR& c) { return MakeColorWord(c.alpha, c.red, c.green, c.blue); }

LONGPOINT Device(const DRAWPARAMS* p, const NODE* n, int point) {
  return p->ToDeviceXY(n->X(point, 0, 1), n->Y(point, 0, 1));
}

int Round(double v) { return int(std::ceil(v - 0.5)); }

// A tick beside a large contour's start and an arrow along its direction.
void DirectionArrow(AFXDC* dc, const DRAWPARAMS* p, const CONTOUR* c, int start) {
  const NODE* s = c->GetNode(start);
  const LONGPOINT a = Device(p, s, 0);
  __RECT<long> box(a, a);
  int end = start + 1;
  for (; end < c->nodeCount && c->GetNode(end)->Type() != nMOVE; ++end)
    for (int k = 0; k < c->GetNode(end)->PointCount(); ++k) box.IncludePoint(Device(p, c->GetNode(end), k));
  if (box.Width() < 33 || box.Height() < 33 || start + 1 >= c->nodeCount) return;
  const NODE* next = c->GetNode(start + 1);
  const LONGPOINT b = Device(p, next, next->Type() == nCURVE ? 1 : 0);
  double ux = b.x - a.x, uy = b.y - a.y;
  const double len = std::hypot(ux, uy);
  if (len > 0) ux /= len, uy /= len;
  const COLORWORD colour = Pref(RenderOptions().ColorClosepath);
  const int tx = a.x - Round(5 * uy), ty = a.y + Round(5 * ux);
  dc->AntialiasedLineToPort(a.x - Round(2 * uy), a.y + Round(2 * ux), tx, ty, colour, 100);
  dc->MoveTo(tx, ty);
  dc->AntialiasedArrowLineToPort(tx + Round(8 * ux), ty + Round(8 * uy), 5, colour);
}

void Cross(AFXDC* dc, LONGPOINT p) {
  const COLORWORD grey = RGB(128, 128, 128);
  dc->AntialiasedLineToPort(p.x - 4, p.y - 4, p.x + 4, p.y + 4, grey, 100);
  dc->AntialiasedLineToPort(p.x - 4, p.y + 4, p.x + 4, p.y - 4, grey, 100);
}

// The successor of node i in the walk of the kind rules: the next node, or
// the first node after the glyph's last.
const NODE* Successor(const CONTOUR* c, int i) { return c->GetNode(i + 1 < c->nodeCount ? i + 1 : 0); }

bool SamePoint(const NODE* a, const NODE* b) {
  return a->X(0, 0, 1) == b->X(0, 0, 1) && a->Y(0, 0, 1) == b->Y(0, 0, 1);
}

int MarkerKind(const CONTOUR* c, int i, bool selection) {
  const OPTIONS& o = RenderOptions();
  const NODE* n = c->GetNode(i);
  const NODE* next = Successor(c, i);
  const bool smooth = (n->header & nSMOOTH) != 0;
  const bool sel = selection && n->IsSelected();
  const int tangent = sel ? 16 : 14;
  switch (n->Type()) {
    case nMOVE: {
      if (o.VeltraxNodes || next->Type() != nCURVE) return 1;
      const int last = c->GetContourEnd(i);
      const NODE* l = c->GetNode(last);
      if (last != i && SamePoint(l, n)) return (l->header & nSMOOTH) ? 2 : 1;
      return smooth ? (sel ? 16 : 15) : 1;
    }
    case nLINE:
      return !o.VeltraxNodes && next->Type() == nCURVE && smooth ? tangent : 0;
    case nCURVE: {
      if (o.VeltraxNodes) return 2;
      switch (next->Type()) {
        case nMOVE: {
          const NODE* start = c->GetNode(c->GetContourStart(i));
          if (SamePoint(next, start) && i + 1 < c->nodeCount) return smooth ? 2 : 0;
          if (i + 1 >= c->nodeCount || SamePoint(start, n)) return smooth ? 2 : 0;
          return (start->header & nOPEN) ? 0 : (smooth ? tangent : 0);
        }
        case nLINE:
          return smooth ? tangent : 0;
        case nCURVE:
          return smooth ? 2 : 0;
        case nOFF:
          return 0;
        default:
          return 2;
      }
    }
    case nOFF:
      return 4;
    default:
      return 0;
  }
}

void DrawMarker(AFXDC* dc, const CPixMap* sheet, int kind, int row, LONGPOINT p) {
  if (!sheet) return;
  dc->DrawPixMap(sheet, p.x - 3, p.y - 3, 7, 7, 7 * kind, 7 * (row + 1), 1);
  dc->DrawPixMap(sheet, p.x - 3, p.y - 3, 7, 7, 7 * kind, 7 * row, 37);
}

}  // namespace

CONTOUR* MakeWorkingCopy(const GLYPH* glyph, const DRAWPARAMS* params, double slant) {
  auto* copy = new CONTOUR(1);
  const CONTOUR* src = glyph;
  DRAWPARAMS font(params->layer, params->weights);
  copy->ReserveTotalBytes(src->nodeCount * 2 + (src->used - src->nodeCount * 2) / std::max(1, src->layers));
  for (int i = 0; i < src->nodeCount; ++i) {
    const NODE* n = src->GetNode(i);
    LONGPOINT d[3];
    font.NodeToDeviceLong(n, d, src->layers, slant);
    NODE r;
    NODE::Init(&r, 1, n->header);
    for (int k = 0; k < n->PointCount(); ++k) r.SetXY(k, 0, 1, d[k].x, d[k].y);
    copy->AppendNode(&r);
  }
  return copy;
}

int GetNodeMarkerKind(GLYPHREF*, const CONTOUR* contour, int index) {
  if (!contour || index < 0 || index >= contour->nodeCount) return 0;
  if (RenderOptions().VeltraxNodes) {
    switch (contour->GetNode(index)->Type()) {
      case nCURVE:
        return 2;
      case nMOVE:
        return 1;
      case nOFF:
        return 4;
      default:
        return 0;
    }
  }
  return MarkerKind(contour, index, false);
}

void DrawCoordinateLabel(GLYPHREF*, DRAWPARAMS* params, AFXDC* dc, uint32_t point, COLORWORD textColour, int32_t,
                         int64_t backColour) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%d,%d", PackedX(point), PackedY(point));
  const LONGPOINT d = params->ToDeviceXY(PackedX(point), PackedY(point));
  dc->SaveDC();
  dc->SelectFont(StockFont(11));
  TEXTSIZE16 size;
  dc->MeasureText(text, n, &size, false);
  const LONGRECT box = RectLTRB(d.x + 3, d.y - 15, d.x + 8 + size.width, d.y - 15 + size.height);
  dc->FillSolidRect(box, backColour == -1 ? RGB(230, 230, 230) : COLORWORD(backColour));
  dc->SetColors(textColour, backColour == -1 ? RGB(230, 230, 230) : COLORWORD(backColour));
  dc->DrawText(box, text, 0x20 | 0x100, false, 1);
  dc->RestoreDC();
}

void StrokeGlyphOutline(GLYPHREF*, DRAWPARAMS* params, AFXDC* dc, const CONTOUR* c, PixPatBrush* openPen,
                        PixPatBrush* selectionPen, PixPatBrush* closedPen) {
  if (!c || !dc) return;
  const uint32_t opt = params->options;
  const bool arrows = !(opt & kDrawComponent);
  const bool selection = (opt & kDrawSelection) != 0;
  dc->BeginPath();
  dc->RestartPath(0, 0);
  PixPatBrush* contourPen = openPen;
  bool pending = false, open = false, started = false;
  LONGPOINT control{0, 0}, last{0, 0};
  uint16_t prevHeader = 0, moveHeader = 0;
  int contourPoints = 0;
  auto closingPen = [&] {
    return selection && (prevHeader & nSELECTED) && (pending || (moveHeader & nSELECTED)) ? selectionPen : contourPen;
  };
  auto close = [&](PixPatBrush* pen) {
    if (!started) return;
    dc->SelectPen(pen);
    const LONGPOINT from = dc->GetPenPosition(), start = dc->GetFigureStart();
    if (pending) {
      dc->QuadTo(control.x, control.y, start.x, start.y);
      if (opt & kDrawCloseArrows) {
        dc->MoveTo(from.x, from.y);
        dc->DirectionArrowOnQuad(control.x, control.y, start.x, start.y, 8, true);
        dc->MoveTo(start.x, start.y);
      }
      pending = false;
    } else if (!open) {
      if (arrows)
        dc->CloseFigure((opt & kDrawCloseArrows) != 0, false, -1, pen);
      else if (contourPoints > 1)
        dc->LineToEx(start.x, start.y);
    }
  };
  for (int i = 0; i < c->nodeCount; ++i) {
    const NODE* n = c->GetNode(i);
    const LONGPOINT p0 = Device(params, n, 0);
    const bool sel = (n->header & nSELECTED) != 0, prevSel = (prevHeader & nSELECTED) != 0;
    switch (n->Type()) {
      case nMOVE: {
        close(closingPen());
        const bool nowOpen = (n->header & nOPEN) != 0;
        if (nowOpen && (opt & kDrawOpenCrosses)) Cross(dc, p0);
        if (started && open && (opt & kDrawOpenCrosses)) Cross(dc, last);
        if (arrows && (opt & kDrawStartArrows) && i + 1 < c->nodeCount && c->GetNode(i + 1)->Type() != nMOVE)
          DirectionArrow(dc, params, c, i);
        dc->RestartPath(p0.x, p0.y);
        dc->MoveToEx(p0.x, p0.y);
        open = nowOpen;
        contourPen = open ? openPen : closedPen;
        moveHeader = n->header;
        started = true;
        pending = false;
        contourPoints = 1;
        break;
      }
      case nLINE: {
        PixPatBrush* pen = contourPen;
        if (!(selection && !pending && !sel)) pen = prevSel && selection ? StockPen(2) : contourPen;
        dc->SelectPen(pen);
        if (pending) {
          dc->QuadTo(control.x, control.y, p0.x, p0.y);
          pending = false;
        } else {
          dc->LineToEx(p0.x, p0.y);
        }
        ++contourPoints;
        break;
      }
      case nCURVE: {
        dc->SelectPen(selection && sel && prevSel ? selectionPen : contourPen);
        const LONGPOINT c1 = Device(params, n, 1), c2 = Device(params, n, 2);
        dc->CurveTo(c1.x, c1.y, c2.x, c2.y, p0.x, p0.y);
        ++contourPoints;
        break;
      }
      case nOFF: {
        dc->SelectPen(selection && ((sel && prevSel) || (pending && prevSel)) ? selectionPen : contourPen);
        if (!pending) {
          control = p0;
          pending = true;
        } else {
          const LONGPOINT mid{Round((control.x + p0.x) * 0.5), Round((control.y + p0.y) * 0.5)};
          dc->QuadTo(control.x, control.y, mid.x, mid.y);
          control = p0;
        }
        ++contourPoints;
        break;
      }
      default:
        break;
    }
    last = p0;
    prevHeader = n->header;
  }
  close(closingPen());
  if (started && open && (opt & kDrawOpenCrosses)) Cross(dc, last);
  dc->StrokePath();
}

void DrawGlyphWithOptions(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen, const FONT* font, bool isMain,
                          double slant) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !dc) return;
  const uint32_t opt = params->options;
  __RECT<short> sbox;
  sbox.SetEmpty();
  g->GetBlendedBoundingBox(params, &sbox, font ? font->glyphs : nullptr, slant, 0);
  if (!sbox.IsEmpty()) {
    __RECT<long> box(sbox);
    box.InflateBy(30, 15);
    if (!dc->RectVisible(box)) return;
  }
  if (opt & kDrawNothing) return;
  const OPTIONS& o = RenderOptions();
  dc->SaveDC();
  PixPatBrush* outlinePen = StockPen(34);
  if (pen) {
    outlinePen = pen;
  } else if ((opt & kDrawMasterWeights) && !g->maskShown) {
    const int l = params->layer;
    const bool pure = !params->weights || l < 0 ||
                      (l < params->weights->count ? params->weights->h[l] : params->weights->h[0]) == 1.0;
    // A blend is coloured as the outline.
    if (pure && l >= 0) outlinePen = StockPen(7);
  }
  dc->BeginPixMapBatch();
  std::unique_ptr<CONTOUR> copy(MakeWorkingCopy(g, params, slant));
  DRAWPARAMS view(0, nullptr, opt, params->viewmap, params->layerMask);

  // Handle lines: from each control point to a third of the way towards
  // the on-curve point it belongs to.
  if (opt & kDrawHandles) {
    dc->SaveDC();
    dc->SelectPen(StockPen(1));
    dc->SetROP2(8);
    dc->SetQuartzMode(1);
    auto handle = [&](LONGPOINT a, LONGPOINT b) {
      if (o.EditBCVOpacity == 100) {
        dc->MoveTo(a.x, a.y);
        dc->LineTo(b.x, b.y);
      } else {
        dc->AntialiasedLineToPort(a.x, a.y, b.x, b.y, RGB(176, 176, 176), o.EditBCVOpacity);
      }
    };
    LONGPOINT prev{0, 0}, start{0, 0};
    bool afterOff = false;
    for (int i = 0; i < copy->nodeCount; ++i) {
      const NODE* n = copy->GetNode(i);
      const LONGPOINT p = Device(&view, n, 0);
      switch (n->Type()) {
        case nCURVE: {
          const LONGPOINT c1 = Device(&view, n, 1), c2 = Device(&view, n, 2);
          handle(c1, {prev.x + (c1.x - prev.x) / 3, prev.y + (c1.y - prev.y) / 3});
          handle(c2, {p.x + (c2.x - p.x) / 3, p.y + (c2.y - p.y) / 3});
          afterOff = false;
          break;
        }
        case nOFF:
          handle(prev, p);
          afterOff = true;
          break;
        case nMOVE:
          if (afterOff) handle(prev, start);
          start = p;
          afterOff = false;
          break;
        default:
          if (afterOff) handle(prev, p);
          afterOff = false;
          break;
      }
      prev = p;
    }
    if (afterOff) handle(prev, start);
    dc->SetQuartzMode(0);
    dc->RestoreDC();
  }

  // Components, each transformed and drawn as a component outline.
  if (g->components && g->components->count && font && font->glyphs && !(opt & kDrawNoComponents)) {
    DRAWPARAMS cp(params->layer, params->weights, (opt & kDrawOpenCrosses) | kDrawComponent, params->viewmap,
                  params->layerMask);
    for (int k = 0; k < g->components->count; ++k) {
      std::unique_ptr<GLYPH> t(g->components->data[k].GetTransformedGlyph(font->glyphs));
      if (!t) continue;
      GLYPHREF r(t.get());
      DrawGlyphWithOptions(&r, &cp, dc, pen ? pen : StockPen(12), nullptr, false, slant);
    }
  }

  // The outline.
  if (!(opt & kDrawNoOutline)) {
    PixPatBrush* openPen = outlinePen == StockPen(7) && o.EditNotFillOpen ? StockPen(34) : outlinePen;
    SetSmoothingSwitch(o.EditSmoothOutline != 0);
    StrokeGlyphOutline(ref, &view, dc, copy.get(), openPen, StockPen(2), outlinePen);
    dc->CopyPixMapToPort();
    dc->ReleasePixMap();
  }

  // Selected-node dots, node markers and control-point markers.
  const CPixMap* sheet = StockPixMap(ref->smallMarkers ? 16 : 0);
  const bool selection = (opt & kDrawSelection) != 0;
  if (!(opt & kDrawNoOutline) && !(opt & kDrawNodes) && !pen) {
    for (int i = 0; i < copy->nodeCount; ++i) {
      const NODE* n = copy->GetNode(i);
      if (!n->IsSelected()) continue;
      const LONGPOINT p = Device(&view, n, 0);
      dc->DrawPixMap(StockPixMap(1), p.x - 1, p.y - 1, 3, 3, 12, 0, 0);
    }
  }
  if (opt & kDrawNodes) {
    const int rowBase = o.EditBitmapStyle ? 4 : 0;
    for (int i = 0; i < copy->nodeCount; ++i) {
      const NODE* n = copy->GetNode(i);
      const LONGPOINT p = Device(&view, n, 0);
      const int shift = selection && n->IsSelected() ? 8 : 0;
      int kind = MarkerKind(copy.get(), i, selection);
      if (kind <= 4) kind += shift;
      const bool onPrevious = n->Type() != nMOVE && i > 0 && SamePoint(n, copy->GetNode(i - 1));
      DrawMarker(dc, sheet, kind, rowBase + (onPrevious ? 2 : 0), p);
      if (n->Type() == nCURVE && (opt & kDrawHandles)) {
        const bool both = selection && n->IsSelected() && i > 0 && copy->GetNode(i - 1)->IsSelected();
        for (int k = 1; k <= 2; ++k) DrawMarker(dc, sheet, both ? 11 : 3, rowBase, Device(&view, n, k));
      }
      if (opt & kDrawLabels) {
        DrawCoordinateLabel(ref, &view, dc, n->GetPoint(0, 0, 1), RGB(48, 48, 48), 0, -1);
        if (n->Type() == nCURVE && (opt & kDrawHandles))
          for (int k = 1; k <= 2; ++k)
            DrawCoordinateLabel(ref, &view, dc, n->GetPoint(k, 0, 1), RGB(48, 48, 48), 0, -1);
      }
    }
  }
  // The current node's marker when node markers are off.
  if (isMain && g->currentNode >= 0 && g->currentNode < copy->nodeCount && !(opt & kDrawNodes)) {
    const int i = g->currentNode;
    const NODE* n = copy->GetNode(i);
    const bool onPrevious = n->Type() != nMOVE && i > 0 && SamePoint(n, copy->GetNode(i - 1));
    DrawMarker(dc, sheet, GetNodeMarkerKind(ref, copy.get(), i), (o.EditBitmapStyle ? 4 : 0) + (onPrevious ? 2 : 0),
               Device(&view, n, 0));
  }
  dc->EndPixMapBatch();
  dc->RestoreDC();
}

void DrawGlyphLayers(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int32_t, const FONT* font, double slant) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g) return;
  if (g->layers > 1) {
    OPTIONS* o = AfxGetOptions();
    const int32_t smooth = o ? o->EditSmoothOutline : 0;
    if (o && !(o->EditSmoothOutline && o->EditAllSmooth)) o->EditSmoothOutline = 0;
    for (int i = 0; i < g->layers; ++i) {
      if (i == params->layer || !(params->layerMask & (1u << i))) continue;
      DRAWPARAMS p(i, nullptr, 0, params->viewmap, params->layerMask);
      DrawGlyphWithOptions(ref, &p, dc, StockPen(47 + i), font, false, slant);
    }
    if (o) o->EditSmoothOutline = smooth;
  }
  DrawGlyphWithOptions(ref, params, dc, nullptr, font, true, slant);
}
