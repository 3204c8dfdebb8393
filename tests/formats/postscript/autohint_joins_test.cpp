// The hinter library's check of a glyph's joins, taken by this program in
// the module's place when no report hook is set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_joins_test {

using autohint_test_paths::Close;
using autohint_test_paths::Curve;
using autohint_test_paths::Line;
using autohint_test_paths::Move;

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

AUTOHINTJOINELEMENT E(const AUTOHINTELEMENT& e) { return AUTOHINTJOINELEMENT{e, false}; }
AUTOHINTJOINELEMENT Flex(const AUTOHINTELEMENT& e) { return AUTOHINTJOINELEMENT{e, true}; }

// Each path is checked by the module's own CheckSmooth and by ours, with and
// without a report hook, the glyph editable and not: the path left, the
// bend check's state and the reports must be the same. The paths hold a
// line and a curve of no length (deleted when the glyph is editable), a curve that starts and ends at one
// point but has controls elsewhere, curves whose controls lie on either
// side of their chord (flattened with the bend check) or on one side,
// tiny elements, flex elements (and a join whose next element is one),
// contours past the first, a spike (clipped, reported) and joins of
// small and large angles (which may need smoothing).
TEST(AutohintLibrary, JoinsAreCheckedAsTheModuleChecksThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  if (autohint_test_paths::KnownHinterBuild()) {
    EXPECT_TRUE(AutohintLibraryChecksJoinsDirectly());
  }
  if (!AutohintLibraryChecksJoinsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  struct CASE {
    std::vector<AUTOHINTJOINELEMENT> path;
    bool editable;  // also checked with the glyph editable (no curve of it is split)
    bool reports;   // it has joins that are reported
  };
  const std::vector<CASE> cases = {
      {{E(Move(0, 0)), E(Line(100 * u, 0)), E(Line(100 * u, 0)), E(Line(100 * u, 100 * u)),
        E(Curve(100 * u, 100 * u, 100 * u, 100 * u, 100 * u, 100 * u)),
        E(Curve(80 * u, 120 * u, 20 * u, 120 * u, 100 * u, 100 * u)), E(Line(0, 100 * u)), E(Close())},
       true,
       false},
      {{E(Move(0, 0)), E(Curve(30 * u, 60 * u, 70 * u, -60 * u, 100 * u, 0)),
        E(Curve(130 * u, 10 * u, 170 * u, 20 * u, 200 * u, 0)), E(Line(200 * u + 1, 1)), E(Line(200 * u, 300 * u)),
        E(Line(210 * u, 0)), E(Line(100 * u, 3 * u)), E(Close()), E(Move(500 * u, 0)), E(Line(600 * u, 0)),
        Flex(Curve(610 * u, 10 * u, 620 * u, 10 * u, 630 * u, 0)),
        Flex(Curve(640 * u, -10 * u, 650 * u, -10 * u, 660 * u, 0)), E(Line(660 * u, 200 * u)),
        E(Curve(600 * u, 210 * u, 560 * u, 190 * u, 500 * u, 200 * u)), E(Close())},
       false,
       true},
      {{E(Move(0, 0)), E(Line(100 * u, 0)), E(Line(101 * u, 40 * u)), E(Line(0, 0x1ff)), E(Close()),
        E(Move(300 * u, 300 * u)), E(Curve(300 * u, 300 * u, 400 * u, 400 * u, 400 * u, 400 * u)),
        E(Curve(420 * u, 300 * u, 380 * u, 310 * u, 300 * u, 300 * u)), E(Close())},
       true,
       false},
  };
  for (size_t k = 0; k < cases.size(); ++k)
    for (const bool editing : {false, true})
      for (const bool reported : {false, true}) {
        if (editing && !cases[k].editable) continue;
        const std::string own = AutohintLibraryJoins(cases[k].path, editing, true, reported);
        EXPECT_FALSE(own.empty()) << "path " << k;
        EXPECT_EQ(AutohintLibraryJoins(cases[k].path, editing, false, reported), own)
            << "path " << k << " editing " << editing << " reported " << reported;
        if (reported && cases[k].reports) {
          EXPECT_EQ(own.find("reports 0 "), std::string::npos) << own;
        }
      }
}

}  // namespace autohint_joins_test
