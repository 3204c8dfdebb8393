// The combo box, tree and tab wrappers, and the tree pane.
#include "controls/buttons/combo_wrappers.h"

#include <algorithm>
#include <cstring>

#include "controls/wrapper_support.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/exception.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/qd/clip_to_rect.h"
#include "platform/qd/qd_procs.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_layout.h"
#include "platform/qd/text_traits.h"
#include "platform/text_encoding.h"

namespace {

// Adapts Windows-style combo box, tree and tab calls to kit panes. AttachChild lets the host take
// the pane, then caches a typed pointer to it; the other methods work through that pointer until
// OnNotifyUnhandled drops it. Combo and tab callers count from 0 while the controls count from 1,
// so indexes shift by one in both directions. User actions arrive in OnControlMessage and leave
// through SendToParent, with the notification in the upper half of the message and the control's
// ID in the lower 16 bits.
constexpr int32_t kErrAssertInt = 0x61737274;  // 'asrt'

}  // namespace

// CComboBox -------------------------------------------------------------------------

CComboBox::~CComboBox() = default;

// Drops the cached pointers and the pop-up's item values together, since the values mean nothing
// without the menu they run parallel to.
void CComboBox::ClearKinds() {
  combo_ = nullptr;
  popup_ = nullptr;
  values_.clear();
}

// The upper 16 bits of the style become the combo's command: style 0x00120003 gives command 0x12.
// AttachChild comes last because it sets combo_, on which the other methods depend; a pane built
// here takes the combo path, never the pop-up one.
int CComboBox::Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  const SPaneInfo info = WrapperPaneInfo(style, rect, id, parent);
  SetParent(parent);
  auto* pane = new LBigComboBox(info, SViewInfo{}, CommandT(style >> 16));
  AttachPane(pane, true);
  FinishWrapperPane(pane, style);
  return AttachChild(pane);
}

// After success exactly one of combo_ and popup_ is set, and the other methods branch on that.
// ClearKinds runs first so that nothing from an earlier pane survives.
int CComboBox::AttachChild(LPane* pane) {
  if (!AFXHost::AttachChild(pane)) return 0;
  ClearKinds();
  if ((combo_ = dynamic_cast<LComboBox*>(pane))) return 1;
  // The kit's pop-up button is both the menu controller and the control.
  popup_ = dynamic_cast<LPopupButton*>(pane);
  // A pane of neither kind is refused by a throw, not by answering 0, which is kept for the host's
  // own refusal.
  if (!popup_) throw kErrNilP;
  // Items already in the menu get a value of 0, so that values_[i] belongs to menu item i + 1 from
  // the start.
  values_.assign(size_t(Menu() ? CountMenuItems(Menu()) : 0), 0u);
  return 1;
}

// Once the host reports that it took the message, the cached pointers are cleared, and later calls
// go to the branches for no pane or throw from RequirePane.
int CComboBox::OnNotifyUnhandled(MessageT message, void* ioParam) {
  const int took = AFXHost::OnNotifyUnhandled(message, ioParam);
  if (took) ClearKinds();
  return took;
}

void CComboBox::OnControlMessage(MessageT message, void* ioParam) {
  const uint32_t low = uint32_t(message) & 0xFFFF;
  // For a combo, ioParam is not an address but the report code itself: 1 for edited text, 2 for a
  // chosen item. Other codes are swallowed here.
  if (combo_) {
    const intptr_t code = reinterpret_cast<intptr_t>(ioParam);
    if (code == 1) SendToParent(kMsgTextChanged | low, 0, 0);
    if (code == 2) SendToParent(kMsgControlNotify | low, 0, 0);
    return;
  }
  if (popup_) SendToParent(kMsgControlNotify | low, 0, 0);
}

// Guards the methods that cannot give a sensible answer without a pane. The searches, counts and
// item data calls skip it and answer a default instead.
void CComboBox::RequirePane() const {
  if (!combo_ && !popup_) throw kErrNilP;
}

// Null for a combo as well as for a pop-up whose menu is not valid, so callers need this one test
// before touching the menu.
MenuRef CComboBox::Menu() const {
  return popup_ && IsValidMenu(popup_->GetMacMenuH()) ? popup_->GetMacMenuH() : nullptr;
}

