// CInvColorTable: maps colour words to indices of one QuickDraw colour
// table. Grey tables map by darkness through a 256-byte map; colour tables
// search the nearest entry and remember the answer in a direct-mapped cache.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/color_word.h"
#include "platform/qd_color.h"

class CInvColorTable {
 public:
  static constexpr int kCacheSlots = 1021;

  struct Entry {
    uint8_t red, green, blue, unused;
  };
  struct CacheSlot {
    uint32_t key;
    uint8_t index;
    uint8_t valid;
  };

  CInvColorTable() = default;
  virtual ~CInvColorTable() = default;

  void Build(CTabHandle table);

  bool IsGrey() const { return m_grey; }
  int GetCount() const { return m_count; }
  const Entry& GetEntry(int i) const { return m_entries[size_t(i)]; }
  uint8_t GreyIndex(int darkness) const { return m_greyMap[size_t(darkness)]; }
  // How many times the entries were scanned (for tests of the cache).
  int GetScanCount() const { return m_scans; }

 private:
  friend int NearestColorIndex(CInvColorTable* entry, COLORWORD word);

  bool m_grey = false;
  std::unique_ptr<uint8_t[]> m_greyMap;
  std::unique_ptr<Entry[]> m_entries;
  int m_count = 0;
  std::unique_ptr<CacheSlot[]> m_cache;
  int m_scans = 0;
};

int NearestColorIndex(CInvColorTable* entry, COLORWORD word);
int ColorToIndex(CInvColorTable* entry, COLORWORD word);
