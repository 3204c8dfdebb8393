/*
 * Edits the nodes of one glyph, fits its background image and picks a contour by distance.
 * Smoothing writes handle positions itself through LayerPoints, which also widens the parameters'
 * rectangle. The other node edits work out a target and hand it over as a MoveNode call naming
 * node and point, followed by MoveNodeTo with the packed position. The passes that may move many
 * nodes finish with one DeleteNodeDrag. The layer comes from the parameters, so the code that
 * works in a different layer changes that field for the time being and puts it back.
 */
#include "geometry/editing/node_operations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/rounding.h"
#include "geometry/editing/node_drag.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/flattener.h"
#include "model/glyph/glyph.h"

namespace {

using DP = __POINT<double, double>;

DP D(LONGPOINT p) { return {double(p.x), double(p.y)}; }
LONGPOINT Rnd(DP w) { return {RoundToLong(w.x), RoundToLong(w.y)}; }

// One layer's points of a glyph, read and written.
struct LayerPoints {
  GLYPH* g;
  int layer;
  // May be null for reading alone; Touch then does nothing.
  DRAWPARAMS* params;

  NODE* Node(int j) const { return g->GetNode(j); }
  int Type(int j) const { return Node(j)->Type(); }
  LONGPOINT Get(int j, int k) const { return {Node(j)->X(k, layer, g->layers), Node(j)->Y(k, layer, g->layers)}; }
  void Put(int j, int k, LONGPOINT p) {
    // The node is added to the rectangle before and after the write, so that the rectangle covers
    // the old shape as well as the new one.
    Touch(j);
    Node(j)->SetXY(k, layer, g->layers, Saturate16(p.x), Saturate16(p.y));
    Touch(j);
  }
  void Touch(int j) const {
    if (params) params->AddNodeToRect(Node(j), g->layers, 0);
  }
};

double Length(LONGPOINT a, LONGPOINT b) { return D(LONGPOINT::Subtract(a, b)).Length(); }

// A line that gives a direction: longer than 3 units, or exactly
// horizontal or vertical.
bool UsableLine(LONGPOINT a, LONGPOINT b) { return Length(a, b) > 3 || ((a.x == b.x) != (a.y == b.y)); }

// Aligns the incoming handle (node jin, point kin) and the outgoing one
// (jout, kout) around X.
void AlignHandles(LayerPoints& lp, LONGPOINT X, int jin, int kin, int jout, int kout, int axis, int node) {
  // Both handles are read before either is written. Each keeps its own length, up to rounding, and
  // just its angle changes.
  const LONGPOINT cin = lp.Get(jin, kin), cout = lp.Get(jout, kout);
  const DP a = D(LONGPOINT::Subtract(X, cin)).Normalize(), b = D(LONGPOINT::Subtract(cout, X)).Normalize();
  const double din = Length(X, cin), dout = Length(cout, X);
  if (axis) {
    // The axis with the larger summed share wins, vertical on a tie, and the handle lying closer
    // to that axis gives the sign. With a = (0.8, 0.6) and b = (0.9, 0.44) the sums are 1.7 and
    // 1.04, so both handles follow (1, 0).
    const bool horizontal = std::fabs(a.x) + std::fabs(b.x) > std::fabs(a.y) + std::fabs(b.y);
    const double ca = horizontal ? a.x : a.y, cb = horizontal ? b.x : b.y;
    const double sign = (std::fabs(ca) >= std::fabs(cb) ? ca : cb) < 0 ? -1 : 1;
    const DP dir = horizontal ? DP(sign, 0) : DP(0, sign);
    lp.Put(jout, kout, LONGPOINT::Add(X, Rnd(dir * dout)));
    lp.Put(jin, kin, LONGPOINT::Subtract(X, Rnd(dir * din)));
    // The bit goes to the node the command was called for, which for a move node is not the owner
    // of the incoming handle.
    lp.Node(node)->header |= 0x2000;
    return;
  }
  // The limit of 0.7 is about 45 degrees: with a = (0, 1) and b = (0.6, 0.8) the outgoing handle
  // becomes vertical. A handle further off the axis is left to the averaging below.
  if ((a.x == 0 && std::fabs(b.x) < 0.7) || (a.y == 0 && std::fabs(b.y) < 0.7)) {
    // An exactly vertical or horizontal incoming handle wins.
    lp.Put(jout, kout, LONGPOINT::Add(X, Rnd(a * dout)));
  } else if ((b.x == 0 && std::fabs(a.x) < 0.7) || (b.y == 0 && std::fabs(a.y) < 0.7)) {
    lp.Put(jin, kin, LONGPOINT::Subtract(X, Rnd(b * din)));
  } else {
    // Unit vectors are summed, so a long handle pulls no harder than a short one. For a = (1, 0)
    // and b = (0, 1) both turn to (0.71, 0.71).
    const DP dir = (a + b).Normalize();
    lp.Put(jout, kout, LONGPOINT::Add(X, Rnd(dir * dout)));
    lp.Put(jin, kin, LONGPOINT::Subtract(X, Rnd(dir * din)));
  }
}

// Sets handle (j, k) at its old length along the direction from `from`
// through X.
void ContinueLine(LayerPoints& lp, LONGPOINT X, LONGPOINT from, int j, int k) {
  // The length is taken before the handle is overwritten. With X = (100, 0), from = (0, 0) and the
  // handle at (130, 40), the length is 50 and the handle lands on (150, 0).
  const double len = Length(lp.Get(j, k), X);
  lp.Put(j, k, LONGPOINT::Add(X, Rnd(D(LONGPOINT::Subtract(X, from)).Normalize() * len)));
}

// Keeps the header bits outside the mask, so the two nodes that meet at a contour's seam can share
// an alignment and still differ in the rest.
void CopyAlignment(NODE* to, const NODE* from) {
  to->header = uint16_t((to->header & ~nALIGNMASK) | (from->header & nALIGNMASK));
}

}  // namespace

