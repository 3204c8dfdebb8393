// Start nodes of contours: set by hand, chosen automatically near a corner of
// the contour's box, or moved to the selection before cut and copy.
#include "geometry/contours/start_nodes.h"

#include <cstdlib>
#include <vector>

#include "base/point.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/outline_edit.h"
#include "model/glyph/glyph.h"

using outline_edit::SamePoint0;

namespace {

using SPOINT = __POINT<short, short>;

// Turns contours around so that another node comes first. SetStartNode does the work for closed
// contours by rebuilding the node sequence in a temporary outline and carrying references over
// through an index map. AutoStartPoints chooses a node by its distance from a corner of the
// contour's box, StartAtSelection by the selection flags, and both then call SetStartNode. A
// rebuild can change the number of nodes, so both add the reported delta to the indices they still
// have to visit.
SPOINT Pt(const NODE* n, int p, int layer, int layers) { return {n->X(p, layer, layers), n->Y(p, layer, layers)}; }

bool Corner(SPOINT a, SPOINT b) { return !SPOINT::IsParallel(a, b); }

}  // namespace

// Returns 1 after a change and 0 when i is out of range, already starts its contour or is an
// off-curve node at index 0. The delta is the change in the glyph's node count, including an
// implied point inserted on the way.
int SetStartNode(GLYPH* g, int i, int* delta) {
  if (delta) *delta = 0;
  if (i < 0 || i >= g->nodeCount) return 0;
  const int L = g->layers;
  const int countBefore = g->nodeCount;
  NODE* node = g->GetNode(i);
  uint16_t align = node->header & nALIGNMASK;
  g->ClearTrueTypeCaches();
  auto done = [&](int result) {
    if (delta) *delta = g->nodeCount - countBefore;
    return result;
  };

  if (node->Type() == nOFF) {
    if (i == 0) return 0;
    const NODE* prev = g->GetNode(i - 1);
    // An off-curve node cannot start a contour, so the on-curve node before it is taken; that node
    // is not off-curve, so the call goes only one level deep.
    if (prev->Type() != nOFF) return SetStartNode(g, i - 1, delta);
    // Two off-curve nodes: their implied on-curve point becomes the start.
    NODE mid;
    const bool sel = prev->IsSelected() && node->IsSelected();
    outline_edit::MidpointRecord(&mid, prev, node, L, static_cast<uint16_t>(nLINE | (sel ? nSELECTED : 0)), false);
    g->RenumberNodeRefs(i, 1);
    g->InsertNode(&mid, i);
    // Index i now holds the inserted midpoint, so the pointer is fetched again, and the alignment
    // flags read from the off-curve node are dropped because they are not the new point's.
    node = g->GetNode(i);
    align = 0;
  }

  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  if (s == i) return done(0);
  // The rebuild below would turn the old move node into a line and so join the two ends of an open
  // contour.
  if (g->GetNode(s)->header & nOPEN) {
    int at = i;
    OpenContourAt(g, nullptr, &at, 0);
    return done(1);
  }

  // The contour is rebuilt from node i; references follow through a map
  // of old to new indices (links stay on their nodes).
  const int oldCount = g->nodeCount;
  std::vector<int> map(static_cast<size_t>(oldCount) + 2);
  for (int k = 0; k < oldCount + 2; ++k) map[static_cast<size_t>(k)] = k;
  CONTOUR tmp(L);
  NODE rec;
  // The move record takes only the node's end point. If node i is a curve, its handles would be
  // lost here, so the whole node is appended again at the end as the closing curve.
  outline_edit::OnePointRecord(&rec, node, L, static_cast<uint16_t>(nMOVE | (node->header & nSELECTED) | align));
  tmp.AppendNode(&rec);
  map[static_cast<size_t>(i)] = s;
  for (int k = i + 1; k <= e; ++k) {
    map[static_cast<size_t>(k)] = s + tmp.nodeCount;
    tmp.AppendNode(g->GetNode(k));
  }
  const NODE* oldMove = g->GetNode(s);
  // In a square of nodes 0 to 3 started at 2, the order becomes 2, 3, 0, 1, with the old move node
  // now a line. If a fifth node already lies on the old start, no line is added, the count falls
  // by one and references to the old start go to that node.
  if (!SamePoint0(oldMove, g->GetNode(e), L)) {
    map[static_cast<size_t>(s)] = s + tmp.nodeCount;
    outline_edit::OnePointRecord(&rec, oldMove, L,
                                 static_cast<uint16_t>(nLINE | (oldMove->header & (nSELECTED | nALIGNMASK))));
    tmp.AppendNode(&rec);
  } else {
    map[static_cast<size_t>(s)] = map[static_cast<size_t>(e)];  // the last node lies on the old start
  }
  for (int k = s + 1; k < i; ++k) {
    map[static_cast<size_t>(k)] = s + tmp.nodeCount;
    tmp.AppendNode(g->GetNode(k));
  }
  if (g->GetNode(i)->Type() == nCURVE) tmp.AppendNode(g->GetNode(i));
  const int d = tmp.nodeCount - (e - s + 1);
  for (int k = e + 1; k < oldCount + 2; ++k) map[static_cast<size_t>(k)] = k + d;

  // The contour is deleted only now, because tmp was filled from nodes still stored in g.
  g->DeleteNodes(s, e - s + 1);
  g->InsertNodes(&tmp, s, 0, tmp.nodeCount);
  g->MarkSmoothNode(0, s);
  g->ApplyNodeMap(map.data());
  return done(1);
}

