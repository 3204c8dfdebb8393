// The overlap engine's plane sweep: the edges are cut at every mutual
// intersection (rounded to the engine's integer grid) so that no two cross
// any more and overlapping collinear edges coincide exactly; then the edges
// are linked at every vertex into successor chains that touch but never
// cross.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/rounding.h"
#include "geometry/boolean/overlap.h"

namespace {

int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; }

bool InBox(const OLEDGE* e, LONGPOINT p) {
  const int32_t lo = std::min(e->y0, e->y1), hi = std::max(e->y0, e->y1);
  return p.x >= e->x0 && p.x <= e->x1 && p.y >= lo && p.y <= hi;
}

// Whether an end of one edge that the other does not share lies within
// `limit` of the other edge.
bool PassClose(const OLEDGE* a, const OLEDGE* b, double limit) {
  const double ax0 = a->x0, ax1 = a->x1, ay0 = std::min(a->y0, a->y1), ay1 = std::max(a->y0, a->y1);
  const double bx0 = b->x0, bx1 = b->x1, by0 = std::min(b->y0, b->y1), by1 = std::max(b->y0, b->y1);
  if (ax0 > bx1 + limit || bx0 > ax1 + limit || ay0 > by1 + limit || by0 > ay1 + limit) return false;
  const double limit2 = limit * limit;
  auto close = [limit2](LONGPOINT p, const OLEDGE* e) {
    if (p == e->StartPoint() || p == e->EndPoint()) return false;
    const double dx = double(e->x1) - e->x0, dy = double(e->y1) - e->y0;
    const double qx = double(p.x) - e->x0, qy = double(p.y) - e->y0;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp((qx * dx + qy * dy) / len2, 0.0, 1.0) : 0.0;
    const double rx = qx - t * dx, ry = qy - t * dy;
    return rx * rx + ry * ry < limit2;
  };
  return close(a->StartPoint(), b) || close(a->EndPoint(), b) || close(b->StartPoint(), a) || close(b->EndPoint(), a);
}

// How the sweep's test of two neighbouring edges (a above b) begins, before
// it changes anything: their boxes lie apart by more than the margin, they
// are parallel on different lines, collinear, or their lines meet at a
// grid point p that lies outside one of their boxes (a miss) or inside
// both.
enum class EdgePairKind { kApart, kParallel, kCollinear, kMiss, kMeet };

EdgePairKind ClassifyEdgePair(const OLEDGE* A, const OLEDGE* B, double margin, LONGPOINT* P) {
  // Most neighbours in the list are apart.
  if (std::min(A->y0, A->y1) > std::max(B->y0, B->y1) + margin ||
      std::min(B->y0, B->y1) > std::max(A->y0, A->y1) + margin || A->x0 > B->x1 + margin || B->x0 > A->x1 + margin)
    return EdgePairKind::kApart;
  const int64_t ax = int64_t(A->x1) - A->x0, ay = int64_t(A->y1) - A->y0;
  const int64_t bx = int64_t(B->x1) - B->x0, by = int64_t(B->y1) - B->y0;
  const int64_t den = Cross(ax, ay, bx, by);
  if (den == 0)
    return Cross(ax, ay, int64_t(A->x0) - B->x0, int64_t(A->y0) - B->y0) != 0 ? EdgePairKind::kParallel
                                                                              : EdgePairKind::kCollinear;
  const double s = double(Cross(int64_t(B->x0) - A->x0, int64_t(B->y0) - A->y0, bx, by)) / double(den);
  *P = LONGPOINT(RoundToLong(A->x0 + ax * s), RoundToLong(A->y0 + ay * s));
  return InBox(A, *P) && InBox(B, *P) ? EdgePairKind::kMeet : EdgePairKind::kMiss;
}

bool KeyInside(const OLEDGE* e, int64_t key) { return OVERLAP::StartKey(e) < key && key < OVERLAP::EndKey(e); }

// Whether a collinear pair overlaps by more than a shared end (and would be
// cut to the common part).
bool CollinearOverlap(const OLEDGE* A, const OLEDGE* B) {
  return KeyInside(A, OVERLAP::StartKey(B)) || KeyInside(B, OVERLAP::StartKey(A)) || KeyInside(A, OVERLAP::EndKey(B)) ||
         KeyInside(B, OVERLAP::EndKey(A));
}

