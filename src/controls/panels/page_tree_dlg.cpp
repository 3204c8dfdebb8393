// The frame of a dialog of pages and the base of its pages.
#include "controls/panels/page_tree_dlg.h"

#include "controls/panels/page_keys.h"
#include "framework/afx_host.h"
#include "platform/kit/l_view.h"
#include "platform/kit/tables/l_multi_panel_view.h"

namespace {

constexpr int32_t kPrevPageButton = 1950, kNextPageButton = 1949, kApplyButton = 3;
constexpr int32_t kPageTitle = 1483, kPageFrame = 1921, kPageTree = 1920;
constexpr uint32_t kTreeSelectionChanged = 0xDE6D0000u;

}  // namespace

// Pages ----------------------------------------------------------------------

CTreePage::CTreePage(int32_t templateId, AFXHost* parent) : CPanelDlg(templateId, parent) {}

int CTreePage::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  LoadPage();
  UpdateData(false);
  return 1;
}

int CTreePage::UpdateData(bool save) { return GetPane() ? CPanelDlg::UpdateData(save) : 1; }

int CTreePage::PreTranslateMessage(MSG_RECORD* record) {
  if (const int32_t step = PageStepKey(record); step && GetParent()) {
    GetParent()->PostMessage(kMsgControlNotify | uint32_t(step < 0 ? kPrevPageButton : kNextPageButton), 0, 0);
    return 1;
  }
  return CPanelDlg::PreTranslateMessage(record);
}

void CTreePage::OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) {
  if (keyCode == 36 || keyCode == 76) return OnOK();
  if (keyCode == 53) return OnCancel();
  CPanelDlg::OnKeyDown(keyCode, repeat, modifiers);
}

void CTreePage::OnOK() {
  if (GetParent()) GetParent()->SendMessage(kMsgControlNotify | 900u, 0, 0);
}

void CTreePage::OnCancel() {
  if (GetParent()) GetParent()->SendMessage(kMsgControlNotify | 901u, 0, 0);
}

// The dialog -----------------------------------------------------------------

CPageTreeDlg::CPageTreeDlg(int32_t templateId, AFXHost* parent, int32_t& currentPage, std::vector<uint8_t>& expanded)
    : AFXDialog(templateId, parent), currentPage_(currentPage), expanded_(expanded) {}

CPageTreeDlg::~CPageTreeDlg() {
  for (CTreePage* page : pages) delete page;
}

CTreePage* CPageTreeDlg::PageAt(int32_t position) const {
  return position >= 0 && position < PageCount() ? pages[size_t(position)] : nullptr;
}

void CPageTreeDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kPageTree, pageTree_);
    bound_ = true;
  }
  DDX_Text(dx, kPageTitle, pageTitle);
}

void CPageTreeDlg::AddPage(CTreePage* page, const std::string& text) {
  const char level = text.empty() ? '0' : text[0];
  HTREEITEM parent = TVI_ROOT;
  if (level == '1')
    parent = lastTop_;
  else if (level != '0')
    parent = lastGroup_ ? lastGroup_ : lastTop_;
  HTREEITEM item = pageTree_.InsertItemText(text.empty() ? "" : text.c_str() + 1, parent, TVI_LAST);
  if (level == '0') {
    lastTop_ = item;
    lastGroup_ = nullptr;
  } else if (level == '1') {
    lastGroup_ = item;
  }
  pageTree_.SetItemData(item, uint32_t(PageCount()));
  pages.push_back(page);
  pageItems.push_back(item);
  titles_.push_back(text.empty() ? "" : text.substr(1));
}

void CPageTreeDlg::RemoveLastPage() {
  if (pages.empty()) return;
  delete pages.back();
  pages.pop_back();
  pageTree_.DeleteItem(pageItems.back());
  pageItems.pop_back();
  titles_.pop_back();
}

void CPageTreeDlg::OpenShownPage() {
  if (currentPage_ >= PageCount()) currentPage_ = 0;
  ShowPage(currentPage_);
  if (currentPage_ >= 0 && currentPage_ < PageCount()) SelectRow(currentPage_);
  for (size_t k = 0; k < pageItems.size() && k < expanded_.size(); ++k)
    if (expanded_[k]) pageTree_.Expand(pageItems[k], 2);
}

void CPageTreeDlg::KeepOpenGroups() {
  // Every row is a page's, added in the tree's order.
  expanded_.assign(pageItems.size(), 0);
  for (size_t k = 0; k < pageItems.size(); ++k) expanded_[k] = pageItems[k] && pageItems[k]->IsExpanded() ? 1 : 0;
}

