// The main frame and its workspace.
#include "app/fmain.h"

#include <fstream>
#include <iostream>
#include <string>

#include "platform/bundle.h"
#include "platform/data_dir.h"
#include "platform/kit/l_menu.h"
#include "toolbars/toolbar_manager.h"

namespace {

FMAIN* gMainFrame = nullptr;

std::string AfxText(const char* key) { return vx::BundleCopyLocalizedString(key, key, "AFX"); }

}  // namespace

FMAIN* AfxGetMainFrame() { return gMainFrame; }

FMAIN::FMAIN()
    : commands_(std::make_unique<AFXCommands>()),
      workspace_(std::make_unique<WORKSPACE>()),
      options_(std::make_unique<OPTIONS>()) {
  gMainFrame = this;
  options_->SetDefaults();
  if (AfxGetAppPreferences()) options_->Load();
  AfxSetOptions(options_.get());
  SetToolbarManager(std::make_unique<CToolbarManager>(1));
}

FMAIN::~FMAIN() {
  // Document windows still open go before the frame they belong to.
  for (AFXMDIWindow* doc : std::vector<AFXMDIWindow*>(AfxDocumentWindows()))
    if (AfxIsLiveHost(doc)) doc->DestroyWindow();
  if (AfxGetOptions() == options_.get()) AfxSetOptions(nullptr);
  // The shown menu bar and the popups go before the command table.
  workspace_.reset();
  if (gMainFrame == this) gMainFrame = nullptr;
}

bool FMAIN::LoadWorkspace(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the workspace " + file.string();
    return false;
  }
  workspace_->Clear();
  WORKSPACE_HEADER header;
  WORKSPACE::Reset(header);
  if (!workspace_->ReadFile(header, in) || !workspace_->FindMenu(kMainMenuBarID)) {
    if (error) *error = "the workspace " + file.string() + " has no main menu bar";
    return false;
  }
  workspace_->SwitchMenuBar(kMainMenuBarID);
  return true;
}

AFXMDIWindow* FMAIN::NewDocumentWindow() {
  auto* doc = new AFXMDIWindow(this);
  std::string title = AfxText("AFX_IDS_UNTITLED");
  if (++untitled_ > 1) title += " " + std::to_string(untitled_);
  doc->CreateMDI(title.c_str(), 0x10000000u, rectDefault, this, kDocumentWindowID);
  return doc;
}

void FMAIN::OnLoopStarted() {
  if (onLoopStarted) onLoopStarted();
}

LRESULT FMAIN::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RUN_BEFORE: {
      std::string error;
      if (!LoadWorkspace(vx::ApplicationDataDir() / "workspaces" / "VX5.rc", &error))
        std::cerr << "veltrax: " << error << "\n";
      return 1;  // the kit builds no menu bar of its own
    }
    case kMsgCommand + cmd_New:
      NewDocumentWindow();
      return 1;
    case kMsgCommandState + cmd_New:
      reinterpret_cast<CCmdUI*>(lParam)->Enable(true);
      return 1;
    default:
      return VXFrameWnd::WindowProc(message, wParam, lParam);
  }
}
