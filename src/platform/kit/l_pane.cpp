// Panes: frames, states, drawing and clicks.
#include "platform/kit/l_pane.h"

#include <algorithm>

#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"
#include "platform/text_encoding.h"

// Panes form a tree through superView_, with a window at its root once they are installed. Frame
// locations are relative to the superview's image; they become port coordinates for drawing and
// hit testing, and the revealed part is the frame cut by every superview's frame. Visibility,
// enabling and activity each follow one scheme: the pane's own calls choose between off and not
// off, while the Super calls move it between latent and on. The *Self hooks run when the effective
// state changes through these calls. The static pointers are shared by all panes and are cleared
// when the pane they name dies.
LPane* LPane::sLastPaneClicked = nullptr;
LPane* LPane::sLastPaneMoused = nullptr;
UInt16 LPane::sClickCount = 1;

namespace {
LView* gDefaultView = nullptr;
}

LView* GetDefaultView() { return gDefaultView; }
void SetDefaultView(LView* view) { gDefaultView = view; }

LPane::LPane() = default;

LPane::LPane(const SPaneInfo& info) { InitFrom(info); }

LPane::LPane(LStream* stream) {
  SPaneInfo info;
  uint8_t visible, enabled, left, top, right, bottom, inSuper;
  *stream >> info.paneID >> info.width >> info.height >> visible >> enabled >> left >> top >> right >> bottom >>
      info.left >> info.top >> info.userCon >> inSuper;
  info.visible = visible;
  info.enabled = enabled;
  info.bindings = {left != 0, top != 0, right != 0, bottom != 0};
  // The default view must already be set when a pane with this flag is read; the pane joins it as
  // it is built.
  info.superView = inSuper ? GetDefaultView() : nullptr;
  InitFrom(info);
}

void LPane::InitFrom(const SPaneInfo& info) {
  paneID_ = info.paneID;
  frameSize_ = {std::max<int16_t>(0, info.width), std::max<int16_t>(0, info.height)};
  frameLocation_ = {info.left, info.top};
  bindings_ = info.bindings;
  userCon_ = info.userCon;
  // States start latent so that PutInside can turn them on if the superview is on. A visible pane
  // put in a hidden view stays latent until SuperShow.
  visible_ = info.visible ? triState_Latent : triState_Off;
  enabled_ = info.enabled ? triState_Latent : triState_Off;
  active_ = triState_Latent;
  if (info.superView) {
    PutInside(info.superView);
  } else {
    // Without a superview no Super call would come to lift a latent state, so the pane is on at
    // once.
    if (visible_ == triState_Latent) visible_ = triState_On;
    if (enabled_ == triState_Latent) enabled_ = triState_On;
    active_ = triState_On;
  }
}

LPane::~LPane() {
  // The superview and the static pointers must let go of the pane here, or they would point at
  // freed memory.
  if (superView_) superView_->RemoveSubPane(this);
  if (sLastPaneClicked == this) sLastPaneClicked = nullptr;
  if (sLastPaneMoused == this) sLastPaneMoused = nullptr;
}

void LPane::PutInside(LView* superView, bool) {
  if (superView_ == superView) return;
  if (superView_) superView_->RemoveSubPane(this);
  superView_ = superView;
  if (!superView) return;
  superView->AddSubPane(this);
  // An off state is the pane's own choice and survives the move; any other is worked out anew from
  // the new superview. States are set directly, so no Self hook runs. With a null superview the
  // function has already returned and the states stay as they were.
  auto follow = [](ETriState own, bool super) {
    return own == triState_Off ? triState_Off : super ? triState_On : triState_Latent;
  };
  visible_ = follow(visible_, superView->IsVisible());
  enabled_ = follow(enabled_, superView->IsEnabled());
  active_ = follow(active_, superView->IsActive());
}

LWindow* LPane::GetWindow() const {
  const LPane* p = this;
  while (p->superView_) p = p->superView_;
  // The topmost pane need not be a window: a tree that is not yet installed gives null, which
  // callers check.
  return dynamic_cast<LWindow*>(const_cast<LPane*>(p));
}

void LPane::FinishCreate() {
  if (finished_) return;
  // Set before the descent, so a second call, even one from within a hook, does nothing.
  finished_ = true;
  if (auto* view = dynamic_cast<LView*>(this))
    for (LPane* sub : std::vector<LPane*>(view->GetSubPanes())) sub->FinishCreate();
  FinishCreateSelf();
}

SPoint32 LPane::ImageOriginInPort() const { return superView_ ? superView_->PortImageOrigin() : SPoint32{}; }

void LPane::GetFrameLocation(SPoint32& location) const {
  SPoint32 origin = ImageOriginInPort();
  location = {origin.h + frameLocation_.h, origin.v + frameLocation_.v};
}

void LPane::ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) {
  if (!dw && !dh) return;
  // Refreshing before and after the change marks both the old and the new area for redrawing.
  // Sizes stop at zero: a width of 10 changed by -15 becomes 0.
  if (refresh) Refresh();
  frameSize_.width = int16_t(std::max(0, frameSize_.width + dw));
  frameSize_.height = int16_t(std::max(0, frameSize_.height + dh));
  if (refresh) Refresh();
}

