#include "formats/otf/compiler_names.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "formats/otf/cff_dict.h"
#include "formats/sfnt/cff_reader.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"

namespace {

constexpr bool IsFinalStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.'; }

// The classes of characters below, one bit each, looked up per character
// (every glyph name is asked about twice at each generation).
// kWorkingBit: the characters the compiler keeps in a glyph name of its
// Type 1 input and of the working column of its glyph order file: others
// cut the name short ("a;b" -> "a") or leave the glyph out of the order it
// was given. ("#" is read, but starts a comment in feature text; see
// CompilerGlyphNames.)
constexpr uint8_t kWorkingBit = 1, kPostScriptBit = 2, kFinalStartBit = 4, kFinalBit = 8;
struct NAMECHARCLASSES {
  uint8_t of[256] = {};
  constexpr NAMECHARCLASSES() {
    for (int c = 1; c < 256; ++c) {
      const char ch = char(c);
      bool working = IsFinalStart(ch) || (ch >= '0' && ch <= '9');
      for (const char* p = "*+-:^~#"; *p; ++p) working = working || ch == *p;
      bool postScript = c > 32 && c < 127;
      for (const char* p = "()<>[]{}/%"; *p; ++p) postScript = postScript && ch != *p;
      const bool finalStart = IsFinalStart(ch), final = finalStart || (ch >= '0' && ch <= '9');
      of[c] = uint8_t((working ? kWorkingBit : 0) | (postScript ? kPostScriptBit : 0) |
                      (finalStart ? kFinalStartBit : 0) | (final ? kFinalBit : 0));
    }
  }
};
constexpr NAMECHARCLASSES kNameChars;

bool IsPostScriptChar(char c) { return (kNameChars.of[uint8_t(c)] & kPostScriptBit) != 0; }

// The longest glyph name the compiler reads, in its Type 1 input, its glyph
// order file and its feature text alike.
constexpr size_t kMaxCompilerName = 63;

}  // namespace

namespace {

// The classes every character of a name is of (kNameChars bits), and
// whether it holds a "#": the questions asked of each name, in one pass.
struct NAMECLASSES {
  uint8_t all = 0xFF;
  bool hash = false;
};
NAMECLASSES ClassesOf(std::string_view name) {
  NAMECLASSES out;
  for (char c : name) {
    out.all &= kNameChars.of[uint8_t(c)];
    out.hash |= c == '#';
  }
  return out;
}

bool IsPostScriptName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return IsPostScriptChar(c); });
}

bool IsFinalName(std::string_view name) {
  if (name.empty() || name.size() > kMaxCompilerName || !(kNameChars.of[uint8_t(name[0])] & kFinalStartBit))
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return (kNameChars.of[uint8_t(c)] & kFinalBit) != 0; });
}

}  // namespace

bool IsPostScriptGlyphName(const std::string& name) { return IsPostScriptName(name); }

bool IsFinalGlyphName(const std::string& name) { return IsFinalName(name); }

namespace {

constexpr std::string_view kStandInStart = "vx.glyph.";

// The names of the font's glyphs and aliases that start as stand-ins do.
std::unordered_set<std::string> StandInLikeNames(FONT* font, const std::map<std::string, std::string>& aliases) {
  std::unordered_set<std::string> names;
  auto add = [&](const char* name) {
    if (std::strncmp(name, kStandInStart.data(), kStandInStart.size()) == 0) names.insert(name);
  };
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (g && g->name) add(g->name);
  }
  for (const auto& [name, alias] : aliases) add(alias.c_str());
  return names;
}

// Glyph i's stand-in: only glyph i makes "vx.glyph.i" or "vx.glyph.i.n",
// so the stand-ins made never meet one another, only the names the font
// has (`names`, those of StandInLikeNames).
std::string StandInName(int i, const std::unordered_set<std::string>& names) {
  char text[32];
  std::memcpy(text, kStandInStart.data(), kStandInStart.size());
  std::string name(text, std::to_chars(text + kStandInStart.size(), text + sizeof text, i).ptr);
  for (int n = 1; !names.empty() && names.count(name); ++n)
    name = std::string(kStandInStart) + std::to_string(i) + "." + std::to_string(n);
  return name;
}

}  // namespace

