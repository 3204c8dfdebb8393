// The effects list: binding to the icon table, the cell sizes applied when
// bound, and cells added one column at a time.
#include "transform/windows/effect_list.h"

#include "controls/panels/property_sheet.h"
#include "platform/kit/registrar.h"

namespace {

// Presents an icon table as a list of cells, one column per cell, chosen by 0-based index. The
// constructor gets the picture and registers the pane class, and AttachChild ties the list to its
// table. Sizes set before that are kept and applied on attaching; until then adding returns -1 and
// selecting does nothing.
constexpr int16_t kPresetPicture = 238;

LPane* MakeEffectTable(LStream* stream) { return new CIconTable(stream); }

}  // namespace

void RegisterEffectListPane() {
  // Each list's constructor calls this, so a class already registered is left alone.
  if (URegistrar::Find(FourCC("ctbl"))) return;
  std::vector<StreamField> fields = ViewStreamFields();
  fields.push_back({"colwidth", FieldType::kInt16, "40"});
  fields.push_back({"rowheight", FieldType::kInt16, "40"});
  URegistrar::RegisterClass({FourCC("ctbl"), MakeEffectTable, fields, 320, 40});
}

CEffectList::CEffectList() : strip_(GetPicture(kPresetPicture)) { RegisterEffectListPane(); }

// The strip belongs to the resource cache.
CEffectList::~CEffectList() = default;

int CEffectList::AttachChild(LPane* pane) {
  auto* table = dynamic_cast<CIconTable*>(pane);
  // A null pane also ends here, since the cast yields null.
  if (!table) throw int32_t(kErrNilP);
  if (!AFXHost::AttachChild(pane)) return 0;
  table_ = table;
  table_->SetIconPicture(strip_);
  TableIndexT rows = 0, cols = 0;
  table_->GetTableSize(rows, cols);
  // AddItem inserts only columns, so without a row there would be no cells.
  if (rows == 0) table_->InsertRows(1, 0);
  if (cellHeight_) table_->SetIconRowHeight(int16_t(cellHeight_));
  if (cellWidth_) table_->SetIconColumnWidth(int16_t(cellWidth_));
  return 1;
}

void CEffectList::SetCellHeight(int32_t height) {
  cellHeight_ = height;
  if (table_) table_->SetIconRowHeight(int16_t(height));
}

void CEffectList::SetCellWidth(int32_t width) {
  cellWidth_ = width;
  if (table_) table_->SetIconColumnWidth(int16_t(width));
}

int32_t CEffectList::AddItem() {
  if (!table_) return -1;
  TableIndexT rows = 0, cols = 0;
  table_->GetTableSize(rows, cols);
  // With 3 columns the new one goes after the third, and the old count, 3, is its index.
  table_->InsertCols(1, cols);
  if (cellWidth_) table_->SetIconColumnWidth(int16_t(cellWidth_));
  if (cellHeight_) table_->SetIconRowHeight(int16_t(cellHeight_));
  return int32_t(cols);
}

int32_t CEffectList::GetSelected() const { return table_ ? table_->GetValue() : -1; }

void CEffectList::SetSelected(int32_t cell) {
  if (!table_) return;
  table_->UnselectAllCells();
  TableIndexT rows = 0, cols = 0;
  table_->GetTableSize(rows, cols);
  // An index out of range leaves nothing selected. Negative values are ruled out before the cast.
  if (cell >= 0 && TableIndexT(cell) < cols) table_->SelectIcon(cell);
  table_->Refresh();
}
