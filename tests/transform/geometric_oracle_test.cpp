// The geometric and metrics actions over every glyph of two URW Type 1
// fonts read through our own import, against fontTools: its Type 1 reader
// and TransformPen give the transformed points, BoundsPen the boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "support/test_files.h"
#include "support/transform_oracle.h"
#include "transform/action_kinds.h"

namespace {

const char* const kFolder = "/usr/share/fonts/type1/urw-base35/";

// Gives one transformation twice, as the action's parameter text and as the four matrix numbers
// for the oracle, so a change to one needs the same change to the other. A tolerance of 0 asks for
// equal point sets; the two cases with 1 compare through Near instead.
struct GEOMCASE {
  int kind;
  const char* text;  // the action's parameters
  const char* matrix;
  bool centre;
  char rounding;
  int tolerance;
};

const double kCos30 = std::cos(M_PI / 6), kSin30 = std::sin(M_PI / 6);

void CheckFont(const std::string& font) {
  const std::string path = std::string(kFolder) + font + ".t1";
  char rotate[96], rotateCw[96];
  // Seventeen significant digits carry a double through text unchanged, so both sides work with
  // the same cosine and sine. The clockwise matrix differs only in the signs of the two sine
  // terms: (100, 0) goes to about (86.6, 50) with this one and to (86.6, -50) with the other.
  std::snprintf(rotate, sizeof rotate, "%.17g,%.17g,%.17g,%.17g", kCos30, kSin30, -kSin30, kCos30);
  std::snprintf(rotateCw, sizeof rotateCw, "%.17g,%.17g,%.17g,%.17g", kCos30, -kSin30, kSin30, kCos30);
  char slant[64];
  std::snprintf(slant, sizeof slant, "1,0,%.17g,1", std::tan(12 * M_PI / 180));
  const GEOMCASE cases[] = {
      {akScale, "0.8 1.2 0 0 0", "0.8,0,0,1.2", false, 'r', 0},
      {akRotate, "30 0 0 0 0", rotate, false, 'r', 0},
      {akRotate, "30 1 0 0 0", rotateCw, false, 'r', 0},
      {akSlant, "12 0 0", slant, false, 't', 0},
      {akMirror, "1 0 0", "-1,0,0,1", true, 'r', 0},
      {akMirror, "0 1 0", "1,0,0,-1", true, 'r', 0},
      {akScale, "0.8 0.8 0 1 0", "0.8,0,0,0.8", true, 'r', 1},
      {akRotate, "30 0 1 0 0", rotate, true, 'r', 1},
  };
  std::vector<std::string> args = {"/usr/bin/python3", "-c", kTransformOracle, path};
  // An argument reads like "0.8,0,0,1.2:0:r". Its position is the case number under which its
  // results are looked up below, so the order of cases ties the two sides together.
  for (const GEOMCASE& c : cases)
    args.push_back(std::string(c.matrix) + ":" + (c.centre ? "1" : "0") + ":" + c.rounding);
  const std::string out = RunCapture(args);
  ASSERT_FALSE(out.empty()) << "fontTools did not run";
  const std::map<std::pair<int, std::string>, PointSet> expected = ParseTransformOracle(out);

  OPENFONTLIST list;
  list.interactive = 0;
  int index = -1;
  ASSERT_EQ(list.OpenFont(path.c_str(), &index, -1), 0) << path;
  FONT* f = list.GetFont(list.Count() - 1);
  ASSERT_NE(f, nullptr);
  for (size_t k = 0; k < std::size(cases); ++k) {
    std::unique_ptr<ACTION_BASE> action(ACTION_BASE::Create(cases[k].kind, nullptr));
    action->ParseParameters(cases[k].text);
    int compared = 0, differing = 0;
    std::string first;
    for (int i = 0; i < f->GlyphCount(); ++i) {
      const GLYPH* g = f->GetGlyph(i);
      // Glyphs built from components are left out, and a glyph without a name has no key for the
      // lookup.
      if (!g || !g->name || (g->components && g->components->count)) continue;
      auto it = expected.find({int(k), g->name});
      if (it == expected.end()) continue;
      // Every case starts from the imported outline. Without the copy the second case would
      // transform points that the first had already scaled.
      GLYPH copy(*g);
      ASSERT_EQ(action->Apply(&copy, nullptr, -1), 1);
      const PointSet got = GlyphPoints(copy);
      ++compared;
      const bool same = cases[k].tolerance == 0
                            ? got == it->second
                            : Near(got, it->second, cases[k].tolerance) && Near(it->second, got, cases[k].tolerance);
      // The count goes up only for a glyph that differs, because && stops before it otherwise; the
      // name is kept while the count is still 0.
      if (!same && differing++ == 0) first = g->name;
    }
    // Glyphs the oracle does not know are skipped silently, so this bound keeps the test from
    // passing with next to nothing compared.
    EXPECT_GT(compared, 800) << font << " case " << k;
    EXPECT_EQ(differing, 0) << font << " case " << k << " (" << cases[k].text << "), first: " << first;
  }
}

}  // namespace

