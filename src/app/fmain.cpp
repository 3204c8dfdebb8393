// The main frame, its workspace and the data it holds for the program.
#include "app/fmain.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/about_box.h"
#include "controls/control_classes.h"
#include "controls/tool_tips.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/metrics/metrics_template.h"
#include "framework/font_dialog.h"
#include "framework/mru_list.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/submenus.h"
#include "model/encoding/data_files.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_data.h"
#include "model/encoding/name_table.h"
#include "platform/bundle.h"
#include "platform/data_dir.h"
#include "platform/kit/l_menu.h"
#include "platform/safe_file.h"
#include "toolbars/toolbar_manager.h"

namespace {

FMAIN* gMainFrame = nullptr;

std::string AfxText(const char* key) { return vx::BundleCopyLocalizedString(key, key, "AFX"); }

// Commands of the Window menu that the main frame keeps enabled: the
// arrangements while a document window is open, the Windows dialog always.
bool IsArrangeCommand(uint32_t command) {
  return command == kCascadeCommand || command == kTileRowsCommand || command == kTileColumnsCommand;
}

// Whether the file reads as a workspace with the main menu bar. Only the
// menus are read, into a scratch model, so a damaged file changes no
// shortcut, toolbar or panel before it is turned down.
bool HoldsMainMenuBar(const std::filesystem::path& file, WORKSPACE* current) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bool found = false;
  {
    WORKSPACE scratch;
    WORKSPACE_HEADER header;
    WORKSPACE::Reset(header);
    scratch.ReadMenus(header, in);
    found = scratch.FindMenu(kMainMenuBarID) != nullptr;
  }
  AfxSetWorkspace(current);
  return found;
}

}  // namespace

FMAIN* AfxGetMainFrame() { return gMainFrame; }

void MainFrameScriptChangedFont(FONT* font) {
  if (gMainFrame) gMainFrame->OnScriptChangedFont(font);
}

FMAIN::FMAIN()
    : commands_(std::make_unique<AFXCommands>()),
      workspace_(std::make_unique<WORKSPACE>()),
      options_(std::make_unique<OPTIONS>()) {
  gMainFrame = this;
  options_->SetDefaults();
  if (AfxGetAppPreferences()) options_->Load();
  AfxSetOptions(options_.get());
  // The open and generate procedures follow the program's preferences.
  TheFontList().preferences = options_.get();
  SetToolTipsEnabled(options_->EnableTooltips != 0);
  SetToolbarManager(std::make_unique<CToolbarManager>(1));
  RegisterVeltraxPaneClasses();
  // The encodings and the glyph names, as the command line loads them; a
  // caller that loaded them already keeps them.
  if (ENCODINGLIBRARY::Records().count == 0) ownsEncodings_ = ENCODINGLIBRARY::Load();
  if (!NAMETABLE::global) {
    AFXApplication* app = AfxGetApp();
    LoadGlyphNameData(app ? &app->GetProfileStore() : nullptr);
    ownsNameData_ = true;
  }
  // The metrics template, read once for the whole run.
  AFXApplication* application = AfxGetApp();
  LoadMetricsTemplate(application ? &application->GetProfileStore() : nullptr, AfxGetSharedFilesMgr());
  recentFiles_ = std::make_unique<CMRUList>();
  windowMenu_ = std::make_unique<AFXWinMenu>();
}

FMAIN::~FMAIN() {
  // Document windows still open go before the frame they belong to.
  for (AFXMDIWindow* doc : std::vector<AFXMDIWindow*>(AfxDocumentWindows()))
    if (AfxIsLiveHost(doc)) doc->DestroyWindow();
  windowMenu_.reset();
  recentFiles_.reset();
  if (AfxGetOptions() == options_.get()) AfxSetOptions(nullptr);
  if (TheFontList().preferences == options_.get()) TheFontList().preferences = nullptr;
  // The shown menu bar and the popups go before the command table.
  workspace_.reset();
  CFontDialog::ReleaseFontList();
  TheMetricsTemplates().Clear();
  if (ownsNameData_) FreeGlyphNameData();
  if (ownsEncodings_) ENCODINGLIBRARY::Clear();
  RemoveToolTipTimer();
  if (fontListTimer_) RemoveEventLoopTimer(fontListTimer_);
  if (gMainFrame == this) gMainFrame = nullptr;
}

bool FMAIN::LoadWorkspace(const std::filesystem::path& file, std::string* error) {
  if (!HoldsMainMenuBar(file, workspace_.get())) {
    if (error) *error = "the workspace " + file.string() + " cannot be read or has no main menu bar";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the workspace " + file.string();
    return false;
  }
  // The lists' items are not the workspace's: they leave the menus first.
  RemoveAllSubMenus();
  workspace_->Clear();
  WORKSPACE_HEADER header;
  WORKSPACE::Reset(header);
  if (!workspace_->ReadFile(header, in) || !workspace_->FindMenu(kMainMenuBarID)) {
    if (error) *error = "the workspace " + file.string() + " has no main menu bar";
    return false;
  }
  workspace_->SwitchMenuBar(kMainMenuBarID);
  InvalidateAllSubMenus();
  return true;
}

