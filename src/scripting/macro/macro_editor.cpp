// The macro editor: its code control, its page and its frame.
#include "scripting/macro/macro_editor.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "controls/panels/field_helpers.h"
#include "controls/panels/property_sheet.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/submenus.h"
#include "framework/toolbar_services.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_events.h"
#include "platform/file_access.h"
#include "platform/kit/l_pane.h"
#include "platform/safe_file.h"
#include "platform/text_encoding.h"
#include "scripting/runtime/python_tool.h"
#include "scripting/runtime/script_runtime.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace {

// Whether the editors show line numbers (read from the settings at each
// set-up, changed by the command for the rest of the run).
int32_t g_lineNumbersShown = 0;

// The name a macro without a file has in tracebacks.
constexpr const char* kUnsavedMacroName = "<macro>";

std::string Text(const char* key, const char* fallback) { return vx::BundleCopyLocalizedString(key, fallback); }

}  // namespace

// Writes the names as double-quoted Python string literals with commas between them: A and B give
// ("A","B") with parentheses and "A","B" without. An empty list gives just the parentheses, or
// nothing.
std::string PythonNameList(const std::vector<std::string>& names, bool parenthesise) {
  std::string out;
  if (parenthesise) out += '(';
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ',';
    out += '"';
    // Taken as unsigned so that UTF-8 bytes from 0x80 up don't turn negative and pass for control
    // characters; they are copied as they are.
    for (unsigned char c : names[i]) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            char hex[8];
            // Python reads exactly two digits after \x, so a hex digit that follows in the name is
            // not drawn into the escape. Byte 1 becomes \x01.
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
          } else {
            out += char(c);
          }
      }
    }
    out += '"';
  }
  if (parenthesise) out += ')';
  return out;
}

void CTracebackLines::CheckLine() {
  // `  File "<name>", line <n>, in <where>`: only frames of the macro's own
  // text count, so an error raised inside a module the macro called still
  // points at the macro's line that called it.
  static constexpr std::string_view kFile = "  File \"";
  std::string_view line = line_;
  if (line.substr(0, kFile.size()) != kFile) return;
  line.remove_prefix(kFile.size());
  const size_t quote = line.find("\", line ");
  // The name must match the one the script was run under, which is why RunMacro gives the same
  // string to both.
  if (quote == std::string_view::npos || line.substr(0, quote) != file_) return;
  // Skips the eight characters of the found separator; strtol then stops at the comma after the
  // number, so "12, in f" gives 12.
  const std::string number(line.substr(quote + 8));
  const int32_t n = int32_t(std::strtol(number.c_str(), nullptr, 10));
  // Each later match overwrites the earlier one. Python prints the innermost call last, so the
  // macro's deepest own line remains.
  if (n > 0) errorLine_ = n;
}

// ---- CMacroCodeCtrl ----

std::string CMacroCodeCtrl::DropText(int32_t kind, LPARAM data) {
  // WindowProc stores the source host at kMsgDragEnd. It is used once and cleared for every kind,
  // so a later drop can't reach the host of an earlier drag.
  AFXHost* source = dragSource;
  dragSource = nullptr;
  if (kind == 5) {
    // The entry of the current font's class list the drag carries.
    FONT* font = TheFontList().GetCurrentFont();
    const intptr_t entry = intptr_t(data);
    // The drag carries only an index, so it is checked against the font that is current at the
    // drop. An entry out of range or empty drops no text.
    if (!font || entry < 0 || entry >= font->classes.count || !font->classes.data[entry]) return {};
    const std::vector<std::string> names = ClassEntryNames(font->classes.data[entry]);
    return names.empty() ? std::string() : PythonNameList(names, true);
  }
  if (kind != 2 && kind != 3) return {};
  const std::vector<std::string> names = DraggedGlyphNames(source, kind);
  // A single glyph drops as a plain string, several as a parenthesised tuple.
  return names.empty() ? std::string() : PythonNameList(names, names.size() > 1);
}

