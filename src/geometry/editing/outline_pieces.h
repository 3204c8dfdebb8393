// The outline as a list of pieces, one per segment, each marked selected or
// not; the selection clipboard commands chain the pieces of one class back
// into contours.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "model/outline/node.h"

class CONTOUR;

struct OUTLINEPIECE {
  uint32_t start[kMaxLayers];   // packed start point per layer
  uint32_t point0[kMaxLayers];  // the end point (of a quadratic piece: its on-curve end)
  uint32_t point1[kMaxLayers];  // first control point, or the quadratic piece's off-curve point
  uint32_t point2[kMaxLayers];  // second control point
  uint16_t kind;                // nLINE, nCURVE, nOFF (a quadratic piece), nMOVE (a contour of one point)
  int32_t selected;             // class: 1 selected, 0 not
  int32_t continues;            // a quadratic piece that the next piece continues
  int32_t keepOpen;             // a contour holding this piece is never closed
};

// Chains the pieces of one class into contours of n layers; the caller owns
// the result.
CONTOUR* BuildContoursFromPieces(int n, const EXARRAY<OUTLINEPIECE>& pieces, int cls);
