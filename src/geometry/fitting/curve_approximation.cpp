/*
 * Replaces runs of contour nodes by fitted curves and fits cubics to points that arrive one at a
 * time. ApproximateNodes and FitPoints read the run first to last, build the new nodes in a
 * temporary contour, then delete everything after first and insert the result there, so node first
 * keeps its place. APPROX_ITERATOR::Curve and Quad write the nodes for all layers at once,
 * shifting one shape by each layer's offset. CURVE_APPROXIMATOR works without nodes: after Start,
 * each AddPoint extends the current curve or sends the last good one to the sink.
 */
#include "geometry/fitting/curve_approximation.h"

#include <cstdlib>
#include <vector>

#include "base/curve_fitting.h"

namespace {

using SP = __POINT<short, short>;

LONGPOINT LayerPoint(const NODE* n, int p, int l, int L) { return {n->X(p, l, L), n->Y(p, l, L)}; }

LONGPOINT Shifted(LONGPOINT p, uint32_t offset) { return {p.x + PackedX(offset), p.y + PackedY(offset)}; }

DOUBLEPOINT UnitOf(uint32_t packed) { return SP::FromPacked(packed).UnitVector(); }

DOUBLEPOINT Normalised(DOUBLEPOINT v) {
  const double l = v.Length();
  return l > 0 ? DOUBLEPOINT(v.x / l, v.y / l) : DOUBLEPOINT();
}

}  // namespace

// The start point is ignored, because a node stores only its end (index 0) and two handles (1 and
// 2); the start is the end of the node before.
void APPROX_ITERATOR::Curve(LONGPOINT, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  if (!output) return;
  const int L = outputLayers;
  NODE rec;
  NODE::Init(&rec, L, nCURVE);
  if (lastIndex >= 0 && lastIndex < output->nodeCount) {
    NODE* last = output->GetNode(lastIndex);
    if (last->Type() == nCURVE) {
      const LONGPOINT on = LayerPoint(last, 0, 0, L), c2 = LayerPoint(last, 2, 0, L);
      const LONGPOINT d1 = LONGPOINT::Subtract(on, c2);
      // d1 is the arriving handle of the previous curve and d2 the leaving handle of the new one,
      // both taken from layer 0. The header flags set here hold for the whole node.
      const LONGPOINT d2 = LONGPOINT::Subtract(Shifted(p1, Offset(0)), on);
      const SP s1(int16_t(d1.x), int16_t(d1.y)), s2(int16_t(d2.x), int16_t(d2.y));
      if (SP::IsParallel(s1, s2)) {
        // True when exactly one component is zero, so the handle lies exactly along an axis. Other
        // parallel handles mark the node smooth only if both are longer than one unit, as shorter
        // ones say little about direction.
        if ((d1.x == 0) != (d1.y == 0)) {
          last->header |= nFIXED;
        } else if (int64_t(d1.x) * d1.x + int64_t(d1.y) * d1.y > 1 && int64_t(d2.x) * d2.x + int64_t(d2.y) * d2.y > 1) {
          last->header |= nSMOOTH;
        }
      }
    }
  }
  for (int l = 0; l < L; ++l) {
    const uint32_t o = Offset(l);
    const LONGPOINT e = Shifted(p3, o), a = Shifted(p1, o), b = Shifted(p2, o);
    rec.SetXY(0, l, L, e.x, e.y);
    rec.SetXY(1, l, L, a.x, a.y);
    rec.SetXY(2, l, L, b.x, b.y);
  }
  output->AppendNode(&rec);
  lastIndex = output->nodeCount - 1;
}

// The points come in at twice their scale and are halved before the layer offset is added: (10, 6)
// is stored as (5, 3) plus the offset. Only the last piece writes its end point; earlier pieces
// add just their control point.
void APPROX_ITERATOR::Quad(LONGPOINT, LONGPOINT b, LONGPOINT c, int last) {
  if (!output) return;
  const int L = outputLayers;
  NODE rec;
  NODE::Init(&rec, L, nOFF);
  for (int l = 0; l < L; ++l) {
    const LONGPOINT q = Shifted(LONGPOINT::Divide(b, 2), Offset(l));
    rec.SetXY(0, l, L, q.x, q.y);
  }
  output->AppendNode(&rec);
  if (last) {
    NODE::Init(&rec, L, nLINE);
    for (int l = 0; l < L; ++l) {
      const LONGPOINT q = Shifted(LONGPOINT::Divide(c, 2), Offset(l));
      rec.SetXY(0, l, L, q.x, q.y);
    }
    output->AppendNode(&rec);
  }
  lastIndex = output->nodeCount - 1;
}

