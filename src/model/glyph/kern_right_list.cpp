#include "model/glyph/kern_right_list.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// One lock for every list: an index is made rarely, and lookups of one
// glyph's pairs from several threads are rarer still.
std::mutex& IndexLock() {
  static std::mutex lock;
  return lock;
}

// Pairs appended since the index was made that are searched one by one
// before they are merged in: a few dozen, and for long lists about the
// square root, so that neither the merging nor the searching grows with
// the square of the pairs.
int32_t UnindexedLimit(int32_t indexed) { return 32 + 2 * static_cast<int32_t>(std::sqrt(double(indexed))); }

}  // namespace

KERNRIGHTLIST::KERNRIGHTLIST(const KERNRIGHTLIST& other) { Assign(other); }

KERNRIGHTLIST& KERNRIGHTLIST::operator=(const KERNRIGHTLIST& other) {
  Assign(other);
  return *this;
}

void KERNRIGHTLIST::Changed() {
  Synced();
  index_.clear();
  index_.shrink_to_fit();
  indexed_ = 0;
}

void KERNRIGHTLIST::Append(int right) {
  items_.Append(&right, 1);
  // The index stays true for the pairs it holds.
  Synced();
}

void KERNRIGHTLIST::Append(const int* rights, int n) {
  items_.Append(rights, n);
  Synced();
}

void KERNRIGHTLIST::InsertAt(int index, int right) {
  const bool atEnd = index >= items_.count;
  items_.InsertAt(&right, index, 1);
  if (atEnd)
    Synced();
  else
    Changed();
}

void KERNRIGHTLIST::Set(int index, int right) {
  if (index < 0 || index >= items_.count) return;
  items_.data[index] = right;
  Changed();
}

void KERNRIGHTLIST::RemoveAt(int index, int n, bool compact) {
  items_.RemoveAt(index, n, compact);
  Changed();
}

void KERNRIGHTLIST::Clear() {
  items_.count = 0;
  items_.Compact(false);
  Changed();
}

void KERNRIGHTLIST::Assign(const KERNRIGHTLIST& other) {
  if (&other == this) return;
  items_.Assign(&other.items_);
  Changed();
}

void KERNRIGHTLIST::MakeIndex() const {
  if (indexed_ == 0) {
    index_.clear();
    index_.reserve(static_cast<size_t>(count));
  }
  const size_t old = index_.size();
  for (int32_t i = indexed_; i < count; ++i) index_.emplace_back(data[i], i);
  // Pairs are ordered by glyph, then by pair, so that the first pair of a
  // glyph listed twice is the one found.
  std::sort(index_.begin() + static_cast<std::ptrdiff_t>(old), index_.end());
  std::inplace_merge(index_.begin(), index_.begin() + static_cast<std::ptrdiff_t>(old), index_.end());
  indexed_ = count;
}

int KERNRIGHTLIST::Find(int right) const {
  if (count < kIndexFrom) {
    for (int32_t i = 0; i < count; ++i)
      if (data[i] == right) return i;
    return -1;
  }
  std::lock_guard<std::mutex> lock(IndexLock());
  if (count - indexed_ > UnindexedLimit(indexed_)) MakeIndex();
  const auto it = std::lower_bound(index_.begin(), index_.end(), std::make_pair(right, INT32_MIN));
  if (it != index_.end() && it->first == right) return it->second;
  for (int32_t i = indexed_; i < count; ++i)
    if (data[i] == right) return i;
  return -1;
}
