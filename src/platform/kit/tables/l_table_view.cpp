// Tables, their geometries, selectors and storage.
#include "platform/kit/tables/l_table_view.h"

#include <algorithm>
#include <cstring>

#include "platform/carbon/appearance.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/registrar.h"
#include "platform/kit/tables/l_outline_table.h"

// Geometries --------------------------------------------------------------------

void LTableMonoGeometry::GetImageCellBounds(const STableCell& cell, int32_t& left, int32_t& top, int32_t& right,
                                            int32_t& bottom) const {
  // Cells are numbered from 1, so the edges come from the count of cells before this one. With 100
  // by 18 cells, row 3, column 2 gives left 100, top 36, right 200, bottom 54. Right and bottom
  // are the next cell's left and top, so neighbours share an edge without a gap.
  left = int32_t(cell.col - 1) * colWidth_;
  top = int32_t(cell.row - 1) * rowHeight_;
  right = left + colWidth_;
  bottom = top + rowHeight_;
}

TableIndexT LTableMonoGeometry::GetRowHitBy(const SPoint32& imagePt) const {
  TableIndexT rows, cols;
  table_->GetTableSize(rows, cols);
  // The sign is tested before dividing because integer division rounds toward zero: -5 / 18 is 0
  // and would pass for row 1. The zero test keeps a height of 0 from being a divisor.
  if (imagePt.v < 0 || rowHeight_ == 0) return 0;
  // With rows of 18, v = 40 gives 40 / 18 + 1 = row 3. A row past the table's count becomes 0,
  // which is no valid row.
  TableIndexT row = TableIndexT(imagePt.v / rowHeight_) + 1;
  return row > rows ? 0 : row;
}

TableIndexT LTableMonoGeometry::GetColHitBy(const SPoint32& imagePt) const {
  TableIndexT rows, cols;
  table_->GetTableSize(rows, cols);
  if (imagePt.h < 0 || colWidth_ == 0) return 0;
  TableIndexT col = TableIndexT(imagePt.h / colWidth_) + 1;
  return col > cols ? 0 : col;
}

void LTableMonoGeometry::GetTableDimensions(UInt32& width, UInt32& height) const {
  TableIndexT rows, cols;
  table_->GetTableSize(rows, cols);
  // Nothing is stored per row or column here. The counts are read from the table, so the table
  // must change them before it asks for the dimensions.
  width = cols * colWidth_;
  height = rows * rowHeight_;
}

namespace {

// Where a coordinate falls among consecutive lengths (1-based; 0 outside).
TableIndexT HitAmong(const std::vector<UInt16>& lengths, int32_t at) {
  if (at < 0) return 0;
  // The running edge is the end of entry i, and that end belongs to the next entry. With lengths
  // 10 and 20, a coordinate of 9 is entry 1, 10 is entry 2 and 30 is outside. An entry of length 0
  // can't be hit.
  int32_t edge = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    edge += lengths[i];
    if (at < edge) return TableIndexT(i + 1);
  }
  return 0;
}

int32_t Sum(const std::vector<UInt16>& lengths, size_t count) {
  int32_t total = 0;
  // The count is cut to the list's length, so asking for more entries than exist gives the full
  // total.
  for (size_t i = 0; i < std::min(count, lengths.size()); ++i) total += lengths[i];
  return total;
}

void InsertLengths(std::vector<UInt16>& lengths, UInt32 count, TableIndexT after, UInt16 length) {
  // An index past the end appends, and 0 inserts before the first entry.
  after = std::min<TableIndexT>(after, TableIndexT(lengths.size()));
  lengths.insert(lengths.begin() + after, count, length);
}

void RemoveLengths(std::vector<UInt16>& lengths, UInt32 count, TableIndexT from) {
  if (from < 1 || from > lengths.size()) return;
  // The end is cut to the list, and the count is widened before the sum. For example, from 2 with
  // count 2 in a list of five erases the second and third entries.
  size_t end = std::min<size_t>(lengths.size(), from - 1 + size_t(count));
  lengths.erase(lengths.begin() + (from - 1), lengths.begin() + end);
}

}  // namespace

