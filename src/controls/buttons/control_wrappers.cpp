// The simple control wrappers.
#include "controls/buttons/control_wrappers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/buttons/spin_box.h"
#include "controls/buttons/transparent_buttons.h"
#include "controls/text/te32k_field.h"
#include "controls/wrapper_support.h"
#include "framework/dialogs.h"
#include "graphics/color_word.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/text_encoding.h"

// CStatic ---------------------------------------------------------------------------

int CStatic::Create(const char* text, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  // The parent is set before the pane is built and attached, and the virtual AttachChild comes
  // last, so an override already finds the parent and a finished pane. The other Create methods
  // here keep the same order.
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
  // The kind is the low four bits alone, so other style bits don't disturb the choice: style 0x1E
  // gives kind 14, a rounded bevel button, and its bit 0x10 separately asks for a drop target
  // below.
  const uint32_t kind = style & 0xF;
  // The control's ID doubles as the message its pane broadcasts, which lets a listener tell by the
  // message which control spoke.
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
  // This has to wait until the pane is attached, because SetDefaultKind looks the pane up again
  // through FindOwnPane.
  if (kind == 1 || kind == 12) SetDefaultKind(int32_t(kind));
  if (style & 0x10u) EnableDropTarget();
  return attached;
}

int32_t CButton::GetCheck() { return GetPaneValue(); }

void CButton::SetCheck(int32_t value) {
  LPane* pane = FindOwnPane();
  if (!pane) return;
  // The wrapper is deaf to its pane until the end of the method, so the broadcast of the new value
  // isn't passed on to the dialog as a click.
  StListeningStopper quiet(this);
  pane->SetValue(value);
}

void CButton::SetDefaultKind(int32_t kind) {
  auto* control = dynamic_cast<LControlPane*>(FindOwnPane());
  // A pane that is no control pane ends the call here, before the dialog records a role for it.
  if (!control) return;
  // The tag is written for other kinds too, so passing 12 or 0 also takes the default look away
  // from a button that had it.
  const Boolean isDefault = kind == 1;
  control->SetDataTag(0, kControlPushButtonDefaultTag, sizeof isDefault, &isDefault);
  if (auto* dialog = dynamic_cast<AFXDialog*>(parent_)) {
    if (kind == 1) dialog->SetButtonRole(1, paneID_);
    if (kind == 12) dialog->SetButtonRole(2, paneID_);
  }
}

void CButton::SetIcon(int16_t iconId) {
  LPane* pane = FindOwnPane();
  if (!pane) return;
  // The pane's class decides the call, since the two button classes take their icon differently; a
  // pane of neither class reaches the throw.
  if (auto* bevel = dynamic_cast<LBevelButton*>(pane)) {
    bevel->SetContentIcon(iconId);
  } else if (auto* transparent = dynamic_cast<LTransparentButton*>(pane)) {
    transparent->SetIcon(2, iconId);  // a colour icon resource
  } else {
    throw kErrNilP;
  }
}

// CMenuButton -----------------------------------------------------------------------

std::vector<int32_t> ReadMenuCommandList(const uint8_t* data, size_t size) {
  std::vector<int32_t> list;
  // Two bytes are the least that can hold the count; the check also keeps size - 2 below from
  // wrapping around.
  if (!data || size < 2) return list;
  const int16_t count = int16_t((data[0] << 8) | data[1]);
  // The sign is tested before the cast to size_t, which would turn a negative count into a huge
  // one. The division rounds down, so 10 bytes allow (10 - 2) / 4 = 2 numbers and a count of 3
  // gives an empty list.
  if (count < 0 || size_t(count) > (size - 2) / 4) return list;
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* p = data + 2 + 4 * size_t(i);
    // Putting the number together byte by byte gives the same result on processors of either byte
    // order, and the unsigned casts keep a high first byte from shifting into the sign bit.
    list.push_back(int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]));
  }
  return list;
}

