// The test programs' entry: CTest takes exit status 77 for a skipped suite,
// so the entry gives 77 only where nothing ran or everything that ran
// skipped; a failure among skips still fails (a suite whose every test
// failed was once reported as skipped, and its failure went unseen).
#include <gtest/gtest.h>

#include <string>

#include "support/test_files.h"
#include "test_paths.h"

TEST(TestEntry, OnlyARunOfNothingButSkipsExitsAsSkipped) {
  const std::string probe = std::string(VX_BINARY_DIR) + "/tests/test_entry_probe";
  struct Case {
    const char* filter;
    int status;
  } cases[] = {
      {"Probe.Skips", 77}, {"No.Such", 77},
      {"Probe.Fails", 1},  {"Probe.Skips:Probe.Fails", 1},
      {"Probe.Passes", 0}, {"Probe.Passes:Probe.Skips", 0},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunStatus({probe, std::string("--gtest_filter=") + c.filter}, &output), c.status) << c.filter << "\n"
                                                                                                << output;
  }
}
