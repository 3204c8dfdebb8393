// The stroked action kinds (bold, shadow, college, 3-D, expand, parallel)
// on glyphs of URW Nimbus Sans and DejaVu Sans, each against the shape
// Cairo draws for it: a contour moved outward by r is Cairo's fill united
// with its stroke of width 2r, a parallel pair of contours at distance r is
// the stroke of width 2r, and the effects combine such shapes with moves
// and Boolean operations done pixel by pixel. Both sides are rasterised at
// 4 units per pixel; what differs must lie next to an edge and stay a small
// share of the ink.
#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "support/cairo_outline.h"
#include "support/outline_builder.h"
#include "support/type1_font.h"
#include "transform/action_kinds.h"
#include "transform/stroke_services.h"

namespace strokedkinds {

constexpr double kUnitsPerPixel = 4;

// A raster view around the glyph with room for what the effects add.
CairoView ViewAround(const CONTOUR& c, int margin) {
  int16_t box[4];
  c.GetBoundingBox(box, 0);
  CairoView v;
  v.unitsPerPixel = kUnitsPerPixel;
  v.left = box[0] - margin;
  v.bottom = box[1] - margin;
  v.width = int((box[2] - box[0] + 2 * margin) / kUnitsPerPixel);
  v.height = int((box[3] - box[1] + 2 * margin) / kUnitsPerPixel);
  return v;
}

CairoRaster Combine(const CairoRaster& a, const CairoRaster& b, const std::function<bool(bool, bool)>& op) {
  CairoRaster r = a;
  for (size_t i = 0; i < r.pixels.size(); ++i) r.pixels[i] = op(a.pixels[i] != 0, b.pixels[i] != 0) ? 1 : 0;
  return r;
}
CairoRaster Union(const CairoRaster& a, const CairoRaster& b) {
  return Combine(a, b, [](bool x, bool y) { return x || y; });
}
CairoRaster Without(const CairoRaster& a, const CairoRaster& b) {
  return Combine(a, b, [](bool x, bool y) { return x && !y; });
}
// Moved by whole pixels (font units divided by the pixel size), y up.
CairoRaster Moved(const CairoRaster& a, int dxUnits, int dyUnits) {
  const int dx = int(dxUnits / kUnitsPerPixel), dy = int(dyUnits / kUnitsPerPixel);
  CairoRaster r = a;
  std::fill(r.pixels.begin(), r.pixels.end(), 0);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const int X = x + dx, Y = y - dy;
      if (X >= 0 && Y >= 0 && X < a.width && Y < a.height)
        r.pixels[size_t(Y) * a.width + X] = a.pixels[size_t(y) * a.width + x];
    }
  return r;
}

// The glyph's shape moved outward by r (counters shrink).
CairoRaster Grown(const CONTOUR& c, const CairoView& v, double r, cairo_line_join_t join) {
  return Union(DrawContour(c, 0, v), DrawContour(c, 0, v, 2 * r, join, CAIRO_LINE_CAP_BUTT));
}

struct StrokedCase {
  std::string glyph;
  std::function<void(GLYPH*)> apply;
  // The expected shape from the source glyph, in the view.
  std::function<CairoRaster(const GLYPH&, const CairoView&)> expected;
};

// Applies the kind to a copy of every glyph and compares its fill with the
// expected shape: every differing pixel lies within `reach` pixels of an
// edge and there are at most `percent` of the ink. Thin shapes (rings,
// outlined letters) have many edge pixels for their ink, so they get the
// larger shares; an edge that runs straight along a row or column flips
// whole runs of pixels for a fraction of a unit.
void CheckAgainstCairo(const FONT& font, const char* kind, const std::vector<StrokedCase>& cases, double percent,
                       int margin = 160, int reach = 1) {
  for (const StrokedCase& c : cases) {
    const GLYPH* source = font.GetGlyphByName(c.glyph.c_str());
    ASSERT_TRUE(source) << c.glyph;
    GLYPH g(1);
    g.CONTOUR::AssignAnyLayers(source, 0);
    GLYPH original(1);
    original.CONTOUR::AssignAnyLayers(source, 0);
    c.apply(&g);
    const CairoView v = ViewAround(original, margin);
    const CairoRaster ours = DrawContour(g, 0, v);
    const CairoRaster theirs = c.expected(original, v);
    const RasterDifference d = CompareRasters(theirs, ours, reach);
    EXPECT_EQ(d.awayFromEdges, 0) << kind << " " << c.glyph;
    EXPECT_LE(d.differing, theirs.Ink() * percent / 100)
        << kind << " " << c.glyph << ": " << d.differing << " of " << theirs.Ink();
  }
}

