// Glyph classes of a font: kerning classes ("_" names), metrics classes ("."
// names) and OpenType classes; their key glyphs, the packed flag blobs, the
// expansion of class kerning into glyph pairs, and the classes, kerning
// assistance, metrics assistance and feature texts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/pack_stream.h"
#include "base/text_utils.h"
#include "framework/settings/options.h"
#include "model/font/font.h"

namespace {

// The apostrophe is not a separator here. It stays at the end of a token, where the parsers
// recognise it as the mark of the key glyph.
constexpr const char* kListSeparators = ", ;\t\n\r";
constexpr int kClassNameMax = 254;
// Limits are counted without the terminator, so the buffers below are one byte longer.
constexpr int kKeyNameMax = 127;
constexpr int kBlobNameMax = 511;

// Runs of separators count as one, so no empty tokens arise, and null text gives an empty list.
// The loops test for the end of text themselves because strchr also finds the terminator.
std::vector<std::string> SplitAt(const char* text, const char* separators) {
  std::vector<std::string> out;
  if (!text) return out;
  const char* p = text;
  while (*p) {
    while (*p && std::strchr(separators, *p)) ++p;
    const char* s = p;
    while (*p && !std::strchr(separators, *p)) ++p;
    if (p > s) out.emplace_back(s, size_t(p - s));
  }
  return out;
}

// A definition without a colon has an empty name, just as one that starts with a colon.
std::string NameOf(const char* def) {
  if (!def) return {};
  const char* colon = std::strchr(def, ':');
  return colon ? std::string(def, size_t(colon - def)) : std::string();
}

// Each class name (cut as FindClass cuts it) with the first class of that
// name: the flag records find their classes through it in one pass.
std::unordered_map<std::string, int> ClassesByName(const EXARRAY<char*>& classes, int longest) {
  std::unordered_map<std::string, int> out;
  out.reserve(size_t(std::max(classes.count, 0)));
  for (int i = 0; i < classes.count; ++i) {
    std::string n = NameOf(classes.data[i]);
    if (n.size() > size_t(longest)) n.resize(size_t(longest));
    // emplace does not overwrite, so with duplicate names the lowest index stays, which agrees
    // with FindClass.
    out.emplace(std::move(n), i);
  }
  return out;
}

int FindIn(const std::unordered_map<std::string, int>& byName, const char* name) {
  const auto found = byName.find(name);
  return found == byName.end() ? -1 : found->second;
}

// The glyph list of a definition: after the colon and any blanks and colons.
const char* ListOf(const char* def) {
  const char* colon = def ? std::strchr(def, ':') : nullptr;
  if (!colon) return nullptr;
  const char* p = colon + 1;
  while (*p == ' ' || *p == ':') ++p;
  return p;
}

bool IsKerningClass(const char* def) { return def && def[0] == '_'; }
bool IsMetricsClass(const char* def) { return def && def[0] == '.'; }

// The cast keeps bytes from 0x80 up out of the comparison as negative numbers; without it UTF-8
// text could be cut off where char is signed.
std::string TrimRight(std::string s) {
  while (!s.empty() && uint8_t(s.back()) <= 0x20) s.pop_back();
  return s;
}

std::vector<std::string> SplitLines(const char* text) {
  std::vector<std::string> lines;
  const char* p = text;
  while (p && *p) {
    const char* s = p;
    while (*p && *p != '\r' && *p != '\n') ++p;
    lines.emplace_back(s, size_t(p - s));
    // A line end is one mark plus any run of the other kind, so CR LF counts once. With LF alone,
    // two in a row give an empty line, which the readers must tolerate.
    if (*p == '\r') {
      ++p;
      while (*p == '\n') ++p;
    } else if (*p == '\n') {
      ++p;
      while (*p == '\r') ++p;
    }
  }
  return lines;
}

// A class line is accepted when its name part is not empty and has no blank.
bool IsClassLine(const std::string& line) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  return line.substr(0, colon).find(' ') == std::string::npos;
}

CLASSFLAGS DefaultFlags() { return CLASSFLAGS{0, 0, 0, -1, 0}; }
CLASSMETRICSFLAGS DefaultMetrics() { return CLASSMETRICSFLAGS{0, 0, 0, 0, 0, 0, 0, -1}; }

}  // namespace

// ---- Definitions ----

void FONT::AddClass(const char* definition) {
  char* copy = nullptr;
  // The list owns this copy, and ClearClasses releases it. A null definition is stored as an empty
  // string, so class indices still advance.
  StrAssign(&copy, definition ? definition : "");
  *classes.GetAt(classes.count) = copy;
}

void FONT::ClearClasses() {
  for (int i = 0; i < classes.count; ++i) StrFree(&classes.data[i]);
  classes.count = 0;
}

void FONT::SetRawClasses(const std::vector<std::string>& defs) {
  ClearClasses();
  // The packed flags are not touched. They refer to classes by name, so they still apply to any
  // class whose name is among the new definitions.
  for (const std::string& d : defs) AddClass(d.c_str());
}

void FONT::GetClassName(char* out, int size, const char* definition) {
  if (!out || size <= 0) return;
  const std::string name = NameOf(definition);
  // A name too long for the buffer is cut and still terminated. No colon gives an empty string.
  const size_t n = std::min(name.size(), size_t(size - 1));
  std::memcpy(out, name.data(), n);
  out[n] = 0;
}

