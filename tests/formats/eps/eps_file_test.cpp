#include "formats/eps/eps_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/outline/outline_iterators.h"
#include "platform/qd/png_file.h"
#include "render/scan_converter.h"
#include "support/outline_builder.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/type1_font.h"

namespace {

std::string Write(const FONT* font, const GLYPH* g) {
  std::stringbuf buf;
  EXPECT_EQ(WriteEPS(&buf, font, g, 0), 1);
  return buf.str();
}

std::unique_ptr<CONTOUR> Read(const std::string& text, int height = 0) {
  std::stringbuf buf(text);
  return std::unique_ptr<CONTOUR>(ReadEPS(&buf, 1, height));
}

// The lines between "0 D" and "*U": the path the writer made.
std::vector<std::string> PathLines(const std::string& eps) {
  std::istringstream in(eps);
  std::vector<std::string> out;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == "0 D") {
      inside = true;
    } else if (inside) {
      out.push_back(line);
      if (line == "*U") break;
    }
  }
  return out;
}

// A minimal file around a body of path operators.
std::string Eps(const std::string& body, const std::string& box = "0 0 100 100") {
  return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: " + box + "\n%%EndProlog\n" + body + "\n%%Trailer\n";
}

class EpsTest : public testing::Test {
 protected:
  void SetUp() override { ResetEPSImportScale(); }
  void TearDown() override { ResetEPSImportScale(); }
  static std::unique_ptr<FONT> Font(int upm) {
    auto f = std::make_unique<FONT>();
    f->info.upm = upm;
    f->masters.masters[0].ascender = upm * 3 / 4;
    f->masters.masters[0].descender = -upm / 4;
    return f;
  }
};

TEST_F(EpsTest, SquareIsWrittenWithItsPrologAndClosedByF) {
  GLYPH g(1);
  AddSquare(g, 100, 100, 200);
  Add(g, Pt(nLINE, 100, 100));  // ends on its start: "f" alone
  auto font = Font(1000);
  const std::string eps = Write(font.get(), &g);
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Veltrax\n%%Title:\n%%CreationDate: ", 0), 0u);
  EXPECT_NE(eps.find("\n%%BoundingBox: 100.00 100.00 300.00 300.00\n"), std::string::npos);
  EXPECT_NE(eps.find("\n0 A  *u 0 O 0 g\n0 D\n"), std::string::npos);
  const std::vector<std::string> want = {
      "100.00 100.00 m", "300.00 100.00 l", "300.00 300.00 l", "100.00 300.00 l", "100.00 100.00 l", "f", "*U"};
  EXPECT_EQ(PathLines(eps), want);
  EXPECT_NE(eps.find("*U\n%%PageTrailer\nshowpage\n%%Trailer\nend\n%%EOF\n"), std::string::npos);
}

TEST_F(EpsTest, ContoursCurvesAndOpenPathsAreWrittenAndReadBack) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);  // last point differs from the start: closing line written
  Add(g, Pt(nMOVE | nOPEN, 200, 0));
  Add(g, Pt(nLINE, 300, 0));
  // Smooth where the tangents continue, a corner at the open end.
  Add(g, Curve(300, 50, 250, 100, 200, 100));
  Add(g, Curve(150, 100, 150, 50, 150, 20));
  const std::string eps = Write(nullptr, &g);
  const std::vector<std::string> want = {"0.00 0.00 m",
                                         "100.00 0.00 l",
                                         "100.00 100.00 l",
                                         "0.00 100.00 l",
                                         "0.00 0.00 l",
                                         "f",
                                         "1 D",
                                         "200.00 0.00 m",
                                         "300.00 0.00 l",
                                         "300.00 50.00 250.00 100.00 200.00 100.00 c",
                                         "150.00 100.00 150.00 50.00 150.00 20.00 C",
                                         "S",
                                         "*U"};
  EXPECT_EQ(PathLines(eps), want);

  auto c = Read(eps);
  ASSERT_TRUE(c);
  const double s = EPSImportScale;
  ASSERT_EQ(s, 10.0);
  ASSERT_EQ(c->nodeCount, 9);
  EXPECT_EQ(c->GetNode(0)->header & (nOPEN | 0xFF), nMOVE);
  EXPECT_EQ(c->GetNode(1)->header & (nSMOOTH | 0xFF), nLINE | nSMOOTH);  // "l" reads back smooth
  EXPECT_EQ(c->GetNode(5)->header & (nOPEN | 0xFF), nMOVE | nOPEN);      // "S" keeps it open
  EXPECT_EQ(c->GetNode(7)->header & (nSMOOTH | 0xFF), nCURVE | nSMOOTH);
  EXPECT_EQ(c->GetNode(8)->header & (nSMOOTH | 0xFF), nCURVE);
  EXPECT_EQ(Dump(*c)[7], (std::vector<int>{nCURVE, 2000, 1000, 3000, 500, 2500, 1000}));
}

