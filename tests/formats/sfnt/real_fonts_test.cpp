// Round trips of the system's real fonts through the object tree, judged by
// fontTools, the OpenType sanitizer and the file checksum.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "formats/sfnt/header_tables.h"
#include "sfnt_test_util.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::LoadFont;
using test::WriteFont;

std::time_t FixedClock() { return 1700000000; }

std::vector<fs::path> SystemFonts() {
  std::vector<fs::path> fonts;
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/opentype/urw-base35"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      auto ext = e.path().extension();
      if (ext == ".ttf" || ext == ".otf") fonts.push_back(e.path());
    }
  }
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

class RealFonts : public ::testing::Test {
 protected:
  void SetUp() override { headTABLE::clock = FixedClock; }
  void TearDown() override {
    headTABLE::clock = [] { return std::time(nullptr); };
  }
};

// Every font loads, every table decodes, and the file written back has the
// right checksum, reads again, is written identically a second time and
// passes the sanitizer.
TEST_F(RealFonts, EveryFontRoundTripsAndSanitizes) {
  auto fonts = SystemFonts();
  ASSERT_GE(fonts.size(), 50u);
  TempDir tmp;
  for (const auto& path : fonts) {
    SCOPED_TRACE(path.string());
    auto f = LoadFont(ReadBytes(path));
    ASSERT_TRUE(f.ok) << "error " << int(f.font->error);
    auto written = WriteFont(*f.font);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(test::WholeFileSum(written), 0xB1B0AFBAu);
    auto again = LoadFont(written);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(WriteFont(*again.font) == written) << "second write differs";
    fs::path out = tmp.path() / path.filename();
    WriteBytes(out, written);
    std::string msg;
    EXPECT_EQ(test::Run({"/usr/bin/ots-sanitize", out.string()}, &msg), 0) << msg;
  }
}

// The open and generate paths go through windowed files: reading from one
// and writing into one gives the same bytes as memory files do.
TEST_F(RealFonts, WindowedFilesGiveTheSameFont) {
  const char* name = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  TempDir tmp;
  auto out = (tmp.path() / "out.ttf").string();
  {
    TTF_FILE_BUFFERED in(name, O_RDONLY);
    TTF font(TTF::kLoadGlyphsOnDemand);
    font.inputFile = &in;
    ASSERT_TRUE(font.Read());
    TTF_FILE_BUFFERED dest(out, O_RDWR | O_CREAT | O_TRUNC);
    ASSERT_TRUE(font.WriteTo(&dest));
  }
  auto viaMemory = LoadFont(ReadBytes(name), TTF::kLoadGlyphsOnDemand);
  ASSERT_TRUE(viaMemory.ok);
  EXPECT_TRUE(ReadBytes(out) == WriteFont(*viaMemory.font));
  std::string msg;
  EXPECT_EQ(
      test::Run({"/usr/bin/python3", std::string(VX_FIXTURES_DIR) + "/formats/sfnt/ttx_compare.py", name, out}, &msg),
      0)
      << msg;
}

// The decoded tables are those of the original, as fontTools dumps them.
TEST_F(RealFonts, WrittenFontsDumpLikeTheOriginals) {
  const char* names[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf",
                         "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
                         "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf",
                         "/usr/share/fonts/opentype/urw-base35/C059-BdIta.otf"};
  TempDir tmp;
  std::vector<std::string> args = {"/usr/bin/python3", std::string(VX_FIXTURES_DIR) + "/formats/sfnt/ttx_compare.py"};
  for (const char* name : names) {
    auto f = LoadFont(ReadBytes(name));
    ASSERT_TRUE(f.ok) << name;
    fs::path out = tmp.path() / fs::path(name).filename();
    WriteBytes(out, WriteFont(*f.font));
    args.push_back(name);
    args.push_back(out.string());
  }
  std::string msg;
  EXPECT_EQ(test::Run(args, &msg), 0) << msg;
}

}  // namespace
}  // namespace vx
