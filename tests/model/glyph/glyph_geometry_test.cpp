#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "base/view_map.h"
#include "framework/settings/options.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/flattener.h"
#include "model/glyph/glyph.h"
#include "model/glyph/point_functions.h"
#include "support/freetype_font.h"
#include "support/outline_builder.h"

namespace {

const char* kUrw = "/usr/share/fonts/type1/urw-base35/";
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Glyph name -> AFM "B" box.
std::map<std::string, std::array<int, 4>> ReadAfmBoxes(const std::string& path) {
  std::map<std::string, std::array<int, 4>> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("C ", 0) != 0) continue;
    std::string name;
    std::array<int, 4> b{};
    bool hasB = false;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ';')) {
      std::stringstream f(field);
      std::string key;
      f >> key;
      if (key == "N") f >> name;
      if (key == "B") hasB = bool(f >> b[0] >> b[1] >> b[2] >> b[3]);
    }
    if (hasB && !name.empty()) out[name] = b;
  }
  return out;
}

bool Near(int a, int b) { return std::abs(a - b) <= 1; }

}  // namespace

// Every glyph of a few real fonts: our exact box equals FreeType's, and for
// the URW Type 1 fonts the box in the AFM file.
TEST(GlyphGeometry, BoundingBoxesMatchFreeTypeAndAfm) {
  const std::vector<std::string> t1 = {"NimbusSans-Regular", "NimbusRoman-Italic", "C059-Bold"};
  for (const auto& name : t1) {
    FreeTypeFont font(std::string(kUrw) + name + ".t1");
    ASSERT_TRUE(font.ok()) << name;
    const auto afm = ReadAfmBoxes(std::string(kUrw) + name + ".afm");
    ASSERT_GT(afm.size(), 200u);
    int compared = 0, afmCompared = 0, afmStale = 0;
    for (int gid = 0; gid < font.GlyphCount(); ++gid) {
      GLYPH g(1);
      FT_BBox ft;
      if (!font.Load(gid, &g, &ft) || g.nodeCount == 0) continue;
      __RECT<short> box;
      g.GetBoundingBox(0, &box);
      EXPECT_TRUE(Near(box.left, int(ft.xMin)) && Near(box.top, int(ft.yMin)) && Near(box.right, int(ft.xMax)) &&
                  Near(box.bottom, int(ft.yMax)))
          << name << " " << font.Name(gid) << ": " << box.left << " " << box.top << " " << box.right << " "
          << box.bottom << " vs " << ft.xMin << " " << ft.yMin << " " << ft.xMax << " " << ft.yMax;
      ++compared;
      const auto it = afm.find(font.Name(gid));
      if (it == afm.end()) continue;
      const auto& b = it->second;
      ++afmCompared;
      if (Near(box.left, b[0]) && Near(box.top, b[1]) && Near(box.right, b[2]) && Near(box.bottom, b[3])) continue;
      // A few AFM boxes of these fonts count control points that lie
      // outside the outline (FreeType agrees with our exact box): such
      // a box lies between the exact box and the box of all points.
      int16_t all[4];
      g.GetBoundingBox(all, 0);
      EXPECT_TRUE(b[0] <= box.left && b[0] >= all[0] - 1 && b[1] <= box.top && b[1] >= all[1] - 1 &&
                  b[2] >= box.right && b[2] <= all[2] + 1 && b[3] >= box.bottom && b[3] <= all[3] + 1)
          << name << " " << it->first << ": " << box.left << " " << box.top << " " << box.right << " " << box.bottom
          << " vs AFM " << b[0] << " " << b[1] << " " << b[2] << " " << b[3] << " control box " << all[0] << " "
          << all[1] << " " << all[2] << " " << all[3];
      ++afmStale;
    }
    EXPECT_GT(compared, 200) << name;
    EXPECT_GT(afmCompared, 200) << name;
    EXPECT_LT(afmStale * 50, afmCompared) << name;
  }
  FreeTypeFont dejavu(kDejaVu);
  ASSERT_TRUE(dejavu.ok());
  int compared = 0;
  for (int gid = 0; gid < dejavu.GlyphCount(); ++gid) {
    GLYPH g(1);
    FT_BBox ft;
    if (!dejavu.LoadPoints(gid, &g, &ft) || g.nodeCount == 0) continue;
    __RECT<short> box;
    g.GetBoundingBox(0, &box);
    EXPECT_TRUE(Near(box.left, int(ft.xMin)) && Near(box.top, int(ft.yMin)) && Near(box.right, int(ft.xMax)) &&
                Near(box.bottom, int(ft.yMax)))
        << "DejaVu gid " << gid << ": " << box.left << " " << box.top << " " << box.right << " " << box.bottom << " vs "
        << ft.xMin << " " << ft.yMin << " " << ft.xMax << " " << ft.yMax;
    ++compared;
  }
  EXPECT_GT(compared, 3000);
}

