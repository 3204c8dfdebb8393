// The main frame over the default workspace on the memory screen: typed
// shortcuts reach their commands (through the menus' key equivalents and
// through the command table, a window-limited one only while its kind of
// window is active), each menu item shows one shortcut, and a shortcut
// given to another command moves in the menus and on the keyboard. The
// panel commands open and close their panels.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/fmain.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "toolbars/toolbar_manager.h"

namespace {

// A main frame that enables a few commands and notes those that run.
class CommandLogFrame : public FMAIN {
 public:
  std::vector<uint32_t> ran;
  std::set<uint32_t> enabled = {5, 6, 27, 33003, 32864};
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message >= kMsgCommandState && message < kMsgCommandState + 0x10000 &&
        enabled.count(message - kMsgCommandState)) {
      reinterpret_cast<CCmdUI*>(lParam)->Enable(true);
      return 1;
    }
    if (message >= kMsgCommand && message < kMsgCommand + 0x10000 && enabled.count(message - kMsgCommand)) {
      ran.push_back(message - kMsgCommand);
      return 1;
    }
    return FMAIN::WindowProc(message, wParam, lParam);
  }
  std::string ShortcutShown(uint32_t command) {
    AFXMenu* bar = GetWorkspace()->FindMenu(kMainMenuBarID);
    for (AFXPopup* p : bar->popups)
      if (SInt16 item = p->menu->IndexFromCommand(CommandT(command)))
        return GetMenuItemShortcutText(p->menu->GetMacMenuH(), MenuItemIndex(item));
    return "(not in the menus)";
  }
};

class WorkspaceAppTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(h.Open(1024, 768)); }
  void TearDown() override { h.Close(); }
  // Presses a key and answers the commands it ran.
  std::vector<uint32_t> Press(CommandLogFrame& frame, uint16_t code, uint32_t modifiers) {
    frame.ran.clear();
    h.Key(code, modifiers);
    h.Run();
    return frame.ran;
  }
  AppHarness h;
};

using Ran = std::vector<uint32_t>;

TEST_F(WorkspaceAppTest, TypedShortcutsRunTheirCommands) {
  CommandLogFrame frame;
  h.Start(&frame);
  ASSERT_NE(dynamic_cast<AFXWorkspaceMenuBar*>(LMenuBar::GetCurrentMenuBar()), nullptr);
  EXPECT_EQ(Press(frame, 1, 0x0100), Ran{5});  // Ctrl+S: Save
  EXPECT_EQ(Press(frame, 1, 0x0300), Ran{6});  // Ctrl+Shift+S: Save As
  EXPECT_EQ(Press(frame, 109, 0), Ran{27});    // F10: Preferences
  EXPECT_EQ(Press(frame, 47, 0), Ran{32864});  // the period key: next glyph
  EXPECT_EQ(Press(frame, 1, 0x1000), Ran{});   // Super+S: nothing
  // A shortcut limited to document windows works only while one is active.
  SAcceleratorList list;
  list.Parse("Cmd-Shift-E(MDI_ID=1001)");
  frame.GetCommands()->SetAccelerators(33003, list);
  EXPECT_EQ(Press(frame, 14, 0x0300), Ran{});
  frame.NewDocumentWindow();
  h.Run();
  EXPECT_EQ(Press(frame, 14, 0x0300), Ran{33003});
  // A window-limited shortcut wins over the key equivalent of the menus
  // while its window is active, and only then.
  list.Parse("Cmd-S(MDI_ID=1001)");
  frame.GetCommands()->SetAccelerators(33003, list);
  EXPECT_EQ(Press(frame, 1, 0x0100), Ran{33003});
  for (AFXMDIWindow* doc : std::vector<AFXMDIWindow*>(AfxDocumentWindows())) doc->DestroyWindow();
  h.Run();
  EXPECT_EQ(Press(frame, 1, 0x0100), Ran{5});
  // Named keys: F7, and Ctrl with Page Down.
  list.Parse("F7");
  frame.GetCommands()->SetAccelerators(33003, list);
  EXPECT_EQ(Press(frame, 98, 0), Ran{33003});
  list.Parse("Cmd-PgDn");
  frame.GetCommands()->SetAccelerators(33003, list);
  EXPECT_EQ(Press(frame, 121, 0x0100), Ran{33003});
  h.Finish();
}

