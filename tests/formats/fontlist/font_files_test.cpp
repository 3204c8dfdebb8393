// Opening the legacy kinds through the open procedure, the font names of a
// folder of files of every kind, project files, and installing a font into
// a temporary font folder that fontconfig then lists.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/native/native_save.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/digitized_fixtures.h"
#include "support/ikv_fixtures.h"
#include "support/native_test_fonts.h"
#include "support/test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// The font list is one object shared by the whole process, so it is reset both before and after
// each test. With interactive at 0 no questions are asked.
class FontFiles : public testing::Test {
 protected:
  void SetUp() override {
    ResetFontList();
    TheFontList().interactive = 0;
  }
  void TearDown() override { ResetFontList(); }

  std::string Name(const std::string& path) {
    // If the call reported success without storing a name, "unchanged" would come back and the
    // comparison would fail. A file without a font name gives an empty string.
    char name[1024] = "unchanged";
    return TheFontList().ReadFontNameOfFile(path.c_str(), name, sizeof name) ? name : "";
  }
  std::string Native(const std::string& file) {
    std::unique_ptr<FONT> font(nativetest::MakeRichFont());
    std::string why;
    const std::string path = dir.path() + "/" + file;
    EXPECT_EQ(SaveNativeDocument(font.get(), path.c_str(), -1, false, &why), 1) << why;
    return path;
  }

  TempDir dir;
};

// The last two numbers of each tuple are x and y, which together trace a square of 100 units.
std::vector<std::tuple<int, int, int>> Box() { return {{1, 0, 0}, {2, 100, 0}, {2, 100, 100}, {2, 0, 100}}; }

std::string PntWithOneGlyph() {
  std::vector<digitest::PntSlot> slots(1);
  slots[0].points = Box();
  slots[0].width = 200;
  return digitest::PntFile(slots);
}

std::string IkWithOneGlyph() {
  using digitest::Ab;
  return digitest::IkFile({{101, 600, {{{Ab(2, 0, 0), Ab(4, 100, 0), Ab(4, 100, 100)}}}}}, false);
}

}  // namespace

TEST_F(FontFiles, LegacyKindsOpen) {
  OPENFONTLIST& list = TheFontList();
  const std::string ikv = dir.File("test.ikv", ikvtest::Database());
  const std::string ik = dir.File("test.ik", IkWithOneGlyph());
  const std::string pnt = dir.File("test.pnt", PntWithOneGlyph());
  // Names the glyph of test.pnt: the table is found by the shared base name, and "square" is
  // expected once the .pnt file is open.
  dir.File("test.tbl", "1 1 square\n");
  EXPECT_EQ(list.OpenFont(ikv.c_str(), nullptr, -1), 0) << list.failureDetail;
  // Each successful open makes the new font the current one, so every check reads the font opened
  // just before it.
  EXPECT_STREQ(list.GetCurrentFont()->info.font_name, "Test-Bold");
  EXPECT_EQ(list.OpenFont(ik.c_str(), nullptr, -1), 0) << list.failureDetail;
  // No ".cha" file beside it: the built-in table names glyph 101 "A".
  EXPECT_STREQ(list.GetCurrentFont()->GetGlyph(0)->name, "A");
  EXPECT_EQ(list.OpenFont(pnt.c_str(), nullptr, -1), 0) << list.failureDetail;
  EXPECT_STREQ(list.GetCurrentFont()->GetGlyph(0)->name, "square");
  // Found by content under another extension.
  EXPECT_EQ(OPENFONTLIST::KindFromExtension(dir.File("blocked.bin", ikvtest::Blocked(ikvtest::Database())).c_str()),
            12);
  // The extension .bin says nothing, so the bytes decide. 12, 9 and 8 are the same kinds that
  // .ikv, .pnt and .ik give by name.
  EXPECT_EQ(OPENFONTLIST::KindFromExtension(dir.File("old.bin", ikvtest::OldFile()).c_str()), 12);
  EXPECT_EQ(OPENFONTLIST::KindFromExtension(dir.File("pnt.bin", PntWithOneGlyph()).c_str()), 9);
  EXPECT_EQ(OPENFONTLIST::KindFromExtension(dir.File("ik.bin", IkWithOneGlyph()).c_str()), 8);

  // Unreadable or unknown files fail with a code and a reason, never 0.
  struct {
    const char* file;
    std::string bytes;
    int code;
  } failures[] = {
      {"junk.ikv", "not a database", kOpenInkvaleError},
      {"cut.ikv", ikvtest::Database().substr(0, 200), kOpenInkvaleError},
      {"junk.ik", "x", kOpenIkError},
      {"junk.pnt", PntWithOneGlyph().substr(0, 2048 + 100), kOpenIkError},
  };
  for (const auto& f : failures) {
    int code = 1;
    // The caller owns the font that ReadFontFile returns, so one returned by mistake is still
    // freed here.
    std::unique_ptr<FONT> font(list.ReadFontFile(dir.File(f.file, f.bytes).c_str(), &code, -1, 0));
    EXPECT_FALSE(font) << f.file;
    EXPECT_EQ(code, f.code) << f.file;
  }
  int code = 1;
  // A missing file is told apart from a damaged one: it has its own code, and failureDetail
  // carries the system's message.
  EXPECT_FALSE(list.ReadFontFile((dir.path() + "/missing.pnt").c_str(), &code, -1, 0));
  EXPECT_EQ(code, kOpenFileError);
  EXPECT_NE(list.failureDetail.find("No such file"), std::string::npos) << list.failureDetail;
}

