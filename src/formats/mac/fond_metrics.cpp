#include "formats/mac/fond_metrics.h"

#include "formats/mac/vxx_mac_suit.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

int ImportFONDKerning(const CMacFOND& family, uint16_t style, const std::vector<std::string>& codeNames, FONT* font,
                      int master) {
  if (!font) return 0;
  const double k = font->UnitsPerEm() / 1000.0;
  int set = 0;
  for (const auto& [names, value] : CVXXMacSuit::KerningByName(family, style, codeNames)) {
    int left = -1, right = -1;
    if (!font->FindGlyphByName(names.first.c_str(), &left, 0) ||
        !font->FindGlyphByName(names.second.c_str(), &right, 0))
      continue;
    GLYPH* g = font->GetGlyph(left);
    if (!g || !font->GetGlyph(right)) continue;
    g->SetKerningPair(right, int(Thousandths412(int16_t(value)) * k), master, false, nullptr);
    g->SetModified(1);
    ++set;
  }
  return set;
}

int ImportSuitcaseFaceKerning(const std::string& path, int face, const std::vector<uint8_t>& fontBytes, FONT* font) {
  CVXXMacSuit suit(path, fsRdPerm);
  if (suit.status != 0 || suit.BuildFontList() != 0) return -1;
  const COutlineFamilyFont* entry = suit.GetFontEntry(face);
  const CMacFOND* family = entry ? suit.FindFOND(entry->familyId) : nullptr;
  if (!family) return -1;
  return ImportFONDKerning(*family, uint16_t(entry->style), FontCodeNames(fontBytes), font);
}
