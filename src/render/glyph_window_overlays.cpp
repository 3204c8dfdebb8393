// The glyph window's marks around the outline: ligature carets, problem
// marks, the note icon, the background image, the mask and template as
// polylines, master points and contour starts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/view_map.h"
#include "framework/settings/options.h"
#include "geometry/quality/shapeprobe.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/pixmap.h"
#include "graphics/stock_objects.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/flattener.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "render/glyph_drawing.h"
#include "render/glyph_fill.h"
#include "render/glyph_overlays.h"
#include "render/glyph_ref.h"

namespace {

COLORWORD Pref(const OPTIONCOLOR& c) { return MakeColorWord(c.alpha, c.red, c.green, c.blue); }

// Maps one point of node i to the device through params: k = 0 is the end point, 1 and 2 the
// controls, which callers ask for on nCURVE nodes.
LONGPOINT NodePoint(const CONTOUR* c, const DRAWPARAMS* params, int i, int k) {
  LONGPOINT d[3];
  params->NodeToDeviceLong(c->GetNode(i), d, c->layers, 0);
  return d[k];
}

// A point one third of the way from n to c, by integer division: c.x = 90 and n.x = 60 give 70.
// Handle lines run from the control to this point, so they stop short of the node.
LONGPOINT Third(LONGPOINT c, LONGPOINT n) { return {n.x + (c.x - n.x) / 3, n.y + (c.y - n.y) / 3}; }

// A 3 by 3 cross of two diagonal lines into the context's alpha pixmap.
void SmallCross(AFXDC* dc, LONGPOINT p, COLORWORD colour) {
  dc->AntialiasedLine(p.x - 1, p.y - 1, p.x + 1, p.y + 1, colour, 100);
  dc->AntialiasedLine(p.x - 1, p.y + 1, p.x + 1, p.y - 1, colour, 100);
}

// The mask or a template as thin polylines, clipped to the port.
void DrawOutlinePolylines(const CONTOUR* outline, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen) {
  GLYPH temp(outline->layers);
  temp.CopyNodes(outline);
  // A mask or template can have fewer masters than the glyph being edited. With layer 2 and a
  // one-master outline, layer 0 is drawn and no weights are passed; a blend (layer -1) counts as
  // in range and keeps its weights.
  const bool inRange = params->layer < outline->layers;
  DRAWPARAMS p(inRange ? params->layer : 0, inRange ? params->weights : nullptr, 0, params->viewmap, params->layerMask);
  p.preferences = params->preferences;
  dc->SaveDC();
  __RECT<long> clip;
  GetPortClipBounds(dc->GetDrawingWorld() ? dc->GetDrawingWorld() : dc->GetPort(), &clip);
  dc->SelectPen(pen);
  dc->SetROP2(8);
  FLATTENER flat(&temp, &p, clip.IsEmpty() ? nullptr : &clip, nullptr, 0, 0, FlattenerVisible, dc);
  DrawFlattened(flat, dc, false);
  dc->RestoreDC();
}

// Whether the outline of the mask or template is left to the antialiased
// pictures.
bool AllSmooth(const DRAWPARAMS* params) {
  const OPTIONS& o = params->Preferences();
  return o.EditSmoothOutline && o.EditAllSmooth;
}

}  // namespace

void DrawLigatureCarets(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen, const LONGRECT& v) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !g->otdata || !(params->options & kDrawAnchors)) return;
  // The pen, mode and colours stay selected for the caller.
  dc->SelectPen(pen ? pen : StockPen(4));
  dc->SetROP2(8);
  const EXARRAY<OTCOORD>& carets = g->otdata->carets;
  for (int k = 0; k < carets.count; ++k) {
    // The dragged caret is left out without renumbering: with three carets and skipCaret 1, the
    // labels read 1 and 3.
    if (k == ref->skipCaret) continue;
    const int32_t x = params->ToDeviceX(carets.data[k].value);
    dc->MoveTo(x, v.top);
    dc->LineTo(x, v.bottom);
    dc->SetColors(RGB(255, 255, 255), RGB(128, 128, 128));
    if (params->options & kDrawNoLabels) continue;
    dc->DrawNumber(x - 2, v.top + 1, carets.data[k].value, 1, 6);
    dc->DrawNumber(x + 2, v.top + 1, k + 1, 0, 6);
  }
}

