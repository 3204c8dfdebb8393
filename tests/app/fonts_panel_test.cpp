// The fonts panel's tree: groups by family (newest group on top, fonts of
// an open group newest first), the texts of fonts and windows, selection,
// regrouping, a group closed font by font with a cancelled question
// keeping its font, and the tree after a font was closed.
#include "app/fonts_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/fmain.h"
#include "app/fonts_panel_window.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/macro_registry.h"
#include "framework/window_messages.h"
#include "framework/workspace.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_commander.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/frame_recorders.h"
#include "support/open_menu_look.h"
#include "support/pane_points.h"
#include "support/test_document_window.h"

namespace {

// A test document window of a kind over an open font.
TestDocumentWindow* OpenWindow(FMAIN* frame, int32_t kind, int32_t font, const char* text, Rect place) {
  auto* window = new TestDocumentWindow(frame, kind);
  window->fontIndex = font;
  window->CreateMDI(text, 0x10000000u, place, frame, kDocumentWindowID);
  return window;
}

class FontsPanel : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    RegisterTestDocumentWindows();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
  }
  FONT* Add(const char* name, const char* family, const char* file = nullptr) {
    auto* font = new FONT(1);
    if (name) StrAssign(&font->info.font_name, name);
    if (family) StrAssign(&font->info.family_name, family);
    const std::string path = file ? (h.dir.path() / file).string() : "";
    TheFontList().AddFont(font, file ? path.c_str() : nullptr);
    if (file) StrAssign(&font->filePath, path.c_str());
    return font;
  }
  // The tree as "group: font, font | group: ...".
  static std::string Shape(const CFontsDlg& panel) {
    std::string out;
    for (const auto& group : panel.Roots()) {
      if (!out.empty()) out += " | ";
      out += group->text + ":";
      for (const auto& font : group->children) out += " " + font->text + "=" + std::to_string(font->data);
    }
    return out;
  }
};

TEST_F(FontsPanel, TheTreeGroupsByFamilyNewestFirst) {
  Add("A-Regular", "Alpha", "a.kzd");
  Add("B-Regular", "Beta");
  Add("A-Bold", "Alpha");
  Add(nullptr, nullptr);
  CFontsDlg panel(frame.get());
  panel.Rebuild();
  EXPECT_EQ(Shape(panel), "---: ---=3 | Beta: B-Regular=1 | Alpha: A-Bold=2 A-Regular [a.kzd]=0");
  EXPECT_EQ(panel.totalText, "Total fonts: 4");
  // Selection: a font, a group.
  panel.SelectFontItem(2);
  EXPECT_EQ(panel.GetSelectedFontIndex(), 2);
  panel.selected = panel.Roots()[1].get();
  EXPECT_EQ(panel.GetSelectedFontIndex(), -1);
  // By preferred family the bold face leaves its group.
  StrAssign(&TheFontList().GetFont(2)->info.pref_family_name, "Alpha Display");
  panel.SetGroupingMode(1);
  EXPECT_EQ(Shape(panel), "---: ---=3 | Alpha Display: A-Bold=2 | Beta: B-Regular=1 | Alpha: A-Regular [a.kzd]=0");
}

TEST_F(FontsPanel, WindowItemsNameTheGlyphOrTheMetricsText) {
  Add("One", "Family");
  auto* metrics = OpenWindow(frame.get(), kMetricsWindowKind, 0, "abcdefghijklmnopqrstu", Rect{40, 40, 300, 300});
  // A character across the 17th byte is left out whole.
  auto* accented =
      OpenWindow(frame.get(), kMetricsWindowKind, 0, "abcdefghijklmnop\xc3\xa9rstu", Rect{40, 40, 300, 300});
  auto* glyph = OpenWindow(frame.get(), kGlyphWindowKind, 0, "g", Rect{40, 40, 300, 300});
  CFontsDlg panel(frame.get());
  panel.Rebuild();
  ASSERT_EQ(panel.Roots().size(), 1u);
  const auto& windows = panel.Roots()[0]->children.at(0)->children;
  ASSERT_EQ(windows.size(), 3u);
  std::vector<std::string> texts = {windows[0]->text, windows[1]->text, windows[2]->text};
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"[abcdefghijklmnop...]", "[abcdefghijklmnopq...]", "[empty]"}));
  accented->DestroyWindow();
  metrics->DestroyWindow();
  glyph->DestroyWindow();
}

