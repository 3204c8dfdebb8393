// The tree pane: items with icons and check boxes, the table's operations
// in pre-order, and the tip of cut texts.
#include "controls/lists/tree_control_table.h"

#include <algorithm>

#include "controls/wrapper_support.h"
#include "framework/afx_host.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/display/backend.h"
#include "platform/exception.h"
#include "platform/qd/clip_to_rect.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_procs.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_layout.h"
#include "platform/qd/text_traits.h"

namespace {

// Shows a tree of text items with icons, check boxes or option marks, and offers operations on
// items by handle. Items draw themselves and track clicks on their box, while the table broadcasts
// clicks, keys and selection changes to its owner, who can claim some of them as used. Handles are
// plain pointers, so many operations first look them up with Contains, which walks the whole tree.
// Rows depend on which items are expanded, so ancestors are opened before an item is selected or
// scrolled to.
constexpr OSErr kResourceNotFound = -192;
constexpr int16_t kCheckBoxSize = 16;

bool InRect(const Rect& r, Point p) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

CIconHandle LoadIcon(int32_t id) {
  CIconHandle icon = GetCIcon(int16_t(id));
  // Throwing makes the item's constructor fail, which InsertItem turns into a null handle. A
  // loaded icon belongs to the caller, who must dispose of it.
  if (!icon) throw LException(kResourceNotFound);
  return icon;
}

}  // namespace

// Items ------------------------------------------------------------------------------

LTreeControlItem::LTreeControlItem(const std::string& text) { SetText(text); }

// Text and icons are taken only when mask bits 1, 2 and 0x20 ask for them; the data word is taken
// whatever the mask says.
LTreeControlItem::LTreeControlItem(const TVITEM& d) : mask(d.mask), data_(d.lParam) {
  hasImage = (d.mask & 2) != 0;
  hasSelectedImage = (d.mask & 0x20) != 0;
  if ((d.mask & 1) && d.pszText) SetText(d.pszText);
  if (hasImage) icon_ = LoadIcon(d.iImage);
  if (hasSelectedImage) {
    try {
      selectedIcon_ = LoadIcon(d.iSelectedImage);
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the first icon has
      // to be released here.
      DisposeCIcon(icon_);
      throw;
    }
  }
}

LTreeControlItem::~LTreeControlItem() {
  if (icon_) DisposeCIcon(icon_);
  if (selectedIcon_) DisposeCIcon(selectedIcon_);
}

void LTreeControlItem::SetText(const std::string& utf8) { text_ = vx::Utf8Prefix(utf8, 255); }

bool LTreeControlItem::ShowsCheckBox() const {
  auto* tree = dynamic_cast<LTreeControlTable*>(GetOutlineTable());
  if (!tree || !tree->GetCheckBoxMode()) return false;
  // In automatic mode only items that cannot expand get a box; an explicit check kind shows one on
  // parents too.
  return boxKind_ == kTreeBoxAuto ? !CanExpand() : boxKind_ == kTreeBoxCheck;
}

bool LTreeControlItem::ShowsOptionMark() const {
  auto* tree = dynamic_cast<LTreeControlTable*>(GetOutlineTable());
  return tree && tree->GetCheckBoxMode() && boxKind_ == kTreeBoxOption;
}

Rect LTreeControlItem::CheckBoxRect(const Rect& content) const {
  // Centres the box in the row: a row 20 high puts it 2 pixels below the top.
  const int16_t top = int16_t(content.top + (content.bottom - content.top - kCheckBoxSize) / 2);
  return Rect{top, content.left, int16_t(top + kCheckBoxSize), int16_t(content.left + kCheckBoxSize)};
}

