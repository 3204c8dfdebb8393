// The hinter library's test of segments against the hints already taken,
// answered by this program in the module's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

AUTOHINTVALUE Hint(int32_t a, int32_t b) { return AUTOHINTVALUE{a * u, b * u}; }
AUTOHINTVALUE Ghost(int32_t a, int32_t b, int16_t kind) { return AUTOHINTVALUE{a * u, b * u, true, kind}; }
AUTOHINTSEGMENT Seg(int32_t loc, AUTOHINTVALUE v) { return AUTOHINTSEGMENT{loc * u, true, v}; }
AUTOHINTSEGMENT Bare(int32_t loc) { return AUTOHINTSEGMENT{loc * u, false, {}}; }

struct CASE {
  const char* what;
  std::vector<AUTOHINTSEGMENT> segments;
  std::vector<AUTOHINTVALUE> hints;
  int32_t margin;
};

std::vector<AUTOHINTVALUE> Hints(size_t n) {
  std::vector<AUTOHINTVALUE> hints;
  for (size_t k = 0; k < n; ++k) hints.push_back(Hint(int32_t(1000 + 10 * k), int32_t(1005 + 10 * k)));
  return hints;
}

std::vector<AUTOHINTSEGMENT> Segments(size_t n, AUTOHINTVALUE last) {
  std::vector<AUTOHINTSEGMENT> segments(n - 1, Bare(0));
  segments.push_back(Seg(0, last));
  return segments;
}

// Each case is answered by the module's own TestHintLst and by ours for
// both flags, for the whole segment list and for each segment alone; the
// answers must be the same. The cases hold a hint that is there already,
// ones that overlap or touch a hint (within the band margin or just out of
// it), segments with no hint, ghosts at a top and at a bottom (the
// segment nearer either edge, the same edge in the list) and ghosts in the
// list (a ghost segment as near one edge as the other), a first hint that does not conflict before one that does (the
// first-only test stops there), edges at the ends of the 32-bit range
// where the margin wraps, an empty list of hints, and lists of 100 and 101
// hints or segments (the module takes 101 for a loop, and reports it).
TEST(AutohintLibrary, HintListsAreTestedAsTheModuleTestsThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryTestsHintListsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  const std::vector<CASE> cases = {
      {"plain",
       {Seg(0, Hint(10, 20)), Seg(5, Hint(30, 40)), Seg(0, Hint(18, 25)), Bare(3), Seg(0, Hint(41, 50))},
       {Hint(30, 40), Hint(60, 70)},
       0},
      {"margin",
       {Seg(0, Hint(44, 50)), Seg(0, Hint(45, 50)), Seg(0, Hint(46, 50)), Seg(0, Hint(20, 25)), Seg(0, Hint(20, 26))},
       {Hint(30, 40), Hint(60, 70)},
       5 * u},
      {"first only", {Seg(0, Hint(62, 65)), Seg(0, Hint(100, 110))}, {Hint(0, 10), Hint(60, 70), Hint(105, 108)}, u},
      {"ghosts",
       {Seg(20, Ghost(20, 41, 3)), Seg(40, Ghost(20, 41, 3)), Seg(21, Ghost(20, 41, 0)), Seg(40, Ghost(20, 41, 0)),
        Seg(30, Ghost(10, 50, 3)), Seg(61, Ghost(55, 61, 3)), Seg(0, Hint(45, 49))},
       {Hint(20, 30), Ghost(41, 45, 0), Ghost(48, 55, 3), Hint(0, 41), Hint(10, 12)},
       2 * u},
      {"wrapping",
       {AUTOHINTSEGMENT{INT32_MAX, true, AUTOHINTVALUE{INT32_MAX - 1, INT32_MAX}},
        AUTOHINTSEGMENT{INT32_MIN, true, AUTOHINTVALUE{INT32_MIN, INT32_MIN + 1, true, 0}},
        AUTOHINTSEGMENT{INT32_MIN, true, AUTOHINTVALUE{INT32_MIN, INT32_MAX, true, 3}}},
       {AUTOHINTVALUE{INT32_MIN, INT32_MIN + 4}, AUTOHINTVALUE{INT32_MAX - 4, INT32_MAX}},
       8},
      {"no hints", {Seg(0, Hint(1, 2)), Bare(1), Seg(0, Ghost(1, 2, 3))}, {}, u},
      {"100 hints", {Seg(0, Hint(1, 2)), Seg(0, Hint(1000, 1005)), Seg(0, Hint(1500, 1600))}, Hints(100), 0},
      {"101 hints", {Bare(0), Seg(0, Hint(1, 2)), Seg(0, Hint(1000, 1005)), Seg(0, Hint(1003, 1004))}, Hints(101), 0},
      {"101 bare hints", {Bare(0), Bare(1)}, Hints(101), 0},
      {"100 segments", Segments(100, Hint(1, 2)), {Hint(0, 3)}, 0},
      {"101 segments", Segments(101, Hint(1, 2)), {Hint(0, 3)}, 0},
  };
  for (const CASE& c : cases) {
    const std::string own = AutohintLibraryHintListTests(c.segments, c.hints, c.margin, true);
    EXPECT_FALSE(own.empty()) << c.what;
    EXPECT_EQ(AutohintLibraryHintListTests(c.segments, c.hints, c.margin, false), own) << c.what;
  }
}

}  // namespace
