#include "app/name_clash_dialog.h"

#include "app/fmain.h"
#include "framework/windows.h"

namespace {

enum : int32_t { kClashMessage = 27491, kClashList = 27490, kKeepCodesBox = 27492 };

}  // namespace

CSymbolsInFontDlg::CSymbolsInFontDlg(AFXHost* parent) : CFontCommandDialog(27489, parent) {}

void CSymbolsInFontDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kClashList, list_);
  DDX_Value(dx, kKeepCodesBox, keepCodes);
}

int CSymbolsInFontDlg::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  for (const std::string& name : names) list_.AddString(name.c_str());
  return 1;
}

int32_t RunNameClashDialog(const std::vector<std::string>& names, bool* checked) {
  CSymbolsInFontDlg dialog(AfxGetMainFrame());
  dialog.names = names;
  const int32_t answer = dialog.DoModal();
  if (checked) *checked = dialog.keepCodes != 0;
  return answer;
}