TEST_F(WorkspaceAppTest, EachItemShowsOneShortcutAndAGivenOneMoves) {
  CommandLogFrame frame;
  h.Start(&frame);
  EXPECT_EQ(frame.ShortcutShown(5), "Ctrl+S");
  EXPECT_EQ(frame.ShortcutShown(6), "Ctrl+Shift+S");
  EXPECT_EQ(frame.ShortcutShown(11), "Ctrl+Z");  // and Alt+Backspace, not shown
  EXPECT_EQ(frame.ShortcutShown(27), "F10");
  EXPECT_EQ(frame.ShortcutShown(frame.GetCommands()->FindCommandByName("ID_ZOOM_50")), "Ctrl+4");
  SAcceleratorList list;
  list.Parse("Cmd-S");
  AFXCommands* commands = frame.GetCommands();
  commands->SetAccelerators(33003, list);
  commands->ClearMenuShortcuts(nullptr);
  commands->ApplyAcceleratorsToMenus(nullptr);
  EXPECT_EQ(frame.ShortcutShown(5), "");
  EXPECT_EQ(frame.ShortcutShown(33003), "Ctrl+S");
  EXPECT_EQ(Press(frame, 1, 0x0100), Ran{33003});
  h.Finish();
}

// The commands that hold a key, in the workspace's notation.
std::vector<uint32_t> Holders(AFXCommands* commands, const char* key) {
  SAccelerator accelerator;
  accelerator.Parse(key);
  std::vector<uint32_t> ids;
  commands->FindCommandsForKey(accelerator, ids);
  return ids;
}

// Every shortcut the menus show, with the item's text, from every menu bar
// of the workspace and their submenus.
void CollectShortcuts(MenuRef menu, std::vector<std::string>& out) {
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
    if (const std::string keys = GetMenuItemShortcutText(menu, i); !keys.empty())
      out.push_back(GetMenuItemText(menu, i) + ": " + keys);
    MenuRef sub = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, i, &sub) == noErr && sub && sub != menu) CollectShortcuts(sub, out);
  }
}

// No shortcut of the menus needs Super, which the window manager takes:
// Ctrl+Shift+Z redoes, as in desktop programs, Blue Zones moved to
// Ctrl+Shift+A, and the glyph commands the Mac gave its Control key take
// Alt.
TEST_F(WorkspaceAppTest, NoMenuShortcutNeedsSuperAndCtrlShiftZRedoes) {
  CommandLogFrame frame;
  h.Start(&frame);
  AFXCommands* commands = frame.GetCommands();
  const uint32_t redo = commands->FindCommandByName("ID_TOOL_REDO");
  const uint32_t blues = commands->FindCommandByName("ID_TOOL_BLUES");
  const uint32_t show = commands->FindCommandByName("ID_GLYPH_SHOWINFONTWINDOW");
  const uint32_t next = commands->FindCommandByName("ID_VIEW_NEXTPOINT");
  frame.enabled.insert({blues, show, next});
  commands->ClearMenuShortcuts(nullptr);
  commands->ApplyAcceleratorsToMenus(nullptr);
  std::vector<std::string> shown, super;
  for (int32_t b = 0; b < frame.GetWorkspace()->GetMenuCount(); ++b)
    for (AFXPopup* p : frame.GetWorkspace()->GetMenuAt(b)->popups) CollectShortcuts(p->menu->GetMacMenuH(), shown);
  ASSERT_GT(shown.size(), 50u);
  for (const std::string& s : shown)
    if (s.find("Super") != std::string::npos) super.push_back(s);
  EXPECT_EQ(super, std::vector<std::string>{});
  EXPECT_EQ(frame.ShortcutShown(show), "Alt+W");
  // Redo runs through the undo of the window in front, not the frame.
  EXPECT_EQ(Holders(commands, "Cmd-Shift-Z"), std::vector<uint32_t>{redo});
  EXPECT_EQ(Holders(commands, "Cmd-Y"), std::vector<uint32_t>{redo});
  EXPECT_EQ(Press(frame, 0, 0x0300), Ran{blues});   // Ctrl+Shift+A
  EXPECT_EQ(Press(frame, 13, 0x0800), Ran{show});   // Alt+W
  EXPECT_EQ(Press(frame, 121, 0x0800), Ran{next});  // Alt+Page Down
  h.Finish();
}

