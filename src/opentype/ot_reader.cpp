// Reading GSUB and GPOS into OT_DATA. Offsets are relative to the structure
// that holds them; every read goes through the bounded OT_BUFFER cursor.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <utility>

#include "opentype/ot_data.h"

namespace {

// An anchor's name: the prefix and the number, as "%d" writes it (a mark
// font names thousands of anchors).
void SetNumberedName(std::string& name, std::string_view prefix, int32_t number) {
  char text[32];
  std::memcpy(text, prefix.data(), prefix.size());
  name.assign(text, std::to_chars(text + prefix.size(), text + sizeof text, number).ptr);
}

uint32_t ValueSize(uint16_t format) { return 2u * uint32_t(std::popcount(uint32_t(format & 0x0FFF))); }

std::unique_ptr<OT_COVERAGE> ReadCoverageAt(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  auto c = std::make_unique<OT_COVERAGE>();
  OT_COVERAGE::Read(*c, data, pos, font);
  return c;
}

std::unique_ptr<OT_COVERAGE> SingleGlyph(const OT_GLYPHREF& g) {
  auto c = std::make_unique<OT_COVERAGE>();
  c->glyphs.push_back(g);
  return c;
}

void ReadLookupRecords(OT_DATA& data, uint32_t pos, uint16_t count, OT_CONTEXT& rule) {
  data.Seek(pos);
  for (uint16_t i = 0; i < count; ++i) {
    OT_LOOKUPRECORD r;
    r.sequenceIndex = data.ReadU16();
    r.lookupIndex = data.ReadU16();
    rule.records.push_back(r);
  }
}

bool Exists(const OT_GLYPHSOURCE* font, const OT_GLYPHREF& g) { return !font || font->GlyphExists(g.glyphId); }

// A value record of the given format at p, which holds all of it.
[[gnu::always_inline]] inline void DecodeValue(OT_VALUE& value, const uint8_t* p, uint16_t format) {
  value = OT_VALUE();
  for (uint32_t bits = format & 0x0FFFu; bits; bits &= bits - 1, p += 2)
    value.v[std::countr_zero(bits)] = int16_t(uint16_t(p[0] << 8 | p[1]));
}

// The distinct pairs of values of a glyph-pair subtable, each stored once
// in `values`: Find answers the index of an equal pair among those it
// added, adding the pair when it is new.
class PairValueTable {
 public:
  explicit PairValueTable(std::vector<std::pair<OT_VALUE, OT_VALUE>>& values)
      : values_(values), base_(uint32_t(values.size())) {}

  uint32_t Find(const OT_VALUE& first, const OT_VALUE& second) {
    const size_t hash = Hash(first, second);
    if (!slots_.empty())
      for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
        const uint32_t i = slots_[at];
        if (i == kEmpty) break;
        if (Same(values_[i].first, first) && Same(values_[i].second, second)) return i;
      }
    values_.emplace_back(first, second);
    const uint32_t i = uint32_t(values_.size() - 1);
    // At most half full: grown, every value is entered again.
    if (2 * (i + 1 - base_) > slots_.size()) {
      slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), kEmpty);
      mask_ = slots_.size() - 1;
      for (uint32_t k = base_; k < i; ++k) Insert(k, Hash(values_[k].first, values_[k].second));
    }
    Insert(i, hash);
    return i;
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;

  // A value's twelve numbers as three words.
  using Words = std::array<uint64_t, sizeof(OT_VALUE) / 8>;
  static_assert(sizeof(OT_VALUE) % 8 == 0);
  static Words WordsOf(const OT_VALUE& value) { return std::bit_cast<Words>(value); }
  static bool Same(const OT_VALUE& a, const OT_VALUE& b) { return WordsOf(a) == WordsOf(b); }

  static size_t Hash(const OT_VALUE& first, const OT_VALUE& second) {
    // Numbers sit in every part of the words: each step folds the high
    // half down, so that the low bits the table uses depend on all.
    uint64_t h = 0;
    for (const OT_VALUE* value : {&first, &second})
      for (uint64_t w : WordsOf(*value)) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
      }
    return size_t(h);
  }

  void Insert(uint32_t i, size_t hash) {
    size_t at = hash & mask_;
    while (slots_[at] != kEmpty) at = (at + 1) & mask_;
    slots_[at] = i;
  }

  std::vector<std::pair<OT_VALUE, OT_VALUE>>& values_;
  const uint32_t base_;
  std::vector<uint32_t> slots_;
  size_t mask_ = 0;
};

// The value records of one subtable seen lately, by their bytes: records of
// a kerning subtable repeat a few values many times over, and equal bytes
// under one pair of formats decode to equal values, so the index a table
// gave for them stands. Only records of at most eight bytes are kept.
class RecentValueBytes {
 public:
  static constexpr uint32_t kUnknown = UINT32_MAX;
  static constexpr uint32_t kMaxBytes = 8;

  explicit RecentValueBytes(uint32_t size) : size_(size) {}
  bool Usable() const { return size_ && size_ <= kMaxBytes; }

  // The record's bytes as a key (Usable() only).
  uint64_t Key(const uint8_t* p) const {
    uint64_t key = 0;
    std::memcpy(&key, p, size_);
    return key;
  }
  uint32_t Find(uint64_t key) const {
    const Entry& e = entries_[Slot(key)];
    return e.key == key ? e.index : kUnknown;
  }
  void Keep(uint64_t key, uint32_t index) { entries_[Slot(key)] = {key, index}; }

 private:
  struct Entry {
    uint64_t key;
    uint32_t index = kUnknown;
  };
  static size_t Slot(uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 56); }

  const uint32_t size_;
  std::array<Entry, 256> entries_{};
};

}  // namespace

OT_DATA::~OT_DATA() {
  // Blocks and features only borrow languages; scripts own them. Order as
  // documented: scripts, features, lookups, blocks.
  scripts.clear();
  features.clear();
  lookups.clear();
  featureBlocks.clear();
}