// Chooses by the segment arriving at the node and the one leaving it. In a curve node, point 0 is
// the end, 1 the first control point and 2 the second, so the handles around node i are (i, 2) and
// (i + 1, 1). The result tells of the kind of node, not of a change: it is 1 even when the node is
// not smooth or a handle is too short.
int SmoothNode(GLYPH* g, DRAWPARAMS* params, int i, int axis) {
  if (!g || !params || i < 0 || i >= g->nodeCount || params->layer < 0 || params->layer >= g->layers) return 0;
  LayerPoints lp{g, params->layer, params};
  const int S = g->GetContourStart(i), E = g->GetContourEnd(i);
  const NODE* n = lp.Node(i);
  const bool smooth = (n->header & nSMOOTH) != 0;
  const bool open = (lp.Node(S)->header & nOPEN) != 0;
  const LONGPOINT X = lp.Get(i, 0);
  // A handle of 3 units or less is left alone, since rounding to whole units dominates its
  // direction.
  auto longer = [&](int j, int k) { return Length(lp.Get(j, k), X) > 3; };
  const int type = n->Type();
  if (type == nCURVE && i < E && lp.Type(i + 1) == nCURVE) {
    if (smooth && longer(i, 2) && longer(i + 1, 1)) AlignHandles(lp, X, i, 2, i + 1, 1, axis, i);
    return 1;
  }
  if (type == nCURVE && i < E) {
    const LONGPOINT next = lp.Get(i + 1, 0);
    // Between a curve and a line the handle alone turns; the line's end points stay where they
    // are.
    if (smooth && longer(i, 2) && UsableLine(X, next)) ContinueLine(lp, X, next, i, 2);
    return 1;
  }
  if (type == nCURVE) {  // the contour's last node: the move node follows
    const LONGPOINT start = lp.Get(S, 0);
    if (start == X && S + 1 <= E && lp.Type(S + 1) == nCURVE) {
      // The last node and the move node stand on the same point, so the alignment is shared even
      // when the node is not smooth.
      CopyAlignment(lp.Node(S), n);
      if (smooth && longer(i, 2) && longer(S + 1, 1)) AlignHandles(lp, X, i, 2, S + 1, 1, axis, i);
    } else if (smooth && !open && longer(i, 2) && UsableLine(X, start)) {
      ContinueLine(lp, X, start, i, 2);
    }
    return 1;
  }
  if (type == nLINE && i < E && lp.Type(i + 1) == nCURVE) {
    // Relies on a line node having a node before it in its contour.
    const LONGPOINT before = lp.Get(i - 1, 0);
    if (smooth && longer(i + 1, 1) && UsableLine(before, X)) ContinueLine(lp, X, before, i + 1, 1);
    return 1;
  }
  if (type == nMOVE && i < E && lp.Type(i + 1) == nCURVE) {
    const bool coincides = lp.Get(E, 0) == X;
    if (coincides && lp.Type(E) == nCURVE) {
      CopyAlignment(lp.Node(E), n);
      if (smooth && longer(E, 2) && longer(i + 1, 1)) AlignHandles(lp, X, E, 2, i + 1, 1, axis, i);
    }
    if (smooth && !open && longer(i + 1, 1)) {
      if (coincides && lp.Type(E) == nCURVE) {
        // The incoming handle is read again here, after AlignHandles has written it, so the
        // outgoing one follows its rounded position.
        if (longer(E, 2)) ContinueLine(lp, X, lp.Get(E, 2), i + 1, 1);
      } else if (!coincides && UsableLine(lp.Get(E, 0), X)) {
        ContinueLine(lp, X, lp.Get(E, 0), i + 1, 1);
      }
    }
    return 1;
  }
  return 0;
}

