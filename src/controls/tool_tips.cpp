// Tool tips: the registry of mix-ins, the tip window and the listeners of
// the user-idle timer.
#include "controls/tool_tips.h"

#include <algorithm>
#include <vector>

#include "framework/application.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/help_tags.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"

namespace {

// Finds the pane under an idle mouse and puts up a small help window with its text. Each mix-in
// enters itself in a registry on construction; the idle timer's handler searches that registry for
// a visible pane at the point and asks its mix-in to show the tip. The tip window carries a
// watcher that reports back to the mix-in when the window is destroyed. The mix-in that opened a
// tip last is remembered, so that the next ShowTip or the timer's other handler can take the tip
// down.
std::vector<CToolTipMixIn*> gRegistry;
CToolTipMixIn* gCurrentOwner = nullptr;
bool gTipsEnabled = true;
std::string (*gCommandText)(int32_t) = nullptr;
bool gHoldsUserIdle = false;  // the tips hold the framework's user-idle timer

// Tells the mix-in when its tip window goes away.
class CToolTipWatcher : public LAttachment {
 public:
  explicit CToolTipWatcher(CToolTipMixIn* mixIn) : LAttachment(msg_BroadcasterDied, true), mixIn_(mixIn) {}
  // The destructor is the signal, not the message: the attachment dies with its window, however
  // that window is closed.
  ~CToolTipWatcher() override {
    if (mixIn_) mixIn_->TipWindowGone();
  }

 protected:
  void ExecuteSelf(MessageT, void*) override {}

 private:
  CToolTipMixIn* mixIn_;
};

}  // namespace

CToolTipMixIn::CToolTipMixIn(LPane* owner) : owner_(owner) { gRegistry.push_back(this); }

CToolTipMixIn::~CToolTipMixIn() {
  auto last = std::find(gRegistry.rbegin(), gRegistry.rend(), this);
  // A reverse iterator's base is one past its element, so stepping on once before taking it yields
  // the element to erase.
  if (last != gRegistry.rend()) gRegistry.erase(std::next(last).base());
  // The tip's watcher holds a bare pointer to this mix-in, so the window has to go first.
  HideTip();
  if (gCurrentOwner == this) gCurrentOwner = nullptr;
}

void CToolTipMixIn::SetTipText(const std::string& utf8) {
  text_ = utf8;
  enabled_ = true;
}

void CToolTipMixIn::SetTipCommand(int32_t command) {
  // A command of 0 means none, leaving the tip to the stored text.
  command_ = command;
  text_.clear();
  enabled_ = true;
}

void CToolTipMixIn::Disable() {
  text_.clear();
  command_ = 0;
  enabled_ = false;
}

void CToolTipMixIn::HideTip() {
  CToolTip* tip = tip_;
  // Cleared before the delete, because destroying the window runs the watcher, which calls back
  // into this mix-in.
  tip_ = nullptr;
  delete tip;
  if (gCurrentOwner == this) gCurrentOwner = nullptr;
}

void CToolTipMixIn::ShowTip() {
  if (tip_) return;
  // Done before the checks below, so moving to a pane that can show no tip still takes down the
  // previous one.
  HideCurrentTip();
  if (!gTipsEnabled || !enabled_ || !owner_ || !owner_->IsVisible()) return;
  std::string text;
  // Asked for at each showing, so the tip follows the source's current wording; an empty answer
  // falls back to the stored text.
  if (command_ && gCommandText) text = gCommandText(command_);
  if (text.empty()) text = text_;
  if (text.empty()) return;
  tip_ = new CToolTip(text);
  tip_->AddAttachment(new CToolTipWatcher(this));
  Rect frame;
  owner_->CalcPortFrameRect(frame);
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  // A frame at top 100, left 200, 90 wide and 40 high gives v = 138 and h = 260, towards the lower
  // right of the pane.
  Point anchor{int16_t(frame.top + height - height / 4 + 8), int16_t(frame.left + width - width / 3)};
  owner_->PortToGlobalPoint(anchor);
  tip_->Place(anchor);
  gCurrentOwner = this;
}

void CToolTipMixIn::OpenTipAt(const std::string& utf8, Point global, bool evenWhenDisabled) {
  tip_ = new CToolTip(utf8);
  tip_->AddAttachment(new CToolTipWatcher(this));
  const bool enabled = gTipsEnabled;
  // Place shows the window only while tips are enabled, so the flag is raised just for that call
  // and then restored.
  if (evenWhenDisabled) gTipsEnabled = true;
  tip_->Place(global);
  gTipsEnabled = enabled;
  gCurrentOwner = this;
}

CToolTip::CToolTip(const std::string& utf8)
    : LWindow(kHelpWindowClass, 0x01000000, Rect{0, 0, 10, 10}, "", nullptr), text_(utf8) {}

void CToolTip::Place(Point global) {
  FontInfo info;
  FetchFontInfo(font_, size_, 0, &info);
  // The 6 leaves 3 pixels on each side, matching the offset at which DrawSelf starts the text; the
  // 2 added to the height leaves one above and one below.
  const int32_t width = ThemeTextWidth(text_, font_, size_) + 6;
  const int32_t height = info.ascent + info.descent + info.leading + 2;
  Rect r{global.v, global.h, int16_t(global.v + height), int16_t(global.h + width)};
  Rect screen;
  GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
  // A right edge of 1300 on a screen ending at 1280 moves the tip 20 to the left, keeping its
  // size.
  if (r.right > screen.right) OffsetRect(&r, int16_t(screen.right - r.right), 0);
  if (r.bottom > screen.bottom) OffsetRect(&r, 0, int16_t(screen.bottom - r.bottom));
  DoSetBounds(r);
  if (gTipsEnabled) Show();
}

