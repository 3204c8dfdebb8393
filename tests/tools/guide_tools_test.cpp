// The guide sub-tools on a glyph window's canvas, driven by injected mouse
// input: a parallel move, slanting near the edges of the view (about the
// far end, flat again on one pixel row, 3-degree steps with Shift, the
// slope stopping at 45 degrees) and node tracking by a font guide over
// every glyph of the font.
#include "tools/guide_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/rect_glyph.h"
#include "support/subtool_fixture.h"
#include "tools/tool_messages.h"

namespace {

using vx::display::kShiftKey;

// The helpers take device pixels where the distance to the view's edge matters, since the tool
// picks its zone from the pressed pixel, and font units where a guide is named. Each one runs the
// event loop after its input, so the canvas has handled the event before a test reads any state.
class GuideTool : public SubToolTest {
 protected:
  // Returns the first guide of one direction, 1 for horizontal and 2 for vertical. It reads the
  // glyph's own guides, so the font guide test has to look in font->guides instead.
  SHINT Guide(int kind = 1) { return Glyph()->guides->Guides(kind)->GetAt(0)[0]; }
  // Presses on the horizontal guide at device column `column` and makes
  // the tool there.
  HGUIDELINETOOL* GrabH(int32_t column, int32_t y) {
    // Only y is converted: the column is already in device pixels, while y is the guide's position
    // in font units.
    const Point p = PaneGlobalPoint(canvas->GetPane(), column, canvas->viewMap.ToDeviceY(y));
    h.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
    h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v);
    h.Run();
    // The press is delivered before the tool exists; the tool takes over with the button already
    // down, and the later moves and the release go to it.
    return Install(new HGUIDELINETOOL(canvas, owner, 0, Glyph()->guides, 0));
  }
  void MoveDevice(int32_t column, int32_t row, uint32_t modifiers = 0) {
    const Point p = PaneGlobalPoint(canvas->GetPane(), column, row);
    h.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v, 1, modifiers);
    h.Run();
  }
  void ReleaseDevice(int32_t column, int32_t row, uint32_t modifiers = 0) {
    const Point p = PaneGlobalPoint(canvas->GetPane(), column, row);
    h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 1, modifiers);
    h.Run();
  }
  Rect Client() {
    Rect r;
    canvas->GetClientRect(&r);
    return r;
  }
};

// Both guides start flat, with width 0: the horizontal one at y = 300 crosses the stem, the
// vertical one at x = -200 lies left of it.
GLYPH* GuidedGlyph() {
  GLYPH* g = RectGlyph("stem", 100, 0, 400, 700);
  const SHINT h[1] = {SHINT{300, 0}};
  g->GetGuides()->AddGuide(1, h);
  const SHINT v[1] = {SHINT{-200, 0}};
  g->GetGuides()->AddGuide(2, v);
  return g;
}

