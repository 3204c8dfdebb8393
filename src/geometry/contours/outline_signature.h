// Small services on an outline's node storage: the length of contours (the
// blend matching sizes its samples by it), the outline signature (a text of
// the shape independent of its position, which the outline search compares)
// and the replacement or copying of the selected run of nodes.
#pragma once

#include <memory>
#include <string>

#include "model/outline/contour_iterator.h"

class CONTOUR;
class GLYPH;

// A contour walker that adds up the length of what it is walked over, in
// font units, the closing segments included.
class MEASURE_LEN_ITERATOR : public CONTOUR_ITERATOR {
 public:
  LONGPOINT current;
  LONGPOINT start;  // the current contour's first point
  int32_t length = 0;

  MEASURE_LEN_ITERATOR() = default;
  void Begin() override { length = 0; }
  void Move(LONGPOINT p, int open) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override;
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  // Doubled coordinates, as the walker reports quadratic arcs.
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override {}

 private:
  void Add(double d) { length = int32_t(length + d); }
};

// The length of the contours of one layer of an outline.
int32_t MeasureLength(const CONTOUR* c, int layer);

// One item per node: its letter ("m" move, "l" line, "c" curve, "o"
// off-curve), then for each of its points (a curve's two handles, then its
// end) and each layer "dx,dy!", the step from the previous point of that
// layer divided by the grid (rounded half away from zero... as integer
// division of (d + g / 2) / g). Empty for a null outline or a grid below 1.
std::string GetOutlineSignature(const CONTOUR* c, int grid);
// The signature without its first item (the move to the first point), as
// the outline search looks for it inside a glyph's signature.
std::string SignatureBody(const std::string& signature);

// Replaces the first run of selected nodes of g (a selection that wraps
// around a contour's start counts as one run) by the outline r, moved so
// that r's first point lands on the run's first point; the new nodes stay
// selected. 0, g unchanged, when r has fewer than 2 nodes, nothing is
// selected or the selection lies in several contours.
int ReplaceSelectedNodes(GLYPH* g, const CONTOUR* r);
// The first run of at least two selected nodes as an outline of its own
// (its first node made a move node); null when there is none.
std::unique_ptr<CONTOUR> CopySelectedNodes(const CONTOUR* c);
