// The glyph window's overlays and marks drawn headless: each is looked for
// at the device position it belongs to, by the pixels it changes on a
// white canvas.
#include "render/glyph_overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "base/view_map.h"
#include "framework/settings/options.h"
#include "geometry/quality/shapeprobe.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "render/construction_marks.h"
#include "render/glyph_drawing.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"
#include "support/qd_canvas.h"

namespace {

// The canvas side is also the row stride of the Pixels vector. With the fixture's default view,
// row 0 is y 250 and row 319 is y -69, while column 0 is x -50 and column 319 is x 269; a test
// that looks outside that range finds no pixel.
constexpr int kW = 320, kH = 320;

// The low four bits of the header give the number of points, and the list must hold two values for
// each of them, since the iterator is not checked against its end. The end point comes first, then
// the controls: {100, 100, 130, 30, 130, 70} ends at (100, 100) with controls (130, 30) and (130,
// 70). Taking a CONTOUR lets the same helper fill glyphs, masks and saved outlines.
void Add(CONTOUR& g, uint16_t header, std::initializer_list<int> xy) {
  NODE n;
  NODE::Init(&n, 1, header);
  auto it = xy.begin();
  for (int p = 0; p < (header & 0x0F); ++p, it += 2) n.SetXY(p, 0, 1, it[0], it[1]);
  g.AppendNode(&n);
}

// A square (0, 0) to (100, 100) with a curve on its right side.
std::unique_ptr<GLYPH> Square() {
  auto g = std::make_unique<GLYPH>(1);
  // Tests address these nodes by index: 0 is (0, 0), 1 is (100, 0), 2 is the curve ending at (100,
  // 100) and 3 is the top left corner. Changing the order or inserting a node breaks their
  // expectations.
  Add(*g, nMOVE, {0, 0});
  Add(*g, nLINE, {100, 0});
  Add(*g, nCURVE, {100, 100, 130, 30, 130, 70});
  Add(*g, nLINE, {0, 100});
  g->metrics[0][0] = 150;
  return g;
}

// A copy of the canvas, row by row as 0xRRGGBB, that outlives the drawing context. Pure white
// counts as paper and any other value as ink. The coordinates are not checked: x = 320 would read
// the first pixel of the next row.
struct Pixels {
  std::vector<uint32_t> p;
  uint32_t At(int x, int y) const { return p[size_t(y * kW + x)]; }
  // Both corners belong to the box, so equal corners test a single pixel. A box whose right lies
  // left of its left has no pixels and counts as blank.
  bool Blank(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (At(x, y) != 0xFFFFFF) return false;
    return true;
  }
  bool AllBlank() const { return Blank(0, 0, kW - 1, kH - 1); }
  // The box of the pixels that are not white: left, top, right, bottom.
  std::vector<int> Inked(int x0 = 0, int y0 = 0, int x1 = kW - 1, int y1 = kH - 1) const {
    // The box starts inside out, so the first inked pixel sets all four sides. Without ink it
    // stays {320, 320, -1, -1}: a lone upper limit on right or bottom would then pass, so a test
    // also needs an exact value or an upper limit on left or top.
    std::vector<int> b{kW, kH, -1, -1};
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (At(x, y) != 0xFFFFFF) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
  }
  // The match is exact. An antialiased line blends its colour with the paper and may hold no pixel
  // of the pure colour, so this suits hard-edged drawing.
  bool Has(int x0, int y0, int x1, int y1, uint32_t rgb) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (At(x, y) == rgb) return true;
    return false;
  }
};

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stock pens are made from the options as they stand here. A test that changes a pen
    // colour later must call RebuildColourPens, or the old pen is used.
    SetStockObjects(stock_ = new CStockObjects(options_));
    // One pixel per unit with y pointing up: (0, 0) lands at device (50, 250) and (100, 100) at
    // (150, 150). The negative y scale does the flip.
    view_.scaleX = 1;
    view_.scaleY = -1;
    view_.originX = 50;
    view_.originY = 250;
  }
  void TearDown() override {
    // The global pointer is cleared before the object is deleted, so it never refers to freed
    // memory. Smoothing is switched off so that the next test starts from the same state whatever
    // this one drew.
    SetStockObjects(nullptr);
    delete stock_;
    SetSmoothingSwitch(false);
  }

  // Runs the callback at once between BeginPaint and EndPaint, so lambdas may capture locals by
  // reference. Checks on the context itself have to stand inside the callback, because the context
  // is gone when this returns.
  Pixels Draw(const std::function<void(AFXDC&)>& draw) {
    Canvas canvas(32, kW, kH, kNativeEndianPixMap);
    canvas.Fill(0xFFFFFF);
    SetDirectDrawing(true);
    {
      // The inner block ends the context's life while direct drawing is still on; only after that
      // is the switch reset and the canvas read.
      AFXDC dc(0);
      dc.BeginPaint();
      draw(dc);
      dc.EndPaint();
    }
    SetDirectDrawing(false);
    Pixels out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.p.push_back(canvas.At(x, y) & 0xFFFFFF);
    return out;
  }
  // Uses the view as it is at the moment of the call. A test that changes the scale or origin must
  // do so before asking for positions.
  LONGPOINT Dev(int x, int y) const { return view_.ToDeviceXY(x, y); }

  OPTIONS options_;
  CStockObjects* stock_ = nullptr;
  VIEWMAP view_;
  const LONGRECT area_ = RectLTRB(0, 0, kW, kH);
};

