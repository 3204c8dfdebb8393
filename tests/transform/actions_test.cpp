// The actions on small hand-made glyphs: the edge cases of the geometric,
// metrics, contour, hinting and layer kinds.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "support/outline_builder.h"
#include "support/rect_glyph.h"
#include "transform/action_kinds.h"
#include "transform/action_ranges.h"
#include "transform/metric_services.h"
#include "transform/stroke_services.h"
#include "transform_test_util.h"

namespace {

// Builds an action ready to apply, owned by the caller. A text that cannot be parsed leaves the
// defaults in place without any error, so a mistyped parameter text would quietly test the default
// settings. The kind must be valid, because the pointer is used unchecked.
std::unique_ptr<ACTION_BASE> Action(int kind, const char* text = "") {
  std::unique_ptr<ACTION_BASE> a(ACTION_BASE::Create(kind, nullptr));
  a->ParseParameters(text);
  return a;
}

__RECT<short> Box(const GLYPH& g, int layer = 0) {
  __RECT<short> b;
  g.GetBoundingBox(layer, &b);
  return b;
}

// Reads point 0 of a node as an (x, y) pair. The layer count goes along with the layer because a
// node holds the coordinates of all layers together.
std::pair<int, int> Point0(const GLYPH& g, int node, int layer = 0) {
  const NODE* n = g.GetNode(node);
  return {n->X(0, layer, g.layers), n->Y(0, layer, g.layers)};
}

// The log behind Sent(), the notification hook and the service tables are global, so they outlive
// a single test. SetUp empties the log and installs the hook and the metric services; TearDown
// removes only the hook. A test that replaces a service table has to put it back itself.
class Actions : public ::testing::Test {
 protected:
  void SetUp() override {
    Sent().clear();
    TransformNotify = Record;
    InstallMetricServices();
  }
  void TearDown() override { TransformNotify = nullptr; }
};

}  // namespace

// The second field picks the direction: 0 turns counter-clockwise, taking (100, 0) to (0, 100),
// and 1 turns clockwise, taking it to (0, -100).
TEST_F(Actions, RotateAboutTheOriginBothWays) {
  std::unique_ptr<GLYPH> g(RectGlyph("r", 100, 0, 200, 10));
  // Copied before the first rotation, because Apply changes the glyph in place.
  GLYPH cw(*g);
  Action(akRotate, "90 0 0 0 0")->Apply(g.get(), nullptr, -1);
  EXPECT_EQ(Point0(*g, 0), std::make_pair(0, 100));
  Action(akRotate, "90 1 0 0 0")->Apply(&cw, nullptr, -1);
  EXPECT_EQ(Point0(cw, 0), std::make_pair(0, -100));
}

TEST_F(Actions, SlantIsHeldTo85DegreesAndKeepsTheBoxMiddle) {
  std::unique_ptr<GLYPH> g(RectGlyph("s", 0, 0, 100, 200));
  auto slant = Action(akSlant, "90 0 0");
  slant->Apply(g.get(), nullptr, -1);
  // The limit is written back into the action, so its text after Apply shows 85 and not the 90
  // that was read.
  EXPECT_EQ(slant->FormatParameters(), CRefString("85.00 0 0"));
  // About the box centre the point at the vertical middle stays in place.
  std::unique_ptr<GLYPH> h(RectGlyph("h", 0, 0, 100, 200));
  // The box is 200 high, so its middle is at y = 100. A 30 degree slant moves a point sideways by
  // its distance from that height times tan 30: nothing for this node, about 58 units for the
  // corner at y = 0.
  NODE mid = Pt(nLINE, 40, 100);
  h->InsertNode(&mid, 1);
  Action(akSlant, "30 0 1")->Apply(h.get(), nullptr, -1);
  EXPECT_EQ(Point0(*h, 1), std::make_pair(40, 100));
  EXPECT_NE(Point0(*h, 0).first, 0);
}