// Tells listeners first, then paints one mark at most (check box, option mark or icon) and moves
// the text's left edge past it. The text is drawn last, in what remains of the cell.
void LTreeControlItem::DrawCell(const STableCell& cell, const Rect& contentRect) {
  auto* tree = dynamic_cast<LTreeControlTable*>(GetOutlineTable());
  if (tree) {
    // The record lives on the stack, so a listener may use it only during the broadcast.
    TreeDrawRecord record{contentRect, this};
    tree->BroadcastMessage(msg_TreeCellDraw, &record);
  }
  Rect text = contentRect;
  // A disabled tree draws its marks and texts grey.
  const bool enabled = !tree || tree->IsEnabled();
  const RGBColor& ink = enabled ? kThemeText : kThemeTextDisabled;
  if (ShowsCheckBox()) {
    Rect box = CheckBoxRect(contentRect);
    PenNormal();
    EraseRect(&box);
    if (pressed_) FillThemeRect(box, kThemeFacePressed);
    FrameThemeRect(box, kThemeEdge);
    if (checked_) DrawThemeTextBox("\xE2\x9C\x93", box, ink);  // a check mark
    text.left = int16_t(box.right + 4);
  } else if (ShowsOptionMark()) {
    const Rect box = CheckBoxRect(contentRect);
    Rect mark{int16_t(box.top + 2), int16_t(box.left + 2), int16_t(box.bottom - 2), int16_t(box.right - 2)};
    PenNormal();
    EraseOval(&mark);
    // In the text's ink whether or not the row is highlighted.
    RGBForeColor(&ink);
    FrameOval(&mark);
    // The option mark has no state of its own: the dot follows the tree's selected item.
    if (tree && tree->GetSelectedItem() == this) {
      Rect dot{int16_t(mark.top + 3), int16_t(mark.left + 3), int16_t(mark.bottom - 3), int16_t(mark.right - 3)};
      PaintOval(&dot);
    }
    text.left = int16_t(mark.right + 6);
  } else if (icon_ && contentRect.bottom - contentRect.top >= 16) {
    const bool selected = tree && tree->CellIsSelected(STableCell(cell.row, 1));
    Rect box{contentRect.top, contentRect.left, int16_t(contentRect.top + 16), int16_t(contentRect.left + 16)};
    // A selected item without a second icon keeps its normal one.
    PlotCIcon(&box, selected && selectedIcon_ ? selectedIcon_ : icon_);
    text.left = int16_t(box.right + 4);
  }
  TextTraitsRecord traits;
  // Without usable text traits the theme's own text drawing takes over, and the baseline
  // arithmetic below is not needed.
  if (!tree || !tree->GetTextTraitsID() || !LoadTextTraits(tree->GetTextTraitsID(), traits)) {
    DrawThemeTextBox(text_, text, ink, false);
    return;
  }
  SetPortTextTraits(traits);
  if (!enabled) RGBForeColor(&kThemeTextDisabled);
  FontInfo font;
  GetFontInfo(&font);
  // The line centred on the cell, the odd pixel below.
  const int32_t room = text.bottom - text.top - (font.ascent + font.descent);
  // In a cell 18 high with ascent 9 and descent 3, room is 6 and the baseline lies 12 below the
  // top. An odd room of 7 leaves 3 above and 4 below.
  const int32_t baseline = text.top + room / 2 + font.ascent;
  ClipToRect clip(text);
  DrawUTF8TextAt(text_.data(), text_.size(), text.left, baseline);
}

void LTreeControlItem::SingleClick(const STableCell& cell, const SMouseDownEvent& event) {
  auto* tree = dynamic_cast<LTreeControlTable*>(GetOutlineTable());
  if (!tree || !ShowsCheckBox()) return;
  Rect cellRect;
  if (!tree->GetLocalCellRect(cell, cellRect)) return;
  Rect content = cellRect;
  // This offset must agree with the one in GetItemContentRect, or HitTest would report the box in
  // a different place from where a click turns it over.
  content.left = int16_t(content.left + LOutlineTable::kTriangleWidth +
                         LOutlineTable::kIndentPerLevel * int16_t(GetIndentDepth()));
  const Rect box = CheckBoxRect(content);
  // Only the 16 by 16 box itself reacts here, while HitTest counts the box's column over the full
  // row height.
  if (!InRect(box, event.wherePort)) return;
  // Tracked like a push button, with the theme's sounds: the box shows
  // pressed while the mouse is inside, and only a release inside turns it
  // over.
  auto show = [&](bool pressed) {
    pressed_ = pressed;
    tree->RefreshCell(cell);
    // The loop below keeps control until the button goes up, so the change is painted at once
    // instead of waiting for the next update event.
    tree->UpdatePort();
  };
  PlayThemeSound(FourCC("chkp"));
  show(true);
  Point at = event.wherePort;
  bool inside = true;
  while (StillDown()) {
    GetGlobalMouse(&at);
    tree->GlobalToPortPoint(at);
    // Nothing happens until the mouse crosses the box's edge, so sound and redraw come once per
    // crossing and not on every poll.
    if (InRect(box, at) == inside) continue;
    inside = !inside;
    PlayThemeSound(FourCC(inside ? "chke" : "chkx"));
    show(inside);
  }
  // The mouse may have moved between the last poll and the release, so the final position decides
  // and not the last value of inside.
  GetGlobalMouse(&at);
  tree->GlobalToPortPoint(at);
  if (InRect(box, at)) {
    PlayThemeSound(FourCC("chkr"));
    checked_ = checked_ ? 0 : 1;
  }
  // Comes after the new state is stored, so this one redraw shows both the released box and its
  // changed mark.
  show(false);
}

