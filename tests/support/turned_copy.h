// A glyph overlaid with a copy of itself turned by 7 degrees about the
// origin and moved by (37, 23), rounded to whole units: a real outline that
// overlaps itself everywhere, for the overlap tests and benchmarks.
#pragma once

#include <cmath>

#include "model/glyph/glyph.h"

inline void AddTurnedCopy(GLYPH& g) {
  const double s = std::sin(7 * M_PI / 180), c = std::cos(7 * M_PI / 180);
  const int n = g.nodeCount;
  for (int i = 0; i < n; ++i) {
    NODE rec;
    NODE::Copy(&rec, g.GetNode(i), 1);
    for (int p = 0; p < rec.PointCount(); ++p) {
      const double x = rec.X(p, 0, 1), y = rec.Y(p, 0, 1);
      rec.SetXY(p, 0, 1, int(std::lround(x * c - y * s + 37)), int(std::lround(x * s + y * c + 23)));
    }
    g.AppendNode(&rec);
  }
}
