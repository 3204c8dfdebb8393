// The metric line sub-tools.
#include "tools/metric_line_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/curve.h"
#include "base/rounding.h"
#include "framework/settings/options.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// A vertical strip of the client area around device column d (a number
// beside the line included).
void MetricInvalidateColumn(CEditWnd* canvas, int32_t d, int32_t reach) {
  // The strip runs the full client height and is 2 * reach + 1 columns wide, because the right
  // edge is exclusive: d = 100 with reach 2 marks columns 98 to 102. Saturate16 keeps a line far
  // outside the view from wrapping around into it.
  Rect client;
  canvas->GetClientRect(&client);
  Rect r = client;
  r.left = Saturate16(d - reach);
  r.right = Saturate16(d + reach + 1);
  canvas->InvalidateClientArea(r);
}

// The row counterpart takes separate reaches, since a number may stand on one side only: HLINETOOL
// asks for 9 rows above and 2 below.
void MetricInvalidateRow(CEditWnd* canvas, int32_t d, int32_t above, int32_t below) {
  Rect client;
  canvas->GetClientRect(&client);
  Rect r = client;
  r.top = Saturate16(d - above);
  r.bottom = Saturate16(d + below + 1);
  canvas->InvalidateClientArea(r);
}

// Keeps the layer index usable for the metrics arrays: a negative layer becomes 0, and layer 3 in
// a glyph with 2 layers becomes 1. Without a glyph only the lower bound applies.
int32_t MetricToolLayer(const CEditWnd* canvas) {
  const int32_t l = std::max(canvas->drawParams.layer, 0);
  return canvas->glyph ? std::min(l, canvas->glyph->layers - 1) : l;
}

// The glyph moved by (dx, dy) in one layer with what is attached to it;
// the glyphs that use it are announced so that they are redrawn.
void MetricShiftGlyph(CEditWnd* canvas, int32_t layer, int32_t dx, int32_t dy) {
  // Shift fills this list with glyph indices, and each of them is then announced once through
  // GLYPHCHANGE::End.
  EXARRAY<int> changed;
  canvas->glyph->Shift(layer, PackShortPoint(dx, dy), 0, canvas->font ? canvas->font->glyphs : nullptr, &changed);
  for (int i = 0; i < changed.count; ++i) GLYPHCHANGE::End(canvas->font, changed.data[i], canvas);
}

// The font coordinate of a dragged vertical or horizontal line at a canvas
// point (already clamped to the view): snapped as the tools snap, within
// 10000 units of the origin.
int32_t MetricLineX(TOOL* tool, const CEditWnd* canvas, uint32_t point) {
  // The clamp comes after SnapX so that a snap cannot carry the line out of range. The limit also
  // fits in 16 bits, so the Saturate16 at the release stores exactly the value that was shown.
  int32_t value = canvas->viewMap.ToFontX(CanvasH(point));
  tool->SnapX(&value, false, point);
  return std::clamp(value, -10000, 10000);
}

int32_t MetricLineY(TOOL* tool, const CEditWnd* canvas, uint32_t point) {
  int32_t value = canvas->viewMap.ToFontY(CanvasV(point));
  tool->SnapY(&value, false, point);
  return std::clamp(value, -10000, 10000);
}

// The line overshoots the client area by a pixel at both ends, so neither end shows. SaveDC and
// RestoreDC keep the pen change from reaching what the caller draws next.
void DrawFullColumn(AFXDC* dc, CEditWnd* canvas, int32_t d, PixPatBrush* pen) {
  Rect v;
  canvas->GetClientRect(&v);
  dc->SaveDC();
  dc->SelectPen(pen);
  dc->VLine(v.top - 1, v.bottom + 1, d);
  dc->RestoreDC();
}

void DrawFullRow(AFXDC* dc, CEditWnd* canvas, int32_t d, PixPatBrush* pen) {
  Rect v;
  canvas->GetClientRect(&v);
  dc->SaveDC();
  dc->SelectPen(pen);
  dc->HLine(v.left - 1, v.right + 1, d);
  dc->RestoreDC();
}

}  // namespace

