#include "app/dialogs/glyph_list_dialog.h"

#include "app/dialogs/app_dialogs_state.h"
#include "framework/windows.h"

namespace {

enum : int32_t {
  kListField = 27480,
  kSuffixField = 27481,
  kOutlinesBox = 1970,
  kRightToLeftBox = 2294,
  kReplaceBox = 1706,
  kAddGlyphsMarkBox = 4,
  kDropCodesBox = 6,
};

}  // namespace

ADDGLYPHOPTIONS& AddGlyphOptions() { return TheAppDialogsState().addGlyphs; }

CAddGlyph::CAddGlyph(AFXHost* parent) : CFontCommandDialog(27458, parent), options(AddGlyphOptions()) {}

void CAddGlyph::DoDataExchange(CDataExchange* dx) {
  DDX_CFText(dx, kListField, list);
  DDX_CFText(dx, kSuffixField, suffix);
  DDX_Value(dx, kOutlinesBox, options.outlines);
  DDX_Value(dx, kRightToLeftBox, options.rightToLeft);
  DDX_Value(dx, kReplaceBox, options.replace);
  DDX_Value(dx, kAddGlyphsMarkBox, options.mark);
  DDX_Value(dx, kDropCodesBox, options.dropCodes);
}

int CAddGlyph::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  if (AFXHost* field = GetDlgItem(kListField)) field->SetFocus();
  return 1;
}

void CAddGlyph::OnOK() {
  if (!UpdateData(true)) return;
  AddGlyphOptions() = options;
  CFontCommandDialog::OnOK();
}
