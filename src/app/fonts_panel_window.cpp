// The fonts panel's frame and the view that shows the tree of the open
// fonts.
#include "app/fonts_panel_window.h"

#include <string>

#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/macro_registry.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "platform/carbon/carbon_menus.h"

namespace {

// Notifications of the tree (the low half is its ID).
constexpr uint32_t kTreeSelectionChanged = 0xDE6D0000u;
constexpr uint32_t kTreeDoubleClick = 0xDFFC0000u;
constexpr uint32_t kTreeReturn = 0xDFFB0000u;
constexpr uint32_t kTreeControlKey = 0xDFFA0000u;
constexpr uint32_t kTreeRightClick = 0xDFF90000u;
// Control-F in the tree: Font Info.
constexpr WPARAM kFontInfoKey = 6;
// The panel command that says the macro lists were rebuilt.
constexpr WPARAM kMacroListsRebuilt = 2012;
// The frame's window number, also the key of its saved placement.
constexpr int32_t kFontsFrameNumber = 32979;
// Tree expand codes.
constexpr uint32_t kCollapse = 1, kExpand = 2;

}  // namespace

CFontsPanelView::CFontsPanelView(AFXHost* parent, CFontsDlg* fonts) : CPanelDlg(kTemplate, parent), fonts_(fonts) {}

int CFontsPanelView::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  tree_.SubclassDlgItem(kTreeID, this);
  macroButton_.SubclassDlgItem(kMacroButtonID, this);
  if (macroButton_.GetPane() && !macroButton_.GetMenuHandle()) {
    MenuRef menu = nullptr;
    CreateNewMenu(int16_t(kMacroButtonID), 0, &menu);
    macroButton_.SetMenuID(menu, true);
    ::ReleaseMenu(menu);
  }
  FillMacroButton();
  initialised = 1;
  Show();
  return 1;
}

FONTSTREEITEM* CFontsPanelView::ItemOf(HTREEITEM item) const {
  const uint32_t data = item ? tree_.GetItemData(item) : 0;
  return data > 0 && data <= shown_.size() ? const_cast<FONTSTREEITEM*>(shown_[data - 1]) : nullptr;
}

std::vector<HTREEITEM> CFontsPanelView::ChildrenOf(HTREEITEM parent) const {
  std::vector<HTREEITEM> children;
  const LTreeControlTable* table = tree_.GetTreePane();
  if (!table) return children;
  for (LOutlineItem* item : parent ? parent->GetSubItems() : table->GetFirstLevelItems())
    if (auto* child = dynamic_cast<LTreeControlItem*>(item)) children.push_back(child);
  return children;
}

// Groups are known by their text, fonts by their index, windows by the
// window.
bool CFontsPanelView::SameItem(HTREEITEM shown, const FONTSTREEITEM& item) const {
  const auto at = keys_.find(shown);
  if (at == keys_.end() || at->second.level != item.level) return false;
  return item.level == FONTSTREEITEM::kGroup ? at->second.text == item.text : at->second.data == item.data;
}

void CFontsPanelView::Sync(const std::vector<std::unique_ptr<FONTSTREEITEM>>& items, HTREEITEM parent) {
  // The tree items already there stay where they still stand in the
  // model's order; the others go, the missing ones come in place.
  const std::vector<HTREEITEM> existing = ChildrenOf(parent);
  std::vector<bool> kept(existing.size(), false);
  size_t cursor = 0;
  HTREEITEM previous = TVI_FIRST;
  for (const auto& item : items) {
    HTREEITEM shown = nullptr;
    for (size_t j = cursor; j < existing.size() && !shown; ++j) {
      if (!SameItem(existing[j], *item)) continue;
      shown = existing[j];
      kept[j] = true;
      cursor = j + 1;
    }
    const bool added = shown == nullptr;
    if (added) {
      shown = tree_.InsertItemText(item->text.c_str(), parent ? parent : TVI_ROOT, previous);
      if (!shown) continue;
      keys_[shown] = {item->level, item->data, item->text};
    } else if (keys_[shown].text != item->text) {
      tree_.SetItemText(shown, item->text.c_str());
      keys_[shown].text = item->text;
    }
    shown_.push_back(item.get());
    tree_.SetItemData(shown, uint32_t(shown_.size()));
    Sync(item->children, shown);
    // New groups stand open, new fonts as the model remembers them; the
    // items already shown keep what the person made of them.
    if (added) tree_.Expand(shown, item->level == FONTSTREEITEM::kGroup || item->expanded ? kExpand : kCollapse);
    if (item.get() == fonts_->selected) selectedItem_ = shown;
    previous = shown;
  }
  for (size_t j = 0; j < existing.size(); ++j) {
    if (kept[j]) continue;
    Forget(existing[j]);
    tree_.DeleteItem(existing[j]);
  }
}

