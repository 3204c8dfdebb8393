// Tables, outline tables, scrollers and marquee selection in a headless
// window driven by clicks and drags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_marquee_task.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_text_edit.h"
#include "platform/kit/l_window.h"
#include "platform/kit/layout.h"
#include "platform/kit/registrar.h"
#include "platform/kit/tables/l_outline_table.h"
#include "platform/kit/tables/l_table_keys.h"
#include "platform/kit/tables/l_table_view.h"
#include "support/pane_points.h"
#include "support/window_harness.h"

namespace {

using vx::display::InputEvent;

// Each test gets its own headless 640 by 480 screen, commander, dispatcher and 440 by 340 document
// window. Tests build their panes inside window_ with plain new and never delete them themselves;
// the window is torn down after every test.
class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Open(640, 480));
    app_ = new LCommander(nullptr);
    dispatcher_ = new LEventDispatcher;
    window_ =
        new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{60, 60, 400, 500}, "Tables", app_);
  }
  // The order matters: the window was built with app_ as its commander, so it goes before app_,
  // and the screen closes only when nothing is left on it. Google Test also calls this after a
  // failed assertion in SetUp; the pointers start as null, so deleting them then does nothing.
  void TearDown() override {
    delete window_;
    delete dispatcher_;
    delete app_;
    h_.Close();
  }
  static Point Global(LPane* pane, int dx, int dy) { return PaneGlobalPoint(pane, dx, dy); }
  // Takes a point relative to the pane's top left corner and turns it into screen coordinates
  // first, so the window has to be in place already. Press and release are both queued before Run
  // handles them, which means code that tracks the mouse after the press finds its release
  // waiting.
  void ClickAt(LPane* pane, int dx, int dy, uint32_t modifiers = 0) {
    Point p = Global(pane, dx, dy);
    h_.Mouse(InputEvent::kMouseDown, p.h, p.v, 1, modifiers);
    h_.Mouse(InputEvent::kMouseUp, p.h, p.v, 1, modifiers);
    h_.Run();
  }
  // Builds a table of two columns whose rows carry the texts "row 1", "row 2" and so on. Those
  // texts let a test recognise a row after others have been removed. A caller that hands the table
  // to a scroller can pass 0 for both sizes, since installing the view gives it its frame.
  LTableView* MakeTable(LView* super, int16_t width, int16_t height, TableIndexT rows) {
    SPaneInfo info;
    info.superView = super;
    info.paneID = 2;
    info.width = width;
    info.height = height;
    auto* table = new LTableView(info, SViewInfo{});
    table->InsertCols(2, 0);
    for (TableIndexT r = 0; r < rows; ++r) {
      std::string text = "row " + std::to_string(r + 1);
      // Rows count from 1 and the new row goes in after row r, so r = 0 puts "row 1" at the top
      // and each later pass appends at the end.
      table->InsertRows(1, r, text.data(), UInt32(text.size()));
    }
    return table;
  }

  WindowHarness h_;
  LCommander* app_ = nullptr;
  LEventDispatcher* dispatcher_ = nullptr;
  LWindow* window_ = nullptr;
};

struct SelectionLog : LListener {
  int changes = 0;
  void ListenToMessage(MessageT message, void*) override {
    // The comparison adds 1 for a selection change and 0 for any other message.
    changes += message == LTableView::msg_TableSelectionChanged;
  }
};

