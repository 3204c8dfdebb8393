// Expand Stroke from the font window on the program's main frame, its
// dialog answered by Return (screenshots written when VX_DIALOG_SHOTS names
// a folder): a 200-unit box expanded by 40 units becomes a ring of the
// stroke's area; the brush mode strokes with the brush the dialog gave back
// to the preferences; start points moved to the corner chosen; the width
// profile chosen from a pop-up of pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/kit/l_window.h"
#include "support/font_window_frame.h"
#include "support/native_test_fonts.h"
#include "support/outline_area.h"
#include "support/pane_points.h"
#include "support/profile_popup_probe.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontdialogs/relocate_dlg.h"
#include "windows/fontdialogs/stroke_options_dlg.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

constexpr uint32_t kExpandStroke = 33622;

class ExpandStrokeCommand : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    RegisterFontDialogs();
    ResetFontDialogsState();
    FontWindowFrameTest::SetUp();
  }
  void TearDown() override {
    ResetFontDialogsState();
    FontWindowFrameTest::TearDown();
  }
  // A font whose only glyph "o" is a 200-unit box, selected.
  FCHART* OpenBox() {
    auto* font = new FONT(1);
    font->info.upm = 1000;
    nativetest::AddRect(*font->GetGlyph(font->NewGlyph("o", nullptr)), 100, 100, 300, 300);
    FCHART* w = ShowFont(font, "box.kzd");
    if (!w) return nullptr;
    const int32_t cell = font->CellToGlyphIndexReverse(0);
    w->chart->SetCurrentCell(cell);
    w->chart->SetSelected(cell, true);
    return w;
  }
};

TEST_F(ExpandStrokeCommand, WidthsMakeARingAndTheBrushStrokes) {
  FCHART* w = OpenBox();
  ASSERT_NE(w, nullptr);
  GLYPH* g = w->GetFont()->GetGlyph(0);
  // 40 units both ways: 20 outside, 20 inside.
  AnswerNextDialog("stroke_widths.png");
  w->SendMessage(kMsgCommand | kExpandStroke, 0, 0);
  EXPECT_NEAR(NonZeroArea(FlattenOutline(*g)), 240.0 * 240.0 - 160.0 * 160.0, 400.0);

  // The brush, 30 units round: a ring about 30 units wide along the box.
  GLYPH* box = w->GetFont()->GetGlyph(w->GetFont()->NewGlyph("p", nullptr));
  nativetest::AddRect(*box, 100, 100, 300, 300);
  w->GetFont()->RebuildCellMap(AfxGetOptionsOrDefaults());
  w->chart->SetCellCount(w->GetFont()->lastCell + 1, false, false);
  w->chart->DeselectAll();
  const int32_t cell = w->GetFont()->CellToGlyphIndexReverse(1);
  w->chart->SetCurrentCell(cell);
  w->chart->SetSelected(cell, true);
  StrokeExpansion().mode = 1;
  OPTIONS* o = AfxGetOptions();
  o->PaintBrushWidth = 30;
  o->PaintBrushRoundness = 1000;
  AnswerNextDialog("stroke_brush.png");
  w->SendMessage(kMsgCommand | kExpandStroke, 0, 0);
  const double area = NonZeroArea(FlattenOutline(*box));
  EXPECT_GT(area, 800.0 * 30.0 * 0.8);
  EXPECT_LT(area, 800.0 * 30.0 * 1.3);
  EXPECT_EQ(o->PaintBrushWidth, 30);
  EXPECT_EQ(o->PaintBrushRoundness, 1000);
}

// Start points: a rectangle drawn from its lower left corner starts at its
// lower right one after the command (the corner the dialog starts with),
// and at its upper left one with that corner chosen.
TEST_F(ExpandStrokeCommand, StartPointsMoveToTheChosenCorner) {
  FCHART* w = OpenBox();
  ASSERT_NE(w, nullptr);
  GLYPH* g = w->GetFont()->GetGlyph(0);
  auto start = [&] { return std::make_pair(int(g->GetNode(0)->X(0, 0, 1)), int(g->GetNode(0)->Y(0, 0, 1))); };
  ASSERT_EQ(start(), std::make_pair(100, 100));
  RelocateCorner() = 2;
  AnswerNextDialog("relocate.png");
  w->SendMessage(kMsgCommand | 34063, 0, 0);
  EXPECT_EQ(start(), std::make_pair(300, 100));
  EXPECT_EQ(g->nodeCount, 4);
  RelocateCorner() = 0;
  AnswerNextDialog("relocate_top_left.png");
  w->SendMessage(kMsgCommand | 34063, 0, 0);
  EXPECT_EQ(start(), std::make_pair(100, 300));
  RelocateCorner() = 2;
}

// The profile pop-up, looked at on the screen: its face shows the current
// profile's picture before the name, its open menu each profile's picture;
// a click on the sixth item chooses "Growing from a point", which OK gives
// back to the preferences.
TEST_F(ExpandStrokeCommand, TheProfilePopUpShowsPicturesAndChooses) {
  FCHART* w = OpenBox();
  ASSERT_NE(w, nullptr);
  StrokeExpansion().mode = 1;
  OPTIONS* o = AfxGetOptions();
  o->PaintBrushWidth = 30;
  o->PaintBrushBody = 3;  // "Tapering to a point"
  ProfilePopUpProbe probe{&h, 6, "stroke_profiles.png"};
  probe.Arm();
  w->SendMessage(kMsgCommand | kExpandStroke, 0, 0);
  probe.Disarm();

  ASSERT_TRUE(probe.opened);
  EXPECT_EQ(probe.current, 4);
  EXPECT_GE(probe.faceStart, 12) << "the face's picture tapers from thick";
  EXPECT_LE(probe.faceEnd, 3) << "to a point";
  EXPECT_EQ(probe.start[1], 14) << "Even";
  EXPECT_EQ(probe.end[1], 14);
  EXPECT_GE(probe.start[4], 12) << "Tapering to a point";
  EXPECT_LE(probe.end[4], 3);
  EXPECT_LE(probe.start[6], 3) << "Growing from a point";
  EXPECT_GE(probe.end[6], 12);
  EXPECT_EQ(o->PaintBrushBody, 5) << "the chosen profile";
}

}  // namespace
