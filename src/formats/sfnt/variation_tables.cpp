#include "formats/sfnt/variation_tables.h"

#include <algorithm>
#include <unordered_set>

#include "platform/byte_order.h"
#include "platform/mac_types.h"

namespace vx {

namespace {

// Walks the parts of a layout table that can point at device tables and
// clears each offset whose device table is a variation index.
class VariationIndexCleaner {
 public:
  explicit VariationIndexCleaner(std::vector<uint8_t>& b) : b_(b) {}

  bool Has(uint64_t at, uint64_t size) const { return at + size <= b_.size(); }
  uint16_t U16(uint64_t at) const { return Has(at, 2) ? GetU16BE(b_.data() + at) : 0; }
  uint32_t U32(uint64_t at) const { return Has(at, 4) ? GetU32BE(b_.data() + at) : 0; }
  void Clear16(uint64_t at) { Set16(at, 0); }
  void Set16(uint64_t at, uint16_t v) {
    if (Has(at, 2)) b_[at] = uint8_t(v >> 8), b_[at + 1] = uint8_t(v);
  }
  void Clear32(uint64_t at) {
    if (Has(at, 4)) std::fill(b_.begin() + int64_t(at), b_.begin() + int64_t(at + 4), uint8_t(0));
  }
  // Each part once, however many records share it.
  bool First(uint64_t at, uint32_t kind) { return seen_.insert(at << 4 | kind).second; }

  // The offset field at `field` names a device table relative to `base`.
  void Device(uint64_t base, uint64_t field) {
    const uint16_t offset = U16(field);
    if (offset && U16(base + offset + 4) == 0x8000) Clear16(field);
  }
  // An anchor or caret left with no device table at all is written in the
  // format of its coordinates alone (1): a static font's tables hold no
  // null device offsets where a device is the format's point.
  void Anchor(uint64_t at) {
    if (!First(at, 1) || U16(at) != 3) return;
    Device(at, at + 6);
    Device(at, at + 8);
    if (U16(at + 6) == 0 && U16(at + 8) == 0) Set16(at, 1);
  }
  // A value record of the format at `at`, its devices relative to `base`;
  // the position after it.
  uint64_t Value(uint64_t base, uint64_t at, uint16_t format) {
    for (uint16_t bit = 1; bit <= 0x80; bit <<= 1) {
      if (!(format & bit)) continue;
      if (bit >= 0x10) Device(base, at);
      at += 2;
    }
    return at;
  }
  static uint64_t ValueSize(uint16_t format) {
    uint64_t n = 0;
    for (uint16_t bit = 1; bit <= 0x80; bit <<= 1) n += (format & bit) ? 2 : 0;
    return n;
  }
  // An anchor array: `rows` rows of `columns` anchor offsets relative to
  // `base`, starting at `at`.
  void Anchors(uint64_t base, uint64_t at, uint64_t rows, uint64_t columns) {
    if (!Has(at, rows * columns * 2)) return;
    for (uint64_t i = 0; i < rows * columns; ++i)
      if (const uint16_t o = U16(at + 2 * i)) Anchor(base + o);
  }
  void MarkArray(uint64_t at) {
    if (!First(at, 2)) return;
    const uint16_t n = U16(at);
    if (!Has(at + 2, uint64_t(n) * 4)) return;
    for (uint32_t i = 0; i < n; ++i)
      if (const uint16_t o = U16(at + 4 + 4 * i)) Anchor(at + o);
  }

