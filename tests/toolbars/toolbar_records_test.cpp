// Toolbar records and the layout value: their stored bytes against
// hand-written golden values, round trips through a fresh manager, and
// damaged values that must be refused with nothing rebuilt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/settings/profile_store.h"
#include "platform/kit/l_stream.h"
#include "support/temp_dir.h"
#include "toolbars/toolbar_manager.h"

namespace {

// Characters that are not hex digits are skipped, so golden values can be split into fields with
// spaces. Digits are then taken in pairs, and an odd digit left at the end is dropped.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : hex)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// Gives an empty vector both for a missing value and for one stored with no bytes, so a test that
// needs to tell them apart must ask the store itself.
std::vector<uint8_t> Stored(CProfileStore& store, const char* section, const char* key) {
  void* data = nullptr;
  uint32_t size = 0;
  if (!store.GetBinary(section, key, &data, &size)) return {};
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  // GetBinary leaves the buffer to its caller, so it is copied into the vector first and then
  // freed.
  std::free(data);
  return bytes;
}

// For a kView item the number goes into viewID, cut to 16 bits, and command keeps its default. The
// other kinds use command.
CToolbarItem Item(ToolbarItemPane pane, int32_t command, int16_t width, bool separator = false) {
  CToolbarItem item;
  item.pane = pane;
  if (pane == ToolbarItemPane::kView)
    item.viewID = int16_t(command);
  else
    item.command = command;
  item.width = width;
  item.height = 24;
  item.separatorBefore = separator;
  return item;
}

class ToolbarRecordTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Declared after dir because its path is built from it. Destruction runs backwards, so the
  // directory outlives both the store and the manager.
  CProfileStore store{dir / "settings.plist"};
  CToolbarManager manager{1};

  // Passing true makes a new container on each call, so calling this twice with one number gives
  // two separate bars. A new bar also picks up a record already stored under its number, without a
  // call to LoadFromPrefs.
  CToolbarObject* Bar(uint32_t number, int32_t side = kDockTop) {
    return manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(nullptr, side, true), 0, 0, number);
  }
  std::vector<uint8_t> Layout(CToolbarManager& m) {
    LHandleStream out;
    m.WriteLayout(out);
    return out.Bytes();
  }
};

TEST_F(ToolbarRecordTest, EmptyBarIsItsHeaderAndLoadsEmpty) {
  CToolbarObject* bar = Bar(25950);
  bar->title = "Zoom";
  bar->homePlace = 2;
  bar->type = 0xC0;
  bar->customisable = true;
  bar->thirdFlag = true;
  bar->SaveToPrefs(false);
  // The header is 268 bytes. The title is a length byte and its characters, and numbers are stored
  // high byte first, so homePlace 2 shows in byte 259 and the type in byte 263. The two flags set
  // above make the 5.
  std::vector<uint8_t> expected(268, 0);
  expected[0] = 4;
  for (int i = 0; i < 4; ++i) expected[1 + i] = uint8_t("Zoom"[i]);
  expected[259] = 2;
  expected[263] = 0xC0;
  expected[265] = 5;
  EXPECT_EQ(Stored(store, "Toolbars:User", "25950"), expected);

  CToolbarObject* other = Bar(25950);
  // A leftover item, so that a load which only appended the stored items would be caught: a record
  // without items has to empty the bar.
  other->items.push_back(Item(ToolbarItemPane::kButton, 5, 20));
  ASSERT_TRUE(other->LoadFromPrefs());
  EXPECT_TRUE(other->items.empty());
  EXPECT_EQ(other->title, "Zoom");
  EXPECT_TRUE(other->customisable && other->thirdFlag && !other->freeResizeable);
}

