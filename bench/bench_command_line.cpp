// Whole runs of the command-line program as a person starts it, spawned by
// argument vector: its start alone (--version, beside makeotfexe's), and
// one-shot conversions of NimbusSans (.t1 to .pfb, .otf to .otf) and
// DejaVu Sans (.ttf to .ttf and .otf). Each conversion runs in turn with
// FontForge's run of the same work (`fontforge -lang=ff -c 'Open($1);
// Generate($2)'`), so that both see the same machine load: veltrax_s and
// peer_s are their wall-clock seconds per run, veltrax_cpu and peer_cpu
// their processor seconds (user and system, children included), ratio and
// cpu_ratio veltrax / peer (below 1 is faster). Without FontForge only
// Veltrax's figures appear.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

const char kFontForge[] = "/usr/bin/fontforge";
const char kMakeOtf[] = "/usr/libexec/afdko/makeotfexe";

struct ROUTE {
  const char* source;
  const char* extension;
};
const ROUTE kRoutes[] = {
    {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", ".pfb"},
    {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", ".otf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ".ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ".otf"},
};

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One run: wall and processor seconds; false when the program failed.
bool Timed(const std::vector<std::string>& argv, double* wall, double* cpu, std::string* why) {
  const double cpu0 = ChildrenCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  std::string output;
  vx::ProgramOptions options;
  options.collectErrors = true;
  const int status = vx::RunProgram(argv, options, &output, why);
  *wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  *cpu += ChildrenCpuSeconds() - cpu0;
  if (status != 0 && why->empty()) *why = argv[0] + ": " + output;
  return status == 0;
}

// A private folder for the files written, removed at exit.
struct SPACE {
  fs::path dir;
  SPACE() {
    char pattern[] = "/tmp/vxbenchXXXXXX";
    if (mkdtemp(pattern)) dir = pattern;
    setenv("VELTRAX_DATA", VX_DATA_DIR, 0);
  }
  ~SPACE() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};
SPACE& Space() {
  static SPACE space;
  return space;
}

// The start alone, in turn with the feature compiler's start (its usage
// text), the smallest program of the field a generation runs: start_cpu
// and start_ratio compare them (below 1 is faster).
void BM_ProgramStart(benchmark::State& state) {
  Space();
  const bool peer = access(kMakeOtf, X_OK) == 0;
  double wall = 0, cpu = 0, peerWall = 0, peerCpu = 0;
  for (auto _ : state) {
    std::string why;
    if (!Timed({VX_VELTRAX_BIN, "--version"}, &wall, &cpu, &why)) return state.SkipWithError(why.c_str());
    if (peer && !Timed({kMakeOtf, "-h"}, &peerWall, &peerCpu, &why)) return state.SkipWithError(why.c_str());
  }
  const double n = double(state.iterations());
  state.counters["veltrax_cpu"] = cpu / n;
  if (peer) {
    state.counters["start_cpu"] = peerCpu / n;
    state.counters["start_ratio"] = cpu / peerCpu;
  }
}
BENCHMARK(BM_ProgramStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertBesidePeer(benchmark::State& state) {
  const ROUTE& route = kRoutes[state.range(0)];
  if (!fs::exists(route.source)) return state.SkipWithError("the font is not installed");
  const fs::path out = Space().dir / (std::string("veltrax") + route.extension);
  const fs::path peerOut = Space().dir / (std::string("peer") + route.extension);
  const bool peer = access(kFontForge, X_OK) == 0;
  double wall = 0, cpu = 0, peerWall = 0, peerCpu = 0;
  for (auto _ : state) {
    std::string why;
    if (!Timed({VX_VELTRAX_BIN, "convert", route.source, out.string()}, &wall, &cpu, &why))
      return state.SkipWithError(why.c_str());
    if (peer && !Timed({kFontForge, "-lang=ff", "-c", "Open($1); Generate($2)", route.source, peerOut.string()},
                       &peerWall, &peerCpu, &why))
      return state.SkipWithError(why.c_str());
  }
  const double n = double(state.iterations());
  state.SetLabel(fs::path(route.source).filename().string() + " -> " + route.extension);
  state.counters["veltrax_s"] = wall / n;
  state.counters["veltrax_cpu"] = cpu / n;
  if (peer) {
    state.counters["peer_s"] = peerWall / n;
    state.counters["peer_cpu"] = peerCpu / n;
    state.counters["ratio"] = wall / peerWall;
    state.counters["cpu_ratio"] = cpu / peerCpu;
  }
}
BENCHMARK(BM_ConvertBesidePeer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