void LTableMultiGeometry::GetImageCellBounds(const STableCell& cell, int32_t& left, int32_t& top, int32_t& right,
                                             int32_t& bottom) const {
  // The start of a cell is the sum of the lengths before it, so the cost grows with the row and
  // column number. Column 3 after widths 50 and 70 starts at 120.
  left = Sum(widths_, cell.col - 1);
  top = Sum(heights_, cell.row - 1);
  right = left + GetColWidth(cell.col);
  bottom = top + GetRowHeight(cell.row);
}

TableIndexT LTableMultiGeometry::GetRowHitBy(const SPoint32& imagePt) const { return HitAmong(heights_, imagePt.v); }
TableIndexT LTableMultiGeometry::GetColHitBy(const SPoint32& imagePt) const { return HitAmong(widths_, imagePt.h); }

void LTableMultiGeometry::GetTableDimensions(UInt32& width, UInt32& height) const {
  width = UInt32(Sum(widths_, widths_.size()));
  height = UInt32(Sum(heights_, heights_.size()));
}

UInt16 LTableMultiGeometry::GetRowHeight(TableIndexT row) const {
  // A row without an entry reports the default height, the same value that InsertRows gives to new
  // rows.
  return row >= 1 && row <= heights_.size() ? heights_[row - 1] : defaultHeight_;
}

void LTableMultiGeometry::SetRowHeight(UInt16 height, TableIndexT fromRow, TableIndexT toRow) {
  // The range includes toRow and is cut to the rows that exist, so it adds no entries.
  for (TableIndexT r = std::max<TableIndexT>(1, fromRow); r <= toRow && r <= heights_.size(); ++r)
    heights_[r - 1] = height;
}

UInt16 LTableMultiGeometry::GetColWidth(TableIndexT col) const {
  return col >= 1 && col <= widths_.size() ? widths_[col - 1] : defaultWidth_;
}

void LTableMultiGeometry::SetColWidth(UInt16 width, TableIndexT fromCol, TableIndexT toCol) {
  for (TableIndexT c = std::max<TableIndexT>(1, fromCol); c <= toCol && c <= widths_.size(); ++c)
    widths_[c - 1] = width;
}

void LTableMultiGeometry::InsertRows(UInt32 count, TableIndexT afterRow) {
  InsertLengths(heights_, count, afterRow, defaultHeight_);
}
void LTableMultiGeometry::InsertCols(UInt32 count, TableIndexT afterCol) {
  InsertLengths(widths_, count, afterCol, defaultWidth_);
}
void LTableMultiGeometry::RemoveRows(UInt32 count, TableIndexT fromRow) { RemoveLengths(heights_, count, fromRow); }
void LTableMultiGeometry::RemoveCols(UInt32 count, TableIndexT fromCol) { RemoveLengths(widths_, count, fromCol); }

// Selectors ---------------------------------------------------------------------

STableCell LTableSelector::GetFirstSelectedCell() const {
  STableCell cell;
  // The null cell makes GetNextCell start at row 1, column 1. The walk asks the subclass's
  // CellIsSelected for each cell, so with nothing selected it visits the whole table before
  // answering the null cell.
  while (table_->GetNextCell(cell))
    if (CellIsSelected(cell)) return cell;
  return {};
}

void LTableSingleSelector::SelectCell(const STableCell& cell) {
  // Selecting the same cell again, or one outside the table, ends here without a redraw or a
  // message.
  if (!table_->IsValidCell(cell) || cell == selected_) return;
  STableCell old = selected_;
  // The new cell is stored before the refreshes and the message, so a listener that asks for the
  // selection gets the new one. Both cells are refreshed since one loses the highlight and the
  // other gains it.
  selected_ = cell;
  if (!old.IsNullCell()) table_->RefreshCell(old);
  table_->RefreshCell(cell);
  table_->SelectionChanged();
}

void LTableSingleSelector::UnselectCell(const STableCell& cell) {
  if (cell == selected_) UnselectAllCells();
}

void LTableSingleSelector::UnselectAllCells() {
  // With nothing selected there is no change to report, so listeners hear nothing.
  if (selected_.IsNullCell()) return;
  STableCell old = selected_;
  selected_ = {};
  table_->RefreshCell(old);
  table_->SelectionChanged();
}

