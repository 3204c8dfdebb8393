// The program of the window benchmarks on the memory screen: the window
// platform started headless at a given size on a still clock, the
// application with its settings in a private folder, and the main frame
// started; everything is stopped and removed again at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/fmain.h"
#include "framework/application.h"
#include "framework/event_loop.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/kit/start/platform_start.h"

struct ScreenProgram {
  std::unique_ptr<vx::display::Backend> backend;
  std::unique_ptr<AFXApplication> app;
  std::unique_ptr<FMAIN> frame;
  std::filesystem::path folder;

  // False when the folder or the screen cannot be had.
  bool Start(const char* name, int16_t width, int16_t height) {
    std::string pattern = std::string("/tmp/vx_bench_") + name + "_XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    folder = pattern;
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ResetEventPlatform();
    vx::WindowPlatformOptions options;
    // VX_BENCH_SCREEN=sdl puts the program in an SDL window on $DISPLAY.
    const char* screen = getenv("VX_BENCH_SCREEN");
    options.display = screen && *screen ? screen : "headless";
    options.width = width;
    options.height = height;
    options.scale = 1;
    std::string error;
    backend = vx::StartWindowPlatform(options, &error);
    if (!backend) return false;
    // The loop runs until idle: no timer fires on the still clock.
    UseTestEventClock(0);
    app = std::make_unique<AFXApplication>(folder / "settings.plist");
    frame = std::make_unique<FMAIN>();
    AfxSetMainWnd(frame.get());
    frame->StartApplication();
    RunEventLoop();
    return true;
  }
  ~ScreenProgram() {
    if (frame) frame->FinishApplication();
    frame.reset();
    AfxSetMainWnd(nullptr);
    app.reset();
    vx::StopWindowPlatform();
    backend.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};
