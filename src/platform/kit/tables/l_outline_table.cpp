// Outline tables and their items.
#include "platform/kit/tables/l_outline_table.h"

#include <algorithm>

#include "platform/carbon/appearance.h"
#include "platform/qd/shapes.h"

namespace {

// Keeps a tree of items and the table's rows in step. AddShown walks an item and, below expanded
// items, its sub-items in drawing order; that list is what the rows stand for. The table holds it
// in rowItems_, where row n is entry n - 1, and ShowRows and HideRows change it together with the
// table's row count. Expand, Collapse, InsertItem and RemoveItem go through these two when the
// item shows. Drawing and clicks go from the row back to the item through FindItemForRow.
void AddShown(LOutlineItem* item, std::vector<LOutlineItem*>& out) {
  out.push_back(item);
  if (item->IsExpanded())
    for (LOutlineItem* sub : item->GetSubItems()) AddShown(sub, out);
}

}  // namespace

// Items -------------------------------------------------------------------------

LOutlineItem::~LOutlineItem() {
  // Deletes the whole branch but does not touch the list of the item above or the rows; RemoveItem
  // unlinks those first.
  for (LOutlineItem* sub : subs_) {
    sub->super_ = nullptr;
    delete sub;
  }
}

UInt32 LOutlineItem::GetIndentDepth() const {
  UInt32 depth = 0;
  for (const LOutlineItem* s = super_; s; s = s->super_) ++depth;
  return depth;
}

bool LOutlineItem::IsShown() const {
  if (!table_) return false;
  for (const LOutlineItem* s = super_; s; s = s->super_)
    if (!s->expanded_) return false;
  return true;
}

void LOutlineItem::Expand() {
  if (expanded_) return;
  // Runs while expanded_ is still false, so items inserted here make no rows yet. CanExpand is
  // asked afterwards because this call may have added the first sub-items.
  ExpandSelf();
  if (!CanExpand()) return;
  expanded_ = true;
  if (table_ && IsShown()) {
    // The first call already puts all the sub-items in rowItems_, but each call inserts table rows
    // for its own branch only; the two counts agree again when the loop ends.
    for (LOutlineItem* sub : subs_) table_->ShowRows(sub, true);
    table_->RefreshCell(STableCell(table_->FindRowForItem(this), 1));
  }
}

void LOutlineItem::Collapse() {
  if (!expanded_) return;
  if (table_ && IsShown()) {
    // Must come before expanded_ is cleared, since HideRows counts the rows by walking expanded
    // items. Sub-items keep their own expanded state for the next Expand.
    table_->HideRows(this, false, true);
    table_->RefreshCell(STableCell(table_->FindRowForItem(this), 1));
  }
  expanded_ = false;
  // The sub-items no longer show, so an override can remove them without touching rows.
  CollapseSelf();
}

void LOutlineItem::DrawCell(const STableCell& cell, const Rect& contentRect) {
  DrawThemeTextBox(GetCellText(cell.col), contentRect, kThemeText, false);
}

// The table ---------------------------------------------------------------------

LOutlineTable::LOutlineTable(const SPaneInfo& pane, const SViewInfo& view) : LTableView(pane, view) {
  // The table stores no cell data; the items supply the text.
  SetTableStorage(nullptr);
  InsertCols(1, 0, nullptr, 0, false);
  // One column across the frame until the program sets others.
  if (frameSize_.width > 0) SetColWidth(UInt16(frameSize_.width), 1, 1);
}

LOutlineTable::LOutlineTable(LStream* stream) : LTableView(stream) {
  SetTableStorage(nullptr);
  InsertCols(1, 0, nullptr, 0, false);
  // One column across the frame until the program sets others.
  if (frameSize_.width > 0) SetColWidth(UInt16(frameSize_.width), 1, 1);
}

LOutlineTable::~LOutlineTable() {
  for (LOutlineItem* item : top_) delete item;
}

std::vector<LOutlineItem*> LOutlineTable::Shown() const {
  std::vector<LOutlineItem*> out;
  for (LOutlineItem* item : top_) AddShown(item, out);
  return out;
}

void LOutlineTable::ShowRows(LOutlineItem* item, bool refresh) {
  std::vector<LOutlineItem*> shown = Shown();
  auto at = std::find(shown.begin(), shown.end(), item);
  if (at == shown.end()) return;
  std::vector<LOutlineItem*> block;
  AddShown(item, block);
  // The 0-based position equals the number of rows above: an item at position 2 goes in after row
  // 2 and becomes row 3.
  TableIndexT after = TableIndexT(at - shown.begin());
  // Set before InsertRows, so a lookup made during it finds the new items.
  rowItems_ = std::move(shown);
  InsertRows(UInt32(block.size()), after, nullptr, 0, refresh);
}

void LOutlineTable::HideRows(LOutlineItem* item, bool withItem, bool refresh) {
  auto at = std::find(rowItems_.begin(), rowItems_.end(), item);
  if (at == rowItems_.end()) return;
  std::vector<LOutlineItem*> block;
  AddShown(item, block);
  // For rows A, B, b1, b2, C, collapsing B (position 1) gives first 2 and count 2, so rows 3 and 4
  // go.
  size_t first = size_t(at - rowItems_.begin()) + (withItem ? 0 : 1);
  size_t count = block.size() - (withItem ? 0 : 1);
  if (!count) return;
  rowItems_.erase(rowItems_.begin() + first, rowItems_.begin() + first + count);
  RemoveRows(UInt32(count), TableIndexT(first + 1), refresh);
}