int32_t OT_DATA::ReadTable(uint8_t* bytes, uint32_t size, uint16_t kind, const OT_GLYPHSOURCE* font) {
  // The lookups read before, all held when the last table was read and
  // not touched since, need no second look: only this table's are new.
  const bool oldLookupsHeld = NamesKnownHeld();
  heldLists_.known = false;
  FinishPrefix();  // from the lookups as they were
  SetData(bytes, size);
  tableKind = kind;
  if (kind < 3) tableSizeRead[kind] = size;
  glyphBudget = GlyphBudgetFor(size);
  damagedLookups.clear();
  // Raw feature indices of this table follow those of the tables read
  // before, so the two never share entries of the index map.
  featureBase = int32_t(featureIndexMap.size());
  lookupBase = int32_t(lookups.size());
  uint32_t scriptList, featureList, lookupList;
  try {
    Seek(4);
    scriptList = ReadU16();
    featureList = ReadU16();
    lookupList = ReadU16();
  } catch (OT_EXCEPTION& e) {
    return OnReadError(&e.code);
  }
  int32_t result = lookupList ? ReadLookupList(lookupList, font) : 0;
  int32_t r = featureList ? ReadFeatureList(featureList) : 0;
  if (!result) result = r;
  r = scriptList ? ReadScriptList(scriptList) : 0;
  if (!result) result = r;
  AliasGlyphNames(font, oldLookupsHeld ? size_t(lookupBase) : 0);
  return result;
}

int32_t OT_DATA::ReadGDEF(uint8_t* bytes, uint32_t size, const OT_GLYPHSOURCE* font) {
  heldLists_.known = false;
  FinishPrefix();
  SetData(bytes, size);
  glyphBudget = GlyphBudgetFor(size);
  // A second GDEF replaces the first: drop the class records of the old lists.
  std::set<const OT_COVERAGE*> old;
  for (auto& c : markAttachClasses) old.insert(c.get());
  for (auto& c : markGlyphSets) old.insert(c.get());
  std::erase_if(classRecords, [&](const OT_CLASSRECORD& r) { return old.count(r.coverage) > 0; });
  markAttachClasses.clear();
  markGlyphSets.clear();
  try {
    const uint32_t version = ReadU32(0);
    const uint16_t attachClassDef = ReadU16(10);
    const uint16_t setsDef = version >= 0x00010002 ? ReadU16(12) : 0;
    if (attachClassDef) {
      OT_CLASSDEFINITION classes;
      OT_CLASSDEFINITION::Read(classes, *this, attachClassDef, font);
      // Lookup flags hold the class in one byte.
      uint16_t highest = 0;
      for (uint16_t c : classes.classes)
        if (c <= 0xFF) highest = std::max(highest, c);
      for (uint16_t c = 0; c <= highest; ++c) {
        markAttachClasses.push_back(std::make_unique<OT_COVERAGE>());
        if (c) classes.CollectClass(*markAttachClasses.back(), c);
      }
    }
    if (setsDef) {
      if (ReadU16(setsDef) != 1) throw OT_EXCEPTION(OT_ERR_UNSUPPORTED);
      const uint16_t count = ReadU16();
      for (uint16_t i = 0; i < count; ++i) {
        auto set = std::make_unique<OT_COVERAGE>();
        OT_COVERAGE::Read(*set, *this, setsDef + ReadU32(setsDef + 4 + 4u * i), font);
        markGlyphSets.push_back(std::move(set));
      }
    }
  } catch (OT_EXCEPTION& e) {
    markAttachClasses.clear();
    markGlyphSets.clear();
    return OnReadError(&e.code);
  }
  for (size_t c = 1; c < markAttachClasses.size(); ++c)
    RegisterMarkClass(*markAttachClasses[c], "markAttach" + std::to_string(c));
  for (size_t i = 0; i < markGlyphSets.size(); ++i) RegisterMarkClass(*markGlyphSets[i], "markSet" + std::to_string(i));
  AliasGlyphNames(font);
  return 0;
}

std::unique_ptr<OT_LOOKUP_SUBTABLE> OT_DATA::CreateSubtable(uint16_t kind, uint16_t type) {
  if (kind == OT_KIND_GSUB) {
    switch (type) {
      case 1:
        return std::make_unique<OT_LSS_SINGLE>();
      case 2:
        return std::make_unique<OT_LSS_MULTIPLE>();
      case 3:
        return std::make_unique<OT_LSS_ALTERNATE>();
      case 4:
        return std::make_unique<OT_LSS_LIGATURE>();
      case 5:
        return std::make_unique<OT_LSS_CONTEXT>();
      case 6:
        return std::make_unique<OT_LSS_CHAINED_CONTEXT>();
      case 8:
        return std::make_unique<OT_LSS_REVERSE>();
    }
  } else if (kind == OT_KIND_GPOS) {
    switch (type) {
      case 1:
        return std::make_unique<OT_LSP_SINGLE>();
      case 2:
        return std::make_unique<OT_LSP_PAIR>();
      case 3:
        return std::make_unique<OT_LSP_CURSIVE>();
      case 4:
        return std::make_unique<OT_LSP_MARKTOBASE>();
      case 5:
        return std::make_unique<OT_LSP_MARKTOLIGATURE>();
      case 6:
        return std::make_unique<OT_LSP_MARKTOMARK>();
      case 7:
        return std::make_unique<OT_LSP_CONTEXT>();
      case 8:
        return std::make_unique<OT_LSP_CHAINED_CONTEXT>();
    }
  }
  return nullptr;
}

void OT_DATA::ReadLookup(OT_LOOKUP& lookup, uint32_t pos, const OT_GLYPHSOURCE* font) {
  lookup.lookupType = ReadU16(pos);
  lookup.lookupFlag = ReadU16();
  const uint16_t subCount = ReadU16();
  const uint16_t typeRead = lookup.lookupType;
  const uint16_t extension = tableKind == OT_KIND_GPOS ? 9 : 7;
  lookup.extension = typeRead == extension;
  for (uint16_t s = 0; s < subCount; ++s) {
    uint32_t sub = pos + ReadU16(pos + 6 + 2u * s);
    if (typeRead == extension) {
      ReadU16(sub);  // format
      const uint16_t type = ReadU16();
      // An extension names one of the other types, the same for all its
      // subtables.
      if (type == 0 || type == extension || type > 9 || (tableKind == OT_KIND_GSUB && type > 8) ||
          (s > 0 && type != lookup.lookupType))
        throw OT_EXCEPTION(OT_ERR_UNSUPPORTED);
      lookup.lookupType = type;
      uint32_t ext = ReadU32();
      if (ext > length - sub) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
      sub += ext;
    }
    auto subtable = CreateSubtable(tableKind, lookup.lookupType);
    if (!subtable) continue;
    subtable->Read(*this, sub, font);
    lookup.subtables.push_back(std::move(subtable));
    lookup.subtables.back()->RegisterClasses(*this);
  }
  if (lookup.lookupFlag & OT_FLAG_USE_MARK_FILTERING_SET) lookup.markFilteringSet = ReadU16(pos + 6 + 2u * subCount);
}

