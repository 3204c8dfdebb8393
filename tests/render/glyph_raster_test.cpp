// The glyph rasters against FreeType: the antialiased coverage and the grey
// cell planes of every glyph of DejaVu Sans (outlines loaded through
// FreeType) and of Nimbus Sans (through our Type 1 import), and the 1-bit
// rasters of the scan converter and of the filled polygon, each compared
// with FreeType's own rendering of the font at the same scale and origin.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/view_map.h"
#include "base/weight_vector.h"
#include "formats/postscript/t1_font_import.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/pixmap.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/cell_images.h"
#include "render/glyph_fill.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"
#include "support/freetype_font.h"
#include "support/mono_compare.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kNimbus = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

// FreeType's rendering of its own unscaled outline of a glyph, mapped
// through a view (font units to device pixels, y down) into a
// width x height picture, y flipped into FreeType's upward plane. Memory
// row m is device row m. With `mono`, one byte 0 or 1 per pixel, sampled at
// the pixel centres, or with `shift` 0.5 at whole device coordinates (the
// scan converter's sample points); else 256 coverage levels.
std::vector<uint8_t> Oracle(FT_Library lib, FT_Face face, int gid, const VIEWMAP& v, int width, int height, bool mono,
                            double shift = 0) {
  std::vector<uint8_t> out(size_t(width) * size_t(height), 0);
  if (FT_Load_Glyph(face, FT_UInt(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0)
    return out;
  FT_Outline o;
  if (FT_Outline_New(lib, face->glyph->outline.n_points, face->glyph->outline.n_contours, &o)) return out;
  FT_Outline_Copy(&face->glyph->outline, &o);
  for (int i = 0; i < o.n_points; ++i) {
    const double dx = o.points[i].x * v.scaleX + v.originX + shift;
    const double dy = o.points[i].y * v.scaleY + v.originY + shift;
    o.points[i].x = FT_Pos(std::lround(dx * 64));
    o.points[i].y = FT_Pos(std::lround((height - dy) * 64));
  }
  const int pitch = mono ? (width + 7) / 8 : width;
  std::vector<uint8_t> buf(size_t(pitch) * size_t(height), 0);
  FT_Bitmap bm;
  FT_Bitmap_Init(&bm);
  bm.rows = unsigned(height);
  bm.width = unsigned(width);
  bm.pitch = pitch;
  bm.buffer = buf.data();
  bm.pixel_mode = mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
  bm.num_grays = mono ? 2 : 256;
  FT_Outline_Get_Bitmap(lib, &o, &bm);
  FT_Outline_Done(lib, &o);
  for (int m = 0; m < height; ++m)
    for (int c = 0; c < width; ++c) {
      out[size_t(m) * size_t(width) + size_t(c)] =
          mono ? (buf[size_t(m) * size_t(pitch) + size_t(c / 8)] >> (7 - c % 8)) & 1
               : buf[size_t(m) * size_t(pitch) + size_t(c)];
    }
  return out;
}

// Whether the glyph FreeType loaded last has a contour of off-curve points
// only: our outline has to start it at the implied midpoint rounded to a
// whole font unit, which moves FreeType's flattening of the contour a
// little.
bool HasOffCurveContour(FT_Face face) {
  const FT_Outline& o = face->glyph->outline;
  for (int c = 0, first = 0; c < o.n_contours; first = o.contours[c] + 1, ++c) {
    bool on = false;
    for (int i = first; i <= o.contours[c]; ++i) on = on || FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON;
    if (!on) return true;
  }
  return false;
}

// The view the raster routines fit a glyph into a cell with.
VIEWMAP FittedView(GLYPH* g, int width, int height, int upm, const WEIGHTVECTOR* w) {
  VIEWMAP v;
  DRAWPARAMS p(-1, w, 0, &v);
  {
    __RECT<long> device(0, 0, width, height);
    FitGlyphView(g, &p, 100, &device, nullptr, 0, upm);
  }
  return v;
}

struct Source {
  std::string label;
  std::unique_ptr<FreeTypeFont> ft;
  std::unique_ptr<FONT> font;  // our import, or null
  int upm = 1000;
};

// Each glyph of the font as a (FreeType index, our glyph) pair.
template <class F>
void ForEachGlyph(Source& s, F f) {
  if (s.font) {
    for (int i = 0; i < s.font->GlyphCount(); ++i) {
      GLYPH* g = s.font->GetGlyph(i);
      if (!g || !g->name || g->nodeCount == 0) continue;
      const int gid = s.ft->Index(g->name);
      if (gid >= 0) f(gid, g);
    }
    return;
  }
  for (int gid = 0; gid < s.ft->GlyphCount(); ++gid) {
    GLYPH g(1);
    if (!s.ft->LoadPoints(gid, &g) || g.nodeCount == 0) continue;
    g.metrics[0][0] = int16_t(s.ft->Advance());
    f(gid, &g);
  }
}

std::vector<Source> Sources() {
  std::vector<Source> out;
  Source d;
  d.label = "DejaVu Sans";
  d.ft = std::make_unique<FreeTypeFont>(kDejaVu);
  if (d.ft->ok()) {
    d.upm = d.ft->UnitsPerEm();
    out.push_back(std::move(d));
  }
  Source n;
  n.label = "Nimbus Sans";
  n.ft = std::make_unique<FreeTypeFont>(kNimbus);
  int error = 0;
  n.font.reset(ReadType1File(kNimbus, &error));
  if (n.ft->ok() && n.font) {
    n.upm = n.font->UnitsPerEm();
    out.push_back(std::move(n));
  }
  return out;
}

class GlyphRasterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RasterPoolsInit(), 1); }
  void TearDown() override { RasterPoolsDone(); }
};

