// The command table: names where several rows share an identifier, name
// lookups (exact, any case, "Cmd_" numbers), descriptions split into
// prompt and tool tip, the built-in lookups that scripts use, shortcut
// texts and lists, moving a shortcut between commands, and matching key
// events with window-limited shortcuts first.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/afx_commands.h"
#include "framework/commands/command_ids.h"
#include "framework/commands/command_names.h"
#include "platform/carbon/app_resources.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_menu.h"
#include "platform/qd/copy_bits.h"
#include "platform/resources.h"

namespace {

class CommandTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& icons = GetBuiltinCommandIcons();
    table.AddIcons(icons.data(), icons.size());
    table.LoadTables();
    LoadDefaultShortcuts(&table);
  }
  AFXCommands table;
};

SAccelerator ParsedShortcut(const char* text) {
  SAccelerator a;
  a.Parse(text);
  return a;
}

std::string ShortcutsOf(AFXCommands& table, const char* name) {
  SAcceleratorList list;
  table.GetAccelerators(table.FindCommandByName(name), list);
  std::string text;
  list.Format(text, " ", true);
  return text;
}

TEST_F(CommandTableTest, TheLastRowOfAnIdentifierNamesTheCommand) {
  size_t count = 0;
  const SCommandNameRow* rows = GetProgramCommandNames(&count);
  std::set<uint32_t> ids;
  for (size_t i = 0; i < count; ++i) ids.insert(rows[i].id);
  EXPECT_EQ(ids.size(), 1129u);
  struct {
    const char* lookedUp;
    uint32_t id;
    const char* kept;
  } cases[] = {
      {"ID_EDIT_UNDO", 11, "ID_TOOL_UNDO"},
      {"ID_EDIT_SELECT_ALL", 16, "ID_EDIT_SELECTALL"},
      {"ID_EDIT_REDO", 28, "ID_TOOL_REDO"},
      {"ID_NEXTSAMPLE", 34005, "ID_WS_5"},
      {"ID_FILE_MRU_FIRST", 57616, "ID_FILE_MRU_FILE1"},
      {"New", 2, "ID_FILE_NEW"},
      {"ID_FILE_PRINT_SETUP", 57606, "ID_FILE_PRINT_SETUP"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table.GetName(c.id), c.kept) << c.lookedUp;
    EXPECT_EQ(table.FindCommandByName(c.kept), c.id);
    // The built-in lookups that run without a table agree.
    EXPECT_STREQ(LookupCommandName(c.id), c.kept);
    EXPECT_EQ(LookupCommandID(c.kept), c.id);
  }
  // Every name a command keeps resolves back to its command.
  for (int32_t i = 0; i < table.GetCommandCount(); ++i) {
    CCommand* c = table.GetCommandAt(i);
    ASSERT_EQ(table.FindCommandByName(c->GetName().c_str()), c->id) << c->GetName();
  }
}

// The constants code uses come from the same rows as the names table.
TEST(CommandConstants, AgreeWithTheNamesTable) {
  // A sample written out, so that an edit of the list that moves an
  // identifier shows here.
  EXPECT_EQ(ID_FILE_OPEN, 3u);
  EXPECT_EQ(ID_TOOL_UNDO, 11u);
  EXPECT_EQ(ID_ACTION_SETCLOCKWISE, 33724u);
  EXPECT_EQ(ID_EDIT_INVERTSELECTOIN, 32875u);
  EXPECT_EQ(IDR_MAINFRAME, 26059u);
  EXPECT_EQ(ID_STRING_NEXT, 33805u);
  size_t count = 0;
  const SCommandNameRow* rows = GetProgramCommandNames(&count);
  const struct {
    const char* name;
    uint32_t id;
    bool named;
  } constants[] = {
#define VX_COMMAND(name, id, flags) {#name, name, true},
#define VX_UNNAMED_COMMAND(name, id) {#name, name, false},
#include "framework/commands/command_list.h"
#undef VX_UNNAMED_COMMAND
#undef VX_COMMAND
  };
  size_t named = 0;
  for (const auto& c : constants) {
    const SCommandNameRow* row = nullptr;
    for (size_t i = 0; i < count && !row; ++i)
      if (std::string(rows[i].name) == c.name) row = &rows[i];
    if (!c.named) {
      // Left unnamed: the command table calls it by its number.
      EXPECT_EQ(row, nullptr) << c.name;
      EXPECT_EQ(LookupCommandName(c.id), nullptr) << c.name;
      continue;
    }
    ++named;
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->id, c.id) << c.name;
    EXPECT_NE(LookupCommandName(c.id), nullptr) << c.name;
  }
  EXPECT_EQ(named, count);
}

