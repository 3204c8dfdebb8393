#include "platform/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/signal_cleanup.h"

namespace vx {

namespace fs = std::filesystem;

unsigned CurrentUmask() {
  // Linux reports the mask in /proc; reading it there leaves it untouched
  // for other threads, which setting and restoring it would not.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return unsigned(std::stoul(line.substr(6), nullptr, 8)) & 0777u;
  mode_t mask = umask(0);
  umask(mask);
  return unsigned(mask) & 0777u;
}

namespace {

// The temporary file beside a target is ".<name>.vx-<pid>-XXXXXX": it
// names the process that made it, so that a later write of the target can
// tell those of processes that are gone (killed before they could remove
// theirs) and remove them.
std::string TemporaryPrefix(const fs::path& target) { return "." + target.filename().string() + ".vx-"; }

// The process number of such a temporary's name after its prefix, or 0.
pid_t TemporaryOwner(std::string_view rest) {
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || rest.size() != dash + 7 || dash > 9) return 0;
  pid_t pid = 0;
  for (size_t i = 0; i < dash; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return 0;
    pid = pid * 10 + (rest[i] - '0');
  }
  return pid;
}

// Removes the user's temporary files of `target` whose process is gone.
// A process of that number that lives, whoever it is, keeps its file.
void RemoveStaleTemporaries(const fs::path& folder, const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t owner = TemporaryOwner(std::string_view(name).substr(prefix.size()));
    if (owner <= 0 || owner == getpid()) continue;
    struct stat st;
    if (lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    unlink(it->path().c_str());
  }
}

}  // namespace

SafeFile::SafeFile(const fs::path& target, int mode) : target_(target), mode_(mode) {
  fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  RemoveStaleTemporaries(folder, target_);
  std::string pattern = (folder / (TemporaryPrefix(target_) + std::to_string(getpid()) + "-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    Fail("cannot create a file in", folder.string());
    return;
  }
  temp_ = name.data();
  signalSlot_ = RememberTemporaryFile(temp_.c_str());
}

SafeFile::~SafeFile() { Discard(); }

std::string WriteFailureText(int error) {
  switch (error) {
    case EFBIG:
      return "the file-size limit of the process was reached (ulimit -f)";
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    default:
      return std::strerror(error);
  }
}

bool SafeFile::Fail(const char* what, const std::string& subject) {
  errno_ = errno;
  failed_ = true;
  error_ = std::string(what) + " " + subject + ": " + WriteFailureText(errno_);
  return false;
}

std::FILE* SafeFile::File() {
  if (!file_ && fd_ >= 0) {
    file_ = fdopen(fd_, "wb");
    if (!file_) Fail("cannot write", target_.string());
  }
  return file_;
}

bool SafeFile::Write(const void* data, size_t size) {
  if (fd_ < 0) return false;
  if (file_) {
    if (std::fwrite(data, 1, size, file_) == size) return true;
    return Fail("cannot write", target_.string());
  }
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("cannot write", target_.string());
    }
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool SafeFile::Flush() {
  if (fd_ < 0 || failed_) return false;
  // A stream that failed once may have dropped data even when the last
  // flush had nothing left to write.
  if (file_ && (std::fflush(file_) != 0 || std::ferror(file_))) {
    if (errno == 0) errno = EIO;
    return Fail("cannot write", target_.string());
  }
  if (flushToDisk_ && fsync(fd_) != 0) return Fail("cannot flush", target_.string());
  mode_t mode;
  struct stat old;
  if (mode_ >= 0)
    mode = mode_t(mode_);
  else if (stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    mode = old.st_mode & 0777;
  else
    mode = mode_t(0666 & ~CurrentUmask());
  if (fchmod(fd_, mode) != 0) return Fail("cannot set the permissions of", target_.string());
  flushed_ = true;
  return true;
}

bool SafeFile::CloseStream() {
  int rc = file_ ? std::fclose(file_) : ::close(fd_);
  file_ = nullptr;
  fd_ = -1;
  return rc == 0;
}

bool SafeFile::Commit() {
  if (fd_ < 0) return false;
  if (failed_) {  // part of the content is missing
    Discard();
    return false;
  }
  if (!flushed_ && !Flush()) {
    Discard();
    return false;
  }
  if (!CloseStream()) {
    Fail("cannot close", target_.string());
    Discard();
    return false;
  }
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail("cannot replace", target_.string());
    Discard();
    return false;
  }
  committed_ = true;
  ForgetTemporaryFile(signalSlot_);
  signalSlot_ = -1;
  if (!flushToDisk_) return true;
  // The rename itself reaches the disk with the folder's entry.
  fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    ::close(dir);
  }
  return true;
}

void SafeFile::Discard() {
  int saved = errno;
  if (fd_ >= 0) CloseStream();
  if (!committed_ && !temp_.empty()) unlink(temp_.c_str());
  ForgetTemporaryFile(signalSlot_);
  signalSlot_ = -1;
  temp_.clear();
  errno = saved;
}

FileSetLock::FileSetLock(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  path_ = (folder / ("." + target.filename().string() + ".lock")).string();
  // The holder removes the file when it is done: a lock taken on a file
  // that is no longer the one at the path locks nothing, and is taken anew.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // A record lock belongs to the process: a child forked meanwhile (a
    // helper process) does not hold it on, as it would a flock().
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int locked;
    do {
      locked = fcntl(fd, F_SETLKW, &whole);
    } while (locked != 0 && errno == EINTR);
    struct stat held, now;
    if (locked == 0 && fstat(fd, &held) == 0 && ::stat(path_.c_str(), &now) == 0 && held.st_ino == now.st_ino &&
        held.st_dev == now.st_dev) {
      fd_ = fd;
      signalSlot_ = RememberTemporaryFile(path_.c_str());
      return;
    }
    ::close(fd);
    if (locked != 0) return;
  }
}

FileSetLock::~FileSetLock() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  ForgetTemporaryFile(signalSlot_);
  ::close(fd_);
}

std::string WriteFileAtomically(const fs::path& file, std::string_view bytes, int mode) {
  SafeFile out(file, mode);
  if (!out.Write(bytes) || !out.Commit()) return out.Error();
  return {};
}

namespace {

// Whether `file` is a regular file with exactly these bytes (and bits).
bool FileHolds(const fs::path& file, std::string_view bytes, int mode) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == bytes.size() &&
              (mode < 0 || (st.st_mode & 07777) == mode_t(mode));
  char buffer[16384];
  for (size_t at = 0; same && at < bytes.size();) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, bytes.size() - at));
    if (n < 0 && errno == EINTR) continue;
    same = n > 0 && std::memcmp(buffer, bytes.data() + at, size_t(n)) == 0;
    at += n > 0 ? size_t(n) : 0;
  }
  ::close(fd);
  return same;
}

}  // namespace

std::string WriteFileIfChanged(const fs::path& file, std::string_view bytes, int mode) {
  if (FileHolds(file, bytes, mode)) return {};
  return WriteFileAtomically(file, bytes, mode);
}

}  // namespace vx
