// Every command a window answers has a way in: an item of a menu, a button
// of a bar, a key, or a control of a dialog's layout. The test opens the
// windows a person works in (the font window, a glyph window with each of
// its tools, the metrics window and the panels that open with them), asks
// every live window which commands it answers, and looks for each one in
// the workspace's menus, bars and keys, the default shortcuts, the code
// editor's keys and the dialog layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "controls/editor/crystal_text_view.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/commands/command_names.h"
#include "framework/shortcuts.h"
#include "framework/windows.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "platform/kit/l_menu.h"
#include "programs/window_parts.h"
#include "support/app_harness.h"
#include "support/system_fonts.h"
#include "windows/glyphwindow/tool.h"

namespace {

// Commands answered without a way in of their own, by reason. A command
// given a way in leaves this table (the test says so).
struct WITHOUTWAYIN {
  const char* reason;
  // Adjacent string literals join with nothing between them, so a piece continued on the next line
  // has to end in a blank. Without it "ID_WS_13 " and "ID_WS_14" would fuse into one word that
  // excuses neither command.
  const char* names;  // blank-separated
};
// The names are compared as text with what LookupCommandName returns for an answered id, so the
// spelling has to match that table exactly.
constexpr WITHOUTWAYIN kWithoutWayIn[] = {
    {"the same bar as Drawing (ID_TOOLBARS_DRAW), an older name kept for scripts", "ID_TOOLBARS_TOOLS"},
    {"an item of a list the program fills as it runs: the Workspaces menu, one per saved workspace",
     "ID_WS_1 ID_WS_2 ID_WS_3 ID_WS_4 ID_WS_5 ID_WS_6 ID_WS_7 ID_WS_8 ID_WS_9 ID_WS_10 ID_WS_11 ID_WS_12 ID_WS_13 "
     "ID_WS_14 ID_WS_16"},
    {"an item of the Toolbars menu, one per bar the person made in Customize",
     "ID_VIEW_USER_TOOLBAR1 ID_VIEW_USER_TOOLBAR2 ID_VIEW_USER_TOOLBAR3 ID_VIEW_USER_TOOLBAR4 ID_VIEW_USER_TOOLBAR5 "
     "ID_VIEW_USER_TOOLBAR6 ID_VIEW_USER_TOOLBAR7 ID_VIEW_USER_TOOLBAR8 ID_VIEW_USER_TOOLBAR9 ID_VIEW_USER_TOOLBAR10"},
    {"a status bar field, answered for its display, not run",
     "ID_INDICATOR_UNICODE ID_INDICATOR_GLYPHNAME ID_INDICATOR_HINTS ID_INDICATOR_NTTE ID_INDICATOR_MACROFILENAME "
     "ID_STATUS_POSITION_X ID_STATUS_POSITION_Y ID_STATUS_NODE_X ID_STATUS_NODE_Y"},
    {"the font window's older name of Deselect (ID_EDIT_DESELECT: Edit > Deselect, Ctrl+U), run by the same rule",
     "ID_FC_UNSELECT"},
    {"the glyph window's second id of an Edit menu command, answered by the same code: Edit > Cut, Copy, Paste, "
     "Delete, Select All and Copy Glyph reach it under their own id; scripts send this one",
     "ID_ACTION_DELETE ID_ACTION_CUT ID_ACTION_COPY ID_ACTION_PASTE ID_ACTION_SELECTALL ID_EDIT_COPYGLYPH"},
    {"a nudge of the glyph window: the arrow keys (with Shift the Shift10 step, with Ctrl 100 units) run the current "
     "tool's nudge themselves; scripts send this id",
     "ID_ACTION_SHIFT_LEFT ID_ACTION_SHIFT_RIGHT ID_ACTION_SHIFT_UP ID_ACTION_SHIFT_DOWN ID_ACTION_SHIFT_LEFT10 "
     "ID_ACTION_SHIFT_RIGHT_10 ID_ACTION_SHIFT_UP_10 ID_ACTION_SHIFT_DOWN_10"},
    {"an identifier of the tools' range that the edit, bitmap, envelope and morph tools report enabled, as they "
     "report every identifier they do not know (the bitmap tool: while the image's scales differ); no tool runs "
     "anything for it",
     "ID_BITMAPMENU_SET100SCALE ID_NODE_NORMALIZE ID_NODE_CONVERTOCOMPONENT"},
    {"in the range of tool commands the glyph window hands to its current tool, but run by no tool: the TrueType "
     "tool has no ring commands (its menus and bar name none), and a way in would do nothing",
     "ID_TTH_RING_ON_GRID ID_TTH_DIAGONAL_RING ID_TTH_ALIGN_TO_RING ID_TTH_RING ID_TTHDEFAULT_AUTOINSTRUCINGBYRINGS"},
    {"enabled but without an action of its own (the main window, the fonts panel): an item would do nothing",
     "ID_WINDOW_MANAGER ID_IKV ID_HELP_INDEX ID_FONTS_VIEW"},
    {"the document-tabs flag: menus show its mark but keep it greyed; only the command sent as a message flips it",
     "ID_VIEW_MDI_TABS"},
    {"an item of the metrics window's View and Options pop-ups (its bottom bar, filled in code)",
     "ID_EXPAND_COMMAND ID_PREVIEW_EXPANDKERNING ID_OTS_MEASUREMENT ID_OTS_SHOWKERNING ID_SHOWBAR_COMMAND "
     "ID_DEPENDANT_CLASS ID_DEPENDANT_EXCEPTION ID_DEPENDANT_LOCKED ID_DEPENDANT_OFF"},
    {"answered by the classes panel, which does nothing for it: the name of a group of the panel's commands, with "
     "no action of its own",
     "ID_COLLECT_VIEW ID_CLASS_SELECT_MENU ID_CLASSES_MENU"},
    {"an item of the OpenType preview's View and Size pull-downs (its bar, filled in code)",
     "ID_SIZE_AUTO ID_SIZE_24 ID_SIZE_36 ID_SIZE_48 ID_SIZE_72 ID_SIZE_128 ID_SIZE_256 ID_SIZE_96 ID_OTS_FLIP "
     "ID_SIZE_CUSTOM ID_OTS_HFLIP ID_OTS_VERTICAL"},
    {"sent by the OpenType panel's own Macros menu button, which lists the OpenType macros", "ID_OT_MACRO"},
};

// Splits at any run of white space, so leading, trailing and doubled blanks yield no empty words,
// and a repeated word is kept once.
std::set<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::set<std::string> words;
  for (std::string word; in >> word;) words.insert(word);
  return words;
}

