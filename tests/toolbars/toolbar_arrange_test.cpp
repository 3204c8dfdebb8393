// Arranging the items of a bar: separators found from stored positions,
// rows and wrapping for the bar's size and side.
#include <gtest/gtest.h>

#include "toolbars/toolbar_manager.h"

namespace {

CToolbarItem ArrangeItem(int32_t h, int16_t width) {
  CToolbarItem item;
  item.command = h;
  item.h = h;
  item.v = 3;
  item.width = width;
  item.height = 24;
  return item;
}

CToolbarObject* BarAt(CToolbarManager& manager, int32_t side, int n) {
  CToolbarObject* bar = manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(nullptr, side, true), 0, 0, 300);
  for (int i = 0; i < n; ++i) bar->items.push_back(ArrangeItem(3 + 24 * i, 24));
  bar->type = kBarWraps;
  return bar;
}

TEST(ToolbarArrangeTest, SeparatorsComeFromGapsOfFivePixels) {
  CToolbarManager manager(1);
  CToolbarObject* bar = BarAt(manager, kDockTop, 0);
  // Stored out of order; a gap of 3 joins, one of 5 or more separates.
  bar->items = {ArrangeItem(85, 20), ArrangeItem(3, 32), ArrangeItem(38, 40)};
  bar->ArrangeItems();
  ASSERT_EQ(bar->items.size(), 3u);
  EXPECT_EQ(bar->items[0].h, 3);
  EXPECT_FALSE(bar->items[0].separatorBefore);
  EXPECT_FALSE(bar->items[1].separatorBefore);
  EXPECT_TRUE(bar->items[2].separatorBefore);
  int16_t w = 1000, h = 30;
  bar->Reflow(&w, &h);
  // Behind the row grip, without gaps but for the separator's 5 pixels.
  EXPECT_EQ(bar->items[0].h, kRowGripWidth - 3);
  EXPECT_EQ(bar->items[1].h, kRowGripWidth - 3 + 32);
  EXPECT_EQ(bar->items[2].h, kRowGripWidth - 3 + 32 + 40 + 5);
  EXPECT_EQ(w, kRowGripWidth - 3 + 32 + 40 + 5 + 20 + 3);
}

TEST(ToolbarArrangeTest, RowsWrapByTheBarsSide) {
  struct Case {
    int32_t side;
    int16_t width;
    int rows;
  } cases[] = {
      {kDockFloating, 100, 2},  // 24-pixel items from 3: four to a row of 100
      {kDockTop, 100, 1},       // never wraps
      {kDockLeft, 30, 8},       // a column: one item a row
  };
  for (const Case& c : cases) {
    CToolbarManager manager(1);
    CToolbarObject* bar = BarAt(manager, c.side, 8);
    int16_t w = c.width, h = 30;
    bar->Reflow(&w, &h);
    int rows = 0, lastV = -1;
    for (const CToolbarItem& item : bar->items) {
      if (item.v != lastV) ++rows;
      lastV = item.v;
      if (c.side != kDockTop) {
        EXPECT_LE(item.h + item.width, c.width) << c.side;
      }
      if (c.side == kDockLeft) {
        EXPECT_GE(item.v, kColumnGripHeight) << c.side;
      }
    }
    EXPECT_EQ(rows, c.rows) << c.side;
    EXPECT_EQ(h, bar->items.back().v + 24 + 3) << c.side;
  }
}

TEST(ToolbarArrangeTest, FloatingBarsWithoutWrapKeepTheirSize) {
  CToolbarManager manager(1);
  CToolbarObject* bar = BarAt(manager, kDockFloating, 4);
  bar->type = 0;
  bar->width = 77;
  bar->height = 33;
  int16_t w = 20, h = 20;
  EXPECT_TRUE(bar->Reflow(&w, &h));
  EXPECT_EQ(w, 77);
  EXPECT_EQ(h, 33);
}

}  // namespace
