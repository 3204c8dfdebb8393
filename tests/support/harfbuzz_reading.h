// What HarfBuzz (hb-shape, the shaper of most Linux applications) reads of
// a written font, checked against FreeType: a font every other reader takes
// can still be one whose CFF table HarfBuzz refuses, and then its text
// shapes with made-up glyph names (gid81) and draws nothing.
#pragma once

#include <string>
#include <vector>

// Empty when hb-shape gives every glyph of the font's first `limit` mapped
// characters the name FreeType gives it (where the font names its glyphs)
// and a box exactly where FreeType finds an outline; otherwise the first
// difference. "hb-shape is not installed" when it is missing.
std::string HarfBuzzReadingDifference(const std::string& path, int limit = 96);

// Whether hb-shape can be run (tests skip their HarfBuzz part without it).
bool HarfBuzzShapeInstalled();

// Empty when hb-shape shapes each text alike in both fonts, by glyph index,
// cluster, offset and advance (with the features a shaper turns on for the
// text's script); otherwise the first text that differs, with both lines.
std::string HarfBuzzShapingDifference(const std::string& source, const std::string& written,
                                      const std::vector<std::string>& texts);
