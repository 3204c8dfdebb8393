// The walks over the stored tables that hold font units. Offsets are
// followed as the OpenType and TrueType specifications lay them out; every
// read goes through the scaler's bounds, and every part (lookup subtable,
// pair set, anchor, record list) is walked once, however many offsets lead
// to it.
#include "model/font/stored_table_units.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <vector>

#include "base/rounding.h"
#include "platform/byte_order.h"

namespace {

constexpr uint32_t FileTag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
         uint32_t(uint8_t(t[3]));
}

constexpr size_t kNone = size_t(-1);

class UnitScaler {
 public:
  UnitScaler(uint8_t* data, uint32_t size, double ratio) : data_(data), size_(size), ratio_(ratio), marks_(size, 0) {}

  bool Has(size_t at, size_t bytes) const { return at != kNone && at <= size_ && bytes <= size_ - at; }
  uint16_t U16(size_t at) const { return Has(at, 2) ? vx::GetU16BE(data_ + at) : 0; }
  uint32_t U32(size_t at) const { return Has(at, 4) ? vx::GetU32BE(data_ + at) : 0; }
  uint8_t U8(size_t at) const { return Has(at, 1) ? data_[at] : 0; }
  // The part that the 16-bit offset at `field` points to, counted from
  // `base`; kNone for a null offset or one outside the table.
  size_t Follow(size_t base, size_t field) const {
    if (base == kNone) return kNone;
    const uint16_t offset = U16(field);
    return offset && Has(base + offset, 2) ? base + offset : kNone;
  }
  // True the first time a part is met: later offsets to it find it done.
  bool Enter(size_t at) {
    if (!Has(at, 1) || (marks_[at] & kWalked)) return false;
    marks_[at] |= kWalked;
    return true;
  }
  void Signed(size_t at) { Scale(at, -32768, 32767); }
  void Unsigned(size_t at) { Scale(at, 0, 65535); }
  size_t Size() const { return size_; }

 private:
  static constexpr uint8_t kScaled = 1, kWalked = 2;
  void Scale(size_t at, int32_t low, int32_t high) {
    if (!Has(at, 2) || (marks_[at] & kScaled)) return;
    marks_[at] |= kScaled;
    const int32_t v = low < 0 ? vx::GetS16BE(data_ + at) : vx::GetU16BE(data_ + at);
    vx::PutU16BE(data_ + at, uint16_t(std::clamp(RoundToLong(v * ratio_), low, high)));
  }
  uint8_t* data_;
  size_t size_;
  double ratio_;
  std::vector<uint8_t> marks_;
};

// ---- GPOS ----

int ValueRecordSize(uint16_t format) { return 2 * __builtin_popcount(format & 0xFFu); }

// The placements and advances of a value record; its device offsets point
// at pixel corrections, which stay.
void ValueRecord(UnitScaler& s, uint16_t format, size_t at) {
  for (int bit = 0; bit < 8; ++bit) {
    if (!(format & (1u << bit))) continue;
    if (bit < 4) s.Signed(at);
    at += 2;
  }
}

// Formats 1 to 3 hold x and y; the contour point of format 2 and the device
// tables of format 3 stay.
void Anchor(UnitScaler& s, size_t at) {
  if (!s.Enter(at) || !s.Has(at, 6)) return;
  const uint16_t format = s.U16(at);
  if (format < 1 || format > 3) return;
  s.Signed(at + 2);
  s.Signed(at + 4);
}

void MarkArray(UnitScaler& s, size_t at) {
  if (!s.Enter(at)) return;
  const uint16_t count = s.U16(at);
  for (size_t i = 0; i < count && s.Has(at + 2 + 4 * i, 4); ++i) Anchor(s, s.Follow(at, at + 2 + 4 * i + 2));
}

// A list of `count` records of `perRecord` anchor offsets, relative to the
// list (base, mark-to-mark and ligature component arrays).
void AnchorMatrix(UnitScaler& s, size_t at, size_t first, size_t count, size_t perRecord) {
  if (!s.Has(first, 2 * count * perRecord)) return;
  for (size_t k = 0; k < count * perRecord; ++k) Anchor(s, s.Follow(at, first + 2 * k));
}

