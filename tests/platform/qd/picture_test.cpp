/*
 * Records drawing calls into a picture between OpenPicture and ClosePicture, replays them with
 * DrawPicture, and reads the canvas pixels back to see what arrived. Replay maps the picture's
 * frame onto the destination rectangle, so most expected pixels follow from that scaling. Other
 * tests check that replay goes through the port's own drawing procedures, that copied pixels are
 * held by the picture, and that picture resources keep one handle.
 */
#include "platform/qd/picture.h"

#include <gtest/gtest.h>

#include "platform/qd/copy_bits.h"
#include "platform/qd/shapes.h"
#include "support/qd_canvas.h"

namespace {

int g_rects = 0;
// Counts the call and passes it on to StdRect, so the rectangle is still drawn. The count is a
// global because procs takes a plain function, which has no place for test state.
void CountRect(GrafVerb verb, const Rect* r) {
  ++g_rects;
  StdRect(verb, r);
}

TEST(PictureTest, RecordsCallsAndReplaysThemScaled) {
  Canvas c(32, 40, 40);
  Rect frame = R(0, 0, 10, 10);
  PicHandle pic = OpenPicture(&frame);
  RGBColor red = Colour(0xFF0000);
  RGBForeColor(&red);
  Rect box = R(0, 0, 5, 5);
  PaintRect(&box);
  ForeColor(33);
  MoveTo(0, 9);
  LineTo(9, 9);
  ClosePicture();
  // Nothing reached the port while recording.
  EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);
  // The 10 x 10 frame lands on 20 x 20 pixels, so x becomes 10 + 2x. The box's edge at 5 moves to
  // 20: pixel 19 is red and 21 is white.
  Rect big = R(10, 10, 30, 30);
  DrawPicture(pic, &big);
  EXPECT_EQ(c.At(12, 12), 0xFF0000u);
  EXPECT_EQ(c.At(19, 19), 0xFF0000u);
  EXPECT_EQ(c.At(21, 21), 0xFFFFFFu);
  EXPECT_EQ(c.At(28, 28), 0u);  // the line, its pen doubled
  EXPECT_EQ(c.At(29, 29), 0u);
  // The port's own settings come back afterwards.
  RGBColor fore;
  GetForeColor(&fore);
  EXPECT_EQ(qd_raster::RGBOf(fore), 0u);
  PictInfo info;
  ASSERT_EQ(GetPictInfo(pic, &info, returnColorTable, 256, 0, 0), noErr);
  EXPECT_EQ(info.rectCount, 1);
  EXPECT_EQ(info.lineCount, 1);
  KillPicture(pic);
}

TEST(PictureTest, ReplaysThroughThePortsBottlenecks) {
  Canvas c(32, 20, 20);
  Rect frame = R(0, 0, 10, 10);
  PicHandle pic = OpenPicture(&frame);
  FrameRect(&frame);
  PaintOval(&frame);
  ClosePicture();
  CQDProcs procs;
  SetStdCProcs(&procs);
  procs.rectProc = CountRect;
  procs.ovalProc = [](GrafVerb, const Rect*) {};  // swallowed
  SetPortGrafProcs(c.world, &procs);
  g_rects = 0;
  DrawPicture(pic, &frame);
  SetPortGrafProcs(c.world, nullptr);
  // Only FrameRect reaches rectProc; the oval goes to ovalProc.
  EXPECT_EQ(g_rects, 1);
  EXPECT_EQ(c.At(0, 0), 0u);
  EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);  // the oval never drew
  KillPicture(pic);
}

TEST(PictureTest, CopyBitsIsKeptWithItsPixels) {
  Canvas src(32, 2, 1);
  qd_raster::PixelIO io(src.world->portPixMap);
  io.Write(io.Row(0), 0, 0x00FF00);
  Canvas c(32, 8, 4);
  Rect frame = R(0, 0, 2, 1), s = R(0, 0, 2, 1);
  PicHandle pic = OpenPicture(&frame);
  CopyBits(&src.world->portPixMap, &c.world->portPixMap, &s, &frame, srcCopy, nullptr);
  ClosePicture();
  io.Write(io.Row(0), 0, 0xFF0000);  // changing the source later changes nothing
  // Each source pixel grows to 4 x 4, so green fills columns 0 to 3 and white starts at 4.
  Rect dst = R(0, 0, 8, 4);
  DrawPicture(pic, &dst);
  EXPECT_EQ(c.At(3, 3), 0x00FF00u);
  EXPECT_EQ(c.At(4, 0), 0xFFFFFFu);
  PictInfo info;
  GetPictInfo(pic, &info, 0, 0, 0, 0);
  EXPECT_EQ(info.pixMapCount, 1);
  EXPECT_EQ(info.depth, 32);
  KillPicture(pic);
}

TEST(PictureTest, PictureResourcesArePngFiles) {
  PicHandle pic = GetPicture(227);  // the small digit strip: 11 cells of 4 x 5
  ASSERT_NE(pic, nullptr);
  Rect bounds;
  QDGetPictureBounds(pic, &bounds);
  EXPECT_EQ(bounds.right - bounds.left, 44);
  EXPECT_EQ(bounds.bottom - bounds.top, 5);
  EXPECT_EQ(GetPicture(227), pic);
  KillPicture(pic);  // a resource stays in the cache
  EXPECT_EQ(GetPicture(227), pic);
  EXPECT_EQ(GetPicture(1), nullptr);
}

}  // namespace
