// Tables: a view of rows and columns of cells (numbered from 1) whose
// parts are replaceable objects: the geometry (row heights and column
// widths), the selector (which cells are selected and how clicks select)
// and the storage (bytes kept per cell). The table draws each cell through
// DrawCell on the selection's highlight and sizes its image to its cells.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_view.h"

using TableIndexT = UInt32;

struct STableCell {
  TableIndexT row = 0;
  TableIndexT col = 0;
  STableCell() = default;
  STableCell(TableIndexT r, TableIndexT c) : row(r), col(c) {}
  bool operator==(const STableCell& o) const { return row == o.row && col == o.col; }
  bool IsNullCell() const { return row == 0 && col == 0; }
  void SetCell(TableIndexT r, TableIndexT c) {
    row = r;
    col = c;
  }
};

class LTableView;

// Row heights and column widths. Rows and columns are inserted after an
// index (0: before the first) and removed from one.
class LTableGeometry {
 public:
  explicit LTableGeometry(LTableView* table) : table_(table) {}
  virtual ~LTableGeometry() = default;
  virtual void GetImageCellBounds(const STableCell& cell, int32_t& left, int32_t& top, int32_t& right,
                                  int32_t& bottom) const = 0;
  // 0 past the last; the last row or column when below or right of all.
  virtual TableIndexT GetRowHitBy(const SPoint32& imagePt) const = 0;
  virtual TableIndexT GetColHitBy(const SPoint32& imagePt) const = 0;
  virtual void GetTableDimensions(UInt32& width, UInt32& height) const = 0;
  virtual UInt16 GetRowHeight(TableIndexT row) const = 0;
  virtual void SetRowHeight(UInt16 height, TableIndexT fromRow, TableIndexT toRow) = 0;
  virtual UInt16 GetColWidth(TableIndexT col) const = 0;
  virtual void SetColWidth(UInt16 width, TableIndexT fromCol, TableIndexT toCol) = 0;
  virtual void InsertRows(UInt32 count, TableIndexT afterRow) { (void)count, (void)afterRow; }
  virtual void InsertCols(UInt32 count, TableIndexT afterCol) { (void)count, (void)afterCol; }
  virtual void RemoveRows(UInt32 count, TableIndexT fromRow) { (void)count, (void)fromRow; }
  virtual void RemoveCols(UInt32 count, TableIndexT fromCol) { (void)count, (void)fromCol; }
  LTableView* GetTableView() const { return table_; }

 protected:
  LTableView* table_;
};

// One height for every row, one width for every column.
class LTableMonoGeometry : public LTableGeometry {
 public:
  LTableMonoGeometry(LTableView* table, UInt16 colWidth, UInt16 rowHeight)
      : LTableGeometry(table), colWidth_(colWidth), rowHeight_(rowHeight) {}
  void GetImageCellBounds(const STableCell& cell, int32_t& left, int32_t& top, int32_t& right,
                          int32_t& bottom) const override;
  TableIndexT GetRowHitBy(const SPoint32& imagePt) const override;
  TableIndexT GetColHitBy(const SPoint32& imagePt) const override;
  void GetTableDimensions(UInt32& width, UInt32& height) const override;
  UInt16 GetRowHeight(TableIndexT) const override { return rowHeight_; }
  void SetRowHeight(UInt16 height, TableIndexT, TableIndexT) override { rowHeight_ = height; }
  UInt16 GetColWidth(TableIndexT) const override { return colWidth_; }
  void SetColWidth(UInt16 width, TableIndexT, TableIndexT) override { colWidth_ = width; }

 private:
  UInt16 colWidth_, rowHeight_;
};

// A height per row and a width per column.
class LTableMultiGeometry : public LTableGeometry {
 public:
  LTableMultiGeometry(LTableView* table, UInt16 colWidth, UInt16 rowHeight)
      : LTableGeometry(table), defaultWidth_(colWidth), defaultHeight_(rowHeight) {}
  void GetImageCellBounds(const STableCell& cell, int32_t& left, int32_t& top, int32_t& right,
                          int32_t& bottom) const override;
  TableIndexT GetRowHitBy(const SPoint32& imagePt) const override;
  TableIndexT GetColHitBy(const SPoint32& imagePt) const override;
  void GetTableDimensions(UInt32& width, UInt32& height) const override;
  UInt16 GetRowHeight(TableIndexT row) const override;
  void SetRowHeight(UInt16 height, TableIndexT fromRow, TableIndexT toRow) override;
  UInt16 GetColWidth(TableIndexT col) const override;
  void SetColWidth(UInt16 width, TableIndexT fromCol, TableIndexT toCol) override;
  void InsertRows(UInt32 count, TableIndexT afterRow) override;
  void InsertCols(UInt32 count, TableIndexT afterCol) override;
  void RemoveRows(UInt32 count, TableIndexT fromRow) override;
  void RemoveCols(UInt32 count, TableIndexT fromCol) override;

