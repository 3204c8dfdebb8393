// The zero point, anchor and position sub-tools.
#include "tools/point_tools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numbers>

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
#include "platform/carbon/cursors.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// The area of a marker and its label around a device point.
void PointInvalidateAround(CEditWnd* canvas, int32_t h, int32_t v, int32_t left, int32_t top, int32_t right,
                           int32_t bottom) {
  // Rect takes top, left, bottom, right in 16 bits, so far-off points at high zoom are saturated
  // instead of wrapping. The 1 is added because the right and bottom edges are exclusive: h 100, v
  // 50 and margins of 6 give 44, 94, 57, 107.
  canvas->InvalidateClientArea(
      Rect{Saturate16(v - top), Saturate16(h - left), Saturate16(v + bottom + 1), Saturate16(h + right + 1)});
}

// The cross through a point across the client area, black on grey.
void PointDrawCross(AFXDC* dc, CEditWnd* canvas, int32_t h, int32_t v) {
  // Tests the same preference as the InvalidateFeedback methods that repaint the whole canvas, so
  // lines that reach across the window are also erased.
  if (!AfxGetOptionsOrDefaults().EditShowCross) return;
  Rect c;
  canvas->GetClientRect(&c);
  dc->SaveDC();
  dc->SelectPen(ToolPen(0));
  dc->SetColors(RGB(0, 0, 0), RGB(128, 128, 128));
  dc->HLine(c.left, c.right, v);
  dc->VLine(c.top, c.bottom, h);
  dc->RestoreDC();
}

void PointDrawMarkerBox(AFXDC* dc, int32_t h, int32_t v, PixPatBrush* pen) {
  // The box reaches 5 pixels from the point on each side. Callers must invalidate at least that
  // much, or old edges stay on screen.
  dc->SaveDC();
  dc->SelectPen(pen);
  dc->MoveTo(h - 5, v - 5);
  dc->LineTo(h + 5, v - 5);
  dc->LineTo(h + 5, v + 5);
  dc->LineTo(h - 5, v + 5);
  dc->LineTo(h - 5, v - 5);
  dc->MoveTo(h - 2, v);
  dc->LineTo(h + 2, v);
  dc->MoveTo(h, v - 2);
  dc->LineTo(h, v + 2);
  dc->RestoreDC();
}

void PointDrawLabel(AFXDC* dc, const LONGRECT& r, const char* text, COLORWORD fore, COLORWORD back) {
  dc->SaveDC();
  if (TextTraitsRecord* font = StockFont(1)) dc->SelectFont(font);
  dc->SetColors(fore, back);
  // The brush is created for this one fill and deleted here, so repeated painting does not pile up
  // brushes.
  PixPatBrush* brush = CreateSolidBrushCopy(back);
  dc->FillRect(r, brush);
  DeleteBrushObject(brush);
  dc->DrawTextInRect(r, text, 0, 0);
  dc->RestoreDC();
}

}  // namespace

// ---- ZEROTOOL --------------------------------------------------------------------------

ZEROTOOL::ZEROTOOL(CEditWnd* owner, TOOL* lender) : DRAGTOOL(owner, lender) {
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  const GLYPH* g = canvas->glyph;
  // Without a glyph tracking never starts, and the first move or button event handled here
  // finishes the tool.
  if (!g) return;
  // Stored before tracking begins; both the release and the cancelling right press work from this
  // value.
  saved = PackShortPoint(g->rpoint[0], g->rpoint[1]);
  BeginTracking();
}

void ZEROTOOL::InvalidateFeedback() {
  const GLYPH* g = canvas->glyph;
  if (!g) return;
  if (AfxGetOptionsOrDefaults().EditShowCross) {
    // The cross spans the client area, so a small rectangle around the point would leave parts of
    // the old lines behind.
    canvas->Invalidate();
    return;
  }
  PointInvalidateAround(canvas, canvas->viewMap.ToDeviceX(g->rpoint[0]), canvas->viewMap.ToDeviceY(g->rpoint[1]), 6, 6,
                        6, 6);
}

void ZEROTOOL::OnMouseMove(uint32_t, uint32_t point) {
  GLYPH* g = canvas->glyph;
  if (!tracking || !g) {
    Finish();
    return;
  }
  ClampPoint(&point);
  // The drag moves the glyph's own zero point, so the canvas shows the new origin while the mouse
  // is still down.
  TrackTo(g->rpoint, SnappedFontPointAt(point));
}

