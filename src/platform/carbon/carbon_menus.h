// The menu manager of the window platform: menus of items (text, command,
// mark, submenu, key equivalent, icon, font, enabled state), the global
// menu bar drawn along the top of the screen, and the choosing of items by
// mouse (MenuSelect, pop-up and contextual menus, which stay open for keys
// and clicks when the button is released at once) and by key equivalent
// (MenuKey). Before a menu opens, and before key equivalents are matched,
// each menu concerned gets the 'menu' 8 event (enable items) so that its
// owner can set the items' states. Shortcuts show as they are typed on
// Linux ("Ctrl+Shift+S").
#pragma once

#include <functional>
#include <string>

#include "platform/carbon/carbon_events.h"

struct OpaqueMenuRef;
using MenuRef = OpaqueMenuRef*;
using MenuHandle = MenuRef;
using MenuID = int16_t;
using MenuItemIndex = UInt16;
using MenuCommand = UInt32;
using MenuAttributes = UInt32;
using MenuItemAttributes = UInt32;
using CharParameter = int16_t;

enum : MenuItemAttributes {
  kMenuItemAttrDisabled = 1u << 0,
  kMenuItemAttrIconDisabled = 1u << 1,
  kMenuItemAttrSubmenuParentChoosable = 1u << 2,
  kMenuItemAttrDynamic = 1u << 3,
  kMenuItemAttrHidden = 1u << 5,
  kMenuItemAttrSeparator = 1u << 6,
  kMenuItemAttrSectionHeader = 1u << 7,
};

// Key-equivalent modifiers of an item (Command is implied unless
// kMenuNoCommandModifier).
enum : UInt8 {
  kMenuNoModifiers = 0,
  kMenuShiftModifier = 1,
  kMenuOptionModifier = 2,
  kMenuControlModifier = 4,
  kMenuNoCommandModifier = 8,
};

enum : CharParameter { noMark = 0, checkMark = 0x12 };
enum : OSStatus { menuItemNotFoundErr = -5620 };
inline constexpr MenuID kApplicationMenuID = 128;
// InsertMenu's place for menus that only serve as submenus or pop-ups.
inline constexpr MenuID kInsertHierarchicalMenu = -1;

enum : EventKind { kEventMenuOpening = 4, kEventMenuClosed = 5, kEventMenuEnableItems = 8 };

// Menus are counted references: made with one, disposed with the last.
MenuRef NewMenu(MenuID id, const unsigned char* pascalTitle);
OSStatus CreateNewMenu(MenuID id, MenuAttributes attributes, MenuRef* outMenu);
void DisposeMenu(MenuRef menu);
MenuRef RetainMenu(MenuRef menu);
void ReleaseMenu(MenuRef menu);
bool IsValidMenu(MenuRef menu);
MenuID GetMenuID(MenuRef menu);
void SetMenuID(MenuRef menu, MenuID id);
OSStatus SetMenuTitle(MenuRef menu, const std::string& utf8);
std::string GetMenuTitle(MenuRef menu);
EventTargetRef GetMenuEventTarget(MenuRef menu);
// The font of every item (0 for the system font) and its size (0: 12).
OSStatus SetMenuFont(MenuRef menu, int16_t fontID, UInt16 size);

UInt16 CountMenuItems(MenuRef menu);
// Inserts after `afterItem` (0: first); text "-" or the separator attribute
// makes a separator.
OSStatus InsertMenuItemText(MenuRef menu, const std::string& utf8, MenuItemIndex afterItem,
                            MenuItemAttributes attributes, MenuCommand command);
OSStatus AppendMenuItemText(MenuRef menu, const std::string& utf8, MenuItemAttributes attributes, MenuCommand command,
                            MenuItemIndex* outIndex);
void DeleteMenuItem(MenuRef menu, MenuItemIndex item);
OSStatus DeleteMenuItems(MenuRef menu, MenuItemIndex first, UInt32 count);
OSStatus SetMenuItemText(MenuRef menu, MenuItemIndex item, const std::string& utf8);
std::string GetMenuItemText(MenuRef menu, MenuItemIndex item);
bool IsMenuItemSeparator(MenuRef menu, MenuItemIndex item);
OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes setThese,
                                  MenuItemAttributes clearThese);
OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes* attributes);

OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand command);
OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* command);
// The index-th item (1-based) with the command, in the menu or its submenus.
OSStatus GetIndMenuItemWithCommandID(MenuRef menu, MenuCommand command, UInt32 index, MenuRef* outMenu,
                                     MenuItemIndex* outIndex);
