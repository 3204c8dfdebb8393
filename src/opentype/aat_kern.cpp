/*
 * Turns kerning subtables into two things: kept tables that answer for single glyph pairs, and,
 * for class subtables, pair lookups in the layout holder. Import walks the subtable headers and
 * hands each matching subtable to the reader for its format. The class readers check the class
 * data first, then gather glyphs into coverages by class and call BuildClassLookup, and only then
 * keep the table. Kept values stay in font-file units, while lookup values are scaled to the
 * font's own units per em.
 */
#include "opentype/aat_kern.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/rounding.h"
#include "model/font/font.h"
#include "opentype/aat_common.h"
#include "opentype/font_layout.h"
#include "platform/byte_order.h"

namespace {

// Falls back to 1 when there is no font or the file's units per em are unknown. For a 2048-unit
// file in a 1000-unit font it gives 1000 / 2048, so a value of 100 becomes 48.8 before rounding.
double KernScale(const FONT* font) {
  const int file = font ? font->ttInfo.head_units_per_em : 0;
  return font && file ? double(font->UnitsPerEm()) / file : 1.0;
}

// One GPOS pair lookup of the "kern" feature from class sets and their
// values (font-file units).
void BuildClassLookup(OT_DATA& data, FONT* font, int format, const std::vector<OT_COVERAGE>& lefts,
                      const std::vector<OT_COVERAGE>& rights, const std::function<int32_t(size_t, size_t)>& value) {
  const double scale = KernScale(font);
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tag = MakeTag("kern");
  lookup->tableKind = OT_KIND_GPOS;
  lookup->lookupType = 2;
  lookup->lookupFlag = 0;
  lookup->used = 1;
  auto pair = std::make_unique<OT_LSP_PAIR>();
  pair->format = 2;
  // Format 4 adjusts only the horizontal advance, and with the second format 0 only the first
  // glyph's; v[2] below is that advance.
  pair->valueFormat1 = 4;
  pair->valueFormat2 = 0;
  for (size_t r = 0; r < lefts.size(); ++r)
    for (size_t c = 0; c < rights.size(); ++c) {
      const int32_t v = value(r, c);
      if (v == 0) continue;
      auto rule = std::make_unique<OT_PAIRRECORD>();
      rule->first = lefts[r];
      rule->second = rights[c];
      rule->firstValue.v[2] = int16_t(RoundToLong(v * scale));
      pair->rules.push_back(std::move(rule));
    }
  pair->RegisterClasses(data);
  lookup->subtables.push_back(std::move(pair));
  // Further class subtables add their lookups to the same feature; one is created only when the
  // holder has none.
  int32_t feature = data.FindBinaryFeature("kern");
  if (feature < 0) {
    auto f = std::make_unique<OT_FEATURE>(MakeTag("kern"));
    feature = AatAddFeature(data, "latn", std::move(f));
  }
  OT_FEATURE& f = *data.features[size_t(feature)];
  f.SetComment(format == 2 ? "from AAT 'kern' format 2" : "from AAT 'kern' format 3");
  f.lookupIndices.push_back(int32_t(data.lookups.size()));
  data.lookups.push_back(std::move(lookup));
}

}  // namespace

int32_t CAATKerningTableFmt0::GetKerning(uint16_t left, uint16_t right) const {
  // With the left glyph in the high half, numeric order is (left, right) order: the pair 3, 5
  // becomes 0x00030005.
  const uint32_t key = (uint32_t(left) << 16) | right;
  // Of duplicate pairs this finds the one that came first in the file, since ReadFormat0 sorts
  // stably.
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                             [](const Pair& p, uint32_t k) { return ((uint32_t(p.left) << 16) | p.right) < k; });
  return it != pairs.end() && it->left == left && it->right == right ? it->value : 0;
}

int32_t CAATKerningTableFmt2::GetKerning(uint16_t left, uint16_t right) const {
  if (left < leftFirst || left - leftFirst >= leftCount || right < rightFirst || right - rightFirst >= rightCount)
    return 0;
  // The two values are byte offsets that add up to a place in the copy. With the array at 100 and
  // rows of 6 bytes, left value 112 means row 2 and right value 4 means column 2, so the value is
  // read at 116.
  const size_t at = size_t(leftValues[left - leftFirst]) + rightValues[right - rightFirst];
  return at + 2 <= copy.size() ? int16_t(vx::GetU16BE(copy.data() + at)) : 0;
}

int32_t CAATKerningTableFmt3::GetKerning(uint16_t left, uint16_t right) const {
  if (left >= glyphCount || right >= glyphCount) return 0;
  const size_t i = size_t(leftClasses[left]) * rightClassCount + rightClasses[right];
  return i < index.size() && index[i] < values.size() ? values[index[i]] : 0;
}

