/*
 * Gathers two texts and five option values in a dialog. The constructor copies the shared options,
 * the data exchange moves values between controls and members, and OK stores the options back for
 * the next dialog.
 */
#include "app/glyph_list_dialog.h"

#include "framework/windows.h"

namespace {

enum : int32_t {
  kListField = 27480,
  kSuffixField = 27481,
  kOutlinesBox = 1970,
  kRightToLeftBox = 2294,
  kReplaceBox = 1706,
  kMarkBox = 4,
  kDropCodesBox = 6,
};

}  // namespace

ADDGLYPHOPTIONS& AddGlyphOptions() {
  static ADDGLYPHOPTIONS options;
  return options;
}

CAddGlyph::CAddGlyph(AFXHost* parent) : AFXDialog(27458, parent), options(AddGlyphOptions()) {}

LRESULT CAddGlyph::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The top four bits mark a state request; the low 28 pass on under kMsgCommandState, so the base
  // class handles it as a command state.
  if ((message & 0xF0000000u) == kMsgStateHandler)
    return AFXDialog::WindowProc((message & 0x0FFFFFFFu) | kMsgCommandState, wParam, lParam);
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CAddGlyph::DoDataExchange(CDataExchange* dx) {
  DDX_CFText(dx, kListField, list);
  DDX_CFText(dx, kSuffixField, suffix);
  DDX_Value(dx, kOutlinesBox, options.outlines);
  DDX_Value(dx, kRightToLeftBox, options.rightToLeft);
  DDX_Value(dx, kReplaceBox, options.replace);
  DDX_Value(dx, kMarkBox, options.mark);
  DDX_Value(dx, kDropCodesBox, options.dropCodes);
}

int CAddGlyph::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  if (AFXHost* field = GetDlgItem(kListField)) field->SetFocus();
  return 1;
}

void CAddGlyph::OnOK() {
  // A failed transfer ends here, leaving the shared options as they were.
  if (!UpdateData(true)) return;
  AddGlyphOptions() = options;
  AFXDialog::OnOK();
}
