// The overlap engine's rings: the linked edges are cut into closed rings,
// measured, nested by containment and classified by the fill rule; the
// kept and the dropped rings are merged back into curve and line pieces and
// become the engine's result operands.
#include <cmath>

#include "geometry/boolean/overlap.h"

namespace {

// Every ring walk stops after this many edges, so that a chain broken by an
// incomplete sweep can never loop.
template <class F>
void ForRingEdges(OLEDGE* first, int32_t limit, F f) {
  OLEDGE* e = first;
  for (int32_t n = 0; e && n <= limit; ++n) {
    OLEDGE* next = e->next;
    f(e);
    e = next;
    if (e == first) break;
  }
}

}  // namespace

void OVERLAP::ResolveLinks(int flags) {
  if (!edgesAsFed || alwaysSweep || !LinkAsFed()) {
    if (edgesAsFed) QueueStarts();
    Sweep();
    LinkVertices();
  }
  edgesAsFed = false;
  rings.Clear();
  ringOrder.Clear();
  BuildRings();
  for (int32_t i = 1; i <= rings.count; ++i) rings[i].Measure();
  OrderRings();
  FindParents();
  Classify(flags);
}

void OVERLAP::BuildRings() {
  for (int32_t i = 1; i <= edges.count; ++i)
    if (edges[i]->flags & OLEDGE::kReversed) OLEDGE::Reverse(edges[i]);
  auto addRing = [&](OLEDGE* first) {
    OLRING r{};
    r.first = first;
    rings.Append(r);
  };
  for (int32_t i = 1; i <= edges.count; ++i) {
    OLEDGE* e = edges[i];
    if (e->flags & OLEDGE::kInRing) continue;
    const LONGPOINT P = e->StartPoint();
    OLEDGE* first = e;
    OLEDGE* cur = e;
    for (;;) {
      cur->flags |= OLEDGE::kInRing;
      OLEDGE* next = cur->next;
      if (!next) {
        cur->next = first;
        addRing(first);
        break;
      }
      if (next->StartPoint() == P) {
        // A chain that passes its start again is cut there into rings.
        cur->next = first;
        addRing(first);
        if (next == e || (next->flags & OLEDGE::kInRing)) break;
        first = cur = next;
        continue;
      }
      if (next->flags & OLEDGE::kInRing) {
        // Only an incomplete sweep leads into an edge already taken.
        cur->next = first;
        addRing(first);
        break;
      }
      cur = next;
    }
  }
}

void OLRING::Measure() {
  left = right = first->x0;
  bottom = top = first->y0;
  int64_t sum = 0;
  ForRingEdges(first, INT32_MAX, [&](OLEDGE* e) {
    left = std::min(left, e->x1);
    right = std::max(right, e->x1);
    bottom = std::min(bottom, e->y1);
    top = std::max(top, e->y1);
    sum += int64_t(e->x0) * e->y1 - int64_t(e->y0) * e->x1;
  });
  flags = 0;
  if (sum < 0) {
    flags |= kNegative;
    sum = -sum;
  }
  if (sum == 0) flags |= kZeroArea;
  area = sum;
  parent = nullptr;
  winding = 0;
  hasTestPoint = false;
}

void OVERLAP::OrderRings() {
  OLHEAP<OLRING> heap;
  for (int32_t i = 1; i <= rings.count; ++i)
    if (!(rings[i].flags & OLRING::kZeroArea)) heap.Push(-rings[i].area, &rings[i]);
  while (!heap.Empty()) ringOrder.Append(heap.Pop());
}

DOUBLEPOINT OLRING::TestPoint() {
  if (hasTestPoint) return {testX, testY};
  // The vertex of the smallest sweep key is a corner of the ring's hull;
  // the point lies just right of it, between its two edges.
  OLEDGE* e = first;
  int64_t best = OVERLAP::EndKey(first);
  ForRingEdges(first, INT32_MAX, [&](OLEDGE* x) {
    if (OVERLAP::EndKey(x) < best) {
      best = OVERLAP::EndKey(x);
      e = x;
    }
  });
  const OLEDGE* n = e->next;
  const double s1 = e->x0 == e->x1 ? double(e->y0) - e->y1 : 0.9 * (double(e->y0) - e->y1) / (double(e->x0) - e->x1);
  const double s2 = n->x0 == n->x1 ? double(n->y1) - n->y0 : 0.9 * (double(n->y1) - n->y0) / (double(n->x1) - n->x0);
  double m = (s1 + s2) / 2;
  if (m == std::floor(m)) {
    if (s2 > m + 0.5)
      m += 0.5;
    else if (m - 0.5 > s2)
      m -= 0.5;
    else
      m = (s2 + m) / 2;
  }
  testX = e->x1 + 0.9;
  testY = e->y1 + m;
  hasTestPoint = true;
  return {testX, testY};
}

int OLRING::CountCrossings(double px, double py) const {
  int count = 0;
  ForRingEdges(first, INT32_MAX, [&](const OLEDGE* e) {
    if ((e->y0 < py) == (e->y1 < py)) return;
    const double x = e->x0 + (double(e->x1) - e->x0) * (py - e->y0) / (double(e->y1) - e->y0);
    if (x > px) ++count;
  });
  return count;
}

