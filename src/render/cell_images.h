// Font-chart cell images: the small picture of a glyph that a font-window
// cell shows, made once and cached in the glyph, either black and white
// (the scan converter's bitmap) or in eight grey levels (three bit planes
// from FreeType's antialiased coverage, or a background image averaged
// down to the cell).
#pragma once

#include <cstdint>

#include "framework/settings/options_fwd.h"

class FONT;
class WEIGHTVECTOR;
struct GLYPHREF;

// Grey cell layout: planes 0, 1 and 2 one after the other, each height x
// CellRowBytes(width) bytes; pixel x of a row is bit 7 - x % 8 of byte
// x / 8; the three bits are a level from 0 (full ink) to 7 (paper).
int GreyCellLevel(int grey);  // grey 0..255, 255 = paper

// Drops the glyph's cached preview and makes a new one for the cell size
// (PackCellSize): grey when the preferences' chart style asks for smooth
// cells (0x800).
void MakeChartCellImage(GLYPHREF* ref, uint32_t size, const FONT* font, int emSize, const WEIGHTVECTOR* weights,
                        const OPTIONS& preferences = DefaultOptions());
void MakeChartCellGrey(GLYPHREF* ref, uint32_t size, const FONT* font, int emSize, const WEIGHTVECTOR* weights,
                       const OPTIONS& preferences = DefaultOptions());