// Stripping the carriage return lets a file with CRLF line ends still match "@ACCELERATORS"
// exactly. For "  ITEM x" followed by a carriage return, from is 2 and the last kept character is
// at 7, so 7 + 1 - 2 = 6 characters remain: "ITEM x". A blank line gives an empty string.
std::string Trimmed(const std::string& line) {
  const size_t from = line.find_first_not_of(" \t\r");
  if (from == std::string::npos) return "";
  return line.substr(from, line.find_last_not_of(" \t\r") + 1 - from);
}

// The commands of the workspace file's menu items, bar buttons and items,
// and its keys.
void AddWorkspaceCommands(std::set<uint32_t>& reached) {
  std::ifstream in(vx::ApplicationDataDir() / "workspaces" / "VX5.rc");
  // ASSERT_TRUE leaves just this helper, which must return void for it to compile. The test itself
  // goes on, so an unreadable file also shows up as a long list of missing commands.
  ASSERT_TRUE(in.good());
  // Never set back to false: from the "@ACCELERATORS" line to the end of the file, the first word
  // of a line is taken as the command name.
  bool keys = false;
  for (std::string raw; std::getline(in, raw);) {
    const std::string line = Trimmed(raw);
    if (line == "@ACCELERATORS") keys = true;
    std::istringstream words(line);
    std::string first;
    words >> first;
    std::string name;
    if (keys) {
      name = first;
    } else if (first == "MENUITEM" || first == "BUTTON" || first == "ITEM") {
      // A label may hold blanks and commas, so the name is looked for after the last quote, or
      // after the keyword if there is no quote. With the rest ",ID_X" the comma is cut off and
      // ID_X stays. With ", ID_X" the first word is just the comma, cutting it leaves nothing, and
      // the next word is read instead.
      const size_t quote = line.rfind('"');
      std::istringstream rest(quote == std::string::npos ? line.substr(first.size()) : line.substr(quote + 1));
      rest >> name;
      if (!name.empty() && name[0] == ',') name.erase(0, 1);
      if (name.empty()) rest >> name;
    }
    // An id of 0 counts as no command, which drops lines that gave no name.
    if (const uint32_t id = name.empty() ? 0 : LookupCommandID(name)) reached.insert(id);
  }
}

