// Overlap removal on glyphs: the union of every glyph of three real fonts with
// a turned copy of itself, measured against independent oracles (an exact
// scan-line integral of the input's fill, FreeType's rasteriser and
// python3-booleanoperations), and the drivers' rules for selections, open
// contours, master layers, hints and failures.
#include "geometry/boolean/glyph_overlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/settings/options.h"
#include "geometry/boolean/overlap.h"
#include "support/freetype_font.h"
#include "support/ft_render_outline.h"
#include "support/outline_area.h"
#include "support/outline_text.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/turned_copy.h"

namespace {

// Writes the outline's contours for the Python oracle: "M x y", then "L x y",
// "Q cx cy x y" or "C x1 y1 x2 y2 x y" per piece, "Z" per contour.
class OracleWriter : public CONTOUR_ITERATOR {
 public:
  std::ostringstream& out;
  explicit OracleWriter(std::ostringstream& o) : out(o) {}
  void Begin() override {}
  void Move(LONGPOINT p, int) override { out << "M " << p.x << ' ' << p.y << '\n'; }
  void Line(LONGPOINT p) override { out << "L " << p.x << ' ' << p.y << '\n'; }
  void Segment(const LONGPOINT s[2]) override { Line(s[1]); }
  void Curve(LONGPOINT, LONGPOINT a, LONGPOINT b, LONGPOINT c) override {
    out << "C " << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << ' ' << c.x << ' ' << c.y << '\n';
  }
  void Quad(LONGPOINT, LONGPOINT b, LONGPOINT c, int) override {
    out << "Q " << b.x / 2.0 << ' ' << b.y / 2.0 << ' ' << c.x / 2.0 << ' ' << c.y / 2.0 << '\n';
  }
  void Close() override { out << "Z\n"; }
  void End() override {}
};

// Reads glyphs ("G" lines) of contours written by OracleWriter, unites each
// glyph's contours with booleanOperations and prints the area of the union.
const char* kOracleScript = R"(
import sys
from booleanOperations.booleanOperationManager import BooleanOperationManager
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.pointPen import PointToSegmentPen
import booleanOperations
import booleanOperations.flatten as flatten

# Three of the library's helpers as it computes them, with their inner calls
# written out: its flattening of the input curves (millions of point and
# distance calls) and a list searched for each flat point took most of the
# run. The same operations in the same order give the same answers; they
# follow version 0.9.0, and any other version runs as it is.
_sqrt = flatten.math.sqrt
_epsilon = flatten.epsilon

def point_on_line(pt1, pt2, a):
    return abs(_sqrt((pt1[0] - a[0]) ** 2 + (pt1[1] - a[1]) ** 2) +
               _sqrt((a[0] - pt2[0]) ** 2 + (a[1] - pt2[1]) ** 2) -
               _sqrt((pt1[0] - pt2[0]) ** 2 + (pt1[1] - pt2[1]) ** 2)) < _epsilon

def check_flat_points(points):
    kept, seen = [], set()
    previousX = previousY = None
    for x, y in points:
        if x == previousX or y == previousY:
            continue
        if (x, y) not in seen:
            seen.add((x, y))
            kept.append((x, y))
        previousX, previousY = x, y
    if kept[-1] != points[-1]:
        kept[-1] = points[-1]
    return kept

def flatten_segment(segment, approximateSegmentLength=flatten._approximateSegmentLength):
    onCurve1, offCurve1, offCurve2, onCurve2 = segment
    if point_on_line(onCurve1, onCurve2, offCurve1) and point_on_line(onCurve1, onCurve2, offCurve2):
        return [onCurve2]
    est = flatten._estimateCubicCurveLength(onCurve1, offCurve1, offCurve2, onCurve2) / approximateSegmentLength
    flat = []
    step = 1.0 / est
    if step > .3:
        step = 0.1564
    x0, y0 = onCurve1
    x1, y1 = offCurve1
    x2, y2 = offCurve2
    x3, y3 = onCurve2
    cx = (x1 - x0) * 3.0
    cy = (y1 - y0) * 3.0
    bx = (x2 - x1) * 3.0 - cx
    by = (y2 - y1) * 3.0 - cy
    ax = x3 - x0 - cx - bx
    ay = y3 - y0 - cy - by
    d23 = _sqrt((x2 - x3) ** 2 + (y2 - y3) ** 2)
    d01 = _sqrt((x0 - x1) ** 2 + (y0 - y1) ** 2)
    t = step
    while t < 1:
        if t == 0.5:
            px, py = flatten._getCubicPoint(t, onCurve1, offCurve1, offCurve2, onCurve2)
        else:
            t3 = t ** 3
            t2 = t * t
            px = ax * t3 + bx * t2 + cx * t + x0
            py = ay * t3 + by * t2 + cy * t + y0
        # Kept unless on the line of either handle.
        if not abs(_sqrt((x2 - px) ** 2 + (y2 - py) ** 2) + _sqrt((px - x3) ** 2 + (py - y3) ** 2) - d23) < _epsilon \
                and not abs(_sqrt((x0 - px) ** 2 + (y0 - py) ** 2) + _sqrt((px - x1) ** 2 + (py - y1) ** 2) - d01) < _epsilon:
            flat.append((px, py))
        t += step
    flat.append(onCurve2)
    return flat

if booleanOperations.__version__ == '0.9.0':
    flatten._pointOnLine = point_on_line
    flatten._checkFlatPoints = check_flat_points
    flatten._flattenSegment = flatten_segment

class Contour:
    def __init__(self, points):
        self.points = points
    def __len__(self):
        return len(self.points)
    def drawPoints(self, pen):
        pen.beginPath()
        for pt, kind in self.points:
            pen.addPoint(pt, segmentType=kind)
        pen.endPath()

def union_area(contours):
    pen = AreaPen()
    BooleanOperationManager.union(contours, PointToSegmentPen(pen))
    return abs(pen.value)

glyph, start, points = None, None, []
def close():
    global points
    if points and points[-1][0] != start:
        points.insert(0, (start, 'line'))
    if len(points) > 1:
        glyph.append(Contour(points))
    points = []
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == 'G':
        if glyph is not None:
            print(union_area(glyph))
        glyph = []
    elif f[0] == 'M':
        start = (float(f[1]), float(f[2]))
    elif f[0] == 'L':
        points.append(((float(f[1]), float(f[2])), 'line'))
    elif f[0] == 'Q':
        # As the cubic it is: this library takes no quadratic runs here.
        p0 = points[-1][0] if points else start
        c, e = (float(f[1]), float(f[2])), (float(f[3]), float(f[4]))
        if c == p0 or c == e:  # a straight piece, which the library does not take as a curve
            points.append((e, 'line'))
            continue
        points.append(((p0[0] + 2 * (c[0] - p0[0]) / 3, p0[1] + 2 * (c[1] - p0[1]) / 3), None))
        points.append(((e[0] + 2 * (c[0] - e[0]) / 3, e[1] + 2 * (c[1] - e[1]) / 3), None))
        points.append((e, 'curve'))
    elif f[0] == 'C':
        points.append(((float(f[1]), float(f[2])), None))
        points.append(((float(f[3]), float(f[4])), None))
        points.append(((float(f[5]), float(f[6])), 'curve'))
    elif f[0] == 'Z':
        close()
if glyph is not None:
    print(union_area(glyph))
)";