void GposSubtable(UnitScaler& s, uint16_t type, size_t sub, bool inExtension) {
  if (!s.Enter(sub) || !s.Has(sub, 4)) return;
  const uint16_t format = s.U16(sub);
  switch (type) {
    case 1: {
      const uint16_t vf = s.U16(sub + 4);
      if (format == 1) {
        ValueRecord(s, vf, sub + 6);
      } else if (format == 2) {
        const size_t count = s.U16(sub + 6), size = size_t(ValueRecordSize(vf));
        if (size && s.Has(sub + 8, count * size))
          for (size_t i = 0; i < count; ++i) ValueRecord(s, vf, sub + 8 + i * size);
      }
      return;
    }
    case 2: {
      const uint16_t vf1 = s.U16(sub + 4), vf2 = s.U16(sub + 6);
      const size_t s1 = size_t(ValueRecordSize(vf1)), s2 = size_t(ValueRecordSize(vf2));
      if (s1 + s2 == 0) return;
      if (format == 1) {
        const size_t sets = s.U16(sub + 8);
        for (size_t i = 0; i < sets && s.Has(sub + 10 + 2 * i, 2); ++i) {
          const size_t set = s.Follow(sub, sub + 10 + 2 * i);
          if (!s.Enter(set)) continue;
          const size_t pairs = s.U16(set), record = 2 + s1 + s2;
          if (!s.Has(set + 2, pairs * record)) continue;
          for (size_t p = 0; p < pairs; ++p) {
            const size_t at = set + 2 + p * record;
            ValueRecord(s, vf1, at + 2);
            ValueRecord(s, vf2, at + 2 + s1);
          }
        }
      } else if (format == 2) {
        const size_t records = size_t(s.U16(sub + 12)) * s.U16(sub + 14);
        if (!s.Has(sub + 16, records * (s1 + s2))) return;
        for (size_t k = 0; k < records; ++k) {
          ValueRecord(s, vf1, sub + 16 + k * (s1 + s2));
          ValueRecord(s, vf2, sub + 16 + k * (s1 + s2) + s1);
        }
      }
      return;
    }
    case 3: {
      const size_t count = s.U16(sub + 4);
      if (!s.Has(sub + 6, 4 * count)) return;
      for (size_t i = 0; i < count; ++i) {
        Anchor(s, s.Follow(sub, sub + 6 + 4 * i));
        Anchor(s, s.Follow(sub, sub + 8 + 4 * i));
      }
      return;
    }
    case 4:
    case 6: {
      // Mark to base and mark to mark: the same layout.
      const size_t classes = s.U16(sub + 6);
      MarkArray(s, s.Follow(sub, sub + 8));
      const size_t bases = s.Follow(sub, sub + 10);
      if (s.Enter(bases)) AnchorMatrix(s, bases, bases + 2, s.U16(bases), classes);
      return;
    }
    case 5: {
      const size_t classes = s.U16(sub + 6);
      MarkArray(s, s.Follow(sub, sub + 8));
      const size_t ligatures = s.Follow(sub, sub + 10);
      if (!s.Enter(ligatures)) return;
      const size_t count = s.U16(ligatures);
      for (size_t i = 0; i < count && s.Has(ligatures + 2 + 2 * i, 2); ++i) {
        const size_t attach = s.Follow(ligatures, ligatures + 2 + 2 * i);
        if (s.Enter(attach)) AnchorMatrix(s, attach, attach + 2, s.U16(attach), classes);
      }
      return;
    }
    case 9: {
      const uint16_t inner = s.U16(sub + 2);
      const uint32_t offset = s.U32(sub + 4);
      if (format == 1 && !inExtension && inner != 9 && offset && s.Has(sub + offset, 2))
        GposSubtable(s, inner, sub + offset, true);
      return;
    }
    default:  // contextual lookups name other lookups, no values
      return;
  }
}

