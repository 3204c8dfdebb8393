// The Customize window: its controls, the command list and the shortcut
// file, the toolbar list, the menu tree and OK, Cancel and Reset.
#include "app/customize_window.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "controls/tool_tips.h"
#include "framework/afx_commands.h"
#include "framework/drag_drop_mixin.h"
#include "framework/print_support.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "framework/workspace.h"
#include "platform/byte_order.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/file_access.h"
#include "platform/kit/l_menu.h"
#include "platform/qd/shapes.h"
#include "platform/safe_file.h"
#include "toolbars/edit_shortcuts_dialog.h"
#include "toolbars/toolbar_manager.h"

namespace {

// The item two positions above the user-toolbar items of the View menu.
constexpr uint32_t kUserToolbarAnchorCommand = ID_KERNINGOPTIONS_COMMANDBAR;
// Bytes of a line that ReadShortcutList keeps.
constexpr int32_t kShortcutLineLimit = 2047;
constexpr const char* kSeparatorText = "-------";

// One leading hyphen is enough, so both the "-" that AddSeparator stores and the longer text shown
// in the tree count. Null does not.
bool IsSeparatorText(const char* text) { return text && text[0] == '-'; }

// The edited menu's pop-up and item index of the item that carries the
// command; false when no menu of the bar holds it.
bool FindCommandItem(AFXMenu* bar, uint32_t command, AFXPopup** popup, int32_t* index) {
  if (!bar) return false;
  for (AFXPopup* p : bar->popups) {
    if (!p->GetMenu()) continue;
    MenuRef menu = p->GetMenu()->GetMacMenuH();
    const UInt16 count = CountMenuItems(menu);
    // Carbon menu items are numbered from 1. The first match wins, and popup and index are written
    // only then.
    for (UInt16 i = 1; i <= count; ++i) {
      MenuCommand c = 0;
      GetMenuItemCommandID(menu, i, &c);
      if (c == command) {
        *popup = p;
        *index = i;
        return true;
      }
    }
  }
  return false;
}

// Splits at tabs into at most `limit` fields (the last keeps the rest).
std::vector<std::string> SplitFields(const std::string& line, size_t limit) {
  std::vector<std::string> fields;
  size_t p = 0;
  // With a limit of 4, a line of five tabbed fields a to e gives a, b, c and "d<tab>e". An empty
  // line gives one empty field, so the result is never empty.
  while (fields.size() + 1 < limit) {
    const size_t tab = line.find('\t', p);
    if (tab == std::string::npos) break;
    fields.push_back(line.substr(p, tab - p));
    p = tab + 1;
  }
  fields.push_back(line.substr(p));
  return fields;
}

// Modal sub-dialogs of the window (file and print dialogs) run with the
// toolbar windows in their normal class; customisation mode returns after.
struct CCustomizationModeSaver {
  // Leaves customisation mode only if it is on and notes that in `left`, so the destructor does
  // not switch on a mode that was off before.
  CCustomizationModeSaver() {
    if (CToolbarManager* manager = AfxGetToolbarManager(); manager && manager->IsCustomising()) {
      manager->LeaveCustomisationMode();
      left = true;
    }
  }
  ~CCustomizationModeSaver() {
    if (CToolbarManager* manager = AfxGetToolbarManager(); manager && left) manager->EnterCustomisationMode();
  }
  // A copy would enter the mode a second time when it is destroyed, hence no copying.
  CCustomizationModeSaver(const CCustomizationModeSaver&) = delete;
  CCustomizationModeSaver& operator=(const CCustomizationModeSaver&) = delete;
  bool left = false;
};

// Both flavors carry 32-bit values in big-endian order; AddOwnFlavors writes them and
// CCustomizeTreeDrops::HandleDrop reads them back.
constexpr FlavorType kCommandListFlavor = 0x4373744Du;  // 'CstM': command IDs, 4 bytes each
constexpr FlavorType kTreeItemFlavor = 0x43737454u;     // 'CstT': tree items' data, 4 bytes each

}  // namespace

// The command list as the source of command drags: the internal item (the
// first command, from the Customize window) that bars take while the
// program customises, and 'CstM' with every dragged command for the tree.
class CCustomizeCommandDrags : public CDragDropMixIn {
 public:
  CCustomizeCommandDrags(LPane* list, CCustomizeWindow* window) : CDragDropMixIn(list), window_(window) {}
  // The single-value form of the drag, so just the first command travels this way; 0 stands for an
  // empty drag.
  uint32_t GetDragItemData(const EventRecord&) override { return dragged.empty() ? 0 : dragged.front(); }
  uint32_t GetDragSourceID() override { return kCommandDragSource; }
  void AddOwnFlavors(DragReference drag, ItemReference item) override {
    // Four bytes a command, so three commands make 12 bytes. flavorSenderOnly keeps the data from
    // other applications.
    std::vector<uint8_t> data(dragged.size() * 4);
    for (size_t i = 0; i < dragged.size(); ++i) vx::PutU32BE(data.data() + 4 * i, dragged[i]);
    AddDragItemFlavor(drag, item, kCommandListFlavor, data.data(), Size(data.size()), flavorSenderOnly);
  }
  // The list takes no drops.
  bool DragIsAcceptable(DragReference) override { return false; }
  // Filled by DragSelectedCommands before StartDrag and cleared after it, since AddOwnFlavors
  // reads it during the drag.
  std::vector<uint32_t> dragged;

 private:
  CCustomizeWindow* window_;
};

// The menu tree as the target of command drags ('CstM': the commands go
// where the row under the mouse says) and the source and target of drags
// of its own rows ('CstT': the rows move there).
class CCustomizeTreeDrops : public CDragDropMixIn {
 public:
  CCustomizeTreeDrops(LPane* tree, CCustomizeWindow* window) : CDragDropMixIn(tree), window_(window) {}
  bool ItemIsAcceptable(DragReference drag, ItemReference item) override {
    // The flags themselves are not used; a noErr from the query shows that the item carries the
    // flavor.
    FlavorFlags flags = 0;
    return GetFlavorFlags(drag, item, kCommandListFlavor, &flags) == noErr ||
           GetFlavorFlags(drag, item, kTreeItemFlavor, &flags) == noErr;
  }
  FlavorType ChooseFlavor(const std::vector<FlavorType>& types) override {
    // Rows of the tree are preferred over commands should a drag offer both; 0 means neither is
    // there.
    for (FlavorType type : {kTreeItemFlavor, kCommandListFlavor})
      if (std::find(types.begin(), types.end(), type) != types.end()) return type;
    return 0;
  }
  OSErr HandleDrop(FlavorType flavor, const std::vector<uint8_t>& data, bool, bool, const Rect&) override {
    // The mark goes first: it is erased by drawing it again at the same place, and the drop below
    // rebuilds the rows under it.
    window_->HideDropMark();
    if (flavor != kCommandListFlavor && flavor != kTreeItemFlavor) return noErr;
    std::vector<uint32_t> values;
    // Trailing bytes that do not fill a whole value are ignored, so 10 bytes give two values.
    for (size_t i = 0; i + 4 <= data.size(); i += 4) values.push_back(vx::GetU32BE(data.data() + i));
    // The same numbers mean different things: positions in the tree, counted from 1, for a row
    // drag, and command IDs for a drag from the command list.
    const bool done = flavor == kTreeItemFlavor ? window_->MoveNodesAt(GetDropPoint(), values)
                                                : window_->DropCommandsAt(GetDropPoint(), values);
    return done ? OSErr(noErr) : OSErr(-1857);
  }
  void TrackFeedback(Point portPoint, int32_t) override { window_->TrackTreeDrag(portPoint); }
  void LeaveDropArea(DragReference drag) override {
    window_->HideDropMark();
    CDragDropMixIn::LeaveDropArea(drag);
  }

  // The source side: the dragged rows' item data, the row as the outline.
  uint32_t GetDragSourceID() override { return kTreeItemFlavor; }
  void AddOwnFlavors(DragReference drag, ItemReference item) override {
    std::vector<uint8_t> data(dragged.size() * 4);
    for (size_t i = 0; i < dragged.size(); ++i) vx::PutU32BE(data.data() + 4 * i, dragged[i]);
    AddDragItemFlavor(drag, item, kTreeItemFlavor, data.data(), Size(data.size()), flavorSenderOnly);
  }
  // The row set by DragNode serves as outline; while it is empty, the base class's frame is used.
  Rect GetGlobalFrame() override { return row.right > row.left ? row : CDragDropMixIn::GetGlobalFrame(); }
  void DragFinished(Point, bool) override { window_->HideDropMark(); }
  // Item data of the dragged rows, not node pointers. MoveNodesAt turns them back into nodes
  // through treeNodes_, so the numbering must not change before the drop.
  std::vector<uint32_t> dragged;
  Rect row{};  // global