LRESULT CMacroCodeCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgDragEnd:
      dragSource = reinterpret_cast<AFXHost*>(lParam);
      return 1;
    case WM_RBUTTONDOWN: {
      // The context click: the caret goes to the click unless it lies in
      // the selection, and the editor's menu shows, its commands for the
      // page.
      SetFocus();
      // The base class handles the click first, so caret and selection are settled before the menu
      // opens.
      CDragRichEditCtrl::WindowProc(message, wParam, lParam);
      if (AFXHost* page = GetParent()) {
        Point point = PointFromParam(lParam);
        ClientToScreen(&point);
        ShowWorkspaceContextMenu(IDR_CONTEXT_MACRO_EDITOR, point, page);
      }
      return 1;
    }
    case WM_OPENDOCUMENTS: {
      const auto* files = reinterpret_cast<const std::vector<AFXFileFlavor>*>(lParam);
      // Only the first file of a drop is used, and a path over 2048 bytes is turned down.
      if (!files || files->empty() || files->front().path.size() > 2048) return 0;
      AFXHost* page = GetParent();
      // The path pointer is good only during this call; the page has to load the file before it
      // answers. Its answer, 1 for loaded, becomes the result of the drop.
      return page ? page->SendMessage(kMsgPanelCommand, kFileDropped,
                                      reinterpret_cast<LPARAM>(files->front().path.c_str()))
                  : 0;
    }
    default:
      return CDragRichEditCtrl::WindowProc(message, wParam, lParam);
  }
}

// ---- CMacroDlg ----

CMacroDlg::CMacroDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

CMacroDlg::~CMacroDlg() {
  if (code) {
    // The window is destroyed only if it still exists; the control object belongs to the page and
    // is deleted in either case.
    if (AfxIsLiveHost(code) && code->GetPane()) code->DestroyWindow();
    delete code;
    code = nullptr;
  }
}

// Null when there is no main window or it is of another class, so each caller tests the result.
FMAIN* CMacroDlg::Frame() const { return dynamic_cast<FMAIN*>(AfxGetMainWnd()); }

bool CMacroDlg::ScriptingAvailable() const {
  FMAIN* f = Frame();
  return f && f->ScriptingOn();
}

bool CMacroDlg::Running() const {
  FMAIN* f = Frame();
  return f && f->ScriptIsRunning();
}

bool CMacroDlg::ScriptToolInUse() const {
  // The active document window is a glyph window whose canvas holds the
  // script-defined tool.
  AFXHost* main = AfxGetMainWnd();
  auto* active = main ? reinterpret_cast<AFXHost*>(main->SendMessage(kMsgFrameQuery, 12, 0)) : nullptr;
  if (!active || !AfxIsLiveHost(active) || active->SendMessage(kMsgQueryWindowKind, 0, 0) != 1971) return false;
  auto* glyphWindow = dynamic_cast<FGEDIT*>(active);
  return glyphWindow && glyphWindow->canvas && dynamic_cast<PYTHONTOOL*>(glyphWindow->canvas->currentTool) != nullptr;
}

// Also stands for the null tests of the control and its buffer: SaveMacro and NewMacro use both
// without a further check once this is true.
bool CMacroDlg::HasLines() const { return code && code->GetViewBuffer() && !code->GetViewBuffer()->HasNoLines(); }

void CMacroDlg::MakeCode() {
  // Both OnInitDialog and the frame's OnCreate call this; whichever comes second finds the control
  // and leaves it alone.
  if (code) return;
  // Rect lists top, left, bottom, right, so this fallback is 300 high and 400 wide. It serves only
  // when the template has no placeholder, and Layout sets the final place.
  Rect place{0, 0, 300, 400};
  if (AFXHost* holder = GetDlgItem(kPlaceholder)) {
    holder->GetWindowRect(&place);
    ScreenToClientRect(&place);
    holder->ShowWindow(0);
  }
  code = new CMacroCodeCtrl(nullptr);
  code->Create(0x10000000u, place, this, kCodeId);
  code->EnableDropTarget();
  code->SetMarginShown(false);
  // The font has to be set before the line number width is measured from its characters. A
  // character 7 wide gives a margin of 7 * 6 + 8 = 50.
  ApplyCodeFont();
  // The margin holds six digits. Whether it shows comes from the settings
  // at each set-up; the command's changes last while the program runs.
  lineNumberWidth = code->GetCharWidth() * 6 + 8;
  if (CProfileStore* store = AfxGetProfileStore())
    g_lineNumbersShown = store->GetInt("General", "PythonLineNumbers", g_lineNumbersShown);
  code->SetLineNumbersShown(g_lineNumbersShown != 0, lineNumberWidth);
  Layout();
}