int32_t OT_DATA::ReadLookupList(uint32_t offset, const OT_GLYPHSOURCE* font) {
  size_t classMark = classRecords.size();
  try {
    uint16_t count = ReadU16(offset);
    for (uint16_t i = 0; i < count; ++i) {
      classMark = classRecords.size();
      auto lookup = std::make_unique<OT_LOOKUP>();
      lookup->tableKind = tableKind;
      try {
        ReadLookup(*lookup, offset + ReadU16(offset + 2 + 2u * i), font);
      } catch (OT_EXCEPTION& e) {
        // A damaged lookup is left out: it keeps its place without rules,
        // so that the features and contextual rules that name the others
        // by index still find them. So are the classes it registered.
        classRecords.resize(classMark);
        lookup->subtables.clear();
        damagedLookups.push_back({int32_t(i), e.code});
      }
      static const char kGpos[] = "spcblmtxU", kGsub[] = "smaltxUU";
      uint16_t t = lookup->lookupType;
      char letter = 'U';
      if (tableKind == OT_KIND_GPOS && t >= 1 && t <= 9) letter = kGpos[t - 1];
      if (tableKind == OT_KIND_GSUB && t >= 1 && t <= 8) letter = kGsub[t - 1];
      // The letter and the lookup's number, of three digits at least.
      char name[16] = {letter, '0', '0'};
      const size_t number = lookups.size() + 1;
      *std::to_chars(name + 1 + (number < 10) + (number < 100), name + sizeof name - 1, number).ptr = 0;
      SetTag(lookup->tag, name);
      lookups.push_back(std::move(lookup));
    }
  } catch (OT_EXCEPTION& e) {
    return OnReadError(&e.code);
  } catch (...) {
    // The lookup being read is discarded: so are the classes it registered.
    classRecords.resize(classMark);
    return -1;
  }
  return 0;
}

void OT_DATA::ReadSizeParams(uint32_t feature, uint32_t featureList, uint16_t offset) {
  // The offset counts from the feature table; early compilers counted it
  // from the feature list, which the values then show.
  for (uint32_t base : {feature, featureList}) {
    if (uint64_t(base) + offset + 10 > length) continue;
    OT_SIZEPARAMS p;
    p.designSize = ReadU16(base + offset);
    p.subfamilyId = ReadU16();
    p.subfamilyNameId = ReadU16();
    p.rangeStart = ReadU16();
    p.rangeEnd = ReadU16();
    const bool noRange = !p.subfamilyId && !p.subfamilyNameId && !p.rangeStart && !p.rangeEnd;
    const bool range = p.rangeStart <= p.designSize && p.designSize <= p.rangeEnd && p.subfamilyNameId >= 256 &&
                       p.subfamilyNameId <= 32767;
    if (p.designSize && (noRange || range)) {
      p.present = true;
      sizeParams = p;
      return;
    }
  }
}

int32_t OT_DATA::ReadFeatureList(uint32_t offset) {
  std::vector<std::unique_ptr<OT_FEATURE>> read;
  uint16_t count = 0;
  try {
    count = ReadU16(offset);
    featureIndexMap.resize(size_t(featureBase) + count, -1);
    const int64_t usable = int64_t(lookups.size()) - lookupBase;
    for (uint16_t i = 0; i < count; ++i) {
      auto feature = std::make_unique<OT_FEATURE>();
      uint32_t p = offset + 2 + 6u * i;
      ReadTag(&feature->tag, p);
      if (OpenTypeTagEquals(feature->tag, "    ")) SetTag(feature->tag, "REQD");
      uint32_t pos = offset + ReadU16(p + 4);
      const uint16_t params = ReadU16(pos);
      uint16_t lookupCount = ReadU16();
      if (params && OpenTypeTagEquals(feature->tag, "size")) ReadSizeParams(pos, offset, params);
      Seek(pos + 4);
      for (uint16_t j = 0; j < lookupCount; ++j) {
        uint16_t index = ReadU16();
        if (index < usable) feature->lookupIndices.push_back(index + lookupBase);
      }
      read.push_back(std::move(feature));
    }
  } catch (OT_EXCEPTION& e) {
    return OnReadError(&e.code);
  } catch (...) {
    return -1;
  }
  // Order all features by the smallest lookup they use; drop features that
  // use none. The ones held already keep their places (their lookups come
  // first), but their languages are remapped in any case.
  const size_t held = features.size();
  for (auto& f : read) features.push_back(std::move(f));
  std::vector<std::pair<int32_t, int32_t>> pairs;  // (feature, lookup)
  for (size_t f = 0; f < features.size(); ++f)
    for (int32_t l : features[f]->lookupIndices) {
      pairs.emplace_back(int32_t(f), l);
      if (OT_LOOKUP* lk = LookupAtIndex(l)) lk->used = 1;
    }
  std::stable_sort(pairs.begin(), pairs.end(), [](auto& a, auto& b) { return a.second < b.second; });
  std::vector<int32_t> newPos(features.size(), -1);
  std::vector<std::unique_ptr<OT_FEATURE>> ordered;
  for (auto& [f, l] : pairs) {
    if (newPos[size_t(f)] >= 0) continue;
    newPos[size_t(f)] = int32_t(ordered.size());
    ordered.push_back(std::move(features[size_t(f)]));
  }
  features = std::move(ordered);
  for (int32_t& m : featureIndexMap)
    if (m >= 0 && size_t(m) < held) m = newPos[size_t(m)];
  for (size_t i = 0; i < count; ++i) featureIndexMap[size_t(featureBase) + i] = newPos[held + i];
  auto remap = [&](OT_LANGUAGE& lang) {
    std::vector<int32_t> kept;
    for (int32_t f : lang.featureIndices)
      if (f >= 0 && size_t(f) < held && newPos[size_t(f)] >= 0) kept.push_back(newPos[size_t(f)]);
    std::sort(kept.begin(), kept.end());
    lang.featureIndices = kept;
    if (lang.requiredFeature >= 0 && size_t(lang.requiredFeature) < held)
      lang.requiredFeature = newPos[size_t(lang.requiredFeature)];
  };
  if (held)
    for (auto& s : scripts) {
      if (s->defaultLanguage) remap(*s->defaultLanguage);
      for (auto& l : s->languages) remap(*l);
    }
  return 0;
}

