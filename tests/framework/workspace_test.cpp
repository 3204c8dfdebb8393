// Workspace files and the menu model: the default workspace read, written
// and read again into an equal model with an identical second text; the
// keyword rules; quoted titles and ampersands; the language and version
// lines; shortcuts, BARS, panels and toolbar blocks; the limits that keep a
// hostile file small; menu IDs that never meet reserved or used ones;
// switching menu bars; the category scan; the editing tree.
#include "framework/workspace.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "framework/application.h"
#include "platform/byte_order.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"
#include "toolbars/toolbar_manager.h"

namespace {

std::string DefaultWorkspaceText() { return ReadAll(vx::ApplicationDataDir() / "workspaces" / "VX5.rc"); }

// The model as text, independent of the menu IDs a read gave out.
std::string DumpPopup(const AFXMenu& bar, const AFXPopup& p, int depth) {
  std::string out(size_t(depth), ' ');
  out += "[" + p.GetTitle() + "]\n";
  MenuRef m = p.menu->GetMacMenuH();
  for (UInt16 i = 1; i <= CountMenuItems(m); ++i) {
    MenuID sub = 0;
    GetMenuItemHierarchicalID(m, i, &sub);
    if (sub) {
      const AFXPopup* child = bar.FindPopup(sub);
      out += child && child != &p ? DumpPopup(bar, *child, depth + 1) : "?\n";
      continue;
    }
    MenuCommand c = 0;
    GetMenuItemCommandID(m, i, &c);
    out += std::string(size_t(depth + 1), ' ') + GetMenuItemText(m, i) + "=" + std::to_string(c) + "\n";
  }
  return out;
}

std::string DumpWorkspace(const WORKSPACE& ws) {
  std::string out;
  for (const AFXMenu* bar : ws.menuBars) {
    out += "MENU " + std::to_string(bar->GetID()) + "\n";
    for (const AFXPopup* p : bar->popups)
      if (!p->IsSubmenu()) out += DumpPopup(*bar, *p, 1);
  }
  for (int i = 0; i < 4; ++i) out += std::to_string(ws.GetBarValue(i)) + " ";
  return out;
}

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMenuManager();
    commands.LoadTables();
    WORKSPACE::Reset(header);
  }
  void TearDown() override {
    ws.reset();
    ResetMenuManager();
  }
  bool Read(const std::string& text) {
    std::istringstream in(text);
    return ws->ReadFile(header, in);
  }
  std::string Write() {
    std::ostringstream out;
    EXPECT_TRUE(ws->WriteFile(header, out));
    return out.str();
  }
  AFXPopup* Popup(int32_t bar, int32_t n) { return ws->menuBars[size_t(bar)]->GetPopup(n, false); }
  std::string ItemText(AFXPopup* p, int i) { return GetMenuItemText(p->menu->GetMacMenuH(), MenuItemIndex(i)); }

  AFXCommands commands;
  std::unique_ptr<WORKSPACE> ws = std::make_unique<WORKSPACE>();
  WORKSPACE_HEADER header;
};

