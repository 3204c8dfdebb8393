// Glyph names and Unicode values, and the character-class tests applied to
// glyphs by value or by name.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "base/text_utils.h"
#include "model/encoding/name_table.h"
#include "model/encoding/unicode_class.h"
#include "model/glyph/glyph.h"
#include "model/glyph/name_made.h"

void GLYPH::SetName(const char* text, bool updateMatch) {
  if (!text || !name || std::strcmp(text, name) != 0) flags &= ~kGlyphNameMade;
  if (name && name != nameBuffer) StrFree(&name);
  name = nullptr;
  if (text) {
    if (std::strlen(text) <= 15) {
      std::memset(nameBuffer, 0, sizeof(nameBuffer));
      std::memcpy(nameBuffer, text, std::strlen(text));
      name = nameBuffer;
    } else {
      name = StrDupTrimmed(text);
    }
  }
  if (updateMatch) UpdateNameMatch();
}

int GLYPH::UnicodeCount() const {
  if (unicodes) return static_cast<int>(unicode);
  return unicode != 0 ? 1 : 0;
}

uint32_t GLYPH::GetUnicode(int i) const {
  if (!unicodes) return unicode != 0 ? unicode : 0xFFFF;
  if (i >= 0 && static_cast<uint32_t>(i) < unicode) return unicodes[i];
  return 0xFFFF;
}

int GLYPH::FindUnicode(uint32_t u) const {
  if (!unicodes) return (unicode != 0 && u == unicode) ? 0 : -1;
  for (uint32_t i = 0; i < unicode; ++i)
    if (unicodes[i] == u) return static_cast<int>(i);
  return -1;
}

bool GLYPH::AddUnicode(uint32_t u, bool updateMatch) {
  if (u == 0xFFFFFFFFu) return false;
  if (unicodes) {
    if (FindUnicode(u) >= 0 || unicode >= 64) return false;
    unicodes[unicode++] = u;
  } else if (u != 0) {
    if (u == unicode) return false;
    if (unicode == 0) {
      unicode = u;
    } else {
      unicodes = new uint32_t[64]();
      unicodes[0] = unicode;
      unicodes[1] = u;
      unicode = 2;
    }
  } else {
    const uint32_t held = unicode;
    unicodes = new uint32_t[64]();
    if (held != 0) {
      unicodes[0] = held;
      unicodes[1] = 0;
      unicode = 2;
    } else {
      unicodes[0] = 0;
      unicode = 1;
    }
  }
  if (updateMatch) UpdateNameMatch();
  return true;
}

bool GLYPH::RemoveUnicodeAt(int i) {
  if (unicodes) {
    if (i < 0 || static_cast<uint32_t>(i) >= unicode) return false;
    if (unicode == 2 && unicodes[1 - i] != 0) {
      const uint32_t keep = unicodes[1 - i];
      delete[] unicodes;
      unicodes = nullptr;
      unicode = keep;
    } else {
      for (uint32_t k = static_cast<uint32_t>(i); k + 1 < unicode; ++k) unicodes[k] = unicodes[k + 1];
      --unicode;
    }
  } else {
    if (unicode == 0) return false;
    unicode = 0;
  }
  UpdateNameMatch();
  return true;
}

bool GLYPH::SetUnicodeAt(uint32_t value, int i) {
  if (value == 0xFFFFFFFFu) return false;
  if (unicodes) {
    if (i < 0 || static_cast<uint32_t>(i) >= unicode) return false;
    unicodes[i] = value;
  } else {
    unicode = value;
  }
  UpdateNameMatch();
  return true;
}

void GLYPH::ResetUnicodes() {
  delete[] unicodes;
  unicodes = nullptr;
  unicode = 0;
  UpdateNameMatch();
}

void GLYPH::SetUnicodesFromNameTable() {
  ResetUnicodes();
  const NAMETABLE* table = NAMETABLE::global;
  if (!name || !table) return;
  EXARRAY<int> found;
  if (table->FindAllNames(name, found) == 0) return;
  std::sort(found.data, found.data + found.count);
  for (int k = 0; k < found.count; ++k) AddUnicode(table->Record(found.data[k])->value);
}

void GLYPH::CopyUnicodes(const GLYPH* source) {
  if (!source || source == this) return;
  if (source->unicodes) {
    if (!unicodes) unicodes = new uint32_t[64]();
    std::memcpy(unicodes, source->unicodes, 64 * sizeof(uint32_t));
  } else {
    delete[] unicodes;
    unicodes = nullptr;
  }
  unicode = source->unicode;
}

