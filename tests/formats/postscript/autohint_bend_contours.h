// The contours the tests of the hinter library's bend helpers (GenHPts'
// and GenVPts') ask both the module's code and this program's about.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_bend_contours {

using BendsFn = std::string (*)(const std::vector<AUTOHINTELEMENT>& path, const std::vector<AUTOHINTBENDLINE>& lines,
                                int32_t tan, int32_t length, bool own);

// For each point P and two `steps` from it to B and on to N, the contour
// P, B, N is asked about by both helpers of `bends`: the one for the
// element after the line P-B (its next element ends at N) and the one for
// the element before the line B-N (its previous element starts at P). From
// a P near the ends of the range the steps wrap. The bend tangents and
// lengths include none and a negative length.
inline void ExpectBendsAsTheModuleMakesThem(BendsFn bends, const std::vector<std::array<int32_t, 2>>& steps) {
  using autohint_test_paths::Close;
  using autohint_test_paths::Line;
  using autohint_test_paths::Move;
  constexpr int32_t u = 256;
  const int32_t starts[][2] = {{0, 0}, {INT32_MAX - u, INT32_MIN + u}, {INT32_MIN + 2, INT32_MAX - 1}};
  const int32_t settings[][2] = {{577, 2 * u}, {0, 0}, {1000, 3 * u + 3}, {300, -7}};
  for (const auto& p : starts)
    for (const auto& a : steps)
      for (const auto& b : steps) {
        const int32_t bx = int32_t(uint32_t(p[0]) + uint32_t(a[0])), by = int32_t(uint32_t(p[1]) + uint32_t(a[1]));
        const int32_t nx = int32_t(uint32_t(bx) + uint32_t(b[0])), ny = int32_t(uint32_t(by) + uint32_t(b[1]));
        const std::vector<AUTOHINTELEMENT> path = {Move(p[0], p[1]), Line(bx, by), Line(nx, ny), Line(p[0], p[1]),
                                                   Close()};
        const std::vector<AUTOHINTBENDLINE> lines = {{p[0], p[1], bx, by, 1, true}, {bx, by, nx, ny, 2, false}};
        for (const auto& bend : settings) {
          const std::string own = bends(path, lines, bend[0], bend[1], true);
          ASSERT_FALSE(own.empty());
          ASSERT_EQ(bends(path, lines, bend[0], bend[1], false), own)
              << "from " << p[0] << " " << p[1] << " by " << a[0] << " " << a[1] << " then " << b[0] << " " << b[1]
              << " tan " << bend[0] << " length " << bend[1];
        }
      }
}

}  // namespace autohint_bend_contours
