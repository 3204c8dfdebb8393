/*
 * Checks wildcard matching, in-place case changes, quadratic roots and a pool that carves
 * allocations out of blocks. The pool test follows one sequence in which later counts depend on
 * earlier allocations, and it compares the process-wide block total with its value at the start.
 */
#include "base/sys_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/block_pool.h"

namespace {

// Matching ignores case. In "*ab" against "aab" the star first takes nothing, fails at the second
// a, and must then take one character more.
TEST(MatchWildcard, Patterns) {
  const struct {
    const char* pattern;
    const char* name;
    int want;
  } cases[] = {
      {"*.enc", "Standard.ENC", 1},
      {"*.ENC", "standard.enc", 1},
      {"?.cpg", "a.cpg", 1},
      {"?.cpg", "ab.cpg", 0},
      {"a*", "", 0},
      {"*", "", 1},
      {"a*b*c", "aXbYbZc", 1},
      {"a*b*c", "aXbYbZ", 0},
      {"*ab", "aab", 1},
      {"x", "xy", 0},
      {"", "", 1},
      {"**a", "ba", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.want) << c.pattern << " " << c.name;
  EXPECT_EQ(MatchWildcard(nullptr, "a"), 0);
}

TEST(CaseHelpers, InPlaceAndHighBytesKept) {
  char s[] = "AbC\xC3\x89z";
  EXPECT_EQ(StrToLower(s), s);
  EXPECT_STREQ(s, "abc\xC3\x89z");
  StrToUpper(s);
  EXPECT_STREQ(s, "ABC\xC3\x89Z");
  EXPECT_EQ(StrToLower(nullptr), nullptr);
}

TEST(Quadratic, UnitRangeRoots) {
  double r[2];
  // The discriminant is 1 - 0.84 = 0.16, so the roots are (1 - 0.4) / 2 and (1 + 0.4) / 2, smaller
  // first.
  ASSERT_EQ(SolveQuadraticUnit(1, -1, 0.21, r), 2);
  EXPECT_NEAR(r[0], 0.3, 1e-12);
  EXPECT_NEAR(r[1], 0.7, 1e-12);
  // With a zero leading coefficient the equation is solved as linear: 2x - 1 = 0.
  ASSERT_EQ(SolveQuadratic(0, 2, -1, r), 1);
  EXPECT_EQ(r[0], 0.5);
  EXPECT_EQ(SolveQuadratic(0, 0, 1, r), 0);
  EXPECT_EQ(SolveQuadratic(1, 0, 1, r), 0);
  ASSERT_EQ(SolveQuadratic(1, -2, 1, r), 1);  // double root once
  EXPECT_EQ(r[0], 1.0);
  // The end point 1 belongs to the unit range.
  ASSERT_EQ(SolveQuadraticUnit(-1, 0.5, 0.5, r), 1);  // roots -0.5 and 1
  EXPECT_EQ(r[0], 1.0);
  EXPECT_EQ(SolveQuadraticUnit(1, -5, 6, r), 0);  // roots 2 and 3
  EXPECT_EQ(SolveQuadraticUnit(NAN, 1, 1, r), 0);
}

TEST(BlockPool, CarvesBlocksAndFreesThemTogether) {
  int32_t before = BlockPool::TotalBlocks();
  BLOCKPOOL pool;
  pool.Init();
  // 4092 bytes is the largest request. EXPECT_THROW checks just the type, so the call is repeated
  // below to see the value.
  EXPECT_THROW(pool.Alloc(4093), int);
  try {
    pool.Alloc(4093);
  } catch (int code) {
    EXPECT_EQ(code, 10002);
  }
  auto* a = static_cast<unsigned char*>(pool.Alloc(10));
  auto* b = static_cast<unsigned char*>(pool.Alloc(8));
  EXPECT_EQ(pool.blockCount, 1);
  EXPECT_EQ(b - a, 16);  // aligned to 8
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
  EXPECT_EQ(a[9], 0);
  std::memset(a, 0xAB, 10);
  pool.Alloc(4092);  // does not fit the rest of the block: a new one
  EXPECT_EQ(pool.blockCount, 2);
  EXPECT_EQ(BlockPool::TotalBlocks(), before + 2);
  FreePoolBlocks(&pool);
  EXPECT_EQ(pool.blockCount, 0);
  // With no block held, used reads as a full block, so the next Alloc takes a new one.
  EXPECT_EQ(pool.used, 4096);
  EXPECT_EQ(BlockPool::TotalBlocks(), before);
  pool.Alloc(1);
  EXPECT_EQ(pool.blockCount, 1);
  // A kept block serves the next pool: what it hands out is cleared again,
  // however the last pool left it.
  FreePoolBlocks(&pool);
  BLOCKPOOL other;
  other.Init();
  std::memset(other.Alloc(4000), 0xCD, 4000);
  FreePoolBlocks(&other);
  // These 16 bytes shift the next range, so it starts inside the old 0xCD fill and still fits the
  // same block.
  other.Alloc(16);
  const auto* again = static_cast<const unsigned char*>(other.Alloc(4000));
  EXPECT_EQ(other.blockCount, 1);
  for (int i = 0; i < 4000; ++i) ASSERT_EQ(again[i], 0) << i;
}

}  // namespace
