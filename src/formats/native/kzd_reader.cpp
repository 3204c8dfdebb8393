// Reading a native document of the current variant into a FONT. Every
// record a writer of this or an earlier version puts out is understood;
// others are skipped so that newer documents open with what is known.
// Damaged records (wrong fixed lengths, glyph records without a glyph,
// counts beyond the model's limits, a cut file) make the read fail.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/native/font_kzd.h"
#include "formats/native/kzd_file.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/mm_design.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/glyph_stream.h"
#include "model/glyph/image.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/glyph/seac_data.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "platform/byte_order.h"

namespace {

// Reads a document into a FONT, or only its name or glyph count. ReadFont sends each record
// through KzdReadState::TopRecord, which reads sections, appends glyphs, or passes glyph details
// on to GlyphRecord. Such details carry no glyph index: they apply to the glyph appended last, so
// the order of records matters. Finish then repairs references and fills in derived values, which
// needs the complete font. ReadFontName and CountGlyphs walk the same frames without building a
// font, and every entry point starts at CheckHeader, which rewinds the data.
constexpr int kReaderMaxUnicodes = 64;

// The length is compared before anything is read, so a record of the wrong size never reaches the
// caller's fixed buffer.
bool ReadFixed(KZDREADER& r, uint32_t n, uint32_t want, uint8_t* out) { return n == want && r.ReadBytes(out, n); }

// A tagged record: (tag byte, number) pairs ended by tag 0 or the data.
template <class F>
void ReadTags(PACKSTREAM& s, F&& take) {
  // A number that cannot be read ends the list quietly, and the tags before it stay in effect.
  // Unknown tags do no harm, because their number is consumed as well.
  while (s.Remaining() > 0) {
    int tag = s.ReadByte();
    if (tag == 0) break;
    int32_t value = 0;
    if (!kzd::Number(s, value)) break;
    take(tag, value);
  }
}

bool ValidComponentTarget(const FONT* font, int index) {
  return index >= 0 && index < font->GlyphCount() && font->GetGlyph(index) != nullptr;
}

// A curve node right after an off-curve node gains a line node between
// them, at the midpoint of the off-curve point and the curve's first control.
void InsertMissingOnCurveNodes(GLYPH* g) {
  const int layers = g->GetLayers();
  for (int i = 1; i < g->GetNodeCount(); ++i) {
    NODE* prev = g->GetNode(i - 1);
    NODE* node = g->GetNode(i);
    // Only this exact pair of node kinds is treated; the upper byte of the header plays no part in
    // the test.
    if (!prev || !node || (prev->header & 0xFF) != 0x41 || (node->header & 0xFF) != 0x23) continue;
    NODE line{};
    line.header = 1;
    for (int l = 0; l < layers; ++l) {
      // An off-curve point at (100, 0) and a first control at (200, 100) give a line node at (150,
      // 50). Each layer gets its own midpoint.
      int x = int16_t(prev->X(0, l, layers) + node->X(0, l, layers)) / 2;
      int y = int16_t(prev->Y(0, l, layers) + node->Y(0, l, layers)) / 2;
      line.SetXY(0, l, layers, x, y);
    }
    // References are renumbered before the insertion, so that they keep naming the same nodes once
    // those move up by one.
    g->RenumberNodeRefs(i, 1);
    g->InsertNode(&line, i);
    // The curve now sits at i + 1. Stepping over it lets the loop go on with the pair that begins
    // at the curve.
    ++i;
  }
}

}  // namespace

// The state of one ReadFont call.
struct KzdReadState {
  KZDREADER& r;
  FONT* font;
  // Points at the caller's slot; the second font is created there when a record first needs it.
  FONT** companion;
  // The glyph that later detail records change. The font's glyph list owns it; it is null before
  // the first glyph and after an empty slot.
  GLYPH* current = nullptr;

  int GlyphRecord(int id, uint32_t n);
  int TopRecord(int id, uint32_t n);
  int KerningBlock();
  int GlyphBlock(FONT* target);
  void Finish();
};

