// Edits of single nodes and of the node selection: inserting and deleting
// nodes while keeping the shape and every node reference, curves to lines,
// the eraser, moving and transforming the selection, handles, and
// interpolating untouched nodes between moved ones. Every operation that has
// drawing parameters adds what it touches to their device rectangle.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "base/curve.h"
#include "base/curve_fitting.h"
#include "base/rounding.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/point_functions.h"

namespace {

using SP = __POINT<short, short>;

// Point 0 is the node's own position. In a curve node, point 1 is the handle leaving the previous
// node and point 2 the handle arriving at this one. l picks the layer and L is the glyph's layer
// count.
LONGPOINT P(const NODE* n, int p, int l, int L) { return {n->X(p, l, L), n->Y(p, l, L)}; }
void Set(NODE* n, int p, int l, int L, LONGPOINT v) { n->SetXY(p, l, L, v.x, v.y); }
LONGPOINT Lerp(LONGPOINT a, LONGPOINT b, double t) { return LONGPOINT::Add(a, LONGPOINT::Subtract(b, a).Scale(t)); }

bool SamePoint0(const NODE* a, const NODE* b, int L) {
  // Every layer has to coincide; a contour that closes exactly in one layer but not in another
  // counts as not closing on its start.
  for (int l = 0; l < L; ++l)
    if (P(a, 0, l, L) != P(b, 0, l, L)) return false;
  return true;
}

}  // namespace

namespace {

// Two curves (p0 -> node, node -> next) replaced by one, keeping the outer
// end points and, at smooth ends, the tangents; the moment fitter takes over
// when the sampled fit finds no single curve.
CURVE MergePair(CURVE a, const CURVE& b, bool keepStart, bool keepEnd) {
  CURVE merged;
  // The curve a is taken by value because the fallback merges b into it in place.
  if (MergeTwoCurves(a, b, &merged, keepStart, keepEnd)) return merged;
  a.Merge(b, keepStart, keepEnd);
  return a;
}

void AddNode(const GLYPH* g, DRAWPARAMS* params, int i) {
  // Indices outside the glyph are ignored, so callers pass i - 1 or i + 2 without checking them
  // first.
  if (params && i >= 0 && i < g->nodeCount) params->AddNodeToRect(g->GetNode(i), g->layers, 0);
}

// Replaces node i by a record of another type, keeping the node count.
void ReplaceNode(GLYPH* g, int i, const NODE* rec) {
  // The CONTOUR versions bypass GLYPH's own editing. The node count is the same afterwards, so
  // references to i and to later nodes need no renumbering.
  g->CONTOUR::DeleteNode(i);
  g->CONTOUR::InsertNode(rec, i);
}

void RemoveNode(GLYPH* g, DRAWPARAMS* params, int i) {
  // References are adjusted first, while index i still names the node being removed.
  g->RemoveNodeRefs(params, i, 1);
  g->CONTOUR::DeleteNode(i);
}

}  // namespace

// ---- Inserting -------------------------------------------------------------------

