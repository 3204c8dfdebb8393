// CPanelDlg: the base of every dialog that lives inside another window (the
// pages of Preferences and Font Info, print option panels, tool panels). It
// records whether its controls have been initialised, is never ended by
// Return or Escape, and drops the framework's idle broadcast. CMyCheckBox:
// a check box drawn by its owner that tracks the mouse itself and reports
// each completed click to its parent as a button notification.
#pragma once

#include <cstdint>

#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"

class CPanelDlg : public AFXDialog {
 public:
  CPanelDlg(int32_t templateId, AFXHost* parent);
  ~CPanelDlg() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  // The window that holds the panel decides when it goes.
  void OnOK() override {}
  void OnCancel() override {}
  virtual bool IsPanel() { return true; }

  // 0 until OnInitDialog has run; updates that come earlier do nothing.
  int32_t initialised = 0;
};

class CMyCheckBox : public CButton {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnLButtonDown(uint32_t flags, Point point);
  virtual void OnLButtonUp(uint32_t flags, Point point);
  int32_t GetCheck() const { return checked; }
  int SetCheck(int32_t state);

  // The owner's state; a click does not change it.
  int32_t checked = 0;
  // Set while a click that started in the control is in progress.
  int32_t pressed = 0;
};