TEST_F(WorkspaceTest, TheDefaultWorkspaceNamesOnlyKnownCommandsAndMenuBars) {
  // Every name a MENU line or a MENUITEM line gives is a known identifier.
  std::istringstream lines(DefaultWorkspaceText());
  std::string line;
  int items = 0, bars = 0;
  while (std::getline(lines, line)) {
    size_t after = 0;
    int32_t k = WorkspaceKeyword(line, &after);
    if (k == 5) {  // MENU
      ++bars;
      std::string name = line.substr(0, line.find(' '));
      EXPECT_EQ(name.rfind("IDR_", 0), 0u) << line;
      EXPECT_NE(commands.FindCommandByName(name.c_str()), 0u) << line;
    } else if (k == 4 && line.find('"') != std::string::npos) {  // MENUITEM with a command
      ++items;
      std::string name = line.substr(line.rfind('\t') + 1);
      // Command names begin ID_, or CG_ID_ for the few the class wizard
      // named (the output panel's toggle); a command the names table leaves
      // unnamed is "Cmd_" and its number (the hinting tool's pixel sizes);
      // the Toolbars items of bars without a command of their own name the
      // bar (IDR_, IDD_), whose number toggles it; the hint replacement
      // tool's commands keep the control names they were given (IDC_).
      const bool numbered = name.rfind("Cmd_", 0) == 0;
      const bool bar = name.rfind("IDR_", 0) == 0 || name.rfind("IDD_TOOLBAR_", 0) == 0;
      const bool control = name.rfind("IDC_", 0) == 0;
      EXPECT_TRUE(name.rfind("ID_", 0) == 0 || name.rfind("CG_ID_", 0) == 0 || numbered || bar || control) << line;
      EXPECT_NE(numbered ? commands.FindCommandByName(name.c_str()) : LookupCommandID(name), 0u) << line;
      if (numbered) {
        EXPECT_EQ(LookupCommandName(commands.FindCommandByName(name.c_str())), nullptr) << line;
      }
    }
  }
  // The main bar, the tools menu, the menus of the component, envelope,
  // sketch, background image, interpolation, morph, hint replacement,
  // measurement, start point and TrueType hinting tools (two) and 22
  // contextual menus.
  EXPECT_EQ(bars, 35);
  EXPECT_GT(items, 250);
  ASSERT_TRUE(Read(DefaultWorkspaceText()));
  EXPECT_NE(ws->FindMenu(26059), nullptr);
  EXPECT_NE(ws->FindMenu(26106), nullptr);
  EXPECT_NE(ws->FindMenu(26095), nullptr);
  EXPECT_NE(ws->FindMenu(26097), nullptr);
  EXPECT_NE(ws->FindMenu(26093), nullptr);
  EXPECT_NE(ws->FindMenu(26099), nullptr);
  EXPECT_NE(ws->FindMenu(26108), nullptr);
  EXPECT_NE(ws->FindMenu(26109), nullptr);
  for (uint32_t id = 26013; id <= 26034; ++id) EXPECT_NE(ws->FindMenu(int32_t(id)), nullptr) << id;
}

TEST_F(WorkspaceTest, ReadWriteReadGivesTheSameModelAndText) {
  ASSERT_TRUE(Read(DefaultWorkspaceText()));
  std::string model = DumpWorkspace(*ws);
  std::string first = Write();
  EXPECT_EQ(first.rfind("WORKSPACE_VERSION 5002\rWORKSPACE_LANGUAGE en\r\r", 0), 0u);
  ws = std::make_unique<WORKSPACE>();
  WORKSPACE::Reset(header);
  ASSERT_TRUE(Read(first));
  EXPECT_EQ(DumpWorkspace(*ws), model);
  EXPECT_EQ(Write(), first);
  // The shortcuts are the defaults.
  AFXCommands defaults;
  defaults.LoadTables();
  for (int32_t i = 0; i < defaults.GetCommandCount(); ++i) {
    CCommand* d = defaults.GetCommandAt(i);
    SAcceleratorList mine;
    commands.GetAccelerators(d->id, mine);
    std::string a, b;
    d->accelerators.Format(a, " ", true);
    mine.Format(b, " ", true);
    EXPECT_EQ(a, b) << d->GetName();
  }
}

TEST(WorkspaceKeywords, FollowTheTableOrderAndWordEdges) {
  struct {
    const char* line;
    int32_t keyword;
    const char* after;
  } cases[] = {
      {"\t\tMENUITEM \"Save\",\t\t\tID_FILE_SAVE", 4, "\"Save\",\t\t\tID_FILE_SAVE"},
      {"\tMENUITEM \"Fit END here\", ID_ZOOM_FIT", 2, "here\", ID_ZOOM_FIT"},  // END inside quotes counts
      {"MENUITEM \"http://x\", ID_X", 0, ""},                                  // "//" anywhere
      {"IDR_MAINFRAME MENU", 5, ""},
      {"MENUITEMS MENU", 5, ""},  // MENUITEMS is no keyword; MENU after it is
      {"BEGINNING", -1, ""},
      {"BARS 1, 2, 3, 4", 13, "1, 2, 3, 4"},
      {"\tSEPARATOR", 6, ""},
      {"", -1, ""},
  };
  for (const auto& c : cases) {
    size_t after = 0;
    std::string line = c.line;
    EXPECT_EQ(WorkspaceKeyword(line, &after), c.keyword) << c.line;
    if (c.keyword > 0 && *c.after) {
      EXPECT_EQ(line.substr(after), c.after) << c.line;
    }
  }
}