int GLYPH::InsertNode(DRAWPARAMS* params, int i, double t, int mode) {
  // Splits the segment that ends at node i, at t from 0 at its beginning to 1 at node i. For a
  // start node that segment is the line closing the contour. The result is the index of the new
  // on-curve node (the off-curve one in mode 3), -1 when no segment can be split, or i when a
  // quadratic segment needs no new node.
  if (i < 0 || i >= nodeCount) return -1;
  if (hints) hints->ClearReplaceTable();
  ClearTrueTypeData();
  const int L = layers;
  NODE* n = GetNode(i);
  const uint16_t sel = n->header & nSELECTED;
  const int type = n->Type();
  const int start = GetContourStart(i), end = GetContourEnd(i);
  NODE rec;
  int result = -1;
  auto insert = [&](int at, int refsFrom, int delta) {
    // References move before the record goes in, so those at refsFrom and above keep following
    // their old nodes.
    RenumberNodeRefs(refsFrom, delta);
    CONTOUR::InsertNode(&rec, at);
  };
  // The rectangle needs the outline both before and after the edit; the new nodes are added once
  // they are in place.
  AddNode(this, params, i);
  AddNode(this, params, i - 1);
  // Mode 3 puts an off-curve node on the straight line between the neighbouring points, whatever
  // the segment's type. With x going from 0 to 100 and t = 0.25 it lands at 25.
  if (mode == 3) {
    for (int k : {i + 2, i + 1, i - 1, i - 2}) AddNode(this, params, k);
    NODE::Init(&rec, L, static_cast<uint16_t>(sel | nOFF));
    if (type != nMOVE) {
      if (i == 0) return -1;
      const NODE* prev = GetNode(i - 1);
      for (int l = 0; l < L; ++l) Set(&rec, 0, l, L, Lerp(P(prev, 0, l, L), P(n, 0, l, L), t));
      insert(i, i, 1);
      result = i;
    } else {
      // The closing line runs from the contour's last node to its start, so the new node goes
      // behind the last one.
      const NODE* last = GetNode(end);
      for (int l = 0; l < L; ++l) Set(&rec, 0, l, L, Lerp(P(last, 0, l, L), P(n, 0, l, L), t));
      insert(end + 1, end + 1, 1);
      result = end + 1;
    }
    AddNode(this, params, result);
    return result;
  }
  switch (type) {
    case nLINE: {
      if (i == 0) return -1;
      const NODE* prev = GetNode(i - 1);
      NODE::Init(&rec, L, static_cast<uint16_t>(sel | nLINE));
      for (int l = 0; l < L; ++l) Set(&rec, 0, l, L, Lerp(P(prev, 0, l, L), P(n, 0, l, L), t));
      insert(i, i, 1);
      result = i;
      break;
    }
    case nCURVE: {
      if (i == 0) return -1;
      // A split leaves the same tangent on both sides of the cut, which is why the new node is
      // marked smooth.
      NODE::Init(&rec, L, static_cast<uint16_t>(sel | nCURVE | nSMOOTH));
      const NODE* prev = GetNode(i - 1);
      CURVE right[kMaxLayers];
      for (int l = 0; l < L; ++l) {
        const CURVE c(P(prev, 0, l, L), P(n, 1, l, L), P(n, 2, l, L), P(n, 0, l, L));
        const CURVE left = c.LeftPart(t);
        right[l] = c.RightPart(t);
        Set(&rec, 0, l, L, left.p3);
        Set(&rec, 1, l, L, left.p1);
        Set(&rec, 2, l, L, left.p2);
      }
      for (int l = 0; l < L; ++l) {
        // The new node takes the left half and the old node keeps its end point with the right
        // half's handles. The handles are set before the insertion because the old node then moves
        // to i + 1.
        Set(n, 1, l, L, right[l].p1);
        Set(n, 2, l, L, right[l].p2);
      }
      insert(i, i, 1);
      result = i;
      break;
    }
    case nOFF: {
      LONGPOINT q[kMaxLayers][3];
      for (int l = 0; l < L; ++l)
        if (!GetQuadraticSegment(q[l], i, l)) return i;
      // Close to the end of a quadratic segment the implied point between two off-curve nodes is
      // made a real node instead of cutting off a sliver. If the next node is not off-curve there
      // is no implied point, and nothing is inserted.
      if (t > 0.95) {
        if (i == nodeCount - 1 || GetNode(i + 1)->Type() != nOFF) return i;
        NODE::Init(&rec, L, static_cast<uint16_t>(sel | nLINE));
        for (int l = 0; l < L; ++l) Set(&rec, 0, l, L, q[l][2]);
        insert(i + 1, i + 1, 1);
        result = i + 1;
      } else if (t < 0.05) {
        // The same at the segment's beginning, where the implied point lies between the previous
        // off-curve node and this one.
        if (GetNode(i - 1)->Type() != nOFF) return i;
        NODE::Init(&rec, L, static_cast<uint16_t>(sel | nLINE));
        for (int l = 0; l < L; ++l) Set(&rec, 0, l, L, q[l][0]);
        insert(i, i, 1);
        result = i;
      } else {
        NODE on, off;
        NODE::Init(&on, L, static_cast<uint16_t>(sel | nLINE));
        NODE::Init(&off, L, static_cast<uint16_t>(sel | nOFF));
        for (int l = 0; l < L; ++l) {
          const SHORTSPLINE s(q[l][0], q[l][1], q[l][2]);
          const SHORTSPLINE a = s.LeftPart(t), b = s.RightPart(t);
          Set(&off, 0, l, L, a.p1);
          Set(&on, 0, l, L, a.p2);
          Set(n, 0, l, L, b.p1);
        }
        RenumberNodeRefs(i, 2);
        // Both records go in at i, the on-curve one first, so the order becomes new off-curve at
        // i, on-curve at i + 1 and the old node at i + 2.
        CONTOUR::InsertNode(&on, i);
        CONTOUR::InsertNode(&off, i);
        result = i + 1;
      }
      break;
    }
    case nMOVE: {
      if (i == nodeCount - 1 || end == i) return -1;
      const NODE* last = GetNode(end);
      if (t > 0.5) {
        // In the half nearer the start, the new node becomes the contour's start and the old start
        // a line node after it. The open bit has to be copied before the old header is
        // overwritten, which also drops the old start's selection.
        NODE::Init(&rec, L, static_cast<uint16_t>(sel | nMOVE | (n->header & nOPEN)));
        for (int l = 0; l < L; ++l) Set(&rec, 0, l, L, Lerp(P(last, 0, l, L), P(n, 0, l, L), t));
        n->header = nLINE;
        insert(i, i, 1);
        result = i;
      } else {
        NODE::Init(&rec, L, static_cast<uint16_t>(sel | nLINE));
        for (int l = 0; l < L; ++l) Set(&rec, 0, l, L, Lerp(P(last, 0, l, L), P(n, 0, l, L), t));
        insert(end + 1, end + 1, 1);
        result = end + 1;
      }
      break;
    }
    default:
      return -1;
  }
  (void)start;
  for (int k = result - 1; k <= result + 2; ++k) AddNode(this, params, k);
  UpdateHintReplaceFlags();
  return result;
}

