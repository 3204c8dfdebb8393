// The combo boxes.
#include "controls/buttons/combo_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "controls/text/combo_edit_text.h"
#include "controls/text/custom_edit_view.h"
#include "controls/text/te32k_field.h"
#include "controls/wrapper_support.h"
#include "framework/afx_host.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/mlte.h"
#include "platform/kit/l_stream.h"
#include "platform/text_encoding.h"

namespace {

// Strips white space at both ends only: " 12 pt " becomes "12 pt", and text of nothing but spaces
// becomes empty.
std::string Trimmed(const std::string& s) {
  const char* space = " \t\r\n\f\v";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Null when there is no pop-up button or its menu is not valid, so callers need one test only.
MenuRef MenuOf(const LPopupButton* popup) {
  return popup && IsValidMenu(popup->GetMacMenuH()) ? popup->GetMacMenuH() : nullptr;
}

}  // namespace

// LComboBox -------------------------------------------------------------------------

LComboBox::LComboBox(const SPaneInfo& pane, const SViewInfo& view, CommandT command)
    : LView(pane, view), command_(command) {}

LComboBox::LComboBox(LStream* stream) : LView(stream) {
  int32_t command = 0;
  *stream >> command;
  command_ = command;
}

LComboBox::~LComboBox() = default;

// Finds the parts by pane ID and connects them. The button is required, and its absence throws;
// the edit text is optional, and without it the box works as a plain pop-up list.
void LComboBox::FinishCreateSelf() {
  LView::FinishCreateSelf();
  edit_ = dynamic_cast<LEditText*>(FindPaneByID(kComboEditID));
  LPane* button = FindPaneByID(kComboButtonID);
  popup_ = dynamic_cast<LPopupButton*>(button);
  button_ = dynamic_cast<LControl*>(button);
  if (!button_) throw kErrNilP;
  if (popup_) {
    // Value 0 stands for no item chosen (an empty menu has none).
    popup_->SetMinValue(0);
    // The maximum stays at least 1, even for an empty menu.
    popup_->SetMaxValue(std::max(1, CountItems()));
    if (CountItems() == 0) {
      StBroadcastingStopper quiet(popup_);
      popup_->SetValue(0);
    }
  }
  if (edit_) {
    edit_->AddListener(this);
    edit_->SetValueMessage(msg_ComboEdit);
    // Return and leaving the field report the text, not each key.
    if (auto* combo = dynamic_cast<CComboEditText*>(edit_)) combo->SetReturnBroadcasts(true);
  }
  button_->AddListener(this);
  // Typing and choosing arrive at the same listener, told apart by these two messages.
  button_->SetValueMessage(msg_ComboChoice);
  // One data value per item, starting at 0. The string methods below keep this list in step with
  // the items.
  values_.assign(size_t(std::max(0, CountItems())), 0);
}

// Without an edit text, the number at the start of the chosen item counts: "12 pt" gives 12. Text
// that starts with no number gives 0.
int32_t LComboBox::GetValue() const {
  if (edit_) return edit_->GetValue();
  int32_t value = 0;
  std::sscanf(GetItemText(GetSelectedIndex()).c_str(), "%d", &value);
  return value;
}

// With an edit text any value is accepted, and the list selection follows if an item matches.
// Without one, only items can be shown, and a value not found chooses item 1.
void LComboBox::SetValue(int32_t value) {
  StNesting nesting(this);
  if (edit_) {
    edit_->SetValue(value);
    SetSelectedIndex(FindTextInList(), nullptr);
    return;
  }
  const int32_t item = FindString(0, std::to_string(value).c_str());
  SetSelectedIndex(item > 0 ? item : 1, nullptr);
}

std::string LComboBox::GetText() const {
  if (edit_) return edit_->GetText();
  const int32_t item = GetSelectedIndex();
  if (item > 0) return GetItemText(item);
  return button_ ? button_->GetText() : LView::GetText();
}

void LComboBox::SetText(const std::string& utf8) {
  StNesting nesting(this);
  if (edit_) {
    edit_->SetText(utf8);
    SetSelectedIndex(FindTextInList(), nullptr);
    return;
  }
  const int32_t item = FindString(0, utf8.c_str());
  SetSelectedIndex(item > 0 ? item : 1, nullptr);
}

int32_t LComboBox::CountItems() const {
  MenuRef menu = MenuOf(popup_);
  return menu ? CountMenuItems(menu) : 0;
}

// Item 0 or below stands for the edit text; a number past the end gives an empty string.
std::string LComboBox::GetItemText(int32_t item) const {
  if (item <= 0) return GetEditText();
  MenuRef menu = MenuOf(popup_);
  return menu && item <= CountItems() ? GetMenuItemText(menu, MenuItemIndex(item)) : std::string();
}

int32_t LComboBox::GetItemTextLength(int32_t item) const {
  if (item > 0) return int32_t(GetItemText(item).size());
  if (edit_) return GetWindowTextLength();
  return int32_t(LView::GetText().size());
}

void LComboBox::SetItemText(int32_t item, const std::string& utf8) {
  MenuRef menu = MenuOf(popup_);
  if (menu && item >= 1 && item <= CountItems()) SetMenuItemText(menu, MenuItemIndex(item), utf8);
}

// Sorts a list of indices rather than the texts, so that each data value moves with its text: "b",
// "a" with 5, 7 gives the order 1, 0 and so "a", "b" with 7, 5. The comparison is by bytes, which
// puts capitals before small letters, and equal texts keep their order.
void LComboBox::SortItems() {
  StNesting nesting(this);
  const int32_t count = CountItems();
  std::vector<std::string> texts;
  for (int32_t i = 1; i <= count; ++i) texts.push_back(GetItemText(i));
  std::vector<size_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return texts[a] < texts[b]; });
  // Works from a copy, since values_ is overwritten while the old values are still needed.
  std::vector<int32_t> values(values_);
  for (size_t i = 0; i < order.size(); ++i) {
    SetItemText(int32_t(i + 1), texts[order[i]]);
    if (order[i] < values.size() && i < values_.size()) values_[i] = values[order[i]];
  }
}