void ZEROTOOL::OnLButtonUp(uint32_t, uint32_t) {
  GLYPH* g = canvas->glyph;
  if (!tracking || !g) {
    Finish();
    return;
  }
  ReleaseCanvas();
  StopTracking();
  // The end position is copied out because rpoint is about to be rewound. For a drag from (0, 0)
  // to (40, 10), rpoint returns to (0, 0) for ToolWillChange, then takes (40, 10) before
  // ToolChanged.
  const int16_t now[2] = {g->rpoint[0], g->rpoint[1]};
  if (now[0] != PackedX(saved) || now[1] != PackedY(saved)) {
    // The undo step keeps the glyph as it was before the drag.
    g->rpoint[0] = PackedX(saved);
    g->rpoint[1] = PackedY(saved);
    ToolWillChange(canvas);
    g->rpoint[0] = now[0];
    g->rpoint[1] = now[1];
    ToolChanged(canvas);
  }
  // Finish stands last in each handler, and no member is used after it.
  Finish();
}

void ZEROTOOL::OnRButtonDown(uint32_t, uint32_t) {
  GLYPH* g = canvas->glyph;
  if (tracking && g) {
    // Cancelling writes the old point straight back. No undo step is needed, as none is posted
    // before the release.
    g->rpoint[0] = PackedX(saved);
    g->rpoint[1] = PackedY(saved);
  }
  tracking = 0;
  ReleaseCanvas();
  canvas->Invalidate();
  Finish();
}

void ZEROTOOL::Paint(AFXDC* dc) {
  // The canvas draws the marker itself, with the metrics; the tool adds
  // the cross.
  const GLYPH* g = canvas->glyph;
  if (!tracking || !g) return;
  PointDrawCross(dc, canvas, canvas->viewMap.ToDeviceX(g->rpoint[0]), canvas->viewMap.ToDeviceY(g->rpoint[1]));
}

int32_t ZEROTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  const GLYPH* g = canvas->glyph;
  if (!tracking || !g) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  ToolReportPointToMeter(canvas, g->rpoint[0], g->rpoint[1], value1, value2);
  return 3;
}

// ---- ANCHORTOOL ------------------------------------------------------------------------

ANCHORTOOL::ANCHORTOOL(CEditWnd* owner, TOOL* lender, int32_t index) : DRAGTOOL(owner, lender), anchorIndex(index) {
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  const GLYPH* g = canvas->glyph;
  // The index is checked before the anchor is read. Returning here leaves tracking at 0, the
  // inactive state that the handlers test.
  if (!g || !g->otdata || index < 0 || index >= g->otdata->anchors.count) return;
  // Limits the index into positions to the layers the glyph has, at most 16: with 4 layers, a
  // canvas layer of 7 becomes 3.
  layer = std::clamp(canvas->drawParams.layer, 0, std::min(g->layers, 16) - 1);
  const OTANCHOR& a = g->otdata->anchors.data[index];
  current[0] = Saturate16(a.positions[layer][0]);
  current[1] = Saturate16(a.positions[layer][1]);
  // The fixed origin for Shift constrained moves; it does not change during the drag.
  start = PackShortPoint(current[0], current[1]);
  BeginTracking();
  canvas->UpdateWindow();
}

void ANCHORTOOL::InvalidateFeedback() {
  const int32_t h = canvas->viewMap.ToDeviceX(current[0]), v = canvas->viewMap.ToDeviceY(current[1]);
  if (AfxGetOptionsOrDefaults().EditShowCross) {
    canvas->Invalidate();
    return;
  }
  // The margins cover the marker box and the label, which Paint places from h + 5 to h + 55 and
  // from v - 16 to v - 2. Moving the label means changing these too.
  PointInvalidateAround(canvas, h, v, 6, 20, 60, 8);
}

void ANCHORTOOL::OnLButtonDown(uint32_t, uint32_t) {
  if (!tracking) Finish();
}

void ANCHORTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!tracking) {
    Finish();
    return;
  }
  ClampPoint(&point);
  uint32_t p = SnappedFontPointAt(point);
  // With Shift the direction from the start is held to steps of a quarter turn, so the anchor
  // moves horizontally or vertically. This follows the ordinary snapping, so the constraint has
  // the last word.
  if (flags & kToolShiftKey) p = SnapAngle(start, p, std::numbers::pi / 2);
  // Only the tool's copy moves; the anchor in the glyph keeps its old position until the release.
  TrackTo(current, p);
}

void ANCHORTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) {
    Finish();
    return;
  }
  ReleaseCanvas();
  StopTracking();
  GLYPH* g = canvas->glyph;
  // The anchor is looked up again rather than kept as a pointer since construction, so data that
  // has gone or shrunk meanwhile is not written to.
  if (g && g->otdata && anchorIndex < g->otdata->anchors.count) {
    OTANCHOR& a = g->otdata->anchors.data[anchorIndex];
    a.positions[layer][0] = current[0];
    a.positions[layer][1] = current[1];
    // The primary position is the first layer's.
    a.x.value = Saturate16(a.positions[0][0]);
    // Both coordinates are refreshed whichever layer was dragged. A drag in layer 2 leaves them at
    // the position of layer 0.
    a.y.value = Saturate16(a.positions[0][1]);
  }
  ToolChanged(canvas);
  if (parent) parent->OnChildReport(103, nullptr);
  Finish();
}

void ANCHORTOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!tracking) {
    Finish();
    return;
  }
  StopTracking();
  // Deletes the whole anchor, with its positions in all layers, not just the one in the current
  // layer.
  if (GLYPH* g = canvas->glyph; g && g->otdata) g->otdata->RemoveAnchor(anchorIndex);
  ReleaseCanvas();
  ToolChanged(canvas);
  SendPanelCommand(2015, reinterpret_cast<LPARAM>(canvas->Frame()));
  if (parent) parent->OnChildReport(103, nullptr);
  Finish();
}

void ANCHORTOOL::Paint(AFXDC* dc) {
  if (!tracking) return;
  const int32_t h = canvas->viewMap.ToDeviceX(current[0]), v = canvas->viewMap.ToDeviceY(current[1]);
  PixPatBrush* pen = ToolPen(0);
  dc->SaveDC();
  dc->SetColors(RGB(128, 0, 0), RGB(255, 255, 255));
  PointDrawMarkerBox(dc, h, v, pen);
  dc->RestoreDC();
  char text[32];
  // Two 16-bit numbers need at most 14 characters, as in "-32768, -32768", so the buffer is ample.
  std::snprintf(text, sizeof text, "%d, %d", int(current[0]), int(current[1]));
  PointDrawLabel(dc, LONGRECT{h + 5, v - 16, h + 55, v - 2}, text, RGB(128, 0, 0), RGB(255, 255, 255));
  PointDrawCross(dc, canvas, h, v);
}

int32_t ANCHORTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  ToolReportPointToMeter(canvas, current[0], current[1], value1, value2);
  return 3;
}

// ---- POSITIONTOOL ------------------------------------------------------------------------

POSITIONTOOL::POSITIONTOOL(CEditWnd* owner, TOOL* lender, uint32_t, uint32_t point) : DRAGTOOL(owner, lender) {
  ::HideCursor();
  // Records that one ShowCursor call is owed. End and the destructor both test it, so the cursor
  // is shown again exactly once.
  cursorHidden = 1;
  // Runs without the comparison, because current starts at (0, 0) and a first position equal to
  // that would otherwise not be drawn.
  Update(point, false);
  canvas->SetCapture();
  tracking = 1;
}

POSITIONTOOL::~POSITIONTOOL() {
  // Covers a tool that is destroyed without passing through End.
  if (cursorHidden) ::ShowCursor();
}

void POSITIONTOOL::InvalidateFeedback() {
  const int32_t h = canvas->viewMap.ToDeviceX(current[0]), v = canvas->viewMap.ToDeviceY(current[1]);
  PointInvalidateAround(canvas, h, v, 40, 6, 40, 19);
}

void POSITIONTOOL::Update(uint32_t point, bool compare) {
  // The outline is a snap target here whatever the canvas says.
  const uint32_t p = SnappedFontPointAt(point, kSnapNodes);
  // Moves that snap to the same font point cause no repaint.
  if (compare && PackedX(p) == current[0] && PackedY(p) == current[1]) return;
  // Invalidated before and after the change, so the old marker is erased and the new one drawn.
  InvalidateFeedback();
  current[0] = PackedX(p);
  current[1] = PackedY(p);
  InvalidateFeedback();
}

void POSITIONTOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (tracking) Update(point, true);
}

void POSITIONTOOL::End() {
  // Cleared before the area is invalidated, so that the resulting repaint finds Paint inactive and
  // leaves no marker.
  tracking = 0;
  ReleaseCanvas();
  InvalidateFeedback();
  if (cursorHidden) {
    ::ShowCursor();
    cursorHidden = 0;
  }
  Finish();
}

void POSITIONTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  // The press goes on to the tool beneath once this one is gone.
  canvas->PostMessage(WM_LBUTTONDOWN, flags, point);
  End();
}

void POSITIONTOOL::OnRButtonUp(uint32_t, uint32_t) {
  // The tool ends on the right button's release, not on its press.
  if (tracking) End();
}

void POSITIONTOOL::Paint(AFXDC* dc) {
  if (!tracking) return;
  const int32_t h = canvas->viewMap.ToDeviceX(current[0]), v = canvas->viewMap.ToDeviceY(current[1]);
  PointDrawMarkerBox(dc, h, v, ToolPen(0));
  char text[32];
  std::snprintf(text, sizeof text, "%d, %d", int(current[0]), int(current[1]));
  // Estimates half the label's width from the text length: "120, 45" has 7 characters, giving 25,
  // so the label is 50 wide and centred under the point.
  const int32_t half = int32_t(std::strlen(text)) * 3 + 4;
  PointDrawLabel(dc, LONGRECT{h - half, v + 6, h + half, v + 18}, text, RGB(48, 48, 48), RGB(240, 240, 240));
}

int32_t POSITIONTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char*, char*) {
  // Reports the position without testing tracking, unlike the other two tools, as current is set
  // from construction on.
  ToolReportPointToMeter(canvas, current[0], current[1], value1, value2);
  return 3;
}
