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
#include "transform/action_kinds.h"

namespace {

const char* const kFolder = "/usr/share/fonts/type1/urw-base35/";

// For each case: the affine matrix (a, b, c, d), whether it turns about the
// centre of the glyph's box (the exact bounds rounded outwards, as the
// glyph model measures them), and the rounding (r: ceil(v - 0.5), t: toward
// zero, as the slant's shear truncates). Prints "case name x,y x,y ...".
const char* const kOracle = R"(
import math, sys
from fontTools.t1Lib import T1Font
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.boundsPen import BoundsPen
t = T1Font(sys.argv[1]); t.parse(); gs = t.getGlyphSet()
cases = [c.split(':') for c in sys.argv[2:]]
for name in gs.keys():
    cb = BoundsPen(gs); gs[name].draw(cb)
    for k, (m, centre, rounding) in enumerate(cases):
        a, b, c, d = map(float, m.split(','))
        cx = cy = 0.0
        if centre == '1' and cb.bounds:
            x0, y0 = math.floor(cb.bounds[0]), math.floor(cb.bounds[1])
            x1, y1 = math.ceil(cb.bounds[2]), math.ceil(cb.bounds[3])
            cx = (x0 + x1) / 2; cy = (y0 + y1) / 2
        rec = RecordingPen()
        gs[name].draw(TransformPen(rec, (a, b, c, d, cx - a * cx - c * cy, cy - b * cx - d * cy)))
        rnd = (lambda v: math.ceil(v - 0.5)) if rounding == 'r' else (lambda v: int(v))
        pts = [(rnd(x), rnd(y)) for op, args in rec.value for (x, y) in args]
        print(k, name, ' '.join('%d,%d' % p for p in pts))
)";

using PointSet = std::set<std::pair<int, int>>;

PointSet GlyphPoints(const GLYPH& g) {
  PointSet s;
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p) s.emplace(n->X(p, 0, g.layers), n->Y(p, 0, g.layers));
  }
  return s;
}

// Every point of a has a point of b within `tolerance` in x and y.
bool Near(const PointSet& a, const PointSet& b, int tolerance) {
  for (const auto& [x, y] : a) {
    bool found = false;
    for (auto it = b.lower_bound({x - tolerance, y - tolerance}); it != b.end() && it->first <= x + tolerance; ++it)
      if (std::abs(it->second - y) <= tolerance) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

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
  std::vector<std::string> args = {"/usr/bin/python3", "-c", kOracle, path};
  for (const GEOMCASE& c : cases)
    args.push_back(std::string(c.matrix) + ":" + (c.centre ? "1" : "0") + ":" + c.rounding);
  const std::string out = RunCapture(args);
  ASSERT_FALSE(out.empty()) << "fontTools did not run";
  std::map<std::pair<int, std::string>, PointSet> expected;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int k;
    std::string name, pt;
    words >> k >> name;
    PointSet& s = expected[{k, name}];
    while (words >> pt) {
      int x, y;
      if (std::sscanf(pt.c_str(), "%d,%d", &x, &y) == 2) s.emplace(x, y);
    }
  }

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
      if (!g || !g->name || (g->components && g->components->count)) continue;
      auto it = expected.find({int(k), g->name});
      if (it == expected.end()) continue;
      GLYPH copy(*g);
      ASSERT_EQ(action->Apply(&copy, nullptr, -1), 1);
      const PointSet got = GlyphPoints(copy);
      ++compared;
      const bool same = cases[k].tolerance == 0
                            ? got == it->second
                            : Near(got, it->second, cases[k].tolerance) && Near(it->second, got, cases[k].tolerance);
      if (!same && differing++ == 0) first = g->name;
    }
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
    EXPECT_EQ(ba.left, (601 - w) / 2) << g->name;
    EXPECT_EQ(a.metrics[0][0], 601) << g->name;
    EXPECT_EQ(bb.left, 50) << g->name;
    EXPECT_EQ(b.metrics[0][0], w + 100) << g->name;
    ++compared;
  }
  EXPECT_GT(compared, 800);
}
