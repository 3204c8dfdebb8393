// The macro editor: a page (CMacroDlg, layout 27299) in its own floating
// frame (CMacroFrame) around a Python code editor (CMacroCodeCtrl). It
// loads, saves and runs macros: a run executes the editor's text in
// `__main__` with the editor's output and trace hooks, its output goes to
// the output panel, MacroStop ends it, and a Python error selects the line
// of the macro that raised it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_objects.h"
#include "controls/dragdrop/dragged_names.h"
#include "controls/editor/crystal_edit_view.h"
#include "framework/dialogs.h"
#include "framework/windows.h"

class FMAIN;

// Glyph names and class entries written as a Python literal: each name a
// string with quotes and backslashes escaped as repr() does; several in
// parentheses, separated by ",".
std::string PythonNameList(const std::vector<std::string>& names, bool parenthesise);

// Reads the error line of a traceback from the standard error output, a
// piece at a time: the last "  File ..." line naming `file` gives it.
class CTracebackLines {
 public:
  static constexpr size_t kLineBuffer = 4096;
  explicit CTracebackLines(std::string file) : file_(std::move(file)) {}
  // Pieces of output; every whole line (or a piece of a line longer than
  // the buffer) goes to `out`.
  template <class Out>
  void Feed(std::string_view text, Out&& out) {
    for (char c : text) {
      line_ += c;
      if (c == '\n' || line_.size() >= kLineBuffer) {
        CheckLine();
        out(std::string_view(line_));
        line_.clear();
      }
    }
  }
  template <class Out>
  void Finish(Out&& out) {
    if (line_.empty()) return;
    CheckLine();
    out(std::string_view(line_));
    line_.clear();
  }
  int32_t ErrorLine() const { return errorLine_; }

 private:
  void CheckLine();
  std::string file_;
  std::string line_;
  int32_t errorLine_ = -1;
};

class CMacroCodeCtrl : public CDragRichEditCtrl {
 public:
  using CDragRichEditCtrl::CDragRichEditCtrl;
  // Glyph selections of a font window (kind 2: a run of cells, kind 3: a
  // list of glyphs) and class entries (kind 5).
  bool AcceptsDrag(int32_t kind) const override { return kind == 2 || kind == 3 || kind == 5; }
  // The dropped glyphs' names as Python strings: one alone, several in
  // parentheses; a class entry always in parentheses.
  std::string DropText(int32_t kind, LPARAM data) override;
  // Also: the drag's source (kept at the drag's end for the drop) and
  // files dropped from the desktop (the first one's path goes to the page as panel command 2001).
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  AFXHost* dragSource = nullptr;  // the source of the drag that ended last
  static constexpr int32_t kFileDropped = 2001;
};

class CMacroDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27299;
  static constexpr int32_t kPlaceholder = 1865;
  static constexpr int32_t kCodeId = 1689;
  explicit CMacroDlg(AFXHost* parent);
  ~CMacroDlg() override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // The file's text (invalid UTF-8 read as Mac Roman, line ends made LF);
  // false, the editor unchanged, when it cannot be read or is empty.
  bool LoadMacroFile(const std::string& path);
  bool OpenMacroFile(const std::string& path);
  // A file dropped on the code control: a ".py" (any case) is loaded once
  // the unsaved work was offered for saving; anything else is left.
  bool LoadDroppedFile(const std::string& path);
  // Writes the text to the path (or asks for one); false when nothing was
  // written: a failure shows a message and keeps the modified flag and the
  // old path.
  bool SaveMacro(bool useCurrentPath);
  bool SaveMacroTo(const std::string& path);
  // False when the person cancelled.
  bool AskToSave();
  void NewMacro();
  void RunMacro();
  void StopMacro();
  // Opens the macro's file in the person's own editor ("ExtPythonEditor").
  void EditExternally();
  bool OnMacroCommand(uint32_t id);
  int MacroCommandState(uint32_t id, int& check);
  void MakeCode();
  // The code's font: "MacroFontName" at 12 points (the line-number margin
  // keeps the width measured at set-up).
  void ApplyCodeFont();
  void Layout();

  CMacroCodeCtrl* code = nullptr;  // owned
  bool modified = false;
  std::string path;
  int32_t lineNumberWidth = 48;
  int32_t lastErrorLine = -1;  // 1-based, -1 none (the last run's)
  bool running = false;        // while RunMacro runs the text
  // The answer AskToSave uses in tests (0: ask the person).
  int32_t askAnswer = 0;

 private:
  FMAIN* Frame() const;
  bool ScriptingAvailable() const;
  bool Running() const;
  bool HasLines() const;
  // While the script-defined tool is in use the macros are not reloaded.
  bool ScriptToolInUse() const;
};

// The floating frame of the macro editor: closing hides it and tells the
// main frame (kMsgFrameSetting 14).
class CMacroFrame : public AFXMiniGluedWindow, public FrameMacroEditor {
 public:
  explicit CMacroFrame(AFXHost* parent) : AFXMiniGluedWindow(parent) {}
  ~CMacroFrame() override;
  int OnCreate(LPARAM lParam) override;
  void OnClose() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void AfterFinalDetach() override { delete this; }

  bool LoadMacroFile(const std::string& file) override { return panel && panel->LoadMacroFile(file); }
  bool OpenMacroFile(const std::string& file) override { return panel && panel->OpenMacroFile(file); }
  void RunMacro() override {
    if (panel) panel->RunMacro();
  }
  bool MacroShown() override { return IsWindowVisible(); }
  bool MacroRunning() override { return panel && panel->running; }
  void ShowMacroEditor() override;

  CMacroDlg* panel = nullptr;  // owned
};

AFXHost* MakeMacroFrame(FMAIN* frame, const char* caption, uint32_t style);
