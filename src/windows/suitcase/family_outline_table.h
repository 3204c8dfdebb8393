// The family tree of the suitcase export: the organiser's families, their
// styles and their fonts as rows of an outline table whose rows can be
// dragged onto other families and styles (moving or, with Option and
// Command held, copying their fonts) or onto the empty table (an open
// document's font then founds a family of its own). Drags stay inside the
// program: rows leave the suitcase through the dialog's Remove command,
// and no file is promised to the desktop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/lists/tree_control_table.h"
#include "formats/mac/project_storage.h"
#include "framework/drag_drop_mixin.h"

class CSuperOutlineTable;

// A row of a table with per-row drop targets.
class CSuperOutlineItem : public LTreeControlItem {
 public:
  using LTreeControlItem::LTreeControlItem;
  // Adds the row's flavours to the drag under `item`; non-zero keeps the
  // row out of the drag.
  virtual OSErr AddDragFlavors(DragReference drag, ItemReference item) {
    (void)drag, (void)item;
    return noErr;
  }
  virtual bool ItemIsAcceptable(DragReference drag, ItemReference item) {
    (void)drag, (void)item;
    return false;
  }
};

// The outline table with a sort column and rows as drop targets.
class CSuperOutlineTable : public LTreeControlTable {
 public:
  using LTreeControlTable::LTreeControlTable;
  // A column above the count, or the current one, changes nothing.
  void SetSortColumn(int32_t column);
  int32_t GetSortColumn() const { return sortColumn_; }
  HTREEITEM GetFirstSelectedRow() const { return GetSelectedItem(); }
  HTREEITEM GetNextSelectedRow(HTREEITEM row) const { return GetNextSelectedItem(row); }
  // The row a drag over a port point would drop on: a row of the first
  // column whose every dragged item it accepts, else none.
  CSuperOutlineItem* DropTargetAt(DragReference drag, Point portPoint);
  CSuperOutlineItem* GetDropTarget() const { return dropTarget_; }
  // A drag held near the top or the bottom of the table scrolls it by a
  // row that way: true when it moved.
  bool ScrollNearEdge(Point portPoint);
  void SetDropTarget(CSuperOutlineItem* row);
  // Items dropped where no row takes them.
  virtual void ReceiveDragItemOnTable(DragReference drag, ItemReference item) { (void)drag, (void)item; }
  // One item of a drag out of the program's sight; nothing here.
  virtual void TrashDragItem(DragReference drag, ItemReference item) { (void)drag, (void)item; }

 protected:
  void DrawSelf() override;

 private:
  int32_t sortColumn_ = 0;
  CSuperOutlineItem* dropTarget_ = nullptr;
};

class CFamilyOutlineTable;

// The row kinds of the family tree.
enum class FamilyRowKind { kFamily, kStyle, kFont, kLinkedFont };

class CFamilyOutlineItem : public CSuperOutlineItem {
 public:
  CFamilyOutlineItem(const TVITEM& description, CFamilyOutlineTable* table, FamilyRowKind kind,
                     const ProjectPath& path);
  FamilyRowKind Kind() const { return kind_; }
  const ProjectPath& GetPath() const { return path_; }
  OSErr AddDragFlavors(DragReference drag, ItemReference item) override;
  bool ItemIsAcceptable(DragReference drag, ItemReference item) override;
  void Open();
  // Family and style rows show at their right end whether any of their
  // fonts is ticked.
  void DrawCell(const STableCell& cell, const Rect& contentRect) override;
  // Families in bold; styles in their own style, grey while empty; copies
  // in italic and open documents' fonts in grey.
  void GetTextLook(RGBColor* color, int16_t* face) const;

 protected:
  void ExpandSelf() override;
  void CollapseSelf() override;

 private:
  CFamilyOutlineTable* table_;
  FamilyRowKind kind_;
  ProjectPath path_;
  int32_t iconId_;
};

// The private row flavour: the sending table's token, then the path (four
// big-endian 32-bit values).
inline constexpr FlavorType kFamilyRowFlavor = 0x466E7448u;  // 'FntH'

// 2 (copy) with both Option and Command held, else 0 (move).
int32_t DragModeFromModifiers(int16_t modifiers);

class CFamilyTableDrops;

class CFamilyOutlineTable : public CSuperOutlineTable {
 public:
  explicit CFamilyOutlineTable(LStream* stream);
  ~CFamilyOutlineTable() override;
  // Registers the class 'Cout' with the layout's registrar.
  static void RegisterClass();

  void SetStorage(CProjectStorage* storage);
  CProjectStorage* GetStorage() const { return storage_; }
  void SetDragsDisabled(bool off) { dragsDisabled_ = off; }
  bool DragsDisabled() const { return dragsDisabled_; }
  // Rebuilds the rows from the organiser (with `reveal` the first family
  // and style holding fonts open).
  void InvalidateRows(bool now);
  void InvalidateRowsAndReveal();
  void RebuildRows(bool reveal);
  CFamilyOutlineItem* RowOf(HTREEITEM item) const { return dynamic_cast<CFamilyOutlineItem*>(item); }
  // The first row of that kind and path; null when none shows.
  CFamilyOutlineItem* FindRow(FamilyRowKind kind, const ProjectPath& path) const;

  // The 'FntH' data of a row of this table.
  std::vector<uint8_t> RowFlavor(const ProjectPath& path) const;
  // Whether a dragged item is a row of this very table: other senders'
  // 'FntH' items are refused.
  bool AcceptsFlavors(DragReference drag, ItemReference item) const;
  // Drops the row data on a family or style row (null: the empty table),
  // moving or copying. kMoveDone, or the organiser's refusal, shown.
  int32_t DropRows(const std::vector<uint8_t>& flavor, CFamilyOutlineItem* target, int32_t mode);
  void ReceiveDragItemOnTable(DragReference drag, ItemReference item) override;

  // Told after rows were moved by a drag (the dialog purges and rebuilds).
  std::function<void()> onChanged;
  // The rows a drag carries (the clicked row here).
  void StartRowDrag(CFamilyOutlineItem* row, const SMouseDownEvent& event);

  void RowExpanded(CFamilyOutlineItem* row, bool open);
  // The colour icon of an ID, loaded once; null when missing.
  CIconHandle Icon(int32_t id);

 protected:
  LTreeControlItem* CreateItem(const TVITEM& description) override;
  void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;
  void DrawSelf() override;

 private:
  CFamilyOutlineItem* AddRow(FamilyRowKind kind, const ProjectPath& path, const std::string& text, int32_t icon,
                             CFamilyOutlineItem* parent);
  CProjectStorage* storage_ = nullptr;
  bool dragsDisabled_ = false;
  bool rebuildPending_ = false;
  bool reveal_ = false;
  bool rebuilding_ = false;
  uint32_t token_;
  // What CreateItem makes next.
  FamilyRowKind nextKind_ = FamilyRowKind::kFamily;
  ProjectPath nextPath_;
  std::unique_ptr<CFamilyTableDrops> drops_;
  std::map<int32_t, CIconHandle> icons_;
  friend class CFamilyTableDrops;
};