TEST_F(TablesTest, ClicksSelectCellsAndRowChangesKeepTheSelectionInStep) {
  LTableView* table = MakeTable(window_, 200, 180, 8);
  table->SetTableSelector(new LTableMultiSelector(table));
  SelectionLog log;
  table->AddListener(&log);
  window_->Show();
  h_.Run();

  // Rows are 18 pixels high, so a y of 18 * 2 + 5 = 41 lies 5 pixels into the third row.
  ClickAt(table, 10, 18 * 2 + 5);                          // row 3
  ClickAt(table, 10, 18 * 4 + 5, vx::display::kShiftKey);  // rows 3 to 5
  ClickAt(table, 10, 18 * 3 + 5, vx::display::kCmdKey);    // Ctrl (Command) takes row 4 out
  std::vector<TableIndexT> rows;
  // A default cell starts the walk at the beginning, and each successful call moves it on to the
  // next selected cell. The clicks select single cells of column 1, so a row turns up once
  // although the table has two columns.
  STableCell cell;
  while (table->GetNextSelectedCell(cell)) rows.push_back(cell.row);
  EXPECT_EQ(rows, (std::vector<TableIndexT>{3, 5}));
  // Only a lower bound, at least one message for each of the three clicks, because one click may
  // change several cells.
  EXPECT_GE(log.changes, 3);

  // Rows removed above move the selection up; removed selected rows leave it.
  table->RemoveRows(2, 1);
  // Two rows went from the top, so the selected rows 3 and 5 are now rows 1 and 3. The next call
  // removes the selected row 1 itself, which leaves the other at row 2.
  EXPECT_EQ(table->GetFirstSelectedCell(), STableCell(1, 1));
  table->RemoveRows(1, 1);
  // The last walk left its position in cell; without the reset the next one would not start from
  // the top.
  cell = {};
  rows.clear();
  while (table->GetNextSelectedCell(cell)) rows.push_back(cell.row);
  EXPECT_EQ(rows, (std::vector<TableIndexT>{2}));
  // Cells keep their bytes through the moves.
  char text[16];
  // Goes in as the room in the buffer and comes back as the number of bytes copied, which is why
  // the string below is built from it and not from a terminator.
  UInt32 size = sizeof text;
  table->GetCellData(STableCell(2, 1), text, size);
  EXPECT_EQ(std::string(text, size), "row 5");
  STableCell found;
  // Three of the eight rows are gone, all from above "row 8", so it is found at row 5.
  EXPECT_TRUE(table->GetTableStorage()->FindCellData(found, "row 8", 5));
  EXPECT_EQ(found, STableCell(5, 1));

  // Per-row heights move the cells below.
  table->SetTableGeometry(new LTableMultiGeometry(table, 100, 18));
  // The table holds five rows and two columns by now. The replacement geometry is given the same
  // counts by hand, so that its heights and widths cover the cells that exist.
  table->GetTableGeometry()->InsertRows(5, 0);
  table->GetTableGeometry()->InsertCols(2, 0);
  table->SetRowHeight(40, 1, 1);
  int32_t l, t, r, b;
  table->GetImageCellBounds(STableCell(3, 2), l, t, r, b);
  EXPECT_EQ(t, 40 + 18);
  EXPECT_EQ(l, 100);
  // Horizontal comes first: 150 lies in the second 100 pixel column, and 45 lies between 40, where
  // the taller first row ends, and 58, where row 2 ends.
  SPoint32 hit{150, 45};
  EXPECT_TRUE(table->GetCellHitBy(hit, found));
  EXPECT_EQ(found, STableCell(2, 2));
  table->RemoveListener(&log);
}