TEST_F(WorkspaceTest, TitlesAndItemTextsDropTheirMnemonicAmpersand) {
  ASSERT_TRUE(
      Read("IDR_MAINFRAME MENU\nBEGIN\n\tPOPUP \"Fonts &&& Glyphs\"\n\tBEGIN\n"
           "\t\tMENUITEM \"A&B\",\t\t\tID_FILE_NEW\n\t\tMENUITEM \"Tom &&& Jerry\",\t\t\tID_FILE_OPEN\n"
           "\t\tMENUITEM \"Orphan\",\n\t\tMENUITEM SEPARATOR\n\t\tPOPUP \"&Sub\"\n\t\tBEGIN\n"
           "\t\t\tMENUITEM \"Deep\",\t\t\tNO_SUCH_NAME\n\t\tEND\n\tEND\nEND\n"));
  ASSERT_EQ(ws->GetMenuCount(), 1);
  AFXPopup* top = Popup(0, 0);
  EXPECT_EQ(top->GetTitle(), "Fonts && Glyphs");
  EXPECT_EQ(ItemText(top, 1), "AB");
  EXPECT_EQ(ItemText(top, 2), "Tom && Jerry");
  MenuCommand c = 1;
  GetMenuItemCommandID(top->menu->GetMacMenuH(), 3, &c);
  EXPECT_EQ(c, 0u);  // no command name
  EXPECT_TRUE(IsMenuItemSeparator(top->menu->GetMacMenuH(), 4));
  EXPECT_EQ(ItemText(top, 5), "Sub");
  EXPECT_EQ(top->submenuCount, 1);
  AFXPopup* sub = Popup(0, 1);
  EXPECT_TRUE(sub->IsSubmenu());
  EXPECT_EQ(sub->GetTitle(), "Sub");
  GetMenuItemCommandID(sub->menu->GetMacMenuH(), 1, &c);
  EXPECT_EQ(c, 0u);
  // A title with one ampersand writes it doubled and reads it back.
  std::string text = Write();
  EXPECT_NE(text.find("POPUP \"Fonts &&& Glyphs\""), std::string::npos);
  ws = std::make_unique<WORKSPACE>();
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(Popup(0, 0)->GetTitle(), "Fonts && Glyphs");
}

TEST_F(WorkspaceTest, ALanguageOfAnotherLocalisationStopsTheRead) {
  EXPECT_FALSE(
      Read("IDR_EDIT MENU\nBEGIN\n\tPOPUP \"E\"\n\tBEGIN\n\tEND\nEND\nWORKSPACE_LANGUAGE fr\n"
           "IDR_ZOOM MENU\nBEGIN\nEND\n"));
  EXPECT_NE(ws->FindMenu(26041), nullptr);
  EXPECT_EQ(ws->FindMenu(26117), nullptr);
  // ReadMenus takes the language over instead.
  std::istringstream in("WORKSPACE_VERSION 5002\nWORKSPACE_LANGUAGE fr\nIDR_ZOOM MENU\nBEGIN\nEND\n");
  EXPECT_FALSE(ws->ReadMenus(header, in));  // the stream is used up
  EXPECT_STREQ(header.language, "fr");
  EXPECT_EQ(header.version, 5002);
  EXPECT_NE(ws->FindMenu(26117), nullptr);
}

TEST_F(WorkspaceTest, ShortcutLinesSetRemoveOrAreIgnored) {
  ASSERT_TRUE(
      Read("@ACCELERATORS\nBEGIN\n\tID_FILE_SAVE\tsave\tSaves\n\tID_FILE_NEW\tnew\t\tF5 Cmd-Shift-N\n"
           "\tNOT_A_COMMAND\tx\ty\tCmd-K\n\tID_FILE_OPEN\tonly two fields\n"
           "\tID_FILE_CLOSE\tclose\t\tCmd-W(MDI_ID=1001)\nEND\n"));
  SAcceleratorList list;
  EXPECT_EQ(commands.GetAccelerators(5, list), 0);
  ASSERT_EQ(commands.GetAccelerators(2, list), 2);
  std::string text;
  list.Format(text, " ", true);
  EXPECT_EQ(text, "F5 Cmd-Shift-N");
  // Cmd-Shift-N moved away from the nodes view.
  EXPECT_EQ(commands.GetAccelerators(commands.FindCommandByName("ID_TOOL_NODES"), list), 0);
  EXPECT_EQ(commands.GetAccelerators(3, list), 1);  // Cmd-O stays
  ASSERT_EQ(commands.GetAccelerators(4, list), 1);
  EXPECT_EQ(list.slots[0].window, 1001);
  // The window kind is written in decimal and read back.
  std::string written = Write();
  EXPECT_NE(written.find("\tID_FILE_CLOSE\tclose\tCloses the active window\tCmd-W(MDI_ID=1001)\r"), std::string::npos);
  EXPECT_NE(written.find("\tID_FILE_SAVE\tsave\tSaves the active font\t\r"), std::string::npos);
  commands.ClearAllAccelerators(nullptr);
  ASSERT_TRUE(Read(written));
  ASSERT_EQ(commands.GetAccelerators(4, list), 1);
  EXPECT_EQ(list.slots[0].window, 1001);
}