// The rows of the fonts panel window's tree, each indented by two spaces a
// level.
std::vector<std::string> TreeRows(CTreeCtrl& tree) {
  std::vector<std::string> rows;
  for (HTREEITEM item : tree.GetTreePane() ? tree.GetTreePane()->AllItems() : std::vector<HTREEITEM>{}) {
    std::string indent;
    for (HTREEITEM p = tree.GetParentItem(item); p; p = tree.GetParentItem(p)) indent += "  ";
    rows.push_back(indent + tree.GetItemText(item).ToStdString());
  }
  return rows;
}

TEST_F(FontsPanel, ThePanelWindowShowsTheOpenFontsAndBringsAWindowForward) {
  Add("A-Regular", "Alpha", "a.kzd");
  Add("B-Regular", "Beta");
  auto* glyph = OpenWindow(frame.get(), kGlyphWindowKind, 0, "g", Rect{40, 40, 300, 300});
  auto* metrics = OpenWindow(frame.get(), kMetricsWindowKind, 1, "ab", Rect{60, 60, 320, 320});
  h.Run();
  frame->SendMessage(WM_COMMAND, ID_SHOW_FONTS, -1);
  h.Run();
  auto* fonts = dynamic_cast<CFontsFrame*>(frame->Panel(FMAIN::FramePanel::kFonts));
  ASSERT_TRUE(fonts && fonts->panel);
  EXPECT_TRUE(fonts->IsWindowVisible());
  CTreeCtrl& tree = fonts->panel->Tree();
  EXPECT_EQ(TreeRows(tree), (std::vector<std::string>{"Beta", "  B-Regular", "    [ab]", "Alpha", "  A-Regular [a.kzd]",
                                                      "    [empty]"}));
  EXPECT_STREQ(fonts->panel->GetDlgItemText(CFontsPanelView::kTotalID).c_str(), "Total fonts: 2");
  // The active metrics window's item is the selected one.
  EXPECT_EQ(fonts->fonts.GetSelectedWindow(), metrics);
  if (const char* shots = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(shots) / "fonts-panel.png").string());
  // A double click on the glyph window's item brings that window forward.
  for (HTREEITEM item : tree.GetTreePane()->AllItems())
    if (tree.GetItemText(item).ToStdString() == "[empty]") tree.SelectItem(item);
  fonts->panel->SendMessage(0xDE6D0000u | CFontsPanelView::kTreeID, 0, 0);  // as a click says
  EXPECT_EQ(fonts->fonts.GetSelectedWindow(), glyph);
  fonts->panel->SendMessage(0xDFFC0000u | CFontsPanelView::kTreeID, 0, 0);
  h.Run();
  EXPECT_EQ(GetActiveMDIWindow(), glyph);
  // A closed font leaves the tree.
  metrics->DestroyWindow();
  ASSERT_EQ(frame->CloseFont(1, true, true), 1);
  h.Run();
  EXPECT_EQ(TreeRows(tree), (std::vector<std::string>{"Alpha", "  A-Regular [a.kzd]", "    [empty]"}));
  // The command hides the panel again.
  frame->SendMessage(WM_COMMAND, ID_SHOW_FONTS, -1);
  h.Run();
  EXPECT_FALSE(fonts->IsWindowVisible());
  glyph->DestroyWindow();
}

