// CCustomizeWindow: the modal window in which the person customises the
// interface. It lists the commands of a category (icon, name, shortcuts,
// description; filtered, sorted by a column) and edits their shortcuts,
// exports, imports and prints the shortcut list; it edits the main menu
// bar or a window menu as a tree (groups, separators, commands dropped from
// the list, renaming, deleting, moving); it lists the toolbars with their
// shown state and creates, renames and deletes user toolbars (25950 to
// 26000). While it is open the program is in customisation mode: toolbar
// windows are utility windows, tool tips are off and shortcuts run nothing.
// Toolbar and shortcut changes take effect at once; menu edits with OK,
// which also writes the current workspace file.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/frame_codes.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "controls/lists/tree_control_table.h"
#include "framework/dialogs.h"
#include "framework/menu_tree.h"

class AFXCommands;
class CCustomizeCommandDrags;
class CCustomizeTreeDrops;
class FMAIN;

// A caption and a menu or bar number handed to the Customize window, which
// owns it.
struct SMenuEntry {
  SMenuEntry() = default;
  SMenuEntry(const char* caption, int16_t number) : number(number) { SetName(caption); }
  // Keeps a copy of the text (the old one goes); answers the copy.
  const char* SetName(const char* text);
  const char* Name() const { return name ? name.get() : ""; }

  std::unique_ptr<char[]> name;
  int16_t number = 0;
};

// One row of the command list.
struct CustomizeCommandRow {
  uint32_t id = 0;
  int32_t icon = -1;
  std::string name;
  std::string keys;  // the shortcuts as shown, joined with ", "
  std::string description;
  uint32_t sortKey = 0;  // of the first shortcut, 0 without one
};

// The drop position over a tree item.
enum class TreeDrop : int32_t { kNone = -1, kBefore = 0, kAfter = 1, kInto = 2 };
// Where in an item's row of `height` pixels a point `y` pixels below its
// top drops: an item that can hold children takes the middle third as
// into; other items split at the half.
TreeDrop TreeDropPosition(int32_t y, int32_t height, bool canHoldChildren);

// The Customize window's menu tree ('CTcT'): a press on a row that may be
// dragged starts a drag of that row when the mouse moves before the button
// goes up; otherwise the press selects the row as in any tree.
class CTreeControlTable : public LTreeControlTable {
 public:
  explicit CTreeControlTable(LStream* stream) : LTreeControlTable(stream) {}
  // Registers 'CTcT' with the fields of the kit's tree.
  static void RegisterClass();
  // Asked whether the row's item may be dragged; told to drag it.
  std::function<bool(HTREEITEM)> canDrag;
  std::function<void(HTREEITEM, const SMouseDownEvent&)> dragItem;

 protected:
  void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;
};

// Control IDs of template 9202.
inline constexpr uint32_t kCustCategoryPopup = 9210;
inline constexpr uint32_t kCustModePopup = 9220;
inline constexpr uint32_t kCustMenuPopup = 9235;
inline constexpr uint32_t kCustPrintButton = 9250;
inline constexpr uint32_t kCustResetButton = 9255;
inline constexpr uint32_t kCustFilterField = 9260;
inline constexpr uint32_t kCustNameField = 9265;
inline constexpr uint32_t kCustImportButton = 9270;
inline constexpr uint32_t kCustDescriptionText = 9275;
inline constexpr uint32_t kCustExportButton = 9280;
inline constexpr uint32_t kCustEditKeysButton = 9290;
inline constexpr uint32_t kCustCommandList = 9400;
inline constexpr uint32_t kCustMenuTree = 9410;
inline constexpr uint32_t kCustToolbarList = 9411;
inline constexpr uint32_t kCustAddButton = 9100;
inline constexpr uint32_t kCustDeleteButton = 9102;
inline constexpr uint32_t kCustSeparatorButton = 9105;

