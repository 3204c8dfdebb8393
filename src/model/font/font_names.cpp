// Glyph text parsing, unique and generated glyph names, renaming, and the
// bulk derivation of Unicode values and names through the glyph-name table.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/name_codes.h"

namespace {

// Longer tokens are cut to this length, but their remaining characters are still consumed.
constexpr int kTokenMax = 39;
// MakeNewGlyphName gives up after this many candidates instead of looping
// forever when every candidate name exists.
constexpr int kNewNameTries = 4096;

bool IsTokenEnd(uint32_t c) {
  return c == 0 || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\\' || c == '/';
}

// One bit per glyph, 32 to a word: glyph 37 is bit 5 of word 1. A null selection means all glyphs.
bool Selected(const uint32_t* selection, int i) { return !selection || (selection[i >> 5] >> (i & 31) & 1u); }

// The value a name spells: uniXXXX, or uXXXX .. uXXXXXX; -1 otherwise.
int SpelledValue(const char* name) { return name ? NAMETABLE::ParseUniName(name) : -1; }

// A character a name can give: no surrogate (they only pair up in UTF-16)
// and no noncharacter U+FFFF.
bool ValidCode(int64_t u) { return u >= 0 && u != 0xFFFF && u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF); }

}  // namespace

// ---- Glyph text ----

template <class CH>
static int ParseText(const FONT* font, int* out, int maxCount, const CH* text, int* positions, int atGlyph,
                     unsigned flags, bool wide) {
  // Writes at most maxCount glyphs to out. positions, when given, needs maxCount + 1 entries,
  // because the text length is stored after the last glyph. A null text gives 0 glyphs.
  int written = 0;
  int length = 0;
  while (text && text[length]) ++length;
  auto emit = [&](int g, int start) {
    // A missing glyph is dropped without a placeholder, so the output can be shorter than the
    // text. positions then is the only link back to the characters.
    if (g < 0 || g == 0xFFFF) return;
    if (written >= maxCount) return;
    out[written] = g;
    if (positions) positions[written] = start;
    ++written;
  };
  auto code = [&](int i) -> uint32_t {
    // Reading past the end gives 0, which lets the loop look one character ahead. The uint8_t step
    // keeps bytes from 0x80 up from turning into huge values where char is signed.
    if (i >= length) return 0;
    return wide ? uint32_t(text[i]) : uint32_t(uint8_t(text[i]));
  };
  // Reads a token from i; returns its text and moves i past it (and past a
  // terminating character below 0x21).
  auto token = [&](int& i) {
    std::string t;
    while (i < length && !IsTokenEnd(code(i))) {
      if (int(t.size()) < kTokenMax) t.push_back(char(code(i) & 0xFF));
      ++i;
    }
    // In "/A /B" the space only ends the first name and yields no glyph. A slash or backslash is
    // left in place, because it opens the next item.
    if (i < length && code(i) < 0x21) ++i;
    return t;
  };
  int i = 0;
  while (i < length && written < maxCount) {
    const int start = i;
    const uint32_t c = code(i);
    const uint32_t next = code(i + 1);
    // "@" stands for atGlyph and "@@" for a real at sign. With a negative atGlyph both are
    // ordinary text, handled by the last branch.
    if (c == '@' && atGlyph >= 0) {
      if (next == '@') {
        emit(font->GlyphIndexForCharCode('@'), start);
        i += 2;
      } else {
        emit(atGlyph, start);
        i += 1;
      }
    } else if (c == '\\') {
      if (next == '\\') {
        emit(font->GlyphIndexForCharCode('\\'), start);
        i += 2;
      } else if (next == 'n' && wide && (flags & 1)) {
        if (written < maxCount) {
          // Written directly, since emit would drop a negative value.
          out[written] = -2;
          if (positions) positions[written] = start;
          ++written;
        }
        i += 2;
      } else {
        i += 1;
        if (code(i) == 'u') ++i;
        const std::string t = token(i);
        unsigned v = 0;
        if (std::sscanf(t.c_str(), "%x", &v) == 1) emit(font->FindGlyphByUnicode(v), start);
      }
    } else if (c == '/') {
      if (next == '/') {
        emit(font->GlyphIndexForCharCode('/'), start);
        i += 2;
      } else if (next == '#') {
        i += 2;
        const std::string t = token(i);
        unsigned v = 0;
        if (std::sscanf(t.c_str(), "%x", &v) == 1) emit(font->FindGlyphByUnicode(v), start);
      } else {
        i += 1;
        const std::string t = token(i);
        // "/65" is a decimal character code and "/A" a glyph name, so a glyph name that starts
        // with a digit can't be reached this way.
        if (!t.empty() && t[0] >= '0' && t[0] <= '9') {
          unsigned short v = 0;
          if (std::sscanf(t.c_str(), "%hu", &v) == 1) emit(font->GlyphIndexForCharCode(v), start);
        } else if (!t.empty()) {
          int g = -1;
          if (font->FindGlyphByName(t.c_str(), &g, 1)) emit(g, start);
        }
      }
    } else {
      emit(font->GlyphIndexForCharCode(c), start);
      i += 1;
    }
  }
  // Closes the list, so the text of glyph k can be measured from positions[k] to positions[k + 1].
  if (positions) positions[written] = length;
  return written;
}