COMPILERNAMES CompilerGlyphNames(FONT* font, const std::vector<bool>* standIn) {
  COMPILERNAMES out;
  if (!font) return out;
  const OT_DATA* data = FontLayoutData(font, false);
  static const std::map<std::string, std::string> kNone;
  const std::map<std::string, std::string>& aliases = data ? data->GlyphAliases() : kNone;
  const int count = font->GlyphCount();
  // The names a new name must not take, gathered when the first one is
  // made: most fonts need none. A stand-in ("vx.glyph.12", "vx.glyph.12.1")
  // is short and holds no "_"; a name made from a real one holds one (each
  // character a PostScript name cannot spell becomes one) or is cut to 63
  // characters. The two never meet: a stand-in needs to know only the
  // names that start as stand-ins do, a made name every name.
  std::unordered_set<std::string> standIns, taken;
  bool standInsGathered = false, gathered = false;
  auto standInNames = [&]() -> std::unordered_set<std::string>& {
    if (!standInsGathered) standIns = StandInLikeNames(font, aliases);
    standInsGathered = true;
    return standIns;
  };
  auto takenNames = [&]() -> std::unordered_set<std::string>& {
    if (!gathered) {
      taken.reserve(2 * size_t(count) + aliases.size());
      for (int i = 0; i < count; ++i) {
        const GLYPH* g = font->GetGlyph(i);
        if (g && g->name) taken.insert(g->name);
      }
      for (const auto& [name, alias] : aliases) taken.insert(alias);
      gathered = true;
    }
    return taken;
  };
  // Each glyph's names are made in place, once: most glyphs keep their own
  // name for all three.
  out.working.reserve(size_t(count));
  out.final.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->name || !*g->name) {
      out.working.emplace_back();
      out.final.emplace_back();
      continue;
    }
    const std::string_view real = g->name;
    const auto alias = aliases.empty() ? aliases.end() : aliases.find(std::string(real));
    const bool aliased = alias != aliases.end();
    // The working name as the alias gives it.
    const std::string_view given = aliased ? std::string_view(alias->second) : real;
    const NAMECLASSES own = ClassesOf(real);
    const NAMECLASSES ofGiven = aliased ? ClassesOf(given) : own;
    // IsFinalName(given).
    const bool isFinal = !given.empty() && given.size() <= kMaxCompilerName &&
                         (kNameChars.of[uint8_t(given[0])] & kFinalStartBit) && (ofGiven.all & kFinalBit);
    const bool marked = standIn && size_t(i) < standIn->size() && (*standIn)[size_t(i)];
    const bool standsIn = marked || !isFinal;
    const std::string& final =
        standsIn ? out.final.emplace_back(StandInName(i, standInNames())) : out.final.emplace_back(given);
    // A name with "#" (a comment in feature text, so no feature names the
    // glyph by it) that no alias covers goes to the compiler as its stand-in
    // too: the order file would skip it and the glyph would leave its place.
    // So does a name of characters the compiler does not keep, and one
    // that feature text cannot take for a glyph name ("1", which a kern
    // feature would name), and one longer than the compiler's name buffers
    // (63 characters), which it overruns.
    const bool workingIsFinal =
        !aliased && (own.hash || !IsFinalStart(real[0]) || real.size() > kMaxCompilerName || !(own.all & kWorkingBit));
    const std::string& working = workingIsFinal ? out.working.emplace_back(final) : out.working.emplace_back(given);
    // A name no PostScript name can spell is written as its alias, else as
    // itself with "_" for each character it cannot hold, made unique.
    const bool spelled = (own.all & kPostScriptBit) != 0;  // IsPostScriptName(real): real is not empty
    std::string made;
    if (!spelled) {
      if (alias != aliases.end() && IsPostScriptName(alias->second)) {
        made = alias->second;
      } else {
        std::string base;
        for (char c : real) base += IsPostScriptChar(c) ? c : '_';
        base.resize(std::min<size_t>(base.size(), 63));
        std::unordered_set<std::string>& names = takenNames();
        made = base;
        for (int n = 1; names.count(made); ++n) {
          const std::string suffix = "_" + std::to_string(n);
          made = base.substr(0, 63 - suffix.size()) + suffix;
        }
        names.insert(made);
      }
      out.replaced.emplace_back(real, made);
    }
    const std::string_view written = spelled ? real : std::string_view(made);
    if (real.size() > kMaxCompilerName) out.longNames.emplace_back(real);
    // Without an alias, a name given its glyph's own name is that name.
    if ((aliased || workingIsFinal) && working != real) out.realNames[working] = written;
    if ((aliased || standsIn) && final != real) out.realNames[final] = written;
  }
  return out;
}

