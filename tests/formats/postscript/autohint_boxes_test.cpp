// The hinter library's flattening of curves into its boxes, which this
// program does in its place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace {

using autohint_test_paths::Close;
using autohint_test_paths::Curve;
using autohint_test_paths::Line;
using autohint_test_paths::Move;

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

// A point, as a curve all of whose points are the same.
AUTOHINTCURVE At(int32_t x, int32_t y) { return AUTOHINTCURVE{x, y, x, y, x, y, x, y}; }

// The boxes that the module's flattener and ours give, curve by curve, with
// the curve that first reached each side, from an empty box. Each row is a
// run of curves into one box:
// - monotone curves, where the end alone widens the box, and curves whose
//   control points go past their ends (an arch, an S, a loop, a cusp);
// - straight curves (the control points at the ends, or on the line), and
//   ones with only one control point at its end;
// - small curves (under 256 units each way, flattened on a stack of halves),
//   tiny ones (a few 1/256ths), ones just over 256 units (halved first),
//   ones of thousands of units (halved to the limit), ones 0xffff and 0x10000
//   wide (the widest flattened on the stack, and the narrowest halved);
// - control points one unit and just over one unit past their ends' box
//   (the least that makes the flattener halve a small curve again);
// - curves inside the box already and curves that reach one side only;
// - coordinates at the edge of the range this program flattens (2^27), and
//   past it, where the module's own flattener is used. (Near INT32_MIN and
//   INT32_MAX, where its sums wrap, the module's flattener ran for minutes.)
TEST(AutohintLibrary, BoxesAreWidenedAsTheModuleWidensThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsBoxesDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  constexpr int32_t m = 1 << 27;
  const std::vector<std::vector<AUTOHINTCURVE>> runs = {
      {At(0, 0),
       {0, 0, 50 * u, 0, 100 * u, 50 * u, 100 * u, 100 * u},
       {100 * u, 100 * u, 100 * u, 150 * u, 50 * u, 200 * u, 0, 200 * u}},
      {{0, 0, 30 * u, 90 * u, 70 * u, 90 * u, 100 * u, 0},
       {0, 0, 100 * u, 80 * u, -20 * u, 80 * u, 80 * u, 0},
       {0, 0, 120 * u, 60 * u, -20 * u, 60 * u, 100 * u, 0},
       {0, 0, 90 * u, 90 * u, 0, 90 * u, 90 * u, 0},
       {10 * u, 10 * u, 90 * u, 90 * u, 90 * u, 10 * u, 10 * u, 90 * u}},
      {{0, 0, 0, 0, 80 * u, 40 * u, 80 * u, 40 * u},
       {0, 0, 20 * u, 10 * u, 60 * u, 30 * u, 80 * u, 40 * u},
       {0, 0, 0, 0, 50 * u, 90 * u, 80 * u, 40 * u},
       {0, 0, 30 * u, 70 * u, 80 * u, 40 * u, 80 * u, 40 * u},
       {5, 5, 5, 5, 5, 5, 5, 5}},
      {{0, 0, 3, 7, 9, 1, 4, 4},
       {1, 1, 2, -1, -1, 2, 1, 1},
       {0, 0, 255, 255, 0, 255, 255, 0},
       {0, 0, 40 * u, 255 * u, 215 * u, 255 * u, 255 * u, 0},
       {0, 0, 40 * u, 256 * u, 216 * u, 256 * u, 256 * u, 0},
       {0, 0, 41 * u, 257 * u, 217 * u, 257 * u, 257 * u, 0}},
      {{0, 0, 0x1000, 60000, 0x3000, 20000, 0xffff, 0},
       {0, 0, 0x1000, 60000, 0x3000, 20000, 0x10000, 0},
       {0, 0, -256, 100, 5 * u, 50, 10 * u, 0},
       {0, 0, -257, 100, 5 * u, 50, 10 * u, 0}},
      {{-3000 * u, 0, -3000 * u, 4000 * u, 3000 * u, -4000 * u, 3000 * u, 0},
       {0, -2000 * u, 5000 * u, 9000 * u, -5000 * u, 9000 * u, 0, -2000 * u},
       {-1000 * u, -1000 * u, 500 * u, 700 * u, -500 * u, 700 * u, 1000 * u, -1000 * u}},
      {At(-100 * u, -100 * u),
       At(100 * u, 100 * u),
       {-50 * u, 0, 0, 80 * u, 50 * u, 80 * u, 60 * u, 0},
       {-50 * u, 0, 0, 120 * u, 50 * u, 120 * u, 60 * u, 0},
       {0, 0, -120 * u, 20 * u, -120 * u, 30 * u, 0, 50 * u},
       {90 * u, 90 * u, 90 * u, 95 * u, 95 * u, 90 * u, 99 * u, 99 * u}},
      {{m - 1, 0, m - 1, m - 1, -m, m - 1, -m, 0},
       {-m, -m, m - 1, -m, m - 1, 0, -m, m - 1},
       {m, 0, m, m, -m, m, -m, 0},
       {0, 0, m, 0, m, m, 0, m}},
  };
  for (size_t k = 0; k < runs.size(); ++k) {
    const std::string own = AutohintLibraryFlattened(runs[k], true, true);
    EXPECT_FALSE(own.empty()) << "run " << k;
    EXPECT_EQ(AutohintLibraryFlattened(runs[k], true, false), own) << "run " << k;
  }
}

