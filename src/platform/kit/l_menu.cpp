// Kit menus and the kit's menu bar.
#include "platform/kit/l_menu.h"

#include <algorithm>

#include "platform/carbon/carbon_events.h"
#include "platform/exception.h"

// Translates between menu items and command numbers, and keeps a list of owned menus in step with
// the menu manager. A choice by mouse or key comes as one 32-bit number, which CommandFromChoice
// splits into menu ID and item before the menu's CommandFromIndex looks up the command. Items
// without a command get a negative number made from their position, which IndexFromCommand can
// turn back. The bar constructed last is the current one.
LMenuBar* LMenuBar::sCurrent = nullptr;

// Menus -------------------------------------------------------------------------

LMenu::LMenu(ResIDT menuID, const std::string& title) {
  if (CreateNewMenu(menuID, 0, &menu_) != noErr || !menu_) throw LException(memFullErr);
  SetMenuTitle(menu_, title);
}

// The reference taken here is balanced by ReleaseMenu in the destructor.
LMenu::LMenu(MenuRef menu) : menu_(RetainMenu(menu)) {
  if (!menu_) throw LException(paramErr);
}

LMenu::~LMenu() {
  // The ID alone is not enough: another menu may be installed under it by now, and that one must
  // stay.
  if (installed_ && GetMenuHandle(::GetMenuID(menu_)) == menu_) DeleteMenu(::GetMenuID(menu_));
  ReleaseMenu(menu_);
}

CommandT LMenu::SyntheticCommandForMenuItem(ResIDT menuID, SInt16 index) {
  // Menu 128, item 3 gives -(128 * 65536 + 3) = -8388611. The casts to 16 bits keep a negative
  // index from spilling into the menu ID half.
  return -((CommandT(uint16_t(menuID)) << 16) | CommandT(uint16_t(index)));
}

bool LMenu::IsSyntheticCommand(CommandT command, ResIDT& menuID, SInt16& index) {
  // These two constants have meanings of their own and must not be unpacked as a position.
  if (command >= 0 || command == cmd_UseMenuItem || command == cmd_SubMenu) return false;
  CommandT positive = -command;
  menuID = ResIDT(positive >> 16);
  index = SInt16(positive & 0xFFFF);
  return index > 0;
}

CommandT LMenu::CommandFromIndex(SInt16 index) const {
  if (index < 1 || index > CountMenuItems(menu_)) return cmd_Nothing;
  MenuCommand command = 0;
  GetMenuItemCommandID(menu_, MenuItemIndex(index), &command);
  if (command == 0 || CommandT(command) == cmd_UseMenuItem) return SyntheticCommandForMenuItem(GetMenuID(), index);
  return CommandT(command);
}

SInt16 LMenu::IndexFromCommand(CommandT command) const {
  ResIDT id;
  SInt16 index;
  // A synthetic command is matched by position alone, so it still finds the item after SetCommand
  // has given that item a command of its own.
  if (IsSyntheticCommand(command, id, index))
    return id == GetMenuID() && index <= CountMenuItems(menu_) ? index : SInt16(0);
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu_); ++i) {
    MenuCommand c = 0;
    GetMenuItemCommandID(menu_, i, &c);
    if (CommandT(c) == command) return SInt16(i);
  }
  return 0;
}

bool LMenu::FindNextCommand(SInt16& index, CommandT& command) const {
  // The search starts one past `index`, so 0 begins at item 1 and passing the returned index back
  // continues the walk.
  for (SInt16 i = SInt16(std::max<SInt16>(index, 0) + 1); i <= CountMenuItems(menu_); ++i) {
    if (IsMenuItemSeparator(menu_, MenuItemIndex(i))) continue;
    CommandT c = CommandFromIndex(i);
    if (c == cmd_Nothing || c == cmd_SubMenu) continue;
    index = i;
    command = c;
    return true;
  }
  return false;
}

void LMenu::InsertCommand(const std::string& text, CommandT command, SInt16 afterItem) {
  // With five items, 99 inserts after the fifth and -1 inserts at the top.
  SInt16 after = std::clamp<SInt16>(afterItem, 0, SInt16(CountMenuItems(menu_)));
  InsertMenuItemText(menu_, text, MenuItemIndex(after), 0, MenuCommand(command));
}

void LMenu::RemoveCommand(CommandT command) {
  if (SInt16 index = IndexFromCommand(command)) RemoveItem(index);
}