void LTableSingleSelector::ClickSelect(const STableCell& cell, const SMouseDownEvent&) { SelectCell(cell); }

void LTableSingleSelector::InsertRows(UInt32 count, TableIndexT afterRow) {
  // The selection follows its row: three rows inserted after row 2 move a selection from row 5 to
  // row 8, while one in row 2 stays.
  if (!selected_.IsNullCell() && selected_.row > afterRow) selected_.row += count;
}

void LTableSingleSelector::RemoveRows(UInt32 count, TableIndexT fromRow) {
  if (selected_.IsNullCell() || selected_.row < fromRow) return;
  // The removed rows run from fromRow up to, but not including, fromRow + count. Removing two rows
  // from row 3 clears a selection in row 4 and moves one in row 5 to row 3. Only the clearing is
  // announced.
  if (selected_.row < fromRow + count) {
    selected_ = {};
    table_->SelectionChanged();
  } else {
    selected_.row -= count;
  }
}

bool LTableMultiSelector::CellIsSelected(const STableCell& cell) const {
  // The grid may have fewer rows or shorter rows than the table. Whatever lies beyond its stored
  // part counts as not selected, so every read has to go through these bounds tests.
  return cell.row >= 1 && cell.row <= rows_.size() && cell.col >= 1 && cell.col <= rows_[cell.row - 1].size() &&
         rows_[cell.row - 1][cell.col - 1];
}

void LTableMultiSelector::SelectCell(const STableCell& cell) {
  if (!table_->IsValidCell(cell) || CellIsSelected(cell)) return;
  TableIndexT rows, cols;
  table_->GetTableSize(rows, cols);
  // The grid grows to the table's size only when a cell is selected. The resize fills only rows
  // added at the end; a row that InsertRows put in is still empty, so the cell's own row is
  // widened separately before it is indexed.
  rows_.resize(rows, std::vector<bool>(cols));
  rows_[cell.row - 1].resize(cols);
  rows_[cell.row - 1][cell.col - 1] = true;
  table_->RefreshCell(cell);
  table_->SelectionChanged();
}

void LTableMultiSelector::SelectAllCells() {
  TableIndexT rows, cols;
  table_->GetTableSize(rows, cols);
  // The grid is replaced at the table's present size, and the message goes out even if every cell
  // was selected before.
  rows_.assign(rows, std::vector<bool>(cols, true));
  table_->Refresh();
  table_->SelectionChanged();
}

void LTableMultiSelector::UnselectCell(const STableCell& cell) {
  if (!CellIsSelected(cell)) return;
  rows_[cell.row - 1][cell.col - 1] = false;
  table_->RefreshCell(cell);
  table_->SelectionChanged();
}

void LTableMultiSelector::UnselectAllCells() {
  // The old selection is examined before the grid is dropped, so the redraw and the message follow
  // only if a cell really was selected.
  bool any = false;
  for (auto& row : rows_)
    for (bool b : row) any = any || b;
  rows_.clear();
  if (!any) return;
  table_->Refresh();
  table_->SelectionChanged();
}

void LTableMultiSelector::ClickSelect(const STableCell& cell, const SMouseDownEvent& mouseDown) {
  UInt16 modifiers = mouseDown.macEvent ? mouseDown.macEvent->modifiers : 0;
  if (modifiers & 0x0100) {  // Command toggles one cell
    // SelectCell and UnselectCell do their own refresh and broadcast, so nothing more is sent
    // here. The toggled cell becomes the anchor for a later Shift click.
    CellIsSelected(cell) ? UnselectCell(cell) : SelectCell(cell);
    anchor_ = cell;
    return;
  }
  if ((modifiers & 0x0200) && table_->IsValidCell(anchor_)) {  // Shift: the block from the anchor
    TableIndexT rows, cols;
    table_->GetTableSize(rows, cols);
    // The block replaces the old selection instead of adding to it. With the anchor at row 4,
    // column 1 and a click at row 2, column 2, min and max select rows 2 to 4 in columns 1 and 2.
    // The anchor stays, so another Shift click spans from the same place. The clicked cell must be
    // valid, as the grid is indexed without a test; ClickSelf passes on only cells that were hit.
    std::vector<std::vector<bool>> chosen(rows, std::vector<bool>(cols));
    for (TableIndexT r = std::min(anchor_.row, cell.row); r <= std::max(anchor_.row, cell.row); ++r)
      for (TableIndexT c = std::min(anchor_.col, cell.col); c <= std::max(anchor_.col, cell.col); ++c)
        chosen[r - 1][c - 1] = true;
    if (chosen != rows_) {
      rows_ = std::move(chosen);
      table_->Refresh();
      table_->SelectionChanged();
    }
    return;
  }
  anchor_ = cell;
  if (CellIsSelected(cell)) return;  // a click in the selection keeps it (it may start a drag)
  // The grid is cleared directly and not through UnselectAllCells, which would broadcast an empty
  // selection first. SelectCell then sends the one message for the whole change.
  rows_.clear();
  table_->Refresh();
  SelectCell(cell);
}

