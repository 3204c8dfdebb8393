// Whether a point lies inside a glyph's filled outline: the even-odd rule
// over the flattened contours (model/outline/contour_direction.h), with the
// base polygon filler deciding each polygon's inside as regions do.
#pragma once

#include <cstdint>
#include <vector>

#include "base/exarray.h"
#include "base/point.h"

class GLYPH;
class WEIGHTVECTOR;

// Even-odd containment of a point in a set of polygons, through the polygon
// filler (a point on a left or top edge is inside, on a right or bottom edge
// outside, as with regions).
bool PointInPolygons(const std::vector<const std::vector<LONGPOINT>*>& polygons, long x, long y);

// Whether the packed point (x low, y high 16 bits) lies inside the glyph's
// filled outline, components included (resolved through `glyphs`).
bool GlyphContainsPoint(int layer, const WEIGHTVECTOR* weights, const GLYPH* glyph, uint32_t point,
                        const EXARRAY<GLYPH*>* glyphs);