TEST_F(TablesTest, AScrollerFollowsItsViewAndItsBarScrollsTheView) {
  SPaneInfo info;
  info.superView = window_;
  info.paneID = 1;
  info.width = 220;
  info.height = 120;
  info.left = 10;
  info.top = 10;
  // The two flags ask for no horizontal bar and for a vertical one.
  auto* scroller = new LScrollerView(info, SViewInfo{}, false, true);
  LTableView* table = MakeTable(scroller, 0, 0, 50);
  // One vertical unit is a row, so the bar counts rows here, not pixels.
  table->SetScrollUnit({1, 18});
  scroller->InstallView(table);
  window_->Show();
  h_.Run();

  SDimension16 frame;
  table->GetFrameSize(frame);
  // Only the vertical bar takes room, 14 pixels of the width; the height stays whole.
  EXPECT_EQ(frame.width, 220 - 14);
  EXPECT_EQ(frame.height, 120);
  LScrollBar* bar = scroller->GetVerticalBar();
  ASSERT_NE(bar, nullptr);
  // The image is 900 pixels high and 780 of them lie outside the frame. That is 43.3 rows, and
  // adding 17 before dividing rounds it up to 44, so the last step can still reach the bottom.
  EXPECT_EQ(bar->GetMaxValue(), (50 * 18 - 120 + 17) / 18);

  // The view scrolled by the program moves the bar.
  table->ScrollCellIntoFrame(STableCell(40, 1));
  SPoint32 pos;
  table->GetScrollPosition(pos);
  // The view scrolls just far enough to bring the bottom of row 40 to the bottom of the frame: 720
  // - 120 = 600. That is not a whole number of rows, so the bar shows 600 / 18 rounded down, 33.
  EXPECT_EQ(pos.v, 40 * 18 - 120);
  EXPECT_EQ(bar->GetValue(), pos.v / 18);

  // The bar's down arrow scrolls the view by one unit; a click on a cell
  // selects the cell under the scrolled image.
  int32_t before = bar->GetValue();
  // The bar is as high as the scroller, so 5 pixels above its lower end is inside the down arrow.
  ClickAt(bar, 7, 120 - 5);
  EXPECT_EQ(bar->GetValue(), before + 1);
  table->GetScrollPosition(pos);
  // The bar sets the position in whole units, so the view goes from 600 to 34 * 18 = 612, not to
  // 618.
  EXPECT_EQ(pos.v, (before + 1) * 18);
  ClickAt(table, 10, 5);
  EXPECT_EQ(table->GetFirstSelectedCell().row, TableIndexT(pos.v / 18 + 1));

  // The wheel over the view scrolls three rows a notch, up (positive) or
  // down, and stops at the ends; the bar follows.
  const Point over = Global(table, 30, 30);
  // Each pass starts where the last one ended: 612, then 558, then 666, then the bottom at 780,
  // then 0. The two small turns come first, while there is room to move the full distance both
  // ways; for the two large ones the second number is not used.
  for (const auto& [notches, rows] : {std::pair{1, -3}, {-2, 6}, {-100, 0}, {100, 0}}) {
    SCOPED_TRACE(notches);
    InputEvent wheel = MouseInput(InputEvent::kWheel, over.h, over.v, 0, 0);
    wheel.wheelY = notches;
    table->GetScrollPosition(pos);
    const int32_t from = pos.v;
    h_.backend.PushEvent(wheel);
    h_.Run();
    table->GetScrollPosition(pos);
    if (notches == -100)
      EXPECT_EQ(pos.v, 50 * 18 - 120);
    else if (notches == 100)
      EXPECT_EQ(pos.v, 0);
    else
      EXPECT_EQ(pos.v, from + rows * 18);
    EXPECT_EQ(bar->GetValue(), pos.v / 18);
  }

  // Resizing the window resizes the scroller's view through the bindings.
  scroller->SetFrameBinding({true, true, true, true});
  // The bounds are read back from the window and only the bottom is moved, by 60, so the bound
  // scroller and its table grow from 120 to 180 high.
  Rect content;
  GetWindowBounds(window_->GetMacWindow(), kWindowContentRgn, &content);
  content.bottom = int16_t(content.bottom + 60);
  window_->DoSetBounds(content);
  h_.Run();
  table->GetFrameSize(frame);
  EXPECT_EQ(frame.height, 180);
  // Now 720 pixels lie outside the frame, exactly 40 rows, and the added 17 changes nothing.
  EXPECT_EQ(bar->GetMaxValue(), (50 * 18 - 180 + 17) / 18);
}

// An item whose children appear the first time it expands.
struct Folder : LOutlineItem {
  std::string name;
  int children;
  int doubleClicks = 0;
  Folder(std::string n, int kids) : name(std::move(n)), children(kids) {}
  bool CanExpand() const override { return children > 0; }
  std::string GetCellText(TableIndexT) const override { return name; }
  void DoubleClick(const STableCell&, const SMouseDownEvent&) override { ++doubleClicks; }

 protected:
  void ExpandSelf() override {
    // An item that already has children keeps them. Without this check, collapsing and expanding
    // again would insert a second set.
    if (!GetSubItems().empty()) return;
    LOutlineItem* after = nullptr;
    for (int i = 0; i < children; ++i) {
      // Only the first child can be expanded in turn, and it gets two children of its own, so a
      // test can go down a level through "a.1" while "a.2" stays a leaf.
      auto* kid = new Folder(name + "." + std::to_string(i + 1), i == 0 ? 2 : 0);
      // A null predecessor means first place under the parent. Passing the previous child from
      // then on keeps the children in counting order; with null each time they would come out
      // reversed.
      GetOutlineTable()->InsertItem(kid, this, after);
      after = kid;
    }
  }
};

