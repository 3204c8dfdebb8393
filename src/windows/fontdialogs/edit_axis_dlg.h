// CEditAxisDlg: edits the name, the two-letter short name and the type of
// each axis of a font's multiple-master design, in a copy of the design
// that the caller takes back (the masters' names follow the axes). The
// main frame's Modify Axis Names command runs it.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/combo_wrappers.h"
#include "framework/dialogs.h"
#include "model/font/mm_design.h"

class FONT;

class CEditAxisDlg : public AFXDialog {
 public:
  enum : int32_t {
    kTemplate = 521,
    kAxisCombo = 1321,
    kNameField = 1316,
    kShortNameField = 1317,
    kTypeField = 1323,
    kLegend = 1322,
    kApply = 1320,
    kMakeShortName = 1324,
  };

  explicit CEditAxisDlg(AFXHost* parent);
  // Keeps the font and copies its design (nothing for a null font).
  void SetFont(FONT* font);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override;
  void OnOK() override;

  void LoadFields();
  void StoreFields();
  void UpdateButtons();
  void ChooseAxis(int32_t index);
  void OnApply();
  void OnMakeShortName();

  FONT* font = nullptr;  // not owned
  MMDESIGN design;       // the copy the dialog edits
  int32_t currentAxis = -1;
  int32_t modified = 0;
  CRefString name, shortName, type, legend;
  CComboBox axisCombo;
};

// Runs the dialog over the parent for the font and, after OK, copies the
// edited design back into the font; true when the font changed.
bool RunEditAxisDialog(AFXHost* parent, FONT* font);
