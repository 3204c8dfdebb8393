// The program on the memory screen with DejaVu Sans open in its font
// window, for the benchmarks of the font window: started once per
// benchmark program, on a still test clock, with a private data folder.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/event_loop.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/kit/platform_start.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace benchchart {

namespace fs = std::filesystem;

inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The program on the memory screen with DejaVu Sans open in its window.
struct ChartProgram {
  std::unique_ptr<vx::display::Backend> backend;
  std::unique_ptr<AFXApplication> app;
  std::unique_ptr<FMAIN> frame;
  FCHART* window = nullptr;
  fs::path folder;

  bool Open() {
    char pattern[] = "/tmp/vx_bench_chart_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    folder = pattern;
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ResetEventPlatform();
    vx::WindowPlatformOptions options;
    options.display = "headless";
    options.width = 1100;
    options.height = 800;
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
    RegisterFontWindow();
    if (OPTIONS* o = AfxGetOptions()) {
      o->ChartSampleSize = 2;
      o->ChartStyle &= ~1;  // no captions: 37 x 38 cells
    }
    if (frame->OpenDocument(kDejaVuSans, 1, -1) != 1) return false;
    RunEventLoop();
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) window = f;
    if (!window || !window->chart) return false;
    // A chart of about 1,000 x 700 pixels below the header strip.
    window->SetWindowPos(0, 24, 1000 + 15, 700 + 30 + 24, 0);
    RunEventLoop();
    UpdateAndPresent();
    return true;
  }
  ~ChartProgram() {
    if (frame) frame->FinishApplication();
    frame.reset();
    AfxSetMainWnd(nullptr);
    app.reset();
    vx::StopWindowPlatform();
    backend.reset();
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
};

inline ChartProgram* Program() {
  static ChartProgram* program = [] {
    auto* p = new ChartProgram;
    if (!p->Open()) {
      delete p;
      return static_cast<ChartProgram*>(nullptr);
    }
    return p;
  }();
  return program;
}

}  // namespace benchchart
