#include "app/dialogs/frame_file_panel.h"

#include "app/dialogs/app_dialogs_state.h"
#include "platform/kit/l_window.h"

namespace {

FramePanelMaker& Maker() {
  static FramePanelMaker maker = nullptr;
  return maker;
}

}  // namespace

void CFramePanel::TellStarted(NavCBRecPtr params) {
  if (auto started = TheAppDialogsState().filePanelStarted) started(LWindow::FetchWindowObject(params->window));
}

void CFramePanel::OnStarted(NavCBRecPtr params) {
  CFileDialogEx::OnStarted(params);
  TellStarted(params);
}

int CFramePanel::OnCustomItemHit(int32_t item, NavCBRecPtr params) {
  (void)params;
  if (customLayout == kGenerateOptionsView && item == kGenerateInstallItem) install = !install;
  return 0;
}

void RegisterFramePanelMaker(FramePanelMaker maker) { Maker() = maker; }

std::unique_ptr<CFramePanel> MakeFramePanel(FramePanelKind kind, bool open, const char* defaultExtension,
                                            const char* fileName, uint32_t flags, const char* filter, AFXHost* parent) {
  if (FramePanelMaker maker = Maker())
    if (std::unique_ptr<CFramePanel> panel = maker(kind, open, defaultExtension, fileName, flags, filter, parent))
      return panel;
  auto panel = std::make_unique<CFramePanel>(open, defaultExtension, fileName, flags, filter, parent);
  if (kind == FramePanelKind::kGenerateFont) panel->customLayout = kGenerateOptionsView;
  return panel;
}