 private:
  CCustomizeWindow* window_;
};

void CTreeControlTable::RegisterClass() {
  // The new class is a copy of the registered 'LTcT' entry with its own ID and creator, so that
  // entry has to exist first. Without it nothing is registered.
  const ClassInfo* tree = URegistrar::Find(FourCC("LTcT"));
  if (!tree) return;
  ClassInfo info = *tree;
  info.classID = FourCC("CTcT");
  info.creator = [](LStream* stream) -> LPane* { return new CTreeControlTable(stream); };
  URegistrar::RegisterClass(info);
}

void CTreeControlTable::ClickCell(const STableCell& cell, const SMouseDownEvent& event) {
  // ClickSelect has selected the row by now. A press on the row's
  // disclosure triangle stays a click.
  HTREEITEM item = dynamic_cast<LTreeControlItem*>(FindItemForRow(cell.row));
  Rect r{};
  bool onTriangle = false;
  if (item && item->CanExpand() && cell.col == 1 && GetLocalCellRect(cell, r)) {
    // The triangle's hit area is widened by 2 pixels on both sides, and height is not tested.
    const Rect t = TriangleRect(item, r);
    onTriangle = event.wherePort.h >= t.left - 2 && event.wherePort.h < t.right + 2;
  }
  // Both callbacks have to be set, which OnInitDialog does, and canDrag must agree to the item.
  // Otherwise the press is an ordinary click.
  if (item && !onTriangle && canDrag && dragItem && canDrag(item)) {
    Point global = event.wherePort;
    PortToGlobalPoint(global);
    // A press that turns into a drag never reaches the base class's click; one that does not move
    // falls through to it.
    if (WaitMouseMovedForDrag(global)) {
      dragItem(item, event);
      return;
    }
  }
  LTreeControlTable::ClickCell(cell, event);
}

// Turns a height within a row into a drop place. In an 18-pixel row that can hold children, 0 to 5
// is before, 6 to 11 into and 12 to 17 after; for other rows 0 to 8 is before and 9 on is after.
TreeDrop TreeDropPosition(int32_t y, int32_t height, bool canHoldChildren) {
  if (height <= 0) return TreeDrop::kNone;
  if (canHoldChildren) {
    if (y * 3 < height) return TreeDrop::kBefore;
    if (y * 3 >= height * 2) return TreeDrop::kAfter;
    return TreeDrop::kInto;
  }
  return y * 2 < height ? TreeDrop::kBefore : TreeDrop::kAfter;
}

// Stores a private copy with its terminating zero and returns it. Null removes the name and
// returns null.
const char* SMenuEntry::SetName(const char* text) {
  name.reset();
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  name = std::make_unique<char[]>(n + 1);
  std::memcpy(name.get(), text, n + 1);
  return name.get();
}

CCustomizeWindow::CCustomizeWindow(AFXHost* parent, AFXCommands* commands)
    : AFXDialog(9202, parent), commands_(commands), frame_(dynamic_cast<FMAIN*>(parent)) {
  // The custom pane classes are registered once for the process, ahead of the window's own panes
  // that use them.
  if (!URegistrar::Find(FourCC("KSTR"))) CKeyboardStroke::RegisterClass();
  if (!URegistrar::Find(FourCC("CTcT"))) CTreeControlTable::RegisterClass();
  // Shortcuts run nothing while the window exists.
  if (commands_) commands_->acceleratorsEnabled = false;
  // The icon table: one image per command that has an icon, by command.
  if (commands_) {
    int32_t next = 0;
    for (int32_t i = 0; i < commands_->GetCommandCount(); ++i) {
      CCommand* c = commands_->GetCommandAt(i);
      // Images are numbered over the commands that have an icon: with icons on the first and third
      // of three commands the table holds 0, -1, 1. FillCommandList searches it by binary search,
      // so GetCommandAt has to deliver ascending IDs.
      iconTable_.emplace_back(c->id, c->iconResource ? next++ : -1);
    }
  }
}

CCustomizeWindow::~CCustomizeWindow() {
  ClearTree();
  if (commands_) commands_->acceleratorsEnabled = true;
  // Customisation mode and tool tips are put back only if OnInitDialog reached its end, as that is
  // where they were switched. Accelerators were switched off in the constructor and so come back
  // unconditionally.
  if (initialised_) {
    if (CToolbarManager* manager = AfxGetToolbarManager()) manager->LeaveCustomisationMode();
    SetToolTipsEnabled(true);
  }
}

void CCustomizeWindow::OnDestroy() {
  // The drag helpers were built on the list and tree panes, so they are released before the base
  // class takes the window down.
  commandDrags_.reset();
  treeDrops_.reset();
  AFXDialog::OnDestroy();
}

// Call order counts: ShowMenu maps pop-up item n + 2 to entry n, after the two items for the main
// menu. Entries have to be added before OnInitDialog fills the pop-up.
void CCustomizeWindow::AddWindowMenuEntry(SMenuEntry* entry) { windowMenus_.emplace_back(entry); }

void CCustomizeWindow::AddToolbarEntry(SMenuEntry* entry) { toolbarEntries_.emplace_back(entry); }

// Null for an ID without a pane, so callers can skip controls that the window does not have.
AFXHost* CCustomizeWindow::Item(int32_t id) { return FindChildPane(id) ? GetDlgItem(id) : nullptr; }

int CCustomizeWindow::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(2, 901);
  categories_.SubclassDlgItem(kCustCategoryPopup, this);
  modes_.SubclassDlgItem(kCustModePopup, this);
  menus_.SubclassDlgItem(kCustMenuPopup, this);
  commandList_.SubclassDlgItem(kCustCommandList, this);
  toolbarList_.SubclassDlgItem(kCustToolbarList, this);
  menuTree_.SubclassDlgItem(kCustMenuTree, this);
  if (LPane* list = commandList_.GetList()) commandDrags_ = std::make_unique<CCustomizeCommandDrags>(list, this);
  if (LPane* tree = menuTree_.GetTreePane()) treeDrops_ = std::make_unique<CCustomizeTreeDrops>(tree, this);
  if (auto* tree = dynamic_cast<CTreeControlTable*>(menuTree_.GetTreePane())) {
    tree->canDrag = [this](HTREEITEM item) { return CanDragNode(NodeOfItem(item)); };
    tree->dragItem = [this](HTREEITEM item, const SMouseDownEvent& event) { DragNode(NodeOfItem(item), event); };
  }
  // While this is set, WindowProc answers messages whose top four bits are 0xE without acting, so
  // that filling the controls is not taken for the user's input. The helpers below clear the flag
  // themselves when they finish, so it does not nest.
  filling_ = true;
  // 1. Categories (the last selected) and the command list's columns.
  categories_.ResetContent();
  const int32_t categoryCount = commands_ ? commands_->GetCategoryCount() : 0;
  for (int32_t i = 0; i < categoryCount; ++i) categories_.AddString(commands_->GetCategoryName(i));
  // Stays 0 when there are no categories.
  category_ = std::max(0, categoryCount - 1);
  categories_.SetCurSel(category_);
  Rect bounds{0, 0, 0, 0};
  commandList_.GetClientRect(&bounds);
  commandList_.ModifyStyle(kLCLCViewMask, kLCLCReportView | kLCLCSingleSel);
  // Leaves out the 20 pixels of the icon column and 16 more: a list 420 wide has 384 to share, 230
  // for the command and 153 for the keystroke. The description column gets width 0 but still holds
  // its text, which printing uses.
  const int32_t width = std::max(100, bounds.right - bounds.left - 20 - 16);
  commandList_.InsertColumn(0, "", 0, 20);
  commandList_.InsertColumn(1, FrameText("IDSD_CUSTOMIZE_COMMAND").c_str(), 0, width * 60 / 100);
  commandList_.InsertColumn(2, FrameText("IDSD_CUSTOMIZE_KEYSTROKE").c_str(), 0, width * 40 / 100);
  commandList_.InsertColumn(3, FrameText("IDSD_CUSTOMIZE_DESC").c_str(), 0, 0);
  // 2. The mode pop-up and the buttons' captions.
  modes_.ResetContent();
  modes_.AddString(FrameText("IDSD_CUSTOMIZE_MENUS").c_str());
  modes_.AddString(FrameText("IDSD_CUSTOMIZE_TOOLBARS").c_str());
  modes_.SetCurSel(0);
  // 3. The user-toolbar items are rebuilt on OK.
  RemoveUserToolbarMenuItems();
  // The toolbar list takes the tree's place: one of them shows at a time.
  if (LPane* tree = menuTree_.GetOuterPane(); tree && toolbarList_.GetList()) {
    LPane* list = toolbarList_.GetList();
    SDimension16 size;
    tree->GetFrameSize(size);
    // The list is moved by the difference of the two positions and takes the tree's size, so that
    // switching modes swaps them in place.
    const SPoint32 at = tree->GetFrameLocationInSuper(), from = list->GetFrameLocationInSuper();
    list->MoveBy(at.h - from.h, at.v - from.v, false);
    list->ResizeFrameTo(size.width, size.height, false);
  }
  // 4. The lists.
  menus_.ResetContent();
  menus_.AddString(FrameText("IDSD_CUSTOMIZE_MAIN_MENU").c_str());
  menus_.AddString(FrameText("IDSD_CUSTOMIZE_MAIN_MENU_ALL").c_str());
  for (const auto& entry : windowMenus_) menus_.AddString(entry->Name());
  menus_.SetCurSel(0);
  filling_ = false;
  FillCommandList();
  ShowMenu(0);
  FillToolbarList();
  SetMode(0);
  // 5. Customisation mode.
  if (frame_) frame_->customising = true;
  if (CToolbarManager* manager = AfxGetToolbarManager()) manager->EnterCustomisationMode();
  SetToolTipsEnabled(false);
  // Set only now, so that the destructor does not undo steps that never ran.
  initialised_ = true;
  UpdateButtons();
  return 1;
}