// A long table scrolled down: only the rows inside the frame have a local
// rectangle. Rows 65,536 pixels further down once folded into 16 bits and
// were drawn over the shown ones.
TEST_F(TablesTest, RowsFarBelowTheFrameAreNotInIt) {
  // At 18 pixels a row, 4000 rows make 72,000 pixels, enough for rows more than 65,536 pixels
  // below the frame to exist.
  LTableView* table = MakeTable(window_, 200, 120, 4000);
  table->SetScrollUnit({1, 18});
  window_->Show();
  h_.Run();
  table->ScrollCellIntoFrame(STableCell(140, 1));
  int32_t l, t, r, b;
  table->GetImageCellBounds(STableCell(1, 1), l, t, r, b);
  const int32_t rowHeight = b - t;
  ASSERT_GT(rowHeight, 0);
  std::vector<TableIndexT> shown;
  for (TableIndexT row = 1; row <= 4000; ++row) {
    Rect cell;
    if (table->GetLocalCellRect(STableCell(row, 1), cell)) shown.push_back(row);
  }
  ASSERT_FALSE(shown.empty());
  // Row 140 was brought up to the bottom edge of the frame, so it must be the last one shown.
  EXPECT_EQ(shown.back(), 140u);
  // A frame can cut a row at its top and another at its bottom, hence two more than the whole rows
  // that fit: 120 / 18 + 2 = 8.
  EXPECT_LE(shown.size(), size_t(120 / rowHeight + 2));
}

TEST_F(TablesTest, OutlineRowsFollowExpandingAndCollapsing) {
  SPaneInfo info;
  info.superView = window_;
  info.width = 300;
  info.height = 200;
  auto* outline = new LOutlineTable(info, SViewInfo{});
  auto* a = new Folder("a", 3);
  auto* b = new Folder("b", 0);
  outline->InsertItem(b, nullptr, nullptr);
  outline->InsertItem(a, nullptr, nullptr);  // first
  window_->Show();
  h_.Run();
  // Reads the outline back through its rows, so it sees just what is open at the moment. The cast
  // holds because the tests insert nothing but Folder items.
  auto names = [&] {
    std::vector<std::string> out;
    TableIndexT rows, cols;
    outline->GetTableSize(rows, cols);
    for (TableIndexT r = 1; r <= rows; ++r) out.push_back(static_cast<Folder*>(outline->FindItemForRow(r))->name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));

  // The triangle starts 2 pixels in and each level adds 16, so 5 more lands inside it; 9 is half a
  // row down.
  ClickAt(outline, 2 + 5, 9);  // a's triangle
  EXPECT_TRUE(a->IsExpanded());
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "a.1", "a.2", "a.3", "b"}));
  ClickAt(outline, 2 + 16 + 5, 18 + 9);  // a.1's triangle, one level in
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "a.1", "a.1.1", "a.1.2", "a.2", "a.3", "b"}));
  // Row 3 is "a.1.1"; the depth counts from 0 at the top level.
  EXPECT_EQ(outline->FindItemForRow(3)->GetIndentDepth(), 2u);

  // Collapsing a hides everything under it; expanding again shows what
  // was open, without asking for the children again.
  outline->SelectCell(STableCell(6, 1));  // a.3
  a->Collapse();
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
  // The selected row went away with the collapse, and the selection went with it instead of
  // passing to another row.
  EXPECT_TRUE(outline->GetFirstSelectedCell().IsNullCell());
  a->Expand();
  // All seven rows return, as "a.1" remembered that it was open.
  EXPECT_EQ(names().size(), 7u);

  // A double click on a name, and removing an item with its children.
  ClickAt(outline, 120, 18 * 6 + 9);
  ClickAt(outline, 120, 18 * 6 + 9);
  EXPECT_EQ(b->doubleClicks, 1);
  outline->RemoveItem(a->GetSubItems().front());
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "a.2", "a.3", "b"}));
}

// A table that takes keys, as the program's lists do; keys the attachments
// leave reach its own handling.
struct KeyTable : LTableView, LCommander {
  int passedOn = 0;
  KeyTable(const SPaneInfo& info, LCommander* super) : LTableView(info, SViewInfo{}), LCommander(super) {}
  // Counts the key and reports it as handled. The count rises only for keys that no attachment
  // took, so the test can tell who dealt with a key.
  bool HandleKeyPress(const EventRecord&) override { return ++passedOn, true; }
};

enum : uint16_t { kKeyHome = 0x73, kKeyEnd = 0x77, kKeyPageUp = 0x74, kKeyPageDown = 0x79 };
enum : uint16_t { kKeyLeft = 0x7B, kKeyRight = 0x7C, kKeyDown = 0x7D, kKeyUp = 0x7E };

