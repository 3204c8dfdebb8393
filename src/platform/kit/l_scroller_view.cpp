// Scrollers and their bars.
#include "platform/kit/l_scroller_view.h"

#include <algorithm>

#include "platform/carbon/appearance.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/registrar.h"

namespace {

// These messages tell ListenToMessage which bar moved. Bars and scrolled view drive each other: a
// bar's message scrolls the view, and a change of the view's image, the frame or the wheel
// position resets the bars through AdjustScrollBars. The adjusting_ flag stops one direction from
// setting off the other.
constexpr MessageT kHorizontalMessage = FourCC("ScrH");
constexpr MessageT kVerticalMessage = FourCC("ScrV");

}  // namespace

LScrollerView::LScrollerView(const SPaneInfo& pane, const SViewInfo& view, bool horizontalBar, bool verticalBar)
    : LView(pane, view) {
  MakeBars(horizontalBar, verticalBar);
}

LScrollerView::LScrollerView(LStream* stream) : LView(stream) {
  uint8_t horizontal = 0, vertical = 0;
  *stream >> horizontal >> vertical >> scrollingID_;
  MakeBars(horizontal != 0, vertical != 0);
}

// Each bar gives up kBarWidth - 1 at the shared corner when both exist. In a 200 by 100 scroller
// the vertical bar starts at 185 and is 86 high; the horizontal one starts at 85 and is 186 wide.
void LScrollerView::MakeBars(bool horizontal, bool vertical) {
  int16_t w = frameSize_.width, h = frameSize_.height;
  SPaneInfo info;
  info.superView = this;
  if (vertical) {
    info.paneID = PaneIDT_Unspecified;
    info.left = w - kBarWidth;
    info.top = 0;
    info.width = kBarWidth;
    info.height = int16_t(h - (horizontal ? kBarWidth - 1 : 0));
    // In the order left, top, right, bottom: the bar keeps to the right edge and stretches with
    // the height.
    info.bindings = {false, true, true, true};
    vBar_ = new LScrollBar(info, kVerticalMessage, 0, 0, 0);
    vBar_->AddListener(this);
  }
  if (horizontal) {
    info.paneID = PaneIDT_Unspecified;
    info.left = 0;
    info.top = h - kBarWidth;
    info.width = int16_t(w - (vertical ? kBarWidth - 1 : 0));
    info.height = kBarWidth;
    info.bindings = {true, false, true, true};
    hBar_ = new LScrollBar(info, kHorizontalMessage, 0, 0, 0);
    hBar_->AddListener(this);
  }
}

void LScrollerView::FinishCreateSelf() {
  // The scrolled view is looked up by ID only now, because it is read after the scroller that
  // names it. The search can find the scroller itself or a pane that is no view; both are passed
  // over.
  if (scrollingID_ != PaneIDT_Undefined && !scrolling_)
    if (auto* view = dynamic_cast<LView*>(FindPaneByID(scrollingID_)); view && view != this) InstallView(view);
}

void LScrollerView::InstallView(LView* scrollingView) {
  scrolling_ = scrollingView;
  if (!scrolling_) return;
  if (scrolling_->GetSuperView() != this) scrolling_->PutInside(this);
  SDimension16 size;
  scrolling_->GetFrameSize(size);
  // Only a view with no area is fitted; others keep their size, place and bindings. With both
  // bars, a 200 by 100 scroller gives it 186 by 86.
  if (size.width == 0 || size.height == 0) {
    scrolling_->PlaceInSuperImageAt(0, 0, false);
    scrolling_->ResizeFrameTo(int16_t(frameSize_.width - (vBar_ ? kBarWidth - 1 : 0)),
                              int16_t(frameSize_.height - (hBar_ ? kBarWidth - 1 : 0)), false);
    scrolling_->SetFrameBinding({true, true, true, true});
  }
  AdjustScrollBars();
}