int FONT::FindClass(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < classes.count; ++i) {
    std::string n = NameOf(classes.data[i]);
    // The stored name is cut before the comparison, so a caller with a longer name has to cut it
    // the same way, as ReadVeltraxClasses does.
    if (n.size() > size_t(kClassNameMax)) n.resize(kClassNameMax);
    if (n == name) return i;
  }
  return -1;
}

int FONT::FindClassByGlyphList(const char* list, bool kerningOnly, bool metricsOnly) const {
  if (!list) return -1;
  for (int i = 0; i < classes.count; ++i) {
    const char* def = classes.data[i];
    if (kerningOnly && !IsKerningClass(def)) continue;
    if (metricsOnly && !IsMetricsClass(def)) continue;
    const char* l = ListOf(def);
    // The lists are compared byte by byte after the leading blanks. The same glyphs in another
    // order, spacing or key mark do not match.
    if (l && std::strcmp(l, list) == 0) return i;
  }
  return -1;
}

int FONT::GetClassKeyGlyphName(char* out, int size, const char* definition) {
  const char* colon = definition ? std::strchr(definition, ':') : nullptr;
  if (!colon) return 0;
  const std::vector<std::string> tokens = SplitAt(colon + 1, kListSeparators);
  if (tokens.empty()) return 0;
  // The first glyph is the key unless a token ends in an apostrophe: "_A: A Agrave' Aacute" gives
  // Agrave, and "_A: A Aacute" gives A. A lone apostrophe is no mark. The name is not checked
  // against the font.
  std::string key = tokens[0];
  for (const std::string& t : tokens)
    if (t.size() > 1 && t.back() == '\'') {
      key = t.substr(0, t.size() - 1);
      break;
    }
  if (key.size() > size_t(kKeyNameMax)) key.resize(kKeyNameMax);
  if (out && size > 0) {
    const size_t n = std::min(key.size(), size_t(size - 1));
    std::memcpy(out, key.data(), n);
    out[n] = 0;
  }
  return 1;
}

const char* FONT::FindGlyphNameInClass(const char* name, const char* definition, char* out, int size) {
  const char* colon = definition ? std::strchr(definition, ':') : nullptr;
  if (!colon || !name) return nullptr;
  if (out && size > 0) {
    // The copy includes the colon, hence the added one.
    const size_t n = std::min(size_t(colon - definition + 1), size_t(size - 1));
    std::memcpy(out, definition, n);
    out[n] = 0;
  }
  // Here the apostrophe does separate, so a marked key glyph is found by its bare name.
  static const char* const seps = "', ;:\t\n\r";
  const size_t len = std::strlen(name);
  const char* p = colon + 1;
  while (*p) {
    while (*p && std::strchr(seps, *p)) ++p;
    const char* s = p;
    while (*p && !std::strchr(seps, *p)) ++p;
    // Whole tokens are compared, so A does not match Agrave. The result points into the definition
    // and is valid only as long as that text is.
    if (size_t(p - s) == len && len > 0 && std::strncmp(s, name, len) == 0) return s;
  }
  return nullptr;
}

int FONT::ParseClassGlyphList(EXARRAY<int>& out, const char* text) const {
  if (!text || !*text) return -1;
  int key = -1;
  for (std::string t : SplitAt(text, kListSeparators)) {
    bool isKey = false;
    if (t.size() > 1 && t.back() == '\'') {
      t.pop_back();
      // The key is a position in the output, not a glyph index. It is set to the place the glyph
      // will take if the font has it.
      key = out.count;
      isKey = true;
    }
    int g = -1;
    if (FindGlyphByName(t.c_str(), &g, 1)) {
      *out.GetAt(out.count) = g;
    } else if (isKey || key == out.count) {
      key = -1;
    }
  }
  if (key >= 0) return key;
  // Without a mark the first glyph found is the key. With no glyph found there is none.
  return out.count > 0 ? 0 : -1;
}

int FONT::ParseKerningClass(EXARRAY<int>& out, const char* definition) const {
  // The list is cleared here, while ParseClassGlyphList only appends. For an OpenType class it is
  // still filled, but the result is -1 because such a class has no key.
  out.count = 0;
  const char* colon = definition ? std::strchr(definition, ':') : nullptr;
  if (!colon) return -1;
  const int key = ParseClassGlyphList(out, colon + 1);
  return (IsKerningClass(definition) || IsMetricsClass(definition)) ? key : -1;
}

void FONT::ListClassesOfGlyph(EXARRAY<int>& keyed, int g, EXARRAY<int>* members, char c) const {
  keyed.count = 0;
  if (members) members->count = 0;
  if (g < 0) return;
  for (int i = 0; i < classes.count; ++i) {
    const char* def = classes.data[i];
    if (!def || def[0] != c) continue;
    EXARRAY<int> list;
    const int key = ParseKerningClass(list, def);
    // The key position decides where a class is listed: in keyed when g is its key, otherwise in
    // members if the caller asked for them. Classes that do not start with c are skipped.
    for (int k = 0; k < list.count; ++k) {
      if (list.data[k] != g) continue;
      if (k == key)
        *keyed.GetAt(keyed.count) = i;
      else if (members)
        *members->GetAt(members->count) = i;
    }
  }
}

