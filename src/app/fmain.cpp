// The main frame with its code-built menu bar.
#include "app/fmain.h"

#include <string>

#include "platform/bundle.h"
#include "platform/kit/l_menu.h"
#include "toolbars/toolbar_manager.h"

namespace {

FMAIN* gMainFrame = nullptr;

std::string AfxText(const char* key) { return vx::BundleCopyLocalizedString(key, key, "AFX"); }

}  // namespace

FMAIN* AfxGetMainFrame() { return gMainFrame; }

FMAIN::FMAIN() : options_(std::make_unique<OPTIONS>()) {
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
  if (gMainFrame == this) gMainFrame = nullptr;
}

void FMAIN::BuildMenuBar() {
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  if (!bar) bar = new LMenuBar;
  auto* app = new LMenu(kMenuApplication, AfxText("AFX_IDS_APPL_MENU"));
  app->InsertCommand(AfxText("AFX_IDS_MENU_ABOUT"), cmd_About, 0);
  app->InsertCommand("-", cmd_Nothing, 1);
  app->InsertCommand(AfxText("AFX_IDS_MENU_QUIT"), cmd_Quit, 2);
  SetItemCmd(app->GetMacMenuH(), 3, 'Q');
  auto* file = new LMenu(kMenuFile, AfxText("AFX_IDS_MENU_FILE"));
  file->InsertCommand(AfxText("AFX_IDS_MENU_NEW"), cmd_New, 0);
  file->InsertCommand(AfxText("AFX_IDS_MENU_CLOSE"), cmd_Close, 1);
  file->InsertCommand("-", cmd_Nothing, 2);
  file->InsertCommand(AfxText("AFX_IDS_MENU_QUIT"), cmd_Quit, 3);
  SetItemCmd(file->GetMacMenuH(), 1, 'N');
  SetItemCmd(file->GetMacMenuH(), 2, 'W');
  auto* window = new LMenu(kMenuWindow, AfxText("AFX_IDS_MENU_WINDOW"));
  bar->InstallMenu(app, 0);
  bar->InstallMenu(file, 0);
  bar->InstallMenu(window, 0);
  DrawMenuBar();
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
    case WM_RUN_BEFORE:
      BuildMenuBar();
      return 1;  // the kit builds no menu bar of its own
    case kMsgCommand + cmd_New:
      NewDocumentWindow();
      return 1;
    case kMsgCommandState + cmd_New:
      reinterpret_cast<CCmdUI*>(lParam)->Enable(true);
      return 1;
    default:
      return AFXMainFrameWnd::WindowProc(message, wParam, lParam);
  }
}