// White space at either end is ignored on both sides; otherwise the texts must be identical. Gives
// -1 when nothing matches.
int32_t LComboBox::FindTextInList() const {
  if (!edit_) return GetSelectedIndex();
  const std::string wanted = Trimmed(GetEditText());
  const int32_t count = CountItems();
  for (int32_t i = 1; i <= count; ++i)
    if (Trimmed(GetItemText(i)) == wanted) return i;
  return -1;
}

void LComboBox::PutEditText(const std::string& utf8) {
  if (!edit_) return;
  StNesting nesting(this);
  edit_->SetText(utf8);
  edit_->SelectAll();
}

// Each branch brings the edit text and the list into agreement before it reports, so whoever
// receives the report sees both up to date.
void LComboBox::ListenToMessage(MessageT message, void* ioParam) {
  // Messages are dropped while the box is changing its own parts, so these changes are not taken
  // for the user's.
  if (nesting_ > 0) return;
  StNesting nesting(this);
  if (message == msg_ComboEdit) {
    // Typed text that is not in the list is still reported, with item -1.
    const int32_t item = FindTextInList();
    SetSelectedIndex(item, nullptr);
    Report(1, item);
  } else if (message == msg_ComboChoice || message == msg_ComboSelection) {
    const int32_t item = GetSelectedIndex();
    if (item > 0) {
      const std::string text = GetItemText(item);
      PutEditText(text);
      SetSelectedIndex(item, text.c_str());
    }
    Report(2, item);
  } else if (message == msg_ComboArrow) {
    const int32_t count = CountItems();
    if (count <= 0) return;
    // The direction travels as a number in the pointer itself: 1 is up, anything else down.
    const bool up = reinterpret_cast<intptr_t>(ioParam) == 1;
    const int32_t current = GetSelectedIndex();
    // Stops at both ends without wrapping: in a list of 5, down from 5 stays at 5. With nothing
    // chosen, either arrow goes to item 1.
    const int32_t item = up ? std::max(1, current - 1) : current < 1 ? 1 : std::min(count, current + 1);
    const std::string text = GetItemText(item);
    PutEditText(text);
    SetSelectedIndex(item, text.c_str());
    Report(2, item);
  }
}

