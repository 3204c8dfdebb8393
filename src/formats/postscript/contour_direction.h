// Contour direction by nesting depth, and the point-in-glyph test.
//
// CorrectDirections turns every closed contour so that outer contours run
// the requested way and each level of nesting alternates; PostScript wants
// counter-clockwise outer contours (0), TrueType clockwise ones (1).
// Directions and nesting are the outline model's
// (model/outline/contour_direction.h); containment of a point in the glyph
// uses the base polygon filler with the even-odd rule.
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

void CorrectDirections(GLYPH* glyph, int clockwise);
// Turns every contour of the glyph the other way round (between quadratic
// and cubic outlines), re-deciding none; links and hints stay on their nodes.
void ReverseAllContours(GLYPH* glyph);

// Whether the packed point (x low, y high 16 bits) lies inside the glyph's
// filled outline, components included (resolved through `glyphs`).
bool GlyphContainsPoint(int layer, const WEIGHTVECTOR* weights, const GLYPH* glyph, uint32_t point,
                        const EXARRAY<GLYPH*>* glyphs);
