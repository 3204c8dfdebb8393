// The colour dialog, driven headless: typed values, a slider, the original
// colour taken back, Cancel, and a colour swatch's pop-up of colours and
// its way to the dialog.
#include "platform/kit/color_picker.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_window.h"
#include "platform/kit/layout.h"
#include "platform/kit/registrar.h"
#include "platform/kit/swatch_palette.h"
#include "platform/qd/copy_bits.h"
#include "support/pane_points.h"
#include "support/window_harness.h"

namespace {

using vx::display::InputEvent;

constexpr uint16_t kTab = 0x30, kReturn = 0x24, kEscape = 0x35, kDown = 0x7D;

bool Same(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

class ColorPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Open(900, 700));
    InitMenuManager();
    RegisterKitClasses();
    RegisterControlClasses();
    app_ = new LCommander(nullptr);
    dispatcher_ = new LEventDispatcher;
  }
  void TearDown() override {
    delete dispatcher_;
    delete app_;
    ResetMenuManager();
    URegistrar::Reset();
    h_.Close();
  }
  // Where the dialog's panes are when its window stands at `where`.
  std::map<PaneIDT, Point> PanePoints(Point where, std::initializer_list<PaneIDT> ids) {
    std::string error;
    auto* w = dynamic_cast<LWindow*>(CreateFromLayout(kColorDialogLayout, app_, nullptr, &error));
    EXPECT_NE(w, nullptr) << error;
    std::map<PaneIDT, Point> points;
    if (!w) return points;
    MoveWindow(w->GetMacWindow(), where.h, where.v, false);
    for (PaneIDT id : ids) points[id] = PaneGlobalPoint(w->FindPaneByID(id), 2, 5);
    delete w;
    return points;
  }
  void Click(Point p) { h_.Click(p.h, p.v); }

  WindowHarness h_;
  LCommander* app_ = nullptr;
  LEventDispatcher* dispatcher_ = nullptr;
};

TEST_F(ColorPickerTest, TypedValuesSlidersAndTheOriginalMakeTheAnswer) {
  const RGBColor in{0x1234, 0x80FF, 0xFFFF};
  RGBColor out{};
  // Typed values: red 10, green left alone, blue 255 (its top byte already):
  // components whose top byte stays keep their low bits.
  for (char c : std::string("10")) h_.Type(std::string(1, c));
  h_.Key(kTab);
  h_.Key(kTab);
  h_.Type("255");
  h_.Key(kReturn);
  ASSERT_TRUE(RunColorDialog("Text colour", in, &out));
  EXPECT_TRUE(Same(out, RGBColor{10 * 257, 0x80FF, 0xFFFF})) << out.red << " " << out.green << " " << out.blue;

  // A value out of range is not taken.
  h_.Type("300");
  h_.Key(kReturn);
  ASSERT_TRUE(RunColorDialog("", in, &out));
  EXPECT_TRUE(Same(out, in));

  // The red slider's left end, then OK; and again with the original
  // clicked before OK.
  const Point where{100, 150};
  std::map<PaneIDT, Point> at = PanePoints(where, {3, 11});
  Click(at[11]);
  h_.Key(kReturn);
  ASSERT_TRUE(RunColorDialog("", in, &out, where));
  EXPECT_TRUE(Same(out, RGBColor{0, 0x80FF, 0xFFFF}));
  Click(at[11]);
  Click(at[3]);
  h_.Key(kReturn);
  ASSERT_TRUE(RunColorDialog("", in, &out, where));
  EXPECT_TRUE(Same(out, in));

  // Escape cancels whatever was changed.
  h_.Type("0");
  h_.Key(kEscape);
  out = RGBColor{1, 2, 3};
  EXPECT_FALSE(RunColorDialog("", in, &out));
  EXPECT_TRUE(Same(out, in));
}

