/*
 * Turns glyph outlines into polygons and answers questions about winding and containment from
 * them. FlattenContours does the shared work: it samples curves into points, and the direction
 * code feeds those points to SignedArea2, while the hit test feeds them to the even-odd filler.
 * CorrectDirections derives a wanted direction from nesting and reverses the contours that differ.
 * GlyphContainsPoint gathers polygons from a glyph and its components before it asks about the
 * point.
 */
#include "formats/postscript/contour_direction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/curve.h"
#include "base/poly_fill.h"
#include "base/weight_vector.h"
#include "geometry/contours/contour_direction.h"
#include "model/glyph/glyph.h"

namespace {

constexpr int kCurveSteps = 16;

// Index p picks a point within the node: 0 is where the segment ends, 1 and 2 are the control
// points of a cubic.
LONGPOINT NodePoint(const CONTOUR* c, int i, int p, int layer, const WEIGHTVECTOR* weights) {
  uint32_t pts[3 * 16];
  NODE::GetLayerPoints(c->GetNode(i), pts, c->layers, layer, weights);
  return LONGPOINT(PackedX(pts[p]), PackedY(pts[p]));
}

// Appends the samples after a, which the caller has already stored. The last step has t = 1 and u
// = 0, so it lands exactly on c. For a = (0,0), b = (10,20), c = (20,0), step 8 gives (10,10).
void AddQuadratic(std::vector<LONGPOINT>& out, LONGPOINT a, LONGPOINT b, LONGPOINT c) {
  for (int s = 1; s <= kCurveSteps; ++s) {
    const double t = double(s) / kCurveSteps, u = 1 - t;
    out.emplace_back(std::lround(u * u * a.x + 2 * u * t * b.x + t * t * c.x),
                     std::lround(u * u * a.y + 2 * u * t * b.y + t * t * c.y));
  }
}

}  // namespace

std::vector<FLATCONTOUR> FlattenContours(const CONTOUR* outline, int layer, const WEIGHTVECTOR* weights) {
  std::vector<FLATCONTOUR> out;
  if (!outline) return out;
  const int L = outline->layers;
  // A layer past the end falls back to the last one; a negative layer passes through unchanged, to
  // be used with weights.
  const int l = layer >= L ? L - 1 : layer;
  for (int i = 0; i < outline->nodeCount;) {
    const int start = outline->GetContourStart(i);
    const int end = outline->GetContourEnd(i);
    FLATCONTOUR fc;
    fc.startNode = start;
    fc.open = (outline->GetNode(start)->header & nOPEN) != 0;
    std::vector<LONGPOINT>& pts = fc.points;
    LONGPOINT cur = NodePoint(outline, start, 0, l, weights);
    pts.push_back(cur);
    std::vector<LONGPOINT> offs;  // pending quadratic control points
    // Two neighbouring off points imply an on-curve point midway: (0,0) and (10,20) give (5,10).
    // The last pending point curves to `to`, which is taken by value because pts may reallocate
    // while it grows. Leaves cur at the end of the last piece.
    auto flushOffs = [&](LONGPOINT to) {
      for (size_t k = 0; k < offs.size(); ++k) {
        const LONGPOINT next =
            k + 1 < offs.size() ? LONGPOINT((offs[k].x + offs[k + 1].x) / 2, (offs[k].y + offs[k + 1].y) / 2) : to;
        AddQuadratic(pts, cur, offs[k], next);
        cur = next;
      }
      offs.clear();
    };
    for (int k = start + 1; k <= end; ++k) {
      const NODE* n = outline->GetNode(k);
      const LONGPOINT p = NodePoint(outline, k, 0, l, weights);
      if (n->Type() == nOFF) {
        offs.push_back(p);
      } else if (n->Type() == nCURVE) {
        flushOffs(cur);
        const CURVE c(cur, NodePoint(outline, k, 1, l, weights), NodePoint(outline, k, 2, l, weights), p);
        for (int s = 1; s <= kCurveSteps; ++s) pts.push_back(c.PointAt(double(s) / kCurveSteps));
        cur = p;
      } else {
        if (!offs.empty())
          flushOffs(p);
        else
          pts.push_back(p);
        cur = p;
      }
    }
    // Points at the end that repeat the first are then dropped, because the users of the polygon
    // close it themselves. A contour may shrink to a single point here, hence their checks for
    // fewer than three points.
    if (!offs.empty()) flushOffs(pts.front());  // off points close back to the start
    while (pts.size() > 1 && pts.back() == pts.front()) pts.pop_back();
    out.push_back(std::move(fc));
    i = end + 1;
  }
  return out;
}

