// Polyline simplification.
#include "geometry/fitting/polyline_simplify.h"

#include <cmath>
#include <utility>

namespace {

// The distance of p from the segment a-b.
double SegmentDistance(LONGPOINT p, LONGPOINT a, LONGPOINT b) {
  const double dx = double(b.x - a.x), dy = double(b.y - a.y);
  const double px = double(p.x - a.x), py = double(p.y - a.y);
  const double len2 = dx * dx + dy * dy;
  // When a and b coincide, as at the ends of a closed stroke, there is no direction to project on
  // and the division by len2 would fail, so the distance to a is used.
  if (len2 == 0) return std::hypot(px, py);
  double t = (px * dx + py * dy) / len2;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(px - t * dx, py - t * dy);
}

}  // namespace

std::vector<LONGPOINT> SimplifyPolyline(const std::vector<LONGPOINT>& points, double tolerance) {
  const size_t n = points.size();
  if (n < 3) return points;
  std::vector<bool> keep(n, false);
  keep[0] = keep[n - 1] = true;
  // An explicit stack: a long stroke must not recurse deeply.
  std::vector<std::pair<size_t, size_t>> pieces{{0, n - 1}};
  while (!pieces.empty()) {
    const auto [first, last] = pieces.back();
    pieces.pop_back();
    // Below any real distance, so the first inner point is taken even when it lies on the chord. A
    // piece without inner points leaves at == first and is dropped below.
    double farthest = -1;
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i) {
      const double d = SegmentDistance(points[i], points[first], points[last]);
      if (d > farthest) {
        farthest = d;
        at = i;
      }
    }
    // With tolerance 3, a farthest point at 3.0 ends the piece and one at 3.1 splits it.
    if (at == first || farthest <= tolerance) continue;
    keep[at] = true;
    // Both halves exclude at from their inner points, so pieces shrink and the loop ends.
    pieces.push_back({first, at});
    pieces.push_back({at, last});
  }
  std::vector<LONGPOINT> out;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(points[i]);
  return out;
}
