// The list box, check list box and report list wrappers over the list
// control in a dialog: selection without notifications, double clicks,
// the label-edit notifications and their answers, a dialog's mouse handler
// that keeps the list from selecting, run-time creation and owner-painted
// cells.
#include "controls/lists/list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/image_list.h"
#include "controls/te32k_window_fixture.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_scroller_view.h"

namespace {

// Stands in for the program's dialog and keeps a log of what its lists send. It answers the two
// label-edit notifications itself and passes every other message on to AFXHost, so tests read
// results from notes and oldTexts after the events have run.
class ListDialog : public AFXHost {
 public:
  std::vector<uint32_t> notes;
  std::vector<std::string> oldTexts;
  int32_t allowEdits = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    // Logged before the checks below, so notifications answered here are counted as well.
    notes.push_back(message);
    // The low 16 bits carry the pane ID of the sending list. Masking them off lets one check serve
    // whichever list sent the message.
    if ((message & 0xFFFF0000u) == (0xD0000000u | (kLVNBeginLabelEdit << 16))) {
      // The permission travels through SetListDrawAnswer, not through the return value, which is 1
      // whether the edit is allowed or refused.
      SetListDrawAnswer(allowEdits);
      return 1;
    }
    if ((message & 0xFFFF0000u) == (0xD0000000u | (kLVNEndLabelEdit << 16))) {
      // Slot 9 holds the address of the old text. It must not be null, since a std::string is
      // built from it; that string is a copy, which can be compared long after the notification is
      // over.
      oldTexts.emplace_back(reinterpret_cast<const char*>(reinterpret_cast<const LCLC_Notify*>(l)->w[9]));
      return 1;
    }
    return AFXHost::WindowProc(message, w, l);
  }
  // Matches the whole value, pane ID included, so callers add the ID: kMsgListDoubleClick | 9
  // counts double clicks of list 9 alone.
  int Count(uint32_t message) const { return int(std::count(notes.begin(), notes.end(), message)); }
};

// A report list whose dialog takes single clicks unless told to let the
// list go on, and which paints its cells itself.
class OwnerList : public CListCtrl {
 public:
  bool takeClicks = false;
  bool letListGoOn = false;
  int painted = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == WM_LBUTTONDOWN && takeClicks) {
      // Only this call lets the list handle the click. The return value is 1 on both paths and so
      // does not decide whether a row gets selected.
      if (letListGoOn) DefaultMouseHandler();
      return 1;
    }
    return CListCtrl::WindowProc(message, w, l);
  }
  void PaintCell(const LCLC_ItemDraw& record) override {
    ++painted;
    CListCtrl::PaintCell(record);
  }
};

// Puts two lists and a plain pane in the dialog's window. The wrappers under test attach to them
// by pane ID: 9 is a list view, 10 a report list with editable labels, and 11 is no list at all,
// for the attachments that must fail.
class ListBoxTest : public DialogWindowTest<ListDialog> {
 public:
  void MakePanes() override {
    for (int32_t id : {9, 10}) {
      SPaneInfo info;
      info.superView = window_;
      info.paneID = id;
      info.width = 200;
      info.height = 120;
      // List 9 spans 10 to 210 and list 10 starts at 220, so a click meant for one cannot land on
      // the other.
      info.left = id == 9 ? 10 : 220;
      info.top = 20;
      new LCustomListCtrl(info, SViewInfo{}, window_, id == 9 ? kLCLCListView : kLCLCReportView | kLCLCEditLabels);
    }
    SPaneInfo info;
    info.superView = window_;
    info.paneID = 11;
    info.width = 40;
    info.height = 20;
    new LPane(info);
  }
  // Clicks a cell, with row and column counted from 0, at half its height and 8 pixels from its
  // left edge. All presses are queued before the events run, so clicks = 2 arrives as a double
  // click. The Pause keeps the next call from joining this one. The cell must be in view, as the
  // rectangle is used unchecked.
  void ClickPoint(LCustomListCtrl* list, int32_t row, int32_t column, int clicks = 1) {
    Rect r;
    list->GetSubItemRect(row, column, r);
    // Point takes the vertical coordinate first, then the horizontal.
    Point p{int16_t((r.top + r.bottom) / 2), int16_t(r.left + 8)};
    list->PortToGlobalPoint(p);
    for (int i = 0; i < clicks; ++i) {
      h_.Mouse(InputEvent::kMouseDown, p.h, p.v);
      h_.Mouse(InputEvent::kMouseUp, p.h, p.v);
    }
    h_.Run();
    Pause();
  }
};

