// Whole generation procedures, as `veltrax convert IN OUT` runs them: open
// the font, then generate it through the open-font list. TrueType to
// TrueType, OpenType to OpenType, TrueType to OpenType and Type 1 to PFB,
// on DejaVu Sans, NimbusSans, EB Garamond and synthetic fonts of 1k, 4k, 16k and 64k
// glyphs; and TrueType to TrueType of a font with 10k, 100k and 1M kerning
// pairs. Each reports its time per glyph (or per pair) and a fit of its
// time against the count; the kerning cases also report the peak memory
// the case reached (the process's peak resident size, reset before it).
//
// The synthetic fonts come from bench_fonts.h. A second argument of 0
// turns off the autohinting of unhinted glyphs (the TrueType export's and
// the Type 1 writer's), which the synthetic fonts would otherwise get
// throughout.
//
// The OpenType cases report compiler_share, the part of their wall time
// spent in the AFDKO programs (the compiler, and the font merger of a
// CID-keyed font), so 1 / compiler_share compares a generation with the
// compiler's own run on the very same inputs.
//
// workers is the number of cores the pools are sized from, hinter_children
// the size of the autohinter pool, threads the threads of the process at
// the end of the case: under `taskset -c 0` they are 1, 1 and 1.
// Wall-clock times: the compiler and the autohinter are child processes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_fonts.h"
#include "bench_peer.h"
#include "bench_workspace.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/otf/feature_compiler.h"
#include "formats/postscript/autohint.h"
#include "framework/settings/options.h"
#include "platform/cpu_count.h"
#include "platform/process.h"
#include "support/one_core.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path kNimbusT1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const fs::path kNimbusOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const fs::path kGaramond = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf";

using bench_fonts::SyntheticFont;

// The preferences of a case: the defaults, with the autohinting of
// unhinted glyphs off when asked. The font list and the program's record
// both follow them.
OPTIONS& CaseOptions() {
  static OPTIONS preferences;
  return preferences;
}

OPTIONS& CasePreferences(bool autohint) {
  OPTIONS& preferences = CaseOptions();
  preferences.SetDefaults();
  if (!autohint) {
    preferences.TTEAutohint = 0;
    preferences.T1Autohint &= ~2;
  }
  AfxSetOptions(&preferences);
  return preferences;
}

