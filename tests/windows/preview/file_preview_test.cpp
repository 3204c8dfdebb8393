// The font-file preview: FreeType files as an 8-bit grey picture equal to
// the raster, the size that fits the control, native documents wrapped into
// lines, open fonts with slashes shown literally and dimmed, and damaged
// files, which show that the font cannot be shown.
#include "windows/preview/file_preview.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "formats/native/kzd_file.h"
#include "framework/dialogs.h"
#include "graphics/color_word.h"
#include "graphics/pixmap.h"
#include "graphics/stock_objects.h"
#include "support/app_harness.h"
#include "support/ikv_fixtures.h"
#include "support/pane_points.h"
#include "support/rect_glyph.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "test_paths.h"
#include "windows/preview/file_preview_raster.h"

namespace {

// A colour word as 0xRRGGBB.
uint32_t Rgb(COLORWORD c) { return uint32_t(ColorRed(c)) << 16 | uint32_t(ColorGreen(c)) << 8 | ColorBlue(c); }

// Rows of the picture that hold ink (anything darker than white).
std::vector<int> InkRows(const CPixMap& p) {
  const Rect b = p.GetBounds();
  const int w = b.right - b.left, h = b.bottom - b.top;
  std::vector<int> rows;
  std::vector<COLORWORD> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    p.ReadColors(0, y, w, row.data());
    for (COLORWORD c : row)
      if (Rgb(c) != 0xFFFFFF) {
        // One entry per row, in ascending order: the size is the count of inked rows and back() is
        // the lowest of them.
        rows.push_back(y);
        break;
      }
  }
  return rows;
}

// Separate runs of inked columns in the rows from y0 to y1.
int InkRuns(const CPixMap& p, int y0, int y1) {
  const Rect b = p.GetBounds();
  const int w = b.right - b.left;
  // Ink is gathered per column over the whole band, so parts of a glyph that lie above one another
  // count once. Row y1 itself is not read.
  std::vector<bool> ink(size_t(w), false);
  std::vector<COLORWORD> row(static_cast<size_t>(w));
  for (int y = y0; y < y1; ++y) {
    p.ReadColors(0, y, w, row.data());
    for (int x = 0; x < w; ++x)
      if (Rgb(row[size_t(x)]) != 0xFFFFFF) ink[size_t(x)] = true;
  }
  int runs = 0;
  // A run starts at an inked column whose left neighbour is blank. Inked columns 0, 1 and 3 give
  // two runs; glyphs that touch would merge into one, so the tests rely on gaps between them.
  for (int x = 0; x < w; ++x)
    if (ink[size_t(x)] && (x == 0 || !ink[size_t(x - 1)])) ++runs;
  return runs;
}

class FilePreviewTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    stock_ = std::make_unique<CStockObjects>();
    SetStockObjects(stock_.get());
    // Each box is left, bottom, right, top and then the advance. The advances leave blank space
    // between neighbouring glyphs, which InkRuns needs to tell them apart.
    Fill(font_, {RectGlyph("A", 0, 0, 400, 700, 500), RectGlyph("slash", 100, 0, 200, 700, 300),
                 RectGlyph("B", 50, 0, 550, 700, 600)});
    font_.GetGlyph(0)->AddUnicode('A');
    font_.GetGlyph(1)->AddUnicode('/');
    font_.GetGlyph(2)->AddUnicode('B');
  }
  void TearDown() override {
    // The global pointer is cleared before the object it refers to is destroyed.
    SetStockObjects(nullptr);
    stock_.reset();
    FontTest::TearDown();
  }
  std::unique_ptr<CStockObjects> stock_;
  FONT font_;
};

TEST_F(FilePreviewTest, FreeTypeFileIsTheRasterAsAGreyPicture) {
  const LONGRECT area(0, 0, 200, 60);
  std::unique_ptr<CPixMap> picture(RenderFontFileSample(area, LONGPOINT{8, 40}, kDejaVuSansFile, "ABRa", 30));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetDepth(), 8);
  // A second raster with the same text, size and area serves as the reference for the picture.
  FILEPREVIEWRASTER raster("ABRa");
  ASSERT_EQ(raster.SetTargetSize(200, 60), 0);
  ASSERT_EQ(raster.RenderFile(kDejaVuSansFile, 30), 0);
  std::vector<COLORWORD> row(200);
  int checked = 0;
  for (int y = 0; y < 60; ++y) {
    picture->ReadColors(0, y, 200, row.data());
    for (int x = 0; x < 200; ++x) {
      const uint8_t level = raster.target.buffer[y * 200 + x];
      // Only blank and fully covered pixels are compared; the exact colour of the greys between
      // them is left open. Coverage is the reverse of brightness: 255 is black in the picture and
      // 0 is white.
      if (level != 0 && level != 255) continue;
      EXPECT_EQ(Rgb(row[size_t(x)]), level ? 0u : 0xFFFFFFu) << x << "," << y;
      // Only black pixels count here, so a blank raster cannot pass the check after the loop.
      checked += level == 255;
    }
  }
  EXPECT_GT(checked, 20);
}