TEST_F(ToolbarRecordTest, ItemsAreStoredAsTheirKindCommandAndMenu) {
  CToolbarObject* bar = Bar(7);
  bar->items = {Item(ToolbarItemPane::kMenuButton, 33000, 30, true), Item(ToolbarItemPane::kButton, 5, 20),
                Item(ToolbarItemPane::kView, 1234, 40), Item(ToolbarItemPane::kOther, 9, 10)};
  // Too large for 16 bits, and the next value is negative: positions must be stored as full signed
  // 32-bit numbers.
  bar->items[1].h = 0x12345;
  bar->items[1].v = -3;
  const std::vector<uint8_t> bytes = EncodeToolbarRecord(bar->BuildRecord());
  // Four items go in and three come out, because the kOther item is not stored. Each item takes
  // eight 32-bit fields.
  ASSERT_EQ(bytes.size(), 268u + 3 * 32);
  const std::vector<uint8_t> items(bytes.begin() + 268, bytes.end());
  // The fields are kind, command, menu, separator, width, height, h and v. A menu button has kind
  // -2 and a plain button -1, while a view stores its viewID as the kind (0x4D2 is 1234) and
  // leaves command and menu at zero.
  EXPECT_EQ(items, FromHex("FFFFFFFE 000080E8 FFFFCFC7 00000001 0000001E 00000018 00000000 00000000"
                           "FFFFFFFF 00000005 FFFFCFC7 00000000 00000014 00000018 00012345 FFFFFFFD"
                           "000004D2 00000000 00000000 00000000 00000028 00000018 00000000 00000000"));
  // Built, read and built again: the same bytes but for the positions,
  // which reading lays out anew.
  TBRecord read;
  ASSERT_TRUE(DecodeToolbarRecord(bytes.data(), bytes.size(), &read));
  CToolbarObject* copy = Bar(8);
  copy->ReadRecord(read);
  for (CToolbarItem& item : copy->items) item.h = item.v = 0;
  for (CToolbarItem& item : bar->items) item.h = item.v = 0;
  bar->items.pop_back();
  EXPECT_EQ(EncodeToolbarRecord(copy->BuildRecord()), EncodeToolbarRecord(bar->BuildRecord()));
}

TEST_F(ToolbarRecordTest, ReadingPlacesItemsAndRenumbersOldCommands) {
  TBRecord record;
  // Differs from the type set on the bar before the last load, so a load that copied the stored
  // type would give 0xFF instead of 0x42.
  record.header.type = 0xFF;
  for (int32_t command : {36008, 36009, 36010}) {
    TBItemRecord item;
    item.kind = -1;
    item.command = command;
    item.width = command == 36010 ? 24 : 20;
    item.separatorBefore = command == 36009;
    // A stored position that must be ignored, since reading works out new ones from the widths and
    // separators.
    item.h = 500;
    record.items.push_back(item);
  }
  const std::vector<uint8_t> bytes = EncodeToolbarRecord(record);
  store.WriteBinary("Toolbars:Default", "9", bytes.data(), uint32_t(bytes.size()));
  CToolbarObject* bar = Bar(9);
  ASSERT_EQ(bar->items.size(), 3u);
  // The first item starts at 3. The second follows its 20 pixels plus 5 for the separator: 3 + 20
  // + 5 = 28. The third has no separator: 28 + 20 = 48. Command 36010 is kept as it is, while the
  // two before it are renumbered.
  const int32_t commands[] = {28, 11, 36010}, hs[] = {3, 28, 48};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bar->items[i].command, commands[i]) << i;
    EXPECT_EQ(bar->items[i].h, hs[i]) << i;
    EXPECT_EQ(bar->items[i].v, 3) << i;
  }
  // Loading never changes the bar's type.
  bar->type = 0x42;
  ASSERT_TRUE(bar->LoadFromPrefs());
  EXPECT_EQ(bar->type, 0x42u);
}

TEST_F(ToolbarRecordTest, ShortRecordsAreIgnoredAndLongBarsStoredWhole) {
  AFXToolbarBlock description;
  description.number = 11;
  description.items.push_back({-1, 77, 0, 0, 24, 24});
  manager.MakeWorkspaceToolbar(description);
  // Each size is below the 268-byte header, the last by a single byte. After the refusal the bar
  // must still hold the item from its workspace description.
  for (size_t size : {0u, 4u, 267u}) {
    const std::vector<uint8_t> bytes(size, 0xFF);
    store.WriteBinary("Toolbars:User", "11", bytes.data(), uint32_t(bytes.size()));
    CToolbarObject* bar = Bar(11);
    EXPECT_FALSE(bar->LoadFromPrefs()) << size;
    ASSERT_EQ(bar->items.size(), 1u) << size;
    EXPECT_EQ(bar->items[0].command, 77) << size;
  }
  // Trailing bytes that fill no whole item are ignored.
  std::vector<uint8_t> bytes(268 + 31, 0);
  TBRecord read;
  // 31 bytes after the header are one short of an item, so the record is accepted with no items.
  ASSERT_TRUE(DecodeToolbarRecord(bytes.data(), bytes.size(), &read));
  EXPECT_TRUE(read.items.empty());

  CToolbarObject* big = Bar(12);
  for (int i = 0; i < 200; ++i) big->items.push_back(Item(ToolbarItemPane::kButton, i, 20));
  big->SaveToPrefs(false);
  const std::vector<uint8_t> stored = Stored(store, "Toolbars:User", "12");
  ASSERT_EQ(stored.size(), 268u + 200 * 32);
  ASSERT_TRUE(DecodeToolbarRecord(stored.data(), stored.size(), &read));
  ASSERT_EQ(read.items.size(), 200u);
  EXPECT_EQ(read.items[199].command, 199);
}

