// A test program whose tests pass, fail and skip on purpose, run by the
// test of the programs' entry (tests/programs/test_entry_test.cpp) to see
// which exit status each mix of results gives. CTest never runs it itself.
#include <gtest/gtest.h>

TEST(Probe, Passes) { SUCCEED(); }
TEST(Probe, Fails) { ADD_FAILURE() << "failing on purpose"; }
TEST(Probe, Skips) { GTEST_SKIP() << "skipping on purpose"; }