void OVERLAP::FindParents() {
  for (int32_t r = 2; r <= ringOrder.count; ++r) {
    OLRING* R = ringOrder[r];
    for (int32_t s = r - 1; s >= 1 && !R->parent; --s) {
      const OLRING* S = ringOrder[s];
      if (S->left > R->left || S->bottom > R->bottom || S->right < R->right || S->top < R->top) continue;
      const DOUBLEPOINT p = R->TestPoint();
      if (S->CountCrossings(p.x, p.y) % 2) R->parent = ringOrder[s];
    }
  }
}

void OVERLAP::Classify(int flags) {
  const bool normalise = (flags & kNormalise) != 0;
  for (int32_t i = 1; i <= ringOrder.count; ++i) {
    OLRING* r = ringOrder[i];
    const bool negative = (r->flags & OLRING::kNegative) != 0;
    if (!(flags & kEvenOdd)) {
      const int dir = negative ? -1 : 1;
      if (!r->parent) {
        r->winding = dir;
      } else {
        r->winding = r->parent->winding + dir;
        // Filled or empty on both sides: not part of the boundary.
        if ((r->winding != 0) != (r->parent->winding == 0)) r->flags |= OLRING::kDropped;
      }
      if (!normalise) continue;
      // A kept ring turns positive around filled area and negative around
      // a hole, whatever the input's directions; a dropped ring turns with
      // its parent.
      if (!(r->flags & OLRING::kDropped) || !r->parent) {
        if ((r->winding == 0) != negative) r->Reverse();
      } else if (r->parent->flags & OLRING::kTurned) {
        r->Reverse();
      }
    } else {
      if (!r->parent) {
        r->winding = 1;
      } else {
        r->winding = r->parent->winding == 0 ? 1 : 0;
        if (r->parent->area == r->area && !(r->parent->flags & OLRING::kDropped)) {
          r->flags |= OLRING::kDropped;
          r->parent->flags |= OLRING::kDropped;
        }
      }
      if (normalise && (r->winding == 0) != negative) r->Reverse();
    }
  }
}

void OLRING::Reverse() {
  OLEDGE* e = first;
  OLEDGE* prev = nullptr;
  int32_t guard = 0;
  do {
    OLEDGE* next = e->next;
    e->next = prev;
    OLEDGE::Reverse(e);
    prev = e;
    e = next;
  } while (e && e != first && ++guard < INT32_MAX);
  first->next = prev;
  first = prev;
  flags ^= kNegative | kTurned;
}

void OLRING::Merge() {
  auto continues = [](const OLEDGE* a, const OLEDGE* b) { return a != b && a->link == b->link && a->t1 == b->t0; };
  // The ring starts where a piece starts, not inside one.
  OLEDGE* pred = first;
  ForRingEdges(first, INT32_MAX, [&](OLEDGE* x) {
    if (x->next == first) pred = x;
  });
  for (int32_t guard = 0; continues(pred, first) && guard < 1000000; ++guard) {
    pred = first;
    first = first->next;
  }
  auto absorb = [&](OLEDGE* e, OLEDGE* n) {
    e->x1 = n->x1;
    e->y1 = n->y1;
    e->t1 = n->t1;
    e->flags |= n->flags;
    e->next = n->next;
  };
  OLEDGE* e = first;
  do {
    OLEDGE* n = e->next;
    while (n != first && continues(e, n)) {
      absorb(e, n);
      n = e->next;
    }
    const int64_t dx = int64_t(e->x1) - e->x0, dy = int64_t(e->y1) - e->y0;
    while (n != e && !e->IsCut() && !n->IsCut() && dx * (int64_t(n->y1) - n->y0) - dy * (int64_t(n->x1) - n->x0) == 0) {
      if (n == first) first = n->next;
      absorb(e, n);
      n = e->next;
    }
    e = n;
  } while (e != first);
}

void OVERLAP::BuildResult(bool droppedCount) {
  operand[1].contours = nullptr;
  operand[2].contours = nullptr;
  for (int32_t i = 1; i <= ringOrder.count; ++i) {
    OLRING* r = ringOrder[i];
    r->Merge();
    // Start where an input contour started, when that point survived.
    OLEDGE* start = nullptr;
    ForRingEdges(r->first, INT32_MAX, [&](OLEDGE* e) {
      if (!start && (e->flags & OLEDGE::kFirstPiece)) start = e;
    });
    if (!start)
      ForRingEdges(r->first, INT32_MAX, [&](OLEDGE* e) {
        if (!start && (e->flags & OLEDGE::kLastPiece)) start = e->next;
      });
    if (start) r->first = start;
  }
  EmitRings(droppedCount);
  operand[1].End();
  operand[2].End();
  rings.Release();
  ringOrder.Release();
  edges.Release();
}

void OVERLAP::SweepLinks(OVERLAP* a, OVERLAP* b) {
  a->events.Clear();
  auto requeue = [&](OVERLAP* from, bool append) {
    for (int32_t i = 1; i <= from->ringOrder.count; ++i) {
      OLRING* r = from->ringOrder[i];
      if (r->flags & OLRING::kDropped) continue;
      ForRingEdges(r->first, INT32_MAX, [&](OLEDGE* e) {
        e->flags &= uint8_t(~(OLEDGE::kReversed | OLEDGE::kInRing));
        e->next = nullptr;
        if (EndKey(e) < StartKey(e)) OLEDGE::Reverse(e);
        e->flags = uint8_t((e->flags | OLEDGE::kStartPending) & ~OLEDGE::kEndQueued);
        a->events.Push(StartKey(e), e);
        if (append) a->edges.Append(e);
      });
    }
    from->rings.Release();
    from->ringOrder.Release();
  };
  requeue(a, false);
  requeue(b, true);
  b->edges.Release();
}
