// The main frame's window procedure: every message sorted by its exact code
// into a handler, the state-query fall-back through the handled query, the
// script command filter, and the housekeeping tick.
#include <algorithm>
#include <iostream>
#include <iterator>

#include "app/dialogs/about_box.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/macro_bar_window.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/event_loop.h"
#include "framework/font_dialog.h"
#include "framework/mru_list.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "platform/data_dir.h"
#include "toolbars/toolbar_manager.h"

namespace {

// The commands the main frame executes itself, sorted: a handled query of
// one of them enables it.
constexpr uint32_t kExecutedCommands[] = {
    ID_APP_ABOUT,     ID_FILE_NEW,           ID_FILE_OPEN,     ID_FILE_SAVE,          ID_FILE_SAVE_AS,
    ID_FILE_EXIT,     ID_NEW_CHART,          ID_FILE_SAVE_ALL, ID_MACROCALL_STOP,     ID_FILE_REVERT,
    ID_FILE_CLOSEALL, ID_FILE_GENERATEFONT,  ID_IKV,           ID_IMPORT_MACSUITCASE, ID_TESTFONT_TT,
    ID_TESTFONT_OTF,  ID_FILE_OPENINSTALLED,
};

// The font-level commands (fmain_font_commands.cpp).
constexpr uint32_t kFontCommands[] = {ID_ACTION_OPEN_BITMAPFONT};

bool InRange(uint32_t command, uint32_t first, uint32_t last) { return command >= first && command <= last; }

// The second notifications of the edit and contour tool buttons
// (ID_TOOL_EDIT 0x804F, ID_TOOL_CONTOUR 0x8087).
constexpr uint32_t kEditToolNotify = kMsgButtonNotify + 0x804F;
constexpr uint32_t kContourToolNotify = kMsgButtonNotify + 0x8087;
constexpr uint32_t kFrameMessage8D = 0xF000008D;
constexpr uint32_t kStatusMessage = 0xF0000093;
// The panel command that sizes the Properties panel to its current page.
constexpr int32_t kPanelFitProperties = 2026;

}  // namespace

bool FMAIN::ExecutesCommand(uint32_t command) {
  static_assert(std::is_sorted(std::begin(kExecutedCommands), std::end(kExecutedCommands)));
  return std::binary_search(std::begin(kExecutedCommands), std::end(kExecutedCommands), command) ||
         std::find(std::begin(kFontCommands), std::end(kFontCommands), command) != std::end(kFontCommands) ||
         IsFontCommand(command) || IsOneActionCommand(command) || ExecutesFrameCommand(command) ||
         InRange(command, kFirstUserToolbarCommand, kLastUserToolbarCommand) ||
         InRange(command, kFirstWorkspaceCommand, kLastWorkspaceCommand) || command == ID_EXPORTWORKSPACE ||
         command == ID_VIEW_CUSTOMIZE;
}

LRESULT FMAIN::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Dispatch(message, wParam, lParam, &result)) return result;
  const uint32_t kind = message & 0xF0000000u;
  const uint32_t command = message & 0x0FFFFFFFu;
  if (kind == kMsgCommandState) {
    // No state handler: the handled query, sorted again.
    if (Dispatch(kMsgStateHandler | command, wParam, lParam, &result)) return result;
  }
  if (kind == kMsgCommandState || kind == kMsgStateHandler) {
    if (ExecutesCommand(command)) {
      if (auto* ui = reinterpret_cast<CCmdUI*>(lParam)) ui->Enable(true);
      return 1;
    }
    // The base always sees the state query, never the handled one.
    return VXFrameWnd::WindowProc(kMsgCommandState | command, wParam, lParam);
  }
  return VXFrameWnd::WindowProc(message, wParam, lParam);
}

