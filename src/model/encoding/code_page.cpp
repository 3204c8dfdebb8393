/*
 * Keeps the global list of code pages read from text files, and a list of named Unicode ranges.
 * LoadCodePageFiles drops the old list, checks each file's header, lets CODEPAGE::Load parse it,
 * sorts the pages and then notes where the Symbol and Mac Roman pages ended up. A page maps byte
 * codes through its base table and longer codes through extra pages chosen by the high part of the
 * code. Fixed slots find a loaded page by name, with a built-in table as the fallback. Loading
 * again deletes all pages, so pointers and indexes from before become invalid.
 */
#include "model/encoding/code_page.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/sys_utils.h"
#include "base/text_utils.h"
#include "model/encoding/data_folders.h"
#include "platform/file_access.h"

namespace {

constexpr char kHeader[] = "%%VELTRAX CODEPAGE: ";
constexpr size_t kHeaderLength = sizeof kHeader - 1;  // 20
constexpr char kRangesHeader[] = "%%VELTRAX UNICODE RANGES";
// CodePageGroupIndex returns positions in this list, so its order matters. Load compares these
// names with the start of a page's name to find its group.
const char* const kGroups[] = {"Custom", "MS Windows", "MS DOS", "IBM", "ISO", "MacOS", "OS/2"};

// The list owns its pages. Both indexes are positions in the sorted list, or -1 when the page is
// not loaded.
struct CodePageState {
  EXARRAY<CODEPAGE*> list;
  int symbolIndex = -1;
  int macRomanIndex = -1;
  EXARRAY<UNICODERANGE> ranges;
};

CodePageState& State() {
  static CodePageState state;
  return state;
}

// The position is the slot number. Names are compared whole, ignoring case, with those in the file
// headers, so they must be spelled as in the files; a slot without a name, or whose name is not
// loaded, uses its built-in table.
const char* const kSlotNames[kCodePageSlotCount] = {
    "MS Windows 1252 Latin 1",
    "MS Windows 1250 Eastern European",
    "MS Windows 1251 Cyrillic",
    "MS Windows 1253 Greek",
    "MS Windows 1254 Turkish",
    "MS Windows 1255 Hebrew",
    "MS Windows 1256 Arabic",
    "MS Windows 1257 Baltic",
    "MS Windows/DOS 1258 Vietnamese",
    "Mac OS Roman",
    nullptr,
    nullptr,
    "MS DOS 437 Latin US",
    nullptr,
    "MS DOS 737 Greek (437G)",
    "MS DOS 775 Baltic",
    "MS DOS 850 Latin 1",
    "MS DOS 852 Latin 2",
    "MS DOS 855 Cyrilic",
    "MS DOS 857 Turkish",
    "MS DOS 860 Portuguese",
    "MS DOS 861 Icelandic",
    "MS DOS 863 Canadian-French",
    "MS DOS 865 Nordic",
    "MS DOS 866 Cyrillic",
    "MS DOS 869 Greek Modern",
    nullptr,
    "MS Windows Symbol",
};

// The whole line, at most 254 characters, without its line end.
bool ReadLine(std::istream& in, char (&line)[256]) {
  // The stream is tested before the read, so a last line without a line end is still handed over.
  // The read that meets the end may also give an empty line, which the callers skip.
  if (!in.good()) return false;
  ReadTextLine(in, line, 254);
  return true;
}

// Reads two numbers as " %i %i" would.
bool ReadTwoNumbers(const char* p, long long* a, long long* b) {
  // Base 0 accepts decimal, hexadecimal with 0x and octal with a leading 0: "0x80 0x20AC" gives
  // 128 and 8364, while "010" gives 8.
  char* end = nullptr;
  *a = std::strtoll(p, &end, 0);
  if (end == p) return false;
  const char* q = end;
  *b = std::strtoll(q, &end, 0);
  return end != q;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// The token in the name; with notBeforeSpace only where no white space
// follows it ("MacOS Roman", not "Roman Extended").
bool HasToken(const char* name, const char* token, bool notBeforeSpace) {
  size_t n = std::strlen(token);
  for (const char* p = std::strstr(name, token); p; p = std::strstr(p + 1, token))
    if (!notBeforeSpace || !std::isspace(static_cast<unsigned char>(p[n]))) return true;
  return false;
}

// Decides by one name rule: <0 a first, >0 b first, 0 undecided.
int PrefixRule(const char* a, const char* b, const char* prefix, const char* token, bool notBeforeSpace) {
  bool pa = StartsWithNoCase(a, prefix), pb = StartsWithNoCase(b, prefix);
  if (pa != pb) return pa ? -1 : 1;
  // Only when neither name has the prefix is the pair left to the next rule; two different names
  // that both have it are settled here.
  if (!pa) return 0;
  if (token) {
    bool ta = HasToken(a, token, notBeforeSpace), tb = HasToken(b, token, notBeforeSpace);
    if (ta != tb) return ta ? -1 : 1;
  }
  int c = std::strcmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Orders pages with a group before those without, then by group, then by name with the preferred
// pages first. Within MS Windows, "MS Windows 1252 Latin 1" comes before 1250 because of its
// token, and 1250 before 1251 by plain comparison. Equal pages must compare false both ways, as
// the sort requires.
bool CodePageBefore(const CODEPAGE* x, const CODEPAGE* y) {
  bool gx = x->group[0] != 0, gy = y->group[0] != 0;
  if (gx != gy) return gx;
  if (gx) {
    int c = strcasecmp(x->group, y->group);
    if (c != 0) return c < 0;
  }
  if (int r = PrefixRule(x->name, y->name, "macos", "Roman", true)) return r < 0;
  if (int r = PrefixRule(x->name, y->name, "MS windows", "1252", false)) return r < 0;
  if (int r = PrefixRule(x->name, y->name, "ms", nullptr, false)) return r < 0;
  return std::strcmp(x->name, y->name) < 0;
}

}  // namespace

// --- CODEPAGE -----------------------------------------------------------------------

CODEPAGE::CODEPAGE() {
  std::memset(name, 0, sizeof name);
  std::memset(group, 0, sizeof group);
  // Entry 0 holds the page's identifier, so the value for byte c is at 1 + c; -1 marks a byte
  // without a character.
  table[0] = 0xFFFF;
  for (int c = 0; c < 256; ++c) table[1 + c] = -1;
}

CODEPAGE::~CODEPAGE() { FreePages(); }

void CODEPAGE::FreePages() {
  // The array holds only pointers, so the blocks allocated in Load have to be deleted before the
  // entries are removed.
  for (int i = 0; i < pages.count; ++i) delete[] pages.data[i];
  pages.RemoveAt(0, pages.count);
  pages.Compact(false);
}

int CODEPAGE::FindPage(int high) const {
  for (int i = 0; i < pages.count; ++i)
    if (pages.data[i][0] == high) return i;
  return -1;
}

// A high part without a page of its own gives the base table, not null. High part 0 never has one,
// because Load puts codes below 256 into the base table.
const int32_t* CODEPAGE::GetPage(int high) const {
  if (high == 0 || pages.count == 0) return table;
  int i = FindPage(high);
  return i < 0 ? table : pages.data[i];
}

// Reads one file into a newly made page; entries the file does not mention keep their values, so
// nothing from an earlier load would be cleared. A bad header returns 0 before anything is
// changed. "%%VELTRAX CODEPAGE: 1252; MS Windows 1252 Latin 1" gives identifier 1252, the name
// after the semicolon and the group "MS Windows".
int CODEPAGE::Load(const char* path) {
  if (!path) return 0;
  std::ifstream in;
  vx::OpenUserStream(in, path, vx::kTextFileLimit);
  if (!in) return 0;
  char line[256];
  ReadLine(in, line);
  if (std::strncmp(line, kHeader, kHeaderLength) != 0) return 0;
  const char* p = line + kHeaderLength;
  char* end = nullptr;
  long identifier = std::strtol(p, &end, 10);
  if (end == p || *end != ';') return 0;
  table[0] = int32_t(identifier);
  const char* n = end + 1;
  while (*n == ' ' || *n == '\t') ++n;
  size_t k = 0;
  for (; *n && k < sizeof name - 1; ++n) {
    unsigned char c = static_cast<unsigned char>(*n);
    // Bytes outside 32 to 127 are dropped from the name, not replaced.
    if (c >= 32 && c <= 127) name[k++] = char(c);
  }
  name[k] = 0;
  for (const char* g : kGroups)
    if (std::strncmp(name, g, std::strlen(g)) == 0) {
      std::snprintf(group, sizeof group, "%s", g);
      break;
    }
  while (ReadLine(in, line)) {
    if (!line[0]) continue;
    // Must be tested before the comment lines below, which would swallow it because it starts with
    // a percent sign too. It overrides the group guessed from the name.
    if (std::strncmp(line, "%%GROUP:", 8) == 0) {
      const char* g = line + 8;
      while (*g == ' ' || *g == '\t') ++g;
      std::snprintf(group, sizeof group, "%.63s", g);
      continue;
    }
    if (line[0] == '%' || line[0] == '#') continue;
    long long code = 0, unicode = 0;
    if (!ReadTwoNumbers(line, &code, &unicode)) continue;
    if (code < 0) continue;
    if (code < 256) {
      // The line "0x80 0x20AC" stores 8364 at index 129. When a code occurs twice, the later line
      // wins.
      table[1 + code] = int32_t(unicode);
    } else if (code <= 0xFFFFFF) {
      // Code 0x8140 has the high part 0x81 and goes to index 1 + 0x40 = 65 of that page. Codes
      // above 0xFFFFFF are ignored.
      int high = int(code >> 8);
      int i = FindPage(high);
      int32_t* page;
      if (i < 0) {
        page = new int32_t[257];
        // Entry 0 is the key that FindPage compares.
        page[0] = high;
        for (int c = 1; c < 257; ++c) page[c] = -1;
        pages.Append(&page, 1);
      } else {
        page = pages.data[i];
      }
      page[1 + (code & 0xFF)] = int32_t(unicode);
    }
  }
  return 1;
}

// A cheap test that reads only the first line: 0 for a code page file, -50 otherwise. It does not
// check the identifier, so Load may still refuse a file that passes. A name buffer must hold at
// least 80 bytes; null skips the name.
int ReadCodePageHeader(const char* path, char* name) {
  if (!path) return -50;
  std::string file = std::filesystem::path(path).filename().string();
  if (!MatchWildcard("*.cpg", file.c_str())) return -50;
  std::ifstream in;
  vx::OpenUserStream(in, path, vx::kTextFileLimit);
  if (!in) return -50;
  char line[256];
  ReadLine(in, line);
  if (std::strncmp(line, kHeader, kHeaderLength) != 0) return -50;
  const char* semicolon = std::strchr(line + kHeaderLength, ';');
  if (!semicolon) return -50;
  if (name) {
    const char* n = semicolon + 1;
    while (*n == ' ' || *n == '\t') ++n;
    std::snprintf(name, 80, "%s", n);
  }
  return 0;
}

// --- the global list ---------------------------------------------------------------------

void FreeCodePages() {
  CodePageState& s = State();
  for (int i = 0; i < s.list.count; ++i) delete s.list.data[i];
  s.list.RemoveAt(0, s.list.count);
  s.list.Compact(false);
  // The indexes pointed into the list just emptied.
  s.symbolIndex = s.macRomanIndex = -1;
}

int LoadCodePages() { return LoadCodePageFiles(DataDomainFiles("Codepage", "*.cpg")); }

int LoadCodePagesFromFolders(const std::vector<std::string>& folders) {
  return LoadCodePageFiles(FolderFiles(folders, "*.cpg"));
}

int LoadCodePageFiles(const std::vector<std::string>& files) {
  FreeCodePages();
  CodePageState& s = State();
  bool found = false;
  for (const std::string& path : files) {
    if (ReadCodePageHeader(path.c_str(), nullptr) != 0) continue;
    // Set as soon as a header passes, so the result can be 1 although no page was added.
    found = true;
    CODEPAGE* page = new CODEPAGE();
    if (!page->Load(path.c_str())) {
      delete page;
      continue;
    }
    s.list.Append(&page, 1);
  }
  // Sorting comes before the two lookups below, because they store positions. Pages that compare
  // equal keep the order of their files, and FindCodePage returns the first.
  std::stable_sort(s.list.data, s.list.data + s.list.count, CodePageBefore);
  s.symbolIndex = FindCodePage("MS Windows Symbol", false);
  s.macRomanIndex = FindCodePage("MacOS Roman", false);
  return found ? 1 : 0;
}

int CodePageCount() { return State().list.count; }

CODEPAGE* CodePageAt(int index) {
  CodePageState& s = State();
  return index >= 0 && index < s.list.count ? s.list.data[index] : nullptr;
}

const char* CodePageGroupName(int index) {
  CODEPAGE* page = CodePageAt(index);
  return page ? page->group : nullptr;
}

const int32_t* CodePageLookup(int index, int high) {
  CODEPAGE* page = CodePageAt(index);
  return page ? page->GetPage(high) : nullptr;
}

int FindCodePage(const char* name, bool prefix) {
  if (!name) return -1;
  CodePageState& s = State();
  for (int i = 0; i < s.list.count; ++i) {
    const char* n = s.list.data[i]->name;
    // A prefix search compares 15 characters, the length of "MS Windows 1252", which therefore
    // finds "MS Windows 1252 Latin 1". A shorter name has to match to its end: "MS DOS 850" does
    // not find "MS DOS 850 Latin 1".
    if (prefix ? strncasecmp(n, name, 15) == 0 : strcasecmp(n, name) == 0) return i;
  }
  return -1;
}

int CodePageGroupIndex(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < int(sizeof kGroups / sizeof kGroups[0]); ++i)
    if (std::strcmp(name, kGroups[i]) == 0) return i;
  return -1;
}

const char* CodePageSlotName(int slot) { return slot >= 0 && slot < kCodePageSlotCount ? kSlotNames[slot] : nullptr; }

const int32_t* CodePageByIndex(int slot) {
  if (slot < 0 || slot >= kCodePageSlotCount) return nullptr;
  if (const char* name = kSlotNames[slot]) {
    int i = FindCodePage(name, false);
    if (i >= 0) {
      CODEPAGE* page = CodePageAt(i);
      // The identifier from the file is replaced by the built-in one, so callers see the same
      // entry 0 whichever table they get. This changes the page in the shared list, which keeps
      // owning the returned table.
      page->table[0] = BuiltInCodePageTable(slot)[0];
      return page->table;
    }
  }
  return BuiltInCodePageTable(slot);
}

int SymbolCodePageIndex() { return State().symbolIndex; }
int MacRomanCodePageIndex() { return State().macRomanIndex; }

namespace {

// Control characters and the line and paragraph separators have no glyph to look for, so they
// count neither for nor against coverage.
bool IgnoredUnicode(int32_t u) {
  return (u >= 0 && u <= 0x1F) || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

}  // namespace

int CodePageCovered(int slot, const int32_t* unicodes, int count, double percentage) {
  const int32_t* table = CodePageByIndex(slot);
  if (!table) return 0;
  std::vector<bool> marked(65536, false);
  // Values beyond 16 bits do not fit the bit table and are kept in a list, sorted below for the
  // binary search.
  std::vector<int32_t> large;
  double total = 0;
  for (int c = 0; c < 256; ++c) {
    int32_t u = table[1 + c];
    if (u == 0xFFFF || u == -1 || IgnoredUnicode(u)) continue;
    total += 1;
    if (u >= 0 && u <= 0xFFFF)
      marked[size_t(u)] = true;
    else
      large.push_back(u);
  }
  // A table without countable characters covers nothing, and the division below needs a total
  // above zero.
  if (total == 0) return 0;
  std::sort(large.begin(), large.end());
  double covered = 0;
  for (int i = 0; unicodes && i < count; ++i) {
    int32_t u = unicodes[i];
    if (IgnoredUnicode(u)) continue;
    if (u >= 0 && u <= 0xFFFF ? marked[size_t(u)] : std::binary_search(large.begin(), large.end(), u)) covered += 1;
  }
  // With 200 characters in the table and 150 of them found, the share is 0.75, which is enough for
  // a percentage of 75 but not for 76.
  return covered / total >= percentage / 100.0 ? 1 : 0;
}

std::vector<int32_t> MergeCodePageValues(int n, const int32_t* const* tables) {
  std::vector<int32_t> values;
  for (int t = 0; t < n; ++t)
    if (tables && tables[t]) values.insert(values.end(), tables[t], tables[t] + 256);
  std::sort(values.begin(), values.end());
  // Only neighbouring duplicates are removed, hence the sort before. Marker values such as -1 stay
  // in the result.
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// --- Unicode ranges ------------------------------------------------------------------------

EXARRAY<UNICODERANGE>& UnicodeRanges() { return State().ranges; }

void FreeUnicodeRanges() {
  EXARRAY<UNICODERANGE>& r = UnicodeRanges();
  r.RemoveAt(0, r.count);
  r.Compact(false);
}

int LoadUnicodeRanges(const char* path) {
  // The old ranges go first, so a failed load leaves the list empty.
  FreeUnicodeRanges();
  if (!path) return 0;
  std::ifstream in;
  vx::OpenUserStream(in, path, vx::kTextFileLimit);
  if (!in) return 0;
  char line[256];
  ReadLine(in, line);
  if (std::strncmp(line, kRangesHeader, sizeof kRangesHeader - 1) != 0) return 0;
  EXARRAY<UNICODERANGE>& ranges = UnicodeRanges();
  while (ReadLine(in, line)) {
    if (!line[0] || line[0] == '%') continue;
    char* comma1 = std::strchr(line, ',');
    if (!comma1) continue;
    char* end = nullptr;
    // A line such as "0x0370,0x03FF,Greek" becomes the range 880 to 1023 named "Greek".
    long long first = std::strtoll(line, &end, 0);
    if (end == line) continue;
    char* field2 = comma1 + 1;
    long long last = std::strtoll(field2, &end, 0);
    if (end == field2) continue;
    // Since first is at most last, this one upper limit makes both numbers fit the 32-bit fields
    // below.
    if (first < 0 || last < 0 || first > last || last > 0x7FFFFFFF) continue;
    UNICODERANGE r;
    // A line without a second comma is still accepted, and its range then has an empty name.
    std::memset(r.name, 0, sizeof r.name);
    if (char* comma2 = std::strchr(field2, ',')) std::snprintf(r.name, sizeof r.name, "%s", comma2 + 1);
    r.first = int32_t(first);
    r.last = int32_t(last);
    ranges.Append(&r, 1);
  }
  return 1;
}
