#include "graphics/afxdc.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/pix_pat_brush.h"
#include "graphics/port_colors.h"
#include "platform/exception.h"
#include "platform/qd/shapes.h"
#include "support/drawing_values.h"
#include "support/qd_canvas.h"

namespace {

struct Pane : DrawingPane {
  CGrafPtr port = nullptr;
  Rect frame;
  CGrafPtr GetMacPort() const override { return port; }
  bool CalcPortFrameRect(Rect& r) const override {
    r = frame;
    return true;
  }
};

// A context painting straight into a native world of the given size, as a
// window's paint handler does with direct drawing on.
struct Painting {
  Canvas canvas;
  AFXDC dc;
  explicit Painting(int w, int h) : canvas(32, w, h, kNativeEndianPixMap), dc(0) {
    SetDirectDrawing(true);
    dc.BeginPaint();
  }
  ~Painting() {
    dc.EndPaint();
    SetDirectDrawing(false);
    SetSmoothingSwitch(false);
  }
};

TEST(AfxdcTest, QuartzLinesAndCurvesEqualCairosOwn) {
  SetSmoothingSwitch(true);
  Painting p(60, 100);
  ASSERT_EQ(p.dc.SetQuartzMode(1), 0);
  ASSERT_NE(p.dc.GetQuartzMode(), 0);
  p.dc.MoveTo(10, 20);
  p.dc.LineTo(50, 30);
  p.dc.MoveTo(5, 90);
  p.dc.QuadTo(30, 40, 55, 90);
  p.dc.MoveTo(5, 60);
  p.dc.CurveTo(20, 20, 40, 95, 55, 60);
  p.dc.SetQuartzMode(0);

  // The same strokes straight through Cairo: y up from the bottom of a
  // 100-pixel area, each point at the centre of its pixel, so (10, 20) is
  // stroked at (10.5, 79.5).
  std::vector<uint32_t> pixels(60 * 100, 0xFFFFFFFFu);
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                           CAIRO_FORMAT_ARGB32, 60, 100, 60 * 4);
  cairo_t* cr = cairo_create(s);
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1, 0, 0, -1, 0, 100);
  cairo_set_matrix(cr, &m);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  auto P = [](int x, int y) { return std::pair<double, double>{x + 0.5, 100 - y - 0.5}; };
  cairo_move_to(cr, P(10, 20).first, P(10, 20).second);
  cairo_line_to(cr, P(50, 30).first, P(50, 30).second);
  cairo_stroke(cr);
  auto [x0, y0] = P(5, 90);
  auto [qx, qy] = P(30, 40);
  auto [x3, y3] = P(55, 90);
  cairo_move_to(cr, x0, y0);
  cairo_curve_to(cr, x0 + 2.0 / 3 * (qx - x0), y0 + 2.0 / 3 * (qy - y0), x3 + 2.0 / 3 * (qx - x3),
                 y3 + 2.0 / 3 * (qy - y3), x3, y3);
  cairo_stroke(cr);
  cairo_move_to(cr, P(5, 60).first, P(5, 60).second);
  cairo_curve_to(cr, P(20, 20).first, P(20, 20).second, P(40, 95).first, P(40, 95).second, P(55, 60).first,
                 P(55, 60).second);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);

  int differences = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 60; ++x) {
      uint32_t mine;
      std::memcpy(&mine,
                  p.canvas.world->portPixMap.baseAddr + y * (p.canvas.world->portPixMap.rowBytes & 0x7FFF) + 4 * x, 4);
      differences += mine != pixels[size_t(y * 60 + x)];
    }
  EXPECT_EQ(differences, 0);
  EXPECT_NE(p.canvas.At(30, 25), kWhite);  // something was drawn at all
}

TEST(AfxdcTest, QuartzNeedsTheSmoothingSwitch) {
  SetSmoothingSwitch(false);
  Painting p(10, 10);
  EXPECT_EQ(p.dc.SetQuartzMode(1), 0);
  EXPECT_EQ(p.dc.GetQuartzMode(), 0);
  p.dc.BeginPath();  // stays QuickDraw too
  EXPECT_EQ(p.dc.GetQuartzMode(), 0);
  p.dc.MoveTo(1, 1);
  p.dc.LineTo(5, 1);
  EXPECT_EQ(p.canvas.At(5, 1), kBlack);
  p.dc.StrokePath();
  // In Quartz mode the colours of the port cannot be asked.
  SetSmoothingSwitch(true);
  p.dc.SetQuartzMode(1);
  EXPECT_EQ(p.dc.GetTextColor(), 0u);
  EXPECT_EQ(p.dc.GetBkColor(), 0u);
  p.dc.SetQuartzMode(0);
  EXPECT_EQ(p.dc.GetBkColor(), kColorOpaqueWhite);
}