bool FMAIN::Dispatch(uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 1;
  const uint32_t kind = message & 0xF0000000u;
  if (kind == kMsgCommand) {
    // A command the script filter refuses reaches nobody.
    if (!CommandFilterAllows(message & 0x0FFFFFFFu)) {
      *result = 0;
      return true;
    }
    return ExecuteCommand(message & 0x0FFFFFFFu, lParam);
  }
  if (kind == kMsgCommandState) return UpdateCommand(message & 0x0FFFFFFFu, reinterpret_cast<CCmdUI*>(lParam));
  if (kind == kMsgStateHandler) {
    // The range entries that answer the handled query themselves.
    const uint32_t command = message & 0x0FFFFFFFu;
    if (InRange(command, kFirstUserToolbarCommand, kLastUserToolbarCommand) ||
        InRange(command, kFirstWorkspaceCommand, kLastWorkspaceCommand)) {
      if (auto* ui = reinterpret_cast<CCmdUI*>(lParam)) ui->Enable(true);
      return true;
    }
    return false;
  }
  switch (message) {
    case WM_TIMER:
      OnTimer(uint32_t(wParam));
      return true;
    case WM_SIZE:
      return true;
    case kFrameMessage8D:
      *result = 0;
      return true;
    case WM_OPENDOCUMENTS:
      OnOpenDocuments(lParam);
      return true;
    case WM_RUN_BEFORE:
      OnInitialWorkspace();
      return true;
    case WM_CREATE:
      *result = OnCreate(lParam);
      return true;
    case WM_RUN_ENDED: {
      // A run ended other than by closing the window keeps its workspace.
      std::string error;
      if (!closed_ && !SaveCurrentWorkspace(&error))
        std::cerr << "veltrax: the current workspace is not saved: " << error << "\n";
      *result = VXFrameWnd::WindowProc(message, wParam, lParam);
      return true;
    }
    case kEditToolNotify:
    case kContourToolNotify:
      return true;
    case kBarMovedNotice:
      *result = OnToolbarClosed(uint32_t(wParam));
      return true;
    case kBarContextClickNotice:
      if (const auto* where = reinterpret_cast<const Point*>(lParam)) PopupToolbarsMenu(*where);
      *result = 0;
      return true;
    case kBarRebuiltNotice:
      *result = OnMacroBarMenu(uint32_t(wParam), lParam);
      return true;
    case WM_MENUFONT:
      *result = OnMacroAssignMenu(uint32_t(wParam));
      return true;
    case kMsgBusyLock:
      *result = OnScriptBusy(wParam);
      return true;
    case kMsgRunMacro:
    case kMsgRunScript:
    case kMsgOutputText:
      *result = OnScriptMessage(message, wParam, lParam);
      return true;
    case kMsgSetFontIndex:
      *result = ActivateFontWindow(wParam);
      return true;
    case kMsgCloseFont:
      // Closing a font by its window: with the question, the window as asked.
      *result = CloseFont(int32_t(wParam), lParam != 0, false);
      return true;
    case kMsgFontAdded:
      AddRecentFileAndSelect(nullptr);
      OpenFontWindow();
      // With the flag, the new font gets the new-font macro.
      if (wParam) RunOpenMacro(TheFontList().GetCurrentFont());
      *result = -1;
      return true;
    case kMsgOpenDocument:
      OpenDocument(reinterpret_cast<const char*>(lParam), uint32_t(wParam) & 0xFFFF, -1);
      *result = 0;
      return true;
    case kStatusMessage:
      *result = SetStatusMessage(wParam, lParam);
      return true;
    case kMsgActiveWindowChanged:
      *result = OnActiveWindowChanged(wParam, lParam);
      return true;
    case kMsgQueryCurrentFontIndex:
      *result = TheFontList().Count() > 0 ? TheFontList().current : -1;
      return true;
    case kMsgQueryFontByIndex:
      *result = reinterpret_cast<LRESULT>(TheFontList().GetFont(int32_t(wParam)));
      return true;
    case kMsgOpenGlyphWindow:
      *result = OpenGlyphWindow(wParam, lParam);
      return true;
    case kMsgFrameSetting:
      // The announced current font; the other settings are the panels'.
      if (int32_t(wParam) != kSettingCurrentFont) {
        *result = OnSetting(wParam, lParam);
        return true;
      }
      if (lParam >= 0 && lParam < TheFontList().Count()) TheFontList().current = int32_t(lParam);
      *result = 1;
      return true;
    case kMsgFrameQuery:
      *result = Query(wParam, lParam);
      return true;
    case kMsgPanelCommand:
      // The macro bar's restart; Option held also reloads the data tables.
      if (int32_t(wParam) == kPanelRestartScripting) {
        RestartScripting(IsOptionDown());
        *result = 0;
        return true;
      }
      if (int32_t(wParam) == kPanelAutoClasses) {
        AutoKerningClasses(-1);
        *result = 0;
        return true;
      }
      if (int32_t(wParam) == kPanelPreferences) {
        RunPreferences(int32_t(lParam));
        *result = 0;
        return true;
      }
      if (int32_t(wParam) == kPanelFitProperties) {
        // A page changed its height: the Properties panel's frame takes
        // the size of its current page.
        AFXHost* panel = Panel(FramePanel::kProperties);
        if (panel && AfxIsLiveHost(panel)) panel->SendMessage(kMsgPanelCommand, kPanelFitProperties, 0);
        *result = 0;
        return true;
      }
      if (int32_t(wParam) == kPanelRenameGlyph) {
        OnRenameGlyph();
        *result = 0;
        return true;
      }
      if (int32_t(wParam) == kPanelAddGlyphs) {
        const auto* request = reinterpret_cast<const ADDGLYPHSREQUEST*>(lParam);
        AddGlyphs(request && request->list ? request->list : "", -1, request && request->suffix ? request->suffix : "");
        *result = 0;
        return true;
      }
      if (OnPanelCommand(int32_t(wParam), lParam)) {
        *result = 0;
        return true;
      }
      // The refresh after a modal dialog is the active document window's.
      if (int32_t(wParam) != kPanelRefresh) return false;
      if (AFXMDIWindow* active = GetActiveMDIWindow()) active->SendMessage(kMsgPanelCommand, wParam, lParam);
      *result = 0;
      return true;
    case kMsgSaveUIState:
      // The workspace writer is about to write the panels: their places,
      // and the glued frames' placements, are stored first.
      SavePanelPlaces();
      for (FramePanel glued : {FramePanel::kCollection, FramePanel::kFonts})
        if (AFXHost* host = Panel(glued); host && AfxIsLiveHost(host)) SaveWindowPlacement(host);
      // So is the macro editor's frame: stored only when it goes, it would
      // leave the workspace the place it had when the workspace was read.
      if (macroFrame_ && AfxIsLiveHost(macroFrame_)) SaveWindowPlacement(macroFrame_);
      // The document windows store their own bars' states.
      BroadcastToDocuments(kMsgSaveUIState, 0, 0);
      *result = 0;
      return true;
    default:
      return DispatchNotification(message, wParam, lParam, result);
  }
}

