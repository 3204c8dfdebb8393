// WORKSPACE: the in-memory workspace of menu bars, the toolbars a
// workspace file made, the four bar values and the command table; the
// menu bar the person sees (AFXWorkspaceMenuBar, built from one of the
// workspace's menu bars, answering key equivalents through the command
// table); and the reader and writer of workspace files, a line-oriented
// text in the manner of a Windows resource script.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "framework/afx_commands.h"
#include "framework/menu_tree.h"
#include "platform/kit/l_menu.h"
#include "platform/kit/registrar.h"

class CToolbarObject;

struct WORKSPACE_HEADER {
  int32_t version = 5000;
  char language[32] = {};
};

// Limits that keep a damaged or hostile workspace file from growing the
// model without end.
inline constexpr int32_t kWorkspaceLineLimit = 255;
inline constexpr int32_t kWorkspaceAcceleratorLineLimit = 2047;
inline constexpr int32_t kWorkspaceMaxDepth = 16;
inline constexpr int32_t kWorkspaceMaxMenuBars = 256;
inline constexpr int32_t kWorkspaceMaxPopups = 512;  // per menu bar
inline constexpr int32_t kWorkspaceMaxItems = 512;   // per popup
inline constexpr int32_t kWorkspaceMaxToolbars = 256;
inline constexpr int32_t kWorkspaceMaxToolbarItems = 256;

class AFXMenuBar : public LMenuBar {
 public:
  explicit AFXMenuBar(AFXCommands* commands) : commands_(commands) {}
  // Named keys and Command-alone keys are offered to the menus' key
  // equivalents first; everything else goes to the shortcuts.
  CommandT FindKeyCommand(const EventRecord& keyEvent, SInt32& menuChoice) const override;
  virtual bool IsAFXMenuBar() const { return true; }
  AFXCommands* GetCommands() const { return commands_; }

 protected:
  AFXCommands* commands_;
};

class AFXMenu;

class AFXWorkspaceMenuBar : public AFXMenuBar {
 public:
  // Installs the top-level popups of the menu bar in order.
  AFXWorkspaceMenuBar(AFXMenu* menuBar, AFXCommands* commands);
  // Takes the installed menus out of the bar; the popups keep them.
  ~AFXWorkspaceMenuBar() override;
  // The workspace's popups first (submenus of every menu bar), then the
  // kit's lookup.
  LMenu* FetchMenu(ResIDT menuID) const override;
  int32_t GetMenuBarID() const { return menuBarID_; }

 private:
  int32_t menuBarID_;
};

class WORKSPACE {
 public:
  WORKSPACE();
  ~WORKSPACE();
  WORKSPACE(const WORKSPACE&) = delete;
  WORKSPACE& operator=(const WORKSPACE&) = delete;

  void Clear();
  void CloseToolbars();
  AFXMenu* FindMenu(int32_t menuBarID) const;
  AFXMenu* FindMenuBarOfPopup(int16_t menuID) const;
  AFXPopup* FindPopup(int16_t menuID) const;
  // Takes ownership.
  void AddMenu(AFXMenu* menuBar);
  void RemoveMenu(int32_t menuBarID);
  void DetachMenu(int32_t menuBarID);
  int32_t GetMenuCount() const { return int32_t(menuBars.size()); }
  AFXMenu* GetMenuAt(int32_t i) const { return menuBars[size_t(i)]; }
  int32_t GetToolbarCount() const { return int32_t(toolbars.size()); }
  CToolbarObject* GetToolbar(int32_t i) const { return toolbars[size_t(i)]; }
  CToolbarObject* FindToolbar(uint32_t number) const;
  int32_t GetBarValue(int32_t i) const { return i >= 0 && i < 4 ? bars[i] : 0; }
  // Shows the menu bar with that identifier; an unknown identifier throws
  // 'nilP' and leaves the shown bar as it was.
  void SwitchMenuBar(int32_t menuBarID);
  void ScanMenus();
  AFXWorkspaceMenuBar* GetShownMenuBar() const { return menuBar; }

  // Workspace files.
  static void Reset(WORKSPACE_HEADER& header);
  bool ReadFile(WORKSPACE_HEADER& header, std::istream& in);
  bool ReadMenus(WORKSPACE_HEADER& header, std::istream& in);
  bool WriteFile(const WORKSPACE_HEADER& header, std::ostream& out);

  AFXWorkspaceMenuBar* menuBar = nullptr;
  std::vector<AFXMenu*> menuBars;
  AFXCommands* commands;
  std::vector<CToolbarObject*> toolbars;
  int32_t bars[4] = {};
};

// The workspace while it exists.
WORKSPACE* AfxGetWorkspace();
// Makes the workspace the program's again (after a scratch model, which
// takes the place while it lives, went away).
void AfxSetWorkspace(WORKSPACE* workspace);
// Set when menus changed (a switch of the menu bar, a dynamic submenu).
bool AfxMenusChanged();
void AfxSetMenusChanged(bool flag);

// The identifier of a name through the workspace's command table; without
// a name or a table, a pseudo-random identifier from 1 to 9999 when asked,
// else 0.
uint32_t CommandIDFromName(const WORKSPACE* workspace, const char* name, bool randomIfUnknown);
// The keyword of a workspace line (0 to 18) and where the text after it
// starts; -1 when the line has none.
int32_t WorkspaceKeyword(const std::string& line, size_t* after);

// Keeps a kit class's creator while another is registered for the time
// of a build, and registers it again at the end.
class AFXRegistratSaver {
 public:
  explicit AFXRegistratSaver(ClassIDT classID);
  virtual ~AFXRegistratSaver();
  AFXRegistratSaver(const AFXRegistratSaver&) = delete;
  AFXRegistratSaver& operator=(const AFXRegistratSaver&) = delete;

 private:
  ClassCreatorFunc creator_ = nullptr;
  ClassIDT classID_;
  ClassInfo info_;
};
