// The hinter library's checks of each element's segments before it adds its
// extra hints (conflicts between a segment and the hint of the one before
// it, and segments carried back to the elements before), answered by this
// program in the module's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_extra_test {

using autohint_test_paths::Close;
using autohint_test_paths::Curve;
using autohint_test_paths::Line;
using autohint_test_paths::Move;

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

AUTOHINTEXTRASEGMENT Seg(int32_t loc, int32_t loc1, int32_t loc2, bool hinted = true) {
  return AUTOHINTEXTRASEGMENT{loc, loc1, loc2, hinted};
}
AUTOHINTEXTRAELEMENT At(AUTOHINTELEMENT e, std::vector<AUTOHINTEXTRASEGMENT> vertical = {},
                        std::vector<AUTOHINTEXTRASEGMENT> horizontal = {}, uint8_t flags = 0) {
  return AUTOHINTEXTRAELEMENT{e, std::move(vertical), std::move(horizontal), flags};
}

struct CASE {
  const char* what;
  std::vector<AUTOHINTEXTRAELEMENT> path;
};

// Each case is run through the module's own two functions and through
// ours, as AutoExtraHints calls them: every answer, every element's lists
// and flags must be the same. The conflict cases hold lists of one
// segment, a first segment with no hint, hints that keep clear of each
// other by the band margin or come within it (either way round, so for
// one flag or the other), a conflict at the second pair of three, on a
// move, a line, a curve and a closing element (each resolved its own way
// in the module's code), and lists checked again, with the same flag, once
// a conflict is resolved. The carrying cases hold elements before one with
// segments that end 100 units from it and one step past, in y for vertical
// lists and in x for horizontal ones, walks past a contour's move to its
// closing element (also where the element before the move has segments),
// walks stopped by segments already there, a list marked as a copy, and
// places whose difference wraps to 32 bits.
TEST(AutohintLibrary, ExtraSegmentsAreCheckedAsTheModuleChecksThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  // Debian's build, whose code is known, is checked so.
  if (autohint_test_paths::KnownHinterBuild()) {
    EXPECT_TRUE(AutohintLibraryChecksExtraSegmentsDirectly());
  }
  if (!AutohintLibraryChecksExtraSegmentsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  const std::vector<CASE> cases = {
      {"conflicts",
       {At(Move(0, 0), {Seg(0, 0, 10 * u), Seg(5 * u, 5 * u, 20 * u)}),
        At(Line(100 * u, 0), {Seg(0, 0, 10 * u)}, {Seg(100 * u, 100 * u, 120 * u), Seg(60 * u, 60 * u, 70 * u)}),
        At(Line(100 * u, 50 * u), {Seg(50 * u, 0, 10 * u, false), Seg(50 * u, 5 * u, 20 * u)},
           {Seg(100 * u, 120 * u, 100 * u), Seg(90 * u, 110 * u, 90 * u)}),
        At(Curve(120 * u, 60 * u, 120 * u, 90 * u, 100 * u, 100 * u),
           {Seg(60 * u, 0, 10 * u), Seg(80 * u, 40 * u, 50 * u), Seg(90 * u, 45 * u, 60 * u)},
           {Seg(110 * u, 100 * u, 110 * u), Seg(105 * u, 105 * u, 130 * u)}),
        At(Line(0, 100 * u), {Seg(100 * u, 0, 10 * u), Seg(100 * u, 12 * u, 20 * u)},
           {Seg(0, 0, 10 * u), Seg(0, 10 * u + 1, 20 * u)}),
        At(Close(), {Seg(0, 30 * u, 40 * u), Seg(0, 35 * u, 36 * u)},
           {Seg(0, 50 * u, 40 * u), Seg(0, 45 * u, 30 * u)})}},
      {"checked again",
       {At(Move(0, 0),
           {Seg(0, 10 * u, 12 * u), Seg(0, 11 * u, 11 * u), Seg(0, 20 * u, 30 * u), Seg(0, 25 * u, 40 * u)}),
        At(Line(100 * u, 0),
           {Seg(0, 10 * u, 12 * u), Seg(0, 11 * u, 11 * u), Seg(0, 20 * u, 30 * u), Seg(0, 25 * u, 40 * u)},
           {Seg(100 * u, 10 * u, 12 * u), Seg(100 * u, 11 * u, 11 * u), Seg(100 * u, 30 * u, 20 * u),
            Seg(100 * u, 40 * u, 25 * u)}),
        At(Curve(120 * u, 30 * u, 120 * u, 60 * u, 100 * u, 100 * u),
           {Seg(50 * u, 10 * u, 12 * u), Seg(50 * u, 11 * u, 11 * u), Seg(50 * u, 20 * u, 30 * u),
            Seg(50 * u, 25 * u, 40 * u)}),
        At(Line(0, 100 * u)), At(Close())}},
      {"carried",
       {At(Move(0, 0)), At(Line(100 * u, 0)), At(Line(100 * u, 50 * u), {}, {Seg(100 * u, 0, 10 * u)}),
        At(Line(100 * u, 100 * u), {Seg(100 * u, 0, 10 * u)}), At(Line(0, 200 * u)),
        At(Line(-1, 100 * u + 1), {}, {Seg(0, 0, 10 * u)}), At(Line(0, 100 * u), {Seg(100 * u, 0, 10 * u)}),
        At(Close(), {Seg(0, 0, 10 * u)}, {Seg(0, 0, 10 * u)}), At(Move(300 * u, 300 * u)),
        At(Curve(1, 2, 3, 4, 350 * u, 300 * u), {}, {}, 1), At(Line(400 * u, 250 * u)),
        At(Line(400 * u, 201 * u), {Seg(200 * u, 0, 10 * u)}, {Seg(400 * u, 0, 10 * u)}),
        At(Line(300 * u, 200 * u), {Seg(200 * u, 0, 10 * u)}, {Seg(300 * u, 0, 10 * u)}, 2), At(Close())}},
      {"round the move",
       {At(Move(0, 0), {Seg(0, 0, 10 * u)}, {Seg(0, 0, 10 * u)}), At(Line(10 * u, 10 * u)),
        At(Line(INT32_MAX, INT32_MAX)), At(Line(-1, -1), {Seg(0, 0, 10 * u)}, {Seg(0, 0, 10 * u)}),
        At(Line(20 * u, 20 * u)), At(Close()), At(Move(500 * u, 0), {Seg(0, 0, 10 * u)}), At(Line(600 * u, 0)),
        At(Line(600 * u, 100 * u), {}, {Seg(600 * u, 0, 10 * u)}), At(Line(500 * u, 100 * u)),
        At(Close(), {Seg(0, 0, 10 * u)}, {Seg(500 * u, 0, 10 * u)}), At(Move(900 * u, 0), {Seg(0, 0, 10 * u)}),
        At(Line(950 * u, 0)), At(Line(900 * u, 50 * u)), At(Close())}},
  };
  bool resolved = false, carried = false;
  for (const CASE& c : cases) {
    for (const int32_t margin : {0, 2 * u}) {
      SCOPED_TRACE(std::string(c.what) + " margin " + std::to_string(margin));
      const std::string own = AutohintLibraryExtraSegments(c.path, margin, true);
      const std::string ours = AutohintLibraryExtraSegments(c.path, margin, false);
      ASSERT_FALSE(own.empty());
      EXPECT_EQ(own, ours);
      // Some conflict is resolved (a list loses a segment), and some list
      // is carried both ways.
      resolved = resolved || own.find(", ") != std::string::npos;
      carried = carried || own.find(" 3; ") != std::string::npos;
    }
  }
  EXPECT_TRUE(resolved);
  EXPECT_TRUE(carried);
}

// The check for contours that start at the same point reports what the
// module's own reports, for each case: no move found again, the first
// found again (of two pairs, the pair whose first move comes first, as y
// negated, also where negating wraps), moves at the same x or y only, a
// path of no element, and paths of more moves than this program gathers.
TEST(AutohintLibrary, DuplicateContoursAreReportedAsTheModuleReportsThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  if (autohint_test_paths::KnownHinterBuild()) {
    EXPECT_TRUE(AutohintLibraryChecksDuplicatesDirectly());
  }
  if (!AutohintLibraryChecksDuplicatesDirectly()) GTEST_SKIP() << "no psautohint of known code";
  auto contours = [](const std::vector<std::pair<int32_t, int32_t>>& starts) {
    std::vector<AUTOHINTELEMENT> path;
    for (const auto& [x, y] : starts) {
      path.push_back(Move(x, y));
      path.push_back(Line(x + 10 * u, y));
      path.push_back(Close());
    }
    return path;
  };
  std::vector<std::pair<int32_t, int32_t>> many, manyLast;
  for (int32_t k = 0; k < 70; ++k) many.push_back({k * u, 5 * u});
  manyLast = many;
  manyLast.push_back({69 * u, 5 * u});
  many.push_back({3 * u, 5 * u});
  const std::vector<std::vector<AUTOHINTELEMENT>> cases = {
      contours({{0, 0}, {10 * u, 0}, {0, 10 * u}}),
      contours({{0, 0}, {300 * u, 0}, {0, 0}}),
      contours({{0, -50 * u}, {300 * u, -50 * u}, {600 * u, 7}, {300 * u, -50 * u}, {0, -50 * u}}),
      contours({{5, INT32_MIN}, {5, INT32_MIN}}),
      {Move(0, 0), Line(10, 0), Move(0, 0)},
      {Move(0, 0)},
      {},
      contours(many),
      contours(manyLast),
  };
  bool reported = false;
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    const std::string own = AutohintLibraryDuplicates(cases[k], true);
    EXPECT_EQ(AutohintLibraryDuplicates(cases[k], false), own);
    reported = reported || !own.empty();
  }
  EXPECT_TRUE(reported);
}

}  // namespace autohint_extra_test
