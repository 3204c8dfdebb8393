/*
 * Produces, for one glyph at one pixel size, FreeType's monochrome bitmap and the contour points
 * it was drawn from, so that another rasterizer's result can be compared with it. LoadRaster maps
 * a character to a glyph index and hands over to LoadRasterIndex, which moves the outline onto a
 * small grid, renders it, then has AddContour copy each contour. The move comes before both, so
 * bitmap and points share one origin. Each call also changes the pixel size set on the face.
 */
#include "support/freetype_raster.h"

#include FT_BITMAP_H

namespace {

// Appends one contour, starting at an on-curve point (the converter takes
// its first point as on-curve), shifted by half a pixel down and left.
void AddContour(const FT_Outline& o, int first, int last, FtGlyphRaster& out) {
  int n = last - first + 1;
  int startAt = -1;
  for (int i = 0; i < n; ++i)
    if (FT_CURVE_TAG(o.tags[first + i]) == FT_CURVE_TAG_ON) {
      startAt = i;
      break;
    }
  struct P {
    long x, y;
    int tag;
  };
  std::vector<P> pts;
  for (int i = 0; i < n; ++i) {
    int j = first + (i + (startAt < 0 ? 0 : startAt)) % n;
    // Coordinates are in 1/64 pixel, so 32 is half a pixel: a pixel centre at 160 lands on 128, a
    // multiple of 64.
    pts.push_back({o.points[j].x - 32, o.points[j].y - 32, FT_CURVE_TAG(o.tags[j])});
  }
  if (startAt < 0) {
    // All off-curve: start at the implied point between the last and the first.
    P mid{(pts.back().x + pts[0].x) / 2, (pts.back().y + pts[0].y) / 2, FT_CURVE_TAG_ON};
    pts.insert(pts.begin(), mid);
  }
  auto emit = [&](long x, long y, bool on) {
    out.x.push_back(int32_t(x));
    out.y.push_back(int32_t(y));
    out.flags.push_back(on ? 1 : 0);
  };
  size_t m = pts.size();
  for (size_t i = 0; i < m; ++i) {
    const P& p = pts[i];
    if (p.tag == FT_CURVE_TAG_CUBIC) {
      // p and the next point are the controls, the one after is the end.
      const P& p0 = pts[(i + m - 1) % m];
      const P& c2 = pts[(i + 1) % m];
      const P& p3 = pts[(i + 2) % m];
      // The output flags know only on-curve and off-curve points, so a cubic is flattened to 15
      // inner points; its two ends are emitted as points of their own.
      const int steps = 16;
      for (int s = 1; s < steps; ++s) {
        double t = double(s) / steps, u = 1 - t;
        double x = u * u * u * p0.x + 3 * u * u * t * p.x + 3 * u * t * t * c2.x + t * t * t * p3.x;
        double y = u * u * u * p0.y + 3 * u * u * t * p.y + 3 * u * t * t * c2.y + t * t * t * p3.y;
        // The cast truncates, so the half is added away from zero: -2.6 becomes -3.1, then -3.
        emit(long(x >= 0 ? x + 0.5 : x - 0.5), long(y >= 0 ? y + 0.5 : y - 0.5), true);
      }
      ++i;  // the second control is consumed; the end point follows as an on-curve point
      continue;
    }
    emit(p.x, p.y, p.tag == FT_CURVE_TAG_ON);
  }
  // Inclusive index of the contour's last point, counted over the whole glyph: two contours of
  // four points give 3 and 7.
  out.ends.push_back(int16_t(out.x.size() - 1));
}

}  // namespace

bool LoadRaster(const FreeTypeFont& font, char32_t ch, int ppem, FtGlyphRaster& out, RasterOracle oracle) {
  if (!font.ok()) return false;
  FT_UInt index = FT_Get_Char_Index(font.face(), FT_ULong(ch));
  // Index 0 is FreeType's answer for a character the font does not map.
  return index != 0 && LoadRasterIndex(font, index, ppem, out, oracle);
}

bool LoadRasterIndex(const FreeTypeFont& font, FT_UInt index, int ppem, FtGlyphRaster& out, RasterOracle oracle) {
  FT_Face face = font.face();
  if (!face) return false;
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem))) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
  FT_Outline& o = face->glyph->outline;
  // Glyphs without contours, such as a space, are refused here.
  if (o.n_contours <= 0) return false;
  FT_BBox box;
  FT_Outline_Get_CBox(&o, &box);
  // Masking with ~63 rounds down to a whole pixel, so the shape keeps its position within the
  // pixel grid, and 128 leaves two pixels of margin. An xMin of -70 rounds to -128, giving dx =
  // 256 and a left edge at 186, in column 2.
  FT_Pos dx = -(box.xMin & ~63) + 128, dy = -(box.yMin & ~63) + 128;
  FT_Outline_Translate(&o, dx, dy);
  out.width = int((box.xMax + dx + 63) / 64) + 2;
  out.rows = int((box.yMax + dy + 63) / 64) + 2;

  // The oracle, with smart drop-out control that spares stubs.
  int pitch = (out.width + 7) / 8;
  std::vector<uint8_t> buffer(size_t(pitch * out.rows), 0);
  FT_Bitmap bm;
  FT_Bitmap_Init(&bm);
  bm.rows = unsigned(out.rows);
  bm.width = unsigned(out.width);
  // A positive pitch puts the top row first in the buffer.
  bm.pitch = pitch;
  bm.pixel_mode = FT_PIXEL_MODE_MONO;
  bm.num_grays = 2;
  bm.buffer = buffer.data();
  o.flags |= FT_OUTLINE_SMART_DROPOUTS;
  o.flags &= ~(FT_OUTLINE_IGNORE_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS);
  if (oracle == RasterOracle::kHighPrecision) o.flags = (o.flags | FT_OUTLINE_HIGH_PRECISION) & ~FT_OUTLINE_SINGLE_PASS;
  if (oracle == RasterOracle::kLowPrecisionRowsOnly)
    o.flags = (o.flags | FT_OUTLINE_SINGLE_PASS) & ~FT_OUTLINE_HIGH_PRECISION;
  if (FT_Outline_Get_Bitmap(font.library(), &o, &bm)) return false;
  out.oracle.assign(size_t(out.width * out.rows), 0);
  // Unpacks bits to one byte per pixel and flips the rows, so oracle row 0 is the bottom. With 10
  // rows, buffer row 0 goes to row 9; column 10 is bit 5 of byte 1.
  for (int i = 0; i < out.rows; ++i)
    for (int c = 0; c < out.width; ++c)
      out.oracle[size_t((out.rows - 1 - i) * out.width + c)] = (buffer[size_t(i * pitch + c / 8)] >> (7 - c % 8)) & 1;

  // AddContour only appends, so points from an earlier glyph must go first.
  out.x.clear();
  out.y.clear();
  out.flags.clear();
  out.ends.clear();
  int first = 0;
  for (int k = 0; k < o.n_contours; ++k) {
    int last = o.contours[k];
    AddContour(o, first, last, out);
    first = last + 1;
  }
  return true;
}
