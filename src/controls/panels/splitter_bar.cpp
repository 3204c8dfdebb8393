// The splitter bar: its drag, its limits and the layout of its neighbours.
#include "controls/panels/splitter_bar.h"

#include <algorithm>

#include "framework/window_messages.h"
#include "platform/carbon/cursors.h"
#include "platform/kit/l_pane.h"
#include "platform/qd/pattern.h"
#include "platform/qd/shapes.h"

namespace {

// Lets the user drag a bar between two hosts and resizes them to meet it. A button press records
// the bar's screen rectangle and the grab offset, mouse moves shift an overlay outline, and the
// release clamps the position, moves the bar, lays out the neighbours and then tells the parent.
// Drag rectangles are in screen coordinates, while the limits and the rectangles given to
// MoveWindow are in the parent's client coordinates, so each handover converts between them.
Rect RectInParent(AFXHost* host, AFXHost* parent) {
  Rect r;
  host->GetWindowRect(&r);
  if (parent) parent->ScreenToClientRect(&r);
  return r;
}

}  // namespace

void FrameDragOutline(GrafPtr port) {
  Rect bounds;
  GetPortBounds(reinterpret_cast<CGrafPtr>(port), &bounds);
  PenNormal();
  PenPat(&kGrayPattern);
  PenSize(2, 2);
  FrameRect(&bounds);
  PenNormal();
}

CSplitterBar::CSplitterBar() = default;
CSplitterBar::~CSplitterBar() = default;

int CSplitterBar::CreateBar(const Rect& rect, AFXHost* parent, int32_t id) {
  const int r = AFXHost::Create(0x50000000u, rect, parent, id);
  SetWindowText("");
  return r;
}

void CSplitterBar::SetPanes(AFXHost* first, AFXHost* second, AFXHost* firstLimit, AFXHost* secondLimit) {
  pane1 = first;
  pane2 = second;
  // The pointers are stored even when one is null. The bar and its limits then stay as they were,
  // and LayOutPanes does nothing until both are set.
  if (!pane1 || !pane2) return;
  AFXHost* parent = GetParent();
  const Rect p1 = RectInParent(pane1, parent);
  const Rect lead = RectInParent(firstLimit ? firstLimit : pane1, parent);
  const Rect trail = RectInParent(secondLimit ? secondLimit : pane2, parent);
  Rect bar;
  if (movesVertically) {
    // Gap and thickness add up to 4. With the first pane ending at 200 and a gap of 1, the bar
    // covers 201 to 204.
    bar = Rect{int16_t(p1.bottom + gap), p1.left, int16_t(p1.bottom + gap + Thickness()), p1.right};
    minPos = lead.top + leadMargin;
    // Both limits apply to the bar's leading edge, so at maxPos the bar's thickness still extends
    // beyond it.
    maxPos = trail.bottom - trailMargin;
  } else {
    bar = Rect{p1.top, int16_t(p1.right + gap), p1.bottom, int16_t(p1.right + gap + Thickness())};
    minPos = lead.left + leadMargin;
    maxPos = trail.right - trailMargin;
  }
  MoveWindow(bar);
  LayOutPanes();
  Invalidate();
}

