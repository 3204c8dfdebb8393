/*
 * Reduces a layered outline to one layer, node by node: each record's points come from the chosen
 * layer or, when it is negative, from a weighted blend.
 */
#include "base/weight_vector.h"
#include "model/outline/contour.h"

void NODE::GetLayerPoints(const NODE* record, uint32_t* out, int layers, int layer, const WEIGHTVECTOR* weights) {
  for (int k = 0; k < layers; ++k) out[k] = 0;
  const int n = record->PointCount();
  for (int p = 0; p < n; ++p) {
    if (layer >= 0) {
      out[p] = record->GetPoint(p, layer, layers);
    } else if (weights) {
      // A point's layers lie side by side as x, y pairs: with two layers, point 1 starts at xy[4].
      out[p] = weights->BlendShortPoint(&record->xy[p * layers * 2], 4);
    }
  }
}

CONTOUR::CONTOUR(const CONTOUR* source, int layer, const WEIGHTVECTOR* weights) : CONTOUR(1) {
  if (!source) return;
  if (layer >= source->layers) layer = 0;  // a layer the source lacks reads its first
  // Room for curves throughout: a two-byte header and three four-byte points.
  ReserveBytes(source->nodeCount * 14);
  NODE rec;
  for (int i = 0; i < source->nodeCount; ++i) {
    const NODE* s = source->GetNode(i);
    uint32_t pts[kMaxLayers];
    NODE::GetLayerPoints(s, pts, source->layers, layer, weights);
    NODE::Init(&rec, 1, s->header, pts);
    AppendNode(&rec);
  }
}
