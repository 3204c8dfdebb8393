/*
 * Answers what a path names and reads files, with errno values as the reasons for failure.
 * Whole-file reads share one template, which opens through OpenForReading and then reads blocks to
 * the end, whatever size the file reported. The user-file calls ask the same opener for regular
 * files only and can turn its errno value into words. OpenUserStream checks the path by stat first
 * and then opens it by name, since a standard stream takes no descriptor. No state is kept between
 * calls.
 */
#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace vx {

namespace {

// Opens the file for reading: with `regularOnly` only a regular file of at
// most `limit` bytes, and the open does not wait for a pipe's writer. The
// descriptor, or -1 with `*error` set (ENODEV: no regular file).
int OpenForReading(const std::filesystem::path& path, size_t limit, bool regularOnly, int* error) {
  // The type can be tested only once the file is open, so O_NONBLOCK has to keep the open itself
  // from waiting on a pipe without a writer. It is taken off again below for a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat st;
  int reason = 0;
  // fstat asks about the open descriptor, so the checks hold for the file that will be read even
  // if the path is renamed meanwhile. The folder test comes before the regular-file test, so a
  // folder gives EISDIR in both modes and not ENODEV.
  if (::fstat(fd, &st) != 0)
    reason = errno;
  else if (S_ISDIR(st.st_mode))
    reason = EISDIR;
  else if (regularOnly && !S_ISREG(st.st_mode))
    reason = ENODEV;
  else if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > limit)
    reason = EFBIG;
  else if (regularOnly) {
    // Later reads block as reads of a file do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) reason = errno;
  }
  if (reason != 0) {
    ::close(fd);
    *error = reason;
    return -1;
  }
  return fd;
}

// Reads the file into any byte container; one body for both forms.
template <typename Bytes>
bool ReadInto(const std::filesystem::path& path, Bytes* bytes, int* error, size_t limit, bool regularOnly = false) {
  bytes->clear();
  // Drops what was read so far and asks for its memory back, so a caller does not mistake half a
  // file for a whole one.
  auto fail = [&](int reason) {
    bytes->clear();
    bytes->shrink_to_fit();
    if (error) *error = reason;
    return false;
  };
  int reason = 0;
  const int fd = OpenForReading(path, limit, regularOnly, &reason);
  if (fd < 0) return fail(reason);
  // The size is only a hint: some files report none, others grow.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) bytes->reserve(size_t(st.st_size));
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may change errno.
      const int failure = errno;
      ::close(fd);
      return fail(failure);
    }
    if (n == 0) break;
    // Catches a file that grew or reported no size. The subtraction cannot overflow as a sum could
    // with a limit of SIZE_MAX, nor wrap, since the size stays within the limit. With a limit of
    // 100 and 90 bytes held, a block of 10 is taken and one of 11 refused.
    if (size_t(n) > limit - bytes->size()) {
      ::close(fd);
      return fail(EFBIG);
    }
    bytes->insert(bytes->end(), block, block + n);
  }
  ::close(fd);
  if (error) *error = 0;
  return true;
}

}  // namespace

PathKind KindOfPath(const std::filesystem::path& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return PathKind::kNone;
  if (S_ISREG(st.st_mode)) return PathKind::kFile;
  if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
  return PathKind::kOther;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string* bytes, int* error, size_t limit) {
  return ReadInto(path, bytes, error, limit);
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes, int* error, size_t limit) {
  return ReadInto(path, bytes, error, limit);
}

std::string UserFileErrorText(int error, size_t limit) {
  if (error == ENODEV) return "it is not a regular file";
  if (error == EFBIG) {
    const size_t kMB = size_t(1) << 20, kGB = size_t(1) << 30;
    // The largest unit that divides the limit exactly is named: 1 << 30 gives "1 GB", 16 << 20
    // gives "16 MB", and 1000 stays "1000 bytes".
    const std::string size = limit % kGB == 0   ? std::to_string(limit / kGB) + " GB"
                             : limit % kMB == 0 ? std::to_string(limit / kMB) + " MB"
                                                : std::to_string(limit) + " bytes";
    return "it holds more than " + size + ", more than any such file";
  }
  return std::strerror(error);
}

namespace {

template <typename Bytes>
bool ReadUserInto(const std::filesystem::path& path, Bytes* bytes, std::string* why, size_t limit) {
  int error = 0;
  if (ReadInto(path, bytes, &error, limit, true)) return true;
  if (why) *why = UserFileErrorText(error, limit);
  return false;
}

}  // namespace

bool ReadUserFile(const std::filesystem::path& path, std::string* bytes, std::string* why, size_t limit) {
  return ReadUserInto(path, bytes, why, limit);
}

bool ReadUserFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes, std::string* why, size_t limit) {
  return ReadUserInto(path, bytes, why, limit);
}

int OpenUserFile(const std::filesystem::path& path, size_t limit, int* error) {
  int reason = 0;
  const int fd = OpenForReading(path, limit, true, &reason);
  if (error) *error = fd < 0 ? reason : 0;
  return fd;
}

bool OpenUserStream(std::ifstream& in, const std::filesystem::path& path, size_t limit, std::string* why) {
  // Opening a stream that is still open fails, so an earlier file is closed first.
  if (in.is_open()) in.close();
  std::string problem = UserFileProblem(path, limit);
  if (problem.empty()) {
    in.open(path, std::ios::binary);
    if (in.is_open()) return true;
    // A failed stream open need not set errno; EIO then stands for the reason.
    problem = std::strerror(errno ? errno : EIO);
  }
  in.setstate(std::ios::failbit);
  if (why) *why = problem;
  return false;
}

std::string UserFileHead(const std::filesystem::path& path, size_t count) {
  std::string head;
  const int fd = OpenUserFile(path, kAnyFileSize);
  if (fd < 0) return head;
  head.resize(count);
  size_t n = 0;
  // One read may give fewer bytes than asked for, so reading goes on to the count, the end or an
  // error. An error after some bytes keeps those bytes.
  while (n < count) {
    const ssize_t got = ::read(fd, head.data() + n, count - n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    n += size_t(got);
  }
  ::close(fd);
  head.resize(n);
  return head;
}

// Tests in the order OpenForReading uses, so a file that fails several of them gets the same
// reason from both.
std::string UserFileProblem(const std::filesystem::path& path, size_t limit) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return UserFileErrorText(ENODEV, limit);
  if (uint64_t(st.st_size) > limit) return UserFileErrorText(EFBIG, limit);
  return "";
}

}  // namespace vx
