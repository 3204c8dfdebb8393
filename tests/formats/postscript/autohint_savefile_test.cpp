// The hinter's writing of its answer's text, done by this program's writer
// for the paths it has the form of.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/postscript/autohint.h"
#include "formats/postscript/autohint_library.h"
#include "model/glyph/glyph.h"
#include "support/outline_text.h"

namespace autohint_savefile_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

AUTOHINTSAVEDELEMENT Move(int32_t x, int32_t y, int16_t set = 0) { return {{0, x, y, 0, 0}, false, set}; }
AUTOHINTSAVEDELEMENT Line(int32_t x, int32_t y, int16_t set = 0) { return {{1, x, y, 0, 0}, false, set}; }
AUTOHINTSAVEDELEMENT Curve(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int16_t set = 0,
                           bool flex = false) {
  return {{2, 0, 0, x3, y3, x1, y1, x2, y2}, flex, set};
}
AUTOHINTSAVEDELEMENT Close(int16_t set = 0) { return {{3, 0, 0, 0, 0}, false, set}; }
AUTOHINTSTEM Stem(char kind, int32_t a, int32_t b, int16_t e0, int16_t e1) {
  const bool upright = kind == 'y' || kind == 'm';
  return AUTOHINTSTEM{kind, upright ? a : 0, upright ? 0 : a, upright ? b : 0, upright ? 0 : b, {e0, e1}};
}

struct CASE {
  const char* what;
  std::vector<AUTOHINTSAVEDELEMENT> path;
  std::vector<std::vector<AUTOHINTSTEM>> sets;
};