void CMacroDlg::ApplyCodeFont() {
  if (!code) return;
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  LOGFONT font;
  font.lfHeight = 120;
  font.lfWeight = 400;
  // An empty font name in the options falls back to monospace.
  std::strncpy(font.lfFaceName, options.MacroFontName[0] ? options.MacroFontName : "monospace", 80);
  code->SetFont(font);
  code->Invalidate();
}

int CMacroDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  MakeCode();
  return 1;
}

void CMacroDlg::Layout() {
  if (!code) return;
  Rect client{};
  GetClientRect(&client);
  // Leaves a border of 9 on each side, in which WM_PAINT draws its frame 2 outside the code. The
  // casts are needed because the sums are int and braces don't allow narrowing.
  code->PlaceWithScrollBars(
      Rect{int16_t(client.top + 9), int16_t(client.left + 9), int16_t(client.bottom - 9), int16_t(client.right - 9)});
}

bool CMacroDlg::LoadMacroFile(const std::string& file) {
  std::string bytes;
  // An unreadable or empty file leaves the text, path and modified state as they were.
  if (!vx::ReadUserFile(file, &bytes, nullptr, vx::kTextFileLimit) || bytes.empty() || !code) return false;
  // Macros written on a Mac may be Mac Roman; the runs read them so too.
  if (!vx::IsValidUtf8(bytes)) bytes = vx::MacRomanToUtf8(bytes);
  code->SetText(WithLineFeeds(bytes));
  // Without this an undo would bring back the previous macro's text under the new file's path.
  code->GetViewBuffer()->ClearUndo();
  code->GetViewBuffer()->MarkSaved();
  code->SetCursorPos(CTextPos{0, 0});
  code->SetSelection(CTextPos{0, 0}, CTextPos{0, 0});
  code->Invalidate();
  // Set after the buffer was marked saved, so that it overrides whatever text-change notices
  // during the load have stored here.
  modified = false;
  path = file;
  return true;
}

bool CMacroDlg::OpenMacroFile(const std::string& file) {
  if (!AskToSave()) return false;
  return LoadMacroFile(file);
}

bool CMacroDlg::LoadDroppedFile(const std::string& file) {
  const std::string ext = std::filesystem::path(file).extension().string();
  // The extension is tested first, in any letter case, so a file of another type is turned down
  // without the question about saving.
  if (strcasecmp(ext.c_str(), ".py") != 0 || !AskToSave()) return false;
  return LoadMacroFile(file);
}

bool CMacroDlg::SaveMacroTo(const std::string& file) {
  std::string text;
  code->GetText(text);
  vx::SafeFile out(file);
  // The three steps run in order and the first failure ends the save. Path and modified state
  // change only after Commit has succeeded.
  if (!out.IsOpen() || !out.Write(text) || !out.Commit()) {
    // Nothing was written: the work stays marked unsaved under its old
    // path.
    const std::string message = Text("IDS_MACRO_NOT_SAVED", "The macro could not be saved.") + "\n" + out.Error();
    AfxMessageBox(message.c_str());
    return false;
  }
  path = file;
  modified = false;
  code->GetViewBuffer()->MarkSaved();
  return true;
}

bool CMacroDlg::SaveMacro(bool useCurrentPath) {
  if (!HasLines()) return false;
  // An empty target leads to the file dialog, so a plain save of a macro without a file works like
  // Save As.
  std::string target = useCurrentPath ? path : std::string();
  if (target.empty()) {
    CFileDialogEx dialog(false, "py", "", 0, "133", this);
    // Leaving the dialog counts as not saved. AskToSave passes that false on, which stops the
    // open, new or edit that asked.
    if (dialog.DoModal() != 900 || dialog.GetPathName().empty()) return false;
    target = dialog.GetPathName();
  }
  return SaveMacroTo(target);
}

bool CMacroDlg::AskToSave() {
  // True means the caller may go on: nothing was changed, the user answered No, or the save
  // succeeded. Cancel and a failed save both give false.
  if (!modified) return true;
  // A non-zero askAnswer takes the place of the message box.
  int answer = askAnswer;
  if (answer == 0)
    answer =
        AfxMessageBox(Text("IDSD_DO_YOU_WANT_TO_SAVE_CHANGES", "Do you want to save the changes to the macro?").c_str(),
                      MB_YESNOCANCEL);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) return SaveMacro(true);
  return true;
}

