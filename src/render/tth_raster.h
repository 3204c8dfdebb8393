// The hinting interpreter's own raster: a TrueType point list (26.6 units,
// y upward, the types the interpreter keeps, the last two points the
// phantom origin and advance) filled into a one-bit image by the non-zero
// rule, as a rasteriser without a font would show it. The hinting tool
// draws it when no test font could be made.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/sfnt/tth_interpreter.h"

class IMAGE;

// Fills `image` (cleared first) and `box` with the raster's edges in 26.6
// units relative to the glyph origin: left, top, right, bottom (y upward,
// so top >= bottom). An empty outline leaves the image empty and the box
// zero; answers whether any pixel was drawn.
bool RenderTthPoints(const std::vector<TTH_POINT>& points, IMAGE* image, int32_t box[4]);
