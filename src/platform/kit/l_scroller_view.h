// A scroller: a view that holds one scrolled view and scroll bars along its
// right and bottom edges. The bars follow the scrolled view's image and
// scroll position (in its scroll units), and moving a bar or turning the
// mouse wheel scrolls the view, live while the thumb is dragged.
#pragma once

#include "platform/kit/controls.h"
#include "platform/kit/l_view.h"

class LScrollerView : public LView, public LListener {
 public:
  // Bars the scroller has; the scrolled view is installed later.
  LScrollerView(const SPaneInfo& pane, const SViewInfo& view, bool horizontalBar, bool verticalBar);
  // The view's fields, then the horizontal and vertical bar flags (8 bits
  // each) and the pane ID of the scrolled view (32 bits).
  explicit LScrollerView(LStream* stream);

  // Puts the view in the scroller; an empty view is fitted to the room the
  // bars leave and bound to all four sides.
  void InstallView(LView* scrollingView);
  LView* GetScrollingView() const { return scrolling_; }
  LScrollBar* GetHorizontalBar() const { return hBar_; }
  LScrollBar* GetVerticalBar() const { return vBar_; }
  // Brings the bars' limits, values and pages in line with the view.
  virtual void AdjustScrollBars();

  void SubImageChanged(LView* sub) override;
  void ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) override;
  void ListenToMessage(MessageT message, void* ioParam) override;
  // The wheel scrolls the view three lines (of at least 16 points, or of
  // its scroll unit) a notch, within its image.
  bool WheelSelf(int32_t notches, bool horizontal) override;

  static constexpr int16_t kBarWidth = 15;

 protected:
  void FinishCreateSelf() override;
  void DrawSelf() override;

 private:
  void MakeBars(bool horizontal, bool vertical);
  LView* scrolling_ = nullptr;
  LScrollBar* hBar_ = nullptr;
  LScrollBar* vBar_ = nullptr;
  PaneIDT scrollingID_ = PaneIDT_Undefined;
  bool adjusting_ = false;
};

// Registers 'sclv' (LScrollerView).
void RegisterScrollerClasses();
