// The interface around the main window from start to quit: the first
// start's bars and settings, what quitting stores and the next start
// restores, the Tools and Help menus of the initial workspace, the
// Workspaces submenu with applying and exporting a workspace, and the user
// toolbar commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_menu.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/frame_recorders.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/test_document_window.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kReturnKey = 36;

// Each test body finds a running main frame, with frame messages recorded for inspection and the
// save panel handed to a script. These hooks live outside the fixture, so SetUp installs them and
// TearDown takes them out again.
class WorkspaceStartTest : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ShownFrameMessages().clear();
    TheAppDialogsState().messageShown = RecordFrameMessage;
    TheAppDialogsState().filePanelStarted = RunFilePanelScript;
    // The flag and the hooks are set before the base SetUp, because that call brings up the frame
    // the test bodies find; set afterwards they would miss the start.
    h.firstStart = true;
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    // The frame ends first, while the hooks are still in place. The script is dropped afterwards,
    // since it can hold references to locals of a test body that has already returned.
    MainFrameTestWith<FMAIN>::TearDown();
    FilePanelScript() = nullptr;
    TheAppDialogsState().filePanelStarted = nullptr;
    TheAppDialogsState().messageShown = nullptr;
    ResetFontList();
  }
  void AddModifiedFont(const std::string& name) {
    // The font is handed to the list and not deleted here. No file is written at the path; the
    // modified flag is enough to make a quit ask about the font.
    auto* font = new FONT(1);
    font->MapCellsByEncoding();
    StrAssign(&font->info.font_name, name.c_str());
    const std::string path = (h.dir.path() / (name + ".kzd")).string();
    TheFontList().AddFont(font, path.c_str());
    StrAssign(&font->filePath, path.c_str());
    font->SetModified(1);
  }
  // The program quits and starts again over the same settings; `between`
  // runs while no main frame exists.
  void Restart(const std::function<void()>& between = {}) {
    // No exit command is sent here. A test that wants the state a quit stores sends ID_FILE_EXIT
    // and runs the loop before calling this.
    h.Finish();
    // Without this reset the assignment below would build the new frame while the old one is still
    // alive. Pointers taken from the old frame must not be used past this line.
    frame.reset();
    if (between) between();
    frame = std::make_unique<FMAIN>();
    h.Start(frame.get());
  }
  CProfileStore& Store() { return h.app->GetProfileStore(); }
  // The folder may not exist yet, so a test creates it before writing a workspace file there.
  fs::path Workspaces() { return frame->CurrentWorkspaceFile().parent_path(); }
  static std::string DefaultScript() { return ReadAll(vx::ApplicationDataDir() / "workspaces" / "VX5.rc"); }
  // Whether the menu of the workspace holds the command.
  bool MenuHolds(int32_t menuBarID, uint32_t command) {
    // This asks the loaded workspace, not the menu bar on the screen. A missing menu gives the
    // same false as a missing command.
    AFXMenu* menu = frame->GetWorkspace()->FindMenu(menuBarID);
    if (!menu) return false;
    for (AFXPopup* p : menu->popups)
      if (p->menu->IndexFromCommand(CommandT(command))) return true;
    return false;
  }
  // The texts of the shown menu that holds the command.
  std::vector<std::string> ShownMenuOf(uint32_t command) {
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    std::vector<std::string> texts;
    if (!AfxFindMenuItem(LMenuBar::GetCurrentMenuBar(), CommandT(command), &menu, &item)) return texts;
    for (UInt16 i = 1; i <= CountMenuItems(menu); ++i) {
      MenuCommand id = 0;
      GetMenuItemCommandID(menu, i, &id);
      // Text and number go into one string, such as "My.Setup=34001", so that one vector
      // comparison checks wording, commands, order and repeats together.
      texts.push_back(GetMenuItemText(menu, i) + "=" + std::to_string(id));
    }
    return texts;
  }
  // Null means the bar is not open; its settings may still be stored, as the first test shows for
  // 26040 and 26058.
  CToolbarObject* OpenBar(uint32_t number) { return AfxGetToolbarManager()->FindToolbarObject(number, 0, nullptr); }
  // The frame answers by writing through the pointers the CCmdUI carries. The result starts as
  // false, so a command that no handler takes up reads as disabled.
  bool CommandEnabled(uint32_t command) {
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    CCmdUI ui(command, &enabled, &usesMark, &mark, nullptr);
    frame->SendMessage(kMsgCommandState + command, WPARAM(command), reinterpret_cast<LPARAM>(&ui));
    return enabled;
  }
};

