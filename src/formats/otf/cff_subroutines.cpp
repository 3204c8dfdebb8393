#include "formats/otf/cff_subroutines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/otf/cff_dict.h"
#include "formats/sfnt/cff_reader.h"

namespace {

using vx::cff::DictEntry;

// The longest run (in operations) a subroutine holds, a power of two:
// longer shared runs are rare, and the bound keeps the sorting cheap.
constexpr int kMaxRun = 32;
// What a call costs in bytes, as the choice of runs counts it (a number of
// one or two bytes and the operator), and what a subroutine costs beyond
// its body (its return and its INDEX offset).
constexpr int kCallCost = 3;
constexpr int kSubrCost = 3;

// A Type 2 integer operand, written at `w`; where it ends.
uint8_t* PutNumber(uint8_t* w, int v) {
  if (v >= -107 && v <= 107) {
    *w++ = uint8_t(v + 139);
  } else if (v >= 108 && v <= 1131) {
    v -= 108;
    *w++ = uint8_t(247 + (v >> 8));
    *w++ = uint8_t(v & 0xFF);
  } else if (v <= -108 && v >= -1131) {
    v = -v - 108;
    *w++ = uint8_t(251 + (v >> 8));
    *w++ = uint8_t(v & 0xFF);
  } else {
    *w++ = 28;
    *w++ = uint8_t((v >> 8) & 0xFF);
    *w++ = uint8_t(v & 0xFF);
  }
  return w;
}

// The bytes PutNumber writes for `v`.
size_t NumberBytes(int v) { return v >= -107 && v <= 107 ? 1 : v >= -1131 && v <= 1131 ? 2 : 3; }

// The first and the last word of `n` bytes copied, which cover them all
// where a word is at least half of them.
template <typename Word>
void CopyEnds(uint8_t* w, const uint8_t* from, size_t n) {
  Word first, last;
  std::memcpy(&first, from, sizeof(Word));
  std::memcpy(&last, from + n - sizeof(Word), sizeof(Word));
  std::memcpy(w, &first, sizeof(Word));
  std::memcpy(w + n - sizeof(Word), &last, sizeof(Word));
}

// `n` bytes copied to `w`; where they end. Charstring pieces are short:
// those are moved as two words that may overlap, reading and writing
// only their own bytes.
uint8_t* CopyBytes(uint8_t* w, const uint8_t* from, size_t n) {
  if (n > 16) {
    std::memcpy(w, from, n);
  } else if (n >= 8) {
    CopyEnds<uint64_t>(w, from, n);
  } else if (n >= 4) {
    CopyEnds<uint32_t>(w, from, n);
  } else if (n > 0) {
    w[0] = from[0];
    w[n / 2] = from[n / 2];
    w[n - 1] = from[n - 1];
  }
  return w + n;
}

// An array whose items are not set: each is written before it is read.
template <typename T>
std::unique_ptr<T[]> Uninitialized(size_t n) {
  return std::unique_ptr<T[]>(new T[n]);
}

struct FreeMemory {
  void operator()(void* p) const { std::free(p); }
};
// An array of zeros, most of them the system's new pages rather than
// written here.
template <typename T>
std::unique_ptr<T[], FreeMemory> Zeroed(size_t n) {
  T* p = static_cast<T*>(std::calloc(n == 0 ? 1 : n, sizeof(T)));
  if (!p) throw std::bad_alloc();
  return std::unique_ptr<T[], FreeMemory>(p);
}

// Numbers for operations by their bytes (equal bytes, equal number, in
// the order they are first met), in a table with open addressing over the
// charstring bytes. An operation's first sixteen bytes are read as two
// words, which most operations fill; a slot holds only a number, the
// table being sparse enough that few slots are passed on the way to one.
class OperationNumbers {
 public:
  // `expected` numbers are given room in the table, which grows where
  // there are more.
  OperationNumbers(const uint8_t* bytes, size_t size, size_t expected) : bytes_(bytes), size_(size) {
    size_t slots = 1024;
    while (slots < 2 * expected) slots *= 2;
    Empty(slots);
    entries_ = Uninitialized<Entry>(Room());
    uses_ = Uninitialized<uint32_t>(Room());
  }
  // The numbers of the operations that start at `starts[0]` ... `starts[count
  // - 1]`, each ending where the next starts (the last at `starts[count]`),
  // put in `numbers`. The table grows first where they could take it past
  // half full, so that its fields are held in locals meanwhile, which the
  // entries written do not touch.
  void Of(const uint32_t* starts, size_t count, uint32_t* numbers) {
    if (count_ + count > Room()) Grow(count_ + count);
    // The starts ascend: where sixteen bytes can be read from the last,
    // they can be from every one.
    if (count == 0 || size_t(starts[count - 1]) + 16 <= size_) {
      Number<true>(starts, count, numbers);
    } else {
      Number<false>(starts, count, numbers);
    }
  }
  uint32_t Count() const { return count_; }
  // The `count` numbers met again, as they are where an earlier glyph's
  // operations are taken as they were numbered.
  void Again(const uint32_t* numbers, size_t count) {
    uint32_t* const uses = uses_.get();
    for (size_t k = 0; k < count; ++k) ++uses[numbers[k]];
  }
  // How many times each number was met, by number.
  std::unique_ptr<uint32_t[]> TakeUses() { return std::move(uses_); }

 private:
  // Of, `wide` where sixteen bytes can be read from every start.
  template <bool wide>
  void Number(const uint32_t* starts, size_t count, uint32_t* numbers) {
    const uint8_t* const bytes = bytes_;
    const size_t size = size_;
    Entry* const entries = entries_.get();
    uint32_t* const uses = uses_.get();
    Slot* const slots = slots_.get();
    const size_t mask = slotCount_ - 1;
    uint32_t counted = count_;
    for (size_t k = 0; k < count; ++k) {
      const uint32_t at = starts[k], length = starts[k + 1] - at;
      uint64_t w0, w1;
      if (wide || size_t(at) + 16 <= size) {
        std::memcpy(&w0, bytes + at, 8);
        std::memcpy(&w1, bytes + at + 8, 8);
      } else {
        w0 = Word(at, length);
        w1 = length > 8 ? Word(at + 8, length - 8) : 0;
      }
      uint32_t hash;
      if (length <= 8) {
        w0 &= kShortWords[length];
        w1 = 0;
        hash = uint32_t((w0 * kMix0 ^ kShortWords[kLengthMixes + length]) >> 32);  // Hash, as it is for one word
      } else {
        if (length < 16) w1 &= kShortWords[length - 8];
        hash = Hash(w0, w1, at, length);
      }
      for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint32_t s = slots[i];
        if (s == 0) {
          const uint32_t number = counted++;
          slots[i] = number + 1;
          entries[number] = Entry{w0, w1, at, length};
          uses[number] = 1;
          numbers[k] = number;
          break;
        }
        const Entry& e = entries[s - 1];
        if (e.w0 == w0 && e.w1 == w1 && e.length == length && (length <= 16 || Rest(e.at, at, length))) {
          numbers[k] = s - 1;
          ++uses[s - 1];
          break;
        }
      }
    }
    count_ = counted;
  }
  // An empty slot is zero: slots are made zero by the system (new pages),
  // not written. A slot holds its number plus one.
  using Slot = uint32_t;

