// Key attachments of tables and scrolling views.
#include "platform/kit/tables/l_table_keys.h"

#include <algorithm>

#include "platform/carbon/carbon_events.h"
#include "platform/kit/tables/l_outline_table.h"
#include "platform/kit/tables/l_table_view.h"

// Turns key presses into scrolling, selection moves and the opening and closing of outline items.
// Execute first lets the host act and passes on only key presses that carry an event; ExecuteSelf
// then stops the host when TakeKey answers true. So a TakeKey override answers true to claim a
// key, even if nothing moves, and false to leave it to the host. The outline selector handles left
// and right itself, leaves other keys to the table selector and shares last_ with it.
bool LKeyAttachment::Execute(MessageT message, void* ioParam) {
  SetExecuteHost(true);
  if (message != msg_KeyPress || !ioParam) return true;
  return LAttachment::Execute(message, ioParam);
}

void LKeyAttachment::ExecuteSelf(MessageT, void* ioParam) {
  const auto& event = *static_cast<const EventRecord*>(ioParam);
  // Releases stay with the host.
  if (event.what == keyUp) return;
  if (TakeKey(event)) SetExecuteHost(false);
}

bool LKeyScrollAttachment::TakeKey(const EventRecord& event) {
  if (!view_) return false;
  SPoint32 pos, unit;
  SDimension16 frame;
  SDimension32 image;
  view_->GetScrollPosition(pos);
  view_->GetScrollUnit(unit);
  view_->GetFrameSize(frame);
  view_->GetImageSize(image);
  // A page keeps one unit of the last one in sight.
  const int32_t page = std::max(unit.v, int32_t(frame.height) - unit.v);
  switch (char(event.message & charCodeMask)) {
    case kHomeCharCode:
      // Scrolling is relative, so going back by the current position reaches the top.
      view_->ScrollPinnedImageBy(0, -pos.v, true);
      return true;
    case kEndCharCode:
      // With an image 1000 high, a frame of 200 and position 300, this moves by 500 to position
      // 800, the last full frame.
      view_->ScrollPinnedImageBy(0, image.height - frame.height - pos.v, true);
      return true;
    case kPageUpCharCode:
      view_->ScrollPinnedImageBy(0, -page, true);
      return true;
    case kPageDownCharCode:
      view_->ScrollPinnedImageBy(0, page, true);
      return true;
    default:
      return false;
  }
}

bool LTableKeySelector::TakeKey(const EventRecord& event) {
  const char c = char(event.message & charCodeMask);
  TableIndexT rows = 0, cols = 0;
  table_->GetTableSize(rows, cols);
  const bool vertical = c == kUpArrowCharCode || c == kDownArrowCharCode;
  // With a single column, left and right are not claimed.
  const bool horizontal = (c == kLeftArrowCharCode || c == kRightArrowCharCode) && cols > 1;
  if (!vertical && !horizontal) return false;
  // An empty table still claims the arrow.
  if (rows == 0 || cols == 0) return true;
  const bool extend =
      (event.modifiers & 0x0200) && dynamic_cast<LTableMultiSelector*>(table_->GetTableSelector()) != nullptr;
  // Moving goes on from the cell the last key reached while it stays
  // selected (Shift grows the selection from there), else from the first.
  STableCell from = table_->CellIsSelected(last_) ? last_ : table_->GetFirstSelectedCell();
  STableCell to = from;
  if (from.IsNullCell()) {
    // With nothing selected, up starts at the last row, left at the last column, and the others at
    // the first cell.
    to = c == kUpArrowCharCode ? STableCell(rows, 1) : c == kLeftArrowCharCode ? STableCell(1, cols) : STableCell(1, 1);
  } else if (c == kUpArrowCharCode) {
    // Stops at the edge: from row 1, up gives 0, which is raised to 1.
    to.row = std::max<TableIndexT>(1, from.row - 1);
  } else if (c == kDownArrowCharCode) {
    to.row = std::min(rows, from.row + 1);
  } else if (c == kLeftArrowCharCode) {
    to.col = std::max<TableIndexT>(1, from.col - 1);
  } else {
    to.col = std::min(cols, from.col + 1);
  }
  if (!extend) {
    // A lone selection that does not move stays as it is (no broadcast).
    STableCell first = table_->GetFirstSelectedCell(), next = first;
    // The search for a next cell starts from the first; finding none means a single cell is
    // selected.
    const bool alone = !table_->GetNextSelectedCell(next) || next.IsNullCell();
    if (!(first == to && alone)) {
      if (dynamic_cast<LTableSingleSelector*>(table_->GetTableSelector()) == nullptr) table_->UnselectAllCells();
      table_->SelectCell(to);
    }
  } else {
    // Adds the cell without clearing the others, so the selection grows.
    table_->SelectCell(to);
  }
  last_ = to;
  table_->ScrollCellIntoFrame(to);
  return true;
}

LOutlineKeySelector::LOutlineKeySelector(LOutlineTable* table, MessageT message)
    : LTableKeySelector(table, message), outline_(table) {}

bool LOutlineKeySelector::TakeKey(const EventRecord& event) {
  const char c = char(event.message & charCodeMask);
  if (c != kLeftArrowCharCode && c != kRightArrowCharCode) return LTableKeySelector::TakeKey(event);
  LOutlineItem* item = outline_->FindItemForRow(outline_->GetFirstSelectedCell().row);
  // Without a selected item the key is claimed but does nothing.
  if (!item) return true;
  if (c == kRightArrowCharCode) {
    // On an item that is already open or cannot expand, right does nothing.
    if (item->CanExpand() && !item->IsExpanded()) item->Expand();
  } else if (item->IsExpanded()) {
    item->Collapse();
  } else if (LOutlineItem* super = item->GetSuperItem()) {
    // Left on a closed item goes up to the item that holds it.
    const STableCell cell(outline_->FindRowForItem(super), 1);
    outline_->UnselectAllCells();
    outline_->SelectCell(cell);
    // The next up or down key goes on from the item moved to.
    last_ = cell;
    outline_->ScrollCellIntoFrame(cell);
  }
  return true;
}
