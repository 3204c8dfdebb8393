#include "base/block_pool.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<int32_t> g_totalBlocks{0};

// Each block starts with the link to the previous block; the records follow
// at an 8-byte boundary so that doubles and pointers in them are aligned.
constexpr size_t kHeader = 8;
static_assert(sizeof(void*) <= kHeader, "the link fits the block header");

unsigned char*& Link(unsigned char* block) { return *reinterpret_cast<unsigned char**>(block); }

// Freed blocks kept for reuse, linked through their headers. Each thread
// keeps its own (pools are used on several threads at once, each pool on
// one), and frees them when it ends.
constexpr int32_t kCachedBlocks = 128;
struct BlockCache {
  unsigned char* head = nullptr;
  int32_t count = 0;
  void Release() {
    while (head) {
      unsigned char* next = Link(head);
      std::free(head);
      head = next;
    }
    count = 0;
  }
  ~BlockCache() { Release(); }
};
thread_local BlockCache t_cache;
}  // namespace

BlockPool::~BlockPool() { FreePoolBlocks(this); }

void BlockPool::Init() {
  blockCount = 0;
  usable = kUsableBytes;
  current = nullptr;
  used = blockSize = kBlockSize;
}

void* BlockPool::Alloc(int32_t n) {
  if (n < 0 || n > usable) throw int(kTooLarge);
  int32_t at = (used + 7) & ~7;
  if (!current || int64_t(at) + n > usable) {
    unsigned char* block = nullptr;
    BlockCache& cache = t_cache;
    if (cache.head && usable == kUsableBytes) {
      block = cache.head;
      cache.head = Link(block);
      --cache.count;  // zeroed below, request by request
    } else {
      block = static_cast<unsigned char*>(std::calloc(1, kHeader + size_t(usable)));
    }
    if (!block) throw int(kNoMemory);
    Link(block) = current;
    current = block;
    ++blockCount;
    ++g_totalBlocks;
    at = 0;
  }
  used = at + n;
  // Only the bytes handed out are cleared: most pools take a few records
  // from a kept block, and clearing all of it cost more than the records.
  unsigned char* record = current + kHeader + at;
  std::memset(record, 0, size_t(n));
  return record;
}

int32_t BlockPool::TotalBlocks() { return g_totalBlocks; }

void FreePoolBlocks(BlockPool* pool) {
  if (!pool) return;
  BlockCache& cache = t_cache;
  while (pool->current) {
    unsigned char* previous = Link(pool->current);
    if (cache.count < kCachedBlocks && pool->usable == BlockPool::kUsableBytes) {
      Link(pool->current) = cache.head;
      cache.head = pool->current;
      ++cache.count;
    } else {
      std::free(pool->current);
    }
    pool->current = previous;
    --g_totalBlocks;
  }
  pool->blockCount = 0;
  pool->used = pool->blockSize;
}

void BlockPool::ReleaseCache() { t_cache.Release(); }
