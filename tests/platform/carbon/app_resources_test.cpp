// The program's own resources and the cursors: cursors and menus compiled
// from data files into a map at the root of the resource chain, 'CURS' and
// 'MENU' read back through the Resource Manager, and the cursor the screen
// back end is given by the cursor calls.
#include "platform/carbon/app_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/cursors.h"
#include "platform/data_dir.h"
#include "platform/qd/png_file.h"
#include "support/temp_dir.h"
#include "support/window_harness.h"

namespace {

using vx::display::InputEvent;

class AppResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetResourceFiles();
    ASSERT_TRUE(h_.Open(320, 240));
    ResetCursors();
  }
  void TearDown() override {
    ResetCursors();
    vx::carbon::CloseApplicationResources();
    ResetResourceFiles();
    ResetMenuManager();
    h_.Close();
  }
  WindowHarness h_;
};

// Every numbered cursor in data/cursors becomes a 'CURS' whose pixels are
// the picture's: black where it is dark, white where it is light and
// opaque, clear elsewhere; the hot spot is the one in the file name.
TEST_F(AppResourcesTest, ShippedCursorsBecomeCursResourcesWithTheirPicturesAndHotSpots) {
  std::string error;
  ASSERT_EQ(vx::carbon::OpenApplicationResources(&error), noErr) << error;
  const std::filesystem::path dir = vx::ApplicationDataDir() / "cursors";
  for (int id : {9000, 9001, 9002, 9003, 179, 180, 206, 214, 19998, 19999}) {
    SCOPED_TRACE(id);
    CursHandle c = GetCursor(int16_t(id));
    ASSERT_NE(c, nullptr);
    std::filesystem::path file;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().rfind(std::to_string(id) + "_", 0) == 0) file = e.path();
    ASSERT_FALSE(file.empty());
    int hx = 0, hy = 0;
    ASSERT_EQ(std::sscanf(file.stem().string().c_str(), "%*d_%d_%d", &hx, &hy), 2);
    EXPECT_EQ((*c)->hotSpot.h, hx);
    EXPECT_EQ((*c)->hotSpot.v, hy);
    vx::ARGBImage png;
    ASSERT_TRUE(vx::ReadPNGImage(file.string(), png));
    int black = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t* p = &png.pixels[size_t(y * 16 + x) * 4];
        const bool opaque = p[0] >= 128, dark = opaque && p[1] < 128;  // alpha, red, green, blue
        EXPECT_EQ(((*c)->mask[y] >> (15 - x)) & 1, opaque ? 1 : 0) << x << "," << y;
        EXPECT_EQ(((*c)->data[y] >> (15 - x)) & 1, dark ? 1 : 0) << x << "," << y;
        black += dark;
      }
    EXPECT_GT(black, 10);
  }
  EXPECT_EQ(GetCursor(12345), nullptr);
}

// The program's map is the root of the chain: a document's own resource of
// the same type and ID wins while it is open, and the program's answers
// again once it is closed. The program's map cannot be written.
TEST_F(AppResourcesTest, ProgramResourcesLieUnderTheDocumentsOwn) {
  vx::ResourceMap doc;
  vx::ResourceEntry curs;
  curs.type = FourCC("CURS");
  curs.id = 9000;
  curs.data.assign(68, 0);
  curs.data[64 + 1] = 3;  // hot spot v
  curs.data[66 + 1] = 4;  // hot spot h
  doc.Put(curs);
  TempDir dir;
  const std::string path = (dir.path() / "doc.dfont").string();
  ASSERT_EQ(vx::WriteResourceFork(path, vx::ForkContainer::kDataFork, doc), noErr);
  ResFileRefNum docFile = -1;
  ASSERT_EQ(OpenResourceFile(path, vx::ForkContainer::kDataFork, fsRdPerm, &docFile), noErr);

  std::string error;
  ASSERT_EQ(vx::carbon::OpenApplicationResources(&error), noErr) << error;
  EXPECT_EQ(CurResFile(), docFile) << "opening the program's map at the root leaves the current file";
  EXPECT_EQ(vx::carbon::OpenApplicationResources(&error), noErr);  // once only
  EXPECT_EQ((*GetCursor(9000))->hotSpot.h, 4);
  EXPECT_EQ((*GetCursor(9001))->hotSpot.h, 7) << "what the document lacks comes from the program";
  CloseResFile(docFile);
  EXPECT_EQ(CurResFile(), vx::carbon::ApplicationResFile());
  EXPECT_EQ((*GetCursor(9000))->hotSpot.h, 7);

  Handle h = GetResource(FourCC("CURS"), 9000);
  ASSERT_NE(h, nullptr);
  (*h)[0] = 1;
  ChangedResource(h);
  EXPECT_EQ(ResError(), wrPermErr);
}

