// Outline geometry on a large synthetic glyph: exact boxes, flattening with
// and without a clip rectangle (painting a small area of a big glyph must
// stay cheap), conversion to quadratic runs and back.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "model/glyph/draw_params.h"
#include "model/glyph/flattener.h"
#include "model/glyph/glyph.h"
#include "model/outline/outline_iterators.h"

namespace {

// Rings of curves spread over the em square.
void FillCurves(GLYPH& g, int contours) {
  NODE n;
  for (int c = 0; c < contours; ++c) {
    const int x = (c % 20) * 1000, y = (c / 20) * 1000;
    NODE::Init(&n, 1, nMOVE);
    n.SetXY(0, 0, 1, x, y + 300);
    g.AppendNode(&n);
    const int pts[4][6] = {{x, y + 450, x + 150, y + 600, x + 300, y + 600},
                           {x + 450, y + 600, x + 600, y + 450, x + 600, y + 300},
                           {x + 600, y + 150, x + 450, y, x + 300, y},
                           {x + 150, y, x, y + 150, x, y + 300}};
    for (const auto& p : pts) {
      NODE::Init(&n, 1, nCURVE);
      n.SetXY(1, 0, 1, p[0], p[1]);
      n.SetXY(2, 0, 1, p[2], p[3]);
      n.SetXY(0, 0, 1, p[4], p[5]);
      g.AppendNode(&n);
    }
  }
}

void BM_BoundingBox(benchmark::State& state) {
  GLYPH g(1);
  FillCurves(g, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    __RECT<short> box;
    g.GetBoundingBox(0, &box);
    benchmark::DoNotOptimize(box);
  }
}
BENCHMARK(BM_BoundingBox)->Arg(10)->Arg(400);

void BM_Flatten(benchmark::State& state) {
  GLYPH g(1);
  FillCurves(g, 400);
  DRAWPARAMS dp(0);
  const __RECT<long> clip(0, 0, 700, 700);
  for (auto _ : state) {
    LONGPOINT* pts = nullptr;
    int* counts = nullptr;
    FLATTENER f(&g, &dp, state.range(0) ? &clip : nullptr);
    benchmark::DoNotOptimize(f.Flatten(&pts, &counts));
    std::free(pts);
    std::free(counts);
  }
}
BENCHMARK(BM_Flatten)->Arg(0)->Arg(1);

void BM_QuadraticRoundTrip(benchmark::State& state) {
  GLYPH g(1);
  FillCurves(g, 50);
  for (auto _ : state) {
    CONTOUR quad(1), back(1);
    SIMPLE_ITERATOR sq(&quad);
    TO_SPLINES_ITERATOR ts(&sq, &g);
    g.Walk(&ts, 0, 0, 0);
    SIMPLE_ITERATOR sb(&back);
    TO_CURVES_ITERATOR tc(&sb, &quad);
    quad.Walk(&tc, 0, 0, 0);
    benchmark::DoNotOptimize(back.nodeCount);
  }
}
BENCHMARK(BM_QuadraticRoundTrip);

}  // namespace