void DrawProblemMarks(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !g->problems || !(params->options & kDrawProblems)) return;
  const auto* list = static_cast<const SPLIST*>(g->problems);
  const CPixMap* mark = StockPixMap(10);
  dc->SaveDC();
  dc->BeginPixMapBatch();
  for (int i = 0; i < list->count; ++i) {
    SP_BASE* problem = list->data[i];
    if (!problem) continue;
    // The position is worked out for the present params and glyph before it is read; GetPosition
    // answers glyph units, which ToDeviceXY maps.
    problem->ComputePosition(params, g);
    const LONGPOINT f = problem->GetPosition();
    const LONGPOINT d = params->ToDeviceXY(f.x, f.y);
    // Each mark is two draws on the same square: first the cell at source row 11, then the one at
    // row 0 in another mode. The order matters, as the second lands on top of the first.
    dc->DrawPixMap(mark, d.x, d.y, 11, 11, 0, 11, 1);
    dc->DrawPixMap(mark, d.x, d.y, 11, 11, 0, 0, 37);
  }
  dc->EndPixMapBatch();
  dc->RestoreDC();
}

void DrawGlyphNoteIcon(AFXDC* dc, const GLYPH* glyph, const LONGRECT* bounds, LONGPOINT point) {
  if (!dc || !glyph || !glyph->note || !glyph->note[0]) return;
  if (bounds) {
    // The icon is pushed back inside the right and bottom edges: with right = 200, x = 195 becomes
    // 190. The left and top edges are not checked, and null bounds leave the point as it is.
    if (point.x + 10 > bounds->right) point.x = bounds->right - 10;
    if (point.y + 10 > bounds->bottom) point.y = bounds->bottom - 10;
  }
  const CPixMap* icon = StockPixMap(12);
  dc->DrawPixMap(icon, point.x, point.y, 10, 10, 0, 10, 1);
  dc->DrawPixMap(icon, point.x, point.y, 10, 10, 0, 0, 37);
}

bool BackgroundImageFits(const IMAGE& image) {
  // The 32767 limit lets the height and width pass through the int16_t casts of the Rect in
  // DrawBackgroundImage unchanged.
  if (!image.pixels || image.width <= 0 || image.height <= 0 || image.width > 32767 || image.height > 32767)
    return false;
  // A pixel map row holds at most 0x3FFF bytes; the rows must cover the
  // width and all of them lie inside the block.
  const int64_t minRow = (int64_t(image.width) + 7) / 8;
  // One bit per pixel, rounded up to bytes: a width of 20 needs at least 3.
  if (image.rowBytes < minRow || image.rowBytes > 0x3FFF) return false;
  return int64_t(image.rowBytes) * image.height <= int64_t(image.size);
}

void DrawBackgroundImage(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !(params->options & kDrawBackground) || g->image_rect[1] == 32767) return;
  const IMAGE& image = g->image;
  // The bits come from a file: their sizes must describe the block.
  if (!BackgroundImageFits(image)) return;
  CPixMap pm(Rect{0, 0, int16_t(image.height), int16_t(image.width)}, 1, nullptr, image.rowBytes, image.pixels, true);
  if (!pm.GetBaseAddress()) return;
  int x0 = g->image_rect[0], y0 = g->image_rect[1], x1 = g->image_rect[2], y1 = g->image_rect[3];
  // Corners in reverse order stand for a mirrored image. The bitmap is flipped and the corners
  // swapped, here for x and below for y, so that the drawn size comes from ordered corners.
  if (x0 > x1) {
    pm.FlipHorizontal();
    std::swap(x0, x1);
  }
  if (y0 > y1) {
    pm.FlipVertical();
    std::swap(y0, y1);
  }
  const OPTIONS& o = params->Preferences();
  dc->SaveDC();
  dc->SetColors(g->maskShown ? Pref(o.ColorBackgroundMask) : Pref(o.ColorBackground), Pref(o.ColorBitmap));
  // a is the lower left corner and b the upper right in glyph units; the device's y grows
  // downwards, so the top comes from b and the height is a.y - b.y.
  const LONGPOINT a = params->ToDeviceXY(x0, y0), b = params->ToDeviceXY(x1, y1);
  const double sx = params->viewmap ? params->viewmap->scaleX : 1.0;
  const double sy = params->viewmap ? params->viewmap->scaleY : 1.0;
  // At two or more pixels per unit the image is centred on the unit grid.
  const int32_t left = std::abs(int(sx)) >= 2 ? a.x - int(sx * 0.5) : a.x;
  // With scaleX = 4 the left edge moves 2 pixels left; a negative scaleY of -4 moves the top 2
  // pixels down.
  const int32_t top = std::abs(int(sy)) >= 2 ? b.y - int(sy * 0.5) : b.y;
  dc->DrawPixMapScaled(&pm, left, top, b.x - a.x, a.y - b.y, 0, 0, image.width, image.height, InPortColours(0));
  dc->RestoreDC();
}