// ---- Deleting --------------------------------------------------------------------

void GLYPH::DeleteNode(DRAWPARAMS* params, int i, int control) {
  // Deleting a node tries to keep the remaining shape, so it may remove the following node or only
  // move a point instead of removing node i. The node count can therefore stay the same, and
  // callers must not assume that it dropped.
  if (i < 0 || i >= nodeCount) return;
  if (hints) hints->ClearReplaceTable();
  ClearTrueTypeData();
  const int L = layers;
  const int start = GetContourStart(i), end = GetContourEnd(i);
  const int next = i == nodeCount - 1 ? 0 : i + 1;
  AddNode(this, params, i);
  AddNode(this, params, i - 1);
  AddNode(this, params, next);
  if (i == end) AddNode(this, params, start);
  NODE* n = GetNode(i);
  const bool closed = !(GetNode(start)->header & nOPEN);
  switch (n->Type()) {
    case nMOVE: {
      // A start node that is the last node has no contour behind it, so it simply goes, and no
      // node stays current.
      if (i == nodeCount - 1) {
        RemoveNode(this, params, i);
        currentNode = -1;
        break;
      }
      NODE* nx = GetNode(i + 1);
      const int nt = nx->Type();
      if (nt == nMOVE) {
        RemoveNode(this, params, i);
      } else if (nt == nLINE || nt == nOFF) {
        // The next node becomes the start by taking over the whole header, with its type, open bit
        // and selection. The header is saved first because the removal discards its record.
        const uint16_t header = n->header;
        RemoveNode(this, params, i);
        NODE* m = GetNode(i);
        m->header = header;
      } else if (nt == nCURVE) {
        NODE* e = GetNode(end);
        const bool endsOnStart = SamePoint0(e, n, L);
        // When a closed contour's last curve ends on the start, the last and first curves are
        // merged into one. With start 0 and curves 1, 2 and 3, deleting 0 moves the start to the
        // end of curve 1, curve 3 then runs from node 2 to that point, and node 1 is removed.
        if (closed && i + 1 != end && e->Type() == nCURVE && endsOnStart) {
          const NODE* before = GetNode(end - 1);
          const bool keepStart = (before->header & nALIGNMASK) != 0, keepEnd = (nx->header & nALIGNMASK) != 0;
          for (int l = 0; l < L; ++l) {
            const CURVE b(P(n, 0, l, L), P(nx, 1, l, L), P(nx, 2, l, L), P(nx, 0, l, L));
            const CURVE a = MergePair(CURVE(P(before, 0, l, L), P(e, 1, l, L), P(e, 2, l, L), P(e, 0, l, L)), b,
                                      keepStart, keepEnd);
            Set(e, 0, l, L, b.p3);
            Set(e, 1, l, L, a.p1);
            Set(e, 2, l, L, a.p2);
            Set(n, 0, l, L, b.p3);
          }
          RemoveNode(this, params, i + 1);
        } else if (!closed || endsOnStart) {
          for (int l = 0; l < L; ++l) Set(n, 0, l, L, P(nx, 0, l, L));
          // The first curve is dropped and the start takes its end point. The mask clears 0x7400,
          // which includes the two bits that ToggleNodeAlignment flips.
          n->header &= 0x8BFF;
          RemoveNode(this, params, i + 1);
        } else {
          // The last node lies apart from the start, so the start moves onto it. The closing line
          // shrinks to nothing and the first curve now begins there.
          for (int l = 0; l < L; ++l) Set(n, 0, l, L, P(e, 0, l, L));
        }
      }
      break;
    }
    case nCURVE: {
      // Deleting a handle keeps the node and straightens its curve.
      if (control) {
        CurveToLine(params, &i);
        return;
      }
      NODE* p = GetNode(i - 1);
      if (i == end) {
        NODE* m = GetNode(start);
        // A last curve that stops short of the start is stretched to reach it, which swallows the
        // closing line. Otherwise the node is removed and the new last node loses its alignment
        // bits.
        if (closed && !SamePoint0(n, m, L)) {
          for (int l = 0; l < L; ++l) Set(n, 0, l, L, P(m, 0, l, L));
        } else {
          RemoveNode(this, params, i);
          GetNode(i - 1)->header &= 0x8FFF;
        }
        break;
      }
      NODE* nx = GetNode(i + 1);
      if (nx->Type() == nLINE) {
        // The curve takes over the line's end point while its handles stay put, and the line's
        // node is the one removed.
        for (int l = 0; l < L; ++l) Set(n, 0, l, L, P(nx, 0, l, L));
        n->header &= 0x8FFF;
        nx->header &= static_cast<uint16_t>(~nSELECTED);
        RemoveNode(this, params, i + 1);
      } else if (nx->Type() == nCURVE) {
        const bool keepStart = (p->header & nALIGNMASK) != 0, keepEnd = (nx->header & nALIGNMASK) != 0;
        // The merged curve is stored in the following node, so references to node i are dropped
        // first, the node pointers are looked up again, and record i is deleted only after its
        // points have been read.
        RemoveNodeRefs(params, i, 1);
        p = GetNode(i - 1);
        n = GetNode(i);
        nx = GetNode(i + 1);
        for (int l = 0; l < L; ++l) {
          const CURVE b(P(n, 0, l, L), P(nx, 1, l, L), P(nx, 2, l, L), P(nx, 0, l, L));
          const CURVE a =
              MergePair(CURVE(P(p, 0, l, L), P(n, 1, l, L), P(n, 2, l, L), P(n, 0, l, L)), b, keepStart, keepEnd);
          Set(nx, 1, l, L, a.p1);
          Set(nx, 2, l, L, a.p2);
        }
        CONTOUR::DeleteNode(i);
      }
      break;
    }
    case nOFF:
      // Implied points between off-curve nodes depend on their neighbours, so the change can reach
      // two nodes to each side.
      for (int k : {i + 1, i + 2, i - 1, i - 2}) AddNode(this, params, k);
      RemoveNode(this, params, i);
      break;
    case nLINE: {
      // Removing this line would leave an off-curve node directly before a curve, so the call is
      // refused. For the glyph's last node, next has wrapped to node 0.
      if (i > 0 && GetNode(i - 1)->Type() == nOFF && GetNode(next)->Type() == nCURVE) return;
      if (i != nodeCount - 1) AddNode(this, params, i + 1);
      RemoveNode(this, params, i);
      break;
    }
    default:
      return;
  }
  UpdateHintReplaceFlags();
}

