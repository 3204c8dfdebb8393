// BlockPool (BLOCKPOOL): small records carved from 4 KB blocks and released
// all at once. A request above the usable bytes of a block throws the
// integer 10002; running out of memory throws 10001.
#pragma once

#include <cstddef>
#include <cstdint>

struct BlockPool {
  static constexpr int32_t kBlockSize = 4096;
  static constexpr int32_t kUsableBytes = 4092;
  static constexpr int kTooLarge = 10002;
  static constexpr int kNoMemory = 10001;

  int32_t blockCount = 0;            // blocks held
  int32_t usable = kUsableBytes;     // usable bytes per block
  unsigned char* current = nullptr;  // most recent block; its head links to the previous
  int32_t used = kBlockSize;         // bytes used in the most recent block (full: next request allocates)
  int32_t blockSize = kBlockSize;

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  // Empty pool; the first request allocates a block. Holds no blocks before.
  void Init();
  // n bytes (zero-filled, 8-byte aligned) from the most recent block.
  void* Alloc(int32_t n);

  // Blocks held by all pools together.
  static int32_t TotalBlocks();
  // Freed blocks are kept, up to a few hundred kilobytes per thread, for the
  // next pool of that thread that needs one: heavy users (the overlap
  // engine, glyph by glyph) would otherwise hand the memory back to the
  // system and fault it in again every time. Frees the calling thread's
  // kept blocks (tests, leak checks); a thread's are freed when it ends.
  static void ReleaseCache();
};

using BLOCKPOOL = BlockPool;

// Frees every block of the pool; the next request starts a new block.
void FreePoolBlocks(BlockPool* pool);
