// Popups, menu bars, menu ID allocation and the editing tree.
#include "framework/menu_tree.h"

#include <set>

#include "platform/bundle.h"
#include "platform/kit/l_menu.h"

namespace {

// Hands out menu IDs, keeps menus and their item counts in step, and converts a menu bar to an
// editable node tree and back. The set returned here is shared state: the allocator fills it, a
// popup looks its ID up in it when created, and a popup that found its ID there gives it back when
// destroyed. A bar owns its popups in a flat list and finds submenus by ID, while the tree nests
// them through parent and sibling links. Building a bar only reads the tree, so the caller still
// owns the nodes.
std::set<int16_t>& UsedMenuIDs() {
  static std::set<int16_t> used;
  return used;
}

// Exclusive upper end for the allocator: 18999 is the last ID it can give.
constexpr int16_t kFirstFrameworkSubmenuID = 19000;

}  // namespace

bool AfxIsReservedMenuID(int16_t id) {
  return id <= 0 || id == kApplicationMenuID || id == 9999 || id == 12345 || id >= kFirstFrameworkSubmenuID;
}

int16_t AfxAllocateMenuID(int16_t first) {
  std::set<int16_t>& used = UsedMenuIDs();
  // The counter is wider than the ID, and a start below 1 is raised to 1. With 1000 and 1001 taken
  // and 1002 free, a call with 1000 gives 1002.
  for (int32_t id = first < 1 ? 1 : first; id < kFirstFrameworkSubmenuID; ++id) {
    auto candidate = int16_t(id);
    // GetMenuHandle catches menus made without the allocator, which the set does not know.
    if (AfxIsReservedMenuID(candidate) || used.count(candidate) || GetMenuHandle(candidate)) continue;
    used.insert(candidate);
    return candidate;
  }
  return 0;
}

void AfxReleaseMenuID(int16_t id) { UsedMenuIDs().erase(id); }

std::string AfxApplicationMenuName() {
  return vx::BundleCopyLocalizedString("AFX_IDS_APPL_MENU", "AFX_IDS_APPL_MENU", "AFX");
}

// AFXPopup ---------------------------------------------------------------------------

AFXPopup* AFXPopup::Create(int16_t menuID, const std::string& title, bool isSubmenu) {
  auto* popup = new AFXPopup;
  popup->menuID = menuID;
  popup->isSubmenu = isSubmenu ? 1 : 0;
  // Ownership of the ID is settled by this lookup, so an ID must be allocated before Create is
  // called. A reserved ID is never in the set, and the destructor leaves it alone.
  popup->allocated_ = UsedMenuIDs().count(menuID) > 0;
  popup->menu = new LMenu(menuID, title);
  return popup;
}

AFXPopup::~AFXPopup() {
  delete menu;
  if (allocated_) AfxReleaseMenuID(menuID);
}

std::string AFXPopup::GetTitle() const { return menu ? GetMenuTitle(menu->GetMacMenuH()) : std::string(); }

void AFXPopup::AppendItem(const std::string& text, uint32_t command, int16_t submenuID, int32_t position,
                          bool enabled) {
  // With 3 items, position -1 gives 3 and the new item becomes number 4; position 0 makes it
  // number 1.
  int32_t after = position < 0 ? itemCount : position;
  // An item that opens a submenu gets command -2, and the caller's command is dropped.
  menu->InsertCommand(text, submenuID ? CommandT(-2) : CommandT(command), SInt16(after));
  ++itemCount;
  MenuItemIndex index = MenuItemIndex(after + 1);
  if (submenuID) {
    SetMenuItemHierarchicalID(menu->GetMacMenuH(), index, submenuID);
    ++submenuCount;
  }
  if (!enabled) DisableMenuItem(menu->GetMacMenuH(), index);
}

void AFXPopup::AppendSeparator(int32_t position) {
  menu->InsertCommand("-", 0, SInt16(position < 0 ? itemCount : position));
  ++itemCount;
}

void AFXPopup::DeleteItem(int32_t index) {
  MenuID submenu = 0;
  // Read before the removal, because afterwards the index no longer means this item. Only the
  // count changes for a submenu; its popup stays in the bar.
  GetMenuItemHierarchicalID(menu->GetMacMenuH(), MenuItemIndex(index), &submenu);
  if (submenu && submenuCount > 0) --submenuCount;
  menu->RemoveItem(SInt16(index));
  if (itemCount > 0) --itemCount;
}

std::string AFXPopup::CopyItemText(int32_t index) const {
  if (!menu) return {};
  return GetMenuItemText(menu->GetMacMenuH(), MenuItemIndex(index));
}

// AFXMenu ----------------------------------------------------------------------------