void Gpos(UnitScaler& s) {
  const size_t list = s.Follow(0, 8);
  if (!s.Has(0, 10) || list == kNone) return;
  const size_t lookups = s.U16(list);
  for (size_t i = 0; i < lookups && s.Has(list + 2 + 2 * i, 2); ++i) {
    const size_t lookup = s.Follow(list, list + 2 + 2 * i);
    if (!s.Enter(lookup) || !s.Has(lookup, 6)) continue;
    const uint16_t type = s.U16(lookup);
    const size_t subtables = s.U16(lookup + 4);
    for (size_t k = 0; k < subtables && s.Has(lookup + 6 + 2 * k, 2); ++k)
      GposSubtable(s, type, s.Follow(lookup, lookup + 6 + 2 * k), false);
  }
}

// ---- GDEF, BASE ----

// Ligature caret positions (formats 1 and 3; format 2 names a point).
void Gdef(UnitScaler& s) {
  const size_t carets = s.Follow(0, 8);
  if (!s.Has(0, 12) || !s.Enter(carets)) return;
  const size_t glyphs = s.U16(carets + 2);
  for (size_t i = 0; i < glyphs && s.Has(carets + 4 + 2 * i, 2); ++i) {
    const size_t glyph = s.Follow(carets, carets + 4 + 2 * i);
    if (!s.Enter(glyph)) continue;
    const size_t count = s.U16(glyph);
    for (size_t k = 0; k < count && s.Has(glyph + 2 + 2 * k, 2); ++k) {
      const size_t caret = s.Follow(glyph, glyph + 2 + 2 * k);
      const uint16_t format = s.U16(caret);
      if (format == 1 || format == 3) s.Signed(caret + 2);
    }
  }
}

void BaseCoord(UnitScaler& s, size_t at) {
  const uint16_t format = s.U16(at);
  if (format >= 1 && format <= 3) s.Signed(at + 2);
}

void BaseMinMax(UnitScaler& s, size_t at) {
  if (!s.Enter(at) || !s.Has(at, 6)) return;
  BaseCoord(s, s.Follow(at, at));
  BaseCoord(s, s.Follow(at, at + 2));
  const size_t features = s.U16(at + 4);
  for (size_t k = 0; k < features && s.Has(at + 6 + 8 * k, 8); ++k) {
    BaseCoord(s, s.Follow(at, at + 6 + 8 * k + 4));
    BaseCoord(s, s.Follow(at, at + 6 + 8 * k + 6));
  }
}

void Base(UnitScaler& s) {
  if (!s.Has(0, 8)) return;
  for (size_t field : {size_t(4), size_t(6)}) {
    const size_t axis = s.Follow(0, field);
    const size_t scripts = s.Follow(axis, axis + 2);
    if (!s.Enter(scripts)) continue;
    const size_t count = s.U16(scripts);
    for (size_t i = 0; i < count && s.Has(scripts + 2 + 6 * i, 6); ++i) {
      const size_t script = s.Follow(scripts, scripts + 2 + 6 * i + 4);
      if (!s.Enter(script) || !s.Has(script, 6)) continue;
      const size_t values = s.Follow(script, script);
      if (s.Enter(values)) {
        const size_t coords = s.U16(values + 2);
        for (size_t k = 0; k < coords && s.Has(values + 4 + 2 * k, 2); ++k)
          BaseCoord(s, s.Follow(values, values + 4 + 2 * k));
      }
      BaseMinMax(s, s.Follow(script, script + 2));
      const size_t languages = s.U16(script + 4);
      for (size_t k = 0; k < languages && s.Has(script + 6 + 6 * k, 6); ++k)
        BaseMinMax(s, s.Follow(script, script + 6 + 6 * k + 4));
    }
  }
}

// ---- MATH ----

// Math value records (a value and a device offset) one after another.
void MathValues(UnitScaler& s, size_t first, size_t count) {
  if (!s.Has(first, 4 * count)) return;
  for (size_t k = 0; k < count; ++k) s.Signed(first + 4 * k);
}