int SmoothNodeAllLayers(GLYPH* g, DRAWPARAMS* params, int i, int axis) {
  if (!g || !params) return 0;
  const int saved = params->layer;
  int result = 0;
  for (int l = 0; l < g->layers; ++l) {
    // SmoothNode takes its layer from the parameters, hence the change on each turn.
    params->layer = l;
    if (SmoothNode(g, params, i, axis)) result = 1;
  }
  params->layer = saved;
  return result;
}

// Keeps the arriving leg A to X and swings the leaving leg X to B about X at its present length.
// Without apply it reports whether B would move and changes nothing.
int SquareCorner(GLYPH* g, DRAWPARAMS* params, int i, int apply) {
  if (!g || !params || i < 0 || i >= g->nodeCount || params->layer < 0 || params->layer >= g->layers) return 0;
  LayerPoints lp{g, params->layer, nullptr};
  const int S = g->GetContourStart(i), E = g->GetContourEnd(i);
  // Neighbours wrap round the contour: the start follows the last node, and the last node precedes
  // the move node.
  const int next = i == E ? S : i + 1;
  const int prev = lp.Type(i) == nMOVE ? E : i - 1;
  if (next == i || prev < 0) return 0;
  const LONGPOINT X = lp.Get(i, 0);
  const LONGPOINT A = lp.Type(i) == nCURVE ? lp.Get(i, 2) : lp.Get(prev, 0);
  const int point = lp.Type(next) == nCURVE ? 1 : 0;
  const LONGPOINT B = lp.Get(next, point);
  const DP u = D(LONGPOINT::Subtract(X, A)).Normalize(), w = D(LONGPOINT::Subtract(B, X)).Normalize();
  // The cross product of two unit vectors, that is the sine of the turn. Below 0.15, about 8.6
  // degrees from straight on or straight back, there is no clear side to turn to.
  const double c = u.x * w.y - u.y * w.x;
  if (std::fabs(c) < 0.15) return 0;
  const double len = Length(B, X);
  // A left turn stays left.
  const DP p = c >= 0 ? DP(-u.y, u.x) : DP(u.y, -u.x);
  // With A = (0, 0), X = (100, 0) and B = (130, 40), c is 0.8 and the length 50, so B goes to
  // (100, 50).
  const LONGPOINT B2 = LONGPOINT::Add(X, Rnd(p * len));
  if (B2 == B) return 0;
  if (!apply) return 1;
  // Point 1 moves the next curve's first handle; point 0 moves the next node itself.
  MoveNode(g, params, next, point, 1.0, 0);
  MoveNodeTo(g, params, PackShortPoint(B2.x, B2.y));
  return 1;
}