// Code 1 means typed text and 2 a choice. A box with a command sends that command with a pointer
// to the item, and the code is not passed on; with no target nothing is sent. A box without a
// command broadcasts its pane ID with the code.
void LComboBox::Report(int32_t code, int32_t item) {
  if (command_ != 0) {
    if (LCommander* target = LCommander::GetTarget()) target->ProcessCommand(command_, &item);
    return;
  }
  BroadcastMessage(MessageT(GetPaneID()), reinterpret_cast<void*>(intptr_t(code)));
}

// Gives 0 for no choice, and also when the button's value lies past the end of the menu.
int32_t LComboBox::GetSelectedIndex() const {
  if (!popup_) return 0;
  const int32_t value = popup_->GetValue();
  return value >= 1 && value <= CountItems() ? value : 0;
}

// Negative items, such as the -1 of a failed search, become 0 here. The button is silenced so that
// the change is not reported as a choice.
void LComboBox::SetSelectedIndex(int32_t item, const char*) {
  if (popup_) {
    StBroadcastingStopper quiet(popup_);
    popup_->SetValue(std::max(0, item));
  }
}

// Returns the count before the addition: the first item added gives 0, although its item number is
// 1. Without a menu it returns -1.
int32_t LComboBox::AppendItem(const std::string& utf8) {
  MenuRef menu = MenuOf(popup_);
  const int32_t before = CountItems();
  if (!menu) return -1;
  // Text as it is: a leading "-" is no separator here.
  AppendMenuItemText(menu, " ", 0, 0, nullptr);
  SetMenuItemText(menu, MenuItemIndex(before + 1), utf8);
  // The button's range has to grow with the menu, or the new item could not become its value.
  popup_->SetMaxValue(std::max(1, CountItems()));
  return before;
}

// The position is the item after which the new one goes: 0 puts it first, and it then has item
// number position + 1. Positions outside the list are brought to its nearest end.
int32_t LComboBox::InsertItem(int32_t position, const std::string& utf8) {
  MenuRef menu = MenuOf(popup_);
  if (!menu) return -1;
  position = std::clamp(position, 0, CountItems());
  InsertMenuItemText(menu, " ", MenuItemIndex(position), 0, 0);
  SetMenuItemText(menu, MenuItemIndex(position + 1), utf8);
  popup_->SetMaxValue(std::max(1, CountItems()));
  return position;
}

void LComboBox::DeleteItem(int32_t item) {
  MenuRef menu = MenuOf(popup_);
  if (!menu || item < 1 || item > CountItems()) return;
  DeleteMenuItem(menu, MenuItemIndex(item));
  popup_->SetMaxValue(std::max(1, CountItems()));
}

// Leaves the button at 0, no item chosen, with the maximum at 1 as for a menu that starts empty.
void LComboBox::RemoveAllItems() {
  MenuRef menu = MenuOf(popup_);
  if (!menu) return;
  if (const int32_t count = CountItems()) DeleteMenuItems(menu, 1, UInt32(count));
  popup_->SetMaxValue(1);
  popup_->SetValue(0);
}

// Adds a matching data value only when the item was really added, so that items and values stay
// paired. Null counts as empty text.
int32_t LComboBox::AddString(const char* text) {
  StNesting nesting(this);
  const int32_t position = AppendItem(text ? text : "");
  if (position >= 0) values_.push_back(0);
  return position;
}

int32_t LComboBox::InsertString(int32_t position, const char* text) {
  StNesting nesting(this);
  const int32_t at = InsertItem(position, text ? text : "");
  // Uses the position InsertItem really took, limited again to the length of values_ in case that
  // list is shorter.
  if (at >= 0) values_.insert(values_.begin() + std::min<size_t>(size_t(at), values_.size()), 0);
  return position;
}

