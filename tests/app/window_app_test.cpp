// The desktop application: `veltrax --screenshot` on the memory screen
// writes a PNG that shows the menu bar, and the main frame's workspace
// menus open and close document windows by their shortcuts.
#include <fcntl.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include FT_FREETYPE_H

#include "app/dialogs/about_box.h"
#include "app/fmain.h"
#include "build_info.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/submenus.h"
#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "platform/kit/l_menu.h"
#include "platform/kit/l_window.h"
#include "platform/qd/font_engine.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"
#include "support/test_document_window.h"
#include "support/test_files.h"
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
  const std::string shot = (dir.path() / "out.png").string();
  const std::vector<std::string> env = {"VELTRAX_DISPLAY=headless", "XDG_CONFIG_HOME=" + dir.path().string(),
                                        "XDG_DATA_HOME=" + dir.path().string()};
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

// The interface's font names ("sans-serif", "monospace") are answered at
// the next start from the record the first one wrote, as fontconfig
// answered them: both starts draw the same picture of a font window. The
// record is what the start draws with: an answer changed in it changes the
// picture.
TEST(WindowApp, AStartTakesTheFontMatchesAnEarlierStartRemembered) {
  TempDir dir;
  const std::vector<std::string> env = {"VELTRAX_DISPLAY=headless", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                        "XDG_DATA_HOME=" + (dir / "data").string(),
                                        "XDG_CACHE_HOME=" + (dir / "cache").string()};
  const std::string font = std::string(VX_FIXTURES_DIR) + "/formats/sfnt/small.ttf";
  auto start = [&](const char* picture) {
    const std::string shot = (dir / picture).string();
    EXPECT_EQ(RunProgram({"--screenshot", shot, font}, env), 0);
    return ReadAll(shot);
  };
  const std::string first = start("1.png");
  const std::filesystem::path record = dir / "cache/veltrax/font-matches";
  const std::string sans = RunCapture({"/usr/bin/fc-match", "-f", "%{family[0]}", ":family=sans-serif"});
  const std::string answer = "match\tfamily|sans-serif\t" + sans + "\n";
  std::string text = ReadAll(record);
  ASSERT_NE(text.find(answer), std::string::npos) << text;
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(start("2.png") == first);

  const std::string other = sans == "DejaVu Serif" ? "DejaVu Sans Mono" : "DejaVu Serif";
  text.replace(text.find(answer), answer.size(), "match\tfamily|sans-serif\t" + other + "\n");
  WriteAll(record, text);
  EXPECT_FALSE(start("3.png") == first);
}

// Darkness of each pixel of the menu bar (rows above its bottom line) of a
// screenshot, as the coverage of black text over the bar's grey 0xF0.
std::vector<int> BarInk(const CPixMap& image, int barRows) {
  std::vector<int> ink;
  for (int v = 0; v < barRows; ++v)
    for (int h = 0; h < image.GetWidth(); ++h) ink.push_back(std::max(0, int(0xF0 - Grey(image, h, v))) * 255 / 0xF0);
  return ink;
}

// FreeType's own ink of the default workspace's menu titles at a pixel size.
int64_t TitleInk(int ppem) {
  EXPECT_TRUE(qd_fonts::Initialise(nullptr));
  qd_fonts::FaceEntry& face = qd_fonts::FaceFor(0, normal);
  face.SetPixelSize(ppem);
  int64_t ink = 0;
  for (const char* title : {"Veltrax", "File", "Edit", "View", "Glyph", "Font", "Tools", "Window", "Help"})
    for (const char* c = title; *c; ++c)
      for (uint8_t v : face.Glyph(face.GlyphIndex(char32_t(*c))).coverage) ink += v;
  return ink;
}

