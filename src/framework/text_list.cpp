// The list of texts of the framework's dialogs.
#include "framework/text_list.h"

#include <algorithm>

#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/qd/text_layout.h"

// Shows rows of text in a table of one column and reports selections and double clicks to a host.
// The texts live in rows_, indexed from 0, while table cells count from 1, so each crossing
// between the two adds or subtracts one. Methods that change the selection from code raise quiet_
// around the change, and SelectionChanged sends its message only while that count is 0.
CTextList::CTextList(const SPaneInfo& info, AFXHost* host, bool multiple) : LTableView(info, SViewInfo()), host_(host) {
  if (multiple) SetTableSelector(new LTableMultiSelector(this));
  InsertCols(1, 0, nullptr, 0, false);
  SetColWidth(UInt16(std::max<int16_t>(1, info.width)), 1, 1);
}

void CTextList::AddRow(const std::string& text, intptr_t data) {
  // The text is stored before the table row exists, so a draw set off by the insertion finds it.
  rows_.emplace_back(text, data);
  InsertRows(1, TableIndexT(rows_.size() - 1), nullptr, 0, true);
}

void CTextList::Clear() {
  ++quiet_;
  UnselectAllCells();
  RemoveAllRows(true);
  rows_.clear();
  --quiet_;
}

int32_t CTextList::GetSel() const {
  STableCell cell = GetFirstSelectedCell();
  return cell.IsNullCell() ? -1 : int32_t(cell.row) - 1;
}

std::vector<int32_t> CTextList::GetSelection() const {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < Count(); ++i)
    if (CellIsSelected(STableCell(TableIndexT(i + 1), 1))) out.push_back(i);
  return out;
}

void CTextList::SetSelection(const std::vector<int32_t>& rows) {
  ++quiet_;
  UnselectAllCells();
  // Rows outside the list are ignored.
  for (int32_t row : rows)
    if (row >= 0 && row < Count()) SelectCell(STableCell(TableIndexT(row + 1), 1));
  --quiet_;
}

void CTextList::SetSel(int32_t row) {
  ++quiet_;
  if (row < 0 || row >= Count()) {
    UnselectAllCells();
  } else {
    STableCell cell(TableIndexT(row + 1), 1);
    SelectCell(cell);
    ScrollCellIntoFrame(cell);
  }
  --quiet_;
}

int32_t CTextList::FindText(const std::string& text) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (rows_[size_t(i)].first == text) return i;
  return -1;
}

void CTextList::DrawCell(const STableCell& cell, const Rect& rect) {
  // Cells without a stored text draw nothing.
  if (cell.row < 1 || cell.row > rows_.size()) return;
  const std::string& text = rows_[cell.row - 1].first;
  // Each state sets its own ink: the port's colour at this point is
  // whatever was drawn last (the background or the selection just filled).
  const RGBColor ink = CellInk(CellIsSelected(cell), IsActive() && IsEnabled());
  RGBForeColor(&ink);
  UTF8TextMetrics m = MeasureUTF8TextInPort(text.data(), text.size());
  DrawUTF8TextAt(text.data(), text.size(), rect.left + 4, rect.top + m.ascent + 1);
}

void CTextList::HiliteCell(const STableCell&, const Rect& rect) {
  FillThemeRect(rect, IsActive() && IsEnabled() ? kThemeSelection : kThemeFace);
}

RGBColor CTextList::CellInk(bool selected, bool active) {
  if (!active) return kThemeTextInactive;
  return selected ? kThemeWhite : kThemeText;
}

void CTextList::ClickCell(const STableCell& cell, const SMouseDownEvent& event) {
  UInt32 when = event.macEvent ? event.macEvent->when : TickCount();
  // Ticks are sixtieths of a second, so 30 is half a second. Clicks on row 4 at ticks 100, 120 and
  // 135 make one double click: the second resets lastRow_ to 0, which no row has, so the third
  // starts afresh.
  bool twice = cell.row == lastRow_ && when - lastTicks_ <= 30;
  lastRow_ = twice ? 0 : cell.row;
  lastTicks_ = when;
  // The low 16 bits of the pane ID are added: pane 12 sends 0xE005000C.
  if (twice && host_) host_->SendMessage(kMsgListDoubleClick + uint32_t(GetPaneID() & 0xFFFF), GetPaneID(), 0);
}

void CTextList::SelectionChanged() {
  LTableView::SelectionChanged();
  if (quiet_ == 0 && host_) host_->SendMessage(kMsgListSelection + uint32_t(GetPaneID() & 0xFFFF), GetPaneID(), 0);
}
