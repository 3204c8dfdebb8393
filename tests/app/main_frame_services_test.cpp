// The main frame's services: the recent files and the open windows in their
// menus (rebuilt when a menu opens) and chosen by command; the user's
// current workspace written at quit and read at the next start (a damaged
// one gives way to the default, a frame without menus keeps the file as it
// was); the data the program shares (encodings, glyph names, installed
// fonts), the controls' pane classes and the tool-tip switch, held for the
// frame's life (the font list built once the window has shown), the tool
// tips shown by the user-idle timer; a script's change of a glyph list
// reaching the windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "controls/tool_tips.h"
#include "formats/metrics/metrics_template.h"
#include "framework/afx_commands.h"
#include "framework/font_dialog.h"
#include "framework/mru_list.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/registrar.h"
#include "scripting/element_ops.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/pane_points.h"

namespace {

using Texts = std::vector<std::string>;

class MainFrameServices : public MainFrameTestWith<FMAIN> {
 protected:
  // The menu of the main menu bar's popup with that title.
  MenuRef Popup(const std::string& title) {
    for (AFXPopup* p : frame->GetWorkspace()->FindMenu(kMainMenuBarID)->popups)
      if (GetMenuTitle(p->menu->GetMacMenuH()) == title) return p->menu->GetMacMenuH();
    return nullptr;
  }
  static Texts Items(MenuRef menu) {
    Texts out;
    for (UInt16 i = 1; i <= CountMenuItems(menu); ++i) out.push_back(GetMenuItemText(menu, i));
    return out;
  }
  // Ends this frame's run (the program quits), and starts a new frame over
  // the same settings.
  void Quit() {
    h.Finish();
    frame.reset();
  }
  void Start() {
    frame = std::make_unique<FMAIN>();
    h.Start(frame.get());
  }
  std::string Shortcuts(uint32_t command) {
    SAcceleratorList list;
    frame->GetCommands()->GetAccelerators(command, list);
    std::string text;
    list.Format(text, " ", true);
    return text;
  }
};

TEST_F(MainFrameServices, RecentFilesAndWindowsAreListedWhenAMenuOpensAndChosenByCommand) {
  std::string a = h.dir.Write("a.kzd", "x"), b = h.dir.Write("b.kzd", "x");
  AfxGetApp()->AddRecentFile(a.c_str());
  AfxGetApp()->AddRecentFile(b.c_str());
  AfxGetApp()->AddRecentFile((h.dir.path() / "gone.kzd").c_str());  // no file: not listed
  frame->NewDocumentWindow();
  frame->NewDocumentWindow();
  h.Run();
  MenuRef window = Popup("Window"), file = Popup("File");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(file, nullptr);
  // The recent files follow the last item of the menu that holds Open.
  auto recent = [&] {
    Texts items = Items(file);
    return Texts(items.end() - 4, items.end());
  };
  // Opening the Window menu (a click on its title, then Escape).
  Rect title{};
  ASSERT_TRUE(GetMenuTitleBounds(GetMenuID(window), &title));
  h.Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
  h.Key(53);
  h.Run();
  EXPECT_EQ(Items(window),
            (Texts{"Cascade", "Tile Horizontally", "Tile Vertically", "New Font Window", "New Glyph Window",
                   "Close All Glyph Windows", "-", "Untitled 2", "Untitled", "Windows…"}));
  EXPECT_EQ(recent(), (Texts{"Print…", "-", "b.kzd", "a.kzd"}));
  // The lists' commands are enabled and reach them.
  bool enabled = false, usesMark = false;
  UInt16 mark = 0;
  Str255 name = {0};
  AFXMainFrameWndHandler* app = frame->GetApplicationObject();
  app->FindCommandStatus(CommandT(kFirstRecentFileCommand + 1), enabled, usesMark, mark, name);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(app->ObeyCommand(CommandT(kFirstWindowCommand + 1), nullptr));
  h.Run();
  EXPECT_STREQ(AfxActiveDocumentWindow()->GetWindowText().c_str(), "Untitled");
  EXPECT_TRUE(app->ObeyCommand(CommandT(kFirstRecentFileCommand + 1), nullptr));  // a.kzd moves up
  app->IdlePass();
  EXPECT_EQ(recent(), (Texts{"Print…", "-", "a.kzd", "b.kzd"}));
}

// The File menu's last line separates the recent files from the rest: with
// none it is hidden, so the menu never ends in a line.
TEST_F(MainFrameServices, TheFileMenuEndsInALineOnlyBeforeRecentFiles) {
  MenuRef file = Popup("File");
  ASSERT_NE(file, nullptr);
  auto openFileMenu = [&] {
    Rect title{};
    ASSERT_TRUE(GetMenuTitleBounds(GetMenuID(file), &title));
    h.Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
    h.Key(53);
    h.Run();
  };
  auto lastLineHidden = [&] {
    const UInt16 last = CountMenuItems(file);
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(file, last, &attributes);
    return IsMenuItemSeparator(file, last) && (attributes & kMenuItemAttrHidden) != 0;
  };
  openFileMenu();
  EXPECT_TRUE(lastLineHidden());
  AfxGetApp()->AddRecentFile(h.dir.Write("a.kzd", "x").c_str());
  openFileMenu();
  const UInt16 last = CountMenuItems(file);
  EXPECT_EQ(GetMenuItemText(file, last), "a.kzd");
  MenuItemAttributes attributes = 0;
  GetMenuItemAttributes(file, UInt16(last - 1), &attributes);
  EXPECT_TRUE(IsMenuItemSeparator(file, UInt16(last - 1)));
  EXPECT_EQ(attributes & kMenuItemAttrHidden, 0u);
  // The workspace is written with its line, as it was read.
  const std::filesystem::path workspace = frame->CurrentWorkspaceFile();
  Quit();
  std::string text = ReadAll(workspace);
  size_t print = text.find("ID_FILE_PRINT");
  ASSERT_NE(print, std::string::npos);
  EXPECT_LT(text.find("MENUITEM SEPARATOR", print), text.find("END", print));
  Start();
}

TEST_F(MainFrameServices, TheCurrentWorkspaceIsWrittenAtQuitAndReadAtTheNextStart) {
  const std::filesystem::path file = frame->CurrentWorkspaceFile();
  EXPECT_EQ(file, h.dir.path() / "data" / "veltrax" / "Workspaces" / "CurrentWorkspace51.rc");
  SAcceleratorList keys;
  keys.Parse("F11");
  frame->GetCommands()->SetAccelerators(33003, keys);
  AfxGetApp()->AddRecentFile(h.dir.Write("listed.kzd", "x").c_str());
  frame->GetApplicationObject()->IdlePass();
  Quit();
  std::string text = ReadAll(file);
  EXPECT_NE(text.find("IDR_MAINFRAME MENU"), std::string::npos);
  EXPECT_EQ(text.find("listed.kzd"), std::string::npos);  // the recent files are no menu items of it

  // What the file says is what the next start has.
  size_t at = text.find("\tF11");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 4, "\tF12");
  WriteAll(file, text);
  Start();
  EXPECT_EQ(Shortcuts(33003), "F12");
  Quit();