void CMacroDlg::NewMacro() {
  if (!HasLines() || !AskToSave()) return;
  code->ClearText();
  code->GetViewBuffer()->ClearUndo();
  modified = false;
  // With no path the next save asks for a name, and a run uses the unsaved macro's name in
  // tracebacks.
  path.clear();
}

void CMacroDlg::RunMacro() {
  FMAIN* f = Frame();
  // The run handles events while it goes on, so a second Run command can arrive in the middle of
  // it; the running test turns it away.
  if (!f || !code || !HasLines() || f->ScriptIsRunning() || !vx::script::IsScriptingRunning()) return;
  std::string text;
  code->GetText(text);
  // The final line break is added to the local copy only; the editor's text stays as typed.
  if (text.empty() || text.back() != '\n') text += '\n';
  f->SetScriptRunning(true);
  lastErrorLine = -1;
  const std::string name = path.empty() ? std::string(kUnsavedMacroName) : path;
  CTracebackLines traceback(name);
  auto out = [f](std::string_view piece) {
    // A string_view need not end in a zero byte, so the piece is copied for the C string that the
    // message carries.
    const std::string s(piece);
    f->SendMessage(kMsgOutputText, 0, reinterpret_cast<LPARAM>(s.c_str()));
  };
  int32_t traced = 0;
  vx::script::ScriptHooks hooks;
  hooks.out = out;
  // Error text passes through the traceback reader, which hands it on to the same output and notes
  // line numbers on the way.
  hooks.err = [&](std::string_view piece) { traceback.Feed(piece, out); };
  hooks.trace = [&](int) {
    // The interface stays alive (and hears Stop) every 200 lines.
    if (traced++ % 200 == 0) PumpPendingEvent();
    // StopMacro only clears the frame's running state, usually from an event handled just above.
    // The 0 returned here is what tells the run to end.
    return f->ScriptIsRunning() ? 1 : 0;
  };
  hooks.pump = [] { PumpPendingEvent(); };
  // The hooks refer to locals of this function, so the previous set has to be back in place before
  // it returns.
  vx::script::ScriptHooks saved = vx::script::ExchangeScriptHooks(hooks);
  running = true;
  vx::script::RunScriptText(text, name);
  running = false;
  // Flushing comes before the hooks are exchanged back, so buffered output still goes through
  // them. Finish then deals with a last line that had no line break.
  vx::script::FlushScriptOutput();
  traceback.Finish(out);
  vx::script::ExchangeScriptHooks(saved);
  lastErrorLine = traceback.ErrorLine();
  // The line that raised is selected, the last one too when the text does
  // not end with a line break.
  if (lastErrorLine > 0 && lastErrorLine <= code->GetLineCount()) {
    const int32_t line = lastErrorLine - 1;
    code->SetSelection(CTextPos{line, 0}, CTextPos{line, code->GetLineLength(line)});
    code->SetAnchor(CTextPos{line, 0});
    code->SetCursorPos(CTextPos{line, code->GetLineLength(line)});
    code->SetSelection(CTextPos{line, 0}, CTextPos{line, code->GetLineLength(line)});
    code->ScrollIntoView(code->GetCursorPos());
  }
  // Events handled during the run may have closed the main window, so it is checked before use.
  // After a Stop the state is already cleared.
  if (AfxIsLiveHost(f) && f->ScriptIsRunning()) f->SetScriptRunning(false);
}

void CMacroDlg::EditExternally() {
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  // The other program reads the file, not this editor's text, hence the need for a path and the
  // question about saving. After a No it opens the file as last saved.
  if (!options.EnableExtPythonEditor || !options.ExtPythonEditor[0] || path.empty() || !AskToSave()) return;
  // The editor's path may come from an imported settings file: it runs only
  // when it names an executable file, with the macro as its one argument,
  // never through a shell.
  std::error_code ec;
  const std::string editor = options.ExtPythonEditor;
  // The tests run left to right, so the program is started only after the first two pass; any
  // failure ends in a beep. Passing ec keeps the file test from throwing.
  if (!std::filesystem::is_regular_file(editor, ec) || access(editor.c_str(), X_OK) != 0 ||
      OpenDocumentWithApp(editor.c_str(), path.c_str()) != 0)
    SysBeep(1);
}