TEST_F(GuideTool, APressNearAnEdgeSlantsTheGuideAboutItsFarEnd) {
  ASSERT_TRUE(Open(GuidedGlyph()));
  const Rect c = Client();
  // Computed once for all three cases; it stays valid because every case ends with an undo that
  // puts the guide back at 300.
  const int32_t row = canvas->viewMap.ToDeviceY(300);
  const int32_t left = canvas->viewMap.ToFontX(c.left), right = canvas->viewMap.ToFontX(c.right);
  struct Case {
    int32_t column;
    int32_t zone;
  };
  for (const Case& k : {Case{c.right - 5, 2}, Case{c.left + 5, 1}, Case{(c.left + c.right) / 2, 0}}) {
    HGUIDELINETOOL* tool = GrabH(k.column, 300);
    EXPECT_EQ(tool->zone, k.zone) << k.column;
    EXPECT_STREQ(tool->GetStatusKey(), k.zone ? "IDST_GUIDE_SLANT" : "IDST_GUIDE");
    MoveDevice(k.column, row - 20);
    MoveDevice(k.column, row - 60);
    Shot("guide_zone" + std::to_string(k.zone) + ".png");
    ReleaseDevice(k.column, row - 60);
    EXPECT_EQ(canvas->currentTool, owner);
    const SHINT g = Guide();
    // Font units per pixel. At half a pixel per unit this is 2, so a drag up by 60 pixels takes
    // the guide from 300 to 420. Device rows grow downwards, which is why the drag subtracts from
    // the row.
    const double unit = std::abs(1.0 / canvas->viewMap.scaleY);
    if (k.zone == 0) {
      EXPECT_EQ(g.width, 0) << "moved parallel";
      EXPECT_NEAR(g.position, 300 + 60 * unit, unit);
    } else {
      // The far end stays where it was; the grabbed one rose.
      const int32_t fixed = k.zone == 2 ? left : right, grabbed = k.zone == 2 ? right : left;
      // The slanted line is evaluated at both edges of the view, since its stored position alone
      // does not show which end stayed.
      EXPECT_NEAR(SHINT::GuidePositionAt(g, fixed), 300, 2);
      EXPECT_NEAR(SHINT::GuidePositionAt(g, grabbed), 300 + 60 * unit, 2 * unit);
    }
    EXPECT_EQ(window->CanUndoGlyph(), 1);
    window->UndoGlyph();
    EXPECT_EQ(Guide().position, 300);
    EXPECT_EQ(Guide().width, 0);
  }
  // Back onto the fixed end's pixel row: flat again.
  GrabH(c.right - 5, 300);
  // The guide has to be slanted first, otherwise a width of 0 at the end would prove nothing.
  MoveDevice(c.right - 5, row - 40);
  MoveDevice(c.right - 5, row);
  ReleaseDevice(c.right - 5, row);
  EXPECT_EQ(Guide().width, 0);
  EXPECT_NEAR(Guide().position, 300, std::abs(1.0 / canvas->viewMap.scaleY));
}

TEST_F(GuideTool, ShiftSlantsIn3DegreeStepsAndTheSlopeStopsAt45Degrees) {
  ASSERT_TRUE(Open(GuidedGlyph()));
  const Rect c = Client();
  const int32_t row = canvas->viewMap.ToDeviceY(300);
  auto* tool = GrabH(c.right - 5, 300);
  MoveDevice(c.right - 5, row - 30, kShiftKey);
  MoveDevice(c.right - 5, row - 97, kShiftKey);
  // Read while the drag is still going on, because the release finishes the tool.
  const double angle = tool->Angle();
  ReleaseDevice(c.right - 5, row - 97, kShiftKey);
  // Zero is a multiple of 3 too, so a guide that never slanted has to be ruled out first.
  EXPECT_GT(angle, 2.0);
  // std::remainder measures to the nearest multiple, on either side: 5.9 gives -0.1 and passes,
  // 7.4 gives 1.4 and fails.
  EXPECT_NEAR(std::remainder(angle, 3.0), 0, 0.2) << angle;
  window->UndoGlyph();

  // A vertical guide's bottom end dragged sideways by more than the view
  // is high: at most 45 degrees.
  const int32_t column = canvas->viewMap.ToDeviceX(-200);
  const Point p = PaneGlobalPoint(canvas->GetPane(), column, c.bottom - 5);
  h.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
  h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v);
  h.Run();
  auto* v = Install(new VGUIDELINETOOL(canvas, owner, 0, Glyph()->guides, 0));
  EXPECT_EQ(v->zone, 2);
  // The sideways travel exceeds the view's height by 60 pixels, so an unlimited slope would pass
  // 1.
  const int32_t far = column + (c.bottom - c.top) + 60;
  MoveDevice(column + 20, c.bottom - 5);
  MoveDevice(far, c.bottom - 5);
  ReleaseDevice(far, c.bottom - 5);
  // The width holds the slope in ten-thousandths, so 10000 is 1:1, or 45 degrees; the sign only
  // tells the direction.
  EXPECT_EQ(std::abs(Guide(2).width), 10000);
}

