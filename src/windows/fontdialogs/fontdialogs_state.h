// The font window's dialogs' process-wide state in one record: the choices
// each dialog remembers from one opening to the next while the program
// runs (never saved). One reset puts it back as it was at start, for
// tests.
#pragma once

#include <cstdint>

#include "windows/fontdialogs/change_weight.h"
#include "windows/fontdialogs/cleanup_dlg.h"
#include "windows/fontdialogs/find_font_dlg.h"
#include "windows/fontdialogs/generate_fonts_dlg.h"
#include "windows/fontdialogs/name_suffix_dlg.h"
#include "windows/fontdialogs/ot_kerning_dlg.h"
#include "windows/fontdialogs/paste_special_dlg.h"
#include "windows/fontdialogs/reencode_dlg.h"
#include "windows/fontdialogs/source_font_dlgs.h"
#include "windows/fontdialogs/stroke_options_dlg.h"

struct FontDialogsState {
  CHANGEWEIGHTSETTINGS changeWeight;
  CLEANUPSETTINGS cleanUp;
  FINDFONTREMEMBERED findFont;
  GENERATEFONTSOPTIONS generateFonts;
  NAMESUFFIXOPTIONS nameSuffix;
  OTKERNINGOPTIONS otKerning;
  PASTESPECIALOPTIONS pasteSpecial;
  REENCODEOPTIONS codePageReencode, encodingReencode;
  CMergeFontsDlg::Remembered mergeFonts;
  CAssignMaskDlg::Remembered assignMask;
  STROKEEXPANSION strokeExpansion;
  // The corner the start points are relocated to, and the mask-to-master
  // dialog's "keep points" box.
  int32_t relocateCorner = 2;
  int32_t maskMasterKeepPoints = 0;
  // The classes panel: its filter, its "do not ask" and "create missing
  // glyphs" boxes, and the three choices of a class import.
  int32_t classFilter = 0, classDoNotAsk = 0, classCreatedMissing = 0;
  int32_t classImportChoices[3] = {1, 1, 1};
};

FontDialogsState& TheFontDialogsState();
void ResetFontDialogsState();
