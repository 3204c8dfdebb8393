// The outline checker runs after every edit and over whole fonts; tracing
// turns a scanned glyph into outlines. Both over real URW glyphs: ShapeProbe
// over 3,000 glyphs, and the pixel tracer over a glyph filled at 200 pixels
// per em.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/curve.h"
#include "formats/postscript/t1_font_import.h"
#include "geometry/fitting/pixel_tracer.h"
#include "geometry/quality/shapeprobe.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

const char* kUrw = "/usr/share/fonts/type1/urw-base35";

// Glyphs of the URW fonts in name order, until `count` are held.
struct GLYPHSET {
  std::vector<std::unique_ptr<FONT>> fonts;
  // Borrowed pointers into the fonts above, valid only as long as this set keeps those fonts.
  std::vector<GLYPH*> glyphs;
  explicit GLYPHSET(size_t count) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(kUrw))
      for (const auto& e : std::filesystem::directory_iterator(kUrw))
        if (e.path().extension() == ".t1") files.push_back(e.path());
    // Directory iteration has no defined order; sorting makes each run pick the same glyphs.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      if (glyphs.size() >= count) break;
      fonts.emplace_back(ReadType1File(f.c_str()));
      // A font that could not be read stays in the list as a null entry and adds no glyphs.
      if (!fonts.back()) continue;
      for (int i = 0; i < fonts.back()->GlyphCount() && glyphs.size() < count; ++i)
        if (GLYPH* g = fonts.back()->GetGlyph(i); g && g->nodeCount) glyphs.push_back(g);
    }
  }
};

void BM_ShapeProbeFont(benchmark::State& state) {
  // Static because the library may call this function several times while settling the iteration
  // count; the fonts are read only once.
  static GLYPHSET set(3000);
  if (set.glyphs.size() < 3000) {
    state.SkipWithError("URW base35 fonts are not installed");
    return;
  }
  SPLIST* list = InitProblemList();
  for (auto _ : state) {
    long found = 0;
    for (GLYPH* g : set.glyphs) {
      RunShapeProbe(list, 0, g, SHAPEPROBE_SETTINGS{});
      found += list->count;
    }
    benchmark::DoNotOptimize(found);
  }
  DestroyProblemList(list);
  state.SetItemsProcessed(state.iterations() * int64_t(set.glyphs.size()));
}
BENCHMARK(BM_ShapeProbeFont)->Unit(benchmark::kMillisecond);

// The glyph's outline filled (even-odd, pixel centres) into a bitmap of
// `ppem` pixels per em, row 0 on top.
std::vector<uint8_t> Fill(const GLYPH& g, int ppem, int* width, int* height, int* rowBytes) {
  std::vector<std::vector<DOUBLEPOINT>> polys;
  LONGPOINT prev{0, 0};
  // Pixels per font unit, for an em of 1000 units: 200 pixels per em give 0.2, so a pixel spans 5
  // units.
  const double s = ppem / 1000.0;
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    const LONGPOINT p{n->X(0, 0, 1), n->Y(0, 0, 1)};
    // Each nMOVE opens a polygon, and the first node has to be one, since the pushes below go to
    // the last polygon.
    if (n->Type() == nMOVE) polys.emplace_back();
    if (n->Type() == nCURVE) {
      const CURVE k(prev, {n->X(1, 0, 1), n->Y(1, 0, 1)}, {n->X(2, 0, 1), n->Y(2, 0, 1)}, p);
      // Only the 15 inner points are added: the curve's start was pushed with the node before, and
      // its end follows below.
      for (int t = 1; t < 16; ++t) polys.back().push_back(k.PointAtDouble(t / 16.0));
    }
    polys.back().push_back(DOUBLEPOINT::FromLong(p));
    prev = p;
  }
  *width = *height = ppem + 40;
  *rowBytes = (*width + 15) / 16 * 2;
  std::vector<uint8_t> bits(size_t(*rowBytes * *height), 0);
  for (int row = 0; row < *height; ++row) {
    // Height of the row's pixel centres in font units: at 200 pixels per em the bitmap is 240
    // high, so row 0 lies at 219.5 / 0.2 = 1097.5 and row 219 at 2.5.
    const double y = (*height - 20 - row - 0.5) / s;  // baseline 20 pixels from the bottom
    std::vector<double> xs;
    for (const auto& poly : polys)
      for (size_t k = 0; k < poly.size(); ++k) {
        // The modulo joins the last point to the first, which closes the contour.
        const DOUBLEPOINT a = poly[k], b = poly[(k + 1) % poly.size()];
        // Counting only one end as on the line keeps a vertex at exactly y from being counted
        // twice where the outline passes through it, and skips horizontal edges, which would
        // divide by zero.
        if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    std::sort(xs.begin(), xs.end());
    // Closed polygons cross a line an even number of times, so the sorted crossings pair up into
    // filled spans, which leaves counters empty.
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int x = 0; x < *width; ++x) {
        const double cx = (x - 20 + 0.5) / s;
        // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1 of the row.
        if (cx >= xs[k] && cx < xs[k + 1]) bits[size_t(row * *rowBytes + x / 8)] |= uint8_t(0x80 >> (x % 8));
      }
  }
  return bits;
}

// Counts the points reported through MoveTo and LineTo without storing them, so the timing has no
// cost for building an outline.
class COUNTER : public CPixelTracer {
 public:
  using CPixelTracer::CPixelTracer;
  long points = 0;
  void MoveTo(int32_t, int32_t) override { ++points; }
  void LineTo(int32_t, int32_t) override { ++points; }
};

void BM_TraceGlyphBitmap(benchmark::State& state) {
  std::unique_ptr<FONT> font(ReadType1File((std::string(kUrw) + "/NimbusRoman-Regular.t1").c_str()));
  const GLYPH* g = nullptr;
  // With no font the loop never runs and g stays null, so both a missing file and a missing glyph
  // end in the skip below.
  for (int i = 0; font && i < font->GlyphCount() && !g; ++i)
    if (font->GetGlyph(i) && font->GetGlyph(i)->name == std::string("ampersand")) g = font->GetGlyph(i);
  if (!g) {
    state.SkipWithError("NimbusRoman-Regular is not installed");
    return;
  }
  int w = 0, h = 0, rowBytes = 0;
  const std::vector<uint8_t> bits = Fill(*g, 200, &w, &h, &rowBytes);
  for (auto _ : state) {
    // A new tracer for each iteration starts the count at zero; its construction is part of the
    // time.
    COUNTER tracer(bits.data(), w, h, rowBytes);
    tracer.Trace(1, -1, 0, static_cast<int16_t>(-h));
    benchmark::DoNotOptimize(tracer.points);
  }
}
BENCHMARK(BM_TraceGlyphBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace
