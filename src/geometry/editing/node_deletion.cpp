// Deleting nodes (keeping the shape, or leaving the contour open where they
// were), the segment before a node, and whole selected contours.
#include "geometry/editing/node_deletion.h"

#include <vector>

#include "base/curve.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/outline_edit.h"
#include "geometry/contours/start_nodes.h"
#include "model/glyph/glyph.h"

using outline_edit::SamePoint0;

namespace {

constexpr uint16_t kOpenMove = nMOVE | nOPEN;

LONGPOINT LayerPoint(const NODE* n, int p, int l, int L) { return LONGPOINT(n->X(p, l, L), n->Y(p, l, L)); }

// Node storage edits that keep node references valid.
void InsertKeepingRefs(GLYPH& g, const NODE* rec, int at) {
  g.RenumberNodeRefs(at, 1);
  g.InsertNode(rec, at);
}

void DeleteKeepingRefs(GLYPH& g, DRAWPARAMS* params, int at) {
  g.RemoveNodeRefs(params, at, 1);
  g.DeleteNode(at);
}

// The record at k is replaced by a one-point open move node at its point.
void MakeOpenMove(GLYPH& g, int k, uint16_t header) {
  NODE rec;
  outline_edit::OnePointRecord(&rec, g.GetNode(k), g.layers, header);
  g.DeleteNode(k);
  g.InsertNode(&rec, k);
}

// Makes the implied on-curve point between the off-curve nodes a and a + 1
// explicit (a line node inserted between them); true when inserted.
bool MakeImpliedExplicit(GLYPH& g, int a) {
  if (a < 0 || a + 1 >= g.nodeCount) return false;
  const NODE* x = g.GetNode(a);
  const NODE* y = g.GetNode(a + 1);
  if (x->Type() != nOFF || y->Type() != nOFF) return false;
  NODE mid;
  outline_edit::MidpointRecord(&mid, x, y, g.layers, nLINE, true);
  InsertKeepingRefs(g, &mid, a + 1);
  return true;
}

}  // namespace

int DeleteSelectedNodes(GLYPH* g) {
  if (g->nodeCount == 0) return 0;
  const int L = g->layers;
  if (g->hints) g->hints->BeginChange(g);
  CONTOUR work(L);  // the old outline, whose control points the merges rewrite
  work.CopyNodes(g);
  CONTOUR out(L);
  out.ReserveBytes(g->used);
  bool dropped = false;
  bool pendingMove = false;
  uint16_t pendingOpen = 0;
  const int n = work.nodeCount;
  for (int k = 0; k < n; ++k) {
    NODE* node = work.GetNode(k);
    if (!node->IsSelected()) {
      if (node->Type() == nMOVE) {
        pendingMove = false;
        out.AppendNode(node);
      } else if (pendingMove) {
        NODE rec;
        outline_edit::OnePointRecord(&rec, node, L, static_cast<uint16_t>(nMOVE | pendingOpen));
        out.AppendNode(&rec);
        pendingMove = false;
      } else {
        out.AppendNode(node);
      }
      continue;
    }
    dropped = true;
    if (k == n - 1) break;
    NODE* next = work.GetNode(k + 1);
    if (node->Type() == nMOVE) {
      pendingMove = true;
      pendingOpen = node->header & nOPEN;
    } else if (node->Type() == nCURVE && next->Type() == nCURVE) {
      const NODE* prev = g->GetNode(k - 1);  // the outline as it was
      const int keepStart = (prev->header & nSMOOTH) != 0;
      const int keepEnd = (next->header & nSMOOTH) != 0;
      for (int l = 0; l < L; ++l) {
        CURVE c1(LayerPoint(prev, 0, l, L), LayerPoint(node, 1, l, L), LayerPoint(node, 2, l, L),
                 LayerPoint(node, 0, l, L));
        const CURVE c2(LayerPoint(node, 0, l, L), LayerPoint(next, 1, l, L), LayerPoint(next, 2, l, L),
                       LayerPoint(next, 0, l, L));
        c1.Merge(c2, keepStart, keepEnd);
        next->SetXY(1, l, L, c1.p1.x, c1.p1.y);
        next->SetXY(2, l, L, c1.p2.x, c1.p2.y);
      }
    }
  }
  if (dropped) g->CONTOUR::Assign(&out);
  if (g->hints) g->hints->EndChange(g);
  return dropped ? 1 : 0;
}

int CutSelectedNodes(GLYPH* g, DRAWPARAMS* params) {
  if (g->hints) g->hints->BeginChange(g);
  bool any = false;
  // Every cut removes a node or opens a contour; the guard only protects
  // against malformed outlines.
  int guard = 4 * g->nodeCount + 16;
  for (int i = 0; i < g->nodeCount && guard-- > 0;) {
    if (g->GetNode(i)->IsSelected()) {
      any = true;
      const int next = CutNodeOut(g, params, i);
      i = next < 0 ? 0 : next;
    } else {
      ++i;
    }
  }
  if (g->hints) g->hints->EndChange(g);
  return any ? 1 : 0;
}

