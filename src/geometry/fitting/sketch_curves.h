// Sketch strokes: sequences of typed points (curve, corner, tangent) that
// stand for smooth outlines, in sketch units of 1/16 font unit. From the
// typed points a chord-length spline gives a tangent at every point and a
// cubic for every segment; a stroke set becomes a glyph contour set with as
// few curves as the shape needs, and a glyph outline becomes strokes.
#pragma once

#include <cstdint>

#include "base/curve.h"
#include "base/exarray.h"

class CONTOUR;
class GLYPH;

// Point flags: exactly one of curve, corner, tangent; start and open are
// added to it.
enum : uint16_t {
  kSketchCurve = 0x01,    // smooth; runs of curve points share one spline
  kSketchStart = 0x02,    // first point of a stroke
  kSketchCorner = 0x04,   // independent segments on both sides
  kSketchTangent = 0x08,  // continues the neighbouring straight segment
  kSketchOpen = 0x10,     // on a start point: the stroke has no closing segment
  kSketchTypeMask = kSketchCurve | kSketchCorner | kSketchTangent,
};

// Sketch units per font unit.
inline constexpr int32_t kSketchScale = 16;

// One point of a stroke. Only x, y and flags are input (they are what the
// glyph stores); the rest is rebuilt after every change.
struct SKETCHPOINT {
  int32_t x = 0, y = 0;
  uint16_t flags = 0;
  double chord = 0;            // distance to the next point of the stroke
  DOUBLEPOINT chordDir;        // unit vector towards it, (0, 0) when they coincide
  DOUBLEPOINT tangentOut;      // unit tangent leaving the point
  DOUBLEPOINT tangentIn;       // unit tangent arriving at it
  double coef = 0;             // scratch of the tangent solver
  int32_t selected = 0;        // 1 when selected
  int32_t prev = 0, next = 0;  // neighbours in the stroke (cyclic)
};

using SKETCHPOINTS = EXARRAY<SKETCHPOINT>;

// Whether a stroke set read from a file can be used: the first point starts
// a stroke, every point has exactly one type and no unknown bit, and the
// coordinates stay within the font-unit range. A block that fails counts
// as none.
bool SketchPointsValid(const SKETCHPOINTS& points);

// The stroke bounds of point i: its stroke's start and last index.
int32_t SketchStrokeStart(const SKETCHPOINTS& points, int32_t i);
int32_t SketchStrokeEnd(const SKETCHPOINTS& points, int32_t i);

// prev, next, chord and chordDir of every point, in one pass.
void SketchRebuildLinks(SKETCHPOINTS& points);
// tangentOut and tangentIn of every point: one chord-length C2 spline per
// run of curve points. `adding` (the last stroke is being drawn) leaves the
// end of the last run free even when it is a tangent point.
void SketchSolveTangents(SKETCHPOINTS& points, bool adding);
void SketchSolveRun(SKETCHPOINTS& points, int32_t a, int32_t b, bool adding);
// The cubic from point i to point j = next(i), in sketch units.
CURVE SketchSegmentCurve(const SKETCHPOINTS& points, int32_t i, int32_t j);

// All strokes as glyph contours in `layers` equal layers (font units).
CONTOUR* SketchBuildContours(const SKETCHPOINTS& points, int32_t layers);
// Replaces the points by strokes made from one layer of the glyph's
// outline (quadratic outlines are converted to cubic first).
void SketchOutlineToStrokes(const GLYPH& glyph, int32_t layer, SKETCHPOINTS& points);

// Font unit of a sketch coordinate, rounded with ceil(v / 16 - 0.5).
int32_t SketchToFont(double v);
