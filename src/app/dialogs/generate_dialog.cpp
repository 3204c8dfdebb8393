/*
 * Runs the choice of a glyph-name table and the options for two commands that differ only by
 * layout. The constructor copies the options kept for the layout, OnInitDialog fills the pop-up
 * from NameTableChoices, and OK writes the copy back. The dialog only reads the stored table name
 * from the profile; acting on chosenTable and makeDefault is left to the caller.
 */
#include "app/dialogs/generate_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_messages.h"
#include "base/text_utils.h"
#include "framework/settings/profile_store.h"
#include "framework/windows.h"
#include "model/encoding/data_folders.h"
#include "platform/file_access.h"
#include "platform/kit/l_pane.h"
#include "platform/text_encoding.h"

namespace {

enum : int32_t { kTablePopup = 1722, kDefaultBox = 1728, kKeepBox = 2063, kPrivateUseBox = 2064, kSelectedBox = 2258 };

constexpr const char* kDefaultNameTable = "STANDARD.NAM";

}  // namespace

// Any layout other than the Unicode one gets the options of the names command.
GENERATEOPTIONS& GenerateOptions(int32_t layout) {
  AppDialogsState& state = TheAppDialogsState();
  return layout == CGenerateDlg::kUnicodeLayout ? state.generateUnicode : state.generateNames;
}

bool ReadTableTitle(const std::string& path, std::string& title) {
  static constexpr char kHeader[] = "%%VELTRAX NAMETABLE";
  constexpr size_t kHeaderLength = sizeof kHeader - 1;
  std::ifstream in;
  if (!vx::OpenUserStream(in, path, vx::kTextFileLimit)) return false;
  char line[512] = {};
  ReadTextLine(in, line, int32_t(sizeof line) - 1);
  // The length test refuses a bare header, and it guarantees that the pointer set next stays
  // inside the string.
  if (std::strncmp(line, kHeader, kHeaderLength) != 0 || std::strlen(line) <= kHeaderLength) return false;
  // The one character after the header is skipped unread. The header has 19 characters, so the
  // title starts at offset 20 at the earliest, which may be the terminator.
  const char* text = line + kHeaderLength + 1;
  while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
  title = text;
  // A title that is no text of ours, or none at all, shows the file name.
  if (title.empty() || !vx::IsValidUtf8(title)) title = std::filesystem::path(path).filename().string();
  return true;
}

std::vector<NAMETABLECHOICE> NameTableChoices() {
  std::vector<NAMETABLECHOICE> choices{{kDefaultNameTable, FrameText("IDSD_STANDARD_TABLE")}};
  for (const std::string& path : DataDomainFiles("Mapping", "*.nam")) {
    if (choices.size() >= kMaxNameTableChoices) break;
    const std::string file = std::filesystem::path(path).filename().string();
    // The comparison is by exact file name. A name is taken only once its title has been read, so
    // an unreadable first copy does not hide a later one.
    const bool listed =
        std::any_of(choices.begin(), choices.end(), [&](const NAMETABLECHOICE& choice) { return choice.file == file; });
    std::string title;
    if (!listed && ReadTableTitle(path, title)) choices.push_back({file, title});
  }
  return choices;
}

std::vector<std::string> NameTableFiles() {
  std::vector<std::string> names;
  for (const NAMETABLECHOICE& choice : NameTableChoices()) names.push_back(choice.file);
  return names;
}

CGenerateDlg::CGenerateDlg(int32_t layout, AFXHost* parent)
    : CFontCommandDialog(layout, parent), options(GenerateOptions(layout)), layout_(layout) {}

void CGenerateDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTablePopup, tables_);
  DDX_Value(dx, kDefaultBox, makeDefault);
  DDX_Value(dx, kKeepBox, options.keep);
  // In the names layout the private-use value passes through unchanged.
  if (layout_ == kUnicodeLayout) DDX_Value(dx, kPrivateUseBox, options.privateUse);
  DDX_Value(dx, kSelectedBox, options.selectedOnly);
}

int CGenerateDlg::OnInitDialog() {
  // Cleared before the base call, whose exchange binds tables_ and fills the boxes.
  if (!selectionOffered) options.selectedOnly = 0;
  CFontCommandDialog::OnInitDialog();
  CProfileStore* store = AfxGetProfileStore();
  const std::string stored =
      store ? std::string(store->GetString("Options", "NamesFileName", kDefaultNameTable).c_str()) : kDefaultNameTable;
  tableNames_.clear();
  for (const NAMETABLECHOICE& choice : NameTableChoices()) {
    // Rows of the pop-up and entries of tableNames_ must stay in step, since ReadChoice uses the
    // row as an index.
    tableNames_.push_back(choice.file);
    tables_.AddString(choice.title.c_str());
  }
  // A stored table no longer offered leaves the standard one chosen.
  const auto at = std::find(tableNames_.begin(), tableNames_.end(), stored);
  tables_.SetCurSel(at == tableNames_.end() ? 0 : int32_t(at - tableNames_.begin()));
  // Holds the stored name even when it is not offered, until ReadChoice replaces it.
  chosenTable = stored;
  if (!selectionOffered)
    if (LPane* box = FindChildPane(kSelectedBox)) box->Disable();
  return 1;
}

LRESULT CGenerateDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | uint32_t(kDefaultBox))) {
    // Brings makeDefault up to date before the caption is chosen from it.
    UpdateData(true);
    TitleCancelButton();
    return 1;
  }
  return CFontCommandDialog::WindowProc(message, wParam, lParam);
}

// With the default box set the other button keeps the table and closes.
void CGenerateDlg::TitleCancelButton() {
  if (FindChildPane(901)) GetDlgItem(901)->SetWindowText(FrameText(makeDefault ? "IDSD_CLOSE" : "IDSD_CANCEL").c_str());
}

void CGenerateDlg::ReadChoice() {
  const int32_t row = tables_.GetCurSel();
  // With no row chosen the earlier chosenTable stays.
  if (row >= 0 && size_t(row) < tableNames_.size()) chosenTable = tableNames_[size_t(row)];
}

void CGenerateDlg::OnOK() {
  if (!UpdateData(true)) return;
  ReadChoice();
  if (!selectionOffered) options.selectedOnly = 0;
  GenerateOptions(layout_) = options;
  CFontCommandDialog::OnOK();
}

void CGenerateDlg::OnCancel() {
  // The options are read into the dialog's copy here but not stored back.
  if (UpdateData(true)) ReadChoice();
  CFontCommandDialog::OnCancel();
}
