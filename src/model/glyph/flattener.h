// FLATTENER: one run that turns a glyph's outline into polygons (points in
// 32-bit device or font units) for filling, hit testing and direction
// correction. Built on the caller's stack.
#pragma once

#include <cstdint>

#include "base/curve.h"
#include "base/rect.h"

class GLYPH;
class DRAWPARAMS;

class FLATTENER {
 public:
  using CurveFilter = int (*)(const __RECT<long>& controlBox, void* context);

  enum : uint16_t {
    kSkipOpen = 0x0001,    // open contours are left out (set while open contours are not filled)
    kSkipClosed = 0x0002,  // closed contours are left out
    kKeepSinglePoints = 0x4000,
    kAdaptive = 0x8000,
  };

  const GLYPH* glyph;
  const DRAWPARAMS* params;
  const __RECT<long>* clip;
  int* pointCountOut;
  double slant;
  uint16_t flags;
  CurveFilter filter;
  void* filterContext;
  int32_t points = 0;
  int32_t contourPoints = 0;
  LONGPOINT* buffer = nullptr;
  int32_t capacity = 0;

  FLATTENER(const GLYPH* glyph, const DRAWPARAMS* params, const __RECT<long>* clip = nullptr,
            int* pointCountOut = nullptr, double slant = 0, uint16_t flags = 0, CurveFilter filter = nullptr,
            void* context = nullptr);
  FLATTENER(const FLATTENER&) = delete;
  FLATTENER& operator=(const FLATTENER&) = delete;
  ~FLATTENER();

  // Hands over the points (malloc'd, freed by the caller) and, for two or
  // more contours, the per-contour point counts (malloc'd). Returns the
  // contour count, the point count of a single contour, or -1 when there
  // is nothing to flatten or memory runs out.
  int Flatten(LONGPOINT** outPoints, int** outCounts);

  void AddPoint(LONGPOINT p);
  void AddCurve(const CURVE& c);
  void AddQuadratic(LONGPOINT q0, LONGPOINT q1, LONGPOINT q2);

 private:
  bool failed = false;
  int splits = 0;
  void Subdivide(const DOUBLEPOINT c[4]);
};
