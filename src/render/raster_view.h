// The view mapping of the raster routines: a glyph's display box fitted
// into a device rectangle at a zoom of 100 per cent, the em's vertical
// range filling the rectangle's height.
#pragma once

#include <cstdint>

#include "base/rect.h"

class DRAWPARAMS;
class FONT;
class GLYPH;

// Sets params' view (which must exist) so that the glyph's box together
// with its origin and advance, horizontally, and the em from the
// preferences' FitDescender to FitAscender (per mille of unitsPerEm),
// vertically, are centred in `device`. Option 0x80 of params adds the
// background image. With `check`, a glyph that would not fit is fitted by
// its own box instead.
void FitRasterView(const GLYPH* glyph, DRAWPARAMS* params, const __RECT<long>& device, const FONT* font, int check,
                   int unitsPerEm);
