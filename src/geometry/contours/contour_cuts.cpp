// Opening contours at a node, joining open ends (one pair, every nearby pair,
// the selected ends) and cutting the outline along a straight line.
#include "geometry/contours/contour_cuts.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/curve.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/outline_edit.h"
#include "geometry/contours/start_nodes.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/outline/outline_iterators.h"

using outline_edit::SamePoint0;

namespace {

void ClearAlignmentBits(NODE* n) { n->header &= static_cast<uint16_t>(~nALIGNMASK); }

// A hint change that is opened only when the glyph has hints.
struct HintChange {
  GLYPH* glyph;
  bool open = false;
  explicit HintChange(GLYPH* g) : glyph(g) {}
  void Begin() {
    if (glyph->hints && !open) {
      glyph->hints->BeginChange(glyph);
      open = true;
    }
  }
  void End() {
    if (open) {
      glyph->hints->EndChange(glyph);
      open = false;
    }
  }
  ~HintChange() { End(); }
};

}  // namespace

int OpenContourAt(GLYPH* g, DRAWPARAMS* params, int* ip, int testOnly) {
  if (!ip) return 0;
  const int i = *ip;
  if (i < 0 || i >= g->nodeCount) return 0;
  const int L = g->layers;
  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  NODE* S = g->GetNode(s);
  const bool open = (S->header & nOPEN) != 0;

  if (i == s || i == e) {
    if (open) return 0;
    if (testOnly) return 1;
    g->ClearTrueTypeCaches();
    HintChange change(g);
    if (g->hints) {
      g->hints->ClearReplaceTable();
      change.Begin();
    }
    if (SamePoint0(g->GetNode(e), S, L)) {
      S->header |= nOPEN;
    } else if (i == e) {
      SetStartNode(g, e);
      int at = s;
      OpenContourAt(g, params, &at, 0);
      *ip = s;
    } else {
      S->header |= nOPEN;
      NODE rec;
      outline_edit::OnePointRecord(&rec, g->GetNode(s), L, nLINE);
      g->RenumberNodeRefs(e + 1, 1);
      g->InsertNode(&rec, e + 1);
    }
    return 1;
  }

  if (testOnly) return 1;
  if (!open) {
    SetStartNode(g, i);
    int at = s;
    const int r = OpenContourAt(g, params, &at, 0);
    *ip = at;
    return r;
  }
  // An open contour is split in two at node i.
  ClearAlignmentBits(g->GetNode(i));
  ClearAlignmentBits(g->GetNode(s));
  ClearAlignmentBits(g->GetNode(e));
  HintChange change(g);
  change.Begin();
  g->ClearTrueTypeCaches();
  g->RenumberNodeRefs(i + 1, 1);
  NODE rec;
  outline_edit::OnePointRecord(&rec, g->GetNode(i), L, static_cast<uint16_t>(nMOVE | nOPEN));
  g->InsertNode(&rec, i + 1);
  return 1;
}

namespace {

// Node k is the first or last node of an open contour.
bool IsOpenEnd(const GLYPH& g, int k) {
  if (k < 0 || k >= g.nodeCount) return false;
  const int s = g.GetContourStart(k);
  if (!(g.GetNode(s)->header & nOPEN)) return false;
  return k == s || k == g.GetContourEnd(k);
}

// The nodes of contour [s, e] but its move node are moved to just after
// node j of another contour, and the contour's move node is dropped; the
// answer is node j's index afterwards.
int AppendContourAfter(GLYPH& g, int s, int e, int j) {
  const int n = e - s + 1;
  CONTOUR rest(g.layers);
  if (n > 1) rest.AppendNodes(&g, s + 1, n - 1);
  g.DeleteNodes(s, n);
  if (s < j) j -= n;
  if (rest.nodeCount) g.InsertNodes(&rest, j + 1, 0, rest.nodeCount);
  return j;
}

// First node of any contour that is open, last node of any contour.
bool IsEndNode(const GLYPH& g, int k) {
  const int s = g.GetContourStart(k);
  if (k == s && (g.GetNode(s)->header & nOPEN)) return true;
  return k == g.GetContourEnd(k);
}

}  // namespace

