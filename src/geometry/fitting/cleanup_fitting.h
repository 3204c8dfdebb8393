// Outline clean-up by curve fitting: one master layer of a glyph redrawn
// with fewer, better-placed curves, or only split at its extremes.
#pragma once

#include <cstdint>

class CONTOUR;
class GLYPH;
struct FITPATH;

// Copies one layer of the glyph into a new fitting path: closed contours
// closed, open contours left open. Null in the fitting library's error
// state.
FITPATH* GlyphToFitPath(const GLYPH* glyph, int layer);

// A new one-layer container the caller owns, or null when nothing was made
// (preset outside 1..5, or the fitting failed). refit 0 with keepExtremes
// only splits curves at their extremes; otherwise preset 1..4 fits within
// unitsPerEm / 1000, / 500, / 300, / 200, and preset 5 with a tolerance
// from each contour's own size. keepExtremes keeps nodes at the horizontal
// and vertical extremes. Quadratic contours are fitted as the cubic curves
// they convert to, so the result is always cubic. Every call starts the fitting library afresh, so
// a failure of one call does not stop the next.
CONTOUR* CleanupGlyphByFitting(const GLYPH* glyph, int refit, bool keepExtremes, int preset, int unitsPerEm, int layer);