TEST_F(ListBoxTest, TheListBoxSelectsQuietlyAndReportsDoubleClicks) {
  CListBox box;
  box.SubclassDlgItem(9, &dialog_);
  ASSERT_NE(box.GetList(), nullptr);
  EXPECT_EQ(box.GetList()->GetColumnCount(), 1);
  EXPECT_EQ(box.GetCurSel(), -1);
  for (const char* text : {"zero", "one", "two", "three"}) box.AddString(text);
  // An index past the end appends: with rows 0 to 3 present, asking for 99 gives row 4.
  EXPECT_EQ(box.InsertString(99, "four"), 4);
  // Emptied here so that the check below sees only what SetCurSel causes, not messages from
  // filling the list.
  dialog_.notes.clear();
  box.SetCurSel(0);
  EXPECT_EQ(box.GetCurSel(), 0);
  EXPECT_TRUE(dialog_.notes.empty());
  // A multiple-selection list adds the row to the selection.
  box.SetCurSel(3);
  box.SetCurSel(1);
  // The answer is not the row set last: rows 0, 3 and 1 are all selected now, and 0 is reported.
  EXPECT_EQ(box.GetCurSel(), 0);
  EXPECT_EQ(box.GetList()->GetSelectedCount(), 3);
  CRefString text;
  box.GetText(3, text);
  EXPECT_STREQ(text.c_str(), "three");
  char buffer[256];
  // The result is the length without the terminating zero. No size is passed, so the buffer must
  // have room for the whole text.
  EXPECT_EQ(box.GetTextToBuffer(2, buffer), 3);
  EXPECT_STREQ(buffer, "two");
  box.SetItemData(2, 77);
  EXPECT_EQ(box.GetItemData(2), 77);
  // A missing row answers 0, which a caller cannot tell from a stored 0.
  EXPECT_EQ(box.GetItemData(20), 0);

  dialog_.notes.clear();
  ClickPoint(box.GetList(), 2, 0);
  EXPECT_EQ(dialog_.Count(kMsgListDoubleClick | 9), 0);
  ClickPoint(box.GetList(), 2, 0, 2);
  EXPECT_EQ(dialog_.Count(kMsgListDoubleClick | 9), 1);
  box.DeleteString(0);
  EXPECT_EQ(box.GetCount(), 4);
  box.ResetContent();
  EXPECT_EQ(box.GetCount(), 0);
}

TEST_F(ListBoxTest, CheckListBoxesAndPaneKinds) {
  CCheckListBox box;
  box.SubclassDlgItem(9, &dialog_);
  EXPECT_EQ(box.GetList()->GetExtendedStyle(), kLCLCCheckBoxes);
  box.AddString("a");
  box.SetCheck(0, 1);
  EXPECT_EQ(box.GetCheck(0), 1);
  EXPECT_EQ(box.GetCheck(5), 0);
  CListBox wrong;
  wrong.SetParent(&dialog_);
  EXPECT_THROW(wrong.AttachChild(dialog_.FindChildPane(11)), int32_t);
  CListCtrl report;
  report.SetParent(&dialog_);
  // Written out instead of using EXPECT_THROW because the thrown value is checked too; ADD_FAILURE
  // is reached only if nothing is thrown.
  try {
    report.AttachChild(dialog_.FindChildPane(11));
    ADD_FAILURE();
  } catch (int32_t error) {
    EXPECT_EQ(error, 0x61737274);
  }
}