// Item 0 stands for the whole menu.
void EnableMenuItem(MenuRef menu, MenuItemIndex item);
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
void EnableMenuCommand(MenuRef menu, MenuCommand command);
void DisableMenuCommand(MenuRef menu, MenuCommand command);
void CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked);
void SetItemMark(MenuRef menu, MenuItemIndex item, CharParameter mark);
void GetItemMark(MenuRef menu, MenuItemIndex item, CharParameter* mark);
OSStatus SetMenuItemRefCon(MenuRef menu, MenuItemIndex item, intptr_t refCon);
OSStatus GetMenuItemRefCon(MenuRef menu, MenuItemIndex item, intptr_t* refCon);

// Key equivalents: a character (0 for none) with modifiers, or a virtual
// key code; a glyph replaces the character in the shortcut text.
void SetItemCmd(MenuRef menu, MenuItemIndex item, CharParameter key);
void GetItemCmd(MenuRef menu, MenuItemIndex item, CharParameter* key);
OSStatus SetMenuItemModifiers(MenuRef menu, MenuItemIndex item, UInt8 modifiers);
OSStatus GetMenuItemModifiers(MenuRef menu, MenuItemIndex item, UInt8* modifiers);
OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex item, Boolean virtualKey, UInt16 key);
OSStatus SetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex item, int16_t glyph);
// The shortcut as it is typed here, "Ctrl+Shift+S"; empty for none.
std::string GetMenuItemShortcutText(MenuRef menu, MenuItemIndex item);

OSStatus SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID submenu);
OSStatus GetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID* submenu);
OSStatus SetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef submenu);
OSStatus GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef* submenu);
// An icon (an identifier of data/icons, 0 for none) and a font per item.
OSStatus SetMenuItemIconID(MenuRef menu, MenuItemIndex item, int32_t iconID);
OSStatus GetMenuItemIconID(MenuRef menu, MenuItemIndex item, int32_t* iconID);
OSStatus SetMenuItemFontID(MenuRef menu, MenuItemIndex item, int16_t fontID);
OSStatus GetMenuItemFontID(MenuRef menu, MenuItemIndex item, int16_t* fontID);

// The menu of the 'MENU' resource of that ID in the resource chain (texts
// from Mac Roman; an item with a submenu names it by ID, and the item key
// equivalents, marks, icons and enabled states come along); the same menu
// again while it lives. Null when there is none or it is damaged.
MenuRef GetMenu(int16_t resourceID);

// The menu bar: menus in order, and hierarchical menus found by ID.
void InsertMenu(MenuRef menu, MenuID beforeID);
void DeleteMenu(MenuID id);
void ClearMenuBar();
MenuRef GetMenuHandle(MenuID id);
inline MenuRef GetMenuRef(MenuID id) { return GetMenuHandle(id); }
void DrawMenuBar();
void InvalMenuBar();
// Highlights a title of the bar (0: none).
void HiliteMenu(MenuID id);
MenuID GetHilitedMenu();
// The titles' places in the bar, in screen points (for tests and clicks).
bool GetMenuTitleBounds(MenuID id, Rect* bounds);

// Lets the person choose from the bar with the mouse pressed at `start`;
// answers (menu ID << 16) | item, 0 for nothing. A press released on the
// title leaves the menu open for keys and clicks.
SInt32 MenuSelect(Point start);
// Opens the bar's menu for the keyboard alone (arrows, Return, Escape).
SInt32 MenuSelectWithKeys(MenuID first);
// Pops a menu up with item `popUpItem` at (left, top) and lets the person
// choose; same answer.
SInt32 PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t popUpItem);
// The item of the bar's menus whose key equivalent is `key` with the
// current modifiers; same answer, and its title stays highlighted.
SInt32 MenuKey(CharParameter key);
// MenuKey for a raw key event (its character and modifiers).
SInt32 MenuEvent(EventRef keyEvent);
// Whether a mouse-down event asks for a contextual menu (the secondary
// button, or the Control modifier).
bool IsShowContextualMenuEvent(EventRef event);

// What happens with a choice from a click in the menu bar: by default a
// 'cmds' process event with the item's command goes to the focus.
void SetMenuChoiceHandler(std::function<void(SInt32 choice)> handler);
// Puts the menu bar on the window manager's screen (the manager must be
// set up); without it menus are chosen but not drawn.
void InitMenuManager();
void ResetMenuManager();
