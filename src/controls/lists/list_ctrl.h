// LCustomListCtrl: the program's own multi-column list pane, behind every
// list box and report list of the dialogs. It is a kit table whose rows are
// items (a text per column, an image, an indent, a check state, an item
// value and state bits), shown in one of four view kinds (icon, report,
// small icon, list), with a column-title strip, in-place editing of cell
// texts, cell tips for cut-off texts and printing. The list tells its owner
// about selection changes, clicks, editing and drawing by broadcasting the
// messages below; item indices in the list's own calls and in its messages
// are 0-based, while the kit table under it counts rows and columns from 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/lists/selection_helpers.h"
#include "controls/lists/table_frame.h"
#include "controls/text/te32k_field.h"
#include "controls/tool_tips.h"
#include "framework/afx_host.h"
#include "framework/print_support.h"
#include "graphics/color_word.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_marquee_task.h"
#include "platform/kit/registrar.h"
#include "platform/kit/tables/l_table_view.h"
#include "platform/qd/qd_procs.h"

class CImageList;
class LCustomListCtrl;
class LCLCTitles;

// Messages the list broadcasts (parameters in brackets).
inline constexpr MessageT msg_LCLCSelectionChanged = FourCC("SlCh");  // [LCLC_Notify*]
inline constexpr MessageT msg_LCLCClick = FourCC("clck");             // [LCLC_ClickRecord*]
inline constexpr MessageT msg_LCLCMouseMoved = FourCC("msMv");        // [LCLC_ClickRecord*]
inline constexpr MessageT msg_LCLCMouseUp = FourCC("msUp");           // [LCLC_ClickRecord*]
inline constexpr MessageT msg_LCLCKeyDown = FourCC("kDwn");           // [const EventRecord*]
inline constexpr MessageT msg_LCLCDragCell = FourCC("DrCl");          // [LCLC_Notify*]
inline constexpr MessageT msg_LCLCClickCell = FourCC("ClCl");         // [LCLC_Notify*]
inline constexpr MessageT msg_LCLCDoubleClickCell = FourCC("DCCl");   // [LCLC_Notify*]
inline constexpr MessageT msg_LCLCEditRequest = FourCC("labE");       // [LCLC_EditRequest*]
inline constexpr MessageT msg_LCLCEditResult = FourCC("labC");        // [LCLC_EditResult*]
inline constexpr MessageT msg_LCLCColumnClick = FourCC("colc");       // [intptr_t column]
inline constexpr MessageT msg_LCLCColumnsResized = FourCC("colR");    // [0]
// A framework message for the owner's window procedure, and one for the
// owner's own owner [MSG_RECORD*].
inline constexpr MessageT msg_LCLCDirectMessage = FourCC("DirM");
inline constexpr MessageT msg_LCLCParentMessage = FourCC("PDrM");

// Custom-draw messages and stages.
inline constexpr uint32_t kLCLCCustomDraw = 0xDFF30000;
inline constexpr uint32_t kLCLCItemDraw = 0xDFE90000;
inline constexpr uint32_t kLCLCSelectionNotify = 0xE0040000;
inline constexpr uint32_t kLCLCCheckNotify = 0xE0080000;
// The custom-draw record's colours are 0xRRGGBB words; the word of a colour
// word of the drawing context (alpha, red, green, blue in memory).
inline constexpr intptr_t ListColorWord(COLORWORD w) {
  return (intptr_t(ColorByte(w, 1)) << 16) | (intptr_t(ColorByte(w, 2)) << 8) | intptr_t(ColorByte(w, 3));
}

// Style bits.
enum : uint32_t {
  kLCLCViewMask = 0x3,
  kLCLCIconView = 0,
  kLCLCReportView = 1,
  kLCLCSmallIconView = 2,
  kLCLCListView = 3,
  kLCLCSingleSel = 0x4,
  kLCLCSortAscending = 0x10,
  kLCLCSortDescending = 0x20,
  kLCLCEditLabels = 0x200,
  kLCLCReportDrags = 0x800,
  kLCLCFocusFrame = 0x10000,
};
// Extended style bits.
enum : uint32_t {
  kLCLCGridLines = 0x1,
  kLCLCCheckBoxes = 0x4,
  kLCLCFitColumns = 0x4000,
};
// Modifier bits of events.
enum : uint32_t { kLCLCCmdKey = 0x0100, kLCLCShiftKey = 0x0200, kLCLCControlKey = 0x1000 };
// Item state and item-record mask bits.
enum : uint32_t {
  kLCLCSelected = 0x2,
  kLCLCMaskText = 0x1,
  kLCLCMaskImage = 0x2,
  kLCLCMaskValue = 0x4,
  kLCLCMaskState = 0x8,
};