void LTreeControlItem::DoubleClick(const STableCell&, const SMouseDownEvent&) {
  if (LOutlineTable* table = GetOutlineTable()) table->BroadcastMessage(msg_TreeDoubleClick, this);
}

// Cut-text tip ---------------------------------------------------------------------

CToolTipTCTMixIn::CToolTipTCTMixIn(LTreeControlTable* table) : CToolTipMixIn(table), table_(table) {}

// Opens a tip with the full text of the item under the mouse, but only when that text is too wide
// for its cell. Each step that finds no tree, cell or item ends the attempt.
void CToolTipTCTMixIn::ShowTip() {
  if (GetTipWindow()) return;
  // Comes before the tests, so an earlier tip goes away even when no new one opens.
  HideCurrentTip();
  if (!table_ || !table_->IsVisible()) return;
  Point mouse;
  GetGlobalMouse(&mouse);
  table_->GlobalToPortPoint(mouse);
  SPoint32 image;
  table_->PortToImagePoint(mouse, image);
  STableCell cell;
  if (!table_->GetCellHitBy(image, cell)) return;
  auto* item = dynamic_cast<LTreeControlItem*>(table_->FindItemForRow(cell.row));
  Rect cellRect;
  if (!item || !table_->GetLocalCellRect(cell, cellRect)) return;
  const int32_t indent =
      LOutlineTable::kTriangleWidth + LOutlineTable::kIndentPerLevel * int32_t(item->GetIndentDepth());
  int16_t font = 0, size = 0;
  TextTraitsRecord traits;
  if (table_->GetTextTraitsID() && LoadTextTraits(table_->GetTextTraitsID(), traits)) {
    font = traits.fontNumber;
    size = traits.size;
  }
  // A cell 200 wide with an indent of 40 leaves 160: a text of exactly 160 opens no tip, one of
  // 161 does.
  if (ThemeTextWidth(item->GetText(), font, size) <= cellRect.right - cellRect.left - indent) return;
  Point at{cellRect.top, int16_t(cellRect.left + indent)};
  // OpenTipAt gets a global position, while the cell's rectangle is in the pane's port
  // coordinates.
  table_->PortToGlobalPoint(at);
  OpenTipAt(item->GetText(), at, false);
}

// The table ---------------------------------------------------------------------------

LTreeControlTable::LTreeControlTable(const SPaneInfo& pane, const SViewInfo& view)
    : LOutlineTable(pane, view), LCommander(GetDefaultCommander()), tip_(this) {}

LTreeControlTable::LTreeControlTable(LStream* stream)
    : LOutlineTable(stream), LCommander(GetDefaultCommander()), tip_(this) {
  // A stored row height over 100 is replaced by 18; one of exactly 100 is kept.
  if (GetRowHeight(1) > 100) SetRowHeight(18, 1, 0xFFFFFFFF);
}

LTreeControlTable::~LTreeControlTable() {
  // The frame keeps a plain pointer to this table and would go on using it after the table is
  // gone.
  if (frame_) frame_->TableGone();
}

void LTreeControlTable::TableFrameGone(CTableFrame* frame) {
  // The news of some other frame's end must not drop the link to the current one.
  if (frame == frame_) frame_ = nullptr;
}

void LTreeControlTable::SetTextTraitsID(int16_t id) {
  if (id == textTraitsID_) return;
  textTraitsID_ = id;
  Refresh();
}

void LTreeControlTable::SetCheckBoxMode(bool on) {
  checkBoxes_ = on;
  Refresh();
}

void LTreeControlTable::SelectionChanged() {
  // Two cases stay silent: changes made while notifyDepth is raised, as in SelectItem, and changes
  // a listener makes while it handles this very message, which would otherwise recurse.
  if (notifyDepth > 0 || broadcasting_) return;
  broadcasting_ = true;
  BroadcastMessage(msg_TreeSelectionChanged, this);
  broadcasting_ = false;
}