// Fits the on-curve points of one layer and gives the result to all layers by way of layerOffsets.
// The return value is 1 even when the range is empty and nothing was changed.
int APPROX_ITERATOR::ApproximateNodes(CONTOUR* contour, int layer, const uint32_t* layerOffsets, int first, int last,
                                      const uint32_t* startTangent, const uint32_t* endTangent, double tolerance) {
  if (!contour || first >= last || first < 0) return 1;
  if (last >= contour->nodeCount) last = contour->nodeCount - 1;
  if (first >= last) return 1;
  if (layer < 0 || layer >= contour->layers) layer = 0;
  const int L = contour->layers;
  CONTOUR temp(L);
  APPROX_ITERATOR it(&temp, layerOffsets);
  std::vector<DOUBLEPOINT> pts;
  pts.reserve(size_t(last - first + 1));
  for (int i = first; i <= last; ++i) {
    const NODE* n = contour->GetNode(i);
    pts.push_back({double(n->X(0, layer, L)), double(n->Y(0, layer, L))});
  }
  const int n = int(pts.size());
  const DOUBLEPOINT t1 = startTangent ? UnitOf(*startTangent) : Normalised(pts[1] - pts[0]);
  // Like t1, the end tangent points into the run, here from the last point back to the one before
  // it. The checks above ensure at least two points.
  const DOUBLEPOINT t2 = endTangent ? UnitOf(*endTangent) : Normalised(pts[size_t(n - 2)] - pts[size_t(n - 1)]);
  FitCubicRecursive(pts.data(), 0, n - 1, t1, t2, tolerance, [&](const CURVE& c) { it.Curve(c.p0, c.p1, c.p2, c.p3); });
  // For first = 4 and last = 9 this removes the five nodes 5 to 9 and puts the new ones in at 5.
  contour->DeleteNodes(first + 1, last - first);
  contour->InsertNodes(&temp, first + 1, 0, temp.nodeCount);
  return 1;
}

