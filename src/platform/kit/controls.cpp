// The standard controls.
#include "platform/kit/controls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/carbon/appearance.h"
#include "platform/carbon/icon_refs.h"
#include "platform/carbon/unicode_text.h"
#include "platform/exception.h"
#include "platform/kit/color_picker.h"
#include "platform/kit/l_clock.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_window.h"
#include "platform/kit/registrar.h"
#include "platform/kit/swatch_palette.h"
#include "platform/kit/text_engine.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/shapes.h"
#include "platform/text_encoding.h"

namespace {

Rect Frame(const LPane& pane) {
  Rect r;
  pane.CalcLocalFrameRect(r);
  return r;
}

// An inactive pane is dimmed just as a disabled one is.
const RGBColor& Ink(const LPane& pane) { return pane.IsEnabled() && pane.IsActive() ? kThemeText : kThemeTextDisabled; }

// The menu of that ID reached through item `item` of `menu`: its submenu,
// else one below it (depth first, a few levels at most).
MenuRef FindSubmenu(MenuRef menu, MenuItemIndex item, MenuID id, int depth = 0) {
  MenuRef sub = nullptr;
  // The depth test bounds the recursion, also for a menu that leads back to itself. A submenu is
  // compared before its own items are searched, so the nearer match on a branch wins.
  if (depth > 8 || GetMenuItemHierarchicalMenu(menu, item, &sub) != noErr || !IsValidMenu(sub)) return nullptr;
  if (GetMenuID(sub) == id) return sub;
  for (MenuItemIndex i = 1; i <= CountMenuItems(sub); ++i)
    if (MenuRef found = FindSubmenu(sub, i, id, depth + 1)) return found;
  return nullptr;
}

// Each instance is a plain function that builds one class from the stream, in the form
// RegisterClass takes.
template <typename T>
LPane* Make(LStream* stream) {
  return new T(stream);
}

}  // namespace

// Control panes ---------------------------------------------------------------

LControlPane::LControlPane(const SPaneInfo& info, MessageT message, int32_t value, int32_t minValue, int32_t maxValue,
                           const std::string& title)
    : LControl(info, message, value, minValue, maxValue) {
  text_ = title;
}

// The title follows the LControl fields in the stream, so it is read after the base has taken its
// own, and a subclass reads its extra fields after that. RegisterControlClasses must list the
// fields in the same order.
LControlPane::LControlPane(LStream* stream) : LControl(stream) { text_ = stream->ReadLongText(); }

// Keeps a copy of the bytes, so the caller's buffer may go at once; a second call for the tag
// replaces the first. Size 0 with null data is accepted and leaves an empty entry, which is not
// the same as a missing one. The part code is not used.
void LControlPane::SetDataTag(ControlPartCode, OSType tag, UInt32 size, const void* data) {
  if (size && !data) throw LException(paramErr);
  auto bytes = static_cast<const uint8_t*>(data);
  tags_[tag].assign(bytes, bytes + size);
  Refresh();
}

// Copies no more than `size` bytes but returns the full stored length, so a caller can pass null
// data first to learn how large a buffer it needs. A tag that was not set throws.
UInt32 LControlPane::GetDataTag(ControlPartCode, OSType tag, UInt32 size, void* data) const {
  auto it = tags_.find(tag);
  if (it == tags_.end()) throw LException(errDataNotSupported);
  if (data) std::memcpy(data, it->second.data(), std::min<size_t>(size, it->second.size()));
  return UInt32(it->second.size());
}

// Unlike data tags, properties report errors by status instead of throwing, and setting one causes
// no redraw. The key holds the creator too, so two creators can use the same tag.
OSStatus LControlPane::SetControlProperty(OSType creator, OSType tag, UInt32 size, const void* data) {
  if (size && !data) return paramErr;
  auto bytes = static_cast<const uint8_t*>(data);
  properties_[{creator, tag}].assign(bytes, bytes + size);
  return noErr;
}

OSStatus LControlPane::GetControlProperty(OSType creator, OSType tag, UInt32 bufferSize, UInt32* actualSize,
                                          void* buffer) const {
  auto it = properties_.find({creator, tag});
  if (it == properties_.end()) return controlPropertyNotFoundErr;
  if (buffer) std::memcpy(buffer, it->second.data(), std::min<size_t>(bufferSize, it->second.size()));
  if (actualSize) *actualSize = UInt32(it->second.size());
  return noErr;
}

void LControlPane::DrawSelf() { DrawThemeTextBox(text_, Frame(*this), Ink(*this)); }

// A missing tag, an empty one and a first byte of 0 all mean that this is not the default button.
bool LPushButton::IsDefaultButton() const {
  auto it = tags_.find(kControlPushButtonDefaultTag);
  return it != tags_.end() && !it->second.empty() && it->second[0];
}

void LPushButton::DrawSelf() {
  Rect r = Frame(*this);
  DrawThemeButtonFace(r, hilited_, IsEnabled(), true);
  if (IsDefaultButton()) {
    // The ring starts one pixel outside the frame, so the default button draws beyond its own
    // rectangle; a neighbour placed right against it would be touched.
    Rect ring{int16_t(r.top - 1), int16_t(r.left - 1), int16_t(r.bottom + 1), int16_t(r.right + 1)};
    RGBForeColor(&kThemeSelection);
    PenSize(2, 2);
    FrameRoundRect(&ring, 10, 10);
    PenNormal();
  }
  DrawThemeTextBox(text_, r, Ink(*this));
}

// Any nonzero value counts as on, and a click turns it to 0.
void LCheckBox::HotSpotResult(int16_t) { SetValue(value_ ? 0 : 1); }

namespace {

void DrawMarkBox(const LControlPane& pane, const std::string& text, bool on, bool round, bool pressed) {
  Rect r = Frame(pane);
  int16_t mid = int16_t((r.top + r.bottom) / 2);
  // The box is 14 pixels square and centred on the height: in a frame from 0 to 18 the middle is 9
  // and the box runs from 2 to 16. The label starts 20 pixels in, which leaves 6 between them.
  Rect box{int16_t(mid - 7), r.left, int16_t(mid + 7), int16_t(r.left + 14)};
  DrawThemeButtonFace(box, pressed, pane.IsEnabled(), false);
  // A white field in a grey edge: round for a radio button, square for a
  // check box; the check box's "on" is a tick, the radio button's a dot.
  if (!pressed) FillThemeRect(box, kThemeWhite);
  RGBForeColor(&kThemeEdge);
  round ? FrameOval(&box) : FrameRect(&box);
  if (on) {
    RGBForeColor(&Ink(pane));
    if (round) {
      Rect dot{int16_t(box.top + 4), int16_t(box.left + 4), int16_t(box.bottom - 4), int16_t(box.right - 4)};
      PaintOval(&dot);
    } else {
      PenSize(2, 2);
      MoveTo(box.left + 3, box.top + 6);
      LineTo(box.left + 5, box.bottom - 5);
      LineTo(box.right - 4, box.top + 3);
      PenSize(1, 1);
    }
  }
  Rect label{r.top, int16_t(r.left + 20), r.bottom, r.right};
  int16_t face = 0, size = 0;
  pane.TextStyle(&face, &size);
  DrawThemeTextBox(text, label, Ink(pane), false, face, size);
}

}  // namespace

void LCheckBox::DrawSelf() { DrawMarkBox(*this, text_, value_ != 0, false, hilited_); }

