// The outline optimiser: merges of lines and curves, line snapping with its
// baseline and hint-edge rules, smooth joins, and the glyphs it refuses.
#include "geometry/quality/outline_optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/settings/options.h"
#include "model/glyph/glyph.h"
#include "support/outline_text.h"

namespace {

std::string Optimise(const std::string& text, int32_t mode, int layers = 1) {
  GLYPH g(layers);
  ReadOutline(g, text);
  OUTLINE_OPTIMIZER o;
  o.mode = mode;
  o.SetGlyph(&g);
  o.Run(0);
  return WriteOutline(g);
}

// The largest distance of a point of a to the nearest point of b, both
// sampled finely.
double MaxDistance(const CURVE& a, const CURVE& b) {
  double worst = 0;
  for (int i = 0; i <= 200; ++i) {
    const DOUBLEPOINT p = a.PointAtDouble(i / 200.0);
    double nearest = 1e18;
    for (int j = 0; j <= 2000; ++j) nearest = std::min(nearest, DOUBLEPOINT::Distance(p, b.PointAtDouble(j / 2000.0)));
    worst = std::max(worst, nearest);
  }
  return worst;
}

TEST(OutlineOptimizer, MergesAndSnapsLines) {
  using O = OUTLINE_OPTIMIZER;
  struct Case {
    const char* name;
    int32_t mode;
    const char* before;
    const char* after;
  } cases[] = {
      {"a node on the chord goes", O::kMerge, "M 0 0 L 100 0 L 200 0 L 200 100 L 0 100",
       "M 0 0 L 200 0 L 200 100 L 0 100"},
      {"a node 2 units off stays", O::kMerge, "M 0 0 L 100 2 L 200 0 L 200 100 L 0 100",
       "M 0 0 L 100 2 L 200 0 L 200 100 L 0 100"},
      {"a run of nodes on one chord", O::kMerge, "M 0 0 L 50 0 L 100 0 L 150 0 L 200 0 L 200 100",
       "M 0 0 L 100 0 L 200 0 L 200 100"},
      {"nearly horizontal line", O::kSnapLines, "M 0 0 L 300 20 L 300 300 L 0 300", "M 0 0 L 300 0 L 300 300 L 0 300"},
      {"a line touching the baseline stays on it", O::kSnapLines, "M 0 10 L 300 0 L 300 300 L 0 300",
       "M 0 0 L 300 0 L 300 300 L 0 300"},
      {"nearly vertical line", O::kSnapLines, "M 0 0 L 300 0 L 310 300 L 0 300", "M 0 0 L 300 0 L 300 300 L 0 300"},
      {"the closing segment", O::kSnapLines, "M 5 0 L 300 0 L 300 300 L 0 300", "M 0 0 L 300 0 L 300 300 L 0 300"},
      {"too short to snap", O::kSnapLines, "M 0 0 L 10 1 L 10 300 L 0 300", "M 0 0 L 10 1 L 10 300 L 0 300"},
      {"too steep to snap", O::kSnapLines, "M 0 0 L 300 100 L 300 300 L 0 300", "M 0 0 L 300 100 L 300 300 L 0 300"},
      // Four times 9300 is beyond 16 bits: the enlarged outline must not wrap.
      {"far out", O::kSnapLines | O::kMerge, "M 9000 0 L 9300 20 L 9300 300 L 9150 300 L 9000 300",
       "M 9000 0 L 9300 0 L 9300 300 L 9000 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Optimise(c.before, c.mode), c.after);
  }
}

TEST(OutlineOptimizer, KeepsLineEndsOnHintEdges) {
  GLYPH g(1);
  ReadOutline(g, "M 0 0 L 300 20 L 300 300 L 0 300");
  const SHINT hint{20, 30};  // edges at 20 and 50
  g.GetHints()->AddHint(1, &hint);
  OUTLINE_OPTIMIZER o;
  o.mode = OUTLINE_OPTIMIZER::kSnapLines | OUTLINE_OPTIMIZER::kKeepHintEdges;
  o.SetGlyph(&g);
  o.Run(0);
  EXPECT_EQ(WriteOutline(g), "M 0 20 L 300 20 L 300 300 L 0 300");
}

TEST(OutlineOptimizer, MergesTheHalvesOfACurve) {
  const CURVE whole(LONGPOINT(0, 0), LONGPOINT(0, 400), LONGPOINT(300, 600), LONGPOINT(600, 600));
  const CURVE a = whole.LeftPart(0.4), b = whole.RightPart(0.4);
  auto pt = [](LONGPOINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  const std::string text = "M 0 0 C " + pt(a.p1) + " " + pt(a.p2) + " " + pt(a.p3) + " C " + pt(b.p1) + " " + pt(b.p2) +
                           " " + pt(b.p3) + " L 600 0";
  GLYPH g(1);
  ReadOutline(g, text);
  OUTLINE_OPTIMIZER o;
  o.mode = OUTLINE_OPTIMIZER::kMerge;
  o.SetGlyph(&g);
  o.Run(0);
  ASSERT_EQ(g.nodeCount, 3) << WriteOutline(g);
  // The merged curve keeps to the old one within the probe tolerance (3
  // units); its handles may differ.
  const NODE* c = g.GetNode(1);
  const CURVE merged(LONGPOINT(0, 0), LONGPOINT(c->X(1, 0, 1), c->Y(1, 0, 1)), LONGPOINT(c->X(2, 0, 1), c->Y(2, 0, 1)),
                     LONGPOINT(c->X(0, 0, 1), c->Y(0, 0, 1)));
  EXPECT_LE(MaxDistance(merged, whole), 3.0);

  // Two curves that turn back on each other never merge.
  const std::string zigzag = "M 0 0 C 0 100 100 100 100 0 C 100 -100 0 -100 0 0";
  EXPECT_EQ(Optimise(zigzag, OUTLINE_OPTIMIZER::kMerge), zigzag);
}

TEST(OutlineOptimizer, SmoothsNearlySmoothJoinsOnly) {
  const int32_t mode = OUTLINE_OPTIMIZER::kSmoothJoins;
  // The handle leaves the line one unit off its direction: made smooth.
  GLYPH g(1);
  ReadOutline(g, "M 0 0 L 100 0 C 140 1 200 40 200 100 L 0 100");
  OUTLINE_OPTIMIZER o;
  o.mode = mode;
  o.SetGlyph(&g);
  o.Run(0);
  const NODE* n = g.GetNode(2);
  EXPECT_EQ(n->Y(1, 0, 1), 0) << WriteOutline(g);
  const CURVE before(LONGPOINT(100, 0), LONGPOINT(140, 1), LONGPOINT(200, 40), LONGPOINT(200, 100));
  const CURVE after(LONGPOINT(100, 0), LONGPOINT(n->X(1, 0, 1), n->Y(1, 0, 1)), LONGPOINT(n->X(2, 0, 1), n->Y(2, 0, 1)),
                    LONGPOINT(n->X(0, 0, 1), n->Y(0, 0, 1)));
  EXPECT_LE(MaxDistance(after, before), 1.0);
  // Already smooth, and 30 degrees apart: left alone.
  for (const char* text :
       {"M 0 0 L 100 0 C 140 0 200 40 200 100 L 0 100", "M 0 0 L 100 0 C 135 20 200 40 200 100 L 0 100"})
    EXPECT_EQ(Optimise(text, mode), text);
}

TEST(OutlineOptimizer, RefusesWhatItCannotWorkOn) {
  // A quadratic glyph of two layers.
  GLYPH q(2);
  ReadOutline(q, "M 0 0 Q 50 50 L 100 0 L 100 10 L 0 10");
  const std::string before = WriteOutline(q);
  OUTLINE_OPTIMIZER o;
  o.SetGlyph(&q);
  EXPECT_EQ(o.Run(0), 0);
  EXPECT_EQ(WriteOutline(q), before);
  GLYPH empty(1);
  EXPECT_EQ(o.SetGlyph(nullptr), 0);
  o.SetGlyph(&empty);
  EXPECT_EQ(o.Run(0), 0);
  // A one-layer glyph gets its extreme nodes and says so.
  GLYPH round(1);
  ReadOutline(round, "M 0 0 C 0 200 400 200 400 0");
  OUTLINE_OPTIMIZER e;
  e.SetGlyph(&round);
  EXPECT_EQ(e.Run(0), 1);
  EXPECT_EQ(round.nodeCount, 3) << WriteOutline(round);
}

// The clean-up commands' settings from the preferences: the default levels
// 2 and 2 give a snap ratio of 0.06, a merge tolerance of 10 and a probe
// tolerance of 3; a reduce level of 0 turns the probe tolerance to 0.
TEST(OutlineOptimizer, SettingsFromThePreferences) {
  OPTIONS options;
  options.SetDefaults();
  OUTLINE_OPTIMIZER o;
  o.SetFromPreferences(options);
  EXPECT_DOUBLE_EQ(o.snapRatio, 0.06);
  EXPECT_DOUBLE_EQ(o.mergeTolerance, 10.0);
  EXPECT_EQ(o.probeTolerance, 3);
  options.OptimizeAlign = 5;
  options.OptimizeReduce = 0;
  o.SetFromPreferences(options);
  EXPECT_DOUBLE_EQ(o.snapRatio, 0.12);
  EXPECT_DOUBLE_EQ(o.mergeTolerance, 0.0);
  EXPECT_EQ(o.probeTolerance, 0);
}

}  // namespace