void MathConstruction(UnitScaler& s, size_t at) {
  if (!s.Enter(at) || !s.Has(at, 4)) return;
  const size_t assembly = s.Follow(at, at);
  if (s.Enter(assembly) && s.Has(assembly, 6)) {
    s.Signed(assembly);  // the italics correction
    const size_t parts = s.U16(assembly + 4);
    if (s.Has(assembly + 6, 10 * parts))
      for (size_t p = 0; p < parts; ++p)
        for (size_t field : {size_t(2), size_t(4), size_t(6)}) s.Unsigned(assembly + 6 + 10 * p + field);
  }
  const size_t variants = s.U16(at + 2);
  if (s.Has(at + 4, 4 * variants))
    for (size_t k = 0; k < variants; ++k) s.Unsigned(at + 4 + 4 * k + 2);
}

void Math(UnitScaler& s) {
  if (!s.Has(0, 10)) return;
  // The constants: two percentages, two heights, 51 value records, a percentage.
  const size_t constants = s.Follow(0, 4);
  if (s.Enter(constants) && s.Has(constants, 214)) {
    s.Unsigned(constants + 4);
    s.Unsigned(constants + 6);
    MathValues(s, constants + 8, 51);
  }
  const size_t info = s.Follow(0, 6);
  if (s.Enter(info) && s.Has(info, 8)) {
    for (size_t field : {size_t(0), size_t(2)}) {
      const size_t list = s.Follow(info, info + field);
      if (s.Enter(list)) MathValues(s, list + 4, s.U16(list + 2));
    }
    const size_t kerns = s.Follow(info, info + 6);
    if (s.Enter(kerns)) {
      const size_t count = s.U16(kerns + 2);
      for (size_t k = 0; k < 4 * count && s.Has(kerns + 4 + 2 * k, 2); ++k) {
        const size_t kern = s.Follow(kerns, kerns + 4 + 2 * k);
        // Correction heights, then one kern value more than heights.
        if (s.Enter(kern)) MathValues(s, kern + 2, 2 * size_t(s.U16(kern)) + 1);
      }
    }
  }
  const size_t variants = s.Follow(0, 8);
  if (s.Enter(variants) && s.Has(variants, 10)) {
    s.Unsigned(variants);  // the least connector overlap
    const size_t count = size_t(s.U16(variants + 6)) + s.U16(variants + 8);
    for (size_t k = 0; k < count && s.Has(variants + 10 + 2 * k, 2); ++k)
      MathConstruction(s, s.Follow(variants, variants + 10 + 2 * k));
  }
}

// ---- kern ----

// One subtable whose format-specific part starts `header` bytes in; false
// for a format whose values cannot be found (the state tables of format 1).
bool KernSubtable(UnitScaler& s, uint16_t format, size_t sub, size_t header) {
  const size_t body = sub + header;
  switch (format) {
    case 0: {
      const size_t pairs = s.U16(body);
      if (s.Has(body + 8, 6 * pairs))
        for (size_t k = 0; k < pairs; ++k) s.Signed(body + 8 + 6 * k + 4);
      return true;
    }
    case 2: {
      // Class values are byte offsets: a row's from the subtable, a
      // column's within the row; a value lies at their sum.
      auto classes = [&](size_t table) {
        std::set<size_t> values;
        const size_t count = s.U16(table + 2);
        if (table != kNone && s.Has(table + 4, 2 * count))
          for (size_t k = 0; k < count; ++k) values.insert(s.U16(table + 4 + 2 * k));
        return values;
      };
      const std::set<size_t> rows = classes(s.Follow(sub, body + 2)), columns = classes(s.Follow(sub, body + 4));
      // More cells than the table has bytes: not a table of values.
      if (rows.size() * columns.size() > s.Size()) return true;
      for (size_t row : rows)
        for (size_t column : columns)
          if (row) s.Signed(sub + row + column);
      return true;
    }
    case 3: {
      const size_t values = s.U8(body + 2);
      if (s.Has(body + 6, 2 * values))
        for (size_t k = 0; k < values; ++k) s.Signed(body + 6 + 2 * k);
      return true;
    }
    default:
      return false;
  }
}