TEST_F(OverlayTest, TangentMarkIsAsLongAsAShortHandleAndAtMostSevenPixels) {
  // A curve ending at E = (100, 0) whose second handle runs along x; the
  // first control lies above, so the mark points down the device.
  struct Case {
    int handle;
    int below;  // lowest inked row under E: the mark's length + 2 for its shape
  } cases[] = {{0, 2}, {4, 6}, {100, 9}};
  for (const Case& c : cases) {
    // The points are packed as start, end, first control, second control. A handle of 4 puts the
    // second control at (96, 0); the mark is 4 pixels long and its lowest row is 250 + 4 + 2 =
    // 256. A handle of 100 reaches back to the start, but the length stops at 7, giving row 259. A
    // handle of 0 leaves just the 2 rows of the mark's shape.
    const uint32_t pts[4] = {PackShortPoint(0, 0), PackShortPoint(100, 0), PackShortPoint(50, 40),
                             PackShortPoint(100 - c.handle, 0)};
    const Pixels px = Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, 0, &view_, 1);
      p.preferences = &options_;
      // No glyph is attached: the marks are worked out from the four points alone.
      GLYPHREF ref;
      DrawSegmentTangentMarks(&ref, &p, pts, &dc, nCURVE, nCURVE);
    });
    EXPECT_EQ(px.Inked()[3], Dev(100, 0).y + c.below) << "handle " << c.handle;
  }
}

TEST_F(OverlayTest, HighlightDrawsTheObjectUnderTheMouse) {
  auto g = Square();
  // Position 20 and width 30: the edges lie at y 20 and 50. The case below looks around y 25, and
  // its margin of 5 pixels just reaches the lower edge.
  SHINT hint{20, 30};
  g->GetHints()->AddHint(1, &hint);
  SHINT guide{60, 0};
  g->GetGuides()->AddGuide(1, &guide);
  OTANCHOR* a = g->GetOTData()->AddAnchor("top");
  a->positions[0][0] = 40;
  a->positions[0][1] = 150;
  FONT font;
  font.masters.masters[0].x_height = 80;
  struct Case {
    // The expected points tie the kinds to their objects: 2 to the guide at y 60, 4 to the hint,
    // 19 to the anchor at (40, 150), and 23 with index 4 to the x-height of 80 set in the font
    // above.
    uint16_t kind;
    int index;
    int layer;
    LONGPOINT at;  // a device point the drawing must touch
  } cases[] = {
      {1, 1, 0, Dev(100, 0)},
      {17, 2, 0, Dev(100, 100)},
      {19, 0, 0, Dev(40, 150)},
      {2, 0, 0, {kW / 2, Dev(0, 60).y}},
      {4, 0, 0, {kW / 2, Dev(0, 25).y}},
      {23, 4, 0, {kW / 2, Dev(0, 80).y}},
  };
  for (const Case& c : cases) {
    // The object to highlight is read from the glyph, not passed as an argument. The glyph is
    // shared by the cases, so kind, index and value are set anew each time.
    g->secondKind = c.kind;
    g->secondNode = c.index;
    g->secondValue = 0;
    const Pixels px = Draw([&](AFXDC& dc) {
      DRAWPARAMS p(c.layer, nullptr, 0, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawGlyphHighlight(&ref, &p, &dc, area_, &font);
    });
    EXPECT_FALSE(px.Blank(c.at.x - 5, c.at.y - 5, c.at.x + 5, c.at.y + 5)) << "kind " << c.kind;
  }
  // A font metric line needs a master layer: the blend draws nothing.
  g->secondKind = 23;
  g->secondNode = 4;
  const Pixels blend = Draw([&](AFXDC& dc) {
    // Kind, index and font equal those of the last case, which did draw. Layer -1 is the one
    // difference, so the blank canvas is due to it.
    DRAWPARAMS p(-1, nullptr, 0, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    DrawGlyphHighlight(&ref, &p, &dc, area_, &font);
  });
  EXPECT_TRUE(blend.AllBlank());
}

// Each hint and guide of a two-master glyph is one record of two values:
// the last one is highlighted as well as the first.
TEST_F(OverlayTest, HighlightReachesTheLastHintAndGuideOfATwoMasterGlyph) {
  auto g = std::make_unique<GLYPH>(2);
  // One array is one hint with a value per master, so index 1 means the record at y 120 to 150.
  // Code that counted single values would find the second master's value of the first hint, at y
  // 20, and miss the place looked at.
  const SHINT low[2] = {{20, 30}, {20, 30}}, high[2] = {{120, 30}, {120, 30}};
  g->GetHints()->AddHint(1, low);
  g->GetHints()->AddHint(1, high);
  const SHINT first[2] = {{60, 0}, {60, 0}}, second[2] = {{160, 0}, {160, 0}};
  g->GetGuides()->AddGuide(1, first);
  g->GetGuides()->AddGuide(1, second);
  FONT font;
  struct Case {
    uint16_t kind;
    // For the hint the box covers y 130 to 140, strictly between its edges at 120 and 150, so the
    // highlight must leave ink inside the band.
    int y;
  } cases[] = {{4, 135}, {2, 160}};
  for (const Case& c : cases) {
    g->secondKind = c.kind;
    g->secondNode = 1;
    g->secondValue = 0;
    const Pixels px = Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, 0, &view_, 3);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawGlyphHighlight(&ref, &p, &dc, area_, &font);
    });
    const LONGPOINT at{kW / 2, Dev(0, c.y).y};
    EXPECT_FALSE(px.Blank(at.x - 5, at.y - 5, at.x + 5, at.y + 5)) << "kind " << c.kind;
  }
}