// The box 30..130 in an advance of 200 leaves 30 and 70 at the sides; after the swap the left side
// is 70 and the advance is unchanged. Mirroring alone would flip the contour direction, so the
// action also has to reverse the contour.
TEST_F(Actions, MirrorWithSidebearingsSwapsThemAndReversesOnce) {
  std::unique_ptr<GLYPH> g(RectGlyph("m", 30, 0, 130, 100, 200));  // sidebearings 30 and 70
  const int clockwise = g->IsOuterContourClockwise(0);
  Action(akMirror, "1 0 1")->Apply(g.get(), nullptr, -1);
  EXPECT_EQ(Box(*g).left, 70);
  EXPECT_EQ(g->metrics[0][0], 200);
  EXPECT_EQ(g->IsOuterContourClockwise(0), clockwise);  // mirrored and reversed
  // Two layers: still one reversal.
  GLYPH two(2);
  AddSquare(two, 0, 0, 100);
  // The node order is shared by both layers. A reversal made once for each layer would cancel
  // itself here and leave the mirrored contours running the wrong way.
  const int before = two.IsOuterContourClockwise(0);
  Action(akMirror, "1 0 0")->Apply(&two, nullptr, -1);
  EXPECT_EQ(two.IsOuterContourClockwise(0), before);
  EXPECT_EQ(two.IsOuterContourClockwise(1), before);
}

TEST_F(Actions, ScaleKeepsTrueTypeDataOnlyForSmallChangesAboutTheOrigin) {
  struct Case {
    const char* text;
    bool kept;
  };
  // The fourth field is the centre flag. The last case repeats the small 5% change about the box
  // centre, which shows that the size of the change is not the only condition.
  const Case cases[] = {{"1.25 1.25 0 0 0", false}, {"1.05 1.05 0 0 0", true}, {"1.05 1.05 0 1 0", false}};
  for (const Case& c : cases) {
    std::unique_ptr<GLYPH> g(RectGlyph("t", 0, 0, 100, 100));
    g->ttdata = new GLYPHTTDATA;
    Action(akScale, c.text)->Apply(g.get(), nullptr, -1);
    EXPECT_EQ(g->ttdata != nullptr, c.kept) << c.text;
  }
}

TEST_F(Actions, ShiftMovesTheMaskOnlyWithItsFlag) {
  std::unique_ptr<GLYPH> g(RectGlyph("s", 0, 0, 100, 100));
  g->mask = new CONTOUR(1);
  AddSquare(*g->mask, 0, 0, 50);
  // Taken while the outline and mask are still unmoved, so the run with the mask flag starts from
  // the same state as the run without it.
  GLYPH copy(*g);
  Action(akShift, "10 5 0")->Apply(g.get(), nullptr, -1);
  EXPECT_EQ(Point0(*g, 0), std::make_pair(10, 5));
  EXPECT_EQ(g->mask->GetNode(0)->X(0, 0, 1), 0);
  Action(akShift, "10 5 1")->Apply(&copy, nullptr, -1);
  EXPECT_EQ(copy.mask->GetNode(0)->X(0, 0, 1), 10);
  GLYPH same(copy);
  // A shift by zero with the mask flag set must leave the whole dump unchanged.
  Action(akShift, "0 0 1")->Apply(&copy, nullptr, -1);
  EXPECT_EQ(Dump(copy), Dump(same));
}

TEST_F(Actions, MetricsKindsOnOneGlyph) {
  struct Case {
    int kind;
    const char* text;
    int left, advance;
  };
  // The glyph: box 30..330 (300 wide), advance 400: sidebearings 30 and 70.
  const Case cases[] = {
      {akWidth, "600 0 0", 150, 600},
      {akWidth, "601 0 0", 150, 601},
      {akWidth, "600 3 0", 30, 600},
      {akWidth, "600 2 0", 300, 600},
      {akBearing, "50 50 0 0 0 0 0 0 0", 50, 400},
      {akBearing, "10 10 1 2 0 0 0 0 0", 40, 400},
      {akAlignWidth, "", 50, 400},
      {akAdjust, "1 10 1 0 0", 33, 403},
      {akAdjust, "4 -100 0 0 0", 30, 300},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GLYPH> g(RectGlyph("w", 30, 0, 330, 100, 400));
    Action(c.kind, c.text)->Apply(g.get(), nullptr, -1);
    EXPECT_EQ(Box(*g).left, c.left) << c.kind << " " << c.text;
    EXPECT_EQ(g->metrics[0][0], c.advance) << c.kind << " " << c.text;
  }
  // A negative sidebearing grows by its magnitude's share too.
  std::unique_ptr<GLYPH> g(RectGlyph("n", -30, 0, 270, 100, 300));
  // The change is 10% of 30, added to -30, which gives -27. Taking the percentage of the signed
  // value would give -33 and move the glyph the other way.
  Action(akAdjust, "1 10 1 0 0")->Apply(g.get(), nullptr, -1);
  EXPECT_EQ(Box(*g).left, -27);
}

