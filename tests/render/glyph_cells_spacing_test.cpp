// Cell images, glyph rasters and automatic spacing on hand-made glyphs:
// the layouts the font window relies on, the cases where the arithmetic
// must not divide by zero or wrap, and the spacing arithmetic on
// rectangles, triangles and flat contours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/view_map.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/afxdc.h"
#include "graphics/pixmap.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/auto_spacing.h"
#include "render/cell_images.h"
#include "render/glyph_fill.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"
#include "support/qd_canvas.h"

namespace {

// A one-layer glyph of closed polygons (font units) with an advance.
std::unique_ptr<GLYPH> Polygons(std::initializer_list<std::vector<std::pair<int, int>>> contours, int advance) {
  auto g = std::make_unique<GLYPH>(1);
  for (const auto& c : contours) {
    bool first = true;
    for (auto [x, y] : c) {
      NODE n;
      NODE::Init(&n, 1, first ? nMOVE : nLINE);
      n.SetXY(0, 0, 1, x, y);
      g->AppendNode(&n);
      first = false;
    }
  }
  g->metrics[0][0] = int16_t(advance);
  return g;
}

std::unique_ptr<GLYPH> RectGlyph(int x0, int y0, int x1, int y1, int advance) {
  return Polygons({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}, advance);
}

bool Bit(const uint8_t* bits, int rowBytes, int x, int y) { return (bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1; }

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RasterPoolsInit(), 1); }
  void TearDown() override { RasterPoolsDone(); }
  OPTIONS options_;  // the preferences handed to the cell images
  WEIGHTVECTOR one_{1};
};

TEST_F(RenderFixture, CellBitmapsKeepTheirLayoutAndLargeCellsDoNotWrap) {
  for (auto [width, rowBytes] : {std::pair{1, 2}, {16, 2}, {17, 4}, {32, 4}, {33, 6}})
    EXPECT_EQ(CellRowBytes(width), rowBytes);

  // An empty glyph gives a cleared bitmap; one with only a mask gives the mask.
  auto empty = std::make_unique<GLYPH>(1);
  GLYPHREF er(empty.get());
  uint8_t* bits = RasteriseGlyph(&er, PackCellSize(20, 20), nullptr, 0, &one_);
  ASSERT_NE(bits, nullptr);
  for (int i = 0; i < 4 * 20; ++i) EXPECT_EQ(bits[i], 0);
  std::free(bits);
  auto square = RectGlyph(100, 0, 600, 500, 700);
  empty->mask = new CONTOUR(1);
  empty->mask->Assign(static_cast<const CONTOUR*>(square.get()));
  empty->metrics[0][0] = 700;
  bits = RasteriseGlyph(&er, PackCellSize(20, 20), nullptr, 0, &one_);
  int ink = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ink += Bit(bits, 4, x, y);
  std::free(bits);
  EXPECT_GT(ink, 20);

  // A cell of 1200 pixels puts device coordinates far beyond 511 pixels
  // in 1/64: the far corner of the square must still be inked where it
  // lies, and the space beside it must stay clear.
  const int size = 1200;
  VIEWMAP v;
  DRAWPARAMS p(-1, &one_, 0, &v);
  {
    __RECT<long> device(0, 0, size, size);
    FitGlyphView(square.get(), &p, 100, &device, nullptr, 0, 1000);
  }
  GLYPHREF sr(square.get());
  bits = RasteriseGlyph(&sr, PackCellSize(size, size), nullptr, 0, &one_);
  const int rb = CellRowBytes(size);
  const LONGPOINT inside = v.ToDeviceXY(590, 10), outside = v.ToDeviceXY(650, 10);
  ASSERT_GT(inside.x, 700);
  EXPECT_TRUE(Bit(bits, rb, inside.x, inside.y));
  EXPECT_FALSE(Bit(bits, rb, outside.x, outside.y));
  EXPECT_FALSE(Bit(bits, rb, v.ToDeviceX(50), inside.y));
  std::free(bits);
}