// A click does not turn a radio button off. That is left to its LRadioGroup, which does it when
// another one goes on.
void LRadioButton::HotSpotResult(int16_t) {
  if (!value_) SetValue(1);
}

void LRadioButton::DrawSelf() { DrawMarkBox(*this, text_, value_ != 0, true, hilited_); }

// The group holds a plain pointer and does not own the radio. Listening brings it both the value
// messages and msg_BroadcasterDied, on which the pointer is dropped.
void LRadioGroup::AddRadio(LControl* radio) {
  if (!radio) return;
  radios_.push_back(radio);
  radio->AddListener(this);
}

LControl* LRadioGroup::GetCurrentRadio() const {
  for (LControl* r : radios_)
    if (r->GetValue()) return r;
  return nullptr;
}

void LRadioGroup::ListenToMessage(MessageT message, void* ioParam) {
  if (message == msg_BroadcasterDied) {
    // The comparison is made at the radio's LBroadcaster part, whose address can differ from that
    // of the LControl when a class has several bases.
    std::erase_if(radios_, [&](LControl* r) { return static_cast<LBroadcaster*>(r) == ioParam; });
    return;
  }
  // A radio going off is of no interest here. While adjusting_ is set, the messages caused by the
  // SetValue(0) calls below are ignored too, so the group does not answer itself.
  if (adjusting_ || !ioParam || *static_cast<int32_t*>(ioParam) == 0) return;
  LControl* on = nullptr;
  // Radios may share a value message, so the value is asked for as well. Of several that are on
  // with the same message, the last one added stays on.
  for (LControl* r : radios_)
    if (r->GetValueMessage() == message && r->GetValue()) on = r;
  if (!on) return;
  adjusting_ = true;
  for (LControl* r : radios_)
    if (r != on) r->SetValue(0);
  adjusting_ = false;
  // Listeners get a pointer to this local, so they must copy the pane ID during the call.
  int32_t id = on->GetPaneID();
  if (message_ != msg_Nothing) BroadcastMessage(message_, &id);
}

// Bevel buttons ---------------------------------------------------------------

LBevelButton::LBevelButton(const SPaneInfo& info, MessageT message, int16_t behaviour, int16_t kind,
                           const std::string& title)
    : LControlPane(info, message, 0, 0, 1, title), behaviour_(behaviour) {
  // The kind is kept as a data tag and not in a member, so that a kind set later through
  // SetDataTag is the one GetKind and DrawSelf see.
  SetDataTag(0, kControlBevelButtonKindTag, sizeof kind, &kind);
}

LBevelButton::LBevelButton(LStream* stream) : LControlPane(stream) {
  int16_t kind;
  *stream >> behaviour_ >> kind;
  // The "on" value that HotSpotResult sets is 1, so the range must reach it even when the layout
  // gives a smaller maximum.
  max_ = std::max(max_, 1);
  SetDataTag(0, kControlBevelButtonKindTag, sizeof kind, &kind);
}

LBevelButton::~LBevelButton() { DisposeCIcon(icon_); }

// The old icon goes before the new one is loaded. When loading fails the button therefore has no
// icon, iconId_ is 0, and DrawSelf shows the title instead.
bool LBevelButton::SetContentIcon(int16_t iconId) {
  DisposeCIcon(icon_);
  icon_ = GetCIcon(iconId);
  iconId_ = icon_ ? iconId : 0;
  Refresh();
  return icon_ != nullptr;
}

// Both constructors set the tag, so this lookup finds it and does not throw. The starting value
// matters when fewer bytes than an int16_t were stored: the rest then come from it.
int16_t LBevelButton::GetKind() const {
  int16_t kind = kThemeMediumBevelButton;
  GetDataTag(0, kControlBevelButtonKindTag, sizeof kind, &kind);
  return kind;
}

// Behaviour 1 toggles, 2 stays on once clicked, and other values act as a plain LControl does.
void LBevelButton::HotSpotResult(int16_t hotSpot) {
  if (behaviour_ == 1)
    SetValue(value_ ? 0 : 1);
  else if (behaviour_ == 2)
    SetValue(1);  // once on, a sticky button stays on and says nothing more
  else
    LControl::HotSpotResult(hotSpot);
}