// A null info is ignored. From a = (0, 0) to b = (100, 100) the record gets dx = dy = 100, an
// angle of 45 degrees and a length of about 141.4. The angle depends on direction: swapping a and
// b gives -135.
void MeasureLine(uint32_t a, uint32_t b, METERINFO* info, uint32_t origin) {
  if (!info) return;
  info->originX = PackedX(origin);
  info->originY = PackedY(origin);
  info->x = PackedX(b);
  info->y = PackedY(b);
  info->dx = PackedX(b) - PackedX(a);
  info->dy = PackedY(b) - PackedY(a);
  // Vertical lines and the zero-length line are decided here, so they get exact angles without
  // passing through atan2 and the conversion from radians.
  if (info->dx == 0)
    info->angle = info->dy > 0 ? 90.0 : info->dy < 0 ? -90.0 : 0.0;
  else
    info->angle = std::atan2(double(info->dy), double(info->dx)) * 180.0 / std::numbers::pi;
  info->length = std::hypot(double(info->dx), double(info->dy));
  info->fields = 63;
}

// ---- MARGINTOOL ------------------------------------------------------------------------

MARGINTOOL::MARGINTOOL(CEditWnd* owner, TOOL* lender, int32_t lineMask) : DRAGTOOL(owner, lender), mask(lineMask) {
  SendPanelCommand(2038, 1);
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  layer = MetricToolLayer(canvas);
  if (GLYPH* g = canvas->glyph) {
    // The right line starts at the layer's advance width, the left line at 0, the glyph's own
    // zero. For the left line x is therefore also the distance by which the outline will have to
    // move.
    x = mask == 2 ? g->metrics[layer][0] : 0;
    const EXARRAY<GLYPH*>* glyphs = canvas->font ? canvas->font->glyphs : nullptr;
    g->GetBoundingBox(layer, &box, glyphs);
    const int32_t height = canvas->font ? canvas->font->measurement : 0;
    // Locals take the result, so a failed measurement leaves leftExtreme and rightExtreme at their
    // initial 1000000 and -1000000. Paint reads those two values as "nothing to point at".
    int minX = 1000000, maxX = -1000000;
    if (g->MeasureExtremes(layer, height, &minX, &maxX, glyphs, AfxGetOptionsOrDefaults())) {
      leftExtreme = minX;
      rightExtreme = maxX;
    }
  }
  // startX serves twice: the release compares against it to see whether anything moved, and a
  // right press goes back to it.
  startX = x;
  BeginTracking();
}

// This has to cover everything Paint draws for the current x. Change the two together, or traces
// of the old line, arrow or number stay on the canvas.
void MARGINTOOL::InvalidateFeedback() {
  MetricInvalidateColumn(canvas, canvas->viewMap.ToDeviceX(x), 2);
  // The tick, arrow and number at the measurement height.
  const int32_t h = canvas->font ? canvas->viewMap.ToDeviceY(canvas->font->measurement) : 0;
  const int32_t d = canvas->viewMap.ToDeviceX(x);
  // The extreme is the outline's edge that the arrow points to. Its initial value maps far outside
  // the view, and the test below then leaves the second area out.
  const int32_t e = canvas->viewMap.ToDeviceX(mask == 2 ? rightExtreme : leftExtreme);
  if (std::abs(e) < 100000)
    canvas->InvalidateClientArea(
        Rect{Saturate16(h - 20), Saturate16(std::min(d, e) - 60), Saturate16(h + 8), Saturate16(std::max(d, e) + 60)});
}

// Only x changes during the drag; the glyph stays untouched until the button is released.
void MARGINTOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  TrackTo(x, MetricLineX(this, canvas, point));
}

void MARGINTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) return;
  StopTracking();
  GLYPH* g = canvas->glyph;
  // A click without movement leaves the glyph and its TrueType data as they were, but the tool
  // still ends through FinishChanged below.
  if (g && x != startX) {
    g->ClearTrueTypeData();
    if (mask == 2) {
      ToolWillChange(canvas, 0);
      g->metrics[layer][0] = Saturate16(x);
      // The advance decides where neighbouring glyphs stand, so with neighbours on view the whole
      // canvas is redrawn. Otherwise a narrow strip at the line's old place is enough here.
      if (canvas->viewFlags & kViewNeighbours)
        canvas->Invalidate();
      else
        MetricInvalidateColumn(canvas, canvas->viewMap.ToDeviceX(startX), 2);
    } else {
      // The outline moves by -x and the advance shrinks by x: the right
      // sidebearing stays as it was.
      ToolWillChange(canvas, 10002);
      // Example: an outline from 50 to 550 with advance 600, left line dragged to x = 20. The
      // outline moves to 30 to 530 and the advance becomes 580, so the left sidebearing goes from
      // 50 to 30 and the right one stays 50.
      MetricShiftGlyph(canvas, layer, -x, 0);
      g->metrics[layer][0] = Saturate16(g->metrics[layer][0] - x);
      canvas->Invalidate();
    }
  }
  FinishChanged();
}

// Cancelling needs no undo, because the glyph is written only in OnLButtonUp; putting x back is
// enough. Finish comes last, as the tool may be destroyed by it.
void MARGINTOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!tracking) return;
  StopTracking();
  x = startX;
  InvalidateFeedback();
  ReleaseCanvas();
  Finish();
}

void MARGINTOOL::Paint(AFXDC* dc) {
  if (!tracking) return;
  const int32_t d = canvas->viewMap.ToDeviceX(x);
  DrawFullColumn(dc, canvas, d, ToolPen(5));
  const int32_t extreme = mask == 2 ? rightExtreme : leftExtreme;
  // Without a font there is no measurement height, and an extreme still at its initial value means
  // no outline was found there. In both cases the dragged line alone is drawn.
  if (!canvas->font || extreme == 1000000 || extreme == -1000000) return;
  const int32_t h = canvas->viewMap.ToDeviceY(canvas->font->measurement);
  const int32_t e = canvas->viewMap.ToDeviceX(extreme);
  dc->SaveDC();
  dc->SelectPen(ToolPen(2));
  dc->VLine(h - 5, h + 5, e);
  // Under two pixels there is no room for an arrow, so only the tick and the number appear.
  if (std::abs(e - d) >= 2) {
    dc->MoveTo(d, h);
    dc->LineTo(e, h);
    // The head is at most 8 pixels long and never longer than the shaft; s points from the tip
    // back along the shaft. With d = 100 and e = 130, s is -1 and the head runs from (122, h - 4)
    // to the tip (130, h) and on to (122, h + 4).
    const int32_t head = std::min(8, std::abs(e - d));
    const int32_t s = e > d ? -1 : 1;
    dc->MoveTo(e + s * head, h - head / 2);
    dc->LineTo(e, h);
    dc->LineTo(e + s * head, h + head / 2);
  }
  // The sidebearing at that height.
  dc->SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
  // Both differences are positive while the outline lies inside the line: x = 600 with a right
  // extreme of 550 shows 50. An outline reaching past the line shows a negative number.
  if (mask == 2)
    dc->DrawNumber(d - 4, h - 8, x - rightExtreme, 1, 6);
  else
    dc->DrawNumber(d + 4, h - 8, leftExtreme - x, 0, 6);
  dc->RestoreDC();
}

int32_t MARGINTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking || !canvas->glyph) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = x;
  if (value2) *value2 = 0;
  // This is still the advance from before the drag, since the release has not written the new one
  // yet.
  const int32_t advance = canvas->glyph->metrics[layer][0];
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  info.x = x;
  // dx means different things for the two lines. With an advance of 600, the right line at 620
  // reports 20, the change in width; the left line at 20 reports 580, the width the release would
  // leave.
  info.dx = mask == 2 ? x - advance : advance - x;
  info.fields = 5;
  // The message carries the address of a local record, which is valid only until this method
  // returns.
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 1;
}

// ---- BASELINETOOL ------------------------------------------------------------------------

BASELINETOOL::BASELINETOOL(CEditWnd* owner, TOOL* lender, int32_t lineMask) : DRAGTOOL(owner, lender), mask(lineMask) {
  SendPanelCommand(2038, 1);
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  layer = MetricToolLayer(canvas);
  // The baseline (mask 4) keeps y = 0. A glyph without a vsb array counts as having its vertical
  // origin at 0.
  if (const GLYPH* g = canvas->glyph) {
    if (mask == 8) y = g->metrics[layer][1];
    if (mask == 16) y = g->vsb ? g->vsb[layer] : 0;
  }
  startY = y;
  BeginTracking();
}

