// The paste-special dialog.
#include "windows/fontdialogs/paste_special_dlg.h"

#include <string>

#include "framework/afx_host.h"
#include "platform/bundle.h"
#include "windows/fontdialogs/fontdialogs_state.h"

namespace {

constexpr int32_t kPartsList = 1851, kMeasureBox = 2168, kByNameBox = 2247;
constexpr uint32_t kMeasureBit = 4096, kByNameBit = 16384;

// List row i stands for kRows[i], so the order here is the order on screen. The component row has
// to stay last, because the dialog hides it by showing one row fewer. Bits 4096 and 16384 have no
// row: they come from the two check boxes.
constexpr PASTEPARTROW kRows[] = {
    {"IDSD___OUTLINE", 1},
    {"IDSD___LEFT_SIDEBEARING", 2},
    {"IDSD___RIGHT_SIDEBEARING", 4},
    {"IDSD___ADV_WIDTH", 8},
    {"IDSD___LEFT_KERNING", 16},
    {"IDSD___RIGHT_KERNING", 32},
    {"IDSD___MASK", 1024},
    {"IDSD___GUIDELINES", 64},
    {"IDSD___SKETCH", 128},
    {"IDSD___BITMAP_BACKGROUND", 512},
    {"IDSD___TRUETYPE_INSTRUCTIONS", 8192},
    {"IDSD___TRUETYPE_BITMAPS", 256},
    {"IDSD___MARK_COLOR", 32768},
    {"IDSD___GLYPH_AS_COMPONENT", 2048},
};
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

}  // namespace

const PASTEPARTROW* PastePartRows(int* count) {
  if (count) *count = kRowCount;
  return kRows;
}

PASTESPECIALOPTIONS& PasteSpecialOptions() { return TheFontDialogsState().pasteSpecial; }

CPasteSpecialDlg::CPasteSpecialDlg(AFXHost* parent) : AFXDialog(414, parent) {}

void CPasteSpecialDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kPartsList, list);
  DDX_Value(dx, kMeasureBox, PasteSpecialOptions().measure);
  DDX_Value(dx, kByNameBox, PasteSpecialOptions().byName);
}

int CPasteSpecialDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // This exchange ties list to its control and shows the two boxes; the rows are filled in only
  // after it.
  UpdateData(false);
  list.ResetContent();
  const int shown = componentRow ? kRowCount : kRowCount - 1;
  for (int i = 0; i < shown; ++i) {
    list.AddString(vx::BundleCopyLocalizedString(kRows[i].label, kRows[i].label).c_str());
    if (PasteSpecialOptions().parts & kRows[i].bit) list.SetCheck(i, 1);
  }
  SetButtonRole(1, 900);
  return 1;
}

void CPasteSpecialDlg::OnOK() {
  UpdateData(true);
  PASTESPECIALOPTIONS& o = PasteSpecialOptions();
  // The mask is rebuilt from zero, so a component bit left from an earlier run goes when its row
  // is not offered. Outline, mask and the by-name box give 1 + 1024 + 16384 = 17409.
  o.parts = 0;
  const int shown = componentRow ? kRowCount : kRowCount - 1;
  for (int i = 0; i < shown && i < list.GetCount(); ++i)
    if (list.GetCheck(i)) o.parts |= kRows[i].bit;
  if (o.measure) o.parts |= kMeasureBit;
  if (o.byName) o.parts |= kByNameBit;
  AFXDialog::OnOK();
}

bool AskPasteSpecialParts(bool sameFont, uint32_t* parts) {
  CPasteSpecialDlg dialog(AfxGetMainWnd());
  dialog.componentRow = sameFont ? 1 : 0;
  // Leaving the dialog by another way than OK does not touch *parts. OK with nothing chosen stores
  // 0 there and still answers false.
  if (dialog.DoModal() != 900) return false;
  *parts = PasteSpecialOptions().parts;
  return *parts != 0;
}