TEST_F(CommandTableTest, NamesAreFoundExactlyThenInAnyCaseAndCmdNumbersAlways) {
  EXPECT_EQ(table.FindCommandByName("id_file_open"), 3u);
  EXPECT_EQ(LookupCommandID("id_file_open"), 3u);
  EXPECT_EQ(table.FindCommandByName("Cmd_123"), 123u);  // no such command
  EXPECT_EQ(table.FindCommandByName("Cmd_"), 0u);
  EXPECT_EQ(table.FindCommandByName("Cmd_x"), 0u);
  EXPECT_EQ(table.FindCommandByName("NO_SUCH_COMMAND"), 0u);
  EXPECT_EQ(LookupCommandID("NO_SUCH_COMMAND"), 0u);
  EXPECT_EQ(LookupCommandName(12346), nullptr);
  // A command without a name is named by its number from then on.
  SShortcutDef row = {'Q', 33805, kAccelCharacter, 0};
  table.AddDefaultShortcuts(&row, 1, 0);
  EXPECT_EQ(table.GetName(33805), "Cmd_33805");
  EXPECT_EQ(table.FindCommandByName("Cmd_33805"), 33805u);
}

TEST_F(CommandTableTest, DescriptionsGivePromptAndToolTip) {
  EXPECT_EQ(table.GetPrompt(5), "Saves the active font");
  EXPECT_EQ(table.GetTooltip(5), "Save");
  EXPECT_EQ(table.GetDisplayName(5), "Save");
  // Without a text in the strings the key itself is the one line.
  SCommandDescriptionRow row = {40500, "IDSCMD_NOT_IN_THE_STRINGS"};
  table.AddDescriptions(&row, 1);
  EXPECT_EQ(table.GetPrompt(40500), "IDSCMD_NOT_IN_THE_STRINGS");
  EXPECT_EQ(table.GetTooltip(40500), "");
  std::string tip;
  table.GetTooltipWithShortcuts(5, tip);
  EXPECT_EQ(tip, "Save (Cmd-S)");
  int32_t kind = 0, resource = 0;
  ASSERT_TRUE(table.GetIcon(table.FindCommandByName("ID_AB_NEXT"), &kind, &resource));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(resource, 3010);
}

TEST_F(CommandTableTest, AMenuItemsIconIsTheResourceTheMenuDrawsWith) {
  // The paint profiles' menu gives its first item icon 1, kept by the menu
  // as resource 257; the command of that item takes the same resource.
  std::string error;
  ASSERT_EQ(vx::carbon::OpenApplicationResources(&error), noErr) << error;
  MenuRef read = GetMenu(221);
  ASSERT_TRUE(read);
  int32_t kept = 0;
  GetMenuItemIconID(read, 1, &kept);
  EXPECT_EQ(kept, 257);
  {
    LMenu menu(read);
    menu.SetCommand(1, 2);
    table.ScanMenu(nullptr, &menu, 0, true, "Profile", "");
  }
  int32_t kind = 0, resource = 0;
  ASSERT_TRUE(table.GetIcon(2, &kind, &resource));
  EXPECT_EQ(resource, 257);
  CIconHandle icon = GetCIcon(int16_t(resource));
  EXPECT_NE(icon, nullptr);
  DisposeCIcon(icon);
  vx::carbon::CloseApplicationResources();
  ResetResourceFiles();
  ResetMenuManager();
}

