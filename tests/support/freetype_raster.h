// Test helper: glyph outlines loaded through FreeType, handed to the scan
// converter as plain contour points, and FreeType's own monochrome bitmap
// of the same outline as the oracle.
#pragma once

#include <cstdint>
#include <vector>

#include "render/scan_converter.h"
#include "support/freetype_font.h"

// Plain contour points, the scan converter's input.
struct ScanPoints {
  std::vector<int32_t> x, y;  // 1/64 pixel
  std::vector<uint8_t> flags;
  std::vector<int16_t> ends;

  SCANOUTLINE Outline() const {
    SCANOUTLINE o;
    o.contourCount = int32_t(ends.size());
    o.contourEnds = ends.data();
    o.pointCount = int32_t(x.size());
    o.x = x.data();
    o.y = y.data();
    o.flags = flags.data();
    return o;
  }
};

// Scan-converter input, already offset so that the converter's sample
// points fall on FreeType's pixel centres, and FreeType's bitmap.
struct FtGlyphRaster : ScanPoints {
  int width = 0, rows = 0;
  // FreeType's bitmap, one byte (0 or 1) per pixel, row 0 at the bottom.
  std::vector<uint8_t> oracle;
};

// The oracle's outline flags beyond smart drop-outs: as the font driver
// leaves them (TrueType outlines ask for high precision below 24 pixels per
// em), or forced to one of FreeType's two precisions. Low precision in a
// single pass (no column sweep) is the analogue of the converter's low
// setting.
enum class RasterOracle { kAsLoaded, kHighPrecision, kLowPrecisionRowsOnly };

// Loads the unhinted outline of `ch` at `ppem` with a margin of 2 pixels.
// Cubic arcs (PostScript outlines) are flattened into short lines.
bool LoadRaster(const FreeTypeFont& font, char32_t ch, int ppem, FtGlyphRaster& out,
                RasterOracle oracle = RasterOracle::kAsLoaded);
// The same by glyph index; false for a glyph without contours.
bool LoadRasterIndex(const FreeTypeFont& font, FT_UInt index, int ppem, FtGlyphRaster& out,
                     RasterOracle oracle = RasterOracle::kAsLoaded);
