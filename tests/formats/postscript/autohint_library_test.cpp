// The hinter library's own functions that this program answers in its place.
#include "formats/postscript/autohint_library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"

namespace {

constexpr int32_t kUnit = 256;  // one unit in 24.8 fixed point

using autohint_test_paths::Close;
using autohint_test_paths::Curve;
using autohint_test_paths::Line;
using autohint_test_paths::Move;

// The elements after and before each element of a path that are not tiny,
// with the points that leave and come into their ends, as the hinter's
// smooth and bend checks ask for them: the module's own walks and ours give
// the same for every element. The paths have tiny elements (ends within
// 0x1ff) at a contour's start and end, so that the walks pass its closing
// element and its move (back to the contour's start, on to its end);
// contours of tiny elements only, where the walks come round again (the
// module reports a possible loop); curves whose first control point is
// their start or whose second is their end (in x only, in y only, in both);
// an open path, and an open contour before a closed one; a path whose
// first contour has no move (its start is the
// path's start); a closing element after a move and after another closing.
TEST(AutohintLibrary, BendsAreFoundAsTheModuleFindsThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsEndPointsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  constexpr int32_t u = kUnit;
  const std::vector<std::vector<AUTOHINTELEMENT>> paths = {
      {Move(0, 0), Line(1, 0x1ff), Line(100 * u, 0), Curve(100 * u, 0, 150 * u, 50 * u, 150 * u, 100 * u),
       Curve(140 * u, 120 * u, 120 * u, 140 * u, 120 * u, 140 * u), Line(120 * u + 0x1ff, 140 * u - 0x1ff),
       Line(0x200, 0), Close()},
      {Move(10 * u, 10 * u), Line(10 * u + 2, 10 * u - 2), Curve(10 * u, 20 * u, 30 * u, 40 * u, 50 * u, 50 * u),
       Line(10 * u, 10 * u + 0x1ff), Close(), Move(200 * u, 0), Curve(200 * u, 7, 300 * u, 7, 300 * u, 8),
       Curve(300 * u, 8, 250 * u, 100 * u, 200 * u, 0), Close(), Move(-5 * u, -5 * u), Line(-5 * u, -5 * u),
       Line(-5 * u + 0x1ff, -5 * u), Close()},
      {Move(0, 0), Line(1, 1), Close(), Move(3 * u, 3 * u), Close(), Close(), Line(9 * u, 9 * u)},
      {Line(0, 0), Line(40 * u, 0), Curve(40 * u, 0, 40 * u, 40 * u, 0, 40 * u), Line(0x1ff, 0x1ff), Close(),
       Move(60 * u, 60 * u), Line(70 * u, 60 * u), Line(60 * u, 60 * u)},
      {Move(INT32_MIN, INT32_MAX), Line(INT32_MAX, INT32_MIN), Line(INT32_MAX - 0x1ff, INT32_MIN + 0x1ff),
       Curve(INT32_MAX - 0x1ff, 5, 6, INT32_MIN, 6, INT32_MIN), Close()},
      {Move(0, 0), Line(50 * u, 0), Move(100 * u, 0), Line(150 * u, 50 * u), Close()},
  };
  for (size_t k = 0; k < paths.size(); ++k) {
    const std::string own = AutohintLibraryBends(paths[k], true);
    EXPECT_FALSE(own.empty()) << "path " << k;
    EXPECT_EQ(AutohintLibraryBends(paths[k], false), own) << "path " << k;
  }
}

}  // namespace
