// The outlook bar.
#include "controls/buttons/outlook_bar.h"

#include <algorithm>

#include "platform/carbon/appearance.h"
#include "platform/qd/copy_bits.h"

namespace {

// A control that shows a colour icon (data/icons/<id>.png) in its frame;
// the arrows draw it on a bevel button.
class CIconPane : public LControl {
 public:
  CIconPane(const SPaneInfo& info, MessageT message, int16_t iconID, bool bevel)
      : LControl(info, message, 0, 0, 0), icon_(GetCIcon(iconID)), bevel_(bevel) {}
  ~CIconPane() override { DisposeCIcon(icon_); }
  CIconPane(const CIconPane&) = delete;
  CIconPane& operator=(const CIconPane&) = delete;

 protected:
  void DrawSelf() override {
    Rect r;
    if (!CalcPortFrameRect(r)) return;
    if (bevel_) DrawThemeButtonFace(r, hilited_, IsEnabled(), false);
    if (icon_) PlotCIcon(&r, icon_);
  }

 private:
  CIconHandle icon_;
  bool bevel_;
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
  if (!holding_) throw kErrNilP;
  SetParent(parent);
  SDimension16 size;
  holding_->GetFrameSize(size);
  const int16_t height = int16_t(std::max(0, size.height - 16));
  scrolling_ = new LView(InfoAt(holding_, 0, 0, 0, kBarWidth, height, false), SViewInfo{});
  // The arrows lie over the scrolling view's right edge, in the holding
  // view, so that they stay put while the buttons scroll.
  const int16_t right = kBarWidth - 15;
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
  const int16_t n = int16_t(count_);
  auto* icon = new CIconPane(InfoAt(scrolling_, 0, 47, int16_t(n * kButtonPitch + 8), 26, 27, true), MessageT(command),
                             iconID, false);
  icon->AddListener(this);
  auto* text = new LStaticText(InfoAt(scrolling_, 0, 0, int16_t(n * kButtonPitch + 39), kBarWidth, 17, true), 0, 0, 0,
                               0, caption ? caption : "");
  scrolling_->ResizeImageTo(kBarWidth, (n + 1) * kButtonPitch - 1, true);
  icon->Enable();
  text->Enable();
  ++count_;
  UpdateArrows();
  commands_.push_back(command);
}

void CBCGOutlookBar::ListenToMessage(MessageT message, void*) {
  if (message == kDownMessage) {
    ScrollDown();
  } else if (message == kUpMessage) {
    ScrollUp();
  } else if (message != 202 && std::find(commands_.begin(), commands_.end(), message) != commands_.end()) {
    SendToParent(kMsgCommand | (uint32_t(message) & 0xFFFF), 0, 0);
  }
}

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
  if (ScrollingHeight() / kButtonPitch + first_ < count_) {
    ++first_;
    scrolling_->ScrollImageBy(0, kButtonPitch, true);
  }
  UpdateArrows();
}

void CBCGOutlookBar::UpdateArrows() {
  if (!scrolling_) return;
  const int32_t height = ScrollingHeight();
  if (count_ * kButtonPitch - 1 <= height) {
    up_->Hide();
    down_->Hide();
    return;
  }
  up_->SetVisible(first_ > 0);
  down_->SetVisible(height / kButtonPitch + first_ < count_);
}