int JoinContours(GLYPH* g, DRAWPARAMS* params, int* ap, int* bp, int testOnly) {
  if (!ap || !bp) return 0;
  int a = *ap, b = *bp;
  if (a == b) return 0;
  if (!IsOpenEnd(*g, a) || !IsOpenEnd(*g, b)) return 0;
  if (testOnly) return 1;
  const int L = g->layers;

  if (!g->InDifferentContours(a, b)) {
    const int s = g->GetContourStart(a), e = g->GetContourEnd(a);
    g->ClearTrueTypeCaches();
    if (g->hints) g->hints->ClearReplaceTable();
    HintChange change(g);
    change.Begin();
    g->GetNode(s)->header &= static_cast<uint16_t>(~nOPEN);
    if (SamePoint0(g->GetNode(e), g->GetNode(s), L)) {
      bool deleted = false;
      const int lastType = g->GetNode(e)->Type();
      if (lastType == nLINE) {
        if (g->currentNode == e) g->currentNode = s;
        if (g->secondNode == e) g->secondNode = s;
        g->RemoveNodeRefs(params, e, 1);
        g->DeleteNode(e);
        deleted = true;
      } else if ((lastType == nCURVE || lastType == nOFF) && s + 1 <= e && g->GetNode(s + 1)->Type() == nLINE) {
        if (g->currentNode == s) g->currentNode = e;
        if (g->secondNode == s) g->secondNode = e;
        g->RemoveNodeRefs(params, s, 1);
        g->GetNode(s + 1)->header = nMOVE;
        g->DeleteNode(s);
        deleted = true;
      }
      if (deleted) g->MarkSmoothNode(0, s);
    }
    *ap = std::min(a, g->nodeCount - 1);
    return 1;
  }

  HintChange change(g);
  change.Begin();
  g->ClearTrueTypeCaches();
  g->ResetHandle();
  int aS = g->GetContourStart(a), aE = g->GetContourEnd(a);
  int bS = g->GetContourStart(b), bE = g->GetContourEnd(b);

  if (a == aE) {
    if (b == bE) {
      const int d = ReverseContourNodes(g, b, nullptr);
      if (bS < aS) {
        aS += d;
        aE += d;
        a += d;
      }
      bE = g->GetContourEnd(bS);
    }
    // B continues from a's point: its move node goes, its other nodes
    // follow A's last node.
    *ap = AppendContourAfter(*g, bS, bE, a);
    return 1;
  }

  // a is A's first node: A follows B's last node.
  if (b == bS) {
    const int d = ReverseContourNodes(g, b, nullptr);
    if (bS < aS) {
      aS += d;
      aE += d;
    }
    bE = g->GetContourEnd(bS);
  }
  *ap = AppendContourAfter(*g, aS, aE, bE);
  return 1;
}

namespace {

bool NearInAllLayers(const GLYPH& g, const DRAWPARAMS* params, int a, int b, int16_t tolerance) {
  const int L = g.layers;
  const NODE* A = g.GetNode(a);
  const NODE* B = g.GetNode(b);
  for (int l = 0; l < L; ++l) {
    uint32_t pa = A->GetPoint(0, l, L), pb = B->GetPoint(0, l, L);
    if (params) {
      pa = params->ToDevicePoint(pa);
      pb = params->ToDevicePoint(pb);
    }
    if (!__POINT<short, short>::IsNear(__POINT<short, short>::FromPacked(pa), __POINT<short, short>::FromPacked(pb),
                                       tolerance))
      return false;
  }
  return true;
}

// Joins, for each listed point, the first open end at that point (among
// those `first` accepts) with the first other open end near it (among those
// `second` accepts).
template <class A, class B>
bool JoinNearEnds(GLYPH& g, DRAWPARAMS* params, int16_t tolerance, const std::vector<uint32_t>& points, A first,
                  B second) {
  bool any = false;
  for (uint32_t p : points) {
    int a = -1, b = -1;
    for (int k = 0; k < g.nodeCount && a < 0; ++k)
      if (IsOpenEnd(g, k) && first(k) && g.GetNode(k)->GetPoint(0, 0, g.layers) == p) a = k;
    if (a < 0) continue;
    for (int k = 0; k < g.nodeCount && b < 0; ++k)
      if (k != a && IsOpenEnd(g, k) && second(k) && NearInAllLayers(g, params, a, k, tolerance)) b = k;
    if (b < 0) continue;
    if (JoinContours(&g, params, &a, &b, 0)) any = true;
  }
  return any;
}

}  // namespace

