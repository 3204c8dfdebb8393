// NAMEINDEX: the first position of each name in a list of names, so that
// many names are looked up in time proportional to their number instead of
// scanning the whole list for each. It keeps views of the names, not
// copies: build it again when the list or one of its names changes.
#pragma once

#include <string_view>
#include <unordered_map>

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
