// The font selection dialog.
#include "controls/panels/font_select_dlg.h"

#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"

int32_t CFontSelectDlg::choice = 0;

CFontSelectDlg::CFontSelectDlg(int32_t resourceId, AFXHost* parent) : AFXDialog(resourceId, parent) {}

LRESULT CFontSelectDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgListDoubleClick + uint32_t(kFontList)) {
    OnListActivated();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CFontSelectDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange runs on every UpdateData, but the list is bound only once, and before its
  // selection is used below.
  if (!bound_) {
    DDX_Control(dx, kFontList, list_);
    bound_ = true;
  }
  if (dx->m_bSaveAndValidate)
    selectedRow = list_.GetCurSel();
  else
    list_.SetCurSel(selectedRow);
  DDX_Value(dx, 1472, option1472);
  DDX_Value(dx, 2094, option2094);
  DDX_Value(dx, 1473, option1473);
  DDX_Radio(dx, 1967, choice);
}

int CFontSelectDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  OPENFONTLIST& fonts = TheFontList();
  list_.ResetContent();
  for (int i = 0; i < fonts.Count(); ++i) {
    FONT* font = fonts.GetFont(i);
    if (!font || font == excludedFont || !AcceptFont(font)) continue;
    const char* name = font->info.font_name;
    if (!name || !*name) name = font->info.full_name;
    if (!name || !*name) name = font->info.family_name;
    CRefString text;
    if (name && *name)
      text = name;
    else
      text.LoadString("IDS_PROBLEM_WITH_THIS_FONT");
    const int32_t row = list_.AddString(text);
    // Skipped fonts make row numbers differ from font indexes, so each row carries its index. With
    // font 0 left out, row 0 holds 1.
    list_.SetItemData(row, i);
  }
  // The first row is preselected, or -1 for an empty list; UpdateData then passes it to the
  // control.
  selectedRow = list_.GetCount() > 0 ? 0 : -1;
  UpdateData(false);
  return 1;
}

void CFontSelectDlg::OnOK() {
  // A failed exchange keeps the dialog open. A successful one has refreshed selectedRow, which the
  // next line depends on.
  if (!UpdateData(true)) return;
  chosenFont = selectedRow >= 0 ? int32_t(list_.GetItemData(selectedRow)) : -1;
  EndDialog(900);
}
