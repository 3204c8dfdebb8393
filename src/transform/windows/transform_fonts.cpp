// The font-files dialog: the fonts list, the destination with the folders
// used before, the options, and OK, which keeps them for the batch run.
#include "transform/windows/transform_fonts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "controls/panels/field_helpers.h"
#include "framework/file_dialog.h"
#include "framework/settings/profile_store.h"
#include "framework/text_list.h"
#include "framework/window_messages.h"
#include "platform/bundle.h"
#include "transform/transform_runs.h"
#include "transform/windows/action_panels.h"
#include "windows/preview/sample_wnd.h"

namespace {

// Works on copies of the batch record's values. The constructor loads the options from
// TheTransformBatch(), and DoDataExchange writes them back on each saving exchange, so a changed
// option reaches the record before OK is pressed. The font rows go another way: OnInitDialog fills
// the list from the record, and OnOK puts the rows back. UpdateControls and UpdateOkButton judge
// by the member fields, not by the controls, so handlers whose options or text may have changed
// call UpdateData(true) first.
constexpr int32_t kFontsList = 1689, kAddFonts = 1690, kDeleteFont = 1691, kResetList = 1692, kDestination = 1693,
                  kChooseFolder = 1694, kRenameBox = 1695, kNameSuffix = 1696, kFormat = 1697,
                  kPreferencesButton = 1698, kFileSuffix = 1474, kFileSuffixBox = 1473, kSameFolderBox = 2314;
// Bounds both the reading and the writing of the numbered keys, TransformDestination1 to
// TransformDestination20. The longest has 22 characters, which fits the 40-byte key buffers.
constexpr int32_t kRemembered = 20;
constexpr int32_t kPanelPreferences = 2004;

std::string FontsText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// Blanks go from both ends first, then a single trailing separator: " /Fonts/ " gives "/Fonts",
// while "/Fonts//" gives "/Fonts/". Text made of blanks alone returns early, because substr throws
// when its start is npos.
std::string Trimmed(std::string s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  if (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

}  // namespace

CTransformFonts::CTransformFonts(AFXHost* parent) : AFXDialog(kLayout, parent) {
  const TRANSFORMBATCH& b = TheTransformBatch();
  destination = b.destination;
  fileSuffix = b.fileSuffix;
  nameSuffix = b.nameSuffix;
  fileSuffixFlag = b.fileSuffixFlag;
  rename = b.rename;
  sameFolder = b.sameFolder;
  format = b.format;
}

void CTransformFonts::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kFontsList, fonts);
  DDX_CFText(dx, kDestination, destination);
  DDX_CFText(dx, kFileSuffix, fileSuffix);
  DDX_CFText(dx, kNameSuffix, nameSuffix);
  DDX_Value(dx, kFileSuffixBox, fileSuffixFlag);
  DDX_Value(dx, kRenameBox, rename);
  DDX_Value(dx, kSameFolderBox, sameFolder);
  BindPopup(
      this, dx, kFormat, formats,
      {"IDSD_FORMAT_SOURCE", "IDSD_FORMAT_TTF", "IDSD_FORMAT_OTF", "IDSD_FORMAT_PFB", "IDSD_FORMAT_PFA",
       "IDSD_FORMAT_KZD", "IDSD_FORMAT_SOURCE_BARE", "IDSD_FORMAT_SUIT", "IDSD_FORMAT_SUIT_BARE", "IDSD_FORMAT_DFONT"},
      format);
  // The options go back to the batch record as they change.
  if (dx->m_bSaveAndValidate) {
    TRANSFORMBATCH& b = TheTransformBatch();
    b.destination = destination;
    b.fileSuffix = fileSuffix;
    b.nameSuffix = nameSuffix;
    b.fileSuffixFlag = fileSuffixFlag;
    b.rename = rename;
    b.sameFolder = sameFolder;
    b.format = format;
  }
}