void AFXMenu::RemoveAll() {
  for (AFXPopup* p : popups) delete p;
  popups.clear();
  popups.shrink_to_fit();
}

AFXPopup* AFXMenu::GetPopup(int32_t n, bool topLevelOnly) const {
  if (!topLevelOnly) return n >= 0 && n < GetCount() ? popups[size_t(n)] : nullptr;
  // n drops only at top-level popups, since the submenu test comes first. With File, a submenu and
  // Edit in the list, n = 1 gives Edit.
  for (AFXPopup* p : popups)
    if (!p->IsSubmenu() && n-- == 0) return p;
  return nullptr;
}

void AFXMenu::InsertPopup(AFXPopup* popup, int32_t index) {
  if (index < 0 || index > GetCount())
    popups.push_back(popup);
  else
    popups.insert(popups.begin() + index, popup);
}

AFXPopup* AFXMenu::FindPopup(int16_t menuID) const {
  for (AFXPopup* p : popups)
    if (p->menu && GetMenuID(p->menu->GetMacMenuH()) == menuID) return p;
  return nullptr;
}

int32_t AFXMenu::RemovePopup(int16_t menuID) {
  int32_t last = -1;
  // Runs from the back so that erasing does not shift entries still to be checked. The answer is
  // the highest matching index before any removal, or -1 when nothing matched.
  for (int32_t i = GetCount() - 1; i >= 0; --i)
    if (popups[size_t(i)]->GetMenuID() == menuID) {
      delete popups[size_t(i)];
      popups.erase(popups.begin() + i);
      if (last < 0) last = i;
    }
  return last;
}

// AFXMenuNode ---------------------------------------------------------------------------

AFXMenuNode::AFXMenuNode(const char* t, int32_t c) : command(c) {
  if (t) SetText(t);
}

AFXMenuNode::~AFXMenuNode() = default;

void AFXMenuNode::SetText(const char* t) {
  if (!text) text = std::make_unique<std::string>();
  *text = t ? t : "";
}

namespace {

// Gives every node of a chain of siblings the parent; answers the last.
AFXMenuNode* AdoptChain(AFXMenuNode* chain, AFXMenuNode* parent) {
  AFXMenuNode* last = chain;
  // Follows next links only, so it needs the head of a chain that still ends in null.
  for (AFXMenuNode* n = chain; n; n = n->next) {
    n->parent = parent;
    last = n;
  }
  return last;
}

}  // namespace

// Splices a whole chain in behind this node. The chain must already be out of its old place, as
// its former neighbours are not updated. Adopting comes first: once the chain is joined to next,
// the walk would run on into this node's own siblings.
void AFXMenuNode::InsertAfter(AFXMenuNode* chain) {
  if (!chain) return;
  AFXMenuNode* last = AdoptChain(chain, parent);
  last->next = next;
  if (next) next->prev = last;
  next = chain;
  chain->prev = this;
}

void AFXMenuNode::InsertBefore(AFXMenuNode* chain) {
  if (!chain) return;
  AFXMenuNode* last = AdoptChain(chain, parent);
  chain->prev = prev;
  if (prev) prev->next = chain;
  last->next = this;
  // Without this the parent's child list would still start at this node and miss the inserted
  // chain.
  if (parent && parent->firstChild == this) parent->firstChild = chain;
  prev = last;
}

// The siblings that follow the node come along with it. The result is the first child of this
// node, which is the added node only when the list was empty.
AFXMenuNode* AFXMenuNode::AppendChild(AFXMenuNode* node) {
  if (!node || node->parent) return nullptr;
  if (!firstChild) {
    firstChild = node;
    node->parent = this;
    node->prev = nullptr;
    AdoptChain(node, this);
  } else {
    AFXMenuNode* last = firstChild;
    while (last->next) last = last->next;
    last->InsertAfter(node);
  }
  return firstChild;
}

// The node keeps its own children, so a whole branch can be moved by unlinking its root and
// inserting it elsewhere.
void AFXMenuNode::Unlink() {
  if (parent && parent->firstChild == this) parent->firstChild = next;
  if (prev) prev->next = next;
  if (next) next->prev = prev;
  parent = prev = next = nullptr;
}

bool AFXMenuNode::IsDescendantOf(const AFXMenuNode* node) const {
  for (const AFXMenuNode* p = parent; p; p = p->parent)
    if (p == node) return true;
  return false;
}

