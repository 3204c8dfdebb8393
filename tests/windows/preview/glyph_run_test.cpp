// Glyph runs, waterfalls and text samples of a small rectangle font: the
// layout their run items report (wrapping, skipped and mark glyphs,
// automatic vertical layout) and the ink they draw into a real canvas.
#include "windows/preview/glyph_run.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/view_map.h"
#include "graphics/afxdc.h"
#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "graphics/stock_objects.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/ot_glyph_data.h"
#include "render/glyph_fill.h"
#include "support/qd_canvas.h"
#include "support/rect_glyph.h"
#include "test_paths.h"

namespace {

class GlyphRunTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    stock_ = new CStockObjects();
    SetStockObjects(stock_);
    // A (0), B (1), a mark (2) with class 3, H 750 units high (3).
    Fill(font_, {RectGlyph("A", 0, 0, 400, 700, 500), RectGlyph("B", 50, 0, 550, 700, 600),
                 RectGlyph("acutecomb", -200, 600, -100, 700, 300), RectGlyph("H", 0, 0, 600, 750, 700)});
    font_.GetGlyph(0)->AddUnicode('A');
    font_.GetGlyph(1)->AddUnicode('B');
    font_.GetGlyph(3)->AddUnicode('H');
    font_.GetGlyph(2)->GetOTData()->glyphClass = 3;
    font_.masters.masters[0].ascender = 800;
    font_.masters.masters[0].descender = -200;
    font_.masters.masters[0].cap_height = 700;
    font_.ttInfo.head_units_per_em = 2000;
    font_.ttInfo.hhea_line_gap = 180;  // 90 units of the 1000-unit em
    view_.originX = 10, view_.originY = 80;
    view_.scaleX = 0.1, view_.scaleY = -0.1;
  }
  void TearDown() override {
    SetStockObjects(nullptr);
    delete stock_;
    FontTest::TearDown();
  }
  std::vector<PREVIEWRUNITEM> Layout(std::vector<int> glyphs, uint32_t flags,
                                     LONGRECT rect = LONGRECT(0, 0, 200, 100)) {
    std::vector<PREVIEWGLYPHSLOT> slots(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) slots[i].glyph = glyphs[i];
    std::vector<PREVIEWRUNITEM> items(glyphs.size());
    DRAWPARAMS p(0, nullptr, 0x100, &view_);
    PREVIEWSTYLE style;
    style.flags = flags | kRunLayoutOnly;
    advance_ = DrawGlyphRun(&p, nullptr, rect, slots.data(), int(slots.size()), &font_, items.data(), style);
    return items;
  }
  FONT font_;
  VIEWMAP view_;
  CStockObjects* stock_ = nullptr;
  int32_t advance_ = 0;
};

TEST_F(GlyphRunTest, LayoutOfALineWithMarksMissingGlyphsAndSkips) {
  auto items = Layout({0, 1, 2, 99, 0}, 0);
  EXPECT_EQ(advance_, 500 + 600 + 300 + 0 + 500);
  const int lefts[] = {10, 60, 120, 150, 150};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(items[size_t(i)].left, lefts[i]) << i;
  EXPECT_EQ(items[0].right, 60);
  EXPECT_EQ(items[1].leftSidebearing, 50);
  EXPECT_EQ(items[1].rightSidebearing, 50);
  EXPECT_EQ(items[3].leftSidebearing, kNoSidebearing);  // no glyph
  EXPECT_EQ(items[0].lineTop, 0);
  EXPECT_EQ(items[0].lineBottom, 100);
  EXPECT_EQ(items[0].box.left, 10);
  EXPECT_EQ(items[0].box.right, 50);
  EXPECT_EQ(items[0].box.top, 10);
  // Marks take no room with 0x20.
  items = Layout({0, 2, 1}, kRunMarksNoAdvance);
  EXPECT_EQ(items[2].left, 60);
  // Right to left: the pen moves before the glyph.
  view_.originX = 190;
  items = Layout({0, 1}, kRunRightToLeft);
  EXPECT_EQ(items[0].left, 140);
  EXPECT_EQ(items[1].left, 80);
}