  static constexpr uint64_t kMix0 = 0x9E3779B97F4A7C15ull, kMix1 = 0xC2B2AE3D27D4EB4Full;
  // One table, reached through one address: by k from 1 to 8, the word
  // keeping the first k bytes of a word read from memory; then from
  // kLengthMixes on, by length, what Hash mixes in for the length of an
  // operation of one word (its second word zero), so that Of hashes
  // those without calling it.
  static constexpr size_t kLengthMixes = 9;
  static constexpr std::array<uint64_t, 2 * kLengthMixes> kShortWords = [] {
    std::array<uint64_t, 2 * kLengthMixes> words{};
    for (int k = 1; k <= 8; ++k) words[size_t(k)] = ~uint64_t(0) >> (8 * (8 - k));
    for (uint32_t length = 0; length <= 8; ++length) words[kLengthMixes + length] = uint64_t(length) * kMix1;
    return words;
  }();
  // Where the operation of the first sixteen bytes `w0` and `w1` at `at`
  // starts its search.
  uint32_t Hash(uint64_t w0, uint64_t w1, uint32_t at, uint32_t length) const {
    uint64_t mix = w0 * kMix0 ^ (w1 ^ length) * kMix1;
    // A longer operation (a curve's many operands) mixes in its last
    // eight bytes only: the bytes between are compared, not hashed, and
    // the numbers do not depend on the hash.
    if (length > 16) {
      uint64_t last;
      std::memcpy(&last, bytes_ + at + length - 8, 8);
      mix = (mix ^ last) * kMix0;
    }
    return uint32_t(mix >> 32);
  }

  struct Entry {
    uint64_t w0, w1;  // the first sixteen bytes (fewer, the rest zero)
    uint32_t at, length;
  };
  // Up to eight bytes from `at` as a word, the bytes past them zero.
  uint64_t Word(uint32_t at, uint32_t length) const {
    const uint32_t n = length < 8 ? length : 8;
    uint64_t word = 0;
    if (size_t(at) + 8 <= size_) {
      std::memcpy(&word, bytes_ + at, 8);
      if (n < 8) word &= (uint64_t(1) << (8 * n)) - 1;
    } else {
      for (uint32_t k = 0; k < n; ++k) word |= uint64_t(bytes_[at + k]) << (8 * k);
    }
    return word;
  }
  // Whether the bytes past the first sixteen are the same.
  bool Rest(uint32_t a, uint32_t b, uint32_t length) const {
    return std::memcmp(bytes_ + a + 16, bytes_ + b + 16, length - 16) == 0;
  }
  void Empty(size_t slots) {
    slots_ = Zeroed<Slot>(slots);
    slotCount_ = slots;
  }
  // The numbers a table of slotCount_ slots holds: half as many.
  size_t Room() const { return slotCount_ / 2; }
  // Room for `numbers` in all.
  [[gnu::noinline]] void Grow(size_t numbers) {
    const std::unique_ptr<Slot[], FreeMemory> old = std::move(slots_);
    const size_t oldCount = slotCount_;
    size_t slots = oldCount * 2;
    while (slots / 2 < numbers) slots *= 2;
    Empty(slots);
    std::unique_ptr<Entry[]> entries = Uninitialized<Entry>(Room());
    std::unique_ptr<uint32_t[]> uses = Uninitialized<uint32_t>(Room());
    std::memcpy(entries.get(), entries_.get(), count_ * sizeof(Entry));
    std::memcpy(uses.get(), uses_.get(), count_ * sizeof(uint32_t));
    entries_ = std::move(entries);
    uses_ = std::move(uses);
    const size_t mask = slotCount_ - 1;
    for (size_t k = 0; k < oldCount; ++k) {
      const Slot s = old[k];
      if (s == 0) continue;
      const Entry& e = entries_[s - 1];
      size_t i = Hash(e.w0, e.w1, e.at, e.length) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  const uint8_t* bytes_;
  size_t size_;
  std::unique_ptr<Slot[], FreeMemory> slots_;
  size_t slotCount_ = 0;
  std::unique_ptr<Entry[]> entries_;  // by number, Room() of them; its items are not set before
  std::unique_ptr<uint32_t[]> uses_;  // by number, Room() of them, set as each is first met
  uint32_t count_ = 0;
};

// What an operator byte is to the split: one it does not move into
// subroutines (calls, arithmetic, anything unknown), a stem, a hint or
// counter mask, an operator of the path (endchar among them), or the
// escape of a two-byte operator. Its values lie above the bytes of any
// operand, so that one table tells both.
enum OperatorKind : uint8_t { kRefused = 8, kStem, kMask, kPath, kEscape };
// By its first byte, the bytes of an operand, or for an operator its
// kind (kRefused or above).
constexpr std::array<uint8_t, 256> kByteKinds = [] {
  std::array<uint8_t, 256> kinds{};
  for (int b = 0; b < 256; ++b) kinds[size_t(b)] = b == 28 ? 3 : b < 32 ? kRefused : b <= 246 ? 1 : b <= 254 ? 2 : 5;
  for (const int b : {1, 3, 18, 23}) kinds[size_t(b)] = kStem;  // hstem vstem hstemhm vstemhm
  for (const int b : {19, 20}) kinds[size_t(b)] = kMask;        // hintmask cntrmask
  for (const int b : {4, 5, 6, 7, 8, 14, 21, 22, 24, 25, 26, 27, 30, 31}) kinds[size_t(b)] = kPath;
  kinds[12] = kEscape;
  return kinds;
}();

// The operations of one charstring at `begin` of the table, each with
// its operands (and the mask bytes of a hint mask): `offset` gets where
// each starts in the table, from `count` on (which grows by their
// number); `endchar` tells whether the last is endchar. False for a
// charstring with operators this does not move into subroutines or that
// ends in the middle of an operation.
// `wide` where sixteen bytes can be read from every byte of the
// charstring.
template <bool wide>
bool SplitCharString(const uint8_t* t, size_t size, uint32_t begin, uint32_t length, uint32_t* offset, size_t& count,
                     bool& endchar) {
  // Positions in the table, as wide as addresses: the loops index with
  // them as they are, and the starts put need no base added.
  const size_t end = size_t(begin) + length;
  size_t pos = begin, opStart = begin;
  int args = 0, stems = 0;
  size_t at = count;
  endchar = false;
#if defined(__SSE2__)
  // Below where sixteen bytes may still be read at once within the table.
  const size_t room = size >= 16 ? size - 15 : 0;
  // A byte moved by 96 is above 86 as a signed byte just where it was
  // not 32 to 246, a one-byte operand.
  const __m128i move = _mm_set1_epi8(96), bound = _mm_set1_epi8(86);
#endif
  while (pos < end) {
    // The operands, then the operator.
    size_t b = t[pos];
    size_t kind;
    while ((kind = kByteKinds[b]) < kRefused) {
      const size_t bytes = kind;
#if defined(__SSE2__)
      // A one-byte operand (32 to 246): the run of them is passed over
      // sixteen bytes at a time, up to the first byte of anything else.
      // Bytes read past the charstring only end it in the middle of an
      // operation, as one at a time would.
      if (bytes == 1 && (wide || pos < room)) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos));
        const __m128i other = _mm_cmpgt_epi8(_mm_add_epi8(x, move), bound);
        // The bit past the window ends a window of sixteen ones.
        const uint32_t ones = uint32_t(std::countr_zero(unsigned(_mm_movemask_epi8(other)) | 0x10000u));
        pos += ones;
        args += int(ones);
        if (pos >= end) return false;  // no operator after them
        b = t[pos];
        continue;
      }
#endif
      pos += bytes;
      ++args;
      if (pos >= end) return false;  // no operator after them
      b = t[pos];
    }
    ++pos;
    // Tested most common first: operators of the path, then hint masks.
    if (kind == kPath) {
      endchar = b == 14;
    } else if (kind == kMask) {  // the operands before it are vertical stems
      stems += args / 2;
      pos += size_t((stems + 7) / 8);
      // A mask running past the end is caught here, before its bytes are
      // read; any other operation ends at the end or before.
      if (pos > end) return false;
    } else if (kind == kStem) {
      stems += args / 2;
    } else if (kind == kEscape) {
      if (pos >= end) return false;
      const uint8_t e = t[pos++];
      if (e != 0 && (e < 34 || e > 37)) return false;  // dotsection, the flex operators
    } else {
      return false;
    }
    offset[at] = uint32_t(opStart);
    ++at;
    opStart = pos;
    args = 0;
    if (endchar) break;
  }
  count = at;
  return pos == end && opStart == end;
}

