// Applying a node move: the primitives and the dispatch of the 38 rules.
// Everything the rules need was saved by MoveNode (node_grab.cpp), so a
// move only combines saved values with the cursor and touches the dragged
// node and its neighbours.
#include "geometry/editing/node_drag.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"
#include "framework/settings/options.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/outline/drag_handles.h"

namespace {

using SP = __POINT<short, short>;
using DP = __POINT<double, double>;

LONGPOINT L(SP p) { return {p.x, p.y}; }
DP D(LONGPOINT p) { return {double(p.x), double(p.y)}; }
// The sum is formed in 64 bits and then wrapped, so extreme coordinates never reach signed 32-bit
// overflow, which C++ leaves undefined.
LONGPOINT Sum(LONGPOINT a, LONGPOINT b) { return {Wrap32(int64_t(a.x) + b.x), Wrap32(int64_t(a.y) + b.y)}; }
LONGPOINT Diff(LONGPOINT a, LONGPOINT b) { return {Wrap32(int64_t(a.x) - b.x), Wrap32(int64_t(a.y) - b.y)}; }
// rnd(w): a double vector to integer coordinates, each as ceil(v - 0.5).
LONGPOINT Rnd(DP w) { return {RoundToLong(w.x), RoundToLong(w.y)}; }
// Coordinates beyond 16 bits stop at the limit, so 40000 becomes 32767.
SP Clamp(LONGPOINT p) { return {Saturate16(p.x), Saturate16(p.y)}; }

// The tangent at X of the circle through Q, X and R, pointing along the
// travel from Q to R; along the line for collinear points. Unit length, or
// zero where no direction exists.
DP CircleTangent(DP Q, DP X, DP R) {
  // The centre is equally far from all three points, which gives two linear equations solved by
  // Cramer's rule. For Q (0,0), X (100,100) and R (200,0) the determinant is -40000 and the centre
  // (100,0).
  const DP a1 = X - Q, a2 = R - Q;
  const double c1 = Dot(X, X) - Dot(Q, Q), c2 = Dot(R, R) - Dot(Q, Q);
  const double det = 2 * (a1.x * a2.y - a2.x * a1.y);
  DP T;
  if (std::fabs(det) >= 0.001) {
    const DP c((a2.y * c1 - a1.y * c2) / det, (a1.x * c2 - a2.x * c1) / det);
    // The radius turned by a right angle has two possible senses; the sign of the turn at X picks
    // the one that runs from Q to R. In the example above it gives (1,0).
    const double k = Cross(X - Q, R - X);
    T = DP(-(X.y - c.y) * k, (X.x - c.x) * k);
  } else {
    // With X between Q and R the dot product is negative and turns Q - R round to point at R. If X
    // coincides with either point the product is zero, and so is the tangent.
    T = (Q - R) * Dot(X - Q, X - R);
  }
  return T.Normalize();
}

}  // namespace

// ---- Access -------------------------------------------------------------------

LONGPOINT NODE_DRAG::Get(int j, int k) const {
  if (j < 0 || j >= glyph->nodeCount) return {};
  const NODE* n = glyph->GetNode(j);
  // A point index that the node does not have reads as its point 0, whereas the writing methods
  // ignore such an index.
  if (k >= n->PointCount()) k = 0;
  return {n->X(k, layer, layers), n->Y(k, layer, layers)};
}

void NODE_DRAG::PutInLayer(int j, int k, int l, LONGPOINT p) {
  if (j < 0 || j >= glyph->nodeCount) return;
  NODE* n = glyph->GetNode(j);
  if (k >= n->PointCount()) return;
  // The stored point can differ from the one asked for, because it is clamped to 16 bits. Callers
  // that need the real position read it back with Get.
  const SP s = Clamp(p);
  n->SetXY(k, l, layers, s.x, s.y);
}

void NODE_DRAG::Put(int j, int k, LONGPOINT p) { PutInLayer(j, k, layer, p); }

void NODE_DRAG::Offset(int j, int k, LONGPOINT delta) {
  // The shift is added to the current point, not to a saved one, so calling this twice moves the
  // point twice.
  if (j < 0 || j >= glyph->nodeCount || k >= glyph->GetNode(j)->PointCount()) return;
  Put(j, k, Sum(Get(j, k), delta));
}

