// Bars whose records the manager stored come out of a written workspace
// under their own number.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/toolbar_services.h"
#include "framework/workspace.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "platform/qd/png_file.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"

namespace {

// The TOOLBAR blocks of a workspace text, whatever its line ends, sorted.
std::vector<std::string> ToolbarBlocks(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  std::vector<std::string> blocks;
  for (size_t at = text.find(" TOOLBAR \""); at != std::string::npos; at = text.find(" TOOLBAR \"", at + 1)) {
    const size_t start = text.rfind('\n', at) + 1;
    const size_t end = text.find("\nEND\n", at);
    blocks.push_back(text.substr(start, end - start));
  }
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

// A workspace over the command tables, an application's settings store
// and a toolbar manager that the workspace reader reaches.
class ToolbarWorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMenuManager();
    commands.LoadTables();
    WORKSPACE::Reset(header);
    app = std::make_unique<AFXApplication>(dir.path() / "settings.plist");
    manager = std::make_unique<CToolbarManager>(1);
    saved = AfxGetToolbarServices();
    AfxSetToolbarServices(manager.get());
  }
  void TearDown() override {
    AfxSetToolbarServices(saved);
    ws.reset();
    manager.reset();
    app.reset();
    ResetMenuManager();
  }
  std::string Write() {
    std::ostringstream out;
    EXPECT_TRUE(ws->WriteFile(header, out));
    return out.str();
  }

  AFXCommands commands;
  WORKSPACE_HEADER header;
  TempDir dir;
  std::unique_ptr<AFXApplication> app;
  std::unique_ptr<CToolbarManager> manager;
  AFXToolbarServices* saved = nullptr;
  std::unique_ptr<WORKSPACE> ws = std::make_unique<WORKSPACE>();
};

TEST_F(ToolbarWorkspaceTest, StoredBarsAreWrittenUnderTheirNumber) {
  CToolbarObject* bar = manager->CreateToolbarObjectAt(manager->FindOrCreateDockView(nullptr, 2, true), 0, 0, 26117);
  bar->title = "Zoom";
  bar->homePlace = 2;
  CToolbarItem button;
  button.command = 32851;
  button.width = button.height = 24;
  bar->items = {button};
  bar->SaveToPrefs(true);
  const std::string text = Write();
  EXPECT_NE(text.find("IDR_ZOOM TOOLBAR \"Zoom\"\rBAR_POSITION 0, 0, 0, 0\rBAR_DOCK_STATE 34\rBEGIN\r"
                      "\tBUTTON ID_TOOL_ZOOMIN\rEND\r"),
            std::string::npos)
      << text.substr(0, 300);
}

TEST_F(ToolbarWorkspaceTest, DefaultWorkspaceBarsAreWrittenBackEqual) {
  const std::string text = ReadAll(vx::ApplicationDataDir() / "workspaces" / "VX5.rc");
  std::istringstream in(text);
  ASSERT_TRUE(ws->ReadFile(header, in));
  ASSERT_EQ(ws->GetToolbarCount(), 26);
  // The main frame stores each bar of the workspace as its default.
  for (int32_t i = 0; i < ws->GetToolbarCount(); ++i) ws->GetToolbar(i)->SaveToPrefs(true);
  EXPECT_EQ(ToolbarBlocks(Write()), ToolbarBlocks(text));
}

TEST_F(ToolbarWorkspaceTest, EveryButtonOfTheDefaultBarsHasItsPicture) {
  const std::string text = ReadAll(vx::ApplicationDataDir() / "workspaces" / "VX5.rc");
  std::istringstream in(text);
  ASSERT_TRUE(ws->ReadFile(header, in));
  size_t buttons = 0;
  for (int32_t i = 0; i < ws->GetToolbarCount(); ++i)
    for (const CToolbarItem& item : ws->GetToolbar(i)->items) {
      if (item.pane != ToolbarItemPane::kButton) continue;
      ++buttons;
      const uint32_t command = uint32_t(item.command);
      ASSERT_NE(command, 0u) << ws->GetToolbar(i)->title;
      // A picture of 16 pixels square: it stands clear inside the frame
      // and edge of a button of the bar's size.
      vx::ARGBImage image;
      const std::string path =
          (vx::ApplicationDataDir() / "icons" / ("TB" + std::to_string(command) + ".png")).string();
      ASSERT_TRUE(vx::ReadPNGImage(path, image, nullptr, 64, 64)) << path;
      EXPECT_EQ(image.width, 16) << path;
      EXPECT_EQ(image.height, 16) << path;
      EXPECT_LE(image.width + 6, item.width) << path;
      EXPECT_LE(image.height + 6, item.height) << path;
      // The button shows it, not a label.
      CToolbarButtonPane pane(command,
                              SPaneInfo{PaneIDT(command), item.width, item.height, true, true, {}, 0, 0, 0, nullptr});
      EXPECT_TRUE(pane.HasIcon()) << path;
    }
  EXPECT_GT(buttons, 100u);
}

TEST_F(ToolbarWorkspaceTest, AShownWorkspaceBarIsBuiltWhenShownNotAnsweredAsOpen) {
  // A bar a workspace file marks shown (dock state 32 + top): its
  // description stands in no container.
  AFXToolbarBlock block;
  block.number = 26117;
  block.title = "Zoom";
  block.dockState = 34;
  block.items.resize(2);
  CToolbarObject* described = manager->MakeWorkspaceToolbar(block);
  ASSERT_TRUE(described->IsShown());
  ASSERT_EQ(described->GetContainer(), nullptr);
  CToolbarObject* shown = manager->ShowToolbar(nullptr, 26117, 130, true, 0);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, described);
  EXPECT_NE(shown->GetContainer(), nullptr);
  EXPECT_EQ(shown->title, "Zoom");
  // Shown again: the open bar, not a second one.
  EXPECT_EQ(manager->ShowToolbar(nullptr, 26117, 130, true, 0), shown);
}

TEST_F(ToolbarWorkspaceTest, WorkspaceBarsMayFloatAndDockAndTakeTheirOptionsFromTheirType) {
  // BAR_TYPE gives the three options; every described bar may float and go
  // to the top and left edges, and to its own home side.
  struct Case {
    int32_t dockState, flags;
    uint32_t type;
    int16_t home;
    bool customisable, freeResizeable, third;
  } cases[] = {
      {16, 1, 467 | kBarBottom, 3, true, false, false},  // the status bar's place
      {1, 6, 467, 1, false, true, true},
      {34, 1, 4563, 2, true, false, false},  // shown
      {8, 1, 467 | kBarRight, 5, true, false, false},
  };
  uint32_t number = 26117;
  for (const Case& c : cases) {
    AFXToolbarBlock block;
    block.number = ++number;
    block.dockState = c.dockState;
    block.flags = c.flags;
    CToolbarObject* described = manager->MakeWorkspaceToolbar(block);
    // A bar shown from the description is the same kind of bar.
    CToolbarObject* shown = manager->ShowToolbar(nullptr, number, 128, true, 0);
    for (const CToolbarObject* bar : {described, shown}) {
      EXPECT_EQ(bar->type, c.type) << c.dockState;
      EXPECT_EQ(bar->customisable, c.customisable) << c.dockState;
      EXPECT_EQ(bar->freeResizeable, c.freeResizeable) << c.dockState;
      EXPECT_EQ(bar->thirdFlag, c.third) << c.dockState;
    }
    EXPECT_EQ(described->homePlace, c.home);
    EXPECT_EQ(shown->GetDockSide(), c.home);
  }
}

}  // namespace
