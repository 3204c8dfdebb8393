// Contextual menus and the dynamic submenus.
#include "framework/submenus.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "framework/settings/app_preferences.h"
#include "framework/windows.h"
#include "framework/workspace.h"
#include "platform/carbon/cursors.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_menu.h"

namespace {

// Runs pop-up menus and keeps command-numbered lists of texts in step with the menu bar. For a
// pop-up, control goes from a menu ID through the workspace's popup to ShowMenu, which tracks the
// menu, undoes its changes to the system menu list and only then gives the command to a commander.
// List objects enter this shared registry on construction and leave it on destruction, and the
// free functions below fan out over it. A list changes its entries first and sets dirty_; the menu
// and the settings store follow at the next Rebuild that finds the anchor item.
std::vector<AFXDinamcSubMenu*>& Registry() {
  static std::vector<AFXDinamcSubMenu*> lists;
  return lists;
}

}  // namespace

// Contextual menus ----------------------------------------------------------------------

OSStatus PopUpContextualMenu(MenuRef menu, Point where, uint32_t* kind, int16_t* menuID, uint16_t* item) {
  SetThemeCursor(kThemeArrowCursor);
  // The top coordinate goes before the left one. The result packs the menu ID in the high 16 bits
  // and the item in the low 16: 0x00810003 is item 3 of menu 129, and a high half of 0 means that
  // nothing was chosen.
  SInt32 choice = PopUpMenuSelect(menu, int16_t(where.v + 1), where.h, 1);
  auto id = int16_t(choice >> 16);
  if (id == 0) {
    if (kind) *kind = 0;
    if (menuID) *menuID = 0;
    if (item) *item = 0;
    return -128;
  }
  if (kind) *kind = 1;
  if (menuID) *menuID = id;
  if (item) *item = uint16_t(choice & 0xFFFF);
  return noErr;
}

int32_t AFXContextualMenusMixIn::ShowMenuById(int16_t menuID, Point where, LCommander* commander) {
  MenuRef menu = GetMenu(menuID);
  return menu ? ShowMenuRef(menu, where, commander, true) : 0;
}

int32_t AFXContextualMenusMixIn::ShowMenuRef(MenuRef menu, Point where, LCommander* commander, bool flag) {
  WORKSPACE* ws = AfxGetWorkspace();
  AFXPopup* popup = ws && menu ? ws->FindPopup(GetMenuID(menu)) : nullptr;
  if (!popup) return 0;
  return ShowMenu(popup->menu, where, commander, flag);
}

int32_t ShowWorkspaceContextMenu(int16_t menuID, Point global, AFXHost* target) {
  // Each missing link (workspace, menu, first popup, host or commander) ends in 0 before anything
  // is shown, so a caller can't tell that from a cancelled menu.
  WORKSPACE* ws = AfxGetWorkspace();
  AFXMenu* menu = ws ? ws->FindMenu(menuID) : nullptr;
  AFXPopup* popup = menu && menu->GetCount() > 0 ? menu->GetPopup(0, true) : nullptr;
  if (!popup || !target || !target->GetCommander()) return 0;
  AFXContextualMenusMixIn menus;
  return menus.ShowMenu(popup->menu, global, target->GetCommander(), true);
}