void LPane::ResizeFrameTo(int16_t width, int16_t height, bool refresh) {
  // Goes through the virtual ResizeFrameBy, so overrides also see absolute resizes.
  ResizeFrameBy(int16_t(width - frameSize_.width), int16_t(height - frameSize_.height), refresh);
}

void LPane::MoveBy(int32_t dh, int32_t dv, bool refresh) {
  if (!dh && !dv) return;
  if (refresh) Refresh();
  frameLocation_.h += dh;
  frameLocation_.v += dv;
  if (refresh) Refresh();
}

void LPane::PlaceInSuperImageAt(int32_t h, int32_t v, bool refresh) {
  MoveBy(h - frameLocation_.h, v - frameLocation_.v, refresh);
}

void LPane::AdaptToSuperFrameSize(int32_t dw, int32_t dh, bool refresh) {
  int32_t moveH = 0, moveV = 0, growW = 0, growH = 0;
  // A side bound on the right only moves with the superview's edge; bound left and right, the pane
  // stretches; not bound on the right, it stays put. If the superview grows 20 wider, these give a
  // move of 20, a growth of 20 and no change. Top and bottom work alike.
  if (bindings_.right) (bindings_.left ? growW : moveH) = dw;
  if (bindings_.bottom) (bindings_.top ? growH : moveV) = dh;
  ResizeFrameBy(int16_t(growW), int16_t(growH), refresh);
  MoveBy(moveH, moveV, refresh);
}

CGrafPtr LPane::GetMacPort() const { return superView_ ? superView_->GetMacPort() : nullptr; }

bool LPane::CalcPortFrameRect(Rect& frame) const {
  SPoint32 at;
  GetFrameLocation(at);
  frame = ToQDRect(IRect{at.h, at.v, at.h + frameSize_.width, at.v + frameSize_.height});
  return true;
}

bool LPane::CalcRevealedRect(Rect& revealed) const {
  Rect frame;
  CalcPortFrameRect(frame);
  IRect r = ToIRect(frame);
  // Each superview up to the root may cut the frame further. A pane scrolled wholly out of view
  // ends with an empty rectangle and false.
  for (const LPane* p = superView_; p; p = p->superView_) {
    Rect f;
    p->CalcPortFrameRect(f);
    r = SectIRect(r, ToIRect(f));
  }
  revealed = ToQDRect(r);
  return !r.IsEmpty();
}

bool LPane::PointIsInFrame(int32_t h, int32_t v) const {
  Rect f;
  CalcPortFrameRect(f);
  // Right and bottom edges are outside: a frame from 5 to 15 takes 5 up to 14, so adjoining panes
  // never both claim a point.
  return h >= f.left && h < f.right && v >= f.top && v < f.bottom;
}

void LPane::PortToGlobalPoint(Point& p) const {
  LWindow* w = GetWindow();
  Rect content;
  // Without a window or its bounds, the point is left unchanged.
  if (!w || GetWindowBounds(w->GetMacWindow(), kWindowContentRgn, &content) != noErr) return;
  p.h = int16_t(p.h + content.left);
  p.v = int16_t(p.v + content.top);
}

void LPane::GlobalToPortPoint(Point& p) const {
  LWindow* w = GetWindow();
  Rect content;
  if (!w || GetWindowBounds(w->GetMacWindow(), kWindowContentRgn, &content) != noErr) return;
  p.h = int16_t(p.h - content.left);
  p.v = int16_t(p.v - content.top);
}

void LPane::Show() {
  if (visible_ == triState_On) return;
  // Under a superview that is not visible the pane only becomes latent; ShowSelf then waits for
  // SuperShow.
  visible_ = !superView_ || superView_->IsVisible() ? triState_On : triState_Latent;
  if (visible_ == triState_On) {
    ShowSelf();
    Refresh();
  }
}

void LPane::Hide() {
  if (visible_ == triState_Off) return;
  bool was = visible_ == triState_On;
  // Must come before the state changes, since Refresh does nothing for a pane that is not visible.
  if (was) Refresh();
  visible_ = triState_Off;
  if (was) HideSelf();
}

void LPane::SuperShow() {
  // Only latent panes respond, so a pane that was hidden by its own Hide stays hidden when its
  // superview appears.
  if (visible_ != triState_Latent) return;
  visible_ = triState_On;
  ShowSelf();
}

void LPane::SuperHide() {
  if (visible_ != triState_On) return;
  visible_ = triState_Latent;
  HideSelf();
}

// Panes draw themselves in the text colour or grey by their enabled
// state, so a change of that state draws them again.
void LPane::Enable() {
  if (enabled_ == triState_On) return;
  enabled_ = !superView_ || superView_->IsEnabled() ? triState_On : triState_Latent;
  if (enabled_ != triState_On) return;
  EnableSelf();
  Refresh();
}

void LPane::Disable() {
  if (enabled_ == triState_Off) return;
  // A latent pane was already disabled in effect, so it goes to off without the hook or a redraw.
  bool was = enabled_ == triState_On;
  enabled_ = triState_Off;
  if (!was) return;
  DisableSelf();
  Refresh();
}

