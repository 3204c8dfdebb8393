// LSmallIconTable: a one-row table whose cells each show a small icon (a
// colour icon ID kept as the cell's data); a click selects one cell.
#pragma once

#include <cstdint>

#include "platform/kit/tables/l_table_view.h"

class LSmallIconTable : public LTableView {
 public:
  LSmallIconTable(const SPaneInfo& pane, const SViewInfo& view);
  // The table's fields (column width and row height after the view's).
  explicit LSmallIconTable(LStream* stream);

  // Appends a cell showing the icon; answers its column.
  TableIndexT AddIcon(int16_t iconId);

 protected:
  void DrawCell(const STableCell& cell, const Rect& rect) override;
};
