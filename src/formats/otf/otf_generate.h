// Writing a font as an OpenType font with PostScript (CFF) outlines: the
// font goes to the compiler as a Type 1 file with its feature code and a
// kern feature made from its kerning, and the compiled font gets the
// font's stored tables before it replaces the output, which happens only
// once everything is complete.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/otf/feature_compiler.h"

class FONT;
struct EXPORTOPTIONS;
struct OPTIONS;

// What one OpenType generation uses beyond the font.
struct OTFGENERATION {
  const EXPORTOPTIONS* options = nullptr;  // the export options in effect
  const OPTIONS* preferences = nullptr;
  uint32_t type1Flags = 0;   // extra Type 1 writer flags (open contours skipped: 0x20)
  bool unicodeMode = false;  // the cmap from Unicode values, not glyph names
  bool preferBinary = true;  // both binary tables and features: use the binary ones
  FEATUREMESSAGE sink;       // the compiler's messages
  std::string featureFolder;
};

// The font's own export options when it marks them for use (bit 0 of its
// export flags), else those of the preferences.
void LoadOpenTypeExportOptions(const FONT* font, const OPTIONS& preferences, EXPORTOPTIONS* options);

// 0 when the file was written; -128 (with `why`) when it was not, in
// which case a file already at the path is left as it was.
int GenerateOpenTypeFont(FONT* font, const char* path, const OTFGENERATION& job, std::string* why);

// The text of the feature file for the font: its classes when asked, its
// feature code, and a kern feature from its kerning when it has none of
// its own. Empty when there is nothing to compile.
std::string OpenTypeFeatureText(FONT* font, const OTFGENERATION& job);

// Replaces or adds tables of an sfnt image (an empty block removes the
// tag); gives the new image, or empty when the image cannot be read.
std::string PatchSfntTables(const std::string& image,
                            const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& tables);