class CCustomizeWindow : public AFXDialog {
 public:
  CCustomizeWindow(AFXHost* parent, AFXCommands* commands);
  ~CCustomizeWindow() override;
  // Takes ownership.
  void AddWindowMenuEntry(SMenuEntry* entry);
  void AddToolbarEntry(SMenuEntry* entry);

  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  // The drag helpers go before the window's panes.
  void OnDestroy() override;

  // ---- Commands and shortcuts ----
  void SelectCategory(int32_t index);
  void SetFilter(const std::string& text);
  void FillCommandList();
  // Column 0 icon then name, 1 name, 2 shortcut, 3 description; the column
  // sorted last reverses the direction.
  void SortCommandList(int32_t column);
  const std::vector<CustomizeCommandRow>& CommandRows() const { return rows_; }
  CListCtrl& CommandList() { return commandList_; }
  CTreeCtrl& MenuTree() { return menuTree_; }
  // The CEditShortcutsDialog of the row's command; OK stores its list.
  void EditShortcutsOfRow(int32_t row);
  // One line per shown row: name, caption, description, shortcuts (tabs
  // between the fields).
  void WriteShortcutList(std::ostream& out);
  // Lines of at most 2047 characters (a longer one is cut, the rest
  // skipped); with `clearFirst` every command loses its shortcuts first.
  void ReadShortcutList(std::istream& in, bool clearFirst);
  bool ExportShortcuts(const std::string& path, std::string* error);
  bool ImportShortcuts(const std::string& path, bool clearFirst);
  void OnExportShortcuts();
  void OnImportShortcuts();
  void OnPrintShortcuts();
  // The list's rows in the list's order as pages of a PDF: the title, then
  // command, keystroke and description.
  OSStatus PrintShortcuts(const struct PMJobSettings& settings);

  // ---- Toolbars ----
  struct ToolbarEntry {
    std::string title;
    uint32_t number = 0;
  };
  const std::vector<ToolbarEntry>& ToolbarEntries() const { return toolbars_; }
  void FillToolbarList();
  void ToggleToolbarEntry(int32_t index);
  void SelectToolbarEntry(int32_t index);
  int32_t SelectedToolbar() const { return selectedToolbar_; }
  // Builds a new user toolbar (the next number) floating near the free
  // desktop's top-left; false once 26000 is in use.
  bool AddUserToolbar();
  void DeleteSelectedToolbar();
  void RenameSelectedToolbar(const std::string& title);
  uint32_t HighestUserToolbar() const { return highestUser_; }

  // ---- Menus ----
  // Pop-up item: 0 and 1 the main menu bar, then the window menus.
  void ShowMenu(int32_t popupItem);
  int32_t ShownMenuID() const { return shownMenu_; }
  AFXMenuNode* TreeRoot() const { return tree_; }
  AFXMenuNode* CurrentNode() const { return current_; }
  void SelectNode(AFXMenuNode* node);
  bool IsGroup(const AFXMenuNode* node) const { return groups_.count(node) != 0; }
  bool CanHoldChildren(const AFXMenuNode* node) const { return node && (node->firstChild || IsGroup(node)); }
  void AddGroup();
  void AddSeparator();
  void DeleteCurrentNode();
  void RenameCurrentNode(const std::string& text);
  // Inserts an item per command at the drop position of the target; false
  // when nothing may go there.
  bool DropCommands(AFXMenuNode* target, TreeDrop position, const std::vector<uint32_t>& commands);
  // Moves the node (with its sub-items); a drop on itself or inside itself
  // does nothing.
  bool MoveNode(AFXMenuNode* node, AFXMenuNode* target, TreeDrop position);
  // A drop on the tree at a point of its port: the row under it decides.
  bool DropCommandsAt(Point portPoint, const std::vector<uint32_t>& commands);
  // Whether the node's row may be dragged: one with a parent; a top-level
  // one only while the main menu bar is edited and not its first item.
  bool CanDragNode(const AFXMenuNode* node) const;
  // The tree's row of a node; null when it has none.
  HTREEITEM ItemOfNode(const AFXMenuNode* node) const;
  // Drags the node's row with the mouse ('CstT' for the tree).
  void DragNode(AFXMenuNode* node, const struct SMouseDownEvent& event);
  // Dragged nodes (their item data) dropped at a port point of the tree:
  // moved where the row under it says; false when none moves.
  bool MoveNodesAt(Point portPoint, const std::vector<uint32_t>& itemData);
  // While something is dragged over the tree: scrolls by a row near its top
  // or bottom edge and marks where a drop would go (a line before or after
  // the row, or the row framed for into).
  void TrackTreeDrag(Point portPoint);
  void HideDropMark();
  // The node and drop position marked; null and kNone without a mark.
  AFXMenuNode* DropMarkNode() const { return markNode_; }
  TreeDrop DropMarkPosition() const { return markPosition_; }
  // The tree as a menu object in the edited menus.
  void StoreTree();
  AFXMenu* EditedMenu(int32_t menuID) const;
  bool CanDeleteNode() const;
  bool CanAddSeparator() const;

