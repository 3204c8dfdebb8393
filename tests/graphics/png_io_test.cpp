/*
 * Tests PNG writing and reading, and images loaded by name, against real files in a fresh
 * temporary folder per test. A pixmap is filled in memory, written with WritePixMapPNG and read
 * back with ReadPNGFile, and its size and pixels are compared with the source. Failures are
 * checked through the returned value and the error string together.
 */
#include "graphics/png_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/pixmap.h"

namespace {

namespace fs = std::filesystem;

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable string.
    // dir_ is taken from it only afterwards, when it holds the real name.
    std::string tmpl = (fs::temp_directory_path() / "vxpngXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PngTest, RoundTripOfEveryDepth) {
  for (int depth : {1, 8, 16, 32}) {
    // The Rect fields run top, left, bottom, right, so this is 5 wide and 3 high.
    CPixMap pm(Rect{0, 0, 3, 5}, depth);
    COLORWORD row[5] = {kColorOpaqueBlack, kColorBackground, RGB(255, 0, 0), MakeColorWord(128, 0, 0, 255),
                        RGB(8, 16, 24)};
    for (int r = 0; r < 3; ++r) pm.WriteColors(0, r, 5, row);
    std::string path = (dir_ / ("d" + std::to_string(depth) + ".png")).string();
    std::string error;
    ASSERT_TRUE(WritePixMapPNG(pm, path, &error)) << error;
    auto back = ReadPNGFile(path, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->GetWidth(), 5);
    ASSERT_EQ(back->GetHeight(), 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c) {
        COLORWORD want;
        // The expected colour is read back from the pixmap, not taken from row, because shallow
        // depths cannot hold every colour of the row.
        pm.ReadColors(c, r, 1, &want);
        COLORWORD got = back->GetPixel(c, r);
        if (ColorAlpha(want) == 0)
          EXPECT_EQ(ColorAlpha(got), 0);  // transparent pixels carry no colour
        else
          EXPECT_EQ(got, want) << "depth " << depth << " at " << c << "," << r;
      }
  }
}

TEST_F(PngTest, ReplacesWholeFilesAndReportsFailures) {
  std::string path = (dir_ / "shot.png").string();
  { std::ofstream(path) << "old"; }
  // An unusual mode is set before the write, so a file replaced with default permissions would
  // show up in the later stat.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  CPixMap pm(Rect{0, 0, 2, 2}, 32);
  ASSERT_TRUE(WritePixMapPNG(pm, path));
  EXPECT_TRUE(ReadPNGFile(path));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the owner's choice survives
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary left behind

  std::string error;
  EXPECT_FALSE(WritePixMapPNG(pm, (dir_ / "missing" / "x.png").string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WritePixMapPNG(CPixMap(), path, &error));
  { std::ofstream(dir_ / "bad.png") << "not a png"; }
  EXPECT_FALSE(ReadPNGFile((dir_ / "bad.png").string(), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(PngTest, ImagePixMapsComeFromTheDataFolder) {
  fs::create_directories(dir_ / "images");
  CPixMap pm(Rect{0, 0, 4, 6}, 32);
  ASSERT_TRUE(WritePixMapPNG(pm, (dir_ / "images" / "icon.png").string()));
  const char* old = getenv("VELTRAX_DATA");
  // The value is copied because the setenv below may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("VELTRAX_DATA", dir_.c_str(), 1);
  CPixMapImage image("icon");
  CPixMapImage missing("nothing");
  // Joined to the images folder, this path leads back to icon.png, which exists. An empty result
  // therefore comes from the name being refused, not from an absent file.
  CPixMapImage escape("../images/icon");
  if (old)
    setenv("VELTRAX_DATA", saved.c_str(), 1);
  else
    unsetenv("VELTRAX_DATA");
  EXPECT_FALSE(image.IsEmpty());
  EXPECT_EQ(image.GetWidth(), 6);
  EXPECT_EQ(image.GetHeight(), 4);
  EXPECT_EQ(image.GetBaseAddress(), nullptr);  // the pixel record stays empty
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_TRUE(escape.IsEmpty());
}

}  // namespace
