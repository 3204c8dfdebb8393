// Glyph lookup by name, Unicode value, character code and alias, the four
// kinds of cell map, and the glyph sort comparisons.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/name_index.h"
#include "framework/settings/options.h"
#include "model/encoding/aliases.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/font_records.h"

int FONT::sortMode = 0;

namespace {

bool IsEmptyEntry(int e) { return e == 0xFFFF || e == -1; }
bool IsDirect(int e) { return uint32_t(e) >= 0xFFFF0000u && uint32_t(e) != 0xFFFFFFFFu; }

// Whether the glyphs listed by `order` (n of them) come as the name index
// sorts them: by name in strcmp's order, the glyph order among equal names,
// the unnamed last in glyph order.
bool InNameOrder(const GLYPH* const* list, const int* order, int n) {
  auto nameOf = [list](int i) { return list[i] ? static_cast<const char*>(list[i]->name) : nullptr; };
  const char* before = nameOf(order[0]);
  uint64_t beforePrefix = before ? NamePrefix(before) : 0;
  for (int k = 1; k < n; ++k) {
    const char* name = nameOf(order[k]);
    const uint64_t prefix = name ? NamePrefix(name) : 0;
    if (!name) {
      if (!before && order[k - 1] > order[k]) return false;
    } else {
      if (!before) return false;
      const int c = CompareNames(beforePrefix, before, prefix, name);
      if (c > 0 || (c == 0 && order[k - 1] > order[k])) return false;
    }
    before = name;
    beforePrefix = prefix;
  }
  return true;
}

// The first code of each of an encoding's names, as its FindName finds it,
// kept by the names' first eight bytes (NamePrefix): a glyph name is read
// once, and most names the encoding does not hold are told from those it
// does by that number alone. Views of the names: valid while the encoding
// stays as it is.
class CODESBYNAME {
 public:
  explicit CODESBYNAME(const ENCODING& encoding) {
    const int count = encoding.Count();
    int bits = 5;
    while ((size_t(1) << bits) < size_t(count) * 2) ++bits;
    shift_ = 64 - bits;
    slots_.assign(size_t(1) << bits, SLOT{0, nullptr, -1});
    for (int i = 0; i < count; ++i) {
      const char* name = encoding.names.data[i];
      if (!name) continue;
      const uint64_t prefix = NamePrefix(name);
      SLOT* s = Probe(prefix, name);
      if (!s->name) *s = SLOT{prefix, name, i};  // an earlier code stays
    }
  }

  // The first code whose name equals this one byte for byte; -1 when none
  // does.
  int Find(const char* name) const {
    const uint64_t prefix = NamePrefix(name);
    return Probe(prefix, name)->code;
  }

 private:
  struct SLOT {
    uint64_t prefix;
    const char* name;  // null: a free slot
    int code;
  };

  // The slot of this name, else the free one where it would go; the table
  // is at most half full.
  SLOT* Probe(uint64_t prefix, const char* name) const {
    const size_t mask = slots_.size() - 1;
    size_t k = size_t((prefix * 0x9E3779B97F4A7C15ull) >> shift_);
    for (;; k = (k + 1) & mask) {
      const SLOT& s = slots_[k];
      if (!s.name || (s.prefix == prefix && CompareNames(prefix, s.name, prefix, name) == 0))
        return const_cast<SLOT*>(&s);
    }
  }

  std::vector<SLOT> slots_;
  int shift_ = 59;
};

}  // namespace

int CompareGlyphNames(const GLYPH* a, const GLYPH* b) {
  const bool na = a && a->name, nb = b && b->name;
  if (!na || !nb) return (na ? 0 : 1) - (nb ? 0 : 1);
  return std::strcmp(a->name, b->name);
}

// ---- Name index ----