TEST_F(OverlayTest, GridLinesFallAboutTenPixelsApart) {
  view_.scaleX = 0.05;
  view_.scaleY = -0.05;
  view_.originX = 20;
  const Pixels px = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, kDrawGrid, &view_, 1);
    p.preferences = &options_;
    p.gridX = p.gridY = 100;
    // The lines follow from the view and the grid steps, so no glyph is handed in.
    DrawGrid(nullptr, &p, &dc, area_);
  });
  // Steps of 100 units are 5 pixels: the grid doubles them to 200.
  for (int x : {0, 200, 400, 2000}) EXPECT_NE(px.At(Dev(x, 0).x, 7), 0xFFFFFFu) << x;
  for (int x : {100, 300}) EXPECT_EQ(px.At(Dev(x, 0).x, 7), 0xFFFFFFu) << x;
  for (int y : {0, 200, 2000}) EXPECT_NE(px.At(7, Dev(0, y).y), 0xFFFFFFu) << y;
  for (int y : {100, 300}) EXPECT_EQ(px.At(7, Dev(0, y).y), 0xFFFFFFu) << y;
}

TEST_F(OverlayTest, GuidesTakeTheirOwnColourAndShowAnAngleOnlyWhenSlanted) {
  for (int slope : {0, 1000}) {
    auto g = Square();
    GLYPHGUIDES* guides = g->GetGuides();
    guides->selection[0] = guides->selection[1] = -1;
    SHINT guide{60, int16_t(slope)};
    guides->AddGuide(1, &guide);
    // The record's number carries the guide's colour; the text is left empty, so no name has to be
    // drawn.
    auto* name = new GUIDENAME();
    name->name[0] = 0;
    name->number = int32_t(RGB(255, 0, 0));
    *guides->hnames.GetAt(0) = name;
    const Pixels px = Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, kDrawGuides, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawGuides(&ref, &p, &dc, guides, false, area_);
    });
    // The guide's own colour, not the preferences' blue.
    const LONGPOINT at = Dev(0, 60);
    // One red pixel among the first eight is enough. A slanted guide leaves this row after a few
    // pixels, since at slope 1000 it rises one unit in ten.
    bool red = false;
    for (int x = at.x; x < at.x + 8; ++x) red = red || px.At(x, at.y) == 0xFF0000;
    EXPECT_TRUE(red) << slope;
    // The angle stands near the right end, above the line.
    const int right = Dev(kW - 50, 60 + (kW - 50) * slope / 10000).y;
    // The slope counts ten-thousandths. At the right edge of the canvas x is 270, so a slope of
    // 1000 puts the guide at 60 + 27 = 87, device row 163, and the label is sought in rows 156 to
    // 160. A level guide is at row 190 there, and rows 183 to 187 must stay white.
    EXPECT_EQ(px.Blank(kW - 20, right - 7, kW - 3, right - 3), slope == 0) << slope;
  }
}

