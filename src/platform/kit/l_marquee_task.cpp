// The marquee task.
#include "platform/kit/l_marquee_task.h"

#include <algorithm>

#include "platform/carbon/carbon_windows.h"
#include "platform/qd/pattern.h"
#include "platform/qd/shapes.h"

// Runs a rubber-band selection from mouse-down to release, with a receiver supplying focus,
// coordinates and the selection itself. Run draws the first band, then alternates waiting for a
// new position with ContinueTracking until the button is up. marquee_ is the rectangle now on
// screen, so a change must draw it once more to erase it before the new one is stored.
LMarqueeTask::LMarqueeTask(LMarqueeReceiver& receiver, const SMouseDownEvent& mouseDown)
    : receiver_(receiver), mouseDown_(mouseDown) {
  // The event is copied and the pointer turned to the copy, so GetMouseDown does not depend on the
  // caller's record.
  if (mouseDown.macEvent) {
    macEvent_ = *mouseDown.macEvent;
    mouseDown_.macEvent = &macEvent_;
  }
  start_ = mouseDown.wherePort;
  marquee_ = Rect{start_.v, start_.h, start_.v, start_.h};
}

void LMarqueeTask::MouseToPort(Point& p) const {
  if (const LPane* pane = receiver_.GetTargetPane()) pane->GlobalToPortPoint(p);
}

void LMarqueeTask::DrawMarquee(const Rect& r) {
  receiver_.FocusMarqueeArea();
  GrafPtr port;
  GetPort(&port);
  // At least one pixel each way, or the first band would be empty: a start at v 50, h 80 frames 50
  // to 51 and 80 to 81.
  Rect band{r.top, r.left, int16_t(std::max(r.bottom, int16_t(r.top + 1))),
            int16_t(std::max(r.right, int16_t(r.left + 1)))};
  PenMode(patXor);
  Pattern gray;
  GetQDGlobalsGray(&gray);
  PenPat(&gray);
  FrameRect(&band);
  PenNormal();
  QDFlushPortBuffer(port, nullptr);
}

void LMarqueeTask::StartTracking() { DrawMarquee(marquee_); }

bool LMarqueeTask::WaitForNextPosition(Point& portPt) {
  Point last = portPt;
  for (;;) {
    bool down = StillDown();
    Point g;
    GetGlobalMouse(&g);
    MouseToPort(g);
    portPt = g;
    if (!down) return false;
    if (g.h != last.h || g.v != last.v) return true;
  }
}

void LMarqueeTask::ContinueTracking(Point portPt, UInt16 modifiers) {
  modifiers_ = modifiers;
  // Ordered for any drag direction: from v 50, h 80 to v 20, h 100 gives top 20, left 80, bottom
  // 50, right 100.
  Rect next{std::min(start_.v, portPt.v), std::min(start_.h, portPt.h), std::max(start_.v, portPt.v),
            std::max(start_.h, portPt.h)};
  receiver_.FocusMarqueeArea();
  if (receiver_.CheckSelectionChanged(*this, marquee_, next)) {
    DrawMarquee(marquee_);  // off while the selection redraws
    receiver_.UpdateSelection(*this, marquee_, next);
    marquee_ = next;
    DrawMarquee(marquee_);
    return;
  }
  if (next.top != marquee_.top || next.left != marquee_.left || next.bottom != marquee_.bottom ||
      next.right != marquee_.right) {
    DrawMarquee(marquee_);
    marquee_ = next;
    DrawMarquee(marquee_);
  }
}

void LMarqueeTask::EndTracking() { DrawMarquee(marquee_); }

void LMarqueeTask::Run() {
  GrafPtr saved;
  GetPort(&saved);
  StartTracking();
  Point at = start_;
  for (;;) {
    bool down = WaitForNextPosition(at);
    ContinueTracking(at, UInt16(GetCurrentEventKeyModifiers()));
    if (!down) break;
  }
  EndTracking();
  SetPort(saved);
}