struct FontCase {
  const char* path;
  bool truetype;    // load the TrueType points as they are stored
  int oracleEvery;  // glyphs given to the (slow) Python oracle: every n-th
};

class RealGlyphUnion : public testing::TestWithParam<FontCase> {};

// Tolerances, written down (em: units per em / 1000):
// - area: 0.1 % of the fill, or 30 em^2 square units where that is more:
//   the cut points must be whole units, and on the short strokes of accents
//   rounding them by half a unit is worth more than 0.1 %;
// - crossings between different contours: none;
// - the signed area (outer contours counter-clockwise, holes clockwise)
//   equal to the filled area as above; where two curves met at a very small
//   angle, rounding to whole units may twist the thin tip of the sliver
//   between them, which costs a few square units and no more;
// - python3-booleanoperations: within 0.25 %, as it flattens the curves
//   into integer polygons for its clipper and fits curves back, which moves
//   its areas by up to 0.15 % on these fonts;
// - raster at 64 pixels per em: at most 24 pixels differ from the input's,
//   each with its centre within 2 em units of the input's outline (where
//   rounding to whole units moved an edge across it).
TEST_P(RealGlyphUnion, KeepsTheFilledAreaAndCrossesNothing) {
  const FontCase& fc = GetParam();
  FreeTypeFont font(fc.path);
  if (!font.ok()) GTEST_SKIP() << fc.path << " is not installed";
  const double em = font.face()->units_per_EM / 1000.0;
  const double ppu = 64.0 / font.face()->units_per_EM;
  FtRasterizer raster;
  TempDir dir;
  std::ostringstream oracle;
  std::vector<double> areas;
  std::vector<int> gids;
  int glyphs = 0;
  for (int gid = 0; gid < font.GlyphCount(); ++gid) {
    GLYPH g(1);
    if (!(fc.truetype ? font.LoadPoints(gid, &g) : font.Load(gid, &g)) || g.nodeCount == 0) continue;
    AddTurnedCopy(g);
    CONTOUR input(1);
    input.CopyNodes(&g);
    SCOPED_TRACE(testing::Message() << "glyph " << gid << " " << font.Name(gid));
    ASSERT_EQ(RemoveOverlap(&g, 0, kOverlapAllContours | int(OVERLAP::kNormalise)), 0);
    ++glyphs;

    const auto in = FlattenOutline(input, 0, 32), out = FlattenOutline(g, 0, 32);
    // Bands of 1/4 or 1/2 unit: horizontal edges at whole units lie on band
    // borders, where the middle rule is exact.
    const double band = 1.0 / std::max(1.0, std::round(4 / em));
    const double want = NonZeroArea(in, band), got = NonZeroArea(out, band);
    const double tolerance = std::max(0.001 * want, 30 * em * em);
    EXPECT_NEAR(got, want, tolerance);
    EXPECT_NEAR(ExactSignedArea(g), want, tolerance);
    EXPECT_EQ(CountContourCrossings(out), 0);

    double left = 1e9, bottom = 1e9, right = -1e9, top = -1e9;
    for (const Polygon& p : in)
      for (const DOUBLEPOINT& q : p) {
        left = std::min(left, q.x);
        bottom = std::min(bottom, q.y);
        right = std::max(right, q.x);
        top = std::max(top, q.y);
      }
    RasterFrame frame;
    frame.pixelsPerUnit = ppu;
    frame.left = std::floor(left * ppu - 2) / ppu;
    frame.bottom = std::floor(bottom * ppu - 2) / ppu;
    frame.width = int((right - frame.left) * ppu) + 4;
    frame.rows = int((top - frame.bottom) * ppu) + 4;
    const auto before = raster.Render(input, 0, frame), after = raster.Render(g, 0, frame);
    int differ = 0;
    for (int y = 1; y + 1 < frame.rows; ++y)
      for (int x = 1; x + 1 < frame.width; ++x) {
        const size_t i = size_t(y * frame.width + x);
        if (before[i] == after[i]) continue;
        ++differ;
        const DOUBLEPOINT centre(frame.left + (x + 0.5) / ppu, frame.bottom + (y + 0.5) / ppu);
        EXPECT_LT(DistanceToOutline(in, centre), 2 * em) << "pixel " << x << ", " << y << " away from every edge";
      }
    EXPECT_LE(differ, 24);

    if (glyphs % fc.oracleEvery == 0) {
      oracle << "G\n";
      OracleWriter writer(oracle);
      input.Walk(&writer, 0, 0, 0);
      areas.push_back(ExactSignedArea(g));
      gids.push_back(gid);
    }
  }
  EXPECT_GT(glyphs, 800);

  // The second oracle: booleanOperations' unions of the same inputs (of
  // every n-th glyph where the font is large: it takes a minute for all of
  // DejaVu Sans).
  std::ofstream(dir / "glyphs.txt") << oracle.str();
  std::ofstream(dir / "oracle.py") << kOracleScript;
  const std::string answer = RunCapture({"/usr/bin/python3", dir / "oracle.py", dir / "glyphs.txt"});
  std::istringstream lines(answer);
  size_t k = 0;
  for (double area; lines >> area; ++k) {
    ASSERT_LT(k, areas.size());
    EXPECT_NEAR(areas[k], area, std::max(0.0025 * area, 30 * em * em)) << "glyph " << gids[k];
  }
  EXPECT_EQ(k, areas.size()) << "python3-booleanoperations answered for " << k << " glyphs";
}