TEST_F(OverlayTest, BackgroundImageIsPlacedByScaleAndMirroredAndRefusedWhenItsSizesLie) {
  auto g = Square();
  g->image.Allocate(8, 8);
  g->image.Clear(1);
  g->image.SetPixel(0, 0, 0);  // one ink pixel, top left
  // The last three values are red, green and blue, so the ink is expected as 0x0000FF.
  options_.ColorBitmap = OPTIONCOLOR{255, 0, 0, 255};
  struct Case {
    double scale;
    bool mirrored;
    // Half a scaled pixel, rounded down: 4 / 2 = 2 and 1 / 2 = 0. At scale 4 the ink pixel
    // therefore starts at column 50 - 2 = 48 and row 218 + 2 = 220.
    int shift;
  } cases[] = {{1, false, 0}, {4, false, 2}, {4, true, 2}};
  for (const Case& c : cases) {
    view_.scaleX = c.scale;
    view_.scaleY = -c.scale;
    const int16_t box[4] = {0, 0, 8, 8};
    // Exchanging left and right mirrors the image. Its first column then covers units 7 to 8
    // instead of 0 to 1, which is why the ink is looked for from x 7.
    g->image_rect[0] = c.mirrored ? box[2] : box[0];
    g->image_rect[2] = c.mirrored ? box[0] : box[2];
    g->image_rect[1] = box[1];
    g->image_rect[3] = box[3];
    const Pixels px = Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, kDrawBackground, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawBackgroundImage(&ref, &p, &dc);
    });
    const int ink = c.mirrored ? Dev(7, 0).x : Dev(0, 0).x;
    const auto b = px.Inked();
    EXPECT_EQ(b[0], ink - c.shift) << c.scale << c.mirrored;
    EXPECT_EQ(b[1], Dev(0, 8).y + c.shift) << c.scale << c.mirrored;
    EXPECT_EQ(b[2] - b[0] + 1, int(c.scale)) << c.scale << c.mirrored;
    EXPECT_EQ(px.At(b[0], b[1]), 0x0000FFu);
  }
  // Row bytes that do not cover the width, or rows past the block: refused.
  view_.scaleX = 1;
  view_.scaleY = -1;
  // A row of 0 bytes cannot hold 8 pixels, and 8 rows of 64 bytes would need 512 bytes, more than
  // an 8 by 8 bitmap was given. The size is put back after each round, so just the check and the
  // drawing meet the false value.
  for (int rowBytes : {0, 64}) {
    const int saved = g->image.rowBytes;
    g->image.rowBytes = rowBytes;
    EXPECT_FALSE(BackgroundImageFits(g->image));
    const Pixels px = Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, kDrawBackground, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawBackgroundImage(&ref, &p, &dc);
    });
    EXPECT_TRUE(px.AllBlank()) << rowBytes;
    g->image.rowBytes = saved;
  }
}

TEST_F(OverlayTest, NoteIconIsPulledInsideTheBounds) {
  auto g = Square();
  g->SetNote("look");
  const LONGRECT bounds = RectLTRB(0, 0, 100, 100);
  const Pixels px = Draw([&](AFXDC& dc) { DrawGlyphNoteIcon(&dc, g.get(), &bounds, LONGPOINT{97, 95}); });
  const auto b = px.Inked();
  // Drawn from (97, 95) the icon would cross the bounds. It is moved left and up to (90, 90) so
  // that it ends by column and row 99, the last ones inside a right and bottom of 100.
  EXPECT_EQ(b[0], 90);
  EXPECT_EQ(b[1], 90);
  EXPECT_LE(b[2], 99);
  EXPECT_LE(b[3], 99);
  // An empty note counts as none: nothing is drawn even at (20, 20), where the icon would fit
  // without being moved.
  g->SetNote("");
  EXPECT_TRUE(Draw([&](AFXDC& dc) { DrawGlyphNoteIcon(&dc, g.get(), &bounds, LONGPOINT{20, 20}); }).AllBlank());
}