bool FMAIN::ExecuteCommand(uint32_t command, LPARAM lParam) {
  (void)lParam;
  switch (command) {
    case ID_APP_ABOUT: {
      CAboutBox box(this);
      box.DoModal();
      return true;
    }
    case ID_FILE_NEW:
      OnFileNew();
      return true;
    case ID_FILE_OPEN:
      OnFileOpen();
      return true;
    case ID_FILE_OPENINSTALLED:
      OnFileOpenInstalled();
      return true;
    case ID_IMPORT_MACSUITCASE:
      OnImportSuitcase();
      return true;
    case ID_FILE_SAVE:
      OnFileSave();
      return true;
    case ID_FILE_SAVE_AS:
      SaveFontAs(TheFontList().Count() > 0 ? TheFontList().current : -1);
      return true;
    case ID_FILE_SAVE_ALL:
      OnFileSaveAll();
      return true;
    case ID_FILE_REVERT:
      OnFileRevert();
      return true;
    case ID_FILE_CLOSEALL:
      OnFileCloseAll();
      return true;
    case ID_FILE_GENERATEFONT:
      GenerateFont(TheFontList().Count() > 0 ? TheFontList().current : -1);
      return true;
    case ID_TESTFONT_TT:
      TestFont(3, ".ttf");
      return true;
    case ID_TESTFONT_OTF:
      TestFont(6, ".otf");
      return true;
    case ID_NEW_CHART:
      OpenFontWindow();
      return true;
    case ID_ACTION_OPEN_BITMAPFONT:
      OnImportBDF();
      return true;
    case ID_FILE_EXIT:
      PostMessage(WM_CLOSE);
      return true;
    case ID_MACROCALL_STOP:
      SetScriptRunning(false);
      return true;
    case ID_TOOLS_MACRORUN:
      // While the macro editor is shown its text is the macro to run.
      if (FrameMacroEditor* editor = MacroEditor(); editor && editor->MacroShown()) {
        editor->RunMacro();
        return true;
      }
      OnMacroCallRun();
      return true;
    case ID_MACROCALL_RUN:
      OnMacroCallRun();
      return true;
    case ID_MACROCALL_EDIT:
      OnMacroCallEdit(IsOptionDown());
      return true;
    case ID_MACROCALL_REFRESH:
      RefreshMacroList();
      return true;
    case ID_IKV:
      return true;
    default:
      if (InRange(command, ID_MACRO_0, ID_MACRO_9)) {
        RunMacroSlot(int32_t(command - ID_MACRO_0));
        return true;
      }
      if (ExecuteFrameCommand(command, lParam) || ExecuteFontCommand(command) || ExecuteOneActionCommand(command))
        return true;
      if (InRange(command, kFirstUserToolbarCommand, kLastUserToolbarCommand)) {
        OnUserToolbarCommand(command);
        return true;
      }
      if (InRange(command, kFirstWorkspaceCommand, kLastWorkspaceCommand)) {
        OnApplyWorkspace(command);
        return true;
      }
      if (command == ID_EXPORTWORKSPACE) {
        OnExportWorkspace();
        return true;
      }
      if (command == ID_VIEW_CUSTOMIZE) {
        OnCustomize();
        return true;
      }
      return false;
  }
}

