// The outline checker: each problem planted in a small outline is found at
// its node and repaired without leaving another, the documented limits of
// the tests, the repairs that edit the drawing layer, the marker hit test,
// and a survey of every glyph of the URW base35 Type 1 fonts.
#include "geometry/quality/shapeprobe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/curve.h"
#include "base/view_map.h"
#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "support/outline_text.h"

namespace {

struct ListOwner {
  SPLIST* list = InitProblemList();
  ~ListOwner() { DestroyProblemList(list); }
};

// "IDS_SP_VD_H@2 ..." for the records in list order.
std::string Describe(const SPLIST* list) {
  std::string out;
  for (int i = 0; i < list->count; ++i) {
    if (i) out += ' ';
    out += list->data[i]->title.key;
    out += '@' + std::to_string(list->data[i]->node);
  }
  return out;
}

std::string Check(GLYPH* g, int layer = 0, SHAPEPROBE_SETTINGS s = {}) {
  ListOwner owner;
  RunShapeProbe(owner.list, layer, g, s);
  return Describe(owner.list);
}

// ---- The limits of the single tests, on open contours (no contour end) ----

struct LimitCase {
  const char* name;
  const char* outline;
  const char* found;
};

class ShapeProbeLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ShapeProbeLimits, FindsExactlyWhatCrossesTheLimit) {
  std::unique_ptr<GLYPH> g(GlyphFromText(GetParam().outline));
  EXPECT_EQ(Check(g.get()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeProbeLimits,
    ::testing::Values(
        // Direction: longer than 8 units and a ratio above 30.
        LimitCase{"EightUnitsAreNotChecked", "m 0 0 L 8 0", ""},
        LimitCase{"RatioThirtyOneIsNearlyHorizontal", "m 0 0 L 62 2", "IDS_SP_VD_H@1"},
        LimitCase{"RatioThirtyIsNot", "m 0 0 L 60 2", ""},
        LimitCase{"NearlyVertical", "m 0 0 L -2 62", "IDS_SP_VD_V@1"},
        // Smoothness: a bend below 3 degrees that the integer test does
        // not take for straight.
        LimitCase{"BendOfTwoDegrees", "m 0 0 L 100 0 L 200 3", "IDS_SP_VD_H@2 IDS_SP_NOTSMOOTH@1"},
        LimitCase{"BendOfFourDegrees", "m 0 0 L 100 0 L 200 7", ""},
        LimitCase{"StraightByTheIntegerTest", "m 0 0 L 30 0 L 60 1", "IDS_SP_TWO_VECTORS@1"},
        LimitCase{"TwoHorizontalLinesWhateverTheirLength", "m 0 0 L 1000 0 L 1004 0", "IDS_SP_TWO_VECTORS@1"},
        LimitCase{"NoTwoLinesWhenTheSecondIsTooShort", "m 0 0 L 100 0 L 103 0", "IDS_SP_TOO_SHORT@2"},
        LimitCase{"ThreeUnitsAreTooShort", "m 0 0 L 3 0", "IDS_SP_TOO_SHORT@1"},
        LimitCase{"ThreePointOneSixAreNot", "m 0 0 L 3 1", ""},
        LimitCase{"EmptyLineIsAlsoTooShort", "m 0 0 L 0 0", "IDS_SP_EMPTYLINE@1 IDS_SP_TOO_SHORT@1 IDS_SP_NOTCLOSED@0"},
        LimitCase{"LoneMoveBeforeAMove", "M 5 5 m 0 0 L 100 50", "IDS_SP_EMPTYMOVE@1"},
        // Curves: inflections near an end, extremes near an end or inside
        // (each interior extreme ends one piece and starts the next).
        LimitCase{"WeakInflection", "m 0 0 C 190 170 260 240 370 270", "IDS_SP_WEAK_INFLECTION@1"},
        LimitCase{"InflectionInTheMiddle", "m 0 0 C 100 90 380 30 390 270", ""},
        LimitCase{"TwoInflections", "m 0 0 C 280 110 40 -80 340 260", "IDS_SP_2INFLECTION@1 IDS_SP_2INFLECTION@1"},
        LimitCase{"WeakExtreme", "m 0 0 C 300 40 360 150 350 390", "IDS_SP_WEAKEXTREMA@1 IDS_SP_WEAKEXTREMA@1"},
        LimitCase{"Extreme", "m 0 0 C -70 -10 -80 -50 30 -150", "IDS_SP_EXTREMA@1 IDS_SP_EXTREMA@1"},
        LimitCase{"StraightCurve", "m 0 0 C 0 30 0 60 0 100", "IDS_SP_STRAIGHTCURVE@1"},
        LimitCase{"Cusp", "m 0 0 C 300 300 0 300 300 0", "IDS_SP_CUSP@1 IDS_SP_EXTREMA@1 IDS_SP_EXTREMA@1"},
        LimitCase{"QuadraticRunsAreNotChecked", "m 0 0 Q 100 0 Q 200 5 L 300 5 Q 300 3 L 301 0", ""},
        LimitCase{"JoinAfterAQuadraticRunUsesItsDirection", "m 0 0 Q 100 0 L 200 0 L 300 5", "IDS_SP_NOTSMOOTH@2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeProbe, ALoopIsFoundAtItsFirstCrossingParameter) {
  std::unique_ptr<GLYPH> g(GlyphFromText("m 0 0 C 380 150 390 210 -140 -90"));
  ListOwner owner;
  RunShapeProbe(owner.list, 0, g.get(), {});
  ASSERT_GE(owner.list->count, 1);
  EXPECT_STREQ(owner.list->data[0]->title.key, "IDS_SP_LOOP");
  EXPECT_NEAR(owner.list->data[0]->measure, 0.0918, 1e-3);
  // The marker stands at the curve's point of that parameter.
  const LONGPOINT at = owner.list->data[0]->GetPosition();
  const CURVE c({0, 0}, {380, 150}, {390, 210}, {-140, -90});
  EXPECT_EQ(at, c.PointAt(owner.list->data[0]->measure));
}

TEST(ShapeProbe, TheMaskChoosesTheChecks) {
  std::unique_ptr<GLYPH> g(GlyphFromText("m 0 0 L 62 2 L 62 2"));
  EXPECT_EQ(Check(g.get()), "IDS_SP_VD_H@1 IDS_SP_EMPTYLINE@2 IDS_SP_TOO_SHORT@2");
  EXPECT_EQ(Check(g.get(), 0, {~uint32_t(kSpVectorDirection | kSpTooShort), 3}), "IDS_SP_EMPTYLINE@2");
  // A larger threshold makes the first line too short instead.
  EXPECT_EQ(Check(g.get(), 0, {kSpTooShort, 70}), "IDS_SP_TOO_SHORT@1 IDS_SP_TOO_SHORT@2");
}

// ---- Planted problems: found at their node, repaired, nothing left ---------

struct PlantedCase {
  const char* name;
  const char* outline;
  const char* kind;  // the planted problem
  int node;
  const char* others;  // further kinds the flaw or its repair may bring ("" none)
};

class ShapeProbePlanted : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(ShapeProbePlanted, FoundRepairedAndGone) {
  const PlantedCase& c = GetParam();
  std::unique_ptr<GLYPH> g(GlyphFromText(c.outline));
  ListOwner owner;
  RunShapeProbe(owner.list, 0, g.get(), {});
  std::set<std::string> allowed{c.kind};
  std::istringstream others(c.others);
  for (std::string k; others >> k;) allowed.insert(k);
  int target = -1;
  for (int i = 0; i < owner.list->count; ++i) {
    const SP_BASE* p = owner.list->data[i];
    EXPECT_TRUE(allowed.count(p->title.key)) << "unexpected " << p->title.key << " at " << p->node;
    if (target < 0 && std::string(p->title.key) == c.kind) target = i;
  }
  ASSERT_GE(target, 0) << Describe(owner.list);
  EXPECT_EQ(owner.list->data[target]->node, c.node);

  DRAWPARAMS params(0);
  EXPECT_EQ(owner.list->data[target]->Repair(&params, g.get()), 1);
  RunShapeProbe(owner.list, 0, g.get(), {});
  for (int i = 0; i < owner.list->count; ++i) {
    const SP_BASE* p = owner.list->data[i];
    EXPECT_TRUE(allowed.count(p->title.key)) << "repair added " << p->title.key << ": " << WriteOutline(*g);
    if (std::string(p->title.key) == c.kind)
      ADD_FAILURE() << "still there: " << Describe(owner.list) << " in " << WriteOutline(*g);
  }
  RepairAllProblems(owner.list, &params, g.get(), 0, {});
  EXPECT_EQ(Check(g.get()), "") << WriteOutline(*g);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeProbePlanted,
    ::testing::Values(
        PlantedCase{"StraightCurve", "M 0 0 C 0 30 0 60 0 100 L 100 100 L 100 0", "IDS_SP_STRAIGHTCURVE", 1, ""},
        PlantedCase{"EmptyCurve", "M 0 0 L 0 100 C 0 100 0 100 0 100 L 100 100 L 100 0", "IDS_SP_EMPTYCURVE", 2,
                    "IDS_SP_TOO_SHORT"},
        PlantedCase{"EmptyLine", "M 0 0 L 0 100 L 0 100 L 100 100 L 100 0", "IDS_SP_EMPTYLINE", 2,
                    "IDS_SP_TOO_SHORT IDS_SP_TWO_VECTORS"},
        PlantedCase{"EmptyMove", "M 500 500 M 0 0 L 0 100 L 100 100 L 100 0", "IDS_SP_EMPTYMOVE", 1, ""},
        PlantedCase{"ClosingLine", "M 0 0 L 0 100 L 100 100 L 100 0 L 0 0", "IDS_SP_CLOSEPATH", 4, ""},
        PlantedCase{"TooShort", "M 0 0 L 0 100 L 50 150 L 52 152 L 100 100 L 100 0", "IDS_SP_TOO_SHORT", 3, ""},
        PlantedCase{"TooShortClosing", "M 0 0 L 100 0 L 100 100 L 2 1", "IDS_SP_TOO_SHORTCLOSEPATH", 3, ""},
        PlantedCase{"TwoLines", "M 0 0 L 0 50 L 0 100 L 100 100 L 100 0", "IDS_SP_TWO_VECTORS", 1, ""},
        PlantedCase{"NearlyHorizontal", "M 0 0 L 0 100 L 100 102 L 100 0", "IDS_SP_VD_H", 2, ""},
        PlantedCase{"NearlyVertical", "M 0 0 L 2 100 L 100 100 L 100 0", "IDS_SP_VD_V", 1, ""},
        PlantedCase{"TwoInflections", "M 0 0 C 150 300 -100 100 400 350 L 400 -100", "IDS_SP_2INFLECTION", 1, ""},
        // The piece cut off before an inflection this near an end is straight:
        // repair all makes it a line.
        PlantedCase{"WeakInflection", "M 0 0 C 190 170 260 240 370 270 L 400 -100", "IDS_SP_WEAK_INFLECTION", 1,
                    "IDS_SP_STRAIGHTCURVE"},
        PlantedCase{"Extreme", "M 0 0 C -70 -10 -80 -50 30 -150 L 300 -100", "IDS_SP_EXTREMA", 1, ""},
        PlantedCase{"WeakExtreme", "M 0 0 C 300 40 360 150 350 390 L -100 300", "IDS_SP_WEAKEXTREMA", 1, ""},
        PlantedCase{"Loop", "M 0 0 C 1520 600 1560 840 -560 -360 L -1200 800", "IDS_SP_LOOP", 1,
                    "IDS_SP_EXTREMA IDS_SP_WEAKEXTREMA"},
        PlantedCase{"Cusp", "M 0 0 C 300 300 0 300 300 0 L 150 -200", "IDS_SP_CUSP", 1, "IDS_SP_EXTREMA"},
        PlantedCase{"AlmostSmooth", "M 0 0 L 100 0 C 200 5 300 100 300 200 L 0 200", "IDS_SP_NOTSMOOTH", 1, ""},
        PlantedCase{"OpenButMeeting", "m 0 0 L 0 100 L 100 100 L 100 0 L 0 0", "IDS_SP_NOTCLOSED", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Repairs that need more than one layer or a particular join -----------

TEST(ShapeProbeRepair, MastersNotProportionalIsReportedAndNotRepaired) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 C 0 50 50 100 100 100 L 100 0", 2));
  g->GetNode(1)->SetXY(1, 1, 2, 0, 10);  // layer 1: a short first handle
  ListOwner owner;
  RunShapeProbe(owner.list, 0, g.get(), {});
  ASSERT_EQ(Describe(owner.list), "IDS_SP_MM_NOTPROPORTIONAL@1");
  std::unique_ptr<GLYPH> one(GlyphFromText("M 0 0 C 0 50 50 100 100 100 L 100 0"));
  EXPECT_EQ(Check(one.get()), "") << "one layer is never out of proportion";
  const std::string before = WriteOutline(*g, 0) + "|" + WriteOutline(*g, 1);
  DRAWPARAMS params(0);
  EXPECT_EQ(owner.list->data[0]->Repair(&params, g.get()), 0);
  EXPECT_EQ(WriteOutline(*g, 0) + "|" + WriteOutline(*g, 1), before);
  // "Repair all" leaves it and ends.
  EXPECT_EQ(RepairAllProblems(owner.list, &params, g.get(), 0, {}), 0);
  EXPECT_EQ(owner.list->count, 1);
}

// The direction and smoothness repairs edit the layer being shown.
TEST(ShapeProbeRepair, EditsTheLayerOfTheDrawingParameters) {
  struct Case {
    const char* outline;
    const char* kind;
    const char* repaired;
  };
  for (const Case& c : {Case{"M 0 0 L 0 100 L 100 102 L 100 0", "IDS_SP_VD_H", "M 0 0 L 0 100 L 100 100 L 100 0"},
                        Case{"M 0 0 L 2 100 L 100 100 L 100 0", "IDS_SP_VD_V", "M 0 0 L 0 100 L 100 100 L 100 0"},
                        Case{"M 0 0 L 100 0 C 200 5 300 100 300 200 L 0 200", "IDS_SP_NOTSMOOTH",
                             "M 0 0 L 100 0 C 200 0 300 100 300 200 L 0 200"}}) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.outline, 2));
    ListOwner owner;
    RunShapeProbe(owner.list, 1, g.get(), {~uint32_t(kSpMMNotProportional), 3});
    ASSERT_EQ(owner.list->count, 1) << c.kind;
    EXPECT_STREQ(owner.list->data[0]->title.key, c.kind);
    DRAWPARAMS params(1);
    EXPECT_EQ(owner.list->data[0]->Repair(&params, g.get()), 1);
    EXPECT_EQ(WriteOutline(*g, 1), c.repaired);
    EXPECT_EQ(WriteOutline(*g, 0), c.outline) << "layer 0 is not the layer being repaired";
  }
}

TEST(ShapeProbeRepair, SmoothsJoins) {
  struct Case {
    const char* outline;
    const char* repaired;
  };
  for (const Case& c : {
           // Two lines: the join moves onto the line between their far ends.
           Case{"m 0 0 L 100 0 L 200 3", "m 0 0 L 100 1 L 200 3"},
           // The incoming handle is vertical: the outgoing one becomes vertical.
           Case{"m 0 0 C 0 50 100 60 100 100 C 102 200 50 250 0 250",
                "m 0 0 C 0 50 100 60 100 100 C 100 200 50 250 0 250"},
           // Neither handle lies on an axis: the node moves onto the line
           // through its handles.
           Case{"m 0 0 C 50 0 60 20 100 60 C 144 100 160 140 170 200",
                "m 0 0 C 50 0 60 20 101 59 C 144 100 160 140 170 200"},
       }) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.outline));
    ListOwner owner;
    RunShapeProbe(owner.list, 0, g.get(), {kSpNotSmooth, 3});
    ASSERT_EQ(Describe(owner.list), "IDS_SP_NOTSMOOTH@1") << c.outline;
    DRAWPARAMS params(0);
    EXPECT_EQ(owner.list->data[0]->Repair(&params, g.get()), 1);
    EXPECT_EQ(WriteOutline(*g), c.repaired);
    EXPECT_EQ(Check(g.get(), 0, {kSpNotSmooth, 3}), "");
  }
}