// The program-wide answer word of custom-draw messages: the list clears it
// before sending one and reads it afterwards; the owner's handler sets it.
int32_t GetListDrawAnswer();
void SetListDrawAnswer(int32_t answer);

struct LCLC_CellData {
  // Null until a text is set.
  std::unique_ptr<char[]> text;
  uint32_t capacity = 0;
  const char* Text() const { return text ? text.get() : ""; }
  // Keeps the buffer when the text fits, else one of (n + 32) & ~31 bytes;
  // null sets the empty text.
  void SetText(const char* utf8);
};

struct LCLC_RowData {
  int32_t image = -1;
  int32_t indent = 2;
  intptr_t value = 0;
  int32_t check = 0;
  uint32_t state = 0;
  std::vector<std::unique_ptr<LCLC_CellData>> cells;
};

// The row data handed to the kit's row insertion (pointer-sized words).
struct LCLC_InsertRecord {
  const char* text = nullptr;
  intptr_t image = -1;
  intptr_t indent = 2;
  intptr_t value = 0;
  intptr_t check = 0;
};

// Whole-item access (SetItem, GetItem).
struct LCLC_Item {
  uint32_t mask = 0;
  int32_t item = 0;
  int32_t subItem = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
  char* text = nullptr;
  int32_t textMax = 0;
  int32_t image = -1;
  intptr_t value = 0;
  int32_t indent = 0;
};

struct LCLC_HitTest {
  Point point;  // local to the list
  uint32_t flags = 0;
  int32_t item = -1;
  int32_t subItem = -1;
};

// Ten pointer-sized words; which words are used depends on the message.
struct LCLC_Notify {
  intptr_t w[10] = {};
};

struct LCLC_ClickRecord {
  SPoint32 point;  // local
  uint32_t modifiers = 0;
  int32_t clickCount = 0;
  uint8_t handled = 0;
};

struct LCLC_EditRequest {
  intptr_t item = 0;
  intptr_t subItem = 0;
  intptr_t reserved[2] = {};
  intptr_t allow = 0;
};

struct LCLC_EditResult {
  intptr_t item = 0;
  intptr_t subItem = 0;
  const char* newText = nullptr;
  const char* oldText = nullptr;
};

// Where a cell's parts go.
struct LCLC_CellLayout {
  Rect check{0, 0, 0, 0};
  Rect image{0, 0, 0, 0};
  Rect text{0, 0, 0, 0};
  LCLC_RowData* row = nullptr;
  int16_t just = 0;  // -1 flush right, 1 centred, else flush left
  const char* cellText = "";
  int32_t length = 0;
  CImageList* images = nullptr;
};

// The records of the item custom-draw and item draw messages.
struct LCLC_CustomDraw {
  intptr_t w[13] = {};
};
struct LCLC_ItemDraw {
  intptr_t w[12] = {};
};

// The owner's comparison of two item values for SortItems.
using LCLCCompareFunc = int (*)(intptr_t a, intptr_t b, intptr_t value);

class LCLCMixedGeometry : public LTableGeometry {
 public:
  LCLCMixedGeometry(LCustomListCtrl* list, UInt16 defaultWidth, UInt16 rowHeight);
  void GetImageCellBounds(const STableCell& cell, int32_t& left, int32_t& top, int32_t& right,
                          int32_t& bottom) const override;
  TableIndexT GetRowHitBy(const SPoint32& imagePt) const override;
  TableIndexT GetColHitBy(const SPoint32& imagePt) const override;
  void GetTableDimensions(UInt32& width, UInt32& height) const override;
  UInt16 GetRowHeight(TableIndexT row) const override;
  void SetRowHeight(UInt16 height, TableIndexT fromRow, TableIndexT toRow) override;
  UInt16 GetColWidth(TableIndexT col) const override;
  void SetColWidth(UInt16 width, TableIndexT fromCol, TableIndexT toCol) override;
  void InsertCols(UInt32 count, TableIndexT afterCol) override;
  void RemoveCols(UInt32 count, TableIndexT fromCol) override;

