// The hinter library's dropping of segments of one list that overlap a far
// longer or far shorter segment of another at the same place, made by this
// program in place of the module's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace autohint_overlap_cuts_test {

using SEGMENTS = std::vector<AUTOHINTOVERLAPSEGMENT>;

// Hand-made lists: the kinds' rules (a curve against a line or a curve of
// the other list, a kind-3 segment kept), extents just at and past three
// times, overlaps touching at an end, places out of order in either list
// (the walk's shortcut must not skip what the module's looks at), several
// segments of the other list at one place, extents that wrap, and pairs of
// one list or out of range (the module's own code).
const std::vector<SEGMENTS> kFixtures = {
    {{0, 10, 100, 0, 1}, {1, 10, 40, 10, 0}, {1, 10, 401, 0, 0}, {1, 20, 5, 0, 2}},
    {{0, 10, 30, 0, 0}, {0, 10, 31, 0, 2}, {1, 10, 10, 0, 1}, {1, 10, 20, 10, 1}},
    {{0, 5, 40, 0, 3}, {0, 5, 40, 0, 1}, {1, 5, 10, 0, 1}, {1, 5, 200, 0, 3}, {1, 5, 200, 0, 1}},
    {{0, 30, 100, 0, 0}, {0, 10, 100, 0, 0}, {0, 30, 100, 0, 2}, {1, 10, 20, 0, 1}, {1, 30, 20, 0, 1}},
    {{0, 10, 100, 0, 0}, {0, 20, 100, 0, 0}, {1, 20, 5, 0, 1}, {1, 10, 5, 0, 1}, {1, 20, 7, 0, 1}},
    {{0, 0, 100, 50, 0}, {1, 0, 50, 0, 1}, {1, 0, 150, 100, 1}, {1, 0, 60, 51, 1}},
    {{0, -4, INT32_MAX, INT32_MIN, 0}, {1, -4, 3, 0, 1}, {1, -4, 0x30000000, 0, 1}},
    {{0, 7, 0x60000000, 0, 1}, {1, 7, INT32_MAX, INT32_MIN, 0}, {1, 7, 0x10, 0, 0}},
    {{2, 1, 90, 0, 0}, {2, 1, 9, 0, 1}, {3, 1, 9, 0, 1}, {3, 1, 90, 0, 0}},
};

// Lists made from a seed: a few places, short and long extents and every
// kind, sorted as the hinter keeps them or not.
SEGMENTS Made(uint32_t seed, bool sorted) {
  SEGMENTS made;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  const int count = int(next() % 14);
  for (int list = 0; list < 2; ++list) {
    int32_t loc = 0;
    for (int k = 0; k < count; ++k) {
      loc = sorted ? loc + int32_t(next() % 2) : int32_t(next() % 4);
      const int32_t min = int32_t(next() % 40), extent = int32_t(next() % 2 ? next() % 12 : next() % 200);
      made.push_back({list, loc, min + extent, min, int16_t(next() % 5)});
    }
  }
  return made;
}

TEST(AutohintLibrary, OverlapsAreCutAsTheModuleCutsThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  ASSERT_TRUE(AutohintLibraryCutsOverlapsDirectly());
  std::vector<SEGMENTS> cases = kFixtures;
  for (uint32_t seed = 1; seed <= 400; ++seed) cases.push_back(Made(seed, seed % 3 != 0));
  const int32_t pairs[][2] = {{0, 1}, {1, 0}, {2, 3}, {1, 1}};
  for (size_t c = 0; c < cases.size(); ++c)
    for (const auto& p : pairs) {
      const std::string own = AutohintLibraryOverlapCuts(cases[c], p[0], p[1], true);
      ASSERT_FALSE(own.empty());
      EXPECT_EQ(AutohintLibraryOverlapCuts(cases[c], p[0], p[1], false), own)
          << "case " << c << " lists " << p[0] << " " << p[1];
    }
}

}  // namespace autohint_overlap_cuts_test
