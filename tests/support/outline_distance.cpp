// Built once with optimisation: the conversion tests measure every glyph of
// real fonts through these.
#include "support/outline_distance.h"

#include <algorithm>
#include <cmath>

#include "model/outline/outline_iterators.h"

// Flattens layer 0 of an outline into points and compares two outlines by measuring each sample of
// one against the polyline through the samples of the other.
std::vector<DOUBLEPOINT> OutlineSamples(const CONTOUR& c) {
  EXARRAY<LONGPOINT> pts;
  RENDER_ITERATOR r(&pts);
  r.steps = 40;
  c.Walk(&r, 0, 0, 0);
  std::vector<DOUBLEPOINT> out;
  for (int i = 0; i < pts.count; ++i) out.push_back(DOUBLEPOINT::FromLong(pts.data[i]));
  return out;
}

double DistanceToPolyline(DOUBLEPOINT p, const std::vector<DOUBLEPOINT>& line) {
  if (line.size() == 1) return DOUBLEPOINT::Distance(p, line[0]);
  double best = 1e300;
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    const DOUBLEPOINT a = line[k], ab = line[k + 1] - a;
    const double len = ab.x * ab.x + ab.y * ab.y;
    // Clamped so that a point beyond an end measures to that end; a zero-length piece counts as
    // its start point.
    const double t = std::clamp(len > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len : 0.0, 0.0, 1.0);
    best = std::min(best, DOUBLEPOINT::Distance(p, a + ab * t));
  }
  return best;
}

double Deviation(const CONTOUR& a, const CONTOUR& b) {
  const auto sa = OutlineSamples(a), sb = OutlineSamples(b);
  // Only samples of `a` are measured, so swapping the arguments can change the result.
  double worst = 0;
  for (const auto& p : sa) worst = std::fmax(worst, DistanceToPolyline(p, sb));
  return worst;
}
