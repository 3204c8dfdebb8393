// FMAIN: the program's main frame. For now it builds a small menu bar in
// code (the application menu with About and Quit; File with New, Close and
// Quit; Window), opens empty document windows for New, and owns the
// preferences record and the toolbar manager. The workspace menus, the
// toolbars and the document lifecycle replace and grow it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/settings/options.h"
#include "framework/windows.h"

// Menu IDs and the document window's ID of the code-built menu bar.
inline constexpr int16_t kMenuApplication = 128;
inline constexpr int16_t kMenuFile = 129;
inline constexpr int16_t kMenuWindow = 130;
inline constexpr int32_t kDocumentWindowID = 1001;

class FMAIN : public AFXMainFrameWnd {
 public:
  FMAIN();
  ~FMAIN() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnLoopStarted() override;
  // A new, empty document window at its saved or cascaded place.
  AFXMDIWindow* NewDocumentWindow();

  // The main frame's string list (texts that reach it from the application).
  std::vector<std::string> strings;
  // Runs once the loop has started (the screenshot of a scripted run).
  std::function<void()> onLoopStarted;

 private:
  void BuildMenuBar();
  std::unique_ptr<OPTIONS> options_;
  int32_t untitled_ = 0;
};

FMAIN* AfxGetMainFrame();
