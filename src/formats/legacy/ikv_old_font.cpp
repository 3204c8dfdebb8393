// The older IKV font file: a flat stream of typed records (font parts,
// characters, names) read straight into a FONT with one master layer.
// Coordinates are font units with y pointing down.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/legacy/ikv_reader.h"
#include "formats/sfnt/ttf_file.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"

namespace {

// A bounded view of one record's bytes; a read past its end is a format
// error of the file.
struct SPAN {
  const uint8_t* p;
  size_t n;
  size_t at = 0;

  const uint8_t* Take(size_t k) {
    // Compares k with the bytes left instead of adding it to at, so a huge length from the file
    // cannot wrap around. With n = 10 and at = 8, Take(2) succeeds and Take(3) throws.
    if (k > n - std::min(at, n) || at > n) throw kIkvFormatError;
    const uint8_t* r = p + at;
    at += k;
    return r;
  }
  uint8_t U8() { return *Take(1); }
  int16_t S16() { return vx::GetS16BE(Take(2)); }
  uint16_t U16() { return vx::GetU16BE(Take(2)); }
  uint32_t U32() { return vx::GetU32BE(Take(4)); }
  void Skip(size_t k) { Take(k); }
  // Moves this view past the whole part at once, so the part's reader may stop early or skip
  // unknown content without the outer view losing its place.
  SPAN Sub(size_t k) { return SPAN{Take(k), k}; }
};

// Consumes a fixed 26 bytes: the flags and six values, whatever the flags say. The values are
// turned into floats here, so callers can go straight to Value().
IKVTRANSFORM ReadTransformRecord(SPAN& s) {
  IKVTRANSFORM t;
  t.flags = s.U16();
  for (uint32_t& v : t.values) v = s.U32();  // always all six here
  TransformToFloat(t);
  return t;
}

// Handles are absolute positions, not offsets; a handle equal to its point counts as no handle.
// Type 1 is treated as a corner, without nSMOOTH on its move or curve.
struct OLDPOINT {
  uint8_t type;
  int32_t x, y, inX, inY, outX, outY;  // y already turned up
};

// The end point comes first, then the two control points of a curve. The packed array has room for
// three points, so callers must not pass more.
void AppendNode(GLYPH* g, uint16_t header, std::initializer_list<std::pair<int32_t, int32_t>> points) {
  uint32_t packed[3];
  int k = 0;
  for (const auto& [x, y] : points) packed[k++] = PackShortPoint(x, y);
  NODE node;
  NODE::Init(&node, 1, header, packed);
  g->AppendNode(&node);
}

// Skips 20 bytes, then reads a count and 16 bytes per point. Point 0 becomes the move, and each
// later point becomes a line or curve from the one before it. A zero or negative count adds
// nothing to the glyph.
void ReadContour(GLYPH* g, SPAN& e, bool closed) {
  e.Skip(8 + 12);
  const int16_t count = e.S16();
  std::vector<OLDPOINT> points;
  for (int i = 0; i < count; ++i) {
    OLDPOINT p;
    p.type = e.U8();
    e.Skip(3);
    p.x = e.S16();
    p.y = -e.S16();
    p.inX = e.S16();
    p.inY = -e.S16();
    p.outX = e.S16();
    p.outY = -e.S16();
    points.push_back(p);
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const OLDPOINT& p = points[i];
    if (i == 0) {
      AppendNode(g, uint16_t((closed ? nMOVE : nMOVE | nOPEN) | (p.type == 1 ? 0 : nSMOOTH)), {{p.x, p.y}});
      continue;
    }
    const OLDPOINT& q = points[i - 1];
    // A side is straight when neither handle facing it leaves its point: the previous point's out
    // handle and this point's in handle.
    if (q.outX == q.x && q.outY == q.y && p.inX == p.x && p.inY == p.y)
      AppendNode(g, uint16_t(p.type == 2 ? nLINE | nSMOOTH : nLINE), {{p.x, p.y}});
    else
      AppendNode(g, uint16_t(p.type == 1 ? nCURVE : nCURVE | nSMOOTH), {{p.x, p.y}, {q.outX, q.outY}, {p.inX, p.inY}});
  }
  // A closed contour needs an explicit last node just for a curved return to the first point. A
  // straight return gets no node, as the move without nOPEN already marks the contour closed.
  if (closed && points.size() > 1) {
    const OLDPOINT& f = points.front();
    const OLDPOINT& l = points.back();
    if (!(l.outX == l.x && l.outY == l.y && f.inX == f.x && f.inY == f.y))
      AppendNode(g, uint16_t(f.type == 1 ? nCURVE : nCURVE | nSMOOTH), {{f.x, f.y}, {l.outX, l.outY}, {f.inX, f.inY}});
  }
}

// The bitmap element; its rows follow the element in the character's data.
void ReadBitmap(GLYPH* g, SPAN& e, SPAN& after) {
  // Two views are in use: e holds the element's header, while after is the character record,
  // standing just behind that element. Taking the rows from after leaves it at the next element.
  e.Skip(2);
  const int16_t a = e.S16(), b = e.S16(), c = e.S16();
  IKVTRANSFORM t = ReadTransformRecord(e);
  e.Skip(10);
  const int16_t width = e.S16(), height = e.S16(), rowBytes = e.S16();
  e.Skip(2);
  const uint32_t length = after.U32();
  // The rows must cover the width: the image is never larger than the
  // bytes that fill it.
  if (width < 0 || height < 0 || rowBytes < 0 || int32_t(rowBytes) * 8 < width) throw kIkvFormatError;
  const uint8_t* rows = after.Take(size_t(height) * size_t(rowBytes));
  // Steps over the padding to a multiple of four: a length of 10 skips 2 bytes, a length of 12
  // none. Rows and padding are consumed before the empty-size return below, so that the next
  // element is still found.
  after.Skip((4 - length % 4) % 4);
  g->image.Free();
  if (width == 0 || height == 0) return;
  g->image.Allocate(width, height);
  // The stored rows and the image may have different strides, so each row copies no more than the
  // shorter one.
  const size_t copy = std::min<size_t>(size_t(rowBytes), size_t(g->image.rowBytes));
  for (int y = 0; y < height; ++y)
    std::memcpy(g->image.pixels + size_t(y) * size_t(g->image.rowBytes), rows + size_t(y) * size_t(rowBytes), copy);
  g->image.Invert();
  float v[6];
  for (int i = 0; i < 6; ++i) v[i] = t.Value(i);
  v[5] = -v[5];
  auto map = [&](double x, double y, int16_t* out) {
    out[0] = int16_t(RoundToLong(v[0] * x + v[1] * y + v[4]));
    out[1] = int16_t(RoundToLong(v[2] * x + v[3] * y + v[5]));
  };
  int16_t p0[2], p1[2];
  // Maps two opposite corners, with y turned up. With scale 1, no shift, a = 10, b = 50 and c = 60
  // they are (0, -60) and (50, -10). The minimum and maximum below keep the rectangle ordered when
  // a negative scale swaps them.
  map(0, -c, p0);
  map(b, -a, p1);
  g->image_rect[0] = std::min(p0[0], p1[0]);
  g->image_rect[1] = std::min(p0[1], p1[1]);
  g->image_rect[2] = std::max(p0[0], p1[0]);
  g->image_rect[3] = std::max(p0[1], p1[1]);
}

// Keeps just the shift and the two axis scales of the placement. The index stored here is still a
// character number; ImportOldFont replaces it with a glyph index once the characters have been
// read.
void ReadComponent(GLYPH* g, SPAN& e) {
  e.Skip(8);
  IKVTRANSFORM t = ReadTransformRecord(e);
  e.Skip(2);
  const int16_t base = e.S16();
  if (!g->components) g->components = NewComponentArray();
  SEACDATA s;
  s.shift[0] = PackShortPoint(RoundToLong(t.Value(4)), -RoundToLong(t.Value(5)));
  s.scale[0][0] = t.Value(0);
  s.scale[0][1] = t.Value(3);
  s.index = base;
  g->components->Append(&s, 1);
}

// Builds a name from a character number, so 65 gives ".0065". The leading dot is what
// ImportOldFont later tests to recognise such a name.
void Name(char* out, size_t size, int number) { std::snprintf(out, size, ".%.4d", number); }

}  // namespace

