// The kit's menus, menu bar and application: commands of items (their own
// or synthetic), key equivalents, menu states from the target chain, the
// command filter list, and a loop that runs posted commands until Quit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kit/l_application.h"
#include "support/window_harness.h"

namespace {

constexpr CommandT kBold = 300;
constexpr CommandT kPrivate = FourCC("MG#d");

// Stands at the end of the command chain: it records the two test commands in the order obeyed and
// passes the rest, such as cmd_Quit, to LApplication, without which Run would not end.
class TestApp : public LApplication {
 public:
  std::vector<CommandT> obeyed;
  bool initialized = false;
  bool ObeyCommand(CommandT command, void* ioParam) override {
    if (command == kBold || command == kPrivate) {
      obeyed.push_back(command);
      return true;
    }
    return LApplication::ObeyCommand(command, ioParam);
  }
  // Answers for kBold alone; other commands get their state from the base class, which is how Undo
  // and the synthetic item come out disabled.
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override {
    if (command == kBold) {
      enabled = true;
      usesMark = true;
      mark = checkMark;
      return;
    }
    LApplication::FindCommandStatus(command, enabled, usesMark, mark, name);
  }

 protected:
  void Initialize() override { initialized = true; }
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Open(640, 480));
    InitMenuManager();
  }
  void TearDown() override {
    // The filter list is static, so an entry left by one test would otherwise reach the next.
    LCommander::ClearCommandFilters();
    ResetMenuManager();
    h_.Close();
  }
  static void PostCommand(CommandT command) {
    EventRef e = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &e);
    HICommand hi;
    hi.commandID = UInt32(command);
    SetEventParameter(e, kEventParamDirectObject, typeHICommand, sizeof hi, &hi);
    // Equal priority keeps the events in posting order, which the Quit test relies on. The queue
    // holds its own reference, so the local one can be released straight after.
    PostEventToQueue(GetMainEventQueue(), e, kEventPriorityStandard);
    ReleaseEvent(e);
  }
  WindowHarness h_;
};

TEST_F(ApplicationTest, MenusMapItemsToCommandsAndTakeTheirStatesFromTheChain) {
  TestApp app;
  auto* bar = new LMenuBar;
  auto* file = new LMenu(129, "File");
  file->InsertCommand("Quit", cmd_Quit, 0);
  auto* style = new LMenu(130, "Style");
  style->InsertCommand("Bold", kBold, 0);
  // The second argument is the item to insert after: Bold is item 1, the divider 2, Plain 3 and
  // Undo 4.
  style->InsertCommand("-", 0, 1);
  style->InsertCommand("Plain", 0, 2);  // no command of its own
  style->InsertCommand("Undo", cmd_Undo, 3);
  SetItemCmd(style->GetMacMenuH(), 1, 'B');
  bar->InstallMenu(file, 0);
  bar->InstallMenu(style, 0);

  std::vector<CommandT> all;
  SInt16 index = 0;
  MenuRef macMenu = nullptr;
  LMenu* menu = nullptr;
  CommandT command = 0;
  while (bar->FindNextCommand(index, macMenu, menu, command)) all.push_back(command);
  // Plain has command 0, so it is known by a command made from menu 130 and item 3. The divider,
  // also 0, is passed over by the walk.
  CommandT plain = LMenu::SyntheticCommandForMenuItem(130, 3);
  EXPECT_EQ(all, (std::vector<CommandT>{cmd_Quit, kBold, plain, cmd_Undo}));
  ResIDT id = 0;
  SInt16 item = 0;
  ASSERT_TRUE(LMenu::IsSyntheticCommand(plain, id, item));
  EXPECT_EQ(id, 130);
  EXPECT_EQ(item, 3);
  EXPECT_EQ(style->IndexFromCommand(plain), 3);
  // A menu choice packs the menu ID in the high 16 bits and the item in the low 16: 130 and 1 give
  // 8519681.
  EXPECT_EQ(bar->CommandFromChoice((130 << 16) | 1), kBold);

  // Ctrl+B finds Bold through the key equivalent.
  EventRecord key;
  key.what = keyDown;
  // The item's key was set as 'B', so the match must ignore case.
  key.message = 'b';
  key.modifiers = 0x0100;
  SInt32 choice = 0;
  EXPECT_EQ(bar->FindKeyCommand(key, choice), kBold);
  EXPECT_EQ(choice, (130 << 16) | 1);

  // The states: Bold enabled and checked, Undo off with nothing to undo,
  // the synthetic item off (nobody answers for it).
  app.UpdateMenus();
  EXPECT_TRUE(IsMenuItemEnabled(style->GetMacMenuH(), 1));
  CharParameter mark = 0;
  GetItemMark(style->GetMacMenuH(), 1, &mark);
  EXPECT_EQ(mark, checkMark);
  EXPECT_FALSE(IsMenuItemEnabled(style->GetMacMenuH(), 3));
  EXPECT_FALSE(IsMenuItemEnabled(style->GetMacMenuH(), 4));
  EXPECT_TRUE(IsMenuItemEnabled(file->GetMacMenuH(), 1));

  // Removing a menu hands it back to the caller, who must delete it; a menu still installed goes
  // with the bar.
  bar->RemoveMenu(file);
  EXPECT_EQ(GetMenuHandle(129), nullptr);
  delete file;
  delete bar;  // deletes Style with it
  EXPECT_EQ(GetMenuHandle(130), nullptr);
  EXPECT_EQ(LMenuBar::GetCurrentMenuBar(), nullptr);
}

TEST_F(ApplicationTest, TheLoopRunsPostedCommandsUntilQuitAndFilteredCommandsLeaveTheStates) {
  TestApp app;
  LCommander::AddCommandFilter(kPrivate);
  // Because the second add is ignored, the single RemoveCommandFilter below is enough to clear it.
  LCommander::AddCommandFilter(kPrivate);  // once in the list
  // Cleared first so that a change shows: the filtered kPrivate must leave the flag false, while
  // kBold must raise it.
  LCommander::SetUpdateCommandStatus(false);
  app.ProcessCommand(kPrivate);
  EXPECT_FALSE(LCommander::GetUpdateCommandStatus());
  app.ProcessCommand(kBold);
  EXPECT_TRUE(LCommander::GetUpdateCommandStatus());
  LCommander::RemoveCommandFilter(kPrivate);
  EXPECT_FALSE(LCommander::IsCommandFiltered(kPrivate));

  // Drops what the direct ProcessCommand calls recorded, leaving only the loop's commands to
  // compare.
  app.obeyed.clear();
  PostCommand(kBold);
  PostCommand(kPrivate);
  PostCommand(cmd_Quit);
  PostCommand(kBold);  // after Quit: never run
  app.Run();
  EXPECT_TRUE(app.initialized);
  EXPECT_EQ(app.GetState(), programState_Quitting);
  EXPECT_EQ(app.obeyed, (std::vector<CommandT>{kBold, kPrivate}));
  // No LMenuBar is built in this test, so the application must have supplied one itself.
  EXPECT_NE(app.GetMenuBar(), nullptr);
  EXPECT_EQ(LApplication::GetApplication(), &app);
}

}  // namespace
