// usMaxContext of a binary layout table: a walk over its lookups'
// subtables (behind extension subtables too).
#include "opentype/max_context.h"

#include <algorithm>

#include "opentype/layout_table_bytes.h"

namespace {

// A context subtable's longest rule (non-chained: glyph count; chained:
// input and lookahead counts).
int ContextLength(const LayoutTableBytes& t, size_t at, bool chained) {
  const uint16_t format = t.U16(at);
  int best = 0;
  auto rule = [&](size_t r) {
    if (!chained) {
      best = std::max<int>(best, t.U16(r));
      return;
    }
    size_t p = r;
    p += 2 + 2 * size_t(t.U16(p));  // backtrack
    const uint16_t input = t.U16(p);
    p += 2 + 2 * size_t(input > 0 ? input - 1 : 0);
    best = std::max<int>(best, input + t.U16(p));
  };
  if (format == 1 || format == 2) {
    // Format 1: coverage, set count, sets. Format 2: coverage, class
    // definitions (one, or three when chained), set count, sets.
    const size_t offsets = at + (format == 1 ? 6 : chained ? 12 : 8);
    ForEachContextRule(t, at, offsets, t.U16(offsets - 2), rule);
  } else if (format == 3) {
    if (!chained) return t.U16(at + 2);
    size_t p = at + 2;
    p += 2 + 2 * size_t(t.U16(p));  // backtrack coverages
    const uint16_t input = t.U16(p);
    p += 2 + 2 * size_t(input);
    best = input + t.U16(p);
  }
  return best;
}

int SubtableContext(const LayoutTableBytes& t, size_t at, uint16_t type, bool gpos, int depth) {
  if (!t.Spend()) return 0;
  const uint16_t format = t.U16(at);
  const uint16_t context = gpos ? 7 : 5, chained = gpos ? 8 : 6, extension = gpos ? 9 : 7;
  if (type == extension)
    return format == 1 && depth == 0 ? SubtableContext(t, at + t.U32(at + 4), t.U16(at + 2), gpos, depth + 1) : 0;
  if (type == context) return ContextLength(t, at, false);
  if (type == chained) return ContextLength(t, at, true);
  if (gpos) return type == 1 ? 1 : type == 2 ? 2 : 0;
  if (type >= 1 && type <= 3) return 1;
  if (type == 4) {
    // Ligature sets, each a count of ligatures: glyph, component count.
    int best = 0;
    const uint16_t sets = t.U16(at + 4);
    for (uint16_t s = 0; s < sets && t.Spend(); ++s) {
      const uint16_t setOffset = t.U16(at + 6 + 2 * size_t(s));
      if (!setOffset) continue;
      const size_t set = at + setOffset;
      const uint16_t count = t.U16(set);
      for (uint16_t k = 0; k < count && t.Spend(); ++k)
        if (const uint16_t lig = t.U16(set + 2 + 2 * size_t(k))) best = std::max<int>(best, t.U16(set + lig + 2));
    }
    return best;
  }
  if (type == 8 && format == 1) {
    // Coverage, backtrack coverages, lookahead coverages, substitutes.
    size_t p = at + 4;
    p += 2 + 2 * size_t(t.U16(p));
    const uint16_t lookahead = t.U16(p);
    p += 2 + 2 * size_t(lookahead);
    return t.U16(p) + lookahead;
  }
  return 0;
}

}  // namespace

uint16_t BinaryMaxContext(const uint8_t* table, size_t size, bool gpos) {
  if (!table || size < 10) return 0;
  const LayoutTableBytes t(table, size);
  const size_t list = t.U16(8);
  if (!list) return 0;
  const uint16_t count = t.U16(list);
  int best = 0;
  for (uint16_t i = 0; i < count && t.Spend(); ++i) {
    const uint16_t offset = t.U16(list + 2 + 2 * size_t(i));
    if (!offset) continue;
    const size_t lookup = list + offset;
    const uint16_t type = t.U16(lookup), subtables = t.U16(lookup + 4);
    for (uint16_t s = 0; s < subtables; ++s)
      if (const uint16_t sub = t.U16(lookup + 6 + 2 * size_t(s)))
        best = std::max(best, SubtableContext(t, lookup + sub, type, gpos, 0));
  }
  return uint16_t(std::min(best, 0xFFFF));
}
