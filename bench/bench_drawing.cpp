// The drawing platform at a window's full redraw: a font window of 1,000
// labelled cells painted through the offscreen world, a glyph outline of
// 2,000 nodes stroked antialiased in Quartz mode, and composing a screen of
// overlapping windows. The goal for each is well under 16 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "graphics/afxdc.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/stock_objects.h"
#include "platform/display/screen.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"

namespace {

// A window-sized port, current for the benchmark.
struct Window {
  // The world is made current on construction. The destructor first sets the port to null, so the
  // world is no longer current when it is disposed of.
  GWorldPtr world = nullptr;
  Window(int w, int h) {
    // Rect takes top, left, bottom, right, hence the height before the width.
    Rect r{0, 0, int16_t(h), int16_t(w)};
    NewGWorld(&world, 32, &r, nullptr, nullptr, kNativeEndianPixMap);
    SetGWorld(world, nullptr);
  }
  ~Window() {
    SetGWorld(nullptr, nullptr);
    DisposeGWorld(world);
  }
};

void BM_FontWindowCells(benchmark::State& state) {
  InitQuickDrawFonts();
  Window window(1280, 900);
  CStockObjects stock;
  SetStockObjects(&stock);
  // The grid fills the window exactly: 40 x 32 is 1280 and 25 x 36 is 900.
  const int cols = 40, rows = 25, cw = 32, ch = 36;
  char label[16];
  for (auto _ : state) {
    AFXDC dc(0);
    dc.BeginPaint();
    TextSize(9);
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < cols; ++col) {
        // Cells are numbered row by row: row 2, column 3 is cell 83, with its corner at (96, 72)
        // and the letter F.
        int x = col * cw, y = row * ch, n = row * cols + col;
        dc.FillRectColorXYWH(x + 1, y + 1, cw - 2, 11, RGB(224, 224, 224));
        dc.FrameRectBlack(RectLTRB(x, y, x + cw, y + ch));
        std::snprintf(label, sizeof label, "%d", n);
        dc.DrawText(RectLTRB(x, y + 1, x + cw, y + 12), label, DT_CENTER | DT_SINGLELINE, false, srcOr);
        char glyph[2] = {char('A' + n % 26), 0};
        dc.DrawText(RectLTRB(x, y + 12, x + cw, y + ch), glyph, DT_CENTER | DT_SINGLELINE, false, srcOr);
      }
    dc.EndPaint();
  }
  // The stock objects are local to this function, so the global pointer is cleared before they go
  // out of scope.
  SetStockObjects(nullptr);
  state.SetLabel("1,000 cells");
}
BENCHMARK(BM_FontWindowCells)->Unit(benchmark::kMillisecond);

void BM_QuartzOutline(benchmark::State& state) {
  Window window(1000, 1000);
  SetSmoothingSwitch(true);
  // A closed contour of 2,000 nodes: curves round a wavy circle.
  const int nodes = 2000;
  std::vector<LONGPOINT> on(nodes);
  for (int i = 0; i < nodes; ++i) {
    // The radius swings between 360 and 440 in 37 waves, so the outline stays inside the 1000 x
    // 1000 window.
    double a = 2 * M_PI * i / nodes, r = 400 + 40 * std::sin(a * 37);
    on[size_t(i)] = LONGPOINT{int32_t(500 + r * std::cos(a)), int32_t(500 + r * std::sin(a))};
  }
  for (auto _ : state) {
    AFXDC dc(0);
    // Direct drawing is switched on before BeginPaint and off again after EndPaint, in every
    // iteration.
    SetDirectDrawing(true);
    dc.BeginPaint();
    dc.BeginPath();
    dc.RestartPath(on[0].x, on[0].y);
    dc.MoveTo(on[0].x, on[0].y);
    // The loop includes i == nodes, where i % nodes is 0: the last curve ends at the first node
    // and closes the contour.
    for (int i = 1; i <= nodes; ++i) {
      LONGPOINT p0 = on[size_t(i - 1)], p3 = on[size_t(i % nodes)];
      // The control points lie near the thirds of the chord, pushed 2 units to opposite sides so
      // that the pieces are not straight. From (900, 500) to (904, 501) integer division gives
      // (903, 498) and (900, 502).
      dc.CurveTo(p0.x + (p3.x - p0.x) / 3 + 2, p0.y + (p3.y - p0.y) / 3 - 2, p0.x + 2 * (p3.x - p0.x) / 3 - 2,
                 p0.y + 2 * (p3.y - p0.y) / 3 + 2, p3.x, p3.y);
    }
    dc.StrokePath();
    dc.EndPaint();
    SetDirectDrawing(false);
  }
  SetSmoothingSwitch(false);
  state.SetLabel("2,000 nodes");
}
BENCHMARK(BM_QuartzOutline)->Unit(benchmark::kMillisecond);

void BM_ComposeScreen(benchmark::State& state) {
  vx::display::Screen screen(1440, 900);
  std::vector<vx::display::LayerId> layers;
  for (int i = 0; i < 6; ++i) {
    vx::display::LayerId id = screen.AddLayer(800, 600);
    // Each window is 90 right of and 40 below the one before. The last covers 490 to 1290 across
    // and 230 to 830 down, so all six overlap and stay on the screen.
    screen.MoveLayer(id, 40 + 90 * i, 30 + 40 * i);
    screen.SetLayerVisible(id, true);
    layers.push_back(id);
  }
  for (auto _ : state) {
    // The whole screen is marked again before each Compose, so every iteration has the full area
    // to redo.
    screen.InvalidateScreen(IRect{0, 0, 1440, 900});
    benchmark::DoNotOptimize(screen.Compose());
  }
  state.SetLabel("six windows over a full screen");
}
BENCHMARK(BM_ComposeScreen)->Unit(benchmark::kMillisecond);

}  // namespace