int FONT::ParseGlyphText(int* out, int maxCount, const char32_t* text, int* positions, int atGlyph,
                         unsigned flags) const {
  return ParseText(this, out, maxCount, text, positions, atGlyph, flags, true);
}

int FONT::ParseGlyphText8(int* out, int maxCount, const char* text, int* positions, int atGlyph) const {
  // Flags of 0 and the narrow mode mean that "\n" gives no line break here.
  return ParseText(this, out, maxCount, text, positions, atGlyph, 0, false);
}

// ---- Unique and new names ----

void FONT::MakeUniqueName(const char* name, char* out) const {
  // Adds a counter even when the name itself is free: "A" gives "A.001". out must hold 256 bytes.
  if (!name) name = "";
  std::string base = name;
  int counter = 1;
  const size_t len = base.size();
  // An existing counter is continued, not stacked: "A.003" becomes base "A" with counter 4, so the
  // first try is "A.004" and not "A.003.001".
  if (len >= 4 && base[len - 4] == '.') {
    int v = 0;
    if (std::sscanf(base.c_str() + len - 3, "%d", &v) == 1) {
      base.resize(len - 4);
      counter = v + 1;
    }
  }
  // Names are at most 255 bytes; keep room for the counter.
  if (base.size() > 240) base.resize(240);
  for (;; ++counter) {
    std::snprintf(out, 256, "%s.%.3d", base.c_str(), counter);
    int g = -1;
    if (!FindGlyphByName(out, &g, 1)) return;
  }
}

int FONT::RenameDuplicateNames() {
  // The names fontTools gives a font's glyphs, which is what other tools
  // and their users see: in glyph order, the first glyph keeps the name and
  // the next ones become "name#1", "name#2"..., skipping names in use.
  const int n = GlyphCount();
  // Most fonts repeat no name: the font's own name index (which lookups
  // use next anyway) sorts equal names together, so one look along it
  // settles that without copying any name.
  BuildNameIndex();
  bool repeated = false;
  for (int k = 1; k < nameIndexCount && !repeated; ++k) {
    const GLYPH* a = glyphs->data[nameIndex[k - 1]];
    const GLYPH* b = glyphs->data[nameIndex[k]];
    repeated = a && a->name && b && b->name && std::strcmp(a->name, b->name) == 0;
  }
  if (!repeated) return 0;
  // Holds the names in use at the start, with a counter for each. For glyphs A, A, A#1 the second
  // A finds "A#1" taken and becomes "A#2", so a later glyph keeps its original name.
  std::unordered_map<std::string, int> next;
  for (int i = 0; i < n; ++i)
    if (const GLYPH* g = glyphs->data[i]; g && g->name) next.emplace(g->name, 0);
  bool renamed = false;
  std::unordered_set<std::string> seen;
  for (int i = 0; i < n; ++i) {
    GLYPH* g = glyphs->data[i];
    if (!g || !g->name) continue;
    std::string name = g->name;
    // The insert succeeds only for the first glyph with this name, which therefore keeps it.
    if (seen.insert(name).second) continue;
    int& counter = next[name];
    std::string unique;
    do unique = name + "#" + std::to_string(++counter);
    while (next.count(unique) || seen.count(unique));
    seen.insert(unique);
    g->SetName(unique.c_str(), true);
    renamed = true;
  }
  // One invalidation is enough, because the loop checks names against its own sets and not through
  // the index.
  if (renamed) InvalidateNameIndex();
  return renamed ? 1 : 0;
}

