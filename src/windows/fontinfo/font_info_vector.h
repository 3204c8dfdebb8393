// The Font Info page of a multiple-master font's design position: a row
// per axis (scroll bar, design value, name), a sample of the font there,
// and the font's named instances in the embedded instances panel. The
// position goes into the font's weights when the page is left.
#pragma once

#include <cstdint>

#include "controls/buttons/control_wrappers.h"
#include "controls/text/edit_wrappers.h"
#include "windows/dialogs/instances_dlg.h"
#include "windows/fontdialogs/design_rows.h"
#include "windows/fontinfo/font_info_dlg.h"
#include "windows/preview/font_preview.h"

class CTTO_Vector : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27343;
  static constexpr int kRows = 4;
  static constexpr int32_t kBars[kRows] = {1327, 1330, 1332, 1334};
  static constexpr int32_t kFields[kRows] = {1328, 1331, 1333, 1335};
  static constexpr int32_t kLabels[kRows] = {1337, 1338, 1339, 1340};
  enum : int32_t { kPreviewPlace = 1329, kShowInstances = 1565, kFromWindow = 1592, kInstancesPlace = 1593 };

  explicit CTTO_Vector(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnLeavePage() override;
  void LoadFromFont() override;
  void StoreToFont() override;
  int CopyFromFont(FONT* source, int mode) override;

  void OnAxisFieldChanged(int row);
  void OnAxisScroll(int32_t code, int32_t thumb, LPARAM bar);
  void ShowInstances();
  void TakeVectorFromWindow();
  LRESULT OnInstanceChosen(WPARAM kind, LPARAM index);
  void ApplyVector(const double* v);

  CInstancesDlg instancesDlg;
  int32_t axisCount = 0;
  CFontPreview preview;
  CScrollBar axisScrollBars[kRows];
  CEdit axisFields[kRows];
  CStatic axisLabels[kRows];
  int32_t positions[kRows] = {0, 0, 0, 0};

 private:
  void SetupAxes();
  void UpdateVectorFromPositions(int row);
  bool bound_ = false;
  bool previewMade_ = false;
  // Set while the page moves its own scroll bars: their notices are not the
  // person's.
  bool movingBars_ = false;
  // Rows the font's axes do not use take no room on the page.
  CAxisRowsRoom room_;
};