TEST_F(OverlayTest, EchoShowsTheOutlineBeforeTheEditWhereItMoved) {
  options_.ColorEcho = OPTIONCOLOR{255, 0, 200, 0};
  options_.EditSmoothOutline = 0;
  // The pens were built in SetUp with the earlier colours; without this call the echo would not
  // appear as 0x00C800, the exact value searched for.
  stock_->RebuildColourPens(options_);
  auto g = Square();
  // The echo must be taken before the node is moved, because it is the difference between the
  // saved and the present outline that gets drawn.
  g->SaveOutline(0, nullptr);
  // The top left corner moves up by 40 after the echo was taken.
  g->GetNode(3)->SetXY(0, 0, 1, 0, 140);
  // The lambda refers to the variable g, not to one glyph, so the call after g is replaced draws
  // the new glyph and its own echo.
  auto draw = [&] {
    return Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, 0, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawGlyphWithOptions(&ref, &p, &dc, nullptr, nullptr, true, 0);
    });
  };
  const Pixels px = draw();
  // The old top edge from (0, 100) to (100, 100) in the echo colour; the
  // unchanged bottom edge not.
  EXPECT_TRUE(px.Has(Dev(40, 0).x, Dev(0, 100).y, Dev(60, 0).x, Dev(0, 100).y, 0x00C800));
  EXPECT_FALSE(px.Has(Dev(10, 0).x, Dev(0, 0).y - 1, Dev(90, 0).x, Dev(0, 0).y + 1, 0x00C800));
  // An echo of another node count is not drawn.
  Add(*g->savedOutline, nLINE, {50, 50});
  EXPECT_FALSE(draw().Has(0, 0, kW - 1, kH - 1, 0x00C800));

  // A quadratic whose control stayed but whose end moved has changed: its
  // old curve is part of the echo.
  g = std::make_unique<GLYPH>(1);
  Add(*g, nMOVE, {0, 0});
  Add(*g, nLINE, {100, 0});
  Add(*g, nOFF, {160, 50});
  Add(*g, nLINE, {100, 100});
  Add(*g, nLINE, {0, 100});
  g->SaveOutline(0, nullptr);
  g->GetNode(3)->SetXY(0, 0, 1, 100, 160);
  // The middle of the old quadratic from (100, 0) over (160, 50) to (100, 100): x = (100 + 2 * 160
  // + 100) / 4 = 130 and y = (0 + 100 + 100) / 4 = 50. The moved curve passes close by, so the
  // echo's colour has to be matched, not just ink.
  const LONGPOINT apex = Dev(130, 50);
  EXPECT_TRUE(draw().Has(apex.x - 2, apex.y - 2, apex.x + 2, apex.y + 2, 0x00C800));
}

TEST_F(OverlayTest, CurrentNodeGetsItsHandlesWithoutAnyOption) {
  auto g = Square();
  auto draw = [&](int current, int part) {
    g->currentNode = current;
    g->handle = uint16_t(part);
    return Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, 0, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawGlyphWithOptions(&ref, &p, &dc, nullptr, nullptr, true, 0);
    });
  };
  const Pixels none = draw(-1, 0), curve = draw(2, 0), both = draw(2, 3);
  // The curve itself bulges no further right than x = (100 + 3 * 130 + 3 * 130 + 100) / 8 = 122.5.
  // Ink within 2 pixels of either control at x 130 therefore comes from a handle, not from the
  // outline.
  const LONGPOINT c1 = Dev(130, 30), c2 = Dev(130, 70);
  EXPECT_TRUE(none.Blank(c2.x - 2, c2.y - 2, c2.x + 2, c2.y + 2));
  EXPECT_FALSE(curve.Blank(c2.x - 2, c2.y - 2, c2.x + 2, c2.y + 2));
  // Its first handle belongs to the segment before: only part 3 shows it.
  EXPECT_TRUE(curve.Blank(c1.x - 2, c1.y - 2, c1.x + 2, c1.y + 2));
  EXPECT_FALSE(both.Blank(c1.x - 2, c1.y - 2, c1.x + 2, c1.y + 2));
}

