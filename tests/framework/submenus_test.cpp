// Dynamic submenus and contextual menus: adding to full, most-recent-first
// and plain lists; inline lists that stop at the first unrelated item;
// submenu lists that make their own submenu; the stored list; the registry;
// a contextual menu chosen and dismissed by keys.
#include "framework/submenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/windows.h"
#include "framework/workspace.h"
#include "platform/kit/l_menu.h"
#include "support/app_harness.h"
#include "support/temp_dir.h"

namespace {

class TextList : public AFXSubMenuList {
 public:
  TextList(uint32_t first, uint32_t last, uint32_t anchor, const char* section, bool isInline, bool mostRecentFirst,
           int32_t keepAtEnd = 0)
      : AFXSubMenuList(first, last, anchor, section, isInline, keepAtEnd, false, 0), mru_(mostRecentFirst) {}
  bool IsMostRecentFirst() const override { return mru_; }
  std::string MakeItemTitle(const std::string& text) const override { return "<" + text + ">"; }
  bool HandleCommand(uint32_t command) override {
    if (!OwnsCommand(command)) return false;
    handled.push_back(command);
    return true;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < GetCount(); ++i) out.push_back(GetEntry(i).text);
    return out;
  }
  std::vector<uint32_t> handled;

 private:
  bool mru_;
};

using Texts = std::vector<std::string>;

std::vector<std::string> MenuTexts(MenuRef m) {
  std::vector<std::string> out;
  for (UInt16 i = 1; i <= CountMenuItems(m); ++i) out.push_back(GetMenuItemText(m, i));
  return out;
}

TEST(SubMenuLists, AddKeepsOneOfEachText) {
  TextList plain(500, 504, 499, nullptr, true, false);
  for (const char* t : {"a", "b", "", "c", "A", "d", "e"}) plain.Add(t, 0, false, false);
  EXPECT_EQ(plain.Texts(), (Texts{"b", "c", "d", "e"}));  // full: the first drops off
  TextList recent(500, 504, 499, nullptr, true, true);
  for (const char* t : {"a", "b", "c", "B", "d", "e"}) recent.Add(t, 0, false, false);
  EXPECT_EQ(recent.Texts(), (Texts{"e", "d", "b", "c"}));  // B moved b to the front
  recent.Add("x", 7, true, false);
  recent.Add("other text", 7, true, false);  // the same data
  EXPECT_EQ(recent.Texts(), (Texts{"x", "e", "d", "b"}));
  // The registry hands commands to the list that owns them.
  EXPECT_TRUE(IsSubMenuCommand(502));
  EXPECT_FALSE(IsSubMenuCommand(504));
  EXPECT_TRUE(DispatchSubMenuCommand(503));
  EXPECT_EQ(plain.handled, (std::vector<uint32_t>{503}));
}

class SubMenuMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMenuManager();
    bar = new LMenuBar;
    file = new LMenu(3000, "File");
    file->InsertCommand("Open", 3, 0);
    file->InsertCommand("Unrelated", 77, 1);
    file->InsertCommand("-", 0, 2);
    file->InsertCommand("Recent", 499, 3);
    file->InsertCommand("Quit", 10, 4);
    bar->InstallMenu(file, 0);
  }
  void TearDown() override {
    delete bar;
    ResetMenuManager();
  }
  LMenuBar* bar = nullptr;
  LMenu* file = nullptr;
};

TEST_F(SubMenuMenusTest, InlineListsReplaceOnlyTheirOwnItems) {
  // The list stands after "Unrelated" and before the separator (keepAtEnd
  // counts back from the anchor "Recent").
  TextList list(500, 503, 499, nullptr, true, true, 2);
  list.Add("one", 0, false, false);
  list.Add("two", 0, false, false);
  list.Rebuild();
  EXPECT_EQ(MenuTexts(file->GetMacMenuH()), (Texts{"Open", "Unrelated", "<two>", "<one>", "-", "Recent", "Quit"}));
  list.Add("three", 0, false, false);
  list.Rebuild();
  EXPECT_EQ(MenuTexts(file->GetMacMenuH()),
            (Texts{"Open", "Unrelated", "<three>", "<two>", "<one>", "-", "Recent", "Quit"}));
  list.RemoveFromMenu();
  EXPECT_EQ(MenuTexts(file->GetMacMenuH()), (Texts{"Open", "Unrelated", "-", "Recent", "Quit"}));
}