void DrawTemplateOutline(GLYPHREF*, DRAWPARAMS* params, AFXDC* dc, const GLYPH* templateGlyph) {
  if (!templateGlyph || !(params->options & kDrawTemplate) || AllSmooth(params)) return;
  DrawOutlinePolylines(templateGlyph, params, dc, StockPen(28));
}

void DrawMaskOutline(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !g->mask || !(params->options & kDrawMask)) return;
  const CONTOUR* mask = g->mask;
  if (!AllSmooth(params)) DrawOutlinePolylines(mask, params, dc, StockPen(19));

  // The node marks, whatever the smoothing.
  const OPTIONS& o = params->Preferences();
  const bool inRange = params->layer < mask->layers;
  DRAWPARAMS p(inRange ? params->layer : 0, inRange ? params->weights : nullptr, 0, params->viewmap, params->layerMask);
  p.preferences = params->preferences;
  const COLORWORD stored = Pref(o.ColorMaskPen);
  // The stored alpha is a switch, tested below, and not part of the drawing colour, so it is set
  // to 0 before darkening.
  const COLORWORD dark = DarkenedColour(MakeColorWord(0, ColorRed(stored), ColorGreen(stored), ColorBlue(stored)));
  // Two cell sizes share one sheet: 5-pixel cells start at row 0, 7-pixel cells at row 5. Columns
  // follow the size, 0 for a contour start, s for a node, 2 * s for a control, so the large
  // control cell begins at (14, 5).
  const int s = (ref->smallMarkers || o.EditSmallNodes) ? 5 : 7, r = s == 5 ? 0 : 5;
  const CPixMap* cells = StockPixMap(15);
  dc->SaveDC();
  dc->BeginPixMapBatch();
  dc->SelectPen(StockPen(30));
  int contour = 0;
  for (int i = 0; i < mask->nodeCount; ++i) {
    const NODE* n = mask->GetNode(i);
    const LONGPOINT d = NodePoint(mask, &p, i, 0);
    const int32_t x = d.x - s / 2, y = d.y - s / 2;
    // Contour starts are drawn ahead of the alpha test, so they and their numbers show even when
    // the mask pen's alpha hides the other nodes.
    if (n->Type() == nMOVE) {
      dc->SetColors(RGB(160, 160, 160), RGB(255, 255, 255));
      dc->DrawPixMap(cells, x, y, s, s, 0, r, InPortColours(1));
      dc->SetColors(RGB(255, 255, 255), dark);
      dc->DrawNumber(d.x + 3, d.y + 3, ++contour, 0, 6);
      continue;
    }
    if (ColorAlpha(stored) == 0) continue;
    dc->SetColors(dark, RGB(240, 240, 240));
    dc->DrawPixMap(cells, x, y, s, s, s, r, InPortColours(1));
    if (n->Type() == nCURVE && n->IsSelected()) {
      const LONGPOINT c1 = NodePoint(mask, &p, i, 1), c2 = NodePoint(mask, &p, i, 2);
      dc->SetColors(RGB(128, 128, 128), RGB(255, 255, 255));
      for (const LONGPOINT c : {c1, c2})
        dc->DrawPixMap(cells, c.x - s / 2, c.y - s / 2, s, s, 2 * s, r, InPortColours(1));
      // A curve in first place has no node before it, so its own end point stands in.
      const LONGPOINT prev = i > 0 ? NodePoint(mask, &p, i - 1, 0) : d;
      const LONGPOINT a = Third(c1, prev), b = Third(c2, d);
      dc->MoveTo(c1.x, c1.y);
      dc->LineTo(a.x, a.y);
      dc->MoveTo(c2.x, c2.y);
      dc->LineTo(b.x, b.y);
    }
  }
  dc->EndPixMapBatch();
  dc->RestoreDC();
}