 private:
  LCustomListCtrl* list_;
  std::vector<UInt16> widths_;
  UInt16 rowHeight_;
  UInt16 defaultWidth_;
};

class LCustomListCtrlStorage : public LTableStorage {
 public:
  explicit LCustomListCtrlStorage(LTableView* table) : LTableStorage(table) {}
  ~LCustomListCtrlStorage() override;
  // Only size 8 (a text pointer) sets the cell's text.
  void SetCellData(const STableCell& cell, const void* data, UInt32 size) override;
  // Answers the cell's LCLC_CellData pointer (size 4 on the kit's word).
  void GetCellData(const STableCell& cell, void* data, UInt32& size) const override;
  bool FindCellData(STableCell&, const void*, UInt32) const override { return false; }
  void InsertRows(UInt32 count, TableIndexT afterRow, const void* data, UInt32 size) override;
  void InsertCols(UInt32 count, TableIndexT afterCol, const void* data, UInt32 size) override;
  void RemoveRows(UInt32 count, TableIndexT fromRow) override;
  void RemoveCols(UInt32 count, TableIndexT fromCol) override;
  void GetStorageSize(TableIndexT& rows, TableIndexT& cols) const;

  LCLC_RowData* Row(TableIndexT row) const;  // 1-based; null when missing
  LCLC_CellData* Cell(const STableCell& cell) const;
  std::vector<std::unique_ptr<LCLC_RowData>>& Rows() { return rows_; }

 private:
  std::vector<std::unique_ptr<LCLC_RowData>> rows_;
};

// Click, Shift, Command and marquee selection over the rows' state bits.
class LCLCSelector : public LTableSelector, public LMarqueeReceiver {
 public:
  explicit LCLCSelector(LCustomListCtrl* list);
  bool CellIsSelected(const STableCell& cell) const override;
  STableCell GetFirstSelectedCell() const override;
  TableIndexT GetFirstSelectedRow() const override;
  void SelectCell(const STableCell& cell) override;
  void SelectAllCells() override;
  void UnselectCell(const STableCell& cell) override;
  void UnselectAllCells() override;
  void ClickSelect(const STableCell& cell, const SMouseDownEvent& mouseDown) override;
  void DragSelect(const STableCell& cell, const SMouseDownEvent& mouseDown) override;
  // Rows a..b (either order; 0 counts as 1); extend keeps the others.
  void SelectRange(TableIndexT a, TableIndexT b, bool extend);
  // The marquee from the mouse-down until the button goes up.
  void RunMarquee(const SMouseDownEvent& mouseDown);
  const STableCell& GetAnchor() const { return anchor_; }

  bool CheckSelectionChanged(const LMarqueeTask& task, const Rect& oldRect, const Rect& newRect) override;
  void UpdateSelection(const LMarqueeTask& task, const Rect& oldRect, const Rect& newRect) override;
  void FocusMarqueeArea() override;
  const LPane* GetTargetPane() const override;

 private:
  LCustomListCtrl* list_;
  SelectionBits snapshot_;
  SelectionBits changes_;
  STableCell anchor_;
};

// The in-place field over a cell's text.
class LCLCInPlaceEditField : public CTE32KField {
 public:
  LCLCInPlaceEditField(const SPaneInfo& pane, const std::string& text, int16_t traitsID, LCustomListCtrl* list);
  ~LCLCInPlaceEditField() override;
  bool HandleKeyPress(const EventRecord& event) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  // Closes the list's edit: hides the field and clears the editing flag.
  void EndEditing();
  void ListGone() { list_ = nullptr; }
  bool IsLosingTarget() const { return losing_; }

 protected:
  void DontBeTarget() override;

 private:
  LCustomListCtrl* list_;
  bool losing_ = false;
};

