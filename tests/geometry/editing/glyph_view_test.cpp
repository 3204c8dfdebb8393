#include "geometry/editing/glyph_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/view_map.h"
#include "model/glyph/draw_params.h"
#include "support/outline_text.h"

namespace {

TEST(FitGlyphView, ZoomedViewsShowTheEmAroundTheAdvance) {
  // An empty glyph at 100 % is centred on its advance, between y = -400
  // and y = 1000 for 1000 units per em.
  std::unique_ptr<GLYPH> g(GlyphFromText(""));
  g->metrics[0][0] = 500;
  VIEWMAP map;
  DRAWPARAMS p(0, nullptr, 0, &map);
  __RECT<long> device(0, 0, 700, 1400);
  FitGlyphView(g.get(), &p, 100.0, &device, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 1.0);
  EXPECT_DOUBLE_EQ(map.scaleY, -1.0);
  EXPECT_EQ(map.ToDeviceXY(0, 1000), LONGPOINT(100, 0));
  EXPECT_EQ(map.ToDeviceXY(500, -400), LONGPOINT(600, 1400));
  // An absolute scale: -1000 is one pixel per unit, the view box centred.
  VIEWMAP abs;
  DRAWPARAMS q(0, nullptr, 0, &abs);
  __RECT<long> wide(0, 0, 1000, 2000);
  FitGlyphView(g.get(), &q, -1000.0, &wide, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(abs.scaleX, 1.0);
  EXPECT_DOUBLE_EQ(abs.scaleY, -1.0);
  EXPECT_EQ(abs.ToDeviceXY(250, 300), LONGPOINT(500, 1000));
}

TEST(FitGlyphView, FitToWindowAndTheFallbackOfATooLargeZoom) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 200 100 L 600 100 L 600 500 L 200 500"));
  g->metrics[0][0] = 800;
  VIEWMAP map;
  DRAWPARAMS p(0, nullptr, 0, &map);
  // Fit to window: the device rectangle loses 15 on every side and the
  // glyph's own box fills it (the origin is not part of the view).
  __RECT<long> device(0, 0, 430, 430);
  FitGlyphView(g.get(), &p, 0.0, &device, nullptr, 0, 1000);
  EXPECT_EQ(device.left, 15);
  EXPECT_EQ(device.right, 415);
  EXPECT_DOUBLE_EQ(map.scaleX, 1.0);
  EXPECT_EQ(map.ToDeviceXY(200, 500), LONGPOINT(15, 15));
  // With option 0x800 the origin and the advance are part of it.
  p.options = 0x800;
  device = __RECT<long>(0, 0, 430, 430);
  FitGlyphView(g.get(), &p, 0.0, &device, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 0.5);
  EXPECT_EQ(map.ToDeviceX(0), 15);
  // 400 % of the em (1400 units in 430 pixels) does not fit: with the
  // check flag the glyph's box (with the origin and the advance, 800 units
  // wide) is fitted at factor 1 instead.
  p.options = 0;
  device = __RECT<long>(0, 0, 430, 430);
  FitGlyphView(g.get(), &p, 400.0, &device, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 4 * 430.0 / 1400);
  FitGlyphView(g.get(), &p, 400.0, &device, nullptr, 1, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 430.0 / 800);
}

TEST(GetViewKerning, ScaledToTheViewOrMissing) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 10 0 L 10 10"));
  g->SetKerningPair(7, -50, 0, true, nullptr);
  DRAWPARAMS fontUnits(0);
  EXPECT_EQ(GetViewKerning(g.get(), &fontUnits, 7), -50);
  VIEWMAP quarter;
  quarter.scaleX = 0.25;
  DRAWPARAMS view(0, nullptr, 0, &quarter);
  EXPECT_EQ(GetViewKerning(g.get(), &view, 7), -13);  // ceil(-12.5 - 0.5)
  EXPECT_EQ(GetViewKerning(g.get(), &view, 8), kNoViewKerning);
  std::unique_ptr<GLYPH> none(GlyphFromText("M 0 0 L 10 0"));
  EXPECT_EQ(GetViewKerning(none.get(), &view, 7), kNoViewKerning);
}

}  // namespace
