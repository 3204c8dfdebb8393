// Converting single segments: a straight segment into a cubic curve, a
// quadratic run into cubic curves, a cubic curve into quadratic pieces.
#include "geometry/contours/segment_conversion.h"

#include "base/curve.h"
#include "geometry/contours/outline_edit.h"
#include "geometry/contours/quadratic_runs.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/outline/to_bspline.h"

namespace {

void AddToRect(DRAWPARAMS* params, const GLYPH& g, int k) {
  if (params && k >= 0 && k < g.nodeCount) params->AddNodeToRect(g.GetNode(k), g.layers, 0.0);
}

int ParamsLayer(const DRAWPARAMS* params, const GLYPH& g) {
  const int l = params ? params->layer : 0;
  return l >= 0 && l < g.layers ? l : 0;
}

}  // namespace

int SegmentToCurve(GLYPH* g, DRAWPARAMS* params, int* ip, int flags) {
  if (!ip) return 0;
  const int i = *ip;
  if (i < 0 || i >= g->nodeCount) return 0;
  const int L = g->layers;
  const NODE* node = g->GetNode(i);
  const int type = node->Type();
  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  if (type == nCURVE || type == nOFF) return 0;
  if (type == nMOVE && (node->header & nOPEN)) return 0;
  if (type == nLINE && i == 0) return 0;
  if (type == nLINE && g->GetNode(i - 1)->Type() == nOFF) return QuadraticRunToCubic(g, params, i - 1);
  if (type == nMOVE && e == s) return 0;

  const int prevIndex = type == nMOVE ? e : i - 1;
  const NODE* prev = g->GetNode(prevIndex);
  if (outline_edit::SamePoint0(prev, node, L)) return 0;
  g->ClearTrueTypeCaches();
  AddToRect(params, *g, i - 1);
  AddToRect(params, *g, prevIndex);

  NODE curve;
  NODE::Init(&curve, L, static_cast<uint16_t>(nCURVE | (node->header & nSELECTED)));
  for (int l = 0; l < L; ++l) {
    const LONGPOINT p(prev->X(0, l, L), prev->Y(0, l, L));
    const LONGPOINT q(node->X(0, l, L), node->Y(0, l, L));
    curve.SetXY(0, l, L, q.x, q.y);
    if (flags & 1) {
      curve.SetXY(1, l, L, p.x, p.y);
      curve.SetXY(2, l, L, q.x, q.y);
    } else {
      const LONGPOINT d = LONGPOINT::Subtract(q, p);
      const LONGPOINT a = LONGPOINT::Add(p, d.Scale(0.3333));
      const LONGPOINT b = LONGPOINT::Add(p, d.Scale(0.6666));
      curve.SetXY(1, l, L, a.x, a.y);
      curve.SetXY(2, l, L, b.x, b.y);
    }
  }

  if (type != nMOVE) {
    g->DeleteNode(i);
    g->InsertNode(&curve, i);
    return 1;
  }
  // The closing segment of a closed contour: when the first segment is a
  // line, the start moves to its end and the curve ends the contour.
  int last = e;
  if (i + 1 <= e && g->GetNode(i + 1)->Type() == nLINE) {
    g->RemoveNodeRefs(params, i, 1);
    g->DeleteNode(i);
    NODE move;
    outline_edit::OnePointRecord(&move, g->GetNode(i), L, nMOVE);
    g->DeleteNode(i);
    g->InsertNode(&move, i);
    --last;
  }
  g->RenumberNodeRefs(last + 1, 1);
  g->InsertNode(&curve, last + 1);
  *ip = last + 1;
  return 1;
}

int QuadraticRunToCubic(GLYPH* g, DRAWPARAMS* params, int i) {
  if (i < 0 || i >= g->nodeCount || g->GetNode(i)->Type() != nOFF) return 0;
  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  int first = i;
  while (first > s && g->GetNode(first)->Type() == nOFF) --first;
  int last = i;
  while (last + 1 <= e && g->GetNode(last + 1)->Type() == nOFF) ++last;
  const bool wraps = last == e;
  const int end = wraps ? s : last + 1;

  g->ClearTrueTypeCaches();
  if (params) params->EmptyRect();
  for (int k = first; k <= (wraps ? e : end); ++k) AddToRect(params, *g, k);
  if (wraps) AddToRect(params, *g, s);

  // Every layer is fitted (the one shown decides nothing the others lack).
  CONTOUR fitted(g->layers);
  const int n = FitQuadraticRun(*g, first, first + 1, last, end, fitted);
  // References to the off-curve nodes go; those to the run's end follow it
  // to the last fitted node, which ends on the same point.
  const int removed = (wraps ? last : end) - first;
  g->RemoveNodeRefs(params, first + 1, last - first);
  g->RenumberNodeRefs(first + 1, wraps ? n : n - 1);
  g->DeleteNodes(first + 1, removed);
  g->InsertNodes(&fitted, first + 1, 0, n);
  for (int k = first + 1; k <= first + n; ++k) AddToRect(params, *g, k);
  return 1;
}

int SegmentToQuadratic(GLYPH* g, DRAWPARAMS* params, int i) {
  if (i <= 0 || i >= g->nodeCount || g->GetNode(i)->Type() != nCURVE) return 0;
  const int L = g->layers;
  const NODE* start = g->GetNode(i - 1);
  const NODE* node = g->GetNode(i);
  CONTOUR pieces(L);
  int firstNew = 0;
  if (L == 1) {
    const int l = ParamsLayer(params, *g);
    const CURVE c(LONGPOINT(start->X(0, l, L), start->Y(0, l, L)), LONGPOINT(node->X(1, l, L), node->Y(1, l, L)),
                  LONGPOINT(node->X(2, l, L), node->Y(2, l, L)), LONGPOINT(node->X(0, l, L), node->Y(0, l, L)));
    CURVE_TO_BSPLINE conv(&pieces);
    conv.Start(c.p0);
    conv.Convert(c);
    firstNew = 1;  // the start point written by Start
  } else {
    // All layers at once, with the same pieces in each.
    CURVE curves[kMaxLayers];
    for (int l = 0; l < L; ++l)
      curves[l] = CURVE(LONGPOINT(start->X(0, l, L), start->Y(0, l, L)), LONGPOINT(node->X(1, l, L), node->Y(1, l, L)),
                        LONGPOINT(node->X(2, l, L), node->Y(2, l, L)), LONGPOINT(node->X(0, l, L), node->Y(0, l, L)));
    TO_BSPLINE_MM conv(&pieces);
    conv.Convert(curves, L);
  }
  const int n = pieces.nodeCount - firstNew;
  if (n <= 0) return 0;
  AddToRect(params, *g, i - 1);
  AddToRect(params, *g, i);
  // References to the curve node follow it to the last piece, which ends
  // on the same point.
  g->RenumberNodeRefs(i, n - 1);
  g->DeleteNode(i);
  g->InsertNodes(&pieces, i, firstNew, n);
  for (int k = i - 1; k <= i + n - 1; ++k) AddToRect(params, *g, k);
  return 1;
}
