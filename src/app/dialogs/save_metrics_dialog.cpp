#include "app/dialogs/save_metrics_dialog.h"

#include "app/dialogs/app_dialogs_state.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_window.h"

namespace {

// The INF box counted from the options view's first item (its label).
constexpr int32_t kInfItem = CSaveMetricsDialog::kInfBox - CSaveMetricsDialog::kFormatLabel;

LControl* InfBox(WindowRef window) {
  LWindow* w = window ? LWindow::FetchWindowObject(window) : nullptr;
  return w ? dynamic_cast<LControl*>(w->FindPaneByID(CSaveMetricsDialog::kInfBox)) : nullptr;
}

}  // namespace

CSaveMetricsDialog::CSaveMetricsDialog(const char* defaultExtension, const char* fileName, bool masters,
                                       AFXHost* parent)
    : CFramePanel(false, defaultExtension, fileName, 0x880046u, masters ? "135" : "137", parent) {
  customLayout = kOptionsView;
}

void CSaveMetricsDialog::OnStarted(NavCBRecPtr params) {
  // The options view exists once the file dialog has started; the box shows
  // the kept choice before anyone sees the panel.
  CFileDialogEx::OnStarted(params);
  if (LControl* box = InfBox(params->window)) {
    StBroadcastingStopper quiet(box);
    box->SetValue(TheAppDialogsState().writeInf ? 1 : 0);
  }
  TellStarted(params);
}

int CSaveMetricsDialog::OnCustomItemHit(int32_t item, NavCBRecPtr params) {
  if (item == kInfItem)
    if (LControl* box = InfBox(params->window)) TheAppDialogsState().writeInf = box->GetValue() != 0;
  return 0;
}

int32_t CSaveMetricsDialog::ChosenKind() const {
  // The filter sets' codes: 0 AMM, 1 MMM, 2 AFM, 3 PFM.
  switch (fileKind) {
    case 0:
      return 4;
    case 1:
      return 3;
    case 2:
      return 2;
    case 3:
      return 1;
    default:
      return 0;
  }
}
