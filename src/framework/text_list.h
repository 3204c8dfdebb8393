// CTextList: a one-column list of texts over the kit's table, for the
// framework's own dialogs (the font dialog, the Windows dialog).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/afx_host.h"
#include "platform/kit/tables/l_table_view.h"

// Notifications of a list to its host: the person's selection and a double
// click, each plus the list's pane ID.
inline constexpr uint32_t kMsgListSelection = 0xE0040000;
inline constexpr uint32_t kMsgListDoubleClick = 0xE0050000;

// Each row has a text and a data word.
// word. A selection made by the person is told to the host as 0xE0040000
// plus the pane's ID, a double click as 0xE0050000 plus the ID; selecting
// from code tells nobody.
class CTextList : public LTableView {
 public:
  // `multiple`: any set of rows may be selected (Shift and Command clicks).
  CTextList(const SPaneInfo& info, AFXHost* host, bool multiple = false);
  void AddRow(const std::string& text, intptr_t data = 0);
  void Clear();
  int32_t Count() const { return int32_t(rows_.size()); }
  const std::string& RowText(int32_t row) const { return rows_[size_t(row)].first; }
  intptr_t RowData(int32_t row) const { return rows_[size_t(row)].second; }
  // 0-based, -1 for none; the first selected row of several.
  int32_t GetSel() const;
  std::vector<int32_t> GetSelection() const;
  void SetSelection(const std::vector<int32_t>& rows);
  void SetSel(int32_t row);
  int32_t FindText(const std::string& text) const;
  // The text colour of a cell: white on the selection of an active list,
  // black elsewhere in it, grey throughout an inactive one (where the
  // selection is the plain face).
  static RGBColor CellInk(bool selected, bool active);

 protected:
  void DrawCell(const STableCell& cell, const Rect& rect) override;
  void HiliteCell(const STableCell& cell, const Rect& rect) override;
  void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;
  void SelectionChanged() override;

 private:
  AFXHost* host_;
  std::vector<std::pair<std::string, intptr_t>> rows_;
  int32_t quiet_ = 0;
  TableIndexT lastRow_ = 0;
  UInt32 lastTicks_ = 0;
};
