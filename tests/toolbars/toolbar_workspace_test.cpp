// Bars whose records the manager stored come out of a written workspace
// under their own number.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/toolbar_services.h"
#include "framework/workspace.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"
#include "toolbars/toolbar_manager.h"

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

TEST(ToolbarWorkspaceTest, StoredBarsAreWrittenUnderTheirNumber) {
  ResetMenuManager();
  AFXCommands commands;
  commands.LoadTables();
  WORKSPACE_HEADER header;
  WORKSPACE::Reset(header);
  TempDir dir;
  AFXApplication app(dir.path() / "settings.plist");
  {
    CToolbarManager manager(1);
    CToolbarObject* bar = manager.CreateToolbarObjectAt(manager.FindOrCreateDockView(nullptr, 2, true), 0, 0, 26117);
    bar->title = "Zoom";
    bar->homePlace = 2;
    CToolbarItem button;
    button.command = 32851;
    button.width = button.height = 24;
    bar->items = {button};
    bar->SaveToPrefs(true);
    WORKSPACE ws;
    std::ostringstream out;
    ASSERT_TRUE(ws.WriteFile(header, out));
    EXPECT_NE(out.str().find("IDR_ZOOM TOOLBAR \"Zoom\"\rBEGIN\r\tBUTTON ID_TOOL_ZOOMIN\rEND\r"), std::string::npos)
        << out.str().substr(0, 300);
  }
  ResetMenuManager();
}

TEST(ToolbarWorkspaceTest, DefaultWorkspaceBarsAreWrittenBackEqual) {
  ResetMenuManager();
  AFXCommands commands;
  commands.LoadTables();
  WORKSPACE_HEADER header;
  WORKSPACE::Reset(header);
  TempDir dir;
  AFXApplication app(dir.path() / "settings.plist");
  {
    CToolbarManager manager(1);
    AFXToolbarServices* saved = AfxGetToolbarServices();
    AfxSetToolbarServices(&manager);
    const std::string text = ReadAll(vx::ApplicationDataDir() / "workspaces" / "VX5.rc");
    WORKSPACE ws;
    std::istringstream in(text);
    ASSERT_TRUE(ws.ReadFile(header, in));
    ASSERT_EQ(ws.GetToolbarCount(), 25);
    // The main frame stores each bar of the workspace as its default.
    for (int32_t i = 0; i < ws.GetToolbarCount(); ++i) ws.GetToolbar(i)->SaveToPrefs(true);
    std::ostringstream out;
    ASSERT_TRUE(ws.WriteFile(header, out));
    EXPECT_EQ(ToolbarBlocks(out.str()), ToolbarBlocks(text));
    AfxSetToolbarServices(saved);
  }
  ResetMenuManager();
}

}  // namespace