int GLYPH::CurveToLine(DRAWPARAMS* params, int* pi) {
  if (!pi) return 0;
  int i = *pi;
  // Node 0 has no previous node to draw a line from. On success pi names the node that took the
  // curve's place, except where the last curve is simply removed.
  if (i <= 0 || i >= nodeCount) return 0;
  NODE* n = GetNode(i);
  if (n->Type() != nCURVE) return 0;
  ClearTrueTypeCaches();
  const int L = layers;
  GetNode(i - 1)->header &= 0x8FFF;
  AddNode(this, params, i - 1);
  AddNode(this, params, i);
  const int start = GetContourStart(i), end = GetContourEnd(i);
  const NODE* m = GetNode(start);
  const bool closed = !(m->header & nOPEN);
  const NODE* e = GetNode(end);
  const uint16_t sel = n->header & nSELECTED;
  NODE rec;
  // In the first curve of a closed contour whose last curve ends on the start, the curve's node
  // becomes the new start and the old start goes. The line is then the contour's implicit closing
  // line, and the index drops by one.
  if (closed && i == start + 1 && end != i && e->Type() == nCURVE && SamePoint0(e, m, L)) {
    NODE::Init(&rec, L, static_cast<uint16_t>(sel | nMOVE));
    for (int l = 0; l < L; ++l) Set(&rec, 0, l, L, P(n, 0, l, L));
    ReplaceNode(this, i, &rec);
    RemoveNode(this, params, start);
    *pi = i - 1;
  } else if (closed && i == end && SamePoint0(n, m, L)) {
    // The contour closes with a line by itself, so a last curve that ended on the start needs no
    // node of its own.
    RemoveNode(this, params, i);
  } else {
    NODE::Init(&rec, L, static_cast<uint16_t>(sel | nLINE));
    for (int l = 0; l < L; ++l) Set(&rec, 0, l, L, P(n, 0, l, L));
    ReplaceNode(this, i, &rec);
  }
  return 1;
}