// Twice the signed area by the shoelace sum, with the last point joined to the first. With y
// upwards a counter-clockwise contour is positive: the square (0,0), (10,0), (10,10), (0,10) gives
// 200. The products are taken in double so that large coordinates do not overflow; an empty list
// gives 0.
double SignedArea2(const std::vector<LONGPOINT>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const LONGPOINT& u = p[i];
    const LONGPOINT& v = p[(i + 1) % p.size()];
    a += double(u.x) * double(v.y) - double(u.y) * double(v.x);
  }
  return a;
}

bool PointInPolygons(const std::vector<const std::vector<LONGPOINT>*>& polygons, long x, long y) {
  std::vector<LONGPOINT> all;
  std::vector<int32_t> counts;
  for (const auto* p : polygons) {
    if (p->size() < 3) continue;
    all.insert(all.end(), p->begin(), p->end());
    counts.push_back(static_cast<int32_t>(p->size()));
  }
  if (counts.empty()) return false;
  bool inside = false;
  // The filler works on 16-bit rows and columns, as regions do.
  const auto px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
  // A span counts when it is on the point's row and covers its column, both ends included. All
  // polygons go in as one call, so that holes cancel out under the even-odd rule.
  FillPolyPolygon(all.data(), counts.data(), static_cast<int32_t>(counts.size()), 1, 1,
                  [&](int16_t x0, int16_t row, int16_t x1, int16_t) {
                    if (row == py && px >= x0 && px <= x1) inside = true;
                  });
  return inside;
}

// The contour with the largest absolute area stands for the outer one; on a tie the first found
// wins. With no area at all the answer is false.
bool IsOuterContourClockwise(const CONTOUR* outline, int layer) {
  double best = 0, sign = 0;
  for (const FLATCONTOUR& c : FlattenContours(outline, layer, nullptr)) {
    const double a = SignedArea2(c.points);
    if (std::fabs(a) > best) {
      best = std::fabs(a);
      sign = a;
    }
  }
  return sign < 0;
}