TEST(ShapeProbeRepair, EmptyMoveGoesAndTheNextContourKeepsItsStart) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 0 100 L 100 100 M 500 500 M 600 600 L 700 600 L 700 700"));
  ListOwner owner;
  RunShapeProbe(owner.list, 0, g.get(), {kSpDummy, 3});
  ASSERT_EQ(Describe(owner.list), "IDS_SP_EMPTYMOVE@4");
  EXPECT_EQ(owner.list->data[0]->Repair(nullptr, g.get()), 1);
  EXPECT_EQ(WriteOutline(*g), "M 0 0 L 0 100 L 100 100 M 600 600 L 700 600 L 700 700");
}

// ---- Markers under the mouse ------------------------------------------------

TEST(ShapeProbe, FindProblemAtHitsEveryPixelOfTheDrawnMarker) {
  std::unique_ptr<GLYPH> g(GlyphFromText("m 0 0 L 100 0 L 100 100 L 100 200"));
  ListOwner owner;
  RunShapeProbe(owner.list, 0, g.get(), {});
  ASSERT_EQ(Describe(owner.list), "IDS_SP_TWO_VECTORS@2");
  EXPECT_EQ(owner.list->data[0]->GetPosition(), LONGPOINT(100, 50));  // the middle of the line before
  VIEWMAP map;
  map.originX = 10;
  map.originY = 300;
  map.scaleX = 1;
  map.scaleY = -1;
  DRAWPARAMS shown(0, nullptr, 0x400000, &map), hidden(0, nullptr, 0, &map);
  // The marker is drawn 11 by 11 pixels from its point (110, 250) down and
  // to the right: a click on any of its pixels hits, one beyond it misses.
  const LONGPOINT device{110, 250};
  for (int dx = 0; dx <= 10; dx += 5)
    for (int dy = 0; dy <= 10; dy += 5)
      EXPECT_EQ(FindProblemAt(owner.list, &shown, {device.x + dx, device.y + dy}, g.get()), 0) << dx << "," << dy;
  for (const LONGPOINT miss : {LONGPOINT{device.x - 1, device.y}, LONGPOINT{device.x + 11, device.y + 5},
                               LONGPOINT{device.x + 5, device.y - 1}, LONGPOINT{device.x + 5, device.y + 11}})
    EXPECT_EQ(FindProblemAt(owner.list, &shown, miss, g.get()), -1) << miss.x << "," << miss.y;
  EXPECT_EQ(FindProblemAt(owner.list, &hidden, device, g.get()), -1);
  ListOwner empty;
  EXPECT_EQ(FindProblemAt(empty.list, &shown, device, g.get()), -1);
}

