// The metric line sub-tools.
#include "tools/metric_line_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/curve.h"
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

int16_t MetricClamp(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }
int16_t MetricShort(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

// A vertical strip of the client area around device column d (a number
// beside the line included).
void MetricInvalidateColumn(CEditWnd* canvas, int32_t d, int32_t reach) {
  Rect client;
  canvas->GetClientRect(&client);
  Rect r = client;
  r.left = MetricShort(d - reach);
  r.right = MetricShort(d + reach + 1);
  canvas->InvalidateClientArea(r);
}

void MetricInvalidateRow(CEditWnd* canvas, int32_t d, int32_t above, int32_t below) {
  Rect client;
  canvas->GetClientRect(&client);
  Rect r = client;
  r.top = MetricShort(d - above);
  r.bottom = MetricShort(d + below + 1);
  canvas->InvalidateClientArea(r);
}

void MetricReleaseCanvas(CEditWnd* canvas) {
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
}

int32_t MetricToolLayer(const CEditWnd* canvas) {
  const int32_t l = std::max(canvas->drawParams.layer, 0);
  return canvas->glyph ? std::min(l, canvas->glyph->layers - 1) : l;
}

// The glyph moved by (dx, dy) in one layer with what is attached to it;
// the glyphs that use it are announced so that they are redrawn.
void MetricShiftGlyph(CEditWnd* canvas, int32_t layer, int32_t dx, int32_t dy) {
  EXARRAY<int> changed;
  canvas->glyph->Shift(layer, PackShortPoint(dx, dy), 0, canvas->font ? canvas->font->glyphs : nullptr, &changed);
  for (int i = 0; i < changed.count; ++i) GLYPHCHANGE::End(canvas->font, changed.data[i], canvas);
}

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

// Snapping of a free point as the point tools snap: font lines, then the
// glyph's own snap targets.
uint32_t MetricSnapFreePoint(TOOL* tool, CEditWnd* canvas, uint32_t fontPoint, uint32_t canvasPoint,
                             int32_t extraFlags) {
  tool->SnapToFontLines(&fontPoint, canvasPoint);
  if (canvas->HasGlyph())
    SnapPoint(canvas->glyph, &canvas->drawParams, AfxGetOptionsOrDefaults().EditHitDistance,
              int(canvas->snapFlags) | extraFlags, &fontPoint, canvas->font->guides, nullptr, nullptr);
  return fontPoint;
}

uint32_t MetricFontPoint(const CEditWnd* canvas, uint32_t point) {
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  return PackShortPoint(MetricClamp(int32_t(f.x)), MetricClamp(int32_t(f.y)));
}

}  // namespace

void MeasureLine(uint32_t a, uint32_t b, METERINFO* info, uint32_t origin) {
  if (!info) return;
  info->originX = PackedX(origin);
  info->originY = PackedY(origin);
  info->x = PackedX(b);
  info->y = PackedY(b);
  info->dx = PackedX(b) - PackedX(a);
  info->dy = PackedY(b) - PackedY(a);
  if (info->dx == 0)
    info->angle = info->dy > 0 ? 90.0 : info->dy < 0 ? -90.0 : 0.0;
  else
    info->angle = std::atan2(double(info->dy), double(info->dx)) * 180.0 / std::numbers::pi;
  info->length = std::hypot(double(info->dx), double(info->dy));
  info->fields = 63;
}

// ---- MARGINTOOL ------------------------------------------------------------------------

MARGINTOOL::MARGINTOOL(CEditWnd* owner, TOOL* lender, int32_t lineMask) : TOOL(owner, lender), mask(lineMask) {
  ToolSendToMain(kMsgToolPanelShow, 2038, 1);
  ToolSendToMain(kMsgToolProperties, 0, reinterpret_cast<LPARAM>(canvas));
  layer = MetricToolLayer(canvas);
  if (GLYPH* g = canvas->glyph) {
    x = mask == 2 ? g->metrics[layer][0] : 0;
    const EXARRAY<GLYPH*>* glyphs = canvas->font ? canvas->font->glyphs : nullptr;
    g->GetBoundingBox(layer, &box, glyphs);
    const int32_t height = canvas->font ? canvas->font->measurement : 0;
    int minX = 1000000, maxX = -1000000;
    if (g->MeasureExtremes(layer, height, &minX, &maxX, glyphs, AfxGetOptionsOrDefaults())) {
      leftExtreme = minX;
      rightExtreme = maxX;
    }
  }
  startX = x;
  ChooseCursor();
  RefreshCursor();
  tracking = 1;
  canvas->SetCapture();
  InvalidateLine();
}