// The commands of a menu and its submenus.
void AddMenuCommands(MenuRef menu, std::set<uint32_t>& reached, int depth = 0) {
  // A null menu ends the branch of an item without a submenu. The depth limit keeps the recursion
  // finite should a submenu lead back to one of its parents; depths 0 to 8 are read.
  if (!menu || depth > 8) return;
  // Menu Manager items are numbered from 1, so the count itself is the last valid item.
  for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
    MenuCommand command = 0;
    if (GetMenuItemCommandID(menu, item, &command) == noErr && command) reached.insert(uint32_t(command));
    MenuRef submenu = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, item, &submenu) == noErr) AddMenuCommands(submenu, reached, depth + 1);
  }
}

// The commands the dialog layouts' controls send.
void AddLayoutCommands(std::set<uint32_t>& reached) {
  for (const auto& entry : std::filesystem::directory_iterator(vx::ApplicationDataDir() / "layouts")) {
    std::ifstream in(entry.path());
    // One line may hold several controls, so the search resumes after each hit. The 8 is the
    // length of "message=", and strtoul stops at the first character that is no digit:
    // "message=123 x" gives 123.
    for (std::string line; std::getline(in, line);)
      for (size_t at = line.find("message="); at != std::string::npos; at = line.find("message=", at + 1))
        reached.insert(uint32_t(std::strtoul(line.c_str() + at + 8, nullptr, 10)));
  }
}

class CommandReach : public MainFrameTestWith<FMAIN> {
 protected:
  // The window parts are registered between the resets and the base SetUp: a reset after the
  // registration could wipe it, and the main frame is to start with the parts in place.
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    ResetToolMakers();
    RegisterWindowParts();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  // The frame is taken down first, while the tables it was set up with still stand; the resets
  // then keep this test's entries from the next one.
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetToolMakers();
    ResetFontList();
  }

  // Adds each command a live window answers, with the window's class.
  void Collect(const std::set<uint32_t>& ids) {
    for (AFXHost* host : AfxLiveHosts())
      for (uint32_t id : ids) {
        // Answering a message may close windows, so the host is checked again before each send.
        // The break gives up the rest of the ids for this host and goes on with the next one.
        if (!AfxIsLiveHost(host)) break;
        bool on = false, usesMark = false;
        uint16_t mark = 0;
        unsigned char text[256] = {};
        // Built anew for each question, so that no state or text set by one answer carries over to
        // the next.
        CCmdUI ui(id, &on, &usesMark, &mark, text);
        // The low byte of the result tells whether the host answered. The enabled state in "on" is
        // not looked at, so a command that is answered but greyed counts as well.
        if (host->SendMessage(kMsgCommandState | id, id, reinterpret_cast<LPARAM>(&ui)) & 0xFF)
          handled[id].insert(typeid(*host).name());
      }
  }

  // Keyed by command id and filled up over all calls of Collect: one answer from one window at any
  // stage is enough for a command to need a way in.
  std::map<uint32_t, std::set<std::string>> handled;
};

