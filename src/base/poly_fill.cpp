#include "base/poly_fill.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// One non-horizontal polygon edge, stepped down the scan lines with a
// Bresenham error term.
struct EDGE {
  EDGE* next;
  int32_t height;  // scan lines still spanned
  int32_t x;       // where the edge crosses the current scan line
  int32_t yTop;    // first scan line
  int32_t error;
  int32_t remainder;  // |dx| mod dy when flatter than 45 degrees, else |dx|
  int32_t dy;
  int32_t xStep;       // whole x units per scan line
  int32_t xDirection;  // +1 or -1
  int32_t winding;     // +1 downwards, -1 upwards in the polygon's order
};

SpanFn::Plain g_defaultSpan = nullptr;

void AddEdge(EDGE* e, LONGPOINT a, LONGPOINT b, EDGE* pending) {
  const LONGPOINT& top = b.y < a.y ? b : a;
  const LONGPOINT& bottom = b.y < a.y ? a : b;
  e->winding = b.y < a.y ? -1 : 1;
  e->yTop = top.y;
  e->height = int32_t(int64_t(bottom.y) - top.y);
  e->x = top.x;
  e->dy = e->height;
  int64_t dx = int64_t(bottom.x) - top.x;
  int64_t adx = dx < 0 ? -dx : dx;
  if (dx < 0) {
    e->xDirection = -1;
    e->error = -e->dy;
  } else {
    e->xDirection = 1;
    e->error = -1;
  }
  if (e->dy <= adx) {
    e->xStep = int32_t(adx / e->dy) * e->xDirection;
    e->remainder = int32_t(adx % e->dy);
  } else {
    e->xStep = 0;
    e->remainder = int32_t(adx);
  }
  // Sorted by (yTop, x): before the first edge below it, or level with an
  // x not smaller.
  EDGE* prev = pending;
  while (prev->next->yTop < e->yTop || (prev->next->yTop == e->yTop && prev->next->x < e->x)) prev = prev->next;
  e->next = prev->next;
  prev->next = e;
}

void InsertByX(EDGE* active, EDGE* e) {
  EDGE* prev = active;
  while (prev->next->x < e->x) prev = prev->next;
  e->next = prev->next;
  prev->next = e;
}

}  // namespace

SpanFn::Plain SetDefaultSpanCallback(SpanFn::Plain painter) {
  SpanFn::Plain old = g_defaultSpan;
  g_defaultSpan = painter;
  return old;
}

int FillPolyPolygon(const LONGPOINT* points, const int32_t* counts, int32_t polygonCount, int16_t value, int alternate,
                    SpanFn spanCallback) {
  SpanFn span = spanCallback ? spanCallback : SpanFn(g_defaultSpan);
  return FillPolyPolygon32(points, counts, polygonCount, alternate, [&](int32_t x0, int32_t y, int32_t x1) {
    if (span) span(int16_t(x0), int16_t(y), int16_t(x1), value);
  });
}

