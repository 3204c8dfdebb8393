// The FreeType file preview against FreeType itself: each glyph of the
// sample, loaded and rendered directly with the default (hinted, grey)
// flags, composited at the same pen positions, gives the same bitmap byte
// for byte; damaged, missing and oversized files render nothing.
#include "windows/preview/file_preview_raster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/system_fonts.h"
#include "support/temp_dir.h"

namespace {

const char* const kNimbusSansOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// The preview's layout redone with plain FreeType calls.
std::vector<uint8_t> FreeTypeReference(const char* path, const std::string& text, int pixels, int width, int height) {
  // The target takes the same mode and 256 levels that FreeType's normal rendering yields, so the
  // compositor adds coverage without converting levels.
  PREVIEWBITMAP target;
  EXPECT_EQ(BitmapCreate(kBitmapGrey, 256, width, height, &target), 0);
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  EXPECT_EQ(FT_New_Face(lib, path, 0, &face), 0);
  EXPECT_EQ(FT_Set_Pixel_Sizes(face, FT_UInt(pixels), FT_UInt(pixels)), 0);
  int pen = 4, baseline = pixels + 8;
  // Reading bytes as unsigned keeps a code above 127 from turning into a negative character code.
  for (unsigned char c : text) {
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
      continue;
    const FT_Bitmap& b = face->glyph->bitmap;
    // This header only borrows the pixels of FreeType's glyph slot. They last until the next load,
    // so the glyph is composited at once and never passed to BitmapFree.
    PREVIEWBITMAP g{int32_t(b.rows), int32_t(b.width), b.pitch, kBitmapGrey, 256, b.buffer};
    // A space has no pixels, yet the pen below must still advance for it.
    if (b.buffer)
      CompositeGlyphBitmap(&target, &g, pen + face->glyph->bitmap_left, baseline - face->glyph->bitmap_top, 255);
    // Advances are in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel, so 95/64
    // becomes 1 and 96/64 becomes 2.
    pen += int((face->glyph->advance.x + 32) >> 6);
    // The line breaks once another full em would not fit, whatever the next glyph's real width.
    // With 17 pixels in a 90 by 60 area, a line ends when the pen passes 73. The baselines are 25
    // and 46, and the next, 67, lies below the area and ends the text.
    if (pen + pixels > width) {
      baseline += pixels + 4;
      if (baseline >= height) break;
      pen = 4;
    }
  }
  // The pixels are copied out before BitmapFree releases them.
  std::vector<uint8_t> out(target.buffer, target.buffer + size_t(target.pitch) * size_t(target.rows));
  BitmapFree(&target);
  // The face goes first, because closing the library also destroys the faces it still holds.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return out;
}

TEST(FilePreviewRaster, EqualsFreeTypeGreyRenderingGlyphByGlyph) {
  struct Case {
    const char* path;
    const char* text;
    int points, width, height;
  } cases[] = {
      {kDejaVuSansFile, "ABRa", 36, 300, 80},
      {kNimbusSansOtf, "ABRa", 36, 300, 80},
      {kDejaVuSansFile, "Hamburgefonstiv wraps", 24, 120, 200},  // several lines
      {kNimbusSansOtf, "Quick brown fox", 17, 90, 60},           // stops at the bottom
  };
  for (const auto& c : cases) {
    FILEPREVIEWRASTER raster(c.text);
    ASSERT_TRUE(raster.Ready());
    ASSERT_EQ(raster.SetTargetSize(c.width, c.height), 0);
    ASSERT_EQ(raster.RenderFile(c.path, c.points), 0) << c.path;
    EXPECT_EQ(raster.PixelHeight(), c.points);  // 72 dpi: one pixel per point
    // The reference is sized by pitch times rows and this copy by width times height, so equality
    // also requires grey rows without padding.
    const std::vector<uint8_t> got(raster.target.buffer, raster.target.buffer + c.width * c.height);
    const auto want = FreeTypeReference(c.path, c.text, c.points, c.width, c.height);
    EXPECT_EQ(got, want) << c.path << " " << c.text;
    // Two blank pictures would compare equal, so a minimum of ink is required as well.
    int ink = 0;
    for (uint8_t v : got) ink += v != 0;
    EXPECT_GT(ink, 50) << c.path;
  }
}

TEST(FilePreviewRaster, PointSizeFollowsResolution) {
  FILEPREVIEWRASTER raster("A");
  // Each row is dpi, points and expected pixels, from points * dpi / 72: 10 points at 96 dpi are
  // 13.33, giving 13.
  const int cases[][3] = {{72, 12, 12}, {96, 12, 16}, {96, 10, 13}, {144, 1, 2}};
  for (auto [dpi, points, pixels] : cases) {
    raster.resolution = dpi;
    raster.SetPointSize(points);
    EXPECT_EQ(raster.PixelWidth(), pixels) << dpi << " " << points;
    EXPECT_EQ(raster.PixelHeight(), pixels);
  }
}

TEST(FilePreviewRaster, UnreadableFilesRenderNothing) {
  TempDir dir;
  std::string truncated;
  {
    FILE* f = fopen(kDejaVuSansFile, "rb");
    ASSERT_NE(f, nullptr);
    truncated.resize(2000);
    // The second resize trims the string to what was really read. The result starts like a genuine
    // font but ends long before its tables do.
    truncated.resize(fread(truncated.data(), 1, truncated.size(), f));
    fclose(f);
  }
  const std::string paths[] = {
      dir.Write("garbage.ttf", std::string(5000, '\x5a')),
      dir.Write("empty.ttf", ""),
      dir.Write("cut.ttf", truncated),
      (dir / "missing.ttf").string(),
      std::string(2000, 'x'),  // a path longer than the records take
  };
  for (const auto& path : paths) {
    FILEPREVIEWRASTER raster("ABRa");
    ASSERT_EQ(raster.SetTargetSize(100, 50), 0);
    EXPECT_NE(raster.RenderFile(path.c_str(), 20), 0) << path.substr(0, 80);
    // ASSERT stops at the first stray pixel instead of reporting up to 5000 of them.
    for (int i = 0; i < 100 * 50; ++i) ASSERT_EQ(raster.target.buffer[i], 0) << path.substr(0, 80);
  }
  // A file beyond the size limit is not read at all.
  FILEPREVIEWRASTER raster("A");
  raster.fileLimit = 1000;
  ASSERT_EQ(raster.SetTargetSize(50, 50), 0);
  EXPECT_NE(raster.RenderFile(kDejaVuSansFile, 20), 0);
  EXPECT_EQ(raster.lastError, -1);
}

TEST(FilePreviewRaster, EncodingSelectsFacesThatHaveIt) {
  FILEPREVIEWRASTER raster("A");
  raster.encoding = FT_ENCODING_UNICODE;
  ASSERT_EQ(raster.AddFontFile(kDejaVuSansFile), 0);
  ASSERT_EQ(raster.faces.size(), 1u);
  EXPECT_EQ(raster.faces[0]->glyphCount, 65536);
  // The Unicode face has to go first, or the check for an empty list below would find it.
  raster.ClearFaces(true);
  raster.encoding = FT_ENCODING_SJIS;  // DejaVu has no such map
  // A font without the requested encoding is no error: the call returns 0 and adds no face, so
  // success alone does not mean there is a face to use.
  EXPECT_EQ(raster.AddFontFile(kDejaVuSansFile), 0);
  EXPECT_TRUE(raster.faces.empty());
  raster.encoding = FT_ENCODING_NONE;
  ASSERT_EQ(raster.AddFontFile(kDejaVuSansFile), 0);
  EXPECT_EQ(raster.faces[0]->glyphCount, 6253);
}

}  // namespace
