// Geometry of single outline pieces: the cubic Bezier CURVE, the straight
// VECTOR, the quadratic SHORTSPLINE (TrueType pieces in doubled coordinates)
// and the probe record TOLERANCETEST of hit tests. Every operation is a
// leaf computation on values: no heap, no state kept between calls.
// Results rounded to integers use ceil(v - 0.5) (base/rounding.h).
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "base/point.h"
#include "base/rect.h"

using DOUBLEPOINT = __POINT<double, double>;

// A callback over a parameter interval (t0, t1), borrowed for one call: it
// wraps any callable without allocating.
class ParamSpanFn {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ParamSpanFn>>>
  ParamSpanFn(F&& f)  // NOLINT: converts from lambdas
      : context_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* c, double t0, double t1) { (*static_cast<std::remove_reference_t<F>*>(c))(t0, t1); }) {}
  void operator()(double t0, double t1) const { call_(context_, t0, t1); }

 private:
  void* context_;
  void (*call_)(void*, double, double);
};

// One point of a flattening: (x, y) and the step i (1..n) that reached it.
struct FLATTENRECORD {
  int32_t x;
  int32_t y;
  int32_t step;
};

// Room a caller gives Flatten and FlattenSteps.
inline constexpr int kMaxFlattenSteps = 40;

// Coordinates beyond +-2,097,151 are not flattened or intersected.
inline bool IsTooLargePoint(const LONGPOINT& p) { return p.IsTooLarge(); }

// The probe of a hit test against a piece.
struct TOLERANCETEST {
  int32_t x = 0, y = 0;   // the probe point
  int32_t tolerance = 0;  // allowed distance
  int32_t toleranceSquared = 0;
  int32_t count = 0;           // tests made (CURVE::HitTest stores a segment index)
  DOUBLEPOINT projected;       // nearest point found on the piece
  double t = 0;                // its parameter
  double distanceSquared = 0;  // squared distance probe - projected

  TOLERANCETEST() = default;
  TOLERANCETEST(int32_t px, int32_t py, int32_t tol) : x(px), y(py), tolerance(tol), toleranceSquared(tol * tol) {}
  DOUBLEPOINT Point() const { return {double(x), double(y)}; }
  // The nearest point of a flattened polyline: records[0] is the start
  // (step 0), records[1..k] come from FlattenSteps. Stores distanceSquared,
  // t (0 to 1 along the flattened piece) and the index of the nearest
  // polyline segment in count; true when within the tolerance.
  bool TestPolyline(const FLATTENRECORD* records, int k);
};

struct VECTOR {
  LONGPOINT p0, p1;

  VECTOR() = default;
  VECTOR(LONGPOINT a, LONGPOINT b) : p0(a), p1(b) {}
  friend bool operator==(const VECTOR& a, const VECTOR& b) { return a.p0 == b.p0 && a.p1 == b.p1; }

  DOUBLEPOINT PointAt(double t) const;
  LONGPOINT PointAtInt(double t) const { return PointAt(t).Round(); }
  DOUBLEPOINT UnitNormal() const;
  __RECT<long> Bounds() const { return __RECT<long>(p0, p1); }
  bool IsTooLarge() const { return p0.IsTooLarge() || p1.IsTooLarge(); }
  // Projects the probe onto the segment: true when the foot lies strictly
  // inside and within the tolerance (fills projected, t, distanceSquared).
  bool Project(TOLERANCETEST* probe) const;
  // x where the segment meets the line at y; 1 when set.
  int XAtY(int32_t y, int32_t* x) const;
  // Intersection of segments a and b (touching ends count): 1 with the
  // point and the parameter on a; 0 when they do not meet or are parallel.
  static int Intersect(const VECTOR& a, const VECTOR& b, DOUBLEPOINT* point, double* t);
  // |P - p0| / |p1 - p0|; 0 for a segment of zero length.
  double DistanceRatio(DOUBLEPOINT p) const;
};

struct CURVE {
  LONGPOINT p0, p1, p2, p3;

  CURVE() = default;
  CURVE(LONGPOINT a, LONGPOINT b, LONGPOINT c, LONGPOINT d) : p0(a), p1(b), p2(c), p3(d) {}
  CURVE(LONGPOINT start, const LONGPOINT* rest) : p0(start), p1(rest[0]), p2(rest[1]), p3(rest[2]) {}
  friend bool operator==(const CURVE& a, const CURVE& b) {
    return a.p0 == b.p0 && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3;
  }
  friend bool operator!=(const CURVE& a, const CURVE& b) { return !(a == b); }

