// The control wrappers over a dialog layout that holds every pane kind they
// bind to: each wrapper's setters and getters round trip without a word to
// the dialog, and the person's clicks and keys reach the dialog as
// notifications. The large combo box's drop-down list chooses by click, by
// drag and by keys, and cancels with Escape or a click outside.
#include "controls/buttons/control_wrappers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/buttons/combo_box.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/layout_dialog_fixture.h"
#include "controls/lists/list_box.h"
#include "controls/panels/control_classes.h"
#include "controls/text/edit_wrappers.h"
#include "graphics/color_word.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "support/pane_points.h"

namespace {

constexpr uint16_t kEscapeKey = 0x35;

class WrapperDialog : public AFXHost {
 public:
  std::vector<std::pair<uint32_t, WPARAM>> notes;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message >= 0xD0000000u && message < 0xF0000000u) notes.emplace_back(message, w);
    if (message == 0xF0000054u || message == 0xF0000055u) notes.emplace_back(message, w);
    return AFXHost::WindowProc(message, w, l);
  }
  bool Heard(uint32_t message) const {
    for (const auto& n : notes)
      if (n.first == message) return true;
    return false;
  }
};

class WrappersLayoutTest : public LayoutDialogTest {
 public:
  void SetUp() override {
    LayoutDialogTest::SetUp();
    BuildDialog("wrappers.layout", dialog_);
    if (HasFatalFailure()) return;
    combo_ = PaneOf<LBigComboBox>(20);
    ASSERT_NE(combo_, nullptr);
  }

  // A point of a pane in global coordinates, (dx, dy) from its top-left.
  static Point At(LPane* pane, int dx, int dy) { return PaneGlobalPoint(pane, dx, dy); }
  void Press(Point p) { h_.Mouse(InputEvent::kMouseDown, p.h, p.v); }
  void Release(Point p) { h_.Mouse(InputEvent::kMouseUp, p.h, p.v); }
  void Move(Point p) { h_.Mouse(InputEvent::kMouseMove, p.h, p.v); }
  void ClickAt(Point p) {
    Press(p);
    Release(p);
  }
  // The middle of the combo's button, and of a row of its drop-down list
  // (which opens below the combo: the rows are 16 pixels high).
  Point Button() { return At(combo_->GetButton(), 8, 8); }
  Point Row(int row) { return At(combo_, 12, 22 + 1 + (row - 1) * 16 + 8); }
  void FillCombo(CComboBox& box) {
    for (const char* t : {"alpha", "beta", "gamma"}) box.AddString(t);
  }

  WrapperDialog dialog_;
  LBigComboBox* combo_ = nullptr;
};

