// The hinter library's dropping of hint values a much stronger one makes
// needless, answered by this program in the module's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_prune_test {

using autohint_test_paths::Close;
using autohint_test_paths::Curve;
using autohint_test_paths::Line;
using autohint_test_paths::Move;

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

// Two closed contours, points 20 units off their sides (at the close band
// and a step past it), so that segments on them are close, or not, in
// either direction.
const std::vector<AUTOHINTELEMENT> kPath = autohint_test_paths::TwoClosedContours();

AUTOHINTPRUNESEGMENT Seg(int32_t loc, int element, int16_t type) {
  return AUTOHINTPRUNESEGMENT{loc, 30 * u, 10 * u, element, type};
}
AUTOHINTPRUNEVALUE Value(int32_t value, int32_t loc1, int32_t loc2, int seg1, int seg2, uint8_t flags = 0) {
  return AUTOHINTPRUNEVALUE{value, loc1, loc2, flags, seg1, seg2};
}

// Segments on both contours, near each other and not, lines and curves.
const std::vector<AUTOHINTPRUNESEGMENT> kSegments = {Seg(0, 1, 1),        Seg(0, 4, 2),           Seg(40 * u, 3, 1),
                                                     Seg(40 * u, 6, 2),   Seg(20 * u, 2, 1),      Seg(-20 * u, 5, 2),
                                                     Seg(100 * u, 9, 1),  Seg(300 * u, 10, 2),    Seg(0, 8, 1),
                                                     Seg(100 * u, 11, 2), Seg(100 * u + 1, 4, 1), Seg(50 * u, 12, 2)};

struct CASE {
  const char* what;
  std::vector<AUTOHINTPRUNEVALUE> values;
};

