// The list control in a headless window, driven by injected clicks, keys
// and drags: sorted insertion and sorting, click, Shift- and Command-click,
// key and marquee selection, in-place editing, column titles resized and
// hidden, check boxes, cell tips, geometry by view kind and a printed list
// read back with pdftotext.
#include "controls/list_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/te32k_window_fixture.h"
#include "platform/qd/qd_text.h"
#include "support/pane_points.h"
#include "support/temp_dir.h"

namespace {

constexpr uint32_t kCmdModifier = 0x0100;

// Hears the list: every message, the selection changes as (row, new,
// old), and the edit results; answers edit requests as told.
class ListRecorder : public LListener {
 public:
  struct Change {
    intptr_t row, now, old;
    bool operator==(const Change& o) const { return row == o.row && now == o.now && old == o.old; }
  };
  // The type behind ioParam depends on the message, so each cast is made only after its message
  // has been matched.
  void ListenToMessage(MessageT message, void* ioParam) override {
    messages.push_back(message);
    if (message == msg_LCLCSelectionChanged) {
      auto* n = static_cast<LCLC_Notify*>(ioParam);
      changes.push_back({n->w[3], n->w[5], n->w[6]});
    } else if (message == msg_LCLCEditRequest) {
      // The answer goes back to the list inside the request itself. allowEdits must therefore be
      // set before the click that asks, and with its default of false the request is refused.
      static_cast<LCLC_EditRequest*>(ioParam)->allow = allowEdits ? 1 : 0;
    } else if (message == msg_LCLCEditResult) {
      auto* r = static_cast<LCLC_EditResult*>(ioParam);
      // Both texts are joined into a string of the recorder's own, so the record does not depend
      // on the notification's pointers later.
      edits.push_back(std::string(r->oldText) + "->" + r->newText);
    }
  }
  int Count(MessageT message) const { return int(std::count(messages.begin(), messages.end(), message)); }
  // allowEdits is left as it is, so a test can clear the record between two edits without granting
  // them again.
  void Clear() {
    messages.clear();
    changes.clear();
    edits.clear();
  }
  std::vector<MessageT> messages;
  std::vector<Change> changes;
  std::vector<std::string> edits;
  bool allowEdits = false;
};

class ListCtrlTest : public TE32KWindowTest {
 public:
  // Builds a list of two untitled columns, 120 and 100 wide, whose rows read "Row i" and "second
  // i". The empty headings matter: the title test starts from a list that has no strip.
  LCustomListCtrl* MakeList(uint32_t style, int rows, int16_t width = 300, int16_t height = 180) {
    SPaneInfo info;
    info.superView = window_;
    info.paneID = 7;
    info.width = width;
    info.height = height;
    info.left = 20;
    info.top = 40;
    list_ = new LCustomListCtrl(info, SViewInfo{}, window_, style);
    list_->InsertColumn(0, "", 0, 120, 0);
    list_->InsertColumn(1, "", 0, 100, 1);
    for (int i = 0; i < rows; ++i) {
      const std::string text = "Row " + std::to_string(i);
      list_->InsertItem(i, text.c_str(), -1, 2, 0, 0, i);
      list_->SetItemText(i, 1, ("second " + std::to_string(i)).c_str());
    }
    // The recorder is attached after the rows are in, so a test's record does not begin with
    // messages from filling the list.
    list_->AddListener(&recorder_);
    window_->Show();
    h_.Run();
    return list_;
  }
  // A point of a row's cell (column 0-based), dx from the cell's left.
  Point CellPoint(int32_t row, int32_t column = 0, int dx = 8) {
    Rect r;
    list_->GetSubItemRect(row, column, r);
    // Half the row's height keeps the point clear of the neighbouring rows. The cell has to exist,
    // because the answer of GetSubItemRect is not looked at.
    Point p{int16_t((r.top + r.bottom) / 2), int16_t(r.left + dx)};
    // The rectangle is in port coordinates, while injected mouse events take global ones.
    list_->PortToGlobalPoint(p);
    return p;
  }
  void ClickRow(int32_t row, uint32_t modifiers = 0, int32_t column = 0) {
    const Point p = CellPoint(row, column);
    h_.Mouse(InputEvent::kMouseDown, p.h, p.v, 1, modifiers);
    h_.Mouse(InputEvent::kMouseUp, p.h, p.v, 1, modifiers);
    h_.Run();
    // Keeps this click apart from the next one. The double-click test sends its clicks without a
    // pause and gets a double click, which two calls of ClickRow on one row must not become.
    Pause();
  }
  // Rows come out in ascending order whatever order they were selected in, so the expected lists
  // are written sorted.
  std::vector<int32_t> Selected() const {
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < list_->GetItemCount(); ++r)
      if (list_->GetItemState(r, kLCLCSelected)) rows.push_back(r);
    return rows;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int32_t r = 0; r < list_->GetItemCount(); ++r) texts.push_back(list_->GetItemText(r, 0));
    return texts;
  }

  LCustomListCtrl* list_ = nullptr;
  ListRecorder recorder_;
};

