// The measurement tool.
#include "tools/measure_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

#include "base/rounding.h"
#include "framework/settings/options.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "tools/metric_line_tools.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

int32_t MeterRound(double v) { return int32_t(std::ceil(v - 0.5)); }

TOOL* MakeMeter(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t point) {
  // With a parent the canvas lends itself for one measurement from the
  // press point; without one this is the main tool.
  return parent ? new METERTOOL(canvas, parent, &point) : new METERTOOL(canvas, nullptr, nullptr);
}

}  // namespace

METERTOOL::METERTOOL(CEditWnd* owner, TOOL* lender, const uint32_t* startPoint) : DRAGTOOL(owner, lender) {
  cursorId = 128;
  RefreshCursor();
  frame = canvas->Frame();
  if (AfxGetOptionsOrDefaults().ShowMeterPanel && frame) frame->SendMessage(kMsgPanelCommand, 2010, 0);
  if (startPoint) {
    temporary = 1;
    Begin(*startPoint);
  }
}

void METERTOOL::ChooseCursor() {
  cursorId = !tracking ? 128 : hitParam == 1.0 ? cursorNode : hitParam >= 0.0 ? cursorSegment : 128;
}

void METERTOOL::SendMeasurement() {
  MeasureLine(start, end, &record,
              canvas->glyph ? PackShortPoint(canvas->glyph->rpoint[0], canvas->glyph->rpoint[1]) : 0);
  if (frame) frame->SendMessage(kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&record));
}

void METERTOOL::InvalidateFeedback() {
  const VIEWMAP& m = canvas->viewMap;
  const int32_t ax = m.ToDeviceX(PackedX(start)), ay = m.ToDeviceY(PackedY(start));
  const int32_t bx = m.ToDeviceX(PackedX(end)), by = m.ToDeviceY(PackedY(end));
  // The ticks, the arrow head and the length box beside the end.
  const int32_t reach = 50;
  canvas->InvalidateClientArea(Rect{Saturate16(std::min(ay, by) - reach), Saturate16(std::min(ax, bx) - reach),
                                    Saturate16(std::max(ay, by) + reach), Saturate16(std::max(ax, bx) + reach)});
}

void METERTOOL::Begin(uint32_t point) {
  if (!canvas->HasGlyph() || tracking) return;
  GLYPH* g = canvas->glyph;
  int part = -1;
  double t = 1.0;
  const int node = HitTest(g, &canvas->drawParams, AfxGetOptionsOrDefaults().EditHitDistance,
                           PackShortPoint(CanvasH(point), CanvasV(point)), kHitNodes | kHitSegments, &part, &t, -1);
  direction[0] = direction[1] = 0;
  uint32_t p;
  if (node < 0) {
    p = SnappedFontPointAt(point, kSnapNodes);
    onSegment = 0;
  } else {
    onSegment = t != 1.0;
    const int layer = std::clamp(canvas->drawParams.layer, 0, g->layers - 1);
    p = g->PointOnSegment(layer, nullptr, node, part == 3 ? 3 : std::max(part, 0), t, direction);
  }
  canvas->SetCapture();
  StartTimer();
  tracking = 1;
  lineShown = 0;
  start = end = p;
  SendMeasurement();
}

void METERTOOL::Stop() {
  tracking = 0;
  StopTimer();
  ReleaseCanvas();
  hitParam = -1.0;
  InvalidateFeedback();
  lineShown = 0;
}

void METERTOOL::OnLButtonDown(uint32_t, uint32_t point) {
  rightDrag = 0;
  Begin(point);
}

void METERTOOL::OnRButtonDown(uint32_t, uint32_t point) {
  if (!canvas->HasGlyph() || tracking) return;
  rightDrag = 1;
  Begin(point);
}

void METERTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  uint32_t p = SnappedFontPointAt(point, kSnapNodes);
  int part = -1;
  double t = 1.0;
  const int node = HitTest(canvas->glyph, &canvas->drawParams, AfxGetOptionsOrDefaults().EditHitDistance,
                           PackShortPoint(CanvasH(point), CanvasV(point)), kHitNodes | kHitSegments, &part, &t, -1);
  hitParam = node >= 0 ? t : -1.0;
  ChooseCursor();
  RefreshCursor();
  if (flags & kToolShiftKey) {
    if (onSegment) {
      // Along the outline's direction at the start.
      const double s = direction[0] * (PackedX(p) - PackedX(start)) + direction[1] * (PackedY(p) - PackedY(start));
      p = PackShortPoint(Saturate16(MeterRound(PackedX(start) + s * direction[0])),
                         Saturate16(MeterRound(PackedY(start) + s * direction[1])));
    } else {
      p = SnapAngle(start, p, 0.2617993877991);
    }
  }
  if (p == end) return;
  InvalidateFeedback();
  end = p;
  lineShown = 1;
  InvalidateFeedback();
  const int32_t dx = canvas->viewMap.ToDeviceX(PackedX(end)), dy = canvas->viewMap.ToDeviceY(PackedY(end));
  AutoScroll(PackCanvasPoint(dx, dy), false, false);
  canvas->UpdateWindow();
  SendMeasurement();
}

void METERTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking || rightDrag) return;
  Stop();
  if (temporary) Finish();
}

void METERTOOL::OnRButtonUp(uint32_t, uint32_t point) {
  if (!tracking || !rightDrag) return;
  rightDrag = 0;
  StopTimer();
  ReleaseCanvas();
  hitParam = -1.0;
  TOOLMENUREQUEST request;
  request.point = point;
  if (end == start) {
    // No drag: the canvas's own menu, as for any tool.
    Stop();
    ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
    return;
  }
  // The measurement stays for the menu's commands.
  request.menu = IDR_TOOL_METER;
  request.submenu = 0;
  request.own = 1;
  ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
}

void METERTOOL::OnMenuPopup() {
  if (tracking) Stop();
}

void METERTOOL::GetOptionState(uint32_t id, bool* enabled, bool* checked) {
  const int32_t dx = PackedX(end) - PackedX(start), dy = PackedY(end) - PackedY(start);
  bool on = false;
  switch (id) {
    case ID_METERMENU_SETLEFTSIDEBEARING:
    case ID_METERMENU_SETRIGHTSIDEBEARING:
    case ID_METERMENU_ADDANCHOR:
    case ID_METERMENU_ADDSLANTEDGUIDELINE:
    case ID_CANCEL:
      on = true;
      break;
    case ID_METERMENU_ADDH_100:
    case ID_METERMENU_ADDH_50:
    case ID_METERMENU_ADDH_200:
      on = dy != 0;
      break;
    case ID_METERMENU_ADDV_100:
    case ID_METERMENU_ADDV_50:
    case ID_METERMENU_ADDV_200:
      on = dx != 0;
      break;
    case ID_METERMENU_ADDB_100:
    case ID_METERMENU_ADDB_50:
    case ID_METERMENU_ADDB_200:
      on = dx != 0 && dy != 0;
      break;
    default:
      return TOOL::GetOptionState(id, enabled, checked);
  }
  if (enabled) *enabled = on;
  if (checked) *checked = false;
}

void METERTOOL::AddGuides(bool horizontal, bool vertical, int32_t x, int32_t y) {
  GLYPH* g = canvas->glyph;
  GLYPHGUIDES* guides = g->GetGuides();
  std::vector<SHINT> values(size_t(g->layers));
  if (horizontal) {
    std::fill(values.begin(), values.end(), SHINT{Saturate16(y), 0});
    guides->AddGuide(1, values.data());
  }
  if (vertical) {
    std::fill(values.begin(), values.end(), SHINT{Saturate16(x), 0});
    guides->AddGuide(2, values.data());
  }
}

void METERTOOL::OnCommand(uint32_t id, int32_t) {
  GLYPH* g = canvas->glyph;
  if (!g || id < ID_METERMENU_SETLEFTSIDEBEARING || id > ID_METERMENU_ADDV_50) return;
  const int32_t sx = PackedX(start), sy = PackedY(start), ex = PackedX(end), ey = PackedY(end);
  const int32_t dx = ex - sx, dy = ey - sy;
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, g->layers - 1);
  g->GetGuides();
  ToolWillChange(canvas);
  switch (id) {
    case ID_METERMENU_SETLEFTSIDEBEARING: {
      EXARRAY<int> changed;
      g->Shift(layer, PackShortPoint(-ex, 0), 0, canvas->font ? canvas->font->glyphs : nullptr, &changed);
      g->metrics[layer][0] = Saturate16(g->metrics[layer][0] - ex);
      for (int i = 0; i < changed.count; ++i) GLYPHCHANGE::End(canvas->font, changed.data[i], canvas);
      break;
    }
    case ID_METERMENU_SETRIGHTSIDEBEARING:
      g->metrics[layer][0] = Saturate16(ex);
      break;
    case ID_METERMENU_ADDANCHOR: {
      OTGLYPHDATA* ot = g->GetOTData();
      if (!(canvas->viewFlags & kViewOpenType)) {
        canvas->viewFlags |= kViewOpenType;
        SendPanelCommand(2013, 0);
      }
      char name[64];
      std::snprintf(name, sizeof name, "anchor%d", int(ot->anchors.count));
      if (OTANCHOR* a = ot->AddAnchor(name)) {
        for (int l = 0; l < std::min(g->layers, 16); ++l) {
          a->positions[l][0] = ex;
          a->positions[l][1] = ey;
        }
        a->x.value = Saturate16(ex);
        a->y.value = Saturate16(ey);
      }
      ToolChanged(canvas);
      SendPanelCommand(2015, reinterpret_cast<LPARAM>(frame));
      UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
      canvas->Invalidate();
      return;
    }
    case ID_METERMENU_ADDH_100:
      AddGuides(true, false, 0, ey);
      break;
    case ID_METERMENU_ADDH_50:
      AddGuides(true, false, 0, sy + dy / 2);
      break;
    case ID_METERMENU_ADDH_200:
      AddGuides(true, false, 0, sy + 2 * dy);
      break;
    case ID_METERMENU_ADDV_100:
      AddGuides(false, true, ex, 0);
      break;
    case ID_METERMENU_ADDV_50:
      AddGuides(false, true, sx + dx / 2, 0);
      break;
    case ID_METERMENU_ADDV_200:
      AddGuides(false, true, sx + 2 * dx, 0);
      break;
    case ID_METERMENU_ADDB_100:
      AddGuides(true, true, ex, ey);
      break;
    case ID_METERMENU_ADDB_50:
      AddGuides(true, true, sx + dx / 2, sy + dy / 2);
      break;
    case ID_METERMENU_ADDB_200:
      AddGuides(true, true, sx + 2 * dx, sy + 2 * dy);
      break;
    case ID_METERMENU_ADDSLANTEDGUIDELINE: {
      MeasureLine(start, end, &record);
      const double a = record.angle;
      std::vector<SHINT> values(size_t(g->layers));
      const int kind = std::abs(a) <= 45 || std::abs(a) >= 135 ? 1 : 2;
      const double k = std::tan((kind == 1 ? a : 90 - a) * std::numbers::pi / 180);
      const int32_t slope = std::clamp(MeterRound(k * 10000), -10000, 10000);
      const int32_t position = kind == 1 ? ey - MeterRound(ex * k) : ex - MeterRound(ey * k);
      std::fill(values.begin(), values.end(), SHINT{Saturate16(position), Saturate16(slope)});
      g->guides->AddGuide(kind, values.data());
      if (OPTIONS* o = AfxGetOptions()) o->GuideSlope[kind - 1] = slope;
      break;
    }
    default:
      break;
  }
  canvas->Invalidate();
  ToolChanged(canvas);
}

