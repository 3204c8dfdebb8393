// The main frame's two small dialogs: the question before a modified font
// closes (Save, Don't Save, Cancel) and the interface reset offered at
// start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

// Answers 7 for Save (control 1900, the default button), 8 for Don't Save,
// 900 for OK and 901 for Cancel.
class CFontClose : public AFXDialog {
 public:
  explicit CFontClose(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;

  CRefString messageText;  // shown in control 1481
};

// After OK, `result` is 0 (keep the interface), 1 (the default workspace)
// or 2 + the index of the chosen workspace file.
class CResetUIDlg : public AFXDialog {
 public:
  explicit CResetUIDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  const std::vector<std::string>* workspaceNames = nullptr;
  int32_t result = 0;
  int32_t choice = 0;

 private:
  void OnRadioChanged();
  CListBox list_;
};