 private:
  std::vector<UInt16> widths_, heights_;
  UInt16 defaultWidth_, defaultHeight_;
};

// Which cells are selected.
class LTableSelector {
 public:
  explicit LTableSelector(LTableView* table) : table_(table) {}
  virtual ~LTableSelector() = default;
  virtual bool CellIsSelected(const STableCell& cell) const = 0;
  // The first selected cell in row order; a null cell when none.
  virtual STableCell GetFirstSelectedCell() const;
  virtual TableIndexT GetFirstSelectedRow() const { return GetFirstSelectedCell().row; }
  virtual void SelectCell(const STableCell& cell) = 0;
  virtual void SelectAllCells() = 0;
  virtual void UnselectCell(const STableCell& cell) = 0;
  virtual void UnselectAllCells() = 0;
  // A click (with its modifiers) on a cell changes the selection.
  virtual void ClickSelect(const STableCell& cell, const SMouseDownEvent& mouseDown) = 0;
  virtual void DragSelect(const STableCell& cell, const SMouseDownEvent& mouseDown) { ClickSelect(cell, mouseDown); }
  virtual void InsertRows(UInt32 count, TableIndexT afterRow) { (void)count, (void)afterRow; }
  virtual void InsertCols(UInt32 count, TableIndexT afterCol) { (void)count, (void)afterCol; }
  virtual void RemoveRows(UInt32 count, TableIndexT fromRow) { (void)count, (void)fromRow; }
  virtual void RemoveCols(UInt32 count, TableIndexT fromCol) { (void)count, (void)fromCol; }
  LTableView* GetTableView() const { return table_; }

 protected:
  LTableView* table_;
};

class LTableSingleSelector : public LTableSelector {
 public:
  using LTableSelector::LTableSelector;
  bool CellIsSelected(const STableCell& cell) const override { return !cell.IsNullCell() && cell == selected_; }
  STableCell GetFirstSelectedCell() const override { return selected_; }
  void SelectCell(const STableCell& cell) override;
  void SelectAllCells() override {}
  void UnselectCell(const STableCell& cell) override;
  void UnselectAllCells() override;
  void ClickSelect(const STableCell& cell, const SMouseDownEvent& mouseDown) override;
  void RemoveRows(UInt32 count, TableIndexT fromRow) override;
  void InsertRows(UInt32 count, TableIndexT afterRow) override;

 private:
  STableCell selected_;
};

// Any set of cells: Shift extends from the anchor, Command toggles.
class LTableMultiSelector : public LTableSelector {
 public:
  using LTableSelector::LTableSelector;
  bool CellIsSelected(const STableCell& cell) const override;
  void SelectCell(const STableCell& cell) override;
  void SelectAllCells() override;
  void UnselectCell(const STableCell& cell) override;
  void UnselectAllCells() override;
  void ClickSelect(const STableCell& cell, const SMouseDownEvent& mouseDown) override;
  void InsertRows(UInt32 count, TableIndexT afterRow) override;
  void InsertCols(UInt32 count, TableIndexT afterCol) override;
  void RemoveRows(UInt32 count, TableIndexT fromRow) override;
  void RemoveCols(UInt32 count, TableIndexT fromCol) override;

 private:
  std::vector<std::vector<bool>> rows_;  // [row - 1][col - 1]
  STableCell anchor_;
};

// Bytes per cell.
class LTableStorage {
 public:
  explicit LTableStorage(LTableView* table) : table_(table) {}
  virtual ~LTableStorage() = default;
  virtual void SetCellData(const STableCell& cell, const void* data, UInt32 size) = 0;
  // Copies at most `size` bytes; `size` comes back as the cell's size.
  virtual void GetCellData(const STableCell& cell, void* data, UInt32& size) const = 0;
  virtual bool FindCellData(STableCell& cell, const void* data, UInt32 size) const = 0;
  virtual void InsertRows(UInt32 count, TableIndexT afterRow, const void* data, UInt32 size) = 0;
  virtual void InsertCols(UInt32 count, TableIndexT afterCol, const void* data, UInt32 size) = 0;
  virtual void RemoveRows(UInt32 count, TableIndexT fromRow) = 0;
  virtual void RemoveCols(UInt32 count, TableIndexT fromCol) = 0;
  LTableView* GetTableView() const { return table_; }

 protected:
  LTableView* table_;
};

class LTableArrayStorage : public LTableStorage {
 public:
  using LTableStorage::LTableStorage;
  void SetCellData(const STableCell& cell, const void* data, UInt32 size) override;
  void GetCellData(const STableCell& cell, void* data, UInt32& size) const override;
  bool FindCellData(STableCell& cell, const void* data, UInt32 size) const override;
  void InsertRows(UInt32 count, TableIndexT afterRow, const void* data, UInt32 size) override;
  void InsertCols(UInt32 count, TableIndexT afterCol, const void* data, UInt32 size) override;
  void RemoveRows(UInt32 count, TableIndexT fromRow) override;
  void RemoveCols(UInt32 count, TableIndexT fromCol) override;