void LTableMultiSelector::InsertRows(UInt32 count, TableIndexT afterRow) {
  // New rows go in as empty lists, which read as unselected. An insertion at or past the end of
  // the grid needs no entry, because missing rows read the same way.
  if (afterRow < rows_.size()) rows_.insert(rows_.begin() + afterRow, count, std::vector<bool>());
  if (anchor_.row > afterRow) anchor_.row += count;
}

void LTableMultiSelector::InsertCols(UInt32 count, TableIndexT afterCol) {
  // Rows that end before the insertion point hold no selection beyond it and stay as they are.
  for (auto& row : rows_)
    if (afterCol < row.size()) row.insert(row.begin() + afterCol, count, false);
}

void LTableMultiSelector::RemoveRows(UInt32 count, TableIndexT fromRow) {
  if (fromRow < 1 || fromRow > rows_.size()) return;
  size_t end = std::min<size_t>(rows_.size(), fromRow - 1 + size_t(count));
  // Whether a selected cell is about to go must be found out before the erase. Rows that merely
  // move up cause no message.
  bool any = false;
  for (size_t r = fromRow - 1; r < end; ++r)
    for (bool b : rows_[r]) any = any || b;
  rows_.erase(rows_.begin() + (fromRow - 1), rows_.begin() + end);
  // Without an anchor, the next Shift click fails the IsValidCell test and acts as a plain click.
  anchor_ = {};
  if (any) table_->SelectionChanged();
}

void LTableMultiSelector::RemoveCols(UInt32 count, TableIndexT fromCol) {
  for (auto& row : rows_) {
    // Rows can differ in length, so the range is tested and cut for each one separately.
    if (fromCol < 1 || fromCol > row.size()) continue;
    row.erase(row.begin() + (fromCol - 1), row.begin() + std::min<size_t>(row.size(), fromCol - 1 + size_t(count)));
  }
}

// Storage -----------------------------------------------------------------------

void LTableArrayStorage::SetCellData(const STableCell& cell, const void* data, UInt32 size) {
  if (cell.row < 1 || cell.row > cells_.size() || cell.col < 1 || cell.col > cols_) return;
  auto bytes = static_cast<const uint8_t*>(data);
  // Null data empties the cell, whatever size says.
  cells_[cell.row - 1][cell.col - 1].assign(bytes, bytes + (data ? size : 0));
}

void LTableArrayStorage::GetCellData(const STableCell& cell, void* data, UInt32& size) const {
  if (cell.row < 1 || cell.row > cells_.size() || cell.col < 1 || cell.col > cols_) {
    size = 0;
    return;
  }
  const auto& bytes = cells_[cell.row - 1][cell.col - 1];
  // The size goes in as the buffer's room and comes back as the cell's full length, which can be
  // larger. A 10-byte cell read into 4 bytes copies 4 and reports 10, so callers must cut the
  // result before using it as a length. Null data just asks for the length.
  if (data && !bytes.empty()) std::memcpy(data, bytes.data(), std::min<size_t>(size, bytes.size()));
  size = UInt32(bytes.size());
}

