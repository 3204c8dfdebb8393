#include "graphics/picture_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/file_contents.h"
#include "support/outline_builder.h"
#include "support/temp_dir.h"

namespace {

// A white picture w x h with a black rectangle over columns x0 .. x1 - 1
// and rows y0 .. y1 - 1 (row 0 on top).
std::unique_ptr<CPixMap> Drawing(int w, int h, int x0, int y0, int x1, int y1) {
  const Rect bounds{0, 0, int16_t(h), int16_t(w)};
  auto pm = std::make_unique<CPixMap>(bounds, 32);
  std::vector<COLORWORD> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      row[size_t(x)] = (x >= x0 && x < x1 && y >= y0 && y < y1) ? kColorOpaqueBlack : kColorOpaqueWhite;
    pm->WriteColors(0, y, w, row.data());
  }
  return pm;
}

// The ink of a glyph image: pixels whose bit is 0.
std::vector<std::string> Ink(const IMAGE& im) {
  std::vector<std::string> rows;
  for (int y = 0; y < im.height; ++y) {
    std::string r;
    for (int x = 0; x < im.width; ++x) r += im.GetPixel(x, y) ? '.' : '#';
    rows.push_back(r);
  }
  return rows;
}

std::vector<std::string> Expected(int w, int h, int x0, int y0, int x1, int y1) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string r;
    for (int x = 0; x < w; ++x) r += (x >= x0 && x < x1 && y >= y0 && y < y1) ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

std::string WriteJpeg(const std::string& path, const CPixMap& pm) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(pm.GetWidth());
  c.image_height = JDIMENSION(pm.GetHeight());
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<COLORWORD> words(static_cast<size_t>(pm.GetWidth()));
  std::vector<JSAMPLE> row(words.size() * 3);
  for (int y = 0; y < pm.GetHeight(); ++y) {
    pm.ReadColors(0, y, pm.GetWidth(), words.data());
    for (size_t x = 0; x < words.size(); ++x) {
      row[x * 3] = ColorRed(words[x]);
      row[x * 3 + 1] = ColorGreen(words[x]);
      row[x * 3 + 2] = ColorBlue(words[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
  return path;
}

TEST(PictureFiles, PngJpegAndPictLoadAsOneBitImages) {
  TempDir dir;
  auto pm = Drawing(40, 30, 8, 5, 30, 20);
  const std::string png = (dir.path() / "a.png").string();
  ASSERT_TRUE(WritePixMapPNG(*pm, png));
  const std::string jpg = WriteJpeg((dir.path() / "b.data").string(), *pm);  // found by content
  const std::string pict = (dir.path() / "c.pict").string();
  ASSERT_EQ(CPixMapFile(pict.c_str()).Write(*pm, FourCC("PICT"), FourCC("Vltx"), 0), 1);
  for (const std::string& path : {png, jpg, pict}) {
    std::unique_ptr<IMAGE> im(ReadPictureImage(path.c_str()));
    ASSERT_TRUE(im) << path;
    EXPECT_EQ(Ink(*im), Expected(40, 30, 8, 5, 30, 20)) << path;
  }
}

TEST(PictureFiles, SavedPictReadsBackPixelEqual) {
  TempDir dir;
  IMAGE im;
  im.Allocate(37, 23);  // rows padded past the width
  im.Clear(1);
  uint32_t seed = 7;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 17) & 1) im.SetPixel(x, y, 0);
    }
  const std::vector<std::string> before = Ink(im);
  for (const char* name : {"saved.pict", "saved.png", "saved"}) {
    const std::string path = (dir.path() / name).string();
    ASSERT_EQ(SaveGlyphPicture(path.c_str(), &im), 1) << name;
    EXPECT_EQ(Ink(im), before);  // the glyph's image is left as it was
    // A type no converter writes (PNG here) falls back to PICT.
    const std::string bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), 526u);
    EXPECT_EQ(bytes.substr(522, 4), std::string("\x00\x11\x02\xFF", 4)) << name;
    std::unique_ptr<IMAGE> back(ReadPictureImage(path.c_str()));
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(Ink(*back), before) << name;
  }
}