MARGINTOOL::~MARGINTOOL() { MetricReleaseCanvas(canvas); }

void MARGINTOOL::InvalidateLine() {
  MetricInvalidateColumn(canvas, canvas->viewMap.ToDeviceX(x), 2);
  // The tick, arrow and number at the measurement height.
  const int32_t h = canvas->font ? canvas->viewMap.ToDeviceY(canvas->font->measurement) : 0;
  const int32_t d = canvas->viewMap.ToDeviceX(x);
  const int32_t e = canvas->viewMap.ToDeviceX(mask == 2 ? rightExtreme : leftExtreme);
  if (std::abs(e) < 100000)
    canvas->InvalidateClientArea(Rect{MetricShort(h - 20), MetricShort(std::min(d, e) - 60), MetricShort(h + 8),
                                      MetricShort(std::max(d, e) + 60)});
}

void MARGINTOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  int32_t value = canvas->viewMap.ToFontX(CanvasH(point));
  SnapX(&value, false, point);
  value = std::clamp(value, -10000, 10000);
  if (value == x) return;
  InvalidateLine();
  x = value;
  InvalidateLine();
}

void MARGINTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) return;
  tracking = 0;
  InvalidateLine();
  GLYPH* g = canvas->glyph;
  if (g && x != startX) {
    g->ClearTrueTypeData();
    if (mask == 2) {
      ToolWillChange(canvas, 0);
      g->metrics[layer][0] = MetricClamp(x);
      if (canvas->viewFlags & kViewNeighbours)
        canvas->Invalidate();
      else
        MetricInvalidateColumn(canvas, canvas->viewMap.ToDeviceX(startX), 2);
    } else {
      // The outline moves by -x and the advance shrinks by x: the right
      // sidebearing stays as it was.
      ToolWillChange(canvas, 10002);
      MetricShiftGlyph(canvas, layer, -x, 0);
      g->metrics[layer][0] = MetricClamp(g->metrics[layer][0] - x);
      canvas->Invalidate();
    }
  }
  MetricReleaseCanvas(canvas);
  ToolChanged(canvas);
  Finish();
}

void MARGINTOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!tracking) return;
  tracking = 0;
  InvalidateLine();
  x = startX;
  InvalidateLine();
  MetricReleaseCanvas(canvas);
  Finish();
}

void MARGINTOOL::Paint(AFXDC* dc) {
  if (!tracking) return;
  const int32_t d = canvas->viewMap.ToDeviceX(x);
  DrawFullColumn(dc, canvas, d, ToolPen(5));
  const int32_t extreme = mask == 2 ? rightExtreme : leftExtreme;
  if (!canvas->font || extreme == 1000000 || extreme == -1000000) return;
  const int32_t h = canvas->viewMap.ToDeviceY(canvas->font->measurement);
  const int32_t e = canvas->viewMap.ToDeviceX(extreme);
  dc->SaveDC();
  dc->SelectPen(ToolPen(2));
  dc->VLine(h - 5, h + 5, e);
  if (std::abs(e - d) >= 2) {
    dc->MoveTo(d, h);
    dc->LineTo(e, h);
    const int32_t head = std::min(8, std::abs(e - d));
    const int32_t s = e > d ? -1 : 1;
    dc->MoveTo(e + s * head, h - head / 2);
    dc->LineTo(e, h);
    dc->LineTo(e + s * head, h + head / 2);
  }
  // The sidebearing at that height.
  dc->SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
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
  const int32_t advance = canvas->glyph->metrics[layer][0];
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  info.x = x;
  info.dx = mask == 2 ? x - advance : advance - x;
  info.fields = 5;
  ToolSendToFrame(canvas, kMsgToolMeter, 1, reinterpret_cast<LPARAM>(&info));
  return 1;
}

// ---- BASELINETOOL ------------------------------------------------------------------------

BASELINETOOL::BASELINETOOL(CEditWnd* owner, TOOL* lender, int32_t lineMask) : TOOL(owner, lender), mask(lineMask) {
  ToolSendToMain(kMsgToolPanelShow, 2038, 1);
  ToolSendToMain(kMsgToolProperties, 0, reinterpret_cast<LPARAM>(canvas));
  layer = MetricToolLayer(canvas);
  if (const GLYPH* g = canvas->glyph) {
    if (mask == 8) y = g->metrics[layer][1];
    if (mask == 16) y = g->vsb ? g->vsb[layer] : 0;
  }
  startY = y;
  ChooseCursor();
  RefreshCursor();
  tracking = 1;
  canvas->SetCapture();
  InvalidateLine(y);
}

