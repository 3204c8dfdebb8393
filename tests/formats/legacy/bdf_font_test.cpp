// The BDF reader against FreeType: fonts made with otf2bdf from DejaVu Sans
// must read glyph for glyph as FreeType's own BDF driver reads them, and
// their bitmaps must equal the rasters FreeType makes from the TrueType
// source. Hand-made files show each rule of the format and each error.

#include "formats/legacy/bdf_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "model/encoding/name_data.h"
#include "model/encoding/name_table.h"
#include "support/freetype_font.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Read {
  std::unique_ptr<BDFFONT> font;
  int result = 1;
};

Read ReadText(const std::string& text) {
  std::istringstream in(text);
  Read r;
  r.font.reset(ReadBDFFont(in, &r.result));
  return r;
}

// A BDF file made by otf2bdf; empty when the tool or the font is missing.
std::string MakeBdf(const TempDir& dir, int pixels) {
  if (!fs::exists("/usr/bin/otf2bdf") || !fs::exists(kDejaVu)) return {};
  const std::string path = dir.path().string() + "/dejavu" + std::to_string(pixels) + ".bdf";
  const std::string text = RunCapture({"/usr/bin/otf2bdf", "-p", std::to_string(pixels), "-r", "72", "-l",
                                       "32_126 160_383 880_1023 8192_8303", kDejaVu},
                                      true);
  if (text.find("ENDFONT") == std::string::npos) return {};
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The rows of a FreeType one-bit bitmap as BDF rows (rowBytes each).
std::string Rows(const FT_Bitmap& b, int rowBytes) {
  std::string out;
  for (unsigned y = 0; y < b.rows; ++y)
    out.append(reinterpret_cast<const char*>(b.buffer + ptrdiff_t(y) * b.pitch), size_t(rowBytes));
  return out;
}

std::string Rows(const BDFGLYPH& g) {
  return g.bitmap ? std::string(reinterpret_cast<const char*>(g.bitmap), size_t(g.rowBytes) * g.height) : "";
}

using Ink = std::set<std::pair<int, int>>;

Ink FromCorner(const Ink& ink) {
  int x0 = INT32_MAX, y0 = INT32_MAX;
  for (const auto& [x, y] : ink) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
  }
  Ink out;
  for (const auto& [x, y] : ink) out.insert({x - x0, y - y0});
  return out;
}

}  // namespace

TEST(BdfFont, OtfToBdfFontsReadAsFreeTypeReadsThem) {
  TempDir dir;
  for (int pixels : {12, 16}) {
    SCOPED_TRACE(pixels);
    const std::string path = MakeBdf(dir, pixels);
    if (path.empty()) GTEST_SKIP() << "otf2bdf or DejaVu Sans missing";
    std::ifstream in(path, std::ios::binary);
    int result = 1;
    std::unique_ptr<BDFFONT> font(ReadBDFFont(in, &result));
    ASSERT_EQ(result, 0) << BDFErrorText(result);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->PixelSize(), pixels);
    EXPECT_EQ(font->bitsPerPixel, 1);
    EXPECT_NE(std::string(font->name).find("DejaVu Sans"), std::string::npos) << font->name;

    const FreeTypeFont bdfFont(path), ttfFont(kDejaVu);
    ASSERT_TRUE(bdfFont.ok());
    ASSERT_TRUE(ttfFont.ok());
    FT_Face bdf = bdfFont.face(), ttf = ttfFont.face();
    ASSERT_EQ(FT_Set_Pixel_Sizes(ttf, 0, FT_UInt(pixels)), 0);
    // FreeType's BDF driver adds no glyph of its own beyond the file's.
    EXPECT_GE(int(font->glyphs.size()), 400);
    EXPECT_LE(int(bdf->num_glyphs) - int(font->glyphs.size()), 1);
    int compared = 0;
    for (const auto& g : font->glyphs) {
      SCOPED_TRACE(g->encoding);
      ASSERT_GT(g->encoding, 0);
      ASSERT_EQ(FT_Load_Char(bdf, FT_ULong(g->encoding), FT_LOAD_RENDER), 0);
      const FT_GlyphSlot s = bdf->glyph;
      ASSERT_EQ(int(s->bitmap.width), g->width);
      ASSERT_EQ(int(s->bitmap.rows), g->height);
      EXPECT_EQ(s->bitmap_left, g->xOffset);
      EXPECT_EQ(s->bitmap_top, g->yOffset + g->height);
      EXPECT_EQ(s->advance.x >> 6, g->dWidth);
      EXPECT_EQ(Rows(s->bitmap, g->rowBytes), Rows(*g));
      // The source raster: the TrueType font rendered in one bit at the
      // same size. otf2bdf may keep blank columns at the edges and places a
      // few glyphs a row off (the placement is checked against FreeType's
      // BDF driver above), so the two are compared as sets of inked pixels
      // from the corner of their ink.
      ASSERT_EQ(FT_Load_Char(ttf, FT_ULong(g->encoding), FT_LOAD_RENDER | FT_LOAD_MONOCHROME), 0);
      const FT_GlyphSlot t = ttf->glyph;
      if (!g->bitmap) continue;  // blank glyphs
      Ink source, read;
      for (int y = 0; y < int(t->bitmap.rows); ++y)
        for (int x = 0; x < int(t->bitmap.width); ++x)
          if (t->bitmap.buffer[y * t->bitmap.pitch + (x >> 3)] & (0x80 >> (x & 7)))
            source.insert({t->bitmap_left + x, t->bitmap_top - y});
      for (int y = 0; y < g->height; ++y)
        for (int x = 0; x < g->width; ++x)
          if (g->bitmap[y * g->rowBytes + (x >> 3)] & (0x80 >> (x & 7)))
            read.insert({g->xOffset + x, g->yOffset + g->height - y});
      EXPECT_EQ(FromCorner(read), FromCorner(source));
      ++compared;
    }
    EXPECT_GT(compared, 300);
  }
}