void FONT::BuildNameIndex() const {
  const int n = GlyphCount();
  // An index of every glyph in the order below still is that order (the
  // readers build it to look for repeated names, and the open builds it
  // again): it stays, checked in one pass; the cell map is forgotten as a
  // rebuild forgets it.
  if (nameIndex && nameIndexCount == n && n > 0 && InNameOrder(glyphs->data, nameIndex, n)) {
    nameIndexToCheck = false;
    glyphToCellValid = 0;
    return;
  }
  InvalidateNameIndex();
  if (n == 0) return;
  // The named glyphs are sorted by their names' first eight bytes
  // (NamePrefix), a byte at a time from the last, each pass keeping the
  // order of the one before: equal prefixes stay in glyph order, and only
  // runs of equal prefixes of names longer than eight bytes are then
  // sorted by the bytes past them. Glyphs without a name come last, in
  // glyph order. The prefixes take two arrays of the named glyphs, their
  // glyph numbers the index itself and one more.
  nameIndex = new int[n];
  nameIndexCount = n;
  int named = 0;
  for (int i = 0; i < n; ++i) {
    const GLYPH* g = glyphs->data[i];
    if (g && g->name) ++named;
  }
  const std::unique_ptr<uint64_t[]> keys(new uint64_t[size_t(named) * 2]);
  const std::unique_ptr<int[]> order(new int[size_t(named)]);
  uint64_t* key = keys.get();
  uint64_t* keyTo = key + named;
  int* at = nameIndex;
  int* atTo = order.get();
  uint32_t counts[8][256] = {};
  {
    int k = 0, unnamed = named;
    for (int i = 0; i < n; ++i) {
      const GLYPH* g = glyphs->data[i];
      if (!g || !g->name) {
        nameIndex[unnamed++] = i;
        continue;
      }
      const uint64_t prefix = NamePrefix(g->name);
      key[k] = prefix;
      at[k++] = i;
      for (int b = 0; b < 8; ++b) ++counts[b][(prefix >> (8 * b)) & 0xFF];
    }
  }
  for (int b = 0; b < 8 && named > 1; ++b) {
    const int shift = 8 * b;
    uint32_t* count = counts[b];
    // A byte all the prefixes share leaves the order as it is.
    if (count[(key[0] >> shift) & 0xFF] == uint32_t(named)) continue;
    uint32_t sum = 0;
    for (int d = 0; d < 256; ++d) {
      const uint32_t c = count[d];
      count[d] = sum;
      sum += c;
    }
    for (int k = 0; k < named; ++k) {
      const uint32_t to = count[(key[k] >> shift) & 0xFF]++;
      keyTo[to] = key[k];
      atTo[to] = at[k];
    }
    std::swap(key, keyTo);
    std::swap(at, atTo);
  }
  if (at != nameIndex) std::copy(at, at + named, nameIndex);
  for (int k = 0; k < named;) {
    int end = k + 1;
    while (end < named && key[end] == key[k]) ++end;
    if (end - k > 1 && (key[k] & 0xFF) != 0)
      std::sort(nameIndex + k, nameIndex + end, [this](int a, int b) {
        const int c = std::strcmp(glyphs->data[a]->name + 8, glyphs->data[b]->name + 8);
        return c != 0 ? c < 0 : a < b;
      });
    k = end;
  }
}

void FONT::InvalidateNameIndex() const {
  delete[] nameIndex;
  nameIndex = nullptr;
  nameIndexCount = 0;
  nameIndexToCheck = false;
  glyphToCellValid = 0;
}

// For a step that may have renamed glyphs and is followed by others that
// may too: the index is checked (kept or sorted again) once, at its next
// use, rather than after each. The cell map is forgotten now, as a check
// here would forget it.
void FONT::CheckNameIndexWhenUsed() const {
  nameIndexToCheck = nameIndex != nullptr;
  glyphToCellValid = 0;
}