void LOutlineTable::InsertItem(LOutlineItem* item, LOutlineItem* superItem, LOutlineItem* afterItem, bool refresh) {
  if (!item) return;
  std::vector<LOutlineItem*>& list = superItem ? superItem->subs_ : top_;
  auto at = afterItem ? std::find(list.begin(), list.end(), afterItem) : list.end();
  // A null afterItem puts the item first; one that is not in this list puts it last.
  list.insert(afterItem && at != list.end() ? at + 1 : afterItem ? list.end() : list.begin(), item);
  std::vector<LOutlineItem*> tree{item};
  // The item may bring a branch along. The loop goes by index because tree grows as it runs.
  for (size_t i = 0; i < tree.size(); ++i) {
    tree[i]->table_ = this;
    for (LOutlineItem* sub : tree[i]->subs_) tree.push_back(sub);
  }
  // IsShown follows super_, so this has to be set before the test below.
  item->super_ = superItem;
  if (item->IsShown()) ShowRows(item, refresh);
  // The item above may have just gained its triangle.
  if (superItem && superItem->IsShown()) RefreshCell(STableCell(FindRowForItem(superItem), 1));
}

void LOutlineTable::RemoveItem(LOutlineItem* item, bool refresh) {
  if (!item || item->table_ != this) return;
  // Done while the item is still linked, as both IsShown and HideRows follow the tree.
  if (item->IsShown()) HideRows(item, true, refresh);
  std::vector<LOutlineItem*>& list = item->super_ ? item->super_->subs_ : top_;
  std::erase(list, item);
  // Keeps a later click from being compared with a deleted item.
  if (lastClicked_ == item) lastClicked_ = nullptr;
  item->super_ = nullptr;
  delete item;
}

void LOutlineTable::RemoveAllItems(bool refresh) {
  while (!top_.empty()) RemoveItem(top_.back(), refresh);
}

TableIndexT LOutlineTable::FindRowForItem(const LOutlineItem* item) const {
  auto at = std::find(rowItems_.begin(), rowItems_.end(), item);
  return at == rowItems_.end() ? 0 : TableIndexT(at - rowItems_.begin() + 1);
}

LOutlineItem* LOutlineTable::FindItemForRow(TableIndexT row) const {
  return row >= 1 && row <= rowItems_.size() ? rowItems_[row - 1] : nullptr;
}

// At depth 2 in a cell with left 0, top 20 and bottom 40, left is 2 + 32 = 34 and the triangle
// spans 34 to 44 across and 25 to 35 down.
Rect LOutlineTable::TriangleRect(const LOutlineItem* item, const Rect& cellRect) const {
  int16_t left = int16_t(cellRect.left + 2 + kIndentPerLevel * int16_t(item->GetIndentDepth()));
  int16_t mid = int16_t((cellRect.top + cellRect.bottom) / 2);
  return Rect{int16_t(mid - 5), left, int16_t(mid + 5), int16_t(left + 10)};
}

void LOutlineTable::DrawCell(const STableCell& cell, const Rect& rect) {
  LOutlineItem* item = FindItemForRow(cell.row);
  if (!item) return;
  Rect content = rect;
  if (cell.col == 1) {
    Rect t = TriangleRect(item, rect);
    if (item->CanExpand()) {
      RGBColor ink = kThemeText;
      RGBForeColor(&ink);
      PolyHandle poly = OpenPoly();
      if (item->IsExpanded()) {
        MoveTo(t.left, t.top + 2);
        LineTo(t.right, t.top + 2);
        LineTo((t.left + t.right) / 2, t.bottom - 1);
        LineTo(t.left, t.top + 2);
      } else {
        MoveTo(t.left + 2, t.top);
        LineTo(t.left + 2, t.bottom);
        LineTo(t.right - 1, (t.top + t.bottom) / 2);
        LineTo(t.left + 2, t.top);
      }
      ClosePoly();
      PaintPoly(poly);
      KillPoly(poly);
    }
    // The room is left even without a triangle, so texts at one depth line up.
    content.left = int16_t(t.left + kTriangleWidth);
  }
  item->DrawCell(cell, content);
}

void LOutlineTable::ClickCell(const STableCell& cell, const SMouseDownEvent& event) {
  LOutlineItem* item = FindItemForRow(cell.row);
  if (!item) return;
  Rect r;
  GetLocalCellRect(cell, r);
  Rect t = TriangleRect(item, r);
  Point p = event.wherePort;
  // Only the horizontal place counts, with 2 pixels to spare on each side; the full height of the
  // row works.
  if (cell.col == 1 && item->CanExpand() && p.h >= t.left - 2 && p.h < t.right + 2) {
    item->IsExpanded() ? item->Collapse() : item->Expand();
    lastClicked_ = nullptr;
    return;
  }
  UInt32 when = event.macEvent ? event.macEvent->when : TickCount();
  // 30 ticks are about half a second. The unsigned difference stays right when the tick count
  // wraps.
  if (item == lastClicked_ && when - lastClickTicks_ <= 30) {
    // A third quick click starts over as a single click.
    lastClicked_ = nullptr;
    item->DoubleClick(cell, event);
    return;
  }
  // Noted before SingleClick, so that if the handler removes the item, RemoveItem can clear it.
  lastClicked_ = item;
  lastClickTicks_ = when;
  item->SingleClick(cell, event);
}
