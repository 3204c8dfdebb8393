// The callback interface through which CONTOUR::Walk reports an outline as
// move, line, cubic, quadratic, close and end calls. The arguments carry the
// walked layer's points; the per-layer fields carry the same segment in every
// layer, so that multiple-master consumers can treat all masters at once.
#pragma once

#include <cstdint>

#include "base/point.h"
#include "model/outline/node.h"

class CONTOUR_ITERATOR {
 public:
  const NODE* prevNode = nullptr;  // the record the segment starts from
  const NODE* curNode = nullptr;   // the record being reported
  LONGPOINT points[16];            // per layer: the current point
  LONGPOINT lines[16][2];          // per layer: the straight segment (also the closing one)
  LONGPOINT curves[16][4];         // per layer: the cubic (start, control 1, control 2, end)
  LONGPOINT quads[16][3];          // per layer: the quadratic in doubled coordinates
  int32_t layerCount = 1;

  CONTOUR_ITERATOR() = default;
  CONTOUR_ITERATOR(const CONTOUR_ITERATOR&) = delete;
  CONTOUR_ITERATOR& operator=(const CONTOUR_ITERATOR&) = delete;
  virtual ~CONTOUR_ITERATOR() = default;

  virtual void Begin() = 0;
  virtual void Move(LONGPOINT p, int open) = 0;
  // The marked entries of producers that split segments or build outlines
  // point by point; the mark's meaning belongs to the subclass.
  virtual void LineMarked(LONGPOINT p, uint16_t mark) {
    (void)mark;
    Line(p);
  }
  virtual void SegmentMarked(const LONGPOINT seg[2], uint16_t mark) {
    (void)mark;
    Segment(seg);
  }
  virtual void CurveMarked(const LONGPOINT c[4], uint16_t mark) {
    (void)mark;
    Curve(c[0], c[1], c[2], c[3]);
  }
  virtual void QuadMarked(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last, uint16_t mark) {
    (void)mark;
    Quad(a, b, c, last);
  }
  virtual void Line(LONGPOINT p) = 0;
  virtual void Segment(const LONGPOINT seg[2]) = 0;
  virtual void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) = 0;
  // Doubled coordinates; last is 1 when the end is an on-curve node, 0 at
  // an implied midpoint.
  virtual void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) = 0;
  virtual void Close() = 0;
  virtual void End() = 0;
};
