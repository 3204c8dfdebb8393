// Glyph classes of the layout data: registering the glyph lists read,
// merging equal lists and naming the classes written in feature text.
#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "opentype/ot_data.h"

namespace {

// A name's hash, read from its field eight bytes at a time up to the word
// in which it ends (the bytes after the end masked off): the bytes after a
// name's end need not agree between two references of one name.
uint64_t HashNameField(const char* field) {
  static_assert(sizeof(OT_GLYPHREF::name) % 8 == 0);
  if constexpr (std::endian::native != std::endian::little) return std::hash<std::string_view>()(field);
  uint64_t h = 0;
  for (size_t i = 0; i < sizeof(OT_GLYPHREF::name); i += 8) {
    uint64_t x;
    std::memcpy(&x, field + i, 8);
    const uint64_t ends = (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
    if (ends) {
      // The bytes up to the first zero byte (little-endian: the lowest).
      const uint64_t keep = (ends & -ends) - 1;
      return (h ^ (x & keep)) * 0x9E3779B97F4A7C15u;
    }
    h = (h ^ x) * 0x9E3779B97F4A7C15u;
    h ^= h >> 29;
  }
  return h;
}

// Equal lists hash alike: the count and the names at eight places spread
// over the list (all of a shorter one).
size_t HashGlyphs(const OT_COVERAGE& c) {
  const size_t n = c.glyphs.size();
  size_t h = n;
  auto add = [&](size_t i) { h = h * 1000003u ^ size_t(HashNameField(c.glyphs[i].name)); };
  if (n <= 8)
    for (size_t i = 0; i < n; ++i) add(i);
  else
    for (size_t k = 0; k < 8; ++k) add(k * (n - 1) / 7);
  return h;
}

// The names the class records take, as a set: pointers to the records'
// name fields (which stay in place), found by a hash of the text with
// linear probing over a power of two of slots, at most half of them used.
// A record's name leaves the set before it changes and comes in after.
class TAKENNAMES {
 public:
  explicit TAKENNAMES(size_t count) {
    size_t n = 16;
    while (n < 2 * count + 2) n <<= 1;
    slots_.assign(n, nullptr);
  }
  bool Has(std::string_view name) const { return slots_[Find(name)] != nullptr; }
  void Insert(const char* field) {
    const std::string_view name(field);
    size_t at = Find(name);
    if (slots_[at]) return;
    if (2 * (used_ + 1) > slots_.size()) {
      Grow();
      at = Find(name);
    }
    slots_[at] = field;
    ++used_;
  }
  void Erase(std::string_view name) {
    size_t at = Find(name);
    if (!slots_[at]) return;
    slots_[at] = nullptr;
    --used_;
    // Entries after the hole that probing would no longer reach move up.
    const size_t mask = slots_.size() - 1;
    for (size_t next = (at + 1) & mask; slots_[next]; next = (next + 1) & mask) {
      const size_t home = Hash(slots_[next]) & mask;
      if (((next - home) & mask) >= ((next - at) & mask)) {
        slots_[at] = slots_[next];
        slots_[next] = nullptr;
        at = next;
      }
    }
  }

 private:
  static size_t Hash(std::string_view s) {
    uint64_t h = s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t x;
      std::memcpy(&x, s.data() + i, 8);
      h = (h ^ x) * 0x9E3779B97F4A7C15u;
      h ^= h >> 29;
    }
    uint64_t tail = 0;
    for (; i < s.size(); ++i) tail = tail << 8 | uint8_t(s[i]);
    h = (h ^ tail) * 0x9E3779B97F4A7C15u;
    return size_t(h ^ (h >> 32));
  }
  // The slot holding the name, or the empty one where it would go.
  size_t Find(std::string_view name) const {
    const size_t mask = slots_.size() - 1;
    size_t at = Hash(name) & mask;
    while (slots_[at] && std::string_view(slots_[at]) != name) at = (at + 1) & mask;
    return at;
  }
  void Grow() {
    std::vector<const char*> old(slots_.size() * 2, nullptr);
    old.swap(slots_);
    used_ = 0;
    for (const char* field : old)
      if (field) Insert(field);
  }
  std::vector<const char*> slots_;
  size_t used_ = 0;
};

void SetRecordName(OT_CLASSRECORD& r, const std::string& name) {
  std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
  r.name[sizeof r.name - 1] = 0;
}

}  // namespace

