// A hand-made glyph drawn headless with every option of the glyph window:
// node markers, handles, hints, a link, a guide, an anchor and the metric
// lines. Each part is found where it belongs by drawing once with and once
// without its option and comparing the pixels there; the drawing leaves
// the glyph as it was.
#include "render/glyph_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/view_map.h"
#include "graphics/afxdc.h"
#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "graphics/stock_objects.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"
#include "render/glyph_overlays.h"
#include "render/glyph_ref.h"
#include "support/qd_canvas.h"
#include "test_paths.h"

namespace {

constexpr int kWidth = 420, kHeight = 500;

void Add(GLYPH& g, uint16_t header, std::initializer_list<int> xy) {
  NODE n;
  NODE::Init(&n, 1, header);
  auto it = xy.begin();
  for (int p = 0; p < (header & 0x0F); ++p, it += 2) n.SetXY(p, 0, 1, it[0], it[1]);
  g.AppendNode(&n);
}

// Nodes (100, 0), (500, 0), a curve up to (500, 700), (100, 700); one
// hint in each direction, a horizontal link from node 1 to node 3, a guide
// at y 350, an anchor at (300, 800), advance 600.
std::unique_ptr<GLYPH> MakeGlyph() {
  auto g = std::make_unique<GLYPH>(1);
  Add(*g, nMOVE, {100, 0});
  Add(*g, nLINE, {500, 0});
  Add(*g, nCURVE, {500, 700, 650, 200, 650, 500});
  Add(*g, nLINE, {100, 700});
  g->metrics[0][0] = 600;
  GLYPHHINTS* h = g->GetHints();
  SHINT hh{100, 200}, vh{150, 300};
  h->AddHint(1, &hh);
  h->AddHint(2, &vh);
  h->AddLink(1, HLINK{1, 3});
  for (int& s : h->selection) s = -1;
  GLYPHGUIDES* guides = g->GetGuides();
  SHINT guide{350, 0};
  guides->AddGuide(1, &guide);
  guides->selection[0] = guides->selection[1] = -1;
  OTANCHOR* a = g->GetOTData()->AddAnchor("top");
  a->positions[0][0] = 300;
  a->positions[0][1] = 800;
  a->mark = 40;
  return g;
}

constexpr uint32_t kEveryOption = kDrawNodes | kDrawHandles | kDrawTypeMarks | kDrawSelection | kDrawCloseArrows |
                                  kDrawMetrics | kDrawHints | kDrawGuides | kDrawAnchors | kDrawLabels |
                                  kDrawOpenCrosses | kDrawStartArrows;

class GlyphDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStockObjects(stock_ = new CStockObjects());
    view_.scaleX = 0.5;
    view_.scaleY = -0.5;
    view_.originX = 50;
    view_.originY = 450;
  }
  void TearDown() override {
    SetStockObjects(nullptr);
    delete stock_;
    SetSmoothingSwitch(false);
  }

  // Draws the glyph as the glyph window does and answers the pixels
  // (0xRRGGBB), writing a PNG when a path is given.
  std::vector<uint32_t> Draw(GLYPH* g, uint32_t options, const char* png = nullptr) {
    Canvas canvas(32, kWidth, kHeight, kNativeEndianPixMap);
    canvas.Fill(0xFFFFFF);
    SetDirectDrawing(true);
    {
      AFXDC dc(0);
      dc.BeginPaint();
      DRAWPARAMS p(0, nullptr, options, &view_, 1);
      GLYPHREF ref(g);
      const LONGRECT area = RectLTRB(0, 0, kWidth, kHeight);
      DrawMetricLines(&ref, &p, &dc, area);
      DrawGuides(&ref, &p, &dc, g->guides, false, area);
      DrawGlyphHints(&ref, &p, &dc, g->hints, nullptr, area);
      DrawGlyphLinks(&ref, &p, &dc, area);
      DrawGlyphLayers(&ref, &p, &dc, 0, nullptr, 0);
      DrawAnchors(&ref, &p, &dc);
      dc.EndPaint();
    }
    SetDirectDrawing(false);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(canvas.At(x, y) & 0xFFFFFF);
    if (png) {
      CPixMap pm(Rect{0, 0, kHeight, kWidth}, 32);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const uint32_t c = pixels[size_t(y * kWidth + x)];
          const COLORWORD w = RGB(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
          pm.WriteColors(x, y, 1, &w);
        }
      EXPECT_TRUE(WritePixMapPNG(pm, png));
    }
    return pixels;
  }

  // How many pixels of the box around (x, y) differ between two drawings.
  static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x, int y, int r) {
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const size_t i = size_t((y + dy) * kWidth + x + dx);
        n += a[i] != b[i];
      }
    return n;
  }

  LONGPOINT Dev(int x, int y) const { return view_.ToDeviceXY(x, y); }

  CStockObjects* stock_ = nullptr;
  VIEWMAP view_;
};