using Rows = std::vector<int32_t>;
using Strings = std::vector<std::string>;

// Puts the larger value first: for 3 and 1 it answers -1, so 3 goes before 1. Comparing instead of
// subtracting avoids overflow and a difference too wide for int. The third argument is the 0
// handed to SortItems.
int CompareDescending(intptr_t a, intptr_t b, intptr_t) { return a > b ? -1 : a < b ? 1 : 0; }

TEST_F(ListCtrlTest, SortedInsertionAndSortingKeepTheSelectionOnItsItems) {
  MakeList(kLCLCReportView | kLCLCSortAscending, 0);
  EXPECT_EQ(list_->InsertItem(0, "b"), 0);
  EXPECT_EQ(list_->InsertItem(0, "a"), 0);
  // The answer and the state follow the row where it went.
  EXPECT_EQ(list_->InsertItem(0, "c", -1, 2, kLCLCSelected, kLCLCSelected), 2);
  EXPECT_EQ(Texts(), (Strings{"a", "b", "c"}));
  EXPECT_EQ(Selected(), Rows{2});
  EXPECT_EQ(list_->InsertItem(2, "0"), 2);  // only index 0 sorts
  EXPECT_EQ(Texts(), (Strings{"a", "b", "0", "c"}));

  // Each item's data is its present row, so sorting by descending data turns the list round: a, b,
  // 0, c becomes c, 0, b, a.
  for (int32_t r = 0; r < 4; ++r) list_->SetItemData(r, r);
  // "c" was inserted selected and now sits in row 3. Clearing it leaves "b" as the one selected
  // item to follow through the sort.
  list_->SetItemState(3, 0, kLCLCSelected);
  list_->SetItemState(1, kLCLCSelected, kLCLCSelected);  // "b"
  recorder_.Clear();
  list_->SortItems(CompareDescending, 0);
  EXPECT_EQ(Texts(), (Strings{"c", "0", "b", "a"}));
  EXPECT_EQ(Selected(), Rows{2}) << "the moved item stays selected";
  // "b" went from row 1 to row 2, yet the listener hears nothing about it; broadcasting is on
  // again once the sort is done.
  EXPECT_TRUE(recorder_.messages.empty());
  EXPECT_TRUE(list_->IsBroadcasting());
  // A list that was quiet stays quiet.
  list_->StopBroadcasting();
  // Sorting has to put back the broadcasting state it found; switching it on regardless would wake
  // this list.
  list_->SortItems(CompareDescending, 0);
  EXPECT_FALSE(list_->IsBroadcasting());
}

TEST_F(ListCtrlTest, TheSelectedItemWalkEndsOnTheLastSelectedRow) {
  MakeList(kLCLCReportView, 7);
  // Positions are row + 1, which leaves 0 free to mean that there is no selected row.
  EXPECT_EQ(list_->GetFirstSelectedItemPosition(), 0);
  list_->SetItemState(2, kLCLCSelected, kLCLCSelected);
  list_->SetItemState(5, kLCLCSelected, kLCLCSelected);
  int32_t position = list_->GetFirstSelectedItemPosition();
  EXPECT_EQ(position, 3);
  std::vector<int32_t> walked;
  while (position) walked.push_back(list_->GetNextSelectedItem(position));
  // The walk starts at position 3, gives row 2 and moves to 6, gives row 5 and then sets the
  // position to 0, which ends the loop.
  EXPECT_EQ(walked, (Rows{2, 5}));
  EXPECT_EQ(list_->GetSelectedCount(), 2);
}