int32_t CComboBox::GetCount() const {
  if (combo_) return combo_->CountItems();
  return Menu() ? CountMenuItems(Menu()) : 0;
}

int32_t CComboBox::GetCurSel() const {
  int32_t v = 0;
  if (combo_)
    v = combo_->GetSelectedIndex();
  else if (popup_)
    v = popup_->GetValue();
  // Nothing chosen is -1, apart from the first item (0).
  return v > 0 ? v - 1 : -1;
}

int32_t CComboBox::SetCurSel(int32_t index) {
  RequirePane();
  // Index 2 becomes item 3. A negative index becomes -1, which makes the combo empty its edit
  // text, and which the pop-up branch raises to 0, its value for no choice.
  const int32_t item = index < 0 ? -1 : index + 1;
  StListeningStopper quiet(this);
  if (combo_) {
    combo_->SetCurSel(item);
  } else {
    // The listening stopper silences this wrapper alone; this one keeps the pop-up from telling
    // its other listeners too.
    StBroadcastingStopper silent(popup_);
    popup_->SetValue(std::max(0, item));
  }
  return index < 0 ? -1 : index;
}

// Out-of-range numbers leave the choice as it is, whereas SetCurSel treats a negative index as a
// request to choose nothing.
void CBrushComboBox::SelectItem(int32_t n) {
  if (n >= 0 && n < GetCount()) SetCurSel(n);
}

int32_t CComboBox::AddString(const char* text, int32_t) {
  RequirePane();
  StListeningStopper quiet(this);
  if (combo_) {
    const int32_t r = combo_->AddString(text);
    return r < 0 ? -1 : r;
  }
  MenuRef menu = Menu();
  if (!menu) return -1;
  // The count before appending is both the new item's 0-based index and, plus one, its menu
  // number: with 3 items, the text goes to item 4 and the answer is 3.
  const UInt16 before = CountMenuItems(menu);
  AppendMenuItemText(menu, " ", 0, 0, nullptr);
  SetMenuItemText(menu, MenuItemIndex(before + 1), text ? text : "");
  // The maximum follows the item count but stays at least 1, even for an empty menu.
  popup_->SetMaxValue(std::max<int32_t>(1, CountMenuItems(menu)));
  // Keeps values_ in step with the menu; InsertString and DeleteString do the same at their
  // positions.
  values_.push_back(0);
  popup_->Refresh();
  return before;
}

int32_t CComboBox::InsertString(int32_t index, const char* text) {
  RequirePane();
  StListeningStopper quiet(this);
  if (combo_) return combo_->InsertString(std::max(index, 0), text);
  MenuRef menu = Menu();
  if (!menu) return -1;
  // The menu call inserts after the given item, and 0 means the front. In a menu of 4, index 7 is
  // cut to 4 and so appends, while index -1 goes to the front.
  const int32_t after = index < 0 ? 0 : std::min<int32_t>(index, CountMenuItems(menu));
  InsertMenuItemText(menu, " ", MenuItemIndex(after), 0, 0);
  SetMenuItemText(menu, MenuItemIndex(after + 1), text ? text : "");
  popup_->SetMaxValue(std::max<int32_t>(1, CountMenuItems(menu)));
  // The position is also limited by the size of values_, as inserting beyond its end would be
  // undefined.
  values_.insert(values_.begin() + std::min<size_t>(size_t(after), values_.size()), 0);
  return after;
}

int32_t CComboBox::DeleteString(int32_t index) {
  RequirePane();
  StListeningStopper quiet(this);
  int32_t r = 0;
  if (combo_) {
    r = combo_->DeleteString(index + 1);
  } else if (MenuRef menu = Menu(); menu && index >= 0 && index < CountMenuItems(menu)) {
    DeleteMenuItem(menu, MenuItemIndex(index + 1));
    popup_->SetMaxValue(std::max<int32_t>(1, CountMenuItems(menu)));
    if (size_t(index) < values_.size()) values_.erase(values_.begin() + index);
    r = index + 1;
  }
  // r is the removed item's number, or 0 or less when nothing went. Removing index 2 gives r = 3
  // and the answer 2; no removal gives -1.
  return std::max(r, 0) - 1;
}

