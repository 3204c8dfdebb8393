#include "model/encoding/name_table.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/name_index.h"
#include "base/text_utils.h"
#include "model/encoding/data_files.h"
#include "model/encoding/text_file.h"
#include "platform/file_access.h"

namespace {

const char kNameTableHeader[] = "%%VELTRAX NAMETABLE";

}  // namespace

NAMETABLE* NAMETABLE::global = nullptr;

void NAMERECORD::Init(const char* text, uint32_t v) {
  name = StrDupTrimmed(text);
  value = v;
  flags = 0;
}

NAMETABLE::~NAMETABLE() { Clear(); }

bool NAMETABLE::OwnsName(const char* name) const {
  const std::less<const char*> before;
  return before(name, text_.data()) || !before(name, text_.data() + text_.size());
}

void NAMETABLE::Clear() {
  for (int i = 0; i < records.count; ++i) {
    char*& name = records.data[i].name;
    if (name && OwnsName(name)) StrFree(&name);
    name = nullptr;
  }
  records.count = 0;
  indexed_ = 0;
  byHash_.clear();
  byName_.clear();
  byValue_.clear();
  std::string().swap(text_);
}

namespace {

// A name's hash from its first sixteen bytes as two prefixes (`second`
// that of the bytes past the first eight, 0 for a shorter name): the two
// mixed (MurmurHash3's finalizer, which spreads the bytes of a short name,
// all in the high end, over the low bits), then FNV-1a over the bytes past
// the first sixteen.
uint32_t NameHash(uint64_t prefix, uint64_t second, const char* name) {
  uint64_t x = prefix + second * 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 33)) * 0xFF51AFD7ED558CCDull;
  x = (x ^ (x >> 33)) * 0xC4CEB9FE1A85EC53ull;
  uint32_t h = uint32_t(x ^ (x >> 33));
  if (second & 0xFF)
    for (const char* p = name + 16; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return h;
}

// NamePrefix(name) and, for a name of eight bytes or more, NamePrefix(name
// + 8) as `*second` (else 0), from the name's length: in whole loads that
// stay inside the name (overlapping ones for a part shorter than eight).
uint64_t NamePrefixes(const char* name, uint64_t* second) {
  const size_t len = std::strlen(name);
  auto load64 = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return std::endian::native == std::endian::little ? __builtin_bswap64(w) : w;
  };
  *second = 0;
  if (len >= 8) {
    if (len >= 16)
      *second = load64(name + 8);
    else if (len > 8)
      *second = load64(name + len - 8) << (8 * (16 - len));
    return load64(name);
  }
  if (len >= 4) {
    auto load32 = [](const char* p) {
      uint32_t w;
      std::memcpy(&w, p, sizeof w);
      return uint64_t(std::endian::native == std::endian::little ? __builtin_bswap32(w) : w);
    };
    return load32(name) << 32 | load32(name + len - 4) << (64 - 8 * len);
  }
  uint64_t prefix = 0;
  for (size_t i = 0; i < len; ++i) prefix |= uint64_t(static_cast<unsigned char>(name[i])) << (56 - 8 * i);
  return prefix;
}

// The prefix of a name and its hash.
uint64_t NamePrefixAndHash(const char* name, uint32_t* hash) {
  uint64_t second = 0;
  const uint64_t prefix = NamePrefixes(name, &second);
  *hash = NameHash(prefix, second, name);
  return prefix;
}

// NamePrefix of a name whose first eight bytes can be read, in one load.
uint64_t ReadablePrefix(const char* name) {
  if constexpr (std::endian::native != std::endian::little) return NamePrefix(name);
  uint64_t w;
  std::memcpy(&w, name, sizeof w);
  // The bytes before the first zero one (none past the name counts).
  if (const uint64_t zero = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull)
    w &= (zero & -zero) - 1;  // the first zero byte's high bit and above cleared
  return __builtin_bswap64(w);
}

}  // namespace

