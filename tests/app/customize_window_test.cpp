// The Customize window over the program's main frame: the lists it is
// handed, the command list's filter and sort, the shortcut file, user
// toolbars, menu-tree edits and drops, Reset answered No, and OK, which
// shows the edited menu and stores menus and shortcuts in the workspace
// file that the next run reads (PNGs written when VX_DIALOG_SHOTS names a
// folder).
#include "app/customize_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/afx_commands.h"
#include "framework/print_support.h"
#include "framework/settings/profile_store.h"
#include "framework/window_services.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/display/backend.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/modal_answers.h"
#include "support/model_test_util.h"
#include "toolbars/toolbar_manager.h"

namespace fs = std::filesystem;

namespace {

TEST(CustomizeTreeDrops, ThePlaceInTheRowDecides) {
  struct Case {
    int32_t y;
    bool group;
    TreeDrop drop;
  };
  // A row 18 pixels high.
  const Case cases[] = {
      {0, true, TreeDrop::kBefore},  {5, true, TreeDrop::kBefore}, {6, true, TreeDrop::kInto},
      {11, true, TreeDrop::kInto},   {12, true, TreeDrop::kAfter}, {17, true, TreeDrop::kAfter},
      {8, false, TreeDrop::kBefore}, {9, false, TreeDrop::kAfter},
  };
  for (const Case& c : cases) EXPECT_EQ(TreeDropPosition(c.y, 18, c.group), c.drop) << c.y << " " << c.group;
}

TEST(CustomizeMenuEntries, EachEntryKeepsItsOwnCopyOfTheCaption) {
  std::string caption = "Tools";
  SMenuEntry entry(caption.c_str(), 26037);
  caption[0] = 'X';
  EXPECT_STREQ(entry.Name(), "Tools");
  const char* copy = entry.SetName("Paint");
  EXPECT_STREQ(copy, "Paint");
  EXPECT_EQ(copy, entry.Name());
}

class CustomizeWindowTest : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
  }
  // The window as the Customize command builds it, run modally; `during`
  // runs inside the run, then the window ends by a click on OK, or with
  // Escape (Cancel).
  enum End { kOK, kCancel };
  void RunCustomize(const std::function<void(CCustomizeWindow&)>& during, End end = kOK, const std::string& shot = "") {
    CCustomizeWindow* window = nullptr;
    answers.Answer(shot, {}, "", 0.2, [&] {
      window = dynamic_cast<CCustomizeWindow*>(AfxOpenDialogs().empty() ? nullptr : AfxOpenDialogs().back());
      ASSERT_NE(window, nullptr);
      during(*window);
    });
    if (end == kCancel) {
      answers.Answer("", {53}, "", 0.6);
    } else {
      answers.Answer("", {}, "", 0.6, [&] {
        Rect r{};
        LPane* ok = window ? window->FindChildPane(900) : nullptr;
        ASSERT_TRUE(ok && ok->CalcPortFrameRect(r));
        Point p{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
        ok->PortToGlobalPoint(p);
        h.Click(p.h, p.v);
      });
    }
    frame->OnCustomize();
  }
  std::vector<std::string> Names(const CCustomizeWindow& w) {
    std::vector<std::string> names;
    for (const CustomizeCommandRow& row : w.CommandRows()) names.push_back(row.name);
    return names;
  }
  // The commands and texts of the items after the metrics command bar's
  // item in its menu (the View menu's Toolbars list).
  std::vector<std::pair<uint32_t, std::string>> ItemsAfterCommandBar() {
    std::vector<std::pair<uint32_t, std::string>> items;
    AFXMenu* bar = frame->GetWorkspace()->FindMenu(kMainMenuBarID);
    for (AFXPopup* p : bar ? bar->popups : std::vector<AFXPopup*>{}) {
      MenuRef menu = p->GetMenu() ? p->GetMenu()->GetMacMenuH() : nullptr;
      int32_t anchor = 0;
      for (int32_t i = 1; menu && i <= int32_t(CountMenuItems(menu)); ++i) {
        MenuCommand c = 0;
        GetMenuItemCommandID(menu, MenuItemIndex(i), &c);
        if (c == 33809) anchor = i;
        if (anchor && i > anchor) items.emplace_back(c, p->CopyItemText(i));
      }
    }
    return items;
  }
  ModalAnswers answers{h};
};

