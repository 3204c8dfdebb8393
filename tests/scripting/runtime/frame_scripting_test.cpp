// The main frame over the real interpreter: the first housekeeping tick
// starts it and runs the start-up macros; output becomes whole lines; a
// save macro runs first, with its font current; a busy loop stops on Stop
// while Close All is refused; a macro folder others may write to is never
// run; fonts queued at the start open before the runtime and get their
// open macro once it is up; restarts; options a script sets reach the
// windows; and the macro bar's tables and slots.
#include "scripting/runtime/frame_scripting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "app/macro_bar_window.h"
#include "base/text_utils.h"
#include "controls/tool_tips.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "framework/windows.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "platform/kit/controls.h"
#include "scripting/runtime/script_runtime.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/pane_points.h"
#include "support/script_frame.h"
#include "support/test_document_window.h"

namespace fs = std::filesystem;

namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

FONT* g_notifiedFont = nullptr;
void (*g_realSetCurrentFont)(FONT*) = nullptr;
void RecordCurrentFont(FONT* font) {
  g_notifiedFont = font;
  if (g_realSetCurrentFont) g_realSetCurrentFont(font);
}

class FrameScripting : public ScriptFrameTest {
 protected:
  fs::path Macros(size_t n = 0) { return fs::path(folders.at(n)); }
  std::string Run(const std::string& name, const std::string& text) {
    const fs::path path = h.dir.path() / name;
    WriteAll(path, text);
    frame->RunScriptFile(path.string());
    return path.string();
  }
};

TEST_F(FrameScripting, TheFirstTickStartsTheRuntimeAndRunsTheStartUpMacros) {
  WriteAll(Macros() / "system" / "Init.py", "print('init ran')\n");
  WriteAll(Macros() / "system" / "Preview.py", "print('preview ran')\n");
  EXPECT_FALSE(frame->ScriptingOn());
  Tick();
  ASSERT_TRUE(frame->ScriptingOn());
  ASSERT_TRUE(vx::script::IsScriptingRunning());
  const auto& lines = frame->OutputLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "init ran");
  EXPECT_EQ(lines[1], "preview ran");
  // Output chunks become lines at their line breaks only.
  frame->ClearOutput();
  Run("chunks.py", "import sys\nsys.stdout.write('a\\nb')\nsys.stdout.write('c\\n')\n");
  EXPECT_EQ(frame->OutputLines(), (std::vector<std::string>{"a", "bc"}));
  // A script that replaces the trace is put back under the program's.
  frame->ClearOutput();
  Run("trace.py", "import sys\nsys.settrace(None)\n");
  Run("check.py", "import sys\nprint(sys.gettrace().__name__)\n");
  EXPECT_EQ(frame->OutputLines(), (std::vector<std::string>{"my_trace"}));
}

TEST_F(FrameScripting, WithEnablePythonOffNothingStarts) {
  WriteAll(Macros() / "system" / "Init.py", "print('init ran')\n");
  OPTIONS* options = AfxGetOptions();
  options->EnablePython = 0;
  Tick();
  EXPECT_FALSE(frame->ScriptingOn());
  EXPECT_FALSE(vx::script::IsScriptingRunning());
  EXPECT_TRUE(frame->OutputLines().empty());
}

TEST_F(FrameScripting, TheSaveMacroRunsBeforeTheSaveWithThatFontCurrent) {
  g_realSetCurrentFont = FMAIN::Scripting().setCurrentFont;
  FMAIN::Scripting().setCurrentFont = RecordCurrentFont;
  std::vector<FONT*> fonts;
  for (const char* name : {"First", "Second"}) {
    auto* font = new FONT(1);
    font->MapCellsByEncoding();
    StrAssign(&font->info.font_name, name);
    const std::string path = (h.dir.path() / (std::string(name) + ".kzd")).string();
    TheFontList().AddFont(font, path.c_str());
    StrAssign(&font->filePath, path.c_str());
    fonts.push_back(font);
  }
  TheFontList().current = 1;
  const fs::path first = h.dir.path() / "First.kzd";
  WriteAll(Macros() / "system" / "Save.py",
           "import os\nprint('save macro', os.path.exists(" + std::string("r\"") + first.string() + "\"))\n");
  Tick();
  g_notifiedFont = nullptr;
  frame->SaveFont(0);
  EXPECT_TRUE(HasLine(frame->OutputLines(), "save macro False"));
  EXPECT_EQ(g_notifiedFont, fonts[0]);
  EXPECT_EQ(TheFontList().current, 0);
  EXPECT_TRUE(fs::exists(first));
  g_realSetCurrentFont = nullptr;
}