TEST_F(Actions, AdjustChangesKerningOfTheChosenLayerOnly) {
  GLYPH g(2);
  AddSquare(g, 0, 0, 100);
  g.kernRight.Append(3);
  // The values run parallel to kernRight: entry 0 holds two numbers, one per layer, for the single
  // partner 3.
  g.kernValues = new EXARRAY<short>(2);
  short* v = g.kernValues->GetAt(0);
  v[0] = -40, v[1] = 20;
  // Part 8 is kerning, and -5 is in units because the percent flag is 0. Only layer 1 is named, so
  // 20 becomes 15 while layer 0 keeps -40.
  Action(akAdjust, "8 -5 0 0 0")->Apply(&g, nullptr, 1);
  EXPECT_EQ(g.kernValues->data[0], -40);
  EXPECT_EQ(g.kernValues->data[1], 15);
}

// The base moves right by 20 when its left sidebearing goes from 30 to 50. Composites that place
// it must take 20 off their offsets to stay where they were: 0 becomes -20 and 5 becomes -15.
TEST_F(Actions, BearingCompensatesCompositesOncePerGlyph) {
  FONT font;
  GLYPH* base = RectGlyph("base", 30, 0, 330, 100, 400);
  GLYPH* a = MakeGlyph("a");
  GLYPH* b = MakeGlyph("b");
  AddComponentRef(a, 0, 0, 0);
  AddComponentRef(b, 0, 5, 0);
  Fill(font, {base, a, b});
  ListenTo(font);
  Action(akBearing, "50 50 0 0 0 0 0 0 1")->Apply(base, &font, -1);
  EXPECT_EQ(PackedX(a->components->data[0].shift[0]), -20);
  EXPECT_EQ(PackedX(b->components->data[0].shift[0]), -15);
  // Keeps only the glyph messages from the log. Glyphs 1 and 2, the two composites, must each be
  // reported exactly once and in this order.
  std::vector<intptr_t> changed;
  for (auto [m, w] : Sent())
    if (m == kToldGlyph) changed.push_back(w);
  EXPECT_EQ(changed, (std::vector<intptr_t>{1, 2}));
  // Without the compensate flag the composites keep their offsets.
  Sent().clear();
  // Moves the base by another 10, so a compensation made by mistake would show as -30. The log was
  // emptied first, so it can only hold messages from this run.
  Action(akBearing, "60 50 0 0 0 0 0 0 0")->Apply(base, &font, -1);
  EXPECT_EQ(PackedX(a->components->data[0].shift[0]), -20);
  EXPECT_TRUE(Sent().empty());
  // Clears the font's event hook before the font goes out of scope.
  font.glyphEvent = nullptr;
}

TEST_F(Actions, RemoveEmptiesTheChosenParts) {
  // Builds a new glyph for each mask, with one hint and one guide in each of the two directions,
  // so that a total of 2 means untouched and 0 means emptied.
  auto make = [] {
    std::unique_ptr<GLYPH> g(RectGlyph("h", 0, 0, 100, 100));
    const SHINT h{10, 20}, v{30, 40};
    g->GetHints()->AddHint(1, &h);
    g->GetHints()->AddHint(2, &v);
    g->GetGuides()->AddGuide(1, &h);
    g->GetGuides()->AddGuide(2, &v);
    return g;
  };
  auto g = make();
  Action(akRemove, "7")->Apply(g.get(), nullptr, -1);
  EXPECT_EQ(g->hints->HintCount(1) + g->hints->HintCount(2), 0);
  EXPECT_EQ(g->guides->Guides(1)->count + g->guides->Guides(2)->count, 2);
  auto k = make();
  // The mask is hexadecimal: 0x30 covers both guide directions and no hints. Read as decimal, 30
  // would be 0x1E and would take hints as well.
  Action(akRemove, "30")->Apply(k.get(), nullptr, -1);
  EXPECT_EQ(k->hints->HintCount(1) + k->hints->HintCount(2), 2);
  EXPECT_EQ(k->guides->Guides(1)->count + k->guides->Guides(2)->count, 0);
}

TEST_F(Actions, ReverseTwiceRestoresTheOutline) {
  std::unique_ptr<GLYPH> g(RectGlyph("r", 0, 0, 100, 100));
  // A curve is included because reversing it must exchange its control points as well as the order
  // of the nodes; straight sides alone would not show a mistake there.
  NODE c = Curve(120, 30, 120, 70, 100, 100);
  g->InsertNode(&c, 2);
  GLYPH before(*g);
  auto reverse = Action(akReverseAll, "0");
  reverse->Apply(g.get(), nullptr, -1);
  EXPECT_NE(Dump(*g), Dump(before));
  reverse->Apply(g.get(), nullptr, -1);
  EXPECT_EQ(Dump(*g), Dump(before));
}