int FONT::FindGlyphByName(const char* name, int* index, int useIndex) const {
  if (!name) return 0;
  if (index) *index = -1;
  const int n = GlyphCount();
  if (n == 0) return 0;
  if (useIndex && useNameIndex) {
    if (!nameIndex || nameIndexCount != n || nameIndexToCheck) BuildNameIndex();
    int lo = 0, hi = n - 1;
    bool up = false;  // an unnamed middle repeats the previous direction
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const GLYPH* g = glyphs->data[nameIndex[mid]];
      int cmp;
      if (!g || !g->name) {
        cmp = up ? -1 : 1;
      } else {
        cmp = std::strcmp(g->name, name);
        if (cmp == 0) {
          if (index) *index = nameIndex[mid];
          return 1;
        }
      }
      up = cmp < 0;
      if (up)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    const GLYPH* g = glyphs->data[i];
    if (g && g->name && std::strcmp(g->name, name) == 0) {
      if (index) *index = i;
      return 1;
    }
  }
  return 0;
}

bool FONT::EveryGlyphNamedOnce() const {
  const int n = GlyphCount();
  if (n == 0 || !useNameIndex) return false;
  for (int i = 0; i < n; ++i)
    if (!glyphs->data[i] || !glyphs->data[i]->name) return false;
  if (!nameIndex || nameIndexCount != n || nameIndexToCheck) BuildNameIndex();
  // Sorted by name: a repeated name sits beside its repeat.
  for (int k = 1; k < n; ++k)
    if (std::strcmp(glyphs->data[nameIndex[k - 1]]->name, glyphs->data[nameIndex[k]]->name) == 0) return false;
  return true;
}

GLYPH* FONT::GetGlyphByName(const char* name) const {
  int i = -1;
  FindGlyphByName(name, &i, 1);
  return GetGlyph(i);
}

int FONT::UpdateNameIndexForRename(int g, const char* newName) {
  if (nameIndexToCheck) BuildNameIndex();
  if (!nameIndex || nameIndexCount != GlyphCount() || !newName) return 0;
  const GLYPH* glyph = GetGlyph(g);
  if (!glyph || !glyph->name) return 0;
  const int n = nameIndexCount;
  // Position of g's entry among the entries of its current name.
  int pos = -1;
  {
    int lo = 0, hi = n - 1;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const int cmp = CompareGlyphNames(glyphs->data[nameIndex[mid]], glyph);
      if (cmp < 0)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    for (int k = lo; k < n && CompareGlyphNames(glyphs->data[nameIndex[k]], glyph) == 0; ++k)
      if (nameIndex[k] == g) {
        pos = k;
        break;
      }
  }
  if (pos < 0) return 0;
  auto cmpNew = [&](int k) {
    const GLYPH* h = glyphs->data[nameIndex[k]];
    if (!h || !h->name) return 1;  // unnamed entries sort last
    return std::strcmp(h->name, newName);
  };
  const int dir = std::strcmp(newName, glyph->name);
  if (dir > 0) {
    while (pos + 1 < n && cmpNew(pos + 1) < 0) {
      nameIndex[pos] = nameIndex[pos + 1];
      ++pos;
    }
  } else if (dir < 0) {
    while (pos > 0 && cmpNew(pos - 1) > 0) {
      nameIndex[pos] = nameIndex[pos - 1];
      --pos;
    }
  }
  nameIndex[pos] = g;
  return 1;
}

// ---- Unicode lookup ----

int FONT::FindGlyphByUnicode(uint32_t code) const {
  if (IsUnicodeMapped() && unicodeToGlyph) {
    if (code < 0x10000) {
      const int g = unicodeToGlyph[code];
      return g == 0xFFFF ? -1 : g;
    }
    const int g = UnicodeToGlyphIndex(code);
    return g;
  }
  int i = -1;
  FindGlyphWithUnicode(code, &i);
  return i;
}

int FONT::FindGlyphWithUnicode(uint32_t code, int* index) const {
  for (int i = 0; i < GlyphCount(); ++i) {
    const GLYPH* g = glyphs->data[i];
    if (g && g->FindUnicode(code) >= 0) {
      if (index) *index = i;
      return 1;
    }
  }
  if (index) *index = -1;
  return 0;
}