TEST_F(SubMenuMenusTest, SubmenuListsHangFromTheirAnchorAndAreStored) {
  TempDir dir;
  CAppPreferences prefs(dir.path() / "settings.plist");
  {
    TextList list(500, 504, 499, "Recent Test", false, true);
    list.Add("/fonts/a.otf", 0, false, false);
    list.Add("/fonts/b.otf", 0, false, false);
    list.Rebuild();
    MenuRef sub = nullptr;
    ASSERT_EQ(GetMenuItemHierarchicalMenu(file->GetMacMenuH(), 4, &sub), noErr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(GetMenuID(sub), 19000);
    EXPECT_EQ(MenuTexts(sub), (Texts{"</fonts/b.otf>", "</fonts/a.otf>"}));
    MenuCommand c = 0;
    GetMenuItemCommandID(sub, 2, &c);
    EXPECT_EQ(c, 501u);
    EXPECT_TRUE(list.IsAnchorCommand(499));
  }
  CProfileStore& store = prefs.GetProfileStore();
  EXPECT_EQ(store.GetInt("Recent Test", "Count", 0), 4);  // the capacity
  EXPECT_STREQ(store.GetString("Recent Test", "Item000", "").c_str(), "/fonts/b.otf");
  EXPECT_STREQ(store.GetString("Recent Test", "Item003", "x").c_str(), "");
  // A new list reads them back on its first rebuild.
  TextList again(500, 504, 499, "Recent Test", false, true);
  again.Rebuild();
  EXPECT_EQ(again.Texts(), (Texts{"/fonts/b.otf", "/fonts/a.otf"}));
}

// Enables Cut and Copy.
class ContextFrame : public AFXMainFrameWnd {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kMsgCommandState + 12 || message == kMsgCommandState + 13) {
      reinterpret_cast<CCmdUI*>(l)->Enable(true);
      return 1;
    }
    return AFXMainFrameWnd::WindowProc(message, w, l);
  }
};

class Obeyer : public LCommander {
 public:
  std::vector<CommandT> obeyed;
  bool ObeyCommand(CommandT command, void*) override {
    obeyed.push_back(command);
    return true;
  }
};

class ExitNotedDoc : public AFXMDIWindow {
 public:
  using AFXMDIWindow::AFXMDIWindow;
  int exits = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == WM_EXITMENULOOP) ++exits;
    return AFXMDIWindow::WindowProc(message, w, l);
  }
};

TEST(ContextualMenus, AChoiceGoesToTheCommanderAndADismissalToNoOne) {
  AppHarness h;
  ASSERT_TRUE(h.Open(800, 600));
  {
    AFXCommands commands;
    commands.LoadTables();
    WORKSPACE ws;
    WORKSPACE_HEADER header;
    WORKSPACE::Reset(header);
    std::istringstream in(
        "IDR_CONTEXT_TEXT MENU\nBEGIN\n\tPOPUP \"Text\"\n\tBEGIN\n"
        "\t\tMENUITEM \"Cut\",\t\t\tID_EDIT_CUT\n\t\tMENUITEM \"Copy\",\t\t\tID_EDIT_COPY\n\tEND\nEND\n");
    ASSERT_TRUE(ws.ReadFile(header, in));
    ContextFrame frame;
    h.Start(&frame);
    auto* doc = new ExitNotedDoc(&frame);
    doc->CreateMDI("Doc", 0x10000000u, rectDefault, &frame, 1001);
    h.Run();
    Obeyer obeyer;
    AFXContextualMenusMixIn menus;
    AFXPopup* popup = ws.FindMenu(26033)->GetPopup(0, true);
    Point where = {200, 300};
    h.Key(125);  // Down: the first item
    h.Key(125);  // the second
    h.Key(36);   // Return
    EXPECT_EQ(menus.ShowMenu(popup->menu, where, &obeyer, true), 13);
    EXPECT_EQ(obeyer.obeyed, (std::vector<CommandT>{13}));
    EXPECT_EQ(doc->exits, 1);
    h.Key(53);  // Escape
    EXPECT_EQ(menus.ShowMenuRef(popup->menu->GetMacMenuH(), where, &obeyer, true), 0);
    EXPECT_EQ(obeyer.obeyed.size(), 1u);
    EXPECT_EQ(doc->exits, 2);
    // A menu that is no popup of the workspace is not shown.
    LMenu stray(3999, "Stray");
    EXPECT_EQ(menus.ShowMenuRef(stray.GetMacMenuH(), where, &obeyer, true), 0);
    EXPECT_EQ(doc->exits, 2);
    // By its ID alone a menu comes from a 'MENU' resource, which the
    // workspace's popups are not: nothing is shown.
    EXPECT_EQ(menus.ShowMenuById(popup->menuID, where, &obeyer), 0);
    EXPECT_EQ(doc->exits, 2);
    doc->DestroyWindow();  // a frame window deletes itself
    h.Finish();
  }
  h.Close();
}

}  // namespace