// Each list is pruned in both directions by the module's own code and by
// ours, with the blue zones and hinting flags of each setting: every
// report (which value, for which, and why), the values left and every
// value's flags must be the same. The hand lists hold a weak value beside
// values 3, 50 and 100 times as strong and a step more (each test's bound),
// edges 10 units apart and a step more, edges within a unit and a step
// more, values at the bounds past which the module compares by quotients,
// ghosts, values already dropped, and values with no segment; random lists
// of such values are added to these.
TEST(AutohintLibrary, ValuesArePrunedAsTheModulePrunesThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  // Debian's build, whose code is known, is pruned so.
  if (autohint_test_paths::KnownHinterBuild()) {
    EXPECT_TRUE(AutohintLibraryPrunesValuesDirectly());
  }
  if (!AutohintLibraryPrunesValuesDirectly()) GTEST_SKIP() << "no psautohint of known code";
  std::vector<CASE> cases = {
      {"strengths",
       {Value(100, 0, 40 * u, 0, 2), Value(300, 0, 40 * u, 1, 3), Value(301, 0, 40 * u + 1, 1, 3),
        Value(5000, 10 * u, 30 * u, 1, 2), Value(5001, -10 * u, 50 * u, 4, 5), Value(10001, 10 * u + 1, 40 * u, 0, 2),
        Value(10000, 0, 50 * u + 1, 0, 3)}},
      {"edges within a unit",
       {Value(0x2000, 0, 40 * u, 0, 2), Value(0x7000, u, 40 * u + u + 1, 1, 3), Value(0x7000, -u - 1, 40 * u - u, 8, 6),
        Value(0x2000, 100 * u, 300 * u, 6, 7), Value(0x9000, 100 * u + u, 150 * u, 9, 7),
        Value(0x9000, 50 * u, 300 * u - u, 4, 7), Value(0x1000, 0, 20 * u, 0, 4), Value(0x800, 0, 10 * u, 8, 4)}},
      {"bounds of the products",
       {Value(0x2aaaaaa9, 0, 40 * u, 0, 2), Value(0x2aaaaaaa, 0, 40 * u + 1, 1, 3), Value(INT32_MAX, 0, 40 * u, 1, 3),
        Value(0xccccccb, u, 40 * u, 0, 3), Value(0xccccccc, -u, 40 * u, 1, 2), Value(0x63ff, 0, 41 * u, 0, 2),
        Value(0x6400, 0, 39 * u, 1, 3), Value(0x4e1fff, 0, 40 * u, 4, 5)}},
      {"a ghost 100 times as strong",
       {Value(0x147ae13, 0, 40 * u, 0, 2), Value(INT32_MAX, 0, 40 * u - 1, 0, 2, 1), Value(0x147ae14, 1, 40 * u, 0, 3),
        Value(INT32_MAX, 1, 40 * u - 1, 0, 3, 1)}},
      // Two values, each near one edge, drop a third of which each is more
      // than three tenths: at exactly three tenths, by products and by
      // quotients, and past the bound of the products.
      {"three tenths", {Value(1000, 0, 40 * u, 0, 2), Value(300, 0, 20 * u, 0, 4), Value(400, 20 * u, 40 * u, 4, 2)}},
      {"three tenths by quotients",
       {Value(0x2aaaaaaa, 0, 40 * u, 0, 2), Value(214748364, 0, 20 * u, 0, 4), Value(INT32_MAX, 20 * u, 40 * u, 4, 2)}},
      {"past the products",
       {Value(300, 0, 40 * u, 0, 3), Value(0xccccccd, 0, 20 * u, 0, 4), Value(1000, 20 * u, 40 * u, 4, 3)}},
      // And a value whose edges are as far apart as those of the one it
      // would drop, which does not.
      {"as long at the top",
       {Value(1000, 0, 40 * u, 0, 2), Value(400, 0, 20 * u, 0, 4), Value(400, 1, 40 * u + 1, 4, 2)}},
      {"as long at the bottom",
       {Value(1000, 0, 40 * u, 0, 2), Value(400, 20 * u, 40 * u, 4, 2), Value(400, -1, 40 * u - 1, 0, 4)}},
      {"as long at the right",
       {Value(100, 0, 40 * u, 1, 3), Value(400, 0, 20 * u, 1, 7), Value(400, 1, 40 * u + 1, 7, 3)}},
      {"as long at the left",
       {Value(100, 0, 40 * u, 1, 3), Value(400, 20 * u, 40 * u, 7, 3), Value(400, -1, 40 * u - 1, 1, 7)}},
      {"a negative value",
       {Value(-715827883, 0, 40 * u, 0, 3), Value(0xccccccc, 0, 20 * u, 0, 4), Value(INT32_MAX, 20 * u, 40 * u, 4, 3)}},
      {"ghosts and dropped values",
       {Value(50, 0, 40 * u, 0, 2), Value(5001, 0, 40 * u + 1, 1, 3, 1), Value(4999, u, 40 * u, 1, 2, 1),
        Value(20000, 0, 40 * u, 0, 3, 2), Value(20000, 0, 40 * u - 1, 4, 3, 3), Value(60, 0, 40 * u, -1, 2),
        Value(60, 0, 40 * u, 0, -1, 1), Value(70000, 0, 40 * u - u, 1, 2)}},
      {"none", {}},
  };
  // A value with an edge within a unit of one of this one's, either way,
  // that does not reach over it: each drops it (in one direction).
  for (const int32_t d : {u - 1, 1 - u}) {
    const AUTOHINTPRUNEVALUE weak = Value(100, 0, 40 * u, 0, 2);
    cases.push_back({"a unit off, at the left", {weak, Value(400, d, 60 * u, 0, 7)}});
    cases.push_back({"a unit off, at the right", {weak, Value(400, -20 * u, 40 * u + d, 7, 2)}});
    cases.push_back({"a unit off, at the bottom", {weak, Value(400, d, 20 * u, 0, 4)}});
    cases.push_back({"a unit off, at the top", {weak, Value(400, 20 * u, 40 * u + d, 0, 2)}});
  }
  // Random lists: edges from a few places (equal, a unit apart and a step
  // more, 10 units apart and a step more), values spread over the bounds.
  const int32_t places[] = {0, 1, u, u + 1, 10 * u, 10 * u + 1, 20 * u, 40 * u, 40 * u - u, 50 * u, 100 * u, 300 * u};
  const int32_t strengths[] = {16,     100,    300,        301,       0xfff,     0x1000,    0x63ff,
                               0x6400, 150000, 0x147ae13,  0x147ae14, 0xccccccb, 0xccccccc, 0x2aaaaaa9,
                               900,    5000,   0x2aaaaaaa, INT32_MAX, -5,        30000};
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int k = 0; k < 40; ++k) {
    CASE c{"random", {}};
    const uint32_t n = 3 + next(12);
    for (uint32_t i = 0; i < n; ++i) {
      const int32_t a = places[next(std::size(places))], b = places[next(std::size(places))];
      c.values.push_back(Value(strengths[next(std::size(strengths))], a <= b ? a : b, a <= b ? b : a,
                               int(next(kSegments.size() + 1)) - 1, int(next(kSegments.size() + 1)) - 1,
                               uint8_t(next(4) == 0 ? next(4) : 0)));
    }
    cases.push_back(c);
  }
  const std::vector<AUTOHINTPRUNESETTINGS> settings = {
      {{}, {}, false, true},
      {{-45 * u, -35 * u, -3 * u, 3 * u}, {-5 * u, u, -101 * u, -99 * u}, true, true},
      {{-41 * u, -39 * u}, {-2, 2}, false, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t s = 0; s < settings.size(); ++s) {
      SCOPED_TRACE(s);
      for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        const std::string own = AutohintLibraryPrunes(kPath, kSegments, c.values, settings[s], vertical, true);
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(AutohintLibraryPrunes(kPath, kSegments, c.values, settings[s], vertical, false), own);
      }
    }
  }
}

}  // namespace autohint_prune_test