// The answer is this node, the last of the detached chain, not its head. With siblings A B C D,
// calling it on C with B leaves A D, and C comes back with B before it.
AFXMenuNode* AFXMenuNode::DetachRange(AFXMenuNode* first) {
  if (first == this) {
    Unlink();
    return this;
  }
  bool earlier = false;
  for (AFXMenuNode* n = prev; n; n = n->prev)
    if (n == first) earlier = true;
  if (!first || !earlier) return nullptr;
  AFXMenuNode* before = first->prev;
  AFXMenuNode* after = next;
  if (parent && parent->firstChild == first) parent->firstChild = after;
  if (before) before->next = after;
  if (after) after->prev = before;
  for (AFXMenuNode* n = first; n; n = n == this ? nullptr : n->next) n->parent = nullptr;
  first->prev = nullptr;
  next = nullptr;
  return this;
}

void AFXMenuNode::DeleteTree() {
  Unlink();
  // Each child unlinks itself in its own DeleteTree, which is what empties the list and ends the
  // loop. This node itself is left for the caller to delete.
  while (firstChild) {
    AFXMenuNode* last = firstChild;
    while (last->next) last = last->next;
    last->DeleteTree();
    delete last;
  }
  text.reset();
}

// Conversions ------------------------------------------------------------------------------

namespace {

// Turns one popup into a node with its items as children. A submenu's node takes its text from the
// submenu's title, not from the item that opens it, and has command 0.
AFXMenuNode* BuildMenuNode(const AFXMenu* bar, const AFXPopup* popup, AFXMenuNode* parent, int depth) {
  std::string title = popup->GetTitle();
  if (!title.empty() && title[0] == kAppleMenuTitle[0]) title = AfxApplicationMenuName();
  auto* node = new AFXMenuNode(title.c_str(), 0);
  if (parent) parent->AppendChild(node);
  MenuRef m = popup->menu->GetMacMenuH();
  UInt16 count = CountMenuItems(m);
  for (UInt16 i = 1; i <= count; ++i) {
    MenuID submenu = 0;
    GetMenuItemHierarchicalID(m, i, &submenu);
    // An ID that no popup of the bar has leaves sub null, and the item becomes a plain leaf.
    const AFXPopup* sub = submenu ? bar->FindPopup(submenu) : nullptr;
    // A submenu that leads back up the tree is not followed.
    if (sub && sub != popup && depth < 16) {
      BuildMenuNode(bar, sub, node, depth + 1);
      continue;
    }
    MenuCommand command = 0;
    GetMenuItemCommandID(m, i, &command);
    node->AppendChild(new AFXMenuNode(GetMenuItemText(m, i).c_str(), int32_t(command)));
  }
  return node;
}

AFXPopup* BuildPopup(AFXMenu* bar, AFXMenuNode* node) {
  std::string title = node->GetText();
  int16_t id = 0;
  if (title == AfxApplicationMenuName()) title = kAppleMenuTitle;
  // Reverses the title swap made in BuildMenuNode, so the application menu gets its fixed ID again
  // and other menus get fresh ones from 1000 up.
  id = title == kAppleMenuTitle ? kApplicationMenuID : AfxAllocateMenuID(1000);
  if (id == 0) throw -1;
  AFXPopup* popup = AFXPopup::Create(id, title, false);
  // The bar takes the popup before the recursion, which puts submenus behind their owner and lets
  // the bar free everything if a deeper call throws.
  bar->InsertPopup(popup, -1);
  for (AFXMenuNode* child = node->firstChild; child; child = child->next) {
    if (child->firstChild) {
      AFXPopup* sub = BuildPopup(bar, child);
      sub->SetSubmenu(true);
      popup->AppendItem(child->GetText(), uint32_t(child->command), sub->GetMenuID(), -1, true);
    } else if (child->GetText()[0] == '-') {
      popup->AppendSeparator(-1);
    } else {
      popup->AppendItem(child->GetText(), uint32_t(child->command), 0, -1, true);
    }
  }
  return popup;
}

}  // namespace

AFXMenuNode* BuildMenuTree(const AFXMenu* menuBar) {
  AFXMenuNode* first = nullptr;
  AFXMenuNode* last = nullptr;
  for (const AFXPopup* p : menuBar->popups) {
    // Submenus are reached through the items that open them; taking them here too would show them
    // twice.
    if (p->IsSubmenu()) continue;
    AFXMenuNode* node = BuildMenuNode(menuBar, p, nullptr, 0);
    if (!first)
      first = node;
    else
      last->InsertAfter(node);
    last = node;
  }
  return first;
}

AFXMenu* BuildMenuBar(int32_t menuBarID, AFXMenuNode* first) {
  auto bar = std::make_unique<AFXMenu>(menuBarID);
  // If an ID cannot be allocated, the exception destroys the unfinished bar, and its popups
  // release their IDs.
  for (AFXMenuNode* n = first; n; n = n->next) BuildPopup(bar.get(), n);
  return bar.release();
}