void CFontsPanelView::Forget(HTREEITEM item) {
  for (HTREEITEM child : ChildrenOf(item)) Forget(child);
  keys_.erase(item);
}

void CFontsPanelView::Show() {
  if (!initialised || !tree_.GetTreePane()) return;
  showing_ = true;
  shown_.clear();
  selectedItem_ = nullptr;
  Sync(fonts_->Roots(), nullptr);
  // The selected item is shown: its font stands open.
  if (selectedItem_) {
    for (HTREEITEM p = tree_.GetParentItem(selectedItem_); p; p = tree_.GetParentItem(p)) tree_.Expand(p, kExpand);
    tree_.SelectItem(selectedItem_);
    tree_.EnsureVisible(selectedItem_);
  }
  SetDlgItemText(kTotalID, fonts_->totalText.c_str());
  showing_ = false;
}

void CFontsPanelView::FillMacroButton() {
  if (!macroButton_.GetPane()) return;
  macroButton_.DeleteAllItems();
  EventMacroTable* table = AfxGetMacroTable();
  for (int32_t n = 0;; ++n) {
    const int32_t record = FindNthRecordWithKey(table, kFontsPanelMacroKey, n);
    if (record < 0) break;
    macroButton_.AppendMenu(0, n, table->records[size_t(record)]->title);
  }
  macroButton_.EnableWindow(macroButton_.GetItemCount() > 0);
}

bool CFontsPanelView::RunCommand(uint32_t command) {
  if (command == ID_FONTS_MACRO) {
    // The item chosen in the macro button.
    const int32_t item = macroButton_.GetPane() ? macroButton_.GetPane()->GetValue() : 0;
    if (item >= 1) fonts_->RunPanelMacro(item - 1);
    return true;
  }
  if (!fonts_->OnCommand(command)) return false;
  // The panel may be gone when its command closed the program's fonts.
  if (AfxIsLiveHost(this)) Show();
  return true;
}

void CFontsPanelView::ShowContextMenu(const TREECLICK& click) {
  // A row: it becomes the selection and the list's menu opens; elsewhere
  // the menu of the tree's grouping.
  if (click.item) {
    tree_.SelectItem(click.item);
    TakeSelection();
  }
  ShowWorkspaceContextMenu(click.item ? IDR_CONTEXT_FONTSLIST : IDR_CONTEXT_FONTS_VIEW, click.global, this);
}

void CFontsPanelView::TakeSelection() {
  if (showing_) return;
  fonts_->selected = ItemOf(tree_.GetSelectedItem());
}

LRESULT CFontsPanelView::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const uint32_t kind = message & 0xF0000000u;
  const uint32_t command = message & 0xFFFFu;
  if (kind == kMsgCommand &&
      (CFontsDlg::IsPanelCommand(command) || (command >= kFirstFontsMacroCommand && command <= kLastFontsMacroCommand)))
    return RunCommand(command) ? 1 : 0;
  if ((kind == kMsgCommandState || kind == kMsgStateHandler) && CFontsDlg::IsPanelCommand(command)) {
    int check = -1;
    const int enabled = fonts_->CommandState(command, &check);
    if (auto* ui = reinterpret_cast<CCmdUI*>(lParam)) {
      ui->Enable(enabled > 0);
      if (check >= 0) ui->SetCheck(check);
    }
    return 1;
  }
  switch (message) {
    case kMsgControlNotify | uint32_t(kMacroButtonID):
      return RunCommand(ID_FONTS_MACRO) ? 1 : 0;
    case kMsgPanelCommand:
      if (wParam != kMacroListsRebuilt) return CPanelDlg::WindowProc(message, wParam, lParam);
      FillMacroButton();
      return 1;
    case kTreeControlKey | kTreeID:
      if (wParam != kFontInfoKey) return 0;
      TakeSelection();
      RunCommand(ID_FONTS_FONTINFO);
      return 1;
    case kTreeSelectionChanged | kTreeID:
      TakeSelection();
      return 1;
    case kTreeRightClick | kTreeID:
      if (const auto* click = reinterpret_cast<const TREECLICK*>(lParam)) ShowContextMenu(*click);
      return 1;
    case kTreeDoubleClick | kTreeID:
    case kTreeReturn | kTreeID:
      TakeSelection();
      fonts_->ActivateSelection();
      return 1;
    default:
      return CPanelDlg::WindowProc(message, wParam, lParam);
  }
}

