// CMenu: the menu-handle wrapper that dialog code builds pop-up menus with,
// in the Windows manner (flags MF_POPUP, MF_SEPARATOR, MF_BITMAP), over the
// platform's menus. Destroying the wrapper leaves the menu alone; only
// DestroyMenu (or a new CreatePopupMenu) disposes of it.
#pragma once

#include <cstdint>

#include "platform/carbon/carbon_menus.h"

class CMenu {
 public:
  enum : uint32_t { MF_STRING = 0, MF_BITMAP = 4, MF_POPUP = 16, MF_SEPARATOR = 2048 };

  CMenu() = default;
  virtual ~CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Disposes the menu held before (with its submenus), then makes an empty
  // menu with an empty title: of that ID, or of the next free ID for 0.
  bool CreatePopupMenu(MenuID id = 0);
  // MF_POPUP with a non-zero ID: an item whose submenu is the menu handle
  // the ID carries; MF_SEPARATOR: a separator; else the text (empty with
  // MF_BITMAP or none) with the ID as its command. Answers 1.
  int AppendMenu(uint32_t flags, uintptr_t id, const char* text);
  // Disposes the menu and the submenus that its items hold (those the menu
  // bar keeps stay); the wrapper then holds none. Answers 1.
  int DestroyMenu();
  // Holds the handle; a menu held before is not disposed.
  int Attach(MenuRef menu);
  // Forgets the handle without disposing it.
  int Detach();
  // Dialog code asks it; there is no help context here.
  int GetMenuContextHelpId() const { return 0; }

  MenuRef GetHandle() const { return menu_; }
  // The ID CreatePopupMenu(0) gives: the next one, cycling through the
  // upper IDs, that no menu of the bar and no menu made this way holds.
  static MenuID NextFreeMenuID();

 private:
  MenuRef menu_ = nullptr;
};