bool NODE_DRAG::IsType(int j, int type) const {
  return j >= 0 && j < glyph->nodeCount && glyph->GetNode(j)->Type() == type;
}

bool NODE_DRAG::IsSmooth(int j) const {
  return j >= 0 && j < glyph->nodeCount && (glyph->GetNode(j)->header & nSMOOTH) != 0;
}

bool NODE_DRAG::Near(LONGPOINT p1, LONGPOINT p2) const { return LONGPOINT::IsNear(p1, p2, tolerance); }

// ---- Primitives ------------------------------------------------------------------

void NODE_DRAG::SetPoint(SP c) {
  // The new place is computed from saved values and the cursor, never from the current point, so
  // repeated calls with one cursor agree. In scaled mode, a = (100,200), g = (90,195), c =
  // (110,195) and a scale of 0.5 give (110,200).
  LONGPOINT x;
  if (scaled)
    x = Sum(L(a), Rnd(D(Diff(L(c), L(g))) * scale));
  else if (offsetMode)
    x = Sum(L(c), L(b));
  else
    x = L(c);
  Put(index, point, x);
}

void NODE_DRAG::BendCurve(SP c) { BendCurveHandles(glyph->GetNode(index), layers, layer, a, b, g, w[4], w[5], c); }

void NODE_DRAG::BendCurveStartFixed(SP c) {
  const DP d = D(Diff(L(c), L(g)));
  const LONGPOINT h = Sum(L(a), Rnd(d * w[4]));
  // Handle 1 may move only along the line through q in direction u, so the free target h is
  // projected onto it. With q (0,0), u (1,0) and h (40,20), p is 40 and the handle lands on
  // (40,0).
  const double p = Dot(D(Diff(h, L(q))), u);
  Put(index, 1, Sum(L(q), Rnd(u * p)));
  // What handle 1 really moved, after projection and rounding, is read back so that handle 2 can
  // make up for the rest. Handle 1 must therefore be written first.
  const LONGPOINT e = Diff(Get(index, 1), L(a));
  Put(index, 2, Diff(Sum(L(b), Rnd(d * w[0])), Rnd(D(e) * w[2])));
}

// The mirror image of BendCurveStartFixed: handle 2 keeps to the line through r along v, and
// handle 1 takes up the difference.
void NODE_DRAG::BendCurveEndFixed(SP c) {
  const DP d = D(Diff(L(c), L(g)));
  const LONGPOINT h = Sum(L(b), Rnd(d * w[5]));
  const double p = Dot(D(Diff(h, L(r))), v);
  Put(index, 2, Sum(L(r), Rnd(v * p)));
  const LONGPOINT e = Diff(Get(index, 2), L(b));
  Put(index, 1, Diff(Sum(L(a), Rnd(d * w[1])), Rnd(D(e) * w[3])));
}

void NODE_DRAG::BendCurveFixedHandles(SP c) {
  const DP d = D(Diff(L(c), L(g)));
  // For nearly parallel directions the division by cross would throw the handles far away, so each
  // handle just takes the part of the drag along its own direction.
  if (std::fabs(cross) <= 0.08) {
    Put(index, 1, Sum(L(a), Rnd(u * (Dot(d, u) * w[4]))));
    Put(index, 2, Sum(L(b), Rnd(v * (Dot(d, v) * w[5]))));
  } else {
    // The drag is split into a part along u and a part along v by Cramer's rule. With u (1,0), v
    // (0,1), cross 1 and d (10,20), handle 1 moves 10 * w[1] along u and handle 2 moves 20 * w[0]
    // along v.
    Put(index, 1, Sum(L(a), Rnd(u * (Cross(d, v) * w[1] / cross))));
    Put(index, 2, Diff(L(b), Rnd(v * ((d.x * u.y - d.y * u.x) * w[0] / cross))));
  }
}