int32_t OT_DATA::ReadScriptList(uint32_t offset) {
  try {
    uint16_t count = ReadU16(offset);
    for (uint16_t i = 0; i < count; ++i) {
      OT_TAG tag;
      uint32_t p = ReadTag(&tag, offset + 2 + 6u * i);
      uint32_t pos = offset + ReadU16(p);
      int32_t scriptIndex = -1;
      for (size_t k = 0; k < scripts.size(); ++k)
        if (scripts[k]->tag == tag) scriptIndex = int32_t(k);
      if (scriptIndex < 0) {
        scripts.push_back(std::make_unique<OT_SCRIPT>(tag));
        scriptIndex = int32_t(scripts.size() - 1);
      }
      OT_SCRIPT& script = *scripts[size_t(scriptIndex)];
      uint16_t defaultOffset = ReadU16(pos);
      uint16_t langCount = ReadU16();
      if (defaultOffset) {
        if (!script.defaultLanguage) script.defaultLanguage = std::make_unique<OT_LANGUAGE>(MakeTag("dflt"));
        script.defaultLanguage->scriptIndex = scriptIndex;
        if (!ReadLangSys(*script.defaultLanguage, pos + defaultOffset))
          emptySystems.push_back({tableKind, tag, MakeTag("dflt")});
      }
      for (uint16_t j = 0; j < langCount; ++j) {
        OT_TAG langTag;
        uint32_t q = ReadTag(&langTag, pos + 4 + 6u * j);
        uint32_t langPos = pos + ReadU16(q);
        OT_LANGUAGE* language = nullptr;
        for (auto& l : script.languages)
          if (l->tag == langTag) language = l.get();
        if (!language) {
          script.languages.push_back(std::make_unique<OT_LANGUAGE>(langTag));
          language = script.languages.back().get();
          language->scriptIndex = scriptIndex;
        }
        if (!ReadLangSys(*language, langPos)) emptySystems.push_back({tableKind, tag, langTag});
      }
    }
  } catch (OT_EXCEPTION& e) {
    return OnReadError(&e.code);
  } catch (...) {
    return -1;
  }
  return 0;
}

bool OT_DATA::ReadLangSys(OT_LANGUAGE& language, uint32_t offset) {
  ReadU16(offset);  // LookupOrder
  uint16_t required = ReadU16();
  uint16_t count = ReadU16();
  language.requiredFeature = -1;
  // Raw indices are checked against this table's own feature list; a feature
  // dropped for having no lookups is skipped (it must not turn into another).
  const int64_t rawCount = int64_t(featureIndexMap.size()) - featureBase;
  auto mapped = [&](uint16_t index) -> int32_t {
    if (index >= rawCount) return -2;
    return featureIndexMap[size_t(featureBase + index)];
  };
  bool taken = false;
  if (required != 0xFFFF) {
    int32_t f = mapped(required);
    if (f >= 0) {
      taken = true;
      language.requiredFeature = f;
      features[size_t(f)]->languages.push_back(&language);
    }
  }
  for (uint16_t i = 0; i < count; ++i) {
    int32_t f = mapped(ReadU16());
    if (f == -2) throw OT_EXCEPTION(OT_ERR_BAD_FEATURE_INDEX);
    if (f < 0) continue;
    language.featureIndices.push_back(f);
    features[size_t(f)]->languages.push_back(&language);
    taken = true;
  }
  std::sort(language.featureIndices.begin(), language.featureIndices.end());
  return taken;
}

// ---------------------------------------------------------------- subtables

void OT_LSS_SINGLE::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  uint16_t fmt = data.ReadU16(pos);
  uint16_t covOffset = data.ReadU16();
  if (fmt == 1) {
    int16_t delta = data.ReadS16();
    OT_COVERAGE::Read(coverage, data, pos + covOffset, font);
    for (const OT_GLYPHREF& g : coverage.glyphs) {
      OT_GLYPHREF::Append(substitutes.glyphs, font, uint16_t(g.glyphId + delta));
    }
  } else if (fmt == 2) {
    uint16_t count = data.ReadU16();
    OT_COVERAGE::Read(coverage, data, pos + covOffset, font);
    int32_t n = std::min<int32_t>(count, coverage.Count());
    data.Seek(pos + 6);
    for (int32_t i = 0; i < n; ++i) {
      uint16_t id = data.RemapGlyph(data.ReadU16());
      OT_GLYPHREF::Append(substitutes.glyphs, font, id);
    }
    coverage.glyphs.resize(size_t(n));  // keep the two lists parallel
  } else {
    throw OT_EXCEPTION(OT_ERR_UNSUPPORTED);
  }
}

void OT_LSS_MULTIPLE::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  if (data.ReadU16(pos) != 1) throw OT_EXCEPTION(OT_ERR_UNSUPPORTED);
  uint16_t covOffset = data.ReadU16();
  uint16_t count = data.ReadU16();
  OT_COVERAGE::Read(coverage, data, pos + covOffset, font);
  if (count > coverage.Count()) throw OT_EXCEPTION(OT_ERR_COUNTS);
  sequences.reserve(sequences.size() + count);
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t seq = pos + data.ReadU16(pos + 6 + 2u * i);
    uint16_t n = data.ReadU16(seq);
    auto c = std::make_unique<OT_COVERAGE>();
    // Room for the ids the table can still hold, two bytes each.
    const uint32_t left = data.position < data.length ? (data.length - data.position) / 2 : 0;
    c->glyphs.reserve(std::min<uint32_t>(n, left));
    for (uint16_t k = 0; k < n; ++k) {
      OT_GLYPHREF::Append(c->glyphs, font, data.RemapGlyph(data.ReadU16()));
    }
    sequences.push_back(std::move(c));
  }
  coverage.glyphs.resize(sequences.size());  // parallel lists
}

void OT_LSS_LIGATURE::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  if (data.ReadU16(pos) != 1) throw OT_EXCEPTION(OT_ERR_UNSUPPORTED);
  uint16_t covOffset = data.ReadU16();
  uint16_t setCount = data.ReadU16();
  OT_COVERAGE coverage;
  OT_COVERAGE::Read(coverage, data, pos + covOffset, font);
  if (setCount > coverage.Count()) throw OT_EXCEPTION(OT_ERR_COUNTS);
  for (uint16_t i = 0; i < setCount; ++i) {
    uint32_t set = pos + data.ReadU16(pos + 6 + 2u * i);
    uint16_t ligCount = data.ReadU16(set);
    for (uint16_t j = 0; j < ligCount; ++j) {
      uint32_t lig = set + data.ReadU16(set + 2 + 2u * j);
      uint16_t ligGlyph = data.RemapGlyph(data.ReadU16(lig));
      uint16_t compCount = data.ReadU16();
      auto comps = std::make_unique<OT_COVERAGE>();
      comps->glyphs.push_back(coverage.glyphs[i]);
      for (uint16_t k = 1; k < compCount; ++k) {
        OT_GLYPHREF::Append(comps->glyphs, font, data.RemapGlyph(data.ReadU16()));
      }
      OT_GLYPHREF::Append(ligatures.glyphs, font, ligGlyph);
      components.push_back(std::move(comps));
    }
  }
}