TEST_F(RenderFixture, GreyCellsLevelsAndImages) {
  for (auto [grey, level] : {std::pair{0, 0},
                             {18, 0},
                             {19, 1},
                             {54, 1},
                             {55, 2},
                             {90, 2},
                             {91, 3},
                             {127, 3},
                             {128, 4},
                             {163, 4},
                             {164, 5},
                             {200, 5},
                             {201, 6},
                             {236, 6},
                             {237, 7},
                             {255, 7}})
    EXPECT_EQ(GreyCellLevel(grey), level) << grey;

  auto planeLevel = [](const GLYPH& g, int width, int height, int x, int y) {
    const int rb = CellRowBytes(width), plane = rb * height;
    int level = 0;
    for (int k = 0; k < 3; ++k) level |= Bit(g.cellPixels + k * plane, rb, x, y) << k;
    return level;
  };
  // Neither nodes nor an image: a white cell of three planes of 4-byte rows.
  auto g = std::make_unique<GLYPH>(1);
  g->metrics[0][0] = 500;
  GLYPHREF ref(g.get());
  options_.ChartStyle |= 0x800;
  MakeChartCellImage(&ref, PackCellSize(20, 10), nullptr, 1000, &one_, options_);
  ASSERT_EQ(g->cellBytes, 3u * 4u * 10u);
  for (uint32_t i = 0; i < g->cellBytes; ++i) ASSERT_EQ(g->cellPixels[i], 0xFF);
  EXPECT_EQ(g->cellWidth, 20);

  // A background image that is all ink over (0, 0)-(500, 500): its part of
  // the cell is full ink, the rest paper.
  g->image.Allocate(50, 50);
  g->image.Clear(0);
  g->image_rect[0] = 0, g->image_rect[1] = 0, g->image_rect[2] = 500, g->image_rect[3] = 500;
  MakeChartCellGrey(&ref, PackCellSize(20, 20), nullptr, 1000, &one_);
  VIEWMAP v;
  DRAWPARAMS p(-1, &one_, 0x80, &v);
  {
    __RECT<long> device(0, 0, 20, 20);
    FitGlyphView(g.get(), &p, 100, &device, nullptr, 0, 1000);
  }
  const LONGPOINT mid = v.ToDeviceXY(250, 250), out = v.ToDeviceXY(250, 800);
  EXPECT_EQ(planeLevel(*g, 20, 20, mid.x, mid.y), 0);
  EXPECT_EQ(planeLevel(*g, 20, 20, out.x, out.y), 7);

  // An image rectangle without width is no division by zero: paper.
  g->image_rect[2] = 0;
  MakeChartCellGrey(&ref, PackCellSize(20, 20), nullptr, 1000, &one_);
  for (uint32_t i = 0; i < g->cellBytes; ++i) ASSERT_EQ(g->cellPixels[i], 0xFF);

  // Black-and-white cells when the chart style asks for them.
  options_.ChartStyle &= ~0x800;
  auto r = RectGlyph(0, 0, 500, 500, 500);
  GLYPHREF rr(r.get());
  MakeChartCellImage(&rr, PackCellSize(20, 20), nullptr, 1000, &one_, options_);
  EXPECT_EQ(r->cellBytes, 4u * 20u);
}

TEST_F(RenderFixture, BackgroundImageFromOutlineIsOnePixelPerUnitAtSizeOfEm) {
  auto g = RectGlyph(10, 0, 40, 20, 60);
  GLYPHREF ref(g.get());
  DRAWPARAMS layer(0);
  RasterizeGlyphToImage(&ref, &layer, 1000, nullptr, 1000);
  ASSERT_TRUE(g->image.HasContent());
  EXPECT_EQ(g->image_rect[0], 10);
  EXPECT_EQ(g->image_rect[1], 0);
  EXPECT_EQ(g->image_rect[2], 40);
  EXPECT_EQ(g->image_rect[3], 20);
  // One pixel per unit: the box is 30 by 20 units; the image one larger
  // than the raster, which is itself one larger than the device box.
  EXPECT_EQ(g->image.width, 32);
  EXPECT_EQ(g->image.height, 22);
  // Ink is a clear bit in a background image.
  EXPECT_EQ(g->image.GetPixel(15, 10), 0);
  EXPECT_EQ(g->image.GetPixel(31, 21), 1);
}

TEST_F(RenderFixture, PreviewBlendsByOpacityWithAndWithoutOwnPixmap) {
  auto g = RectGlyph(0, 0, 400, 400, 500);
  GLYPHREF ref(g.get());
  // The context's own pixmap made by the caller, or by the preview itself.
  for (bool offscreen : {true, false}) {
    Canvas canvas(32, 60, 60, kNativeEndianPixMap);
    canvas.Fill(0xFFFFFF);
    SetDirectDrawing(true);
    AFXDC dc(0);
    dc.BeginPaint();
    VIEWMAP v;
    v.scaleX = 0.1, v.scaleY = -0.1, v.originX = 5, v.originY = 50;
    DRAWPARAMS p(0, nullptr, 0, &v);
    if (offscreen) {
      ASSERT_EQ(dc.BeginOffscreen(), 1);
    }
    DrawGlyphInPreview(&ref, &p, &dc, RGB(0, 0, 0), nullptr, 0, 50);
    dc.CopyPixMapToPort();
    dc.EndPaint();
    SetDirectDrawing(false);
    // Fully covered: halfway between white and black; outside untouched.
    const uint32_t inside = canvas.At(25, 30), outside = canvas.At(55, 5);
    EXPECT_NEAR(int(inside & 0xFF), 128, 2) << offscreen;
    EXPECT_NEAR(int((inside >> 16) & 0xFF), 128, 2) << offscreen;
    EXPECT_EQ(outside, 0xFFFFFFu) << offscreen;
  }
}