bool IsEndOf(const OLEDGE* e, LONGPOINT p) { return p == e->StartPoint() || p == e->EndPoint(); }

int64_t DirCross(const OLEDGE* a, const OLEDGE* b) {
  return Cross(int64_t(a->x1) - a->x0, int64_t(a->y1) - a->y0, int64_t(b->x1) - b->x0, int64_t(b->y1) - b->y0);
}

// The ends of an edge taken in its contour's direction.
LONGPOINT AlongStart(const OLEDGE* e) { return (e->flags & OLEDGE::kReversed) ? e->EndPoint() : e->StartPoint(); }
LONGPOINT AlongEnd(const OLEDGE* e) { return (e->flags & OLEDGE::kReversed) ? e->StartPoint() : e->EndPoint(); }

}  // namespace

int OLEDGE::Compare(const OLEDGE* a, const OLEDGE* b) {
  const int64_t dx = int64_t(b->x1) - b->x0, dy = int64_t(b->y1) - b->y0;
  int64_t c = Cross(dx, dy, int64_t(a->x0) - b->x0, int64_t(a->y0) - b->y0);
  if (c == 0) c = Cross(dx, dy, int64_t(a->x1) - b->x0, int64_t(a->y1) - b->y0);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void OVERLAP::Sweep() {
  // Every split shortens an edge, so the work is bounded; the budget only
  // guards against a fault looping for ever.
  workLeft = 64 * int64_t(edges.count) + 100000;
  finishedEdges.Clear();
  for (int pass = 1;; ++pass) {
    splitCount = 0;
    SweepPass();
    // A cut point rounded to the grid turns its edge a little, which can
    // make it cross an edge the sweep has already passed. A pass that cuts
    // nothing proves, with exact integer tests, that no two edges cross.
    if (splitCount == 0) return;
    if (pass == kMaxSweepPasses) throw int(kErrorSweepLimit);
    events.Clear();
    for (int32_t i = 1; i <= finishedEdges.count; ++i) {
      OLEDGE* e = finishedEdges[i];
      e->flags = uint8_t((e->flags | OLEDGE::kStartPending) & ~OLEDGE::kEndQueued);
      events.Push(StartKey(e), e);
    }
    finishedEdges.Clear();
  }
}

void OVERLAP::SweepPass() {
  sweepKey = INT64_MIN;
  active.Clear();
  pending.Clear();
  events.Freeze();
  int32_t keys = 0;
  while (!events.Empty()) {
    // More distinct positions than the sweep takes: the edges still queued
    // would be missing from the result, so the run fails instead.
    if (keys++ == kMaxSweepKeys) throw int(kErrorSweepLimit);
    starting.Clear();
    sweepKey = events.TopKey();
    ending.Clear();
    while (OLEDGE* e = events.PopAt(sweepKey)) {
      if (e->flags & OLEDGE::kStartPending) {
        e->flags &= uint8_t(~OLEDGE::kStartPending);
        if (!(e->flags & OLEDGE::kEndQueued)) {
          e->flags |= OLEDGE::kEndQueued;
          events.Push(EndKey(e), e);
        }
        starting.Append(e);
      } else if (const int32_t k = FindActive(e); k > 0 && EndKey(e) == sweepKey) {
        // Every edge in the active list has its one end event queued at
        // its end key (a split that moves an edge's end queues the new
        // end), so the edges that end here are those whose end events
        // came out.
        ending.Append(k);
      }
    }
    if (ending.count > 0) {
      // Their places, from the top; the entries above the first stay.
      for (int32_t i = 2; i <= ending.count; ++i)
        for (int32_t j = i; j > 1 && ending[j - 1] > ending[j]; --j) std::swap(ending[j - 1], ending[j]);
      int32_t w = ending[1] - 1, next = 1;
      bool gap = false;
      for (int32_t r = ending[1]; r <= active.count; ++r) {
        OLEDGE* e = active[r];
        if (next <= ending.count && ending[next] == r) {
          ++next;
          e->flags |= OLEDGE::kStartPending;
          finishedEdges.Append(e);
          gap = true;
          continue;
        }
        // The entry above a removed run has a new neighbour below.
        if (gap && w > 0) pending.Append(active[w]);
        gap = false;
        active[++w] = e;
        e->rank = w;
      }
      active.count = w;
      Settle();
    }
    for (int32_t i = 1; i <= starting.count; ++i) InsertActive(starting[i]);
  }
  // Kept for the next pass and for linking the vertices; the engine frees
  // them when it is done.
  starting.Clear();
  ending.Clear();
  events.Clear();
  active.Clear();
  pending.Clear();
}

void OVERLAP::InsertActive(OLEDGE* e) {
  active.Append(nullptr);
  int32_t p = active.count;
  while (p > 1 && OLEDGE::Compare(e, active[p - 1]) == 1) {
    active[p] = active[p - 1];
    active[p]->rank = p;
    --p;
  }
  active[p] = e;
  e->rank = p;
  if (p > 1) pending.Append(active[p - 1]);
  pending.Append(e);
  Settle();
}

int32_t OVERLAP::FindActive(const OLEDGE* e) const {
  // Every write into the active list stores the index in the edge's rank;
  // an edge that left the list may keep a stale one, which no longer
  // points back to it.
  const int32_t i = e->rank;
  return i >= 1 && i <= active.count && active[i] == e ? i : 0;
}

void OVERLAP::Settle() {
  // Each entry names the upper edge of a neighbouring pair to test. A split
  // moves the parts' ends onto the integer grid, which turns them slightly:
  // the pair and both of its other neighbours are tested again.
  while (pending.count > 0) {
    const OLEDGE* upper = pending[pending.count--];
    const int32_t k = FindActive(upper);
    if (k == 0 || k >= active.count) continue;
    if (--workLeft < 0) throw int(kErrorSweepLimit);
    switch (IntersectAdjacent(k)) {
      case kPairUnchanged:
        break;
      case kPairSplit:
        if (k + 1 < active.count) pending.Append(active[k + 1]);
        if (k > 1) pending.Append(active[k - 1]);
        pending.Append(active[k]);
        break;
      case kPairCrossed:
        // Both went back to the starting list; close the gap.
        for (int32_t i = k; i + 2 <= active.count; ++i) {
          active[i] = active[i + 2];
          active[i]->rank = i;
        }
        active.count -= 2;
        if (k > 1 && k <= active.count) pending.Append(active[k - 1]);
        break;
    }
  }
}

int OVERLAP::IntersectAdjacent(int32_t k) {
  OLEDGE* A = active[k];
  OLEDGE* B = active[k + 1];
  // Edges whose boxes lie apart (by more than a near miss) have nothing to
  // cut.
  const double margin = flatness > 0 ? 2 * flatness : 0;
  LONGPOINT P;
  switch (ClassifyEdgePair(A, B, margin, &P)) {
    case EdgePairKind::kApart:
      return kPairUnchanged;
    case EdgePairKind::kParallel:
    case EdgePairKind::kMiss:
      if (flatness > 0 && !nearMiss && (A->IsCut() || B->IsCut()) && PassClose(A, B, 2 * flatness)) nearMiss = true;
      return kPairUnchanged;
    case EdgePairKind::kCollinear: {
      // Collinear and overlapping: cut both to the common part.
      const int64_t before = splitCount;
      if (KeyInside(A, StartKey(B)))
        A = SplitEdge(A, B->StartPoint());
      else if (KeyInside(B, StartKey(A)))
        B = SplitEdge(B, A->StartPoint());
      if (KeyInside(A, EndKey(B)))
        A = SplitEdge(A, B->EndPoint());
      else if (KeyInside(B, EndKey(A)))
        B = SplitEdge(B, A->EndPoint());
      SetPair(k, A, B);
      return splitCount != before ? kPairSplit : kPairUnchanged;
    }
    case EdgePairKind::kMeet:
      break;
  }
  bool splitA = false;
  if (P != A->StartPoint() && P != A->EndPoint()) {
    A = SplitEdge(A, P);
    splitA = true;
  }
  if (P == B->StartPoint() || P == B->EndPoint()) {
    if (!splitA) return kPairUnchanged;
  } else {
    B = SplitEdge(B, P);
  }
  if (OLEDGE::Compare(A, B) >= 0) {
    SetPair(k, A, B);
    return kPairSplit;
  }
  // The pair changed order at the sweep position: both go in again.
  starting.Append(A);
  starting.Append(B);
  return kPairCrossed;
}

void OVERLAP::SetPair(int32_t k, OLEDGE* upper, OLEDGE* lower) {
  active[k] = upper;
  upper->rank = k;
  active[k + 1] = lower;
  lower->rank = k + 1;
}

OLEDGE* OVERLAP::SplitEdge(OLEDGE* e, LONGPOINT p) {
  if (p == e->StartPoint() || p == e->EndPoint()) return e;
  ++splitCount;
  OLEDGE* n = NewEdge(e->StartPoint(), p, e->t0, e->t1, e->link, e->flags);
  n->rank = e->rank;
  edges.Append(n);
  if (e->IsCut()) {
    const double dx = double(e->x1) - e->x0, dy = double(e->y1) - e->y0;
    const double s = ((double(p.x) - e->x0) * dx + (double(p.y) - e->y0) * dy) / (dx * dx + dy * dy);
    const double t = (1 - s) * e->t0 + s * e->t1;
    n->t1 = t;
    e->t0 = t;
  }
  n->flags &= uint8_t(~(OLEDGE::kEndQueued | OLEDGE::kLastPiece));
  if (EndKey(n) < StartKey(n)) OLEDGE::Reverse(n);
  e->x0 = p.x;
  e->y0 = p.y;
  e->flags &= uint8_t(~OLEDGE::kFirstPiece);
  if (EndKey(e) < StartKey(e)) OLEDGE::Reverse(e);
  if (EndKey(n) > sweepKey) {
    n->flags |= OLEDGE::kEndQueued;
    events.Push(EndKey(n), n);
    if (!(e->flags & OLEDGE::kStartPending)) {
      e->flags |= OLEDGE::kStartPending;
      events.Push(StartKey(e), e);
    }
    return n;
  }
  n->flags |= OLEDGE::kStartPending;
  finishedEdges.Append(n);
  if (!(e->flags & OLEDGE::kEndQueued)) {
    e->flags |= OLEDGE::kEndQueued;
    events.Push(EndKey(e), e);
  }
  return e;
}

// ---- outlines that need no sweep ------------------------------------------------
//
// The sweep changes nothing but the edges' flags when every test it makes of
// two neighbouring edges leaves them as they are and finds no near miss:
// the edges, their order and their pieces stay as fed. If moreover no point
// is shared by edges other than two that follow each other along a contour,
// every vertex has one edge arriving and one leaving along its contour, and
// the linking joins each edge to the next one of its contour, whatever
// order the sweep finished them in. LinkAsFed proves both without the
// sweep, by testing every pair of edges whose boxes lie within the margin
// of each other (a superset of the pairs the sweep would test) in both
// orders, and then links the edges as the sweep and the linking would have.

bool OVERLAP::PairStaysApart(const OLEDGE* a, const OLEDGE* b, double margin) const {
  const OLEDGE* order[2][2] = {{a, b}, {b, a}};
  for (const auto& pair : order) {
    const OLEDGE* A = pair[0];
    const OLEDGE* B = pair[1];
    LONGPOINT P;
    switch (ClassifyEdgePair(A, B, margin, &P)) {
      case EdgePairKind::kApart:
        return true;  // in either order
      case EdgePairKind::kParallel:
      case EdgePairKind::kMiss:
        if (flatness > 0 && (A->IsCut() || B->IsCut()) && PassClose(A, B, 2 * flatness)) return false;
        break;
      case EdgePairKind::kCollinear:
        if (CollinearOverlap(A, B)) return false;
        break;
      case EdgePairKind::kMeet:
        if (!IsEndOf(A, P) || !IsEndOf(B, P)) return false;
        break;
    }
  }
  return SharesOnlyJoins(a, b);
}

bool OVERLAP::SharesOnlyJoins(const OLEDGE* a, const OLEDGE* b) const {
  // A point the two share must be where one of them hands over to the
  // other along the contour (rank: the index of the following edge).
  auto joins = [this](const OLEDGE* x, const OLEDGE* y, LONGPOINT p) {
    return edges[x->rank] == y && AlongEnd(x) == p;
  };
  for (const LONGPOINT p : {a->StartPoint(), a->EndPoint()})
    if (IsEndOf(b, p) && !joins(a, b, p) && !joins(b, a, p)) return false;
  return true;
}

namespace {

// A run of edges that follow each other along a contour and move the same
// way in x and in y (or not at all): the box of any stretch of it is the
// box of the stretch's two ends.
struct FEDRUN {
  int32_t first, last;  // indices in edges
  int32_t box[4];       // left, right, low, high
};

// Two stretches of runs whose boxes come within the margin, as LinkAsFed
// halves them.
struct FEDSTRETCH {
  int32_t lo1, hi1, lo2, hi2;
};

}  // namespace

bool OVERLAP::LinkAsFed() {
  const int32_t n = edges.count;
  // The linking needs two edges; an outline with more positions than the
  // sweep takes is left to the sweep, which fails on it.
  if (n < 2 || int64_t(n) * 2 >= kMaxSweepKeys) return false;
  const double margin = flatness > 0 ? 2 * flatness : 0;
  const int32_t reach = int32_t(std::ceil(margin));
  // The edges' ends along their contours, by index in edges.
  std::vector<LONGPOINT> from(size_t(n) + 1), to(size_t(n) + 1);
  for (int32_t i = 1; i <= n; ++i) {
    from[size_t(i)] = AlongStart(edges[i]);
    to[size_t(i)] = AlongEnd(edges[i]);
  }
  std::vector<FEDRUN> runs;
  // Edges no longer than the margin either way (between two edges of one
  // run, only such can leave them near each other).
  std::vector<uint8_t> tiny(size_t(n) + 1);
  for (int32_t c = 1; c <= contourStarts.count; ++c) {
    const int32_t first = contourStarts[c];
    const int32_t end = c < contourStarts.count ? contourStarts[c + 1] : n + 1;
    if (end == first) continue;
    if (end - first < 2) return false;
    // The first move of the run in x and in y (0: none yet).
    int32_t sx = 0, sy = 0;
    LONGPOINT d = LONGPOINT::Subtract(to[size_t(first)], from[size_t(first)]);
    for (int32_t i = first; i < end; ++i) {
      const int32_t following = i + 1 < end ? i + 1 : first;
      if (to[size_t(i)] != from[size_t(following)]) return false;
      edges[i]->rank = following;
      // Neighbours along a contour meet at their joint, where the sweep
      // finds their lines meeting, unless they are collinear.
      const LONGPOINT e = LONGPOINT::Subtract(to[size_t(following)], from[size_t(following)]);
      if (int64_t(d.x) * e.y == int64_t(d.y) * e.x &&
          (CollinearOverlap(edges[i], edges[following]) || !SharesOnlyJoins(edges[i], edges[following])))
        return false;
      tiny[size_t(i)] = std::abs(d.x) <= reach && std::abs(d.y) <= reach;
      if (i == first || int64_t(d.x) * sx < 0 || int64_t(d.y) * sy < 0) {
        runs.push_back({i, i, {0, 0, 0, 0}});
        sx = d.x;
        sy = d.y;
      } else {
        runs.back().last = i;
        if (!sx) sx = d.x;
        if (!sy) sy = d.y;
      }
      d = e;
    }
  }
  // Two edges that are not neighbours along a contour: the sweep must
  // leave them as they are. Work is counted, and a pathological outline is
  // left to the sweep.
  int64_t workLeftHere = 64 * int64_t(n) + 4096;
  auto pairStays = [&](int32_t i, int32_t j) {
    const OLEDGE* a = edges[i];
    const OLEDGE* b = edges[j];
    if (a->rank == j || b->rank == i) return true;  // tested above
    return PairStaysApart(a, b, margin);
  };
  // Within a run, the edges between two others part their boxes by the sum
  // of their extents: only where those add up to no more than the margin
  // in both directions can two edges of one run come near.
  for (const FEDRUN& r : runs)
    for (int32_t i = r.first; i + 2 <= r.last; ++i) {
      if (!tiny[size_t(i) + 1]) continue;
      int64_t gapX = 0, gapY = 0;
      for (int32_t j = i + 2; j <= r.last; ++j) {
        gapX += std::abs(int64_t(to[size_t(j - 1)].x) - from[size_t(j - 1)].x);
        gapY += std::abs(int64_t(to[size_t(j - 1)].y) - from[size_t(j - 1)].y);
        if (gapX > reach || gapY > reach) break;
        if (--workLeftHere < 0 || !pairStays(i, j)) return false;
      }
    }
  // Between runs: stretches whose boxes come within the margin are halved
  // until single edges meet, which are tested.
  auto boxOf = [&](int32_t lo, int32_t hi, int32_t box[4]) {
    const LONGPOINT a = from[size_t(lo)], b = to[size_t(hi)];
    box[0] = std::min(a.x, b.x);
    box[1] = std::max(a.x, b.x);
    box[2] = std::min(a.y, b.y);
    box[3] = std::max(a.y, b.y);
  };
  auto near = [reach](const int32_t* p, const int32_t* q) {
    return int64_t(p[0]) <= int64_t(q[1]) + reach && int64_t(q[0]) <= int64_t(p[1]) + reach &&
           int64_t(p[2]) <= int64_t(q[3]) + reach && int64_t(q[2]) <= int64_t(p[3]) + reach;
  };
  std::vector<FEDSTRETCH> stack;
  auto stretchesStay = [&](const FEDSTRETCH& top) {
    int32_t p[4], q[4];
    boxOf(top.lo1, top.hi1, p);
    boxOf(top.lo2, top.hi2, q);
    if (!near(p, q)) return true;
    stack.clear();
    stack.push_back(top);
    while (!stack.empty()) {
      const FEDSTRETCH s = stack.back();
      stack.pop_back();
      if (--workLeftHere < 0) return false;
      if ((s.hi1 - s.lo1 + 1) * (s.hi2 - s.lo2 + 1) <= 16) {
        // Few edges: each pair on its own.
        for (int32_t i = s.lo1; i <= s.hi1; ++i) {
          boxOf(i, i, p);
          for (int32_t j = s.lo2; j <= s.hi2; ++j) {
            boxOf(j, j, q);
            if (near(p, q) && !pairStays(i, j)) return false;
          }
        }
        continue;
      }
      // The longer stretch is halved; the halves that come near the other
      // stretch go on.
      const bool first = s.hi1 - s.lo1 >= s.hi2 - s.lo2;
      const int32_t lo = first ? s.lo1 : s.lo2, hi = first ? s.hi1 : s.hi2, mid = lo + (hi - lo) / 2;
      int32_t other[4], half[4];
      if (first)
        boxOf(s.lo2, s.hi2, other);
      else
        boxOf(s.lo1, s.hi1, other);
      for (const auto& [a, b] : {std::pair{lo, mid}, std::pair{mid + 1, hi}}) {
        boxOf(a, b, half);
        if (near(half, other)) stack.push_back(first ? FEDSTRETCH{a, b, s.lo2, s.hi2} : FEDSTRETCH{s.lo1, s.hi1, a, b});
      }
    }
    return true;
  };
  // The runs in the order of their left sides; a run stays open while
  // later ones can still come within the margin of it.
  for (FEDRUN& r : runs) boxOf(r.first, r.last, r.box);
  std::sort(runs.begin(), runs.end(), [](const FEDRUN& a, const FEDRUN& b) { return a.box[0] < b.box[0]; });
  std::vector<const FEDRUN*> open;
  for (const FEDRUN& r : runs) {
    size_t w = 0;
    for (size_t k = 0; k < open.size(); ++k) {
      const FEDRUN* o = open[k];
      if (int64_t(o->box[1]) + reach < r.box[0]) continue;
      open[w++] = o;
      if (!near(o->box, r.box)) continue;
      // Runs that follow each other along a contour meet at the joint,
      // where their neighbouring edges were tested above: the rest of each
      // is taken against the other.
      const FEDRUN* a = o;
      const FEDRUN* b = &r;
      if (edges[b->last]->rank == a->first) std::swap(a, b);
      if (edges[a->last]->rank == b->first) {
        if (a->first < a->last && !stretchesStay({a->first, a->last - 1, b->first, b->last})) return false;
        if (b->first < b->last && !stretchesStay({a->last, a->last, b->first + 1, b->last})) return false;
      } else if (!stretchesStay({o->first, o->last, r.first, r.last})) {
        return false;
      }
    }
    open.resize(w);
    open.push_back(&r);
  }
  for (int32_t i = 1; i <= n; ++i) {
    OLEDGE* e = edges[i];
    e->next = edges[e->rank];
    e->flags &= uint8_t(~(OLEDGE::kStartPending | OLEDGE::kEndQueued));
  }
  events.Clear();
  return true;
}

// ---- linking at the vertices --------------------------------------------------

namespace {

// Whether the edge, taken in its contour's direction, starts at the vertex.
bool LeavesAlongContour(const OLEDGE* e) {
  return ((e->flags & OLEDGE::kEndQueued) != 0) != ((e->flags & OLEDGE::kReversed) != 0);
}

}  // namespace

namespace {

// Sorts ascending a run that is mostly in order already: the entries that
// break the order are taken out, sorted on their own and merged back, so a
// nearly sorted run costs little more than one look at each entry. The
// entries are distinct.
void SortMostlySorted(uint64_t* first, uint64_t* last, std::vector<uint64_t>& spare) {
  if (std::is_sorted(first, last)) return;
  spare.clear();
  uint64_t* kept = first;
  for (uint64_t* p = first; p != last; ++p) {
    if (kept != first && *p < kept[-1])
      spare.push_back(*p);
    else
      *kept++ = *p;
  }
  // Many entries out of order: the plain sort does better.
  std::sort(spare.begin(), spare.end());
  std::copy(spare.begin(), spare.end(), kept);
  std::inplace_merge(first, kept, last);
}

}  // namespace

void OVERLAP::LinkVertices() {
  if (finishedEdges.count < 2) {
    finishedEdges.Release();
    return;
  }
  // Every edge is visited once at its start vertex (leaving) and once at
  // its end (arriving), by vertex; at one vertex the leaving visits come
  // first, each half in the order of the finished edges. Visit v < n leaves
  // along finishedEdges[v + 1], visit v >= n arrives along
  // finishedEdges[v - n + 1].
  const int32_t n = finishedEdges.count;
  const size_t count = size_t(n) * 2;
  auto visitKey = [&](size_t v) {
    return v < size_t(n) ? StartKey(finishedEdges[int32_t(v) + 1]) : EndKey(finishedEdges[int32_t(v - n) + 1]);
  };
  // Points within the engine's range and up to a million visits fit one
  // 64-bit word each (22 bits per coordinate, 20 for the visit), which
  // sorts several times faster than records; anything larger takes the
  // plain sort of the visit numbers.
  constexpr int64_t kBias = int64_t(1) << 21;
  constexpr uint64_t kCoordinateLimit = uint64_t(1) << 22;
  constexpr size_t kVisitLimit = size_t(1) << 20;
  std::vector<uint64_t> order;
  order.reserve(count);
  bool packed = count < kVisitLimit;
  for (size_t v = 0; v < count && packed; ++v) {
    const int64_t key = visitKey(v);
    const uint64_t x = uint64_t((key >> 32) + kBias);
    const uint64_t y = uint64_t((key & 0xFFFFFFFFLL) - 2147483648LL + kBias);
    packed = x < kCoordinateLimit && y < kCoordinateLimit;
    order.push_back(x << 42 | y << 20 | uint64_t(v));
  }
  if (packed) {
    // The sweep finishes edges nearly in the order of their starts and ends,
    // so each half is nearly sorted already.
    std::vector<uint64_t> spare;
    SortMostlySorted(order.data(), order.data() + n, spare);
    SortMostlySorted(order.data() + n, order.data() + count, spare);
    std::inplace_merge(order.begin(), order.begin() + n, order.end());
  } else {
    order.resize(count);
    for (size_t v = 0; v < count; ++v) order[v] = v;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint64_t a, uint64_t b) { return visitKey(size_t(a)) < visitKey(size_t(b)); });
  }
  OLLIST<OLEDGE*>& around = active;
  OLLIST<OLEDGE*> arrivals;
  // A packed word holds the vertex above the visit number.
  auto vertexOf = [&](size_t i) { return packed ? int64_t(order[i] >> 20) : visitKey(size_t(order[i])); };
  const uint64_t visitMask = packed ? kVisitLimit - 1 : ~uint64_t(0);
  for (size_t i = 0; i < count;) {
    const int64_t vertex = vertexOf(i);
    // Most vertices join one piece of a contour to the next: one edge
    // leaves, one arrives, and they pair as PairAtVertex would pair them.
    if (i + 1 < count && vertexOf(i + 1) == vertex && (i + 2 == count || vertexOf(i + 2) != vertex)) {
      const size_t v = size_t(order[i] & visitMask), w = size_t(order[i + 1] & visitMask);
      if (v < size_t(n) && w >= size_t(n)) {
        OLEDGE* leaving = finishedEdges[int32_t(v) + 1];
        OLEDGE* arriving = finishedEdges[int32_t(w - n) + 1];
        leaving->flags = uint8_t((leaving->flags & ~OLEDGE::kStartPending) | OLEDGE::kEndQueued);
        arriving->flags &= uint8_t(~OLEDGE::kEndQueued);
        leaving->rank = 1;
        const bool la = LeavesAlongContour(leaving), lb = LeavesAlongContour(arriving);
        if (la != lb) (la ? arriving : leaving)->next = la ? leaving : arriving;
        i += 2;
        continue;
      }
    }
    around.Clear();
    arrivals.Clear();
    for (; i < count && vertexOf(i) == vertex; ++i) {
      const size_t v = size_t(order[i] & visitMask);
      if (v < size_t(n)) {
        OLEDGE* e = finishedEdges[int32_t(v) + 1];
        e->flags = uint8_t((e->flags & ~OLEDGE::kStartPending) | OLEDGE::kEndQueued);
        around.Append(e);
        int32_t p = around.count;
        while (p > 1 && DirCross(e, around[p - 1]) < 0) {
          around[p] = around[p - 1];
          --p;
        }
        around[p] = e;
      } else {
        OLEDGE* e = finishedEdges[int32_t(v - n) + 1];
        e->flags &= uint8_t(~OLEDGE::kEndQueued);
        arrivals.Append(e);
        int32_t p = arrivals.count;
        while (p > 1) {
          const OLEDGE* f = arrivals[p - 1];
          const int64_t c = DirCross(e, f);
          if (c > 0 || (c == 0 && e->rank < f->rank)) break;
          arrivals[p] = arrivals[p - 1];
          --p;
        }
        arrivals[p] = e;
      }
    }
    // Clockwise around the vertex: leaving edges from the most upward to
    // the most downward, then the arrivals from the lower left to the
    // upper left.
    for (int32_t k = 1; k <= around.count; ++k) around[k]->rank = k;
    for (int32_t k = 1; k <= arrivals.count; ++k) around.Append(arrivals[k]);
    PairAtVertex(around);
  }
  around.Release();
  finishedEdges.Release();
}

