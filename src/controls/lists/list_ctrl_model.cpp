// The list control's model: cell texts, rows and their storage, column
// widths and cell geometry by view kind, item, column and style
// operations, sorted insertion and sorting.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/lists/list_ctrl.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_stream.h"

namespace {

// One answer shared by the whole process, not one per list. SendDirect clears it, broadcasts and
// then reads it, so a listener replies by calling SetListDrawAnswer before it returns.
int32_t gDrawAnswer = 0;

// Side of the square icon view cell. Drawing bounds, hit testing, table size and key movement all
// divide by it, so they stay in step through this one constant.
constexpr int32_t kIconCell = 64;

// Copies at most `limit` bytes of a text into a length-prefixed string.
void ToPString(const char* text, size_t limit, unsigned char* out) {
  // The length has to fit the single byte at out[0], so limit may not exceed 255. The buffer needs
  // limit + 1 bytes, and no terminating zero is written.
  const size_t n = std::min(std::strlen(text), limit);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text, n);
}

}  // namespace

int32_t GetListDrawAnswer() { return gDrawAnswer; }
void SetListDrawAnswer(int32_t answer) { gDrawAnswer = answer; }

// Cells ----------------------------------------------------------------------

void LCLC_CellData::SetText(const char* utf8) {
  // Null counts as an empty text, so a cell can be cleared with either.
  if (!utf8) utf8 = "";
  const size_t n = std::strlen(utf8);
  if (!text || n + 1 > capacity) {
    // Rounds up to a multiple of 32 that still has room for the terminating zero: 31 bytes of text
    // give 32, 32 bytes give 64. Shorter texts later reuse the buffer. Growing frees the old one,
    // so pointers into it end here.
    capacity = uint32_t((n + 32) & ~size_t(31));
    text = std::make_unique<char[]>(capacity);
  }
  std::memcpy(text.get(), utf8, n + 1);
}

// Geometry -------------------------------------------------------------------

LCLCMixedGeometry::LCLCMixedGeometry(LCustomListCtrl* list, UInt16 defaultWidth, UInt16 rowHeight)
    : LTableGeometry(list), list_(list), rowHeight_(rowHeight), defaultWidth_(defaultWidth) {}

// Columns count from 1, while widths_ counts from 0. Icon view answers the fixed cell size for
// whatever column is asked, and a column that does not exist is 0 wide in the other views.
UInt16 LCLCMixedGeometry::GetColWidth(TableIndexT col) const {
  if (list_->ViewKind() == kLCLCIconView) return kIconCell;
  if (col < 1 || col > widths_.size()) return 0;
  return widths_[col - 1];
}

// The range is inclusive and is refused as a whole if part of it lies outside the existing
// columns, so a column must be inserted before its width can be set.
void LCLCMixedGeometry::SetColWidth(UInt16 width, TableIndexT fromCol, TableIndexT toCol) {
  if (toCol < fromCol || fromCol < 1 || toCol > widths_.size()) return;
  for (TableIndexT c = fromCol; c <= toCol; ++c) widths_[c - 1] = width;
}

UInt16 LCLCMixedGeometry::GetRowHeight(TableIndexT) const {
  return list_->ViewKind() == kLCLCIconView ? UInt16(kIconCell) : rowHeight_;
}

// All rows share one height, so the row range is ignored.
void LCLCMixedGeometry::SetRowHeight(UInt16 height, TableIndexT, TableIndexT) {
  if (height == rowHeight_) return;
  rowHeight_ = height;
  // Icon cells do not depend on the row height, so in that view the new value is just stored.
  // Elsewhere the vertical scroll unit must change with it to keep scrolling by whole rows.
  if (list_->ViewKind() != kLCLCIconView) {
    SPoint32 unit;
    list_->GetScrollUnit(unit);
    unit.v = height;
    list_->SetScrollUnit(unit);
    list_->Refresh();
  }
}

// New columns start at the default width. An afterCol of 0 puts them in front, and one past the
// end appends them.
void LCLCMixedGeometry::InsertCols(UInt32 count, TableIndexT afterCol) {
  afterCol = std::min<TableIndexT>(afterCol, TableIndexT(widths_.size()));
  widths_.insert(widths_.begin() + afterCol, count, defaultWidth_);
}

// A count that runs past the last column is cut off there; a starting column outside the table
// removes nothing.
void LCLCMixedGeometry::RemoveCols(UInt32 count, TableIndexT fromCol) {
  if (fromCol < 1 || fromCol > widths_.size()) return;
  const size_t end = std::min<size_t>(widths_.size(), size_t(fromCol - 1) + count);
  widths_.erase(widths_.begin() + (fromCol - 1), widths_.begin() + ptrdiff_t(end));
}

// Works out a cell's place in image coordinates for the current view. Rows count from 1 and must
// not be 0 here, since r - 1 is used throughout. GetRowHitBy is the inverse and has to change
// together with this.
void LCLCMixedGeometry::GetImageCellBounds(const STableCell& cell, int32_t& left, int32_t& top, int32_t& right,
                                           int32_t& bottom) const {
  // Zeroed first, so the early returns below leave an empty rectangle for columns that the icon
  // and list layouts do not show.
  left = top = right = bottom = 0;
  SDimension16 frame;
  list_->GetFrameSize(frame);
  const TableIndexT r = cell.row;
  switch (list_->ViewKind()) {
    case kLCLCReportView: {
      top = rowHeight_ * int32_t(r - 1);
      bottom = top + rowHeight_;
      for (TableIndexT c = 1; c < cell.col; ++c) left += GetColWidth(c);
      right = left + GetColWidth(cell.col);
      break;
    }
    case kLCLCIconView: {
      if (cell.col != 1) return;
      // Items fill lines from left to right. With a frame 200 wide, 3 cells fit; row 5 then has (5
      // - 1) % 3 = 1 and (5 - 1) / 3 = 1, so its left and top are both 64. The minimum of 1 avoids
      // dividing by zero in a narrow frame.
      const int32_t perLine = std::max(1, frame.width / kIconCell);
      left = int32_t((r - 1) % perLine) * kIconCell;
      top = int32_t((r - 1) / perLine) * kIconCell;
      right = left + kIconCell;
      bottom = top + kIconCell;
      break;
    }
    default: {
      if (cell.col != 1) return;
      // Items run down first and then start a new column as wide as column 1. With a frame 120
      // high and rows of 18, 6 fit; row 8 lands in the second column at top 18.
      const int32_t perColumn = std::max(1, frame.height / std::max<int32_t>(1, rowHeight_));
      const int32_t w1 = GetColWidth(1);
      left = int32_t((r - 1) / perColumn) * w1;
      top = int32_t((r - 1) % perColumn) * rowHeight_;
      right = left + w1;
      bottom = top + rowHeight_;
      break;
    }
  }
}

