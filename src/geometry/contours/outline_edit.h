// Small node-record helpers shared by the contour-structure operations
// (start nodes, direction, opening and joining, deleting, selections).
#pragma once

#include <cstdint>

#include "model/outline/contour.h"
#include "model/outline/node.h"

namespace outline_edit {

// Point 0 of both records is the same in every layer.
inline bool SamePoint0(const NODE* a, const NODE* b, int layers) {
  for (int l = 0; l < layers; ++l)
    if (a->GetPoint(0, l, layers) != b->GetPoint(0, l, layers)) return false;
  return true;
}

// A one-point record of the given header carrying point 0 of src.
inline void OnePointRecord(NODE* out, const NODE* src, int layers, uint16_t header) {
  NODE::Init(out, layers, header);
  for (int l = 0; l < layers; ++l) out->SetPoint(0, l, layers, src->GetPoint(0, l, layers));
}

// A line node at the midpoint of two off-curve points (per layer, the sum
// divided by 2 truncating toward zero; sum16 forms the sum in 16 bits).
inline void MidpointRecord(NODE* out, const NODE* a, const NODE* b, int layers, uint16_t header, bool sum16) {
  NODE::Init(out, layers, header);
  for (int l = 0; l < layers; ++l) {
    int x = a->X(0, l, layers) + b->X(0, l, layers);
    int y = a->Y(0, l, layers) + b->Y(0, l, layers);
    if (sum16) {
      x = static_cast<int16_t>(x);
      y = static_cast<int16_t>(y);
    }
    out->SetXY(0, l, layers, x / 2, y / 2);
  }
}

inline bool IsOpenContour(const CONTOUR& c, int s) {
  const NODE* n = c.GetNode(s);
  return n && (n->header & nOPEN) != 0;
}

}  // namespace outline_edit
