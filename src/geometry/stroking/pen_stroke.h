// The pen stroke engine: an elliptic pen (a 19-gon on the ellipse) swept
// along a path whose points carry width factors; the envelope of the swept
// pen is fitted with cubic curves into outline contours. Where the pen
// touches a side of the stroke it touches with the ellipse itself, not
// with a polygon vertex, so the stroke keeps its full width in every
// direction. It serves the round-brush sub-tool and
// ExpandStroke, which replaces contours by the outlines of strokes drawn
// along them. Paths are kept in a fine integer grid (16 or 2 cells per font
// unit) so that the envelope keeps sub-unit precision.
#pragma once

#include <cstdint>
#include <vector>

#include "base/curve.h"
#include "base/point.h"
#include "framework/settings/options_fwd.h"

class CONTOUR;

// The pen: vertices in grid units, counter-clockwise.
class PENPOLYGON {
 public:
  static constexpr int kVertices = 19;
  std::vector<LONGPOINT> vertices;
  int32_t grid = 16;  // grid cells per font unit of the radius

  void Init() { vertices.clear(); }
  // Appends the 19 vertices of the ellipse with radius halfWidth x grid and
  // the second axis times ratio, rotated by the angle.
  void Build(double halfWidth, double ratio, double angleDegrees);
  void InitAndBuild(double halfWidth, double ratio, double angleDegrees) {
    Init();
    Build(halfWidth, ratio, angleDegrees);
  }
  int Count() const { return static_cast<int>(vertices.size()); }
  // The same pen built for another grid (a path of the round-brush
  // sub-tool has 2 cells per unit); itself when the grid matches.
  PENPOLYGON AtGrid(int32_t cells) const;
  // The point of the ellipse (scaled by f, rounded) farthest to the right
  // of the direction a -> b: where the pen touches a side running that way.
  // The support vertex when the direction is null.
  LONGPOINT Touch(LONGPOINT a, LONGPOINT b, double f) const;
  LONGPOINT Touch(DOUBLEPOINT direction, double f) const;
  // The vertex farthest to the right of the direction a -> b at width
  // factor f, searched from `start`; the measure is its distance.
  int FindSupportVertex(LONGPOINT a, LONGPOINT b, double f, int start, double* measure = nullptr) const;
  LONGPOINT Scaled(int k, double f) const;

 private:
  // The ellipse of the last Build: half axes in grid units, rotation.
  double axisX_ = 0, axisY_ = 0, cos_ = 1, sin_ = 0;
  double halfWidth_ = 0, ratio_ = 1, angle_ = 0;
};

// A point of a stroke (width factor in 1/1024) or of an envelope (mark).
struct STROKEPOINT {
  int32_t x = 0, y = 0;
  int16_t value = 0;
};

// Envelope flags.
enum : int {
  kStrokeFlatStart = 1,
  kStrokeFlatEnd = 2,
  kStrokeFitCurves = 4,
  kStrokeBevel = 8,
  kStrokeClosed = 16,
};

// Envelope marks.
enum : int16_t { kEnvelopeSmooth = 0, kEnvelopeCorner = 1, kEnvelopeContourEnd = 2 };

class STROKEPATH {
 public:
  std::vector<STROKEPOINT> points;
  double fitTolerance = 16.0;        // squared grid units
  double smoothingTolerance = 24.0;  // squared grid units
  double leftTurnLimit = 0.3;
  double rightTurnLimit = 0.7;
  int32_t grid = 16;
  double cell = 0.0625;

  // Points in font units (packed 16-bit or 32-bit), times the grid, factor 1.
  void SetPoints(const uint32_t* packed, int count);
  void SetLongPoints(const LONGPOINT* pts, int count);
  // Defaults, then the first layer's points with curves flattened.
  void InitFromContour(const CONTOUR* contour);
  // Refits a recorded path with curves and resamples it.
  void Smooth();
  // Width factors along the length of the path, interpolated linearly.
  void ApplyWidthProfile(const double* factors, int count);
  double Length() const;
  // The pen is taken at the path's grid whatever grid it was built for.
  void BuildEnvelope(const PENPOLYGON& pen, std::vector<STROKEPOINT>& envelope, int flags) const;
  // The envelope, fitted with curves (flag 4) or as a polygon, appended to
  // `out` in font units. The two integers are unused (0).
  void BuildOutline(CONTOUR* out, const PENPOLYGON& pen, int a, int b, int flags) const;

 private:
  double Factor(int i) const { return points[size_t(i)].value / 1024.0; }
  LONGPOINT P(int i) const { return {points[size_t(i)].x, points[size_t(i)].y}; }
  void BuildSide(const PENPOLYGON& pen, std::vector<STROKEPOINT>& env, bool forward, int flags) const;
};

// The seven width profiles of the stroke options, five factors each.
extern const double StrokeWidthProfiles[7][5];

// What the expand-stroke operation reads of the stroke options.
struct STROKEOPTIONS {
  int32_t profile = 0;   // index into StrokeWidthProfiles (clamped to 0 .. 6)
  int32_t cap = 3;       // bit 0 round start, bit 1 round end
  int32_t join = 1;      // 1 round joins, else bevelled
  int32_t width = 40;    // font units
  int32_t ratio = 1000;  // thousandths: the pen's second axis
  double angleSin = 0, angleCos = 1;
  // The stroke preferences of an OPTIONS record.
  static STROKEOPTIONS FromPreferences(const OPTIONS& preferences);
};

class GLYPH;
// The outlines of strokes drawn along the contours of `layer`: every
// contour with flag 1 or when no node is selected, else only contours with
// a selected node (the others are copied unchanged). A new one-layer
// contour owned by the caller; null options mean the built-in stroke
// (STROKEOPTIONS as it starts).
CONTOUR* ExpandStroke(const CONTOUR* glyph, int layer, const STROKEOPTIONS* options, int flags);