// The record-block form of a glyph of earlier versions (up to 1231). The
// first record decides the glyph's layer count.
int KzdReadState::GlyphBlock(FONT* target) {
  // Owns the glyph until the closing record, so that every early return frees it.
  std::unique_ptr<GLYPH> glyph;
  std::vector<uint8_t> b;
  auto bytes = [&](uint32_t n) {
    b.resize(n);
    return n == 0 || r.ReadBytes(b.data(), n);
  };
  for (bool first = true;; first = false) {
    int id;
    uint32_t n;
    if (!r.ReadRecordHeader(&id, &n)) return 0;
    if (id == 1231) break;
    if (r.endOfData || id == 2 || id == 5) return 0;
    // Record 1235 states the layer count; a block that opens with 1249 or 2002 has one layer. Any
    // other opening record is refused, as the records that follow cannot be laid out without the
    // count.
    if (first) {
      int layers = 1;
      if (id == 1235) {
        if (n != 2 || !bytes(n)) return 0;
        layers = vx::GetU16LE(b.data());
        // The limit matches the 16-entry arrays that the hint and component records below fill.
        if (layers < 1 || layers > 16) return 0;
      } else if (id != 1249 && id != 2002) {
        return 0;
      }
      glyph = std::make_unique<GLYPH>(layers);
      // Record 1235 is used up here, while 1249 and 2002 still have to pass through the switch.
      if (id == 1235) continue;
    }
    GLYPH* g = glyph.get();
    const int layers = g->GetLayers();
    bool ok = true;
    switch (id) {
      case 1248:
      case 1237: {
        const uint32_t size = id == 1248 ? 4 : 2;
        // Record 1248 holds an x and y pair per layer, 1237 only x, with y taken as 0. For 1248,
        // layer 1 has x at byte 4 and y at byte 6. The length test comes first because the loop
        // indexes without further checks.
        ok = bytes(n) && n >= size * uint32_t(layers);
        for (int l = 0; ok && l < layers; ++l)
          g->SetAdvance(l, int16_t(vx::GetU16LE(&b[size * l])), size == 4 ? int16_t(vx::GetU16LE(&b[4 * l + 2])) : 0);
        break;
      }
      case 1238: {
        // Node records in their storage form: a header word, then the points.
        ok = bytes(n);
        for (uint32_t pos = 0; ok && pos < n;) {
          if (pos + 2 > n) {
            ok = false;
            break;
          }
          NODE node{};
          node.header = vx::GetU16LE(&b[pos]);
          // The size follows from the header and the layer count, so the next record can only be
          // found by decoding this header first.
          const uint32_t size = uint32_t(NODE::Size(node.header, layers));
          if ((node.header & 0x0F) > 3 || pos + size > n) {
            ok = false;
            break;
          }
          // The size includes the header word: 14 bytes leave 6 coordinates.
          for (uint32_t k = 0; k < (size - 2) / 2; ++k) node.xy[k] = int16_t(vx::GetU16LE(&b[pos + 2 + 2 * k]));
          g->AppendNode(&node);
          pos += size;
        }
        break;
      }
      case 1232:
        if (n > 40) return 0;
        {
          char* name = nullptr;
          ok = r.ReadString(&name, n);
          if (ok) g->SetName(name ? name : "", false);
          StrFree(&name);
        }
        break;
      case 1242:
      case 1243:
      case 1244:
      case 1245: {
        ok = bytes(n);
        // One entry holds the values of all layers: with 3 layers a hint takes 12 bytes and a
        // guide 6. A trailing part of an entry is ignored.
        const uint32_t size = (id <= 1243 ? 4u : 2u) * uint32_t(layers);
        for (uint32_t pos = 0; ok && pos + size <= n; pos += size) {
          SHINT values[16];
          for (int l = 0; l < layers; ++l) {
            if (id <= 1243) {
              values[l].position = int16_t(vx::GetU16LE(&b[pos + 4 * l]));
              values[l].width = int16_t(vx::GetU16LE(&b[pos + 4 * l + 2]));
            } else {
              values[l].position = int16_t(vx::GetU16LE(&b[pos + 2 * l]));
              values[l].width = 0;
            }
          }
          const int kind = (id == 1242 || id == 1244) ? 1 : 2;
          if (id <= 1243)
            g->GetHints()->AddHint(kind, values);
          else
            g->GetGuides()->AddGuide(kind, values);
        }
        break;
      }
      case 1520: {
        ok = bytes(n);
        GLYPHHINTS* h = g->GetHints();
        // The record carries the complete list, so entries from before are cleared instead of
        // added to.
        h->replace.RemoveAt(0, h->replace.count);
        // Each entry is a 16-bit type, two unused bytes and a 32-bit index.
        for (uint32_t pos = 0; ok && pos + 8 <= n; pos += 8) {
          REPLACERECORD rec;
          rec.type = vx::GetU16LE(&b[pos]);
          rec.index = int32_t(vx::GetU32LE(&b[pos + 4]));
          h->replace.Append(&rec, 1);
        }
        break;
      }
      case 1251: {
        ok = bytes(n);
        // An entry is always laid out for 16 layers, whatever the glyph has: 64 bytes of shifts,
        // 256 of scales and 4 of index make 324.
        for (uint32_t pos = 0; ok && pos + 324 <= n; pos += 324) {
          SEACDATA c;
          for (int l = 0; l < 16; ++l) {
            c.shift[l] = vx::GetU32LE(&b[pos + 4 * l]);
            for (int k = 0; k < 2; ++k) {
              // Doubles are put together from a low and a high half. The second scale of layer 1
              // starts at 64 + 16 + 8 = 88 within the entry.
              uint64_t bits = uint64_t(vx::GetU32LE(&b[pos + 64 + 16 * l + 8 * k])) |
                              uint64_t(vx::GetU32LE(&b[pos + 68 + 16 * l + 8 * k])) << 32;
              std::memcpy(&c.scale[l][k], &bits, 8);
            }
          }
          c.index = int32_t(vx::GetU32LE(&b[pos + 320]));
          if (!g->components) g->components = new EXARRAY<SEACDATA>(1);
          g->components->Append(&c, 1);
        }
        break;
      }
      case 2002:
        // The node reader works on the glyph itself, so the layer count is compared afterwards:
        // the other records of this block are laid out by the count fixed at the start.
        ok = r.ReadPackedRecord(n) && ReadNodes(*g, r.stream) && g->GetLayers() == layers;
        break;
      case 2003:
        ok = r.ReadPackedRecord(n) && ReadHints(*g->GetHints(), r.stream);
        break;
      case 2004:
        ok = r.ReadPackedRecord(n) && ReadGuides(*g->GetGuides(), r.stream);
        break;
      case 2005:
        ok = r.ReadPackedRecord(n);
        for (int l = 0; ok && l < layers; ++l) {
          int32_t x, y;
          ok = kzd::Number(r.stream, x) && kzd::Number(r.stream, y);
          if (ok) g->SetAdvance(l, x, y);
        }
        break;
      default:
        ok = r.Skip(n);
    }
    if (!ok) return 0;
  }
  // A block that closes at once has produced no glyph and counts as damaged.
  if (!glyph) return 0;
  GLYPH* raw = glyph.release();
  target->glyphs->Append(&raw, 1);
  // A glyph of the companion font does not become current, so detail records that follow it still
  // go to the main font's last glyph.
  if (target == font) current = raw;
  return 1;
}

