// Where to point the mouse at a kit pane: a place of the pane, (dx, dy)
// from its frame's top left, in global (screen) coordinates; the pane's
// frame on the screen, whether one rectangle lies within another, and a
// click at a pane's middle.
#pragma once

#include "platform/kit/l_pane.h"

inline Point PaneGlobalPoint(const LPane* pane, int dx, int dy) {
  Rect r;
  pane->CalcPortFrameRect(r);
  Point p{int16_t(r.top + dy), int16_t(r.left + dx)};
  pane->PortToGlobalPoint(p);
  return p;
}

inline Rect PaneGlobalRect(const LPane* pane) {
  Rect r{0, 0, 0, 0};
  pane->CalcPortFrameRect(r);
  Point tl{r.top, r.left}, br{r.bottom, r.right};
  pane->PortToGlobalPoint(tl);
  pane->PortToGlobalPoint(br);
  return Rect{tl.v, tl.h, br.v, br.h};
}

inline bool RectInside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Clicks the middle of a pane through a harness that has Click(x, y).
template <class Harness>
void ClickPaneMiddle(Harness& h, const LPane* pane) {
  SDimension16 size;
  pane->GetFrameSize(size);
  const Point p = PaneGlobalPoint(pane, size.width / 2, size.height / 2);
  h.Click(p.h, p.v);
}