bool LTableArrayStorage::FindCellData(STableCell& cell, const void* data, UInt32 size) const {
  auto bytes = static_cast<const uint8_t*>(data);
  for (size_t r = 0; r < cells_.size(); ++r)
    for (size_t c = 0; c < cols_; ++c)
      if (cells_[r][c].size() == size && std::equal(bytes, bytes + size, cells_[r][c].begin())) {
        cell = STableCell(TableIndexT(r + 1), TableIndexT(c + 1));
        return true;
      }
  return false;
}

void LTableArrayStorage::InsertRows(UInt32 count, TableIndexT afterRow, const void* data, UInt32 size) {
  auto bytes = static_cast<const uint8_t*>(data);
  // One cell is built from the data and copied into every new cell of the inserted rows.
  std::vector<uint8_t> cell(bytes, bytes + (data ? size : 0));
  afterRow = std::min<TableIndexT>(afterRow, TableIndexT(cells_.size()));
  // Each row must hold exactly cols_ cells, since the other methods index by that count. While
  // there are no columns the new rows are empty and the data is not kept, so columns have to be
  // inserted first if rows bring data.
  cells_.insert(cells_.begin() + afterRow, count, std::vector<std::vector<uint8_t>>(cols_, cell));
}

void LTableArrayStorage::InsertCols(UInt32 count, TableIndexT afterCol, const void* data, UInt32 size) {
  auto bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> cell(bytes, bytes + (data ? size : 0));
  afterCol = std::min(afterCol, cols_);
  for (auto& row : cells_) row.insert(row.begin() + afterCol, count, cell);
  // The count rises even when there are no rows yet, so rows inserted later get the right number
  // of cells.
  cols_ += count;
}

void LTableArrayStorage::RemoveRows(UInt32 count, TableIndexT fromRow) {
  if (fromRow < 1 || fromRow > cells_.size()) return;
  cells_.erase(cells_.begin() + (fromRow - 1),
               cells_.begin() + std::min<size_t>(cells_.size(), fromRow - 1 + size_t(count)));
}

void LTableArrayStorage::RemoveCols(UInt32 count, TableIndexT fromCol) {
  if (fromCol < 1 || fromCol > cols_) return;
  // The count is cut to the columns that remain: with 5 columns, removing 9 from column 4 removes
  // 2. The same number is erased from each row and taken from cols_, which keeps them in step.
  UInt32 n = std::min(count, cols_ - (fromCol - 1));
  for (auto& row : cells_) row.erase(row.begin() + (fromCol - 1), row.begin() + (fromCol - 1 + n));
  cols_ -= n;
}

// The table ---------------------------------------------------------------------

LTableView::LTableView(const SPaneInfo& pane, const SViewInfo& view) : LView(pane, view) {
  geometry_ = std::make_unique<LTableMonoGeometry>(this, 100, 18);
  selector_ = std::make_unique<LTableSingleSelector>(this);
  storage_ = std::make_unique<LTableArrayStorage>(this);
}

LTableView::LTableView(LStream* stream) : LView(stream) {
  UInt16 colWidth = 100, rowHeight = 18;
  *stream >> colWidth >> rowHeight;
  // Both sizes must be read before the geometry is built, in the order in which
  // RegisterTableClasses lists them.
  geometry_ = std::make_unique<LTableMonoGeometry>(this, colWidth, rowHeight);
  selector_ = std::make_unique<LTableSingleSelector>(this);
  storage_ = std::make_unique<LTableArrayStorage>(this);
}

LTableView::~LTableView() = default;

void LTableView::SetTableGeometry(LTableGeometry* geometry) {
  // The table takes ownership and deletes the former geometry. The pointer must not be null, as
  // the geometry is used without a test, unlike the selector and the storage. The image is
  // measured again because the new geometry may give other sizes.
  geometry_.reset(geometry);
  AdjustImageSize(true);
}

// The selection lives in the selector, so it goes with the old one, and no message is sent. Null
// is accepted and leaves a table in which nothing can be selected.
void LTableView::SetTableSelector(LTableSelector* selector) { selector_.reset(selector); }
void LTableView::SetTableStorage(LTableStorage* storage) { storage_.reset(storage); }