  // ---- Mode, reset ----
  void SetMode(int32_t mode);
  int32_t Mode() const { return mode_; }
  // After the question (unless `ask` is false): default menus, shortcuts
  // and toolbars.
  void Reset(bool ask);

 private:
  void UpdateButtons();
  // The rows in the sort column's order, into the list.
  void ShowSortedRows();
  void FillTree();
  void FillTreeBranch(AFXMenuNode* node, void* parentItem);
  void ClearTree();
  void InsertNode(AFXMenuNode* node, AFXMenuNode* target, TreeDrop position);
  void ShowDescription(int32_t row);
  int32_t SelectedCommandRow() const;
  void RemoveUserToolbarMenuItems();
  void AddUserToolbarMenuItems();
  void DragSelectedCommands(const struct SMouseDownEvent& event);
  AFXMenuNode* NodeOfItem(HTREEITEM item) const;
  // The node under a port point of the tree, the drop position there and
  // the row; false when no row is there.
  bool DropPlaceAt(Point portPoint, AFXMenuNode** node, TreeDrop* position, Rect* row) const;
  void DrawDropMark();
  AFXHost* Item(int32_t id);

  AFXCommands* commands_;
  FMAIN* frame_;
  std::vector<std::unique_ptr<SMenuEntry>> windowMenus_;
  std::vector<std::unique_ptr<SMenuEntry>> toolbarEntries_;
  std::vector<ToolbarEntry> toolbars_;
  std::vector<std::pair<uint32_t, int32_t>> iconTable_;  // command, image index
  std::vector<CustomizeCommandRow> rows_;
  std::map<int32_t, std::unique_ptr<AFXMenu>> edited_;
  AFXMenuNode* tree_ = nullptr;
  AFXMenuNode* current_ = nullptr;
  std::set<const AFXMenuNode*> groups_;
  std::vector<AFXMenuNode*> treeNodes_;  // the tree items' data: index + 1
  // The drop mark drawn (XORed) and the row it was drawn for.
  AFXMenuNode* markNode_ = nullptr;
  TreeDrop markPosition_ = TreeDrop::kNone;
  Rect markRow_{};
  CComboBox categories_;
  CComboBox modes_;
  CComboBox menus_;
  CListCtrl commandList_;
  CCheckListBox toolbarList_;
  CTreeCtrl menuTree_;
  std::unique_ptr<CCustomizeCommandDrags> commandDrags_;
  std::unique_ptr<CCustomizeTreeDrops> treeDrops_;
  std::string filter_;
  int32_t category_ = 0;
  int32_t sortColumn_ = -1;
  bool descending_ = false;
  int32_t mode_ = 0;
  int32_t menuItem_ = 0;
  int32_t shownMenu_ = 0;
  int32_t selectedToolbar_ = -1;
  uint32_t highestUser_ = kFirstUserToolbar;
  bool filling_ = false;
  bool initialised_ = false;
};
