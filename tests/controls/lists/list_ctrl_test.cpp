// The list control in a headless window, driven by injected clicks, keys
// and drags: sorted insertion and sorting, click, Shift- and Command-click,
// key and marquee selection, in-place editing, column titles resized and
// hidden, check boxes, cell tips, geometry by view kind, a printed list
// read back with pdftotext, the focus frame by pixels as the list gains and
// loses the target, and the drag feedback regions against known geometry.
#include "controls/lists/list_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/image_list.h"
#include "controls/lists/table_frame.h"
#include "controls/te32k_window_fixture.h"
#include "platform/carbon/appearance.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/region.h"
#include "support/model_test_util.h"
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
  void ListenToMessage(MessageT message, void* ioParam) override {
    messages.push_back(message);
    if (message == msg_LCLCSelectionChanged) {
      auto* n = static_cast<LCLC_Notify*>(ioParam);
      changes.push_back({n->w[3], n->w[5], n->w[6]});
    } else if (message == msg_LCLCEditRequest) {
      static_cast<LCLC_EditRequest*>(ioParam)->allow = allowEdits ? 1 : 0;
    } else if (message == msg_LCLCEditResult) {
      auto* r = static_cast<LCLC_EditResult*>(ioParam);
      edits.push_back(std::string(r->oldText) + "->" + r->newText);
    }
  }
  int Count(MessageT message) const { return int(std::count(messages.begin(), messages.end(), message)); }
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
    list_->AddListener(&recorder_);
    window_->Show();
    h_.Run();
    return list_;
  }
  // A point of a row's cell (column 0-based), dx from the cell's left.
  Point CellPoint(int32_t row, int32_t column = 0, int dx = 8) {
    Rect r;
    list_->GetSubItemRect(row, column, r);
    Point p{int16_t((r.top + r.bottom) / 2), int16_t(r.left + dx)};
    list_->PortToGlobalPoint(p);
    return p;
  }
  void ClickRow(int32_t row, uint32_t modifiers = 0, int32_t column = 0) {
    const Point p = CellPoint(row, column);
    h_.Mouse(InputEvent::kMouseDown, p.h, p.v, 1, modifiers);
    h_.Mouse(InputEvent::kMouseUp, p.h, p.v, 1, modifiers);
    h_.Run();
    Pause();
  }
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

  for (int32_t r = 0; r < 4; ++r) list_->SetItemData(r, r);
  list_->SetItemState(3, 0, kLCLCSelected);
  list_->SetItemState(1, kLCLCSelected, kLCLCSelected);  // "b"
  recorder_.Clear();
  list_->SortItems(CompareDescending, 0);
  EXPECT_EQ(Texts(), (Strings{"c", "0", "b", "a"}));
  EXPECT_EQ(Selected(), Rows{2}) << "the moved item stays selected";
  EXPECT_TRUE(recorder_.messages.empty());
  EXPECT_TRUE(list_->IsBroadcasting());
  // A list that was quiet stays quiet.
  list_->StopBroadcasting();
  list_->SortItems(CompareDescending, 0);
  EXPECT_FALSE(list_->IsBroadcasting());
}