int32_t AATKerningReader::GetKerning(uint16_t left, uint16_t right, uint32_t tupleIndex) const {
  // The first match answers even when its value is 0; subtables with the same tuple index are not
  // added up.
  for (const auto& t : tables)
    if (t->tupleIndex == tupleIndex) return t->GetKerning(left, right);
  return 0;
}

// tables is not emptied first, so a second call appends to what an earlier one kept.
void AATKerningReader::Import(FONT* font, OT_DATA& data, int variation, int& classFound) {
  classFound = 0;
  Seek(0);
  ReadU16();
  const uint16_t second = ReadU16();
  // The 32-bit layout's version is 0x00010000, so its second word is zero; in the 16-bit layout
  // that word is the subtable count.
  const bool apple = second == 0;
  const uint32_t count = apple ? ReadU32() : second;
  uint32_t pos = position;
  for (uint32_t s = 0; s < count; ++s) {
    const uint32_t start = pos;
    uint32_t length, header, tuple = 0;
    int format;
    bool horizontal, isVariation = false;
    if (apple) {
      length = ReadU32(start);
      const uint16_t coverage = ReadU16();
      tuple = ReadU16();
      header = 8;
      format = coverage & 0xFF;
      horizontal = !(coverage & 0x8000);
      isVariation = coverage & 0x2000;
    } else {
      ReadU16(start);
      length = ReadU16();
      const uint16_t coverage = ReadU16();
      header = 6;
      format = coverage >> 8;
      horizontal = coverage & 1;
      // A pair list of more than 10,920 pairs wraps the 16-bit length: a
      // length that is the pairs' own modulo 65,536 counts as theirs.
      if (format == 0 && uint64_t(start) + header + 8 <= this->length) {
        // For 11,000 pairs the full size is 6 + 8 + 66,000 = 66,014 bytes, which the 16-bit field
        // holds as 478.
        const uint64_t full = header + 8 + 6ull * ReadU16(start + header);
        if (full > 0xFFFF && (full & 0xFFFF) == length && start + full <= this->length) length = uint32_t(full);
      }
    }
    // A subtable shorter than its header would never end the walk.
    if (length < header || length > this->length - start) throw OT_EXCEPTION(OT_ERR_COUNTS);
    // The 16-bit layout has no variation bit here, so a variation import takes nothing from it.
    if (horizontal && isVariation == (variation != 0)) {
      if (format == 0) ReadFormat0(start, length, header, tuple);
      if (format == 2) {
        ReadFormat2(start, length, tuple, font, data);
        classFound = 1;
      }
      if (format == 3) {
        Seek(start + header);
        ReadFormat3(start + header, tuple, font, data);
        classFound = 1;
      }
    }
    // The next subtable is found from the length alone, however much a reader consumed.
    pos = start + length;
  }
}

void AATKerningReader::ReadFormat0(uint32_t start, uint32_t length, uint32_t header, uint32_t tuple) {
  auto t = std::make_unique<CAATKerningTableFmt0>();
  t->tupleIndex = tuple;
  uint32_t n = ReadU16(start + header);
  ReadU16(), ReadU16(), ReadU16();
  // The pair count is held to what the subtable can contain: 13 bytes after the 8-byte search
  // header leave room for two pairs.
  n = std::min<uint32_t>(n, length >= header + 8 ? (length - header - 8) / 6 : 0);
  t->pairs.resize(n);
  for (auto& p : t->pairs) {
    p.left = ReadU16();
    p.right = ReadU16();
    p.value = ReadS16();
  }
  // The search needs the pairs in order, whatever the file holds.
  std::stable_sort(t->pairs.begin(), t->pairs.end(), [](const auto& a, const auto& b) {
    return ((uint32_t(a.left) << 16) | a.right) < ((uint32_t(b.left) << 16) | b.right);
  });
  tables.push_back(std::move(t));
}

