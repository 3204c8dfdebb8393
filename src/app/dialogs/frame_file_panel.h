// The file panels of the main frame (Open, Save As, Generate): the
// framework's file dialog that tells CFramePanel::started (which the main
// frame knows as FMAIN::panelStarted) when it shows, and counts the clicks
// of the install box of the Generate options view.
#pragma once

#include <cstdint>

#include "framework/file_dialog.h"

class LWindow;

class CFramePanel : public CFileDialogEx {
 public:
  // Told when one of the frame's file panels (Open, Save As, Generate, the
  // metrics save) has started, with its window (tests drive the panel from
  // here).
  static void (*started)(LWindow* window);

  using CFileDialogEx::CFileDialogEx;
  void OnStarted(NavCBRecPtr params) override;
  // Each click of the install box (item 2 of the Generate view) turns it over.
  int OnCustomItemHit(int32_t item, NavCBRecPtr params) override;
  bool install = false;
};
