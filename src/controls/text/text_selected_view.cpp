// The text-selected view and its marquee receiver.
#include "controls/text/text_selected_view.h"

#include <algorithm>

#include "controls/wrapper_support.h"
#include "platform/carbon/appearance.h"
#include "platform/kit/l_stream.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/text_encoding.h"

namespace {

// Turns mouse positions into character indexes through a table of character edges kept beside the
// text. Setting or inserting text rebuilds the table and resizes the image to fit it. A press runs
// a marquee task whose receiver converts the mouse's x to an index and, when that differs from the
// last one, has the view select it, broadcast it and scroll it into view. Table entries and the
// scroll position are image coordinates, so port coordinates must lose the image origin first.
constexpr int32_t kTextInset = 6;
constexpr int16_t kFrameInset = 4;

Rect Inset(Rect r, int16_t d) {
  return Rect{int16_t(r.top + d), int16_t(r.left + d), int16_t(r.bottom - d), int16_t(r.right - d)};
}

}  // namespace

// Receiver ------------------------------------------------------------------------------

int16_t LTSViewMarqReceiver::MouseX(const LMarqueeTask& task, const Rect& band) {
  // With a press at 50, a band from 30 to 50 gives 30, and a band from 50 to 80 gives 80.
  return band.left == task.GetStartPoint().h ? band.right : band.left;
}

bool LTSViewMarqReceiver::CheckSelectionChanged(const LMarqueeTask& task, const Rect&, const Rect& newRect) {
  SPoint32 origin = view_->PortImageOrigin();
  return view_->IndexAtX(MouseX(task, newRect) - origin.h) != lastIndex_;
}

void LTSViewMarqReceiver::UpdateSelection(const LMarqueeTask& task, const Rect&, const Rect& newRect) {
  SPoint32 origin = view_->PortImageOrigin();
  lastIndex_ = view_->IndexAtX(MouseX(task, newRect) - origin.h);
  view_->SelectIndex(lastIndex_);
}

void LTSViewMarqReceiver::FocusMarqueeArea() {
  view_->FocusDraw();
  // The empty clip keeps anything drawn in this focus off the screen while tracking goes on.
  const Rect none{0, 0, 0, 0};
  ClipRect(&none);
}

const LPane* LTSViewMarqReceiver::GetTargetPane() const { return view_; }

// View ----------------------------------------------------------------------------------

LTextSelectedView::LTextSelectedView(const SPaneInfo& pane, const SViewInfo& view, int16_t textTraitsID)
    : LView(pane, view), textTraitsID_(textTraitsID) {}

LTextSelectedView::LTextSelectedView(LStream* stream) : LView(stream) {
  int16_t traits = 0;
  *stream >> traits;
  textTraitsID_ = traits;
}

// Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so the two bytes C3 A9
// give one start.
std::vector<size_t> LTextSelectedView::Starts() const {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text_.size(); ++i)
    if ((uint8_t(text_[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

void LTextSelectedView::SetText(const std::string& utf8) {
  text_ = vx::Utf8Prefix(utf8, 255);
  RecalcPositions();
}

void LTextSelectedView::RecalcPositions() {
  const std::vector<size_t> starts = Starts();
  // The table has one entry more than there are characters. Widths 7 and 5 give 0, 13, 18 and an
  // image 24 wide.
  positions_.assign(1, 0);
  int32_t x = kTextInset;
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : text_.size();
    x += ThemeTextWidth(text_.substr(starts[i], end - starts[i]));
    positions_.push_back(x);
  }
  ResizeImageTo(x + kTextInset, std::max(0, frameSize_.height - 2 * kFrameInset), false);
  Refresh();
}

int32_t LTextSelectedView::PositionOf(int32_t index) const {
  // Clamping lets selection ends such as -1, or indexes left from a longer text, be passed in; -1
  // gives position 0.
  return positions_[size_t(std::clamp(index, 0, CountChars()))];
}

void LTextSelectedView::GetSel(int32_t& start, int32_t& end) const {
  start = selStart_;
  end = selEnd_;
}

void LTextSelectedView::SetSel(int32_t start, int32_t end) {
  selStart_ = start;
  selEnd_ = end;
  RevealPosition(PositionOf(start), false);
  RevealPosition(PositionOf(end), false);
  Refresh();
}

void LTextSelectedView::InsertText(const char* text) {
  const std::string inserted = text ? text : "";
  std::vector<size_t> starts = Starts();
  auto byteAt = [&](int32_t index) { return index < int32_t(starts.size()) ? starts[size_t(index)] : text_.size(); };
  // Compared unsigned, an end of -1 is the largest value, so (0, -1) goes to the replacing branch,
  // while (3, 1) inserts before character 3.
  if (uint32_t(selEnd_) < uint32_t(selStart_)) {
    text_.insert(byteAt(std::max(0, selStart_)), inserted);
  } else {
    // Both counted on 8 bits: the selection (0, -1) covers 255 characters.
    const int32_t first = uint8_t(selStart_);
    const int32_t count = uint8_t(selEnd_ - selStart_);
    const size_t from = byteAt(first), to = byteAt(first + count);
    text_.replace(from, to - from, inserted);
  }
  // The insertion may pass 255 bytes; the cut falls between characters, and the table is rebuilt
  // only afterwards.
  text_.resize(vx::Utf8Prefix(text_, 255).size());
  RecalcPositions();
}

int32_t LTextSelectedView::IndexAtX(int32_t x) const {
  const int32_t count = CountChars();
  if (count == 0) return -1;
  // With edges 0, 13, 18, x = 12 gives 0, x = 13 gives 1 and x = 40 gives 1.
  for (int32_t i = 0; i < count; ++i)
    if (positions_[size_t(i + 1)] > x) return i;
  return count - 1;
}

void LTextSelectedView::SelectIndex(int32_t index) {
  chosen_ = int16_t(index);
  RevealPosition(PositionOf(index), true);
  const bool changed = selStart_ != index || selEnd_ != index;
  selStart_ = selEnd_ = index;
  // Sent even when the index is unchanged, and after the fields are set, so a listener reading the
  // value gets the new one.
  BroadcastMessage(msg_PositionChosen, reinterpret_cast<void*>(intptr_t(index)));
  if (changed) Refresh();
}

void LTextSelectedView::RevealPosition(int32_t x, bool refresh) {
  const int32_t visibleLeft = scrollPos_.h;
  const int32_t width = frameSize_.width - 2 * kFrameInset;
  if (x < visibleLeft) {
    ScrollImageTo(std::max(0, x), scrollPos_.v, refresh);
  } else if (x >= visibleLeft + width) {
    x = std::min(x, imageSize_.width);
    // In a frame 100 wide, 92 are visible; unscrolled, x = 92 scrolls to 4 and lands at 88, just
    // inside the right edge.
    ScrollImageTo(std::max(0, x - frameSize_.width + 12), scrollPos_.v, refresh);
  }
}

void LTextSelectedView::ClickSelf(const SMouseDownEvent& event) {
  // Forgetting the last drag's index lets a new press on the same character count as a change.
  receiver_.Reset();
  LMarqueeTask task(receiver_, event);
  task.Run();
}

void LTextSelectedView::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  const Rect r = Inset(frame, kFrameInset);
  const bool live = IsActive() && IsEnabled();
  // The edge lies one pixel outside r, so it must be drawn before the clip shrinks to r.
  FrameThemeRect(Inset(frame, kFrameInset - 1), live ? kThemeEdge : kThemeTextDisabled);
  ClipRect(&r);
  EraseRect(&r);
  const SPoint32 origin = PortImageOrigin();
  DrawThemeText(text_, origin.h + kTextInset, r.top + 12, live ? kThemeText : kThemeTextDisabled);
  if (selStart_ != selEnd_) {
    // The initial selection (0, -1) has differing ends, but both clamp to position 0, so the
    // inverted rectangle is empty.
    int32_t a = PositionOf(selStart_), b = PositionOf(selEnd_);
    if (a > b) std::swap(a, b);
    const Rect hilite{r.top, int16_t(origin.h + a), r.bottom, int16_t(origin.h + b)};
    InvertRect(&hilite);
  }
}
