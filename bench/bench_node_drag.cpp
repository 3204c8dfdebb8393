// A node drag in the glyph view: every mouse-move event applies the move
// rule and collects the device area to redraw. Goal: under 50 us per event
// on a glyph of 2,000 nodes, whichever node is dragged.
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/view_map.h"
#include "geometry/editing/node_drag.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

namespace {

// Closed contours of 40 smooth curve nodes each, on circles.
void FillCurves(GLYPH& g, int nodes) {
  NODE n;
  for (int i = 0; i < nodes; ++i) {
    const int k = i % 40, c = i / 40;
    const int cx = (c % 10) * 1000, cy = (c / 10) * 1000;
    auto at = [&](double a, double r) { return LONGPOINT(cx + int(r * std::cos(a)), cy + int(r * std::sin(a))); };
    const double a = k * 2 * M_PI / 40;
    if (k == 0) {
      NODE::Init(&n, g.layers, nMOVE | nSMOOTH);
      const LONGPOINT p = at(a, 400);
      n.SetXY(0, 0, g.layers, p.x, p.y);
    } else {
      NODE::Init(&n, g.layers, nCURVE | nSMOOTH);
      const double step = 2 * M_PI / 40, r = 400 / std::cos(step / 3);
      const LONGPOINT h1 = at(a - 2 * step / 3, r), h2 = at(a - step / 3, r), p = at(a, 400);
      n.SetXY(1, 0, g.layers, h1.x, h1.y);
      n.SetXY(2, 0, g.layers, h2.x, h2.y);
      n.SetXY(0, 0, g.layers, p.x, p.y);
    }
    g.AppendNode(&n);
  }
}

void BM_DragOneNode(benchmark::State& state) {
  GLYPH g(1);
  FillCurves(g, 2000);
  VIEWMAP map;
  map.scaleX = 0.5;
  map.scaleY = -0.5;
  DRAWPARAMS params(0, nullptr, 0, &map);
  const int node = static_cast<int>(state.range(0));
  MoveNode(&g, &params, node, static_cast<int>(state.range(1)), 1.0, 0);
  const NODE* n = g.GetNode(node);
  const int x = n->X(0, 0, 1), y = n->Y(0, 0, 1);
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) & 63;
    benchmark::DoNotOptimize(MoveNodeTo(&g, &params, PackShortPoint(x + step, y - step)));
    benchmark::DoNotOptimize(params.bounds);
  }
}
// A smooth node between curves, one near the end of the glyph, and a handle.
BENCHMARK(BM_DragOneNode)->Args({21, 0})->Args({1981, 0})->Args({1981, 2});

void BM_BendCurve(benchmark::State& state) {
  GLYPH g(1);
  FillCurves(g, 2000);
  DRAWPARAMS params(0);
  MoveNode(&g, &params, 1001, 0, 0.4, 0);
  int step = 0;
  const __POINT<short, short> grab = g.drag->g;
  for (auto _ : state) {
    step = (step + 1) & 63;
    benchmark::DoNotOptimize(MoveNodeTo(&g, &params, PackShortPoint(grab.x + step, grab.y + step)));
  }
}
BENCHMARK(BM_BendCurve);

}  // namespace