void NODE_DRAG::MoveWithBothHandles(SP c) {
  // The old position must be read before SetPoint overwrites it. The shift is then measured from
  // the stored result, so a node stopped at the coordinate limit takes its handles only as far as
  // it went itself.
  const LONGPOINT x0 = Get(index, 0);
  SetPoint(c);
  const LONGPOINT delta = Diff(Get(index, 0), x0);
  if (IsType(index, nCURVE)) Offset(index, 2, delta);
  if (IsType(index + 1, nCURVE)) Offset(index + 1, 1, delta);
}

void NODE_DRAG::MoveWithInHandle(SP c) {
  const LONGPOINT x0 = Get(index, 0);
  SetPoint(c);
  if (IsType(index, nCURVE)) Offset(index, 2, Diff(Get(index, 0), x0));
}

void NODE_DRAG::MoveWithOutHandle(SP c) {
  const LONGPOINT x0 = Get(index, 0);
  SetPoint(c);
  if (IsType(index + 1, nCURVE)) Offset(index + 1, 1, Diff(Get(index, 0), x0));
}

void NODE_DRAG::MoveStartWithClosing(SP c) {
  const LONGPOINT x0 = Get(index, 0);
  SetPoint(c);
  const LONGPOINT delta = Diff(Get(index, 0), x0);
  // The handles on both sides of the joint follow unless the move is independent; a smooth start
  // takes them along even then, since moving the point alone would break its tangent.
  if (IsSmooth(index) || !(options & kMoveIndependent)) {
    if (IsType(next, nCURVE)) Offset(next, 1, delta);
    if (IsType(prev, nCURVE)) Offset(prev, 2, delta);
  }
  // The closing node lies on the start node and takes the same shift whatever the options, or the
  // contour would come apart there.
  Offset(prev, 0, delta);
}

// The same joint grabbed from its other end: here `next` is the start node, and its outgoing
// handle belongs to the node after it.
void NODE_DRAG::MoveClosingWithStart(SP c) {
  const LONGPOINT x0 = Get(index, 0);
  SetPoint(c);
  const LONGPOINT delta = Diff(Get(index, 0), x0);
  if (IsSmooth(index) || !(options & kMoveIndependent)) {
    Offset(index, 2, delta);
    if (IsType(next + 1, nCURVE)) Offset(next + 1, 1, delta);
  }
  Offset(next, 0, delta);
}

void NODE_DRAG::SlideOnLine(SP* c) {
  // The cursor is projected onto the line through q along u. With q (0,0), u (0.6,0.8) and the
  // cursor at (100,0), p is 60 and the point lands on (36,48). The cursor is then set to that
  // place, which MoveTo returns to the caller.
  const double p = Dot(D(Diff(L(*c), L(q))), u);
  Put(index, point, Sum(L(q), Rnd(u * p)));
  *c = Clamp(Get(index, point));
}

void NODE_DRAG::SlideBetweenHandles(SP* c) {
  SetPoint(*c);
  double p = Dot(D(Diff(L(*c), L(q))), u);
  // The node stays on the stretch from q to q + u * d2: with d2 at 80, a projection of 95 stops at
  // 80 and a negative one at q.
  if (p < 0) p = 0;
  if (p > d2) p = d2;
  Put(index, point, Sum(L(q), Rnd(u * p)));
  *c = Clamp(Get(index, point));
}

void NODE_DRAG::SlideBetweenHandlesClosing(SP* c) {
  SlideBetweenHandles(c);
  Put(prev, 0, Get(index, point));
}

void NODE_DRAG::AlignPrevHandle() {
  // Handle 1 of the dragged curve must already have its new place, because the direction is taken
  // from it. The opposite handle turns to the far side of q and keeps the length d1: with q
  // (100,100), the handle at (130,140) and d1 = 25 it goes to (85,80). A handle lying on q gives
  // no direction, so nothing turns.
  const LONGPOINT x = Get(index, 1);
  if (Near(x, L(q)) || !IsType(prev, nCURVE)) return;
  Put(prev, 2, Sum(L(q), Rnd(D(Diff(L(q), x)).Normalize() * d1)));
}