TEST_F(EpsTest, CoordinatesAreScaledToAThousandUnitEm) {
  GLYPH g(1);
  Add(g, Pt(nMOVE, 100, 0));
  Add(g, Pt(nLINE, 2048, 0));
  Add(g, Pt(nLINE, 100, 2048));
  auto font = Font(2048);
  const auto lines = PathLines(Write(font.get(), &g));
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0], "48.83 0.00 m");
  EXPECT_EQ(lines[1], "1000.00 0.00 l");
}

TEST_F(EpsTest, WriterRefusesEmptyGlyphs) {
  std::stringbuf buf;
  EXPECT_EQ(WriteEPS(&buf, nullptr, nullptr, 0), 0);
  GLYPH empty(1);
  EXPECT_EQ(WriteEPS(&buf, nullptr, &empty, 0), 0);
  EXPECT_TRUE(buf.str().empty());
}

TEST_F(EpsTest, ReaderRefusesFilesWithoutHeaderBoxOrProlog) {
  const std::string body = "0 0 m 10 0 l 10 10 l h";
  const std::string refused[] = {
      std::string(70, ' ') + Eps(body),                                // header after byte 64
      "%!PS\n%%BoundingBox: 0 0 1 1\n%%EndProlog\n" + body,            // no "-Adobe-"
      "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 1 1\n" + body,               // no EndProlog
      "%!PS-Adobe-3.0\n%%BoundingBox: (atend)\n%%EndProlog\n" + body,  // box in the trailer
      "%!PS-Adobe-3.0\n%%EndProlog\n" + body,                          // no box
      Eps("%%BeginSetup\n0 0 m 10 0 l h"),                             // setup never ends
      Eps("1 2 3 4 5 c"),                                              // short of operands
  };
  for (const std::string& text : refused) EXPECT_FALSE(Read(text)) << text;
  EXPECT_TRUE(Read("xx%%!PS-Adobe-3.0\n%%BoundingBox: 0 0 1 1\n%%EndProlog\n" + body));
}

TEST_F(EpsTest, OperandStackAndPaintingRules) {
  // Seven numbers before "c": the top six are used and 1 stays, so "m"
  // after one more number finds two.
  auto c = Read(Eps("0 0 m 1 2 3 4 5 6 7 c 9 m 0 0 l h"));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->nodeCount, 4);
  EXPECT_EQ(Dump(*c)[1], (std::vector<int>{nCURVE, 60, 70, 20, 30, 40, 50}));
  EXPECT_EQ(Dump(*c)[2], (std::vector<int>{nMOVE, 10, 90}));

  // A path without a painting operator before the trailer is dropped.
  c = Read(Eps("0 0 m 10 0 l h 50 50 m 60 50 l"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->nodeCount, 2);
  // "n" throws the path away; a long name empties the stack.
  c = Read(Eps("0 0 m 10 0 l n 5 5 moveto 1 1 m 2 2 l f"));
  ASSERT_TRUE(c);
  EXPECT_EQ(Dump(*c), (std::vector<std::vector<int>>{{nMOVE, 10, 10}, {nLINE, 20, 20}}));
  // "scale" and "translate" map the points; "v" and "y" fill in controls.
  c = Read(Eps("2 3 scale 5 5 translate 0 0 m 1 1 2 2 v 3 3 4 4 y f"));
  ASSERT_TRUE(c);
  EXPECT_EQ(Dump(*c),
            (std::vector<std::vector<int>>{
                {nMOVE, 100, 150}, {nCURVE, 140, 210, 100, 150, 120, 180}, {nCURVE, 180, 270, 160, 240, 180, 270}}));
}

TEST_F(EpsTest, BoundingBoxSetsTheImportScale) {
  // Rounded outwards to (0, 0, 100, 100); with a target height the
  // unrounded box is fitted.
  auto c = Read(Eps("0.4 0.6 m 99.2 99.7 l f", "0.4 0.6 99.2 99.7"), 991);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(EPSImportScale, 10.0);
  EXPECT_EQ(Dump(*c)[1], (std::vector<int>{nLINE, 988, 991}));

  ResetEPSImportScale();
  ASSERT_TRUE(Read(Eps("0 0 m 5000 0 l f", "0 0 5000 10")));
  EXPECT_DOUBLE_EQ(EPSImportScale, 6.0);
  ASSERT_TRUE(Read(Eps("0 0 m 10 0 l f")));
  EXPECT_DOUBLE_EQ(EPSImportScale, 6.0);  // kept for later reads
}