void LBevelButton::DrawSelf() {
  Rect r = Frame(*this);
  int16_t kind = GetKind();
  // A button whose value is on is drawn like one being held down.
  DrawThemeButtonFace(r, hilited_ || value_, IsEnabled(), kind == kThemeRoundedBevelButton);
  if (kind == kThemeLargeBevelButton) {
    Rect inner{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
    FrameThemeRect(inner, kThemeEdge);
  }
  if (!icon_) {
    DrawThemeTextBox(text_, r, Ink(*this));
    return;
  }
  // The icon at its own size, centred.
  const Rect& b = icon_->iconPMap.bounds;
  int16_t w = int16_t(b.right - b.left), h = int16_t(b.bottom - b.top);
  // Half of the space left over goes on each side: an icon 16 wide in a button from 0 to 40 starts
  // at 12. An icon larger than the button gets a negative margin and sticks out on both sides.
  int16_t left = int16_t(r.left + (r.right - r.left - w) / 2), top = int16_t(r.top + (r.bottom - r.top - h) / 2);
  Rect at{top, left, int16_t(top + h), int16_t(left + w)};
  // A disabled button's picture is dimmed, as its title would be.
  PlotCIconHandle(&at, kAlignNone, IsEnabled() ? kTransformNone : kTransformDisabled, icon_);
}

// Pop-up buttons --------------------------------------------------------------

LPopupButton::LPopupButton(const SPaneInfo& info, MessageT message, MenuRef menu)
    : LControlPane(info, message, 1, 1, 1, {}) {
  SetMacMenuH(menu);
}

LPopupButton::LPopupButton(LStream* stream) : LControlPane(stream) {
  int16_t menuID;
  *stream >> menuID;
  // A menu of the bar's list first, else the 'MENU' resource of that ID.
  MenuRef menu = GetMenuHandle(menuID);
  SetMacMenuH(menu ? menu : GetMenu(menuID));
}

LPopupButton::~LPopupButton() {
  ReleaseMenu(chosenMenu_);
  ReleaseMenu(menu_);
}

void LPopupButton::SetMacMenuH(MenuRef menu) {
  // The new menu is retained before the old one is released, so setting the same menu again cannot
  // drop its last reference in between.
  RetainMenu(menu);
  ReleaseMenu(menu_);
  menu_ = menu;
  ReleaseMenu(chosenMenu_);
  chosenMenu_ = nullptr;
  // A choice remembered from a submenu belongs to the old menu, so it is forgotten with it.
  chosenItem_ = 0;
  min_ = 1;
  // An empty menu still gives the range 1 to 1. The value is then clamped directly, without a
  // message: 7 becomes 4 on a menu of four items.
  max_ = std::max<int32_t>(1, CountMenuItems(menu_));
  value_ = std::clamp(value_, min_, max_);
  Refresh();
}

// From here on the face shows this fixed title and no item's text or icon, and ClickSelf no longer
// sets check marks.
void LPopupButton::SetPullDownTitle(const std::string& title) {
  pullDown_ = true;
  text_ = title;
  Refresh();
}

std::string LPopupButton::GetText() const {
  // A choice from a submenu shows the submenu's item, as long as the value is still the item that
  // leads there. Once another value is set, chosenTop_ no longer agrees with it and the button's
  // own item shows again.
  if (!pullDown_ && IsValidMenu(chosenMenu_) && chosenMenu_ != menu_ && chosenTop_ == value_)
    return GetMenuItemText(chosenMenu_, chosenItem_);
  return IsValidMenu(menu_) && !pullDown_ ? GetMenuItemText(menu_, MenuItemIndex(value_)) : text_;
}

void LPopupButton::ClickSelf(const SMouseDownEvent&) {
  if (!IsValidMenu(menu_)) return;
  // A listener may fill, replace or dispose of the menu on this message. That is why its validity
  // is tested a second time and its items are counted afresh.
  BroadcastMessage(msg_PopupMenuOpening, nullptr);
  if (!IsValidMenu(menu_)) return;
  max_ = std::max<int32_t>(1, CountMenuItems(menu_));
  if (!pullDown_)
    for (MenuItemIndex i = 1; i <= CountMenuItems(menu_); ++i) CheckMenuItem(menu_, i, i == value_);
  Rect r = Frame(*this);
  Point corner{r.top, r.left};
  PortToGlobalPoint(corner);
  hilited_ = true;
  Refresh();
  // The result holds the menu ID in its high 16 bits and the item in its low 16: 0x00800003 is
  // item 3 of menu 128. 0 means that nothing was chosen.
  SInt32 choice = PopUpMenuSelect(menu_, corner.v, corner.h, int16_t(value_));
  hilited_ = false;
  Refresh();
  if (!choice) return;
  // The menu of that ID: the button's own, else a submenu below it (the
  // value becomes the item of the button's menu that leads there).
  const MenuID id = MenuID(choice >> 16);
  const int32_t item = choice & 0xFFFF;
  MenuRef chosen = nullptr;
  int32_t top = item;
  if (GetMenuID(menu_) == id) {
    chosen = menu_;
  } else {
    // The first item whose branch holds the ID ends the search, and that item, not the submenu's,
    // becomes the value.
    for (MenuItemIndex i = 1; i <= CountMenuItems(menu_) && !chosen; ++i)
      if (MenuRef found = FindSubmenu(menu_, i, id)) chosen = found, top = i;
  }
  if (!chosen) return;
  // Retained first, since it may be the very menu that is released next.
  RetainMenu(chosen);
  ReleaseMenu(chosenMenu_);
  chosenMenu_ = chosen;
  chosenItem_ = MenuItemIndex(item);
  chosenTop_ = top;
  // Picking a different item of the same submenu leaves the value as it was, so the message is
  // sent directly. Picking the current item again is therefore reported too.
  if (top != value_)
    SetValue(top);
  else
    BroadcastValueMessage();
}

namespace {

// The icons that pop-up faces show, loaded once each (they are small and
// few: the pictures of menu items).
CIconHandle FaceIcon(int32_t id) {
  // IDs outside the positive 16-bit range have no icon, and the cast below would turn them into
  // some other ID.
  if (id <= 0 || id > INT16_MAX) return nullptr;
  static std::map<int32_t, std::unique_ptr<CIcon, void (*)(CIconHandle)>> loaded;
  auto it = loaded.find(id);
  // A failed load is stored as null, so a missing icon is asked for once and not at each draw.
  if (it == loaded.end())
    it = loaded.emplace(id, std::unique_ptr<CIcon, void (*)(CIconHandle)>(GetCIcon(int16_t(id)), DisposeCIcon)).first;
  // The cache keeps ownership; callers must not dispose of the icon.
  return it->second.get();
}

}  // namespace

void LPopupButton::DrawSelf() {
  Rect r = Frame(*this);
  DrawThemeButtonFace(r, hilited_, IsEnabled(), true);
  // Keeps 8 pixels free at the left and 18 at the right, where the arrow is drawn last.
  Rect label{r.top, int16_t(r.left + 8), r.bottom, int16_t(r.right - 18)};
  // The current item's icon, when it has one, goes before its text.
  int32_t iconID = 0;
  if (IsValidMenu(menu_) && !pullDown_) GetMenuItemIconID(menu_, MenuItemIndex(value_), &iconID);
  if (CIconHandle icon = FaceIcon(iconID)) {
    // At its own size, at most the face's height less a margin.
    const Rect& b = icon->iconPMap.bounds;
    const int32_t room = r.bottom - r.top - 4;
    int32_t w = b.right - b.left, h = b.bottom - b.top;
    // The width shrinks in proportion and is worked out before h changes: a 32 by 32 icon on a
    // face 20 high has room for 16 and becomes 16 by 16. A very narrow icon keeps at least one
    // pixel.
    if (h > room && room > 0) w = std::max(1, w * room / h), h = room;
    const int16_t top = int16_t(r.top + (r.bottom - r.top - h) / 2);
    Rect place{top, label.left, int16_t(top + h), int16_t(label.left + w)};
    PlotCIconHandle(&place, kAlignNone, IsEnabled() ? kTransformNone : kTransformDisabled, icon);
    label.left = int16_t(label.left + w + 6);
  }
  DrawThemeTextBox(GetText(), label, Ink(*this), false);
  DrawThemeText("\xE2\x96\xBE", r.right - 14, (r.top + r.bottom) / 2 + 4, Ink(*this));
}

// Static text -----------------------------------------------------------------

void LStaticText::SetDataTag(ControlPartCode part, OSType tag, UInt32 size, const void* data) {
  if (tag != kControlStaticTextTextTag) return LControlPane::SetDataTag(part, tag, size, data);
  // The text tag is not stored with the other tags but becomes the pane's text, converted from the
  // Mac encoding to UTF-8.
  SetText(vx::MacRomanToUtf8(std::string(static_cast<const char*>(data), size)));
}

UInt32 LStaticText::GetDataTag(ControlPartCode part, OSType tag, UInt32 size, void* data) const {
  if (tag != kControlStaticTextTextTag) return LControlPane::GetDataTag(part, tag, size, data);
  std::string roman;
  // The length returned counts Mac Roman bytes, not the UTF-8 bytes held in text_: "é" counts as
  // 1.
  vx::Utf8ToMacRoman(text_, roman, true);
  if (data) std::memcpy(data, roman.data(), std::min<size_t>(size, roman.size()));
  return UInt32(roman.size());
}

void LControlPane::TextStyle(int16_t* face, int16_t* size) const {
  *face = *size = 0;
  auto it = tags_.find(kControlFontStyleTag);
  // Face and size stay 0 when no style is set or the stored bytes are not exactly one record.
  if (it == tags_.end() || it->second.size() != sizeof(ControlFontStyleRec)) return;
  ControlFontStyleRec style;
  // Copied out because the byte vector gives no promise of the record's alignment. A field is used
  // only when its flag is set, and a size must also be positive.
  std::memcpy(&style, it->second.data(), sizeof style);
  if (style.flags & kControlUseFaceMask) *face = style.style;
  if ((style.flags & kControlUseSizeMask) && style.size > 0) *size = style.size;
}

void LStaticText::DrawSelf() {
  // The face and size of a 'font' style (a bold headline, a small note)
  // are the fields drawn.
  int16_t face = 0, size = 0;
  TextStyle(&face, &size);
  // A text taller than one line wraps at the words from the top; a text
  // of one line sits in the middle.
  const Rect box = Frame(*this);
  // Only a box at least two lines high is wrapped. When the wrapped text turns out to be one line,
  // control falls through to the centred drawing at the end.
  if (box.bottom - box.top >= 2 * kThemeLineHeight) {
    const std::vector<std::string> lines = WrapThemeText(text_, box.right - box.left, face, size);
    if (lines.size() > 1) {
      int32_t top = box.top;
      for (const std::string& line : lines) {
        // Lines that would start below the box are left out, and the last band is cut off at the
        // box's bottom.
        if (top >= box.bottom) break;
        const Rect band{int16_t(top), box.left, int16_t(std::min<int32_t>(top + kThemeLineHeight, box.bottom)),
                        box.right};
        DrawThemeTextBox(line, band, Ink(*this), false, face, size);
        top += kThemeLineHeight;
      }
      return;
    }
  }
  DrawThemeTextBox(text_, box, Ink(*this), false, face, size);
}

// Edit text -------------------------------------------------------------------

LEditText::LEditText(const SPaneInfo& info, LCommander* super, const std::string& text, MessageT message)
    : LControlPane(info, message, 0, 0, 0, text), LCommander(super) {
  Init(text);
}

// maxlength follows the title in the stream, so it is read here, after LControlPane has read its
// fields. The title serves as the first text.
LEditText::LEditText(LStream* stream) : LControlPane(stream), LCommander(GetDefaultCommander()) {
  *stream >> maxLength_;
  Init(text_);
}

// Leaves maxlength out of the stream, so that a derived class can have its own fields right after
// the title.
LEditText::LEditText(LStream* stream, ControlFieldsOnly) : LControlPane(stream), LCommander(GetDefaultCommander()) {
  Init(text_);
}

void LEditText::Init(const std::string& text) {
  // One line, monostyled, editable: the text engine's flags 41.
  const Rect frame{0, 0, frameSize_.height, std::max<int16_t>(1, frameSize_.width)};
  // The text object starts without a window and with a frame at 0, 0; AlignTextEditRects gives it
  // the real ones before it is used for a key, a click or drawing.
  TextEngine::Create(&textObject_, this, nullptr, &frame, 41, true);
  SetText(text);
}

LEditText::~LEditText() { TextEngine::Destroy(&textObject_); }

// Replaces the whole text and clears the undo history, so Undo cannot bring back what an earlier
// value held. Bytes that are not valid UTF-8 are read as Mac Roman. maxLength_ is not applied
// here: it limits input that passes through FitText or HandleInlineInput, not text set by the
// program.
void LEditText::SetText(const std::string& utf8) {
  EndTyping();
  std::string valid = vx::IsValidUtf8(utf8) ? utf8 : vx::MacRomanToUtf8(utf8);
  TXNSetUTF8Text(textObject_, valid, kTXNStartOffset, kTXNEndOffset);
  TXNClearUndo(textObject_);
  // Read back from the engine, so that text_ holds what the engine kept and not what was passed
  // in.
  text_ = TXNGetUTF8Text(textObject_);
  Refresh();
}

std::string LEditText::GetText() const { return TXNGetUTF8Text(textObject_); }

void LEditText::SelectAll() { SetSelection(0, kTXNEndOffset); }

void LEditText::SetSelection(int32_t start, int32_t end) {
  EndTyping();
  // The ends may come in either order, and negative ones count as 0: (5, -1) selects from 0 to 5.
  TXNSetSelection(textObject_, TXNOffset(std::max(0, std::min(start, end))), TXNOffset(std::max({0, start, end})));
  Refresh();
}

void LEditText::GetSelection(int32_t& start, int32_t& end) const {
  TXNOffset s = 0, e = 0;
  TXNGetSelection(textObject_, &s, &e);
  start = int32_t(s);
  end = int32_t(e);
}

std::string LEditText::FitText(const std::string& utf8) {
  std::u16string u;
  if (!vx::carbon::Utf8ToUtf16(utf8, u)) return {};
  // One line: the first line break ends what is taken.
  if (size_t cut = u.find_first_of(u"\r\n"); cut != std::u16string::npos) u.resize(cut);
  // Lengths are UTF-16 units, two bytes each, and a maximum of 0 sets no limit. The selection is
  // about to be replaced, so its units count as room: with a maximum of 3, 3 units present and 2
  // of them selected, 2 new units fit.
  if (maxLength_ > 0) {
    TXNOffset s = 0, e = 0;
    TXNGetSelection(textObject_, &s, &e);
    int32_t length = int32_t(TXNDataSize(textObject_) / 2);
    size_t room = size_t(std::max(0, maxLength_ - length + int32_t(e - s)));
    if (u.size() > room) u.resize(room);
    // Never leave half of a surrogate pair.
    if (!u.empty() && u.back() >= 0xD800 && u.back() < 0xDC00) u.pop_back();
  }
  return vx::carbon::Utf16ToUtf8(u);
}

void LEditText::TextChangedByUser() {
  // text_ is brought up to date before UserChangedText runs, so that an override reads the new
  // text from it.
  text_ = TXNGetUTF8Text(textObject_);
  Refresh();
  UserChangedText();
}

bool LEditText::HandleInlineInput(const std::string& utf8, UInt32 caret) {
  // The field's maximum length holds while an input method composes too.
  if (!IsEnabled() || TextEngine::SetInlineInput(&textObject_, utf8, caret, maxLength_) != noErr) return false;
  Refresh();
  return true;
}

bool LEditText::HandleTextInput(const std::string& utf8) {
  if (!IsEnabled()) return false;
  return TextInput(this, this, utf8, true);
}

bool LEditText::HandleKeyPress(const EventRecord& event) {
  if (event.what == keyUp) return false;
  // Typed text the text engine is passing on goes back to the object.
  if (TextEngine::HasPendingCall(&textObject_)) {
    const bool took = TextEngine::KeyDown(&textObject_, &event);
    Refresh();
    return took;
  }
  // A key can arrive before the first drawing, when the text object still has no window and only
  // its starting frame.
  AlignTextEditRects();
  if (TextKeyPress(this, this, event, IsEnabled())) {
    Refresh();
    return true;
  }
  return LCommander::HandleKeyPress(event);
}

bool LEditText::ObeyCommand(CommandT command, void* ioParam) {
  if (ObeyTextCommand(this, this, command, IsEnabled())) {
    Refresh();
    return true;
  }
  return LCommander::ObeyCommand(command, ioParam);
}

void LEditText::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) {
  // Asks the text commands first, as ObeyCommand does. The two must agree on which commands they
  // claim, or a menu item could be enabled that the field then passes on.
  if (!FindTextCommandStatus(this, command, IsEnabled(), enabled))
    LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
}