void OT_DATA::RegisterClass(OT_COVERAGE& coverage, bool kern) {
  if (coverage.Count() < 2) return;
  // Named by its place, "_kern12" or "class12": a table registers a great
  // many lists.
  const int place = int(classRecords.size());
  OT_CLASSRECORD& r = classRecords.emplace_back();
  r.coverage = &coverage;
  r.useCount = coverage.Count() > 8 ? 1 : 0;
  std::memcpy(r.name, kern ? "_kern" : "class", 5);
  *std::to_chars(r.name + 5, r.name + sizeof r.name - 1, place).ptr = 0;
}

void OT_DATA::RegisterMarkClass(OT_COVERAGE& coverage, const std::string& name) {
  // Even a class of one glyph is named: the compiler takes each class
  // written inline for a class of its own, and gives a glyph that several
  // flags name inline several mark attachment classes, which no table can
  // hold. An empty one stays out (the flags write it as IgnoreMarks).
  if (coverage.Count() < 1) return;
  OT_CLASSRECORD r;
  r.coverage = &coverage;
  r.useCount = 1;
  SetRecordName(r, name);
  classRecords.push_back(r);
}

int32_t OT_DATA::FindClassRecord(const OT_COVERAGE& coverage) const {
  for (size_t i = 0; i < classRecords.size(); ++i)
    if (classRecords[i].coverage == &coverage) return int32_t(i);
  return -1;
}

void OT_DATA::NameClasses() {
  // The records in order of size, then name, then place (as a stable sort
  // by size and name leaves them): their places are sorted, not the
  // records, which carry their names. A name's first 16 bytes, big-endian
  // with zeros past its end, order as strcmp orders them; only names
  // alike in all 16 are compared whole.
  struct SortKey {
    int32_t size;
    uint32_t place;
    uint64_t head[2];
  };
  std::vector<SortKey> keys(classRecords.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    SortKey& k = keys[i];
    k.size = classRecords[i].coverage->Count();
    k.place = uint32_t(i);
    const char* name = classRecords[i].name;
    if constexpr (std::endian::native == std::endian::little) {
      // Two words of the field, the bytes from the name's end on cleared.
      uint64_t w[2];
      std::memcpy(w, name, sizeof w);
      for (uint64_t& x : w)
        if (const uint64_t ends = (x - 0x0101010101010101u) & ~x & 0x8080808080808080u) {
          x &= (ends & -ends) - 1;
          if (&x == &w[0]) w[1] = 0;
          break;
        }
      k.head[0] = __builtin_bswap64(w[0]);
      k.head[1] = __builtin_bswap64(w[1]);
    } else {
      k.head[0] = k.head[1] = 0;
      for (int b = 0; b < 16 && name[b]; ++b) k.head[b / 8] |= uint64_t(uint8_t(name[b])) << (56 - 8 * (b % 8));
    }
  }
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.size != b.size) return a.size < b.size;
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    if (const int c = std::strcmp(classRecords[a.place].name, classRecords[b.place].name)) return c < 0;
    return a.place < b.place;
  });
  std::vector<uint32_t> order(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].place;
  // Merge each list into the first earlier list that can stand for it
  // (a kern class or a list of six or more glyphs) and is equal.
  std::vector<OT_CLASSRECORD> kept;
  kept.reserve(classRecords.size());
  std::unordered_multimap<size_t, int32_t> candidates;
  for (uint32_t at : order) {
    OT_CLASSRECORD& r = classRecords[at];
    size_t h = HashGlyphs(*r.coverage);
    int32_t match = -1;
    auto range = candidates.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
      if (kept[size_t(it->second)].coverage->Equals(*r.coverage) && (match < 0 || it->second < match))
        match = it->second;
    if (match >= 0) {
      r.coverage->classIndex = match;
      kept[size_t(match)].useCount++;
      continue;
    }
    kept.push_back(r);
    if ((r.name[0] == '_' && r.coverage->Count() >= 2) || r.coverage->Count() >= 6)
      candidates.emplace(h, int32_t(kept.size() - 1));
  }
  classRecords = std::move(kept);
  // The names taken (the records stay in place from here on).
  TAKENNAMES taken(classRecords.size());
  for (const OT_CLASSRECORD& r : classRecords) taken.Insert(r.name);
  auto setName = [&taken](OT_CLASSRECORD& r, const std::string& name) {
    taken.Erase(r.name);
    SetRecordName(r, name);
    taken.Insert(r.name);
  };
  auto rename = [&](size_t i, const std::string& base) {
    std::string name = base;
    for (int n = 1; taken.Has(name); ++n) name = base + std::to_string(n);
    setName(classRecords[i], name);
  };
  for (size_t i = 0; i < classRecords.size(); ++i) {
    OT_CLASSRECORD& r = classRecords[i];
    if (std::strncmp(r.name, "_kern", 5) == 0 && r.coverage->Count() && r.coverage->glyphs[0].HasName())
      rename(i, std::string("_") + r.coverage->glyphs[0].name);
  }
  for (size_t i = 0; i < classRecords.size(); ++i)
    if (classRecords[i].useCount > 0 && classRecords[i].coverage->classIndex < 0)
      classRecords[i].coverage->classIndex = int32_t(i);
  for (size_t f = 0; f < features.size(); ++f)
    for (int32_t l : features[f]->lookupIndices)
      if (OT_LOOKUP* lookup = LookupAtIndex(l))
        for (auto& s : lookup->subtables) s->MarkClassUse(*this, int32_t(f));
  for (size_t i = 0; i < classRecords.size(); ++i) {
    OT_CLASSRECORD& r = classRecords[i];
    if (r.firstFeature >= 0 && std::strncmp(r.name, "class", 5) == 0) {
      // Tags may hold blanks (" RQD"), which a class name may not.
      std::string base;
      for (char ch : std::string(TagToString(features[size_t(r.firstFeature)]->tag)))
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.') base += ch;
      if (base.empty()) base = "class";
      std::string name = base + "1";
      for (int n = 2; taken.Has(name); ++n) name = base + std::to_string(n);
      setName(r, name);
    }
  }
}

