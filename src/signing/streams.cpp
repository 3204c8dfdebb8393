/*
 * Supplies the bytes that the signing code decodes and takes those it encodes, from memory, from a
 * file or out of base64 text. A read that cannot be met in full throws `error` instead of
 * returning a count. Base64 decoding has two stages: Refill brings characters into text_, and
 * NextGroup turns four of them into up to three bytes in group_, from which Read copies. The
 * 16-bit variant replaces Refill alone.
 */
#include "signing/streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/file_access.h"

namespace vx {

// ---------------------------------------------------------------- memory

MemoryStream::~MemoryStream() { Clear(); }

void MemoryStream::Clear() {
  if (data && !external) {
    // Unlike memset, explicit_bzero is not optimized away before a free.
    explicit_bzero(data, size_t(size));
    std::free(data);
  }
  data = nullptr;
  size = position = 0;
  external = false;
}

void MemoryStream::Read(void* buffer, int32_t n) {
  // The sum is formed in 64 bits so that a large n cannot overflow and pass the test.
  if (n < 0 || int64_t(position) + n > size) throw error(kStreamEnd);
  if (n) std::memcpy(buffer, data + position, size_t(n));
  position += n;
}

void MemoryStream::Write(const void* buffer, int32_t n) {
  if (n < 0) throw error(kStreamFull);
  if (int64_t(position) + n > size) {
    if (growStep < 1 || external) throw error(kStreamFull);
    // The new size is the old one plus n, rounded up to the grow step.
    int64_t wanted = int64_t(size) + n;
    // With a step of 16384, adding 10 bytes to a full block of 16384 gives 16394, rounded up to
    // 32768. From then on `size` is the capacity, and `position` tells how much was written.
    wanted = (wanted + growStep - 1) / growStep * growStep;
    if (wanted > INT32_MAX || int64_t(position) + n > wanted) throw error(kStreamFull);
    // A new block is used instead of realloc, which could leave the old bytes behind in memory
    // unwiped.
    auto* grown = static_cast<uint8_t*>(std::calloc(size_t(wanted), 1));
    if (!grown) throw error(kStreamFull);
    if (data) {
      std::memcpy(grown, data, size_t(size));
      explicit_bzero(data, size_t(size));
      std::free(data);
    }
    data = grown;
    size = int32_t(wanted);
  }
  if (n) std::memcpy(data + position, buffer, size_t(n));
  position += n;
}

void MemoryStream::Allocate(int32_t n, const void* source) {
  Clear();
  if (n < 0) throw error(kStreamFull);
  // At least one byte is requested, since calloc may return null for zero bytes, which would look
  // like a failure.
  data = static_cast<uint8_t*>(std::calloc(size_t(std::max(n, 1)), 1));
  if (!data) throw error(kStreamFull);
  size = n;
  if (source && n) std::memcpy(data, source, size_t(n));
}

void MemoryStream::Attach(const void* block, int32_t n) {
  Clear();
  data = static_cast<uint8_t*>(const_cast<void*>(block));
  size = n;
  external = true;
}

uint8_t* MemoryStream::Detach() {
  if (external) return nullptr;
  uint8_t* block = data;
  data = nullptr;
  size = position = 0;
  return block;
}

// ------------------------------------------------------------------ file

FileStream::~FileStream() { Close(); }

void FileStream::Close() {
  if (descriptor >= 0 && !external) ::close(descriptor);
  descriptor = -1;
  size = position = 0;
}

void FileStream::Open(const std::string& path) {
  Close();
  // Only a regular file (a pipe would block the open).
  descriptor = vx::OpenUserFile(path, size_t(INT32_MAX));
  if (descriptor < 0) throw error(kStreamCannotOpen);
  off_t end = ::lseek(descriptor, 0, SEEK_END);
  // Inputs of the signing code are small; anything past 2 GB is refused
  // rather than wrapped.
  if (end < 0 || end > INT32_MAX) {
    Close();
    throw error(kStreamCannotOpen);
  }
  size = int32_t(end);
  ::lseek(descriptor, 0, SEEK_SET);
  position = 0;
  external = false;
}

void FileStream::Read(void* buffer, int32_t n) {
  if (n < 0) throw error(kStreamShort);
  // The position advances before the transfer, even if that fails, and is capped so that it cannot
  // overflow.
  position += std::min(n, INT32_MAX - position);
  auto* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  // A single read may deliver fewer bytes than asked, so it is repeated; end of file or an error
  // throws.
  while (done < n) {
    ssize_t got = descriptor >= 0 ? ::read(descriptor, out + done, size_t(n - done)) : -1;
    if (got <= 0) throw error(kStreamShort);
    done += int32_t(got);
  }
}

// ---------------------------------------------------------------- base64

namespace {

// The value of a base64 character, 64 for '=', -1 for anything else.
int Base64Value(unsigned c) {
  if (c >= 'A' && c <= 'Z') return int(c - 'A');
  if (c >= 'a' && c <= 'z') return int(c - 'a') + 26;
  if (c >= '0' && c <= '9') return int(c - '0') + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return 64;
  return -1;
}

}  // namespace

bool Base64InStream::Refill() {
  int32_t remaining = source_->Remaining();
  // Never asks for more than the source has left, because its Read would throw. A source that
  // answers -1 supplies no text.
  int32_t n = std::min<int32_t>(256, remaining);
  if (n <= 0) return false;
  uint8_t bytes[256];
  source_->Read(bytes, n);
  for (int32_t i = 0; i < n; ++i) text_[i] = bytes[i];
  textPos_ = 0;
  textCount_ = n;
  return true;
}

bool UniBase64InStream::Refill() {
  int32_t remaining = source_->Remaining();
  int32_t n = std::min<int32_t>(remaining / 2, 256);
  if (n <= 0) return false;
  uint8_t bytes[512];
  source_->Read(bytes, 2 * n);
  // The bytes 0x00 0x4D become 0x004D, the letter M. An odd last byte stays unread.
  for (int32_t i = 0; i < n; ++i) text_[i] = uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  textPos_ = 0;
  textCount_ = n;
  return true;
}

bool Base64InStream::ReadSymbols(int symbols[4]) {
  for (int k = 0; k < 4;) {
    if (textPos_ >= textCount_ && !Refill()) return false;
    unsigned c = text_[textPos_++];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    int v = c < 128 ? Base64Value(c) : -1;
    // An unfinished group at the end of the text is dropped whole.
    if (v < 0) return false;
    symbols[k++] = v;
  }
  return true;
}

void Base64InStream::NextGroup() {
  if (count_ == -1) return;
  // One or two bytes mean that the last group was padded, so the data ends there.
  if (count_ == 1 || count_ == 2) {
    count_ = -1;
    return;
  }
  int s[4];
  if (!ReadSymbols(s)) {
    count_ = -1;
    return;
  }
  index_ = 0;
  if (s[0] == 64 || s[1] == 64) {
    count_ = -1;
    return;
  }
  // For "TWFu" the values are 19, 22, 5 and 46, which give the bytes 77, 97 and 110.
  group_[0] = uint8_t(s[0] * 4 + s[1] / 16);
  count_ = 1;
  if (s[2] == 64) return;
  group_[1] = uint8_t((s[1] * 16 + s[2] / 4) & 0xFF);
  count_ = 2;
  if (s[3] == 64) return;
  group_[2] = uint8_t((s[2] * 64 + s[3]) & 0xFF);
  count_ = 3;
}

void Base64InStream::Read(void* buffer, int32_t n) {
  auto* out = static_cast<uint8_t*>(buffer);
  for (int32_t done = 0; done < n;) {
    if (count_ < 0) throw error(kStreamEnd);
    if (index_ < count_) {
      out[done++] = group_[index_++];
    } else {
      NextGroup();
    }
  }
}

bool Base64InStream::AtEnd() {
  if (count_ < 0) return true;
  if (index_ < count_) return false;
  // The end shows only by decoding ahead; the new group stays in group_ for the next Read.
  NextGroup();
  return count_ <= 0;
}

// ------------------------------------------------------------- recording

void DupStream::Read(void* buffer, int32_t n) {
  // Checked before the source is touched, so a full record consumes nothing.
  if (n < 0 || int64_t(recorded_) + n > capacity_) throw error(kStreamRecordFull);
  source_->Read(record_ + recorded_, n);
  if (n) std::memcpy(buffer, record_ + recorded_, size_t(n));
  recorded_ += n;
}

}  // namespace vx
