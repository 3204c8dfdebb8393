// The paint tool's release of a brush stroke: a 200-point round-brush
// stroke turned into its outline by the pen engine and united with a glyph
// of 2,000 nodes (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "model/glyph/glyph.h"
#include "tools/paint/paint_subtools.h"

namespace {

// A glyph of 500 small squares in a 25 by 20 grid: 2,000 nodes.
std::unique_ptr<GLYPH> GridGlyph() {
  auto g = std::make_unique<GLYPH>(1);
  NODE rec;
  for (int row = 0; row < 20; ++row)
    for (int column = 0; column < 25; ++column) {
      const int x = column * 40, y = row * 40;
      const int corners[4][2] = {{x, y}, {x + 24, y}, {x + 24, y + 24}, {x, y + 24}};
      for (int k = 0; k < 4; ++k) {
        NODE::Init(&rec, 1, k == 0 ? nMOVE : nLINE);
        rec.SetXY(0, 0, 1, corners[k][0], corners[k][1]);
        g->AppendNode(&rec);
      }
    }
  return g;
}

// A wavy stroke of 200 points across the grid.
std::vector<LONGPOINT> StrokePoints() {
  std::vector<LONGPOINT> points;
  for (int i = 0; i < 200; ++i) {
    const double t = i / 199.0;
    points.push_back(LONGPOINT(int32_t(20 + 960 * t), int32_t(400 + 250 * std::sin(t * 4 * std::numbers::pi))));
  }
  return points;
}

void BM_BrushStrokeMergedOnRelease(benchmark::State& state) {
  const auto source = GridGlyph();
  const auto points = StrokePoints();
  const std::vector<double> profile(5, 1.0);
  for (auto _ : state) {
    state.PauseTiming();
    GLYPH g(*source);
    state.ResumeTiming();
    CONTOUR stroke(1);
    BuildRoundBrushStroke(points, 40, 1.0, 0.8320502943378437, 0.5547001962252291, profile, 3, 1, 0.5, &stroke);
    benchmark::DoNotOptimize(MergeShapeIntoGlyph(&g, &stroke, kPaintAdd, 0, true));
  }
  state.counters["nodes"] = double(source->nodeCount);
}
BENCHMARK(BM_BrushStrokeMergedOnRelease)->Unit(benchmark::kMillisecond);

}  // namespace
