// Two scrollers: CScrollerView ('Sclv') erases the parts of its frame that
// no subpane covers before drawing; CFramedScrollerView ('Fclv') draws a
// thin grey frame around itself, its content and its bars, and fits its
// scrolled view 1 pixel inside the content area.
#pragma once

#include "platform/kit/l_scroller_view.h"

class CScrollerView : public LScrollerView {
 public:
  using LScrollerView::LScrollerView;

 protected:
  void DrawSelf() override;
};

class CFramedScrollerView : public LScrollerView {
 public:
  using LScrollerView::LScrollerView;
  // The scrolled view's area up to the bars (port coordinates).
  Rect ContentRect() const;

 protected:
  void FinishCreateSelf() override;
  void DrawSelf() override;
};
