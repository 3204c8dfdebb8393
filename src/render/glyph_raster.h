// Glyph rasterising without an imaging engine: the render pool shared by
// the scan converter and FreeType's rasteriser, the preparation of a glyph
// copy for filling, the fill points of its outline and the 1-bit bitmap of
// a glyph fitted into a cell.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "base/exarray.h"
#include "framework/settings/options_fwd.h"

class DRAWPARAMS;
class FONT;
class GLYPH;
class WEIGHTVECTOR;
struct GLYPHREF;

// Made once at start-up, released at shutdown. RasterPoolsInit answers the
// scan converter's result (1); the raster routines make the pools on first
// use when nobody did.
int RasterPoolsInit();
void RasterPoolsDone();
// The FreeType library that renders coverage (none when it cannot start).
FT_Library RasterFreeType();

// Makes a glyph copy fit for filling, in place: no hints, a shown mask
// swapped back, components decomposed through the font, the mask outline
// when asked and the copy is empty, and (unless open contours are not
// filled) open contours whose ends meet joined.
void PrepareGlyphForFill(GLYPHREF* ref, DRAWPARAMS* params, GLYPH* copy, const FONT* font, bool useMask);

// One point of the outline handed to the scan converter: device
// coordinates in 1/64 pixel, 32 bits wide so that large pictures do not
// wrap.
struct FILLPOINT {
  int32_t x = 0;
  int32_t y = 0;
  uint16_t flags = 0;  // 0x11 contour start, 0x01 on-curve, 0x02 quadratic control
};

// Appends the fill points of the copy's layer or blend (cubic curves
// flattened), mapped by the parameters; open contours are skipped while
// they are not filled.
void CollectFillPoints(GLYPHREF* ref, DRAWPARAMS* params, const GLYPH* copy, EXARRAY<FILLPOINT>* points);

// The glyph (blend of weights, equal weights when none) fitted into a
// width x height cell, as a malloc'd 1-bit bitmap: rows of
// ((width + 15) / 16) * 2 bytes, row r holding device row r (row 0 is the
// cell's top: the converter's lowest scanline is the first device row), the most significant
// bit leftmost, 1 = ink. The caller frees it.
// The preferences: whether open contours are filled, the fitting heights.
uint8_t* RasteriseGlyph(GLYPHREF* ref, uint32_t size, const FONT* font, int fit, const WEIGHTVECTOR* weights,
                        const OPTIONS& preferences = DefaultOptions());

// Packs a cell size: width in the low 16 bits, height in the high.
inline uint32_t PackCellSize(int width, int height) { return (uint32_t(uint16_t(height)) << 16) | uint16_t(width); }
inline int CellWidth(uint32_t size) { return int(size & 0xFFFF); }
inline int CellHeight(uint32_t size) { return int(size >> 16); }
inline int CellRowBytes(int width) { return ((width + 15) / 16) * 2; }
