// Two menu services: contextual menus (a host that mixes in
// AFXContextualMenusMixIn pops one of the workspace's menus up at a point
// and the chosen command goes to a commander), and dynamic submenus
// (AFXSubMenuList keeps a short list of texts, such as recent files or
// open windows, and shows it in the menu bar, inline after an anchor item
// or as the anchor item's submenu; all lists register in one registry
// through which the application offers them commands and rebuilds them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/carbon/carbon_menus.h"
#include "platform/kit/kit_types.h"

class AFXHost;
class CProfileStore;
class LCommander;
class LMenu;
class LMenuBar;

// The framework message a document window gets when a contextual menu
// closes.
inline constexpr uint32_t WM_EXITMENULOOP = 0xF00000A5u;

class AFXContextualMenusMixIn {
 public:
  virtual ~AFXContextualMenusMixIn() = default;
  // The 'MENU' resource with that ID, shown as the workspace popup of the
  // same menu ID (0 when either is missing).
  virtual int32_t ShowMenuById(int16_t menuID, Point where, LCommander* commander);
  // Pops the kit menu up at the global point; the chosen command goes to
  // the commander (the current target when none or the top commander is
  // given). Answers the command, 0 for none.
  virtual int32_t ShowMenu(LMenu* menu, Point where, LCommander* commander, bool flag);
  // 0 when the menu's ID names no popup of the workspace.
  virtual int32_t ShowMenuRef(MenuRef menu, Point where, LCommander* commander, bool flag);
};

// A window's context menu: the first pop-up of the workspace menu
// `menuID` shown at the global point, the chosen command going to the
// host's commander. Answers the command, 0 for none or when the workspace
// lacks the menu.
int32_t ShowWorkspaceContextMenu(int16_t menuID, Point global, AFXHost* target);

// Pops the menu up with its first item at the point: status 0 and kind 1
// with the menu ID and item of a choice, -128 (cancelled) with zeros.
OSStatus PopUpContextualMenu(MenuRef menu, Point where, uint32_t* kind, int16_t* menuID, uint16_t* item);

class AFXDinamcSubMenu {
 public:
  AFXDinamcSubMenu();
  virtual ~AFXDinamcSubMenu();
  AFXDinamcSubMenu(const AFXDinamcSubMenu&) = delete;
  AFXDinamcSubMenu& operator=(const AFXDinamcSubMenu&) = delete;
  virtual void Rebuild() = 0;
  virtual void Invalidate() = 0;
  virtual void RemoveFromMenu() = 0;
  virtual bool HandleCommand(uint32_t command) = 0;
  virtual bool IsAnchorCommand(uint32_t command) const = 0;
  virtual bool OwnsCommand(uint32_t command) const = 0;
};

class AFXSubMenuList : public AFXDinamcSubMenu {
 public:
  struct Entry {
    std::string text;
    uint32_t data = 0;
  };

  // Commands firstCommand up to (not including) lastCommand; the list is
  // stored under `section` of the settings store when one is given.
  AFXSubMenuList(uint32_t firstCommand, uint32_t lastCommand, uint32_t anchorCommand, const char* section,
                 bool isInline, int32_t keepAtEnd, bool countFromEnd, uint8_t option);
  ~AFXSubMenuList() override;

  void Rebuild() override;
  void Invalidate() override;
  void RemoveFromMenu() override;
  bool IsAnchorCommand(uint32_t command) const override { return !inline_ && command == anchorCommand_; }
  bool OwnsCommand(uint32_t command) const override { return command >= firstCommand_ && command < lastCommand_; }
  virtual bool IsMostRecentFirst() const { return false; }
  virtual void Update() {}
  virtual bool IsValidItem(const char*) const { return true; }
  virtual std::string MakeItemTitle(const std::string& text) const = 0;
  virtual bool SameItem(const std::string& a, const std::string& b) const;

  void Add(const char* text, uint32_t data, bool byData, bool append);
  bool Find(const char* text, bool moveToFront);
  void MoveToFront(int32_t index);
  void Load();
  void Save();

  int32_t GetCount() const { return count_; }
  int32_t GetCapacity() const { return capacity_; }
  const Entry& GetEntry(int32_t i) const { return items_[size_t(i)]; }
  bool IsDirty() const { return dirty_; }

 protected:
  // The store the list is kept in: the application's.
  virtual CProfileStore* GetStore() const;
  // Takes entry i out of the list (a rebuild puts the menu right).
  void RemoveAt(int32_t index);

  std::vector<Entry> items_;
  int32_t count_ = 0;
  uint32_t firstCommand_, lastCommand_, anchorCommand_;
  int32_t capacity_;
  std::string section_;
  bool needsLoad_ = true;
  bool dirty_ = true;
  bool stored_;
  bool inline_;
  bool countFromEnd_;
  int32_t keepAtEnd_;
  uint8_t option_;

 private:
  // Removes the inline items before item p; answers the index they end at.
  MenuItemIndex RemoveInlineItems(MenuRef menu, MenuItemIndex p);
};

// The registry of dynamic submenus.
bool DispatchSubMenuCommand(uint32_t command);
bool IsSubMenuCommand(uint32_t command);
void RebuildAllSubMenus();
void InvalidateAllSubMenus();
void RemoveAllSubMenus();

// The first item of the bar's menus or their submenus that carries the
// command; false when there is none.
bool AfxFindMenuItem(const LMenuBar* bar, CommandT command, MenuRef* menu, MenuItemIndex* item);
