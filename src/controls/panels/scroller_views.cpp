// The cleaning and the framed scrollers.
#include "controls/panels/scroller_views.h"

#include <vector>

#include "platform/qd/region.h"
#include "platform/qd/shapes.h"

namespace {

// Fits and paints two kinds of scroller in port coordinates. One clears what its bars and scrolled
// view leave uncovered before the inherited drawing runs; the other fits its subpanes once at
// creation and draws grey lines over the inherited drawing. ContentRect serves both the fitting
// and the lines, so the two agree on where the content ends.
Rect FrameOf(const LPane* pane) {
  Rect r{};
  if (pane) pane->CalcPortFrameRect(r);
  return r;
}

void FrameBox(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Rect r{top, left, bottom, right};
  FrameRect(&r);
}

}  // namespace

void CScrollerView::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  MacRegion area;
  area.SetRect(ToIRect(frame));
  for (const LPane* part : {static_cast<const LPane*>(GetHorizontalBar()), static_cast<const LPane*>(GetVerticalBar()),
                            static_cast<const LPane*>(GetScrollingView())}) {
    if (!part) continue;
    MacRegion r;
    r.SetRect(ToIRect(FrameOf(part)));
    // Each part present is cut out of the area, so the erase leaves its pixels alone. The erase
    // has to precede the inherited drawing, or it would wipe what that paints.
    area = CombineRegions(area, r, RegionOp::kDiff);
  }
  EraseRgn(&area);
  LScrollerView::DrawSelf();
}

Rect CFramedScrollerView::ContentRect() const {
  Rect c = FrameOf(this);
  if (GetVerticalBar()) c.right = int16_t(c.right - kBarWidth);
  if (GetHorizontalBar()) c.bottom = int16_t(c.bottom - kBarWidth);
  return c;
}

void CFramedScrollerView::FinishCreateSelf() {
  LScrollerView::FinishCreateSelf();
  LView* view = GetScrollingView();
  const Rect c = ContentRect();
  if (view) {
    Rect v = FrameOf(view);
    // The old frame tells whether anything changed and gives the move its deltas. With c.left at
    // 100, a view starting at 100 or 101 goes to 101, while one at 102 stays.
    const Rect old = v;
    // An edge closer than 2 pixels to the area's edge goes 1 pixel inside.
    if (v.left < c.left + 2) v.left = int16_t(c.left + 1);
    if (v.top < c.top + 2) v.top = int16_t(c.top + 1);
    if (v.right > c.right - 2) v.right = int16_t(c.right - 1);
    if (v.bottom > c.bottom - 2) v.bottom = int16_t(c.bottom - 1);
    if (v.left != old.left || v.top != old.top || v.right != old.right || v.bottom != old.bottom) {
      view->ResizeFrameTo(int16_t(v.right - v.left), int16_t(v.bottom - v.top), false);
      view->MoveBy(v.left - old.left, v.top - old.top, false);
    }
  }
  // Other subpanes beside a bar line up with the drawn frame.
  const Rect f = FrameOf(this);
  // The loop walks its own copy of the list.
  for (LPane* sub : std::vector<LPane*>(GetSubPanes())) {
    if (sub == view || sub == GetHorizontalBar() || sub == GetVerticalBar()) continue;
    const Rect r = FrameOf(sub);
    // The edges must match exactly. A pane that touches both the bottom and the right edge moves
    // down only, as the second test is an else.
    if (GetHorizontalBar() && r.bottom == f.bottom) {
      sub->MoveBy(0, 1, false);
    } else if (GetVerticalBar() && r.right == f.right) {
      sub->MoveBy(1, 0, false);
    }
  }
}

void CFramedScrollerView::DrawSelf() {
  LScrollerView::DrawSelf();
  Rect f;
  if (!CalcPortFrameRect(f)) return;
  const Rect c = ContentRect();
  const RGBColor grey{0x8000, 0x8000, 0x8000};
  PenNormal();
  RGBForeColor(&grey);
  // Around the frame grown by one pixel right and down; around the content;
  // around the corner between them.
  FrameBox(f.left, f.top, int16_t(f.right + 1), int16_t(f.bottom + 1));
  FrameBox(c.left, c.top, c.right, c.bottom);
  // FrameRect draws inside its rectangle, so starting 1 pixel before the content's corner makes
  // this box share the content box's lines.
  FrameBox(int16_t(c.right - 1), int16_t(c.bottom - 1), int16_t(f.right + 1), int16_t(f.bottom + 1));
  if (GetHorizontalBar()) {
    MoveTo(c.left, c.bottom);
    LineTo(c.left, f.bottom);
  }
  if (GetVerticalBar()) {
    MoveTo(c.right, c.top);
    LineTo(f.right, c.top);
  }
  ForeColor(33);  // black
}
