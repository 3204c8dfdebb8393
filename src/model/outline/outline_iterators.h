// The ready-made CONTOUR_ITERATOR subclasses with which outlines are rebuilt,
// converted, split, cut, flattened and measured. Several wrap a target
// iterator (referred to, not owned) and forward what they produce to it, so
// that conversions chain into a SIMPLE_ITERATOR that writes a CONTOUR.
#pragma once

#include <cstdint>

#include "base/curve.h"
#include "base/exarray.h"
#include "model/outline/contour.h"
#include "model/outline/contour_iterator.h"
#include "model/outline/curve_fitter.h"
#include "model/outline/to_bspline.h"

// Writes the walked outline as node records into a target container; every
// point is stored in every layer of the target record.
class SIMPLE_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR* target = nullptr;
  LONGPOINT lastPoint;
  LONGPOINT startPoint;
  uint16_t lastType = nMOVE;
  uint16_t moveHeader = nMOVE;
  NODE* lastRecord = nullptr;
  int32_t straighten = 1;  // straight curves are written as lines
  int32_t startIndex = 0;  // the current contour's move node in the target
  int32_t pendingMid = 0;  // the last quadratic ended at an implied midpoint
  LONGPOINT lastQuad[3];   // doubled coordinates
  LONGPOINT lastControl2;  // second control point of the last curve written

  SIMPLE_ITERATOR() = default;
  explicit SIMPLE_ITERATOR(CONTOUR* t) { Attach(t); }

  virtual void Attach(CONTOUR* t);

  void Begin() override {}
  void Move(LONGPOINT p, int open) override;
  void LineMarked(LONGPOINT p, uint16_t onCurve) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override { Line(seg[1]); }
  void Curve(LONGPOINT s, LONGPOINT c1, LONGPOINT c2, LONGPOINT e) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override;

 protected:
  NODE* Append(uint16_t header, const LONGPOINT* pts, int n);
  NODE* LastNode() const { return target && target->nodeCount ? target->GetNode(target->nodeCount - 1) : nullptr; }
};

// SIMPLE_ITERATOR that records the target index of the node ending every
// piece received through a marked entry whose mark has bit 1 set.
class BREAK_ITERATOR : public SIMPLE_ITERATOR {
 public:
  EXARRAY<int> breaks;

  explicit BREAK_ITERATOR(CONTOUR* t) : SIMPLE_ITERATOR(t) {}
  void LineMarked(LONGPOINT p, uint16_t mark) override;
  void SegmentMarked(const LONGPOINT seg[2], uint16_t mark) override;
  void CurveMarked(const LONGPOINT c[4], uint16_t mark) override;
  void QuadMarked(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last, uint16_t mark) override;

 private:
  void Record(int index) { *breaks.GetAt(breaks.count) = index; }
};

// Smallest and largest x where the outline's straight segments cross the
// horizontal line at the scan coordinate. Curves are ignored: walk it behind
// a RENDER_CONTOUR_ITERATOR.
class BAR_ITERATOR : public CONTOUR_ITERATOR {
 public:
  int32_t minimum = 1000000;
  int32_t maximum = -1000000;
  int32_t scan = 0;
  LONGPOINT segment[2];
  LONGPOINT start;

  explicit BAR_ITERATOR(int32_t y = 0) : scan(y) {}

  void Begin() override {}
  void Move(LONGPOINT p, int isOpen) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override;
  void Curve(LONGPOINT, LONGPOINT, LONGPOINT, LONGPOINT) override {}
  void Quad(LONGPOINT, LONGPOINT, LONGPOINT, int) override {}
  void Close() override;
  void End() override {}
  virtual void Process();  // the segment in `segment`
  bool Found() const { return minimum != 1000000; }
};

// The x range of the outline inside a horizontal band.
class LIMIT_ITERATOR : public BAR_ITERATOR {
 public:
  int32_t band[2];

  LIMIT_ITERATOR(int32_t upper, int32_t lower) : band{upper, lower} {}
  void Process() override;
};

// Flattens the outline into points appended to an array (brushes, pens).
class RENDER_ITERATOR : public CONTOUR_ITERATOR {
 public:
  EXARRAY<LONGPOINT>* output;
  int32_t steps = 10;
  int32_t scale = 1;

  explicit RENDER_ITERATOR(EXARRAY<LONGPOINT>* out) : output(out) {}
  void Begin() override {}
  void Move(LONGPOINT p, int) override { Add(p); }
  void Line(LONGPOINT p) override { Add(p); }
  void Segment(const LONGPOINT seg[2]) override { Add(seg[1]); }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override {}
  void End() override {}

 private:
  void Add(LONGPOINT p);
};

