// Overlap removal on every glyph of DejaVu Sans, composites decomposed (as
// FreeType loads them), on its own and with each glyph overlaid by a turned
// copy of itself, so that every glyph has overlaps to remove.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../tests/support/freetype_font.h"
#include "../tests/support/turned_copy.h"
#include "geometry/boolean/glyph_overlap.h"

namespace {

const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const std::vector<std::unique_ptr<GLYPH>>& Glyphs(bool overlaid) {
  static std::vector<std::unique_ptr<GLYPH>> plain, turned;
  std::vector<std::unique_ptr<GLYPH>>& out = overlaid ? turned : plain;
  if (out.empty()) {
    FreeTypeFont font(kDejaVuSans);
    for (int gid = 0; gid < font.GlyphCount(); ++gid) {
      auto g = std::make_unique<GLYPH>(1);
      if (!font.LoadPoints(gid, g.get())) continue;
      if (overlaid) AddTurnedCopy(*g);
      out.push_back(std::move(g));
    }
  }
  return out;
}

void RemoveOverlapsOfFont(benchmark::State& state, bool overlaid) {
  const auto& glyphs = Glyphs(overlaid);
  if (glyphs.empty()) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  std::vector<std::unique_ptr<GLYPH>> work;
  for (auto _ : state) {
    // Copying the glyphs and freeing the last round's is not timed.
    state.PauseTiming();
    work.clear();
    for (const auto& g : glyphs) work.push_back(std::make_unique<GLYPH>(*g));
    state.ResumeTiming();
    for (auto& g : work) benchmark::DoNotOptimize(RemoveOverlap(g.get(), 0, kOverlapAllContours));
  }
  state.counters["glyphs"] = double(glyphs.size());
}

void BM_RemoveOverlapDejaVuSans(benchmark::State& state) { RemoveOverlapsOfFont(state, false); }
BENCHMARK(BM_RemoveOverlapDejaVuSans)->Unit(benchmark::kMillisecond);

void BM_RemoveOverlapDejaVuSansOverlaid(benchmark::State& state) { RemoveOverlapsOfFont(state, true); }
BENCHMARK(BM_RemoveOverlapDejaVuSansOverlaid)->Unit(benchmark::kMillisecond);

}  // namespace
