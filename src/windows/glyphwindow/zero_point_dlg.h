// CZeroPoinDlg: the small modal dialog in which the zero point of a glyph
// (the point the meter bar measures from) is typed as two whole numbers,
// each kept within -10000 to 10000 units.
#pragma once

#include <cstdint>

#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"

inline constexpr int32_t kZeroPointLimit = 10000;

class CZeroPoinDlg : public AFXDialog {
 public:
  explicit CZeroPoinDlg(AFXHost* owner);

  CSpinButtonCtrl ySpin;  // control 1538
  CSpinButtonCtrl xSpin;  // control 1537
  int32_t x = 0, y = 0;   // font units; only OK stores the typed values

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  int32_t shownX_ = 0, shownY_ = 0;  // what the controls hold
};