TEST_F(ListCtrlTest, ItemStatesAndTheirMessages) {
  using C = ListRecorder::Change;
  MakeList(kLCLCReportView | kLCLCSingleSel, 6);
  EXPECT_FALSE(list_->SetItemState(1, 3, 1)) << "a mask of exactly 1 changes nothing";
  list_->SetItemState(1, kLCLCSelected, kLCLCSelected);
  recorder_.Clear();
  list_->SetItemState(4, kLCLCSelected, kLCLCSelected);
  // With single selection, selecting row 4 first takes the state from row 1 (2 to 0) and then sets
  // its own (0 to 2). The comparison holds the two messages to that order.
  EXPECT_EQ(recorder_.changes, (std::vector<C>{{1, 0, 2}, {4, 2, 0}}));
  list_->ModifyStyle(kLCLCSingleSel, 0);
  recorder_.Clear();
  EXPECT_TRUE(list_->SetItemState(4, 3, 3));
  // Row 4 already had state 2. Under mask 3 the bit of value 1 is added, and both bits are
  // reported in one change from 2 to 3.
  EXPECT_EQ(recorder_.changes, (std::vector<C>{{4, 3, 2}}));
  // Missing rows and cells answer 0 or "" and change nothing.
  EXPECT_FALSE(list_->SetItemState(40, 2, 2));
  EXPECT_STREQ(list_->GetItemText(40, 0), "");
  EXPECT_STREQ(list_->GetItemText(0, 5), "");
  // The setter answers 1 even for row 40, so its answer does not tell whether the row exists.
  EXPECT_EQ(list_->SetItemText(40, 0, "x"), 1);
  char buffer[4];
  // Of "Row 0" a buffer of 4 bytes receives two characters and the null, one character fewer than
  // would fit. The answer counts the characters copied, without the null.
  EXPECT_EQ(list_->GetItemTextCopy(0, 0, buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "Ro");
}

TEST_F(ListCtrlTest, ClicksWithShiftAndCommandSelectRowsByTheAnchor) {
  MakeList(kLCLCReportView, 9);
  ClickRow(3);
  EXPECT_EQ(Selected(), Rows{3});
  ClickRow(8, kCmdModifier);
  EXPECT_EQ(Selected(), (Rows{3, 8}));
  // The anchor is still row 3 from the plain click; the Command-click on 8 added a row without
  // moving it. The range is therefore 3 to 6, not 6 to 8.
  ClickRow(6, kShift);
  EXPECT_EQ(Selected(), (Rows{3, 4, 5, 6, 8})) << "Shift adds the anchor's range and keeps the rest";
  ClickRow(5);
  EXPECT_EQ(Selected(), Rows{5});
  ClickRow(5, kCmdModifier);
  EXPECT_TRUE(Selected().empty()) << "Command-click on the anchor deselects it";
  ClickRow(7, kShift);
  EXPECT_EQ(Selected(), Rows{7}) << "without an anchor Shift-click selects the row alone";
  // Clicking below the rows of a report list deselects everything.
  const Point below = CellPoint(8);
  // Row 8 is the last one. Rows are 18 pixels high, so 14 below its middle is 5 below its lower
  // edge.
  h_.Mouse(InputEvent::kMouseDown, below.h, below.v + 14);
  h_.Mouse(InputEvent::kMouseUp, below.h, below.v + 14);
  h_.Run();
  EXPECT_TRUE(Selected().empty());
  // Six clicks fell on rows, and the one below them may or may not be counted, hence at least 6.
  EXPECT_GE(recorder_.Count(msg_LCLCClick), 6);
  EXPECT_GE(recorder_.Count(msg_LCLCMouseUp), 6);
}

TEST_F(ListCtrlTest, SingleSelectionAndDoubleClicks) {
  MakeList(kLCLCReportView | kLCLCSingleSel, 5);
  ClickRow(2);
  ClickRow(2);
  EXPECT_EQ(Selected(), Rows{2}) << "a plain click keeps the selected row";
  // In a single-selection list Shift-click on the selected row takes the selection away; there is
  // no range to extend.
  ClickRow(2, kShift);
  EXPECT_TRUE(Selected().empty());
  recorder_.Clear();
  const Point p = CellPoint(1);
  // No pause between the two clicks, so the second becomes a double click. It is reported as that
  // alone and does not count as another cell click.
  for (int i = 0; i < 2; ++i) {
    h_.Mouse(InputEvent::kMouseDown, p.h, p.v);
    h_.Mouse(InputEvent::kMouseUp, p.h, p.v);
  }
  h_.Run();
  EXPECT_EQ(recorder_.Count(msg_LCLCClickCell), 1);
  EXPECT_EQ(recorder_.Count(msg_LCLCDoubleClickCell), 1);
}

TEST_F(ListCtrlTest, KeysMoveAndExtendTheSelection) {
  MakeList(kLCLCReportView, 30);
  // Keys go to the current target, so the list has to be it before the first key.
  LCommander::SwitchTarget(list_);
  Key(kUpKey);
  EXPECT_EQ(Selected(), Rows{29}) << "up with nothing selected takes the last row";
  list_->SetItemState(29, 0, kLCLCSelected);
  list_->SetItemState(2, kLCLCSelected, kLCLCSelected);
  list_->SetItemState(5, kLCLCSelected, kLCLCSelected);
  Key(kDownKey);
  // Down starts from the last selected row, 5, and drops the others.
  EXPECT_EQ(Selected(), Rows{6});
  Key(kDownKey, kShift);
  EXPECT_EQ(Selected(), (Rows{6, 7}));
  Key(kUpKey);
  // Up starts from the first selected row: from 6 and 7 it goes to 5.
  EXPECT_EQ(Selected(), Rows{5});
  Key(0x79);  // page down: the frame's height in rows (180 / 18)
  // One page is 180 / 18 = 10 rows, so row 5 leads to row 15.
  EXPECT_EQ(Selected(), Rows{15});
  Rect r;
  // Table cells count from 1: row 15 of the list is row 16 here.
  EXPECT_TRUE(list_->GetLocalCellRect(STableCell(16, 1), r)) << "the new row was scrolled into view";
  // The wheel scrolls by rows: two notches down are 36 pixels.
  SPoint32 before, after;
  // From the top there is room to scroll: 30 rows of 18 pixels make 540 in a frame of 180.
  list_->ScrollImageTo(0, 0, false);
  list_->GetScrollPosition(before);
  // The wheel's movement travels in the high word of WPARAM, negative for down. Casting to
  // uint16_t first keeps the sign bits of -2 inside that word. The list takes the value as
  // notches, not as multiples of 120.
  MSG_RECORD wheel{WM_MOUSEWHEEL, WPARAM(uint32_t(uint16_t(-2)) << 16), 0};
  EXPECT_TRUE(list_->ProcessCommand(kCmdMessage, &wheel));
  list_->GetScrollPosition(after);
  EXPECT_EQ(after.v - before.v, 36);
}

TEST_F(ListCtrlTest, TheMarqueeSelectsTheRowsItPasses) {
  MakeList(kLCLCReportView, 6);
  list_->SetItemState(0, kLCLCSelected, kLCLCSelected);
  // From below the rows up into row 3, then further up into row 2.
  const Point start = CellPoint(5, 1, 30);
  const Point row3 = CellPoint(3, 1, 10), row2 = CellPoint(2, 1, 10);
  // The press lands 40 pixels below the middle of row 5, at 99 + 40 = 139 from the top of the
  // rows. That is past the last row's end at 108 but still inside the 180-pixel frame, so it
  // starts a marquee and not a row click.
  h_.Mouse(InputEvent::kMouseDown, start.h, start.v + 40);
  h_.Mouse(InputEvent::kMouseMove, row3.h, row3.v);
  h_.Mouse(InputEvent::kMouseMove, row2.h, row2.v);
  h_.Mouse(InputEvent::kMouseUp, row2.h, row2.v);
  h_.Run();
  // Row 0 was selected before the drag and is gone, since a marquee without Shift starts a new
  // selection.
  EXPECT_EQ(Selected(), (Rows{2, 3, 4, 5}));
  // With Shift the rows selected before stay.
  list_->SetItemState(0, kLCLCSelected, kLCLCSelected);
  // Rows 0 and 5 remain selected. The second drag passes 3 to 5, so row 0 in the result can only
  // come from the earlier selection.
  for (int32_t r : {2, 3, 4}) list_->SetItemState(r, 0, kLCLCSelected);
  h_.Mouse(InputEvent::kMouseDown, start.h, start.v + 40, 1, kShift);
  h_.Mouse(InputEvent::kMouseMove, row3.h, row3.v, 1, kShift);
  h_.Mouse(InputEvent::kMouseUp, row3.h, row3.v, 1, kShift);
  h_.Run();
  EXPECT_EQ(Selected(), (Rows{0, 3, 4, 5}));
}

TEST_F(ListCtrlTest, InPlaceEditingOpensOnAClickAndEndsByReturnOrEscape) {
  MakeList(kLCLCReportView | kLCLCEditLabels, 4);
  // Without the owner's leave the click only selects and is reported.
  ClickRow(1, 0, 1);
  EXPECT_FALSE(list_->IsEditing());
  EXPECT_EQ(recorder_.Count(msg_LCLCEditRequest), 1);
  // A refused edit turns back into an ordinary cell click; when the edit is allowed, as below, no
  // cell click is reported.
  EXPECT_EQ(recorder_.Count(msg_LCLCClickCell), 1);

  recorder_.allowEdits = true;
  recorder_.Clear();
  ClickRow(1, 0, 1);  // the text of a selected cell
  ASSERT_TRUE(list_->IsEditing());
  // Edit cells count rows and columns from 1, so row 1, column 1 of the list is cell (2, 2).
  EXPECT_EQ(list_->GetEditCell(), STableCell(2, 2));
  EXPECT_EQ(recorder_.Count(msg_LCLCClickCell), 0);
  EXPECT_EQ(LCommander::GetTarget(), list_->GetEditField());
  // The typed text replaces the whole old text instead of joining it, as the recorded result below
  // shows.
  Type("Grüße");
  EXPECT_STREQ(list_->GetItemText(1, 1), "second 1") << "nothing is stored before Return";
  Key(kReturnKey);
  EXPECT_FALSE(list_->IsEditing());
  EXPECT_STREQ(list_->GetItemText(1, 1), "Grüße");
  EXPECT_EQ(recorder_.edits, (Strings{"second 1->Grüße"}));
  // Closing the field has to hand the target back to the list, or the keys that follow would not
  // reach it.
  EXPECT_EQ(LCommander::GetTarget(), list_);

  recorder_.Clear();
  ClickRow(1, 0, 1);
  ASSERT_TRUE(list_->IsEditing());
  Type("lost");
  Key(0x35);  // Escape
  EXPECT_FALSE(list_->IsEditing());
  EXPECT_STREQ(list_->GetItemText(1, 1), "Grüße");
  // Return without a change reports nothing either.
  ClickRow(1, 0, 1);
  Key(kReturnKey);
  // The record was cleared before the Escape, so this covers both the cancelled edit and the
  // unchanged one.
  EXPECT_TRUE(recorder_.edits.empty());
  EXPECT_STREQ(list_->GetItemText(1, 1), "Grüße");
  // Down arrow moves the edit to the next row's cell.
  ClickRow(1, 0, 1);
  Key(kDownKey);
  EXPECT_TRUE(list_->IsEditing());
  EXPECT_EQ(list_->GetEditCell(), STableCell(3, 2));
  // The selection moves along with the edit from row 1 to row 2.
  EXPECT_EQ(Selected(), Rows{2});
  // A row removed while editing closes the edit.
  list_->DeleteItem(0);
  // The edit was in row 2 and row 0 was deleted: removing another row ends the edit too, as it
  // shifts the rows under the field.
  EXPECT_FALSE(list_->IsEditing());
}

TEST_F(ListCtrlTest, TitlesAppearWithAHeadingAndResizeAndHideColumns) {
  MakeList(kLCLCReportView, 3);
  EXPECT_EQ(list_->GetTitlePane(), nullptr) << "all titles empty: no strip";
  const SPoint32 before = list_->GetFrameLocationInSuper();
  list_->InsertColumn(2, "Third", 0, 60, 2);
  ASSERT_NE(list_->GetTitlePane(), nullptr);
  // The title strip takes 18 pixels at the top, and the list moves down to make room for it.
  EXPECT_EQ(list_->GetFrameLocationInSuper().v, before.v + 18);
  h_.Run();

  // A drag of the first divider (pair mode) moves width from column 2.
  LCLCTitles* titles = list_->GetTitlePane();
  Point divider = PaneGlobalPoint(titles, 119, 9);  // right edge of column 1 (list left - 1 + 120)
  recorder_.Clear();
  // Pressing 2 pixels left of the divider still takes hold of it; the click further down shows
  // that 3 pixels no longer do.
  h_.Mouse(InputEvent::kMouseDown, divider.h - 2, divider.v);
  h_.Mouse(InputEvent::kMouseMove, divider.h + 30, divider.v);
  h_.Mouse(InputEvent::kMouseUp, divider.h + 30, divider.v);
  h_.Run();
  // The mouse travels 32 pixels but the column grows by 30: the divider goes to the pointer's
  // place and the grab's offset is not kept. Column 2 pays for it, 100 - 30 = 70.
  EXPECT_EQ(list_->GetColWidth(1), 150);
  EXPECT_EQ(list_->GetColWidth(2), 70);
  EXPECT_EQ(recorder_.Count(msg_LCLCColumnsResized), 1);
  // A click 3 pixels left of a divider presses the heading instead.
  Point heading = PaneGlobalPoint(titles, 149 - 3, 9);
  recorder_.Clear();
  // The divider now lies at 149, the list's left - 1 + 150, so the press 3 pixels before it falls
  // on the first heading.
  h_.Click(heading.h, heading.v);
  h_.Run();
  EXPECT_EQ(list_->GetColWidth(1), 150);
  ASSERT_EQ(recorder_.Count(msg_LCLCColumnClick), 1);

  // Control-click: the menu hides a column, giving its width to the previous one.
  SetLCLCColumnMenuChooser([](LCustomListCtrl*, Point, TableIndexT) -> TableIndexT { return 2; });
  // 0x1000 is the Control key's modifier bit; the chooser set above answers for the menu, so none
  // has to be worked by hand.
  h_.Mouse(InputEvent::kMouseDown, heading.h, heading.v, 1, 0x1000);
  h_.Mouse(InputEvent::kMouseUp, heading.h, heading.v, 1, 0x1000);
  h_.Run();
  // The chooser is not tied to this list, so it is cleared before it can answer for another test.
  SetLCLCColumnMenuChooser(nullptr);
  EXPECT_EQ(list_->GetColWidth(2), 0);
  // Hiding keeps the total: 150 + 70 = 220, and the hidden column stays in the list with width 0.
  EXPECT_EQ(list_->GetColWidth(1), 220);
  // Showing it between columns of 90 and 60 gives three of 50.
  list_->SetColWidth(90, 1, 1);
  // The shown column takes its width from both neighbours: (90 + 60) / 3 = 50 for each of the
  // three.
  titles->ToggleColumn(2);
  EXPECT_EQ(std::vector<int>({list_->GetColWidth(1), list_->GetColWidth(2), list_->GetColWidth(3)}),
            std::vector<int>({50, 50, 50}));

  // List view needs no titles: the strip goes and the list moves back up.
  list_->ModifyStyle(kLCLCViewMask, kLCLCListView);
  EXPECT_EQ(list_->GetTitlePane(), nullptr);
  EXPECT_EQ(list_->GetFrameLocationInSuper().v, before.v);
}

TEST_F(ListCtrlTest, GeometryByViewKind) {
  MakeList(kLCLCListView, 12, 300, 100);
  // 100 pixels of 18-pixel rows: 5 per column, filled column by column.
  Rect r;
  list_->GetItemRect(6, r);
  Rect origin;
  list_->CalcPortFrameRect(origin);
  // Row 6 is item 6 / 5 = 1 across and 6 % 5 = 1 down, so it lies one column width (120) to the
  // right and one row (18) below the frame's corner.
  EXPECT_EQ(r.left - origin.left, 120);
  EXPECT_EQ(r.top - origin.top, 18);
  // Either answer will do here: a refusal, or a rectangle without width.
  EXPECT_FALSE(list_->GetSubItemRect(1, 1, r) && r.right > r.left) << "no column 2 in list view";
  list_->ModifyStyle(kLCLCViewMask, kLCLCIconView);
  EXPECT_EQ(list_->GetColWidth(2), 64);
  list_->ModifyStyle(kLCLCViewMask, kLCLCReportView);
  list_->InsertColumn(0, "", 0, -1, 0);
  EXPECT_EQ(list_->GetColWidth(1), 301) << "width -1: the frame's width + 1";
  LCLC_HitTest hit;
  list_->GetSubItemRect(2, 1, r);
  hit.point = Point{int16_t(r.top + 3), int16_t(r.left + 3)};
  EXPECT_EQ(list_->HitTest(hit), 2);
  EXPECT_EQ(hit.subItem, 1);
  EXPECT_EQ(hit.flags, 14u);
}

TEST_F(ListCtrlTest, ColumnsFollowTheFrameWhenAskedTo) {
  MakeList(kLCLCReportView, 2, 200);
  // -1 removes all columns at once, so the widths below start from an empty set.
  list_->DeleteColumn(-1);
  for (int w : {50, 50, 100}) list_->InsertColumn(list_->GetColumnCount(), "", 0, w, 0);
  list_->SetExtendedStyle(kLCLCFitColumns);
  // The frame grows from 200 to 300, and the columns keep their shares of it: each width is
  // multiplied by 1.5.
  list_->ResizeFrameBy(100, 0, true);
  EXPECT_EQ(std::vector<int>({list_->GetColWidth(1), list_->GetColWidth(2), list_->GetColWidth(3)}),
            std::vector<int>({75, 75, 150}));
  // A column inserted after column 1 moves the later texts right.
  list_->SetItemText(1, 0, "a");
  list_->SetItemText(1, 1, "b");
  list_->InsertColumn(1, "", 0, 40, 0);
  EXPECT_STREQ(list_->GetItemText(1, 0), "a");
  EXPECT_STREQ(list_->GetItemText(1, 1), "");
  EXPECT_STREQ(list_->GetItemText(1, 2), "b");
}

TEST_F(ListCtrlTest, CheckBoxesToggleByClickAndTipsShowCutTexts) {
  MakeList(kLCLCReportView, 3);
  list_->SetExtendedStyle(kLCLCCheckBoxes);
  h_.Run();
  // The box sits 5 pixels from the cell's left edge.
  const Point box = CellPoint(1, 0, 11);
  // With the box 5 pixels in, an offset of 11 lands 6 pixels inside it.
  h_.Click(box.h, box.v);
  h_.Run();
  EXPECT_EQ(list_->GetCheck(1), 1);
  EXPECT_TRUE(Selected().empty()) << "a click on the box selects nothing";
  EXPECT_GE(recorder_.Count(msg_LCLCParentMessage), 2);
  // Without the pause the next click on the same spot could count as a double click instead of a
  // second toggle.
  Pause();
  h_.Click(box.h, box.v);
  h_.Run();
  EXPECT_EQ(list_->GetCheck(1), 0);

  list_->SetExtendedStyle(0);
  list_->SetItemText(2, 1, "a text far wider than the hundred pixels of its column");
  list_->SetItemState(2, kLCLCSelected, kLCLCSelected);
  const Point cut = CellPoint(2, 1, 10);
  h_.Mouse(InputEvent::kMouseMove, cut.h, cut.v);
  h_.Run();
  SetToolTipsEnabled(false);
  list_->ShowTip();
  // Tips are switched back on before the ASSERT, because a failing ASSERT leaves the test at once
  // and would keep them off for later tests.
  SetToolTipsEnabled(true);
  ASSERT_NE(list_->GetTipWindow(), nullptr) << "cell tips show even with tips off";
  EXPECT_EQ(list_->GetTipWindow()->TipText(), "a text far wider than the hundred pixels of its column");
  list_->HideTip();
  const Point fits = CellPoint(2, 0, 10);
  h_.Mouse(InputEvent::kMouseMove, fits.h, fits.v);
  h_.Run();
  list_->ShowTip();
  // "Row 2" fits its 120-pixel column, so even a direct call of ShowTip opens no window.
  EXPECT_EQ(list_->GetTipWindow(), nullptr);
}

// Reads one page of a PDF as text by running pdftotext, which writes to the pipe because of the
// "-". If the tool cannot run, the result is empty, so a check that something is absent means
// little without one that finds text on the same page. The path is put in single quotes and must
// not contain one.
std::string PdfText(const std::string& pdf, int page) {
  std::string out;
  const std::string command =
      "pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' - 2>/dev/null";
  if (FILE* f = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    pclose(f);
  }
  return out;
}

TEST_F(ListCtrlTest, APrintedListShowsTitlesRowsAndRelativePageNumbers) {
  InitQuickDrawFonts();
  MakeList(kLCLCReportView, 40);
  list_->DeleteColumn(-1);
  list_->InsertColumn(0, "Glyph", 0, 100, 0);
  list_->InsertColumn(1, "Width", 0, 80, 1);
  for (int32_t r = 0; r < 40; ++r) {
    list_->SetItemText(r, 0, ("glyph" + std::to_string(r)).c_str());
    list_->SetItemText(r, 1, std::to_string(500 + r).c_str());
  }
  // A selected row has to print its text like the others. "503" identifies it, since "glyph3" also
  // begins glyph30 to glyph39.
  list_->SetItemState(3, kLCLCSelected, kLCLCSelected);
  TempDir dir;
  PMJobSettings settings;
  settings.outputPath = (dir.path / "list.pdf").string();
  const std::vector<uint32_t> percentages{0xFFFFFFFFu, 50};
  ASSERT_EQ(list_->PrintList(settings, "Metrics", &percentages), 0);
  const std::string one = PdfText(settings.outputPath, 1);
  for (const char* expected : {"Metrics", "[1/2]", "Glyph", "Width", "glyph0", "glyph3", "503"})
    EXPECT_NE(one.find(expected), std::string::npos) << expected << "\n" << one;
  EXPECT_EQ(one.find("glyph39"), std::string::npos);
  const std::string two = PdfText(settings.outputPath, 2);
  EXPECT_NE(two.find("glyph39"), std::string::npos) << two;
  EXPECT_NE(two.find("[2/2]"), std::string::npos) << two;
  EXPECT_EQ(list_->GetColWidth(2), 80) << "widths come back after printing";
  EXPECT_FALSE(list_->IsPrinting());

  // Pages 2 and 3 of a longer list, numbered within the range.
  for (int32_t r = 40; r < 80; ++r) list_->InsertItem(r, ("more" + std::to_string(r)).c_str());
  // The 80 rows now need more pages. The file written holds just the chosen range, so printed page
  // 2 is page 1 of the PDF and is numbered [1/2].
  settings.firstPage = 2;
  settings.lastPage = 3;
  ASSERT_EQ(list_->PrintList(settings, "Metrics", nullptr), 0);
  EXPECT_NE(PdfText(settings.outputPath, 1).find("[1/2]"), std::string::npos);
  EXPECT_NE(PdfText(settings.outputPath, 2).find("[2/2]"), std::string::npos);
  EXPECT_EQ(FormatListPageText(3, 1, 2), "[2/2]");
}

}  // namespace
