// CMacFONDDlg: the family record of one family of the suitcase export:
// its name, script and family ID, its four em-relative metrics (shown in
// thousandths of an em), five header flags and nine font-class flags of
// its style-mapping table. The record changes only on OK.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"

class CMacFOND;

class CMacFONDDlg : public AFXDialog {
 public:
  explicit CMacFONDDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  CMacFOND* family = nullptr;  // not owned; null: nothing is shown or stored
  int32_t script = 0;          // the Mac script code (0-based pop-up item)
  int32_t familyId = 0;
  int32_t ascent = 0, descent = 0, leading = 0, maxWidth = 0;  // thousandths of an em
  CRefString name;

 private:
  CComboBox scripts_;
  int32_t shown_[4] = {};  // the metrics as the dialog opened with them
};

// Thousandths of an em as a 4.12 value of the family record; false when
// the value does not fit its 16 bits.
bool ThousandthsTo412(int32_t value, int16_t* out);