TEST_F(CustomizeWindowTest, ListsFilterSortAndCustomisationMode) {
  size_t toolbars = 0;
  std::vector<std::string> filtered, reversed;
  bool customising = false, managerCustomising = false, shortcutsOff = false;
  RunCustomize(
      [&](CCustomizeWindow& w) {
        toolbars = w.ToolbarEntries().size();
        customising = frame->customising;
        managerCustomising = AfxGetToolbarManager()->IsCustomising();
        shortcutsOff = !frame->GetCommands()->acceleratorsEnabled;
        w.SetFilter("sav");
        w.SetFilter("save");  // a refill keeps the order
        filtered = Names(w);
        w.SortCommandList(1);
        reversed = Names(w);
        w.SetMode(1);
      },
      kCancel, "customize.png");
  // The 13 standard bars (no user bar stored yet).
  EXPECT_EQ(toolbars, 13u);
  EXPECT_TRUE(customising);
  EXPECT_TRUE(managerCustomising);
  EXPECT_TRUE(shortcutsOff);
  EXPECT_FALSE(frame->customising);
  EXPECT_FALSE(AfxGetToolbarManager()->IsCustomising());
  EXPECT_TRUE(frame->GetCommands()->acceleratorsEnabled);
  ASSERT_GE(filtered.size(), 2u);
  for (std::string name : filtered) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(name.find("save"), std::string::npos) << name;
  }
  EXPECT_TRUE(std::is_sorted(filtered.begin(), filtered.end()));
  // The second sort by name reverses the order.
  EXPECT_EQ(reversed, std::vector<std::string>(filtered.rbegin(), filtered.rend()));
}

TEST_F(CustomizeWindowTest, ShortcutListExportsAndImportsBackEqual) {
  AFXCommands& commands = *frame->GetCommands();
  const uint32_t save = 5;  // ID_FILE_SAVE
  SAcceleratorList before;
  commands.GetAccelerators(save, before);
  ASSERT_GT(before.count, 0);
  const fs::path file = h.dir.path() / "Accelerators";
  bool exported = false;
  SAcceleratorList cleared, imported, afterThreeFields;
  RunCustomize(
      [&](CCustomizeWindow& w) {
        exported = w.ExportShortcuts(file.string(), nullptr);
        commands.SetAccelerators(save, SAcceleratorList());
        commands.GetAccelerators(save, cleared);
        EXPECT_TRUE(w.ImportShortcuts(file.string(), false));
        commands.GetAccelerators(save, imported);
        // Three fields: no shortcuts; a line over the limit is not read
        // on as a line of its own.
        std::istringstream three(commands.GetName(save) + "\tSave\tSaves\n" + std::string(2047, 'x') +
                                 commands.GetName(3) + "\tOpen\tOpens\tCmd-J\n");
        w.ReadShortcutList(three, false);
        commands.GetAccelerators(save, afterThreeFields);
      },
      kCancel);
  ASSERT_TRUE(exported);
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find(commands.GetName(save) + "\t"), std::string::npos);
  EXPECT_NE(text.find("\tCmd-S"), std::string::npos) << text.substr(0, 400);
  EXPECT_EQ(cleared.count, 0);
  EXPECT_TRUE(imported == before);
  EXPECT_EQ(afterThreeFields.count, 0);
  SAcceleratorList open;
  commands.GetAccelerators(3, open);
  for (int32_t i = 0; i < open.count; ++i) EXPECT_NE(open.slots[i].key, 'J');
}

