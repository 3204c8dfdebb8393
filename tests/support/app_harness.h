// The harness of the framework's window tests: the window platform started
// as the program starts it, on the memory screen and the test clock, an
// application object over a private settings file, and a main frame run
// through the framework's own loop. Tests inject mouse, key and text input
// as a person would give it, run the loop until nothing more can come, and
// read pane state and screen pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "framework/application.h"
#include "framework/event_loop.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/kit/l_pane.h"
#include "platform/kit/start/platform_start.h"
#include "support/temp_dir.h"
#include "support/window_harness.h"

struct AppHarness {
  std::unique_ptr<vx::display::Backend> backend;
  vx::display::HeadlessBackend* screen = nullptr;
  TempDir dir;
  std::unique_ptr<AFXApplication> app;
  AFXMainFrameWnd* frame = nullptr;
  // XDG_DATA_HOME before Open: the user's data folders are the test's own
  // while it runs, so nothing a main frame writes there reaches the home.
  std::optional<std::string> savedDataHome;
  // Whether the settings are those of a first start (none at all).
  bool firstStart = false;

  // The platform and an application object, on a screen of `scale` pixels
  // a point (1 unless a test asks for more, whatever VELTRAX_SCALE says);
  // false when the platform cannot start.
  bool Open(int32_t width = 1024, int32_t height = 768, int32_t scale = 1) {
    if (const char* home = std::getenv("XDG_DATA_HOME")) savedDataHome = home;
    setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
    ResetEventPlatform();
    vx::WindowPlatformOptions options;
    options.display = "headless";
    options.width = width;
    options.height = height;
    options.scale = scale;
    std::string error;
    backend = vx::StartWindowPlatform(options, &error);
    if (!backend) return false;
    screen = dynamic_cast<vx::display::HeadlessBackend*>(backend.get());
    UseTestEventClock(0);
    app = std::make_unique<AFXApplication>(dir.path() / "settings.plist");
    // A run after the first: the first start's bars and settings are for
    // the tests that ask for them (firstStart).
    if (!firstStart) app->GetProfileStore().WriteInt("General", "Initialized", 1);
    return screen != nullptr;
  }
  // Runs the main frame's start (up to the loop) and the loop until idle.
  void Start(AFXMainFrameWnd* mainFrame) {
    frame = mainFrame;
    AfxSetMainWnd(frame);
    frame->StartApplication();
    Run();
  }
  // The loop, until nothing more can come; then the screen is drawn.
  void Run() {
    RunEventLoop();
    UpdateAndPresent();
  }
  // Lets the test clock move up to `seconds` while the loop runs.
  void RunFor(double seconds) {
    AllowTestEventClock(seconds);
    Run();
  }
  void Finish() {
    if (frame) frame->FinishApplication();
    frame = nullptr;
  }
  void Close() {
    Finish();
    AfxSetMainWnd(nullptr);
    app.reset();
    vx::StopWindowPlatform();
    ResetEventLoopState();
    AfxResetHostGlobals();
    ResetEventPlatform();
    backend.reset();
    if (savedDataHome)
      setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    savedDataHome.reset();
  }

  void Push(vx::display::InputEvent e) { screen->PushEvent(e); }
  void Key(uint16_t code, uint32_t modifiers = 0) {
    vx::display::InputEvent e;
    e.kind = vx::display::InputEvent::kKeyDown;
    e.keyCode = code;
    e.modifiers = modifiers;
    Push(e);
    e.kind = vx::display::InputEvent::kKeyUp;
    Push(e);
  }
  void Type(const std::string& text) {
    vx::display::InputEvent e;
    e.kind = vx::display::InputEvent::kText;
    e.text = text;
    Push(e);
  }
  void Mouse(vx::display::InputEvent::Kind kind, int x, int y, int button = 1, uint32_t modifiers = 0) {
    Push(MouseInput(kind, x, y, button, modifiers));
  }
  void Click(int x, int y) {
    Mouse(vx::display::InputEvent::kMouseDown, x, y);
    Mouse(vx::display::InputEvent::kMouseUp, x, y);
  }
  // A change of the held modifiers alone (a modifier key pressed or let go).
  void Modifiers(uint32_t modifiers) {
    vx::display::InputEvent e;
    e.kind = vx::display::InputEvent::kKeyDown;
    e.keyCode = 56;  // a modifier key: only the change is posted
    e.modifiers = modifiers;
    Push(e);
  }
  uint32_t PixelAt(int x, int y) const { return screen->PresentedAt(x, y); }
};

// Tests of one framework service over a plain main frame on a 1024 x 768
// screen.
class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Open(1024, 768));
    h.Start(&frame);
  }
  void TearDown() override { h.Close(); }
  AppHarness h;
  AFXMainFrameWnd frame;
};

// The same over a main frame of a class of its own (the program's), made
// once the platform runs and gone before it stops, on a 1024 x 768 screen
// unless the fixture asks for another.
template <class Frame>
class MainFrameTestWith : public ::testing::Test {
 protected:
  void SetUp() override {
    // VX_SHOTS_SCALE draws the screen at that many pixels a point, for the
    // screenshots of a high-density screen (VX_DIALOG_SHOTS); the tests'
    // own pixel positions hold at their own scale only.
    const char* shots = std::getenv("VX_SHOTS_SCALE");
    ASSERT_TRUE(h.Open(screenWidth, screenHeight, shots && *shots ? std::max(1, std::atoi(shots)) : screenScale));
    frame = std::make_unique<Frame>();
    h.Start(frame.get());
  }
  void TearDown() override {
    h.Finish();
    frame.reset();
    h.Close();
  }
  AppHarness h;
  std::unique_ptr<Frame> frame;
  // The screen in points and its pixels a point: a fixture's constructor
  // may ask for another (a high-density desktop's fewer points).
  int32_t screenWidth = 1024, screenHeight = 768, screenScale = 1;
};