COMPILERNAMES WithStandIns(FONT* font, COMPILERNAMES names, const std::vector<bool>& standIn) {
  if (!font) return names;
  // A glyph's working name, the names replaced and the long ones do not
  // depend on the marks: a marked glyph's final name becomes its stand-in,
  // which the compiled font then names it by too.
  const OT_DATA* data = FontLayoutData(font, false);
  static const std::map<std::string, std::string> kNone;
  std::unordered_set<std::string> standIns;
  bool gathered = false;
  size_t replaced = 0;  // the glyphs of no PostScript name so far
  // The stand-ins' entries of the real names, put in by the order of their
  // names: most stand-ins ("vx.glyph.1234") are ordered by the up to eight
  // bytes past their common start, taken as one number, and each then goes
  // in beside the one before it.
  struct ENTRY {
    uint64_t key;
    int glyph;
    const char* written;
  };
  std::vector<ENTRY> entries;
  for (int i = 0; i < font->GlyphCount() && size_t(i) < names.final.size(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->name || !*g->name) continue;
    // Past the last name replaced, every glyph is written with its own.
    const bool spelled = replaced >= names.replaced.size() || IsPostScriptName(g->name);
    const size_t made = spelled ? 0 : replaced++;
    if (size_t(i) >= standIn.size() || !standIn[size_t(i)]) continue;
    if (!gathered) standIns = StandInLikeNames(font, data ? data->GlyphAliases() : kNone);
    gathered = true;
    std::string& final = names.final[size_t(i)];
    final = StandInName(i, standIns);
    if (final == g->name) continue;
    const char* const written = spelled ? g->name : names.replaced[made].second.c_str();
    const size_t past = final.size() - kStandInStart.size();
    if (past > 8) {
      names.realNames[final] = written;
      continue;
    }
    uint64_t key = 0;
    for (size_t k = 0; k < 8; ++k) key = key << 8 | (k < past ? uint8_t(final[kStandInStart.size() + k]) : 0);
    entries.push_back({key, i, written});
  }
  std::sort(entries.begin(), entries.end(), [](const ENTRY& a, const ENTRY& b) { return a.key < b.key; });
  auto at = names.realNames.begin();
  for (const ENTRY& e : entries)
    at = std::next(names.realNames.insert_or_assign(at, names.final[size_t(e.glyph)], e.written));
  return names;
}

// ---- CFF ----

namespace {

using vx::cff::DictEntry;
using vx::cff::MakeIndex;
using vx::cff::ReadDict;

// A name's hash for NAMEVALUES: its bytes taken eight at a time (a short
// name in two overlapping four-byte loads, or as three of its bytes), every
// load inside the name, the whole mixed so that its low bits, which pick
// the slot, depend on every byte.
[[gnu::always_inline]] inline uint64_t NameValuesHash(std::string_view name) {
  const char* s = name.data();
  const size_t n = name.size();
  auto load64 = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  auto load32 = [](const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return uint64_t(w);
  };
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = uint64_t(n) * kMul;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      h = (h ^ load64(s + i)) * kMul;
      h ^= h >> 29;
    }
    h ^= load64(s + n - 8);
  } else if (n >= 4) {
    h ^= load32(s) | load32(s + n - 4) << 32;
  } else if (n > 0) {
    h ^= uint64_t(uint8_t(s[0])) | uint64_t(uint8_t(s[n / 2])) << 8 | uint64_t(uint8_t(s[n - 1])) << 16;
  }
  h = (h ^ (h >> 32)) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 29);
}