bool FMAIN::UpdateCommand(uint32_t command, CCmdUI* ui) {
  if (!ui) return false;
  OPENFONTLIST& list = TheFontList();
  const bool fontOpen = list.Count() > 0;
  switch (command) {
    case ID_APP_ABOUT:
      ui->Enable(true);
      return true;
    case ID_FILE_NEW:
      ui->Enable(true);
      ui->SetCheck(0);
      return true;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_SAVE_ALL:
    case ID_FILE_GENERATEFONT:
      ui->Enable(fontOpen);
      ui->SetCheck(0);
      return true;
    case ID_FILE_CLOSEALL:
      ui->Enable(fontOpen && CommandFilterAllows(command));
      ui->SetCheck(0);
      return true;
    case ID_FILE_REVERT: {
      FONT* font = fontOpen ? list.GetCurrentFont() : nullptr;
      ui->Enable(font && font->filePath && *font->filePath);
      ui->SetCheck(0);
      return true;
    }
    case ID_TESTFONT_TT:
    case ID_TESTFONT_OTF:
      // The test font is shown in the font sample window.
      ui->Enable(fontOpen && list.GetCurrentFont() != nullptr && HasFrameDialog(FrameDialogKind::kFontSample));
      ui->SetCheck(0);
      return true;
    // Commands whose dialog or window a later library makes: off while
    // nothing is registered for it, so a command never runs silently.
    case ID_FILE_OPENINSTALLED:
      ui->Enable(HasFrameDialog(FrameDialogKind::kOpenInstalled));
      return true;
    case ID_NEW_CHART:
      ui->Enable(HasFrameObject(FrameObjectKind::kFontWindow));
      return true;
    case ID_WINDOW_WNDDIALOG:
      ui->Enable(true);
      return true;
    case ID_MACROCALL_STOP:
    case ID_MACROCALL_RUN: {
      // The macro editor's run has its own Stop.
      FrameMacroEditor* editor = MacroEditor();
      const bool editorRuns = editor && editor->MacroRunning();
      ui->Enable(command == ID_MACROCALL_STOP ? scriptingOn_ && scriptRunning_ && !editorRuns
                                              : scriptingOn_ && selectedMacro >= 0 && !scriptRunning_ && !editorRuns);
      return true;
    }
    case ID_MACROCALL_EDIT:
      ui->Enable(scriptingOn_ && selectedMacro >= 0);
      return true;
    case ID_MACROCALL_REFRESH:
      ui->Enable(scriptingOn_);
      return true;
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT:
      ui->Enable(!AfxDocumentWindows().empty());
      return true;
    default:
      if (UpdateFrameCommand(command, ui) || UpdateFontCommand(command, ui) || UpdateOneActionCommand(command, ui))
        return true;
      if (InRange(command, kFirstUserToolbarCommand, kLastUserToolbarCommand)) {
        OnUpdateUserToolbarCommand(command, ui);
        return true;
      }
      return false;
  }
}

LRESULT FMAIN::OnCommand(uint32_t id, LPARAM lParam) {
  // The filter sees every command before anybody runs it.
  if (!CommandFilterAllows(id)) return 0;
  return VXFrameWnd::OnCommand(id, lParam);
}

bool FMAIN::CommandFilterAllows(uint32_t command) const {
  // While a script runs, closing fonts would pull them from under it.
  return scriptCounter_ <= 0 || (command != ID_FILE_CLOSE && command != ID_FILE_CLOSEALL);
}

LRESULT FMAIN::OnScriptBusy(WPARAM start) {
  if (start)
    ++scriptCounter_;
  else if (scriptCounter_ > 0)
    --scriptCounter_;
  return 0;
}