TEST_F(GlyphDrawingTest, EveryOptionDrawsItsPartWhereItBelongsAndLeavesTheGlyph) {
  auto g = MakeGlyph();
  std::vector<uint8_t> nodes(reinterpret_cast<uint8_t*>(g->buffer), reinterpret_cast<uint8_t*>(g->buffer) + g->used);
  const int advance = g->metrics[0][0];

  const auto all = Draw(g.get(), kEveryOption, VX_BINARY_DIR "/glyph_every_option.png");
  // The outline itself: the bottom edge between the nodes is drawn.
  const LONGPOINT bottom = Dev(300, 0);
  EXPECT_NE(all[size_t(bottom.y * kWidth + bottom.x)], 0xFFFFFFu);

  struct Part {
    const char* what;
    uint32_t without;
    LONGPOINT at;
    int radius;
  } parts[] = {
      {"node marker at (100, 0)", kDrawNodes, Dev(100, 0), 3},
      {"node marker at (500, 700)", kDrawNodes, Dev(500, 700), 3},
      {"control point marker", kDrawHandles, Dev(650, 200), 3},
      {"horizontal hint edge", kDrawHints, {kWidth - 20, Dev(0, 300).y}, 0},
      {"vertical hint edge", kDrawHints, {Dev(450, 0).x, kHeight - 20}, 0},
      {"link connector", kDrawHints, Dev(300, 350), 1},
      {"guide", kDrawGuides, {kWidth - 60, Dev(0, 350).y}, 2},
      {"advance line", kDrawMetrics, {Dev(advance, 0).x, 20}, 2},
      {"anchor", kDrawAnchors, Dev(300, 800), 2},
  };
  for (const Part& part : parts) {
    const auto without = Draw(g.get(), kEveryOption & ~part.without);
    EXPECT_GT(Differ(all, without, part.at.x, part.at.y, part.radius), 0) << part.what;
  }
  // Drawing changed nothing in the glyph.
  ASSERT_EQ(size_t(g->used), nodes.size());
  EXPECT_EQ(std::memcmp(g->buffer, nodes.data(), nodes.size()), 0);
  EXPECT_EQ(g->metrics[0][0], advance);
  EXPECT_EQ(g->hints->HintCount(1), 1);
  EXPECT_EQ(g->hints->Hint(1, 0)->position, 100);
  EXPECT_EQ(g->otdata->anchors.count, 1);
}

