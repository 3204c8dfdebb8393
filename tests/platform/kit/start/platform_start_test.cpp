// Starting the window platform on the memory screen: everything the
// program's windows need is set up by the one call and taken down by the
// other, a screen that cannot be opened leaves nothing behind, and the
// platform's texts come from string table "AFX".
#include "platform/kit/start/platform_start.h"

#include <gtest/gtest.h>

#include "platform/bundle.h"
#include "platform/carbon/app_resources.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/cursors.h"
#include "platform/carbon/process_manager.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/registrar.h"
#include "platform/resources.h"
#include "support/temp_dir.h"

namespace {

class PlatformStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEventPlatform();
    ResetResourceFiles();
  }
  void TearDown() override {
    vx::StopWindowPlatform();
    vx::ResetStringTables();
    ResetResourceFiles();
    ResetEventPlatform();
  }
};

TEST_F(PlatformStartTest, StartsEverythingOnTheMemoryScreenAndStopsIt) {
  std::string error;
  vx::WindowPlatformOptions options;
  options.display = "headless";
  options.width = 640;
  options.height = 480;
  std::unique_ptr<vx::display::Backend> screen = vx::StartWindowPlatform(options, &error);
  ASSERT_NE(screen, nullptr) << error;
  EXPECT_STREQ(screen->Name(), "headless");
  EXPECT_EQ(GetWindowManagerBackend(), screen.get());
  EXPECT_EQ(screen->GetScreen().Width(), 640);
  EXPECT_GE(vx::carbon::ApplicationResFile(), 0);
  EXPECT_NE(GetCursor(9003), nullptr);
  EXPECT_NE(URegistrar::Find(FourCC("pane")), nullptr);
  EXPECT_NE(URegistrar::Find(FourCC("push")), nullptr);
  // The text, table and scroller panes are registered too.
  const char kPanes[][5] = {"txtv", "tabv", "otab", "sclv"};
  for (const auto& kind : kPanes) EXPECT_NE(URegistrar::Find(FourCC(kind)), nullptr) << kind;
  auto* headless = static_cast<vx::display::HeadlessBackend*>(screen.get());
  ASSERT_NE(headless->Cursor(), nullptr) << "the arrow is shown";
  EXPECT_EQ(CurrentThemeCursor(), int32_t(kThemeArrowCursor));

  // A window opened now draws on that screen and the menu bar stands above it.
  Rect bounds{60, 40, 160, 240};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
  ShowWindow(window);
  UpdateAndPresent();
  EXPECT_GT(headless->PresentCount(), 0);
  DisposeWindow(window);

  vx::StopWindowPlatform();
  EXPECT_EQ(GetWindowManagerBackend(), nullptr);
  EXPECT_EQ(vx::carbon::ApplicationResFile(), -1);
  EXPECT_EQ(URegistrar::Find(FourCC("push")), nullptr);
}

TEST_F(PlatformStartTest, BringingTheProgramForwardActsOnTheWindow) {
  ResetProcessManager();
  std::string error;
  vx::WindowPlatformOptions options;
  options.display = "headless";
  std::unique_ptr<vx::display::Backend> screen = vx::StartWindowPlatform(options, &error);
  ASSERT_NE(screen, nullptr) << error;
  auto* headless = static_cast<vx::display::HeadlessBackend*>(screen.get());
  // The window's focus says whether another program is in front.
  ASSERT_TRUE(screen->focusChanged);
  screen->focusChanged(false);
  EXPECT_TRUE(IsOtherProcessFrontmost());
  ProcessSerialNumber self;
  ASSERT_EQ(GetCurrentProcess(&self), noErr);
  ASSERT_EQ(SetFrontProcess(&self), noErr);
  EXPECT_EQ(headless->RaiseCount(), 1);
  EXPECT_FALSE(IsOtherProcessFrontmost());
  // A notification flashes the window until the last one goes.
  static const unsigned char kText[] = "\x05Hello";
  NMRec request;
  request.nmStr = kText;
  ASSERT_EQ(NMInstall(&request), noErr);
  EXPECT_TRUE(headless->AttentionRequested());
  ASSERT_EQ(NMRemove(&request), noErr);
  EXPECT_FALSE(headless->AttentionRequested());
  vx::StopWindowPlatform();
  // Without the window nothing is raised any more.
  ASSERT_EQ(SetFrontProcess(&self), noErr);
  EXPECT_EQ(headless->RaiseCount(), 1);
  ResetProcessManager();
}

TEST_F(PlatformStartTest, AScreenThatCannotOpenLeavesNothingSetUp) {
  std::string error;
  vx::WindowPlatformOptions options;
  options.display = "no-such-screen";
  EXPECT_EQ(vx::StartWindowPlatform(options, &error), nullptr);
  EXPECT_NE(error.find("no-such-screen"), std::string::npos) << error;
  EXPECT_EQ(GetWindowManagerBackend(), nullptr);
  EXPECT_EQ(vx::carbon::ApplicationResFile(), -1);
  options.display = "headless";
  options.width = 0;
  EXPECT_EQ(vx::StartWindowPlatform(options, &error), nullptr);
  EXPECT_EQ(GetWindowManagerBackend(), nullptr);
}

// The Undo texts by kind and the key names of shortcuts come from table
// "AFX"; what a table lacks falls back to the plain English words.
TEST_F(PlatformStartTest, UndoTextsAndKeyNamesComeFromTheAfxTable) {
  EXPECT_EQ(vx::KitUndoText(7, false), "Undo Typing");
  EXPECT_EQ(vx::KitUndoText(3, true), "Redo Cut");
  EXPECT_EQ(vx::KitUndoText(42, false), "Undo");
  EXPECT_EQ(vx::KitUndoText(42, true), "Redo");

  TempDir dir;
  dir.Write("AFX.strings",
            "\"AFX_KEY_CTRL\" = \"Strg\";\n\"AFX_KEY_PAGEDOWN\" = \"Bild ab\";\n"
            "\"AFX_UNDO_7\" = \"Tippen widerrufen\";\n");
  vx::SetStringTablesDir(dir.path());
  MenuRef menu = nullptr;
  ASSERT_EQ(CreateNewMenu(300, 0, &menu), noErr);
  AppendMenuItemText(menu, "Save", 0, 0, nullptr);
  SetItemCmd(menu, 1, 'S');
  AppendMenuItemText(menu, "Next", 0, 0, nullptr);
  SetMenuItemCommandKey(menu, 2, true, 0x79);
  SetMenuItemModifiers(menu, 2, kMenuShiftModifier);
  EXPECT_EQ(GetMenuItemShortcutText(menu, 1), "Strg+S");
  EXPECT_EQ(GetMenuItemShortcutText(menu, 2), "Strg+Shift+Bild ab");
  EXPECT_EQ(vx::KitUndoText(7, false), "Tippen widerrufen");
  EXPECT_EQ(vx::KitUndoText(7, true), "Redo");
  ReleaseMenu(menu);
}

}  // namespace