int CTransformFonts::OnInitDialog() {
  CDataExchange dx{false, this};
  // Both controls are attached ahead of the base class call because they are emptied and filled
  // here. DoDataExchange attaches the fonts list but not the destination combo, which gets its
  // object only on the next line.
  DDX_Control(&dx, kFontsList, fonts);
  DDX_Control(&dx, kDestination, destinations);
  destinations.ResetContent();
  if (CProfileStore* store = AfxGetProfileStore())
    for (int32_t k = 1; k <= kRemembered; ++k) {
      char key[40];
      std::snprintf(key, sizeof key, "TransformDestination%d", k);
      // The default "***" marks a key that is not stored and ends the loop, so the numbering must
      // have no gaps: with 1, 2 and 4 stored, 4 is not read. A folder that no longer exists is
      // only skipped, and later keys are still tried.
      const std::string folder = store->GetString("Directories", key, "***").c_str();
      if (folder == "***") break;
      std::error_code ec;
      if (!std::filesystem::exists(folder, ec)) continue;
      // Tested before AddString, so only the first folder that still exists can become the
      // destination, and only when the batch record brought none.
      if (destinations.GetCount() == 0 && destination.empty()) destination = folder;
      destinations.AddString(folder.c_str());
    }
  fonts.ResetContent();
  for (const std::string& path : TheTransformBatch().fonts) fonts.AddString(path.c_str());
  const int r = AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetIconButtons(this, {{kResetList, 3519, "IDSD_RESET_LIST"},
                        {kDeleteFont, 3438, "IDSD_DELETE_FONT_FROM_THE_LIST"},
                        {kAddFonts, 3498, "IDSD_ADD_FONT_TO_THE_LIST"},
                        {kChooseFolder, 3445, "IDSD_CHOOSE_FOLDER_TO_PUT_CONVERTED_FONTS"}});
  UpdateControls();
  return r;
}

// With sameFolder set no destination is needed, so its field and its chooser are both disabled.
// Each suffix field follows its own check box, and selectedRow must already be -1 when no row is
// chosen.
void CTransformFonts::UpdateControls() {
  EnableDlgItem(kDestination, !sameFolder);
  EnableDlgItem(kChooseFolder, !sameFolder);
  EnableDlgItem(kNameSuffix, rename != 0);
  EnableDlgItem(kFileSuffix, fileSuffixFlag != 0);
  EnableDlgItem(kAddFonts, true);
  EnableDlgItem(kDeleteFont, selectedRow >= 0);
  EnableDlgItem(kResetList, fonts.GetCount() > 0);
  UpdateOkButton();
}

// OK needs at least one font and, unless results go beside their sources, a folder that exists at
// this moment. The error_code form of exists gives false on a file system error, where the plain
// form would throw.
void CTransformFonts::UpdateOkButton() {
  const std::string folder = Trimmed(destination);
  std::error_code ec;
  const bool ok = fonts.GetCount() > 0 && (sameFolder || (!folder.empty() && std::filesystem::exists(folder, ec)));
  EnableDlgItem(900, ok);
}

// There is no check for paths already in the list. The options are saved into the members before
// UpdateControls reads them.
void CTransformFonts::AddFontPaths(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) fonts.AddString(path.c_str());
  UpdateData(true);
  UpdateControls();
}

void CTransformFonts::OnAddFonts() {
  CFileDialogEx dialog(true, "kzd", nullptr, 0x801204, "153", this);
  if (const char* folder = GetStoredDirectory("FontOpen")) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900) return;
  std::vector<std::string> paths;
  // GetNextPathName moves the position on and leaves zero after the last path, so that path is
  // still added before the loop ends.
  for (int32_t position = 1; position != 0;) {
    const std::string path = dialog.GetNextPathName(position);
    if (!path.empty()) paths.push_back(path);
  }
  AddFontPaths(paths);
}

