// The outline effects: perspective rotation, outline with shadow, college
// outline, extrusion, gradient stripes and the subdivision of contours into
// evenly spaced nodes. Each is a small object with its parameters that
// changes one glyph in place; callers record undo and notify.
#pragma once

#include <cstdint>

#include "base/point.h"
#include "model/outline/contour_iterator.h"

class FONT;
class GLYPH;

class EFFECT_BASE {
 public:
  virtual ~EFFECT_BASE() = default;
  // Layer -1: every layer for the perspective rotation, layer 0 otherwise.
  virtual void Apply(GLYPH* glyph, FONT* font, int layer) = 0;
};

class EFFECT_3DROTATE : public EFFECT_BASE {
 public:
  void Apply(GLYPH* glyph, FONT* font, int layer) override;
  int16_t cx = 0, cy = 0;  // recomputed per layer
  double distance = 1000.0;
  double yAngle = 0, zAngle = 0;
};

class EFFECT_SHADOW : public EFFECT_BASE {
 public:
  void Apply(GLYPH* glyph, FONT* font, int layer) override;
  int32_t width = 20;
  int16_t x = 100, y = 100;
};

class EFFECT_COLLEGE : public EFFECT_BASE {
 public:
  void Apply(GLYPH* glyph, FONT* font, int layer) override;
  int32_t first = 20, second = 10;
};

class EFFECT_3D : public EFFECT_BASE {
 public:
  void Apply(GLYPH* glyph, FONT* font, int layer) override;
  int32_t width = 20;
  int16_t x = 100, y = 100;
};

class EFFECT_GRADIENT : public EFFECT_BASE {
 public:
  EFFECT_GRADIENT();
  void Apply(GLYPH* glyph, FONT* font, int layer) override;
  int32_t spare = 10, direction = 0, lower, upper, steps = 40;
};

class EFFECT_ADDNODES : public EFFECT_BASE {
 public:
  void Apply(GLYPH* glyph, FONT* font, int layer) override;
  int32_t step = 20, random = 0, linesOnly = 0;
};

// Turns every segment it is walked over into a closed side face of an
// extrusion by the depth, written with a non-negative area to the sink.
class EFFECT_3D_ITERATOR : public CONTOUR_ITERATOR {
 public:
  EFFECT_3D_ITERATOR(CONTOUR_ITERATOR* sink, LONGPOINT depth);
  void Begin() override;
  void Move(LONGPOINT p, int open) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override;
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override;

 private:
  void Face(const LONGPOINT* poly, int n);
  CONTOUR_ITERATOR* sink_;
  LONGPOINT current_{}, start_{};
  LONGPOINT depth_;
  double ux_ = 0, uy_ = 0;
};
