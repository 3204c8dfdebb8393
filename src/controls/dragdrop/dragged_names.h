// The glyph names a drag of the program's own carries, for the text
// editors that take drops as text: the glyphs of a font window's cells or
// of a glyph list, asked of the drag's source, and the glyph names of a
// class entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AFXHost;
class FONT;

// The names of the glyphs a font-window drag (kind 2: a run of cells,
// kind 3: a list of glyphs) carries, asked of its source, in cell or
// selection order; empty without a live source or its font.
std::vector<std::string> DraggedGlyphNames(AFXHost* source, int32_t kind);
// The cells of a run-of-cells drag (kind 2) that the source reports
// selected, and the source's font; null without a live source or font.
FONT* DraggedCells(AFXHost* source, std::vector<int32_t>* cells);

// The names of a class entry ("name: a, b; c" or "name: a' b c"): the
// text after ':' split at ",", ";", "'", spaces, tabs and line breaks.
std::vector<std::string> ClassEntryNames(std::string_view entry);