// Makes the tree the target before anything else, so later keys come here. A Control-click is then
// offered to listeners, and becomes an ordinary click if none of them uses it.
void LTreeControlTable::ClickSelf(const SMouseDownEvent& event) {
  if (GetTarget() != this) SwitchTarget(this);
  if (event.macEvent && (event.macEvent->modifiers & vx::display::kControlKey)) {
    TREECLICK click;
    click.global = event.wherePort;
    PortToGlobalPoint(click.global);
    uint32_t flags = 0;
    // The item is null when the click lies below the rows, so a listener must allow for that.
    click.item = HitTest(event.wherePort, &flags);
    BroadcastMessage(msg_TreeContextClick, &click);
    if (click.used) return;
  }
  LOutlineTable::ClickSelf(event);
}

bool LTreeControlTable::HandleKeyPress(const EventRecord& event) {
  const char c = char(event.message & 0xFF);
  // Return (13) and Enter (3) are tested first, so with Control held they still go out as the
  // return message and not as a control key.
  if (c == 13 || c == 3) {
    uint8_t used = 0;
    BroadcastMessage(msg_TreeReturn, &used);
    // The lower bound also keeps out bytes from 128 up where char is signed; where it is unsigned
    // the upper bound does so.
    if (used) return true;
  } else if (c > 0 && c < 32 && (event.modifiers & vx::display::kControlKey)) {
    // Control and a letter may be the owner's.
    TREEKEY key{c, 0};
    BroadcastMessage(msg_TreeControlKey, &key);
    if (key.used) return true;
  }
  return LCommander::HandleKeyPress(event);
}

bool LTreeControlTable::ObeyCommand(CommandT command, void* ioParam) {
  const auto* record = static_cast<const MSG_RECORD*>(ioParam);
  if (command != kCmdMessage || !record || record->message != WM_MOUSEWHEEL)
    return LCommander::ObeyCommand(command, ioParam);
  // The wheel's notches (the high half, upwards positive) times a row, or
  // with Shift (bit 9) times a column when the table is wider than its frame.
  const int32_t notches = int16_t(uint32_t(record->wParam) >> 16);
  TableIndexT rows = 0, cols = 0;
  GetTableSize(rows, cols);
  SDimension32 image;
  GetImageSize(image);
  SDimension16 frame;
  GetFrameSize(frame);
  // With Shift held, a table that fits its frame does not scroll at all, yet the message still
  // counts as handled.
  if (record->wParam & 0x200) {
    if (cols > 0 && image.width > frame.width) ScrollPinnedImageBy(-notches * GetColWidth(1), 0, true);
  } else if (rows > 0) {
    // Two notches up with rows 18 high scroll by -36.
    ScrollPinnedImageBy(0, -notches * GetRowHeight(1), true);
  }
  return true;
}

// Lists the items in pre-order, collapsed ones included, with an explicit stack instead of
// recursion. Items of another class are left out, but their children are still visited.
std::vector<HTREEITEM> LTreeControlTable::AllItems() const {
  std::vector<HTREEITEM> all;
  std::vector<LOutlineItem*> stack(GetFirstLevelItems().rbegin(), GetFirstLevelItems().rend());
  while (!stack.empty()) {
    LOutlineItem* item = stack.back();
    stack.pop_back();
    if (auto* t = dynamic_cast<LTreeControlItem*>(item)) all.push_back(t);
    const auto& subs = item->GetSubItems();
    // Pushed in reverse, so the first child is popped first: A with children B and C, followed by
    // D, comes out as A, B, C, D.
    stack.insert(stack.end(), subs.rbegin(), subs.rend());
  }
  return all;
}

bool LTreeControlTable::Contains(HTREEITEM item) const {
  // The TVI values are markers and not items, so they must never be followed as pointers.
  if (!item || item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST) return false;
  const auto all = AllItems();
  // Only addresses are compared and the handle itself is not followed, so it may be asked about
  // after its item is gone.
  return std::find(all.begin(), all.end(), item) != all.end();
}

LTreeControlItem* LTreeControlTable::CreateItem(const TVITEM& description) { return new LTreeControlItem(description); }

