/*
 * Runs real shell commands through vx::RunProgram and checks the result it returns, the output it
 * collects and the reason it gives for a failure.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/temp_dir.h"

namespace {

TEST(RunProgram, WorkingFolderAndErrorsCollected) {
  TempDir dir;
  vx::ProgramOptions options;
  options.folder = dir.path();
  options.collectErrors = true;
  std::string out, why;
  EXPECT_EQ(vx::RunProgram({"sh", "-c", "pwd; echo oops >&2; exit 3"}, options, &out, &why), 3);
  EXPECT_NE(out.find(dir.path().string()), std::string::npos) << out;
  // The shell wrote this word to standard error; it appears in the output because collectErrors is
  // set.
  EXPECT_NE(out.find("oops"), std::string::npos) << out;
  EXPECT_NE(why.find("status 3"), std::string::npos);
}

TEST(RunProgram, ChildPastItsTimeLimitIsKilled) {
  vx::ProgramOptions options;
  options.timeLimitSeconds = 1;
  std::string why;
  const auto start = std::chrono::steady_clock::now();
  // The child keeps its output open and one that closes it, both must end.
  EXPECT_EQ(vx::RunProgram({"sleep", "30"}, options, nullptr, &why), -1);
  EXPECT_NE(why.find("did not finish within 1 seconds"), std::string::npos) << why;
  // Here the output ends at once while the process runs on, so the limit must also cover waiting
  // for its exit.
  EXPECT_EQ(vx::RunProgram({"sh", "-c", "exec >/dev/null; exec sleep 30"}, options, nullptr, &why), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(RunProgram, MissingProgramAndMissingFolderFail) {
  std::string why;
  EXPECT_EQ(vx::RunProgram({"/nonexistent/program"}, nullptr, &why), -1);
  vx::ProgramOptions options;
  options.folder = "/nonexistent/folder";
  // The program "true" exits with 0 by itself, so any other result shows that the missing folder
  // was noticed.
  EXPECT_NE(vx::RunProgram({"true"}, options, nullptr, &why), 0);
}

}  // namespace
