// CPaintOptions: the modal dialog of the paint tool's brush settings: width,
// roundness and angle of the nib, cap, join, the polygon's trace option,
// the width profile preset and three behaviour switches. The paint tool
// fills the values before showing it and reads them back on OK; the dialog
// only exchanges them with its controls.
#pragma once

#include <cstdint>

#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"

class CPaintOptions : public AFXDialog {
 public:
  explicit CPaintOptions(AFXHost* parent);

  int32_t cap = -1;         // radio group 1144: the cap code
  int32_t join = -1;        // radio group 1149: the join code minus 1
  int32_t trace = -1;       // radio group 1139: 1 when the polygon traces its path
  int32_t width = 0;        // 1001, font units
  int32_t roundness = 100;  // 1004, percent
  int32_t angle = 0;        // 1002, degrees
  int32_t autoTransform = 0;
  int32_t reverseAutoColour = 0;
  int32_t autoView = 1;
  int32_t body = 0;  // the width profile preset chosen in 1993

  CBrushComboBox bodies;  // 1993

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
};