TEST_F(OverlayTest, SmoothPicturesDrawTheGlyphMaskAndTemplateInTheirColours) {
  options_.ColorMaskPen = OPTIONCOLOR{255, 255, 0, 0};
  options_.ColorTemplate = OPTIONCOLOR{255, 0, 0, 255};
  stock_->RebuildColourPens(options_);
  auto g = Square();
  auto other = Square();
  g->mask = new CONTOUR(1);
  Add(*g->mask, nMOVE, {20, 20});
  Add(*g->mask, nLINE, {80, 20});
  Add(*g->mask, nLINE, {80, 80});
  const Pixels px = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, kDrawMask | kDrawTemplate, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    DrawGlyphSmooth(&ref, &p, &dc, nullptr, nullptr, 0);
    // The parameters hold a pointer to the view, so moving its origin shifts just the template by
    // 150 pixels, clear of the glyph. It is moved back before the mask is drawn and before Dev is
    // used below.
    view_.originX += 150;
    DrawGlyphTemplate(&ref, &p, &dc, other.get());
    view_.originX -= 150;
    DrawGlyphMask(&ref, &p, &dc);
    dc.CopyPixMapToPort();
  });
  EXPECT_FALSE(px.Blank(Dev(50, 0).x, Dev(0, 0).y - 1, Dev(50, 0).x, Dev(0, 0).y + 1));
  // Smoothed lines blend with white and can straddle two rows, so the test accepts a pixel with
  // more red than blue on the expected row or one beside it.
  auto reddish = [&](int x, int y) {
    for (int d = -1; d <= 1; ++d)
      if (px.At(x, y + d) != 0xFFFFFF && (px.At(x, y + d) >> 16) > (px.At(x, y + d) & 0xFF)) return true;
    return false;
  };
  EXPECT_TRUE(reddish(Dev(50, 0).x, Dev(0, 20).y)) << "mask";
  const LONGPOINT t = Dev(200, 0);
  EXPECT_TRUE((px.At(t.x, t.y) & 0xFF) > 0 && px.At(t.x, t.y) != 0xFFFFFF) << "template";
}

TEST_F(OverlayTest, MaskMarksStayWhenItsOutlineIsLeftToTheAntialiasedPicture) {
  auto g = Square();
  g->mask = new CONTOUR(1);
  Add(*g->mask, nMOVE, {20, 20});
  Add(*g->mask, nLINE, {80, 20});
  Add(*g->mask, nLINE, {80, 80});
  for (int smooth : {0, 1}) {
    options_.EditSmoothOutline = options_.EditAllSmooth = smooth;
    const Pixels px = Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, kDrawMask, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawMaskOutline(&ref, &p, &dc);
    });
    // The middle of the mask's bottom side is 30 pixels from its first node, too far for the start
    // mark to be mistaken for the line.
    const LONGPOINT mid = Dev(50, 20), start = Dev(20, 20);
    EXPECT_EQ(px.Blank(mid.x, mid.y - 1, mid.x, mid.y + 1), smooth == 1) << smooth;
    EXPECT_FALSE(px.Blank(start.x - 2, start.y - 2, start.x + 2, start.y + 2)) << smooth;
  }
}

TEST_F(OverlayTest, ContourStartsAreCircledAndNumbered) {
  auto g = Square();
  const Pixels px = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, 0, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    DrawContourStarts(&ref, &p, &dc, 0x1);
  });
  const LONGPOINT s = Dev(0, 0), n = Dev(100, 100);
  // With the start at device (50, 250), the circle's left edge is at column 46. The contour number
  // is sought 8 to 22 pixels to the right and 9 to 18 above, by its exact colour, so the shape of
  // the digits does not matter.
  EXPECT_EQ(px.At(s.x - 4, s.y), 0xFF0000u);
  EXPECT_TRUE(px.Has(s.x + 8, s.y - 18, s.x + 22, s.y - 9, 0xFFFF80));
  EXPECT_TRUE(px.Has(n.x - 6, n.y + 4, n.x + 6, n.y + 17, 0xE6FFFF)) << "node index below node 2";
}

TEST_F(OverlayTest, ConstructionMarkersGrowWithThePrintSizeAndRunsCloseToTheStart) {
  auto g = std::make_unique<GLYPH>(1);
  Add(*g, nMOVE, {0, 0});
  Add(*g, nOFF, {100, 0});
  Add(*g, nOFF, {100, 100});
  struct Case {
    int size, side;
  } cases[] = {{8, 5}, {40, 11}};
  for (const Case& c : cases) {
    const Pixels px = Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, kDrawNodes, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawGlyphConstruction(&ref, &p, &dc, c.size, nullptr, 72);
    });
    const LONGPOINT s = Dev(0, 0);
    // The other nodes are 100 pixels or more away, outside this box. A stray line inside it would
    // widen the measured size, so the exact side also shows that the marker stands alone.
    const auto b = px.Inked(s.x - 20, s.y - 20, s.x + 20, s.y + 20);
    EXPECT_EQ(b[2] - b[0] + 1, c.side) << c.size;
    EXPECT_EQ(b[3] - b[1] + 1, c.side) << c.size;
  }
  // The control polygon of a run of off-curve points goes back to the
  // contour start: the diagonal from (100, 100) to (0, 0).
  const Pixels polygon = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, kDrawHandles, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    DrawGlyphConstruction(&ref, &p, &dc, 8, nullptr, 72);
  });
  const LONGPOINT m = Dev(50, 50);
  EXPECT_FALSE(polygon.Blank(m.x - 1, m.y - 1, m.x + 1, m.y + 1));
}