TEST_F(WorkspaceTest, MenuBarsWithoutNamesAndBarValues) {
  std::srand(7);
  ASSERT_TRUE(Read(" MENU\nBEGIN\nEND\nBARS 1, 2, 3, 4\n"));
  ASSERT_EQ(ws->GetMenuCount(), 1);
  EXPECT_GE(ws->menuBars[0]->GetID(), 1);
  EXPECT_LE(ws->menuBars[0]->GetID(), 9999);
  EXPECT_EQ(DumpWorkspace(*ws).substr(DumpWorkspace(*ws).size() - 8), "1 2 3 4 ");
  ASSERT_TRUE(Read("BARS 9, 9, 9, 9, 9\nBARS 7\n"));
  EXPECT_EQ(ws->GetBarValue(0), 7);
  EXPECT_EQ(ws->GetBarValue(1), 2);
}

TEST_F(WorkspaceTest, ToolbarBlocksAreBuiltOnlyForVersion5002) {
  CToolbarManager manager(1);
  AfxSetToolbarServices(&manager);
  const std::string block =
      "IDR_ZOOM TOOLBAR \"&Zoom\"\nBAR_TYPE 6\nBAR_POSITION 10, 20, 70000, 40\nBAR_DOCK_STATE 36\nBEGIN\n"
      "\tBUTTON ID_TOOL_ZOOMIN\n\tSEPARATOR\n\tSEPARATOR\n\tMENUITEM ID_ZOOM_COMMAND\n\tITEM ID_ZOOM_COMBO_\nEND\n";
  ASSERT_TRUE(Read("WORKSPACE_VERSION 5000\n" + block));
  EXPECT_EQ(ws->GetToolbarCount(), 0);
  ASSERT_TRUE(Read("WORKSPACE_VERSION 5002\n" + block));
  ASSERT_EQ(ws->GetToolbarCount(), 1);
  CToolbarObject* bar = ws->FindToolbar(26117);
  ASSERT_NE(bar, nullptr);
  const AFXToolbarBlock& d = bar->GetDescription();
  EXPECT_EQ(d.title, "Zoom");
  EXPECT_EQ(d.flags, 6);
  // BAR_TYPE gives the options; the bar may float and dock as every
  // workspace bar, shown ones with 0x1000.
  EXPECT_EQ(bar->type, 4563u);
  EXPECT_FALSE(bar->customisable);
  EXPECT_TRUE(bar->freeResizeable);
  EXPECT_TRUE(bar->thirdFlag);
  EXPECT_EQ(d.position[2], 70000 & 0xFFFF);
  EXPECT_EQ(bar->GetDockSide(), 4);
  EXPECT_TRUE(bar->IsShown());
  ASSERT_EQ(d.items.size(), 3u);
  EXPECT_EQ(d.items[0].kind, -1);
  EXPECT_EQ(d.items[0].h, 3);
  EXPECT_EQ(d.items[1].kind, -2);
  EXPECT_EQ(d.items[1].h, 3 + 24);  // bare SEPARATOR lines add nothing
  EXPECT_EQ(d.items[2].kind, 256);
  ws->Clear();
  EXPECT_EQ(manager.GetToolbarCount(), 0);
  AfxSetToolbarServices(nullptr);
}

