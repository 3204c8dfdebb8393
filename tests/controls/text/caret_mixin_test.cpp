// The self-drawn caret on the memory screen: what the pixels show as the
// test clock moves and the caret is switched, moved and repainted.
#include "controls/text/caret_mixin.h"

#include <gtest/gtest.h>

#include "framework/windows.h"
#include "platform/carbon/carbon_events.h"
#include "support/app_harness.h"

namespace {

using CaretTest = MainFrameTest;

}  // namespace

TEST_F(CaretTest, TheCaretInvertsItsRectangleAsTheClockMoves) {
  AFXWindow window(&frame);
  ASSERT_EQ(window.CreateWindow("caret", 0x10000000u, Rect{100, 100, 300, 360}, &frame, 59), 1);
  h.Run();
  Rect content;
  GetWindowBounds(window.GetWindow()->GetMacWindow(), kWindowContentRgn, &content);
  auto pixel = [&](int x, int y) { return h.PixelAt(content.left + x, content.top + y) & 0xFFFFFF; };
  const uint32_t paper = pixel(31, 25);
  const uint32_t inverted = ~paper & 0xFFFFFF;
  auto at = [&](int x, int y) {
    h.Run();
    return pixel(x, y);
  };

  CCaretMixIn caret(&window);
  caret.StartCaret(2, 12);
  caret.SetCaretPos(Point{20, 30});  // not visible yet: nothing drawn
  EXPECT_EQ(at(31, 25), paper);
  caret.ShowCaretNow();
  EXPECT_EQ(at(31, 25), inverted);
  EXPECT_EQ(at(32, 25), paper);  // two pixels wide
  EXPECT_EQ(at(30, 33), paper);  // twelve high
  caret.Blink();                 // not due yet
  EXPECT_EQ(at(31, 25), inverted);

  // Each blink time the caret flips; the ticks follow the test clock.
  for (int k = 0; k < 4; ++k) {
    h.RunFor(double(GetCaretTime()) / 60.0 + 0.05);
    caret.Blink();
    EXPECT_EQ(at(31, 25), k % 2 ? inverted : paper) << k;
  }
  caret.StartCaret(20, 40);  // an active caret keeps its size
  EXPECT_EQ(caret.caretRect.right, 2);

  // Moving a visible caret erases it at the old place.
  caret.SetCaretPos(Point{50, 80});
  EXPECT_EQ(at(31, 25), paper);
  EXPECT_EQ(at(81, 55), inverted);
  caret.HideCaret();
  EXPECT_EQ(at(81, 55), paper);
  h.RunFor(1.0);
  caret.Blink();  // a hidden caret does not blink
  EXPECT_EQ(at(81, 55), paper);
  caret.SetCaretPos(Point{20, 30});
  EXPECT_EQ(at(31, 25), paper);
  caret.ShowCaretNow();
  EXPECT_EQ(at(31, 25), inverted);

  // A paint wipes the caret; RedrawCaret puts it back when it was shown.
  window.Invalidate();
  EXPECT_EQ(at(31, 25), paper);
  caret.RedrawCaret();
  EXPECT_EQ(at(31, 25), inverted);
  caret.HideCaret();
  window.Invalidate();
  h.Run();
  caret.RedrawCaret();
  EXPECT_EQ(at(31, 25), paper);
  caret.StopCaret();
  caret.ShowCaretNow();
  EXPECT_EQ(at(31, 25), paper);
  window.DestroyWindow();
}
