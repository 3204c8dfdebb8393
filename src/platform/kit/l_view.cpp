// Views: subpanes, the image and scrolling.
#include "platform/kit/l_view.h"

#include <algorithm>

#include "platform/kit/l_stream.h"

// Keeps a list of owned subpanes and a scrollable image, and passes drawing, clicks, resizing and
// state changes down to the subpanes. Scrolling by a pinned amount or to a position ends in the
// virtual ScrollImageBy, which moves the position and tells the superview. Loops that call into
// subpanes to draw, resize or change state run over a copy of the list, so a subpane may leave it
// meanwhile.
LView::LView() = default;

LView::LView(const SPaneInfo& pane, const SViewInfo& view) : LPane(pane) {
  imageSize_ = view.imageSize;
  scrollPos_ = view.scrollPos;
  scrollUnit_ = view.scrollUnit;
}

LView::LView(LStream* stream) : LPane(stream) {
  // The flag is read only to move the marker past it; a subclass reads its own fields from there.
  int16_t reconcile;
  *stream >> imageSize_.width >> imageSize_.height >> scrollPos_.h >> scrollPos_.v >> scrollUnit_.h >> scrollUnit_.v >>
      reconcile;
}

// The loop ends only because a dying subpane takes itself off the list.
LView::~LView() {
  // Subpanes leave the list as they die.
  while (!subPanes_.empty()) delete subPanes_.back();
  if (GetDefaultView() == this) SetDefaultView(nullptr);
}

void LView::AddSubPane(LPane* sub) {
  if (sub && std::find(subPanes_.begin(), subPanes_.end(), sub) == subPanes_.end()) subPanes_.push_back(sub);
}

void LView::RemoveSubPane(LPane* sub) {
  std::erase(subPanes_, sub);
  // A pane that already belongs to another view keeps that link.
  if (sub && sub->superView_ == this) sub->superView_ = nullptr;
}

LPane* LView::FindPaneByID(PaneIDT id) {
  // This view is tested first, then the subpanes depth first in list order; with duplicate IDs the
  // first match wins.
  if (id == paneID_) return this;
  for (LPane* sub : subPanes_)
    if (LPane* found = sub->FindPaneByID(id)) return found;
  return nullptr;
}

LPane* LView::FindSubPaneHitBy(int32_t h, int32_t v) const {
  // Later subpanes are drawn over earlier ones, so the search runs backwards to find the topmost.
  for (auto it = subPanes_.rbegin(); it != subPanes_.rend(); ++it)
    if ((*it)->IsVisible() && (*it)->PointIsInFrame(h, v)) return *it;
  return nullptr;
}

SPoint32 LView::PortImageOrigin() const {
  SPoint32 at;
  GetFrameLocation(at);
  // A frame at v = 20 scrolled by 50 has its image origin at -30.
  return {at.h - scrollPos_.h, at.v - scrollPos_.v};
}

void LView::ResizeImageTo(int32_t width, int32_t height, bool refresh) {
  // The scroll position is left as it is; a caller that shrinks the image must pin it again.
  imageSize_ = {std::max(0, width), std::max(0, height)};
  if (refresh) Refresh();
  if (superView_) superView_->SubImageChanged(this);
}

void LView::ScrollImageBy(int32_t dh, int32_t dv, bool refresh) {
  // Nothing is clamped here. A zero move ends early, without a redraw or a notice to the
  // superview.
  if (!dh && !dv) return;
  scrollPos_.h += dh;
  scrollPos_.v += dv;
  if (refresh) Refresh();
  if (superView_) superView_->SubImageChanged(this);
}

void LView::ScrollImageTo(int32_t h, int32_t v, bool refresh) {
  ScrollImageBy(h - scrollPos_.h, v - scrollPos_.v, refresh);
}

void LView::ScrollPinnedImageBy(int32_t dh, int32_t dv, bool refresh) {
  // An image 1000 high in a frame of 200 scrolls to 800 at most, so 50 more from 790 stops there.
  // An image smaller than the frame is held at 0.
  int32_t maxH = std::max(0, imageSize_.width - frameSize_.width);
  int32_t maxV = std::max(0, imageSize_.height - frameSize_.height);
  ScrollImageTo(std::clamp(scrollPos_.h + dh, 0, maxH), std::clamp(scrollPos_.v + dv, 0, maxV), refresh);
}

void LView::ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) {
  LPane::ResizeFrameBy(dw, dh, refresh);
  for (LPane* sub : std::vector<LPane*>(subPanes_)) sub->AdaptToSuperFrameSize(dw, dh, refresh);
}

void LView::MoveBy(int32_t dh, int32_t dv, bool refresh) { LPane::MoveBy(dh, dv, refresh); }

void LView::Draw(RgnHandle inSuperDrawRgn) {
  if (!IsVisible()) return;
  LPane::Draw(inSuperDrawRgn);
  for (LPane* sub : std::vector<LPane*>(subPanes_)) sub->Draw(inSuperDrawRgn);
}

void LView::Click(SMouseDownEvent& event) {
  // If the topmost subpane is disabled, this view takes the click itself; panes beneath that one
  // are not tried.
  if (LPane* sub = FindSubPaneHitBy(event.wherePort.h, event.wherePort.v); sub && sub->IsEnabled()) {
    sub->Click(event);
    return;
  }
  LPane::Click(event);
}

// A change reaches the subpanes; turning on only when this view is on now.
#define VX_PROPAGATE(Name, Super, Guard)                               \
  void LView::Name() {                                                 \
    LPane::Name();                                                     \
    if (Guard)                                                         \
      for (LPane * sub : std::vector<LPane*>(subPanes_)) sub->Super(); \
  }
// The guard is read after the pane's own change, so subpanes hear nothing if the view is still not
// visible, enabled or active.
VX_PROPAGATE(Show, SuperShow, IsVisible())
VX_PROPAGATE(SuperShow, SuperShow, IsVisible())
VX_PROPAGATE(Enable, SuperEnable, IsEnabled())
VX_PROPAGATE(SuperEnable, SuperEnable, IsEnabled())
VX_PROPAGATE(Activate, SuperActivate, IsActive())
VX_PROPAGATE(SuperActivate, SuperActivate, IsActive())
VX_PROPAGATE(Hide, SuperHide, true)
VX_PROPAGATE(SuperHide, SuperHide, true)
VX_PROPAGATE(Disable, SuperDisable, true)
VX_PROPAGATE(SuperDisable, SuperDisable, true)
VX_PROPAGATE(Deactivate, SuperDeactivate, true)
VX_PROPAGATE(SuperDeactivate, SuperDeactivate, true)
#undef VX_PROPAGATE