TEST_F(CommandReach, EveryAnsweredCommandHasAWayIn) {
  std::set<uint32_t> ids;
  for (auto table : {GetProgramCommandNames, GetStandardCommandNames}) {
    size_t n = 0;
    const SCommandNameRow* rows = table(&n);
    // The id is combined with the message number in its low 16 bits, so larger ids cannot be asked
    // for. An id listed in both tables is asked once.
    for (size_t i = 0; i < n; ++i)
      if (rows[i].id < 0x10000) ids.insert(rows[i].id);
  }
  ASSERT_EQ(frame->OpenDocument(kDejaVuSansFile, 1, -1), 1);
  h.Run();
  FONT* font = TheFontList().GetFont(0);
  int index = -1;
  font->FindGlyphByName("g", &index, 0);
  frame->OpenGlyphWindow(WPARAM(index), 0);
  h.Run();
  frame->SendMessage(kMsgCommand | ID_NEW_METRICS, 0, 0);
  h.Run();
  // Asked before the tools are switched, with the font, glyph and metrics windows open.
  Collect(ids);
  AFXHost* glyph = nullptr;
  // The name typeid gives is decorated differently by different compilers, so the class is found
  // by a part of its name.
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (std::string(typeid(*w).name()).find("FGEDIT") != std::string::npos) glyph = w;
  ASSERT_NE(glyph, nullptr);
  // What the glyph window answers depends on its current tool, so the question is repeated for
  // each one. Going back to the edit tool first starts each tool from the same state instead of
  // from the tool before it.
  for (uint32_t tool : {ID_TOOL_ERASE, ID_TOOL_CONTOUR, ID_TOOL_METER, ID_TOOL_DRAW, ID_OPER_REVERSECONTOURS,
                        ID_OPER_SETNEWSTARTPOINT, ID_OPER_HINTING, ID_OPER_TRANSFORM, ID_OPER_TRUETYPE, ID_OPER_MORPH,
                        ID_OPER_BITMAP, ID_ACTION_WARP, ID_OPER_CURVE, ID_OPER_SET}) {
    glyph->SendMessage(kMsgCommand | ID_TOOL_EDIT, ID_TOOL_EDIT, 0);
    h.Run();
    glyph->SendMessage(kMsgCommand | tool, tool, 0);
    h.Run();
    Collect(ids);
  }

  // The ways in are gathered from the files first and then from the running program; a command
  // found in several places counts once.
  std::set<uint32_t> reached;
  AddWorkspaceCommands(reached);
  AddLayoutCommands(reached);
  // The menu bar as it stands, with the items the program adds as it runs
  // (the workspaces, the user's bars, the manual).
  if (LMenuBar* bar = LMenuBar::GetCurrentMenuBar())
    for (LMenu* menu = nullptr; bar->FindNextMenu(menu);) AddMenuCommands(menu->GetMacMenuH(), reached);
  size_t count = 0;
  const SShortcutDef* keys = GetDefaultShortcuts(&count);
  for (size_t i = 0; i < count; ++i) reached.insert(keys[i].command);
  for (const CrystalKeyBinding& k : CrystalKeyTable()) reached.insert(k.command);

  std::map<std::string, std::string> excused;
  for (const WITHOUTWAYIN& row : kWithoutWayIn)
    for (const std::string& name : Words(row.names)) excused[name] = row.reason;
  // Both lists are filled over the whole loop, so one run names all the commands to look at.
  std::string missing, given;
  for (const auto& [id, classes] : handled) {
    // A command without a name appears as its decimal number.
    const char* name = LookupCommandName(id);
    const std::string text = name ? name : std::to_string(id);
    const bool excuse = excused.count(text) != 0;
    // Reached and excused, or neither, is a failure; the other two cases pass. If ID_HELP_INDEX
    // got a menu item, it would land in "given" until its name leaves the table.
    if (reached.count(id)) {
      if (excuse) given += " " + text;
    } else if (!excuse) {
      // An entry of handled is created by inserting a class, so the set has at least one; the
      // first in sorted order stands for the rest.
      missing += " " + text + " (" + *classes.begin() + ")";
    }
  }
  EXPECT_EQ(missing, "") << "answered by a window, in no menu, bar or key";
  EXPECT_EQ(given, "") << "have a way in now: take them out of kWithoutWayIn";
}

}  // namespace
