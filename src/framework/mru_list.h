// Two dynamic menu lists on AFXSubMenuList: CMRUList, the recent-files list
// (16 full paths, newest first, kept in the settings section "MRUFiles",
// shown at the end of the menu that holds the Open command, the File
// menu), and AFXWinMenu,
// the open document windows in the Window menu, listed just before its
// "Windows…" item, with the cascade and tiling commands. The menu bar
// rebuilds both in its idle passes and when a menu opens. The arrangements
// are also given as plain functions of an area and a window count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "framework/submenus.h"
#include "platform/carbon/carbon_menus.h"

class CProfileStore;
class AFXMDIWindow;

// Commands of the recent files and of the Window menu.
enum : MenuCommand {
  kFirstRecentFileCommand = ID_FILE_MRU_FILE1,
  kLastRecentFileCommand = ID_FILE_MRU_FILE16,
  kRecentFilesPlaceholder = 3,
  kFirstWindowCommand = 0xFF01,
  kLastWindowCommand = 0xFF0F,
};

class CMRUList : public AFXSubMenuList {
 public:
  // Reads the list from the store (the application's when none is given).
  explicit CMRUList(CProfileStore* store = nullptr);
  ~CMRUList() override;

  // Adds a path at the top (moving an equal one there; paths are compared
  // exactly, as Linux names are); with onlyIfExists nothing happens for a
  // path without a file. The oldest entry drops off beyond 16. Saved.
  void Add(const char* path, bool onlyIfExists);
  bool IsMostRecentFirst() const override { return true; }
  // Stored paths whose file is gone are not read back.
  bool IsValidItem(const char* text) const override;
  bool SameItem(const std::string& a, const std::string& b) const override { return a == b; }
  // The part after the last slash.
  std::string MakeItemTitle(const std::string& text) const override;
  // After the items are rebuilt, items of files that are gone are removed
  // from the menu (their entries stay); the separator before the list is
  // hidden while the menu shows no file.
  void Rebuild() override;
  void RemoveFromMenu() override;
  // Opens entry n through the application (moving it to the top), or shows
  // "This document cannot be found." and removes it. False for other
  // commands.
  bool HandleCommand(uint32_t command) override;

 protected:
  CProfileStore* GetStore() const override;

 private:
  void ShowSeparatorBeforeList(MenuRef menu, bool always = false);
  CProfileStore* store_;
};
CMRUList* GetMRUList();

class AFXWinMenu : public AFXSubMenuList {
 public:
  AFXWinMenu();
  ~AFXWinMenu() override;
  bool HandleCommand(uint32_t command) override;
  // Refills when the window list changed since the last look.
  void Update() override;
  std::string MakeItemTitle(const std::string& text) const override { return text; }
  // The document windows front first (up to 15 entries), titles cut before
  // their first "[".
  virtual void Refill();
  const std::vector<AFXMDIWindow*>& Windows() const { return windows_; }
  int32_t VisibleCount() const { return visible_; }

 private:
  std::vector<AFXMDIWindow*> windows_;
  int32_t visible_ = 0;
};

// The title of a window as the Window menu lists it: cut before the "[".
std::string WindowMenuTitle(const std::string& title);

// Arrangements of n windows in an area (window rectangles in order).
std::vector<Rect> CascadeRects(const Rect& area, int32_t n, int32_t titleHeight);
std::vector<Rect> TileRowsRects(const Rect& area, int32_t n);
std::vector<Rect> TileColumnsRects(const Rect& area, int32_t n);
// The area: the desktop less docked bars, inset by 1.
Rect ArrangementArea();
// Cascades, tiles in rows or in columns (the command) the visible windows.
void ArrangeWindows(MenuCommand command, const std::vector<AFXMDIWindow*>& windows);

// The Windows dialog: the open document windows in a list, and buttons that
// show, close, arrange or collapse the selected ones.
class AFXWindowsDialog : public AFXDialog {
 public:
  static constexpr int32_t kList = 9705;
  static constexpr int32_t kActivate = 9710;
  static constexpr int32_t kCloseWindows = 9720;
  static constexpr int32_t kCascade = 9730;
  static constexpr int32_t kTileRows = 9740;
  static constexpr int32_t kTileColumns = 9750;
  static constexpr int32_t kMinimize = 9760;
  // The message that makes the dialog list the windows again.
  static constexpr uint32_t kRefill = 0xF00000B5;

  explicit AFXWindowsDialog(AFXHost* parent = nullptr);
  ~AFXWindowsDialog() override;
  int DoModal() override;
  int OnCreate(LPARAM lParam) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  const std::vector<AFXMDIWindow*>& Listed() const { return listed_; }

 private:
  void Fill();
  void UpdateButtons();
  void Act(int32_t button);
  std::vector<AFXMDIWindow*> listed_;
};
