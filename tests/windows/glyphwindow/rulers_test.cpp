// The glyph window's rulers: tick and label spacing over the scales, the
// advance band and tick colours on the screen, guides and hints made by
// presses (Command: a hint 21 wide; Shift: a guide of the font) and handed
// to the canvas's tool, and the pressed mark, which a drag's release
// clears so that the rulers' menu opens again.
#include "windows/glyphwindow/rulers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/window_messages.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/app_harness.h"
#include "support/glyph_window_frame.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "tools/view_tools.h"
#include "windows/fontwindow/fchart.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/tool.h"

namespace {

TEST(RulerSpacingTest, LabelsAndTicksFollowTheScale) {
  struct Case {
    double scale;  // pixels a unit
    bool vertical;
    int32_t label, step;
  } cases[] = {
      {4.0, false, 1, 1},    // d = 400: every tick of 10 units labelled
      {1.0, false, 10, 1},   // d = 100: labels every 100 units, ticks every 10
      {2.0, false, 5, 1},    // d = 200: labels every 50 units
      {0.25, false, 10, 2},  // d = 25: ticks every 20 units
      {0.2, false, 30, 3},   // d = 20: 23 pixels span 115 units, labels every 300 units, ticks every 30
      {0.05, false, 60, 6},  // d = 5: 460 units in 23 pixels, labels every 600 units (30 pixels)
      {1.0, true, 10, 1},
      {0.16, true, 20, 2},  // d = 16 down: 100 units in 16 pixels, labels every 200 units (32 pixels)
  };
  for (const Case& c : cases) {
    VIEWMAP v;
    v.scaleX = c.scale;
    v.scaleY = -c.scale;
    v.originX = 30;
    v.originY = 500;
    const RulerSpacing s = ComputeRulerSpacing(v, c.vertical);
    EXPECT_EQ(s.label, c.label) << c.scale << (c.vertical ? " down" : " across");
    EXPECT_EQ(s.step, c.step) << c.scale << (c.vertical ? " down" : " across");
  }
}

// A tool a ruler hands its new guide or hint to: it records what it got.
struct HandedTool : TOOL {
  HandedTool(CEditWnd* canvas, TOOL* parent, int32_t index, uint32_t inFont)
      : TOOL(canvas, parent), index(index), inFont(inFont) {}
  int32_t index;
  uint32_t inFont;
};
ToolMakerKind gMadeKind = ToolMakerKind::kCount;
template <ToolMakerKind K>
TOOL* MakeHanded(CEditWnd* canvas, TOOL* parent, int32_t flags, uint32_t point) {
  gMadeKind = K;
  return new HandedTool(canvas, parent, flags, point);
}

class RulersTest : public GlyphWindowTestWith<FMAIN> {
 protected:
  // DejaVu Sans's glyph `name` at 1:1.
  FGEDIT* Open(const char* name) {
    FGEDIT* window = OpenDejaVuGlyph(name);
    if (window) {
      window->SetZoomLevel(13);
      h.Run();
    }
    return window;
  }
  Point Global(AFXHost* host, int dx, int dy) { return PaneGlobalPoint(host->GetPane(), dx, dy); }
  void Press(AFXHost* host, int dx, int dy, uint32_t modifiers = 0) {
    const Point p = Global(host, dx, dy);
    h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 1, modifiers);
    h.Run();
  }
  void Release(AFXHost* host, int dx, int dy) {
    const Point p = Global(host, dx, dy);
    h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v);
    h.Run();
  }
  // A context click on the ruler, then Down and Return: the menu's first
  // item (Show Rulers) when the menu opens.
  void ChooseFirstMenuItem(AFXHost* ruler) {
    const Point p = Global(ruler, 5, 5);
    h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 2);
    h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 2);
    h.Key(0x7D);
    h.Key(0x24);
    h.Run();
  }
};