void GLYPH::DeleteNodesInRect(DRAWPARAMS* params, const __RECT<short>& r) {
  // The nodes are tested in device coordinates, which only params can provide.
  if (!params) return;
  if (hints) hints->BeginChange(this);
  uint32_t pts[3 * kMaxLayers];
  for (int i = 0; i < nodeCount;) {
    const int before = nodeCount;
    const NODE* n = GetNode(i);
    params->NodeToDevice(n, pts, layers, 0);
    const int type = n->Type();
    auto inside = [&](int p) { return r.Contains(SP::FromPacked(pts[p])); };
    if (type == nMOVE || type == nLINE || type == nOFF) {
      if (inside(0)) DeleteNode(params, i, 0);
    } else if (type == nCURVE) {
      // Handles can be hit only with option bit 2 or next to the current node. Point 1 belongs to
      // the previous node, so it also counts when that one is current.
      const bool all = (params->options & 2) != 0;
      const bool first = all || currentNode == i - 1 || (currentNode == i && handle == 3);
      const bool second = all || currentNode == i;
      if (first && inside(1))
        DeleteNode(params, i, 1);
      else if (second && inside(2))
        DeleteNode(params, i, 2);
      else if (inside(0))
        DeleteNode(params, i, 0);
    }
    // After a removal the next node slides into index i and has to be tested there. If the count
    // did not drop, moving on keeps the loop from visiting the same node forever.
    if (nodeCount >= before) ++i;
  }
  if (hints) hints->EndChange(this);
}

// ---- Rectangles --------------------------------------------------------------------

__RECT<short> GLYPH::SelectedNodesDeviceBox(DRAWPARAMS* params) const {
  // The box is built in params itself, so params must not be null and its earlier rectangle is
  // lost.
  params->EmptyRect();
  uint32_t pts[3 * kMaxLayers];
  for (int i = 0; i < nodeCount; ++i) {
    const NODE* n = GetNode(i);
    if (!n->IsSelected()) continue;
    if (n->Type() != nCURVE) {
      params->AddNodeToRect(n, layers, 0);
      continue;
    }
    params->NodeToDevice(n, pts, layers, 0);
    params->AddPointToRect(pts[0]);
    // A curve's handles count only when both of its ends are selected.
    if (i > 0 && GetNode(i - 1)->IsSelected()) {
      params->AddPointToRect(pts[1]);
      params->AddPointToRect(pts[2]);
    }
  }
  return params->bounds;
}

void GLYPH::AddNodeRangeToRect(DRAWPARAMS* params, int first, int last) const {
  if (!params || first < 0 || last < 0 || first >= nodeCount || last >= nodeCount) return;
  if (first <= last) {
    for (int i = first; i <= last; ++i) params->AddNodeToRect(GetNode(i), layers, 0);
    return;
  }
  // When first is greater than last, the range wraps round the contour. In a contour of nodes 4 to
  // 9, the range 8 to 5 adds 4 to 5 and then 8 to 9.
  AddNodeRangeToRect(params, GetContourStart(last), last);
  AddNodeRangeToRect(params, first, GetContourEnd(first));
}

// ---- Interpolation -------------------------------------------------------------------

void GLYPH::InterpolatePoint(LONGPOINT a, LONGPOINT b, LONGPOINT na, LONGPOINT nb, LONGPOINT p, LONGPOINT* out) {
  // Works on each axis separately, where a and b are the old reference positions, na and nb the
  // new ones. If 0 and 100 move to 10 and 130, a point at 50 goes to 70, one at 120 moves with b
  // to 150, and one at -20 moves with a to -10.
  const int32_t A[2] = {a.x, a.y}, B[2] = {b.x, b.y}, NA[2] = {na.x, na.y}, NB[2] = {nb.x, nb.y}, Pp[2] = {p.x, p.y};
  int32_t R[2];
  for (int k = 0; k < 2; ++k) {
    const int o = 1 - k;
    const int32_t da = NA[k] - A[k], db = NB[k] - B[k];
    if (A[k] == B[k]) {
      // No extent on this axis: take the ratio along the other one.
      double r = 0;
      // If the references coincide on both axes, r stays 0 and the point moves with a.
      if (A[o] != B[o]) r = std::clamp(double(Pp[o] - A[o]) / (B[o] - A[o]), 0.0, 1.0);
      R[k] = Pp[k] + RoundToLong(da + (db - da) * r);
    } else if ((Pp[k] - A[k]) * int64_t(Pp[k] - B[k]) <= 0) {
      const double r = double(Pp[k] - A[k]) / (B[k] - A[k]);
      R[k] = RoundToLong(NA[k] + (NB[k] - NA[k]) * r);
    } else {
      const bool beyondB = A[k] < B[k] ? Pp[k] > B[k] : Pp[k] < B[k];
      R[k] = Pp[k] + (beyondB ? db : da);
    }
  }
  *out = {R[0], R[1]};
}

