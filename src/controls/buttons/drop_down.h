// The drop-down list of the large combo box: a thin-framed window above the
// others (CBigComboBoxListDlg) holding a scrolling one-column table of the
// items (CBigComboBoxList). It opens below the combo (above it near the
// bottom of the screen), follows the mouse like a menu, and closes when an
// item is chosen by a click, Return or Enter, or when Escape,
// Command-period or a click outside cancels it. The pseudo buttons
// (CMEPseudoButton) look like a bevel or pop-up button and open it.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>

#include "controls/buttons/dialog_box.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/tables/l_table_view.h"

inline constexpr MessageT msg_ComboChoice = FourCC("CBpb");     // a cell was chosen
inline constexpr MessageT msg_ComboSelection = FourCC("CSpb");  // the selection changed
inline constexpr MessageT msg_ComboOutsideClick = FourCC("CPcl");
// An item chosen from a pseudo button's own menu (a Control-click), with
// the item number.
inline constexpr MessageT msg_PseudoMenuChoice = FourCC("CCpb");
// A pseudo button whose menu has this ID has no menu of its own to show.
inline constexpr MenuID kPseudoButtonNoMenuID = 9999;

// The items: one text column; a click in a cell chooses it, the selection
// follows the mouse.
class CBigComboBoxList : public LTableView, public LCommander {
 public:
  CBigComboBoxList(const SPaneInfo& pane, const SViewInfo& view, LCommander* super, UInt16 rowHeight);
  ~CBigComboBoxList() override;

  MessageT GetDoubleClickMessage() const { return doubleClickMessage_; }
  void SetDoubleClickMessage(MessageT message) { doubleClickMessage_ = message; }
  MessageT GetSelectionMessage() const { return selectionMessage_; }
  void SetSelectionMessage(MessageT message) { selectionMessage_ = message; }

  // The first selected row, 0 for none.
  int32_t GetValue() const override { return int32_t(GetFirstSelectedCell().row); }
  std::string GetRowText(TableIndexT row) const;
  void SetRowText(TableIndexT row, const std::string& utf8);
  // Selects the row alone (0: none).
  void SelectRow(TableIndexT row);
  void SelectionChanged() override;

 protected:
  void DrawCell(const STableCell& cell, const Rect& rect) override;
  void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;

 private:
  MessageT doubleClickMessage_ = msg_ComboChoice;
  MessageT selectionMessage_ = msg_ComboSelection;
};

class CBigComboBoxListDlg : public CVXDialogBox {
 public:
  static constexpr PaneIDT kScrollerID = 3;
  static constexpr PaneIDT kListID = 1;
  static constexpr int16_t kHeight = 200;

  CBigComboBoxListDlg(LCommander* super, int16_t textTraitsID);
  ~CBigComboBoxListDlg() override;

  CBigComboBoxList* GetList() const { return list_; }
  LScrollerView* GetScroller() const { return scroller_; }
  // Drops the list down at the anchor and runs it until a choice or a
  // cancel; answers the result (2 chosen, 3 cancelled).
  int32_t Run(LPane* anchor);
  // The window's top-left corner for an anchor frame (global) within the
  // free desktop: below the anchor, or above it when there is no room.
  static Point PlaceFor(const Rect& anchorGlobal, const Rect& desktop);

  bool HandleKeyPress(const EventRecord& event) override;
  void ListenToMessage(MessageT message, void* ioParam) override;

  // The drop-down whose modal run is in progress.
  static CBigComboBoxListDlg* InProgress() { return sInProgress; }

 private:
  void Place(LPane* anchor);
  // Follows the mouse while the opening click's button stays down; true
  // when a row was chosen on the way.
  bool TrackMouse();
  Rect GlobalFrame() const;
  void BroadcastChoice();
  static OSStatus OnMouseDown(EventHandlerCallRef call, EventRef event, void* data);

  LScrollerView* scroller_ = nullptr;
  CBigComboBoxList* list_ = nullptr;
  static CBigComboBoxListDlg* sInProgress;
};

// A button that opens a large combo box's drop-down list instead of a menu
// (T: the kit's LPopupButton, or LFakeBevelButton). The combo that makes it
// hands it the drop-down window and list. A Control-click on a pop-up
// button that has a menu of its own (not of ID 9999) shows that menu
// instead; the bevel button has none.
template <class T>
class CMEPseudoButton : public T {
 public:
  template <class... Args>
  explicit CMEPseudoButton(Args&&... args) : T(std::forward<Args>(args)...) {}

  void SetDropDown(CBigComboBoxListDlg* dropDown, CBigComboBoxList* list) {
    dropDown_ = dropDown;
    list_ = list;
  }
  CBigComboBoxListDlg* GetDropDown() const { return dropDown_; }

  // Looks pressed and released; broadcasts nothing and opens nothing.
  void SimulateHotSpotClick(int16_t part) override {
    const bool was = this->IsBroadcasting();
    this->StopBroadcasting();
    this->HotSpotAction(part, true, false);
    this->UpdatePort();
    this->HotSpotAction(part, false, true);
    if (was) this->StartBroadcasting();
  }

 protected:
  // The control's own click tracking (not the pop-up's menu).
  void ClickSelf(const SMouseDownEvent& event) override { this->LControl::ClickSelf(event); }
  void HotSpotResult(int16_t) override { this->BroadcastValueMessage(); }
  bool TrackHotSpot(int16_t part, Point, int16_t modifiers) override {
    // Control-click: the button's own menu instead of the list.
    if ((uint16_t(modifiers) & 0x1000) && ShowOwnMenu()) return false;
    Pressed(part, true);
    // The anchor is the combo, or the view around it when the button is
    // about as wide as the combo.
    LPane* anchor = this->GetSuperView();
    if (anchor) {
      SDimension16 mine, super;
      this->GetFrameSize(mine);
      anchor->GetFrameSize(super);
      if (std::abs(mine.width - super.width) <= 9 && anchor->GetSuperView()) anchor = anchor->GetSuperView();
    }
    if (dropDown_ && anchor) dropDown_->Run(anchor);
    Pressed(part, false);
    this->Refresh();
    // No hot spot hit: the click itself sends no value message.
    return false;
  }

 private:
  // The pop-up button's menu, when it has one that is not the stand-in for
  // none: shown with no item marked, a choice broadcast as
  // msg_PseudoMenuChoice (the value is -1 before, so any item is a change).
  bool ShowOwnMenu() {
    if constexpr (requires(T & button) { button.GetMacMenuH(); }) {
      MenuRef menu = this->GetMacMenuH();
      if (!IsValidMenu(menu) || GetMenuID(menu) == kPseudoButtonNoMenuID) return false;
      if (this->hilited_) {
        this->hilited_ = false;
        this->Refresh();
      }
      for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) SetItemMark(menu, i, noMark);
      const MessageT message = this->GetValueMessage();
      this->SetValueMessage(msg_PseudoMenuChoice);
      this->value_ = -1;
      this->T::ClickSelf(SMouseDownEvent{});
      this->SetValueMessage(message);
      return true;
    }
    return false;
  }
  void Pressed(int16_t part, bool pressed) {
    const bool was = this->IsBroadcasting();
    this->StopBroadcasting();
    this->HotSpotAction(part, pressed, !pressed);
    if (was) this->StartBroadcasting();
  }
  CBigComboBoxListDlg* dropDown_ = nullptr;
  CBigComboBoxList* list_ = nullptr;
};