// Grid, hints and guides are applied in that order, each starting from the result of the one
// before, so a guide has the last word. The tolerance holds for each stage, and the total shift
// may exceed it.
void SnapNodes(GLYPH* g, DRAWPARAMS* params, int tol) {
  if (!g || !params || params->layer < 0 || params->layer >= g->layers) return;
  const int L = params->layer;
  const uint32_t opts = params->options, snap = uint32_t(params->value1);
  const int sx = params->gridX < 2 ? 1 : params->gridX, sy = params->gridY < 2 ? 1 : params->gridY;
  // A source takes part when both its snap bit and its option bit are set.
  const bool grid = (snap & 8) && (opts & 0x80000);
  const bool hints = g->hints && (snap & 1) && (opts & 0x10000);
  const bool guides = g->guides && (snap & 2) && (opts & 0x40000);
  // The nearest candidate within the tolerance wins, a later one on ties.
  auto offer = [](int candidate, int value, int* best, int* out) {
    // The best distance starts at the tolerance, so a candidate exactly that far away still
    // counts.
    const int d = std::abs(candidate - value);
    if (d <= *best) {
      *best = d;
      *out = candidate;
    }
  };
  for (int j = 0; j < g->nodeCount; ++j) {
    const NODE* n = g->GetNode(j);
    const int x0 = n->X(0, L, g->layers), y0 = n->Y(0, L, g->layers);
    int x = x0, y = y0;
    if (grid) {
      // Halves go down: with a step of 10, 15 snaps to 10 and 16 to 20.
      const int gx = sx * int(std::ceil(double(x) / sx - 0.5)), gy = sy * int(std::ceil(double(y) / sy - 0.5));
      if (std::abs(gx - x) <= tol) x = gx;
      if (std::abs(gy - y) <= tol) y = gy;
    }
    if (hints) {
      int bestX = tol, bestY = tol, nx = x, ny = y;
      for (int kind = 1; kind <= 2; ++kind) {
        // The hints may have fewer layers than the glyph; the last one they have then stands in.
        const int lc = std::min(L, g->hints->layers - 1);
        for (int h = 0; h < g->hints->HintCount(kind); ++h) {
          const SHINT& v = g->hints->Hints(kind)->data[size_t(h) * size_t(g->hints->layers) + size_t(lc)];
          // Both edges of a hint attract: position 700 with width -20 offers 700 and 680.
          for (int edge : {int(v.position), v.position + v.width}) {
            if (kind == 1)
              offer(edge, y, &bestY, &ny);
            else
              offer(edge, x, &bestX, &nx);
          }
        }
      }
      x = nx, y = ny;
    }
    if (guides) {
      int bestX = tol, bestY = tol, nx = x, ny = y;
      const int lc = std::min(L, g->guides->layers - 1);
      for (int kind = 1; kind <= 2; ++kind) {
        const EXARRAY<SHINT>* list = g->guides->Guides(kind);
        if (!list) continue;
        for (int k = 0; k < list->count; ++k) {
          const SHINT& v = list->data[size_t(k) * size_t(g->guides->layers) + size_t(lc)];
          // A slanted guide is evaluated at the node's other coordinate. The results gather in nx
          // and ny, so both kinds of guide see the position from before this stage.
          if (kind == 1)
            offer(SHINT::GuidePositionAt(v, x), y, &bestY, &ny);
          else
            offer(SHINT::GuidePositionAt(v, y), x, &bestX, &nx);
        }
      }
      x = nx, y = ny;
    }
    if (x != x0 || y != y0) {
      MoveNode(g, params, j, 0, 1.0, 0);
      MoveNodeTo(g, params, PackShortPoint(x, y));
    }
  }
  DeleteNodeDrag(g);
}