TEST_F(TablesTest, ArrowKeysMoveTheSelectionAndPageKeysScroll) {
  SPaneInfo info;
  info.superView = window_;
  info.width = 200;
  info.height = 180;
  auto* table = new KeyTable(info, window_);
  table->InsertCols(2, 0);
  table->InsertRows(30, 0);
  table->SetTableSelector(new LTableMultiSelector(table));
  table->AddAttachment(new LKeyScrollAttachment(table));
  table->AddAttachment(new LTableKeySelector(table));
  SelectionLog log;
  table->AddListener(&log);
  window_->Show();
  // Keys go to the current target, so without this neither the table nor its attachments would see
  // them.
  LCommander::SwitchTarget(table);
  h_.Run();
  auto selected = [&] {
    std::vector<std::pair<TableIndexT, TableIndexT>> cells;
    STableCell cell;
    while (table->GetNextSelectedCell(cell)) cells.push_back({cell.row, cell.col});
    return cells;
  };
  using Cells = std::vector<std::pair<TableIndexT, TableIndexT>>;
  struct Step {
    uint16_t key;
    uint32_t modifiers;
    Cells after;
  };
  // Every step goes on from the selection the one before it left, so the order of the entries is
  // part of the test.
  const Step steps[] = {
      {kKeyDown, 0, {{1, 1}}},                               // from nothing: the first cell
      {kKeyUp, 0, {{1, 1}}},                                 // stops at the top
      {kKeyDown, 0, {{2, 1}}},                               //
      {kKeyRight, 0, {{2, 2}}},                              //
      {kKeyRight, 0, {{2, 2}}},                              // stops at the last column
      {kKeyDown, vx::display::kShiftKey, {{2, 2}, {3, 2}}},  // Shift extends
      {kKeyDown, vx::display::kShiftKey, {{2, 2}, {3, 2}, {4, 2}}},
      {kKeyLeft, 0, {{4, 1}}},  // a plain arrow leaves one cell, moved from the last reached
  };
  for (const Step& step : steps) {
    h_.Key(step.key, step.modifiers);
    h_.Run();
    EXPECT_EQ(selected(), step.after) << "key " << step.key;
  }
  // Arrows that could not move, such as Up in the first row, were still taken by the attachments
  // and not passed on.
  EXPECT_EQ(table->passedOn, 0);
  const int changes = log.changes;
  h_.Key(kKeyUp);
  h_.Key(kKeyUp);
  h_.Key(kKeyUp);
  h_.Key(kKeyUp);  // at the top already: nothing changes
  h_.Run();
  EXPECT_EQ(selected(), (Cells{{1, 1}}));
  // From row 4, three presses reach row 1 and the fourth does nothing, so six messages are added.
  EXPECT_EQ(log.changes, changes + 3 * 2);  // each move: the old cell goes, the new one comes

  // Moving past the frame scrolls the cell into sight.
  for (int i = 0; i < 20; ++i) h_.Key(kKeyDown);
  h_.Run();
  SPoint32 pos;
  table->GetScrollPosition(pos);
  EXPECT_EQ(selected(), (Cells{{21, 1}}));
  // Row 21 ends at 378, and the frame shows 180 of that, so the position is 198.
  EXPECT_EQ(pos.v, 21 * 18 - 180);

  // Page keys scroll by a frame less one scroll unit (a pixel here), Home
  // and End to the ends, without touching the selection.
  struct Scroll {
    uint16_t key;
    int32_t v;
  };
  const int32_t bottom = 30 * 18 - 180;
  // The third Page Down would go from 358 to 537 but stops at the bottom, 360; Page Up then starts
  // from there and gives 181.
  for (const Scroll& s : {Scroll{kKeyHome, 0}, Scroll{kKeyPageDown, 179}, Scroll{kKeyPageDown, 2 * 179},
                          Scroll{kKeyPageDown, bottom}, Scroll{kKeyPageUp, bottom - 179}, Scroll{kKeyEnd, bottom}}) {
    h_.Key(s.key);
    h_.Run();
    table->GetScrollPosition(pos);
    EXPECT_EQ(pos.v, s.v) << "key " << s.key;
  }
  EXPECT_EQ(selected(), (Cells{{21, 1}}));
  h_.Key(0x24);  // Return: not a key of the attachments
  h_.Run();
  EXPECT_EQ(table->passedOn, 1);
}

// Adds nothing but the commander side, which lets the outline become the target and receive keys.
struct KeyOutline : LOutlineTable, LCommander {
  KeyOutline(const SPaneInfo& info, LCommander* super) : LOutlineTable(info, SViewInfo{}), LCommander(super) {}
};