// The top four bits of a message are its kind and the other 28 carry a control or command number.
// Buttons arrive as control notifications, and some also as commands, so both forms share a case.
LRESULT CCustomizeWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (filling_ && (message & 0xF0000000u) == 0xE0000000u) return 1;
  const uint32_t kind = message & 0xF0000000u;
  const uint32_t command = message & 0x0FFFFFFFu;
  // A request for a button's state is answered here with the same conditions that UpdateButtons
  // applies; the two have to stay in step.
  if (kind == kMsgCommandState && (command == uint32_t(kCustDeleteButton) ||
                                   command == uint32_t(kCustSeparatorButton) || command == uint32_t(kCustAddButton))) {
    if (auto* ui = reinterpret_cast<CCmdUI*>(lParam))
      ui->Enable(command == uint32_t(kCustAddButton)      ? mode_ == 0 || highestUser_ < kLastUserToolbar
                 : command == uint32_t(kCustDeleteButton) ? CanDeleteNode()
                                                          : CanAddSeparator());
    return 1;
  }
  switch (message) {
    case kMsgControlNotify | kCustCategoryPopup:
      SelectCategory(categories_.GetCurSel());
      return 1;
    case kMsgControlNotify | kCustFilterField:
      SetFilter(GetDlgItemText(kCustFilterField).c_str());
      return 1;
    case kMsgControlNotify | kCustModePopup:
      SetMode(modes_.GetCurSel());
      return 1;
    case kMsgControlNotify | kCustMenuPopup:
      // The tree is stored under the menu it belongs to before ShowMenu deletes it and changes
      // shownMenu_; in the other order the edits would be lost.
      StoreTree();
      ShowMenu(menus_.GetCurSel());
      return 1;
    case kMsgControlNotify | kCustPrintButton:
      OnPrintShortcuts();
      return 1;
    case kMsgControlNotify | kCustImportButton:
      OnImportShortcuts();
      return 1;
    case kMsgControlNotify | kCustExportButton:
      OnExportShortcuts();
      return 1;
    case kMsgControlNotify | kCustResetButton:
      Reset(true);
      return 1;
    case kMsgControlNotify | kCustNameField: {
      const std::string text = GetDlgItemText(kCustNameField).c_str();
      if (mode_ == 0)
        RenameCurrentNode(text);
      else
        RenameSelectedToolbar(text);
      return 1;
    }
    case kMsgControlNotify | kCustEditKeysButton:
    case kMsgCommand | kCustEditKeysButton:
      EditShortcutsOfRow(SelectedCommandRow());
      return 1;
    case kMsgControlNotify | kCustAddButton:
    case kMsgCommand | kCustAddButton:
      if (mode_ == 0)
        AddGroup();
      else
        AddUserToolbar();
      return 1;
    case kMsgControlNotify | kCustDeleteButton:
    case kMsgCommand | kCustDeleteButton:
      if (mode_ == 0)
        DeleteCurrentNode();
      else
        DeleteSelectedToolbar();
      return 1;
    case kMsgControlNotify | kCustSeparatorButton:
    case kMsgCommand | kCustSeparatorButton:
      AddSeparator();
      return 1;
    case kLCLCSelectionNotify | kCustCommandList:
      ShowDescription(SelectedCommandRow());
      return 1;
    // Reflected list messages carry the notification code from bit 16 up and the control number
    // below it.
    case kMsgReflected + (uint32_t(kLVNDoubleClick) << 16) + kCustCommandList:
      EditShortcutsOfRow(SelectedCommandRow());
      return 1;
    case kMsgReflected + (uint32_t(kLVNBeginDrag) << 16) + kCustCommandList:
      if (lParam)
        DragSelectedCommands(
            *reinterpret_cast<const SMouseDownEvent*>(reinterpret_cast<const LCLC_Notify*>(lParam)->w[9]));
      return 1;
    case kMsgReflected + (uint32_t(kLVNColumnClick) << 16) + kCustCommandList:
      if (lParam) SortCommandList(int32_t(reinterpret_cast<const LCLC_Notify*>(lParam)->w[4]));
      return 1;
    case kLCLCCheckNotify | kCustToolbarList: {
      const int32_t row = toolbarList_.GetCurSel();
      ToggleToolbarEntry(row);
      return 1;
    }
    case uint32_t(msg_LCLCSelectionChanged):
      SelectToolbarEntry(toolbarList_.GetCurSel());
      return 1;
    case 0xDE6D0000u | kCustMenuTree: {
      // The tree's selection: its item data is the node's index + 1.
      HTREEITEM item = menuTree_.GetSelectedItem();
      // Data 0 means no row. Larger values are checked against treeNodes_ before they index it,
      // and a value out of range selects nothing.
      const uint32_t data = item ? menuTree_.GetItemData(item) : 0;
      SelectNode(data && data <= treeNodes_.size() ? treeNodes_[data - 1] : nullptr);
      return 1;
    }
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// Commands ---------------------------------------------------------------------------------

void CCustomizeWindow::SelectCategory(int32_t index) {
  // A pop-up without a selection gives a negative index, which is taken as the first category.
  category_ = std::max(0, index);
  FillCommandList();
}

void CCustomizeWindow::SetFilter(const std::string& text) {
  filter_ = text;
  FillCommandList();
}

void CCustomizeWindow::FillCommandList() {
  rows_.clear();
  if (commands_) {
    std::vector<std::pair<std::string, uint32_t>> list;
    commands_->FillCommandList(category_, list, filter_.c_str(), false);
    for (const auto& [name, id] : list) {
      CustomizeCommandRow row;
      row.id = id;
      // A binary search for the first entry not below the command's ID; the test after it tells a
      // hit from the next larger ID.
      auto it = std::lower_bound(iconTable_.begin(), iconTable_.end(), id,
                                 [](const std::pair<uint32_t, int32_t>& e, uint32_t v) { return e.first < v; });
      if (it != iconTable_.end() && it->first == id) row.icon = it->second;
      row.name = name;
      SAcceleratorList keys;
      commands_->GetAccelerators(id, keys);
      for (int32_t i = 0; i < keys.count; ++i) {
        if (i) row.keys += ", ";
        row.keys += KeystrokeDisplayText(keys.slots[i]);
      }
      // Only the first shortcut decides the order in the keystroke column. Commands without one
      // share the key 0 and so sort together.
      row.sortKey = keys.count ? keys.slots[0].PackedKey() : 0;
      row.description = commands_->GetPrompt(id);
      rows_.push_back(std::move(row));
    }
  }
  // By name at first; a refill keeps the column and direction chosen, so
  // that typing in the filter does not turn the list over at each key.
  if (sortColumn_ < 0) sortColumn_ = 1;
  ShowSortedRows();
}

void CCustomizeWindow::SortCommandList(int32_t column) {
  // A second click on the same column turns the order round; a new column keeps the direction in
  // force.
  if (column == sortColumn_) descending_ = !descending_;
  sortColumn_ = column;
  ShowSortedRows();
}

// Sorts rows_ itself and then refills the list from it, so list row i is always rows_[i].
// Selection, descriptions, dragging and shortcut editing all index rows_ by list row and depend on
// this.
void CCustomizeWindow::ShowSortedRows() {
  const int32_t column = sortColumn_;
  auto less = [column](const CustomizeCommandRow& a, const CustomizeCommandRow& b) {
    switch (column) {
      case 0:
        if (a.icon != b.icon) return a.icon < b.icon;
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
      case 2:
        return a.sortKey < b.sortKey;
      case 3:
        return std::strcmp(a.description.c_str(), b.description.c_str()) < 0;
      default:
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    }
  };
  if (descending_)
    std::stable_sort(rows_.begin(), rows_.end(), [&](const auto& a, const auto& b) { return less(b, a); });
  else
    std::stable_sort(rows_.begin(), rows_.end(), less);
  // The rows stay sorted even without a list pane, which lets the shortcut file be written from
  // them.
  if (!commandList_.GetList()) return;
  commandList_.DeleteAllItems();
  for (size_t i = 0; i < rows_.size(); ++i) {
    const CustomizeCommandRow& row = rows_[i];
    const int32_t r = commandList_.InsertItem(int32_t(i), "", -1);
    commandList_.SetItemText(r, 1, row.name.c_str());
    commandList_.SetItemText(r, 2, row.keys.c_str());
    commandList_.SetItemText(r, 3, row.description.c_str());
    commandList_.SetItemData(r, intptr_t(row.id));
  }
  // The refill has dropped the selection, so the description is emptied too.
  ShowDescription(-1);
}

int32_t CCustomizeWindow::SelectedCommandRow() const {
  // Positions count from 1; 0 is none.
  int32_t position = commandList_.GetFirstSelectedItemPosition();
  // The position is advanced by the call, which is why it is a variable of its own; the row
  // returned counts from 0.
  return position ? commandList_.GetNextSelectedItem(position) : -1;
}

void CCustomizeWindow::ShowDescription(int32_t row) {
  std::string text;
  if (row >= 0 && size_t(row) < rows_.size() && commands_) {
    const uint32_t id = rows_[size_t(row)].id;
    text = commands_->GetPrompt(id);
    const std::string more = commands_->GetTooltip(id);
    // The tool tip goes on a second line, unless it repeats the prompt. With an empty prompt it
    // stands alone, without a leading line break.
    if (!more.empty() && more != text) text += text.empty() ? more : "\n" + more;
  }
  if (AFXHost* field = Item(kCustDescriptionText)) field->SetWindowTextUTF8(text.c_str());
}

void CCustomizeWindow::EditShortcutsOfRow(int32_t row) {
  if (row < 0 || size_t(row) >= rows_.size() || !commands_) return;
  CustomizeCommandRow& r = rows_[size_t(row)];
  CEditShortcutsDialog dialog(r.name, r.id, this, commands_);
  // Any other result leaves the shortcuts as they were.
  if (dialog.DoModal() != 900) return;
  commands_->SetAccelerators(r.id, dialog.shortcuts);
  // The key index and the shown menus both derive from the accelerators, so they are refreshed
  // after the change and not before.
  commands_->BuildKeyIndex();
  if (WORKSPACE* workspace = AfxGetWorkspace(); workspace && workspace->GetShownMenuBar())
    commands_->ApplyAcceleratorsToMenus(workspace->GetShownMenuBar());
  // Another command may have lost the keystroke: every row again.
  for (CustomizeCommandRow& other : rows_) {
    SAcceleratorList keys;
    commands_->GetAccelerators(other.id, keys);
    other.keys.clear();
    for (int32_t i = 0; i < keys.count; ++i) {
      if (i) other.keys += ", ";
      other.keys += KeystrokeDisplayText(keys.slots[i]);
    }
    other.sortKey = keys.count ? keys.slots[0].PackedKey() : 0;
  }
  // Only the texts are replaced. The rows are not sorted again, even when the keystroke column
  // decides the order, so the edited row stays where it is.
  for (size_t i = 0; commandList_.GetList() && i < rows_.size(); ++i)
    commandList_.SetItemText(int32_t(i), 2, rows_[i].keys.c_str());
}

// Writes the rows now listed, in their present order, so category and filter limit what is
// exported. A line holds four tabbed fields: internal name, display name, description and
// shortcuts. ReadShortcutList uses the first and the last.
void CCustomizeWindow::WriteShortcutList(std::ostream& out) {
  if (!commands_) return;
  for (const CustomizeCommandRow& row : rows_) {
    CCommand* c = commands_->FindCommand(row.id);
    if (!c) continue;
    std::string keys;
    c->accelerators.Format(keys, " ", true);
    out << c->GetName() << '\t' << row.name << '\t' << row.description << '\t' << keys << '\n';
  }
}

void CCustomizeWindow::ReadShortcutList(std::istream& in, bool clearFirst) {
  if (!commands_) return;
  // Without clearing, commands that the file does not mention keep their shortcuts.
  if (clearFirst) commands_->ClearAllAccelerators(nullptr);
  std::string line;
  while (std::getline(in, line)) {
    // A line longer than the limit is read as far as the limit; the rest
    // of it is not a line of its own.
    if (line.size() > size_t(kShortcutLineLimit)) line.resize(size_t(kShortcutLineLimit));
    // Accepts files with CRLF line ends, where getline leaves the carriage return in the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = SplitFields(line, 4);
    // Three fields are enough: a line that lacks the fourth sets an empty list, which takes the
    // command's shortcuts away. Shorter lines and unknown names are skipped.
    if (fields.size() < 3) continue;
    const uint32_t id = commands_->FindCommandByName(fields[0].c_str());
    if (!id || !commands_->FindCommand(id)) continue;
    SAcceleratorList list;
    if (fields.size() > 3) list.Parse(fields[3].c_str());
    commands_->SetAccelerators(id, list);
  }
  // Rebuilt once after the loop instead of at each line, and then passed on to the menus and the
  // list.
  commands_->BuildKeyIndex();
  if (WORKSPACE* workspace = AfxGetWorkspace(); workspace && workspace->GetShownMenuBar())
    commands_->ApplyAcceleratorsToMenus(workspace->GetShownMenuBar());
  FillCommandList();
}

bool CCustomizeWindow::ExportShortcuts(const std::string& path, std::string* error) {
  std::ostringstream text;
  WriteShortcutList(text);
  // The text is complete in memory before the file is written. An empty string from the writer
  // means success; otherwise it holds the reason.
  const std::string why = vx::WriteFileAtomically(path, text.str());
  if (!why.empty() && error) *error = why;
  return why.empty();
}

bool CCustomizeWindow::ImportShortcuts(const std::string& path, bool clearFirst) {
  std::ifstream in;
  // A file that cannot be opened returns here, before clearFirst has removed anything.
  if (!vx::OpenUserStream(in, path, vx::kTextFileLimit)) return false;
  ReadShortcutList(in, clearFirst);
  return true;
}

void CCustomizeWindow::OnExportShortcuts() {
  CFramePanel panel(false, "txt", "Accelerators", 6, nullptr, this);
  panel.title = FrameText("IDSD_CUSTOMIZE_EXPORT");
  {
    // The inner block ends the normal window mode as soon as the panel closes, so customisation is
    // on again before the file is written or an error is shown.
    CCustomizationModeSaver normalWindows;
    if (panel.DoModal() != 900) return;
  }
  std::string error;
  if (!ExportShortcuts(panel.GetPathName(), &error))
    FrameMessage(this, FrameText("IDSD_CUSTOMIZE_EXPORT_FAILED"), error, "IDSD_OK", nullptr);
}

void CCustomizeWindow::OnImportShortcuts() {
  // Shift is read before the panel opens, so it counts as held at the click on the button, not
  // when the panel closes.
  const bool clearFirst = IsShiftKeyDown();
  CFramePanel panel(true, "txt", "", 6, nullptr, this);
  panel.title = FrameText("IDSD_CUSTOMIZE_IMPORT");
  {
    CCustomizationModeSaver normalWindows;
    if (panel.DoModal() != 900) return;
  }
  ImportShortcuts(panel.GetPathName(), clearFirst);
}

void CCustomizeWindow::OnPrintShortcuts() {
  CPMSupport job;
  {
    CCustomizationModeSaver normalWindows;
    if (job.PrintDialog(this) != 0) return;
  }
  PrintShortcuts(job.Settings());
}

OSStatus CCustomizeWindow::PrintShortcuts(const PMJobSettings& settings) {
  LCustomListCtrl* list = commandList_.GetList();
  if (!list) return kPMGeneralError;
  // The icon column hidden; command, keystroke and description share the
  // page 30, 20 and 50 per cent.
  const std::vector<uint32_t> widths{0, 30, 20, 50};
  return list->PrintList(settings, FrameText("VELTRAX CORVALE SHORTCUTS"), &widths);
}

void CCustomizeWindow::DragSelectedCommands(const SMouseDownEvent& event) {
  if (!commandDrags_) return;
  commandDrags_->dragged.clear();
  // GetNextSelectedItem moves the position on, and the loop ends when it reaches 0.
  for (int32_t position = commandList_.GetFirstSelectedItemPosition(); position;) {
    const int32_t row = commandList_.GetNextSelectedItem(position);
    if (row >= 0 && size_t(row) < rows_.size()) commandDrags_->dragged.push_back(rows_[size_t(row)].id);
  }
  if (commandDrags_->dragged.empty()) return;
  // Works on a copy of the event, whose place is converted from the list's port to global
  // coordinates for the drag.
  EventRecord record = event.macEvent ? *event.macEvent : EventRecord{};
  record.where = event.wherePort;
  commandList_.GetList()->PortToGlobalPoint(record.where);
  commandDrags_->StartDrag(record);
  commandDrags_->dragged.clear();
}

AFXMenuNode* CCustomizeWindow::NodeOfItem(HTREEITEM item) const {
  // A row's data is its node's index in treeNodes_ plus 1, which leaves 0 for a row without a
  // node. FillTreeBranch assigns it, and each FillTree numbers the rows anew.
  const uint32_t data = item ? item->GetData() : 0;
  return data && data <= treeNodes_.size() ? treeNodes_[data - 1] : nullptr;
}

bool CCustomizeWindow::DropPlaceAt(Point portPoint, AFXMenuNode** node, TreeDrop* position, Rect* row) const {
  LTreeControlTable* tree = menuTree_.GetTreePane();
  if (!tree) return false;
  // Only the height decides, so any horizontal place on a row counts. The top edge belongs to the
  // row and the bottom edge to the next one; below the last row there is no drop place. The
  // outputs are set only when true is returned.
  for (HTREEITEM item : tree->AllItems()) {
    Rect r{};
    if (!tree->GetItemRect(item, &r) || portPoint.v < r.top || portPoint.v >= r.bottom) continue;
    AFXMenuNode* at = NodeOfItem(item);
    if (!at) return false;
    *node = at;
    *position = TreeDropPosition(portPoint.v - r.top, r.bottom - r.top, CanHoldChildren(at));
    *row = r;
    return true;
  }
  return false;
}

bool CCustomizeWindow::DropCommandsAt(Point portPoint, const std::vector<uint32_t>& commands) {
  AFXMenuNode* node = nullptr;
  TreeDrop position = TreeDrop::kNone;
  Rect row{};
  return DropPlaceAt(portPoint, &node, &position, &row) && DropCommands(node, position, commands);
}

HTREEITEM CCustomizeWindow::ItemOfNode(const AFXMenuNode* node) const {
  // The reverse of NodeOfItem: the node's index plus 1 is looked for among the rows' data. A node
  // added since the last FillTree has no row yet and gives null.
  const auto it = std::find(treeNodes_.begin(), treeNodes_.end(), node);
  if (!node || it == treeNodes_.end() || !menuTree_.GetTreePane()) return nullptr;
  for (HTREEITEM item : menuTree_.GetTreePane()->AllItems())
    if (item->GetData() == uint32_t(it - treeNodes_.begin() + 1)) return item;
  return nullptr;
}

bool CCustomizeWindow::CanDragNode(const AFXMenuNode* node) const {
  if (!node) return false;
  // Items inside a menu can always be moved. Top-level ones move only with the first entry of the
  // menu pop-up chosen, and the first menu of the bar stays put.
  if (node->parent) return true;
  return menuItem_ == 0 && node != tree_;
}

void CCustomizeWindow::DragNode(AFXMenuNode* node, const SMouseDownEvent& event) {
  LTreeControlTable* tree = menuTree_.GetTreePane();
  HTREEITEM item = ItemOfNode(node);
  if (!treeDrops_ || !item || !CanDragNode(node)) return;
  SelectNode(node);
  // Rows travel by number and their nodes are looked up at the drop. The numbers hold until then
  // because nothing rebuilds the tree while the drag is tracked.
  treeDrops_->dragged = {item->GetData()};
  treeDrops_->row = Rect{};
  if (Rect r{}; tree->GetItemRect(item, &r)) {
    Point topLeft{r.top, r.left}, bottomRight{r.bottom, r.right};
    tree->PortToGlobalPoint(topLeft);
    tree->PortToGlobalPoint(bottomRight);
    // Point holds v before h, and Rect runs top, left, bottom, right. The converted corners give
    // the outline that GetGlobalFrame returns.
    treeDrops_->row = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  }
  EventRecord record = event.macEvent ? *event.macEvent : EventRecord{};
  record.where = event.wherePort;
  tree->PortToGlobalPoint(record.where);
  // The drop rebuilds the tree: nothing of it is touched afterwards.
  treeDrops_->StartDrag(record);
  // Tested again because OnDestroy releases the helper, which may have happened during the drag.
  if (treeDrops_) treeDrops_->dragged.clear();
}

bool CCustomizeWindow::MoveNodesAt(Point portPoint, const std::vector<uint32_t>& itemData) {
  AFXMenuNode* target = nullptr;
  TreeDrop position = TreeDrop::kNone;
  Rect row{};
  if (!DropPlaceAt(portPoint, &target, &position, &row)) return false;
  // The nodes first: moving one rebuilds the rows and renumbers them.
  std::vector<AFXMenuNode*> nodes;
  for (uint32_t data : itemData)
    if (data && data <= treeNodes_.size()) nodes.push_back(treeNodes_[data - 1]);
  bool moved = false;
  // Moving before a target puts each node directly in front of it, and moving into one appends, so
  // both keep the order by themselves. Only placing after needs the target to move along.
  for (AFXMenuNode* node : nodes) {
    if (!MoveNode(node, target, position)) continue;
    moved = true;
    // The next goes after this one, keeping their order.
    if (position == TreeDrop::kAfter) target = node;
  }
  return moved;
}

void CCustomizeWindow::TrackTreeDrag(Point portPoint) {
  LTreeControlTable* tree = menuTree_.GetTreePane();
  Rect frame{};
  if (!tree || !tree->CalcRevealedRect(frame)) return;
  // Within 10 pixels of the top or bottom edge the tree scrolls a row.
  const int32_t rowHeight = tree->GetRowHeight(1);
  // With rows 18 high and the frame from 100 to 300, a mouse at 105 scrolls by -18, one at 295 by
  // 18 and one at 200 not at all.
  const int32_t dv = portPoint.v < frame.top + 10 ? -rowHeight : portPoint.v >= frame.bottom - 10 ? rowHeight : 0;
  if (dv) {
    SPoint32 before, after;
    tree->GetScrollPosition(before);
    // The mark has to be erased where it was drawn, before scrolling carries its pixels elsewhere.
    HideDropMark();
    tree->ScrollPinnedImageBy(0, dv, true);
    tree->GetScrollPosition(after);
    // At either end of the tree nothing moves and the update is saved. Otherwise the rows are
    // redrawn first, so that the new mark is drawn over finished pixels.
    if (after.v != before.v) tree->UpdatePort();
  }
  AFXMenuNode* node = nullptr;
  TreeDrop position = TreeDrop::kNone;
  Rect row{};
  if (!DropPlaceAt(portPoint, &node, &position, &row)) {
    HideDropMark();
    return;
  }
  // Nothing is placed beside a top-level item.
  if (position != TreeDrop::kInto && !node->parent) position = TreeDrop::kNone;
  if (position == TreeDrop::kNone) {
    HideDropMark();
    return;
  }
  // An unchanged mark is left alone; erasing and redrawing it at each mouse move would make it
  // flicker.
  if (node == markNode_ && position == markPosition_ && std::memcmp(&row, &markRow_, sizeof row) == 0) return;
  HideDropMark();
  markNode_ = node;
  markPosition_ = position;
  markRow_ = row;
  DrawDropMark();
}

void CCustomizeWindow::HideDropMark() {
  if (markPosition_ == TreeDrop::kNone) return;
  // The second drawing erases the mark, so markNode_, markPosition_ and markRow_ still have to
  // describe the first one; they are reset afterwards. For the same reason this is called before
  // the rows change.
  DrawDropMark();
  markNode_ = nullptr;
  markPosition_ = TreeDrop::kNone;
}

void CCustomizeWindow::DrawDropMark() {
  LTreeControlTable* tree = menuTree_.GetTreePane();
  if (!tree || markPosition_ == TreeDrop::kNone || !tree->FocusDraw()) return;
  // XORed, so drawing it again erases it: a line 2 pixels above or below
  // the row from the item's text to the row's end, with 3-pixel ticks at
  // both ends; the row framed for into.
  PenMode(patXor);
  if (markPosition_ == TreeDrop::kInto) {
    PenSize(2, 2);
    FrameRect(&markRow_);
  } else {
    int32_t left = markRow_.left;
    // The line starts at the text, 16 pixels for each level and 16 more: an item at depth 1 starts
    // 32 pixels into the row.
    if (HTREEITEM item = ItemOfNode(markNode_)) left += int32_t(item->GetIndentDepth()) * 16 + 16;
    const int32_t v = markPosition_ == TreeDrop::kBefore ? markRow_.top - 2 : markRow_.bottom + 1;
    const int32_t right = markRow_.right - 1;
    MoveTo(left, v);
    LineTo(right, v);
    MoveTo(left, v - 3);
    LineTo(left, v + 3);
    MoveTo(right, v - 3);
    LineTo(right, v + 3);
  }
  // Puts the pen's mode and size back, so that later drawing in this port is not XORed.
  PenNormal();
  GrafPtr port;
  GetPort(&port);
  // Window ports are buffered, so without the flush the mark might show only after the mouse has
  // moved on.
  QDFlushPortBuffer(port, nullptr);
}

// Toolbars --------------------------------------------------------------------------------

void CCustomizeWindow::FillToolbarList() {
  toolbars_.clear();
  // Going through uint16_t keeps a number from 32768 up from being sign-extended: -1 becomes
  // 65535.
  for (const auto& entry : toolbarEntries_) toolbars_.push_back({entry->Name(), uint32_t(uint16_t(entry->number))});
  CToolbarManager* manager = AfxGetToolbarManager();
  // The highest number taken, from which AddUserToolbar counts on. With no user toolbar stored it
  // stays at kFirstUserToolbar, and the next one gets the number after that.
  highestUser_ = kFirstUserToolbar;
  // The whole range is tried, since deleting a toolbar may leave a gap in the numbers.
  for (uint32_t number = kFirstUserToolbar; manager && number <= kLastUserToolbar; ++number) {
    std::string title;
    if (!manager->GetStoredToolbarTitle(number, &title, false)) continue;
    toolbars_.push_back({title, number});
    highestUser_ = std::max(highestUser_, number);
  }
  if (!toolbarList_.GetList()) return;
  filling_ = true;
  // toolbarList_ and toolbars_ are filled in the same order, and later changes touch both, so a
  // list row serves as index into toolbars_.
  toolbarList_.ResetContent();
  for (size_t i = 0; i < toolbars_.size(); ++i) {
    toolbarList_.AddString(toolbars_[i].title.c_str());
    const bool open = manager && manager->FindToolbarObject(toolbars_[i].number, 0, nullptr);
    toolbarList_.SetCheck(int32_t(i), open ? 1 : 0);
  }
  filling_ = false;
  selectedToolbar_ = -1;
}

void CCustomizeWindow::ToggleToolbarEntry(int32_t index) {
  if (index < 0 || size_t(index) >= toolbars_.size()) return;
  ToolbarEntry& entry = toolbars_[size_t(index)];
  if (frame_) frame_->ToggleToolbar(entry.number);
  CToolbarManager* manager = AfxGetToolbarManager();
  CToolbarObject* bar = manager ? manager->FindToolbarObject(entry.number, 0, nullptr) : nullptr;
  if (bar && bar->GetContainer()) bar->title = entry.title;
  if (toolbarList_.GetList()) {
    filling_ = true;
    // The mark shows what the toggle achieved: a bar that did not open is unchecked again.
    toolbarList_.SetCheck(index, bar && bar->GetContainer() ? 1 : 0);
    filling_ = false;
  }
}

void CCustomizeWindow::SelectToolbarEntry(int32_t index) {
  // An index out of range, such as the -1 passed after a deletion, means that nothing is selected.
  selectedToolbar_ = index >= 0 && size_t(index) < toolbars_.size() ? index : -1;
  const bool user = selectedToolbar_ >= 0 && toolbars_[size_t(selectedToolbar_)].number >= kFirstUserToolbar &&
                    toolbars_[size_t(selectedToolbar_)].number <= kLastUserToolbar;
  if (AFXHost* field = Item(kCustNameField)) {
    field->SetWindowTextUTF8(selectedToolbar_ >= 0 ? toolbars_[size_t(selectedToolbar_)].title.c_str() : "");
    // Built-in toolbars show their title, but only user toolbars can be renamed.
    field->EnableWindow(user);
  }
  UpdateButtons();
}

bool CCustomizeWindow::AddUserToolbar() {
  CToolbarManager* manager = AfxGetToolbarManager();
  // Numbers are handed out upwards from highestUser_, so a gap further down does not help once the
  // last number is taken.
  if (!manager || highestUser_ >= kLastUserToolbar) return false;
  const uint32_t number = highestUser_ + 1;
  // Floating, 20 pixels into the free desktop, 30 by 30 to start with.
  Rect free{0, 0, 0, 0};
  manager->GetFreeDesktopRect(nullptr, &free, nullptr);
  const Rect place{int16_t(free.top + 20), int16_t(free.left + 20), int16_t(free.top + 50), int16_t(free.left + 50)};
  CToolbarView* view = manager->FindOrCreateDockView(nullptr, kDockFloating, true, &place);
  CToolbarObject* bar = manager->CreateToolbarObjectAt(view, 0, 0, number);
  // The flag is up only while SyncWindows runs and is down again before the bar's record is saved.
  bar->thirdFlag = true;
  bar->title = FrameText("IDS_NEW_TOOLBAR");
  manager->SyncWindows();
  bar->thirdFlag = false;
  bar->SaveToPrefs(false);
  highestUser_ = number;
  toolbars_.push_back({bar->title, number});
  if (toolbarList_.GetList()) {
    filling_ = true;
    toolbarList_.AddString(bar->title.c_str());
    toolbarList_.SetCheck(int32_t(toolbars_.size()) - 1, 1);
    filling_ = false;
  }
  UpdateButtons();
  return true;
}

void CCustomizeWindow::DeleteSelectedToolbar() {
  if (selectedToolbar_ < 0 || size_t(selectedToolbar_) >= toolbars_.size()) return;
  const uint32_t number = toolbars_[size_t(selectedToolbar_)].number;
  if (number < kFirstUserToolbar || number > kLastUserToolbar) return;
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager) return;
  if (CToolbarObject* bar = manager->FindToolbarObject(number, 0, nullptr); bar && bar->GetContainer())
    manager->CloseToolbar(bar, true);
  manager->DeleteStoredToolbar(number, false);
  // Lowered by one only when the highest was deleted. With toolbars 5, 6 and 7, deleting 6 makes
  // the next new one 8, while deleting 7 makes it 7 again.
  if (number == highestUser_) --highestUser_;
  toolbars_.erase(toolbars_.begin() + selectedToolbar_);
  if (toolbarList_.GetList()) toolbarList_.DeleteString(selectedToolbar_);
  SelectToolbarEntry(-1);
}

