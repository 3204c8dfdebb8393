// Property sheets and pages, the icon table, the local toolbar dialog and
// opening a document with an application.
#include "controls/panels/property_sheet.h"

#include <glob.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "platform/kit/controls.h"
#include "platform/kit/tables/l_multi_panel_view.h"
#include "platform/qd/shapes.h"

extern char** environ;

// Pages ------------------------------------------------------------------------

CPropertyPage::CPropertyPage(int32_t templateId, AFXHost* parent) : AFXDialog(templateId, parent) {}

bool CPropertyPage::ApplyAllPages() {
  if (!sheet) return true;
  sheet->ApplyAll();
  return true;
}

void CPropertyPage::RefreshAllPages() {
  if (sheet) sheet->RefreshAll();
}

void CPropertyPage::SetModified(bool modified) {
  modified_ = modified;
  if (sheet) sheet->SetModified(modified);
}

int CPropertyPage::UpdateData(bool save) {
  const int result = AFXDialog::UpdateData(save);
  if (save && result) SetModified(true);
  return result;
}

int CPropertyPage::OnInitDialog() {
  const int result = AFXDialog::OnInitDialog();
  if (caption.empty()) caption = GetWindowText().ToStdString();
  return result;
}

void CPropertyPage::OnOK() {
  if (sheet)
    sheet->OnOK();
  else
    AFXDialog::OnOK();
}

void CPropertyPage::OnCancel() {
  if (sheet)
    sheet->OnCancel();
  else
    AFXDialog::OnCancel();
}

// Sheets -------------------------------------------------------------------------

CPropertySheet::CPropertySheet(int32_t templateId, const char* caption, AFXHost* parent, int32_t firstPage)
    : AFXDialog(templateId, parent), caption_(caption ? caption : ""), firstPage_(firstPage) {}

CPropertyPage* CPropertySheet::GetPage(int32_t index) const {
  return index >= 1 && index <= GetPageCount() ? pages_[size_t(index) - 1] : nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->sheet = this;
  pages_.push_back(page);
  if (open_) BuildPage(page);
}

void CPropertySheet::BuildPage(CPropertyPage* page) {
  page->CreateFromResource(page->templateId, this, true, kPagePanel);
  page->SendMessage(WM_INITDIALOG, 0, 0);
  if (auto* panels = dynamic_cast<LMultiPanelView*>(FindChildPane(kPagePanel)))
    if (auto* view = dynamic_cast<LView*>(page->GetPane())) panels->AddPanel(view);
  if (auto* popup = dynamic_cast<LPopupButton*>(FindChildPane(kPagePopup))) {
    MenuRef menu = popup->GetMacMenuH();
    if (!IsValidMenu(menu)) {
      CreateNewMenu(0, 0, &menu);
      popup->SetMacMenuH(menu);
      ReleaseMenu(menu);
    }
    AppendMenuItemText(menu, page->caption, 0, 0, nullptr);
    popup->SetMacMenuH(menu);
  }
}

int CPropertySheet::OnInitDialog() {
  const int result = AFXDialog::OnInitDialog();
  // Return presses OK, not the first button of the layout (previous).
  SetButtonRole(1, 900);
  SetWindowText(caption_.c_str());
  if (auto* popup = dynamic_cast<LPopupButton*>(FindChildPane(kPagePopup))) {
    MenuRef menu = popup->GetMacMenuH();
    if (IsValidMenu(menu)) DeleteMenuItems(menu, 1, CountMenuItems(menu));
  }
  int32_t first = firstPage_ < 1 ? 1 : std::min(firstPage_, GetPageCount());
  for (CPropertyPage* page : pages_) BuildPage(page);
  open_ = true;
  current_ = 0;
  SetModified(false);
  if (first >= 1) SetActivePage(first);
  return result;
}

