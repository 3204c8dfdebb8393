// The small icon table.
#include "platform/kit/tables/l_small_icon_table.h"

#include "platform/qd/copy_bits.h"

// Keeps one icon ID per column as cell data, which AddIcon stores and DrawCell reads back to plot
// the icon.
LSmallIconTable::LSmallIconTable(const SPaneInfo& pane, const SViewInfo& view) : LTableView(pane, view) {}

LSmallIconTable::LSmallIconTable(LStream* stream) : LTableView(stream) {}

TableIndexT LSmallIconTable::AddIcon(int16_t iconId) {
  TableIndexT rows = 0, cols = 0;
  GetTableSize(rows, cols);
  // The single row is made with the first icon. With 3 columns there, the new one goes after
  // column 3 and the answer is 4.
  if (rows == 0) InsertRows(1, 0);
  InsertCols(1, cols, &iconId, sizeof iconId);
  return cols + 1;
}

void LSmallIconTable::DrawCell(const STableCell& cell, const Rect& rect) {
  int16_t iconId = 0;
  UInt32 size = sizeof iconId;
  GetCellData(cell, &iconId, size);
  // A cell without a whole ID, or with ID 0, stays blank.
  if (size != sizeof iconId || iconId == 0) return;
  if (CIconHandle icon = GetCIcon(iconId)) {
    Rect box{rect.top, rect.left, int16_t(rect.top + 16), int16_t(rect.left + 16)};
    PlotCIcon(&box, icon);
    DisposeCIcon(icon);
  }
}
