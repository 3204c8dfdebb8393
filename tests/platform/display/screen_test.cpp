#include "platform/display/screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/backend.h"
#include "platform/qd/png_file.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "support/qd_canvas.h"
#include "support/temp_dir.h"

namespace vx::display {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGrey = 0xFF808080u, kWhite = 0xFFFFFFFFu;

// Fills a layer with a colour through QuickDraw, as a window draws.
void Paint(Screen& s, LayerId id, uint32_t argb) {
  CGrafPtr saved;
  GDHandle device;
  GetGWorld(&saved, &device);
  SetGWorld(s.LayerPort(id), nullptr);
  RGBColor c = qd_raster::ColorOf(argb & 0xFFFFFF);
  RGBForeColor(&c);
  Rect all;
  GetPortBounds(s.LayerPort(id), &all);
  PaintRect(&all);
  SetGWorld(saved, device);
}

TEST(ScreenTest, TwoOverlappingLayersMakeAScreenshot) {
  HeadlessBackend display;
  ASSERT_TRUE(display.Open(320, 240, "test", nullptr));
  Screen& s = display.GetScreen();
  LayerId a = s.AddLayer(200, 150), b = s.AddLayer(200, 150);
  Paint(s, a, kRed);
  Paint(s, b, kBlue);
  {
    // Some text on the front layer.
    ASSERT_TRUE(InitQuickDrawFonts());
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(s.LayerPort(b), nullptr);
    ForeColor(30);
    TextSize(18);
    MoveTo(10, 30);
    DrawText("Layer B", 0, 7);
    SetGWorld(saved, device);
  }
  s.MoveLayer(a, 20, 20);
  s.MoveLayer(b, 100, 80);
  s.SetLayerVisible(a, true);
  s.SetLayerVisible(b, true);
  TempDir dir;
  std::string path = (dir.path() / "screen.png").string();
  ASSERT_TRUE(display.Screenshot(path));
  ARGBImage image;
  ASSERT_TRUE(ReadPNGImage(path, image));
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 240);
  auto at = [&](int x, int y) {
    const uint8_t* p = &image.pixels[(size_t(y) * 320 + size_t(x)) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  };
  EXPECT_EQ(at(5, 5), kGrey);      // the desktop
  EXPECT_EQ(at(30, 30), kRed);     // only a
  EXPECT_EQ(at(200, 160), kBlue);  // both: b is in front
  EXPECT_EQ(at(299, 229), kBlue);  // b's last pixel
  EXPECT_EQ(at(300, 229), kGrey);
  int white = 0;
  for (int y = 90; y < 115; ++y)
    for (int x = 105; x < 180; ++x) white += at(x, y) == kWhite;
  EXPECT_GT(white, 20);  // the text
  EXPECT_EQ(display.PresentedAt(30, 30), kRed);
  EXPECT_EQ(s.LayerAt(200, 160), b);
  EXPECT_EQ(s.LayerAt(30, 30), a);
  EXPECT_EQ(s.LayerAt(5, 5), 0);
}

TEST(ScreenTest, OnlyWhatChangedIsComposed) {
  Screen s(100, 100);
  LayerId a = s.AddLayer(50, 50);
  Paint(s, a, kRed);
  s.SetLayerVisible(a, true);
  s.Compose();
  EXPECT_FALSE(s.HasChanges());
  // Drawing without marking shows nothing yet; marking a part composes it.
  Paint(s, a, kBlue);
  EXPECT_TRUE(s.Compose().empty());
  EXPECT_EQ(s.PixelAt(10, 10), kRed);
  s.InvalidateLayer(a, IRect{0, 0, 5, 5});
  std::vector<IRect> changed = s.Compose();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(changed[0] == (IRect{0, 0, 5, 5}));
  EXPECT_EQ(s.PixelAt(4, 4), kBlue);
  EXPECT_EQ(s.PixelAt(10, 10), kRed);
  // Moving marks where it was and where it goes.
  s.InvalidateLayer(a);
  s.Compose();
  s.MoveLayer(a, 60, 0);
  changed = s.Compose();
  EXPECT_EQ(s.PixelAt(10, 10), kGrey);
  EXPECT_EQ(s.PixelAt(70, 10), kBlue);
  // Order: a layer sent behind shows only where the front one does not.
  LayerId b = s.AddLayer(50, 50);
  Paint(s, b, kRed);
  s.MoveLayer(b, 80, 0);
  s.SetLayerVisible(b, true);
  s.Compose();
  EXPECT_EQ(s.PixelAt(85, 10), kRed);
  s.BringToFront(a);
  s.Compose();
  EXPECT_EQ(s.PixelAt(85, 10), kBlue);
  EXPECT_EQ(s.Order(), (std::vector<LayerId>{a, b}));
  s.SendBehind(a, b);
  s.Compose();
  EXPECT_EQ(s.PixelAt(85, 10), kRed);
  s.SetLayerVisible(b, false);
  s.Compose();
  EXPECT_EQ(s.PixelAt(85, 10), kBlue);
  s.RemoveLayer(a);
  s.Compose();
  EXPECT_EQ(s.PixelAt(85, 10), kGrey);
  // A resized layer keeps what still fits.
  s.ResizeLayer(b, 10, 60);
  EXPECT_EQ(s.LayerBounds(b), (IRect{80, 0, 90, 60}));
  EXPECT_EQ(s.AddLayer(0, 10), 0);
}

TEST(ScreenTest, HeadlessEventsAndCursors) {
  HeadlessBackend display;
  ASSERT_TRUE(display.Open(50, 40, "test", nullptr));
  InputEvent e;
  EXPECT_FALSE(display.WaitEvent(e, 0));
  InputEvent click;
  click.kind = InputEvent::kMouseDown;
  click.x = 3;
  click.button = 2;
  display.PushEvent(click);
  InputEvent resize;
  resize.kind = InputEvent::kResize;
  resize.x = 80;
  resize.y = 60;
  display.PushEvent(resize);
  ASSERT_TRUE(display.WaitEvent(e, 0));
  EXPECT_EQ(e.kind, InputEvent::kMouseDown);
  EXPECT_EQ(e.button, 2);
  ASSERT_TRUE(display.WaitEvent(e, 0));
  EXPECT_EQ(display.GetScreen().Width(), 80);  // the screen follows the window
  CursorImage arrow;
  std::string error;
  ASSERT_TRUE(LoadCursor("arrow", arrow, &error)) << error;
  EXPECT_EQ(arrow.hotX, 1);
  EXPECT_EQ(arrow.hotY, 1);
  EXPECT_EQ(arrow.argb[0] >> 24, 255u);  // the tip is drawn
  EXPECT_FALSE(LoadCursor("../arrow", arrow));
  EXPECT_FALSE(LoadCursor("no-such-cursor", arrow));
  display.SetCursor(&arrow);
  ASSERT_NE(display.Cursor(), nullptr);
  EXPECT_EQ(display.Cursor()->width, arrow.width);
}

TEST(ScreenTest, KeysAndModifiersInMacTerms) {
  struct {
    SDL_Scancode sdl;
    uint16_t mac;
  } keys[] = {{SDL_SCANCODE_A, 0x00},    {SDL_SCANCODE_RETURN, 0x24}, {SDL_SCANCODE_ESCAPE, 0x35},
              {SDL_SCANCODE_LEFT, 0x7B}, {SDL_SCANCODE_DELETE, 0x75}, {SDL_SCANCODE_BACKSPACE, 0x33},
              {SDL_SCANCODE_F12, 0x6F},  {SDL_SCANCODE_KP_0, 0x52},   {SDL_SCANCODE_LCTRL, 0x37}};
  for (auto k : keys) EXPECT_EQ(MacKeyCode(k.sdl), k.mac) << SDL_GetScancodeName(k.sdl);
  EXPECT_EQ(MacKeyCode(SDL_SCANCODE_UNKNOWN), 0xFFFF);
  EXPECT_EQ(MacModifiers(KMOD_LCTRL), kCmdKey);
  EXPECT_EQ(MacModifiers(KMOD_RALT), kOptionKey);
  EXPECT_EQ(MacModifiers(KMOD_LGUI), kControlKey);
  EXPECT_EQ(MacModifiers(KMOD_LSHIFT | KMOD_CTRL), kCmdKey | kShiftKey);
}

TEST(ScreenTest, ADragOutlineInvertsItsFrameInTheDragPatternAndGoesAwayExactly) {
  Screen s(60, 40);
  LayerId a = s.AddLayer(30, 20);
  Paint(s, a, kRed);
  s.MoveLayer(a, 10, 10);
  s.SetLayerVisible(a, true);
  s.Compose();
  std::vector<uint32_t> before;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) before.push_back(s.PixelAt(x, y));
  auto was = [&](int x, int y) { return before[size_t(y) * 60 + size_t(x)]; };