int FONT::UnicodeToGlyphIndex(uint32_t code) const {
  if (!unicodeToGlyph || code == 0xFFFF || code == 0xFFFFFFFFu) return -1;
  if (code >= 0xFFFF0000u) return int(code + 65536u);
  int g;
  if (code < 0x10000) {
    g = unicodeToGlyph[code];
  } else {
    auto* b = bigUnicodes.data;
    auto* e = b + bigUnicodes.count;
    auto it = std::lower_bound(b, e, code, [](const BIGUNICODE& p, uint32_t c) { return p.code < c; });
    g = (it != e && it->code == code) ? it->glyph : -1;
  }
  return (g == 0xFFFF || g < 0) ? -1 : g;
}

void FONT::SetUnicodeGlyph(uint32_t code, int g) {
  if (!unicodeToGlyph || code == 0xFFFF || code == 0xFFFFFFFFu) return;
  if (code < 0x10000) {
    unicodeToGlyph[code] = g < 0 ? 0xFFFF : uint16_t(g);
    return;
  }
  const bool none = g < 0 || g == 0xFFFF;
  auto* b = bigUnicodes.data;
  auto* e = b + bigUnicodes.count;
  auto it = std::lower_bound(b, e, code, [](const BIGUNICODE& p, uint32_t c) { return p.code < c; });
  const int pos = int(it - b);
  if (it != e && it->code == code) {
    if (none)
      bigUnicodes.RemoveAt(pos, 1);
    else
      it->glyph = g;
    return;
  }
  if (none) return;
  BIGUNICODE p{g, code};
  bigUnicodes.InsertAt(&p, pos, 1);
}

void FONT::ForgetGlyphInUnicodeTables(int d) {
  if (unicodeToGlyph)
    for (int u = 0; u < 65536; ++u) {
      const int v = unicodeToGlyph[u];
      if (v == 0xFFFF) continue;
      if (v == d)
        unicodeToGlyph[u] = 0xFFFF;
      else if (v > d)
        unicodeToGlyph[u] = uint16_t(v - 1);
    }
  for (int k = bigUnicodes.count - 1; k >= 0; --k) {
    int& g = bigUnicodes.data[k].glyph;
    if (g == d)
      bigUnicodes.RemoveAt(k, 1);
    else if (g > d)
      --g;
  }
}

// ---- Character codes ----

static int CharCodeLookup(const FONT* font, uint32_t c, int codePageSlot) {
  if (c >= 256) {
    if (font->IsUnicodeMapped() && font->unicodeToGlyph) {
      if (c < 0x10000) {
        const int g = font->unicodeToGlyph[c];
        return g;  // raw entry: 0xFFFF = none
      }
      return font->UnicodeToGlyphIndex(c);
    }
    return font->FindGlyphByUnicode(c);
  }
  const uint32_t u =
      fontrecords::WindowsCharset(font) == 2 ? c + 0xF000 : fontrecords::CodePageUnicode(codePageSlot, c);
  switch (font->cellKind) {
    case FONT::ckUnicodeRange:
      return font->UnicodeToGlyphIndex(u);
    case FONT::ckCodePage:
      return font->CellToGlyphIndex(int(c));
    default: {
      const int g = font->FindGlyphByUnicode(u);
      if (g >= 0) return g;
      char name[NAMETABLE::kNameBufferSize];
      if (NAMETABLE::global && NAMETABLE::global->GetNameForUnicode(name, u)) {
        int i = -1;
        if (font->FindGlyphByName(name, &i, 1)) return i;
      }
      return -1;
    }
  }
}

int FONT::GlyphIndexForCharCode(uint32_t c) const { return CharCodeLookup(this, c, 0); }

int FONT::GlyphIndexForKey(uint32_t c, const char32_t* keyText, bool asciiKeyboard) const {
  if (!asciiKeyboard && keyText && keyText[0] >= 256) c = uint32_t(keyText[0]);
  return CharCodeLookup(this, c, 9);
}

// ---- Aliases ----

