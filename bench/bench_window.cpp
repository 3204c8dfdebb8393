// The program's window as a neighbour on a desktop, on a virtual X server
// (Xvfb): the time from starting `veltrax` until its window shows its first
// picture (the fastest of five starts), with the system's fonts and with
// 5,000 more font files installed in a test fontconfig setup; then, the
// window of the last start still, the CPU its threads use (goal
// under 0.5 % of a core), its threads, and where its resident memory goes
// (goal under 60 MB), from /proc/PID/smaps: the heap and other anonymous
// memory, thread stacks, shared libraries (the interpreter's apart), mapped
// font files, fontconfig's caches, the program itself. In-process, the
// installed-font list built over the same 5,000 files, and how many font
// files that opened.
//
// Skipped without Xvfb. The window opens hidden and shows with its first
// picture, so "shown" is the first paint.
//
// Start to a painted font window: `veltrax --screenshot OUT.png FONT`, which
// starts, opens the font, shows its font window, draws the screen and writes
// it once idle, then quits; on the memory screen (VELTRAX_DISPLAY=headless)
// and in an SDL window on Xvfb; for DejaVu Sans and a font of 50,000 glyphs
// (make_bench_font.py's, kept in bench-fonts/ beside the program). Each run
// goes in turn with FontForge opening and closing the same font
// (`fontforge -lang=py -c 'fontforge.open(F).close()'`): veltrax_s and
// peer_s are wall seconds per run, the _cpu counters processor seconds,
// ratio and cpu_ratio veltrax / peer (below 1 is faster).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_fonts.h"
#include "bench_peer.h"
#include "bench_spawn.h"
#include "platform/typeservices/type_services.h"
#include "platform/user_folders.h"
#include "render/engines/font_list.h"

// After the program's headers: Xlib's macros (None, Status, Bool) would
// reach them.
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExtraFonts = 5000;

using benchx::FindProgram;
using benchx::Spawn;
using benchx::VirtualScreen;

// A fontconfig setup of the system's fonts plus `count` more font files
// (links to the system's, each a file of its own to fontconfig), its cache
// built once before anything is timed.
struct FontSetup {
  fs::path dir;
  std::string configFile;
  explicit FontSetup(int count) {
    std::error_code ec;
    dir = vx::MakePrivateTempDir("vx-bench-fonts-", ec);
    if (dir.empty()) return;
    fs::create_directories(dir / "fonts");
    std::vector<fs::path> sources;
    for (const auto& e : fs::recursive_directory_iterator("/usr/share/fonts", ec)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".ttf" || ext == ".otf") sources.push_back(e.path());
    }
    for (int i = 0; i < count && !sources.empty(); ++i) {
      const fs::path& source = sources[size_t(i) % sources.size()];
      std::string name = "f";
      name += std::to_string(i);
      name += source.extension().string();
      fs::create_symlink(source, dir / "fonts" / name, ec);
    }
    configFile = (dir / "fonts.conf").string();
    // The private cache folder first: fontconfig writes to the first one it
    // may, and the system's would take this setup's cache otherwise.
    std::ofstream(configFile) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                              << "  <cachedir>" << (dir / "cache").string() << "</cachedir>\n"
                              << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                              << "  <dir>" << (dir / "fonts").string() << "</dir>\n</fontconfig>\n";
    const std::string fcCache = FindProgram("fc-cache");
    if (!fcCache.empty()) {
      pid_t pid = Spawn({fcCache}, {"FONTCONFIG_FILE=" + configFile});
      if (pid > 0) waitpid(pid, nullptr, 0);
    }
  }
  ~FontSetup() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

// Whether a viewable top-level window named `name` is on the display.
bool WindowShown(Display* display, const char* name) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  bool found = false;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return false;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) && title) {
      XWindowAttributes attributes;
      found = std::strcmp(title, name) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
              attributes.map_state == IsViewable;
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

// The time the process's threads ran on a CPU, in seconds (the scheduler's
// nanoseconds: finer than the clock ticks of /proc/PID/stat).
double CpuSeconds(pid_t pid) {
  unsigned long long ns = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    unsigned long long taskNs = 0;
    if (in >> taskNs) ns += taskNs;
  }
  return double(ns) / 1e9;
}