// Turns an image point into a row number, with 0 for no row. The number is not checked against the
// row count, so a point below the last item gives a row that does not exist.
TableIndexT LCLCMixedGeometry::GetRowHitBy(const SPoint32& p) const {
  if (p.h < 0 || p.v < 0) return 0;
  SDimension16 frame;
  list_->GetFrameSize(frame);
  switch (list_->ViewKind()) {
    case kLCLCReportView:
      return TableIndexT(p.v / std::max<int32_t>(1, rowHeight_) + 1);
    case kLCLCIconView: {
      const int32_t perLine = std::max(1, frame.width / kIconCell);
      // The strip to the right of the last whole cell belongs to no item. Without this test its
      // points would count as the first cell of the next line. For 3 cells per line, point (70,
      // 70) gives 1 + 3 * 1 + 1 = row 5.
      if (p.h >= perLine * kIconCell) return 0;
      return TableIndexT(p.h / kIconCell + perLine * (p.v / kIconCell) + 1);
    }
    default: {
      const int32_t perColumn = std::max(1, frame.height / std::max<int32_t>(1, rowHeight_));
      const int32_t w1 = std::max<int32_t>(1, GetColWidth(1));
      // The leftover strip under the last whole row is excluded, as otherwise it would be taken
      // for the top of the next column.
      if (p.v >= perColumn * rowHeight_) return 0;
      return TableIndexT(perColumn * (p.h / w1) + p.v / rowHeight_ + 1);
    }
  }
}

TableIndexT LCLCMixedGeometry::GetColHitBy(const SPoint32& p) const {
  // Icon and list views show column 1 alone, so a hit there cannot mean another column.
  if (list_->ViewKind() != kLCLCReportView) return 1;
  int32_t left = 0;
  for (TableIndexT c = 1; c <= widths_.size(); ++c) {
    const int32_t right = left + widths_[c - 1];
    if (left < p.h && p.h < right) return c;
    left = right;
  }
  return 0;
}

// Gives the size of the whole image, using the same cells per line or per column as
// GetImageCellBounds, so that the last item lies inside it.
void LCLCMixedGeometry::GetTableDimensions(UInt32& width, UInt32& height) const {
  SDimension16 frame;
  list_->GetFrameSize(frame);
  TableIndexT rows = 0, cols = 0;
  list_->GetTableSize(rows, cols);
  switch (list_->ViewKind()) {
    case kLCLCReportView: {
      UInt32 sum = 0;
      for (UInt16 w : widths_) sum += w;
      // Capped at the frame width, so in report view the image is never wider than the frame.
      width = std::min<UInt32>(sum, UInt32(std::max<int16_t>(0, frame.width)));
      height = UInt32(rowHeight_) * rows;
      break;
    }
    case kLCLCIconView: {
      const UInt32 perLine = UInt32(std::max(1, frame.width / kIconCell));
      width = perLine * kIconCell;
      // Rounds up to count a partly filled last line: 7 rows at 3 per line make (7 + 2) / 3 = 3
      // lines, 192 high.
      height = (rows + perLine - 1) / perLine * kIconCell;
      break;
    }
    default: {
      const UInt32 perColumn = UInt32(std::max(1, frame.height / std::max<int32_t>(1, rowHeight_)));
      height = rowHeight_ * perColumn;
      // The same rounding up, sideways: 13 rows at 6 per column need 3 columns. Without table
      // columns there is nothing to show and the width is 0.
      width = cols ? GetColWidth(1) * ((rows + perColumn - 1) / perColumn) : 0;
      break;
    }
  }
}

// Storage --------------------------------------------------------------------

LCustomListCtrlStorage::~LCustomListCtrlStorage() = default;

// Takes a row number from 1 and answers null outside the table. Callers that add 1 to a negative
// index therefore get null as well, as the value becomes 0 or very large.
LCLC_RowData* LCustomListCtrlStorage::Row(TableIndexT row) const {
  return row >= 1 && row <= rows_.size() ? rows_[row - 1].get() : nullptr;
}

// Looks at the row's own cell vector and not at the table's column count, so a row with fewer
// cells answers null instead of reading past its end.
LCLC_CellData* LCustomListCtrlStorage::Cell(const STableCell& cell) const {
  LCLC_RowData* row = Row(cell.row);
  if (!row || cell.col < 1 || cell.col > row->cells.size()) return nullptr;
  return row->cells[cell.col - 1].get();
}

// Here data is the text pointer itself, and size serves as a tag that says so: it must equal the
// size of a pointer, not the length of the text.
void LCustomListCtrlStorage::SetCellData(const STableCell& cell, const void* data, UInt32 size) {
  if (size != sizeof(const char*)) return;
  if (LCLC_CellData* c = Cell(cell)) c->SetText(static_cast<const char*>(data));
}

// Hands out a pointer to the stored cell, not a copy of its text. The incoming size is not looked
// at, so the caller must provide room for a pointer. A missing cell gives a null pointer with the
// size still set.
void LCustomListCtrlStorage::GetCellData(const STableCell& cell, void* data, UInt32& size) const {
  size = 0;
  if (!data) return;
  size = sizeof(LCLC_CellData*);
  *static_cast<LCLC_CellData**>(data) = Cell(cell);
}

