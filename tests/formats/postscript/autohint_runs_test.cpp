// The hinter library's stem weighing where only a run of the pairs is
// looked at: with no stem widths to report near misses of and the other
// list in order of place, a segment is weighed only against those at
// least the least distance from it and nearer than the first distance
// that weighs nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_runs_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

using SEGMENTS = std::vector<AUTOHINTPAIRSEGMENT>;
using LISTS = std::array<SEGMENTS, 4>;

AUTOHINTPAIRSEGMENT S(int32_t loc, int16_t type = 0, int32_t bonus = 0) {
  return AUTOHINTPAIRSEGMENT{loc, 2000 * u, 0, bonus, type, 1};
}

// No stem widths, and one bottom zone: nothing is weighed from 240 units
// apart (vertical) and 200 (horizontal), where the factor 120/240 (100/200)
// is a half.
AUTOHINTPAIRSETTINGS Settings() {
  AUTOHINTPAIRSETTINGS s = autohint_test_paths::PairSettings();
  s.hStems.clear();
  s.vStems.clear();
  s.bottom = {-10 * u, 5 * u};
  return s;
}

// The first list's places, each against the second list's at each of the
// distances from it (after it for the vertical lists, before it for the
// horizontal ones), the second list in order (or not).
LISTS Lists(const std::vector<int32_t>& places, const std::vector<int32_t>& distances, bool horizontal,
            bool inOrder = true) {
  std::vector<int32_t> others;
  for (int32_t p : places)
    for (int32_t d : distances) others.push_back(horizontal ? p - d : p + d);
  std::sort(others.begin(), others.end());
  if (!inOrder) std::swap(others.front(), others.back());
  LISTS lists;
  SEGMENTS& first = lists[horizontal ? 3 : 0];
  SEGMENTS& second = lists[horizontal ? 2 : 1];
  for (size_t k = 0; k < places.size(); ++k) first.push_back(S(places[k], int16_t(k % 3 == 2 ? 2 : 0)));
  for (size_t k = 0; k < others.size(); ++k) second.push_back(S(others[k], int16_t(k % 4 == 3 ? 1 : 0), k % 5 ? 0 : u));
  return lists;
}

// Every pair that is weighed, reported or kept is weighed, reported and
// kept as the module's own code does it: pairs either side of the least
// distance and of the first that weighs nothing (and equal places), a
// first list going back (the run begins again), places past the range
// where their differences are sure not to wrap, a second list out of
// order, and settings where every far pair weighs nothing, where none
// does, where no pair is far, and with stem widths (every pair looked at
// for near misses); one after the other, so that a distance found for
// one setting is not kept for the next.
TEST(AutohintLibrary, PairsOfARunAreWeighedAsTheModuleWeighsThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryEvaluatesPairsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  const std::vector<int32_t> vertical = {7 * u - 1, 7 * u, 10 * u, 240 * u - 1, 240 * u, 240 * u + 1, 300 * u};
  const std::vector<int32_t> horizontal = {7 * u - 1, 7 * u, 10 * u, 200 * u - 1, 200 * u, 200 * u + 1, 300 * u};
  const std::vector<int32_t> places = {0, 10 * u, 10 * u, 250 * u, 5 * u, 600 * u};
  // Places past the range where the other list is in it, and where it is not.
  constexpr int32_t edge = 1 << 29;
  const SEGMENTS inRange = {S(-edge + 50 * u), S(-edge + 100 * u), S(7 * u), S(100 * u), S(edge - 60 * u), S(edge)};
  const SEGMENTS pastRange = {S(-edge - u), S(0), S(edge + 100 * u), S(edge + 200 * u)};
  const SEGMENTS firsts = {S(-edge - u), S(0), S(edge - 100 * u), S(edge + u), S(edge + 150 * u)};
  // Pairs whose difference wraps, weighed as nearer where nothing weighs
  // nothing short of 2^31 (kept for their bonus, or a top in a blue zone).
  const SEGMENTS bonused = {S(-edge, 0, u), S(-700 * u, 0, u), S(0, 0, u), S(edge, 0, u)};
  const SEGMENTS wrapping = {S(INT32_MIN + u, 0, u), S(0, 0, u), S(INT32_MAX - u, 0, u)};
  std::vector<LISTS> tables = {Lists(places, vertical, false),
                               Lists(places, horizontal, true),
                               Lists(places, vertical, false, false),
                               Lists(places, horizontal, true, false),
                               LISTS{{firsts, inRange, {}, {}}},
                               LISTS{{firsts, pastRange, {}, {}}},
                               LISTS{{{}, {}, inRange, firsts}},
                               LISTS{{{}, {}, pastRange, firsts}},
                               LISTS{{wrapping, bonused, bonused, wrapping}}};
  LISTS both = tables[0];
  both[2] = tables[1][2];
  both[3] = tables[1][3];
  tables.push_back(both);

  std::vector<AUTOHINTPAIRSETTINGS> settings(7, Settings());
  settings[1].hBigDistR = settings[1].vBigDistR = 140.0f;    // nothing from 280 units
  settings[2].hBigDistR = settings[2].vBigDistR = -1.0f;     // every far pair weighs nothing
  settings[3].maxVal = -1.0f;                                // no pair weighs nothing
  settings[4].hBigDist = settings[4].vBigDist = 0x7fffffff;  // no pair is far
  settings[5].hStems = {200 * u - 1, 10 * u};                // near misses reported
  settings[5].vStems = {240 * u + 1, 300 * u - 2};
  settings[6].hBigDistR = settings[6].vBigDistR = 4.194e6f;  // nothing from 2^31 less some 2^17

  for (size_t t = 0; t < tables.size(); ++t) {
    for (size_t k = 0; k < settings.size(); ++k) {
      const std::string own =
          AutohintLibraryPairs(autohint_test_paths::TwoClosedContours(), tables[t], settings[k], true);
      ASSERT_FALSE(own.empty()) << "table " << t << ", settings " << k;
      EXPECT_EQ(AutohintLibraryPairs(autohint_test_paths::TwoClosedContours(), tables[t], settings[k], false), own)
          << "table " << t << ", settings " << k;
    }
  }
}

