// Glyph lookups of a large font: by name through the sorted name index, by
// Unicode value through the cell tables, and a full Unicode cell-map build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "model/font/font.h"

namespace {

// Each case builds a synthetic font here before its timed loop. Multiplying by 7919, which shares
// no factor with the counts used, gives every glyph its own name but scatters the order: with n =
// 1000, glyphs 0, 1 and 2 are named glyph00000, glyph00919 and glyph00838.
std::unique_ptr<FONT> LargeFont(int n) {
  auto f = std::make_unique<FONT>();
  for (int i = 0; i < n; ++i) {
    GLYPH* g = new GLYPH(1);
    char name[32];
    std::snprintf(name, sizeof name, "glyph%05d", (i * 7919) % n);
    g->SetName(name, false);
    g->AddUnicode(uint32_t(0x4E00 + i));
    *f->glyphs->GetAt(f->glyphs->count) = g;
  }
  return f;
}

void BM_FindGlyphByName(benchmark::State& state) {
  const int n = int(state.range(0));
  auto f = LargeFont(n);
  int i = 0, k = 0;
  char name[32];
  for (auto _ : state) {
    // Every name asked for exists, and formatting it is part of the measured time.
    std::snprintf(name, sizeof name, "glyph%05d", k++ % n);
    benchmark::DoNotOptimize(f->FindGlyphByName(name, &i, 1));
  }
}
BENCHMARK(BM_FindGlyphByName)->Arg(1000)->Arg(20000);

void BM_FindGlyphByUnicodeMapped(benchmark::State& state) {
  const int n = int(state.range(0));
  auto f = LargeFont(n);
  // Mapped once, untimed; 20,000 glyphs end at 0x4E00 + 19999 = 0x9C1F, inside this range.
  f->MapCellsByUnicode(0x4E00, 0x9FFF, nullptr);
  uint32_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f->FindGlyphByUnicode(0x4E00 + k++ % uint32_t(n)));
}
BENCHMARK(BM_FindGlyphByUnicodeMapped)->Arg(20000);

void BM_MapCellsByUnicode(benchmark::State& state) {
  auto f = LargeFont(int(state.range(0)));
  // Only the first pass meets a font not mapped before.
  for (auto _ : state) f->MapCellsByUnicode(0x4E00, 0x9FFF, nullptr);
}
BENCHMARK(BM_MapCellsByUnicode)->Arg(20000);

}  // namespace
