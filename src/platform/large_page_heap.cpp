#include "platform/large_page_heap.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace vx {
namespace {

// The block below the large pages, never written (volatile, like the probe:
// a block nothing reads may be left out by the compiler).
void* volatile gBelowLargePages = nullptr;
bool gLargePages = false;
thread_local void* volatile tBelowLargePages = nullptr;

}  // namespace

int64_t FreeLargePageBlocks(std::string_view buddyinfo) {
  // "Node 0, zone   Normal  11 4452 ... 944": the counts of free blocks of
  // orders 0 to 10 (4 KB pages times 2^order) after the zone's name.
  constexpr int kLargeOrder = 9;
  std::istringstream lines{std::string(buddyinfo)};
  std::string line;
  int64_t blocks = 0;
  bool read = false;
  while (std::getline(lines, line)) {
    const size_t zone = line.find("zone");
    if (zone == std::string::npos) continue;
    std::istringstream fields(line.substr(zone + 4));
    std::string name;
    fields >> name;
    int64_t count = 0;
    int order = 0;
    for (; fields >> count; ++order)
      if (order >= kLargeOrder && count > 0) blocks += count << (order - kLargeOrder);
    read = read || order > 0;
  }
  return read ? blocks : -1;
}

void GrowHeapInLargePages() {
#if !defined(__SANITIZE_ADDRESS__)
  constexpr size_t kLarge = size_t(2) << 20, kReserve = size_t(64) << 20;
  // Large blocks stay in the heap rather than being mapped and unmapped one
  // by one, and freeing gives back only what lies free above twice the
  // reserve.
  mallopt(M_MMAP_THRESHOLD, int(kReserve / 2));
  mallopt(M_TRIM_THRESHOLD, int(kReserve * 2));
  mallopt(M_TOP_PAD, int(kReserve));
  // A block larger than what is left at the top makes the heap grow now, by
  // the block and the pad, and starts where the top did. (Held through a
  // volatile pointer: a block freed unused may be left out by the compiler.)
  char* volatile probe = static_cast<char*>(std::malloc(kLarge));
  const auto* end = static_cast<const char*>(sbrk(0));
  mallopt(M_TOP_PAD, int(kLarge));
  if (!probe) return;
  const auto top = reinterpret_cast<uintptr_t>(static_cast<char*>(probe));
  const auto brk = reinterpret_cast<uintptr_t>(end);
  std::free(probe);
  // Not from the grown heap (the system gave no more to it): nothing to do.
  if (end == reinterpret_cast<const char*>(-1) || brk <= top || brk - top > kReserve + 2 * kLarge) return;
  // Growing wrote the new top's header within the first large page above
  // the boundary, which that makes a small one: the run's blocks start one
  // large page higher, and what lies below is held by one block that is
  // never written.
  const uintptr_t first = ((top + kLarge - 1) & ~(kLarge - 1)) + kLarge;
  const uintptr_t last = brk & ~(kLarge - 1);
  if (last < first + 2 * kLarge) return;
  // A start touches about 30 large pages (DejaVu Sans open in the window):
  // with fewer free, the kernel would compact memory for the rest while the
  // program waits. An unreadable list says nothing against them.
  char text[8192];
  ssize_t size = 0;
  if (const int fd = open("/proc/buddyinfo", O_RDONLY | O_CLOEXEC); fd >= 0) {
    size = read(fd, text, sizeof text);
    close(fd);
  }
  const int64_t freeBlocks = size > 0 ? FreeLargePageBlocks(std::string_view(text, size_t(size))) : -1;
  if (freeBlocks >= 0 && freeBlocks < int64_t(kReserve / kLarge)) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  gBelowLargePages = std::malloc(first - top - 64);
  gLargePages = true;
#endif
}

void ReserveThreadHeap(size_t bytes) {
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  char* volatile block = static_cast<char*>(std::malloc(bytes));
  if (!block) return;
  const auto start = reinterpret_cast<uintptr_t>(static_cast<char*>(block));
  const uintptr_t first = (start + kLarge - 1) & ~(kLarge - 1), last = (start + bytes) & ~(kLarge - 1);
  const bool large = gLargePages && last > first + kLarge;
  if (large) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  std::free(block);
  // What lies below the first large page (the heap's header is written in
  // it, which makes it a small one) is held by a block never written nor
  // given back, so that the thread's blocks start in large pages.
  if (large && first - start > 4096) tBelowLargePages = std::malloc(first - start - 64);
}

}  // namespace vx