void FONT::UpdateKeyGlyphClasses() {
  // The lists hold class indices, so they are rebuilt from empty after the classes change. The
  // readers below call this as their last step.
  for (int i = 0; i < GlyphCount(); ++i)
    if (glyphs->data[i]) glyphs->data[i]->keyClasses.count = 0;
  for (int i = 0; i < classes.count; ++i) {
    const char* def = classes.data[i];
    if (!IsKerningClass(def) && !IsMetricsClass(def)) continue;
    char key[kKeyNameMax + 1];
    if (!GetClassKeyGlyphName(key, sizeof key, def)) continue;
    if (GLYPH* g = GetGlyphByName(key)) *g->keyClasses.GetAt(g->keyClasses.count) = i;
  }
}

uint8_t* FONT::ClassKerningRoles(const EXARRAY<CLASSFLAGS>* records) const {
  // Null means that there are no classes or no kerning flags. Otherwise the caller owns the array,
  // which has one byte for each glyph and must be released with delete[].
  if (classes.count == 0 || !classKerningFlags) return nullptr;
  EXARRAY<CLASSFLAGS> own;
  if (!records) {
    GetClassFlags(own);
    records = &own;
  }
  const int n = GlyphCount();
  uint8_t* roles = new uint8_t[size_t(std::max(n, 1))]();
  for (int i = 0; i < classes.count && i < records->count; ++i) {
    const CLASSFLAGS& f = records->data[i];
    if (!f.left && !f.right) continue;
    EXARRAY<int> list;
    const int key = ParseKerningClass(list, classes.data[i]);
    if (key < 0 || key >= list.count) continue;
    for (int k = 0; k < list.count; ++k) {
      const int g = list.data[k];
      if (g < 0 || g >= n) continue;
      // The low bits mark members and the high bits keys: 1 and 2 for the left and right side, 4
      // and 8 for the key. The key of a class used on both sides gets 12. Bits from several
      // classes add up.
      if (k == key)
        roles[g] |= uint8_t((f.left ? 4 : 0) | (f.right ? 8 : 0));
      else
        roles[g] |= uint8_t((f.left ? 1 : 0) | (f.right ? 2 : 0));
    }
  }
  return roles;
}

// ---- Flag blobs ----

void FONT::GetClassFlags(EXARRAY<CLASSFLAGS>& out) const {
  out.count = 0;
  // One record for each class, in class order, exists before anything is read. Callers can index
  // the result by class even when there is no blob.
  for (int i = 0; i < classes.count; ++i) *out.GetAt(i) = DefaultFlags();
  if (!classKerningFlags || classKerningFlagsBytes <= 0) return;
  PACKSTREAM s;
  s.Attach(classKerningFlags, classKerningFlagsBytes);
  const int count = s.ReadNumber();
  const std::unordered_map<std::string, int> byName = ClassesByName(classes, kClassNameMax);
  // The stored count alone is not relied on: the loop also ends when the data does.
  for (int e = 0; e < count && s.Remaining() > 0; ++e) {
    char name[kBlobNameMax + 1];
    s.ReadString(name, kBlobNameMax);
    name[kBlobNameMax] = 0;
    const int flags = s.ReadNumber();
    const int value = s.ReadNumber();
    // The lookup comes after both numbers are read, so a record for a class that no longer exists
    // is skipped without losing the place in the stream.
    const int c = FindIn(byName, name);
    if (c < 0 || name[0] != '_') continue;
    // The numbers mirror SetClassFlags: 1024 is the left side and 2048 the right side. A change
    // here must be made there too.
    out.data[c].left = (flags & 1024) ? 1 : 0;
    out.data[c].right = (flags & 2048) ? 1 : 0;
    out.data[c].value = int16_t(value);
  }
  s.Detach();
}

void FONT::SetClassFlags(const EXARRAY<CLASSFLAGS>& records) {
  delete[] classKerningFlags;
  classKerningFlags = nullptr;
  classKerningFlagsBytes = 0;
  std::vector<int> chosen;
  // Only kerning classes used on at least one side are stored. The others come back as defaults,
  // so their value is lost.
  for (int i = 0; i < classes.count && i < records.count; ++i)
    if (IsKerningClass(classes.data[i]) && (records.data[i].left || records.data[i].right)) chosen.push_back(i);
  PACKSTREAM s;
  s.Create(2048);
  s.grow = 1;
  // The count is written even when it is 0. The blob then exists with no records, unlike the
  // metrics blob, which stays null.
  s.WriteNumber(int32_t(chosen.size()));
  for (int i : chosen) {
    s.WriteString(NameOf(classes.data[i]).c_str());
    s.WriteNumber((records.data[i].left ? 1024 : 0) | (records.data[i].right ? 2048 : 0));
    s.WriteNumber(int16_t(records.data[i].value));
  }
  classKerningFlagsBytes = s.GetLength();
  classKerningFlags = new uint8_t[size_t(std::max(classKerningFlagsBytes, 1))];
  std::memcpy(classKerningFlags, s.start, size_t(classKerningFlagsBytes));
}

