// CSymbolsInFontDlg: glyphs that come from a partner program bear names the
// font already has; the dialog lists those names and asks whether to add
// the glyphs anyway, and whether the font's glyphs that carry the same
// Unicode values are kept (they lose only those values) or removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/font_command_dialog.h"
#include "controls/list_box.h"

class CSymbolsInFontDlg : public CFontCommandDialog {
 public:
  explicit CSymbolsInFontDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;

  std::vector<std::string> names;
  int32_t keepCodes = 0;  // the check box

 private:
  CListBox list_;
};

// The partner server's name-clash question over the main frame: 900 when
// the user goes on, with the check box's state in `checked`.
int32_t RunNameClashDialog(const std::vector<std::string>& names, bool* checked);
