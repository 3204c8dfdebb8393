// Rows of bars: packing, overflow, stretching, gaps closed when a bar
// leaves, and where a dragged bar ends up.
#include <gtest/gtest.h>

#include "toolbars/dock_geometry.h"
#include "toolbars/toolbar_manager.h"

namespace {

class ToolbarRowsTest : public ::testing::Test {
 protected:
  CToolbarManager manager{1};

  CToolbarView* Row(int32_t side, int16_t length) {
    CToolbarView* view = manager.FindOrCreateDockView(nullptr, side, true);
    view->frame = side <= kDockBottom ? Rect{22, 0, 52, length} : Rect{22, 0, int16_t(22 + length), 30};
    return view;
  }
  CToolbarObject* RowBar(CToolbarView* view, uint32_t number, int32_t h, int16_t width, uint32_t type = 0) {
    CToolbarObject* bar = manager.CreateToolbarObjectAt(view, h, 0, number);
    bar->width = width;
    bar->height = 30;
    bar->type = type | kBarTop | kBarBottom | kBarLeft | kBarFloating;
    return bar;
  }
  std::vector<int32_t> Positions(CToolbarView* view) {
    std::vector<int32_t> out;
    for (CToolbarObject* bar : view->GetBars()) out.push_back(bar->h);
    return out;
  }
};

TEST_F(ToolbarRowsTest, BarsArePackedUnlessTheyKeepTheirGap) {
  CToolbarView* row = Row(kDockTop, 1024);
  RowBar(row, 1, 0, 100);
  RowBar(row, 2, 300, 100);
  RowBar(row, 3, 500, 100, kBarKeepsGaps);
  manager.ArrangeBars(row);
  EXPECT_EQ(Positions(row), (std::vector<int32_t>{0, 100, 500}));
}

TEST_F(ToolbarRowsTest, BarsPastTheRowsEndSpillIntoOneNewRow) {
  CToolbarView* row = Row(kDockTop, 300);
  for (uint32_t n = 1; n <= 5; ++n) RowBar(row, n, int32_t(n - 1) * 100, 100);
  manager.ArrangeBars(row);
  // Starts 300 and 400 lie beyond 300 - 16.
  EXPECT_EQ(Positions(row), (std::vector<int32_t>{0, 100, 200}));
  ASSERT_EQ(manager.CountDockViews(kDockTop), 2);
  CToolbarView* next = manager.GetDockViews().back().get();
  EXPECT_EQ(Positions(next), (std::vector<int32_t>{0, 100}));
  EXPECT_NE(manager.FindToolbarObject(5, 0, nullptr), nullptr);
}

TEST_F(ToolbarRowsTest, StretchedBarsFillTheRowOrMoveOn) {
  CToolbarView* row = Row(kDockTop, 300);
  RowBar(row, 1, 0, 100);
  CToolbarObject* stretched = RowBar(row, 2, 150, 50, kBarStretches);
  manager.ArrangeBars(row);
  EXPECT_EQ(stretched->h, 101);
  EXPECT_EQ(stretched->width, 199);
  // Under 12 pixels left at the end of the row: a row of its own.
  CToolbarView* full = Row(kDockBottom, 300);
  RowBar(full, 3, 0, 292, kBarKeepsGaps);
  CToolbarObject* squeezed = RowBar(full, 4, 293, 20, kBarStretches);
  manager.StretchBar(full, squeezed);
  EXPECT_EQ(full->GetBars().size(), 1u);
  EXPECT_EQ(manager.CountDockViews(kDockBottom), 2);
  ASSERT_NE(manager.FindToolbarObject(4, 0, nullptr), nullptr);
  EXPECT_EQ(manager.FindToolbarObject(4, 0, nullptr)->GetContainer()->GetDockSide(), kDockBottom);
}

TEST_F(ToolbarRowsTest, ABarLeavingARowClosesItsGap) {
  CToolbarView* row = Row(kDockTop, 1024);
  RowBar(row, 1, 0, 100, kBarKeepsGaps);
  CToolbarObject* middle = RowBar(row, 2, 150, 80, kBarKeepsGaps);
  RowBar(row, 3, 400, 100, kBarKeepsGaps);
  manager.CloseToolbar(middle, true);
  EXPECT_EQ(Positions(row), (std::vector<int32_t>{0, 320}));
}

TEST_F(ToolbarRowsTest, DraggedBarsDockFloatOrStay) {
  const Rect free{22, 0, 768, 1024};
  struct Case {
    uint32_t type;
    bool floatOnly;
    int32_t side;  // where the bar ends up
  } cases[] = {
      {kBarFloatsWhenRefused, false, kDockLeft},
      {kBarFloatsWhenRefused, true, kDockFloating},  // with the float-only key
      {0, true, kDockTop},                           // may not float: stays
      {kBarNotDraggable, false, kDockTop},
  };
  for (const Case& c : cases) {
    CToolbarManager m(1);
    CToolbarView* top = m.FindOrCreateDockView(nullptr, kDockTop, true);
    CToolbarObject* bar = m.CreateToolbarObjectAt(top, 0, 0, 26059);
    bar->width = 200;
    bar->height = 30;
    bar->type = c.type | kBarTop | kBarLeft | kBarFloating;
    // Dropped at the left edge: the hit test gives the side, and the
    // container is made for it.
    const Point mouse{300, 5};
    const int32_t side = HitTestDockSide(free, bar->type, Rect{0, 0, 30, 200}, mouse);
    ASSERT_EQ(side, kDockLeft);
    CToolbarView* target = m.FindOrCreateDockView(nullptr, side, true);
    const Rect outline{290, 0, 320, 200};
    CToolbarObject* moved = m.DropDraggedBar(bar, target, true, c.floatOnly, outline);
    ASSERT_EQ(m.FindToolbarObject(26059, 0, nullptr), moved) << c.type;
    EXPECT_EQ(moved->GetDockSide(), c.side) << c.type << " " << c.floatOnly;
    if (c.side == kDockFloating) {
      EXPECT_EQ(moved->GetContainer()->windowBounds.top, 290);
    }
  }
}

TEST_F(ToolbarRowsTest, ADropRowMakesRoomForTheBarOrOpensANewRow) {
  // A top row across the screen holds two bars of `size` at 0 and `size`;
  // a bar of that size (its least length too) comes from a floating window
  // and is dropped at `at`.
  struct Case {
    int16_t size, at;
    bool barToNewRow, secondSpills;
  } cases[] = {
      {400, 500, false, true},   // on the second bar's first half: no room after it, it moves on
      {400, 700, true, false},   // past the second bar's middle: no room for the dropped bar
      {200, 500, false, false},  // room enough
  };
  for (const Case& c : cases) {
    CToolbarManager m(1);
    CToolbarView* row = m.FindOrCreateDockView(nullptr, kDockTop, true);
    row->frame = Rect{22, 0, 52, 1024};
    CToolbarObject* first = m.CreateToolbarObjectAt(row, 0, 0, 1);
    CToolbarObject* second = m.CreateToolbarObjectAt(row, c.size, 0, 2);
    CToolbarObject* dropped = m.CreateToolbarObjectAt(m.FindOrCreateDockView(nullptr, kDockFloating, true), 0, 0, 3);
    for (CToolbarObject* bar : {first, second, dropped}) {
      bar->width = bar->minLength = c.size;
      bar->height = 30;
      bar->type = kBarTop | kBarFloating;
    }
    bool changed = false;
    CToolbarView* result = m.FindDropRow(dropped, row, Rect{22, c.at, 52, int16_t(c.at + c.size)}, &changed);
    EXPECT_EQ(changed, c.barToNewRow) << c.at;
    EXPECT_EQ(result != row, c.barToNewRow) << c.at;
    if (c.barToNewRow) {
      ASSERT_NE(result, nullptr);
      EXPECT_TRUE(result->GetBars().empty());
      EXPECT_EQ(result->GetDockSide(), kDockTop);
    }
    CToolbarObject* now = m.FindToolbarObject(2, 0, nullptr);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetContainer() != row, c.secondSpills) << c.at;
    EXPECT_EQ(m.FindToolbarObject(1, 0, nullptr)->GetContainer(), row);
  }
}

}  // namespace
