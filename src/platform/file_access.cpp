#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vx {

namespace {

// Reads the file into any byte container; one body for both forms.
template <typename Bytes>
bool ReadInto(const std::filesystem::path& path, Bytes* bytes, int* error, size_t limit) {
  bytes->clear();
  auto fail = [&](int reason) {
    bytes->clear();
    bytes->shrink_to_fit();
    if (error) *error = reason;
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

}  // namespace vx
