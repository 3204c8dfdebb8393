// Simplification of a freehand polyline by recursive subdivision: the
// points that lie within a tolerance of the chord between kept points are
// dropped.
#pragma once

#include <vector>

#include "base/curve.h"

// The points of the polyline that are kept: the first, the last and, in
// each piece whose farthest point lies more than `tolerance` from its
// chord, that point, recursively.
std::vector<LONGPOINT> SimplifyPolyline(const std::vector<LONGPOINT>& points, double tolerance);
