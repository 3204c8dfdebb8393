// The draggable window base.
#include "controls/dragdrop/drag_wnd.h"

#include <cstdlib>

#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_pane.h"
#include "platform/qd_color.h"

// Turns presses and moves in a window into a host drag. An armed press waits until the mouse
// leaves its slop, then BeginDrag starts the protocol, the green frame and the timer; a release
// before that counts as a click. While the drag runs, DragMove forwards global points, and EndDrag
// stops the timer, erases the frame and returns the target's answer.
void CDragWnd::SetDragCursor(bool accepts) { SetAppCursor(accepts ? 180 : 179); }

bool CDragWnd::PortDragRect(Rect* r) {
  LPane* pane = GetPane();
  if (!pane) return false;
  Rect frame;
  pane->CalcPortFrameRect(frame);
  GetDragRect(r);
  OffsetRect(r, frame.left, frame.top);
  return true;
}

void CDragWnd::DrawDragFeedback(Point point) {
  feedbackArg = int32_t(MakePointParam(point));
  UpdateWindow();
  Rect r;
  if (PortDragRect(&r)) DrawDragFrame(GetPane(), r);
}

void CDragWnd::EraseDragFeedback(Point) {
  // Painting that is still pending must happen first: validating the inner rectangle below would
  // otherwise drop it from the update area.
  UpdateWindow();
  // Only the two-pixel ring is drawn again (port coordinates).
  Rect r;
  if (!PortDragRect(&r)) return;
  InvalidateRect(&r);
  const Rect inner{int16_t(r.top + 2), int16_t(r.left + 2), int16_t(r.bottom - 2), int16_t(r.right - 2)};
  ValidateRect(&inner);
}

void CDragWnd::BeginDrag(Point point) {
  if (dragging || dragDisabled) return;
  const intptr_t data = GetDragData(point);
  if (data == 0) return;
  Point global = point;
  ClientToScreen(&global);
  StartHostDrag(this, data, global);
  DrawDragFeedback(point);
  SetTimer(kDragTimer, kDragTimerMilliseconds);
}

void CDragWnd::DragMove(Point point) {
  if (!dragging) return;
  Point global = point;
  ClientToScreen(&global);
  TrackHostDrag(this, global);
}

LRESULT CDragWnd::EndDrag(Point point, bool cancelled) {
  if (!dragging) return 0;
  KillTimer(kDragTimer);
  // CancelDrag passes 0, 0, so a cancelled drag takes the real mouse position instead.
  if (cancelled) {
    GetGlobalMouse(&point);
    ScreenToClient(&point);
  }
  EraseDragFeedback(point);
  Point global = point;
  ClientToScreen(&global);
  return FinishHostDrag(this, global, cancelled, GetDropFlags());
}

void CDragWnd::ArmDragPress(Point point, int32_t item, int16_t slop) { dragPress = {1, item, point, slop}; }

bool CDragWnd::DragPressMove(Point point) {
  // With a slop of 3 and a press at h 10, a move to 13 stays armed and a move to 14 starts the
  // drag. The flag is cleared before BeginDrag, so a drag that BeginDrag refuses isn't tried again
  // on the next move.
  if (dragPress.pending) {
    if (std::abs(point.h - dragPress.point.h) <= dragPress.slop &&
        std::abs(point.v - dragPress.point.v) <= dragPress.slop)
      return true;
    dragPress.pending = 0;
    BeginDrag(point);
    return true;
  }
  if (!dragging) return false;
  DragMove(point);
  return true;
}

bool CDragWnd::DragPressRelease(Point point) {
  if (dragPress.pending) {
    dragPress.pending = 0;
    OnDragPressClick(dragPress.item);
    return true;
  }
  if (!dragging) return false;
  EndDrag(point, false);
  return true;
}

void CDragWnd::OnDragTimer() {
  // The target is kept between moves and may have been destroyed since, so it is checked before
  // the tick is sent.
  if (accepted && target && AfxIsLiveHost(target)) target->SendMessage(kMsgDragTick, 0, 0);
}

LRESULT CDragWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The message-map convention: a state handler's code goes on as the
  // state query it answers.
  if ((message & 0xF0000000u) == kMsgStateHandler) message = (message & 0x0FFFFFFFu) | kMsgCommandState;
  return AFXHost::WindowProc(message, wParam, lParam);
}