// The glyphs whose charstrings are byte for byte those of a glyph before
// them (accented letters drawn as their base, say), found in a table with
// open addressing over the glyphs kept: a charstring is known by its
// length and its first and last eight bytes, and compared where those
// match. Charstrings shorter than sixteen bytes are not looked for: they
// take no longer to split than to compare.
class EarlierCharStrings {
 public:
  EarlierCharStrings(const uint8_t* t, const vx::CFF_INDEX& charStrings) : t_(t), offsets_(charStrings.offsets.data()) {
    size_t slots = 64;
    while (slots < 2 * size_t(charStrings.count)) slots *= 2;
    slots_ = Zeroed<uint32_t>(slots);
    mask_ = slots - 1;
  }
  // The glyph before `g` whose charstring is g's, or -1; where there is
  // none, g is kept for the glyphs after it.
  int Of(int g) {
    const uint32_t begin = offsets_[size_t(g)], length = offsets_[size_t(g) + 1] - begin;
    if (length < 16) return -1;
    uint64_t w0, w1;
    std::memcpy(&w0, t_ + begin, 8);
    std::memcpy(&w1, t_ + begin + length - 8, 8);
    const uint64_t mix = w0 * 0x9E3779B97F4A7C15ull ^ (w1 ^ length) * 0xC2B2AE3D27D4EB4Full;
    uint32_t* const slots = slots_.get();
    for (size_t i = size_t(mix >> 32) & mask_;; i = (i + 1) & mask_) {
      const uint32_t s = slots[i];
      if (s == 0) {
        slots[i] = uint32_t(g) + 1;
        return -1;
      }
      const uint32_t other = offsets_[s - 1];
      if (offsets_[s] - other == length && std::memcmp(t_ + other, t_ + begin, length) == 0) return int(s - 1);
    }
  }

 private:
  const uint8_t* t_;
  const uint32_t* offsets_;
  std::unique_ptr<uint32_t[], FreeMemory> slots_;
  size_t mask_ = 0;
};

// Every glyph's charstring split by SplitCharString and its operations
// numbered as they are met (equal bytes, equal number), each glyph's
// operations followed by a position for its end (whose number is set
// later): `n` positions in all, `distinct` numbers, and how many
// positions hold each in `uses`. A glyph is walked
// before its operations are numbered, and the whole is kept out of the
// caller: each loop gets the registers it needs. A glyph drawn as one
// before it takes that one's operations and numbers, moved to its own
// bytes.
[[gnu::noinline]] bool SplitCharStrings(const uint8_t* t, size_t size, const vx::CFF_INDEX& charStrings, uint32_t* seq,
                                        uint32_t* byteStart, std::vector<uint32_t>& glyphFirst,
                                        std::vector<char>& endsWithEndchar, size_t& n, uint32_t& distinct,
                                        std::unique_ptr<uint32_t[]>& uses) {
  const int glyphs = charStrings.count;
  const uint32_t total = charStrings.offsets[size_t(glyphs)] - charStrings.offsets[0];
  // The table goes before the sorting's arrays are made, which take the
  // memory it held instead of new pages. It is sized for a new operation
  // every 16 bytes of charstrings, and grows where there are more (the
  // fonts installed have one every 11 to 36 bytes, within its room).
  OperationNumbers numbers(t, size, total / 16 + size_t(glyphs) / 2);
  EarlierCharStrings earlier(t, charStrings);
  for (int g = 0; g < glyphs; ++g) {
    const uint32_t begin = charStrings.offsets[size_t(g)];
    const uint32_t length = charStrings.Length(g);
    glyphFirst[size_t(g)] = uint32_t(n);
    bool endchar = false;
    const size_t first = n;
    const int same = earlier.Of(g);
    if (same >= 0) {
      // Its operations start as far into its bytes as into the other's,
      // whose end is not among them.
      const uint32_t from = glyphFirst[size_t(same)], count = glyphFirst[size_t(same) + 1] - 1 - from;
      const uint32_t shift = begin - charStrings.offsets[size_t(same)];
      for (uint32_t k = 0; k < count; ++k) {
        byteStart[first + k] = byteStart[from + k] + shift;
        seq[first + k] = seq[from + k];
      }
      numbers.Again(seq + first, count);
      n += count;
      endchar = endsWithEndchar[size_t(same)];
    } else {
      // Sixteen bytes read from the last byte of the charstring or before.
      const bool wide = size_t(begin) + length + 15 <= size;
      if (!(wide ? SplitCharString<true>(t, size, begin, length, byteStart, n, endchar)
                 : SplitCharString<false>(t, size, begin, length, byteStart, n, endchar)))
        return false;
    }
    endsWithEndchar[size_t(g)] = endchar;
    // A glyph's end starts where its charstring ends, so that the bytes
    // of a run within a glyph are the difference of two starts.
    byteStart[n] = begin + length;
    if (same < 0) numbers.Of(byteStart + first, n - first, seq + first);
    ++n;
  }
  distinct = numbers.Count();
  uses = numbers.TakeUses();
  return true;
}