void SnapNodesToGuides(GLYPH* g, const DRAWPARAMS* params, int distance) {
  if (!g || !params) return;
  // Works on a copy, so the caller's snap word and options stay as they are.
  DRAWPARAMS guidesOnly = *params;
  guidesOnly.value1 = 2;
  guidesOnly.options |= 0x40000;
  SnapNodes(g, &guidesOnly, distance);
}

int MoveNodesOnGuide(GLYPH* g, DRAWPARAMS* params, SHINT oldGuide, SHINT newGuide, int axis, int tol, int apply) {
  if (!g || !params) return 0;
  if (newGuide.position == oldGuide.position && newGuide.width == oldGuide.width) return 0;
  // The same pair of ends the other way round, such as 100 with width 20 against 120 with width
  // -20, counts as no move.
  if (newGuide.position == oldGuide.position + oldGuide.width && newGuide.width == -oldGuide.width) return 0;
  int result = 0;
  uint32_t pts[3 * kMaxLayers];
  for (int j = 0; j < g->nodeCount; ++j) {
    NODE::GetLayerPoints(g->GetNode(j), pts, g->layers, params->layer, params->weights);
    const int fx = PackedX(pts[0]), fy = PackedY(pts[0]);
    const int c = axis == 1 ? fx : fy;
    const int po = SHINT::GuidePositionAt(oldGuide, c), pn = SHINT::GuidePositionAt(newGuide, c);
    const bool onGuide = std::abs(po - (axis == 1 ? fy : fx)) < 2;
    // The shift is measured at this node's own coordinate, since two guides of different slope lie
    // a different distance apart along their length.
    if (std::abs(po - pn) > tol || !onGuide) continue;
    // A query stops at the first match, before a move has been started.
    if (!apply) return 1;
    MoveNode(g, params, j, 0, 1.0, 0);
    MoveNodeTo(g, params, axis == 1 ? PackShortPoint(fx, pn) : PackShortPoint(pn, fy));
    result = 1;
  }
  DeleteNodeDrag(g);
  return result;
}

int AlignSelectedNodes(GLYPH* g, DRAWPARAMS* params) {
  if (!g || !params || !g->IsAnySelected()) return 0;
  const int L = std::clamp(params->layer, 0, g->layers - 1);
  DRAWPARAMS fontUnits(L);
  // The box is taken once, before the first move, so that all selected nodes get the same target.
  // Nodes at (0, 10) and (100, 14) make a wide box and both end at y = 10.
  const __RECT<short> box = g->SelectedNodesDeviceBox(&fontUnits);
  const bool wide = box.bottom - box.top <= box.right - box.left;
  // The moves happen in that layer, also when the view shows a blend.
  const int saved = params->layer;
  params->layer = L;
  for (int j = 0; j < g->nodeCount; ++j) {
    const NODE* n = g->GetNode(j);
    if (!n->IsSelected()) continue;
    const int x = n->X(0, L, g->layers), y = n->Y(0, L, g->layers);
    MoveNode(g, params, j, 0, 1.0, 0);
    MoveNodeTo(g, params, wide ? PackShortPoint(x, box.top) : PackShortPoint(box.left, y));
  }
  params->layer = saved;
  DeleteNodeDrag(g);
  return 1;
}