// Forwards everything to a target and turns curves into lines.
class RENDER_CONTOUR_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* target;

  explicit RENDER_CONTOUR_ITERATOR(CONTOUR_ITERATOR* t) : target(t) {}
  void Begin() override { target->Begin(); }
  void Move(LONGPOINT p, int open) override { target->Move(p, open); }
  void Line(LONGPOINT p) override { target->Line(p); }
  void Segment(const LONGPOINT seg[2]) override { target->Segment(seg); }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override { target->Close(); }
  void End() override { target->End(); }
};

// Splits every cubic at its extremes in x and y; the pieces reach the
// target through CurveMarked, mark 1 on every piece but the last.
class MAKE_EXTREMES_ITERATOR : public RENDER_CONTOUR_ITERATOR {
 public:
  // The shared merge value (0 = keep short pieces); set to 0.2 by every
  // constructor, and by the glyph operation that inserts extreme nodes.
  static double mergeValue;

  explicit MAKE_EXTREMES_ITERATOR(CONTOUR_ITERATOR* t) : RENDER_CONTOUR_ITERATOR(t) { mergeValue = 0.2; }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override { target->Quad(a, b, c, last); }
};

// Splits every cubic at its inflection points (kept when 0.05 < t < 0.95).
class NO_PEREGIB_ITERATOR : public RENDER_CONTOUR_ITERATOR {
 public:
  explicit NO_PEREGIB_ITERATOR(CONTOUR_ITERATOR* t) : RENDER_CONTOUR_ITERATOR(t) {}
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override { target->Quad(a, b, c, last); }
};

// Cuts the outline along a segment: every piece is split at its crossings
// with it; the pieces go to the main target and, with each layer's own
// geometry split at the same parameters, to that layer's target.
class INTERSECT_ITERATOR : public CONTOUR_ITERATOR {
 public:
  VECTOR cut;
  CONTOUR_ITERATOR* mainTarget;
  CONTOUR_ITERATOR** layerTargets;  // null for a one-layer outline
  LONGPOINT start;
  LONGPOINT current;
  int32_t open = 0;
  int32_t found = 0;

  INTERSECT_ITERATOR(const VECTOR& segment, CONTOUR_ITERATOR* main, CONTOUR_ITERATOR** perLayer)
      : cut(segment), mainTarget(main), layerTargets(perLayer) {}

  void Begin() override;
  void Move(LONGPOINT p, int isOpen) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override { Line(seg[1]); }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override;

 private:
  template <class F>
  void ForLayers(F f);
  void CutLine(const LONGPOINT* mainLine, bool closing);
};

// Converts quadratic runs into cubic curves (through the curve fitter) and
// forwards everything to the target, keeping a node map.
class TO_CURVES_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* target;
  int* nodeMap;  // source node count + 2 entries, -1 = no node
  int32_t mapSize;
  int32_t mapIndex = 0;    // next source node
  int32_t lastValue = -1;  // the previous map entry
  CONTOUR run;             // the fitted curves of one run (one layer)
  SIMPLE_ITERATOR builder;
  CURVE_FITTER fitter;
  bool pending = false;
  int32_t runMapStart = 0;
  int32_t runFirstTarget = 0;
  LONGPOINT start;

  TO_CURVES_ITERATOR(CONTOUR_ITERATOR* t, const CONTOUR* source);
  ~TO_CURVES_ITERATOR() override;

  void Begin() override { target->Begin(); }
  void Move(LONGPOINT p, int open) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override { Line(seg[1]); }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override;

 private:
  void Map();
  void Finish(LONGPOINT e);
};

// Receives the points of a quadratic approximation and emits Quad and Line
// calls with implied midpoints to a target iterator, counting the nodes.
class TO_SPLINES_HELPER : public CURVE_TO_BSPLINE {
 public:
  CONTOUR_ITERATOR* target;
  LONGPOINT lastDoubled;  // the last on-curve point, doubled (an implied
                          // midpoint need not lie on the grid)
  LONGPOINT control;      // pending control point
  bool hasControl = false;
  bool started = false;
  int32_t written = 0;

  explicit TO_SPLINES_HELPER(CONTOUR_ITERATOR* t) : target(t) {}
  void OutputPoint(LONGPOINT p, int onCurve) override;
};

// Converts cubic curves into quadratic runs and forwards everything to the
// target, keeping a node map.
class TO_SPLINES_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* target;
  int* nodeMap;
  int32_t mapSize;
  int32_t mapIndex = 0;
  int32_t counter = 0;  // nodes written to the target
  LONGPOINT start;
  int32_t moveCounter = 0;
  int32_t open = 0;
  LONGPOINT lastEnd;  // end of the last on-curve call
  bool lastOnCurve = false;

  TO_SPLINES_ITERATOR(CONTOUR_ITERATOR* t, const CONTOUR* source);
  ~TO_SPLINES_ITERATOR() override;

  void Begin() override;
  void Move(LONGPOINT p, int isOpen) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override { Line(seg[1]); }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override;

 private:
  void Map(int value);
};