TEST(GlyphGeometry, EmptyGlyphAndSlant) {
  GLYPH g(1);
  __RECT<short> box;
  g.GetBoundingBox(0, &box);
  EXPECT_EQ(box.left, 32767);
  EXPECT_EQ(box.right, -32767);
  // A curve after a line starts at the line's slanted point.
  Add(g, Pt(nMOVE, 0, 0));
  Add(g, Pt(nLINE, 0, 100));
  Add(g, Curve(0, 100, 0, 100, 0, 100));
  g.GetBoundingBox(0, &box, nullptr, 0.2);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.left, 0);
}

TEST(GlyphGeometry, MeasureExtremesAndBand) {
  GLYPH ring(1);
  AddSquare(ring, 0, 0, 100);
  AddSquare(ring, 25, 25, 50);
  int lo = 0, hi = 0;
  EXPECT_EQ(ring.MeasureExtremes(0, 500, &lo, &hi), 0);
  ASSERT_EQ(ring.MeasureExtremes(0, 50, &lo, &hi), 1);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  __RECT<short> band;
  ring.MeasureBand(0, &band, nullptr, 90, 60, 0);
  EXPECT_EQ(band, __RECT<short>(0, 60, 100, 90));
}

// An open contour beside a closed square: both measures close it (its
// closing segment from (300, 100) back to (200, 0) crosses y = 50 at 250
// and y = 60 at 260) and both leave it out while open contours are not
// filled.
TEST(GlyphGeometry, MeasuresTreatOpenContoursAlike) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  Add(g, Pt(nMOVE, 200, 0));
  g.GetNode(g.nodeCount - 1)->header |= nOPEN;
  Add(g, Pt(nLINE, 200, 100));
  Add(g, Pt(nLINE, 300, 100));
  OPTIONS filled = DefaultOptions(), notFilled = DefaultOptions();
  filled.EditNotFillOpen = 0;
  notFilled.EditNotFillOpen = 1;
  struct Case {
    const char* name;
    const OPTIONS* preferences;
    int right, bandRight;
  };
  for (const Case& c : {Case{"filled", &filled, 250, 260}, Case{"not filled", &notFilled, 100, 100}}) {
    int lo = 0, hi = 0;
    ASSERT_EQ(g.MeasureExtremes(0, 50, &lo, &hi, nullptr, *c.preferences), 1) << c.name;
    EXPECT_EQ(lo, 0) << c.name;
    EXPECT_EQ(hi, c.right) << c.name;
    __RECT<short> band;
    g.MeasureBand(0, &band, nullptr, 40, 60, 0, *c.preferences);
    EXPECT_EQ(band, __RECT<short>(0, 40, int16_t(c.bandRight), 60)) << c.name;
  }
}