// Coverage may differ by 8 levels in a pixel (FreeType rounds its own
// scaling, we round through the view; 12 for the start of a contour of
// off-curve points) and by less than 1 on average; the
// grey cell planes hold the level of that coverage, off by one level at
// most where the two sit on either side of a threshold.
TEST_F(GlyphRasterTest, GreyCoverageAndCellPlanesMatchFreeType) {
  auto sources = Sources();
  ASSERT_EQ(sources.size(), 2u);
  WEIGHTVECTOR one(1);
  for (Source& s : sources)
    for (int size : {12, 24, 64}) {
      int glyphs = 0, worstLevel = 0;
      double worstMean = 0;
      ForEachGlyph(s, [&](int gid, GLYPH* g) {
        GLYPHREF ref(g);
        const VIEWMAP v = FittedView(g, size, size, s.upm, &one);
        const auto oracle = Oracle(s.ft->library(), s.ft->face(), gid, v, size, size, false);
        RenderGlyphGrey(&ref, PackCellSize(size, size), nullptr, s.upm, &one);
        ASSERT_NE(g->cellPixels, nullptr);
        long sum = 0;
        int worst = 0;
        for (int m = 0; m < size; ++m)
          for (int c = 0; c < size; ++c) {
            const int ours = g->cellPixels[size_t(m) * size_t(size) + size_t(c)];
            const int d = std::abs(ours - oracle[size_t(m) * size_t(size) + size_t(c)]);
            sum += d;
            worst = std::max(worst, d);
          }
        const double mean = double(sum) / (size * size);
        EXPECT_LE(worst, HasOffCurveContour(s.ft->face()) ? 12 : 8) << s.label << " glyph " << gid << " at " << size;
        EXPECT_LT(mean, 1.0) << s.label << " glyph " << gid << " at " << size;
        worstLevel = std::max(worstLevel, worst);
        worstMean = std::max(worstMean, mean);

        MakeChartCellGrey(&ref, PackCellSize(size, size), nullptr, s.upm, &one);
        const int rowBytes = CellRowBytes(size), plane = rowBytes * size;
        ASSERT_EQ(g->cellBytes, uint32_t(plane * 3));
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x) {
            int level = 0;
            for (int k = 0; k < 3; ++k)
              level |= ((g->cellPixels[size_t(k * plane + y * rowBytes + x / 8)] >> (7 - x % 8)) & 1) << k;
            const int want = GreyCellLevel(255 - oracle[size_t(y) * size_t(size) + size_t(x)]);
            EXPECT_LE(std::abs(level - want), 1)
                << s.label << " glyph " << gid << " at " << size << " (" << x << ", " << y << ")";
          }
        ++glyphs;
      });
      EXPECT_GT(glyphs, 200) << s.label;
      RecordProperty(s.label + " " + std::to_string(size),
                     std::to_string(worstLevel) + " / " + std::to_string(worstMean));
    }
}

