#include "base/parallel_for.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>

#include "platform/cpu_count.h"
#include "platform/large_page_heap.h"

namespace parallel_for_detail {
namespace {

// Set on the workers' own threads, and on a caller's while its loop runs:
// a loop started inside a loop does not wait for the workers it is
// running on.
thread_local bool t_inLoop = false;

// One loop handed to the workers; it lives on its caller's stack until no
// worker holds it.
struct JOB {
  void (*task)(void*, int);
  void* context;
  int count;
  std::atomic<int> next{0};
  int unfinished = 0;  // calls not yet returned (under the workers' lock)
  int holders = 0;     // workers that took the job and have not let it go
};

class WORKERS {
 public:
  void Start() {
    std::unique_lock<std::mutex> own(caller_, std::try_to_lock);
    if (own.owns_lock()) Started();
  }

  bool Run(int count, void (*task)(void*, int), void* context) {
    if (t_inLoop) return false;
    std::unique_lock<std::mutex> own(caller_, std::try_to_lock);
    if (!own.owns_lock() || !Started()) return false;
    t_inLoop = true;
    JOB job{task, context, count};
    job.unfinished = count;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      job_ = &job;
      ++generation_;
    }
    wake_.notify_all();
    Drain(job);
    std::unique_lock<std::mutex> hold(lock_);
    done_.wait(hold, [&] { return job.unfinished == 0 && job.holders == 0; });
    job_ = nullptr;
    t_inLoop = false;
    return true;
  }

 private:
  // Called with `caller_` held: the workers, one fewer than the cores the
  // process may use (the caller works too), made on first use.
  bool Started() {
    if (started_) return !threads_.empty();
    started_ = true;
    const int cores = vx::UsableCores();
    for (int i = 1; i < cores; ++i) {
      try {
        threads_.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        break;  // fewer workers
      }
    }
    return !threads_.empty();
  }

  void Drain(JOB& job) {
    for (int r; (r = job.next.fetch_add(1)) < job.count;) {
      job.task(job.context, r);
      const std::lock_guard<std::mutex> hold(lock_);
      if (--job.unfinished == 0) done_.notify_all();
    }
  }

  [[noreturn]] void Serve() {
    t_inLoop = true;
    vx::ReserveThreadHeap(size_t(16) << 20);
    uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [&] { return generation_ != seen; });
      seen = generation_;
      JOB* job = job_;
      if (!job) continue;
      ++job->holders;
      hold.unlock();
      Drain(*job);
      hold.lock();
      if (--job->holders == 0 && job->unfinished == 0) done_.notify_all();
    }
  }

  std::mutex caller_;  // one loop at a time on the workers
  bool started_ = false;
  std::vector<std::thread> threads_;
  std::mutex lock_;
  std::condition_variable wake_, done_;
  uint64_t generation_ = 0;
  JOB* job_ = nullptr;
};

}  // namespace

// Made once and never destroyed: the workers wait for loops until the
// program ends.
WORKERS& Workers() {
  static WORKERS* const workers = new WORKERS();
  return *workers;
}

bool RunOnWorkers(int count, void (*task)(void*, int), void* context) {
  return count > 0 && Workers().Run(count, task, context);
}

}  // namespace parallel_for_detail

void StartParallelWorkers() {
  if (!parallel_for_detail::t_inLoop) parallel_for_detail::Workers().Start();
}