void NODE_DRAG::AlignNextHandle() {
  const LONGPOINT x = Get(index, 2);
  if (Near(x, L(r)) || !IsType(next, nCURVE)) return;
  Put(next, 1, Sum(L(r), Rnd(D(Diff(L(r), x)).Normalize() * d2)));
}

// Here the dragged point sets the direction through r, and the handle beyond r continues that
// line. The length comes from d1, not d2 as in AlignNextHandle, which leaves d2 free for the
// second step of rules 20 and 21.
void NODE_DRAG::AlignFarNextHandle(SP c) {
  SetPoint(c);
  const LONGPOINT x = Get(index, point);
  if (Near(L(r), x) || !IsType(next, nCURVE)) return;
  Put(next, 1, Sum(L(r), Rnd(D(Diff(L(r), x)).Normalize() * d1)));
}

void NODE_DRAG::AlignFarPrevHandle(SP c) {
  const LONGPOINT x0 = Get(index, 0);
  SetPoint(c);
  const LONGPOINT x = Get(index, 0);
  if (!IsType(prev, nCURVE)) return;
  // Too close to q the line has no dependable direction, so the handle is shifted along with the
  // node instead of being turned.
  if (Near(x, L(q)))
    Offset(prev, 2, Diff(x, x0));
  else
    Put(prev, 2, Sum(L(q), Rnd(D(Diff(L(q), x)).Normalize() * d2)));
}

void NODE_DRAG::AlignOwnOutHandle(SP c) {
  const LONGPOINT x0 = Get(index, 0);
  SetPoint(c);
  const LONGPOINT x = Get(index, 0);
  if (!IsType(index + 1, nCURVE)) return;
  // The node's own outgoing handle continues the line from q through the node. With q (0,0), the
  // node at (30,40) and d1 = 10 it goes to (36,48).
  if (Near(x, L(q)))
    Offset(index + 1, 1, Diff(x, x0));
  else
    Put(index + 1, 1, Sum(x, Rnd(D(Diff(x, L(q))).Normalize() * d1)));
}

// The counterpart for the incoming handle: it lies on the line from r through the node, beyond the
// node, at the length d2.
void NODE_DRAG::AlignOwnInHandle(SP c) {
  const LONGPOINT x0 = Get(index, point);
  SetPoint(c);
  const LONGPOINT x = Get(index, point);
  if (!IsType(index, nCURVE)) return;
  if (Near(L(r), x))
    Offset(index, 2, Diff(x, x0));
  else
    Put(index, 2, Sum(x, Rnd(D(Diff(x, L(r))).Normalize() * d2)));
}

// Places the dragged handle (point k of the dragged node) and mirrors it
// through the pivot into point otherK of node `other`; with
// kMoveAllLayers in every layer, through node pivotNode's point of each.
void NODE_DRAG::Mirror(SP c, int k, SP pivot, int other, int otherK, int pivotNode) {
  // SetPoint places `point` while the mirroring reads point k, so a rule that comes here must have
  // grabbed that same handle.
  SetPoint(c);
  const bool all = (options & kMoveAllLayers) != 0;
  if (all)
    for (int l = 0; l < layers; ++l)
      if (l != layer) PutInLayer(index, point, l, L(c));
  const LONGPOINT x = Get(index, k);
  if (Near(L(pivot), x) || !IsType(other, nCURVE)) return;
  // Unlike the Align methods, this copies the length as well as the direction: a pivot at
  // (100,100) and a handle at (130,140) put the other handle at (70,60).
  Put(other, otherK, Diff(Sum(L(pivot), L(pivot)), x));
  if (!all) return;
  const NODE* pn = glyph->GetNode(pivotNode);
  for (int l = 0; l < layers; ++l) {
    if (l == layer) continue;
    // Each layer has its own pivot position, so the same cursor point gives a different mirrored
    // handle in each.
    const LONGPOINT f(pn->X(0, l, layers), pn->Y(0, l, layers));
    PutInLayer(other, otherK, l, Diff(Sum(f, f), L(c)));
  }
}

void NODE_DRAG::MirrorPrevHandle(SP c) { Mirror(c, 1, q, prev, 2, prev); }