TEST_F(TablesTest, LeftAndRightCollapseAndExpandTheSelectedItem) {
  SPaneInfo info;
  info.superView = window_;
  info.width = 300;
  info.height = 200;
  auto* outline = new KeyOutline(info, window_);
  auto* a = new Folder("a", 2);
  outline->InsertItem(new Folder("b", 0), nullptr, nullptr);
  outline->InsertItem(a, nullptr, nullptr);
  outline->AddAttachment(new LOutlineKeySelector(outline, msg_BroadcasterDied));
  window_->Show();
  LCommander::SwitchTarget(outline);
  h_.Run();
  auto current = [&] {
    LOutlineItem* item = outline->FindItemForRow(outline->GetFirstSelectedCell().row);
    // A row without an item gives "-", which matches no expected name, so the step fails with a
    // readable message.
    return item ? static_cast<Folder*>(item)->name : std::string("-");
  };
  struct Step {
    uint16_t key;
    const char* selected;
    bool aOpen;
  };
  // Only the state of "a" is checked directly. Whether "a.1" is open shows in the next step: Down
  // reaches "a.1.1" only if Right opened it, and the second Left stays on "a.1" because it closes
  // it first.
  const Step steps[] = {
      {kKeyDown, "a", false},    {kKeyRight, "a", true},
      {kKeyDown, "a.1", true},   {kKeyRight, "a.1", true},  // a.1 opens
      {kKeyDown, "a.1.1", true}, {kKeyLeft, "a.1", true},   // a closed item goes up to its holder
      {kKeyLeft, "a.1", true},                              // a.1 closes
      {kKeyLeft, "a", true},     {kKeyLeft, "a", false},
      {kKeyDown, "b", false},    {kKeyRight, "b", false},  // nothing under b
  };
  for (const Step& step : steps) {
    h_.Key(step.key);
    h_.Run();
    EXPECT_EQ(current(), step.selected) << "key " << step.key;
    EXPECT_EQ(a->IsExpanded(), step.aOpen) << "key " << step.key;
  }
}

// Selects the rows of a table that the band touches.
struct RowReceiver : LMarqueeReceiver {
  LTableView* table;
  int updates = 0;
  Rect last{};
  explicit RowReceiver(LTableView* t) : table(t) {}
  // Compares vertical extents only, so the band's horizontal place does not matter, and a band
  // that merely meets a row's edge does not touch it. A band from 20 to 80 over 18 pixel rows
  // gives rows 2 to 5: row 1 ends at 18, row 5 starts at 72 and row 6 at 90.
  std::vector<TableIndexT> RowsIn(const Rect& r) const {
    std::vector<TableIndexT> rows;
    TableIndexT n, cols;
    table->GetTableSize(n, cols);
    for (TableIndexT row = 1; row <= n; ++row) {
      Rect cell;
      if (table->GetLocalCellRect(STableCell(row, 1), cell) && cell.top < r.bottom && cell.bottom > r.top)
        rows.push_back(row);
    }
    return rows;
  }
  bool CheckSelectionChanged(const LMarqueeTask&, const Rect& o, const Rect& n) override {
    // Compares the rows and not the rectangles, so a band growing inside the same rows counts as
    // no change.
    return RowsIn(o) != RowsIn(n);
  }
  void UpdateSelection(const LMarqueeTask&, const Rect&, const Rect& n) override {
    ++updates;
    last = n;
    // The selection is built anew from the current band; otherwise rows would stay selected after
    // the band drew back from them.
    table->UnselectAllCells();
    for (TableIndexT row : RowsIn(n)) table->SelectCell(STableCell(row, 1));
  }
  void FocusMarqueeArea() override { table->FocusDraw(); }
  const LPane* GetTargetPane() const override { return table; }
};

