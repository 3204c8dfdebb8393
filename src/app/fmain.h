// FMAIN: the program's main frame. It owns the command table, the
// workspace, the preferences record, the toolbar manager and the dynamic
// menu lists (recent files, the Window menu); it loads the data the
// program shares (encodings, glyph names, and once its window has shown,
// the installed-font list) for its lifetime, reads the user's current workspace file, or the default
// workspace (data/workspaces/VX5.rc) when there is none or it cannot be
// read, shows its main menu bar, writes the current workspace back at
// quit, and opens empty document windows for New. The toolbars and the
// document lifecycle grow it.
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
// The outer frame new documents start from (top, left, bottom, right),
// cascaded from the free desktop's top-left.
inline constexpr Rect kNewDocumentRect{0, 0, 480, 640};

class AFXWinMenu;
class CMRUList;
class FONT;

// Notifications of a changed glyph list: the glyphs were renumbered
// (wParam a glyph or -1, lParam the font), then the selection changed
// (wParam 1, lParam 0).
inline constexpr uint32_t kNotifyGlyphsRenumbered = 0x90000430;
inline constexpr uint32_t kNotifySelectionChanged = 0x90001F41;

class FMAIN : public VXFrameWnd {
 public:
  FMAIN();
  ~FMAIN() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnLoopStarted() override;
  // A new, empty document window, cascaded from the last one at the
  // default size.
  AFXMDIWindow* NewDocumentWindow();
  // Empties the workspace, reads the file and shows its main menu bar;
  // false (and a message in `error`) when the file cannot be read.
  bool LoadWorkspace(const std::filesystem::path& file, std::string* error);
  // The user's current workspace file (CurrentWorkspace51.rc in the user's
  // "Workspaces" data folder), read at start and written at quit.
  std::filesystem::path CurrentWorkspaceFile() const;
  // Writes the workspace as the current workspace file; the old file stays
  // unless the new one is completely written. False (and why in `error`)
  // when nothing was written.
  bool SaveCurrentWorkspace(std::string* error);
  // A script changed the font's glyph list: the document windows hear of
  // it and redraw.
  void OnScriptChangedFont(FONT* font);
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
  std::unique_ptr<CMRUList> recentFiles_;
  std::unique_ptr<AFXWinMenu> windowMenu_;
  int32_t untitled_ = 0;
  EventLoopTimerRef fontListTimer_ = nullptr;
  bool ownsNameData_ = false;
  bool ownsEncodings_ = false;
};

FMAIN* AfxGetMainFrame();
// The font change hook of scripts (a font's glyph list changed): passes the
// change to the main frame while there is one.
void MainFrameScriptChangedFont(FONT* font);
