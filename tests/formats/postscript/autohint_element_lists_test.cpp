// The hinter library's work on each element's segment lists around its
// extra hints (the tests of both lists against the hints taken, and the
// unhinted segments taken out of the lists), answered by this program in
// the module's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint.h"
#include "formats/postscript/autohint_library.h"
#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace autohint_element_lists_test {

using autohint_test_paths::Close;
using autohint_test_paths::Curve;
using autohint_test_paths::Line;
using autohint_test_paths::Move;

constexpr int32_t u = 256;  // one unit in 24.8 fixed point
constexpr auto kHinted = AUTOHINTLISTENTRY::kHinted;
constexpr auto kUnhinted = AUTOHINTLISTENTRY::kUnhinted;
constexpr auto kNoSegment = AUTOHINTLISTENTRY::kNoSegment;
constexpr auto kNoLink = AUTOHINTLISTENTRY::kNoLink;

AUTOHINTLISTENTRY Seg(int32_t loc, int32_t loc1, int32_t loc2, AUTOHINTLISTENTRY::KIND kind = kHinted) {
  return AUTOHINTLISTENTRY{loc, loc1, loc2, kind};
}
AUTOHINTLISTENTRY Lacking(int32_t loc, AUTOHINTLISTENTRY::KIND kind) { return Seg(loc, 0, 10 * u, kind); }
AUTOHINTLISTSELEMENT At(AUTOHINTELEMENT e, std::vector<AUTOHINTLISTENTRY> vertical = {},
                        std::vector<AUTOHINTLISTENTRY> horizontal = {}) {
  return AUTOHINTLISTSELEMENT{e, std::move(vertical), std::move(horizontal), false};
}
AUTOHINTLISTSELEMENT Sharing(AUTOHINTELEMENT e) { return AUTOHINTLISTSELEMENT{e, {}, {}, true}; }

using HINTS = std::vector<std::pair<int32_t, int32_t>>;

// Each path is run, with each set of hints taken, through the module's own
// two functions and through ours: every list test's lists and answers, for
// each direction in use or not, and every element's lists once they are
// pruned, must be the same. The paths hold lists whose unhinted entries
// come first, last, one after another and between hinted ones, lists left
// with nothing, entries with no segment or no link, lists of one direction
// only, and lists shared with the elements after (as carried lists are),
// pruned again at each. The hints hold none, edges the same as a segment's
// hint, hints that conflict with a segment's and hints clear of them, and
// a list of 101 hints (which the module takes for a loop).
TEST(AutohintLibrary, ElementListsArePrunedAndTestedAsTheModuleDoes) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  // Debian's build, whose code is known, is pruned so.
  if (autohint_test_paths::KnownHinterBuild()) {
    EXPECT_TRUE(AutohintLibraryPrunesElementSegmentsDirectly());
  }
  if (!AutohintLibraryPrunesElementSegmentsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  const std::vector<std::pair<const char*, std::vector<AUTOHINTLISTSELEMENT>>> paths = {
      {"heads, middles and ends",
       {At(Move(0, 0),
           {Lacking(1, kUnhinted), Lacking(2, kUnhinted), Seg(3, 0, 10 * u), Lacking(4, kUnhinted),
            Seg(5, 5 * u, 20 * u), Lacking(6, kUnhinted)},
           {Seg(7, 100 * u, 120 * u), Lacking(8, kNoSegment), Lacking(9, kNoLink), Seg(10, 200 * u, 210 * u)}),
        At(Line(100 * u, 0), {Lacking(11, kUnhinted), Lacking(12, kNoLink)}, {Lacking(13, kNoSegment)}),
        At(Curve(120 * u, 30 * u, 120 * u, 60 * u, 100 * u, 100 * u), {Seg(14, 200 * u, 210 * u)}),
        At(Line(0, 100 * u), {}, {Lacking(15, kNoLink), Seg(16, 0, 10 * u), Lacking(17, kUnhinted)}),
        At(Close(), {Seg(18, 0, 10 * u), Seg(19, 200 * u, 210 * u)}, {Seg(20, 100 * u, 120 * u)})}},
      {"shared",
       {At(Move(0, 0), {Lacking(1, kUnhinted), Seg(2, 5 * u, 20 * u), Lacking(3, kUnhinted)}, {Lacking(4, kUnhinted)}),
        Sharing(Line(100 * u, 0)), Sharing(Line(100 * u, 50 * u)),
        At(Line(100 * u, 100 * u), {Seg(5, 0, 10 * u), Lacking(6, kNoSegment)},
           {Seg(7, 105 * u, 110 * u), Lacking(8, kUnhinted), Seg(9, 300 * u, 310 * u)}),
        Sharing(Line(0, 100 * u)), At(Close()), At(Move(300 * u, 300 * u), {Lacking(10, kUnhinted)}),
        Sharing(Line(400 * u, 300 * u)), At(Close())}},
  };
  HINTS many;
  for (int32_t k = 0; k < 101; ++k) many.emplace_back(1000 * u + k * 20 * u, 1010 * u + k * 20 * u);
  const std::vector<std::pair<const char*, HINTS>> hintSets = {
      {"none", {}},
      {"taken", {{0, 10 * u}, {100 * u, 120 * u}}},
      {"conflicting and clear", {{400 * u, 420 * u}, {8 * u, 30 * u}, {95 * u, 105 * u}}},
      {"loop", many},
  };
  std::string all;
  for (const auto& [what, path] : paths) {
    for (const auto& [hWhat, h] : hintSets) {
      for (const auto& [vWhat, v] : hintSets) {
        SCOPED_TRACE(std::string(what) + ", " + hWhat + " and " + vWhat);
        const HINTS hints[2] = {h, v};
        const std::string own = AutohintLibraryElementLists(path, hints, true);
        const std::string ours = AutohintLibraryElementLists(path, hints, false);
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(own, ours);
        all += own;
      }
    }
  }
  // Every answer is given somewhere.
  for (const char* answer : {" -1 ", " 0 ", " 1 "}) EXPECT_NE(all.find(answer), std::string::npos) << answer;
}

