/*
 * Lets the frame's file panels be built by a registered factory, with a plain CFramePanel as the
 * fallback. MakeFramePanel finishes whichever panel it gets, and once shown the panel reports its
 * window to the observer.
 */
#include "app/dialogs/frame_file_panel.h"

#include "app/dialogs/app_dialogs_state.h"
#include "platform/kit/l_window.h"

namespace {

// A function-local static is initialised on first use, so a maker can register during static
// initialisation of another file.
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
  // Item numbers are relative to the view, so the layout is checked first.
  if (customLayout == kGenerateOptionsView && item == kGenerateInstallItem) install = !install;
  return 0;
}

void RegisterFramePanelMaker(FramePanelMaker maker) { Maker() = maker; }

std::unique_ptr<CFramePanel> MakeFramePanel(FramePanelKind kind, bool open, const char* defaultExtension,
                                            const char* fileName, uint32_t flags, const char* filter, AFXHost* parent) {
  std::unique_ptr<CFramePanel> panel;
  if (FramePanelMaker maker = Maker()) panel = maker(kind, open, defaultExtension, fileName, flags, filter, parent);
  // Also reached when a registered maker returns null.
  if (!panel) {
    panel = std::make_unique<CFramePanel>(open, defaultExtension, fileName, flags, filter, parent);
    if (kind == FramePanelKind::kGenerateFont) panel->customLayout = kGenerateOptionsView;
  }
  // The format written is the one the typed name's extension names.
  if (kind == FramePanelKind::kGenerateFont) panel->extensionChoosesFilter = true;
  return panel;
}