// At scale 2 the screen is the same layout at twice the pixels, its text
// FreeType's rendering at twice the size (not the 1x text enlarged: that
// would come in uniform 2 by 2 blocks).
TEST(WindowApp, AScreenshotAtScaleTwoShowsTheLayoutAtTwiceThePixelsAndTheTextAtTwiceTheSize) {
  TempDir dir;
  std::unique_ptr<CPixMap> shots[2];
  for (int scale = 1; scale <= 2; ++scale) {
    const std::string shot = (dir.path() / ("out" + std::to_string(scale) + ".png")).string();
    const std::vector<std::string> env = {"VELTRAX_DISPLAY=headless", "VELTRAX_SCALE=" + std::to_string(scale),
                                          "XDG_CONFIG_HOME=" + dir.path().string(),
                                          "XDG_DATA_HOME=" + dir.path().string()};
    ASSERT_EQ(RunProgram({"--screenshot", shot}, env), 0);
    std::string error;
    shots[scale - 1] = ReadPNGFile(shot, &error);
    ASSERT_NE(shots[scale - 1], nullptr) << error;
  }
  const CPixMap &one = *shots[0], &two = *shots[1];
  ASSERT_EQ(two.GetWidth(), 2 * one.GetWidth());
  ASSERT_EQ(two.GetHeight(), 2 * one.GetHeight());
  // The bar's bottom line: row 21 of 22 points, rows 42 and 43 of 44 pixels.
  EXPECT_EQ(Grey(one, 600, 20), 0xF0u);
  EXPECT_EQ(Grey(one, 600, 21), 0xAAu);
  EXPECT_NE(Grey(one, 600, 22), 0xAAu);  // the row of bars below
  EXPECT_EQ(Grey(two, 1200, 41), 0xF0u);
  EXPECT_EQ(Grey(two, 1200, 42), 0xAAu);
  EXPECT_EQ(Grey(two, 1200, 43), 0xAAu);
  EXPECT_EQ(Grey(two, 1200, 44), Grey(one, 600, 22));
  // The titles' ink is FreeType's at 12 and at 24 pixels (blending rounds
  // each pixel by a step at most).
  auto sum = [](const std::vector<int>& v) {
    int64_t total = 0;
    for (int d : v) total += d;
    return total;
  };
  const std::vector<int> ink1 = BarInk(one, 21), ink2 = BarInk(two, 42);
  EXPECT_NEAR(double(sum(ink1)), double(TitleInk(12)), double(TitleInk(12)) * 0.03);
  EXPECT_NEAR(double(sum(ink2)), double(TitleInk(24)), double(TitleInk(24)) * 0.03);
  int inked = 0, uneven = 0;
  const int w = two.GetWidth();
  for (int v = 0; v + 1 < 42; v += 2)
    for (int h = 0; h + 1 < w; h += 2) {
      const int a = ink2[size_t(v * w + h)], b = ink2[size_t(v * w + h + 1)], c = ink2[size_t((v + 1) * w + h)],
                d = ink2[size_t((v + 1) * w + h + 1)];
      if (a + b + c + d == 0) continue;
      ++inked;
      uneven += !(a == b && b == c && c == d);
    }
  EXPECT_GT(inked, 200);
  EXPECT_GT(uneven, inked / 3);
}

// Fonts named after the picture reach the program as a file dropped on the
// window does; a name that is no file is refused before the window opens.
TEST(WindowApp, AScreenshotTakesTheFontsToOpen) {
  TempDir dir;
  const std::string shot = (dir.path() / "out.png").string();
  const std::vector<std::string> env = {"VELTRAX_DISPLAY=headless", "XDG_CONFIG_HOME=" + dir.path().string(),
                                        "XDG_DATA_HOME=" + dir.path().string()};
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_EQ(RunProgram({"--screenshot", shot, font, font}, env), 0);
  EXPECT_TRUE(std::filesystem::exists(shot));
  // A second run that changes nothing leaves the state files it wrote at
  // the first quit as they are: the settings, the current workspace (with
  // the panels' and frames' places) and the neighbours data.
  const std::filesystem::path state[] = {dir.path() / "veltrax" / "settings",
                                         dir.path() / "veltrax" / "Workspaces" / "CurrentWorkspace51.rc",
                                         dir.path() / "veltrax" / "Data" / "neighbors.txt"};
  auto inodes = [&] {
    std::vector<ino_t> out;
    for (const std::filesystem::path& file : state) {
      struct stat st {};
      out.push_back(stat(file.c_str(), &st) == 0 ? st.st_ino : 0);
    }
    return out;
  };
  ASSERT_EQ(RunProgram({"--screenshot", shot, font}, env), 0);
  const std::vector<ino_t> before = inodes();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(before[i], 0u) << state[i];
  ASSERT_EQ(RunProgram({"--screenshot", shot, font}, env), 0);
  EXPECT_EQ(inodes(), before);
  std::filesystem::remove(shot);
  EXPECT_EQ(RunProgram({"--screenshot", shot, font, (dir.path() / "none.ttf").string()}, env), 2);
  EXPECT_FALSE(std::filesystem::exists(shot));
}