// Files named at the start open as soon as the loop runs, before the
// runtime starts, which then tells scripts the current font. A font file
// opened whole (named at the start, dropped, chosen in File > Open) gets
// no new-font macro; a font another part adds with the flag does (at once,
// or once the runtime is up), and so does each face a person takes from a
// suitcase; without the flag nothing runs.
TEST_F(FrameScripting, OnlyFontsAddedByAnotherPartGetTheNewFontMacro) {
  const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const char* mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!fs::exists(sans) || !fs::exists(mono)) GTEST_SKIP() << "no DejaVu Sans and Sans Mono";
  g_realSetCurrentFont = FMAIN::Scripting().setCurrentFont;
  FMAIN::Scripting().setCurrentFont = RecordCurrentFont;
  WriteAll(Macros() / "system" / "Open.py", "print('open macro ran')\n");
  auto macroRuns = [&] {
    const auto& lines = frame->OutputLines();
    return std::count(lines.begin(), lines.end(), "open macro ran");
  };
  auto addFont = [&](WPARAM flag) {
    TheFontList().AddFont(new FONT(1), nullptr);
    frame->SendMessage(kMsgFontAdded, flag, 0);
    return TheFontList().GetFont(TheFontList().Count() - 1);
  };
  frame->QueueDocuments({sans});
  h.RunFor(0.05);
  ASSERT_EQ(TheFontList().Count(), 1);
  EXPECT_TRUE(frame->pendingDocuments.empty());
  EXPECT_FALSE(frame->ScriptingOn());
  FONT* early = addFont(1);
  Tick();
  ASSERT_TRUE(frame->ScriptingOn());
  EXPECT_EQ(macroRuns(), 1);
  EXPECT_EQ(g_notifiedFont, early);
  frame->QueueDocuments({mono});
  h.RunFor(0.05);
  ASSERT_EQ(TheFontList().Count(), 3);
  EXPECT_EQ(frame->OpenDocument(mono, 3, -1), 1);
  EXPECT_EQ(macroRuns(), 1);
  FONT* later = addFont(1);
  EXPECT_EQ(macroRuns(), 2);
  EXPECT_EQ(g_notifiedFont, later);
  addFont(0);
  EXPECT_EQ(macroRuns(), 2);
  // A suitcase of one face, opened by a person.
  TheFontList().interactive = 0;
  const fs::path suitcase = h.dir.path() / "Sans.dfont";
  ASSERT_EQ(TheFontList().GenerateFont(0, suitcase.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  TheFontList().interactive = 1;
  const int before = TheFontList().Count();
  EXPECT_EQ(frame->OpenDocument(suitcase.c_str(), 3, -1), 1);
  ASSERT_EQ(TheFontList().Count(), before + 1);
  EXPECT_EQ(macroRuns(), 3);
  EXPECT_EQ(g_notifiedFont, TheFontList().GetFont(before));
  FMAIN::Scripting().setCurrentFont = g_realSetCurrentFont;
  g_realSetCurrentFont = nullptr;
}

TEST_F(FrameScripting, ABusyLoopStopsOnStopAndCloseAllIsRefusedMeanwhile) {
  auto* font = new FONT(1);
  TheFontList().AddFont(font, nullptr);
  Tick();
  ASSERT_TRUE(frame->ScriptingOn());
  // Both commands wait in the queue; the script's heartbeat takes them.
  frame->PostMessage(uint32_t(kMsgCommand) | ID_FILE_CLOSEALL, 0, 0);
  frame->PostMessage(uint32_t(kMsgCommand) | ID_MACROCALL_STOP, 0, 0);
  const auto start = std::chrono::steady_clock::now();
  Run("loop.py", "while True: pass\n");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(TheFontList().Count(), 1);
  EXPECT_FALSE(frame->ScriptIsRunning());
  // After the run Close All works again.
  EXPECT_TRUE(frame->CommandFilterAllows(ID_FILE_CLOSEALL));
}

TEST_F(FrameScripting, AMacroFolderOthersMayWriteIsNeverRun) {
  const fs::path marker = h.dir.path() / "ran.txt";
  WriteAll(Macros() / "system" / "Init.py", "open(r\"" + marker.string() + "\", 'w').close()\n");
  ASSERT_EQ(chmod((Macros() / "system").c_str(), 0777), 0);
  Tick();
  ASSERT_TRUE(frame->ScriptingOn());
  EXPECT_FALSE(fs::exists(marker));
  ASSERT_FALSE(frame->OutputLines().empty());
  EXPECT_NE(frame->OutputLines()[0].find("writable by group or others"), std::string::npos);
  // Mended, the next restart runs it.
  ASSERT_EQ(chmod((Macros() / "system").c_str(), 0755), 0);
  frame->RestartScripting(false);
  EXPECT_TRUE(fs::exists(marker));
}

TEST_F(FrameScripting, ThreeRestartsKeepTheRuntimeWorking) {
  WriteAll(Macros() / "system" / "Init.py", "print('init ran')\n");
  Tick();
  for (int i = 0; i < 3; ++i) {
    frame->ClearOutput();
    frame->SendMessage(kMsgPanelCommand, kPanelRestartScripting, 0);
    ASSERT_TRUE(vx::script::IsScriptingRunning());
    EXPECT_EQ(frame->OutputLines(), (std::vector<std::string>{"init ran"}));
  }
  frame->ClearOutput();
  Run("after.py", "print(6 * 7)\n");
  EXPECT_EQ(frame->OutputLines(), (std::vector<std::string>{"42"}));
}

TEST_F(FrameScripting, OptionsAScriptSetsReachTheActiveGlyphWindow) {
  Tick();
  auto* glyphWindow = new TestDocumentWindow(frame.get(), 1971);
  glyphWindow->CreateMDI("Glyph", 0x10000000u, Rect{40, 40, 300, 300}, frame.get(), kDocumentWindowID);
  h.Run();
  ASSERT_EQ(GetActiveMDIWindow(), glyphWindow);
  Run("grid.py", "options.EditGridX = 25\noptions.EditGridY = 7\n");
  std::vector<std::pair<WPARAM, LPARAM>> steps;
  for (const auto& r : glyphWindow->log)
    if (r.message == kMsgGridStepChanged) steps.push_back({r.wParam, r.lParam});
  EXPECT_EQ(steps, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 25}, {1, 7}}));
  glyphWindow->DestroyWindow();
}

