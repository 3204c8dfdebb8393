// The file panels of the main frame (Open, Save As, Generate): the
// framework's file dialog that tells its observer (the dialogs' state
// record's filePanelStarted) when it shows, and counts the clicks of the
// install box of the Generate options view.
#pragma once

#include <cstdint>

#include "framework/file_dialog.h"

class CFramePanel : public CFileDialogEx {
 public:
  using CFileDialogEx::CFileDialogEx;
  void OnStarted(NavCBRecPtr params) override;
  // Each click of the install box (item 2 of the Generate view) turns it over.
  int OnCustomItemHit(int32_t item, NavCBRecPtr params) override;
  bool install = false;

 protected:
  // Tells the observer that the panel started, with its window.
  static void TellStarted(NavCBRecPtr params);
};
