// Cubic to quadratic B-spline conversion. CURVE_TO_BSPLINE converts one
// curve of one layer; TO_BSPLINE_MM converts the same curve of every master
// layer at once with the same number of off-curve points in every layer, so
// that multiple-master layers stay point-compatible. Output goes through the
// virtual output operations of TO_BSPLINE: the off-curve points in order,
// then the closing on-curve point.
#pragma once

#include <cstdint>

#include "base/curve.h"

class CONTOUR;

class TO_BSPLINE {
 public:
  TO_BSPLINE() = default;
  TO_BSPLINE(const TO_BSPLINE&) = delete;
  TO_BSPLINE& operator=(const TO_BSPLINE&) = delete;
  virtual ~TO_BSPLINE() = default;

  // One point with an on-curve flag (non-zero = on-curve).
  virtual void OutputPoint(LONGPOINT p, int onCurve) {
    (void)p;
    (void)onCurve;
  }
  // One point per layer.
  virtual void OutputPoints(const LONGPOINT* points, int onCurve, int layers) {
    (void)points;
    (void)onCurve;
    (void)layers;
  }

  // The span test of the conversion (tolerance 2.0).
  static bool CheckSpan(const CURVE& c, double t0, double t1, DOUBLEPOINT s, LONGPOINT q, DOUBLEPOINT e);
  // |a - b| <= tolerance in each coordinate.
  static bool IsNear(LONGPOINT a, LONGPOINT b, int tolerance) { return LONGPOINT::IsNear(a, b, tolerance); }

  // The fits; each writes its off-curve points into out and answers
  // whether they match the curve.
  static bool FitOnePoint(const CURVE& c, LONGPOINT* out);
  static bool FitTwoPoints(const CURVE& c, LONGPOINT* out);
  static bool FitPoints(const CURVE& c, int k, LONGPOINT* out);
};

// One layer. With a target container, on-curve points are appended as line
// nodes and off-curve points as off-curve nodes, the same point in every
// layer of the target.
class CURVE_TO_BSPLINE : public TO_BSPLINE {
 public:
  LONGPOINT current;
  CONTOUR* target = nullptr;

  CURVE_TO_BSPLINE() = default;
  explicit CURVE_TO_BSPLINE(CONTOUR* t) : target(t) {}

  void OutputPoint(LONGPOINT p, int onCurve) override;

  void Start(LONGPOINT p);
  void MoveTo(LONGPOINT p);
  void Convert(const CURVE& c);
  // The names the outline iterators use.
  void AddCurve(const CURVE& c) { Convert(c); }
};

// Every layer at once. With a target container, each output appends a node
// with one point per layer.
class TO_BSPLINE_MM : public TO_BSPLINE {
 public:
  CONTOUR* target = nullptr;

  TO_BSPLINE_MM() = default;
  explicit TO_BSPLINE_MM(CONTOUR* t) : target(t) {}

  void OutputPoints(const LONGPOINT* points, int onCurve, int layers) override;
  void Convert(const CURVE* curves, int layers);

 private:
  void PassEnds(const CURVE* curves, int layers);
};