int FONT::FindAlias(const char* name, char* out, int size) const {
  const ALIASES* list = ALIASES::global;
  if (!list || !name) return 0;
  int first = -1;
  for (int k = list->Find(name, 0); k >= 0; k = list->Find(name, k + 1)) {
    if (first < 0) first = k;
    const std::string& def = list->records[size_t(k)].glyph;
    bool all = true;
    size_t i = 0;
    while (i < def.size() && all) {
      while (i < def.size() && std::strchr("+_^~<>| \t", def[i])) ++i;
      size_t j = i;
      while (j < def.size() && !std::strchr("+_^~<>| \t", def[j])) ++j;
      if (j > i) {
        int g = -1;
        if (!FindGlyphByName(def.substr(i, j - i).c_str(), &g, 1)) all = false;
      }
      i = j;
    }
    if (all) {
      first = k;
      break;
    }
  }
  if (first < 0) return 0;
  if (out && size > 0) {
    const std::string& def = list->records[size_t(first)].glyph;
    const size_t n = std::min(def.size(), size_t(size - 1));
    std::memcpy(out, def.data(), n);
    out[n] = 0;
  }
  return 1;
}

// ---- Cell maps ----

void FONT::RebuildCellMap(const OPTIONS& preferences) {
  switch (cellKind) {
    case ckEncoding:
      MapCellsByEncoding();
      break;
    case ckUnicodeRange:
      MapCellsByUnicode(firstCode, lastCode, nullptr, preferences);
      break;
    case ckCodePage:
      MapCellsByUnicode(firstCode, lastCode, codeTable, preferences);
      break;
    case ckGlyphIndex:
      MapCellsByIndex();
      break;
    default:
      break;
  }
}

void FONT::MapCellsByIndex() {
  cellMapBuilt = 1;
  cellCount = 0;
  const int n = GlyphCount();
  cellMap->SetSize(n);
  for (int i = 0; i < n; ++i) cellMap->data[i] = i;
  lastCell = n - 1;
  glyphToCellValid = 0;
}

int FONT::MapCellsByEncoding() {
  cellMapBuilt = 1;
  if (!encoding) {
    encoding = new ENCODING();
    FillEncoding(1, encoding, customEncoding);
  }
  cellCount = encoding->Count() > 0 ? encoding->Count() : 256;
  const int n = GlyphCount();
  const int size = std::max(n + cellCount, cellMap->count);
  cellMap->SetSize(size);
  for (int c = 0; c < size; ++c) cellMap->data[c] = -1;
  int extra = 0;
  // The first code of each name, as the encoding's FindName finds it; the
  // encoding stays as it is while the glyphs are placed.
  const CODESBYNAME codes(*encoding);
  for (int i = 0; i < n; ++i) {
    GLYPH* g = glyphs->data[i];
    if (!g) continue;
    // A glyph without a name gets one; "null" is a real name (a font may
    // hold one beside ".null").
    if (!g->name || !g->name[0]) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "_%d", i);
      g->SetName(buf, true);
      InvalidateNameIndex();
    }
    const int code = codes.Find(g->name);
    int cell;
    if (code >= 0 && code < cellCount)
      cell = code;
    else
      cell = cellCount + extra++;
    *cellMap->GetAt(cell) = i;
  }
  lastCell = cellCount + extra - 1;
  glyphToCellValid = 0;
  return lastCell;
}