LRESULT CSplitterBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      if (CursHandle cursor = GetCursor(movesVertically ? 19999 : 19998)) SetCursor(*cursor);
      return 1;
    case WM_CREATE: {
      // These limits, taken from the parent's whole client area, hold until SetPanes is called
      // with two panes.
      GetWindowRect(&barRect);
      Rect client{};
      if (AFXHost* parent = GetParent()) parent->GetClientRect(&client);
      minPos = (movesVertically ? client.top : client.left) + leadMargin;
      maxPos = (movesVertically ? client.bottom : client.right) - trailMargin;
      return AFXHost::WindowProc(message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
      // Capture keeps the moves and the release coming here once the mouse has left the thin bar.
      SetCapture();
      dragging = 1;
      GetWindowRect(&barRect);
      {
        // Where the bar was grabbed: the bar keeps that offset to the mouse,
        // so a click without a move leaves it in place.
        Point p = PointFromParam(lParam);
        ClientToScreen(&p);
        grab_ = movesVertically ? p.v - barRect.top : p.h - barRect.left;
      }
      // Feedback builds the outline from barRect and grab_, so both must be set first. A bar at
      // 300 grabbed at 302 gives an offset of 2 and an outline that starts at 300.
      Feedback(PointFromParam(lParam), kStart);
      return 1;
    case WM_MOUSEMOVE:
      if (dragging && (wParam & 1)) Feedback(PointFromParam(lParam), kMove);
      return 1;
    case WM_LBUTTONUP: {
      if (!dragging) return 1;
      Point p = PointFromParam(lParam);
      // Ending the feedback first removes the outline before the bar and the panes move.
      Feedback(p, kEnd);
      ClientToScreen(&p);
      // The limits in global coordinates, through the parent.
      Point lo{int16_t(minPos), int16_t(minPos)}, hi{int16_t(maxPos), int16_t(maxPos)};
      // Each limit fills both coordinates of its point, so one conversion serves either direction
      // of movement.
      if (AFXHost* parent = GetParent()) {
        parent->ClientToScreen(&lo);
        parent->ClientToScreen(&hi);
      }
      Rect moved = barRect;
      if (movesVertically) {
        // std::clamp needs a lower bound no greater than the upper one. If the margins cross, say
        // lo 100 and hi 80, the upper bound becomes 100 and the bar goes there.
        const int32_t at = std::clamp<int32_t>(p.v - grab_, lo.v, std::max(lo.v, hi.v));
        moved.bottom = int16_t(at + (barRect.bottom - barRect.top));
        moved.top = int16_t(at);
      } else {
        const int32_t at = std::clamp<int32_t>(p.h - grab_, lo.h, std::max(lo.h, hi.h));
        moved.right = int16_t(at + (barRect.right - barRect.left));
        moved.left = int16_t(at);
      }
      if (AFXHost* parent = GetParent()) parent->ScreenToClientRect(&moved);
      MoveWindow(moved);
      ReleaseCapture();
      dragging = 0;
      // LayOutPanes reads the bar's window rectangle, so it must follow MoveWindow. The parent is
      // told last and finds the panes already in place.
      LayOutPanes();
      if (AFXHost* parent = GetParent()) parent->SendMessage(kMsgSplitterMoved, 0, 0);
      return 1;
    }
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

void CSplitterBar::DrawOutline(GrafPtr port, int32_t) { FrameDragOutline(port); }

void CSplitterBar::Feedback(Point local, FeedbackMode mode) {
  Point p = local;
  ClientToScreen(&p);
  Rect outline = barRect;
  if (movesVertically) {
    outline.top = int16_t(p.v - grab_);
    outline.bottom = int16_t(outline.top + (barRect.bottom - barRect.top));
  } else {
    outline.left = int16_t(p.h - grab_);
    outline.right = int16_t(outline.left + (barRect.right - barRect.left));
  }
  switch (mode) {
    case kStart:
      overlay = std::make_unique<TGlobalPort<CSplitterBar>>(this, 1, outline);
      overlay->drawCallback = &CSplitterBar::DrawOutline;
      overlay->Show();
      break;
    case kMove:
      // lastDragRect still holds the previous outline here; it is replaced only after the switch.
      if (overlay) overlay->MoveOverlay(lastDragRect, outline);
      break;
    case kEnd:
      overlay.reset();
      break;
  }
  dragRect = outline;
  lastDragRect = outline;
}

void CSplitterBar::LayOutPanes() {
  // With liveLayout at 0 the panes keep their sizes and OnSplitterMoved isn't called either.
  if (!liveLayout || !pane1 || !pane2) return;
  AFXHost* parent = GetParent();
  const Rect bar = RectInParent(this, parent);
  Rect a = RectInParent(pane1, parent);
  Rect b = RectInParent(pane2, parent);
  if (movesVertically) {
    a.bottom = bar.top;
    // The second pane overlaps the bar's last pixel row: for a bar from 201 to 205 it starts at
    // 204.
    b.top = int16_t(bar.bottom - 1);
  } else {
    a.right = bar.left;
    b.left = int16_t(bar.right - 1);
  }
  pane1->MoveWindow(a);
  pane2->MoveWindow(b);
  pane1->Invalidate();
  pane2->Invalidate();
  Invalidate();
  OnSplitterMoved();
}
