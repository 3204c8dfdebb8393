// The one way a TrueType or OpenType font enters the editor: outlines,
// metrics and names from the glyf-based or the CFF-based import, vertical
// metrics of CFF fonts, the axes of multiple-master CFF fonts (a variable
// TrueType font opens as its default instance), glyph classes,
// attachment points and carets from GDEF, layout from GPOS and GSUB,
// Apple's morph and kern tables, all turned into the font's feature code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/sfnt/otf_font.h"
#include "formats/sfnt/tt_import.h"
#include "framework/settings/options_fwd.h"

class FONT;

namespace vx {

// Results of ImportSfntFont besides 0 and the TrueType import's codes
// (kTTImportUnreadable, kTTImportTooLarge, kTTImportCancelled).
enum : int {
  kSfntBadDirectory = 1,  // the table directory is damaged
  kSfntEmptyFile = 2,     // the file is empty or there is none
  kSfntFailed = -1,       // outlines that cannot be read
};

// What went wrong, or what was left out on the way: one line each.
struct SFNTIMPORTNOTES {
  std::string failure;               // why a non-zero result
  std::vector<std::string> skipped;  // what was left out: damaged tables, variations
};

// Imports the font file into the new font. The reader's layout holder,
// when set, receives the layout data (the caller attaches it to the font).
// flags: the TrueType import flags built from the preferences, which also
// choose what of the layout and naming tables is read.
int ImportSfntFont(OTF_READER& reader, TTF_FILE* file, FONT* font, TTProgress progress, int reserved, uint32_t flags,
                   SFNTIMPORTNOTES* notes = nullptr, const OPTIONS& preferences = DefaultOptions());

// The import flags the preferences ask for (extension: the file's).
uint32_t SfntImportFlags(const char* extension, const OPTIONS& preferences = DefaultOptions());

// The tags of an sfnt file's tables in directory order, separated by
// blanks; empty when the file is not an sfnt file.
std::string SfntTableList(const char* path);

}  // namespace vx