TEST_F(EpsTest, PointsOutsideTheCoordinateRangeFailTheRead) {
  // The box claims 100 units but a point lies far outside: it would wrap
  // around in 16 bits.
  EXPECT_FALSE(Read(Eps("0 0 m 4000 0 l f")));
  EXPECT_FALSE(Read(Eps("0 0 m 0 -3300 l f")));
  EXPECT_TRUE(Read(Eps("0 0 m 3276 -3276 l f")));
}

TEST_F(EpsTest, ImportAddsTheContoursAsTheSelectionAndNotifies) {
  auto font = Font(1000);
  GLYPH* target = new GLYPH(2);
  Add(*target, Pt(nMOVE, 1, 1, 2));
  Add(*target, Pt(nLINE, 9, 1, 2));
  target->GetNode(0)->header |= nSELECTED;
  *font->glyphs->GetAt(0) = target;

  GLYPH square(1);
  AddSquare(square, 100, 100, 200);
  Add(square, Pt(nLINE, 100, 100));
  TempDir dir;
  const std::string path = dir / "square.eps";
  ASSERT_EQ(WriteEPSFile(path.c_str(), font.get(), &square, 0), 1);

  // The import is one change of the glyph: one step, one notice.
  static std::vector<int> told;
  told.clear();
  font->glyphEvent = [](int code, FONT*, intptr_t data) {
    if (code == FONT::geGlyphChanged) told.push_back(reinterpret_cast<const GLYPHNOTICE*>(data)->glyph);
  };
  ASSERT_EQ(ImportEPSIntoGlyph(font.get(), 0, nullptr, path.c_str()), 1);
  font->glyphEvent = nullptr;
  EXPECT_EQ(told, std::vector<int>{0});
  EXPECT_EQ(font->undo->count, 1);
  EXPECT_EQ(font->modified, 1);
  ASSERT_EQ(target->nodeCount, 2 + 5);  // with the closing line
  EXPECT_FALSE(target->GetNode(0)->IsSelected());
  for (int l = 0; l < 2; ++l) {
    const auto d = Dump(*target, l);
    EXPECT_EQ(d[2], (std::vector<int>{nMOVE, 100, 100}));
    EXPECT_EQ(d[4], (std::vector<int>{nLINE, 300, 300}));
  }
  for (int i = 2; i < 7; ++i) EXPECT_TRUE(target->GetNode(i)->IsSelected());

  EXPECT_EQ(ImportEPSIntoGlyph(font.get(), 0, nullptr, (dir / "missing.eps").c_str()), 0);
  EXPECT_EQ(ImportEPSIntoGlyph(font.get(), 5, nullptr, path.c_str()), 0);
  EXPECT_EQ(font->undo->count, 1) << "an import that reads nothing is no change";
}