void AATKerningReader::ReadFormat2(uint32_t start, uint32_t length, uint32_t tuple, FONT* font, OT_DATA& data) {
  auto t = std::make_unique<CAATKerningTableFmt2>();
  t->tupleIndex = tuple;
  // The copy includes the header, because the offsets in this format count from the subtable's
  // start.
  t->copy.assign(this->data + start, this->data + start + length);
  // Reading goes on where Import stopped, right behind the header, so nothing may move the
  // position between the two.
  t->rowWidth = ReadU16();
  const uint16_t leftOffset = ReadU16(), rightOffset = ReadU16();
  t->arrayOffset = ReadU16();
  // Rows are counted by the row width: none makes no table.
  if (t->rowWidth < 2) throw OT_EXCEPTION(OT_ERR_COUNTS);
  auto classTable = [&](uint16_t offset, uint16_t& first, uint16_t& count, std::vector<uint16_t>& values) {
    first = ReadU16(start + offset);
    count = ReadU16();
    values.resize(count);
    for (auto& v : values) v = ReadU16();
  };
  classTable(leftOffset, t->leftFirst, t->leftCount, t->leftValues);
  classTable(rightOffset, t->rightFirst, t->rightCount, t->rightValues);
  const size_t columns = t->rowWidth / 2;
  size_t rows = 1;
  for (uint16_t v : t->leftValues) {
    // A left value that points before the array would give a negative row, which turns huge as a
    // size_t.
    if (v < t->arrayOffset) throw OT_EXCEPTION(OT_ERR_COUNTS);
    rows = std::max<size_t>(rows, (v - t->arrayOffset) / t->rowWidth + 1);
  }
  for (uint16_t v : t->rightValues)
    if (v / 2 >= columns) throw OT_EXCEPTION(OT_ERR_COUNTS);
  // Every value the array holds must lie in the subtable.
  if (size_t(t->arrayOffset) + rows * t->rowWidth > length) throw OT_EXCEPTION(OT_ERR_COUNTS);
  OT_FONTGLYPHS glyphs(font);
  std::vector<OT_COVERAGE> lefts(rows), rights(columns);
  OT_GLYPHREF ref;
  for (size_t i = 0; i < t->leftValues.size(); ++i) {
    OT_GLYPHREF::Resolve(ref, &glyphs, uint16_t(t->leftFirst + i));
    lefts[(t->leftValues[i] - t->arrayOffset) / t->rowWidth].Append(ref);
  }
  for (size_t j = 0; j < t->rightValues.size(); ++j) {
    OT_GLYPHREF::Resolve(ref, &glyphs, uint16_t(t->rightFirst + j));
    rights[t->rightValues[j] / 2].Append(ref);
  }
  const CAATKerningTableFmt2& k = *t;
  // Unlike GetKerning, the lambda reads without a bounds test and relies on the size check above.
  BuildClassLookup(data, font, 2, lefts, rights, [&](size_t r, size_t c) -> int32_t {
    return int16_t(vx::GetU16BE(k.copy.data() + k.arrayOffset + r * k.rowWidth + 2 * c));
  });
  tables.push_back(std::move(t));
}

void AATKerningReader::ReadFormat3(uint32_t start, uint32_t tuple, FONT* font, OT_DATA& data) {
  auto t = std::make_unique<CAATKerningTableFmt3>();
  t->tupleIndex = tuple;
  t->glyphCount = ReadU16(start);
  const uint8_t valueCount = ReadU8(), leftCount = ReadU8();
  t->rightClassCount = ReadU8();
  ReadU8();
  t->values.resize(valueCount);
  for (auto& v : t->values) v = ReadS16();
  t->leftClasses.resize(t->glyphCount);
  t->rightClasses.resize(t->glyphCount);
  t->index.resize(size_t(leftCount) * t->rightClassCount);
  ReadBytes(t->leftClasses.data(), t->glyphCount);
  ReadBytes(t->rightClasses.data(), t->glyphCount);
  ReadBytes(t->index.data(), uint32_t(t->index.size()));
  // Classes and indices must name entries that exist.
  for (uint8_t c : t->leftClasses)
    if (c >= leftCount) throw OT_EXCEPTION(OT_ERR_COUNTS);
  for (uint8_t c : t->rightClasses)
    if (c >= t->rightClassCount) throw OT_EXCEPTION(OT_ERR_COUNTS);
  for (uint8_t i : t->index)
    if (i >= valueCount) throw OT_EXCEPTION(OT_ERR_COUNTS);
  OT_FONTGLYPHS glyphs(font);
  std::vector<OT_COVERAGE> lefts(leftCount), rights(t->rightClassCount);
  OT_GLYPHREF ref;
  for (uint16_t g = 0; g < t->glyphCount; ++g) {
    OT_GLYPHREF::Resolve(ref, &glyphs, g);
    lefts[t->leftClasses[g]].Append(ref);
    rights[t->rightClasses[g]].Append(ref);
  }
  const CAATKerningTableFmt3& k = *t;
  // Both accesses in the lambda go unchecked; they rely on the class and index checks above, and
  // on index holding leftCount rows.
  BuildClassLookup(data, font, 3, lefts, rights,
                   [&](size_t r, size_t c) -> int32_t { return k.values[k.index[r * k.rightClassCount + c]]; });
  tables.push_back(std::move(t));
}