TEST_F(ListCtrlTest, TheSelectedItemWalkEndsOnTheLastSelectedRow) {
  MakeList(kLCLCReportView, 7);
  EXPECT_EQ(list_->GetFirstSelectedItemPosition(), 0);
  list_->SetItemState(2, kLCLCSelected, kLCLCSelected);
  list_->SetItemState(5, kLCLCSelected, kLCLCSelected);
  int32_t position = list_->GetFirstSelectedItemPosition();
  EXPECT_EQ(position, 3);
  std::vector<int32_t> walked;
  while (position) walked.push_back(list_->GetNextSelectedItem(position));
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
  EXPECT_EQ(recorder_.changes, (std::vector<C>{{1, 0, 2}, {4, 2, 0}}));
  list_->ModifyStyle(kLCLCSingleSel, 0);
  recorder_.Clear();
  EXPECT_TRUE(list_->SetItemState(4, 3, 3));
  EXPECT_EQ(recorder_.changes, (std::vector<C>{{4, 3, 2}}));
  // Missing rows and cells answer 0 or "" and change nothing.
  EXPECT_FALSE(list_->SetItemState(40, 2, 2));
  EXPECT_STREQ(list_->GetItemText(40, 0), "");
  EXPECT_STREQ(list_->GetItemText(0, 5), "");
  EXPECT_EQ(list_->SetItemText(40, 0, "x"), 1);
  char buffer[4];
  EXPECT_EQ(list_->GetItemTextCopy(0, 0, buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "Ro");
}

TEST_F(ListCtrlTest, ClicksWithShiftAndCommandSelectRowsByTheAnchor) {
  MakeList(kLCLCReportView, 9);
  ClickRow(3);
  EXPECT_EQ(Selected(), Rows{3});
  ClickRow(8, kCmdModifier);
  EXPECT_EQ(Selected(), (Rows{3, 8}));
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
  h_.Mouse(InputEvent::kMouseDown, below.h, below.v + 14);
  h_.Mouse(InputEvent::kMouseUp, below.h, below.v + 14);
  h_.Run();
  EXPECT_TRUE(Selected().empty());
  EXPECT_GE(recorder_.Count(msg_LCLCClick), 6);
  EXPECT_GE(recorder_.Count(msg_LCLCMouseUp), 6);
}

TEST_F(ListCtrlTest, SingleSelectionAndDoubleClicks) {
  MakeList(kLCLCReportView | kLCLCSingleSel, 5);
  ClickRow(2);
  ClickRow(2);
  EXPECT_EQ(Selected(), Rows{2}) << "a plain click keeps the selected row";
  ClickRow(2, kShift);
  EXPECT_TRUE(Selected().empty());
  recorder_.Clear();
  const Point p = CellPoint(1);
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
  LCommander::SwitchTarget(list_);
  Key(kUpKey);
  EXPECT_EQ(Selected(), Rows{29}) << "up with nothing selected takes the last row";
  list_->SetItemState(29, 0, kLCLCSelected);
  list_->SetItemState(2, kLCLCSelected, kLCLCSelected);
  list_->SetItemState(5, kLCLCSelected, kLCLCSelected);
  Key(kDownKey);
  EXPECT_EQ(Selected(), Rows{6});
  Key(kDownKey, kShift);
  EXPECT_EQ(Selected(), (Rows{6, 7}));
  Key(kUpKey);
  EXPECT_EQ(Selected(), Rows{5});
  Key(0x79);  // page down: the frame's height in rows (180 / 18)
  EXPECT_EQ(Selected(), Rows{15});
  Rect r;
  EXPECT_TRUE(list_->GetLocalCellRect(STableCell(16, 1), r)) << "the new row was scrolled into view";
  // The wheel scrolls by rows: two notches down are 36 pixels.
  SPoint32 before, after;
  list_->ScrollImageTo(0, 0, false);
  list_->GetScrollPosition(before);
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
  h_.Mouse(InputEvent::kMouseDown, start.h, start.v + 40);
  h_.Mouse(InputEvent::kMouseMove, row3.h, row3.v);
  h_.Mouse(InputEvent::kMouseMove, row2.h, row2.v);
  h_.Mouse(InputEvent::kMouseUp, row2.h, row2.v);
  h_.Run();
  EXPECT_EQ(Selected(), (Rows{2, 3, 4, 5}));
  // With Shift the rows selected before stay.
  list_->SetItemState(0, kLCLCSelected, kLCLCSelected);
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
  EXPECT_EQ(recorder_.Count(msg_LCLCClickCell), 1);

  recorder_.allowEdits = true;
  recorder_.Clear();
  ClickRow(1, 0, 1);  // the text of a selected cell
  ASSERT_TRUE(list_->IsEditing());
  EXPECT_EQ(list_->GetEditCell(), STableCell(2, 2));
  EXPECT_EQ(recorder_.Count(msg_LCLCClickCell), 0);
  EXPECT_EQ(LCommander::GetTarget(), list_->GetEditField());
  Type("Grüße");
  EXPECT_STREQ(list_->GetItemText(1, 1), "second 1") << "nothing is stored before Return";
  Key(kReturnKey);
  EXPECT_FALSE(list_->IsEditing());
  EXPECT_STREQ(list_->GetItemText(1, 1), "Grüße");
  EXPECT_EQ(recorder_.edits, (Strings{"second 1->Grüße"}));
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
  EXPECT_TRUE(recorder_.edits.empty());
  EXPECT_STREQ(list_->GetItemText(1, 1), "Grüße");
  // Down arrow moves the edit to the next row's cell.
  ClickRow(1, 0, 1);
  Key(kDownKey);
  EXPECT_TRUE(list_->IsEditing());
  EXPECT_EQ(list_->GetEditCell(), STableCell(3, 2));
  EXPECT_EQ(Selected(), Rows{2});
  // A row removed while editing closes the edit.
  list_->DeleteItem(0);
  EXPECT_FALSE(list_->IsEditing());
}

// Dialogs set up their lists' columns before their window shows: the
// strip made meanwhile shows with the window.
TEST_F(ListCtrlTest, TitlesMadeWhileTheWindowIsHiddenShowWithIt) {
  MakeList(kLCLCReportView, 3);
  window_->Hide();
  list_->InsertColumn(2, "Third", 0, 60, 2);
  ASSERT_NE(list_->GetTitlePane(), nullptr);
  window_->Show();
  h_.Run();
  EXPECT_TRUE(list_->GetTitlePane()->IsVisible());
}

TEST_F(ListCtrlTest, TitlesAppearWithAHeadingAndResizeAndHideColumns) {
  MakeList(kLCLCReportView, 3);
  EXPECT_EQ(list_->GetTitlePane(), nullptr) << "all titles empty: no strip";
  const SPoint32 before = list_->GetFrameLocationInSuper();
  list_->InsertColumn(2, "Third", 0, 60, 2);
  ASSERT_NE(list_->GetTitlePane(), nullptr);
  EXPECT_EQ(list_->GetFrameLocationInSuper().v, before.v + 18);
  h_.Run();

  // A drag of the first divider (pair mode) moves width from column 2.
  LCLCTitles* titles = list_->GetTitlePane();
  Point divider = PaneGlobalPoint(titles, 119, 9);  // right edge of column 1 (list left - 1 + 120)
  recorder_.Clear();
  h_.Mouse(InputEvent::kMouseDown, divider.h - 2, divider.v);
  h_.Mouse(InputEvent::kMouseMove, divider.h + 30, divider.v);
  h_.Mouse(InputEvent::kMouseUp, divider.h + 30, divider.v);
  h_.Run();
  EXPECT_EQ(list_->GetColWidth(1), 150);
  EXPECT_EQ(list_->GetColWidth(2), 70);
  EXPECT_EQ(recorder_.Count(msg_LCLCColumnsResized), 1);
  // A click 3 pixels left of a divider presses the heading instead.
  Point heading = PaneGlobalPoint(titles, 149 - 3, 9);
  recorder_.Clear();
  h_.Click(heading.h, heading.v);
  h_.Run();
  EXPECT_EQ(list_->GetColWidth(1), 150);
  ASSERT_EQ(recorder_.Count(msg_LCLCColumnClick), 1);

  // Control-click: the menu hides a column, giving its width to the previous one.
  SetLCLCColumnMenuChooser([](LCustomListCtrl*, Point, TableIndexT) -> TableIndexT { return 2; });
  h_.Mouse(InputEvent::kMouseDown, heading.h, heading.v, 1, 0x1000);
  h_.Mouse(InputEvent::kMouseUp, heading.h, heading.v, 1, 0x1000);
  h_.Run();
  SetLCLCColumnMenuChooser(nullptr);
  EXPECT_EQ(list_->GetColWidth(2), 0);
  EXPECT_EQ(list_->GetColWidth(1), 220);
  // Showing it between columns of 90 and 60 gives three of 50.
  list_->SetColWidth(90, 1, 1);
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
  EXPECT_EQ(r.left - origin.left, 120);
  EXPECT_EQ(r.top - origin.top, 18);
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
  list_->DeleteColumn(-1);
  for (int w : {50, 50, 100}) list_->InsertColumn(list_->GetColumnCount(), "", 0, w, 0);
  list_->SetExtendedStyle(kLCLCFitColumns);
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
  ResetThemeSounds();
  h_.Click(box.h, box.v);
  h_.Run();
  EXPECT_EQ(list_->GetCheck(1), 1);
  EXPECT_EQ(ThemeSoundsPlayed(), (std::vector<ThemeSoundKind>{FourCC("chkp"), FourCC("chkr")}));
  ResetThemeSounds();
  EXPECT_TRUE(Selected().empty()) << "a click on the box selects nothing";
  EXPECT_GE(recorder_.Count(msg_LCLCParentMessage), 2);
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
  SetToolTipsEnabled(true);
  ASSERT_NE(list_->GetTipWindow(), nullptr) << "cell tips show even with tips off";
  EXPECT_EQ(list_->GetTipWindow()->TipText(), "a text far wider than the hundred pixels of its column");
  list_->HideTip();
  const Point fits = CellPoint(2, 0, 10);
  h_.Mouse(InputEvent::kMouseMove, fits.h, fits.v);
  h_.Run();
  list_->ShowTip();
  EXPECT_EQ(list_->GetTipWindow(), nullptr);
}

std::string PdfText(const std::string& pdf, int page) {
  return CommandOutput("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
                       "' - 2>/dev/null");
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
  list_->SetItemState(3, kLCLCSelected, kLCLCSelected);
  TempDir dir;
  PMJobSettings settings;
  settings.outputPath = (dir.path() / "list.pdf").string();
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
  settings.firstPage = 2;
  settings.lastPage = 3;
  ASSERT_EQ(list_->PrintList(settings, "Metrics", nullptr), 0);
  EXPECT_NE(PdfText(settings.outputPath, 1).find("[1/2]"), std::string::npos);
  EXPECT_NE(PdfText(settings.outputPath, 2).find("[2/2]"), std::string::npos);
  EXPECT_EQ(FormatListPageText(3, 1, 2), "[2/2]");
}

// A colour of the screen as 0xRRGGBB, at a place of a pane.
uint32_t ScreenColor(WindowHarness& h, const LPane* pane, int dx, int dy) {
  const Point p = PaneGlobalPoint(pane, dx, dy);
  return h.backend.GetScreen().PixelAt(p.h, p.v) & 0xFFFFFF;
}

uint32_t Word(const RGBColor& c) { return uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | (c.blue >> 8); }

// A region of port rectangles {top, left, bottom, right}.
RgnHandle RegionOf(std::initializer_list<Rect> rects) {
  RgnHandle region = NewRgn(), part = NewRgn();
  for (const Rect& r : rects) {
    RectRgn(part, &r);
    UnionRgn(region, part, region);
  }
  DisposeRgn(part);
  return region;
}

TEST_F(ListCtrlTest, TheFocusFrameShowsTheRingWhileTheListIsTheTarget) {
  MakeList(kLCLCReportView | kLCLCFocusFrame, 3);
  CTableFrame* frame = list_->GetFocusFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetSuperView(), list_->GetSuperView());
  EXPECT_TRUE(frame->IsVisible());
  const int mid = 90;
  // The ring lies two and three pixels outside the list, the list-box
  // frame one pixel outside; the list's own pixels are its own.
  const uint32_t inside = ScreenColor(h_, list_, 2, mid);
  LCommander::SwitchTarget(window_);
  h_.Run();
  EXPECT_EQ(ScreenColor(h_, list_, -3, mid), 0xFFFFFFu);
  EXPECT_EQ(ScreenColor(h_, list_, -1, mid), Word(kThemeEdge));
  ClickRow(1);
  EXPECT_TRUE(list_->IsTarget());
  EXPECT_EQ(ScreenColor(h_, list_, -3, mid), Word(kThemeFocus));
  EXPECT_EQ(ScreenColor(h_, list_, 302, mid), Word(kThemeFocus));
  EXPECT_EQ(ScreenColor(h_, list_, 2, mid), inside) << "the ring leaves the list alone";
  EXPECT_EQ(Selected(), Rows{1}) << "clicks go through the frame to the list";
  LCommander::SwitchTarget(window_);
  h_.Run();
  EXPECT_EQ(ScreenColor(h_, list_, -3, mid), 0xFFFFFFu) << "the ring is erased";
  EXPECT_EQ(ScreenColor(h_, list_, -1, mid), Word(kThemeEdge));
  list_->Deactivate();
  h_.Run();
  EXPECT_EQ(ScreenColor(h_, list_, -1, mid), Word(kThemeTextDisabled)) << "an inactive list's frame";
  list_->Activate();
  list_->Hide();
  h_.Run();
  EXPECT_EQ(ScreenColor(h_, list_, -1, mid), 0xFFFFFFu) << "a hidden list has no frame";
  list_->Show();
  h_.Run();
  EXPECT_EQ(ScreenColor(h_, list_, -1, mid), Word(kThemeEdge));

  // The frame follows the list; deleting the list takes the frame along.
  list_->MoveBy(10, 5, true);
  SPoint32 at = frame->GetFrameLocationInSuper(), listAt = list_->GetFrameLocationInSuper();
  EXPECT_EQ(at.h, listAt.h - LFocusBox::Inset());
  EXPECT_EQ(at.v, listAt.v - LFocusBox::Inset());
  list_->RemoveListener(&recorder_);
  delete list_;
  list_ = nullptr;
  for (LPane* pane : window_->GetSubPanes()) EXPECT_EQ(dynamic_cast<CTableFrame*>(pane), nullptr);
}

