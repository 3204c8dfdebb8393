// TrueType generation through the open-font list: DejaVu Sans (6,253
// glyphs, hinted, with binary layout tables) opened and written again as a
// TrueType font, and the two halves on their own. Wall-clock times.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_workspace.h"
#include "formats/fontlist/open_font_list.h"
#include "model/encoding/encoding.h"
#include "platform/data_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int OpenDejaVu() {
  int index = -1;
  return TheFontList().OpenFont(kDejaVu.c_str(), &index, -1) == 0 ? TheFontList().current : -1;
}

// Open and generate: the work of `veltrax convert DejaVuSans.ttf out.ttf`.
void BM_OpenAndGenerateTrueType(benchmark::State& state) {
  if (!fs::exists(kDejaVu)) return state.SkipWithError("no DejaVu Sans");
  const std::string out = (Space().dir / "out.ttf").string();
  for (auto _ : state) {
    const int index = OpenDejaVu();
    if (index < 0) return state.SkipWithError("DejaVu Sans cannot be opened");
    if (TheFontList().GenerateFont(index, out.c_str(), 0, -1) != 0) return state.SkipWithError("generation failed");
    ResetFontList();
    TheFontList().interactive = 0;
  }
}
BENCHMARK(BM_OpenAndGenerateTrueType)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GenerateTrueType(benchmark::State& state) {
  if (!fs::exists(kDejaVu)) return state.SkipWithError("no DejaVu Sans");
  const int index = OpenDejaVu();
  if (index < 0) return state.SkipWithError("DejaVu Sans cannot be opened");
  const std::string out = (Space().dir / "out.ttf").string();
  for (auto _ : state)
    if (TheFontList().GenerateFont(index, out.c_str(), 0, -1) != 0) return state.SkipWithError("generation failed");
  ResetFontList();
  TheFontList().interactive = 0;
}
BENCHMARK(BM_GenerateTrueType)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
