// Bars whose records the manager stored come out of a written workspace
// under their own number.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/application.h"
#include "framework/workspace.h"
#include "platform/carbon/carbon_menus.h"
#include "support/temp_dir.h"
#include "toolbars/toolbar_manager.h"

namespace {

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

}  // namespace