int FillPolyPolygon32(const LONGPOINT* points, const int32_t* counts, int32_t polygonCount, int alternate,
                      Span32Fn span) {
  if (!points || !counts || polygonCount <= 0) return 1;
  int64_t total = 0;
  for (int32_t i = 0; i < polygonCount; ++i)
    if (counts[i] > 0) total += counts[i];
  if (total < 2) return 1;

  EDGE local[50];
  EDGE* edges = local;
  if (total >= 50) {
    if (uint64_t(total) > SIZE_MAX / sizeof(EDGE)) return 0;
    edges = static_cast<EDGE*>(std::malloc(size_t(total) * sizeof(EDGE)));
    if (!edges) return 0;
  }

  EDGE pendingTail{}, activeTail{};
  pendingTail.yTop = 0x7FFFFFFF;
  activeTail.x = 0x7FFFFFFF;
  EDGE pending{}, active{};
  pending.next = &pendingTail;
  active.next = &activeTail;

  int used = 0;
  const LONGPOINT* poly = points;
  for (int32_t i = 0; i < polygonCount; ++i) {
    int32_t n = counts[i];
    if (n <= 0) continue;
    for (int32_t k = 0; k < n; ++k) {
      LONGPOINT a = poly[k], b = poly[(k + 1) % n];
      if (a.y == b.y) continue;  // horizontal edges draw nothing
      AddEdge(&edges[used++], a, b, &pending);
    }
    poly += n;
  }

  int32_t y = pending.next->yTop;
  for (;;) {
    // Step every active edge down one line.
    for (EDGE* prev = &active; prev->next != &activeTail;) {
      EDGE* e = prev->next;
      if (--e->height == 0) {
        prev->next = e->next;
        continue;
      }
      e->x += e->xStep;
      e->error += e->remainder;
      if (e->error >= 0) {
        e->error -= e->dy;
        e->x += e->xDirection;
      }
      prev = e;
    }
    // Keep them ordered by x (usually nothing to do).
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (EDGE* prev = &active; prev->next != &activeTail && prev->next->next != &activeTail; prev = prev->next) {
        EDGE* a = prev->next;
        EDGE* b = a->next;
        if (b->x < a->x) {
          a->next = b->next;
          b->next = a;
          prev->next = b;
          swapped = true;
        }
      }
    }
    if (active.next == &activeTail) {
      if (pending.next == &pendingTail) break;
      y = pending.next->yTop;
    }
    while (pending.next != &pendingTail && pending.next->yTop == y) {
      EDGE* e = pending.next;
      pending.next = e->next;
      InsertByX(&active, e);
    }
    for (EDGE* e = active.next; e != &activeTail;) {
      EDGE* right = e->next;
      if (right == &activeTail) break;
      if (!alternate) {
        int32_t sum = e->winding + right->winding;
        while (sum != 0 && right->next != &activeTail) {
          right = right->next;
          sum += right->winding;
        }
      }
      if (e->x < right->x) span(e->x, y, right->x - 1);
      e = right->next;
    }
    ++y;
  }
  if (edges != local) std::free(edges);
  return 1;
}

bool EvenOddFillContains(const LONGPOINT* points, int32_t count, int32_t x, int32_t y) {
  if (!points || count < 2) return false;
  // Where each edge crosses row y as the filler steps it: from its top
  // point, k rows down, the whole part of |dx| / dy per row plus one more
  // each time the error term (which starts at -1, or at -dy when the edge
  // runs left) reaches zero.
  std::vector<int64_t> crossings;
  for (int32_t k = 0; k < count; ++k) {
    const LONGPOINT& a = points[k];
    const LONGPOINT& b = points[(k + 1) % count];
    if (a.y == b.y) continue;
    const LONGPOINT& top = b.y < a.y ? b : a;
    const LONGPOINT& bottom = b.y < a.y ? a : b;
    if (y < top.y || y >= bottom.y) continue;
    const int64_t dy = int64_t(bottom.y) - top.y, dx = int64_t(bottom.x) - top.x;
    const int64_t adx = dx < 0 ? -dx : dx, rows = int64_t(y) - top.y;
    const int64_t start = dx < 0 ? -dy : -1;
    const int64_t carries = (start + rows * (adx % dy) + dy) / dy;
    crossings.push_back(top.x + (dx < 0 ? -1 : 1) * (rows * (adx / dy) + carries));
  }
  // The filler pairs the crossings in x order and paints [left, right).
  std::sort(crossings.begin(), crossings.end());
  for (size_t i = 0; i + 1 < crossings.size(); i += 2)
    if (x >= crossings[i] && x < crossings[i + 1]) return true;
  return false;
}

int32_t PixelSizeFromIndex(int32_t index) {
  static const int32_t sizes[] = {16, 24, 32, 48, 64, 96, 128};
  return index >= 0 && index < 7 ? sizes[index] : 32;
}
