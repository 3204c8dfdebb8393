// The short fuzz run of `make test`, without libFuzzer: a fuzz target's
// entry point built into the test build (gcc, both sanitizers, its
// libraries' own objects) and driven by this file.
//
//   replay_NAME [-findings DIR] SEED...     (a SEED is a file or a folder)
//
// Every seed is fed once as it is; then, for FUZZ_SECONDS (default 4),
// copies of the seeds changed at random (bits and bytes set, the boundary
// values of 8, 16 and 32 bits in both byte orders, runs inserted, erased,
// copied or taken from another seed, the end cut) and of the inputs made
// so, from the random seed FUZZ_SEED (default 1, the same inputs each
// time; 0 takes a new one). No coverage guides the changes: this is a
// smoke run that finds the shallow faults quickly. `make fuzz` runs the
// real coverage-guided libFuzzer build of fuzz/.
//
// An input that breaks a sanitizer rule, crashes, aborts or runs longer
// than 60 s is written to the findings folder (crash-N or timeout-N) and
// the process fails, as libFuzzer would. A leak shows in the leak
// checker's report at the exit (without the input).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" void __sanitizer_set_death_callback(void (*callback)(void));

// Large allocations fail as libFuzzer's malloc limit would make them fail
// (its default is the RSS limit, 2 GB).
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=2048:allocator_may_return_null=0"; }

namespace {

// Mutated inputs stay below libFuzzer's -max_len of run_target.sh.
constexpr size_t kMaxMutatedLength = 65536;
constexpr unsigned kTimeoutSeconds = 60;

// What the signal and death handlers write: the input being run.
const uint8_t* g_current = nullptr;
size_t g_current_size = 0;
char g_crash_path[4096];
char g_timeout_path[4096];

void WriteCurrentInput(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < g_current_size) {
    const ssize_t n = write(fd, g_current + done, g_current_size - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  const char note[] = "\nreplay: the failing input is in ";
  (void)!write(2, note, sizeof note - 1);
  (void)!write(2, path, strlen(path));
  (void)!write(2, "\n", 1);
}

void OnDeath() {
  if (g_current) WriteCurrentInput(g_crash_path);
}

void OnSignal(int sig) {
  if (g_current) WriteCurrentInput(sig == SIGALRM ? g_timeout_path : g_crash_path);
  if (sig == SIGALRM) {
    const char note[] = "replay: an input ran longer than the time allowed\n";
    (void)!write(2, note, sizeof note - 1);
  }
  signal(sig, SIG_DFL);
  raise(sig == SIGALRM ? SIGABRT : sig);
}

// Runs one input from a buffer of its exact size, so that a read past its
// end is caught.
void RunInput(const std::vector<uint8_t>& input) {
  uint8_t* copy = new uint8_t[input.size() ? input.size() : 1];
  std::copy(input.begin(), input.end(), copy);
  g_current = copy;
  g_current_size = input.size();
  alarm(kTimeoutSeconds);
  LLVMFuzzerTestOneInput(copy, input.size());
  alarm(0);
  g_current = nullptr;
  delete[] copy;
}

void AddSeedFile(const std::filesystem::path& path, std::vector<std::vector<uint8_t>>* seeds) {
  std::ifstream in(path, std::ios::binary);
  seeds->emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of the seed arguments, folders searched through, in name
// order (the same order on every machine).
std::vector<std::vector<uint8_t>> ReadSeeds(const std::vector<std::string>& args) {
  std::vector<std::vector<uint8_t>> seeds;
  for (const std::string& arg : args) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(arg)) {
      files.push_back(arg);
    } else {
      std::fprintf(stderr, "replay: no seed file or folder %s\n", arg.c_str());
      std::exit(2);
    }
    for (const auto& file : files) AddSeedFile(file, &seeds);
  }
  return seeds;
}

// Changes an input in place, one of a few kinds of change at random.
class Mutator {
 public:
  explicit Mutator(uint64_t seed) : random_(seed) {}

  size_t Below(size_t n) { return n ? size_t(random_() % n) : 0; }

