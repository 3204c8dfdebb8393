/*
 * Implements the three byte streams that carry font data: direct descriptor calls, a memory block,
 * and a file behind a movable window. Transfers return the number of bytes moved, so 0 can mean an
 * end, a failure or an unusable object, and status tells more. Nothing here sets status back to 0,
 * so a stream that once met its end keeps reporting it. In the buffered stream, reads, writes and
 * seeks share one window, and changed bytes reach the file only through Flush, which Fill, large
 * transfers, Close and the destructor call.
 */
#include "formats/sfnt/ttf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/file_access.h"

namespace vx {

namespace {

// A file opened only for reading is one a user named: only a regular file,
// within the 31-bit positions of these objects (a pipe would block the
// open, a device give bytes without end). errno tells why one was refused
// (ENODEV, EFBIG: UserFileErrorText). Other opens are the callers' own.
int OpenSfntFile(const std::string& path, int openFlags, int mode) {
  // O_CREAT is part of the test, so a read-only open that may create its file goes to plain open
  // below.
  if ((openFlags & (O_ACCMODE | O_CREAT)) == O_RDONLY) {
    int error = 0;
    const int fd = OpenUserFile(path, size_t(INT32_MAX), &error);
    if (fd < 0) errno = error;
    return fd;
  }
  return ::open(path.c_str(), openFlags | O_CLOEXEC, mode);
}

}  // namespace

// ---------------------------------------------------------------- descriptor

TTF_FILE_PC::TTF_FILE_PC(const std::string& path, int openFlags, int mode) {
  descriptor = OpenSfntFile(path, openFlags, mode);
  if (descriptor < 0) status = -1;
}

TTF_FILE_PC::~TTF_FILE_PC() { Close(); }

int32_t TTF_FILE_PC::Write(const void* bytes, int32_t count) {
  if (descriptor < 0 || count <= 0) return 0;
  ssize_t n = ::write(descriptor, bytes, size_t(count));
  return n < 0 ? 0 : int32_t(n);
}

int32_t TTF_FILE_PC::Read(void* buffer, int32_t count) {
  if (descriptor < 0 || count <= 0) return 0;
  ssize_t n = ::read(descriptor, buffer, size_t(count));
  // End and error both return 0; only status tells them apart, 1 for the end and -1 for an error.
  if (n <= 0) {
    status = n < 0 ? -1 : 1;
    return 0;
  }
  return int32_t(n);
}

int32_t TTF_FILE_PC::Seek(int32_t offset, int whence) {
  if (descriptor < 0) return 0;
  int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(descriptor, offset, w);
  return r < 0 ? 0 : int32_t(r);
}

int32_t TTF_FILE_PC::Tell() {
  if (descriptor < 0) return 0;
  off_t r = ::lseek(descriptor, 0, SEEK_CUR);
  return r < 0 ? 0 : int32_t(r);
}

int32_t TTF_FILE_PC::GetLength() {
  if (descriptor < 0) return 0;
  struct stat st;
  if (::fstat(descriptor, &st) != 0) return 0;
  return int32_t(st.st_size);
}

void TTF_FILE_PC::Close() {
  if (descriptor >= 0) ::close(descriptor);
  // With -1 here a second Close, such as the destructor's after an explicit one, does nothing.
  descriptor = -1;
}

// -------------------------------------------------------------------- memory

TTF_FILE_RAM::TTF_FILE_RAM(int32_t size) {
  // Allocated with malloc because Write enlarges the block with realloc and the destructor frees
  // it. The bytes start out undefined, but dataLength stays 0 until something is written, so Read
  // cannot return them.
  block = size > 0 ? static_cast<uint8_t*>(std::malloc(size_t(size))) : nullptr;
  if (!block) {
    status = -1;
    return;
  }
  capacity = size;
}

TTF_FILE_RAM::TTF_FILE_RAM(uint8_t* callerBlock, int32_t size) {
  block = callerBlock;
  // The caller's block is neither freed nor moved, so a Write beyond its size fails instead of
  // growing it.
  ownsBlock = false;
  growStep = 0;
  capacity = dataLength = block ? std::max(size, 0) : 0;
  if (!block) status = -1;
}

TTF_FILE_RAM::~TTF_FILE_RAM() {
  if (ownsBlock) std::free(block);
}

int32_t TTF_FILE_RAM::Write(const void* bytes, int32_t count) {
  if (count <= 0) return 0;
  if (!block) return 0;
  if (int64_t(position) + count > capacity) {
    if (!ownsBlock) {
      status = -1;
      return 0;
    }
    // Growing by at least count is enough because position does not pass capacity. With both at
    // 100, writing 10 bytes gives a capacity of 4196 at the default step.
    int64_t grown = int64_t(capacity) + std::max(count, growStep);
    if (grown > INT32_MAX) {
      status = -1;
      return 0;
    }
    // The result goes to a separate pointer: when realloc fails, the old block is still valid and
    // still owned.
    auto* p = static_cast<uint8_t*>(std::realloc(block, size_t(grown)));
    if (!p) {
      status = -1;
      return 0;
    }
    block = p;
    capacity = int32_t(grown);
  }
  std::memcpy(block + position, bytes, size_t(count));
  position += count;
  dataLength = std::max(dataLength, position);
  return count;
}

int32_t TTF_FILE_RAM::Read(void* buffer, int32_t count) {
  if (!block || count <= 0) return 0;
  // Only bytes that were written (or that the caller's block holds) can be read.
  int32_t n = std::min(count, std::max(dataLength - position, 0));
  // Seek is bounded by the capacity, so position may lie beyond the written data; that counts as
  // the end.
  if (n <= 0) {
    status = 1;
    return 0;
  }
  std::memcpy(buffer, block + position, size_t(n));
  position += n;
  return n;
}

int32_t TTF_FILE_RAM::Seek(int32_t offset, int whence) {
  if (!block) return 0;
  int64_t target = position;
  if (whence == 0)
    target = offset;
  else if (whence == 1)
    target = int64_t(position) + offset;
  else if (whence == 2)
    target = int64_t(capacity) - offset - 1;
  target = std::clamp<int64_t>(target, 0, std::max(capacity - 1, 0));
  position = int32_t(target);
  return position;
}

int32_t TTF_FILE_RAM::Tell() { return block ? position : 0; }
int32_t TTF_FILE_RAM::GetLength() { return block ? dataLength : 0; }

// ------------------------------------------------------------------ buffered

TTF_FILE_BUFFERED::TTF_FILE_BUFFERED(const std::string& path, int openFlags) : openFlags_(openFlags) {
  descriptor_ = OpenSfntFile(path, openFlags, 0666);
  Init();
}

TTF_FILE_BUFFERED::TTF_FILE_BUFFERED(int descriptor, int openFlags)
    : descriptor_(descriptor), openFlags_(openFlags), borrowed(true) {
  Init();
}

void TTF_FILE_BUFFERED::Init() {
  if (descriptor_ < 0) {
    status = 1;
    return;
  }
  window_ = static_cast<uint8_t*>(std::malloc(kWindow));
  if (!window_) {
    status = -1;
    // A borrowed descriptor stays open for its owner. Setting -1 afterwards keeps the destructor
    // from closing an owned one twice and makes the other methods return 0.
    if (!borrowed) ::close(descriptor_);
    descriptor_ = -1;
    return;
  }
  struct stat st;
  fileSize = (!WriteOnly() && ::fstat(descriptor_, &st) == 0) ? int32_t(st.st_size) : 0;
  Fill(0, true);
}

TTF_FILE_BUFFERED::~TTF_FILE_BUFFERED() {
  // Must come first: Flush needs both the window and the open descriptor.
  Flush();
  std::free(window_);
  if (descriptor_ >= 0 && !borrowed) ::close(descriptor_);
}

bool TTF_FILE_BUFFERED::WriteOnly() const { return (openFlags_ & O_ACCMODE) == O_WRONLY; }

bool TTF_FILE_BUFFERED::Flush() {
  if (!dirty || descriptor_ < 0) return true;
  dirty = false;
  // Writes the whole window, including bytes that were read and not changed. Its place in the file
  // is derived from position and offsetInWindow, so Flush must run before either is altered.
  ssize_t n = ::pwrite(descriptor_, window_, size_t(windowLength), WindowStart());
  if (n != windowLength) {
    status = -1;
    return false;
  }
  return true;
}

void TTF_FILE_BUFFERED::Fill(int32_t target, bool force) {
  if (descriptor_ < 0) return;
  int32_t start = WindowStart();
  // Without force the window is kept only if at least 512 bytes follow the target. A full window
  // starting at 0 serves targets up to 65024; one holding 300 bytes is replaced every time.
  if (!force && target >= start && target <= start + windowLength - 512) {
    offsetInWindow = target - start;
    position = target;
    return;
  }
  Flush();
  position = target;
  offsetInWindow = 0;
  windowLength = 0;
  // A write-only descriptor cannot be read, so its window starts empty at target and holds just
  // what Write puts there.
  if (WriteOnly()) return;
  ssize_t n = ::pread(descriptor_, window_, kWindow, target);
  windowLength = n > 0 ? int32_t(n) : 0;
}

int32_t TTF_FILE_BUFFERED::Read(void* buffer, int32_t count) {
  if (descriptor_ < 0 || WriteOnly() || count <= 0) return 0;
  if (position >= fileSize) {
    status = 1;
    return 0;
  }
  if (count <= kWindow) {
    // The window is reloaded to begin at position, even if some wanted bytes were in it. After
    // that, fewer than count bytes normally means the end of the file is near.
    if (windowLength - offsetInWindow < count) Fill(position, true);
    int32_t n = std::min(count, windowLength - offsetInWindow);
    if (n <= 0) {
      status = 1;
      return 0;
    }
    std::memcpy(buffer, window_ + offsetInWindow, size_t(n));
    offsetInWindow += n;
    position += n;
    return n;
  }
  // Larger requests bypass the window, so pending changes must reach the file first or the read
  // would return old bytes.
  Flush();
  ssize_t n = ::pread(descriptor_, buffer, size_t(count), position);
  if (n <= 0) {
    status = 1;
    return 0;
  }
  position += int32_t(n);
  // An empty window at offset 0 makes WindowStart equal the new position, ready for the next call.
  offsetInWindow = 0;
  windowLength = 0;
  return int32_t(n);
}

int32_t TTF_FILE_BUFFERED::ReadAppend(std::vector<uint8_t>& out, int32_t count) {
  if (count > kWindow) {
    const size_t had = out.size();
    out.resize(had + size_t(count));
    const int32_t n = Read(out.data() + had, count);
    // Cuts off the part that was not filled, so a short or failed read leaves no zeros behind.
    out.resize(had + size_t(std::max(n, 0)));
    return n;
  }
  // As Read, for a count the window can hold.
  if (descriptor_ < 0 || WriteOnly() || count <= 0) return 0;
  if (position >= fileSize) {
    status = 1;
    return 0;
  }
  if (windowLength - offsetInWindow < count) Fill(position, true);
  int32_t n = std::min(count, windowLength - offsetInWindow);
  if (n <= 0) {
    status = 1;
    return 0;
  }
  out.insert(out.end(), window_ + offsetInWindow, window_ + offsetInWindow + n);
  offsetInWindow += n;
  position += n;
  return n;
}

int32_t TTF_FILE_BUFFERED::Write(const void* bytes, int32_t count) {
  if (descriptor_ < 0 || count <= 0) return 0;
  if (count <= kWindow) {
    // If the bytes do not fit, the window moves to position. At offset 65530 a write of 10 bytes
    // would end at 65540, past the 65536 available.
    if (offsetInWindow + count > kWindow) Fill(position, true);
    std::memcpy(window_ + offsetInWindow, bytes, size_t(count));
    offsetInWindow += count;
    position += count;
    dirty = true;
    windowLength = std::max(windowLength, offsetInWindow);
    // The length counts bytes still waiting in the window, so GetLength and Seek see them before
    // they are flushed.
    fileSize = std::max(fileSize, position);
    return count;
  }
  // Older window contents go out first; flushed later, they could overwrite the bytes written
  // directly here.
  if (!Flush()) return 0;
  ssize_t n = ::pwrite(descriptor_, bytes, size_t(count), position);
  if (n <= 0) {
    status = 1;
    return 0;
  }
  position += int32_t(n);
  fileSize = std::max(fileSize, position);
  offsetInWindow = 0;
  windowLength = 0;
  return int32_t(n);
}

int32_t TTF_FILE_BUFFERED::Seek(int32_t offset, int whence) {
  if (descriptor_ < 0) return 0;
  int64_t target;
  if (whence == 0)
    target = offset;
  else if (whence == 1)
    target = int64_t(position) + offset;
  else if (whence == 2)
    target = int64_t(fileSize) - offset;
  else {
    Fill(0, true);
    return position;
  }
  // The position cannot pass the end, so a later Write extends the file without a gap.
  target = std::clamp<int64_t>(target, 0, fileSize);
  Fill(int32_t(target), false);
  return position;
}

int32_t TTF_FILE_BUFFERED::Tell() { return descriptor_ < 0 ? 0 : position; }
int32_t TTF_FILE_BUFFERED::GetLength() { return descriptor_ < 0 ? 0 : fileSize; }

void TTF_FILE_BUFFERED::Close() {
  // Flush does nothing without a descriptor, so it has to precede closing.
  Flush();
  if (descriptor_ >= 0 && !borrowed) ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace vx