// Each path is written by the module's own SaveFile and by ours, rounding
// and not, into a buffer that must grow at nearly every piece and into one
// of room enough; the text, the error that ends it (if any), the current
// point and flags it leaves, the last hint set written, the elements'
// counts and the stems' written marks must be the same. The paths hold
// every kind of element, with points of each sign, of four and five
// digits and more, at the ends of the range, and fractions (each place
// alone, so that one fraction sends a whole element the slow way); an
// empty path and a one-element path (whose hint sets are not written);
// hint sets at the first element and later, one the same as the last
// written (not written again), a stem of another kind and an empty hint
// set (each the module's error, which must leave nothing unfreed); and a
// flex and an element of another kind, which go to the module's code.
TEST(AutohintLibrary, AnswersAreSavedAsTheModuleSavesThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  // The module whose reader is routed (its code is known) is written so.
  if (AutohintLibraryReadsGlyphsDirectly()) {
    EXPECT_TRUE(AutohintLibrarySavesTextsDirectly());
  }
  if (!AutohintLibrarySavesTextsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  const std::vector<AUTOHINTSTEM> a = {Stem('y', 10 * u, 90 * u, 1, 2), Stem('b', -20 * u, 50 * u, 0, -1),
                                       Stem('v', 5 * u, 7 * u, 3, 4), Stem('m', 700 * u, 9 * u, -1, 2)};
  const std::vector<AUTOHINTSTEM> b = {Stem('b', 0, 30 * u, 2, 3)};
  const std::vector<CASE> cases = {
      {"empty", {}, {b}},
      {"one move", {Move(5 * u, 6 * u, 1)}, {a, b}},
      {"contour", {Move(0, 0), Line(100 * u, 0), Curve(100 * u, 50 * u, 50 * u, 100 * u, 0, 100 * u), Close()}, {b}},
      {"signs and digits",
       {Move(-3 * u, 4 * u), Line(9999 * u, -9999 * u), Line(10000 * u, -10000 * u), Line(-123456 * u, 1234567 * u),
        Curve(8388607 * u, -8388608 * u, INT32_MAX, INT32_MIN, -1, 1), Close(), Move(7 * u, -7 * u), Close()},
       {b}},
      {"fractions",
       {Move(u / 2, 0), Line(0, u + 1), Line(-u / 2, -u - 128), Curve(1, 0, 0, 0, 0, 0), Curve(0, 0, 0, 0, 0, 255),
        Curve(0, 0, 0, -129, 0, 0), Line(127, 128), Close()},
       {b}},
      {"hint sets",
       {Move(0, 0), Line(10 * u, 0, 1), Line(10 * u, 10 * u, 2), Curve(5 * u, 5 * u, 1, 1, 0, 0, 1), Close(2),
        Move(1, 2, 1), Close()},
       {a, b, b}},
      {"first set at the start", {Move(0, 0, 1), Line(u, u), Close(1)}, {b, a}},
      {"stem of another kind", {Move(0, 0), Line(u, u, 1), Close()}, {b, {Stem('x', 0, u, 0, 1)}}},
      {"flex",
       {Move(0, 0), Curve(1 * u, 2 * u, 3 * u, 4 * u, 5 * u, 6 * u, 0, true),
        Curve(7 * u, 6 * u, 9 * u, 4 * u, 11 * u, 2 * u, 0, true), Curve(u, u, u, u, u, u, 0, true), Close()},
       {b}},
      {"element of another kind", {Move(0, 0), {{7, u, u, 0, 0}, false, 0}, Close()}, {b}},
      {"empty first hint set", {Move(0, 0), Line(u, u), Close()}, {{}}},
      {"empty later hint set", {Move(0, 0), Line(u, u, 1), Close()}, {b, {}}},
  };
  for (const CASE& c : cases) {
    for (const bool round : {false, true}) {
      for (const size_t room : {size_t(8), size_t(4096)}) {
        const std::string own = AutohintLibrarySavedText(c.path, c.sets, round, room, true);
        ASSERT_FALSE(own.empty()) << c.what;
        EXPECT_EQ(AutohintLibrarySavedText(c.path, c.sets, round, room, false), own)
            << c.what << (round ? " rounded" : "") << " room " << room;
      }
    }
  }
}

// The stems our writer keeps with the text it wrote are those reading the
// text finds: a glyph given the text takes the same stems, in the same
// order, and the same replacement table as one given the text with a space
// after it (which is read). Hint sets that change, one the same as the last
// written (not written again), an empty one (the last too), one at the path's start, and a
// path of one element; the stems are kept only where every line is of kind
// b or y with whole numbers (not a counter's stem, nor a fraction).
TEST(AutohintLibrary, AnAnswerKeepsTheStemsItsTextGives) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  if (!AutohintLibrarySavesTextsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  const std::vector<AUTOHINTSTEM> b = {Stem('b', 10 * u, 30 * u, 1, 2)};
  const std::vector<AUTOHINTSTEM> a = {Stem('y', 5 * u, 95 * u, 1, 2), Stem('b', -20 * u, 50 * u, 0, 3),
                                       Stem('y', 300 * u, 340 * u, 2, 4), Stem('b', 10 * u, 30 * u, 4, 5)};
  const std::vector<AUTOHINTSTEM> turned = {Stem('b', 40 * u, 10 * u, 1, 2), Stem('y', 5 * u, 95 * u, 1, 2)};
  const std::vector<AUTOHINTSTEM> counter = {Stem('m', 5 * u, 95 * u, 1, 2), Stem('y', 7 * u, 90 * u, 1, 2)};
  const std::vector<AUTOHINTSTEM> fraction = {Stem('b', 10 * u + u / 2, 30 * u, 1, 2)};
  const std::vector<AUTOHINTSAVEDELEMENT> changing = {Move(0, 0),
                                                      Line(100 * u, 0, 1),
                                                      Line(100 * u, 100 * u, 2),
                                                      Line(50 * u, 150 * u, 3),
                                                      Line(0, 100 * u, 1),
                                                      Line(-50 * u, 50 * u, 4),
                                                      Close()};
  const struct {
    const char* what;
    std::vector<AUTOHINTSAVEDELEMENT> path;
    std::vector<std::vector<AUTOHINTSTEM>> sets;
    bool kept;
  } cases[] = {
      {"changing sets", changing, {b, a, a, {}, turned}, true},
      {"first set at the start", {Move(0, 0, 1), Line(u, u), Line(2 * u, 0, 2), Close(1)}, {b, a, turned}, true},
      {"one element", {Move(5 * u, 6 * u, 1)}, {a, b}, true},
      {"empty last set", {Move(0, 0), Line(u, u, 1), Line(2 * u, 0, 2), Close()}, {b, a, {}}, true},
      {"counter stem", changing, {b, a, counter, {}, turned}, false},
      {"fraction", changing, {fraction, a, a, {}, turned}, false},
  };
  CAutoColor color(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0);
  auto hintsOf = [](const GLYPH& g) {
    std::string text;
    for (int kind : {1, 2}) {
      for (int i = 0; i < g.hints->HintCount(kind); ++i)
        text += std::to_string(g.hints->Hint(kind, i)->position) + "," + std::to_string(g.hints->Hint(kind, i)->width) +
                " ";
      text += "| ";
    }
    for (int i = 0; i < g.hints->replace.count; ++i)
      text +=
          std::to_string(g.hints->replace.data[i].type) + "." + std::to_string(g.hints->replace.data[i].index) + " ";
    return text;
  };
  for (const auto& c : cases) {
    const std::string dump = AutohintLibrarySavedText(c.path, c.sets, true, 4096, false);
    const size_t end = dump.find("\n| ");
    ASSERT_TRUE(dump.rfind("rc 0\n", 0) == 0 && end != std::string::npos) << c.what << dump;
    const std::string text = dump.substr(5, end + 1 - 5);
    EXPECT_EQ(AutohintLibraryAnswerStems(text) != nullptr, c.kept) << c.what;
    const std::string spaced = text + " ";
    EXPECT_EQ(AutohintLibraryAnswerStems(spaced), nullptr) << c.what;
    std::unique_ptr<GLYPH> taken(GlyphFromText("M 0 0 L 100 0 L 100 100 L 50 150 L 0 100 L -50 50")),
        read(GlyphFromText("M 0 0 L 100 0 L 100 100 L 50 150 L 0 100 L -50 50"));
    const AUTOHINTOUTLINE outline = HinterOutline(taken.get(), 0);
    color.ApplyAnswer(taken.get(), outline, text);
    color.ApplyAnswer(read.get(), outline, spaced);
    ASSERT_TRUE(taken->hints && read->hints) << c.what;
    EXPECT_EQ(hintsOf(*taken), hintsOf(*read)) << c.what << "\n" << text;
  }
  // A text whose writing an error ends keeps nothing, and the one before
  // it is no longer known either.
  const std::string dump = AutohintLibrarySavedText(cases[0].path, cases[0].sets, true, 4096, false);
  const std::string last = dump.substr(5, dump.find("\n| ") + 1 - 5);
  ASSERT_NE(AutohintLibraryAnswerStems(last), nullptr);
  EXPECT_EQ(AutohintLibrarySavedText({Move(0, 0), Line(u, u, 1), Line(2 * u, 0, 2), Close()},
                                     {b, a, {Stem('x', 0, u, 0, 1)}}, true, 4096, false)
                .rfind("rc 0", 0),
            std::string::npos);
  EXPECT_EQ(AutohintLibraryAnswerStems(last), nullptr);
}

}  // namespace autohint_savefile_test