TEST(GlyphGeometry, DirectionAndPointsOnSegments) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);  // counter-clockwise
  EXPECT_EQ(g.IsContourClockwise(0, 0), 0);
  g.ReverseAllContours();
  EXPECT_EQ(g.IsOuterContourClockwise(0), 1);
  GLYPH c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Curve(0, 100, 100, 100, 100, 0));
  double normal[2];
  const uint32_t mid = c.PointOnSegment(0, nullptr, 1, 0, 0.5, normal);
  EXPECT_EQ(PackedX(mid), 50);
  EXPECT_EQ(PackedY(mid), 75);
  EXPECT_NEAR(std::fabs(normal[1]), 1.0, 1e-9);
  EXPECT_EQ(c.PointOnSegment(0, nullptr, 1, 1, 1.0), PackShortPoint(0, 100));
  EXPECT_EQ(c.PointOnSegment(0, nullptr, 9, 0, 0.5), 0u);
  // Quadratic around off-curve points, implied midpoints rounded.
  GLYPH q(1);
  Add(q, Pt(nMOVE, 0, 0));
  Add(q, Pt(nOFF, 10, 0));
  Add(q, Pt(nOFF, 21, 10));
  LONGPOINT s[3];
  ASSERT_EQ(q.GetQuadraticSegment(s, 1, 0), 1);
  EXPECT_EQ(s[0], LONGPOINT(0, 0));
  EXPECT_EQ(s[2], LONGPOINT(15, 5));  // (15.5, 5) rounds down
  ASSERT_EQ(q.GetQuadraticSegment(s, 2, 0), 1);
  EXPECT_EQ(s[2], LONGPOINT(0, 0));  // wraps to the contour start
  EXPECT_EQ(q.GetQuadraticSegment(s, 0, 0), 0);
}

TEST(GlyphGeometry, TransformScalesAboutTheReferenceAndKeepsGhostHints) {
  GLYPH g(1);
  AddSquare(g, 100, 100, 100);
  SHINT ghost{500, -21}, stem{100, 100};
  g.GetHints()->AddHint(1, &ghost);
  g.GetHints()->AddHint(1, &stem);
  g.Transform(0, 2.0, 2.0, PackShortPoint(200, 100), 1);  // about (100, 50)
  __RECT<short> box;
  g.GetBoundingBox(0, &box);
  EXPECT_EQ(box, __RECT<short>(100, 150, 300, 350));
  EXPECT_EQ(g.hints->Hint(1, 0)->position, 950);
  EXPECT_EQ(g.hints->Hint(1, 0)->width, -21);
  EXPECT_EQ(g.hints->Hint(1, 1)->position, 150);
  EXPECT_EQ(g.hints->Hint(1, 1)->width, 200);
  g.Transform(0, 0.5, 0.5, 0, 0);  // about the origin
  g.GetBoundingBox(0, &box);
  EXPECT_EQ(box, __RECT<short>(50, 75, 150, 175));
  EXPECT_EQ(SkewPointCallback(PackShortPoint(10, 10), std::array<double, 2>{0.25, 0}.data(), 0),
            PackShortPoint(12, 10));  // 12.5 truncated
}

TEST(GlyphGeometry, FlattenerCountsAndContours) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  DRAWPARAMS dp(0);
  LONGPOINT* pts = nullptr;
  int* counts = nullptr;
  int total = 0;
  {
    FLATTENER f(&g, &dp, nullptr, &total);
    EXPECT_EQ(f.Flatten(&pts, &counts), 5);
    EXPECT_EQ(counts, nullptr);
    EXPECT_EQ(pts[4], LONGPOINT(0, 0));
    std::free(pts);
  }
  AddSquare(g, 200, 0, 100);
  Add(g, Pt(nMOVE, 500, 500));  // a lone point is dropped
  {
    FLATTENER f(&g, &dp);
    ASSERT_EQ(f.Flatten(&pts, &counts), 2);
    EXPECT_EQ(counts[0], 5);
    EXPECT_EQ(counts[1], 5);
    std::free(pts);
    std::free(counts);
  }
  {
    FLATTENER f(&g, &dp, nullptr, &total, 0, FLATTENER::kKeepSinglePoints);
    EXPECT_EQ(f.Flatten(&pts, &counts), 3);
    EXPECT_EQ(total, 11);
    std::free(pts);
    std::free(counts);
  }
  GLYPH none(1);
  FLATTENER f(&none, &dp);
  EXPECT_EQ(f.Flatten(&pts, &counts), -1);
  EXPECT_EQ(pts, nullptr);
}

TEST(GlyphGeometry, AdaptiveFlatteningStaysWithinItsBudget) {
  GLYPH g(1);
  Add(g, Pt(nMOVE, 0, 0));
  Add(g, Curve(0, 30000, 30000, 30000, 30000, 0));
  DRAWPARAMS dp(0);
  LONGPOINT* pts = nullptr;
  int* counts = nullptr;
  FLATTENER f(&g, &dp, nullptr, nullptr, 0, FLATTENER::kAdaptive);
  const int n = f.Flatten(&pts, &counts);
  // Start, at most 62 pieces, and the closing point.
  EXPECT_LE(n, 64);
  EXPECT_GT(n, 10);
  std::free(pts);
}