// Takes an item number counted from 1, unlike the positions for inserting. Returns 0 when there is
// no such item.
int32_t LComboBox::DeleteString(int32_t item) {
  StNesting nesting(this);
  if (item < 1 || item > CountItems()) return 0;
  DeleteItem(item);
  if (size_t(item) <= values_.size()) values_.erase(values_.begin() + (item - 1));
  return item;
}

// Finds the text anywhere within an item, so "1" also matches "10". The search begins after start:
// 0 begins at item 1 and 3 at item 4. Empty text matches the first item examined.
int32_t LComboBox::FindString(int32_t start, const char* text) const {
  const std::string wanted = text ? text : "";
  const int32_t count = CountItems();
  for (int32_t i = std::max(start, 0) + 1; i <= count; ++i)
    if (GetItemText(i).find(wanted) != std::string::npos) return i;
  return -1;
}

// Compares whole texts and, unlike FindString, includes start itself in the search.
int32_t LComboBox::FindStringExact(int32_t start, const char* text) const {
  const std::string wanted = text ? text : "";
  const int32_t count = CountItems();
  for (int32_t i = start; i <= count; ++i)
    if (GetItemText(i) == wanted) return i;
  return -1;
}

// The -1 for a missing item can't be told from a stored -1.
int32_t LComboBox::GetItemData(int32_t item) const {
  if (item < 1 || size_t(item) > values_.size()) return -1;
  return values_[size_t(item - 1)];
}

void LComboBox::SetItemData(int32_t item, int32_t value) {
  if (item >= 1 && item <= CountItems() && size_t(item) <= values_.size()) values_[size_t(item - 1)] = value;
}

// The items and their data values go together; the edit text is emptied last.
void LComboBox::ResetContent() {
  StNesting nesting(this);
  RemoveAllItems();
  values_.clear();
  PutEditText(std::string());
}

// An item outside the list clears the choice rather than leaving the old one. The argument is
// returned as it came, so the result does not tell whether the item existed.
int32_t LComboBox::SetCurSel(int32_t item) {
  StNesting nesting(this);
  if (item <= 0 || item > CountItems()) {
    // Nothing chosen: an empty edit text and no current item.
    PutEditText(std::string());
    SetSelectedIndex(0, nullptr);
    return item;
  }
  const std::string text = GetItemText(item);
  PutEditText(text);
  SetSelectedIndex(item, text.c_str());
  return item;
}

int32_t LComboBox::GetWindowTextLength() const {
  // TXNDataSize counts bytes and the text is held in 16-bit units, so 10 bytes are 5 units.
  // Without an edit text the length is in bytes of the item's string.
  if (edit_) return int32_t(TXNDataSize(edit_->GetTextObject()) / 2);
  return int32_t(GetItemText(GetSelectedIndex()).size());
}

int32_t LComboBox::GetWindowText(char* buffer, int32_t size) const {
  return CopyWholeCharacters(edit_ ? edit_->GetText() : GetText(), buffer, size);
}

std::string LComboBox::GetEditText() const { return edit_ ? edit_->GetText() : std::string(); }

// Null bytes or a negative length give empty text. With an edit text the list selection is left
// alone, unlike in SetText.
void LComboBox::SetEditText(const char* bytes, int32_t length) {
  StNesting nesting(this);
  const std::string text(bytes ? bytes : "", bytes ? size_t(std::max(0, length)) : 0);
  if (edit_) {
    edit_->SetText(text);
    return;
  }
  SetText(std::string(vx::Utf8Prefix(text, 255)));
}

// Start in the high half and end in the low: a selection from 2 to 5 gives 0x00020005. Offsets are
// cut to 16 bits.
uint32_t LComboBox::GetEditSel() const {
  if (!edit_) return 0xFFFF;
  int32_t start = 0, end = 0;
  edit_->GetSelection(start, end);
  return (uint32_t(uint16_t(start)) << 16) + uint16_t(end);
}

int32_t LComboBox::SetEditSel(int32_t start, int32_t end) {
  if (edit_) {
    edit_->SetSelection(start, end);
    edit_->Refresh();
  }
  return 1;
}

