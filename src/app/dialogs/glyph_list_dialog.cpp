/*
 * Splits a typed glyph list into names, packs the Add Glyphs options into the generator's flag
 * bits, and hands out the options record held in the dialogs' shared state.
 */
#include "app/dialogs/glyph_list_dialog.h"

#include "app/dialogs/app_dialogs_state.h"
#include "model/font/font.h"

ADDGLYPHOPTIONS& AddGlyphOptions() { return TheAppDialogsState().addGlyphs; }

std::vector<std::string> ListedGlyphNames(const std::string& list) {
  std::vector<std::string> names;
  std::string name;
  // The blank put after the list ends the last name, so "A;B" gives A and B with no extra step
  // behind the loop.
  for (char c : list + " ") {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ',') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

GLYPH* GenerateListedGlyph(FONT& font, const std::string& name, const ADDGLYPHOPTIONS& options,
                           const std::string& suffix) {
  const unsigned flags = (options.outlines ? 0u : 1u) | (options.replace ? 2u : 0u);
  return font.GenerateGlyph(name.c_str(), nullptr, options.rightToLeft != 0, flags,
                            suffix.empty() ? nullptr : suffix.c_str());
}
