/*
 * Checks where the user's configuration and data folders lie, how private temporary folders are
 * made, and which of them the cleanup deletes. The environment decides the paths, so the tests set
 * HOME, the XDG variables and TMPDIR through ScopedEnv objects that must stay in scope during the
 * calls. A temporary folder's name carries its maker's process number, which the cleanup uses to
 * tell abandoned folders from those in use.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "support/scoped_env.h"

namespace fs = std::filesystem;
using namespace vx;

TEST(UserFolders, FollowTheXdgRules) {
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv c("XDG_CONFIG_HOME", nullptr);
    ScopedEnv d("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(UserConfigDir(), fs::path("/home/someone/.config/veltrax"));
    EXPECT_EQ(UserDataDir(), fs::path("/home/someone/.local/share/veltrax"));
  }
  {
    ScopedEnv c("XDG_CONFIG_HOME", "/cfg");
    ScopedEnv d("XDG_DATA_HOME", "/data");
    EXPECT_EQ(UserConfigDir(), fs::path("/cfg/veltrax"));
    EXPECT_EQ(UserDataDir(), fs::path("/data/veltrax"));
  }
  {
    // Relative or empty values are not to be used.
    ScopedEnv c("XDG_CONFIG_HOME", "relative/cfg");
    ScopedEnv d("XDG_DATA_HOME", "");
    EXPECT_EQ(UserConfigDir(), fs::path("/home/someone/.config/veltrax"));
    EXPECT_EQ(UserDataDir(), fs::path("/home/someone/.local/share/veltrax"));
  }
}

TEST(UserFolders, PrivateTempFoldersAreUniqueAndClosed) {
  std::error_code ec1, ec2;
  fs::path a = MakePrivateTempDir("vx-test-", ec1);
  fs::path b = MakePrivateTempDir("vx-test-", ec2);
  ASSERT_FALSE(ec1);
  ASSERT_FALSE(ec2);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), TempBaseDir());
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits, leaving the permissions: 0700 is access for the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The name carries the process that made it.
  pid_t owner = 0;
  EXPECT_TRUE(PrivateTempDirOwner(a.filename().string(), &owner)) << a;
  EXPECT_EQ(owner, getpid());
  // fs::remove deletes a directory only when it is empty, as these still are.
  fs::remove(a);
  fs::remove(b);
}

// The folders of processes killed before they removed theirs go at the next
// start; those of living processes, other names, plain files and what a link
// of such a name points to stay.
TEST(UserFolders, StaleFoldersOfProcessesThatAreGoneAreRemoved) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/vxstaleXXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const fs::path base = pattern;
  // Points the cleanup at this test's own folder instead of the real temporary folder.
  ScopedEnv tmp("TMPDIR", pattern);
  // A process number that is free: a child that has ended and been reaped.
  const pid_t gone = fork();
  // _exit skips the exit handlers and buffered output the child inherited from the test program.
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // Until it is reaped, an ended child still holds its process number.
  waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
  const fs::path elsewhere = base / "elsewhere";
  fs::create_directories(elsewhere);
  // The first three must go. The other four each miss one condition: a living owner, no process
  // number, an unknown prefix, and an ending of four characters instead of six.
  for (const std::string& name : {"veltrax-" + dead + "-Ab12Cd", "vx-otf-" + dead + "-x9Y8z7", "vxs" + dead + "-aaaaaa",
                                  "veltrax-" + alive + "-Ab12Cd", std::string("vx-otf-keep"),
                                  "other-" + dead + "-Ab12Cd", "veltrax-" + dead + "-Ab12"}) {
    fs::create_directories(base / name / "inner");
    std::ofstream(base / name / "inner" / "file") << "x";
  }
  std::ofstream(elsewhere / "file") << "x";
  // "linked" and "plain1" have six characters, so these two names do match and only their file
  // type keeps them.
  fs::create_directory_symlink(elsewhere, base / ("vx-otf-" + dead + "-linked"));
  std::ofstream(base / ("vx-otf-" + dead + "-plain1")) << "x";
  RemoveStaleTempDirs();
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(base)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"elsewhere", "veltrax-" + alive + "-Ab12Cd", "vx-otf-keep",
                                         "other-" + dead + "-Ab12Cd", "veltrax-" + dead + "-Ab12",
                                         "vx-otf-" + dead + "-linked", "vx-otf-" + dead + "-plain1"}));
  EXPECT_TRUE(fs::exists(elsewhere / "file"));
  fs::remove_all(base);
}
