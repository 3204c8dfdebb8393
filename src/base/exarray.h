// EXARRAY<T>: the growable array of fixed-size records the model is built on.
//
// Unlike std::vector it has two properties its users rely on:
//  - GetAt(i) at or past the end grows the array (count becomes i + 1), so
//    GetAt(count) appends one record;
//  - GetAt(-1) (any negative index) answers the address of the default item
//    kept inside the array; writing through it changes what new slots get.
// A record is itemsPerRecord items of T side by side (one per master layer
// for per-layer data). Records are plain bytes: they are moved and copied
// with memory copies and no constructor or destructor runs on a slot; only
// the filling of new slots assigns the default item with T's assignment.
// An array of pointers never deletes what its elements point to.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace vx_exarray_detail {
// Allocation failures of the record block: the array is left as it was.
[[noreturn]] inline void OutOfMemory() { throw std::bad_alloc(); }
// Bytes of n records, failing cleanly instead of wrapping.
inline size_t BlockBytes(int32_t records, int32_t recordBytes) {
  if (records < 0 || recordBytes <= 0) OutOfMemory();
  return size_t(records) * size_t(recordBytes);
}
}  // namespace vx_exarray_detail

template <class T>
class EXARRAY {
 public:
  int32_t count = 0;           // records in use
  int32_t capacity = 0;        // records the block can hold
  int32_t itemsPerRecord = 1;  // items of T in one record (at least 1)
  int32_t growStep = 1;        // records by which the capacity grows
  T defaultItem;               // what new slots receive; GetAt(-1) reads it
  T* data = nullptr;           // calloc'd / realloc'd block, or null
  int32_t recordBytes = 0;     // itemsPerRecord * sizeof(T)

  explicit EXARRAY(int32_t items = 1, bool growth = true) : itemsPerRecord(items < 1 ? 1 : items) { Init(growth); }
  // A copy owns its own block (a deep copy with the source's settings).
  EXARRAY(const EXARRAY& other) : itemsPerRecord(other.itemsPerRecord) {
    Init(true);
    growStep = other.growStep;
    defaultItem = other.defaultItem;
    Assign(&other);
  }
  EXARRAY& operator=(const EXARRAY& other) {
    if (this != &other) Assign(&other);
    return *this;
  }
  EXARRAY(EXARRAY&& other)
  noexcept
      : count(other.count),
        capacity(other.capacity),
        itemsPerRecord(other.itemsPerRecord),
        growStep(other.growStep),
        data(other.data),
        recordBytes(other.recordBytes) {
    defaultItem = other.defaultItem;
    other.count = other.capacity = 0;
    other.data = nullptr;
  }
  EXARRAY& operator=(EXARRAY&& other) noexcept {
    if (this != &other) {
      std::free(data);
      count = other.count;
      capacity = other.capacity;
      itemsPerRecord = other.itemsPerRecord;
      recordBytes = other.recordBytes;
      data = other.data;
      other.count = other.capacity = 0;
      other.data = nullptr;
    }
    return *this;
  }
  ~EXARRAY() {
    count = 0;
    Compact(false);
  }

  // Sets up a new array; does not free a previous block.
  void Init(bool growth = true) {
    if (itemsPerRecord < 1) itemsPerRecord = 1;
    recordBytes = itemsPerRecord * int32_t(sizeof(T));
    std::memset(static_cast<void*>(&defaultItem), 0, sizeof(T));
    if (!growth)
      growStep = 1;
    else if (recordBytes <= 64)
      growStep = 64 / recordBytes;
    else
      growStep = 4;
    if (growStep < 1) growStep = 1;
    count = capacity = 0;
    data = nullptr;
  }

  int32_t Count() const { return count; }

  // Record `index`; a negative index gives the default item, an index at or
  // past the end grows the array to index + 1 records.
  T* GetAt(int32_t index) {
    if (index < 0) return &defaultItem;
    if (index >= count) {
      Grow(index - count + 1);
      count = index + 1;
    }
    return RecordAt(index);
  }

  // Room for n more records beyond count; count unchanged.
  void Grow(int32_t n) {
    if (n <= 0 || int64_t(count) + n <= capacity) return;
    int64_t wanted = int64_t(capacity) + n;
    // A growing array takes a quarter more than it needs, so that appending
    // record by record copies each record a bounded number of times (a
    // fixed step made a 65,000-glyph font copy its glyph table 8,000 times).
    if ((growStep > 1 || recordBytes > 64) && wanted < int64_t(capacity) + capacity / 4)
      wanted = int64_t(capacity) + capacity / 4;
    wanted = (wanted + growStep - 1) / growStep * growStep;
    if (wanted > INT32_MAX) vx_exarray_detail::OutOfMemory();
    int32_t newCapacity = int32_t(wanted);
    size_t bytes = vx_exarray_detail::BlockBytes(newCapacity, recordBytes);
    void* block =
        data ? std::realloc(static_cast<void*>(data), bytes) : std::calloc(size_t(newCapacity), size_t(recordBytes));
    if (!block) vx_exarray_detail::OutOfMemory();
    const bool fresh = data == nullptr;
    data = static_cast<T*>(block);
    int32_t old = capacity;
    capacity = newCapacity;
    FillDefault(old, newCapacity - 1, fresh);
  }

