// Pairing the contours of two glyphs for blends: each contour of glyph A gets
// a partner in glyph B by position, winding direction and nesting, so that
// the outer shape of a letter pairs with the outer shape and a counter with
// its counter, whatever the stored order or the glyphs' sizes.
#pragma once

#include <memory>
#include <vector>

#include "base/curve.h"

class CONTOUR;
class GLYPH;

// One CONTOUR per contour of a glyph (its move node first, all layers).
using CONTOURLIST = std::vector<std::unique_ptr<CONTOUR>>;

// The mean of the node points (on-curve ends of curves, no handles),
// rounded, then times the scale (rounded) when one is given.
LONGPOINT GetContourCentroid(const CONTOUR* c, int layer, const DOUBLEPOINT* scale = nullptr);

// Splits both glyphs into contours (listA, listB) and orders listB so that
// its contour i is the partner of listA's contour i. nodeMap, when given,
// needs room for max(B's nodes, A's nodes + 2) entries and receives for
// every node of B its index in the reordered outline. 0 when a glyph is
// missing, empty or without extent, or the contour counts differ; 1
// otherwise, also when the direction groups differ in size, where the
// lists keep their order and the map is not filled.
int MatchContours(CONTOURLIST& listA, CONTOURLIST& listB, const CONTOUR* a, const CONTOUR* b, int layerA, int layerB,
                  int* nodeMap);

// The contours of an outline, each as a container of its own.
CONTOURLIST SplitIntoContours(const CONTOUR* c);
