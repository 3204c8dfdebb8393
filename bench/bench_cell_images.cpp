// Font-chart cell images per second, black-and-white (the scan converter)
// and grey (FreeType's coverage in three planes), at 32 and 64 pixels, over
// a chart of the first 1,000 glyphs of DejaVu Sans.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "model/glyph/glyph.h"
#include "render/cell_images.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"
#include "support/freetype_font.h"

namespace {

// The chart is loaded on the first call and shared by the later cases. If the font cannot be
// opened the list stays empty, and the cases draw nothing.
const std::vector<std::unique_ptr<GLYPH>>& Chart() {
  static std::vector<std::unique_ptr<GLYPH>> glyphs = [] {
    std::vector<std::unique_ptr<GLYPH>> out;
    FreeTypeFont ft("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The limit counts glyphs kept, not glyph numbers: one that fails to load is skipped and a
    // later one takes its place.
    for (int gid = 0; ft.ok() && gid < ft.GlyphCount() && out.size() < 1000; ++gid) {
      auto g = std::make_unique<GLYPH>(1);
      if (!ft.LoadPoints(gid, g.get())) continue;
      g->metrics[0][0] = int16_t(ft.Advance());
      out.push_back(std::move(g));
    }
    return out;
  }();
  return glyphs;
}

void CellImages(benchmark::State& state) {
  OPTIONS options;
  const bool grey = state.range(1) != 0;
  // The bit 0x800 is set or cleared explicitly, so the case does not depend on the default
  // ChartStyle.
  options.ChartStyle = grey ? (options.ChartStyle | 0x800) : (options.ChartStyle & ~0x800);
  // The pools are set up before the first image and released only after the last, outside the
  // timed loop.
  RasterPoolsInit();
  const int size = int(state.range(0));
  WEIGHTVECTOR one(1);
  const auto& chart = Chart();
  for (auto _ : state) {
    for (const auto& g : chart) {
      GLYPHREF ref(g.get());
      MakeChartCellImage(&ref, PackCellSize(size, size), nullptr, 2048, &one, options);
      benchmark::DoNotOptimize(g->cellPixels);
    }
  }
  // An item is one cell image: 10 iterations over 1,000 glyphs count as 10,000.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(chart.size()));
  state.SetLabel(grey ? "grey" : "black and white");
  RasterPoolsDone();
}
BENCHMARK(CellImages)->Args({32, 0})->Args({64, 0})->Args({32, 1})->Args({64, 1})->Unit(benchmark::kMillisecond);

}  // namespace
