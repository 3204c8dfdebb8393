// CParallelDlg: the modal dialog in which the person chooses how parallel
// copies of contours are built (distances, side, what becomes of the
// source). It edits only the process-wide parallel path settings, which
// keep their values until the program quits; the glyph window and the
// contour editing tool read them after OK and build the copies.
#pragma once

#include <cstdint>

#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"

struct PARALLELPATHSETTINGS {
  int32_t first = 20;   // font units, -1000 to 1000
  int32_t second = 20;  // the other side's, unless `same`
  int32_t same = 1;
  int32_t side = 0;  // 0 one side (flag 2), 1 the other, 2 both
  int32_t removeSource = 0;
  int32_t join = 0;
};
inline constexpr int32_t kParallelDistanceLimit = 1000;

// The settings (the glyph window's state record).
PARALLELPATHSETTINGS& ParallelPathSettings();
// The distance pair the parallel path operation takes: the first distance
// in the low half and the second (the first again with `same`) in the high
// half, each a signed 16-bit value.
uint32_t PackParallelDistances(const PARALLELPATHSETTINGS& s);
// The parallel path flag of the side: 2 for the first side, else 0.
int32_t ParallelPathFlag(const PARALLELPATHSETTINGS& s);

class CParallelDlg : public AFXDialog {
 public:
  explicit CParallelDlg(AFXHost* parent = nullptr);
  ~CParallelDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  virtual void OnSameDistance();

  CSpinButtonCtrl firstSpin;
  CSpinButtonCtrl secondSpin;

 private:
  void EnableSecond();
};