TEST_F(Actions, RandomIsRepeatableBySeedAndStillForZeroAmounts) {
  std::unique_ptr<GLYPH> g(RectGlyph("r", 0, 0, 300, 300));
  GLYPH a(*g), b(*g), zero(*g);
  SeedTransformRandom(7);
  Action(akRandom, "20 20")->Apply(&a, nullptr, -1);
  // The generator is global and moves on with use, so it must be seeded again right before the
  // second run to repeat the first.
  SeedTransformRandom(7);
  Action(akRandom, "20 20")->Apply(&b, nullptr, -1);
  EXPECT_EQ(Dump(a), Dump(b));
  EXPECT_NE(Dump(a), Dump(*g));
  Action(akRandom, "0 0")->Apply(&zero, nullptr, -1);
  EXPECT_EQ(Dump(zero), Dump(*g));
}

// The four masters sit at the corners of a two-axis square, and the layer is built from the other
// three as layer 1 + layer 2 - layer 0. For x that is 30 + 12 - 10 = 32, and y is twice that.
TEST_F(Actions, MakeLayerFromTheOtherMasters) {
  FONT font;
  if (!font.design) font.design = new MMDESIGN;
  const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  font.design->masterCount = 4;
  for (int m = 0; m < 4; ++m)
    font.design->masters[m].position[0] = corners[m][0], font.design->masters[m].position[1] = corners[m][1];
  GLYPH g(4);
  NODE n;
  NODE::Init(&n, 4, nMOVE);
  // The 99 stands in the layer to be rebuilt; it must be overwritten and must not enter the sum.
  const int xs[4] = {10, 30, 12, 99};
  for (int l = 0; l < 4; ++l) n.SetXY(0, l, 4, xs[l], 2 * xs[l]);
  g.AppendNode(&n);
  // One layer has to be named, so -1 is refused. The last two checks refuse glyphs whose layer
  // count, eight or one, differs from the font's four masters.
  EXPECT_EQ(Action(akMakeLayer)->Apply(&g, &font, -1), 0);
  EXPECT_EQ(Action(akMakeLayer)->Apply(&g, &font, 3), 1);
  EXPECT_EQ(Point0(g, 0, 3), std::make_pair(30 + 12 - 10, 2 * (30 + 12 - 10)));
  GLYPH eight(8), one(1);
  AddSquare(eight, 0, 0, 10);
  EXPECT_EQ(Action(akMakeLayer)->Apply(&eight, &font, 2), 0);
  EXPECT_EQ(Action(akMakeLayer)->Apply(&one, &font, 0), 0);
}

// Apply returns 0 when it refuses. The single dump at the end covers all runs on the rectangle, so
// one unwanted change anywhere above it fails the test.
TEST_F(Actions, RefusalsLeaveTheGlyphAlone) {
  std::unique_ptr<GLYPH> g(RectGlyph("r", 0, 0, 100, 100));
  GLYPH one(1);
  Add(one, Pt(nMOVE, 5, 5));
  const GLYPH before(*g);
  EXPECT_EQ(Action(akAutohint)->Apply(&one, nullptr, -1), 0);
  EXPECT_EQ(Action(akAutoReplace)->Apply(g.get(), nullptr, -1), 0);
  EXPECT_EQ(Action(akDropTTH)->Apply(g.get(), nullptr, -1), 0);
  EXPECT_EQ(Action(akBlend)->Apply(g.get(), nullptr, -1), 0);
  EXPECT_EQ(Action(akDecompose)->Apply(g.get(), nullptr, -1), 0);
  EXPECT_EQ(Action(akCleanup)->Apply(g.get(), nullptr, -1), 0);
  EXPECT_EQ(Action(akToLinks)->Apply(nullptr, nullptr, -1), 1);
  // With no glyph, the link and hint conversions still return 1, so a result of 1 does not prove
  // that a glyph was changed.
  for (int k = 0; k < kActionKindCount; ++k)
    EXPECT_EQ(Action(k)->Apply(nullptr, nullptr, -1), k == akToLinks || k == akToHints ? 1 : 0) << k;
  // Without the stroke services the kinds that need them say so and act
  // on nothing.
  const STROKESERVICES linked = StrokeServices;
  StrokeServices = STROKESERVICES{};
  for (int k : {akBold, akCollege, akShadow, ak3D, akExpand, akParallel}) {
    EXPECT_STREQ(StrokeServiceMissing(k), "the outline stroker is not available yet") << k;
    EXPECT_EQ(Action(k)->Apply(g.get(), nullptr, -1), 0) << k;
  }
  // The table is global, so it must be restored for later tests. Only EXPECT checks stand in
  // between: they carry on after a failure, whereas an ASSERT would leave the test before this
  // line.
  StrokeServices = linked;
  EXPECT_EQ(Dump(*g), Dump(before));
}

