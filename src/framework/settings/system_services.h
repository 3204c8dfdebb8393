// Windows-style system services that carry no user interface: tick count,
// bounded string copies, a time record, movable memory blocks, growable
// word arrays, chains of blocks and a few numeric helpers. The wildcard
// match, case changes and quadratic solvers live in base/sys_utils.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// Milliseconds since the system started (wraps after about 49 days).
uint32_t GetTickCount();

// Bounded copy with a terminating zero; null (and nothing written) for
// size 0. Gives dest.
char* StrCopyN(char* dest, const char* src, size_t size);
// Copies at most size - 1 bytes and terminates; null for size 0.
char* StrCopyTrunc(char* dest, const char* src, size_t size);

int IsNonZero(int32_t value);
// A sort comparator of two 32-bit values (pointers to them): their
// difference, kept within the int range so that the sign is always right.
int CompareWords(const void* a, const void* b);
// (a + b / 2) / b in integer arithmetic; 0 when b is 0.
int32_t DivRound(int32_t a, int32_t b);
// Sets the second 32-bit word of the record to 1000.
void SetSecondWord1000(int32_t* record);

// A point in time, held both as the Mac's seconds since 1904 and as its
// absolute time (seconds since 2001, a double); components are taken in
// the local calendar and time zone.
class CTime {
 public:
  CTime() = default;
  static CTime GetCurrentTime();
  void SetAbsolute(double absolute);
  void SetSeconds(uint32_t seconds);

  uint32_t GetSeconds() const { return seconds_; }
  double GetAbsolute() const { return absolute_; }
  int GetYear() const;
  int GetMonth() const;  // 1 to 12
  int GetDay() const;    // 1 to 31
  int GetHour() const;
  int GetMinute() const;

  // Seconds between the Mac's epoch (1904) and 2001, and Unix time and 2001.
  static constexpr double kSeconds1904To2001 = 3061152000.0;
  static constexpr double kUnixTo2001 = 978307200.0;

 private:
  std::tm Local() const;

  uint32_t seconds_ = 0;
  double absolute_ = 0;
};

// Like localtime; with `out` given the fields are copied there too.
std::tm* LocalTime(const time_t* time, std::tm* out);

// Movable memory blocks with the Windows calls' meaning.
enum : uint32_t {
  GMEM_MOVEABLE = 0x0001,  // leave the block unlocked
  GMEM_ZEROINIT = 0x0004,
};
struct GlobalBlock;
using HGLOBAL = GlobalBlock*;
HGLOBAL GlobalAlloc(uint32_t flags, size_t size);
void* GlobalLock(HGLOBAL block);
bool GlobalUnlock(HGLOBAL block);  // true while still locked
size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // null
bool GlobalIsLocked(HGLOBAL block);

// A growable array of 16-bit words; new words are zero.
class WordArray {
 public:
  WordArray() = default;
  WordArray(const WordArray&) = delete;
  WordArray& operator=(const WordArray&) = delete;
  ~WordArray();

  // Size 0 frees the block. Growing beyond the capacity allocates
  // max(size, capacity + grow); grow 0 means size / 8 bounded to 4..1024.
  void SetSize(int32_t size, int32_t grow = -1);
  void SetAtGrow(int32_t index, uint16_t value);
  void RemoveAt(int32_t index, int32_t count = 1);

  int32_t GetSize() const { return size_; }
  uint16_t GetAt(int32_t index) const { return data_[index]; }
  uint16_t* GetData() { return data_; }

 private:
  uint16_t* data_ = nullptr;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  int32_t grow_ = 0;
};

// A singly linked chain of blocks, each beginning with the link to the next.
// Allocates count x size bytes after the link, puts the block at the head of
// the chain and gives its data; null when memory runs out.
void* NewChainedBlock(void** head, size_t count, size_t size);
void FreeBlockChain(void** head);
// Frees one array made with new[]; nothing for null.
void DeleteArray(uint8_t* array);