void FONT::MapCellsByUnicode(int first, int last, const int32_t* table, const OPTIONS& preferences) {
  cellMapBuilt = 1;
  uint32_t lo, hi;
  std::vector<int> codeToCell;                     // code - lo -> cell + 1
  std::vector<std::pair<uint32_t, int>> farCodes;  // (code, cell) beyond the table
  if (!table) {
    cellKind = ckUnicodeRange;
    codeTable = nullptr;
    firstCode = first;
    lastCode = last;
    cellCount = last - first + 1;
    if (cellCount < 0) cellCount = 0;
    lo = uint32_t(first);
    hi = uint32_t(last);
  } else {
    cellKind = ckCodePage;
    codeTable = table;
    firstCode = 0;
    lastCode = 255;
    cellCount = 256;
    lo = 0xFFFFFFFFu;
    hi = 0;
    for (int c = 0; c < 256; ++c) {
      const uint32_t u = uint32_t(table[c]);
      if (u == 0xFFFF || u == 0xFFFFFFFFu) continue;
      lo = std::min(lo, u);
      hi = std::max(hi, u);
    }
    if (lo <= hi) {
      const uint32_t span = std::min<uint32_t>(hi - lo + 1, 65536);
      codeToCell.assign(span, 0);
      for (int c = 0; c < 256; ++c) {
        const uint32_t u = uint32_t(table[c]);
        if (u == 0xFFFF || u == 0xFFFFFFFFu) continue;
        if (u - lo < span) {
          if (!codeToCell[u - lo]) codeToCell[u - lo] = c + 1;
        } else {
          farCodes.emplace_back(u, c);
        }
      }
      std::sort(farCodes.begin(), farCodes.end());
    }
  }
  auto regularCell = [&](uint32_t u) -> int {
    if (lo > hi || u < lo || u > hi) return -1;
    if (!table) return int(u - lo) < 65536 ? int(u - lo) : -1;
    if (u - lo < codeToCell.size()) return codeToCell[u - lo] - 1;
    auto it = std::lower_bound(farCodes.begin(), farCodes.end(), std::make_pair(u, -1));
    return (it != farCodes.end() && it->first == u) ? it->second : -1;
  };
  if (!unicodeToGlyph) unicodeToGlyph = new uint16_t[65536];
  std::fill(unicodeToGlyph, unicodeToGlyph + 65536, uint16_t(0xFFFF));
  bigUnicodes.count = 0;
  for (int c = 0; c < cellMap->count; ++c) cellMap->data[c] = -1;
  if (cellCount > 0) cellMap->SetSize(std::max(cellMap->count, cellCount));

  const int sorting = preferences.ChartSorting;
  std::vector<uint32_t> codeList;
  std::vector<std::pair<int, int64_t>> named;  // (glyph, code or -1)
  const int n = GlyphCount();
  for (int i = 0; i < n; ++i) {
    const GLYPH* g = glyphs->data[i];
    if (!g) continue;
    const int count = g->UnicodeCount();
    bool any = false;
    for (int k = 0; k < count; ++k) {
      const uint32_t u = g->GetUnicode(k);
      if (u == 0xFFFF || u == 0xFFFFFFFFu) continue;
      any = true;
      // Registered directly: the big list is sorted once below.
      if (u < 0x10000)
        unicodeToGlyph[u] = uint16_t(i);
      else
        *bigUnicodes.GetAt(bigUnicodes.count) = BIGUNICODE{i, u};
      const int cell = regularCell(u);
      if (cell >= 0 && cell < cellCount && cell < 65536) {
        *cellMap->GetAt(cell) = int(u);
      } else if (sorting <= 1) {
        codeList.push_back(u);
      } else {
        named.emplace_back(i, int64_t(u));
      }
    }
    if (!any) named.emplace_back(i, -1);
  }
  std::stable_sort(bigUnicodes.data, bigUnicodes.data + bigUnicodes.count,
                   [](const BIGUNICODE& a, const BIGUNICODE& b) { return a.code < b.code; });
  // Later glyphs win a duplicate big code, as they do in the BMP table.
  {
    int w = 0;
    for (int k = 0; k < bigUnicodes.count; ++k) {
      if (w > 0 && bigUnicodes.data[w - 1].code == bigUnicodes.data[k].code)
        bigUnicodes.data[w - 1] = bigUnicodes.data[k];
      else
        bigUnicodes.data[w++] = bigUnicodes.data[k];
    }
    bigUnicodes.count = w;
  }
  if (sorting <= 1) std::sort(codeList.begin(), codeList.end());
  if (sorting == 3) {
    std::stable_sort(named.begin(), named.end(), [&](const auto& a, const auto& b) {
      const GLYPH* ga = glyphs->data[a.first];
      const GLYPH* gb = glyphs->data[b.first];
      const bool da = ga && ga->name && !std::strcmp(ga->name, ".notdef");
      const bool db = gb && gb->name && !std::strcmp(gb->name, ".notdef");
      if (da != db) return da;
      return CompareGlyphNames(ga, gb) < 0;
    });
  }
  lastCell = cellCount - 1 + int(codeList.size()) + int(named.size());
  int cell = cellCount;
  auto putNamed = [&]() {
    for (const auto& e : named) *cellMap->GetAt(cell++) = e.second >= 0 ? int(e.second) : e.first - 65536;
  };
  auto putCodes = [&]() {
    for (uint32_t u : codeList) *cellMap->GetAt(cell++) = int(u);
  };
  if (sorting == 1) {
    putCodes();
    putNamed();
  } else {
    putNamed();
    putCodes();
  }
  glyphToCellValid = 0;
}

