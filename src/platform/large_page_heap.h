// The heap of a program that reads and writes whole fonts grows by tens of
// megabytes within a fraction of a second, and the first touch of each 4 KB
// page is a fault for the kernel to serve: on a virtual machine about ten
// microseconds each, a third of a short run. GrowHeapInLargePages makes the
// heap grow once, by more than a run needs, and asks for large pages in the
// range above the next boundary of them, so that a run faults a few times
// instead of thousands. Only addresses are reserved: what a run never
// touches is never taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx {

// Called once, early in main, before the heap holds much. Nothing happens in
// the sanitized build (its allocator has a heap of its own) or when the
// system gives the heap no room to grow.
// Nor when the system has too few free large pages at hand: each further
// one would be made by compacting memory while the program waits (on a host
// whose memory is mostly page cache, stalls of seconds), which costs far more
// than the small pages' faults.
void GrowHeapInLargePages();

// Called first on a thread (not the main one) that allocates much: the C
// library gives the thread a heap of its own, made usable a page at a time
// as it grows, one system call each. A block of `bytes` taken and given
// back at once makes it usable in one call (nothing of it is touched), and,
// when GrowHeapInLargePages gave the program's heap large pages, in large
// pages too, so that the thread's first megabytes fault a few times instead
// of some thousand.
void ReserveThreadHeap(size_t bytes);

// The free blocks of 2 MB (order 9; one of order 10 counts twice) that
// /proc/buddyinfo's text lists over all zones; -1 when the text lists none
// that can be read.
int64_t FreeLargePageBlocks(std::string_view buddyinfo);

}  // namespace vx