std::string OT_DATA::MakeClassText(const OT_CLASSRECORD& record) const {
  if (!record.coverage) return std::string();
  // Written into a buffer room enough for every name (a name field holds
  // at most 63 characters before its end), then taken whole.
  const std::vector<OT_GLYPHREF>& glyphs = record.coverage->glyphs;
  const size_t nameLength = strnlen(record.name, sizeof record.name);
  const size_t room = nameLength + 3 + glyphs.size() * (sizeof(OT_GLYPHREF::name) + 1);
  const auto buffer = std::make_unique_for_overwrite<char[]>(room);
  char* out = buffer.get();
  std::memcpy(out, record.name, nameLength);
  out += nameLength;
  *out++ = ':';
  *out++ = ' ';
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (i) *out++ = ' ';
    const size_t n = strnlen(glyphs[i].name, sizeof(OT_GLYPHREF::name));
    std::memcpy(out, glyphs[i].name, n);
    out += n;
    if (i == 0 && record.name[0] == '_') *out++ = '\'';
  }
  return std::string(buffer.get(), size_t(out - buffer.get()));
}

void OT_DATA::Clear() {
  heldLists_.known = false;
  FinishPrefix();  // from the lookups going now
  scripts.clear();
  features.clear();
  lookups.clear();
  classRecords.clear();  // they point into the lookups' coverages
  markAttachClasses.clear();
  markGlyphSets.clear();
  featureIndexMap.clear();
  featureBase = lookupBase = 0;
  for (uint32_t& size : tableSizeRead) size = 0;
  sizeParams = OT_SIZEPARAMS();
  sizeMenuNames.clear();
  emptySystems.clear();
}

void OT_DATA::TakeFrom(OT_DATA& other, bool withFeatureCode) {
  Clear();
  other.FinishPrefix();
  scripts = std::move(other.scripts);
  features = std::move(other.features);
  lookups = std::move(other.lookups);
  classRecords = std::move(other.classRecords);
  markAttachClasses = std::move(other.markAttachClasses);
  markGlyphSets = std::move(other.markGlyphSets);
  featureIndexMap = std::move(other.featureIndexMap);
  featureBase = other.featureBase;
  lookupBase = other.lookupBase;
  std::copy(std::begin(other.tableSizeRead), std::end(other.tableSizeRead), std::begin(tableSizeRead));
  sizeParams = other.sizeParams;
  sizeMenuNames = std::move(other.sizeMenuNames);
  emptySystems = std::move(other.emptySystems);
  other.Clear();
  if (withFeatureCode) {
    featureBlocks = std::move(other.featureBlocks);
    other.featureBlocks.clear();
    hasPrefix_ = other.hasPrefix_;
    prefixText_ = std::move(other.prefixText_);
    hasLanguageSystems = other.hasLanguageSystems;
    languageSystemText = std::move(other.languageSystemText);
    other.SetPrefix(nullptr);
    other.SetLanguageSystems(nullptr);
  }
}