INSTANTIATE_TEST_SUITE_P(Fonts, RealGlyphUnion,
                         testing::Values(FontCase{"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", false, 1},
                                         FontCase{"/usr/share/fonts/type1/urw-base35/C059-Italic.t1", false, 1},
                                         FontCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true, 5}),
                         [](const testing::TestParamInfo<FontCase>& info) {
                           return std::string(info.index == 0   ? "NimbusSans"
                                              : info.index == 1 ? "C059Italic"
                                                                : "DejaVuSans");
                         });

}  // namespace

namespace {

class GlyphOverlap : public testing::Test {
 protected:
  // Preferences handed to the operations.
  OPTIONS options;
};

GLYPH Outline(const std::string& text, int layers = 1) {
  GLYPH g(layers);
  ReadOutline(g, text);
  return g;
}

const char* kTwoSquares = "M 0 0 L 100 0 L 100 100 L 0 100 M 50 50 L 150 50 L 150 150 L 50 150";
const char* kTwoSquaresUnited = "M 0 0 L 100 0 L 100 50 L 150 50 L 150 150 L 50 150 L 50 100 L 0 100";

TEST_F(GlyphOverlap, LeavesAnOutlineWithoutOverlapsAsItWas) {
  // Contours in another order than the engine's and a link on the nodes:
  // nothing changes, the link included.
  GLYPH g(1);
  ReadOutline(g, "M 0 0 L 10 0 L 10 10 L 0 10 M 100 0 L 300 0 L 300 300 L 100 300");
  g.GetHints()->AddLink(2, HLINK{4, 5});
  const std::string before = WriteOutline(g);
  EXPECT_EQ(RemoveOverlap(&g, 0, 0), 0);
  EXPECT_EQ(WriteOutline(g), before);
  ASSERT_EQ(g.hints->LinkCount(2), 1);
  EXPECT_EQ(g.hints->Links(2)->data[0].node1, 4);
  EXPECT_EQ(g.hints->HintCount(2), 0);
}

TEST_F(GlyphOverlap, TakesTheSelectedContoursAndKeepsTheOthersFirst) {
  const std::string text =
      "M 0 0 L* 100 0 L 100 100 L 0 100 M 50 50 L* 150 50 L 150 150 L 50 150 "
      "M 80 80 L 300 80 L 300 120 L 80 120";
  GLYPH g = Outline(text);
  EXPECT_EQ(RemoveOverlap(&g, 0, 0), 0);
  EXPECT_EQ(WriteOutline(g), std::string("M 80 80 L 300 80 L 300 120 L 80 120 ") + kTwoSquaresUnited);
  // With the flag every contour takes part.
  GLYPH all = Outline(text);
  EXPECT_EQ(RemoveOverlap(&all, 0, kOverlapAllContours), 0);
  EXPECT_EQ(all.GetContourIndex(-1), 1);
}

TEST_F(GlyphOverlap, KeepsOpenContoursWhileTheyAreNotFilled) {
  const char* text = "m -50 50 L 200 50 M 0 0 L 100 0 L 100 100 L 0 100 M 50 -20 L 70 -20 L 70 120 L 50 120";
  options.EditNotFillOpen = 1;
  GLYPH g = Outline(text);
  EXPECT_EQ(RemoveOverlap(&g, 0, 0, options), 0);
  EXPECT_EQ(WriteOutline(g),
            "m -50 50 L 200 50 M 0 0 L 50 0 L 50 -20 L 70 -20 L 70 0 L 100 0 L 100 100 L 70 100 "
            "L 70 120 L 50 120 L 50 100 L 0 100");
  // Filled, the open contour is closed by the engine and, having no area,
  // disappears.
  options.EditNotFillOpen = 0;
  GLYPH f = Outline(text);
  EXPECT_EQ(RemoveOverlap(&f, 0, 0, options), 0);
  EXPECT_EQ(f.GetContourIndex(-1), 1);
}

TEST_F(GlyphOverlap, EveryMasterKeepsItsOwnResult) {
  for (int layers : {2, 4}) {
    SCOPED_TRACE(layers);
    GLYPH g(layers);
    ReadOutline(g, kTwoSquares);
    // Master l has its second square moved right by 10 l.
    for (int l = 1; l < layers; ++l) g.ShiftNodes(l, PackShortPoint(10 * l, 0), 4, 7);
    EXPECT_EQ(RemoveOverlap(&g, 0, 0), 0);
    EXPECT_EQ(WriteOutline(g, 0), kTwoSquaresUnited);
    EXPECT_EQ(WriteOutline(g, layers - 1), "M 0 0 L 100 0 L 100 50 L " + std::to_string(150 + 10 * (layers - 1)) +
                                               " 50 L " + std::to_string(150 + 10 * (layers - 1)) + " 150 L " +
                                               std::to_string(50 + 10 * (layers - 1)) + " 150 L " +
                                               std::to_string(50 + 10 * (layers - 1)) + " 100 L 0 100");
  }
}

TEST_F(GlyphOverlap, MastersThatCannotStayCompatibleChangeNothing) {
  // The squares overlap in master 0 and lie apart in master 1.
  GLYPH g(2);
  ReadOutline(g, kTwoSquares);
  g.ShiftNodes(1, PackShortPoint(500, 0), 4, 7);
  const std::string m0 = WriteOutline(g, 0), m1 = WriteOutline(g, 1);
  EXPECT_EQ(RemoveOverlap(&g, 0, 0), kOverlapMastersIncompatible);
  EXPECT_EQ(WriteOutline(g, 0), m0);
  EXPECT_EQ(WriteOutline(g, 1), m1);
}

TEST_F(GlyphOverlap, FailuresLeaveTheGlyphUnchanged) {
  // More distinct points than the sweep takes: a grid of 20,000 squares.
  GLYPH g(1);
  g.ReserveNodes(80004);
  for (int k = 0; k < 20000; ++k) {
    const int x = (k % 200) * 20, y = (k / 200) * 20;
    ReadOutline(g, "M " + std::to_string(x) + " " + std::to_string(y) + " L " + std::to_string(x + 10) + " " +
                       std::to_string(y) + " L " + std::to_string(x + 10) + " " + std::to_string(y + 10) + " L " +
                       std::to_string(x) + " " + std::to_string(y + 10));
  }
  ReadOutline(g, "M 5 5 L 15 5 L 15 15 L 5 15");
  CONTOUR before(1);
  before.CopyNodes(&g);
  EXPECT_EQ(RemoveOverlap(&g, 0, 0), OVERLAP::kErrorSweepLimit);
  EXPECT_TRUE(g.IsEqual(&before, 0, 0));
}

TEST_F(GlyphOverlap, IntersectsAndSubtracts) {
  struct Case {
    const char* name;
    const char* glyph;
    const char* other;  // subtracted; null: intersect the glyph's contours
    const char* result;
  };
  const Case cases[] = {
      {"overlapping squares", kTwoSquares, nullptr, "M 50 50 L 100 50 L 100 100 L 50 100"},
      {"nested squares", "M 0 0 L 100 0 L 100 100 L 0 100 M 20 20 L 80 20 L 80 80 L 20 80", nullptr,
       "M 20 20 L 80 20 L 80 80 L 20 80"},
      {"squares touching at a corner", "M 0 0 L 100 0 L 100 100 L 0 100 M 100 100 L 200 100 L 200 200 L 100 200",
       nullptr, ""},
      {"squares sharing a side", "M 0 0 L 100 0 L 100 100 L 0 100 M 100 0 L 200 0 L 200 100 L 100 100", nullptr, ""},
      {"curve tangent to a line", "M 0 0 L 100 0 L 100 100 L 0 100 M 0 100 C 0 155 45 200 100 200 L 100 100", nullptr,
       ""},
      {"subtract overlapping", "M 0 0 L 100 0 L 100 100 L 0 100", "M 50 50 L 150 50 L 150 150 L 50 150",
       "M 0 0 L 100 0 L 100 50 L 50 50 L 50 100 L 0 100"},
      {"subtract nested", "M 0 0 L 100 0 L 100 100 L 0 100", "M 20 20 L 80 20 L 80 80 L 20 80",
       "M 0 0 L 100 0 L 100 100 L 0 100 M 20 20 L 20 80 L 80 80 L 80 20"},
      {"subtract sharing a side", "M 0 0 L 100 0 L 100 100 L 0 100", "M 100 0 L 200 0 L 200 100 L 100 100",
       "M 0 0 L 100 0 L 100 100 L 0 100"},
      {"subtract touching at a corner", "M 0 0 L 100 0 L 100 100 L 0 100", "M 100 100 L 200 100 L 200 200 L 100 200",
       "M 0 0 L 100 0 L 100 100 L 0 100"},
      {"subtract a cover", "M 0 0 L 100 0 L 100 100 L 0 100", "M -10 -10 L 110 -10 L 110 110 L -10 110", ""},
      {"subtract a curve tangent to a line", "M 0 0 L 100 0 L 100 100 L 0 100", "M 0 100 C 0 45 45 0 100 0 L 100 100",
       "M 0 0 L 100 0 C 45 0 0 45 0 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g = Outline(c.glyph);
    if (c.other) {
      const GLYPH other = Outline(c.other);
      EXPECT_EQ(SubtractOutline(&g, &other, 0), 0);
    } else {
      EXPECT_EQ(IntersectContours(&g, 0, 0), 0);
    }
    EXPECT_EQ(WriteOutline(g), c.result);
    EXPECT_EQ(CountContourCrossings(FlattenOutline(g), true), 0);
  }
}

TEST_F(GlyphOverlap, SubtractsTheContourOfANode) {
  GLYPH g = Outline(std::string(kTwoSquares));
  EXPECT_EQ(SubtractOwnContour(&g, 5, 0), 0);
  EXPECT_EQ(WriteOutline(g), "M 0 0 L 100 0 L 100 50 L 50 50 L 50 100 L 0 100");
}

TEST_F(GlyphOverlap, KeepsTheInnerAreasReversed) {
  GLYPH g = Outline(kTwoSquares);
  EXPECT_EQ(RemoveOverlapKeepInner(&g, 0, 0), 0);
  EXPECT_EQ(WriteOutline(g), std::string(kTwoSquaresUnited) + " M 50 100 L 100 100 L 100 50 L 50 50");
}

}  // namespace