TEST(DrawParams, MappingBoundsAndHitTests) {
  DRAWPARAMS none(0);
  EXPECT_EQ(none.ToDevicePoint(PackShortPoint(3, -4)), PackShortPoint(3, -4));
  __RECT<long> r(1, 2, 3, 4), out;
  none.DeviceRectToFont(&out, r);
  EXPECT_EQ(out, r);

  VIEWMAP vm;
  vm.originX = 10;
  vm.scaleX = 2;
  vm.scaleY = 2;
  GLYPH g(1);
  OTANCHOR* a = g.GetOTData()->AddAnchor("top");
  a->positions[0][0] = a->positions[0][1] = 0;
  DRAWPARAMS dp(0, nullptr, DRAWPARAMS::kAnchors, &vm);
  dp.AddAnchorToRect(&g, 0);
  EXPECT_EQ(dp.bounds, __RECT<short>(vm.ToDeviceX(-5), vm.ToDeviceY(-5), vm.ToDeviceX(80), vm.ToDeviceY(15)));
  const uint32_t at = PackShortPoint(short(vm.ToDeviceX(0)), short(vm.ToDeviceY(0)));
  EXPECT_EQ(dp.HitTestAnchor(&g, 5, at + 7), 0);  // 7 pixels away in x
  EXPECT_EQ(dp.HitTestAnchor(&g, 5, at + 8), -1);
  g.SetAdvance(0, 500);
  EXPECT_EQ(dp.HitTestMetrics(&g, 2, PackShortPoint(short(vm.ToDeviceX(500)), 300), 0), 0);
  DRAWPARAMS metrics(0, nullptr, DRAWPARAMS::kMetrics, &vm);
  EXPECT_EQ(metrics.HitTestMetrics(&g, 2, PackShortPoint(short(vm.ToDeviceX(500)), 300), 0), 2);
}

TEST(DrawParams, HintLinkAndGuideHitTests) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  GLYPHHINTS* h = g.GetHints();
  SHINT stem{10, 50};
  h->AddHint(1, &stem);
  h->AddLink(1, HLINK{2, -1});  // ghost at the top edge: position 100 + 21, width -21
  DRAWPARAMS off(0);
  int edge = -1, coord = 0;
  EXPECT_EQ(h->HitTestHint(off, PackShortPoint(0, 60), 2, 1, &edge, &coord), -1);  // hints not shown
  DRAWPARAMS dp(0, nullptr, DRAWPARAMS::kHints);
  EXPECT_EQ(h->HitTestHint(dp, PackShortPoint(0, 61), 2, 1, &edge, &coord), 0);
  EXPECT_EQ(edge, 1);
  EXPECT_EQ(coord, 60);
  EXPECT_EQ(h->HitTestLink(&g, dp, PackShortPoint(0, 121), 1, 1, &edge, &coord), 0);
  EXPECT_EQ(edge, 1);  // the ghost's position edge answers as its far edge
  EXPECT_EQ(coord, 121);

  GLYPHGUIDES* guides = g.GetGuides();
  SHINT slanted{200, 5000};  // rises half a unit per unit across
  guides->AddGuide(1, &slanted);
  DRAWPARAMS shown(0, nullptr, DRAWPARAMS::kPointNotes);
  EXPECT_EQ(guides->HitTestGuide(shown, PackShortPoint(100, 250), 1, 1, &coord), 0);
  EXPECT_EQ(coord, 250);
  EXPECT_EQ(guides->HitTestGuide(shown, PackShortPoint(0, 250), 1, 1, &coord), -1);
}