TEST_F(ListBoxTest, TheReportListAsksItsDialogBeforeEditingAndReportsTheOldText) {
  CListCtrl report;
  report.SubclassDlgItem(10, &dialog_);
  report.InsertColumn(0, "Name", 0, 100);
  report.InsertItem(0, "alpha");
  report.InsertItem(1, "beta");
  // A mask of exactly 1 is refused and changes nothing.
  EXPECT_EQ(report.SetItemState(0, 3, 1), 0);
  EXPECT_EQ(report.SetImageList(3, nullptr), 0);
  report.SetItemState(1, kLCLCSelected, kLCLCSelected);

  ClickPoint(report.GetList(), 1, 0);
  EXPECT_FALSE(report.GetList()->IsEditing()) << "an unanswered request refuses the edit";
  EXPECT_EQ(dialog_.Count(0xD0000000u | (kLVNBeginLabelEdit << 16) | 10), 1);

  dialog_.allowEdits = 1;
  ClickPoint(report.GetList(), 1, 0);
  ASSERT_TRUE(report.GetList()->IsEditing());
  // Typing replaces the old text as a whole: the cell ends as "gamma", not "betagamma".
  Type("gamma");
  Key(kReturnKey);
  ASSERT_EQ(dialog_.oldTexts, std::vector<std::string>{"beta"});
  EXPECT_STREQ(report.GetItemText(1, 0).c_str(), "gamma");

  // Positions walk the selection and end on its last row.
  report.SetItemState(0, kLCLCSelected, kLCLCSelected);
  // A position is the row plus one, so that 0 can mean the end. Here it starts at 1 for row 0, and
  // GetNextSelectedItem moves it to 2 and then to 0.
  int32_t position = report.GetFirstSelectedItemPosition();
  std::vector<int32_t> rows;
  while (position) rows.push_back(report.GetNextSelectedItem(position));
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 1}));
}

TEST_F(ListBoxTest, ADialogMouseHandlerCanKeepTheListFromSelecting) {
  OwnerList report;
  report.SubclassDlgItem(10, &dialog_);
  report.InsertColumn(0, "", 0, 100);
  for (const char* text : {"a", "b", "c"}) report.InsertItem(report.GetItemCount(), text);
  report.takeClicks = true;
  ClickPoint(report.GetList(), 1, 0);
  EXPECT_EQ(report.GetSelectedCount(), 0);
  report.letListGoOn = true;
  ClickPoint(report.GetList(), 1, 0);
  EXPECT_EQ(report.GetItemState(1, kLCLCSelected), kLCLCSelected);
  EXPECT_GT(report.painted, 0) << "the wrapper paints the list's cells";
  EXPECT_FALSE(IsLeftButtonDown()) << "the release reached the wrapper";
}

// Moving a report list moves its heading strip with it: the rectangle
// holds the strip at its top and the rows below, so a click just under the
// strip lands on the first row, whatever place the list had before.
TEST_F(ListBoxTest, AMovedReportListKeepsItsHeadingAboveTheFirstRow) {
  CListCtrl report;
  report.SubclassDlgItem(10, &dialog_);
  report.InsertColumn(0, "Name", 0, 150);
  for (const char* text : {"zero", "one", "two"}) report.InsertItem(report.GetItemCount(), text);
  LCustomListCtrl* list = report.GetList();
  // The strip exists because the column has a title; a report list whose titles are all empty has
  // none.
  ASSERT_NE(list->GetTitlePane(), nullptr);
  const int32_t rowHeight = list->GetListRowHeight();
  // Rect is top, left, bottom, right. With 18-pixel rows the first place puts the strip at 20 to
  // 38 and the rows at 38 to 140. The second place starts from the first, so an error that builds
  // up over moves would show.
  for (const Rect& place : {Rect{20, 220, 140, 420}, Rect{60, 230, 200, 400}}) {
    SCOPED_TRACE(testing::Message() << "top " << place.top);
    report.MoveWindow(place);
    Rect strip, rows, first;
    list->GetTitlePane()->CalcPortFrameRect(strip);
    list->CalcPortFrameRect(rows);
    EXPECT_EQ(strip.top, place.top);
    EXPECT_EQ(strip.bottom, place.top + rowHeight);
    EXPECT_EQ(rows.top, strip.bottom);
    EXPECT_EQ(rows.bottom, place.bottom);
    EXPECT_EQ(rows.right - rows.left, place.right - place.left);
    ASSERT_TRUE(list->GetItemRect(0, first));
    EXPECT_GE(first.top, strip.bottom);
    Point p{int16_t(place.top + rowHeight + rowHeight / 2), int16_t(place.left + 40)};
    list->PortToGlobalPoint(p);
    // Clears the selection left by the previous round; otherwise row 0 would pass the check
    // without the click.
    for (int32_t row = 0; row < report.GetItemCount(); ++row) report.SetItemState(row, 0, kLCLCSelected);
    h_.Click(p.h, p.v);
    h_.Run();
    EXPECT_EQ(report.GetItemState(0, kLCLCSelected), kLCLCSelected);
    EXPECT_EQ(report.GetSelectedCount(), 1);
    // The window rectangle is the whole the move set, strip included, so
    // a layout that reads one and sets the other does not drift.
    Rect read{};
    report.GetWindowRect(&read);
    // GetWindowRect answers in screen coordinates while MoveWindow takes the dialog's, so the
    // rectangle is converted before it is compared or set again.
    dialog_.ScreenToClientRect(&read);
    EXPECT_EQ(read.top, place.top);
    EXPECT_EQ(read.bottom, place.bottom);
    report.MoveWindow(read);
    list->GetTitlePane()->CalcPortFrameRect(strip);
    EXPECT_EQ(strip.top, place.top);
  }
  // A list in a scroller moves with its scroller.
  CListCtrl made;
  ASSERT_EQ(made.Create(0x10000000u | kLCLCReportView, Rect{150, 10, 250, 210}, &dialog_, 12), 1);
  made.InsertColumn(0, "Name", 0, -1);
  made.MoveWindow(Rect{160, 20, 300, 200});
  Rect outer;
  made.GetOuterPane()->CalcPortFrameRect(outer);
  EXPECT_EQ(outer.top, 160);
  EXPECT_EQ(outer.left, 20);
  EXPECT_EQ(outer.bottom, 300);
  EXPECT_EQ(outer.right, 200);
  Rect read{};
  // For a list in a scroller the window rectangle is the scroller's, matching what MoveWindow
  // sets.
  made.GetWindowRect(&read);
  dialog_.ScreenToClientRect(&read);
  EXPECT_EQ(read.top, 160);
  EXPECT_EQ(read.left, 20);
  EXPECT_EQ(read.bottom, 300);
  EXPECT_EQ(read.right, 200);
}