// The clipboard's form of a picture: the PICT file without its header,
// read back over the glyph as the file is; an empty image gives no data,
// and data that is no picture leaves the glyph alone.
TEST(PictureFiles, PictureDataIsTheFileWithoutItsHeader) {
  TempDir dir;
  IMAGE im;
  im.Allocate(19, 7);
  im.Clear(1);
  for (int x = 2; x < 15; ++x) im.SetPixel(x, 3, 0);
  const std::vector<std::string> before = Ink(im);
  const std::string path = (dir.path() / "saved.pict").string();
  ASSERT_EQ(SaveGlyphPicture(path.c_str(), &im), 1);
  const std::vector<uint8_t> data = GlyphPictureData(&im);
  EXPECT_EQ(Ink(im), before);
  EXPECT_EQ(std::string(data.begin(), data.end()), ReadAll(path).substr(512));

  FONT font;
  font.info.upm = 1000;
  *font.glyphs->GetAt(0) = new GLYPH(1);
  ASSERT_EQ(LoadGlyphPictureData(&font, 0, nullptr, data.data(), data.size(), 0), 1);
  EXPECT_EQ(Ink(font.GetGlyph(0)->image), before);
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(LoadGlyphPictureData(&font, 0, nullptr, junk, sizeof junk, 0), 0);
  EXPECT_EQ(LoadGlyphPictureData(&font, 7, nullptr, data.data(), data.size(), 0), 0);
  EXPECT_EQ(Ink(font.GetGlyph(0)->image), before);
  IMAGE blank;
  EXPECT_TRUE(GlyphPictureData(&blank).empty());
}

// A version 1 picture, written by hand: byte opcodes without padding, a
// comment and state opcodes of odd and even lengths before two bitmaps,
// one plain and one with packed rows.
TEST(PictureFiles, VersionOnePicturesOfBitmapsAreRead) {
  std::string d(512, '\0');
  auto u8 = [&](int v) { d += char(v); };
  auto u16 = [&](int v) { u8(v >> 8), u8(v & 0xFF); };
  auto rect = [&](int top, int left, int bottom, int right) { u16(top), u16(left), u16(bottom), u16(right); };
  u16(0);
  rect(0, 0, 4, 16);
  u8(0x11), u8(0x01);
  u8(0xA0), u16(130);        // short comment
  u8(0x04), u8(1);           // text face: one byte
  u8(0x07), u16(2), u16(2);  // pen size
  // Rows 0 and 1: bits 0xF0 0x0F.
  u8(0x90), u16(2), rect(0, 0, 2, 16), rect(0, 0, 2, 16), rect(0, 0, 2, 16), u16(0);
  for (int r = 0; r < 2; ++r) u8(0xF0), u8(0x0F);
  // Rows 2 and 3 from an 8-byte-wide bitmap, packed: a run of three 0xFF
  // bytes, then five literal bytes; only its first 16 columns are drawn.
  u8(0x98), u16(8), rect(0, 0, 2, 64), rect(0, 0, 2, 16), rect(2, 0, 4, 16), u16(0);
  for (int r = 0; r < 2; ++r) {
    u8(8), u8(0xFE), u8(0xFF), u8(4), u8(1), u8(2), u8(3), u8(4), u8(5);
  }
  u8(0xFF);
  TempDir dir;
  const std::string path = (dir.path() / "v1.pict").string();
  std::ofstream(path, std::ios::binary) << d;
  std::unique_ptr<IMAGE> im(ReadPictureImage(path.c_str()));
  ASSERT_TRUE(im);
  EXPECT_EQ(Ink(*im),
            (std::vector<std::string>{"####........####", "####........####", "################", "################"}));
  // An origin change (0x0C) moves what follows and is not replayed: the
  // picture is refused rather than drawn wrong.
  std::string moved = d;
  moved.insert(512 + 12, std::string("\x0C\x00\x01\x00\x01", 5));
  const std::string movedPath = (dir.path() / "moved.pict").string();
  std::ofstream(movedPath, std::ios::binary) << moved;
  EXPECT_FALSE(ReadPictureImage(movedPath.c_str()));
}

