// Renders one layer of an outline with FreeType's own rasteriser (non-zero
// fill, one bit per pixel, no hinting, no drop-out control: a pixel is set
// when its centre is inside), as an oracle that knows nothing of our
// drawing code.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/outline/contour.h"

// A frame in font units and the scale of the pixels.
struct RasterFrame {
  double left = 0, bottom = 0;  // font units at the lower left pixel corner
  double pixelsPerUnit = 1;
  int width = 0, rows = 0;
};

class FtRasterizer {
 public:
  FtRasterizer() { FT_Init_FreeType(&lib_); }
  ~FtRasterizer() { FT_Done_FreeType(lib_); }
  FtRasterizer(const FtRasterizer&) = delete;
  FtRasterizer& operator=(const FtRasterizer&) = delete;

  // One byte (0 or 1) per pixel, row 0 at the bottom.
  std::vector<uint8_t> Render(const CONTOUR& c, int layer, const RasterFrame& f) const {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    auto put = [&](int x, int y, char tag) {
      points.push_back({FT_Pos(std::lround((x - f.left) * f.pixelsPerUnit * 64)),
                        FT_Pos(std::lround((y - f.bottom) * f.pixelsPerUnit * 64))});
      tags.push_back(tag);
    };
    const int L = c.layers;
    for (int i = 0; i < c.nodeCount; ++i) {
      const NODE* n = c.GetNode(i);
      if (n->Type() == nMOVE && i > 0) ends.push_back(short(points.size() - 1));
      switch (n->Type()) {
        case nCURVE:
          put(n->X(1, layer, L), n->Y(1, layer, L), FT_CURVE_TAG_CUBIC);
          put(n->X(2, layer, L), n->Y(2, layer, L), FT_CURVE_TAG_CUBIC);
          put(n->X(0, layer, L), n->Y(0, layer, L), FT_CURVE_TAG_ON);
          break;
        case nOFF:
          put(n->X(0, layer, L), n->Y(0, layer, L), FT_CURVE_TAG_CONIC);
          break;
        default:
          put(n->X(0, layer, L), n->Y(0, layer, L), FT_CURVE_TAG_ON);
          break;
      }
    }
    if (!points.empty()) ends.push_back(short(points.size() - 1));
    std::vector<uint8_t> out(size_t(f.width) * size_t(f.rows), 0);
    if (points.empty()) return out;
    FT_Outline o{};
    o.n_points = short(points.size());
    o.n_contours = short(ends.size());
    o.points = points.data();
    o.tags = tags.data();
    o.contours = ends.data();
    o.flags = FT_OUTLINE_IGNORE_DROPOUTS;
    const int pitch = (f.width + 7) / 8;
    std::vector<uint8_t> buffer(size_t(pitch) * size_t(f.rows), 0);
    FT_Bitmap bm;
    FT_Bitmap_Init(&bm);
    bm.rows = unsigned(f.rows);
    bm.width = unsigned(f.width);
    bm.pitch = pitch;
    bm.pixel_mode = FT_PIXEL_MODE_MONO;
    bm.num_grays = 2;
    bm.buffer = buffer.data();
    if (FT_Outline_Get_Bitmap(lib_, &o, &bm)) return out;
    for (int r = 0; r < f.rows; ++r)
      for (int x = 0; x < f.width; ++x)
        out[size_t((f.rows - 1 - r) * f.width + x)] = (buffer[size_t(r * pitch + x / 8)] >> (7 - x % 8)) & 1;
    return out;
  }

 private:
  FT_Library lib_ = nullptr;
};