void BASELINETOOL::InvalidateLine(int32_t at) { MetricInvalidateRow(canvas, canvas->viewMap.ToDeviceY(at), 4, 4); }

void BASELINETOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  TrackTo(y, MetricLineY(this, canvas, point));
}

void BASELINETOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) return;
  StopTracking();
  GLYPH* g = canvas->glyph;
  // As in MARGINTOOL, the glyph is written only here and only if the line really moved.
  if (g && y != startY) {
    ToolWillChange(canvas, 0);
    if (mask == 8) {
      g->metrics[layer][1] = Saturate16(y);
      InvalidateLine(0);
    } else if (mask == 16) {
      // The array is created on first use with one zeroed entry per layer. Zero is also what the
      // constructor assumes for a missing array, so the other layers keep their meaning.
      if (!g->vsb) {
        g->vsb = new int16_t[size_t(g->layers)]();
      }
      g->vsb[layer] = Saturate16(y);
      if (AfxGetOptionsOrDefaults().PaintJapanese)
        canvas->Invalidate();
      else
        InvalidateLine(0);
    } else {
      // The outline moves down by y; a set vertical advance shrinks with it.
      g->ClearTrueTypeData();
      // Example: y = 30 moves a node at height 0 to -30, and a vertical advance of 1000 becomes
      // 970. An advance of 0 counts as not set and must stay 0, hence the test on the next line.
      MetricShiftGlyph(canvas, layer, 0, -y);
      if (g->metrics[layer][1] != 0) g->metrics[layer][1] = Saturate16(g->metrics[layer][1] - y);
      canvas->Invalidate();
    }
  }
  FinishChanged();
}

// The glyph has not been changed yet, so restoring y drops the drag completely.
void BASELINETOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!tracking) return;
  StopTracking();
  y = startY;
  ReleaseCanvas();
  Finish();
}

void BASELINETOOL::Paint(AFXDC* dc) {
  if (tracking) DrawFullRow(dc, canvas, canvas->viewMap.ToDeviceY(y), ToolPen(5));
}

int32_t BASELINETOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = 0;
  if (value2) *value2 = y;
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  info.y = y;
  // dy repeats the distance from the zero line; it is not the distance from startY.
  info.dy = y;
  info.fields = 10;
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 2;
}

// ---- CARETTOOL ------------------------------------------------------------------------

CARETTOOL::CARETTOOL(CEditWnd* owner, TOOL* lender, int32_t index) : DRAGTOOL(owner, lender), caretIndex(index) {
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  layer = MetricToolLayer(canvas);
  const GLYPH* g = canvas->glyph;
  // Returning before BeginTracking leaves tracking off, and the mouse handlers take that as the
  // sign to finish. It also guarantees that caretIndex is valid, and not negative, whenever a drag
  // is running.
  if (!g || !g->otdata || index < 0 || index >= g->otdata->carets.count) return;
  x = startX = g->otdata->carets.data[index].value;
  BeginTracking();
}

// The reach of 40 pixels makes room for the two numbers Paint writes on either side of the line.
void CARETTOOL::InvalidateFeedback() { MetricInvalidateColumn(canvas, canvas->viewMap.ToDeviceX(x), 40); }

void CARETTOOL::OnLButtonDown(uint32_t, uint32_t) {
  if (!tracking) Finish();
}

void CARETTOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking) {
    Finish();
    return;
  }
  ClampPoint(&point);
  // Unlike MetricLineX this does not call SnapX, so a caret follows the mouse in plain font units,
  // within the same 10000 unit limit.
  const int32_t value = std::clamp(canvas->viewMap.ToFontX(CanvasH(point)), -10000, 10000);
  TrackTo(x, value);
}

void CARETTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) {
    Finish();
    return;
  }
  StopTracking();
  GLYPH* g = canvas->glyph;
  // The caret list is checked again because the index was only tested when the drag began. The
  // lower bound needs no second test.
  if (g && g->otdata && caretIndex < g->otdata->carets.count && x != startX) {
    g->otdata->carets.data[caretIndex].value = Saturate16(x);
    // Carets change without an undo step; the font must still count as
    // changed, or closing it would lose the move.
    if (canvas->font) canvas->font->SetModified(1);
  }
  FinishChanged();
}

void CARETTOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!tracking) {
    Finish();
    return;
  }
  StopTracking();
  x = startX;
  ReleaseCanvas();
  Finish();
}

void CARETTOOL::Paint(AFXDC* dc) {
  if (!tracking) return;
  const int32_t d = canvas->viewMap.ToDeviceX(x);
  DrawFullColumn(dc, canvas, d, ToolPen(4));
  Rect v;
  canvas->GetClientRect(&v);
  dc->SaveDC();
  dc->SetColors(RGB(255, 255, 255), RGB(128, 128, 128));
  // The caret's position goes on one side of the line and its number on the other. The number
  // counts from 1, so index 0 is shown as 1.
  dc->DrawNumber(d - 2, v.top + 1, x, 1, 6);
  dc->DrawNumber(d + 3, v.top + 1, caretIndex + 1, 0, 6);
  dc->RestoreDC();
}

int32_t CARETTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = x;
  if (value2) *value2 = 0;
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  info.x = x;
  // Here dx is the distance moved since the press, so it returns to 0 when the caret is back at
  // its start.
  info.dx = x - startX;
  info.fields = 5;
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 1;
}

// ---- HLINETOOL ------------------------------------------------------------------------

HLINETOOL::HLINETOOL(CEditWnd* owner, TOOL* lender, int32_t value, int32_t penNumber, int32_t id, int32_t lineFlags,
                     int32_t partnerValue)
    : DRAGTOOL(owner, lender), y(value), pen(penNumber), lineId(id), flags(lineFlags), partner(partnerValue) {
  // The tool works on a value handed in and gives the result to its parent; it writes nothing to
  // the glyph or font itself. The timer started here is stopped in OnLButtonUp.
  BeginTracking();
  StartTimer();
}

void HLINETOOL::InvalidateFeedback() { MetricInvalidateRow(canvas, canvas->viewMap.ToDeviceY(y), 9, 2); }

void HLINETOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  TrackTo(y, MetricLineY(this, canvas, point));
  // When the view has scrolled, the canvas is repainted at once so that the line keeps up with the
  // mouse.
  if (AutoScroll(point, false, false)) canvas->UpdateWindow();
}

void HLINETOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) return;
  StopTracking();
  ReleaseCanvas();
  // A line let go on a node's pixel row takes the node's exact height.
  if (const GLYPH* g = canvas->glyph) {
    const int32_t row = canvas->viewMap.ToDeviceY(y);
    const int32_t l = MetricToolLayer(canvas);
    // Nodes are compared by device row, so the catch is one pixel high at any zoom and covers more
    // font units the further the view is zoomed out. The first node in index order on that row
    // wins, even if another one is nearer to y.
    for (int i = 0; i < g->nodeCount; ++i) {
      const int32_t ny = g->GetNode(i)->Y(0, l, g->layers);
      if (canvas->viewMap.ToDeviceY(ny) == row) {
        y = ny;
        break;
      }
    }
  }
  StopTimer();
  const HLINERESULT result{lineId, y};
  // The parent decides what follows: the tool finishes itself if the report returns true or if
  // there is no parent. The result is a local, so the parent has to copy what it wants to keep.
  if (!parent || parent->OnChildReport(203, &result)) Finish();
}

void HLINETOOL::Paint(AFXDC* dc) {
  if (!tracking) return;
  const int32_t d = canvas->viewMap.ToDeviceY(y);
  DrawFullRow(dc, canvas, d, ToolPen(pen));
  Rect v;
  canvas->GetClientRect(&v);
  dc->SaveDC();
  dc->SetColors(RGB(255, 255, 255), RGB(128, 128, 128));
  dc->DrawNumber(v.left + 1, d - 7, y, 0, 6);
  dc->RestoreDC();
}

int32_t HLINETOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = 0;
  if (value2) *value2 = y;
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  info.y = y;
  info.fields = 2;
  // For a zone edge dy is the signed distance to the other edge: y = 720 with the partner at 700
  // gives 20. Other lines have no partner, so only the height is marked as valid.
  if (flags & 1) {
    info.dy = y - partner;
    info.fields = 10;
  }
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 2;
}