// The scan converter samples whole device coordinates, so FreeType renders
// its outline half a pixel over to sample the same points; polygon pixels
// are compared with FreeType's samples at their centres. The scan
// converter's differences lie on the oracle's edges (curves are flattened
// before they reach it; FreeType's drop-out rule is not ours, so one pixel
// kept for a feature thinner than a pixel may stand alone): at most 12 per
// glyph, or for dense small glyphs a third of the edge pixels.
bool ScanWithinBounds(const MonoDiff& d) { return d.inner <= 1 && d.total <= std::max(12, d.edges * 35 / 100); }
// The filled polygon is coarser: its vertices are whole device pixels, so
// an edge may move by a pixel and the tiny squares of the shade glyphs by
// two. Within two pixels of the oracle's edges, all but 16 pixels; at most
// 24 per glyph or a third of the edge pixels.
bool PolygonWithinBounds(const MonoDiff& d) { return d.inner <= 16 && d.total <= std::max(24, d.edges * 35 / 100); }

TEST_F(GlyphRasterTest, MonochromeRastersDifferOnlyAtEdges) {
  auto sources = Sources();
  ASSERT_EQ(sources.size(), 2u);
  WEIGHTVECTOR one(1);
  for (Source& s : sources)
    for (int size : {12, 24, 64}) {
      int worstScan = 0, worstPoly = 0;
      ForEachGlyph(s, [&](int gid, GLYPH* g) {
        GLYPHREF ref(g);
        // The bitmap takes the em from the font, 1000 units without one.
        const VIEWMAP v = FittedView(g, size, size, s.font ? s.upm : 1000, &one);
        const auto oracle = Oracle(s.ft->library(), s.ft->face(), gid, v, size, size, true, 0.5);
        uint8_t* bits = RasteriseGlyph(&ref, PackCellSize(size, size), s.font.get(), 0, &one);
        ASSERT_NE(bits, nullptr);
        const int rowBytes = CellRowBytes(size);
        std::vector<uint8_t> ours(size_t(size) * size_t(size));
        for (int r = 0; r < size; ++r)
          for (int c = 0; c < size; ++c)
            ours[size_t(r * size + c)] = (bits[size_t(r * rowBytes + c / 8)] >> (7 - c % 8)) & 1;
        std::free(bits);
        MonoDiff d = CompareMono(ours, oracle, size, size);
        EXPECT_TRUE(ScanWithinBounds(d)) << s.label << " glyph " << gid << " at " << size << ": " << d.total << " ("
                                         << d.inner << " inside) of " << d.edges;
        worstScan = std::max(worstScan, d.total);

        // The filled polygon of the same view, into a box of the cell.
        VIEWMAP pv = v;
        DRAWPARAMS p(-1, &one, 0, &pv);
        __RECT<short> box(0, 0, int16_t(size), int16_t(size));
        std::unique_ptr<CPixMap> pm(RenderGlyphToPixMap(&ref, &p, &box, true, nullptr, 0));
        ASSERT_TRUE(pm);
        for (int r = 0; r < size; ++r)
          for (int c = 0; c < size; ++c) ours[size_t(r * size + c)] = pm->GetPixel(c, r) ? 1 : 0;
        // Polygon pixels cover [c, c + 1): the oracle samples their centres.
        d = CompareMono(ours, Oracle(s.ft->library(), s.ft->face(), gid, v, size, size, true), size, size, 2);
        EXPECT_TRUE(PolygonWithinBounds(d)) << s.label << " glyph " << gid << " at " << size << ": " << d.total << " ("
                                            << d.inner << " inside) of " << d.edges;
        worstPoly = std::max(worstPoly, d.total);
      });
      RecordProperty(s.label + " mono " + std::to_string(size),
                     std::to_string(worstScan) + " / " + std::to_string(worstPoly));
    }
}

}  // namespace