// Returns 1 if some contour's start differs from the chosen node, even when testOnly leaves the
// glyph alone. Without all, an existing selection limits the work to contours with a selected
// node; with nothing selected, every contour is considered.
int AutoStartPoints(GLYPH* g, int layer, int corner, int all, int testOnly) {
  if (g->nodeCount == 0) return 0;
  const int L = g->layers;
  if (layer < 0 || layer >= L) layer = 0;
  const bool onlySelected = !all && g->IsAnySelected();
  int result = 0;
  struct Candidate {
    SPOINT p;
    int index;
  };
  std::vector<Candidate> cand;

  for (int s = 0; s < g->nodeCount;) {
    int e = g->GetContourEnd(s);
    const NODE* move = g->GetNode(s);
    bool process = e - s + 1 >= 3 && !(move->header & nOPEN);
    if (process && onlySelected) {
      bool any = false;
      for (int k = s; k <= e && !any; ++k) any = g->GetNode(k)->IsSelected();
      process = any;
    }
    if (!process) {
      s = e + 1;
      continue;
    }
    cand.clear();
    const SPOINT movePt = Pt(move, 0, layer, L);
    const NODE* last = g->GetNode(e);
    // Curve handles and off-curve points count too, so the box can be larger than the drawn shape.
    int16_t box[4] = {32767, 32767, -32767, -32767};  // min x, min y, max x, max y
    for (int k = s; k <= e; ++k) {
      const NODE* n = g->GetNode(k);
      for (int p = 0; p < n->PointCount(); ++p) {
        const SPOINT q = Pt(n, p, layer, L);
        if (q.x < box[0]) box[0] = q.x;
        if (q.y < box[1]) box[1] = q.y;
        if (q.x > box[2]) box[2] = q.x;
        if (q.y > box[3]) box[3] = q.y;
      }
    }
    // First pass: the ends of straight segments of some length.
    if (last->Type() != nOFF && Pt(last, 0, layer, L) != movePt) cand.push_back({movePt, s});
    // Lines of no length and the ends of quadratic runs are left out. A closing line that ends on
    // the start point enters its own node here, not the move node.
    for (int k = s + 1; k <= e; ++k) {
      const NODE* n = g->GetNode(k);
      const NODE* prev = g->GetNode(k - 1);
      if (n->Type() == nLINE && prev->Type() != nOFF && Pt(n, 0, layer, L) != Pt(prev, 0, layer, L))
        cand.push_back({Pt(n, 0, layer, L), k});
    }
    // Second pass: corners between curves and at the ends of quadratic runs.
    if (cand.empty()) {
      const NODE* afterMove = g->GetNode(s + 1);
      if (last->Type() == nCURVE && Pt(last, 0, layer, L) == movePt && !(last->header & nSMOOTH) &&
          afterMove->Type() == nCURVE &&
          Corner(SPOINT::Subtract(movePt, Pt(last, 2, layer, L)), SPOINT::Subtract(Pt(afterMove, 1, layer, L), movePt)))
        cand.push_back({movePt, s});
      for (int k = s + 1; k <= e; ++k) {
        const NODE* n = g->GetNode(k);
        const SPOINT P = Pt(n, 0, layer, L);
        const NODE* next = k < e ? g->GetNode(k + 1) : nullptr;
        if (n->Type() == nCURVE && !(n->header & nSMOOTH) && next && next->Type() == nCURVE) {
          // Compares the direction arriving from the second handle with the one leaving for the
          // next curve's first handle: (10,0) and (0,10) make a corner, (10,0) and (5,0) do not.
          if (Corner(SPOINT::Subtract(P, Pt(n, 2, layer, L)), SPOINT::Subtract(Pt(next, 1, layer, L), P)))
            cand.push_back({P, k});
        } else if (n->Type() == nLINE && g->GetNode(k - 1)->Type() == nOFF && next) {
          const SPOINT out = next->Type() == nCURVE ? Pt(next, 1, layer, L) : Pt(next, 0, layer, L);
          if (Corner(SPOINT::Subtract(P, Pt(g->GetNode(k - 1), 0, layer, L)), SPOINT::Subtract(out, P)))
            cand.push_back({P, k});
        }
      }
    }
    // Third pass: every node.
    if (cand.empty())
      for (int k = s; k <= e; ++k) cand.push_back({Pt(g->GetNode(k), 0, layer, L), k});

    SPOINT ref;
    switch (corner) {
      case 0:
        ref = {box[0], box[3]};
        break;
      case 1:
        ref = {box[2], box[3]};
        break;
      case 2:
        ref = {box[2], box[1]};
        break;
      default:
        ref = {box[0], box[1]};
        break;
    }
    int best = -1;
    long bestDist = 0;
    for (const Candidate& c : cand) {
      // The distance is the sum of both axes: from (30,650) to (0,700) it is 30 + 50 = 80. On a
      // tie the earlier candidate wins, and the move node, when it is one, comes first, so an
      // equally near start is kept.
      const long d = std::labs(long(c.p.x) - ref.x) + std::labs(long(c.p.y) - ref.y);
      if (best < 0 || d < bestDist) {
        best = c.index;
        bestDist = d;
      }
    }
    if (best != s) {
      result = 1;
      if (!testOnly) {
        int d = 0;
        SetStartNode(g, best, &d);
        // Moves the end by the nodes gained or lost, so that the next round begins exactly at the
        // following contour.
        e += d;
      }
    }
    s = e + 1;
  }
  return result;
}