TEST_F(CustomizeWindowTest, PrintedListHasItsTitleAndTheShownRows) {
  const fs::path pdf = h.dir.path() / "shortcuts.pdf";
  OSStatus status = -1;
  std::vector<CustomizeCommandRow> rows;
  RunCustomize(
      [&](CCustomizeWindow& w) {
        w.SetFilter("save");
        rows = w.CommandRows();
        PMJobSettings settings;
        settings.outputPath = pdf.string();
        status = w.PrintShortcuts(settings);
      },
      kCancel);
  ASSERT_EQ(status, 0);
  ASSERT_FALSE(rows.empty());
  const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  EXPECT_NE(text.find("Veltrax Shortcuts"), std::string::npos) << text;
  const CustomizeCommandRow* withKeys = nullptr;
  for (const CustomizeCommandRow& row : rows)
    if (!row.keys.empty() && !withKeys) withKeys = &row;
  ASSERT_NE(withKeys, nullptr);
  // A line holds the row's name (first) and its keystroke.
  std::istringstream lines(text);
  bool found = false;
  for (std::string line; std::getline(lines, line) && !found;) {
    line.erase(0, line.find_first_not_of(' '));
    found = line.rfind(withKeys->name + "  ", 0) == 0 && line.find(withKeys->keys) != std::string::npos;
  }
  EXPECT_TRUE(found) << withKeys->name << " / " << withKeys->keys << "\n" << text;
}

TEST_F(CustomizeWindowTest, UserToolbarsAreAddedRenamedListedAgainAndDeleted) {
  uint32_t first = 0;
  RunCustomize([&](CCustomizeWindow& w) {
    w.SetMode(1);
    ASSERT_TRUE(w.AddUserToolbar());
    first = w.ToolbarEntries().back().number;
    w.SelectToolbarEntry(int32_t(w.ToolbarEntries().size()) - 1);
    w.RenameSelectedToolbar("Kerning Tools");
  });
  EXPECT_EQ(first, 25951u);
  std::string title;
  ASSERT_TRUE(AfxGetToolbarManager()->GetStoredToolbarTitle(25951, &title, false));
  EXPECT_EQ(title, "Kerning Tools");
  ASSERT_NE(AfxGetToolbarManager()->FindToolbarObject(25951, 0, nullptr), nullptr);
  // OK lists the user toolbar in the View menu, below the separator after
  // the command bar's item, with the first user-toolbar command.
  std::vector<std::pair<uint32_t, std::string>> items = ItemsAfterCommandBar();
  ASSERT_GE(items.size(), 3u) << "the View menu's Toolbars list holds the command bar's item";
  EXPECT_EQ(items[1], std::make_pair(uint32_t(kFirstUserToolbarCommand), std::string("Kerning Tools")));
  EXPECT_EQ(items[2].first, uint32_t(ID_VIEW_CUSTOMIZE));
  // Opened again: the stored bar is listed; deleting it removes its record.
  bool listed = false, deletable = false;
  RunCustomize([&](CCustomizeWindow& w) {
    w.SetMode(1);
    listed = w.ToolbarEntries().back().number == 25951 && w.ToolbarEntries().back().title == "Kerning Tools";
    w.SelectToolbarEntry(int32_t(w.ToolbarEntries().size()) - 1);
    deletable = w.CanDeleteNode();
    w.DeleteSelectedToolbar();
    w.SelectToolbarEntry(0);  // a standard bar cannot be deleted
    EXPECT_FALSE(w.CanDeleteNode());
  });
  EXPECT_TRUE(listed);
  EXPECT_TRUE(deletable);
  EXPECT_FALSE(AfxGetToolbarManager()->GetStoredToolbarTitle(25951, &title, false));
  EXPECT_EQ(AfxGetToolbarManager()->FindToolbarObject(25951, 0, nullptr), nullptr);
  // The deleted bar's item is gone again.
  items = ItemsAfterCommandBar();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].first, uint32_t(ID_VIEW_CUSTOMIZE));
}

