// The window services: which texts reach the desktop's opener and how,
// rectangles kept on the screen or placed near the mouse, system metrics,
// and key and mouse state.
#include "framework/window_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/afx_host.h"
#include "framework/toolbar_services.h"
#include "platform/carbon/appearance.h"
#include "support/app_harness.h"
#include "support/temp_dir.h"

namespace {

class WindowServices : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Open(1000, 700));
    SetURLOpener([this](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return 0;
    });
  }
  void TearDown() override {
    SetURLOpener(nullptr);
    h.Close();
  }
  AppHarness h;
  std::vector<std::vector<std::string>> opened;
};

TEST_F(WindowServices, OnlyWebAndMailAddressesAndExistingFilesGoToTheOpener) {
  TempDir dir;
  std::string file = dir.Write("notes.txt", "x");
  struct Case {
    const char* text;
    int32_t result;
    std::string argument;  // what the opener gets; empty: not called
  } cases[] = {
      {"https://example.org/a?b=c", 0, "https://example.org/a?b=c"},
      {"HTTP://example.org", 0, "HTTP://example.org"},
      {"www.example.org", 0, "http://www.example.org"},
      {"mailto:someone@example.org", 0, "mailto:someone@example.org"},
      {file.c_str(), 0, file},
      {"file:///etc/passwd", -50, ""},
      {"javascript:alert(1)", -50, ""},
      {"smb://server/share", -50, ""},
      {"ftp://example.org", -50, ""},
      {"https://example.org/\nsecond line", -50, ""},
      {"", -50, ""},
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(OpenURLOrFile(c.text), c.result) << c.text;
    if (c.argument.empty()) {
      EXPECT_TRUE(opened.empty()) << c.text;
    } else {
      ASSERT_EQ(opened.size(), 1u) << c.text;
      EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", c.argument})) << c.text;
    }
  }
  EXPECT_EQ(OpenURLOrFile(nullptr), -50);
  // A relative path of an existing file is handed over absolute, so that it
  // can never read as one of the opener's options.
  std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  opened.clear();
  EXPECT_EQ(OpenURLOrFile("notes.txt"), 0);
  std::filesystem::current_path(saved);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0][1], file);
  opened.clear();
  EXPECT_EQ(OpenURL("example.org/page"), 0);
  EXPECT_EQ(opened[0][1], "http://example.org/page");
}

TEST_F(WindowServices, RectanglesAreKeptOnScreenAndPlacedNearTheMouse) {
  struct Keep {
    Rect in, expect;
  } keeps[] = {
      {{100, 100, 200, 300}, {100, 100, 200, 300}},      // on screen: unchanged
      {{100, 1200, 200, 1400}, {100, 790, 200, 990}},    // beyond the right: back inside the margin
      {{800, 100, 900, 300}, {590, 100, 690, 300}},      // below the bottom
      {{100, -400, 200, -200}, {100, -400, 200, -200}},  // wholly left of the screen: not moved
  };
  for (const Keep& k : keeps) {
    Rect r = k.in;
    KeepRectOnScreen(&r, 10);
    EXPECT_TRUE(SameRect(r, k.expect)) << r.left << "," << r.top;
  }
  struct Near {
    Point mouse;
    Rect expect;  // a 100 by 50 rectangle
  } nears[] = {
      {{300, 400}, {310, 410, 360, 510}},
      {{690, 990}, {650, 900, 700, 1000}},  // clamped to the screen's right and bottom
      {{0, 0}, {32, 10, 82, 110}},          // 10 inside the top left, below the menu bar
  };
  for (const Near& n : nears) {
    Rect r{0, 0, 50, 100};
    PlaceRectNearPoint(&r, n.mouse);
    EXPECT_TRUE(SameRect(r, n.expect)) << r.left << "," << r.top;
  }
}

TEST_F(WindowServices, MetricsAndTheKeyAndMouseState) {
  EXPECT_EQ(GetSystemMetrics(0), 0);  // no front window
  SInt32 scrollBar = 0;
  ASSERT_EQ(GetThemeMetric(kThemeMetricScrollBarWidth, &scrollBar), noErr);
  EXPECT_EQ(GetSystemMetrics(2), scrollBar);
  EXPECT_EQ(GetSystemMetrics(21), scrollBar);
  EXPECT_EQ(GetSystemMetrics(16), 1000);
  EXPECT_EQ(GetSystemMetrics(17), 700);
  EXPECT_EQ(GetSystemMetrics(22), 0);
  EXPECT_GT(GetDialogBaseUnits() >> 16, 0u);
  uint32_t mods = 0x0900;
  EXPECT_TRUE(IsCommandKeyDown(&mods));
  EXPECT_TRUE(IsOptionDown(&mods));
  EXPECT_FALSE(IsShiftKeyDown(&mods));
  EXPECT_FALSE(IsControlDown(&mods));
  AFXHost host;
  host.OnMouseDown(true, 1, Point{0, 0}, 0);
  EXPECT_EQ(GetAsyncKeyState(256), 1);
  EXPECT_EQ(GetAsyncKeyState(257), 0);
  EXPECT_EQ(GetAsyncKeyState(300), 0);
  host.OnMouseUp(true, Point{0, 0}, 0);
  EXPECT_EQ(GetAsyncKeyState(256), 0);
}

}  // namespace
