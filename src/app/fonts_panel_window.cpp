// The fonts panel's frame and the view that shows the tree of the open
// fonts.
#include "app/fonts_panel_window.h"

#include <string>

#include "app/fmain.h"
#include "app/frame_messages.h"
#include "formats/fontlist/open_font_list.h"

namespace {

// Notifications of the tree (the low half is its ID).
constexpr uint32_t kTreeSelectionChanged = 0xDE6D0000u;
constexpr uint32_t kTreeDoubleClick = 0xDFFC0000u;
constexpr uint32_t kTreeReturn = 0xDFFB0000u;
// The frame's window number, also the key of its saved placement.
constexpr int32_t kFontsFrameNumber = 32979;
// Tree expand codes.
constexpr uint32_t kCollapse = 1, kExpand = 2;

}  // namespace

CFontsPanelView::CFontsPanelView(AFXHost* parent, CFontsDlg* fonts) : CPanelDlg(kTemplate, parent), fonts_(fonts) {}

int CFontsPanelView::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  tree_.SubclassDlgItem(kTreeID, this);
  initialised = 1;
  Show();
  return 1;
}

FONTSTREEITEM* CFontsPanelView::ItemOf(HTREEITEM item) const {
  const uint32_t data = item ? tree_.GetItemData(item) : 0;
  return data > 0 && data <= shown_.size() ? const_cast<FONTSTREEITEM*>(shown_[data - 1]) : nullptr;
}

void CFontsPanelView::Add(const FONTSTREEITEM& item, HTREEITEM parent) {
  HTREEITEM added = tree_.InsertItemText(item.text.c_str(), parent ? parent : TVI_ROOT, TVI_LAST);
  if (!added) return;
  shown_.push_back(&item);
  tree_.SetItemData(added, uint32_t(shown_.size()));
  for (const auto& child : item.children) Add(*child, added);
  // Groups stand open; fonts as the model remembers them.
  tree_.Expand(added, item.level == FONTSTREEITEM::kGroup || item.expanded ? kExpand : kCollapse);
  if (&item == fonts_->selected) selectedItem_ = added;
}

void CFontsPanelView::Show() {
  if (!initialised || !tree_.GetTreePane()) return;
  showing_ = true;
  tree_.DeleteAllItems();
  shown_.clear();
  selectedItem_ = nullptr;
  for (const auto& group : fonts_->Roots()) Add(*group, nullptr);
  // The selected item is shown: its font stands open.
  if (selectedItem_) {
    for (HTREEITEM p = tree_.GetParentItem(selectedItem_); p; p = tree_.GetParentItem(p)) tree_.Expand(p, kExpand);
    tree_.SelectItem(selectedItem_);
    tree_.EnsureVisible(selectedItem_);
  }
  SetDlgItemText(kTotalID, fonts_->totalText.c_str());
  showing_ = false;
}

void CFontsPanelView::TakeSelection() {
  if (showing_) return;
  fonts_->selected = ItemOf(tree_.GetSelectedItem());
}

LRESULT CFontsPanelView::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kTreeSelectionChanged | kTreeID:
      TakeSelection();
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
  if (LPane* tree = panel->Tree().GetOuterPane()) {
    tree->PlaceInSuperImageAt(2, 2, false);
    tree->ResizeFrameTo(int16_t(width - 4), int16_t(lineTop - 2), false);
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
