// The names dialog and the new-character question.
#include "windows/fontwindow/symbols_dialog.h"

#include "framework/afx_host.h"
#include "platform/bundle.h"
#include "windows/fontwindow/fontwindow_state.h"

namespace {

constexpr int32_t kNamesCheckBox = 1067;
constexpr int32_t kNamesList = 1073;
constexpr int32_t kNamesMessage = 1115;
constexpr int32_t kThirdButton = 7;
constexpr int32_t kNewCharText = 1480;
constexpr int32_t kNewCharCheckBox = 1902;

}  // namespace

// A reference into the shared state, so the data exchange writes the user's choice straight there,
// the next dialog starts from it, and ResetFontWindowState returns it to 1.
int32_t& CSymbolsInFontDlg::CheckValue() { return TheFontWindowState().symbolsCheck; }

CSymbolsInFontDlg::CSymbolsInFontDlg(AFXHost* parent, const char* message, NAMELIST* list, int32_t resource)
    : AFXDialog(resource < 0 ? kSymbolsDialogLayout : resource, parent), names(list) {
  // The key doubles as the fallback text, so a message without a translation shows its key.
  if (message) messageText = vx::BundleCopyLocalizedString(message, message).c_str();
}

CSymbolsInFontDlg::~CSymbolsInFontDlg() = default;

void CSymbolsInFontDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kNamesList, list);
  DDX_Value(dx, kNamesCheckBox, CheckValue());
}

int CSymbolsInFontDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // Return is OK, whichever button the layout puts first.
  SetButtonRole(1, 900);
  // Null entries are skipped, and a null list leaves the list box without names.
  if (names)
    for (int32_t i = 0; i < names->count; ++i)
      if (CRefString* name = names->data[i]) list.AddString(name->c_str());
  // Empty texts are not set, which keeps the layout's own wording.
  if (!messageText.IsEmpty()) SetDlgItemText(kNamesMessage, messageText.c_str());
  if (!checkCaption.IsEmpty()) SetDlgItemText(kNamesCheckBox, checkCaption.c_str());
  return 1;
}

LRESULT CSymbolsInFontDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // This button closes the dialog from here, so the check box has to be read before EndDialog;
  // without UpdateData the user's choice would be lost.
  if (message == kMsgControlNotify + kThirdButton) {
    UpdateData(true);
    EndDialog(kThirdButton);
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// Kept apart from the names dialog's value: changing one check box does not affect the other.
int32_t& CNewCharWarning::CheckValue() { return TheFontWindowState().newCharCheck; }

CNewCharWarning::CNewCharWarning(AFXHost* parent) : AFXDialog(kNewCharWarningLayout, parent) {}

void CNewCharWarning::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kNewCharText, text);
  DDX_Value(dx, kNewCharCheckBox, CheckValue());
}

int CNewCharWarning::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  return 1;
}

int32_t RunGlyphNamesDialog(const std::vector<std::string>& names, const char* message, const char* checkCaption,
                            bool* checked) {
  // The dialog shows the caller's strings; they live until it has closed.
  std::vector<CRefString> texts(names.begin(), names.end());
  NAMELIST list;
  for (CRefString& text : texts) {
    // The list points into texts, which is complete by now; adding a string later could move the
    // elements and leave these pointers dangling. Declared after both, the dialog is also
    // destroyed before them.
    CRefString* pointer = &text;
    list.Append(&pointer, 1);
  }
  CSymbolsInFontDlg dialog(AfxGetMainWnd(), message, &list);
  // Has to be set before DoModal, because OnInitDialog is what puts the caption on the check box.
  if (checkCaption) dialog.checkCaption = vx::BundleCopyLocalizedString(checkCaption, checkCaption).c_str();
  const int32_t answer = dialog.DoModal();
  // Read whatever the answer was, so callers must look at the answer before acting on the check
  // box.
  if (checked) *checked = CSymbolsInFontDlg::CheckValue() != 0;
  return answer;
}

int32_t RunNameClashDialog(const std::vector<std::string>& names, bool* checked) {
  // The null caption keeps the text the layout gives the check box.
  return RunGlyphNamesDialog(names, "IDS_DROPOVERLAP", nullptr, checked);
}