class LCustomListCtrl : public LTableView,
                        public LCommander,
                        public LListener,
                        public CToolTipMixIn,
                        public CTableFrameHolder {
 public:
  // The kit table's fields, then the row height (32), the text-traits ID
  // (16) and the style (32).
  explicit LCustomListCtrl(LStream* stream);
  LCustomListCtrl(const SPaneInfo& pane, const SViewInfo& view, LCommander* super, uint32_t style);
  ~LCustomListCtrl() override;

  // Items (0-based index and column).
  int32_t InsertItem(int32_t index, const char* text, int32_t image = -1, int32_t indent = 2, uint32_t state = 0,
                     uint32_t stateMask = 0, intptr_t value = 0);
  int32_t InsertEmptyRows(int32_t index, int32_t count);
  void ReserveRows(int32_t n);
  int DeleteItem(int32_t index);
  int DeleteAllItems();
  int32_t GetItemCount() const { return int32_t(rows_); }
  int SetItemText(int32_t index, int32_t column, const char* text);
  const char* GetItemText(int32_t index, int32_t column) const;
  int32_t GetItemTextCopy(int32_t index, int32_t column, char* buffer, int32_t size) const;
  int SetItemData(int32_t index, intptr_t value);
  intptr_t GetItemData(int32_t index) const;
  int SetCheck(int32_t index, int32_t check);
  int32_t GetCheck(int32_t index) const;
  uint32_t GetItemState(int32_t index, uint32_t mask) const;
  bool SetItemState(int32_t index, uint32_t state, uint32_t mask);
  int SetItem(const LCLC_Item& item);
  int GetItem(LCLC_Item& item) const;
  bool GetItemRect(int32_t index, Rect& rect) const;
  bool GetSubItemRect(int32_t index, int32_t column, Rect& rect) const;
  int32_t HitTest(LCLC_HitTest& record) const;
  int EnsureVisible(int32_t index);
  // Positions are 1-based rows; 0 ends the walk.
  int32_t GetFirstSelectedItemPosition() const;
  int32_t GetNextSelectedItem(int32_t& position) const;
  int32_t GetSelectedCount() const;
  void SetExtendedStyle(uint32_t bits) { exStyle_ = bits; }
  uint32_t GetExtendedStyle() const { return exStyle_; }
  int ModifyStyle(uint32_t remove, uint32_t add);
  uint32_t GetStyle() const { return style_; }
  uint32_t ViewKind() const { return style_ & kLCLCViewMask; }
  bool IsSingleSelection() const { return (style_ & kLCLCSingleSel) != 0; }
  int SetImageList(CImageList* list, uint32_t kind);
  CImageList* GetImageList(uint32_t kind) const { return kind < 3 ? images_[kind] : nullptr; }
  int SetTabStops(int32_t count, const int32_t* positions);
  int SortItems(LCLCCompareFunc compare, intptr_t value);
  int32_t InsertColumn(int32_t index, const char* heading, int32_t format, int32_t width, int32_t subItem,
                       bool noRelayout = false);
  int DeleteColumn(int32_t index, bool noRelayout = false);
  int32_t GetColumnCount() const { return int32_t(cols_); }
  const std::string& GetColumnTitle(int32_t column) const;
  void SetRedraw(bool redraw);
  bool GetRedraw() const { return redraw_; }
  void SetInsertFlag(bool flag) { insertFlag_ = flag; }
  int16_t GetTextTraitsID() const { return traitsID_; }
  void SetTextTraitsID(int16_t id) { traitsID_ = id; }
  int32_t GetListRowHeight() const { return rowHeight_; }
  LCLCTitles* GetTitlePane() const { return titles_; }
  void TitlesGone(LCLCTitles* titles) {
    if (titles_ == titles) titles_ = nullptr;
  }
  LCustomListCtrlStorage* GetListStorage() const { return storage_; }
  LCLCSelector* GetListSelector() const { return selector_; }
  // The selector's single-row change of the selected bit; true when it changed.
  bool SetRowSelected(TableIndexT row, bool selected);

  // Kit operations.
  int32_t GetValue() const override;
  void SetValue(int32_t index) override;
  unsigned char* GetDescriptor(unsigned char* outDescriptor) const override;
  void SetDescriptor(const unsigned char* descriptor) override;
  void InsertRows(UInt32 count, TableIndexT afterRow, const void* data = nullptr, UInt32 size = 0,
                  bool refresh = true) override;
  void RemoveRows(UInt32 count, TableIndexT fromRow, bool refresh = true) override;
  void SetListRowHeight(UInt16 height);
  void ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) override;
  void MoveBy(int32_t dh, int32_t dv, bool refresh) override;
  // Image size, drag switch, scroll unit and refresh.
  void LayOutTable();
  void SelectionChanged() override;

  // Layout of one cell (1-based); the fitting form shrinks the text
  // rectangle to the text. Throws 'nilP' for a missing row.
  bool LayOutCell(const STableCell& cell, const Rect& cellRect, bool fitting, LCLC_CellLayout& layout) const;
  // The selected cells of the revealed part as drag feedback: their fitted
  // text rectangles and, in the first column with an image list, their
  // image rectangles (port coordinates).
  void GetHiliteRegion(RgnHandle region);
  // A new region (the caller disposes of it) of the shown cells of row
  // `item` from column `first` to `last` (0-based): each fitted text
  // rectangle and first-column image rectangle inset by 1; in global
  // coordinates when asked. Empty when the row does not show.
  RgnHandle GetItemRegion(int32_t item, int32_t first, int32_t last, bool global);
  // The focus frame of style bit 0x10000, else null.
  CTableFrame* GetFocusFrame() const { return frame_; }
  void TableFrameGone(CTableFrame* frame) override {
    if (frame_ == frame) frame_ = nullptr;
  }
  // The default drawing of a cell from an item draw record.
  void DrawCellDefault(const LCLC_ItemDraw& record);
  bool IsPrinting() const { return printing_; }
  // Creates, refreshes or removes the title strip as the columns need.
  void UpdateTitlePane();
  // Places the list and its title strip (when it has one) in a rectangle
  // of the superview: the strip at its top, the rows below.
  void PlaceWithTitles(const Rect& rect);
  // In a scroller: the vertical bar for the icon and report views, the
  // horizontal one for the others; the list fills the rest of the room.
  void LayOutScrollBars();

  // Selection movement by keys.
  void MoveSelectionUp(int32_t n, bool extend);
  void MoveSelectionDown(int32_t n, bool extend);
  // Opens the in-place field over a cell (1-based); false when not allowed.
  bool EditLabel(const STableCell& cell);
  bool IsEditing() const { return editing_; }
  STableCell GetEditCell() const { return STableCell(editRow_, editCol_); }
  LCLCInPlaceEditField* GetEditField() const { return editField_; }
  // Closes an open edit (hides the field, refreshes the cell).
  void CloseEdit();
  // The field reports its text: stored and 'labC' broadcast when it changed.
  void CommitEdit(const std::string& text);
  void EditFieldGone();

  // Prints the list with its titles as pages of rows by the job settings
  // (pages, paper, output file); `percentages` (one per column, 0xFFFFFFFF
  // keeps a width) share the page width among the other columns. Each
  // page's caption shows the title and "[n/m]", numbered within the range
  // printed.
  OSStatus PrintList(const PMJobSettings& settings, const std::string& title, const std::vector<uint32_t>* percentages);
  // One cell in its printing form at a rectangle of the current port.
  void PaintCellForPrint(const STableCell& cell, const Rect& rect);

  // Commander and listener.
  bool HandleKeyPress(const EventRecord& event) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  void ListenToMessage(MessageT message, void* ioParam) override;
  void Click(SMouseDownEvent& event) override;
  void ShowTip() override;

  // A custom-draw or notification triple to the owner; answers the draw answer.
  int32_t SendDirect(uint32_t message, intptr_t wParam, intptr_t lParam);
  void SendToParentOfOwner(uint32_t message, intptr_t wParam, intptr_t lParam);

 protected:
  void DrawSelf() override;
  void DrawCell(const STableCell& cell, const Rect& rect) override;
  void HiliteCell(const STableCell&, const Rect&) override {}
  void ClickSelf(const SMouseDownEvent& event) override;
  bool ClickSelect(const STableCell& cell, const SMouseDownEvent& event) override;
  void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;
  void FinishCreateSelf() override;
  void ActivateSelf() override;
  void DeactivateSelf() override;
  // The focus frame's ring comes and goes with the list.
  void ShowSelf() override;
  void HideSelf() override;
  void BeTarget() override;
  void DontBeTarget() override;

 private:
  friend class LCLCSelector;
  friend class LCLCTitles;
  void Init(int32_t rowHeight, int16_t traitsID, uint32_t style);
  void RefreshRow(TableIndexT row);
  void ResizeListFrame(int16_t dw, int16_t dh, bool refresh);
  // Keeps the focus frame around the list after it moved or was resized.
  void FollowWithFrame(bool refresh);
  void HandleClick(const SMouseDownEvent& event);
  void TrackCheckBox(TableIndexT row, const Rect& checkRect);
  void ScrollForWheel(const MSG_RECORD* record);
  int32_t ClickCountFor(const STableCell& cell, const SMouseDownEvent& event);
  void DrawGridLines(const Rect& frame);
  void ApplyTraits();

  LCustomListCtrlStorage* storage_ = nullptr;
  LCLCSelector* selector_ = nullptr;
  LCLCMixedGeometry* geometry_ = nullptr;
  bool editing_ = false;
  TableIndexT editRow_ = 0, editCol_ = 0;
  LCLCInPlaceEditField* editField_ = nullptr;
  int16_t traitsID_ = 0;
  int32_t rowHeight_ = 18;
  TableIndexT lastInserted_ = 0;
  bool redraw_ = true;
  bool insertFlag_ = true;
  bool printing_ = false;
  uint32_t style_ = 0;
  uint32_t exStyle_ = 0;
  CImageList* images_[3] = {nullptr, nullptr, nullptr};
  std::vector<int32_t> tabStops_;
  std::vector<std::string> titles_text_;
  LCLCTitles* titles_ = nullptr;
  CTableFrame* frame_ = nullptr;
  FontInfo font_{};
  RGBColor back_{0xFFFF, 0xFFFF, 0xFFFF}, fore_{0, 0, 0};
  int16_t just_ = 0;
  int32_t pressedCheckRow_ = -1;
  int32_t drawAnswer_ = 0;
  // Click-count bookkeeping for double clicks on one cell.
  UInt32 lastClickTicks_ = 0;
  STableCell lastClickCell_;
  int32_t clickCount_ = 0;
};