// A button enabled after it was drawn grey is drawn again in the text
// colour: the Delete button, once a user toolbar is chosen.
TEST_F(CustomizeWindowTest, AButtonEnabledAfterItWasDrawnShowsEnabled) {
  int32_t greyDark = -1, enabledDark = -1;
  RunCustomize(
      [&](CCustomizeWindow& w) {
        w.SetMode(1);
        ASSERT_TRUE(w.AddUserToolbar());
        w.SelectToolbarEntry(0);  // a standard bar: Delete disabled
        LPane* del = w.FindChildPane(kCustDeleteButton);
        ASSERT_NE(del, nullptr);
        auto darkPixels = [&] {
          UpdateAndPresent();
          Rect r{};
          EXPECT_TRUE(del->CalcPortFrameRect(r));
          Point topLeft{r.top, r.left}, bottomRight{r.bottom, r.right};
          del->PortToGlobalPoint(topLeft);
          del->PortToGlobalPoint(bottomRight);
          int32_t n = 0;
          for (int y = topLeft.v + 2; y < bottomRight.v - 2; ++y)
            for (int x = topLeft.h + 4; x < bottomRight.h - 4; ++x) n += (h.PixelAt(x, y) & 0xFF) < 0x40;
          return n;
        };
        ASSERT_FALSE(del->IsEnabled());
        greyDark = darkPixels();
        w.SelectToolbarEntry(int32_t(w.ToolbarEntries().size()) - 1);
        ASSERT_TRUE(del->IsEnabled());
        enabledDark = darkPixels();
        if (const char* shots = std::getenv("VX_DIALOG_SHOTS"))
          h.screen->Screenshot((fs::path(shots) / "customize-delete-enabled.png").string());
      },
      kCancel);
  EXPECT_EQ(greyDark, 0);
  EXPECT_GT(enabledDark, 20);
}

TEST_F(CustomizeWindowTest, UserToolbarsStopAt26000) {
  bool refused = false;
  uint32_t last = 0;
  RunCustomize([&](CCustomizeWindow& w) {
    while (w.AddUserToolbar()) last = w.HighestUserToolbar();
    refused = !w.AddUserToolbar();
  });
  EXPECT_EQ(last, kLastUserToolbar);
  EXPECT_TRUE(refused);
}

TEST_F(CustomizeWindowTest, TreeDropsAndMovesPlaceItemsWhereTheRowSays) {
  bool ownDrop = true, besideTopLevel = true;
  std::vector<std::string> texts;
  RunCustomize(
      [&](CCustomizeWindow& w) {
        AFXMenuNode* file = w.TreeRoot()->next;  // after the application menu
        ASSERT_TRUE(file && file->firstChild);
        AFXMenuNode* firstItem = file->firstChild;
        // A new group after the first item of the menu.
        w.SelectNode(firstItem);
        w.AddGroup();
        AFXMenuNode* group = w.CurrentNode();
        ASSERT_TRUE(w.IsGroup(group));
        // Upper third: before the group; middle: into it.
        ASSERT_TRUE(w.DropCommands(group, TreeDropPosition(2, 18, w.CanHoldChildren(group)), {3}));
        ASSERT_TRUE(w.DropCommands(group, TreeDropPosition(9, 18, w.CanHoldChildren(group)), {2, 5}));
        for (AFXMenuNode* n = file->firstChild; n; n = n->next) texts.push_back(n->GetText());
        texts.push_back(std::string("in:") + group->firstChild->GetText() + "," + group->firstChild->next->GetText());
        // A group dropped onto its own item, or beside a top-level item.
        ownDrop = w.MoveNode(group, group->firstChild, TreeDrop::kAfter);
        besideTopLevel = w.DropCommands(file, TreeDrop::kBefore, {2});
      },
      kCancel);
  EXPECT_FALSE(ownDrop);
  EXPECT_FALSE(besideTopLevel);
  const std::string open = frame->GetCommands()->GetDisplayName(3);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[1], open);
  EXPECT_EQ(texts[2], "New Group");
  EXPECT_EQ(texts.back(),
            "in:" + frame->GetCommands()->GetDisplayName(2) + "," + frame->GetCommands()->GetDisplayName(5));
}