TEST_F(Actions, AutospacingTakesItsIndicesOnlyInsideTheTables) {
  std::unique_ptr<GLYPH> g(RectGlyph("a", 0, 0, 100, 100, 100));
  auto a = Action(akAutoSpacing);
  auto& s = static_cast<ACTION_AUTOSPACING&>(*a);
  // Setting the fields directly passes by the parser, which holds both indices to 0..4. Apply must
  // therefore limit them itself, treating 99 as 4 and -7 as 0.
  s.spacing = 99, s.proportion = -7;  // set by hand, past the tables
  EXPECT_EQ(a->Apply(g.get(), nullptr, -1), 1);
  // Without a font the base width is 500: index 4 gives 500 / 5 = 100 on
  // each side of a closed square (no open side to reduce the distance).
  EXPECT_EQ(Box(*g).left, 100);
  // Without the metric services (a program that links no drawing) the
  // kind says so and leaves the glyph as it is.
  const METRICSERVICES linked = MetricServices;
  MetricServices = METRICSERVICES{};
  EXPECT_STREQ(MetricServiceMissing(akAutoSpacing), "the automatic spacing needs the editor's drawing libraries");
  // A new glyph with its left edge at 0 is used with the action that just succeeded, so the
  // refusal can only come from the emptied service table.
  std::unique_ptr<GLYPH> far(RectGlyph("a", 0, 0, 100, 100, 100));
  EXPECT_EQ(a->Apply(far.get(), nullptr, -1), 0);
  EXPECT_EQ(Box(*far).left, 0);
  MetricServices = linked;
}

// The glyph spans 0..100 and the mask 100..200 on both axes, so 50% lands on 50..150. The box's
// top field holds the lower y value, which is why 50 is expected there.
TEST_F(Actions, BlendWithTheMaskGoesHalfway) {
  std::unique_ptr<GLYPH> g(RectGlyph("b", 0, 0, 100, 100));
  g->mask = new CONTOUR(1);
  AddSquare(*g->mask, 100, 100, 100);
  ASSERT_EQ(Action(akBlend, "50")->Apply(g.get(), nullptr, -1), 1);
  const __RECT<short> b = Box(*g);
  EXPECT_EQ(b.left, 50);
  EXPECT_EQ(b.top, 50);
  EXPECT_EQ(b.right, 150);
}

// Every kind at both ends of the ranges its values are allowed (flags set)
// is applied to a glyph of a font: the sanitizer build stops at a signed
// overflow or a conversion out of range on the way.
TEST_F(Actions, ValuesAtTheEndsOfTheirRangesApplyCleanly) {
  FONT font(1);
  Fill(font, {RectGlyph("a", 0, 0, 600, 700), RectGlyph("b", 50, -200, 450, 500)});
  for (int kind = 0; kind < kActionKindCount; ++kind) {
    const std::vector<ACTIONPARAMRANGE> ranges = ActionParameterRanges(kind);
    // Kinds without listed ranges have nothing to push to an end and are skipped.
    if (ranges.empty()) continue;
    for (bool high : {false, true}) {
      std::string text;
      for (const ACTIONPARAMRANGE& r : ranges) {
        char value[32];
        // An entry without a name is a flag and is written as 1. The leading space separates the
        // values and also puts the first digit at index 1, where the replacement for akAdjust
        // expects to find it.
        std::snprintf(value, sizeof(value), " %.6g", !r.name ? 1.0 : high ? r.high : r.low);
        text += value;
      }
      // Hexadecimal masks (ADJUST's parts) take every part.
      if (kind == akAdjust) text.replace(0, 2, " f");
      // Adds the kind and the full text to any failure message, since the loops otherwise give no
      // hint which combination failed.
      SCOPED_TRACE(std::to_string(kind) + " :" + text);
      std::unique_ptr<ACTION_BASE> a = Action(kind, text.c_str());
      // Works on a copy, so the extreme values of one run do not pile up in the outline used by
      // the next. Apply's result is ignored, because a refusal is acceptable here.
      GLYPH g(*font.GetGlyph(0));
      a->Apply(&g, &font, -1);
      EXPECT_GE(g.nodeCount, 0);
    }
  }
}