TEST_F(WorkspaceStartTest, AFirstStartShowsTheDefaultBarsAndMarksTheSettings) {
  EXPECT_EQ(frame->FirstStartState(), -2);
  EXPECT_EQ(Store().GetInt("General", "Initialized", 0), 2);
  EXPECT_EQ(Store().GetInt("General", "PropertiesState", 0), 1);
  CToolbarObject* standard = OpenBar(26059);
  CToolbarObject* panels = OpenBar(26080);
  CToolbarObject* status = OpenBar(kStatusBarNumber);
  CToolbarObject* tools = OpenBar(26037);
  ASSERT_TRUE(standard && panels && status && tools);
  EXPECT_EQ(standard->GetDockSide(), kDockTop);
  EXPECT_EQ(panels->GetContainer(), standard->GetContainer());  // one row
  EXPECT_EQ(status->GetDockSide(), kDockBottom);
  EXPECT_EQ(standard->title, "Standard");
  // The tools go to their last place, the left edge the workspace gives
  // them, so the free desktop where document windows open starts right of
  // their column.
  EXPECT_EQ(tools->GetDockSide(), kDockLeft);
  Rect free;
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_TRUE(manager->WindowOf(tools->GetContainer()));
  Rect column;
  GetWindowBounds(manager->WindowOf(tools->GetContainer())->GetMacWindow(), kWindowStructureRgn, &column);
  EXPECT_GE(free.left, column.right);
  EXPECT_GT(column.bottom - column.top, column.right - column.left);  // a column, one item per row
  // The paint and macro bars are stored and closed.
  for (uint32_t number : {26040u, 26058u}) {
    // A null bar alone would also fit a number the manager has never heard of; the stored title
    // shows that the bar is known and merely closed.
    EXPECT_EQ(OpenBar(number), nullptr) << number;
    std::string title;
    EXPECT_TRUE(manager->GetStoredToolbarTitle(number, &title, true)) << number;
  }
  std::string title;
  EXPECT_TRUE(manager->GetStoredToolbarTitle(kStatusBarNumber, &title, false));
  // The windows of the rows and the floating bar are on the screen.
  ASSERT_TRUE(manager->WindowOf(tools->GetContainer()));
  EXPECT_TRUE(IsWindowVisible(manager->WindowOf(tools->GetContainer())->GetMacWindow()));
}

TEST_F(WorkspaceStartTest, QuitStoresTheInterfaceAndTheNextStartKeepsItWithoutDefaultBars) {
  // Closing one default bar makes the stored state differ from the defaults; otherwise a restart
  // that rebuilt the default bars would pass unnoticed.
  frame->ToggleToolbar(26080);  // the person closes the panels bar
  ASSERT_EQ(OpenBar(26080), nullptr);
  frame->SendMessage(WM_COMMAND, ID_FILE_EXIT, -1);
  h.Run();
  EXPECT_TRUE(fs::exists(frame->CurrentWorkspaceFile()));
  void* data = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(Store().GetBinary("Toolbars", "Status", &data, &size));
  std::free(data);
  // The fallback passed is 0, so a 1 can come only from a stored value.
  EXPECT_EQ(Store().GetInt("Options", "FontExpanded", 0), 1);  // the options were stored
  Restart();
  EXPECT_EQ(frame->FirstStartState(), 1);
  EXPECT_EQ(Store().GetInt("General", "Initialized", 0), 2);
  ASSERT_TRUE(OpenBar(26059));
  EXPECT_EQ(OpenBar(26059)->GetDockSide(), kDockTop);
  EXPECT_EQ(OpenBar(26080), nullptr);
  EXPECT_TRUE(frame->GetWorkspace()->FindMenu(kMainMenuBarID));
}

