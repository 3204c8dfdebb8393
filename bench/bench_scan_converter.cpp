// Glyphs per second of the scan converter on DejaVu Sans letters, at a
// font-window cell size and at a large preview size, in both precisions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tests/support/freetype_raster.h"
#include "render/scan_converter.h"

namespace {

// Holds the scaled outlines and the byte size of the biggest bitmap among them, so that one buffer
// can serve every glyph.
struct Prepared {
  std::vector<FtGlyphRaster> glyphs;
  int maxBytes = 0;
};

Prepared Prepare(int ppem) {
  Prepared p;
  const FreeTypeFont face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // The range also takes in the six punctuation marks between Z and a; a character that fails to
  // load is left out.
  for (char32_t ch = U'A'; ch <= U'z'; ++ch) {
    FtGlyphRaster g;
    if (!LoadRaster(face, ch, ppem, g)) continue;
    // Rows are padded to whole 16-bit words: a width of 17 gives (32 >> 4) * 2 = 4 bytes.
    p.maxBytes = std::max(p.maxBytes, ((g.width + 15) >> 4) * 2 * g.rows);
    p.glyphs.push_back(std::move(g));
  }
  return p;
}

void BM_ScanConvert(benchmark::State& state) {
  const int ppem = int(state.range(0));
  const int high = int(state.range(1));
  Prepared p = Prepare(ppem);
  // The vector counts 4-byte elements, 16384 of them, while ScanConvInit is given the size in
  // bytes.
  std::vector<int32_t> pool(65536 / 4);
  ScanConvInit(pool.data(), 65536);
  ScanConvSetPrecision(high);
  std::vector<uint8_t> buffer(size_t(p.maxBytes));
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (const FtGlyphRaster& g : p.glyphs) {
      SCANBITMAP bm;
      bm.width = g.width;
      bm.rows = g.rows;
      bm.bytesPerRow = ((g.width + 15) >> 4) * 2;
      bm.buffer = buffer.data();
      // The buffer still holds the previous glyph's pixels, so this glyph's part is cleared; that
      // is timed too.
      std::memset(buffer.data(), 0, size_t(bm.bytesPerRow * bm.rows));
      SCANOUTLINE o = g.Outline();
      benchmark::DoNotOptimize(ScanConvRender(&o, &bm, 5));
      ++glyphs;
    }
  }
  state.SetItemsProcessed(glyphs);
  state.SetLabel("glyphs");
  ScanConvReset();
}

BENCHMARK(BM_ScanConvert)->Args({24, 1})->Args({24, 0})->Args({100, 1})->Args({100, 0});

}  // namespace
