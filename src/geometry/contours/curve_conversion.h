// Quadratic and cubic conversion of whole glyphs, and extreme nodes.
#pragma once

class CONTOUR;
class GLYPH;

void ConvertToQuadratic(GLYPH* g);
void ConvertToCubic(GLYPH* g);
int MakeExtremeNodes(GLYPH* g, int layer, double tolerance);

// The closed contours of a one-layer outline appended to `out` (one layer)
// with each quadratic piece as its own exact cubic: the control points of
// the piece (s, q, e) are s + 2/3 (q - s) and e + 2/3 (q - e), rounded, and
// the implied on-curve points between two off-curve points become curve
// nodes, rounded; a piece that is straight (CURVE::IsStraight) becomes a
// line, as in ConvertToCubic. The shape is the quadratic one up to those
// roundings, with no fitting. With `reverse` the contours come last to first and each
// runs the other way from its start point, as CONTOUR::ReverseContours
// leaves them. Open contours are copied as they are. An outline of several
// layers appends nothing.
void AppendExactCubics(const CONTOUR& outline, bool reverse, CONTOUR* out);