TEST(ShortcutTexts, ParseAndFormat) {
  struct {
    const char* text;
    uint8_t key, kind, modifiers;
    const char* formatted;
  } cases[] = {
      {"Cmd-Shift-S", 'S', kAccelCharacter, 1, "Cmd-Shift-S"},
      {"Shift-Cmd-S", 'S', kAccelCharacter, 1, "Cmd-Shift-S"},
      {"Cmd-s", 's', kAccelCharacter, 0, "Cmd-s"},
      {"Cmd-F1", 122, kAccelNamedKey, 0, "Cmd-F1"},
      {"F1", 122, kAccelNamedKey, 8, "F1"},
      {"Shift-Opt-0", '0', kAccelCharacter, 11, "Shift-Opt-0"},
      {"ctrl-h", 0, kAccelNone, 8, ""},  // modifier words are case-sensitive: "ctrl-h" names no key
      {"Cmd-", 0, kAccelNone, 0, "Cmd-"},
      {"Opt-pgdn", 121, kAccelNamedKey, 10, "Opt-PgDn"},
  };
  for (const auto& c : cases) {
    SAccelerator a = ParsedShortcut(c.text);
    EXPECT_EQ(a.kind, c.kind) << c.text;
    if (c.kind != kAccelNone) {
      EXPECT_EQ(a.key, c.key) << c.text;
    }
    EXPECT_EQ(a.modifiers, c.modifiers) << c.text;
    std::string text;
    a.Format(text);
    if (c.kind != kAccelNone || c.modifiers == 0) {
      EXPECT_EQ(text, c.formatted) << c.text;
    }
  }
  // A key outside the name table writes as its character and reads back
  // as a character shortcut.
  SAccelerator period;
  period.key = 47;
  period.kind = kAccelNamedKey;
  std::string text;
  period.Format(text);
  EXPECT_EQ(text, ".");
  EXPECT_EQ(ParsedShortcut(text.c_str()).kind, kAccelCharacter);
}

TEST(ShortcutTexts, AWindowLimitedShortcutSurvivesItsText) {
  SAcceleratorList list;
  list.AddKey('E', kAccelCharacter, 0, 1001);
  list.AddKey(109, kAccelNamedKey, 8, 0);
  list.AddKey('7', kAccelCharacter, 3, 300);
  std::string text;
  list.Format(text, " ", true);
  EXPECT_EQ(text, "Cmd-E(MDI_ID=1001) F10 Cmd-Shift-Opt-7(MDI_ID=300)");
  SAcceleratorList back;
  back.Parse(text.c_str());
  EXPECT_TRUE(back == list);
  // Without the window the texts are the bare shortcuts.
  list.Format(text, ", ", false);
  EXPECT_EQ(text, "Cmd-E, F10, Cmd-Shift-Opt-7");
}

TEST(ShortcutLists, HoldSevenWithoutCollisions) {
  SAcceleratorList list;
  list.Parse("Cmd-A Cmd-B Cmd-C Cmd-D Cmd-E Cmd-F Cmd-G Cmd-H");
  EXPECT_EQ(list.count, 7);
  SAcceleratorList other;
  other.AddKey('A', kAccelCharacter, 0, 0);
  other.AddKey('A', kAccelCharacter, 0, 0);
  other.AddKey('A', kAccelCharacter, 0, 5);  // collides with the general one
  EXPECT_EQ(other.count, 1);
  other.RemoveAt(3);
  EXPECT_EQ(other.count, 1);
  other.RemoveAt(0);
  EXPECT_EQ(other.count, 0);
}

TEST_F(CommandTableTest, GivingAShortcutAwayMovesIt) {
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_SAVE"), "Cmd-S");
  SAcceleratorList list;
  list.Parse("Cmd-S");
  table.SetAccelerators(table.FindCommandByName("ID_FILE_SAVE_ALL"), list);
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_SAVE"), "");
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_SAVE_ALL"), "Cmd-S");
  // Two window kinds may share keys; a general shortcut takes both.
  list.Parse("Cmd-S(MDI_ID=5)");
  table.SetAccelerators(5, list);
  list.Parse("Cmd-S(MDI_ID=6)");
  table.SetAccelerators(6, list);
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_SAVE"), "Cmd-S(MDI_ID=5)");
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_SAVE_AS"), "Cmd-S(MDI_ID=6)");
  list.Parse("Cmd-S");
  table.SetAccelerators(2, list);
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_SAVE"), "");
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_SAVE_AS"), "");
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_NEW"), "Cmd-S");
  // Restoring the defaults.
  table.ClearAllAccelerators(LoadDefaultShortcuts);
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_SAVE"), "Cmd-S");
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_NEW"), "Cmd-N");
  EXPECT_EQ(ShortcutsOf(table, "ID_FILE_SAVE_AS"), "Cmd-Shift-S");
}

