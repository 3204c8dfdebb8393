// The Windows-named combo box, tree and tab controls of the dialogs. Each
// is bound to the pane of its ID (a combo box pane or a kit pop-up; the
// tree table; the kit's tabs), takes 0-based items and tabs with -1 for
// none, and turns the pane's broadcasts into the dialog's notifications.
// Setters never notify the dialog. The tree wrapper drives the tree pane
// LTreeControlTable (controls/lists/tree_control_table.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_box.h"
#include "controls/lists/tree_control_table.h"
#include "framework/afx_host.h"
#include "platform/qd/text_traits.h"

// The wrappers ----------------------------------------------------------------------

class CComboBox : public AFXHost {
 public:
  ~CComboBox() override;
  // An LBigComboBox made from the style's high 16 bits (its command).
  int Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) override;
  int AttachChild(LPane* pane) override;
  int OnNotifyUnhandled(MessageT message, void* ioParam) override;
  void OnControlMessage(MessageT message, void* ioParam) override;

  int32_t GetCount() const;
  // The chosen item, -1 when nothing is chosen.
  int32_t GetCurSel() const;
  int32_t SetCurSel(int32_t index);
  int32_t AddString(const char* text, int32_t flag = 0);
  int32_t InsertString(int32_t index, const char* text);
  int32_t DeleteString(int32_t index);
  void ResetContent();
  // A negative index gives the edit text (a pop-up: its title).
  void GetLBText(int32_t index, CRefString& text) const;
  int32_t GetLBTextToBuffer(int32_t index, char* buffer) const;
  int32_t FindString(int32_t start, const char* text) const;
  int32_t FindStringExact(int32_t start, const char* text) const;
  int32_t SetItemData(int32_t index, uint32_t value);
  uint32_t GetItemData(int32_t index) const;
  void GetWindowText(CRefString& text);
  void GetWindowTextToBuffer(char* buffer, int32_t size);
  void SetWindowText(const char* text);
  uint32_t GetEditSel() const;
  int32_t SetEditSel(int32_t start, int32_t end);
  void SetEditReadOnly(bool readOnly);
  // Characters of the edit text; -1 without a combo pane.
  virtual int32_t GetEditTextLength() const;
  // The combo pane's edit text in a traits record; nothing without one.
  virtual void SetEditTextTraits(const TextTraitsRecord& traits);
  // The text-traits ID goes to the combo pane (a pop-up keeps its look).
  void SetFontSize(int16_t traitsID);
  // The edit text in an installed face (its name, at most 255 bytes) at
  // the default size; false, and the text as it was, for an empty name or
  // a face that is not installed.
  bool SetEditFace(std::string_view face);

  LComboBox* GetComboPane() const { return combo_; }

 private:
  void ClearKinds();
  void RequirePane() const;
  MenuRef Menu() const;

  LComboBox* combo_ = nullptr;
  LPopupButton* popup_ = nullptr;
  std::vector<uint32_t> values_;
};

// The brush chooser: a pop-up of the paint brush's width profiles, each
// item drawn with its picture (the pop-up's menu carries the icons).
class CBrushComboBox : public CComboBox {
 public:
  // Item n (0-based) of the pop-up menu becomes the current item; an index
  // outside the menu leaves the choice as it is.
  virtual void SelectItem(int32_t n);
};

class CTreeCtrl : public AFXHost {
 public:
  ~CTreeCtrl() override;
  int AttachChild(LPane* pane) override;
  int OnNotifyUnhandled(MessageT message, void* ioParam) override;
  void OnControlMessage(MessageT message, void* ioParam) override;

  HTREEITEM InsertItem(const TVINSERTSTRUCT* record);
  HTREEITEM InsertItemText(const char* text, HTREEITEM parent, HTREEITEM after);
  int DeleteItem(HTREEITEM item);
  int DeleteAllItems();
  HTREEITEM GetRootItem() const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  // The next item in the depth-first order of all items.
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetNextChildItem(HTREEITEM parent, HTREEITEM previous) const;
  HTREEITEM GetNextItem(HTREEITEM item, uint32_t code) const;
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
  int SelectItem(HTREEITEM item);
  int EnsureVisible(HTREEITEM item);
  int32_t GetCount() const;
  int Expand(HTREEITEM item, uint32_t code);
  bool ItemHasChildren(HTREEITEM item) const;
  // The whole row, or with textOnly the item's content (its box or icon
  // and its text, right of the triangle and the indent).
  int GetItemRect(HTREEITEM item, Rect* rect, bool textOnly = false) const;
  // The item at a point of the pane's port and the kTreeHit... flags of
  // the part hit.
  HTREEITEM HitTest(Point point, uint32_t* flags) const;
  uint32_t GetItemState(HTREEITEM item, uint32_t mask) const;
  int SetItemData(HTREEITEM item, uint32_t value);
  uint32_t GetItemData(HTREEITEM item) const;
  int SetItemText(HTREEITEM item, const char* text);
  CRefString GetItemText(HTREEITEM item) const;
  // The text-traits ID of the items' texts; without a tree, the host's.
  void SetFontSize(int16_t traitsID);

  LTreeControlTable* GetTreePane() const { return tree_; }
  // The outermost pane: the tree, or the scroller around it.
  LPane* GetOuterPane() const;

 private:
  bool Contains(HTREEITEM item) const { return tree_ && tree_->Contains(item); }
  LTreeControlTable* tree_ = nullptr;
};

class CTabCtrl : public AFXHost {
 public:
  int Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) override;
  int AttachChild(LPane* pane) override;
  int OnNotifyUnhandled(MessageT message, void* ioParam) override;
  void OnControlMessage(MessageT message, void* ioParam) override;

  int32_t GetCurSel() const;
  int32_t SetCurSel(int32_t index);
  // Appends a tab with the title and makes it current.
  int32_t InsertItem(int32_t index, const char* title);

 private:
  LTabsControl* tabs_ = nullptr;
};