TEST_F(FontsPanel, AGroupClosesFontByFontAndACancelledQuestionKeepsItsFont) {
  Add("Other", "Else");
  for (const char* name : {"G1", "G2", "G3"}) Add(name, "Group")->SetModified(1);
  CFontsDlg panel(frame.get());
  panel.Rebuild();
  ASSERT_EQ(Shape(panel), "Group: G3=3 G2=2 G1=1 | Else: Other=0");
  panel.selected = panel.Roots()[0].get();
  h.Key(53);         // Cancel: the first font asked stays
  h.Key(2, 0x0100);  // Cmd-D: Don't Save
  h.Key(2, 0x0100);
  panel.CloseSelection();
  ASSERT_EQ(TheFontList().Count(), 2);
  EXPECT_STREQ(TheFontList().GetFont(0)->info.font_name, "Other");
  EXPECT_STREQ(TheFontList().GetFont(1)->info.font_name, "G3");
  EXPECT_EQ(Shape(panel), "Group: G3=1 | Else: Other=0");
  EXPECT_FALSE(panel.busy);
}

TEST_F(FontsPanel, AfterAFontClosesTheLaterFontsMoveDown) {
  Add("Zero", "F");
  Add("One", "G");
  Add("Two", "F");
  TheFontList().current = 2;
  CFontsDlg panel(frame.get());
  panel.Rebuild();
  panel.OnFontClosed(1);
  EXPECT_EQ(Shape(panel), "F: Two=1 Zero=0");
  EXPECT_EQ(panel.GetSelectedFontIndex(), 1);
  EXPECT_EQ(panel.totalText, "Total fonts: 2");
}

// The main frame that notes the macros it is asked to run.
class MacroSpyFrame : public FMAIN {
 public:
  using FMAIN::FMAIN;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgRunMacro) ran.push_back(int32_t(wParam));
    return FMAIN::WindowProc(message, wParam, lParam);
  }
  std::vector<int32_t> ran;
};

std::vector<int32_t>& FontInfoRuns() {
  static std::vector<int32_t> runs;
  return runs;
}
int32_t RecordFontInfo(AFXHost*, FrameDialogRecord& record) {
  OPENFONTLIST& list = TheFontList();
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.GetFont(i) == record.font) FontInfoRuns().push_back(i);
  return 900;
}

class FontsPanelCommands : public MainFrameTestWith<MacroSpyFrame> {
 protected:
  void SetUp() override {
    ResetFontList();
    RegisterTestDocumentWindows();
    FontInfoRuns().clear();
    MainFrameTestWith<MacroSpyFrame>::SetUp();
  }
  void TearDown() override {
    MainFrameTestWith<MacroSpyFrame>::TearDown();
    ClearMacroList(AfxGetMacroTable());
    ResetFrameObjects();
    ResetFontList();
  }
  FONT* Add(const char* name, const char* family, const char* glyph = nullptr, int32_t masters = 1) {
    auto* font = new FONT(1);
    StrAssign(&font->info.font_name, name);
    StrAssign(&font->info.family_name, family);
    font->design->masterCount = masters;
    if (glyph) {
      GLYPH* g = new GLYPH(masters);
      g->SetName(glyph, false);
      font->glyphs->Append(&g, 1);
    }
    TheFontList().AddFont(font, nullptr);
    return font;
  }
  CFontsFrame* ShowPanel() {
    frame->SendMessage(WM_COMMAND, ID_SHOW_FONTS, -1);
    h.Run();
    return dynamic_cast<CFontsFrame*>(frame->Panel(FMAIN::FramePanel::kFonts));
  }
  // The state the main frame gives a command: enabled, marked.
  std::pair<bool, bool> State(uint32_t command) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(command, &on, &usesMark, &mark, text);
    frame->SendMessage(kMsgCommandState | command, 0, reinterpret_cast<LPARAM>(&ui));
    return {on, usesMark && mark != 0};
  }
  // Selects the tree's row of that text, as a click does.
  void Select(CFontsFrame* fonts, const std::string& text) {
    CTreeCtrl& tree = fonts->panel->Tree();
    for (HTREEITEM item : tree.GetTreePane()->AllItems())
      if (tree.GetItemText(item).ToStdString() == text) tree.SelectItem(item);
    fonts->panel->SendMessage(0xDE6D0000u | CFontsPanelView::kTreeID, 0, 0);
  }
  void Command(uint32_t command) {
    frame->SendMessage(WM_COMMAND, command, -1);
    h.Run();
  }
};

