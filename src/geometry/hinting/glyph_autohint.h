// Automatic PostScript hinting of one glyph layer.
#pragma once

#include <cstdint>

#include "model/glyph/glyph_hints.h"

class GLYPH;
struct AUTOHINTSETTINGS;

// New hints, a rebuilt replacement table when they conflict, and the hint
// flags. Glyphs of more than 1000 nodes are left alone; the outline itself is
// not changed. `unused` is kept for the callers' argument order.
void AutoHint(GLYPH* g, int layer, const SHINT* zones, int zoneCount, int32_t unused, int unitsPerEm,
              const AUTOHINTSETTINGS* settings);