  // A damaged file gives way to the default workspace, and the quit
  // writes a sound one over it.
  WriteAll(file, "WORKSPACE_VERSION 5002\n\t\t\x01\x02 MENU\nBEGIN\n");
  Start();
  ASSERT_NE(frame->GetWorkspace()->FindMenu(kMainMenuBarID), nullptr);
  EXPECT_NE(dynamic_cast<AFXWorkspaceMenuBar*>(LMenuBar::GetCurrentMenuBar()), nullptr);
  EXPECT_EQ(Shortcuts(33003), "");
  Quit();
  const std::string sound = ReadAll(file);
  EXPECT_NE(sound.find("IDR_MAINFRAME MENU"), std::string::npos);

  // A frame left without menus keeps the file as it was.
  Start();
  frame->GetWorkspace()->Clear();
  Quit();
  EXPECT_EQ(ReadAll(file), sound);
}

TEST_F(MainFrameServices, TheSharedDataAndControlsLiveAsLongAsTheFrame) {
  ASSERT_NE(NAMETABLE::global, nullptr);
  EXPECT_EQ(NAMETABLE::global->UnicodeForName("Aacute"), 0xC1);
  EXPECT_GT(ENCODINGLIBRARY::Records().count, 0);
  // The installed-font list comes once the window has shown.
  EXPECT_EQ(CFontDialog::GetFontList(), nullptr);
  h.RunFor(0.1);
  EXPECT_NE(CFontDialog::GetFontList(), nullptr);
  EXPECT_NE(URegistrar::Find(FourCC("CCEt")), nullptr);
  EXPECT_TRUE(AreToolTipsEnabled());
  h.app->GetProfileStore().WriteInt("Options", "EnableTooltips", 0);
  Quit();
  Start();
  EXPECT_FALSE(AreToolTipsEnabled());
  Quit();
  EXPECT_EQ(NAMETABLE::global, nullptr);
  EXPECT_EQ(ENCODINGLIBRARY::Records().count, 0);
  EXPECT_EQ(CFontDialog::GetFontList(), nullptr);
  SetToolTipsEnabled(true);
}

