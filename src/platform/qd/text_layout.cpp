/*
 * Turns text into positioned glyphs and uses them to measure, draw and break lines. All three pick
 * a face through SettingFor, shape with ShapeUTF8 and take their widths from Advances, so a line
 * is broken by the same advances it is drawn with. SettingFor sets the pixel size on the face
 * itself, so it has to run before the face shapes text or gives metrics. Sums stay in 26.6 device
 * pixels and are rounded to local pixels once, at the end.
 */
#include "platform/qd/text_layout.h"

#include <hb.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/qd/font_engine.h"
#include "platform/qd/picture.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/raster.h"

namespace {

// Shapes what `fill` put into the buffer.
template <class Fill>
ShapedText ShapeBuffer(qd_fonts::FaceEntry& face, Fill fill) {
  ShapedText out;
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
  fill(buffer.get());
  // Sets script, direction and language from the text itself, which hb_shape needs to be known.
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(face.HarfBuzz(), buffer.get(), nullptr, 0);
  unsigned n = 0;
  hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &n);
  hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &n);
  // The arrays belong to the buffer, which is destroyed on return, so they are copied out.
  out.infos.assign(infos, infos + n);
  out.positions.assign(positions, positions + n);
  return out;
}

}  // namespace

ShapedText ShapeUTF8(qd_fonts::FaceEntry& face, const char* text, size_t length) {
  if (!text || length == 0) return ShapedText();
  return ShapeBuffer(face, [&](hb_buffer_t* b) {
    // HarfBuzz takes an int length, hence the clamp; 0 and -1 select the text from its start to
    // its end.
    hb_buffer_add_utf8(b, text, int(std::min<size_t>(length, size_t(INT32_MAX))), 0, -1);
  });
}

ShapedText ShapeUTF16(qd_fonts::FaceEntry& face, const uint16_t* text, size_t length) {
  if (!text || length == 0) return ShapedText();
  return ShapeBuffer(face, [&](hb_buffer_t* b) {
    hb_buffer_add_utf16(b, text, int(std::min<size_t>(length, size_t(INT32_MAX))), 0, -1);
  });
}

namespace {

struct Setting {
  qd_fonts::FaceEntry* face;
  int32_t scale;
  Style style;
};

Setting SettingFor(int16_t font, int16_t size, Style style, int32_t scale) {
  qd_fonts::FaceEntry& face = qd_fonts::FaceFor(font, style);
  // The face works in device pixels, so the point size is multiplied by the port's scale. Zero or
  // less selects the system size.
  face.SetPixelSize((size > 0 ? size : kSystemFontSize) * scale);
  return Setting{&face, scale, style};
}

// The advance of each glyph in 26.6 device pixels.
std::vector<int64_t> Advances(const Setting& s, const ShapedText& shaped) {
  std::vector<int64_t> out;
  // The style's extra width is added once per glyph, not per character, so a ligature gets it
  // once.
  int64_t extra = int64_t(qd_fonts::StyleExtra(s.style)) * s.scale * 64;
  for (const hb_glyph_position_t& p : shaped.positions) out.push_back(int64_t(p.x_advance) + extra);
  return out;
}

// Rounds to the nearest local pixel, halves away from zero. At scale 2 a unit is 128, so 191 gives
// 1 and 192 gives 2; negative sums are mirrored because integer division cuts towards zero.
int32_t LocalWidth(int64_t sum26, int32_t scale) {
  int64_t unit = int64_t(scale) * 64;
  return int32_t(sum26 >= 0 ? (sum26 + unit / 2) / unit : -((-sum26 + unit / 2) / unit));
}

UTF8TextMetrics Measure(const Setting& s, const char* text, size_t length) {
  UTF8TextMetrics m;
  FontInfo fi = s.face->Metrics();
  // Ascent and descent round up so that the line box covers the glyphs; leading rounds down. At
  // scale 2, 25 gives an ascent of 13, while a leading of 3 gives 1.
  m.ascent = int16_t((fi.ascent + s.scale - 1) / s.scale);
  m.descent = int16_t((fi.descent + s.scale - 1) / s.scale);
  m.leading = int16_t(fi.leading / s.scale);
  int64_t sum = 0;
  for (int64_t a : Advances(s, ShapeUTF8(*s.face, text, length))) sum += a;
  m.width = LocalWidth(sum, s.scale);
  return m;
}

}  // namespace

UTF8TextMetrics MeasureUTF8Text(const char* text, size_t length, int16_t font, int16_t size, Style style) {
  return Measure(SettingFor(font, size, style, 1), text, length);
}