std::vector<int32_t> ReadMenuCommandList(Handle resource) {
  // A handle can be valid while its master pointer is null, as with a purged resource, so both
  // levels are tested before the data is read.
  if (!resource || !*resource) return {};
  return ReadMenuCommandList(reinterpret_cast<const uint8_t*>(*resource), size_t(GetHandleSize(resource)));
}

CMenuButton::~CMenuButton() = default;

int CMenuButton::Create(const char* caption, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  const SPaneInfo info = WrapperPaneInfo(style, rect, id, parent);
  SetParent(parent);
  // The reference from CreateNewMenu belongs to this method and is given up as soon as the pop-up
  // is built, so the pop-up must hold the menu by itself from then on.
  MenuRef menu = nullptr;
  CreateNewMenu(12345, 0, &menu);
  auto* pane = new LPopupButton(info, MessageT(id), menu);
  ::ReleaseMenu(menu);
  pane->SetText(caption ? caption : "");
  AttachPane(pane, true);
  FinishWrapperPane(pane, style);
  const int attached = AttachChild(pane);
  if (style & 0x10u) EnableDropTarget();
  return attached;
}

int CMenuButton::AttachChild(LPane* pane) {
  // The base attaches first and may refuse. After that one of the two pointers must be set,
  // because GetMenuHandle, and through it LoadCommandList, finds the menu by them.
  if (!AFXHost::AttachChild(pane)) return 0;
  popup_ = dynamic_cast<LPopupButton*>(pane);
  menuButton_ = dynamic_cast<LTransparentMenuButton*>(pane);
  if (!popup_ && !menuButton_) throw kErrNilP;
  LoadCommandList();
  return 1;
}

MenuRef CMenuButton::GetMenuHandle() const {
  if (popup_) return popup_->GetMacMenuH();
  if (menuButton_) return menuButton_->GetMenu();
  return nullptr;
}

void CMenuButton::LoadCommandList() {
  // The old list goes first, so a menu without an 'Mcmd' resource ends with no command numbers
  // instead of those of the menu before it.
  commands_.clear();
  if (MenuRef menu = GetMenuHandle()) {
    // The list is found by the menu's own ID, so a menu needs the same ID as its 'Mcmd' resource.
    Handle resource = GetResource(FourCC("Mcmd"), int16_t(GetMenuID(menu)));
    commands_ = ReadMenuCommandList(resource);
  }
}

// The pop-up changes its menu silently, and the command list is read again at once because its
// entries match the items by position. A transparent menu button keeps its menu.
void CMenuButton::SetMenuID(MenuRef menu, bool) {
  if (!popup_) return;
  StBroadcastingStopper quiet(popup_);
  popup_->SetMacMenuH(menu);
  LoadCommandList();
}

uint16_t CMenuButton::GetItemCount() const {
  MenuRef menu = GetMenuHandle();
  return menu ? CountMenuItems(menu) : 0;
}

int32_t CMenuButton::ItemFor(int32_t item, uint32_t flags) const {
  // Positions count from 0 and menu items from 1, so position 0 is item 1. A command number takes
  // the place of its first match in the list: with the list 500, 501 the command 501 is item 2. An
  // unknown command gives 0, which the callers refuse as below 1.
  if (flags & MF_BYPOSITION) return item + 1;
  auto at = std::find(commands_.begin(), commands_.end(), item);
  return at == commands_.end() ? 0 : int32_t(at - commands_.begin()) + 1;
}

void CMenuButton::DeleteAllItems() {
  // Item 1 is deleted again and again, since the items after it move up each time; counting
  // upwards would skip every second one.
  if (MenuRef menu = GetMenuHandle())
    while (CountMenuItems(menu) > 0) DeleteMenuItem(menu, 1);
  commands_.clear();
  RefreshMenu();
}