TEST_F(ToolbarRecordTest, UserRecordsComeFirstUntilReset) {
  CToolbarObject* bar = Bar(25951);
  bar->title = "Default";
  bar->items = {Item(ToolbarItemPane::kButton, 1, 20)};
  // True writes the default record and false the user record. The two are stored side by side
  // under the same number.
  bar->SaveToPrefs(true);
  bar->title = "Mine";
  bar->items.push_back(Item(ToolbarItemPane::kButton, 2, 20));
  bar->SaveToPrefs(false);
  std::string title;
  ASSERT_TRUE(manager.GetStoredToolbarTitle(25951, &title, false));
  EXPECT_EQ(title, "Mine");
  CToolbarObject* shown = Bar(25951);
  EXPECT_EQ(shown->items.size(), 2u);
  // Removes the user records and reloads the bars on display in place, so the pointer in shown
  // stays valid.
  manager.ResetUserToolbars();
  // The default record still exists here, so a lookup of the user record does not fall back to it.
  // A null title just asks whether the record is there.
  EXPECT_FALSE(manager.GetStoredToolbarTitle(25951, nullptr, false));
  EXPECT_EQ(shown->title, "Default");
  EXPECT_EQ(shown->items.size(), 1u);
  manager.DeleteStoredToolbar(25951, true);
  EXPECT_FALSE(manager.GetStoredToolbarTitle(25951, nullptr, true));
}

TEST_F(ToolbarRecordTest, NothingIsStoredWhileTheSwitchIsOff) {
  manager.SetEnabled(false);
  Bar(13)->SaveToPrefs(true);
  EXPECT_TRUE(Stored(store, "Toolbars:Default", "13").empty());
}

// A layout of the manager's kinds of containers: a floating window, two
// top rows, a left column, and the two remembered lists.
void BuildLayout(CToolbarManager& m) {
  // In the order top, left, bottom, right: 130 wide and 40 high, the same as the bar's size below.
  Rect bounds{100, 200, 140, 330};
  CToolbarObject* floating = m.CreateToolbarObjectAt(m.FindOrCreateDockView(nullptr, 1, true, &bounds), 0, 0, 25950);
  floating->width = 130;
  floating->height = 40;
  CToolbarView* top = m.FindOrCreateDockView(nullptr, 2, true);
  for (uint32_t n : {128u, 129u}) {
    // The second bar starts 10 pixels past the end of the first, so a reader that packed the bars
    // would change the bytes written afterwards.
    CToolbarObject* bar = m.CreateToolbarObjectAt(top, n == 128 ? 0 : 210, 0, n);
    bar->width = 200;
    bar->height = 30;
  }
  m.CreateToolbarObjectAt(m.FindOrCreateDockView(nullptr, 2, true), 0, 0, 130)->width = 90;
  CToolbarView* left = m.FindOrCreateDockView(nullptr, 4, true);
  // One hidden container, so that the round trip covers both states of the visible flag.
  left->visible = false;
  m.CreateToolbarObjectAt(left, 0, 0, 131)->height = 300;
  m.StoreSavedState({25950, 100, 200, 130, 40, 0, 0});
  m.StoreSavedState({209, -5, 7, 60, 24, 12, 34});
  m.StoreLastPlace(floating, true);
}

TEST_F(ToolbarRecordTest, LayoutGoldenBytes) {
  CToolbarObject* bar = manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(nullptr, 2, true), 3, 0, 137);
  bar->width = 100;
  bar->height = 30;
  manager.StoreSavedState({209, -5, 7, 60, 24, 12, 34});
  manager.StoreLastPlace(bar, true);
  // The version is 39 (0x27). A bar's number takes 16 bits in its container but 32 in the last
  // places. A saved state is seven 16-bit values, 14 bytes, and a last place is 22 bytes; the
  // damage test counts back from the end with these sizes.
  EXPECT_EQ(Layout(manager), FromHex("00000027 01 00000001"
                                     "0002 01 00000001 0089 00000003 00000000 0064 001E"
                                     "00000001 00D1 FFFB 0007 003C 0018 000C 0022"
                                     "00000001 00000089 0002 0000 0000 00000003 00000000 0064 001E"));
}