int32_t AFXContextualMenusMixIn::ShowMenu(LMenu* menu, Point where, LCommander* commander, bool) {
  if (!menu) return 0;
  MenuRef macMenu = menu->GetMacMenuH();
  // Remembers whether this very menu was in the menu list already, because only a menu inserted
  // here may be taken out again at the end. The handles are compared, since another menu could
  // carry the same ID.
  bool wasInBar = GetMenuHandle(GetMenuID(macMenu)) == macMenu;
  // PopUpMenuSelect needs the menu in the menu list; inserting it as hierarchical keeps its title
  // out of the bar.
  if (!wasInBar) ::InsertMenu(macMenu, kInsertHierarchicalMenu);
  // Submenus of workspace popups are found by their IDs while it is open.
  std::vector<MenuRef> added;
  if (WORKSPACE* ws = AfxGetWorkspace()) {
    // Walks the submenu tree with an explicit stack, so submenus of submenus are inserted as well.
    std::vector<MenuRef> pending = {macMenu};
    while (!pending.empty()) {
      MenuRef m = pending.back();
      pending.pop_back();
      for (UInt16 i = 1; i <= CountMenuItems(m); ++i) {
        MenuID id = 0;
        GetMenuItemHierarchicalID(m, i, &id);
        AFXPopup* sub = id ? ws->FindPopup(id) : nullptr;
        // A submenu already in the menu list is passed over. That keeps it out of the later
        // removal, and it also ends the walk when two menus refer to each other.
        if (!sub || GetMenuHandle(id)) continue;
        ::InsertMenu(sub->menu->GetMacMenuH(), kInsertHierarchicalMenu);
        added.push_back(sub->menu->GetMacMenuH());
        pending.push_back(sub->menu->GetMacMenuH());
      }
    }
  }
  uint32_t kind = 0;
  int16_t menuID = 0;
  uint16_t item = 0;
  OSStatus status = PopUpContextualMenu(macMenu, where, &kind, &menuID, &item);
  CommandT command = 0;
  if (status == noErr && kind == 1) {
    // The chosen item may be in a submenu, so the menu is looked up by the returned ID, first
    // among the workspace popups and then in the menu bar.
    WORKSPACE* ws = AfxGetWorkspace();
    LMenu* chosen = nullptr;
    if (ws)
      if (AFXPopup* p = ws->FindPopup(menuID)) chosen = p->menu;
    if (!chosen)
      if (LMenuBar* bar = LMenuBar::GetCurrentMenuBar()) chosen = bar->FetchMenu(menuID);
    if (chosen) command = chosen->CommandFromIndex(SInt16(item));
  }
  LCommander* target = commander;
  // The target is read after the menu has closed, so it is the one in force when the command is
  // sent.
  if (!target || target == LCommander::GetTopCommander()) target = LCommander::GetTarget();
  // Sent after a cancelled menu too, and before the command runs.
  if (AFXMDIWindow* active = GetActiveMDIWindow()) active->SendMessage(WM_EXITMENULOOP, 0, 0);
  // The inserted menus leave the list before the command is obeyed, so its handler finds the menu
  // list without them. An ID that now belongs to a different menu is left alone.
  for (MenuRef m : added)
    if (GetMenuHandle(GetMenuID(m)) == m) DeleteMenu(GetMenuID(m));
  if (!wasInBar && GetMenuHandle(GetMenuID(macMenu)) == macMenu) DeleteMenu(GetMenuID(macMenu));
  HiliteMenu(0);
  // Commands of zero or below are dropped, as is a choice with no target; the caller then gets 0.
  // Otherwise the command is returned whatever ObeyCommand answered.
  if (item != 0 && kind == 1 && command > 0 && target) {
    target->ObeyCommand(command, nullptr);
    return command;
  }
  return 0;
}

// The registry --------------------------------------------------------------------------

AFXDinamcSubMenu::AFXDinamcSubMenu() { Registry().push_back(this); }

AFXDinamcSubMenu::~AFXDinamcSubMenu() {
  // An object is registered once, by its constructor, so the search can stop at the first match.
  auto& lists = Registry();
  for (size_t i = lists.size(); i-- > 0;)
    if (lists[i] == this) {
      lists.erase(lists.begin() + std::ptrdiff_t(i));
      break;
    }
}

bool DispatchSubMenuCommand(uint32_t command) {
  // Loops over a copy, because a handler may create or destroy lists and so change the registry.
  // The copied pointers aren't refreshed: a list not yet reached must outlive the loop. The first
  // list that handles the command ends it.
  for (AFXDinamcSubMenu* list : std::vector<AFXDinamcSubMenu*>(Registry()))
    if (list->HandleCommand(command)) return true;
  return false;
}

bool IsSubMenuCommand(uint32_t command) {
  for (AFXDinamcSubMenu* list : Registry())
    if (list->OwnsCommand(command) || list->IsAnchorCommand(command)) return true;
  return false;
}

void RebuildAllSubMenus() {
  for (AFXDinamcSubMenu* list : std::vector<AFXDinamcSubMenu*>(Registry())) list->Rebuild();
}
void InvalidateAllSubMenus() {
  for (AFXDinamcSubMenu* list : std::vector<AFXDinamcSubMenu*>(Registry())) list->Invalidate();
}
void RemoveAllSubMenus() {
  for (AFXDinamcSubMenu* list : std::vector<AFXDinamcSubMenu*>(Registry())) list->RemoveFromMenu();
}

// AFXSubMenuList ------------------------------------------------------------------------

AFXSubMenuList::AFXSubMenuList(uint32_t firstCommand, uint32_t lastCommand, uint32_t anchorCommand, const char* section,
                               bool isInline, int32_t keepAtEnd, bool countFromEnd, uint8_t option)
    : firstCommand_(firstCommand),
      lastCommand_(lastCommand),
      anchorCommand_(anchorCommand),
      capacity_(lastCommand > firstCommand ? int32_t(lastCommand - firstCommand) : 0),
      section_(section ? section : ""),
      stored_(section != nullptr),
      inline_(isInline),
      countFromEnd_(countFromEnd),
      keepAtEnd_(keepAtEnd),
      option_(option) {
  // The vector has its full size from the start and count_ says how many slots are in use.
  // Commands 100 to 110 give a capacity of 10, with 109 as the last usable command; a reversed or
  // empty range gives 0, and Add then does nothing.
  items_.resize(size_t(capacity_));
}

