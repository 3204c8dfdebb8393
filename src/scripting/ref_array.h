// REFARRAY<T, C>: edits in place a model array kept as two loose fields, a
// data pointer (a new[] block, as the model allocates and frees these
// arrays) and a count of its own width (8, 16 or 32 bits).
// The scripting sequences build one per call over the model's fields; the
// block always holds exactly `count` records once an operation is done.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

// Thrown (as the text itself) for a bad index or size, and for a count that
// would pass its field's range; the scripting guard raises it as
// RuntimeError with this text.
inline constexpr const char* kRefArrayError = "Error in Reference Array module";

template <class T, class C>
class REFARRAY {
  static_assert(std::is_trivially_copyable_v<T>, "records are copied bytewise");

 public:
  enum : uint32_t {
    kAppend = 4,
    kInsert = 8,
    kRemove = 16,
    kGrowOnAccess = 32,  // ElementAt past the end grows the array
    kThrow = 64,         // bad index or size throws instead of being tolerated
    kOwnCapacity = 128,  // the block may hold more than the count
  };

  uint32_t flags = 127;

  REFARRAY() = default;
  REFARRAY(const REFARRAY&) = delete;
  REFARRAY& operator=(const REFARRAY&) = delete;
  ~REFARRAY() {
    if (data_) Compact();
    if (ownsDefault_) delete default_;
  }

  // Attaches to the model's two fields; with no default item given, the
  // adaptor makes its own (T's value-initialised record).
  void Attach(T** data, C* count, const T* defaultItem = nullptr) {
    data_ = data;
    count_ = count;
    capacity_ = *count;
    if (ownsDefault_) delete default_;
    ownsDefault_ = defaultItem == nullptr;
    default_ = defaultItem ? defaultItem : new T{};
  }

  C Count() const { return *count_; }
  // The largest count the model's field can hold.
  static constexpr int64_t MaxCount() { return std::numeric_limits<C>::max(); }

  void ConstructElements(int from, int to = -1) {
    if (!*data_) return;
    if (to < 0) to = *count_;
    for (int i = from; i < to; ++i) (*data_)[i] = *default_;
  }

  void SetSize(int n) {
    if (n < 0) {
      Fail();
      n = 0;
    }
    if (n > MaxCount()) throw kRefArrayError;
    if (n == 0) {
      delete[] * data_;
      *data_ = nullptr;
      *count_ = 0;
      capacity_ = 0;
      return;
    }
    if (!*data_) {
      *data_ = Allocate(nullptr, 0, n);
      capacity_ = static_cast<C>(n);
      for (int i = 0; i < n; ++i) (*data_)[i] = *default_;
      if (n < *count_) *count_ = static_cast<C>(n);
      return;
    }
    int held = (flags & kOwnCapacity) ? capacity_ : *count_;
    if (n == held) return;
    *data_ = Allocate(*data_, held, n);
    for (int i = held; i < n; ++i) (*data_)[i] = *default_;
    capacity_ = static_cast<C>(n);
    if ((flags & kOwnCapacity) && *count_ > n) *count_ = static_cast<C>(n);
  }

  void SetCount(int n) {
    if (n < 0) n = 0;
    if (!(flags & kOwnCapacity) || n > capacity_) SetSize(n);
    *count_ = static_cast<C>(n);
  }

  T* ElementAt(int i) {
    if (i < 0) {
      Fail();
      return *data_;
    }
    if (i < *count_) return *data_ + i;
    if (flags & kGrowOnAccess) {
      SetCount(i + 1);
      return *data_ + i;
    }
    Fail();
    if (*count_ == 0) throw kRefArrayError;  // no last element to hand out
    return *data_ + (*count_ - 1);
  }

  T* Append(const T& item, int n = 1) {
    if (!(flags & kAppend)) {
      Fail();
      return ElementAt(*count_ - 1);
    }
    int old = *count_;
    CheckRoom(old, n);
    if (!(flags & kOwnCapacity) || capacity_ < old + n) SetSize(old + n);
    for (int i = old; i < old + n; ++i) (*data_)[i] = item;
    *count_ = static_cast<C>(old + n);
    return *data_ + old;
  }

  // With i above the count the block grows to i + n records (the gap takes
  // the default item) and the count becomes i + n.
  T* InsertAt(const T& item, int i, int n = 1) {
    if (!(flags & kInsert)) {
      Fail();
      return ElementAt(i);
    }
    if (i < 0) {
      Fail();
      i = 0;
    }
    int old = *count_;
    int needed = i + n > old + n ? i + n : old + n;
    CheckRoom(0, needed);
    if (!(flags & kOwnCapacity) || capacity_ < needed) SetSize(needed);
    if (i < old) std::memmove(*data_ + i + n, *data_ + i, sizeof(T) * static_cast<size_t>(old - i));
    for (int k = i; k < i + n; ++k) (*data_)[k] = item;
    *count_ = static_cast<C>(needed);
    return *data_ + i;
  }

  void RemoveAt(int i, int n = 1) {
    if (!(flags & kRemove)) {
      Fail();
      return;
    }
    if (n <= 0) return;
    int old = *count_;
    if (i < 0 || i >= old) {
      Fail();
      return;
    }
    int now = i + n < old ? old - n : i;
    if (i + n < old) {
      std::memmove(*data_ + i, *data_ + i + n, sizeof(T) * static_cast<size_t>(old - i - n));
      for (int k = now; k < old; ++k) (*data_)[k] = *default_;
    }
    if (!(flags & kOwnCapacity)) SetSize(now);
    *count_ = static_cast<C>(now);
  }

  void Compact() {
    if (*count_ < 1) {
      delete[] * data_;
      *data_ = nullptr;
      capacity_ = 0;
      *count_ = 0;
    } else if ((flags & kOwnCapacity) && capacity_ > *count_) {
      *data_ = Allocate(*data_, capacity_, *count_);
      capacity_ = *count_;
    }
  }

 private:
  void Fail() const {
    if (flags & kThrow) throw kRefArrayError;
  }
  // A count field never passes its range: the model would read a wrapped
  // count over a larger block.
  static void CheckRoom(int64_t base, int64_t n) {
    if (base + n > MaxCount()) throw kRefArrayError;
  }
  // A block of n records holding the first of the old block's `held`
  // records; the old block is freed once they are copied.
  static T* Allocate(T* old, int held, int n) {
    T* p = new T[static_cast<size_t>(n)];
    if (old && held > 0) std::memcpy(static_cast<void*>(p), old, sizeof(T) * static_cast<size_t>(held < n ? held : n));
    delete[] old;
    return p;
  }

  T** data_ = nullptr;
  C* count_ = nullptr;
  C capacity_ = 0;
  const T* default_ = nullptr;
  bool ownsDefault_ = false;
};
