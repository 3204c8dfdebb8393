/*
 * Prepares a colour table for reverse lookup and answers which entry is nearest to a colour. Build
 * must run first, as it decides between the two ways ColorToIndex can take: a complete darkness
 * map for grey tables, or a cached search for the others.
 */
#include "graphics/inv_color_table.h"

#include <algorithm>

void CInvColorTable::Build(CTabHandle table) {
  m_grey = true;
  // ctSize is the last index, not the count. A null or empty table stays grey, and its map answers
  // 0 throughout.
  m_count = table ? table->ctSize + 1 : 0;
  if (m_count < 0) m_count = 0;
  if (table) m_count = std::min<int>(m_count, int(table->ctTable.size()));
  m_entries = std::make_unique<Entry[]>(size_t(std::max(m_count, 1)));
  for (int i = 0; i < m_count; ++i) {
    const RGBColor& c = table->ctTable[size_t(i)].rgb;
    Entry e{uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8), 0};
    m_entries[size_t(i)] = e;
    if (e.red != e.green || e.green != e.blue) m_grey = false;
  }
  if (m_grey) {
    m_greyMap = std::make_unique<uint8_t[]>(256);
    for (int d = 0; d < 256; ++d) {
      int best = 0;
      long bestDist = -1;
      for (int i = 0; i < m_count; ++i) {
        // Darkness runs against brightness: an entry of 255 fits d = 0 exactly and an entry of 0
        // fits d = 255. On a tie the lower index stays.
        long t = 255 - m_entries[size_t(i)].red - d;
        long dist = t * t;
        if (bestDist < 0 || dist < bestDist) {
          bestDist = dist;
          best = i;
        }
      }
      m_greyMap[size_t(d)] = uint8_t(best);
    }
  } else {
    m_cache = std::make_unique<CacheSlot[]>(kCacheSlots);  // value-initialised: all zero
  }
}

int NearestColorIndex(CInvColorTable* t, COLORWORD word) {
  if (word == kColorBackground || !t) return 0;
  uint8_t c[3];
  FlattenColor(word, c);
  uint32_t key = uint32_t(c[0]) * 65536 + uint32_t(c[1]) * 256 + c[2];
  CInvColorTable::CacheSlot* slot = t->m_cache ? &t->m_cache[key % CInvColorTable::kCacheSlots] : nullptr;
  // The valid flag is needed because an unused slot has key 0, which is also the key of black.
  if (slot && slot->valid && slot->key == key) return slot->index;
  ++t->m_scans;
  // This is 255 cubed, the weighted distance from black to white (77 + 150 + 28 = 255), so no
  // entry can be farther away.
  long best = 16581375;
  int bestIndex = 0;
  for (int i = 0; i < t->m_count; ++i) {
    const CInvColorTable::Entry& e = t->m_entries[size_t(i)];
    if (e.red == c[0] && e.green == c[1] && e.blue == c[2]) {
      bestIndex = i;
      break;
    }
    long dr = long(e.red) - c[0], dg = long(e.green) - c[1], db = long(e.blue) - c[2];
    long dist = 77 * dr * dr + 150 * dg * dg + 28 * db * db;
    if (dist < best) {
      best = dist;
      bestIndex = i;
    }
  }
  if (slot) {
    slot->key = key;
    slot->index = uint8_t(bestIndex);
    slot->valid = 1;
  }
  return bestIndex;
}

int ColorToIndex(CInvColorTable* t, COLORWORD word) {
  if (!t) return 0;
  if (t->IsGrey()) return t->GreyIndex(ColorDarkness(word));
  return NearestColorIndex(t, word);
}
