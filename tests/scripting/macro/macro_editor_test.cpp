// The macro editor on the program's main frame over the real interpreter,
// tried as a person would: a macro chosen and opened for editing, typed,
// coloured, run into the output panel, an error's line selected, a busy
// loop stopped, saved and reopened; and the pieces behind it: the traceback
// reader, the Python literals of drops, a save that cannot write.
#include "scripting/macro/macro_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/app_state.h"
#include "app/fmain.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/dragdrop/drag_static.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/data_dir.h"
#include "scripting/macro/macro_parts.h"
#include "scripting/macro/output_panel.h"
#include "scripting/runtime/frame_scripting.h"
#include "scripting/runtime/script_runtime.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/script_frame.h"
#include "support/scroll_bar_places.h"
#include "support/system_fonts.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace fs = std::filesystem;

TEST(MacroEditorPieces, NamesBecomePythonLiteralsThatCannotInjectCode) {
  EXPECT_EQ(PythonNameList({"a\"b"}, false), "\"a\\\"b\"");
  EXPECT_EQ(PythonNameList({"a", "b\\", "c\nd"}, true), "(\"a\",\"b\\\\\",\"c\\nd\")");
  EXPECT_EQ(ClassEntryNames("@lc: a, b;c'd\te"), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // A class as the font keeps it: names apart by spaces, the key marked.
  EXPECT_EQ(ClassEntryNames("_A: A' Aacute  B"), (std::vector<std::string>{"A", "Aacute", "B"}));
  EXPECT_TRUE(ClassEntryNames("@empty:").empty());
  EXPECT_TRUE(ClassEntryNames("no colon").empty());
}

TEST(MacroEditorPieces, TheErrorLineIsTheLastFrameOfTheMacrosOwnFile) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    int32_t line;
  };
  const Case cases[] = {
      {"own file",
       {"Traceback (most recent call last):\n", "  File \"/m.py\", line 3, in <module>\n", "ZeroDivisionError\n"},
       3},
      {"a module's frame after it does not count",
       {"  File \"/m.py\", line 2, in <module>\n",
        "  File \"/usr/lib/python3.11/json/__init__.py\", line 346, in loads\n"},
       2},
      {"the last of the own frames", {"  File \"/m.py\", line 5, in <module>\n  File \"/m.py\", line 2, in f\n"}, 2},
      {"split across writes", {"  Fi", "le \"/m.py\", li", "ne 7, in <module>\n"}, 7},
      {"a line without its break at the end", {"  File \"/m.py\", line 4, in <module>"}, 4},
      {"no frame", {"SyntaxError: x\n"}, -1},
  };
  for (const Case& c : cases) {
    CTracebackLines reader("/m.py");
    std::string passed;
    auto out = [&](std::string_view s) { passed += s; };
    for (const std::string& p : c.pieces) reader.Feed(p, out);
    reader.Finish(out);
    EXPECT_EQ(reader.ErrorLine(), c.line) << c.name;
    std::string all;
    for (const std::string& p : c.pieces) all += p;
    EXPECT_EQ(passed, all) << c.name;
  }
  // A line longer than the buffer passes on in pieces, nothing lost.
  CTracebackLines reader("/m.py");
  std::string passed;
  size_t calls = 0;
  const std::string longLine(10000, 'x');
  reader.Feed(longLine + "\n", [&](std::string_view s) {
    passed += s;
    ++calls;
  });
  EXPECT_EQ(passed, longLine + "\n");
  EXPECT_EQ(calls, 3u);
}

namespace {

class MacroEditor : public ScriptFrameTest {
 protected:
  void BeforeStart() override { RegisterMacroEnvironment(); }
  void SetUp() override {
    ScriptFrameTest::SetUp();
    if (HasFatalFailure()) return;
    Tick();
    ASSERT_TRUE(frame->ScriptingOn());
    editor = dynamic_cast<CMacroFrame*>(frame->MacroEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->panel, nullptr);
    ASSERT_NE(editor->panel->code, nullptr);
  }
  std::string Code() {
    std::string t;
    editor->panel->code->GetText(t);
    return t;
  }
  void Select(CTextPos& s, CTextPos& e) { editor->panel->code->GetSelection(s, e); }

  CMacroFrame* editor = nullptr;
};

}  // namespace