void LTableView::InsertRows(UInt32 count, TableIndexT afterRow, const void* data, UInt32 size, bool refresh) {
  if (!count) return;
  // An index past the last row means append.
  afterRow = std::min(afterRow, rows_);
  // The count is raised before the parts are told, so a part that asks for the table's size gets
  // the new one. The image is sized last, when both the count and the geometry's lengths are up to
  // date.
  rows_ += count;
  geometry_->InsertRows(count, afterRow);
  if (selector_) selector_->InsertRows(count, afterRow);
  if (storage_) storage_->InsertRows(count, afterRow, data, size);
  AdjustImageSize(refresh);
}

void LTableView::InsertCols(UInt32 count, TableIndexT afterCol, const void* data, UInt32 size, bool refresh) {
  if (!count) return;
  afterCol = std::min(afterCol, cols_);
  cols_ += count;
  geometry_->InsertCols(count, afterCol);
  if (selector_) selector_->InsertCols(count, afterCol);
  if (storage_) storage_->InsertCols(count, afterCol, data, size);
  AdjustImageSize(refresh);
}

void LTableView::RemoveRows(UInt32 count, TableIndexT fromRow, bool refresh) {
  if (!count || fromRow < 1 || fromRow > rows_) return;
  // The parts receive a count that fits: with 10 rows, removing 5 from row 8 becomes 3.
  count = std::min(count, rows_ - fromRow + 1);
  // The selector goes first, so a selection message sent from here reaches listeners while the
  // table still has its old row count and cell data.
  if (selector_) selector_->RemoveRows(count, fromRow);
  rows_ -= count;
  geometry_->RemoveRows(count, fromRow);
  if (storage_) storage_->RemoveRows(count, fromRow);
  AdjustImageSize(refresh);
}

void LTableView::RemoveCols(UInt32 count, TableIndexT fromCol, bool refresh) {
  if (!count || fromCol < 1 || fromCol > cols_) return;
  count = std::min(count, cols_ - fromCol + 1);
  // As with rows, the selector is told before the count and the other parts change.
  if (selector_) selector_->RemoveCols(count, fromCol);
  cols_ -= count;
  geometry_->RemoveCols(count, fromCol);
  if (storage_) storage_->RemoveCols(count, fromCol);
  AdjustImageSize(refresh);
}

bool LTableView::IsValidCell(const STableCell& cell) const {
  return cell.row >= 1 && cell.row <= rows_ && cell.col >= 1 && cell.col <= cols_;
}

bool LTableView::GetNextCell(STableCell& cell) const {
  if (rows_ == 0 || cols_ == 0) return false;
  // A null cell starts the walk. With two columns it then goes (1,1), (1,2), (2,1) and so on, and
  // answers false after the last cell.
  if (cell.IsNullCell() || cell.row == 0) {
    cell = STableCell(1, 1);
    return true;
  }
  if (cell.col < cols_) {
    ++cell.col;
    return cell.row <= rows_;
  }
  if (cell.row >= rows_) return false;
  cell = STableCell(cell.row + 1, 1);
  return true;
}

bool LTableView::GetNextSelectedCell(STableCell& cell) const {
  // The search starts after the cell passed in, so a caller begins with a null cell and hands each
  // result back to get the next.
  while (GetNextCell(cell))
    if (CellIsSelected(cell)) return true;
  return false;
}

void LTableView::SetCellData(const STableCell& cell, const void* data, UInt32 size) {
  if (!storage_ || !IsValidCell(cell)) return;
  storage_->SetCellData(cell, data, size);
  RefreshCell(cell);
}

void LTableView::GetCellData(const STableCell& cell, void* data, UInt32& size) const {
  // A size of 0 tells the caller that nothing was copied, so it must not read its buffer.
  if (!storage_ || !IsValidCell(cell)) {
    size = 0;
    return;
  }
  storage_->GetCellData(cell, data, size);
}

bool LTableView::CellIsSelected(const STableCell& cell) const { return selector_ && selector_->CellIsSelected(cell); }
void LTableView::SelectCell(const STableCell& cell) {
  if (selector_) selector_->SelectCell(cell);
}
void LTableView::UnselectCell(const STableCell& cell) {
  if (selector_) selector_->UnselectCell(cell);
}
void LTableView::SelectAllCells() {
  if (selector_) selector_->SelectAllCells();
}
void LTableView::UnselectAllCells() {
  if (selector_) selector_->UnselectAllCells();
}
STableCell LTableView::GetFirstSelectedCell() const {
  return selector_ ? selector_->GetFirstSelectedCell() : STableCell();
}