  // Copies n records from source to the end; returns the first of them.
  T* Append(const void* source, int32_t n) {
    if (n <= 0) return count > 0 ? RecordAt(count - 1) : nullptr;
    Grow(n);
    T* first = RecordAt(count);
    if (source) CopyBytes(first, source, size_t(n) * size_t(recordBytes));
    count += n;
    return first;
  }

  // Inserts n records before index; at or past the end they are appended.
  T* InsertAt(const void* source, int32_t index, int32_t n) {
    if (index >= count || index < 0) return index < 0 ? InsertAt(source, 0, n) : Append(source, n);
    if (n <= 0) return RecordAt(index);
    Grow(n);
    std::memmove(static_cast<void*>(RecordAt(index + n)), static_cast<const void*>(RecordAt(index)),
                 size_t(count - index) * size_t(recordBytes));
    if (source) CopyBytes(RecordAt(index), source, size_t(n) * size_t(recordBytes));
    count += n;
    return RecordAt(index);
  }

  // Removes n records at index; the vacated slots keep their bytes. An
  // index + n past the end truncates the array at index.
  void RemoveAt(int32_t index, int32_t n = 1, bool compact = false) {
    if (index < 0 || index > count || n < 0) return;
    if (int64_t(index) + n < count)
      std::memmove(static_cast<void*>(RecordAt(index)), static_cast<const void*>(RecordAt(index + n)),
                   size_t(count - index - n) * size_t(recordBytes));
    count = int64_t(count) - n > index ? count - n : index;
    if (compact) Compact(true);
  }

  // Returns unused capacity to the allocator; an empty array frees its block.
  void Compact(bool roundToStep) {
    if (count == 0) {
      std::free(static_cast<void*>(data));
      data = nullptr;
      capacity = 0;
      return;
    }
    int32_t newCapacity;
    if (roundToStep) {
      if (capacity - count <= growStep) return;
      newCapacity = (count + growStep - 1) / growStep * growStep;
    } else {
      if (count >= capacity) return;
      newCapacity = count;
    }
    void* block = std::realloc(static_cast<void*>(data), vx_exarray_detail::BlockBytes(newCapacity, recordBytes));
    if (!block) return;  // shrinking failed: keep the larger block
    data = static_cast<T*>(block);
    capacity = newCapacity;
  }

  // Makes the array a copy of another; null changes nothing. The grow step
  // and the default item are not copied.
  void Assign(const EXARRAY* source) {
    if (!source || source == this) return;
    if (source->recordBytes != recordBytes) {
      itemsPerRecord = source->itemsPerRecord;
      recordBytes = itemsPerRecord * int32_t(sizeof(T));
      std::free(static_cast<void*>(data));
      data = nullptr;
      count = capacity = 0;
      Grow(source->count);
      count = source->count;
      if (count >= 1) CopyBytes(data, source->data, size_t(count) * size_t(recordBytes));
      return;
    }
    if (source->count <= count) {
      count = source->count;
      Compact(true);
    } else {
      Grow(source->count - count);
      count = source->count;
    }
    if (data && count >= 1) CopyBytes(data, source->data, size_t(count) * size_t(recordBytes));
  }
  void Assign(const EXARRAY& source) { Assign(&source); }

  // Count becomes n; records added by it hold the default item.
  void SetSize(int32_t n) {
    if (n < 0) n = 0;
    if (n > count) {
      Grow(n - count);
      FillDefault(count, n - 1);
    }
    count = n;
  }

  // Gives records first..last (inclusive) the default item. `zeroed` says
  // their bytes are all zero already (a fresh calloc'd block).
  void FillDefault(int32_t first, int32_t last, bool zeroed = false) {
    if (last < first) return;
    T* p = RecordAt(first);
    size_t items = size_t(last - first + 1) * size_t(itemsPerRecord);
    if (!zeroed) std::memset(static_cast<void*>(p), 0, items * sizeof(T));
    // The zeroed bytes are the default item already when it is all zero
    // bytes itself, as most are.
    if (DefaultIsZeroBytes()) return;
    for (size_t i = 0; i < items; ++i) p[i] = defaultItem;
  }

 private:
  bool DefaultIsZeroBytes() const {
    if constexpr (!std::is_trivially_copyable_v<T>) {
      return false;
    } else {
      const unsigned char* b = reinterpret_cast<const unsigned char*>(&defaultItem);
      for (size_t i = 0; i < sizeof(T); ++i)
        if (b[i]) return false;
      return true;
    }
  }
  T* RecordAt(int32_t index) const {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(data) + size_t(index) * size_t(recordBytes));
  }
  static void CopyBytes(void* to, const void* from, size_t n) {
    if (n) std::memcpy(to, from, n);
  }
};