  // A frame two pixels wide, half over the layer and half over the desktop.
  const IRect frame{20, 5, 50, 35};
  s.SetDragOutline(frame, 2);
  s.Compose();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      bool inFrame = x >= frame.left && x < frame.right && y >= frame.top && y < frame.bottom;
      bool inInner = x >= frame.left + 2 && x < frame.right - 2 && y >= frame.top + 2 && y < frame.bottom - 2;
      bool inverted = inFrame && !inInner && ((x + y) & 1) == 0;
      ASSERT_EQ(s.PixelAt(x, y), inverted ? was(x, y) ^ 0x00FFFFFFu : was(x, y)) << x << "," << y;
    }
  s.SetDragOutline(IRect{}, 2);
  s.Compose();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(s.PixelAt(x, y), was(x, y)) << x << "," << y;
  EXPECT_TRUE(s.Overlay().IsEmpty());
}

TEST(ScreenTest, ChoosingTheDisplay) {
  std::string chosen, error;
  auto headless = OpenDisplay("headless", 30, 20, "t", &chosen, &error);
  ASSERT_NE(headless, nullptr);
  EXPECT_EQ(chosen, "headless");
  EXPECT_EQ(OpenDisplay("nonsense", 30, 20, "t", &chosen, &error), nullptr);
  EXPECT_NE(error.find("nonsense"), std::string::npos);
}

}  // namespace
}  // namespace vx::display