// A version 2 picture of shapes: a painted rectangle with an erased hole,
// a painted oval, a line drawn with a 2 x 2 pen, a painted triangle and a
// painted quarter of an ellipse.
TEST(PictureFiles, ShapesOfPicturesAreDrawn) {
  std::string d(512, '\0');
  auto u8 = [&](int v) { d += char(v); };
  auto u16 = [&](int v) { u8(v >> 8), u8(v & 0xFF); };
  auto rect = [&](int top, int left, int bottom, int right) { u16(top), u16(left), u16(bottom), u16(right); };
  u16(0);
  rect(0, 0, 20, 40);
  u16(0x0011), u16(0x02FF), u16(0x0C00);
  d += std::string(24, '\0');
  u16(0x0031), rect(2, 2, 10, 20);                 // paint rectangle
  u16(0x0032), rect(4, 4, 6, 6);                   // erase rectangle
  u16(0x0051), rect(2, 24, 18, 38);                // paint oval
  u16(0x0007), u16(2), u16(2);                     // pen size
  u16(0x0020), u16(15), u16(2), u16(15), u16(20);  // line (v, h) to (v, h)
  u16(0x0071), u16(22), rect(12, 2, 18, 8), u16(12), u16(2), u16(18), u16(2), u16(18), u16(8);
  u16(0x0061), rect(10, 24, 20, 40), u16(90), u16(90);  // paint arc: the lower right quarter
  u16(0x00FF);
  TempDir dir;
  const std::string path = (dir.path() / "shapes.pict").string();
  std::ofstream(path, std::ios::binary) << d;
  std::unique_ptr<IMAGE> im(ReadPictureImage(path.c_str()));
  ASSERT_TRUE(im);
  const std::vector<std::string> ink = Ink(*im);
  struct Probe {
    int x, y;
    char expected;
  };
  const Probe probes[] = {
      {2, 2, '#'},   {19, 9, '#'},  {20, 9, '.'},  {4, 4, '.'},   {5, 5, '.'}, {6, 6, '#'},  // rectangle, hole
      {31, 10, '#'}, {24, 2, '.'},  {37, 4, '.'},                                            // oval
      {2, 15, '#'},  {20, 16, '#'}, {10, 17, '.'}, {11, 14, '.'},                            // line
      {3, 17, '#'},  {7, 13, '.'},                                                           // triangle
      {34, 18, '#'}, {30, 18, '.'}, {39, 14, '.'},                                           // arc
  };
  for (const Probe& p : probes) EXPECT_EQ(ink[size_t(p.y)][size_t(p.x)], p.expected) << p.x << ", " << p.y;
  // Text is not replayed: such a picture is refused.
  std::string text = d;
  text.insert(text.size() - 2, std::string("\x00\x28\x00\x05\x00\x05\x01\x41", 8));
  const std::string textPath = (dir.path() / "text.pict").string();
  std::ofstream(textPath, std::ios::binary) << text;
  EXPECT_FALSE(ReadPictureImage(textPath.c_str()));
}

TEST(PictureFiles, OnePagePdfIsDrawnAtA4Size) {
  TempDir dir;
  const std::string path = (dir.path() / "page.pdf").string();
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 200, 100);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, 100, 50);  // the top-left quarter
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
  std::unique_ptr<IMAGE> im(ReadPictureImage(path.c_str()));
  ASSERT_TRUE(im);
  EXPECT_EQ(im->width, 2479);
  EXPECT_EQ(im->height, 3508);
  EXPECT_EQ(im->GetPixel(10, 10), 0);
  EXPECT_EQ(im->GetPixel(1200, 1700), 0);
  EXPECT_EQ(im->GetPixel(1300, 1700), 1);
  EXPECT_EQ(im->GetPixel(1200, 1800), 1);
}