// The command list isn't extended here. An appended item beyond its end can be addressed by
// position, and choosing it reports its item number as the selection.
void CMenuButton::AppendMenu(uint32_t flags, int32_t, const char* text) {
  MenuRef menu = GetMenuHandle();
  if (!menu) return;
  if (flags & MF_SEPARATOR) {
    AppendMenuItemText(menu, "-", 0, 0, nullptr);
  } else {
    // The item is added with a blank and then given its real text, which is empty for a null text
    // or with flag 4.
    AppendMenuItemText(menu, " ", 0, 0, nullptr);
    SetMenuItemText(menu, CountMenuItems(menu), (flags & 4) || !text ? std::string() : std::string(text));
  }
  RefreshMenu();
  if (flags & MF_CHECKED) {
    // The new item is the last one, so the count is its number. The menu was refreshed before
    // this, so the pane takes the value with the new item already in its menu.
    const MenuItemIndex item = CountMenuItems(menu);
    SetItemMark(menu, item, CharParameter(165));
    if (LPane* pane = GetPane()) {
      // Making the item current is the program's doing, not a choice by the person, so the pane
      // doesn't broadcast it.
      StBroadcastingStopper quiet(pane);
      if (menuButton_)
        menuButton_->SetCurrentItem(item);
      else
        pane->SetValue(item);
    }
  }
}

void CMenuButton::CheckMenuItem(int32_t item, uint32_t flags) {
  MenuRef menu = GetMenuHandle();
  const int32_t index = ItemFor(item, flags);
  if (!menu || index < 1 || index > CountMenuItems(menu)) return;
  // Without MF_CHECKED the mark character 0 takes the item's mark away. Marks on other items stay,
  // so moving a check takes two calls.
  SetItemMark(menu, MenuItemIndex(index), (flags & MF_CHECKED) ? CharParameter(165) : CharParameter(0));
}

void CMenuButton::EnableMenuItem(int32_t item, uint32_t flags) {
  MenuRef menu = GetMenuHandle();
  const int32_t index = ItemFor(item, flags);
  if (!menu || index < 1 || index > CountMenuItems(menu)) return;
  // Either flag disables the item, and a call with neither enables it. The :: below is needed
  // because this method hides the Carbon function of the same name.
  if (flags & (MF_GRAYED | MF_DISABLED))
    DisableMenuItem(menu, MenuItemIndex(index));
  else
    ::EnableMenuItem(menu, MenuItemIndex(index));
}

void CMenuButton::GetMenuString(int32_t item, char* buffer, int32_t size, uint32_t flags) const {
  if (!buffer || size < 0) return;
  MenuRef menu = GetMenuHandle();
  const int32_t index = ItemFor(item, flags);
  // An item that isn't found leaves the text empty, so the buffer is still written and the caller
  // doesn't read old contents.
  std::string text;
  if (menu && index >= 1 && index <= CountMenuItems(menu))
    text = vx::Utf8Prefix(GetMenuItemText(menu, MenuItemIndex(index)), 255);
  // The size passed on counts the terminating 0, so a buffer for size 31 must hold 32 bytes.
  CopyWholeCharacters(text, buffer, size + 1);
}

void CMenuButton::RefreshMenu() {
  if (!popup_) return;
  StBroadcastingStopper quiet(popup_);
  // The methods above change the items directly through the MenuRef. Handing the pop-up its own
  // menu again makes it take the menu anew, silently.
  popup_->SetMacMenuH(popup_->GetMacMenuH());
}

void CMenuButton::ReleaseMenu() {
  if (!popup_) return;
  StBroadcastingStopper quiet(popup_);
  popup_->SetMacMenuH(nullptr);
  // The command list goes with the menu, or old command numbers would be matched to items that no
  // longer exist.
  commands_.clear();
}

void CMenuButton::OnControlMessage(MessageT message, void* ioParam) {
  // The pane's current item; an item number within the list becomes the
  // command number the list holds for it.
  int32_t current = menuButton_ ? menuButton_->GetCurrentItem() : popup_ ? popup_->GetValue() : 0;
  // The selection is set before the base passes the message on, so a handler in the dialog already
  // reads the new choice. With the list 500, 501 item 2 gives 501, while item 3 lies past the list
  // and stays 3.
  selection = current >= 1 && size_t(current) <= commands_.size() ? commands_[size_t(current - 1)] : current;
  AFXHost::OnControlMessage(message, ioParam);
}

