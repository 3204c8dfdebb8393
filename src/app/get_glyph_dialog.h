// CGetGlyphDlg: finds a glyph of the font by what the person types, read
// as a glyph name, a decimal code, a character or a hexadecimal Unicode
// value; when none is found the command may create it. The entry mode and
// the create option keep their values while the program runs.
#pragma once

#include <cstdint>
#include <string>

#include "app/font_command_dialog.h"

class FONT;

struct GETGLYPHOPTIONS {
  int32_t mode = 0;  // 0 name, 1 decimal code, 2 character, 3 hexadecimal Unicode value
  int32_t create = 1;
};
GETGLYPHOPTIONS& GetGlyphOptions();

// The glyph the text names in the mode, -1 when the font has none.
int32_t FindGlyphByEntry(const FONT& font, const std::string& text, int32_t mode);

class CGetGlyphDlg : public CFontCommandDialog {
 public:
  explicit CGetGlyphDlg(AFXHost* parent);
  // A dialog of the same entry on a layout of its own (which holds the
  // entry field and the mode pop-up).
  CGetGlyphDlg(int32_t layout, AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  FONT* font = nullptr;  // not owned
  bool mayCreate = true;
  std::string text;
  int32_t found = -1;  // after OK
  GETGLYPHOPTIONS options;
};
