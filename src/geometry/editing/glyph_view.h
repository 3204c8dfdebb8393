// Laying out a glyph in a view: the view mapping that shows a glyph layer in
// a device rectangle (fitted, zoomed or at an absolute scale), and the
// kerning of the view between a glyph and a right-hand glyph.
#pragma once

#include <cstdint>

#include "base/rect.h"

class DRAWPARAMS;
class FONT;
class GLYPH;

// The value GetViewKerning answers when the glyph has no pair with the
// right-hand glyph.
constexpr int32_t kNoViewKerning = 22222;

// Sets the parameters' view mapping. zoom 0 fits the glyph into `device`
// (which is shrunk by 15 on every side for the caller), zoom > 0 is a
// percentage of the size at which the em's vertical range (FitDescender ..
// FitAscender per 1000 units) fills it, zoom < 0 an absolute scale in
// thousandths. With `check`, a zoomed glyph that does not fit falls back to
// fitting its own box. The font supplies the glyphs of components.
void FitGlyphView(const GLYPH* g, DRAWPARAMS* params, double zoom, __RECT<long>* device, const FONT* font, int check,
                  int unitsPerEm);
// The kerning with the right-hand glyph in the parameters' layer or blend,
// in device units when the parameters map to a view, else in font units;
// kNoViewKerning when the glyph has no such pair.
int32_t GetViewKerning(const GLYPH* g, const DRAWPARAMS* params, int right);
