// Beginning a node move: what was grabbed (a node's point, one of its
// handles, or a point inside a segment) and the outline around it choose
// the move rule, and every position, direction and length the rule needs is
// saved in the glyph's drag record.
#include <cmath>
#include <cstdlib>

#include "base/rounding.h"
#include "framework/settings/options.h"
#include "geometry/editing/node_drag.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

namespace {

using SP = __POINT<short, short>;
using DP = __POINT<double, double>;

// Installed with RenumberRecord as a GLYPH hook when the first record is created, so the glyph can
// drop or renumber its record through function pointers.
void FreeRecord(NODE_DRAG* d) { delete d; }

// Indices at or above the first removed node move down with the nodes; the
// node pointer is looked up again by the next move.
void RenumberRecord(NODE_DRAG* d, int first, int count) {
  // Unused entries hold -1 and stay below any first >= 0, so they keep their meaning. With first 5
  // and count 2, index 7 becomes 5 and index 3 stays.
  for (int32_t* k : {&d->index, &d->prev, &d->next, &d->refreshFirst, &d->refreshLast, &d->extraRefresh1,
                     &d->extraRefresh2, &d->refreshStart, &d->refreshEnd})
    if (*k >= first) *k -= count;
  d->node = nullptr;
}

// unit0: the unit vector, or the vector itself when it is 0.1 long or less.
DP Unit0(SP from, SP to) {
  // The difference is taken in double, because two 16-bit coordinates can lie up to 65535 apart.
  const DP w(double(to.x) - from.x, double(to.y) - from.y);
  const double l = w.Length();
  // Coinciding points give the zero vector here instead of a division by zero, so a saved
  // direction can be (0, 0).
  return l > 0.1 ? DP(w.x / l, w.y / l) : w;
}

double Dist(SP p, SP q) { return DP::Distance(DP::FromShort(p), DP::FromShort(q)); }

SP Short(LONGPOINT p) { return {Saturate16(p.x), Saturate16(p.y)}; }

// A short line that is neither horizontal nor vertical (or of no length)
// gives no usable direction.
bool DegenerateLine(SP a, SP b) {
  // Offsets of (3, 2) or (0, 0) are degenerate. (0, 2) is not, since an exactly vertical or
  // horizontal line keeps its direction however short, and (4, 1) is long enough.
  const bool offAxis = a == b || (a.x != b.x && a.y != b.y);
  return offAxis && std::abs(a.x - b.x) <= 3 && std::abs(a.y - b.y) <= 3;
}

// Works for the length of one MoveNode call and writes its result into the record. S and E bound
// the contour, p and n are the cyclic neighbours of the node and nn follows n. A curve node j
// stores its end point as point 0 and both handles, so the handle leaving node j is H1(j + 1).
struct Classifier {
  GLYPH* g;
  NODE_DRAG* d;
  DRAWPARAMS* params;
  int S = 0, E = 0, p = 0, n = 0, nn = 0;

  SP F(int j) const { return Short(d->Get(j, 0)); }
  SP H1(int j) const { return Short(d->Get(j, 1)); }
  SP H2(int j) const { return Short(d->Get(j, 2)); }
  // Type gives -1 and Header 0 outside the glyph, so the rules can ask about i - 1 or n + 1
  // without a range check of their own.
  int Type(int j) const { return j >= 0 && j < g->nodeCount ? g->GetNode(j)->Type() : -1; }
  uint16_t Header(int j) const { return j >= 0 && j < g->nodeCount ? g->GetNode(j)->header : 0; }
  bool Smooth(int j) const { return (Header(j) & nSMOOTH) != 0; }
  bool Fixed(int j) const { return (Header(j) & 0x2000) != 0; }
  bool OpenMove(int j) const { return Type(j) == nMOVE && (Header(j) & nOPEN) != 0; }
  bool ClosedMove(int j) const { return Type(j) == nMOVE && !(Header(j) & nOPEN); }