void NAMETABLE::BuildIndexes() {
  const size_t n = static_cast<size_t>(records.count);
  // Records by value, plain names before alternative ones; the file order
  // stays among equals (the record's place is the last key).
  auto order = [](const NAMERECORD& r) { return uint64_t(r.value) << 1 | (r.flags & 1); };
  auto before = [&](const NAMERECORD& a, const NAMERECORD& b) { return order(a) < order(b); };
  NAMERECORD* const first = records.data;
  NAMERECORD* const last = first + n;
  // The shipped file is two ordered runs (its alternative names last):
  // merged, as the stable order of the whole would give.
  // The end of the ordered run from `from`, each key worked out once.
  auto runEnd = [&](NAMERECORD* from) {
    if (from == last) return last;
    uint64_t key = order(*from);
    for (NAMERECORD* r = from + 1; r != last; ++r) {
      const uint64_t next = order(*r);
      if (next < key) return r;
      key = next;
    }
    return last;
  };
  NAMERECORD* const second = runEnd(first);
  if (second != last && runEnd(second) == last) {
    std::inplace_merge(first, second, last, before);
  } else if (second != last) {
    std::vector<std::pair<uint64_t, uint32_t>> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = {order(records.data[i]), uint32_t(i)};
    std::sort(keys.begin(), keys.end());
    std::vector<NAMERECORD> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = records.data[keys[i].second];
    std::copy(sorted.begin(), sorted.end(), records.data);
  }

  indexed_ = records.count;
  byHash_.clear();
  byName_.clear();
  size_t slots = 16;
  while (slots < n + n / 2) slots *= 2;
  byHash_.assign(slots, NAMEKEY{0, -1});
  bool repeated = false;
  const std::less<const char*> below;
  const char* const text = text_.data();
  const size_t readable = text_.size() + 1;
  for (size_t i = 0; i < n && !repeated; ++i) {
    const char* name = records.data[i].name;
    // The names of the file read can be read eight bytes at a time (its
    // terminator counted); others byte by byte.
    const bool inText = !below(name, text) && below(name, text + readable) && size_t(name - text) + 8 <= readable;
    const uint64_t prefix = inText ? ReadablePrefix(name) : NamePrefix(name);
    uint64_t second = 0;
    if (prefix & 0xFF)
      second = inText && size_t(name - text) + 16 <= readable ? ReadablePrefix(name + 8) : NamePrefix(name + 8);
    const uint32_t hash = NameHash(prefix, second, name);
    for (size_t at = hash & (slots - 1);; at = (at + 1) & (slots - 1)) {
      NAMEKEY& slot = byHash_[at];
      if (slot.record < 0) {
        slot = {prefix, int32_t(i)};
        break;
      }
      if (CompareNames(slot.prefix, records.data[slot.record].name, prefix, name) == 0) {
        repeated = true;
        break;
      }
    }
  }
  if (repeated) {
    std::vector<NAMEKEY>().swap(byHash_);
    byName_.resize(n);
    for (size_t i = 0; i < n; ++i) byName_[i] = {NamePrefix(records.data[i].name), int32_t(i)};
    std::sort(byName_.begin(), byName_.end(), [this](const NAMEKEY& a, const NAMEKEY& b) {
      const int c = CompareNames(a.prefix, records.data[a.record].name, b.prefix, records.data[b.record].name);
      return c != 0 ? c < 0 : a.record < b.record;
    });
  }

  // The first plain record of each value; plain records come first among
  // those of a value.
  byValue_.clear();
  for (size_t i = 0; i < n; ++i) {
    const NAMERECORD& r = records.data[i];
    if (r.flags & 1) continue;
    if (byValue_.empty() || byValue_.back().value != r.value) byValue_.push_back({r.value, int32_t(i)});
  }
}

namespace {

// isspace of the "C" locale, which the names files are written in.
constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Per byte: its value as a hexadecimal digit (0x10 for none), and whether
// it ends a name (the terminator and the blanks).
struct BYTECLASSES {
  uint8_t hex[256];
  bool endsName[256];
  constexpr BYTECLASSES() : hex(), endsName() {
    for (int c = 0; c < 256; ++c) {
      hex[c] = c >= '0' && c <= '9'   ? uint8_t(c - '0')
               : c >= 'a' && c <= 'f' ? uint8_t(c - 'a' + 10)
               : c >= 'A' && c <= 'F' ? uint8_t(c - 'A' + 10)
                                      : 0x10;
      endsName[c] = c == 0 || IsBlank(char(c));
    }
  }
};
constexpr BYTECLASSES kBytes;

// The number of LF bytes of the text.
size_t CountLineFeeds(const char* text, size_t size) {
  size_t count = 0, i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, each lane counting its matches (up to 255)
  // before the lanes are added up.
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= size) {
    __m128i lanes = _mm_setzero_si128();
    for (int k = 0; k < 255 && i + 16 <= size; ++k, i += 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)), lf));
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < size; ++i) count += text[i] == '\n';
  return count;
}

