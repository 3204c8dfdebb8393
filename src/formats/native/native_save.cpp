#include "formats/native/native_save.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "formats/native/kzd_file.h"
#include "platform/safe_file.h"

namespace fs = std::filesystem;

namespace {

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
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return 0;
  };
  // The reason the system gave for a failed write, after the words.
  auto failWriting = [&](const char* what) {
    const int reason = errno;
    return fail(reason ? std::string(what) + ": " + vx::WriteFailureText(reason) : std::string(what));
  };
  if (!font || !path || !*path) return fail("no font or path");
  vx::SafeFile file(path);
  if (!file.IsOpen()) return fail(vx::WriteFailureText(file.Errno()));
  {
    KZDWRITER writer(file.TempPath().c_str());
    writer.cellViewIndex = cellViewIndex;
    errno = 0;
    if (!writer.IsOk() || !writer.WriteFont(font) || !writer.Close())
      return failWriting("the document could not be written");
  }
  if (!file.Flush())
    return fail("the document could not be flushed to the disk: " + vx::WriteFailureText(file.Errno()));
  std::error_code ec;
  if (backup && fs::exists(path, ec) && !MakeBackup(path, NativeBackupPath(path)))
    return fail("the backup could not be made");
  if (!file.Commit()) return fail(vx::WriteFailureText(file.Errno()));
  return 1;
}