namespace {

// Glyphs of class cls. Class 0 holds every glyph without another class:
// at the first input position the coverage glyphs, elsewhere every glyph
// of the font (none without a font to count them).
std::unique_ptr<OT_COVERAGE> ClassCoverage(const OT_CLASSDEFINITION& classes, uint16_t cls, const OT_COVERAGE* coverage,
                                           const OT_GLYPHSOURCE* font = nullptr) {
  auto c = std::make_unique<OT_COVERAGE>();
  if (cls != 0) {
    classes.CollectClass(*c, cls);
    return c;
  }
  std::set<uint16_t> classed;
  for (size_t i = 0; i < classes.glyphs.size(); ++i)
    if (classes.classes[i]) classed.insert(classes.glyphs[i].glyphId);
  if (coverage) {
    for (const OT_GLYPHREF& g : coverage->glyphs)
      if (!classed.count(g.glyphId)) c->glyphs.push_back(g);
  } else if (font) {
    for (uint32_t id = 0; id <= 0xFFFF && font->GlyphExists(uint16_t(id)); ++id) {
      if (classed.count(uint16_t(id))) continue;
      OT_GLYPHREF::Append(c->glyphs, font, uint16_t(id));
    }
  }
  return c;
}

// Reads the rules of a contextual (type 5) or chaining (type 6) subtable of
// format 1 (glyph sequences) or 2 (class sequences). Chaining rules start
// with backtrack and end with lookahead sequences.
void ReadSequenceRules(OT_DATA& data, uint32_t pos, uint16_t fmt, bool chained, const OT_GLYPHSOURCE* font,
                       std::vector<std::unique_ptr<OT_CONTEXT>>& rules) {
  uint16_t covOffset = data.ReadU16(pos + 2);
  OT_COVERAGE coverage;
  OT_COVERAGE::Read(coverage, data, pos + covOffset, font);
  OT_CLASSDEFINITION backtrackClasses, inputClasses, lookaheadClasses;
  uint32_t p = pos + 4;
  // A class definition at offset 0 is absent: every glyph has class 0.
  auto readClasses = [&](OT_CLASSDEFINITION& classes) {
    if (uint16_t offset = data.ReadU16(p)) OT_CLASSDEFINITION::Read(classes, data, pos + offset, font);
    p += 2;
  };
  if (fmt == 2) {
    if (chained) readClasses(backtrackClasses);
    readClasses(inputClasses);
    if (chained) readClasses(lookaheadClasses);
  }
  const uint16_t setCount = data.ReadU16(p);
  const uint32_t sets = p + 2;
  if (fmt == 1 && setCount > coverage.Count()) throw OT_EXCEPTION(OT_ERR_COUNTS);
  OT_GLYPHREF ref;
  // Class 0 of a definition may hold most of the font: it is made once.
  std::map<const OT_CLASSDEFINITION*, std::unique_ptr<OT_COVERAGE>> others;
  auto item = [&](const OT_CLASSDEFINITION& classes, uint16_t value) {
    if (fmt == 2) {
      std::unique_ptr<OT_COVERAGE> c;
      if (value == 0) {
        auto& other = others[&classes];
        if (!other) other = ClassCoverage(classes, 0, nullptr, font);
        c = std::make_unique<OT_COVERAGE>(*other);
      } else {
        c = ClassCoverage(classes, value, nullptr);
      }
      data.SpendGlyphs(c->glyphs.size());
      return c;
    }
    OT_GLYPHREF::Resolve(ref, font, data.RemapGlyph(value));
    return SingleGlyph(ref);
  };
  for (uint16_t i = 0; i < setCount; ++i) {
    uint16_t setOffset = data.ReadU16(sets + 2u * i);
    if (!setOffset) continue;
    const uint32_t set = pos + setOffset;
    const uint16_t ruleCount = data.ReadU16(set);
    for (uint16_t r = 0; r < ruleCount; ++r) {
      uint32_t q = set + data.ReadU16(set + 2 + 2u * r);
      auto rule = std::make_unique<OT_CONTEXT>();
      std::vector<uint16_t> values;
      // Reads a count at q when n < 0, then that many values.
      auto readValues = [&](int32_t n) {
        if (n < 0) {
          n = data.ReadU16(q);
          q += 2;
        }
        values.clear();
        for (uint16_t k = 0; k < n; ++k, q += 2) values.push_back(data.ReadU16(q));
      };
      if (chained) {
        readValues(-1);
        for (uint16_t v : values) rule->backtrack.push_back(item(backtrackClasses, v));
        if (data.flags & 1) std::reverse(rule->backtrack.begin(), rule->backtrack.end());
      }
      uint16_t glyphCount = data.ReadU16(q);
      q += 2;
      uint16_t substCount = 0;
      if (!chained) {
        substCount = data.ReadU16(q);
        q += 2;
      }
      if (fmt == 2) {
        rule->input.push_back(ClassCoverage(inputClasses, i, &coverage));
        data.SpendGlyphs(rule->input.back()->glyphs.size());
      } else
        rule->input.push_back(SingleGlyph(coverage.glyphs[i]));
      readValues(glyphCount ? glyphCount - 1 : 0);
      for (uint16_t v : values) rule->input.push_back(item(inputClasses, v));
      if (chained) {
        readValues(-1);
        for (uint16_t v : values) rule->lookahead.push_back(item(lookaheadClasses, v));
        substCount = data.ReadU16(q);
        q += 2;
      }
      ReadLookupRecords(data, q, substCount, *rule);
      rule->lookupBase = data.lookupBase;
      rules.push_back(std::move(rule));
    }
  }
}

}  // namespace

void OT_LSS_CONTEXT::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  uint16_t fmt = data.ReadU16(pos);
  if (fmt == 1 || fmt == 2) {
    ReadSequenceRules(data, pos, fmt, false, font, rules);
  } else if (fmt == 3) {
    uint16_t glyphCount = data.ReadU16();
    uint16_t substCount = data.ReadU16();
    auto rule = std::make_unique<OT_CONTEXT>();
    for (uint16_t k = 0; k < glyphCount; ++k)
      rule->input.push_back(ReadCoverageAt(data, pos + data.ReadU16(pos + 6 + 2u * k), font));
    ReadLookupRecords(data, pos + 6 + 2u * glyphCount, substCount, *rule);
    rule->lookupBase = data.lookupBase;
    rules.push_back(std::move(rule));
  }
}