TEST_F(ToolbarRecordTest, LayoutWrittenReadAndWrittenAgainIsTheSame) {
  BuildLayout(manager);
  const std::vector<uint8_t> first = Layout(manager);
  CToolbarManager fresh(1);
  ASSERT_TRUE(fresh.ReadLayout(first));
  EXPECT_EQ(fresh.CountDockViews(2), 2);
  EXPECT_EQ(fresh.CountDockViews(4), 1);
  EXPECT_EQ(Layout(fresh), first);
  // Through the settings store, as the program saves and loads it.
  manager.SaveLayout();
  CToolbarManager loaded(1);
  ASSERT_TRUE(loaded.LoadLayout());
  EXPECT_EQ(Layout(loaded), Layout(manager));
}

TEST_F(ToolbarRecordTest, ContainersOutsideTheLayoutAreNotCounted) {
  BuildLayout(manager);
  const std::vector<uint8_t> plain = Layout(manager);
  int owner = 0;
  manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(&owner, 2, true), 0, 0, 209);
  // The container's only bar is of this type, and the container itself must then go uncounted:
  // written with no bars, it would still change the bytes.
  manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(nullptr, 3, true), 0, 0, 208)->type = kBarNotInLayout;
  EXPECT_EQ(Layout(manager), plain);
}

TEST_F(ToolbarRecordTest, SavedStatesOutOfRangeAreDropped) {
  // The third number is the width, and widths from 1 to 2047 survive. The state numbers are 300,
  // 301, 2347 and 2348, of which the middle two remain.
  for (int16_t size : {0, 1, 2047, 2048}) manager.StoreSavedState({uint16_t(300 + size), 0, 0, size, 10, 0, 0});
  CToolbarObject* bar = Bar(140);
  // A width of 0 drops a saved state but not a last place, which is still there after the round
  // trip.
  bar->width = 0;
  manager.StoreLastPlace(bar, true);
  CToolbarManager fresh(1);
  ASSERT_TRUE(fresh.ReadLayout(Layout(manager)));
  ASSERT_EQ(fresh.GetSavedStates().size(), 2u);
  EXPECT_TRUE(fresh.GetSavedState(301, nullptr));
  EXPECT_TRUE(fresh.GetSavedState(300 + 2047, nullptr));
  EXPECT_EQ(fresh.GetLastPlaceRecords().size(), 1u);
}

TEST_F(ToolbarRecordTest, DamagedLayoutsRebuildNothing) {
  BuildLayout(manager);
  const std::vector<uint8_t> good = Layout(manager);
  std::vector<std::vector<uint8_t>> damaged;
  // Every cut from the empty value to one byte short, so the end may fall inside any field.
  for (size_t n = 0; n < good.size(); ++n) damaged.emplace_back(good.begin(), good.begin() + long(n));
  std::vector<uint8_t> v38 = good;
  v38[3] = 38;
  damaged.push_back(v38);
  // Counts past the end: containers, the first container's subpanes, the
  // saved states and the last places; a side no container has.
  const size_t subpanes = 4 + 1 + 4 + 2 + 1 + 1 + 8;
  const size_t states = good.size() - 4 - 22 - 4 - 2 * 14;
  for (size_t at : {size_t(5), subpanes, states, good.size() - 4 - 22}) {
    std::vector<uint8_t> wild = good;
    // Gives 0x7F7F7F7F, which is positive even as a signed number, so a check for negative counts
    // alone would not refuse it.
    for (size_t i = 0; i < 4; ++i) wild[at + i] = 0x7F;
    damaged.push_back(wild);
  }
  std::vector<uint8_t> side = good;
  // The low byte of the first container's side, which follows the 9 bytes of version, flag and
  // count.
  side[10] = 9;
  damaged.push_back(side);
  for (size_t i = 0; i < damaged.size(); ++i) {
    CToolbarManager fresh(1);
    // Stored beforehand to show that a refused layout leaves the manager's own state alone. Damage
    // near the end is met only after the containers before it have been read, so they must not
    // remain either.
    fresh.StoreSavedState({5, 1, 1, 10, 10, 0, 0});
    EXPECT_FALSE(fresh.ReadLayout(damaged[i])) << i;
    EXPECT_TRUE(fresh.GetDockViews().empty()) << i;
    EXPECT_EQ(fresh.GetToolbarCount(), 0) << i;
    EXPECT_EQ(fresh.GetSavedStates().size(), 1u) << i;
  }
}

}  // namespace