// Checks parent and position before creating anything, so a bad handle gives null and leaves the
// tree as it was. A null parent means the top level, and a null position means first, like
// TVI_FIRST.
HTREEITEM LTreeControlTable::InsertItem(const TVITEM& description, HTREEITEM parent, HTREEITEM after) {
  if (parent == TVI_ROOT) parent = nullptr;
  if (parent && !Contains(parent)) return nullptr;
  const auto& siblings = parent ? parent->GetSubItems() : GetFirstLevelItems();
  LOutlineItem* place = nullptr;  // insert after this (null: first)
  if (after == TVI_LAST) {
    place = siblings.empty() ? nullptr : siblings.back();
  } else if (after && after != TVI_FIRST) {
    if (!Contains(after)) return nullptr;
    // Not among the siblings: appended after the last of them.
    place = std::find(siblings.begin(), siblings.end(), after) != siblings.end() ? after
            : siblings.empty()                                                   ? nullptr
                                                                                 : siblings.back();
  }
  LTreeControlItem* item = nullptr;
  try {
    // The item is built before it is linked in, so an icon that fails to load leaves no half-made
    // item in the tree.
    item = CreateItem(description);
  } catch (const LException&) {
    return nullptr;
  }
  LOutlineTable::InsertItem(item, parent, place, true);
  return item;
}

void LTreeControlTable::RemoveItem(HTREEITEM item) {
  if (!Contains(item)) return;
  // Must be read before the removal, after which the item can no longer be asked for it.
  LOutlineItem* parent = item->GetSuperItem();
  LOutlineTable::RemoveItem(item, true);
  // The last child gone: the parent's triangle goes too.
  if (parent) RefreshCell(STableCell(FindRowForItem(parent), 1));
}

// Fetches the first item afresh on every pass, since each removal changes the list and would upset
// an iterator held across it.
void LTreeControlTable::DeleteAllItems() {
  while (!GetFirstLevelItems().empty()) LOutlineTable::RemoveItem(GetFirstLevelItems().front(), true);
}

void LTreeControlTable::ExpandAncestors(HTREEITEM item) {
  std::vector<LOutlineItem*> chain;
  for (LOutlineItem* s = item->GetSuperItem(); s; s = s->GetSuperItem()) chain.push_back(s);
  // The chain was gathered from the parent upwards, so walking it backwards opens the outermost
  // ancestor first. The item itself is not expanded.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Expand();
}

bool LTreeControlTable::SelectItem(HTREEITEM item) {
  if (!Contains(item)) return false;
  // Expanding comes before the row lookup, because opening an ancestor shifts the row numbers.
  ExpandAncestors(item);
  const STableCell cell(FindRowForItem(item), 1);
  // Covers both the unselecting and the selecting, so a selection made by the program sends no
  // message while a click still does.
  ++notifyDepth;
  UnselectAllCells();
  SelectCell(cell);
  --notifyDepth;
  ScrollCellIntoFrame(cell);
  return true;
}

bool LTreeControlTable::EnsureVisible(HTREEITEM item) {
  if (!Contains(item)) return false;
  ExpandAncestors(item);
  ScrollCellIntoFrame(STableCell(FindRowForItem(item), 1));
  return true;
}

HTREEITEM LTreeControlTable::GetSelectedItem() const {
  return dynamic_cast<LTreeControlItem*>(FindItemForRow(GetFirstSelectedCell().row));
}

HTREEITEM LTreeControlTable::GetNextSelectedItem(HTREEITEM item) const {
  if (!item) return nullptr;
  const TableIndexT row = FindRowForItem(item);
  if (row == 0) return nullptr;
  STableCell cell(row, 1);
  while (GetNextSelectedCell(cell) && !cell.IsNullCell())
    if (cell.row != row) return dynamic_cast<LTreeControlItem*>(FindItemForRow(cell.row));
  return nullptr;
}

HTREEITEM LTreeControlTable::GetRootItem() const {
  return GetFirstLevelItems().empty() ? nullptr : dynamic_cast<LTreeControlItem*>(GetFirstLevelItems().front());
}

HTREEITEM LTreeControlTable::GetParentItem(HTREEITEM item) const {
  return Contains(item) ? dynamic_cast<LTreeControlItem*>(item->GetSuperItem()) : nullptr;
}

HTREEITEM LTreeControlTable::GetChildItem(HTREEITEM item) const {
  // A null item stands for the invisible root, so its first child is the tree's first item.
  if (!item) return GetRootItem();
  if (!Contains(item) || item->GetSubItems().empty()) return nullptr;
  return dynamic_cast<LTreeControlItem*>(item->GetSubItems().front());
}