TEST_F(RulersTest, TheHorizontalRulerShowsTheAdvanceBandAndBlackTicksInsideIt) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->hRuler, nullptr);
  CEditWnd* canvas = window->canvas;
  ASSERT_TRUE(canvas->HasGlyph());
  // The ruler spans the canvas's columns, right above it.
  Rect ruler, view;
  window->hRuler->GetWindowRect(&ruler);
  canvas->GetWindowRect(&view);
  EXPECT_EQ(ruler.left, view.left);
  EXPECT_EQ(ruler.right, view.right);
  EXPECT_EQ(ruler.bottom, view.top);
  Rect vruler;
  window->vRuler->GetWindowRect(&vruler);
  EXPECT_EQ(vruler.right, view.left);
  EXPECT_EQ(vruler.top, view.top);

  const VIEWMAP& v = canvas->viewMap;
  const int32_t advance = canvas->glyph->metrics[0][0];
  const int32_t x0 = v.ToDeviceX(0), x1 = v.ToDeviceX(advance);
  ASSERT_GT(x1 - x0, 100);
  h.Run();
  // Between two ticks the band is its light colour inside the advance and
  // the ruler's ground outside it.
  const int32_t row = kRulerThickness - 4;
  const int32_t inside = v.ToDeviceX(((advance / 2) / 10) * 10 + 5);
  const Point in = Global(window->hRuler, inside, row);
  EXPECT_EQ(h.PixelAt(in.h, in.v) & 0xFFFFFF, 0xF5F5F0u);
  const Point out = Global(window->hRuler, x1 + (v.ToDeviceX(advance + 10) - x1) / 2 + 12, row);
  if (x1 + 20 < ruler.right - ruler.left) {
    EXPECT_NE(h.PixelAt(out.h, out.v) & 0xFFFFFF, 0xF5F5F0u);
  }
  // A tick inside the band is black, one outside grey.
  const Point tickIn = Global(window->hRuler, v.ToDeviceX(10 * (advance / 20)), kRulerThickness - 2);
  EXPECT_EQ(h.PixelAt(tickIn.h, tickIn.v) & 0xFFFFFF, 0x000000u);
  const Point tickOut = Global(window->hRuler, v.ToDeviceX(-30), kRulerThickness - 2);
  if (v.ToDeviceX(-30) > 0) {
    EXPECT_EQ(h.PixelAt(tickOut.h, tickOut.v) & 0xFFFFFF, 0x808080u);
  }
  const char* keep = std::getenv("VX_KEEP_SCREENSHOT");
  if (keep) h.screen->Screenshot(keep);
}

// The numbers of both rulers are read at 1x: their digits stand at least
// seven pixels high, and whole inside their ruler.
TEST_F(RulersTest, TheRulersNumbersAreLegibleAtOneToOne) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->hRuler && window->vRuler);
  struct Ruler {
    AFXHost* host;
    const char* name;
  } rulers[] = {{window->hRuler, "horizontal"}, {window->vRuler, "vertical"}};
  for (const Ruler& r : rulers) {
    SCOPED_TRACE(r.name);
    Rect frame;
    r.host->GetWindowRect(&frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // The tallest run of dark pixels down one column that ends inside the
    // ruler: the ticks of the horizontal ruler run on to its edge, those
    // of the vertical ruler are one pixel high; what is left is digits.
    int tallest = 0;
    for (int x = 1; x + 1 < width; ++x) {
      int run = 0;
      for (int y = 1; y + 1 < height; ++y) {
        const Point p = Global(r.host, x, y);
        const uint32_t c = h.PixelAt(p.h, p.v) & 0xFFFFFF;
        const bool dark = ((c >> 16) & 0xFF) < 160 && ((c >> 8) & 0xFF) < 160 && (c & 0xFF) < 160;
        if (dark) {
          ++run;
        } else {
          tallest = std::max(tallest, run);
          run = 0;
        }
      }
    }
    EXPECT_GE(tallest, 7);
  }
}

