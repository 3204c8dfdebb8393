// The main frame's side of the scripting runtime: the start on the first
// housekeeping tick (after the fonts named at the start are open), restart
// and shutdown, the event macros (start-up, a font opened from the queue,
// before a save), script files, the output lines, the step callback
// that keeps the interface alive and stops a run, the current font told to
// scripts, and the options a script changed reaching the windows. The
// interpreter itself is reached through FMAIN::Scripting().
#include <strings.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/macro_registry.h"
#include "framework/window_messages.h"
#include "model/encoding/aliases.h"
#include "model/encoding/encoding.h"
#include "model/encoding/glyph_groups.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_events.h"
#include "platform/data_dir.h"

FMAIN::ScriptingHooks& FMAIN::Scripting() { return TheAppState().scripting; }

namespace {

// The output panel keeps this many lines.
constexpr size_t kMaxOutputLines = 500;
// After this many ticks (25 s) of a run the step callback stops timing it.
constexpr uint32_t kRunTimingTicks = 1500;
// The panel command that tells the windows the macro lists were rebuilt
// (and, sent to the main frame, restarts the runtime).
constexpr int32_t kPanelMacrosRebuilt = 2012;
// The event macros of a font another part added (a face of a suitcase).
constexpr int32_t kOpenMacroKind = 2;

}  // namespace

void FMAIN::OnFirstTick() {
  scriptingOn_ = options_->EnablePython != 0;
  if (scriptingOn_) statusMessage_ = "Initializing Python...";
  StartScripting();
  BuildMacroBar();
  RunFirstEventMacro(0);
  RunFirstEventMacro(2100);
  // The fonts named at the start opened before the runtime: scripts see the
  // current one. A font another part added meanwhile gets its new-font
  // macro now.
  OPENFONTLIST& list = TheFontList();
  NotifyScriptCurrentFont(list.Count() > 0 ? list.GetCurrentFont() : nullptr);
  const std::vector<FONT*> opened = std::move(fontsAwaitingOpenMacro_);
  fontsAwaitingOpenMacro_.clear();
  for (FONT* font : opened) RunOpenMacro(font);
  TellMacrosRebuilt();
  statusMessage_.clear();
}

void FMAIN::RunOpenMacro(FONT* font) {
  if (!pythonStarted_) {
    // Until the first tick the runtime may still start.
    if (ticks_ == 0 && font) fontsAwaitingOpenMacro_.push_back(font);
    return;
  }
  OPENFONTLIST& list = TheFontList();
  // A font closed meanwhile is gone.
  if (!scriptingOn_ || list.IndexOf(font) < 0) return;
  const int32_t macro = FindNextRecordWithKey(AfxGetMacroTable(), kOpenMacroKind, true);
  if (macro < 0) return;
  NotifyScriptCurrentFont(font);
  RunEventMacro(macro);
  NotifyScriptCurrentFont(list.Count() > 0 ? list.GetCurrentFont() : nullptr);
}

void FMAIN::TellMacrosRebuilt() {
  BroadcastToDocuments(kMsgPanelCommand, kPanelMacrosRebuilt, 0);
  if (AFXHost* fonts = Panel(FramePanel::kFonts); fonts && AfxIsLiveHost(fonts))
    fonts->SendMessage(kMsgPanelCommand, kPanelMacrosRebuilt, 0);
}

void FMAIN::StartScripting() {
  if (!scriptingOn_) return;
  // Without an interpreter the runtime stays off for the whole run.
  if (!Scripting().start) {
    scriptingOn_ = false;
    return;
  }
  scriptStartTick_ = TickCount();
  scriptRunning_ = true;
  // The program's data folder, then each Macros folder's tool and module
  // folders; a folder others may write to puts nothing on the path.
  std::vector<std::string> folders = {vx::ApplicationDataDir().string()};
  std::vector<std::string> refused;
  for (const std::string& macros : MacroFolderList()) {
    std::string why = MacroFolderRefusal(macros);
    if (why.empty()) why = MacroFolderRefusal(macros + "system");
    if (!why.empty()) continue;  // ScanMacros reports it
    folders.push_back(macros + "system/tool");
    folders.push_back(macros + "system/modules");
  }
  currentScriptPath_.clear();
  tracedLines_ = 0;
  if (!Scripting().start(this, folders)) {
    scriptingOn_ = false;
    scriptRunning_ = false;
    return;
  }
  pythonStarted_ = true;
  LoadMacroSlots();
  EventMacroTable* table = AfxGetMacroTable();
  ScanMacros(table);
  for (const std::string& line : table->refused) AppendOutputText(line + "\n");
  scriptRunning_ = false;
}

