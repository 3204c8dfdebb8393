// The process-wide store of inverse colour tables, one per colour-table
// seed, built on first demand and kept until the process ends (a table whose
// seed changes gets a second inverse table; the old one stays).
#pragma once

#include <cstdint>

#include "base/array.h"
#include "graphics/inv_color_table.h"

struct SInvTabStorageItem {
  int32_t key = 0;
  CInvColorTable* table = nullptr;
};

// Items sorted by key; the store owns the tables.
class CInvTabStorageArray : public ARRAY<SInvTabStorageItem> {
 public:
  CInvTabStorageArray() = default;
  CInvTabStorageArray(const CInvTabStorageArray&) = delete;
  CInvTabStorageArray& operator=(const CInvTabStorageArray&) = delete;
  virtual ~CInvTabStorageArray();

  // Never null.
  CInvColorTable* GetTable(CTabHandle table, int32_t seed);
  // Binary search over items lo..hi; on a miss `index` is where the key belongs.
  bool FindSeed(int32_t key, int lo, int hi, int& index) const;
};

// The one store of the process.
CInvTabStorageArray& InvTabStorage();