// Handle 2 belongs to the end of its own curve, so the pivot is the dragged node's own point; for
// handle 1 it is the previous node's.
void NODE_DRAG::MirrorNextHandle(SP c) { Mirror(c, 2, r, next, 1, index); }

void NODE_DRAG::ArcHandles(SP c) {
  SetPoint(c);
  const LONGPOINT x = Get(index, 0);
  const DP X = D(x), Q = D(L(q)), R = D(L(r));
  const DP T = CircleTangent(Q, X, R);
  // Each handle's length is 0.39 of its chord. With q (0,0), the node at (100,100) and r (200,0),
  // both lengths are about 55.15 and the tangent is (1,0), so the handles go to (155,100) and
  // (45,100).
  const double ea = 0.39 * DP::Distance(X, Q), eb = 0.39 * DP::Distance(X, R);
  if (IsType(index + 1, nCURVE)) Put(index + 1, 1, Sum(x, Rnd(T * eb)));
  if (IsType(index, nCURVE)) Put(index, 2, Diff(x, Rnd(T * ea)));
  // The outer handles keep their saved directions u and v, and only their lengths follow the new
  // chords.
  if (options & kMoveSegment) {
    if (IsType(index, nCURVE)) Put(index, 1, Sum(L(q), Rnd(u * ea)));
    if (IsType(index + 1, nCURVE)) Put(index + 1, 2, Sum(L(r), Rnd(v * eb)));
  }
}

// The dragged node starts the contour, so the curve arriving at it is stored in the closing node
// `prev`, and the incoming handles are written there.
void NODE_DRAG::ArcHandlesClosing(SP c) {
  SetPoint(c);
  const LONGPOINT x = Get(index, 0);
  // The closing node lies on the start node: it follows the placed point.
  Put(prev, 0, x);
  const DP X = D(x), Q = D(L(q)), R = D(L(r));
  const DP T = CircleTangent(Q, X, R);
  const double ea = 0.39 * DP::Distance(X, Q), eb = 0.39 * DP::Distance(X, R);
  if (IsType(index + 1, nCURVE)) Put(index + 1, 1, Sum(x, Rnd(T * eb)));
  if (IsType(prev, nCURVE)) Put(prev, 2, Diff(x, Rnd(T * ea)));
  if (options & kMoveSegment) {
    if (IsType(prev, nCURVE)) Put(prev, 1, Sum(L(q), Rnd(u * ea)));
    if (IsType(index + 1, nCURVE)) Put(index + 1, 2, Sum(L(r), Rnd(v * eb)));
  }
}

void NODE_DRAG::NewCurveHandles(SP c) {
  SetPoint(c);
  if (!IsType(index, nCURVE) || index < 1) return;
  const LONGPOINT x = Get(index, 0), p1 = Get(index - 1, 0);
  const DP C = D(x), P1 = D(p1);
  const double eb = 0.39 * DP::Distance(C, P1);
  // With a curve before the new one, an arc through the last three points shapes the joint, and
  // the earlier curve's handles are rewritten too. This needs the node two back, where that
  // earlier curve starts.
  if (index >= 2 && IsType(index - 1, nCURVE)) {
    const LONGPOINT p0 = Get(index - 2, 0);
    const DP P0 = D(p0);
    DP T = CircleTangent(P0, P1, C);
    // When two of the points coincide there may be no tangent, and the joint then points straight
    // at the new end.
    if (T == DP()) T = (C - P1).Normalize();
    const double ea = 0.39 * DP::Distance(P1, P0);
    Put(index, 1, Sum(p1, Rnd(T * eb)));
    Put(index - 1, 2, Diff(p1, Rnd(T * ea)));
    Put(index - 1, 1, Sum(p0, Rnd(u * ea)));
    // No point follows the new end yet, so its handle lies on the chord back to the previous node.
    Put(index, 2, Diff(x, Rnd((C - P1).Normalize() * eb)));
    return;
  }
  // A smooth start continues the direction saved for it; where there is
  // none (the contour's first segment) the handle points at the end.
  if (IsSmooth(index - 1) && u != DP())
    Put(index, 1, Sum(p1, Rnd(u * eb)));
  else
    Put(index, 1, Sum(p1, Rnd((C - P1) * 0.39)));
  Put(index, 2, Diff(x, Rnd((C - P1) * 0.39)));
}

