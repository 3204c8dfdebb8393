// CAddGlyph: the names of glyphs to add to the font (built from their
// names where the font has the parts), an optional suffix for the anchors
// of marks, and how the new glyphs are built and added. The check boxes
// keep their values while the program runs.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/font_command_dialog.h"

struct ADDGLYPHOPTIONS {
  int32_t outlines = 0;     // ligatures as outlines, not components
  int32_t rightToLeft = 0;  // parts placed right to left
  int32_t replace = 0;      // a glyph of a taken name replaces the old one
  int32_t mark = 0;         // new glyphs get the mark colour 100
  int32_t dropCodes = 0;    // replacing also removes glyphs of the same Unicode values
};
ADDGLYPHOPTIONS& AddGlyphOptions();

class CAddGlyph : public CFontCommandDialog {
 public:
  explicit CAddGlyph(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  std::string list;
  std::string suffix;
  // Starts as AddGlyphOptions(); OK stores it back.
  ADDGLYPHOPTIONS options;
};
