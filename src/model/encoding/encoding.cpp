/*
 * Keeps glyph names by character code, reads and writes them as text files, and maintains one
 * process-wide list of the encoding files found. The list holds only header data and the path; a
 * table is read from disk when it is asked for or matched. Unnamed codes usually get generated
 * names such as "_0200", so that a table can be filled, saved and compared code by code. Unicode
 * values are derived from the names and do not follow later name changes until they are filled
 * again.
 */
#include "model/encoding/encoding.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "base/sys_utils.h"
#include "base/text_utils.h"
#include "model/encoding/data_folders.h"
#include "model/encoding/name_table.h"
#include "platform/file_access.h"

namespace {

constexpr char kEncodingHeader[] = "%%VELTRAX ENCODING: ";
constexpr size_t kEncodingHeaderLength = sizeof kEncodingHeader - 1;
constexpr char kGroupKey[] = "%%GROUP:";

// The Adobe StandardEncoding of the PostScript language: 149 names.
struct CodeName {
  int code;
  const char* name;
};

const CodeName kAdobeStandardNames[] = {
    {32, "space"},
    {33, "exclam"},
    {34, "quotedbl"},
    {35, "numbersign"},
    {36, "dollar"},
    {37, "percent"},
    {38, "ampersand"},
    {39, "quoteright"},
    {40, "parenleft"},
    {41, "parenright"},
    {42, "asterisk"},
    {43, "plus"},
    {44, "comma"},
    {45, "hyphen"},
    {46, "period"},
    {47, "slash"},
    {48, "zero"},
    {49, "one"},
    {50, "two"},
    {51, "three"},
    {52, "four"},
    {53, "five"},
    {54, "six"},
    {55, "seven"},
    {56, "eight"},
    {57, "nine"},
    {58, "colon"},
    {59, "semicolon"},
    {60, "less"},
    {61, "equal"},
    {62, "greater"},
    {63, "question"},
    {64, "at"},
    {65, "A"},
    {66, "B"},
    {67, "C"},
    {68, "D"},
    {69, "E"},
    {70, "F"},
    {71, "G"},
    {72, "H"},
    {73, "I"},
    {74, "J"},
    {75, "K"},
    {76, "L"},
    {77, "M"},
    {78, "N"},
    {79, "O"},
    {80, "P"},
    {81, "Q"},
    {82, "R"},
    {83, "S"},
    {84, "T"},
    {85, "U"},
    {86, "V"},
    {87, "W"},
    {88, "X"},
    {89, "Y"},
    {90, "Z"},
    {91, "bracketleft"},
    {92, "backslash"},
    {93, "bracketright"},
    {94, "asciicircum"},
    {95, "underscore"},
    {96, "quoteleft"},
    {97, "a"},
    {98, "b"},
    {99, "c"},
    {100, "d"},
    {101, "e"},
    {102, "f"},
    {103, "g"},
    {104, "h"},
    {105, "i"},
    {106, "j"},
    {107, "k"},
    {108, "l"},
    {109, "m"},
    {110, "n"},
    {111, "o"},
    {112, "p"},
    {113, "q"},
    {114, "r"},
    {115, "s"},
    {116, "t"},
    {117, "u"},
    {118, "v"},
    {119, "w"},
    {120, "x"},
    {121, "y"},
    {122, "z"},
    {123, "braceleft"},
    {124, "bar"},
    {125, "braceright"},
    {126, "asciitilde"},
    {161, "exclamdown"},
    {162, "cent"},
    {163, "sterling"},
    {164, "fraction"},
    {165, "yen"},
    {166, "florin"},
    {167, "section"},
    {168, "currency"},
    {169, "quotesingle"},
    {170, "quotedblleft"},
    {171, "guillemotleft"},
    {172, "guilsinglleft"},
    {173, "guilsinglright"},
    {174, "fi"},
    {175, "fl"},
    {177, "endash"},
    {178, "dagger"},
    {179, "daggerdbl"},
    {180, "periodcentered"},
    {182, "paragraph"},
    {183, "bullet"},
    {184, "quotesinglbase"},
    {185, "quotedblbase"},
    {186, "quotedblright"},
    {187, "guillemotright"},
    {188, "ellipsis"},
    {189, "perthousand"},
    {191, "questiondown"},
    {193, "grave"},
    {194, "acute"},
    {195, "circumflex"},
    {196, "tilde"},
    {197, "macron"},
    {198, "breve"},
    {199, "dotaccent"},
    {200, "dieresis"},
    {202, "ring"},
    {203, "cedilla"},
    {205, "hungarumlaut"},
    {206, "ogonek"},
    {207, "caron"},
    {208, "emdash"},
    {225, "AE"},
    {227, "ordfeminine"},
    {232, "Lslash"},
    {233, "Oslash"},
    {234, "OE"},
    {235, "ordmasculine"},
    {241, "ae"},
    {245, "dotlessi"},
    {248, "lslash"},
    {249, "oslash"},
    {250, "oe"},
    {251, "germandbls"},
};

// Bytes 1..32 and 128..255: every byte that is at most 32 as a signed char.
bool IsSkipped(char c) { return c != 0 && static_cast<signed char>(c) <= 32; }

// The terminating zero is not a skipped byte, so the scan stops at the end of the string.
const char* SkipBlanks(const char* p) {
  while (IsSkipped(*p)) ++p;
  return p;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

char* NewString(const char* text) {
  size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

// Reads the header line of an encoding file: identifier, name and group.
bool ReadHeader(const char* path, int* identifier, std::string* name, std::string* group) {
  std::ifstream in;
  if (!vx::OpenUserStream(in, path, vx::kTextFileLimit)) return false;
  char line[1024];
  ReadTextLine(in, line, sizeof line - 1);
  if (std::strncmp(line, kEncodingHeader, kEncodingHeaderLength) != 0) return false;
  // The line "%%VELTRAX ENCODING: 7; Windows Extra" gives identifier 7, name "Windows Extra" and,
  // from the name's first word, group "Windows". The semicolon is required; the number is not, and
  // atoi gives 0 when there is none.
  const char* semicolon = std::strchr(line + kEncodingHeaderLength, ';');
  if (!semicolon) return false;
  *identifier = std::atoi(line + kEncodingHeaderLength);
  *name = std::string(SkipBlanks(semicolon + 1)).substr(0, 79);
  group->clear();
  for (const char* g : {"Adobe", "Macintosh", "Windows"})
    if (name->compare(0, std::strlen(g), g) == 0) *group = g;
  // A "%%GROUP:" second line overrides the group taken from the name. Any other second line is
  // ignored here, since it is already a glyph entry.
  if (in.good()) {
    ReadTextLine(in, line, sizeof line - 1);
    if (std::strncmp(line, kGroupKey, sizeof kGroupKey - 1) == 0)
      *group = std::string(SkipBlanks(line + sizeof kGroupKey - 1)).substr(0, 63);
  }
  return true;
}

}  // namespace

char* FormatUnnamedGlyph(char* out, int n) {
  // "_%04i", written directly for the usual four digits: every encoding
  // made names all its cells this way.
  if (n >= 0 && n <= 9999) {
    out[0] = '_';
    // Fills the digits from right to left: 65 gives 5, 6, 0, 0, hence "_0065". A larger number
    // such as 12345 takes the snprintf path and becomes "_12345".
    for (int i = 4; i >= 1; --i, n /= 10) out[i] = char('0' + n % 10);
    out[5] = 0;
    return out;
  }
  std::snprintf(out, 16, "_%04i", n);
  return out;
}

// --- ENCODING -------------------------------------------------------------------

ENCODING::ENCODING() {
  names.GetAt(255);  // 256 null names
  *unicodes.GetAt(-1) = 0xFFFF;
  unicodes.Grow(256);
}

ENCODING::~ENCODING() {
  for (int i = 0; i < names.count; ++i) delete[] names.data[i];
}

// Returns the table to 256 codes, without names and with Unicode -1, however far it had grown. The
// strings are freed first, because afterwards the pointers to them are gone.
void ENCODING::Clear() {
  for (int i = 0; i < names.count; ++i) {
    delete[] names.data[i];
    names.data[i] = nullptr;
  }
  names.RemoveAt(0, names.count);
  names.GetAt(255);
  // Slots must be null or own a heap string, since SetName and the destructor delete whatever they
  // hold.
  for (int i = 0; i < 256; ++i) names.data[i] = nullptr;
  unicodes.RemoveAt(0, unicodes.count);
  for (int i = 0; i < 256; ++i) *unicodes.GetAt(i) = -1;
}

const char* ENCODING::GetName(int code) const {
  if (code < 0 || code >= names.count) return nullptr;
  return names.data[code];
}

// Negative codes are refused because item -1 of the array is its default item, not a code. The old
// string is freed before the new one is copied, so name must not point to the string held in this
// same slot. The Unicode value of the code stays as it was until FillUnicodes runs.
void ENCODING::SetName(int code, const char* name) {
  if (code < 0) return;
  char** slot = names.GetAt(code);
  delete[] * slot;
  *slot = name ? StrDupTrimmed(name) : nullptr;
}

bool ENCODING::FindName(const char* name, int* index) const {
  // On entry index holds a code to pass over, on return the code found or -1. With "space" at 32
  // and 160, a search starting from 32 finds 160, which tells whether another code has the same
  // name. A caller that wants every code searched must set it to -1.
  int skip = index ? *index : -1;
  if (index) *index = -1;
  if (!name) return false;
  for (int i = 0; i < names.count; ++i) {
    if (i == skip || !names.data[i]) continue;
    if (std::strcmp(names.data[i], name) == 0) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

NAMEINDEX ENCODING::NameIndex() const {
  return NAMEINDEX(names.count, [this](int i) { return names.data[i]; });
}

bool ENCODING::HasName(const char* name) const {
  int i = -1;
  return FindName(name, &i);
}

int ENCODING::IndexOfName(const char* name) const {
  int i = -1;
  return FindName(name, &i) ? i : -1;
}

// True when each code named in other has exactly the same name here. A null name in other matches
// anything, so the test is not symmetric: a table naming only code 65 "A" is covered by any table
// with "A" at 65, but need not cover that table.
bool ENCODING::Covers(const ENCODING& other) const {
  if (other.names.count > names.count) return false;
  for (int i = 0; i < other.names.count; ++i) {
    const char* theirs = other.names.data[i];
    if (!theirs) continue;
    const char* ours = names.data[i];
    if (!ours || std::strcmp(ours, theirs) != 0) return false;
  }
  return true;
}

void ENCODING::FillUnicodes() {
  unicodes.RemoveAt(0, unicodes.count);
  // Makes the array as long as names, so that the loop can write its entries directly. A code
  // without a name, or any code while no global name table exists, gets -1; this has to run again
  // once a name table is loaded.
  if (names.count > 0) unicodes.GetAt(names.count - 1);
  const NAMETABLE* table = NAMETABLE::global;
  for (int i = 0; i < names.count; ++i)
    unicodes.data[i] = (table && names.data[i]) ? table->UnicodeForName(names.data[i]) : -1;
}

// Names only the null entries, so real names stay: an unnamed code 200 becomes "_0200".
void ENCODING::FillUnencoded() {
  char buffer[16];
  for (int i = 0; i < names.count; ++i)
    if (!names.data[i]) names.data[i] = NewString(FormatUnnamedGlyph(buffer, i));
}

bool ENCODING::Assign(const ENCODING* source) {
  if (!source) return false;
  // Clearing first would wipe the source when a table is assigned to itself.
  if (source == this) return true;
  Clear();
  for (int i = 0; i < source->names.count; ++i)
    if (source->names.data[i]) SetName(i, source->names.data[i]);
  FillUnencoded();
  // The values are copied, not looked up again, so they stay equal to the source's even if the
  // global name table has changed since.
  unicodes.Assign(&source->unicodes);
  return true;
}

// Reads lines of the form "name code", the code being optional, over a table that starts with
// generated names. Entries are placed by a running code that only moves forward, and a name
// already in the table is not placed again.
bool ENCODING::Load(const char* path) {
  Clear();
  FillUnencoded();
  std::ifstream in;
  if (path) vx::OpenUserStream(in, path, vx::kTextFileLimit);
  if (!path || !in) {
    // Unreadable: the caller learns it, so that nothing is renamed by
    // an encoding that holds only generated names.
    FillUnicodes();
    return false;
  }
  // Holds the names now in the table, the generated ones included. A saved line "_0065 65" is
  // therefore skipped and the slot simply keeps the name it has.
  std::unordered_set<std::string> present;
  for (int i = 0; i < names.count; ++i)
    if (names.data[i]) present.insert(names.data[i]);
  char line[512];
  ReadTextLine(in, line, sizeof line - 1);  // the header
  // The code for the next entry. After "A 65" a bare "B" goes to 66; a following "C 10" cannot go
  // back and lands on 67.
  int running = 0;
  while (in.good()) {
    ReadTextLine(in, line, sizeof line - 1);
    if (line[0] == '%') continue;
    const char* p = SkipBlanks(line);
    if (!*p) continue;
    const char* end = p;
    while (*end && !IsSeparator(*end)) ++end;
    std::string name(p, size_t(end - p));
    while (IsSeparator(*end)) ++end;
    long long code = running;
    if (*end) {
      char* stop = nullptr;
      // Base 0 accepts hexadecimal and octal: "0x41" is 65 and "041" is 33. Text that is no number
      // leaves the running code in force.
      long long v = std::strtoll(end, &stop, 0);
      if (stop != end) code = v;
    }
    if (code < 0 || code > 65535) continue;
    // The running code advances before the duplicate test, so a repeated name still moves it:
    // after "A 65", the line "A 80" places nothing, but a bare "B" then goes to 80.
    if (code > running) running = int(code);
    if (present.count(name)) continue;
    char** slot = names.GetAt(running);
    // The replaced name is no longer in the table, so a later line may use it again. It must be
    // erased before SetName frees the string.
    if (*slot) present.erase(*slot);
    SetName(running, name.c_str());
    present.insert(name);
    ++running;
  }
  FillUnicodes();
  return true;
}

// Writes the header and one "name code" line for each named code, such as "A 65". Explicit codes
// keep gaps in place when the file is loaded. No group line is written, so a reader derives the
// group from the start of the name.
bool ENCODING::Save(const char* path, const char* name, int identifier) const {
  if (!path) return false;
  std::string text = kEncodingHeader + std::to_string(identifier) + "; " + (name ? name : "") + "\n";
  for (int i = 0; i < names.count; ++i)
    if (names.data[i]) text += std::string(names.data[i]) + " " + std::to_string(i) + "\n";
  return WriteFileReplacing(path, text.data(), text.size());
}

// --- ENCODINGLIBRARY ---------------------------------------------------------------

EXARRAY<ENCODINGRECORD>& ENCODINGLIBRARY::Records() {
  static EXARRAY<ENCODINGRECORD> records;
  return records;
}

void ENCODINGLIBRARY::Clear() {
  EXARRAY<ENCODINGRECORD>& r = Records();
  // Each record owns its path string, which must be freed before the records are dropped.
  for (int i = 0; i < r.count; ++i) delete[] r.data[i].path;
  r.RemoveAt(0, r.count);
  r.Compact(false);
}

bool ENCODINGLIBRARY::Load() { return LoadFiles(DataDomainFiles("Encoding", "*.enc")); }

bool ENCODINGLIBRARY::LoadFromFolders(const std::vector<std::string>& folders) {
  return LoadFiles(FolderFiles(folders, "*.enc"));
}

// Rebuilds the list from scratch, so indexes obtained earlier no longer hold. The result tells
// whether a file with a valid header was seen.
bool ENCODINGLIBRARY::LoadFiles(const std::vector<std::string>& files) {
  Clear();
  bool found = false;
  for (const std::string& path : files) {
    std::ifstream in;
    vx::OpenUserStream(in, path, vx::kTextFileLimit);
    char line[256];
    ReadTextLine(in, line, 254);
    if (std::strncmp(line, kEncodingHeader, kEncodingHeaderLength) != 0 || !std::strchr(line, ';')) continue;
    found = true;
    AddFile(path.c_str());
  }
  EXARRAY<ENCODINGRECORD>& r = Records();
  // Records with a group come first, ordered by group and then name; those without follow by name.
  // "Beta" of "Adobe" precedes "Zeta" of "Windows", and an ungrouped "Alpha" comes last.
  std::stable_sort(r.data, r.data + r.count, [](const ENCODINGRECORD& a, const ENCODINGRECORD& b) {
    bool ga = a.group[0] != 0, gb = b.group[0] != 0;
    if (ga != gb) return ga;
    if (ga && strcasecmp(a.group, b.group) != 0) return std::strcmp(a.group, b.group) < 0;
    return std::strcmp(a.name, b.name) < 0;
  });
  return found;
}

// Adds one file, or replaces the first record with the same name, ignoring case, if the
// identifiers agree or either is negative. "Latin" with 5 and "latin" with 5 share one record;
// with 5 and 6 they are two. A new record goes at the end, as sorting is left to LoadFiles.
bool ENCODINGLIBRARY::AddFile(const char* path) {
  int identifier = 0;
  std::string name, group;
  if (!path || !ReadHeader(path, &identifier, &name, &group)) return false;
  ENCODINGRECORD record{};
  std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
  std::snprintf(record.group, sizeof record.group, "%s", group.c_str());
  record.path = NewString(path);
  record.identifier = identifier;
  EXARRAY<ENCODINGRECORD>& r = Records();
  for (int i = 0; i < r.count; ++i) {
    ENCODINGRECORD& old = r.data[i];
    if (strcasecmp(old.name, record.name) != 0) continue;
    if (old.identifier == identifier || old.identifier < 0 || identifier < 0) {
      // The plain struct copy hands the new path over to the list, so the old path has to be freed
      // before it is overwritten.
      delete[] old.path;
      old = record;
      return true;
    }
  }
  r.Append(&record, 1);
  return true;
}

// A null name or a negative identifier, asked for or stored, matches anything. Find(nullptr, 7)
// thus searches by identifier alone, and the first match wins.
int ENCODINGLIBRARY::Find(const char* name, int identifier) {
  EXARRAY<ENCODINGRECORD>& r = Records();
  for (int i = 0; i < r.count; ++i) {
    const ENCODINGRECORD& e = r.data[i];
    if (name && strcasecmp(e.name, name) != 0) continue;
    if (identifier < 0 || e.identifier < 0 || e.identifier == identifier) return i;
  }
  return -1;
}

void ENCODINGLIBRARY::GetStandardEncoding(ENCODING& out) {
  out.Clear();
  // The order matters: generated names first, so that a code outside the Adobe set, such as 128,
  // keeps "_0128"; Unicode values last, from the final names.
  out.FillUnencoded();
  for (const auto& e : kAdobeStandardNames) out.SetName(e.code, e.name);
  out.FillUnicodes();
}

// The standard identifier is answered from the built-in table without consulting the list. For an
// unknown identifier the result is false either way: with fallback, out holds generated names, and
// without it out is left untouched.
bool ENCODINGLIBRARY::GetEncoding(int identifier, ENCODING& out, bool fallback) {
  if (identifier == kStandardEncoding) {
    GetStandardEncoding(out);
    return true;
  }
  EXARRAY<ENCODINGRECORD>& r = Records();
  for (int i = 0; i < r.count; ++i)
    if (r.data[i].identifier == identifier) return out.Load(r.data[i].path);
  if (fallback) {
    out.Clear();
    out.FillUnencoded();
  }
  return false;
}

// Returns the index of the first listed file that covers the encoding, or -1. The first pass tries
// ordinary files of at most 256 codes; the second tries only those with the last-resort
// identifier, of any size. Files are read from disk on each call.
int ENCODINGLIBRARY::FindMatching(const ENCODING& encoding) {
  EXARRAY<ENCODINGRECORD>& r = Records();
  ENCODING work;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < r.count; ++i) {
      bool lastResort = r.data[i].identifier == kLastResort;
      if (lastResort != (pass == 1)) continue;
      // A failed load leaves only generated names, which would wrongly cover an encoding made up
      // of just those.
      if (!work.Load(r.data[i].path)) continue;
      if (pass == 0 && work.Count() > 256) continue;
      if (work.Covers(encoding)) return i;
    }
  return -1;
}