TEST_F(ListBoxTest, AReportListMadeAtRunTimeSitsInAScroller) {
  CListCtrl report;
  ASSERT_EQ(report.Create(0x10000000u | kLCLCReportView, Rect{150, 10, 250, 210}, &dialog_, 12), 1);
  ASSERT_NE(report.GetList(), nullptr);
  EXPECT_NE(report.GetOuterPane(), report.GetList());
  // The ID given to Create goes to the inner list, not just to the scroller around it.
  EXPECT_EQ(report.GetList()->GetPaneID(), 12);
  report.InsertColumn(0, "Name", 0, -1);
  report.InsertItem(0, "one");
  EXPECT_EQ(report.GetItemCount(), 1);
  EXPECT_EQ(report.GetStyle() & kLCLCViewMask, kLCLCReportView);
  auto* scroller = dynamic_cast<LScrollerView*>(report.GetOuterPane());
  ASSERT_NE(scroller, nullptr);
  EXPECT_TRUE(scroller->GetVerticalBar()->IsVisible());
  EXPECT_FALSE(scroller->GetHorizontalBar()->IsVisible());
  // The wheel over the rows scrolls them, and the bar follows.
  for (int i = 1; i < 60; ++i) report.InsertItem(i, ("row " + std::to_string(i)).c_str());
  h_.Run();
  Rect rows;
  report.GetList()->CalcPortFrameRect(rows);
  Point over{int16_t(rows.top + 40), int16_t(rows.left + 20)};
  report.GetList()->PortToGlobalPoint(over);
  vx::display::InputEvent wheel = MouseInput(vx::display::InputEvent::kWheel, over.h, over.v, 0, 0);
  wheel.wheelY = -1;  // towards the person: further down the list
  h_.backend.PushEvent(wheel);
  h_.Run();
  SPoint32 scrolled;
  report.GetList()->GetScrollPosition(scrolled);
  EXPECT_GT(scrolled.v, 0);
  EXPECT_GT(scroller->GetVerticalBar()->GetValue(), 0);
  // The first argument is cleared before the second is set. The view kind is a value within the
  // mask, so the whole mask has to go first.
  report.ModifyStyle(kLCLCViewMask, kLCLCListView);
  EXPECT_EQ(report.GetList()->GetTitlePane(), nullptr);
  EXPECT_FALSE(scroller->GetVerticalBar()->IsVisible()) << "list views scroll sideways";
  EXPECT_TRUE(scroller->GetHorizontalBar()->IsVisible());
  // The new image list belongs to the caller, who deletes it.
  delete CListCtrl::NewImageList();
}

}  // namespace