void LEditText::SetDataTag(ControlPartCode part, OSType tag, UInt32 size, const void* data) {
  if (tag == kControlEditTextTextTag) {
    SetText(vx::MacRomanToUtf8(std::string(static_cast<const char*>(data), size)));
    return;
  }
  if (tag == kControlEditTextSelectionTag) {
    // A record that is too short would be read past its end, so it is refused before the copy.
    if (size < sizeof(ControlEditTextSelectionRec)) throw LException(paramErr);
    ControlEditTextSelectionRec sel;
    std::memcpy(&sel, data, sizeof sel);
    SetSelection(sel.selStart, sel.selEnd);
    return;
  }
  LControlPane::SetDataTag(part, tag, size, data);
}

UInt32 LEditText::GetDataTag(ControlPartCode part, OSType tag, UInt32 size, void* data) const {
  if (tag == kControlEditTextTextTag) {
    std::string roman;
    vx::Utf8ToMacRoman(GetText(), roman, true);
    if (data) std::memcpy(data, roman.data(), std::min<size_t>(size, roman.size()));
    return UInt32(roman.size());
  }
  if (tag == kControlEditTextSelectionTag) {
    int32_t s = 0, e = 0;
    GetSelection(s, e);
    // The record's fields have 16 bits. Offsets beyond 32767 are reported as 32767, where a plain
    // cast would turn them negative.
    ControlEditTextSelectionRec sel{int16_t(std::min(s, 32767)), int16_t(std::min(e, 32767))};
    if (data) std::memcpy(data, &sel, std::min<size_t>(size, sizeof sel));
    return sizeof sel;
  }
  if (tag == kControlEditTextCharCount) {
    // The count is in UTF-16 units, so a character outside the basic plane counts as 2.
    UInt32 count = TXNDataSize(textObject_) / 2;
    if (data) std::memcpy(data, &count, std::min<size_t>(size, sizeof count));
    return sizeof count;
  }
  return LControlPane::GetDataTag(part, tag, size, data);
}

