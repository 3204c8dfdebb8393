// The simple control wrappers.
#include "controls/control_wrappers.h"

#include <algorithm>
#include <cstdlib>

#include "controls/wrapper_support.h"
#include "framework/dialogs.h"
#include "graphics/color_word.h"

// CStatic ---------------------------------------------------------------------------

int CStatic::Create(const char* text, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  const SPaneInfo info = WrapperPaneInfo(style, rect, id, parent);
  SetParent(parent);
  auto* pane = new LStaticText(info, 0, 0, 0, 0, text ? text : "");
  AttachPane(pane, true);
  FinishWrapperPane(pane, style);
  return AttachChild(pane);
}

// CButton ---------------------------------------------------------------------------

int CButton::Create(const char* caption, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  const SPaneInfo info = WrapperPaneInfo(style, rect, id, parent);
  SetParent(parent);
  const std::string title = caption ? caption : "";
  const uint32_t kind = style & 0xF;
  const MessageT message = MessageT(id);
  LPane* pane = nullptr;
  if (kind == 0 || kind == 1 || kind == 12)
    pane = new LPushButton(info, message, 0, 0, 1, title);
  else if (kind == 2 || kind == 3)
    pane = new LCheckBox(info, message, 0, 0, 1, title);
  else if (kind == 4)
    pane = new LRadioButton(info, message, 0, 0, 1, title);
  else if (kind == 6 || kind == 7) {
    auto* group = new LGroupBox(info, SViewInfo{});
    group->SetText(title);
    pane = group;
  } else {
    auto* bevel = new LBevelButton(info, message, 0, kThemeSmallBevelButton, title);
    if (kind == 14) {
      const int16_t rounded = kThemeRoundedBevelButton;
      bevel->SetDataTag(0, kControlBevelButtonKindTag, sizeof rounded, &rounded);
    }
    pane = bevel;
  }
  AttachPane(pane, true);
  FinishWrapperPane(pane, style);
  const int attached = AttachChild(pane);
  if (kind == 1 || kind == 12) SetDefaultKind(int32_t(kind));
  return attached;
}

int32_t CButton::GetCheck() { return GetPaneValue(); }

void CButton::SetCheck(int32_t value) {
  LPane* pane = FindOwnPane();
  if (!pane) return;
  StListeningStopper quiet(this);
  pane->SetValue(value);
}

void CButton::SetDefaultKind(int32_t kind) {
  auto* control = dynamic_cast<LControlPane*>(FindOwnPane());
  if (!control) return;
  const Boolean isDefault = kind == 1;
  control->SetDataTag(0, kControlPushButtonDefaultTag, sizeof isDefault, &isDefault);
  if (auto* dialog = dynamic_cast<AFXDialog*>(parent_)) {
    if (kind == 1) dialog->SetButtonRole(1, paneID_);
    if (kind == 12) dialog->SetButtonRole(2, paneID_);
  }
}

uint32_t CColorButton::GetColor() {
  auto* swatch = dynamic_cast<LColorSwatch*>(FindOwnPane());
  if (!swatch) throw kErrNilP;
  const RGBColor c = swatch->GetSwatchColor();
  return MakeColorWord(0xFF, uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8));
}

void CColorButton::SetColor(uint32_t colorWord) {
  auto* swatch = dynamic_cast<LColorSwatch*>(FindOwnPane());
  if (!swatch) throw kErrNilP;
  RGBColor color;
  ColorToRGBColor(colorWord, color, true);
  StListeningStopper quiet(this);
  swatch->SetSwatchColor(color);
}

// CScrollBar ------------------------------------------------------------------------

int CScrollBar::Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  const SPaneInfo info = WrapperPaneInfo(style, rect, id, parent);
  SetParent(parent);
  auto* pane = new LScrollBar(info, MessageT(id), 0, 0, 0, slider_);
  AttachPane(pane, true);
  FinishWrapperPane(pane, style);
  return AttachChild(pane);
}

int CScrollBar::AttachChild(LPane* pane) {
  if (!AFXHost::AttachChild(pane)) return 0;
  companion_ = parent_ ? dynamic_cast<LEditText*>(parent_->FindChildPane(paneID_ + 1)) : nullptr;
  if (companion_) companion_->AddListener(this);
  return 1;
}

int CScrollBar::OnNotifyUnhandled(MessageT message, void* ioParam) {
  const int took = AFXHost::OnNotifyUnhandled(message, ioParam);
  if (took) {
    if (companion_) companion_->RemoveListener(this);
    companion_ = nullptr;
  }
  return took;
}

