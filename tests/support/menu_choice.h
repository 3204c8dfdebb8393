// Choosing a command from the menu bar as a person does with the keyboard:
// a click on the title of the menu that holds it, the Down key to each item
// on the way (Right into each submenu), then Return. The item's place and
// the items the keys pass over are read from the live bar, so a command
// that left its menu, or an item greyed on the way, fails the choice.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/application.h"
#include "framework/submenus.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_menu.h"
#include "support/app_harness.h"

namespace menuchoice {

struct Step {
  MenuRef menu;
  MenuItemIndex item;
};

// The items from a top menu of the bar down to the command's item.
inline bool PathTo(MenuRef menu, MenuCommand command, std::vector<Step>& path, int depth = 0) {
  if (!menu || depth > 8) return false;
  for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
    path.push_back({menu, item});
    MenuCommand id = 0;
    if (GetMenuItemCommandID(menu, item, &id) == noErr && id == command) return true;
    MenuRef submenu = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, item, &submenu) == noErr && PathTo(submenu, command, path, depth + 1))
      return true;
    path.pop_back();
  }
  return false;
}

// The items the Down key stops at, from the top of the menu to `item`.
inline int DownPresses(MenuRef menu, MenuItemIndex item) {
  int presses = 0;
  for (MenuItemIndex i = 1; i <= item; ++i) {
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, i, &attributes);
    if (!IsMenuItemSeparator(menu, i) && IsMenuItemEnabled(menu, i) && !(attributes & kMenuItemAttrHidden)) ++presses;
  }
  return presses;
}

// The menu brings its items up to date, as it does when it opens.
inline void EnableItems(MenuRef menu) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassMenu, kEventMenuEnableItems, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeMenuRef, sizeof menu, &menu);
  SendEventToEventTarget(e, GetMenuEventTarget(menu));
  ReleaseEvent(e);
}

}  // namespace menuchoice

// The menu path of the command in the bar, its menus brought up to date;
// empty when no item of the bar runs it.
inline std::vector<menuchoice::Step> MenuPathOf(AppHarness& h, uint32_t command) {
  AfxSetIdlePending();
  h.Run();
  std::vector<menuchoice::Step> path;
  if (LMenuBar* bar = LMenuBar::GetCurrentMenuBar())
    for (LMenu* menu = nullptr; path.empty() && bar->FindNextMenu(menu);)
      menuchoice::PathTo(menu->GetMacMenuH(), MenuCommand(command), path);
  for (const menuchoice::Step& step : path) menuchoice::EnableItems(step.menu);
  return path;
}

// Whether the bar's item of the command is enabled.
inline bool MenuCommandEnabled(AppHarness& h, uint32_t command) {
  const std::vector<menuchoice::Step> path = MenuPathOf(h, command);
  return !path.empty() && IsMenuItemEnabled(path.back().menu, path.back().item);
}

// Whether the bar's item of the command is ticked.
inline bool MenuCommandTicked(AppHarness& h, uint32_t command) {
  const std::vector<menuchoice::Step> path = MenuPathOf(h, command);
  if (path.empty()) return false;
  CharParameter mark = 0;
  GetItemMark(path.back().menu, path.back().item, &mark);
  return mark != 0;
}

// Chooses the command's item with the keyboard; false when the bar holds
// no enabled item for it. `beforeChoosing` runs just before the click (the
// place to answer a dialog the command opens: the events run while the
// menus are brought up to date would run an answer too early).
inline bool ChooseMenuCommand(AppHarness& h, uint32_t command, const std::function<void()>& beforeChoosing = {}) {
  const std::vector<menuchoice::Step> path = MenuPathOf(h, command);
  if (path.empty() || !IsMenuItemEnabled(path.back().menu, path.back().item)) return false;
  if (beforeChoosing) beforeChoosing();
  Rect title{};
  if (!GetMenuTitleBounds(GetMenuID(path.front().menu), &title)) return false;
  h.Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
  for (size_t level = 0; level < path.size(); ++level) {
    // Right opens a submenu on its first item: one Down fewer there.
    int presses = menuchoice::DownPresses(path[level].menu, path[level].item) - (level > 0 ? 1 : 0);
    while (presses-- > 0) h.Key(0x7D);
    if (level + 1 < path.size()) h.Key(0x7C);
  }
  h.Key(0x24);
  h.Run();
  return true;
}
