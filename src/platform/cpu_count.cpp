#include "platform/cpu_count.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace vx {
namespace {

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The cores of the affinity mask, in a mask large enough for any machine
// (the fixed cpu_set_t holds 1,024 cores); 0 when it cannot be read.
int AffinityCores() {
  for (int size = 1024; size <= (1 << 20); size *= 4) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (!set) return 0;
    const size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    const int read = sched_getaffinity(0, bytes, set);
    const int count = read == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read == 0) return count;
    if (errno != EINVAL) return 0;  // EINVAL: the kernel's mask is larger
  }
  return 0;
}

// The smallest quota of the process's control group and of the groups
// above it (a parent's cap binds its children); 0 when none is set.
int QuotaCores() {
  std::ifstream groups("/proc/self/cgroup");
  int least = 0;
  auto take = [&](int cores) {
    if (cores > 0 && (least == 0 || cores < least)) least = cores;
  };
  for (std::string line; std::getline(groups, line);) {
    // "0::/path" (v2) or "N:cpu,cpuacct:/path" (v1).
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    std::string root;
    bool v1 = false;
    if (controllers.empty()) {
      root = "/sys/fs/cgroup";
    } else {
      std::istringstream names(controllers);
      bool cpu = false;
      for (std::string name; std::getline(names, name, ',');) cpu = cpu || name == "cpu";
      if (!cpu) continue;
      root = "/sys/fs/cgroup/" + controllers;
      v1 = true;
    }
    for (;;) {
      const std::string folder = root + (path == "/" ? "" : path);
      if (v1)
        take(CoresOfQuota(FirstLine(folder + "/cpu.cfs_quota_us") + " " + FirstLine(folder + "/cpu.cfs_period_us")));
      else
        take(CoresOfQuota(FirstLine(folder + "/cpu.max")));
      if (path.empty() || path == "/") break;
      const size_t slash = path.rfind('/');
      path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
  }
  return least;
}

}  // namespace

int CoresOfQuota(const std::string& text) {
  std::istringstream in(text);
  std::string quota;
  long long period = 0;
  if (!(in >> quota >> period) || period <= 0 || quota == "max") return 0;
  char* end = nullptr;
  const long long q = std::strtoll(quota.c_str(), &end, 10);
  if (*end != '\0' || q <= 0) return 0;  // v1 writes -1 for no quota
  const long long cores = (q + period - 1) / period;
  return int(std::min<long long>(cores, 1 << 20));
}

int UsableCores() {
  int cores = AffinityCores();
  if (cores <= 0) cores = int(std::thread::hardware_concurrency());
  // One core needs no quota read (its files, once, cost a program pinned
  // to one core more than the rest of this).
  if (cores <= 1) return 1;
  static const int quota = QuotaCores();
  if (quota > 0) cores = std::min(cores, quota);
  return std::max(cores, 1);
}

}  // namespace vx
