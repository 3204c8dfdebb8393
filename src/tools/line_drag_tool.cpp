// The line drag base.
#include "tools/line_drag_tool.h"

#include <algorithm>
#include <cstdlib>

#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

HGUIDETOOL::HGUIDETOOL(CEditWnd* owner, TOOL* lender, int32_t itemIndex) : TOOL(owner, lender) {
  savedValue[0] = savedValue[1] = SHINT{0, 21};
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  kind = lender ? lender->kind : kToolKindOther;
  tracking = 1;
  index = itemIndex;
  layer = std::max(canvas->drawParams.layer, 0);
  CapturePressPoint();
  StartTimer();
  canvas->SetCapture();
}

HGUIDETOOL::~HGUIDETOOL() {
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
}

VGUIDETOOL::VGUIDETOOL(CEditWnd* owner, TOOL* lender, int32_t itemIndex) : HGUIDETOOL(owner, lender, itemIndex) {
  orientation = 2;
}

void HGUIDETOOL::CapturePressPoint() {
  pressPoint = MouseCanvasPoint();
  notDragged = 1;
}

int32_t HGUIDETOOL::FontAcross(uint32_t point) const {
  return orientation == 1 ? canvas->viewMap.ToFontY(CanvasV(point)) : canvas->viewMap.ToFontX(CanvasH(point));
}

bool HGUIDETOOL::InsideView(int32_t value, bool vertical) const {
  Rect client;
  canvas->GetClientRect(&client);
  if (vertical) {
    const int32_t d = canvas->viewMap.ToDeviceY(value);
    return d >= client.top && d < client.bottom;
  }
  const int32_t d = canvas->viewMap.ToDeviceX(value);
  return d >= client.left && d < client.right;
}

bool HGUIDETOOL::SnapPosition(int32_t* value, uint32_t point) {
  // Slanted guides are never snapped to nodes: the nodes lie on the
  // slanted line, not at one coordinate.
  return orientation == 1 ? SnapY(value, slanted != 0, point) : SnapX(value, slanted != 0, point);
}

bool HGUIDETOOL::PastDeadZone(uint32_t point, bool begin) {
  if (!notDragged) return true;
  if (std::abs(CanvasH(point) - CanvasH(pressPoint)) <= 2 && std::abs(CanvasV(point) - CanvasV(pressPoint)) <= 2)
    return false;
  if (begin) BeginDrag();
  notDragged = 0;
  return true;
}

void HGUIDETOOL::DragTo(uint32_t point) {
  ClampPoint(&point);
  int32_t value = std::clamp(FontAcross(point), -10000, 10000);
  SnapPosition(&value, point);
  if (value == Across()) return;
  DrawFeedback(nullptr);
  Across() = int16_t(std::clamp(value, -32768, 32767));
  ApplyPosition();
  DrawFeedback(nullptr);
}

void HGUIDETOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  mouseFlags = flags;
  if (!tracking || !PastDeadZone(point)) return;
  DragTo(point);
}

void HGUIDETOOL::OnLButtonUp(uint32_t flags, uint32_t) {
  mouseFlags = flags;
  if (!tracking) return;
  if (AfxGetOptionsOrDefaults().AutoRemoveHints) {
    if (notDragged) LoadPosition();
    if (!InsideView(Across(), orientation == 1)) {
      tracking = 0;
      DrawFeedback(nullptr);
      DeleteItem();
    } else {
      Commit();
      tracking = 0;
    }
  } else {
    Commit();
    tracking = 0;
  }
  EndDrag();
}

void HGUIDETOOL::OnRButtonDown(uint32_t flags, uint32_t) {
  mouseFlags = flags;
  if (!tracking) return;
  tracking = 0;
  if (!notDragged) DrawFeedback(nullptr);
  DeleteItem();
  EndDrag();
}

void HGUIDETOOL::EndDrag() {
  StopTimer();
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  Finish();
}

void HGUIDETOOL::Paint(AFXDC* dc) {
  if (!notDragged && tracking) DrawFeedback(dc);
}

int32_t HGUIDETOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  ToolReportPointToMeter(canvas, x, y, value1, value2);
  return orientation == 1 ? 2 : 1;
}