void CScrollBar::OnControlMessage(MessageT message, void* ioParam) {
  auto* control = dynamic_cast<LControl*>(pane_);
  if (!control) return;
  if (companion_ && (uint32_t(message) & 0xFFFF) == ((uint32_t(paneID_) + 1) & 0xFFFF)) {
    // The edit text beside the bar sets its value; the dialog hears the
    // edit text's own notification.
    StListeningStopper quiet(this);
    control->SetValue(std::atoi(companion_->GetText().c_str()));
    return;
  }
  SDimension16 size;
  control->GetFrameSize(size);
  const uint32_t notification = size.height > size.width ? 0xF0000055u : 0xF0000054u;
  const WPARAM w = WPARAM((uint32_t(control->GetValue()) << 16) | 4u);
  SendToParent(notification, w, reinterpret_cast<LPARAM>(this));
  (void)ioParam;
  control->UpdatePort();
}

int CScrollBar::SetScrollInfo(const SCROLLINFO* info) {
  auto* control = dynamic_cast<LControl*>(FindOwnPane());
  if (!control || !info) return 0;
  StListeningStopper quiet(this);
  if (info->fMask & SIF_PAGE) page_ = int32_t(info->nPage);
  if (info->fMask & SIF_RANGE) {
    control->SetMinValue(info->nMin);
    control->SetMaxValue(std::max(info->nMin, info->nMax - page_));
  }
  if (info->fMask & SIF_PAGE)
    if (auto* bar = dynamic_cast<LScrollBar*>(control)) bar->SetPageSize(page_);
  if (info->fMask & SIF_TRACKPOS) control->SetValue(info->nTrackPos);
  if (info->fMask & SIF_POS) {
    position_ = info->nPos;
    control->SetValue(position_);
  }
  return 1;
}

int CScrollBar::GetScrollInfo(SCROLLINFO* info) {
  auto* control = dynamic_cast<LControl*>(FindOwnPane());
  if (!control || !info) return 0;
  if (info->fMask & SIF_RANGE) {
    info->nMin = control->GetMinValue();
    info->nMax = control->GetMaxValue() + page_;
  }
  if (info->fMask & SIF_POS) info->nPos = position_;
  if (info->fMask & SIF_PAGE) info->nPage = uint32_t(page_);
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = control->GetValue();
  return 1;
}

int32_t CScrollBar::SetScrollPos(int32_t position) {
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(&info);
  return position;
}

int CScrollBar::SetScrollRange(int32_t minimum, int32_t maximum) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = minimum;
  info.nMax = maximum;
  return SetScrollInfo(&info);
}

void CScrollBar::GetScrollRange(int32_t* minimum, int32_t* maximum) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  if (!GetScrollInfo(&info)) return;
  if (minimum) *minimum = info.nMin;
  if (maximum) *maximum = info.nMax;
}

int32_t CScrollBar::GetScrollLimit() {
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  if (!GetScrollInfo(&info)) return 0;
  return std::max(info.nMax - int32_t(info.nPage), info.nMin);
}

void CScrollBar::ShowScrollBar(bool show) {
  if (LPane* pane = FindOwnPane()) pane->SetVisible(show);
}

// CSpinButtonCtrl -------------------------------------------------------------------

int CSpinButtonCtrl::AttachChild(LPane* pane) {
  if (!AFXHost::AttachChild(pane)) return 0;
  arrows_ = dynamic_cast<LLittleArrows*>(pane);
  if (!arrows_) throw kErrNilP;
  return 1;
}

int32_t CSpinButtonCtrl::SetPos(int32_t value) {
  if (arrows_) {
    StListeningStopper quiet(this);
    arrows_->SetValue(value);
  }
  return value;
}

int32_t CSpinButtonCtrl::GetPos() { return arrows_ ? arrows_->GetValue() : 0; }

void CSpinButtonCtrl::SetRange(int32_t lower, int32_t upper) {
  if (!arrows_) return;
  // A value pulled into the new range is no change by the person.
  StListeningStopper quiet(this);
  arrows_->SetMinValue(lower);
  arrows_->SetMaxValue(upper);
}

void CSpinButtonCtrl::GetRange(int32_t& lower, int32_t& upper) {
  if (!arrows_) return;
  lower = arrows_->GetMinValue();
  upper = arrows_->GetMaxValue();
}