struct ColorLog : LListener {
  std::vector<RGBColor> heard;
  void ListenToMessage(MessageT message, void* ioParam) override {
    if (message == 7 && ioParam) heard.push_back(*static_cast<RGBColor*>(ioParam));
  }
};

// A click on a swatch drops the palette down below it, and "Other…" (the
// swatch's title), which opens the dialog.
TEST_F(ColorPickerTest, ASwatchPicksFromItsPaletteOrThroughTheDialog) {
  auto* w = new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{60, 60, 300, 400}, "W", app_);
  SPaneInfo info;
  info.superView = w;
  info.paneID = 7;
  info.left = 20;
  info.top = 20;
  info.width = 40;
  info.height = 20;
  auto* swatch = new LColorSwatch(info, 7, 0, 0, 0, "Other colour");
  swatch->SetSwatchColor(RGBColor{0xFFFF, 0, 0});
  ColorLog log;
  swatch->AddListener(&log);
  w->Show();
  h_.Run();
  const Point p = PaneGlobalPoint(swatch, 10, 10);
  const std::vector<SwatchPaletteColor>& palette = ColorSwatchPalette();
  ASSERT_GE(palette.size(), 3u);
  ASSERT_TRUE(Same(palette[1].color, RGBColor{0xFFFF, 0, 0}));
  // Escape in the pop-up, or the current colour again: nothing is heard.
  Click(p);
  h_.Key(kEscape);
  Click(p);
  h_.Key(kReturn);
  h_.Run();
  EXPECT_TRUE(log.heard.empty());
  // The third colour of the palette (the keys start above the first item).
  Click(p);
  for (int i = 0; i < 3; ++i) h_.Key(kDown);
  h_.Key(kReturn);
  h_.Run();
  ASSERT_EQ(log.heard.size(), 1u);
  EXPECT_TRUE(Same(log.heard[0], palette[2].color));
  // "Other…", the last item: cancelled, then red 0, green 128, blue 64.
  auto toOther = [&] {
    Click(p);
    for (size_t i = 0; i <= palette.size(); ++i) h_.Key(kDown);
    h_.Key(kReturn);
  };
  toOther();
  h_.Key(kEscape);
  h_.Run();
  EXPECT_EQ(log.heard.size(), 1u);
  toOther();
  h_.Type("0");
  h_.Key(kTab);
  h_.Type("128");
  h_.Key(kTab);
  h_.Type("64");
  h_.Key(kReturn);
  h_.Run();
  ASSERT_EQ(log.heard.size(), 2u);
  const RGBColor chosen{0, 128 * 257, 64 * 257};
  EXPECT_TRUE(Same(log.heard[1], chosen));
  EXPECT_TRUE(Same(swatch->GetSwatchColor(), chosen));
  EXPECT_EQ(h_.backend.PresentedAt(p.h, p.v), 0xFF008040u);
  delete w;
}

// Each palette colour's picture shows that colour inside its frame.
TEST_F(ColorPickerTest, ThePalettesPicturesShowItsColours) {
  for (const SwatchPaletteColor& c : ColorSwatchPalette()) {
    CIconHandle icon = GetCIcon(c.icon);
    ASSERT_NE(icon, nullptr) << c.name;
    const PixMap& map = icon->iconPMap;
    const int32_t width = map.bounds.right - map.bounds.left, height = map.bounds.bottom - map.bounds.top;
    const uint8_t* middle = icon->pixels.data() + (size_t(height / 2) * size_t(width) + size_t(width / 2)) * 4;
    const uint32_t argb = uint32_t(middle[0]) << 24 | uint32_t(middle[1]) << 16 | uint32_t(middle[2]) << 8 | middle[3];
    EXPECT_EQ(argb, 0xFF000000u | uint32_t(c.color.red >> 8) << 16 | uint32_t(c.color.green >> 8) << 8 |
                        uint32_t(c.color.blue >> 8))
        << c.name;
    DisposeCIcon(icon);
  }
}

}  // namespace