void LMenu::RemoveItem(SInt16 index) {
  if (index >= 1 && index <= CountMenuItems(menu_)) DeleteMenuItem(menu_, MenuItemIndex(index));
}

void LMenu::SetCommand(SInt16 index, CommandT command) {
  if (index >= 1 && index <= CountMenuItems(menu_))
    SetMenuItemCommandID(menu_, MenuItemIndex(index), MenuCommand(command));
}

// The menu bar --------------------------------------------------------------------

LMenuBar::LMenuBar() { sCurrent = this; }

LMenuBar::~LMenuBar() {
  // Walks a copy, because RemoveMenu erases from menus_. Removal also clears the installed flag,
  // so the menu's destructor does not take it out of the bar again.
  for (LMenu* menu : std::vector<LMenu*>(menus_)) {
    RemoveMenu(menu);
    delete menu;
  }
  if (sCurrent == this) sCurrent = nullptr;
}

void LMenuBar::InstallMenu(LMenu* menu, ResIDT beforeID) {
  // A menu listed twice would be deleted twice by the destructor.
  if (!menu || std::find(menus_.begin(), menus_.end(), menu) != menus_.end()) return;
  InsertMenu(menu->GetMacMenuH(), MenuID(beforeID));
  menu->SetInstalled(true);
  menus_.push_back(menu);
  InvalMenuBar();
}

void LMenuBar::RemoveMenu(LMenu* menu) {
  auto it = std::find(menus_.begin(), menus_.end(), menu);
  if (it == menus_.end()) return;
  menus_.erase(it);
  if (GetMenuHandle(menu->GetMenuID()) == menu->GetMacMenuH()) DeleteMenu(menu->GetMenuID());
  menu->SetInstalled(false);
  InvalMenuBar();
}

bool LMenuBar::FindNextMenu(LMenu*& menu) const {
  if (!menu) {
    menu = menus_.empty() ? nullptr : menus_.front();
    return menu != nullptr;
  }
  auto it = std::find(menus_.begin(), menus_.end(), menu);
  // A menu that is not in the list ends the walk just as the last one does, so removing the menu
  // in hand stops an iteration early. The null left in `menu` makes a further call start over.
  if (it == menus_.end() || ++it == menus_.end()) {
    menu = nullptr;
    return false;
  }
  menu = *it;
  return true;
}

LMenu* LMenuBar::FetchMenu(ResIDT menuID) const {
  for (LMenu* menu : menus_)
    if (menu->GetMenuID() == menuID) return menu;
  return nullptr;
}

CommandT LMenuBar::CommandFromChoice(SInt32 menuChoice) const {
  // The high half is the menu ID and the low half the item: 8388611 is menu 128, item 3.
  ResIDT id = ResIDT(menuChoice >> 16);
  SInt16 item = SInt16(menuChoice & 0xFFFF);
  if (id == 0 || item == 0) return cmd_Nothing;
  if (LMenu* menu = FetchMenu(id)) return menu->CommandFromIndex(item);
  // A menu of the manager that the kit does not hold.
  MenuRef macMenu = GetMenuHandle(id);
  MenuCommand command = 0;
  if (macMenu) GetMenuItemCommandID(macMenu, MenuItemIndex(item), &command);
  // With no such menu, or an item without a command, the position itself becomes the answer.
  return command ? CommandT(command) : LMenu::SyntheticCommandForMenuItem(id, item);
}

CommandT LMenuBar::MenuCommandSelection(const EventRecord& mouseEvent, SInt32& menuChoice) const {
  menuChoice = MenuSelect(mouseEvent.where);
  return CommandFromChoice(menuChoice);
}

CommandT LMenuBar::FindKeyCommand(const EventRecord& keyEvent, SInt32& menuChoice) const {
  menuChoice = 0;
  if (!(keyEvent.modifiers & 0x0100)) return cmd_Nothing;
  menuChoice = MenuKey(CharParameter(keyEvent.message & charCodeMask));
  return CommandFromChoice(menuChoice);
}

bool LMenuBar::FindNextCommand(SInt16& index, MenuRef& macMenu, LMenu*& menu, CommandT& command) const {
  if (!menu) {
    index = 0;
    if (!FindNextMenu(menu)) return false;
  }
  for (;;) {
    if (menu->FindNextCommand(index, command)) {
      macMenu = menu->GetMacMenuH();
      return true;
    }
    // Item numbers start anew in each menu; keeping the old index would skip the next menu's first
    // items.
    index = 0;
    if (!FindNextMenu(menu)) {
      macMenu = nullptr;
      return false;
    }
  }
}
