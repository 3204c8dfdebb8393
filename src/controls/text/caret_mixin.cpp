// The self-drawn blinking caret.
#include "controls/text/caret_mixin.h"

#include "framework/afx_host.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_pane.h"
#include "platform/qd/port.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"
#include "platform/qd_color.h"

// Draws and erases a caret with one operation, inverting its rectangle, so the flags must always
// match the screen. StartCaret comes first: while active is 0 every other call except InvertCaret
// does nothing. visible means the caret is switched on, shown that its pixels are inverted at this
// moment.
void CCaretMixIn::StartCaret(int16_t width, int16_t height) {
  if (active) return;
  shown = visible = 0;
  active = 1;
  nextBlink = TickCount();
  caretRect = Rect{0, 0, height, width};
}

void CCaretMixIn::StopCaret() { active = 0; }

void CCaretMixIn::InvertCaret() {
  LPane* pane = owner ? owner->GetPane() : nullptr;
  if (!pane) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(pane->GetMacPort());
  pane->FocusDraw();
  Rect r = caretRect;
  // With width 1 and height 12 at h 40, v 10 this gives left 40, top 10, right 41, bottom 22.
  OffsetRect(&r, position.h, position.v);
  InvertRect(&r);
  // Drawn outside a paint: the window's buffer reaches the screen only for
  // the area flushed.
  RgnHandle area = NewRgn();
  SetRectRgn(area, r.left, r.top, r.right, r.bottom);
  QDFlushPortBuffer(pane->GetMacPort(), area);
  DisposeRgn(area);
  SetPort(saved);
}

void CCaretMixIn::RedrawCaret() {
  if (active && visible && shown) InvertCaret();
}

void CCaretMixIn::Blink() {
  if (!active || !visible || TickCount() < nextBlink) return;
  InvertCaret();
  shown = shown ? 0 : 1;
  // Counting from now makes a late timer call toggle once instead of catching up.
  nextBlink = TickCount() + GetCaretTime();
}

void CCaretMixIn::HideCaret() {
  if (!active || !visible) return;
  visible = 0;
  // In the dark half of a blink an inversion would draw the caret, not erase it.
  if (shown) InvertCaret();
  shown = 0;
}

void CCaretMixIn::ShowCaretNow() {
  if (!active || visible) return;
  shown = visible = 1;
  InvertCaret();
  nextBlink = TickCount() + GetCaretTime();
}

void CCaretMixIn::SetCaretPos(Point where) {
  if (!active) return;
  if (visible) {
    // Erasing must precede the move, because InvertCaret finds the old pixels through position.
    HideCaret();
    position = where;
    ShowCaretNow();
  } else {
    position = where;
  }
}
