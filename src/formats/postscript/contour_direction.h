// Contour direction by nesting depth, and the point-in-glyph test.
//
// CorrectDirections turns every closed contour so that outer contours run
// the requested way and each level of nesting alternates; PostScript wants
// counter-clockwise outer contours (0), TrueType clockwise ones (1).
// Containment uses the base polygon filler with the even-odd rule.
#pragma once

#include <cstdint>
#include <vector>

#include "base/exarray.h"
#include "base/point.h"

class GLYPH;
class CONTOUR;
class WEIGHTVECTOR;

// One flattened contour of a glyph layer: its points in order (the first
// point is not repeated at the end).
struct FLATCONTOUR {
  int startNode = 0;
  bool open = false;
  std::vector<LONGPOINT> points;
};

// Flattens every contour of one layer (layer -1: blended by the weights);
// every contour gives one entry, even one of a single node, so entries and
// contours stay paired.
std::vector<FLATCONTOUR> FlattenContours(const CONTOUR* outline, int layer, const WEIGHTVECTOR* weights);

// Twice the signed area (y up: positive = counter-clockwise).
double SignedArea2(const std::vector<LONGPOINT>& points);

// Even-odd containment of a point in a set of polygons, through the polygon
// filler (a point on a left or top edge is inside, on a right or bottom edge
// outside, as with regions).
bool PointInPolygons(const std::vector<const std::vector<LONGPOINT>*>& polygons, long x, long y);

// Direction of the outer contour of a layer: the contour with the largest
// absolute area.
bool IsOuterContourClockwise(const CONTOUR* outline, int layer);

void CorrectDirections(GLYPH* glyph, int clockwise);

// Whether the packed point (x low, y high 16 bits) lies inside the glyph's
// filled outline, components included (resolved through `glyphs`).
bool GlyphContainsPoint(int layer, const WEIGHTVECTOR* weights, const GLYPH* glyph, uint32_t point,
                        const EXARRAY<GLYPH*>* glyphs);