// Mode 0 starts a closed contour at its first selected node unless the start is selected already.
// Other modes act when both the first and last nodes are selected, and start at the beginning of
// the run that wraps around.
void StartAtSelection(GLYPH* g, int mode) {
  std::vector<int> starts;
  for (int s = 0; s < g->nodeCount;) {
    const int e = g->GetContourEnd(s);
    const NODE* move = g->GetNode(s);
    if (!(move->header & nOPEN)) {
      if (mode == 0) {
        if (!move->IsSelected()) {
          for (int k = s + 1; k <= e; ++k)
            if (g->GetNode(k)->IsSelected()) {
              starts.push_back(k);
              break;
            }
        }
      } else if (move->IsSelected() && g->GetNode(e)->IsSelected() && e > s) {
        int k = e;
        while (k > s && g->GetNode(k)->IsSelected()) --k;
        // With 0, 1, 4 and 5 of six nodes selected, k stops at 3 and 4 becomes the start. In a
        // fully selected contour k reaches s and nothing is moved.
        if (k > s) starts.push_back(k + 1);
      }
    }
    s = e + 1;
  }
  // The starts were collected in rising order with the old indices, at most one for each contour,
  // so the sum of the earlier deltas corrects the next one.
  int shift = 0;
  for (int start : starts) {
    int d = 0;
    SetStartNode(g, start + shift, &d);
    shift += d;
  }
}