TEST_F(WorkspaceStartTest, AFirstStartEndedWithoutQuitLeavesItsOptionsToTheNextStart) {
  // As a screenshot run ends: the loop stops without the frame's close.
  Restart();
  // The mark is written during the first start, as the first test shows, so even a run that ends
  // without a quit leaves settings the next start builds on.
  EXPECT_EQ(frame->FirstStartState(), 1);
  EXPECT_EQ(AfxGetOptionsOrDefaults().FontExpanded, 1);
  EXPECT_EQ(AfxGetOptionsOrDefaults().EditSmallNodes, 1);
  EXPECT_EQ(AfxGetOptionsOrDefaults().ChartAutoHide, 0);
}

TEST_F(WorkspaceStartTest, AQuitCancelledAtAFontKeepsTheRunAndTheFontsNotLetGo) {
  for (const char* name : {"One", "Two", "Three"}) AddModifiedFont(name);
  // The keys are queued before the close because SendMessage runs the questions inside itself and
  // returns when they are answered.
  h.Key(2, 0x0100);  // Cmd-D: Don't Save
  h.Key(53);         // Cancel
  frame->SendMessage(WM_CLOSE);
  // Don't Save lets the first font go, Cancel stops at the second, and the third is not asked
  // about: 3 - 1 = 2 are left, with "Two" now first.
  ASSERT_EQ(TheFontList().Count(), 2);
  EXPECT_STREQ(TheFontList().GetFont(0)->info.font_name, "Two");
  EXPECT_FALSE(fs::exists(frame->CurrentWorkspaceFile()));
  h.Key(2, 0x0100);
  h.Key(2, 0x0100);
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(TheFontList().Count(), 0);
  EXPECT_FALSE(fs::exists(h.dir.path() / "Two.kzd"));
  EXPECT_TRUE(fs::exists(frame->CurrentWorkspaceFile()));
}

// The timer callback gets this through a plain pointer, so it must outlive the timer. `shown`
// tells an answered dialog from one that did not appear.
struct ResetAnswer {
  AppHarness* h;
  PaneIDT radio;
  bool shown = false;
};
// The timer fires repeatedly. A tick that finds no front window with the wanted radio button does
// nothing and leaves the work to a later one, so the dialog may take its time to appear.
void AnswerResetDialog(EventLoopTimerRef, void* data) {
  auto* answer = static_cast<ResetAnswer*>(data);
  WindowRef front = FrontNonFloatingWindow();
  LWindow* window = front ? LWindow::FetchWindowObject(front) : nullptr;
  LPane* radio = window ? window->FindPaneByID(answer->radio) : nullptr;
  if (!radio) return;
  answer->shown = true;
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS")) {
    UpdateAndPresent();
    answer->h->screen->Screenshot((fs::path(folder) / "reset_ui.png").string());
  }
  if (auto* control = dynamic_cast<LControl*>(radio)) control->SimulateHotSpotClick(1);
  answer->h->Key(kReturnKey);
}

TEST_F(WorkspaceStartTest, ControlHeldAtStartResetsToTheDefaultWorkspaceAsAFirstStart) {
  // The panels bar is closed and stored first, so a start that keeps the interface and one that
  // resets it give different results below.
  frame->ToggleToolbar(26080);
  frame->SendMessage(WM_COMMAND, ID_FILE_EXIT, -1);
  h.Run();
  ASSERT_TRUE(fs::exists(frame->CurrentWorkspaceFile()));
  const fs::path current = frame->CurrentWorkspaceFile();
  // The order of the cases matters: the first keeps the stored workspace file, and the second
  // removes it, after which there would be nothing left to keep.
  const struct {
    PaneIDT radio;
    bool afresh;
  } cases[] = {{1473, false}, {1474, true}};  // keep the interface; the default workspace
  for (const auto& c : cases) {
    ResetAnswer answer{&h, c.radio};
    EventLoopTimerRef timer = nullptr;
    // The dialog comes up inside the start and holds it until it is answered, so a timer is set up
    // beforehand to answer it. Control goes down before the new frame is made.
    Restart([&] {
      h.Modifiers(vx::display::kControlKey);
      h.Run();
      AllowTestEventClock(1.0);
      InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0.1, AnswerResetDialog, &answer, &timer);
    });
    // The callback holds a pointer to this pass's `answer`, which goes out of scope at the end of
    // the loop body.
    RemoveEventLoopTimer(timer);
    h.Modifiers(0);
    h.Run();
    EXPECT_TRUE(answer.shown) << c.radio;
    EXPECT_EQ(frame->FirstStartState(), c.afresh ? -2 : 1) << c.radio;
    EXPECT_EQ(OpenBar(26080) != nullptr, c.afresh) << c.radio;
    EXPECT_EQ(fs::exists(current), !c.afresh) << c.radio;
  }
}

