// What the cases that run beside a peer program report: their own and the
// peer's wall and processor seconds per run (veltrax_s, veltrax_cpu,
// peer_s, peer_cpu) and the ratios of the two (ratio, cpu_ratio; below 1
// is faster), the peer's only when it ran.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>

// Processor seconds (user and system) of this process (RUSAGE_SELF) or of
// its children waited for (RUSAGE_CHILDREN).
inline double ProcessorSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Seconds summed over the runs of a case.
struct PEERTIMES {
  double wall = 0, cpu = 0, peerWall = 0, peerCpu = 0;
};

inline void ReportBesidePeer(benchmark::State& state, const PEERTIMES& t, bool peerRan) {
  const double n = double(state.iterations() > 0 ? state.iterations() : 1);
  state.counters["veltrax_s"] = t.wall / n;
  state.counters["veltrax_cpu"] = t.cpu / n;
  if (!peerRan || t.peerWall <= 0) return;
  state.counters["peer_s"] = t.peerWall / n;
  state.counters["peer_cpu"] = t.peerCpu / n;
  state.counters["ratio"] = t.wall / t.peerWall;
  state.counters["cpu_ratio"] = t.cpu / t.peerCpu;
}