// Runs the program as RunProgram does and gives its output and error
// output together.
int RunProgramTelling(const std::vector<std::string>& args, const std::vector<std::string>& extra, std::string* said) {
  std::vector<std::string> all = {"/usr/bin/env"};
  all.insert(all.end(), extra.begin(), extra.end());
  all.insert(all.end(), {"/usr/bin/timeout", "60", VX_VELTRAX_BIN});
  all.insert(all.end(), args.begin(), args.end());
  return RunStatus(all, said);
}

// Nobody answers a message in a screenshot run: a file that does not open
// (a damaged font, a file of no known kind, a project that opens itself)
// puts its message on stderr and in the picture, written once, and the run
// ends with status 1 instead of waiting for ever; a project that places
// its window far beyond the screen opens on the screen.
TEST(WindowApp, AScreenshotRunEndsAtAMessageAndSaysIt) {
  TempDir dir;
  const std::vector<std::string> env = {"VELTRAX_DISPLAY=headless", "XDG_CONFIG_HOME=" + dir.path().string(),
                                        "XDG_DATA_HOME=" + dir.path().string()};
  const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "no DejaVu Sans";
  const std::filesystem::path d = dir.path();
  const auto opens = [](const std::filesystem::path& path) { return "vx.Open(r\"" + path.string() + "\")\n"; };
  WriteAll(d / "damaged.ttf", ReadAll(font).substr(0, 300));
  WriteAll(d / "glyphs.bdf", "STARTFONT 2.1\nFONT -x-y\nENDFONT\n");
  WriteAll(d / "self.vxw", opens(d / "self.vxw"));
  // a.vxw opens b.vxw, which names a.vxw another way.
  WriteAll(d / "a.vxw", opens(d / "b.vxw"));
  WriteAll(d / "b.vxw", opens(d / "." / "a.vxw"));
  WriteAll(d / "far.vxw", opens(font) + "vx.SetFontWindow(-1,  Rect(10, 20, 32767, 400), 0)\n" +
                              "vx.SetFontWindow(-1,  Rect(-99999, -99999, 99999999, 99999999), 0)\n");
  // Pipes named as fonts, given to the window or named by a project, are
  // refused at once; a font a project names that is gone is named.
  for (const char* pipe : {"pipe.ttf", "pipe.bdf", "pipe.kzd"}) ASSERT_EQ(mkfifo((d / pipe).c_str(), 0600), 0);
  WriteAll(d / "pipe.vxw", opens(d / "pipe.kzd"));
  WriteAll(d / "gone.vxw", opens(d / "gone.ttf"));
  const struct {
    const char* file;
    int status;
    const char* said;
  } cases[] = {
      {"damaged.ttf", 1, "TrueType"},
      {"glyphs.bdf", 1, "glyphs.bdf"},
      {"self.vxw", 1, "opens itself"},
      {"a.vxw", 1, "opens itself"},
      {"far.vxw", 0, ""},
      {"pipe.ttf", 1, "pipe.ttf: it is not a regular file"},
      {"pipe.bdf", 1, "pipe.bdf: it is not a regular file"},
      {"pipe.vxw", 1, "pipe.kzd: it is not a regular file"},
      {"gone.vxw", 1, "gone.ttf: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string shot = (dir.path() / "shot.png").string();
    std::string said;
    EXPECT_EQ(RunProgramTelling({"--screenshot", shot, (d / c.file).string()}, env, &said), c.status) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    std::string error;
    EXPECT_NE(ReadPNGFile(shot, &error), nullptr) << error;
    // Nothing but the picture was left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(d))
      EXPECT_NE(entry.path().filename().string().rfind(".shot.png", 0), 0u) << entry.path();
    std::filesystem::remove(shot);
  }
}

// The window program ended by SIGTERM (no window library turns it into a
// quit request on the memory screen) takes its partner socket and its
// private temporary folders along.
TEST(WindowApp, ATerminatedWindowProgramLeavesNoPartnerSocket) {
  TempDir dir;
  const std::filesystem::path run = dir / "run", tmp = dir / "tmp";
  std::filesystem::create_directories(run);
  std::filesystem::create_directories(tmp);
  std::filesystem::permissions(run, std::filesystem::perms::owner_all);
  std::vector<std::string> envStrings = {"VELTRAX_DISPLAY=headless", "XDG_CONFIG_HOME=" + dir.path().string(),
                                         "XDG_DATA_HOME=" + dir.path().string(), "XDG_RUNTIME_DIR=" + run.string(),
                                         "TMPDIR=" + tmp.string()};
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = VX_VELTRAX_BIN;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);
  const std::filesystem::path socket = run / "veltrax" / "partner.sock";
  for (int tick = 0; tick < 6000 && !std::filesystem::exists(socket); ++tick) usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(socket));
  EXPECT_TRUE(std::filesystem::is_empty(tmp));  // a start that uses no temporary file makes no folder
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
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
    // Fonts an earlier test of this program left open come first.
    const int before = TheFontList().Count();
    h.Key(45, 0x0100);  // Ctrl+N: a new font in its font window
    h.Key(45, 0x0100);
    h.Run();
    EXPECT_EQ(TheFontList().Count(), before + 2);
    ASSERT_EQ(AfxDocumentWindows().size(), 2u);
    EXPECT_EQ(AfxActiveDocumentWindow(), TestDocumentWindows()[1]);
    EXPECT_EQ(TestDocumentWindows()[1]->fontIndex, before + 1);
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

