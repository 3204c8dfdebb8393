// Outline tables: a table whose rows are the shown items of a tree. Each
// item draws the cells of its row, indented by its depth in the first
// column, with a disclosure triangle when it can expand; a click on the
// triangle expands or collapses it, and expanding asks the item for its
// sub-items first (ExpandSelf), so trees can fill in lazily.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/tables/l_table_view.h"

class LOutlineTable;

class LOutlineItem {
 public:
  LOutlineItem() = default;
  LOutlineItem(const LOutlineItem&) = delete;
  LOutlineItem& operator=(const LOutlineItem&) = delete;
  // Deletes the sub-items.
  virtual ~LOutlineItem();

  LOutlineTable* GetOutlineTable() const { return table_; }
  LOutlineItem* GetSuperItem() const { return super_; }
  const std::vector<LOutlineItem*>& GetSubItems() const { return subs_; }
  // 0 for the first level.
  UInt32 GetIndentDepth() const;
  virtual bool CanExpand() const { return !subs_.empty(); }
  bool IsExpanded() const { return expanded_; }
  // Shown when every item above it is expanded.
  bool IsShown() const;
  void Expand();
  void Collapse();

  // The text of a column (the first is indented); cells draw it.
  virtual std::string GetCellText(TableIndexT col) const {
    (void)col;
    return {};
  }
  virtual void DrawCell(const STableCell& cell, const Rect& contentRect);
  // A click in a cell outside the triangle; a second click on the same
  // item within the double-click time is a double click.
  virtual void SingleClick(const STableCell& cell, const SMouseDownEvent& event) { (void)cell, (void)event; }
  virtual void DoubleClick(const STableCell& cell, const SMouseDownEvent& event) { (void)cell, (void)event; }

 protected:
  // Before showing the sub-items (items may be added here).
  virtual void ExpandSelf() {}
  virtual void CollapseSelf() {}

 private:
  friend class LOutlineTable;
  LOutlineTable* table_ = nullptr;
  LOutlineItem* super_ = nullptr;
  std::vector<LOutlineItem*> subs_;
  bool expanded_ = false;
};

class LOutlineTable : public LTableView {
 public:
  LOutlineTable(const SPaneInfo& pane, const SViewInfo& view);
  explicit LOutlineTable(LStream* stream);
  ~LOutlineTable() override;

  // Puts the item (owned from now on) under `superItem` (null: the first
  // level) after `afterItem` (null: first); rows appear when it shows.
  void InsertItem(LOutlineItem* item, LOutlineItem* superItem, LOutlineItem* afterItem, bool refresh = true);
  // Takes the item and its sub-items out and deletes them.
  void RemoveItem(LOutlineItem* item, bool refresh = true);
  void RemoveAllItems(bool refresh = true);
  const std::vector<LOutlineItem*>& GetFirstLevelItems() const { return top_; }
  // 0 when the item does not show.
  TableIndexT FindRowForItem(const LOutlineItem* item) const;
  LOutlineItem* FindItemForRow(TableIndexT row) const;

  static constexpr int16_t kIndentPerLevel = 16;
  static constexpr int16_t kTriangleWidth = 14;

 protected:
  void DrawCell(const STableCell& cell, const Rect& rect) override;
  void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;
  // The triangle's rectangle in a first-column cell.
  Rect TriangleRect(const LOutlineItem* item, const Rect& cellRect) const;

 private:
  friend class LOutlineItem;
  std::vector<LOutlineItem*> Shown() const;
  // Rows follow a change of what shows: `item` and what shows under it.
  void ShowRows(LOutlineItem* item, bool refresh);
  void HideRows(LOutlineItem* item, bool withItem, bool refresh);
  std::vector<LOutlineItem*> top_;
  std::vector<LOutlineItem*> rowItems_;
  const LOutlineItem* lastClicked_ = nullptr;
  UInt32 lastClickTicks_ = 0;
};
