// The hinter library's weighing of its segment pairs as stems, done by this
// program in its place.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_pairs_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

AUTOHINTELEMENT Move(int32_t x, int32_t y) { return AUTOHINTELEMENT{0, x, y, 0, 0}; }
AUTOHINTELEMENT Line(int32_t x, int32_t y) { return AUTOHINTELEMENT{1, x, y, 0, 0}; }
AUTOHINTELEMENT Close() { return AUTOHINTELEMENT{3, 0, 0, 0, 0}; }

// Two contours far apart and one inside the first, so that a pair's boxes
// may or may not overlap.
const std::vector<AUTOHINTELEMENT> kPath = {
    Move(0, 0), Line(300 * u, 0),     Line(300 * u, 700 * u), Line(0, 700 * u),
    Close(),    Move(900 * u, 0),     Line(950 * u, 0),       Line(950 * u, 40 * u),
    Close(),    Move(50 * u, 50 * u), Line(90 * u, 50 * u),   Line(90 * u, 90 * u),
    Close()};

AUTOHINTPAIRSEGMENT S(int32_t loc, int32_t min, int32_t max, int16_t type = 0, int element = 1, int32_t bonus = 0) {
  return AUTOHINTPAIRSEGMENT{loc, max, min, bonus, type, element};
}

AUTOHINTPAIRSETTINGS Settings() { return autohint_test_paths::PairSettings(); }

using SEGMENTS = std::vector<AUTOHINTPAIRSEGMENT>;
using LISTS = std::array<SEGMENTS, 4>;
LISTS Lists(SEGMENTS left, SEGMENTS right, SEGMENTS top, SEGMENTS bottom) { return LISTS{{left, right, top, bottom}}; }

// Lists of `n` segments each, spread so that pairs fall near and far, in
// and out of the blue zones, overlapping or not; in the order of their
// places, as the hinter keeps them.
LISTS RandomLists(uint32_t seed, size_t n) {
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&](uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  };
  LISTS lists;
  for (size_t k = 0; k < 4; ++k) {
    // Left and right in x; top (placed as -y) and bottom in y.
    int32_t loc = k == 2 ? -720 * u : k == 3 ? -20 * u : int32_t(next(40)) * u;
    for (size_t i = 0; i < n; ++i) {
      loc += int32_t(next(k >= 2 ? 120 : 60) * u + next(u));
      const int32_t from = int32_t(next(600) * u) - 50 * u, length = int32_t(next(k == 1 ? 300 : 200) * u + next(3));
      const int16_t type = int16_t(next(4) == 0 ? 1 : next(3) == 0 ? 2 : 0);
      lists[k].push_back(S(loc, from, from + length, type, int(next(13)), next(3) == 0 ? int32_t(next(3) * u) : 0));
    }
  }
  return lists;
}

std::string Pairs(const LISTS& lists, const AUTOHINTPAIRSETTINGS& settings, bool own) {
  return AutohintLibraryPairs(kPath, lists, settings, own);
}

TEST(AutohintLibrary, PairsAreWeighedByThisProgram) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  EXPECT_TRUE(AutohintLibraryEvaluatesPairsDirectly());
}