TEST(ShapeProbe, TheGlyphOwnsItsList) {
  auto* g = GlyphFromText("m 0 0 L 62 2");
  SPLIST* list = GlyphProblemList(g);
  EXPECT_EQ(GlyphProblemList(g), list);
  RunShapeProbe(list, 0, g, {});
  EXPECT_EQ(list->count, 1);
  delete g;  // frees the list with its record (the leak checker watches)
}

// ---- Every glyph of the URW base35 fonts ------------------------------------

// Signed area of one layer, curves flattened finely.
double OutlineArea(const CONTOUR& c) {
  double area = 0;
  LONGPOINT start{0, 0}, prev{0, 0};
  auto edge = [&](DOUBLEPOINT a, DOUBLEPOINT b) { area += a.x * b.y - b.x * a.y; };
  for (int i = 0; i < c.nodeCount; ++i) {
    const NODE* n = c.GetNode(i);
    const LONGPOINT p{n->X(0, 0, c.layers), n->Y(0, 0, c.layers)};
    if (n->Type() == nMOVE) {
      if (i) edge(DOUBLEPOINT::FromLong(prev), DOUBLEPOINT::FromLong(start));
      start = p;
    } else if (n->Type() == nCURVE) {
      const CURVE k(prev, {n->X(1, 0, c.layers), n->Y(1, 0, c.layers)}, {n->X(2, 0, c.layers), n->Y(2, 0, c.layers)},
                    p);
      DOUBLEPOINT a = DOUBLEPOINT::FromLong(prev);
      for (int s = 1; s <= 64; ++s) {
        const DOUBLEPOINT b = k.PointAtDouble(s / 64.0);
        edge(a, b);
        a = b;
      }
    } else {
      edge(DOUBLEPOINT::FromLong(prev), DOUBLEPOINT::FromLong(p));
    }
    prev = p;
  }
  if (c.nodeCount) edge(DOUBLEPOINT::FromLong(prev), DOUBLEPOINT::FromLong(start));
  return area / 2;
}