long StatusValue(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, std::strlen(key), key) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

// Resident kilobytes by kind of mapping.
std::map<std::string, long> MemoryBreakdown(pid_t pid, std::string* biggestLibraries) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::string exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").string();
  std::map<std::string, long> kinds, libraries;
  std::string line, kind, path, perms, previousPerms, previousPath;
  unsigned long previousEnd = 0, start = 0, end = 0;
  bool afterGuard = false;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17 &&
        line.find(':') > 20) {
      std::istringstream fields(line);
      std::string range, offset, dev, inode;
      fields >> range >> perms >> offset >> dev >> inode;
      std::getline(fields, path);
      path.erase(0, path.find_first_not_of(' '));
      start = std::stoul(range.substr(0, range.find('-')), nullptr, 16);
      end = std::stoul(range.substr(range.find('-') + 1), nullptr, 16);
      // A thread's stack lies right above its guard page.
      afterGuard = path.empty() && previousPath.empty() && previousPerms == "---p" && start == previousEnd;
      if (path == exe)
        kind = "program";
      else if (path.find("libpython") != std::string::npos)
        kind = "interpreter";
      else if (path.find(".so") != std::string::npos)
        kind = "libraries";
      else if (path.find("fontconfig") != std::string::npos || path.find(".cache-") != std::string::npos)
        kind = "fontconfig caches";
      else if (path.find(".ttf") != std::string::npos || path.find(".otf") != std::string::npos ||
               path.find(".pfb") != std::string::npos || path.find(".t1") != std::string::npos)
        kind = "font files";
      else if (path == "[stack]" || (afterGuard && perms == "rw-p"))
        kind = "thread stacks";
      else if (path.empty() || path == "[heap]")
        kind = "heap and anonymous";
      else if (path.find("SYSV") != std::string::npos)
        kind = "screen (shared with X)";
      else
        kind = "other files";
      previousPerms = perms;
      previousPath = path;
      previousEnd = end;
      continue;
    }
    if (line.compare(0, 4, "Rss:") == 0) {
      long kb = std::atol(line.c_str() + 4);
      kinds[kind] += kb;
      if (kind == "libraries" || kind == "interpreter") libraries[fs::path(path).filename().string()] += kb;
    }
  }
  std::vector<std::pair<long, std::string>> sorted;
  for (const auto& [name, kb] : libraries) sorted.push_back({kb, name});
  std::sort(sorted.rbegin(), sorted.rend());
  std::string text;
  for (size_t i = 0; i < sorted.size() && i < 6; ++i)
    text += (i ? ", " : "") + sorted[i].second + " " + std::to_string(sorted[i].first / 1024) + " MB";
  if (biggestLibraries) *biggestLibraries = text;
  return kinds;
}