 private:
  std::vector<std::vector<std::vector<uint8_t>>> cells_;  // [row - 1][col - 1]
  UInt32 cols_ = 0;
};

class LTableView : public LView, public LBroadcaster {
 public:
  // A table with one-size cells, single selection and byte storage.
  LTableView(const SPaneInfo& pane, const SViewInfo& view);
  // The view's fields, then column width and row height (16 bits each).
  explicit LTableView(LStream* stream);
  ~LTableView() override;

  // The table owns its parts.
  void SetTableGeometry(LTableGeometry* geometry);
  void SetTableSelector(LTableSelector* selector);
  void SetTableStorage(LTableStorage* storage);
  LTableGeometry* GetTableGeometry() const { return geometry_.get(); }
  LTableSelector* GetTableSelector() const { return selector_.get(); }
  LTableStorage* GetTableStorage() const { return storage_.get(); }

  void GetTableSize(TableIndexT& rows, TableIndexT& cols) const {
    rows = rows_;
    cols = cols_;
  }
  virtual void InsertRows(UInt32 count, TableIndexT afterRow, const void* data = nullptr, UInt32 size = 0,
                          bool refresh = true);
  virtual void InsertCols(UInt32 count, TableIndexT afterCol, const void* data = nullptr, UInt32 size = 0,
                          bool refresh = true);
  virtual void RemoveRows(UInt32 count, TableIndexT fromRow, bool refresh = true);
  virtual void RemoveCols(UInt32 count, TableIndexT fromCol, bool refresh = true);
  void RemoveAllRows(bool refresh = true) { RemoveRows(rows_, 1, refresh); }
  bool IsValidCell(const STableCell& cell) const;
  bool IsValidRow(TableIndexT row) const { return row >= 1 && row <= rows_; }
  // The next cell in row order (from the null cell: the first).
  bool GetNextCell(STableCell& cell) const;
  bool GetNextSelectedCell(STableCell& cell) const;

  void SetCellData(const STableCell& cell, const void* data, UInt32 size);
  void GetCellData(const STableCell& cell, void* data, UInt32& size) const;

  bool CellIsSelected(const STableCell& cell) const;
  virtual void SelectCell(const STableCell& cell);
  virtual void UnselectCell(const STableCell& cell);
  virtual void SelectAllCells();
  virtual void UnselectAllCells();
  STableCell GetFirstSelectedCell() const;
  // Broadcasts msg_TableSelectionChanged with the table; the selector
  // calls it after each change.
  virtual void SelectionChanged();

  void SetRowHeight(UInt16 height, TableIndexT fromRow, TableIndexT toRow);
  void SetColWidth(UInt16 width, TableIndexT fromCol, TableIndexT toCol);
  UInt16 GetRowHeight(TableIndexT row) const { return geometry_->GetRowHeight(row); }
  UInt16 GetColWidth(TableIndexT col) const { return geometry_->GetColWidth(col); }
  // Sizes the image to the cells.
  void AdjustImageSize(bool refresh);

  // A point of the image to the cell there; false when no cell is.
  bool GetCellHitBy(const SPoint32& imagePt, STableCell& cell) const;
  void GetImageCellBounds(const STableCell& cell, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
  // The cell's rectangle in port coordinates; false when it does not show.
  bool GetLocalCellRect(const STableCell& cell, Rect& rect) const;
  void RefreshCell(const STableCell& cell);
  void ScrollCellIntoFrame(const STableCell& cell);
  // Port coordinates to image coordinates and back.
  void PortToImagePoint(Point portPt, SPoint32& imagePt) const;

  // The message of a selection change.
  static constexpr MessageT msg_TableSelectionChanged = FourCC("tbsc");

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;
  // Draws one cell (its highlight is drawn already).
  virtual void DrawCell(const STableCell& cell, const Rect& rect);
  virtual void HiliteCell(const STableCell& cell, const Rect& rect);
  // The selector's turn first; answers whether the click goes on to ClickCell.
  virtual bool ClickSelect(const STableCell& cell, const SMouseDownEvent& event);
  virtual void ClickCell(const STableCell& cell, const SMouseDownEvent& event) { (void)cell, (void)event; }

  TableIndexT rows_ = 0;
  TableIndexT cols_ = 0;

 private:
  std::unique_ptr<LTableGeometry> geometry_;
  std::unique_ptr<LTableSelector> selector_;
  std::unique_ptr<LTableStorage> storage_;
};

// Registers 'tabv' (LTableView) and 'otab' (LOutlineTable).
void RegisterTableClasses();