  void Subtable(uint16_t type, uint64_t at) {
    if (!First(at, 3)) return;
    const uint16_t format = U16(at);
    switch (type) {
      case 1:
        if (format == 1) {
          Value(at, at + 6, U16(at + 4));
        } else if (format == 2) {
          const uint16_t vf = U16(at + 4), count = U16(at + 6);
          const uint64_t size = ValueSize(vf);
          if (!Has(at + 8, count * size)) return;
          for (uint32_t i = 0; i < count; ++i) Value(at, at + 8 + i * size, vf);
        }
        break;
      case 2: {
        const uint16_t vf1 = U16(at + 4), vf2 = U16(at + 6);
        const uint64_t s1 = ValueSize(vf1), s2 = ValueSize(vf2);
        if (!((vf1 | vf2) & 0xF0)) return;
        if (format == 1) {
          const uint16_t sets = U16(at + 8);
          for (uint32_t s = 0; s < sets; ++s) {
            const uint16_t o = U16(at + 10 + 2 * s);
            const uint64_t set = at + o;
            if (!o || !First(set, 4)) continue;
            const uint16_t pairs = U16(set);
            const uint64_t row = 2 + s1 + s2;
            if (!Has(set + 2, pairs * row)) continue;
            for (uint32_t p = 0; p < pairs; ++p) {
              const uint64_t r = set + 2 + p * row + 2;
              Value(set, Value(set, r, vf1), vf2);
            }
          }
        } else if (format == 2) {
          const uint64_t c1 = U16(at + 12), c2 = U16(at + 14), row = s1 + s2;
          if (!Has(at + 16, c1 * c2 * row)) return;
          for (uint64_t i = 0; i < c1 * c2; ++i) Value(at, Value(at, at + 16 + i * row, vf1), vf2);
        }
        break;
      }
      case 3: {
        const uint16_t n = U16(at + 4);
        Anchors(at, at + 6, n, 2);
        break;
      }
      case 4:
      case 5:
      case 6: {
        const uint16_t classes = U16(at + 6), marks = U16(at + 8), second = U16(at + 10);
        if (marks) MarkArray(at + marks);
        if (!second) return;
        const uint64_t array = at + second;
        if (!First(array, 5)) return;
        const uint16_t n = U16(array);
        if (type != 5) {
          Anchors(array, array + 2, n, classes);
          return;
        }
        for (uint32_t i = 0; i < n; ++i) {
          const uint16_t o = U16(array + 2 + 2 * i);
          if (!o || !First(array + o, 6)) continue;
          Anchors(array + o, array + o + 2, U16(array + o), classes);
        }
        break;
      }
      case 9:
        if (format == 1 && U16(at + 2) != 9) Subtable(U16(at + 2), at + U32(at + 4));
        break;
      default:
        break;
    }
  }

  void Gpos() {
    // The header: version, then the script, feature and lookup lists.
    const uint16_t list = U16(8);
    if (!list) return;
    const uint16_t lookups = U16(list);
    for (uint32_t l = 0; l < lookups; ++l) {
      const uint16_t lo = U16(list + 2 + 2 * l);
      if (!lo) continue;
      const uint64_t lookup = uint64_t(list) + lo;
      const uint16_t type = U16(lookup), count = U16(lookup + 4);
      for (uint32_t s = 0; s < count; ++s)
        if (const uint16_t so = U16(lookup + 6 + 2 * s)) Subtable(type, lookup + so);
    }
  }

  void GdefCarets() {
    const uint16_t list = U16(8);
    if (!list) return;
    const uint16_t glyphs = U16(list + 2);
    for (uint32_t g = 0; g < glyphs; ++g) {
      const uint16_t go = U16(list + 4 + 2 * g);
      if (!go) continue;
      const uint64_t glyph = uint64_t(list) + go;
      const uint16_t carets = U16(glyph);
      for (uint32_t c = 0; c < carets; ++c) {
        const uint16_t co = U16(glyph + 2 + 2 * c);
        if (!co || U16(glyph + co) != 3) continue;
        Device(glyph + co, glyph + co + 4);
        if (U16(glyph + co + 4) == 0) Set16(glyph + co, 1);
      }
    }
  }

 private:
  std::vector<uint8_t>& b_;
  std::unordered_set<uint64_t> seen_;
};

}  // namespace

std::vector<uint8_t> WithoutVariations(uint32_t tag, const uint8_t* data, uint32_t length) {
  std::vector<uint8_t> out(data, data + length);
  VariationIndexCleaner table(out);
  if (tag == FourCC("GDEF")) {
    // Version 1.3: the variation store goes.
    if (table.U32(0) == 0x00010003) table.Clear32(14);
    table.GdefCarets();
    return out;
  }
  if (tag != FourCC("GPOS") && tag != FourCC("GSUB")) return out;
  // Version 1.1: the feature variations (alternate features for regions
  // of the design space) go; the default features stay.
  if (table.U32(0) == 0x00010001) table.Clear32(10);
  if (tag == FourCC("GPOS")) table.Gpos();
  return out;
}

}  // namespace vx