// Brings the text object in line with the pane, which may have moved, changed size or changed
// window since the last call. The text area lies 4 pixels in at the sides and 3 at top and bottom,
// and is at least 1 by 1: a field of 120 by 22 gives 112 by 16.
void LEditText::AlignTextEditRects() {
  LWindow* w = GetWindow();
  WindowRef window = w ? w->GetMacWindow() : nullptr;
  if (TXNGetWindowRef(textObject_) != window) TXNAttachObjectToWindowRef(textObject_, window);
  Rect r = Frame(*this);
  HIRect inner{{double(r.left + 4), double(r.top + 3)},
               {double(std::max(1, r.right - r.left - 8)), double(std::max(1, r.bottom - r.top - 6))}};
  HIRect now;
  TXNGetHIRect(textObject_, kTXNViewRectKey, &now);
  // The bounds are set only when they differ, since this runs at each key, click and drawing.
  if (now.origin.x != inner.origin.x || now.origin.y != inner.origin.y || now.size.width != inner.size.width ||
      now.size.height != inner.size.height)
    TXNSetHIRectBounds(textObject_, &inner, &inner, false);
}

void LEditText::ClickSelf(const SMouseDownEvent& event) {
  // The field becomes the target before the click is passed on, so the engine has the focus when
  // it places the caret.
  if (!IsTarget()) SwitchTarget(this);
  EndTyping();
  AlignTextEditRects();
  // A click without a Mac event behind it gives the field the focus but does not move the caret.
  if (event.macEvent) TXNClick(textObject_, event.macEvent);
  Refresh();
}

void LEditText::BeTarget() {
  TextEngine::SetFocus(&textObject_, true);
  Refresh();
}

void LEditText::DontBeTarget() {
  // Typing is ended while the engine still has the focus.
  EndTyping();
  TextEngine::SetFocus(&textObject_, false);
  Refresh();
}

void LEditText::SetEchoMode(bool on) {
  TXNEchoMode(textObject_, 0x2022, 0, on);  // a bullet
  Refresh();
}

void LEditText::DrawSelf() {
  AlignTextEditRects();
  Rect r = Frame(*this);
  // A field that takes no typing looks it: the face's grey, not white.
  FillThemeRect(r, IsEnabled() ? kThemeWhite : kThemeFace);
  FrameThemeRect(r, kThemeEdge);
  TXNDrawObject(textObject_, nullptr, kTXNDrawItemAllMask);
  DrawThemeFocusRect(r, IsTarget());
}

// Little arrows ---------------------------------------------------------------

int16_t LLittleArrows::FindHotSpot(Point portPt) const {
  // Tells only the half, 1 for the upper and 2 for the lower, even for a point outside the arrows;
  // PointInHotSpot adds the test of the frame.
  Rect r = Frame(*this);
  return portPt.v < (r.top + r.bottom) / 2 ? 1 : 2;
}

bool LLittleArrows::PointInHotSpot(Point portPt, int16_t hotSpot) const {
  return PointIsInFrame(portPt.h, portPt.v) && FindHotSpot(portPt) == hotSpot;
}

void LLittleArrows::Step(int16_t hotSpot) { SetValue(value_ + (hotSpot == 1 ? 1 : -1)); }

void LLittleArrows::HotSpotAction(int16_t hotSpot, bool currInside, bool prevInside) {
  LControl::HotSpotAction(hotSpot, currInside, prevInside);
  inside_ = currInside;
  // A step is taken on each change from outside to inside, so sliding off the arrow and back steps
  // again and starts the pause afresh.
  if (currInside && !prevInside) {
    Step(hotSpot);
    // Held down, it repeats after a pause.
    nextRepeat_ = GetCurrentEventTime() + 0.3;
  }
}

void LLittleArrows::DoTrackAction(int16_t hotSpot, int32_t) {
  // After the first pause of 0.3 seconds this lets through a step every 0.1 seconds at most, and
  // none while the mouse is off the arrow.
  if (!inside_ || GetCurrentEventTime() < nextRepeat_) return;
  Step(hotSpot);
  nextRepeat_ = GetCurrentEventTime() + 0.1;
}

void LLittleArrows::DrawSelf() {
  Rect r = Frame(*this);
  // The two faces meet at the line where FindHotSpot divides the halves; changing one without the
  // other would make a click hit the wrong arrow.
  int16_t mid = int16_t((r.top + r.bottom) / 2);
  DrawThemeButtonFace(Rect{r.top, r.left, mid, r.right}, false, IsEnabled(), false);
  DrawThemeButtonFace(Rect{mid, r.left, r.bottom, r.right}, false, IsEnabled(), false);
  DrawThemeTextBox("\xE2\x96\xB4", Rect{r.top, r.left, mid, r.right}, Ink(*this));
  DrawThemeTextBox("\xE2\x96\xBE", Rect{mid, r.left, r.bottom, r.right}, Ink(*this));
}

// Scroll bars and sliders -----------------------------------------------------

LScrollBar::LScrollBar(const SPaneInfo& info, MessageT message, int32_t value, int32_t minValue, int32_t maxValue,
                       bool slider)
    : LControlPane(info, message, value, minValue, maxValue, {}), slider_(slider) {}

LScrollBar::LScrollBar(LStream* stream) : LControlPane(stream) {
  // Scroll bar and slider are one class. Their stream fields are the same, and this last one, 0 by
  // default for 'sbar' and 1 for 'slid', tells them apart.
  int16_t slider;
  *stream >> page_ >> slider;
  slider_ = slider != 0;
}

Rect LScrollBar::Track() const {
  Rect r = Frame(*this);
  int16_t a = int16_t(ArrowLength());
  return Vertical() ? Rect{int16_t(r.top + a), r.left, int16_t(r.bottom - a), r.right}
                    : Rect{r.top, int16_t(r.left + a), r.bottom, int16_t(r.right - a)};
}

