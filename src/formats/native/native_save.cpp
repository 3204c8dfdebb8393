#include "formats/native/native_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "formats/native/kzd_file.h"

namespace fs = std::filesystem;

namespace {

bool SyncPath(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return mode_t(0666 & ~mask);
}

// The old document stays as the backup: a second name for the same file
// (a copy where links are not possible).
bool MakeBackup(const std::string& path, const std::string& backup) {
  std::error_code ec;
  std::string staged = backup + ".~new";
  fs::remove(staged, ec);
  if (link(path.c_str(), staged.c_str()) != 0) {
    if (!fs::copy_file(path, staged, fs::copy_options::overwrite_existing, ec)) return false;
  }
  if (std::rename(staged.c_str(), backup.c_str()) != 0) {
    fs::remove(staged, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string NativeBackupPath(const char* path) {
  fs::path p(path);
  p.replace_extension(".kzdak");
  return p.string();
}

int SaveNativeDocument(FONT* font, const char* path, int cellViewIndex, bool backup, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  if (!font || !path || !*path) return fail("no font or path");
  fs::path target(path);
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  int fd = mkstemp(name.data());
  if (fd < 0) return fail(std::strerror(errno));
  struct stat old;
  bool exists = stat(path, &old) == 0;
  fchmod(fd, exists ? (old.st_mode & 07777) : NewFileMode());
  close(fd);
  std::string temp = name.data();
  auto discard = [&](const char* why) {
    std::error_code ec;
    fs::remove(temp, ec);
    return fail(why);
  };

  {
    KZDWRITER writer(temp.c_str());
    writer.cellViewIndex = cellViewIndex;
    if (!writer.IsOk() || !writer.WriteFont(font) || !writer.Close()) return discard("the document could not be written");
  }
  if (!SyncPath(temp, O_RDONLY)) return discard("the document could not be flushed to the disk");
  if (exists && backup && !MakeBackup(path, NativeBackupPath(path))) return discard("the backup could not be made");
  if (std::rename(temp.c_str(), path) != 0) return discard(std::strerror(errno));
  SyncPath(folder.string(), O_RDONLY | O_DIRECTORY);
  return 1;
}
