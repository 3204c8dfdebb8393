// Adding a font's glyph names to the standard name list: names go in with
// their Unicode values (the list maps names to values), "replace" gives a
// listed name the font's value, glyphs without a value or with a name the
// list's lines cannot hold are left out and shown; the list written into
// the user's Mapping folder reads back with the new names.
#include "windows/fontdialogs/name_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "model/encoding/data_files.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontwindow/fchart.h"

namespace fs = std::filesystem;

namespace {

GLYPH* GlyphWithValue(const char* name, uint32_t value) {
  GLYPH* g = new GLYPH(1);
  g->SetName(name, true);
  if (value) g->AddUnicode(value);
  return g;
}

FONT* MakeNamesFont() {
  FONT* f = new FONT(1);
  f->AddGlyph(GlyphWithValue(".notdef", 0), 0);
  f->AddGlyph(GlyphWithValue("A", 0x42), 0);  // listed as 0x41
  f->AddGlyph(GlyphWithValue("Aacute", 0xC1), 0);
  f->AddGlyph(GlyphWithValue("a.sc", 0xE000), 0);
  f->AddGlyph(GlyphWithValue("!bang", 0xE001), 0);
  f->AddGlyph(GlyphWithValue("%percent", 0xE002), 0);
  return f;
}

class NameListTable : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir / "names.nam";
    std::ofstream(path) << "%%VELTRAX NAMETABLE\n0x0041 A\n0x00C1 Aacute\n";
    ASSERT_TRUE(table.Load(path.c_str()));
  }
  TempDir dirHolder;
  fs::path dir = dirHolder.path();
  fs::path path;
  NAMETABLE table;
};

TEST_F(NameListTable, NamesGoInWithTheirValuesAndOnlyWritableNamesGoIn) {
  std::unique_ptr<FONT> font(MakeNamesFont());
  struct Case {
    bool replace;
    int added, replaced;
    int valueOfA;
  };
  for (const Case& c : {Case{false, 1, 0, 0x41}, Case{true, 1, 1, 0x42}}) {
    ASSERT_TRUE(table.Load(path.c_str()));
    const NAMESADDED result = AddFontNamesToTable(table, *font, c.replace);
    EXPECT_EQ(result.added, c.added) << c.replace;
    EXPECT_EQ(result.replaced, c.replaced) << c.replace;
    EXPECT_EQ(result.leftOut, (std::vector<std::string>{".notdef", "!bang", "%percent"})) << c.replace;
    const fs::path written = dir / "written.nam";
    ASSERT_TRUE(table.SaveToPath(written.c_str()));
    NAMETABLE back;
    ASSERT_TRUE(back.Load(written.c_str()));
    EXPECT_EQ(back.UnicodeForName("a.sc"), 0xE000) << c.replace;
    EXPECT_EQ(back.UnicodeForName("A"), c.valueOfA) << c.replace;
    EXPECT_EQ(back.UnicodeForName("Aacute"), 0xC1) << c.replace;
    EXPECT_EQ(back.Count(), 3) << c.replace;
  }
}

class AddNamesCommand : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterFontDialogs();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  ModalAnswers answers{h};
};

TEST_F(AddNamesCommand, WritesTheUserListAndTheProgramUsesItAtOnce) {
  ASSERT_NE(NAMETABLE::global, nullptr);
  TheFontList().AddFont(MakeNamesFont(), (h.dir.path() / "names.vxf").c_str());
  TheFontList().SetCurrent(0);
  ASSERT_TRUE(frame->OpenFontWindow());
  h.Run();
  FCHART* window = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* f = dynamic_cast<FCHART*>(w)) window = f;
  ASSERT_NE(window, nullptr);
  const int standardA = NAMETABLE::global->UnicodeForName("A");
  // Cancel: nothing is written.
  answers.Answer("", {53});
  EXPECT_FALSE(RunAddNamesToList(window));
  const std::string user = UserDataFilePath("Mapping", "STANDARD.NAM");
  EXPECT_FALSE(fs::exists(user));
  // OK ("replace" is the first button), then the names left out.
  answers.Answer("add_names_question.png", {36});
  answers.Answer("add_names_left_out.png", {36});
  EXPECT_TRUE(RunAddNamesToList(window));
  ASSERT_TRUE(fs::exists(user));
  EXPECT_EQ(NAMETABLE::global->UnicodeForName("a.sc"), 0xE000);
  EXPECT_EQ(NAMETABLE::global->UnicodeForName("A"), 0x42);
  EXPECT_NE(standardA, 0x42);
  NAMETABLE back;
  ASSERT_TRUE(back.Load(user.c_str()));
  EXPECT_EQ(back.Count(), NAMETABLE::global->Count());
}

}  // namespace
