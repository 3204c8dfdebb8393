#include "base/pack_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

PACKSTREAM::~PACKSTREAM() {
  if (owns) std::free(start);
}

void PACKSTREAM::Create(int32_t size) {
  if (size < 0) size = 0;
  // Zeroed, as grown space is: bytes past what was written read as 0.
  start = static_cast<uint8_t*>(std::calloc(size_t(size) + 1, 1));
  if (!start) throw std::bad_alloc();
  position = 0;
  limit = size;
  owns = 1;
  grow = 0;
}

// Allocate and Attach release only a buffer the stream owns: freeing an
// attached caller buffer here would free memory the stream never had.
void PACKSTREAM::Allocate(int32_t size) {
  int32_t keepGrow = grow;
  if (owns) Free();
  Create(size);
  grow = keepGrow;
}

void PACKSTREAM::Attach(void* buffer, int32_t n) {
  if (owns) Free();
  start = static_cast<uint8_t*>(buffer);
  position = 0;
  limit = buffer && n > 0 ? n : 0;
  owns = 0;
}

void PACKSTREAM::Detach() {
  start = nullptr;
  position = 0;
  limit = 0;
  owns = 0;
}

void PACKSTREAM::Free() {
  std::free(start);
  start = nullptr;
  position = 0;
  limit = 0;
  owns = 0;
}

void PACKSTREAM::Reserve(int32_t n) {
  if (n < 0) n = 0;
  if (position + n < limit && start) return;
  // The buffer grows by half at least, so that writing a large stream a
  // number at a time costs linear time, not a copy of the whole per write.
  int64_t newLimit = std::max<int64_t>(int64_t(position) + n + 512, int64_t(limit) + limit / 2);
  if (int64_t(position) + n + 512 > INT32_MAX) throw std::bad_alloc();
  newLimit = std::min<int64_t>(newLimit, INT32_MAX);
  uint8_t* block;
  if (owns || !start) {
    block = static_cast<uint8_t*>(std::realloc(start, size_t(newLimit)));
    if (!block) throw std::bad_alloc();
  } else {
    // An attached buffer may not come from malloc: copy it into our own
    // instead of reallocating memory we did not allocate.
    block = static_cast<uint8_t*>(std::malloc(size_t(newLimit)));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, start, size_t(limit));
  }
  std::memset(block + limit, 0, size_t(newLimit - limit));
  start = block;
  limit = int32_t(newLimit);
  owns = 1;
}

int PACKSTREAM::EncodeNumber(int32_t v, uint8_t* out) {
  uint32_t a = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
  if (a < 108) {
    out[0] = uint8_t(v + 139);
    return 1;
  }
  if (a > 1131) {
    uint32_t u = uint32_t(v);
    out[0] = 255;
    out[1] = uint8_t(u >> 24);
    out[2] = uint8_t(u >> 16);
    out[3] = uint8_t(u >> 8);
    out[4] = uint8_t(u);
    return 5;
  }
  uint32_t w = a - 108;
  out[0] = uint8_t((w >> 8) + (v > 0 ? 247 : 251));
  out[1] = uint8_t(w & 0xFF);
  return 2;
}

void PACKSTREAM::WriteByte(uint8_t b) {
  if (grow) Reserve(1);
  if (!Fits(1)) return;
  start[position++] = b;
}

void PACKSTREAM::WriteNumber(int32_t v) {
  uint8_t bytes[5];
  int n = EncodeNumber(v, bytes);
  if (grow) Reserve(n);
  if (!Fits(n)) return;
  std::memcpy(start + position, bytes, size_t(n));
  position += n;
}

int64_t PACKSTREAM::WriteBytes(const void* bytes, int32_t n) {
  if (n <= 0) return position;
  if (grow) Reserve(n);
  if (Fits(n) && bytes) std::memcpy(start + position, bytes, size_t(n));
  position += n;
  return position;
}

void PACKSTREAM::WriteString(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n > INT32_MAX) n = INT32_MAX;
  WriteNumber(int32_t(n));
  if (n > 0) WriteBytes(text, int32_t(n));
}

uint8_t PACKSTREAM::ReadByte() {
  if (!Fits(1)) return 0;
  return start[position++];
}

int32_t PACKSTREAM::ReadNumber() {
  if (!Fits(1)) return 0;
  uint8_t b = start[position++];
  if (b <= 246) return b >= 32 ? int32_t(b) - 139 : int32_t(b);
  if (b <= 254) {
    int32_t next = ReadByte();  // a missing byte counts as 0
    int32_t lead = b <= 250 ? b - 247 : b - 251;
    return b <= 250 ? lead * 256 + next + 108 : -lead * 256 - next - 108;
  }
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u = (u << 8) | ReadByte();
  return int32_t(u);
}

void PACKSTREAM::ReadBytes(void* destination, int32_t n) {
  if (n <= 0 || !Fits(n)) return;
  if (destination) std::memcpy(destination, start + position, size_t(n));
  position += n;
}

void PACKSTREAM::ReadString(char* destination, int32_t size) {
  if (destination && size > 0) std::memset(destination, 0, size_t(size));
  int32_t n = ReadNumber();
  if (n <= 0) return;
  if (destination && size > 0) {
    // Only bytes inside the buffer are copied; a length running past the
    // end still moves the position past it, so later reads yield 0.
    int64_t available = Fits(1) ? limit - position : 0;
    int64_t copy = std::min<int64_t>(std::min(n, size), available);
    if (copy > 0) std::memcpy(destination, start + position, size_t(copy));
  }
  position += n;
}
