// The module vx_cmd: every constant names a command of the program's
// command table, the naming rule and the explicit names resolve as the
// table gives them, and a name given twice keeps its later command.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/commands/command_names.h"
#include "script_env.h"
#include "scripting/vx_cmd_table.h"

namespace {

TEST(CommandConstants, EveryConstantNamesACommand) {
  const auto constants = vx::script::ResolveCommandConstants();
  ASSERT_EQ(constants.size(), 641u);
  std::set<std::string> names;
  for (const auto& [name, id] : constants) {
    EXPECT_NE(id, 0) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 634u);
}

TEST(CommandConstants, ScriptsSeeTheCommandsByTheirConstants) {
  vxtest::EnsureScripting();
  auto id = [](const char* name) { return std::to_string(int32_t(LookupCommandID(name))); };
  vxtest::RunTable({
      {"import vx_cmd", "ok"},
      // The naming rule: prefix and underscores dropped, case ignored.
      {"vx_cmd.FileOpen", id("ID_FILE_OPEN").c_str()},
      {"vx_cmd.WindowTileHorz", id("ID_WINDOW_TILE_HORZ").c_str()},
      {"vx_cmd.HelpAboutVeltrax", id("ID_HELP_ABOUTVELTRAX").c_str()},
      // ID_EDIT_UNDO is command 11 although the command keeps another name.
      {"vx_cmd.EditUndo", "11"},
      // Named explicitly, by number, and the later of two entries.
      {"vx_cmd.ActionAutohint", id("ID_TOOL_AUTOHINT").c_str()},
      {"vx_cmd.MaskCopyMaster", "-31910"},
      {"vx_cmd.MetricsAuto", id("ID_PREVIEW_AUTO").c_str()},
      {"vx_cmd.ViewQuickZoomin", id("ID_ACTION_QUICKZOOMIN_MENU").c_str()},
  });
}

}  // namespace
