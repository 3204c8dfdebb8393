// Pulling a handle out of a corner node: the side of the node that the drag
// points along becomes a curve with retracted handles (when it is a line),
// and the drag of that curve's handle at the node begins.
#include "geometry/contours/segment_conversion.h"
#include "geometry/editing/node_drag.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

namespace {

using DP = __POINT<double, double>;

struct Side {
  bool usable = false;
  DP dir;
};

}  // namespace

int PullHandle(GLYPH* g, DRAWPARAMS* params, int i, double a, double b) {
  if (!g || i < 0 || i >= g->nodeCount) return 0;
  const int L = g->layers;
  const int layer = params && params->layer >= 0 && params->layer < L ? params->layer : 0;
  auto pt = [&](int j, int k) {
    const NODE* n = g->GetNode(j);
    return LONGPOINT(n->X(k, layer, L), n->Y(k, layer, L));
  };
  auto type = [&](int j) { return g->GetNode(j)->Type(); };
  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  if (s == e) return 0;
  const LONGPOINT P = pt(i, 0);
  auto towards = [&](LONGPOINT q) { return DP(double(q.x) - P.x, double(q.y) - P.y).Normalize(); };
  const bool open = (g->GetNode(s)->header & nOPEN) != 0;

  // The segment that starts at P, reached through node j ending it; a
  // usable curve leaves P with a retracted first handle.
  Side out;
  bool wrapping = false;
  auto outgoing = [&](int j, bool toEnd) {
    if (type(j) == nLINE) {
      out = {true, towards(pt(j, 0))};
    } else if (type(j) == nCURVE) {
      if (pt(j, 1) == P) out = {true, towards(toEnd ? pt(j, 0) : pt(j, 2))};
    } else {
      return false;
    }
    return true;
  };
  if (i != e) {
    if (!outgoing(i + 1, false)) return 0;
  } else if (!open) {
    if (type(i) == nCURVE && P == pt(s, 0)) {
      wrapping = true;
      if (s + 1 <= e && !outgoing(s + 1, true)) return 0;
    } else {
      out = {true, towards(pt(s, 0))};
    }
  }

  // The segment that ends at P.
  Side in;
  bool closingCurve = false;
  if (type(i) != nMOVE) {
    if (type(i) == nLINE)
      in = {true, towards(pt(i - 1, 0))};
    else if (type(i) == nCURVE)
      in = {pt(i, 2) == P, towards(pt(i, 1))};
    else
      return 0;
  } else if (!open) {
    if (type(e) == nCURVE && pt(e, 0) == P) {
      // The contour's last curve ends on the start point: its second
      // handle is the one to pull when it lies on P.
      closingCurve = true;
      const LONGPOINT h1 = pt(e, 1);
      in = {pt(e, 2) == P, towards(h1 == P && e > s ? pt(e - 1, 0) : h1)};
    } else {
      in = {true, towards(pt(e, 0))};
    }
  }

  const DP d(a, b);
  const double so = out.dir.x * d.x + out.dir.y * d.y, si = in.dir.x * d.x + in.dir.y * d.y;
  const bool chooseOut = out.usable && so > 0 && (!in.usable || si <= 0 || so > si);
  if (!chooseOut && !(in.usable && si > 0)) return 0;

  auto clearAlignment = [&](int j) { g->GetNode(j)->header &= uint16_t(~nALIGNMASK); };
  if (chooseOut) {
    int j, corner = i;
    if (i != e) {
      j = i + 1;
      if (type(j) == nLINE && !SegmentToCurve(g, params, &j, 1)) return 0;
    } else if (wrapping) {
      j = s + 1;
      if (type(j) == nLINE && !SegmentToCurve(g, params, &j, 1)) return 0;
    } else {
      // The closing line: the new closing curve follows the corner node,
      // which the conversion may have moved down by one.
      j = s;
      if (!SegmentToCurve(g, params, &j, 1)) return 0;
      corner = j - 1;
    }
    clearAlignment(corner);
    MoveNode(g, params, j, 1, 1.0, 0);
    return 1;
  }
  if (closingCurve) {
    MoveNode(g, params, e, 2, 1.0, 0);
    return 1;
  }
  int j = i;
  if (type(i) == nLINE || type(i) == nMOVE) {
    if (!SegmentToCurve(g, params, &j, 1)) return 0;
  }
  clearAlignment(j);
  MoveNode(g, params, j, 2, 1.0, 0);
  return 1;
}