// In a glyph of two masters each hint and guide holds one value per master:
// every one of them is drawn, the last as well as the first.
TEST_F(GlyphDrawingTest, EveryHintAndGuideOfATwoMasterGlyphIsDrawn) {
  auto g = std::make_unique<GLYPH>(2);
  g->metrics[0][0] = g->metrics[1][0] = 600;
  GLYPHHINTS* h = g->GetHints();
  const SHINT low[2] = {{100, 50}, {100, 50}}, high[2] = {{500, 50}, {500, 50}};
  h->AddHint(1, low);
  h->AddHint(1, high);
  for (int& s : h->selection) s = -1;
  GLYPHGUIDES* guides = g->GetGuides();
  const SHINT first[2] = {{200, 0}, {200, 0}}, second[2] = {{700, 0}, {700, 0}};
  guides->AddGuide(1, first);
  guides->AddGuide(1, second);
  guides->selection[0] = guides->selection[1] = -1;

  const auto all = Draw(g.get(), kDrawHints | kDrawGuides);
  const auto noHints = Draw(g.get(), kDrawGuides);
  const auto noGuides = Draw(g.get(), kDrawHints);
  for (int y : {100, 150, 500, 550})
    EXPECT_GT(Differ(all, noHints, kWidth - 20, Dev(0, y).y, 0), 0) << "hint edge at y " << y;
  for (int y : {200, 700}) EXPECT_GT(Differ(all, noGuides, kWidth - 60, Dev(0, y).y, 2), 0) << "guide at y " << y;
}

TEST_F(GlyphDrawingTest, NothingOptionAndInvisibleBoxDrawNothing) {
  auto g = MakeGlyph();
  const auto blank = Draw(g.get(), 0);
  auto nothing = std::make_unique<GLYPH>(1);
  const auto empty = Draw(nothing.get(), kDrawNodes);
  const auto skipped = Draw(g.get(), kDrawNothing | kDrawNodes);
  // With 0x200 the outline and its markers are not drawn.
  EXPECT_EQ(Differ(skipped, empty, Dev(300, 0).x, Dev(300, 0).y, 3), 0);
  EXPECT_GT(Differ(blank, empty, Dev(300, 0).x, Dev(300, 0).y, 3), 0);
}

}  // namespace

namespace {

// The filled glyph by each of its three fills: polygons, a raster copied
// into the port, and (overlaps removed) a Quartz path. The inside of a
// square is black, the outside and the hole of a ring-shaped overlap white.
TEST_F(GlyphDrawingTest, PrintFillsAgreeInsideAndOutside) {
  auto g = std::make_unique<GLYPH>(1);
  Add(*g, nMOVE, {100, 0});
  Add(*g, nLINE, {500, 0});
  Add(*g, nLINE, {500, 400});
  Add(*g, nLINE, {100, 400});
  Add(*g, nMOVE, {300, 200});
  Add(*g, nLINE, {700, 200});
  Add(*g, nLINE, {700, 600});
  Add(*g, nLINE, {300, 600});
  g->metrics[0][0] = 800;
  for (uint32_t flags : {0u, uint32_t(kFillByRaster), uint32_t(kFillNoOutline | kFillRemoveOverlap)}) {
    Canvas canvas(32, kWidth, kHeight, kNativeEndianPixMap);
    canvas.Fill(0xFFFFFF);
    SetDirectDrawing(true);
    {
      AFXDC dc(0);
      dc.BeginPaint();
      DRAWPARAMS p(0, nullptr, 0, &view_, 1);
      GLYPHREF ref(g.get());
      DrawGlyphForPrint(&ref, &p, &dc, kNoPen, nullptr, nullptr, 0, flags);
      dc.EndPaint();
    }
    SetDirectDrawing(false);
    auto at = [&](int x, int y) {
      const LONGPOINT d = Dev(x, y);
      return canvas.At(d.x, d.y) & 0xFFFFFF;
    };
    EXPECT_EQ(at(200, 100), 0u) << flags;
    EXPECT_EQ(at(400, 300), 0u) << flags << ": both squares overlap here";
    EXPECT_EQ(at(600, 500), 0u) << flags;
    EXPECT_EQ(at(600, 100), 0xFFFFFFu) << flags;
    EXPECT_EQ(at(200, 500), 0xFFFFFFu) << flags;
  }
  // The glyph is the caller's: its overlap stays.
  EXPECT_EQ(g->nodeCount, 8);
}

}  // namespace
