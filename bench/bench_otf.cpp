// OpenType (CFF) generation through the open-font list: NimbusSans-Regular
// (855 glyphs, 3,838 kerning pairs from its AFM) written as .otf, with the
// compiler's share of the time, and the compiler alone on the same font
// and the same feature text for comparison. Then DejaVu Sans (6,253 TrueType glyphs)
// written as .otf, its layout copied from the source (arg 0, as the command
// line does), compiled from its feature text (arg 1) or copied without
// autohinting the glyphs (arg 2), and the compiler alone on that Type 1
// font (unhinted, arg 0, or autohinted as generation hands it over, arg 1)
// and feature text.
// Wall-clock times: the compiler and the autohinter are child processes;
// compiler_share is the compiler's part of a generation's wall time, so
// 1 / compiler_share compares a generation with the compiler's own run on
// the very same inputs, taken at the same moment (on a machine whose speed
// drifts, steadier than two cases run one after the other). compiler_cpu
// is the compiler's processor seconds per run, hinter_cpu the autohinter
// children's and own_cpu this process's. The DejaVu cases take the pool of
// hinter children of the default size, or one child (second arg 1);
// hinter_children is the pool's size. The subroutine pass is measured
// alone too.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_workspace.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/otf/cff_subroutines.h"
#include "formats/otf/compiler_names.h"
#include "formats/otf/feature_compiler.h"
#include "formats/otf/otf_generate.h"
#include "formats/postscript/autohint.h"
#include "formats/postscript/t1_estream.h"
#include "formats/postscript/t1_font_import.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "opentype/compiler_text.h"
#include "platform/data_dir.h"
#include "platform/file_access.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