// Names (views of text that outlives the table) to values, in one block:
// open addressing, no allocation per entry. The first value given a name
// stays. The hash of a name (NameValuesHash) can be given when it is known
// already: each glyph name is asked about in two tables.
template <typename V>
class NAMEVALUES {
 public:
  explicit NAMEVALUES(size_t expected) { Resize(expected); }
  // The value of `name`, given `value` first when it has none; true when
  // it was given.
  std::pair<V*, bool> TryAdd(std::string_view name, V value) { return TryAdd(name, NameValuesHash(name), value); }
  std::pair<V*, bool> TryAdd(std::string_view name, uint64_t hash, V value) {
    if (2 * (count_ + 1) > slots_.size()) Resize(slots_.size());
    SLOT& s = slots_[Place(name, hash)];
    if (s.used) return {&s.value, false};
    s = SLOT{name, value, true};
    ++count_;
    return {&s.value, true};
  }
  const V* Find(std::string_view name, uint64_t hash) const {
    const SLOT& s = slots_[Place(name, hash)];
    return s.used ? &s.value : nullptr;
  }

 private:
  struct SLOT {
    std::string_view name;
    V value{};
    bool used = false;
  };
  // The slot holding `name`, or the empty one where it would go.
  size_t Place(std::string_view name, uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t at = size_t(hash) & mask;
    while (slots_[at].used && slots_[at].name != name) at = (at + 1) & mask;
    return at;
  }
  // Room for twice `entries` at least, the entries kept.
  void Resize(size_t entries) {
    size_t size = 16;
    while (size < 2 * entries + 2) size *= 2;
    std::vector<SLOT> old(size);
    old.swap(slots_);
    for (const SLOT& s : old)
      if (s.used) slots_[Place(s.name, NameValuesHash(s.name))] = s;
  }
  std::vector<SLOT> slots_;
  size_t count_ = 0;
};

// The parts of a CFF table (not CID-keyed) that name its glyphs.
struct CffNaming {
  uint32_t topStart = 0, gsubrStart = 0, restStart = 0;
  std::vector<DictEntry> top;
  std::vector<uint16_t> sids;  // by glyph
  // The String INDEX, where it lies in the table read.
  std::vector<std::string_view> strings;
  std::string_view Text(uint16_t sid) const {
    if (sid < 391) {
      const char* s = vx::CffStandardString(sid);
      return s ? s : "";
    }
    return size_t(sid - 391) < strings.size() ? strings[size_t(sid - 391)] : std::string_view();
  }
};

bool ReadCffNaming(const std::vector<uint8_t>& cff, CffNaming& out) {
  const uint8_t* t = cff.data();
  const uint32_t size = uint32_t(cff.size());
  vx::cff::HEAD head;
  if (!vx::cff::ReadHead(cff, head)) return false;
  out.topStart = head.topStart;
  out.gsubrStart = head.gsubrStart;
  out.restStart = head.restStart;
  out.top = std::move(head.topDict);
  const vx::CFF_INDEX& stringIndex = head.strings;
  int error = 0;
  vx::CFF_INDEX charStrings;

  int32_t charsetOffset = 0, charStringsOffset = -1;
  for (const DictEntry& e : out.top) {
    if (e.op == 1230) return false;  // CID-keyed: names are not glyph names there
    if (e.op == 15 && e.values.size() == 1) charsetOffset = e.values[0];
    if (e.op == 17 && e.values.size() == 1) charStringsOffset = e.values[0];
  }
  if (charStringsOffset < int32_t(out.restStart)) return false;
  uint32_t at = uint32_t(charStringsOffset);
  if (!charStrings.Read(t, size, at, error) || charStrings.count == 0) return false;
  const size_t glyphs = charStrings.count;

  // The SID of every glyph.
  std::vector<uint16_t>& sids = out.sids;
  sids.assign(glyphs, 0);
  if (charsetOffset >= 0 && charsetOffset <= 2) {
    const std::vector<uint16_t>& predefined = vx::CffPredefinedCharset(charsetOffset);
    for (size_t g = 1; g < glyphs; ++g) sids[g] = g < predefined.size() ? predefined[g] : 0;
  } else {
    size_t p = size_t(charsetOffset);
    if (p >= size) return false;
    const uint8_t format = t[p++];
    size_t g = 1;
    while (g < glyphs) {
      if (format == 0) {
        if (p + 2 > size) return false;
        sids[g++] = uint16_t(t[p] << 8 | t[p + 1]);
        p += 2;
      } else if (format == 1 || format == 2) {
        const size_t need = format == 1 ? 3 : 4;
        if (p + need > size) return false;
        const uint16_t first = uint16_t(t[p] << 8 | t[p + 1]);
        const size_t left = format == 1 ? t[p + 2] : size_t(t[p + 2] << 8 | t[p + 3]);
        p += need;
        for (size_t k = 0; k <= left && g < glyphs; ++k) sids[g++] = uint16_t(first + k);
      } else {
        return false;
      }
    }
  }
  out.strings.reserve(size_t(stringIndex.count));
  for (uint16_t i = 0; i < stringIndex.count; ++i)
    out.strings.emplace_back(reinterpret_cast<const char*>(t + stringIndex.offsets[i]), stringIndex.Length(i));
  return true;
}

}  // namespace

