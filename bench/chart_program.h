// The program on the memory screen (bench_screen_program.h) with DejaVu Sans
// open in its font window, for the benchmarks of the font window: started
// once per benchmark program.
#pragma once

#include "app/fmain.h"
#include "bench_screen_program.h"
#include "framework/event_loop.h"
#include "framework/settings/options.h"
#include "platform/carbon/carbon_events.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace benchchart {

inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The program on the memory screen with DejaVu Sans open in its window.
struct ChartProgram : ScreenProgram {
  FCHART* window = nullptr;

  bool Open() {
    if (!Start("chart", 1100, 800)) return false;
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
