// The font window's commands over a whole font: every glyph of DejaVu Sans
// (6,253) copied and appended to an empty font (goal: under 1 s for both),
// and every glyph mirrored with the progress dialog open (goal: under
// 0.5 s a run; one run a iteration, so the glyphs swing back and forth).
#include <benchmark/benchmark.h>

#include "chart_program.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "windows/fontwindow/chart_actions.h"
#include "windows/fontwindow/chart_clipboard.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

using benchchart::ChartProgram;
using benchchart::Program;

void SelectAll(FCHART* window) { window->chart->SelectRange(0, window->chart->count - 1); }

// An empty font in a window of its own, made once.
FCHART* EmptyFontWindow(ChartProgram* p) {
  static FCHART* window = [p]() -> FCHART* {
    auto* font = new FONT(1);
    font->info.upm = p->window->GetFont()->UnitsPerEm();
    font->MapCellsByEncoding();
    TheFontList().AddFont(font, (p->folder / "empty.kzd").c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    if (!p->frame->OpenFontWindow()) return nullptr;
    RunEventLoop();
    FCHART* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w); f && f->GetFont() == font) found = f;
    return found;
  }();
  return window;
}

void CopyAllAndAppend(benchmark::State& state) {
  ChartProgram* p = Program();
  FCHART* empty = p ? EmptyFontWindow(p) : nullptr;
  if (!empty) {
    state.SkipWithError("the font windows cannot be shown (no DejaVu Sans or no screen)");
    return;
  }
  FONT* target = empty->GetFont();
  SelectAll(p->window);
  for (auto _ : state) {
    state.PauseTiming();
    if (target->GlyphCount() > 0) target->DeleteGlyphs(0, target->GlyphCount() - 1);
    state.ResumeTiming();
    ChartCopy(p->window);
    ChartAppend(empty);
  }
  state.counters["glyphs"] = double(target->GlyphCount());
}
BENCHMARK(CopyAllAndAppend)->Unit(benchmark::kMillisecond);

void MirrorAllWithProgress(benchmark::State& state) {
  ChartProgram* p = Program();
  const ChartActionEntry* mirror = FindChartAction(32908);  // ID_ACTION_HMIRROR
  if (!p || !mirror) {
    state.SkipWithError("the chart cannot be shown (no DejaVu Sans or no screen)");
    return;
  }
  // The size question is answered yes; progress shows from 5 glyphs on.
  ChartQuestions().largeSelection = [](int32_t) { return true; };
  SelectAll(p->window);
  int64_t glyphs = 0;
  for (auto _ : state) glyphs += ApplyToSelection(p->window, mirror->action, nullptr);
  state.counters["glyphs"] = benchmark::Counter(double(glyphs), benchmark::Counter::kAvgIterations);
  ChartQuestions() = DefaultChartQuestions();
}
BENCHMARK(MirrorAllWithProgress)->Unit(benchmark::kMillisecond);

}  // namespace