  void Mutate(std::vector<uint8_t>* data, const std::vector<std::vector<uint8_t>>& seeds) {
    std::vector<uint8_t>& d = *data;
    switch (Below(d.empty() ? 1 : 9)) {
      case 0: {  // a run of random bytes inserted
        const size_t n = 1 + Below(16);
        std::vector<uint8_t> run(n);
        for (uint8_t& b : run) b = uint8_t(random_());
        d.insert(d.begin() + std::ptrdiff_t(Below(d.size() + 1)), run.begin(), run.end());
        break;
      }
      case 1:
        d[Below(d.size())] ^= uint8_t(1u << Below(8));
        break;
      case 2:
        d[Below(d.size())] = uint8_t(random_());
        break;
      case 3:
        SetBoundaryValue(&d);
        break;
      case 4: {  // a run erased
        const size_t at = Below(d.size());
        const size_t n = 1 + Below(std::min<size_t>(d.size() - at, 64));
        d.erase(d.begin() + std::ptrdiff_t(at), d.begin() + std::ptrdiff_t(at + n));
        break;
      }
      case 5: {  // a run copied over another place of the input
        const size_t from = Below(d.size());
        const size_t to = Below(d.size());
        const size_t n = 1 + Below(std::min(d.size() - std::max(from, to), size_t(64)));
        std::memmove(d.data() + to, d.data() + from, n);
        break;
      }
      case 6: {  // a run of another seed inserted
        const std::vector<uint8_t>& other = seeds[Below(seeds.size())];
        if (other.empty()) break;
        const size_t from = Below(other.size());
        const size_t n = 1 + Below(std::min<size_t>(other.size() - from, 256));
        d.insert(d.begin() + std::ptrdiff_t(Below(d.size() + 1)), other.begin() + std::ptrdiff_t(from),
                 other.begin() + std::ptrdiff_t(from + n));
        break;
      }
      case 7:
        d.resize(Below(d.size()));
        break;
      case 8: {  // a small number added to a byte
        uint8_t& b = d[Below(d.size())];
        const uint8_t delta = uint8_t(1 + Below(8));
        b = uint8_t(random_() & 1 ? b + delta : b - delta);
        break;
      }
    }
    if (d.size() > kMaxMutatedLength) d.resize(kMaxMutatedLength);
  }

 private:
  // 0, 1, the largest and smallest signed and unsigned values of 8, 16 or
  // 32 bits, big- or little-endian: the values that counts and offsets of
  // binary formats go wrong on.
  void SetBoundaryValue(std::vector<uint8_t>* data) {
    static const uint32_t kValues[] = {0,      1,      0x7F,       0x80,        0xFF,       0x7FFF,
                                       0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    const uint32_t value = kValues[Below(std::size(kValues))];
    const size_t width = size_t(1) << Below(3);
    if (data->size() < width) return;
    const size_t at = Below(data->size() - width + 1);
    const bool big = random_() & 1;
    for (size_t i = 0; i < width; ++i) {
      const size_t shift = 8 * (big ? width - 1 - i : i);
      (*data)[at + i] = uint8_t(value >> shift);
    }
  }

  std::mt19937_64 random_;
};

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  std::string findings = ".";
  std::vector<std::string> seed_args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-findings") == 0 && i + 1 < argc) {
      findings = argv[++i];
    } else {
      seed_args.push_back(argv[i]);
    }
  }
  std::filesystem::create_directories(findings);
  const long seconds = EnvNumber("FUZZ_SECONDS", 4);
  uint64_t random_seed = uint64_t(EnvNumber("FUZZ_SEED", 1));
  if (random_seed == 0) random_seed = std::random_device{}();
  std::snprintf(g_crash_path, sizeof g_crash_path, "%s/crash-%llu", findings.c_str(),
                static_cast<unsigned long long>(random_seed));
  std::snprintf(g_timeout_path, sizeof g_timeout_path, "%s/timeout-%llu", findings.c_str(),
                static_cast<unsigned long long>(random_seed));
  __sanitizer_set_death_callback(OnDeath);
  // The sanitizers report a bad access or arithmetic fault themselves
  // (and call OnDeath); these they leave alone.
  for (int sig : {SIGABRT, SIGILL, SIGALRM}) signal(sig, OnSignal);

  // The empty input first, as libFuzzer runs it; a target without seeds
  // grows its inputs from it.
  std::vector<std::vector<uint8_t>> seeds = ReadSeeds(seed_args);
  const size_t seed_files = seeds.size();
  RunInput({});
  for (const std::vector<uint8_t>& seed : seeds) RunInput(seed);
  if (seeds.empty()) seeds.emplace_back();

  // Each new input starts from a seed or, half the time, from the input
  // before it, so that changes add up over a few steps.
  Mutator mutator(random_seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<uint8_t> input;
  long runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (input.empty() || mutator.Below(2) == 0) input = seeds[mutator.Below(seeds.size())];
    const size_t changes = 1 + mutator.Below(4);
    for (size_t i = 0; i < changes; ++i) mutator.Mutate(&input, seeds);
    RunInput(input);
    ++runs;
  }
  std::printf("replay: %zu seed(s) and %ld changed inputs in %ld s, random seed %llu\n", seed_files, runs, seconds,
              static_cast<unsigned long long>(random_seed));
  return 0;
}