uint32_t CColorButton::GetColor() {
  auto* swatch = dynamic_cast<LColorSwatch*>(FindOwnPane());
  if (!swatch) throw kErrNilP;
  const RGBColor c = swatch->GetSwatchColor();
  // The swatch has 16 bits for each component and the colour word 8, so the high byte is kept:
  // 0x80FF becomes 0x80.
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
  // The edit text belonging to a bar is the one whose ID is one higher, in the same parent: bar
  // 200 goes with field 201. It is looked up just this once, so the field must exist before the
  // bar is attached.
  companion_ = parent_ ? dynamic_cast<LEditText*>(parent_->FindChildPane(paneID_ + 1)) : nullptr;
  if (companion_) companion_->AddListener(this);
  return 1;
}

int CScrollBar::OnNotifyUnhandled(MessageT message, void* ioParam) {
  const int took = AFXHost::OnNotifyUnhandled(message, ioParam);
  if (took) {
    // The bar stops listening while the pointer is still set, and then forgets the field, so later
    // messages don't reach for it.
    if (companion_) companion_->RemoveListener(this);
    companion_ = nullptr;
  }
  return took;
}

void CScrollBar::OnControlMessage(MessageT message, void* ioParam) {
  auto* control = dynamic_cast<LControl*>(pane_);
  if (!control) return;
  // Only the low 16 bits of the message are compared with the field's ID, because the high half
  // may carry a notification code.
  if (companion_ && (uint32_t(message) & 0xFFFF) == ((uint32_t(paneID_) + 1) & 0xFFFF)) {
    // The edit text beside the bar sets its value; the dialog hears the
    // edit text's own notification.
    StListeningStopper quiet(this);
    // Text that doesn't begin with a number counts as 0 in atoi, so an emptied field sets the bar
    // to 0.
    control->SetValue(std::atoi(companion_->GetText().c_str()));
    return;
  }
  SDimension16 size;
  control->GetFrameSize(size);
  // The bar's direction comes from its shape: taller than wide is vertical, and a square one
  // counts as horizontal.
  const uint32_t notification = size.height > size.width ? WM_VSCROLL : WM_HSCROLL;
  // The value travels in the high 16 bits and the scroll code 4, the thumb's, in the low ones:
  // value 5 gives 0x00050004.
  const WPARAM w = WPARAM((uint32_t(control->GetValue()) << 16) | 4u);
  SendToParent(notification, w, reinterpret_cast<LPARAM>(this));
  (void)ioParam;
  control->UpdatePort();
}

int32_t ScrollBarStep(int32_t code, int32_t value, int32_t lo, int32_t hi, int32_t thumb) {
  switch (code) {
    case 0:
      // A single step leaves a value already outside the range where it is instead of pulling it
      // in.
      return value > lo ? value - 1 : value;
    case 1:
      return value < hi ? value + 1 : value;
    case 2:
      // The step is cut at the end it moves towards: from 3 with lo 0 it gives 0, not -2.
      return std::max(lo, value - 5);
    case 3:
      return std::min(hi, value + 5);
    case 4:
    case 5:
      // Here the old value plays no part. The clamp needs lo not above hi.
      return std::clamp(thumb, lo, hi);
    case 6:
      return lo;
    case 7:
      return hi;
    default:
      return value;
  }
}

