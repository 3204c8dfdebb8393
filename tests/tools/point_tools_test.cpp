// The anchor and position sub-tools on a glyph window's canvas, driven by
// injected mouse input, and the zero point dialog.
#include "tools/point_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/glyph/ot_glyph_data.h"
#include "support/modal_answers.h"
#include "support/rect_glyph.h"
#include "support/subtool_fixture.h"
#include "windows/glyphwindow/zero_point_dlg.h"

namespace {

class PointTool : public SubToolTest {};

TEST_F(PointTool, AnAnchorMovesOrIsDeletedByARightPress) {
  GLYPH* g = RectGlyph("stem", 100, 0, 400, 700);
  OTANCHOR* a = g->GetOTData()->AddAnchor("top");
  a->positions[0][0] = 250;
  a->positions[0][1] = 800;
  ASSERT_TRUE(Open(g));
  MoveTo(250, 800);
  Press(250, 800);
  Install(new ANCHORTOOL(canvas, owner, 0));
  DragTo(-150, 900);
  const OTANCHOR& moved = Glyph()->otdata->anchors.data[0];
  const double unit = std::abs(1.0 / canvas->viewMap.scaleX);
  EXPECT_NEAR(moved.positions[0][0], -150, unit);
  EXPECT_NEAR(moved.positions[0][1], 900, unit);
  EXPECT_EQ(moved.x.value, moved.positions[0][0]) << "the primary position follows the first layer";
  EXPECT_EQ(moved.y.value, moved.positions[0][1]);
  EXPECT_EQ(owner->codes, std::vector<int32_t>{103});
  // A right press during the drag deletes the anchor.
  const Point p = Global(moved.positions[0][0], moved.positions[0][1]);
  h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v);
  h.Run();
  Install(new ANCHORTOOL(canvas, owner, 0));
  MoveTo(0, 950);
  Press(0, 950, 2);
  EXPECT_EQ(canvas->currentTool, owner);
  EXPECT_EQ(Glyph()->otdata->anchors.count, 0);
  // An anchor that is not there: the tool ends at its first event.
  auto* none = Install(new ANCHORTOOL(canvas, owner, 0));
  EXPECT_EQ(none->tracking, 0);
  MoveTo(10, 950);
  EXPECT_EQ(canvas->currentTool, owner);
}

TEST_F(PointTool, ThePositionDisplaySnapsToTheOutlineWhateverTheCanvasSays) {
  ASSERT_TRUE(Open(RectGlyph("stem", 100, 0, 400, 700)));
  canvas->snapFlags = 0;
  canvas->viewFlags |= kViewNodes;
  // One pixel beside the corner node (400, 700).
  const int32_t column = canvas->viewMap.ToDeviceX(400) + 1, row = canvas->viewMap.ToDeviceY(700) + 1;
  auto* tool = Install(new POSITIONTOOL(canvas, owner, 0, PackCanvasPoint(column, row)));
  EXPECT_EQ(tool->current[0], 400);
  EXPECT_EQ(tool->current[1], 700);
  // A left press ends it and goes on to the tool beneath.
  Press(0, 900);
  EXPECT_EQ(canvas->currentTool, owner);
}

TEST_F(PointTool, TheZeroPointDialogKeepsTypedValuesInRangeAndOnlyOKStoresThem) {
  auto dialog = [] {
    return AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CZeroPoinDlg*>(AfxOpenDialogs().back());
  };
  ModalAnswers answers(h);
  {
    // Cancel: the values stay as given.
    CZeroPoinDlg d(frame.get());
    d.x = 120;
    d.y = -40;
    answers.Answer("zero_point_cancel.png", {53}, "", 0.2, [&] {
      if (CZeroPoinDlg* shown = dialog()) shown->xSpin.SetPos(300);
    });
    EXPECT_EQ(d.DoModal(), 901);
    EXPECT_EQ(d.x, 120);
    EXPECT_EQ(d.y, -40);
  }
  {
    // OK: a value beyond the range stops at its end.
    CZeroPoinDlg d(frame.get());
    answers.Answer("zero_point_ok.png", {36}, "", 0.2, [&] {
      if (CZeroPoinDlg* shown = dialog()) {
        shown->xSpin.SetPos(20000);
        shown->ySpin.SetPos(-250);
      }
    });
    EXPECT_EQ(d.DoModal(), 900);
    EXPECT_EQ(d.x, kZeroPointLimit);
    EXPECT_EQ(d.y, -250);
  }
}

}  // namespace