void CCustomizeWindow::RenameSelectedToolbar(const std::string& title) {
  if (selectedToolbar_ < 0 || size_t(selectedToolbar_) >= toolbars_.size()) return;
  ToolbarEntry& entry = toolbars_[size_t(selectedToolbar_)];
  if (entry.number < kFirstUserToolbar || entry.number > kLastUserToolbar) return;
  entry.title = title;
  CToolbarManager* manager = AfxGetToolbarManager();
  if (CToolbarObject* bar = manager ? manager->FindToolbarObject(entry.number, 0, nullptr) : nullptr) {
    bar->title = title;
    bar->SaveToPrefs(false);
    manager->SyncWindows();
  }
  if (toolbarList_.GetList()) {
    filling_ = true;
    // The row is replaced by deleting and inserting it, which would lose its check mark, so the
    // mark is read first and set again afterwards.
    const int32_t check = toolbarList_.GetCheck(selectedToolbar_);
    toolbarList_.DeleteString(selectedToolbar_);
    toolbarList_.InsertString(selectedToolbar_, title.c_str());
    toolbarList_.SetCheck(selectedToolbar_, check);
    toolbarList_.SetCurSel(selectedToolbar_);
    filling_ = false;
  }
}

// Menus -----------------------------------------------------------------------------------

