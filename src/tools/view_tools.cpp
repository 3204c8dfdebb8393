// The hand and zoom tools.
#include "tools/view_tools.h"

#include <algorithm>
#include <cstdlib>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "tools/bitmap_tool.h"
#include "tools/component_tool.h"
#include "tools/contour_order_tools.h"
#include "tools/curve_tool.h"
#include "tools/edit_tool.h"
#include "tools/envelope_tool.h"
#include "tools/erase_tools.h"
#include "tools/guide_tools.h"
#include "tools/hint_replace_tool.h"
#include "tools/measure_tool.h"
#include "tools/morph_tool.h"
#include "tools/primitive_tool.h"
#include "tools/set_tool.h"
#include "tools/sketch_tool.h"
#include "tools/transform_tool.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// Turns mouse drags into scrolling or zooming of the glyph canvas, and fills the canvas's table of
// tool makers. Both tools work from press to release: the press takes the mouse capture, moves
// count only after it, and the release gives the capture back. The hand shifts the view origin at
// each move, while the zoom tool only records a rectangle and acts on release. Each path that ends
// a tool calls Finish last, and no member is touched after it.
constexpr uint32_t kZoomWatchTimer = 15;
constexpr uint32_t kKeySpace = 49;
constexpr uint32_t kKeyCommand = 55;

// The right and bottom edges are outside: in a client area 800 wide, h 799 is in and 800 is out.
bool InsideClient(CEditWnd* canvas, uint32_t point) {
  Rect r;
  canvas->GetClientRect(&r);
  const int32_t h = CanvasH(point), v = CanvasV(point);
  return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// A movement truncated toward zero to an even number of pixels.
int32_t EvenStep(int32_t d) { return d - d % 2; }

// Only the lowest bit of flags counts here; it tells the tool that the button is already down.
TOOL* MakeHand(CEditWnd* canvas, TOOL* parent, int32_t flags, uint32_t) {
  return new HANDTOOL(canvas, parent, flags & 1);
}
TOOL* MakeZoom(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new ZOOMTOOL(canvas, parent); }

}  // namespace

// ---- HANDTOOL ------------------------------------------------------------------------

HANDTOOL::HANDTOOL(CEditWnd* owner, TOOL* lender, bool active) : TOOL(owner, lender) {
  secondaryId = 27;
  // A tool made during a press gets no OnLButtonDown of its own, so the first move is measured
  // from where the mouse is now.
  lastPoint = MouseCanvasPoint();
  cursorId = 172;
  if (active) {
    tracking = 1;
    canvas->SetCapture();
  }
  RefreshCursor();
}

void HANDTOOL::OnLButtonDown(uint32_t, uint32_t point) {
  if (tracking) return;
  if (!InsideClient(canvas, point)) {
    Finish();
    return;
  }
  scrolled = 0;
  tracking = 1;
  lastPoint = point;
  canvas->SetCapture();
}

void HANDTOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking) return;
  ClampPoint(&point);
  // Steps are even: with lastPoint at 100 and the pointer at 107, dx is 6.
  const int32_t dx = EvenStep(CanvasH(point) - CanvasH(lastPoint));
  const int32_t dy = EvenStep(CanvasV(point) - CanvasV(lastPoint));
  if (dx == 0 && dy == 0) return;
  // Runs once per drag, before the origin changes, so the edges are redrawn while the view still
  // stands at its old place.
  if (!scrolled) {
    canvas->viewFlags |= kViewAutoScrolling;
    scrolled = 1;
    EdgeOwner()->InvalidateEdges(1);
    canvas->UpdateWindow();
  }
  // Advances by the step taken, not to the pointer, so the odd pixel is carried over: from 100
  // with the pointer at 107 this gives 106, and a move to 108 then scrolls 2 more.
  lastPoint = PackCanvasPoint(CanvasH(lastPoint) + dx, CanvasV(lastPoint) + dy);
  // The origin and the window's pixels must move by the same amounts, or newly exposed strips
  // would not join the scrolled picture.
  canvas->viewMap.originX += dx;
  canvas->viewMap.originY += dy;
  canvas->ScrollWindow(dx, dy);
  canvas->UpdateWindow();
  // 4 means both axes moved, 5 only horizontal, 6 only vertical; a step of zero has already
  // returned.
  if (AFXHost* frame = canvas->Frame()) frame->SendMessage(kMsgRulerNotice, dx && dy ? 4 : dx ? 5 : 6, 0);
}

void HANDTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking) return;
  tracking = 0;
  AFXHost::ReleaseCapture();
  // Cleared before the edges are redrawn, so that this last repaint no longer sees a scroll in
  // progress.
  canvas->viewFlags &= ~kViewAutoScrolling;
  if (scrolled) {
    EdgeOwner()->InvalidateEdges(scrolled);
    canvas->UpdateWindow();
  }
  scrolled = 0;
  Finish();
}