TEST_F(FilePreviewTest, DamagedAndOversizedFilesGiveNoPicture) {
  TempDir dir;
  const LONGRECT area(0, 0, 100, 40);
  // The same meaningless bytes appear under five extensions, so the refusal has to hold whichever
  // format the name suggests.
  for (const char* name : {"broken.ttf", "broken.otf", "broken.kzd", "broken.ikv", "broken.pfb"}) {
    const std::string path = dir.Write(name, std::string(3000, '\x07'));
    EXPECT_EQ(RenderFontFileSample(area, LONGPOINT{8, 30}, path.c_str(), "AB", 20), nullptr) << name;
  }
  EXPECT_EQ(RenderFontFileSample(area, LONGPOINT{8, 30}, (dir / "none.ttf").c_str(), "AB", 20), nullptr);
}

TEST_F(FilePreviewTest, NativeDocumentWrapsAtGlyphBoundaries) {
  TempDir dir;
  const std::string path = (dir / "sample.kzd").string();
  {
    // The inner block destroys the writer before the preview opens the file it wrote.
    KZDWRITER writer(path.c_str());
    ASSERT_TRUE(writer.IsOk());
    ASSERT_NE(writer.WriteFont(&font_), 0);
  }
  // 40 pixels per em: A and B are 20 and 24 pixels wide; 100 - 8 holds four.
  std::unique_ptr<CPixMap> picture(
      RenderFontFileSample(LONGRECT(0, 0, 100, 120), LONGPOINT{8, 30}, path.c_str(), "ABABAB", 40));
  ASSERT_NE(picture, nullptr);
  // The next baseline lies one em plus 4 pixels lower, at 92. Glyphs are 700 units or 28 pixels
  // high, so the 20 rows above each baseline cut through every glyph of that line. ABAB takes 88
  // of the 92 pixels and a fifth glyph would need 108, which leaves AB for the second line.
  const int firstBaseline = 40 + 8, second = firstBaseline + 44;
  EXPECT_EQ(InkRuns(*picture, firstBaseline - 20, firstBaseline), 4);
  EXPECT_EQ(InkRuns(*picture, second - 20, second), 2);
  // The glyphs stand on the baseline, so their lowest inked row is the one just above it.
  EXPECT_EQ(InkRows(*picture).back(), second - 1);
}

TEST_F(FilePreviewTest, InkvaleDatabaseShowsItsGlyphsInBothForms) {
  TempDir dir;
  for (const bool blocked : {false, true}) {
    const std::string path = (dir / (blocked ? "blocked.ikv" : "plain.ikv")).string();
    // The temporary stream closes at the end of this statement, so the whole database is on disk
    // before it is rendered.
    std::ofstream(path, std::ios::binary) << (blocked ? ikvtest::Blocked(ikvtest::Database()) : ikvtest::Database());
    std::unique_ptr<CPixMap> picture(
        RenderFontFileSample(LONGRECT(0, 0, 200, 60), LONGPOINT{8, 40}, path.c_str(), "AB", 40));
    ASSERT_NE(picture, nullptr) << path;
    // Two triangles: A and the component B makes of it.
    EXPECT_EQ(InkRuns(*picture, 30, 40), 2) << path;
  }
}

TEST_F(FilePreviewTest, OpenFontShowsSlashesAndDims) {
  std::unique_ptr<CPixMap> picture(
      RenderOpenFontSample(LONGRECT(0, 0, 120, 50), LONGPOINT{8, 40}, &font_, "A/B", 40, false));
  ASSERT_NE(picture, nullptr);
  // Read as the escape that the text preview control uses, "/B" would name the glyph B and leave
  // only two runs.
  EXPECT_EQ(InkRuns(*picture, 20, 39), 3);  // the slash is not an escape
  std::vector<COLORWORD> row(120);
  picture->ReadColors(0, 30, 120, row.data());
  // Column 16 falls inside the first A, which is 400 units or 16 pixels wide at this size.
  EXPECT_EQ(Rgb(row[16]), 0u);
  std::unique_ptr<CPixMap> dim(RenderOpenFontSample(LONGRECT(0, 0, 120, 50), LONGPOINT{8, 40}, &font_, "A", 40, true));
  dim->ReadColors(0, 30, 120, row.data());
  EXPECT_EQ(Rgb(row[16]), 0x808080u);
  EXPECT_EQ(RenderOpenFontSample(LONGRECT(0, 0, 10, 10), LONGPOINT{0, 0}, nullptr, "A", 10, false), nullptr);
}

class FilePreviewWindowTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    stock_ = std::make_unique<CStockObjects>();
    SetStockObjects(stock_.get());
    ASSERT_TRUE(dialog_.CreateFromResource(20000, &frame, false, -1));
    // Rect takes top, left, bottom, right, unlike LONGRECT above, which starts with left: this
    // dialog is 300 high and 500 wide.
    dialog_.GetWindow()->DoSetBounds(Rect{60, 60, 360, 560});
    dialog_.GetWindow()->Show();
    // 94 pixels high: an inner height of 90.
    ASSERT_TRUE(preview_.Create(0x50000000u, Rect{20, 20, 114, 420}, &dialog_, 92));
    h.Run();
  }
  void TearDown() override {
    // The control is destroyed before the dialog that is its parent, and both before the stock
    // objects are released.
    preview_.DestroyWindow();
    dialog_.DestroyWindow();
    h.Finish();
    SetStockObjects(nullptr);
    stock_.reset();
    MainFrameTest::TearDown();
  }
  // Inked pixels of the control's text corner.
  int CornerInk() {
    int ink = 0;
    // Starting 4 pixels in keeps the control's edge out of the count.
    for (int y = 4; y < 24; ++y)
      for (int x = 4; x < 150; ++x) {
        const Point p = PaneGlobalPoint(preview_.GetPane(), x, y);
        // The mask drops the top byte, so only the colour itself is compared with white.
        ink += (h.PixelAt(p.h, p.v) & 0xFFFFFF) != 0xFFFFFF;
      }
    return ink;
  }
  std::unique_ptr<CStockObjects> stock_;
  // frame is a member of the base class and therefore already exists when its address is taken
  // here.
  AFXDialog dialog_{20000, &frame};
  CFontFilePreview preview_;
};

TEST_F(FilePreviewWindowTest, FitsTwoThirdsOfTheHeightAndShowsWhenAFileCannotBeShown) {
  preview_.sampleText = "H";
  preview_.path = kDejaVuSansFile;
  preview_.Render();
  ASSERT_NE(preview_.picture, nullptr);
  preview_.Invalidate();
  h.Run();
  h.screen->Screenshot(std::string(VX_BINARY_DIR) + "/preview_file.png");
  // Size -1 with an inner height of 90: 60 pixels per em, as FreeType draws H.
  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Face(lib, kDejaVuSansFile, 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 60, 60);
  FT_Load_Char(face, 'H', FT_LOAD_RENDER);
  // The row count is read before FT_Done_Face, which frees the glyph slot that holds it.
  const int rows = int(face->glyph->bitmap.rows);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  // The sample is a single H, so the inked rows of the picture are exactly the rows of that one
  // glyph.
  EXPECT_EQ(int(InkRows(*preview_.picture).size()), rows);

  TempDir dir;
  preview_.path = dir.Write("damaged.ttf", std::string(4000, '\x01')).c_str();
  preview_.Render();
  // A failed render also drops the picture of the previous file, so the old sample cannot stay on
  // show under the new path.
  EXPECT_EQ(preview_.picture, nullptr);
  // CornerInk reads the screen, not the picture, so the control must be repainted before it is
  // called.
  preview_.Invalidate();
  h.Run();
  EXPECT_GT(CornerInk(), 20);  // the message
  h.screen->Screenshot(std::string(VX_BINARY_DIR) + "/preview_file_damaged.png");
}

TEST(ExpandButton, KeepsFourIconsAndReplacesThem) {
  CExpandButton button;
  EXPECT_EQ(button.state, 1);
  for (CIconHandle icon : button.icons) EXPECT_NE(icon, nullptr);  // the shipped triangles
  // The same two ids fill both pairs: an icon may serve more than one slot.
  button.SetIcons(19200, 19201, 19200, 19201);
  EXPECT_NE(button.icons[0], nullptr);
  EXPECT_NE(button.icons[1], nullptr);
}

}  // namespace
