// The glyph window's rulers and the guides and hints their presses make.
#include "windows/glyphwindow/rulers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/menu_tree.h"
#include "framework/settings/options.h"
#include "framework/submenus.h"
#include "framework/workspace.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/tool.h"

namespace {

// The band of the advance and the labels' box colour.
constexpr COLORWORD kRulerBandColour = RGB(245, 245, 240);

// The ruler font's numbers, drawn by an outline font here, are read at 1x
// only from 10 points up (digits 7 pixels high); the vertical ruler holds
// "-1500" at that size.
constexpr int16_t kLeastLabelSize = 10;
const TextTraitsRecord* LabelFont() {
  static TextTraitsRecord font;
  const TextTraitsRecord* stock = StockFont(10);
  if (!stock) return nullptr;
  font = *stock;
  font.size = std::max(font.size, kLeastLabelSize);
  return &font;
}
constexpr int32_t kNewHintWidth = 21;
// The lock bit a whole-font guide releases.
constexpr uint32_t kLockFontGuides = 0x40;

// Integer division rounding down (toward minus infinity).
int32_t FloorDiv(int32_t a, int32_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

int32_t ToDevice(const VIEWMAP& v, bool vertical, int32_t u) { return vertical ? v.ToDeviceY(u) : v.ToDeviceX(u); }
int32_t ToFont(const VIEWMAP& v, bool vertical, int32_t d) { return vertical ? v.ToFontY(d) : v.ToFontX(d); }

// The glyph's layer the canvas shows (0 for none chosen).
int32_t ShownLayer(const CEditWnd* canvas) {
  const int32_t layer = canvas->drawParams.layer;
  return layer < 0 || !canvas->glyph || layer >= canvas->glyph->layers ? 0 : layer;
}

void DrawMarker(AFXDC& dc, int32_t cellX, int32_t x, int32_t y) {
  // The 9 x 9 sprite's tip is its centre of the side that touches (x, y).
  dc.DrawPixMap(StockPixMap(2), x - 4, y - 8, 9, 9, cellX, 0, 36);
}

}  // namespace

RulerSpacing ComputeRulerSpacing(const VIEWMAP& view, bool vertical) {
  RulerSpacing s;
  const int32_t d = std::abs(ToDevice(view, vertical, 100) - ToDevice(view, vertical, 0));
  s.label = d >= 301 ? 1 : d >= 101 ? 5 : 10;
  s.step = d >= 31 ? 1 : 2;
  // The finest scales: labels every c hundred units, c chosen so that a
  // label's room (23 pixels across, 16 down) holds its text.
  const int32_t limit = vertical ? 16 : 23;
  if (d <= limit) {
    const int32_t a = std::abs(ToFont(view, vertical, limit) - ToFont(view, vertical, 0));
    const int32_t c = std::max(1, ((a + 99) / 10 + 9) / 10);
    s.label = 10 * c;
    const int32_t room = std::abs(ToDevice(view, vertical, 100 * c) - ToDevice(view, vertical, 0));
    s.step = room < 30 ? s.label / 5 : s.label / 10;
  }
  return s;
}

namespace cframe {

bool RULERBASE::BeginPress() {
  if (!frame || !frame->canvas || !frame->canvas->HasGlyph()) return false;
  pressed = 1;
  Invalidate();
  UpdateWindow();
  return true;
}

void RULERBASE::EndPress() {
  if (HasCapture()) ReleaseCapture();
  if (!pressed) return;
  pressed = 0;
  Invalidate();
}

void RULERBASE::ForwardToCanvas(uint32_t message, WPARAM flags, Point point) {
  CEditWnd* canvas = frame ? frame->canvas : nullptr;
  if (!canvas) return;
  ClientToScreen(&point);
  canvas->ScreenToClient(&point);
  canvas->SendMessage(message, flags, MakePointParam(point));
}

void RULERBASE::OnContextClick(Point point) {
  // A mark left by a drag whose release went elsewhere is stale once the
  // button is up: it never keeps the menu closed.
  if (pressed && !(AfxMouseButtonState() & 1)) EndPress();
  if (pressed || !frame) return;
  ClientToScreen(&point);
  // The workspace's menu of the rulers: its first pop-up.
  WORKSPACE* ws = AfxGetWorkspace();
  AFXMenu* menu = ws ? ws->FindMenu(kRulersMenuID) : nullptr;
  AFXPopup* popup = menu && menu->GetCount() > 0 ? menu->GetPopup(0, true) : nullptr;
  if (!popup) return;
  AFXContextualMenusMixIn menus;
  menus.ShowMenu(popup->menu, point, frame->GetCommander(), true);
}

void RULERBASE::Paint() {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  Rect client;
  GetClientRect(&client);
  dc.FillSolidRect(RectLTRB(client.left, client.top, client.right, client.bottom), GetSysColor(15));
  Draw(dc, client);
}

LRESULT RULERBASE::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnPress(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_MOUSEMOVE:
      if (pressed && HasCapture()) ForwardToCanvas(message, wParam, PointFromParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      // The release ends the drag: the mark goes, and the canvas's tool
      // hears the release of the drag it took over.
      if (pressed) {
        const bool forward = HasCapture();
        EndPress();
        if (forward) ForwardToCanvas(message, wParam, PointFromParam(lParam));
      }
      return 1;
    case WM_RBUTTONDOWN:
      OnContextClick(PointFromParam(lParam));
      return 1;
    case WM_PAINT:
      Paint();
      return 1;
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

void HRULER::OnPress(uint32_t flags, Point point) {
  if (!BeginPress()) return;
  SetCapture();
  Point canvasPoint = point;
  ClientToScreen(&canvasPoint);
  frame->canvas->ScreenToClient(&canvasPoint);
  frame->StartHRulerDrag(flags, canvasPoint);
  // The tool taking the new element captures the canvas; the ruler takes
  // the mouse back so that the release also clears its mark.
  if (pressed) SetCapture();
}

void VRULER::OnPress(uint32_t flags, Point point) {
  if (!BeginPress()) return;
  SetCapture();
  Point canvasPoint = point;
  ClientToScreen(&canvasPoint);
  frame->canvas->ScreenToClient(&canvasPoint);
  frame->StartVRulerDrag(flags, canvasPoint);
  // The tool taking the new element captures the canvas; the ruler takes
  // the mouse back so that the release also clears its mark.
  if (pressed) SetCapture();
}

void LEFTTOP::OnPress(uint32_t, Point) {
  if (!BeginPress()) return;
  SetCapture();
  frame->StartTwoGuides();
  // The tool taking the new element captures the canvas; the ruler takes
  // the mouse back so that the release also clears its mark.
  if (pressed) SetCapture();
}

void HRULER::Draw(AFXDC& dc, const Rect& c) {
  const int32_t left = c.left, top = c.top, right = c.right, bottom = c.bottom;
  dc.SelectPen(StockPen(7));
  dc.MoveTo(left, top);
  dc.LineTo(right + 1, top);
  dc.SelectPen(StockPen(0));
  dc.MoveTo(left, bottom - 1);
  dc.LineTo(right + 1, bottom - 1);
  CEditWnd* canvas = frame ? frame->canvas : nullptr;
  if (canvas && canvas->HasGlyph()) {
    const VIEWMAP& v = canvas->viewMap;
    // The ruler's columns are the canvas's columns.
    const int32_t u0 = v.ToFontX(left), u1 = v.ToFontX(right);
    dc.SelectFont(LabelFont());
    const int32_t x0 = v.ToDeviceX(0);
    const int32_t x1 = v.ToDeviceX(canvas->glyph->metrics[ShownLayer(canvas)][0]);
    if (x1 > x0) dc.FillSolidRect(RectLTRB(x0, top + 1, x1, bottom - 1), kRulerBandColour);
    const RulerSpacing s = ComputeRulerSpacing(v, false);
    int32_t i0 = std::min(u0, u1) / 10 - 1;
    i0 -= i0 % s.step;
    const int32_t i1 = std::max(u0, u1) / 10 + 1;
    char label[16];
    for (int32_t i = i0; i <= i1; i += s.step) {
      const int32_t x = v.ToDeviceX(10 * i);
      dc.SelectPen(StockPen(x0 < x && x < x1 ? 0 : 7));
      if (i % s.label == 0) {
        std::snprintf(label, sizeof label, "%i", 10 * i);
        const int32_t next = v.ToDeviceX(10 * (i + s.label)) - 1;
        dc.DrawText(RectLTRB(x + 2, top + 2, std::max(next, x + 3), bottom - 7), label, DT_SINGLELINE, false, 1);
        dc.MoveTo(x, top + 5);
      } else if (std::abs(i) % s.label == s.label / 2) {
        dc.MoveTo(x, bottom - 8);
      } else {
        dc.MoveTo(x, bottom - 6);
      }
      dc.LineTo(x, bottom);
    }
    DrawMarker(dc, 108, x0, bottom - 1);
    DrawMarker(dc, 117, x1, bottom - 1);
  }
  if (pressed) dc.InvertRect(RectLTRB(left, top, right, bottom));
}

void VRULER::Draw(AFXDC& dc, const Rect& c) {
  const int32_t left = c.left, top = c.top, right = c.right, bottom = c.bottom;
  dc.SelectPen(StockPen(0));
  dc.MoveTo(right - 1, top);
  dc.LineTo(right - 1, bottom);
  CEditWnd* canvas = frame ? frame->canvas : nullptr;
  if (canvas && canvas->HasGlyph()) {
    const VIEWMAP& v = canvas->viewMap;
    const GLYPH* g = canvas->glyph;
    const int32_t layer = ShownLayer(canvas);
    const int32_t y0 = v.ToDeviceY(0);
    const int32_t yAdvance = v.ToDeviceY(g->metrics[layer][1]);
    const int32_t yOrigin = v.ToDeviceY(g->vsb ? g->vsb[layer] : 0);
    if (yAdvance != y0)
      dc.FillSolidRect(RectLTRB(left + 1, std::min(yAdvance, yOrigin), right - 1, std::max(yAdvance, yOrigin)),
                       kRulerBandColour);
    dc.SelectFont(LabelFont());
    const RulerSpacing s = ComputeRulerSpacing(v, true);
    // From the top row (the larger font y) downward.
    const int32_t uTop = std::max(v.ToFontY(top), v.ToFontY(bottom));
    const int32_t uBottom = std::min(v.ToFontY(top), v.ToFontY(bottom));
    int32_t i0 = FloorDiv(uTop, 10) + 1;
    if (int32_t r = ((i0 % s.step) + s.step) % s.step) i0 += s.step - r;
    const int32_t i1 = FloorDiv(uBottom, 10) - 1;
    const int32_t bandLow = std::min(y0, yAdvance), bandHigh = std::max(y0, yAdvance);
    char label[16];
    for (int32_t i = i0; i >= i1; i -= s.step) {
      const int32_t y = v.ToDeviceY(10 * i);
      dc.SelectPen(StockPen(bandLow < y && y < bandHigh ? 0 : 7));
      if (i % s.label == 0) {
        std::snprintf(label, sizeof label, "%i", 10 * i);
        const int32_t above = v.ToDeviceY(10 * (i + s.label)) + 1;
        dc.DrawText(RectLTRB(left, std::min(above, y - 2), right - 2, y - 1), label,
                    DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, false, 1);
        dc.MoveTo(left + 4, y);
      } else if (std::abs(i) % s.label == s.label / 2) {
        dc.MoveTo(right - 9, y);
      } else {
        dc.MoveTo(right - 7, y);
      }
      dc.LineTo(right, y);
    }
    DrawMarker(dc, 126, right - 5, y0 + 4);
    if (yAdvance != y0) DrawMarker(dc, 135, right - 5, yAdvance + 4);
    if (yOrigin != y0) DrawMarker(dc, 144, right - 5, yOrigin + 4);
  }
  if (pressed) dc.InvertRect(RectLTRB(left, top, right, bottom));
}

void LEFTTOP::Draw(AFXDC& dc, const Rect& c) {
  dc.DrawPixMap(StockPixMap(13), c.left + 2, c.top + 2, 12, 12, 0, 0, 36);
  dc.SelectPen(StockPen(0));
  dc.MoveTo(c.left, c.bottom - 1);
  dc.LineTo(c.right - 1, c.bottom - 1);
  dc.LineTo(c.right - 1, c.top);
  dc.LineTo(c.left - 1, c.top);
  if (pressed) dc.InvertRect(RectLTRB(c.left + 1, c.top + 1, c.right - 1, c.bottom - 1));
}

}  // namespace cframe

// ---- The frame's side: new guides and hints ---------------------------------------

namespace {

// Hands the new element to the canvas's tool for it (the previous tool
// beneath); without such a tool the change is closed at once.
void HandOver(FGEDIT* frame, ToolMakerKind kind, int32_t index, uint32_t inFont) {
  CEditWnd* canvas = frame->canvas;
  if (TOOL* tool = MakeTool(kind, canvas, canvas->currentTool, index, inFont)) {
    canvas->SetCurrentTool(tool);
    frame->NotifyToolChanged();
  } else {
    GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, static_cast<CEditWnd*>(canvas));
  }
  canvas->Invalidate();
}

void AnnounceChange(const CEditWnd* canvas) { GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex); }

// The guide record of every layer, at `at` (font units across) passing
// through the pointer's coordinate `along` with the preferred slope
// unless Option is held.
std::vector<SHINT> NewGuide(int32_t layers, int32_t at, int32_t along, uint32_t flags, int32_t slope) {
  SHINT g;
  g.position = int16_t(at);
  g.width = 0;
  if (!(flags & kToolOptionKey) && slope != 0) {
    g.width = int16_t(std::clamp(slope, -32768, 32767));
    const int32_t p = SHINT::GuidePositionAt(g, along);
    g.position = int16_t(std::clamp(2 * at - p, -32768, 32767));
  }
  return std::vector<SHINT>(size_t(std::max(layers, 1)), g);
}

}  // namespace

void FGEDIT::StartHRulerDrag(uint32_t flags, Point canvasPoint) { StartRulerDrag(false, flags, canvasPoint); }

void FGEDIT::StartVRulerDrag(uint32_t flags, Point canvasPoint) { StartRulerDrag(true, flags, canvasPoint); }

void FGEDIT::StartRulerDrag(bool vertical, uint32_t flags, Point canvasPoint) {
  if (!canvas || !canvas->HasGlyph()) return;
  GLYPH* g = canvas->glyph;
  FONT* font = canvas->font;
  const VIEWMAP& v = canvas->viewMap;
  // The canvas's edge in font units: its top row, or its left column.
  const int32_t edge = std::clamp(vertical ? v.ToFontX(0) : v.ToFontY(0), -32000, 32000);
  const int32_t kind = vertical ? 2 : 1;
  if (!(flags & kToolCommandKey)) {
    if (!(canvas->viewFlags & kViewGuides)) ToggleFlag(0, kViewGuides);
    const int32_t along = vertical ? v.ToFontY(canvasPoint.v) : v.ToFontX(canvasPoint.h);
    const int32_t slope = AfxGetOptionsOrDefaults().GuideSlope[vertical ? 1 : 0];
    if (flags & kToolShiftKey) {
      // A guide of the whole font.
      if (!vertical && (canvas->lockFlags & kLockFontGuides)) ToggleFlag(2, kLockFontGuides);
      AnnounceChange(canvas);
      if (!font->guides) font->guides = new GLYPHGUIDES(font->LayerCount());
      const std::vector<SHINT> record = NewGuide(font->guides->layers, edge, along, flags, slope);
      const int32_t index = font->guides->AddGuide(kind, record.data());
      HandOver(this, vertical ? ToolMakerKind::kVGuideLine : ToolMakerKind::kHGuideLine, index, 1);
    } else {
      AnnounceChange(canvas);
      if (!g->guides) g->guides = new GLYPHGUIDES(g->layers);
      const std::vector<SHINT> record = NewGuide(g->guides->layers, edge, along, flags, slope);
      const int32_t index = g->guides->AddGuide(kind, record.data());
      HandOver(this, vertical ? ToolMakerKind::kVGuideLine : ToolMakerKind::kHGuideLine, index, 0);
    }
    return;
  }
  // Command: a hint just inside the canvas's edge.
  if (!(canvas->viewFlags & kViewHints)) ToggleFlag(0, kViewHints);
  AnnounceChange(canvas);
  if (!g->hints) g->hints = new GLYPHHINTS(g->layers);
  SHINT h;
  h.position = int16_t(vertical ? edge : edge - kNewHintWidth);
  h.width = kNewHintWidth;
  const std::vector<SHINT> record(size_t(std::max(g->hints->layers, 1)), h);
  const int32_t index = g->hints->AddHint(kind, record.data());
  if (g->Present(vertical ? 512 : 256)) g->hints->ClearReplaceTable();
  HandOver(this, vertical ? ToolMakerKind::kVHint : ToolMakerKind::kHHint, index, 0);
}

void FGEDIT::StartTwoGuides() {
  if (!canvas || !canvas->HasGlyph()) return;
  if (!(canvas->viewFlags & kViewGuides)) ToggleFlag(0, kViewGuides);
  AnnounceChange(canvas);
  GLYPH* g = canvas->glyph;
  if (!g->guides) g->guides = new GLYPHGUIDES(g->layers);
  HandOver(this, ToolMakerKind::kTwoGuides, -1, 0);
}
