// Family metrics read back from a suitcase into a font: the kerning table
// of the style that serves a face, named through the font's own glyph
// names of the character codes (the same absolute codes the export writes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/settings/options_fwd.h"

class CMacFOND;
class FONT;
class FONTINFO;

// The family metrics of face `face` of the suitcase at `path` (kerning,
// and the family's ascent, descent and leading) merged into the font read
// from that face: the suitcase's status, -1 when the face or its family is
// not there. The preferences give the Type 1 export options of a font
// without its own.
int ImportSuitcaseFaceMetrics(const std::string& path, int face, FONT* font,
                              const OPTIONS& preferences = DefaultOptions());

// The family metrics of face `face` of the suitcase at `path` as a record
// to merge into the font (its own metrics, with the widths and kerning of
// the face's style and the family's ascent and descent), for the import
// options of the metrics import to choose from: the suitcase's status, -1
// when the face or its family is not there.
int ReadSuitcaseFaceMetricsRecord(const std::string& path, int face, const FONT& font, FONTINFO* record,
                                  const OPTIONS& preferences = DefaultOptions());
