// The measures run over every glyph of real fonts, so they are compiled
// here, optimised with the rest of the support library, rather than in each
// test file without optimisation.
#include "support/outline_area.h"

#include <algorithm>
#include <cmath>

// Walks an outline with a collector to get polygons or an exact area, then measures the polygons
// with plain geometry. The measures that take polygons expect the form FlattenOutline returns,
// where the first point is not repeated, so their loops close each polygon with `(i + 1) % size`.
// No state is kept between calls.
std::vector<Polygon> FlattenOutline(const CONTOUR& c, int layer, int steps) {
  PolygonCollector collect;
  collect.steps = steps;
  c.Walk(&collect, layer, 0, 0);
  return collect.polygons;
}

double ExactSignedArea(const CONTOUR& c, int layer) {
  AreaCollector a;
  c.Walk(&a, layer, 0, 0);
  return a.twice / 2;
}

// Shoelace sum: the square (0,0), (10,0), (10,10), (0,10) gives cross products 0, 100, 100, 0, so
// 200 / 2 = 100. A contour running the other way subtracts.
double SignedArea(const std::vector<Polygon>& polygons) {
  double sum = 0;
  for (const Polygon& p : polygons)
    for (size_t i = 0; i < p.size(); ++i) {
      const DOUBLEPOINT& a = p[i];
      const DOUBLEPOINT& b = p[(i + 1) % p.size()];
      sum += a.x * b.y - a.y * b.x;
    }
  return sum / 2;
}

double DistanceToOutline(const std::vector<Polygon>& polygons, DOUBLEPOINT p) {
  double best = 1e300;
  for (const Polygon& poly : polygons)
    for (size_t i = 0; i < poly.size(); ++i) {
      const DOUBLEPOINT a = poly[i], b = poly[(i + 1) % poly.size()];
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      // Clamping keeps the nearest point between the segment's ends; a zero-length segment
      // measures to its point instead of dividing by zero.
      const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
  return best;
}

double NonZeroArea(const std::vector<Polygon>& polygons, double dy) {
  struct Edge {
    double y0, y1, x0, slope;
    int dir;
  };
  std::vector<Edge> edges;
  double lo = 1e300, hi = -1e300;
  for (const Polygon& p : polygons)
    for (size_t i = 0; i < p.size(); ++i) {
      const DOUBLEPOINT a = p[i], b = p[(i + 1) % p.size()];
      if (a.y == b.y) continue;
      const bool up = a.y < b.y;
      const DOUBLEPOINT l = up ? a : b, h = up ? b : a;
      edges.push_back({l.y, h.y, l.x, (h.x - l.x) / (h.y - l.y), up ? 1 : -1});
      lo = std::min(lo, l.y);
      hi = std::max(hi, h.y);
    }
  if (edges.empty()) return 0;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  // Points into `edges`, which must not grow or be re-sorted from here on.
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> cuts;
  size_t next = 0;
  double area = 0;
  for (double y = std::floor(lo / dy) * dy + dy / 2; y < hi; y += dy) {
    while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
    // An edge counts for y0 <= y < y1, so a scan line through a vertex where the outline passes on
    // upwards cuts it once, not twice.
    active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 <= y; }), active.end());
    cuts.clear();
    for (const Edge* e : active)
      if (e->y0 <= y) cuts.emplace_back(e->x0 + (y - e->y0) * e->slope, e->dir);
    std::sort(cuts.begin(), cuts.end());
    int winding = 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
      // Cuts at 0, 2, 5, 8 with directions 1, 1, -1, -1 add 2 + 3 + 3 = 8, so the overlap counts
      // once. Winding is 0 at the first cut, so `i - 1` stays in range.
      if (winding != 0) area += cuts[i].first - cuts[i - 1].first;
      winding += cuts[i].second;
    }
  }
  return area * dy;
}

std::vector<DOUBLEPOINT> ContourCrossings(const std::vector<Polygon>& polygons, bool self) {
  struct Seg {
    DOUBLEPOINT a, b;
    size_t poly, index, size;
    double xmin, xmax;
  };
  std::vector<Seg> segs;
  for (size_t k = 0; k < polygons.size(); ++k) {
    const Polygon& p = polygons[k];
    for (size_t i = 0; i < p.size(); ++i) {
      const DOUBLEPOINT a = p[i], b = p[(i + 1) % p.size()];
      segs.push_back({a, b, k, i, p.size(), std::min(a.x, b.x), std::max(a.x, b.x)});
    }
  }
  // The order by left end lets the inner loop stop at the first segment starting beyond this one's
  // right end.
  std::sort(segs.begin(), segs.end(), [](const Seg& a, const Seg& b) { return a.xmin < b.xmin; });
  auto orient = [](DOUBLEPOINT a, DOUBLEPOINT b, DOUBLEPOINT c) {
    const double v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
  };
  std::vector<DOUBLEPOINT> found;
  for (size_t i = 0; i < segs.size(); ++i)
    for (size_t j = i + 1; j < segs.size() && segs[j].xmin <= segs[i].xmax; ++j) {
      const Seg &s = segs[i], &t = segs[j];
      if (s.poly == t.poly) {
        if (!self) continue;
        const size_t d = s.index > t.index ? s.index - t.index : t.index - s.index;
        // Neighbours share an end point, and the last segment adjoins the first: in a polygon of
        // 4, indexes 0 and 3 differ by 3.
        if (d <= 1 || d == s.size - 1) continue;
      }
      if (std::max(s.a.y, s.b.y) < std::min(t.a.y, t.b.y) || std::max(t.a.y, t.b.y) < std::min(s.a.y, s.b.y)) continue;
      const int o1 = orient(s.a, s.b, t.a), o2 = orient(s.a, s.b, t.b);
      const int o3 = orient(t.a, t.b, s.a), o4 = orient(t.a, t.b, s.b);
      // Strictly opposite signs are required both ways; an end lying on the other line gives 0 and
      // drops out.
      if (o1 * o2 < 0 && o3 * o4 < 0) {
        const double d = (s.b.x - s.a.x) * (t.b.y - t.a.y) - (s.b.y - s.a.y) * (t.b.x - t.a.x);
        // For (0,0)-(4,4) and (0,4)-(4,0), d is -32 and u is -16 / -32 = 0.5, the point (2,2).
        const double u = ((t.a.x - s.a.x) * (t.b.y - t.a.y) - (t.a.y - s.a.y) * (t.b.x - t.a.x)) / d;
        found.emplace_back(s.a.x + u * (s.b.x - s.a.x), s.a.y + u * (s.b.y - s.a.y));
      }
    }
  return found;
}

int CountContourCrossings(const std::vector<Polygon>& polygons, bool self) {
  return int(ContourCrossings(polygons, self).size());
}
