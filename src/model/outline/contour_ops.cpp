// Whole-contour operations of CONTOUR: alignment from geometry, type
// validation after a read, opening and closing, simplifying, reversal with a
// node map and the compatibility tests used for blending.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/pack_stream.h"
#include "base/point.h"
#include "model/outline/contour.h"

namespace {

// Edits and compares outlines stored as variable-length node records, where a move record opens a
// contour and point 0 of a record is the place it arrives at. Edits that drop or reshape many
// records build a second CONTOUR and hand it over with Assign, or collect indices and delete from
// the back, so positions still to be used stay valid. Alignment marks are recomputed from the
// directions entering and leaving a node, in one layer. Comparison goes from cheap tests of count
// and type to geometric tests per contour and per segment. The stream methods pack node bits into
// words and depend on the node count being the same at reading as at writing.
struct Vec {
  int x, y;
};

Vec Sub(uint32_t a, uint32_t b) { return {PackedX(a) - PackedX(b), PackedY(a) - PackedY(b)}; }

// Directions are aligned when 2 x |cross| < |a.x| + |a.y| + |b.x| + |b.y|;
// orientation is ignored.
bool IsParallel(Vec a, Vec b) {
  // Widened before multiplying: the difference of two 16-bit coordinates can reach 65535, and the
  // product of two such values does not fit in 32 bits.
  const long cross = static_cast<long>(a.x) * b.y - static_cast<long>(a.y) * b.x;
  // The allowance grows with the lengths. For (10,0) and (10,1) the cross product is 10 and the
  // sum 21, so 20 < 21 passes; (10,0) and (10,2) give 40 against 22 and fail. A zero vector passes
  // beside any nonzero one, which is why callers test the lengths as well.
  return 2 * std::labs(cross) < std::abs(a.x) + std::abs(a.y) + std::abs(b.x) + std::abs(b.y);
}

long SquaredLength(Vec v) { return static_cast<long>(v.x) * v.x + static_cast<long>(v.y) * v.y; }
// A step of one unit along an axis is too short to have a dependable direction; (1,1) and (2,0)
// are the shortest kinds that count.
bool Counts(Vec v) { return SquaredLength(v) >= 2; }
// Exactly one coordinate is zero, so the zero vector is not axis aligned.
bool IsAxisAligned(Vec v) { return (v.x == 0) != (v.y == 0); }

// Touches the alignment bits alone; type, selection and the other header bits stay.
void ClearAlignment(NODE* n) { n->header &= static_cast<uint16_t>(~nALIGNMASK); }

// Compares the end points exactly and stops at the first layer that differs, so two nodes that
// meet in one master but not in another are not the same.
bool SamePoint0AllLayers(const NODE* a, const NODE* b, int layers) {
  for (int l = 0; l < layers; ++l)
    if (a->GetPoint(0, l, layers) != b->GetPoint(0, l, layers)) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Alignment

namespace {

// The mark of a curve's end where the next curve leaves it, in -> out:
// nFIXED or nSMOOTH as MarkSmoothRecords gives it. The lengths' test uses
// the sums the parallel test takes (|x| + |y| >= 2 is x² + y² >= 2).
// Taken in 64 bits throughout: the cross product needs them, and the run
// below reads its points straight into them.
uint16_t CurveJoin(long ax, long ay, long bx, long by) {
  // For in (10,0) and out (10,1) the cross product is 10 and s is 21: 20 + 20 = 40 is below 41, so
  // the join is aligned, and as the way in runs along an axis the result is nFIXED. In (3,1) and
  // out (6,2) have no cross term but no axis either, and give nSMOOTH.
  const long cross = ax * by - ay * bx;
  const bool axis = (ax == 0) != (ay == 0);
  // A join along an axis with no cross term, most of them at the extremes
  // of a drawing: the way in is not 0, so s >= 1 and the test below holds.
  if (cross == 0 && axis) return nFIXED;
  const long sa = std::labs(ax) + std::labs(ay), sb = std::labs(bx) + std::labs(by);
  // 2 |cross| < s as one unsigned compare: -s < 2 cross < s (never for s 0).
  const long s = sa + sb;
  // With s 0 both sides wrap to the greatest unsigned value, the comparison holds and 0 is
  // returned.
  if (static_cast<unsigned long>(2 * cross + s - 1) >= static_cast<unsigned long>(2 * s - 1)) return 0;
  if (axis) return nFIXED;
  // Not along an axis, the way in has both coordinates or neither: sa >= 2
  // exactly when it has x.
  return ax != 0 && sb >= 2 ? nSMOOTH : 0;
}

// nSMOOTH where both directions count and are aligned (Counts and
// IsParallel), else 0: the lengths' test by the sums the parallel test
// takes, as CurveJoin takes it.
[[gnu::always_inline]] inline uint16_t SmoothJoin(Vec a, Vec b) {
  const long sa = std::labs(a.x) + std::labs(a.y), sb = std::labs(b.x) + std::labs(b.y);
  // Must come before the cross test, which a zero vector beside a nonzero one would pass.
  if (sa < 2 || sb < 2) return 0;
  const long cross = static_cast<long>(a.x) * b.y - static_cast<long>(a.y) * b.x;
  // 2 |cross| < s as in CurveJoin.
  const long s = sa + sb;
  return static_cast<unsigned long>(2 * cross + s - 1) < static_cast<unsigned long>(2 * s - 1) ? nSMOOTH : 0;
}

// Where a run of curves ends: its last curve and that curve's index.
struct CurveRunEnd {
  NODE* node;
  int i;
};

// Marks a one-layer outline's run of curves each followed by another, most
// nodes of most outlines, from `node` (index i). Kept out of line and
// answering by value: the caller's loop keeps its own state in registers.
[[gnu::noinline]] CurveRunEnd MarkCurveRun(NODE* node, int i, int nodeCount) {
  // Counted down: the nodes after this one.
  int after = nodeCount - 1 - i;
  // With 5 nodes, a run at 1 to 3 and a line at 4, `after` starts at 3 for node 1 and is 1 when
  // the line stops the loop, so the index returned is 5 - 1 - 1 = 3. That last curve is left
  // unmarked, because its join depends on what follows it.
  for (; after > 0; --after) {
    // A one-layer curve record is seven 16-bit units: the header and three points of two units
    // each. The fixed step is right only because the caller has checked that `node` is a curve.
    NODE* const next = reinterpret_cast<NODE*>(reinterpret_cast<uint16_t*>(node) + 7);
    if (next->Type() != nCURVE) break;
    const long px = node->X(0, 0, 1), py = node->Y(0, 0, 1);
    ClearAlignment(node);
    node->header |=
        CurveJoin(px - node->X(2, 0, 1), py - node->Y(2, 0, 1), next->X(1, 0, 1) - px, next->Y(1, 0, 1) - py);
    node = next;
  }
  return {node, nodeCount - 1 - after};
}

// MarkSmoothNodes over the records from `first`: of kLayers layers when
// that is not 0 (the one-layer outline, most of them, reads its points at
// fixed places), else of `layers`.
template <int kLayers>
void MarkSmoothRecords(NODE* first, int nodeCount, int layer, int layers) {
  // With kLayers 1 the layer count is a compile-time constant, so point offsets and record sizes
  // need no run-time layer arithmetic.
  const int L = kLayers ? kLayers : layers;
  if (kLayers) layer = 0;
  // S is the start point of the current contour and Q the point of the previous record; C tells
  // whether the contour opens with a curve, the one case in which its move node can get a mark.
  uint32_t S = 0, Q = 0;
  // One pass over the records in order: each node, the one after it (the
  // first after the last) and the move and node that open the contour.
  auto after = [&](NODE* n) { return reinterpret_cast<NODE*>(reinterpret_cast<uint16_t*>(n) + n->Size(L) / 2); };
  NODE* startNode = first;
  NODE* startNext = nullptr;  // the node after the contour's move
  bool C = false;

  auto closeContour = [&]() {
    // A contour that ends on its own start has no closing line; there the join is marked when its
    // last curve is visited.
    if (!C || S == Q) return;
    const Vec in = Sub(Q, S);
    const Vec out = Sub(startNext->GetPoint(1, layer, L), S);
    // The mark can simply be added, since the move's old alignment was cleared when the loop
    // passed it.
    startNode->header |= SmoothJoin(in, out);
  };

  NODE* node = first;
  for (int i = 0; i < nodeCount; ++i) {
    NODE* const following = i + 1 < nodeCount ? after(node) : nullptr;
    // After the last record comes the first one, a move, so the end of the outline is handled like
    // the end of any other contour.
    const NODE* next = following ? following : first;
    const uint32_t P = node->GetPoint(0, layer, L);
    ClearAlignment(node);
    switch (node->Type()) {
      case nMOVE:
        // The contour just left is finished before S, startNode and C are overwritten, as
        // closeContour reads all three together with Q.
        if (i > 0) closeContour();
        S = P;
        startNode = node;
        startNext = following;
        C = following && next->Type() == nCURVE;
        break;
      case nCURVE: {
        if constexpr (kLayers == 1) {
          if (following && following->Type() == nCURVE) {
            // The run's last curve is taken again here, as the next node.
            const CurveRunEnd end = MarkCurveRun(node, i, nodeCount);
            node = end.node;
            // The loop's increment brings i to end.i, matching the node. The run is not entered
            // again, because the record after its last curve is not a curve.
            i = end.i - 1;  // Q is set again by the last curve itself
            continue;
          }
        }
        const Vec in = Sub(P, node->GetPoint(2, layer, L));
        if (next->Type() == nMOVE) {
          // The last curve ends on the start and the first segment is a curve, so move and end are
          // one join: it is measured once, and both records get the same mark.
          if (S == P && C) {
            const Vec out = Sub(startNext->GetPoint(1, layer, L), P);
            if (Counts(in) && Counts(out) && IsParallel(in, out)) {
              const uint16_t a = IsAxisAligned(in) ? nFIXED : nSMOOTH;
              node->header |= a;
              ClearAlignment(startNode);
              startNode->header |= a;
            }
          } else {
            // The way out is the implied closing line. When the curve ends on the start but a line
            // leaves there, this vector is zero and SmoothJoin gives no mark.
            const Vec out = Sub(S, P);
            node->header |= SmoothJoin(in, out);
          }
        } else if (next->Type() == nCURVE) {
          const Vec out = Sub(next->GetPoint(1, layer, L), P);
          node->header |= CurveJoin(in.x, in.y, out.x, out.y);
        } else if (next->Type() == nLINE) {
          const Vec out = Sub(next->GetPoint(0, layer, L), P);
          node->header |= SmoothJoin(in, out);
        }
        break;
      }
      case nLINE:
        // A line's end is marked only where a curve leaves it; between two straight segments there
        // is nothing to keep smooth, and the mark stays cleared.
        if (next->Type() == nCURVE) {
          const Vec in = Sub(P, Q);
          const Vec out = Sub(next->GetPoint(1, layer, L), P);
          node->header |= SmoothJoin(in, out);
        }
        break;
      default:
        break;
    }
    Q = P;
    node = following;
  }
  closeContour();
}

}  // namespace

void CONTOUR::MarkSmoothNodes(int layer) {
  // The empty outline is turned away here because the pass below reads the first record without
  // asking.
  if (layer < 0 || layer >= layers || nodeCount == 0) return;
  NODE* const first = reinterpret_cast<NODE*>(buffer);
  if (layers == 1)
    MarkSmoothRecords<1>(first, nodeCount, 0, 1);
  else
    MarkSmoothRecords<0>(first, nodeCount, layer, layers);
}

// Recomputes the mark of a single node from its two neighbours, wrapping round the contour at
// either end. Aligned directions give nSMOOTH here, along an axis too. For the nodes that reach
// the alignment test, the result tells whether the alignment bits of node i changed.
int CONTOUR::MarkSmoothNode(int layer, int i) {
  if (layer < 0 || layer >= layers || i < 0 || i >= nodeCount) return 0;
  const int L = layers;
  const int s = GetContourStart(i), e = GetContourEnd(i);
  NODE* node = GetNode(i);
  NODE* startNode = GetNode(s);
  const uint16_t before = node->header & nALIGNMASK;
  // The ends of an open contour have no neighbour across the gap, so no join can be measured and
  // the mark is dropped.
  if ((i == s || i == e) && (startNode->header & nOPEN)) {
    ClearAlignment(node);
    return (before & 0x1000) != 0;
  }
  const uint32_t P = node->GetPoint(0, layer, L);
  const int prevIdx = i == s ? e : i - 1;
  const int nextIdx = i == e ? s : i + 1;
  const NODE* next = GetNode(nextIdx);
  Vec in, out;
  bool markStart = false;
  if (node->Type() == nCURVE) {
    in = Sub(P, node->GetPoint(2, layer, L));
    if (i == e) {
      const NODE* afterStart = s + 1 <= e ? GetNode(s + 1) : nullptr;
      // The end and the move coincide in every layer and a curve leaves there, so the two records
      // are one join. The way out is taken from the first curve's control point, and the move is
      // marked along with the end.
      if (SamePoint0AllLayers(node, startNode, L) && afterStart && afterStart->Type() == nCURVE) {
        out = Sub(afterStart->GetPoint(1, layer, L), P);
        markStart = true;
      } else {
        out = Sub(startNode->GetPoint(0, layer, L), P);
      }
    } else {
      out = next->Type() == nCURVE ? Sub(next->GetPoint(1, layer, L), P) : Sub(next->GetPoint(0, layer, L), P);
    }
  } else {
    // A move or line node not followed by a curve is left entirely as it is, its old mark
    // included.
    if (next->Type() != nCURVE) return 0;
    in = Sub(P, GetNode(prevIdx)->GetPoint(0, layer, L));
    out = Sub(next->GetPoint(1, layer, L), P);
  }
  // Cleared only after both directions are known, so the early return above leaves the header
  // untouched.
  ClearAlignment(node);
  if (markStart) ClearAlignment(startNode);
  if (IsParallel(in, out) && SquaredLength(in) > 1 && SquaredLength(out) > 1) {
    node->header |= nSMOOTH;
    if (markStart) startNode->header |= nSMOOTH;
  }
  return (node->header & nALIGNMASK) != before;
}

// ---------------------------------------------------------------------------
// Validation after a stream read

void CONTOUR::ValidateTypes() {
  int start = 0;
  auto finish = [&](int s, int e) {
    NODE* st = GetNode(s);
    NODE* last = GetNode(e);
    // When both ends meet in all layers the join across the start may be a true one, so its marks
    // are kept.
    if (SamePoint0AllLayers(st, last, layers)) return;
    if (last->Type() != nCURVE) ClearAlignment(last);
    // With a gap, the way into the start is the straight closing line; the move's mark can stand
    // only if a curve leaves it. A contour of one node has no such curve.
    if (s + 1 > e || GetNode(s + 1)->Type() != nCURVE) ClearAlignment(st);
  };
  for (int i = 0; i < nodeCount; ++i) {
    NODE* node = GetNode(i);
    NODE* prev = i > 0 ? GetNode(i - 1) : nullptr;
    if (prev && node->Type() == nLINE && prev->Type() != nCURVE) ClearAlignment(prev);
    // The entire header is replaced, so the selection, alignment and mark bits of the former
    // off-curve point go with its type.
    if (prev && node->Type() == nCURVE && prev->Type() == nOFF) prev->header = nLINE;
    if (node->Type() == nMOVE && i > 0) {
      finish(start, i - 1);
      start = i;
    }
  }
  if (nodeCount > 0) finish(start, nodeCount - 1);
}

// ---------------------------------------------------------------------------
// Opening and closing

void CONTOUR::CloseOpenContours() {
  for (int s = 0; s < nodeCount;) {
    const int e = GetContourEnd(s);
    NODE* st = GetNode(s);
    if (!SamePoint0AllLayers(st, GetNode(e), layers)) st->header &= static_cast<uint16_t>(~nOPEN);
    s = e + 1;
  }
}

namespace {

// Compares squared distances, limit included. With snap 3, an offset of (2,2) gives 8 against 9
// and is near enough, while (3,1) gives 10 and is not.
bool WithinSnap(const NODE* a, const NODE* b, int l, int layers, int snap) {
  const long dx = a->X(0, l, layers) - b->X(0, l, layers);
  const long dy = a->Y(0, l, layers) - b->Y(0, l, layers);
  return dx * dx + dy * dy <= static_cast<long>(snap) * snap;
}

}  // namespace

// Closes the contour holding node i, whichever of its nodes that is. Returns 1 when an open flag
// was removed and 0 for a bad index or a contour already closed.
int CONTOUR::CloseContour(int i) {
  if (i < 0 || i >= nodeCount) return 0;
  const int s = GetContourStart(i), e = GetContourEnd(i);
  NODE* st = GetNode(s);
  if (!(st->header & nOPEN)) return 0;
  st->header &= static_cast<uint16_t>(~nOPEN);
  // Points are joined only where curves meet on both sides of the start; otherwise the gap stays
  // and the implied closing line spans it.
  if (e > s && GetNode(e)->Type() == nCURVE && GetNode(s + 1)->Type() == nCURVE) {
    NODE* last = GetNode(e);
    // Each layer decides for itself, so the end may snap in one master and keep its distance in
    // another.
    for (int l = 0; l < layers; ++l)
      if (WithinSnap(last, st, l, layers, closeSnapDistance)) last->SetPoint(0, l, layers, st->GetPoint(0, l, layers));
  }
  return 1;
}

int CONTOUR::CloseContours(int all) {
  // With no node selected, the call works on every contour even when `all` is 0.
  const bool every = all || !IsAnySelected();
  int changed = 0;
  for (int s = 0; s < nodeCount;) {
    const int e = GetContourEnd(s);
    // Contours of one or two nodes are passed over. Closed ones are not: a small gap at their end
    // is snapped too, and that counts as a change.
    if (e - s + 1 > 2 && (every || IsContourSelected(s))) {
      NODE* st = GetNode(s);
      NODE* last = GetNode(e);
      for (int l = 0; l < layers; ++l) {
        if (last->GetPoint(0, l, layers) != st->GetPoint(0, l, layers) &&
            WithinSnap(last, st, l, layers, closeSnapDistance)) {
          last->SetPoint(0, l, layers, st->GetPoint(0, l, layers));
          changed = 1;
        }
      }
      if (st->header & nOPEN) {
        st->header &= static_cast<uint16_t>(~nOPEN);
        changed = 1;
      }
    }
    s = e + 1;
  }
  return changed;
}

// The result is newly allocated and belongs to the caller; without open contours it is an empty
// outline, not null.
CONTOUR* CONTOUR::CopyOpenContours() const {
  auto* out = new CONTOUR(layers);
  for (int s = 0; s < nodeCount;) {
    const int e = GetContourEnd(s);
    if (GetNode(s)->header & nOPEN) out->AppendNodes(this, s, e - s + 1);
    s = e + 1;
  }
  return out;
}

void CONTOUR::RemoveClosingLines() {
  CONTOUR out(layers);
  out.ReserveBytes(used);
  for (int s = 0; s < nodeCount;) {
    const int e = GetContourEnd(s);
    const NODE* st = GetNode(s);
    for (int k = s; k <= e; ++k) {
      const NODE* n = GetNode(k);
      // The last line may go because a contour runs straight back to its move point anyway. Ends
      // are compared in layer 0.
      if (k == e && k > s && n->Type() == nLINE && n->GetPoint(0, 0, layers) == st->GetPoint(0, 0, layers)) continue;
      out.AppendNode(n);
    }
    s = e + 1;
  }
  Assign(std::move(out));
}

// ---------------------------------------------------------------------------
// Simplifying

namespace {

// A curve is straight when each control point sits on the end next to it in every layer. Node 0
// has no record before it to supply the start point, hence the lower bound of 1.
bool IsRetractedCurve(const CONTOUR& c, int i) {
  if (i < 1 || i >= c.nodeCount) return false;
  const NODE* n = c.GetNode(i);
  if (n->Type() != nCURVE) return false;
  const NODE* p = c.GetNode(i - 1);
  for (int l = 0; l < c.layers; ++l) {
    if (n->GetPoint(2, l, c.layers) != n->GetPoint(0, l, c.layers)) return false;
    if (n->GetPoint(1, l, c.layers) != p->GetPoint(0, l, c.layers)) return false;
  }
  return true;
}

}  // namespace

int CONTOUR::StraightenCurve(int i) {
  if (!IsRetractedCurve(*this, i)) return 0;
  NODE rec;
  const NODE* n = GetNode(i);
  // The selection is carried over; the other flags of the curve are not.
  NODE::Init(&rec, layers, static_cast<uint16_t>(nLINE | (n->header & nSELECTED)));
  for (int l = 0; l < layers; ++l) rec.SetPoint(0, l, layers, n->GetPoint(0, l, layers));
  // The new record is complete by now. `n` points into the outline's storage, so it must not be
  // read once the node is deleted.
  DeleteNode(i);
  InsertNode(&rec, i);
  return 1;
}

int CONTOUR::StraightenCurves() {
  CONTOUR out(layers);
  out.ReserveBytes(used);
  bool changed = false;
  NODE rec;
  for (int i = 0; i < nodeCount; ++i) {
    const NODE* n = GetNode(i);
    // Tested against the untouched outline, not `out`, so earlier replacements cannot influence
    // later ones.
    if (IsRetractedCurve(*this, i)) {
      // Unlike StraightenCurve, the new line starts with a bare header and loses the selection.
      NODE::Init(&rec, layers, nLINE);
      for (int l = 0; l < layers; ++l) rec.SetPoint(0, l, layers, n->GetPoint(0, l, layers));
      out.AppendNode(&rec);
      changed = true;
    } else {
      out.AppendNode(n);
    }
  }
  // Without a replacement the copy is discarded and the outline stays as it was.
  if (changed) Assign(std::move(out));
  return changed ? 1 : 0;
}

namespace {

// A curve segment is null when its end meets its start and both control
// points sit on that same point. (A closed curve is never "straight" by the
// curve arithmetic's test, which would keep every zero-length curve.)
bool IsPointCurve(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) { return p0 == p3 && p1 == p0 && p2 == p0; }

}  // namespace

// Deletes lines and curves that go nowhere in all layers. Move nodes are never candidates, so a
// contour keeps at least its start. A curve that returns to its start but has a control point
// elsewhere is a loop, and stays.
int CONTOUR::RemoveNullSegments() {
  std::vector<int> doomed;
  for (int i = 1; i < nodeCount; ++i) {
    const NODE* n = GetNode(i);
    const NODE* p = GetNode(i - 1);
    if (n->Type() != nLINE && n->Type() != nCURVE) continue;
    if (!SamePoint0AllLayers(n, p, layers)) continue;
    bool straight = true;
    if (n->Type() == nCURVE) {
      for (int l = 0; l < layers && straight; ++l)
        straight = IsPointCurve(p->GetPoint(0, l, layers), n->GetPoint(1, l, layers), n->GetPoint(2, l, layers),
                                n->GetPoint(0, l, layers));
    }
    if (straight) doomed.push_back(i);
  }
  // From the back, so that each deletion leaves the smaller indices in the list valid.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) DeleteNode(*it);
  return doomed.empty() ? 0 : 1;
}

int CONTOUR::RemoveSmallContours(int layer, int size) {
  if (layer < 0 || layer >= layers) return 0;
  std::vector<std::pair<int, int>> runs;
  for (int s = 0; s < nodeCount;) {
    const int e = GetContourEnd(s);
    // `t` collects the least y and `b` the greatest, whichever way y grows; their difference is
    // the height. Control points count too, so the box can be larger than the drawn curve.
    int l = 32767, t = 32767, r = -32767, b = -32767;
    for (int k = s; k <= e; ++k) {
      const NODE* n = GetNode(k);
      for (int p = 0; p < n->PointCount(); ++p) {
        l = std::min<int>(l, n->X(p, layer, layers));
        r = std::max<int>(r, n->X(p, layer, layers));
        t = std::min<int>(t, n->Y(p, layer, layers));
        b = std::max<int>(b, n->Y(p, layer, layers));
      }
    }
    // Both sides must be below the limit: with size 10 a contour of 9 by 9 goes and one of 9 by 10
    // stays. A size of 0 or less removes nothing.
    if (r - l < size && b - t < size) runs.emplace_back(s, e - s + 1);
    s = e + 1;
  }
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) DeleteNodes(it->first, it->second);
  return runs.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Reversal

void CONTOUR::ReverseContours(int* map) {
  const int n = nodeCount;
  if (n == 0) return;
  const int L = layers;
  CONTOUR out(L);
  // Room for the old bytes plus one curve record: a 2-byte header and three 4-byte points a layer.
  out.ReserveBytes(used + 2 + 3 * L * 4);
  int startRec = -1;  // the move record that began the current reversed contour
  NODE rec;

  auto append = [&](const NODE* r, int k) {
    out.AppendNode(r);
    if (map && k >= 0) map[k] = out.nodeCount - 1;
  };

  for (int k = n - 1; k >= 0; --k) {
    const NODE* K = GetNode(k);
    // For the last record F wraps to the first, a move, which makes the last point the start of
    // the first reversed contour.
    const NODE* F = GetNode(k + 1 < n ? k + 1 : 0);
    const int newType = F->Type();

    if (K->Type() == nOFF) {
      if (newType == nMOVE) {
        // The contour ended with an off-curve point: the reversed
        // contour starts with a move at the old start point.
        const int s = GetContourStart(k);
        const NODE* S = GetNode(s);
        NODE::Init(&rec, L, static_cast<uint16_t>(nMOVE | (F->header & 0x8B00) | (S->header & nSELECTED)));
        for (int l = 0; l < L; ++l) rec.SetPoint(0, l, L, S->GetPoint(0, l, L));
        startRec = out.nodeCount;
        // The old start is mapped to this move for now; if it later gets a record of its own, that
        // append overwrites the entry.
        append(&rec, s);
      }
      // An off-curve point stays an off-curve point.
      append(K, k);
      continue;
    }

    NODE::Init(&rec, L, static_cast<uint16_t>((F->header & 0x8BFF) | (K->header & (nALIGNMASK | nSELECTED))));
    for (int l = 0; l < L; ++l) rec.SetPoint(0, l, L, K->GetPoint(0, l, L));
    if (newType == nCURVE) {
      for (int l = 0; l < L; ++l) {
        // The control points change places because the curve is now run from its far end.
        rec.SetPoint(1, l, L, F->GetPoint(2, l, L));
        rec.SetPoint(2, l, L, F->GetPoint(1, l, L));
      }
    }
    // F's type would turn this on-curve point into an off-curve one. It is the end of a quadratic
    // run now, and is written as a line record.
    if (newType == nOFF && (K->Type() == nLINE || K->Type() == nCURVE)) {
      rec.header = static_cast<uint16_t>(nLINE | (K->header & nSELECTED));
    }
    if (newType == nMOVE) startRec = out.nodeCount;
    if (K->Type() == nMOVE) {
      // In a contour of one node the new start is still `rec`, not yet appended, so it cannot be
      // fetched from `out`.
      NODE* begin = startRec == out.nodeCount ? &rec : out.GetNode(startRec);
      begin->header = static_cast<uint16_t>((begin->header & ~nOPEN) | (K->header & nOPEN));
      if (newType == nOFF) {
        const NODE* b = out.GetNode(startRec);
        // The run closes on the move added for the contour's off-curve end, which already stands
        // at this point. A second record would double it, so the old start is only mapped there.
        if (b && SamePoint0AllLayers(K, b, L)) {
          if (map) map[k] = startRec;
          continue;
        }
        rec.header = static_cast<uint16_t>(nLINE | (K->header & nSELECTED));
      }
    }
    append(&rec, k);
  }
  Assign(std::move(out));
  lastNode = nullptr;
}

// ---------------------------------------------------------------------------
// Comparison

namespace {

using DPt = __POINT<double, double>;

double Dist(DPt a, DPt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Coinciding points give a zero vector instead of a division by zero; a cross product with it is
// 0, which the turning test reads as straight on.
DPt Unit(DPt from, DPt to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double l = std::hypot(dx, dy);
  if (l == 0) return {0, 0};
  return {dx / l, dy / l};
}

DPt ToD(uint32_t p) { return {static_cast<double>(PackedX(p)), static_cast<double>(PackedY(p))}; }

// Lines are stored with their control points on the ends, so length and bulge work the same for
// both kinds of segment.
struct Segment {
  DPt p[4];
  DPt out;  // unit direction leaving the node
  bool line;
};

Segment SegmentAt(const CONTOUR& c, int i, int l) {
  const int L = c.layers;
  const int s = c.GetContourStart(i), e = c.GetContourEnd(i);
  const NODE* n = c.GetNode(i);
  // A move node stands for the closing segment, from the contour's last node back to the start.
  const NODE* prev = c.GetNode(n->Type() == nMOVE ? e : i - 1);
  Segment seg;
  const DPt p0 = ToD(prev->GetPoint(0, l, L)), p3 = ToD(n->GetPoint(0, l, L));
  if (n->Type() == nCURVE) {
    seg.p[0] = p0;
    seg.p[1] = ToD(n->GetPoint(1, l, L));
    seg.p[2] = ToD(n->GetPoint(2, l, L));
    seg.p[3] = p3;
    seg.line = false;
  } else {
    seg.p[0] = seg.p[1] = p0;
    seg.p[2] = seg.p[3] = p3;
    seg.line = true;
  }
  // Past the last node the way out is the straight line to the start; elsewhere it heads for the
  // next curve's first control point or the next line's end.
  if (i == e) {
    seg.out = Unit(p3, ToD(c.GetNode(s)->GetPoint(0, l, L)));
  } else {
    const NODE* nx = c.GetNode(i + 1);
    seg.out = Unit(p3, ToD(nx->GetPoint(nx->Type() == nCURVE ? 1 : 0, l, L)));
  }
  return seg;
}

// The segment tests of one node in one layer: false when the two segments
// are too different to be blended.
bool SegmentsCompatible(const Segment& a, const Segment& b) {
  const double c1 = Dist(a.p[3], a.p[0]), c2 = Dist(b.p[3], b.p[0]);
  // Only clear contrasts are refused: chords of 4 and 41 fail, while 4 and 40, or 6 and 500, go on
  // to the next test.
  if ((c1 < 5 && c2 > 40) || (c2 < 5 && c1 > 40)) return false;
  auto poly = [](const Segment& s) { return Dist(s.p[1], s.p[0]) + Dist(s.p[2], s.p[1]) + Dist(s.p[3], s.p[2]); };
  const double l1 = poly(a), l2 = poly(b);
  if ((l1 < 5 && l2 > 30) || (l2 < 5 && l1 > 30)) return false;
  // Two tiny segments have no dependable shape or direction, so they match before bulge and
  // turning are measured.
  if (l1 < 3 && l2 < 3) return true;
  // Twice the signed area of the control polygon divided by its length. For (0,0), (0,100),
  // (200,100), (200,0) that is 40000 / 400, a size of 100; a straight line gives 0. The sign tells
  // the side to which the segment bends.
  auto bulge = [](const Segment& s, double len) {
    if (len <= 0) return 0.0;
    return (Cross(s.p[0], s.p[1]) + Cross(s.p[1], s.p[2]) + Cross(s.p[2], s.p[3]) + Cross(s.p[3], s.p[0])) / len;
  };
  const double b1 = bulge(a, l1), b2 = bulge(b, l2);
  if (std::fabs(b1) > 100 || std::fabs(b2) > 100) {
    if ((b1 < -50 && b2 > 50) || (b2 < -50 && b1 > 50)) return false;
    if (std::fabs(b1) - std::fabs(b2) > std::min(std::fabs(b1), std::fabs(b2))) return false;
  }
  // The cross product of two unit vectors is the sine of the turn at the node: 0 going straight
  // on, 1 or -1 at a right angle. A full reversal gives 0 too.
  auto turning = [](const Segment& s) {
    const DPt in = s.line ? Unit(s.p[0], s.p[3]) : Unit(s.p[2], s.p[3]);
    return Cross(in, s.out);
  };
  const double s1 = turning(a), s2 = turning(b);
  if ((std::fabs(s1) < 0.17 && std::fabs(s2) > 0.8) || (std::fabs(s2) < 0.17 && std::fabs(s1) > 0.8)) return false;
  if (std::fabs(s1) < 0.17 && std::fabs(s2) < 0.17) return true;
  if ((s1 < -0.17 && s2 > 0.17) || (s2 < -0.17 && s1 > 0.17)) return false;
  return true;
}

// The 3 x 3 grid test of one contour [s, e] over the compared layers.
bool LayoutCompatible(const CONTOUR& a, const CONTOUR& b, int s, int e, int layers) {
  long sum = 0;
  for (int l = 0; l < layers; ++l) {
    int box[2][4];
    const CONTOUR* cs[2] = {&a, &b};
    for (int w = 0; w < 2; ++w) {
      int x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
      for (int k = s; k <= e; ++k) {
        const NODE* n = cs[w]->GetNode(k);
        x0 = std::min<int>(x0, n->X(0, l, cs[w]->layers));
        x1 = std::max<int>(x1, n->X(0, l, cs[w]->layers));
        y0 = std::min<int>(y0, n->Y(0, l, cs[w]->layers));
        y1 = std::max<int>(y1, n->Y(0, l, cs[w]->layers));
      }
      box[w][0] = x0;
      box[w][1] = y0;
      // Whole-number cell sizes, a third of the box. A side shorter than 3 units gives 0 and would
      // divide by zero below, so that axis is then skipped for both outlines.
      box[w][2] = (x1 - x0) / 3;
      box[w][3] = (y1 - y0) / 3;
    }
    const bool useX = box[0][2] != 0 && box[1][2] != 0;
    const bool useY = box[0][3] != 0 && box[1][3] != 0;
    for (int k = s; k <= e; ++k) {
      const NODE* na = a.GetNode(k);
      const NODE* nb = b.GetNode(k);
      // Adds how many cells apart the two matching nodes lie, each counted from the corner of its
      // own box, so position and size of the contours drop out.
      if (useX)
        sum +=
            std::abs((na->X(0, l, a.layers) - box[0][0]) / box[0][2] - (nb->X(0, l, b.layers) - box[1][0]) / box[1][2]);
      if (useY)
        sum +=
            std::abs((na->Y(0, l, a.layers) - box[0][1]) / box[0][3] - (nb->Y(0, l, b.layers) - box[1][1]) / box[1][3]);
    }
  }
  const double pairs = static_cast<double>(e - s + 1) * layers;
  // Fails when the cells add up to more than two thirds of the node count taken over all layers.
  // Four nodes in one layer pass with a sum of 2 (4 / 2 = 2) and fail with 3 (about 1.33).
  return !(sum > 0 && pairs / static_cast<double>(sum) < 1.5);
}

}  // namespace

// `flags` selects the depth: without bit 0 only the GetContourIndex(-1) answers are compared, with
// it node count and types, and with bit 1 added the geometry too. Bit 1 alone has no effect. A
// null outline never matches, and two empty ones match at any depth.
int CONTOUR::CompareOutlines(const CONTOUR* other, int flags) const {
  if (!other) return 0;
  if (nodeCount == 0 && other->nodeCount == 0) return 1;
  if (!(flags & 1)) return GetContourIndex(-1) == other->GetContourIndex(-1) ? 1 : 0;
  if (nodeCount != other->nodeCount) return 0;
  const int L = std::min(layers, other->layers);
  for (int i = 0; i < nodeCount; ++i) {
    const int ta = GetNode(i)->Type(), tb = other->GetNode(i)->Type();
    // Outlines with off-curve points are refused here, which leaves SegmentAt only moves, lines
    // and curves to deal with.
    if (ta == nOFF || tb == nOFF) return 0;
    // Moves must face moves, so both outlines have the same contour bounds and s and e serve for
    // either. A line may face a curve.
    if ((ta == nMOVE || tb == nMOVE) && ta != tb) return 0;
  }
  if (!(flags & 2)) return 1;
  for (int s = 0; s < nodeCount;) {
    const int e = GetContourEnd(s);
    if (e > s && !LayoutCompatible(*this, *other, s, e, L)) return 0;
    for (int i = s; i <= e; ++i)
      for (int l = 0; l < L; ++l)
        if (!SegmentsCompatible(SegmentAt(*this, i, l), SegmentAt(*other, i, l))) return 0;
    s = e + 1;
  }
  return 1;
}

// True when one outline is the other moved as a whole, by an offset that may differ from layer to
// layer. Flags besides the type are ignored, and two empty outlines do not count as the same.
bool CONTOUR::IsSameShape(const CONTOUR* other) const {
  if (!other || nodeCount == 0 || nodeCount != other->nodeCount || layers != other->layers) return false;
  const NODE* fa = GetNode(0);
  const NODE* fb = other->GetNode(0);
  for (int i = 0; i < nodeCount; ++i) {
    const NODE* a = GetNode(i);
    const NODE* b = other->GetNode(i);
    if (a->Type() != b->Type()) return false;
    for (int p = 0; p < a->PointCount(); ++p) {
      for (int l = 0; l < layers; ++l) {
        const long dx = (a->X(p, l, layers) - fa->X(0, l, layers)) - (b->X(p, l, layers) - fb->X(0, l, layers));
        const long dy = (a->Y(p, l, layers) - fa->Y(0, l, layers)) - (b->Y(p, l, layers) - fb->Y(0, l, layers));
        // Rounding may shift a point by one unit along one axis; (1,1) gives 2 and is already a
        // difference.
        if (dx * dx + dy * dy > 1) return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Selection and node-flag streams

bool CONTOUR::WriteSelection(PACKSTREAM& stream) const {
  uint32_t bits = 0;
  for (int i = 0; i < nodeCount; ++i) {
    if (GetNode(i)->IsSelected()) bits |= 1u << (i % 32);
    // A word is written when full or at the last node: 40 nodes make two numbers, the second with
    // 8 bits in use. An empty outline writes none.
    if (i % 32 == 31 || i == nodeCount - 1) {
      stream.WriteNumber(static_cast<int32_t>(bits));
      bits = 0;
    }
  }
  return stream.IsWithinLimit();
}

bool CONTOUR::ReadSelection(PACKSTREAM& stream) {
  // Needed because the loop below only sets bits. After a failed read the old selection is gone
  // and a part of the new one may be set.
  UnselectAll();
  // The number of words follows from this outline's node count, which must equal the writer's, or
  // the stream is left at the wrong place.
  for (int w = 0; w < (nodeCount + 31) / 32; ++w) {
    if (!stream.IsWithinLimit()) return false;
    const uint32_t bits = static_cast<uint32_t>(stream.ReadNumber());
    for (int b = 0; b < 32 && w * 32 + b < nodeCount; ++b)
      if (bits & (1u << b)) GetNode(w * 32 + b)->header |= nSELECTED;
  }
  return stream.IsWithinLimit();
}

bool CONTOUR::WriteNodeFlags(PACKSTREAM& stream) const {
  uint32_t bits = 0;
  for (int i = 0; i < nodeCount; ++i) {
    const uint16_t h = GetNode(i)->header;
    // Two bits a node and sixteen nodes a word: node 5 uses bits 10 and 11, node 16 starts again
    // at bit 0 of the next number.
    if (h & nMARK1) bits |= 1u << (2 * (i % 16));
    if (h & nMARK2) bits |= 1u << (2 * (i % 16) + 1);
    if (i % 16 == 15 || i == nodeCount - 1) {
      stream.WriteNumber(static_cast<int32_t>(bits));
      bits = 0;
    }
  }
  return stream.IsWithinLimit();
}

bool CONTOUR::ReadNodeFlags(PACKSTREAM& stream) {
  for (int w = 0; w < (nodeCount + 15) / 16; ++w) {
    if (!stream.IsWithinLimit()) return false;
    const uint32_t bits = static_cast<uint32_t>(stream.ReadNumber());
    for (int b = 0; b < 16 && w * 16 + b < nodeCount; ++b) {
      NODE* n = GetNode(w * 16 + b);
      // Bits are set and none cleared, so marks the nodes already carry remain beside those read.
      if (bits & (1u << (2 * b))) n->header |= nMARK1;
      if (bits & (1u << (2 * b + 1))) n->header |= nMARK2;
    }
  }
  return stream.IsWithinLimit();
}
