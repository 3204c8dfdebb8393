#include "platform/qd/copy_bits.h"

#include <gtest/gtest.h>

#include "platform/qd/shapes.h"
#include "support/drawing_values.h"
#include "support/qd_canvas.h"

namespace {

void Put(Canvas& c, int x, int y, uint32_t rgb) {
  qd_raster::PixelIO io(c.world->portPixMap);
  io.Write(io.Row(y), x, rgb);
}

TEST(CopyBitsTest, ScalesByTheNearestPixel) {
  Canvas src(32, 2, 2);
  Put(src, 0, 0, kRed);
  Put(src, 1, 0, kGreen);
  Put(src, 0, 1, kBlue);
  Canvas dst(32, 6, 6);
  Rect s = R(0, 0, 2, 2), d = R(1, 1, 5, 5);
  CopyBits(&src.world->portPixMap, &dst.world->portPixMap, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(dst.At(1, 1), kRed);
  EXPECT_EQ(dst.At(2, 2), kRed);
  EXPECT_EQ(dst.At(3, 1), kGreen);
  EXPECT_EQ(dst.At(4, 2), kGreen);
  EXPECT_EQ(dst.At(1, 4), kBlue);
  EXPECT_EQ(dst.At(4, 4), kWhite);
  EXPECT_EQ(dst.At(0, 0), kWhite);
  EXPECT_EQ(dst.At(5, 5), kWhite);
  // Shrinking takes every other pixel.
  Canvas small(32, 1, 1);
  Rect one = R(0, 0, 1, 1);
  CopyBits(&dst.world->portPixMap, &small.world->portPixMap, &d, &one, srcCopy, nullptr);
  EXPECT_EQ(small.At(0, 0), kRed);
}

TEST(CopyBitsTest, ColourisesAndCombinesBySourceMode) {
  Canvas bits(1, 2, 1);  // black, white
  Put(bits, 0, 0, kBlack);
  Rect s = R(0, 0, 2, 1);
  struct Case {
    const char* name;
    int16_t mode;
    uint32_t fore, back, dest;
    uint32_t want0, want1;
  } cases[] = {
      {"copy plain", srcCopy, kBlack, kWhite, kBlue, kBlack, kWhite},
      {"copy coloured", srcCopy, kRed, kBlue, kWhite, kRed, kBlue},
      {"or keeps the white part", srcOr, kBlack, kWhite, kGreen, kBlack, kGreen},
      {"xor inverts under black", srcXor, kBlack, kWhite, kRed, 0x00FFFF, kRed},
      {"bic clears under black", srcBic, kBlack, kWhite, kRed, kWhite, kRed},
      {"notSrcCopy", notSrcCopy, kBlack, kWhite, kRed, kWhite, kBlack},
      {"transparent skips the background", transparent, kBlack, kWhite, kRed, kBlack, kRed},
  };
  for (int depth : {8, 32}) {
    for (const Case& k : cases) {
      Canvas dst(depth, 2, 1);
      dst.Fill(k.dest);
      RGBColor f = Colour(k.fore), b = Colour(k.back);
      RGBForeColor(&f);
      RGBBackColor(&b);
      CopyBits(&bits.world->portPixMap, &dst.world->portPixMap, &s, &s, k.mode, nullptr);
      EXPECT_EQ(dst.At(0, 0), k.want0) << k.name << " depth " << depth;
      EXPECT_EQ(dst.At(1, 0), k.want1) << k.name << " depth " << depth;
    }
  }
}

TEST(CopyBitsTest, ConvertsDepthsAndLayouts) {
  Canvas colour(32, 3, 1);
  Put(colour, 0, 0, kRed);
  Put(colour, 1, 0, 0x336699);
  Rect s = R(0, 0, 3, 1);
  // 0x336699 is in the 8-bit colour cube; 16 bits keep 5 bits a channel.
  for (auto [depth, want] : {std::pair{8, 0x336699u}, std::pair{16, 0x31639Cu}}) {
    Canvas mid(depth, 3, 1);
    CopyBits(&colour.world->portPixMap, &mid.world->portPixMap, &s, &s, srcCopy, nullptr);
    Canvas back(32, 3, 1, kNativeEndianPixMap);
    CopyBits(&mid.world->portPixMap, &back.world->portPixMap, &s, &s, srcCopy, nullptr);
    EXPECT_EQ(back.At(0, 0), kRed) << depth;
    EXPECT_EQ(back.At(1, 0), want) << depth;
    EXPECT_EQ(back.At(2, 0), kWhite) << depth;
  }
  // A colour-word pixel with alpha 0 keeps it in another colour-word world
  // but is made opaque on a screen layout.
  colour.world->portPixMap.baseAddr[0] = 0;
  Canvas word(32, 3, 1), screen(32, 3, 1, kNativeEndianPixMap);
  CopyBits(&colour.world->portPixMap, &word.world->portPixMap, &s, &s, srcCopy, nullptr);
  CopyBits(&colour.world->portPixMap, &screen.world->portPixMap, &s, &s, srcCopy, nullptr);
  EXPECT_EQ(word.world->portPixMap.baseAddr[0], 0);
  EXPECT_EQ(screen.world->portPixMap.baseAddr[3], 0xFF);
}

// One-to-one copies between 32-bit layouts move whole words: shifted by the
// rectangles' offset, turned round between the screen's word order and the
// colour-word order, and not past the source's edge.
TEST(CopyBitsTest, CopiesRowsOfWordsBetweenLayoutsAtAnOffset) {
  for (GWorldFlags fromLayout : {GWorldFlags(0), GWorldFlags(kNativeEndianPixMap)}) {
    for (GWorldFlags toLayout : {GWorldFlags(0), GWorldFlags(kNativeEndianPixMap)}) {
      Canvas from(32, 4, 1, fromLayout), to(32, 4, 1, toLayout);
      Put(from, 1, 0, kRed);
      Put(from, 2, 0, 0x336699);
      Put(from, 3, 0, 0x102030);
      Rect s = R(1, 0, 5, 1), d = R(0, 0, 4, 1);
      CopyBits(&from.world->portPixMap, &to.world->portPixMap, &s, &d, srcCopy, nullptr);
      EXPECT_EQ(to.At(0, 0), kRed) << fromLayout << " " << toLayout;
      EXPECT_EQ(to.At(1, 0), 0x336699u) << fromLayout << " " << toLayout;
      EXPECT_EQ(to.At(2, 0), 0x102030u) << fromLayout << " " << toLayout;
      EXPECT_EQ(to.At(3, 0), kWhite) << "past the source's edge: " << fromLayout << " " << toLayout;
    }
  }
}

TEST(CopyBitsTest, IntoThePortClipsToItsRegionsAndTheMask) {
  Canvas src(32, 10, 10);
  src.Fill(kRed);
  Canvas dst(32, 10, 10);
  Rect all = R(0, 0, 10, 10), clip = R(0, 0, 5, 10);
  ClipRect(&clip);
  RgnHandle mask = NewRgn();
  SetRectRgn(mask, 0, 0, 10, 5);
  CopyBits(&src.world->portPixMap, &dst.world->portPixMap, &all, &all, srcCopy, mask);
  EXPECT_EQ(dst.At(2, 2), kRed);
  EXPECT_EQ(dst.At(7, 2), kWhite);  // outside the clip
  EXPECT_EQ(dst.At(2, 7), kWhite);  // outside the mask
  DisposeRgn(mask);
}

// A port of scale 2 (a window on a dense screen) copied from: its own
// pixels are read through its scale, whether into itself or elsewhere.
TEST(CopyBitsTest, TheCurrentPortsPixelsAreReadThroughItsScale) {
  Canvas port(32, 40, 40);  // 20 by 20 points at scale 2
  port.world->portPixMap.bounds = port.world->portRect = R(0, 0, 20, 20);
  port.world->visRgn->SetRect(IRect{0, 0, 20, 20});
  SetPortScale(port.world, 2);
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  Rect square = R(10, 10, 14, 14);
  PaintRect(&square);
  Rect all = R(0, 0, 20, 20);
  Canvas out(32, 20, 20);  // scale 1
  SetGWorld(port.world, nullptr);
  CopyBits(&port.world->portPixMap, &out.world->portPixMap, &all, &all, srcCopy, nullptr);
  EXPECT_EQ(out.At(10, 10), kRed);
  EXPECT_EQ(out.At(13, 13), kRed);
  EXPECT_EQ(out.At(9, 9), kWhite);
  EXPECT_EQ(out.At(14, 14), kWhite);
  // Into itself: the square, moved by 4 points, lands 8 pixels further.
  Rect moved = R(14, 14, 18, 18);
  CopyBits(&port.world->portPixMap, &port.world->portPixMap, &square, &moved, srcCopy, nullptr);
  EXPECT_EQ(port.At(28, 28), kRed);
  EXPECT_EQ(port.At(35, 35), kRed);
  EXPECT_EQ(port.At(36, 36), kWhite);
  SetPortScale(port.world, 1);
}

TEST(CopyBitsTest, PlotsIconsThroughTheirMask) {
  const uint32_t px[4] = {0xFFFF0000u, 0x00000000u, 0x800000FFu, 0xFF00FF00u};
  CIconHandle icon = NewCIconFromARGB(px, 2, 2);
  ASSERT_NE(icon, nullptr);
  Canvas c(32, 4, 4);
  RGBColor grey = Colour(0x808080);
  RGBForeColor(&grey);  // the icon ignores the port's colours
  Rect r = R(0, 0, 4, 4);
  PlotCIcon(&r, icon);
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(3, 0), kWhite);  // transparent
  EXPECT_EQ(c.At(0, 3), kBlue);   // half opaque counts as inside
  EXPECT_EQ(c.At(3, 3), kGreen);
  DisposeCIcon(icon);
}

}  // namespace