std::filesystem::path FMAIN::CurrentWorkspaceFile() const {
  return UserDataFilePath("Workspaces", "CurrentWorkspace51.rc");
}

bool FMAIN::SaveCurrentWorkspace(std::string* error) {
  // A workspace without its main menu bar (nothing could be read) would
  // leave the next start without menus: the file keeps what it has.
  if (!workspace_->FindMenu(kMainMenuBarID)) {
    if (error) *error = "the workspace has no main menu bar";
    return false;
  }
  const std::filesystem::path file = CurrentWorkspaceFile();
  if (file.empty()) {
    if (error) *error = "there is no folder for the current workspace";
    return false;
  }
  // The lists' items would be written as menu items.
  RemoveAllSubMenus();
  std::ostringstream text;
  WORKSPACE_HEADER header;
  WORKSPACE::Reset(header);
  const bool written = workspace_->WriteFile(header, text);
  InvalidateAllSubMenus();
  if (!written) {
    if (error) *error = "the workspace cannot be written";
    return false;
  }
  std::string why = vx::WriteFileAtomically(file, text.str());
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  return true;
}

void FMAIN::OnScriptChangedFont(FONT* font) {
  for (AFXMDIWindow* doc : std::vector<AFXMDIWindow*>(AfxDocumentWindows())) {
    if (!AfxIsLiveHost(doc)) continue;
    doc->SendMessage(kNotifyGlyphsRenumbered, WPARAM(-1), reinterpret_cast<LPARAM>(font));
    doc->Invalidate();
  }
  SendMessage(kNotifySelectionChanged, 1, 0);
}

AFXMDIWindow* FMAIN::NewDocumentWindow() {
  auto* doc = new AFXMDIWindow(this);
  std::string title = AfxText("AFX_IDS_UNTITLED");
  if (++untitled_ > 1) title += " " + std::to_string(untitled_);
  // A new document has no placement of its own: the last saved one belongs
  // to another document (and may have been zoomed or squeezed), so new
  // windows cascade from the default size.
  Rect place = kNewDocumentRect;
  doc->SetPaneID(kDocumentWindowID);
  doc->CalcCascadePosition(&place);
  doc->CreateMDI(title.c_str(), 0x10000000u, place, this, kDocumentWindowID);
  return doc;
}

void FMAIN::OnLoopStarted() {
  // The installed-font list grows with the fonts installed (thousands, on
  // a type designer's machine): it is built once the window has shown its
  // first picture, which the loop draws before it waits for the timer.
  InstallEventLoopTimer(
      GetMainEventLoop(), 0.01, 0,
      [](EventLoopTimerRef, void* data) {
        auto* frame = static_cast<FMAIN*>(data);
        frame->fontListTimer_ = nullptr;
        CFontDialog::CacheFontList();
      },
      this, &fontListTimer_);
  if (onLoopStarted) onLoopStarted();
}

LRESULT FMAIN::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RUN_BEFORE: {
      // The user's own workspace, else the default one.
      std::string error;
      const std::filesystem::path current = CurrentWorkspaceFile();
      std::error_code ec;
      if (current.empty() || !std::filesystem::exists(current, ec) || !LoadWorkspace(current, &error)) {
        if (!error.empty()) std::cerr << "veltrax: " << error << "; the default workspace is used\n";
        error.clear();
        if (!LoadWorkspace(vx::ApplicationDataDir() / "workspaces" / "VX5.rc", &error))
          std::cerr << "veltrax: " << error << "\n";
      }
      return 1;  // the kit builds no menu bar of its own
    }
    case WM_RUN_ENDED: {
      std::string error;
      if (!SaveCurrentWorkspace(&error)) std::cerr << "veltrax: the current workspace is not saved: " << error << "\n";
      return VXFrameWnd::WindowProc(message, wParam, lParam);
    }
    case kMsgCommand + cmd_New:
      NewDocumentWindow();
      return 1;
    case kMsgCommand + cmd_About: {
      CAboutBox box(this);
      box.DoModal();
      return 1;
    }
    case kMsgCommandState + cmd_About:
    case kMsgCommandState + cmd_New:
    case kMsgCommandState + uint32_t(kWindowsDialogCommand):
      reinterpret_cast<CCmdUI*>(lParam)->Enable(true);
      return 1;
    default:
      if (message >= kMsgCommandState && IsArrangeCommand(message - kMsgCommandState)) {
        reinterpret_cast<CCmdUI*>(lParam)->Enable(!AfxDocumentWindows().empty());
        return 1;
      }
      return VXFrameWnd::WindowProc(message, wParam, lParam);
  }
}
