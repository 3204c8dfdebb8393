// The metrics window on the memory screen: DejaVu Sans with a line of 4,096
// glyphs (a sentence repeated, wrapped into lines) at 24 pixels an em in a
// window of about 1,000 x 700 pixels. Timed: the layout of the whole line
// (what every edit and scroll step does before hit tests), and a full
// repaint of the glyph line (a frame of 60 per second leaves 16 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "chart_program.h"
#include "framework/commands/command_ids.h"
#include "model/font/font.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"

namespace {

FPREVIEW* MetricsWindow() {
  static FPREVIEW* window = []() -> FPREVIEW* {
    benchchart::ChartProgram* p = benchchart::Program();
    if (!p) return nullptr;
    RegisterMetricsWindow();
    p->frame->SendMessage(kMsgCommand | ID_NEW_METRICS, 0, 0);
    RunEventLoop();
    FPREVIEW* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FPREVIEW*>(w)) found = f;
    if (!found) return nullptr;
    found->SetWindowPos(0, 24, 1000, 800, 0);
    std::string text;
    const std::string sentence = "Sphinx of black quartz, judge my vow. ";
    while (text.size() < size_t(WPREVIEW::kMaxGlyphs)) text += sentence;
    found->SetMetricsText(text.substr(0, WPREVIEW::kMaxGlyphs));
    found->SetMode(2);
    found->SetPreviewSize(24);
    RunEventLoop();
    UpdateAndPresent();
    return found->view && found->view->itemCount == WPREVIEW::kMaxGlyphs ? found : nullptr;
  }();
  return window;
}

void MetricsLineLayout(benchmark::State& state) {
  FPREVIEW* window = MetricsWindow();
  if (!window) {
    state.SkipWithError("the metrics window cannot be shown (no DejaVu Sans or no screen)");
    return;
  }
  for (auto _ : state) window->view->Layout();
  state.counters["glyphs"] = double(window->view->itemCount);
}
BENCHMARK(MetricsLineLayout)->Unit(benchmark::kMillisecond);

void MetricsLineRedraw(benchmark::State& state) {
  FPREVIEW* window = MetricsWindow();
  if (!window) {
    state.SkipWithError("the metrics window cannot be shown (no DejaVu Sans or no screen)");
    return;
  }
  for (auto _ : state) {
    window->view->Invalidate();
    window->view->UpdateWindow();
  }
  state.counters["glyphs"] = double(window->view->itemCount);
}
BENCHMARK(MetricsLineRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