TEST_F(FrameScripting, TheMacroBarListsOneNamePerMacroAndASlotHoldsOneMacro) {
  WriteAll(Macros(0) / "Hello.py", "print('first')\n");
  WriteAll(Macros(1) / "hello.py", "print('second')\n");
  WriteAll(Macros(0) / "named.py", "#VXM: Nice name\nprint('nice')\n");
  WriteAll(Macros(0) / "Shapes" / "circle.py", "print('circle')\n");
  WriteAll(Macros(0) / "System" / "x.py", "");
  Tick();
  std::vector<std::string> names;
  for (const auto& f : frame->MacroFiles()) names.push_back(f.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Nice name", "hello"}));
  for (const auto& f : frame->MacroFiles()) {
    if (f.name == "hello") {
      EXPECT_EQ(fs::path(f.path).parent_path(), fs::path(folders[1]).parent_path());
    }
  }
  EXPECT_EQ(frame->MacroFolders(), (std::vector<std::string>{"Shapes"}));
  // Assigning the macro of slot 2 to slot 5 empties slot 2.
  frame->selectedMacro = 0;
  const std::string name = frame->MacroFiles()[0].name;
  frame->AssignMacroSlot(2);
  EXPECT_STREQ(frame->MacroSlotName(2).c_str(), name.c_str());
  frame->AssignMacroSlot(5);
  EXPECT_TRUE(frame->MacroSlotPath(2).IsEmpty());
  EXPECT_STREQ(frame->MacroSlotName(5).c_str(), name.c_str());
  frame->ClearOutput();
  frame->SendMessage(uint32_t(kMsgCommand) | (ID_MACRO_0 + 5), 0, 0);
  ASSERT_EQ(frame->OutputLines().size(), 1u);
  // The slots are stored at quit and read at the next start.
  h.Finish();
  frame.reset();
  frame = std::make_unique<FMAIN>();
  h.Start(frame.get());
  Tick();
  EXPECT_STREQ(frame->MacroSlotName(5).c_str(), name.c_str());
  EXPECT_TRUE(frame->MacroSlotPath(2).IsEmpty());
  // A folder's list holds its own files.
  frame->SelectMacroFolder("Shapes");
  ASSERT_EQ(frame->MacroFiles().size(), 1u);
  EXPECT_EQ(frame->MacroFiles()[0].name, "circle");
}

// The items of one of the shown macro bar's pop-ups, and a choice made in
// it as a click makes it (the pop-up's value changes and it says so).
LPopupButton* MacroBarPopup(int32_t id) {
  LPane* bar = CMacroBarDlg::FindBarPane();
  return bar ? dynamic_cast<LPopupButton*>(bar->FindPaneByID(PaneIDT(id))) : nullptr;
}
std::vector<std::string> PopupItems(int32_t id) {
  std::vector<std::string> items;
  LPopupButton* popup = MacroBarPopup(id);
  MenuRef menu = popup ? popup->GetMacMenuH() : nullptr;
  for (int32_t i = 1; menu && i <= int32_t(CountMenuItems(menu)); ++i)
    items.push_back(IsMenuItemSeparator(menu, MenuItemIndex(i)) ? "-" : GetMenuItemText(menu, MenuItemIndex(i)));
  return items;
}
void Choose(int32_t id, const std::string& text) {
  const std::vector<std::string> items = PopupItems(id);
  const auto at = std::find(items.begin(), items.end(), text);
  ASSERT_NE(at, items.end()) << text;
  MacroBarPopup(id)->SetValue(int32_t(at - items.begin()) + 1);
}

// Without a Macros folder of the user's, the first look for macros makes
// it; the empty bar says where macros go, and Refresh lists a macro put
// there while the program runs.
TEST_F(FrameScripting, TheUsersMacrosFolderIsMadeAndTheEmptyBarSaysWhereMacrosGo) {
  const fs::path user = Macros(0);
  fs::remove_all(user);
  Tick();
  ASSERT_TRUE(fs::is_directory(user));
  EXPECT_EQ(MacroFolderList().front(), folders[0]);
  frame->SendMessage(WM_COMMAND, ID_TOOLBARS_MACROCALL, -1);
  h.Run();
  std::string where = user.string();
  if (!where.empty() && where.back() == '/') where.pop_back();
  EXPECT_EQ(PopupItems(kMacroListID), std::vector<std::string>{"No macros: put .py files in " + where});
  EXPECT_EQ(PaneToolTipText(MacroBarPopup(kMacroListID)), "No macros: put .py files in " + where);
  if (const char* shots = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((fs::path(shots) / "macro-bar-empty.png").string());
  // Run does nothing with the hint chosen.
  frame->ClearOutput();
  frame->SendMessage(WM_COMMAND, ID_MACROCALL_RUN, -1);
  EXPECT_TRUE(frame->OutputLines().empty());
  WriteAll(user / "Hello.py", "print('hello')\n");
  frame->SendMessage(WM_COMMAND, ID_MACROCALL_REFRESH, -1);
  EXPECT_EQ(PopupItems(kMacroListID), std::vector<std::string>{"Hello"});
  EXPECT_EQ(PaneToolTipText(MacroBarPopup(kMacroListID)), "");
}

TEST_F(FrameScripting, TheMacroBarsPopUpsChooseFolderMacroToolAndSlot) {
  WriteAll(Macros(0) / "Hello.py", "print('hello')\n");
  WriteAll(Macros(0) / "Shapes" / "circle.py", "print('circle')\n");
  WriteAll(Macros() / "system" / "tool" / "painter.py", "#VXM: Painter\n");
  WriteAll(Macros() / "system" / "tool" / "ruler.py", "#VXM: Ruler\n");
  Tick();
  // The bar shown by its command holds the tables.
  frame->SendMessage(WM_COMMAND, ID_TOOLBARS_MACROCALL, -1);
  h.Run();
  ASSERT_NE(CMacroBarDlg::FindBarPane(), nullptr);
  EXPECT_EQ(PopupItems(kMacroFolderMenuID), (std::vector<std::string>{"Top Level", "Shapes"}));
  EXPECT_EQ(PopupItems(kMacroListID), std::vector<std::string>{"Hello"});
  std::vector<std::string> tools = PopupItems(kMacroToolsMenuID);
  std::sort(tools.begin(), tools.end());
  EXPECT_EQ(tools, (std::vector<std::string>{"Painter", "Ruler"}));
  const std::vector<std::string> assign = PopupItems(kMacroAssignMenuID);
  ASSERT_EQ(assign.size(), 12u);
  EXPECT_EQ(assign[0], "Cancel");
  EXPECT_EQ(assign[1], "-");
  EXPECT_EQ(assign[11], "Empty");
  // The first tool is the script tool's until another is chosen; the
  // choice is what the Python tool asks the frame for.
  EXPECT_EQ(frame->ScriptToolModule(), frame->MacroTools()[0].module);
  Choose(kMacroToolsMenuID, "Ruler");
  EXPECT_EQ(frame->MacroToolName(), "Ruler");
  EXPECT_EQ(frame->ScriptToolModule(), "ruler");
  EXPECT_STREQ(reinterpret_cast<const char*>(frame->Query(13, 0)), "ruler");
  // A folder lists its macros; the chosen macro goes on slot 5.
  Choose(kMacroFolderMenuID, "Shapes");
  EXPECT_EQ(PopupItems(kMacroListID), std::vector<std::string>{"circle"});
  Choose(kMacroAssignMenuID, "Empty");  // the first empty slot: 0
  EXPECT_STREQ(frame->MacroSlotName(0).c_str(), "circle");
  MacroBarPopup(kMacroAssignMenuID)->SetValue(3 + 5);
  EXPECT_STREQ(frame->MacroSlotName(5).c_str(), "circle");
  EXPECT_TRUE(frame->MacroSlotPath(0).IsEmpty());
  EXPECT_EQ(PopupItems(kMacroAssignMenuID)[3 + 5 - 1], "circle");
  // Cancel assigns nothing.
  Choose(kMacroAssignMenuID, "Cancel");
  EXPECT_STREQ(frame->MacroSlotName(5).c_str(), "circle");
  h.Run();
  // The assign menu is filled as it opens: emptied, a click on the pop-up
  // lists the slots again (Escape closes it).
  LPopupButton* assignPopup = MacroBarPopup(kMacroAssignMenuID);
  ASSERT_NE(assignPopup, nullptr);
  for (MenuRef menu = assignPopup->GetMacMenuH(); CountMenuItems(menu) > 0;) DeleteMenuItem(menu, 1);
  const Point onAssign = PaneGlobalPoint(assignPopup, 10, 8);
  h.Mouse(vx::display::InputEvent::kMouseDown, onAssign.h, onAssign.v);
  h.Mouse(vx::display::InputEvent::kMouseUp, onAssign.h, onAssign.v);
  h.Key(53);
  h.Run();
  const std::vector<std::string> reopened = PopupItems(kMacroAssignMenuID);
  ASSERT_EQ(reopened.size(), 12u);
  EXPECT_EQ(reopened[3 + 5 - 1], "circle");
  EXPECT_STREQ(frame->MacroSlotName(5).c_str(), "circle");
  if (const char* shots = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((fs::path(shots) / "macro-bar.png").string());
  // The bar's refresh lists a macro added since, keeping the chosen one.
  WriteAll(Macros(0) / "Shapes" / "arc.py", "print('arc')\n");
  frame->SendMessage(WM_COMMAND, ID_MACROCALL_REFRESH, -1);
  EXPECT_EQ(PopupItems(kMacroListID), (std::vector<std::string>{"arc", "circle"}));
  EXPECT_EQ(frame->MacroFiles()[size_t(frame->selectedMacro)].name, "circle");
  // A restart keeps the chosen folder and tool.
  frame->RestartScripting(false);
  EXPECT_EQ(frame->MacroToolName(), "Ruler");
  EXPECT_EQ(frame->ScriptToolModule(), "ruler");
  EXPECT_EQ(PopupItems(kMacroListID), (std::vector<std::string>{"arc", "circle"}));
  // Closed, the bar leaves no pop-ups behind; shown again, they are full.
  frame->SendMessage(WM_COMMAND, ID_TOOLBARS_MACROCALL, -1);
  h.Run();
  EXPECT_EQ(CMacroBarDlg::FindBarPane(), nullptr);
  frame->SendMessage(WM_COMMAND, ID_TOOLBARS_MACROCALL, -1);
  h.Run();
  EXPECT_EQ(PopupItems(kMacroListID), (std::vector<std::string>{"arc", "circle"}));
}

TEST_F(FrameScripting, ToolModulesAreImportedByNameOnly) {
  const fs::path marker = h.dir.path() / "tool.txt";
  // The tool folder is both the kind-2000 folder and on the search path.
  WriteAll(Macros() / "system" / "tool" / "painter.py",
           "#VXM: Painter\nopen(r\"" + marker.string() + "\", 'w').close()\n");
  WriteAll(Macros() / "system" / "tool" / "os;x.py", "#VXM: Odd\n");
  Tick();
  EXPECT_TRUE(fs::exists(marker)) << testing::PrintToString(frame->OutputLines());
  ASSERT_EQ(frame->MacroTools().size(), 1u);
  EXPECT_EQ(frame->MacroTools()[0].module, "painter");
  EXPECT_TRUE(HasLine(frame->OutputLines(), "The tool module \"os;x\" is not imported: its name is not an identifier"));
}

}  // namespace