int CutNodeOut(GLYPH* g, DRAWPARAMS* params, int i) {
  if (i < 0 || i >= g->nodeCount) return g->nodeCount;
  const int L = g->layers;
  const int s = g->GetContourStart(i);
  const bool open = (g->GetNode(s)->header & nOPEN) != 0;
  const bool offCurve = g->GetNode(i)->Type() == nOFF;

  if (open && !offCurve) {
    int cont = i;
    if (i != s && g->GetNode(i - 1)->Type() == nOFF) {
      if (i - 2 > s && MakeImpliedExplicit(*g, i - 2))
        ++i;  // the point lies between i - 2 and i - 1
      else
        --cont;
      DeleteKeepingRefs(*g, params, i - 1);
      --i;
    }
    int e = g->GetContourEnd(i);
    if (i < e && g->GetNode(i + 1)->Type() == nOFF) {
      if (i + 2 <= e && MakeImpliedExplicit(*g, i + 1)) ++e;
      DeleteKeepingRefs(*g, params, i + 1);
      --e;
    }
    if (i < e) MakeOpenMove(*g, i + 1, static_cast<uint16_t>(kOpenMove | (g->GetNode(i + 1)->header & nSELECTED)));
    DeleteKeepingRefs(*g, params, i);
    return cont;
  }

  if (open) {
    // An off-curve node of an open contour: explicit on-curve ends on
    // both sides, then the node goes.
    if (i - 1 > s && g->GetNode(i - 1)->Type() == nOFF && MakeImpliedExplicit(*g, i - 1)) ++i;
    const int e = g->GetContourEnd(i);
    if (i < e) {
      const NODE* next = g->GetNode(i + 1);
      if (next->Type() == nOFF) {
        NODE mid;
        outline_edit::MidpointRecord(&mid, g->GetNode(i), next, L, kOpenMove, true);
        InsertKeepingRefs(*g, &mid, i + 1);
      } else {
        MakeOpenMove(*g, i + 1, static_cast<uint16_t>(kOpenMove | (next->header & nSELECTED)));
      }
      // A second piece of only its move node goes.
      if (g->GetContourEnd(i + 1) == i + 1) DeleteKeepingRefs(*g, params, i + 1);
    }
    DeleteKeepingRefs(*g, params, i);
    // A first piece left with only its move node goes.
    if (i - 1 == s && g->GetContourEnd(s) == s) {
      DeleteKeepingRefs(*g, params, s);
      return s;
    }
    return i;
  }

  if (offCurve) {
    int e = g->GetContourEnd(i);
    if (i - 1 > s && g->GetNode(i - 1)->Type() == nOFF && MakeImpliedExplicit(*g, i - 1)) {
      ++i;
      ++e;
    }
    if (i < e && g->GetNode(i + 1)->Type() == nOFF && MakeImpliedExplicit(*g, i)) ++e;
    int start = i < e ? i + 1 : s;
    SetStartNode(g, start);
    NODE* move = g->GetNode(s);
    move->header |= nOPEN;
    e = g->GetContourEnd(s);
    int off = e;
    while (off > s && g->GetNode(off)->Type() != nOFF) --off;
    if (off > s) DeleteKeepingRefs(*g, params, off);
    return s;
  }

  // An on-curve node of a closed contour: the contour opens there.
  int d = 0;
  SetStartNode(g, i, &d);
  g->GetNode(s)->header |= nOPEN;
  int e = g->GetContourEnd(s);
  if (e > s && SamePoint0(g->GetNode(e), g->GetNode(s), L)) {
    DeleteKeepingRefs(*g, params, e);
    --e;
  }
  if (e > s && g->GetNode(e)->Type() == nOFF) {
    if (e - 1 > s && MakeImpliedExplicit(*g, e - 1)) ++e;
    DeleteKeepingRefs(*g, params, e);
    --e;
  }
  if (e > s && g->GetNode(s + 1)->Type() == nOFF) {
    if (s + 2 <= e && MakeImpliedExplicit(*g, s + 1)) ++e;
    DeleteKeepingRefs(*g, params, s + 1);
    --e;
  }
  if (e > s) MakeOpenMove(*g, s + 1, static_cast<uint16_t>(kOpenMove | (g->GetNode(s + 1)->header & nSELECTED)));
  DeleteKeepingRefs(*g, params, s);
  return s;
}

void CutSegmentBefore(GLYPH* g, DRAWPARAMS* params, int i) {
  if (i < 0 || i >= g->nodeCount) return;
  NODE* node = g->GetNode(i);
  const int s = g->GetContourStart(i);
  NODE* move = g->GetNode(s);
  if (node->Type() == nMOVE) {
    move->header |= nOPEN;
    return;
  }
  const int e = g->GetContourEnd(i);
  if (move->header & nOPEN) {
    if (i == e) {
      DeleteKeepingRefs(*g, params, i);
      return;
    }
    if (i - 1 == s) {
      DeleteKeepingRefs(*g, params, s);
      --i;
    }
    MakeOpenMove(*g, i, kOpenMove);
    return;
  }
  SetStartNode(g, i);
  int at = s;
  OpenContourAt(g, params, &at, 0);
  const int last = g->GetContourEnd(s);
  if (last > s) DeleteKeepingRefs(*g, params, last);
}

int DeleteSelectedContours(GLYPH* g) {
  const int before = g->nodeCount;
  CONTOUR out(g->layers);
  std::vector<int> map(static_cast<size_t>(before) + 2, -1);
  for (int s = 0; s < g->nodeCount;) {
    const int e = g->GetContourEnd(s);
    bool selected = false;
    for (int k = s; k <= e && !selected; ++k) selected = g->GetNode(k)->IsSelected();
    if (!selected) {
      for (int k = s; k <= e; ++k) map[static_cast<size_t>(k)] = out.nodeCount + (k - s);
      out.AppendNodes(g, s, e - s + 1);
    }
    s = e + 1;
  }
  if (out.nodeCount == before) return 0;
  map[static_cast<size_t>(before)] = out.nodeCount;
  map[static_cast<size_t>(before) + 1] = out.nodeCount + 1;
  // Links and other references to the removed contours go with them.
  g->ApplyNodeMap(map.data());
  g->CONTOUR::Assign(&out);
  return 1;
}