AFXSubMenuList::~AFXSubMenuList() {
  // A subclass's overrides are gone by now; the removal needs none.
  AFXSubMenuList::RemoveFromMenu();
}

bool AFXSubMenuList::SameItem(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

void AFXSubMenuList::Invalidate() {
  dirty_ = true;
  Rebuild();
}

bool AFXSubMenuList::Find(const char* text, bool moveToFront) {
  // Blank text counts as found, which makes Add ignore it when it compares by text.
  if (!text || !*text) return true;
  for (int32_t i = 0; i < count_; ++i)
    if (SameItem(items_[size_t(i)].text, text)) {
      if (moveToFront && IsMostRecentFirst()) MoveToFront(i);
      return true;
    }
  return false;
}

void AFXSubMenuList::MoveToFront(int32_t index) {
  if (index <= 0 || index >= count_) return;
  // Rotates only the leading part, so the others keep their order: index 2 of A B C D gives C A B
  // D.
  std::rotate(items_.begin(), items_.begin() + index, items_.begin() + index + 1);
  dirty_ = true;
}

void AFXSubMenuList::Add(const char* text, uint32_t data, bool byData, bool append) {
  if (capacity_ <= 0) return;
  // A duplicate is recognised by its data word or by its text, never both. It adds no entry and
  // leaves the stored text and data as they are; a most-recent-first list just moves it to the
  // front.
  if (byData) {
    for (int32_t i = 0; i < count_; ++i)
      if (items_[size_t(i)].data == data) {
        if (IsMostRecentFirst()) MoveToFront(i);
        return;
      }
  } else if (Find(text, IsMostRecentFirst())) {
    return;
  }
  dirty_ = true;
  Entry entry{text ? text : "", data};
  if (IsMostRecentFirst() && !append) {
    // The count grows before the shift, so one expression serves both cases. With capacity 3, A B
    // becomes X A B; a full A B C becomes X A B and the last entry drops out.
    if (count_ < capacity_) ++count_;
    std::move_backward(items_.begin(), items_.begin() + count_ - 1, items_.begin() + count_);
    items_[0] = entry;
  } else if (count_ < capacity_) {
    items_[size_t(count_++)] = entry;
  } else {
    // A full list that appends loses its first entry: A B C becomes B C X.
    std::move(items_.begin() + 1, items_.begin() + count_, items_.begin());
    items_[size_t(count_ - 1)] = entry;
  }
  AfxSetMenusChanged(true);
}

CProfileStore* AFXSubMenuList::GetStore() const {
  CAppPreferences* prefs = AfxGetAppPreferences();
  return prefs ? &prefs->GetProfileStore() : nullptr;
}

void AFXSubMenuList::RemoveAt(int32_t index) {
  if (index < 0 || index >= count_) return;
  std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
  // The freed last slot is blanked, so no old text stays beyond count_. Removing index 1 from A B
  // C leaves A C and an empty slot 2.
  items_[size_t(--count_)] = Entry{};
  dirty_ = true;
  AfxSetMenusChanged(true);
}

void AFXSubMenuList::Load() {
  if (!stored_) return;
  // The entries in memory are discarded before the store is looked for, so without a store the
  // list ends up empty. A list that isn't stored returned earlier and keeps its entries.
  count_ = 0;
  CProfileStore* found = GetStore();
  if (!found) return;
  CProfileStore& store = *found;
  int32_t n = store.GetInt(section_.c_str(), "Count", 0);
  // The bound of 1000 keeps the keys at three digits, Item000 to Item999, whatever count the store
  // holds.
  for (int32_t i = 0; i < n && i < 1000; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Item%.3d", int(i));
    CRefString text = store.GetString(section_.c_str(), key, "");
    if (IsValidItem(text.c_str())) Add(text.c_str(), 0, false, true);
  }
}

void AFXSubMenuList::Save() {
  if (!stored_) return;
  CProfileStore* found = GetStore();
  if (!found) return;
  CProfileStore& store = *found;
  // Writes the capacity as the count and blanks the unused keys, so entries of a longer earlier
  // list can't come back. With capacity 4 and two entries, Item002 and Item003 are stored empty,
  // and Add skips them on loading.
  store.WriteInt(section_.c_str(), "Count", capacity_);
  for (int32_t i = 0; i < capacity_; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Item%.3d", int(i));
    store.WriteString(section_.c_str(), key, i < count_ ? items_[size_t(i)].text.c_str() : "");
  }
}

MenuItemIndex AFXSubMenuList::RemoveInlineItems(MenuRef menu, MenuItemIndex p) {
  // Deletes upwards from p while the items carry this list's commands, so the indices still to be
  // visited stay valid. If items 3 to 5 are the list's and p is 5, the answer is 2, the item after
  // which new ones go.
  while (p > 0) {
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, p, &command);
    if (!OwnsCommand(command)) break;
    DeleteMenuItem(menu, p);
    --p;
  }
  return p;
}