int ThreadCount() {
  std::error_code ec;
  int n = 0;
  for (fs::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

// The process's resident size and its peak, in MiB, from /proc.
double StatusMiB(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  return 0;
}

// Starts the peak resident size again from the present one.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Opens `source` and generates `out` from it; false and the reason when
// either fails. The font stays open. With `inPlace` the open font itself
// is written, as the command-line `convert` does.
bool OpenAndGenerate(const fs::path& source, const fs::path& out, bool inPlace, std::string* why) {
  OPENFONTLIST& list = TheFontList();
  list.interactive = 0;
  list.preferences = &CaseOptions();
  list.generateInPlace = inPlace;
  int index = -1;
  if (const int code = list.OpenFont(source.c_str(), &index, -1); code != 0) {
    *why = "cannot open " + source.string() + " (" + std::to_string(code) + ")";
    return false;
  }
  const int result = list.GenerateFont(list.current, out.c_str(), 0, -1);
  if (result != 0) *why = "generation failed (" + std::to_string(result) + "): " + list.failureDetail;
  return result == 0;
}

void CloseFonts() {
  ResetFontList();  // a new list: the old one is gone
  TheFontList().interactive = 0;
}

// Opens `source` and generates `out` from a copy of it, as a font window's
// Generate does, then closes it.
bool Convert(const fs::path& source, const fs::path& out, std::string* why) {
  const bool ok = OpenAndGenerate(source, out, false, why);
  CloseFonts();
  return ok;
}

// Times the conversion of `source` into a file of extension `ext`, with
// the counters every case reports; `count` is what the time is given per
// (glyphs or pairs).
// With `oneShot` each run is what the command-line `convert` does: the
// open font itself is written, and the process's end would free it, so
// closing the font lies outside the figures.
void TimeConversion(benchmark::State& state, const fs::path& source, const char* ext, double count, const char* per,
                    bool oneShot = false) {
  Space();
  CasePreferences(state.range(1) != 0);
  const fs::path out = Space().dir / (std::string("out.") + ext);
  std::string why;
  // One conversion first, untimed: it starts the autohinter children that
  // later ones find running, as every font after the first of one run does.
  if (!Convert(source, out, &why)) return state.SkipWithError(why.c_str());
  const double compilerBefore = FEATURECOMPILER::CompilerSeconds;
  // Processor time with the children's (the compiler, the hinter's
  // children), and the children's alone: with the autohinter off the only
  // child of an OpenType output is the compiler.
  double total = 0, self = 0, children = 0;
  for (auto _ : state) {
    const double self0 = ProcessorSeconds(RUSAGE_SELF), children0 = ProcessorSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    const bool ok = oneShot ? OpenAndGenerate(source, out, true, &why) : Convert(source, out, &why);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    self += ProcessorSeconds(RUSAGE_SELF) - self0;
    children += ProcessorSeconds(RUSAGE_CHILDREN) - children0;
    if (oneShot) {
      state.PauseTiming();
      CloseFonts();
      state.ResumeTiming();
    }
    if (!ok) return state.SkipWithError(why.c_str());
  }
  const double cpu = self + children;
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  if (std::string(ext) == "otf" && total > 0) {
    state.counters["compiler_share"] = (FEATURECOMPILER::CompilerSeconds - compilerBefore) / total;
    state.counters["children_cpu_s"] = benchmark::Counter(children, benchmark::Counter::kAvgIterations);
    if (children > 0) state.counters["cpu_per_children_cpu"] = cpu / children;
  }
  state.counters[per] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["workers"] = vx::UsableCores();
  state.counters["hinter_children"] = SharedAutohintProcess().Size();
  state.counters["threads"] = ThreadCount();
  AfxSetOptions(nullptr);
}

// ---------------------------------------------------------------- fonts

void NamedFont(benchmark::State& state, const fs::path& source, const char* ext, int glyphs) {
  if (!fs::exists(source)) return state.SkipWithError(("no " + source.string()).c_str());
  TimeConversion(state, source, ext, glyphs, "s_per_glyph");
}

void BM_DejaVuTrueTypeToTrueType(benchmark::State& state) { NamedFont(state, kDejaVu, "ttf", 6253); }
void BM_DejaVuTrueTypeToOpenType(benchmark::State& state) { NamedFont(state, kDejaVu, "otf", 6253); }
void BM_NimbusOpenTypeToOpenType(benchmark::State& state) { NamedFont(state, kNimbusOtf, "otf", 855); }
void BM_NimbusType1ToPfb(benchmark::State& state) { NamedFont(state, kNimbusT1, "pfb", 855); }
void BM_GaramondOpenTypeToOpenType(benchmark::State& state) { NamedFont(state, kGaramond, "otf", 3080); }
BENCHMARK(BM_DejaVuTrueTypeToTrueType)->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DejaVuTrueTypeToOpenType)->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NimbusOpenTypeToOpenType)->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NimbusType1ToPfb)->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaramondOpenTypeToOpenType)->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// Synthetic fonts: the first argument is the glyph count.
void Synthetic(benchmark::State& state, const char* from, const char* to) {
  const int glyphs = int(state.range(0));
  std::string why;
  const fs::path source = SyntheticFont(from, glyphs, 0, &why);
  if (source.empty()) return state.SkipWithError(why.c_str());
  // OpenType output is timed as the command line writes it, beside the
  // compiler's own time (children_cpu_s).
  TimeConversion(state, source, to, glyphs, "s_per_glyph", std::string(to) == "otf");
  state.SetComplexityN(glyphs);
}

void BM_SyntheticTrueTypeToTrueType(benchmark::State& state) { Synthetic(state, "ttf", "ttf"); }
void BM_SyntheticOpenTypeToOpenType(benchmark::State& state) { Synthetic(state, "otf", "otf"); }
void BM_SyntheticTrueTypeToOpenType(benchmark::State& state) { Synthetic(state, "ttf", "otf"); }
void BM_SyntheticType1ToPfb(benchmark::State& state) { Synthetic(state, "pfb", "pfb"); }