// Walks the records as ImportOldFont does, but stops at the first 0x7700 record and copies its
// first string. Reaching the 0x2222 record or the end of the file, or failing on a malformed
// record, gives 0.
int IKVREADER::ReadOldFontName(char* buffer, int size) {
  if (!file || !buffer || size <= 0) return 0;
  try {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file, bytes) || bytes.size() < 8) return 0;
    SPAN s{bytes.data(), bytes.size()};
    // The file opens with four bytes and a block preceded by its length; the records start after
    // that block. The size check of 8 covers the four bytes and the length itself.
    s.Skip(4);
    s.Skip(s.U32());
    while (s.at < s.n) {
      const int16_t type = s.S16();
      s.S16();
      SPAN record = s.Sub(s.U32());
      if (uint16_t(type) == 0x2222) return 0;
      if (uint16_t(type) == 0x7700) {
        const char* text = reinterpret_cast<const char*>(record.p);
        // The string may fill the record without a closing zero, so its length is bounded by the
        // record.
        std::snprintf(buffer, size_t(size), "%.*s", int(strnlen(text, record.n)), text);
        return 1;
      }
    }
  } catch (int) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

// Works in two stages. The record loop fills the font's fields and collects glyphs, names, kerning
// pairs and hint positions. After it, character numbers are resolved to glyph indices, which has
// to wait because a record may refer to a character that comes later. Format errors are not caught
// here but pass to ImportFont, while the smart pointers release what was built.
FONT* IKVREADER::ImportOldFont() {
  if (!file) return nullptr;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(file, bytes) || bytes.size() < 8) return nullptr;
  auto font = std::make_unique<FONT>(1);
  ENCODING naming;
  if (!ENCODINGLIBRARY::GetEncoding(1, naming, true)) ENCODINGLIBRARY::GetStandardEncoding(naming);
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  std::vector<int32_t> chars;  // the character number of each glyph
  chars.reserve(1000);
  std::unique_ptr<GLYPH> guide;
  struct KERN {
    int16_t left, right, value;
  };
  std::vector<KERN> kerning;
  std::vector<std::pair<int32_t, std::string>> names;
  std::vector<size_t> hintRecords;  // file positions of the hint records
  MASTERRECORD& m = font->masters.masters[0];
  TTINFO& tt = font->ttInfo;
  FONTINFOBLOCK& info = font->info;
  SPAN s{bytes.data(), bytes.size()};
  s.Skip(4);
  s.Skip(s.U32());
  while (s.at < s.n) {
    const uint16_t type = s.U16();
    const uint16_t sub = s.U16();
    // The file position of the record's body, just past its four-byte length. Hint offsets count
    // from here: a body at 104 with an offset of 32 gives position 136.
    const size_t start = s.at + 4;
    SPAN r = s.Sub(s.U32());
    if (type == 0x2222) break;
    switch (type) {
      case 0x3333:
        if (sub == 0) {
          r.Skip(8);
          info.unique_id = int32_t(r.U32());
          info.upm = uint16_t(r.S16());
          m.ascender = tt.os2_s_typo_ascender = tt.hhea_ascender = r.S16();
          const int16_t descender = r.S16();
          // The file's descent has the opposite sign to the font's: 200 is stored as -200.
          m.descender = tt.os2_s_typo_descender = -descender;
          tt.hhea_descender = int16_t(-descender);
          tt.os2_s_typo_line_gap = tt.hhea_line_gap = r.S16();
          info.underline_position = r.S16();
          info.underline_thickness = r.S16();
          info.weight_code = r.S16();
          // The angle is in tenths of a degree, so -120 becomes -12.0.
          info.italic_angle = r.S16() / 10.0;
          r.Skip(6);
          const uint8_t style = r.U8();
          // A weight above 500 sets 0x20, and the style bits are remapped one by one. Weight 700
          // with style 2 gives 0x21; if nothing is set, the result is 0x40.
          uint16_t fontStyle = info.weight_code > 500 ? 0x20 : 0;
          if (style & 2) fontStyle |= 1;
          if (style & 1) fontStyle |= 2;
          if (style & 4) fontStyle |= 0x10;
          info.font_style = fontStyle ? fontStyle : 0x40;
        } else if (sub == 1) {
          for (uint16_t i = 0, n = r.U16(); i < n; ++i) {
            KERN k;
            k.left = r.S16();
            k.right = r.S16();
            k.value = r.S16();
            r.S16();
            kerning.push_back(k);
          }
        } else if (sub == 5) {
          const uint16_t a = r.U16(), b = r.U16();
          r.Skip(12);
          if (a || b) {
            if (!font->guides) font->guides = new GLYPHGUIDES(1);
            // The first a positions keep their sign; the b positions after them are y values and
            // are turned up.
            for (uint16_t i = 0; i < a + b; ++i) {
              SHINT g;
              const int16_t position = r.S16();
              g.position = int16_t(i < a ? position : -position);
              g.width = 0;
              font->guides->AddGuide(i < a ? 2 : 1, &g);
            }
          }
        } else if (sub == 10) {
          const int16_t n = r.S16();
          r.S16();
          for (int i = 0; i < n; ++i) {
            const uint32_t offset = r.U32();
            // A zero offset stands for no hint record. The others are kept for later, as their
            // characters may not have been read yet.
            if (offset) hintRecords.push_back(start + offset);
          }
        } else if (sub == 12) {
          for (size_t i = 0; i < std::min<size_t>(r.n / 2, 14); ++i) {
            const int16_t v = r.S16();
            // The count lives in the font, so the limit of 14 holds across repeated records too.
            if (info.blue_values_num < 14) m.blue_values[info.blue_values_num++] = v;
          }
        } else if (sub == 16) {
          const int16_t n = r.S16();
          for (int i = 0; i < n; ++i) {
            const int16_t w = r.S16();
            if (i == 0) m.stem_value_v = w;
            // Values beyond the twelfth are read but dropped; the read must still happen, because
            // the two horizontal stems follow them.
            if (info.stem_snap_v_num < 12) m.stem_snap_v[info.stem_snap_v_num++] = w;
          }
          for (int i = 0; i < 2; ++i) {
            const int16_t w = r.S16();
            if (i == 0) m.stem_value_h = w;
            if (info.stem_snap_h_num < 12) m.stem_snap_h[info.stem_snap_h_num++] = w;
          }
        }
        break;
      case 0x4444: {
        auto g = std::make_unique<GLYPH>(1);
        char name[32];
        // For a character record, sub is the character number. Numbers up to 255 take their name
        // from the naming encoding if it has one; the rest get a numbered name.
        const char* encoded = sub <= 255 ? naming.GetName(sub) : nullptr;
        if (encoded && *encoded)
          std::snprintf(name, sizeof name, "%s", encoded);
        else
          Name(name, sizeof name, sub);
        g->SetName(name, true);
        r.S16();
        g->SetAdvance(0, r.S16(), 0);
        r.Skip(16);
        g->AddUnicode(r.U16());
        r.S16();
        const int16_t elements = r.S16();
        for (int i = 0; i < elements; ++i) {
          // The view r is already past this element when its kind is tested, so unknown kinds are
          // skipped.
          SPAN e = r.Sub(r.U32());
          const uint8_t kind = e.U8();
          e.U8();
          if (kind == 0x14 || kind == 0x15)
            ReadContour(g.get(), e, kind == 0x15);
          else if (kind == 0x16)
            ReadBitmap(g.get(), e, r);
          else if (kind == 0x17)
            ReadComponent(g.get(), e);
        }
        // Character 0x7FFF is held apart and becomes the font's own contour at the end. The others
        // go into glyphs and chars, which must stay parallel.
        if (sub == 0x7FFF) {
          guide = std::move(g);
        } else {
          glyphs.push_back(std::move(g));
          chars.push_back(sub);
        }
        break;
      }
      case 0x7700: {
        std::string texts[3];
        size_t at = 0;
        for (int k = 0; k < 3 && at < r.n; ++k) {
          // Extra zeros before the third string are skipped, so it is found even when padding
          // follows the second.
          if (k == 2)
            while (at < r.n && r.p[at] == 0) ++at;
          const size_t end = std::find(r.p + at, r.p + r.n, 0) - r.p;
          texts[k].assign(reinterpret_cast<const char*>(r.p + at), end - at);
          at = end + 1;
        }
        char** fields[3] = {&info.full_name, &info.family_name, &info.notice};
        for (int k = 0; k < 3; ++k)
          if (texts[k].size() >= 2) StrAssign(fields[k], texts[k].c_str());
        break;
      }
      case 0x7711: {
        size_t at = 0;
        for (int k = 0; k < 256 && at < r.n; ++k) {
          const size_t end = std::find(r.p + at, r.p + r.n, 0) - r.p;
          // Each record names a block of 256 characters: sub 1 with k 65 is character 321. An
          // empty string still uses up its k, which keeps the later names on their numbers.
          if (end > at) {
            char* trimmed = StrDupTrimmed(std::string(reinterpret_cast<const char*>(r.p + at), end - at).c_str());
            if (trimmed) names.emplace_back(int32_t(sub) * 256 + k, trimmed);
            delete[] trimmed;
          }
          at = end + 1;
        }
        break;
      }
      default:
        break;
    }
  }

  std::vector<int32_t> map(65536, 0);
  // The map holds the glyph index plus one, so that 0 can mean no glyph; glyphOf takes the one off
  // again and gives -1 for a missing character. If a number occurs twice, the later glyph wins.
  auto buildMap = [&] {
    std::fill(map.begin(), map.end(), 0);
    for (size_t i = 0; i < chars.size(); ++i) map[size_t(chars[i]) & 0xFFFF] = int32_t(i + 1);
  };
  auto glyphOf = [&](int32_t c) -> int32_t { return c >= 0 && c <= 0xFFFF ? map[size_t(c)] - 1 : -1; };
  buildMap();
  // Background characters become the masks of the characters they belong
  // to, or take the place of a character that is missing.
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // Bit 0x8000 marks a background character: 0x8041 belongs to character 0x41.
    if (!(chars[i] & 0x8000)) continue;
    const int32_t c = chars[i] & 0x7FFF;
    GLYPH* b = glyphs[i].get();
    const int32_t owner = glyphOf(c);
    if (owner < 0) {
      // Clearing the bit here keeps this glyph out of the removal below. A made-up name such as
      // ".32833" is also rebuilt from the new number, as ".0065".
      chars[i] = c;
      if (b->name && b->name[0] == '.') {
        char name[32];
        Name(name, sizeof name, c);
        b->SetName(name, true);
      }
      if (!b->mask) b->mask = new CONTOUR(1);
      b->mask->Assign(static_cast<const CONTOUR*>(b));
      b->FreeNodes();
      // The map is updated at once, so another background for the same number finds this glyph as
      // its owner.
      map[size_t(c)] = int32_t(i + 1);
    } else {
      GLYPH* target = glyphs[size_t(owner)].get();
      if (b->GetNodeCount() > 0) {
        if (!target->mask) target->mask = new CONTOUR(1);
        target->mask->Assign(static_cast<const CONTOUR*>(b));
      }
      if (b->image.HasContent()) target->CopyImage(b);
    }
  }
  // Runs from the back so that removals do not shift the entries still to be visited. Indices do
  // change, hence the new map afterwards.
  for (size_t i = glyphs.size(); i-- > 0;)
    if (chars[i] & 0x8000) {
      glyphs.erase(glyphs.begin() + std::ptrdiff_t(i));
      chars.erase(chars.begin() + std::ptrdiff_t(i));
    }
  buildMap();

  std::unique_ptr<ENCODING> named;
  for (const auto& [c, name] : names) {
    const int32_t g = glyphOf(c);
    if (g >= 0) glyphs[size_t(g)]->SetName(name.c_str(), true);
    // Codes up to 255 also go into an encoding of the font's own, started as a copy of the naming
    // one at the first such name. If none occurs, named stays null and the font takes encoding 1
    // below.
    if (c <= 255) {
      if (!named) {
        named = std::make_unique<ENCODING>();
        named->Assign(&naming);
      }
      named->SetName(c, name.c_str());
    }
  }
  for (const KERN& k : kerning) {
    const int32_t l = glyphOf(k.left), r = glyphOf(k.right);
    // Pairs with a missing character are dropped. The right side is stored as a glyph index, so
    // this must follow the last change to the glyph order.
    if (k.left >= 0 && k.right >= 0 && l >= 0 && r >= 0)
      glyphs[size_t(l)]->SetKerningPair(r, k.value, 0, false, nullptr);
  }
  for (size_t at : hintRecords) {
    // The position was computed from a file offset; without this test the subtraction below could
    // wrap and give a view far beyond the data.
    if (at > bytes.size()) throw kIkvFormatError;
    SPAN h{bytes.data() + at, bytes.size() - at};
    h.S16();
    const int16_t v = h.S16(), hc = h.S16(), c = h.S16();
    const int32_t g = glyphOf(c);
    // The first v entries are added as kind 2, the remaining hc as kind 1. Each gives two edges:
    // 50 and 130 become position 50 and width 80.
    for (int i = 0; i < v + hc; ++i) {
      h.S16();
      const int16_t from = h.S16(), to = h.S16();
      h.S16();
      if (g < 0) continue;
      SHINT hint;
      hint.position = from;
      hint.width = int16_t(to - from);
      glyphs[size_t(g)]->GetHints()->AddHint(i < v ? 2 : 1, &hint);
    }
  }
  auto resolveComponents = [&](GLYPH* g) {
    if (!g || !g->components) return;
    // Counts down because RemoveAt shifts the components behind the removed one.
    for (int k = g->components->count - 1; k >= 0; --k) {
      SEACDATA& comp = g->components->data[k];
      const int32_t target = glyphOf(comp.index);
      if (target < 0)
        g->components->RemoveAt(k);
      else
        comp.index = target;
    }
  };
  for (auto& g : glyphs) resolveComponents(g.get());
  resolveComponents(guide.get());
  // Ownership passes to the font here, leaving null pointers in glyphs. Appending in the same
  // order preserves the sequence that the kerning and component indices refer to.
  for (auto& g : glyphs) {
    GLYPH* raw = g.release();
    font->glyphs->Append(&raw, 1);
  }
  font->InvalidateNameIndex();
  if (guide) {
    // Needs the font's glyph list filled, since the guide's components now refer to glyphs by
    // index.
    guide->Decompose(font->glyphs, 7);
    if (!font->fontContour) font->fontContour = new CONTOUR(1);
    font->fontContour->Assign(static_cast<const CONTOUR*>(guide.get()));
  }
  if (!named) {
    font->encodingId = 1;
  } else {
    if (!font->encoding) font->encoding = new ENCODING();
    font->encoding->Assign(named.get());
    delete font->customEncoding;
    // Must come after the Assign above, because release empties named; from here the font holds
    // the pointer.
    font->customEncoding = named.release();
    font->encodingId = 0;
  }
  // Cells are mapped once the encoding has been chosen and the glyph names are final.
  font->MapCellsByEncoding();
  font->cellKind = FONT::ckEncoding;
  font->GenerateUnicode(1, nullptr);
  IkvTrueTypeStems(*font);
  return font.release();
}
