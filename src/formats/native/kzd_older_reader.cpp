// Native documents of the older variant (.kza), read only. Outlines are
// 5-byte node records relative to the current point, which may call shared
// subroutines; glyphs are kept by number and named through the encoding.
// Subroutine calls are bounded in depth and a subroutine that calls itself
// (directly or through others) is refused, so a damaged file cannot make the
// decoder run away.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/native/font_kzd.h"
#include "formats/native/kzd_file.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/image.h"
#include "model/glyph/seac_data.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "platform/byte_order.h"

namespace {

// Reads a .kza document into a FONT: ReadOlderFont walks the top-level records and hands each
// section to a KzdOlderState method or to a shared section reader. The state object carries what
// one section leaves for another: subroutines, hint tables, the glyph number table and wide names.
// A glyph looks up subroutines and table hints while it is decoded, so those sections have to come
// before the glyphs, and kerning pairs have to come after them. Finish runs once the end record is
// seen and resolves names and component references, which may point at glyphs stored later.
constexpr int kGlyphNumbers = 640;
constexpr int kWideNames = 385;
constexpr int kMaxSubroutineDepth = 10;

// The cast restores the sign: the stored bytes FF FF give -1, not 65535.
int16_t S16(const uint8_t* p) { return int16_t(vx::GetU16LE(p)); }

// Goes through an integer so that the result depends neither on the alignment of p nor on the byte
// order of the machine.
float F32(const uint8_t* p) {
  uint32_t bits = vx::GetU32LE(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

struct KzdOlderState {
  KZDREADER& r;
  FONT* font;
  // Keyed by the number from record 1300; the value is the undecoded run of 5-byte node records.
  std::map<int, std::vector<uint8_t>> subroutines;
  // Filled in file order from records 1282 and 1283. Glyphs refer to the entries by position,
  // counting from 1.
  std::vector<SHINT> hintTable[2];  // horizontal, vertical
  // Runs parallel to the font's glyph list, with -1 for a glyph that gave no number, so that
  // Finish can pair both by index.
  std::vector<int> glyphNumbers;    // per glyph, in file order
  // Glyph number to index in the font; -1 marks a number that no glyph has claimed.
  int translate[kGlyphNumbers];
  // Names for codes 256 to 640, kept at code - 256.
  std::vector<std::string> wideNames = std::vector<std::string>(kWideNames);
  // The current point is shared by nested Decode calls, so a subroutine continues from its
  // caller's point and leaves the point moved for the records after the call.
  int current[2] = {0, 0};
  std::vector<int> active;  // subroutines being decoded

  explicit KzdOlderState(KZDREADER& reader, FONT* f) : r(reader), font(f) {
    for (int& t : translate) t = -1;
  }

  // Replaces the contents of out. An empty record succeeds without a read, so callers that index
  // the bytes have to check n themselves.
  bool Bytes(uint32_t n, std::vector<uint8_t>& out) {
    out.resize(n);
    return n == 0 || r.ReadBytes(out.data(), n);
  }
  // Skips to the closing record of a block, handling some records on the way.
  template <class F>
  bool Block(int closing, F&& handle) {
    // The handler's answer tells who consumed the body: negative fails the block, 0 means it was
    // left unread and is skipped here, positive means the handler has read it. Any other mix would
    // leave the stream in the middle of a record.
    for (;;) {
      int id;
      uint32_t n;
      if (!r.ReadRecordHeader(&id, &n)) return false;
      if (id == closing) return true;
      if (r.endOfData || id == 2 || id == 5) return false;  // the block was never closed
      int done = handle(id, n);
      if (done < 0) return false;
      if (done == 0 && !r.Skip(n)) return false;
    }
  }

  bool Decode(CONTOUR& c, const uint8_t* data, int count, int depth);
  bool ReadGlyph();
  bool ReadHintValues();
  bool ReadSubroutines();
  void Finish();
};

// Each record holds dx, dy and a type byte: the high nibble is the kind, bits 2 and 3 the
// alignment, and the low two bits number the points of a curve. A type byte of 0x14, for example,
// gives kind 0x10 with alignment 0x1000, so the node header becomes 0x1011.
bool KzdOlderState::Decode(CONTOUR& c, const uint8_t* data, int count, int depth) {
  const int layers = c.GetLayers();
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = data + 5 * i;
    const int type = p[4] & 0xF0;
    const uint16_t align = (p[4] & 0x0C) == 0x04 ? 0x1000 : (p[4] & 0x0C) == 0x08 ? 0x3000 : 0;
    NODE node{};
    // A call stores the subroutine's number where other records keep dx. It adds no node itself.
    if (type == 0x50) {
      const int index = S16(p);
      auto it = subroutines.find(index);
      if (it == subroutines.end() || depth >= kMaxSubroutineDepth) return false;
      for (int a : active)
        if (a == index) return false;  // a cycle
      // The number stays listed only while its body is being decoded, so calling the same
      // subroutine twice in a row is allowed and only a nested repeat is refused.
      active.push_back(index);
      const std::vector<uint8_t>& sub = it->second;
      bool ok = Decode(c, sub.data(), int(sub.size() / 5), depth + 1);
      // Popped before the result is tested, so the list stays balanced on failure too.
      active.pop_back();
      if (!ok) return false;
      continue;
    }
    if (type == 0x10 || type == 0x00) {
      current[0] += S16(p);
      current[1] += S16(p + 2);
      node.header = uint16_t(align | (type == 0x10 ? 0x11 : 0x01));
      // The format has one set of coordinates, so every layer of the contour receives the same
      // point.
      for (int l = 0; l < layers; ++l) node.SetXY(0, l, layers, current[0], current[1]);
    } else if (type == 0x40) {
      // A curve takes three consecutive records from the same run; it cannot begin in a subroutine
      // and end in its caller.
      if (i + 2 >= count) return false;
      node.header = uint16_t(align | 0x23);
      for (int k = 0; k < 3; ++k) {
        const uint8_t* q = data + 5 * (i + k);
        const int low = q[4] & 3;
        // The three records must be numbered 1, 2 and 3 in that order.
        if ((k < 2 && low != k + 1) || (k == 2 && low < 3)) return false;
        // Each point is relative to the one before it, not to the start of the curve. From (100,
        // 0) the steps (10, 0), (0, 20), (5, 5) give (110, 0), (110, 20) and (115, 25).
        current[0] += S16(q);
        current[1] += S16(q + 2);
        for (int l = 0; l < layers; ++l) node.SetXY(k, l, layers, current[0], current[1]);
      }
      // Together with the loop's own step this passes all three records.
      i += 2;
    } else {
      return false;
    }
    c.AppendNode(&node);
  }
  return true;
}

// Builds one glyph from the records up to 1231. It reaches the font only after the whole block was
// read; until then the unique_ptr owns it and frees it on failure.
bool KzdOlderState::ReadGlyph() {
  auto glyph = std::make_unique<GLYPH>(1);
  GLYPH* g = glyph.get();
  int number = -1, widthParts[2] = {0, 0}, shift[2] = {0, 0};  // shift: vertical (1211), horizontal (1212)
  std::vector<uint8_t> b;
  bool ok = Block(1231, [&](int id, uint32_t n) -> int {
    if (id < 1200 || id > 1290) return 0;
    switch (id) {
      case 1200:
        if (n != 2 || !Bytes(n, b)) return -1;
        number = S16(b.data());
        return 1;
      case 1201:
      case 1202: {
        if (!Bytes(n, b)) return -1;
        // Outline and mask each start from the origin. Without the reset a mask would begin where
        // the outline ended.
        current[0] = current[1] = 0;
        if (id == 1201) return Decode(*g, b.data(), int(n / 5), 0) ? 1 : -1;
        auto mask = std::make_unique<CONTOUR>(1);
        if (!Decode(*mask, b.data(), int(n / 5), 0)) return -1;
        // The old mask is dropped only once the new one has decoded completely.
        delete g->mask;
        g->mask = mask.release();
        g->maskWeights.SetSingleMaster(0);
        return 1;
      }
      case 1203:
      case 1204:
      case 1205:
      case 1206: {
        if (!Bytes(n, b)) return -1;
        const bool guides = id <= 1204;
        const int kind = (id == 1203 || id == 1205) ? 1 : 2;
        const uint32_t size = guides ? 2 : 4;
        for (uint32_t k = 0; k + size <= n; k += size) {
          // The array has room for 16 layers; this glyph has one, so only the first entry is
          // filled.
          SHINT h[16];
          h[0].position = S16(&b[k]);
          h[0].width = guides ? 0 : S16(&b[k + 2]);
          if (guides)
            g->GetGuides()->AddGuide(kind, h);
          else
            g->GetHints()->AddHint(kind, h);
        }
        return 1;
      }
      case 1208:
      case 1209: {
        if (!Bytes(n, b)) return -1;
        const int t = id == 1208 ? 0 : 1;
        for (uint32_t k = 0; k + 2 <= n; k += 2) {
          const int ref = vx::GetU16LE(&b[k]);
          // References count from 1, so 0 is as invalid as a number past the end of the table.
          if (ref < 1 || ref > int(hintTable[t].size())) return -1;
          SHINT h[16];
          h[0] = hintTable[t][size_t(ref - 1)];
          // Hints of table 0 move by the value of record 1212, those of table 1 by that of 1211.
          // The shift has to be known already: one that follows the reference has no effect on it.
          h[0].position = int16_t(h[0].position + (t == 0 ? shift[1] : shift[0]));
          g->GetHints()->AddHint(t + 1, h);
        }
        return 1;
      }
      case 1211:
      case 1212:
      case 1216:
      case 1217:
        if (n != 2 || !Bytes(n, b)) return -1;
        if (id == 1211) shift[0] = S16(b.data());
        if (id == 1212) shift[1] = S16(b.data());
        if (id == 1216) widthParts[0] = S16(b.data());
        // The advance is the sum of both parts and is set when the second arrives: 20 from record
        // 1216 and 480 from 1217 give 500. Without an earlier 1216 the first part counts as 0.
        if (id == 1217) g->SetAdvance(0, widthParts[0] + (widthParts[1] = S16(b.data())));
        return 1;
      case 1223: {
        if (!Bytes(n, b) || n < 2) return -1;
        // An image whose first word is not 0 is ignored, and the glyph is still read.
        if (S16(b.data()) != 0) return 1;
        if (n < 16) return -1;
        const int w = vx::GetU16LE(&b[2]), h = vx::GetU16LE(&b[4]);
        // Rows are padded to 16-bit units: a width of 17 pixels takes 4 bytes.
        const uint32_t rowBytes = uint32_t((w + 15) / 16 * 2);
        if (w <= 0 || h <= 0 || uint64_t(rowBytes) * uint32_t(h) > n - 16) return -1;
        // The rows are stored as the image holds them.
        g->image.Allocate(w, h);
        std::memcpy(g->image.pixels, &b[16], size_t(rowBytes) * size_t(h));
        return 1;
      }
      case 1224: {
        if (!Bytes(n, b)) return -1;
        // Entries are 28 bytes: scales at 0 and 8, shifts at 16 and 20, the glyph number at 24.
        // The bytes between are not used.
        for (uint32_t k = 0; k + 28 <= n; k += 28) {
          SEACDATA c;
          c.scale[0][0] = F32(&b[k]);
          c.scale[0][1] = F32(&b[k + 8]);
          const int dx = RoundToLong(F32(&b[k + 16])), dy = RoundToLong(F32(&b[k + 20]));
          // The horizontal shift goes into the low half and the vertical one into the high half,
          // so -1 and 2 give 0x0002FFFF. The 16-bit casts keep the sign of dx out of the half that
          // holds dy.
          c.shift[0] = uint32_t(uint16_t(dx)) | uint32_t(uint16_t(dy)) << 16;
          c.index = int32_t(vx::GetU32LE(&b[k + 24]));  // a glyph number until the font is read
          if (!g->components) g->components = new EXARRAY<SEACDATA>(1);
          g->components->Append(&c, 1);
        }
        return 1;
      }
      case 1232: {
        char* name = nullptr;
        if (!r.ReadString(&name, n)) return -1;
        g->SetName(name ? name : "", false);
        StrFree(&name);
        return 1;
      }
      case 1250: {
        if (!Bytes(n, b)) return -1;
        // The codes are decimal text, such as "65,97". The string adds the terminator that strtol
        // needs to stop at the end of the record.
        std::string text(b.begin(), b.end());
        for (char& ch : text)
          if (ch == ',' || ch == '\t' || ch == '\n') ch = ' ';
        const char* p = text.c_str();
        char* end;
        // strtol leaves end at p when no number follows, which ends the loop at the end of the
        // text or at the first stray character.
        for (long v = std::strtol(p, &end, 10); end != p; v = std::strtol(p, &end, 10)) {
          if (v > 0 && v <= 0x10FFFF) g->AddUnicode(uint32_t(v));
          p = end;
        }
        return 1;
      }
      case 1290: {
        if (!Bytes(n, b)) return -1;
        // Point numbers count three for a curve node, one for any other.
        std::vector<int> pointToNode;
        // For a line, a curve and a line the table is 0, 1, 1, 1, 2, so point 4 belongs to node 2.
        // It is built from the nodes read so far, so the outline record has to come first.
        for (int k = 0; k < g->GetNodeCount(); ++k)
          pointToNode.insert(pointToNode.end(), g->GetNode(k)->Type() == 0x23 ? 3 : 1, k);
        GLYPHHINTS* h = g->GetHints();
        for (uint32_t k = 0; k + 4 <= n; k += 4) {
          const int code = vx::GetU16LE(&b[k]);
          const int value = S16(&b[k + 2]);
          REPLACERECORD rec;
          if (code == 0x1000 || code == 0x1100) {
            rec.type = code == 0x1000 ? 1 : 2;
            // Stored hint numbers count from 1: a value of 3 becomes index 2.
            rec.index = value - 1;
          } else if (code == 0 && value != int16_t(0xF000) && std::abs(value) < int(pointToNode.size())) {
            rec.type = 255;
            // The sign of the point number is carried over to the node index: with the table 0, 1,
            // 1, 1, 2 a value of -4 becomes -2.
            rec.index = value < 0 ? -pointToNode[size_t(-value)] : pointToNode[size_t(value)];
          } else {
            continue;
          }
          h->replace.Append(&rec, 1);
        }
        return 1;
      }
      default:
        return 0;
    }
  });
  if (!ok) return false;
  // Done after the block, because the width records may follow the mask. The low 16 bits of the
  // packed advance are the horizontal part.
  if (g->mask) g->maskMetrics[0][0] = int16_t(g->GetAdvance(0, nullptr) & 0xFFFF);
  g->UpdateHintReplaceFlags();
  // The list size is taken before the push below, so it is the index this glyph is about to get.
  // When two glyphs claim one number, the later one wins.
  if (number >= 0 && number < kGlyphNumbers) translate[number] = int(glyphNumbers.size());
  glyphNumbers.push_back(number);
  GLYPH* raw = glyph.release();
  font->glyphs->Append(&raw, 1);
  return true;
}

bool KzdOlderState::ReadHintValues() {
  MASTERRECORD& m = font->masters.masters[0];
  FONTINFOBLOCK& info = font->info;
  std::vector<uint8_t> b;
  return Block(514, [&](int id, uint32_t n) -> int {
    if (id < 1100 || id > 1111) return 0;
    if (!Bytes(n, b)) return -1;
    // Stores at most max whole values and sets the count to what was stored; surplus values and a
    // trailing part are ignored. Nine bytes of 16-bit values give a count of 4.
    auto list = [&](int32_t* out, int max, int32_t* count, uint32_t size) {
      int k = 0;
      for (; k < max && (k + 1) * size <= n; ++k) out[k] = size == 2 ? S16(&b[k * 2]) : RoundToLong(F32(&b[k * 4]));
      *count = k;
    };
    switch (id) {
      case 1100:
        list(m.blue_values, 14, &info.blue_values_num, 2);
        break;
      case 1101:
        list(m.other_blues, 10, &info.other_blues_num, 2);
        break;
      case 1102:
        list(m.family_blues, 14, &info.family_blues_num, 2);
        break;
      case 1103:
        list(m.family_other_blues, 10, &info.family_other_blues_num, 2);
        break;
      case 1104:
        if (n != 4) return -1;
        m.blue_scale = F32(b.data());
        break;
      case 1105:
      case 1106:
      case 1111:
        if (n != 2) return -1;
        if (id == 1105) m.blue_shift = S16(b.data());
        if (id == 1106) m.blue_fuzz = S16(b.data());
        if (id == 1111) m.force_bold = uint32_t(S16(b.data()));
        break;
      case 1107:
      case 1108:
        if (n != 4) return -1;
        (id == 1107 ? m.stem_value_h : m.stem_value_v) = RoundToLong(F32(b.data()));
        break;
      case 1109:
        list(m.stem_snap_h, 12, &info.stem_snap_h_num, 4);
        break;
      case 1110:
        list(m.stem_snap_v, 12, &info.stem_snap_v_num, 4);
        break;
      default:
        break;
    }
    return 1;
  });
}

// Pairs each number (1300) with the body that follows it (1201). Bodies are only stored here, so a
// subroutine may call one that is defined later.
bool KzdOlderState::ReadSubroutines() {
  int next = -1;
  std::vector<uint8_t> b;
  return Block(1306, [&](int id, uint32_t n) -> int {
    if (id == 1300) {
      if (n != 2 || !Bytes(n, b)) return -1;
      next = S16(b.data());
      return 1;
    }
    if (id == 1201) {
      if (next < 0 || !Bytes(n, b)) return -1;
      subroutines[next] = b;
      // Clearing the number makes a second body without its own 1300 record fail instead of
      // overwriting the first.
      next = -1;
      return 1;
    }
    return 0;
  });
}

void KzdOlderState::Finish() {
  StrAssign(&font->filePath, r.path.empty() ? nullptr : r.path.c_str());
  FONTINFOBLOCK& info = font->info;
  TTINFO& tt = font->ttInfo;
  const MASTERRECORD& m = font->masters.masters[0];
  info.upm = 1000;
  tt.os2_s_typo_ascender = m.ascender;
  tt.os2_s_typo_descender = m.descender;
  // An ascender of 750 and a descender of -250 give a line gap of 75.
  tt.os2_s_typo_line_gap = RoundToLong((double(m.ascender) - m.descender) * 0.075);
  FontStyleFromWeight(&info);
  const ENCODING* e = font->encoding;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    const int n = i < int(glyphNumbers.size()) ? glyphNumbers[size_t(i)] : -1;
    // Numbers below 256 are named by the encoding and higher ones by the wide names, so number 300
    // takes wide name 44. A glyph without a name there keeps the one from its own block.
    if (e && n >= 0) {
      const char* name =
          n < 256 ? e->GetName(n) : (n - 256 < kWideNames ? wideNames[size_t(n - 256)].c_str() : nullptr);
      if (name && *name) g->SetName(name, true);
    }
    // Stored glyph numbers become font indices only now, when every glyph has been read. The walk
    // runs backwards so that a removal does not shift entries still to be visited.
    if (g->components)
      for (int c = g->components->count - 1; c >= 0; --c) {
        int number = g->components->data[c].index;
        int index = number >= 0 && number < kGlyphNumbers ? translate[number] : -1;
        if (index < 0)
          g->components->RemoveAt(c);
        else
          g->components->data[c].index = index;
      }
  }
  font->InvalidateNameIndex();
  font->UpdateKeyGlyphClasses();
}

int KZDREADER::ReadOlderFont(FONT** font) {
  olderEncoding = 1;
  if (!*font) *font = new FONT(1);
  if (!IsOk() || !CheckOlderHeader()) return 0;
  uint32_t n;
  // Both marker records must be present, in this order and empty; whatever precedes them is
  // skipped.
  if (!FindRecord(1, &n) || n != 0 || !FindRecord(4, &n) || n != 0) return 0;
  FONT* f = *font;
  KzdOlderState s(*this, f);
  std::vector<uint8_t> b;
  for (;;) {
    int id;
    if (!ReadRecordHeader(&id, &n)) return 0;
    if (id == 2 || id == 5) break;
    bool ok = true;
    switch (id) {
      case 257: {
        ok = ReadFontInfoSection(*this, *f);
        std::swap(f->info.notice, f->info.copyright);  // stored the other way round
        break;
      }
      case 258:
        ok = s.ReadHintValues();
        break;
      case 259:
        // Record 1230 opens a glyph, and ReadGlyph consumes everything up to its closing record,
        // so nothing is left for Block to skip.
        ok = s.Block(515, [&](int inner, uint32_t) -> int { return inner == 1230 ? (s.ReadGlyph() ? 1 : -1) : 0; });
        break;
      case 260:
        ok = s.Block(516, [&](int inner, uint32_t m) -> int {
          if (inner != 1282 && inner != 1283) return 0;
          if (!s.Bytes(m, b)) return -1;
          for (uint32_t k = 0; k + 4 <= m; k += 4) {
            SHINT h;
            h.position = S16(&b[k]);
            h.width = S16(&b[k + 2]);
            s.hintTable[inner == 1282 ? 0 : 1].push_back(h);
          }
          return 1;
        });
        break;
      case 261:
        ok = s.Block(517,
                     [&](int inner, uint32_t) -> int { return inner == 1305 ? (s.ReadSubroutines() ? 1 : -1) : 0; });
        break;
      case 262: {
        std::vector<std::pair<int, std::string>> wide;
        ok = ReadEncodingSection(*this, *f, false, &wide);
        for (auto& [code, name] : wide)
          if (code - 256 < kWideNames) s.wideNames[size_t(code - 256)] = name;
        break;
      }
      case 1400: {
        if (n != 6 || !s.Bytes(n, b)) return 0;
        const int left = S16(b.data()), right = S16(&b[2]);
        // Pairs name glyphs by number. A pair with an unknown number on either side is left out
        // without failing the read.
        const int li = left >= 0 && left < kGlyphNumbers ? s.translate[left] : -1;
        const int ri = right >= 0 && right < kGlyphNumbers ? s.translate[right] : -1;
        // The stored value has the opposite sign of the font's: 50 becomes a kerning of -50.
        if (li >= 0 && ri >= 0) f->GetGlyph(li)->SetKerningPair(ri, -S16(&b[4]), 0, false, nullptr);
        break;
      }
      default:
        ok = Skip(n);
        break;
    }
    if (!ok || !IsOk()) return 0;
  }
  // At the end of the data the frame reader also gives id 2, which leaves the loop normally;
  // endOfData tells that case from a real end record.
  if (!IsOk() || endOfData) return 0;
  s.Finish();
  return 1;
}