// The size of an INDEX's offsets, by the bytes of its data.
int OffSize(size_t bytes) {
  const size_t last = bytes + 1;
  return last <= 0xFF ? 1 : last <= 0xFFFF ? 2 : last <= 0xFFFFFF ? 3 : 4;
}

// The bytes of an INDEX of `items` items of `bytes` bytes in all, as
// vx::cff::MakeIndex writes it.
size_t IndexSize(size_t items, size_t bytes) {
  return items == 0 ? 2 : 3 + (items + 1) * size_t(OffSize(bytes)) + bytes;
}

// An INDEX written in place: its count and offsets at `w` (which then
// points to where its data goes), and the offset of each item's end put
// as the item is written.
class IndexOffsets {
 public:
  IndexOffsets(uint8_t*& w, size_t items, size_t bytes) : offSize_(OffSize(bytes)) {
    *w++ = uint8_t(items >> 8);
    *w++ = uint8_t(items);
    if (items == 0) return;
    *w++ = uint8_t(offSize_);
    next_ = w;
    w += (items + 1) * size_t(offSize_);
    data_ = w;
    Put(0);
  }
  void End(const uint8_t* w) { Put(size_t(w - data_)); }

 private:
  void Put(size_t offset) {
    const size_t v = offset + 1;
    for (int k = offSize_ - 1; k >= 0; --k) *next_++ = uint8_t(v >> (8 * k));
  }
  int offSize_;
  uint8_t* next_ = nullptr;
  const uint8_t* data_ = nullptr;
};

// How many operations two runs share from their starts, at most kMaxRun,
// compared four at a time: both have kMaxRun numbers to read, and differ
// within them but where they are the same run.
int SharedLength(const uint32_t* a, const uint32_t* b) {
#if defined(__SSE2__)
  for (int k = 0; k < kMaxRun; k += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    // The bytes of the numbers that differ.
    const unsigned differ = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi32(x, y))) ^ 0xFFFFu;
    if (differ != 0) return k + __builtin_ctz(differ) / 4;
  }
  return kMaxRun;
#else
  int k = 0;
  while (k < kMaxRun && a[k] == b[k]) ++k;
  return k;
#endif
}

