#include "graphics/inv_tab_storage_array.h"

CInvTabStorageArray::~CInvTabStorageArray() {
  for (SInvTabStorageItem& item : m_items) delete item.table;
  m_items.clear();
}

bool CInvTabStorageArray::FindSeed(int32_t key, int lo, int hi, int& index) const {
  for (;;) {
    int mid = (lo + hi) / 2;
    // Keys are compared by their 32-bit signed difference.
    int32_t d = int32_t(uint32_t(key) - uint32_t(m_items[size_t(mid)].key));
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
  if (!m_items.empty() && FindSeed(seed, 0, int(m_items.size()) - 1, index)) return m_items[size_t(index)].table;
  auto* inv = new CInvColorTable();
  inv->Build(table);
  m_items.insert(m_items.begin() + index, SInvTabStorageItem{seed, inv});
  return inv;
}

CInvTabStorageArray& InvTabStorage() {
  static CInvTabStorageArray store;
  return store;
}
