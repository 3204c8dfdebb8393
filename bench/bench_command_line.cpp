// Whole runs of the command-line program as a person starts it, spawned by
// argument vector: its start alone (--version, beside makeotfexe's), and
// one-shot conversions of NimbusSans (.t1 to .pfb, .otf to .otf), DejaVu
// Sans (.ttf to .ttf and .otf) and EB Garamond (.otf to .otf, with the
// subroutines the default options write), on every core this
// benchmark may use (second argument 0), on one (1), and DejaVu Sans .ttf
// to .otf (whose hinting goes to the hinter's children on several cores)
// also on four (4). Each conversion
// runs in turn with FontForge's run of the same work (`fontforge -lang=ff
// -c 'Open($1); Generate($2)'`), so that both see the same machine load:
// veltrax_s and peer_s are their wall-clock seconds per run, veltrax_cpu
// and peer_cpu their processor seconds (user and system, children
// included), ratio and cpu_ratio veltrax / peer (below 1 is faster).
// Without FontForge only Veltrax's figures appear. The same for overlap
// removal of DejaVu Sans by `veltrax transform` (a program of the one
// action) beside FontForge's SelectAll(); RemoveOverlap().
//
// The synthetic fonts of 1k, 4k, 16k and 64k glyphs (bench_fonts.h),
// .ttf to .ttf and to .otf beside FontForge, on one core (the program and the peer
// bound to the first core this benchmark may use) and on all; each case
// also reports the exponent of Veltrax's time against the glyph count
// fitted over the counts run so far (exponent, least squares in log-log)
// and the local one from the count before (local_exponent): 1 is linear.
//
// DejaVu Sans and the 16k-glyph font .ttf to .ttf on 2, 4 and 6 cores,
// each run in turn with the same conversion on one core: cores_ratio is
// the time on the cores over the time on one (above 1 would be slower with
// more cores), cores_cpu and one_core_cpu the processor seconds of a run,
// faults the minor page faults of a run.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench_fonts.h"
#include "bench_peer.h"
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
    {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", ".otf"},
};

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ChildrenMinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_minflt);
}

