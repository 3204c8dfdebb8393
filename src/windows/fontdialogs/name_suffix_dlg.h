// CNameSuffixDlg: the suffix that Add Suffix To Name appends to the names
// of the selected glyphs, chosen from the OpenType feature suffixes or
// typed, and whether it replaces the part from the last dot.
#pragma once

#include <cstdint>
#include <string>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"

class FCHART;

// The feature suffixes of the pop-up, in its order.
struct NAMESUFFIXROW {
  std::string suffix;  // with its leading "."
  std::string label;   // the string key of its label
};
const NAMESUFFIXROW* NameSuffixRows(int* count);

// The options that outlast the dialog.
struct NAMESUFFIXOPTIONS {
  int32_t replace = 0;     // cut the name at its last "." first
  int32_t afterPaste = 0;  // Paste and Append add the suffix afterwards
};
NAMESUFFIXOPTIONS& NameSuffixOptions();

class CNameSuffixDlg : public AFXDialog {
 public:
  explicit CNameSuffixDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnSuffixChosen();
  void OnAfterPasteChanged();

  int32_t row = 0;
  CRefString suffix;

 private:
  CComboBox popup_;
  CButton ok_;
};

// ID_FONT_ADDSUFFIXTONAME: the dialog, then the renaming.
bool RunAddSuffixCommand(FCHART* window);
