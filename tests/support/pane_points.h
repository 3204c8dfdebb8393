// Where to point the mouse at a kit pane: a place of the pane, (dx, dy)
// from its frame's top left, in global (screen) coordinates.
#pragma once

#include "platform/kit/l_pane.h"

inline Point PaneGlobalPoint(const LPane* pane, int dx, int dy) {
  Rect r;
  pane->CalcPortFrameRect(r);
  Point p{int16_t(r.top + dy), int16_t(r.left + dx)};
  pane->PortToGlobalPoint(p);
  return p;
}

// Clicks the middle of a pane through a harness that has Click(x, y).
template <class Harness>
void ClickPaneMiddle(Harness& h, const LPane* pane) {
  SDimension16 size;
  pane->GetFrameSize(size);
  const Point p = PaneGlobalPoint(pane, size.width / 2, size.height / 2);
  h.Click(p.h, p.v);
}
