/*
 * Finds the data folder by trying candidates in order, each used only if it is an existing
 * directory, except the last, which is returned unchecked.
 */
#include "platform/data_dir.h"

#include <cstdlib>
#include <system_error>

#include "build_info.h"

namespace vx {

namespace fs = std::filesystem;

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // An empty path tells ApplicationDataDir to skip the installed location.
  if (ec) return {};
  return exe.parent_path();
}

fs::path ApplicationDataDir() {
  std::error_code ec;
  if (const char* env = std::getenv("VELTRAX_DATA"); env && *env) {
    if (fs::is_directory(env, ec)) return fs::path(env);
  }
  fs::path exeDir = ExecutableDir();
  if (!exeDir.empty()) {
    fs::path installed = exeDir / ".." / "share" / "veltrax";
    // Resolves the ".." so that callers get a plain path.
    if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec);
  }
#ifdef VX_SOURCE_DATA_DIR
  return fs::path(VX_SOURCE_DATA_DIR);
#else
  return fs::path("data");
#endif
}

}  // namespace vx