void CPageTreeDlg::SelectRow(int32_t position) {
  selecting_ = true;
  // The tree opens the groups that hold the row and scrolls it into view.
  pageTree_.SelectItem(pageItems[size_t(position)]);
  selecting_ = false;
}

void CPageTreeDlg::ShowPage(int32_t position) {
  CTreePage* page = PageAt(position);
  auto* panels = dynamic_cast<LMultiPanelView*>(FindChildPane(kPageFrame));
  if (!page) {
    // A position without a page: an empty page area with no title.
    pageTitle = "";
    if (panels)
      for (uint32_t i = 1; i <= panels->CountPanels(); ++i)
        if (LView* view = panels->GetPanel(i)) view->Hide();
  } else {
    if (!page->panelIndex) {
      // Made inside the page frame, the window's controls report to the
      // page (its buttons reach it without more).
      page->CreateFromResource(page->templateId, this, true, kPageFrame);
      page->SendMessage(WM_INITDIALOG, 0, 0);
      if (panels)
        if (auto* view = dynamic_cast<LView*>(page->GetPane())) {
          panels->AddPanel(view);
          page->panelIndex = panels->CountPanels();
        }
    } else {
      page->LoadPage();
      page->UpdateData(false);
    }
    if (panels && page->panelIndex) panels->SwitchToPanel(page->panelIndex);
    if (LPane* pane = page->GetPane()) {
      pane->Enable();
      pane->Show();
    }
    pageTitle = titles_[size_t(position)].c_str();
  }
  UpdateData(false);
}

int CPageTreeDlg::LeavePage() {
  CTreePage* page = PageAt(currentPage_);
  if (!page || !page->panelIndex) return 1;
  if (!page->UpdateData(true)) return 0;
  page->StorePage();
  page->OnLeavePage();
  if (LPane* pane = page->GetPane()) pane->Hide();
  return 1;
}

int CPageTreeDlg::CommitShownPage(bool storeRefused) {
  CTreePage* page = PageAt(currentPage_);
  if (!page || !page->panelIndex) return 1;
  const int accepted = page->UpdateData(true);
  if (accepted || storeRefused) page->StorePage();
  return accepted;
}

void CPageTreeDlg::ReloadShownPages() {
  for (CTreePage* page : pages)
    if (page && page->panelIndex) {
      page->LoadPage();
      page->UpdateData(false);
    }
}

bool CPageTreeDlg::GoToPage(int32_t position) {
  if (position < 0 || position >= PageCount()) return false;
  if (position == currentPage_) return true;
  if (!LeavePage()) {
    // The shown page stays, and so does its row.
    if (currentPage_ >= 0 && currentPage_ < PageCount()) SelectRow(currentPage_);
    return false;
  }
  currentPage_ = position;
  SelectRow(position);
  ShowPage(position);
  return true;
}

void CPageTreeDlg::OnPageTreeSelChanged() {
  if (selecting_) return;
  HTREEITEM item = pageTree_.GetSelectedItem();
  if (!item) return;
  GoToPage(int32_t(pageTree_.GetItemData(item)));
}

void CPageTreeDlg::StepPage(int32_t step) {
  const int32_t count = PageCount();
  if (count == 0) return;
  HTREEITEM item = pageTree_.GetSelectedItem();
  const int32_t from = item ? int32_t(pageTree_.GetItemData(item)) : currentPage_;
  if (from < 0 || from >= count) return;
  // Steps wrap around at both ends.
  GoToPage((from + step + count) % count);
}

void CPageTreeDlg::NextPage() { StepPage(1); }
void CPageTreeDlg::PreviousPage() { StepPage(-1); }

int CPageTreeDlg::PreTranslateMessage(MSG_RECORD* record) {
  if (const int32_t step = PageStepKey(record)) {
    step < 0 ? PreviousPage() : NextPage();
    return 1;
  }
  return AFXDialog::PreTranslateMessage(record);
}

LRESULT CPageTreeDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kNextPageButton):
      NextPage();
      return 1;
    case kMsgControlNotify | uint32_t(kPrevPageButton):
      PreviousPage();
      return 1;
    case kMsgControlNotify | uint32_t(kApplyButton):
      OnApply();
      return 1;
    case kTreeSelectionChanged | uint32_t(kPageTree):
      OnPageTreeSelChanged();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
