// The kit's menus over the menu manager. LMenu owns one menu and maps its
// items to commands: an item without a command of its own answers a
// synthetic command that names its menu and index. LMenuBar holds the
// installed menus, turns a choice from the bar or a key equivalent into
// a command, and walks every command of its menus.
#pragma once

#include <string>
#include <vector>

#include "platform/carbon/carbon_menus.h"
#include "platform/kit/kit_types.h"

class LMenu {
 public:
  // A new menu with the title (UTF-8).
  LMenu(ResIDT menuID, const std::string& title);
  // Wraps a menu, holding a reference to it.
  explicit LMenu(MenuRef menu);
  virtual ~LMenu();
  LMenu(const LMenu&) = delete;
  LMenu& operator=(const LMenu&) = delete;

  MenuRef GetMacMenuH() const { return menu_; }
  ResIDT GetMenuID() const { return GetMenuID(menu_); }
  bool IsInstalled() const { return installed_; }
  void SetInstalled(bool installed) { installed_ = installed; }

  // The item's command, or its synthetic command when it has none.
  CommandT CommandFromIndex(SInt16 index) const;
  // The first item with the command (synthetic commands too); 0 for none.
  SInt16 IndexFromCommand(CommandT command) const;
  // The next item after `index` with a command: true with both set.
  bool FindNextCommand(SInt16& index, CommandT& command) const;
  // Inserts an item after `afterItem` (0: first); "-" makes a separator.
  void InsertCommand(const std::string& text, CommandT command, SInt16 afterItem);
  void RemoveCommand(CommandT command);
  void RemoveItem(SInt16 index);
  void SetCommand(SInt16 index, CommandT command);
  bool ItemIsEnabled(SInt16 index) const { return IsMenuItemEnabled(menu_, MenuItemIndex(index)); }
  void EnableItem(SInt16 index) { EnableMenuItem(menu_, MenuItemIndex(index)); }
  void DisableItem(SInt16 index) { DisableMenuItem(menu_, MenuItemIndex(index)); }

  // Synthetic commands: negative, from the menu ID and item index.
  static CommandT SyntheticCommandForMenuItem(ResIDT menuID, SInt16 index);
  static bool IsSyntheticCommand(CommandT command, ResIDT& menuID, SInt16& index);

 private:
  static ResIDT GetMenuID(MenuRef menu) { return ResIDT(::GetMenuID(menu)); }
  MenuRef menu_ = nullptr;
  bool installed_ = false;
};

class LMenuBar {
 public:
  // An empty bar; it becomes the current one.
  LMenuBar();
  // Takes its menus out of the bar and deletes those still in it.
  virtual ~LMenuBar();
  LMenuBar(const LMenuBar&) = delete;
  LMenuBar& operator=(const LMenuBar&) = delete;
  static LMenuBar* GetCurrentMenuBar() { return sCurrent; }
  static void ClearCurrentMenuBar() { sCurrent = nullptr; }

  // Puts a menu (owned from now on) in the bar before `beforeID` (0: at
  // the end; kInsertHierarchicalMenu: a submenu).
  void InstallMenu(LMenu* menu, ResIDT beforeID);
  // Takes a menu out of the bar; the caller owns it again.
  void RemoveMenu(LMenu* menu);
  // The menu after `menu` (null: the first); false at the end.
  bool FindNextMenu(LMenu*& menu) const;

  // The command chosen with the mouse pressed at the event's place (the
  // choice comes back too); cmd_Nothing for none.
  virtual CommandT MenuCommandSelection(const EventRecord& mouseEvent, SInt32& menuChoice) const;
  // The command of the key equivalent of a key event.
  virtual CommandT FindKeyCommand(const EventRecord& keyEvent, SInt32& menuChoice) const;
  virtual LMenu* FetchMenu(ResIDT menuID) const;
  // Walks every command of the installed menus: start with index 0 and a
  // null menu; true while there is one.
  virtual bool FindNextCommand(SInt16& index, MenuRef& macMenu, LMenu*& menu, CommandT& command) const;
  // The command of a choice ((menu ID << 16) | item).
  CommandT CommandFromChoice(SInt32 menuChoice) const;

 protected:
  std::vector<LMenu*> menus_;

 private:
  static LMenuBar* sCurrent;
};
