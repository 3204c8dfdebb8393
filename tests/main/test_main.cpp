// The entry of every test program. It runs the tests as GoogleTest's own
// entry does, and answers 77 when it ran nothing or every test it ran was
// skipped (a missing outside tool, a font not installed), so that CTest
// reports the suite as skipped by the exit code. Reading "0 tests passed"
// in the output instead also took a suite whose every test failed for a
// skipped one.
#include <gtest/gtest.h>

namespace {
constexpr int kAllSkipped = 77;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (GTEST_FLAG_GET(list_tests)) return result;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  if (result == 0 && unit.failed_test_count() == 0 && unit.successful_test_count() == 0) return kAllSkipped;
  return result;
}