// ---- LINETOOL ------------------------------------------------------------------------

LINETOOL::LINETOOL(CEditWnd* owner, TOOL* lender, int16_t cursor, const uint32_t* startPoint, bool active)
    : DRAGTOOL(owner, lender) {
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  // Setting both ends to the same point gives a line of zero length until the mouse moves.
  if (startPoint) start = end = SnappedFontPointAt(*startPoint);
  cursorId = cursor;
  RefreshCursor();
  // An active tool takes the mouse at once. Otherwise the same three steps wait for the press in
  // OnLButtonDown.
  if (active) {
    tracking = 1;
    canvas->SetCapture();
    StartTimer();
  }
}

void LINETOOL::InvalidateFeedback() {
  // The end may lie on any side of the start, so the corners are sorted with min and max before
  // the margin for the pen is added.
  const int32_t ax = canvas->viewMap.ToDeviceX(PackedX(start)), ay = canvas->viewMap.ToDeviceY(PackedY(start));
  const int32_t bx = canvas->viewMap.ToDeviceX(PackedX(end)), by = canvas->viewMap.ToDeviceY(PackedY(end));
  canvas->InvalidateClientArea(Rect{Saturate16(std::min(ay, by) - 2), Saturate16(std::min(ax, bx) - 2),
                                    Saturate16(std::max(ay, by) + 3), Saturate16(std::max(ax, bx) + 3)});
}

void LINETOOL::OnLButtonDown(uint32_t mouse, uint32_t point) {
  // A further press while the line is being drawn does not move its start; it only marks the line
  // for redrawing.
  if (tracking) {
    InvalidateFeedback();
    return;
  }
  Rect client;
  canvas->GetClientRect(&client);
  const int32_t h = CanvasH(point), v = CanvasV(point);
  // A press outside the client area ends the tool instead of starting a line. The right and bottom
  // edges already count as outside.
  if (h < client.left || h >= client.right || v < client.top || v >= client.bottom) {
    Finish();
    return;
  }
  // A start set by a click snaps only with Command.
  start = mouse & kToolCommandKey ? SnappedFontPointAt(point) : FontPointAt(point);
  end = start;
  InvalidateFeedback();
  tracking = 1;
  canvas->SetCapture();
  StartTimer();
}

void LINETOOL::OnMouseMove(uint32_t mouse, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  // Command works the other way round than at the press: the moving end snaps unless Command is
  // held. With Shift the angle step is 45 degrees, or 90 if Command is held as well.
  uint32_t p = mouse & kToolCommandKey ? FontPointAt(point) : SnappedFontPointAt(point);
  if (mouse & kToolShiftKey)
    p = SnapAngle(start, p, mouse & kToolCommandKey ? std::numbers::pi / 2 : std::numbers::pi / 4);
  TrackTo(end, p);
  if (AutoScroll(point, false, false)) canvas->UpdateWindow();
}

void LINETOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) return;
  StopTracking();
  ReleaseCanvas();
  StopTimer();
  const VECTOR line(LONGPOINT{PackedX(start), PackedY(start)}, LONGPOINT{PackedX(end), PackedY(end)});
  // A line of zero length is reported like any other, so the parent has to deal with equal end
  // points.
  if (!parent || parent->OnChildReport(201, &line)) Finish();
}

void LINETOOL::Paint(AFXDC* dc) {
  if (!tracking) return;
  Rect v;
  canvas->GetClientRect(&v);
  dc->SaveDC(true);
  dc->SelectPen(ToolPen(0));
  dc->MoveTo(canvas->viewMap.ToDeviceX(PackedX(start)), canvas->viewMap.ToDeviceY(PackedY(start)));
  dc->LineTo(canvas->viewMap.ToDeviceX(PackedX(end)), canvas->viewMap.ToDeviceY(PackedY(end)));
  dc->RestoreDC();
}

int32_t LINETOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = PackedX(end);
  if (value2) *value2 = PackedY(end);
  METERINFO info;
  MeasureLine(start, end, &info,
              canvas->glyph ? PackShortPoint(canvas->glyph->rpoint[0], canvas->glyph->rpoint[1]) : 0);
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 3;
}