bool CPropertySheet::SetActivePage(int32_t index) {
  if (GetPageCount() == 0) return false;
  index = std::clamp(index, 1, GetPageCount());
  if (index == current_) return false;
  if (!open_) {
    firstPage_ = index;
    return true;
  }
  auto* panels = dynamic_cast<LMultiPanelView*>(FindChildPane(kPagePanel));
  if (CPropertyPage* old = GetPage(current_)) old->OnKillActive();
  current_ = index;
  CPropertyPage* page = GetPage(index);
  if (panels) panels->SwitchToPanel(uint32_t(index));
  if (LPane* pane = page->GetPane()) {
    pane->Enable();
    pane->Show();
  }
  page->OnSetActive();
  OnPageChanged(index);
  page->SetFocus();
  EnableDlgItem(kPrevious, index >= 2);
  EnableDlgItem(kNext, index < GetPageCount());
  for (int32_t id : {kPrevious, kNext, kPagePopup})
    if (LPane* p = FindChildPane(id)) p->Refresh();
  if (auto* popup = dynamic_cast<LControl*>(FindChildPane(kPagePopup))) {
    popup->StopBroadcasting();
    popup->SetValue(index);
    popup->StartBroadcasting();
  }
  return true;
}

void CPropertySheet::ApplyAll() {
  for (CPropertyPage* page : pages_) {
    page->UpdateData(true);
    page->OnApply();
  }
}

void CPropertySheet::RefreshAll() {
  for (CPropertyPage* page : pages_) {
    page->OnRefresh();
    page->UpdateData(false);
    page->SetModified(false);
  }
  SetModified(false);
}

void CPropertySheet::SetModified(bool modified) {
  modified_ = modified;
  EnableDlgItem(kApply, modified);
}

void CPropertySheet::OnOK() {
  ApplyAll();
  AFXDialog::OnOK();
}

void CPropertySheet::OnDestroy() {
  for (CPropertyPage* page : pages_) page->Detach();
  open_ = false;
  AFXDialog::OnDestroy();
}

LRESULT CPropertySheet::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + uint32_t(kPagePopup):
      UpdateData(true);
      SetActivePage(GetDlgItemValue(kPagePopup));
      return 1;
    case kMsgControlNotify + uint32_t(kPagePanel):
      OnHook9002();
      return 1;
    case kMsgControlNotify + 9003u:
      OnHook9003();
      return 1;
    case kMsgControlNotify + uint32_t(kApply):
      ApplyAll();
      return 1;
    case kMsgControlNotify + uint32_t(kPrevious):
      if (current_ > 1) SetActivePage(current_ - 1);
      return 1;
    case kMsgControlNotify + uint32_t(kNext):
      if (current_ < GetPageCount()) SetActivePage(current_ + 1);
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// Icon table --------------------------------------------------------------------

CIconTable::CIconTable(const SPaneInfo& pane, const SViewInfo& view) : LSmallIconTable(pane, view) {}

CIconTable::CIconTable(LStream* stream) : LSmallIconTable(stream) {}

void CIconTable::SetIconColumnWidth(int16_t width) {
  cellWidth_ = width;
  TableIndexT rows = 0, cols = 0;
  GetTableSize(rows, cols);
  if (cols) SetColWidth(UInt16(width), 1, cols);
  Refresh();
}

void CIconTable::SetIconRowHeight(int16_t height) {
  cellHeight_ = height;
  TableIndexT rows = 0, cols = 0;
  GetTableSize(rows, cols);
  if (rows) SetRowHeight(UInt16(height), 1, rows);
  Refresh();
}

void CIconTable::SetIconPicture(PicHandle picture) {
  sheet_ = picture;
  Refresh();
}

void CIconTable::SetIconCount(int32_t count) {
  TableIndexT rows = 0, cols = 0;
  GetTableSize(rows, cols);
  if (rows == 0) InsertRows(1, 0);
  if (int32_t(cols) < count) InsertCols(UInt32(count) - cols, cols);
  if (int32_t(cols) > count) RemoveCols(cols - UInt32(count), UInt32(count) + 1);
  SetColWidth(UInt16(cellWidth_), 1, UInt32(std::max(count, 1)));
  SetRowHeight(UInt16(cellHeight_), 1, 1);
}

