/*
 * Keeps inverse colour tables in an array sorted by seed, so that a table is built once for each
 * seed. GetTable searches with FindSeed and, on a miss, builds a table and inserts it at the place
 * the search reported.
 */
#include "graphics/inv_tab_storage_array.h"

#include <cstdlib>
#include <memory>

CInvTabStorageArray::~CInvTabStorageArray() {
  for (int32_t i = 0; i < count; ++i) delete data[i].table;
  std::free(static_cast<void*>(data));
  data = nullptr;
  count = capacity = 0;
}

// The range must not be empty, since data[mid] is read before any test; hence the count check in
// GetTable.
bool CInvTabStorageArray::FindSeed(int32_t key, int lo, int hi, int& index) const {
  for (;;) {
    int mid = (lo + hi) / 2;
    // Keys are compared by their 32-bit signed difference.
    int32_t d = int32_t(uint32_t(key) - uint32_t(data[mid].key));
    if (d == 0) {
      index = mid;
      return true;
    }
    if (d < 0) {
      if (lo == mid) {
        index = mid;
        return false;
      }
      hi = mid - 1;
    } else {
      if (hi == mid) {
        index = mid + 1;
        return false;
      }
      lo = mid + 1;
    }
  }
}

CInvColorTable* CInvTabStorageArray::GetTable(CTabHandle table, int32_t seed) {
  int index = 0;
  if (count > 0 && FindSeed(seed, 0, count - 1, index)) return data[index].table;
  // The pointer keeps ownership until the item is stored.
  auto inv = std::make_unique<CInvColorTable>();
  inv->Build(table);
  SInvTabStorageItem item{seed, inv.get()};
  InsertAt(index, 1, &item);
  return inv.release();
}

CInvTabStorageArray& InvTabStorage() {
  static CInvTabStorageArray store;
  return store;
}