TEST_F(FontFiles, NamesOfAFolderOfFonts) {
  struct {
    std::string path;
    const char* name;
  } files[] = {
      {Native("rich.kzd"), "Veltrax-Test"},
      {dir.File("test.ikv", ikvtest::Database()), "Test-Bold"},
      {dir.File("old.ikv", ikvtest::OldFile()), "Old Font"},
      {dir.File("test.ik", IkWithOneGlyph()), "IK Test Font"},
      {dir.File("test.pnt", PntWithOneGlyph()), "Pnt Sans"},
      {dir.File("test.bdf", "STARTFONT 2.1\nFONT -x-Bitmap Test\nSIZE 12 72 72\nCHARS 0\n"), "-x-Bitmap Test"},
      {dir.File("notes.txt", "hello"), ""},
  };
  // notes.txt expects an empty name, so a file that is no font must not yield its own text.
  for (const auto& f : files) EXPECT_EQ(Name(f.path), f.name) << f.path;
  // A Type 1 font written from the document, and real system fonts.
  OPENFONTLIST& list = TheFontList();
  // The first entry is the native document. The Type 1 file generated from it must carry the same
  // font name, which the check below reads back from the new file.
  ASSERT_EQ(list.OpenFont(files[0].path.c_str(), nullptr, -1), 0);
  const std::string pfb = dir.path() + "/out.pfb";
  ASSERT_EQ(list.GenerateFont(list.current, pfb.c_str(), 0, -1), 0) << list.failureDetail;
  EXPECT_EQ(Name(pfb), "Veltrax-Test");
  const struct {
    const char* path;
    const char* name;
  } system[] = {
      {"/usr/share/fonts/type1/urw-base35/C059-Roman.t1", "C059-Roman"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans"},
      {"/usr/share/fonts/opentype/urw-base35/C059-Bold.otf", "C059-Bold"},
  };
  for (const auto& s : system) {
    // Machines differ in their installed fonts, so a missing one is passed over and does not fail
    // the test.
    if (fs::exists(s.path)) {
      EXPECT_EQ(Name(s.path), s.name) << s.path;
    }
  }
}

TEST_F(FontFiles, ProjectFiles) {
  OPENFONTLIST& list = TheFontList();
  const std::string ik = dir.File("older.ik", IkWithOneGlyph());
  const std::string native = Native("rich.kzd");
  // The order of opening matters: older.ik becomes font 0 and rich.kzd font 1, and the project
  // lists them in that order.
  ASSERT_EQ(list.OpenFont(ik.c_str(), nullptr, -1), 0);
  ASSERT_EQ(list.OpenFont(native.c_str(), nullptr, -1), 0);
  // Only font 1 reports a window. The false for font 0 is why the expected project has a single
  // SetFontWindow line, placed after the Open line of font 1.
  list.fontWindowRect = [](int index, int16_t rect[4]) {
    if (index != 1) return false;
    const int16_t r[4] = {10, 40, 610, 540};
    std::copy(r, r + 4, rect);
    return true;
  };
  const std::string project = dir.path() + "/work.vxw";
  ASSERT_EQ(list.SaveProjectFile(project.c_str()), 1) << list.failureDetail;
  // A project refers to native documents, so saving it also writes older.ik as older.kzd in the
  // same folder and stores that path.
  const std::string older = dir.path() + "/older.kzd";
  EXPECT_EQ(ReadAll(project), "vx.Open(r\"" + older + "\")\nvx.Open(r\"" + native +
                                  "\")\nvx.SetFontWindow(-1,  Rect(10, 40, 610, 540), 0)\n");
  EXPECT_TRUE(fs::exists(older));
  // The generate procedure writes projects as kind 7.
  ASSERT_EQ(list.GenerateFont(0, (dir.path() + "/again.vxw").c_str(), 0, -1), 0) << list.failureDetail;
  // The call names font 0, yet the output equals the project with both fonts: a project covers the
  // whole list.
  EXPECT_EQ(ReadAll(dir.path() + "/again.vxw"), ReadAll(project));

  // A font whose document cannot be written: the save fails, says why and
  // keeps the old project file.
  StrAssign(&list.GetFont(1)->filePath, (dir.path() + "/missing/rich.kzd").c_str());
  // The folder "missing" does not exist, so the document of font 1 cannot be written there.
  EXPECT_EQ(list.SaveProjectFile(project.c_str()), 0);
  EXPECT_NE(list.failureDetail.find("missing/rich.kzd"), std::string::npos) << list.failureDetail;
  // The search is for the path without "missing", so it succeeds only if the earlier project text
  // is still in place.
  EXPECT_NE(ReadAll(project).find(native), std::string::npos);

  // A path that a raw literal cannot hold is written escaped.
  StrAssign(&list.GetFont(1)->filePath, (dir.path() + "/q\"uote.kzd").c_str());
  // Without this callback the project must still be saved.
  list.fontWindowRect = nullptr;
  ASSERT_EQ(list.SaveProjectFile(project.c_str()), 1) << list.failureDetail;
  // The double quote in the path would end an r"..." literal early, so the path goes into an
  // ordinary literal with \" in its place.
  EXPECT_NE(ReadAll(project).find("vx.Open(\"" + dir.path() + "/q\\\"uote.kzd\")"), std::string::npos)
      << ReadAll(project);
}

TEST_F(FontFiles, InstallingIntoTheUserFontFolder) {
  if (!fs::exists("/usr/bin/fc-list") || !fs::exists("/usr/bin/fc-cache")) GTEST_SKIP() << "no fontconfig";
  const std::string home = dir.path() + "/data", cache = dir.path() + "/cache";
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const char* oldCache = std::getenv("XDG_CACHE_HOME");
  // The values are copied before setenv, since changing the environment can invalidate the
  // pointers getenv returned.
  const std::string savedData = oldData ? oldData : "", savedCache = oldCache ? oldCache : "";
  // Both variables point fontconfig at the temporary folder, so the user's own fonts stay
  // untouched and the fc-list processes started below see the same folders.
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  OPENFONTLIST& list = TheFontList();
  const std::string generated = dir.path() + "/generated.ttf";
  fs::copy_file(fs::path(VX_FIXTURES_DIR) / "formats/sfnt/small.ttf", generated);
  // The name of an installed font is the one of another installed file.
  char fileName[256];
  ASSERT_EQ(list.ReadFontNameOfFile(generated.c_str(), fileName, sizeof fileName), 1);
  // This font supplies the name to install under, while the generated file supplies the bytes.
  FONT font(1);
  StrAssign(&font.info.font_name, fileName);
  // A clash can only be provoked if fontconfig already lists a font of that name; with empty
  // output there is nothing to collide with.
  if (RunCapture({"/usr/bin/fc-list", std::string(":postscriptname=") + fileName}).size() > 0) {
    EXPECT_EQ(list.InstallFont(&font, generated.c_str(), 3), -1);
    EXPECT_NE(list.failureDetail.find("is already installed in font file"), std::string::npos) << list.failureDetail;
  }
  const char* psName = "VeltraxInstallTest";
  StrAssign(&font.info.font_name, psName);
  EXPECT_EQ(list.InstallFont(&font, generated.c_str(), 0), -1);  // a native document is not installed
  ASSERT_EQ(list.InstallFont(&font, generated.c_str(), 3), 0) << list.failureDetail;
  const std::string installed = home + "/fonts/" + std::string(psName) + ".ttf";
  EXPECT_TRUE(fs::exists(installed));
  // The file in the folder is not enough: fontconfig itself has to list it.
  EXPECT_NE(RunCapture({"/usr/bin/fc-list", "--format", "%{file}\n"}).find(installed), std::string::npos);
  // Again: the installed copy is replaced.
  EXPECT_EQ(list.InstallFont(&font, generated.c_str(), 3), 0) << list.failureDetail;
  // A source that cannot be read (here a folder) fails and leaves the
  // installed copy whole.
  EXPECT_EQ(list.InstallFont(&font, dir.path().c_str(), 3), -2);
  // A folder can be opened for reading but not read, hence EISDIR. The result -2 marks a failed
  // copy, where the refusals in this test give -1.
  EXPECT_EQ(list.failureDetail, dir.path() + ": " + std::strerror(EISDIR));
  // Equal sizes show that the failed attempt neither emptied nor shortened the installed copy.
  EXPECT_EQ(fs::file_size(installed), fs::file_size(generated));
  // The installed file itself, or a name another installed file has.
  EXPECT_EQ(list.InstallFont(&font, installed.c_str(), 3), -1);
  // Here source and target would be the same file, so the call is refused before it can overwrite
  // its own input.
  EXPECT_NE(list.failureDetail.find("is already installed"), std::string::npos);
  // A name that is no plain file name stays inside the font folder.
  StrAssign(&font.info.font_name, "../../escape");
  ASSERT_EQ(list.InstallFont(&font, generated.c_str(), 3), 0) << list.failureDetail;
  // rfind with position 0 tests for a prefix, so each entry must lie at or under the font folder.
  for (const auto& e : fs::recursive_directory_iterator(home))
    EXPECT_EQ(e.path().string().rfind(home + "/fonts", 0), 0u) << e.path();
  // Taken literally, "../../escape" would lead from data/fonts two folders up to exactly this
  // path.
  EXPECT_FALSE(fs::exists(dir.path() + "/escape.ttf"));
  // The old pointers now serve only to tell a variable that was set, even to an empty value, from
  // one that was not; the text comes from the saved copies.
  oldData ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldCache ? setenv("XDG_CACHE_HOME", savedCache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
}