// Curves at many scales and of every shape, from a fixed seed: boxes that
// the module's flattener and ours give the same.
TEST(AutohintLibrary, BoxesOfManyCurvesAreTheModules) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsBoxesDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  uint64_t seed = 0x9e3779b97f4a7c15u;
  auto next = [&seed](int32_t span) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return int32_t(int64_t(seed >> 33) % (2 * int64_t(span) + 1) - span);
  };
  for (const int32_t span : {8, 200, 4 * u, 120 * u, 256 * u, 300 * u, 3000 * u, 1 << 26}) {
    std::vector<AUTOHINTCURVE> curves;
    for (int n = 0; n < 300; ++n) {
      AUTOHINTCURVE c{next(span), next(span), next(span), next(span), next(span), next(span), next(span), next(span)};
      if (n % 3 == 0) c.x1 = c.x0, c.y1 = c.y0;  // a control point at the start
      if (n % 5 == 0) c.x2 = c.x3;               // or level with the end
      curves.push_back(c);
    }
    const std::string own = AutohintLibraryFlattened(curves, true, true);
    EXPECT_FALSE(own.empty()) << "span " << span;
    EXPECT_EQ(AutohintLibraryFlattened(curves, true, false), own) << "span " << span;
  }
}

// Points for a function of the module's other than its box's are given by
// the module's own flattener, in its order, through FltnCurve's entry.
TEST(AutohintLibrary, OtherFlatteningsAreTheModules) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsBoxesDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  const std::vector<AUTOHINTCURVE> curves = {{0, 0, 30 * u, 90 * u, 70 * u, 90 * u, 100 * u, 0},
                                             {0, 0, 0, 0, 8 * u, 4 * u, 8 * u, 4 * u},
                                             {-3000 * u, 0, -3000 * u, 4000 * u, 3000 * u, -4000 * u, 3000 * u, 0}};
  const std::string own = AutohintLibraryFlattened(curves, false, true);
  EXPECT_NE(own.find("6 256: "), std::string::npos) << own;
  EXPECT_EQ(AutohintLibraryFlattened(curves, false, false), own);
}

// The boxes of contours, from each element of a path taken as a contour's
// start (a closing element or a line goes back to the contour's move, or to
// the path's start), as the module's FindSubpathBBox and ours leave them:
// curves that reach past their ends and ones that do not, points that reach
// a side again (the first element to reach it is kept), an open path (the
// box ends at the path's end), a curve first in a contour (it starts at the
// origin), a contour beyond the box the module starts from (so no side is
// reached, and the elements kept from before stay), and curves beyond the
// range this program flattens.
TEST(AutohintLibrary, ContourBoxesAreTheModules) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryFindsBoxesDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  constexpr int32_t m = 1 << 27;
  const std::vector<std::vector<AUTOHINTELEMENT>> paths = {
      {Move(10 * u, 10 * u), Line(100 * u, 10 * u), Curve(130 * u, 10 * u, 130 * u, 60 * u, 100 * u, 60 * u),
       Curve(60 * u, 90 * u, 20 * u, -30 * u, 10 * u, 10 * u), Close(), Move(100 * u, 10 * u), Line(100 * u, 10 * u),
       Curve(300 * u, 0, -100 * u, 0, 100 * u + 77, 10 * u - 77), Close(), Line(5 * u, 5 * u)},
      {Curve(10 * u, 20 * u, 30 * u, 40 * u, -5 * u, 50 * u), Line(-5 * u, -9 * u), Close(), Move(0, 0),
       Curve(m, 0, m, m, 0, m), Line(-m, 0), Close()},
      {Move(0, 0), Line(0, 0), Curve(0, 0, 0, 0, 0, 0), Line(0x7f, -0x80), Line(0x80, -0x81)},
      {Curve(-10 * u, -10 * u, 20 * u, 20 * u, 30 * u, 30 * u), Line(30 * u, 0), Close(), Move(20000 * u, 20000 * u),
       Line(20001 * u, 20002 * u), Close()},
  };
  for (size_t k = 0; k < paths.size(); ++k) {
    const std::string own = AutohintLibrarySubpathBoxes(paths[k], true);
    EXPECT_FALSE(own.empty()) << "path " << k;
    EXPECT_EQ(AutohintLibrarySubpathBoxes(paths[k], false), own) << "path " << k;
  }
}

}  // namespace