TEST_F(GlyphRunTest, WrapsAfterBreaksAndAtTheEdge) {
  // Lines are ascender - descender + line gap = 1090 units apart.
  auto items = Layout({-2, -2, -2}, kRunWrap);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[size_t(i)].line, i);
    EXPECT_EQ(items[size_t(i)].baseline, 80 + 109 * i);
  }
  // At the edge: 200 pixels hold A B A (160), the next B (60 more) wraps.
  items = Layout({0, 1, 0, 1, 0}, kRunWrap | kRunWrapAtEdge);
  const int lines[] = {0, 0, 0, 1, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(items[size_t(i)].line, lines[i]) << i;
  EXPECT_EQ(items[3].left, 10);
  // Without 0x400 the line runs on; a break glyph never wraps at the edge.
  items = Layout({0, 1, 0, 1, -2, 0}, kRunWrap);
  EXPECT_EQ(items[3].line, 0);
  EXPECT_EQ(items[4].line, 0);
  EXPECT_EQ(items[5].line, 1);
}

TEST_F(GlyphRunTest, AutomaticVerticalOnlyWhenMoreThanTwiceAsTall) {
  auto items = Layout({0, 1}, kRunAutoVertical, LONGRECT(0, 0, 50, 101));
  EXPECT_EQ(items[0].left, items[1].left);  // stacked
  EXPECT_GT(items[1].baseline, items[0].baseline);
  items = Layout({0, 1}, kRunAutoVertical, LONGRECT(0, 0, 50, 100));
  EXPECT_EQ(items[1].left, 60);
}

void SavePng(const Canvas& canvas, int width, int height, const std::string& path) {
  CPixMap pm(Rect{0, 0, int16_t(height), int16_t(width)}, 32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = canvas.At(x, y);
      const COLORWORD w = RGB(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
      pm.WriteColors(x, y, 1, &w);
    }
  EXPECT_TRUE(WritePixMapPNG(pm, path));
}

// Columns that hold ink (not white) and the height of the ink in each run of them.
std::vector<int> InkHeights(const Canvas& canvas, int width, int height) {
  std::vector<int> heights;
  int run = 0;
  for (int x = 0; x < width; ++x) {
    int top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
      if ((canvas.At(x, y) & 0xFFFFFF) != 0xFFFFFF) top = std::min(top, y), bottom = std::max(bottom, y);
    if (bottom >= 0) {
      run = std::max(run, bottom - top + 1);
    } else if (run) {
      heights.push_back(run);
      run = 0;
    }
  }
  return heights;
}

TEST_F(GlyphRunTest, WaterfallOfFiveToSevenPoints) {
  constexpr int kW = 120, kH = 40;
  Canvas canvas(32, kW, kH, kNativeEndianPixMap);
  canvas.Fill(0xFFFFFF);
  SetDirectDrawing(true);
  const uint8_t sizes[] = {5, 6, 7};
  view_.originX = 10, view_.originY = 30;
  int32_t end = 0;
  {
    AFXDC dc(0);
    dc.BeginPaint();
    DRAWPARAMS p(0, nullptr, 0x100, &view_);
    end = DrawGlyphWaterfall(&p, &dc, LONGRECT(0, 0, kW, kH), &font_, 3, sizes, 3, 0);
    dc.EndPaint();
  }
  SetDirectDrawing(false);
  // 750 units at 5, 6 and 7 points of 96 dpi in a 1000-unit em: 5, 6, 7 pixels.
  EXPECT_EQ(InkHeights(canvas, kW, kH), (std::vector<int>{5, 6, 7}));
  // Advances 700 units: 4.67, 5.6, 6.53 pixels rounded.
  EXPECT_EQ(end, 10 + 5 + 6 + 7);
  SavePng(canvas, kW, kH, std::string(VX_BINARY_DIR) + "/preview_waterfall.png");
  DRAWPARAMS p(0, nullptr, 0x100, &view_);
  EXPECT_EQ(DrawGlyphWaterfall(&p, nullptr, LONGRECT(0, 0, kW, kH), &font_, 3, sizes, 0, 0), 0);
  EXPECT_EQ(DrawGlyphWaterfall(&p, nullptr, LONGRECT(0, 0, kW, kH), &font_, 42, sizes, 3, 0), 0);
}

TEST_F(GlyphRunTest, TextSampleDrawsKernedGlyphsInInk) {
  AddKern(font_.GetGlyph(0), 1, -100);
  std::vector<PREVIEWRUNITEM> items(4);
  DRAWPARAMS p(0, nullptr, 0x100, &view_);
  EXPECT_EQ(DrawTextSample(&p, nullptr, "AB/B x", LONGRECT(0, 0, 200, 100), &font_, items.data(), true, -1, true, 0),
            3);                  // x has no glyph: the parser drops it
  EXPECT_EQ(items[1].left, 50);  // 500 - 100 kerning
  EXPECT_EQ(DrawTextSample(&p, nullptr, "AB", LONGRECT(0, 0, 200, 100), &font_, items.data(), false, -1, true, 0), 2);
  EXPECT_EQ(items[1].left, 60);

  constexpr int kW = 100, kH = 100;
  Canvas canvas(32, kW, kH, kNativeEndianPixMap);
  canvas.Fill(0xFFFFFF);
  SetDirectDrawing(true);
  {
    AFXDC dc(0);
    dc.BeginPaint();
    DrawTextSample(&p, &dc, "AB", LONGRECT(0, 0, kW, kH), &font_, nullptr, false, 1, false, RGB(0, 0, 0));
    dc.EndPaint();
  }
  SetDirectDrawing(false);
  EXPECT_EQ(canvas.At(30, 50) & 0xFFFFFF, 0u);         // inside A
  EXPECT_EQ(canvas.At(80, 50) & 0xFFFFFF, 0xFFFFFFu);  // B is the skipped index
}

}  // namespace

