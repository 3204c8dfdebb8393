// A signal that ends the process removes the temporary files beside
// outputs being written and the process's private temporary folders, and
// then ends the process as the signal would have; the old output and the
// folders of other processes stay.
#include "platform/signal_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/safe_file.h"
#include "platform/user_folders.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(SignalCleanup, AnEndingSignalRemovesTheTemporariesAndStillEndsTheProcess) {
  TempDir dir;
  const fs::path temp = dir.path() / "tmp";
  fs::create_directories(temp / "vx-otf-1-abcdef");  // process 1's, which lives
  WriteAll(dir.path() / "out.otf", "keep me");
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("TMPDIR", temp.c_str(), 1);
      vx::RemoveTemporariesOnSignals();
      vx::SafeFile out(dir.path() / "out.otf");
      std::error_code ec;
      const fs::path mine = vx::MakePrivateTempDir("vx-otf-", ec);
      fs::create_directories(mine / "inner");
      WriteAll(mine / "font.fea", "feature");
      WriteAll(mine / "inner" / "deeper.txt", "x");
      if (!out.IsOpen() || !out.Write("half a font") || ec) _exit(2);
      raise(signal);
      _exit(3);  // the signal did not end the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"out.otf", "tmp"}));
    EXPECT_EQ(ReadAll(dir.path() / "out.otf"), "keep me");
    EXPECT_EQ(Names(temp), (std::set<std::string>{"vx-otf-1-abcdef"}));
  }
}

}  // namespace