// Zoomed far past the window (a 20,000-pixel square), only what shows is
// rasterised, and it lands where it would unclipped: ink from the corner on.
TEST_F(RenderFixture, AZoomedPreviewGlyphInksOnlyWhatShows) {
  auto g = RectGlyph(0, 0, 400, 400, 500);
  GLYPHREF ref(g.get());
  Canvas canvas(32, 60, 60, kNativeEndianPixMap);
  canvas.Fill(0xFFFFFF);
  SetDirectDrawing(true);
  AFXDC dc(0);
  dc.BeginPaint();
  ASSERT_EQ(dc.BeginOffscreen(), 1);
  VIEWMAP v;
  // The square's lower left corner at (20, 40); it runs far right and up.
  v.scaleX = 50, v.scaleY = -50, v.originX = 20, v.originY = 40;
  DRAWPARAMS p(0, nullptr, 0, &v);
  DrawGlyphInPreview(&ref, &p, &dc, RGB(0, 0, 0), nullptr, 0, 100);
  dc.CopyPixMapToPort();
  dc.EndPaint();
  SetDirectDrawing(false);
  EXPECT_EQ(canvas.At(21, 5) & 0xFFFFFF, 0u);          // inside, near the top
  EXPECT_EQ(canvas.At(58, 38) & 0xFFFFFF, 0u);         // inside, by the baseline
  EXPECT_EQ(canvas.At(18, 20) & 0xFFFFFF, 0xFFFFFFu);  // left of the square
  EXPECT_EQ(canvas.At(30, 42) & 0xFFFFFF, 0xFFFFFFu);  // below it
}

TEST_F(RenderFixture, IconsAreFramedTintedAndMarkedWhenSelected) {
  auto g = RectGlyph(100, 0, 500, 700, 600);
  GLYPHREF ref(g.get());
  for (bool selected : {false, true}) {
    std::unique_ptr<CPixMap> icon(MakeGlyphIcon(&ref, nullptr, 1000, selected, 24, nullptr));
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->GetWidth(), 24);
    COLORWORD px[24];
    icon->ReadColors(0, 0, 24, px);
    EXPECT_EQ(ColorRed(px[5]), 192);
    icon->ReadColors(0, 23, 24, px);
    EXPECT_EQ(ColorRed(px[5]), 4);
    icon->ReadColors(0, 12, 24, px);
    EXPECT_EQ(ColorRed(px[12]), 0) << "the glyph's ink in the middle";
    EXPECT_EQ(ColorBlue(px[2]), selected ? 128 : 255);
  }
}

// ---- Automatic spacing ----------------------------------------------------

TEST_F(RenderFixture, AutoMetricsSetsSidebearingsUnlessWithinTolerance) {
  struct Case {
    double whiteSpace, tolerance;
    int result, x0, advance;  // x0 < 0: between 0 and the wanted 50
  } cases[] = {
      {0, 0, 1, 50, 50 + 300 + 60},  // the wanted sidebearings exactly
      {0, 10, 0, 100, 600},          // tolerance above the change: untouched
  };
  for (const Case& c : cases) {
    auto g = RectGlyph(100, 0, 400, 700, 600);
    GLYPHREF ref(g.get());
    AUTOMETRICSSETTINGS s{50, 60, c.tolerance, c.whiteSpace};
    EXPECT_EQ(AutoMetricsFromProfile(&ref, &s, 0, nullptr), c.result);
    __RECT<short> box;
    g->GetBoundingBox(0, &box);
    EXPECT_EQ(box.left, c.x0);
    EXPECT_EQ(g->metrics[0][0], c.advance);
  }

  // A triangle has white space at both sides: a strong white-space factor
  // takes the sidebearings to 0, a weak one shortens them.
  for (auto [factor, zero] : {std::pair{4.0, true}, {0.5, false}}) {
    auto t = Polygons({{{0, 0}, {400, 0}, {200, 700}}}, 600);
    GLYPHREF ref(t.get());
    AUTOMETRICSSETTINGS s{80, 80, 0, factor};
    EXPECT_EQ(AutoMetricsFromProfile(&ref, &s, 0, nullptr), 1);
    __RECT<short> box;
    t->GetBoundingBox(0, &box);
    if (zero) {
      EXPECT_EQ(box.left, 0);
      EXPECT_EQ(t->metrics[0][0], 400);
    } else {
      EXPECT_GT(box.left, 0);
      EXPECT_LT(box.left, 80);
    }
  }

  // A flat contour renders to an empty profile (no area): the white-space
  // step is skipped, not divided by zero.
  auto flat = Polygons({{{100, 300}, {400, 300}}}, 600);
  GLYPHREF fr(flat.get());
  AUTOMETRICSSETTINGS s{50, 60, 0, 1.0};
  EXPECT_EQ(AutoMetricsFromProfile(&fr, &s, 0, nullptr), 1);
  EXPECT_EQ(flat->metrics[0][0], 50 + 60 + 300);
}