void FitBackgroundToOutline(GLYPH* g, int layer, const FONT* font, int height) {
  if (!g || !g->image.HasContent()) return;
  const IMAGE& im = g->image;
  int32_t left, top, right, bottom;
  im.GetInkBounds(&left, &top, &right, &bottom);
  DP corner;
  // Crossed bounds mean that no ink was found; the whole image is fitted instead.
  if (left > right) {
    left = 0, top = 0, right = im.width - 1, bottom = im.height - 1;
  } else {
    // The ink's lower left, rows counted from the image's bottom.
    corner = DP(left, im.height - 1 - bottom);
  }
  // At least 1, as both are divisors below.
  const double w = std::max(right - left, 1), h = std::max(bottom - top, 1);
  DP base;
  double scale;
  if (g->Present(16384)) {
    __RECT<short> box;
    box.SetEmpty();
    g->GetBoundingBox(std::clamp(layer, 0, g->layers - 1), &box, font ? font->glyphs : nullptr);
    // The smaller ratio lets the ink fit both ways: a 500 by 700 box and ink of 100 by 200 give
    // 3.5, not 5.
    scale = std::min((box.right - box.left) / w, (box.bottom - box.top) / h);
    base = DP(box.left, box.top);
  } else {
    // A one-row image has no height to scale by.
    scale = double(height) / std::max(im.height - 1, 1);
  }
  // Shifts the image so that the ink's corner, not the image's, lands on the base. Base (50, 0),
  // corner (10, 20) and scale 3.5 give (15, -70).
  const LONGPOINT origin = Rnd(base - corner * scale);
  const LONGPOINT far = LONGPOINT::Add(origin, Rnd(DP(im.width - 1, im.height - 1) * scale));
  g->image_rect[0] = Saturate16(origin.x);
  g->image_rect[1] = Saturate16(origin.y);
  g->image_rect[2] = Saturate16(far.x);
  g->image_rect[3] = Saturate16(far.y);
}

int FindNearestContour(const GLYPH* g, const DRAWPARAMS* params, uint32_t point) {
  if (!g || !params || g->nodeCount == 0) return -1;
  FLATTENER flattener(g, params, nullptr, nullptr, 0, FLATTENER::kKeepSinglePoints);
  LONGPOINT* pts = nullptr;
  int* counts = nullptr;
  const int n = flattener.Flatten(&pts, &counts);
  if (n <= 0) {
    std::free(pts);
    std::free(counts);
    return 0;
  }
  // Without a counts array the result of Flatten is the number of points of a single contour.
  const int contours = counts ? n : 1;
  const LONGPOINT p(PackedX(point), PackedY(point));
  auto dist2 = [&](LONGPOINT a) {
    const int64_t dx = int64_t(p.x) - a.x, dy = int64_t(p.y) - a.y;
    return dx * dx + dy * dy;
  };
  int best = -1;
  // A squared distance, hence a reach of about 178 units.
  int64_t bestD = 32000;
  int first = 0;
  for (int c = 0; c < contours; ++c) {
    const int count = counts ? counts[c] : n;
    // Starting from the first point gives a contour of one point a distance too.
    int64_t d = count > 0 ? dist2(pts[first]) : INT64_MAX;
    for (int k = first; k + 1 < first + count; ++k) {
      const LONGPOINT a = pts[k], b = pts[k + 1];
      const int64_t ex = int64_t(b.x) - a.x, ey = int64_t(b.y) - a.y;
      const int64_t dot = (int64_t(p.x) - a.x) * ex + (int64_t(p.y) - a.y) * ey, len2 = ex * ex + ey * ey;
      int64_t e;
      // Projects the point onto the segment. A segment of no length has dot 0 and ends here,
      // before the division. For a = (0, 0), b = (10, 0) and p = (4, 3), t is 0.4, the foot (4, 0)
      // and the squared distance 9.
      if (dot < 1) {
        e = dist2(a);
      } else if (dot >= len2) {
        e = dist2(b);
      } else {
        const double t = double(dot) / double(len2);
        e = dist2(Rnd(D(a) * (1 - t) + D(b) * t));
      }
      d = std::min(d, e);
    }
    // On equal distances the earlier contour stays.
    if (d < bestD) {
      bestD = d;
      best = c;
    }
    first += count;
  }
  std::free(pts);
  std::free(counts);
  return best;
}
