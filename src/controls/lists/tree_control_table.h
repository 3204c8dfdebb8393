// LTreeControlTable ('LTcT'): the program's tree view over the kit's
// outline table. Items (LTreeControlItem) carry a text of at most 255
// bytes, an optional icon and selected icon, a 32-bit value and, in
// check-box mode, a check box on every item without children, or the box
// their own box kind asks for. Collapsed
// items keep their children off the rows. The table broadcasts 'SlCh' when
// the person changes the selection (never for SelectItem), 'DCCl' for a
// double click, 'rePr' for Return or Enter, 'trRC' for a right click, 'TCpd' before an item's cell
// is drawn; a text that does not fit its cell shows whole in a tool tip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/lists/table_frame.h"
#include "controls/tool_tips.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/tables/l_outline_table.h"
#include "platform/qd/copy_bits.h"

class LTreeControlTable;
class LTreeControlItem;

// The insert record of a tree item: mask bit 0 (1) a text is given, bit 1
// (2) an image, bit 5 (0x20) a selected image; images are colour icon IDs.
struct TVITEM {
  uint32_t mask = 0;
  const char* pszText = nullptr;
  int32_t iImage = 0;
  int32_t iSelectedImage = 0;
  uint32_t lParam = 0;
};
using HTREEITEM = LTreeControlItem*;
// The special parents and places of an insertion.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(uintptr_t(0xFFFF0000u));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(uintptr_t(0xFFFF0001u));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(uintptr_t(0xFFFF0002u));
struct TVINSERTSTRUCT {
  HTREEITEM hParent = nullptr;       // null or TVI_ROOT: the first level
  HTREEITEM hInsertAfter = nullptr;  // null or TVI_FIRST: first; TVI_LAST: last
  TVITEM item;
};

inline constexpr MessageT msg_TreeDoubleClick = FourCC("DCCl");
inline constexpr MessageT msg_TreeSelectionChanged = FourCC("SlCh");
inline constexpr MessageT msg_TreeReturn = FourCC("rePr");
// Another control character typed in the tree; carries a TREEKEY.
inline constexpr MessageT msg_TreeControlKey = FourCC("trCK");
struct TREEKEY {
  char character = 0;
  uint8_t used = 0;  // set by a listener that took the key
};
// A right click (the Control bit) in the tree; carries a TREECLICK. When
// no listener takes it, it is an ordinary click.
inline constexpr MessageT msg_TreeContextClick = FourCC("trRC");
struct TREECLICK {
  Point global{};
  HTREEITEM item = nullptr;  // the item under the mouse (null: none)
  uint8_t used = 0;          // set by a listener that took the click
};
// The box kinds an item may ask for in check-box mode; an item that asks
// for none shows a check box when it has no children.
inline constexpr int32_t kTreeBoxAuto = -1;
inline constexpr int32_t kTreeBoxNone = 0;
inline constexpr int32_t kTreeBoxCheck = 2;
// A round mark, filled while the item is the selected one: one choice of
// several.
inline constexpr int32_t kTreeBoxOption = 8;

// The hit-test flags of LTreeControlTable::HitTest.
enum : uint32_t {
  kTreeHitNowhere = 0x01,
  kTreeHitIcon = 0x02,
  kTreeHitLabel = 0x04,
  kTreeHitIndent = 0x08,
  kTreeHitButton = 0x10,  // the disclosure triangle
  kTreeHitRight = 0x20,
  kTreeHitBox = 0x40,  // the check box or option mark
};

inline constexpr MessageT msg_TreeCellDraw = FourCC("TCpd");
inline constexpr MessageT msg_TreeAdornmentsDraw = FourCC("TCad");

// What 'TCpd' and 'TCad' carry.
struct TreeDrawRecord {
  Rect rect;
  LTreeControlItem* item;
};

class LTreeControlItem : public LOutlineItem {
 public:
  // Loads the icons the mask names; a missing one throws -192 (resource
  // not found) and no item is made.
  explicit LTreeControlItem(const TVITEM& description);
  explicit LTreeControlItem(const std::string& text);
  ~LTreeControlItem() override;

  std::string GetCellText(TableIndexT) const override { return text_; }
  void DrawCell(const STableCell& cell, const Rect& contentRect) override;
  const std::string& GetText() const { return text_; }
  // At most 255 bytes, whole characters.
  void SetText(const std::string& utf8);
  uint32_t GetData() const { return data_; }
  void SetData(uint32_t data) { data_ = data; }
  int32_t GetChecked() const { return checked_; }
  void SetChecked(int32_t checked) { checked_ = checked; }
  bool ShowsCheckBox() const;
  bool ShowsOptionMark() const;
  int32_t GetBoxKind() const { return boxKind_; }
  void SetBoxKind(int32_t kind) { boxKind_ = kind; }
  // The check box (or option mark) at the left of the content.
  Rect CheckBoxRect(const Rect& contentRect) const;