// The value of a line in C's notation (0x hexadecimal, 0 octal) as strtol
// reads it, with the usual "0x" and up to eight digits read directly.
bool ParseValue(const char* line, long* value, const char** end) {
  if (line[0] == '0' && (line[1] | 0x20) == 'x') {
    uint32_t v = 0;
    int digits = 0;
    const char* p = line + 2;
    for (uint32_t d; digits < 8 && (d = kBytes.hex[static_cast<unsigned char>(*p)]) < 0x10; ++p, ++digits)
      v = v * 16 + d;
    if (digits > 0 && (*p == ' ' || *p == '\t')) {
      *value = long(v);
      *end = p;
      return true;
    }
  }
  char* stop = nullptr;
  *value = std::strtol(line, &stop, 0);
  *end = stop;
  return stop != line;
}

// One line of the file as the program's line reader gives it: up to the
// next CR or LF (a run of the other one after it belongs to the same line
// end), or at most kNameLineMax bytes, the rest making the next line.
constexpr size_t kNameLineMax = 2047;
struct LINE {
  char* start;
  size_t length;
  bool cut;  // ended by the length limit: the byte after it begins the next line
};

// `anyCR`: whether the text holds a CR at all (most files end their lines
// with LF alone, and then no line is searched for one).
bool NextLine(std::string& text, size_t& pos, LINE* line, bool anyCR) {
  const size_t size = text.size();
  if (pos >= size) return false;
  char* data = &text[0];
  line->start = data + pos;
  const size_t limit = std::min(size, pos + kNameLineMax);
  size_t end = limit;
  for (const char stop : {'\n', '\r'}) {
    if (stop == '\r' && !anyCR) break;
    if (const void* at = std::memchr(data + pos, stop, end - pos)) end = size_t(static_cast<const char*>(at) - data);
  }
  line->length = end - pos;
  line->cut = end == limit && end < size && data[end] != '\r' && data[end] != '\n';
  pos = end;
  if (!line->cut && pos < size) {
    const char other = data[pos] == '\r' ? '\n' : '\r';
    ++pos;
    while (pos < size && data[pos] == other) ++pos;
  }
  return true;
}

// From `q` on, past whole blocks of bytes that cannot end a name (all
// above 0x20; the blanks and the terminator are below), sixteen or eight at
// a time: at the first byte below 0x21, or where too few are left.
char* PastNameBytes(char* q, const char* end) {
#if defined(__SSE2__)
  for (const __m128i top = _mm_set1_epi8(0x20); q + 16 <= end; q += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    if (const int low = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(b, top), b)))
      return q + std::countr_zero(unsigned(low));
  }
#endif
  for (uint64_t w; std::endian::native == std::endian::little && q + 8 <= end; q += 8) {
    std::memcpy(&w, q, sizeof w);
    if (const uint64_t low = (w - 0x2121212121212121ull) & ~w & 0x8080808080808080ull)
      return q + std::countr_zero(low) / 8;
  }
  return q;
}

// Reads the usual lines from `s` on, "0x0041 A" or "0x0041 !Alpha" ended by
// LF in a text without CR, into records from `out` up to `room`: each name
// ended in place, its record pointing at it. Returns the start of the first
// line it leaves to the line reader (or `end`).
char* ReadUsualLines(char* s, char* const end, NAMERECORD*& out, NAMERECORD* const room) {
  for (; out < room; ++out) {
    if (s[0] != '0' || (s[1] | 0x20) != 'x') break;
    char* q = s + 2;
    uint32_t v = 0;
    // Most values have four digits.
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    uint32_t d0, d1, d2, d3;
    if ((d0 = kBytes.hex[u[2]]) < 0x10 && (d1 = kBytes.hex[u[3]]) < 0x10 && (d2 = kBytes.hex[u[4]]) < 0x10 &&
        (d3 = kBytes.hex[u[5]]) < 0x10 && (u[6] == ' ' || u[6] == '\t')) {
      v = d0 << 12 | d1 << 8 | d2 << 4 | d3;
      q = s + 6;
    } else {
      for (uint32_t d; q - s < 10 && (d = kBytes.hex[static_cast<unsigned char>(*q)]) < 0x10; ++q) v = v * 16 + d;
      if (q == s + 2 || (*q != ' ' && *q != '\t')) break;
    }
    while (*q == ' ' || *q == '\t') ++q;
    const bool alternative = *q == '!';
    char* const name = q + (alternative ? 1 : 0);
    q = PastNameBytes(name, end);
    while (!kBytes.endsName[static_cast<unsigned char>(*q)]) ++q;
    if (*q != '\n' || q == name || static_cast<unsigned char>(q[-1]) < 32 || size_t(q - s) >= kNameLineMax) break;
    *q = 0;
    *out = NAMERECORD{name, v, alternative ? 1u : 0u};
    s = q + 1;
  }
  return s;
}
}  // namespace