void OT_LSS_CHAINED_CONTEXT::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  uint16_t fmt = data.ReadU16(pos);
  if (fmt == 1 || fmt == 2) {
    ReadSequenceRules(data, pos, fmt, true, font, rules);
    return;
  }
  if (fmt != 3) return;
  auto rule = std::make_unique<OT_CONTEXT>();
  uint32_t p = pos + 2;
  auto readList = [&](std::vector<std::unique_ptr<OT_COVERAGE>>& list) {
    uint16_t n = data.ReadU16(p);
    p += 2;
    // One block for the list: as many offsets as the table can still hold.
    const uint32_t left = p < data.length ? (data.length - p) / 2 : 0;
    list.reserve(std::min<uint32_t>(n, left));
    for (uint16_t k = 0; k < n; ++k, p += 2) list.push_back(ReadCoverageAt(data, pos + data.ReadU16(p), font));
  };
  readList(rule->backtrack);
  if (data.flags & 1) std::reverse(rule->backtrack.begin(), rule->backtrack.end());
  readList(rule->input);
  readList(rule->lookahead);
  uint16_t substCount = data.ReadU16(p);
  ReadLookupRecords(data, p + 2, substCount, *rule);
  rule->lookupBase = data.lookupBase;
  rules.push_back(std::move(rule));
}

void OT_LSS_REVERSE::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  if (data.ReadU16(pos) != 1) throw OT_EXCEPTION(OT_ERR_UNSUPPORTED);
  const uint16_t covOffset = data.ReadU16();
  OT_COVERAGE::Read(coverage, data, pos + covOffset, font);
  uint32_t p = pos + 4;
  auto readList = [&](std::vector<std::unique_ptr<OT_COVERAGE>>& list) {
    const uint16_t n = data.ReadU16(p);
    p += 2;
    for (uint16_t k = 0; k < n; ++k, p += 2) list.push_back(ReadCoverageAt(data, pos + data.ReadU16(p), font));
  };
  // Backtrack coverages stand nearest glyph first, as in the table.
  readList(backtrack);
  readList(lookahead);
  const uint16_t count = data.ReadU16(p);
  if (count != coverage.Count()) throw OT_EXCEPTION(OT_ERR_COUNTS);
  data.Seek(p + 2);
  for (uint16_t i = 0; i < count; ++i) {
    OT_GLYPHREF::Append(substitutes.glyphs, font, data.RemapGlyph(data.ReadU16()));
  }
}

void OT_LSP_SINGLE::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  format = data.ReadU16(pos);
  uint16_t covOffset = data.ReadU16();
  valueFormat = data.ReadU16();
  if (format != 1 && format != 2) return;
  OT_COVERAGE::Read(coverage, data, pos + covOffset, font);
  OT_VALUE value;
  if (format == 1) {
    OT_VALUE::Read(value, data, pos + 6, valueFormat);
    values.push_back(value);
  } else {
    uint16_t count = data.ReadU16(pos + 6);
    int32_t n = std::min<int32_t>(count, coverage.Count());
    for (int32_t i = 0; i < n; ++i) {
      OT_VALUE::Read(value, data, pos + 8 + uint32_t(i) * ValueSize(valueFormat), valueFormat);
      values.push_back(value);
    }
  }
}

