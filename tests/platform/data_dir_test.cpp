#include "platform/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(DataDir, EnvironmentWinsWhenItNamesAFolder) {
  const char* old = std::getenv("VELTRAX_DATA");
  std::string saved = old ? old : "";
  fs::path tmp = fs::temp_directory_path();
  setenv("VELTRAX_DATA", tmp.c_str(), 1);
  EXPECT_EQ(vx::ApplicationDataDir(), tmp);
  // A name that is no folder is passed over for the built-in places.
  setenv("VELTRAX_DATA", "/no/such/folder/anywhere", 1);
  EXPECT_NE(vx::ApplicationDataDir(), fs::path("/no/such/folder/anywhere"));
  if (old)
    setenv("VELTRAX_DATA", saved.c_str(), 1);
  else
    unsetenv("VELTRAX_DATA");
}