UTF8TextMetrics MeasureUTF8TextInPort(const char* text, size_t length) {
  GrafPort& port = CurrentPort();
  return Measure(SettingFor(port.txFont, port.txSize, port.txFace, std::max<int32_t>(1, port.scale)), text, length);
}

void DrawUTF8TextAt(const char* text, size_t length, int32_t h, int32_t v) {
  GrafPort& port = CurrentPort();
  // Set before the empty test, so even empty text moves the pen to (h, v).
  port.pnLoc = QDLongPoint{h, v};
  if (!text || length == 0) return;
  Setting s = SettingFor(port.txFont, port.txSize, port.txFace, std::max<int32_t>(1, port.scale));
  ShapedText shaped = ShapeUTF8(*s.face, text, length);
  std::vector<int64_t> advances = Advances(s, shaped);
  int64_t sum = 0;
  for (int64_t a : advances) sum += a;
  int32_t width = LocalWidth(sum, s.scale);
  // A port that watches its text gets the bytes; the standard procedure
  // draws them here, where they are still UTF-8.
  if (port.grafProcs && port.grafProcs->textProc && port.grafProcs->textProc != StdText) {
    // The count is 16 bits wide, so at most 32767 bytes are passed on; the pen still moves by the
    // width of the whole text.
    port.grafProcs->textProc(int16_t(std::min<size_t>(length, 32767)), text, Point{1, 1}, Point{1, 1});
  } else {
    // Recording does not depend on pen visibility: a hidden pen still records its text.
    if (port.picSave) {
      PicOp op;
      op.kind = PicOp::kText;
      op.utf8 = true;
      op.from = port.pnLoc;
      op.bytes.assign(text, length);
      RecordPicOp(port, std::move(op));
    }
    if (port.pnVis >= 0) {
      qd_raster::DeviceMap m = qd_raster::MapOf(port);
      // The running pen keeps its fraction and each glyph is rounded from it separately, so
      // rounding errors do not add up along the line. For example, 100 in 26.6 is placed at pixel
      // 2.
      int64_t pen = int64_t(m.X(h)) * 64;
      int32_t y = m.Y(v);
      std::vector<qd_fonts::PlacedGlyph> glyphs;
      for (size_t i = 0; i < shaped.infos.size(); ++i) {
        int64_t gx = pen + shaped.positions[i].x_offset;
        glyphs.push_back(qd_fonts::PlacedGlyph{shaped.infos[i].codepoint, int32_t((gx + 32) >> 6)});
        pen += advances[i];
      }
      qd_fonts::DrawGlyphRun(port, *s.face, glyphs, m.X(h), int32_t((pen + 32) >> 6), y, s.style);
    }
  }
  // Computed from h and not from the pen's present place, so a change the text procedure made to
  // pnLoc is overwritten.
  port.pnLoc = QDLongPoint{int32_t(int64_t(h) + width), v};
}

size_t UTF8LineBreak(const char* text, size_t length, int32_t width, bool mustTakeOne) {
  if (!text || length == 0) return 0;
  GrafPort& port = CurrentPort();
  Setting s = SettingFor(port.txFont, port.txSize, port.txFace, std::max<int32_t>(1, port.scale));
  ShapedText shaped = ShapeUTF8(*s.face, text, length);
  std::vector<int64_t> advances = Advances(s, shaped);
  // Widths by cluster (the byte offset each glyph starts at).
  int64_t limit = int64_t(width) * s.scale * 64, sum = 0;
  // Stays at the full length unless a glyph passes the limit; a line that fits exactly is not
  // broken.
  size_t fitBytes = length;
  for (size_t i = 0; i < shaped.infos.size(); ++i) {
    if (sum + advances[i] > limit) {
      fitBytes = shaped.infos[i].cluster;
      break;
    }
    sum += advances[i];
  }
  if (fitBytes >= length) return length;
  // The last blank at or before the break point; the line keeps its blanks.
  size_t brk = fitBytes;
  while (brk > 0 && text[brk] != ' ' && text[brk - 1] != ' ') --brk;
  // In "ab cd ef" with room for 4 bytes, the search backs up to 3 and the line is "ab ". With room
  // for 5 it stops at the second blank and takes it too, giving 6, so trailing blanks may pass the
  // width.
  if (brk > 0) {
    while (brk < length && text[brk] == ' ') ++brk;
    return brk;
  }
  // There was no blank to break at, so the line ends between clusters. Zero is returned only when
  // the caller allows an empty line.
  if (fitBytes > 0 || !mustTakeOne) return fitBytes;
  // At least one whole character: up to the next UTF-8 lead byte.
  size_t one = 1;
  while (one < length && (static_cast<unsigned char>(text[one]) & 0xC0) == 0x80) ++one;
  return one;
}