// DejaVu Sans (2048 units per em) written as EPS and imported into empty
// glyphs: every on-curve point comes back within one unit.
TEST_F(EpsTest, DejaVuGlyphsComeBackWithinOneUnit) {
  int code = 0;
  std::unique_ptr<FONT> font(
      TheFontList().ReadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &code, 0, 0));
  if (!font) GTEST_SKIP() << "DejaVu Sans missing";
  TempDir dir;
  int compared = 0;
  for (const char* name : {"a", "g", "R", "eight", "S", "ampersand", "at"}) {
    const GLYPH* g = font->GetGlyphByName(name);
    ASSERT_TRUE(g) << name;
    const std::string path = dir.path().string() + "/" + name + ".eps";
    ASSERT_EQ(WriteEPSFile(path.c_str(), font.get(), g, 0), 1);
    CONTOUR work(1);
    {
      SIMPLE_ITERATOR sink(&work);
      TO_CURVES_ITERATOR curves(&sink, g);
      g->CONTOUR::Walk(&curves, 0, 0, 0);
    }
    GLYPH* target = new GLYPH(1);
    const int index = font->GlyphCount();
    *font->glyphs->GetAt(index) = target;
    ResetEPSImportScale();
    ASSERT_EQ(ImportEPSIntoGlyph(font.get(), index, nullptr, path.c_str()), 1) << name;
    const auto want = Dump(work);
    const auto got = Dump(*target);
    size_t k = 0;
    for (size_t j = 0; j < want.size(); ++j, ++k) {
      if (k < got.size() && want[j][0] == nMOVE && got[k][0] == nLINE) ++k;  // closing line
      ASSERT_LT(k, got.size()) << name;
      ASSERT_EQ(got[k][0], want[j][0]) << name << " node " << j;
      for (size_t v = 1; v < want[j].size(); ++v) EXPECT_NEAR(got[k][v], want[j][v], 1) << name << " node " << j;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
}

// Every glyph of URW Nimbus Sans written as EPS: Ghostscript's bounding box
// of the painted glyph lies inside the written one, and the file read back
// into an empty glyph gives the written points again.
TEST_F(EpsTest, NimbusSansGlyphsAgreeWithGhostscriptAndReadBack) {
  std::unique_ptr<FONT> font = LoadType1Font("NimbusSans-Regular");
  if (!font) GTEST_SKIP() << "URW fonts missing";
  TempDir dir;
  std::vector<std::string> files;
  std::vector<int> glyphs;
  std::vector<std::array<double, 4>> written;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || g->nodeCount == 0) continue;
    std::stringbuf buf;
    ASSERT_EQ(WriteEPS(&buf, font.get(), g, 0), 1);
    const std::string text = buf.str();
    std::array<double, 4> box{};
    const size_t at = text.find("%%BoundingBox: ");
    std::sscanf(text.c_str() + at + 15, "%lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]);
    written.push_back(box);
    files.push_back(dir.Write("g" + std::to_string(i) + ".eps", text));
    glyphs.push_back(i);

    // Read back at 1000 units per em: every written point comes back
    // exactly (times the import scale); a closing line the writer added
    // is the only extra node.
    ResetEPSImportScale();
    auto back = Read(text);
    ASSERT_TRUE(back) << g->name;
    CONTOUR work(1);
    {
      SIMPLE_ITERATOR sink(&work);
      TO_CURVES_ITERATOR curves(&sink, g);
      g->CONTOUR::Walk(&curves, 0, 0, 0);
    }
    const auto want = Dump(work);
    auto got = Dump(*back);
    for (auto& row : got)
      for (size_t v = 1; v < row.size(); ++v) row[v] /= 10;
    size_t k = 0;
    for (size_t j = 0; j < want.size(); ++j, ++k) {
      if (k < got.size() && want[j][0] == nMOVE && got[k][0] == nLINE) ++k;  // closing line
      ASSERT_LT(k, got.size()) << g->name;
      ASSERT_EQ(got[k], want[j]) << g->name << " node " << j;
    }
  }
  ASSERT_GT(files.size(), 500u);
  // The page is moved so that ink below and left of the origin is counted.
  std::vector<std::string> args = {"/usr/bin/gs", "-q",
                                   "-dNOPAUSE",   "-dBATCH",
                                   "-dSAFER",     "-sDEVICE=bbox",
                                   "-c",          "<</Install {500 500 translate}>> setpagedevice",
                                   "-f"};
  args.insert(args.end(), files.begin(), files.end());
  std::string out;
  ASSERT_EQ(RunStatus(args, &out), 0);
  std::istringstream in(out);
  std::string line;
  size_t page = 0;
  while (std::getline(in, line)) {
    double b[4];
    if (std::sscanf(line.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &b[0], &b[1], &b[2], &b[3]) != 4) continue;
    for (double& v : b) v -= 500;
    ASSERT_LT(page, written.size());
    const auto& w = written[page];
    const std::string name = font->GetGlyph(glyphs[page])->name;
    EXPECT_GE(b[0], w[0] - 0.03) << name;
    EXPECT_GE(b[1], w[1] - 0.03) << name;
    EXPECT_LE(b[2], w[2] + 0.03) << name;
    EXPECT_LE(b[3], w[3] + 0.03) << name;
    ++page;
  }
  EXPECT_EQ(page, files.size());
}

