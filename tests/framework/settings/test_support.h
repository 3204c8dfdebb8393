// Helpers shared by the tests of this folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/user_folders.h"
#include "support/file_contents.h"
#include "support/scoped_env.h"

namespace vxtest {

namespace fs = std::filesystem;

using ::ScopedEnv;

}  // namespace vxtest
