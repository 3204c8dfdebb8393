// The metric line sub-tools on a glyph window's canvas, driven by injected
// mouse input: sidebearing and advance drags, the baseline, a caret (kept
// without an undo step, but the font counts as changed), a font line
// taking a node's exact height, and the straight line's angle steps.
#include "tools/metric_line_tools.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/curve.h"
#include "model/glyph/ot_glyph_data.h"
#include "support/rect_glyph.h"
#include "support/subtool_fixture.h"

namespace {

using vx::display::kCmdKey;
using vx::display::kShiftKey;

// The owner of the font line and straight line tools: keeps what they
// hand over.
struct LineOwner : RecordingOwner {
  using RecordingOwner::RecordingOwner;
  HLINERESULT line;
  VECTOR vector;
  int32_t OnChildReport(int32_t code, const void* data) override {
    codes.push_back(code);
    if (code == 203) line = *static_cast<const HLINERESULT*>(data);
    if (code == 201) vector = *static_cast<const VECTOR*>(data);
    return 1;
  }
};

class MetricLineTool : public SubToolTest {
 protected:
  int32_t X(int node) { return Glyph()->GetNode(node)->X(0, 0, 1); }
  int32_t Y(int node) { return Glyph()->GetNode(node)->Y(0, 0, 1); }
  int32_t Advance() { return Glyph()->metrics[0][0]; }
  LineOwner* UseLineOwner() {
    auto* o = new LineOwner(canvas, nullptr);
    canvas->DestroyTools();
    canvas->SetCurrentTool(o);
    owner = o;
    return o;
  }
};

TEST_F(MetricLineTool, TheLeftSidebearingMovesTheOutlineAndKeepsTheRightOne) {
  // A glyph built from the stem: its component keeps the stem in place
  // while the stem's outline moves, and moves back on undo.
  GLYPH* built = MakeGlyph("built", {}, 600);
  AddComponentRef(built, 0, 30, 0);
  ASSERT_TRUE(Open(RectGlyph("stem", 100, 0, 400, 700, 500), built));
  auto componentX = [&] { return int16_t(PackedX(font->GetGlyph(1)->components->data[0].shift[0])); };
  // Pressed high above the outline, so that nothing snaps.
  MoveTo(0, 900);
  Press(0, 900);
  Install(new MARGINTOOL(canvas, owner, 1));
  MoveTo(60, 940);
  MoveTo(60, 900);
  Shot("margin_drag.png");
  Release(60, 900);
  EXPECT_EQ(canvas->currentTool, owner);
  const int32_t moved = 100 - X(0);
  EXPECT_NEAR(moved, 60, std::abs(1.0 / canvas->viewMap.scaleX));
  EXPECT_EQ(Advance(), 500 - moved);
  EXPECT_EQ(Advance() - X(1), 100) << "the right sidebearing stays";
  EXPECT_EQ(componentX(), 30 + moved);
  EXPECT_EQ(window->CanUndoGlyph(), 1);
  window->UndoGlyph();
  EXPECT_EQ(X(0), 100);
  EXPECT_EQ(Advance(), 500);
  EXPECT_EQ(componentX(), 30) << "the built glyph looks as before";

  // The advance line sets the width; a right press puts it back.
  MoveTo(500, 900);
  Press(500, 900);
  Install(new MARGINTOOL(canvas, owner, 2));
  DragTo(560, 900);
  EXPECT_NEAR(Advance(), 560, std::abs(1.0 / canvas->viewMap.scaleX));
  EXPECT_EQ(X(0), 100);
  window->UndoGlyph();
  MoveTo(500, 900);
  Press(500, 900);
  Install(new MARGINTOOL(canvas, owner, 2));
  MoveTo(620, 900);
  Press(620, 900, 2);
  EXPECT_EQ(canvas->currentTool, owner);
  EXPECT_EQ(Advance(), 500);
  EXPECT_EQ(window->CanUndoGlyph(), 0);
}

TEST_F(MetricLineTool, TheBaselineMovesTheOutlineAndASetVerticalAdvance) {
  ASSERT_TRUE(Open(RectGlyph("stem", 100, 0, 400, 700, 500)));
  for (int16_t vertical : {int16_t(0), int16_t(1000)}) {
    Glyph()->metrics[0][1] = vertical;
    MoveTo(700, 0);
    Press(700, 0);
    Install(new BASELINETOOL(canvas, owner, 4));
    DragTo(700, 50);
    const int32_t moved = -Y(0);
    EXPECT_NEAR(moved, 50, std::abs(1.0 / canvas->viewMap.scaleY));
    EXPECT_EQ(Y(3), 700 - moved);
    EXPECT_EQ(Glyph()->metrics[0][1], vertical ? vertical - moved : 0);
    window->UndoGlyph();
    EXPECT_EQ(Y(0), 0);
  }
}

TEST_F(MetricLineTool, ACaretMovesWithoutAnUndoStepButTheFontIsChanged) {
  GLYPH* g = RectGlyph("f_i", 100, 0, 400, 700, 500);
  g->GetOTData()->AddCaret(250);
  ASSERT_TRUE(Open(g));
  font->SetModified(0);
  MoveTo(250, 900);
  Press(250, 900);
  Install(new CARETTOOL(canvas, owner, 0));
  MoveTo(320, 940);
  MoveTo(320, 900);
  Shot("caret_drag.png");
  Release(320, 900);
  EXPECT_NEAR(Glyph()->otdata->carets.data[0].value, 320, std::abs(1.0 / canvas->viewMap.scaleX));
  EXPECT_EQ(window->CanUndoGlyph(), 0);
  EXPECT_EQ(font->modified, 1) << "a close must not lose the caret";
  // A caret that is not there: the tool ends at its first event.
  auto* none = Install(new CARETTOOL(canvas, owner, 5));
  EXPECT_EQ(none->tracking, 0);
  MoveTo(300, 900);
  EXPECT_EQ(canvas->currentTool, owner);
}

TEST_F(MetricLineTool, AFontLineLetGoOnANodeRowTakesTheNodeHeight) {
  ASSERT_TRUE(Open(RectGlyph("stem", 100, 0, 400, 703, 500)));
  LineOwner* lines = UseLineOwner();
  const int32_t row = canvas->viewMap.ToDeviceY(703);
  MoveTo(700, 600);
  Press(700, 600);
  Install(new HLINETOOL(canvas, owner, 600, 14, 3, 1, 580));
  // Let go at a height that only shares the node's pixel row.
  int32_t y = 703;
  for (int32_t k = 1; k < 20 && canvas->viewMap.ToDeviceY(703 + k) == row; ++k) y = 703 + k;
  MoveTo(700, y);
  Release(700, y);
  EXPECT_EQ(canvas->currentTool, lines);
  ASSERT_EQ(lines->codes, std::vector<int32_t>{203});
  EXPECT_EQ(lines->line.lineId, 3);
  EXPECT_EQ(lines->line.y, 703);
}

TEST_F(MetricLineTool, TheStraightLineSnapsTo45DegreesOrWithCommandTo90) {
  ASSERT_TRUE(Open(RectGlyph("stem", 100, 0, 400, 700, 500)));
  LineOwner* lines = UseLineOwner();
  struct Case {
    uint32_t modifiers;
    double step;
  };
  for (const Case& c : {Case{kShiftKey, 45}, Case{kShiftKey | kCmdKey, 90}}) {
    const uint32_t start = CanvasAt(-100, 900);
    MoveTo(-100, 900);
    Press(-100, 900);
    Install(new LINETOOL(canvas, owner, 0, &start, true));
    MoveTo(150, 1020, c.modifiers);
    Release(150, 1020, 1, c.modifiers);
    EXPECT_EQ(canvas->currentTool, lines);
    const double dx = double(lines->vector.p1.x - lines->vector.p0.x);
    const double dy = double(lines->vector.p1.y - lines->vector.p0.y);
    ASSERT_GT(std::hypot(dx, dy), 50);
    const double angle = std::atan2(dy, dx) * 180 / M_PI;
    EXPECT_NEAR(std::remainder(angle, c.step), 0, 0.5) << angle;
    METERINFO info;
    MeasureLine(PackShortPoint(0, 0), PackShortPoint(0, -30), &info);
    EXPECT_EQ(info.angle, -90.0);
    EXPECT_EQ(info.fields, 63u);
  }
}

}  // namespace