std::unique_ptr<ACTION_BASE> Make(int kind) { return std::unique_ptr<ACTION_BASE>(ACTION_BASE::Create(kind, nullptr)); }

std::unique_ptr<FONT> DejaVuSans() {
  int code = 0;
  return std::unique_ptr<FONT>(
      TheFontList().ReadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &code, 0, 0));
}

// The kinds through the outline stroker, the same for both fonts (the
// effects turn TrueType's clockwise outlines round first).
void CheckStrokerKinds(const FONT& font, const std::vector<std::string>& glyphs) {
  auto each = [&](const std::function<void(GLYPH*)>& apply,
                  const std::function<CairoRaster(const GLYPH&, const CairoView&)>& expected) {
    std::vector<StrokedCase> cases;
    for (const std::string& name : glyphs) cases.push_back({name, apply, expected});
    return cases;
  };
  // Bold with round joins, the outline replaced; and the outlined letter.
  // Where the stroker cannot trim an inner corner it joins the two pieces
  // with a line, which leaves a spike as long as the stroke is wide (5
  // pixels) inside a sharp inner corner (the waist of an 8): hidden under
  // a bold letter's ink, seen in the outlined one.
  for (int style : {0, 1}) {
    CheckAgainstCairo(font, style ? "bold outlined" : "bold",
                      each(
                          [style](GLYPH* g) {
                            auto a = Make(akBold);
                            auto& b = static_cast<ACTION_BOLD&>(*a);
                            b.h = 20, b.v = 20, b.keepHeight = 0, b.rFlag = 1, b.style = style;
                            ASSERT_EQ(a->Apply(g, nullptr, -1), 1);
                          },
                          [style](const GLYPH& g, const CairoView& v) {
                            const CairoRaster grown = Grown(g, v, 20, CAIRO_LINE_JOIN_ROUND);
                            return style ? Without(grown, DrawContour(g, 0, v)) : grown;
                          }),
                      style ? 3 : 1, 160, style ? 5 : 1);
  }
  // Shadow: the letter cut out of its mitred stroke and that stroke moved.
  CheckAgainstCairo(font, "shadow",
                    each(
                        [](GLYPH* g) {
                          auto a = Make(akShadow);
                          auto& s = static_cast<ACTION_SHADOW&>(*a);
                          s.x = 100, s.y = -60, s.width = 20;
                          ASSERT_EQ(a->Apply(g, nullptr, -1), 1);
                        },
                        [](const GLYPH& g, const CairoView& v) {
                          const CairoRaster d = Grown(g, v, 20, CAIRO_LINE_JOIN_MITER);
                          return Without(Union(d, Moved(d, 100, -60)), DrawContour(g, 0, v));
                        }),
                    1);
  // Extrusion: the stroke at 17 swept along the depth, with the stroke at
  // 20 over it, the letter cut out.
  CheckAgainstCairo(font, "3d",
                    each(
                        [](GLYPH* g) {
                          auto a = Make(ak3D);
                          auto& s = static_cast<ACTION_3D&>(*a);
                          s.x = 80, s.y = -80, s.width = 20;
                          ASSERT_EQ(a->Apply(g, nullptr, -1), 1);
                        },
                        [](const GLYPH& g, const CairoView& v) {
                          const CairoRaster a = Grown(g, v, 17, CAIRO_LINE_JOIN_MITER);
                          CairoRaster swept = Grown(g, v, 20, CAIRO_LINE_JOIN_MITER);
                          for (int k = 0; k <= 20; ++k) swept = Union(swept, Moved(a, 4 * k, -4 * k));
                          return Without(swept, DrawContour(g, 0, v));
                        }),
                    1.5);
  // College: the letter inside a ring from 20 to 30 units around it; the
  // whole is then moved by (30, 30) and scaled back to the letter's size,
  // which Cairo does to its strokes as well.
  CheckAgainstCairo(font, "college",
                    each(
                        [](GLYPH* g) {
                          auto a = Make(akCollege);
                          auto& c = static_cast<ACTION_COLLEGE&>(*a);
                          c.first = 20, c.second = 10;
                          ASSERT_EQ(a->Apply(g, nullptr, -1), 1);
                        },
                        [](const GLYPH& g, const CairoView& v) {
                          __RECT<short> b;
                          g.GetBoundingBox(0, &b);
                          const double sx = double(b.right - b.left) / (60 + b.right - b.left);
                          const double sy = double(b.bottom - b.top) / (60 + b.bottom - b.top);
                          CairoView moved = v;
                          moved.shift = 30, moved.scaleX = sx, moved.scaleY = sy;
                          auto draw = [&](double width) {
                            return DrawContour(g, 0, moved, width, CAIRO_LINE_JOIN_MITER, CAIRO_LINE_CAP_BUTT);
                          };
                          return Union(Without(Union(draw(0), draw(60)), Union(draw(0), draw(40))), draw(0));
                        }),
                    5);
}