  // Evaluation and shape.
  DOUBLEPOINT PointAtDouble(double t) const;
  LONGPOINT PointAt(double t) const { return PointAtDouble(t).Round(); }
  DOUBLEPOINT UnitNormalAt(double t) const;
  LONGPOINT StartTangent() const;
  LONGPOINT EndTangent() const;  // points backwards along the curve
  // (cross(B, A), cross(A, a), cross(a, B)) with a = p1 - p0, B = p2 - 2p1 + p0,
  // A = p3 - 3p2 + 3p1 - p0. Note the middle sign: the inflection
  // parameters are the roots of k[0] t^2 - k[1] t + k[2] = 0.
  std::array<double, 3> InflectionCoefficients() const;
  __RECT<long> ControlBounds() const;
  __RECT<long> Bounds() const;  // exact, rounded outwards
  double ControlPolygonLength() const;
  double ArcLength(int steps) const;  // Simpson's rule, steps rounded up to even
  bool IsStraight() const;
  int MakeCircular();
  bool IsTooLarge() const { return p0.IsTooLarge() || p1.IsTooLarge() || p2.IsTooLarge() || p3.IsTooLarge(); }

  // Splitting; inner control points keep their exact offsets from their
  // rounded end points so tangents survive rounding.
  CURVE LeftPart(double t) const;
  CURVE RightPart(double t) const;
  CURVE Section(double t1, double t2) const;
  // Flags: 1 extremes in x, 2 in y, 0x1000 merge pieces shorter than sqrt(800).
  enum : int { kExtremesX = 1, kExtremesY = 2, kMergeShort = 0x1000 };
  void SplitAtExtremes(ParamSpanFn callback, int flags) const;

  // Flattening into a buffer of at least 40 entries; p0 is not written, the
  // last entry is p3. Returns the number written.
  int Flatten(LONGPOINT* points, int steps) const;
  int FlattenSteps(FLATTENRECORD* records, int steps) const;
  bool HitTest(TOLERANCETEST* probe, int steps) const;

  // Intersections with a segment: callback over the parameter intervals
  // between them; 1 when there was one (else callback(0, 1) once).
  int IntersectVector(ParamSpanFn callback, const VECTOR& segment, int steps) const;
  // This curve followed by next, fitted as one curve.
  void Merge(const CURVE& next, int keepStart, int keepEnd);
};

struct SHORTSPLINE {
  LONGPOINT p0, p1, p2;

  SHORTSPLINE() = default;
  SHORTSPLINE(LONGPOINT a, LONGPOINT b, LONGPOINT c) : p0(a), p1(b), p2(c) {}
  friend bool operator==(const SHORTSPLINE& a, const SHORTSPLINE& b) {
    return a.p0 == b.p0 && a.p1 == b.p1 && a.p2 == b.p2;
  }
  friend bool operator!=(const SHORTSPLINE& a, const SHORTSPLINE& b) { return !(a == b); }

  DOUBLEPOINT PointAtDouble(double t) const;
  LONGPOINT PointAt(double t) const { return PointAtDouble(t).Round(); }
  DOUBLEPOINT UnitNormalAt(double t) const;
  __RECT<long> ControlBounds() const;
  SHORTSPLINE LeftPart(double t) const;
  SHORTSPLINE RightPart(double t) const;
  SHORTSPLINE Section(double t1, double t2) const;
  // (p0, (p0 + 2p1) / 3, (p2 + 2p1) / 3, p2), divisions truncating.
  CURVE EquivalentCubic() const;
  int Flatten(LONGPOINT* points, int steps) const { return EquivalentCubic().Flatten(points, steps); }
  int FlattenSteps(FLATTENRECORD* records, int steps) const { return EquivalentCubic().FlattenSteps(records, steps); }
  // Halves the (doubled) points, then flattens.
  int FlattenDoubled(LONGPOINT* points, int steps) const;
  bool HitTest(TOLERANCETEST* probe, int steps) const;
  bool IsTooLarge() const { return p0.IsTooLarge() || p1.IsTooLarge() || p2.IsTooLarge(); }
  // The segment is in ordinary coordinates and doubled first.
  int IntersectVector(ParamSpanFn callback, const VECTOR& segment, int steps) const;
};

// Side test of two vectors u and w against a reference direction r:
// +1 / -1 when they straddle it clearly (the sign of cross(r, u) negated),
// else 0. su and sw receive (dot, cross) pairs as x and y.
int StraddleSide(DOUBLEPOINT r, DOUBLEPOINT u, DOUBLEPOINT w, DOUBLEPOINT* su, DOUBLEPOINT* sw);
