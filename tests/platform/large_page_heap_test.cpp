#include "platform/large_page_heap.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Texts of /proc/buddyinfo: the 2 MB blocks free over all zones (one of
// 4 MB counts twice), and texts that list no zone.
TEST(LargePageHeap, FreeLargeBlocksOfTheBuddyList) {
  const char* host =
      "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
      "Node 0, zone    DMA32   2351   2583   2575   2264   1799   1429   1013    610    308    209    319 \n"
      "Node 0, zone   Normal     11   4452   2486   5121   3134   1088    276    160   3357   1670    944 \n";
  const std::vector<std::pair<const char*, int64_t>> cases{
      {host, 1 + 6 + 209 + 638 + 1670 + 1888},
      {"Node 0, zone   Normal  900 800 700 600 500 400 300 200 100 0 0\n", 0},
      {"Node 0, zone   Normal  1 1 1 1 1 1 1 1 1 5 2\nNode 1, zone   Normal  0 0 0 0 0 0 0 0 0 1 0\n", 10},
      {"", -1},
      {"no zones here\n", -1},
  };
  for (const auto& [text, blocks] : cases) EXPECT_EQ(vx::FreeLargePageBlocks(text), blocks) << text;
}

}  // namespace