void LCustomListCtrlStorage::InsertRows(UInt32 count, TableIndexT afterRow, const void* data, UInt32 size) {
  afterRow = std::min<TableIndexT>(afterRow, TableIndexT(rows_.size()));
  TableIndexT rows = 0, cols = 0;
  // The column count comes from the table, so each new row gets one cell for every column the
  // table has at this moment.
  table_->GetTableSize(rows, cols);
  // A block of another size is ignored and the rows start out blank.
  const auto* record = size == sizeof(LCLC_InsertRecord) ? static_cast<const LCLC_InsertRecord*>(data) : nullptr;
  std::vector<std::unique_ptr<LCLC_RowData>> fresh;
  // The rows are built aside and moved in with one insert. The rows behind them shift once, and a
  // failed allocation while building leaves the storage as it was.
  fresh.reserve(count);
  for (UInt32 i = 0; i < count; ++i) {
    auto row = std::make_unique<LCLC_RowData>();
    for (TableIndexT c = 0; c < cols; ++c) row->cells.push_back(std::make_unique<LCLC_CellData>());
    if (record) {
      row->image = int32_t(record->image);
      row->indent = int32_t(record->indent);
      row->value = record->value;
      row->check = int32_t(record->check);
      // The record's text goes to the first column. If the table has no columns yet the text is
      // dropped, while image, indent, value and check are kept.
      if (!row->cells.empty()) row->cells[0]->SetText(record->text);
    }
    fresh.push_back(std::move(row));
  }
  rows_.insert(rows_.begin() + afterRow, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

void LCustomListCtrlStorage::InsertCols(UInt32 count, TableIndexT afterCol, const void* data, UInt32 size) {
  // As in SetCellData, data is the text itself when size equals a pointer's size. Each new cell in
  // each row receives its own copy.
  const char* text = size == sizeof(const char*) ? static_cast<const char*>(data) : nullptr;
  for (auto& row : rows_) {
    const TableIndexT at = std::min<TableIndexT>(afterCol, TableIndexT(row->cells.size()));
    for (UInt32 i = 0; i < count; ++i) {
      auto cell = std::make_unique<LCLC_CellData>();
      if (text) cell->SetText(text);
      row->cells.insert(row->cells.begin() + at + i, std::move(cell));
    }
  }
}

void LCustomListCtrlStorage::RemoveRows(UInt32 count, TableIndexT fromRow) {
  // Rows first up to, but not including, end are removed. From row 2 with a count of 3 in a table
  // of 10, end is 5 and rows 2 to 4 go.
  const size_t first = std::max<TableIndexT>(fromRow, 1);
  const size_t end = std::min<size_t>(size_t(fromRow) + count, rows_.size() + 1);
  if (end <= first) return;
  rows_.erase(rows_.begin() + ptrdiff_t(first - 1), rows_.begin() + ptrdiff_t(end - 1));
}

void LCustomListCtrlStorage::RemoveCols(UInt32 count, TableIndexT fromCol) {
  if (fromCol < 1) return;
  for (auto& row : rows_) {
    // Rows are checked one by one, as each holds its own cells; a row too short for the range is
    // passed over.
    if (fromCol > row->cells.size()) continue;
    const size_t end = std::min<size_t>(row->cells.size(), size_t(fromCol - 1) + count);
    row->cells.erase(row->cells.begin() + (fromCol - 1), row->cells.begin() + ptrdiff_t(end));
  }
}

void LCustomListCtrlStorage::GetStorageSize(TableIndexT& rows, TableIndexT& cols) const {
  TableIndexT r = 0;
  table_->GetTableSize(r, cols);
  rows = TableIndexT(rows_.size());
  // Cells live inside the rows, so without rows the storage holds no columns either, whatever the
  // table says.
  if (rows == 0) cols = 0;
}

// Construction ---------------------------------------------------------------

namespace {

LPane* MakeTitles(LStream* stream) { return new LCLCTitles(stream); }
LPane* MakeList(LStream* stream) { return new LCustomListCtrl(stream); }

// Hands keys to the list's selection movement before the list sees them.
class LCLCKeySelector : public LAttachment {
 public:
  explicit LCLCKeySelector(LCustomListCtrl* list) : LAttachment(msg_KeyPress, true), list_(list) {}

 protected:
  void ExecuteSelf(MessageT, void* ioParam) override;

 private:
  LCustomListCtrl* list_;
};

void LCLCKeySelector::ExecuteSelf(MessageT, void* ioParam) {
  // Starts by letting the key through to the list. It is withheld at the end if it moved the
  // selection; otherwise the list would handle the same key again.
  SetExecuteHost(true);
  const auto* event = static_cast<const EventRecord*>(ioParam);
  // While a cell is being edited, keys must not move the selection.
  if (!event || list_->IsEditing()) return;
  const uint8_t ch = uint8_t(event->message & charCodeMask);
  const bool extend = (event->modifiers & kLCLCShiftKey) != 0;
  SDimension16 frame;
  list_->GetFrameSize(frame);
  const int32_t rowHeight = std::max<int32_t>(1, list_->GetListRowHeight());
  // Counts the whole rows that fit in the frame, at least 1 so that a paging key still moves in a
  // very low frame.
  const int32_t page = std::max(1, frame.height / rowHeight);
  int32_t up = 0, down = 0;
  switch (list_->ViewKind()) {
    // 0x1C and 0x1D have no meaning in this view and go on to the list.
    case kLCLCReportView:
      if (ch == 0x0B) up = page;
      if (ch == 0x0C) down = page;
      if (ch == 0x1E) up = 1;
      if (ch == 0x1F) down = 1;
      break;
    case kLCLCIconView: {
      // Must match the cells per line in LCLCMixedGeometry. Moving by that number of items lands
      // in the same place one line away.
      const int32_t line = std::max(1, frame.width / kIconCell);
      if (ch == 0x0B || ch == 0x1E) up = line;
      if (ch == 0x0C || ch == 0x1F) down = line;
      if (ch == 0x1C) up = 1;
      if (ch == 0x1D) down = 1;
      break;
    }
    default:
      // Items run down the columns here, so moving by a full column of items reaches the neighbour
      // at the side, and a page and a sideways step are the same.
      if (ch == 0x0B || ch == 0x1C) up = page;
      if (ch == 0x0C || ch == 0x1D) down = page;
      if (ch == 0x1E) up = 1;
      if (ch == 0x1F) down = 1;
      break;
  }
  if (up) list_->MoveSelectionUp(up, extend);
  if (down) list_->MoveSelectionDown(down, extend);
  if (up || down) SetExecuteHost(false);
}

}  // namespace

// The last three fields are the ones the stream constructor reads. Their order and their sizes of
// 32, 16 and 32 bits must agree with it, or the values read will be shifted.
ClassInfo ListCtrlClassInfo() {
  ClassInfo info;
  info.classID = FourCC("CLCt");
  info.creator = MakeList;
  info.fields = ViewStreamFields();
  info.fields.insert(info.fields.end(), {{"colwidth", FieldType::kInt16, "100"},
                                         {"rowheight", FieldType::kInt16, "18"},
                                         {"listRowHeight", FieldType::kInt32, "18"},
                                         {"textTraits", FieldType::kInt16, "0"},
                                         {"style", FieldType::kInt32, "1"}});
  info.defaultWidth = 200;
  info.defaultHeight = 120;
  return info;
}

// The base class takes its part of the stream first; the list's own fields follow it. The initial
// values below match no particular record and are replaced by the reads.
LCustomListCtrl::LCustomListCtrl(LStream* stream)
    : LTableView(stream), LCommander(LCommander::GetDefaultCommander()), CToolTipMixIn(this) {
  int32_t rowHeight = 18;
  int16_t traits = 0;
  uint32_t style = 0;
  *stream >> rowHeight >> traits >> style;
  Init(rowHeight, traits, style);
}

LCustomListCtrl::LCustomListCtrl(const SPaneInfo& pane, const SViewInfo& view, LCommander* super, uint32_t style)
    : LTableView(pane, view), LCommander(super), CToolTipMixIn(this) {
  Init(18, 0, style);
}

void LCustomListCtrl::Init(int32_t rowHeight, int16_t traitsID, uint32_t style) {
  // The titles class is registered by the first list made. The lookup keeps later lists from
  // registering it again.
  if (!URegistrar::Find(FourCC("clcT"))) {
    ClassInfo titles;
    titles.classID = FourCC("clcT");
    titles.creator = MakeTitles;
    titles.fields = ViewStreamFields();
    URegistrar::RegisterClass(titles);
  }
  // Heights from 1 to 100 are accepted; anything else becomes 18. This must come before the
  // geometry and the scroll unit, which both take the corrected value.
  rowHeight_ = rowHeight > 0 && rowHeight < 101 ? rowHeight : 18;
  traitsID_ = traitsID;
  style_ = style;
  // The 20 is the width of a newly inserted column until it is given another. The three helpers
  // are handed to the table below, and this class keeps its own pointers to use them directly.
  geometry_ = new LCLCMixedGeometry(this, 20, UInt16(rowHeight_));
  selector_ = new LCLCSelector(this);
  storage_ = new LCustomListCtrlStorage(this);
  SetTableGeometry(geometry_);
  SetTableSelector(selector_);
  SetTableStorage(storage_);
  AddAttachment(new LCLCKeySelector(this));
  SetScrollUnit(SPoint32{20, rowHeight_});
  if (style_ & kLCLCFocusFrame) {
    frame_ = new CTableFrame(this, this);
    frame_->Show();
  }
}

// The frame, edit field and titles hold on to the list, so each is told that it is going before it
// is deleted or let go.
LCustomListCtrl::~LCustomListCtrl() {
  if (frame_) {
    frame_->TableGone();
    delete frame_;
    frame_ = nullptr;
  }
  if (editField_) {
    editField_->ListGone();
    editField_->Hide();
    delete editField_;
    editField_ = nullptr;
  }
  if (titles_) {
    titles_->ListGone();
    titles_->RemoveListener(this);
    titles_ = nullptr;  // its superview deletes it
  }
}

// Items ----------------------------------------------------------------------

int32_t LCustomListCtrl::InsertItem(int32_t index, const char* text, int32_t image, int32_t indent, uint32_t state,
                                    uint32_t stateMask, intptr_t value) {
  // Indexes from outside count from 0, table rows from 1. An index of 0 thus inserts after row 0,
  // in front, and one equal to the count appends.
  index = std::clamp<int32_t>(index, 0, GetItemCount());
  LCLC_InsertRecord record;
  record.text = text ? text : "";
  record.image = image;
  record.indent = indent;
  record.value = value;
  record.check = 0;
  InsertRows(1, TableIndexT(index), &record, sizeof record, redraw_);
  // Sorted insertion may have put the row elsewhere: its state and the
  // answer follow the row.
  const int32_t at = int32_t(lastInserted_) - 1;
  SetItemState(at, state, stateMask);
  return at;
}

// Passes no record, so the sort styles do not apply and the rows stay at the clamped index that is
// returned.
int32_t LCustomListCtrl::InsertEmptyRows(int32_t index, int32_t count) {
  index = std::clamp<int32_t>(index, 0, GetItemCount());
  if (count > 0) InsertRows(UInt32(count), TableIndexT(index), nullptr, 0, redraw_);
  return index;
}

// Sets room aside for n more rows on top of those present, without changing the row count.
void LCustomListCtrl::ReserveRows(int32_t n) {
  if (n > 0) storage_->Rows().reserve(storage_->Rows().size() + size_t(n));
}

int LCustomListCtrl::DeleteItem(int32_t index) {
  if (index >= 0) RemoveRows(1, TableIndexT(index) + 1, true);
  return 1;
}

int LCustomListCtrl::DeleteAllItems() {
  // Rows are removed without being refreshed one by one; a single refresh follows if drawing is
  // on.
  RemoveRows(rows_, 1, false);
  if (redraw_) Refresh();
  return 1;
}

void LCustomListCtrl::RefreshRow(TableIndexT row) {
  for (TableIndexT c = 1; c <= cols_; ++c) RefreshCell(STableCell(row, c));
}

// Answers 1 even if the cell does not exist, so the result does not tell whether a text was
// stored.
int LCustomListCtrl::SetItemText(int32_t index, int32_t column, const char* text) {
  const STableCell cell(TableIndexT(index) + 1, TableIndexT(column) + 1);
  if (index < 0 || column < 0) return 1;
  if (LCLC_CellData* c = storage_->Cell(cell)) {
    c->SetText(text);
    if (redraw_) RefreshCell(cell);
  }
  return 1;
}

const char* LCustomListCtrl::GetItemText(int32_t index, int32_t column) const {
  if (index < 0 || column < 0) return "";
  const LCLC_CellData* c = storage_->Cell(STableCell(TableIndexT(index) + 1, TableIndexT(column) + 1));
  return c ? c->Text() : "";
}

int32_t LCustomListCtrl::GetItemTextCopy(int32_t index, int32_t column, char* buffer, int32_t size) const {
  if (!buffer || size < 1) return 0;
  const char* text = GetItemText(index, column);
  // Keeps one byte more than the terminating zero needs: a size of 10 copies at most 8 bytes, and
  // a size of 1 or 2 gives an empty text.
  const int32_t n = std::min<int32_t>(int32_t(std::strlen(text)), std::max(0, size - 2));
  std::memcpy(buffer, text, size_t(n));
  buffer[n] = 0;
  return n;
}

int LCustomListCtrl::SetItemData(int32_t index, intptr_t value) {
  LCLC_RowData* row = storage_->Row(TableIndexT(index) + 1);
  if (index < 0 || !row) return 0;
  row->value = value;
  if (redraw_) RefreshRow(TableIndexT(index) + 1);
  return 1;
}

intptr_t LCustomListCtrl::GetItemData(int32_t index) const {
  const LCLC_RowData* row = index >= 0 ? storage_->Row(TableIndexT(index) + 1) : nullptr;
  return row ? row->value : 0;
}

// Answers 0 for a missing row. A row that already has the value counts as success but is not
// redrawn.
int LCustomListCtrl::SetCheck(int32_t index, int32_t check) {
  LCLC_RowData* row = index >= 0 ? storage_->Row(TableIndexT(index) + 1) : nullptr;
  if (!row) return 0;
  if (row->check == check) return 1;
  row->check = check;
  if (redraw_) RefreshCell(STableCell(TableIndexT(index) + 1, 1));
  return 1;
}

int32_t LCustomListCtrl::GetCheck(int32_t index) const {
  const LCLC_RowData* row = index >= 0 ? storage_->Row(TableIndexT(index) + 1) : nullptr;
  return row ? row->check : 0;
}

uint32_t LCustomListCtrl::GetItemState(int32_t index, uint32_t mask) const {
  const LCLC_RowData* row = index >= 0 ? storage_->Row(TableIndexT(index) + 1) : nullptr;
  return row ? row->state & mask : 0;
}

// Changes the state bits named in mask, and reports and redraws only on a real difference. The
// result tells whether something changed, which SetItem relies on.
bool LCustomListCtrl::SetItemState(int32_t index, uint32_t state, uint32_t mask) {
  if (mask == 1 || index < 0) return false;
  LCLC_RowData* row = storage_->Row(TableIndexT(index) + 1);
  if (!row || (mask & state) == (mask & row->state)) return false;
  // The others are deselected before this row is selected, and each sends its own notification
  // first. The nested calls pass a state of 0, so they skip this block and the recursion ends
  // after one level.
  if ((mask & state & kLCLCSelected) && IsSingleSelection()) {
    for (TableIndexT r = 1; r <= rows_; ++r)
      if (int32_t(r) - 1 != index && (storage_->Row(r)->state & kLCLCSelected))
        SetItemState(int32_t(r) - 1, 0, kLCLCSelected);
  }
  const uint32_t old = row->state;
  // Bits outside the mask keep their old value: old 101 with mask 011 and state 010 gives 110 in
  // binary.
  row->state = (mask & state) | (~mask & old);
  if (redraw_) RefreshRow(TableIndexT(index) + 1);
  if (mask & kLCLCSelected) {
    LCLC_Notify notify;
    // The notification carries the index from 0, then the new state and the old one, so listeners
    // can tell a selection from a deselection.
    notify.w[3] = index;
    notify.w[5] = intptr_t(row->state);
    notify.w[6] = intptr_t(old);
    BroadcastMessage(msg_LCLCSelectionChanged, &notify);
  }
  return true;
}

// Takes a row from 1 and changes that row alone. Unlike SetItemState it leaves other selected rows
// as they are and refreshes without looking at redraw_.
bool LCustomListCtrl::SetRowSelected(TableIndexT row, bool selected) {
  LCLC_RowData* data = storage_->Row(row);
  if (!data || ((data->state & kLCLCSelected) != 0) == selected) return false;
  const uint32_t old = data->state;
  data->state = selected ? old | kLCLCSelected : old & ~kLCLCSelected;
  RefreshRow(row);
  LCLC_Notify notify;
  notify.w[3] = intptr_t(row) - 1;
  notify.w[5] = intptr_t(data->state);
  notify.w[6] = intptr_t(old);
  BroadcastMessage(msg_LCLCSelectionChanged, &notify);
  return true;
}

// Text belongs to the cell; image, indent, state and value belong to the row, whichever subItem is
// named. Answers 1 only if something differed.
int LCustomListCtrl::SetItem(const LCLC_Item& item) {
  if (item.item < 0 || item.subItem < 0) return 0;
  const STableCell cell(TableIndexT(item.item) + 1, TableIndexT(item.subItem) + 1);
  LCLC_RowData* row = storage_->Row(cell.row);
  LCLC_CellData* c = storage_->Cell(cell);
  if (!row || !c) return 0;
  bool changed = false;
  if ((item.mask & kLCLCMaskText) && item.text && std::strcmp(item.text, c->Text()) != 0) {
    c->SetText(item.text);
    changed = true;
  }
  if ((item.mask & kLCLCMaskImage) && row->image != item.image) {
    row->image = item.image;
    changed = true;
  }
  // The indent has no mask bit and is applied on each call, so a caller must fill it in even when
  // changing something else. GetItem returns it the same way, without a bit.
  if (row->indent != item.indent) {
    row->indent = item.indent;
    changed = true;
  }
  if ((item.mask & kLCLCMaskState) && SetItemState(item.item, item.state, item.stateMask)) changed = true;
  if ((item.mask & kLCLCMaskValue) && row->value != item.value) {
    row->value = item.value;
    changed = true;
  }
  if (changed && redraw_) RefreshCell(cell);
  return changed ? 1 : 0;
}

int LCustomListCtrl::GetItem(LCLC_Item& item) const {
  if (item.item < 0 || item.subItem < 0) return 0;
  const STableCell cell(TableIndexT(item.item) + 1, TableIndexT(item.subItem) + 1);
  const LCLC_RowData* row = storage_->Row(cell.row);
  const LCLC_CellData* c = storage_->Cell(cell);
  if (!row || !c) return 0;
  if ((item.mask & kLCLCMaskText) && item.text && item.textMax > 0) {
    // textMax counts the terminating zero: 8 allows 7 bytes of text. The caller provides the
    // buffer, and stateMask must be set before state is asked for.
    const size_t n = std::min(std::strlen(c->Text()), size_t(item.textMax - 1));
    std::memcpy(item.text, c->Text(), n);
    item.text[n] = 0;
  }
  if (item.mask & kLCLCMaskImage) item.image = row->image;
  if (item.mask & kLCLCMaskState) item.state = row->state & item.stateMask;
  if (item.mask & kLCLCMaskValue) item.value = row->value;
  item.indent = row->indent;
  return 1;
}

bool LCustomListCtrl::GetItemRect(int32_t index, Rect& rect) const { return GetSubItemRect(index, 0, rect); }

bool LCustomListCtrl::GetSubItemRect(int32_t index, int32_t column, Rect& rect) const {
  if (index < 0 || column < 0) return false;
  const STableCell cell(TableIndexT(index) + 1, TableIndexT(column) + 1);
  if (!IsValidCell(cell)) return false;
  GetLocalCellRect(cell, rect);
  return true;
}

// Takes a point in port coordinates and answers the item index, or -1. On a miss item and subItem
// keep what the caller put there, so the result or flags must be checked first.
int32_t LCustomListCtrl::HitTest(LCLC_HitTest& record) const {
  SPoint32 image;
  PortToImagePoint(record.point, image);
  STableCell cell;
  if (GetCellHitBy(image, cell)) {
    record.flags = 14;
    record.item = int32_t(cell.row) - 1;
    record.subItem = int32_t(cell.col) - 1;
    return record.item;
  }
  record.flags = 1;
  return -1;
}

int LCustomListCtrl::EnsureVisible(int32_t index) {
  if (index >= 0) ScrollCellIntoFrame(STableCell(TableIndexT(index) + 1, 1));
  UpdatePort();
  return 1;
}

// A position is a row number from 1, which leaves 0 free to mean that nothing is selected. The
// loops over rows_ rely on the storage holding exactly that many rows, as Row's answer is used
// unchecked.
int32_t LCustomListCtrl::GetFirstSelectedItemPosition() const {
  for (TableIndexT r = 1; r <= rows_; ++r)
    if (storage_->Row(r)->state & kLCLCSelected) return int32_t(r);
  return 0;
}

// With rows 2 and 5 selected, the walk starts at position 2, answers index 1 and moves to 5, then
// answers 4 and sets 0. Passing 0 in again starts over from the first row.
int32_t LCustomListCtrl::GetNextSelectedItem(int32_t& position) const {
  for (TableIndexT r = TableIndexT(std::max(position, 1)); r <= rows_; ++r) {
    if (!(storage_->Row(r)->state & kLCLCSelected)) continue;
    // The position ends the walk on the call that answers the last
    // selected row, so a loop "while (position)" never sees -1.
    position = 0;
    for (TableIndexT next = r + 1; next <= rows_; ++next)
      if (storage_->Row(next)->state & kLCLCSelected) {
        position = int32_t(next);
        break;
      }
    return int32_t(r) - 1;
  }
  position = 0;
  return -1;
}

int32_t LCustomListCtrl::GetSelectedCount() const {
  int32_t n = 0;
  for (TableIndexT r = 1; r <= rows_; ++r) n += (storage_->Row(r)->state & kLCLCSelected) ? 1 : 0;
  return n;
}

// Bits are removed before others are added, so one named in both ends up set. Turning on a sort
// style does not reorder rows already there.
int LCustomListCtrl::ModifyStyle(uint32_t remove, uint32_t add) {
  const uint32_t oldView = ViewKind();
  style_ = (style_ & ~remove) | add;
  if (ViewKind() != oldView) {
    // The scroll bars come first because they settle the frame size, from which the icon and list
    // layouts derive their cells per line or column.
    LayOutScrollBars();
    UpdateTitlePane();
    LayOutTable();
  }
  return 1;
}

// Keeps just the pointer, in one of three slots numbered 0 to 2; the image list must outlive its
// use here.
int LCustomListCtrl::SetImageList(CImageList* list, uint32_t kind) {
  if (kind > 2) return 0;
  images_[kind] = list;
  return 1;
}

// A count of 0 or less clears the tab stops, and positions may then be null.
int LCustomListCtrl::SetTabStops(int32_t count, const int32_t* positions) {
  tabStops_.assign(positions, positions + std::max(0, count));
  return 1;
}

// The comparison receives the values stored with the two items, not their indexes, plus the
// caller's own value. Items that compare equal keep their order.
int LCustomListCtrl::SortItems(LCLCCompareFunc compare, intptr_t value) {
  if (!compare) return 1;
  const bool wasBroadcasting = IsBroadcasting();
  // Clearing and restoring the selection would otherwise reach listeners as changes, though the
  // same items stay selected.
  StopBroadcasting();
  // The selection follows the items, not the positions they leave.
  std::vector<LCLC_RowData*> selected;
  // Remembers the rows by address. Sorting moves the owning pointers and not the rows themselves,
  // so the addresses still identify them afterwards. This has to happen before the selection is
  // cleared.
  for (auto& row : storage_->Rows())
    if (row->state & kLCLCSelected) selected.push_back(row.get());
  selector_->UnselectAllCells();
  auto& rows = storage_->Rows();
  std::stable_sort(rows.begin(), rows.end(),
                   [compare, value](const auto& a, const auto& b) { return compare(a->value, b->value, value) < 0; });
  if (redraw_) Refresh();
  for (TableIndexT r = 1; r <= rows.size(); ++r)
    if (std::find(selected.begin(), selected.end(), rows[r - 1].get()) != selected.end()) SelectCell(STableCell(r, 1));
  if (wasBroadcasting) StartBroadcasting();
  return 1;
}

int32_t LCustomListCtrl::InsertColumn(int32_t index, const char* heading, int32_t, int32_t width, int32_t,
                                      bool noRelayout) {
  index = std::clamp<int32_t>(index, 0, GetColumnCount());
  // The column must exist before its width is set, since SetColWidth ignores columns that are not
  // there.
  LTableView::InsertCols(1, TableIndexT(index), nullptr, 0, false);
  if (width == -1) {
    SDimension16 frame;
    // A width of -1 asks for the frame's width plus one: a frame of 200 gives 201.
    GetFrameSize(frame);
    width = frame.width + 1;
  }
  geometry_->SetColWidth(UInt16(std::clamp(width, 0, 0xFFFF)), TableIndexT(index) + 1, TableIndexT(index) + 1);
  // The titles run parallel to the table's columns, so each insertion or removal of a column must
  // be made in both.
  titles_text_.insert(titles_text_.begin() + index, heading ? heading : "");
  LayOutTable();
  // noRelayout holds back just the title pane, so that several columns can be added and the pane
  // updated with the last.
  if (!noRelayout) UpdateTitlePane();
  return index;
}

int LCustomListCtrl::DeleteColumn(int32_t index, bool noRelayout) {
  if (cols_ > 0) {
    // An index of -1 removes all columns. Other indexes outside the table remove nothing, though
    // the layout still runs.
    if (index == -1) {
      LTableView::RemoveCols(cols_, 1, false);
      titles_text_.clear();
    } else if (index >= 0 && index < GetColumnCount()) {
      LTableView::RemoveCols(1, TableIndexT(index) + 1, false);
      titles_text_.erase(titles_text_.begin() + index);
    }
    LayOutTable();
  }
  if (!noRelayout) UpdateTitlePane();
  return 1;
}

const std::string& LCustomListCtrl::GetColumnTitle(int32_t column) const {
  // Static, so that the reference returned for a missing column stays valid after the call.
  static const std::string empty;
  return column >= 0 && size_t(column) < titles_text_.size() ? titles_text_[size_t(column)] : empty;
}

// While drawing is off, item changes are stored without refreshing; turning it on refreshes the
// whole list to catch up.
void LCustomListCtrl::SetRedraw(bool redraw) {
  redraw_ = redraw;
  if (redraw) Refresh();
}

// Kit operations -------------------------------------------------------------

int32_t LCustomListCtrl::GetValue() const { return int32_t(selector_->GetFirstSelectedRow()) - 1; }

// Selects without telling listeners and then restores the earlier broadcasting state. A negative
// index leaves the selection alone.
void LCustomListCtrl::SetValue(int32_t index) {
  const bool was = IsBroadcasting();
  StopBroadcasting();
  if (index >= 0) SelectCell(STableCell(TableIndexT(index) + 1, 1));
  if (was) StartBroadcasting();
}

unsigned char* LCustomListCtrl::GetDescriptor(unsigned char* out) const {
  // With no selection GetValue gives -1, the text is empty and out receives length 0. At most 254
  // bytes are written, length byte included.
  ToPString(GetItemText(GetValue(), 0), 253, out);
  return out;
}

void LCustomListCtrl::SetDescriptor(const unsigned char* descriptor) {
  const int32_t row = GetValue();
  if (row < 0 || !descriptor) return;
  // The descriptor starts with its length and need not end in a zero, so it is copied into a
  // string that supplies one for SetItemText.
  SetItemText(row, 0, std::string(reinterpret_cast<const char*>(descriptor + 1), descriptor[0]).c_str());
}

void LCustomListCtrl::InsertRows(UInt32 count, TableIndexT afterRow, const void* data, UInt32 size, bool refresh) {
  // An open edit belongs to a cell whose row number may be about to change, so it is closed first.
  CloseEdit();
  afterRow = std::min(afterRow, rows_);
  // Sorted placement applies to a record inserted at the front; a position above 0 is kept as
  // given. The walk stops at the first row whose text is not smaller: "b" before rows "a" and "c"
  // goes after row 1.
  if ((style_ & (kLCLCSortAscending | kLCLCSortDescending)) && data && size == sizeof(LCLC_InsertRecord) &&
      afterRow == 0) {
    const char* text = static_cast<const LCLC_InsertRecord*>(data)->text;
    if (!text) text = "";
    while (afterRow < rows_ && std::strcmp(GetItemText(int32_t(afterRow), 0), text) < 0) ++afterRow;
  }
  LTableView::InsertRows(count, afterRow, data, size, refresh);
  // InsertItem reads this to find where the row really went. It is the row number from 1 of the
  // last row inserted.
  lastInserted_ = afterRow + count;
}

void LCustomListCtrl::RemoveRows(UInt32 count, TableIndexT fromRow, bool refresh) {
  CloseEdit();
  // This test must precede the clamp below, where rows_ - fromRow would wrap around for a row past
  // the end.
  if (fromRow > rows_ || count == 0) return;
  if (fromRow == 0) fromRow = 1;
  // From row 4 of 5 with a count of 10, this leaves 2.
  count = std::min(count, rows_ - fromRow + 1);
  // All later rows move up, so they are refreshed too. It is done before the removal, while the
  // last rows still exist and their cells can be found.
  if (refresh)
    for (TableIndexT r = fromRow; r <= rows_; ++r) RefreshRow(r);
  LTableView::RemoveRows(count, fromRow, refresh);
}

void LCustomListCtrl::SetListRowHeight(UInt16 height) {
  rowHeight_ = height;
  LTableView::SetRowHeight(height, 1, std::max<TableIndexT>(rows_, 1));
}

void LCustomListCtrl::MoveBy(int32_t dh, int32_t dv, bool refresh) {
  LTableView::MoveBy(dh, dv, refresh);
  FollowWithFrame(refresh);
}

void LCustomListCtrl::ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) {
  ResizeListFrame(dw, dh, refresh);
  FollowWithFrame(refresh);
}

// Refreshes the focus frame at its old place, moves it with the list, then refreshes it at the new
// place, so no trace of the old one remains.
void LCustomListCtrl::FollowWithFrame(bool refresh) {
  if (!frame_) return;
  if (refresh) frame_->RefreshFocus();
  frame_->AttachTable(this, false);
  if (refresh) frame_->RefreshFocus();
}

void LCustomListCtrl::ResizeListFrame(int16_t dw, int16_t dh, bool refresh) {
  if (!(exStyle_ & kLCLCFitColumns) || cols_ == 0) {
    LTableView::ResizeFrameBy(dw, dh, refresh);
    LayOutTable();
    if (superView_) superView_->Refresh();
    return;
  }
  // Column widths and the frame width are measured before the base class resizes, because the
  // ratio compares the old layout with the new frame.
  int32_t before = 0;
  for (TableIndexT c = 1; c <= cols_; ++c) before += GetColWidth(c);
  if (ViewKind() == kLCLCReportView) before = std::min<int32_t>(before, frameSize_.width);
  LTableView::ResizeFrameBy(dw, dh, refresh);
  const int32_t after = frameSize_.width;
  // Skipped when the columns have no width, which also avoids a division by zero.
  if (before > 0) {
    const double ratio = double(after) / double(before);
    int32_t sum = 0;
    for (TableIndexT c = 1; c <= cols_; ++c) {
      // The last column takes what is left, so rounding errors do not add up. Columns of 33, 33
      // and 34 going from 100 to 150 become 50, 50 and 150 - 100 = 50.
      const int32_t width = c < cols_ ? int32_t(std::lround(GetColWidth(c) * ratio)) : std::max(0, after - sum);
      sum += width;
      if (width != GetColWidth(c)) geometry_->SetColWidth(UInt16(width), c, c);
    }
  }
  LayOutTable();
  if (superView_) superView_->Refresh();
}

// Run after changes to columns, view or frame size. The horizontal scroll unit is the width of
// column 1, which in list view is one whole column of items.
void LCustomListCtrl::LayOutTable() {
  AdjustImageSize(false);
  SetScrollUnit(SPoint32{cols_ ? GetColWidth(1) : 1, rowHeight_});
  Refresh();
  if (titles_) titles_->Refresh();
}

void LCustomListCtrl::SelectionChanged() {
  MSG_RECORD record;
  // The upper bits name the notification and the low 16 bits carry the pane ID, so a listener can
  // tell lists apart. The record lives on the stack and is valid during the broadcast only.
  record.message = kLCLCSelectionNotify | (uint32_t(GetPaneID()) & 0xFFFF);
  record.lParam = reinterpret_cast<LPARAM>(this);
  BroadcastMessage(msg_LCLCParentMessage, &record);
}

int32_t LCustomListCtrl::SendDirect(uint32_t message, intptr_t wParam, intptr_t lParam) {
  // Cleared first, so that without a reply the result is 0 and not the answer to an earlier
  // message.
  SetListDrawAnswer(0);
  MSG_RECORD record;
  record.message = message;
  record.wParam = wParam;
  record.lParam = lParam;
  BroadcastMessage(msg_LCLCDirectMessage, &record);
  return GetListDrawAnswer();
}

void LCustomListCtrl::SendToParentOfOwner(uint32_t message, intptr_t wParam, intptr_t lParam) {
  MSG_RECORD record;
  record.message = message;
  record.wParam = wParam;
  record.lParam = lParam;
  BroadcastMessage(msg_LCLCParentMessage, &record);
}

void LCustomListCtrl::LayOutScrollBars() {
  auto* scroller = dynamic_cast<LScrollerView*>(superView_);
  // The list sizes itself to the scroller only if it is the view being scrolled; under another
  // superview its frame is left alone.
  if (!scroller || scroller->GetScrollingView() != this) return;
  // Report and icon views grow downwards and need the vertical bar; the other layout grows
  // sideways. The bar not needed is hidden, and its space goes to the list.
  const bool vertical = ViewKind() == kLCLCIconView || ViewKind() == kLCLCReportView;
  LScrollBar* shown = vertical ? scroller->GetVerticalBar() : scroller->GetHorizontalBar();
  LScrollBar* hidden = vertical ? scroller->GetHorizontalBar() : scroller->GetVerticalBar();
  if (hidden) hidden->Hide();
  if (shown) shown->Show();
  SDimension16 room;
  scroller->GetFrameSize(room);
  SDimension16 bar{0, 0};
  if (shown) shown->GetFrameSize(bar);
  const SPoint32 at = GetFrameLocationInSuper();
  // Space is taken off for the list's offset, a margin of 1 and the shown bar. In a room 200 wide,
  // at offset 1 with a bar of 16, the list gets 182. Without a bar its size counts as 0.
  const int32_t width = room.width - at.h - 1 - (vertical ? bar.width : 0);
  const int32_t height = room.height - at.v - 1 - (vertical ? 0 : bar.height);
  ResizeFrameTo(int16_t(std::max(0, width)), int16_t(std::max(0, height)), true);
}

void LCustomListCtrl::FinishCreateSelf() {
  if (frame_) frame_->AttachTable(this, false);
  // Sizing the frame comes before the table layout, which depends on it.
  LayOutScrollBars();
  LayOutTable();
  UpdateTitlePane();
}