void CCustomizeWindow::ClearTree() {
  while (tree_) {
    AFXMenuNode* node = tree_;
    // The next sibling is read before the node is deleted. groups_, current_ and treeNodes_ point
    // into the tree and are emptied together with it.
    tree_ = node->next;
    node->DeleteTree();
    delete node;
  }
  groups_.clear();
  current_ = nullptr;
  treeNodes_.clear();
}

AFXMenu* CCustomizeWindow::EditedMenu(int32_t menuID) const {
  auto it = edited_.find(menuID);
  return it == edited_.end() ? nullptr : it->second.get();
}

// Items 0 and 1 of the pop-up both show the main menu bar; item 2 is the first window menu, and
// item 3 gives windowMenus_[1]. An index beyond the entries falls back to the main bar. The
// present tree is deleted, so a caller that wants its edits stores them first.
void CCustomizeWindow::ShowMenu(int32_t popupItem) {
  ClearTree();
  menuItem_ = std::max(0, popupItem);
  shownMenu_ = menuItem_ < 2 || size_t(menuItem_ - 2) >= windowMenus_.size()
                   ? kMainMenuBarID
                   : int32_t(uint16_t(windowMenus_[size_t(menuItem_ - 2)]->number));
  // A version edited earlier in this window goes before the workspace's, so switching menus back
  // and forth keeps the changes.
  AFXMenu* menu = EditedMenu(shownMenu_);
  WORKSPACE* workspace = AfxGetWorkspace();
  if (!menu && workspace) menu = workspace->FindMenu(shownMenu_);
  tree_ = menu ? BuildMenuTree(menu) : nullptr;
  // The main menu bar's top-level items are groups even while empty.
  if (shownMenu_ == kMainMenuBarID)
    for (AFXMenuNode* n = tree_; n; n = n->next)
      if (!n->firstChild) groups_.insert(n);
  FillTree();
  SelectNode(nullptr);
}

