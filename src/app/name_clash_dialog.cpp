/*
 * Wraps the names for the glyph-name dialog, runs it modally and reports its answer, plus the
 * check box if asked.
 */
#include "app/name_clash_dialog.h"

#include "app/fmain.h"
#include "base/ref_string.h"
#include "framework/windows.h"
#include "windows/fontwindow/symbols_dialog.h"

int32_t RunNameClashDialog(const std::vector<std::string>& names, bool* checked) {
  // The dialog shows the caller's strings; they live until it has closed.
  std::vector<CRefString> texts(names.begin(), names.end());
  NAMELIST list;
  // By reference, since the list receives the address of each element; a loop copy would leave it
  // dangling.
  for (CRefString& text : texts) {
    CRefString* pointer = &text;
    list.Append(&pointer, 1);
  }
  CSymbolsInFontDlg dialog(AfxGetMainFrame(), "IDS_DROPOVERLAP", &list);
  const int32_t answer = dialog.DoModal();
  if (checked) *checked = CSymbolsInFontDlg::CheckValue() != 0;
  return answer;
}
