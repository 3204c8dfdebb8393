// The combo boxes: LComboBox, a view holding an edit part ('CBef') and a
// pop-up button ('CBpb') whose menu holds the items, with a 32-bit value
// per item; it tells its owner when the person edits the text (code 1) or
// chooses an item (code 2). LBigComboBox keeps its items in the table of a
// drop-down window instead of a menu, so that it can hold many, and builds
// its own edit part and button. Items count from 1; item 0 or below means
// the edit text where an operation says so. Programmatic changes raise a
// nesting counter, so that they never report themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/drop_down.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_view.h"
#include "platform/qd/text_traits.h"

inline constexpr PaneIDT kComboEditID = FourCC("CBef");
inline constexpr PaneIDT kComboButtonID = FourCC("CBpb");
inline constexpr MessageT msg_ComboEdit = FourCC("CBef");
inline constexpr MessageT msg_ComboArrow = FourCC("CEud");

class LComboBox : public LView, public LListener, public LBroadcaster {
 public:
  LComboBox(const SPaneInfo& pane, const SViewInfo& view, CommandT command);
  // The view's fields, then the command (32 bits).
  explicit LComboBox(LStream* stream);
  ~LComboBox() override;

  // With an edit part, its value or text; else the chosen item's.
  int32_t GetValue() const override;
  void SetValue(int32_t value) override;
  std::string GetText() const override;
  // The edit text, or the first item holding the text, becomes current
  // (the descriptor calls come here too).
  void SetText(const std::string& utf8) override;

  // Items.
  virtual int32_t CountItems() const;
  virtual std::string GetItemText(int32_t item) const;
  virtual int32_t GetItemTextLength(int32_t item) const;
  virtual void SetItemText(int32_t item, const std::string& utf8);
  // Ascending byte order; each value moves with its item.
  virtual void SortItems();
  // The item whose trimmed text equals the trimmed edit text, -1 for none
  // (without an edit part: the current item).
  virtual int32_t FindTextInList() const;
  void ListenToMessage(MessageT message, void* ioParam) override;
  // The current item, 0 for none (the large combo: -1).
  virtual int32_t GetSelectedIndex() const;
  virtual void SetSelectedIndex(int32_t item, const char* text);
  // These answer the new item's 0-based position.
  virtual int32_t AppendItem(const std::string& utf8);
  virtual int32_t InsertItem(int32_t position, const std::string& utf8);
  virtual void DeleteItem(int32_t item);
  virtual void RemoveAllItems();

  // The operations of the Windows-named wrapper.
  int32_t AddString(const char* text);
  int32_t InsertString(int32_t position, const char* text);
  // Answers the item removed, 0 when there was none.
  int32_t DeleteString(int32_t item);
  // The first item after `start` whose text contains the text; -1 for none.
  int32_t FindString(int32_t start, const char* text) const;
  // The first number from `start` on whose text equals the text (numbers
  // of 0 or below read the edit text); -1 for none.
  int32_t FindStringExact(int32_t start, const char* text) const;
  int32_t GetItemData(int32_t item) const;
  void SetItemData(int32_t item, int32_t value);
  void ResetContent();
  // The item's text into the edit part, and the item current; item 0 or
  // below empties the edit text and chooses nothing.
  int32_t SetCurSel(int32_t item);
  int32_t GetWindowTextLength() const;
  // At most size - 1 bytes (whole characters), terminated; the length.
  int32_t GetWindowText(char* buffer, int32_t size) const;
  std::string GetEditText() const;
  void SetEditText(const char* bytes, int32_t length);
  // (start << 16) + end, 0xFFFF without an edit part.
  uint32_t GetEditSel() const;
  int32_t SetEditSel(int32_t start, int32_t end);
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return readOnly_; }
  int32_t FindEditText() const { return FindTextInList(); }
  // The edit part's text takes the traits (font, size, style and colour).
  void SetTextTraitsID(int16_t traitsID);
  int16_t GetTextTraitsID() const { return traitsID_; }
  void SetEditTextTraits(const TextTraitsRecord& traits);
  CommandT GetCommand() const { return command_; }

  LEditText* GetEditPart() const { return edit_; }
  LControl* GetButton() const { return button_; }

 protected:
  void FinishCreateSelf() override;
  // Tells the owner: the command to the target, or the pane ID broadcast
  // with the code.
  void Report(int32_t code, int32_t item);
  // The edit text, all selected, without a broadcast.
  void PutEditText(const std::string& utf8);

  // Raises the nesting counter for a programmatic change.
  class StNesting {
   public:
    explicit StNesting(const LComboBox* combo) : combo_(const_cast<LComboBox*>(combo)) { ++combo_->nesting_; }
    ~StNesting() { --combo_->nesting_; }
    StNesting(const StNesting&) = delete;
    StNesting& operator=(const StNesting&) = delete;

   private:
    LComboBox* combo_;
  };

  LEditText* edit_ = nullptr;
  LPopupButton* popup_ = nullptr;
  LControl* button_ = nullptr;
  int32_t nesting_ = 0;
  CommandT command_ = 0;
  std::vector<int32_t> values_;
  bool readOnly_ = false;
  int16_t traitsID_ = 0;
};

class LBigComboBox : public LComboBox {
 public:
  LBigComboBox(const SPaneInfo& pane, const SViewInfo& view, CommandT command);
  explicit LBigComboBox(LStream* stream);
  ~LBigComboBox() override;

  int32_t CountItems() const override;
  std::string GetItemText(int32_t item) const override;
  int32_t GetItemTextLength(int32_t item) const override;
  void SetItemText(int32_t item, const std::string& utf8) override;
  int32_t GetSelectedIndex() const override;
  void SetSelectedIndex(int32_t item, const char* text) override;
  int32_t AppendItem(const std::string& utf8) override;
  int32_t InsertItem(int32_t position, const std::string& utf8) override;
  void DeleteItem(int32_t item) override;
  void RemoveAllItems() override;
  void ListenToMessage(MessageT message, void* ioParam) override;
  void CopyItemsFrom(const LComboBox* other);

  CBigComboBoxListDlg* GetDropDown() const { return dropDown_; }
  CBigComboBoxList* GetList() const { return list_; }

 protected:
  void FinishCreateSelf() override;

 private:
  CBigComboBoxListDlg* dropDown_ = nullptr;
  CBigComboBoxList* list_ = nullptr;
};