void GLYPH::InterpolateNodeRange(int first, int last, const int32_t a[2], const int32_t b[2], int layer,
                                 const GLYPH* before) {
  // a and b each hold a node index and that node's new position as a packed point. Old positions
  // come from before, so earlier writes to this glyph do not affect the result.
  if (!before || a[0] < 0 || b[0] < 0 || a[0] >= before->nodeCount || b[0] >= before->nodeCount) return;
  const int L = layers;
  const LONGPOINT oa = P(before->GetNode(a[0]), 0, layer, L), ob = P(before->GetNode(b[0]), 0, layer, L);
  const LONGPOINT na(PackedX(uint32_t(a[1])), PackedY(uint32_t(a[1]))),
      nb(PackedX(uint32_t(b[1])), PackedY(uint32_t(b[1])));
  for (int i = first; i <= last && i < nodeCount; ++i) {
    const NODE* old = before->GetNode(i);
    NODE* n = GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p) {
      LONGPOINT out;
      InterpolatePoint(oa, ob, na, nb, P(old, p, layer, L), &out);
      Set(n, p, layer, L, out);
    }
  }
}

int GLYPH::InterpolateNodes(const int32_t (*pairs)[2], int count, int layer, const GLYPH* before) {
  if (!pairs) return 0;
  if (count == 0) return 1;
  if (!before || before->nodeCount != nodeCount || layer < 0 || layer >= layers) return 0;
  std::vector<std::array<int32_t, 2>> list;
  for (int k = 0; k < count; ++k)
    if (pairs[k][0] >= 0 && pairs[k][0] < nodeCount) list.push_back({pairs[k][0], pairs[k][1]});
  // Sorting by node index makes the pairs of one contour adjacent, which the grouping below
  // depends on.
  std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x[0] < y[0]; });
  const int L = layers;
  auto delta = [&](const std::array<int32_t, 2>& pr) {
    const NODE* o = before->GetNode(pr[0]);
    return PackShortPoint(PackedX(uint32_t(pr[1])) - o->X(0, layer, L), PackedY(uint32_t(pr[1])) - o->Y(0, layer, L));
  };
  // A single reference leaves nothing to interpolate between, so its displacement is applied as a
  // plain shift.
  if (list.size() == 1) return ShiftNodes(layer, delta(list[0]), 0, -1);
  size_t k = 0;
  while (k < list.size()) {
    // Pairs k to m - 1 lie in the contour s to e; a contour without pairs is not visited.
    const int s = GetContourStart(list[k][0]), e = GetContourEnd(list[k][0]);
    size_t m = k;
    while (m < list.size() && list[m][0] <= e) ++m;
    if (m - k == 1) {
      ShiftNodes(layer, delta(list[k]), s, e);
    } else {
      const auto& firstRef = list[k];
      const auto& lastRef = list[m - 1];
      // The stretch across the contour's start lies between the last and the first reference. In a
      // contour 0 to 7 with pairs at 2 and 5, nodes 0 to 2 and 6 to 7 use 5 and 2, and nodes 3 to
      // 5 use 2 and 5.
      InterpolateNodeRange(s, firstRef[0], lastRef.data(), firstRef.data(), layer, before);
      for (size_t j = k; j + 1 < m; ++j)
        InterpolateNodeRange(list[j][0] + 1, list[j + 1][0], list[j].data(), list[j + 1].data(), layer, before);
      InterpolateNodeRange(lastRef[0] + 1, e, lastRef.data(), firstRef.data(), layer, before);
    }
    k = m;
  }
  return count;
}

void GLYPH::CollectLayerPoints(int layer, const WEIGHTVECTOR* weights, EXARRAY<uint32_t>* out) const {
  out->count = 0;
  uint32_t pts[3 * kMaxLayers];
  for (int i = 0; i < nodeCount; ++i) {
    NODE::GetLayerPoints(GetNode(i), pts, layers, layer, weights);
    // One record of three packed points per node.
    out->Append(pts, out->itemsPerRecord >= 3 ? 1 : 3);
  }
}

// ---- Selection edits -------------------------------------------------------------------

int GLYPH::DuplicateNode(DRAWPARAMS* params, int i) {
  if (i < 0 || i >= nodeCount) return -1;
  if (params) params->EmptyRect();
  NODE rec;
  // The copy is a line node whatever the original's type, so it adds a segment of zero length.
  NODE::Init(&rec, layers, nLINE);
  const NODE* n = GetNode(i);
  for (int l = 0; l < layers; ++l) rec.SetPoint(0, l, layers, n->GetPoint(0, l, layers));
  RenumberNodeRefs(i, 1);
  CONTOUR::InsertNode(&rec, i + 1);
  AddNode(this, params, i);
  AddNode(this, params, i + 1);
  return i + 1;
}