TEST_F(CustomizeWindowTest, ResetAnsweredNoChangesNothing) {
  AFXCommands& commands = *frame->GetCommands();
  SAcceleratorList mine;
  mine.AddKey('J', kAccelCharacter, kAccelShift, 0);
  commands.SetAccelerators(2, mine);
  size_t rowsBefore = 0, rowsAfter = 0;
  RunCustomize(
      [&](CCustomizeWindow& w) {
        ASSERT_TRUE(w.AddUserToolbar());
        rowsBefore = w.ToolbarEntries().size();
        answers.Answer("customize-reset.png", {53}, "", 0.2);  // No
        w.Reset(true);
        rowsAfter = w.ToolbarEntries().size();
      },
      kCancel);
  SAcceleratorList now;
  commands.GetAccelerators(2, now);
  EXPECT_TRUE(now == mine);
  EXPECT_EQ(rowsAfter, rowsBefore);
  EXPECT_NE(AfxGetToolbarManager()->FindToolbarObject(25951, 0, nullptr), nullptr);
}

TEST_F(CustomizeWindowTest, OkShowsTheEditedMenuAndAShortcutSavedReloadedAndUsedSendsItsCommand) {
  AFXCommands& commands = *frame->GetCommands();
  const uint32_t newFont = 2;
  std::string groupText;
  RunCustomize([&](CCustomizeWindow& w) {
    AFXMenuNode* file = w.TreeRoot()->next;
    w.SelectNode(file->firstChild);
    w.AddGroup();
    w.RenameCurrentNode("Kerning Extras");
    groupText = w.CurrentNode()->GetText();
    // Ctrl+Shift+K for New, as the shortcut editor's OK stores it.
    SAcceleratorList keys;
    keys.AddKey('K', kAccelCharacter, kAccelShift, 0);
    commands.SetAccelerators(newFont, keys);
  });
  EXPECT_EQ(groupText, "Kerning Extras");
  // The shown menu holds the group; the workspace file the group and the
  // shortcut.
  AFXMenu* bar = frame->GetWorkspace()->FindMenu(kMainMenuBarID);
  ASSERT_NE(bar, nullptr);
  bool shown = false;
  for (AFXPopup* p : bar->popups)
    for (int32_t i = 1; p->GetMenu() && i <= int32_t(CountMenuItems(p->GetMenu()->GetMacMenuH())); ++i)
      shown = shown || p->CopyItemText(i) == "Kerning Extras";
  EXPECT_TRUE(shown);
  const std::string text = ReadAll(frame->CurrentWorkspaceFile());
  EXPECT_NE(text.find("Kerning Extras"), std::string::npos);
  EXPECT_NE(text.find("Cmd-Shift-K"), std::string::npos);
  // Read back in place of defaults; the keys then make a new font.
  commands.ClearAllAccelerators(nullptr);
  std::string error;
  ASSERT_TRUE(frame->LoadWorkspace(frame->CurrentWorkspaceFile(), &error)) << error;
  SAcceleratorList reloaded;
  commands.GetAccelerators(newFont, reloaded);
  ASSERT_EQ(reloaded.count, 1);
  const int32_t fonts = TheFontList().Count();
  h.Key(40, vx::display::kCmdKey | vx::display::kShiftKey);
  h.Run();
  EXPECT_EQ(TheFontList().Count(), fonts + 1);
}

