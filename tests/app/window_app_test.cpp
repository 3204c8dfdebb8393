// The desktop application: `veltrax --screenshot` on the memory screen
// writes a PNG that shows the menu bar, and the main frame's workspace
// menus open and close document windows by their shortcuts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "platform/kit/l_menu.h"
#include "support/app_harness.h"
#include "support/temp_dir.h"
#include "support/test_document_window.h"
#include "test_paths.h"

extern char** environ;

namespace {

// Runs the program with the environment plus `extra`, under a time limit.
int RunProgram(std::vector<std::string> args, const std::vector<std::string>& extra) {
  args.insert(args.begin(), {"/usr/bin/timeout", "60", VX_VELTRAX_BIN});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings(extra);
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

uint32_t Grey(const CPixMap& image, int h, int v) { return (image.GetPixel(h, v) >> 8) & 0xFF; }

TEST(WindowApp, AHeadlessScreenshotShowsTheMenuBar) {
  TempDir dir;
  const std::string shot = (dir.path / "out.png").string();
  const std::vector<std::string> env = {"VELTRAX_DISPLAY=headless", "XDG_CONFIG_HOME=" + dir.path.string(),
                                        "XDG_DATA_HOME=" + dir.path.string()};
  ASSERT_EQ(RunProgram({"--screenshot", shot}, env), 0);
  std::string error;
  std::unique_ptr<CPixMap> image = ReadPNGFile(shot, &error);
  ASSERT_NE(image, nullptr) << error;
  ASSERT_GE(image->GetWidth(), 640);
  // The bar is light along the top, the desktop below it mid grey, and
  // the menu titles put dark pixels into the bar.
  EXPECT_GT(Grey(*image, image->GetWidth() - 20, 10), 0xD0u);
  EXPECT_LT(Grey(*image, image->GetWidth() / 2, 300), 0xA0u);
  int dark = 0;
  for (int h = 0; h < 200; ++h)
    for (int v = 2; v < 20; ++v) dark += Grey(*image, h, v) < 0x60;
  EXPECT_GT(dark, 20);
  // A missing file name is a usage error.
  EXPECT_EQ(RunProgram({"--screenshot"}, env), 2);
}

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(h.Open(1024, 768)); }
  void TearDown() override { h.Close(); }
  AppHarness h;
};

TEST_F(MainFrameTest, TheWorkspaceMenusOpenAndCloseDocumentWindows) {
  RegisterTestDocumentWindows();
  {
    FMAIN frame;
    h.Start(&frame);
    LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->FetchMenu(kApplicationMenuID), nullptr);
    AFXPopup* file = frame.GetWorkspace()->FindMenu(kMainMenuBarID)->GetPopup(1, true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemText(file->menu->GetMacMenuH(), 1), "New");
    h.Key(45, 0x0100);  // Ctrl+N: a new font in its font window
    h.Key(45, 0x0100);
    h.Run();
    EXPECT_EQ(TheFontList().Count(), 2);
    ASSERT_EQ(AfxDocumentWindows().size(), 2u);
    EXPECT_EQ(AfxActiveDocumentWindow(), TestDocumentWindows()[1]);
    EXPECT_EQ(TestDocumentWindows()[1]->fontIndex, 1);
    h.Key(13, 0x0100);  // Ctrl+W
    h.Run();
    ASSERT_EQ(AfxDocumentWindows().size(), 1u);
    EXPECT_EQ(AfxActiveDocumentWindow(), TestDocumentWindows()[0]);
    h.Finish();
  }
  EXPECT_TRUE(AfxDocumentWindows().empty());  // the frame closed what was left
  ResetFrameObjects();
  ResetFontList();
}

}  // namespace
