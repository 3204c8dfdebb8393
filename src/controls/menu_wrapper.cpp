// The menu-handle wrapper.
#include "controls/menu_wrapper.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Pop-up menus take IDs from here up, above those of the menu bar's
// resources and the workspace's menus.
constexpr MenuID kFirstPopupMenuID = 31000, kLastPopupMenuID = 32767;

// The menus made with a free ID, by ID, to tell which IDs are taken.
std::map<MenuID, MenuRef>& PopupMenusMade() {
  static std::map<MenuID, MenuRef> made;
  return made;
}

bool MenuIDTaken(MenuID id) {
  if (GetMenuHandle(id)) return true;
  auto& made = PopupMenusMade();
  auto it = made.find(id);
  if (it == made.end()) return false;
  if (IsValidMenu(it->second) && GetMenuID(it->second) == id) return true;
  made.erase(it);
  return false;
}

// Every submenu below the menu, each once, that the menu bar does not keep.
void CollectOwnSubmenus(MenuRef menu, std::vector<MenuRef>& out) {
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
    MenuRef sub = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, i, &sub) != noErr || !IsValidMenu(sub)) continue;
    if (std::find(out.begin(), out.end(), sub) != out.end() || GetMenuHandle(GetMenuID(sub)) == sub) continue;
    out.push_back(sub);
    CollectOwnSubmenus(sub, out);
  }
}

}  // namespace

MenuID CMenu::NextFreeMenuID() {
  static MenuID next = kFirstPopupMenuID;
  for (int tries = kLastPopupMenuID - kFirstPopupMenuID + 1; tries > 0; --tries) {
    const MenuID id = next;
    next = next == kLastPopupMenuID ? kFirstPopupMenuID : MenuID(next + 1);
    if (!MenuIDTaken(id)) return id;
  }
  return 0;
}

bool CMenu::CreatePopupMenu(MenuID id) {
  DestroyMenu();
  const bool freeID = id == 0;
  if (freeID) id = NextFreeMenuID();
  MenuRef menu = nullptr;
  if (CreateNewMenu(id, 0, &menu) != noErr || !menu) return false;
  SetMenuTitle(menu, std::string());
  if (freeID) PopupMenusMade()[id] = menu;
  menu_ = menu;
  return true;
}

int CMenu::AppendMenu(uint32_t flags, uintptr_t id, const char* text) {
  if (!IsValidMenu(menu_)) return 1;
  const std::string title = (flags & MF_BITMAP) || !text ? std::string() : std::string(text);
  if ((flags & MF_POPUP) && id != 0) {
    // The ID is the submenu's handle; one that is no live menu gives a
    // plain item rather than a dangling submenu.
    MenuItemIndex item = 0;
    AppendMenuItemText(menu_, title, 0, 0, &item);
    MenuRef sub = reinterpret_cast<MenuRef>(id);
    if (IsValidMenu(sub)) SetMenuItemHierarchicalMenu(menu_, item, sub);
  } else if (!(flags & MF_SEPARATOR)) {
    AppendMenuItemText(menu_, title, 0, MenuCommand(id), nullptr);
  } else {
    AppendMenuItemText(menu_, "-", kMenuItemAttrSeparator, 0, nullptr);
  }
  return 1;
}

int CMenu::DestroyMenu() {
  if (IsValidMenu(menu_)) {
    std::vector<MenuRef> submenus;
    CollectOwnSubmenus(menu_, submenus);
    DisposeMenu(menu_);
    // The items' hold on their submenus went with the menu; what remains
    // is the hold of whoever made them.
    for (MenuRef sub : submenus)
      if (IsValidMenu(sub)) DisposeMenu(sub);
  }
  menu_ = nullptr;
  return 1;
}

int CMenu::Attach(MenuRef menu) {
  menu_ = menu;
  return 1;
}

int CMenu::Detach() {
  menu_ = nullptr;
  return 1;
}
