/*
 * Turns the ligature and single-substitution subtables of an AAT 'mort' or 'morx' table into
 * OpenType GSUB lookups and features. ImportMorph picks the mode; in the general one, Read only
 * checks the chains and cuts them up, so a table it refuses leaves the layout holder untouched.
 * Process then names each subtable's feature and brackets its conversion with Begin, which adds an
 * empty lookup and feature, and End, which takes them away again when no rule came out. Finish
 * runs last, to reorder features and register classes. One work budget, set in Read, covers the
 * whole import.
 */
#include "opentype/aat_morph.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/aat_common.h"
#include "opentype/font_layout.h"
#include "platform/byte_order.h"

namespace {

// Bounded big-endian reads of one block; past its end is OT_EXCEPTION -100.
struct Block {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  // The arguments are 64-bit, so an offset computed from 32-bit file values does not wrap past the
  // test.
  void Need(uint64_t at, uint64_t n) const {
    if (at + n > size) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
  }
  uint8_t U8(uint64_t at) const {
    Need(at, 1);
    return data[at];
  }
  uint16_t U16(uint64_t at) const {
    Need(at, 2);
    return vx::GetU16BE(data + at);
  }
  uint32_t U32(uint64_t at) const {
    Need(at, 4);
    return vx::GetU32BE(data + at);
  }
  Block Sub(uint64_t at, uint64_t n) const {
    Need(at, n);
    return {data + at, uint32_t(n)};
  }
};

struct MorphFeature {
  uint16_t type, selector;
  uint32_t enable, disable;
};

struct MorphSubtable {
  uint32_t coverage;  // 'morx' layout: bit 31 vertical, 30 descending, low byte the type
  uint32_t flags;
  // Starts after the subtable header, which is where the ligature table's offsets count from.
  Block body;
};

struct MorphChain {
  std::vector<MorphFeature> features;
  std::vector<MorphSubtable> subtables;
};

// The AAT feature mapping: (type, selector) to an OpenType tag; numbered
// rows become "ss01", "ss02", ... from one counter.
struct FeatureRow {
  uint16_t type, selFirst, selLast;
  const char* tag;
  bool numbered;
};
constexpr FeatureRow kRows[] = {
    {1, 0, 0, "rlig", false},  {1, 2, 2, "liga", false},   {1, 4, 4, "dlig", false},   {2, 2, 2, "isol", false},
    {3, 4, 4, "smcp", false},  {4, 0, 0, "vrt2", false},   {6, 0, 0, "tnum", false},   {10, 1, 1, "sups", false},
    {10, 3, 3, "sups", false}, {10, 2, 2, "subs", false},  {11, 1, 1, "frac", false},  {14, 4, 4, "zero", false},
    {16, 1, 1, "ornm", false}, {17, 0, 20, "ss  ", true},  {18, 0, 20, "ss  ", true},  {20, 0, 0, "trad", false},
    {20, 1, 1, "smpl", false}, {20, 2, 2, "jp78", false},  {20, 3, 3, "jp83", false},  {20, 4, 4, "jp90", false},
    {21, 0, 0, "onum", false}, {22, 0, 0, "pwid", false},  {22, 2, 2, "hwid", false},  {22, 3, 3, "fwid", false},
    {25, 0, 0, "fwid", false}, {25, 1, 1, "pwid", false},  {26, 0, 0, "fwid", false},  {26, 1, 1, "pwid", false},
    {27, 0, 0, "ccmp", false}, {103, 0, 0, "hwid", false}, {103, 1, 1, "pwid", false}, {103, 3, 3, "fwid", false},
};

// One import, used once in the order Read, Process, Finish. current and subtableType are set by
// Begin and tell AddSingle and AddLigature where rules go, until End clears current.
class MorphImport {
 public:
  MorphImport(OT_DATA& d, FONT* f, bool morx, uint32_t o) : data(d), font(f), isMorx(morx), options(o), glyphs(f) {}

