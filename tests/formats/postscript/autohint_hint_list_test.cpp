// The hinter library's test of segments against the hints already taken,
// answered by this program in the module's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace autohint_hint_list_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

AUTOHINTVALUE Hint(int32_t a, int32_t b) { return AUTOHINTVALUE{a * u, b * u}; }
AUTOHINTVALUE Ghost(int32_t a, int32_t b, int16_t kind) { return AUTOHINTVALUE{a * u, b * u, true, kind}; }
AUTOHINTLISTSEGMENT Seg(int32_t loc, AUTOHINTVALUE v) { return AUTOHINTLISTSEGMENT{loc * u, true, v}; }
AUTOHINTLISTSEGMENT Bare(int32_t loc) { return AUTOHINTLISTSEGMENT{loc * u, false, {}}; }

struct CASE {
  const char* what;
  std::vector<AUTOHINTLISTSEGMENT> segments;
  std::vector<AUTOHINTVALUE> hints;
  int32_t margin;
};

std::vector<AUTOHINTVALUE> Hints(size_t n) {
  std::vector<AUTOHINTVALUE> hints;
  for (size_t k = 0; k < n; ++k) hints.push_back(Hint(int32_t(1000 + 10 * k), int32_t(1005 + 10 * k)));
  return hints;
}

std::vector<AUTOHINTLISTSEGMENT> Segments(size_t n, AUTOHINTVALUE last) {
  std::vector<AUTOHINTLISTSEGMENT> segments(n - 1, Bare(0));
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
       {AUTOHINTLISTSEGMENT{INT32_MAX, true, AUTOHINTVALUE{INT32_MAX - 1, INT32_MAX}},
        AUTOHINTLISTSEGMENT{INT32_MIN, true, AUTOHINTVALUE{INT32_MIN, INT32_MIN + 1, true, 0}},
        AUTOHINTLISTSEGMENT{INT32_MIN, true, AUTOHINTVALUE{INT32_MIN, INT32_MAX, true, 3}}},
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

AUTOHINTFLAREELEMENT At(AUTOHINTELEMENT e, std::vector<AUTOHINTFLARESEGMENT> vertical = {},
                        std::vector<AUTOHINTFLARESEGMENT> horizontal = {}) {
  return AUTOHINTFLAREELEMENT{e, std::move(vertical), std::move(horizontal)};
}
AUTOHINTELEMENT MoveTo(int32_t x, int32_t y) { return AUTOHINTELEMENT{0, x * u, y * u, 7, 9}; }
AUTOHINTELEMENT LineTo(int32_t x, int32_t y) { return AUTOHINTELEMENT{1, x * u, y * u, 11, 13}; }
AUTOHINTELEMENT ClosePath() { return AUTOHINTELEMENT{3, 23, 29, 31, 37}; }
// A segment at `loc` whose hint has edges `a` and `b`.
AUTOHINTFLARESEGMENT Near(int32_t loc, int32_t a, int32_t b, int32_t value, int32_t spacing = 0) {
  return AUTOHINTFLARESEGMENT{loc * u, a * u, b * u, value, spacing};
}

// Flares are removed from the same segments by the module's own code and by
// ours. The paths hold near segments whose hints win either way (the later
// element's taken, then the earlier's, which ends its pairs), pairs too far
// apart or with the path between them off the limit (the walk stops after
// that element), segments at the same place, segments nearer different
// edges, hints with spacing or of great value (kept), a walk that stops at
// an element with segments of the other direction, walks round a contour's
// closing element to its start and from a closing element, several
// segments an element, segments with no other in reach, an element's own
// segment taken before its others are compared, and a segment as near one
// edge of its hint as the other.
TEST(AutohintLibrary, FlaresAreRemovedAsTheModuleRemovesThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryRemovesFlaresDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  const std::vector<std::vector<AUTOHINTFLAREELEMENT>> paths = {
      {At(MoveTo(0, 0)), At(LineTo(10, 2), {Near(2, 0, 40, 300)}, {Near(10, 10, 60, 40)}),
       At(LineTo(20, 3), {Near(3, 0, 40, 100), Near(40, 0, 40, 100)}, {Near(12, 12, 60, 500)}),
       At(LineTo(30, 1), {Near(1, 1, 40, 900), Near(2, 2, 40, 50, 3)}), At(LineTo(40, 2), {}, {Near(40, 40, 80, 10)}),
       At(LineTo(50, 2), {Near(2, 2, 40, 0x3e800), Near(6, 40, 6, 30)}), At(LineTo(60, 80), {Near(3, 0, 40, 20)}),
       At(LineTo(70, 3), {Near(3, 0, 40, 20), Near(4, 0, 40, 700)}), At(ClosePath(), {Near(2, 0, 40, 10)})},
      {At(MoveTo(0, 0), {Near(0, 0, 30, 80)}), At(LineTo(0, 30), {Near(30, 30, 0, 70)}),
       At(LineTo(5, 1), {Near(1, 0, 30, 60), Near(0, 0, 30, 90)}),
       At(ClosePath(), {Near(1, 0, 30, 200)}, {Near(5, 5, 9, 5)}), At(MoveTo(100, 100), {}, {Near(100, 100, 140, 60)}),
       At(LineTo(101, 200), {}, {Near(101, 101, 140, 70)}),
       At(LineTo(103, 150), {}, {Near(103, 103, 140, 10), Near(104, 104, 140, 200, 1)}), At(ClosePath())},
      {At(LineTo(0, 0), {Near(0, 0, 20, 40)}), At(LineTo(30, 2), {Near(2, 0, 20, 50)}),
       At(ClosePath(), {Near(1, 0, 20, 45)})},
      {At(MoveTo(0, 50)), At(LineTo(10, 2), {Near(2, 0, 40, 300)}), At(LineTo(20, 3), {Near(40, 0, 40, 100)}),
       At(LineTo(30, 1), {Near(1, 1, 40, 900)}), At(ClosePath())},
      {At(MoveTo(0, 50)), At(LineTo(10, 2), {Near(2, 0, 40, 300)}),
       At(LineTo(20, 3), {Near(3, 0, 40, 900), Near(1, 0, 40, 100)}), At(ClosePath())},
      {At(MoveTo(0, 20)), At(LineTo(10, 20), {Near(20, 0, 40, 100)}), At(LineTo(20, 21), {Near(22, 0, 40, 50)}),
       At(ClosePath())},
  };
  for (const int32_t limit : {0, 5 * u, 50 * u}) {
    for (size_t k = 0; k < paths.size(); ++k) {
      const std::string own = AutohintLibraryFlares(paths[k], limit, true);
      EXPECT_FALSE(own.empty()) << "path " << k;
      EXPECT_EQ(AutohintLibraryFlares(paths[k], limit, false), own) << "path " << k << " limit " << limit;
    }
  }
}

}  // namespace autohint_hint_list_test
