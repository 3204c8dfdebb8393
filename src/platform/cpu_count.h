// How many processor cores this process may run on: the cores of its CPU
// affinity mask (what `taskset` sets), fewer where its control group caps
// its CPU time (a container's CPU quota). Every pool of threads or child
// processes is sized from it, so that a program pinned to one core starts
// one worker instead of one per core of the machine.
#pragma once

#include <string>

namespace vx {

// The cores the calling thread may run on, capped by the CPU quota of the
// process's control group; at least 1. The affinity is read on every call
// (it may be changed while the program runs); the quota once.
int UsableCores();

// The cores a quota allows: the text of a cgroup v2 "cpu.max" file ("max
// 100000", "150000 100000"), or of the cgroup v1 quota and period files
// joined by a space ("-1 100000", "50000 100000"). A part of a core counts
// as a whole one; 0 when there is no quota or the text makes no sense.
int CoresOfQuota(const std::string& text);

}  // namespace vx
