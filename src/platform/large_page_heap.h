// The heap of a program that reads and writes whole fonts grows by tens of
// megabytes within a fraction of a second, and the first touch of each 4 KB
// page is a fault for the kernel to serve: on a virtual machine about ten
// microseconds each, a third of a short run. GrowHeapInLargePages makes the
// heap grow once, by more than a run needs, and asks for large pages in the
// range above the next boundary of them, so that a run faults a few times
// instead of thousands. Only addresses are reserved: what a run never
// touches is never taken.
#pragma once

namespace vx {

// Called once, early in main, before the heap holds much. Nothing happens in
// the sanitized build (its allocator has a heap of its own) or when the
// system gives the heap no room to grow.
void GrowHeapInLargePages();

}  // namespace vx