TEST_F(WrappersLayoutTest, EveryWrapperRoundTripsItsValuesSilently) {
  for (int32_t id : {1, 2, 3, 4, 12}) {
    SCOPED_TRACE(id);
    CEdit edit;
    edit.SubclassDlgItem(id, &dialog_);
    edit.SetWindowText("round trip");
    CRefString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text.c_str(), "round trip");
    edit.Detach();
  }

  CButton check, radio;
  check.SubclassDlgItem(6, &dialog_);
  radio.SubclassDlgItem(7, &dialog_);
  EXPECT_EQ(check.GetCheck(), 0);
  check.SetCheck(1);
  radio.SetCheck(1);
  EXPECT_EQ(check.GetCheck(), 1);
  EXPECT_EQ(radio.GetCheck(), 1);

  CScrollBar bar;
  bar.SubclassDlgItem(8, &dialog_);
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = 100;
  info.nPage = 10;
  EXPECT_EQ(bar.SetScrollInfo(&info), 1);
  auto* barPane = dynamic_cast<LControl*>(bar.GetPane());
  EXPECT_EQ(barPane->GetMaxValue(), 90);
  SCROLLINFO back;
  back.fMask = SIF_RANGE;
  ASSERT_EQ(bar.GetScrollInfo(&back), 1);
  EXPECT_EQ(back.nMin, 0);
  EXPECT_EQ(back.nMax, 100);
  EXPECT_EQ(bar.GetScrollLimit(), 90);
  EXPECT_EQ(bar.SetScrollPos(7), 7);
  EXPECT_EQ(bar.GetScrollPos(), 7);
  EXPECT_EQ(barPane->GetValue(), 7);

  CSpinButtonCtrl spin;
  spin.SubclassDlgItem(10, &dialog_);
  spin.SetRange(2, 20);
  EXPECT_EQ(spin.SetPos(12), 12);
  EXPECT_EQ(spin.GetPos(), 12);
  int32_t lower = 0, upper = 0;
  spin.GetRange(lower, upper);
  EXPECT_EQ(lower, 2);
  EXPECT_EQ(upper, 20);

  CColorButton swatch;
  swatch.SubclassDlgItem(11, &dialog_);
  swatch.SetColor(RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(swatch.GetColor(), MakeColorWord(0xFF, 0x12, 0x34, 0x56));

  CComboBox combo;
  combo.SubclassDlgItem(20, &dialog_);
  EXPECT_EQ(combo.GetCurSel(), -1);  // nothing chosen is not the first item
  EXPECT_EQ(combo.AddString("alpha"), 0);
  EXPECT_EQ(combo.AddString("beta"), 1);
  EXPECT_EQ(combo.AddString("gamma"), 2);
  EXPECT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(combo.SetCurSel(1), 1);
  EXPECT_EQ(combo.GetCurSel(), 1);
  CRefString text;
  combo.GetWindowText(text);
  EXPECT_STREQ(text.c_str(), "beta");
  combo.GetLBText(2, text);
  EXPECT_STREQ(text.c_str(), "gamma");
  EXPECT_EQ(combo.SetItemData(2, 77), 2);
  EXPECT_EQ(combo.GetItemData(2), 77u);
  EXPECT_EQ(combo.GetItemData(5), 0u);
  EXPECT_EQ(combo.FindStringExact(0, "gamma"), 2);
  EXPECT_EQ(combo.FindStringExact(-1, "beta"), -1);  // the edit text answers first
  EXPECT_EQ(combo.FindString(-1, "amm"), 2);
  EXPECT_EQ(combo.InsertString(0, "zero"), 0);
  EXPECT_EQ(combo.GetItemData(3), 77u);  // the value moved with its item
  EXPECT_EQ(combo.DeleteString(0), 0);
  EXPECT_EQ(combo.DeleteString(9), -1);
  combo.SetWindowText("typed");
  EXPECT_EQ(combo.GetEditTextLength(), 5);
  EXPECT_EQ(combo.SetCurSel(-1), -1);
  EXPECT_EQ(combo.GetCurSel(), -1);

  CTreeCtrl tree;
  tree.SubclassDlgItem(21, &dialog_);
  HTREEITEM a = tree.InsertItemText("A", nullptr, nullptr);
  HTREEITEM a1 = tree.InsertItemText("A1", a, nullptr);
  HTREEITEM b = tree.InsertItemText("B", nullptr, a);
  ASSERT_TRUE(a && a1 && b);
  EXPECT_EQ(tree.GetCount(), 3);
  EXPECT_EQ(tree.GetRootItem(), a);
  EXPECT_EQ(tree.GetChildItem(a), a1);
  EXPECT_EQ(tree.GetParentItem(a1), a);
  EXPECT_EQ(tree.GetNextSiblingItem(a), a1);  // the depth-first order
  EXPECT_EQ(tree.GetNextChildItem(nullptr, a), b);
  EXPECT_EQ(tree.GetNextItem(b, 2), a1);
  EXPECT_EQ(tree.GetItemState(a, 8), 0u);
  EXPECT_EQ(tree.SelectItem(a1), 1);
  EXPECT_EQ(tree.GetSelectedItem(), a1);
  EXPECT_EQ(tree.GetItemState(a, 8), 32u);  // its parent opened
  Rect rect;
  EXPECT_EQ(tree.GetItemRect(a1, &rect), 1);
  EXPECT_EQ(tree.SetItemData(b, 5), 1);
  EXPECT_EQ(tree.GetItemData(b), 5u);
  EXPECT_EQ(tree.GetItemData(nullptr), 0xFFFFFFFFu);
  tree.SetItemText(b, "Bee");
  EXPECT_STREQ(tree.GetItemText(b).c_str(), "Bee");
  tree.Expand(a, 1);
  EXPECT_EQ(tree.GetItemRect(a1, &rect), 0);
  EXPECT_EQ(tree.DeleteItem(a), 1);
  EXPECT_EQ(tree.GetCount(), 1);

  CListBox list;
  list.SubclassDlgItem(22, &dialog_);
  EXPECT_EQ(list.AddString("one"), 0);
  EXPECT_EQ(list.AddString("two"), 1);
  list.SetCurSel(1);
  EXPECT_EQ(list.GetCurSel(), 1);
  list.GetText(0, text);
  EXPECT_STREQ(text.c_str(), "one");

  CListCtrl report;
  report.SubclassDlgItem(23, &dialog_);
  report.InsertColumn(0, "Name", 0, 80);
  report.InsertColumn(1, "Size", 0, 60);
  EXPECT_EQ(report.InsertItem(0, "glyph"), 0);
  EXPECT_EQ(report.SetItemText(0, 1, "12"), 1);
  EXPECT_STREQ(report.GetItemText(0, 1).c_str(), "12");
  EXPECT_EQ(report.GetItemCount(), 1);

  CTabCtrl tabs;
  tabs.SubclassDlgItem(31, &dialog_);
  EXPECT_EQ(tabs.GetCurSel(), 0);
  tabs.SetCurSel(1);
  EXPECT_EQ(tabs.GetCurSel(), 1);
  EXPECT_TRUE(dialogWindow_->FindPaneByID(35)->IsVisible());
  tabs.InsertItem(0, "Three");
  EXPECT_EQ(tabs.GetCurSel(), 2);

  EXPECT_TRUE(dialog_.notes.empty());  // no setter speaks to the dialog
}