// The flag is kept even if the edit part is of another class and can't take it.
void LComboBox::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (auto* combo = dynamic_cast<CComboEditText*>(edit_)) combo->SetReadOnly(readOnly);
}

// Traits that can't be loaded are replaced by default ones, so the edit text doesn't keep its
// former style.
void LComboBox::SetTextTraitsID(int16_t traitsID) {
  traitsID_ = traitsID;
  TextTraitsRecord traits;
  if (!LoadTextTraits(traitsID, traits)) traits = TextTraitsRecord{};
  SetEditTextTraits(traits);
}

void LComboBox::SetEditTextTraits(const TextTraitsRecord& traits) {
  if (!edit_) return;
  SetTextObjectTraits(edit_->GetTextObject(), traits);
  edit_->Refresh();
}

// LBigComboBox ----------------------------------------------------------------------

LBigComboBox::LBigComboBox(const SPaneInfo& pane, const SViewInfo& view, CommandT command)
    : LComboBox(pane, view, command) {}

LBigComboBox::LBigComboBox(LStream* stream) : LComboBox(stream) {}

// Stops listening before the drop-down is deleted, so that the end of the list sends no message to
// a box that is itself being destroyed. Both pointers are null if the list went first.
LBigComboBox::~LBigComboBox() {
  if (list_) list_->RemoveListener(this);
  delete dropDown_;
}

// Makes the parts that the view doesn't already contain, then lets the base class connect them,
// and last builds the drop-down list. The parts must exist before the base call, which looks them
// up by ID and throws without a button.
void LBigComboBox::FinishCreateSelf() {
  const int16_t h = frameSize_.height;
  // Below 18 pixels the button is a square of the full height and the edit text has no frame. A
  // box 120 by 24 gets a 20-pixel button and an edit text 97 wide, 22 high, at top 1.
  const bool small = h < 18;
  const int16_t buttonWidth = small ? h : 20;
  const int16_t traitsID = small ? 10001 : 0;
  // One line of the system font is 16 pixels; the edit part adds 10.
  const int16_t editHeight = int16_t(std::min<int>(h, 16 + (small ? 0 : 6)));
  LCommander* super = GetWindow();
  if (!dynamic_cast<LEditText*>(FindPaneByID(kComboEditID))) {
    SPaneInfo info;
    info.paneID = kComboEditID;
    info.width = int16_t(std::max(10, frameSize_.width - buttonWidth - 3));
    info.height = editHeight;
    info.left = 0;
    info.top = (h - editHeight) / 2;
    info.bindings = SBooleanRect{true, true, true, false};
    info.superView = this;
    auto* edit = new CComboEditText(info, super, std::string(), msg_ComboEdit);
    edit->SetMaxChars(4096);
    edit->SetFrameless(small);
    edit->SetArrowMessage(msg_ComboArrow);
    edit->FinishCreate();
  }
  SPaneInfo info;
  info.paneID = kComboButtonID;
  info.width = buttonWidth;
  info.height = buttonWidth;
  info.left = frameSize_.width - buttonWidth;
  info.top = (h - buttonWidth) / 2;
  info.bindings = SBooleanRect{false, true, true, false};
  info.superView = this;
  if (!FindPaneByID(kComboButtonID)) {
    LPane* button = nullptr;
    // The small form is a drawn bevel button and not a pop-up, so popup_ stays null for it.
    if (small)
      button = new CMEPseudoButton<LFakeBevelButton>(info, msg_ComboChoice);
    else
      button = new CMEPseudoButton<LPopupButton>(info, msg_ComboChoice, MenuRef(nullptr));
    button->FinishCreate();
  }
  LComboBox::FinishCreateSelf();
  if (popup_) popup_->SetMinValue(0);

  // Comes after the base call because the edit text found there becomes the drop-down's commander;
  // without one it is the window.
  dropDown_ = new CBigComboBoxListDlg(edit_ ? static_cast<LCommander*>(edit_) : super, traitsID);
  list_ = dropDown_->GetList();
  list_->AddListener(this);
  LPane* button = FindPaneByID(kComboButtonID);
  if (auto* bevel = dynamic_cast<CMEPseudoButton<LFakeBevelButton>*>(button))
    bevel->SetDropDown(dropDown_, list_);
  else if (auto* popup = dynamic_cast<CMEPseudoButton<LPopupButton>*>(button))
    popup->SetDropDown(dropDown_, list_);
  else
    throw kErrNilP;
}