TEST(BdfFont, HeaderRulesAndErrors) {
  const std::string head = "STARTFONT 2.1\nFONT -x-Test\nSIZE 12 75 75\n";
  const std::string glyph = "STARTCHAR A\nENCODING 65\nBBX 8 10 0 -2\nBITMAP\n";
  struct {
    const char* what;
    std::string text;
    int result;
    bool font;
  } cases[] = {
      {"empty", "", kBdfNoHeader, false},
      {"no STARTFONT first", "COMMENT x\nFONT a\nSTARTFONT 2.1\n", kBdfNoHeader, false},
      {"two bits per pixel", "STARTFONT 2.1\nFONT a\nSIZE 12 75 75 2\n", kBdfNotBlackWhite, true},
      {"one bit per pixel", "STARTFONT 2.1\nFONT a\nSIZE 12 75 75 1\nCHARS 0\n", kBdfOk, true},
      {"SIZE before FONT", "STARTFONT 2.1\nSIZE 12 75 75\n", kBdfNoName, true},
      {"bounding box before SIZE", "STARTFONT 2.1\nFONT a\nFONTBOUNDINGBOX 1 2 3 4\n", kBdfNoSize, true},
      {"unknown header line", head + "WHATEVER 1\n", kBdfBadLine, true},
      {"properties ignored", head + "STARTPROPERTIES 1\nFONT_ASCENT 9\nENDPROPERTIES\nCHARS 0\n", kBdfOk, true},
      {"FONT after the properties", head + "STARTPROPERTIES 1\nENDPROPERTIES\nFONT b\n", kBdfNoGlyphs, true},
      {"BITMAP without BBX", head + "CHARS 1\nSTARTCHAR A\nBITMAP\n", kBdfGlyphNoBoundingBox, true},
      {"ENCODING outside a glyph", head + "CHARS 1\n" + glyph + "ENDCHAR\nENCODING 66\n", kBdfGlyphNoHeader, true},
      {"BBX before any glyph", head + "CHARS 1\nBBX 1 1 0 0\n", kBdfGlyphNoHeader, true},
      {"unknown glyph line", head + "CHARS 1\nSTARTCHAR A\nWHAT\n", kBdfBadLine, true},
      {"a huge box in a small file", head + "CHARS 1\nSTARTCHAR A\nBBX 32767 32767 0 0\nBITMAP\n", kBdfBadLine, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Read r = ReadText(c.text);
    EXPECT_EQ(r.result, c.result) << BDFErrorText(r.result);
    EXPECT_EQ(r.font != nullptr, c.font);
  }
  EXPECT_STREQ(BDFErrorText(kBdfNotBlackWhite),
               "BDF Font Error: Font is not black-white which is not supported by Veltrax Corvale");
  EXPECT_STREQ(BDFErrorText(-42), "BDF Font Error: Unknown error");
}

TEST(BdfFont, GlyphsAndBitmapRows) {
  std::string text =
      "STARTFONT 2.1\r\nFONT -x-Test  Sans\r\nSIZE 12 75 75\r\nFONTBOUNDINGBOX 9 11 -1 -2\r\n"
      "# a remark\r\nCHARS 2\r\nSTARTCHAR A\r\nENCODING 65\r\nSWIDTH 500 0\r\nBBX 8 10 0 -2\r\nBITMAP\r\n";
  for (int i = 0; i < 10; ++i) text += "A5\r\n";
  text += "FF\r\nENDCHAR\r\nSTARTCHAR B\r\nENCODING 0x42\r\nDWIDTH 7 0\r\nBBX 12 2 1 0\r\nBITMAP\r\nF\r\nABC\r\n";
  text += "ENDCHAR\r\nENDFONT\r\n";
  Read r = ReadText(text);
  ASSERT_EQ(r.result, 0) << BDFErrorText(r.result);
  ASSERT_EQ(r.font->glyphs.size(), 2u);
  EXPECT_STREQ(r.font->name, "-x-Test Sans");
  EXPECT_EQ(r.font->bboxWidth, 9);
  EXPECT_EQ(r.font->bboxY, -2);
  const BDFGLYPH& a = *r.font->glyphs[0];
  EXPECT_STREQ(a.name, "A");
  EXPECT_EQ(a.encoding, 65);
  EXPECT_EQ(a.rowBytes, 1);
  EXPECT_EQ(a.yOffset, -2);
  EXPECT_EQ(a.sWidth, 500);
  EXPECT_EQ(a.dWidth, 8);  // no DWIDTH: the box's width
  // Ten rows are read, the eleventh is ignored.
  EXPECT_EQ(Rows(a), std::string(10, '\xA5'));
  const BDFGLYPH& b = *r.font->glyphs[1];
  EXPECT_EQ(b.encoding, 0x42);
  EXPECT_EQ(b.dWidth, 7);
  EXPECT_EQ(b.rowBytes, 2);
  // A single digit lands in the low half; an odd last digit too.
  EXPECT_EQ(Rows(b), std::string("\x0F\x00\xAB\x0C", 4));
}

TEST(BdfFont, CodesAndNamesOfGlyphs) {
  LoadGlyphNameData(nullptr);
  ASSERT_TRUE(NAMETABLE::global && NAMETABLE::global->Count() > 0);
  struct {
    const char* name;
    int32_t encoding;
    int32_t code;
    const char* result;
  } cases[] = {
      {"uni0041", 66, 0x41, "A"},
      {"uni00411", 66, 66, "uni00411"},
      {"C65", -1, 65, "A"},
      {"a.sc", 97, 97, "a"},
      {"a.001", 97, 1, "a"},
      {"0x263A", -1, 0x263A, "smileface"},
      {"", 65, 65, "A"},
      {"", -1, -1, ""},
      {"", 0, 0, ""},
      {"space", 32, 32, "space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BDFGLYPH g;
    g.name = new char[std::strlen(c.name) + 1];
    std::strcpy(g.name, c.name);
    g.encoding = c.encoding;
    char name[64];
    EXPECT_EQ(GetBDFGlyphCode(&g, name, sizeof name), c.code);
    if (std::string(c.result) == "smileface") {
      // The name table's own name for U+263A, whichever it is.
      char expected[NAMETABLE::kNameBufferSize];
      ASSERT_TRUE(NAMETABLE::global->GetNameForUnicode(expected, 0x263A));
      EXPECT_STREQ(name, expected);
    } else {
      EXPECT_STREQ(name, c.result);
    }
  }
  FreeGlyphNameData();
}

// Cut or damaged files end in an error code or a font, never in a read
// outside the text (the sanitizers watch).
TEST(BdfFont, DamagedFilesAreSafe) {
  std::string text =
      "STARTFONT 2.1\nFONT a\nSIZE 12 75 75\nCHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 16 3 0 0\n"
      "BITMAP\nFFFF\n8001\nFFFF\nENDCHAR\nENDFONT\n";
  for (size_t n = 0; n < text.size(); ++n) {
    Read cut = ReadText(text.substr(0, n));
    if (cut.result == 0) {
      EXPECT_TRUE(cut.font);
    }
    for (int bit : {0x01, 0x20, 0x80}) {
      std::string flipped = text;
      flipped[n] = char(flipped[n] ^ bit);
      Read r = ReadText(flipped);
      if (r.result == 0) {
        EXPECT_TRUE(r.font);
      }
    }
  }
}