// The value lists EvalV and EvalH leave, the arena room they take and the
// reports they give come out as the module's own code leaves them: pairs at
// a stem width, near one (within 2 units, on a line or a curve) and not;
// full, partial and no overlap, with a small gap and one past 127 units
// (where the distance is multiplied); lengths under 2 units and past 127;
// pairs nearer than the least stem, beyond the far distance (weighing
// less, or nothing), with bonuses, of lines only; values at and around the
// pruning, with their boxes overlapping or not; equal places (the list's
// order, also of pairs at the same places); both directions in one run;
// bottoms and tops in blue zones, both in one (no pair), and their
// ghosts, one dropped for a better pair of its segment and one kept for an
// equal one; and a spread of random lists under each of a few settings.
TEST(AutohintLibrary, PairsAreWeighedAsTheModuleWeighsThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryEvaluatesPairsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  std::vector<LISTS> tables;
  // Vertical pairs.
  tables.push_back(
      Lists(SEGMENTS{S(0, 0, 200 * u, 2), S(0, 10 * u, 190 * u, 0, 5), S(10 * u, 0, 100 * u, 1),
                     S(20 * u, 150 * u, 160 * u, 0, 10, u), S(30 * u, 0, u), S(40 * u, -300 * u, 300 * u, 0, 6)},
            SEGMENTS{S(3 * u, 0, 200 * u), S(80 * u, 0, 200 * u), S(81 * u, 20 * u, 220 * u, 1), S(82 * u, 0, 200 * u),
                     S(83 * u, 0, 50 * u, 2, 6), S(90 * u, 100 * u, 120 * u, 1),
                     S(101 * u, 250 * u, 400 * u, 0, 10, 2 * u), S(150 * u, 0, 200 * u),
                     S(150 * u, 10 * u, 190 * u, 0, 5), S(170 * u, 0, 200 * u, 0, 5), S(300 * u, 0, 200 * u)},
            {}, {}));
  // Horizontal pairs and ghosts (tops placed as -y, above the bottoms).
  tables.push_back(
      Lists({}, {},
            SEGMENTS{S(-700 * u, 0, 200 * u), S(-695 * u, 50 * u, 100 * u, 2), S(-500 * u, 0, 300 * u, 0, 5),
                     S(-90 * u, 0, 200 * u, 1), S(-71 * u, 100 * u, 250 * u, 0, 10), S(-60 * u, 0, u),
                     S(-20 * u, 0, 210 * u), S(-3 * u, 0, 200 * u)},
            SEGMENTS{S(-20 * u, 0, 100 * u, 1), S(-20, 0, 100 * u), S(0, -5 * u, 205 * u), S(0, 500 * u, 700 * u, 2, 6),
                     S(3 * u, 0, 200 * u, 0, 1, u), S(-480 * u, 40 * u, 60 * u)}));
  // Both directions, the horizontal values after the vertical ones in
  // their order.
  tables.push_back(Lists({S(0, 0, 200 * u)}, {S(80 * u, 0, 200 * u)}, {S(900 * u, 0, 200 * u)},
                         {S(1000 * u, 0, 200 * u), S(1000 * u, 10 * u, 150 * u)}));
  for (uint32_t seed = 1; seed <= 24; ++seed) tables.push_back(RandomLists(seed, seed % 3 == 0 ? 3 : 9));

  std::vector<AUTOHINTPAIRSETTINGS> settings(5, Settings());
  settings[1].hStems.clear();  // no near misses: the fonts with no stems given
  settings[1].vStems.clear();
  settings[1].pruneD = INT32_MAX;  // every weak pair's boxes looked at
  settings[1].hBigDistR = 60.0f;
  settings[2].ghostLength = 5 * u + 1;  // an odd ghost, rounded
  settings[2].ghostWidth = -21;
  settings[2].minDist = u;
  settings[2].maxVal = 300.0f;
  settings[2].minVal = 2.0f;
  settings[2].pruneValue = 0;
  settings[2].bottom = {-10 * u, 5 * u, 480 * u};  // an odd count of edges
  settings[3].blueFuzz = 0;
  settings[3].hBigDist = settings[3].vBigDist = 0x7fffffff;  // no pair far
  settings[3].hStems = {71 * u, 7 * u, 97 * u, 90 * u + 1};
  settings[4].maxVal = 20.0f;  // values held at a ghost's

  size_t values = 0;
  for (size_t t = 0; t < tables.size(); ++t) {
    for (size_t k = 0; k < settings.size(); ++k) {
      const std::string own = Pairs(tables[t], settings[k], true);
      ASSERT_FALSE(own.empty()) << "table " << t << ", settings " << k;
      EXPECT_EQ(Pairs(tables[t], settings[k], false), own) << "table " << t << ", settings " << k;
      values += own.size();
    }
  }
  EXPECT_GT(values, 20000u);  // the tables weigh pairs worth keeping
}

}  // namespace autohint_pairs_test