int KzdReadState::GlyphRecord(int id, uint32_t n) {
  GLYPH* g = current;
  // A detail record before the first glyph, or after an empty slot, has nothing to apply to and
  // fails the read.
  if (!g) return 0;
  const int layers = g->GetLayers();
  uint8_t b[16];
  switch (id) {
    case 2007:
      if (!r.ReadPackedRecord(n) || !ReadGlyphImage(*g, r.stream)) return 0;
      // The version comes from record 10 and is 1 when that record is absent, so it has to be read
      // before any image.
      if (r.formatVersion != 0) g->image.Invert();
      return 1;
    case 2008: {
      if (!r.ReadPackedRecord(n)) return 0;
      if (!g->hints) g->hints = new GLYPHHINTS(layers);
      if (!ReadLinks(*g->hints, r.stream)) return 0;
      // Links naming a node the glyph does not have are dropped.
      for (int kind : {1, 2}) {
        EXARRAY<HLINK>* links = g->hints->Links(kind);
        // Walked from the end, because each removal moves the later links down. The test needs the
        // outline, which has to be in place before this record.
        for (int i = links ? links->count - 1 : -1; i >= 0; --i) {
          const HLINK& k = links->data[i];
          if (k.node1 >= g->GetNodeCount() || k.node2 >= g->GetNodeCount()) g->hints->RemoveLinkAt(kind, i);
        }
      }
      return 1;
    }
    case 2009:
      if (!r.ReadPackedRecord(n) || !ReadGlyphMask(*g, r.stream)) return 0;
      // The mask starts out with the glyph's own advances, unpacked from the low (x) and high (y)
      // halves. Records 2011 and 2028 overwrite them and so take effect only after this one.
      for (int l = 0; l < layers; ++l) {
        uint32_t adv = g->GetAdvance(l, nullptr);
        g->maskMetrics[l][0] = int16_t(adv & 0xFFFF);
        g->maskMetrics[l][1] = int16_t(adv >> 16);
      }
      return 1;
    case 2010:
      if (!ReadFixed(r, n, 4, b)) return 0;
      g->flags = vx::GetU32LE(b);
      return 1;
    case 2011:
      if (!ReadFixed(r, n, 4, b)) return 0;
      // The one stored pair goes to every layer; record 2028 can then replace the values from
      // layer 1 up.
      for (int l = 0; l < layers; ++l) {
        g->maskMetrics[l][0] = int16_t(vx::GetU16LE(b));
        g->maskMetrics[l][1] = int16_t(vx::GetU16LE(b + 2));
      }
      return 1;
    case 2012:
      if (!ReadFixed(r, n, 2, b)) return 0;
      g->mark = vx::GetU16LE(b);
      return 1;
    case 2013:
      return r.ReadPackedRecord(n) && ReadGlyphBitmaps(*g, r.stream) ? 1 : 0;
    case 2015:
    case 2019: {
      std::vector<uint8_t> bytes(n);
      if (n && !r.ReadBytes(bytes.data(), n)) return 0;
      if (id == 2015) {
        g->SetCustomData(n ? bytes.data() : nullptr, int(n));
      } else {
        // The sketch is managed with malloc and free, so a new one must be allocated the same way.
        // Clearing the fields first means that an empty record removes the sketch.
        std::free(g->sketch);
        g->sketch = nullptr;
        g->sketchLength = 0;
        if (n) {
          g->sketch = static_cast<uint8_t*>(std::malloc(n));
          std::memcpy(g->sketch, bytes.data(), n);
          g->sketchLength = int32_t(n);
        }
      }
      return 1;
    }
    case 2035: {
      // Component flags, one 16-bit word per component read before.
      if (n > 2u * 65536) return r.Skip(n);
      std::vector<uint8_t> bytes(n);
      if (n && !r.ReadBytes(bytes.data(), n)) return 0;
      // The word at byte i belongs to component i / 2. Surplus words are ignored, and components
      // without a word keep their flags.
      for (uint32_t i = 0; g->components && i / 2 < uint32_t(g->components->count) && i + 1 < n; i += 2)
        g->components->data[i / 2].flags = vx::GetU16LE(&bytes[i]);
      return 1;
    }
    case 2042: {
      // Components' skew terms, 16.16, two per layer of each component read
      // before; a list that does not fit them is left out.
      const uint64_t layers = uint64_t(std::min(g->layers, 16));
      // Two layers and three components need exactly 8 * 2 * 3 = 48 bytes. With any other length
      // the values could not be matched to their components.
      if (!g->components || n != 8 * layers * uint64_t(g->components->count)) return r.Skip(n);
      std::vector<uint8_t> bytes(n);
      if (n && !r.ReadBytes(bytes.data(), n)) return 0;
      // The position runs on through components, layers and the two terms. A stored 0x8000 becomes
      // 0.5.
      size_t at = 0;
      for (int c = 0; c < g->components->count; ++c)
        for (uint64_t l = 0; l < layers; ++l)
          for (int k = 0; k < 2; ++k, at += 4)
            g->components->data[c].skew[l][k] = int32_t(vx::GetU32LE(&bytes[at])) / 65536.0;
      return 1;
    }
    case 2036:
      // The presence of the record is the whole message; a body, if there is one, is skipped.
      g->MarkReadWithoutHints();
      return n == 0 || r.Skip(n) ? 1 : 0;
    case 2037:
      g->MarkReadFromTrueType();
      return n == 0 || r.Skip(n) ? 1 : 0;
    case 2038: {
      // Exact positions of the outline's points; a list that does not fit
      // the outline read is left out.
      if (n % 4 != 0 || n / 8 > uint32_t(g->nodeCount) * 3) return r.Skip(n);
      std::vector<uint8_t> bytes(n);
      if (n && !r.ReadBytes(bytes.data(), n)) return 0;
      std::vector<int32_t> xy(n / 4);
      for (size_t i = 0; i < xy.size(); ++i) xy[i] = int32_t(vx::GetU32LE(&bytes[4 * i]));
      g->SetExactPoints(std::move(xy));
      return 1;
    }
    case 2039: {
      // Exact stem edges; a list that does not fit the hints read is left out.
      if (n < 8) return r.Skip(n);
      std::vector<uint8_t> bytes(n);
      if (!r.ReadBytes(bytes.data(), n)) return 0;
      // The counts are widened to 64 bits so that large stored values cannot wrap in the length
      // test below. Two horizontal stems and one vertical need 8 + 8 * 3 = 32 bytes.
      const uint64_t hn = vx::GetU32LE(&bytes[0]), vn = vx::GetU32LE(&bytes[4]);
      // The body has already been read at this point, so a mismatch returns success without
      // another skip.
      if (8 + 8 * (hn + vn) != n) return 1;
      std::vector<int32_t> h(2 * hn), v(2 * vn);
      size_t at = 8;
      for (auto* list : {&h, &v})
        for (int32_t& value : *list) {
          value = int32_t(vx::GetU32LE(&bytes[at]));
          at += 4;
        }
      g->SetExactStems(std::move(h), std::move(v));
      return 1;
    }
    case 2017:
      return r.ReadString(&g->note, n);
    case 2034:
      return r.ReadString(&g->customdict, n);
    case 2018:
      return r.ReadPackedRecord(n) && ReadOTData(*g->GetOTData(), r.stream) ? 1 : 0;
    case 2020:
      // Extends the data that record 2018 created; without that data the record counts as damaged.
      if (!g->otdata || !r.ReadPackedRecord(n)) return 0;
      g->otdata->ReadAnchorExtras(r.stream);
      // The reader called above reports no result here, so the stream's limit shows whether it ran
      // past the record.
      return r.stream.IsWithinLimit() ? 1 : 0;
    case 2023: {
      if (!r.ReadPackedRecord(n)) return 0;
      for (int l = 0; l < layers; ++l) {
        int32_t v;
        if (!kzd::Number(r.stream, v)) return 0;
        // Without a per-layer array only the first layer's value is kept. The others are still
        // parsed, and an unreadable one fails the record.
        if (g->vsb)
          g->vsb[l] = int16_t(v);
        else if (l == 0)
          g->inlineVsb = int16_t(v);
      }
      return 1;
    }
    case 2027:
      if (!ReadFixed(r, n, 4, b)) return 0;
      g->rpoint[0] = int16_t(vx::GetU16LE(b));
      g->rpoint[1] = int16_t(vx::GetU16LE(b + 2));
      return 1;
    case 2028: {
      if (!r.ReadPackedRecord(n)) return 0;
      // Starts at layer 1: the value of layer 0 stays as records 2009 or 2011 left it.
      for (int l = 1; l < layers; ++l) {
        int32_t x, y;
        if (!kzd::Number(r.stream, x) || !kzd::Number(r.stream, y)) return 0;
        g->maskMetrics[l][0] = int16_t(x);
        g->maskMetrics[l][1] = int16_t(y);
      }
      return 1;
    }
    case 2029:
      if (!g->otdata || !r.ReadPackedRecord(n)) return 0;
      g->otdata->ReadLayerPositions(r.stream, layers);
      return r.stream.IsWithinLimit() ? 1 : 0;
    case 2031:
      return g->guides && r.ReadPackedRecord(n) && ReadGuideNames(*g->guides, r.stream) ? 1 : 0;
    case 1250:
    case 1253: {
      const uint32_t size = id == 1250 ? 2 : 4;
      // At most 64 codes are accepted, which is 128 bytes in the short form and 256 in the long
      // one.
      if (n % size != 0 || n / size > kReaderMaxUnicodes) return 0;
      std::vector<uint8_t> bytes(n);
      if (n && !r.ReadBytes(bytes.data(), n)) return 0;
      for (uint32_t i = 0; i < n; i += size) {
        uint32_t u = size == 2 ? vx::GetU16LE(&bytes[i]) : vx::GetU32LE(&bytes[i]);
        // A code that the glyph already has is not added twice.
        if (g->FindUnicode(u) < 0) g->AddUnicode(u);
      }
      return 1;
    }
    default:
      return r.Skip(n);
  }
}