void FONT::GetClassMetricsFlags(EXARRAY<CLASSMETRICSFLAGS>& out) const {
  out.count = 0;
  for (int i = 0; i < classes.count; ++i) *out.GetAt(i) = DefaultMetrics();
  if (!classMetricsFlags || classMetricsFlagsBytes <= 0) return;
  PACKSTREAM s;
  s.Attach(classMetricsFlags, classMetricsFlagsBytes);
  const int count = s.ReadNumber();
  const std::unordered_map<std::string, int> byName = ClassesByName(classes, kClassNameMax);
  for (int e = 0; e < count && s.Remaining() > 0; ++e) {
    char name[kBlobNameMax + 1];
    s.ReadString(name, kBlobNameMax);
    name[kBlobNameMax] = 0;
    // The field order differs from the kerning blob: here the flags stand between the two values,
    // as SetClassMetricsFlags writes them.
    const int value1 = s.ReadNumber();
    const int flags = s.ReadNumber();
    const int value2 = s.ReadNumber();
    const int c = FindIn(byName, name);
    // There is no test for the class prefix here, so a record is applied to any class of that
    // name.
    if (c < 0) continue;
    CLASSMETRICSFLAGS& m = out.data[c];
    m.left = (flags & 1024) ? 1 : 0;
    m.right = (flags & 2048) ? 1 : 0;
    m.width = (flags & 4096) ? 1 : 0;
    m.value1 = value1;
    m.value2 = int16_t(value2);
    // The low two bits hold the mode plus one: 1 is mode 0 and 2 is mode 1. A stored 0 also reads
    // as mode 0.
    m.mode = int16_t(std::max((flags & 3) - 1, 0));
    m.enabled = 1;
  }
  s.Detach();
}

void FONT::SetClassMetricsFlags(const EXARRAY<CLASSMETRICSFLAGS>& records) {
  delete[] classMetricsFlags;
  classMetricsFlags = nullptr;
  classMetricsFlagsBytes = 0;
  std::vector<int> chosen;
  for (int i = 0; i < classes.count && i < records.count; ++i) {
    const CLASSMETRICSFLAGS& m = records.data[i];
    // A class in use is kept even without settings: its use flag (value2)
    // must come back.
    if (m.left || m.right || m.width || m.value1 || m.value2) chosen.push_back(i);
  }
  if (chosen.empty()) return;
  PACKSTREAM s;
  s.Create(2048);
  s.grow = 1;
  s.WriteNumber(int32_t(chosen.size()));
  for (int i : chosen) {
    const CLASSMETRICSFLAGS& m = records.data[i];
    s.WriteString(NameOf(classes.data[i]).c_str());
    s.WriteNumber(m.value1);
    // The mode shares its number with the side flags and has two bits, so mode plus one must not
    // exceed 3.
    s.WriteNumber((m.mode + 1) | (m.left ? 1024 : 0) | (m.right ? 2048 : 0) | (m.width ? 4096 : 0));
    s.WriteNumber(m.value2);
  }
  classMetricsFlagsBytes = s.GetLength();
  classMetricsFlags = new uint8_t[size_t(classMetricsFlagsBytes)];
  std::memcpy(classMetricsFlags, s.start, size_t(classMetricsFlagsBytes));
}

// ---- Class kerning expansion ----