TEST_F(ListCtrlTest, AListWithoutTheStyleBitHasNoFrameAndAFrameCanDieFirst) {
  MakeList(kLCLCReportView, 1);
  EXPECT_EQ(list_->GetFocusFrame(), nullptr);
  MakeList(kLCLCReportView | kLCLCFocusFrame, 1);
  delete list_->GetFocusFrame();
  EXPECT_EQ(list_->GetFocusFrame(), nullptr);
  LCommander::SwitchTarget(list_);
  h_.Run();
}

TEST_F(ListCtrlTest, DragFeedbackRegionsFollowTheCellLayout) {
  MakeList(kLCLCReportView, 3);
  CImageList images;
  images.Create(16, 16, 0, 0, 0);
  list_->SetImageList(&images, 1);
  LCLC_Item item;
  item.mask = kLCLCMaskImage;
  item.item = 1;
  item.image = 0;
  item.indent = 2;  // SetItem always sets the indent
  list_->SetItem(item);
  // The list's frame starts at (20, 40); rows are 18 high, the columns 120
  // and 100 wide. Row 1 with an image: the image 2 pixels in (the indent)
  // and centred, its text 2 pixels after the image.
  const int16_t top = 40 + 18;
  RgnHandle expected = RegionOf({{int16_t(top + 2), 23, int16_t(top + 16), 37},
                                 {int16_t(top + 1), 41, int16_t(top + 17), 139},
                                 {int16_t(top + 1), 141, int16_t(top + 17), 239}});
  RgnHandle row = list_->GetItemRegion(1, 0, 1, false);
  EXPECT_TRUE(EqualRgn(row, expected));
  RgnHandle second = list_->GetItemRegion(1, 1, 5, false);
  RgnHandle onlySecond = RegionOf({{int16_t(top + 1), 141, int16_t(top + 17), 239}});
  EXPECT_TRUE(EqualRgn(second, onlySecond)) << "columns past the last are ignored";

  // In global coordinates: the same region moved by the window's place.
  RgnHandle global = list_->GetItemRegion(1, 0, 1, true);
  Point origin{0, 0};
  list_->PortToGlobalPoint(origin);
  OffsetRgn(expected, origin.h, origin.v);
  EXPECT_TRUE(EqualRgn(global, expected));

  // The selected rows, uninset: row 0's whole cells, row 1's image and texts.
  list_->SetItemState(0, kLCLCSelected, kLCLCSelected);
  list_->SetItemState(1, kLCLCSelected, kLCLCSelected);
  RgnHandle hilite = NewRgn();
  list_->GetHiliteRegion(hilite);
  RgnHandle selected =
      RegionOf({{40, 20, 58, 240}, {int16_t(top + 1), 22, int16_t(top + 17), 38}, {top, 40, int16_t(top + 18), 240}});
  EXPECT_TRUE(EqualRgn(hilite, selected));
  for (RgnHandle r : {expected, row, second, onlySecond, global, hilite, selected}) DisposeRgn(r);
  list_->SetImageList(nullptr, 1);
}

TEST_F(ListCtrlTest, FittedRegionsHugTheTextAndRowsOutOfSightHaveNone) {
  MakeList(kLCLCListView, 30, 300, 100);
  RgnHandle row = list_->GetItemRegion(1, 0, 0, false);
  Rect bounds;
  GetRegionBounds(row, &bounds);
  Rect cell;
  list_->GetItemRect(1, cell);
  EXPECT_EQ(bounds.left, cell.left + 1);
  EXPECT_GT(bounds.right, bounds.left + 10);
  EXPECT_LT(bounds.right, cell.right - 40) << "the short text, not the whole cell";
  // Five rows to a column, columns 120 wide: row 29 lies far right, out of sight.
  RgnHandle hidden = list_->GetItemRegion(29, 0, 0, false);
  EXPECT_TRUE(EmptyRgn(hidden));
  RgnHandle missing = list_->GetItemRegion(30, 0, 0, false);
  EXPECT_TRUE(EmptyRgn(missing));
  for (RgnHandle r : {row, hidden, missing}) DisposeRgn(r);
}

}  // namespace