// Next means next in pre-order, not next sibling: with A holding B and C, followed by D, the item
// after C is D. Collapsed items count too.
HTREEITEM LTreeControlTable::GetNextItem(HTREEITEM item) const {
  const auto all = AllItems();
  auto at = std::find(all.begin(), all.end(), item);
  return at == all.end() || at + 1 == all.end() ? nullptr : *(at + 1);
}

HTREEITEM LTreeControlTable::GetPrevItem(HTREEITEM item) const {
  const auto all = AllItems();
  auto at = std::find(all.begin(), all.end(), item);
  // An unknown item and the very first one both give null; in the same tree the item before D is
  // C.
  return at == all.end() || at == all.begin() ? nullptr : *(at - 1);
}

int32_t LTreeControlTable::GetCount() const { return int32_t(AllItems().size()); }

bool LTreeControlTable::ItemHasChildren(HTREEITEM item) const { return Contains(item) && item->CanExpand(); }

bool LTreeControlTable::GetItemRect(HTREEITEM item, Rect* rect) const {
  const TableIndexT row = Contains(item) ? FindRowForItem(item) : 0;
  Rect cell;
  // Row 0 means the item is unknown or has no row at present; the caller then gets an empty
  // rectangle and false.
  if (row == 0 || !GetLocalCellRect(STableCell(row, 1), cell)) {
    if (rect) *rect = Rect{0, 0, 0, 0};
    return false;
  }
  Rect frame;
  CalcPortFrameRect(frame);
  // The rectangle is widened to the whole frame, so it covers the full visible row and not just
  // the cell.
  cell.left = frame.left;
  cell.right = frame.right;
  if (rect) *rect = cell;
  return true;
}

bool LTreeControlTable::GetItemContentRect(HTREEITEM item, Rect* rect) const {
  Rect cell;
  if (!GetItemRect(item, &cell)) {
    // After a failure cell already holds the empty rectangle from GetItemRect, so it can be passed
    // on as it is.
    if (rect) *rect = cell;
    return false;
  }
  cell.left = int16_t(cell.left + kTriangleWidth + kIndentPerLevel * int16_t(item->GetIndentDepth()));
  if (rect) *rect = cell;
  return true;
}

// Finds the row first, then sorts the horizontal position into indent, triangle, box, icon or
// label. The item is returned for each of these, so a caller that cares only about the label must
// look at the flags.
HTREEITEM LTreeControlTable::HitTest(Point portPoint, uint32_t* flags) const {
  if (flags) *flags = kTreeHitNowhere;
  SPoint32 image;
  PortToImagePoint(portPoint, image);
  STableCell cell;
  if (!GetCellHitBy(image, cell)) return nullptr;
  auto* item = dynamic_cast<LTreeControlItem*>(FindItemForRow(cell.row));
  Rect content;
  if (!item || !GetItemContentRect(item, &content)) return nullptr;
  // The label is the default, so the empty space to the right of a text counts as label too.
  uint32_t where = kTreeHitLabel;
  if (portPoint.h < content.left) {
    where = portPoint.h >= content.left - kTriangleWidth && item->CanExpand() ? kTreeHitButton : kTreeHitIndent;
  } else if (item->ShowsCheckBox() || item->ShowsOptionMark()) {
    // The box's column of the row, its margins above and below too.
    const Rect box = item->CheckBoxRect(content);
    if (portPoint.h >= box.left && portPoint.h < box.right) where = kTreeHitBox;
  } else if (item->hasImage && portPoint.h < content.left + 16) {
    where = kTreeHitIcon;
  }
  if (flags) *flags = where;
  return item;
}

bool LTreeControlTable::SetItemText(HTREEITEM item, const char* text) {
  if (!Contains(item)) return false;
  // A null text is stored as an empty one, since std::string must not be built from a null
  // pointer.
  item->SetText(text ? text : "");
  Refresh();
  return true;
}

bool LTreeControlTable::SetItemData(HTREEITEM item, uint32_t value) {
  if (!Contains(item)) return false;
  item->SetData(value);
  return true;
}

uint32_t LTreeControlTable::GetItemState(HTREEITEM item, uint32_t mask) const {
  // Answers one question only: mask 8 gives 0x20 for an expanded item. The mask is compared as a
  // whole, so 0xFF gives 0 even though it contains bit 8.
  return mask == 8 && Contains(item) && item->IsExpanded() ? 0x20 : 0;
}