int NAMETABLE::ParseUniName(const char* name) {
  // Both forms begin with "u": "uni" and four digits, or "u" and four to
  // eight. A name beginning with "uni" can only be of the first ("n" is no
  // digit). Each byte is read at most once, up to the first that does not
  // fit.
  if (!name || name[0] != 'u') return -1;
  uint32_t v = 0, d = 0;
  if (name[1] == 'n' && name[2] == 'i') {
    for (int i = 3; i < 7; ++i) {
      if ((d = kBytes.hex[static_cast<unsigned char>(name[i])]) >= 0x10) return -1;
      v = v * 16 + d;
    }
    return name[7] == 0 ? static_cast<int>(v) : -1;
  }
  const char* const hex = name + 1;
  size_t digits = 0;
  for (; digits < 9 && (d = kBytes.hex[static_cast<unsigned char>(hex[digits])]) < 0x10; ++digits) v = v * 16 + d;
  if (hex[digits] != 0 || digits < 4 || digits > 8) return -1;
  // Eight hexadecimal digits can exceed the positive range of the answer.
  return v > 0x7FFFFFFF ? -1 : static_cast<int>(v);
}

bool NAMETABLE::Load(const char* path) {
  Clear();
  if (!path || !vx::ReadUserFile(path, &text_, nullptr, vx::kTextFileLimit)) return false;
  size_t pos = 0;
  LINE line;
  const bool anyCR = std::memchr(text_.data(), '\r', text_.size()) != nullptr;
  if (!NextLine(text_, pos, &line, anyCR) || line.length < sizeof(kNameTableHeader) - 1 ||
      std::memcmp(line.start, kNameTableHeader, sizeof(kNameTableHeader) - 1) != 0) {
    Clear();
    return false;
  }
  records.Grow(int32_t(1 + CountLineFeeds(text_.data(), text_.size())));
  char cutLine[kNameLineMax + 1];
  char* const data = &text_[0];
  const size_t size = text_.size();
  while (pos < size) {
    // The usual lines, read in one pass; any other goes through the line
    // reader below.
    if (!anyCR) {
      if (records.count >= records.capacity) records.Grow(1);
      NAMERECORD* out = records.data + records.count;
      const char* const next = ReadUsualLines(data + pos, data + size, out, records.data + records.capacity);
      records.count = int32_t(out - records.data);
      if (next != data + pos) {
        pos = size_t(next - data);
        continue;
      }
    }
    if (!NextLine(text_, pos, &line, anyCR)) break;
    // A line is read in place and its name ended there, so that the record
    // can point at it; a line cut by the length limit is read from a copy,
    // its name copied out.
    char* s = line.start;
    if (line.cut) {
      std::memcpy(cutLine, s, line.length);
      s = cutLine;
    }
    s[line.length] = 0;
    if (s[0] == '%') continue;
    long value = 0;
    const char* end = nullptr;
    if (!ParseValue(s, &value, &end) || value < 0 || value > 0xFFFFFFFFL) continue;
    char* name = s + (end - s);
    while (IsBlank(*name)) ++name;
    size_t n = 0;
    while (!kBytes.endsName[static_cast<unsigned char>(name[n])] && n + 1 < kNameLineMax + 1) ++n;
    const bool alternative = n > 0 && name[0] == '!';
    if (alternative) ++name, --n;
    // Names are kept without trailing control characters.
    while (n > 0 && static_cast<unsigned char>(name[n - 1]) < 32) --n;
    if (n == 0) continue;
    name[n] = 0;
    // Room was made for every line; a line cut by the length limit makes
    // one more.
    if (records.count >= records.capacity) records.Grow(1);
    NAMERECORD& r = records.data[records.count++];
    r.name = line.cut ? StrDup(name) : name;
    r.value = static_cast<uint32_t>(value);
    r.flags = alternative ? 1 : 0;
  }
  BuildIndexes();
  return true;
}

bool NAMETABLE::LoadFromMappingFolder(const char* fileName) {
  const std::string path = FindSharedDataFile("Mapping", fileName);
  if (path.empty()) return false;
  return Load(path.c_str());
}

bool NAMETABLE::Save(const char* fileName) const {
  const std::string path = UserDataFilePath("Mapping", fileName);
  return !path.empty() && SaveToPath(path.c_str());
}