TEST_F(WorkspaceStartTest, TheWindowsCloseBoxAsksAboutModifiedFontsAsQuitDoes) {
  AddModifiedFont("One");
  vx::display::InputEvent quit;
  quit.kind = vx::display::InputEvent::kQuit;
  ModalAnswers answers(h);
  answers.Answer("", {53});  // Cancel
  h.Push(quit);
  h.Run();
  EXPECT_EQ(TheFontList().Count(), 1);
  EXPECT_FALSE(frame->Closed());
  // The key is queued behind the quit event, so the question that event raises is what reads it.
  h.Push(quit);
  h.Key(2, 0x0100);  // Cmd-D: Don't Save
  h.Run();
  EXPECT_EQ(TheFontList().Count(), 0);
  EXPECT_TRUE(frame->Closed());
  EXPECT_TRUE(fs::exists(frame->CurrentWorkspaceFile()));
}

TEST_F(WorkspaceStartTest, OptionsOfAnEarlierRunAreNoFirstStart) {
  // This leaves settings that hold an option but neither the Initialized mark nor stored bars,
  // which is different from an empty store.
  Restart([&] {
    Store().RemoveKey("General", "Initialized");
    Store().WriteInt("Options", "TTIAutohint", 0);
    Store().ClearSection("Toolbars");
  });
  EXPECT_EQ(frame->FirstStartState(), 1);
  EXPECT_EQ(Store().GetInt("General", "Initialized", 0), 1);
}

TEST_F(WorkspaceStartTest, OlderSettingsTakeTheToolsMenuOfTheDefaultWorkspace) {
  // The user's workspace lacks an item of the default Tools menu.
  std::string script = DefaultScript();
  const std::string python = "\t\tMENUITEM \"Python\",\t\t\tID_TOOL_PYTHON\n";
  ASSERT_NE(script.find(python), std::string::npos);
  script.erase(script.find(python), python.size());
  const uint32_t pythonCommand = CommandIDFromName(frame->GetWorkspace(), "ID_TOOL_PYTHON", false);
  ASSERT_NE(pythonCommand, 0u);
  // The user's script lacks the Python item, so finding it afterwards means the default Tools menu
  // was taken. No version and 0x05010000 take it, while 0x05010480 keeps the user's menu.
  const struct {
    int32_t version;  // 0: none stored
    bool defaultMenu;
  } cases[] = {{0, true}, {0x05010000, true}, {0x05010480, false}};
  // Read while a frame exists: the function passed to Restart runs after the frame has been reset,
  // when `frame` is null.
  const fs::path current = frame->CurrentWorkspaceFile();
  for (const auto& c : cases) {
    Restart([&] {
      fs::create_directories(current.parent_path());
      WriteAll(current, script);
      // Removed in each pass, since an earlier run may have stored a version and the first case
      // needs none.
      Store().RemoveKey("Version", "Version");
      if (c.version) Store().WriteInt("Version", "Version", c.version);
    });
    EXPECT_EQ(MenuHolds(26106, pythonCommand), c.defaultMenu) << std::hex << c.version;
  }
}

TEST_F(WorkspaceStartTest, TheHelpMenuEndsWithTheManualAndTheWebPageOnce) {
  const std::vector<std::string> expected = {
      "Contents=" + std::to_string(CommandIDFromName(frame->GetWorkspace(), "ID_HELP_CONTENTS", false)),
      "Keyboard Shortcuts=" +
          std::to_string(CommandIDFromName(frame->GetWorkspace(), "ID_HELP_KEYBOARDSHORTCUTS", false)),
      "Veltrax Manual=57668", "Veltrax on the Web=33638"};
  EXPECT_EQ(ShownMenuOf(57668), expected);
  // The stored workspace brings them back once, not twice.
  frame->SendMessage(WM_COMMAND, ID_FILE_EXIT, -1);
  h.Run();
  Restart();
  EXPECT_EQ(ShownMenuOf(57668), expected);
}