// A negative number asks for a random one. out must hold 256 bytes. The result may already be in
// use, except for the three fixed names, which are checked here.
void FONT::FormatNewGlyphName(int number, char* out, bool hex) const {
  const bool given = number >= 0;
  if (!given) number = int(double(std::rand()) * 4096.0 / 2147483647.0);
  if (hex) {
    // At least four hex digits: 31 gives "_001Fh".
    std::snprintf(out, 256, "_%.4Xh", unsigned(number));
    return;
  }
  if (given && number <= 2) {
    static const char* const fixed[3] = {".notdef", "NULL", "CR"};
    int g = -1;
    if (!FindGlyphByName(fixed[number], &g, 0)) {
      std::strcpy(out, fixed[number]);
      return;
    }
  }
  // The format is the font's own (at most one integer conversion).
  std::snprintf(out, 256, newNameFormat[0] ? newNameFormat : "_%u", unsigned(number));
}

// Returns the number to start from next time, or -1 with an empty out when it gives up. If 5 is
// taken and 6 is free, it returns 7, so a caller naming many glyphs can pass the result back in.
int FONT::MakeNewGlyphName(int number, char* out, bool hex) const {
  FormatNewGlyphName(number, out, hex);
  // Reseeds the generator that the whole process shares, so other users of std::rand are affected
  // too.
  std::srand(unsigned(std::time(nullptr)));
  int tries = 0;
  int g = -1;
  while (FindGlyphByName(out, &g, 1)) {
    if (++tries > kNewNameTries) {
      out[0] = 0;
      return -1;
    }
    ++number;
    // After 17 failed candidates in sequence it switches to random numbers, to get out of a long
    // run of used names.
    FormatNewGlyphName(tries >= 18 ? -1 : number, out, hex);
  }
  return number + 1;
}

// ---- Renaming ----

int FONT::RenameGlyph(int g, const char* newName, int count, const uint32_t* codes, unsigned flags) {
  SetModified(1);
  const bool replace = flags & 8;
  auto deleteGlyph = [&](int h) {
    BeginIndexMap();
    DeleteGlyphs(h, h);
    IndexMapDelete(h);
    // Deleting a glyph can move the ones behind it, so g is carried through the index map. Without
    // this, the rest of the method would change the wrong glyph.
    if (g >= 0 && g < indexMapCount) g = indexMap[g];
    EndIndexMap();
    InvalidateNameIndex();
  };
  int h = -1;
  if (newName && FindGlyphByName(newName, &h, 1) && h != g) {
    if (replace) {
      deleteGlyph(h);
    } else {
      char buf[256];
      MakeUniqueName(newName, buf);
      // The index is adjusted while the glyph still has its old name. If that fails, it is dropped
      // altogether.
      if (!UpdateNameIndexForRename(h, buf)) InvalidateNameIndex();
      glyphs->data[h]->SetName(buf, true);
    }
  }
  for (int k = 0; k < count && codes; ++k) {
    int f = -1;
    if (!FindGlyphWithUnicode(codes[k], &f) || f == g) continue;
    GLYPH* fg = glyphs->data[f];
    if (replace && fg->UnicodeCount() < 2) {
      deleteGlyph(f);
    } else {
      const int at = fg->FindUnicode(codes[k]);
      if (at >= 0) fg->RemoveUnicodeAt(at);
    }
  }
  // Fetched only now, since the deletions above may have changed g.
  GLYPH* glyph = GetGlyph(g);
  if (!glyph) return 1;
  if (!newName || !UpdateNameIndexForRename(g, newName)) InvalidateNameIndex();
  glyph->SetName(newName, false);
  // The given codes replace the old ones. With no codes the glyph ends up with none.
  glyph->ResetUnicodes();
  for (int k = 0; k < count && codes; ++k) glyph->AddUnicode(codes[k]);
  // Comes last because it needs both the new name and the new codes.
  glyph->UpdateNameMatch();
  return 1;
}

