#include "base/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/one_core.h"

namespace {

// Every item is visited exactly once, whatever the count and the minimum
// per thread.
TEST(ParallelFor, EachItemOnce) {
  for (const auto& [count, minimum] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {7, 1}, {100, 3}, {5000, 16}}) {
    std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
    ParallelFor(count, minimum, [&](int begin, int end) {
      for (int i = begin; i < end; ++i) seen[static_cast<size_t>(i)]++;
    });
    for (int i = 0; i < count; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], 1) << count << " items, item " << i;
  }
}

// A loop inside a loop's range, loops from several threads at once and many
// loops in a row all finish with every item visited once.
TEST(ParallelFor, NestedConcurrentAndRepeatedLoopsFinish) {
  constexpr int kOuter = 16, kInner = 512;
  auto nested = [] {
    std::vector<std::atomic<int>> seen(kOuter * kInner);
    ParallelFor(kOuter, 1, [&](int begin, int end) {
      for (int o = begin; o < end; ++o)
        ParallelFor(kInner, 16, [&](int b, int e) {
          for (int i = b; i < e; ++i) seen[static_cast<size_t>(o * kInner + i)]++;
        });
    });
    for (const auto& s : seen)
      if (s != 1) return false;
    return true;
  };
  std::vector<std::thread> callers;
  std::atomic<int> good{0};
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&] {
      for (int round = 0; round < 5; ++round) good += nested();
    });
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(good, 20);
}

// An exception from one range comes out of the loop after the others ran,
// and the next loop runs normally.
TEST(ParallelFor, ExceptionIsRethrownAfterEveryRange) {
  std::atomic<int> items{0};
  EXPECT_THROW(ParallelFor(1000, 10,
                           [&](int begin, int end) {
                             items += end - begin;
                             if (begin == 0) throw std::runtime_error("first range");
                           }),
               std::runtime_error);
  EXPECT_EQ(items, 1000);
  std::atomic<int> after{0};
  ParallelFor(1000, 10, [&](int begin, int end) { after += end - begin; });
  EXPECT_EQ(after, 1000);
}

// A program pinned to one core runs a loop as one range on its own thread,
// however many items it has.
TEST(ParallelFor, OneCoreRunsOneRangeOnTheCaller) {
  OneCore pin;
  if (!pin.Pinned()) GTEST_SKIP() << "the affinity cannot be set here";
  std::vector<std::pair<int, int>> ranges;
  std::vector<std::thread::id> threads;
  ParallelFor(100000, 1, [&](int begin, int end) {
    ranges.emplace_back(begin, end);
    threads.push_back(std::this_thread::get_id());
  });
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0], std::make_pair(0, 100000));
  EXPECT_EQ(threads[0], std::this_thread::get_id());
}

}  // namespace