// The glyph counts, with the autohinting of the unhinted synthetic glyphs
// off (the fit is the procedure's own) and, for the smaller counts, on.
void GlyphCounts(benchmark::internal::Benchmark* b) {
  for (const int glyphs : {1000, 4000, 16000, 64000}) b->Args({glyphs, 0});
  b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_SyntheticTrueTypeToTrueType)->Apply(GlyphCounts);
BENCHMARK(BM_SyntheticOpenTypeToOpenType)->Apply(GlyphCounts);
BENCHMARK(BM_SyntheticTrueTypeToOpenType)->Apply(GlyphCounts);
BENCHMARK(BM_SyntheticType1ToPfb)->Apply(GlyphCounts);

// DejaVu Sans .ttf to .otf with the options FontForge generates with (no
// autohinting, no subroutines), in turn with FontForge's own run
// (`fontforge -lang=ff -c 'Open($1); Generate($2)'`), on every core (first
// argument 0) or one (1): veltrax_cpu is this process's and the compiler's
// processor seconds per conversion, peer_cpu FontForge's, cpu_ratio
// veltrax / peer; veltrax_s, peer_s and ratio the same in wall time.
void BM_DejaVuTrueTypeToOpenTypeBesidePeer(benchmark::State& state) {
  const char* fontforge = "/usr/bin/fontforge";
  if (!fs::exists(kDejaVu)) return state.SkipWithError("no DejaVu Sans");
  if (access(fontforge, X_OK) != 0) return state.SkipWithError("no FontForge");
  Space();
  CasePreferences(false);
  std::optional<OneCore> pinned;
  if (state.range(0)) pinned.emplace();
  const fs::path out = Space().dir / "beside.otf", peerOut = Space().dir / "peer.otf";
  std::string why;
  if (!Convert(kDejaVu, out, &why)) return state.SkipWithError(why.c_str());
  PEERTIMES t;
  for (auto _ : state) {
    const double cpu0 = ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN);
    const auto t0 = std::chrono::steady_clock::now();
    if (!Convert(kDejaVu, out, &why)) return state.SkipWithError(why.c_str());
    t.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t.cpu += ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN) - cpu0;
    const double peer0 = ProcessorSeconds(RUSAGE_CHILDREN);
    const auto p0 = std::chrono::steady_clock::now();
    std::string output;
    vx::ProgramOptions options;
    options.collectErrors = true;
    if (vx::RunProgram({fontforge, "-lang=ff", "-c", "Open($1); Generate($2)", kDejaVu.string(), peerOut.string()},
                       options, &output, &why) != 0)
      return state.SkipWithError((why + output).c_str());
    t.peerWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count();
    t.peerCpu += ProcessorSeconds(RUSAGE_CHILDREN) - peer0;
  }
  pinned.reset();
  ReportBesidePeer(state, t, true);
  AfxSetOptions(nullptr);
}
BENCHMARK(BM_DejaVuTrueTypeToOpenTypeBesidePeer)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// -------------------------------------------------------------- kerning

// A 1,200-glyph TrueType font whose kern feature holds the first argument's
// number of glyph pairs, written as TrueType again (its kerning compiled
// into a kern feature and written as a kern table).
void BM_KerningTrueTypeToTrueType(benchmark::State& state) {
  const int pairs = int(state.range(0));
  std::string why;
  const fs::path source = SyntheticFont("ttf", 1200, pairs, &why);
  if (source.empty()) return state.SkipWithError(why.c_str());
  const double before = StatusMiB("VmRSS:");
  ResetPeakMemory();
  TimeConversion(state, source, "ttf", pairs, "s_per_pair");
  state.counters["peak_rss_mib"] = StatusMiB("VmHWM:");
  state.counters["peak_growth_mib"] = StatusMiB("VmHWM:") - before;
  state.SetComplexityN(pairs);
}
BENCHMARK(BM_KerningTrueTypeToTrueType)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
