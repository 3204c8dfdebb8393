// The Find Font Files dialog: the histories, the search state, the walk
// run from a posted message, the result list and its sorting, the preview
// of the one selected file, and opening through the main frame.
#include "windows/fontdialogs/find_font_dlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "controls/lists/list_ctrl.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/file_filters.h"
#include "framework/window_messages.h"
#include "platform/bundle.h"
#include "platform/kit/l_pane.h"
#include "platform/typeservices/type_services.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/preview/file_preview.h"
#include "windows/preview/host_geometry.h"
#include "windows/preview/sample_wnd.h"

namespace {

// Controls of the dialog.
constexpr uint32_t kFindFolderCombo = 2255;
constexpr uint32_t kFindMaskCombo = 3044;
constexpr uint32_t kFindFontNameCombo = 2240;
constexpr uint32_t kFindTypePopup = 2044;
constexpr uint32_t kFindSubfoldersBox = 2256;
constexpr uint32_t kFindSearchButton = 2253;
constexpr uint32_t kFindOpenButton = 2096;
constexpr uint32_t kFindSearchingPane = 999;
constexpr uint32_t kFindResultList = 1792;
constexpr uint32_t kFindStatusField = 1959;
constexpr uint32_t kFindSecondStatus = 2257;
constexpr uint32_t kFindCountsText = 2258;
constexpr uint32_t kFindPreviewPlace = 2085;
constexpr uint32_t kFindPreviewID = 10;

// The walk timer refreshes the status line every 250 ms while a search runs; the counts timer
// ticks every 500 ms as long as the dialog is there.
constexpr uint32_t kWalkTimer = 1, kCountsTimer = 2;
constexpr uint32_t kFontKindList = 153;
constexpr const char* kHistorySection = "Directories";

std::string FindText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// Compares byte by byte; a string that is the start of the other sorts first, so "Arial" comes
// before "arial bold". The cast to unsigned char is needed because tolower must not be given a
// negative char.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// An empty folder becomes "/", so the search then starts at the root. The empty test goes first,
// as back() needs a character.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

FINDFONTREMEMBERED& FindFontRemembered() { return TheFontDialogsState().findFont; }

CFindFontDlg::CFindFontDlg(AFXHost* parent) : AFXDialog(28415, parent) {}

// Null stands for a control the layout lacks, so callers test the result before use.
AFXHost* CFindFontDlg::Item(int32_t id) { return FindChildPane(id) ? GetDlgItem(id) : nullptr; }

CFindFontDlg::~CFindFontDlg() {
  KillTimer(kCountsTimer);
  KillTimer(kWalkTimer);
  if (preview_) preview_->DestroyWindow();
}

void CFindFontDlg::DoDataExchange(CDataExchange* dx) {
  FINDFONTREMEMBERED& r = FindFontRemembered();
  DDX_Control(dx, kFindFolderCombo, folders_);
  DDX_Control(dx, kFindMaskCombo, masks_);
  DDX_Control(dx, kFindFontNameCombo, fontNames_);
  DDX_Control(dx, kFindTypePopup, types_);
  DDX_Control(dx, kFindResultList, list_);
  DDX_CFText(dx, kFindMaskCombo, r.mask);
  DDX_CFText(dx, kFindFontNameCombo, fontNameText);
  DDX_Value(dx, kFindSubfoldersBox, r.subfolders);
  // typeIndex counts from 1 and list rows from 0, so row 0 is stored as 1. With nothing selected
  // the old kind stays.
  if (dx->m_bSaveAndValidate && types_.GetCurSel() >= 0) r.typeIndex = types_.GetCurSel() + 1;
}

int CFindFontDlg::OnInitDialog() {
  FINDFONTREMEMBERED& r = FindFontRemembered();
  AFXDialog::OnInitDialog();
  SetButtonRole(2, 901);
  // The kinds, separators disabled.
  const FILTER_GROUP* groups = nullptr;
  const uint16_t count = FindFilterSet(kFontKindList, &groups);
  types_.ResetContent();
  for (uint16_t i = 0; i < count; ++i) types_.AddString(groups[i].label);
  // A remembered kind past the list's end is pulled back: 9 with 5 kinds selects row 4. The inner
  // max keeps clamp's upper bound at 1 or more, as an empty list would otherwise put it below the
  // lower one.
  types_.SetCurSel(std::clamp<int32_t>(r.typeIndex, 1, std::max<int32_t>(1, count)) - 1);
  // The result list: name 2/5 and folder 3/5 of what the icon and size
  // columns and the scroll bar leave.
  Rect bounds{0, 0, 0, 0};
  list_.GetClientRect(&bounds);
  list_.ModifyStyle(kLCLCViewMask, kLCLCReportView);
  const int32_t sizeWidth = 70, scrollBar = 16;
  // A list 500 wide leaves 394, split into 157 for the name and 236 for the folder. The floor of
  // 60 keeps both columns from vanishing in a narrow list.
  const int32_t rest = std::max<int32_t>(60, bounds.right - bounds.left - 20 - sizeWidth - scrollBar);
  list_.InsertColumn(0, "", 0, 20);
  list_.InsertColumn(1, FindText("IDSD_NAME").c_str(), 0, rest * 2 / 5);
  list_.InsertColumn(2, FindText("IDSD_FOLDER").c_str(), 0, rest * 3 / 5);
  list_.InsertColumn(3, FindText("IDSD_SIZE").c_str(), 0, sizeWidth);
  if (FindChildPane(kFindPreviewPlace)) {
    preview_ = std::make_unique<CFontFilePreview>();
    preview_->Create(0x50000000u, TakePlaceholder(*this, kFindPreviewPlace), this, kFindPreviewID);
  }
  if (!r.folder.empty()) folders_.SetWindowText(r.folder.c_str());
  countText = "0/0";
  statusText.clear();
  // The order of the fixed items matters: the handlers know Clear as fixed index 1 and, for
  // folders, Browse as 2, after the separator at 0.
  for (CHistoryComboBox* combo : {&fontNames_, &masks_}) {
    combo->AddFixedItem("-");
    combo->AddFixedItem(FindText("IDSD_CLEAR"));
  }
  fontNames_.LoadHistory(kHistorySection, "S_FontNameItem", false);
  masks_.LoadHistory(kHistorySection, "S_FileNameItem", false);
  folders_.AddFixedItem("-");
  folders_.AddFixedItem(FindText("IDSD_CLEAR"));
  folders_.AddFixedItem(FindText("IDSD_BROWSE"));
  for (const std::string& folder : FontconfigFontFolders()) folders_.AddToHistory(folder, true);
  folders_.LoadHistory(kHistorySection, "S_FolderNameItem", true);
  // Set again after the history has been loaded, so that the remembered folder is the text left in
  // the field.
  if (!r.folder.empty()) folders_.SetWindowText(r.folder.c_str());
  SetTimer(kCountsTimer, 500);
  EnableControls();
  UpdateCounts();
  if (AFXHost* field = Item(kFindFolderCombo)) field->SetFocus();
  return 1;
}

LRESULT CFindFontDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | kFindSearchButton:
      OnSearchButton();
      return 1;
    case kMsgControlNotify | kFindOpenButton:
      if (!searching_) OpenSelected();
      return 1;
    case kMsgControlNotify | kFindFolderCombo:
      OnFolderChosen();
      return 1;
    case kMsgControlNotify | kFindMaskCombo:
      OnTextComboChosen(masks_, FindFontRemembered().mask);
      return 1;
    case kMsgControlNotify | kFindFontNameCombo:
      OnTextComboChosen(fontNames_, fontNameText);
      return 1;
    case kLCLCSelectionNotify | kFindResultList:
      OnSelectionChanged();
      return 1;
    case kMsgReflected + (uint32_t(kLVNDoubleClick) << 16) + kFindResultList:
      if (!searching_) OpenSelected();
      return 1;
    case kMsgReflected + (uint32_t(kLVNColumnClick) << 16) + kFindResultList:
      if (!searching_ && lParam) SortByColumn(int32_t(reinterpret_cast<const LCLC_Notify*>(lParam)->w[4]));
      return 1;
    case kMsgFindFontsWalk:
      RunWalk();
      return 1;
    // RunWalk posts this after filling the list, so searching_ stays set until the message is
    // reached and the controls come back. A cancelled walk ends in EndSearch instead.
    case kMsgFindFontsFilled:
      KillTimer(kWalkTimer);
      statusText.clear();
      if (AFXHost* status = Item(kFindStatusField)) status->SetWindowText("");
      lastSelected_ = -1;
      searching_ = false;
      EnableControls();
      UpdateCounts();
      return 1;
    case WM_TIMER:
      if (wParam == kWalkTimer) {
        char text[256];
        // The percentage is a whole number, 50 of 200 rows giving 25, and a total_ of 0 gives 0
        // instead of a division by zero.
        if (walking_)
          std::snprintf(text, sizeof text, FindText("IDSD_FOUND_D_FILES").c_str(), int(results_.size()));
        else if (filling_)
          std::snprintf(text, sizeof text, FindText("IDSD_FILTERED_D_FONTS").c_str(),
                        total_ > 0 ? int(filled_ * 100 / total_) : 0);
        else
          text[0] = 0;
        statusText = text;
        if (AFXHost* status = Item(kFindStatusField)) status->SetWindowText(text);
      } else if (wParam == kCountsTimer) {
        UpdateCounts();
      }
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CFindFontDlg::OnFolderChosen() {
  FINDFONTREMEMBERED& r = FindFontRemembered();
  const int32_t item = folders_.GetCurSel();
  const int32_t fixed = folders_.FixedIndex(item);
  if (fixed == 2) {
    CDirDialog chooser;
    chooser.title = FindText("IDSD_SELECT_FOLDER").c_str();
    chooser.message = FindText("IDSD_SELECT_FOLDER_WHERE_YOU_WANT_START_SEARCH").c_str();
    chooser.initialFolder = r.folder.c_str();
    if (chooser.DoModal()) r.folder = chooser.result.c_str();
  } else if (fixed == 1) {
    r.folder.clear();
  } else if (fixed < 0 && item > 0 && size_t(item) < folders_.History().size()) {
    r.folder = folders_.History()[size_t(item)];
  }
  // The folder changes only by choosing or browsing: typing is undone.
  folders_.SetWindowText(r.folder.c_str());
}

// A history row replaces value and Clear empties it; the separator leaves it, and value is then
// written back to the field. History rows come before the fixed ones, so the list position indexes
// History() directly.
void CFindFontDlg::OnTextComboChosen(CHistoryComboBox& combo, std::string& value) {
  const int32_t item = combo.GetCurSel();
  const int32_t fixed = combo.FixedIndex(item);
  if (fixed == 1)
    value.clear();
  else if (fixed < 0 && item >= 0 && size_t(item) < combo.History().size())
    value = combo.History()[size_t(item)];
  combo.SetWindowText(value.c_str());
}

void CFindFontDlg::OnSearchButton() {
  // The button doubles as Stop: the walk picks up stop_ at its next call of options.stop.
  if (searching_) {
    stop_ = true;
    return;
  }
  UpdateData(true);
  FINDFONTREMEMBERED& r = FindFontRemembered();
  r.folder = WithSlash(r.folder);
  folders_.AddToHistory(r.folder, true);
  folders_.SetWindowText(r.folder.c_str());
  if (!r.mask.empty()) masks_.AddToHistory(r.mask, false);
  if (!fontNameText.empty()) fontNames_.AddToHistory(fontNameText, false);
  masks_.SetWindowText(r.mask.c_str());
  fontNames_.SetWindowText(fontNameText.c_str());
  // A stop_ left over from the last search would end the new walk at its first check.
  stop_ = false;
  cancelled_ = false;
  searching_ = true;
  EnableControls();
  SetTimer(kWalkTimer, 250);
  // Posted, so that this handler returns before the long walk begins.
  PostMessage(kMsgFindFontsWalk, 0, 0);
}

void CFindFontDlg::RunWalk() {
  const FINDFONTREMEMBERED& r = FindFontRemembered();
  // Rows refer to results_ by index, so the list is emptied before the results go.
  list_.DeleteAllItems();
  results_.clear();
  if (preview_) {
    preview_->path = "";
    preview_->Render();
    preview_->Invalidate();
  }
  FINDFONTOPTIONS options;
  options.folder = r.folder;
  options.mask = r.mask;
  options.fontName = fontNameText;
  options.subfolders = r.subfolders != 0;
  options.typeIndex = r.typeIndex;
  // One pending event per item keeps Stop, the timers and other windows
  // working; the dialog lives on through them (Cancel only marks it).
  options.stop = [this] {
    // Handling events here means that other methods of the dialog can run in the middle of
    // FindFontFiles. They may set stop_ and cancelled_, but the guards on searching_ keep them
    // from sorting, opening or starting a second walk.
    PumpPendingEvent();
    return stop_;
  };
  walking_ = true;
  results_ = FindFontFiles(options);
  walking_ = false;
  // A walk ended by Stop goes on to list what it returned; a cancelled one leaves the list empty.
  if (cancelled_) {
    EndSearch();
    return;
  }
  FillList();
  PostMessage(kMsgFindFontsFilled, 0, 0);
}

void CFindFontDlg::FillList() {
  // While this is set, OnSelectionChanged ignores notices that the inserts may raise.
  filling_ = true;
  filled_ = 0;
  total_ = int32_t(results_.size());
  list_.SetRedraw(false);
  for (size_t i = 0; i < results_.size(); ++i) {
    const CFileInfo& file = results_[i];
    const int32_t row = list_.InsertItem(list_.GetItemCount(), "", file.icon);
    list_.SetItemText(row, 1, file.name.c_str());
    list_.SetItemText(row, 2, file.folder.c_str());
    list_.SetItemText(row, 3, FormatFoundSize(file.size).c_str());
    // The row remembers an index into results_, by which the selection and opening code find the
    // file. Reordering results_ therefore needs the list filled anew.
    list_.SetItemData(row, intptr_t(i));
    ++filled_;
  }
  list_.SetRedraw(true);
  filling_ = false;
}

void CFindFontDlg::EndSearch() {
  searching_ = false;
  KillTimer(kWalkTimer);
  EnableControls();
}

void CFindFontDlg::EnableControls() {
  const bool idle = !searching_;
  // The Search button is not in this list, because it must stay usable as Stop.
  for (uint32_t id : {kFindTypePopup, kFindMaskCombo, kFindFontNameCombo, kFindFolderCombo, kFindResultList,
                      kFindSubfoldersBox, 900u})
    if (AFXHost* control = Item(id)) control->EnableWindow(idle);
  if (preview_) preview_->EnableWindow(idle && list_.GetSelectedCount() == 1);
  if (AFXHost* open = Item(kFindOpenButton)) {
    open->ShowWindow(idle ? 5 : 0);
    open->EnableWindow(idle && list_.GetSelectedCount() > 0);
  }
  if (AFXHost* pane = Item(kFindSearchingPane)) pane->ShowWindow(idle ? 0 : 5);
  if (AFXHost* search = Item(kFindSearchButton))
    search->SetWindowText(FindText(idle ? "IDSD_SEARCH" : "IDSD_STOP").c_str());
}

void CFindFontDlg::UpdateCounts() {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d", int(list_.GetSelectedCount()), int(list_.GetItemCount()));
  countText = text;
  if (AFXHost* counts = Item(kFindCountsText)) counts->SetWindowText(text);
}

std::vector<int32_t> CFindFontDlg::SelectedRows() const {
  std::vector<int32_t> rows;
  // The position is a token for the next call, with 0 meaning no more rows; it is not a row
  // number.
  int32_t position = list_.GetFirstSelectedItemPosition();
  while (position) rows.push_back(list_.GetNextSelectedItem(position));
  return rows;
}

void CFindFontDlg::OnSelectionChanged() {
  if (searching_ || filling_) return;
  const std::vector<int32_t> rows = SelectedRows();
  const int32_t first = rows.empty() ? -1 : rows.front();
  // Nothing is reloaded when the same single row is reported again, which spares a new rendering.
  // An empty or multiple selection gets its status text set each time.
  if (first != lastSelected_ || rows.size() != 1) {
    lastSelected_ = first;
    std::string text;
    if (rows.size() == 1) {
      const intptr_t index = list_.GetItemData(first);
      if (index >= 0 && size_t(index) < results_.size()) {
        CFileInfo& file = results_[size_t(index)];
        // The name is read from the file when it is first selected and kept in results_, so a
        // later selection can do without the read. A failed read leaves it empty and is tried
        // again next time.
        if (file.fontName.empty()) {
          char name[512] = {0};
          if (TheFontList().ReadFontNameOfFile(file.path.c_str(), name, sizeof name)) file.fontName = name;
        }
        text = file.fontName;
        if (preview_) {
          preview_->path = file.path.c_str();
          preview_->Render();
          preview_->Invalidate();
        }
      }
    } else if (rows.size() > 1) {
      text = FindText("IDSD_MULTIPLE_SELECTION");
    }
    statusText = text;
    if (AFXHost* status = Item(kFindStatusField)) status->SetWindowText(text.c_str());
  }
  EnableControls();
  UpdateCounts();
}

void CFindFontDlg::OpenSelected() {
  const std::vector<int32_t> rows = SelectedRows();
  if (rows.empty()) return;
  // Borrows the search flag as a busy mark: while the documents open, a second Open, a sort or a
  // selection change is ignored.
  searching_ = true;
  EnableControls();
  // The paths are copied before the first document opens, and SendMessage returns after the
  // message is handled, so each pointer stays valid for its call.
  std::vector<std::string> paths;
  for (int32_t row : rows) {
    const intptr_t index = list_.GetItemData(row);
    if (index >= 0 && size_t(index) < results_.size()) paths.push_back(results_[size_t(index)].path);
  }
  if (AFXHost* frame = AfxGetMainFrame())
    for (const std::string& path : paths)
      frame->SendMessage(kMsgOpenDocument, 1, reinterpret_cast<LPARAM>(path.c_str()));
  searching_ = false;
  EnableControls();
  SetFocus();
}

void CFindFontDlg::SortByColumn(int32_t column) {
  if (column < 0 || column > 3) return;
  // The sort is stable, so sorting by name and then by folder leaves the files of each folder in
  // name order.
  std::stable_sort(results_.begin(), results_.end(), [column](const CFileInfo& a, const CFileInfo& b) {
    switch (column) {
      case 0:
        return a.icon < b.icon;
      case 1:
        return CompareIgnoringCase(a.name, b.name) < 0;
      case 2:
        return CompareIgnoringCase(a.folder, b.folder) < 0;
      default:
        return a.size < b.size;
    }
  });
  // FillList appends, so the old rows go first; lastSelected_ is reset below because row numbers
  // now stand for other files.
  list_.DeleteAllItems();
  FillList();
  lastSelected_ = -1;
  UpdateCounts();
}

void CFindFontDlg::OnCancel() {
  // RunWalk may still be running beneath this call; the two flags make it end and skip the list.
  if (searching_) {
    stop_ = true;
    cancelled_ = true;
  }
  fontNames_.SaveHistory(kHistorySection, "S_FontNameItem");
  masks_.SaveHistory(kHistorySection, "S_FileNameItem");
  folders_.SaveHistory(kHistorySection, "S_FolderNameItem");
  AFXDialog::OnCancel();
}

int32_t RunFindFontDialog(AFXHost* parent, FrameDialogRecord& record) {
  CFindFontDlg dialog(parent);
  // The caller finds the answer both in the record and as the return value.
  record.answer = dialog.DoModal();
  return record.answer;
}
