// Curve approximation of freehand input: runs of nodes replaced by as many
// cubic curves as a tolerance needs (ApproximateNodes) or by one curve
// (FitPoints), and a stream of points turned into curves as it arrives
// (CURVE_APPROXIMATOR, the round brush's smoother). Curve nodes hold their
// on-curve end first, then the two control points, per layer.
#pragma once

#include <cstdint>

#include "base/curve.h"
#include "base/curve_fit.h"
#include "model/outline/contour.h"
#include "model/outline/contour_iterator.h"

// Receives fitted curves and appends them as nodes to an output contour,
// each point shifted by its layer's offset. Curves meeting with nearly
// parallel tangents make the node between them smooth.
class APPROX_ITERATOR : public CONTOUR_ITERATOR {
 public:
  int32_t lastIndex = -1;                  // the node most recently appended, -1 none
  CONTOUR* output = nullptr;               // not owned
  const uint32_t* layerOffsets = nullptr;  // one packed point per layer; null: none
  int32_t outputLayers = 1;

  APPROX_ITERATOR(CONTOUR* out, const uint32_t* offsets)
      : output(out), layerOffsets(offsets), outputLayers(out ? out->layers : 1) {}

  void Begin() override {}
  void Move(LONGPOINT, int) override {}
  void Line(LONGPOINT) override {}
  void Segment(const LONGPOINT*) override {}
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  // A quadratic piece (doubled coordinates): an off-curve node at the
  // control point and, at an on-curve end, a line node.
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override {}
  void End() override {}

  // Replaces nodes first + 1 .. last by curves fitted to the on-curve points
  // of `layer` of nodes first .. last within the tolerance (a squared
  // distance), shifted by the layer offsets. Tangents are packed 16-bit
  // vectors (null: taken from the points; the end tangent points back into
  // the run). Returns 1; first >= last changes nothing.
  static int ApproximateNodes(CONTOUR* contour, int layer, const uint32_t* layerOffsets, int first, int last,
                              const uint32_t* startTangent, const uint32_t* endTangent, double tolerance);
  // Replaces nodes first + 1 .. last by one curve fitted layer by layer,
  // keeping the tangents of the neighbouring segments when asked. Returns 1.
  static int FitPoints(CONTOUR* contour, int first, int last, int keepStartTangent, int keepEndTangent);

 private:
  uint32_t Offset(int layer) const { return layerOffsets ? layerOffsets[layer] : 0; }
};

// Fits a stream of points one at a time: keeps refitting one cubic to the
// points since the last emitted curve and emits a curve to the sink's Curve
// each time the fit becomes too poor, and at the last point.
class CURVE_APPROXIMATOR {
 public:
  LONGPOINT startTangent, endTangent;  // (0, 0): no constraint
  CONTOUR_ITERATOR* sink;              // not owned
  double limit = 10.0;                 // the round brush's sides use 8.0
  int32_t emitted = 0;

  explicit CURVE_APPROXIMATOR(CONTOUR_ITERATOR* out) : sink(out) {}
  // Begins a stroke at p; a null tangent leaves the stored one.
  void Start(LONGPOINT p, const LONGPOINT* start = nullptr, const LONGPOINT* end = nullptr);
  // The next point of the stroke; `last` non-zero for the final one.
  void AddPoint(LONGPOINT p, int last);

 private:
  RESIDUAL_FITTER acc_;
  CURVE pending_;
  void Emit(LONGPOINT p);
};
