// The hinter library's pick of each segment's best hint value, and its test
// of whether two segments are close, answered by this program in the
// module's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_picks_test {

using autohint_test_paths::Close;
using autohint_test_paths::Curve;
using autohint_test_paths::Line;
using autohint_test_paths::Move;

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

struct CASE {
  const char* what;
  std::vector<AUTOHINTELEMENT> path;
  std::vector<AUTOHINTPICKSEGMENT> segments;
  std::vector<AUTOHINTPICKVALUE> values;
  std::vector<int32_t> blues, prunes;
  int32_t maxMerge, pruneB;
};

AUTOHINTPICKSEGMENT Seg(int32_t loc, int element, int32_t max = 30 * u, int32_t min = 10 * u) {
  return AUTOHINTPICKSEGMENT{loc, max, min, element};
}
AUTOHINTPICKVALUE Value(int32_t value, int32_t spacing, int32_t loc1, int32_t loc2, int seg1, int seg2,
                        bool ghost = false, int32_t initial = 0) {
  return AUTOHINTPICKVALUE{value, spacing, initial, loc1, loc2, ghost, seg1, seg2};
}

// Two closed contours, points at the close band and a step past it.
const std::vector<AUTOHINTELEMENT> kPath = autohint_test_paths::TwoClosedContours();

// Each case is run through the module's own picker and CloseSegs and
// through ours: every segment's pick, every value's flags and the close
// test of every pair must be the same. The cases hold segments whose
// places are 100 units apart and one step more (the longest walk), walks
// that keep within 20 units of them or leave by a step, in x and in y,
// that pass a curve's end, or a closing element to its contour's move,
// or come round to where they began, segments of one element and with no
// element; values at the merge distance and a step past it, and half the
// range away (a distance that wraps to the least number), ties of value and spacing
// (the later first value wins, else the module compares), spacing, blue
// bands and prune bands (inside, and a step out), values just either side
// of the prune value and of the weak value that is dropped, and ghosts
// that give way to a strong value that is not one, or stay.
TEST(AutohintLibrary, ValuesArePickedAsTheModulePicksThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  // Debian's build, whose code is known, is picked so.
  if (autohint_test_paths::KnownHinterBuild()) {
    EXPECT_TRUE(AutohintLibraryPicksValuesDirectly());
  }
  if (!AutohintLibraryPicksValuesDirectly()) GTEST_SKIP() << "no psautohint of known code";
  const std::vector<CASE> cases = {
      {"walks",
       kPath,
       {Seg(0, 1), Seg(0, 4), Seg(40 * u, 3), Seg(40 * u, 6), Seg(100 * u, 4), Seg(100 * u + 1, 4), Seg(0, 2),
        Seg(50 * u, 9), Seg(300 * u, 10), Seg(200 * u, 11), Seg(0, -1), Seg(0, 8), Seg(-20 * u, 12), Seg(20 * u, 2),
        Seg(100 * u, 9), Seg(100 * u, 10)},
       {Value(300, 0, 0, 40 * u, 1, 2), Value(500, 1, 0, 0, 3, 4), Value(400, 0, 100 * u, 0, 4, 0)},
       {},
       {},
       20 * u,
       100 << 10},
      {"merge and ties",
       kPath,
       {Seg(0, 1), Seg(10 * u, 4), Seg(40 * u, 3), Seg(-10 * u, 2)},
       {Value(300, 0, 10 * u, 40 * u, 0, 2, false, 5), Value(300, 0, 10 * u + 1, 40 * u, 0, 2, false, 9),
        Value(300, 0, 0, 40 * u, 1, 2, false, 9), Value(300, 0, 0, 40 * u, 1, 2, false, 7),
        Value(300, 2, 0, 30 * u, 3, 2, false, 12), Value(299, 0, -10 * u, 30 * u, 0, 0, false, 100),
        Value(301, 0, INT32_MIN, INT32_MIN + 40 * u, 0, 2, false, 3)},
       {},
       {},
       10 * u,
       100 << 10},
      {"bands and weak values",
       kPath,
       {Seg(7 * u, 1), Seg(107 * u, 1, 5 * u, 5 * u), Seg(207 * u, 1, 5 * u, 5 * u), Seg(307 * u, 1),
        Seg(407 * u, 1, 31 * u, 9 * u), Seg(507 * u, 1, 20 * u, 20 * u), Seg(607 * u, 1), Seg(707 * u, 1),
        Seg(807 * u, 1, 5 * u, 35 * u), Seg(1000 * u, 1)},
       {Value(50, 0, 7 * u, 7 * u, 0, 0), Value(99, 0, 107 * u, 107 * u, 1, 1), Value(100, 0, 207 * u, 207 * u, 2, 2),
        Value(300, 0, 307 * u, 307 * u, 3, 3), Value(300, 0, 407 * u, 407 * u, 4, 4),
        Value(300, 0, 507 * u, 507 * u, 5, 5), Value(15, 1, 607 * u, 607 * u, 6, 6),
        Value(16, 1, 707 * u, 707 * u, 7, 7), Value(300, 0, 807 * u, 807 * u, 8, 8),
        Value(20, 0, 1000 * u, 1000 * u, 9, 9)},
       {-10 * u, -5 * u, -1005 * u, -1000 * u},
       {-40 * u, -10 * u, -20 * u, -20 * u},
       5 * u,
       100 << 10},
      {"ghosts",
       kPath,
       {Seg(0, 1), Seg(0, 4), Seg(40 * u, 3), Seg(400 * u, 1)},
       {Value(2000, 5, 0, 40 * u, 0, 2, true), Value(0x1ff, 0, 0, 40 * u, -1, 2), Value(0x200, 0, 0, 40 * u, -1, -1),
        Value(900, 0, 40 * u, 0, 2, 0, true), Value(400, 0, 40 * u, 0, 2, 1),
        Value(2000, 5, 400 * u, 400 * u, 3, 3, true), Value(0x1ff, 0, 400 * u, 400 * u, 3, 3)},
       {},
       {},
       50 * u,
       100 << 10},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string own =
        AutohintLibraryPicks(c.path, c.segments, c.values, c.blues, c.prunes, c.maxMerge, c.pruneB, true);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(AutohintLibraryPicks(c.path, c.segments, c.values, c.blues, c.prunes, c.maxMerge, c.pruneB, false), own);
  }
}

}  // namespace autohint_picks_test
