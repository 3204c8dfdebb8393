// Bitmap tracing: the regions of clear (0) pixels of a one-bit image (a
// glyph's background picture) turned into closed contours, as polygons or
// quadratic or cubic curves. For every boundary the tracer finds a start,
// walks around it with a three-point probe, straightens the samples into a
// polygon between the two pixel classes, classifies its points (corners,
// high curvature, smooth, extremes) and fits runs of segments with curves.
// TraceImage is the entry: it runs the tracer and turns its point records
// into a one-layer contour in pixel units (y up, row 0 at the bottom).
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "base/curve.h"
#include "model/glyph/image.h"

class CONTOUR;

// Whether the windows offer the outline tracer (the glyph window's and the
// font window's trace commands alike): it is built, so it is.
inline constexpr bool kOutlineTracerOffered = true;

struct TRACEPARAMS {
  int32_t tolerance = 1;  // pixels: the sampling step and the geometric tolerance (1 at least)
  float curveFit = 1.0f;  // largest distance of a point from a fitted curve
  int32_t straightenAngle = 10;
  int32_t curveMode = 3;  // 3 cubic, 2 quadratic, else polygons
  int32_t extremePoints = 0;
  float scale = 1.0f;                   // applied when the records become nodes
  int (*progress)(int, int) = nullptr;  // non-zero answer aborts with it
  CONTOUR* result = nullptr;            // set by TraceImage, owned by the caller
  IMAGE* image = nullptr;
};

// Traces params->image into params->result: 0 on success (also for a
// missing image, without a result), else the code thrown inside: 2005 for
// memory, 5000 for a coordinate beyond the 16-bit range, or the progress
// callback's answer.
int TraceImage(TRACEPARAMS* params);

// A sample of the boundary walk: tracer coordinates and pixel class (1
// clear, 0 set or outside).
struct OBPOINT {
  int32_t x = 0, y = 0, cls = 0;
};

// A point of the traced polygon or of the result.
struct RECORD {
  float x = 0, y = 0;
  int32_t code = 0;   // 1 contour start, 2 corner, 3 high curvature, 4 smooth, 14 control, 41-44 extremes
  int32_t pixel = 0;  // pixel class of the sample it came from
};

class BITMAPTRACER {
 public:
  using PointIt = std::list<RECORD>::iterator;
  struct EDGE {
    PointIt start, end;
    int32_t code = 0;  // 0 ordinary, 3 inflection, 5 line, 41-44 flat extreme
    double length = 0;
    DOUBLEPOINT t0, t1;  // from the start into the segment, from the end back into it
  };
  using EdgeIt = std::list<EDGE>::iterator;

  std::list<RECORD> result;

  BITMAPTRACER() = default;
  void SetParameters(const TRACEPARAMS& p);
  void SetStep(int step) { step_ = step < 1 ? 1 : step; }
  // Traces every boundary of the image into `result`.
  void Run(const IMAGE* image);

 private:
  int (*progress_)(int, int) = nullptr;
  int step_ = 1;
  double cornerThreshold_ = 0.1;
  double curveFit_ = 1;
  double straightenSine_ = 0;
  double tolerance_ = 1;
  int extremePoints_ = 0;
  int mode_ = 3;
  int forward_ = 0;

  // The image and the scan.
  const IMAGE* image_ = nullptr;
  std::vector<uint8_t> visited_;
  int scanX_ = 0, scanY_ = 0, scanState_ = 0;

  std::vector<OBPOINT> samples_;
  std::list<RECORD> points_;
  std::list<EDGE> edges_;

  int PixelUp(int x, int y) const;
  int ClassAt(int x, int y) const { return PixelUp(x, y) ? 0 : 1; }
  void Mark(int x, int y);
  bool Marked(int x, int y) const;
  bool FindStart(int* x, int* y);
  void Follow(int x, int y, int* sameClass);
  void Straighten(int sameClass);
  void CollectPoints();
  void ProcessContour();

  PointIt NextPoint(PointIt p);
  PointIt PrevPoint(PointIt p);
  EdgeIt NextEdge(EdgeIt e);
  EdgeIt PrevEdge(EdgeIt e);
  int ClassifyPair(PointIt p, PointIt q);
  void RemoveCollinearPoints();
  void ClassifyPoints();
  void BuildSegments();
  bool SnapSegment(EDGE& s);
  void SharpenLineCorners();
  void ComputeTangents(EDGE& s);
  void MarkExtremePoints();
  void InsertExtremes();
  void AdjustAxisPair(EDGE& s, EDGE& n);
  void FitAndEmit();
  EdgeIt ExtendRun(EdgeIt s, const RECORD* stop);
  bool FitQuadratic(EdgeIt s, EdgeIt e, DOUBLEPOINT* c, const RECORD** worst);
  bool FitCubic(EdgeIt s, EdgeIt e, DOUBLEPOINT* c1, DOUBLEPOINT* c2, bool* straight, const RECORD** worst);
  bool TangentCubic(DOUBLEPOINT p0, DOUBLEPOINT p3, DOUBLEPOINT v0, DOUBLEPOINT v3, DOUBLEPOINT* c1,
                    DOUBLEPOINT* c2) const;
  void EmitDot();
  void EmitLens();

  // Emission of one contour into the result.
  std::list<RECORD>::iterator lastEmitted_;
  bool hasEmitted_ = false;
  std::list<RECORD>::iterator firstEmitted_;
  void BeginEmit() { hasEmitted_ = false; }
  void Emit(float x, float y, int code);
  void EndEmit();
};
