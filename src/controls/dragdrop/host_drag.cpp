// The source's side of the host drag protocol.
#include "controls/dragdrop/host_drag.h"

#include "framework/window_messages.h"
#include "platform/carbon/cursors.h"
#include "platform/kit/l_pane.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

// Carries a drag from its source to the hosts under the pointer by synchronous messages.
// StartHostDrag offers the data to the source itself, TrackHostDrag asks the host under each new
// point and sends leave, enter or over, and FinishHostDrag closes the exchange and delivers the
// drop. The fields target and accepted hold the last host asked and its answer, and decide who
// hears the next message.
Point ToHost(AFXHost* host, Point global) {
  host->ScreenToClient(&global);
  return global;
}

bool Accepts(AFXHost* host, intptr_t data, AFXHost* source) {
  return host && host->SendMessage(kMsgDragAccept, WPARAM(data), reinterpret_cast<LPARAM>(source)) == kDragAccepted;
}

}  // namespace

void DrawDragFrame(LPane* pane, const Rect& r) {
  if (!pane || !pane->FocusDraw()) return;
  const RGBColor green{0, 0xFFFF, 0};
  RGBForeColor(&green);
  PenNormal();
  // Two nested one-pixel frames make the two-pixel one: for 10, 10, 30, 50 the second is 11, 11,
  // 29, 49.
  FrameRect(&r);
  const Rect inner{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
  FrameRect(&inner);
  ForeColor(33);  // black
}

void CHostDragSource::SetDragCursor(bool isAccepted) {
  if (CursHandle cursor = GetCursor(isAccepted ? 180 : 179)) SetCursor(*cursor);
}

void CHostDragSource::StartHostDrag(AFXHost* source, intptr_t data, Point) {
  // The state is set before any message goes out, because the source's own handlers run inside
  // these calls and may read it.
  dragging = 1;
  dragData = data;
  target = source;
  accepted = Accepts(source, data, source) ? 1 : 0;
  if (accepted) source->SendMessage(kMsgDragEnter, 0, reinterpret_cast<LPARAM>(source));
  SetDragCursor(accepted != 0);
  ShowFeedback(accepted != 0);
  source->SetCapture();
}

void CHostDragSource::TrackHostDrag(AFXHost* source, Point global) {
  if (!dragging) return;
  AFXHost* host = AFXHost::HostFromPoint(global);
  const bool takes = Accepts(host, dragData, source);
  if (accepted && target && target != host)
    target->SendMessage(kMsgDragLeave, 0, MakePointParam(ToHost(target, global)));
  if (takes) {
    if (host == target) {
      host->SendMessage(kMsgDragOver, 0, MakePointParam(ToHost(host, global)));
    } else {
      AFXHost::ReleaseCapture();
      host->SetFocus();
      source->SetCapture();
      host->SendMessage(kMsgDragEnter, 0, reinterpret_cast<LPARAM>(source));
    }
  }
  // A host that refuses is stored too, so target alone doesn't mean acceptance; accepted must be
  // tested with it.
  target = host;
  if (int32_t(takes) == accepted && NeedsCursorUpdate() == 0) return;
  SetDragCursor(takes);
  ShowFeedback(takes);
  accepted = takes ? 1 : 0;
}

LRESULT CHostDragSource::FinishHostDrag(AFXHost* source, Point global, bool cancelled, intptr_t dropData) {
  if (!dragging) return 0;
  // Cleared before the messages, so that handlers already see the drag as over. The drop comes
  // after leave and end, so a target must keep what it needs for the drop through both.
  dragging = 0;
  if (source->HasCapture()) AFXHost::ReleaseCapture();
  if (accepted && target) {
    target->SendMessage(kMsgDragLeave, 0, MakePointParam(ToHost(target, global)));
    target->SendMessage(kMsgDragEnd, 0, reinterpret_cast<LPARAM>(source));
    if (!cancelled) return target->SendMessage(kMsgDragDrop, WPARAM(dragData), LPARAM(dropData));
  }
  return 0;
}

void CHostDragSource::NotifyHostCancel() {
  if (accepted && target) target->SendMessage(kMsgDragTick, 0, 0);
}
