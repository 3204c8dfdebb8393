// TrueType generation through the open-font list: DejaVu Sans (6,253
// glyphs, hinted, with binary layout tables) opened and written again as a
// TrueType font, and the two halves on their own, with and without the
// hinter (also of the font stripped of its instructions, where every glyph
// is autohinted); and a URW Type 1 font written as TrueType with
// autohinting (the default options). Wall-clock times; the glyphs are
// shared out among one thread per processor core where no argument gives
// the number of threads.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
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
// The argument is the number of threads that share the glyphs (0: one per
// processor core, as the program runs).
void BM_OpenAndGenerateTrueType(benchmark::State& state) {
  if (!fs::exists(kDejaVu)) return state.SkipWithError("no DejaVu Sans");
  const std::string out = (Space().dir / "out.ttf").string();
  vx::SetTrueTypeExportThreads(int(state.range(0)));
  for (auto _ : state) {
    const int index = OpenDejaVu();
    if (index < 0) return state.SkipWithError("DejaVu Sans cannot be opened");
    if (TheFontList().GenerateFont(index, out.c_str(), 0, -1) != 0) return state.SkipWithError("generation failed");
    ResetFontList();
    TheFontList().interactive = 0;
  }
  vx::SetTrueTypeExportThreads(0);
}
BENCHMARK(BM_OpenAndGenerateTrueType)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// Opens a font and times its generation as TrueType.
void TimeGeneration(benchmark::State& state, const std::string& source, const char* outName) {
  int index = -1;
  if (TheFontList().OpenFont(source.c_str(), &index, -1) != 0) return state.SkipWithError("cannot open");
  index = TheFontList().current;
  const std::string out = (Space().dir / outName).string();
  for (auto _ : state)
    if (TheFontList().GenerateFont(index, out.c_str(), 0, -1) != 0) return state.SkipWithError("generation failed");
  ResetFontList();
  TheFontList().interactive = 0;
}

// The same font without its instructions: every one of its 6,253 glyphs
// with an outline is autohinted on the way (stems found, commands made,
// device widths run at each hdmx size and the program compiled).
void BM_GenerateUninstructedTrueType(benchmark::State& state) {
  if (!fs::exists(kDejaVu)) return state.SkipWithError("no DejaVu Sans");
  const std::string source = (Space().dir / "DejaVuSans-nohinting.ttf").string();
  const std::string subset = "/usr/bin/python3 -m fontTools.subset " + kDejaVu.string() +
                             " --unicodes='*' --no-hinting --glyph-names --notdef-outline --layout-features='*'"
                             " --output-file=" +
                             source + " 2>/dev/null";
  if (std::system(subset.c_str()) != 0) return state.SkipWithError("fontTools cannot strip the hinting");
  TimeGeneration(state, source, "uninstructed.ttf");
}
BENCHMARK(BM_GenerateUninstructedTrueType)->Unit(benchmark::kMillisecond)->UseRealTime();

// Autohinting on the way: every outlined glyph gets zones, stems and a
// compiled program.
void BM_GenerateAutohintedTrueType(benchmark::State& state) {
  if (!fs::exists(kNimbus)) return state.SkipWithError("no NimbusSans");
  TimeGeneration(state, kNimbus.string(), "nimbus.ttf");
}
BENCHMARK(BM_GenerateAutohintedTrueType)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