TEST(AfxdcTest, SavedStatesComeBack) {
  Painting p(20, 20);
  PixPatBrush red(PixPatHandle(nullptr), RGB(255, 0, 0)), blue(PixPatHandle(nullptr), RGB(0, 0, 255));
  p.dc.SelectPen(&red);
  p.dc.SelectBrush(&blue);
  p.dc.SetROP2(patXor);
  p.dc.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
  Rect clip = R(0, 0, 5, 5);
  ClipRect(&clip);
  p.dc.SaveDC(true, nullptr);
  p.dc.SelectPen(nullptr);
  p.dc.SelectBrush(nullptr);
  p.dc.SetROP2(patCopy);
  p.dc.SetColors(RGB(9, 9, 9), RGB(8, 8, 8));
  Rect other = R(0, 0, 20, 20);
  ClipRect(&other);
  p.dc.RestoreDC(nullptr);
  EXPECT_EQ(p.dc.GetPen(), &red);
  EXPECT_EQ(p.dc.GetBrush(), &blue);
  EXPECT_EQ(GetPortPenMode(p.dc.GetDrawingWorld()), patXor);
  EXPECT_EQ(p.dc.GetTextColor(), RGB(1, 2, 3));
  EXPECT_EQ(p.dc.GetBkColor(), RGB(4, 5, 6));
  RgnHandle now = NewRgn();
  GetClip(now);
  EXPECT_TRUE(now->Bounds() == (IRect{0, 0, 5, 5}));
  // Without withClip the clip stays as it is; an empty stack restores nothing.
  p.dc.SaveDC(false, nullptr);
  ClipRect(&other);
  p.dc.RestoreDC(nullptr);
  GetClip(now);
  EXPECT_TRUE(now->Bounds() == (IRect{0, 0, 20, 20}));
  p.dc.SelectPen(nullptr);
  p.dc.RestoreDC(nullptr);
  EXPECT_EQ(p.dc.GetPen(), nullptr);
  DisposeRgn(now);
}

TEST(AfxdcTest, CurvesOutsideTheClipOnlyCountAndMove) {
  Painting p(50, 50);
  p.dc.MoveTo(1000, 1000);
  p.dc.RestartPath(1000, 1000);
  p.dc.QuadTo(5000, 5000, 6000, 6000);
  EXPECT_EQ(p.dc.GetSegmentCount(), 2);
  EXPECT_EQ(p.dc.GetPenPosition().x, 6000);
  p.dc.CurveTo(7000, 7000, 8000, 8000, 9000, 9000);
  EXPECT_EQ(p.dc.GetSegmentCount(), 5);
  // RestartPath in QuickDraw mode keeps the pen and clears the count.
  p.dc.RestartPath(3, 4);
  EXPECT_EQ(p.dc.GetSegmentCount(), 0);
  EXPECT_EQ(p.dc.GetPenPosition().x, 9000);
  EXPECT_EQ(p.dc.GetFigureStart().y, 4);
  // A visible quadratic draws through its flattened points to its end.
  p.dc.MoveTo(0, 40);
  p.dc.QuadTo(25, 0, 49, 40);
  EXPECT_EQ(p.canvas.At(0, 40), kBlack);
  EXPECT_EQ(p.canvas.At(49, 40), kBlack);
  EXPECT_GT(p.dc.GetSegmentCount(), 2);
}

TEST(AfxdcTest, DashedLinesRunFiveAndGapFive) {
  Painting p(40, 4);
  p.dc.MoveTo(0, 1);
  p.dc.DashedLineTo(30, 1, -1, -1);
  // Each run spans its length plus one step.
  std::string got;
  for (int x = 0; x <= 31; ++x) got += p.canvas.At(x, 1) == kBlack ? '#' : '.';
  EXPECT_EQ(got, "#######.....#######.....#######.");
  // From a point to itself only the final LineTo happens.
  ::MoveTo(35, 3);
  p.dc.DashedLineTo(35, 3, 5, 5);
  EXPECT_EQ(p.canvas.At(35, 3), kBlack);
}