int KzdReadState::KerningBlock() {
  for (;;) {
    int id;
    uint32_t n;
    if (!r.ReadRecordHeader(&id, &n)) return 0;
    if (id == 528 || id == 2 || id == 5) return r.IsOk() ? 1 : 0;
    if (id != 1410) {
      if (!r.Skip(n)) return 0;
      continue;
    }
    std::vector<uint8_t> bytes(n);
    // The two glyph indices are required, while the layer values after them are optional.
    if (n < 8 || !r.ReadBytes(bytes.data(), n)) return 0;
    int left = int32_t(vx::GetU32LE(&bytes[0]));
    int right = int32_t(vx::GetU32LE(&bytes[4]));
    GLYPH* g = left >= 0 && left < font->GlyphCount() ? font->GetGlyph(left) : nullptr;
    // A pair whose left glyph does not exist is dropped. Its bytes are already consumed, so
    // reading goes on with the next record.
    if (!g) continue;
    const int layers = g->GetLayers();
    std::vector<uint16_t> values(size_t(layers), 0);
    // Layers without a stored value keep 0: a record of 10 bytes supplies only layer 0.
    for (int l = 0; l < layers && 8 + 2 * uint32_t(l) + 2 <= n; ++l)
      values[size_t(l)] = vx::GetU16LE(&bytes[8 + 2 * l]);
    // The first layer's value is passed by itself and the others as an array, which is null for a
    // single layer.
    g->SetKerningPair(right, int16_t(values[0]), 0, false, layers > 1 ? values.data() + 1 : nullptr);
  }
}