void CComboBox::ResetContent() {
  RequirePane();
  StListeningStopper quiet(this);
  if (combo_) {
    combo_->ResetContent();
    return;
  }
  if (MenuRef menu = Menu()) {
    // An empty menu is skipped, so that the range to delete never has a length of zero.
    if (UInt16 count = CountMenuItems(menu)) DeleteMenuItems(menu, 1, count);
    popup_->SetMaxValue(1);
  }
  values_.clear();
}

void CComboBox::GetLBText(int32_t index, CRefString& text) const {
  RequirePane();
  if (combo_) {
    // A negative index is passed on as item 0, which stands for the edit text rather than a list
    // item.
    text = CRefString(combo_->GetItemText(index < 0 ? 0 : index + 1).c_str());
    return;
  }
  MenuRef menu = Menu();
  if (index < 0 || !menu) {
    // The qualified call reads the text kept by the pane base class, bypassing any override in the
    // pop-up button.
    text = CRefString(popup_->LPane::GetText().c_str());
    return;
  }
  // An index past the last item yields an empty text, not an error.
  text = CRefString(index < CountMenuItems(menu) ? GetMenuItemText(menu, MenuItemIndex(index + 1)).c_str() : "");
}

int32_t CComboBox::GetLBTextToBuffer(int32_t index, char* buffer) const {
  CRefString text;
  GetLBText(index, text);
  const size_t n = std::strlen(text.c_str());
  // Copies the terminator too, so the buffer needs the returned length plus one byte. A null
  // buffer just measures, which lets a caller ask for the size first.
  if (buffer) std::memcpy(buffer, text.c_str(), n + 1);
  return int32_t(n);
}

int32_t CComboBox::FindString(int32_t start, const char* text) const {
  if (combo_) {
    // No shift is needed on the way in: the combo searches after item `start`, and the item after
    // number 2 is number 3, which is index 2. The result still has to come down by one.
    const int32_t r = combo_->FindString(start, text);
    return r > 0 ? r - 1 : -1;
  }
  MenuRef menu = Menu();
  if (!menu) return -1;
  // The wanted text is cut to at most 255 bytes before comparing. An empty one is contained in any
  // text, so it finds the first item looked at.
  const std::string wanted(vx::Utf8Prefix(text ? text : "", 255));
  for (int32_t i = std::max(start, 0); i < CountMenuItems(menu); ++i)
    if (GetMenuItemText(menu, MenuItemIndex(i + 1)).find(wanted) != std::string::npos) return i;
  return -1;
}

int32_t CComboBox::FindStringExact(int32_t start, const char* text) const {
  if (combo_) {
    // Here `start` does shift, because the combo's exact search includes its starting number:
    // index 2 begins at item 3.
    const int32_t r = combo_->FindStringExact(start + 1, text);
    return r > 0 ? r - 1 : -1;
  }
  MenuRef menu = Menu();
  if (!menu) return -1;
  const std::string wanted(vx::Utf8Prefix(text ? text : "", 255));
  for (int32_t i = std::max(start, 0); i < CountMenuItems(menu); ++i)
    if (GetMenuItemText(menu, MenuItemIndex(i + 1)) == wanted) return i;
  return -1;
}

// The index comes back whether or not a value was stored, so the answer does not show that the
// item exists.
int32_t CComboBox::SetItemData(int32_t index, uint32_t value) {
  if (index < 0) return index;
  if (combo_)
    combo_->SetItemData(index + 1, int32_t(value));
  else if (size_t(index) < values_.size())
    values_[size_t(index)] = value;
  return index;
}

uint32_t CComboBox::GetItemData(int32_t index) const {
  if (index < 0) return 0;
  if (combo_) {
    const int32_t v = combo_->GetItemData(index + 1);
    // The count check makes an index past the end answer 0, as the pop-up branch does, whatever
    // the combo returned for it.
    return index < combo_->CountItems() ? uint32_t(v) : 0;
  }
  return size_t(index) < values_.size() ? values_[size_t(index)] : 0;
}

void CComboBox::GetWindowText(CRefString& text) {
  if (combo_) {
    text = CRefString(combo_->GetEditText().c_str());
    return;
  }
  text = AFXHost::GetWindowText();
}

void CComboBox::GetWindowTextToBuffer(char* buffer, int32_t size) {
  if (combo_) {
    combo_->GetWindowText(buffer, size);
    return;
  }
  AFXHost::GetWindowText(buffer, size);
}