TEST_F(AppResourcesTest, MenuTextCompilesToMenuResourcesThatGetMenuReads) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "menus");
  dir.Write("menus/300-edit.menu",
            "# the test menu\n"
            "title \"Édition\"\n"
            "item \"Undo\" key=z\n"
            "item \"-\"\n"
            "item \"Style\" submenu=5\n"
            "item \"Bold \\\"b\\\"\" mark=check disabled icon=3\n");
  vx::ResourceMap map;
  std::string error;
  ASSERT_TRUE(vx::carbon::BuildApplicationResources(dir.path(), &map, &error)) << error;
  ASSERT_NE(map.Find(FourCC("MENU"), 300), nullptr);
  ASSERT_EQ(OpenResourceMapAtRoot(map, "test", nullptr), noErr);

  MenuRef m = GetMenu(300);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetMenu(300), m) << "read once and kept";
  EXPECT_EQ(GetMenuID(m), 300);
  EXPECT_EQ(GetMenuTitle(m), "Édition");
  ASSERT_EQ(CountMenuItems(m), 4);
  EXPECT_EQ(GetMenuItemText(m, 1), "Undo");
  CharParameter key = 0, mark = 0;
  GetItemCmd(m, 1, &key);
  EXPECT_EQ(key, 'Z');
  EXPECT_TRUE(IsMenuItemSeparator(m, 2));
  MenuID sub = 0;
  GetMenuItemHierarchicalID(m, 3, &sub);
  EXPECT_EQ(sub, 5);
  EXPECT_EQ(GetMenuItemText(m, 4), "Bold \"b\"");
  GetItemMark(m, 4, &mark);
  EXPECT_EQ(mark, checkMark);
  EXPECT_FALSE(IsMenuItemEnabled(m, 4));
  EXPECT_TRUE(IsMenuItemEnabled(m, 1));
  int32_t icon = 0;
  GetMenuItemIconID(m, 4, &icon);
  EXPECT_EQ(icon, 259);
  EXPECT_EQ(GetMenu(301), nullptr);
  ReleaseMenu(m);

  // A damaged resource (an item running past the end) gives no menu.
  vx::ResourceMap bad;
  vx::ResourceEntry e = *map.Find(FourCC("MENU"), 300);
  e.id = 302;
  e.data.resize(e.data.size() - 8);
  bad.Put(e);
  ASSERT_EQ(OpenResourceMapAtRoot(bad, "bad", nullptr), noErr);
  EXPECT_EQ(GetMenu(302), nullptr);
}

TEST_F(AppResourcesTest, BadMenuTextIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"item \"A\"\n", "line 1: no title"},
      {"title \"A\"\ntitle \"B\"\n", "line 2: a menu has one title"},
      {"title \"A\"\nitem \"B\" key=\n", "line 2: unknown item attribute \"key=\""},
      {"title \"A\"\nitem \"B\" submenu=256\n", "line 2: unknown item attribute \"submenu=256\""},
      {"title \"A\"\nitem \"B\" key=X submenu=4\n", "line 2: an item with a key has no submenu"},
      {"title \"A\"\nitem \"B\n", "line 2: unclosed quote"},
      {"title \"A\"\nitem \"\xe2\x86\x92\"\n", "line 2: \"\xe2\x86\x92\" has characters Mac Roman lacks"},
      {"title \"A\"\nentry \"B\"\n", "line 2: unknown word \"entry\""},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(vx::carbon::CompileMenuSource(1, c.text, &out, &error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
  // A cursor that is not 16 by 16 cannot be a 'CURS'.
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "cursors");
  std::vector<uint8_t> big(17 * 16 * 4, 255);
  ASSERT_TRUE(vx::WritePNGImage((dir.path() / "500_1_1.png").string(), 17, 16, [&](int row, uint8_t* rgba) {
    std::copy(big.begin() + row * 68, big.begin() + row * 68 + 68, rgba);
  }));
  std::filesystem::rename(dir.path() / "500_1_1.png", dir.path() / "cursors" / "500_1_1.png");
  vx::ResourceMap map;
  std::string error;
  EXPECT_FALSE(vx::carbon::BuildApplicationResources(dir.path(), &map, &error));
  EXPECT_NE(error.find("500_1_1.png"), std::string::npos) << error;
}

// The cursor calls give the screen back end the image to show, theme
// cursors by their pictures, and hide and show it as counted.
TEST_F(AppResourcesTest, CursorCallsReachTheScreen) {
  std::string error;
  ASSERT_EQ(vx::carbon::OpenApplicationResources(&error), noErr) << error;
  ASSERT_EQ(SetThemeCursor(kThemeIBeamCursor), noErr);
  ASSERT_NE(h_.backend.Cursor(), nullptr);
  EXPECT_EQ(h_.backend.Cursor()->width, 16);
  EXPECT_EQ(h_.backend.Cursor()->hotX, 7);
  EXPECT_EQ(h_.backend.Cursor()->argb[7 * 16 + 7], 0xFF000000u) << "the I-beam's stem under the hot spot";
  EXPECT_EQ(CurrentThemeCursor(), int32_t(kThemeIBeamCursor));
  EXPECT_EQ(SetThemeCursor(999), themeBadCursorIndexErr);

  SetCursor(*GetCursor(180));
  EXPECT_EQ(CurrentThemeCursor(), -1);
  EXPECT_EQ(h_.backend.Cursor()->hotX, 1);
  EXPECT_EQ(h_.backend.Cursor()->argb, CursorImageOf(**GetCursor(180)).argb);
  SetCursor(nullptr);
  EXPECT_EQ(CurrentThemeCursor(), int32_t(kThemeArrowCursor));

  HideCursor();
  HideCursor();
  ShowCursor();
  EXPECT_FALSE(h_.backend.CursorVisible());
  ShowCursor();
  EXPECT_TRUE(h_.backend.CursorVisible());
  ShowCursor();  // more shows than hides leave it shown
  HideCursor();
  EXPECT_FALSE(h_.backend.CursorVisible());
  ShowCursor();

  ObscureCursor();
  EXPECT_FALSE(h_.backend.CursorVisible());
  h_.Run();
  EXPECT_FALSE(h_.backend.CursorVisible()) << "until the mouse moves";
  h_.Mouse(InputEvent::kMouseMove, 30, 30);
  h_.Run();
  EXPECT_TRUE(h_.backend.CursorVisible());
}

}  // namespace