// One run: wall and processor seconds (and minor page faults when asked);
// false when the program failed.
bool Timed(const std::vector<std::string>& argv, double* wall, double* cpu, std::string* why,
           double* faults = nullptr) {
  const double cpu0 = ChildrenCpuSeconds(), faults0 = ChildrenMinorFaults();
  const auto t0 = std::chrono::steady_clock::now();
  std::string output;
  vx::ProgramOptions options;
  options.collectErrors = true;
  const int status = vx::RunProgram(argv, options, &output, why);
  *wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  *cpu += ChildrenCpuSeconds() - cpu0;
  if (faults) *faults += ChildrenMinorFaults() - faults0;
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

// ---------------------------------------------------------------- cores

// The processors this benchmark may run on, in order.
std::vector<int> AllowedCpus() {
  std::vector<int> cpus;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

// This process, and so every program it starts, bound to the first `count`
// of its processors while the object lives.
class PINNED {
 public:
  explicit PINNED(int count) {
    CPU_ZERO(&saved_);
    sched_getaffinity(0, sizeof saved_, &saved_);
    const std::vector<int> cpus = AllowedCpus();
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < count && i < int(cpus.size()); ++i) CPU_SET(cpus[size_t(i)], &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  ~PINNED() { sched_setaffinity(0, sizeof saved_, &saved_); }
  PINNED(const PINNED&) = delete;
  PINNED& operator=(const PINNED&) = delete;

 private:
  cpu_set_t saved_;
};

// Veltrax's and FontForge's runs in turn, with the counters of the cases
// above; `label` names the case.
void BesidePeer(benchmark::State& state, const std::vector<std::string>& ours, const std::vector<std::string>& peers,
                const std::string& label) {
  const bool peer = access(kFontForge, X_OK) == 0;
  double wall = 0, cpu = 0, peerWall = 0, peerCpu = 0;
  const int cores = state.range(1) ? int(state.range(1)) : int(AllowedCpus().size());
  if (int(AllowedCpus().size()) < cores) return state.SkipWithError("fewer cores than asked");
  {
    const PINNED pinned(cores);
    for (auto _ : state) {
      std::string why;
      if (!Timed(ours, &wall, &cpu, &why)) return state.SkipWithError(why.c_str());
      if (peer && !Timed(peers, &peerWall, &peerCpu, &why)) return state.SkipWithError(why.c_str());
    }
  }
  state.SetLabel(label + (state.range(1) == 0   ? ", all cores"
                          : state.range(1) == 1 ? ", one core"
                                                : ", " + std::to_string(cores) + " cores"));
  ReportBesidePeer(state, {wall, cpu, peerWall, peerCpu}, peer);
}

// The sizes of the files both wrote (veltrax_KB, peer_KB, size_ratio
// veltrax / peer): OpenType outputs differ most in their CFF table's
// subroutines.
void ReportSizes(benchmark::State& state, const fs::path& out, const fs::path& peerOut) {
  std::error_code ec;
  const double ours = double(fs::file_size(out, ec));
  if (ec) return;
  state.counters["veltrax_KB"] = ours / 1024;
  const double peer = double(fs::file_size(peerOut, ec));
  if (ec || peer <= 0) return;
  state.counters["peer_KB"] = peer / 1024;
  state.counters["size_ratio"] = ours / peer;
}

void BM_ConvertBesidePeer(benchmark::State& state) {
  const ROUTE& route = kRoutes[state.range(0)];
  if (!fs::exists(route.source)) return state.SkipWithError("the font is not installed");
  const fs::path out = Space().dir / (std::string("veltrax") + route.extension);
  const fs::path peerOut = Space().dir / (std::string("peer") + route.extension);
  BesidePeer(state, {VX_VELTRAX_BIN, "convert", route.source, out.string()},
             {kFontForge, "-lang=ff", "-c", "Open($1); Generate($2)", route.source, peerOut.string()},
             fs::path(route.source).filename().string() + " -> " + route.extension);
  ReportSizes(state, out, peerOut);
}
BENCHMARK(BM_ConvertBesidePeer)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Args({3, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);

// Overlap removal of every glyph of DejaVu Sans, written as TrueType again.
void BM_TransformOverlapBesidePeer(benchmark::State& state) {
  const char* source = kRoutes[2].source;
  if (!fs::exists(source)) return state.SkipWithError("the font is not installed");
  const fs::path program = Space().dir / "overlap.prg", folder = Space().dir / "transformed";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::exists(program)) std::ofstream(program) << "%%VELTRAX TRANSFORMATION: Overlap\n17 :\n%%END\n";
  BesidePeer(state, {VX_VELTRAX_BIN, "transform", program.string(), "--to", folder.string(), source},
             {kFontForge, "-lang=ff", "-c", "Open($1); SelectAll(); RemoveOverlap(); Generate($2)", source,
              (Space().dir / "peer-overlap.ttf").string()},
             "DejaVuSans.ttf overlap removal");
}
BENCHMARK(BM_TransformOverlapBesidePeer)
    ->ArgsProduct({{0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The fitted exponents of the synthetic cases: Veltrax's seconds per glyph
// count, for one core (key 1) and for all (key 0), plus 2 for .otf output.
std::map<int, std::map<int, double>>& SyntheticTimes() {
  static std::map<int, std::map<int, double>> times;
  return times;
}

// The least-squares slope of log time against log count.
double FittedExponent(const std::map<int, double>& times) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [count, seconds] : times) {
    const double x = std::log(double(count)), y = std::log(seconds);
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double d = n * sxx - sx * sx;
  return n < 2 || d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// The first argument is the glyph count, the second 1 for one core and 0
// for every core this benchmark may use, the third 0 for .ttf output and 1
// for .otf (the glyphs autohinted and compiled).
void BM_SyntheticBesidePeer(benchmark::State& state) {
  const int glyphs = int(state.range(0)), oneCore = int(state.range(1));
  const std::string extension = state.range(2) ? ".otf" : ".ttf";
  std::string why;
  const fs::path source = bench_fonts::SyntheticFont("ttf", glyphs, 0, &why);
  if (source.empty()) return state.SkipWithError(why.c_str());
  const fs::path out = Space().dir / ("veltrax" + extension);
  const fs::path peerOut = Space().dir / ("peer" + extension);
  const bool peer = access(kFontForge, X_OK) == 0;
  const int cores = oneCore ? 1 : int(AllowedCpus().size());
  double wall = 0, cpu = 0, peerWall = 0, peerCpu = 0;
  {
    const PINNED pinned(cores);
    for (auto _ : state) {
      if (!Timed({VX_VELTRAX_BIN, "convert", source.string(), out.string()}, &wall, &cpu, &why))
        return state.SkipWithError(why.c_str());
      if (peer && !Timed({kFontForge, "-lang=ff", "-c", "Open($1); Generate($2)", source.string(), peerOut.string()},
                         &peerWall, &peerCpu, &why))
        return state.SkipWithError(why.c_str());
    }
  }
  const double n = double(state.iterations());
  std::map<int, double>& times = SyntheticTimes()[oneCore + 2 * int(state.range(2))];
  times[glyphs] = wall / n;
  state.counters["cores"] = cores;
  state.SetLabel(std::to_string(glyphs) + " glyphs .ttf -> " + extension);
  ReportBesidePeer(state, {wall, cpu, peerWall, peerCpu}, peer);
  ReportSizes(state, out, peerOut);
  state.counters["exponent"] = FittedExponent(times);
  const auto here = times.find(glyphs);
  if (here != times.begin()) {
    const auto before = std::prev(here);
    state.counters["local_exponent"] =
        std::log(here->second / before->second) / std::log(double(here->first) / before->first);
  }
}
BENCHMARK(BM_SyntheticBesidePeer)
    ->ArgsProduct({{1000, 4000, 16000, 64000}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The first argument is the number of cores, the second the font: 0 DejaVu
// Sans, 1 the 16k-glyph synthetic font.
void BM_ConvertOnCores(benchmark::State& state) {
  const int cores = int(state.range(0));
  if (int(AllowedCpus().size()) < cores) return state.SkipWithError("fewer cores than asked");
  std::string why;
  const fs::path source =
      state.range(1) == 0 ? fs::path(kRoutes[2].source) : bench_fonts::SyntheticFont("ttf", 16000, 0, &why);
  if (source.empty() || !fs::exists(source)) return state.SkipWithError(("no font: " + why).c_str());
  const fs::path out = Space().dir / "cores.ttf";
  double wall = 0, cpu = 0, faults = 0, oneWall = 0, oneCpu = 0, oneFaults = 0;
  const std::vector<std::string> argv = {VX_VELTRAX_BIN, "convert", source.string(), out.string()};
  for (auto _ : state) {
    {
      const PINNED pinned(1);
      if (!Timed(argv, &oneWall, &oneCpu, &why, &oneFaults)) return state.SkipWithError(why.c_str());
    }
    const PINNED pinned(cores);
    if (!Timed(argv, &wall, &cpu, &why, &faults)) return state.SkipWithError(why.c_str());
  }
  const double n = double(state.iterations());
  state.SetLabel(source.filename().string());
  state.counters["cores_s"] = wall / n;
  state.counters["one_core_s"] = oneWall / n;
  state.counters["cores_ratio"] = wall / oneWall;
  state.counters["cores_cpu"] = cpu / n;
  state.counters["one_core_cpu"] = oneCpu / n;
  state.counters["faults"] = faults / n;
  state.counters["one_core_faults"] = oneFaults / n;
}
BENCHMARK(BM_ConvertOnCores)
    ->ArgsProduct({{2, 4, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