void FMAIN::RestartScripting(bool reloadData) {
  if (!scriptingOn_) return;
  if (reloadData) {
    ListWorkspaceFiles();
    ReloadDataTables();
  }
  statusMessage_ = "Initializing Python...";
  NotifyScriptCurrentFont(nullptr);
  ShutdownScripting();
  SetScriptRunning(false);
  StartScripting();
  SetScriptRunning(false);
  RunFirstEventMacro(0);
  RunFirstEventMacro(2100);
  BuildMacroBar();
  TellMacrosRebuilt();
  OPENFONTLIST& list = TheFontList();
  NotifyScriptCurrentFont(list.Count() > 0 ? list.GetCurrentFont() : nullptr);
  statusMessage_.clear();
}

void FMAIN::ShutdownScripting() {
  NotifyScriptCurrentFont(nullptr);
  ClearMacroList(AfxGetMacroTable());
  // A running script keeps the interpreter.
  if (!pythonStarted_ || scriptRunning_) return;
  if (Scripting().shutdown) Scripting().shutdown();
  pythonStarted_ = false;
}

void FMAIN::NotifyScriptCurrentFont(FONT* font) {
  if (pythonStarted_ && Scripting().setCurrentFont) Scripting().setCurrentFont(font);
}

void FMAIN::BeginScriptRun() {
  scriptRunning_ = true;
  tracedLines_ = 0;
  ++scriptCounter_;
  scriptStartTick_ = TickCount();
}

void FMAIN::EndScriptRun() {
  // The run is over: nothing is left to stop.
  scriptRunning_ = false;
  SetScriptRunning(false);
  currentScriptPath_.clear();
}

void FMAIN::RunEventMacro(int32_t index) {
  EventMacroTable* table = AfxGetMacroTable();
  if (!scriptingOn_ || !pythonStarted_ || !Scripting().runText || scriptRunning_) return;
  if (index < 0 || index >= int32_t(table->records.size())) return;
  const MACRORECORD* record = table->records[size_t(index)].get();
  if (!record || !record->text) return;
  // The text is copied: a macro may restart the runtime, which rebuilds
  // the table.
  const std::string text = record->text.get();
  const std::string path = record->path.empty() ? std::string(record->baseName) : record->path;
  BeginScriptRun();
  currentScriptPath_ = record->path;
  Scripting().runText(text, path);
  EndScriptRun();
}

void FMAIN::RunFirstEventMacro(int32_t kind) {
  if (!scriptingOn_) return;
  RunEventMacro(FindNextRecordWithKey(AfxGetMacroTable(), kind, true));
}

void FMAIN::RunScriptFile(const std::string& path) {
  if (!scriptingOn_ || !pythonStarted_ || scriptRunning_) return;
  BeginScriptRun();
  pendingOutput_.clear();
  currentScriptPath_ = path;
  std::string text, why;
  // An empty file runs nothing, but the run starts and ends; one that is
  // no script says why in the output.
  if (!ReadScriptFile(path, &text, &why))
    AppendOutputText("veltrax: " + why + "\n");
  else if (!text.empty() && Scripting().runText)
    Scripting().runText(WithLineFeeds(text), path);
  EndScriptRun();
}

