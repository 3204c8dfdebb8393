// The toolbar manager's lists: finding bars by number, sub-number and
// owner, making containers, and the places it remembers.
#include "toolbars/toolbar_manager.h"

#include <gtest/gtest.h>

#include "platform/exception.h"

namespace {

// Exercises the manager's bookkeeping without a screen: containers are made for a side and an
// owner, bars are placed in them, and both are looked up again. Places are stored per bar number
// in two records, the last place and the saved state, and these outlive the bar when it is closed.
// Each test builds its own manager, so nothing carries over.
TEST(ToolbarManagerTest, BarsAreFoundByNumberSubNumberAndOwner) {
  CToolbarManager manager(1);
  // Only the address of this variable matters: it stands for a document window as the owner.
  int document = 0;
  CToolbarObject* own = manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(nullptr, 2, true), 0, 0, 209);
  own->subNumber = 3;
  CToolbarObject* local = manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(&document, 2, true), 0, 0, 210);
  // Sub-number 0 matches whatever the bar has, here 3; any other value must be equal, so 4 finds
  // nothing.
  EXPECT_EQ(manager.FindToolbarObject(209, 0, nullptr), own);
  EXPECT_EQ(manager.FindToolbarObject(209, 3, nullptr), own);
  EXPECT_EQ(manager.FindToolbarObject(209, 4, nullptr), nullptr);
  // A bar of a document window is found only with its owner.
  EXPECT_EQ(manager.FindToolbarObject(210, 0, nullptr), nullptr);
  EXPECT_EQ(manager.FindToolbarObject(210, 0, &document), local);
}

TEST(ToolbarManagerTest, ContainersAreFoundOrAlwaysMadeNew) {
  CToolbarManager manager(1);
  CToolbarView* floating = manager.FindOrCreateDockView(nullptr, 1, true);
  ASSERT_NE(floating, nullptr);
  EXPECT_TRUE(floating->hasWindow);
  // A floating container exists, yet a search without creation does not return it: floating
  // containers are not shared, docked ones are.
  EXPECT_EQ(manager.FindOrCreateDockView(nullptr, 1, false), nullptr);
  CToolbarView* top = manager.FindOrCreateDockView(nullptr, 2, true);
  EXPECT_EQ(manager.FindOrCreateDockView(nullptr, 2, false), top);
  // Asking for creation makes a second container even though the side has one, hence the count of
  // 2.
  EXPECT_NE(manager.FindOrCreateDockView(nullptr, 2, true), top);
  EXPECT_EQ(manager.CountDockViews(2), 2);
  // Sides run from 1 to 5; these values lie just outside both ends.
  for (int32_t side : {0, 6, 7}) EXPECT_THROW(manager.FindOrCreateDockView(nullptr, side, true), LException) << side;
}

TEST(ToolbarManagerTest, PlacesAreRememberedOncePerBar) {
  CToolbarManager manager(1);
  // Top, left, bottom, right: 140 wide and 40 high, the same size the bar is given below.
  Rect bounds{50, 60, 90, 200};
  CToolbarObject* bar =
      manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(nullptr, 1, true, &bounds), 4, 5, 26037);
  bar->width = 140;
  bar->height = 40;
  manager.StoreLastPlace(bar, true);
  manager.StoreLastPlace(bar, true);
  ASSERT_EQ(manager.GetLastPlaceRecords().size(), 1u);
  sToolbarsLastPlaceRec place;
  ASSERT_TRUE(manager.GetLastPlaceRecord(26037, &place));
  EXPECT_EQ(place.side, 1);
  // Top and left come from the container's bounds, while h is the bar's own position inside it.
  EXPECT_EQ(place.top, 50);
  EXPECT_EQ(place.left, 60);
  EXPECT_EQ(place.h, 4);
  TBObjectSavedState state;
  ASSERT_TRUE(manager.GetSavedState(26037, &state));
  EXPECT_EQ(state.width, 140);

  // Copied places keep no size, and the target's own offset.
  manager.StoreSavedState({26038, 0, 0, 10, 10, 7, 8});
  manager.CopyLastPlace(26037, 26038);
  ASSERT_TRUE(manager.GetLastPlaceRecord(26038, &place));
  EXPECT_EQ(place.width, 0);
  EXPECT_EQ(place.top, 50);
  ASSERT_TRUE(manager.GetSavedState(26038, &state));
  EXPECT_EQ(state.top, 50);
  EXPECT_EQ(state.offsetH, 7);
  const size_t places = manager.GetLastPlaceRecords().size();
  // Bar 1 has no stored place, so the copy must leave bar 2 without a place or a saved state.
  manager.CopyLastPlace(1, 2);
  EXPECT_EQ(manager.GetLastPlaceRecords().size(), places);
  EXPECT_FALSE(manager.GetSavedState(2, nullptr));
}

TEST(ToolbarManagerTest, ClosingTheLastFloatingBarDeletesItsContainer) {
  CToolbarManager manager(1);
  CToolbarObject* floating = manager.ShowToolbar(nullptr, 26040, 1, true, 0);
  CToolbarObject* docked = manager.ShowToolbar(nullptr, 26059, 2, true, 0);
  // Showing a bar that is already open returns the same object and adds no container.
  EXPECT_EQ(manager.ShowToolbar(nullptr, 26059, 2, true, 0), docked);
  EXPECT_EQ(manager.GetDockViews().size(), 2u);
  manager.CloseToolbar(floating, true);
  manager.CloseToolbar(docked, true);
  // The docked container stays for the next bar of its side.
  ASSERT_EQ(manager.GetDockViews().size(), 1u);
  EXPECT_EQ(manager.GetDockViews()[0]->GetDockSide(), 2);
  // Closing the bar recorded its place, which remains after its container is gone. The null
  // pointer asks only whether a record exists.
  EXPECT_TRUE(manager.GetLastPlaceRecord(26040, nullptr));
}

}  // namespace
