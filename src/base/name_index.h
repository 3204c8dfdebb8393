// NAMEINDEX: the first position of each name in a list of names, so that
// many names are looked up in time proportional to their number instead of
// scanning the whole list for each. It keeps views of the names, not
// copies: build it again when the list or one of its names changes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

// The first eight bytes of a name as one number, so that most comparisons
// of names are one comparison of numbers: bytes past the end count as 0,
// which orders a name before its longer extensions as strcmp does.
inline uint64_t NamePrefix(const char* name) {
  uint64_t key = 0;
  int i = 0;
  for (; i < 8 && name[i]; ++i) key = key << 8 | static_cast<unsigned char>(name[i]);
  return i == 0 ? 0 : key << (8 * (8 - i));
}

// strcmp's order of two names given with their prefixes (NamePrefix).
inline int CompareNames(uint64_t prefixA, const char* a, uint64_t prefixB, const char* b) {
  if (prefixA != prefixB) return prefixA < prefixB ? -1 : 1;
  // Equal prefixes ending before eight bytes are equal names.
  if ((prefixA & 0xFF) == 0) return 0;
  return std::strcmp(a + 8, b + 8);
}

class NAMEINDEX {
 public:
  NAMEINDEX() = default;
  // nameAt(i), for i from 0 to count - 1, answers the name at position i
  // or null for an entry without one.
  template <class F>
  NAMEINDEX(int count, F nameAt) {
    first_.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i)
      if (const char* name = nameAt(i)) first_.emplace(name, i);  // an earlier position stays
  }

  // The first position whose name equals this one byte for byte; -1 when
  // none does or the name is null.
  int Find(const char* name) const {
    if (!name) return -1;
    const auto it = first_.find(name);
    return it == first_.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string_view, int> first_;
};