TEST_F(RenderFixture, AutoKerningFromFacingProfiles) {
  // Left glyph ink 0..100, advance 200; right glyph ink from 50: the inks
  // are 150 units apart, so a target of 100 asks for about -50.
  EXARRAY<GLYPH*> glyphs;
  auto left = RectGlyph(0, 0, 100, 500, 200);
  auto right = RectGlyph(50, 0, 150, 500, 200);
  auto high = RectGlyph(50, 800, 150, 900, 200);
  GLYPH* list[3] = {left.get(), right.get(), high.get()};
  glyphs.Append(list, 3);
  GLYPHREF ref(left.get());

  AUTOKERNSETTINGS s{100, 0, 1, 0};
  ASSERT_EQ(AutoKernPairFromProfile(&ref, 1, &s, 0, &glyphs), 1);
  const int pair = left->FindKerningPair(1);
  ASSERT_GE(pair, 0);
  const int kern = left->GetKerningValue(pair, 0, nullptr);
  EXPECT_NEAR(kern, -50, 4);

  // The same pair again with a tolerance: the old value is read in font
  // units like the new one, so nothing changes.
  AUTOKERNSETTINGS tolerant{100, 0.01, 1, 0};
  EXPECT_EQ(AutoKernPairFromProfile(&ref, 1, &tolerant, 0, &glyphs), 0);
  // A pair 10 units off moves by 5 % of the advance: above the tolerance.
  left->SetKerningPair(1, kern + 10, 0, false, nullptr);
  EXPECT_EQ(AutoKernPairFromProfile(&ref, 1, &tolerant, 0, &glyphs), 1);
  EXPECT_EQ(left->GetKerningValue(pair, 0, nullptr), kern);

  struct Case {
    AUTOKERNSETTINGS s;
    int right, result, value;  // value: of the stored pair, when set
  } cases[] = {
      {{400, 0, 0, 0}, 1, 1, 0},     // positive pairs not allowed: 0
      {{100, 0, 1, 60}, 1, 1, 0},    // below the smallest value kept: 0
      {{100, 0.01, 1, 0}, 1, 0, 0},  // a positive tolerance never creates a pair
      {{100, 0, 1, 0}, 2, 0, 0},     // no shared row
      {{100, 0, 1, 0}, 7, 0, 0},     // not a glyph
  };
  for (const Case& c : cases) {
    left->ClearKerning();
    EXPECT_EQ(AutoKernPairFromProfile(&ref, c.right, &c.s, 0, &glyphs), c.result) << c.right;
    const int p = left->FindKerningPair(c.right);
    if (c.result) {
      ASSERT_GE(p, 0);
      EXPECT_EQ(left->GetKerningValue(p, 0, nullptr), c.value);
    } else {
      EXPECT_LT(p, 0);
    }
  }
}

TEST_F(RenderFixture, ProfileStringsOfAStraightAndASlantedSide) {
  // A parallelogram leaning right: its left side steps inwards going up,
  // its right side outwards; a rectangle's sides are straight.
  auto rect = RectGlyph(0, 0, 200, 400, 300);
  auto slant = Polygons({{{0, 0}, {200, 0}, {400, 400}, {200, 400}}}, 500);
  char left[64], right[64];
  GLYPHREF rr(rect.get());
  // Rows 0 to 199 at half scale: ten bands of 20 rows.
  EXPECT_EQ(MakeProfileStrings(&rr, 0, nullptr, left, right, 20, 1, nullptr, 398, 0), 1);
  EXPECT_STREQ(left, "!!!!!!!!!!");
  EXPECT_STREQ(right, "!!!!!!!!!!");
  GLYPHREF sr(slant.get());
  MakeProfileStrings(&sr, 0, nullptr, left, right, 20, 2, nullptr, 398, 0);
  ASSERT_EQ(std::strlen(left), 10u);
  for (int k = 0; k + 1 < 10; ++k) {
    EXPECT_LT(left[k], left[k + 1]) << k;
    EXPECT_GT(right[k], right[k + 1]) << k;
  }
  // Each band is 20 rows, 10 pixels of margin further in: with the
  // divisor 2, five characters.
  EXPECT_NEAR(left[9] - left[0], 45, 2);
  // Outside the glyph's rows: no string.
  MakeProfileStrings(&sr, 0, nullptr, left, right, 20, 1, nullptr, 2000, 1000);
  EXPECT_STREQ(left, "");
}

}  // namespace
