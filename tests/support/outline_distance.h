// How far two outlines lie apart: every segment is flattened finely and the
// largest distance from a sample of one outline to the polyline of the other
// is taken.
#pragma once

#include <cmath>
#include <vector>

#include "model/outline/contour.h"
#include "model/outline/outline_iterators.h"

inline std::vector<DOUBLEPOINT> OutlineSamples(const CONTOUR& c) {
  EXARRAY<LONGPOINT> pts;
  RENDER_ITERATOR r(&pts);
  r.steps = 40;
  c.Walk(&r, 0, 0, 0);
  std::vector<DOUBLEPOINT> out;
  for (int i = 0; i < pts.count; ++i) out.push_back(DOUBLEPOINT::FromLong(pts.data[i]));
  return out;
}

// Largest distance from a sample of a to the polyline of b. Contours are
// not separated: a jump between two contours counts as part of the line.
inline double Deviation(const CONTOUR& a, const CONTOUR& b) {
  const auto sa = OutlineSamples(a), sb = OutlineSamples(b);
  double worst = 0;
  for (const auto& p : sa) {
    double best = 1e18;
    for (size_t i = 0; i + 1 < sb.size(); ++i) {
      const DOUBLEPOINT d = sb[i + 1] - sb[i];
      const double len = d.x * d.x + d.y * d.y;
      double t = len > 0 ? ((p.x - sb[i].x) * d.x + (p.y - sb[i].y) * d.y) / len : 0;
      t = std::fmax(0, std::fmin(1, t));
      best = std::fmin(best, DOUBLEPOINT::Distance(p, sb[i] + d * t));
    }
    worst = std::fmax(worst, best);
  }
  return worst;
}
