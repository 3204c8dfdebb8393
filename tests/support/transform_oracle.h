// fontTools as the oracle of outline transformations: its Type 1 reader
// and TransformPen give every glyph's transformed points for affine cases,
// compared as sets of points with the glyphs' own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "model/glyph/glyph.h"
#include "model/outline/node.h"

// For each case: the affine matrix (a, b, c, d), whether it turns about the
// centre of the glyph's box (1: the exact bounds rounded outwards, as the
// glyph model measures them; 2: the box of its points, on and off the
// curve), and the rounding (r: ceil(v - 0.5), t: toward
// zero, as the slant's shear truncates). Prints "case name x,y x,y ...".
inline const char* const kTransformOracle = R"(
import math, sys
from fontTools.t1Lib import T1Font
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
t = T1Font(sys.argv[1]); t.parse(); gs = t.getGlyphSet()
cases = [c.split(':') for c in sys.argv[2:]]
for name in gs.keys():
    cb = BoundsPen(gs); gs[name].draw(cb)
    pb = ControlBoundsPen(gs); gs[name].draw(pb)
    for k, (m, centre, rounding) in enumerate(cases):
        a, b, c, d = map(float, m.split(','))
        cx = cy = 0.0
        if centre == '2' and pb.bounds:
            cx = (pb.bounds[0] + pb.bounds[2]) / 2; cy = (pb.bounds[1] + pb.bounds[3]) / 2
        if centre == '1' and cb.bounds:
            x0, y0 = math.floor(cb.bounds[0]), math.floor(cb.bounds[1])
            x1, y1 = math.ceil(cb.bounds[2]), math.ceil(cb.bounds[3])
            cx = (x0 + x1) / 2; cy = (y0 + y1) / 2
        rec = RecordingPen()
        gs[name].draw(TransformPen(rec, (a, b, c, d, cx - a * cx - c * cy, cy - b * cx - d * cy)))
        rnd = (lambda v: math.ceil(v - 0.5)) if rounding == 'r' else (lambda v: int(v))
        pts = [(rnd(x), rnd(y)) for op, args in rec.value for (x, y) in args]
        print(k, name, ' '.join('%d,%d' % p for p in pts))
)";

using PointSet = std::set<std::pair<int, int>>;

inline PointSet GlyphPoints(const GLYPH& g) {
  PointSet s;
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p) s.emplace(n->X(p, 0, g.layers), n->Y(p, 0, g.layers));
  }
  return s;
}

// Every point of a has a point of b within `tolerance` in x and y.
inline bool Near(const PointSet& a, const PointSet& b, int tolerance) {
  for (const auto& [x, y] : a) {
    bool found = false;
    for (auto it = b.lower_bound({x - tolerance, y - tolerance}); it != b.end() && it->first <= x + tolerance; ++it)
      if (std::abs(it->second - y) <= tolerance) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// The oracle's lines by (case, glyph name).
inline std::map<std::pair<int, std::string>, PointSet> ParseTransformOracle(const std::string& out) {
  std::map<std::pair<int, std::string>, PointSet> expected;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int k;
    std::string name, pt;
    words >> k >> name;
    PointSet& s = expected[{k, name}];
    while (words >> pt) {
      int x, y;
      if (std::sscanf(pt.c_str(), "%d,%d", &x, &y) == 2) s.emplace(x, y);
    }
  }
  return expected;
}
