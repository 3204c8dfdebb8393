#include "platform/qd/quartz.h"

#include <gtest/gtest.h>

#include "support/qd_canvas.h"

namespace {

TEST(QuartzTest, YPointsUpFromThePortsBottomAndFollowsTheOrigin) {
  Canvas c(32, 10, 10, kNativeEndianPixMap);
  CGContextRef ctx = nullptr;
  ASSERT_EQ(QDBeginCGContext(c.world, &ctx), noErr);
  CGContextSetShouldAntialias(ctx, false);
  CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
  CGContextFillRect(ctx, CGRectMake(0, 0, 10, 1));  // the bottom row
  QDEndCGContext(c.world, &ctx);
  EXPECT_EQ(c.At(5, 9), 0xFF0000u);
  EXPECT_EQ(c.At(5, 0), 0xFFFFFFu);
  // After SetOrigin and a sync, local coordinates work in x and in y.
  SetOrigin(100, 50);
  ASSERT_EQ(QDBeginCGContext(c.world, &ctx), noErr);
  SyncCGContextOriginWithPort(ctx, c.world);
  CGContextSetShouldAntialias(ctx, false);
  CGContextSetRGBFillColor(ctx, 0, 0, 1, 1);
  // Local row 50 (the port's top) lies between CG y = H - 50 - 1 and H - 50,
  // H the port's height of 10.
  CGContextFillRect(ctx, CGRectMake(102, 10 - 50 - 1, 1, 1));
  QDEndCGContext(c.world, &ctx);
  EXPECT_EQ(c.At(2, 0), 0x0000FFu);
}

TEST(QuartzTest, OnAColourWordPortOnlyTouchedPixelsChange) {
  Canvas c(32, 10, 10);  // colour words: Cairo draws on a copy
  // Alpha 0 marks pixels a caller keeps as background.
  c.world->portPixMap.baseAddr[4 * 9] = 0;  // pixel (9, 0)
  CGContextRef ctx = nullptr;
  ASSERT_EQ(QDBeginCGContext(c.world, &ctx), noErr);
  CGContextSetRGBStrokeColor(ctx, 0, 0, 0, 1);
  CGContextSetLineWidth(ctx, 1);
  CGContextBeginPath(ctx);
  CGContextMoveToPoint(ctx, 0, 4.5);
  CGContextAddLineToPoint(ctx, 6, 4.5);
  CGContextStrokePath(ctx);
  // Nothing shows before the context is synchronised.
  EXPECT_EQ(c.At(2, 5), 0xFFFFFFu);
  CGContextSynchronize(ctx);
  EXPECT_EQ(c.At(2, 5), 0u);
  QDEndCGContext(c.world, &ctx);
  EXPECT_EQ(c.world->portPixMap.baseAddr[4 * 9], 0);
  EXPECT_EQ(c.At(8, 5), 0xFFFFFFu);
}

TEST(QuartzTest, ImagesAreDrawnUprightAndSharp) {
  Canvas c(32, 4, 4, kNativeEndianPixMap);
  const uint32_t px[2] = {0xFFFF0000u, 0xFF0000FFu};  // red above blue
  CGImageRef image = CGImageCreateFromARGB(px, 1, 2);
  CGContextRef ctx = nullptr;
  ASSERT_EQ(QDBeginCGContext(c.world, &ctx), noErr);
  CGContextSetInterpolationQuality(ctx, kCGInterpolationNone);
  CGContextDrawImage(ctx, CGRectMake(0, 0, 4, 4), image);
  QDEndCGContext(c.world, &ctx);
  CGImageRelease(image);
  EXPECT_EQ(c.At(0, 0), 0xFF0000u);
  EXPECT_EQ(c.At(3, 1), 0xFF0000u);
  EXPECT_EQ(c.At(0, 2), 0x0000FFu);
  EXPECT_EQ(c.At(3, 3), 0x0000FFu);
}

}  // namespace