int FONT::CellToGlyphIndex(int cell) const {
  if (cell < 0 || !cellMapBuilt || cell >= cellMap->count) return -1;
  const int e = cellMap->data[cell];
  if (cellKind == ckEncoding || cellKind == ckGlyphIndex || !IsUnicodeMapped()) return e == 0xFFFF ? -1 : e;
  if (!unicodeToGlyph || IsEmptyEntry(e)) return -1;
  if (IsDirect(e)) return e + 65536;
  return UnicodeToGlyphIndex(uint32_t(e));
}

int FONT::CellToGlyphIndexReverse(int g) const {
  if (!cellMapBuilt || g < 0) return -1;
  for (int c = 0; c <= lastCell; ++c)
    if (CellToGlyphIndex(c) == g) return c;
  return -1;
}

void FONT::BuildGlyphToCell() {
  const int n = GlyphCount();
  const int bytes = std::max(n, 1) * int(sizeof(int));
  if (!glyphToCell || glyphToCellBytes < bytes) {
    void* p = std::realloc(glyphToCell, size_t(bytes));
    if (!p) return;
    glyphToCell = static_cast<int*>(p);
    glyphToCellBytes = bytes;
  }
  for (int i = 0; i < n; ++i) glyphToCell[i] = -1;
  for (int c = 0; c <= lastCell; ++c) {
    const int g = CellToGlyphIndex(c);
    if (g >= 0 && g < n) glyphToCell[g] = c;
  }
  glyphToCellValid = 1;
}

GLYPH* FONT::GetGlyphAtCell(int cell) const {
  if (cell > lastCell) return nullptr;
  return GetGlyph(CellToGlyphIndex(cell));
}

uint32_t FONT::GetCellCode(int cell) const {
  if (cell < 0 || cell >= cellCount) return 0xFFFF;
  if (cellKind == ckCodePage && codeTable) return uint32_t(codeTable[cell]);
  return uint32_t(cell + firstCode);
}

const char* FONT::GetCellName(int cell) const {
  if (const GLYPH* g = GetGlyphAtCell(cell)) return g->name;
  if (cellKind == ckGlyphIndex) return "";
  if (IsUnicodeMapped()) {
    static char buffer[NAMETABLE::kNameBufferSize];
    const uint32_t code = GetCellCode(cell);
    if (code == 0xFFFF || code == 0xFFFFFFFFu || !NAMETABLE::global) return nullptr;
    return NAMETABLE::global->GetNameForUnicode(buffer, code) ? buffer : nullptr;
  }
  if (!encoding) return nullptr;
  const char* name = encoding->GetName(cell);
  if (!name) return nullptr;
  if (name[0] == '_' && name[1]) {
    const char* p = name + 1;
    while (*p >= '0' && *p <= '9') ++p;
    if (!*p) return nullptr;
  }
  return name;
}

// ---- Library encodings ----

void FONT::FillEncoding(int n, ENCODING* target, const ENCODING* own) {
  if (!target) return;
  if (n != 0) {
    fontrecords::GetLibraryEncoding(n, *target);
  } else if (own) {
    target->Assign(own);
  }
}