// A row of the command list dragged by the mouse onto a bar, then onto a
// group of the menu tree: the bar gets a button for the command, the group
// an item. Each drag is input the running window takes in one step.
TEST_F(CustomizeWindowTest, CommandsDraggedFromTheListLandOnABarAndInTheTree) {
  using vx::display::InputEvent;
  CCustomizeWindow* w = nullptr;
  CToolbarObject* bar = nullptr;
  AFXMenuNode* group = nullptr;
  uint32_t dragged = 0;
  std::vector<int32_t> barCommands;
  std::string groupChild;
  auto drag = [&](Point to) {
    // The first row, selected, pressed and dragged.
    w->CommandList().SetItemState(0, kLCLCSelected, kLCLCSelected);
    LCustomListCtrl* list = w->CommandList().GetList();
    Rect cell{};
    list->GetSubItemRect(0, 1, cell);
    Point from{int16_t((cell.top + cell.bottom) / 2), int16_t(cell.left + 10)};
    list->PortToGlobalPoint(from);
    h.Mouse(InputEvent::kMouseDown, from.h, from.v);
    h.Mouse(InputEvent::kMouseMove, from.h + 8, from.v + 8);
    h.Mouse(InputEvent::kMouseMove, to.h, to.v);
    h.Mouse(InputEvent::kMouseUp, to.h, to.v);
  };
  answers.Answer("", {}, "", 0.2, [&] {
    w = dynamic_cast<CCustomizeWindow*>(AfxOpenDialogs().back());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->AddUserToolbar());
    w->SetFilter("save");
  });
  answers.Answer("", {}, "", 0.3, [&] {
    ASSERT_FALSE(w->CommandRows().empty());
    dragged = w->CommandRows().front().id;
    bar = AfxGetToolbarManager()->FindToolbarObject(25951, 0, nullptr);
    ASSERT_TRUE(bar && bar->GetContainer());
    const Rect wb = bar->GetContainer()->windowBounds;
    drag(Point{int16_t((wb.top + wb.bottom) / 2), int16_t((wb.left + wb.right) / 2)});
  });
  answers.Answer("customize-drag.png", {}, "", 0.4, [&] {
    for (const CToolbarItem& item : bar->items) barCommands.push_back(item.command);
    // The tree: a new group of the File menu, dropped in its middle.
    w->SelectNode(w->TreeRoot()->next->firstChild);
    w->AddGroup();
    group = w->CurrentNode();
    HTREEITEM target = nullptr;
    for (HTREEITEM item : w->MenuTree().GetTreePane()->AllItems())
      if (w->MenuTree().GetItemText(item) == "New Group") target = item;
    ASSERT_NE(target, nullptr);
    Rect row{};
    ASSERT_TRUE(w->MenuTree().GetTreePane()->GetItemRect(target, &row));
    Point intoGroup{int16_t((row.top + row.bottom) / 2), int16_t(row.left + 40)};
    w->MenuTree().GetTreePane()->PortToGlobalPoint(intoGroup);
    drag(intoGroup);
  });
  answers.Answer("", {53}, "", 0.5, [&] {
    if (group && group->firstChild) groupChild = group->firstChild->GetText();
  });
  frame->OnCustomize();
  EXPECT_EQ(barCommands, std::vector<int32_t>{int32_t(dragged)});
  EXPECT_EQ(groupChild, frame->GetCommands()->GetDisplayName(dragged));
}

