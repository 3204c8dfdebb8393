/*
 * Turns a data domain and a plain file name into a full path, for reading or for writing. Both
 * lookups first refuse a name that could lead out of the domain folder, then ask the shared files
 * manager if there is one and take its answer as final. Without a manager they build the folders
 * themselves, and a user's file hides the shipped one of the same name.
 */
#include "model/encoding/data_files.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "framework/settings/shared_files.h"
#include "platform/data_dir.h"

namespace fs = std::filesystem;

namespace {

// An unset and an empty variable count the same; with neither usable the path is empty, which
// callers must test before joining to it.
fs::path UserLevel() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return fs::path(xdg) / "veltrax";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "veltrax";
  return {};
}

}  // namespace

bool IsPlainFileName(const char* fileName) {
  if (!fileName || !*fileName) return false;
  if (std::strchr(fileName, '/') || std::strchr(fileName, '\\')) return false;
  return std::strcmp(fileName, ".") != 0 && std::strcmp(fileName, "..") != 0;
}

std::string FindSharedDataFile(const char* domain, const char* fileName) {
  if (!IsPlainFileName(fileName)) return {};
  if (const CSharedFilesMgr* mgr = AfxGetSharedFilesMgr()) {
    char buf[4096];
    if (mgr->GetDomainPath(domain, fileName, buf, sizeof(buf), 0) == noErr) return buf;
    return {};
  }
  std::error_code ec;
  const fs::path user = UserLevel();
  if (!user.empty()) {
    const fs::path p = user / domain / fileName;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  const fs::path app = vx::ApplicationDataDir() / domain / fileName;
  if (fs::is_regular_file(app, ec)) return app.string();
  return {};
}

std::string UserDataFilePath(const char* domain, const char* fileName) {
  if (!IsPlainFileName(fileName)) return {};
  if (const CSharedFilesMgr* mgr = AfxGetSharedFilesMgr()) {
    char buf[4096];
    if (mgr->GetFilePath(domain, fileName, buf, sizeof(buf), 0) == noErr) return buf;
    return {};
  }
  const fs::path user = UserLevel();
  if (user.empty()) return {};
  std::error_code ec;
  // Passing ec keeps a failure from throwing; the path is returned whether or not the folder could
  // be made.
  fs::create_directories(user / domain, ec);
  return (user / domain / fileName).string();
}
