#include "platform/display/screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/backend.h"
#include "platform/display/x_resources.h"
#include "platform/qd/font_engine.h"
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

// After a resize the screen is the background until composed; a layer over
// the whole screen leaves no background showing, and where it moves away
// the background comes back.
TEST(ScreenTest, AResizedScreenIsComposedWholeFromTheBackgroundAndItsLayers) {
  Screen s(40, 30);
  s.Resize(60, 50);
  EXPECT_EQ(s.PixelAt(59, 49), kGrey);
  LayerId all = s.AddLayer(60, 50);
  Paint(s, all, kBlue);
  s.SetLayerVisible(all, true);
  std::vector<IRect> changed = s.Compose();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(changed[0] == (IRect{0, 0, 60, 50}));
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {59, 0}, {0, 49}, {59, 49}, {30, 25}})
    EXPECT_EQ(s.PixelAt(x, y), kBlue) << x << "," << y;
  s.MoveLayer(all, 10, 0);
  s.Compose();
  EXPECT_EQ(s.PixelAt(5, 5), kGrey);
  EXPECT_EQ(s.PixelAt(15, 5), kBlue);
  s.Resize(20, 20);
  EXPECT_EQ(s.PixelAt(5, 5), kGrey);
  s.Compose();
  EXPECT_EQ(s.PixelAt(5, 5), kGrey);
  EXPECT_EQ(s.PixelAt(15, 5), kBlue);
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

TEST(ScreenScale, TheDesktopsHintsGiveAWholeScale) {
  struct Case {
    ScaleHints hints;
    int32_t scale;
  } cases[] = {
      {{}, 1},
      {{"", "192", "", "", 0}, 2},
      {{"", "96", "2", "", 0}, 1},  // Xft.dpi comes before GDK_SCALE
      {{"", "120", "", "", 0}, 1},  // 1.25 rounds to 1
      {{"", "144", "", "", 0}, 2},  // 1.5 rounds up
      {{"", "", "2", "3", 0}, 2},   // GDK_SCALE before QT_SCALE_FACTOR
      {{"", "", "", "1.75", 0}, 2},
      {{"", "", "", "", 210}, 2},          // the display's own DPI comes last
      {{"3", "192", "2", "", 0}, 3},       // VELTRAX_SCALE over all
      {{"1", "192", "", "", 0}, 1},        // also to ask for 1x on a dense screen
      {{"abc", "x192", "-2", "2", 0}, 2},  // what does not read as a number is passed over
      {{"", "960", "", "", 0}, 4},         // held to 4
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseScale(c.hints), c.scale)
        << c.hints.veltraxScale << "|" << c.hints.xftDpi << "|" << c.hints.gdkScale << "|" << c.hints.qtScaleFactor;
  const std::string resources = "Xft.antialias:\t1\n*dpi:\t110\nXft.dpi :  192 \nXft.dpix:\t96\n";
  EXPECT_EQ(XResourceValue(resources, "Xft.dpi"), "192");
  EXPECT_EQ(XResourceValue(resources, "Xft.antialias"), "1");
  EXPECT_EQ(XResourceValue(resources, "Xft.hinting"), "");
  EXPECT_EQ(XResourceValue("", "Xft.dpi"), "");
}

// At scale 2 every point is 2 by 2 pixels: layers draw through their
// ports at that scale, and places, marks and the overlay are in points.
TEST(ScreenTest, AScaledScreenComposesLayersAtItsPixels) {
  Screen s(60, 40, 2);
  EXPECT_EQ(s.PixelWidth(), 120);
  EXPECT_EQ(s.PixelHeight(), 80);
  LayerId a = s.AddLayer(20, 10);
  GWorldPtr port = s.LayerPort(a);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(GetPortScale(port), 2);
  Rect bounds;
  GetPortBounds(port, &bounds);
  EXPECT_EQ(bounds.right, 20);
  Paint(s, a, kRed);
  {
    // A one-point frame: two pixels wide on the screen.
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(port, nullptr);
    RGBColor blue{0, 0, 0xFFFF};
    RGBForeColor(&blue);
    Rect frame{0, 0, 10, 20};
    FrameRect(&frame);
    SetGWorld(saved, device);
  }
  s.MoveLayer(a, 10, 5);
  s.SetLayerVisible(a, true);
  std::vector<IRect> changed = s.Compose();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], (IRect{0, 0, 120, 80}));  // the first compose is the whole screen
  EXPECT_EQ(s.PixelAt(19, 9), kGrey);
  EXPECT_EQ(s.PixelAt(20, 10), kBlue);
  EXPECT_EQ(s.PixelAt(21, 11), kBlue);
  EXPECT_EQ(s.PixelAt(22, 12), kRed);
  EXPECT_EQ(s.PixelAt(59, 29), kBlue);
  EXPECT_EQ(s.PixelAt(60, 30), kGrey);
  EXPECT_EQ(s.LayerAt(10, 5), a);
  // A mark in points composes the pixels under it.
  Paint(s, a, kWhite);
  s.InvalidateLayer(a, IRect{1, 1, 2, 2});
  changed = s.Compose();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], (IRect{22, 12, 24, 14}));
  EXPECT_EQ(s.PixelAt(23, 13), kWhite);
  EXPECT_EQ(s.PixelAt(24, 14), kRed);
  // The overlay covers whole points.
  s.SetDragOutline(IRect{0, 0, 4, 4}, 1);
  s.Compose();
  EXPECT_EQ(s.PixelAt(0, 0), kGrey ^ 0x00FFFFFFu);
  EXPECT_EQ(s.PixelAt(1, 0), kGrey);
  EXPECT_EQ(s.PixelAt(6, 0), kGrey ^ 0x00FFFFFFu);
  EXPECT_EQ(s.PixelAt(6, 2), kGrey ^ 0x00FFFFFFu);
  EXPECT_EQ(s.PixelAt(3, 3), kGrey);  // inside the frame
  // A resized layer keeps its pixels; new ones are white.
  s.SetDragOutline(IRect{}, 0);
  Paint(s, a, kRed);
  s.ResizeLayer(a, 30, 10);
  EXPECT_EQ(s.LayerBounds(a), (IRect{10, 5, 40, 15}));
  s.Compose();
  EXPECT_EQ(s.PixelAt(59, 29), kRed);
  EXPECT_EQ(s.PixelAt(60, 29), kWhite);
  EXPECT_EQ(s.PixelAt(79, 29), kWhite);
  EXPECT_EQ(s.PixelAt(80, 29), kGrey);
}

