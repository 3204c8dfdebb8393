#include "app/dialogs/frame_file_panel.h"

#include "app/dialogs/app_dialogs_state.h"
#include "platform/kit/l_window.h"

namespace {
constexpr int32_t kInstallItem = 2;  // counted from the Generate view's first item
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
  if (item == kInstallItem) install = !install;
  return 0;
}
