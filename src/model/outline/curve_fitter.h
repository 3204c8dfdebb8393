// CURVE_FITTER: a streaming filter that turns quadratic B-spline points (the
// TrueType convention: an on-curve point is implied midway between two
// consecutive off-curve points) into lines and cubic curves passed to a
// CONTOUR_ITERATOR. Each run of off-curve points between two on-curve points
// becomes one cubic when it stays within tolerance of the quadratic arcs, and
// is split in two otherwise. Coordinates are 32-bit font units.
#pragma once

#include <cstdint>

#include "base/curve.h"

class CONTOUR_ITERATOR;

class CURVE_FITTER {
 public:
  // Thrown (as plain integers) when the run buffer cannot grow.
  static constexpr int kErrorMemory = 10001;
  static constexpr int kErrorTooLong = 10004;
  static constexpr int32_t kMaxPoints = 0x1fffffff;

  LONGPOINT start;  // first point of the current contour
  CONTOUR_ITERATOR* sink = nullptr;
  LONGPOINT* buffer = nullptr;  // point 0: the run's start; then its off-curve points
  int32_t capacity = 0;
  int32_t count = 0;

  CURVE_FITTER() { Init(); }
  explicit CURVE_FITTER(CONTOUR_ITERATOR* out) : sink(out) { Init(); }
  CURVE_FITTER(const CURVE_FITTER&) = delete;
  CURVE_FITTER& operator=(const CURVE_FITTER&) = delete;
  ~CURVE_FITTER() { Free(); }

  void Init();
  void StartContour(LONGPOINT p, int32_t flags = 0);
  // onCurve 0 appends an off-curve point; non-zero closes the run.
  void AddPoint(LONGPOINT p, int32_t onCurve);
  void Finish();
  void Free();
  void Grow();

  // Whether the piece of c over [t0, t1] matches the quadratic arc (s, q, e).
  static bool CheckSpan(const CURVE& c, double t0, double t1, DOUBLEPOINT s, LONGPOINT q, DOUBLEPOINT e,
                        double tolerance = 3.0);

 private:
  bool CheckCurve(const CURVE& c, int n) const;
  bool FitTwoArcs();
  bool FitLeastSquares(int n);
  void FitBySamples(int n);
  void Emit(const CURVE& c);
};