TEST(GlyphGeometry, FlattenerSkipsOpenContoursOnlyWhenAsked) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  Add(g, Pt(nMOVE | nOPEN, 200, 0));
  Add(g, Pt(nLINE, 300, 0));
  DRAWPARAMS dp(0);
  LONGPOINT* pts = nullptr;
  int* counts = nullptr;
  {
    FLATTENER f(&g, &dp, nullptr, nullptr, 0, FLATTENER::kSkipOpen);
    EXPECT_EQ(f.Flatten(&pts, &counts), 5);  // the square alone
    std::free(pts);
  }
  {
    FLATTENER f(&g, &dp, nullptr, nullptr, 0, 0);
    EXPECT_EQ(f.Flatten(&pts, &counts), 2);
    EXPECT_EQ(counts[1], 2);  // an open contour gets no closing point
    std::free(pts);
    std::free(counts);
  }
}

namespace {

// Each shape's box as read straight from its records equals the general
// walk's (a slant too small to move a point takes it), alone and placed as
// a component shifted by `shift`, at scale 1 and 1.5, in a composite that
// has the next shape's outline of its own. Deletes the shapes.
void ExpectBoxesOfTheGeneralWalk(std::vector<GLYPH*>& shapes, uint32_t shift) {
  constexpr double kNoSlant = 1e-9;
  EXARRAY<GLYPH*> glyphs;
  for (size_t i = 0; i < shapes.size(); ++i) *glyphs.GetAt(int(i)) = shapes[i];
  for (size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    __RECT<short> fast, slow;
    shapes[i]->GetBoundingBox(0, &fast);
    shapes[i]->GetBoundingBox(0, &slow, nullptr, kNoSlant);
    EXPECT_EQ(fast, slow);
    for (const double scale : {1.0, 1.5}) {
      GLYPH composite(1);
      composite.components = NewComponentArray();
      SEACDATA s;
      s.index = int(i);
      s.shift[0] = shift;
      s.scale[0][0] = scale;
      s.scale[0][1] = scale;
      composite.components->Append(&s, 1);
      composite.CopyNodes(shapes[(i + 1) % shapes.size()]);
      composite.GetBoundingBox(0, &fast, &glyphs);
      composite.GetBoundingBox(0, &slow, &glyphs, kNoSlant);
      EXPECT_EQ(fast, slow) << "scale " << scale;
    }
  }
  for (GLYPH* g : shapes) delete g;
}

// Test outlines built node by node, and coordinates drawn at random, the
// same on every run.
struct BOXCASES {
  std::vector<GLYPH*> shapes;
  uint32_t seed;
  explicit BOXCASES(uint32_t s) : seed(s) {}
  void Shape(std::initializer_list<NODE> nodes) {
    GLYPH* g = new GLYPH(1);
    for (const NODE& n : nodes) Add(*g, n);
    shapes.push_back(g);
  }
  int Next(int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(2 * range + 1)) - range;
  }
};

}  // namespace

// The unslanted box of outlines of moves, lines and curves is found by a
// shorter walk than the slanted one; a slant too small to move a point
// makes the longer walk give the same box. A table of outlines where the
// two could part (a curve that comes first and so starts from the origin,
// each control out of the box on each side, marks in the headers, points
// at the ends of their range), then random ones, each on its own and as a
// component moved and scaled.
TEST(GlyphGeometry, CubicBoxesAgreeWithTheGeneralWalk) {
  BOXCASES cases(7);
  cases.Shape({Curve(500, 510, 600, 620, 700, 730)});
  cases.Shape({Curve(700, 730, 700, 730, 700, 730), Pt(nLINE, 800, 900)});
  cases.Shape({Curve(-500, -510, -600, -620, -700, -730), Pt(nLINE, -800, 900)});
  cases.Shape({Pt(nMOVE, 100, 100), Curve(-50, 150, 150, 150, 200, 100)});
  cases.Shape({Pt(nMOVE, 100, 100), Curve(150, 150, 250, 150, 200, 100)});
  cases.Shape({Pt(nMOVE, 100, 100), Curve(150, -50, 150, 150, 200, 100)});
  cases.Shape({Pt(nMOVE, 100, 100), Curve(150, 150, 150, 250, 200, 200)});
  cases.Shape({Pt(nMOVE, 100, 100), Curve(120, 120, -40, 130, 200, 100)});
  cases.Shape({Pt(nMOVE, 100, 100), Curve(120, 120, 130, -40, 200, 150)});
  cases.Shape({Pt(nMOVE | nSELECTED | nOPEN, 0, 0), Pt(nLINE | nSMOOTH, 300, 0), Curve(400, 0, 400, 100, 300, 200),
               Pt(nMOVE, 1000, 1000)});
  // Points at the ends of the 16-bit range, controls out of the box there.
  cases.Shape({Pt(nMOVE, -32768, 32767), Curve(32767, -32768, -32768, 32767, 32767, 32767)});
  cases.Shape({Pt(nMOVE, 32767, -32768), Curve(-32768, 0, 0, 32767, 32767, 32767), Pt(nLINE, 0, 0)});
  for (int k = 0; k < 200; ++k) {
    GLYPH* g = new GLYPH(1);
    const int nodes = 1 + (k % 9);
    for (int i = 0; i < nodes; ++i) {
      const int kind = (cases.Next(2) + 2) % 3;
      if (kind == 2 || (i == 0 && k % 4 == 0))
        Add(*g, Curve(cases.Next(900), cases.Next(900), cases.Next(900), cases.Next(900), cases.Next(900),
                      cases.Next(900)));
      else
        Add(*g, Pt(kind == 0 ? nMOVE : nLINE, cases.Next(900), cases.Next(900)));
    }
    cases.shapes.push_back(g);
  }
  ExpectBoxesOfTheGeneralWalk(cases.shapes, PackShortPoint(37, -12));
}