void LPane::SuperEnable() {
  if (enabled_ != triState_Latent) return;
  enabled_ = triState_On;
  EnableSelf();
  Refresh();
}

void LPane::SuperDisable() {
  if (enabled_ != triState_On) return;
  enabled_ = triState_Latent;
  DisableSelf();
  Refresh();
}

void LPane::Activate() {
  if (active_ == triState_On) return;
  active_ = !superView_ || superView_->IsActive() ? triState_On : triState_Latent;
  // Unlike enabling, activity causes no refresh here; a pane that looks different when active must
  // refresh itself in its hook.
  if (active_ == triState_On) ActivateSelf();
}

void LPane::Deactivate() {
  if (active_ == triState_Off) return;
  bool was = active_ == triState_On;
  active_ = triState_Off;
  if (was) DeactivateSelf();
}

void LPane::SuperActivate() {
  if (active_ != triState_Latent) return;
  active_ = triState_On;
  ActivateSelf();
}

void LPane::SuperDeactivate() {
  if (active_ != triState_On) return;
  active_ = triState_Latent;
  DeactivateSelf();
}

bool LPane::FocusDraw(LPane*) {
  CGrafPtr port = GetMacPort();
  if (!port) return false;
  SetPort(port);
  Rect revealed;
  bool shows = CalcRevealedRect(revealed);
  // The clip is set even when nothing is revealed. The port and clip stay set after the return, so
  // the caller draws with them.
  ClipRect(&revealed);
  return shows;
}

void LPane::Draw(RgnHandle inSuperDrawRgn) {
  if (!IsVisible()) return;
  Rect frame;
  CalcPortFrameRect(frame);
  // A null region means draw regardless. The test comes before FocusDraw, so panes outside the
  // region leave the current port alone.
  if (inSuperDrawRgn && !RectInRgn(&frame, inSuperDrawRgn)) return;
  if (!FocusDraw()) return;
  // An attachment can replace the pane's drawing by making this call return false.
  if (ExecuteAttachments(msg_DrawOrPrint, &frame)) DrawSelf();
}

void LPane::Refresh() {
  Rect revealed;
  if (IsVisible() && CalcRevealedRect(revealed)) RefreshRect(revealed);
}

void LPane::RefreshRect(const Rect& portRect) {
  LWindow* w = GetWindow();
  // This only adds to the window's update region; the drawing itself happens later, at the update.
  if (w && IsVisible()) InvalWindowRect(w->GetMacWindow(), &portRect);
}

void LPane::DontRefresh() {
  LWindow* w = GetWindow();
  Rect revealed;
  if (w && CalcRevealedRect(revealed)) ValidWindowRect(w->GetMacWindow(), &revealed);
}

void LPane::UpdatePort() { UpdateAndPresent(); }

void LPane::Click(SMouseDownEvent& event) {
  if (!IsVisible() || !IsEnabled()) return;
  // Recorded before the attachments and ClickSelf run, so both can ask for it. A click on a hidden
  // or disabled pane leaves the earlier value.
  sLastPaneClicked = this;
  if (ExecuteAttachments(msg_Click, &event)) ClickSelf(event);
}

LPane* LPane::FindSubPaneHitBy(int32_t, int32_t) const { return nullptr; }

LPane* LPane::FindDeepSubPaneContaining(int32_t h, int32_t v) const {
  LPane* deepest = nullptr;
  // Each hit is asked in turn for its own sub pane until one has none. The pane itself is never
  // the answer, so a miss at the first level gives null.
  for (LPane* hit = FindSubPaneHitBy(h, v); hit; hit = hit->FindSubPaneHitBy(h, v)) deepest = hit;
  return deepest;
}

void LPane::AdjustMouse(Point portPt, const EventRecord& event, RgnHandle mouseRgn) {
  if (ExecuteAttachments(msg_AdjustCursor, const_cast<EventRecord*>(&event))) AdjustMouseSelf(portPt, event, mouseRgn);
}

void LPane::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) {}

LPane* LPane::FindPaneByID(PaneIDT id) { return id == paneID_ ? this : nullptr; }

unsigned char* LPane::GetDescriptor(unsigned char* outDescriptor) const {
  std::string roman;
  // Uses the virtual GetText, so a subclass that overrides it gets a matching descriptor. The
  // caller's buffer needs room for a length byte and 255 characters.
  vx::Utf8ToMacRoman(GetText(), roman, true);
  CopyCStringToPascal(roman.c_str(), outDescriptor);
  return outDescriptor;
}

void LPane::SetDescriptor(const unsigned char* descriptor) {
  // A null descriptor clears the text.
  SetText(descriptor ? vx::MacRomanToUtf8(PascalToString(descriptor)) : std::string());
}

void LPane::SetText(const std::string& utf8) {
  // Bytes that are not valid UTF-8 are taken as Mac Roman: a lone 0x8E is stored as the two-byte
  // UTF-8 form of é.
  text_ = vx::IsValidUtf8(utf8) ? utf8 : vx::MacRomanToUtf8(utf8);
  Refresh();
}