// Microsoft's table (version 0, 16-bit header) or Apple's (version 1.0).
bool Kern(UnitScaler& s) {
  bool scalable = true;
  if (s.U16(0) == 0) {
    const size_t count = s.U16(2);
    size_t at = 4;
    for (size_t i = 0; i < count && s.Has(at, 6); ++i) {
      const uint16_t format = s.U16(at + 4) >> 8;
      scalable &= KernSubtable(s, format, at, 6);
      // The 16-bit length overflows in large format 0 subtables: their
      // size follows from the pair count.
      const size_t size = format == 0 ? 6 + 8 + 6 * size_t(s.U16(at + 6)) : s.U16(at + 2);
      if (size == 0) break;
      at += size;
    }
  } else if (s.U32(0) == 0x00010000u) {
    const size_t count = s.U32(4);
    size_t at = 8;
    for (size_t i = 0; i < count && s.Has(at, 8); ++i) {
      scalable &= KernSubtable(s, s.U16(at + 4) & 0xFF, at, 8);
      const size_t size = s.U32(at);
      if (size == 0) break;
      at += size;
    }
  }
  return scalable;
}

bool HoldsUnscalableUnits(uint32_t tag, const UnitScaler& s) {
  for (const char* t :
       {"kerx", "ankr", "trak", "opbd", "lcar", "just", "bsln", "JSTF", "SVG ", "gvar", "cvar", "HVAR", "VVAR", "MVAR"})
    if (tag == vx::GetU32BE(reinterpret_cast<const uint8_t*>(t))) return true;
  // Version 1 of COLR places its paints in font units; version 0 holds none.
  return tag == FileTag("COLR") && s.U16(0) >= 1;
}

}  // namespace

StoredUnits ScaleStoredTableUnits(uint32_t tag, uint8_t* data, uint32_t length, double ratio) {
  if (!data || length == 0) return StoredUnits::kNone;
  UnitScaler s(data, length, ratio);
  if (HoldsUnscalableUnits(tag, s)) return StoredUnits::kUnscalable;
  switch (tag) {
    case FileTag("GPOS"):
      Gpos(s);
      return StoredUnits::kScaled;
    case FileTag("GDEF"):
      Gdef(s);
      return StoredUnits::kScaled;
    case FileTag("BASE"):
      Base(s);
      return StoredUnits::kScaled;
    case FileTag("MATH"):
      Math(s);
      return StoredUnits::kScaled;
    case FileTag("kern"):
      return Kern(s) ? StoredUnits::kScaled : StoredUnits::kUnscalable;
    case FileTag("VORG"): {
      s.Signed(4);
      const size_t count = s.U16(6);
      if (s.Has(8, 4 * count))
        for (size_t k = 0; k < count; ++k) s.Signed(8 + 4 * k + 2);
      return StoredUnits::kScaled;
    }
    case FileTag("cvt "):
      for (size_t k = 0; k + 2 <= length; k += 2) s.Signed(k);
      return StoredUnits::kScaled;
    default:
      return StoredUnits::kNone;
  }
}

bool InstructionsTakeFontUnits(const uint8_t* code, uint32_t length) {
  constexpr uint8_t kNPUSHB = 0x40, kNPUSHW = 0x41, kWCVTF = 0x70, kSSW = 0x1F;
  size_t at = 0;
  while (code && at < length) {
    const uint8_t op = code[at++];
    if (op == kWCVTF || op == kSSW) return true;
    size_t skip = 0;
    if (op == kNPUSHB || op == kNPUSHW) {
      if (at >= length) return false;
      skip = size_t(code[at++]) * (op == kNPUSHW ? 2 : 1);
    } else if (op >= 0xB0 && op <= 0xB7) {
      skip = size_t(op - 0xB0 + 1);
    } else if (op >= 0xB8 && op <= 0xBF) {
      skip = 2 * size_t(op - 0xB8 + 1);
    }
    if (skip > length - at) return false;
    at += skip;
  }
  return false;
}