TEST_F(WrappersLayoutTest, ClicksAndKeysReachTheDialogAsNotifications) {
  CButton check;
  check.SubclassDlgItem(6, &dialog_);
  CScrollBar bar;
  bar.SubclassDlgItem(8, &dialog_);
  CTreeCtrl tree;
  tree.SubclassDlgItem(21, &dialog_);
  tree.InsertItemText("one", nullptr, nullptr);
  CTabCtrl tabs;
  tabs.SubclassDlgItem(31, &dialog_);
  CComboBox combo;
  combo.SubclassDlgItem(20, &dialog_);
  FillCombo(combo);
  h_.Run();

  ClickAt(At(check.GetPane(), 4, 4));
  h_.Run();
  EXPECT_TRUE(dialog_.Heard(0xE0010006u));

  // The edit text beside the bar moves it without a scroll notification.
  LCommander::SwitchTarget(dynamic_cast<LEditText*>(dialogWindow_->FindPaneByID(9)));
  Type("42");
  EXPECT_EQ(bar.GetPane()->GetValue(), 42);
  EXPECT_FALSE(dialog_.Heard(0xF0000054u));

  ClickAt(At(tree.GetPane(), 40, 5));
  h_.Run();
  EXPECT_TRUE(dialog_.Heard(0xDE6D0015u));

  auto* tabPane = dynamic_cast<LTabsControl*>(tabs.GetPane());
  const Rect second = tabPane->TabRect(2);
  Point p{int16_t(second.top + 5), int16_t(second.left + 5)};
  tabPane->PortToGlobalPoint(p);
  ClickAt(p);
  h_.Run();
  EXPECT_TRUE(dialog_.Heard(0xDDD8001Fu));
  EXPECT_EQ(tabs.GetCurSel(), 1);

  // Return in the combo's text reports the text; a matching item (spaces
  // at both ends do not count) becomes current.
  LCommander::SwitchTarget(combo_->GetEditPart());
  Type(" beta ");
  Key(kReturnKey);
  EXPECT_TRUE(dialog_.Heard(0xE0020014u));
  EXPECT_EQ(combo.GetCurSel(), 1);
  // Down in the text takes the next item and reports a choice.
  Key(kDownKey);
  EXPECT_TRUE(dialog_.Heard(0xE0010014u));
  EXPECT_EQ(combo.GetCurSel(), 2);
  Key(kDownKey);
  EXPECT_EQ(combo.GetCurSel(), 2);  // stays on the last
}