TEST_F(MacroEditor, ANewUserEditsRunsStopsAndSavesAMacro) {
  // A macro chosen on the macro bar and Edit pressed: the editor's frame
  // opens on it.
  const fs::path file = fs::path(MacroFolderList().at(0)) / "hello.py";
  WriteAll(file, "print('old')\r\n");
  frame->SendMessage(WM_COMMAND, ID_MACROCALL_REFRESH, -1);
  ASSERT_EQ(frame->MacroFiles().size(), 1u);
  frame->selectedMacro = 0;
  EXPECT_FALSE(editor->MacroShown());
  frame->SendMessage(uint32_t(kMsgCommand) | ID_MACROCALL_EDIT, 0, 0);
  h.Run();
  EXPECT_TRUE(editor->MacroShown());
  EXPECT_EQ(Code(), "print('old')\n");
  EXPECT_EQ(editor->panel->path, file.string());

  // A four-line macro typed over it.
  CMacroCodeCtrl& code = *editor->panel->code;
  code.SetFocus();
  code.OnViewCommand(ID_EDIT_SELECT_ALL);
  h.Type("for i in range(2):");
  h.Key(0x24);
  h.Type("print('line %d' % i)");
  h.Key(0x24);
  h.Key(0x33);  // Backspace takes the indent's tab back
  h.Type("# done");
  h.Key(0x24);
  h.Type("print(\"end\")");
  h.Run();
  EXPECT_EQ(Code(), "for i in range(2):\n\tprint('line %d' % i)\n# done\nprint(\"end\")");
  EXPECT_TRUE(editor->panel->modified);

  // Keyword, string and comment in their colours.
  code.SetSelection(CTextPos{0, 0}, CTextPos{0, 0});
  code.Invalidate();
  h.Run();
  Rect content;
  code.GetWindowRect(&content);
  const int32_t lh = code.GetLineHeight(), cw = code.GetCharWidth(), margin = code.GetMarginWidth();
  auto hasColour = [&](int32_t line, int32_t column, int r, int g, int b) {
    for (int y = 0; y < lh; ++y)
      for (int x = 0; x < cw; ++x) {
        const uint32_t p = h.PixelAt(content.left + margin + column * cw + x, content.top + line * lh + y);
        const int dr = int((p >> 16) & 0xFF) - r, dg = int((p >> 8) & 0xFF) - g, db = int(p & 0xFF) - b;
        if (dr * dr + dg * dg + db * db < 60 * 60) return true;
      }
    return false;
  };
  EXPECT_TRUE(hasColour(0, 0, 0, 0, 255)) << "keyword";
  EXPECT_TRUE(hasColour(1, 8, 255, 0, 0)) << "string";  // after the tab's two columns
  EXPECT_TRUE(hasColour(2, 2, 128, 128, 128)) << "comment";
  if (const char* folder = std::getenv("VX_EDITOR_SHOTS"))
    h.screen->Screenshot((fs::path(folder) / "macro-editor.png").string());
  // A list-box frame one pixel outside the code, on all four sides.
  const int l = content.left, t = content.top, r = content.right, b = content.bottom;
  for (const auto& [x, y] :
       {std::pair{l - 1, t + 20}, std::pair{r, t + 20}, std::pair{l + 20, t - 1}, std::pair{l + 20, b}})
    EXPECT_NE(h.PixelAt(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;

  // Tools > Run Macro runs the editor's text into the output panel.
  frame->ClearOutput();
  frame->OnCommand(ID_TOOLS_MACRORUN, 0);
  h.Run();
  EXPECT_EQ(frame->OutputLines(), (std::vector<std::string>{"line 0", "line 1", "end"}));
  auto* bar = dynamic_cast<CMacroOutputBar*>(frame->Panel(FMAIN::FramePanel::kOutput));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsWindowVisible());
  std::string shown;
  bar->text->GetText(shown);
  EXPECT_EQ(shown, "line 0\nline 1\nend\n");

  // A macro raising on line 3 selects it, also as a last line without a
  // line break.
  for (const char* text : {"a = 1\nb = 2\nc = 1 / 0\nd = 4\n", "a = 1\nb = 2\nc = 1 / 0"}) {
    code.SetText(text);
    editor->RunMacro();
    CTextPos s, e;
    Select(s, e);
    EXPECT_EQ(s, (CTextPos{2, 0})) << text;
    EXPECT_EQ(e, (CTextPos{2, 9})) << text;
  }
  EXPECT_NE(frame->OutputLines().back().find("ZeroDivisionError"), std::string::npos);

  // A busy loop stops within a second of MacroStop; Run is off meanwhile.
  code.SetText("while True: pass\n");
  int check = -1;
  EXPECT_EQ(editor->panel->MacroCommandState(ID_MACRO_RUN, check), 1);
  editor->panel->PostMessage(uint32_t(kMsgCommand) | ID_MACRO_STOP, 0, 0);
  const auto start = std::chrono::steady_clock::now();
  editor->RunMacro();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
  EXPECT_FALSE(frame->ScriptIsRunning());

  // Save, reopen, Undo and Redo give the same text.
  code.SetText("x = 1\n");
  code.SetCursorPos(CTextPos{0, 5});
  code.OnTextInput("2");
  const std::string saved = Code();
  const fs::path copy = h.dir.path() / "copy.py";
  ASSERT_TRUE(editor->panel->SaveMacroTo(copy.string()));
  EXPECT_FALSE(editor->panel->modified);
  EXPECT_EQ(ReadAll(copy), saved);
  ASSERT_TRUE(editor->OpenMacroFile(copy.string()));
  EXPECT_EQ(Code(), saved);
  code.SetCursorPos(CTextPos{0, 0});
  code.OnTextInput("#");
  code.UndoEdit();
  EXPECT_EQ(Code(), saved);
  code.RedoEdit();
  code.UndoEdit();
  EXPECT_EQ(Code(), saved);
}

TEST_F(MacroEditor, ASaveThatCannotWriteKeepsTheWorkMarkedUnsaved) {
  const fs::path file = h.dir.path() / "keep.py";
  WriteAll(file, "print(1)\n");
  ASSERT_TRUE(editor->panel->LoadMacroFile(file.string()));
  editor->panel->code->SetCursorPos(CTextPos{0, 0});
  editor->panel->code->OnTextInput("x");
  h.Run();
  EXPECT_TRUE(editor->panel->modified);
  ModalAnswers answers(h);
  answers.Answer("", {0x24});  // the message's OK
  EXPECT_FALSE(editor->panel->SaveMacroTo((h.dir.path() / "no" / "such" / "dir.py").string()));
  EXPECT_TRUE(editor->panel->modified);
  EXPECT_EQ(editor->panel->path, file.string());
  EXPECT_EQ(ReadAll(file), "print(1)\n");
}

TEST_F(MacroEditor, AMacroInMacRomanIsReadAsTheRunsReadIt) {
  const fs::path file = h.dir.path() / "roman.py";
  WriteAll(file, "s = '\x8e'\n");  // e acute in Mac Roman, not UTF-8
  ASSERT_TRUE(editor->panel->LoadMacroFile(file.string()));
  EXPECT_EQ(Code(), "s = '\xC3\xA9'\n");
  // An empty or missing file changes nothing.
  WriteAll(h.dir.path() / "empty.py", "");
  EXPECT_FALSE(editor->panel->LoadMacroFile((h.dir.path() / "empty.py").string()));
  EXPECT_FALSE(editor->panel->LoadMacroFile((h.dir.path() / "missing.py").string()));
  EXPECT_EQ(Code(), "s = '\xC3\xA9'\n");
}

TEST_F(MacroEditor, TheOutsideEditorRunsOnlyAsAnExecutableWithTheMacroAsItsArgument) {
  const fs::path file = h.dir.path() / "ext.py";
  WriteAll(file, "print(1)\n");
  ASSERT_TRUE(editor->panel->LoadMacroFile(file.string()));
  const fs::path marker = h.dir.path() / "args.txt";
  const fs::path script = h.dir.path() / "ed.sh";
  WriteAll(script, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + marker.string() + "'\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  OPTIONS* options = AfxGetOptions();
  ASSERT_NE(options, nullptr);
  // Greyed until the preferences name an outside editor.
  int check = -1;
  options->EnableExtPythonEditor = 0;
  EXPECT_EQ(editor->panel->MacroCommandState(ID_MACRO_EDIT, check), 0);
  options->EnableExtPythonEditor = 1;
  std::snprintf(options->ExtPythonEditor, sizeof options->ExtPythonEditor, "%s", script.c_str());
  EXPECT_EQ(editor->panel->MacroCommandState(ID_MACRO_EDIT, check), 1);
  // A command line with shell syntax names no file: nothing runs.
  const std::string injected = script.string() + "; touch " + (h.dir.path() / "pwned").string();
  std::snprintf(options->ExtPythonEditor, sizeof options->ExtPythonEditor, "%s", injected.c_str());
  editor->panel->EditExternally();
  std::snprintf(options->ExtPythonEditor, sizeof options->ExtPythonEditor, "%s", script.c_str());
  editor->panel->EditExternally();
  for (int i = 0; i < 200 && !fs::exists(marker); ++i) usleep(10000);
  usleep(50000);
  EXPECT_EQ(ReadAll(marker), file.string() + "|");
  EXPECT_FALSE(fs::exists(h.dir.path() / "pwned"));
}

TEST_F(MacroEditor, AHundredThousandLineFeatureFileLoadsAndSavesUnchanged) {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    if (i == 777)
      for (int k = 0; k < 5000; ++k) text += "@cls_" + std::to_string(k % 10) + "abcd";
    else
      text += "    sub a" + std::to_string(i) + " by b" + std::to_string(i) + ";";
    text += '\n';
  }
  const fs::path file = h.dir.path() / "big.fea";
  const fs::path copy = h.dir.path() / "big-copy.fea";
  WriteAll(file, text);
  ASSERT_TRUE(editor->panel->LoadMacroFile(file.string()));
  EXPECT_EQ(editor->panel->code->GetLineCount(), 100001);
  EXPECT_EQ(editor->panel->code->GetLineLength(777), 50000);
  ASSERT_TRUE(editor->panel->SaveMacroTo(copy.string()));
  EXPECT_TRUE(ReadAll(copy) == text);
}

// A right click on the code opens the editor's menu: Open… reads the file
// typed into the open panel, Show Line Numbers shows the margin.
TEST_F(MacroEditor, TheCodesMenuOpensAMacroAndShowsLineNumbers) {
  editor->ShowMacroEditor();
  h.Run();
  const fs::path first = h.dir.path() / "first.py", second = h.dir.path() / "second.py";
  WriteAll(first, "print(1)\n");
  WriteAll(second, "print('second')\n");
  ASSERT_TRUE(editor->panel->LoadMacroFile(first.string()));
  LPane* code = editor->panel->code->GetPane();
  const Point at = PaneGlobalPoint(code, 40, 8);
  ModalAnswers answers{h};
  auto chooseFromMenu = [&](const std::string& shot, std::vector<uint16_t> keys) {
    keys.push_back(0x24);
    answers.Answer(shot, keys, "", 0.2);
    h.Mouse(vx::display::InputEvent::kMouseDown, at.h, at.v, 2);
    h.Mouse(vx::display::InputEvent::kMouseUp, at.h, at.v, 2);
  };
  // Down from the top: Run, New Macro, Open… (Stop is greyed).
  chooseFromMenu("macro-editor-menu.png", {0x7D, 0x7D, 0x7D});
  answers.Answer("macro-open.png", {36}, second.string(), 0.6);
  h.Run();
  EXPECT_EQ(Code(), "print('second')\n");
  // Up from the end: Close Editor, Show Line Numbers.
  const int16_t margin = editor->panel->code->GetMarginWidth();
  chooseFromMenu("", {0x7E, 0x7E});
  h.Run();
  EXPECT_NE(editor->panel->code->GetMarginWidth(), margin);
  // Chosen again it hides the margin (the choice lasts while the program
  // runs: the next test starts without it).
  chooseFromMenu("", {0x7E, 0x7E});
  h.Run();
  EXPECT_EQ(editor->panel->code->GetMarginWidth(), margin);
  EXPECT_TRUE(editor->IsWindowVisible());
}

TEST_F(MacroEditor, LineNumbersToggleWithTheWidthMeasuredAtSetUp) {
  CMacroDlg& dlg = *editor->panel;
  int check = -1;
  dlg.MacroCommandState(ID_MACRO_SHOWLINENUMBERS, check);
  EXPECT_EQ(check, 0);
  EXPECT_EQ(dlg.code->GetMarginWidth(), 1);
  dlg.OnMacroCommand(ID_MACRO_SHOWLINENUMBERS);
  EXPECT_EQ(dlg.code->GetMarginWidth(), dlg.lineNumberWidth);
  EXPECT_GT(dlg.lineNumberWidth, 6 * 5);
  dlg.MacroCommandState(ID_MACRO_SHOWLINENUMBERS, check);
  EXPECT_EQ(check, 1);
  dlg.OnMacroCommand(ID_MACRO_SHOWLINENUMBERS);
  EXPECT_EQ(dlg.code->GetMarginWidth(), 1);
}

TEST_F(MacroEditor, ALongMacroScrollsByTheEditorsBarsToItsLastLine) {
  CMacroDlg& dlg = *editor->panel;
  editor->ShowWindow(5);
  std::string text;
  for (int i = 0; i < 120; ++i) text += "print('line " + std::to_string(i) + "', " + std::string(i, 'x') + ")\n";
  dlg.code->SetText(text);
  h.Run();
  auto* vertical = dynamic_cast<CScrollBar*>(dlg.GetDlgItem(CMacroDlg::kCodeId + 10000));
  auto* horizontal = dynamic_cast<CScrollBar*>(dlg.GetDlgItem(CMacroDlg::kCodeId + 20000));
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  // The bars lie along the code's right and bottom edges, inside the page.
  ExpectBarsAlongTheTextsEdges<AFXHost>(dlg, *dlg.code, *vertical, *horizontal);
  // The thumb at the end of its track brings the last line to the bottom
  // of the view, not one line short of it.
  const int32_t lines = dlg.code->GetLineCount(), shown = dlg.code->GetScreenLines();
  ASSERT_GT(lines, shown);
  EXPECT_EQ(vertical->GetScrollLimit(), lines - shown);
  dlg.SendMessage(WM_VSCROLL, WPARAM((uint32_t(vertical->GetScrollLimit()) << 16) | 4u),
                  reinterpret_cast<LPARAM>(vertical));
  EXPECT_EQ(dlg.code->GetTopLine() + shown, lines);
  EXPECT_EQ(horizontal->GetScrollLimit(), dlg.code->GetMaxLineLength() - dlg.code->GetScreenChars());
  if (const char* folder = std::getenv("VX_EDITOR_SHOTS")) {
    h.Run();
    h.screen->Screenshot((fs::path(folder) / "macro-editor-scrolled.png").string());
  }
}

namespace {

// A class entry dragged as the class panel's drag static drags it (kind 5,
// the class's index dropped).
class ClassEntrySource : public CDragStatic {
 public:
  intptr_t GetDragData(Point) override { return 5; }
  intptr_t GetDropData() override { return entry; }
  intptr_t entry = 0;
};

class MacroEditorDrops : public MacroEditor {
 protected:
  void BeforeStart() override {
    MacroEditor::BeforeStart();
    RegisterFontWindow();
  }
  // Presses at `from`, moves past the drag's slop, then over the code's
  // first line far right of its text, and lets go there.
  void DragToCode(Point from) {
    CMacroCodeCtrl& code = *editor->panel->code;
    const Point to =
        PaneGlobalPoint(code.GetPane(), code.GetMarginWidth() + 40 * code.GetCharWidth(), code.GetLineHeight() / 2);
    h.Mouse(vx::display::InputEvent::kMouseDown, from.h, from.v);
    h.Run();
    h.Mouse(vx::display::InputEvent::kMouseMove, from.h + 6, from.v + 6);
    h.Run();
    h.Mouse(vx::display::InputEvent::kMouseMove, to.h, to.v);
    h.Run();
    h.Mouse(vx::display::InputEvent::kMouseMove, to.h + 1, to.v);
    h.Run();
    h.Mouse(vx::display::InputEvent::kMouseUp, to.h + 1, to.v);
    h.Run();
  }
};

}  // namespace

TEST_F(MacroEditorDrops, GlyphsDraggedFromAFontWindowAndClassEntriesArriveAsPythonStrings) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_EQ(frame->OpenDocument(kDejaVuSansFile, 1, -1), 1);
  h.Run();
  FCHART* window = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* f = dynamic_cast<FCHART*>(w)) window = f;
  ASSERT_NE(window, nullptr);
  FONT* font = window->GetFont();
  CFontChart* chart = window->chart;
  window->SetWindowPos(10, 80, 480, 400, 0);
  editor->ShowMacroEditor();
  editor->SetWindowPos(520, 80, 480, 400, 0);
  h.Run();
  CMacroCodeCtrl& code = *editor->panel->code;
  code.SetText("x = \n");

  // Three cells, the middle glyph's name holding a quote: escaped, the
  // three in parentheses, inserted where the drag let go.
  int glyphA = -1;
  font->FindGlyphByName("A", &glyphA, 0);
  ASSERT_GE(glyphA, 0);
  const int32_t first = font->CellToGlyphIndexReverse(glyphA);
  auto nameAt = [&](int32_t cell) { return std::string(font->GetGlyph(font->CellToGlyphIndex(cell))->name); };
  font->GetGlyph(font->CellToGlyphIndex(first + 1))->SetName("a\"b", false);
  const std::string third = nameAt(first + 2);
  chart->SetTopRow(0);
  chart->SetCurrentCell(first);
  chart->AddRange(first, first + 2);
  window->SelectWindow();
  h.Run();
  Rect cell;
  chart->GetCellRect(first + 1, &cell);
  DragToCode(PaneGlobalPoint(chart->GetPane(), cell.left + 10, cell.top + 10));
  EXPECT_EQ(Code(), "x = (\"A\",\"a\\\"b\",\"" + third + "\")\n");
  // One edit: Undo takes all of it back.
  code.UndoEdit();
  EXPECT_EQ(Code(), "x = \n");

  // One cell alone: a string without parentheses.
  chart->ClearSelection();
  chart->SetCurrentCell(first);
  chart->AddRange(first, first);
  h.Run();
  chart->GetCellRect(first, &cell);
  DragToCode(PaneGlobalPoint(chart->GetPane(), cell.left + 10, cell.top + 10));
  EXPECT_EQ(Code(), "x = \"A\"\n");

  // A class entry of the current font: its glyphs, always in parentheses;
  // an entry without glyphs inserts nothing.
  font->AddClass("_lc: a' b  c");
  font->AddClass("_none:");
  AFXDialog holder(20000, frame.get());
  ASSERT_TRUE(holder.CreateFromResource(20000, frame.get(), false, -1));
  holder.GetWindow()->DoSetBounds(Rect{520, 10, 620, 300});
  holder.GetWindow()->Show();
  ClassEntrySource source;
  ASSERT_TRUE(source.Create(0x50000000u, Rect{10, 10, 40, 100}, &holder, 91));
  source.entry = font->classes.count - 2;
  h.Run();
  code.SetText("x = \n");
  DragToCode(PaneGlobalPoint(source.GetPane(), 5, 5));
  EXPECT_EQ(Code(), "x = (\"a\",\"b\",\"c\")\n");
  source.entry = font->classes.count - 1;
  code.SetText("x = \n");
  DragToCode(PaneGlobalPoint(source.GetPane(), 5, 5));
  EXPECT_EQ(Code(), "x = \n");
  source.DestroyWindow();
  holder.DestroyWindow();
}