TEST_F(FontsPanelCommands, StatesFollowTheSelectionAndTheFonts) {
  Add("A", "Alpha");
  Add("B", "Beta");
  Add("M", "Multi", nullptr, 2);
  TheFontList().current = 0;
  CFontsFrame* fonts = ShowPanel();
  ASSERT_TRUE(fonts && fonts->panel);
  fonts->fonts.selected = nullptr;
  struct Case {
    const char* selected;
    bool activate, remove, append;
  };
  // Nothing, a group, the current font, another font of as many masters,
  // one of two masters.
  const Case cases[] = {{nullptr, false, false, false},
                        {"Beta", false, true, false},
                        {"A", true, true, false},
                        {"B", true, true, true},
                        {"M", true, true, false}};
  // Font Info is off without its dialog, else as Activate.
  Select(fonts, "A");
  EXPECT_FALSE(State(ID_FONTS_FONTINFO).first);
  RegisterFrameDialog(FrameDialogKind::kFontInfo, RecordFontInfo);
  for (const Case& c : cases) {
    if (c.selected)
      Select(fonts, c.selected);
    else
      fonts->fonts.selected = nullptr;
    EXPECT_EQ(State(ID_FONTS_ACTIVATE).first, c.activate) << (c.selected ? c.selected : "none");
    EXPECT_EQ(State(ID_FONTS_FONTINFO).first, c.activate) << (c.selected ? c.selected : "none");
    EXPECT_EQ(State(ID_FONTS_DELETE).first, c.remove) << (c.selected ? c.selected : "none");
    EXPECT_EQ(State(ID_FONTS_APPEND).first, c.append) << (c.selected ? c.selected : "none");
  }
  EXPECT_TRUE(State(ID_FONTS_OPEN).first);
  EXPECT_TRUE(State(ID_FONTS_SAVE).first);
  EXPECT_FALSE(State(ID_FONTS_MACRO).first);  // no macro of the panel
  EXPECT_EQ(State(ID_FONTSVIEW_GROUPBYFONT), std::make_pair(true, true));
  EXPECT_EQ(State(ID_FONTSVIEW_GROUPBYOTFAMILY), std::make_pair(true, false));
  // Regrouping marks the other mode and lists the preferred families.
  StrAssign(&TheFontList().GetFont(1)->info.pref_family_name, "Alpha");
  Command(ID_FONTSVIEW_GROUPBYOTFAMILY);
  EXPECT_EQ(State(ID_FONTSVIEW_GROUPBYOTFAMILY), std::make_pair(true, true));
  EXPECT_EQ(State(ID_FONTSVIEW_GROUPBYFONT), std::make_pair(true, false));
  EXPECT_EQ(TreeRows(fonts->panel->Tree()), (std::vector<std::string>{"Multi", "  M", "Alpha", "  B", "  A"}));
  Command(ID_FONTSVIEW_GROUPBYFONT);
  EXPECT_EQ(fonts->fonts.groupingMode, 0);
  // Without fonts there is nothing to save.
  ResetFontList();
  EXPECT_FALSE(State(ID_FONTS_SAVE).first);
}

