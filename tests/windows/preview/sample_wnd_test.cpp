// The glyph sample view in a dialog on the headless screen (its picture,
// zoom by rectangle and the secondary button) and the folder chooser run
// by keys.
#include "windows/preview/sample_wnd.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/dialogs.h"
#include "graphics/stock_objects.h"
#include "support/app_harness.h"
#include "support/pane_points.h"
#include "support/rect_glyph.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace {

// Puts a real sample view inside a dialog on the headless screen, so the tests can drag with
// simulated mouse events, read back screen pixels and compare the view's scale. SetUp builds stock
// objects, a one-glyph font, the dialog and then the child view; TearDown undoes this from the
// child outwards. The folder chooser tests borrow only the running application and its key queue.
class SampleWndTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    stock_ = std::make_unique<CStockObjects>();
    SetStockObjects(stock_.get());
    Fill(font_, {RectGlyph("H", 100, 0, 500, 700, 600)});
    ASSERT_TRUE(dialog_.CreateFromResource(20000, &frame, false, -1));
    dialog_.GetWindow()->DoSetBounds(Rect{60, 60, 360, 560});
    dialog_.GetWindow()->Show();
    ASSERT_TRUE(sample_.Create(0x50000000u, Rect{20, 20, 220, 220}, &dialog_, 91));
    h.Run();
  }
  void TearDown() override {
    sample_.DestroyWindow();
    dialog_.DestroyWindow();
    h.Finish();
    // The global pointer is cleared before the objects are freed, so nothing can reach them
    // through it in between.
    SetStockObjects(nullptr);
    stock_.reset();
    MainFrameTest::TearDown();
  }
  uint32_t At(int x, int y) {
    const Point p = PaneGlobalPoint(sample_.GetPane(), x, y);
    return h.PixelAt(p.h, p.v) & 0xFFFFFF;
  }
  // Coordinates are pixels within the view, converted to screen positions for the mouse events.
  // With cancel, the secondary button arrives between the move and the release, while the drag is
  // still in progress. Point takes the vertical value first, hence y1 before x1.
  void Drag(int x0, int y0, int x1, int y1, bool cancel = false) {
    const Point a = PaneGlobalPoint(sample_.GetPane(), x0, y0), b = PaneGlobalPoint(sample_.GetPane(), x1, y1);
    h.Mouse(vx::display::InputEvent::kMouseDown, a.h, a.v);
    h.Mouse(vx::display::InputEvent::kMouseMove, b.h, b.v);
    h.Run();
    if (cancel) sample_.SendMessage(WM_RBUTTONDOWN, 2, MakePointParam(Point{int16_t(y1), int16_t(x1)}));
    h.Mouse(vx::display::InputEvent::kMouseUp, b.h, b.v);
    h.Run();
  }
  std::unique_ptr<CStockObjects> stock_;
  FONT font_;
  AFXDialog dialog_{20000, &frame};
  CSampleWnd sample_;
};

TEST_F(SampleWndTest, ShowsTheFittedGlyphAndZoomsByRectangle) {
  sample_.SetFont(&font_);
  sample_.SetGlyph(font_.GetGlyph(0));
  sample_.FitGlyph();
  h.Run();
  h.screen->Screenshot(std::string(VX_BINARY_DIR) + "/preview_sample.png");
  // A copy, because the drags below change sample_.view and are measured against this starting
  // scale.
  const VIEWMAP fitted = sample_.view;
  // The middle of the H rectangle, which spans 100 to 500 across and 0 to 700 up.
  const LONGPOINT centre = fitted.ToDeviceXY(300, 350);
  EXPECT_EQ(At(centre.x, centre.y), 0u);
  const LONGPOINT outside = fitted.ToDeviceXY(50, 350);  // left of the stem
  EXPECT_EQ(At(outside.x, outside.y), 0xFFFFFFu);

  Drag(50, 50, 120, 52);  // 2 pixels high: nothing
  EXPECT_EQ(sample_.view.scaleX, fitted.scaleX);
  EXPECT_EQ(sample_.zooming, 0);
  Drag(50, 50, 90, 90, true);  // the secondary button cancels the drag
  EXPECT_EQ(sample_.view.scaleX, fitted.scaleX);
  Drag(50, 50, 53, 53);  // 3 x 3 zooms
  EXPECT_GT(sample_.view.scaleX, fitted.scaleX * 10);
  // Equal size with opposite sign: the zoom keeps proportions, and font units go up while pixels
  // go down.
  EXPECT_DOUBLE_EQ(sample_.view.scaleX, -sample_.view.scaleY);
  sample_.SendMessage(WM_RBUTTONDOWN, 2, MakePointParam(Point{10, 10}));  // pressed again: the whole glyph
  EXPECT_DOUBLE_EQ(sample_.view.scaleX, fitted.scaleX);
}

