#include "platform/cpu_count.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "support/one_core.h"

namespace {

// Quota texts of both control-group versions: no quota, whole and partial
// cores, and texts that make no sense.
TEST(CpuCount, CoresOfQuota) {
  const std::vector<std::pair<const char*, int>> cases{
      {"max 100000", 0},    {"100000 100000", 1}, {"150000 100000", 2}, {"50000 100000", 1},
      {"800000 100000", 8}, {"-1 100000", 0},     {"50000 0", 0},       {"", 0},
      {"abc 100000", 0},    {"100000", 0},        {"25000 50000", 1},   {"400000 100000\n", 4},
  };
  for (const auto& [text, cores] : cases) EXPECT_EQ(vx::CoresOfQuota(text), cores) << '"' << text << '"';
}

// A thread pinned to one core may use one; unpinned, it may use at least
// one and no more than the machine has.
TEST(CpuCount, FollowsTheAffinityMask) {
  const int all = vx::UsableCores();
  EXPECT_GE(all, 1);
  if (std::thread::hardware_concurrency() > 0) {
    EXPECT_LE(unsigned(all), std::thread::hardware_concurrency());
  }
  {
    OneCore pin;
    if (!pin.Pinned()) GTEST_SKIP() << "the affinity cannot be set here";
    EXPECT_EQ(vx::UsableCores(), 1);
  }
  EXPECT_EQ(vx::UsableCores(), all);
}

}  // namespace
