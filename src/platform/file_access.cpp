#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vx {

namespace {

// Reads the file into any byte container; one body for both forms.
// With `regularOnly` anything but a regular file fails with ENODEV, and the
// open does not wait for a pipe's writer.
template <typename Bytes>
bool ReadInto(const std::filesystem::path& path, Bytes* bytes, int* error, size_t limit, bool regularOnly = false) {
  bytes->clear();
  auto fail = [&](int reason) {
    bytes->clear();
    bytes->shrink_to_fit();
    if (error) *error = reason;
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) return fail(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int reason = errno;
    ::close(fd);
    return fail(reason);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(EISDIR);
  }
  if (regularOnly && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ENODEV);
  }
  // The size is only a hint: some files report none, others grow.
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    if (uint64_t(st.st_size) > limit) {
      ::close(fd);
      return fail(EFBIG);
    }
    bytes->reserve(size_t(st.st_size));
  }
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int reason = errno;
      ::close(fd);
      return fail(reason);
    }
    if (n == 0) break;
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

namespace {

std::string UserFileReason(int error, size_t limit) {
  if (error == ENODEV) return "it is not a regular file";
  if (error == EFBIG) {
    const bool megabytes = limit % (size_t(1) << 20) == 0;
    return "it holds more than " + std::to_string(megabytes ? limit >> 20 : limit) + (megabytes ? " MB" : " bytes") +
           ", more than any such file";
  }
  return std::strerror(error);
}

template <typename Bytes>
bool ReadUserInto(const std::filesystem::path& path, Bytes* bytes, std::string* why, size_t limit) {
  int error = 0;
  if (ReadInto(path, bytes, &error, limit, true)) return true;
  if (why) *why = UserFileReason(error, limit);
  return false;
}

}  // namespace

bool ReadUserFile(const std::filesystem::path& path, std::string* bytes, std::string* why, size_t limit) {
  return ReadUserInto(path, bytes, why, limit);
}

bool ReadUserFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes, std::string* why, size_t limit) {
  return ReadUserInto(path, bytes, why, limit);
}

std::string UserFileProblem(const std::filesystem::path& path, size_t limit) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return UserFileReason(ENODEV, limit);
  if (uint64_t(st.st_size) > limit) return UserFileReason(EFBIG, limit);
  return "";
}

}  // namespace vx
