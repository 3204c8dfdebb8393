// VXFrameWnd: the program's layer between the framework's main-frame host
// and the main frame. It fills the command table from the built-in tables
// and keeps a family of panel commands always enabled, each of which opens
// or closes a toolbar panel.
#pragma once

#include <cstdint>

#include "framework/application.h"

class VXFrameWnd : public AFXMainFrameWnd {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Icons, then descriptions, names and default shortcuts, then the
  // default shortcuts once more.
  void LoadCommandTables() override;
  // Closes the open panel numbered command - 1000, or opens the panel of
  // the command; always true.
  virtual bool TogglePanel(uint32_t command);
  virtual void OnCommand1010() {}
  // The rendering test dialog (nothing until a later library registers it).
  virtual void OnCommand1011();

  // Whether the command is one of the panel commands.
  static bool IsPanelCommand(uint32_t command);
};