TEST_F(FontsPanelCommands, DeleteAppendAndFontInfoActOnTheSelectedFont) {
  FONT* a = Add("A", "Alpha", "a");
  Add("B", "Beta", "b");
  Add("C", "Gamma");
  TheFontList().current = 0;
  CFontsFrame* fonts = ShowPanel();
  ASSERT_TRUE(fonts && fonts->panel);
  // Append: answered No, nothing changes; Yes copies B's glyphs into A.
  Select(fonts, "B");
  h.Key(2, 0x0100);  // Cmd-D: the second button
  Command(ID_FONTS_APPEND);
  EXPECT_EQ(a->GetGlyphByName("b"), nullptr);
  h.Key(36);  // Return: Yes
  Command(ID_FONTS_APPEND);
  EXPECT_NE(a->GetGlyphByName("b"), nullptr);
  EXPECT_NE(a->GetGlyphByName("a"), nullptr);
  // Font Info without its dialog does nothing; with it, Control-F typed in
  // the tree opens it on the selected font.
  Command(ID_FONTS_FONTINFO);
  EXPECT_TRUE(FontInfoRuns().empty());
  RegisterFrameDialog(FrameDialogKind::kFontInfo, RecordFontInfo);
  Select(fonts, "C");
  ASSERT_TRUE(LCommander::SwitchTarget(fonts->panel->Tree().GetTreePane()));
  h.Key(3, 0x1000);  // Control-F
  h.Run();
  EXPECT_EQ(FontInfoRuns(), std::vector<int32_t>{2});
  Command(ID_FONTS_FONTINFO);
  EXPECT_EQ(FontInfoRuns(), (std::vector<int32_t>{2, 2}));
  // Delete closes the selected font; the tree lists the others, item by
  // item: the rows of the fonts that stay are the same rows, collapsed or
  // not as they were.
  CTreeCtrl& tree = fonts->panel->Tree();
  auto row = [&](const std::string& text) -> HTREEITEM {
    for (HTREEITEM item : tree.GetTreePane()->AllItems())
      if (tree.GetItemText(item).ToStdString() == text) return item;
    return nullptr;
  };
  HTREEITEM alpha = row("Alpha"), gamma = row("Gamma");
  tree.Expand(gamma, 1);  // collapsed by hand
  Select(fonts, "B");
  Command(ID_FONTS_DELETE);
  ASSERT_EQ(TheFontList().Count(), 2);
  EXPECT_EQ(row("Alpha"), alpha);
  EXPECT_EQ(row("Gamma"), gamma);
  EXPECT_EQ(TreeRows(tree), (std::vector<std::string>{"Gamma", "  C", "Alpha", "  A"}));
  EXPECT_FALSE(tree.GetItemState(gamma, 8) & 0x20);  // still collapsed
}

TEST_F(FontsPanelCommands, TheMacroButtonListsThePanelsMacrosAndRunsTheChosenOne) {
  Add("A", "Alpha");
  CFontsFrame* fonts = ShowPanel();
  ASSERT_TRUE(fonts && fonts->panel);
  EventMacroTable* table = AfxGetMacroTable();
  for (auto [category, title] : {std::pair{600, "First"}, {2, "On open"}, {600, "Second"}}) {
    auto record = std::make_unique<MACRORECORD>();
    record->category = category;
    std::snprintf(record->title, sizeof record->title, "%s", title);
    table->records.push_back(std::move(record));
  }
  frame->TellMacrosRebuilt();
  CMenuButton& button = fonts->panel->MacroButton();
  ASSERT_EQ(button.GetItemCount(), 2);
  char text[64] = {};
  button.GetMenuString(1, text, 63, CMenuButton::MF_BYPOSITION);
  EXPECT_STREQ(text, "Second");
  EXPECT_TRUE(State(ID_FONTS_MACRO).first);
  // Choosing the second item runs record 2; command 11600 the first macro
  // of the panel, 11602 none.
  button.GetPane()->SetValue(2);
  h.Run();
  fonts->SendMessage(kMsgCommand | kFontsMacroCommandBase, 0, 0);
  fonts->SendMessage(kMsgCommand | (kFontsMacroCommandBase + 2), 0, 0);
  EXPECT_EQ(frame->ran, (std::vector<int32_t>{2, 0}));
  if (const char* shots = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(shots) / "fonts-panel-macros.png").string());
}