  uint32_t mask = 0;
  bool hasImage = false;
  bool hasSelectedImage = false;

 protected:
  void SingleClick(const STableCell& cell, const SMouseDownEvent& event) override;
  void DoubleClick(const STableCell& cell, const SMouseDownEvent& event) override;

 private:
  std::string text_;
  uint32_t data_ = 0;
  int32_t checked_ = 0;
  int32_t boxKind_ = kTreeBoxAuto;
  bool pressed_ = false;  // the check box held by the mouse
  CIconHandle icon_ = nullptr;
  CIconHandle selectedIcon_ = nullptr;
};

// Shows the whole text of the item under the mouse when it does not fit.
class CToolTipTCTMixIn : public CToolTipMixIn {
 public:
  explicit CToolTipTCTMixIn(LTreeControlTable* table);
  void ShowTip() override;

 private:
  LTreeControlTable* table_;
};

class LTreeControlTable : public LOutlineTable, public LCommander, public CTableFrameHolder {
 public:
  LTreeControlTable(const SPaneInfo& pane, const SViewInfo& view);
  // The table's fields; a row height above 100 becomes 18.
  explicit LTreeControlTable(LStream* stream);
  ~LTreeControlTable() override;

  // The items' texts are drawn in these traits (0: the theme's font).
  void SetTextTraitsID(int16_t id);
  int16_t GetTextTraitsID() const { return textTraitsID_; }
  void SetCheckBoxMode(bool on);
  bool GetCheckBoxMode() const { return checkBoxes_; }

  // Makes an item of the description (LTreeControlItem; subclasses make
  // their own) and puts it under the parent after `after`; null when the
  // parent or the place is no item of the tree or an icon is missing.
  HTREEITEM InsertItem(const TVITEM& description, HTREEITEM parent, HTREEITEM after);
  virtual LTreeControlItem* CreateItem(const TVITEM& description);
  void RemoveItem(HTREEITEM item);
  void DeleteAllItems();
  // Shows the item (its ancestors expanded) as the one selected, scrolled
  // into view; no 'SlCh' for it.
  bool SelectItem(HTREEITEM item);
  bool EnsureVisible(HTREEITEM item);
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  // Every item in pre-order, through collapsed branches too.
  HTREEITEM GetNextItem(HTREEITEM item) const;
  HTREEITEM GetPrevItem(HTREEITEM item) const;
  int32_t GetCount() const;
  bool Contains(HTREEITEM item) const;
  bool ItemHasChildren(HTREEITEM item) const;
  // The cell stretched to the table's width; false (and empty) without a row.
  bool GetItemRect(HTREEITEM item, Rect* rect) const;
  // The item's content: its cell right of the triangle and the indent,
  // which holds the box or icon and the text; false (and empty) without a
  // row.
  bool GetItemContentRect(HTREEITEM item, Rect* rect) const;
  // The item at a port point and what part of its row the point is on
  // (kTreeHit... flags); null and kTreeHitNowhere below the last row.
  HTREEITEM HitTest(Point portPoint, uint32_t* flags) const;
  bool SetItemText(HTREEITEM item, const char* text);
  bool SetItemData(HTREEITEM item, uint32_t value);
  // 0x20 for mask 8 when the item is expanded; 0 otherwise.
  uint32_t GetItemState(HTREEITEM item, uint32_t mask) const;
  // Every item in pre-order.
  std::vector<HTREEITEM> AllItems() const;

  // Broadcasts 'SlCh' unless SelectItem is at work or a broadcast runs.
  void SelectionChanged() override;
  // Return or Enter: 'rePr'; a key no listener took goes to the commander.
  bool HandleKeyPress(const EventRecord& event) override;
  // The framework's wheel message ('MG#d' with WM_MOUSEWHEEL) scrolls by
  // rows, or with Shift by columns.
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void TableFrameGone(CTableFrame* frame) override;
  CTableFrame* GetFrame() const { return frame_; }
  void SetFrame(CTableFrame* frame) { frame_ = frame; }

  int32_t notifyDepth = 0;

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  void ExpandAncestors(HTREEITEM item);
  int16_t textTraitsID_ = 0;
  bool checkBoxes_ = false;
  bool broadcasting_ = false;
  CTableFrame* frame_ = nullptr;
  CToolTipTCTMixIn tip_;
};
