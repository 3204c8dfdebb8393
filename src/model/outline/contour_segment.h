// One segment of an outline in all its layers at once: the flat form some
// glyph operations work on instead of node records.
#pragma once

#include <cstdint>

#include "model/outline/node.h"

struct CONTOURSEGMENT {
  uint32_t start[kMaxLayers];  // per layer, packed 16-bit points
  uint32_t end[kMaxLayers];
  uint32_t control1[kMaxLayers];  // the control point of a quadratic piece
  uint32_t control2[kMaxLayers];  // cubic only
  uint16_t type;                  // nLINE, nCURVE, or nOFF for a quadratic piece
  int32_t selected;               // both end nodes selected
  // Set on a quadratic piece that ends at an implied on-curve midpoint
  // between two off-curve points (the next piece starts there).
  int32_t impliedStart;
  int32_t open;  // the segment's contour is open
};