// Repair all works through real fonts: it ends, leaves next to nothing it
// could repair, and changes no glyph's area by much. Repairs that make
// nearly level lines level, straighten small kinks or drop too short
// segments move real points, so thin glyphs (dashes, accents, italic
// strokes) change by a few per cent; the counts are printed for the record.
TEST(ShapeProbeSurvey, UrwBase35) {
  const std::filesystem::path dir = "/usr/share/fonts/type1/urw-base35";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "URW base35 fonts are not installed";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".t1") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::map<std::string, long> counts, left;
  long glyphs = 0, repairs = 0, found = 0, remaining = 0, overHalfPercent = 0;
  double worstArea = 0;
  std::string worstName;
  ListOwner owner;
  for (const auto& path : files) {
    std::unique_ptr<FONT> font(ReadType1File(path.c_str()));
    ASSERT_TRUE(font) << path;
    for (int i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* g = font->GetGlyph(i);
      if (!g || !g->nodeCount) continue;
      ++glyphs;
      RunShapeProbe(owner.list, 0, g, {});
      found += owner.list->count;
      for (int k = 0; k < owner.list->count; ++k) ++counts[owner.list->data[k]->title.key];
      if (!owner.list->count) continue;
      const double before = OutlineArea(*g);
      DRAWPARAMS params(0);
      repairs += RepairAllProblems(owner.list, &params, g, 0, {});
      RunShapeProbe(owner.list, 0, g, {});
      remaining += owner.list->count;
      for (int k = 0; k < owner.list->count; ++k) ++left[owner.list->data[k]->title.key];
      const double after = OutlineArea(*g);
      if (before != 0) {
        const double change = std::fabs(after - before) / std::fabs(before);
        if (change > 0.005) ++overHalfPercent;
        if (change > worstArea) {
          worstArea = change;
          worstName = path.filename().string() + " " + g->name;
        }
        EXPECT_LT(change, 0.05) << path.filename() << " " << g->name;
      }
    }
  }
  std::ostringstream report;
  report << glyphs << " glyphs of " << files.size() << " fonts; " << found << " problems; " << repairs << " repairs; "
         << overHalfPercent << " glyphs changed their area by more than 0.5 %, the most " << worstArea * 100 << " % ("
         << worstName << ")\n";
  for (const auto& [k, n] : counts) report << "  " << k << " " << n << "\n";
  for (const auto& [k, n] : left) report << "  left after repair all: " << k << " " << n << "\n";
  std::cout << report.str();
  EXPECT_GT(files.size(), 30u);
  // What is left are repairs that undo one another or come straight back.
  EXPECT_LT(remaining * 100, found);
  EXPECT_LT(overHalfPercent * 50, glyphs);
}

}  // namespace