void METERTOOL::Paint(AFXDC* dc) {
  if (!tracking || end == start) return;
  const VIEWMAP& m = canvas->viewMap;
  const int32_t ax = m.ToDeviceX(PackedX(start)), ay = m.ToDeviceY(PackedY(start));
  const int32_t bx = m.ToDeviceX(PackedX(end)), by = m.ToDeviceY(PackedY(end));
  const double len = std::hypot(double(bx - ax), double(by - ay));
  dc->SaveDC(true);
  dc->SelectPen(ToolPen(13));
  dc->MoveTo(ax, ay);
  dc->LineTo(bx, by);
  if (len >= 1) {
    const double ux = (bx - ax) / len, uy = (by - ay) / len;
    // Ticks across both ends, and the arrow head at the end.
    for (const auto& [px, py] : {std::pair{ax, ay}, std::pair{bx, by}}) {
      dc->MoveTo(px - int32_t(std::lround(uy * 5)), py + int32_t(std::lround(ux * 5)));
      dc->LineTo(px + int32_t(std::lround(uy * 5)), py - int32_t(std::lround(ux * 5)));
    }
    const double hx = bx - ux * 10, hy = by - uy * 10;
    dc->MoveTo(int32_t(std::lround(hx - uy * 4)), int32_t(std::lround(hy + ux * 4)));
    dc->LineTo(bx, by);
    dc->LineTo(int32_t(std::lround(hx + uy * 4)), int32_t(std::lround(hy - ux * 4)));
  }
  dc->RestoreDC();
  METERINFO now;
  MeasureLine(start, end, &now);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", now.length);
  // The length beside the end, on the side away from the line, kept in
  // the view.
  Rect v;
  canvas->GetClientRect(&v);
  const double ux = len >= 1 ? (bx - ax) / len : 1.0, uy = len >= 1 ? (by - ay) / len : 0.0;
  int32_t cx = bx + int32_t(std::lround(-uy * 16)), cy = by + int32_t(std::lround(ux * 16));
  if (cx < v.left + 25 || cx > v.right - 25 || cy < v.top + 8 || cy > v.bottom - 8) {
    cx = bx + int32_t(std::lround(uy * 16));
    cy = by - int32_t(std::lround(ux * 16));
  }
  const LONGRECT box(cx - 24, cy - 7, cx + 24, cy + 7);
  dc->SaveDC();
  if (TextTraitsRecord* font = StockFont(1)) dc->SelectFont(font);
  PixPatBrush* back = CreateSolidBrushCopy(RGB(240, 240, 240));
  dc->FillRect(box, back);
  DeleteBrushObject(back);
  dc->SetColors(RGB(0, 0, 0), RGB(240, 240, 240));
  dc->DrawTextInRect(box, text, 1, 0);
  dc->RestoreDC();
}

int32_t METERTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = PackedX(end);
  if (value2) *value2 = PackedY(end);
  SendMeasurement();
  return 3;
}

void RegisterMeasureTool() { RegisterToolMaker(ToolMakerKind::kMeasurement, MakeMeter); }