void OT_DATA::SetPrefix(const char* text) {
  // The prefix left to be built is built first, for the aliases its
  // writing may still give (none, as it is left only then).
  FinishPrefix();
  hasPrefix_ = text != nullptr;
  prefixText_ = text ? text : "";
}

const std::string& OT_DATA::PrefixText() const {
  // The text is the layout objects' as read: building it changes nothing
  // else a reader sees.
  const_cast<OT_DATA*>(this)->FinishPrefix();
  return prefixText_;
}

namespace {

bool TextHasCode(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '#') {
      i = text.find('\n', i);
      if (i == std::string::npos) return false;
    } else if (c > ' ') {
      return true;
    }
  }
  return false;
}

}  // namespace

bool OT_DATA::PrefixHasCode() const {
  // A head left with code decides without the rest: the blocks follow it
  // after a line break.
  if (PrefixPending() && TextHasCode(prefixText_)) return true;
  return TextHasCode(PrefixText());
}

void OT_DATA::DropClassRecords() {
  if (PrefixPending() && !classesSetAside_) {
    pendingClasses_ = std::move(classRecords);
    classesSetAside_ = true;
  }
  classRecords.clear();
}

void OT_DATA::SetLanguageSystems(const char* text) {
  hasLanguageSystems = text != nullptr;
  languageSystemText = text ? text : "";
}

// ------------------------------------------------------ class registration

namespace {
void MarkUse(OT_DATA& data, const OT_COVERAGE& c, int32_t feature) {
  if (c.classIndex >= 0 && size_t(c.classIndex) < data.classRecords.size()) {
    OT_CLASSRECORD& r = data.classRecords[size_t(c.classIndex)];
    if (r.firstFeature < 0) r.firstFeature = feature;
  }
}
}  // namespace

void OT_LSS_SINGLE::RegisterClasses(OT_DATA& d) {
  d.RegisterClass(coverage, false);
  d.RegisterClass(substitutes, false);
}
void OT_LSS_SINGLE::MarkClassUse(OT_DATA& d, int32_t f) {
  MarkUse(d, coverage, f);
  MarkUse(d, substitutes, f);
}
void OT_LSS_MULTIPLE::RegisterClasses(OT_DATA& d) {
  d.RegisterClass(coverage, false);
  for (auto& s : sequences) d.RegisterClass(*s, false);
}
void OT_LSS_MULTIPLE::MarkClassUse(OT_DATA& d, int32_t f) {
  MarkUse(d, coverage, f);
  for (auto& s : sequences) MarkUse(d, *s, f);
}
void OT_LSS_CHAINED_CONTEXT::RegisterClasses(OT_DATA& d) {
  for (auto& r : rules) r->ForEachCoverage([&](OT_COVERAGE& c) { d.RegisterClass(c, false); });
}
void OT_LSS_CHAINED_CONTEXT::MarkClassUse(OT_DATA& d, int32_t f) {
  for (auto& r : rules) r->ForEachCoverage([&](OT_COVERAGE& c) { MarkUse(d, c, f); });
}
void OT_LSP_SINGLE::RegisterClasses(OT_DATA& d) { d.RegisterClass(coverage, false); }
void OT_LSP_SINGLE::MarkClassUse(OT_DATA& d, int32_t f) { MarkUse(d, coverage, f); }
void OT_LSP_PAIR::RegisterClasses(OT_DATA& d) {
  // The glyph pairs name single glyphs, which are never a class.
  for (auto& r : rules) {
    d.RegisterClass(r->first, true);
    d.RegisterClass(r->second, true);
  }
}
void OT_LSP_CURSIVE::RegisterClasses(OT_DATA& d) { d.RegisterClass(coverage, false); }
void OT_LSS_REVERSE::RegisterClasses(OT_DATA& d) {
  d.RegisterClass(coverage, false);
  d.RegisterClass(substitutes, false);
  for (auto* list : {&backtrack, &lookahead})
    for (auto& c : *list) d.RegisterClass(*c, false);
}
void OT_LSS_REVERSE::MarkClassUse(OT_DATA& d, int32_t f) {
  MarkUse(d, coverage, f);
  MarkUse(d, substitutes, f);
  for (auto* list : {&backtrack, &lookahead})
    for (auto& c : *list) MarkUse(d, *c, f);
}
// Mark attachment registers no class: its rules group the glyphs by their
// anchors, never as the coverages read.
