/*
 * Lets the user choose a name table and a few export options, and remembers the options for each
 * layout while the program runs. The dialog edits its own copy of the options, and only OK writes
 * it back. The list of table names runs parallel to the popup, so a row number is an index into
 * both.
 */
#include "app/generate_dialog.h"

#include <algorithm>
#include <filesystem>

#include "framework/settings/profile_store.h"
#include "framework/windows.h"
#include "model/encoding/data_folders.h"
#include "platform/kit/l_pane.h"

namespace {

enum : int32_t { kTablePopup = 1722, kDefaultBox = 1728, kKeepBox = 2063, kPrivateUseBox = 2064, kSelectedBox = 2258 };

constexpr const char* kDefaultNameTable = "STANDARD.NAM";

}  // namespace

GENERATEOPTIONS& GenerateOptions(int32_t layout) {
  static GENERATEOPTIONS names, unicode;
  return layout == CGenerateDlg::kUnicodeLayout ? unicode : names;
}

std::vector<std::string> NameTableFiles() {
  std::vector<std::string> names;
  for (const std::string& path : DataDomainFiles("Mapping", "*.nam"))
    names.push_back(std::filesystem::path(path).filename().string());
  std::sort(names.begin(), names.end());
  // unique removes only neighbouring duplicates, so it needs the sort before it.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

CGenerateDlg::CGenerateDlg(int32_t layout, AFXHost* parent)
    : CFontCommandDialog(layout, parent), options(GenerateOptions(layout)), layout_(layout) {}

void CGenerateDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTablePopup, tables_);
  DDX_Value(dx, kDefaultBox, makeDefault);
  DDX_Value(dx, kKeepBox, options.keep);
  // In the other layout privateUse keeps its stored value.
  if (layout_ == kUnicodeLayout) DDX_Value(dx, kPrivateUseBox, options.privateUse);
  DDX_Value(dx, kSelectedBox, options.selectedOnly);
}

int CGenerateDlg::OnInitDialog() {
  if (!selectionOffered) options.selectedOnly = 0;
  CFontCommandDialog::OnInitDialog();
  CProfileStore* store = AfxGetProfileStore();
  const std::string stored =
      store ? std::string(store->GetString("Options", "NamesFileName", kDefaultNameTable).c_str()) : kDefaultNameTable;
  tableNames_ = NameTableFiles();
  // A stored table that is not among the files found is added at the end, so the search for the
  // row to select always succeeds.
  if (std::find(tableNames_.begin(), tableNames_.end(), stored) == tableNames_.end()) tableNames_.push_back(stored);
  for (const std::string& name : tableNames_) tables_.AddString(name.c_str());
  tables_.SetCurSel(int32_t(std::find(tableNames_.begin(), tableNames_.end(), stored) - tableNames_.begin()));
  chosenTable = stored;
  if (!selectionOffered)
    if (LPane* box = FindChildPane(kSelectedBox)) box->Disable();
  return 1;
}

void CGenerateDlg::ReadChoice() {
  const int32_t row = tables_.GetCurSel();
  // With no row selected the earlier choice stays.
  if (row >= 0 && size_t(row) < tableNames_.size()) chosenTable = tableNames_[size_t(row)];
}

void CGenerateDlg::OnOK() {
  if (!UpdateData(true)) return;
  ReadChoice();
  // Keeps a dialog that did not offer the selection from storing selectedOnly as set.
  if (!selectionOffered) options.selectedOnly = 0;
  GenerateOptions(layout_) = options;
  CFontCommandDialog::OnOK();
}

void CGenerateDlg::OnCancel() {
  // Cancel still reads the chosen table, but the edited options are not stored.
  if (UpdateData(true)) ReadChoice();
  CFontCommandDialog::OnCancel();
}