void FONT::ExpandClassKerning(EXARRAY<KERNPAIRRECORD>& pairs, unsigned flags, int maximum, const uint32_t* codes,
                              int codeCount, const char* const* names, int nameCount) const {
  // Expansion has four stages: pairs from class keys, the glyphs' own pairs laid over them,
  // removal of duplicates and filtered pairs, and the optional cut to a maximum. Flag 2 turns on
  // the filter by codes and names, flag 16 the cut.
  pairs.count = 0;
  pairs.growStep = 5000;
  pairs.Grow(10000);
  std::vector<uint32_t> codeList;
  if ((flags & 2) && codes && codeCount > 0) {
    codeList.assign(codes, codes + codeCount);
    // Sorted because the filter looks codes up with a binary search.
    std::sort(codeList.begin(), codeList.end());
  }
  const int n = GlyphCount();
  const int layers = LayerCount();
  EXARRAY<CLASSFLAGS> records;
  GetClassFlags(records);
  struct CLASS {
    int key;
    std::vector<int> members;
  };
  std::vector<CLASS> leftClasses, rightClasses;
  // If two right classes have the same key glyph, the later one takes its place in this table.
  std::vector<int> rightOfKey(size_t(std::max(n, 1)), -1);  // glyph -> right class
  std::vector<bool> leftKey(size_t(std::max(n, 1)), false);
  for (int i = 0; i < classes.count && i < records.count; ++i) {
    if (!records.data[i].left && !records.data[i].right) continue;
    EXARRAY<int> list;
    const int key = ParseKerningClass(list, classes.data[i]);
    // A class whose glyphs are all absent from the font, or that has no key, contributes nothing.
    // This also guarantees that key indexes the list.
    if (key < 0 || key >= list.count) continue;
    records.data[i].keyGlyph = list.data[key];
    CLASS c{list.data[key], std::vector<int>(list.data, list.data + list.count)};
    if (records.data[i].left) {
      leftKey[size_t(c.key)] = true;
      leftClasses.push_back(c);
    }
    if (records.data[i].right) {
      rightOfKey[size_t(c.key)] = int(rightClasses.size());
      rightClasses.push_back(c);
    }
  }
  auto valuesOf = [&](const GLYPH* g, int pair, int32_t* v) {
    bool any = false;
    for (int l = 0; l < 16; ++l) {
      // Slots past the last layer are filled with zero, so records can be compared and copied
      // whole.
      v[l] = l < layers ? g->GetKerningValue(pair, l, nullptr) : 0;
      any = any || v[l] != 0;
    }
    return any;
  };
  auto add = [&](int l, int r, const int32_t* v) {
    KERNPAIRRECORD* p = pairs.GetAt(pairs.count);
    p->left = l;
    p->right = r;
    std::memcpy(p->values, v, sizeof p->values);
    p->order = 0;
  };
  int32_t v[16];
  for (const CLASS& L : leftClasses) {
    const GLYPH* kg = GetGlyph(L.key);
    if (!kg) continue;
    for (int k = 0; k < kg->kernRight.count; ++k) {
      const int r = kg->kernRight.data[k];
      if (!valuesOf(kg, k, v)) continue;
      const int rc = (r >= 0 && r < n) ? rightOfKey[size_t(r)] : -1;
      // Both sides are classes, so each member meets each member. With A and Agrave on the left, V
      // and W on the right and a pair A V of -80, this adds A W, Agrave V and Agrave W. The key
      // pair itself is left out because it is read from the glyph later.
      if (rc >= 0) {
        for (int l : L.members)
          for (int m : rightClasses[size_t(rc)].members)
            if (!(l == L.key && m == r)) add(l, m, v);
      } else {
        for (int l : L.members)
          if (l != L.key) add(l, r, v);
      }
    }
  }
  for (int g = 0; g < n; ++g) {
    const GLYPH* gg = GetGlyph(g);
    // Keys of left classes were handled above. The other glyphs, including plain members, are
    // paired here with the members of right classes.
    if (!gg || !gg->name || leftKey[size_t(g)]) continue;
    for (int k = 0; k < gg->kernRight.count; ++k) {
      const int r = gg->kernRight.data[k];
      const int rc = (r >= 0 && r < n) ? rightOfKey[size_t(r)] : -1;
      if (rc < 0 || !valuesOf(gg, k, v)) continue;
      for (int m : rightClasses[size_t(rc)].members)
        if (m != r) add(g, m, v);
    }
  }
  // Numbering before the sort records where each pair came from: later pairs have higher numbers
  // and win over earlier ones in the final pass.
  for (int i = 0; i < pairs.count; ++i) pairs.data[i].order = i;
  auto byGlyphs = [](const KERNPAIRRECORD& a, const KERNPAIRRECORD& b) {
    if (a.left != b.left) return a.left < b.left;
    if (a.right != b.right) return a.right < b.right;
    return a.values[0] < b.values[0];
  };
  std::sort(pairs.data, pairs.data + pairs.count, byGlyphs);
  const int expanded = pairs.count;
  for (int g = 0; g < n; ++g) {
    const GLYPH* gg = GetGlyph(g);
    if (!gg) continue;
    for (int k = 0; k < gg->kernRight.count; ++k) {
      const int r = gg->kernRight.data[k];
      // The glyph's own pairs are exceptions to class kerning, so they are taken even when their
      // values are all zero.
      valuesOf(gg, k, v);
      KERNPAIRRECORD probe{};
      probe.left = g;
      probe.right = r;
      // Only the first expanded records are sorted; pairs appended in this loop lie behind them
      // and are not searched. Overwriting the values leaves left and right alone, so the order the
      // search needs is kept.
      auto* lo = std::lower_bound(pairs.data, pairs.data + expanded, probe,
                                  [](const KERNPAIRRECORD& a, const KERNPAIRRECORD& b) {
                                    return a.left != b.left ? a.left < b.left : a.right < b.right;
                                  });
      // The count is at least as high as the number of expanded pairs, so a glyph's own pair gets
      // a higher number than any of them.
      const int order = pairs.count;
      if (lo != pairs.data + expanded && lo->left == g && lo->right == r) {
        std::memcpy(lo->values, v, sizeof v);
        lo->order = order;
      } else {
        add(g, r, v);
        pairs.data[pairs.count - 1].order = order;
      }
    }
  }
  // Equal pairs now lie together with the highest number first. The loop below keeps the first it
  // accepts.
  std::sort(pairs.data, pairs.data + pairs.count, [](const KERNPAIRRECORD& a, const KERNPAIRRECORD& b) {
    if (a.left != b.left) return a.left < b.left;
    if (a.right != b.right) return a.right < b.right;
    return a.order > b.order;
  });
  std::set<std::string> nameSet;
  if ((flags & 2) && names)
    for (int k = 0; k < nameCount; ++k)
      if (names[k]) nameSet.insert(names[k]);
  auto inLists = [&](int g) {
    const GLYPH* gg = GetGlyph(g);
    if (!gg) return false;
    // A glyph passes by one of its codes or by its name, and a pair stays only when both of its
    // glyphs pass.
    for (int k = 0; k < gg->UnicodeCount(); ++k)
      if (std::binary_search(codeList.begin(), codeList.end(), gg->GetUnicode(k))) return true;
    return gg->name && nameSet.count(gg->name) > 0;
  };
  int w = 0;
  for (int i = 0; i < pairs.count; ++i) {
    const KERNPAIRRECORD& p = pairs.data[i];
    if (w > 0 && pairs.data[w - 1].left == p.left && pairs.data[w - 1].right == p.right) continue;
    bool any = false;
    for (int l = 0; l < 16; ++l) any = any || p.values[l] != 0;
    if (!any) continue;
    if ((flags & 2) && (!inLists(p.left) || !inLists(p.right))) continue;
    pairs.data[w++] = p;
  }
  pairs.count = w;
  if ((flags & 16) && maximum >= 0 && pairs.count > maximum) {
    // The strongest pairs in the first layer stay, whatever their sign: of -80, 20 and -50 with a
    // maximum of 2, -80 and -50 remain. The stable sort keeps equal values in glyph order.
    std::stable_sort(pairs.data, pairs.data + pairs.count, [](const KERNPAIRRECORD& a, const KERNPAIRRECORD& b) {
      return std::abs(a.values[0]) > std::abs(b.values[0]);
    });
    pairs.count = maximum;
    pairs.Compact(false);
  }
}

