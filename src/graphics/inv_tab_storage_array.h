// The process-wide store of inverse colour tables, one per colour-table
// seed, built on first demand and kept until the process ends (a table whose
// seed changes gets a second inverse table; the old one stays).
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/inv_color_table.h"

struct SInvTabStorageItem {
  int32_t key = 0;
  CInvColorTable* table = nullptr;
};

class CInvTabStorageArray {
 public:
  CInvTabStorageArray() = default;
  CInvTabStorageArray(const CInvTabStorageArray&) = delete;
  CInvTabStorageArray& operator=(const CInvTabStorageArray&) = delete;
  virtual ~CInvTabStorageArray();

  // Never null.
  CInvColorTable* GetTable(CTabHandle table, int32_t seed);
  // Binary search over items lo..hi; on a miss `index` is where the key belongs.
  bool FindSeed(int32_t key, int lo, int hi, int& index) const;

  int GetCount() const { return int(m_items.size()); }
  const SInvTabStorageItem& operator[](int i) const { return m_items[size_t(i)]; }

 private:
  std::vector<SInvTabStorageItem> m_items;  // sorted by key
};

// The one store of the process.
CInvTabStorageArray& InvTabStorage();