// Answers 1 once the record is fully consumed and 0 when the read has to stop. Section records
// consume everything up to their own closing record.
int KzdReadState::TopRecord(int id, uint32_t n) {
  uint8_t b[4];
  switch (id) {
    case 10:
      if (!r.ReadPackedRecord(n)) return 0;
      ReadTags(r.stream, [&](int tag, int32_t value) {
        if (tag == 1) r.formatVersion = value;
        if (tag == 2) r.applicationVersion = value;
      });
      return 1;
    case 257:
      return ReadFontInfoSection(r, *font);
    case 262:
      return ReadEncodingSection(r, *font, false);
    case 268:
      // Records 268 and 1239 share one companion font, which whichever comes first creates.
      if (!*companion) *companion = new FONT(1);
      return ReadEncodingSection(r, **companion, true);
    case 271:
      return ReadMultipleMasterSection(r, *font);
    case 272:
      return KerningBlock();
    case 1236:
      return GlyphBlock(font);
    case 1239:
      if (!*companion) *companion = new FONT(1);
      return GlyphBlock(*companion);
    case 1066:
    case 1294:
    case 1295:
    case 1296:
    case 1297:
      return ReadFontExtra(r, *font, id, n) == 1 ? 1 : 0;
    case 1742: {
      if (!r.ReadPackedRecord(n)) return 0;
      int32_t flags = 0, pages = 0, encodings = 0, index = -1;
      ReadTags(r.stream, [&](int tag, int32_t value) {
        if (tag == 1) flags = value;
        if (tag == 2) pages = value;
        if (tag == 3) encodings = value;
        if (tag == 4) index = value;
      });
      // The index is a position in the program's own lists. It is taken over only when both list
      // sizes equal those stored, since otherwise it could select a different entry.
      if (encodings == ENCODINGLIBRARY::Records().count && pages == CodePageCount()) {
        r.cellViewIndex = index;
        // Bit 0 clear means an encoding. With it set, bit 1 chooses between a code page (flags 3)
        // and a Unicode range (flags 1).
        if (index >= 0)
          font->cellKind = (flags & 1) == 0 ? FONT::ckEncoding : (flags & 2) ? FONT::ckCodePage : FONT::ckUnicodeRange;
      }
      return 1;
    }
    case 1743: {
      if (!r.ReadPackedRecord(n)) return 0;
      // Read into a fresh object, so that the font's existing options are replaced only after a
      // complete read.
      auto options = std::make_unique<EXPORTOPTIONS>();
      if (!options->Read(r.stream) || !r.stream.IsWithinLimit()) return 0;
      delete font->exportOptions;
      font->exportOptions = options.release();
      return 1;
    }
    case 1744:
      if (!ReadFixed(r, n, 2, b)) return 0;
      font->exportFlags = vx::GetU16LE(b);
      return 1;
    case 2001: {
      if (!r.ReadPackedRecord(n)) return 0;
      // The glyph starts with one layer and is owned here until its parts have been read, so a
      // failure frees it.
      auto g = std::make_unique<GLYPH>(1);
      if (!ReadGlyphParts(*g, r.stream)) return 0;
      // The document's own Unicode records that follow give the glyph its
      // codes; none come from its name.
      g->ResetUnicodes();
      current = g.release();
      font->glyphs->Append(&current, 1);
      return 1;
    }
    case 2006: {
      if (n != 0) return 0;
      // An empty slot is kept as a null entry, because components and kerning refer to glyphs by
      // index and later glyphs must not move down.
      GLYPH* none = nullptr;
      font->glyphs->Append(&none, 1);
      current = nullptr;
      return 1;
    }
    default:
      // Glyph records; 2040 and 2041 are the font's.
      if ((id >= 2007 && id <= 2039) || id == 2042 || id == 1250 || id == 1253) return GlyphRecord(id, n);
      return r.Skip(n);
  }
}

