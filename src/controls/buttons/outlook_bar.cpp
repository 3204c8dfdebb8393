// The outlook bar.
#include "controls/buttons/outlook_bar.h"

#include <algorithm>

#include "platform/carbon/appearance.h"
#include "platform/qd/copy_bits.h"

namespace {

// A control that shows a colour icon (data/icons/<id>.png) centred in its
// frame, at its own size when it fits; the arrows draw it on a bevel
// button, and a bar button chosen shows pressed.
class CIconPane : public LControl {
 public:
  // The pane owns the icon it loads here and disposes of it in the destructor, which is why it
  // cannot be copied. A null icon is allowed and leaves the bevel alone to be drawn.
  CIconPane(const SPaneInfo& info, MessageT message, int16_t iconID, bool bevel)
      : LControl(info, message, 0, 0, 0), icon_(GetCIcon(iconID)), bevel_(bevel) {}
  ~CIconPane() override { DisposeCIcon(icon_); }
  CIconPane(const CIconPane&) = delete;
  CIconPane& operator=(const CIconPane&) = delete;

  void SetChosen(bool chosen) {
    // The bar calls this for each of its buttons on every change of choice, so those that stay as
    // they were are not redrawn.
    if (chosen == chosen_) return;
    chosen_ = chosen;
    Refresh();
  }
  bool IsChosen() const { return chosen_; }

 protected:
  void DrawSelf() override {
    Rect r;
    if (!CalcPortFrameRect(r)) return;
    if (bevel_ || chosen_) DrawThemeButtonFace(r, hilited_ || chosen_, IsEnabled(), false);
    if (!icon_) return;
    const Rect& bounds = icon_->iconPMap.bounds;
    const int16_t width = int16_t(bounds.right - bounds.left), height = int16_t(bounds.bottom - bounds.top);
    // An icon smaller than the frame both ways is centred: 26 x 27 in a 34 x 35 frame starts 4
    // pixels in from the left and the top. Otherwise the icon is plotted into the whole frame.
    if (width < r.right - r.left && height < r.bottom - r.top) {
      r.left = int16_t(r.left + (r.right - r.left - width) / 2);
      r.top = int16_t(r.top + (r.bottom - r.top - height) / 2);
      r.right = int16_t(r.left + width);
      r.bottom = int16_t(r.top + height);
    }
    PlotCIcon(&r, icon_);
  }

 private:
  CIconHandle icon_;
  bool bevel_;
  bool chosen_ = false;
};

SPaneInfo InfoAt(LView* super, PaneIDT id, int16_t left, int16_t top, int16_t width, int16_t height, bool visible) {
  SPaneInfo info;
  info.paneID = id;
  info.left = left;
  info.top = top;
  info.width = width;
  info.height = height;
  info.visible = visible;
  info.superView = super;
  return info;
}

}  // namespace

int CBCGOutlookBar::Create(AFXHost* parent, int32_t, int32_t, LPane* holding) {
  holding_ = dynamic_cast<LView*>(holding);
  // A null pane and a pane that is no view both end here, before anything is built.
  if (!holding_) throw kErrNilP;
  SetParent(parent);
  SDimension16 size;
  holding_->GetFrameSize(size);
  // The lowest 16 pixels of the holding view stay free: a height of 376 gives 360, and one below
  // 16 gives 0.
  const int16_t height = int16_t(std::max(0, size.height - 16));
  scrolling_ = new LView(InfoAt(holding_, 0, 0, 0, kBarWidth, height, false), SViewInfo{});
  // The arrows lie over the scrolling view's right edge, in the holding
  // view, so that they stay put while the buttons scroll.
  const int16_t right = kBarWidth - 15;
  // Each arrow's pane ID is also its message, by which ListenToMessage tells them apart. Both are
  // created hidden and stay so until UpdateArrows finds more buttons than fit.
  up_ = new CIconPane(InfoAt(holding_, kUpMessage, right, 0, 15, 15, false), kUpMessage, 19201, true);
  down_ = new CIconPane(InfoAt(holding_, kDownMessage, right, int16_t(height - 15), 15, 15, false), kDownMessage, 19200,
                        true);
  up_->AddListener(this);
  down_->AddListener(this);
  scrolling_->FinishCreate();
  up_->FinishCreate();
  down_->FinishCreate();
  scrolling_->Enable();
  scrolling_->Show();
  up_->Enable();
  down_->Enable();
  return 1;
}