// AutoExtraHints' code replaced by this program's: its first walks
// (conflicts, carried segments, short elements) and the usual path of its
// main loop (lists tested, hints kept and added to); and GenHPts' and
// GenVPts' calls for each element's ends (none found for a move). With
// either the module's own, every outline glyph of NimbusSans, and outlines
// with elements a unit long (dropped as short), none (a point drawn twice),
// stems side by side that the hints of one contour take on the next,
// contours drawn over each other, contours left open (a move after a line
// or a curve), and paths that end with a move or start with no move (whose
// ends come with the module's messages), must be answered the same: the
// same hints and messages.
struct ROUTING {
  const char* what;
  bool (*on)();
  int (*hint)(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message, bool own);
};

TEST(AutohintLibrary, ExtraHintsAnswerAsTheModuleAddsThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  const ROUTING routings[] = {{"walks", AutohintLibraryWalksExtraHintsDirectly, AutohintLibraryHintWalked},
                              {"main loop", AutohintLibraryRunsExtraHintsDirectly, AutohintLibraryHintRun},
                              {"ends of elements", AutohintLibraryFindsGenEndsDirectly, AutohintLibraryHintGenEnds}};
  if (autohint_test_paths::KnownHinterBuild()) {
    for (const ROUTING& r : routings) EXPECT_TRUE(r.on()) << r.what;
  }
  std::unique_ptr<FONT> font(ReadType1File("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"));
  ASSERT_TRUE(font);
  CAutoHint hinter(1, font.get());
  hinter.SetMaster(0);
  const CAutoColor color(hinter.zones.data(), int(hinter.zones.size()), hinter.otherZones.data(),
                         int(hinter.otherZones.size()), hinter.hStems.data(), int(hinter.hStems.size()),
                         hinter.vStems.data(), int(hinter.vStems.size()), 1000, 0);
  std::vector<std::string> glyphs = {
      "sc\n100 0 rmt\n200 0 rdt\n0 1 rdt\n1 0 rdt\n0 699 rdt\n-201 0 rdt\ncp\ned\n",
      "sc\n100 0 rmt\n100 0 rdt\n0 0 rdt\n0 300 rdt\n1 1 rdt\n0 400 rdt\n-101 0 rdt\n0 -1 rdt\ncp\ned\n",
      "sc\n50 0 rmt\n300 0 rdt\n1 0 1 1 0 1 rct\n0 600 rdt\n-301 0 rdt\ncp\n120 100 rmt\n0 1 rdt\n60 0 "
      "rdt\n0 400 rdt\n-60 0 rdt\ncp\ned\n",
  };
  // Steps 11, 12 and 13 units long across a stem's edge and along it, in x
  // and in y, either side of the length below which an element is short.
  for (const int step : {11, 12, 13}) {
    const std::string d = std::to_string(step);
    glyphs.push_back("sc\n100 0 rmt\n200 0 rdt\n0 300 rdt\n" + d + " 0 rdt\n0 400 rdt\n-" + std::to_string(200 + step) +
                     " 0 rdt\ncp\ned\n");
    glyphs.push_back("sc\n100 0 rmt\n200 0 rdt\n0 " + d + " rdt\n-50 0 rdt\n0 400 rdt\n-150 0 rdt\ncp\ned\n");
    glyphs.push_back("sc\n100 0 rmt\n200 0 rdt\n0 300 rdt\n" + d + " " + d + " rdt\n0 300 rdt\n-" +
                     std::to_string(200 + step) + " 0 rdt\ncp\ned\n");
    glyphs.push_back("sc\n100 0 rmt\n300 0 rdt\n0 200 rdt\n-100 0 rdt\n0 " + d +
                     " rdt\n-100 0 rdt\n0 300 rdt\n-100 0 rdt\ncp\ned\n");
    glyphs.push_back("sc\n100 0 rmt\n300 0 rdt\n0 200 rdt\n-100 0 rdt\n-" + d +
                     " 3 rdt\n0 300 rdt\n-188 0 rdt\ncp\ned\n");
    glyphs.push_back("sc\n100 0 rmt\n300 0 rdt\n0 200 rdt\n-100 0 rdt\n" + d + " 0 " + d + " " + d + " 0 " + d +
                     " rct\n-100 0 rdt\n0 300 rdt\n-100 0 rdt\ncp\ned\n");
  }
  // Bars side by side (their stems' hints are taken on by the bars after
  // them), then the same bar drawn twice, one contour a step over the other.
  std::string bars = "sc\n";
  for (int k = 0; k < 8; ++k)
    bars +=
        std::to_string(50 + 110 * k) + " 0 rmt\n60 0 rdt\n0 " + std::to_string(300 + 40 * k) + " rdt\n-60 0 rdt\ncp\n";
  glyphs.push_back(bars + "ed\n");
  glyphs.push_back(
      "sc\n100 0 rmt\n80 0 rdt\n0 500 rdt\n-80 0 rdt\ncp\n104 4 rmt\n80 0 rdt\n0 500 rdt\n-80 0 "
      "rdt\ncp\ned\n");
  glyphs.push_back(
      "sc\n100 0 rmt\n300 0 rdt\n0 500 rdt\n400 0 rmt\n0 500 rdt\n100 0 100 -100 0 -500 rct\n200 0 "
      "rmt\n80 0 rdt\n0 300 rdt\ncp\ned\n");
  glyphs.push_back("sc\n100 0 rmt\n300 0 rdt\n0 500 rdt\n-300 0 rdt\ncp\n600 600 rmt\ned\n");
  glyphs.push_back("sc\n100 0 rdt\n0 500 rdt\n-100 0 rdt\ncp\n300 0 rmt\n80 0 rdt\n0 300 rdt\n-80 0 rdt\ncp\ned\n");
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (font->GetGlyph(i)->nodeCount) glyphs.push_back(HinterOutline(font->GetGlyph(i), 0).bez);
  ASSERT_GT(glyphs.size(), 500u);
  for (const ROUTING& r : routings) {
    SCOPED_TRACE(r.what);
    if (!r.on()) continue;
    for (const std::string& glyph : glyphs) {
      std::string want, got, wantMessage, gotMessage;
      const int own = r.hint(color.fontInfo, glyph, want, wantMessage, true);
      ASSERT_NE(own, -2);
      EXPECT_EQ(r.hint(color.fontInfo, glyph, got, gotMessage, false), own) << glyph;
      EXPECT_EQ(got, want) << glyph;
      EXPECT_EQ(gotMessage, wantMessage) << glyph;
    }
  }
}

}  // namespace autohint_element_lists_test