// ---- The frame -------------------------------------------------------------------------

CFontsFrame::CFontsFrame(FMAIN* frame) : AFXMiniGluedWindow(frame), fonts(frame) {}

CFontsFrame::~CFontsFrame() {
  delete panel;
  panel = nullptr;
}

int CFontsFrame::OnCreate(LPARAM lParam) {
  if (AFXMiniGluedWindow::OnCreate(lParam) < 0) return -1;
  panel = new CFontsPanelView(this, &fonts);
  if (!EmbedPanelPage(panel, CFontsPanelView::kTemplate, this)) {
    panel = nullptr;
    return -1;
  }
  SendMessage(WM_SIZE, 0, 0);
  return 0;
}

void CFontsFrame::Refresh(AFXHost* active) {
  fonts.Rebuild();
  OPENFONTLIST& list = TheFontList();
  fonts.SelectFontItem(list.Count() > 0 ? list.current : -1);
  for (const auto& group : fonts.Roots())
    for (const auto& font : group->children)
      for (const auto& window : font->children)
        if (active && window->data == reinterpret_cast<intptr_t>(active)) fonts.selected = window.get();
  if (panel) panel->Show();
}

LRESULT CFontsFrame::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The panel's commands, their states and the program's panel commands
  // are the panel's.
  const uint32_t kind = message & 0xF0000000u;
  const uint32_t command = message & 0xFFFFu;
  const bool panelCommand =
      CFontsDlg::IsPanelCommand(command) ||
      (kind == kMsgCommand && command >= kFirstFontsMacroCommand && command <= kLastFontsMacroCommand);
  if (panel && (((kind == kMsgCommand || kind == kMsgCommandState || kind == kMsgStateHandler) && panelCommand) ||
                message == kMsgPanelCommand || message == WM_COMMAND)) {
    if (message == WM_COMMAND) {
      // The main frame offers a command the panel may take.
      if (!CFontsDlg::IsPanelCommand(uint32_t(wParam))) return 0;
      return panel->SendMessage(kMsgCommand | uint32_t(wParam), 0, lParam);
    }
    return panel->SendMessage(message, wParam, lParam);
  }
  if (message != WM_SIZE) return AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
  const LRESULT r = AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
  // The panel fills the frame below a 4-pixel margin; the tree fills the
  // panel above the total line, which keeps its height 3 pixels above the
  // bottom.
  if (!panel) return r;
  Rect client{};
  GetClientRect(&client);
  const int16_t width = int16_t(client.right - client.left), height = int16_t(client.bottom - client.top - 4);
  panel->MoveWindow(Rect{int16_t(client.top + 4), client.left, client.bottom, client.right});
  AFXHost* total = panel->GetDlgItem(CFontsPanelView::kTotalID);
  Rect line{};
  if (total) total->GetWindowRect(&line);
  const int16_t lineHeight = int16_t(total ? line.bottom - line.top : 0);
  const int16_t lineTop = int16_t(height - 3 - lineHeight);
  if (total) total->MoveWindow(Rect{lineTop, 4, int16_t(height - 3), width});
  // The macro button spans the top; the tree lies between it and the
  // total line.
  int16_t treeTop = 2;
  if (AFXHost* macros = panel->GetDlgItem(CFontsPanelView::kMacroButtonID)) {
    macros->MoveWindow(Rect{2, 2, 22, int16_t(width - 2)});
    treeTop = 26;
  }
  if (LPane* tree = panel->Tree().GetOuterPane()) {
    tree->PlaceInSuperImageAt(2, treeTop, false);
    tree->ResizeFrameTo(int16_t(width - 4), int16_t(lineTop - 2 - treeTop), false);
  }
  Invalidate();
  return r;
}

CFontsFrame* MakeFontsFrame(FMAIN* frame) {
  if (!frame) return nullptr;
  auto* fonts = new CFontsFrame(frame);
  const std::string title = FrameText("IDS_FONTS_CAPTION");
  if (!fonts->CreateAtSavedPlace(title.c_str(), 0, 240, 320, frame, kFontsFrameNumber) || !fonts->panel) {
    if (AfxIsLiveHost(fonts))
      fonts->DestroyWindow();
    else
      delete fonts;
    return nullptr;
  }
  fonts->ShowWindow(0);
  return fonts;
}