TEST_F(MacroEditorDrops, AFileDroppedOnTheCodeLoadsWhenItIsAMacro) {
  CMacroCodeCtrl& code = *editor->panel->code;
  code.SetText("keep\n");
  editor->panel->modified = false;
  const fs::path macro = h.dir.path() / "Dropped.PY", other = h.dir.path() / "notes.txt";
  WriteAll(macro, "print('dropped')\n");
  WriteAll(other, "not a macro\n");
  std::vector<AFXFileFlavor> files(1);
  files[0].path = other.string();
  code.SendMessage(WM_OPENDOCUMENTS, 0, reinterpret_cast<LPARAM>(&files));
  EXPECT_EQ(Code(), "keep\n");
  files[0].path = macro.string();
  files.push_back(files[0]);
  files[1].path = other.string();
  code.SendMessage(WM_OPENDOCUMENTS, 0, reinterpret_cast<LPARAM>(&files));
  EXPECT_EQ(Code(), "print('dropped')\n");
  EXPECT_EQ(editor->panel->path, macro.string());
}

TEST_F(MacroEditor, RefreshListsTheMacrosAgainOutsideARunAndTheFontsFollowTheOptions) {
  CMacroDlg& dlg = *editor->panel;
  int check = -1;
  for (uint32_t id : {uint32_t(ID_MACROCALL_REFRESH), uint32_t(ID_MACRO_RELOAD)})
    EXPECT_EQ(dlg.MacroCommandState(id, check), 1) << id;
  WriteAll(fs::path(MacroFolderList().at(0)) / "later.py", "print(2)\n");
  const size_t before = frame->MacroFiles().size();
  // During a run both are off and the refresh does nothing.
  frame->SetScriptRunning(true);
  for (uint32_t id : {uint32_t(ID_MACROCALL_REFRESH), uint32_t(ID_MACRO_RELOAD)})
    EXPECT_EQ(dlg.MacroCommandState(id, check), 0) << id;
  dlg.SendMessage(uint32_t(kMsgCommand) | ID_MACROCALL_REFRESH, 0, 0);
  EXPECT_EQ(frame->MacroFiles().size(), before);
  frame->SetScriptRunning(false);
  dlg.SendMessage(uint32_t(kMsgCommand) | ID_MACROCALL_REFRESH, 0, 0);
  h.Run();
  EXPECT_EQ(frame->MacroFiles().size(), before + 1);
  // Reload is the main frame's: the editor only answers its state.
  EXPECT_FALSE(dlg.OnMacroCommand(ID_MACRO_RELOAD));

  // The fonts named in the options, at 12 points, once the main frame is
  // told to apply them.
  OPTIONS* options = AfxGetOptions();
  ASSERT_NE(options, nullptr);
  std::snprintf(options->MacroFontName, sizeof options->MacroFontName, "%s", "Monaco");
  std::snprintf(options->OutputFontName, sizeof options->OutputFontName, "%s", "Courier");
  frame->SendMessage(kMsgPanelCommand, 2043, 0);
  EXPECT_STREQ(dlg.code->GetFont().lfFaceName, "Monaco");
  EXPECT_EQ(dlg.code->GetFont().lfHeight, 120);
  auto* bar = dynamic_cast<CMacroOutputBar*>(frame->Panel(FMAIN::FramePanel::kOutput));
  ASSERT_NE(bar, nullptr);
  EXPECT_STREQ(bar->text->GetFont().lfFaceName, "Courier");
  EXPECT_EQ(bar->text->GetFont().lfHeight, 120);
}