TEST_F(RulersTest, PressesMakeGuidesAndHintsAtTheCanvasEdgeAndHandThemOver) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  RegisterToolMaker(ToolMakerKind::kHGuideLine, MakeHanded<ToolMakerKind::kHGuideLine>);
  RegisterToolMaker(ToolMakerKind::kVGuideLine, MakeHanded<ToolMakerKind::kVGuideLine>);
  RegisterToolMaker(ToolMakerKind::kHHint, MakeHanded<ToolMakerKind::kHHint>);
  RegisterToolMaker(ToolMakerKind::kVHint, MakeHanded<ToolMakerKind::kVHint>);
  CEditWnd* canvas = window->canvas;
  GLYPH* g = canvas->glyph;
  FONT* font = canvas->font;
  canvas->viewFlags &= ~(kViewHints | kViewGuides);
  canvas->lockFlags |= 0x40;
  const int32_t top = canvas->viewMap.ToFontY(0), left = canvas->viewMap.ToFontX(0);
  auto handed = [&]() { return dynamic_cast<HandedTool*>(canvas->currentTool); };

  // Command, Shift too: a horizontal hint 21 wide just inside the top edge.
  const int32_t hints = g->hints ? g->hints->HintCount(1) : 0;
  Press(window->hRuler, 60, 5, 0x100 | 0x200);
  ASSERT_NE(g->hints, nullptr);
  ASSERT_EQ(g->hints->HintCount(1), hints + 1);
  const SHINT* hint = g->hints->Hint(1, hints);
  EXPECT_EQ(hint->width, 21);
  EXPECT_EQ(hint->position, top - 21);
  EXPECT_TRUE(canvas->viewFlags & kViewHints);
  ASSERT_NE(handed(), nullptr);
  EXPECT_EQ(gMadeKind, ToolMakerKind::kHHint);
  EXPECT_EQ(handed()->index, hints);
  Release(window->hRuler, 60, 40);
  canvas->DestroyTools();
  canvas->SetCurrentTool(new TOOL(canvas, nullptr));

  // A vertical hint starts at the left edge.
  Press(window->vRuler, 5, 60, 0x100);
  ASSERT_EQ(g->hints->HintCount(2), 1);
  EXPECT_EQ(g->hints->Hint(2, 0)->position, left);
  EXPECT_EQ(g->hints->Hint(2, 0)->width, 21);
  EXPECT_EQ(gMadeKind, ToolMakerKind::kVHint);
  Release(window->vRuler, 5, 60);

  // Shift from the vertical ruler: a vertical guide of the font, the lock
  // word left alone; from the horizontal ruler the lock bit goes.
  Press(window->vRuler, 5, 60, 0x200);
  ASSERT_NE(font->guides, nullptr);
  ASSERT_EQ(font->guides->vguides->count, 1);
  EXPECT_EQ(font->guides->vguides->GetAt(0)->position, left);
  EXPECT_TRUE(canvas->viewFlags & kViewGuides);
  EXPECT_TRUE(canvas->lockFlags & 0x40);
  ASSERT_NE(handed(), nullptr);
  EXPECT_EQ(handed()->inFont, 1u);
  Release(window->vRuler, 5, 60);
  Press(window->hRuler, 60, 5, 0x200);
  EXPECT_EQ(font->guides->hguides->count, 1);
  EXPECT_FALSE(canvas->lockFlags & 0x40);
  Release(window->hRuler, 60, 5);

  // No modifier: a guide of the glyph at the top edge.
  Press(window->hRuler, 60, 5);
  ASSERT_NE(g->guides, nullptr);
  ASSERT_EQ(g->guides->hguides->count, 1);
  EXPECT_EQ(g->guides->hguides->GetAt(0)->position, top);
  EXPECT_EQ(gMadeKind, ToolMakerKind::kHGuideLine);
  EXPECT_EQ(handed()->inFont, 0u);
  Release(window->hRuler, 60, 5);
}

TEST_F(RulersTest, ADragsReleaseClearsThePressedMarkAndTheMenuOpensAgain) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  cframe::HRULER* ruler = window->hRuler;
  CEditWnd* canvas = window->canvas;
  // A drag from the ruler into the canvas: marked while the button is down
  // (inverted), clear after the release.
  Press(ruler, 60, 5);
  EXPECT_EQ(ruler->pressed, 1);
  const Point into = PaneGlobalPoint(canvas->GetPane(), 60, 80);
  h.Mouse(vx::display::InputEvent::kMouseMove, into.h, into.v);
  h.Run();
  h.Mouse(vx::display::InputEvent::kMouseUp, into.h, into.v);
  h.Run();
  EXPECT_EQ(ruler->pressed, 0);
  // The menu opens: its first item hides the rulers, and again shows them.
  ASSERT_EQ(window->rulersShown, 1);
  ChooseFirstMenuItem(ruler);
  EXPECT_EQ(window->rulersShown, 0);
  window->ShowRulers(true);
  h.Run();
  ChooseFirstMenuItem(window->vRuler);
  EXPECT_EQ(window->rulersShown, 0);
}

TEST_F(RulersTest, PressesWithoutAGlyphDoNothing) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  frame->SendMessage(kMsgCloseFont, 0, 0);
  h.Run();
  ASSERT_FALSE(window->canvas->HasGlyph());
  Press(window->hRuler, 60, 5, 0x100);
  EXPECT_EQ(window->hRuler->pressed, 0);
  Release(window->hRuler, 60, 5);
}

}  // namespace