TEST_F(CommandTableTest, TheDefaultsLoadedTwiceStayAsTheyWere) {
  size_t count = 0;
  GetDefaultShortcuts(&count);
  EXPECT_EQ(count, 113u);
  EXPECT_EQ(ShortcutsOf(table, "ID_TOOL_UNDO"), "Cmd-Z Opt-Backspace");
  EXPECT_EQ(ShortcutsOf(table, "ID_TOOL_REDO"), "Cmd-Y Cmd-Shift-Z Shift-Opt-Backspace");
  EXPECT_EQ(ShortcutsOf(table, "ID_EDIT_FIND"), "Cmd-F Cmd-Backspace");
  EXPECT_EQ(ShortcutsOf(table, "ID_AB_NEXT"), "Cmd-] .");
  EXPECT_EQ(ShortcutsOf(table, "ID_TOOLS_OPTIONS"), "F10 Cmd-,");
  EXPECT_EQ(ShortcutsOf(table, "ID_SPACE"), "Shift-F10");
  EXPECT_EQ(ShortcutsOf(table, "ID_ACTION_QUICKZOOMOUT"), "Cmd--");
}

EventRecord KeyRecord(uint16_t keyCode, uint16_t modifiers) {
  EventRecord e;
  e.what = keyDown;
  e.message = uint32_t(keyCode) << 8;
  e.modifiers = modifiers;
  return e;
}

TEST_F(CommandTableTest, KeyEventsFindTheirCommands) {
  // Key codes of the US layout: S 1, 2 19, F10 109, period 47.
  EXPECT_EQ(table.FindCommandForKey(KeyRecord(1, 0x0100), false, nullptr), 5u);
  EXPECT_EQ(table.FindCommandForKey(KeyRecord(1, 0x0300), false, nullptr), 6u);
  EXPECT_EQ(table.FindCommandForKey(KeyRecord(109, 0), false, nullptr), 27u);
  EXPECT_EQ(table.FindCommandForKey(KeyRecord(47, 0), false, nullptr), table.FindCommandByName("ID_AB_NEXT"));
  EXPECT_EQ(table.FindCommandForKey(KeyRecord(19, 0x0300), false, nullptr),
            table.FindCommandByName("ID_ACTION_CONVERTTOSPLINE"));
  EXPECT_EQ(table.FindCommandForKey(KeyRecord(1, 0x1000), false, nullptr), 0u);
  table.acceleratorsEnabled = false;
  EXPECT_EQ(table.FindCommandForKey(KeyRecord(1, 0x0100), false, nullptr), 0u);
  table.acceleratorsEnabled = true;
  // With no document window only general shortcuts apply.
  SAcceleratorList list;
  list.Parse("Cmd-S(MDI_ID=1001)");
  table.SetAccelerators(6, list);
  EXPECT_EQ(table.FindCommandForKey(KeyRecord(1, 0x0100), false, nullptr), 0u);
  // A window's own table.
  const SShortcutDef rows[] = {{'S', 700, kAccelCharacter, 0}, {109, 701, kAccelNamedKey, 8}};
  EXPECT_EQ(AFXCommands::MatchShortcutTable(1, 0x0100, rows, 2), 700u);
  EXPECT_EQ(AFXCommands::MatchShortcutTable(109, 0, rows, 2), 701u);
  EXPECT_EQ(AFXCommands::MatchShortcutTable(109, 0x0100, rows, 2), 0u);
}

TEST_F(CommandTableTest, WindowShortcutsShowWhenTheCommandHasNone) {
  const SShortcutDef rows[] = {{'Q', 40117, kAccelCharacter, 1}};
  table.AddWindowShortcuts(rows, 1);
  EXPECT_EQ(ShortcutsOf(table, "ID_NEIGHBOUR_GO"), "Cmd-Shift-Q");
  // Not in the key index (Q is key 12).
  EXPECT_EQ(table.FindCommandForKey(KeyRecord(12, 0x0300), false, nullptr), 0u);
}

}  // namespace
