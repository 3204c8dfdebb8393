/*
 * Turns the style-mapping bytes of a family record into names and back. Read fills the index
 * table, the base name and the suffix strings, then BuildStyleMap composes a name for each style
 * and keeps the distinct ones in styleMap. Name lookups go through styleMap, and SetStyleName
 * edits only that list, so BuildFromNames has to run before Build for changed names to reach the
 * indexes and suffixes that are written. String number 1 is the base name, so number n above 1 is
 * suffixes[n - 2].
 */
#include "formats/mac/fond_style_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/byte_order.h"

namespace {

constexpr size_t kFixedPart = 60;  // class, glyph-name offset, reserved, 48 indexes, string count
constexpr size_t kMaxName = 255;

// A counted string at `at`; false when it runs past `size`.
bool ReadCounted(const uint8_t* data, size_t size, size_t* at, std::string* out) {
  if (*at >= size || data[*at] > size - *at - 1) return false;
  out->assign(reinterpret_cast<const char*>(data + *at + 1), data[*at]);
  *at += 1 + data[*at];
  return true;
}

void PutCounted(std::vector<uint8_t>& out, size_t* at, const std::string& s) {
  const size_t n = std::min(s.size(), kMaxName);
  out[(*at)++] = uint8_t(n);
  std::memcpy(out.data() + *at, s.data(), n);
  *at += n;
}

}  // namespace

// A break at 0 is what CheckNames demands of a name, so one starting with a lowercase letter fails
// there. "TimesNewRoman-Bold" gives 0, 5, 8, 13 and 14.
std::vector<int> FindWordBreaks(const std::string& name) {
  std::vector<int> breaks;
  bool inDigits = false;
  for (size_t i = 0; i < name.size() && name[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '_') {
      breaks.push_back(int(i));
      break;
    }
    const bool digit = std::isdigit(c) != 0;
    if (c == '-' || std::isupper(c) || (digit && !inDigits)) breaks.push_back(int(i));
    inDigits = digit;
  }
  return breaks;
}

