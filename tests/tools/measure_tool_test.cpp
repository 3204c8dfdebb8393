// The measurement tool on a glyph window's canvas, driven by injected
// mouse input: 15-degree steps with Shift, a start on a curve that lies on
// the outline and a Shift end along the outline's normal there, the menu's
// command states and guides, and a temporary instance that finishes at the
// release without leaving a timer to a destroyed tool.
#include "tools/measure_tool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/rect_glyph.h"
#include "support/subtool_fixture.h"

namespace {

using vx::display::kShiftKey;

// A contour with one cubic curve from (100, 100) to (500, 500).
GLYPH* CurveGlyph() {
  GLYPH* g = MakeGlyph("curve", {}, 600);
  NODE n;
  NODE::Init(&n, 1, nMOVE);
  n.SetXY(0, 0, 1, 100, 100);
  g->AppendNode(&n);
  NODE::Init(&n, 1, nCURVE);
  n.SetXY(1, 0, 1, 100, 400);
  n.SetXY(2, 0, 1, 200, 500);
  n.SetXY(0, 0, 1, 500, 500);
  g->AppendNode(&n);
  NODE::Init(&n, 1, nLINE);
  n.SetXY(0, 0, 1, 500, 100);
  g->AppendNode(&n);
  return g;
}

// The distance from a point to that curve, by sampling.
double DistanceToCurve(int32_t x, int32_t y) {
  double best = 1e9;
  for (int k = 0; k <= 4000; ++k) {
    const double t = k / 4000.0, u = 1 - t;
    const double bx = u * u * u * 100 + 3 * u * u * t * 100 + 3 * u * t * t * 200 + t * t * t * 500;
    const double by = u * u * u * 100 + 3 * u * u * t * 400 + 3 * u * t * t * 500 + t * t * t * 500;
    best = std::min(best, std::hypot(bx - x, by - y));
  }
  return best;
}

class MeasureTool : public SubToolTest {
 protected:
  METERTOOL* Temporary(int32_t x, int32_t y, int button = 1) {
    MoveTo(x, y);
    Press(x, y, button);
    const uint32_t p = CanvasAt(x, y);
    auto* tool = Install(new METERTOOL(canvas, owner, &p));
    if (button == 2) tool->rightDrag = 1;
    return tool;
  }
};

TEST_F(MeasureTool, ShiftMeasuresIn15DegreeSteps) {
  ASSERT_TRUE(Open(RectGlyph("stem", 100, 0, 400, 700)));
  auto* tool = Temporary(-300, 900);
  EXPECT_EQ(tool->onSegment, 0);
  for (const auto& [x, y] : {std::pair{-100, 960}, std::pair{-150, 1200}, std::pair{-480, 780}}) {
    MoveTo(x, y, kShiftKey);
    ASSERT_GT(tool->record.length, 20) << x << "," << y;
    EXPECT_NEAR(std::remainder(tool->record.angle, 15.0), 0, 0.5) << tool->record.angle;
    EXPECT_EQ(tool->record.fields, 63u);
  }
  // A temporary instance finishes at the release; the tool timer then
  // reaches the owner, not the finished tool.
  Release(-480, 780, 1, kShiftKey);
  EXPECT_EQ(canvas->currentTool, owner);
  canvas->OnTimer(kToolTimerId);
  h.RunFor(0.5);
}

TEST_F(MeasureTool, AStartOnACurveLiesOnItAndShiftFollowsItsNormal) {
  ASSERT_TRUE(Open(CurveGlyph()));
  // The curve's middle is (187.5, 412.5).
  auto* tool = Temporary(188, 412);
  EXPECT_EQ(tool->onSegment, 1);
  EXPECT_LT(DistanceToCurve(PackedX(tool->start), PackedY(tool->start)), 1.0);
  const double n[2] = {tool->direction[0], tool->direction[1]};
  ASSERT_NEAR(std::hypot(n[0], n[1]), 1.0, 1e-6);
  MoveTo(60, 560, kShiftKey);
  Shot("measure_curve.png");
  const double dx = PackedX(tool->end) - PackedX(tool->start), dy = PackedY(tool->end) - PackedY(tool->start);
  ASSERT_GT(std::hypot(dx, dy), 30);
  // Parallel to the normal: the cross product vanishes (rounding to units).
  EXPECT_LT(std::abs(dx * n[1] - dy * n[0]), 1.0);
  Release(60, 560, 1, kShiftKey);
}

TEST_F(MeasureTool, TheMenuCommandsFollowTheMeasurement) {
  ASSERT_TRUE(Open(RectGlyph("stem", 100, 0, 400, 700)));
  auto enabled = [&](METERTOOL* t, uint32_t id) {
    bool on = false, checked = true;
    t->GetOptionState(id, &on, &checked);
    EXPECT_FALSE(checked);
    return on;
  };
  // A purely vertical right drag: the measurement stays for the menu.
  auto* tool = Temporary(-300, 200, 2);
  MoveTo(-300, 600);
  Release(-300, 600, 2);
  EXPECT_EQ(canvas->currentTool, tool);
  EXPECT_EQ(tool->tracking, 1);
  EXPECT_TRUE(enabled(tool, ID_METERMENU_ADDH_100));
  EXPECT_FALSE(enabled(tool, ID_METERMENU_ADDV_50));
  EXPECT_FALSE(enabled(tool, ID_METERMENU_ADDB_200));
  EXPECT_TRUE(enabled(tool, ID_METERMENU_SETLEFTSIDEBEARING));
  const int32_t endY = PackedY(tool->end);
  tool->OnToolCommand(ID_METERMENU_ADDH_50, 0);
  ASSERT_NE(Glyph()->guides, nullptr);
  ASSERT_EQ(Glyph()->guides->Guides(1)->count, 1);
  EXPECT_EQ(Glyph()->guides->Guides(1)->GetAt(0)[0].position, PackedY(tool->start) + (endY - PackedY(tool->start)) / 2);
  EXPECT_EQ(window->CanUndoGlyph(), 1);

  // A slanted guide from a 45-degree measurement is horizontal-based.
  tool->start = PackShortPoint(0, 0);
  tool->end = PackShortPoint(200, 200);
  tool->OnToolCommand(ID_METERMENU_ADDSLANTEDGUIDELINE, 0);
  ASSERT_EQ(Glyph()->guides->Guides(1)->count, 2);
  const SHINT slanted = Glyph()->guides->Guides(1)->GetAt(1)[0];
  EXPECT_EQ(slanted.width, 10000);
  EXPECT_EQ(slanted.position, 0);

  // A right click without a drag: no measurement is left behind.
  tool->OnMenuPopup();
  EXPECT_EQ(tool->tracking, 0);
  MoveTo(-300, 300);
  Press(-300, 300, 2);
  Release(-300, 300, 2);
  EXPECT_EQ(tool->tracking, 0);
}

}  // namespace