void CCustomizeWindow::FillTreeBranch(AFXMenuNode* node, void* parentItem) {
  for (AFXMenuNode* n = node; n; n = n->next) {
    // Appended before the row is made, so the vector's size right after is the node's index plus
    // 1, the number stored as item data. Children follow their parent directly.
    treeNodes_.push_back(n);
    // An item with no text, command or children is shown as a separator as well, though its own
    // text remains empty.
    const char* text = IsSeparatorText(n->GetText()) || (!*n->GetText() && !n->command && !n->firstChild)
                           ? kSeparatorText
                           : n->GetText();
    HTREEITEM item =
        menuTree_.InsertItemText(text, parentItem ? static_cast<HTREEITEM>(parentItem) : TVI_ROOT, TVI_LAST);
    if (!item) continue;
    menuTree_.SetItemData(item, uint32_t(treeNodes_.size()));
    if (n->firstChild) FillTreeBranch(n->firstChild, item);
  }
}

void CCustomizeWindow::FillTree() {
  LTreeControlTable* tree = menuTree_.GetTreePane();
  if (!tree) {
    treeNodes_.clear();
    return;
  }
  // The groups open now are open again in the new rows.
  std::set<const AFXMenuNode*> expanded;
  // Has to run before treeNodes_ is cleared, since NodeOfItem reads it. Keep the pointers for
  // comparison only: after DeleteCurrentNode the old numbering still lists freed nodes.
  for (HTREEITEM item : tree->AllItems())
    if (item->IsExpanded())
      if (AFXMenuNode* node = NodeOfItem(item)) expanded.insert(node);
  treeNodes_.clear();
  filling_ = true;
  menuTree_.DeleteAllItems();
  FillTreeBranch(tree_, nullptr);
  for (HTREEITEM item : tree->AllItems())
    if (expanded.count(NodeOfItem(item)) && item->CanExpand()) item->Expand();
  filling_ = false;
}