// A right click on a row of the tree makes that row the selection and
// opens the Fonts List menu under the mouse, its items greyed where they do
// not apply (Font Info without its dialog, Append for the current font,
// Run Macro without macros) and passed over by the keys; a right click
// below the rows opens the Fonts View menu. An item picked with the keys
// runs its command on the row clicked.
TEST_F(FontsPanelCommands, ARightClickOpensTheListMenuOnARowAndTheViewMenuBelowTheRows) {
  constexpr uint16_t kDown = 125, kReturnKey = 36, kEscapeKey = 53;
  Add("A", "Alpha");
  Add("C", "Gamma");
  TheFontList().current = 0;
  auto* glyph = OpenWindow(frame.get(), kGlyphWindowKind, 0, "g", Rect{40, 40, 300, 300});
  auto* metrics = OpenWindow(frame.get(), kMetricsWindowKind, 0, "ab", Rect{60, 60, 320, 320});
  h.Run();
  CFontsFrame* fonts = ShowPanel();
  ASSERT_TRUE(fonts && fonts->panel);
  ASSERT_EQ(GetActiveMDIWindow(), metrics);
  CTreeCtrl& tree = fonts->panel->Tree();
  LTreeControlTable* table = tree.GetTreePane();
  ASSERT_EQ(TreeRows(tree), (std::vector<std::string>{"Gamma", "  C", "Alpha", "  A", "    [empty]", "    [ab]"}));
  auto rowPoint = [&](const std::string& text) {
    Point p{0, 0};
    for (HTREEITEM item : table->AllItems()) {
      Rect row{};
      if (tree.GetItemText(item).ToStdString() != text || !table->GetItemRect(item, &row)) continue;
      p = Point{int16_t((row.top + row.bottom) / 2), int16_t(row.left + 60)};
      table->PortToGlobalPoint(p);
    }
    EXPECT_NE(p.h, 0) << text;
    return p;
  };
  // While the menu is open: which of its items are enabled (a separator
  // counts as enabled), then the keys.
  auto pick = [&](Point p, int16_t menuID, const char* shot, std::vector<uint16_t> keys) {
    std::vector<bool> enabled;
    const bool ran = WhileMenuIsOpen(
        h, shot,
        [&] {
          h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 2);
          h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 2);
          h.Run();
        },
        [&] {
          WORKSPACE* ws = AfxGetWorkspace();
          AFXMenu* menu = ws ? ws->FindMenu(menuID) : nullptr;
          AFXPopup* popup = menu && menu->GetCount() > 0 ? menu->GetPopup(0, true) : nullptr;
          MenuRef ref = popup ? popup->menu->GetMacMenuH() : nullptr;
          for (UInt16 i = 1; ref && i <= CountMenuItems(ref); ++i) enabled.push_back(IsMenuItemEnabled(ref, i));
          for (uint16_t key : keys) h.Key(key);
        });
    EXPECT_TRUE(ran) << "no menu opened";
    return enabled;
  };
  // The glyph window's row: Activate (the third enabled item) brings that
  // window forward. Open, Save, Font Info, Activate, Append, Run Macro, the
  // separator, Remove from List.
  const std::vector<bool> onWindow =
      pick(rowPoint("[empty]"), IDR_CONTEXT_FONTSLIST, "fonts-panel-list-menu.png", {kDown, kDown, kDown, kReturnKey});
  EXPECT_EQ(onWindow, (std::vector<bool>{true, true, false, true, false, false, true, true}));
  EXPECT_EQ(fonts->fonts.GetSelectedWindow(), glyph);
  EXPECT_EQ(GetActiveMDIWindow(), glyph);
  // Another font's row: Append applies to it; Remove from List closes it.
  const std::vector<bool> onFont = pick(rowPoint("C"), IDR_CONTEXT_FONTSLIST, "fonts-panel-list-menu-font.png",
                                        {kDown, kDown, kDown, kDown, kDown, kReturnKey});
  EXPECT_EQ(onFont, (std::vector<bool>{true, true, false, true, true, false, true, true}));
  ASSERT_EQ(TheFontList().Count(), 1);
  EXPECT_EQ(TreeRows(tree), (std::vector<std::string>{"Alpha", "  A", "    [empty]", "    [ab]"}));
  // Below the rows: the Fonts View menu, its second item regroups.
  const Rect frameRect = PaneGlobalRect(tree.GetOuterPane());
  const Point below{int16_t(frameRect.bottom - 10), int16_t(frameRect.left + 40)};
  const std::vector<bool> onView =
      pick(below, IDR_CONTEXT_FONTS_VIEW, "fonts-panel-view-menu.png", {kDown, kDown, kReturnKey});
  EXPECT_EQ(onView, (std::vector<bool>{true, true}));
  EXPECT_EQ(fonts->fonts.groupingMode, 1);
  // Escape closes a menu with nothing run.
  pick(rowPoint("A"), IDR_CONTEXT_FONTSLIST, "", {kEscapeKey});
  EXPECT_EQ(TheFontList().Count(), 1);
  EXPECT_EQ(fonts->fonts.groupingMode, 1);
  glyph->DestroyWindow();
  metrics->DestroyWindow();
}