TEST_F(WrappersLayoutTest, TheDropDownChoosesByClickDragAndKeys) {
  CComboBox combo;
  combo.SubclassDlgItem(20, &dialog_);
  FillCombo(combo);
  CRefString text;

  // Pressed and released at once: the list stays open, a click chooses.
  ClickAt(Button());
  Move(Row(1));
  Move(Row(3));
  ClickAt(Row(3));
  h_.Run();
  EXPECT_EQ(combo.GetCurSel(), 2);
  combo.GetWindowText(text);
  EXPECT_STREQ(text.c_str(), "gamma");
  EXPECT_TRUE(dialog_.Heard(0xE0010014u));
  EXPECT_FALSE(combo_->GetDropDown()->IsVisible());

  // Pressed on the button, dragged onto a row and released there.
  Press(Button());
  Move(Row(1));
  Move(Row(2));
  Release(Row(2));
  h_.Run();
  EXPECT_EQ(combo.GetCurSel(), 1);

  // Keys: Down from the current row, then Return.
  ClickAt(Button());
  h_.Key(kDownKey);
  h_.Key(kReturnKey);
  h_.Run();
  EXPECT_EQ(combo.GetCurSel(), 2);
  combo.GetWindowText(text);
  EXPECT_STREQ(text.c_str(), "gamma");

  // Escape and a click outside bring back the row chosen before.
  for (bool outside : {false, true}) {
    SCOPED_TRACE(outside);
    ClickAt(Button());
    h_.Key(kUpKey);
    if (outside)
      ClickAt(Point{5, 5});
    else
      h_.Key(kEscapeKey);
    h_.Run();
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_FALSE(combo_->GetDropDown()->IsVisible());
  }
}

TEST(MenuCommandLists, CountsAreCheckedAgainstTheData) {
  const uint8_t two[] = {0, 2, 0, 0, 0x07, 0xD1, 0, 0, 0x07, 0xD2};
  EXPECT_EQ(ReadMenuCommandList(two, sizeof two), (std::vector<int32_t>{2001, 2002}));
  EXPECT_TRUE(ReadMenuCommandList(two, sizeof two - 1).empty());  // the second number is cut
  const uint8_t negative[] = {0xFF, 0xFF, 0, 0, 0, 1};
  EXPECT_TRUE(ReadMenuCommandList(negative, sizeof negative).empty());
  EXPECT_TRUE(ReadMenuCommandList(two, 1).empty());
  EXPECT_TRUE(ReadMenuCommandList(Handle(nullptr)).empty());
}

TEST_F(WrappersLayoutTest, AMenuButtonWithoutACommandListAddressesItemsByPosition) {
  CMenuButton button;
  ASSERT_EQ(button.Create("Kinds", 0x10000000u, Rect{300, 20, 320, 140}, &dialog_, 50), 1);
  button.AppendMenu(0, 0, "first");
  button.AppendMenu(CMenuButton::MF_CHECKED, 0, "second");
  button.AppendMenu(0, 0, "third");
  EXPECT_EQ(button.GetItemCount(), 3);
  EXPECT_EQ(button.GetPane()->GetValue(), 2);  // the checked item is current
  EXPECT_TRUE(dialog_.notes.empty());
  button.CheckMenuItem(0, CMenuButton::MF_BYPOSITION | CMenuButton::MF_CHECKED);
  CharParameter mark = 0;
  GetItemMark(button.GetMenuHandle(), 1, &mark);
  EXPECT_EQ(mark, 165);
  button.CheckMenuItem(4711, CMenuButton::MF_CHECKED);  // no such command: nothing
  GetItemMark(button.GetMenuHandle(), 3, &mark);
  EXPECT_EQ(mark, 0);
  char text[8];
  button.GetMenuString(2, text, 3, CMenuButton::MF_BYPOSITION);
  EXPECT_STREQ(text, "thi");
  button.GetMenuString(7, text, 3, CMenuButton::MF_BYPOSITION);
  EXPECT_STREQ(text, "");
  // A choice reports the item number when there is no list.
  button.GetPane()->SetValue(3);
  EXPECT_EQ(button.selection, 3);
  EXPECT_TRUE(dialog_.Heard(0xE0010032u));
  button.DeleteAllItems();
  EXPECT_EQ(button.GetItemCount(), 0);
  button.ReleaseMenu();
}

TEST(DropDownPlacement, OpensAboveTheComboNearTheBottomOfTheDesktop) {
  const Rect desktop{22, 0, 768, 1024};
  const Point below = CBigComboBoxListDlg::PlaceFor(Rect{100, 50, 122, 250}, desktop);
  EXPECT_EQ(below.v, 123);
  EXPECT_EQ(below.h, 52);
  // 600 + 201 is past the bottom: the list opens 201 pixels above the top.
  const Point above = CBigComboBoxListDlg::PlaceFor(Rect{578, 50, 600, 250}, desktop);
  EXPECT_EQ(above.v, 377);
}

}  // namespace