// A still window costs nothing: over a second of idling (the framework's
// idle timers firing all along) the screen presents nothing new.
TEST_F(MainFrameTest, AStillScreenPresentsNothingWhileIdle) {
  FMAIN frame;
  h.Start(&frame);
  frame.NewDocumentWindow();
  h.Run();
  const int32_t presents = h.screen->PresentCount();
  ASSERT_GT(presents, 0);
  const EventTime start = GetCurrentEventTime();
  h.RunFor(1.0);
  EXPECT_GE(GetCurrentEventTime() - start, 0.99);
  EXPECT_EQ(h.screen->PresentCount(), presents);
  // Something that changes is shown at once.
  frame.NewDocumentWindow();
  h.Run();
  EXPECT_GT(h.screen->PresentCount(), presents);
  h.Finish();
}

// A screenshot run holds the work that waits for the first picture: the
// scripting runtime of the first housekeeping tick does not start however
// long the start takes, and starts at the next tick once released.
int gScriptStarts = 0;
TEST_F(MainFrameTest, AScreenshotRunHoldsTheScriptingRuntimeAfterTheStart) {
  FMAIN::ScriptingHooks saved = FMAIN::Scripting();
  FMAIN::Scripting().start = [](FMAIN*, const std::vector<std::string>&) {
    ++gScriptStarts;
    return false;
  };
  gScriptStarts = 0;
  FMAIN frame;
  frame.holdWorkAfterStart = true;
  h.Start(&frame);
  h.RunFor(1.2);
  EXPECT_EQ(gScriptStarts, 0);
  frame.holdWorkAfterStart = false;
  h.RunFor(0.6);
  EXPECT_EQ(gScriptStarts, 1);
  h.Finish();
  FMAIN::Scripting() = saved;
}

// A dynamic menu list that counts the idle passes that rebuild it.
struct IdlePassCounter : AFXDinamcSubMenu {
  void Rebuild() override { ++passes; }
  void Invalidate() override {}
  void RemoveFromMenu() override {}
  bool HandleCommand(uint32_t) override { return false; }
  bool IsAnchorCommand(uint32_t) const override { return false; }
  bool OwnsCommand(uint32_t) const override { return false; }
  int passes = 0;
};

// The idle pass (command states, dynamic menus) settles after an event and
// then rests: a still program is not woken twelve times a second for it,
// and the next event brings it back at once.
TEST_F(MainFrameTest, TheIdlePassRestsWhileNothingHappens) {
  FMAIN frame;
  h.Start(&frame);
  frame.NewDocumentWindow();
  h.Run();
  IdlePassCounter counter;
  h.RunFor(1.0);  // settle
  counter.passes = 0;
  h.RunFor(2.0);
  // The main frame's own half-second tick may wake it; the old rhythm
  // gave 24 passes here.
  EXPECT_LE(counter.passes, 6);
  counter.passes = 0;
  h.Key(45, 0x0100);  // Ctrl+N
  h.RunFor(0.3);
  EXPECT_GE(counter.passes, 1);
  h.Finish();
}

