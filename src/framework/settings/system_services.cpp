/*
 * Provides clock readings, bounded copies, number helpers and several kinds of memory holder on
 * top of the C library. CTime keeps one instant in two forms that both setters update together,
 * and works out calendar parts anew on each request. The data of movable blocks, word arrays and
 * chains comes from the malloc family and is released by their own functions, while DeleteArray is
 * for new[] memory only.
 */
#include "framework/settings/system_services.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

uint32_t GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // 12 s and 345678901 ns give 12345. The cast below keeps the low 32 bits, so take differences
  // between ticks in unsigned arithmetic.
  uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
  return uint32_t(ms);
}

char* StrCopyN(char* dest, const char* src, size_t size) {
  if (size == 0 || !dest) return nullptr;
  // A null src copies as empty text. With size 4, "abcdef" becomes "abc".
  size_t n = src ? strnlen(src, size - 1) : 0;
  std::memcpy(dest, src ? src : "", n);
  dest[n] = 0;
  return dest;
}

char* StrCopyTrunc(char* dest, const char* src, size_t size) { return StrCopyN(dest, src, size); }

int IsNonZero(int32_t value) { return value != 0 ? 1 : 0; }

int CompareWords(const void* a, const void* b) {
  int64_t d = int64_t(*static_cast<const int32_t*>(a)) - int64_t(*static_cast<const int32_t*>(b));
  return int(std::clamp<int64_t>(d, INT_MIN, INT_MAX));
}

int32_t DivRound(int32_t a, int32_t b) {
  if (b == 0) return 0;
  int64_t r = (int64_t(a) + b / 2) / b;  // 64 bits: a + b / 2 may overflow
  // INT32_MIN divided by -1 is one above the int32_t range and becomes INT32_MAX.
  return int32_t(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

void SetSecondWord1000(int32_t* record) {
  if (record) record[1] = 1000;
}

// --- CTime

CTime CTime::GetCurrentTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  CTime t;
  t.SetAbsolute(double(ts.tv_sec) - kUnixTo2001 + double(ts.tv_nsec) / 1e9);
  return t;
}

void CTime::SetAbsolute(double absolute) {
  absolute_ = absolute;
  double s = std::floor(absolute + kSeconds1904To2001);
  // Absolute 0 is 3061152000 here. Times before 1904 or past the 32-bit range stop at the nearest
  // end, while absolute_ keeps the exact value.
  seconds_ = s <= 0 ? 0 : s >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(s);
}

void CTime::SetSeconds(uint32_t seconds) {
  seconds_ = seconds;
  absolute_ = double(seconds) - kSeconds1904To2001;
}

std::tm CTime::Local() const {
  time_t unix = time_t(std::floor(absolute_ + kUnixTo2001));
  std::tm tm{};
  localtime_r(&unix, &tm);
  return tm;
}

int CTime::GetYear() const { return Local().tm_year + 1900; }
int CTime::GetMonth() const { return Local().tm_mon + 1; }
int CTime::GetDay() const { return Local().tm_mday; }
int CTime::GetHour() const { return Local().tm_hour; }
int CTime::GetMinute() const { return Local().tm_min; }

std::tm* LocalTime(const time_t* time, std::tm* out) {
  static std::tm shared;
  if (!time) return nullptr;
  std::tm tm{};
  if (!localtime_r(time, &tm)) return nullptr;
  // The shared record is overwritten by each successful call; on failure neither it nor out
  // changes.
  shared = tm;
  if (out) *out = tm;
  return &shared;
}

// --- Movable memory blocks

struct GlobalBlock {
  size_t size = 0;
  int locks = 0;
  uint8_t* data = nullptr;
};

HGLOBAL GlobalAlloc(uint32_t flags, size_t size) {
  auto* block = new (std::nothrow) GlobalBlock;
  if (!block) return nullptr;
  // Zero bytes still allocate one, so a null pointer here means failure; GlobalSize reports the
  // size asked for.
  block->data =
      static_cast<uint8_t*>((flags & GMEM_ZEROINIT) ? std::calloc(size ? size : 1, 1) : std::malloc(size ? size : 1));
  if (!block->data) {
    delete block;
    return nullptr;
  }
  block->size = size;
  // A fixed block starts with one lock, so it counts as locked before any GlobalLock.
  block->locks = (flags & GMEM_MOVEABLE) ? 0 : 1;
  return block;
}

void* GlobalLock(HGLOBAL block) {
  if (!block) return nullptr;
  ++block->locks;
  return block->data;
}

bool GlobalUnlock(HGLOBAL block) {
  if (!block) return false;
  if (block->locks > 0) --block->locks;
  return block->locks > 0;
}

size_t GlobalSize(HGLOBAL block) { return block ? block->size : 0; }

bool GlobalIsLocked(HGLOBAL block) { return block && block->locks > 0; }

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block) {
    std::free(block->data);
    delete block;
  }
  return nullptr;
}

// --- WordArray

WordArray::~WordArray() { std::free(data_); }

void WordArray::SetSize(int32_t size, int32_t grow) {
  if (grow >= 0) grow_ = grow;
  if (size <= 0) {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    return;
  }
  if (size > capacity_) {
    // With grow 0 and a capacity of 100, size 101 adds 12 and gives a capacity of 112.
    int32_t step = grow_ ? grow_ : std::clamp(size / 8, 4, 1024);
    int32_t capacity = std::max(size, capacity_ + step);
    auto* data = static_cast<uint16_t*>(std::realloc(data_, size_t(capacity) * sizeof(uint16_t)));
    // A failed realloc leaves the old block valid, and data_, size_ and capacity_ still describe
    // it when the exception goes out.
    if (!data) throw int(-1);
    data_ = data;
    capacity_ = capacity;
  }
  // Shrinking keeps old words in memory, so they are cleared here when the array grows over them
  // again.
  if (size > size_) std::memset(data_ + size_, 0, size_t(size - size_) * sizeof(uint16_t));
  size_ = size;
}

void WordArray::SetAtGrow(int32_t index, uint16_t value) {
  if (index < 0) return;
  if (index >= size_) SetSize(index + 1);
  data_[index] = value;
}

void WordArray::RemoveAt(int32_t index, int32_t count) {
  if (index < 0 || count <= 0 || index >= size_) return;
  count = std::min(count, size_ - index);
  std::memmove(data_ + index, data_ + index + count, size_t(size_ - index - count) * sizeof(uint16_t));
  size_ -= count;
}

// --- Block chains

void* NewChainedBlock(void** head, size_t count, size_t size) {
  // The division tests for overflow before count * size and the link are added up.
  if (!head || (size && count > (SIZE_MAX - sizeof(void*)) / size)) return nullptr;
  auto* block = static_cast<void**>(std::malloc(sizeof(void*) + count * size));
  if (!block) return nullptr;
  block[0] = *head;
  *head = block;
  // Callers get the address after the link, which must not be passed to free.
  return block + 1;
}

void FreeBlockChain(void** head) {
  if (!head) return;
  void* block = *head;
  while (block) {
    void* next = *static_cast<void**>(block);
    std::free(block);
    block = next;
  }
  *head = nullptr;
}

void DeleteArray(uint8_t* array) { delete[] array; }
