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
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "platform/data_dir.h"
#include "scripting/macro/macro_parts.h"
#include "scripting/macro/output_panel.h"
#include "scripting/runtime/frame_scripting.h"
#include "scripting/runtime/script_runtime.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/modal_answers.h"
#include "support/script_frame.h"

namespace fs = std::filesystem;

TEST(MacroEditorPieces, NamesBecomePythonLiteralsThatCannotInjectCode) {
  EXPECT_EQ(PythonNameList({"a\"b"}, false), "\"a\\\"b\"");
  EXPECT_EQ(PythonNameList({"a", "b\\", "c\nd"}, true), "(\"a\",\"b\\\\\",\"c\\nd\")");
  EXPECT_EQ(ClassEntryNames("@lc: a, b;c'd\te"), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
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
      {"own file", {"Traceback (most recent call last):\n", "  File \"/m.py\", line 3, in <module>\n", "ZeroDivisionError\n"}, 3},
      {"a module's frame after it does not count",
       {"  File \"/m.py\", line 2, in <module>\n", "  File \"/usr/lib/python3.11/json/__init__.py\", line 346, in loads\n"},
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
  options->EnableExtPythonEditor = 1;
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
