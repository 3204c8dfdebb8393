// The find-font search over a temporary tree of real font files: kinds,
// font names (a data-fork suitcase's too), sizes, masks, subfolders, a
// symbolic link loop and an unreadable folder.
#include "app/find_font_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/suitcase_export.h"
#include "formats/native/kzd_file.h"
#include "model/font/font.h"
#include "platform/process.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/system_fonts.h"

namespace fs = std::filesystem;

namespace {

class FindFontFilesTest : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    root = h.dir.path() / "tree";
    fs::create_directories(root / "sub" / "deeper");
    fs::copy_file(kDejaVuSansFile, root / "DejaVuSans.ttf");
    fs::copy_file("/usr/share/fonts/opentype/urw-base35/C059-Roman.otf", root / "sub" / "C059-Roman.otf");
    fs::copy_file(kUrwBase35 / "NimbusSans-Regular.t1", root / "sub" / "deeper" / "NimbusSans.pfb");
    std::string why;
    const int16_t sizes[] = {12};
    ASSERT_EQ(ExportSuitcase({{kDejaVuSansFile, -1}}, (root / "DejaVu.dfont").string(), vx::ForkContainer::kDataFork,
                             sizes, 1, &why),
              0)
        << why;
    int code = 0;
    std::unique_ptr<FONT> font(TheFontList().ReadFontFile(kDejaVuSansFile, &code, -1, 0));
    ASSERT_TRUE(font);
    KZDWRITER writer((root / "sub" / "Native.kzd").c_str());
    ASSERT_TRUE(writer.WriteFont(font.get()));
    writer.Close();
    std::ofstream(root / "notes.txt") << "not a font";
    fs::create_directory_symlink("..", root / "sub" / "loop");
    fs::create_directories(root / "locked");
    fs::copy_file(kDejaVuSansFile, root / "locked" / "Hidden.ttf");
    chmod((root / "locked").c_str(), 0);
  }
  void TearDown() override {
    chmod((root / "locked").c_str(), 0755);
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
  }
  std::map<std::string, CFileInfo> Find(FINDFONTOPTIONS options) {
    options.folder = root.string();
    std::map<std::string, CFileInfo> byName;
    for (CFileInfo& f : FindFontFiles(options)) {
      EXPECT_EQ(byName.count(f.name), 0u) << f.name << " found twice";
      byName[f.name] = f;
    }
    return byName;
  }
  fs::path root;
};

TEST_F(FindFontFilesTest, KindsNamesSizesAndSubfolders) {
  FINDFONTOPTIONS options;
  options.subfolders = true;
  std::map<std::string, CFileInfo> all = Find(options);
  struct Want {
    const char* name;
    int32_t kind;
    int32_t icon;
  };
  // An OpenType file has the sfnt type too; its extension makes it
  // OpenType PS (kind 6, its icon 1), not TrueType.
  const Want wants[] = {
      {"DejaVuSans.ttf", 3, 0}, {"C059-Roman.otf", 6, 1}, {"NimbusSans.pfb", 1, 2},
      {"Native.kzd", 0, 0},     {"DejaVu.dfont", 31, 4},
  };
  for (const Want& w : wants) {
    ASSERT_EQ(all.count(w.name), 1u) << w.name;
    const CFileInfo& f = all[w.name];
    EXPECT_EQ(f.kind, w.kind) << w.name;
    EXPECT_EQ(f.icon, w.icon) << w.name;
    EXPECT_EQ(f.size, uint32_t(fs::file_size(f.path))) << w.name;
    EXPECT_EQ(f.folder, fs::path(f.path).parent_path().string() + "/") << w.name;
  }
  EXPECT_EQ(all.count("notes.txt"), 0u);
  // Root reads a folder of mode 0 too; anyone else skips it.
  if (geteuid() != 0) {
    EXPECT_EQ(all.count("Hidden.ttf"), 0u);
  }

  // The folder's own files only.
  options.subfolders = false;
  std::map<std::string, CFileInfo> top = Find(options);
  EXPECT_EQ(top.count("DejaVuSans.ttf"), 1u);
  EXPECT_EQ(top.count("DejaVu.dfont"), 1u);
  EXPECT_EQ(top.count("C059-Roman.otf"), 0u);
  EXPECT_EQ(top.count("NimbusSans.pfb"), 0u);
}

TEST_F(FindFontFilesTest, MasksTypesAndFontNames) {
  FINDFONTOPTIONS options;
  options.subfolders = true;
  // A mask without a star is a part of the name in any case.
  options.mask = "dejavu";
  std::map<std::string, CFileInfo> found = Find(options);
  EXPECT_EQ(found.count("DejaVuSans.ttf"), 1u);
  EXPECT_EQ(found.count("DejaVu.dfont"), 1u);
  EXPECT_EQ(found.count("Native.kzd"), 0u);
  // With a star it must match the whole name.
  options.mask = "c*.otf";
  EXPECT_EQ(Find(options).size(), 1u);
  options.mask = "a*.otf";
  EXPECT_TRUE(Find(options).empty());
  // The "Mac Suitcase" entry finds the data-fork suitcase alone.
  options.mask.clear();
  options.typeIndex = 3;
  found = Find(options);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.begin()->first, "DejaVu.dfont");
  // Font names are read when asked for, the suitcase's from its face.
  options.typeIndex = 1;
  options.fontName = "dejavusans";
  found = Find(options);
  EXPECT_EQ(found.count("DejaVuSans.ttf"), 1u);
  EXPECT_EQ(found.count("DejaVu.dfont"), 1u);
  EXPECT_EQ(found.count("Native.kzd"), 1u);
  EXPECT_EQ(found.count("C059-Roman.otf"), 0u);
  EXPECT_EQ(found["DejaVu.dfont"].fontName, "DejaVuSans");
  // An LWFN file's name is its Type 1 font's.
  const std::string pfb = (h.dir.path() / "NimbusSans-binary.pfb").string();
  std::string output, message;
  ASSERT_EQ(vx::RunProgram({"t1binary", (kUrwBase35 / "NimbusSans-Regular.t1").string(), pfb}, &output, &message), 0)
      << message;
  ASSERT_EQ(ConvertPFBToLWFN(pfb, (root / "NimbusSans.lwfn").string(), vx::ForkContainer::kDataFork), 0);
  options.fontName = "NimbusSans";
  found = Find(options);
  ASSERT_EQ(found.count("NimbusSans.pfb"), 1u);
  EXPECT_EQ(found["NimbusSans.pfb"].fontName, "NimbusSans-Regular");
  char lwfnName[256] = {0};
  ASSERT_EQ(TheFontList().ReadFontNameOfFile((root / "NimbusSans.lwfn").c_str(), lwfnName, sizeof lwfnName), 1);
  EXPECT_STREQ(lwfnName, "NimbusSans-Regular");
  // Stopping at once finds nothing.
  options.fontName.clear();
  options.stop = [] { return true; };
  EXPECT_TRUE(Find(options).empty());
}

TEST(FindFontSizes, ShownInWholeUnits) {
  EXPECT_EQ(FormatFoundSize(1048576), "1M");
  EXPECT_EQ(FormatFoundSize(1023), "0K");
  EXPECT_EQ(FormatFoundSize(5000), "4K");
}

}  // namespace