TEST_F(WorkspaceTest, StoredToolbarsAndPanelsAreWrittenAndReadBack) {
  TempDir dir;
  AFXApplication app(dir.path() / "settings.plist");
  CProfileStore& store = app.GetProfileStore();
  std::vector<uint8_t> record(268 + 2 * 32, 0);
  const std::string title = "Zoom";
  record[0] = uint8_t(title.size());
  std::copy(title.begin(), title.end(), record.begin() + 1);
  vx::PutU32BE(&record[256], 26117);
  vx::PutU16BE(&record[264], 1);
  vx::PutU32BE(&record[268], uint32_t(-1));
  vx::PutU32BE(&record[272], 32851);
  vx::PutU32BE(&record[300], uint32_t(-2));
  vx::PutU32BE(&record[304], 33650);
  vx::PutU32BE(&record[312], 1);  // a separator before it
  store.WriteBinary("Toolbars:Default", "26117", record.data(), uint32_t(record.size()));
  store.WriteInt("General", "LayersPosX", 40);
  store.WriteInt("AFXWindowPos", "Glyph", 12);
  std::string text = Write();
  EXPECT_NE(text.find("BARS 0, 0, 0, 0\r\rIDR_ZOOM TOOLBAR \"Zoom\"\rBEGIN\r\tBUTTON ID_TOOL_ZOOMIN\r"
                      "\tSEPARATOR\r\tMENUITEM ID_ZOOM_COMMAND\rEND\r"),
            std::string::npos)
      << text.substr(0, 400);
  EXPECT_NE(text.find("@PANELS\rBEGIN\r\tPropertiesPosX 0\r\tPropertiesPosY 0\r\tPropertiesState 0\r"
                      "\tLayersPosX 40\r"),
            std::string::npos);
  EXPECT_NE(text.find("@DOCKING_PANELS\rBEGIN\r\tGlyph 12\rEND\r"), std::string::npos);
  store.WriteInt("General", "LayersPosX", 0);
  store.WriteInt("AFXWindowPos", "Glyph", 0);
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(store.GetInt("General", "LayersPosX", 0), 40);
  EXPECT_EQ(store.GetInt("AFXWindowPos", "Glyph", 0), 12);
}

TEST_F(WorkspaceTest, AnOverlongLineIsDroppedWhole) {
  // The tail of a long line must not read as an END that closes the menu.
  std::string longItem = "\t\tMENUITEM \"" + std::string(260, 'x') + " END \",\t\t\tID_FILE_NEW\n";
  ASSERT_TRUE(Read("IDR_EDIT MENU\nBEGIN\n\tPOPUP \"E\"\n\tBEGIN\n" + longItem +
                   "\t\tMENUITEM \"After\",\t\t\tID_FILE_OPEN\n\tEND\nEND\n"));
  ASSERT_EQ(ws->GetMenuCount(), 1);
  AFXPopup* p = Popup(0, 0);
  ASSERT_EQ(p->itemCount, 1);
  EXPECT_EQ(ItemText(p, 1), "After");
}

TEST_F(WorkspaceTest, NestingPopupsAndItemsAreBounded) {
  std::string text = "IDR_EDIT MENU\nBEGIN\n";
  for (int i = 0; i < 40; ++i) text += "POPUP \"P" + std::to_string(i) + "\"\nBEGIN\n";
  text += "MENUITEM \"Deepest\",\t\t\tID_FILE_NEW\n";
  for (int i = 0; i < 40; ++i) text += "END\n";
  text += "END\nIDR_ZOOM MENU\nBEGIN\nPOPUP \"Z\"\nBEGIN\n";
  for (int i = 0; i < 2000; ++i) text += "MENUITEM \"i\",\t\t\tID_FILE_NEW\n";
  text += "END\nEND\n";
  ASSERT_TRUE(Read(text));
  ASSERT_EQ(ws->GetMenuCount(), 2);
  EXPECT_LE(ws->menuBars[0]->GetCount(), kWorkspaceMaxDepth);
  EXPECT_EQ(Popup(1, 0)->itemCount, kWorkspaceMaxItems);
  // The same file read again gives the same bounded model.
  ws = std::make_unique<WORKSPACE>();
  ASSERT_TRUE(Read(text));
}