void GLYPH::ApplyToSelectedNodes(DRAWPARAMS* params, PointFunction f, const double* fp, uint32_t ref, bool all) {
  // A negative layer edits nothing, and without params layer 0 is edited.
  if (params && params->layer < 0) return;
  const int layer = params ? std::min(params->layer, layers - 1) : 0;
  if (params) params->EmptyRect();
  const int L = layers;
  auto go = [&](NODE* n, int p) { n->SetPoint(p, layer, L, f(n->GetPoint(p, layer, L), fp, ref)); };
  for (int i = 0; i < nodeCount; ++i) {
    NODE* n = GetNode(i);
    if (!all && !n->IsSelected()) continue;
    AddNode(this, params, i);
    go(n, 0);
    // Each handle follows the node it is attached to: point 2 moves with its own node and point 1
    // of the next curve with this one. No point is therefore transformed twice, even when
    // neighbouring nodes are both selected.
    if (n->Type() == nCURVE) go(n, 2);
    if (i + 1 < nodeCount && GetNode(i + 1)->Type() == nCURVE && GetNode(i + 1)->Type() != nMOVE) {
      AddNode(this, params, i + 1);
      go(GetNode(i + 1), 1);
      AddNode(this, params, i + 1);
    }
    AddNode(this, params, i);
  }
}

void GLYPH::OffsetSelectedNodes(DRAWPARAMS* params, uint32_t offset) {
  // The slot that holds the reference point for the other transformations carries the offset here.
  ApplyToSelectedNodes(params, OffsetPointCallback, nullptr, offset, false);
}

void GLYPH::ScaleSelectedNodes(DRAWPARAMS* params, double sx, double sy, uint32_t ref) {
  const double p[2] = {sx, sy};
  ApplyToSelectedNodes(params, ScalePointCallback, p, ref, false);
}

void GLYPH::RotateSelectedNodes(DRAWPARAMS* params, double sine, double cosine, uint32_t ref) {
  const double p[2] = {sine, cosine};
  ApplyToSelectedNodes(params, RotatePointCallback, p, ref, false);
}

void GLYPH::SkewSelectedNodes(DRAWPARAMS* params, double kx, double ky, uint32_t ref) {
  const double p[2] = {kx, ky};
  ApplyToSelectedNodes(params, SkewPointCallback, p, ref, false);
}

void GLYPH::MoveSelectedNodes(DRAWPARAMS* params, uint32_t offset, int moveFlags) {
  if (params && params->layer < 0) return;
  const int layer = params ? std::min(params->layer, layers - 1) : 0;
  if (params) params->EmptyRect();
  const int L = layers;
  const SP d = SP::FromPacked(offset);
  auto move = [&](NODE* n, int p) {
    n->SetPoint(p, layer, L, SP::Add(SP::FromPacked(n->GetPoint(p, layer, L)), d).Get());
  };
  for (int i = 0; i < nodeCount; ++i) {
    NODE* n = GetNode(i);
    if (!n->IsSelected()) continue;
    AddNode(this, params, i);
    const bool smooth = (n->header & nALIGNMASK) != 0;
    // If the previous node stays, only this end of the curve moves. moveFlags bit 1 then leaves
    // the handle behind, unless the node is aligned and the handle has to follow.
    if (n->Type() == nCURVE && !(i > 0 && GetNode(i - 1)->IsSelected())) {
      move(n, 0);
      if (!(moveFlags & 1) || smooth) move(n, 2);
    } else {
      for (int p = 0; p < n->PointCount(); ++p) move(n, p);
    }
    if (i + 1 < nodeCount) {
      NODE* nx = GetNode(i + 1);
      // A selected next curve is skipped because its own turn moves all its points, and doing it
      // here as well would move the handle twice.
      if (nx->Type() == nCURVE && !nx->IsSelected() && (!(moveFlags & 1) || smooth)) {
        AddNode(this, params, i + 1);
        move(nx, 1);
        AddNode(this, params, i + 1);
      }
    }
    AddNode(this, params, i);
  }
}

int GLYPH::ToggleNodeAlignment(DRAWPARAMS* params, int i, int flag) {
  if (i < 0 || i >= nodeCount) return 0;
  NODE* n = GetNode(i);
  const int end = GetContourEnd(i);
  const NODE* nx = i + 1 <= end ? GetNode(i + 1) : nullptr;
  AddNode(this, params, i);
  // Alignment matters where a curve meets the node; flag picks the bit. With flag 0, a straight
  // node beside an off-curve one can toggle too. The result is 1 even when no bit changes.
  if (n->Type() == nCURVE || (nx && nx->Type() == nCURVE)) {
    n->header ^= flag ? 0x2000 : 0x1000;
  } else if (!flag) {
    const bool offBefore = n->Type() == nLINE && i > 0 && GetNode(i - 1)->Type() == nOFF;
    const bool offAfter = nx && nx->Type() == nOFF;
    if (offBefore || offAfter) n->header ^= 0x1000;
  }
  return 1;
}