void FMAIN::SetScriptRunning(bool running) {
  const bool wasRunning = scriptRunning_;
  scriptRunning_ = running;
  if (running) return;
  scriptCounter_ = 0;
  // Clearing the state asks a running script to stop.
  if (wasRunning && Scripting().requestStop) Scripting().requestStop();
}

void FMAIN::OnLoopStarted() {
  ticks_ = 0;
  loopStarted_ = true;
  ArmHousekeeping();
  ArmAutoSave();
  // Fonts named at the start open once the window has shown its first
  // picture, before the scripting runtime starts.
  if (!pendingDocuments.empty())
    ArmDocumentOpening();
  else
    ArmFontListCache(0.01);
  Step("installed fonts");
  if (onLoopStarted) onLoopStarted();
}

void FMAIN::ArmFontListCache(double delay) {
  if (fontListTimer_ || fontListCached_ || !frameAlive_ || holdWorkAfterStart) return;
  // The installed-font list grows with the fonts installed (thousands, on
  // a type designer's machine): it is built once the window has shown its
  // first picture (which the loop draws before it waits for the timer)
  // and the fonts named at the start are open.
  InstallEventLoopTimer(
      GetMainEventLoop(), delay, 0,
      [](EventLoopTimerRef, void* data) {
        auto* frame = static_cast<FMAIN*>(data);
        frame->fontListTimer_ = nullptr;
        frame->fontListCached_ = true;
        CFontDialog::CacheFontList();
      },
      this, &fontListTimer_);
}

void FMAIN::OnDestroy() {
  frameAlive_ = false;
  KillTimer(kHousekeepingTimer);
  housekeepingArmed_ = false;
  if (documentsTimer_) RemoveEventLoopTimer(documentsTimer_);
  documentsTimer_ = nullptr;
  if (autoSaveTimer_) RemoveEventLoopTimer(autoSaveTimer_);
  autoSaveTimer_ = nullptr;
  VXFrameWnd::OnDestroy();
}

void FMAIN::ArmHousekeeping() {
  if (housekeepingArmed_ || !frameAlive_) return;
  housekeepingArmed_ = true;
  SetTimer(kHousekeepingTimer, kHousekeepingMilliseconds);
}

void FMAIN::SyncMacroBar() {
  // The macro bar's panes are made again whenever its window is laid out,
  // and the bar comes and goes with a workspace or a stored layout.
  if (CMacroBarDlg::FindBarPane() != (macroBar_ ? macroBar_->GetPane() : nullptr)) FillMacroBarMenus();
}

void FMAIN::ArmDocumentOpening() {
  if (documentsTimer_ || !frameAlive_ || !loopStarted_) return;
  // A short delay: the loop draws the screen before it waits for a timer.
  InstallEventLoopTimer(
      GetMainEventLoop(), 0.001, 0.001,
      [](EventLoopTimerRef, void* data) {
        auto* frame = static_cast<FMAIN*>(data);
        // A dialog waits for an answer: the next file waits for it.
        if (AfxModalCount() > 0) return;
        frame->OpenNextPendingDocument();
        if (frame->pendingDocuments.empty() && frame->documentsTimer_) {
          RemoveEventLoopTimer(frame->documentsTimer_);
          frame->documentsTimer_ = nullptr;
          // Their windows drawn, the installed fonts are listed.
          frame->ArmFontListCache(0.1);
        }
      },
      this, &documentsTimer_);
}

void FMAIN::OnTimer(uint32_t id) {
  if (id != kHousekeepingTimer) return;
  // The fonts named at the start are opened first.
  if (ticks_ == 0 && (!pendingDocuments.empty() || holdWorkAfterStart)) return;
  if (ticks_++ == 0) OnFirstTick();
  // An idle editor is not woken: the first pass was the tick's only work.
  if (housekeepingArmed_) {
    housekeepingArmed_ = false;
    KillTimer(kHousekeepingTimer);
  }
}

void FMAIN::OnOpenDocuments(LPARAM files) {
  if (AfxModalCount() > 0 || !files) return;
  std::vector<std::string> paths;
  for (const AFXFileFlavor& file : *reinterpret_cast<const std::vector<AFXFileFlavor>*>(files))
    paths.push_back(file.path.substr(0, 2047));
  QueueDocuments(paths);
}

void FMAIN::QueueDocuments(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) pendingDocuments.push_back(path.substr(0, 2047));
  // Before the run starts they wait for it.
  if (!pendingDocuments.empty()) ArmDocumentOpening();
  AfxSetIdlePending();
}