// A workspace saved by an older version (the user's current one, read at
// start) gives up the old clashes: Blue Zones leaves Ctrl+Shift+Z to Redo,
// and Super+W becomes Alt+W.
TEST_F(WorkspaceAppTest, AnOlderSavedWorkspaceLosesItsClashingShortcuts) {
  std::string old = ReadAll(vx::ApplicationDataDir() / "workspaces" / "VX5.rc");
  for (const auto& [now, before] : std::vector<std::pair<std::string, std::string>>{
           {"redo\t\tCmd-Y Cmd-Shift-Z Shift-Opt-Backspace", "redo\t\tCmd-Y Shift-Opt-Backspace"},
           {"blue zones\t\tCmd-Shift-A", "blue zones\t\tCmd-Shift-Z"},
           {"show in font window\t\tOpt-W", "show in font window\t\tCtrl-W"}}) {
    const size_t at = old.find(now);
    ASSERT_NE(at, std::string::npos) << now;
    old.replace(at, now.size(), before);
  }
  const std::filesystem::path saved = h.dir.path() / "data" / "veltrax" / "Workspaces" / "CurrentWorkspace51.rc";
  std::filesystem::create_directories(saved.parent_path());
  WriteAll(saved, old);
  CommandLogFrame frame;
  ASSERT_EQ(frame.CurrentWorkspaceFile(), saved);
  h.Start(&frame);
  AFXCommands* commands = frame.GetCommands();
  const uint32_t redo = commands->FindCommandByName("ID_TOOL_REDO");
  const uint32_t blues = commands->FindCommandByName("ID_TOOL_BLUES");
  const uint32_t show = commands->FindCommandByName("ID_GLYPH_SHOWINFONTWINDOW");
  frame.enabled.insert({blues, show});
  EXPECT_EQ(Holders(commands, "Cmd-Shift-Z"), std::vector<uint32_t>{redo});
  EXPECT_EQ(Press(frame, 0, 0x0300), Ran{blues});
  EXPECT_EQ(Press(frame, 13, 0x0800), Ran{show});
  EXPECT_EQ(Press(frame, 13, 0x1000), Ran{});  // Super+W: nothing
  h.Finish();
}

TEST_F(WorkspaceAppTest, PanelCommandsOpenAndCloseTheirPanels) {
  CommandLogFrame frame;
  h.Start(&frame);
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_NE(manager, nullptr);
  frame.SendMessage(WM_COMMAND, 1208, -1);
  CToolbarObject* bar = manager->FindToolbarObject(208, 0, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetDockSide(), 3);
  frame.SendMessage(WM_COMMAND, 1208, -1);
  EXPECT_EQ(manager->FindToolbarObject(208, 0, nullptr), nullptr);
  frame.SendMessage(WM_COMMAND, 1208, -1);
  EXPECT_NE(manager->FindToolbarObject(208, 0, nullptr), nullptr);
  // A number between the listed ones is not the frame's.
  bool enabled = false, usesMark = false;
  UInt16 mark = 0;
  Str255 name = {0};
  frame.GetApplicationObject()->FindCommandStatus(1209, enabled, usesMark, mark, name);
  EXPECT_FALSE(enabled);
  frame.GetApplicationObject()->FindCommandStatus(1213, enabled, usesMark, mark, name);
  EXPECT_TRUE(enabled);
  h.Finish();
}

}  // namespace