void CToolTip::DrawSelf() {
  Rect frame;
  CalcPortFrameRect(frame);
  const RGBColor yellow{0xFF00, 0xFF00, 0x9900};
  FillThemeRect(frame, yellow);
  FrameThemeRect(frame, RGBColor{0, 0, 0});
  // In the font and size the tip was measured in (Place), so the text
  // fills the tip without being cut.
  FontInfo info;
  FetchFontInfo(font_, size_, 0, &info);
  DrawThemeText(text_, frame.left + 3, frame.top + 1 + info.ascent + info.leading, RGBColor{0, 0, 0}, font_, size_);
}

// The attachment owns the mix-in, so the pane's registry entry lasts exactly as long as the
// attachment.
CToolTipAttachment::CToolTipAttachment(LPane* pane)
    : LAttachment(msg_BroadcasterDied, true), mixIn_(new CToolTipMixIn(pane)) {}

CToolTipAttachment::~CToolTipAttachment() { delete mixIn_; }

int SetPaneToolTip(LPane* pane, const std::string& utf8) {
  if (!pane) return 0;
  // A pane that is itself a mix-in holds its own tip and needs no attachment.
  if (auto* mixIn = dynamic_cast<CToolTipMixIn*>(pane)) {
    mixIn->SetTipText(utf8);
    return 1;
  }
  // A pane given a tip again keeps its one mix-in: a second would never
  // show, the first registered answering for the pane.
  for (CToolTipMixIn* mixIn : gRegistry)
    if (mixIn->GetOwner() == pane) {
      // ShowTip prefers a command's text, so an earlier command must be dropped for the new text
      // to appear.
      mixIn->SetTipCommand(0);
      mixIn->SetTipText(utf8);
      return 1;
    }
  auto* attachment = new CToolTipAttachment(pane);
  attachment->GetMixIn()->SetTipText(utf8);
  pane->AddAttachment(attachment);
  return 1;
}

int RemovePaneToolTip(LPane* pane) {
  if (auto* mixIn = dynamic_cast<CToolTipMixIn*>(pane); mixIn && mixIn->IsEnabled()) mixIn->Disable();
  return 1;
}

std::string PaneToolTipText(const LPane* pane) {
  for (const CToolTipMixIn* mixIn : gRegistry)
    if (mixIn->GetOwner() == pane && mixIn->IsEnabled()) return mixIn->TipText();
  return {};
}

void ShowTipAtPoint(Point global) {
  // A menu would cover the tip.
  if (HMIsMenuOpen()) return;
  WindowRef window = nullptr;
  if (FindWindow(global, &window) == 0 || !window) return;
  LWindow* kit = LWindow::FetchWindowObject(window);
  if (!kit) return;
  // Walks a copy, so a mix-in registered or removed during the calls below cannot invalidate the
  // iteration.
  for (CToolTipMixIn* mixIn : std::vector<CToolTipMixIn*>(gRegistry)) {
    LPane* owner = mixIn->GetOwner();
    // Panes of other windows can cover the same global point, so only those of the window found
    // there may answer.
    if (!owner || !owner->IsVisible() || owner->GetWindow() != kit) continue;
    Rect frame;
    if (!owner->CalcPortFrameRect(frame)) continue;
    Point topLeft{frame.top, frame.left}, bottomRight{frame.bottom, frame.right};
    owner->PortToGlobalPoint(topLeft);
    owner->PortToGlobalPoint(bottomRight);
    // Right and bottom edges are excluded: of panes spanning 10 to 50 and 50 to 90, only the
    // second takes h = 50. The first match ends the search even if it shows nothing.
    if (global.h >= topLeft.h && global.h < bottomRight.h && global.v >= topLeft.v && global.v < bottomRight.v) {
      mixIn->ShowTip();
      return;
    }
  }
}

void HideCurrentTip() {
  if (gCurrentOwner) gCurrentOwner->HideTip();
  gCurrentOwner = nullptr;
}

CToolTipMixIn* GetCurrentTipOwner() { return gCurrentOwner; }
// Affects later showings only; a tip already up stays until it is hidden.
void SetToolTipsEnabled(bool enabled) { gTipsEnabled = enabled; }
bool AreToolTipsEnabled() { return gTipsEnabled; }
void SetToolTipCommandTextSource(std::string (*source)(int32_t)) { gCommandText = source; }

void InstallToolTipTimer() {
  AfxSetUserIdleHandlers(ShowTipAtPoint, HideCurrentTip);
  // Taken anew, so that a timer lost with a reset event platform comes back.
  if (gHoldsUserIdle) AfxRemoveUserIdleTimer();
  AfxInstallUserIdleTimer();
  gHoldsUserIdle = true;
}

void RemoveToolTipTimer() {
  // The handlers go first, then the timer; the flag keeps a second call from removing a timer the
  // tips no longer hold.
  AfxSetUserIdleHandlers(nullptr, nullptr);
  if (gHoldsUserIdle) AfxRemoveUserIdleTimer();
  gHoldsUserIdle = false;
}