void CCustomizeWindow::SelectNode(AFXMenuNode* node) {
  current_ = node;
  if (HTREEITEM item = ItemOfNode(node)) {
    filling_ = true;
    menuTree_.SelectItem(item);
    filling_ = false;
  }
  if (AFXHost* field = Item(kCustNameField)) {
    field->SetWindowTextUTF8(node ? node->GetText() : "");
    // The same rule by which CanDragNode lets a top-level item move. Names can be edited for those
    // and for items with a parent, except separators; without a node the field is disabled.
    const bool topLevelDrags = menuItem_ == 0 && node && !node->parent && node != tree_;
    const bool separator = node && IsSeparatorText(node->GetText()) && !node->firstChild;
    field->EnableWindow(node && !(!node->parent && !topLevelDrags) && !separator);
  }
  UpdateButtons();
}

// Answers for the selected toolbar in toolbar mode and for the selected menu item otherwise.
// Unlike CanDragNode it goes by the shown menu, so top-level items of the main bar can be deleted
// under both of its pop-up entries; the first menu cannot.
bool CCustomizeWindow::CanDeleteNode() const {
  if (mode_ == 1) {
    return selectedToolbar_ >= 0 && toolbars_[size_t(selectedToolbar_)].number >= kFirstUserToolbar &&
           toolbars_[size_t(selectedToolbar_)].number <= kLastUserToolbar;
  }
  if (!current_) return false;
  return current_->parent || (shownMenu_ == kMainMenuBarID && current_ != tree_);
}

bool CCustomizeWindow::CanAddSeparator() const { return mode_ == 0 && current_ && current_->parent; }

// Links a node that is in no list yet and keeps tree_ at the first top-level node. Without a
// target the node goes to the end of the top level, and kNone is treated as after.
void CCustomizeWindow::InsertNode(AFXMenuNode* node, AFXMenuNode* target, TreeDrop position) {
  if (!target) {
    // At the end of the top level.
    if (!tree_) {
      tree_ = node;
      return;
    }
    AFXMenuNode* last = tree_;
    while (last->next) last = last->next;
    last->InsertAfter(node);
    return;
  }
  switch (position) {
    case TreeDrop::kInto:
      target->AppendChild(node);
      // With a child the target is a group by itself; groups_ remembers only those that are empty.
      groups_.erase(target);
      return;
    case TreeDrop::kBefore:
      // The new node becomes the head of the top level when it goes in front of the old one.
      if (tree_ == target) tree_ = node;
      target->InsertBefore(node);
      return;
    case TreeDrop::kAfter:
    case TreeDrop::kNone:
      target->InsertAfter(node);
      return;
  }
}

void CCustomizeWindow::AddGroup() {
  auto* node = new AFXMenuNode(FrameText("IDS_NEW_GROUP").c_str(), 0);
  // Registered because an empty group has neither a command nor children to tell it apart from a
  // plain item.
  groups_.insert(node);
  InsertNode(node, current_, TreeDrop::kAfter);
  FillTree();
  // Selected after FillTree, because the node has no row before that.
  SelectNode(node);
}

void CCustomizeWindow::AddSeparator() {
  if (!CanAddSeparator()) return;
  auto* node = new AFXMenuNode("-", 0);
  InsertNode(node, current_, TreeDrop::kAfter);
  FillTree();
  SelectNode(node);
}

void CCustomizeWindow::DeleteCurrentNode() {
  if (!CanDeleteNode()) return;
  AFXMenuNode* node = current_;
  AFXMenuNode* parent = node->parent;
  // Chosen while the links still exist: of a, b and c, deleting b selects c and deleting c selects
  // b. An only child passes the selection to its parent.
  AFXMenuNode* next = node->next ? node->next : node->prev ? node->prev : parent;
  if (tree_ == node) tree_ = node->next;
  // Sub-items go with it; a parent left empty stays a group.
  std::vector<AFXMenuNode*> gone;
  for (AFXMenuNode* n = node->firstChild; n; n = n->next) gone.push_back(n);
  node->DeleteTree();
  groups_.erase(node);
  delete node;
  // Lets the emptied menu still take drops as a group.
  if (parent && !parent->firstChild) groups_.insert(parent);
  FillTree();
  SelectNode(next);
}

void CCustomizeWindow::RenameCurrentNode(const std::string& text) {
  if (!current_) return;
  current_->SetText(text.c_str());
  FillTree();
  // FillTree has replaced the rows, so the renamed node's new row is selected again.
  SelectNode(current_);
}

bool CCustomizeWindow::DropCommands(AFXMenuNode* target, TreeDrop position, const std::vector<uint32_t>& commands) {
  if (!target || position == TreeDrop::kNone || !commands_) return false;
  // Nothing goes beside a top-level item.
  if (position != TreeDrop::kInto && !target->parent) return false;
  if (position == TreeDrop::kInto && !CanHoldChildren(target)) return false;
  AFXMenuNode* after = nullptr;
  for (uint32_t id : commands) {
    std::string caption = commands_->GetDisplayName(id);
    auto* node = new AFXMenuNode(caption.c_str(), int32_t(id));
    // The first command goes where the drop says and the others follow it, so 1, 2 and 3 dropped
    // before t read 1, 2, 3, t.
    if (after)
      after->InsertAfter(node);
    else
      InsertNode(node, target, position);
    after = node;
  }
  FillTree();
  return true;
}

