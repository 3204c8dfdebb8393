// Customisation drags of items between bars: removal when dropped outside
// every bar, insertion at the caret, refusal near the drag's start.
#include <gtest/gtest.h>

#include "toolbars/toolbar_manager.h"

namespace {

// Drives DropDraggedItem directly, with no mouse tracking: the arguments are the bar and index of
// the dragged item, the bar dropped on or null, the drop point and the point where the drag began.
// Each test starts with two customisable floating bars of three items and reads the outcome from
// the order of the commands. Points are written vertical first.
class ToolbarItemsTest : public ::testing::Test {
 protected:
  CToolbarManager manager{1};
  CToolbarObject* source = nullptr;
  CToolbarObject* target = nullptr;

  void SetUp() override {
    for (CToolbarObject** bar : {&source, &target}) {
      *bar = manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(nullptr, kDockFloating, true), 0, 0,
                                           bar == &source ? 1 : 2);
      (*bar)->customisable = true;
      (*bar)->type = kBarWraps;
      for (int32_t i = 0; i < 3; ++i) {
        CToolbarItem item;
        // The source holds 100 to 102 and the target 200 to 202, so a command shows which bar its
        // item came from.
        item.command = (bar == &source ? 100 : 200) + i;
        item.width = item.height = 24;
        // Items stand edge to edge at 3, 27 and 51, the last ending at 75.
        item.h = 3 + 24 * i;
        item.v = 3;
        (*bar)->items.push_back(item);
      }
    }
  }
  static std::vector<int32_t> Commands(const CToolbarObject* bar) {
    std::vector<int32_t> out;
    for (const CToolbarItem& item : bar->items) out.push_back(item.command);
    return out;
  }
};

TEST_F(ToolbarItemsTest, ItemsDroppedOutsideEveryBarAreRemoved) {
  // The result is -1857 although the item is removed; the refusals below return the same code, so
  // only the item lists tell them apart.
  EXPECT_EQ(manager.DropDraggedItem(source, 1, nullptr, Point{400, 400}, Point{10, 30}), -1857);
  EXPECT_EQ(Commands(source), (std::vector<int32_t>{100, 102}));
  EXPECT_EQ(source->items[1].h, 27);  // the bar closed up
}

TEST_F(ToolbarItemsTest, ItemsDroppedOnABarGoInAtTheCaret) {
  // The right half of the target's first item: after it.
  EXPECT_EQ(manager.DropDraggedItem(source, 0, target, Point{10, 20}, Point{15, 200}), noErr);
  EXPECT_EQ(Commands(target), (std::vector<int32_t>{200, 100, 201, 202}));
  EXPECT_EQ(Commands(source), (std::vector<int32_t>{101, 102}));
  // Within its own bar: moved before the first item.
  EXPECT_EQ(manager.DropDraggedItem(target, 3, target, Point{1, 10}, Point{80, 10}), noErr);
  EXPECT_EQ(Commands(target), (std::vector<int32_t>{202, 200, 100, 201}));
}

TEST_F(ToolbarItemsTest, DropsNearTheStartAndClosedCustomisationAreRefused) {
  // The drop is only 4 pixels from the start in each direction.
  EXPECT_EQ(manager.DropDraggedItem(source, 0, source, Point{14, 10}, Point{10, 14}), -1857);
  EXPECT_EQ(Commands(source), (std::vector<int32_t>{100, 101, 102}));
  manager.SetEnabled(false);
  // These drops are 50 pixels from their start, so it is the disabled manager that refuses them,
  // removal included.
  EXPECT_EQ(manager.DropDraggedItem(source, 0, target, Point{60, 10}, Point{10, 10}), -1857);
  EXPECT_EQ(manager.DropDraggedItem(source, 0, nullptr, Point{60, 10}, Point{10, 10}), -1857);
  EXPECT_EQ(Commands(source), (std::vector<int32_t>{100, 101, 102}));
  EXPECT_EQ(Commands(target), (std::vector<int32_t>{200, 201, 202}));
}

TEST_F(ToolbarItemsTest, TheCaretStandsBeforeOrAfterTheItemUnderThePoint) {
  // One insertion index can have two caret places: after item 0 the caret is at that item's end,
  // 27, and before item 1 it is 3 pixels ahead of that item's 27, at 24. A point beyond all items
  // appends, with the caret at 51 + 24 = 75.
  int32_t caret = 0;
  EXPECT_EQ(source->FindInsertion(Point{10, 28}, &caret), 1u);  // right half of item 0
  EXPECT_EQ(caret, 27);
  EXPECT_EQ(source->FindInsertion(Point{10, 30}, &caret), 1u);  // left half of item 1
  EXPECT_EQ(caret, 24);
  EXPECT_EQ(source->FindInsertion(Point{200, 500}, &caret), 3u);
  EXPECT_EQ(caret, 75);
}

}  // namespace