TEST_F(WorkspaceTest, TextsThatAreNotUtf8AreReadAsMacRoman) {
  ASSERT_TRUE(
      Read("IDR_EDIT MENU\nBEGIN\n\tPOPUP \"Caf\x8E\"\n\tBEGIN\n\t\tMENUITEM \"\xA5 Bullet\",\t\t\tID_FILE_NEW\n"
           "\tEND\nEND\n"));
  EXPECT_EQ(Popup(0, 0)->GetTitle(), "Caf\xC3\xA9");
  EXPECT_EQ(ItemText(Popup(0, 0), 1), "\xE2\x80\xA2 Bullet");
}

TEST_F(WorkspaceTest, SwitchingToAnUnknownMenuBarKeepsTheShownOne) {
  ASSERT_TRUE(Read(DefaultWorkspaceText()));
  ws->SwitchMenuBar(26059);
  LMenuBar* shown = LMenuBar::GetCurrentMenuBar();
  ASSERT_NE(shown, nullptr);
  EXPECT_THROW(ws->SwitchMenuBar(4242), int32_t);
  EXPECT_EQ(LMenuBar::GetCurrentMenuBar(), shown);
  EXPECT_EQ(ws->GetShownMenuBar()->GetMenuBarID(), 26059);
  // Switching again to the same bar gives the same categories.
  ws->SwitchMenuBar(26059);
  ASSERT_EQ(commands.GetCategoryCount(), 11);  // nine menus
  EXPECT_STREQ(commands.GetCategoryName(0), "\x14");
  EXPECT_STREQ(commands.GetCategoryName(1), "File");
  EXPECT_STREQ(commands.GetCategoryName(9), "Other Commands");
  EXPECT_STREQ(commands.GetCategoryName(10), "All Commands");
  CCommand* zoom = commands.FindCommand(commands.FindCommandByName("ID_ZOOM_50"));
  EXPECT_EQ(zoom->category, 3);
  EXPECT_EQ(zoom->menuPath, "View > Zoom > 50%");
  EXPECT_EQ(zoom->menuText, "Zoom 50%");
  CCommand* save = commands.FindCommand(5);
  EXPECT_EQ(save->menuPath, "File > Save");
  EXPECT_EQ(save->menuText, "");
  std::vector<std::pair<std::string, uint32_t>> list;
  commands.FillCommandList(1, list, "save", false);
  std::set<uint32_t> ids;
  for (auto& e : list) ids.insert(e.second);
  EXPECT_EQ(ids, (std::set<uint32_t>{5, 6, 33003}));
  // Category n lists documented commands found in no menu; n + 1 all.
  commands.FillCommandList(9, list, nullptr, false);
  for (auto& e : list) EXPECT_EQ(commands.FindCommand(e.second)->category, -1) << e.first;
  int32_t others = int32_t(list.size());
  EXPECT_GT(others, 0);
  EXPECT_GT(commands.FillCommandList(10, list, nullptr, false), others);
  // Each item shows one shortcut, as typed here.
  AFXPopup* file = ws->FindMenu(26059)->GetPopup(1, true);
  MenuRef m = file->menu->GetMacMenuH();
  SInt16 saveItem = file->menu->IndexFromCommand(5);
  EXPECT_EQ(GetMenuItemShortcutText(m, MenuItemIndex(saveItem)), "Ctrl+S");
  EXPECT_EQ(GetMenuItemShortcutText(m, MenuItemIndex(file->menu->IndexFromCommand(6))), "Ctrl+Shift+S");
  ws->Clear();
  EXPECT_EQ(LMenuBar::GetCurrentMenuBar(), nullptr);
}

TEST_F(WorkspaceTest, MenuIDsSkipReservedAndUsedOnesAndAreReused) {
  // A menu of the menu manager that is not the workspace's.
  MenuRef foreign = nullptr;
  CreateNewMenu(3001, 0, &foreign);
  ::InsertMenu(foreign, kInsertHierarchicalMenu);
  std::string text = "IDR_EDIT MENU\nBEGIN\n";
  for (int i = 0; i < 40; ++i) text += "\tPOPUP \"P\"\n\tBEGIN\n\tEND\n";
  text += "END\n";
  std::set<int16_t> seen;
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(Read(text));
    for (const AFXMenu* bar : ws->menuBars)
      for (const AFXPopup* p : bar->popups) {
        EXPECT_FALSE(AfxIsReservedMenuID(p->GetMenuID()));
        EXPECT_NE(p->GetMenuID(), 3001);
        EXPECT_TRUE(seen.insert(p->GetMenuID()).second) << p->GetMenuID();  // no two alike
      }
    seen.clear();
  }
  // Freed IDs come back: after a clear the same file gets the same IDs.
  ws->Clear();
  ASSERT_TRUE(Read(text));
  int16_t first = ws->menuBars[0]->GetPopup(0, false)->GetMenuID();
  ws->Clear();
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(ws->menuBars[0]->GetPopup(0, false)->GetMenuID(), first);
  EXPECT_EQ(first, 3000);
  for (int16_t id : {int16_t(128), int16_t(9999), int16_t(12345), int16_t(19000), int16_t(32000)})
    EXPECT_TRUE(AfxIsReservedMenuID(id));
  DeleteMenu(3001);
  DisposeMenu(foreign);
}

