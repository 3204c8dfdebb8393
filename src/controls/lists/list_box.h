// The Windows-named list wrappers of the dialogs over the list control
// LCustomListCtrl: CListBox (one column of texts), CCheckListBox (with a
// check box per row) and CListCtrl (the report list: columns, images,
// in-place editing, owner-painted cells). They take 0-based rows and
// columns, turn the list's broadcasts into the framework's notifications
// and mouse messages, and answer the list's drawing questions.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/lists/list_ctrl.h"
#include "framework/afx_host.h"
#include "framework/text_list.h"  // kMsgListDoubleClick

class CImageList;

// Framework codes of the list's notifications (sent as 0xD0000000 |
// code << 16, to the wrapper first and then, unhandled, to its parent).
enum : uint32_t {
  kLVNClick = 0xFFD,
  kLVNDoubleClick = 0xFFC,
  kLVNBeginDrag = 0xF92,
  kLVNItemChanged = 0xF9A,
  kLVNColumnClick = 0xF93,
  kLVNEndLabelEdit = 0xF95,
  kLVNBeginLabelEdit = 0xF96,
};

class CListBox : public AFXHost {
 public:
  CListBox() = default;
  ~CListBox() override;
  int AttachChild(LPane* pane) override;
  int OnNotifyUnhandled(MessageT message, void* ioParam) override;
  void OnControlMessage(MessageT message, void* ioParam) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual LRESULT OnCustomDraw(const LCLC_CustomDraw* record);

  int32_t GetCount() const;
  int32_t GetCurSel() const;
  int32_t SetCurSel(int32_t row);
  int32_t AddString(const char* text);
  int32_t InsertString(int32_t row, const char* text);
  int DeleteString(int32_t row);
  int ResetContent();
  int GetText(int32_t row, CRefString& text) const;
  int GetTextToBuffer(int32_t row, char* buffer) const;
  intptr_t GetItemData(int32_t row) const;
  int SetItemData(int32_t row, intptr_t value);
  int SetTabStops(int32_t count, const int32_t* positions);
  int SetTabStop(const int32_t& position);
  void SetFontSize(int16_t traitsID);
  void SetAppearance(int32_t) {}
  LCustomListCtrl* GetList() const { return list_; }

 protected:
  LCustomListCtrl* list_ = nullptr;
};

class CCheckListBox : public CListBox {
 public:
  int AttachChild(LPane* pane) override;
  int SetCheck(int32_t row, int32_t state);
  int32_t GetCheck(int32_t row) const;
  void SetCheckAppearance(int32_t) {}
};

// The item record of CListCtrl::GetItem and CListCtrl::SetItem.
using LVITEM = LCLC_Item;
using LVHITTESTINFO = LCLC_HitTest;

class CListCtrl : public AFXHost {
 public:
  CListCtrl() = default;
  ~CListCtrl() override;
  // A list in a scroller inside the parent's view: style's low 16 bits are
  // the list's style, bit 0x10000000 shows it, 0x08000000 disables it.
  int Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
  int AttachChild(LPane* pane) override;
  int OnNotifyUnhandled(MessageT message, void* ioParam) override;
  void OnControlMessage(MessageT message, void* ioParam) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnFinalDetach() override {}
  // The rectangle holds the whole control: its scroller when it has one,
  // else the heading strip (when shown) with the list below it.
  void MoveWindow(const Rect& rect) override;

  // The cell painter: derived report lists draw cells themselves; the
  // default hands the record to the list's own cell drawing.
  virtual void PaintCell(const LCLC_ItemDraw& record);
  virtual int32_t QueryZero() { return 0; }
  virtual void PaintCellRequest(const LCLC_ItemDraw& record);
  // The default mouse handling a dialog's mouse handler calls to let the
  // list go on with the click.
  void DefaultMouseHandler() { defaultProcessing_ = 1; }

  int32_t GetItemCount() const;
  int32_t InsertItem(int32_t row, const char* text, int32_t image = -1);
  int32_t InsertItemRecord(const LVITEM& item);
  int32_t InsertBlankItems(int32_t row, int32_t count);
  void ReserveItems(int32_t count);
  int DeleteItem(int32_t row);
  int DeleteAllItems();
  int SetItemText(int32_t row, int32_t column, const char* text);
  CRefString GetItemText(int32_t row, int32_t column) const;
  int GetItem(LVITEM& item) const;
  int SetItem(const LVITEM& item);
  int SetItemFields(int32_t row, int32_t column, uint32_t mask, const char* text, int32_t image, uint32_t state,
                    uint32_t stateMask, intptr_t value);
  int SetItemData(int32_t row, intptr_t value);
  intptr_t GetItemData(int32_t row) const;
  int SetItemState(int32_t row, uint32_t state, uint32_t mask);
  uint32_t GetItemState(int32_t row, uint32_t mask) const;
  int32_t GetCheck(int32_t row) const;
  int32_t GetFirstSelectedItemPosition() const;
  int32_t GetNextSelectedItem(int32_t& position) const;
  int32_t GetSelectedCount() const;
  int EnsureVisible(int32_t row);
  bool GetItemRect(int32_t row, Rect* rect) const;
  bool GetSubItemRect(int32_t row, int32_t column, int32_t area, Rect* rect) const;
  int32_t SubItemHitTest(LVHITTESTINFO* info) const;
  int32_t GetTopIndex() const;
  int32_t GetCountPerPage() const;
  int32_t GetRowAtFrameTop() const;
  int32_t InsertColumn(int32_t column, const char* heading, int32_t format = 0, int32_t width = -1,
                       int32_t subItem = -1);
  int DeleteColumn(int32_t column);
  int32_t GetColumnCount() const;
  int SetColumnWidth(int32_t column, int16_t width);
  // The width of a text in the font the list draws its cells and headings
  // in (the system font at 12 points when it has no traits of its own).
  int32_t GetStringWidth(const char* text) const;
  int SetRowHeight(int32_t row, int16_t height);
  int SortItems(LCLCCompareFunc compare, intptr_t value);
  void SetExtendedStyle(uint32_t bits);
  uint32_t GetExtendedStyle() const;
  int ModifyStyle(uint32_t remove, uint32_t add);
  uint32_t GetStyle() const;
  int SetImageList(uint32_t kind, CImageList* list);
  bool SetRedraw(bool flag);
  void SetInsertFlag(bool flag);
  int EditLabel(int32_t row, int32_t column);
  // The selected rows' visible cells, each inset by 1; the caller disposes of it.
  RgnHandle CreateSelectionRegion() const;
  static CImageList* NewImageList();
  void SetFontSize(int16_t traitsID);
  LCustomListCtrl* GetList() const { return list_; }
  // The outermost pane: the scroller when the list has one.
  LPane* GetOuterPane() const;

 protected:
  LCustomListCtrl* list_ = nullptr;
  int32_t defaultProcessing_ = 0;

 private:
  void RelayMouse(MessageT message, LCLC_ClickRecord* click);
};