// Starts the program on the virtual screen, waits for its first picture,
// then watches it still.
void Session(benchmark::State& state, int extraFonts) {
  VirtualScreen screen;
  if (screen.display.empty()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::unique_ptr<FontSetup> fonts;
  if (extraFonts > 0) fonts = std::make_unique<FontSetup>(extraFonts);
  Display* display = XOpenDisplay(screen.display.c_str());
  if (!display) {
    state.SkipWithError("the virtual screen cannot be opened");
    return;
  }
  std::error_code ec;
  const std::string home = vx::MakePrivateTempDir("vx-bench-home-", ec).string();
  if (home.empty()) {
    state.SkipWithError("no temporary folder");
    XCloseDisplay(display);
    return;
  }
  std::vector<std::string> env = {"DISPLAY=" + screen.display,
                                  "VELTRAX_DISPLAY=sdl",
                                  "VELTRAX_DATA=" VX_DATA_DIR,
                                  "XDG_DATA_HOME=" + std::string(home),
                                  "XDG_CONFIG_HOME=" + std::string(home),
                                  "XDG_CACHE_HOME=" + std::string(home),
                                  "SDL_VIDEODRIVER=x11"};
  if (fonts) env.push_back("FONTCONFIG_FILE=" + fonts->configFile);
  // Another build of the program may be compared (VX_BENCH_VELTRAX).
  const char* other = std::getenv("VX_BENCH_VELTRAX");
  const std::string program = other && *other ? other : VX_VELTRAX_BIN;
  double firstPaint = 1e9, cpu = 0;
  long rss = 0, threads = 0;
  std::map<std::string, long> breakdown;
  std::string libraries;
  int64_t iteration = 0;
  for (auto _ : state) {
    const bool last = ++iteration == state.max_iterations;
    const auto start = Clock::now();
    pid_t pid = Spawn({program}, env);
    if (pid <= 0) {
      state.SkipWithError("veltrax cannot be started");
      break;
    }
    bool shown = false;
    while (!shown && Clock::now() - start < std::chrono::seconds(30)) {
      shown = WindowShown(display, "Veltrax");
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double paint = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.SetIterationTime(paint / 1000);
    firstPaint = std::min(firstPaint, paint);
    if (last && shown) {
      // Still: after two seconds to settle, ten seconds of idling.
      std::this_thread::sleep_for(std::chrono::seconds(2));
      const double before = CpuSeconds(pid);
      std::this_thread::sleep_for(std::chrono::seconds(10));
      cpu = (CpuSeconds(pid) - before) / 10 * 100;
      rss = StatusValue(pid, "VmRSS:");
      threads = StatusValue(pid, "Threads:");
      breakdown = MemoryBreakdown(pid, &libraries);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!shown) state.SkipWithError("the window did not show");
  }
  XCloseDisplay(display);
  fs::remove_all(home, ec);
  state.counters["first_paint_ms"] = firstPaint;  // the fastest of the runs
  state.counters["idle_cpu_pct"] = cpu;
  state.counters["rss_MB"] = double(rss) / 1024;
  state.counters["threads"] = double(threads);
  for (const auto& [kind, kb] : breakdown) {
    std::string name = kind;
    for (char& c : name)
      if (c == ' ' || c == '(' || c == ')') c = '_';
    state.counters["MB_" + name] = double(kb) / 1024;
  }
  state.SetLabel(libraries);
}

void BM_WindowSession_SystemFonts(benchmark::State& state) { Session(state, 0); }
void BM_WindowSession_5000MoreFonts(benchmark::State& state) { Session(state, kExtraFonts); }
BENCHMARK(BM_WindowSession_SystemFonts)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSession_5000MoreFonts)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The installed-font list over the system's fonts and 5,000 more files: its
// build time, and the font files it opened (none but variable fonts).
void BM_InstalledFontList_5000MoreFonts(benchmark::State& state) {
  FontSetup fonts(kExtraFonts);
  // Fontconfig reads its setup once per process: this is the only user of
  // it in this benchmark program.
  setenv("FONTCONFIG_FILE", fonts.configFile.c_str(), 1);
  const uint32_t opened = ATSFontFilesOpened();
  int32_t families = 0;
  for (auto _ : state) {
    FIEFontList* list = FIE_CreateFontList();
    families = FIE_CountFontFamilies(list);
    FIE_DisposeFontList(list);
  }
  unsetenv("FONTCONFIG_FILE");
  state.counters["families"] = families;
  state.counters["files_opened"] = double(ATSFontFilesOpened() - opened);
}
BENCHMARK(BM_InstalledFontList_5000MoreFonts)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- fonts

const char kFontForge[] = "/usr/bin/fontforge";
const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kLargeFontGlyphs = 50000;

// The synthetic font of `glyphs` glyphs (TrueType, no kerning), as the
// generation benchmark makes it; empty and `why` set when it cannot be made.
std::string SyntheticTrueType(int glyphs, std::string* why) {
  return bench_fonts::SyntheticFont("ttf", glyphs, 0, why).string();
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One run to its end, its wall and processor seconds added; false when it
// could not start or failed.
bool TimedRun(const std::vector<std::string>& args, const std::vector<std::string>& env, double* wall, double* cpu) {
  const double cpu0 = ChildrenCpuSeconds();
  const auto start = Clock::now();
  const pid_t pid = Spawn(args, env);
  int status = -1;
  const bool ran = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  *wall += std::chrono::duration<double>(Clock::now() - start).count();
  *cpu += ChildrenCpuSeconds() - cpu0;
  return ran;
}

// Argument 0: DejaVu Sans, 1: the 50,000-glyph font; argument 1: 0 the
// memory screen, 1 an SDL window on Xvfb; argument 2: 0 the picture goes
// to the disk (into the run's home folder), 1 into a folder in memory
// (/dev/shm). The picture is not flushed to the disk (it is a test's
// output, replaced whole by its rename all the same), so the two differ
// only by the file system's own work for the write and the rename.
void BM_StartToPaintedFontWindow(benchmark::State& state) {
  std::string why, font = kDejaVuSans;
  if (state.range(0) == 1) font = SyntheticTrueType(kLargeFontGlyphs, &why);
  if (font.empty()) return state.SkipWithError(why.c_str());
  if (!fs::exists(font)) return state.SkipWithError("DejaVu Sans is not installed");
  std::unique_ptr<VirtualScreen> screen;
  if (state.range(1) == 1) {
    screen = std::make_unique<VirtualScreen>();
    if (screen->display.empty()) return state.SkipWithError("no Xvfb");
  }
  std::error_code ec;
  const fs::path home = vx::MakePrivateTempDir("vx-bench-home-", ec);
  if (home.empty()) return state.SkipWithError("no temporary folder");
  std::vector<std::string> env = {"VELTRAX_DATA=" VX_DATA_DIR, "XDG_DATA_HOME=" + home.string(),
                                  "XDG_CONFIG_HOME=" + home.string(), "XDG_CACHE_HOME=" + home.string()};
  if (screen) {
    env.push_back("DISPLAY=" + screen->display);
    env.push_back("VELTRAX_DISPLAY=sdl");
    env.push_back("SDL_VIDEODRIVER=x11");
  } else {
    env.push_back("VELTRAX_DISPLAY=headless");
  }
  const char* other = std::getenv("VX_BENCH_VELTRAX");
  const std::string program = other && *other ? other : VX_VELTRAX_BIN;
  fs::path pictures = home;
  if (state.range(2) == 1) {
    pictures = fs::path("/dev/shm") / fs::path(home).filename();
    if (!fs::create_directory(pictures, ec)) return state.SkipWithError("no folder in /dev/shm");
  }
  struct Remove {
    fs::path folder;
    ~Remove() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removePictures{state.range(2) == 1 ? pictures : fs::path()};
  const std::vector<std::string> ours = {program, "--screenshot", (pictures / "shot.png").string(), font};
  const std::vector<std::string> peer = {kFontForge, "-lang=py", "-c",
                                         "import fontforge, sys\nfontforge.open(sys.argv[1]).close()", font};
  const bool withPeer = access(kFontForge, X_OK) == 0;
  // A first start makes the settings and the caches a later one finds.
  double wall = 0, cpu = 0, peerWall = 0, peerCpu = 0;
  if (!TimedRun(ours, env, &wall, &cpu)) {
    fs::remove_all(home, ec);
    return state.SkipWithError("veltrax --screenshot failed");
  }
  if (withPeer && !TimedRun(peer, {}, &peerWall, &peerCpu)) {
    fs::remove_all(home, ec);
    return state.SkipWithError("fontforge failed");
  }
  wall = cpu = peerWall = peerCpu = 0;
  for (auto _ : state) {
    double one = 0;
    if (!TimedRun(ours, env, &one, &cpu)) {
      state.SkipWithError("veltrax --screenshot failed");
      break;
    }
    wall += one;
    state.SetIterationTime(one);
    if (withPeer && !TimedRun(peer, {}, &peerWall, &peerCpu)) {
      state.SkipWithError("fontforge failed");
      break;
    }
  }
  fs::remove_all(home, ec);
  state.SetLabel(std::string(state.range(0) == 1 ? "50,000 glyphs" : "DejaVu Sans") +
                 (screen ? ", SDL on Xvfb" : ", memory screen") + (state.range(2) ? ", picture in memory" : ""));
  ReportBesidePeer(state, {wall, cpu, peerWall, peerCpu}, withPeer);
}
BENCHMARK(BM_StartToPaintedFontWindow)
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

}  // namespace
