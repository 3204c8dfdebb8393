// The segments the hinter library makes about its paths' bends, at the ends
// of lines near vertical, made by this program in place of the module's
// helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_vertical_bends_test {

using autohint_test_paths::Close;
using autohint_test_paths::Line;
using autohint_test_paths::Move;

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

// For each point P and two steps from it to B and on to N, the contour
// P, B, N is asked about by both of GenVPts' helpers: the one for the
// element after the line P-B and the one for the element before the line
// B-N. The steps go straight and aslant either way, turn back in x or y,
// sit either side of the tangent bound (577/1000 against 578/1000 of a
// rise in x), have no length, and from a P near the ends of the range they
// wrap. The bend tangents and lengths include none and a negative length.
TEST(AutohintLibrary, VerticalBendSegmentsAreMadeAsTheModuleMakesThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsEndPointsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  ASSERT_TRUE(AutohintLibraryFindsVerticalBendsDirectly());
  const int32_t steps[][2] = {{0, 3 * u},  {0, -3 * u}, {u, 3 * u},    {-u, 3 * u}, {u, -3 * u},    {-u, -3 * u},
                              {u, 0},      {-u, 0},     {3 * u, u},    {-3 * u, u}, {3 * u, -u},    {-3 * u, -u},
                              {1000, 577}, {1000, 578}, {-1000, -578}, {0, 0},      {2 * u, 2 * u}, {-u, 5 * u}};
  const int32_t starts[][2] = {{0, 0}, {INT32_MAX - u, INT32_MIN + u}, {INT32_MIN + 2, INT32_MAX - 1}};
  const int32_t bends[][2] = {{577, 2 * u}, {0, 0}, {1000, 3 * u + 3}, {300, -7}};
  for (const auto& p : starts)
    for (const auto& a : steps)
      for (const auto& b : steps) {
        const int32_t bx = int32_t(uint32_t(p[0]) + uint32_t(a[0])), by = int32_t(uint32_t(p[1]) + uint32_t(a[1]));
        const int32_t nx = int32_t(uint32_t(bx) + uint32_t(b[0])), ny = int32_t(uint32_t(by) + uint32_t(b[1]));
        const std::vector<AUTOHINTELEMENT> path = {Move(p[0], p[1]), Line(bx, by), Line(nx, ny), Line(p[0], p[1]),
                                                   Close()};
        const std::vector<AUTOHINTBENDLINE> lines = {{p[0], p[1], bx, by, 1, true}, {bx, by, nx, ny, 2, false}};
        for (const auto& bend : bends) {
          const std::string own = AutohintLibraryVerticalBends(path, lines, bend[0], bend[1], true);
          ASSERT_FALSE(own.empty());
          ASSERT_EQ(AutohintLibraryVerticalBends(path, lines, bend[0], bend[1], false), own)
              << "from " << p[0] << " " << p[1] << " by " << a[0] << " " << a[1] << " then " << b[0] << " " << b[1]
              << " tan " << bend[0] << " length " << bend[1];
        }
      }
}

}  // namespace autohint_vertical_bends_test
