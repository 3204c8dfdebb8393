// The code editor on a feature file of 100,000 lines in an 800 x 600 pane
// on the memory screen: typing one character at the end of the text (the
// buffer's insertion, the undo record, the view's caches and caret), and a
// full redraw of the pane with feature-syntax colouring (the frame's
// budget is 16 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_screen_program.h"
#include "controls/editor/crystal_edit_view.h"
#include "framework/windows.h"
#include "graphics/afxdc.h"

namespace {

std::string FeatureText() {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += (i % 50 == 0) ? "# lookup " + std::to_string(i) + "\n"
                          : "    sub @lc_" + std::to_string(i % 97) + " by a" + std::to_string(i) + ".sc;\n";
  }
  return text;
}

struct EditorPane {
  ScreenProgram program;
  AFXWindow* window = nullptr;
  CCrystalPythonView view;
  bool ok = false;
  EditorPane() {
    if (!program.Start("code_editor", 1024, 768)) return;
    window = new AFXWindow(program.frame.get());
    if (window->CreateWindow("editor", 0x10000000u, Rect{40, 40, 640, 840}, program.frame.get(), 59) != 1) return;
    if (view.Create(0x10000000u, Rect{0, 0, 600, 800}, window, 1000) != 1) return;
    view.SetSyntaxKind(SYNTAX_FEATURES);
    view.SetText(FeatureText());
    view.SetFocus();
    RunEventLoop();
    ok = true;
  }
  ~EditorPane() {
    view.DestroyWindow();
    if (window) window->DestroyWindow();
  }
};

void BM_CodeEditorTypingAtTheEnd(benchmark::State& state) {
  EditorPane pane;
  if (!pane.ok) {
    state.SkipWithError("no screen");
    return;
  }
  pane.view.OnViewCommand(ID_EDIT_TEXT_END);
  for (auto _ : state) {
    pane.view.OnTextInput("x");
    RunEventLoop();
    UpdateAndPresent();
  }
  state.counters["lines"] = pane.view.GetLineCount();
}
BENCHMARK(BM_CodeEditorTypingAtTheEnd)->Unit(benchmark::kMicrosecond);

void BM_CodeEditorFullRedraw(benchmark::State& state) {
  EditorPane pane;
  if (!pane.ok) {
    state.SkipWithError("no screen");
    return;
  }
  // Deep in the text, so the colouring state comes from the cache.
  pane.view.ScrollToLine(60000);
  RunEventLoop();
  for (auto _ : state) {
    pane.view.Invalidate();
    RunEventLoop();
    UpdateAndPresent();
  }
}
BENCHMARK(BM_CodeEditorFullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
