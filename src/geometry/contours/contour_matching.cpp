// Contour pairing for blends: keys from centroids, direction and nesting
// (the outline model's), paired greedily in A's order.
#include "geometry/contours/contour_matching.h"

#include <cmath>

#include "base/rounding.h"
#include "model/outline/contour.h"
#include "model/outline/contour_direction.h"

namespace {

// The node points of a contour in one layer (first point of each node).
std::vector<LONGPOINT> NodePoints(const CONTOUR* c, int layer) {
  std::vector<LONGPOINT> out;
  out.reserve(size_t(c->nodeCount));
  for (int i = 0; i < c->nodeCount; ++i) {
    const NODE* n = c->GetNode(i);
    out.emplace_back(n->X(0, layer, c->layers), n->Y(0, layer, c->layers));
  }
  return out;
}

// The shift only adds distance: a clockwise and a counterclockwise contour can still pair when no
// closer partner is free.
constexpr int32_t kReversedShift = 10000;  // keys of clockwise contours, on x
constexpr int32_t kNestingShift = 5000;    // per enclosing contour, on y

}  // namespace

LONGPOINT GetContourCentroid(const CONTOUR* c, int layer, const DOUBLEPOINT* scale) {
  // The early return also keeps the divisions below from a zero node count.
  if (!c || c->nodeCount == 0) return {};
  int64_t sx = 0, sy = 0;
  for (const LONGPOINT& p : NodePoints(c, layer)) {
    sx += p.x;
    sy += p.y;
  }
  // The mean is rounded before the scale applies, so a sum of 10 over 3 nodes gives 3, and a scale
  // of 2 then gives 6, not 7.
  LONGPOINT m(RoundToLong(double(sx) / c->nodeCount), RoundToLong(double(sy) / c->nodeCount));
  if (scale) m = LONGPOINT(RoundToLong(m.x * scale->x), RoundToLong(m.y * scale->y));
  return m;
}

CONTOURLIST SplitIntoContours(const CONTOUR* c) {
  CONTOURLIST out;
  for (int s = 0; c && s < c->nodeCount;) {
    // The end index is inclusive: a contour on nodes 4 to 7 copies 4 nodes and the next one starts
    // at 8. A null outline skips the loop and gives an empty list.
    const int e = c->GetContourEnd(s);
    out.push_back(std::make_unique<CONTOUR>(c->layers));
    out.back()->AppendNodes(c, s, e - s + 1);
    s = e + 1;
  }
  return out;
}