namespace {

// Reads the macro bar's Run and Stop while the editor's run goes on, then
// stops it.
class RunProbe : public AFXHost {
 public:
  static constexpr uint32_t kLook = 0x90000FF1u;
  FMAIN* frame = nullptr;
  bool run = true, stop = false, looked = false;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message != kLook) return AFXHost::WindowProc(message, w, l);
    run = Enabled(ID_MACROCALL_RUN);
    stop = Enabled(ID_MACROCALL_STOP);
    looked = true;
    frame->SetScriptRunning(false);
    return 1;
  }
  bool Enabled(uint32_t command) {
    bool enabled = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(command, &enabled, &usesMark, &mark, text);
    frame->SendMessage(kMsgCommandState + command, command, reinterpret_cast<LPARAM>(&ui));
    return enabled;
  }
};

}  // namespace

TEST_F(MacroEditor, TheMacroBarsRunAndStopAreOffWhileTheEditorRuns) {
  const fs::path file = fs::path(MacroFolderList().at(0)) / "bar.py";
  WriteAll(file, "print(1)\n");
  frame->SendMessage(WM_COMMAND, ID_MACROCALL_REFRESH, -1);
  frame->selectedMacro = 0;
  RunProbe probe;
  probe.frame = frame.get();
  ASSERT_TRUE(probe.Create(0x50000000u, Rect{0, 0, 4, 4}, editor->panel, 97));
  EXPECT_TRUE(probe.Enabled(ID_MACROCALL_RUN));
  editor->panel->code->SetText("while True: pass\n");
  probe.PostMessage(RunProbe::kLook, 0, 0);
  editor->RunMacro();
  EXPECT_TRUE(probe.looked);
  EXPECT_FALSE(probe.run);
  EXPECT_FALSE(probe.stop);
  // Afterwards Run is back.
  EXPECT_TRUE(probe.Enabled(ID_MACROCALL_RUN));
  EXPECT_FALSE(probe.Enabled(ID_MACROCALL_STOP));
  probe.DestroyWindow();
}