bool CffGlyphNames(const std::vector<uint8_t>& cff, std::vector<std::string>* names) {
  CffNaming naming;
  if (!names || !ReadCffNaming(cff, naming)) return false;
  names->clear();
  for (uint16_t sid : naming.sids) names->emplace_back(naming.Text(sid));
  return true;
}

bool RenameCffGlyphs(std::vector<uint8_t>& cff, const std::map<std::string, std::string>& names) {
  CffNaming naming;
  if (!ReadCffNaming(cff, naming)) return false;
  const uint8_t* t = cff.data();
  const uint32_t size = uint32_t(cff.size());
  const uint32_t topStart = naming.topStart, gsubrStart = naming.gsubrStart, restStart = naming.restStart;
  std::vector<DictEntry>& top = naming.top;
  std::vector<uint16_t>& sids = naming.sids;
  const size_t glyphs = sids.size();
  // Every glyph's name after the renaming, by text: the string ids are
  // given afresh below. The names stay where they are (in the table, the
  // standard strings and the map) until the new table is made.
  std::vector<std::string_view> glyphName(glyphs);
  // The map by hashed views of its names: each glyph asks it once.
  NAMEVALUES<const std::string*> newName(names.size());
  for (const auto& [from, to] : names) newName.TryAdd(from, &to);
  // Each glyph's name hashed once, for the map and for the string ids
  // below (the tables are far smaller than 2^32 slots: the low half of the
  // hash picks the same slot); its string id takes its place later.
  std::vector<uint32_t> nameHash(glyphs, 0);
  bool renamed = false;
  for (size_t g = 1; g < glyphs; ++g) {
    glyphName[g] = naming.Text(sids[g]);
    nameHash[g] = NameValuesHash(glyphName[g]);
    const std::string* const* to = newName.Find(glyphName[g], nameHash[g]);
    if (!to || **to == glyphName[g]) continue;
    glyphName[g] = **to;
    nameHash[g] = NameValuesHash(glyphName[g]);
    renamed = true;
  }
  if (!renamed) return true;

  // Only the strings still named go back: the old glyph names would
  // otherwise stay beside the new ones, and a font of many glyphs renamed
  // all through runs past the string ids a CFF can address. The Top DICT's
  // own strings (version, notice, names, weight, copyright) keep theirs.
  // By views of the names: the standard strings, the table's own, the
  // glyphs'.
  NAMEVALUES<int32_t> sidOf(391 + glyphs + top.size());
  for (int sid = 0; sid < 391; ++sid)
    if (const char* standard = vx::CffStandardString(sid)) sidOf.TryAdd(standard, sid);
  std::vector<std::string_view> kept;
  auto sidFor = [&](std::string_view name, uint64_t hash) -> int32_t {
    const auto [at, added] = sidOf.TryAdd(name, hash, int32_t(391 + kept.size()));
    if (added) kept.push_back(name);
    return *at;
  };
  auto isStringOp = [](int op) { return (op >= 0 && op <= 4) || op == 1200 || op == 1221; };
  for (DictEntry& e : top)
    if (isStringOp(e.op))
      for (int32_t& v : e.values)
        if (v >= 391 && v <= 0xFFFF) {
          const std::string_view text = naming.Text(uint16_t(v));
          v = sidFor(text, NameValuesHash(text));
        }
  for (size_t g = 1; g < glyphs; ++g) nameHash[g] = uint32_t(sidFor(glyphName[g], nameHash[g]));
  if (kept.size() + 391 > 0xFFFF) return false;
  for (size_t g = 1; g < glyphs; ++g) sids[g] = uint16_t(nameHash[g]);

  // The Top DICT again, every offset in five bytes so that its length no
  // longer depends on them; the new charset (format 0) follows the global
  // subroutines, and the data after them moves by the growth of the String
  // INDEX, the Top DICT and the charset. The charset does not end the
  // table: HarfBuzz (6.0) checks one entry past a format 0 charset, and a
  // table that ended there was one it refused, its glyphs drawn blank.
  auto build = [&](int64_t shift, uint32_t charset) {
    std::vector<uint8_t> dict;
    for (const DictEntry& e : top) {
      const bool offsets =
          e.op == 15 || e.op == 17 || e.op == 18 || (e.op == 16 && e.values.size() == 1 && e.values[0] > 1);
      if (isStringOp(e.op)) {
        for (int32_t v : e.values) {
          vx::cff::PutOffset(dict, uint32_t(v));
        }
      } else if (!offsets) {
        dict.insert(dict.end(), e.operands.begin(), e.operands.end());
      } else {
        for (size_t k = 0; k < e.values.size(); ++k) {
          int64_t v = e.values[k];
          if (e.op == 15)
            v = charset;
          else if (e.op != 18 || k == 1)
            v += shift;
          vx::cff::PutOffset(dict, uint32_t(v));
        }
      }
      vx::cff::PutOperator(dict, e.op);
    }
    return dict;
  };
  for (const DictEntry& e : top)
    if ((e.op == 16 && e.values.size() == 1 && e.values[0] > 1 && e.values[0] < int32_t(restStart)) ||
        (e.op == 18 && (e.values.size() != 2 || e.values[1] < int32_t(restStart))))
      return false;
  bool hasCharset = false;
  for (const DictEntry& e : top) hasCharset = hasCharset || e.op == 15;
  if (!hasCharset) top.push_back(DictEntry{{29, 0, 0, 0, 0}, {0}, 15});

  const std::vector<uint8_t> strIndex = MakeIndex(kept.data(), kept.size());
  // Format 0: the format byte, then each glyph's SID past .notdef.
  std::vector<uint8_t> charsetBytes(2 * glyphs - 1, 0);
  for (size_t g = 1; g < glyphs; ++g) {
    charsetBytes[2 * g - 1] = uint8_t(sids[g] >> 8);
    charsetBytes[2 * g] = uint8_t(sids[g]);
  }
  const size_t dictLength = build(0, 0).size();
  const size_t topLength =
      MakeIndex({std::string(dictLength, '\0')}).size();  // the Top DICT INDEX, whatever the offsets in it
  const uint32_t charset = uint32_t(topStart + topLength + strIndex.size() + (restStart - gsubrStart));
  const uint32_t newRest = uint32_t(charset + charsetBytes.size());
  const int64_t shift = int64_t(newRest) - int64_t(restStart);
  const std::vector<uint8_t> dict = build(shift, charset);

  const std::vector<uint8_t> topIdx = MakeIndex({std::string(dict.begin(), dict.end())});
  std::vector<uint8_t> out;
  out.reserve(size_t(int64_t(size) + shift));
  out.insert(out.end(), t, t + topStart);
  out.insert(out.end(), topIdx.begin(), topIdx.end());
  out.insert(out.end(), strIndex.begin(), strIndex.end());
  out.insert(out.end(), t + gsubrStart, t + restStart);
  out.insert(out.end(), charsetBytes.begin(), charsetBytes.end());
  out.insert(out.end(), t + restStart, t + size);
  cff = std::move(out);
  return true;
}