void KzdReadState::Finish() {
  EXARRAY<GLYPH*>& glyphs = *font->glyphs;
  while (glyphs.count > 0 && glyphs.data[glyphs.count - 1] == nullptr) glyphs.RemoveAt(glyphs.count - 1);
  StrAssign(&font->filePath, r.path.empty() ? nullptr : r.path.c_str());
  // A document without hhea values takes them from the Windows ascent and descent.
  if (!r.hheaSeen) {
    font->ttInfo.hhea_ascender = int16_t(font->ttInfo.os2_us_win_ascent);
    font->ttInfo.hhea_descender = int16_t(font->ttInfo.os2_us_win_descent);
  }
  // Glyphs without layers are deleted but their slots stay, so indices remain valid. This is a
  // pass of its own before the next loop, whose component test must already see those slots as
  // null.
  for (int i = 0; i < glyphs.count; ++i) {
    GLYPH* g = glyphs.data[i];
    if (g && g->GetLayers() < 1) {
      delete g;
      glyphs.data[i] = nullptr;
    }
  }
  for (int i = 0; i < glyphs.count; ++i) {
    GLYPH* g = glyphs.data[i];
    if (!g) continue;
    // Code that walks the glyph's layers also indexes the mask by them, so a mask with another
    // count is rebuilt to match.
    if (g->mask && g->mask->GetLayers() != g->GetLayers()) {
      auto converted = std::make_unique<CONTOUR>(g->GetLayers());
      converted->AssignAnyLayers(g->mask, 0);
      delete g->mask;
      g->mask = converted.release();
    }
    // Components can refer to later glyphs, so targets are checked only when the list is final.
    if (g->components)
      for (int c = g->components->count - 1; c >= 0; --c)
        if (!ValidComponentTarget(font, g->components->data[c].index)) g->components->RemoveAt(c);
    InsertMissingOnCurveNodes(g);
  }
  // The weights stand for a position in the design space: taken there and
  // back, so that they are the weights of that position.
  if (font->design && font->design->axisCount > 0) {
    double design[kMaxAxes] = {};
    font->design->WeightsToDesign(font->info.weight_vector, design);
    WEIGHTVECTOR weights(font->info.weight_vector.count);
    font->design->GetWeightVector(design, weights);
    font->info.weight_vector = weights;
  }
  TTINFO& tt = font->ttInfo;
  const int upm = font->info.upm;
  if (!tt.HasTrueTypeData() && upm > 0) tt.ScaleToUnitsPerEm(upm);
  if (!r.ttZonesSeen) ZonesFromBlueValues(*font);
  // TrueType stems: made from the PostScript stem snaps when there are none,
  // their sixth threshold filled in, their widths taken from the snaps when
  // none has a width.
  const MASTERRECORD& m = font->masters.masters[0];
  // Skipped when the units per em are not positive, since the stem values below are derived from
  // them.
  for (int k = 0; k < 2 && upm > 0; ++k) {
    EXARRAY<TTINFO_STEMRECORD>& stems = k == 0 ? tt.hstem_data : tt.vstem_data;
    const int32_t* snaps = k == 0 ? m.stem_snap_h : m.stem_snap_v;
    // The count is clamped to the 12 snap entries that the loops below may index.
    const int snapCount = std::clamp(k == 0 ? font->info.stem_snap_h_num : font->info.stem_snap_v_num, 0, 12);
    const char* format = k == 0 ? "Y: %d" : "X: %d";
    bool allZero = true;
    for (int i = 0; i < stems.count; ++i) allZero = allZero && stems.data[i].width == 0;
    if (stems.count == 0) {
      for (int i = 0; i < snapCount; ++i) {
        TTINFO_STEMRECORD stem(snaps[i], upm);
        std::snprintf(stem.name, sizeof stem.name, format, snaps[i]);
        stems.Append(&stem, 1);
      }
    } else if (allZero) {
      // Only as many stems as there are snaps get a width; the rest keep 0. A snap of 80 is
      // labelled "Y: 80" or "X: 80".
      for (int i = 0; i < std::min(snapCount, int(stems.count)); ++i) {
        stems.data[i].SetWidth(snaps[i], upm);
        std::snprintf(stems.data[i].name, sizeof stems.data[i].name, format, snaps[i]);
      }
    } else {
      for (int i = 0; i < stems.count; ++i) {
        TTINFO_STEMRECORD& stem = stems.data[i];
        // The threshold is the size at which the stem measures 5.5 pixels, rounded up: 1000 units
        // and a width of 80 give 68.75, so 69. A stored threshold is kept, and a width of 0 is
        // left out because it is the divisor.
        if (stem.width != 0 && stem.ppm6 == 0) stem.ppm6 = uint16_t(std::ceil(double(upm) * 11 / (2.0 * stem.width)));
      }
    }
  }
  // Glyphs may have been removed above, so the name index is dropped before the key glyph classes
  // are updated.
  font->InvalidateNameIndex();
  font->UpdateKeyGlyphClasses();
}

