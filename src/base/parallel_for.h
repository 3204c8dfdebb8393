// ParallelFor: a loop over independent items shared out among threads, one
// per processor core the process may use, in contiguous ranges. The caller
// keeps what each item writes apart (one slot per item), so the result is
// the same with any number of threads; a range too small to be worth a
// thread runs on the calling thread alone.
//
// The ranges run on a set of worker threads kept for the life of the
// program (made on first use), since starting and ending threads for every
// loop costs more than many loops take. A loop started while the workers
// are busy with another caller's loop, or from inside a loop, gets threads
// of its own as before.
#pragma once

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cpu_count.h"

namespace parallel_for_detail {

// Calls task(context, r) for every r in [0, count), on the workers and the
// calling thread, and returns once every call has returned. Gives false,
// having called nothing, when the workers cannot take the job. `task` must
// not throw.
bool RunOnWorkers(int count, void (*task)(void* context, int r), void* context);

}  // namespace parallel_for_detail

// Makes the workers now rather than at the first loop (nothing when they
// exist, or the process may use one core): a program that will soon run
// loops has them started, their heaps set up, while it does other work.
void StartParallelWorkers();

// Calls work(begin, end) for ranges that together cover [0, count) once,
// with at least `minPerThread` items per thread. An exception from any range
// is thrown again here, after every range has ended.
template <class Work>
void ParallelFor(int count, int minPerThread, Work work) {
  if (count <= 0) return;
  const int ranges = count / std::max(minPerThread, 1);
  const int threads = ranges < 2 ? 1 : std::clamp(ranges, 1, vx::UsableCores());
  if (threads == 1) {
    work(0, count);
    return;
  }
  std::mutex failureLock;
  std::exception_ptr failure;
  auto run = [&](int begin, int end) {
    try {
      work(begin, end);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  const int step = (count + threads - 1) / threads;
  auto range = [&](int r) { run(r * step, std::min(r * step + step, count)); };
  const bool pooled = parallel_for_detail::RunOnWorkers(
      (count + step - 1) / step, [](void* context, int r) { (*static_cast<decltype(range)*>(context))(r); }, &range);
  if (!pooled) {
    std::vector<std::thread> pool;
    int begin = step;  // the calling thread takes the first range
    for (; begin < count; begin += step) {
      try {
        pool.emplace_back(run, begin, std::min(begin + step, count));
      } catch (const std::system_error&) {
        break;  // no more threads: the calling thread does the rest
      }
    }
    run(0, std::min(step, count));
    if (begin < count) run(begin, count);
    for (std::thread& t : pool) t.join();
  }
  if (failure) std::rethrow_exception(failure);
}
