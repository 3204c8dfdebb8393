// How far two outlines lie apart: every segment is flattened finely and the
// largest distance from a sample of one outline to the polyline of the other
// is taken.
#pragma once

#include <vector>

#include "base/curve.h"
#include "model/outline/contour.h"

std::vector<DOUBLEPOINT> OutlineSamples(const CONTOUR& c);

// The distance from p to the nearest point of the polyline through `line`
// (to its one point when it has one; a huge value when it has none).
double DistanceToPolyline(DOUBLEPOINT p, const std::vector<DOUBLEPOINT>& line);

// Largest distance from a sample of a to the polyline of b. Contours are
// not separated: a jump between two contours counts as part of the line.
double Deviation(const CONTOUR& a, const CONTOUR& b);