std::string StripWhiteSpace(const std::string& name) {
  std::string out;
  for (char c : name)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

CFONDStyleTable::CFONDStyleTable() { std::fill(std::begin(indexes), std::end(indexes), uint8_t(1)); }

// Suffixes and glyph names are appended, so the table should be freshly constructed, as it is in
// Parse. Bytes 6 to 9 are skipped, and a cut string ends the reading with the strings before it
// kept.
bool CFONDStyleTable::Read(const uint8_t* data, size_t size) {
  if (size < kFixedPart) return false;
  fontClass = vx::GetS16BE(data);
  glyphNameOffset = vx::GetU32BE(data + 2);
  std::memcpy(indexes, data + 10, 48);
  const int count = vx::GetU16BE(data + 58);
  size_t at = kFixedPart;
  bool whole = count < 1 || ReadCounted(data, size, &at, &baseName);
  for (int k = 1; whole && k < count; ++k) {
    std::string s;
    whole = ReadCounted(data, size, &at, &s);
    if (whole) suffixes.push_back(s);
  }
  if (glyphNameOffset != 0 && glyphNameOffset < size && size - glyphNameOffset >= 2) {
    size_t g = glyphNameOffset;
    const int n = vx::GetU16BE(data + g);
    g += 2;
    for (int i = 0; i < n; ++i) {
      _sym_map m;
      if (g >= size) {
        glyphNames.clear();
        break;
      }
      m.code = data[g++];
      if (!ReadCounted(data, size, &g, &m.name)) {
        glyphNames.clear();
        break;
      }
      glyphNames.push_back(std::move(m));
    }
  }
  BuildStyleMap();
  return whole;
}

// Index 1 gives the plain base name; a larger index picks a suffix string whose bytes are
// themselves string numbers. With index 2, suffixes[0] holding the bytes 4 and 5, suffixes[2]
// "Bold" and suffixes[3] "Italic", base "Foo" becomes "FooBoldItalic".
std::string CFONDStyleTable::ComposeStyleName(int style) const {
  std::string name = baseName;
  if (style < 0 || style >= 48) return name;
  const int n = indexes[style];
  if (n > 1 && size_t(n - 2) < suffixes.size()) {
    // A combination string lists the numbers of the strings to append;
    // numbers outside the suffix strings are skipped.
    for (unsigned char k : suffixes[size_t(n - 2)]) {
      if (k >= 2 && size_t(k - 2) < suffixes.size()) name += suffixes[size_t(k - 2)];
    }
  }
  if (name.size() > kMaxName) name.resize(kMaxName);
  return name;
}

// Styles are visited upwards and a name already listed is passed over, so the map comes out
// ascending and each name belongs to its lowest style.
void CFONDStyleTable::BuildStyleMap() {
  styleMap.clear();
  for (int s = 0; s < 48; ++s) {
    std::string name = ComposeStyleName(s);
    if (FindStyleByName(name) < 0) styleMap.push_back({int16_t(s), std::move(name)});
  }
}

int CFONDStyleTable::FindStyleByName(const std::string& name) const {
  for (const _style_map& m : styleMap)
    if (m.name == name) return m.style;
  return -1;
}

// Null also for a style whose name was already taken by a lower one when the map was built. The
// pointer is into styleMap and lasts until that list changes.
const std::string* CFONDStyleTable::FindStyleName(int style) const {
  for (const _style_map& m : styleMap) {
    if (m.style == style) return &m.name;
    if (m.style > style) break;
  }
  return nullptr;
}

std::string CFONDStyleTable::FindGlyphName(uint8_t code, const std::string& fallback) const {
  for (const _sym_map& m : glyphNames)
    if (m.code == code) return m.name;
  return fallback;
}

void CFONDStyleTable::SetStyleName(int style, const std::string& name) {
  std::string clean = StripWhiteSpace(name);
  if (clean.size() > kMaxName) clean.resize(kMaxName);
  auto it = styleMap.begin();
  while (it != styleMap.end() && it->style < style) ++it;
  if (it != styleMap.end() && it->style == style)
    it->name = std::move(clean);
  else
    styleMap.insert(it, {int16_t(style), std::move(clean)});
}

void CFONDStyleTable::Build(bool build) {
  built.clear();
  size_t size = kFixedPart + 1 + std::min(baseName.size(), kMaxName);
  for (const std::string& s : suffixes) size += 1 + std::min(s.size(), kMaxName);
  // Rounding up puts the glyph names on an even offset: base "Font" without suffixes takes 60 + 1
  // + 4 = 65 bytes, so they start at 66.
  size = (size + 1) & ~size_t(1);
  const size_t glyphAt = size;
  if (!glyphNames.empty()) {
    size += 2;
    for (const _sym_map& m : glyphNames) size += 2 + std::min(m.name.size(), kMaxName);
    size = (size + 1) & ~size_t(1);
  }
  if (!build) {
    built.resize(size);
    return;
  }
  built.assign(size, 0);
  // Without glyph names the offset is written as 0, whatever was read.
  const uint32_t glyphOffset = glyphNames.empty() ? 0 : uint32_t(glyphAt);
  vx::PutU16BE(&built[0], uint16_t(fontClass));
  vx::PutU32BE(&built[2], glyphOffset);
  vx::PutU32BE(&built[6], reserved);
  std::memcpy(&built[10], indexes, 48);
  vx::PutU16BE(&built[58], uint16_t(suffixes.size() + 1));
  size_t at = kFixedPart;
  PutCounted(built, &at, baseName);
  for (const std::string& s : suffixes) PutCounted(built, &at, s);
  if (!glyphNames.empty()) {
    at = glyphAt;
    vx::PutU16BE(&built[at], uint16_t(glyphNames.size()));
    at += 2;
    for (const _sym_map& m : glyphNames) {
      built[at++] = m.code;
      PutCounted(built, &at, m.name);
    }
  }
}

// Fills breaks with one list per styleMap entry, in the same order, and reduces each to the start,
// the end of the base name and the breaks beyond. BuildFromNames reads the second break of a list
// to tell a suffixed name from the bare base name.
int CFONDStyleTable::CheckNames(std::vector<std::vector<int>>* breaks, bool derive) {
  const std::vector<int> baseBreaks = FindWordBreaks(baseName);
  if (baseBreaks.empty() || baseBreaks[0] != 0) return -4;
  breaks->clear();
  for (const _style_map& m : styleMap) {
    breaks->push_back(FindWordBreaks(m.name));
    if (breaks->back().empty() || breaks->back()[0] != 0) return -3;
  }
  if (derive) {
    if (styleMap.empty()) return -1;
    const std::string& first = styleMap[0].name;
    size_t length = first.size();
    for (size_t i = 1; i < styleMap.size() && length > 0; ++i) {
      const std::string& other = styleMap[i].name;
      const size_t m = std::min(length, other.size());
      if (first.compare(0, m, other, 0, m) != 0) {
        // The scan stops at a hyphen even where the names agree, so "Foo-Bold" and "Foo-Italic"
        // give a length of 3.
        size_t p = 0;
        while (p < m && first[p] != '-' && first[p] == other[p]) ++p;
        length = p;
      } else {
        length = m;
      }
    }
    std::string base = first.substr(0, length);
    const size_t hyphen = base.find('-');
    if (hyphen != std::string::npos) base.resize(hyphen);
    if (base.empty()) return -4;
    const std::vector<int> b = FindWordBreaks(base);
    if (b.empty() || b[0] != 0) return -4;
    baseName = base;
  }
  const int baseLength = int(baseName.size());
  for (size_t i = 0; i < styleMap.size(); ++i) {
    const std::string& name = styleMap[i].name;
    if (name.size() < baseName.size() || name.compare(0, baseName.size(), baseName) != 0) return -4;
    std::vector<int>& b = (*breaks)[i];
    b.erase(std::remove_if(b.begin(), b.end(), [&](int p) { return p > 0 && p < baseLength; }), b.end());
    if (b.size() > 1 && b[1] != baseLength) return -4;
  }
  return 0;
}

// The suffix strings come in two halves: first a one-byte combination string per suffixed style,
// then the suffix texts these point to. For base "Foo" with "FooBold" as style 1 and "FooItalic"
// as style 2, the strings are the bytes 4 and 5, then "Bold" and "Italic".
int CFONDStyleTable::BuildFromNames(bool derive) {
  std::fill(std::begin(indexes), std::end(indexes), uint8_t(1));
  std::vector<std::vector<int>> breaks;
  if (int r = CheckNames(&breaks, derive)) return r;
  const int baseLength = int(baseName.size());
  std::vector<size_t> withSuffix;
  for (size_t i = 0; i < styleMap.size(); ++i)
    if (breaks[i].size() > 1 && breaks[i][1] == baseLength) withSuffix.push_back(i);
  // The index table holds one byte: at most 253 suffix names fit.
  if (withSuffix.size() > 126) withSuffix.resize(126);
  suffixes.clear();
  for (size_t j = 0; j < withSuffix.size(); ++j) {
    indexes[styleMap[withSuffix[j]].style] = uint8_t(j + 2);
    suffixes.emplace_back();
  }
  for (size_t j = 0; j < withSuffix.size(); ++j) {
    const _style_map& m = styleMap[withSuffix[j]];
    suffixes[j] = std::string(1, char(suffixes.size() + 2));
    // Every style that contains this one's bits takes its name too, and later, higher styles
    // overwrite it: in the example style 3 first gets "FooBold" and ends with "FooItalic".
    for (int t = 0; t < 48; ++t)
      if ((t & m.style) == m.style) indexes[t] = uint8_t(j + 2);
    suffixes.push_back(m.name.substr(size_t(baseLength)));
  }
  return 0;
}