// Quadratic runs, where they open the outline or a contour, close it,
// follow curves and lines, and where their controls stay inside or leave
// the box of their ends.
TEST(GlyphGeometry, QuadraticBoxesAgreeWithTheGeneralWalk) {
  BOXCASES cases(11);
  cases.Shape({Pt(nOFF, -300, 50), Pt(nOFF, 100, -400), Pt(nLINE, 200, 200)});
  cases.Shape({Pt(nOFF, 50, 50), Pt(nOFF, 51, 49), Pt(nOFF, -500, 900)});
  cases.Shape({Pt(nOFF, 0, 0), Pt(nOFF, 901, -3), Pt(nMOVE, 10, 10), Pt(nOFF, 20, 20)});
  cases.Shape({Pt(nMOVE, 0, 0), Pt(nOFF, 100, 300), Pt(nOFF, 200, -300), Pt(nLINE, 300, 0)});
  cases.Shape({Pt(nMOVE, 0, 0), Pt(nOFF, -1, 1), Pt(nOFF, -3, 3), Pt(nOFF, -1, 5)});
  // The implied point between two controls in line is the extreme.
  cases.Shape({Pt(nMOVE, 100, 0), Pt(nOFF, 0, 0), Pt(nOFF, 0, 100), Pt(nLINE, 100, 100)});
  cases.Shape({Pt(nMOVE, 0, 100), Pt(nOFF, 0, 0), Pt(nOFF, 101, 0), Pt(nOFF, 101, 100)});
  cases.Shape({Pt(nMOVE, 0, 0), Curve(10, 90, 90, 90, 100, 0), Pt(nOFF, 150, -80), Pt(nMOVE, 7, 7), Pt(nOFF, 9, -9)});
  for (int k = 0; k < 300; ++k) {
    GLYPH* g = new GLYPH(1);
    const int nodes = 1 + (k % 11);
    for (int i = 0; i < nodes; ++i) {
      const int kind = (cases.Next(4) + 4) % 5;  // off-curve points most
      if (kind == 4)
        Add(*g, Curve(cases.Next(900), cases.Next(900), cases.Next(900), cases.Next(900), cases.Next(900),
                      cases.Next(900)));
      else
        Add(*g, Pt(kind == 0 ? nMOVE : kind == 1 ? nLINE : nOFF, cases.Next(900), cases.Next(900)));
    }
    cases.shapes.push_back(g);
  }
  ExpectBoxesOfTheGeneralWalk(cases.shapes, PackShortPoint(-41, 23));
}