// Rows of the menu tree moved by the mouse: a press that moves drags the
// row ('CstT') and the drop puts it where the row under the mouse says; a
// press without a move only selects; a drag near the bottom edge scrolls
// the tree. While something is dragged over the tree the drop
// place is marked, never beside a top-level item.
TEST_F(CustomizeWindowTest, TreeRowsDraggedByTheMouseMoveWhereTheyAreDropped) {
  using vx::display::InputEvent;
  CCustomizeWindow* w = nullptr;
  AFXMenuNode *file = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
  std::vector<AFXMenuNode*> afterClick, afterDrag, afterScroll;
  bool editOpen = false;
  AFXMenuNode* clickedCurrent = nullptr;
  std::vector<std::pair<AFXMenuNode*, TreeDrop>> marks;
  SPoint32 scrolled{};
  auto children = [&] {
    std::vector<AFXMenuNode*> out;
    for (AFXMenuNode* n = file->firstChild; n; n = n->next) out.push_back(n);
    return out;
  };
  // A point of the node's row, `dy` pixels below its top, global.
  auto rowPoint = [&](AFXMenuNode* node, int dy) {
    LTreeControlTable* tree = w->MenuTree().GetTreePane();
    Rect row{};
    EXPECT_TRUE(tree->GetItemRect(w->ItemOfNode(node), &row)) << node->GetText();
    Point p{int16_t(row.top + dy), int16_t(row.left + 60)};
    tree->PortToGlobalPoint(p);
    return p;
  };
  auto portOf = [&](Point global) {
    w->MenuTree().GetTreePane()->GlobalToPortPoint(global);
    return global;
  };
  answers.Answer("", {}, "", 0.2, [&] {
    w = dynamic_cast<CCustomizeWindow*>(AfxOpenDialogs().back());
    ASSERT_NE(w, nullptr);
    file = w->TreeRoot()->next;
    ASSERT_TRUE(file && file->firstChild && file->firstChild->next && file->firstChild->next->next);
    a = file->firstChild, b = a->next, c = b->next;
    ASSERT_TRUE(file->next && file->next->firstChild);
    w->SelectNode(file->next->firstChild);  // opens the Edit menu
    w->SelectNode(a);                       // and the File menu
    // The mark: before c on its upper part, none beside the top-level
    // File, into File in its middle; gone when hidden.
    const Point fileTop = rowPoint(file, 1), fileMiddle = rowPoint(file, 9);
    for (Point p : {fileTop, fileMiddle}) {
      w->TrackTreeDrag(portOf(p));
      marks.emplace_back(w->DropMarkNode(), w->DropMarkPosition());
    }
    w->HideDropMark();
  });
  // Once the window is drawn again: the line before c.
  answers.Answer("", {}, "", 0.22, [&] {
    w->TrackTreeDrag(portOf(rowPoint(c, 1)));
    marks.emplace_back(w->DropMarkNode(), w->DropMarkPosition());
  });
  // The line as drawn; then hidden.
  answers.Answer("customize-drop-mark.png", {}, "", 0.25, [&] {
    w->HideDropMark();
    marks.emplace_back(w->DropMarkNode(), w->DropMarkPosition());
    // A press and release on b: selected, nothing moves.
    const Point onB = rowPoint(b, 9);
    h.Mouse(InputEvent::kMouseDown, onB.h, onB.v);
    h.Mouse(InputEvent::kMouseUp, onB.h, onB.v);
  });
  answers.Answer("", {}, "", 0.3, [&] {
    clickedCurrent = w->CurrentNode();
    afterClick = children();
    // a pressed, moved and let go on the lower part of c's row: after c.
    const Point from = rowPoint(a, 9), to = rowPoint(c, 16);
    h.Mouse(InputEvent::kMouseDown, from.h, from.v);
    h.Mouse(InputEvent::kMouseMove, from.h + 6, from.v + 6);
    h.Mouse(InputEvent::kMouseMove, to.h, to.v);
    h.Mouse(InputEvent::kMouseUp, to.h, to.v);
  });
  answers.Answer("customize-tree-drag.png", {}, "", 0.4, [&] {
    afterDrag = children();
    editOpen = w->ItemOfNode(file->next)->IsExpanded();
    // b dragged to the tree's bottom edge: the tree scrolls.
    LTreeControlTable* tree = w->MenuTree().GetTreePane();
    Rect frame{};
    ASSERT_TRUE(tree->CalcRevealedRect(frame));
    Point edge{int16_t(frame.bottom - 4), int16_t(frame.left + 60)};
    tree->PortToGlobalPoint(edge);
    const Point from = rowPoint(b, 9);
    h.Mouse(InputEvent::kMouseDown, from.h, from.v);
    h.Mouse(InputEvent::kMouseMove, from.h + 6, from.v + 6);
    h.Mouse(InputEvent::kMouseMove, edge.h, edge.v);
    h.Mouse(InputEvent::kMouseUp, edge.h, edge.v);
  });
  answers.Answer("", {53}, "", 0.5, [&] {
    w->MenuTree().GetTreePane()->GetScrollPosition(scrolled);
    afterScroll = children();
  });
  frame->OnCustomize();
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(marks[0], std::make_pair(static_cast<AFXMenuNode*>(nullptr), TreeDrop::kNone));
  EXPECT_EQ(marks[1], std::make_pair(file, TreeDrop::kInto));
  EXPECT_EQ(marks[2], std::make_pair(c, TreeDrop::kBefore));
  EXPECT_EQ(marks[3], std::make_pair(static_cast<AFXMenuNode*>(nullptr), TreeDrop::kNone));
  EXPECT_EQ(clickedCurrent, b);
  ASSERT_GE(afterClick.size(), 3u);
  EXPECT_EQ(afterClick[0], a);
  ASSERT_GE(afterDrag.size(), 3u);
  EXPECT_EQ(std::vector<AFXMenuNode*>(afterDrag.begin(), afterDrag.begin() + 3), (std::vector<AFXMenuNode*>{b, c, a}));
  EXPECT_TRUE(editOpen);  // the rebuilt tree keeps its open groups open
  // Dropped on a row that came into view below: b left its place.
  EXPECT_GT(scrolled.v, 0);
  ASSERT_GE(afterScroll.size(), 3u);
  EXPECT_EQ(afterScroll[0], c);
  EXPECT_NE(std::find(afterScroll.begin() + 2, afterScroll.end(), b), afterScroll.end());
}

