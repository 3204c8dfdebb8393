// The glyph window on the memory screen: DejaVu Sans's "g" replaced by a
// glyph of 2,000 nodes (50 contours) with 20 hints and 8 guides, shown with
// its nodes, metrics, hints, guides and the glyph strip in a window of
// about 800 x 600 pixels. A full redraw of the window, one step of the
// hand tool (a two-pixel scroll with its redraw), one mouse event of a
// node drag with the edit tool and one step of a corner drag with the
// transform tool (the whole outline scaled again from its copy) each have
// a frame's 16 ms. The outline commands on it (overlap removal, the
// optimiser, a mirror), each with its undo step and redraw, have 100 ms.
// Beside it, on DejaVu Sans as it is: opening a glyph window on a glyph
// (made, laid out and drawn on the screen; the window is closed again
// untimed), and the window's Generate command writing the font as .ttf and
// as .otf (past its file panel, with the editor's hinter). The whole
// program's start to a painted font window is in bench_window.cpp.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "bench_screen_program.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/event_loop.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/kit/start/platform_start.h"
#include "scripting/runtime/interpreter_hinter.h"
#include "support/glyph_fixture.h"
#include "tools/edit_tool.h"
#include "tools/transform_tool.h"
#include "tools/view_tools.h"
#include "windows/fontwindow/fchart.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/glyph_outline_commands.h"
#include "windows/glyphwindow/glyphs_bar.h"

namespace fs = std::filesystem;

namespace {

const char* const kGlyphBenchFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kContours = 50, kNodesPerContour = 40;

// Fifty rings of forty nodes (lines and curves by turns) over the em.
void FillBigGlyph(GLYPH& g) {
  const double pi = 3.14159265358979323846;
  for (int c = 0; c < kContours; ++c) {
    const int cx = 150 + (c % 10) * 170, cy = -300 + (c / 10) * 400, r = 70;
    for (int k = 0; k < kNodesPerContour; ++k) {
      const double a = 2 * pi * k / kNodesPerContour, b = 2 * pi * (k - 0.5) / kNodesPerContour;
      const int x = cx + int(std::lround(r * std::cos(a))), y = cy + int(std::lround(r * std::sin(a)));
      if (k == 0) {
        AddNode(g, nMOVE, {x, y});
      } else if (k % 2) {
        AddNode(g, nLINE, {x, y});
      } else {
        const int bx = cx + int(std::lround(r * 1.05 * std::cos(b))),
                  by = cy + int(std::lround(r * 1.05 * std::sin(b)));
        AddNode(g, nCURVE, {bx, by, bx, by, x, y});
      }
    }
  }
  if (!g.hints) g.hints = new GLYPHHINTS(g.layers);
  for (int i = 0; i < 10; ++i) {
    SHINT h;
    h.position = int16_t(-300 + i * 150);
    h.width = 80;
    g.hints->AddHint(0, &h);
    SHINT v;
    v.position = int16_t(100 + i * 170);
    v.width = 90;
    g.hints->AddHint(1, &v);
  }
  if (!g.guides) g.guides = new GLYPHGUIDES(g.layers);
  for (int i = 0; i < 4; ++i) {
    SHINT guide;
    guide.position = int16_t(i * 400);
    guide.width = 0;
    g.guides->AddGuide(1, &guide);
    g.guides->AddGuide(2, &guide);
  }
}

// The program on the memory screen with the big glyph in a glyph window.
struct GlyphProgram : ScreenProgram {
  FGEDIT* window = nullptr;

  bool Open() {
    if (!Start("glyph", 1000, 800)) return false;
    RegisterFontWindow();
    RegisterGlyphWindow();
    RegisterTools();
    if (OPTIONS* o = AfxGetOptions()) o->GlyphsBarOpen = 1;
    if (frame->OpenDocument(kGlyphBenchFont, 1, -1) != 1) return false;
    RunEventLoop();
    FONT* font = TheFontList().GetFont(0);
    int index = -1;
    if (!font || !font->FindGlyphByName("g", &index, 0)) return false;
    frame->SendMessage(kMsgOpenNewGlyphWindow, WPARAM(index), 0);
    RunEventLoop();
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w)) window = g;
    if (!window || !window->canvas || !window->canvas->HasGlyph()) return false;
    GLYPH big(font->LayerCount());
    FillBigGlyph(big);
    window->canvas->glyph->Assign(&big);
    window->canvas->viewFlags |= kViewNodes | kViewMetrics | kViewHints | kViewGuides;
    window->SetWindowPos(0, 24, 800, 600, 0);
    RunEventLoop();
    window->RecalcView();
    UpdateAndPresent();
    return window->canvas->glyph->nodeCount == kContours * kNodesPerContour;
  }
};

