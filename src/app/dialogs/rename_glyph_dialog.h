// CRenameGlyph: a new name and new Unicode values for one glyph of a
// font, applied by the dialog itself on OK. A glyph that already has the
// name takes a unique variant of it, and the values move from the glyphs
// that had them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/font_command_dialog.h"

class FONT;

// The Unicode values of a text of hexadecimal numbers separated by blanks,
// commas or semicolons ("0041 00C1"); false when a piece is no value.
bool ParseUnicodeList(const std::string& text, std::vector<uint32_t>& values);

class CRenameGlyph : public CFontCommandDialog {
 public:
  explicit CRenameGlyph(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // Refuses an empty name, one with blanks, and values that do not parse.
  void OnOK() override;

  FONT* font = nullptr;  // not owned
  int32_t glyph = -1;
  std::string name;
  std::string unicodes;
};
