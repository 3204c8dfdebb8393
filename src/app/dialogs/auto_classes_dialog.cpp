/*
 * Edits a copy of the shared automatic class options. The constructor takes the copy,
 * DoDataExchange moves values between it and the controls, and OnOK stores it back once the
 * controls have been read. Leaving the dialog any other way keeps the shared options as they were.
 */
#include "app/dialogs/auto_classes_dialog.h"

#include "framework/windows.h"
#include "platform/kit/l_pane.h"

namespace {

enum : int32_t {
  kBandPopup = 27443,
  kLowerPopup = 27444,
  kGroupsBox = 27445,
  kAdaptBox = 27446,
  kMetricsBox = 27447,
  kKerningBox = 27448,
  kLowercaseBox = 27449,
  kBothSidesBox = 27450,
  kWidthsBox = 27451,
};

}  // namespace

CAutoKerningClassesDlg::CAutoKerningClassesDlg(AFXHost* parent)
    : CFontCommandDialog(27440, parent), options(AutoClassOptions()) {}

void CAutoKerningClassesDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kBandPopup, options.band);
  DDX_Radio(dx, kLowerPopup, options.lowerLimit);
  DDX_Value(dx, kGroupsBox, options.useGroups);
  DDX_Value(dx, kAdaptBox, options.adaptKerning);
  DDX_Value(dx, kMetricsBox, options.metricsClasses);
  DDX_Value(dx, kKerningBox, options.kerningClasses);
  DDX_Value(dx, kLowercaseBox, options.lowercaseBand);
  DDX_Value(dx, kBothSidesBox, options.bothSidesOnly);
  DDX_Value(dx, kWidthsBox, options.equalWidths);
}

int CAutoKerningClassesDlg::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  // The font model cannot yet rewrite pairs in terms of classes: the
  // choice is shown, off, and cannot be made.
  if (LPane* adapt = FindChildPane(kAdaptBox)) adapt->Disable();
  return 1;
}

void CAutoKerningClassesDlg::OnOK() {
  // When the controls cannot be read, the dialog stays open and the shared options are not
  // touched.
  if (!UpdateData(true)) return;
  AutoClassOptions() = options;
  CFontCommandDialog::OnOK();
}
