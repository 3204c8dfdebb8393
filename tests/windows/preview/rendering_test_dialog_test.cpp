// The rendering test dialog over the main frame: it reads the shipped test
// font, draws the glyph "B" and the sample line with ink in both views,
// switches the text colour by its check box, and leaves the person's
// "FitAscender" as it was (PNG written when VX_DIALOG_SHOTS names a folder).
#include <gtest/gtest.h>

#include <string>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "windows/preview/rendering_test_dlg.h"

namespace {

class RenderingTestDialog : public MainFrameTestWith<FMAIN> {
 protected:
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
  }
  // Dark pixels of the view's pane on the screen.
  int Ink(const AFXHost& view) {
    const LPane* pane = const_cast<AFXHost&>(view).GetPane();
    if (!pane) return -1;
    Rect r;
    const_cast<AFXHost&>(view).GetClientRect(&r);
    int ink = 0;
    for (int y = 4; y < r.bottom - r.top - 4; y += 2)
      for (int x = 4; x < r.right - r.left - 4; x += 2) {
        const Point p = PaneGlobalPoint(pane, x, y);
        const uint32_t c = h.PixelAt(p.h, p.v);
        ink += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 96;
      }
    return ink;
  }
  ModalAnswers answers{h};
};

TEST_F(RenderingTestDialog, DrawsTheTestFontAndKeepsFitAscender) {
  OPTIONS* options = AfxGetOptions();
  ASSERT_NE(options, nullptr);
  options->FitAscender = 800;
  CGTestDlg dialog(frame.get());
  int glyphInk = -1, textInk = -1;
  answers.Answer("rendering-test.png", {}, "", 0.3, [&] {
    glyphInk = Ink(dialog.glyphView);
    textInk = Ink(dialog.textView);
    // Clearing the colour box: 512 in place of 519.
    dialog.checkC = 0;
    dialog.UpdateData(false);
    dialog.OnCheck();
  });
  answers.Answer("", {36}, "", 0.6);
  dialog.DoModal();
  ASSERT_NE(dialog.font, nullptr) << "the shipped Data/test.kzd";
  EXPECT_GT(glyphInk, 50);
  EXPECT_GT(textInk, 50);
  EXPECT_EQ(dialog.textColour, 512);
  EXPECT_EQ(dialog.glyphFlags, 0x353803);
  EXPECT_EQ(options->FitAscender, 800);
  options->FitAscender = 1000;
}

}  // namespace