// The items are rows of the list, not menu items. The count is 0 until the list exists, and so
// during the base class's FinishCreateSelf.
int32_t LBigComboBox::CountItems() const {
  if (!list_) return 0;
  TableIndexT rows = 0, cols = 0;
  list_->GetTableSize(rows, cols);
  return int32_t(rows);
}

std::string LBigComboBox::GetItemText(int32_t item) const {
  if (item <= 0) return GetEditText();
  return list_ ? list_->GetRowText(TableIndexT(item)) : std::string();
}

int32_t LBigComboBox::GetItemTextLength(int32_t item) const {
  return item > 0 ? int32_t(GetItemText(item).size()) : LComboBox::GetItemTextLength(item);
}

void LBigComboBox::SetItemText(int32_t item, const std::string& utf8) {
  if (list_ && item >= 1 && item <= CountItems()) list_->SetRowText(TableIndexT(item), utf8);
}

// No choice is -1 here but 0 in LComboBox, so shared code must test for item > 0 rather than
// compare with 0.
int32_t LBigComboBox::GetSelectedIndex() const {
  const int32_t value = list_ ? list_->GetValue() : 0;
  return value == 0 ? -1 : value;
}

// A negative item is ignored, so typed text that matches no row leaves the selected row as it was;
// 0 is passed on to the list.
void LBigComboBox::SetSelectedIndex(int32_t item, const char*) {
  if (!list_ || item < 0) return;
  StBroadcastingStopper quiet(list_);
  list_->SelectRow(TableIndexT(item));
}

// The new row goes after the last one, and the old row count is returned, as in LComboBox.
int32_t LBigComboBox::AppendItem(const std::string& utf8) {
  if (!list_) return -1;
  const int32_t before = CountItems();
  list_->InsertRows(1, TableIndexT(before), utf8.data(), UInt32(utf8.size()), true);
  return before;
}

int32_t LBigComboBox::InsertItem(int32_t position, const std::string& utf8) {
  if (!list_) return -1;
  position = std::clamp(position, 0, CountItems());
  list_->InsertRows(1, TableIndexT(position), utf8.data(), UInt32(utf8.size()), true);
  return position;
}

void LBigComboBox::DeleteItem(int32_t item) {
  if (list_ && item >= 1 && item <= CountItems()) list_->RemoveRows(1, TableIndexT(item), false);
}

void LBigComboBox::RemoveAllItems() {
  if (list_) list_->RemoveAllRows(true);
}

// When the list is destroyed first, both pointers are dropped so that the destructor doesn't
// delete the drop-down again. This is checked ahead of the base class, which discards messages
// while nested.
void LBigComboBox::ListenToMessage(MessageT message, void* ioParam) {
  if (message == msg_BroadcasterDied && ioParam == static_cast<LBroadcaster*>(list_)) {
    dropDown_ = nullptr;
    list_ = nullptr;
    return;
  }
  LComboBox::ListenToMessage(message, ioParam);
}

// The box is emptied even when there is nothing to copy from. The rows are added blank in one call
// and then filled one by one. Only texts are copied; the data values all start at 0.
void LBigComboBox::CopyItemsFrom(const LComboBox* other) {
  ResetContent();
  if (!other || !list_) return;
  StNesting nesting(this);
  const int32_t count = other->CountItems();
  list_->RemoveAllRows(false);
  list_->InsertRows(UInt32(count), 0, nullptr, 0, false);
  values_.assign(size_t(count), 0);
  for (int32_t i = 1; i <= count; ++i) SetItemText(i, other->GetItemText(i));
}