int JoinAll(GLYPH* g, DRAWPARAMS* params, int16_t tolerance) {
  if (g->nodeCount > 1000) return 0;
  HintChange change(g);
  change.Begin();
  std::vector<uint32_t> points;
  for (int k = 0; k < g->nodeCount; ++k)
    if (IsEndNode(*g, k)) points.push_back(g->GetNode(k)->GetPoint(0, 0, g->layers));
  if (points.empty() || points.size() > 100) return 0;
  auto any = [](int) { return true; };
  return JoinNearEnds(*g, params, tolerance, points, any, any) ? 1 : 0;
}

int JoinSelectedEnds(GLYPH* g, DRAWPARAMS* params, int16_t tolerance) {
  std::vector<uint32_t> points;
  for (int k = 0; k < g->nodeCount; ++k)
    if (IsEndNode(*g, k) && g->GetNode(k)->IsSelected()) points.push_back(g->GetNode(k)->GetPoint(0, 0, g->layers));
  auto selected = [g](int k) { return g->GetNode(k)->IsSelected(); };
  auto unselected = [g](int k) { return !g->GetNode(k)->IsSelected(); };
  return JoinNearEnds(*g, params, tolerance, points, selected, unselected) ? 1 : 0;
}

namespace {

// The node of contour [s, e] (from node `from` on) whose point in the layer
// is p; -1 when none.
int FindPoint(const GLYPH& g, uint32_t p, int layer, int from, int to) {
  for (int k = from; k <= to && k < g.nodeCount; ++k)
    if (g.GetNode(k)->GetPoint(0, layer, g.layers) == p) return k;
  return -1;
}

// Appends a line node at the contour's start point unless its last node
// already lies there; true when one was added.
bool CloseWithLine(GLYPH& g, int s) {
  const int e = g.GetContourEnd(s);
  if (SamePoint0(g.GetNode(e), g.GetNode(s), g.layers)) return false;
  NODE rec;
  outline_edit::OnePointRecord(&rec, g.GetNode(s), g.layers, nLINE);
  g.RenumberNodeRefs(e + 1, 1);
  g.InsertNode(&rec, e + 1);
  return true;
}

}  // namespace