BASELINETOOL::~BASELINETOOL() { MetricReleaseCanvas(canvas); }

void BASELINETOOL::InvalidateLine(int32_t at) { MetricInvalidateRow(canvas, canvas->viewMap.ToDeviceY(at), 4, 4); }

void BASELINETOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  int32_t value = canvas->viewMap.ToFontY(CanvasV(point));
  SnapY(&value, false, point);
  value = std::clamp(value, -10000, 10000);
  if (value == y) return;
  InvalidateLine(y);
  y = value;
  InvalidateLine(y);
}

void BASELINETOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) return;
  InvalidateLine(y);
  tracking = 0;
  GLYPH* g = canvas->glyph;
  if (g && y != startY) {
    ToolWillChange(canvas, 0);
    if (mask == 8) {
      g->metrics[layer][1] = MetricClamp(y);
      InvalidateLine(0);
    } else if (mask == 16) {
      if (!g->vsb) {
        g->vsb = new int16_t[size_t(g->layers)]();
      }
      g->vsb[layer] = MetricClamp(y);
      if (AfxGetOptionsOrDefaults().PaintJapanese)
        canvas->Invalidate();
      else
        InvalidateLine(0);
    } else {
      // The outline moves down by y; a set vertical advance shrinks with it.
      g->ClearTrueTypeData();
      MetricShiftGlyph(canvas, layer, 0, -y);
      if (g->metrics[layer][1] != 0) g->metrics[layer][1] = MetricClamp(g->metrics[layer][1] - y);
      canvas->Invalidate();
    }
  }
  MetricReleaseCanvas(canvas);
  ToolChanged(canvas);
  Finish();
}

void BASELINETOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!tracking) return;
  tracking = 0;
  InvalidateLine(y);
  y = startY;
  MetricReleaseCanvas(canvas);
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
  info.dy = y;
  info.fields = 10;
  ToolSendToFrame(canvas, kMsgToolMeter, 1, reinterpret_cast<LPARAM>(&info));
  return 2;
}

// ---- CARETTOOL ------------------------------------------------------------------------

CARETTOOL::CARETTOOL(CEditWnd* owner, TOOL* lender, int32_t index) : TOOL(owner, lender), caretIndex(index) {
  ToolSendToMain(kMsgToolProperties, 0, reinterpret_cast<LPARAM>(canvas));
  layer = MetricToolLayer(canvas);
  const GLYPH* g = canvas->glyph;
  if (!g || !g->otdata || index < 0 || index >= g->otdata->carets.count) return;
  x = startX = g->otdata->carets.data[index].value;
  ChooseCursor();
  RefreshCursor();
  tracking = 1;
  canvas->SetCapture();
  InvalidateLine();
}

CARETTOOL::~CARETTOOL() { MetricReleaseCanvas(canvas); }

void CARETTOOL::InvalidateLine() { MetricInvalidateColumn(canvas, canvas->viewMap.ToDeviceX(x), 40); }

void CARETTOOL::OnLButtonDown(uint32_t, uint32_t) {
  if (!tracking) Finish();
}

void CARETTOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking) {
    Finish();
    return;
  }
  ClampPoint(&point);
  const int32_t value = std::clamp(canvas->viewMap.ToFontX(CanvasH(point)), -10000, 10000);
  if (value == x) return;
  InvalidateLine();
  x = value;
  InvalidateLine();
}

void CARETTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) {
    Finish();
    return;
  }
  tracking = 0;
  InvalidateLine();
  GLYPH* g = canvas->glyph;
  if (g && g->otdata && caretIndex < g->otdata->carets.count && x != startX) {
    g->otdata->carets.data[caretIndex].value = MetricClamp(x);
    // Carets change without an undo step; the font must still count as
    // changed, or closing it would lose the move.
    if (canvas->font) canvas->font->SetModified(1);
  }
  MetricReleaseCanvas(canvas);
  ToolChanged(canvas);
  Finish();
}

void CARETTOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!tracking) {
    Finish();
    return;
  }
  tracking = 0;
  InvalidateLine();
  x = startX;
  MetricReleaseCanvas(canvas);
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
  info.dx = x - startX;
  info.fields = 5;
  ToolSendToFrame(canvas, kMsgToolMeter, 1, reinterpret_cast<LPARAM>(&info));
  return 1;
}

// ---- HLINETOOL ------------------------------------------------------------------------

HLINETOOL::HLINETOOL(CEditWnd* owner, TOOL* lender, int32_t value, int32_t penNumber, int32_t id, int32_t lineFlags,
                     int32_t partnerValue)
    : TOOL(owner, lender), y(value), pen(penNumber), lineId(id), flags(lineFlags), partner(partnerValue) {
  ChooseCursor();
  RefreshCursor();
  tracking = 1;
  InvalidateLine();
  canvas->SetCapture();
  StartTimer();
}