TEST_F(TablesTest, AMarqueeDragSelectsWhatItTouchesAndLeavesNoBand) {
  LTableView* table = MakeTable(window_, 200, 180, 8);
  table->SetTableSelector(new LTableMultiSelector(table));
  window_->Show();
  h_.Run();
  CGrafPtr port = window_->GetMacPort();
  auto pixel = [&](Point p) {
    Rect content;
    GetWindowBounds(window_->GetMacWindow(), kWindowContentRgn, &content);
    return h_.backend.PresentedAt(p.h, p.v);
  };
  (void)port;
  Point from = Global(table, 150, 20), to = Global(table, 170, 80);
  // The lower left corner of the finished band, read before the drag so that it can be compared
  // afterwards. A Point takes its vertical part first.
  uint32_t corner = pixel(Point{to.v, from.h});
  // The whole drag is queued in advance, because task.Run below does not return to the test until
  // the drag is over.
  h_.Mouse(InputEvent::kMouseDown, from.h, from.v);
  h_.Mouse(InputEvent::kMouseMove, from.h + 5, from.v + 30);
  h_.Mouse(InputEvent::kMouseMove, to.h, to.v);
  h_.Mouse(InputEvent::kMouseUp, to.h, to.v);
  EventRef e = nullptr;
  // Takes just the press off the queue, as the start of the drag; the moves and the release stay
  // there for the task. The event is pulled, so the test owns it and releases it once its contents
  // are in the record.
  ASSERT_EQ(ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &e), noErr);
  EventRecord record;
  ConvertEventRefToEventRecord(e, &record);
  ReleaseEvent(e);
  SMouseDownEvent down;
  down.macEvent = &record;
  // Holds the screen position at first; the call below converts it to port coordinates in place.
  down.wherePort = record.where;
  table->GlobalToPortPoint(down.wherePort);
  RowReceiver receiver(table);
  LMarqueeTask task(receiver, down);
  task.Run();
  std::vector<TableIndexT> rows;
  STableCell cell;
  while (table->GetNextSelectedCell(cell)) rows.push_back(cell.row);
  EXPECT_EQ(rows, (std::vector<TableIndexT>{2, 3, 4, 5}));
  Rect r;
  table->CalcPortFrameRect(r);
  EXPECT_EQ(receiver.last.bottom, r.top + 80);
  // Pixels are read from what was presented, so pending drawing has to reach the screen first.
  UpdateAndPresent();
  EXPECT_EQ(pixel(Point{to.v, from.h}), corner);  // the band is gone
}

}  // namespace

namespace {

// The classes' stream fields are read in the order they are registered.
TEST(NewClassLayoutTest, LayoutsBuildTextViewsTablesAndScrollers) {
  WindowHarness h;
  ASSERT_TRUE(h.Open(640, 480));
  auto* app = new LCommander(nullptr);
  // The layout names its classes by code, such as txtv or tabv, so they must be registered before
  // the layout is built.
  RegisterKitClasses();
  RegisterTextClasses();
  RegisterTableClasses();
  RegisterScrollerClasses();
  const char* text =
      "window title=T\n"
      "  column\n"
      "    pane class=txtv id=1 width=200 height=60 attributes=1 size=18\n"
      "    pane class=tabv id=2 colwidth=50 rowheight=20\n"
      "    pane class=otab id=3 width=120\n"
      "    pane class=sclv id=4 width=100 height=50 hbar=0\n";
  LayoutNode root;
  std::string error;
  ASSERT_TRUE(ParseLayout(text, root, &error)) << error;
  auto* window = dynamic_cast<LWindow*>(BuildLayout(root, app, nullptr, &error));
  ASSERT_NE(window, nullptr) << error;
  auto* view = dynamic_cast<LTextEditView*>(window->FindPaneByID(1));
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsEditable());
  TXNTypeAttributes size;
  size.tag = kTXNQDFontSizeAttribute;
  TXNGetContinuousTypeAttributes(view->GetTextObject(), nullptr, 1, &size);
  // The size is a 16.16 fixed point number, so the whole points are in the upper half: 18 is
  // stored as 18 * 65,536.
  EXPECT_EQ(size.data.dataValue >> 16, 18u);
  auto* table = dynamic_cast<LTableView*>(window->FindPaneByID(2));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetColWidth(1), 50);
  EXPECT_EQ(table->GetRowHeight(1), 20);
  EXPECT_NE(dynamic_cast<LOutlineTable*>(window->FindPaneByID(3)), nullptr);
  auto* scroller = dynamic_cast<LScrollerView*>(window->FindPaneByID(4));
  ASSERT_NE(scroller, nullptr);
  EXPECT_EQ(scroller->GetHorizontalBar(), nullptr);
  // The layout turns off only the horizontal bar; the vertical one is there without being asked
  // for.
  EXPECT_NE(scroller->GetVerticalBar(), nullptr);
  delete window;
  delete app;
  // Registrations outlast the window, so they are cleared for the next test, which registers its
  // own set.
  URegistrar::Reset();
  h.Close();
}

