// A small hinting job, one shot: the glyphs NimbusSans leaves without
// hints (those a conversion of the font hints), in a newly started hinter
// child, in the embedded interpreter, started bare as the command line
// starts it, and in psautohint's C core called directly. The interpreter
// starts once per program, the library loads once: their start (and the
// hinter's import) are the counter "first_use_ms", to be added to one
// iteration for a one-shot comparison.
#include <Python.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "formats/postscript/autohint.h"
#include "formats/postscript/autohint_library.h"
#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "scripting/runtime/interpreter_hinter.h"

namespace {

const char* kFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

struct HINTJOB {
  std::string fontInfo;
  std::vector<std::string> bez;
};

HINTJOB UnhintedGlyphs() {
  HINTJOB job;
  std::unique_ptr<FONT> font(ReadType1File(kFont));
  if (!font) return job;
  CAutoHint hinter(1, font.get());
  hinter.SetMaster(0);
  CAutoColor color(hinter.zones.data(), static_cast<int>(hinter.zones.size()), hinter.otherZones.data(),
                   static_cast<int>(hinter.otherZones.size()), hinter.hStems.data(),
                   static_cast<int>(hinter.hStems.size()), hinter.vStems.data(), static_cast<int>(hinter.vStems.size()),
                   1000, 0);
  job.fontInfo = color.fontInfo;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (g->nodeCount > 0 && !g->hints && !(g->components && g->components->count))
      job.bez.push_back(HinterOutline(g, 0).bez);
  }
  return job;
}

void BM_SmallHintJobInChild(benchmark::State& state) {
  const HINTJOB job = UnhintedGlyphs();
  if (job.bez.empty()) {
    state.SkipWithError("URW base35 fonts are not installed");
    return;
  }
  for (auto _ : state) {
    AUTOHINTPROCESS pool(1);
    pool.allowLocal = false;
    for (const std::string& bez : job.bez) pool.Ahead(job.fontInfo, bez);
    std::string out, message;
    for (const std::string& bez : job.bez) benchmark::DoNotOptimize(pool.Run(job.fontInfo, bez, out, message));
  }
  state.counters["glyphs"] = static_cast<double>(job.bez.size());
}
BENCHMARK(BM_SmallHintJobInChild)->Unit(benchmark::kMillisecond)->Iterations(5);

// Times a hinting path's first use on a small job (its start included),
// then the whole job in loops. `first` hints the first glyph on first use,
// `hint` every glyph after; `whyNot` says why the path cannot hint.
template <class First, class Hint, class WhyNot>
void TimeHintJob(benchmark::State& state, First first, Hint hint, WhyNot whyNot, bool countFirstUse) {
  const HINTJOB job = UnhintedGlyphs();
  if (job.bez.empty()) {
    state.SkipWithError("URW base35 fonts are not installed");
    return;
  }
  std::string out, message;
  const auto start = std::chrono::steady_clock::now();
  if (first(job.fontInfo, job.bez[0], out, message) != 1) {
    state.SkipWithError(whyNot().c_str());
    return;
  }
  const double firstUse = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (auto _ : state)
    for (const std::string& bez : job.bez) benchmark::DoNotOptimize(hint(job.fontInfo, bez, out, message));
  if (countFirstUse) state.counters["first_use_ms"] = firstUse;
  state.counters["glyphs"] = static_cast<double>(job.bez.size());
}

void BM_SmallHintJobInInterpreter(benchmark::State& state) {
  // The start is counted only when this run starts the interpreter.
  const bool starts = !Py_IsInitialized();
  TimeHintJob(
      state,
      [](const std::string& info, const std::string& bez, std::string& out, std::string& message) {
        vx::script::InstallBareInterpreterHinter();
        return vx::script::HintInInterpreter(info, bez, out, message);
      },
      vx::script::HintInInterpreter, [] { return std::string("the interpreter cannot hint"); }, starts);
}
BENCHMARK(BM_SmallHintJobInInterpreter)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SmallHintJobInLibrary(benchmark::State& state) {
  TimeHintJob(
      state, HintWithLibrary, HintWithLibrary,
      [] {
        std::string where;
        AutohintLibraryAvailable(&where);
        return "the library cannot hint: " + where;
      },
      true);
}
BENCHMARK(BM_SmallHintJobInLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