// The memory screen shows only what changed: presenting a still screen
// shows nothing and is not counted.
TEST(ScreenTest, PresentingAStillScreenShowsNothing) {
  HeadlessBackend display;
  display.RequestScale(2);
  ASSERT_TRUE(display.Open(30, 20, "test", nullptr));
  EXPECT_EQ(display.ScaleFactor(), 2);
  Screen& s = display.GetScreen();
  LayerId a = s.AddLayer(10, 10);
  Paint(s, a, kRed);
  s.SetLayerVisible(a, true);
  display.Present();
  EXPECT_EQ(display.PresentCount(), 1);
  EXPECT_EQ(display.PresentedAt(19, 19), kRed);
  EXPECT_EQ(display.PresentedAt(20, 20), kGrey);
  for (int i = 0; i < 10; ++i) display.Present();
  EXPECT_EQ(display.PresentCount(), 1);
  s.InvalidateLayer(a, IRect{0, 0, 1, 1});
  display.Present();
  EXPECT_EQ(display.PresentCount(), 2);
  // A resize below the minimum comes out at it.
  display.SetMinimumSize(40, 25);
  InputEvent resize;
  resize.kind = InputEvent::kResize;
  resize.x = 10;
  resize.y = 100;
  display.PushEvent(resize);
  InputEvent e;
  ASSERT_TRUE(display.WaitEvent(e, 0));
  EXPECT_EQ(e.x, 40);
  EXPECT_EQ(s.Width(), 40);
  EXPECT_EQ(s.Height(), 100);
  EXPECT_EQ(s.PixelWidth(), 80);
}

// Text on a screen of scale 2 is FreeType's rendering at twice the pixel
// size, not the 1x rendering enlarged: its ink is that of the doubled size,
// and its pixels do not come in uniform 2 by 2 blocks.
TEST(ScreenTest, TextAtScaleTwoIsRenderedAtTheDoubledSize) {
  ASSERT_TRUE(InitQuickDrawFonts());
  const std::string text = "Hamburgefonstiv";
  auto draw = [&](int32_t scale, std::vector<uint8_t>* darkness, int32_t* width) {
    Screen s(160, 30, scale);
    LayerId a = s.AddLayer(160, 30);
    Paint(s, a, kWhite);
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(s.LayerPort(a), nullptr);
    ForeColor(33);
    TextSize(12);
    MoveTo(4, 20);
    DrawText(text.data(), 0, int16_t(text.size()));
    SetGWorld(saved, device);
    s.SetLayerVisible(a, true);
    s.Compose();
    *width = s.PixelWidth();
    for (int y = 0; y < s.PixelHeight(); ++y)
      for (int x = 0; x < s.PixelWidth(); ++x) darkness->push_back(uint8_t(255 - (s.PixelAt(x, y) & 0xFF)));
  };
  // FreeType's own ink for the text at a pixel size (the glyphs do not
  // overlap, and each is placed on a whole pixel).
  auto freetypeInk = [&](int32_t ppem) {
    qd_fonts::FaceEntry& face = qd_fonts::FaceFor(0, normal);
    face.SetPixelSize(ppem);
    int64_t ink = 0;
    for (char c : text)
      for (uint8_t v : face.Glyph(face.GlyphIndex(char32_t(c))).coverage) ink += v;
    return ink;
  };
  std::vector<uint8_t> one, two;
  int32_t w1 = 0, w2 = 0;
  draw(1, &one, &w1);
  draw(2, &two, &w2);
  auto sum = [](const std::vector<uint8_t>& v) {
    int64_t total = 0;
    for (uint8_t d : v) total += d;
    return total;
  };
  // Blending rounds each pixel by at most one step.
  EXPECT_NEAR(double(sum(one)), double(freetypeInk(12)), double(one.size()) * 0.01 + 50);
  EXPECT_NEAR(double(sum(two)), double(freetypeInk(24)), double(two.size()) * 0.01 + 50);
  int inked = 0, uneven = 0;
  for (size_t y = 0; y + 1 < two.size() / size_t(w2); y += 2)
    for (int32_t x = 0; x + 1 < w2; x += 2) {
      const uint8_t a = two[y * w2 + x], b = two[y * w2 + x + 1], c = two[(y + 1) * w2 + x],
                    d = two[(y + 1) * w2 + x + 1];
      if (a + b + c + d == 0) continue;
      ++inked;
      uneven += !(a == b && b == c && c == d);
    }
  EXPECT_GT(inked, 100);
  EXPECT_GT(uneven, inked / 3);
}

}  // namespace
}  // namespace vx::display
