// Which way the contours of an outline run, and which of them are outer
// contours and which counters: the one answer that the outline methods, the
// direction correction, the font writers, the blend matching and the
// stroker share.
//
// Units and reading: font units of one layer, y growing upwards (a layer
// beyond the outline's last reads the last). A contour is taken as
// CONTOUR::Walk reports it: lines, cubic curves, quadratic runs with their
// implied on-curve midpoints (a run at the end of a contour closes on its
// move point), and the straight line back to the move point, open contours
// included.
//
// Direction: the sign of the area the contour encloses, with each curve's
// exact area (what ever finer flattening tends to), so no flattening step
// decides it. Positive area runs counter-clockwise, the way outer contours
// run in Type 1 and CFF fonts; negative area runs clockwise, the TrueType
// way. A contour that encloses no area (one node, a line out and back,
// points on one line, loops that cancel) counts as counter-clockwise, that
// is "not clockwise".
//
// Nesting: each contour is flattened into a polygon (CURVE::Flatten, up to
// 16 chords a curve, points rounded to whole units; a quadratic is taken as
// its cubic, in half units). Contour j lies inside contour i when two
// of its polygon's points are inside i's polygon as the renderer fills that
// polygon alone by the even-odd rule (EvenOddFillContains): its first point
// and its middle point, each passed over for the next one when it lies on
// an edge of i (a counter that shares a side with its body); a contour
// whose points all lie on i's edges is not inside it. A contour's depth is
// the number of other contours it lies inside; outer contours have an even
// depth (islands in a counter are outer again), counters an odd one. Open
// contours hold others like closed ones.
#pragma once

#include <vector>

#include "base/point.h"

class CONTOUR;

// Twice the signed area of the closed polygon through the points, in order
// (positive: counter-clockwise); 0 for fewer than three points.
double PolygonSignedArea2(const LONGPOINT* points, size_t count);

// Twice the signed area enclosed by the contour that holds node i, in the
// layer; 0 when i is no node of the outline.
double ContourSignedArea2(const CONTOUR* outline, int i, int layer);

// One contour of a layer, flattened: its move node, its open flag and its
// polygon (the first point is not repeated at the end; a contour of one
// node has one point).
struct FLATCONTOUR {
  int startNode = 0;
  bool open = false;
  std::vector<LONGPOINT> points;
};

// Every contour of the layer, in order, one entry per contour.
std::vector<FLATCONTOUR> FlattenContours(const CONTOUR* outline, int layer);

// The direction and nesting of one contour of a layer.
struct CONTOURDIRECTION {
  int startNode = 0;
  bool open = false;
  double area2 = 0;         // twice the signed area
  std::vector<int> inside;  // the contours (by their order) it lies inside
  bool Clockwise() const { return area2 < 0; }
  int Depth() const { return static_cast<int>(inside.size()); }
  bool Outer() const { return inside.size() % 2 == 0; }
};

// Every contour of the layer, in order, with its direction and nesting.
// CONTOUR::IsContourClockwise and CONTOUR::IsOuterContourClockwise answer
// from the same rules.
std::vector<CONTOURDIRECTION> GetContourDirections(const CONTOUR* outline, int layer);

// What CONTOUR::IsOuterContourClockwise(layer, turned) answers; with
// `leastX`, also the least x of any point of a one-layer outline (control
// points included) when the pass that decides most outlines read them all,
// else kUnknownLeastX there.
constexpr int kUnknownLeastX = -(1 << 30);
int OuterContourClockwise(const CONTOUR* outline, int layer, int* turned, int* leastX);
