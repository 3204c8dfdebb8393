// How far the path between two segments may stray before the hinter stops
// taking flares: the ends the walk passes, measured by the module's own
// code and by ours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace autohint_flare_walk_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point
constexpr int32_t kLimit = 5 * u;
constexpr int32_t kReach = 1 << 30;

int32_t Plus(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// An end of the walk: a line's, or a curve's (its first point elsewhere).
struct END {
  bool curve;
  int32_t at;
};
END Line(int32_t at) { return END{false, at}; }
END Curve(int32_t at) { return END{true, at}; }

// An element ending at `at` in the measured coordinate (y for vertical
// segments, x for horizontal ones), the other one at 0.
AUTOHINTELEMENT ElementAt(END end, bool vertical) {
  const int32_t far = Plus(end.at, 900 * u);
  AUTOHINTELEMENT e{int16_t(end.curve ? 2 : 1), 0, 0, 0, 0};
  (vertical ? e.y : e.x) = end.curve ? far : end.at;
  (vertical ? e.y3 : e.x3) = end.at;
  return e;
}

AUTOHINTFLAREELEMENT WithSegment(AUTOHINTELEMENT e, bool vertical, int32_t loc, int32_t value) {
  const AUTOHINTFLARESEGMENT s{loc, loc, Plus(loc, 40 * u), value, 0};
  AUTOHINTFLAREELEMENT a{e, {}, {}};
  (vertical ? a.vertical : a.horizontal).push_back(s);
  return a;
}

// A contour from a start far off: a strong segment at `loc` on an element
// ending at `ends[0]`, the elements ending at the rest of `ends`, then a
// weak segment one unit on, which the walk takes only when every end lies
// within the limit of `loc`.
std::vector<AUTOHINTFLAREELEMENT> Walk(int32_t loc, const std::vector<END>& ends, bool vertical) {
  AUTOHINTELEMENT start{0, 0, 0, 0, 0};
  (vertical ? start.y : start.x) = Plus(loc, 100 * u);
  std::vector<AUTOHINTFLAREELEMENT> path = {{start, {}, {}}};
  path.push_back(WithSegment(ElementAt(ends[0], vertical), vertical, loc, 300));
  for (size_t k = 1; k < ends.size(); ++k) path.push_back({ElementAt(ends[k], vertical), {}, {}});
  path.push_back(WithSegment(ElementAt(Line(Plus(loc, 100 * u)), vertical), vertical, Plus(loc, u), 100));
  path.push_back({AUTOHINTELEMENT{3, 23, 29, 31, 37}, {}, {}});
  return path;
}

// Two contours far apart, each a start at `loc`, a weak segment whose own
// end lies off (its walk stops at once) and a strong one at `loc`, reached
// only round the contour's closing element and back through its start.
std::vector<AUTOHINTFLAREELEMENT> RoundTheClose(int32_t loc, bool vertical) {
  std::vector<AUTOHINTFLAREELEMENT> path;
  for (const int32_t at : {loc, Plus(loc, 1000 * u)}) {
    AUTOHINTELEMENT start{0, 0, 0, 0, 0};
    (vertical ? start.y : start.x) = at;
    path.push_back({start, {}, {}});
    path.push_back(WithSegment(ElementAt(Line(Plus(at, 100 * u)), vertical), vertical, Plus(at, u), 100));
    path.push_back(WithSegment(ElementAt(Line(at), vertical), vertical, at, 300));
    path.push_back({AUTOHINTELEMENT{3, 23, 29, 31, 37}, {}, {}});
  }
  return path;
}

struct CASE {
  const char* what;
  int32_t loc;
  std::vector<END> ends;  // the first the strong segment's own element's
};

// Each walk is run through the module's own code and ours, in either
// direction; the segments kept must be the same. The ends lie at the limit
// and one step past it on either side (the element's own end too, and a
// curve's end, not its first point), near the edge of the range where ends
// are compared without wrapping, and across the ends of the 32-bit range,
// where the module's differences wrap round (to near ones, or far).
TEST(AutohintLibrary, FlareWalksStopWhereTheModuleStops) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryRemovesFlaresDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  const int32_t loc = 2 * u;
  const std::vector<CASE> cases = {
      {"at the upper limit", loc, {Line(loc), Line(loc + kLimit)}},
      {"past the upper limit", loc, {Line(loc), Line(loc + kLimit + 1)}},
      {"at the lower limit", loc, {Line(loc), Line(loc - kLimit)}},
      {"past the lower limit", loc, {Line(loc), Line(loc - kLimit - 1)}},
      {"both limits", loc, {Line(loc + kLimit), Line(loc - kLimit), Line(loc)}},
      {"both limits, one past", loc, {Line(loc - kLimit), Line(loc + kLimit + 1), Line(loc)}},
      {"own end past", loc, {Line(loc + kLimit + 1)}},
      {"curve end at the limit", loc, {Line(loc), Curve(loc - kLimit)}},
      {"curve end past", loc, {Curve(loc), Curve(loc + kLimit + 1)}},
      {"within the plain reach", kReach - 1, {Line(kReach - 1), Line(kReach - 1 - kLimit)}},
      {"an end out of the plain reach", kReach - 2 * u, {Line(kReach - 2 * u), Line(kReach + 2 * u)}},
      {"the segment out of the plain reach", kReach, {Line(kReach - kLimit), Line(kReach)}},
      {"below the plain reach", -kReach + 1, {Line(-kReach), Line(-kReach + 1 + kLimit)}},
      {"an end wrapping far from the segment", -kReach + 1, {Line(-kReach + 1), Line(INT32_MAX)}},
      {"the segment wrapping far from the ends", INT32_MAX - 2 * u, {Line(-kReach + 1)}},
      {"wrapping over the top", INT32_MAX - 2 * u, {Line(INT32_MAX), Line(INT32_MIN + u)}},
      {"wrapping under the bottom", INT32_MIN + u, {Line(INT32_MIN), Line(INT32_MAX - 2 * u)}},
      {"wrapping too far", INT32_MAX - 2 * u, {Line(INT32_MAX), Line(INT32_MIN + 4 * u)}},
  };
  for (const bool vertical : {true, false}) {
    for (const CASE& c : cases) {
      const std::vector<AUTOHINTFLAREELEMENT> path = Walk(c.loc, c.ends, vertical);
      const std::string own = AutohintLibraryFlares(path, kLimit, true);
      EXPECT_FALSE(own.empty()) << c.what;
      EXPECT_EQ(AutohintLibraryFlares(path, kLimit, false), own) << c.what << (vertical ? " vertical" : " horizontal");
    }
    const std::vector<AUTOHINTFLAREELEMENT> path = RoundTheClose(loc, vertical);
    const std::string own = AutohintLibraryFlares(path, kLimit, true);
    EXPECT_EQ(AutohintLibraryFlares(path, kLimit, false), own) << "round the close";
  }
}

}  // namespace autohint_flare_walk_test