TEST_F(WorkspaceStartTest, AWorkspaceFileIsListedByItsNameAndAppliedAfterTheQuestion) {
  // A workspace with the macro bar shown at the top and the File menu
  // renamed.
  std::string script = DefaultScript();
  // State 1 belongs to the closed bar of the default script; writing 34 in its place is what
  // brings the bar up at the top edge below.
  const std::string macroBar = "IDR_MACROCALL_BAR TOOLBAR \"Macro\"\nBAR_POSITION 0, 0, 0, 0\nBAR_DOCK_STATE 1\n";
  ASSERT_NE(script.find(macroBar), std::string::npos);
  script.replace(script.find(macroBar), macroBar.size(),
                 "IDR_MACROCALL_BAR TOOLBAR \"Macro\"\nBAR_POSITION 0, 0, 0, 0\nBAR_DOCK_STATE 34\n");
  // 13 is the length of the replaced text, quotes included.
  script.replace(script.find("POPUP \"&File\""), 13, "POPUP \"&Files\"");
  fs::create_directories(Workspaces());
  WriteAll(Workspaces() / "My.Setup.rc", script);
  Restart();
  ASSERT_EQ(frame->WorkspaceFiles(), std::vector<std::string>{"My.Setup.rc"});
  RebuildAllSubMenus();
  const std::vector<std::string> menu = ShownMenuOf(ID_EXPORTWORKSPACE);
  ASSERT_EQ(menu.size(), 2u);
  // Just the last extension is dropped for the menu: "My.Setup.rc" becomes "My.Setup".
  EXPECT_EQ(menu[1], "My.Setup=34001");
  // Answered No, nothing changes.
  ModalAnswers answers(h);
  answers.Answer("", {53});  // Escape
  frame->SendMessage(WM_COMMAND, 34001, -1);
  h.Run();
  EXPECT_EQ(OpenBar(26058), nullptr);
  answers.Answer("", {kReturnKey});
  frame->SendMessage(WM_COMMAND, 34001, -1);
  h.Run();
  ASSERT_TRUE(OpenBar(26058));
  EXPECT_EQ(OpenBar(26058)->GetDockSide(), kDockTop);
  EXPECT_EQ(OpenBar(26059), nullptr);  // the old workspace's bars went
  EXPECT_EQ(frame->GetWorkspace()->FindMenu(kMainMenuBarID)->GetPopup(1, true)->GetTitle(), "Files");
  EXPECT_EQ(ShownMenuOf(57668).size(), 4u);  // the Help items again
}

TEST_F(WorkspaceStartTest, AnExportedWorkspaceAppliesAndExportsAgainEqual) {
  const fs::path first = h.dir.path() / "first.rc", second = h.dir.path() / "second.rc";
  std::string error;
  ASSERT_TRUE(frame->ExportWorkspace(first, &error)) << error;
  fs::create_directories(Workspaces());
  fs::copy_file(first, Workspaces() / "Mine.rc");
  Restart();
  ModalAnswers answers(h);
  answers.Answer("", {kReturnKey});
  // The copied file is the one workspace placed in the folder, so it has the first file command,
  // 34001.
  frame->SendMessage(WM_COMMAND, 34001, -1);
  h.Run();
  ASSERT_TRUE(frame->ExportWorkspace(second, &error)) << error;
  // The first line that differs, if any.
  std::istringstream a(ReadAll(first)), b(ReadAll(second));
  std::string lineA, lineB;
  int line = 1;
  while (std::getline(a, lineA, '\r') && std::getline(b, lineB, '\r') && lineA == lineB) ++line;
  EXPECT_EQ(ReadAll(second).size(), ReadAll(first).size()) << "line " << line << ": " << lineA << " / " << lineB;
  // Two empty exports would also have equal sizes, so this makes sure there is content.
  EXPECT_NE(ReadAll(first).find("IDR_MAINFRAME MENU"), std::string::npos);
}