int KnifeCut(GLYPH* g, DRAWPARAMS* params, const int32_t line[4], int layer, int flags) {
  if (g->nodeCount == 0 || !line) return 0;
  const int L = g->layers;
  if (layer < 0 || layer >= L) layer = 0;
  CONTOUR cut(L);
  BREAK_ITERATOR mainSink(&cut);
  std::vector<std::unique_ptr<CONTOUR>> layerOutlines;
  std::vector<std::unique_ptr<SIMPLE_ITERATOR>> layerSinks;
  std::vector<CONTOUR_ITERATOR*> layerTargets;
  if (L > 1) {
    for (int l = 0; l < L; ++l) {
      layerOutlines.push_back(std::make_unique<CONTOUR>(1));
      layerSinks.push_back(std::make_unique<SIMPLE_ITERATOR>(layerOutlines.back().get()));
      layerTargets.push_back(layerSinks.back().get());
    }
  }
  VECTOR segment;
  segment.p0 = LONGPOINT(line[0], line[1]);
  segment.p1 = LONGPOINT(line[2], line[3]);
  INTERSECT_ITERATOR walker(segment, &mainSink, L > 1 ? layerTargets.data() : nullptr);
  g->Walk(&walker, layer, 0, 0);
  if (!walker.found || mainSink.breaks.count == 0) return 0;

  HintChange change(g);
  change.Begin();
  const int result = cut.nodeCount != g->nodeCount;
  g->InvalidateCaches();
  std::vector<int> crossings(mainSink.breaks.data, mainSink.breaks.data + mainSink.breaks.count);

  if (L == 1) {
    g->CONTOUR::Assign(&cut);
  } else {
    const int n0 = layerOutlines[0]->nodeCount;
    for (const auto& c : layerOutlines)
      if (c->nodeCount != n0) return 0;  // masters cut differently: the outline stays as it was
    g->AssignAnyLayers(layerOutlines[0].get(), 0);
    bool typesDiffer = false;
    for (int k = 0; k < n0 && !typesDiffer; ++k) {
      NODE* n = g->GetNode(k);
      for (int l = 1; l < L; ++l) {
        const NODE* src = layerOutlines[static_cast<size_t>(l)]->GetNode(k);
        if (src->Type() != n->Type()) {
          typesDiffer = true;
          break;
        }
        for (int p = 0; p < n->PointCount(); ++p) n->SetPoint(p, l, L, src->GetPoint(p, 0, 1));
      }
    }
    if (typesDiffer) g->AssignAnyLayers(layerOutlines[static_cast<size_t>(layer)].get(), 0);
  }

  if (flags & 1) {
    std::vector<uint32_t> points;
    for (int c : crossings)
      if (c >= 0 && c < g->nodeCount) points.push_back(g->GetNode(c)->GetPoint(0, layer, L));
    for (uint32_t p : points) {
      int k = FindPoint(*g, p, layer, 0, g->nodeCount - 1);
      if (k >= 0) OpenContourAt(g, params, &k, 0);
    }
    return result;
  }

  if ((flags & 2) && crossings.size() == 2 && crossings[0] < g->nodeCount && crossings[1] < g->nodeCount) {
    int p = std::min(crossings[0], crossings[1]);
    int q = std::max(crossings[0], crossings[1]);
    const uint32_t qPt = g->GetNode(q)->GetPoint(0, layer, L);
    const bool sameContour = !g->InDifferentContours(p, q);
    const bool pClosed = !(g->GetNode(g->GetContourStart(p))->header & nOPEN);
    const bool qClosed = !(g->GetNode(g->GetContourStart(q))->header & nOPEN);
    if (sameContour && pClosed) {
      SetStartNode(g, p);
      const int s = g->GetContourStart(p);
      CloseWithLine(*g, s);
      g->GetNode(s)->header |= nOPEN;
      int at = FindPoint(*g, qPt, layer, s + 1, g->GetContourEnd(s));
      if (at >= 0) {
        OpenContourAt(g, params, &at, 0);
        g->GetNode(s)->header &= static_cast<uint16_t>(~nOPEN);
        const int second = g->GetContourEnd(s) + 1;
        if (second < g->nodeCount) g->GetNode(second)->header &= static_cast<uint16_t>(~nOPEN);
      }
    } else if (sameContour) {
      SetStartNode(g, p);
      int at = q + 1;
      OpenContourAt(g, params, &at, 0);
    } else if (pClosed && qClosed) {
      // A ring cut across: both contours start at their crossing, are
      // closed explicitly, and q's contour runs over to p and around.
      int d = 0;
      SetStartNode(g, p, &d);
      int ps = g->GetContourStart(p);
      if (q > p) q += d;
      SetStartNode(g, q, &d);
      int qs = g->GetContourStart(q);
      if (ps > qs) ps += d;
      g->GetNode(ps)->header |= nOPEN;
      g->GetNode(qs)->header |= nOPEN;
      if (CloseWithLine(*g, ps) && qs > ps) ++qs;
      if (CloseWithLine(*g, qs) && ps > qs) ++ps;
      const int qe = g->GetContourEnd(qs);
      NODE rec;
      outline_edit::OnePointRecord(&rec, g->GetNode(ps), L, nLINE);
      g->RenumberNodeRefs(qe + 1, 1);
      g->InsertNode(&rec, qe + 1);
      if (ps > qe) ++ps;
      int a = qe + 1;
      int b = ps;
      if (JoinContours(g, params, &a, &b, 0))
        g->GetNode(g->GetContourStart(a))->header &= static_cast<uint16_t>(~nOPEN);
    }
  }
  g->MarkSmoothNodes(0);
  return result;
}
