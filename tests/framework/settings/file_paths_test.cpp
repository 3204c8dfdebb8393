/*
 * Drives the path helpers with literal strings and with real files in a TempDir, checking return
 * codes as well as output buffers. The checks cover splitting and joining paths, building
 * temporary names, searching a folder by pattern, swapping two files, and turning paths into FSRef
 * values or Finder codes. Steps within a test build on each other: a search keeps its position in
 * one FINDFILEDATA, and the exchange test goes on with the files its previous step left behind.
 */
#include "framework/settings/file_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "framework/settings/shared_files.h"
#include "support/temp_dir.h"
#include "test_support.h"

using namespace vxtest;

TEST(FilePaths, SplitAndMakeAreInverse) {
  const struct {
    const char* path;
    const char* root;
    const char* folder;
    const char* name;
    const char* ext;
  } cases[] = {
      {"/fonts/new/Serif.kzd", "/", "fonts/new/", "Serif", ".kzd"},
      {"Serif.Bold.kzd", "", "", "Serif.Bold", ".kzd"},
      {"/fonts.old/Serif", "/", "fonts.old/", "Serif", ""},
      {"/Serif.otf", "/", "", "Serif", ".otf"},
      {"/fonts/", "/", "fonts/", "", ""},
  };
  for (const auto& c : cases) {
    // The buffers start as "?" so that a part SplitPath does not write shows up in the comparison.
    // The parts then go straight into MakePath, which must rebuild the path they came from.
    char root[256] = "?", folder[256] = "?", name[256] = "?", ext[256] = "?";
    SplitPath(c.path, root, folder, name, ext);
    EXPECT_STREQ(root, c.root) << c.path;
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
    char made[1024];
    MakePath(made, root, folder, name, ext);
    EXPECT_STREQ(made, c.path);
  }
  char keep[8] = "same";
  SplitPath("", keep, nullptr, nullptr, nullptr);
  EXPECT_STREQ(keep, "same");
  char made[256];
  // Missing separators are filled in: "a" gets a slash on both sides and "txt" gets its dot.
  MakePath(made, nullptr, "a", "b", "txt");
  EXPECT_STREQ(made, "/a/b.txt");
}

TEST(FilePaths, TempNamesAndFullPaths) {
  char out[256];
  // The number is written as eight upper-case hex digits, 255 as 000000FF. The result is the
  // length: one slash, two letters and eight digits make 11.
  EXPECT_EQ(MakeTempFileName("", "vx", 255, out), 11);
  EXPECT_STREQ(out, "/vx000000FF");
  MakeTempFileName("/tmp/f", "a", 0xABCDEF01, out);
  EXPECT_STREQ(out, "/tmp/f/aABCDEF01");
  MakeTempFileName("/tmp/f/", "a", 0, out);
  EXPECT_EQ(std::strlen(out), std::strlen("/tmp/f/a") + 8);
  char buf[8];
  // Eight bytes hold seven characters and the terminator, so the path is cut after "/abcdef".
  GetFullPath(buf, "/abcdefghij", sizeof buf);
  EXPECT_STREQ(buf, "/abcdef");
  GetFullPath(buf, "relative", sizeof buf);
  EXPECT_STREQ(buf, "");
  // Given a null buffer, the function allocates the result; the caller owns it and releases it
  // with delete[].
  char* made = GetFullPath(nullptr, "/x", 0);
  EXPECT_STREQ(made, "/x");
  delete[] made;
  EXPECT_FALSE(PathExists(nullptr));
  EXPECT_TRUE(FileExists("/"));
  EXPECT_TRUE(FolderOfPathExists("/tmp/no-such-file-here"));
  EXPECT_FALSE(FolderOfPathExists("/no/such/folder/file"));
}