TEST(PictureFiles, BadFilesAreRefused) {
  TempDir dir;
  struct {
    std::string name, bytes;
    int code;
  } cases[] = {
      {"short.pict", std::string(300, '\0'), kPictureNoConverter},
      {"text.txt", "hello", kPictureUnreadable},
      {"broken.png", "\x89PNG\r\n\x1a\n garbage", kPictureUnreadable},
      {"broken.jpg", "\xFF\xD8\xFF\xE0 garbage", kPictureUnreadable},
      {"broken.pdf", "%PDF-1.4 garbage", kPictureUnreadable},
  };
  for (const auto& c : cases) {
    const std::string path = (dir.path() / c.name).string();
    std::ofstream(path, std::ios::binary) << c.bytes;
    CPixMapFile f(path.c_str());
    EXPECT_FALSE(f.Read()) << c.name;
    EXPECT_EQ(f.result, c.code) << c.name;
  }
  // A PICT whose row counts and frame run past the data, or whose frame
  // is beyond the size limits: no picture, no read past the end.
  auto pm = Drawing(300, 20, 0, 0, 150, 20);
  const std::string good = (dir.path() / "good.pict").string();
  ASSERT_EQ(CPixMapFile(good.c_str()).Write(*pm, FourCC("PICT"), 0, 0), 1);
  const std::string bytes = ReadAll(good);
  for (size_t cut : {size_t(530), size_t(600), bytes.size() - 3}) {
    const std::string path = (dir.path() / ("cut" + std::to_string(cut) + ".pict")).string();
    std::ofstream(path, std::ios::binary) << bytes.substr(0, cut);
    EXPECT_FALSE(ReadPictureImage(path.c_str())) << cut;
  }
  std::string huge = bytes;
  huge[518] = '\x7F';  // frame bottom 0x7F..: taller than any picture may be
  huge[520] = '\x7F';
  const std::string hugePath = (dir.path() / "huge.pict").string();
  std::ofstream(hugePath, std::ios::binary) << huge;
  EXPECT_FALSE(ReadPictureImage(hugePath.c_str()));
  EXPECT_EQ(CPixMapFile::HasMemoryFor(32767, 10, 8), 1);
  EXPECT_EQ(CPixMapFile::HasMemoryFor(8192, 10, 32), 0);
  EXPECT_EQ(CPixMapFile::HasMemoryFor(100, 32768, 1), 0);
  EXPECT_EQ(CPixMapFile::HasMemoryFor(30000, 30000, 32), 0);
}

TEST(PictureFiles, PicturesArePlacedOverTheGlyph) {
  TempDir dir;
  FONT font;
  font.info.upm = 1000;
  GLYPH* empty = new GLYPH(1);
  GLYPH* drawn = new GLYPH(1);
  Add(*drawn, Pt(nMOVE, 100, -50));
  Add(*drawn, Pt(nLINE, 600, -50));
  Add(*drawn, Pt(nLINE, 600, 650));
  *font.glyphs->GetAt(0) = empty;
  *font.glyphs->GetAt(1) = drawn;
  struct {
    int index, w, h;
    int16_t rect[4];
  } cases[] = {
      {0, 10, 101, {0, 0, 70, 707}},        // s = 7 x 1000 / (10 x 100)
      {0, 1, 1, {0, 0, 700, 700}},          // one pixel: w' = h' = 1
      {1, 251, 201, {100, -50, 602, 352}},  // s = min(500 / 250, 700 / 200) = 2
  };
  for (const auto& c : cases) {
    auto pm = Drawing(c.w, c.h, 0, 0, 1, 1);
    const std::string path = (dir.path() / "p.png").string();
    ASSERT_TRUE(WritePixMapPNG(*pm, path));
    ASSERT_EQ(LoadGlyphPicture(&font, c.index, nullptr, path.c_str(), 0), 1);
    const GLYPH* g = font.GetGlyph(c.index);
    EXPECT_EQ(g->image.width, c.w);
    EXPECT_EQ(std::vector<int16_t>(g->image_rect, g->image_rect + 4), std::vector<int16_t>(c.rect, c.rect + 4))
        << c.w << "x" << c.h;
  }
  EXPECT_EQ(LoadGlyphPicture(&font, 0, nullptr, (dir.path() / "none.png").string().c_str(), 0), 0);
  EXPECT_EQ(LoadGlyphPicture(nullptr, 0, nullptr, "x", 0), 0);
  EXPECT_EQ(LoadGlyphPicture(&font, 7, nullptr, "x", 0), 0);
}

}  // namespace
