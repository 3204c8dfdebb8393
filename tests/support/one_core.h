// Pins the calling thread to one processor core while it lives (as
// `taskset -c N` pins a program), and gives the thread its own mask back
// after; for tests of what sizes its pools from the usable cores.
#pragma once

#include <sched.h>

class OneCore {
 public:
  OneCore() {
    CPU_ZERO(&saved_);
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &saved_)) {
        CPU_SET(c, &one);
        break;
      }
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneCore() {
    if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;
  bool Pinned() const { return pinned_; }

 private:
  cpu_set_t saved_;
  bool pinned_ = false;
};
