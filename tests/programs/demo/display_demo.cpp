// A small program on the window platform's screen for the display tests:
// two overlapping layers with text, every input event printed as a line,
// a screenshot on F12 and an exit on Escape.
//
//   display_demo [--backend sdl|headless] [--size WxH] [--screenshot PATH] [--seconds N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/backend.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"

using namespace vx::display;

namespace {

// Drawing goes to the current port, which is shared state: the caller's port and device are saved
// before the switch and put back after the text. InvalidateLayer then marks the layer as changed.
void FillLayer(Screen& screen, LayerId id, const RGBColor& colour, const char* label) {
  CGrafPtr saved;
  GDHandle device;
  GetGWorld(&saved, &device);
  SetGWorld(screen.LayerPort(id), nullptr);
  RGBForeColor(&colour);
  Rect all;
  GetPortBounds(screen.LayerPort(id), &all);
  PaintRect(&all);
  ForeColor(30);  // white text
  TextSize(20);
  // The pen position is the text's baseline: 12 from the left edge, 40 from the top.
  MoveTo(12, 40);
  DrawText(label, 0, int16_t(std::strlen(label)));
  SetGWorld(saved, device);
  screen.InvalidateLayer(id);
}

}  // namespace

// Exits with 0 on Escape or a quit event, 1 when the time runs out and 2 when the fonts or the
// display cannot be opened.
int main(int argc, char** argv) {
  const char* backend = nullptr;
  // A size that parses in part changes just that part: "--size 640" gives 640x300.
  int width = 400, height = 300, seconds = 30;
  std::string shot = "screenshot.png";
  // Options are read in pairs. An unknown one is skipped with its value, and a last one without a
  // value is ignored: in "--size 640x480 --seconds", seconds stays 30.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    if (opt == "--backend")
      backend = argv[i + 1];
    else if (opt == "--size")
      std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    else if (opt == "--screenshot")
      shot = argv[i + 1];
    else if (opt == "--seconds")
      seconds = std::atoi(argv[i + 1]);
  }
  std::string error;
  // Has to come before FillLayer, which draws text.
  if (!InitQuickDrawFonts(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::string chosen;
  std::unique_ptr<Backend> display = OpenDisplay(backend, width, height, "Veltrax display test", &chosen, &error);
  if (!display) {
    std::fprintf(stderr, "cannot open the display: %s\n", error.c_str());
    return 2;
  }
  Screen& screen = display->GetScreen();
  LayerId a = screen.AddLayer(200, 150), b = screen.AddLayer(200, 150);
  FillLayer(screen, a, RGBColor{0xFFFF, 0, 0}, "Layer A");
  FillLayer(screen, b, RGBColor{0, 0, 0xFFFF}, "Layer B");
  // Layer A covers 20..220 by 20..170 and layer B 120..320 by 80..230, so they overlap in 100 by
  // 90 pixels from (120, 80).
  screen.MoveLayer(a, 20, 20);
  screen.MoveLayer(b, 120, 80);
  screen.SetLayerVisible(a, true);
  screen.SetLayerVisible(b, true);
  CursorImage arrow;
  // A missing cursor image is no error; the display keeps the cursor it has.
  if (LoadCursor("arrow", arrow)) display->SetCursor(&arrow);
  display->Present();
  std::printf("ready %s %d\n", chosen.c_str(), display->ScaleFactor());
  // Output to a pipe is buffered, so a program waiting for the "ready" line would not see it
  // without the flush.
  std::fflush(stdout);

  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    InputEvent e;
    // A wait without an event leads back to the deadline check, so the program ends even with no
    // input.
    if (!display->WaitEvent(e, 100)) continue;
    switch (e.kind) {
      case InputEvent::kMouseDown:
        std::printf("mousedown %d %d %d 0x%X\n", e.x, e.y, e.button, e.modifiers);
        break;
      case InputEvent::kMouseUp:
        std::printf("mouseup %d %d %d\n", e.x, e.y, e.button);
        break;
      case InputEvent::kKeyDown:
        std::printf("keydown 0x%02X 0x%X\n", e.keyCode, e.modifiers);
        if (e.keyCode == 0x6F) {  // F12
          bool ok = display->Screenshot(shot, &error);
          std::printf(ok ? "screenshot\n" : "screenshot failed\n");
        }
        if (e.keyCode == 0x35) {  // Escape
          std::fflush(stdout);
          return 0;
        }
        break;
      case InputEvent::kText:
        std::printf("text %s\n", e.text.c_str());
        break;
      case InputEvent::kFileDrop:
        std::printf("drop %s\n", e.text.c_str());
        break;
      case InputEvent::kResize:
        std::printf("resize %d %d\n", e.x, e.y);
        // Shows the layers again in the resized window.
        display->Present();
        break;
      case InputEvent::kQuit:
        return 0;
      default:
        break;
    }
    std::fflush(stdout);
  }
  return 1;
}
