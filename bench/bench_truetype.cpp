// TrueType generation through the open-font list: DejaVu Sans (6,253
// glyphs, hinted, with binary layout tables) opened and written again as a
// TrueType font, and the two halves on their own; and a URW Type 1 font
// written as TrueType with autohinting (the default options). Wall-clock
// times.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_workspace.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "model/encoding/encoding.h"
#include "platform/data_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path kNimbus = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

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

// The same without the TrueType hinter: what the glyphs that DejaVu leaves
// without instructions cost when they are autohinted.
void BM_GenerateTrueTypeWithoutHinter(benchmark::State& state) {
  if (!fs::exists(kDejaVu)) return state.SkipWithError("no DejaVu Sans");
  const int index = OpenDejaVu();
  if (index < 0) return state.SkipWithError("DejaVu Sans cannot be opened");
  const std::string out = (Space().dir / "out.ttf").string();
  vx::TT_EXPORT_HINTER* hinter = vx::TrueTypeExportHinter();
  vx::SetTrueTypeExportHinter(nullptr);
  for (auto _ : state)
    if (TheFontList().GenerateFont(index, out.c_str(), 0, -1) != 0) break;
  vx::SetTrueTypeExportHinter(hinter);
  ResetFontList();
  TheFontList().interactive = 0;
}
BENCHMARK(BM_GenerateTrueTypeWithoutHinter)->Unit(benchmark::kMillisecond)->UseRealTime();

// Autohinting on the way: every outlined glyph gets zones, stems and a
// compiled program.
void BM_GenerateAutohintedTrueType(benchmark::State& state) {
  if (!fs::exists(kNimbus)) return state.SkipWithError("no NimbusSans");
  int index = -1;
  if (TheFontList().OpenFont(kNimbus.c_str(), &index, -1) != 0) return state.SkipWithError("cannot open");
  index = TheFontList().current;
  const std::string out = (Space().dir / "nimbus.ttf").string();
  for (auto _ : state)
    if (TheFontList().GenerateFont(index, out.c_str(), 0, -1) != 0) return state.SkipWithError("generation failed");
  ResetFontList();
  TheFontList().interactive = 0;
}
BENCHMARK(BM_GenerateAutohintedTrueType)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
