// The hinter library's test of a new hint point against a list of them
// (same point, conflict within the band margin, or none), made by this
// program in place of the module's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace autohint_point_conflicts_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

int32_t Plus(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// A point of `kind` standing on `low`..`high` (x for 'y' and 'm', y for
// 'b' and 'v'), with other values on the edges it does not stand on.
AUTOHINTPOINT Point(char kind, int32_t low, int32_t high) {
  const bool upright = kind == 'y' || kind == 'm';
  return upright ? AUTOHINTPOINT{low, 77 * u, high, -3 * u, kind} : AUTOHINTPOINT{-5 * u, low, 901 * u, high, kind};
}

// Each list is tested with, for each of its points, points of every kind on
// the same edges (also reversed), and on edges a margin away from either
// end of it, one in 256 of a unit nearer and farther; the lists include
// empty, kinds mixed, edges reversed, a same point after one it conflicts
// with (and before), a long list and edges near the ends of the range,
// where the margin wraps. The margins include ones that are no multiple of
// eight, negative and the range's ends.
TEST(AutohintLibrary, HintPointsAreTestedAsTheModuleTestsThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  ASSERT_TRUE(AutohintLibraryTestsPointConflictsDirectly());
  std::vector<AUTOHINTPOINT> many;
  for (int k = 0; k < 60; ++k) many.push_back(Point("ymbv"[k % 4], k * 37 * u, k * 37 * u + (k % 5 + 1) * 11 * u));
  const std::vector<std::vector<AUTOHINTPOINT>> lists = {
      {},
      {Point('y', 100 * u, 180 * u)},
      {Point('b', 0, 20 * u), Point('v', 300 * u, 260 * u), Point('m', 50 * u, 90 * u), Point('y', -40 * u, -80 * u)},
      {Point('y', 100 * u, 180 * u), Point('y', 110 * u, 170 * u), Point('y', 100 * u, 180 * u)},
      {Point('b', 500 * u, 540 * u), Point('b', 540 * u, 500 * u), Point('b', 530 * u, 600 * u)},
      {Point('v', INT32_MIN + 3, INT32_MIN + 9 * u), Point('m', INT32_MAX - 9 * u, INT32_MAX - 1)},
      many};
  const int32_t margins[] = {30 * u, 0, 7, 8, -9, 13 * u + 5, INT32_MAX, INT32_MIN};
  bool answered[3] = {};
  for (const int32_t margin : margins) {
    const int32_t m = int32_t(uint32_t(margin >> 3) * 2u);
    for (size_t n = 0; n < lists.size(); ++n) {
      const std::vector<AUTOHINTPOINT>& list = lists[n];
      std::vector<AUTOHINTPOINT> points = {Point('y', 0, 0), Point('b', INT32_MIN, INT32_MAX)};
      for (const AUTOHINTPOINT& e : list) {
        const bool upright = e.kind == 'y' || e.kind == 'm';
        const int32_t a = upright ? e.x0 : e.y0, b = upright ? e.x1 : e.y1;
        const int32_t low = a < b ? a : b, high = a < b ? b : a;
        for (const char kind : {'y', 'm', 'b', 'v'}) {
          points.push_back(Point(kind, a, b));
          points.push_back(Point(kind, b, a));
          points.push_back(Point(kind, low, Plus(high, 1)));
          for (const int32_t d : {-1, 0, 1}) {
            const int32_t above = Plus(Plus(high, m), d), below = Plus(Plus(low, -m), -d);
            points.push_back(Point(kind, above, Plus(above, 5 * u)));
            points.push_back(Point(kind, Plus(below, -5 * u), below));
          }
        }
      }
      const std::string own = AutohintLibraryPointConflicts(list, points, margin, 0);
      ASSERT_FALSE(own.empty());
      EXPECT_EQ(AutohintLibraryPointConflicts(list, points, margin, 1), own) << "list " << n << " margin " << margin;
      EXPECT_EQ(AutohintLibraryPointConflicts(list, points, margin, 2), own) << "list " << n << " margin " << margin;
      for (int k = 0; k < 3; ++k)
        answered[k] = answered[k] || (" " + own).find(" " + std::to_string(k - 1) + " ") != std::string::npos;
    }
  }
  EXPECT_TRUE(answered[0] && answered[1] && answered[2]);
}

}  // namespace autohint_point_conflicts_test