void CIconTable::SelectIcon(int32_t index) { SelectCell(STableCell(1, TableIndexT(index + 1))); }

int32_t CIconTable::GetValue() const {
  const STableCell cell = GetFirstSelectedCell();
  return cell.IsNullCell() ? -1 : int32_t(cell.col) - 1;
}

Rect CIconTable::IconSourceRect(TableIndexT col) const {
  const int32_t c = int32_t(col) - 1;
  const int16_t left = int16_t((c % 4) * cellWidth_), top = int16_t((c / 4) * cellHeight_);
  return Rect{top, left, int16_t(top + cellHeight_), int16_t(left + cellWidth_)};
}

void CIconTable::DrawCell(const STableCell& cell, const Rect& rect) {
  if (sheet_) {
    // The whole sheet drawn so that the icon's place falls on the cell,
    // clipped to the cell.
    const Rect src = IconSourceRect(cell.col);
    Rect frame;
    QDGetPictureBounds(sheet_, &frame);
    const int16_t dh = int16_t(rect.left - src.left - frame.left), dv = int16_t(rect.top - src.top - frame.top);
    Rect dst{int16_t(frame.top + dv), int16_t(frame.left + dh), int16_t(frame.bottom + dv), int16_t(frame.right + dh)};
    RgnHandle saved = NewRgn();
    GetClip(saved);
    ClipRect(&rect);
    DrawPicture(sheet_, &dst);
    SetClip(saved);
    DisposeRgn(saved);
  }
  if (CellIsSelected(cell)) {
    Rect r = rect;
    InvertRect(&r);
  }
}

void CIconTable::DrawSelf() {
  LSmallIconTable::DrawSelf();
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  Rect ring{int16_t(frame.top - 1), int16_t(frame.left - 1), int16_t(frame.bottom + 1), int16_t(frame.right + 1)};
  PenNormal();
  FrameRect(&ring);
}

void CIconTable::ClickSelf(const SMouseDownEvent& event) {
  SPoint32 image;
  PortToImagePoint(event.wherePort, image);
  STableCell cell;
  if (!GetCellHitBy(image, cell)) return;
  UnselectAllCells();
  SelectCell(cell);
  PaneIDT id = GetPaneID();
  BroadcastMessage(MessageT(id), &id);
}

// Local toolbar dialog -------------------------------------------------------------

LRESULT AFXLocalToolbarDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    const uint32_t l = uint32_t(lParam);
    OnLButtonDown(wParam, LPARAM((l >> 16) | ((l & 0xFFFF) << 16)));
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// Opening documents -------------------------------------------------------------

std::optional<std::string> ExpandPath(const char* pattern) {
  if (!pattern || !*pattern) return std::nullopt;
  glob_t found{};
  // GLOB_TILDE expands "~" and "~user"; no command substitution, no shell.
  const int rc = glob(pattern, GLOB_TILDE | GLOB_NOSORT, nullptr, &found);
  std::optional<std::string> first;
  if (rc == 0 && found.gl_pathc > 0) first = found.gl_pathv[0];
  globfree(&found);
  return first;
}

int32_t OpenDocumentWithApp(const char* application, const char* document) {
  const std::optional<std::string> app = ExpandPath(application);
  // A document that exists as named is that file: its name is never read
  // as a pattern ("a[1].py" beside "a1.py" opens itself).
  std::error_code ec;
  const std::optional<std::string> doc = document && *document && std::filesystem::exists(document, ec)
                                             ? std::optional<std::string>(document)
                                             : ExpandPath(document);
  if (!app || !doc) return -43;  // fnfErr
  std::vector<char*> argv{const_cast<char*>(app->c_str()), const_cast<char*>(doc->c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, app->c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return rc;
  // The program goes on by itself; a thread of its own collects its end.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return 0;
}
