// The font window's chart on the memory screen: DejaVu Sans at 32-pixel
// cells in a chart of about 1,000 x 700 pixels, scrolled a page at a time
// with the cells' pictures cached (a frame of 60 per second leaves 16 ms
// for the repaint), and the same page painted with every picture made
// anew, reported as cells per second.
#include <benchmark/benchmark.h>

#include "chart_program.h"
#include "model/font/font.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

using benchchart::ChartProgram;
using benchchart::Program;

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