// ---- Dispatch --------------------------------------------------------------------

void NODE_DRAG::RunRule(SP* c, const OPTIONS& preferences) {
  // Most rules are one or two primitives in a fixed order. Rule 29 has no case here, because
  // MoveTo carries it out itself before this is reached.
  const bool independent = (options & kMoveIndependent) != 0;
  const bool mirror = (options & (kMoveIndependent | kMoveAllLayers)) != 0;
  const bool smoothIsSmooth = preferences.EditSmoothIsSmooth != 0;
  switch (rule) {
    case 1:
      SetPoint(*c);
      // In this rule kMoveIndependent turns the alignment of the opposite handle on; without it
      // the dragged point moves alone.
      if (independent && point == 1 && IsType(prev, nCURVE)) AlignPrevHandle();
      if (independent && point == 2 && IsType(next, nCURVE)) AlignNextHandle();
      break;
    case 2:
      BendCurve(*c);
      break;
    case 3:
      BendCurveEndFixed(*c);
      break;
    case 4:
      BendCurveStartFixed(*c);
      break;
    case 5:
      // The bend comes first because the alignment reads the handle that the bend has just placed;
      // the other combined bend rules depend on the same order.
      BendCurve(*c);
      AlignPrevHandle();
      break;
    case 6:
      BendCurveEndFixed(*c);
      AlignPrevHandle();
      break;
    case 7:
      BendCurveFixedHandles(*c);
      break;
    case 8:
      BendCurveStartFixed(*c);
      AlignNextHandle();
      break;
    case 9:
      BendCurve(*c);
      AlignPrevHandle();
      AlignNextHandle();
      break;
    case 10:
    case 31:
      independent ? SetPoint(*c) : MoveWithBothHandles(*c);
      break;
    case 11:
      independent ? SetPoint(*c) : MoveWithInHandle(*c);
      break;
    case 12:
      independent ? SetPoint(*c) : MoveWithOutHandle(*c);
      break;
    case 13:
      AlignFarPrevHandle(*c);
      break;
    case 14:
      // Both steps place the node, which is harmless because SetPoint gives the same position each
      // time; each step then adjusts a different handle.
      MoveWithOutHandle(*c);
      AlignFarPrevHandle(*c);
      break;
    case 15:
      AlignOwnOutHandle(*c);
      break;
    case 16:
      AlignOwnOutHandle(*c);
      AlignFarPrevHandle(*c);
      break;
    case 17:
      AlignOwnInHandle(*c);
      break;
    case 18:
      AlignFarNextHandle(*c);
      break;
    case 19:
      MoveWithInHandle(*c);
      AlignFarNextHandle(*c);
      break;
    case 20:
      AlignFarNextHandle(*c);
      AlignFarPrevHandle(*c);
      break;
    case 21:
      AlignFarNextHandle(*c);
      AlignOwnInHandle(*c);
      break;
    case 22:
      SlideOnLine(c);
      break;
    case 23:
    case 28:
      // With either option set, the opposite handle copies direction and length; otherwise it
      // turns but keeps its saved length.
      if (mirror) {
        MirrorNextHandle(*c);
      } else {
        SetPoint(*c);
        if (IsType(next, nCURVE)) AlignNextHandle();
      }
      break;
    case 24:
    case 27:
      if (mirror) {
        MirrorPrevHandle(*c);
      } else {
        SetPoint(*c);
        if (IsType(prev, nCURVE)) AlignPrevHandle();
      }
      break;
    case 25:
      BendCurve(*c);
      AlignNextHandle();
      break;
    case 26:
      SlideBetweenHandles(c);
      break;
    case 30:
      ArcHandles(*c);
      break;
    case 32:
      MoveStartWithClosing(*c);
      break;
    case 33:
      MoveClosingWithStart(*c);
      break;
    case 34:
      NewCurveHandles(*c);
      break;
    case 35:
      SlideBetweenHandlesClosing(c);
      break;
    case 36:
      ArcHandlesClosing(*c);
      break;
    case 37:
      SlideOnLine(c);
      // The slide keeps the handle on its line, and the handle across the node is turned only when
      // the preference asks for it.
      if (smoothIsSmooth) AlignPrevHandle();
      break;
    case 38:
      SlideOnLine(c);
      if (smoothIsSmooth) AlignNextHandle();
      break;
    default:
      break;
  }
}