GlyphProgram* Program() {
  static GlyphProgram* program = [] {
    auto* p = new GlyphProgram;
    if (!p->Open()) {
      delete p;
      return static_cast<GlyphProgram*>(nullptr);
    }
    return p;
  }();
  return program;
}

// The shared window, or the benchmark marked skipped when it cannot be shown.
GlyphProgram* Program(benchmark::State& state) {
  GlyphProgram* p = Program();
  if (!p) state.SkipWithError("the glyph window cannot be shown (no DejaVu Sans or no screen)");
  return p;
}

void GlyphWindowFullRedraw(benchmark::State& state) {
  GlyphProgram* p = Program(state);
  if (!p) return;
  FGEDIT* window = p->window;
  for (auto _ : state) {
    window->canvas->Invalidate();
    if (window->strip) window->strip->Invalidate();
    window->Invalidate();
    window->UpdateWindow();
    window->canvas->UpdateWindow();
  }
  state.counters["nodes"] = double(window->canvas->glyph->nodeCount);
}
BENCHMARK(GlyphWindowFullRedraw)->Unit(benchmark::kMillisecond);

void GlyphWindowHandScrollStep(benchmark::State& state) {
  GlyphProgram* p = Program(state);
  if (!p) return;
  CEditWnd* canvas = p->window->canvas;
  auto* hand = new HANDTOOL(canvas, canvas->currentTool, false);
  canvas->SetCurrentTool(hand);
  hand->tracking = 1;
  hand->lastPoint = PackCanvasPoint(300, 300);
  int step = 2;
  for (auto _ : state) {
    // Back and forth by two pixels: each step scrolls and redraws what it
    // uncovered.
    hand->OnMouseMove(kToolLeftButton, PackCanvasPoint(CanvasH(hand->lastPoint) + step, 300));
    step = -step;
  }
  hand->tracking = 0;
  canvas->SetCurrentTool(hand->parent);
  delete hand;
}
BENCHMARK(GlyphWindowHandScrollStep)->Unit(benchmark::kMillisecond);

// One mouse event of a node drag with the edit tool: the node moves through
// the drag record, its area is invalidated and redrawn.
void GlyphWindowNodeDragStep(benchmark::State& state) {
  GlyphProgram* p = Program(state);
  if (!p) return;
  CEditWnd* canvas = p->window->canvas;
  auto* edit = new EDITTOOL(canvas, canvas->currentTool);
  canvas->SetCurrentTool(edit);
  // A node in the middle of the glyph.
  GLYPH* g = canvas->glyph;
  const int node = 1000 + 1;
  const NODE* n = g->GetNode(node);
  const int32_t h = canvas->viewMap.ToDeviceX(n->X(0, 0, g->layers));
  const int32_t v = canvas->viewMap.ToDeviceY(n->Y(0, 0, g->layers));
  edit->OnLButtonDown(kToolLeftButton, PackCanvasPoint(h, v));
  int step = 0;
  for (auto _ : state) {
    step = step == 6 ? -6 : 6;
    edit->OnMouseMove(kToolLeftButton, PackCanvasPoint(h + step, v));
    canvas->UpdateWindow();
  }
  edit->OnLButtonUp(0, PackCanvasPoint(h + step, v));
  canvas->SetCurrentTool(edit->parent);
  delete edit;
  state.counters["nodes"] = double(g->nodeCount);
}
BENCHMARK(GlyphWindowNodeDragStep)->Unit(benchmark::kMillisecond);

// One mouse event of a corner drag with the transform tool: the outline of
// the press comes back and the whole glyph is scaled, then redrawn.
void GlyphWindowTransformDragStep(benchmark::State& state) {
  GlyphProgram* p = Program(state);
  if (!p) return;
  CEditWnd* canvas = p->window->canvas;
  GLYPH* g = canvas->glyph;
  g->UnselectAll();
  auto* tool = new TRANSFORMTOOL(canvas, canvas->currentTool);
  canvas->SetCurrentTool(tool);
  const int32_t h = int32_t(tool->deviceHandles[2].x), v = int32_t(tool->deviceHandles[2].y);
  tool->OnLButtonDown(kToolLeftButton, PackCanvasPoint(h, v));
  int step = 0;
  for (auto _ : state) {
    step = step == 12 ? -12 : 12;
    tool->OnMouseMove(kToolLeftButton, PackCanvasPoint(h + step, v + step));
    canvas->UpdateWindow();
  }
  tool->OnLButtonUp(0, PackCanvasPoint(h + step, v + step));
  tool->OnReturn();
  state.counters["nodes"] = double(g->nodeCount);
}
BENCHMARK(GlyphWindowTransformDragStep)->Unit(benchmark::kMillisecond);

