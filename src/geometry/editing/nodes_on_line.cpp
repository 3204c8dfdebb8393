// Node tracking along a moved line.
#include "geometry/editing/nodes_on_line.h"

#include <algorithm>
#include <cstdlib>

#include "model/glyph/glyph.h"
#include "model/outline/node.h"

namespace {

// Clamps after adding, in int, so a point near the edge of the 16-bit range stops there instead of
// wrapping round.
void MoveTrackedPoint(NODE* n, int p, int layer, int layers, int dx, int dy) {
  const int x = std::clamp(n->X(p, layer, layers) + dx, -32768, 32767);
  const int y = std::clamp(n->Y(p, layer, layers) + dy, -32768, 32767);
  n->SetXY(p, layer, layers, x, y);
}

}  // namespace

bool MoveNodesOnLine(GLYPH* glyph, int layer, const SHINT& oldLine, const SHINT& newLine, int direction, int tolerance,
                     bool apply) {
  if (!glyph || layer < 0 || layer >= glyph->layers) return false;
  // Compares the positions alone; a change of slope does not count towards the tolerance.
  if (std::abs(newLine.position - oldLine.position) > tolerance) return false;
  const int layers = glyph->layers;
  bool any = false;
  for (int i = 0; i < glyph->nodeCount; ++i) {
    NODE* n = glyph->GetNode(i);
    const int x = n->X(0, layer, layers), y = n->Y(0, layer, layers);
    const int along = direction == 1 ? x : y;
    const int across = direction == 1 ? y : x;
    if (std::abs(across - SHINT::GuidePositionAt(oldLine, along)) > 1) continue;
    any = true;
    if (!apply) return true;
    // Measured from the node's actual place, so a node 1 unit off the old line lands exactly on
    // the new one.
    const int delta = SHINT::GuidePositionAt(newLine, along) - across;
    const int dx = direction == 1 ? 0 : delta, dy = direction == 1 ? delta : 0;
    // The node's point and the handle that arrives at it; the handle that
    // leaves it belongs to the next node of its contour.
    MoveTrackedPoint(n, 0, layer, layers, dx, dy);
    if (n->PointCount() == 3) MoveTrackedPoint(n, 2, layer, layers, dx, dy);
    if (i + 1 < glyph->nodeCount) {
      NODE* next = glyph->GetNode(i + 1);
      // The type test also keeps the move node of a following contour from being touched.
      if (next->Type() == nCURVE) MoveTrackedPoint(next, 1, layer, layers, dx, dy);
    }
  }
  // Points were written straight into the nodes, so the caches are dropped once, after the last
  // write.
  if (any) glyph->InvalidateCaches();
  return any;
}