int32_t LScrollBar::ThumbLength() const {
  const Rect t = Track();
  const int32_t length = Vertical() ? t.bottom - t.top : t.right - t.left;
  // 16 pixels, or the whole track when that is shorter, which keeps the lower bound of the clamp
  // below from passing the upper one.
  const int32_t least = std::min<int32_t>(length, 16);
  if (slider_) return least;
  // As much of the track as the page is of the whole: a long image, a
  // short thumb.
  const int64_t range = int64_t(max_) - min_;
  const int32_t page = std::max<int32_t>(1, page_);
  // On a track of 200 with a range of 300 and a page of 100 the thumb is 200 * 100 / 400 = 50
  // long. With nothing to scroll it fills the track. The 64-bit product keeps large ranges from
  // overflowing.
  const int32_t share = range > 0 ? int32_t(int64_t(length) * page / (range + page)) : length;
  return std::clamp(share, least, length);
}

Rect LScrollBar::Thumb() const {
  Rect t = Track();
  int32_t length = Vertical() ? t.bottom - t.top : t.right - t.left;
  int32_t thumb = ThumbLength();
  int32_t range = max_ - min_;
  // The thumb's start travels over the track less the thumb's own length, so at max_ its end meets
  // the end of the track. With a track of 200, a thumb of 50 and a value of 150 in 0 to 300, it
  // starts 75 in.
  int32_t at = range > 0 ? int32_t(int64_t(value_ - min_) * (length - thumb) / range) : 0;
  return Vertical() ? Rect{int16_t(t.top + at), t.left, int16_t(t.top + at + thumb), t.right}
                    : Rect{t.top, int16_t(t.left + at), t.bottom, int16_t(t.left + at + thumb)};
}

void LScrollBar::SetMarkedRange(int32_t lo, int32_t hi) {
  // A caller may set the same range again and again without causing a redraw.
  if (lo == markLow_ && hi == markHigh_) return;
  markLow_ = lo;
  markHigh_ = hi;
  Refresh();
}

// Gives the port coordinate of the thumb's middle at a value, by the same travel that Thumb uses,
// so that marks line up with the thumb. Values outside the range count as its nearest end. In the
// example of Thumb, with the track starting at 15, the value 150 lies at 15 + 75 + 25 = 115.
int32_t LScrollBar::ValueAlong(int32_t value) const {
  const Rect t = Track();
  const int32_t length = Vertical() ? t.bottom - t.top : t.right - t.left;
  const int32_t thumb = ThumbLength();
  const int64_t range = int64_t(max_) - min_;
  const int64_t at = range > 0 ? (int64_t(std::clamp(value, min_, max_)) - min_) * (length - thumb) / range : 0;
  return (Vertical() ? t.top : t.left) + int32_t(at) + thumb / 2;
}

// The reverse of Thumb. `grab` is the distance from the thumb's start to the mouse; taking it off
// keeps the thumb from jumping when it is picked up away from its start.
int32_t LScrollBar::ValueAt(Point portPt, int32_t grab) const {
  Rect t = Track();
  int32_t length = (Vertical() ? t.bottom - t.top : t.right - t.left) - ThumbLength();
  int32_t pos = (Vertical() ? portPt.v - t.top : portPt.h - t.left) - grab;
  // The thumb fills the track, so there is no travel to divide by.
  if (length <= 0) return min_;
  // Adding half the travel rounds to the nearest value: with a travel of 100 and a range of 0 to
  // 10, position 26 gives (260 + 50) / 100 = 3. A position beyond the track counts as its end.
  return min_ + int32_t((int64_t(std::clamp(pos, 0, length)) * (max_ - min_) + length / 2) / length);
}

int16_t LScrollBar::FindHotSpot(Point p) const {
  Rect r = Frame(*this), t = Track(), th = Thumb();
  int32_t along = Vertical() ? p.v : p.h;
  // Tested from the ends inwards: the arrows, then the track on both sides of the thumb. On a
  // slider those stretches count as the thumb, because a click there moves it and does not page.
  if (along < (Vertical() ? t.top : t.left)) return kUpArrow;
  if (along >= (Vertical() ? t.bottom : t.right)) return kDownArrow;
  if (along < (Vertical() ? th.top : th.left)) return slider_ ? kThumb : kPageUp;
  if (along >= (Vertical() ? th.bottom : th.right)) return slider_ ? kThumb : kPageDown;
  (void)r;
  return kThumb;
}

// Follows the mouse itself until the button is released, so the value changes, and its messages go
// out, inside this call.
bool LScrollBar::TrackHotSpot(int16_t hotSpot, Point portPt, int16_t) {
  tracking_ = true;
  Rect th = Thumb();
  // A slider's click on the track jumps the thumb there.
  int32_t grab = hotSpot == kThumb ? (Vertical() ? portPt.v - th.top : portPt.h - th.left) : 0;
  if (slider_ && hotSpot == kThumb && !PointIsInFrame(portPt.h, portPt.v)) grab = 0;
  if (slider_ && hotSpot == kThumb &&
      (Vertical() ? portPt.v < th.top || portPt.v >= th.bottom : portPt.h < th.left || portPt.h >= th.right)) {
    // Half of the usual 16-pixel slider thumb, so the thumb's middle lands under the mouse and
    // stays there while dragging goes on.
    grab = 8;
    SetValue(ValueAt(portPt, grab));
  }
  auto act = [&]() {
    switch (hotSpot) {
      case kUpArrow:
        SetValue(value_ - 1);
        break;
      case kDownArrow:
        SetValue(value_ + 1);
        break;
      case kPageUp:
        SetValue(value_ - page_);
        break;
      case kPageDown:
        SetValue(value_ + page_);
        break;
      default:
        break;
    }
  };
  // Arrows and page areas act once at the press. After 0.3 seconds they repeat every 0.1 seconds,
  // as long as the mouse is over the same part. Paging thus stops by itself when the thumb arrives
  // under the mouse, since FindHotSpot then answers kThumb.
  if (hotSpot != kThumb) act();
  EventTime next = GetCurrentEventTime() + 0.3;
  Point global;
  while (StillDown()) {
    GetGlobalMouse(&global);
    Point p = global;
    GlobalToPortPoint(p);
    if (hotSpot == kThumb) {
      SetValue(ValueAt(p, grab));  // live: every move sets the value
    } else if (GetCurrentEventTime() >= next && FindHotSpot(p) == hotSpot) {
      act();
      next = GetCurrentEventTime() + 0.1;
    }
  }
  WaitMouseUp();
  // The mouse may have moved after the last pass of the loop, so the place where it was released
  // decides the final value.
  if (hotSpot == kThumb) {
    GetGlobalMouse(&global);
    Point p = global;
    GlobalToPortPoint(p);
    SetValue(ValueAt(p, grab));
  }
  tracking_ = false;
  return true;
}