TEST_F(OverlayTest, PrintGuideLinesAreDashedPairsAtTheMetrics) {
  auto g = Square();
  const Pixels px = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, kDrawMetrics, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    DrawPrintGuideLines(&ref, &p, &dc, 16, 0, 0, kW, kH);
  });
  const int y = Dev(0, 0).y, x = Dev(150, 0).x;
  int inked = 0, gaps = 0;
  // Each pixel of the row below the baseline raises one of the two counters, which add up to 320.
  // More than 160 inked pixels and more than 40 gaps rule out both a missing and an unbroken line.
  for (int i = 0; i < kW; ++i) (px.At(i, y + 1) != 0xFFFFFF ? inked : gaps)++;
  EXPECT_GT(inked, kW / 2);
  EXPECT_GT(gaps, kW / 8) << "dashed";
  EXPECT_FALSE(px.Blank(x, 100, x + 1, 120)) << "advance line";
}

TEST_F(OverlayTest, SelectedCurveShowsItsHandlesWithoutTheHandleOption) {
  auto g = Square();
  const LONGPOINT c1 = Dev(130, 30);
  for (bool selected : {false, true}) {
    // Both ends of the curve, node 1 where it starts and node 2 that holds it, change together;
    // the flag is set or cleared without touching the rest of the header.
    for (int i : {1, 2})
      g->GetNode(i)->header =
          uint16_t(selected ? g->GetNode(i)->header | nSELECTED : g->GetNode(i)->header & ~nSELECTED);
    const Pixels px = Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, 0, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawGlyphWithOptions(&ref, &p, &dc, nullptr, nullptr, true, 0);
    });
    EXPECT_EQ(px.Blank(c1.x - 2, c1.y - 2, c1.x + 2, c1.y + 2), !selected);
  }
}

TEST_F(OverlayTest, CaretsSkipTheDraggedOneAndLeaveTheirPenSelected) {
  auto g = Square();
  // GetOTData has not been called yet, so the carets have to cope with a glyph that carries no
  // such data.
  const Pixels none = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, kDrawAnchors, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    DrawLigatureCarets(&ref, &p, &dc, nullptr, area_);
  });
  EXPECT_TRUE(none.AllBlank()) << "no OpenType data";
  g->GetOTData()->AddCaret(30);
  g->GetOTData()->AddCaret(70);
  const Pixels px = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, kDrawAnchors, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    // The index counts from 0, so this leaves out the caret at 70 and keeps the one at 30.
    ref.skipCaret = 1;
    DrawLigatureCarets(&ref, &p, &dc, nullptr, area_);
    // The pen and text colour stay selected after the call, and code drawing next in the same
    // context inherits them. The mask limits the comparison to the colour bits.
    EXPECT_EQ(dc.GetPen(), StockPen(4));
    EXPECT_EQ(dc.GetTextColor() & kColorMaskRGB, RGB(255, 255, 255) & kColorMaskRGB);
  });
  EXPECT_FALSE(px.Blank(Dev(30, 0).x, 100, Dev(30, 0).x, 200));
  EXPECT_TRUE(px.Blank(Dev(70, 0).x, 100, Dev(70, 0).x, 200));
}

TEST_F(OverlayTest, ProblemMarksStandAtTheirProblems) {
  auto g = Square();
  SPLIST* list = GlyphProblemList(g.get());
  auto* problem = new SP_CLOSEPATH();
  problem->Set(1, 1.0);  // at node 1, (100, 0)
  *list->GetAt(list->count) = problem;
  auto draw = [&](uint32_t options) {
    return Draw([&](AFXDC& dc) {
      DRAWPARAMS p(0, nullptr, options, &view_, 1);
      p.preferences = &options_;
      GLYPHREF ref(g.get());
      DrawProblemMarks(&ref, &p, &dc);
    });
  };
  const LONGPOINT d = Dev(100, 0);
  const auto b = draw(kDrawProblems).Inked();
  EXPECT_GE(b[0], d.x);
  EXPECT_GE(b[1], d.y);
  EXPECT_LE(b[2], d.x + 10);
  EXPECT_LE(b[3], d.y + 10);
  // This limit is what fails on an empty canvas: there left is 320, which passes the lower limit
  // above, but not 150 + 2.
  EXPECT_LE(b[0], d.x + 2);
  EXPECT_TRUE(draw(0).AllBlank());
}