namespace {

TEST_F(GlyphRunTest, AnchoredRunStacksMarksOnTheBaseAnchor) {
  // Base A with "top" at (200, 700); the mark with "_top" at (-150, 650)
  // lands 350 units right and 50 up; B has no such anchor and stays put.
  font_.GetGlyph(0)->GetOTData()->AddAnchor("top1");
  font_.GetGlyph(0)->GetOTData()->anchors.data[0].positions[0][0] = 200;
  font_.GetGlyph(0)->GetOTData()->anchors.data[0].positions[0][1] = 700;
  OTANCHOR* mark = font_.GetGlyph(2)->GetOTData()->AddAnchor("_top");
  mark->positions[0][0] = -150;
  mark->positions[0][1] = 650;
  PREVIEWGLYPHSLOT slots[2];
  slots[0].glyph = 2;
  slots[1].glyph = 1;
  PREVIEWRUNITEM items[2];
  DRAWPARAMS p(0, nullptr, 0x100, &view_);
  EXPECT_EQ(DrawAnchoredRun(&p, nullptr, LONGRECT(0, 0, 200, 100), slots, 2, &font_, 0, 0, kRunLayoutOnly, items), 0);
  EXPECT_EQ(items[0].left, 10 + 35);
  EXPECT_EQ(items[0].baseline, 80 - 5);
  EXPECT_EQ(items[1].left, 10);
  EXPECT_EQ(items[1].baseline, 80);
  // A base without anchors draws nothing and lays out nothing.
  items[0].left = -1;
  EXPECT_EQ(DrawAnchoredRun(&p, nullptr, LONGRECT(0, 0, 200, 100), slots, 2, &font_, 1, 0, kRunLayoutOnly, items), 0);
  EXPECT_EQ(items[0].left, -1);
}

}  // namespace