// ---- Unicode values from names ----

std::vector<uint32_t> UnicodesForName(const char* name, const std::function<bool(uint32_t)>& take) {
  // Collects the table's codes for a name, as far as take accepts them, without repeats. If that
  // gives nothing, the value spelled by the name is used, so "uni0041" gives 0x41. It also works
  // when there is no name table.
  std::vector<uint32_t> out;
  if (!name) return out;
  if (const NAMETABLE* table = NAMETABLE::global) {
    EXARRAY<int> found;
    table->FindAllNames(name, found);
    // Sorting the record indices puts the codes in table order, which decides the glyph's first
    // code.
    std::sort(found.data, found.data + found.count);
    for (int k = 0; k < found.count; ++k) {
      const uint32_t u = table->Record(found.data[k])->value;
      if (take(u) && std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
    }
  }
  if (out.empty()) {
    const int v = SpelledValue(name);
    if (ValidCode(v)) out.push_back(uint32_t(v));
  }
  return out;
}

void FONT::AssignUnicodeFromName(GLYPH* glyph) const {
  if (!glyph) return;
  glyph->ResetUnicodes();
  if (!glyph->name) return;
  // The list is complete before the first code is added, so the codes added here don't affect the
  // check in the filter.
  for (uint32_t u : UnicodesForName(glyph->name, [&](uint32_t v) { return FindGlyphByUnicode(v) < 0; }))
    glyph->AddUnicode(u);
  glyph->UpdateNameMatch();
}

// Gives glyphs codes in three passes: by name table, by values spelled in names and, with bit 2,
// from U+E000 to U+EFFF. Without bit 1, selected glyphs lose their codes first. With it, a glyph
// that the table doesn't name keeps them.
void FONT::GenerateUnicode(unsigned flags, const uint32_t* selection) {
  const NAMETABLE* table = NAMETABLE::global;
  if (!table) return;
  const int n = GlyphCount();
  if (!(flags & 1))
    for (int i = 0; i < n; ++i)
      if (Selected(selection, i) && glyphs->data[i]) glyphs->data[i]->ResetUnicodes();
  SetModified(1);
  BuildNameIndex();
  // Codes up to 0xFFFF get a flag each for quick checks. Higher ones go into a list that is
  // searched from the start.
  std::vector<bool> used(65536, false);
  std::vector<uint32_t> usedBig;
  auto isUsed = [&](uint32_t u) {
    return u < 65536 ? bool(used[u]) : std::find(usedBig.begin(), usedBig.end(), u) != usedBig.end();
  };
  auto markUsed = [&](uint32_t u) {
    if (u < 65536)
      used[u] = true;
    else
      usedBig.push_back(u);
  };
  // Codes of glyphs outside the selection are reserved, so a selected glyph can't take them.
  if (selection)
    for (int i = 0; i < n; ++i) {
      const GLYPH* g = glyphs->data[i];
      if (!g || Selected(selection, i)) continue;
      for (int k = 0; k < g->UnicodeCount(); ++k) markUsed(g->GetUnicode(k));
    }
  std::vector<bool> handled(size_t(std::max(n, 1)), false);
  // Walking the table, not the glyphs, means that an earlier record wins a disputed code, and that
  // a glyph named by several records can collect several codes.
  for (int r = 0; r < table->Count(); ++r) {
    const NAMERECORD* rec = table->Record(r);
    int g = -1;
    if (!rec->name || !FindGlyphByName(rec->name, &g, 1) || !Selected(selection, g)) continue;
    GLYPH* glyph = glyphs->data[g];
    // Old codes are dropped only at the glyph's first record. Doing it at each one would wipe the
    // codes just added.
    if (!handled[size_t(g)]) {
      handled[size_t(g)] = true;
      glyph->ResetUnicodes();
    }
    if (ValidCode(rec->value) && !isUsed(rec->value)) {
      glyph->AddUnicode(rec->value);
      markUsed(rec->value);
    }
  }
  for (int i = 0; i < n; ++i) {
    GLYPH* glyph = glyphs->data[i];
    if (!glyph || !Selected(selection, i) || glyph->UnicodeCount() > 0 || !glyph->name) continue;
    const int v = SpelledValue(glyph->name);
    if (ValidCode(v) && !isUsed(uint32_t(v))) {
      glyph->AddUnicode(uint32_t(v));
      markUsed(uint32_t(v));
    }
  }
  if (flags & 2) {
    // next only moves up, so the search for free codes passes over the range once. Glyphs still
    // without a code when the 4096 codes run out stay that way.
    uint32_t next = 0xE000;
    for (int i = 0; i < n; ++i) {
      GLYPH* glyph = glyphs->data[i];
      if (!glyph || glyph->UnicodeCount() > 0) continue;
      if (glyph->name && std::strcmp(glyph->name, ".notdef") == 0) continue;
      int holder = -1;
      while (next <= 0xEFFF && FindGlyphWithUnicode(next, &holder)) ++next;
      if (next > 0xEFFF) break;
      glyph->AddUnicode(next++);
    }
  }
  for (int i = 0; i < n; ++i)
    if (glyphs->data[i]) glyphs->data[i]->UpdateNameMatch();
}

// ---- Names from Unicode values ----

// The first name-table name for one of the glyph's codes that no glyph has.
static bool FreeTableName(const FONT* font, const GLYPH* glyph, char* out) {
  const NAMETABLE* table = NAMETABLE::global;
  if (!table || !glyph) return false;
  for (int k = 0; k < glyph->UnicodeCount(); ++k) {
    char name[NAMETABLE::kNameBufferSize];
    if (!table->GetNameForUnicode(name, glyph->GetUnicode(k))) continue;
    int g = -1;
    if (!font->FindGlyphByName(name, &g, 1)) {
      std::strcpy(out, name);
      return true;
    }
  }
  return false;
}

void FONT::NameGlyphFromUnicode(GLYPH* glyph, int number) {
  InvalidateNameIndex();
  if (!glyph) return;
  char buf[256];
  // The generated name is tried only when the table offers no free one. If both fail, the glyph
  // keeps its name.
  if (!FreeTableName(this, glyph, buf) && MakeNewGlyphName(number, buf, false) < 0) return;
  glyph->SetName(buf, true);
  InvalidateNameIndex();
}

void FONT::GenerateNames(unsigned flags, const uint32_t* selection) {
  InvalidateNameIndex();
  SetModified(1);
  const bool keep = flags & 4;
  const int n = GlyphCount();
  // Clearing the names first frees them, so a glyph can get its own table name back instead of
  // finding it taken by itself.
  if (!keep)
    for (int i = 0; i < n; ++i)
      if (Selected(selection, i) && glyphs->data[i]) glyphs->data[i]->SetName("", true);
  InvalidateNameIndex();
  std::vector<std::string> given;
  std::vector<int> waiting;
  int number = 0;
  for (int i = 0; i < n; ++i) {
    GLYPH* glyph = glyphs->data[i];
    if (!glyph || !Selected(selection, i)) continue;
    char buf[256];
    if (glyph->UnicodeCount() > 0 && FreeTableName(this, glyph, buf)) {
      glyph->SetName(buf, true);
      // Needed after each rename, or the next lookup could miss this name and hand it out twice.
      InvalidateNameIndex();
      given.emplace_back(buf);
      continue;
    }
    if (keep) {
      waiting.push_back(i);
    } else {
      const int next = MakeNewGlyphName(number, buf, false);
      if (next >= 0) {
        // Carries on behind the last number used. On failure the number stays and the glyph is
        // left with the empty name.
        number = next;
        glyph->SetName(buf, true);
        InvalidateNameIndex();
      }
    }
  }
  if (!keep) return;
  // Sorted for the binary searches below. The insertion at the end of the loop keeps the order, so
  // a waiting glyph is also checked against the ones before it: of two named "A", the second
  // becomes "A.001".
  std::sort(given.begin(), given.end());
  for (int i : waiting) {
    GLYPH* glyph = glyphs->data[i];
    std::string name = glyph->name ? glyph->name : "";
    if (std::binary_search(given.begin(), given.end(), name)) {
      std::string base = name;
      int counter = 1;
      const size_t len = base.size();
      int v = 0;
      if (len >= 4 && base[len - 4] == '.' && std::sscanf(base.c_str() + len - 3, "%d", &v) == 1) {
        base.resize(len - 4);
        counter = v + 1;
      }
      char buf[256];
      do {
        // The base is cut to 240 bytes so that the counter always fits the buffer.
        std::snprintf(buf, sizeof buf, "%s.%.3d", base.substr(0, 240).c_str(), counter++);
      } while (std::binary_search(given.begin(), given.end(), std::string(buf)));
      name = buf;
      glyph->SetName(buf, true);
      InvalidateNameIndex();
    }
    given.insert(std::lower_bound(given.begin(), given.end(), name), name);
  }
}

// names is indexed by encoding cell, not by glyph. Cells past its end, null entries and glyphs
// already named right are skipped.
int FONT::RenameByEncoding(const EXARRAY<char*>* names, int keep) {
  if (!names || !encoding) return 0;
  for (int c = 0; c < cellCount; ++c) {
    const int g = CellToGlyphIndex(c);
    GLYPH* glyph = GetGlyph(g);
    if (!glyph || c >= names->count) continue;
    const char* want = names->data[c];
    if (!want || (glyph->name && std::strcmp(glyph->name, want) == 0)) continue;
    int h = -1;
    // Another glyph holds the wanted name and must give it up first. With keep the two swap: if
    // this glyph is "A" and wants "B", the holder of "B" becomes "A". Otherwise the holder gets a
    // generated name, or an empty one if none is found.
    if (FindGlyphByName(want, &h, 1) && h != g) {
      char buf[256];
      if (keep)
        std::snprintf(buf, sizeof buf, "%s", glyph->name ? glyph->name : "");
      else if (MakeNewGlyphName(h, buf, false) < 0)
        buf[0] = 0;
      glyphs->data[h]->SetName(buf, true);
      InvalidateNameIndex();
    }
    glyph->SetName(want, true);
    InvalidateNameIndex();
  }
  SetModified(1);
  return 1;
}

// Moves the glyphs of the first 256 cells from the codes in cellMap to those in codes, which must
// have 256 entries. Pairs that are equal or have a value above 0xFFFF are skipped.
int FONT::ApplyCodePageUnicodes(const uint32_t* codes, unsigned flags) {
  if (!codes) return 0;
  for (int c = 0; c < 256; ++c) {
    const int g = CellToGlyphIndex(c);
    GLYPH* glyph = GetGlyph(g);
    if (!glyph || c >= cellMap->count) continue;
    const uint32_t old = uint32_t(cellMap->data[c]);
    const uint32_t nu = codes[c];
    if (old >= 0x10000 || nu >= 0x10000 || old == nu) continue;
    // Bit 32 keeps the old code next to the new one.
    if (!(flags & 32)) {
      const int at = glyph->FindUnicode(old);
      if (at >= 0) glyph->RemoveUnicodeAt(at);
    }
    // 0xFFFF means the cell has no new code: the old one may be removed, but nothing is added.
    if (nu == 0xFFFF) continue;
    int holder = -1;
    if (unicodeToGlyph) {
      // The table marks a code without a glyph by 0xFFFF. Without a table the glyphs are searched,
      // and the last holder counts.
      holder = unicodeToGlyph[nu] == 0xFFFF ? -1 : unicodeToGlyph[nu];
    } else {
      for (int i = 0; i < GlyphCount(); ++i)
        if (glyphs->data[i] && glyphs->data[i]->FindUnicode(nu) >= 0) holder = i;
    }
    // The code is taken from its present holder before it is added here, so that the two glyphs
    // don't share it. The holder keeps its other codes.
    if (GLYPH* hg = GetGlyph(holder); hg && hg != glyph) {
      if (hg->UnicodeCount() < 2) {
        hg->ResetUnicodes();
      } else {
        const int at = hg->FindUnicode(nu);
        if (at >= 0) hg->RemoveUnicodeAt(at);
      }
    }
    glyph->AddUnicode(nu);
  }
  SetModified(1);
  return 1;
}