// A row dragged to the tree's bottom edge and held there still keeps the
// tree scrolling until the button goes up.
TEST_F(CustomizeWindowTest, ARowHeldStillAtTheTreesEdgeKeepsScrolling) {
  using vx::display::InputEvent;
  CCustomizeWindow* w = nullptr;
  SPoint32 scrolled{};
  int32_t rowHeight = 0;
  static AppHarness* harness;
  static Point edge;
  harness = &h;
  answers.Answer("", {}, "", 0.2, [&] {
    w = dynamic_cast<CCustomizeWindow*>(AfxOpenDialogs().back());
    ASSERT_NE(w, nullptr);
    AFXMenuNode* file = w->TreeRoot()->next;
    ASSERT_TRUE(file && file->firstChild && file->next && file->next->firstChild);
    w->SelectNode(file->next->firstChild);  // the Edit and File menus open
    w->SelectNode(file->firstChild);
    LTreeControlTable* tree = w->MenuTree().GetTreePane();
    rowHeight = tree->GetRowHeight(1);
    Rect frame{}, row{};
    ASSERT_TRUE(tree->CalcRevealedRect(frame));
    ASSERT_TRUE(tree->GetItemRect(w->ItemOfNode(file->firstChild), &row));
    Point from{int16_t(row.top + 9), int16_t(row.left + 60)};
    edge = Point{int16_t(frame.bottom - 4), int16_t(frame.left + 60)};
    tree->PortToGlobalPoint(from);
    tree->PortToGlobalPoint(edge);
    h.Mouse(InputEvent::kMouseDown, from.h, from.v);
    h.Mouse(InputEvent::kMouseMove, from.h + 6, from.v + 6);
    h.Mouse(InputEvent::kMouseMove, edge.h, edge.v);
    // Held still for 0.4 seconds, then let go.
    EventLoopTimerRef release = nullptr;
    InstallEventLoopTimer(
        GetMainEventLoop(), 0.4, 0,
        [](EventLoopTimerRef timer, void*) {
          harness->Mouse(InputEvent::kMouseUp, edge.h, edge.v);
          RemoveEventLoopTimer(timer);
        },
        nullptr, &release);
  });
  answers.Answer("", {53}, "", 0.9, [&] { w->MenuTree().GetTreePane()->GetScrollPosition(scrolled); });
  frame->OnCustomize();
  ASSERT_GT(rowHeight, 0);
  EXPECT_GE(scrolled.v, 4 * rowHeight);
}

}  // namespace
