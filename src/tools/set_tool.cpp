// The numeric placement tool.
#include "tools/set_tool.h"

#include <algorithm>
#include <cmath>

#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "tools/edit_tool.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/properties/set_dlg.h"

namespace {

constexpr int kMarkerReference = 1, kMarkerPicked = 2;

TOOL* MakeSet(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new SETTOOL(canvas, parent); }

}  // namespace

// The view flags are saved before the nodes are switched on and noted again afterwards. The
// destructor compares with the second value to see whether the flags were changed meanwhile.
SETTOOL::SETTOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  SendPanelCommand(2038, 0);
  kind = kToolKindNumeric;
  ChooseCursor();
  RefreshCursor();
  savedViewFlags = canvas->viewFlags;
  if (AfxGetOptionsOrDefaults().PaintAutoView) {
    canvas->viewFlags |= kViewNodes;
    canvas->Invalidate();
  }
  startViewFlags = canvas->viewFlags;
  // A negative layer in the drawing parameters becomes layer 0. The layer is fixed here for the
  // tool's whole life, even if the canvas later shows another one.
  layer = std::max(canvas->drawParams.layer, 0);
}

SETTOOL::~SETTOOL() {
  PostToMainWindow(kMsgToolDone, 0, 0);
  // The old flags come back just when the current ones still equal those the tool set; a view
  // change made during its use is kept.
  if (AfxGetOptionsOrDefaults().PaintAutoView && canvas->viewFlags == startViewFlags) {
    canvas->viewFlags = savedViewFlags;
    canvas->Invalidate();
  }
}

void SETTOOL::Forget() {
  referenceSet = pointPicked = 0;
  canvas->Invalidate();
}

// Works in two clicks. The first stores the snapped reference and returns; the second must hit a
// point of the outline, which opens the dialog. A second click that hits no point falls through to
// Forget, so the reference has to be set again.
void SETTOOL::OnLButtonDown(uint32_t, uint32_t point) {
  if (!canvas->HasGlyph()) return;
  GLYPH* g = canvas->glyph;
  const int tol = AfxGetOptionsOrDefaults().EditHitDistance;
  if (!referenceSet) {
    const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
    uint32_t p = PackShortPoint(int32_t(f.x), int32_t(f.y));
    SnapPoint(g, ToolDrawParams(canvas), tol, int(canvas->snapFlags), &p, canvas->font ? canvas->font->guides : nullptr,
              nullptr, nullptr);
    reference[0] = PackedX(p);
    reference[1] = PackedY(p);
    referenceSet = 1;
    canvas->Invalidate();
    return;
  }
  int part = -1;
  double t = 1.0;
  const int node =
      HitTest(g, ToolDrawParams(canvas), tol, PackShortPoint(CanvasH(point), CanvasV(point)), kHitNodes, &part, &t, -1);
  // The layer was chosen when the tool started, and this glyph may have fewer: layer 3 in a glyph
  // of two layers becomes 1.
  const int l = std::min(layer, g->layers - 1);
  // Accepts a hit on one of the node's own points and refuses one along a segment, where t differs
  // from 1. The PointCount test keeps part inside the node before its coordinates are read.
  if (node >= 0 && part >= 0 && part <= 2 && t == 1.0 && part < g->GetNode(node)->PointCount()) {
    pointPicked = 1;
    const NODE* n = g->GetNode(node);
    picked[0] = n->X(part, l, g->layers);
    picked[1] = n->Y(part, l, g->layers);
    canvas->Invalidate();
    // Paints the marker of the picked point now, before the modal dialog opens.
    canvas->UpdateWindow();
    CSetDlg dialog(canvas->Frame());
    dialog.x1 = reference[0];
    dialog.y1 = reference[1];
    dialog.x2 = picked[0];
    dialog.y2 = picked[1];
    const int answer = dialog.DoModal();
    canvas->SetFocus();
    // Any other answer leaves the outline as it is and drops the reference and the picked point.
    if (answer == 900) {
      // The change is announced before the first accepted edit only. Later edits of the same use
      // find changeOpen set and join the same undo step.
      if (!changeOpen) {
        ToolWillChange(canvas, undoKind);
        changeOpen = 1;
        changeBegun = 1;
      }
      referenceSet = pointPicked = 0;
      // The node may have gone while the dialog was open.
      if (node < g->nodeCount && part < g->GetNode(node)->PointCount()) {
        g->GetNode(node)->SetXY(part, l, g->layers, dialog.x2, dialog.y2);
        ClearEditProblems(g);
        g->InvalidateCaches();
      }
      canvas->Invalidate();
      canvas->UpdateWindow();
      ToolChanged(canvas);
      return;
    }
  }
  Forget();
}

void SETTOOL::Paint(AFXDC* dc) {
  const VIEWMAP& m = canvas->viewMap;
  // Both points are kept in font units and converted at each paint, so the markers follow
  // scrolling and zooming.
  if (referenceSet) dc->DrawMarker(m.ToDeviceX(reference[0]), m.ToDeviceY(reference[1]), kMarkerReference);
  if (pointPicked) dc->DrawMarker(m.ToDeviceX(picked[0]), m.ToDeviceY(picked[1]), kMarkerPicked);
}

void SETTOOL::Finish() {
  PostToMainWindow(kMsgToolDone, 0, 0);
  TOOL::Finish();
}

void SETTOOL::OnReturn() {
  active = 0;
  canvas->Invalidate();
  Finish();
}

void SETTOOL::OnEscape() {
  // Once an edit was accepted, Escape asks the main window to revert it; before that there is
  // nothing to take back and the tool just ends.
  if (changeOpen)
    SendToMainWindow(kMsgRevertToolEdit, 0, 0);
  else
    OnReturn();
}

void SETTOOL::GetModeState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = true;
  if (checked) *checked = false;
}

// Returns 0 while the mouse is off the canvas and 3 otherwise. Before a reference is set, the
// position alone is reported; afterwards the offset from the reference is added.
int32_t SETTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char*, char*) {
  ToolSendToFrame(canvas, kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
  if (!MouseOverCanvas()) return 0;
  const uint32_t mouse = MouseCanvasPoint();
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(mouse), CanvasV(mouse));
  const int32_t x = int32_t(f.x), y = int32_t(f.y);
  if (value1) *value1 = x;
  if (value2) *value2 = y;
  if (!referenceSet) {
    ToolReportPointToMeter(canvas, x, y, nullptr, nullptr);
    return 3;
  }
  METERINFO info;
  info.x = x;
  info.y = y;
  info.dx = x - reference[0];
  info.dy = y - reference[1];
  ToolMeterOrigin(canvas, &info);
  info.length = std::hypot(double(info.dx), double(info.dy));
  // The angle is in degrees, counted from the x axis. An offset of 3 and 4 gives length 5 and
  // about 53.13 degrees; an offset of 0 and -4 gives -90, and no offset gives 0.
  if (info.dx == 0)
    info.angle = info.dy > 0 ? 90.0 : info.dy < 0 ? -90.0 : 0.0;
  else
    info.angle = std::atan2(double(info.dy), double(info.dx)) * 180.0 / M_PI;
  info.fields = 63;
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 3;
}

void RegisterSetTool() { RegisterToolMaker(ToolMakerKind::kNumeric, MakeSet); }