// ---- Text files ----

int FONT::ReadClassesText(int size, const char* text, MissingGlyphsFunc callback) {
  if (!text || size <= 0) return -1;
  // Stops at a terminator or at size, whichever comes first, so the text need not be terminated.
  // The readers then work on this terminated copy.
  const std::string whole(text, strnlen(text, size_t(size)));
  // Only the start of the first line, up to the first control character, decides which reader is
  // used. Without a known header it must contain a colon; otherwise the result is -1 and the font
  // is unchanged.
  size_t e = 0;
  while (e < whole.size() && e < 255 && uint8_t(whole[e]) >= 0x20) ++e;
  const std::string first = whole.substr(0, e);
  if (first.rfind("%%VELTRAX CLASSES", 0) == 0) return ReadVeltraxClasses(whole.c_str(), callback);
  if (first.rfind("%%VELTRAX METRICS ASSISTANCE", 0) == 0) return ReadAssistanceText(whole.c_str(), false);
  if (first.rfind("%%VELTRAX KERNING ASSISTANCE", 0) == 0) return ReadAssistanceText(whole.c_str(), true);
  if (first.find(':') != std::string::npos) return ReadPlainClassLines(whole.c_str());
  return -1;
}

int FONT::ReadPlainClassLines(const char* text) {
  for (const std::string& raw : SplitLines(text)) {
    if (raw.empty()) continue;
    if (raw[0] == '%') continue;
    // A line without a colon ends the list, whereas one with a colon but an unusable name is only
    // passed over. Names are not compared with existing classes.
    if (raw.find(':') == std::string::npos) break;
    if (!IsClassLine(raw)) continue;
    AddClass(TrimRight(raw).c_str());
  }
  UpdateKeyGlyphClasses();
  return 0;
}

int FONT::ReadAssistanceText(const char* text, bool kerning) {
  const std::vector<std::string> lines = SplitLines(text);
  const char* header = kerning ? "%%VELTRAX KERNING ASSISTANCE" : "%%VELTRAX METRICS ASSISTANCE";
  if (lines.empty() || lines[0].rfind(header, 0) != 0) return -1;
  EXARRAY<CLASSFLAGS> kflags;
  EXARRAY<CLASSMETRICSFLAGS> mflags;
  // The records start from the present flags because they are written back whole at the end.
  // Classes the text does not mention keep their settings.
  GetClassFlags(kflags);
  GetClassMetricsFlags(mflags);
  size_t i = 1;
  auto keyGlyphOf = [&](int c) {
    char key[kKeyNameMax + 1];
    int g = -1;
    if (GetClassKeyGlyphName(key, sizeof key, classes.data[c])) FindGlyphByName(key, &g, 1);
    return g;
  };
  // The section is optional and can only add classes: an existing name keeps its definition.
  if (i < lines.size() && lines[i] == "%%CLASSES") {
    for (++i; i < lines.size() && lines[i] != "%%CLASSES_END"; ++i) {
      if (!IsClassLine(lines[i])) continue;
      std::string line = TrimRight(lines[i]);
      if (line.size() > 8191) line.resize(8191);
      if (FindClass(NameOf(line.c_str()).c_str()) >= 0) continue;
      AddClass(line.c_str());
      // Both record lists must grow with the class list, because they are written back by class
      // index.
      const int c = classes.count - 1;
      *kflags.GetAt(c) = DefaultFlags();
      *mflags.GetAt(c) = DefaultMetrics();
      kflags.data[c].keyGlyph = mflags.data[c].keyGlyph = keyGlyphOf(c);
    }
    if (i < lines.size()) ++i;
  }
  for (; i < lines.size(); ++i) {
    // Fields are read into strings: a long name cannot overrun anything.
    const std::vector<std::string> f = SplitAt(lines[i].c_str(), " \t");
    // A kerning line has name, flags and value; a metrics line has name, value1, flags and value2.
    // "_A 1024 20" marks the class _A as left with value 20.
    if (f.size() < (kerning ? 3u : 4u)) continue;
    const int c = FindClass(f[0].c_str());
    if (c < 0) continue;
    char* end = nullptr;
    long nums[3] = {};
    bool ok = true;
    for (size_t k = 0; k + 1 < f.size() && k < (kerning ? 2u : 3u); ++k) {
      nums[k] = std::strtol(f[k + 1].c_str(), &end, 10);
      // strtol leaves end at the start when it finds no digits. Such a line is ignored as a whole
      // rather than read as zero.
      ok = ok && end != f[k + 1].c_str();
    }
    if (!ok) continue;
    if (kerning) {
      CLASSFLAGS& r = *kflags.GetAt(c);
      r.left = (nums[0] & 1024) ? 1 : 0;
      r.right = (nums[0] & 2048) ? 1 : 0;
      r.value = int16_t(nums[1]);
    } else {
      CLASSMETRICSFLAGS& m = *mflags.GetAt(c);
      const int fl = int(nums[1]);
      m.left = (fl & 1024) ? 1 : 0;
      m.right = (fl & 2048) ? 1 : 0;
      m.width = (fl & 4096) ? 1 : 0;
      m.value1 = int(nums[0]);
      m.mode = int16_t(std::max((fl & 3) - 1, 0));
      m.value2 = int16_t(nums[2]);
      m.enabled = 1;
      m.keyGlyph = keyGlyphOf(c);
    }
  }
  if (kerning)
    SetClassFlags(kflags);
  else
    SetClassMetricsFlags(mflags);
  UpdateKeyGlyphClasses();
  return 0;
}