  bool Read(const Block& table);
  void Process();
  void Finish();

 private:
  bool Begin(uint16_t type, uint16_t selector, uint32_t coverage);
  void End();
  bool Usable(uint32_t g) const;
  void AddSingle(uint32_t glyph, uint32_t substitute);
  void AddLigature(const std::vector<uint16_t>& components, uint32_t ligature);
  // Calls f(glyph, value) for each entry of an AAT lookup table.
  void ReadLookupTable(const Block& b, const std::function<void(uint32_t, uint32_t)>& f);
  void ProcessLigatures(const MorphSubtable& s);
  // Each emitted lookup entry and each step of the ligature walk costs one, so a state table with
  // very many paths ends in an exception, which passes through ImportMorph to its caller.
  void Spend() {
    if (--budget_ < 0) throw OT_EXCEPTION(OT_ERR_COUNTS);
  }

  OT_DATA& data;
  FONT* font;
  bool isMorx;
  uint32_t options;
  OT_FONTGLYPHS glyphs;
  std::vector<MorphChain> chains;
  int32_t tagCounter = 0;
  int32_t counters[64] = {};
  int subtableType = 0;
  OT_LOOKUP_SUBTABLE* current = nullptr;
  size_t firstNewLookup = 0;
  int64_t budget_ = 0;
};

bool MorphImport::Read(const Block& t) {
  // Noted before anything is appended, so that Finish registers only the lookups of this import.
  firstNewLookup = data.lookups.size();
  // A 1,000-byte table and 500 glyphs give 64 * 1,500 + 100,000 = 196,000 steps.
  budget_ = 64 * (int64_t(t.size) + font->GlyphCount()) + 100000;
  if (t.size < 8) return false;
  const uint32_t chainCount = t.U32(4);
  uint64_t pos = 8;
  for (uint32_t c = 0; c < chainCount; ++c) {
    const uint32_t header = isMorx ? 16 : 12;
    if (pos + header > t.size) return false;
    MorphChain chain;
    const uint32_t chainLength = t.U32(pos + 4);
    const uint32_t nFeatures = isMorx ? t.U32(pos + 8) : t.U16(pos + 8);
    const uint32_t nSubtables = isMorx ? t.U32(pos + 12) : t.U16(pos + 10);
    if (chainLength < header || pos + chainLength > t.size) return false;
    const uint64_t end = pos + chainLength;
    uint64_t at = pos + header;
    // Compared in 64 bits and before the loop, so a huge count is refused rather than read.
    if (uint64_t(nFeatures) * 12 > end - at) return false;
    for (uint32_t i = 0; i < nFeatures; ++i, at += 12)
      chain.features.push_back({t.U16(at), t.U16(at + 2), t.U32(at + 4), t.U32(at + 8)});
    for (uint32_t i = 0; i < nSubtables; ++i) {
      const uint32_t sh = isMorx ? 12 : 8;
      if (at + sh + 1 > end) return false;
      const uint32_t length = isMorx ? t.U32(at) : t.U16(at);
      uint32_t coverage = isMorx ? t.U32(at + 4) : t.U16(at + 2);
      const uint32_t flags = isMorx ? t.U32(at + 8) : t.U32(at + 4);
      // Moves the top three 'mort' bits to where 'morx' has them: 0x8004, vertical and type 4,
      // becomes 0x80000004.
      if (!isMorx) coverage = ((coverage & 0xE000u) << 16) | (coverage & 7u);
      if (length < sh + 1 || length > end - at) return false;
      chain.subtables.push_back({coverage, flags, t.Sub(at + sh, length - sh)});
      at += length;
    }
    chains.push_back(std::move(chain));
    pos = end;
  }
  return true;
}

void MorphImport::Process() {
  for (const MorphChain& chain : chains)
    for (const MorphSubtable& s : chain.subtables) {
      uint16_t type = 0, selector = 0;
      // The first feature whose enable bits meet the subtable's flags names it: 0x2 meets 0x6.
      // Without one, type and selector stay 0, which has no row in kRows, and Begin treats the
      // subtable as unmapped.
      for (const MorphFeature& f : chain.features)
        if (f.enable & s.flags) {
          type = f.type, selector = f.selector;
          break;
        }
      if (!Begin(type, selector, s.coverage)) continue;
      if (subtableType == 4)
        ReadLookupTable(s.body, [&](uint32_t g, uint32_t v) { AddSingle(g, v); });
      else
        ProcessLigatures(s);
      End();
    }
}

bool MorphImport::Begin(uint16_t type, uint16_t selector, uint32_t coverage) {
  current = nullptr;
  subtableType = int(coverage & 0xFF);
  // Only ligature (2) and non-contextual (4) subtables are converted; returning here leaves
  // nothing for End to undo.
  if (subtableType != 2 && subtableType != 4) return false;
  char tag[5] = {};
  const FeatureRow* row = nullptr;
  for (const FeatureRow& r : kRows)
    if (r.type == type && selector >= r.selFirst && selector <= r.selLast) {
      row = &r;
      break;
    }
  if (row) {
    std::memcpy(tag, row->tag, 4);
    if (row->numbered) {
      // The number follows the order of the subtables, not the selector: the first gets ss01, the
      // next ss02. It stays used up even when End drops the feature.
      const int n = ++counters[0];
      tag[2] = char('0' + (n / 10) % 10);
      tag[3] = char('0' + n % 10);
    }
  } else {
    // Features without a row are imported only when the low half of the options is 16 or more, as
    // X300, X301 and so on.
    if ((options & 0xFFFF) < 16) return false;
    tag[0] = 'X', tag[1] = '3';
    tag[2] = char('0' + tagCounter / 10);
    tag[3] = char('0' + tagCounter % 10);
    ++tagCounter;
  }
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tag = MakeTag(tag);
  lookup->tableKind = OT_KIND_GSUB;
  lookup->lookupType = subtableType == 4 ? 1 : 4;
  // The descending bit becomes the right-to-left lookup flag.
  lookup->lookupFlag = (coverage & 0x40000000u) ? 1 : 0;
  lookup->used = 1;
  if (subtableType == 4)
    lookup->subtables.push_back(std::make_unique<OT_LSS_SINGLE>());
  else
    lookup->subtables.push_back(std::make_unique<OT_LSS_LIGATURE>());
  // Stays valid when the lookup is moved below, since the subtable itself is held by pointer.
  current = lookup->subtables.back().get();
  auto feature = std::make_unique<OT_FEATURE>(MakeTag(tag));
  feature->lookupIndices.push_back(int32_t(data.lookups.size()));
  char comment[96];
  std::snprintf(comment, sizeof comment, "from AAT '%s'; type %d, sel: %d, cvrg: %.8X", isMorx ? "morx" : "mort",
                int(type), int(selector), unsigned(coverage));
  feature->SetComment(comment);
  data.lookups.push_back(std::move(lookup));
  AatAddFeature(data, "latn", std::move(feature));
  return true;
}

void MorphImport::End() {
  size_t count = 0;
  if (auto* single = dynamic_cast<OT_LSS_SINGLE*>(current)) count = size_t(single->substitutes.Count());
  if (auto* lig = dynamic_cast<OT_LSS_LIGATURE*>(current)) count = size_t(lig->ligatures.Count());
  current = nullptr;
  if (count) return;
  // A subtable that made no rule leaves no lookup and no feature behind.
  const int32_t index = int32_t(data.features.size()) - 1;
  for (OT_LANGUAGE* l : data.features.back()->languages)
    l->featureIndices.erase(std::remove(l->featureIndices.begin(), l->featureIndices.end(), index),
                            l->featureIndices.end());
  // Begin put the feature and the lookup last and nothing was appended since, so popping both
  // shifts no other index.
  data.features.pop_back();
  data.lookups.pop_back();
}

bool MorphImport::Usable(uint32_t g) const {
  if (g >= uint32_t(font->GlyphCount())) return false;
  const GLYPH* glyph = font->GetGlyph(int(g));
  // Unnamed glyphs and those named with a leading dot, such as .notdef, take no part in rules.
  if (!glyph || !glyph->name || !glyph->name[0] || glyph->name[0] == '.') return false;
  if (options & kMorphRefuseJoiners)
    for (int i = 0; i < glyph->UnicodeCount(); ++i)
      if (glyph->GetUnicode(i) == 0x200C || glyph->GetUnicode(i) == 0x200D) return false;
  return true;
}

void MorphImport::AddSingle(uint32_t glyph, uint32_t substitute) {
  auto* single = dynamic_cast<OT_LSS_SINGLE*>(current);
  // Both glyphs are tested before either is added, because coverage and substitutes are matched by
  // position.
  if (!single || subtableType != 4 || !Usable(glyph) || !Usable(substitute)) return;
  OT_GLYPHREF a, b;
  OT_GLYPHREF::Resolve(a, &glyphs, uint16_t(glyph));
  OT_GLYPHREF::Resolve(b, &glyphs, uint16_t(substitute));
  single->coverage.Append(a);
  single->substitutes.Append(b);
}

void MorphImport::AddLigature(const std::vector<uint16_t>& components, uint32_t ligature) {
  auto* lig = dynamic_cast<OT_LSS_LIGATURE*>(current);
  if (!lig || subtableType == 4 || !Usable(ligature)) return;
  for (uint16_t c : components)
    if (!Usable(c)) return;
  auto list = std::make_unique<OT_COVERAGE>();
  OT_GLYPHREF ref;
  for (uint16_t c : components) {
    OT_GLYPHREF::Resolve(ref, &glyphs, c);
    list->Append(ref);
  }
  OT_GLYPHREF::Resolve(ref, &glyphs, uint16_t(ligature));
  // Entry n of components belongs to entry n of ligatures, so both are appended together; the list
  // holds the whole sequence, first glyph included.
  lig->components.push_back(std::move(list));
  lig->ligatures.Append(ref);
}

// Serves substitutions and 'morx' glyph classes alike. The glyphs passed to f are below the font's
// glyph count, so f may index an array by them.
void MorphImport::ReadLookupTable(const Block& b, const std::function<void(uint32_t, uint32_t)>& f) {
  const uint32_t glyphCount = uint32_t(font->GlyphCount());
  const uint16_t format = b.U16(0);
  auto emit = [&](uint32_t g, uint32_t v) {
    Spend();
    f(g, v);
  };
  // Glyph ranges are cut to the font's glyphs: others are never usable.
  auto range = [&](uint32_t first, uint32_t last, const std::function<uint32_t(uint32_t)>& value) {
    if (first == 0xFFFF || last < first) return;
    for (uint32_t g = first; g <= last && g < glyphCount; ++g) emit(g, value(g));
  };
  switch (format) {
    case 0:
      // A 0 in the two plain array formats, 0 and 8, is taken as no entry.
      for (uint32_t g = 0; g < glyphCount; ++g)
        if (const uint16_t v = b.U16(2 + 2ull * g)) emit(g, v);
      break;
    case 2:
    case 4:
    case 6: {
      const uint16_t unitSize = b.U16(2), nUnits = b.U16(4);
      // A unit must hold last, first and value, or glyph and value in format 6; larger units are
      // stepped over by their size.
      if (unitSize < (format == 6 ? 4 : 6)) throw OT_EXCEPTION(OT_ERR_COUNTS);
      for (uint32_t u = 0; u < nUnits; ++u) {
        const uint64_t at = 12 + uint64_t(u) * unitSize;
        if (format == 6) {
          const uint16_t g = b.U16(at);
          if (g != 0xFFFF && g < glyphCount) emit(g, b.U16(at + 2));
          continue;
        }
        // In format 4 value is an offset from the table's start to the segment's own array: with
        // first 10 and value 40, glyph 12 reads at 44.
        const uint16_t last = b.U16(at), first = b.U16(at + 2), value = b.U16(at + 4);
        if (format == 2)
          range(first, last, [&](uint32_t) { return value; });
        else
          range(first, last, [&](uint32_t g) { return b.U16(uint64_t(value) + 2ull * (g - first)); });
      }
      break;
    }
    case 8: {
      const uint16_t first = b.U16(2), count = b.U16(4);
      for (uint32_t i = 0; i < count && first + i < glyphCount; ++i)
        if (const uint16_t v = b.U16(6 + 2ull * i)) emit(first + i, v);
      break;
    }
    default:
      break;
  }
}

void MorphImport::ProcessLigatures(const MorphSubtable& s) {
  const Block& b = s.body;
  const uint32_t glyphCount = uint32_t(font->GlyphCount());
  // Classes of the glyphs; candidates are those of class 4 and up.
  std::vector<uint16_t> classOf(glyphCount, 1);
  uint32_t nClasses, stateOffset, entryOffset, actionOffset, componentOffset, ligatureOffset;
  if (isMorx) {
    nClasses = b.U32(0);
    const uint32_t classTable = b.U32(4);
    stateOffset = b.U32(8), entryOffset = b.U32(12);
    actionOffset = b.U32(16), componentOffset = b.U32(20), ligatureOffset = b.U32(24);
    // Tested first, since b.size - classTable would otherwise wrap below zero.
    if (classTable >= b.size) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
    ReadLookupTable(b.Sub(classTable, b.size - classTable), [&](uint32_t g, uint32_t v) { classOf[g] = uint16_t(v); });
  } else {
    nClasses = b.U16(0);
    const uint32_t classTable = b.U16(2);
    stateOffset = b.U16(4), entryOffset = b.U16(6);
    actionOffset = b.U16(8), componentOffset = b.U16(10), ligatureOffset = b.U16(12);
    const uint16_t first = b.U16(classTable), count = b.U16(classTable + 2);
    for (uint32_t i = 0; i < count && first + i < glyphCount; ++i) classOf[first + i] = b.U8(classTable + 4 + i);
  }
  // The class count is the row width of the state array and a divisor in entry, so it may not be
  // 0.
  if (nClasses == 0 || nClasses > 65535) throw OT_EXCEPTION(OT_ERR_COUNTS);
  std::vector<uint16_t> candidates;
  for (uint32_t g = 0; g < glyphCount; ++g)
    if (classOf[g] >= 4 && classOf[g] < nClasses) candidates.push_back(uint16_t(g));
  const size_t entrySize = isMorx ? 6 : 4;
  auto stateEntry = [&](uint32_t state, uint32_t cls) -> uint32_t {
    return isMorx ? b.U16(stateOffset + (uint64_t(state) * nClasses + cls) * 2)
                  : b.U8(stateOffset + uint64_t(state) * nClasses + cls);
  };
  struct Entry {
    uint32_t newState;
    uint16_t flags;
    uint32_t action;  // morx: action index; mort: byte offset of the actions (0 none)
  };
  auto entry = [&](uint32_t index) -> Entry {
    const uint64_t at = entryOffset + uint64_t(index) * entrySize;
    if (isMorx) return {b.U16(at), b.U16(at + 2), b.U16(at + 4)};
    const uint16_t next = b.U16(at), flags = b.U16(at + 2);
    // 'mort' names the next state by byte offset: with the states at 20 and 6 classes, offset 32
    // is row 2.
    const uint32_t row = next >= stateOffset ? (next - stateOffset) / nClasses : 0;
    return {row, flags, uint32_t(flags & 0x3FFF)};
  };
  // The ligature of a sequence; `first` tells whether every glyph of it
  // was consumed.
  auto ligatureOf = [&](const std::vector<uint16_t>& seq, uint32_t action, bool& all) -> int64_t {
    int64_t sum = 0;
    // Actions take glyphs from the end of the sequence backwards and add up component values until
    // an action has the top bit or the glyphs run out. For glyphs 10, 12 in 'morx', an offset of
    // -12 reads component 0 for glyph 12, then -9 reads component 1 for glyph 10; if these hold 0
    // and 1, the ligature is the one at index 1.
    size_t next = seq.size();
    uint64_t at = isMorx ? actionOffset + uint64_t(action) * 4 : action;
    for (;;) {
      if (next == 0) break;
      const uint32_t a = b.U32(at);
      at += 4;
      int32_t offset = int32_t(a & 0x3FFFFFFF);
      // The low 30 bits are signed: 0x3FFFFFFE becomes -2.
      if (offset & 0x20000000) offset -= 0x40000000;
      const uint16_t g = seq[--next];
      const int64_t index = int64_t(offset) + g;
      if (index < 0) throw OT_EXCEPTION(OT_ERR_COUNTS);
      // 'mort' indices count words from the body's start, and its component values add up to a
      // byte offset; 'morx' has a base for each table.
      sum += isMorx ? b.U16(componentOffset + uint64_t(index) * 2) : b.U16(uint64_t(index) * 2);
      if (a & 0x80000000u) break;
    }
    all = next == 0;
    if (sum < 0) throw OT_EXCEPTION(OT_ERR_COUNTS);
    return isMorx ? b.U16(ligatureOffset + uint64_t(sum) * 2) : b.U16(uint64_t(sum));
  };
  // The path starts with one state, so this is also the longest sequence tried: 16 or 5 glyphs.
  const size_t maxPath = isMorx ? 16 : 5;
  std::function<void(const std::vector<uint16_t>&, const std::vector<uint32_t>&)> walk;
  walk = [&](const std::vector<uint16_t>& seq, const std::vector<uint32_t>& path) {
    if (path.size() > maxPath) return;
    for (uint16_t g : candidates) {
      Spend();
      const Entry e = entry(stateEntry(path.back(), classOf[g]));
      std::vector<uint32_t> next = path;
      next.push_back(e.newState);
      // A path that returns to a run of states it went through, or a long
      // one back at the start, ends this level.
      bool loop = false;
      const size_t n = next.size();
      // The last k states are compared with every earlier run of k that does not overlap them: 0,
      // 1, 2, 1, 2 holds the run 1, 2 twice and stops. As k starts at 2, a single repeat such as
      // 0, 1, 1 goes on.
      for (size_t k = 2; k <= (n + 1) / 2 && !loop; ++k)
        for (size_t start = 0; start + 2 * k <= n && !loop; ++start)
          loop = std::equal(next.end() - std::ptrdiff_t(k), next.end(), next.begin() + std::ptrdiff_t(start));
      if (loop || (n > 7 && e.newState == 0)) return;
      const bool set = e.flags & 0x8000, perform = isMorx ? (e.flags & 0x2000) != 0 : e.action != 0;
      if (!set && !perform) continue;
      std::vector<uint16_t> longer = seq;
      // Actions may run without storing the current glyph; the ligature then consists of the
      // earlier glyphs only.
      if (set) longer.push_back(g);
      if (perform) {
        bool all = false;
        const int64_t lig = ligatureOf(longer, e.action, all);
        if (all) AddLigature(longer, uint32_t(lig));
        // Ligatures that keep glyphs before them are left out.
      } else {
        walk(longer, next);
      }
    }
  };
  walk({}, {0});
}

void MorphImport::Finish() {
  // rlig first, then liga, then dlig among the slots they hold.
  auto find = [&](const char* tag) { return data.FindBinaryFeature(tag); };
  const int32_t i = find("liga"), r = find("rlig"), d = find("dlig");
  if (r >= 0) {
    int32_t smallest = r;
    for (int32_t x : {i, d})
      if (x >= 0) smallest = std::min(smallest, x);
    // Only the features change places; the languages' index lists stay as they are. With liga 2,
    // dlig 3 and rlig 5, this swap gives rlig 2 and liga 5, and the one below gives liga 3 and
    // dlig 5.
    if (smallest < r) std::swap(data.features[size_t(r)], data.features[size_t(smallest)]);
  }
  // Searched again because the swap may have moved them.
  const int32_t i2 = find("liga"), d2 = find("dlig");
  if (i2 >= 0 && d2 >= 0 && d2 < i2) std::swap(data.features[size_t(i2)], data.features[size_t(d2)]);
  for (size_t k = firstNewLookup; k < data.lookups.size(); ++k)
    for (auto& sub : data.lookups[k]->subtables) sub->RegisterClasses(data);
}

// The vertical substitutions of a 'mort' table in its one fixed form.
int ImportVerticalMort(OT_DATA& data, FONT* font, const uint8_t* bytes, uint32_t length) {
  static const uint8_t kHead[12] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
  static const uint8_t kCoverage[8] = {0x80, 0x04, 0, 0, 0, 1, 0, 6};
  if (length <= 64 || std::memcmp(bytes, kHead, 12) != 0 || std::memcmp(bytes + 0x3A, kCoverage, 8) != 0) return 0;
  const Block b{bytes, length};
  // These are the unit size and unit count of a lookup table whose units begin at 0x4C. A table in
  // another form is no error: it adds nothing and returns 0.
  if (b.U16(0x42) != 4 || b.U16(0x44) <= 1) return 0;
  const uint16_t units = b.U16(0x44);
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tag = MakeTag("MORT");
  lookup->tableKind = OT_KIND_GSUB;
  lookup->lookupType = 1;
  lookup->used = 1;
  lookup->subtables.push_back(std::make_unique<OT_LSS_SINGLE>());
  auto* single = static_cast<OT_LSS_SINGLE*>(lookup->subtables.back().get());
  auto feature = std::make_unique<OT_FEATURE>(MakeTag("MORT"));
  feature->lookupIndices.push_back(int32_t(data.lookups.size()));
  data.lookups.push_back(std::move(lookup));
  AatAddFeature(data, "DFLT", std::move(feature));
  OT_FONTGLYPHS glyphs(font);
  OT_GLYPHREF a, c;
  // The last counted unit is left out, so a count of 5 gives four substitutions.
  for (uint32_t u = 0; u + 1 < units; ++u) {
    const uint64_t at = 0x4C + uint64_t(u) * 4;
    OT_GLYPHREF::Resolve(a, &glyphs, b.U16(at));
    OT_GLYPHREF::Resolve(c, &glyphs, b.U16(at + 2));
    single->coverage.Append(a);
    single->substitutes.Append(c);
  }
  return 0;
}

}  // namespace

// Returns -1 for missing arguments or chains that do not fit the table, and 0 otherwise, even when
// nothing was imported. Damage found inside a subtable throws OT_EXCEPTION instead.
int ImportMorph(OT_DATA& data, FONT* font, const uint8_t* bytes, uint32_t length, bool isMorx, uint32_t options) {
  if (!font || !bytes) return -1;
  // This mode comes before the featureBlocks test, so it also adds to a layout that already has
  // such blocks.
  if ((options & 0xFFFF) == 1) return isMorx ? 0 : ImportVerticalMort(data, font, bytes, length);
  if (!data.featureBlocks.empty()) return 0;
  MorphImport import(data, font, isMorx, options);
  if (!import.Read(Block{bytes, length})) return -1;
  import.Process();
  import.Finish();
  return 0;
}
