// A font generated after its units per em changed, read back with fontTools
// and HarfBuzz against the font it was read from: everything in font units
// must be the source's value scaled by the ratio of the two ems.
#pragma once

#include <string>

// Empty when `scaled` holds `source`'s values scaled, rounded as the model
// rounds (halves down): head.unitsPerEm, the advances of a few glyphs, the
// hhea and OS/2 line metrics, the control values and the MATH constants
// where both fonts have them; the kern table's pairs and the advances and
// offsets hb-shape gives `text` (by default one with kerning and a mark)
// within a unit
// (the glyphs' pairs scale by a factor measured in whole units, and a
// shaped advance adds up several rounded values). Otherwise a line per
// difference.
std::string ScaledFontDifference(const std::string& source, const std::string& scaled,
                                 const std::string& text = "AVATAR x\u0301 To");
