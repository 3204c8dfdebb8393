// The segments the hinter library makes about its paths' bends, at the ends
// of lines near vertical, made by this program in place of the module's
// helpers.
#include <gtest/gtest.h>

#include "autohint_bend_contours.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_vertical_bends_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

// The horizontal test's steps with x and y swapped: straight and aslant
// either way, turning back in x or y, either side of the tangent bound
// (577/1000 against 578/1000 of a rise in x) and of no length.
TEST(AutohintLibrary, VerticalBendSegmentsAreMadeAsTheModuleMakesThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsEndPointsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  ASSERT_TRUE(AutohintLibraryFindsVerticalBendsDirectly());
  autohint_bend_contours::ExpectBendsAsTheModuleMakesThem(&AutohintLibraryVerticalBends, {{0, 3 * u},
                                                                                          {0, -3 * u},
                                                                                          {u, 3 * u},
                                                                                          {-u, 3 * u},
                                                                                          {u, -3 * u},
                                                                                          {-u, -3 * u},
                                                                                          {u, 0},
                                                                                          {-u, 0},
                                                                                          {3 * u, u},
                                                                                          {-3 * u, u},
                                                                                          {3 * u, -u},
                                                                                          {-3 * u, -u},
                                                                                          {1000, 577},
                                                                                          {1000, 578},
                                                                                          {-1000, -578},
                                                                                          {0, 0},
                                                                                          {2 * u, 2 * u},
                                                                                          {-u, 5 * u}});
}

}  // namespace autohint_vertical_bends_test
