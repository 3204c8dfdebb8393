// The font window's chart on the memory screen: DejaVu Sans at 32-pixel
// cells in a chart of about 1,000 x 700 pixels, scrolled a page at a time
// with the cells' pictures cached (a frame of 60 per second leaves 16 ms
// for the repaint), and the same page painted with every picture made
// anew, reported as cells per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/fmain.h"
#include "bench_screen_program.h"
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

namespace fs = std::filesystem;

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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

ChartProgram* Program() {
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

void ChartPageScroll(benchmark::State& state) {
  ChartProgram* p = Program();
  if (!p) {
    state.SkipWithError("the chart cannot be shown (no DejaVu Sans or no screen)");
    return;
  }
  CFontChart* chart = p->window->chart;
  // Every picture made once before timing.
  for (int32_t row = 0; row < chart->rows; row += chart->visibleRows) {
    chart->SetTopRow(row);
    chart->UpdateWindow();
  }
  chart->SetTopRow(0);
  for (auto _ : state) {
    if (chart->topRow >= chart->rows - chart->visibleRows)
      chart->SetTopRow(0);
    else
      chart->OnVScroll(3, 0);
    chart->UpdateWindow();
  }
  state.counters["cells"] = double(chart->columns * chart->visibleRows);
  state.counters["width"] = double(chart->columns * chart->cellWidth);
}
BENCHMARK(ChartPageScroll)->Unit(benchmark::kMillisecond);

void ChartColdPictures(benchmark::State& state) {
  ChartProgram* p = Program();
  if (!p) {
    state.SkipWithError("the chart cannot be shown (no DejaVu Sans or no screen)");
    return;
  }
  CFontChart* chart = p->window->chart;
  FONT* font = p->window->GetFont();
  chart->SetTopRow(2);
  int64_t cells = 0;
  for (auto _ : state) {
    DropCellPictures(font);
    chart->Invalidate();
    chart->UpdateWindow();
    cells += chart->columns * chart->visibleRows;
  }
  state.counters["cells_per_second"] = benchmark::Counter(double(cells), benchmark::Counter::kIsRate);
}
BENCHMARK(ChartColdPictures)->Unit(benchmark::kMillisecond);

}  // namespace