void OT_LSP_PAIR::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  format = data.ReadU16(pos);
  uint16_t covOffset = data.ReadU16();
  valueFormat1 = data.ReadU16();
  valueFormat2 = data.ReadU16();
  if (format != 1 && format != 2) return;
  OT_COVERAGE::Read(coverage, data, pos + covOffset, font);
  const uint32_t size1 = ValueSize(valueFormat1), size2 = ValueSize(valueFormat2);
  auto addRule = [&](std::unique_ptr<OT_PAIRRECORD> rule) {
    data.SpendGlyphs(rule->first.glyphs.size() + rule->second.glyphs.size());
    rules.push_back(std::move(rule));
  };
  if (format == 1) {
    // Each glyph is resolved once, and each distinct pair of values kept
    // once: a kerning lookup repeats both a great many times.
    // A bit per glyph id. Fresh zeroed memory from calloc is not written
    // here, so that only the pages of the ids met are touched.
    std::unique_ptr<uint64_t[], decltype(&std::free)> added(
        static_cast<uint64_t*>(std::calloc(65536 / 64, sizeof(uint64_t))), &std::free);
    if (!added) throw std::bad_alloc();
    auto addGlyph = [&](const OT_GLYPHREF* known, uint16_t glyphId) {
      uint64_t& word = added[glyphId >> 6];
      const uint64_t bit = uint64_t(1) << (glyphId & 63);
      if (word & bit) return;
      word |= bit;
      pairGlyphs.glyphs.emplace_back();
      if (known)
        pairGlyphs.glyphs.back() = *known;
      else
        OT_GLYPHREF::Resolve(pairGlyphs.glyphs.back(), font, glyphId);
    };
    PairValueTable valuesAt(pairValues);
    OT_VALUE firstValue, secondValue;
    const uint32_t recordSize = 2 + size1 + size2;
    RecentValueBytes recent(size1 + size2);
    uint16_t setCount = data.ReadU16(pos + 8);
    int32_t n = std::min<int32_t>(setCount, coverage.Count());
    for (int32_t i = 0; i < n; ++i) {
      uint32_t set = pos + data.ReadU16(pos + 10 + 2u * uint32_t(i));
      uint16_t count = data.ReadU16(set);
      const OT_GLYPHREF& first = coverage.glyphs[size_t(i)];
      // The first glyph of a set of pairs goes in before their seconds.
      if (count) addGlyph(&first, first.glyphId);
      for (uint16_t j = 0; j < count; ++j) {
        uint32_t rp = set + 2 + j * recordSize;
        uint16_t second;
        uint32_t values = RecentValueBytes::kUnknown;
        if (uint64_t(rp) + recordSize <= data.length) {
          // The record lies within the table: its glyph and values are
          // taken as they stand, without a checked read for each.
          data.position = rp + 2;  // where a mapped id is written back
          second = data.RemapGlyph(uint16_t(data.data[rp] << 8 | data.data[rp + 1]));
          if (recent.Usable()) {
            const uint64_t key = recent.Key(data.data + rp + 2);
            values = recent.Find(key);
            if (values == RecentValueBytes::kUnknown) {
              DecodeValue(firstValue, data.data + rp + 2, valueFormat1);
              DecodeValue(secondValue, data.data + rp + 2 + size1, valueFormat2);
              values = valuesAt.Find(firstValue, secondValue);
              recent.Keep(key, values);
            }
          } else {
            DecodeValue(firstValue, data.data + rp + 2, valueFormat1);
            DecodeValue(secondValue, data.data + rp + 2 + size1, valueFormat2);
          }
          data.position = rp + recordSize;
        } else {
          second = data.RemapGlyph(data.ReadU16(rp));
          OT_VALUE::Read(firstValue, data, rp + 2, valueFormat1);
          OT_VALUE::Read(secondValue, data, rp + 2 + size1, valueFormat2);
        }
        data.SpendGlyphs(2);
        // A pair of zero values is kept: it still decides the pair, so that
        // the subtables after it do not.
        if (values == RecentValueBytes::kUnknown) values = valuesAt.Find(firstValue, secondValue);
        addGlyph(nullptr, second);
        glyphPairs.push_back({first.glyphId, second, values});
      }
    }
    auto byId = [](const OT_GLYPHREF& a, const OT_GLYPHREF& b) { return a.glyphId < b.glyphId; };
    if (!std::is_sorted(pairGlyphs.glyphs.begin(), pairGlyphs.glyphs.end(), byId))
      std::sort(pairGlyphs.glyphs.begin(), pairGlyphs.glyphs.end(), byId);
    // Pair sets list their pairs in glyph order already, as a rule.
    auto pairOrder = [](const OT_GLYPHPAIR& a, const OT_GLYPHPAIR& b) {
      return a.first != b.first ? a.first < b.first : a.second < b.second;
    };
    if (!std::is_sorted(glyphPairs.begin(), glyphPairs.end(), pairOrder))
      std::stable_sort(glyphPairs.begin(), glyphPairs.end(), pairOrder);
  } else {
    uint16_t cd1 = data.ReadU16(pos + 8);
    uint16_t cd2 = data.ReadU16();
    uint16_t count1 = data.ReadU16();
    uint16_t count2 = data.ReadU16();
    OT_CLASSDEFINITION def1, def2;
    if (cd1) OT_CLASSDEFINITION::Read(def1, data, pos + cd1, font);
    if (cd2) OT_CLASSDEFINITION::Read(def2, data, pos + cd2, font);
    const uint32_t start = pos + 16, recordSize = size1 + size2;
    if (!recordSize) return;
    if (uint64_t(count1) * count2 * recordSize > uint64_t(data.length) - std::min(start, data.length))
      throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
    OT_COVERAGE class0 = std::move(*ClassCoverage(def1, 0, &coverage));
    // Each class's glyphs gathered in one pass over its definition.
    std::vector<OT_COVERAGE> seconds(count2), firstsOf(count1);
    def2.CollectClasses(seconds);
    def1.CollectClasses(firstsOf);
    for (uint16_t c1 = 0; c1 < count1; ++c1) {
      const OT_COVERAGE& firsts = c1 == 0 ? class0 : firstsOf[c1];
      for (uint16_t c2 = 1; c2 < count2; ++c2) {
        uint32_t rp = start + (uint32_t(c1) * count2 + c2) * recordSize;
        // Most class pairs of a kerning table kern by nothing: a rule is
        // made for the others alone.
        OT_VALUE firstValue, secondValue;
        if (uint64_t(rp) + recordSize <= data.length) {
          DecodeValue(firstValue, data.data + rp, valueFormat1);
          DecodeValue(secondValue, data.data + rp + size1, valueFormat2);
          data.position = rp + recordSize;
        } else {
          OT_VALUE::Read(firstValue, data, rp, valueFormat1);
          OT_VALUE::Read(secondValue, data, rp + size1, valueFormat2);
        }
        if (firstValue.IsZero() && secondValue.IsZero()) continue;
        if (firsts.glyphs.empty() || seconds[c2].glyphs.empty()) continue;
        auto rule = std::make_unique<OT_PAIRRECORD>();
        rule->firstValue = firstValue;
        rule->secondValue = secondValue;
        rule->first.glyphs = firsts.glyphs;
        rule->second.glyphs = seconds[c2].glyphs;
        addRule(std::move(rule));
      }
    }
  }
  // Rules of single glyphs first, then by first and second glyph, those
  // alike in the order read: each rule's key made once, the place read
  // breaking ties.
  std::vector<std::pair<uint64_t, uint32_t>> order(rules.size());
  for (size_t i = 0; i < rules.size(); ++i) {
    const OT_PAIRRECORD& r = *rules[i];
    const bool single = r.first.Count() == 1 && r.second.Count() == 1;
    order[i] = {uint64_t(!single) << 32 | uint64_t(r.first.glyphs[0].glyphId) << 16 | r.second.glyphs[0].glyphId,
                uint32_t(i)};
  }
  if (!std::is_sorted(order.begin(), order.end())) {
    std::sort(order.begin(), order.end());
    std::vector<std::unique_ptr<OT_PAIRRECORD>> sorted;
    sorted.reserve(rules.size());
    for (const auto& [key, i] : order) sorted.push_back(std::move(rules[i]));
    rules = std::move(sorted);
  }
}

void OT_LSP_CURSIVE::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  data.ReadU16(pos);  // format
  uint16_t covOffset = data.ReadU16();
  uint16_t count = data.ReadU16();
  OT_COVERAGE::Read(coverage, data, pos + covOffset, font);
  int32_t n = std::min<int32_t>(count, coverage.Count());
  coverage.glyphs.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    // Records stay parallel to the coverage; a glyph missing from the font
    // gets absent anchors.
    OT_CURSIVERECORD record;
    record.entry.point = record.exit.point = -2;
    if (Exists(font, coverage.glyphs[size_t(i)])) {
      uint16_t entry = data.ReadU16(pos + 6 + 4u * uint32_t(i));
      uint16_t exit = data.ReadU16();
      if (entry) {
        record.entry.point = -1;
        ReadAnchor(data, pos + entry, record.entry);
        SetNumberedName(record.entry.name, "cursive", i);
        if (font) font->AddAnchor(coverage.glyphs[size_t(i)].glyphId, record.entry);
      }
      if (exit) {
        record.exit.point = -1;
        ReadAnchor(data, pos + exit, record.exit);
        SetNumberedName(record.exit.name, "_cursive", i);
        if (font) font->AddAnchor(coverage.glyphs[size_t(i)].glyphId, record.exit);
      }
    }
    records.push_back(record);
  }
}