void CMacroDlg::StopMacro() {
  // Only changes the state; a running macro ends when its trace hook next looks at it.
  if (FMAIN* f = Frame(); f && f->ScriptIsRunning()) f->SetScriptRunning(false);
}

bool CMacroDlg::OnMacroCommand(uint32_t id) {
  // True means the command belongs to this page, even if it did nothing, for example after a
  // cancelled dialog. False lets the message go on to the base class.
  switch (id) {
    case ID_MACRO_RUN:
      RunMacro();
      return true;
    case ID_MACRO_STOP:
      StopMacro();
      return true;
    case ID_MACRO_EDIT:
      EditExternally();
      return true;
    case ID_MACRO_NEW:
      NewMacro();
      return true;
    case ID_MACRO_SAVE:
      SaveMacro(true);
      return true;
    case ID_MACRO_SAVEAS:
      SaveMacro(false);
      return true;
    case ID_MACRO_OPEN: {
      // Asks before the file dialog shows, and then calls LoadMacroFile directly because
      // OpenMacroFile would ask again.
      if (!AskToSave()) return true;
      CFileDialogEx dialog(true, "py", "", 0, "133", this);
      if (dialog.DoModal() == 900 && !dialog.GetPathName().empty()) LoadMacroFile(dialog.GetPathName());
      return true;
    }
    case ID_MACRO_SHOWLINENUMBERS:
      if (code) {
        // The margin's present width tells whether numbers are showing; MacroCommandState makes
        // the same comparison for the check mark.
        const bool on = code->GetMarginWidth() != lineNumberWidth;
        g_lineNumbersShown = on ? 1 : 0;
        code->SetLineNumbersShown(on, lineNumberWidth);
      }
      return true;
    case ID_MACROEDITOR_CLOSE:
      // The frame's OnClose only hides the window, so the macro is still there when the editor is
      // shown again.
      if (AFXHost* frame = GetParent()) frame->SendMessage(WM_CLOSE, 0, 0);
      return true;
    case ID_MACROCALL_REFRESH:
      // The main frame reads the macro folders again (not in a run).
      if (!Running())
        if (AFXHost* main = AfxGetMainWnd()) main->SendMessage(kMsgPanelCommand, kPanelRestartScripting, 0);
      return true;
    default:
      return false;
  }
}

int CMacroDlg::MacroCommandState(uint32_t id, int& check) {
  // The return value is 1 for enabled, 0 for disabled and -1 for a command of someone else; check
  // stays -1 for commands without a check mark.
  check = -1;
  const bool available = ScriptingAvailable();
  const bool running = Running();
  switch (id) {
    case ID_MACRO_RUN:
    case ID_MACRO_NEW:
    case ID_MACRO_SAVE:
    case ID_MACRO_SAVEAS:
      return available && HasLines() && !running ? 1 : 0;
    case ID_MACRO_EDIT: {
      // Only with an outside editor set in the preferences and a file to
      // hand it.
      const OPTIONS& options = AfxGetOptionsOrDefaults();
      return available && HasLines() && !running && options.EnableExtPythonEditor && options.ExtPythonEditor[0] &&
                     !path.empty()
                 ? 1
                 : 0;
    }
    case ID_MACRO_STOP:
      return available && running ? 1 : 0;
    case ID_MACRO_OPEN:
      return available && !running ? 1 : 0;
    case ID_MACRO_SHOWLINENUMBERS:
      check = code && code->GetMarginWidth() == lineNumberWidth ? 1 : 0;
      return 1;
    case ID_MACROEDITOR_CLOSE:
      return 1;
    case ID_MACROCALL_REFRESH:
    case ID_MACRO_RELOAD:
      // Also disabled while the active glyph window holds a script-defined tool, because a refresh
      // restarts scripting.
      return available && !running && !ScriptToolInUse() ? 1 : 0;
    default:
      return -1;
  }
}