void CTransformFonts::OnChooseFolder() {
  // Saves what was typed in the other fields; otherwise UpdateData(false) below would put the old
  // member values over it. The picked folder reaches the batch record with the next saving
  // exchange, at the latest in OnOK.
  UpdateData(true);
  CDirDialog chooser;
  chooser.title = FontsText("IDSD_DESTINATION_FOLDER").c_str();
  chooser.message = FontsText("IDSD_SELECT_FOLDER_WHERE_YOU_WANT_TO_PUT_TRANSFORMED_FONTS").c_str();
  chooser.initialFolder = destination.c_str();
  if (chooser.DoModal()) destination = chooser.result.c_str();
  UpdateData(false);
  UpdateOkButton();
}

void CTransformFonts::OnDeleteFont() {
  if (selectedRow < 0 || selectedRow >= fonts.GetCount()) return;
  fonts.DeleteString(selectedRow);
  // The selection stays on the same row number, or moves to the new last row: deleting row 2 of
  // three leaves two rows and selects row 1. Deleting the only row gives -1, which disables the
  // delete button.
  selectedRow = std::min(selectedRow, fonts.GetCount() - 1);
  if (selectedRow >= 0) fonts.SetCurSel(selectedRow);
  UpdateControls();
}

void CTransformFonts::OnResetList() {
  fonts.ResetContent();
  selectedRow = -1;
  UpdateControls();
}

void CTransformFonts::OnOptionChanged() {
  UpdateData(true);
  UpdateControls();
}

void CTransformFonts::OnFontRowChosen() {
  selectedRow = fonts.GetCurSel();
  UpdateData(true);
  UpdateControls();
}

void CTransformFonts::OnPreferences() { SendToMainWindow(kMsgPanelCommand, kPanelPreferences, -1); }

void CTransformFonts::OnDestinationEdited() {
  UpdateData(true);
  UpdateOkButton();
}

void CTransformFonts::OnOK() {
  UpdateData(true);
  std::vector<std::string> remembered;
  for (int32_t i = 0; i < destinations.GetCount(); ++i) {
    CRefString item;
    destinations.GetLBText(i, item);
    remembered.push_back(item.c_str());
  }
  // A new folder goes to the front, so with 20 already listed the last one falls past the limit
  // below and is not written. A folder already in the list keeps its place.
  if (!destination.empty() && std::find(remembered.begin(), remembered.end(), destination) == remembered.end())
    remembered.insert(remembered.begin(), destination);
  if (CProfileStore* store = AfxGetProfileStore())
    for (size_t k = 0; k < remembered.size() && k < size_t(kRemembered); ++k) {
      char key[40];
      std::snprintf(key, sizeof key, "TransformDestination%d", int(k + 1));
      store->WriteString("Directories", key, remembered[k].c_str());
    }
  // Rebuilt from the rows, so that deletions count as well as additions, and done before EndDialog
  // while the list can still be read.
  std::vector<std::string>& list = TheTransformBatch().fonts;
  list.clear();
  for (int32_t i = 0; i < fonts.GetCount(); ++i) {
    CRefString row;
    fonts.GetText(i, row);
    list.push_back(row.c_str());
  }
  EndDialog(900);
}

LRESULT CTransformFonts::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + kAddFonts:
      OnAddFonts();
      return 1;
    case kMsgControlNotify + kChooseFolder:
      OnChooseFolder();
      return 1;
    case kMsgControlNotify + kDeleteFont:
      OnDeleteFont();
      return 1;
    case kMsgControlNotify + kResetList:
      OnResetList();
      return 1;
    case kMsgControlNotify + kFileSuffixBox:
    case kMsgControlNotify + kSameFolderBox:
    case kMsgControlNotify + kRenameBox:
    case kMsgControlNotify + kFormat:
      OnOptionChanged();
      return 1;
    case kMsgListDoubleClick | kFontsList:
      OnFontRowChosen();
      return 1;
    case kMsgControlNotify + kPreferencesButton:
      OnPreferences();
      return 1;
    case kMsgControlNotify + kDestination:
    case kMsgTextChanged + kDestination:
      OnDestinationEdited();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
