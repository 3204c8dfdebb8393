// BDF bitmap fonts laid under a font's glyphs as background images: a BDF
// made by otf2bdf from DejaVu Sans gives every mapped glyph its bitmap,
// bit for bit, placed in font units; replacing backgrounds asks first and
// marks the font modified either way it changes.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/bdf_backgrounds.h"
#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/legacy/bdf_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/process.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/system_fonts.h"

namespace {

class BDFImport : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    bdfPath = (h.dir.path() / "dejavu.bdf").string();
    std::string output, message;
    // otf2bdf answers a status other than 0 even when it wrote the whole
    // font; the file's end line tells.
    vx::RunProgram({"otf2bdf", "-p", "20", "-r", "72", "-o", bdfPath, kDejaVuSansFile}, &output, &message);
    ASSERT_NE(ReadAll(bdfPath).find("ENDFONT"), std::string::npos) << message;
    std::ifstream in(bdfPath, std::ios::binary);
    int code = -1;
    bdf.reset(ReadBDFFont(in, &code));
    ASSERT_TRUE(bdf);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(frame->OpenDocument(kDejaVuSansFile, 0, -1), 1);
    font = TheFontList().GetCurrentFont();
    ASSERT_NE(font, nullptr);
  }
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
  }
  std::string bdfPath;
  std::unique_ptr<BDFFONT> bdf;
  FONT* font = nullptr;
};

TEST_F(BDFImport, BackgroundsEqualTheBitmaps) {
  font->modified = 0;
  int questions = 0;
  BDFIMPORTQUESTIONS ask;
  ask.replaceAll = [&] { return ++questions, true; };
  ask.createMissing = [&](bool*, bool*) { return ++questions, false; };
  const BDFIMPORTRESULT result = ImportBDFBackgrounds(font, *bdf, ask);
  EXPECT_EQ(questions, 0);
  EXPECT_GT(result.placed, 1000);
  EXPECT_EQ(result.created, 0);
  EXPECT_NE(font->modified, 0);
  const double scale = double(font->UnitsPerEm()) / bdf->PixelSize();
  int compared = 0;
  for (const auto& c : bdf->glyphs) {
    if (!c->bitmap || c->width == 0 || c->height == 0 || c->encoding < 0) continue;
    const int g = font->FindGlyphByUnicode(uint32_t(c->encoding));
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    ASSERT_TRUE(glyph->image.HasContent()) << glyph->name;
    ASSERT_EQ(glyph->image.width, c->width) << glyph->name;
    ASSERT_EQ(glyph->image.height, c->height) << glyph->name;
    for (int y = 0; y < c->height; ++y)
      for (int x = 0; x < c->width; ++x) {
        const bool ink = c->bitmap[size_t(y) * size_t(c->rowBytes) + size_t(x >> 3)] & (0x80 >> (x & 7));
        // A 0 bit is ink in a background image.
        ASSERT_EQ(glyph->image.GetPixel(x, y) == 0, ink) << glyph->name << " " << x << "," << y;
      }
    EXPECT_EQ(glyph->image_rect[0], int(std::ceil(c->xOffset * scale - 0.5))) << glyph->name;
    EXPECT_EQ(glyph->image_rect[1], int(std::ceil(c->yOffset * scale - 0.5))) << glyph->name;
    EXPECT_LE(glyph->image_rect[1], glyph->image_rect[3]);
    ++compared;
  }
  EXPECT_GT(compared, 1000);

  // A second import asks before replacing; No leaves everything.
  font->modified = 0;
  ask.replaceAll = [&] { return ++questions, false; };
  EXPECT_TRUE(ImportBDFBackgrounds(font, *bdf, ask).refused);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(font->modified, 0);
  // Yes replaces them, and the font is modified although no glyph was made.
  ask.replaceAll = [&] { return ++questions, true; };
  EXPECT_GT(ImportBDFBackgrounds(font, *bdf, ask).placed, 1000);
  EXPECT_NE(font->modified, 0);
}

TEST_F(BDFImport, MissingGlyphsAreCreatedWhenAsked) {
  // Without "A" the import asks once and creates it.
  int a = -1;
  ASSERT_TRUE(font->FindGlyphByName("A", &a, 1));
  font->DeleteGlyphs(a, a);
  const int count = font->GlyphCount();
  int asked = 0;
  BDFIMPORTQUESTIONS ask;
  ask.createMissing = [&](bool* generate, bool* mark) {
    ++asked;
    *generate = false;
    *mark = true;
    return true;
  };
  const BDFIMPORTRESULT result = ImportBDFBackgrounds(font, *bdf, ask);
  EXPECT_EQ(asked, 1);
  EXPECT_GE(result.created, 1);
  EXPECT_EQ(font->GlyphCount(), count + result.created);
  const GLYPH* made = font->GetGlyph(font->FindGlyphByUnicode(0x41));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->mark, 245);
  EXPECT_TRUE(made->image.HasContent());
  EXPECT_TRUE(BDFMarkCreatedGlyphs());
  BDFMarkCreatedGlyphs() = false;
}

TEST_F(BDFImport, CommandIsTheMainFrames) {
  EXPECT_TRUE(FMAIN::ExecutesCommand(ID_ACTION_OPEN_BITMAPFONT));
  // A file that is not a BDF by name is ignored.
  font->modified = 0;
  frame->ImportBDFFile(std::string(kDejaVuSansFile));
  EXPECT_EQ(font->modified, 0);
}

}  // namespace