namespace {

// The mark array of a mark attachment subtable: one record per mark of the
// coverage (which is cut to the records there are). Anchors of the marks
// go onto the glyphs only for mark-to-base, whose anchors the windows show;
// class c names them "_mark" with firstClass plus c.
void ReadMarkArray(OT_DATA& data, uint32_t markArray, OT_COVERAGE& markCoverage,
                   std::vector<OT_MARKRECORD>& markRecords, const OT_GLYPHSOURCE* font, bool toGlyphs,
                   int32_t firstClass) {
  uint16_t markCount = data.ReadU16(markArray);
  int32_t marks = std::min<int32_t>(markCount, markCoverage.Count());
  markCoverage.glyphs.resize(size_t(marks));
  markRecords.reserve(markRecords.size() + size_t(marks));
  for (int32_t i = 0; i < marks; ++i) {
    OT_MARKRECORD record;
    record.markClass = data.ReadU16(markArray + 2 + 4u * uint32_t(i));
    uint16_t anchor = data.ReadU16();
    record.anchor.point = -2;  // a zero offset: no anchor
    if (anchor) {
      record.anchor.point = -1;
      ReadAnchor(data, markArray + anchor, record.anchor);
      SetNumberedName(record.anchor.name, "_mark", firstClass + record.markClass);
      if (toGlyphs && font && Exists(font, markCoverage.glyphs[size_t(i)]))
        font->AddAnchor(markCoverage.glyphs[size_t(i)].glyphId, record.anchor);
    }
    markRecords.push_back(std::move(record));
  }
}

}  // namespace

void OT_LSP_MARKTOBASE::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  data.ReadU16(pos);  // format
  uint16_t markCov = data.ReadU16();
  uint16_t baseCov = data.ReadU16();
  classCount = data.ReadU16();
  uint32_t markArray = pos + data.ReadU16();
  uint32_t baseArray = pos + data.ReadU16();
  OT_COVERAGE::Read(markCoverage, data, pos + markCov, font);
  OT_COVERAGE::Read(baseCoverage, data, pos + baseCov, font);
  const int32_t firstClass = data.markClassesNamed;
  data.markClassesNamed += classCount;
  // Mark-to-mark anchors stay off the glyphs: their names would be those
  // of the mark-to-base anchors of the same classes.
  const bool toGlyphs = !dynamic_cast<const OT_LSP_MARKTOMARK*>(this);
  ReadMarkArray(data, markArray, markCoverage, markRecords, font, toGlyphs, firstClass);
  uint16_t baseCount = data.ReadU16(baseArray);
  int32_t bases = std::min<int32_t>(baseCount, baseCoverage.Count());
  baseCoverage.glyphs.resize(size_t(bases));
  if (uint64_t(bases) * classCount * 2 > uint64_t(data.length)) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
  baseAnchors.reserve(baseAnchors.size() + size_t(bases) * classCount);
  for (int32_t j = 0; j < bases; ++j) {
    bool exists = Exists(font, baseCoverage.glyphs[size_t(j)]);
    for (uint16_t c = 0; c < classCount; ++c) {
      OT_ANCHOR anchor;
      anchor.point = -2;
      uint16_t off = data.ReadU16(baseArray + 2 + (uint32_t(j) * classCount + c) * 2u);
      if (exists && off) {
        anchor.point = -1;
        ReadAnchor(data, baseArray + off, anchor);
        SetNumberedName(anchor.name, "mark", firstClass + c);
        if (font && toGlyphs) font->AddAnchor(baseCoverage.glyphs[size_t(j)].glyphId, anchor);
      }
      baseAnchors.push_back(std::move(anchor));
    }
  }
}

void OT_LSP_MARKTOLIGATURE::Read(OT_DATA& data, uint32_t pos, const OT_GLYPHSOURCE* font) {
  data.ReadU16(pos);  // format
  const uint16_t markCov = data.ReadU16();
  const uint16_t ligatureCov = data.ReadU16();
  classCount = data.ReadU16();
  const uint32_t markArray = pos + data.ReadU16();
  const uint32_t ligatureArray = pos + data.ReadU16();
  OT_COVERAGE::Read(markCoverage, data, pos + markCov, font);
  OT_COVERAGE::Read(ligatureCoverage, data, pos + ligatureCov, font);
  ReadMarkArray(data, markArray, markCoverage, markRecords, font, false, 0);
  const uint16_t count = data.ReadU16(ligatureArray);
  const int32_t ligatures = std::min<int32_t>(count, ligatureCoverage.Count());
  ligatureCoverage.glyphs.resize(size_t(ligatures));
  for (int32_t j = 0; j < ligatures; ++j) {
    const uint32_t attach = ligatureArray + data.ReadU16(ligatureArray + 2 + 2u * uint32_t(j));
    const uint16_t components = data.ReadU16(attach);
    if (uint64_t(components) * classCount * 2 > uint64_t(data.length)) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
    data.SpendGlyphs(size_t(components) * classCount);
    std::vector<OT_ANCHOR> anchors(size_t(components) * classCount);
    const bool exists = Exists(font, ligatureCoverage.glyphs[size_t(j)]);
    for (size_t k = 0; k < anchors.size(); ++k) {
      OT_ANCHOR& anchor = anchors[k];
      anchor.point = -2;
      const uint16_t off = data.ReadU16(attach + 2 + 2u * uint32_t(k));
      if (exists && off) {
        anchor.point = -1;
        ReadAnchor(data, attach + off, anchor);
      }
    }
    ligatureAnchors.push_back(std::move(anchors));
  }
}

// ------------------------------------------------------ glyph lists

void OT_LSS_SINGLE::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) {
  f(coverage);
  f(substitutes);
}
void OT_LSS_MULTIPLE::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) {
  f(coverage);
  for (auto& s : sequences) f(*s);
}
void OT_LSS_LIGATURE::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) {
  f(ligatures);
  for (auto& c : components) f(*c);
}
void OT_LSS_CHAINED_CONTEXT::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) {
  for (auto& r : rules) r->ForEachCoverage(f);
}
void OT_LSP_SINGLE::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) { f(coverage); }
void OT_LSP_PAIR::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) {
  f(coverage);
  f(pairGlyphs);
  for (auto& r : rules) {
    f(r->first);
    f(r->second);
  }
}
void OT_LSP_CURSIVE::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) { f(coverage); }
void OT_LSP_MARKTOBASE::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) {
  f(markCoverage);
  f(baseCoverage);
}
void OT_LSP_MARKTOLIGATURE::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) {
  f(markCoverage);
  f(ligatureCoverage);
}
void OT_LSS_REVERSE::ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) {
  f(coverage);
  f(substitutes);
  for (auto& c : backtrack) f(*c);
  for (auto& c : lookahead) f(*c);
}

bool OT_DATA::RefreshGlyphs(const OT_GLYPHSOURCE* font) {
  heldLists_.known = false;
  FinishPrefix();  // with the names as they were
  bool renamed = false;
  for (auto& l : lookups)
    for (auto& s : l->subtables) renamed |= s->RefreshGlyphs(font);
  for (auto& c : markAttachClasses) renamed |= c->Refresh(font);
  for (auto& c : markGlyphSets) renamed |= c->Refresh(font);
  return renamed;
}