void CComboBox::SetWindowText(const char* text) {
  if (combo_) {
    // Keeps the wrapper from passing its own change to the parent as an edit by the user.
    StListeningStopper quiet(this);
    const std::string utf8 = text ? text : "";
    combo_->SetEditText(utf8.data(), int32_t(utf8.size()));
    return;
  }
  AFXHost::SetWindowText(text);
}

uint32_t CComboBox::GetEditSel() const { return combo_ ? combo_->GetEditSel() : 0xFFFF; }

int32_t CComboBox::SetEditSel(int32_t start, int32_t end) {
  if (combo_) combo_->SetEditSel(start, end);
  return 1;
}

void CComboBox::SetEditReadOnly(bool readOnly) {
  if (combo_) combo_->SetReadOnly(readOnly);
}

int32_t CComboBox::GetEditTextLength() const { return combo_ ? combo_->GetWindowTextLength() : -1; }

void CComboBox::SetEditTextTraits(const TextTraitsRecord& traits) {
  if (combo_) combo_->SetEditTextTraits(traits);
}

void CComboBox::SetFontSize(int16_t traitsID) {
  if (combo_) combo_->SetTextTraitsID(traitsID);
}

bool CComboBox::SetEditFace(std::string_view face) {
  // The name must fit a length-prefixed field whose first byte holds the size, hence the limit of
  // 255. An unknown font is refused before anything changes.
  if (!combo_ || face.empty() || face.size() > 255 || FontIDFromName(face) == 0) return false;
  TextTraitsRecord traits;
  // For a five-letter name, byte 0 holds 5 and the letters follow from byte 1. The fields not set
  // here go to the edit part with a new record's defaults.
  traits.fontName[0] = uint8_t(face.size());
  std::memcpy(traits.fontName + 1, face.data(), face.size());
  traits.fontNumber = FontNumberFromName(face);
  combo_->SetEditTextTraits(traits);
  return true;
}

// CTreeCtrl -------------------------------------------------------------------------

CTreeCtrl::~CTreeCtrl() = default;

void CTreeCtrl::SetFontSize(int16_t traitsID) {
  if (tree_)
    tree_->SetTextTraitsID(traitsID);
  else
    AFXHost::SetFontSize(traitsID);
}

// When the tree sits directly inside a scroller, the scroller is the outer pane. The cast gives
// both arms of the conditional a common pointer type.
LPane* CTreeCtrl::GetOuterPane() const {
  if (!tree_) return pane_;
  auto* scroller = dynamic_cast<LScrollerView*>(tree_->GetSuperView());
  return scroller ? static_cast<LPane*>(scroller) : tree_;
}

int CTreeCtrl::AttachChild(LPane* pane) {
  if (!AFXHost::AttachChild(pane)) return 0;
  tree_ = dynamic_cast<LTreeControlTable*>(pane);
  // Unlike the tab wrapper, which answers 0 for a pane of another kind, this one throws.
  if (!tree_) throw LException(kErrAssertInt);
  return 1;
}

int CTreeCtrl::OnNotifyUnhandled(MessageT message, void* ioParam) {
  const int took = AFXHost::OnNotifyUnhandled(message, ioParam);
  if (took) tree_ = nullptr;
  return took;
}