void FMAIN::AppendOutputText(std::string_view text) {
  pendingOutput_.append(text);
  size_t at;
  while ((at = pendingOutput_.find_first_of("\r\n")) != std::string::npos) {
    outputLines_.push_back(pendingOutput_.substr(0, at));
    if (outputLines_.size() > kMaxOutputLines) outputLines_.erase(outputLines_.begin());
    // The output panel shows the line as it comes; a hidden panel opens
    // first when "OpenOutput" asks for it.
    if (AFXHost* bar = Panel(FramePanel::kOutput); bar && AfxIsLiveHost(bar)) {
      if (!bar->IsWindowVisible() && AfxGetOptionsOrDefaults().OpenOutput) ShowPanel(FramePanel::kOutput, true);
      bar->SendMessage(kMsgOutputText, 0, reinterpret_cast<LPARAM>(outputLines_.back().c_str()));
    }
    // A CR LF pair ends one line.
    size_t next = at + 1;
    if (pendingOutput_[at] == '\r' && next < pendingOutput_.size() && pendingOutput_[next] == '\n') ++next;
    pendingOutput_.erase(0, next);
  }
}

void FMAIN::ClearOutput() {
  outputLines_.clear();
  pendingOutput_.clear();
  if (AFXHost* bar = Panel(FramePanel::kOutput); bar && AfxIsLiveHost(bar)) bar->SendMessage(kMsgOutputText, 1, 0);
}

void FMAIN::SetScriptToolModule(const std::string& name) {
  scriptToolModule_ = name;
  if (Scripting().scriptToolChosen) Scripting().scriptToolChosen(GetActiveGlyphWindow());
}

int FMAIN::ScriptStepCallback() {
  if (!scriptRunning_) return 0;
  // One pending event on the first line and every hundredth after it, so
  // the interface stays alive and Stop is noticed.
  if (tracedLines_++ % 100 == 0) PumpPendingEvent();
  if (scriptStartTick_ == 0) return 1;
  if (TickCount() - scriptStartTick_ < kRunTimingTicks) return 1;
  scriptStartTick_ = 0;
  return scriptRunning_ ? 1 : 0;
}

void FMAIN::ScriptHeartbeat() {
  if (scriptRunning_) PumpPendingEvent();
}

void FMAIN::OnScriptOptionsChanged() {
  for (AFXMDIWindow* doc : std::vector<AFXMDIWindow*>(AfxDocumentWindows()))
    if (AfxIsLiveHost(doc)) doc->Invalidate();
  Invalidate();
}

void FMAIN::OnScriptGridChanged(int axis, int step) {
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (active && WindowKind(active) == kGlyphWindowKind)
    active->SendMessage(kMsgGridStepChanged, WPARAM(axis), LPARAM(step));
}

void FMAIN::ReloadDataTables() {
  if (ownsEncodings_) {
    ENCODINGLIBRARY::Clear();
    ENCODINGLIBRARY::Load();
  }
  if (GLYPHGROUPS::global) GLYPHGROUPS::global->Load("groups.txt");
  if (ALIASES::global) ALIASES::global->Load("alias.dat");
}

LRESULT FMAIN::OnScriptMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgRunMacro:
      RunEventMacro(int32_t(wParam));
      break;
    case kMsgRunScript: {
      if (!lParam) break;
      const std::string path = reinterpret_cast<const char*>(lParam);
      // A project file is read, never run: one from elsewhere could hold
      // any code.
      if (strcasecmp(std::filesystem::path(path).extension().c_str(), ".vxw") == 0) {
        std::string error;
        if (!OpenProject(path, &error)) FrameMessage(this, "The project is not opened.", error, "IDSD_OK", nullptr);
        break;
      }
      RunScriptFile(path);
      break;
    }
    case kMsgOutputText:
      if (wParam)
        ClearOutput();
      else if (lParam)
        AppendOutputText(reinterpret_cast<const char*>(lParam));
      break;
    default:
      break;
  }
  return 0;
}

void FMAIN::RunSaveMacro(int32_t index) {
  // The first macro of kind 3 runs with the font current; the windows do
  // not hear of it.
  if (!scriptingOn_ || !pythonStarted_) return;
  EventMacroTable* table = AfxGetMacroTable();
  const int32_t macro = FindNextRecordWithKey(table, 3, true);
  if (macro < 0) return;
  OPENFONTLIST& list = TheFontList();
  if (index >= 0 && index < list.Count()) list.current = index;
  NotifyScriptCurrentFont(list.GetFont(index));
  RunEventMacro(macro);
}