int FONT::ReadVeltraxClasses(const char* text, MissingGlyphsFunc callback) {
  EXARRAY<CLASSFLAGS> kflags;
  EXARRAY<CLASSMETRICSFLAGS> mflags;
  GetClassFlags(kflags);
  GetClassMetricsFlags(mflags);
  // Per class: the definition restricted to the glyphs the font has;
  // classes already in the font count as complete.
  std::vector<std::string> restricted;
  for (int c = 0; c < classes.count; ++c) restricted.emplace_back(classes.data[c] ? classes.data[c] : "");
  std::vector<std::string> missing;
  std::set<std::string> missingSet;

  struct PENDING {
    bool open = false;
    std::string name;
    std::vector<std::string> glyphs;
    CLASSFLAGS k = DefaultFlags();
    CLASSMETRICSFLAGS m = DefaultMetrics();
  } cur;
  // Writes the pending class to the font and starts an empty one. The definition keeps absent
  // glyphs too, while the restricted form has only those present, in case the callback asks for
  // it.
  auto store = [&]() {
    if (!cur.open || cur.name.empty()) {
      cur = PENDING();
      return;
    }
    std::string def = cur.name + ":";
    std::string kept = def;
    for (const std::string& g : cur.glyphs) {
      def += " " + g;
      std::string bare = g;
      // The mark is removed for the lookup only. Both definitions keep it, so the key glyph is not
      // lost.
      if (bare.size() > 1 && bare.back() == '\'') bare.pop_back();
      int idx = -1;
      if (FindGlyphByName(bare.c_str(), &idx, 1)) {
        kept += " " + g;
      } else if (missingSet.insert(bare).second) {
        missing.push_back(bare);
      }
    }
    int c = FindClass(cur.name.c_str());
    if (c >= 0) {
      // A class of the same name is replaced, and its flag records are too, even if the text gives
      // none.
      StrAssign(&classes.data[c], def.c_str());
    } else {
      AddClass(def.c_str());
      c = classes.count - 1;
      restricted.emplace_back();
    }
    restricted[size_t(c)] = kept;
    *kflags.GetAt(c) = cur.k;
    *mflags.GetAt(c) = cur.m;
    cur = PENDING();
  };
  enum { kNone, kGlyphs } section = kNone;
  // Line breaks separate tokens like blanks do, so keywords are recognised anywhere and a glyph
  // list may span lines.
  const std::vector<std::string> tokens = SplitAt(text, " \t\r\n");
  bool ended = false;
  for (size_t i = 1; i < tokens.size(); ++i) {  // token 0 is the header keyword
    const std::string& t = tokens[i];
    if (i == 1 && t == "CLASSES") continue;  // the rest of the header line
    // An ended class is stored when the next token arrives; the call after the loop covers the
    // last one.
    if (ended) {
      store();
      ended = false;
    }
    // Takes the token after the keyword and moves the loop past it. At the end of the text it
    // gives an empty string, which strtol turns into 0.
    auto next = [&]() -> std::string { return i + 1 < tokens.size() ? tokens[++i] : std::string(); };
    if (!strcasecmp(t.c_str(), "%%CLASS")) {
      store();
      cur.open = true;
      cur.name = next();
      if (cur.name.size() > size_t(kClassNameMax)) cur.name.resize(kClassNameMax);
      section = kNone;
    } else if (!strcasecmp(t.c_str(), "%%GLYPHS")) {
      section = kGlyphs;
    } else if (!strcasecmp(t.c_str(), "%%KERNING")) {
      section = kNone;
      const std::string fl = next();
      cur.k.left = fl.find_first_of("Ll") != std::string::npos;
      cur.k.right = fl.find_first_of("Rr") != std::string::npos;
      cur.k.value = int16_t(std::strtol(next().c_str(), nullptr, 10));
    } else if (!strcasecmp(t.c_str(), "%%METRICS")) {
      section = kNone;
      const std::string fl = next();
      cur.m.left = fl.find_first_of("Ll") != std::string::npos;
      cur.m.right = fl.find_first_of("Rr") != std::string::npos;
      cur.m.width = fl.find_first_of("Ww") != std::string::npos;
      cur.m.mode = fl.find('%') != std::string::npos ? 1 : 0;
      cur.m.value1 = int(std::strtol(next().c_str(), nullptr, 10));
      cur.m.value2 = int16_t(std::strtol(next().c_str(), nullptr, 10));
      cur.m.enabled = 1;
    } else if (!strcasecmp(t.c_str(), "%%END")) {
      section = kNone;
      ended = true;
    } else if (section == kGlyphs && cur.open) {
      cur.glyphs.push_back(t);
    }
  }
  store();
  if (callback && !missing.empty()) {
    const int answer = callback(this, missing);
    // This answer drops absent glyphs from the definitions. Classes left with no glyphs disappear,
    // so the flag records are packed in the same order to keep their indices equal.
    if (answer == 7) {
      std::vector<std::string> defs;
      EXARRAY<CLASSFLAGS> k2;
      EXARRAY<CLASSMETRICSFLAGS> m2;
      for (int c = 0; c < classes.count; ++c) {
        const char* l = ListOf(restricted[size_t(c)].c_str());
        if (!l || !*l) continue;
        *k2.GetAt(int(defs.size())) = kflags.count > c ? kflags.data[c] : DefaultFlags();
        *m2.GetAt(int(defs.size())) = mflags.count > c ? mflags.data[c] : DefaultMetrics();
        defs.push_back(restricted[size_t(c)]);
      }
      SetRawClasses(defs);
      kflags = std::move(k2);
      mflags = std::move(m2);
    } else if (answer == 900) {
      for (const std::string& name : missing) {
        GLYPH* g = GenerateGlyph(name.c_str(), nullptr, false, 0, nullptr);
        if (!g) continue;
        g->mark = 245;
        AddGlyph(g, 0);
      }
      SetModified(1);
    }
  }
  // The flags go in last because they are stored by the names of the final class list. The key
  // glyphs follow, since newly created glyphs can now be found by name.
  SetClassFlags(kflags);
  SetClassMetricsFlags(mflags);
  UpdateKeyGlyphClasses();
  return 0;
}