TEST_F(GuideTool, AFontGuideTracksTheNodesOfEveryGlyph) {
  ASSERT_TRUE(Open(RectGlyph("a", 100, 0, 400, 300), RectGlyph("b", 50, 300, 250, 600)));
  font->guides = new GLYPHGUIDES(1);
  const SHINT line[1] = {SHINT{300, 0}};
  font->guides->AddGuide(1, line);
  OPTIONS* o = AfxGetOptions();
  o->TrackingMode = 2 | 4;
  o->TrackingDistance = 50;
  // Cleared before the drag so that the flag checked at the end can only come from it.
  font->SetModified(0);
  const Rect c = Client();
  const int32_t middle = (c.left + c.right) / 2;
  const int32_t row = canvas->viewMap.ToDeviceY(300);
  MoveDevice(middle, row);
  const Point p = PaneGlobalPoint(canvas->GetPane(), middle, row);
  h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v);
  h.Run();
  auto* tool = Install(new HGUIDELINETOOL(canvas, owner, 0, font->guides, 0));
  EXPECT_EQ(tool->fontLevel, 1);
  MoveDevice(middle, row - 5);
  MoveDevice(middle, row - 10);
  ReleaseDevice(middle, row - 10);
  const int32_t y = font->guides->Guides(1)->GetAt(0)[0].position;
  ASSERT_GT(y, 300);
  // The drag must stay within TrackingDistance, or the node checks below would not test tracking.
  ASSERT_LE(y - 300, 50);
  GLYPH* a = font->GetGlyph(0);
  GLYPH* b = font->GetGlyph(1);
  // The guide ran along the top of "a" and the bottom of "b", so opposite corners follow it while
  // the other edges stay.
  EXPECT_EQ(a->GetNode(2)->Y(0, 0, 1), y);
  EXPECT_EQ(a->GetNode(0)->Y(0, 0, 1), 0);
  EXPECT_EQ(b->GetNode(0)->Y(0, 0, 1), y);
  EXPECT_EQ(b->GetNode(2)->Y(0, 0, 1), 600);
  EXPECT_EQ(font->modified, 1) << "no undo step: the font must count as changed";
}

TEST_F(GuideTool, TwoGuidesFollowTheCrossingSnapToAPointsPixelAndGoOnARightPress) {
  ASSERT_TRUE(Open(RectGlyph("stem", 100, 0, 400, 700)));
  AfxGetOptions()->AutoRemoveHints = 1;
  // The ruler corner records the step before it makes the tool.
  ToolWillChange(canvas);
  MoveDevice(2, 2);
  const Point p = PaneGlobalPoint(canvas->GetPane(), 2, 2);
  h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v);
  h.Run();
  auto* tool = Install(new TWOGUIDETOOL(canvas, owner, nullptr));
  // The tool was given no guides, yet one of each direction must exist as soon as it is installed,
  // before any movement.
  GLYPHGUIDES* guides = Glyph()->guides;
  ASSERT_NE(guides, nullptr);
  ASSERT_EQ(guides->Guides(1)->count, 1);
  ASSERT_EQ(guides->Guides(2)->count, 1);
  // On the pixel of the corner (400, 700): exactly its coordinates.
  MoveDevice(canvas->viewMap.ToDeviceX(400), canvas->viewMap.ToDeviceY(700));
  // Compared exactly: where a pixel covers several units, plain conversion from the pixel could
  // miss the corner by a unit or more.
  EXPECT_EQ(tool->x, 400);
  EXPECT_EQ(tool->y, 700);
  ReleaseDevice(canvas->viewMap.ToDeviceX(400), canvas->viewMap.ToDeviceY(700));
  EXPECT_EQ(canvas->currentTool, owner);
  EXPECT_EQ(guides->Guides(1)->GetAt(0)[0].position, 700);
  EXPECT_EQ(guides->Guides(2)->GetAt(0)[0].position, 400);
  EXPECT_EQ(owner->codes, std::vector<int32_t>{103});
  window->UndoGlyph();
  // A right press during the drag takes both back out.
  ToolWillChange(canvas);
  h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v);
  h.Run();
  Install(new TWOGUIDETOOL(canvas, owner, nullptr));
  MoveDevice(120, 140);
  const Point r = PaneGlobalPoint(canvas->GetPane(), 120, 140);
  h.Mouse(vx::display::InputEvent::kMouseDown, r.h, r.v, 2);
  h.Run();
  EXPECT_EQ(canvas->currentTool, owner);
  const GLYPHGUIDES* after = Glyph()->guides;
  // The guides are fetched again after the undo and the cancelled drag, and having no guide object
  // at all counts as zero guides.
  EXPECT_EQ(after ? after->Guides(1)->count + after->Guides(2)->count : 0, 0);
}

}  // namespace