bool NAMETABLE::SaveToPath(const char* path) const {
  std::vector<int> order(static_cast<size_t>(records.count));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    const NAMERECORD& ra = records.data[a];
    const NAMERECORD& rb = records.data[b];
    if (ra.value != rb.value) return ra.value < rb.value;
    return std::strcmp(ra.name, rb.name) < 0;
  });
  std::string text = std::string(kNameTableHeader) + "\n";
  char buf[64];
  for (int i : order) {
    const NAMERECORD& r = records.data[i];
    if (!r.name) continue;
    std::snprintf(buf, sizeof(buf), "0x%.4X ", r.value);
    text += buf;
    if (r.flags & 1) text += '!';
    text += r.name;
    text += '\n';
  }
  return WriteFileReplacing(path, text);
}

NAMETABLE::NAMERANGE NAMETABLE::NameRange(const char* name) const {
  uint32_t hash = 0;
  const uint64_t prefix = NamePrefixAndHash(name, &hash);
  auto compare = [&](const NAMEKEY& k) { return CompareNames(k.prefix, records.data[k.record].name, prefix, name); };
  if (!byHash_.empty()) {
    const size_t mask = byHash_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const NAMEKEY& slot = byHash_[at];
      if (slot.record < 0) return {nullptr, nullptr, nullptr};
      if (compare(slot) == 0) return {&slot, &slot, &slot + 1};
    }
  }
  // The search of the sorted list the answer of FindName depends on when a
  // name is listed more than once: it stops at the first equal entry met.
  const NAMEKEY* keys = byName_.data();
  ptrdiff_t lo = 0, hi = ptrdiff_t(byName_.size()) - 1;
  while (lo <= hi) {
    const ptrdiff_t mid = (lo + hi) / 2;
    const int c = compare(keys[mid]);
    if (c == 0) {
      NAMERANGE range{keys + mid, keys + mid, keys + mid + 1};
      while (range.first > keys && compare(range.first[-1]) == 0) --range.first;
      while (range.last < keys + byName_.size() && compare(*range.last) == 0) ++range.last;
      return range;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return {nullptr, nullptr, nullptr};
}

int NAMETABLE::FindName(const char* name) const {
  if (!name) return -1;
  const NAMERANGE range = NameRange(name);
  return range.Found() ? range.hit->record : -1;
}

int NAMETABLE::FindAllNames(const char* name, EXARRAY<int>& out) const {
  out.count = 0;
  if (!name) return 0;
  const NAMERANGE range = NameRange(name);
  if (!range.Found()) return 0;
  // The entry found first, then those before it, then those after it.
  *out.GetAt(out.count) = range.hit->record;
  for (const NAMEKEY* k = range.hit; k-- > range.first;) *out.GetAt(out.count) = k->record;
  for (const NAMEKEY* k = range.hit + 1; k < range.last; ++k) *out.GetAt(out.count) = k->record;
  return out.count;
}

int NAMETABLE::UnicodeForName(const char* name) const {
  const int i = FindName(name);
  if (i >= 0) return static_cast<int>(records.data[i].value);
  return ParseUniName(name);
}

int NAMETABLE::UnicodesForName(const char* name, EXARRAY<int>& out) const {
  out.count = 0;
  if (name) {
    const NAMERANGE range = NameRange(name);
    if (range.Found()) {
      // In record order, which is the order of the values; the entries of
      // one name are sorted by record already.
      for (const NAMEKEY* k = range.first; k < range.last; ++k)
        *out.GetAt(out.count) = static_cast<int>(records.data[k->record].value);
      return out.count;
    }
  }
  const int v = ParseUniName(name);
  if (v != -1 && v != 0xFFFF) *out.GetAt(out.count) = v;
  return out.count;
}

namespace {

template <class KEYS>
int32_t RecordOfValue(const KEYS& byValue, uint32_t value) {
  auto it =
      std::lower_bound(byValue.begin(), byValue.end(), value, [](const auto& k, uint32_t v) { return k.value < v; });
  return it != byValue.end() && it->value == value ? it->record : -1;
}

}  // namespace

uint32_t NAMETABLE::IndexForUnicode32(uint32_t value) const {
  if (value <= 0xFFFF) return 0xFFFFFFFFu;
  const int32_t rec = RecordOfValue(byValue_, value);
  return rec >= 0 ? static_cast<uint32_t>(rec) : 0xFFFFFFFFu;
}

bool NAMETABLE::GetNameForUnicode(char* out, uint32_t value) const {
  if (value == 0xFFFF) return false;
  const int32_t rec = RecordOfValue(byValue_, value);
  if (rec >= 0) {
    std::snprintf(out, kNameBufferSize, "%s", records.data[rec].name);
  } else if (value > 0xFFFF) {
    std::snprintf(out, kNameBufferSize, "u%X", value);
  } else {
    std::snprintf(out, kNameBufferSize, "uni%.4X", value);
  }
  return true;
}