// The eight bytes at `at` as a word, the first the lowest.
uint64_t LittleWord(const uint8_t* at) {
  uint64_t word;
  std::memcpy(&word, at, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}
void PutLittleWord(uint8_t* at, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(at, &word, 8);
}

// The `n` words sorted, the first `sorted` of them in order already and
// smaller than every later one of their high half: each later one moved
// up past the larger ones before it where they are few (most groups
// refined hold a handful), else the later ones sorted and the first put
// in among them. Words all unlike have one order, whichever way they are
// sorted.
void SortWords(uint64_t* words, size_t n, size_t sorted) {
  if (n > 16) {
    uint64_t* const rest = words + sorted;
    std::sort(rest, words + n);
    const uint64_t high = words[0] & ~uint64_t(0xFFFFFFFF);
    const size_t below = size_t(std::lower_bound(rest, words + n, high) - rest);
    if (below == 0) return;
    // The first ones move up past those below their high half.
    std::rotate(words, rest, rest + below);
    return;
  }
  for (size_t i = sorted; i < n; ++i) {
    const uint64_t word = words[i];
    size_t k = i;
    for (; k > 0 && words[k - 1] > word; --k) words[k] = words[k - 1];
    words[k] = word;
  }
}

// The bits that hold numbers up to `v` (at least one).
int BitsFor(uint64_t v) {
  int bits = 1;
  while (bits < 64 && (v >> bits) != 0) ++bits;
  return bits;
}

// Sorts the `count` words by their bits from..to (above them all words
// are zero), a digit at a time from the lowest, between `words` and
// `spare` (as long): `words` points to the sorted ones after. A digit all
// words share is passed over.
void RadixSort(uint64_t*& words, uint64_t*& spare, size_t count, int from, int to) {
  const int span = to - from;
  if (span <= 0 || count < 2) return;
  const int passes = (span + 11) / 12, width = (span + passes - 1) / passes;
  std::vector<uint32_t> counts(size_t(1) << width);
  const uint64_t mask = (uint64_t(1) << width) - 1;
  for (int shift = from; shift < to; shift += width) {
    std::fill(counts.begin(), counts.end(), 0);
    for (size_t k = 0; k < count; ++k) ++counts[size_t((words[k] >> shift) & mask)];
    if (counts[size_t((words[0] >> shift) & mask)] == count) continue;
    uint32_t sum = 0;
    for (uint32_t& c : counts) {
      const uint32_t here = c;
      c = sum;
      sum += here;
    }
    for (size_t k = 0; k < count; ++k) spare[counts[size_t((words[k] >> shift) & mask)]++] = words[k];
    std::swap(words, spare);
  }
}

// The `n` positions of `seq` (`distinct` operation numbers, then
// `glyphs` glyph ends) sorted into `order` by the runs that start at
// them, as the caller tells, `uses` holding how many positions hold each
// operation number; how many stay, those whose first operation is held by
// two positions or more. Kept out of the caller, so that its loops get the
// registers they need.
[[gnu::noinline]] size_t SortRuns(const uint32_t* seq, const uint32_t* uses, size_t n, uint32_t distinct, size_t glyphs,
                                  uint32_t* order) {
  size_t m = 0;
  const std::unique_ptr<uint32_t[]> groupData = Uninitialized<uint32_t>(n);
  uint32_t* const group = groupData.get();
  // A pass's ranges of three positions or more, none overlapping, by
  // their first and their end from the back of a list (n / 3 of them at
  // most). Two positions that alone start with some run (twins) are not
  // sorted further: every other position parts from that run within it,
  // so it shares as much with either twin, and the lengths neighbours
  // share are the same whichever twin comes first. Their group stays one:
  // two positions that read it at the same distance are twins in turn.
  const size_t listWords = 2 * (n / 3) + 2;
  const std::unique_ptr<uint32_t[]> rangeData = Uninitialized<uint32_t>(2 * listWords);
  uint32_t* list = rangeData.get();
  uint32_t* spareList = list + listWords;
  uint32_t* widest = list + listWords;  // the ranges are widest ... the list's end
  auto putRange = [&](uint32_t*& ranges, uint32_t begin, uint32_t end) {
    if (end - begin > 2) {
      ranges -= 2;
      ranges[0] = begin;
      ranges[1] = end;
    }
  };
  // Where the positions of each number start in the order: a glyph's end,
  // held once, after every operation and the glyph ends before it.
  const size_t numbers = size_t(distinct) + glyphs + 1;
  const std::unique_ptr<uint32_t[]> countData = Uninitialized<uint32_t>(numbers),
                                    cursorData = Uninitialized<uint32_t>(numbers);
  uint32_t* const counts = countData.get();
  counts[0] = 0;
  for (uint32_t v = 0; v < distinct; ++v) counts[v + 1] = counts[v] + uses[v];
  for (size_t k = size_t(distinct) + 1; k < numbers; ++k) counts[k] = counts[k - 1] + 1;
  // The positions sorted by their first two operations at once: by the
  // second, then by the first keeping that order, so that those of one
  // first operation and one second ascend. Sorted by the operation after
  // them, the positions before number v start where number v's own
  // positions start, less one where v is above the number at position 0
  // (which follows no position); the last position, before the number
  // past the end (above all), goes last. The group array, not set yet,
  // holds them in between.
  uint32_t* const cursor = cursorData.get();  // where the next position of each number goes
  const uint32_t firstNumber = seq[0];
  std::copy(counts, counts + firstNumber + 1, cursor);
  for (size_t v = size_t(firstNumber) + 1; v < numbers; ++v) cursor[v] = counts[v] - 1;
  uint32_t* const byNext = group;
  // Two positions a step, each placed before the next is read (the two
  // may share a number).
  size_t p = 0;
  for (; p + 2 <= n; p += 2) {
    byNext[cursor[seq[p + 1]]++] = uint32_t(p);
    byNext[cursor[seq[p + 2]]++] = uint32_t(p + 1);
  }
  if (p < n) byNext[cursor[seq[p + 1]]++] = uint32_t(p);
  std::copy(counts, counts + numbers, cursor);
  size_t k = 0;
  for (; k + 2 <= n; k += 2) {
    const uint32_t a = byNext[k], b = byNext[k + 1];
    order[cursor[seq[a]]++] = a;
    order[cursor[seq[b]]++] = b;
  }
  if (k < n) order[cursor[seq[byNext[k]]]++] = byNext[k];
  // Their groups, numbered by their starts, and the ranges of those held
  // by two positions or more: neighbours of one group start with the same
  // two numbers, read as one word. A glyph's end is alone.
  {
    uint64_t groupKey;
    std::memcpy(&groupKey, seq + order[0], 8);
    uint32_t start = 0;
    for (size_t k = 0; k < n; ++k) {
      const uint32_t p = order[k];
      uint64_t key;
      std::memcpy(&key, seq + p, 8);
      if (key != groupKey) {
        putRange(widest, start, uint32_t(k));
        start = uint32_t(k);
        groupKey = key;
      }
      group[p] = start;
    }
    putRange(widest, start, uint32_t(n));
  }
  const std::unique_ptr<uint64_t[]> itemData = Uninitialized<uint64_t>(n);
  uint64_t* const items = itemData.get();
  for (size_t half = 2; half < size_t(kMaxRun) && widest != list + listWords; half *= 2) {
    uint32_t* ranges = spareList + listWords;
    // Positions that agree on `half` operations are none of them a
    // glyph's end, so the position `half` on lies within the glyphs.
    for (const uint32_t *from = widest, *const to = list + listWords; from != to; from += 2) {
      const uint32_t rBegin = from[0], rEnd = from[1];
      const uint32_t size = rEnd - rBegin;
      uint32_t* const at = order + rBegin;
      // The positions up to the first whose group read is not the first
      // one's.
      const uint32_t one = group[at[0] + half];
      uint32_t same = 1;
      while (same < size && group[at[same] + half] == one) ++same;
      // Positions that agree on twice `half` operations stay one group,
      // in the order they have: the next pass sorts them (after the
      // last, they agree on all kMaxRun).
      if (same == size) {
        putRange(ranges, rBegin, rEnd);
        continue;
      }
      // A range's positions ascend, as every pass leaves them: the first
      // `same` come before every other of their group, in order.
      for (uint32_t k = 0; k < same; ++k) items[k] = uint64_t(one) << 32 | at[k];
      for (uint32_t k = same; k < size; ++k) {
        const uint32_t p = at[k];
        items[k] = uint64_t(group[p + half]) << 32 | p;
      }
      SortWords(items, size, same);
      // The new groups, numbered by their starts: the range's own groups
      // were read into the items.
      uint32_t runStart = rBegin, runKey = uint32_t(items[0] >> 32);
      for (uint32_t k = 0; k < size; ++k) {
        const uint64_t item = items[k];
        if (uint32_t(item >> 32) != runKey) {
          putRange(ranges, runStart, rBegin + k);
          runStart = rBegin + k;
          runKey = uint32_t(item >> 32);
        }
        at[k] = uint32_t(item);
        group[uint32_t(item)] = runStart;
      }
      putRange(ranges, runStart, rEnd);
    }
    std::swap(list, spareList);
    widest = ranges;
  }
  // Glyph ends go, and so do operations met once: neighbours either
  // side of one start with other operations than each other, so that
  // they share nothing with or without it between them. What stays are
  // the groups of the first operation held by two positions or more,
  // in their order.
  for (uint32_t v = 0; v < distinct; ++v) {
    const uint32_t from = counts[v], to = counts[v + 1];
    if (to - from > 1)
      for (uint32_t k = from; k < to; ++k) order[m++] = order[k];
  }
  return m;
}

// A run of `length` operations at the neighbours first..last of the
// order, and the bytes it saves.
struct Candidate {
  int64_t saving;
  uint32_t first, last;
  int length;
};

// The runs of the order's `m` positions that save bytes, each a range of
// neighbours sharing at least its length, found with a stack over the
// shared lengths. They come by where their ranges end, and the ranges of
// one length do not overlap, so that those of one length come in the
// order of their first; how many, written to `candidates` (room for `m`:
// one a position at most). Kept out of the caller, so that its loop gets
// the registers it needs: it calls nothing, so none live across a call.
[[gnu::noinline]] size_t FindCandidates(const uint32_t* seq, const uint32_t* byteStart, const uint32_t* order, size_t m,
                                        Candidate* candidates) {
  Candidate* next = candidates;
  auto consider = [&](uint32_t first, uint32_t last, int length) {
    if (length < 1 || last <= first) return;
    const uint32_t at = order[first];
    const int64_t body = int64_t(byteStart[at + size_t(length)] - byteStart[at]);
    const int64_t count = int64_t(last - first + 1);
    const int64_t saving = count * (body - kCallCost) - (body + kSubrCost);
    if (saving > 0) *next++ = {saving, first, last, length};
  };
  struct Open {
    int length;
    uint32_t first;
  };
  // The lengths on the stack rise from the bottom, kMaxRun at most; the
  // bottom is a length 0 that stays.
  std::array<Open, kMaxRun + 1> stack;
  stack[0] = {0, 0};
  size_t top = 0;
  for (size_t i = 1; i < m; ++i) {
    // How many operations the position shares with the one before.
    const int here = SharedLength(seq + order[i - 1], seq + order[i]);
    uint32_t first = uint32_t(i - 1);
    while (stack[top].length > here) {
      consider(stack[top].first, uint32_t(i - 1), stack[top].length);
      first = stack[top].first;
      --top;
    }
    if (stack[top].length < here) stack[++top] = {here, first};
  }
  // Past the last position, every run still open ends.
  for (; top > 0; --top) consider(stack[top].first, uint32_t(m - 1), stack[top].length);
  return size_t(next - candidates);
}

// A subroutine: a run of `length` operations from `at` (one of its
// places), called from `uses` places.
struct Subr {
  uint32_t at;
  int length;
  int uses;
};
constexpr uint8_t kCall = 2;

// The fewest places a run of `bytes` must be called from to save
// anything (the candidates' runs are longer than a call): two where a
// run is longer than two calls and a subroutine's own bytes, more only
// for shorter runs, read from a table.
constexpr uint32_t kTwoFrom = 2 * kCallCost + kSubrCost + 1;
constexpr std::array<uint8_t, kTwoFrom> kFewest = [] {
  std::array<uint8_t, kTwoFrom> fewest{};
  for (uint32_t bytes = kCallCost + 1; bytes < kTwoFrom; ++bytes)
    fewest[bytes] = uint8_t(std::max<uint32_t>(2, (bytes + kSubrCost) / (bytes - kCallCost) + 1));
  return fewest;
}();

// A run that may still be taken: its rank, its places not taken yet and
// how many it must be called from.
struct OpenRun {
  const uint32_t* rank;
  size_t open;
  uint32_t need;
};

// The first of the ranks rank ... last whose run still has enough places
// free, those places written to `places` (`last` as its rank where none
// has). `held` has a bit set by position where a run taken holds it; a
// run's bits (kMaxRun at most) lie within the word read from the byte of
// its first, its lowest bits the first positions. Most runs have too few
// places free, so this loop is most of the selection's cost: kept apart
// from the rest, it calls nothing and keeps all it needs in registers.
[[gnu::noinline]] OpenRun NextOpenRun(const uint32_t* rank, const uint32_t* const last, const Candidate* candidates,
                                      const uint32_t* order, const uint32_t* byteStart, const uint8_t* held,
                                      uint32_t* places) {
  for (; rank != last; ++rank) {
    const Candidate& c = candidates[*rank];
    // The places still free bound what the run can save: they are counted
    // only while enough may still be.
    const uint32_t bytes = byteStart[order[c.first] + uint32_t(c.length)] - byteStart[order[c.first]];
    const uint32_t need = bytes >= kTwoFrom ? 2u : uint32_t(kFewest[bytes]);
    const uint32_t count = c.last - c.first + 1;
    if (count < need) continue;
    size_t open = 0;  // the places that may still be taken
    // The places that may be found held before too few are left, signed
    // so that the walk ends where it goes below zero.
    int32_t spare = int32_t(count - need);
    const uint64_t runBits = (uint64_t(1) << c.length) - 1;
    // Its bounds taken first: the candidate's fields would otherwise be
    // read again after each place written.
    for (const uint32_t *from = order + c.first, *const to = order + c.last + 1; from != to; ++from) {
      const uint32_t p = *from;
      places[open] = p;
      if (((LittleWord(held + p / 8) >> (p % 8)) & runBits) == 0) {
        ++open;
      } else if (--spare < 0) {
        break;
      }
    }
    if (open >= need) return {rank, open, need};
  }
  return {last, 0, 0};
}

// The runs taken from the candidates, in the `ranks` of `byRank` (most
// saving first), each where no run taken already lies (a subroutine
// calls no other): `taken` set to kCall at each place taken from,
// `callAt` there to the subroutine's index in `subrs`. Kept out of the
// caller, so that its loops get the registers they need.
[[gnu::noinline]] void TakeRuns(const Candidate* candidates, const uint32_t* byRank, size_t ranks,
                                const uint32_t* order, const uint32_t* byteStart, size_t m, size_t n, uint8_t* taken,
                                uint32_t* callAt, std::vector<Subr>& subrs) {
  // By position, a bit set where a run taken holds it (see NextOpenRun).
  std::vector<uint8_t> held(n / 8 + 16, 0);
  // A candidate's places not taken yet, then those of them it takes.
  const std::unique_ptr<uint32_t[]> placeData = Uninitialized<uint32_t>(m);
  uint32_t* const places = placeData.get();
  const uint32_t* const last = byRank + ranks;
  for (const uint32_t* rank = byRank;; ++rank) {
    // Runs taken are marked after the places are chosen, so a place free
    // there is free when it is chosen.
    const OpenRun run = NextOpenRun(rank, last, candidates, order, byteStart, held.data(), places);
    if (run.rank == last) break;
    rank = run.rank;
    const Candidate& c = candidates[*rank];
    const uint64_t runBits = (uint64_t(1) << c.length) - 1;
    std::sort(places, places + run.open);
    // In their order, each after the run taken before it.
    uint32_t accepted = 0, after = 0;
    for (size_t k = 0; k < run.open; ++k) {
      const uint32_t p = places[k];
      if (p < after) continue;
      places[accepted++] = p;
      after = p + uint32_t(c.length);
    }
    if (accepted < run.need) continue;
    const int32_t id = int32_t(subrs.size());
    for (uint32_t k = 0; k < accepted; ++k) {
      const uint32_t p = places[k];
      uint8_t* const word = held.data() + p / 8;
      PutLittleWord(word, LittleWord(word) | runBits << (p % 8));
      taken[p] = kCall;
      callAt[p] = uint32_t(id);
    }
    subrs.push_back({places[0], c.length, int(accepted)});
    if (subrs.size() >= 65000) break;
  }
}

struct Table {
  uint32_t topStart = 0, stringStart = 0, gsubrStart = 0, restStart = 0;
  std::vector<DictEntry> top;
  vx::CFF_INDEX charStrings;
  uint32_t charStringsStart = 0, charStringsEnd = 0;
};

// The parts of the table this rewrites; false for a table it leaves alone.
bool ReadTable(const std::vector<uint8_t>& cff, Table& out) {
  const uint8_t* t = cff.data();
  const uint32_t size = uint32_t(cff.size());
  vx::cff::HEAD head;
  if (!vx::cff::ReadHead(cff, head) || head.gsubrs.count != 0) return false;
  out.topStart = head.topStart;
  out.stringStart = head.stringStart;
  out.gsubrStart = head.gsubrStart;
  out.restStart = head.restStart;
  out.top = std::move(head.topDict);
  int error = 0;
  int64_t charStrings = -1, privSize = -1, privStart = -1;
  for (const DictEntry& e : out.top) {
    // CID-keyed (ROS, FDArray, FDSelect), or charstrings of another type.
    if (e.op == 1230 || e.op == 1236 || e.op == 1237 || (e.op == 1206 && (e.values.size() != 1 || e.values[0] != 2)))
      return false;
    if (e.op == 17 && e.values.size() == 1) charStrings = e.values[0];
    if (e.op == 18 && e.values.size() == 2) {
      privSize = e.values[0];
      privStart = e.values[1];
    }
    // Offsets that must lie after the global subroutines to move with
    // what follows them.
    if ((e.op == 15 && e.values.size() == 1 && e.values[0] > 2 && e.values[0] < int32_t(out.restStart)) ||
        (e.op == 16 && e.values.size() == 1 && e.values[0] > 1 && e.values[0] < int32_t(out.restStart)))
      return false;
  }
  if (charStrings < int64_t(out.restStart) || privStart < int64_t(out.restStart) || privSize < 0 ||
      privStart + privSize > int64_t(size))
    return false;
  std::vector<DictEntry> priv;
  if (!vx::cff::ReadDict(t + privStart, size_t(privSize), priv)) return false;
  for (const DictEntry& e : priv)
    if (e.op == 19) return false;  // local subroutines already
  uint32_t at = uint32_t(charStrings);
  out.charStringsStart = at;
  if (!out.charStrings.Read(t, size, at, error) || out.charStrings.count == 0) return false;
  out.charStringsEnd = at;
  // The Private DICT must not lie within the charstrings.
  if (privStart < int64_t(out.charStringsEnd) && privStart + privSize > int64_t(out.charStringsStart)) return false;
  return true;
}

}  // namespace