void OVERLAP::PairAtVertex(OLLIST<OLEDGE*>& list) {
  // Most vertices join one piece to the next: one edge leaves, one arrives.
  if (list.count == 2 && ((list[1]->flags ^ list[2]->flags) & OLEDGE::kEndQueued)) {
    OLEDGE* a = list[1];
    OLEDGE* b = list[2];
    const bool la = LeavesAlongContour(a), lb = LeavesAlongContour(b);
    if (la != lb) (la ? b : a)->next = la ? a : b;
    return;
  }
  auto closeUp = [&list] {
    int32_t w = 0;
    for (int32_t r = 1; r <= list.count; ++r)
      if (list[r]) list[++w] = list[r];
    list.count = w;
  };
  // Two coincident pieces that run opposite ways along their contours cancel:
  // paired with each other they make a ring of no area, and the pieces
  // around them do not take a detour along them.
  for (int32_t i = list.count; i >= 2; --i) {
    OLEDGE* a = list[i - 1];
    OLEDGE* b = list[i];
    if (!a || !b || ((a->flags ^ b->flags) & OLEDGE::kEndQueued) || DirCross(a, b) != 0) continue;
    const bool la = LeavesAlongContour(a), lb = LeavesAlongContour(b);
    if (la == lb) continue;
    (la ? b : a)->next = la ? a : b;
    list[i - 1] = nullptr;
    list[i] = nullptr;
    --i;
  }
  closeUp();
  while (list.count >= 2) {
    if (list.count % 2) --list.count;
    bool paired = false;
    int32_t i = list.count;
    while (i >= 2) {
      OLEDGE* a = list[i - 1];
      OLEDGE* b = list[i];
      const bool la = LeavesAlongContour(a), lb = LeavesAlongContour(b);
      if (la != lb) {
        (la ? b : a)->next = la ? a : b;
        list[i - 1] = nullptr;
        list[i] = nullptr;
        paired = true;
        i -= 2;
      } else {
        --i;
      }
    }
    // A vertex where the pieces do not pair up (only an incomplete sweep
    // makes one) leaves the rest without successor.
    if (!paired) break;
    closeUp();
  }
}