// Processor seconds of the children waited for so far (the compiler runs;
// the autohinter lives on and is not counted).
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor seconds of the running autohinter children (they live on
// from run to run, so they are read from /proc).
double HinterCpuSeconds() {
  double total = 0;
  for (const pid_t pid : SharedAutohintProcess().Pids()) {
    std::string stat;
    vx::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat", &stat);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    // After the name: state is field 3; utime and stime are 14 and 15.
    for (int k = 3; k <= 15 && fields >> field; ++k)
      if (k >= 14) ticks += std::atof(field.c_str());
    total += ticks / double(sysconf(_SC_CLK_TCK));
  }
  return total;
}

double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor-time counters of a generation case, per run.
struct CpuCounters {
  double compiler = ChildrenCpuSeconds(), hinter = HinterCpuSeconds(), own = OwnCpuSeconds();
  void Report(benchmark::State& state) const {
    const double runs = state.iterations() ? double(state.iterations()) : 1;
    state.counters["compiler_cpu"] = (ChildrenCpuSeconds() - compiler) / runs;
    state.counters["hinter_cpu"] = (HinterCpuSeconds() - hinter) / runs;
    state.counters["own_cpu"] = (OwnCpuSeconds() - own) / runs;
  }
};

const fs::path kUrw = "/usr/share/fonts/type1/urw-base35";

int OpenNimbus() {
  const fs::path t1 = Space().dir / "NimbusSans-Regular.t1";
  if (!fs::exists(t1)) {
    fs::copy_file(kUrw / "NimbusSans-Regular.t1", t1);
    fs::copy_file(kUrw / "NimbusSans-Regular.afm", Space().dir / "NimbusSans-Regular.afm");
  }
  int index = -1;
  return TheFontList().OpenFont(t1.c_str(), &index, -1) == 0 ? TheFontList().current : -1;
}

void BM_GenerateOpenType(benchmark::State& state) {
  const int index = OpenNimbus();
  if (index < 0) return state.SkipWithError("NimbusSans-Regular cannot be opened");
  const std::string out = (Space().dir / "out.otf").string();
  double total = 0;
  const double compilerBefore = FEATURECOMPILER::CompilerSeconds;
  const CpuCounters cpu;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (TheFontList().GenerateFont(index, out.c_str(), 0, -1) != 0) return state.SkipWithError("generation failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["compiler_share"] = total > 0 ? (FEATURECOMPILER::CompilerSeconds - compilerBefore) / total : 0;
  cpu.Report(state);
  ResetFontList();
}
BENCHMARK(BM_GenerateOpenType)->Unit(benchmark::kMillisecond)->UseRealTime();

// The generation job of the command line, with the layout compiled from
// feature text when asked, and without autohinting when asked.
struct GenerationJob {
  OPTIONS preferences;
  EXPORTOPTIONS options;
  OTFGENERATION job;
  GenerationJob(FONT* font, bool compiled, bool autohint = true) {
    LoadOpenTypeExportOptions(font, preferences, &options);
    if (!autohint) options.T1Autohint &= ~2;
    job.options = &options;
    job.preferences = &preferences;
    job.unicodeMode = true;
    job.preferBinary = !compiled;
  }
};

// makeotfexe alone on the URW Type 1 file with the feature text that
// generation hands the compiler (the default features and the kerning as a
// kern feature), subroutinized as the default preferences ask of
// generation.
void BM_MakeOtfAlone(benchmark::State& state) {
  const fs::path fea = Space().dir / "nimbus.fea";
  {
    const int index = OpenNimbus();
    if (index < 0) return state.SkipWithError("NimbusSans-Regular cannot be opened");
    FONT* font = TheFontList().GetCurrentFont();
    GenerationJob generation(font, true);
    // Required features are marked after the compiler, as generation does.
    std::ofstream(fea) << WithoutRequiredMarks(CompilableFeatureText(OpenTypeFeatureText(font, generation.job)),
                                               nullptr);
    ResetFontList();
  }
  const std::vector<std::string> argv{"/usr/libexec/afdko/makeotfexe",
                                      "-f",
                                      (kUrw / "NimbusSans-Regular.t1").string(),
                                      "-o",
                                      (Space().dir / "alone.otf").string(),
                                      "-ff",
                                      fea.string(),
                                      "-S"};
  vx::ProgramOptions options;
  options.collectErrors = true;
  const double cpuBefore = ChildrenCpuSeconds();
  for (auto _ : state) {
    std::string output, why;
    if (vx::RunProgram(argv, options, &output, &why) != 0) return state.SkipWithError((why + output).c_str());
  }
  state.counters["compiler_cpu"] = (ChildrenCpuSeconds() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_MakeOtfAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

FONT* OpenDejaVu() {
  int index = -1;
  return TheFontList().OpenFont(kDejaVu, &index, -1) == 0 ? TheFontList().GetCurrentFont() : nullptr;
}

void BM_GenerateOpenTypeDejaVu(benchmark::State& state) {
  FONT* font = OpenDejaVu();
  if (!font) return state.SkipWithError("DejaVu Sans cannot be opened");
  GenerationJob dejavu(font, state.range(0) == 1, state.range(0) != 2);
  const std::string out = (Space().dir / "dejavu.otf").string();
  AUTOHINTPROCESS& hinter = SharedAutohintProcess();
  const int poolSize = hinter.Size();
  if (state.range(1) == 1) hinter.SetSize(1);
  // One generation first, untimed: the first in a program starts the
  // hinter children (about 0.2 s more), which later ones find running.
  {
    std::string why;
    if (GenerateOpenTypeFont(font, out.c_str(), dejavu.job, &why) != 0) return state.SkipWithError(why.c_str());
  }
  double total = 0;
  const double compilerBefore = FEATURECOMPILER::CompilerSeconds;
  const CpuCounters cpu;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::string why;
    if (GenerateOpenTypeFont(font, out.c_str(), dejavu.job, &why) != 0) return state.SkipWithError(why.c_str());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["compiler_share"] = total > 0 ? (FEATURECOMPILER::CompilerSeconds - compilerBefore) / total : 0;
  state.counters["hinter_children"] = hinter.Size();
  cpu.Report(state);
  if (hinter.Size() != poolSize) hinter.SetSize(poolSize);
  ResetFontList();
}
BENCHMARK(BM_GenerateOpenTypeDejaVu)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// makeotfexe alone on DejaVu Sans as a Type 1 font with the feature text
// and glyph order the generation hands it, subroutinized.
void BM_MakeOtfAloneDejaVu(benchmark::State& state) {
  FONT* font = OpenDejaVu();
  if (!font) return state.SkipWithError("DejaVu Sans cannot be opened");
  GenerationJob dejavu(font, true);
  const fs::path pfb = Space().dir / "dejavu.pfb", fea = Space().dir / "dejavu.fea",
                 goadb = Space().dir / "dejavu.goadb";
  std::string message;
  // The Type 1 font as generation hands it to the compiler: its glyphs
  // autohinted as the default options ask (arg 1), or not (arg 0, as
  // generation with arg 2 does).
  const uint32_t flags =
      400 | (state.range(0) && (dejavu.options.T1Autohint & 2) ? uint32_t(T1ESTREAM::kAutohint) : 0u);
  if (!WriteType1File(font, pfb.c_str(), false, flags, &message)) return state.SkipWithError(message.c_str());
  {
    std::FILE* out = std::fopen(fea.c_str(), "w");
    std::fputs(WithoutRequiredMarks(CompilableFeatureText(OpenTypeFeatureText(font, dejavu.job)), nullptr).c_str(),
               out);
    std::fclose(out);
    const COMPILERNAMES names = CompilerGlyphNames(font);
    out = std::fopen(goadb.c_str(), "w");
    for (size_t i = 0; i < names.working.size(); ++i)
      if (!names.working[i].empty()) std::fprintf(out, "%s\t%s\n", names.final[i].c_str(), names.working[i].c_str());
    std::fclose(out);
  }
  ResetFontList();
  const std::vector<std::string> argv{"/usr/libexec/afdko/makeotfexe",
                                      "-f",
                                      pfb.string(),
                                      "-o",
                                      (Space().dir / "dejavu-alone.otf").string(),
                                      "-ff",
                                      fea.string(),
                                      "-gf",
                                      goadb.string(),
                                      "-ga",
                                      "-S"};
  vx::ProgramOptions options;
  options.collectErrors = true;
  const double cpuBefore = ChildrenCpuSeconds();
  for (auto _ : state) {
    std::string output, why;
    if (vx::RunProgram(argv, options, &output, &why) != 0) return state.SkipWithError((why + output).c_str());
  }
  state.counters["compiler_cpu"] = (ChildrenCpuSeconds() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_MakeOtfAloneDejaVu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The subroutine pass alone on a CFF table as the compiler leaves it, with
// no subroutines: EB Garamond 12 (arg 0) and NimbusSans (arg 1) made free
// of theirs by fontTools, once. `saved` is the share of the table the
// subroutines take off.
void BM_SubroutinizeCff(benchmark::State& state) {
  const fs::path source = state.range(0) == 0 ? "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf"
                                              : "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  if (!fs::exists(source)) return state.SkipWithError("the font is not installed");
  const fs::path flat = Space().dir / (source.stem().string() + "-flat.otf");
  std::string why, output;
  vx::ProgramOptions options;
  options.collectErrors = true;
  if (!fs::exists(flat) && vx::RunProgram({"/usr/bin/python3", "-m", "fontTools.subset", source.string(), "--glyphs=*",
                                           "--notdef-outline", "--desubroutinize", "--output-file=" + flat.string()},
                                          options, &output, &why) != 0)
    return state.SkipWithError(("fontTools: " + why + output).c_str());
  std::string image;
  vx::ReadWholeFile(flat, &image);
  const std::vector<uint8_t> cff = SfntTableBytes(image, "CFF ");
  if (cff.empty()) return state.SkipWithError("no CFF table");
  size_t made = 0;
  for (auto _ : state) {
    std::vector<uint8_t> table = cff;
    if (!SubroutinizeCff(table)) return state.SkipWithError("no subroutines");
    made = table.size();
  }
  state.counters["saved"] = 1.0 - double(made) / double(cff.size());
}
BENCHMARK(BM_SubroutinizeCff)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