  // Must run again whenever the node in question changes. In a contour 4..7, node 4 gets p = 7 and
  // n = 5, and node 7 gets n = 4 and nn = 5. In a one-node contour all three are the node itself.
  void Neighbours(int i) {
    S = g->GetContourStart(i);
    E = g->GetContourEnd(i);
    p = i == S ? E : i - 1;
    n = i == E ? S : i + 1;
    nn = n == E ? S : n + 1;
  }

  void CurveInside(int i, double t);
  void NodeGrab(int i);
  void LineNode(int i, uint16_t opts);
  void CurvePoint(int i);
  void FirstHandle(int i);
  void SecondHandle(int i);
};

// Handles a curve grabbed away from its ends. It saves the weights that turn a shift of the
// grabbed point into handle shifts, then the tangent directions, then picks the rule by how each
// end is tied to its neighbour.
void Classifier::CurveInside(int i, double t) {
  // The handles weigh s*w and t*w in the curve point, so w[0] and w[1] are the inverses of the
  // second and first weight. Moving the handles by w[4] and w[5] times a shift moves the point by
  // exactly that shift, since s*s + t*t = 1 - 2*t*s. At t = 0.5 both are 1.333 and 0.375 * 1.333 *
  // 2 = 1. MoveNode sends t strictly between 0.07 and 0.93 here, so no divisor is zero.
  const double s = 1 - t, w = 3 * t * s, D = (1 - 2 * t * s) * w;
  d->w[0] = 1 / (t * w);
  d->w[1] = 1 / (s * w);
  d->w[2] = s / t;
  d->w[3] = t / s;
  d->w[4] = s / D;
  d->w[5] = t / D;
  d->a = H1(i);
  d->b = H2(i);
  d->refreshFirst = i - 1;
  const int tb = Type(i - 1);
  // The last node of a contour is treated as if a move followed, which makes the start node S its
  // successor. The handle after that point then belongs to S + 1, hence the different values of
  // after and next.
  const int te = i == E ? nMOVE : Type(i + 1);
  const int before = tb == nMOVE ? E : i - 2;
  const int after = te == nMOVE ? S : i + 1;
  SP Q = tb == nCURVE ? H2(i - 1) : F(before);
  d->prev = tb == nMOVE ? E : i - 1;
  d->next = te == nMOVE ? S + 1 : i + 1;
  const SP R = F(i - 1), Fe = F(i);
  const SP Nx = te == nCURVE ? H1(after) : F(after);
  const uint16_t opts = d->options;
  // At a smooth end the neighbouring segment dictates the tangent; at a corner, or when the
  // neighbour point coincides, the curve's own handle does. Both vectors point from the end node
  // into the curve.
  if (!(opts & kMoveConstrain)) {
    d->u = (R != Q && Smooth(i - 1)) ? Unit0(Q, R) : Unit0(R, d->a);
    d->v = (Nx != Fe && Smooth(i)) ? Unit0(Nx, Fe) : Unit0(Fe, d->b);
  } else {
    d->u = Unit0(R, d->a);
    d->v = Unit0(Fe, d->b);
  }
  // Both handles keep their directions: each is projected onto its own
  // line once, and the curve bends by their lengths alone.
  auto keepDirections = [&]() {
    // With base (0, 0) and direction (1, 0), a handle at (30, 4) lands on (30, 0). A retracted
    // handle has a zero direction and stays on its node.
    auto project = [](SP base, SP pt, DP dir) {
      const DP w = DP::FromShort(pt) - DP::FromShort(base);
      return Short(LONGPOINT::Add({base.x, base.y}, (dir * (w.x * dir.x + w.y * dir.y)).Round()));
    };
    d->a = project(R, d->a, d->u);
    d->b = project(Fe, d->b, d->v);
    // Zero when the handles are parallel, as in an arch whose two handles both point straight up.
    d->cross = d->u.x * d->v.y - d->u.y * d->v.x;
    d->rule = 7;
  };
  const bool bcpsFixed = DRAWPARAMS::PreferencesOf(params).EditBCPsFixed != 0;
  // The constrain option inverts the preference: exactly one of the two being set keeps the handle
  // directions, while both or neither lead to the choice by smoothness.
  if (bcpsFixed != ((opts & kMoveConstrain) != 0)) {
    d->u = Unit0(R, d->a);
    d->v = Unit0(Fe, d->b);
    keepDirections();
  } else {
    // The end node contributes 1 or 2 and the start node 16 or 32. The lower value means a
    // neighbouring curve whose handle can turn along, so the refresh range grows by a node; the
    // higher means a tangent locked by a line or a fixed node. Code 17 is free at both ends, 18 is
    // free at the start and locked at the end.
    int code = 0;
    if (Smooth(i)) {
      if (te == nCURVE && !Fixed(i)) {
        code |= 1;
        d->refreshLast = i + 1;
      } else {
        code |= 2;
      }
    }
    if (Smooth(i - 1)) {
      if (tb == nCURVE && !Fixed(i - 1)) {
        code |= 16;
        d->refreshFirst = i - 2;
      } else {
        code |= 32;
      }
    }
    switch (code) {
      case 0:
        d->rule = 2;
        break;
      case 1:
        d->rule = 25;
        break;
      case 2:
        d->rule = 3;
        break;
      case 16:
        d->rule = 5;
        break;
      case 17:
        d->rule = 9;
        break;
      case 18:
        d->rule = 6;
        break;
      case 32:
        d->rule = 4;
        break;
      case 33:
        d->rule = 8;
        break;
      default:  // 34: both ends locked
        keepDirections();
        break;
    }
  }
  // Both lengths have to be measured before Q is overwritten with the pivot R, or d1 would be
  // zero.
  d->d1 = Dist(Q, R);
  d->d2 = Dist(Fe, Nx);
  Q = R;
  d->q = Q;
  d->r = Fe;
  // Replaces the k of the segment grab, which may be 3, with a value in the record's range of 0 to
  // 2.
  d->point = 1;
}

// Handles a move, line or off-curve node. A start point that coincides with the closing curve's
// end is settled first; otherwise the outgoing handle, the previous curve's handle and the handle
// beyond the next line are examined in turn, each refining the rule found so far.
void Classifier::LineNode(int i, uint16_t opts) {
  // The tests below read the opts argument, a copy, so clearing the record's word does not affect
  // them. Rule 35 puts the options back.
  d->options = 0;
  d->refreshFirst = p;
  d->refreshLast = n;
  if (Type(n) == nOFF) d->refreshLast = n == E ? S : n + 1;
  if (Type(p) == nOFF) d->refreshFirst = p - 1;
  SP Q = d->q, R = d->r;
  // Here p is the closing curve, and R == Q says its end lies on the start point, so two nodes
  // represent one visible point.
  if (ClosedMove(i) && Type(n) == nCURVE && Type(p) == nCURVE && R == Q &&
      !((opts & kMoveIndependent) && (opts & kMoveSegment))) {
    d->extraRefresh1 = p - 1;
    if (Smooth(i) && (opts & kMoveConstrain)) {
      Q = H2(p);
      // The direction and d1 need R as the node itself; only then does R become the outgoing
      // handle, and d2 the whole span. Handles at x = 0 and 100 around a node at x = 30 give d1 =
      // 30 and d2 = 100.
      d->u = Unit0(Q, R);
      d->d1 = Dist(Q, R);
      R = H1(n);
      d->d2 = Dist(Q, R);
      d->options = opts;
      d->rule = 35;
    } else if (Smooth(i) && (opts & kMoveIndependent)) {
      Q = F(p - 1);
      R = F(n);
      d->u = Unit0(Q, H1(p));
      d->v = Unit0(R, H2(n));
      d->rule = 36;
    } else {
      d->rule = 32;
    }
    d->q = Q;
    d->r = R;
    return;
  }
  int m = 0;  // which handle follows: 1 own outgoing aligned, 4 outgoing moved
  if (Type(n) == nCURVE) {
    if (!Smooth(i) || (Header(i) & nOPEN)) {
      // Leaving the handle behind keeps the record's initial rule 1. A node lying on its
      // predecessor takes the handle along even in an independent move.
      if ((opts & kMoveIndependent) && R != Q) {
        m = 0;
      } else {
        d->rule = 12;
        m = 4;
      }
    } else if (!(opts & kMoveConstrain)) {
      d->rule = 15;
      d->d1 = Dist(R, H1(n));
      m = 1;
    } else {
      R = H1(n);
      d->u = Unit0(Q, R);
      d->r = R;
      d->rule = 22;
      return;
    }
  }
  bool farPrev = false, chose13 = false;
  // The smooth node before the line has a curve handle that depends on the line's direction, so
  // its length is saved and the refresh starts one node earlier. An open start is excluded because
  // no segment leads into it.
  if (Type(p) == nCURVE && Smooth(p) && (Type(i) != nMOVE || ClosedMove(i))) {
    farPrev = true;
    d->refreshFirst -= 1;
    d->rule = m == 1 ? 16 : m == 4 ? 14 : 13;
    chose13 = d->rule == 13;
    d->d2 = Dist(Q, H2(p));
  }
  // The same dependency at the far end of the next line. m is 0 here, as it is set only when n is
  // a curve, so the outcome is 18, or 20 when the previous handle follows too.
  if (Type(n) != nCURVE && Smooth(n) && Type(nn) == nCURVE) {
    R = F(n);
    d->d1 = Dist(R, H1(nn));
    d->next = n + 1;
    if (d->refreshLast == n) d->refreshLast = n + 1;
    if (m == 0 && !farPrev)
      d->rule = 18;
    else if (chose13)
      d->rule = 20;
  }
  d->r = R;
  if (Type(i) == nMOVE && i > 0 && params && (params->options & 0x20)) d->extraRefresh1 = i - 1;
  // In a two-node contour p and n are the same node, and the range would miss the dragged one. For
  // a contour 4..5 with node 4 dragged, 5..5 becomes 4..5.
  if (S != E && d->refreshFirst == d->refreshLast) {
    d->refreshFirst = S;
    d->refreshLast = E;
  }
}

// Handles the end point of a curve. The following segment decides: another curve, the start node
// lying on this point, or a line, whose far end may itself be smooth.
void Classifier::CurvePoint(int i) {
  const uint16_t opts = d->options;
  d->refreshFirst = i - 1;
  d->refreshLast = p != n ? n : i;
  SP Q = d->q, R = d->r;
  auto done = [&]() {
    d->q = Q;
    d->r = R;
  };
  if (Type(n) == nCURVE) {
    if (!Smooth(i)) {
      d->options &= uint16_t(~kMoveConstrain);
      Q = R;
      d->rule = 10;
    } else if (opts & kMoveConstrain) {
      Q = H2(i);
      d->u = Unit0(Q, R);
      d->d1 = Dist(Q, R);
      R = H1(n);
      d->d2 = Dist(Q, R);
      d->rule = 26;
    } else if (opts & kMoveIndependent) {
      R = F(n);
      d->u = Unit0(Q, H1(i));
      d->v = Unit0(R, H2(n));
      d->rule = 30;
    } else {
      Q = R;
      d->rule = 10;
    }
    return done();
  }
  // The closing curve ends on the start node, so next is pointed at that node. The start and the
  // first curve go into the extra refresh entries because they lie at the other end of the
  // contour.
  if (ClosedMove(n) && E - S + 1 > 2 && Type(n + 1) == nCURVE && F(n) == R && !(opts & kMoveIndependent)) {
    d->next = n;
    d->extraRefresh1 = n;
    d->extraRefresh2 = n + 1;
    d->rule = 33;
    return done();
  }
  int m = 0;
  // A smooth node before a line: its own incoming handle depends on the line's direction, so its
  // length is kept. Before an open move no line follows, and the node is treated as unattached.
  if (Smooth(i) && !OpenMove(n)) {
    if (!(opts & kMoveConstrain)) {
      d->d2 = Dist(R, H2(i));
      d->rule = 17;
      m = 16;
    } else {
      Q = H2(i);
      R = F(n);
      d->u = Unit0(Q, R);
      d->rule = 22;
      return done();
    }
  }
  R = F(n);
  if (Smooth(n) && Type(nn) == nCURVE && !OpenMove(n)) {
    d->d1 = Dist(R, H1(nn));
    d->next = n + 1;
    d->refreshLast += 1;
    // In a curve, line, curve sequence with both line ends smooth, handles at both ends depend on
    // the line and rule 21 applies. With only the far end smooth it is 19.
    d->rule = m == 0 ? 19 : 21;
    return done();
  }
  if (m == 16) return done();
  if (!(opts & kMoveNewCurve)) {
    if (!Smooth(i)) d->options &= uint16_t(~kMoveConstrain);
    d->rule = 11;
    return done();
  }
  // The end of a new curve: the direction the previous piece leaves its
  // start with; none for the first segment of a contour.
  if (i - 2 >= S)
    d->u = Type(i - 1) == nCURVE ? Unit0(F(i - 2), H1(i - 1)) : Unit0(F(i - 2), F(i - 1));
  else
    d->u = DP();
  d->rule = 34;
  done();
}

// Handles the handle leaving the segment's start point Q. The opposite handle is sought in the
// previous curve, or in the closing curve when that ends on the contour's start; without one, a
// smooth start after a line ties the handle to that line.
void Classifier::FirstHandle(int i) {
  const uint16_t opts = d->options;
  d->refreshFirst = i - 1;
  d->refreshLast = i;
  SP Q = d->q, R = d->r;
  int m = 0;
  bool toStep5 = true;
  if (Type(p) == nCURVE) {
    d->d1 = Dist(Q, H2(i - 1));
    d->prev = i - 1;
    d->refreshFirst = i - 2;
  } else if (Type(p) == nMOVE && Type(E) == nCURVE && F(E) == Q) {
    d->d1 = Dist(Q, H2(E));
    d->prev = E;
    d->extraRefresh1 = E;
    d->extraRefresh2 = E - 1;
    // Start and closing node share one position, so the smooth flag of either makes the joint
    // smooth.
    m = (Smooth(E) || Smooth(p)) ? 1 : 0;
    if (!(opts & kMoveConstrain)) {
      d->rule = m == 0 ? 1 : (opts & kMoveIndependent) ? 27 : 24;
      toStep5 = false;
    }
  }
  if (toStep5) {
    if (opts & kMoveConstrain) {
      R = H1(i);
      // The line runs from the node through the handle's present position, so the direction saved
      // is the one the handle already has.
      d->u = Unit0(Q, R);
      if (Type(p) == nCURVE && Smooth(p)) m = 1;
      d->rule = m ? 37 : 22;
    } else if (Type(p) != nCURVE) {
      if (!Smooth(p) || OpenMove(p)) {
        d->rule = 1;
      } else {
        const int j = Type(p) == nMOVE ? E : p - 1;
        R = F(j);
        // A line a few units long would give a crude angle, so the handle's own direction replaces
        // it. A line from (0, 0) to (100, 0) gives u = (1, 0), continuing it past the node.
        if (DegenerateLine(R, Q)) {
          R = H1(i);
          d->u = Unit0(Q, R);
        } else {
          d->u = Unit0(R, Q);
        }
        d->rule = 22;
      }
    } else {
      d->rule = !Smooth(p) ? 1 : (opts & kMoveIndependent) ? 27 : 24;
    }
  }
  d->q = Q;
  d->r = R;
}

// The counterpart of FirstHandle for the handle arriving at node i, with R as pivot. The opposite
// handle is the first one of the next curve, or that of S + 1 when the contour closes on this
// node.
void Classifier::SecondHandle(int i) {
  const uint16_t opts = d->options;
  d->refreshFirst = i - 1;
  d->refreshLast = i;
  SP Q = d->q;
  const SP R = d->r;
  SP Nx = F(n);
  int m = 0;
  bool toStep5 = true;
  if (Type(n) == nCURVE) {
    m = Smooth(i) ? 1 : 0;
    Nx = H1(n);
    d->d2 = Dist(R, Nx);
    d->next = i + 1;
    d->refreshLast = i + 1;
  } else if (Type(n) == nMOVE && Type(S + 1) == nCURVE && S + 1 <= E && F(S) == R) {
    Nx = H1(S + 1);
    d->d2 = Dist(R, Nx);
    d->next = S + 1;
    d->extraRefresh1 = S;
    d->extraRefresh2 = S + 1;
    m = (Smooth(i) || Smooth(S)) ? 1 : 0;
    if (!(opts & kMoveConstrain)) {
      d->rule = m == 0 ? 1 : (opts & kMoveIndependent) ? 28 : 23;
      toStep5 = false;
    }
  }
  if (toStep5) {
    if (opts & kMoveConstrain) {
      Q = H2(i);
      d->u = Unit0(Q, R);
      d->rule = m ? 38 : 22;
      // Q held the handle just long enough to compute u; the line's saved base must be the node.
      Q = R;
    } else if (Type(n) == nCURVE) {
      d->rule = !Smooth(i) ? 1 : (opts & kMoveIndependent) ? 28 : 23;
    } else if (!Smooth(i) || OpenMove(n)) {
      d->rule = 1;
    } else {
      if (DegenerateLine(Nx, R)) {
        Q = H2(i);
        d->u = Unit0(Q, R);
      } else {
        d->u = Unit0(Nx, R);
      }
      Q = R;
      d->rule = 22;
    }
  }
  d->q = Q;
  d->r = R;
}

// Sets the neighbour points and indices as defaults that the called methods then override, so it
// has to fill them before dispatching by node type. Neighbours is repeated because a segment grab
// may have passed on the segment's start node instead of its end.
void Classifier::NodeGrab(int i) {
  Neighbours(i);
  if (d->scaled) d->a = F(i);
  if (i == E && i < g->nodeCount - 1 && params && (params->options & 0x20)) d->extraRefresh1 = i + 1;
  d->q = F(p);
  d->r = F(i);
  d->prev = p;
  d->next = n;
  const int type = Type(i);
  if (type == nMOVE || type == nLINE || type == nOFF) {
    LineNode(i, d->options);
  } else if (type == nCURVE) {
    if (d->point == 0)
      CurvePoint(i);
    else if (d->point == 1)
      FirstHandle(i);
    else
      SecondHandle(i);
  } else {
    d->rule = 1;
  }
}

}  // namespace