TEST_F(WorkspaceStartTest, AnExportLetsTheFramesAndTheDocumentWindowsStoreTheirStateFirst) {
  RegisterTestDocumentWindows();
  auto* window = new TestDocumentWindow(frame.get(), kGlyphWindowKind);
  window->CreateMDI("g", 0x10000000u, Rect{40, 40, 300, 300}, frame.get(), kDocumentWindowID);
  CProfileStore& store = h.app->GetProfileStore();
  // With the section emptied, a placement found in the exported text must have been stored during
  // the export.
  store.ClearSection("AFXWindowPos");
  std::string error;
  ASSERT_TRUE(frame->ExportWorkspace(h.dir.path() / "state.rc", &error)) << error;
  EXPECT_EQ(window->Count(kMsgSaveUIState), 1);
  // The fonts panel's frame has its placement stored, whether or not it
  // was ever closed.
  const std::string text = ReadAll(h.dir.path() / "state.rc");
  EXPECT_NE(text.find("32979_Height"), std::string::npos);
  window->DestroyWindow();
  ResetFrameObjects();
}

TEST_F(WorkspaceStartTest, ExportWritesThroughThePanelAndAFailedOneSaysSo) {
  std::string typed;
  // The script reads `typed` through a reference, so changing the string later changes what the
  // next panel receives. While it is empty the panel's own suggestion, UserWorkspace, is saved.
  FilePanelScript() = [&](LWindow* w) {
    ASSERT_NE(w, nullptr);
    if (!typed.empty()) h.Type(typed);
    LPane* save = w->FindPaneByID(900);
    ASSERT_NE(save, nullptr);
    const Point p = PaneGlobalPoint(save, 10, 10);
    h.Click(p.h, p.v);
  };
  frame->SendMessage(WM_COMMAND, ID_EXPORTWORKSPACE, -1);
  h.Run();
  ASSERT_TRUE(fs::exists(Workspaces() / "UserWorkspace.rc"));
  EXPECT_EQ(frame->WorkspaceFiles(), std::vector<std::string>{"UserWorkspace.rc"});
  EXPECT_TRUE(ShownFrameMessages().empty());
  // A name longer than the system takes: the export says so.
  typed = std::string(300, 'x');
  frame->SendMessage(WM_COMMAND, ID_EXPORTWORKSPACE, -1);
  h.Run();
  ASSERT_EQ(ShownFrameMessages().size(), 1u);
  EXPECT_NE(ShownFrameMessages()[0].find("could not be exported"), std::string::npos) << ShownFrameMessages()[0];
  EXPECT_EQ(frame->WorkspaceFiles(), std::vector<std::string>{"UserWorkspace.rc"});
}

TEST_F(WorkspaceStartTest, UserToolbarCommandsReachOnlyTheStoredBars) {
  // The first and the last user toolbar the Customize window can make.
  for (uint32_t number : {kFirstUserToolbar, kLastUserToolbar}) {
    AFXToolbarBlock block;
    block.number = number;
    block.title = "Mine";
    // The object exists just long enough to be saved, so both bars are stored but neither is open.
    CToolbarObject bar(block, kDockTop, false);
    bar.title = "Mine";
    bar.SaveToPrefs(false);
  }
  // The index counts stored bars, not the numbers between: 25950 and 26000 are 50 apart yet have
  // the indexes 0 and 1. Past the last stored bar the answer is 0.
  EXPECT_EQ(FMAIN::UserToolbarNumber(0), 25950u);
  EXPECT_EQ(FMAIN::UserToolbarNumber(1), 26000u);
  EXPECT_EQ(FMAIN::UserToolbarNumber(2), 0u);
  EXPECT_TRUE(CommandEnabled(kFirstUserToolbarCommand + 1));
  EXPECT_FALSE(CommandEnabled(kFirstUserToolbarCommand + 2));
  frame->SendMessage(WM_COMMAND, kFirstUserToolbarCommand + 2, -1);
  h.Run();
  EXPECT_EQ(OpenBar(26000), nullptr);
  frame->SendMessage(WM_COMMAND, kFirstUserToolbarCommand, -1);
  h.Run();
  EXPECT_TRUE(OpenBar(25950));
  frame->SendMessage(WM_COMMAND, kFirstUserToolbarCommand + 1, -1);
  h.Run();
  EXPECT_TRUE(OpenBar(26000));
}

}  // namespace
