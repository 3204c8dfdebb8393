// The curve-bending rule of a node drag: when the user grabs a curve at
// parameter t and drags, both control points follow the dragged point by
// factors chosen so that the curve point at t moves exactly with the mouse
// (factor 1 = (1 - t) / D and factor 2 = t / D, D = 3t(1 - t)(t² + (1 - t)²)).
// The node-drag record of the editing tools calls it.
#pragma once

#include <cstdint>

#include "base/point.h"
#include "model/outline/node.h"

// Sets point 1 of `record` in `layer` to base1 + (p - start) x factor1 and
// point 2 to base2 + (p - start) x factor2 (the scaled difference rounded as
// ceil(v - 0.5); a result beyond the 16-bit range stops at its edge).
// Nothing else changes.
void BendCurveHandles(NODE* record, int layers, int layer, __POINT<short, short> base1, __POINT<short, short> base2,
                      __POINT<short, short> start, double factor1, double factor2, __POINT<short, short> p);