// Ghostscript's raster of our EPS at one pixel per unit (no antialiasing)
// against our scan converter's raster of the same outline: they differ only
// on edges, in a handful of pixels per glyph (both sample pixel centres, but
// gs flattens curves its own way).
TEST_F(EpsTest, GhostscriptRasterMatchesTheScanConverter) {
  std::unique_ptr<FONT> font = LoadType1Font("NimbusSans-Regular");
  if (!font) GTEST_SKIP() << "URW fonts missing";
  TempDir dir;
  std::vector<int32_t> pool(1 << 18);
  ScanConvReset();
  ASSERT_EQ(ScanConvInit(pool.data(), int32_t(pool.size() * 4)), 1);
  const int kSize = 1400, kShift = 300;  // the page, and where the origin lies on it
  int glyphs = 0;
  for (const char* name : {"a", "g", "R", "eight", "S", "at", "ampersand", "Oslash", "Q", "percent"}) {
    const GLYPH* g = font->GetGlyphByName(name);
    ASSERT_TRUE(g) << name;
    const std::string eps = dir.path().string() + "/" + name + ".eps";
    const std::string png = dir.path().string() + "/" + name + ".png";
    ASSERT_EQ(WriteEPSFile(eps.c_str(), font.get(), g, 0), 1);
    const std::string shift = std::to_string(kShift);
    std::string out;
    ASSERT_EQ(
        RunStatus({"/usr/bin/gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r72",
                   "-dGraphicsAlphaBits=1", "-g" + std::to_string(kSize) + "x" + std::to_string(kSize),
                   "-sOutputFile=" + png, "-c",
                   // Pixel centres decide, as in our converter (no fill adjustment).
                   "<</Install {" + shift + " " + shift + " translate 0 0 .setfilladjust2}>> setpagedevice", "-f", eps},
                  &out),
        0)
        << out;
    vx::ARGBImage image;
    ASSERT_TRUE(vx::ReadPNGImage(png, image));
    ASSERT_EQ(image.width, kSize);

    // The same outline for the scan converter: curves flattened finely,
    // pixel centres (whole coordinates there) on gs's pixel centres.
    CONTOUR work(1);
    {
      SIMPLE_ITERATOR sink(&work);
      TO_CURVES_ITERATOR curves(&sink, g);
      g->CONTOUR::Walk(&curves, 0, 0, 0);
    }
    std::vector<int32_t> xs, ys;
    std::vector<uint8_t> flags;
    std::vector<int16_t> ends;
    auto add = [&](double x, double y) {
      xs.push_back(int32_t(std::lround((x + kShift - 0.5) * 64)));
      ys.push_back(int32_t(std::lround((y + kShift - 0.5) * 64)));
      flags.push_back(1);
    };
    LONGPOINT prev;
    for (int i = 0; i < work.nodeCount; ++i) {
      const NODE* n = work.GetNode(i);
      const LONGPOINT p(n->X(0, 0, 1), n->Y(0, 0, 1));
      if (n->Type() == nMOVE) {
        if (!xs.empty()) ends.push_back(int16_t(xs.size() - 1));
        add(p.x, p.y);
      } else if (n->Type() == nCURVE) {
        const CURVE c(prev, {n->X(1, 0, 1), n->Y(1, 0, 1)}, {n->X(2, 0, 1), n->Y(2, 0, 1)}, p);
        for (int k = 1; k <= 32; ++k) {
          const DOUBLEPOINT q = c.PointAtDouble(k / 32.0);
          add(q.x, q.y);
        }
      } else {
        add(p.x, p.y);
      }
      prev = p;
    }
    ends.push_back(int16_t(xs.size() - 1));
    SCANOUTLINE outline;
    outline.contourCount = int32_t(ends.size());
    outline.contourEnds = ends.data();
    outline.pointCount = int32_t(xs.size());
    outline.x = xs.data();
    outline.y = ys.data();
    outline.flags = flags.data();
    SCANBITMAP bitmap;
    bitmap.width = kSize;
    bitmap.rows = kSize;
    bitmap.bytesPerRow = (kSize + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(bitmap.bytesPerRow) * kSize);
    bitmap.buffer = bits.data();
    bitmap.size = int32_t(bits.size());
    ASSERT_EQ(ScanConvRender(&outline, &bitmap, 0), 1) << name;

    auto ours = [&](int c, int r) {  // r counted from the top, as in the PNG
      const int row = kSize - 1 - r;
      return (bits[size_t(row) * size_t(bitmap.bytesPerRow) + size_t(c / 8)] >> (7 - c % 8)) & 1;
    };
    auto theirs = [&](int c, int r) { return image.pixels[(size_t(r) * kSize + size_t(c)) * 4 + 1] < 128 ? 1 : 0; };
    int differing = 0, inner = 0, ink = 0;
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c) {
        const int t = theirs(c, r);
        ink += t;
        if (t == ours(c, r)) continue;
        ++differing;
        bool edge = false;
        for (int dr = -1; dr <= 1 && !edge; ++dr)
          for (int dc = -1; dc <= 1 && !edge; ++dc) {
            const int R = r + dr, C = c + dc;
            edge = R >= 0 && C >= 0 && R < kSize && C < kSize && theirs(C, R) != t;
          }
        inner += !edge;
      }
    EXPECT_GT(ink, 1000) << name;
    EXPECT_EQ(inner, 0) << name;
    EXPECT_LE(differing, ink / 200) << name << " of " << ink;
    ++glyphs;
  }
  ScanConvReset();
  EXPECT_EQ(glyphs, 10);
}

}  // namespace
