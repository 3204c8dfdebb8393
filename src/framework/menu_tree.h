// The menu model of the workspace: AFXPopup (one menu with a few counts),
// AFXMenu (one menu bar as an ordered list of popups, each top-level popup
// followed by its submenus), the AFXMenuNode tree in which the
// customisation dialogs edit a menu bar, and the conversions between the
// two. Menu IDs of popups come from one allocator that skips IDs in use
// and the reserved ones, and reuses freed IDs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/carbon/carbon_menus.h"

class LMenu;

// The application menu's title: the apple of the Mac Roman character set.
inline constexpr char kAppleMenuTitle[] = "\x14";

// Menu IDs for popups: the lowest ID at or above `first` that no popup and
// no menu of the menu manager uses and that is not reserved (128, 9999,
// 12345, and 19000 upwards, the submenus made by the framework); 0 when
// none is left. Released IDs are given again.
int16_t AfxAllocateMenuID(int16_t first);
void AfxReleaseMenuID(int16_t id);
bool AfxIsReservedMenuID(int16_t id);

class AFXPopup {
 public:
  // A popup whose menu ID came from AfxAllocateMenuID is released with it.
  static AFXPopup* Create(int16_t menuID, const std::string& title, bool isSubmenu);
  ~AFXPopup();
  AFXPopup(const AFXPopup&) = delete;
  AFXPopup& operator=(const AFXPopup&) = delete;

  LMenu* GetMenu() const { return menu; }
  bool IsSubmenu() const { return isSubmenu; }
  void SetSubmenu(bool flag) { isSubmenu = flag ? 1 : 0; }
  int16_t GetMenuID() const { return menuID; }
  std::string GetTitle() const;
  // After item `position` (-1: at the end); a submenu ID makes the item
  // open that menu.
  void AppendItem(const std::string& text, uint32_t command, int16_t submenuID, int32_t position, bool enabled);
  void AppendSeparator(int32_t position);
  void DeleteItem(int32_t index);
  // The item's text (UTF-8); empty when it cannot be read.
  std::string CopyItemText(int32_t index) const;

  LMenu* menu = nullptr;
  uint8_t isSubmenu = 0;
  uint16_t submenuCount = 0;
  int16_t menuID = 0;
  int32_t itemCount = 0;

 private:
  AFXPopup() = default;
  bool allocated_ = false;
};

class AFXMenu {
 public:
  explicit AFXMenu(int32_t menuBarID) : menuBarID(menuBarID) {}
  ~AFXMenu() { RemoveAll(); }
  AFXMenu(const AFXMenu&) = delete;
  AFXMenu& operator=(const AFXMenu&) = delete;

  void RemoveAll();
  int32_t GetID() const { return menuBarID; }
  int32_t GetCount() const { return int32_t(popups.size()); }
  // The n-th popup, or with topLevelOnly the n-th that is not a submenu.
  AFXPopup* GetPopup(int32_t n, bool topLevelOnly) const;
  // Takes ownership; index -1 appends.
  void InsertPopup(AFXPopup* popup, int32_t index);
  AFXPopup* FindPopup(int16_t menuID) const;
  int32_t RemovePopup(int16_t menuID);

  std::vector<AFXPopup*> popups;
  int32_t menuBarID;
};

struct AFXMenuNode {
  AFXMenuNode(const char* text, int32_t command);
  ~AFXMenuNode();
  AFXMenuNode(const AFXMenuNode&) = delete;
  AFXMenuNode& operator=(const AFXMenuNode&) = delete;

  void SetText(const char* text);
  const char* GetText() const { return text ? text->c_str() : ""; }
  void InsertAfter(AFXMenuNode* chain);
  void InsertBefore(AFXMenuNode* chain);
  // The first child; null when the node already has a parent.
  AFXMenuNode* AppendChild(AFXMenuNode* node);
  void Unlink();
  bool IsDescendantOf(const AFXMenuNode* node) const;
  bool IsFirstChild() const { return parent && parent->firstChild == this; }
  bool HasParent(const AFXMenuNode* node) const { return parent == node; }
  bool IsSiblingOf(const AFXMenuNode* node) const { return node && node->parent == parent; }
  // Detaches the siblings from `first` to this node as one chain; null
  // when `first` is not this node or an earlier sibling.
  AFXMenuNode* DetachRange(AFXMenuNode* first);
  // Unlinks the node and deletes its descendants and text.
  void DeleteTree();

  int32_t command = 0;
  std::unique_ptr<std::string> text;
  AFXMenuNode* parent = nullptr;
  AFXMenuNode* firstChild = nullptr;
  AFXMenuNode* prev = nullptr;
  AFXMenuNode* next = nullptr;
};

// The top-level menus of a menu bar as a chain of nodes (the caller
// deletes them with DeleteTree and delete).
AFXMenuNode* BuildMenuTree(const AFXMenu* menuBar);
// A new menu bar from a chain of top-level nodes.
AFXMenu* BuildMenuBar(int32_t menuBarID, AFXMenuNode* first);
// The localised name of the application menu in node trees.
std::string AfxApplicationMenuName();