// Where the box is said to have the least x of what the outline draws for
// its left, it is the least x of the points that draw (a contour of a lone
// move draws nothing) and no control lies left of it: the curves stay
// within. It is not said of a box with curve extremes solved, of quadratic
// runs, of an outline opening with no move or with a lone move, nor of
// a composite. A table of such outlines, then random ones.
TEST(GlyphGeometry, BoxLeftIsTheLeastDrawnXWhereSaid) {
  struct Case {
    std::vector<NODE> nodes;
    bool said;
  };
  const std::vector<Case> table = {
      {{Pt(nMOVE, 100, 0), Pt(nLINE, 100, 500), Curve(150, 450, 300, 450, 400, 500), Pt(nLINE, 400, 0)}, true},
      {{Pt(nMOVE, 100, 0), Pt(nLINE, 100, 500), Curve(150, 600, 300, 600, 400, 500), Pt(nLINE, 400, 0)}, false},
      {{Pt(nMOVE, 300, 0), Curve(200, 0, 120, 100, 120, 200), Pt(nLINE, 300, 400)}, true},
      {{Pt(nMOVE, 300, 0), Curve(100, 100, 100, 400, 300, 500), Pt(nLINE, 500, 500)}, false},
      {{Pt(nMOVE, 10, 0), Pt(nMOVE, 200, 0), Pt(nLINE, 200, 500), Pt(nLINE, 400, 0)}, false},
      {{Pt(nMOVE, 200, 0), Pt(nLINE, 200, 500), Pt(nMOVE, 5, 300), Pt(nMOVE, 300, 0), Pt(nLINE, 300, 50)}, false},
      {{Pt(nMOVE, 200, 0), Pt(nLINE, 200, 500), Pt(nLINE, 400, 0), Pt(nMOVE, 5, 300)}, false},
      {{Pt(nMOVE, 5, 300)}, false},
      {{Pt(nMOVE, 200, 0), Pt(nLINE, 200, 500), Pt(nMOVE, 300, 0), Pt(nLINE, 250, 50)}, true},
      {{Pt(nMOVE, 300, 0), Pt(nOFF, 250, 250), Pt(nLINE, 300, 500), Pt(nLINE, 500, 250)}, false},
      {{Pt(nLINE, 100, 0), Pt(nLINE, 100, 500), Pt(nLINE, 400, 0)}, false},
      {{Pt(nMOVE | nOPEN, 100, 0), Pt(nLINE | nSMOOTH, 100, 500)}, true},
  };
  auto measure = [](const GLYPH& g, __RECT<short>* box) {
    bool said = true;
    g.GetBoundingBox(0, box, nullptr, 0, 1, nullptr, nullptr, &said);
    return said;
  };
  for (size_t i = 0; i < table.size(); ++i) {
    GLYPH g(1);
    for (const NODE& n : table[i].nodes) Add(g, n);
    __RECT<short> box;
    EXPECT_EQ(measure(g, &box), table[i].said) << "case " << i;
  }
  BOXCASES cases(23);
  int said = 0;
  for (int k = 0; k < 400; ++k) {
    GLYPH g(1);
    const int nodes = 1 + (k % 7);
    for (int i = 0; i < nodes; ++i) {
      const int kind = i == 0 ? 0 : (cases.Next(3) + 3) % 4;
      if (kind >= 2)
        Add(g, Curve(cases.Next(900), cases.Next(900), cases.Next(900), cases.Next(900), cases.Next(900),
                     cases.Next(900)));
      else
        Add(g, Pt(kind == 0 ? nMOVE : nLINE, cases.Next(900), cases.Next(900)));
    }
    __RECT<short> box;
    if (!measure(g, &box)) continue;
    ++said;
    // The least x of the points that draw, and of the controls.
    int drawn = INT32_MAX, controls = INT32_MAX;
    for (int i = 0; i < g.nodeCount; ++i) {
      const NODE* n = g.GetNode(i);
      const bool lone = n->Type() == nMOVE && (i + 1 == g.nodeCount || g.GetNode(i + 1)->Type() == nMOVE);
      if (!lone) drawn = std::min<int>(drawn, n->X(0, 0, 1));
      for (int p = 1; p < n->PointCount(); ++p) controls = std::min<int>(controls, n->X(p, 0, 1));
    }
    EXPECT_EQ(box.left, drawn) << "shape " << k;
    EXPECT_GE(controls, box.left) << "shape " << k;
  }
  EXPECT_GT(said, 10);  // the random outlines reach the case
}