void LTableView::SelectionChanged() { BroadcastMessage(msg_TableSelectionChanged, this); }

void LTableView::SetRowHeight(UInt16 height, TableIndexT fromRow, TableIndexT toRow) {
  // A geometry with one size for all rows ignores the range and changes every row.
  geometry_->SetRowHeight(height, fromRow, toRow);
  AdjustImageSize(true);
}

void LTableView::SetColWidth(UInt16 width, TableIndexT fromCol, TableIndexT toCol) {
  geometry_->SetColWidth(width, fromCol, toCol);
  AdjustImageSize(true);
}

void LTableView::AdjustImageSize(bool refresh) {
  UInt32 width = 0, height = 0;
  // The size comes from the geometry, so counts and lengths must be final before this is called.
  geometry_->GetTableDimensions(width, height);
  ResizeImageTo(int32_t(width), int32_t(height), refresh);
  ScrollPinnedImageBy(0, 0, refresh);
}

bool LTableView::GetCellHitBy(const SPoint32& imagePt, STableCell& cell) const {
  // The cell is written even when the answer is false, and then its row, its column or both are 0.
  cell = STableCell(geometry_->GetRowHitBy(imagePt), geometry_->GetColHitBy(imagePt));
  return IsValidCell(cell);
}

void LTableView::GetImageCellBounds(const STableCell& cell, int32_t& left, int32_t& top, int32_t& right,
                                    int32_t& bottom) const {
  if (!IsValidCell(cell)) {
    left = top = right = bottom = 0;
    return;
  }
  geometry_->GetImageCellBounds(cell, left, top, right, bottom);
}

bool LTableView::GetLocalCellRect(const STableCell& cell, Rect& rect) const {
  int32_t l, t, r, b;
  GetImageCellBounds(cell, l, t, r, b);
  SPoint32 origin = PortImageOrigin();
  // The image is 32-bit; a cell is in the frame or not before its place is
  // put into a port rectangle's 16 bits (a long list's far rows would
  // otherwise wrap into view).
  const int32_t top = t + origin.v, left = l + origin.h, bottom = b + origin.v, right = r + origin.h;
  auto port = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  // The visibility answer uses the 32-bit edges, and the clamped ones only fill the rectangle.
  // With rows of 18 and the origin at 0, row 3000 has its top at 53982; cut to 16 bits that would
  // become -11554, while the clamp gives 32767.
  rect = Rect{port(top), port(left), port(bottom), port(right)};
  Rect frame;
  CalcPortFrameRect(frame);
  // An edge that only touches the frame does not count as showing.
  return IsValidCell(cell) && right > frame.left && left < frame.right && bottom > frame.top && top < frame.bottom;
}

void LTableView::RefreshCell(const STableCell& cell) {
  Rect r;
  // A cell out of sight needs no redraw, as DrawSelf paints it when it scrolls in.
  if (GetLocalCellRect(cell, r)) RefreshRect(r);
}

void LTableView::ScrollCellIntoFrame(const STableCell& cell) {
  if (!IsValidCell(cell)) return;
  int32_t l, t, r, b;
  GetImageCellBounds(cell, l, t, r, b);
  // The smallest move is chosen, and a cell already in view causes none. In a frame 100 high at
  // scroll 0, row 7 of 18-high rows spans 108 to 126, so dv is 26 and its bottom edge meets the
  // frame's.
  int32_t dh = 0, dv = 0;
  if (t < scrollPos_.v)
    dv = t - scrollPos_.v;
  else if (b > scrollPos_.v + frameSize_.height)
    dv = b - scrollPos_.v - frameSize_.height;
  // For a cell wider than the frame the smaller move wins, which keeps its left edge in view. In a
  // frame 80 wide at scroll 0, a cell from 100 to 200 moves by 100, not 120.
  if (l < scrollPos_.h)
    dh = l - scrollPos_.h;
  else if (r > scrollPos_.h + frameSize_.width)
    dh = std::min(l - scrollPos_.h, r - scrollPos_.h - frameSize_.width);
  if (dh || dv) ScrollPinnedImageBy(dh, dv, true);
}

