// The construction of a glyph drawn over its printed picture: control
// polygon and handles, markers at nodes and control points with their
// coordinates in small print, and dashed metric and hint lines. Sizes are
// device pixels of the print job.
#pragma once

#include <cstdint>

class AFXDC;
class DRAWPARAMS;
class FONT;
struct GLYPHREF;

// size sets the marker size (a quarter of it, at least 4); resolution the
// label font (the desktop's sans-serif family, 6 points at 72 dots per inch). Components come
// first, expanded one level only.
void DrawGlyphConstruction(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int32_t size, const FONT* font,
                           int32_t resolution);
// Dashed metric lines (option 0x800) and hint lines (option 0x10000)
// within the device rectangle from (x0, y0) to (x1, y1).
void DrawPrintGuideLines(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int32_t size, int32_t x0, int32_t y0, int32_t x1,
                         int32_t y1);