// One outline command of the glyph window on the big glyph, sent as the
// menu sends it: the undo step, the change and the redraw. The glyph comes
// back before each run (not timed).
void RunOutlineCommand(benchmark::State& state, uint32_t command) {
  GlyphProgram* p = Program(state);
  if (!p) return;
  CEditWnd* canvas = p->window->canvas;
  GLYPH big(canvas->glyph->layers);
  FillBigGlyph(big);
  for (auto _ : state) {
    state.PauseTiming();
    canvas->glyph->Assign(&big);
    canvas->glyph->UnselectAll();
    state.ResumeTiming();
    p->window->SendMessage(kMsgCommand | command, 0, 0);
    canvas->UpdateWindow();
  }
  state.counters["nodes"] = double(big.nodeCount);
}

void GlyphWindowRemoveOverlap(benchmark::State& state) { RunOutlineCommand(state, ID_ACTION_OVERLAP); }
BENCHMARK(GlyphWindowRemoveOverlap)->Unit(benchmark::kMillisecond);

void GlyphWindowOptimize(benchmark::State& state) { RunOutlineCommand(state, ID_ACTION_OPTIMIZE); }
BENCHMARK(GlyphWindowOptimize)->Unit(benchmark::kMillisecond);

void GlyphWindowMirror(benchmark::State& state) { RunOutlineCommand(state, ID_ACTION_HMIRROR); }
BENCHMARK(GlyphWindowMirror)->Unit(benchmark::kMillisecond);

// Opening a glyph window on a glyph of DejaVu Sans, as a double-click in
// the font window asks for it, until its first picture is on the screen.
void GlyphWindowOpen(benchmark::State& state) {
  GlyphProgram* p = Program(state);
  if (!p) return;
  FONT* font = TheFontList().GetFont(0);
  int index = -1;
  if (!font->FindGlyphByName("ampersand", &index, 0)) return state.SkipWithError("no ampersand");
  for (auto _ : state) {
    p->frame->SendMessage(kMsgOpenNewGlyphWindow, WPARAM(index), 0);
    RunEventLoop();
    UpdateAndPresent();
    state.PauseTiming();
    FGEDIT* opened = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w); g && g != p->window) opened = g;
    if (!opened) return state.SkipWithError("no glyph window opened");
    opened->SendMessage(WM_CLOSE, 0, 0);
    RunEventLoop();
    state.ResumeTiming();
  }
}
BENCHMARK(GlyphWindowOpen)->Unit(benchmark::kMillisecond);

// The window's Generate command on a copy of DejaVu Sans opened beside the
// glyph window's font: argument 0 writes .ttf, 1 .otf (the feature
// compiler is a child process: wall-clock time).
void WindowGenerate(benchmark::State& state) {
  GlyphProgram* p = Program(state);
  if (!p) return;
  static int sans = -1;
  if (sans < 0) {
    std::error_code ec;
    const fs::path copy = p->folder / "Sans.ttf";
    fs::copy_file(kGlyphBenchFont, copy, fs::copy_options::overwrite_existing, ec);
    if (ec || p->frame->OpenDocument(copy.c_str(), 1, -1) != 1) return state.SkipWithError("DejaVu Sans not opened");
    RunEventLoop();
    sans = TheFontList().Count() - 1;
    // The editor's autohinter for glyphs without PostScript hints.
    vx::script::InstallInterpreterHinter();
  }
  const bool otf = state.range(0) != 0;
  const fs::path out = p->folder / (otf ? "out.otf" : "out.ttf");
  for (auto _ : state)
    if (p->frame->GenerateFontFile(sans, out.string(), otf ? 6 : 3, false) != 0)
      return state.SkipWithError("the font was not generated");
  state.SetLabel(otf ? "DejaVu Sans -> .otf" : "DejaVu Sans -> .ttf");
}
BENCHMARK(WindowGenerate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