void DeleteNodeDrag(GLYPH* g) {
  // Clearing the pointer makes a following MoveNodeTo return its position unchanged.
  if (!g || !g->drag) return;
  delete g->drag;
  g->drag = nullptr;
}

void MoveNode(GLYPH* g, DRAWPARAMS* params, int i, int k, double t, uint16_t options) {
  if (!g || i < 0 || i >= g->nodeCount) return;
  NODE* record = g->GetNode(i);
  const int layer = params ? params->layer : 0;
  // 1.0 is an exact marker for a node or handle grab, not a parameter on the segment.
  const bool segment = t != 1.0;
  // A point the node does not have, a segment parameter outside the
  // segment, or a blend is no move: a record left from an earlier move
  // must not go on driving the cursor.
  const bool valid = layer >= 0 && layer < g->layers &&
                     (segment ? (k == 0 || k == 3) && t > 0 && t < 1 : k >= 0 && k < record->PointCount());
  if (!valid) {
    DeleteNodeDrag(g);
    return;
  }
  const uint32_t grab = g->PointOnSegment(layer, nullptr, i, segment ? 0 : k, t);
  if (!g->drag) {
    g->drag = new NODE_DRAG();
    GLYPH::freeDragRecord = FreeRecord;
    GLYPH::renumberDragRecord = RenumberRecord;
  }
  // The record is reused but reset completely, so ranges, weights and flags of an earlier move
  // cannot leak into this one.
  NODE_DRAG* d = g->drag;
  *d = NODE_DRAG();
  const bool smoothIsSmooth = DRAWPARAMS::PreferencesOf(params).EditSmoothIsSmooth != 0;
  d->tolerance = smoothIsSmooth ? 0 : (options & kMoveWideNear) ? 2 : 1;
  d->options = options;
  d->g = SP::FromPacked(grab);
  d->glyph = g;
  d->layers = g->layers;
  d->layer = layer;
  g->BuildNodeIndex();

  Classifier c{g, d, params};
  c.Neighbours(i);
  int dragged = i;
  bool inside = false;
  if (segment) {
    const int type = record->Type();
    // Translating a segment needs no classification, so it returns early with the segment's two
    // end nodes recorded in prev and index.
    if (options & kMoveSegment) {
      d->node = record;
      d->index = i;
      d->rule = 29;
      d->scaled = 1;
      d->prev = c.p;
      d->grabKind = type == nCURVE ? 2 : 0;
      return;
    }
    // A grab this close to an end counts as a grab of that end node. The offset keeps the node
    // from jumping to the cursor: node (100, 50) grabbed at (97, 52) gives b = (3, -2).
    if (type == nCURVE && (t <= 0.07 || t >= 0.93)) {
      d->grabKind = 2;
      d->offsetMode = 1;
      if (t <= 0.07) dragged = i - 1;
      const SP f = c.F(dragged);
      d->b = SP(Saturate16(int32_t(f.x) - d->g.x), Saturate16(int32_t(f.y) - d->g.y));
      d->options &= uint16_t(~kMoveConstrain);
      k = 0;
    } else if (type == nCURVE) {
      d->curveGrab = 1;
      d->grabKind = 1;
      inside = true;
    } else {
      // The end nearer to the grab moves, and the point at t follows with a fraction of its shift,
      // which the scale makes up for. At t = 0.8 the scale is 1.25: a cursor shift of 8 moves the
      // end by 10 and the grabbed point by 8. Choosing the nearer end keeps the scale at 2 or
      // less. For a move node the segment is the closing line from E.
      const int j = type == nMOVE ? c.E : i - 1;
      if (t >= 0.5) {
        d->scale = 1 / t;
      } else {
        dragged = j;
        d->scale = 1 / (1 - t);
      }
      k = 0;
      d->scaled = 1;
      d->grabKind = 0;
      d->options &= uint16_t(~kMoveConstrain);
    }
  }
  // The range begins as the dragged node alone and must be set before classification, which widens
  // it.
  d->refreshFirst = d->refreshLast = dragged;
  d->node = g->GetNode(dragged);
  d->index = dragged;
  d->point = k;
  if (inside)
    c.CurveInside(i, t);
  else
    c.NodeGrab(dragged);
  // The refresh range may wrap through its contour's end.
  if (d->refreshFirst > d->refreshLast && d->refreshFirst >= 0 && d->refreshFirst < g->nodeCount) {
    // Dragging node 4 of a contour 4..9 can give the range 9 to 5; the bounds let it be read as
    // 9..9 followed by 4..5.
    d->refreshEnd = g->GetContourEnd(d->refreshFirst);
    d->refreshStart = g->GetContourStart(d->refreshFirst);
  }
}

// The TrueType data is cleared only once a record is found, so a call without a move under way
// leaves the glyph as it was.
uint32_t MoveNodeTo(GLYPH* g, DRAWPARAMS* params, uint32_t position) {
  if (!g || !g->drag) return position;
  g->ClearTrueTypeData();
  return g->drag->MoveTo(params, position);
}
