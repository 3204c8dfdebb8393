#include "base/block_pool.h"

#include <cstdlib>
#include <cstring>

namespace {
int32_t g_totalBlocks = 0;

// Freed blocks kept for reuse, linked through their headers.
constexpr int32_t kCachedBlocks = 128;
unsigned char* g_cache = nullptr;
int32_t g_cached = 0;

// Each block starts with the link to the previous block; the records follow
// at an 8-byte boundary so that doubles and pointers in them are aligned.
constexpr size_t kHeader = 8;
static_assert(sizeof(void*) <= kHeader, "the link fits the block header");

unsigned char*& Link(unsigned char* block) { return *reinterpret_cast<unsigned char**>(block); }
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
    if (g_cache && usable == kUsableBytes) {
      block = g_cache;
      g_cache = Link(block);
      --g_cached;
      std::memset(block, 0, kHeader + size_t(usable));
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
  return current + kHeader + at;
}

int32_t BlockPool::TotalBlocks() { return g_totalBlocks; }

void FreePoolBlocks(BlockPool* pool) {
  if (!pool) return;
  while (pool->current) {
    unsigned char* previous = Link(pool->current);
    if (g_cached < kCachedBlocks && pool->usable == BlockPool::kUsableBytes) {
      Link(pool->current) = g_cache;
      g_cache = pool->current;
      ++g_cached;
    } else {
      std::free(pool->current);
    }
    pool->current = previous;
    --g_totalBlocks;
  }
  pool->blockCount = 0;
  pool->used = pool->blockSize;
}

void BlockPool::ReleaseCache() {
  while (g_cache) {
    unsigned char* next = Link(g_cache);
    std::free(g_cache);
    g_cache = next;
  }
  g_cached = 0;
}
