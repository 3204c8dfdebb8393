// Offscreen worlds made for pictures, drawing pixmaps into ports, and
// pictures made from pixmaps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "graphics/ext_gworld.h"
#include "graphics/pixmap.h"
#include "graphics/pixmap_port.h"
#include "graphics/png_io.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/system_color_tables.h"
#include "support/qd_canvas.h"
#include "support/temp_dir.h"

namespace {

// A picture holding CopyBits of the given pixmaps, one after another.
PicHandle PictureOf(std::initializer_list<const PixMap*> images) {
  // OpenPicture records drawing made in the current port, so the canvas must exist before the call
  // and last until ClosePicture. The caller owns the returned picture and must release it with
  // KillPicture.
  Canvas c(32, 10, 10);
  Rect frame = R(0, 0, 4, 4);
  PicHandle pic = OpenPicture(&frame);
  // Each image is stretched from its own bounds onto the same 4 by 4 frame, so a later one covers
  // an earlier one, yet both are recorded as separate copies.
  for (const PixMap* pm : images) CopyBits(pm, &c.world->portPixMap, &pm->bounds, &frame, srcCopy, nullptr);
  ClosePicture();
  return pic;
}

TEST(PictureWorldTest, TheImagesOfAPictureChooseTheDepth) {
  LoadSystemColorTables();
  Canvas standard(8, 4, 4);  // the standard 8-bit table
  qd_raster::PixelIO io(standard.world->portPixMap);
  io.Write(io.Row(1), 1, 0xFF0000);
  ColorTable custom = MakeColorTable({Colour(0xFFFFFF), Colour(0x123456), Colour(0)});
  Canvas mine(8, 4, 4, 0, &custom);
  Canvas bits(1, 4, 4);
  struct Case {
    const char* name;
    std::vector<const PixMap*> images;
    int depth;
  } cases[] = {
      {"one standard 8-bit image", {&standard.world->portPixMap}, 8},
      {"a custom palette", {&mine.world->portPixMap}, 32},
      {"two images", {&standard.world->portPixMap, &standard.world->portPixMap}, 32},
      {"black and white", {&bits.world->portPixMap}, 32},
  };
  for (const Case& k : cases) {
    // An initializer_list cannot be built from a vector at run time, so the two lengths are
    // spelled out; a case with three images would lose its third.
    PicHandle pic = k.images.size() == 1 ? PictureOf({k.images[0]}) : PictureOf({k.images[0], k.images[1]});
    // Depth 0 leaves the choice to the picture. Of these cases only the single image with the
    // standard 8-bit table gives 8.
    LExtGWorld world(pic, 0, nullptr);
    EXPECT_EQ(world.GetDepth(), k.depth) << k.name;
    if (k.depth == 8) {
      EXPECT_EQ(CompareColorTables(world.GetColorTable(), GetSystemColorTable(8, true)), 0);
      COLORWORD w;
      world.ReadColors(1, 1, 1, &w);
      EXPECT_EQ(w, RGB(255, 0, 0));
    }
    KillPicture(pic);
  }
}

TEST(PictureWorldTest, AColourTableBeyond256EntriesIsTakenAsDirectColour) {
  // 300 entries: more than the capture has room for.
  std::vector<RGBColor> many(300, Colour(0x808080));
  ColorTable big = MakeColorTable(many);
  std::vector<uint8_t> pixels(16, 1);
  PixMap pm;
  pm.baseAddr = pixels.data();
  // The high bit of rowBytes marks the record as a PixMap rather than a BitMap. The low bits are
  // the stride: 4 bytes for each of 4 rows, which uses up the 16 bytes of pixels.
  pm.rowBytes = int16_t(4 | 0x8000);
  pm.bounds = R(0, 0, 4, 4);
  pm.pixelSize = 8;
  pm.cmpCount = 1;
  pm.cmpSize = 8;
  pm.pmTable = &big;
  PicHandle pic = PictureOf({&pm});
  LExtGWorld world(pic, 0, nullptr);
  EXPECT_EQ(LastPictureAnalysis().depth, 32);
  EXPECT_EQ(LastPictureAnalysis().count, 0);
  EXPECT_EQ(world.GetDepth(), 32);
  KillPicture(pic);
}

TEST(PictureWorldTest, ATransparentResultIsMadeOpaque) {
  // The node sheet has opaque pixels: it keeps them. A picture that drew
  // nothing into a 32-bit world would leave alpha 0 everywhere: opaque.
  Canvas c(32, 4, 4);
  Rect frame = R(0, 0, 3, 3);
  PicHandle empty = OpenPicture(&frame);
  ClosePicture();
  LExtGWorld world(empty, 32, nullptr);
  EXPECT_EQ(ColorAlpha(world.GetPixel(1, 1)), 255);
  KillPicture(empty);
}

TEST(PixMapPortTest, CompositedAlphaAndColourResets) {
  Canvas c(32, 8, 4, kNativeEndianPixMap);
  CAlphaChannel alpha(R(0, 0, 3, 1));
  uint8_t values[3] = {0, 128, 255};
  alpha.WriteRowBytes(0, 0, 3, values);
  Rect r = R(0, 0, 3, 1);
  // No port is passed, so the result lands in the current one, canvas c: value 0 gives black, 128
  // gives 0x80 grey and 255 gives white.
  alpha.DrawComposited(r, r, kColorOpaqueBlack, kColorOpaqueWhite);
  EXPECT_EQ(c.At(0, 0), 0u);
  EXPECT_EQ(c.At(1, 0), 0x808080u);
  EXPECT_EQ(c.At(2, 0), 0xFFFFFFu);
  // Mode 0 copies colours unchanged whatever the port's colours; a negative
  // mode keeps them (and colours the copy).
  CPixMap white(R(0, 0, 1, 1), 32);
  white.SetPixel(0, 0, kColorOpaqueWhite);
  RGBColor red = Colour(0xFF0000), blue = Colour(0x0000FF);
  RGBForeColor(&red);
  RGBBackColor(&blue);
  DrawPixMapToPort(nullptr, 4, 0, 1, 1, white, 0, 0, srcCopy);
  EXPECT_EQ(c.At(4, 0), 0xFFFFFFu);
  // Both colours are set again so that this draw does not depend on what the mode 0 draw left in
  // the port.
  RGBForeColor(&red);
  RGBBackColor(&blue);
  DrawPixMapToPort(nullptr, 5, 0, 1, 1, white, 0, 0, -1);
  EXPECT_EQ(c.At(5, 0), 0x0000FFu);  // white became the port's background colour
  // The single white pixel fills 2 by 2, so the far corner (7, 1) proves the scaling, and inverted
  // white is black.
  BlitPixMapToPort(nullptr, 6, 0, 2, 2, white, 0, 0, 1, 1, notSrcCopy);
  EXPECT_EQ(c.At(7, 1), 0u);  // scaled, and notSrcCopy with the colours reset
}

TEST(PixMapPortTest, ImagesAreDrawnWholeIntoTheirRectangle) {
  TempDir data;
  std::filesystem::create_directories(data.path() / "images");
  // R takes left, top, right, bottom, so this is one column of two rows, red above blue.
  CPixMap dot(R(0, 0, 1, 2), 32);
  dot.SetPixel(0, 0, RGB(255, 0, 0));
  dot.SetPixel(0, 1, RGB(0, 0, 255));
  ASSERT_TRUE(WritePixMapPNG(dot, (data.path() / "images" / "dot.png").string()));
  const char* saved = std::getenv("VELTRAX_DATA");
  // The value is copied because setenv may invalidate the pointer that getenv returned; after
  // this, saved serves only as a flag.
  std::string savedValue = saved ? saved : "";
  setenv("VELTRAX_DATA", data.path().c_str(), 1);
  CPixMapImage image("dot");
  if (saved) setenv("VELTRAX_DATA", savedValue.c_str(), 1);
  ASSERT_FALSE(image.IsEmpty());
  // Into a 100-pixel-high port at y 10, 20 high: rows 10 to 29, sharp.
  Canvas c(32, 4, 100, kNativeEndianPixMap);
  // The source is 1 by 2, so its column widens to columns 1 and 2 and each of its rows covers 10
  // rows. The colour therefore changes between rows 19 and 20.
  DrawPixMapToPort(nullptr, 1, 10, 2, 20, image, 0, 0, srcCopy);
  EXPECT_EQ(c.At(1, 10), 0xFF0000u);
  EXPECT_EQ(c.At(2, 19), 0xFF0000u);
  EXPECT_EQ(c.At(2, 20), 0x0000FFu);
  EXPECT_EQ(c.At(1, 29), 0x0000FFu);
  EXPECT_EQ(c.At(1, 30), 0xFFFFFFu);
  EXPECT_EQ(c.At(1, 9), 0xFFFFFFu);
  EXPECT_EQ(c.At(3, 15), 0xFFFFFFu);
}

TEST(PixMapPortTest, PicturesOfPixMapsFlattenOverWhite) {
  CPixMap half(R(0, 0, 2, 1), 32);
  // The alpha comes first. Black at alpha 128 over white leaves 255 * 127 / 255 = 127, which is
  // 0x7F, and alpha 0 leaves the white as it was.
  half.SetPixel(0, 0, MakeColorWord(128, 0, 0, 0));
  half.SetPixel(1, 0, MakeColorWord(0, 0, 0, 0));
  PicHandle pic = half.MakePicture();
  ASSERT_NE(pic, nullptr);
  Canvas c(32, 2, 1, kNativeEndianPixMap);
  Rect r = R(0, 0, 2, 1);
  DrawPicture(pic, &r);
  EXPECT_EQ(c.At(0, 0), 0x7F7F7Fu);
  EXPECT_EQ(c.At(1, 0), 0xFFFFFFu);
  KillPicture(pic);
}

}  // namespace