int CScrollBar::SetScrollInfo(const SCROLLINFO* info) {
  auto* control = dynamic_cast<LControl*>(FindOwnPane());
  if (!control || !info) return 0;
  StListeningStopper quiet(this);
  // The page is stored before the range is handled, because the pane's maximum is worked out from
  // it.
  if (info->fMask & SIF_PAGE) page_ = int32_t(info->nPage);
  if (info->fMask & SIF_RANGE) {
    control->SetMinValue(info->nMin);
    // The pane's maximum is the last position at which a whole page still fits: range 0 to 100
    // with page 10 gives 90. A page longer than the range gives the minimum, so the bar can't
    // move.
    control->SetMaxValue(std::max(info->nMin, info->nMax - page_));
  }
  if (info->fMask & SIF_PAGE)
    if (auto* bar = dynamic_cast<LScrollBar*>(control)) bar->SetPageSize(page_);
  if (info->fMask & SIF_TRACKPOS) control->SetValue(info->nTrackPos);
  if (info->fMask & SIF_POS) {
    // The position is remembered as well as shown. It comes after the track position, so it wins
    // when both are asked for.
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
    // This undoes the subtraction in SetScrollInfo: a pane maximum of 90 with page 10 is reported
    // as 100.
    info->nMax = control->GetMaxValue() + page_;
  }
  // nPos is the position last set by the program, while nTrackPos is the pane's present value.
  // After the person drags the thumb the two can differ.
  if (info->fMask & SIF_POS) info->nPos = position_;
  if (info->fMask & SIF_PAGE) info->nPage = uint32_t(page_);
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = control->GetValue();
  return 1;
}

// The result is the position passed in, not the former one, and it comes back even when there is
// no pane to set.
int32_t CScrollBar::SetScrollPos(int32_t position) {
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(&info);
  return position;
}

// The page set earlier still counts and is taken off the new maximum.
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
  // Without a control the caller's variables keep what they held; either pointer may be null.
  if (!GetScrollInfo(&info)) return;
  if (minimum) *minimum = info.nMin;
  if (maximum) *maximum = info.nMax;
}

int32_t CScrollBar::GetScrollLimit() {
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  if (!GetScrollInfo(&info)) return 0;
  // This is the highest position the bar can reach: 100 - 10 = 90 in the example of range 0 to 100
  // with page 10.
  return std::max(info.nMax - int32_t(info.nPage), info.nMin);
}

void CScrollBar::SetMarkedRange(int32_t lo, int32_t hi) {
  if (auto* bar = dynamic_cast<LScrollBar*>(FindOwnPane())) bar->SetMarkedRange(lo, hi);
}

void CScrollBar::ShowScrollBar(bool show) {
  if (LPane* pane = FindOwnPane()) pane->SetVisible(show);
}

// CSpinButtonCtrl -------------------------------------------------------------------

int CSpinButtonCtrl::AttachChild(LPane* pane) {
  if (!AFXHost::AttachChild(pane)) return 0;
  // A spin box keeps its field and arrows in step; plain arrows do alone.
  spin_ = dynamic_cast<CMESpinBox*>(pane);
  // With a spin box the arrows are its own, so arrows_ is set for both kinds of pane and the range
  // methods needn't tell them apart.
  arrows_ = spin_ ? spin_->GetArrows() : dynamic_cast<LLittleArrows*>(pane);
  if (!arrows_) throw kErrNilP;
  return 1;
}

int32_t CSpinButtonCtrl::SetPos(int32_t value) {
  if (arrows_) {
    StListeningStopper quiet(this);
    // The spin box has to be set as a whole, since setting its arrows alone would leave the number
    // in its field behind.
    if (spin_)
      spin_->SetValue(value);
    else
      arrows_->SetValue(value);
  }
  return value;
}

int32_t CSpinButtonCtrl::GetPos() { return spin_ ? spin_->GetValue() : arrows_ ? arrows_->GetValue() : 0; }

void CSpinButtonCtrl::SetRange(int32_t lower, int32_t upper) {
  if (!arrows_) return;
  // A value pulled into the new range is no change by the person.
  StListeningStopper quiet(this);
  arrows_->SetMinValue(lower);
  arrows_->SetMaxValue(upper);
}

void CSpinButtonCtrl::GetRange(int32_t& lower, int32_t& upper) {
  // Before a pane is attached both variables keep the caller's values.
  if (!arrows_) return;
  lower = arrows_->GetMinValue();
  upper = arrows_->GetMaxValue();
}
