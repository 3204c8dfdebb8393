// Opening TrueType and OpenType fonts: the whole sfnt import (outlines,
// names, character map, kerning, layout tables into feature code) of
// DejaVu Sans (6,000 glyphs) and of a CFF font, per iteration, in wall
// time: a large TrueType font's glyph records are parsed and its glyphs
// converted on several threads (run it under `taskset -c 9` for one core).
// The goal is under 0.15 s for DejaVu Sans in a release build on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "formats/sfnt/sfnt_import.h"
#include "model/font/font.h"
#include "opentype/font_layout.h"

namespace {

void Open(benchmark::State& state, const char* path) {
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("the font is not installed");
    return;
  }
  for (auto _ : state) {
    vx::TTF_FILE_BUFFERED file(path, 0);
    auto font = std::make_unique<FONT>(1);
    auto layout = std::make_unique<OT_DATA>();
    vx::OTF_READER reader;
    reader.layout = layout.get();
    const int r = vx::ImportSfntFont(reader, &file, font.get(), nullptr, 0, vx::SfntImportFlags("ttf"));
    if (r != 0) state.SkipWithError("the import failed");
    benchmark::DoNotOptimize(font.get());
  }
}

void BM_OpenDejaVuSans(benchmark::State& state) { Open(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
BENCHMARK(BM_OpenDejaVuSans)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenNimbusSansOtf(benchmark::State& state) {
  Open(state, "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
}
BENCHMARK(BM_OpenNimbusSansOtf)->Unit(benchmark::kMillisecond);

}  // namespace