std::vector<uint8_t> SubroutinizedCff(const std::vector<uint8_t>& cff) {
  Table table;
  if (!ReadTable(cff, table)) return {};
  const uint8_t* t = cff.data();
  const int glyphs = table.charStrings.count;

  // Every operation of every glyph as a number (equal bytes, equal
  // number), in one sequence where each glyph ends with a number of its
  // own, so that no shared run crosses from one glyph into the next.
  std::vector<uint32_t> glyphFirst(size_t(glyphs) + 1);
  std::vector<char> endsWithEndchar(size_t(glyphs), 0);
  const uint32_t total = table.charStrings.offsets[size_t(glyphs)] - table.charStrings.offsets[0];
  // At most an operation a byte, and room past the last glyph's end for
  // runs compared a block at a time: reserved, not touched.
  const size_t room = total + size_t(glyphs) + kMaxRun;
  const std::unique_ptr<uint32_t[]> seqData = Uninitialized<uint32_t>(room),
                                    byteStartData = Uninitialized<uint32_t>(room);
  uint32_t* const seq = seqData.get();              // operation numbers, then glyph ends
  uint32_t* const byteStart = byteStartData.get();  // by position: the operation's offset in the table
  size_t n = 0;
  uint32_t distinct = 0;             // how many numbers
  std::unique_ptr<uint32_t[]> uses;  // by operation number, how many positions hold it
  if (!SplitCharStrings(t, cff.size(), table.charStrings, seq, byteStart, glyphFirst, endsWithEndchar, n, distinct,
                        uses))
    return {};
  glyphFirst[size_t(glyphs)] = uint32_t(n);
  // Glyph g's end is number distinct + g, above every operation's.
  for (int g = 0; g < glyphs; ++g) seq[glyphFirst[size_t(g) + 1] - 1] = distinct + uint32_t(g);
  for (size_t k = n; k < n + kMaxRun; ++k) seq[k] = distinct + uint32_t(glyphs);

  // The runs that start at each position, sorted, and how many operations
  // neighbours share (at most kMaxRun): every run that occurs more than
  // once is the common start of a range of neighbours. The positions are
  // sorted by their first two operations, then each group of positions
  // that still agree is sorted again by the group of the position `half`
  // operations on (half 2, 4 ... kMaxRun / 2), a group known by where
  // it starts in the order: positions already alone are not touched again,
  // so runs shared by many glyphs cost no more to sort than others. A
  // glyph's end is unlike anything else, so a run that reaches it is
  // ranked alone. Groups refined within a pass may be read by the same
  // pass, which only orders positions by more than the runs compared.
  // Each glyph's end has a number of its own, so two positions agree only
  // on operations, and stop at the first glyph end either meets.
  // Positions that agree on all kMaxRun operations may stand in any order
  // among themselves: every range of neighbours below holds all of them
  // or none, and a candidate's places are sorted before they are taken.
  // So may twins, two positions that alone start with some run (see
  // SortRuns).
  const std::unique_ptr<uint32_t[]> orderData = Uninitialized<uint32_t>(n);
  uint32_t* const order = orderData.get();
  const size_t m = SortRuns(seq, uses.get(), n, distinct, size_t(glyphs), order);
  uses.reset();

  // The pages past those written are not touched.
  const std::unique_ptr<Candidate[]> candidateData = Uninitialized<Candidate>(m);
  const Candidate* const candidates = candidateData.get();
  const size_t found = FindCandidates(seq, byteStart, order, m, candidateData.get());
  auto runBytes = [&](uint32_t at, int length) { return int64_t(byteStart[at + size_t(length)] - byteStart[at]); };
  // Most saving first, then the longest, then the first in the order (a
  // run and its start tell a candidate, so no two are equal). Where the
  // two and the candidate's number fit one word, the words are sorted a
  // digit at a time, least significant first: a sort that keeps the
  // order of equal keys, and the candidates of one length come in the
  // order of their first.
  int64_t most = 0;
  for (size_t k = 0; k < found; ++k) most = std::max(most, candidates[k].saving);
  const int savingBits = BitsFor(uint64_t(most)), indexBits = BitsFor(found);
  constexpr int kLengthBits = 5;  // kMaxRun - length, 0 ... kMaxRun - 1
  const int keyBits = savingBits + kLengthBits;
  std::vector<uint32_t> byRank(found);
  if (keyBits + indexBits <= 64) {
    const std::unique_ptr<uint64_t[]> wordData = Uninitialized<uint64_t>(2 * found);
    uint64_t *words = wordData.get(), *spare = words + found;
    for (size_t k = 0; k < found; ++k) {
      const Candidate& c = candidates[k];
      const uint64_t key = uint64_t(most - c.saving) << kLengthBits | uint64_t(kMaxRun - c.length);
      words[k] = key << indexBits | k;
    }
    RadixSort(words, spare, found, indexBits, indexBits + keyBits);
    const uint64_t indexMask = (uint64_t(1) << indexBits) - 1;
    for (size_t k = 0; k < found; ++k) byRank[k] = uint32_t(words[k] & indexMask);
  } else {
    for (size_t k = 0; k < byRank.size(); ++k) byRank[k] = uint32_t(k);
    std::sort(byRank.begin(), byRank.end(), [&](uint32_t x, uint32_t y) {
      const Candidate &a = candidates[x], &b = candidates[y];
      if (a.saving != b.saving) return a.saving > b.saving;
      if (a.length != b.length) return a.length > b.length;
      return a.first < b.first;
    });
  }

  // The runs taken, most saving first, each where no run taken already
  // lies: a subroutine calls no other.
  // By position: 2 where a run taken starts, 0 elsewhere (and eight
  // bytes past the last, read as a word); and the subroutine called from
  // a start, set there only.
  std::vector<uint8_t> taken(n + 8, 0);
  const std::unique_ptr<uint32_t[]> callData = Uninitialized<uint32_t>(n);
  uint32_t* const callAt = callData.get();
  std::vector<Subr> subrs;
  TakeRuns(candidates, byRank.data(), byRank.size(), order, byteStart, m, n, taken.data(), callAt, subrs);
  if (subrs.empty()) return {};

  // The most used subroutines get the numbers written in fewest bytes.
  // Fewer uses after more, and in the order taken where the uses are
  // equal: each subroutine's number below its uses, sorted a digit at a
  // time (65000 subroutines at most, each used n times at most).
  std::vector<int32_t> rank(subrs.size()), byUse(subrs.size());
  {
    int usesMost = 0;
    for (const Subr& s : subrs) usesMost = std::max(usesMost, s.uses);
    const int idBits = BitsFor(subrs.size());
    const std::unique_ptr<uint64_t[]> wordData = Uninitialized<uint64_t>(2 * subrs.size());
    uint64_t *words = wordData.get(), *spare = words + subrs.size();
    for (size_t i = 0; i < subrs.size(); ++i) words[i] = uint64_t(usesMost - subrs[i].uses) << idBits | i;
    RadixSort(words, spare, subrs.size(), idBits, idBits + BitsFor(uint64_t(usesMost)));
    const uint64_t idMask = (uint64_t(1) << idBits) - 1;
    for (size_t r = 0; r < byUse.size(); ++r) byUse[r] = int32_t(words[r] & idMask);
  }
  for (size_t r = 0; r < byUse.size(); ++r) rank[size_t(byUse[r])] = int32_t(r);
  const int count = int(subrs.size());
  const int bias = count < 1240 ? 107 : count < 33900 ? 1131 : 32768;

  // The new INDEXes' sizes, known before they are written: a subroutine's
  // body is its run and a return (none where the run ends the glyph with
  // its endchar); a call takes the place of the run in each glyph that
  // has it.
  auto endsGlyph = [&](const Subr& s) {
    const uint32_t after = seq[s.at + size_t(s.length)];
    return after >= distinct && endsWithEndchar[after - distinct];
  };
  size_t bodyBytes = 0, charStringBytes = total;
  for (size_t i = 0; i < subrs.size(); ++i) {
    const Subr& s = subrs[i];
    const size_t run = size_t(runBytes(s.at, s.length));
    bodyBytes += run + !endsGlyph(s);
    charStringBytes -= size_t(s.uses) * (run - NumberBytes(rank[i] - bias) - 1);
  }

  // The table again: the Top DICT with its offsets in five bytes (its
  // length no longer depends on them), the new global subroutines, and the
  // data after them as it was but for the new charstrings.
  const int64_t oldGsubr = int64_t(table.restStart - table.gsubrStart);
  const int64_t oldCharStrings = int64_t(table.charStringsEnd - table.charStringsStart);
  auto build = [&](int64_t before, int64_t after) {
    std::vector<uint8_t> dict;
    for (const DictEntry& e : table.top) {
      const bool offsets = e.op == 17 || e.op == 18 || (e.op == 15 && e.values.size() == 1 && e.values[0] > 2) ||
                           (e.op == 16 && e.values.size() == 1 && e.values[0] > 1);
      if (!offsets) {
        dict.insert(dict.end(), e.operands.begin(), e.operands.end());
      } else {
        for (size_t k = 0; k < e.values.size(); ++k) {
          int64_t v = e.values[k];
          if (e.op != 18 || k == 1) v += v < int64_t(table.charStringsEnd) ? before : after;
          vx::cff::PutOffset(dict, uint32_t(v));
        }
      }
      vx::cff::PutOperator(dict, e.op);
    }
    return dict;
  };
  const size_t dictLength = build(0, 0).size();
  const int64_t oldTop = int64_t(table.stringStart - table.topStart);
  const int64_t newTop = int64_t(vx::cff::MakeIndex({std::string(dictLength, '\0')}).size());
  const int64_t before = (newTop - oldTop) + (int64_t(IndexSize(subrs.size(), bodyBytes)) - oldGsubr);
  const int64_t after = before + int64_t(IndexSize(size_t(glyphs), charStringBytes)) - oldCharStrings;
  if (after >= 0) return {};  // no smaller
  const std::vector<uint8_t> dict = build(before, after);
  const std::vector<uint8_t> topIndex = vx::cff::MakeIndex({std::string(dict.begin(), dict.end())});

  // Written straight into the new table, made at its size.
  std::vector<uint8_t> out(size_t(int64_t(cff.size()) + after));
  uint8_t* w = out.data();
  w = CopyBytes(w, t, table.topStart);
  w = CopyBytes(w, topIndex.data(), topIndex.size());
  w = CopyBytes(w, t + table.stringStart, table.gsubrStart - table.stringStart);
  {
    IndexOffsets offsets(w, subrs.size(), bodyBytes);
    for (const int32_t i : byUse) {
      const Subr& s = subrs[size_t(i)];
      w = CopyBytes(w, t + byteStart[s.at], size_t(runBytes(s.at, s.length)));
      if (!endsGlyph(s)) *w++ = 11;  // return
      offsets.End(w);
    }
  }
  w = CopyBytes(w, t + table.restStart, table.charStringsStart - table.restStart);
  {
    IndexOffsets offsets(w, size_t(glyphs), charStringBytes);
    for (int g = 0; g < glyphs; ++g) {
      for (uint32_t p = glyphFirst[size_t(g)]; p + 1 < glyphFirst[size_t(g) + 1];) {
        if (taken[p] == kCall) {
          const Subr& s = subrs[callAt[p]];
          w = PutNumber(w, rank[callAt[p]] - bias);
          *w++ = 29;  // callgsubr
          p += uint32_t(s.length);
        } else {
          // The operations up to the next call, whose bytes follow each
          // other: the calls are the bytes not zero, looked for a word at a
          // time.
          const uint32_t end = glyphFirst[size_t(g) + 1] - 1;
          uint32_t q = p + 1;
          for (uint64_t word; q < end; q += 8) {
            if ((word = LittleWord(taken.data() + q)) != 0) {
              q = std::min(end, q + uint32_t(std::countr_zero(word) / 8));
              break;
            }
          }
          q = std::min(q, end);
          w = CopyBytes(w, t + byteStart[p], size_t(runBytes(p, int(q - p))));
          p = q;
        }
      }
      offsets.End(w);
    }
  }
  w = CopyBytes(w, t + table.charStringsEnd, cff.size() - table.charStringsEnd);
  if (w != out.data() + out.size()) return {};  // never: the sizes above are the ones written
  return out;
}

bool SubroutinizeCff(std::vector<uint8_t>& cff) {
  std::vector<uint8_t> out = SubroutinizedCff(cff);
  if (out.empty()) return false;
  cff = std::move(out);
  return true;
}