void NODE_DRAG::Refresh(DRAWPARAMS* params, bool withExtras) {
  const int count = glyph->nodeCount;
  auto add = [&](int j) {
    // Indices outside the glyph, such as a negative one, are passed over, so callers need not test
    // them.
    if (j >= 0 && j < count) params->AddNodeToRect(glyph->GetNode(j), layers, 0);
  };
  if (withExtras) {
    add(extraRefresh1);
    add(extraRefresh2);
  }
  if (refreshFirst >= 0 && refreshLast >= 0) {
    // In a contour from 4 to 9, a range from 8 to 5 adds nodes 8 and 9 and then 4 and 5.
    if (refreshFirst <= refreshLast) {
      for (int j = refreshFirst; j <= refreshLast; ++j) add(j);
    } else {
      // The range wraps from the contour's end to its start.
      for (int j = refreshFirst; j <= refreshEnd; ++j) add(j);
      for (int j = refreshStart; j <= refreshLast; ++j) add(j);
    }
  }
  add(index);
}

uint32_t NODE_DRAG::MoveTo(DRAWPARAMS* params, uint32_t position) {
  SP c = SP::FromPacked(position);
  if (!glyph || index < 0 || index >= glyph->nodeCount) return position;
  node = glyph->GetNode(index);
  if (rule == 29) {
    // The grabbed segment moves as a whole: both its end nodes, with the
    // handles that follow them.
    glyph->UnselectAll();
    // MoveSelectedNodes acts on the selection, so the selection serves as its argument here.
    // Whatever was selected before the drag is gone afterwards.
    node->header |= nSELECTED;
    if (prev >= 0 && prev < glyph->nodeCount) glyph->GetNode(prev)->header |= nSELECTED;
    // The translation stops where a point that moves would leave the
    // coordinate range.
    int32_t lo[2] = {32767, 32767}, hi[2] = {-32768, -32768};
    // The nodes after `prev` and `index` are included for the handles that follow the two ends. A
    // node named twice does not alter the minimum or maximum.
    for (int j : {prev, prev + 1, index, index + 1}) {
      if (j < 0 || j >= glyph->nodeCount) continue;
      for (int k = 0; k < glyph->GetNode(j)->PointCount(); ++k) {
        const LONGPOINT p = Get(j, k);
        lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
        lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
      }
    }
    const LONGPOINT d = Diff(L(c), L(g));
    // Zero stays within both bounds, which keeps the lower one from passing the upper. With the
    // highest x at 32700, a drag of 100 is cut to 67.
    const int32_t dx = std::clamp<int32_t>(d.x, std::min(0, -32768 - lo[0]), std::max(0, 32767 - hi[0]));
    const int32_t dy = std::clamp<int32_t>(d.y, std::min(0, -32768 - lo[1]), std::max(0, 32767 - hi[1]));
    glyph->MoveSelectedNodes(params, PackShortPoint(dx, dy), 0);
    // The reference point advances by the distance really moved, so the next call applies just the
    // remaining difference. After a drag cut from 100 to 67, the cursor must come back by 33
    // before the segment moves back.
    g = SP(Saturate16(int64_t(g.x) + dx), Saturate16(int64_t(g.y) + dy));
    glyph->UnselectAll();
    return c.Get();
  }
  if (params) {
    // The nodes are added to the emptied rectangle before the rule runs and again after it, so it
    // covers both their old and new places.
    params->EmptyRect();
    Refresh(params, true);
  }
  RunRule(&c, DRAWPARAMS::PreferencesOf(params));
  if (params) Refresh(params, false);
  // Sliding rules have changed c to the place actually reached; for the others this is the
  // position passed in.
  return c.Get();
}