int FONT::WriteClassesText(std::string& out) const {
  EXARRAY<CLASSFLAGS> kflags;
  EXARRAY<CLASSMETRICSFLAGS> mflags;
  GetClassFlags(kflags);
  GetClassMetricsFlags(mflags);
  out += "%%VELTRAX CLASSES\n";
  char num[32];
  for (int c = 0; c < classes.count; ++c) {
    const char* def = classes.data[c];
    const char* colon = def ? std::strchr(def, ':') : nullptr;
    if (!colon) continue;
    out += "\n%%CLASS " + NameOf(def) + "\n";
    const char* list = colon + 1;
    while (*list == ' ') ++list;
    out += std::string("%%GLYPHS ") + list + "\n";
    const CLASSFLAGS& k = kflags.data[c];
    if (k.left || k.right) {
      // The value is written unsigned: -50 appears as 65486, and the reader's cast to 16 bits
      // turns it back into -50.
      std::snprintf(num, sizeof num, "%u", unsigned(uint16_t(k.value)));
      out += std::string("%%KERNING ") + (k.left ? "L" : "") + (k.right ? "R" : "") + " " + num + "\n";
    }
    const CLASSMETRICSFLAGS& m = mflags.data[c];
    // Metrics are written only when a side or the width is in use, so a class with values alone
    // comes out without them.
    if (m.left || m.right || m.width) {
      out += std::string("%%METRICS ") + (m.left ? "L" : "") + (m.right ? "R" : "") + (m.width ? "W" : "") +
             (m.mode ? "%" : "");
      // The two values stand on separate lines, which the reader accepts because it splits at any
      // blank or line break.
      std::snprintf(num, sizeof num, " %d \n", m.value1);
      out += num;
      std::snprintf(num, sizeof num, "%u\n", unsigned(uint16_t(m.value2)));
      out += num;
    }
    out += "%%END\n";
  }
  return 0;
}

int FONT::WriteClassesFeatureText(std::string& out, const OPTIONS& preferences) const {
  const bool metrics = preferences.OTAddMetricsClasses != 0;
  int written = 0;
  for (int c = 0; c < classes.count; ++c) {
    const char* def = classes.data[c];
    const char* colon = def ? std::strchr(def, ':') : nullptr;
    if (!colon) continue;
    // Metrics classes are left out unless the option asks for them; kerning and OpenType classes
    // are not affected by it.
    if (IsMetricsClass(def) && !metrics) continue;
    const char* list = colon + 1;
    while (*list && uint8_t(*list) <= 0x20) ++list;
    if (!*list) continue;
    std::string name = NameOf(def);
    if (name.size() > size_t(kBlobNameMax)) name.resize(kBlobNameMax);
    std::string glyphs = list;
    // The key mark has no place in the glyph list of a feature file. "_A: A' Agrave" becomes
    // "@_A=[A  Agrave];" with a blank where the mark was.
    std::replace(glyphs.begin(), glyphs.end(), '\'', ' ');
    out += "@" + name + "=[" + glyphs + "];\n";
    ++written;
  }
  // Counts only the classes written, so skipped ones, such as those with an empty list, are not
  // included.
  return written;
}