HLINETOOL::~HLINETOOL() { MetricReleaseCanvas(canvas); }

void HLINETOOL::InvalidateLine() { MetricInvalidateRow(canvas, canvas->viewMap.ToDeviceY(y), 9, 2); }

void HLINETOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  int32_t value = canvas->viewMap.ToFontY(CanvasV(point));
  SnapY(&value, false, point);
  value = std::clamp(value, -10000, 10000);
  if (value != y) {
    InvalidateLine();
    y = value;
    InvalidateLine();
  }
  if (AutoScroll(point, false, false)) canvas->UpdateWindow();
}

void HLINETOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) return;
  InvalidateLine();
  tracking = 0;
  MetricReleaseCanvas(canvas);
  // A line let go on a node's pixel row takes the node's exact height.
  if (const GLYPH* g = canvas->glyph) {
    const int32_t row = canvas->viewMap.ToDeviceY(y);
    const int32_t l = MetricToolLayer(canvas);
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
  if (flags & 1) {
    info.dy = y - partner;
    info.fields = 10;
  }
  ToolSendToFrame(canvas, kMsgToolMeter, 1, reinterpret_cast<LPARAM>(&info));
  return 2;
}

// ---- LINETOOL ------------------------------------------------------------------------

LINETOOL::LINETOOL(CEditWnd* owner, TOOL* lender, int16_t cursor, const uint32_t* startPoint, bool active)
    : TOOL(owner, lender) {
  ToolSendToMain(kMsgToolProperties, 0, reinterpret_cast<LPARAM>(canvas));
  if (startPoint) start = end = MetricSnapFreePoint(this, canvas, MetricFontPoint(canvas, *startPoint), *startPoint, 0);
  cursorId = cursor;
  RefreshCursor();
  if (active) {
    tracking = 1;
    canvas->SetCapture();
    StartTimer();
  }
}

LINETOOL::~LINETOOL() { MetricReleaseCanvas(canvas); }

uint32_t LINETOOL::SnappedPoint(uint32_t point) {
  return MetricSnapFreePoint(this, canvas, MetricFontPoint(canvas, point), point, 0);
}

void LINETOOL::InvalidateLine() {
  const int32_t ax = canvas->viewMap.ToDeviceX(PackedX(start)), ay = canvas->viewMap.ToDeviceY(PackedY(start));
  const int32_t bx = canvas->viewMap.ToDeviceX(PackedX(end)), by = canvas->viewMap.ToDeviceY(PackedY(end));
  canvas->InvalidateClientArea(Rect{MetricShort(std::min(ay, by) - 2), MetricShort(std::min(ax, bx) - 2),
                                    MetricShort(std::max(ay, by) + 3), MetricShort(std::max(ax, bx) + 3)});
}

void LINETOOL::OnLButtonDown(uint32_t mouse, uint32_t point) {
  if (tracking) {
    InvalidateLine();
    return;
  }
  Rect client;
  canvas->GetClientRect(&client);
  const int32_t h = CanvasH(point), v = CanvasV(point);
  if (h < client.left || h >= client.right || v < client.top || v >= client.bottom) {
    Finish();
    return;
  }
  // A start set by a click snaps only with Command.
  start = mouse & kToolCommandKey ? SnappedPoint(point) : MetricFontPoint(canvas, point);
  end = start;
  InvalidateLine();
  tracking = 1;
  canvas->SetCapture();
  StartTimer();
}

void LINETOOL::OnMouseMove(uint32_t mouse, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  uint32_t p = mouse & kToolCommandKey ? MetricFontPoint(canvas, point) : SnappedPoint(point);
  if (mouse & kToolShiftKey)
    p = SnapAngle(start, p, mouse & kToolCommandKey ? std::numbers::pi / 2 : std::numbers::pi / 4);
  if (p != end) {
    InvalidateLine();
    end = p;
    InvalidateLine();
  }
  if (AutoScroll(point, false, false)) canvas->UpdateWindow();
}

void LINETOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) return;
  InvalidateLine();
  tracking = 0;
  MetricReleaseCanvas(canvas);
  StopTimer();
  const VECTOR line(LONGPOINT{PackedX(start), PackedY(start)}, LONGPOINT{PackedX(end), PackedY(end)});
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
  ToolSendToFrame(canvas, kMsgToolMeter, 1, reinterpret_cast<LPARAM>(&info));
  return 3;
}