TEST_F(WorkspaceTest, PopupsOfABarAndTheEditingTree) {
  ASSERT_TRUE(
      Read("IDR_EDIT MENU\nBEGIN\n\tPOPUP APPLE_MENU\n\tBEGIN\n\t\tMENUITEM \"About\",\t\t\tID_APP_ABOUT\n"
           "\tEND\n\tPOPUP \"File\"\n\tBEGIN\n\t\tPOPUP \"Recent\"\n\t\tBEGIN\n"
           "\t\t\tMENUITEM \"none\",\t\t\tID_FILE_MRU_FILE1\n\t\tEND\n\t\tMENUITEM SEPARATOR\n"
           "\t\tMENUITEM \"Close\",\t\t\tID_FILE_CLOSE\n\tEND\n\tPOPUP \"Edit\"\n\tBEGIN\n\tEND\nEND\n"));
  AFXMenu* bar = ws->menuBars[0];
  EXPECT_EQ(bar->GetPopup(0, false)->GetMenuID(), kApplicationMenuID);
  EXPECT_EQ(bar->GetPopup(2, true)->GetTitle(), "Edit");
  EXPECT_EQ(bar->GetPopup(3, true), nullptr);
  AFXMenuNode* tree = BuildMenuTree(bar);
  ASSERT_NE(tree, nullptr);
  EXPECT_STREQ(tree->GetText(), "Veltrax");
  AFXMenuNode* fileNode = tree->next;
  EXPECT_STREQ(fileNode->firstChild->GetText(), "Recent");
  EXPECT_EQ(fileNode->firstChild->firstChild->command, 57616);
  // A node that begins with a dash is a separator; the application name
  // makes the application menu again.
  fileNode->firstChild->next->SetText("-- anything");
  std::unique_ptr<AFXMenu> rebuilt(BuildMenuBar(26041, tree));
  EXPECT_EQ(rebuilt->GetPopup(0, true)->GetMenuID(), kApplicationMenuID);
  EXPECT_EQ(rebuilt->GetPopup(0, true)->GetTitle(), kAppleMenuTitle);
  AFXPopup* rebuiltFile = rebuilt->GetPopup(1, true);
  EXPECT_TRUE(IsMenuItemSeparator(rebuiltFile->menu->GetMacMenuH(), 2));
  EXPECT_TRUE(rebuilt->GetPopup(2, false)->IsSubmenu());
  EXPECT_FALSE(AfxIsReservedMenuID(rebuiltFile->GetMenuID()));
  // Moving a run of siblings as one chain.
  AFXMenuNode* a = fileNode->firstChild;
  AFXMenuNode* c = a->next->next;
  EXPECT_EQ(c->DetachRange(tree), nullptr);  // not a sibling run
  EXPECT_EQ(c->DetachRange(a), c);
  EXPECT_EQ(fileNode->firstChild, nullptr);
  EXPECT_FALSE(a->parent);
  EXPECT_EQ(fileNode->AppendChild(a), a);
  EXPECT_EQ(c->parent, fileNode);
  for (AFXMenuNode* n = tree; n;) {
    AFXMenuNode* next = n->next;
    n->DeleteTree();
    delete n;
    n = next;
  }
  // Deleting a plain item keeps the submenu count; the submenu's item not.
  AFXPopup* file = bar->GetPopup(1, true);
  file->DeleteItem(3);
  EXPECT_EQ(file->submenuCount, 1);
  file->DeleteItem(1);
  EXPECT_EQ(file->submenuCount, 0);
  EXPECT_EQ(file->itemCount, 1);
}

}  // namespace
