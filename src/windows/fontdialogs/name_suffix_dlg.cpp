// The name-suffix dialog and its command in the font window.
#include "windows/fontdialogs/name_suffix_dlg.h"

#include <cstdio>
#include <vector>

#include "platform/bundle.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontwindow/chart_glyph_commands.h"
#include "windows/fontwindow/fchart.h"

namespace {

constexpr int32_t kSuffixPopup = 2268, kSuffixText = 2269, kReplaceBox = 1706, kAfterPasteBox = 2316;

std::string SuffixText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The labels are keys of localized strings, looked up only when the popup is filled. The order
// matters, since a popup index is used directly as an index into these rows.
std::vector<NAMESUFFIXROW> MakeRows() {
  std::vector<NAMESUFFIXROW> rows = {
      {".smcp", "IDSD_SMALL_CAPITALS"},
      {".onum", "IDSD_OLD_STYLE_FIGURES"},
      {".tnum", "IDSD_TABULAR_FIGURES"},
      {".tnum_onum", "IDSD_TABULAR_OLD_STYLE_FIGURES"},
      {".salt", "IDSD_STYLISTIC_ALTERNATES"},
      {".swsh", "IDSD_SWASH_FORMS"},
      {".hist", "IDSD_HISTORICAL_FORMS"},
      {".locl", "IDSD_LOCALIZED_FORMS"},
      {".pcap", "IDSD_PETITE_CAPITALS"},
      {".case", "IDSD_UPPERCASE_ALTERNATES"},
      {".titl", "IDSD_TITLING_FORMS"},
      {".sups", "IDSD_SUPERSCRIPT"},
      {".subs", "IDSD_SUBSCRIPT"},
      {".sinf", "IDSD_SCIENTIFIC_INFERIORS"},
      {".numr", "IDSD_NUMERATORS"},
      {".dnom", "IDSD_DENOMINATORS"},
      {".afrc", "IDSD_ALTERNATIVE_FRACTIONS"},
      {".ordn", "IDSD_ORDINALS"},
      {".init", "IDSD_INITIAL_FORMS"},
      {".medi", "IDSD_MEDIAL_FORMS"},
      {".fina", "IDSD_FINAL_FORMS"},
      {".isol", "IDSD_ISOLATED_FORMS"},
      {".rtla", "IDSD_RIGHT_TO_LEFT_ALTERNATES"},
      {".jalt", "IDSD_JUSTIFICATION_ALTERNATES"},
      {".size", "IDSD_OPTICAL_SIZE"},
  };
  for (int n = 1; n <= 20; ++n) {
    char suffix[16], label[32];
    // The suffix number is padded to two digits and the label's is not: n = 1 gives ".ss01" with
    // "IDSD_STYLISTIC_SET_1".
    std::snprintf(suffix, sizeof suffix, ".ss%02d", n);
    std::snprintf(label, sizeof label, "IDSD_STYLISTIC_SET_%d", n);
    rows.push_back({suffix, label});
  }
  rows.push_back({".zero", "IDSD_SLASHED_ZERO"});
  return rows;
}

}  // namespace

// The rows are built on the first call and kept for the rest of the run, so the returned pointer
// stays valid. count may be null.
const NAMESUFFIXROW* NameSuffixRows(int* count) {
  static const std::vector<NAMESUFFIXROW> rows = MakeRows();
  if (count) *count = int(rows.size());
  return rows.data();
}

NAMESUFFIXOPTIONS& NameSuffixOptions() { return TheFontDialogsState().nameSuffix; }

CNameSuffixDlg::CNameSuffixDlg(AFXHost* parent) : AFXDialog(28419, parent) {}

LRESULT CNameSuffixDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | kSuffixPopup)) {
    OnSuffixChosen();
    return 1;
  }
  if (message == (kMsgControlNotify | kAfterPasteBox)) {
    OnAfterPasteChanged();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CNameSuffixDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kSuffixPopup, popup_);
  DDX_CBIndex(dx, kSuffixPopup, row);
  DDX_Text(dx, kSuffixText, suffix);
  DDX_Control(dx, 900, ok_);
  // Both boxes write straight into the shared options, so a value read by any UpdateData(true)
  // stays even if the dialog is then cancelled.
  DDX_Value(dx, kReplaceBox, NameSuffixOptions().replace);
  DDX_Value(dx, kAfterPasteBox, NameSuffixOptions().afterPaste);
}

int CNameSuffixDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  UpdateData(false);
  popup_.ResetContent();
  int count = 0;
  const NAMESUFFIXROW* rows = NameSuffixRows(&count);
  for (int i = 0; i < count; ++i) popup_.AddString(SuffixText(rows[i].label.c_str()).c_str());
  // The row can be selected only after the popup has been filled; OnSuffixChosen then reads it
  // back and puts its suffix into the text field.
  popup_.SetCurSel(row);
  OnSuffixChosen();
  SetButtonRole(1, 900);
  return 1;
}

void CNameSuffixDlg::OnSuffixChosen() {
  // This reads the new row, and also the text field, whose old content the row's suffix then
  // replaces. A row outside the table leaves the text alone.
  UpdateData(true);
  int count = 0;
  const NAMESUFFIXROW* rows = NameSuffixRows(&count);
  if (row >= 0 && row < count) {
    suffix = rows[row].suffix.c_str();
    UpdateData(false);
  }
}

void CNameSuffixDlg::OnAfterPasteChanged() {
  // The box is stored in the shared options at once, before the dialog closes.
  UpdateData(true);
  ok_.SetWindowText(SuffixText("IDSD_CLOSE").c_str());
}

bool RunAddSuffixCommand(FCHART* window) {
  if (!window || !window->GetFont()) return false;
  CNameSuffixDlg dialog(AfxGetMainWnd());
  // Any answer other than 900, the OK button, leaves the glyphs untouched.
  if (dialog.DoModal() != 900) return false;
  // The suffix comes from the text field, not the popup row, so text the user typed over the
  // suggestion is what gets added.
  ChartAddSuffix(window, dialog.suffix.c_str(), NameSuffixOptions().replace != 0);
  return true;
}