bool CCustomizeWindow::MoveNode(AFXMenuNode* node, AFXMenuNode* target, TreeDrop position) {
  if (!node || !target || position == TreeDrop::kNone) return false;
  // A node moved beside or into its own sub-item would be cut off from the tree in a loop.
  if (target == node || target->IsDescendantOf(node)) return false;
  if (position != TreeDrop::kInto && !target->parent) return false;
  if (position == TreeDrop::kInto && !CanHoldChildren(target)) return false;
  AFXMenuNode* oldParent = node->parent;
  // The head has to move on before Unlink takes the node out of its list of siblings.
  if (tree_ == node) tree_ = node->next;
  node->Unlink();
  if (oldParent && !oldParent->firstChild) groups_.insert(oldParent);
  InsertNode(node, target, position);
  FillTree();
  SelectNode(node);
  return true;
}

void CCustomizeWindow::StoreTree() {
  // 0 means that no menu has been shown yet. Otherwise the tree is turned into a menu bar that
  // replaces the one stored earlier under this ID; the workspace does not see it before OnOK.
  if (!shownMenu_) return;
  edited_[shownMenu_].reset(BuildMenuBar(shownMenu_, tree_));
}

// Mode, buttons, reset, OK ---------------------------------------------------------------

void CCustomizeWindow::SetMode(int32_t mode) {
  mode_ = mode == 1 ? 1 : 0;
  // Brings the pop-up in line when the mode was not chosen there.
  if (modes_.GetCurSel() != mode_) {
    filling_ = true;
    modes_.SetCurSel(mode_);
    filling_ = false;
  }
  const bool menus = mode_ == 0;
  if (LPane* tree = menuTree_.GetOuterPane()) menus ? tree->Show() : tree->Hide();
  if (LPane* list = toolbarList_.GetList()) menus ? list->Hide() : list->Show();
  ShowDlgItem(kCustMenuPopup, menus ? 5 : 0);
  ShowDlgItem(kCustSeparatorButton, menus ? 5 : 0);
  if (AFXHost* add = Item(kCustAddButton))
    add->SetWindowTextUTF8(FrameText(menus ? "IDSD_CUSTOMIZE_ADD_ITEM" : "IDSD_CUSTOMIZE_ADD_TOOLBAR").c_str());
  if (AFXHost* del = Item(kCustDeleteButton))
    del->SetWindowTextUTF8(FrameText(menus ? "IDSD_CUSTOMIZE_DEL_ITEM" : "IDSD_CUSTOMIZE_DEL_TOOLBAR").c_str());
  if (AFXHost* field = Item(kCustNameField)) {
    field->SetWindowTextUTF8("");
    field->EnableWindow(true);
  }
  UpdateButtons();
}

// Called after changes of mode, selection or toolbar count, which are what these three conditions
// depend on.
void CCustomizeWindow::UpdateButtons() {
  EnableDlgItem(kCustAddButton, mode_ == 0 || highestUser_ < kLastUserToolbar);
  EnableDlgItem(kCustDeleteButton, CanDeleteNode());
  EnableDlgItem(kCustSeparatorButton, CanAddSeparator());
}

void CCustomizeWindow::RemoveUserToolbarMenuItems() {
  WORKSPACE* workspace = AfxGetWorkspace();
  AFXPopup* popup = nullptr;
  int32_t index = 0;
  if (!workspace || !FindCommandItem(workspace->FindMenu(kMainMenuBarID), kUserToolbarAnchorCommand, &popup, &index))
    return;
  MenuRef menu = popup->GetMenu()->GetMacMenuH();
  // Runs backwards because deleting an item shifts those below it. With the anchor at 5 it looks
  // at items down to 7 and removes only those whose command lies in the user-toolbar range.
  for (int32_t i = CountMenuItems(menu); i >= index + 2; --i) {
    MenuCommand c = 0;
    GetMenuItemCommandID(menu, MenuItemIndex(i), &c);
    if (c >= kFirstUserToolbarCommand && c <= kLastUserToolbarCommand) popup->DeleteItem(i);
  }
}

void CCustomizeWindow::AddUserToolbarMenuItems() {
  WORKSPACE* workspace = AfxGetWorkspace();
  AFXPopup* popup = nullptr;
  int32_t index = 0;
  if (!workspace || !FindCommandItem(workspace->FindMenu(kMainMenuBarID), kUserToolbarAnchorCommand, &popup, &index))
    return;
  CToolbarManager* manager = AfxGetToolbarManager();
  // Commands are dealt out in list order and not taken from the toolbar numbers, so gaps in the
  // numbers leave none in the commands. Toolbars without a stored title are passed over.
  uint32_t command = kFirstUserToolbarCommand;
  int32_t at = index + 1;
  for (const ToolbarEntry& entry : toolbars_) {
    if (entry.number < kFirstUserToolbar || entry.number > kLastUserToolbar || command > kLastUserToolbarCommand)
      continue;
    std::string title;
    if (!manager || !manager->GetStoredToolbarTitle(entry.number, &title, false)) continue;
    popup->AppendItem(entry.title, command++, 0, at++, true);
  }
}

// Acts at once on the workspace's menus, the shortcuts and the stored toolbars, not on copies held
// until OK.
void CCustomizeWindow::Reset(bool ask) {
  if (ask) {
    const int answer = FrameMessage(this, FrameText("IDSD_CUSTOMIZE_RESET_MSG"), FrameText("IDSD_CUSTOMIZE_RESET_MSG1"),
                                    "IDS_YES", "IDS_NO");
    if (answer != 900) return;
  }
  // 1. The default workspace's menus.
  if (frame_) frame_->ResetWorkspaceMenus();
  // 2. The default shortcuts.
  if (commands_) commands_->ClearAllAccelerators(LoadDefaultShortcuts);
  // 3. The user toolbars go.
  CToolbarManager* manager = AfxGetToolbarManager();
  for (const ToolbarEntry& entry : toolbars_) {
    if (entry.number < kFirstUserToolbar || entry.number > kLastUserToolbar || !manager) continue;
    if (CToolbarObject* bar = manager->FindToolbarObject(entry.number, 0, nullptr); bar && bar->GetContainer())
      manager->CloseToolbar(bar, false);
  }
  // 4. Bars back to their records, the lists afresh.
  if (frame_) frame_->SendMessage(kMsgPanelCommand, 2048, 0);
  if (manager) manager->ResetUserToolbars();
  // Must come before ShowMenu(0), which would otherwise show the edited version again instead of
  // the default menu.
  edited_.clear();
  if (frame_) frame_->SwitchMainMenuBar();
  // The fresh menu bar may list user toolbars; as in OnInitDialog their items are taken out, and
  // OnOK puts the current ones in.
  RemoveUserToolbarMenuItems();
  filling_ = true;
  menus_.SetCurSel(0);
  filling_ = false;
  ShowMenu(0);
  FillCommandList();
  FillToolbarList();
  if (commands_) commands_->BuildKeyIndex();
  if (frame_) {
    frame_->SendMessage(kMsgPanelCommand, 2020, 0);
    frame_->SendMessage(kMsgPanelCommand, 2021, 0);
  }
}

void CCustomizeWindow::OnOK() {
  // 1. The edited menus replace the workspace's.
  StoreTree();
  // Only menu edits wait for OK; shortcuts and toolbars were changed as the user went along. The
  // stored menus are released from edited_ and handed to the frame, or deleted here when there is
  // none.
  std::vector<AFXMenu*> menus;
  for (auto& [id, menu] : edited_) menus.push_back(menu.release());
  edited_.clear();
  if (frame_)
    frame_->ReplaceWorkspaceMenus(std::move(menus));
  else
    for (AFXMenu* menu : menus) delete menu;
  // 2. The user toolbars' items in the View menu.
  AddUserToolbarMenuItems();
  // 3. Every listed bar's record.
  if (CToolbarManager* manager = AfxGetToolbarManager())
    for (const ToolbarEntry& entry : toolbars_)
      if (CToolbarObject* bar = manager->FindToolbarObject(entry.number, 0, nullptr)) bar->SaveToPrefs(false);
  // 4. The workspace file, with the menus and every shortcut.
  std::string error;
  // A failed save is reported, but the window still closes and the changes stay in force for this
  // run.
  if (frame_ && !frame_->SaveCurrentWorkspace(&error))
    FrameMessage(this, FrameText("IDSD_EXPORT_WORKSPACE_FAILED"), error, "IDSD_OK", nullptr);
  AFXDialog::OnOK();
}