TEST(FilePaths, TempFolderWithoutDataFolders) {
  char buf[1024];
  // A precondition: with no shared files manager, GetTempFolderPath falls back to the private
  // temporary folder and adds a slash.
  ASSERT_EQ(AfxGetSharedFilesMgr(), nullptr);
  int n = GetTempFolderPath(sizeof buf, buf);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf), GetPrivateTempFolder() + "/");
  EXPECT_EQ(GetTempFolderPath(4, buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST(FilePaths, FindFilesOfOneFolder) {
  TempDir tmp;
  WriteAll(tmp.path() / "a.kzd", "aa");
  WriteAll(tmp.path() / "B.KZD", "b");
  WriteAll(tmp.path() / "c.txt", "c");
  fs::create_directories(tmp.path() / "sub.d");
  WriteAll(tmp.path() / "sub.d" / "deep.kzd", "d");
  FINDFILEDATA data;
  std::set<std::string> seen;
  // The search does not descend: sub.d is reported, deep.kzd inside it is not. A directory has no
  // fixed order, hence the set.
  ASSERT_GT(FindFirstFile((tmp.path().string() + "/*.*").c_str(), nullptr, &data), 0);
  // FindFirstFile has already filled in the first name, so the body must run before FindNextFile
  // or that entry would be lost.
  do seen.insert(data.cFileName);
  while (FindNextFile(&data) == 0);
  EXPECT_EQ(seen, (std::set<std::string>{"B.KZD", "a.kzd", "c.txt", "sub.d"}));
  EXPECT_EQ(FindNextFile(&data), -1);
  FindClose(&data);
  // The pattern is taken in lower case, so an upper-case name matches too.
  seen.clear();
  ASSERT_GT(FindFirstFile((tmp.path().string() + "/*.KZD").c_str(), nullptr, &data), 0);
  do {
    seen.insert(data.cFileName);
    if (std::string(data.cFileName) == "a.kzd") {
      EXPECT_EQ(data.nFileSize, 2u);
    }
    EXPECT_EQ(data.bDirectory, 0u);
  } while (FindNextFile(&data) == 0);
  EXPECT_EQ(seen, (std::set<std::string>{"B.KZD", "a.kzd"}));
  ASSERT_GT(FindFirstFile(tmp.path().c_str(), "sub*", &data), 0);
  EXPECT_EQ(data.bDirectory, 1u);
  EXPECT_EQ(FindFirstFile((tmp.path().string() + "/*.none").c_str(), nullptr, &data), -1);
  EXPECT_EQ(FindFirstFile("/no/such/folder/*", nullptr, &data), -1);
  FindClose(&data);
}

TEST(FilePaths, ExchangeFiles) {
  TempDir tmp;
  std::string a = tmp / "a", b = tmp / "b";
  WriteAll(b, "B");
  // With a missing, the exchange amounts to a move: the file of b takes the name a.
  EXPECT_EQ(ExchangeFiles(a.c_str(), b.c_str()), noErr);
  EXPECT_EQ(ReadAll(a), "B");
  EXPECT_FALSE(fs::exists(b));
  WriteAll(b, "new B");
  EXPECT_EQ(ExchangeFiles(a.c_str(), b.c_str()), noErr);
  EXPECT_EQ(ReadAll(a), "new B");
  EXPECT_EQ(ReadAll(b), "B");
  // Two entries mean that the swap leaves no intermediate file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 2);
  EXPECT_EQ(ExchangeFiles((tmp / "x").c_str(), (tmp / "y").c_str()), paramErr);
}

TEST(FilePaths, ReferencesAndUnicodeNames) {
  TempDir tmp;
  WriteAll(tmp.path() / "f.txt", "x");
  FSRef ref;
  HFSUniStr255 name;
  ASSERT_EQ(PathToFSRef((tmp / "f.txt").c_str(), &ref, &name), noErr);
  EXPECT_EQ(ref.path, tmp / "f.txt");
  EXPECT_EQ(name.length, 0);
  // A missing last component: the folder's reference and the name.
  ASSERT_EQ(PathToFSRef((tmp / "new caf\xC3\xA9.kzd").c_str(), &ref, &name), noErr);
  EXPECT_EQ(ref.path, tmp.path().string());
  // The length counts UTF-16 units: the name is 13 bytes of UTF-8 but 12 units, with the accented
  // letter at index 7.
  ASSERT_EQ(name.length, 12);
  EXPECT_EQ(name.unicode[7], 0xE9);
  // Without a place for the missing name the same situation is an error.
  EXPECT_EQ(PathToFSRef((tmp / "new.kzd").c_str(), &ref, nullptr), fnfErr);
  EXPECT_EQ(PathToFSRef((tmp / "none/new.kzd").c_str(), &ref, &name), fnfErr);
  // HFSUniStr255 holds 255 units, one fewer than this name needs.
  EXPECT_EQ(PathToFSRef((tmp / std::string(256, 'n')).c_str(), &ref, &name), fnfErr);
  EXPECT_EQ(PathToFSRef("", &ref, &name), paramErr);
  char buf[1024];
  ref.path = "/x/y";
  ASSERT_EQ(FSRefToPath(&ref, buf, sizeof buf), noErr);
  EXPECT_STREQ(buf, "/x/y");
  // "/x/y" takes five bytes with its terminator, one more than offered.
  EXPECT_EQ(FSRefToPath(&ref, buf, 4), -210);
  // Text that is not UTF-8 is read as Mac Roman; characters beyond the
  // basic plane take two units.
  ASSERT_TRUE(TextToUnicodeName("\x8E", 1, &name));
  EXPECT_EQ(name.length, 1);
  EXPECT_EQ(name.unicode[0], 0xE9);
  ASSERT_TRUE(TextToUnicodeName("\xF0\x9F\x98\x80", 4, &name));
  EXPECT_EQ(name.length, 2);
  EXPECT_FALSE(TextToUnicodeName(std::string(256, 'a').c_str(), 256, &name));
}

TEST(FilePaths, FinderCodesOfPaths) {
  TempDir tmp;
  WriteAll(tmp.path() / "f.kzd", "x");
  OSType type = 0, creator = 0;
  EXPECT_EQ(GetFileTypeAndCreator((tmp / "f.kzd").c_str(), &type, &creator), noErr);
  EXPECT_EQ(type, FourCC("KZD1"));
  EXPECT_EQ(GetFileTypeAndCreator((tmp / "none").c_str(), &type, &creator), -1);
  EXPECT_EQ(GetFileTypeAndCreator(tmp.path().c_str(), &type, &creator), -1302);
  EXPECT_EQ(SetFileTypeAndCreator((tmp / "none").c_str(), FourCC("TEXT"), 0), -1);
  FSRef ref{tmp / "f.kzd"};
  EXPECT_EQ(SetFileTypeAndCreator(&ref, FourCC("KZD1"), FourCC("Vltx")), noErr);
}