// A scroller scrolls the view it holds, or a view made to hold its panes.
TEST(NewClassLayoutTest, ScrollersInLayoutsHoldAViewOrPanes) {
  WindowHarness h;
  ASSERT_TRUE(h.Open(640, 480));
  auto* app = new LCommander(nullptr);
  RegisterKitClasses();
  RegisterTableClasses();
  RegisterScrollerClasses();
  const char* text =
      "window title=T\n"
      "  column\n"
      "    scroller id=4 width=200 height=100 hbar=0\n"
      "      pane class=tabv id=5 colwidth=50 rowheight=20\n"
      "    scroller id=6 height=80 hbar=0 viewid=7 spacing=4\n"
      "      pane class=pane id=10 height=40\n"
      "      pane class=pane id=11 height=40\n"
      "      row\n"
      "        pane class=pane id=12 height=40\n"
      "        pane class=pane id=13 height=40\n"
      "      pane class=pane id=14 height=40\n"
      "    scroller id=8 hbar=0 vbar=0\n"
      "      pane class=pane id=9\n";
  LayoutNode root;
  std::string error;
  ASSERT_TRUE(ParseLayout(text, root, &error)) << error;
  auto* window = dynamic_cast<LWindow*>(BuildLayout(root, app, nullptr, &error));
  ASSERT_NE(window, nullptr) << error;

  // A view pane is the scrolled view, filling the room beside the bar.
  auto* tableScroller = dynamic_cast<LScrollerView*>(window->FindPaneByID(4));
  ASSERT_NE(tableScroller, nullptr);
  auto* table = dynamic_cast<LTableView*>(window->FindPaneByID(5));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(tableScroller->GetScrollingView(), table);
  SDimension16 frame;
  table->GetFrameSize(frame);
  EXPECT_EQ(frame.width, 200 - LScrollerView::kBarWidth + 1);
  EXPECT_EQ(frame.height, 100);
  table->InsertCols(1, 0);
  table->InsertRows(12, 0);
  // This table has no scroll unit set, so the bar counts pixels: 240 of rows less the 100 shown
  // gives 140. The rows were added after the layout was built, so the bar has to follow the image
  // as it grows.
  EXPECT_EQ(tableScroller->GetVerticalBar()->GetMaxValue(), 12 * 20 - 100);

  // Panes go into a view whose image holds them as a column; the scroller
  // fills the column's width and its bar scrolls them.
  auto* scroller = dynamic_cast<LScrollerView*>(window->FindPaneByID(6));
  ASSERT_NE(scroller, nullptr);
  auto* view = dynamic_cast<LView*>(window->FindPaneByID(7));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(scroller->GetScrollingView(), view);
  // The row only arranges its panes; they sit directly in the view, like the others.
  EXPECT_EQ(window->FindPaneByID(13)->GetSuperView(), view);
  SDimension32 image;
  view->GetImageSize(image);
  view->GetFrameSize(frame);
  EXPECT_EQ(frame.width, 200 - LScrollerView::kBarWidth + 1);
  EXPECT_EQ(frame.height, 80);
  EXPECT_EQ(image.width, frame.width);
  // The row counts as one entry, so there are four entries of 40 with three gaps of 4, 172 in all.
  EXPECT_EQ(image.height, 4 * 40 + 3 * 4);
  EXPECT_EQ(window->FindPaneByID(14)->GetFrameLocationInSuper().v, 3 * 44);
  // Neither a width for pane 12 nor a spacing for the row is in the layout, so 80 and 8 are the
  // defaults; the scroller's spacing of 4 applies to the column alone.
  EXPECT_EQ(window->FindPaneByID(13)->GetFrameLocationInSuper().h, 80 + 8);
  SPoint32 before, after;
  window->FindPaneByID(14)->GetFrameLocation(before);
  // The image is 92 pixels higher than the frame, so 50 is within the bar's range and the panes
  // move up by the full amount.
  scroller->GetVerticalBar()->SetValue(50);
  window->FindPaneByID(14)->GetFrameLocation(after);
  EXPECT_EQ(after.v, before.v - 50);

  // A lone pane that is no view is put in one too.
  auto* plain = dynamic_cast<LScrollerView*>(window->FindPaneByID(8));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain->GetScrollingView(), nullptr);
  EXPECT_EQ(window->FindPaneByID(9)->GetSuperView(), plain->GetScrollingView());
  EXPECT_EQ(plain->GetVerticalBar(), nullptr);

  delete window;
  delete app;
  URegistrar::Reset();
  h.Close();
}

}  // namespace