int FONT::SetEncodingKind(int n) {
  if (encodingId == n) return 0;
  if (n == 0 && !customEncoding && encoding) {
    customEncoding = new ENCODING();
    customEncoding->Assign(encoding);
  }
  encodingId = n;
  if (!encoding) encoding = new ENCODING();
  FillEncoding(n, encoding, customEncoding);
  return 1;
}

// The encoding's names are refilled whenever the number changes, so that the
// number and the names never disagree (an unknown name falls back to the
// standard encoding, names included).
int FONT::SetEncodingByName(const char* name) {
  static const struct {
    const char* name;
    int number;
  } known[] = {{"StandardEncoding", 1}, {"SymbolEncoding", 7}, {"ISOLatin1Encoding", 3}};
  int last = 1;
  for (const auto& k : known) {
    last = name ? strcasecmp(name, k.name) : 1;
    if (last == 0) return SetEncodingKind(k.number);
  }
  SetEncodingKind(1);
  return last;
}

// ---- Sorting ----

int FONT::CompareGlyphsForSort(FONT* font, int a, int b, const GLYPH* ga, const GLYPH* gb, const OPTIONS& preferences) {
  switch (preferences.GlyphNameSortMode) {
    case 0:
      return CompareGlyphNames(ga, gb);
    case 1: {
      if (!font) return 0;
      if (!font->glyphToCellValid) font->BuildGlyphToCell();
      const int n = font->GlyphCount();
      const int ca = (a >= 0 && a < n && font->glyphToCell) ? font->glyphToCell[a] : -1;
      const int cb = (b >= 0 && b < n && font->glyphToCell) ? font->glyphToCell[b] : -1;
      if (ca < 0 || cb < 0) return (ca < 0 ? 0 : 1) - (cb < 0 ? 0 : 1);
      return ca - cb;
    }
    case 2: {
      const bool ua = ga && ga->UnicodeCount() > 0, ub = gb && gb->UnicodeCount() > 0;
      if (ua && ub) return int(int64_t(ga->GetUnicode(0)) - int64_t(gb->GetUnicode(0)));
      if (!ua && !ub) return CompareGlyphNames(ga, gb);
      const int without = preferences.ChartSorting == 0 ? -1 : 1;  // sign for "a has none"
      return ua ? -without : without;
    }
    default:
      return 0;
  }
}

int FONT::CompareGlyphsByMode(int a, int b, FONT* font) {
  if (!font) return 0;
  GLYPH* ga = font->GetGlyph(a);
  GLYPH* gb = font->GetGlyph(b);
  if (!ga) return 1;
  if (!gb) return -1;
  switch (sortMode) {
    case 0:
      return CompareGlyphNames(ga, gb);
    case 1: {
      const bool ua = ga->UnicodeCount() > 0, ub = gb->UnicodeCount() > 0;
      if (ua && ub) return int(int64_t(ga->GetUnicode(0)) - int64_t(gb->GetUnicode(0)));
      return (ua ? 0 : 1) - (ub ? 0 : 1);
    }
    case 2:
      return int16_t(ga->GetAdvance(0, nullptr) & 0xFFFF) - int16_t(gb->GetAdvance(0, nullptr) & 0xFFFF);
    case 3:
    case 4: {
      int boxA[4], boxB[4];
      fontrecords::GlyphBounds(font, ga, boxA);
      fontrecords::GlyphBounds(font, gb, boxB);
      if (sortMode == 3) return boxA[0] - boxB[0];
      const int ra = int16_t(ga->GetAdvance(0, nullptr) & 0xFFFF) - boxA[2];
      const int rb = int16_t(gb->GetAdvance(0, nullptr) & 0xFFFF) - boxB[2];
      return ra - rb;
    }
    case 5: {
      const int ca = ga->otdata ? ga->otdata->glyphClass : 0;
      const int cb = gb->otdata ? gb->otdata->glyphClass : 0;
      if (!ca || !cb) return (ca ? 0 : 1) - (cb ? 0 : 1);
      return ca - cb;
    }
    default:
      return 0;
  }
}