void CorrectDirections(GLYPH* glyph, int clockwise) {
  if (!glyph || glyph->nodeCount == 0) return;
  std::vector<FLATCONTOUR> contours = FlattenContours(glyph, 0, nullptr);
  // A lone contour has no nesting, so its own direction decides.
  if (contours.size() < 2) {
    if (IsOuterContourClockwise(glyph, 0) != (clockwise != 0)) glyph->ReverseContours(nullptr);
    return;
  }
  const size_t n = contours.size();
  // wanted starts at the outer direction and flips once for every contour found around k, so its
  // final value depends on whether the depth is odd or even. With clockwise = 0, a contour inside
  // two others flips 0, 1, 0 and runs as the outermost does.
  std::vector<char> isClockwise(n), wanted(n, clockwise ? 1 : 0);
  for (size_t k = 0; k < n; ++k) isClockwise[k] = SignedArea2(contours[k].points) < 0;
  // A contour j lies inside contour i when its first and middle points do,
  // as the filler decides (see PointInPolygons), asked of the rows of those
  // points only, and not at all when they lie outside contour i's bounds.
  for (size_t i = 0; i < n; ++i) {
    const std::vector<LONGPOINT>& region = contours[i].points;
    if (region.size() < 3) continue;
    long left = region[0].x, right = left, bottom = region[0].y, top = bottom;
    for (const LONGPOINT& p : region) {
      left = std::min<long>(left, p.x), right = std::max<long>(right, p.x);
      bottom = std::min<long>(bottom, p.y), top = std::max<long>(top, p.y);
    }
    // Points as the filler's 16-bit rows and columns see them.
    auto within = [&](const LONGPOINT& p) {
      const long x = int16_t(p.x), y = int16_t(p.y);
      return x >= left - 1 && x <= right + 1 && y >= bottom - 1 && y <= top + 1;
    };
    auto inside = [&](const LONGPOINT& p) {
      return EvenOddFillContains(region.data(), int32_t(region.size()), int16_t(p.x), int16_t(p.y));
    };
    for (size_t j = 0; j < n; ++j) {
      if (i == j || contours[j].points.empty()) continue;
      const auto& pj = contours[j].points;
      if (within(pj.front()) && within(pj[pj.size() / 2]) && inside(pj.front()) && inside(pj[pj.size() / 2]))
        wanted[j] = !wanted[j];
    }
  }
  // The start nodes were recorded before any reversal. The sum of ReverseContour's results moves
  // them to where the later contours start now, so contours must be handled in ascending order.
  int shift = 0;
  for (size_t k = 0; k < n; ++k) {
    // A contour too small to have a direction keeps its own.
    if (contours[k].open || contours[k].points.size() < 3 || wanted[k] == isClockwise[k]) continue;
    // The glyph's own reversal keeps links and hint references on their nodes.
    shift += ReverseContour(glyph, contours[k].startNode + shift);
  }
}

bool GlyphContainsPoint(int layer, const WEIGHTVECTOR* weights, const GLYPH* glyph, uint32_t point,
                        const EXARRAY<GLYPH*>* glyphs) {
  if (!glyph) return false;
  std::vector<std::vector<LONGPOINT>> polys;
  // Components by their outlines, shifted and scaled; nesting is bounded.
  auto add = [&](auto&& self, const GLYPH* g, double sx, double sy, long dx, long dy, int depth) -> void {
    // Clamped for each glyph separately, since a component may have fewer layers than the glyph
    // that uses it. A negative layer selects the weighted outline, and weights are passed in that
    // case alone.
    const int l = layer < 0 ? -1 : std::min(layer, g->layers - 1);
    for (FLATCONTOUR& c : FlattenContours(g, l, l < 0 ? weights : nullptr)) {
      for (LONGPOINT& p : c.points) p = LONGPOINT(std::lround(p.x * sx) + dx, std::lround(p.y * sy) + dy);
      polys.push_back(std::move(c.points));
    }
    // Depth ends components that refer back to themselves: a glyph at depth 9 still adds its
    // outline but not its components.
    if (!g->components || !glyphs || depth > 8) return;
    for (int i = 0; i < g->components->count; ++i) {
      const SEACDATA& s = g->components->data[i];
      if (s.index < 0 || s.index >= glyphs->count || !glyphs->data[s.index]) continue;
      const int cl = std::max(l, 0);
      // Scales multiply down the levels, and a shift is measured in the parent's scale: with sx =
      // 2, a shift of 50 moves the component by 100.
      self(self, glyphs->data[s.index], sx * s.scale[cl][0], sy * s.scale[cl][1],
           dx + std::lround(PackedX(s.shift[cl]) * sx), dy + std::lround(PackedY(s.shift[cl]) * sy), depth + 1);
    }
  };
  add(add, glyph, 1.0, 1.0, 0, 0, 0);
  // Pointers are taken once polys has stopped growing, as growth would move the vectors they point
  // to.
  std::vector<const std::vector<LONGPOINT>*> ptrs;
  for (const auto& p : polys) ptrs.push_back(&p);
  return PointInPolygons(ptrs, PackedX(point), PackedY(point));
}