// The heading strip above a report list: clicks on a heading, divider drags
// that resize columns, and a Control-click menu that shows or hides them.
class LCLCTitles : public LView, public LBroadcaster {
 public:
  LCLCTitles(const SPaneInfo& pane, LCustomListCtrl* list);
  explicit LCLCTitles(LStream* stream);
  ~LCLCTitles() override;
  void ListGone() { list_ = nullptr; }
  // The visible columns (non-zero width) and their right edges, in port
  // coordinates of the list.
  void VisibleColumns(std::vector<TableIndexT>& columns, std::vector<int32_t>& rights) const;
  // A heading chosen from the Control-click menu: shows or hides it.
  void ToggleColumn(TableIndexT column);
  int32_t GetPressedColumn() const { return pressed_; }
  void SetPrinting(bool printing) { printing_ = printing; }

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;
  void ActivateSelf() override { Refresh(); }
  void DeactivateSelf() override { Refresh(); }

 private:
  void DragDivider(size_t index, const std::vector<TableIndexT>& columns, const std::vector<int32_t>& rights,
                   bool pair);
  void PressHeading(TableIndexT column, const Rect& heading);
  LCustomListCtrl* list_;
  int32_t pressed_ = -1;
  bool printing_ = false;
};

// The menu a Control-click on the titles shows: answers the chosen 1-based
// column or 0. Tests replace it; the default pops up the columns' menu.
using LCLCColumnMenuChooser = TableIndexT (*)(LCustomListCtrl* list, Point global, TableIndexT current);
void SetLCLCColumnMenuChooser(LCLCColumnMenuChooser chooser);

// The text of the page caption: "[^0/^1]" with the page number relative to
// the offset and the count.
std::string FormatListPageText(uint32_t page, uint32_t offset, uint32_t count);

// The registration of the list pane, class 'CLCt': the kit table's fields,
// then the row height, the text-traits ID and the style. The list itself
// registers its title strip 'clcT'.
ClassInfo ListCtrlClassInfo();
