// The hinter library's weighting of how near a line is to horizontal or
// vertical, done by this program in place of the module's call.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace autohint_weighing_test {

// Lines from the origin whose extents, one over the other, put the quotient
// on each bound of the weighting's steps and a unit's fraction either side
// (extents of 255, 256 and 257 in 24.8 fixed point, and their doubles),
// through small, large and rounding extents.
std::vector<std::array<int32_t, 4>> Lines() {
  const int32_t extents[] = {1,   2,   3,    127,  255,  256,  257,   511,   512,      513,      767,
                             768, 769, 1023, 1024, 1025, 4096, 65535, 65536, 16777217, 33554431, INT32_MAX};
  std::vector<std::array<int32_t, 4>> lines;
  for (const int32_t dx : extents)
    for (const int32_t dy : extents) lines.push_back({0, 0, dx, dy});
  lines.push_back({0, 0, 0, 0});
  lines.push_back({0, 0, 256, 0});
  lines.push_back({0, 0, 0, 256});
  return lines;
}

// Each step of the weighting is met on its bound and on either side of it
// (thetas of 4, 2, 1, 1/2 and 1/4 make a line of equal extents sit on a
// bound), past the last bound (nothing), and where the weight saturates
// 24.8 fixed point: a negative theta (a large negative quotient), a theta
// of zero of either sign (infinite quotients) and not a number. The thetas
// in hexadecimal put a line of equal extents where a step done in double
// rounds to another 24.8 weight than in float.
TEST(AutohintLibrary, QuotientsAreWeighedInPlaceAsTheModuleWeighsThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsQuotientsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  EXPECT_TRUE(AutohintLibraryWeighsQuotientsInPlace());
  const std::vector<std::array<int32_t, 4>> lines = Lines();
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float thetas[] = {4.0f,          2.0f,           1.0f,           0.5f,  0.25f,   0.38f, 3.0f,  0.7f, 1e-6f,
                          0x1.74268p+4f, 0x1.92d5fap+1f, 0x1.02703ep+0f, -1.0f, -1e-30f, 0.0f,  -0.0f, inf,  nan};
  for (const float theta : thetas) {
    const std::string own = AutohintLibraryQuotients(lines, theta, true);
    ASSERT_FALSE(own.empty()) << "theta " << theta;
    EXPECT_EQ(AutohintLibraryQuotients(lines, theta, false), own) << "theta " << theta;
  }
}

// A turn from (x0, y0) through (x1, y1) to (x2, y2) bends as the module
// finds it: a right angle, straight on and straight back, exactly 45
// degrees (a half, kept), a cosine squared of 0.5001 (a half once rounded
// to thousandths) and 0.501, a line of no length (not a number, no bend),
// differences that wrap at the ends of the range, extents a float holds
// only roughly, one where the steps done in double would answer otherwise,
// a run of turns across the rounding's step at 0.5005, and a seeded spread
// of turns.
TEST(AutohintLibrary, BendsAreFoundSharpAsTheModuleFindsThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsQuotientsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  ASSERT_TRUE(AutohintLibraryFindsSharpBendsDirectly());
  constexpr int32_t u = 256;
  std::vector<std::array<int32_t, 6>> turns = {
      {0, 0, u, 0, u, u},
      {0, 0, u, 0, 2 * u, 0},
      {0, 0, u, 0, 0, 0},
      {0, 0, u, 0, 2 * u, u},
      {0, 0, u, 0, u + 10001, 9999},
      {0, 0, u, 0, u + 1001, 999},
      {0, 0, 0, 0, u, u},
      {5 * u, 5 * u, 5 * u, 5 * u, 5 * u, 5 * u},
      {INT32_MAX, 0, INT32_MIN, 0, INT32_MIN, 7 * u},
      {0, INT32_MIN, 3 * u, INT32_MAX, -u, 0},
      {INT32_MAX, 0, INT32_MIN + 5 * u, 5 * u, INT32_MIN + 6 * u, 5 * u},
      {16777217, 3, 33554433, 16777221, 50331651, 33554437},
      {0, 0, 25197, 55786, 25197 + 36596, 55786 + 13844},
  };
  // Turns whose cosine squared runs in steps of about a float's spacing
  // through 0.5005, where the rounding to thousandths goes up.
  constexpr int32_t rise = 1 << 24;
  const int32_t run = int32_t(std::lround(rise * std::sqrt(0.5005 / 0.4995)));
  for (int32_t d = -300; d <= 300; ++d) turns.push_back({0, 0, u, 0, u + run + d, rise});
  uint32_t seed = 2027;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int k = 0; k < 500; ++k) {
    std::array<int32_t, 6> t{};
    const int shift = int(next() >> 16) % 16;
    for (int32_t& v : t) v = int32_t(next() >> 8) >> shift;
    turns.push_back(t);
  }
  const std::string own = AutohintLibrarySharpBends(turns, true);
  ASSERT_EQ(own.size(), turns.size());
  EXPECT_EQ(own.substr(0, 8), "10011000");
  EXPECT_EQ(AutohintLibrarySharpBends(turns, false), own);
}

}  // namespace autohint_weighing_test
