// Curve fitting by arc-length moments. A path of points, segments and cubic
// curves is folded into five moment sums Mm = (m+1)(m+2) * integral of
// P(s) s^m ds (s the arc length from the path's start); one cubic with the
// path's end points is then fitted in closed form by weighted least squares
// (minimising the integral of u(1-u)|C(u) - P(u)|^2, u = s / L), optionally
// with given end tangents, and optionally refined by re-parametrising the
// recorded path against the fitted curve. Points are never stored, so a fit
// costs the same however long the path.
#pragma once

#include <cstdint>

#include "base/block_pool.h"
#include "base/curve.h"

class ARC_FITTER;

// The sums and the closed-form solve shared by both fitters.
class ARC_MOMENTS {
 public:
  int32_t status = 0;      // 1 after every solve
  double length = 0;       // arc length L so far
  DOUBLEPOINT first;       // the path's first point
  DOUBLEPOINT handle0;     // solved vector first -> first control point
  DOUBLEPOINT handle1;     // solved vector last -> second control point
  DOUBLEPOINT last;        // the path's current end point
  DOUBLEPOINT moments[5];  // M1 .. M5

  // first = last = P, length 0, moments cleared. The integer form also
  // clears the handles.
  void Start(DOUBLEPOINT p);
  void Start(LONGPOINT p);
  // The straight piece last -> P, placed by its length.
  void AddPoint(DOUBLEPOINT p);
  void AddPoint(LONGPOINT p) { AddPoint(DOUBLEPOINT::FromLong(p)); }
  // The straight piece last -> P over parameters length .. s1.
  void AddSegmentTo(double s1, DOUBLEPOINT p);
  // A cubic (starting at last) over parameters length .. s1.
  void AddCurveTo(double s1, const CURVE& curve);
  // AddCurveTo with s1 = length + the curve's arc length (20 Simpson steps).
  void AddCurve(const CURVE& curve);

  // Solves for the handles; T0 and T1 are direction vectors, (0, 0) free.
  // T1 points from the end back into the curve.
  void Solve(LONGPOINT T0, LONGPOINT T1);
  // Solve, then the rounded curve first, first + handle0, last + handle1, last.
  CURVE FitCurve(LONGPOINT T0, LONGPOINT T1);

 protected:
  CURVE BuildCurve() const;
};

// A recorded piece of the path and where it ends in the parametrisation.
class ACCURATE_ITEM {
 public:
  ACCURATE_ITEM* next = nullptr;
  double param = 0;
  virtual void AddTo(ARC_FITTER* fitter) const = 0;
  virtual LONGPOINT EndPoint() const = 0;

 protected:
  ~ACCURATE_ITEM() = default;  // items live in a pool and are never destroyed one by one
};

template <class T>
class __ACCURATE_ITEM;

template <>
class __ACCURATE_ITEM<CURVE> final : public ACCURATE_ITEM, public CURVE {
 public:
  explicit __ACCURATE_ITEM(const CURVE& c, double p) : CURVE(c) { param = p; }
  void AddTo(ARC_FITTER* fitter) const override;
  LONGPOINT EndPoint() const override { return p3; }
};

class ARC_FITTER : public ARC_MOMENTS {
 public:
  BlockPool pool;                  // storage of the recorded items
  ACCURATE_ITEM* items = nullptr;  // first recorded item
  ACCURATE_ITEM** tail = nullptr;  // where the next item is linked; null: not recording

  ARC_FITTER() = default;
  // Restart at the curve's start (recording on).
  explicit ARC_FITTER(LONGPOINT start) { Restart(DOUBLEPOINT::FromLong(start)); }
  explicit ARC_FITTER(const CURVE& curve) { Restart(DOUBLEPOINT::FromLong(curve.p0)); }
  ARC_FITTER(const ARC_FITTER&) = delete;
  ARC_FITTER& operator=(const ARC_FITTER&) = delete;

  // Start, drop any recorded items and turn recording on.
  void Restart(DOUBLEPOINT p);
  // AddCurve, and record the curve when recording. Running out of memory
  // turns recording off (the moments stay).
  void AddCurveRecorded(const CURVE& curve);
  // FitCurve, then up to `iterations` passes re-parametrising the recorded
  // items against the fitted curve. Recording is off afterwards.
  CURVE FitRefined(LONGPOINT T0, LONGPOINT T1, int iterations);
  bool IsRecording() const { return tail != nullptr; }

 private:
  void StopRecording();
};

// The fitter that also measures the fit.
class RESIDUAL_FITTER : public ARC_MOMENTS {
 public:
  double residual = 0;      // 5040 * integral of u(1-u)|C(u) - P(u)|^2 of the last fit
  double fittedLength = 0;  // length when the last fit was made
  int32_t pointCount = 0;   // points added
  double normSum1 = 0;      // 5040 * integral of s |P(s)|^2 ds
  double normSum2 = 0;      // 5040 * integral of s^2 |P(s)|^2 ds

  void Start(DOUBLEPOINT p);
  void Start(LONGPOINT p);
  void AddPoint(DOUBLEPOINT p);
  void AddPoint(LONGPOINT p) { AddPoint(DOUBLEPOINT::FromLong(p)); }
  void AddSegmentTo(double s1, DOUBLEPOINT p);
  void AddCurveTo(double s1, const CURVE& curve);
  void AddCurve(const CURVE& curve);
  // The fitted curve; residual receives its weighted squared deviation.
  CURVE FitWithResidual(LONGPOINT T0, LONGPOINT T1);
};