void LTableView::PortToImagePoint(Point portPt, SPoint32& imagePt) const {
  SPoint32 origin = PortImageOrigin();
  // This undoes the addition of the origin in GetLocalCellRect.
  imagePt = {portPt.h - origin.h, portPt.v - origin.v};
}

void LTableView::DrawSelf() {
  Rect frame;
  CalcPortFrameRect(frame);
  FillThemeRect(frame, kThemeWhite);
  if (rows_ == 0 || cols_ == 0) return;
  SPoint32 topLeft{scrollPos_.h, scrollPos_.v};
  // The frame's far edges are exclusive, so the last visible point is one less.
  SPoint32 bottomRight{scrollPos_.h + frameSize_.width - 1, scrollPos_.v + frameSize_.height - 1};
  TableIndexT firstRow = std::max<TableIndexT>(1, geometry_->GetRowHitBy(topLeft));
  TableIndexT lastRow = geometry_->GetRowHitBy(bottomRight);
  // A hit of 0 means the frame reaches below the last row. Five rows of 18 end at 90, so in a
  // frame 200 high the point 199 hits none and drawing runs to row 5.
  if (lastRow == 0) lastRow = rows_;
  for (TableIndexT row = firstRow; row <= lastRow; ++row)
    for (TableIndexT col = 1; col <= cols_; ++col) {
      STableCell cell(row, col);
      Rect r;
      if (!GetLocalCellRect(cell, r)) continue;
      // The highlight fills the whole rectangle, so it has to come before the cell's content or it
      // would cover it.
      if (CellIsSelected(cell)) HiliteCell(cell, r);
      DrawCell(cell, r);
    }
}

void LTableView::HiliteCell(const STableCell&, const Rect& rect) {
  FillThemeRect(rect, IsActive() ? kThemeFacePressed : kThemeSelectionInactive);
}

void LTableView::DrawCell(const STableCell& cell, const Rect& rect) {
  // Plain cells show their bytes as text.
  char text[256];
  UInt32 size = sizeof text;
  GetCellData(cell, text, size);
  // GetCellData reports the cell's full length even if only 256 bytes were copied. Without this
  // cut the string would be built from memory past the buffer.
  size = std::min<UInt32>(size, sizeof text);
  Rect inner{rect.top, int16_t(rect.left + 3), rect.bottom, int16_t(rect.right - 3)};
  DrawThemeTextBox(std::string(text, size), inner, kThemeText, false);
}

bool LTableView::ClickSelect(const STableCell& cell, const SMouseDownEvent& event) {
  // The selection is already updated when ClickCell runs. An override that answers false keeps the
  // click from going on to it.
  if (selector_) selector_->ClickSelect(cell, event);
  return true;
}

void LTableView::ClickSelf(const SMouseDownEvent& event) {
  SPoint32 imagePt;
  PortToImagePoint(event.wherePort, imagePt);
  STableCell cell;
  // The point must be in image coordinates, since the geometry knows nothing of scrolling. A click
  // beyond the cells clears the selection.
  if (GetCellHitBy(imagePt, cell)) {
    if (ClickSelect(cell, event)) ClickCell(cell, event);
  } else {
    UnselectAllCells();
  }
}

namespace {

// A constructor has no address to hand over, so each instance of this template gives the registrar
// a plain function that builds one class.
template <typename T>
LPane* Make(LStream* stream) {
  return new T(stream);
}

}  // namespace

void RegisterTableClasses() {
  std::vector<StreamField> fields = ViewStreamFields();
  // The two fields are appended to the view's own in the order the stream constructor reads them:
  // column width, then row height. Changing one order means changing the other. The defaults match
  // those of the constructor that takes no stream.
  fields.insert(fields.end(), {{"colwidth", FieldType::kInt16, "100"}, {"rowheight", FieldType::kInt16, "18"}});
  URegistrar::RegisterClass({FourCC("tabv"), Make<LTableView>, fields, 200, 120});
  URegistrar::RegisterClass({FourCC("otab"), Make<LOutlineTable>, fields, 200, 120});
}