int GLYPH::MakeCircularHandles(DRAWPARAMS* params, int i) {
  if (i <= 0 || i >= nodeCount || GetNode(i)->Type() != nCURVE) return 0;
  const int L = layers;
  const int layer = params ? params->layer : 0;
  int changed = 0;
  for (int l = 0; l < L; ++l) {
    // A negative layer means every layer, otherwise only the chosen one is changed.
    if (layer >= 0 && l != layer) continue;
    NODE* n = GetNode(i);
    const NODE* prev = GetNode(i - 1);
    CURVE c(P(prev, 0, l, L), P(n, 1, l, L), P(n, 2, l, L), P(n, 0, l, L));
    if (!c.MakeCircular()) continue;
    AddNode(this, params, i);
    Set(n, 1, l, L, c.p1);
    Set(n, 2, l, L, c.p2);
    AddNode(this, params, i);
    changed = 1;
  }
  return changed;
}

void GLYPH::UnselectContour(DRAWPARAMS* params, int i) {
  if (i < 0 || i >= nodeCount) return;
  for (int k = GetContourStart(i); k <= GetContourEnd(i); ++k) {
    GetNode(k)->header &= static_cast<uint16_t>(~nSELECTED);
    AddNode(this, params, k);
  }
}

void GLYPH::ToggleContourSelection(DRAWPARAMS* params, int i) {
  if (i < 0 || i >= nodeCount) return;
  for (int k = GetContourStart(i); k <= GetContourEnd(i); ++k) {
    // Each node is flipped on its own, so a partly selected contour becomes its opposite and not
    // uniformly selected.
    GetNode(k)->header ^= nSELECTED;
    AddNode(this, params, k);
  }
}

int GLYPH::SetHandle(DRAWPARAMS* params, int i, int kind, bool force) {
  if (nodeCount == 0) return 0;
  i = std::min(i, nodeCount - 1);
  if (i == currentNode && kind == handle && !force) return 0;
  auto addAround = [&](int k, int handleKind) {
    if (k < 0 || k >= nodeCount) return;
    const int s = GetContourStart(k), e = GetContourEnd(k);
    AddNode(this, params, k);
    // The start's predecessor is the contour's last node, and the last node's successor is the
    // start.
    AddNode(this, params, GetNode(k)->Type() == nMOVE ? e : k - 1);
    AddNode(this, params, k + 1 <= e ? k + 1 : s);
    // When the contour's end meets its start, the handle leaving that point is stored in the node
    // after the start.
    if (handleKind == 2 && k == e && EndMeetsStart(-1, k, nullptr)) AddNode(this, params, s + 1);
  };
  if (currentNode >= 0) {
    // An outdated current node is only reset, and the call ends with 0 before the new one is set.
    if (currentNode >= nodeCount || (GetNode(currentNode)->Type() != nMOVE && currentNode == 0)) {
      currentNode = -1;
      return 0;
    }
    // The surroundings of the old node are added as well as the new ones, so that its handles get
    // redrawn.
    addAround(currentNode, handle);
  }
  currentNode = i;
  handle = static_cast<uint16_t>(kind);
  addAround(i, kind);
  return 1;
}

int GLYPH::RetractHandles(DRAWPARAMS* params, int i, int retractFlags, int apply) {
  if (i < 0 || i >= nodeCount) return 0;
  const int L = layers;
  const int layer = params ? params->layer : 0;
  NODE* n = GetNode(i);
  // The handle leaving node i is stored in the next node, so retractFlags bit 2 has an effect only
  // when that node is a curve.
  NODE* nx = i + 1 < nodeCount && GetNode(i + 1)->Type() == nCURVE ? GetNode(i + 1) : nullptr;
  int changed = 0;
  for (int l = 0; l < L; ++l) {
    if (layer >= 0 && l != layer) continue;
    if ((retractFlags & 1) && n->Type() == nCURVE && P(n, 2, l, L) != P(n, 0, l, L)) {
      changed = 1;
      if (apply) Set(n, 2, l, L, P(n, 0, l, L));
    }
    if ((retractFlags & 2) && nx && P(nx, 1, l, L) != P(n, 0, l, L)) {
      changed = 1;
      if (apply) Set(nx, 1, l, L, P(n, 0, l, L));
    }
  }
  // With apply 0 the call only reports whether a handle could be retracted and changes nothing.
  if (!apply || !changed) return changed;
  AddNode(this, params, i);
  AddNode(this, params, i + 1);
  // A retracted handle has no direction left to align with, so the alignment bits are cleared.
  n->header &= static_cast<uint16_t>(~nALIGNMASK);
  if (nx) StraightenCurve(i + 1);
  if (n->Type() == nCURVE) StraightenCurve(i);
  return changed;
}