void GLYPH::UpdateNameMatch() {
  const NAMETABLE* table = NAMETABLE::global;
  nameMatchesUnicode = 1;
  if (!name || !table) return;
  // The values the table gives the name (every record of it, or the value
  // a "uniXXXX" name spells); only whether each of ours is among them
  // counts, so their order does not matter. Every glyph of an opened font
  // passes here: the records found go into a buffer kept for the next call.
  static thread_local EXARRAY<int> records;
  int parsed = -1;
  if (table->FindAllNames(name, records) == 0) {
    parsed = NAMETABLE::ParseUniName(name);
    if (parsed == -1 || parsed == 0xFFFF) return;
  }
  auto listed = [&](uint32_t u) {
    if (records.count == 0) return static_cast<uint32_t>(parsed) == u;
    for (int k = 0; k < records.count; ++k)
      if (table->Record(records.data[k])->value == u) return true;
    return false;
  };
  const int n = UnicodeCount();
  if (n == 0) {
    nameMatchesUnicode = 0;
    return;
  }
  for (int i = 0; i < n; ++i) {
    const uint32_t u = GetUnicode(i);
    if (u >= 0xE000 && u <= 0xEFFF) continue;
    if (!listed(u)) {
      nameMatchesUnicode = 0;
      return;
    }
  }
}

namespace {

// The glyph name cut before its first "_" or ".", at most 254 characters.
std::string BaseName(const char* name) {
  std::string base;
  for (const char* p = name; *p && *p != '_' && *p != '.' && base.size() < 254; ++p) base += *p;
  return base;
}

bool IsAfiiName(const std::string& base) { return base.size() > 4 && base.compare(0, 4, "afii") == 0; }

enum CLASS { kUpperClass, kLowerClass, kDigitClass };

bool ValueIs(CLASS k, uint32_t u) {
  switch (k) {
    case kUpperClass:
      return IsUnicodeUpper(u);
    case kLowerClass:
      return IsUnicodeLower(u);
    default:
      return IsUnicodeDigit(u);
  }
}

// Whether any of the glyph's own values is of the class; -1 when the glyph
// has no values.
int AnyValueOf(const GLYPH& g, CLASS k) {
  const int n = g.UnicodeCount();
  if (n == 0) return -1;
  for (int i = 0; i < n; ++i) {
    const uint32_t u = g.GetUnicode(i);
    if (u != 0xFFFFFFFFu && ValueIs(k, u)) return 1;
  }
  return 0;
}

}  // namespace

bool GLYPH::IsSmallCap() const {
  if (!name) return false;
  const size_t n = std::strlen(name);
  if (n < 4) return false;
  if (n >= 6 && (strcasecmp(name + n - 5, "small") == 0 || strcasecmp(name + n - 5, ".smcp") == 0)) return true;
  return strcasecmp(name + n - 3, ".sc") == 0;
}

namespace {

// The class test of a glyph: its own values when it has any, else the values
// the name table derives from the base of its name, else the first letter of
// that base. Lowercase also holds for derived values that are not uppercase
// ("one" is lowercase); digits count among derived values below 256 only.
bool GlyphIs(const GLYPH& g, CLASS k) {
  const int own = AnyValueOf(g, k);
  if (own >= 0) return own == 1;
  if (!g.name || !NAMETABLE::global) return false;
  const std::string base = BaseName(g.name);
  EXARRAY<int> derived;
  if (NAMETABLE::global->UnicodesForName(base.c_str(), derived) > 0) {
    for (int i = 0; i < derived.count; ++i) {
      const int v = derived.data[i];
      if ((k != kDigitClass || v < 256) && ValueIs(k, static_cast<uint32_t>(v))) return true;
    }
    return k == kLowerClass && !IsUnicodeUpper(static_cast<uint32_t>(derived.data[0]));
  }
  if (base.empty() || IsAfiiName(base)) return false;
  return ValueIs(k, static_cast<unsigned char>(base[0]));
}

}  // namespace

bool GLYPH::IsLowercase() const { return GlyphIs(*this, kLowerClass); }
bool GLYPH::IsUppercase() const { return GlyphIs(*this, kUpperClass); }
bool GLYPH::IsDigit() const { return GlyphIs(*this, kDigitClass); }
