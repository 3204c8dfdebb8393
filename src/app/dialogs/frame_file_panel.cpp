#include "app/dialogs/frame_file_panel.h"

#include "platform/kit/l_window.h"

namespace {
constexpr int32_t kInstallItem = 2;  // counted from the Generate view's first item
}  // namespace

void (*CFramePanel::started)(LWindow* window) = nullptr;

void CFramePanel::OnStarted(NavCBRecPtr params) {
  CFileDialogEx::OnStarted(params);
  if (started) started(LWindow::FetchWindowObject(params->window));
}

int CFramePanel::OnCustomItemHit(int32_t item, NavCBRecPtr params) {
  (void)params;
  if (item == kInstallItem) install = !install;
  return 0;
}
