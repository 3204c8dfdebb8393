// The drag-source statics.
#include "controls/dragdrop/drag_static.h"

#include "framework/window_messages.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_pane.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

// Runs a mouse drag from a static control: BeginDrag asks GetDragData whether there is anything to
// drag and hands the drag to the host protocol, DragMove feeds it pointer positions and EndDrag
// finishes it. Points arrive in client coordinates and become global before the protocol sees
// them, while the highlight works in port coordinates. CDragStatic maps the mouse messages to
// these calls and answers queries about its value.
Rect CDragStaticCtrl::GetDragRect() {
  Rect r;
  GetClientRect(&r);
  return r;
}

void CDragStaticCtrl::DrawHighlight(Point) {
  LPane* pane = GetPane();
  if (!pane) return;
  Rect frame;
  pane->CalcPortFrameRect(frame);
  const Rect client = GetDragRect();
  DrawDragFrame(pane, Rect{int16_t(frame.top + client.top), int16_t(frame.left + client.left),
                           int16_t(frame.top + client.bottom), int16_t(frame.left + client.right)});
}

void CDragStaticCtrl::EraseHighlight() {
  LPane* pane = GetPane();
  if (!pane) return;
  // The host marks port rectangles; the drag rectangle is the client's.
  Rect frame;
  pane->CalcPortFrameRect(frame);
  const Rect client = GetDragRect();
  Rect r{int16_t(frame.top + client.top), int16_t(frame.left + client.left), int16_t(frame.top + client.bottom),
         int16_t(frame.left + client.right)};
  InvalidateRect(&r);
  // A rectangle 40 wide and 20 high has an inner one of 36 by 16; validating that leaves just the
  // ring to be redrawn.
  Rect inner{int16_t(r.top + 2), int16_t(r.left + 2), int16_t(r.bottom - 2), int16_t(r.right - 2)};
  ValidateRect(&inner);
}

void CDragStaticCtrl::BeginDrag(Point point) {
  if (dragging) return;
  const intptr_t data = GetDragData(point);
  if (data == 0) return;
  Point global = point;
  ClientToScreen(&global);
  StartHostDrag(this, data, global);
  DrawHighlight(point);
}

void CDragStaticCtrl::DragMove(Point point) {
  Point global = point;
  ClientToScreen(&global);
  TrackHostDrag(this, global);
}

void CDragStaticCtrl::EndDrag(Point point, bool cancelled) {
  if (!dragging) return;
  // A cancel brings no usable point (CancelDrag passes 0, 0), so the mouse position of the moment
  // replaces it.
  if (cancelled) {
    GetGlobalMouse(&point);
    ScreenToClient(&point);
  }
  EraseHighlight();
  Point global = point;
  ClientToScreen(&global);
  FinishHostDrag(this, global, cancelled, GetDropData());
}

void CDragStaticCtrl::CancelDrag() { EndDrag(Point{0, 0}, true); }

LRESULT CDragStaticCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  return AFXHost::WindowProc(message, wParam, lParam);
}

LRESULT CDragStatic::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      if (!dragging) BeginDrag(PointFromParam(lParam));
      return 1;
    case WM_MOUSEMOVE:
      if (dragging) DragMove(PointFromParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      if (dragging) EndDrag(PointFromParam(lParam), false);
      return 1;
    case kMsgDragQuery:
      return LRESULT(GetValue(int32_t(wParam)));
    default:
      return CDragStaticCtrl::WindowProc(message, wParam, lParam);
  }
}

intptr_t CDragStatic::GetValue(int32_t kind) {
  if (kind != 1) return 0;
  // Without a pointer the answer is -1, which keeps "no value" apart from a stored 0.
  return valuePointer ? *valuePointer : -1;
}
