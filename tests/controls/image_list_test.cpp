// The image list: a strip cut into images, copies, icons centred in new
// images, drawing by index into a port, and the answers for bad indices.
#include "controls/image_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/ext_gworld.h"
#include "graphics/pixmap.h"
#include "support/window_harness.h"

namespace {

// A strip 100 wide and 10 high whose pixel (16k, 0) holds k + 1.
std::unique_ptr<CPixMap> MakeNumberedStrip() {
  auto strip = std::make_unique<CPixMap>(Rect{0, 0, 10, 100}, 32);
  // Numbering starts at 1, so image 0 differs from a colour of 0. The last mark falls at x = 96,
  // still inside the 100 pixels; the top byte is masked off when read back.
  for (int k = 0; k < 7; ++k) strip->SetPixel(16 * k, 0, uint32_t(0xFF000000u | (k + 1)));
  return strip;
}

TEST(ImageListTest, AStripIsCutIntoImagesOfTheGivenWidth) {
  const std::unique_ptr<CPixMap> strip = MakeNumberedStrip();
  CImageList list;
  EXPECT_EQ(list.CreateFromStrip(*strip, 16, 4), 1);
  ASSERT_EQ(list.GetImageCount(), 7) << "100 / 16 rounded up";
  EXPECT_EQ(list.GetHeight(), 10);
  for (int k = 0; k < 7; ++k) {
    IMAGEINFO info;
    ASSERT_EQ(list.GetImageInfo(k, &info), 1);
    EXPECT_EQ(info.image->GetBounds().left, 0);
    // Image k begins at strip column 16k, so its own pixel (0, 0) carries k + 1.
    EXPECT_EQ(info.image->GetPixel(0, 0) & 0xFFFFFF, uint32_t(k + 1));
    EXPECT_EQ(info.mask, nullptr);
    EXPECT_EQ(info.rect.bottom, 10);
    // The seventh image reports the full width of 16 although the strip has just 4 pixels left for
    // it (96 to 99).
    EXPECT_EQ(info.rect.right, 16);
  }
  // Copies, replacements and bad indices.
  EXPECT_EQ(list.Add(*list.GetImage(2)), 7);
  EXPECT_EQ(list.GetImage(7)->GetPixel(0, 0) & 0xFFFFFF, 3u);
  EXPECT_EQ(list.Replace(7, *list.GetImage(0)), 1);
  EXPECT_EQ(list.GetImage(7)->GetPixel(0, 0) & 0xFFFFFF, 1u);
  // Index 8 equals the count and is the first one out of range.
  EXPECT_EQ(list.Replace(8, *strip), 0);
  EXPECT_EQ(list.Draw(nullptr, -1, Point{0, 0}, 0), 0);
  EXPECT_EQ(list.Draw(nullptr, list.GetImageCount(), Point{0, 0}, 0), 0);
  EXPECT_EQ(list.RemoveAll(), 1);
  EXPECT_EQ(list.GetImageCount(), 0);
}

TEST(ImageListTest, MissingPicturesThrowAndMissingIconsAnswerMinusOne) {
  CImageList list;
  list.Create(13, 9, 0, 0, 2);
  EXPECT_EQ(list.AddIcon(12345), -1);
  try {
    list.CreateFromResource(32001, 16, 0);
    ADD_FAILURE() << "no throw";
  } catch (int32_t error) {
    // The thrown value is a plain int32_t, so a handler for std::exception would not see it.
    EXPECT_EQ(error, 0x6E696C50);
  }
}

class ImageListDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(h_.Open(200, 100)); }
  void TearDown() override { h_.Close(); }
  WindowHarness h_;
};

TEST_F(ImageListDrawTest, AnIconIsCentredAndImagesDrawAtTheirPoint) {
  CImageList list;
  list.Create(13, 9, 0, 0, 2);
  const int32_t index = list.AddIcon(19200);  // 9 x 5
  ASSERT_EQ(index, 0);
  const CPixMap& image = *list.GetImage(index);
  ASSERT_EQ(image.GetWidth(), 13);
  const uint32_t background = image.GetPixel(0, 0);
  bool inked = false;
  for (int v = 0; v < 9; ++v)
    for (int h = 0; h < 13; ++h) {
      // Centring leaves (13 - 9) / 2 = 2 columns and (9 - 5) / 2 = 2 rows free on each side, so
      // the icon covers h 2 to 10 and v 2 to 6.
      const bool inside = h >= 2 && h < 11 && v >= 2 && v < 7;
      if (!inside) {
        EXPECT_EQ(image.GetPixel(h, v), background) << h << "," << v;
      }
      inked = inked || (inside && image.GetPixel(h, v) != background);
    }
  EXPECT_TRUE(inked);

  const std::unique_ptr<CPixMap> strip = MakeNumberedStrip();
  CImageList numbers;
  numbers.CreateFromStrip(*strip, 16, 0);
  LExtGWorld target(Rect{0, 0, 20, 40}, 32, nullptr);
  ASSERT_TRUE(target.BeginDrawing());
  // Point takes v first: the image lands at h 5, v 3, which GetPixel reads as (5, 3). Index 2
  // holds the number 3.
  EXPECT_EQ(numbers.Draw(nullptr, 2, Point{3, 5}, 0), 1);
  target.EndDrawing();
  EXPECT_EQ(target.GetPixel(5, 3) & 0xFFFFFF, 3u);
}

}  // namespace