TEST(AfxdcTest, PolygonSpansAsRectanglesEndOnePixelEarlier) {
  Painting p(30, 10);
  PixPatBrush black(PixPatHandle(nullptr), kColorOpaqueBlack);
  p.dc.SelectBrush(&black);
  const LONGPOINT square[4] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
  p.dc.Polygon(square, 4, true);
  EXPECT_EQ(p.canvas.At(8, 2), kBlack);
  EXPECT_EQ(p.canvas.At(9, 2), kWhite);
  const LONGPOINT moved[4] = {{15, 0}, {25, 0}, {25, 5}, {15, 5}};
  p.dc.Polygon(moved, 4, false);
  EXPECT_EQ(p.canvas.At(24, 2), kBlack);
  EXPECT_EQ(p.canvas.At(25, 2), kWhite);
  // With a pen the outline follows, not closed by the context.
  PixPatBrush red(PixPatHandle(nullptr), RGB(255, 0, 0));
  p.dc.SelectPen(&red);
  const LONGPOINT tri[3] = {{2, 7}, {8, 7}, {8, 9}};
  p.dc.Polygon(tri, 3, true);
  EXPECT_EQ(p.canvas.At(2, 7), 0xFF0000u);
  EXPECT_EQ(p.canvas.At(8, 9), 0xFF0000u);
}

TEST(AfxdcTest, VisibilityTestsDoNotWrapAtSixteenBits) {
  Painting p(100, 100);
  ASSERT_NE(p.dc.GetClipRegion(), nullptr);
  EXPECT_EQ(p.dc.RectVisible(10, 10, 10, 10), 1);  // a point counts as one pixel
  EXPECT_EQ(p.dc.RectVisible(20, 20, 10, 10), 1);  // inverted: ordered first
  EXPECT_EQ(p.dc.RectVisible(100, 0, 120, 10), 0);
  // 70,000 would land on 4,464 in 16 bits; 65,546 on 10.
  EXPECT_EQ(p.dc.RectVisible(65546, 10, 65550, 20), 0);
  EXPECT_EQ(p.dc.RectVisible(-65526, 0, -65520, 10), 0);
  AFXDC loose(0);
  EXPECT_EQ(loose.RectVisible(500000, 0, 500001, 1), 1);  // no clip region: everything
}

TEST(AfxdcTest, PanesAndWindowsWithoutAPortThrow) {
  Pane none;
  try {
    AFXDC dc = AFXDC::AFXDCOnWindow(&none);
    FAIL();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0x6E696C50);
  }
  EXPECT_THROW(AFXDC::AFXDCOnHost(&none), LException);
  // Attaching puts the pane's top-left at local (0, 0) and clips to it.
  Canvas c(32, 40, 40, kNativeEndianPixMap);
  Pane pane;
  pane.port = c.world;
  pane.frame = R(10, 20, 30, 35);
  AFXDC dc = AFXDC::AFXDCOnHost(&pane);
  EXPECT_TRUE(ToIRect(dc.GetArea()) == (IRect{0, 0, 20, 15}));
  dc.MoveTo(0, 0);
  dc.LineTo(30, 0);
  EXPECT_EQ(c.At(10, 20), kBlack);
  EXPECT_EQ(c.At(29, 20), kBlack);
  EXPECT_EQ(c.At(30, 20), kWhite);  // clipped at the pane's edge
  SetOrigin(0, 0);
}

TEST(AfxdcTest, APaneContextGivesThePortItsOriginAndClipBack) {
  Canvas c(32, 60, 60, kNativeEndianPixMap);
  const Rect clip{5, 5, 50, 55};
  ClipRect(&clip);
  Pane first, second;
  first.port = second.port = c.world;
  first.frame = R(10, 20, 30, 35);
  second.frame = R(40, 2, 58, 12);
  auto expectUntouched = [&](const char* when) {
    SCOPED_TRACE(when);
    Rect bounds;
    GetPortBounds(c.world, &bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    RgnHandle now = NewRgn();
    GetPortClipRegion(c.world, now);
    Rect box;
    GetRegionBounds(now, &box);
    EXPECT_TRUE(ToIRect(box) == ToIRect(clip));
    DisposeRgn(now);
  };
  {
    AFXDC dc = AFXDC::AFXDCOnHost(&first);
    Rect bounds;
    GetPortBounds(c.world, &bounds);
    EXPECT_EQ(bounds.left, -10);
    // Attaching again (another pane) starts from the port as it was.
    dc.AttachWindow(&second);
    GetPortBounds(c.world, &bounds);
    EXPECT_EQ(bounds.left, -40);
    EXPECT_EQ(bounds.top, -2);
    // A copy never puts the port back: the original still does, once.
    AFXDC copy(0);
    copy = dc;
  }
  expectUntouched("after the context went");
  // A line drawn afterwards lands in port coordinates, inside the old clip.
  MoveTo(6, 6);
  LineTo(20, 6);
  EXPECT_EQ(c.At(6, 6), kBlack);
  EXPECT_EQ(c.At(4, 6), kWhite);
}

}  // namespace