int MatchContours(CONTOURLIST& listA, CONTOURLIST& listB, const CONTOUR* a, const CONTOUR* b, int layerA, int layerB,
                  int* nodeMap) {
  listA.clear();
  listB.clear();
  if (!a || !b || a->nodeCount == 0 || b->nodeCount == 0) return 0;
  int16_t boxA[4], boxB[4];
  a->GetBoundingBox(boxA, layerA);
  b->GetBoundingBox(boxB, layerB);
  if (boxA[0] > boxA[2] || boxA[1] > boxA[3] || boxB[0] > boxB[2] || boxB[1] > boxB[3]) return 0;
  const int wA = boxA[2] - boxA[0], hA = boxA[3] - boxA[1];
  // Brings A's centroids to B's size before distances are taken: with A 400 wide and B 600, the
  // ratio is 1.5 and an x of 200 is compared as 300. A box without width or height in A would
  // divide by zero, so that axis keeps 1.0.
  const DOUBLEPOINT ratio(wA ? double(boxB[2] - boxB[0]) / wA : 1.0, hA ? double(boxB[3] - boxB[1]) / hA : 1.0);

  listA = SplitIntoContours(a);
  listB = SplitIntoContours(b);
  const size_t n = listA.size();
  if (n == 0 || n != listB.size()) return 0;
  // The index in b of each contour's first node, needed below to turn a node's place within its
  // contour into its index in the whole outline.
  std::vector<int> startsB;
  for (int s = 0; s < b->nodeCount; s = b->GetContourEnd(s) + 1) startsB.push_back(s);

  // Directions and nesting of the contours, in the lists' order.
  const std::vector<CONTOURDIRECTION> shapeA = GetContourDirections(a, layerA);
  const std::vector<CONTOURDIRECTION> shapeB = GetContourDirections(b, layerB);
  if (shapeA.size() != n || shapeB.size() != n) return 0;

  struct Key {
    LONGPOINT p;
    bool reversed;
  };
  // The direction shift is added after scaling, so it has the same size in both glyphs whatever
  // their ratio.
  auto makeKeys = [n](const CONTOURLIST& list, const std::vector<CONTOURDIRECTION>& shape, int layer,
                      const DOUBLEPOINT* scale, int* reversedCount) {
    std::vector<Key> keys;
    *reversedCount = 0;
    for (size_t i = 0; i < n; ++i) {
      Key k{GetContourCentroid(list[i].get(), layer, scale), shape[i].Clockwise()};
      if (k.reversed) {
        k.p.x += kReversedShift;
        ++*reversedCount;
      }
      keys.push_back(k);
    }
    return keys;
  };
  int reversedA = 0, reversedB = 0;
  std::vector<Key> keysA = makeKeys(listA, shapeA, layerA, &ratio, &reversedA);
  std::vector<Key> keysB = makeKeys(listB, shapeB, layerB, nullptr, &reversedB);
  if (reversedA != reversedB) return 1;

  // Each contour moves by the nesting shift for every contour of its own
  // group that holds it: outer shapes and counters part.
  auto nest = [n](const std::vector<CONTOURDIRECTION>& shape, std::vector<Key>& keys) {
    // Only the direction flags of other keys are read, never their moved points, so the order of
    // the loop doesn't matter. A counterclockwise contour inside two others, one of them
    // clockwise, moves up by 5000 once.
    for (size_t i = 0; i < n; ++i)
      for (int j : shape[i].inside)
        if (keys[size_t(j)].reversed == keys[i].reversed)
          keys[i].p.y += keys[i].reversed ? -kNestingShift : kNestingShift;
  };
  nest(shapeA, keysA);
  nest(shapeB, keysB);

  std::vector<size_t> partner(n);
  std::vector<bool> paired(n, false);
  for (size_t i = 0; i < n; ++i) {
    // With -1 the first free contour is taken whatever its distance, so partner[i] is set on every
    // pass. Distances are cut to whole units: 10.2 and 10.9 tie at 10, and the lower j stays.
    int64_t best = -1;
    for (size_t j = 0; j < n; ++j) {
      if (paired[j]) continue;
      const double dx = double(keysA[i].p.x) - keysB[j].p.x, dy = double(keysA[i].p.y) - keysB[j].p.y;
      const auto d = int64_t(std::sqrt(dx * dx + dy * dy));
      if (best < 0 || d < best) {
        best = d;
        partner[i] = j;
      }
    }
    paired[partner[i]] = true;
  }

  if (nodeMap) {
    // The map starts as the identity, then B's nodes are numbered in partner order. If B's
    // contours have 4 and 3 nodes and the second comes first, nodes 4 to 6 become 0 to 2 and nodes
    // 0 to 3 become 3 to 6. This must run before the moves below, which leave null pointers in
    // listB.
    for (int k = 0; k < a->nodeCount + 2; ++k) nodeMap[k] = k;
    int counter = 0;
    for (size_t i = 0; i < n; ++i)
      for (int t = 0; t < listB[partner[i]]->nodeCount; ++t) nodeMap[startsB[partner[i]] + t] = counter++;
  }
  CONTOURLIST ordered;
  for (size_t i = 0; i < n; ++i) ordered.push_back(std::move(listB[partner[i]]));
  listB = std::move(ordered);
  return 1;
}