void CTreeCtrl::OnControlMessage(MessageT message, void* ioParam) {
  // The ID fills the lower half of each message: a double click in pane 0x81 is sent as
  // 0xDFFC0081.
  const uint32_t id = uint32_t(paneID_) & 0xFFFF;
  const auto self = reinterpret_cast<LPARAM>(this);
  switch (message) {
    case msg_TreeDoubleClick:
      SendToParent(0xDFFC0000u | id, 0, self);
      return;
    case msg_TreeSelectionChanged:
      // A change that leaves nothing selected is not passed on.
      if (GetSelectedItem()) SendToParent(0xDE6D0000u | id, 0, self);
      return;
    case MessageT(FourCC("TCad")):
      SendToParent(0xDE470000u | id, 0, reinterpret_cast<LPARAM>(ioParam));
      return;
    case MessageT(FourCC("TCpd")):
      SendToParent(0xDE460000u | id, 0, reinterpret_cast<LPARAM>(ioParam));
      return;
    case msg_TreeReturn: {
      const LRESULT r = SendToParent(0xDFFB0000u | id, 0, self);
      // The parent's answer is written back through ioParam as 0 or 1, so the sender can read it
      // once the call returns. The click and key cases do this through their `used` fields.
      if (ioParam) *static_cast<uint8_t*>(ioParam) = r != 0 ? 1 : 0;
      return;
    }
    case msg_TreeContextClick:
      // The owner hears the click as kind -7 with the TREECLICK.
      if (auto* click = static_cast<TREECLICK*>(ioParam))
        click->used = SendToParent(0xDFF90000u | id, 0, reinterpret_cast<LPARAM>(click)) != 0 ? 1 : 0;
      return;
    case msg_TreeControlKey:
      if (auto* key = static_cast<TREEKEY*>(ioParam))
        key->used = SendToParent(0xDFFA0000u | id, WPARAM(uint8_t(key->character)), self) != 0 ? 1 : 0;
      return;
    default:
      AFXHost::OnControlMessage(message, ioParam);
  }
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* record) {
  if (!tree_ || !record) return nullptr;
  return tree_->InsertItem(record->item, record->hParent, record->hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItemText(const char* text, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT record;
  record.hParent = parent;
  record.hInsertAfter = after;
  // Of the item itself just the text is supplied; mask 1 is the Windows tree flag for text.
  record.item.mask = 1;
  record.item.pszText = text;
  return InsertItem(&record);
}

int CTreeCtrl::DeleteItem(HTREEITEM item) {
  if (tree_) tree_->RemoveItem(item);
  return 1;
}

int CTreeCtrl::DeleteAllItems() {
  if (tree_) tree_->DeleteAllItems();
  return 1;
}

HTREEITEM CTreeCtrl::GetRootItem() const { return tree_ ? tree_->GetRootItem() : nullptr; }

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return tree_ ? tree_->GetParentItem(item) : nullptr; }

// There is no separate test of tree_, so this relies on Contains being false when no tree is
// attached.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return Contains(item) ? tree_->GetChildItem(item) : nullptr; }

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return tree_ ? tree_->GetNextItem(item) : nullptr; }

// A null parent means the first level. The search is linear: among A, B, C, previous B gives C,
// while C, or an item not in the list, gives null.
HTREEITEM CTreeCtrl::GetNextChildItem(HTREEITEM parent, HTREEITEM previous) const {
  if (!tree_ || (parent && !Contains(parent))) return nullptr;
  const auto& list = parent ? parent->GetSubItems() : tree_->GetFirstLevelItems();
  auto at = std::find(list.begin(), list.end(), previous);
  return at == list.end() || at + 1 == list.end() ? nullptr : dynamic_cast<LTreeControlItem*>(*(at + 1));
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, uint32_t code) const {
  switch (code) {
    case 0: {
      // Code 0 goes up to the parent and back down to its child, so an item without a parent gives
      // null.
      HTREEITEM parent = GetParentItem(item);
      return parent ? GetChildItem(parent) : nullptr;
    }
    case 1:
      return GetNextSiblingItem(item);
    case 2:
      return tree_ ? tree_->GetPrevItem(item) : nullptr;
    case 3:
      return GetParentItem(item);
    case 9:
      return GetSelectedItem();
    default:
      return nullptr;
  }
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return tree_ ? tree_->GetSelectedItem() : nullptr; }

HTREEITEM CTreeCtrl::GetNextSelectedItem(HTREEITEM item) const {
  return tree_ ? tree_->GetNextSelectedItem(item) : nullptr;
}

int CTreeCtrl::SelectItem(HTREEITEM item) { return tree_ && tree_->SelectItem(item) ? 1 : 0; }

int CTreeCtrl::EnsureVisible(HTREEITEM item) { return tree_ && tree_->EnsureVisible(item) ? 1 : 0; }

int32_t CTreeCtrl::GetCount() const { return tree_ ? tree_->GetCount() : 0; }

int CTreeCtrl::Expand(HTREEITEM item, uint32_t code) {
  if (!Contains(item)) return 1;
  // Read once before acting. Code 1 collapses, 2 expands and 3 toggles: a collapsed item with code
  // 3 fails the first test and is expanded by the second, provided it can be.
  const bool expanded = item->IsExpanded();
  if (code == 1 || (code == 3 && expanded)) {
    if (expanded) item->Collapse();
  } else if (code == 2 || code == 3) {
    if (!expanded && item->CanExpand()) item->Expand();
  }
  return 1;
}