// Save and Open of the panel go through their file panels in the folder
// stored under "Projects": Save writes the open fonts' lines there, Open
// closes the open fonts and opens the project's.
TEST_F(FontsPanelCommands, ProjectsAreSavedAndOpenedInTheProjectsFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = h.dir.path() / "projects";
  fs::create_directories(folder);
  h.app->GetProfileStore().WriteString("Directories", "Projects", folder.c_str());
  auto* plain = new FONT(1);
  plain->MapCellsByEncoding();
  StrAssign(&plain->info.font_name, "Plain");
  const std::string path = (h.dir.path() / "Plain.kzd").string();
  TheFontList().AddFont(plain, path.c_str());
  StrAssign(&plain->filePath, path.c_str());
  CFontsFrame* fonts = ShowPanel();
  ASSERT_TRUE(fonts && fonts->panel);
  auto click = [&](LPane* pane, int dx, int dy) {
    ASSERT_NE(pane, nullptr);
    const Point p = PaneGlobalPoint(pane, dx, dy);
    h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v);
    h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v);
  };
  TheAppDialogsState().filePanelStarted = RunFilePanelScript;
  FilePanelScript() = [&](LWindow* w) { click(w->FindPaneByID(900), 10, 10); };
  Command(ID_FONTS_SAVE);
  const fs::path project = folder / "Untitled.vxw";
  EXPECT_EQ(ReadAll(project), "vx.Open(r\"" + path + "\")\n");
  EXPECT_STREQ(h.app->GetProfileStore().GetString("Directories", "Projects", "").c_str(), project.c_str());
  // Another font, closed by the open; the project's font comes back.
  Add("Other", "Else");
  FilePanelScript() = [&](LWindow* w) {
    click(w->FindPaneByID(6), 40, 10);  // the project's row
    click(w->FindPaneByID(900), 10, 10);
  };
  Command(ID_FONTS_OPEN);
  TheAppDialogsState().filePanelStarted = nullptr;
  FilePanelScript() = nullptr;
  ASSERT_EQ(TheFontList().Count(), 1);
  EXPECT_STREQ(TheFontList().GetFont(0)->info.font_name, "Plain");
  EXPECT_EQ(TreeRows(fonts->panel->Tree()), (std::vector<std::string>{"Plain", "  Plain [Plain.kzd]"}));
}

}  // namespace