int32_t CBCGOutlookBar::ScrollingHeight() const {
  SDimension16 size;
  scrolling_->GetFrameSize(size);
  return size.height;
}

void CBCGOutlookBar::AddButton(int16_t iconID, const char* caption, int32_t command) {
  if (!scrolling_) return;
  // Button n starts at n * 60. For n = 2 the icon's top is 124, the caption's top is 159 and the
  // image grows to 3 * 60 - 1 = 179 pixels.
  const int16_t n = int16_t(count_);
  // The icon's frame leaves room around the 26 x 27 icon for the face of
  // the chosen button.
  auto* icon = new CIconPane(InfoAt(scrolling_, 0, 43, int16_t(n * kButtonPitch + 4), 34, 35, true), MessageT(command),
                             iconID, false);
  icon->AddListener(this);
  // The caption centred under the icon.
  const std::string label = caption ? caption : "";
  // A text 50 pixels wide gives a 54 pixel caption starting at 33; one too long for the bar is
  // held to the bar's 120 pixels.
  const int16_t width = int16_t(std::min<int32_t>(kBarWidth, ThemeTextWidth(label) + 4));
  auto* text = new LStaticText(
      InfoAt(scrolling_, 0, int16_t((kBarWidth - width) / 2), int16_t(n * kButtonPitch + 39), width, 17, true), 0, 0, 0,
      0, label);
  scrolling_->ResizeImageTo(kBarWidth, (n + 1) * kButtonPitch - 1, true);
  icon->Enable();
  text->Enable();
  // Raised before UpdateArrows, which has to count the new button.
  ++count_;
  UpdateArrows();
  // commands_ and buttons_ run in parallel, entry i of both belonging to button i, so they must
  // grow together.
  commands_.push_back(command);
  buttons_.push_back(icon);
}

void CBCGOutlookBar::SetChosen(int32_t command) {
  // The cast holds because AddButton puts nothing but CIconPane objects into buttons_.
  for (size_t i = 0; i < buttons_.size(); ++i) static_cast<CIconPane*>(buttons_[i])->SetChosen(commands_[i] == command);
}

int32_t CBCGOutlookBar::GetChosen() const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (static_cast<CIconPane*>(buttons_[i])->IsChosen()) return commands_[i];
  return 0;
}

void CBCGOutlookBar::ListenToMessage(MessageT message, void*) {
  if (message == kDownMessage) {
    ScrollDown();
  } else if (message == kUpMessage) {
    ScrollUp();
  } else if (message != 202 && std::find(commands_.begin(), commands_.end(), message) != commands_.end()) {
    // A button's message is its command, of which the low 16 bits go to the parent. The pressed
    // look is not changed here; that takes a call of SetChosen.
    SendToParent(kMsgCommand | (uint32_t(message) & 0xFFFF), 0, 0);
  }
}

// first_ is the number of buttons scrolled off the top. It must change together with the image,
// one pitch for each step.
void CBCGOutlookBar::ScrollUp() {
  if (!scrolling_) return;
  if (first_ > 0) {
    --first_;
    scrolling_->ScrollImageBy(0, -kButtonPitch, true);
  }
  UpdateArrows();
}

void CBCGOutlookBar::ScrollDown() {
  if (!scrolling_) return;
  // With a height of 200, three whole buttons fit. Of five buttons, first_ may then reach 2, where
  // 3 + 2 < 5 fails and the last button is in view.
  if (ScrollingHeight() / kButtonPitch + first_ < count_) {
    ++first_;
    scrolling_->ScrollImageBy(0, kButtonPitch, true);
  }
  UpdateArrows();
}

void CBCGOutlookBar::UpdateArrows() {
  if (!scrolling_) return;
  const int32_t height = ScrollingHeight();
  // The same height as AddButton gives the image: three buttons need 179 pixels, so a view of 179
  // shows no arrows.
  if (count_ * kButtonPitch - 1 <= height) {
    up_->Hide();
    down_->Hide();
    return;
  }
  up_->SetVisible(first_ > 0);
  down_->SetVisible(height / kButtonPitch + first_ < count_);
}
