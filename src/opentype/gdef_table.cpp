/*
 * Packs glyph classes and ligature carets into a big-endian GDEF table. A first pass over the
 * glyphs gathers class ranges and caret totals, which fix the size of the block; the writing then
 * puts the class ranges after the 12-byte header and the caret list after them. Both passes must
 * cap and count carets alike, or the writing would not fit the block.
 */
#include "opentype/gdef_table.h"

#include <cstring>

#include "platform/byte_order.h"

namespace {
struct Range {
  uint16_t start, end, cls;
};
}  // namespace

std::unique_ptr<uint8_t[]> BuildGDEFTable(uint32_t& size, const std::vector<GDEF_GLYPH>* glyphs, uint32_t parts) {
  size = 0;
  if (!glyphs || !(parts & (GDEF_PART_CLASSES | GDEF_PART_CARETS))) return nullptr;
  // Glyph ids are 16-bit: glyphs past that cannot be described.
  const size_t count = std::min<size_t>(glyphs->size(), 0x10000);
  std::vector<Range> ranges;
  std::vector<uint16_t> ligatures;
  size_t carets = 0;
  for (size_t g = 0; g < count; ++g) {
    const GDEF_GLYPH& glyph = (*glyphs)[g];
    uint16_t cls = glyph.hasData ? glyph.glyphClass : 0;
    if (cls) {
      // Glyphs 3, 4, 5 and 7 of one class give the ranges 3-5 and 7-7. Both ends are inclusive,
      // and glyph order keeps the ranges ascending.
      if (!ranges.empty() && ranges.back().cls == cls && ranges.back().end + 1u == g)
        ranges.back().end = uint16_t(g);
      else
        ranges.push_back({uint16_t(g), uint16_t(g), cls});
    }
    if (glyph.hasData && !glyph.carets.empty()) {
      ligatures.push_back(uint16_t(g));
      carets += std::min<size_t>(glyph.carets.size(), 0xFFFF);
    }
  }
  const bool withClasses = (parts & GDEF_PART_CLASSES) && !ranges.empty();
  const bool withCarets = (parts & GDEF_PART_CARETS) && !ligatures.empty();
  if (!withClasses && !withCarets) return nullptr;
  const size_t n = ligatures.size();
  const size_t classBytes = withClasses ? 4 + 6 * ranges.size() : 0;
  // The 8 bytes are the list's and the coverage's headers. A ligature adds an offset, a coverage
  // entry and a caret count, a caret its offset and 4-byte value: 2 ligatures with 3 carets take
  // 38.
  const size_t caretBytes = withCarets ? 8 + 6 * (n + carets) : 0;
  // Offsets in the table are 16-bit; a table that large cannot be written.
  if (withCarets && 12 + classBytes + caretBytes > 0xFFFF) return nullptr;
  size = uint32_t(12 + classBytes + caretBytes);
  std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
  // Header offsets of parts left out stay 0, which marks them as absent.
  std::memset(block.get(), 0, size);
  uint8_t* p = block.get();
  vx::PutU32BE(p, 0x00010000);
  if (withClasses) {
    vx::PutU16BE(p + 4, 12);
    uint8_t* c = p + 12;
    vx::PutU16BE(c, 2);
    vx::PutU16BE(c + 2, uint16_t(ranges.size()));
    for (size_t i = 0; i < ranges.size(); ++i) {
      vx::PutU16BE(c + 4 + 6 * i, ranges[i].start);
      vx::PutU16BE(c + 6 + 6 * i, ranges[i].end);
      vx::PutU16BE(c + 8 + 6 * i, ranges[i].cls);
    }
  }
  if (withCarets) {
    const size_t listAt = 12 + classBytes;
    vx::PutU16BE(p + 8, uint16_t(listAt));
    uint8_t* list = p + listAt;
    vx::PutU16BE(list, uint16_t(4 + 2 * n));
    vx::PutU16BE(list + 2, uint16_t(n));
    uint8_t* coverage = list + 4 + 2 * n;
    vx::PutU16BE(coverage, 1);
    vx::PutU16BE(coverage + 2, uint16_t(n));
    size_t at = 4 + 2 * n + 4 + 2 * n;  // first LigGlyph, from the list's start
    for (size_t i = 0; i < n; ++i) {
      vx::PutU16BE(coverage + 4 + 2 * i, ligatures[i]);
      vx::PutU16BE(list + 4 + 2 * i, uint16_t(at));
      const std::vector<int16_t>& cs = (*glyphs)[ligatures[i]].carets;
      const size_t k = std::min<size_t>(cs.size(), 0xFFFF);
      uint8_t* lig = list + at;
      vx::PutU16BE(lig, uint16_t(k));
      for (size_t j = 0; j < k; ++j) {
        // Counted from the ligature's own start, past its offsets: with 2 carets the values lie at
        // 6 and 10.
        const size_t caretAt = 2 + 2 * k + 4 * j;
        vx::PutU16BE(lig + 2 + 2 * j, uint16_t(caretAt));
        vx::PutU16BE(lig + caretAt, 1);
        vx::PutU16BE(lig + caretAt + 2, uint16_t(cs[j]));
      }
      at += 2 + 6 * k;
    }
  }
  return block;
}
