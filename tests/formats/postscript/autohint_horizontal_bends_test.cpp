// The segments the hinter library makes about its paths' bends, at the ends
// of lines near horizontal, made by this program in place of the module's
// helpers.
#include <gtest/gtest.h>

#include "autohint_bend_contours.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_horizontal_bends_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

// The steps go straight and aslant either way, turn back in y or x, sit
// either side of the tangent bound (577/1000 against 578/1000) and have no
// length (the walks go on past a tiny element).
TEST(AutohintLibrary, BendSegmentsAreMadeAsTheModuleMakesThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsEndPointsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  ASSERT_TRUE(AutohintLibraryFindsHorizontalBendsDirectly());
  autohint_bend_contours::ExpectBendsAsTheModuleMakesThem(&AutohintLibraryHorizontalBends, {{3 * u, 0},
                                                                                            {-3 * u, 0},
                                                                                            {3 * u, u},
                                                                                            {3 * u, -u},
                                                                                            {-3 * u, u},
                                                                                            {-3 * u, -u},
                                                                                            {0, u},
                                                                                            {0, -u},
                                                                                            {u, 3 * u},
                                                                                            {u, -3 * u},
                                                                                            {-u, 3 * u},
                                                                                            {-u, -3 * u},
                                                                                            {577, 1000},
                                                                                            {578, 1000},
                                                                                            {-578, -1000},
                                                                                            {0, 0},
                                                                                            {2 * u, 2 * u},
                                                                                            {5 * u, -u}});
}

}  // namespace autohint_horizontal_bends_test