TEST_F(OverlayTest, ArrowsAndNodeRangesFollowTheSegments) {
  auto g = std::make_unique<GLYPH>(1);
  Add(*g, nMOVE, {0, 0});
  Add(*g, nLINE, {200, 0});
  Add(*g, nLINE, {200, 200});
  Add(*g, nLINE, {0, 200});
  const Pixels arrows = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, 0, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    DrawGlyphArrows(&ref, &p, &dc, nullptr);
  });
  // An arrowhead at the middle of each side, closing side included; the
  // sides themselves are not drawn.
  for (const LONGPOINT m : {Dev(100, 0), Dev(200, 100), Dev(100, 200), Dev(0, 100)})
    EXPECT_FALSE(arrows.Blank(m.x - 6, m.y - 6, m.x + 6, m.y + 6)) << m.x << "," << m.y;
  // A point on the bottom side, well away from the arrowhead at its middle: blank with arrows
  // alone, inked once the side itself is drawn.
  const LONGPOINT quarter = Dev(40, 0);
  EXPECT_TRUE(arrows.Blank(quarter.x - 1, quarter.y - 1, quarter.x + 1, quarter.y + 1));

  // Nodes 1 to 2: the bottom side (from node 0) and the right side only.
  const Pixels range = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, 0, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    // A node stands for the segment that ends at it. Node 1 gives (0, 0) to (200, 0) and node 2
    // gives (200, 0) to (200, 200); the top belongs to node 3 and the left side to the closing of
    // the contour.
    DrawNodeRange(&ref, &p, &dc, 1, 2, 0, 0, nullptr);
  });
  EXPECT_FALSE(range.Blank(quarter.x, quarter.y, quarter.x, quarter.y));
  const LONGPOINT right = Dev(200, 100), top = Dev(100, 200), left = Dev(0, 100);
  EXPECT_FALSE(range.Blank(right.x, right.y, right.x, right.y));
  EXPECT_TRUE(range.Blank(top.x, top.y - 1, top.x, top.y + 1));
  EXPECT_TRUE(range.Blank(left.x - 1, left.y, left.x + 1, left.y));
}

TEST_F(OverlayTest, VerticalMetricsBoxSitsOnTheVerticalOrigin) {
  auto g = Square();
  const Pixels px = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, kDrawMetrics, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    DrawVMetricsBox(&ref, &p, &dc, area_, 100);
  });
  // The em box runs from y -12 to 88; its centre lines cross at (50, 38).
  EXPECT_NE(px.At(Dev(20, 0).x, Dev(0, -12).y), 0xFFFFFFu);
  // The box is 88 + 12 = 100 units high, the size passed in, and its middle is (88 - 12) / 2 = 38.
  // The probes at x 20 and y 70 keep off the crossing, so each meets a single line; the blank one
  // at y 60 shows that the box is not filled.
  EXPECT_NE(px.At(Dev(20, 0).x, Dev(0, 88).y), 0xFFFFFFu);
  EXPECT_NE(px.At(Dev(50, 0).x, Dev(0, 70).y), 0xFFFFFFu);
  EXPECT_NE(px.At(Dev(20, 0).x, Dev(0, 38).y), 0xFFFFFFu);
  EXPECT_EQ(px.At(Dev(20, 0).x, Dev(0, 60).y), 0xFFFFFFu);
}

TEST_F(OverlayTest, AnchorsAreDrawnInTheirHue) {
  auto g = Square();
  OTANCHOR* a = g->GetOTData()->AddAnchor("top");
  a->positions[0][0] = 50;
  a->positions[0][1] = 150;
  a->mark = 40;
  const Pixels px = Draw([&](AFXDC& dc) {
    DRAWPARAMS p(0, nullptr, kDrawAnchors, &view_, 1);
    p.preferences = &options_;
    GLYPHREF ref(g.get());
    DrawAnchors(&ref, &p, &dc);
  });
  // The mark picks the hue, taken at the middle of its step: 40.5 / 255 is about 0.159.
  const COLORWORD hue = HSLColour((40 + 0.5) / 255, 0.45, 1.0);
  // The components are put together as 0xRRGGBB, the form of the canvas pixels, so the comparison
  // does not depend on how COLORWORD orders its bytes.
  const uint32_t rgb = (uint32_t(ColorRed(hue)) << 16) | (uint32_t(ColorGreen(hue)) << 8) | ColorBlue(hue);
  const LONGPOINT d = Dev(50, 150);
  EXPECT_TRUE(px.Has(d.x - 5, d.y - 5, d.x + 5, d.y + 5, rgb));
}

}  // namespace