void LScrollBar::DrawSelf() {
  Rect r = Frame(*this);
  if (slider_) {
    FillThemeRect(r, kThemeWhite);
    FrameThemeRect(r, kThemeEdge);
    DrawThemeButtonFace(Thumb(), tracking_, IsEnabled(), true);
    return;
  }
  // A scroll bar: a sunken track, an arrow at each end, and a thumb dark
  // enough to find at a glance (none while everything is in sight).
  FillThemeRect(r, kThemeScrollTrack);
  FrameThemeRect(r, kThemeEdge);
  // With nothing to scroll the bar looks disabled: the arrows are dimmed, and the return below
  // leaves out both the marked range and the thumb.
  const bool live = IsEnabled() && max_ > min_;
  const RGBColor& ink = live ? kThemeText : kThemeTextDisabled;
  const int16_t a = int16_t(ArrowLength());
  if (Vertical()) {
    DrawThemeArrow(Rect{r.top, r.left, int16_t(r.top + a), r.right}, kThemeArrowUp, ink);
    DrawThemeArrow(Rect{int16_t(r.bottom - a), r.left, r.bottom, r.right}, kThemeArrowDown, ink);
  } else {
    DrawThemeArrow(Rect{r.top, r.left, r.bottom, int16_t(r.left + a)}, kThemeArrowLeft, ink);
    DrawThemeArrow(Rect{r.top, int16_t(r.right - a), r.bottom, r.right}, kThemeArrowRight, ink);
  }
  if (!live) return;
  // A low mark above the high one means that no range is marked.
  if (markLow_ <= markHigh_) {
    // The true range stands out white from the track beyond it.
    const Rect track = Track();
    const int16_t from = int16_t(ValueAlong(markLow_)), to = int16_t(ValueAlong(markHigh_));
    const Rect band = Vertical() ? Rect{from, int16_t(track.left + 2), to, int16_t(track.right - 2)}
                                 : Rect{int16_t(track.top + 2), from, int16_t(track.bottom - 2), to};
    FillThemeRect(band, kThemeWhite);
  }
  // Drawn after the band, which would otherwise cover it.
  const Rect t = Thumb();
  const Rect th{int16_t(t.top + 2), int16_t(t.left + 2), int16_t(t.bottom - 2), int16_t(t.right - 2)};
  FillThemeRect(th, tracking_ ? kThemeScrollThumbPressed : kThemeScrollThumb);
}

// Tabs ------------------------------------------------------------------------

LTabsControl::LTabsControl(const SPaneInfo& info, MessageT message, const std::vector<std::string>& titles)
    : LControlPane(info, message, 1, 1, std::max<int32_t>(1, int32_t(titles.size())), {}), titles_(titles) {}

