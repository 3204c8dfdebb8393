// CPasteSpecialDlg: the parts of the copied glyphs that Paste Special puts
// into the target glyphs, as a check list whose rows stand for the bits of
// GLYPH::CopyParts; the mask outlasts the dialog, so it opens with the
// parts chosen the last time.
#pragma once

#include <cstdint>

#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

// The rows of the check list, in their order (the order of rows is not
// the order of bits).
struct PASTEPARTROW {
  const char* label;  // string key
  uint32_t bit;
};
const PASTEPARTROW* PastePartRows(int* count);

struct PASTESPECIALOPTIONS {
  uint32_t parts = 0;   // the mask of the last OK
  int32_t measure = 0;  // bit 4096: side bearings measured at the heights
  int32_t byName = 0;   // bit 16384: targets found by name
};
PASTESPECIALOPTIONS& PasteSpecialOptions();

class CPasteSpecialDlg : public AFXDialog {
 public:
  explicit CPasteSpecialDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  // The last row (the glyph as a component) is offered only when the
  // glyphs are pasted into the font they came from.
  int32_t componentRow = 1;
  CCheckListBox list;
};

// The font window's question of Paste Special: the dialog; true with the
// parts on OK.
bool AskPasteSpecialParts(bool sameFont, uint32_t* parts);