// New documents cascade from the default size, whatever size the last
// closed window was saved with (zoomed here).
TEST_F(MainFrameTest, NewWindowsCascadeFromTheDefaultSizeAfterAZoomedOneClosed) {
  FMAIN frame;
  h.Start(&frame);
  AFXMDIWindow* first = frame.NewDocumentWindow();
  h.Run();
  Rect place;
  first->GetWindowRect(&place);
  EXPECT_EQ(place.right - place.left, kNewDocumentRect.right - kNewDocumentRect.left);
  EXPECT_EQ(place.bottom - place.top, kNewDocumentRect.bottom - kNewDocumentRect.top);
  ZoomWindow(first->GetWindow()->GetMacWindow(), inZoomOut, true);
  h.Run();
  Rect zoomed;
  first->GetWindowRect(&zoomed);
  ASSERT_GT(zoomed.right - zoomed.left, place.right - place.left);
  first->SendMessage(WM_CLOSE);  // its placement is saved, zoomed
  h.Run();
  ASSERT_TRUE(AfxDocumentWindows().empty());
  AFXMDIWindow* second = frame.NewDocumentWindow();
  AFXMDIWindow* third = frame.NewDocumentWindow();
  h.Run();
  Rect a, b;
  second->GetWindowRect(&a);
  third->GetWindowRect(&b);
  EXPECT_EQ(a.left, place.left);
  EXPECT_EQ(a.top, place.top);
  EXPECT_EQ(a.right - a.left, place.right - place.left);
  EXPECT_EQ(a.bottom - a.top, place.bottom - place.top);
  EXPECT_GT(b.left, a.left);  // cascaded
  EXPECT_GT(b.top, a.top);
  EXPECT_EQ(b.right - b.left, a.right - a.left);
  h.Finish();
}

// What the About box shows, read by a timer while it runs; then Return
// closes it.
struct AboutProbe {
  vx::display::HeadlessBackend* screen = nullptr;
  std::string title, name, version;
  std::vector<std::pair<std::string, std::string>> rows;
};

void ReadTheAboutBox(EventLoopTimerRef, void* data) {
  auto* probe = static_cast<AboutProbe*>(data);
  const char* folder = std::getenv("VX_DIALOG_SHOTS");
  if (folder && *folder) {
    UpdateAndPresent();
    probe->screen->Screenshot((std::filesystem::path(folder) / "about_box.png").string());
  }
  WindowRef front = FrontNonFloatingWindow();
  LWindow* window = front ? LWindow::FetchWindowObject(front) : nullptr;
  if (window) {
    probe->title = GetWindowTitle(front);
    auto text = [&](int32_t id) {
      LPane* pane = window->FindPaneByID(id);
      return pane ? pane->GetText() : std::string("(none)");
    };
    probe->name = text(CAboutBox::kName);
    probe->version = text(CAboutBox::kVersion);
    for (int32_t row = 0; row < CAboutBox::kLibraryRows; ++row)
      probe->rows.push_back({text(CAboutBox::kFirstLibrary + 2 * row), text(CAboutBox::kFirstLibrary + 2 * row + 1)});
  }
  vx::display::InputEvent key;
  key.kind = vx::display::InputEvent::kKeyDown;
  key.keyCode = 36;  // Return
  probe->screen->PushEvent(key);
}

TEST_F(MainFrameTest, AboutVeltraxShowsTheVersionAndTheLibrariesItRunsOn) {
  AddAboutBoxLibrary("Python", "3.99");
  FMAIN frame;
  h.Start(&frame);
  AboutProbe probe;
  probe.screen = h.screen;
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.5, 0, ReadTheAboutBox, &probe, &timer);
  // The program's menu, its first item.
  Rect title;
  ASSERT_TRUE(GetMenuTitleBounds(kApplicationMenuID, &title));
  h.Click((title.left + title.right) / 2, 10);
  h.Key(0x7D);
  h.Key(0x24);
  h.RunFor(2.0);
  RemoveEventLoopTimer(timer);
  EXPECT_EQ(probe.title, "About Veltrax");
  EXPECT_EQ(probe.name, "Veltrax");
  EXPECT_NE(probe.version.find(VX_VERSION), std::string::npos) << probe.version;
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(qd_fonts::Library(), &major, &minor, &patch);
  const std::string freetype = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  ASSERT_EQ(probe.rows.size(), 8u);
  EXPECT_EQ(probe.rows[0], (std::pair<std::string, std::string>{"FreeType", freetype}));
  std::vector<std::string> names;
  for (const auto& [name, version] : probe.rows) {
    names.push_back(name);
    EXPECT_FALSE(version.empty()) << name;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"FreeType", "HarfBuzz", "Cairo", "SDL2", "Python", "OpenSSL", "zlib", "libpng"}));
  EXPECT_EQ(FrontNonFloatingWindow(), nullptr);  // closed by Return
  h.Finish();
}

}  // namespace