using LISTED = std::vector<AUTOHINTLISTEDSEGMENT>;
AUTOHINTLISTEDSEGMENT At(int32_t loc, int32_t min, int32_t max, int32_t bonus = 0) {
  return AUTOHINTLISTEDSEGMENT{loc, max, min, bonus};
}

// A direction's two lists compacted one after the other, the first one's
// links turned only with the second's, leave the links, lists and segments
// the module's own code leaves: joins in the first list only, in the
// second only, in both and in neither, chains of joins, more joins in the
// first than the record holds, and links to segments of either list.
TEST(AutohintLibrary, SegmentListPairsAreCompactedAsTheModuleCompactsThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  if (autohint_test_paths::KnownHinterBuild()) {
    EXPECT_TRUE(AutohintLibraryCompactsSegmentPairsDirectly());
  }
  if (!AutohintLibraryCompactsSegmentPairsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  struct PAIR_CASE {
    const char* what;
    LISTED first, second;
  };
  LISTED many;
  for (int32_t k = 0; k < 70; ++k) many.push_back(At(k < 60 ? 5 : 6, k, 3 * k + (k % 7), k % 5));
  const LISTED chain = {At(-3, 0, 1), At(0, 0, 10), At(0, 8, 30), At(0, 25, 70), At(0, 60, 200), At(4, 0, 1)};
  const LISTED apart = {At(0, 0, 10), At(0, 11, 20), At(1, 0, 20)};
  const std::vector<PAIR_CASE> cases = {
      {"first", chain, apart}, {"second", apart, chain},     {"both", chain, chain}, {"neither", apart, apart},
      {"many", many, chain},   {"many second", chain, many}, {"empty", {}, chain}};
  for (const PAIR_CASE& c : cases) {
    std::vector<int> links;
    const int count = int(c.first.size() + c.second.size());
    for (int k = 0; k < count; ++k) {
      links.push_back(k);
      links.push_back(count - 1 - k);
    }
    for (const bool horizontal : {false, true}) {
      const std::string module = AutohintLibraryCompactedSegmentPair(c.first, c.second, links, horizontal, true);
      ASSERT_FALSE(module.empty()) << c.what;
      EXPECT_EQ(module, AutohintLibraryCompactedSegmentPair(c.first, c.second, links, horizontal, false))
          << c.what << (horizontal ? " horizontal" : " vertical");
    }
  }
}

}  // namespace autohint_runs_test
