// ARRAY<T>: the growable array (with a virtual destructor) of the interface,
// drawing and table code, and SORTEDARRAY<T>, its sorted variant. Items are
// plain records moved bitwise; an array of pointers does not delete what
// they point to. Running out of memory throws the integer -1.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

template <class T>
class ARRAY {
 public:
  int32_t count = 0;      // items in use
  int32_t capacity = 0;   // items allocated
  int32_t growStep = 10;  // items added at least when the block grows
  T* data = nullptr;      // malloc'd / realloc'd block

  ARRAY() = default;
  explicit ARRAY(int32_t step) : growStep(step < 1 ? 1 : step) {}
  ARRAY(const ARRAY& other) : growStep(other.growStep) { other.CopyTo(this); }
  ARRAY& operator=(const ARRAY& other) {
    if (this != &other) other.CopyTo(this);
    return *this;
  }
  virtual ~ARRAY() {
    std::free(static_cast<void*>(data));
    data = nullptr;
    count = capacity = 0;
  }

  int32_t GetCount() const { return count; }
  T& operator[](int32_t i) { return data[i]; }
  const T& operator[](int32_t i) const { return data[i]; }
  T* GetAt(int32_t i) { return (i >= 0 && i < count) ? data + i : nullptr; }

  // Makes room for n items: max(n, capacity + grow step). Throws -1 when
  // memory runs out (the array is then unchanged).
  int32_t Reserve(int32_t n) {
    if (capacity < n) {
      int64_t wanted = int64_t(capacity) + (growStep < 1 ? 1 : growStep);
      if (wanted < n) wanted = n;
      if (wanted > INT32_MAX / int64_t(sizeof(T))) throw -1;
      size_t bytes = size_t(wanted) * sizeof(T);
      void* block = data ? std::realloc(static_cast<void*>(data), bytes) : std::malloc(bytes);
      if (!block) throw -1;
      data = static_cast<T*>(block);
      capacity = int32_t(wanted);
    }
    return capacity;
  }

  // Appends one slot, filled from item when one is given; returns the new count.
  int32_t Add(const T* item) {
    Reserve(count + 1);
    if (item) std::memcpy(static_cast<void*>(data + count), static_cast<const void*>(item), sizeof(T));
    return ++count;
  }
  int32_t Add(const T& item) { return Add(&item); }

  // Inserts n items (copied from records when given) before index; an index
  // at or past the end appends.
  void InsertAt(int32_t index, int32_t n, const T* records) {
    if (n <= 0) return;
    if (index < 0) index = 0;
    if (index > count) index = count;
    Reserve(count + n);
    std::memmove(static_cast<void*>(data + index + n), static_cast<const void*>(data + index),
                 size_t(count - index) * sizeof(T));
    if (records)
      std::memcpy(static_cast<void*>(data + index), static_cast<const void*>(records), size_t(n) * sizeof(T));
    count += n;
  }
  // Removes n items at index; items past the end are ignored.
  void RemoveAt(int32_t index, int32_t n = 1) {
    if (index < 0 || index >= count || n <= 0) return;
    if (n > count - index) n = count - index;
    std::memmove(static_cast<void*>(data + index), static_cast<const void*>(data + index + n),
                 size_t(count - index - n) * sizeof(T));
    count -= n;
  }
  void RemoveAll() { count = 0; }

  // Gives back unused capacity; a failed reallocation changes nothing.
  void FreeExtra() {
    if (!data || count == capacity) return;
    if (count == 0) {
      std::free(static_cast<void*>(data));
      data = nullptr;
      capacity = 0;
      return;
    }
    void* block = std::realloc(static_cast<void*>(data), size_t(count) * sizeof(T));
    if (!block) return;
    data = static_cast<T*>(block);
    capacity = count;
  }

  // The target becomes a copy (count, grow step, items), trimmed to size.
  void CopyTo(ARRAY* target) const {
    if (!target || target == this) return;
    target->count = 0;
    target->Reserve(count);
    target->count = count;
    target->growStep = growStep;
    if (count > 0)
      std::memcpy(static_cast<void*>(target->data), static_cast<const void*>(data), size_t(count) * sizeof(T));
    target->FreeExtra();
  }
};

// An ARRAY kept sorted by a compare hook (negative, zero, positive as for
// qsort). Insertion finds the place by binary search and goes before an
// equal item that the search meets.
template <class T>
class SORTEDARRAY : public ARRAY<T> {
 public:
  using ARRAY<T>::ARRAY;

  virtual int Compare(const T& a, const T& b) const { return a < b ? -1 : (b < a ? 1 : 0); }

  // Inserts the item in order; returns its index.
  int32_t Insert(const T& item) {
    int32_t lo = 0, hi = this->count;
    while (lo < hi) {
      int32_t mid = lo + (hi - lo) / 2;
      int c = Compare(item, this->data[mid]);
      if (c == 0) {
        lo = mid;
        break;
      }
      if (c < 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    this->InsertAt(lo, 1, &item);
    return lo;
  }
  // Index of an item comparing equal, -1 when none.
  int32_t Find(const T& item) const {
    int32_t lo = 0, hi = this->count;
    while (lo < hi) {
      int32_t mid = lo + (hi - lo) / 2;
      int c = Compare(item, this->data[mid]);
      if (c == 0) return mid;
      if (c < 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    return -1;
  }
};