LRESULT CMacroDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    // A list-box frame just outside the code control.
    const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
    LPane* pane = GetPane();
    if (code && code->GetPane() && pane && pane->FocusDraw()) {
      Rect around{};
      code->GetPane()->CalcPortFrameRect(around);
      InsetRectBy(&around, -2, -2);
      DrawPaneFrame(pane, around);
    }
    return r;
  }
  if (message == WM_SIZE) {
    // The base class handles the new size first, and Layout then fits the code control to the
    // resulting client area.
    const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
    Layout();
    return r;
  }
  // The scroll bars tell the page; the code scrolls.
  if ((message == WM_VSCROLL || message == WM_HSCROLL) && code) return code->SendMessage(message, wParam, lParam);
  if (message == WM_COMMAND && uint32_t(wParam) == kMsgTextChanged + uint32_t(kCodeId)) {
    // Taken from the buffer instead of being set to true, so a change that returns the buffer to
    // its saved state can clear it too.
    if (code && code->GetViewBuffer()) modified = code->GetViewBuffer()->IsModified();
    return 1;
  }
  if (message == kMsgPanelCommand && int32_t(wParam) == CMacroCodeCtrl::kFileDropped) {
    const char* file = reinterpret_cast<const char*>(lParam);
    return file && LoadDroppedFile(file) ? 1 : 0;
  }
  // The first function carries a command out, the second reports its state. A message neither
  // accepts falls through to the base class.
  if (RouteCommandMessage(
          message, lParam, [this](uint32_t id) { return OnMacroCommand(id); },
          [this](uint32_t id, int& check) { return MacroCommandState(id, check); }))
    return 1;
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// ---- CMacroFrame ----

CMacroFrame::~CMacroFrame() {
  delete panel;
  panel = nullptr;
}

int CMacroFrame::OnCreate(LPARAM lParam) {
  if (AFXMiniGluedWindow::OnCreate(lParam) < 0) return -1;
  panel = new CMacroDlg(this);
  if (!EmbedPanelPage(panel, CMacroDlg::kTemplate, this)) {
    // MakeMacroFrame takes a null panel as a sign that the page could not be made.
    panel = nullptr;
    return -1;
  }
  panel->MakeCode();
  // Places the page inside the frame through WindowProc, now that the code control exists.
  SendMessage(WM_SIZE, 0, 0);
  return 0;
}

void CMacroFrame::OnClose() {
  // The window is hidden, not destroyed, so text, undo steps and path last until ShowMacroEditor
  // brings it back.
  ShowWindow(0);
  if (AFXHost* main = AfxGetMainWnd()) main->SendMessage(kMsgFrameSetting, 14, 0);
}

void CMacroFrame::ShowMacroEditor() {
  ShowWindow(5);
  SelectWindow();
  if (panel && panel->code) panel->code->SetFocus();
}

LRESULT CMacroFrame::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    const LRESULT r = AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
    if (panel) {
      Rect client{};
      GetClientRect(&client);
      client.top += 4;
      panel->MoveWindow(client);
      // The page lays out its code control in its own WM_SIZE handler, so the message is sent
      // explicitly after the move.
      panel->SendMessage(WM_SIZE, 0, 0);
    }
    Invalidate();
    return r;
  }
  if (message == kMsgPanelCommand && int32_t(wParam) == kPanelApplyTextFonts) {
    if (panel) panel->ApplyCodeFont();
    return 1;
  }
  // The status bar's macro-file field asks here and is left as it is.
  if (message == kMsgCommandState + ID_INDICATOR_MACROFILENAME) return 1;
  return AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
}

AFXHost* MakeMacroFrame(FMAIN* frame, const char*, uint32_t) {
  if (!frame) return nullptr;
  auto* editor = new CMacroFrame(frame);
  const std::string title = Text("IDS_MACRO_CAPTION", "Macro");
  // Creation can succeed while the page inside fails, so both are tested. A host that is still
  // live goes through DestroyWindow; otherwise the object is deleted directly.
  if (!editor->CreateAtSavedPlace(title.c_str(), 0, 560, 460, frame, 33254) || !editor->panel) {
    if (AfxIsLiveHost(editor))
      editor->DestroyWindow();
    else
      delete editor;
    return nullptr;
  }
  // The finished frame starts hidden; ShowMacroEditor shows it and gives the code control the
  // focus.
  editor->ShowWindow(0);
  return editor;
}
