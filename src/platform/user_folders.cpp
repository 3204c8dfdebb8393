#include "platform/user_folders.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace vx {

namespace fs = std::filesystem;

namespace {

// XDG: a variable that is unset, empty or not absolute is to be ignored.
fs::path XdgDir(const char* variable, const char* fallbackUnderHome) {
  if (const char* v = std::getenv(variable); v && *v == '/') return fs::path(v);
  return HomeDir() / fallbackUnderHome;
}

}  // namespace

fs::path HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
  return fs::path("/");
}

fs::path UserConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config") / "veltrax"; }

fs::path UserDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share") / "veltrax"; }

fs::path UserCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache") / "veltrax"; }

fs::path UserFontsDir() { return XdgDir("XDG_DATA_HOME", ".local/share") / "fonts"; }

fs::path TempBaseDir() {
  std::error_code ec;
  if (const char* t = std::getenv("TMPDIR"); t && *t == '/' && fs::is_directory(t, ec)) return fs::path(t);
  return fs::path("/tmp");
}

fs::path MakePrivateTempDir(const std::string& prefix, std::error_code& ec) {
  std::string pattern = (TempBaseDir() / (prefix + "XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp makes the folder with mode 0700 and a name no one else holds.
  if (!mkdtemp(buf.data())) {
    ec = std::error_code(errno, std::generic_category());
    return {};
  }
  ec.clear();
  return fs::path(buf.data());
}

}  // namespace vx