bool SetCffForceBold(std::vector<uint8_t>& cff) {
  const uint8_t* t = cff.data();
  const uint32_t size = uint32_t(cff.size());
  vx::cff::HEAD head;
  if (!vx::cff::ReadHead(cff, head)) return false;
  const uint32_t topStart = head.topStart;
  const uint32_t topEnd = head.stringStart;
  const std::vector<DictEntry>& top = head.topDict;
  std::vector<DictEntry> priv;
  int64_t privSize = -1, privStart = -1;
  for (const DictEntry& e : top) {
    if (e.op == 1230) return false;  // CID-keyed: a Private DICT per font dictionary
    if (e.op == 18 && e.values.size() == 2) privSize = e.values[0], privStart = e.values[1];
  }
  if (privSize < 0 || privStart < int64_t(topEnd) || privStart + privSize > int64_t(size)) return false;
  const int64_t privEnd = privStart + privSize;
  if (!ReadDict(t + privStart, size_t(privSize), priv)) return false;
  for (const DictEntry& e : priv) {
    if (e.op == 1214) return true;  // the compiler's own
    if (e.op == 19 && (e.values.size() != 1 || e.values[0] < privSize)) return false;
  }
  // The Private DICT with every entry as it was (the local subroutines'
  // offset in five bytes, past the growth) and ForceBold true last.
  auto buildPrivate = [&](int64_t growth) {
    std::vector<uint8_t> out;
    for (const DictEntry& e : priv) {
      if (e.op == 19) {
        vx::cff::PutOffset(out, uint32_t(e.values[0] + growth));
      } else {
        out.insert(out.end(), e.operands.begin(), e.operands.end());
      }
      vx::cff::PutOperator(out, e.op);
    }
    out.push_back(139 + 1);
    vx::cff::PutOperator(out, 1214);
    return out;
  };
  const int64_t privGrowth = int64_t(buildPrivate(0).size()) - privSize;
  const std::vector<uint8_t> newPrivate = buildPrivate(privGrowth);
  // The Top DICT with every offset in five bytes: data before the Private
  // DICT moves by the Top DICT's growth, data after it by both growths.
  auto buildTop = [&](int64_t topGrowth) {
    std::vector<uint8_t> out;
    for (const DictEntry& e : top) {
      const bool offset = (e.op == 15 && e.values.size() == 1 && e.values[0] > 2) ||
                          (e.op == 16 && e.values.size() == 1 && e.values[0] > 1) || e.op == 17 || e.op == 18;
      if (!offset) {
        out.insert(out.end(), e.operands.begin(), e.operands.end());
      } else {
        for (size_t k = 0; k < e.values.size(); ++k) {
          int64_t v = e.values[k];
          if (e.op == 18 && k == 0)
            v = int64_t(newPrivate.size());
          else
            v += topGrowth + (v >= privEnd ? privGrowth : 0);
          vx::cff::PutOffset(out, uint32_t(v));
        }
      }
      vx::cff::PutOperator(out, e.op);
    }
    return out;
  };
  const int64_t dictLength = int64_t(buildTop(0).size());
  const int64_t topGrowth =
      int64_t(MakeIndex({std::string(size_t(dictLength), '\0')}).size()) - int64_t(topEnd - topStart);
  const std::vector<uint8_t> dict = buildTop(topGrowth);
  for (const DictEntry& e : top)
    for (int32_t v : e.values)
      if ((e.op == 15 || e.op == 16 || e.op == 17) && v > 2 && (v < int32_t(topEnd) || (v > privStart && v < privEnd)))
        return false;  // data the Top DICT points into the middle of
  std::vector<uint8_t> out(t, t + topStart);
  const std::vector<uint8_t> topIdx = MakeIndex({std::string(dict.begin(), dict.end())});
  out.insert(out.end(), topIdx.begin(), topIdx.end());
  out.insert(out.end(), t + topEnd, t + privStart);
  out.insert(out.end(), newPrivate.begin(), newPrivate.end());
  out.insert(out.end(), t + privEnd, t + size);
  cff = std::move(out);
  return true;
}
