/*
 * Implements the two font streams, one over a POSIX descriptor and one over a heap block that
 * grows on writing. A failed open or allocation leaves fd at -1 or data null, and the later calls
 * test for that before they touch anything. Both keep the first position and size arithmetic in 64
 * bits and confine a seek to the existing content. No method sets status back to 0, so a read at
 * the end keeps IsOK false even after a seek.
 */
#include "render/engines/font_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_access.h"

namespace {

OSErr StatusOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return fnfErr;
    case EACCES:
    case EPERM:
    case EROFS:
      return permErr;
    default:
      return ioErr;
  }
}

}  // namespace

// The constructor cannot report failure; the caller has to look at status or IsOK afterwards.
FILE_PC::FILE_PC(const FSSpec& s, int16_t perm, int16_t fork, bool keep) : fileSpec(s), permission(perm) {
  Open(fork, keep);
}

FILE_PC::~FILE_PC() { Close(); }

void FILE_PC::Open(int16_t fork, bool keep) {
  if (fork == 2) {
    status = fnfErr;
    return;
  }
  bool writing = (permission & 2) != 0;
  // Permissions 2 and 3 both open for reading and writing. O_WRONLY is left for a value such as 6,
  // which has the write bit, lacks the read bit and is not 2.
  int flags = writing ? ((permission & 1) || permission == 2 ? O_RDWR : O_WRONLY) | O_CREAT : O_RDONLY;
  if (writing && !keep) flags |= O_TRUNC;
  // A font read by path is a file a user named: only a regular one (a pipe
  // would block the open).
  int error = 0;
  fd = writing ? ::open(fileSpec.path.c_str(), flags | O_CLOEXEC, 0644)
               : vx::OpenUserFile(fileSpec.path, vx::kFontFileLimit, &error);
  // The two opens report differently: ::open through errno, the read path through its error
  // argument.
  if (fd < 0) status = StatusOf(writing ? errno : error);
}

void FILE_PC::OpenResourceFork() {
  Close();
  Open(2, true);
}

int32_t FILE_PC::Write(const void* buffer, int32_t count) {
  if (fd < 0 || count <= 0) return 0;
  ssize_t n = ::write(fd, buffer, size_t(count));
  if (n < 0) {
    status = StatusOf(errno);
    return 0;
  }
  return int32_t(n);
}

int32_t FILE_PC::Read(void* buffer, int32_t count) {
  if (fd < 0 || count <= 0) return 0;
  ssize_t n = ::read(fd, buffer, size_t(count));
  if (n <= 0) {
    // End of file gives 1, a real failure a file error; a count of zero or less returned earlier
    // without touching status.
    status = n < 0 ? StatusOf(errno) : 1;
    return 0;
  }
  return int32_t(n);
}

int16_t FILE_PC::GetChar() {
  uint8_t b = 0;
  if (fd < 0 || ::read(fd, &b, 1) != 1) return -1;
  return b;
}

void FILE_PC::PutChar(int16_t byte) {
  // -1 is what GetChar answers at the end, so it is not written as a byte.
  if (fd < 0 || byte == -1) return;
  uint8_t b = uint8_t(byte);
  if (::write(fd, &b, 1) != 1) status = ioErr;
}

int32_t FILE_PC::Seek(int32_t offset, int16_t origin) {
  if (fd < 0) return 0;
  int64_t size = GetSize(), at = 0;
  switch (origin) {
    case 0:
      at = offset;
      break;
    case 1:
      at = int64_t(Tell()) + offset;
      break;
    case 2:
      at = size + offset;
      break;
    default:
      at = 0;
      break;
  }
  // In a file of 100 bytes, offset -30 from the end gives 70, and offset 10 from the end gives
  // 110, cut to 100.
  at = std::clamp<int64_t>(at, 0, size);
  ::lseek(fd, off_t(at), SEEK_SET);
  return int32_t(at);
}

int32_t FILE_PC::Tell() {
  if (fd < 0) return 0;
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  return at < 0 ? -1 : int32_t(std::min<off_t>(at, INT32_MAX));
}

int32_t FILE_PC::GetSize() {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
  return int32_t(std::min<off_t>(st.st_size, INT32_MAX));
}

int32_t FILE_PC::Close() {
  if (fd >= 0) {
    // An earlier error is kept over a failure to close. Setting fd to -1 makes a second call, such
    // as the destructor's, harmless.
    if (::close(fd) != 0 && status == 0) status = ioErr;
    fd = -1;
  }
  return status;
}

FILE_RAM::FILE_RAM(int32_t initialCapacity) {
  // At least one byte is requested because malloc(0) may return null, which here means that memory
  // ran out.
  data = static_cast<uint8_t*>(std::malloc(size_t(std::max(1, initialCapacity))));
  if (data)
    capacity = std::max(0, initialCapacity);
  else
    status = -1;
}

FILE_RAM::~FILE_RAM() { std::free(data); }

bool FILE_RAM::Grow(int32_t count, int32_t step) {
  if (int64_t(capacity) >= int64_t(position) + count) return true;
  // Small writes grow the block by a whole step: with capacity and position at 100, writing 10
  // bytes gives 4196.
  int64_t wanted = int64_t(capacity) + std::max(step, count);
  if (wanted > INT32_MAX) {
    status = -1;
    return false;
  }
  void* block = std::realloc(data, size_t(wanted));
  // A failed realloc leaves the old block valid, so data and its content stay usable.
  if (!block) {
    status = -1;
    return false;
  }
  data = static_cast<uint8_t*>(block);
  capacity = int32_t(wanted);
  return true;
}

int32_t FILE_RAM::Write(const void* buffer, int32_t count) {
  if (!data || count <= 0) return 0;
  if (!Grow(count, 4096)) return 0;
  std::memcpy(data + position, buffer, size_t(count));
  position += count;
  // Overwriting earlier bytes does not shorten the content; only writing past the end moves
  // length.
  length = std::max(length, position);
  return count;
}

int32_t FILE_RAM::Read(void* buffer, int32_t count) {
  int32_t n = data ? std::max(0, std::min(count, length - position)) : 0;
  if (n == 0) {
    // A count of zero or less also ends here and sets status to 1.
    status = 1;
    return 0;
  }
  std::memcpy(buffer, data + position, size_t(n));
  position += n;
  return n;
}

int16_t FILE_RAM::GetChar() {
  if (!data || position >= length) return -1;
  return data[position++];
}

void FILE_RAM::PutChar(int16_t byte) {
  uint8_t b = uint8_t(byte);
  Write(&b, 1);
}

int32_t FILE_RAM::Seek(int32_t offset, int16_t origin) {
  if (!data) return 0;
  int64_t at = 0;
  switch (origin) {
    case 0:
      at = offset;
      break;
    case 1:
      at = int64_t(position) + offset;
      break;
    case 2:
      at = int64_t(length) + offset;
      break;
    default:
      return position;
  }
  // Position stays within the content, so a later write cannot leave a gap of unset bytes.
  position = int32_t(std::clamp<int64_t>(at, 0, length));
  return position;
}