// Replaces the run by a single curve node. Unlike ApproximateNodes, it fits each layer on its own,
// so the layers may end up with different handles.
int APPROX_ITERATOR::FitPoints(CONTOUR* contour, int first, int last, int keepStartTangent, int keepEndTangent) {
  if (!contour || first >= last || first < 0) return 1;
  if (last >= contour->nodeCount) last = contour->nodeCount - 1;
  if (first >= last) return 1;
  const int L = contour->layers;
  const NODE* nf = contour->GetNode(first);
  const NODE* startNeighbour = nullptr;
  if (keepStartTangent) {
    // A move node has no predecessor in its own contour, so the contour's end serves as the
    // neighbour.
    const int k = nf->Type() == nMOVE ? contour->GetContourEnd(first) : first - 1;
    if (k >= 0 && k < contour->nodeCount) startNeighbour = contour->GetNode(k);
  }
  const NODE* endNode = nullptr;
  bool nextIsCurve = false;
  if (keepEndTangent) {
    const bool atEnd = last + 1 >= contour->nodeCount || contour->GetNode(last + 1)->Type() == nMOVE;
    // At the end of a contour the following node is the contour's start, which keeps the tangent
    // across the closing point.
    endNode = contour->GetNode(atEnd ? contour->GetContourStart(last) : last + 1);
    nextIsCurve = endNode->Type() == nCURVE;
  }

  CONTOUR temp(L);
  NODE rec;
  NODE::Init(&rec, L, nCURVE);
  const NODE* nl = contour->GetNode(last);
  for (int l = 0; l < L; ++l) rec.SetXY(0, l, L, nl->X(0, l, L), nl->Y(0, l, L));
  for (int l = 0; l < L; ++l) {
    LONGPOINT t0, t1;
    const LONGPOINT pf = LayerPoint(nf, 0, l, L);
    if (startNeighbour) {
      switch (nf->Type()) {
        case nMOVE:
        case nLINE:
        case nOFF:
          t0 = LONGPOINT::Subtract(pf, LayerPoint(startNeighbour, 0, l, L));
          break;
        case nCURVE:
          // A curve node carries its own arriving handle, so the direction comes from that and not
          // from the neighbour.
          t0 = LONGPOINT::Subtract(pf, LayerPoint(nf, 2, l, L));
          break;
        default:
          break;
      }
    }
    if (endNode) {
      // The accumulator wants the end tangent pointing back into the curve.
      const LONGPOINT pl = LayerPoint(nl, 0, l, L);
      const LONGPOINT to = nextIsCurve ? LayerPoint(endNode, 1, l, L) : LayerPoint(endNode, 0, l, L);
      t1 = LONGPOINT::Subtract(pl, to);
    }
    ARC_FITTER acc;
    acc.Start(pf);
    LONGPOINT prev = pf;
    for (int i = first + 1; i <= last; ++i) {
      const NODE* n = contour->GetNode(i);
      // Stops at the next contour, so that its points do not enter this fit.
      if (n->Type() == nMOVE) break;
      const LONGPOINT p = LayerPoint(n, 0, l, L);
      if (n->Type() == nLINE || n->Type() == nOFF) {
        acc.AddPoint(p);
      } else if (n->Type() == nCURVE) {
        acc.AddCurve(CURVE(prev, LayerPoint(n, 1, l, L), LayerPoint(n, 2, l, L), p));
      }
      prev = p;
    }
    const CURVE c = acc.FitCurve(t0, t1);
    rec.SetXY(1, l, L, c.p1.x, c.p1.y);
    rec.SetXY(2, l, L, c.p2.x, c.p2.y);
  }
  temp.AppendNode(&rec);
  contour->DeleteNodes(first + 1, last - first);
  contour->InsertNodes(&temp, first + 1, 0, 1);
  return 1;
}

// A null tangent leaves the stored one as it was, so a value from an earlier run stays in force.
void CURVE_APPROXIMATOR::Start(LONGPOINT p, const LONGPOINT* start, const LONGPOINT* end) {
  if (start) startTangent = *start;
  if (end) endTangent = *end;
  acc_ = RESIDUAL_FITTER();
  acc_.Start(p);
  emitted = 0;
  pending_ = CURVE(p, p, p, p);
}

// Sends out the pending curve and starts again at its end point. Until the next fit succeeds, the
// pending curve is the straight piece from there to p.
void CURVE_APPROXIMATOR::Emit(LONGPOINT p) {
  if (sink) sink->Curve(pending_.p0, pending_.p1, pending_.p2, pending_.p3);
  const LONGPOINT end = pending_.p3;
  acc_ = RESIDUAL_FITTER();
  acc_.Start(end);
  acc_.AddPoint(p);
  ++emitted;
  pending_ = CURVE(end, end, p, p);
}

void CURVE_APPROXIMATOR::AddPoint(LONGPOINT p, int last) {
  acc_.AddPoint(p);
  // The fit runs on a copy, so acc_ holds just the points added so far and can take more.
  RESIDUAL_FITTER trial = acc_;
  // The given tangents apply only at the outer ends: the start one until a curve has been sent,
  // the end one with the last point.
  const CURVE c = trial.FitWithResidual(emitted == 0 ? startTangent : LONGPOINT(), last ? endTangent : LONGPOINT());
  const double L = trial.length;
  // The allowed residual grows with the length: limit times 0.5 at length 0 and 8.1 at length 8.
  // The small extra term keeps it above zero for very short runs.
  if (trial.residual > (L + 1 / (L + 2)) * limit) {
    Emit(p);
  } else {
    pending_ = c;
  }
  // If the last point also broke the fit, two curves go out here: the earlier good one and then
  // the straight piece to p.
  if (last) Emit(p);
}
