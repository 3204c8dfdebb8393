// The envelope warp: a point-mapping contour walker that flattens every
// segment into a run of points, maps them, and fits cubic curves through
// the mapped runs; the envelope mapping bends the box of an outline along
// eight curves (two per side) through 24 envelope points.
#pragma once

#include <vector>

#include "base/curve.h"
#include "base/exarray.h"
#include "base/point.h"
#include "base/rect.h"
#include "model/outline/contour_iterator.h"

class CONTOUR;
class GLYPH;

// Least-squares fit of one cubic curve to a run of points, its ends on the
// run's first and last point, chord-length parameters.
class CUBIC_LSQ_FITTER {
 public:
  void Start(DOUBLEPOINT first);
  void AddPoint(DOUBLEPOINT p);
  // (0, 0) tangents leave an end free; the only use here.
  CURVE Fit(DOUBLEPOINT startTangent, DOUBLEPOINT endTangent);
  double count = 0;  // points of the last run
  double error = 0;  // sum of squared deviations of the last fit

 private:
  std::vector<DOUBLEPOINT> points_;
};

// The ordered rectangle of a 16-bit box.
__RECT<long> WarpRectFromBounds(const __RECT<short>& bounds);
// The 24 default points around the rectangle (straight sides, control
// points at thirds: the identity envelope).
void DefaultEnvelope(long x0, long y0, long x1, long y1, LONGPOINT points[24]);
// Curve k is (P3k, P3k+1, P3k+2, P3k+3), P24 meaning P0.
void EnvelopeCurves(CURVE curves[8], const LONGPOINT points[24]);

class WARP_BASE : public CONTOUR_ITERATOR {
 public:
  explicit WARP_BASE(CONTOUR_ITERATOR* sink);
  void Begin() override;
  void Move(LONGPOINT p, int open) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override;
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override;
  virtual DOUBLEPOINT Map(LONGPOINT p);

 protected:
  void Emit(int a, int b);
  CONTOUR_ITERATOR* sink_;
  std::vector<DOUBLEPOINT> mapped_;
  std::vector<LONGPOINT> source_;
  std::vector<int> runStarts_;
  std::vector<int> contourStarts_;
  std::vector<int16_t> openMarks_;
  LONGPOINT current_{}, start_{};
  int16_t open_ = 0;
};

class WARP_ENVELOPE : public WARP_BASE {
 public:
  WARP_ENVELOPE(CONTOUR_ITERATOR* sink, const __RECT<long>& rect, const CURVE* curves);
  DOUBLEPOINT Map(LONGPOINT p) override;

 private:
  const CURVE* curves_;
  long x0_, y0_, x1_, y1_;
};

// The eight presets of the envelope action: 24 horizontal then 24
// vertical factors per preset, in the order of the envelope points.
extern const double kEnvelopePresets[8][48];

// Warps layer `layer` of the glyph through the envelope of the 24 points
// around `rect` into `out` (a container of the glyph's layer count).
void WarpGlyphLayer(const GLYPH* g, int layer, const __RECT<long>& rect, const LONGPOINT points[24], CONTOUR* out);