bool CTreeCtrl::ItemHasChildren(HTREEITEM item) const { return tree_ && tree_->ItemHasChildren(item); }

int CTreeCtrl::GetItemRect(HTREEITEM item, Rect* rect, bool textOnly) const {
  if (!tree_) {
    // The rectangle is zeroed so that a caller who ignores the answer does not read an unset one.
    if (rect) *rect = Rect{0, 0, 0, 0};
    return 0;
  }
  return (textOnly ? tree_->GetItemContentRect(item, rect) : tree_->GetItemRect(item, rect)) ? 1 : 0;
}

HTREEITEM CTreeCtrl::HitTest(Point point, uint32_t* flags) const {
  if (!tree_) {
    if (flags) *flags = kTreeHitNowhere;
    return nullptr;
  }
  return tree_->HitTest(point, flags);
}

uint32_t CTreeCtrl::GetItemState(HTREEITEM item, uint32_t mask) const {
  return tree_ ? tree_->GetItemState(item, mask) : 0;
}

int CTreeCtrl::SetItemData(HTREEITEM item, uint32_t value) { return tree_ && tree_->SetItemData(item, value) ? 1 : 0; }

// Contains is checked before the item is dereferenced. The answer for an item outside the tree,
// 0xFFFFFFFF, could also be a stored value.
uint32_t CTreeCtrl::GetItemData(HTREEITEM item) const { return Contains(item) ? item->GetData() : 0xFFFFFFFFu; }

int CTreeCtrl::SetItemText(HTREEITEM item, const char* text) { return tree_ && tree_->SetItemText(item, text) ? 1 : 0; }

CRefString CTreeCtrl::GetItemText(HTREEITEM item) const {
  // The temporary string lives until the end of the full expression, so its characters are still
  // valid while the CRefString is built.
  return CRefString(Contains(item) ? item->GetText().c_str() : "");
}

// CTabCtrl --------------------------------------------------------------------------

int CTabCtrl::Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  const SPaneInfo info = WrapperPaneInfo(style, rect, id, parent);
  SetParent(parent);
  auto* pane = new LTabsControl(info, MessageT(id), {});
  AttachPane(pane, true);
  FinishWrapperPane(pane, style);
  return AttachChild(pane);
}

int CTabCtrl::AttachChild(LPane* pane) {
  if (!AFXHost::AttachChild(pane)) return 0;
  tabs_ = dynamic_cast<LTabsControl*>(pane);
  return tabs_ ? 1 : 0;
}

int CTabCtrl::OnNotifyUnhandled(MessageT message, void* ioParam) {
  const int took = AFXHost::OnNotifyUnhandled(message, ioParam);
  if (took) tabs_ = nullptr;
  return took;
}

void CTabCtrl::OnControlMessage(MessageT message, void*) {
  // Messages other than the control's value message are dropped here, without going to the host's
  // handler.
  if (tabs_ && message == tabs_->GetValueMessage())
    SendToParent(0xDDD80000u | (uint32_t(paneID_) & 0xFFFF), 0, reinterpret_cast<LPARAM>(this));
}

// Tab value 3 is index 2. Without a control the answer is 0, the same as for the first tab.
int32_t CTabCtrl::GetCurSel() const { return tabs_ ? tabs_->GetValue() - 1 : 0; }

int32_t CTabCtrl::SetCurSel(int32_t index) {
  if (tabs_) {
    StListeningStopper quiet(this);
    tabs_->SetValue(index + 1);
  }
  return 0;
}

int32_t CTabCtrl::InsertItem(int32_t, const char* title) {
  if (!tabs_) return 0;
  // Stops the control's broadcasts altogether, where SetCurSel just stops this wrapper from
  // listening.
  StBroadcastingStopper quiet(tabs_);
  tabs_->AddTab(title ? title : "");
  // After the addition the title count is the last tab's 1-based number, so adding a third tab
  // sets the value 3 and makes it current.
  tabs_->SetValue(int32_t(tabs_->GetTitles().size()));
  return 0;
}
