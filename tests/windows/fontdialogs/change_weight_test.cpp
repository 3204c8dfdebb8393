// Change Weight: the scale back to the font's heights (a capital of a
// 700-unit cap height made 40 units heavier keeps its 700 units, x-height
// glyphs keep theirs), the bounding-box mode, the refusals, and the dialog
// run from the font window's command on the program's main frame, with a
// screenshot (written when VX_DIALOG_SHOTS names a folder).
#include "windows/fontdialogs/change_weight.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_events.h"
#include "support/font_window_frame.h"
#include "support/native_test_fonts.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontwindow/chart_questions.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace fs = std::filesystem;

namespace {

// A font of 1000 units with the given cap and x heights.
std::unique_ptr<FONT> HeightsFont(int cap, int x) {
  auto font = std::make_unique<FONT>(1);
  font->info.upm = 1000;
  font->masters.masters[0].cap_height = cap;
  font->masters.masters[0].x_height = x;
  return font;
}

// A box glyph (outer contour clockwise as fonts draw them).
std::unique_ptr<GLYPH> Box(const char* name, int x0, int y0, int x1, int y1) {
  auto g = std::make_unique<GLYPH>(1);
  g->SetName(name, false);
  nativetest::AddNode(*g, 0x11, {x0, y0});
  nativetest::AddNode(*g, 0x01, {x0, y1});
  nativetest::AddNode(*g, 0x01, {x1, y1});
  nativetest::AddNode(*g, 0x01, {x1, y0});
  g->SetAdvance(0, x1 + x0);
  return g;
}

__RECT<short> BoxOf(const GLYPH* g) {
  __RECT<short> r;
  g->GetBoundingBox(0, &r);
  return r;
}

TEST(ChangeWeight, CapitalsAndLowercaseKeepTheFontsHeights) {
  struct Case {
    const char* name;
    int cap, x;     // the font's heights
    int top;        // the glyph's height
    double factor;  // the expected scale after the offset
  };
  const Case cases[] = {
      {"H", 700, 500, 700, 700.0 / 740.0},
      {"n", 700, 500, 500, 500.0 / 540.0},
      {"H.sc", 700, 500, 500, 500.0 / 540.0},
      // A cap height far from 0.7 em counts as 700.
      {"H", 400, 500, 700, 700.0 / 740.0},
  };
  for (const Case& c : cases) {
    auto font = HeightsFont(c.cap, c.x);
    auto source = Box(c.name, 100, 0, 500, c.top);
    if (c.name[0] == 'n') source->AddUnicode('n');
    std::unique_ptr<GLYPH> heavy(ChangeWeight(source.get(), font.get(), 40, 1, 1, 1, 1, 0));
    ASSERT_NE(heavy, nullptr) << c.name;
    const __RECT<short> r = BoxOf(heavy.get());
    // Offset 20 units each side, moved up 20, scaled about the bottom centre.
    EXPECT_NEAR(r.top, 0, 1) << c.name;
    EXPECT_NEAR(r.bottom, (c.top + 40) * c.factor, 1.5) << c.name;
    EXPECT_NEAR(r.right - r.left, 440 * c.factor, 1.5) << c.name;
    EXPECT_NEAR((r.left + r.right) / 2.0, 300, 1) << c.name;
  }
}

TEST(ChangeWeight, TheBoxModeKeepsTheBoxAndRefusalsGiveNothing) {
  auto font = HeightsFont(700, 500);
  auto source = Box("H", 100, 0, 500, 700);
  std::unique_ptr<GLYPH> heavy(ChangeWeight(source.get(), font.get(), 40, 1, 1, 1, 0, 0));
  ASSERT_NE(heavy, nullptr);
  const __RECT<short> r = BoxOf(heavy.get());
  EXPECT_NEAR(r.left, 100, 1);
  EXPECT_NEAR(r.right, 500, 1);
  EXPECT_NEAR(r.top, 20, 1);  // the box, moved up by half the amount
  EXPECT_NEAR(r.bottom, 720, 1);
  // Horizontal only: heights untouched, nothing moved up.
  std::unique_ptr<GLYPH> wide(ChangeWeight(source.get(), font.get(), 40, 1, 1, 0, 1, 0));
  ASSERT_NE(wide, nullptr);
  EXPECT_NEAR(BoxOf(wide.get()).bottom - BoxOf(wide.get()).top, 740, 1);

  EXPECT_EQ(ChangeWeight(source.get(), font.get(), 0, 1, 1, 1, 1, 0), nullptr);
  EXPECT_EQ(ChangeWeight(nullptr, font.get(), 40, 1, 1, 1, 1, 0), nullptr);
  GLYPH dot(1);
  nativetest::AddNode(dot, 0x11, {10, 10});
  EXPECT_EQ(ChangeWeight(&dot, font.get(), 40, 1, 1, 1, 1, 0), nullptr);
}

class ChangeWeightCommand : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    RegisterFontDialogs();
    FontWindowFrameTest::SetUp();
  }
};

TEST_F(ChangeWeightCommand, TheDialogsSettingsChangeTheSelectedGlyphs) {
  auto* font = new FONT(1);
  font->info.upm = 1000;
  font->masters.masters[0].cap_height = 700;
  font->masters.masters[0].x_height = 500;
  auto h1 = Box("H", 100, 0, 500, 700);
  nativetest::AddNode(*h1, 0x11, {200, 100});
  nativetest::AddNode(*h1, 0x01, {400, 100});
  nativetest::AddNode(*h1, 0x01, {400, 600});
  nativetest::AddNode(*h1, 0x01, {200, 600});
  const int g = font->AddGlyph(h1.release(), 0);
  FCHART* w = ShowFont(font, "w.kzd");
  ASSERT_NE(w, nullptr);
  const int32_t cell = font->CellToGlyphIndexReverse(g);
  w->chart->SetCurrentCell(cell);
  w->chart->SetSelected(cell, true);
  ResetFontDialogsState();
  AnswerNextDialog("change_weight.png");
  w->SendMessage(kMsgCommand | 34058, 0, 0);
  h.Run();
  EXPECT_TRUE(step_.ran);
  const __RECT<short> r = BoxOf(font->GetGlyph(g));
  EXPECT_NEAR(r.bottom - r.top, 700, 1.5);
  EXPECT_NEAR(r.right - r.left, 440 * 700.0 / 740.0, 1.5);
  EXPECT_TRUE(font->modified);
}

}  // namespace