int KZDREADER::ReadFont(FONT** font, FONT** companion) {
  FONT* dummy = nullptr;
  if (!companion) companion = &dummy;
  *companion = nullptr;
  if (!*font) *font = new FONT(1);
  if (!IsOk() || !CheckHeader()) return 0;
  uint32_t n;
  if (!FindRecord(1, &n) || n != 0 || !FindRecord(4, &n) || n != 0) return 0;
  FONT* f = *font;
  if (!f->glyphs) f->glyphs = new EXARRAY<GLYPH*>();
  f->glyphs->growStep = 256;
  KzdReadState state{*this, f, companion};
  for (;;) {
    int id;
    if (!ReadRecordHeader(&id, &n)) return 0;
    if (id == 2 || id == 5) break;
    // The stream is tested as well, because a handler's success alone does not rule out an error
    // recorded on the way.
    if (!state.TopRecord(id, n) || !IsOk()) return 0;
  }
  // A document always ends with its end records: without them it was cut.
  if (!IsOk() || endOfData) return 0;
  state.Finish();
  if (companion == &dummy) delete dummy;
  return 1;
}

int KZDREADER::ReadFontName(char* buffer, int size) {
  // The buffer is emptied first, so every early return leaves a valid empty string. A size of 0 is
  // allowed and writes nothing.
  if (size > 0) buffer[0] = 0;
  if (!IsOk() || !CheckHeader()) return 0;
  char* name = nullptr;
  for (;;) {
    int id;
    uint32_t n;
    // Record 513 ends the search just as the end records do, so the glyph data after it is not
    // walked. Running out of readable frames is not an error here: a name found before still
    // counts.
    if (!ReadRecordHeader(&id, &n) || id == 2 || id == 5 || id == 513) break;
    // A name of 1024 bytes or more is skipped like any other record. If several fit, the last one
    // read is used.
    if (id == 1026 && n < 1024) {
      if (!ReadString(&name, n)) break;
    } else if (!Skip(n)) {
      break;
    }
  }
  bool found = name && *name;
  if (found && size > 0) {
    std::strncpy(buffer, name, size_t(size - 1));
    // strncpy adds no terminator when it cuts the text. With a size of 4, "Arial" becomes "Ari".
    buffer[size - 1] = 0;
  }
  StrFree(&name);
  return found ? 1 : 0;
}

int KZDREADER::CountGlyphs(int* count) {
  *count = 0;
  if (!IsOk() || !CheckHeader()) return 0;
  for (;;) {
    int id;
    uint32_t n;
    if (!ReadRecordHeader(&id, &n)) return 0;
    if (id == 2 || id == 5) return 1;
    // Counts both storage forms of a glyph. Empty slots (2006) and glyphs of the companion font
    // (1239) are left out, so the result can be smaller than the font's glyph list.
    if (id == 2001 || id == 1236) ++*count;
    // Blocks are not entered specially: their inner records use the same frames and are skipped
    // one by one.
    if (!Skip(n)) return 0;
  }
}