TEST(GeometricActions, MatchFontToolsOverNimbusSans) { CheckFont("NimbusSans-Regular"); }
TEST(GeometricActions, MatchFontToolsOverNimbusRomanItalic) { CheckFont("NimbusRoman-Italic"); }

// WIDTH and BEARING place every glyph by fontTools' bounds (exact, rounded
// outwards): the new left edge and advance follow from its width alone.
TEST(MetricsActions, PlaceGlyphsByFontToolsBounds) {
  const std::string path = std::string(kFolder) + "NimbusSans-Regular.t1";
  const std::string out = RunCapture({"/usr/bin/python3", "-c", R"(
import math, sys
from fontTools.t1Lib import T1Font
from fontTools.pens.boundsPen import BoundsPen
t = T1Font(sys.argv[1]); t.parse(); gs = t.getGlyphSet()
for name in gs.keys():
    p = BoundsPen(gs); gs[name].draw(p)
    if p.bounds: print(name, math.floor(p.bounds[0]), math.ceil(p.bounds[2]))
)",
                                      path});
  ASSERT_FALSE(out.empty());
  std::map<std::string, int> widths;
  std::istringstream lines(out);
  for (std::string name; lines >> name;) {
    int x0, x1;
    lines >> x0 >> x1;
    // The left bound was rounded down and the right one up: 10.4 to 99.2 becomes 10 to 100, a
    // width of 90.
    widths[name] = x1 - x0;
  }
  OPENFONTLIST list;
  list.interactive = 0;
  int index = -1;
  ASSERT_EQ(list.OpenFont(path.c_str(), &index, -1), 0);
  FONT* f = list.GetFont(list.Count() - 1);
  std::unique_ptr<ACTION_BASE> width(ACTION_BASE::Create(akWidth, nullptr));
  width->ParseParameters("601 0 0");
  std::unique_ptr<ACTION_BASE> bearing(ACTION_BASE::Create(akBearing, nullptr));
  bearing->ParseParameters("50 50 0 0 0 0 0 0 0");
  int compared = 0;
  for (int i = 0; i < f->GlyphCount(); ++i) {
    const GLYPH* g = f->GetGlyph(i);
    if (!g || !g->name || (g->components && g->components->count) || !widths.count(g->name)) continue;
    const int w = widths[g->name];
    GLYPH a(*g), b(*g);
    ASSERT_EQ(width->Apply(&a, nullptr, -1), 1);
    ASSERT_EQ(bearing->Apply(&b, nullptr, -1), 1);
    __RECT<short> ba, bb;
    a.GetBoundingBox(0, &ba);
    b.GetBoundingBox(0, &bb);
    // Half of what the outline leaves of 601 goes to the left, in integer division: a width of 500
    // or of 501 both give a left edge of 50.
    EXPECT_EQ(ba.left, (601 - w) / 2) << g->name;
    EXPECT_EQ(a.metrics[0][0], 601) << g->name;
    EXPECT_EQ(bb.left, 50) << g->name;
    // The advance is the outline's width with 50 units on either side.
    EXPECT_EQ(b.metrics[0][0], w + 100) << g->name;
    ++compared;
  }
  EXPECT_GT(compared, 800);
}