TEST(StrokedKinds, TheStrokerIsLinkedIn) {
  for (int k : {akBold, akCollege, akShadow, ak3D, akExpand, akParallel}) EXPECT_EQ(StrokeServiceMissing(k), nullptr);
}

TEST(StrokedKinds, EffectsOfUrwGlyphsMatchCairo) {
  std::unique_ptr<FONT> font = LoadType1Font("NimbusSans-Regular");
  if (!font) GTEST_SKIP() << "URW fonts missing";
  CheckStrokerKinds(*font, {"H", "O", "R", "e", "eight"});
}

TEST(StrokedKinds, EffectsOfDejaVuGlyphsMatchCairo) {
  std::unique_ptr<FONT> font = DejaVuSans();
  if (!font) GTEST_SKIP() << "DejaVu Sans missing";
  CheckStrokerKinds(*font, {"H", "o", "R", "a", "eight"});
}

// Parallel paths at (10, 10): side 1 moves the counter-clockwise outer
// contours of Type 1 glyphs outward, side 0 inward, both sides together
// give a ring of width 20 around every contour.
TEST(StrokedKinds, ParallelPathsOfUrwGlyphsMatchCairo) {
  std::unique_ptr<FONT> font = LoadType1Font("NimbusSans-Regular");
  if (!font) GTEST_SKIP() << "URW fonts missing";
  // Inward, the sharp corners of terminals become inner corners, where the
  // stroker's untrimmed joins leave such spikes too.
  struct Side {
    int side;
    std::function<CairoRaster(const GLYPH&, const CairoView&)> expected;
    double percent;
    int reach;
  };
  const Side sides[] = {
      {1, [](const GLYPH& g, const CairoView& v) { return Grown(g, v, 10, CAIRO_LINE_JOIN_MITER); }, 1, 1},
      {0,
       [](const GLYPH& g, const CairoView& v) {
         return Without(DrawContour(g, 0, v), DrawContour(g, 0, v, 20, CAIRO_LINE_JOIN_MITER));
       },
       2, 5},
      {2, [](const GLYPH& g, const CairoView& v) { return DrawContour(g, 0, v, 20, CAIRO_LINE_JOIN_MITER); }, 5, 1},
  };
  for (const Side& s : sides) {
    std::vector<StrokedCase> cases;
    for (const char* name : {"H", "O", "R", "e", "eight", "s"})
      cases.push_back({name,
                       [&s](GLYPH* g) {
                         auto a = Make(akParallel);
                         auto& p = static_cast<ACTION_PARALLEL&>(*a);
                         p.x = 10, p.y = 10, p.side = s.side, p.replace = 1, p.connect = 0;
                         ASSERT_EQ(a->Apply(g, nullptr, -1), 1);
                       },
                       s.expected});
    CheckAgainstCairo(*font, ("parallel side " + std::to_string(s.side)).c_str(), cases, s.percent, 60, s.reach);
  }
}

