#include "platform/user_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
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

fs::path UserDirsFolder(const std::string& key, const char* fallback) {
  const fs::path home = HomeDir();
  const std::string variable = "XDG_" + key + "_DIR";
  std::string named;
  if (const char* env = std::getenv(variable.c_str()); env && *env) named = env;
  if (named.empty()) {
    // Lines such as XDG_DOCUMENTS_DIR="$HOME/Documents".
    std::ifstream dirs(XdgDir("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    const std::string start = variable + "=\"";
    for (std::string line; std::getline(dirs, line);) {
      if (line.rfind(start, 0) != 0 || line.size() < start.size() + 1 || line.back() != '"') continue;
      named = line.substr(start.size(), line.size() - start.size() - 1);
      if (named.rfind("$HOME", 0) == 0) named = home.string() + named.substr(5);
    }
  }
  const fs::path folder = named.empty() ? home / fallback : fs::path(named);
  std::error_code ec;
  return fs::is_directory(folder, ec) ? folder : home;
}

bool IsSystemFontFolder(const fs::path& folder) {
  static const char* const kFontRoots[] = {
      "/usr/share/fonts",         "/usr/local/share/fonts", "/usr/share/X11/fonts", "/usr/lib/X11/fonts",
      "/usr/X11R6/lib/X11/fonts", "/usr/share/texmf",       "/usr/share/texlive",   "/var/lib/defoma",
  };
  std::error_code ec;
  fs::path real = fs::weakly_canonical(folder, ec);
  if (ec) real = folder.lexically_normal();
  const std::string path = real.string();
  for (const char* root : kFontRoots) {
    const std::string_view r(root);
    if (path.rfind(r, 0) == 0 && (path.size() == r.size() || path[r.size()] == '/')) return true;
  }
  return false;
}

bool PrivateTempDirOwner(std::string_view name, pid_t* owner) {
  if (!name.starts_with("veltrax") && !name.starts_with("vx")) return false;
  // "-XXXXXX" at the end, the process number before it, the prefix before
  // that ending in something other than a digit.
  constexpr size_t kUnique = 7;
  if (name.size() <= kUnique + 2 || name[name.size() - kUnique] != '-') return false;
  for (size_t i = name.size() - kUnique + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  size_t digits = name.size() - kUnique;
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  const size_t count = name.size() - kUnique - digits;
  if (count == 0 || count > 9 || digits == 0) return false;
  const pid_t pid = pid_t(std::stol(std::string(name.substr(digits, count))));
  if (pid <= 0) return false;
  if (owner) *owner = pid;
  return true;
}

void RemoveStaleTempDirs() {
  const fs::path base = TempBaseDir();
  // The folder is read with readdir, each name compared before anything
  // else is made of it: nearly every entry of a shared temp folder is
  // someone else's and costs no path and no status call.
  DIR* dir = opendir(base.c_str());
  if (!dir) return;
  const int fd = dirfd(dir);
  const pid_t self = getpid();
  const uid_t user = getuid();
  while (const dirent* entry = readdir(dir)) {
    pid_t owner = 0;
    const std::string_view name(entry->d_name);
    if (!PrivateTempDirOwner(name, &owner) || owner == self) continue;
    // Only the user's own real folders, of processes that are gone (a
    // process of that number that lives, whoever it is, keeps its folder).
    struct stat st;
    if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != user)
      continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    fs::remove_all(base / name, removeError);
  }
  closedir(dir);
}

fs::path MakePrivateTempDir(const std::string& prefix, std::error_code& ec) {
  return MakePrivateTempDir(TempBaseDir(), prefix, ec);
}

fs::path MakePrivateTempDir(const fs::path& base, const std::string& prefix, std::error_code& ec) {
  // The folders of processes that were killed before they could remove
  // theirs go when this process makes its first.
  static std::once_flag swept;
  std::call_once(swept, RemoveStaleTempDirs);
  std::string pattern = (base / (prefix + std::to_string(getpid()) + "-XXXXXX")).string();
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
