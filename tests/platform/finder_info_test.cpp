/*
 * Checks how a file's type and creator codes are found and kept. Files written to a temporary
 * folder are first typed by a guess from name and content, then given stored codes, which win over
 * that guess. Missing paths and folders must come back as distinct errors.
 */
#include "platform/finder_info.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/user_folders.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace vx;

TEST(FinderInfo, TypeIsToldByExtensionThenContent) {
  TempDir tmp;
  const struct {
    const char* name;
    // The explicit count keeps NUL bytes: without its 6, font.bin would convert from a char
    // pointer that ends at once and be empty.
    std::string bytes;
    OSType type;
  } cases[] = {
      {"font.bin", std::string("\x00\x01\x00\x00\x00\x0A", 6), FourCC("sfnt")},
      {"font.data", "OTTO\x00\x0A", FourCC("sfnt")},
      {"doc", std::string("\x1AQXV10\x03\x00", 8), FourCC("KZD1")},
      {"pic", std::string("II*\0\x08\0\0\0", 8), FourCC("TIFF")},
      {"outline", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n", FourCC("EPSF")},
      {"archive", "SIT!\0\0\0\0", FourCC("SITD")},
      {"notes", "Some words\r\nand more\n", FourCC("TEXT")},
      {"font.pfa", "%!PS-AdobeFont-1.0: Test\n", FourCC("TEXT")},
      {"font.pfb", std::string("\x80\x01\x10\x00\x00\x00", 6), 0},
      {"empty.txt", "", FourCC("TEXT")},  // the extension decides first
      {"EMPTY", "", 0},
  };
  for (const auto& c : cases) {
    std::string p = tmp.Write(c.name, c.bytes);
    EXPECT_EQ(GuessFileType(p), c.type) << c.name;
    // Starting at 1 proves that the call writes both results, even where the expected code is 0,
    // as for font.pfb.
    OSType type = 1, creator = 1;
    EXPECT_EQ(GetFinderTypeCreator(p, &type, &creator), noErr);
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(creator, 0u);
  }
}

TEST(FinderInfo, StoredCodesWinAndZeroKeepsAField) {
  TempDir tmp;
  std::string p = tmp.Write("font.kzd", "x");
  ASSERT_EQ(SetFinderTypeCreator(p, FourCC("KZD1"), FourCC("Vltx")), noErr);
  OSType type = 0, creator = 0;
  ASSERT_EQ(GetFinderTypeCreator(p, &type, &creator), noErr);
  if (creator == 0) GTEST_SKIP() << "this file system keeps no extended attributes";
  EXPECT_EQ(type, FourCC("KZD1"));
  EXPECT_EQ(creator, FourCC("Vltx"));
  // A zero creator means leave that field alone, so Vltx from the first call must survive the new
  // type.
  ASSERT_EQ(SetFinderTypeCreator(p, FourCC("TEXT"), 0), noErr);
  ASSERT_EQ(GetFinderTypeCreator(p, &type, &creator), noErr);
  EXPECT_EQ(type, FourCC("TEXT"));
  EXPECT_EQ(creator, FourCC("Vltx"));
}

TEST(FinderInfo, MissingFilesAndFolders) {
  TempDir tmp;
  OSType t, c;
  EXPECT_EQ(GetFinderTypeCreator((tmp.path() / "none").string(), &t, &c), fnfErr);
  EXPECT_EQ(GetFinderTypeCreator(tmp.path().string(), &t, &c), notAFileErr);
  EXPECT_EQ(SetFinderTypeCreator(tmp.path().string(), FourCC("TEXT"), 0), notAFileErr);
  // An empty path counts as missing, not as a folder.
  EXPECT_EQ(SetFinderTypeCreator("", FourCC("TEXT"), 0), fnfErr);
}
