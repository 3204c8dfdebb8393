// CMarkDlg: the custom mark of the selected glyphs, a hue from 1 to 255
// typed or slid, with a swatch (CMarkWnd) in the colour the font window
// gives marked cells; off clears the marks.
#pragma once

#include <cstdint>

#include "controls/buttons/control_wrappers.h"
#include "framework/afx_host.h"
#include "framework/dialogs.h"

class FCHART;

class CMarkWnd : public AFXHost {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int32_t mark = 0;
};

class CMarkDlg : public AFXDialog {
 public:
  explicit CMarkDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) override;
  void OnOK() override;
  void OnValueEdited();
  void OnSliderMoved();
  void EnableControls();

  int32_t markOn = 1;
  int32_t value = 1;
  CMarkWnd swatch;

 private:
  CSliderCtrl slider_;
};

// ID_MARK_CUSTOM: the dialog, then the marks.
bool RunCustomMarkCommand(FCHART* window);