// ---- ZOOMTOOL ------------------------------------------------------------------------

ZOOMTOOL::ZOOMTOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  autoScroll = 0;
  kind = kToolKindZoom;
  secondaryId = 31;
  commandAtCreation = IsCommandKeyDown() ? 1 : 0;
  // Temporary needs both keys down at creation; otherwise the tool is good for one zoom and then
  // finishes.
  temporary = commandAtCreation && GetAsyncKeyState(kKeySpace) ? 1 : 0;
  // Polls every 100 ms, so letting go of Command is noticed even without a key-up.
  canvas->SetTimer(kZoomWatchTimer, 100);
  ChooseCursor();
  RefreshCursor();
}

ZOOMTOOL::~ZOOMTOOL() { canvas->KillTimer(kZoomWatchTimer); }

void ZOOMTOOL::ChooseCursor() { cursorId = IsOptionDown() ? 228 : 182; }

void ZOOMTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  // Zooming out happens at the press, with no capture and no rectangle. A temporary tool stays for
  // further clicks.
  if ((flags & kToolOptionKey) && !active) {
    canvas->ZoomOutAt(point);
    if (!temporary) Finish();
    return;
  }
  pressPoint = point;
  if (active) return;
  if (!InsideClient(canvas, point)) {
    Finish();
    return;
  }
  start = current = point;
  active = 1;
  tracking = 1;
  canvas->SetCapture();
  StartTimer();
}

void ZOOMTOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!active) return;
  const int32_t slack = std::max(5, int32_t(AfxGetOptionsOrDefaults().EditHitDistance));
  // Once the pointer strays, the press point is moved far off, so coming back does not make a
  // click. With slack 5, a press at (40,40) and a move to (50,40) set it to (-100,-100); a release
  // at (40,40) is then 140 away and zooms to the rectangle.
  if (std::abs(CanvasH(point) - CanvasH(pressPoint)) > slack || std::abs(CanvasV(point) - CanvasV(pressPoint)) > slack)
    pressPoint = PackCanvasPoint(-100, -100);
  ClampPoint(&point);
  current = point;
}

void ZOOMTOOL::OnLButtonUp(uint32_t flags, uint32_t point) {
  if (!active) return;
  const int32_t slack = std::max(5, int32_t(AfxGetOptionsOrDefaults().EditHitDistance));
  const bool click = std::abs(CanvasH(point) - CanvasH(pressPoint)) <= slack &&
                     std::abs(CanvasV(point) - CanvasV(pressPoint)) <= slack;
  active = 0;
  tracking = 0;
  AFXHost::ReleaseCapture();
  StopTimer();
  if (!(flags & kToolOptionKey) && click) {
    canvas->ZoomAt(pressPoint, false);
    if (!temporary) Finish();
    return;
  }
  // A temporary tool stays for another rectangle while both keys are still held.
  finishAfter = temporary ? (!IsCommandKeyDown() || !GetAsyncKeyState(kKeySpace)) : 1;
  // The corners are in drag order, so the first may lie right of or below the second.
  const uint32_t corners[2] = {start, current};
  // Without an owner the rectangle goes to the base's zoom report.
  const int32_t mayFinish = parent ? parent->OnChildReport(100, corners) : TOOL::OnChildReport(100, corners);
  // A report of 0 keeps the tool even when finishAfter is set.
  if (mayFinish && finishAfter) Finish();
}

// Drops a rectangle in progress without zooming.
void ZOOMTOOL::EndTemporary() {
  active = 0;
  tracking = 0;
  // The tool can end with no button down, so the capture is released only when the canvas holds
  // it.
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  StopTimer();
  Finish();
}

void ZOOMTOOL::OnKeyUp(uint32_t key, uint32_t, uint32_t) {
  if (temporary && (key == kKeySpace || key == kKeyCommand)) EndTemporary();
}

bool ZOOMTOOL::OnTimer(uint32_t id) {
  if (id != kZoomWatchTimer) return false;
  if (temporary && commandAtCreation && !IsCommandKeyDown()) EndTemporary();
  return true;
}

// The hand and zoom makers are local to this file and so are registered directly; the other tools
// come through their own functions.
void RegisterTools() {
  RegisterToolMaker(ToolMakerKind::kHand, MakeHand);
  RegisterToolMaker(ToolMakerKind::kZoom, MakeZoom);
  RegisterEraseTools();
  RegisterEditTool();
  RegisterMeasureTool();
  RegisterContourClickTools();
  RegisterRulerTools();
  RegisterTransformTool();
  RegisterEnvelopeTool();
  RegisterCurveTool();
  RegisterComponentTool();
  RegisterSketchTool();
  RegisterBitmapTool();
  RegisterHintReplaceTool();
  RegisterMorphTool();
  RegisterPrimitiveTool();
  RegisterSetTool();
}