TEST_F(SampleWndTest, WithoutGlyphClicksAreIgnoredAndMastersResetTheBlend) {
  Drag(50, 50, 90, 90);
  EXPECT_EQ(sample_.zooming, 0);
  WEIGHTVECTOR half(2);
  half.SetEqual();
  sample_.SetWeightVector(&half);
  // Two weights are in place first, so the count of 1 after SetFont shows that the blend was
  // resized to the font's masters.
  EXPECT_EQ(sample_.weights.count, 2);
  sample_.SetFont(&font_);  // one master
  EXPECT_EQ(sample_.weights.count, 1);
  EXPECT_EQ(sample_.glyph, nullptr);
}

TEST_F(SampleWndTest, FolderChooserStartsAtTheFolderAndCancels) {
  TempDir dir;
  CDirDialog chooser;
  chooser.title = "Choose";
  chooser.initialFolder = dir.path().string().c_str();
  // Queued before DoModal, which does not return until the chooser closes.
  h.Key(36);  // Return: choose where it starts
  EXPECT_NE(chooser.DoModal(), 0);
  EXPECT_EQ(std::string(chooser.result), dir.path().string());
  h.Key(53);  // Escape
  EXPECT_EQ(chooser.DoModal(), 0);
  // The previous run left a path in result, so this also shows that cancelling clears it.
  EXPECT_STREQ(chooser.result, "");
  // A folder that does not exist is ignored.
  chooser.initialFolder = (dir.path() / "gone").string().c_str();
  h.Key(36);
  EXPECT_NE(chooser.DoModal(), 0);
  EXPECT_NE(std::string(chooser.result), (dir.path() / "gone").string());
}

TEST(DirDialogText, CutAt255BytesOnACharacterBoundary) {
  std::string text(254, 'x');
  text += "\xC3\xA9";  // é across bytes 254 and 255
  // The text is 256 bytes long. Cutting at 255 would keep only the first byte of the é, so the
  // whole character goes and 254 bytes remain.
  EXPECT_EQ(CDirDialog::ChooserText(text.c_str()), std::string(254, 'x'));
  EXPECT_EQ(CDirDialog::ChooserText(std::string(300, 'y').c_str()).size(), 255u);
  EXPECT_EQ(CDirDialog::ChooserText("short"), "short");
  EXPECT_EQ(CDirDialog::ChooserText(nullptr), "");
}

}  // namespace

namespace {

TEST_F(SampleWndTest, ClassSampleMarksTheBandBetweenItsHeights) {
  CGenClassSample band;
  ASSERT_TRUE(band.Create(0x50000000u, Rect{20, 240, 220, 440}, &dialog_, 93));
  band.SetFont(&font_);
  band.SetGlyph(font_.GetGlyph(0));
  band.top = 500;
  band.bottom = 200;
  band.FitGlyph();
  h.Run();
  h.screen->Screenshot(std::string(VX_BINARY_DIR) + "/preview_class_sample.png");
  auto at = [&](int x, int y) {
    const Point p = PaneGlobalPoint(band.GetPane(), x, y);
    return h.PixelAt(p.h, p.v) & 0xFFFFFF;
  };
  // Height 350 lies within the band of 200 to 500 and 650 above it. Both are read in the same
  // column, so only the band can make them differ.
  const int inside = band.view.ToDeviceY(350), above = band.view.ToDeviceY(650);
  const int x = band.view.ToDeviceX(20);  // left of the stem: background
  EXPECT_NE(at(x, inside), at(x, above));
  EXPECT_EQ(at(x, above), 0xFFFFFFu);
  band.DestroyWindow();
}

}  // namespace
