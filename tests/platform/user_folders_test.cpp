#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;
using namespace vx;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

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
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  fs::remove(a);
  fs::remove(b);
}
