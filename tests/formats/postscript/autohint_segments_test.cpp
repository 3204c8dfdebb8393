// The hinter library's segments of a glyph's edges, made by this program in
// its place.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace autohint_segments_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

AUTOHINTELEMENT Move(int32_t x, int32_t y) { return AUTOHINTELEMENT{0, x, y, 0, 0}; }
AUTOHINTELEMENT Line(int32_t x, int32_t y) { return AUTOHINTELEMENT{1, x, y, 0, 0}; }
AUTOHINTELEMENT Close() { return AUTOHINTELEMENT{3, 0, 0, 0, 0}; }
AUTOHINTSEGMENT H(int32_t from, int32_t to, int32_t loc, int e1, int e2, int32_t type = 0) {
  return AUTOHINTSEGMENT{true, from, to, loc, e1, e2, type};
}
AUTOHINTSEGMENT V(int32_t from, int32_t to, int32_t loc, int e1, int e2, int32_t type = 0) {
  return AUTOHINTSEGMENT{false, from, to, loc, e1, e2, type};
}

// Segments made one after another leave the hinter's arena, its four lists
// and every element's links as the module's own code leaves them: either
// direction (so either list of each orientation), zero-length segments, a
// place before, between, equal to (it goes before) and after those in the
// list, extreme and negative places, no element, one or two, an element
// and the one before it (the segment is the earlier's), an element twice,
// closing elements (their contour's start, also where that is the path's
// start), kinds that do not fit in 16 bits; and with a report hook set,
// where the module's own code makes them with its messages.
TEST(AutohintLibrary, SegmentsAreMadeAsTheModuleMakesThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryAddsSegmentsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  const std::vector<AUTOHINTELEMENT> path = {Move(0, 0),           Line(100 * u, 0), Line(100 * u, 80 * u),
                                             Line(0, 80 * u),      Close(),          Move(20 * u, 20 * u),
                                             Line(60 * u, 20 * u), Close(),          Line(5, 5)};
  const std::vector<std::vector<AUTOHINTSEGMENT>> tables = {
      {H(0, 100 * u, 0, 0, 1), H(100 * u, 0, 80 * u, 2, 3, 1), H(5 * u, 9 * u, -7 * u, 1, -1, 2),
       H(9 * u, 5 * u, 80 * u, -1, 3), H(3 * u, 3 * u, 40 * u, 3, 2), H(1, 2, 80 * u, 1, 0, 0x12345),
       H(7, 7, INT32_MAX, -1, -1), H(-1, INT32_MIN, INT32_MIN, 2, 2, -1), H(4, 2, 80 * u + 1, 4, 3)},
      {V(0, 80 * u, 100 * u, 1, 2), V(80 * u, 0, 0, 3, 4), V(20 * u, 20 * u, 0, 4, 0, 3), V(10, -10, -5, 7, 6),
       V(50, 60, 100 * u, 6, 7), V(60, 50, 99 * u, -1, 4), V(60, 50, 99 * u, -1, 7), V(1, 2, 0, 8, -1),
       H(2, 1, 0, 4, 7), V(INT32_MIN, INT32_MAX, -1, 2, 1)},
      {V(3, 4, 5, -1, -1), H(3, 4, 5, -1, -1), V(3, 4, 5, 0, -1), H(4, 3, 5, 0, -1), V(4, 3, 5, 4, 4), H(4, 3, 4, 7, 7),
       H(4, 3, 6, 5, 8)},
  };
  for (size_t k = 0; k < tables.size(); ++k) {
    for (const bool reported : {false, true}) {
      const std::string own = AutohintLibrarySegments(path, tables[k], true, reported);
      ASSERT_FALSE(own.empty()) << "table " << k;
      EXPECT_EQ(AutohintLibrarySegments(path, tables[k], false, reported), own)
          << "table " << k << (reported ? ", reported" : "");
    }
  }
}

// How near a line is to horizontal and to vertical comes out as the
// module's own code weighs it, for each of a few thetas: either extent
// zero (or both), negative and fractional extents, differences that wrap
// at the ends of the range (one that stays negative when turned round),
// extents a float holds only roughly (past 2^24), and a spread of slopes
// and sizes that crosses each piece of the weighting and its saturation,
// where a float step done in double would round otherwise.
TEST(AutohintLibrary, LinesAreWeighedAsTheModuleWeighsThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsQuotientsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  std::vector<std::array<int32_t, 4>> lines = {
      {0, 0, 0, 0},
      {5 * u, 7 * u, 5 * u, -9 * u},
      {5 * u, 7 * u, -9 * u, 7 * u},
      {-50 * u, 10 * u, 20 * u, -7 * u},
      {1, 3, 0, 0},
      {0, 0, 3, 1},
      {INT32_MIN, 0, INT32_MAX, 5},
      {INT32_MIN, INT32_MIN, 0, 0},
      {0, 0, INT32_MIN, 7 * u},
      {INT32_MAX, INT32_MAX, -1, -1},
      {0, 0, 16777217, 33554433},
      {0, 0, 33554431, 3},
  };
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int k = 0; k < 400; ++k) {
    const int shift = int(next() >> 16) % 24;
    const auto dx = int32_t((next() >> 8) & 0xffff) >> (shift / 2);
    const auto dy = int32_t((next() >> 8) & 0xffff) >> (shift % 12);
    lines.push_back({int32_t(next() >> 20), int32_t(next() >> 20), 0, 0});
    lines.back()[2] = lines.back()[0] + ((k & 1) ? dx : -dx);
    lines.back()[3] = lines.back()[1] + ((k & 2) ? dy : -dy);
  }
  for (const float theta : {0.38f, 1.0f, 0.1f, 3.7f}) {
    const std::string own = AutohintLibraryQuotients(lines, theta, true);
    ASSERT_FALSE(own.empty()) << "theta " << theta;
    EXPECT_EQ(AutohintLibraryQuotients(lines, theta, false), own) << "theta " << theta;
  }
}

}  // namespace autohint_segments_test