TEST_F(MainFrameServices, TheMetricsTemplateIsReadAtStartAndDroppedAtQuit) {
  Quit();
  std::unique_ptr<CSharedFilesMgr> files(AfxCreateSharedFilesMgr(&h.app->GetProfileStore()));
  Start();
  EXPECT_GE(FindTemplateRecord(TheMetricsTemplates(), "#uppercase"), 0);
  Quit();
  EXPECT_EQ(TheMetricsTemplates().Count(), 0);
  files.reset();
  Start();
}

TEST_F(MainFrameServices, ToolTipsShowThroughTheUserIdleTimerUnlessAHostCaptures) {
  auto* window = new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{100, 100, 300, 400}, "Tips",
                             frame->GetApplicationObject());
  SPaneInfo info;
  info.superView = window;
  info.paneID = 3;
  info.width = 40;
  info.height = 20;
  info.left = 50;
  info.top = 50;
  auto* pane = new LPane(info);
  window->Show();
  SetPaneToolTip(pane, "Zoom");
  int dx = 5;
  auto rest = [&] {
    h.RunFor(0.05);  // input counts as activity once the clock moved
    Point p = PaneGlobalPoint(pane, dx++, 10);
    h.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
    h.RunFor(1.0);
  };
  rest();
  ASSERT_NE(GetCurrentTipOwner(), nullptr);
  ASSERT_NE(GetCurrentTipOwner()->GetTipWindow(), nullptr);
  EXPECT_EQ(GetCurrentTipOwner()->GetTipWindow()->TipText(), "Zoom");
  // The next action takes it away; while a host captures, none comes.
  AFXHost capture(frame.get());
  capture.SetCapture();
  rest();
  EXPECT_EQ(GetCurrentTipOwner(), nullptr);
  AFXHost::ReleaseCapture();
  rest();
  EXPECT_NE(GetCurrentTipOwner(), nullptr);
  // A command button's tip is the command's text from the command table.
  CToolTipMixIn* owner = GetCurrentTipOwner();
  ASSERT_NE(owner, nullptr);
  owner->SetTipCommand(ID_FILE_OPEN);
  HideCurrentTip();
  rest();
  ASSERT_EQ(GetCurrentTipOwner(), owner);
  ASSERT_NE(owner->GetTipWindow(), nullptr);
  std::string commandText = AfxGetCommands()->GetTooltip(ID_FILE_OPEN);
  if (commandText.empty()) commandText = AfxGetCommands()->GetPrompt(ID_FILE_OPEN);
  EXPECT_FALSE(commandText.empty());
  EXPECT_EQ(owner->GetTipWindow()->TipText(), commandText);
  HideCurrentTip();
  delete window;
}

class GlyphListDoc : public AFXMDIWindow {
 public:
  using AFXMDIWindow::AFXMDIWindow;
  std::vector<LPARAM> fonts;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kMsgGlyphsReordered) fonts.push_back(l);
    return AFXMDIWindow::WindowProc(message, w, l);
  }
};

TEST_F(MainFrameServices, AGlyphListChangedByAScriptReachesTheWindows) {
  auto* doc = new GlyphListDoc(frame.get());
  doc->CreateMDI("Font", 0x10000000u, rectDefault, frame.get(), kDocumentWindowID);
  h.Run();
  FONT font;
  if (!font.glyphs) font.glyphs = new EXARRAY<GLYPH*>();
  for (int i = 0; i < 2; ++i) *font.glyphs->GetAt(i) = new GLYPH();
  // The hook the window program gives the scripts.
  vx::script::g_scriptingChangeHook = MainFrameScriptChangedFont;
  vx::script::RemoveFontGlyph(&font, 0);
  vx::script::g_scriptingChangeHook = nullptr;
  EXPECT_EQ(font.glyphs->count, 1);
  EXPECT_EQ(doc->fonts, std::vector<LPARAM>{reinterpret_cast<LPARAM>(&font)});
}

}  // namespace