void DrawMasterPointMarks(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, COLORWORD colour, bool handles) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  const OPTIONS& o = params->Preferences();
  if (!g || !dc || !(o.EditShowMasterPoints || o.EditConnectMasters)) return;
  // The antialiased lines need the context's own pixmap. One opened here stays open for the
  // caller.
  if (!dc->GetOwnPixMap()) dc->BeginOffscreen();
  const COLORWORD grey = RGB(176, 176, 176), dark = DarkenedColour(colour);
  const int opacity = o.EditBCVOpacity;
  LONGPOINT prev{0, 0};
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    const LONGPOINT p = NodePoint(g, params, i, 0);
    // Handles show when both ends of the curve are selected, since the first control belongs to
    // the previous node's side; i > 0 keeps the look-back inside the node list.
    if (n->IsSelected() && n->Type() == nCURVE && handles && i > 0 && g->GetNode(i - 1)->IsSelected()) {
      const LONGPOINT c1 = NodePoint(g, params, i, 1), c2 = NodePoint(g, params, i, 2);
      if (o.EditShowMasterPoints) {
        const LONGPOINT a = Third(c1, prev), b = Third(c2, p);
        dc->AntialiasedLine(c1.x, c1.y, a.x, a.y, grey, opacity);
        dc->AntialiasedLine(c2.x, c2.y, b.x, b.y, grey, opacity);
        SmallCross(dc, c1, dark);
        SmallCross(dc, c2, dark);
      }
      if (o.EditConnectMasters)
        for (int k = 1; k <= 2; ++k) ConnectMasterPoints(g, params, dc, i, k, false);
    }
    if (n->IsSelected()) {
      if (o.EditShowMasterPoints) SmallCross(dc, p, dark);
      if (o.EditConnectMasters) ConnectMasterPoints(g, params, dc, i, 0, false);
    }
    prev = p;
  }
}

void DrawContourStarts(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, uint32_t flags) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !dc) return;
  dc->SaveDC();
  dc->SelectBrush(nullptr);
  dc->SelectPen(StockPen(2));
  dc->SetTextMode(36);
  // The circles go in a pass of their own, so the labels drawn next lie above them, also where
  // contours start close together.
  for (int i = 0; i < g->nodeCount; ++i) {
    if (g->GetNode(i)->Type() != nMOVE) continue;
    const LONGPOINT p = NodePoint(g, params, i, 0);
    dc->Ellipse(RectLTRB(p.x - 4, p.y - 4, p.x + 5, p.y + 5));
  }
  dc->SelectPen(StockPen(7));
  dc->SelectFont(StockFont(1));
  int contour = 0;
  char text[24];
  for (int i = 0; i < g->nodeCount; ++i) {
    const LONGPOINT p = NodePoint(g, params, i, 0);
    if (g->GetNode(i)->Type() == nMOVE) {
      dc->MoveTo(p.x + 4, p.y - 4);
      dc->LineTo(p.x + 8, p.y - 8);
      std::snprintf(text, sizeof text, " %i ", ++contour);
      dc->SetColors(RGB(0, 0, 0), RGB(255, 255, 128));
      dc->DrawText(RectLTRB(p.x + 8, p.y - 18, p.x + 23, p.y - 8), text, 0x25, false, 0);
    }
    // Bit 0x1 adds node indices. These count from 0 over the whole glyph, while contour numbers
    // count from 1.
    if (flags & 0x1) {
      const int n = std::snprintf(text, sizeof text, " %d ", i);
      TEXTSIZE16 size;
      dc->MeasureText(text, n, &size, false);
      const int w = size.width;
      dc->SetColors(RGB(0, 0, 0), RGB(230, 255, 255));
      dc->DrawText(RectLTRB(p.x - w / 2 - 2, p.y + 4, p.x + 6 + w / 2, p.y + 18), text, 0x21, false, 0);
    }
  }
  dc->RestoreDC();
}
