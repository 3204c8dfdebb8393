// FMAIN: the program's main frame. It owns the command table, the
// workspace, the preferences record and the toolbar manager; it reads the
// default workspace (data/workspaces/VX5.rc) and shows its main menu bar,
// and opens empty document windows for New. The toolbars and the document
// lifecycle grow it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/vx_frame_wnd.h"
#include "framework/afx_commands.h"
#include "framework/settings/options.h"
#include "framework/windows.h"
#include "framework/workspace.h"

// The document window's pane ID (its kind for window-limited shortcuts).
inline constexpr int32_t kDocumentWindowID = 1001;
// The main menu bar of the workspace (IDR_MAINFRAME).
inline constexpr int32_t kMainMenuBarID = 26059;

class FMAIN : public VXFrameWnd {
 public:
  FMAIN();
  ~FMAIN() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnLoopStarted() override;
  // A new, empty document window at its saved or cascaded place.
  AFXMDIWindow* NewDocumentWindow();
  // Empties the workspace, reads the file and shows its main menu bar;
  // false (and a message in `error`) when the file cannot be read.
  bool LoadWorkspace(const std::filesystem::path& file, std::string* error);
  AFXCommands* GetCommands() const { return commands_.get(); }
  WORKSPACE* GetWorkspace() const { return workspace_.get(); }

  // The main frame's string list (texts that reach it from the application).
  std::vector<std::string> strings;
  // Runs once the loop has started (the screenshot of a scripted run).
  std::function<void()> onLoopStarted;

 private:
  std::unique_ptr<AFXCommands> commands_;
  std::unique_ptr<WORKSPACE> workspace_;
  std::unique_ptr<OPTIONS> options_;
  int32_t untitled_ = 0;
};

FMAIN* AfxGetMainFrame();