void LScrollerView::AdjustScrollBars() {
  if (!scrolling_ || adjusting_) return;
  // Setting bar values may send messages back to ListenToMessage, which ignores them while this is
  // set.
  adjusting_ = true;
  SDimension32 image;
  SDimension16 frame;
  SPoint32 pos, unit;
  scrolling_->GetImageSize(image);
  scrolling_->GetFrameSize(frame);
  scrolling_->GetScrollPosition(pos);
  scrolling_->GetScrollUnit(unit);
  auto adjust = [&](LScrollBar* bar, int32_t imageLength, int32_t frameLength, int32_t at, int32_t step) {
    if (!bar) return;
    // Bars count in scroll units, rounded up so the image's end can be reached: image 100, frame
    // 45 and step 10 give 6. The step divides, so it must not be zero.
    int32_t most = std::max(0, (imageLength - frameLength + step - 1) / step);
    // A view already scrolled beyond the limit raises it, so the bar can still show the current
    // position.
    bar->SetMaxValue(std::max(most, at / step));
    // A page is one unit short of the frame, so a line of context stays in sight: 45 / 10 - 1 is
    // 3.
    bar->SetPageSize(std::max(1, frameLength / step - 1));
    bar->SetValue(at / step);
    most > 0 ? bar->Enable() : bar->Disable();
  };
  adjust(hBar_, image.width, frame.width, pos.h, unit.h);
  adjust(vBar_, image.height, frame.height, pos.v, unit.v);
  adjusting_ = false;
}

void LScrollerView::SubImageChanged(LView* sub) {
  if (sub == scrolling_) AdjustScrollBars();
}

void LScrollerView::ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) {
  // The base class resizes first, so the bars are worked out from the new sizes.
  LView::ResizeFrameBy(dw, dh, refresh);
  AdjustScrollBars();
}

void LScrollerView::ListenToMessage(MessageT message, void* ioParam) {
  if (adjusting_ || !scrolling_ || !ioParam) return;
  if (message != kHorizontalMessage && message != kVerticalMessage) return;
  SPoint32 pos, unit;
  scrolling_->GetScrollPosition(pos);
  scrolling_->GetScrollUnit(unit);
  int32_t value = *static_cast<int32_t*>(ioParam);
  // Keeps AdjustScrollBars from resetting the bar while its own message is scrolling the view.
  adjusting_ = true;
  if (message == kHorizontalMessage)
    scrolling_->ScrollPinnedImageBy(value * unit.h - pos.h, 0, true);
  else
    scrolling_->ScrollPinnedImageBy(0, value * unit.v - pos.v, true);
  adjusting_ = false;
}

bool LScrollerView::WheelSelf(int32_t notches, bool horizontal) {
  if (!scrolling_) return false;
  SPoint32 unit;
  scrolling_->GetScrollUnit(unit);
  const int32_t step = horizontal ? unit.h : unit.v;
  // The smallest whole number of units that reaches 16: a step of 10 gives 20, a step of 32 stays
  // 32. One positive notch at step 10 then scrolls by -60, towards the top.
  const int32_t line = std::max<int32_t>(1, (16 + step - 1) / step) * step;
  const int32_t distance = -notches * 3 * line;
  SPoint32 before, after;
  scrolling_->GetScrollPosition(before);
  scrolling_->ScrollPinnedImageBy(horizontal ? distance : 0, horizontal ? 0 : distance, true);
  scrolling_->GetScrollPosition(after);
  AdjustScrollBars();
  // A view that cannot move that way leaves the wheel to the views around.
  return before.h != after.h || before.v != after.v;
}

void LScrollerView::DrawSelf() {
  // The corner between the bars.
  if (!hBar_ || !vBar_) return;
  Rect frame;
  CalcPortFrameRect(frame);
  Rect corner{int16_t(frame.bottom - kBarWidth), int16_t(frame.right - kBarWidth), frame.bottom, frame.right};
  FillThemeRect(corner, kThemeFace);
}

namespace {

LPane* MakeScroller(LStream* stream) { return new LScrollerView(stream); }

}  // namespace

void RegisterScrollerClasses() {
  // The order and widths must match what the stream constructor reads: the view's fields, two
  // bytes, then 32 bits.
  std::vector<StreamField> fields = ViewStreamFields();
  fields.insert(
      fields.end(),
      {{"hbar", FieldType::kInt8, "1"}, {"vbar", FieldType::kInt8, "1"}, {"scrolledview", FieldType::kInt32, "-1"}});
  URegistrar::RegisterClass({FourCC("sclv"), MakeScroller, fields, 0, 0});
}
