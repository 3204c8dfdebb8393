// Catalogues shared by the sfnt tables, read from the shipped data folder
// on first use: the 258 standard Macintosh glyph names, the Windows Latin 1
// list and the name-record language catalogue.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// Standard Macintosh glyph name i (0..257), "" outside the list.
std::string StandardMacGlyphName(int i);
// Index of a standard name, or -1.
int FindStandardMacGlyphName(const std::string& name);
// Standard name i as the published list spells it, which other programs
// read from the same index: ".null", "nonmarkingreturn", "Delta",
// "nonbreakingspace", "periodcentered", "macron", "Idotaccent" and "dcroat"
// where the list above has its own spellings. A font's glyph keeps this name.
std::string PublishedMacGlyphName(int i);
// Index of a name in the published spelling, or -1: the index a post table
// stores for it, so that every reader finds the same name.
int FindPublishedMacGlyphName(const std::string& name);

// The Windows Latin 1 list: code page 1252 in Unicode, with the bytes
// 0x80, 0x8E, 0x9E and the undefined ones standing for themselves.
uint16_t WindowsLatin1Char(int position);
int WindowsLatin1Position(uint16_t unicode);

struct TTLanguageName {
  uint16_t platformID;
  uint16_t languageID;
  std::string platformName;
  std::string languageName;
};
// Record i (0..164) of the language catalogue, or null.
const TTLanguageName* GetLanguageInfo(int i);

// Forgets the loaded catalogues (tests that change VELTRAX_DATA).
void ResetSfntCatalogues();

}  // namespace vx