// Expansion with the default pen (width 40, round) against Cairo's round
// stroke of the same contours.
TEST(StrokedKinds, ExpandedGlyphsMatchCairo) {
  std::unique_ptr<FONT> urw = LoadType1Font("NimbusSans-Regular");
  std::unique_ptr<FONT> dejavu = DejaVuSans();
  if (!urw || !dejavu) GTEST_SKIP() << "fonts missing";
  auto apply = [](GLYPH* g) { ASSERT_EQ(Make(akExpand)->Apply(g, nullptr, -1), 1); };
  auto expected = [](const GLYPH& g, const CairoView& v) { return DrawContour(g, 0, v, 40); };
  CheckAgainstCairo(*urw, "expand", {{"R", apply, expected}, {"g", apply, expected}, {"ampersand", apply, expected}}, 1,
                    60);
  CheckAgainstCairo(*dejavu, "expand", {{"R", apply, expected}, {"g", apply, expected}, {"eight", apply, expected}}, 1,
                    60);
}

// On an open path the two style values choose round (non-zero) or flat
// ends; the size squeezes the pen and the angle turns it.
TEST(StrokedKinds, ExpandStylesShapeTheEnds) {
  struct Case {
    int style1, style2;
    cairo_line_cap_t cap;  // both ends alike
  };
  for (const Case& c : {Case{1, 1, CAIRO_LINE_CAP_ROUND}, Case{0, 0, CAIRO_LINE_CAP_BUTT}}) {
    GLYPH g(1);
    Add(g, Pt(uint16_t(nMOVE | nOPEN), 100, 100));
    Add(g, Curve(300, 500, 100, 300, 300, 500));
    Add(g, Pt(nLINE, 600, 200));
    GLYPH original(1);
    original.CONTOUR::AssignAnyLayers(&g, 0);
    auto a = Make(akExpand);
    auto& e = static_cast<ACTION_EXPAND&>(*a);
    e.width = 60, e.style1 = c.style1, e.style2 = c.style2;
    ASSERT_EQ(a->Apply(&g, nullptr, -1), 1);
    const CairoView v = ViewAround(original, 80);
    const CairoRaster theirs = DrawContour(original, 0, v, 60, CAIRO_LINE_JOIN_ROUND, c.cap);
    const RasterDifference d = CompareRasters(theirs, DrawContour(g, 0, v));
    EXPECT_EQ(d.awayFromEdges, 0) << c.style1;
    EXPECT_LE(d.differing, theirs.Ink() / 100) << c.style1 << ": " << d.differing << " of " << theirs.Ink();
  }
  // Size 50 halves the pen across its angle: at angle 0 the pen's short
  // axis lies along x, so a horizontal line is stroked 60 high but a
  // vertical one only 30 wide.
  for (bool vertical : {false, true}) {
    GLYPH g(1);
    Add(g, Pt(uint16_t(nMOVE | nOPEN), 0, 0));
    Add(g, vertical ? Pt(nLINE, 0, 400) : Pt(nLINE, 400, 0));
    auto a = Make(akExpand);
    auto& e = static_cast<ACTION_EXPAND&>(*a);
    e.width = 60, e.size = 50;
    ASSERT_EQ(a->Apply(&g, nullptr, -1), 1);
    __RECT<short> b;
    g.GetBoundingBox(0, &b);
    if (vertical)
      EXPECT_NEAR(b.right - b.left, 30, 1);
    else
      EXPECT_NEAR(b.bottom - b.top, 60, 1);
  }
}

}  // namespace strokedkinds