void AFXSubMenuList::Rebuild() {
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  if (!bar) return;
  // Runs before the dirty test, so an override can refresh the entries and set dirty_ itself.
  Update();
  if (!dirty_) return;
  MenuRef menu = nullptr;
  MenuItemIndex anchor = 0;
  // Without the anchor item dirty_ stays set, so a later call tries again.
  if (!AfxFindMenuItem(bar, CommandT(anchorCommand_), &menu, &anchor)) return;
  dirty_ = false;
  if (needsLoad_) {
    needsLoad_ = false;
    // Entries added before the stored ones were read are kept, newest
    // first, rather than dropped by the load.
    std::vector<Entry> added(items_.begin(), items_.begin() + count_);
    Load();
    // Adding at the front reverses the order, so the saved entries are walked backwards: with X
    // newer than Y, Y goes in first and X ends up on top.
    if (IsMostRecentFirst())
      for (auto it = added.rbegin(); it != added.rend(); ++it) Add(it->text.c_str(), it->data, false, false);
    else
      for (const Entry& e : added) Add(e.text.c_str(), e.data, false, true);
    // Load and Add set dirty_ again; the items are about to be built, so it is cleared once more.
    dirty_ = false;
  }
  if (inline_) {
    // Finds the last place an inline item can have. Counted from the end, 12 items with keepAtEnd_
    // 2 give 10, leaving the last two alone. A negative result is raised to 0 before it becomes an
    // unsigned index.
    int32_t p = (countFromEnd_ ? int32_t(CountMenuItems(menu)) : int32_t(anchor)) - keepAtEnd_;
    MenuItemIndex q = RemoveInlineItems(menu, MenuItemIndex(std::max(p, 0)));
    // Item i carries firstCommand_ + i, so a command minus firstCommand_ is the index of its
    // entry. The submenu branch numbers its items the same way.
    for (int32_t i = 0; i < count_; ++i)
      InsertMenuItemText(menu, MakeItemTitle(items_[size_t(i)].text), MenuItemIndex(q + i), 0,
                         MenuCommand(firstCommand_ + uint32_t(i)));
  } else {
    MenuRef sub = nullptr;
    // The submenu may hang on the item by reference or only by ID, so both are tried before a new
    // one is created.
    GetMenuItemHierarchicalMenu(menu, anchor, &sub);
    if (!sub) {
      MenuID id = 0;
      GetMenuItemHierarchicalID(menu, anchor, &id);
      if (id) sub = GetMenuHandle(id);
    }
    if (!sub) {
      if (CreateNewMenu(19000, 0, &sub) != noErr || !sub) {
        // The entries are still stored when no submenu can be made.
        Save();
        return;
      }
      SetMenuItemHierarchicalMenu(menu, anchor, sub);
      ReleaseMenu(sub);  // the item holds it
    }
    if (UInt16 n = CountMenuItems(sub)) DeleteMenuItems(sub, 1, n);
    for (int32_t i = 0; i < count_; ++i)
      AppendMenuItemText(sub, MakeItemTitle(items_[size_t(i)].text), 0, MenuCommand(firstCommand_ + uint32_t(i)),
                         nullptr);
  }
  Save();
}

void AFXSubMenuList::RemoveFromMenu() {
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  MenuRef menu = nullptr;
  MenuItemIndex anchor = 0;
  if (!bar || !AfxFindMenuItem(bar, CommandT(anchorCommand_), &menu, &anchor)) return;
  if (inline_) {
    int32_t p = (countFromEnd_ ? int32_t(CountMenuItems(menu)) : int32_t(anchor)) - keepAtEnd_;
    RemoveInlineItems(menu, MenuItemIndex(std::max(p, 0)));
  } else {
    MenuRef sub = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, anchor, &sub) == noErr && sub)
      SetMenuItemHierarchicalMenu(menu, anchor, nullptr);
  }
  // Leaves the list dirty, so the next Rebuild puts the items back.
  dirty_ = true;
}