LTabsControl::LTabsControl(LStream* stream) : LControlPane(stream) {
  size_t start = 0;
  while (!text_.empty()) {
    // The title field holds the tabs' titles with bars between them: "A|B" makes two tabs, "A|"
    // makes "A" and one without a title, and an empty field makes none. After the last bar `bar`
    // is npos, and substr then takes the rest.
    size_t bar = text_.find('|', start);
    titles_.push_back(text_.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // Tabs count from 1, and the range stays 1 to 1 even without titles. The value from the stream
  // is clamped, since it was read before the number of tabs was known.
  min_ = 1;
  max_ = std::max<int32_t>(1, int32_t(titles_.size()));
  value_ = std::clamp(value_, min_, max_);
}

// Pages are matched to tabs by order: the first page added belongs to tab 1. A page that is not
// the current tab's is hidden as it is added.
void LTabsControl::AddPage(LPane* page) {
  pages_.push_back(page);
  if (int32_t(pages_.size()) != value_) page->Hide();
}

void LTabsControl::AddTab(const std::string& title) {
  titles_.push_back(title);
  max_ = std::max<int32_t>(1, int32_t(titles_.size()));
  Refresh();
}

// Shows the page of the starting value, which came from the stream and not through a change.
void LTabsControl::FinishCreateSelf() { ValueChanged(); }

Rect LTabsControl::TabRect(int32_t tab) const {
  Rect r = Frame(*this);
  int32_t x = r.left + 8;
  // Each tab is as wide as its title plus 20, and the first starts 8 in. With titles 30 and 40
  // wide, tab 1 runs from 8 to 58 and tab 2 from 58 to 118. A number without a tab gets width 0,
  // so no point falls inside it.
  for (int32_t i = 1; i < tab && i <= int32_t(titles_.size()); ++i) x += ThemeTextWidth(titles_[size_t(i - 1)]) + 20;
  int32_t w = tab >= 1 && tab <= int32_t(titles_.size()) ? ThemeTextWidth(titles_[size_t(tab - 1)]) + 20 : 0;
  return Rect{r.top, int16_t(x), int16_t(r.top + 24), int16_t(x + w)};
}

int16_t LTabsControl::FindHotSpot(Point p) const {
  for (int32_t i = 1; i <= int32_t(titles_.size()); ++i)
    if (PointInHotSpot(p, int16_t(i))) return int16_t(i);
  return 0;
}

bool LTabsControl::PointInHotSpot(Point p, int16_t hotSpot) const {
  Rect t = TabRect(hotSpot);
  return p.h >= t.left && p.h < t.right && p.v >= t.top && p.v < t.bottom;
}

void LTabsControl::HotSpotResult(int16_t hotSpot) { SetValue(hotSpot); }

void LTabsControl::ValueChanged() {
  // Page index 0 belongs to value 1; the other pages are hidden.
  for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->SetVisible(int32_t(i + 1) == value_);
  Refresh();
}

void LTabsControl::DrawSelf() {
  Rect r = Frame(*this);
  // The tabs are 24 high and the body starts at 23, so the two overlap by one row and no gap shows
  // between them.
  Rect body{int16_t(r.top + 23), r.left, r.bottom, r.right};
  FrameThemeRect(body, kThemeEdge);
  for (int32_t i = 1; i <= int32_t(titles_.size()); ++i) {
    Rect t = TabRect(i);
    DrawThemeButtonFace(t, i == value_, IsEnabled(), false);
    DrawThemeTextBox(titles_[size_t(i - 1)], t, Ink(*this));
  }
}

// Frames and indicators ---------------------------------------------------------

void LGroupBox::DrawSelf() {
  Rect r;
  CalcLocalFrameRect(r);
  Rect box{int16_t(r.top + 8), r.left, r.bottom, r.right};
  FrameThemeRect(box, kThemeEdge);
  if (!text_.empty()) {
    int32_t w = ThemeTextWidth(text_);
    // The title breaks the top line, which runs 8 pixels below the pane's top. This strip must be
    // filled after the frame and before the text: it covers the line for the title's width plus 3
    // pixels on each side.
    FillThemeRect(Rect{r.top, int16_t(r.left + 8), int16_t(r.top + 16), int16_t(r.left + 14 + w)}, kThemeWhite);
    DrawThemeText(text_, r.left + 11, r.top + 12, IsEnabled() ? kThemeText : kThemeTextDisabled);
  }
}

void LSeparator::DrawSelf() {
  Rect r;
  CalcLocalFrameRect(r);
  RGBForeColor(&kThemeEdge);
  PenNormal();
  // The longer side decides the direction; a square pane gets a horizontal line.
  if (r.right - r.left >= r.bottom - r.top) {
    MoveTo(r.left, (r.top + r.bottom) / 2);
    LineTo(r.right - 1, (r.top + r.bottom) / 2);
  } else {
    MoveTo((r.left + r.right) / 2, r.top);
    LineTo((r.left + r.right) / 2, r.bottom - 1);
  }
}

void LPlacard::DrawSelf() {
  Rect r = Frame(*this);
  FillThemeRect(r, kThemeFace);
  FrameThemeRect(r, kThemeEdge);
  DrawThemeTextBox(text_, r, Ink(*this));
}

void LProgressBar::DrawSelf() {
  Rect r = Frame(*this);
  FillThemeRect(r, kThemeWhite);
  FrameThemeRect(r, kThemeEdge);
  bool indeterminate =
      HasDataTag(kControlProgressBarIndeterminateTag) && tags_.at(kControlProgressBarIndeterminateTag)[0];
  int32_t range = max_ - min_;
  // The one-pixel edges are taken off the width: a bar 102 wide at 50 of 0 to 100 fills 50 pixels.
  // An indeterminate bar or an empty range stays unfilled, which also avoids dividing by zero.
  int32_t w = indeterminate || range <= 0 ? 0 : int32_t(int64_t(value_ - min_) * (r.right - r.left - 2) / range);
  if (w > 0)
    FillThemeRect(Rect{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.left + 1 + w)},
                  kThemeSelection);
}

void LColorSwatch::SetSwatchColor(const RGBColor& color) {
  color_ = color;
  Refresh();
}

const std::vector<SwatchPaletteColor>& ColorSwatchPalette() {
  // Pictures made by tools/make_swatch_pictures.py, in this order.
  static const std::vector<SwatchPaletteColor> palette = {
      {"Black", RGBColor{0, 0, 0}, 22510},
      {"Red", RGBColor{0xFFFF, 0, 0}, 22511},
      {"Orange", RGBColor{0xFFFF, 0x8080, 0}, 22512},
      {"Green", RGBColor{0, 0xA0A0, 0}, 22513},
      {"Cyan", RGBColor{0, 0xB0B0, 0xB0B0}, 22514},
      {"Blue", RGBColor{0, 0, 0xFFFF}, 22515},
      {"Magenta", RGBColor{0xFFFF, 0, 0xFFFF}, 22516},
      {"Grey", RGBColor{0x8080, 0x8080, 0x8080}, 22517},
  };
  return palette;
}

namespace {

constexpr MenuID kSwatchMenuID = 32001;

bool SameColor(const RGBColor& a, const RGBColor& b) {
  // Compares top bytes only, so 0xFFFF and 0xFF00 count as the same colour. It decides where the
  // check mark goes, not whether the colour changes.
  return a.red >> 8 == b.red >> 8 && a.green >> 8 == b.green >> 8 && a.blue >> 8 == b.blue >> 8;
}

}  // namespace

void LColorSwatch::HotSpotResult(int16_t) {
  if (picks_) {
    const std::vector<SwatchPaletteColor>& palette = ColorSwatchPalette();
    MenuRef menu = nullptr;
    if (CreateNewMenu(kSwatchMenuID, 0, &menu) != noErr || !menu) return;
    for (size_t i = 0; i < palette.size(); ++i) {
      MenuItemIndex at = 0;
      AppendMenuItemText(menu, palette[i].name, 0, 0, &at);
      SetMenuItemIconID(menu, at, palette[i].icon);
      if (SameColor(palette[i].color, color_)) CheckMenuItem(menu, at, true);
    }
    // The swatch's own title, when it has one, names the last item and is also the prompt of the
    // colour dialog.
    const std::string other = GetText().empty() ? std::string("Other…") : GetText();
    MenuItemIndex otherItem = 0;
    AppendMenuItemText(menu, other, 0, 0, &otherItem);
    // The menu drops down below the swatch, which stays in view; the
    // current colour's item carries the check mark.
    Rect r = Frame(*this);
    Point corner{r.bottom, r.left};
    PortToGlobalPoint(corner);
    const SInt32 choice = PopUpMenuSelect(menu, corner.v, corner.h, 0);
    // The choice is a plain number by now, so the menu can go before the dialog opens.
    ReleaseMenu(menu);
    if (!choice || (choice >> 16) != kSwatchMenuID) return;
    const int32_t item = choice & 0xFFFF;
    RGBColor chosen = color_;
    if (item == otherItem) {
      if (!RunColorDialog(other, color_, &chosen)) return;
    } else if (item >= 1 && size_t(item) <= palette.size()) {
      // The items were added in the palette's order and count from 1, so item 1 is entry 0.
      chosen = palette[size_t(item - 1)].color;
    } else {
      return;
    }
    // Here all 16 bits count, unlike for the check mark: choosing Red while the swatch holds
    // 0xFF00 does change it. Choosing the exact colour it has sends no message.
    if (chosen.red == color_.red && chosen.green == color_.green && chosen.blue == color_.blue) return;
    SetSwatchColor(chosen);
  }
  // With picking off, a click comes straight here with the colour unchanged; that is how
  // ColorDialog learns of a click on the original colour. Listeners get a pointer to the member,
  // not a copy.
  if (valueMessage_ != msg_Nothing) BroadcastMessage(valueMessage_, &color_);
}

void LColorSwatch::DrawSelf() {
  Rect r = Frame(*this);
  FillThemeRect(r, color_);
  FrameThemeRect(r, kThemeEdge);
}

// Registration ----------------------------------------------------------------

void RegisterControlClasses() {
  // The fields as LControlPane's stream constructor reads them: those of LControl, then the title.
  // Fields added by `with` must stand in the order the subclass reads them, or its values would be
  // taken from the wrong places.
  std::vector<StreamField> pane = ControlStreamFields();
  pane.push_back({"title", FieldType::kStringText, ""});
  auto with = [&](std::initializer_list<StreamField> more) {
    // A copy, so that the shared list stays as it is for the classes registered later.
    std::vector<StreamField> f = pane;
    f.insert(f.end(), more);
    return f;
  };
  URegistrar::RegisterClass({FourCC("push"), Make<LPushButton>, pane, 70, 20, 24});
  URegistrar::RegisterClass({FourCC("cbox"), Make<LCheckBox>, pane, 40, 18, 24});
  URegistrar::RegisterClass({FourCC("rdbt"), Make<LRadioButton>, pane, 40, 18, 24});
  URegistrar::RegisterClass({FourCC("bbut"), Make<LBevelButton>,
                             with({{"behaviour", FieldType::kInt16, "0"}, {"kind", FieldType::kInt16, "3"}}), 40, 24,
                             16});
  URegistrar::RegisterClass({FourCC("popb"), Make<LPopupButton>, with({{"menu", FieldType::kInt16, "0"}}), 120, 20});
  URegistrar::RegisterClass({FourCC("stxt"), Make<LStaticText>, pane, 20, 16, 4});
  URegistrar::RegisterClass({FourCC("etxt"), Make<LEditText>, with({{"maxlength", FieldType::kInt32, "0"}}), 120, 22});
  URegistrar::RegisterClass({FourCC("larr"), Make<LLittleArrows>, pane, 13, 22});
  URegistrar::RegisterClass({FourCC("sbar"), Make<LScrollBar>,
                             with({{"page", FieldType::kInt32, "10"}, {"slider", FieldType::kInt16, "0"}}), 120, 15});
  URegistrar::RegisterClass({FourCC("slid"), Make<LScrollBar>,
                             with({{"page", FieldType::kInt32, "10"}, {"slider", FieldType::kInt16, "1"}}), 120, 18});
  URegistrar::RegisterClass({FourCC("tabs"), Make<LTabsControl>, pane, 200, 24});
  std::vector<StreamField> view = ViewStreamFields();
  URegistrar::RegisterClass({FourCC("gbox"), Make<LGroupBox>, view, 0, 0});
  URegistrar::RegisterClass({FourCC("sepa"), Make<LSeparator>, PaneStreamFields(), 100, 2});
  URegistrar::RegisterClass({FourCC("plcd"), Make<LPlacard>, pane, 80, 16, 12});
  URegistrar::RegisterClass({FourCC("pbar"), Make<LProgressBar>, pane, 120, 14});
  URegistrar::RegisterClass({FourCC("cswt"), Make<LColorSwatch>, pane, 40, 20});
  RegisterClockClass();
}
